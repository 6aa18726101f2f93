// Ports: link limit and valid target, link points and angles, glyph drawing by zoom and
// transparency, and the links that go with a destroyed port.
#include <gtest/gtest.h>

#include "KitFixtures.h"
#include "KoAppMixIn.h"
#include "KoLink.h"
#include "KoPort.h"

using namespace kit;
using namespace kittest;

namespace {

// Two 16 x 16 cells: cell 0 blue with a transparent left half, cell 1 red.
struct GlyphStrips {
    // In the mask, white means transparent and black means opaque. The image stays black under the
    // white part, so a mask that is ignored shows up as black pixels.
    GlyphStrips()
    {
        QImage image(32, 16, QImage::Format_RGB32), mask(32, 16, QImage::Format_RGB32);
        image.fill(Qt::black);
        mask.fill(Qt::white);
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 32; ++x) {
                const bool opaque = x >= 8;
                if (opaque) {
                    image.setPixel(x, y, x < 16 ? qRgb(0, 0, 255) : qRgb(255, 0, 0));
                    mask.setPixel(x, y, qRgb(0, 0, 0));
                }
            }
        KoApp().SetPortGlyphs(image, mask, QImage(), QImage());
    }
    // The strips belong to the shared application object, so they are cleared here to keep them
    // from leaking into later tests.
    ~GlyphStrips() { KoApp().SetPortGlyphs(QImage(), QImage(), QImage(), QImage()); }
};

}  // namespace

TEST(KitPort, LinkLimitDecidesValidTarget)
{
    CKoPort a(KoPoint{0, 0}, 0, 1, 1, 0), b(KoPoint{500, 0}, 0, 1, 1, 0);
    EXPECT_TRUE(b.CanAcceptLink());
    // The constructor attaches the link to both ports by itself, and that single link already
    // fills b: the default limit is one.
    auto* link = new CKoLink(&a, &b);
    EXPECT_FALSE(b.IsValidTarget());
    EXPECT_FALSE(b.CanAcceptLink());
    b.RemoveLink(link);
    EXPECT_TRUE(b.IsValidTarget());
    // Attached again so that the delete below has something to detach from b as well as from a.
    b.AddLink(link);
    delete link;
    EXPECT_TRUE(a.GetLinks().empty());
    EXPECT_TRUE(b.GetLinks().empty());
}

TEST(KitPort, LinkPointsAndAnglesBySpot)
{
    CKoPort p;
    p.SetBoundingRect(0, 0, 16, -16);
    // Indexed by spot: 1 is the centre, 2 to 5 are the middles of the top, right, bottom and left
    // sides, and 0 and 6 fall back to the top left corner. The middle of 0 and -16 comes out as
    // -7, not -8. Angles run counter-clockwise from the right, and the centre has none, hence -1.
    const KoPoint points[] = {{0, 0}, {8, -7}, {8, 0}, {16, -7}, {8, -16}, {0, -7}, {0, 0}};
    const int angles[] = {0, -1, 90, 0, 270, 180, 0};
    for (int spot = 0; spot <= 6; ++spot) {
        EXPECT_EQ(p.GetLinkPoint(spot), points[spot]) << spot;
        EXPECT_EQ(p.GetSpotAngle(spot), angles[spot]) << spot;
    }
}

TEST(KitPort, StyleSetsTheGlyphSizeInLogicalUnits)
{
    KitDoc doc;
    RecordingView view(&doc);
    auto* p = new CKoPort(KoPoint{100, -100}, -1, 1, 1, 0);
    doc.AddObject(p);
    p->SetStyle(0);
    // A 16 pixel cell at 0.32 pixels per unit (100 %) is 16 / 0.32 = 50 units; the top left corner
    // stays where it was.
    EXPECT_EQ(p->GetBoundingRect(), (KoRect{100, -100, 150, -150}));
    view.Clear();
    p->SetStyle(0);
    // Setting the style it already has must not tell the views anything, or they would repaint for
    // no change.
    EXPECT_TRUE(view.hints.empty());
    p->SetStyle(-1);
    EXPECT_EQ(p->Width(), 0);
}

