// The control's nodes, ports, links and labels: port geometry, link routing and entry
// offsets, glyph choice, link acceptance, labels.
#include <gtest/gtest.h>

#include "ControlFixtures.h"
#include "KoAppMixIn.h"
#include "KoSelection.h"

using namespace ctltest;

TEST(TeskNode, PortsStandWhereTheirCountsAndThePictureSizePutThem)
{
    struct Case {
        int in, out, help, cx, cy;
    } cases[] = {{3, 1, 0, 60, 200}, {1, 2, 0, 40, 30}, {2, 0, 1, 26, 40}, {0, 1, 3, 90, 40}};
    for (const Case& c : cases) {
        ControlFixture f;
        const int x = 1000, y = -1000;
        CXNode* n = f.AddNode(x, y, c.cx, c.cy, c.in, c.out, c.help);
        // m is five pixels in logical units. The height is shared out among the ports with integer
        // division: three inputs on 200 pixels have h = 625 and a share of 208, so their tops lie
        // 104, 312 and 520 below y + m / 2.
        const int h = PixelsToUnitsY(c.cy), w = PixelsToUnitsX(c.cx), m = PixelsToUnitsY(5);
        ASSERT_EQ(int(n->InputPorts.size()), c.in);
        ASSERT_EQ(int(n->OutputPorts.size()), c.out);
        ASSERT_EQ(int(n->HelpPorts.size()), c.help);
        for (int i = 0; i < c.in; ++i) {
            const KoRect& r = n->InputPorts[size_t(i)]->GetBoundingRect();
            // An input port is 31 units wide and begins 31 left of the picture, so it ends at the
            // picture's edge. Output ports begin at the opposite edge, x + w.
            EXPECT_EQ(r.left, x - 31);
            EXPECT_EQ(r.top, y + m / 2 - (h / c.in) / 2 - i * (h / c.in)) << "input " << i;
            EXPECT_EQ(r.Width(), 31);
            EXPECT_EQ(r.Height(), 16);
            EXPECT_EQ(n->InputPorts[size_t(i)]->PortIndex, i);
        }
        for (int i = 0; i < c.out; ++i) {
            const KoRect& r = n->OutputPorts[size_t(i)]->GetBoundingRect();
            EXPECT_EQ(r.left, x + w);
            EXPECT_EQ(r.top, y + m / 2 - (h / c.out) / 2 - i * (h / c.out)) << "output " << i;
            EXPECT_TRUE(n->OutputPorts[size_t(i)]->IsOutput());
        }
        for (int i = 0; i < c.help; ++i) {
            // g is both the unit of the first offset and the step between help ports. Three ports
            // on 90 pixels have w = 281 and g = 281 / 12 = 23, so they start 23 * 11 / 2 = 126,
            // then 149 and 172 units from the left edge.
            const int g = w / (4 * c.help);
            const KoRect& r = n->HelpPorts[size_t(i)]->GetBoundingRect();
            EXPECT_EQ(r.left, x + g * (4 * c.help - 1) / 2 + i * g) << "help " << i;
            EXPECT_EQ(r.top, y + m);
            EXPECT_EQ(r.Width(), 16);
            EXPECT_EQ(r.Height(), 31);
        }
    }
}

TEST(TeskNode, ThreeInputsShareThePictureHeightAndOneHelpPortStandsThirtyUnitsIn)
{
    ControlFixture f;
    CXNode* n = f.AddNode(0, 0, 60, 192, 3, 1, 0);  // 600 units high
    // 600 units shared by three ports make steps of 200. y falls downwards, so the first port's
    // link point has to lie between 0 and -200.
    const int top0 = n->InputPorts[0]->GetToLinkPoint().y, top1 = n->InputPorts[1]->GetToLinkPoint().y;
    EXPECT_EQ(top0 - top1, 200);
    EXPECT_LT(top0, 0);
    EXPECT_GT(top0, -200) << "the first port lies in the top third";
    CXNode* h = f.AddNode(2000, 0, 26, 40, 0, 0, 1);  // 81 units wide: g = 20
    // The help port formula with one port: 20 * (4 - 1) / 2 = 30.
    EXPECT_EQ(h->HelpPorts[0]->GetBoundingRect().left - h->GetPictureLocation().x, 30);
}