TEST(KitPort, GlyphIsDrawnFromFortyPercentWithItsMaskTransparent)
{
    GlyphStrips strips;
    struct Case {
        int zoom;
        bool drawn;
    } cases[] = {{39, false}, {40, true}, {100, true}, {200, true}};
    for (const Case& c : cases) {
        CKoPort p(KoPoint{0, 0}, -1, 1, 1, 0);
        p.SetStyle(0);
        Canvas canvas(c.zoom);
        canvas.Draw(p);
        EXPECT_EQ(canvas.Count(qRgb(0, 0, 255)) > 0, c.drawn) << c.zoom;
        EXPECT_EQ(canvas.Count(kBlack), 0) << "masked pixels stay transparent";
    }
    CKoPort p(KoPoint{0, 0}, -1, 1, 1, 0);
    p.SetStyle(0);
    Canvas canvas(100);
    canvas.Draw(p);
    // The opaque half of cell 0 starts at pixel 8, so blue is 8 wide and 16 high although the port
    // itself is 16 wide.
    EXPECT_EQ(canvas.BoxOf(qRgb(0, 0, 255)), QRect(8, 0, 8, 16));
    EXPECT_EQ(canvas.At(3, 3), kWhite);
    // Cell 1 starts 16 pixels into the strip.
    CKoPort q(KoPoint{0, 0}, -1, 1, 1, 0);
    q.SetStyle(1);
    Canvas second(100);
    second.Draw(q);
    EXPECT_EQ(second.BoxOf(kRed), QRect(0, 0, 16, 16));
    // At 200 % the cell is stretched over the 32 x 32 pixel port.
    Canvas zoomed(200);
    zoomed.Draw(p);
    EXPECT_EQ(zoomed.BoxOf(qRgb(0, 0, 255)), QRect(16, 0, 16, 32));
}

TEST(KitPort, StyleMinusOneIsNeverDrawn)
{
    GlyphStrips strips;
    CKoPort p(KoPoint{0, 0}, 0, 1, 1, 0);
    p.InitializeGlyph();
    p.SetStyle(-1);
    // Has to come after SetStyle(-1), which shrinks the port to nothing. With an empty rectangle
    // the blank canvas would prove nothing about the style.
    p.SetBoundingRect(0, 0, 50, -50);
    Canvas c;
    c.Draw(p);
    EXPECT_EQ(c.Count(kWhite), 400 * 300);
}

TEST(KitPort, DestroyingAPortDestroysItsLinksAndTakesThemOutOfTheDocument)
{
    KitDoc doc;
    RecordingView view(&doc);
    auto* node = new CKoArea;
    auto* hub = new CKoPort(KoPoint{0, 0}, 0, 1, 1, 0);
    // The default limit of one would leave no room for the second link.
    hub->SetLinkLimit(5);
    node->AddChildTail(hub, false);
    doc.AddObject(node);
    auto* p2 = new CKoPort(KoPoint{500, 0}, 0, 1, 1, 0);
    auto* p3 = new CKoPort(KoPoint{0, -500}, 0, 1, 1, 0);
    doc.AddObject(p2);
    doc.AddObject(p3);
    auto* l1 = new CKoLink(hub, p2);
    // The hub is the start of l1 and the end of l2, so both directions are covered when it goes.
    auto* l2 = new CKoLink(p3, hub);
    doc.AddObject(l1);
    doc.AddObject(l2);
    // Node, p2, p3 and the two links: the hub is a child of the node and does not count as a
    // document object.
    ASSERT_EQ(doc.Objects().size(), 5u);
    doc.DeleteObject(node);
    EXPECT_EQ(doc.Objects().size(), 2u);
    EXPECT_TRUE(p2->GetLinks().empty());
    EXPECT_TRUE(p3->GetLinks().empty());
    // Both links are gone by now; their addresses merely identify the recorded hints and must not
    // be dereferenced.
    EXPECT_EQ(view.CountFor(KoHintRemoved, l1), 1);
    EXPECT_EQ(view.CountFor(KoHintRemoved, l2), 1);
}

TEST(KitPort, MovingAPortReroutesItsLinks)
{
    CKoPort a(KoPoint{0, 0}, 0, 3, 3, 0), b(KoPoint{1000, 0}, 0, 5, 5, 0);
    a.InitializeGlyph();
    b.InitializeGlyph();
    CKoLink* link = new CKoLink(&a, &b);
    // A copy, taken before the move, because the link replaces its points when it is routed again.
    const KoPoint before = link->GetPoint(link->GetPointCount() - 1);
    b.SetLocation(1000, -300);
    const KoPoint after = link->GetPoint(link->GetPointCount() - 1);
    EXPECT_EQ(after.y, before.y - 300);
    EXPECT_EQ(after, b.GetToLinkPoint());
    delete link;
}