TEST(TeskLink, RoutesEnterInputPortsInStepsAndHelpPortsFromAbove)
{
    ControlFixture f;
    // Both sources lie higher than this node, so their links come from above. In that direction
    // the inputs up to and including the link's own index count towards the entry offset.
    CXNode* target = f.AddNode(3000, -2000, 60, 80, 2, 1, 1);
    CXNode* a = f.AddNode(0, 0);
    CXNode* b = f.AddNode(0, -500);
    CTeskLink* l0 = f.Link(a, 0, target, 0);
    CTeskLink* l1 = f.Link(b, 0, target, 1);
    ASSERT_EQ(l0->GetPointCount(), 4);
    const KoPoint e0 = target->InputPorts[0]->GetToLinkPoint();
    const KoPoint e1 = target->InputPorts[1]->GetToLinkPoint();
    const KoPoint s0 = a->OutputPorts[0]->GetFromLinkPoint();
    EXPECT_EQ(l0->GetPoint(0), s0);
    // The route runs level at the source's height, turns at the entry offset left of the port, and
    // then goes level again into it. The offset is 10 plus 10 for a connected input that counts:
    // 20 for port 0 and 30 for port 1, so the two vertical stretches do not fall on each other.
    EXPECT_EQ(l0->GetPoint(1), (KoPoint{e0.x - 20, s0.y})) << "10 + 10 for port 0";
    EXPECT_EQ(l0->GetPoint(2), (KoPoint{e0.x - 20, e0.y}));
    EXPECT_EQ(l0->GetPoint(3), e0);
    EXPECT_EQ(l1->GetPoint(1).x, e1.x - 30) << "ports 0 and 1 connected";
    EXPECT_EQ(target->GetLinkEntryOffset(5, 0), 10) << "no such port";

    // From below, the ports at and after the index count.
    CXNode* low = f.AddNode(0, -6000);
    CXNode* t2 = f.AddNode(3000, -4000, 60, 80, 2, 1, 0);
    // Input 1 is linked first, so that both inputs are connected when the link to input 0 is made.
    // Counted from index 0 onwards that is two, and 10 + 2 * 10 gives the 30 checked below.
    f.Link(low, 0, t2, 1);
    CTeskLink* up = f.Link(low, 0, t2, 0);
    EXPECT_EQ(up->GetPoint(1).x, t2->InputPorts[0]->GetToLinkPoint().x - 30);

    // Built by hand because the fixture's Link goes to input ports. A route to a help port has a
    // single corner: level to the port's x, then straight down into it.
    auto* help = new CTeskLink(a->OutputPorts[0], target->HelpPorts[0], false);
    f.doc.AddObject(help, true);
    ASSERT_EQ(help->GetPointCount(), 3);
    const KoPoint eh = target->HelpPorts[0]->GetToLinkPoint();
    EXPECT_EQ(help->GetPoint(1), (KoPoint{eh.x, s0.y}));
    EXPECT_EQ(help->GetPoint(2), eh);
}

TEST(TeskPort, DockfieldGlyphOnlyOnUnconnectedInputs)
{
    ControlFixture f;
    CXNode* a = f.AddNode(0, 0);
    CXNode* b = f.AddNode(2000, 0, 60, 40, 2, 1, 0);
    b->SetUnconnectedInputDockfield(true);
    EXPECT_EQ(b->InputPorts[0]->GetGlyphPair(), 1);
    // The pair number is not the image index: pair 1 of an unconnected input shows image 2.
    EXPECT_EQ(b->InputPorts[0]->GetGlyphBitmap(), KoApp().GlyphImage(2));
    EXPECT_EQ(b->OutputPorts[0]->GetGlyphPair(), 0) << "output ports never show it";
    f.Link(a, 0, b, 0);
    EXPECT_EQ(b->InputPorts[0]->GetGlyphPair(), 0) << "a link arrived";
    // The choice is made port by port, so the link at input 0 leaves the glyph of input 1 as it
    // was.
    EXPECT_EQ(b->InputPorts[1]->GetGlyphPair(), 1);
    b->SetUnconnectedInputDockfield(false);
    EXPECT_EQ(b->InputPorts[1]->GetGlyphPair(), 0);
}

TEST(TeskPort, OnlyAMultiLinkLetsASecondLinkIn)
{
    ControlFixture f;
    CXNode* a = f.AddNode(0, 0);
    CXNode* b = f.AddNode(2000, 0, 60, 40, 2, 1, 0);
    EXPECT_TRUE(b->InputPorts[0]->CanAcceptLink());
    // The flag of the link already in place decides: a single link closes the port, a multi link
    // keeps it open. Both links here leave from the same output.
    f.Link(a, 0, b, 0, false);
    EXPECT_FALSE(b->InputPorts[0]->CanAcceptLink());
    f.Link(a, 0, b, 1, true);
    EXPECT_TRUE(b->InputPorts[1]->CanAcceptLink());
    // Free means without a link, which is stricter than CanAcceptLink: input 1 would take a second
    // link and still is not free.
    EXPECT_EQ(b->FindFreeInputPort(0), nullptr);
}

TEST(TeskNode, PortQueriesAnswerNoneOutOfRange)
{
    ControlFixture f;
    CXNode* a = f.AddNode(0, 0);
    CXNode* b = f.AddNode(2000, 0, 60, 40, 2, 1, 0);
    CTeskLink* l = f.Link(a, 0, b, 1);
    EXPECT_EQ(b->GetInputSourceNode(1), a);
    EXPECT_EQ(a->GetOutputTargetNode(0), b);
    EXPECT_EQ(b->FindInputPortOfLink(l), b->InputPorts[1]);
    // A negative start counts as the beginning, so -3 finds port 0, which has no link. From 1 the
    // search meets just the linked port 1 and does not wrap round to port 0.
    EXPECT_EQ(b->FindFreeInputPort(-3), b->InputPorts[0]);
    EXPECT_EQ(b->FindFreeInputPort(1), nullptr);
    // b has inputs 0 and 1, so -1 and 2 are the first indices outside on either side.
    for (int i : {-1, 2, 100}) {
        EXPECT_EQ(b->GetInputLink(i), nullptr);
        EXPECT_EQ(b->GetInputSourceNode(i), nullptr);
        EXPECT_EQ(a->GetOutputTargetNode(i), nullptr);
    }
    EXPECT_EQ(b->FindOutputPort(1), nullptr);
    EXPECT_EQ(b->FindFreeHelpPort(0), nullptr);
}

TEST(TeskNode, LabelsAreCreatedOnlyForTextAndSitAboveAndBelowThePicture)
{
    ControlFixture f;
    // Added without Initialize, to show that the label comes from SetLabelText alone.
    auto* empty = new CXNode;
    f.doc.AddObject(empty, true);
    empty->SetLabelText("", false);
    EXPECT_EQ(empty->TopLabel, nullptr);
    empty->SetLabelText("T", false);
    ASSERT_NE(empty->TopLabel, nullptr);
    EXPECT_EQ(empty->TopLabel->GetText(), "T");

    CXNode* n = f.AddNode(1000, -1000);
    n->SetLabelText("Top", false);
    n->SetLabelText("Bottom", true);
    const KoRect pic = n->Picture->GetBoundingRect();
    // y grows upwards, so the gap of BorderY + 4 is added to the picture's top edge for the upper
    // label and subtracted from its bottom edge for the lower one.
    EXPECT_EQ(n->TopLabel->GetBoundingRect().bottom, pic.top + n->BorderY + 4);
    EXPECT_EQ(n->BottomLabel->GetBoundingRect().top, pic.bottom - (n->BorderY + 4));
    // Empty text prevents the creation of a label but does not remove an existing one: the object
    // stays and its text is cleared.
    n->SetLabelText("", true);
    ASSERT_NE(n->BottomLabel, nullptr);
    EXPECT_EQ(n->BottomLabel->GetText(), "");

    // A label that goes takes only itself out of the node.
    KoDestroy(n->BottomLabel);
    EXPECT_EQ(n->BottomLabel, nullptr);
    ASSERT_NE(n->TopLabel, nullptr);
    EXPECT_EQ(n->TopLabel->GetText(), "Top");
}

TEST(TeskNode, SetSizeResizesThePictureAndLeavesThePortsAndMovePictureToMovesAll)
{
    ControlFixture f;
    CXNode* n = f.AddNode(1000, -1000, 60, 40, 2, 1, 0);
    // A copy, not a reference, so it still holds the old place after the node has been resized and
    // moved.
    const KoRect port = n->InputPorts[1]->GetBoundingRect();
    n->SetSize(500, 400);
    EXPECT_EQ(n->GetPictureSize(), (KoSize{500, 400}));
    EXPECT_EQ(n->InputPorts[1]->GetBoundingRect(), port);
    n->MovePictureTo(2000, -3000);
    EXPECT_EQ(n->GetPictureLocation(), (KoPoint{2000, -3000}));
    // The picture went from x 1000 to 2000, and the port must have moved by the same 1000 units.
    EXPECT_EQ(n->InputPorts[1]->GetBoundingRect().left, port.left + 1000);
}

TEST(TeskObjects, AViewWithoutAControlFiresNothing)
{
    ControlFixture f;
    // Taken away before the node is added, so creating the node must not reach the target either.
    f.view.Control = nullptr;
    CXNode* n = f.AddNode(1000, -1000);
    f.LeftClick(f.PxCentre(n->Picture));
    // The click lands on the picture, yet it is the node around it that gets selected.
    EXPECT_TRUE(f.view.GetSelection().IsSelected(n));
    EXPECT_TRUE(f.target.events.empty());
}
