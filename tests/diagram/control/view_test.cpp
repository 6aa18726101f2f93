// The control view: right-button zoom and context clicks, the selection veto, clicks and
// link drawing turned into events, hit tests, defaults, and the move after a layout.
#include <QTest>

#include <gtest/gtest.h>

#include "ControlFixtures.h"
#include "KoSelection.h"
#include "TeskLayoutDocument.h"

using namespace ctltest;

// Feeds synthetic mouse events to a control view and checks what its host is told and what state
// is left behind. Each test builds its own ControlFixture, which ties a document, a view and a
// recording target together, and turns logical points into pixels for the gestures. The target
// also answers the view's questions, so an answer has to be set before the press that asks for it.
// Its event list grows over gestures, so tests that count a later gesture on its own clear it
// first.
TEST(TeskView, RightDragStartsAZoomRectangleOnlyBeyondFivePixels)
{
    // The limit is exclusive: a drag of 5 pixels still ends as a context click, and 6 starts the
    // zoom. With zooming disabled, the same 6 pixels stay a context click.
    struct Case {
        int dx;
        bool enabled;
        bool zooms;
    } cases[] = {{5, true, false}, {6, true, true}, {6, false, false}, {0, true, false}};
    for (const Case& c : cases) {
        ControlFixture f;
        f.AddNode(200, -200);
        f.view.RMBZoomEnabled = c.enabled;
        const QPoint from(400, 400);
        f.Send(QEvent::MouseButtonPress, Qt::RightButton, Qt::RightButton, from);
        // Qt reports a move with no causing button; the held right button appears in the buttons
        // state alone, so both arguments are needed to look like a real drag.
        f.Send(QEvent::MouseMove, Qt::NoButton, Qt::RightButton, from + QPoint(c.dx, 0));
        if (c.zooms) {
            EXPECT_EQ(f.view.Mode(), CKoView::ModeBirdsEye) << c.dx;
            // The first move merely crosses the limit. This one stretches the rectangle to 200 by
            // 100 pixels, and the release below repeats its end point.
            f.Send(QEvent::MouseMove, Qt::NoButton, Qt::RightButton, from + QPoint(200, 100));
        }
        f.Send(QEvent::MouseButtonRelease, Qt::RightButton, Qt::NoButton, from + QPoint(c.zooms ? 200 : c.dx, c.zooms ? 100 : 0));
        // A right-button gesture ends in exactly one of these two events, so a zoom must not also
        // open a context menu.
        EXPECT_EQ(f.target.Count(EvOnPostBirdsEyeView), c.zooms ? 1 : 0) << c.dx;
        EXPECT_EQ(f.target.Count(EvOnContextClickBackground), c.zooms ? 0 : 1) << c.dx;
        EXPECT_EQ(f.view.Mode(), CKoView::ModeIdle);
        if (c.zooms) {
            // 800 / 200 gives about a fourfold enlargement. The check asks just for more than 100,
            // which leaves room for how the view fits the height.
            EXPECT_GT(f.view.GetZoom(), 100) << "a 200-pixel rectangle fills the 800-pixel window";
        }
    }
}

TEST(TeskView, ContextClicksGoToPortNodeLinkOrBackground)
{
    ControlFixture f;
    // The last three arguments count the input, output and help ports. Y grows upwards, so nodes
    // inside the window have negative y.
    CXNode* a = f.AddNode(300, -300, 60, 40, 1, 1, 0);
    CXNode* b = f.AddNode(1500, -300, 60, 40, 1, 1, 0);
    a->UserData = 7;
    CTeskLink* link = f.Link(a, 0, b, 0);
    // Equal start and end points make this a plain right click: a distance of 0 stays below the
    // zoom limit.
    f.RightDrag(f.PxCentre(b->InputPorts[0]), f.PxCentre(b->InputPorts[0]));
    ASSERT_EQ(f.target.events.size(), 1u);
    EXPECT_EQ(f.target.events[0].id, EvOnContextClickPort);
    EXPECT_EQ(f.target.events[0].object, b);
    EXPECT_EQ(f.target.portType, 0);
    EXPECT_EQ(f.target.portIndex, 0);
    f.RightDrag(f.PxCentre(a->OutputPorts[0]), f.PxCentre(a->OutputPorts[0]));
    // Port type 0 is an input and 1 an output.
    EXPECT_EQ(f.target.portType, 1);

    f.target.events.clear();
    // The switch works on nodes that already exist: the very pixel that gave a port before now
    // falls through to the node around it.
    f.view.AllowUserLinksDefault = false;
    f.RightDrag(f.PxCentre(b->InputPorts[0]), f.PxCentre(b->InputPorts[0]));
    ASSERT_EQ(f.target.events.size(), 1u);
    EXPECT_EQ(f.target.events[0].id, EvOnContextClickNode) << "user links off: no port is found";
    EXPECT_EQ(f.target.events[0].object, b);

    f.target.events.clear();
    // The nodes are level and the link's first stroke runs horizontally, so its start y together
    // with the middle x gives a point on the line.
    const KoPoint mid{(link->GetPoint(1).x + link->GetPoint(0).x) / 2, link->GetPoint(0).y};
    f.RightDrag(f.Px(mid), f.Px(mid));
    ASSERT_EQ(f.target.events.size(), 1u);
    EXPECT_EQ(f.target.events[0].id, EvOnContextClickLink);
    EXPECT_EQ(f.target.events[0].object, link);

    f.target.events.clear();
    f.RightDrag(QPoint(700, 550), QPoint(700, 550));
    ASSERT_EQ(f.target.events.size(), 1u);
    EXPECT_EQ(f.target.events[0].id, EvOnContextClickBackground);
    // The event carries client pixels, not logical units, so 700 comes back unchanged.
    EXPECT_EQ(f.target.events[0].x, 700);
}

TEST(TeskView, PreSelectVetoKeepsTheSelectionAndFreesTheMouse)
{
    struct Case {
        int answer;
        bool selected;
    } cases[] = {{0, false}, {1, true}, {2, true}, {-1, true}};
    for (const Case& c : cases) {
        ControlFixture f;
        CXNode* n = f.AddNode(300, -300);
        f.target.preSelect = c.answer;
        f.LeftClick(f.PxCentre(n->Picture));
        EXPECT_EQ(f.view.GetSelection().IsSelected(n), c.selected) << c.answer;
        EXPECT_EQ(f.target.Count(EvOnPreSelect), 1);
        EXPECT_EQ(f.target.Count(EvOnClick), c.selected ? 1 : 0);
        // The press may have taken the mouse before the host answered. If a veto left it captured,
        // later moves would still belong to this click.
        EXPECT_FALSE(f.view.HasCapture());
        EXPECT_EQ(f.view.Mode(), CKoView::ModeIdle);
    }
}

TEST(TeskView, ButtonsOverNodeAndBackgroundFireInOrder)
{
    ControlFixture f;
    CXNode* n = f.AddNode(300, -300);
    f.LeftClick(f.PxCentre(n->Picture));
    std::vector<TeskEventId> ids;
    for (auto& e : f.target.events) ids.push_back(e.id);
    // The host is asked during the press, but hears of the new selection after the button is up,
    // and the click comes last.
    EXPECT_EQ(ids, (std::vector<TeskEventId>{EvOnButtonDown, EvOnPreSelect, EvOnButtonUp, EvOnGainedSelection,
                                             EvOnClick}));
    f.target.events.clear();
    // The node is still selected from the first click, which is why losing the selection leads the
    // next list. On the background the click precedes the button-up, the reverse of the order over
    // a node.
    f.LeftClick(QPoint(700, 550));
    ids.clear();
    for (auto& e : f.target.events) ids.push_back(e.id);
    EXPECT_EQ(ids, (std::vector<TeskEventId>{EvOnLostSelection, EvOnButtonDownBackground, EvOnClickBackground,
                                             EvOnButtonUpBackground}));
    EXPECT_EQ(f.target.Count(EvLButtonDown), 0);
}

TEST(TeskView, DrawingALinkAsksForEveryPortAndCreatesAControlLink)
{
    ControlFixture f;
    CXNode* a = f.AddNode(300, -300, 60, 40, 1, 1, 0);
    CXNode* b = f.AddNode(1500, -300, 60, 40, 2, 1, 0);
    // Set before drawing, because the new link takes its arrow from this default when it is
    // created.
    f.view.ApplyArrowAtHeadDefault(false);
    const QPoint from = f.PxCentre(a->OutputPorts[0]), to = f.PxCentre(b->InputPorts[1]);
    f.Send(QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, from);
    EXPECT_EQ(f.target.Count(EvOnValidSourcePort), 1);
    // Node a has 1 + 1 ports and node b 2 + 1, which makes 5 questions, all put at the press.
    EXPECT_EQ(f.target.Count(EvOnValidLink), 5) << "once per port of the document";
    f.Send(QEvent::MouseMove, Qt::NoButton, Qt::LeftButton, (from + to) / 2);
    f.Send(QEvent::MouseMove, Qt::NoButton, Qt::LeftButton, to);
    f.Send(QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton, to);
    ASSERT_EQ(f.target.Count(EvOnLinkCreate), 1);
    EXPECT_EQ(f.target.lastFrom, a);
    EXPECT_EQ(f.target.lastTo, b);
    EXPECT_EQ(b->GetInputSourceNode(1), a);
    // The cast shows that the view built the control's own link class rather than a plain kit
    // link.
    auto* link = dynamic_cast<CTeskLink*>(b->GetInputLink(1));
    ASSERT_NE(link, nullptr);
    EXPECT_FALSE(link->ArrowAtHead());
    EXPECT_FALSE(link->IsResizable());
}

TEST(TeskView, ASourcePortTheHostRefusesStartsNoLinkAndAHostThatClearsTheDiagramIsSurvived)
{
    ControlFixture f;
    CXNode* a = f.AddNode(300, -300);
    CXNode* b = f.AddNode(1500, -300);
    f.target.validSource = 0;
    // Both points are worked out now because the second gesture destroys the nodes; after that, a
    // and b must not be used.
    const QPoint from = f.PxCentre(a->OutputPorts[0]), to = f.PxCentre(b->InputPorts[0]);
    f.Send(QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, from);
    EXPECT_EQ(f.target.Count(EvOnValidLink), 0);
    // The refused press still needs its release, or the next press would arrive in the middle of a
    // gesture.
    f.Send(QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton, from);

    f.target.validSource = 1;
    // The host empties the document while the view is still handling the release, so the link, its
    // ports and both nodes vanish under the running handler.
    f.target.onLinkCreate = [&](CTeskLink*) { f.doc.DeleteContents(); };
    f.Send(QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, from);
    f.Send(QEvent::MouseMove, Qt::NoButton, Qt::LeftButton, to);
    f.Send(QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton, to);
    EXPECT_EQ(f.target.Count(EvOnLinkCreate), 1);
    EXPECT_TRUE(f.doc.Objects().empty());
    // A pointer kept to the pressed object would dangle, and the click that follows would run into
    // it.
    EXPECT_EQ(f.view.PressedObject(), nullptr);
    f.LeftClick(QPoint(400, 300));
    EXPECT_EQ(f.view.Mode(), CKoView::ModeIdle);
}

TEST(TeskView, HitTestsFindNodesAndPortIndices)
{
    ControlFixture f;
    CXNode* n = f.AddNode(300, -300, 60, 60, 2, 3, 1);
    EXPECT_EQ(f.view.NodeAtPoint(f.PxCentre(n->Picture).x(), f.PxCentre(n->Picture).y()), n);
    EXPECT_EQ(f.view.NodeAtPoint(700, 550), nullptr);
    struct Case {
        CTeskPort* port;
        int index, type;
        bool node;
    } cases[] = {{n->InputPorts[1], 1, 0, true}, {n->OutputPorts[2], 2, 1, true}, {n->HelpPorts[0], -1, 0, false}};
    for (const Case& c : cases) {
        // The junk start values prove that both outputs are written even when nothing is found.
        // The pointer is compared, never followed.
        CXNode* node = reinterpret_cast<CXNode*>(1);
        int type = -5;
        const QPoint p = f.PxCentre(c.port);
        EXPECT_EQ(f.view.PortIndexAtPoint(p.x(), p.y(), node, type), c.index);
        EXPECT_EQ(type, c.type);
        EXPECT_EQ(node, c.node ? n : nullptr);
    }
    f.view.AllowUserLinksDefault = false;
    CXNode* node = nullptr;
    int type = 0;
    const QPoint p = f.PxCentre(n->InputPorts[0]);
    EXPECT_EQ(f.view.PortIndexAtPoint(p.x(), p.y(), node, type), -1);
}

TEST(TeskView, DefaultsReachExistingObjects)
{
    ControlFixture f;
    CXNode* a = f.AddNode(300, -300);
    CXNode* b = f.AddNode(1500, -300);
    CTeskLink* l = f.Link(a, 0, b, 0);
    f.view.ApplyArrowAtTailDefault(true);
    EXPECT_TRUE(l->ArrowAtTail());
    f.view.ApplyNodeDraggableDefault(false);
    EXPECT_FALSE(a->IsMovable());
    f.view.ApplyNodeResizableDefault(true);
    EXPECT_TRUE(b->IsResizable());
    // The two node defaults differ for later nodes: the draggable one carries over, while the
    // resizable one, now true, does not.
    CXNode* c = f.AddNode(300, -1300);
    EXPECT_FALSE(c->IsMovable()) << "built with the draggable default";
    EXPECT_FALSE(c->IsResizable()) << "nodes are built not resizable";
}

TEST(TeskView, LayeredLayoutMovesTheDiagramToTheCanvasOrigin)
{
    ControlFixture f;
    std::vector<CXNode*> n;
    // The nodes start far from the origin, at (4000, -3000), so a missing final move would show in
    // the box.
    for (int i = 0; i < 5; ++i) n.push_back(f.AddNode(4000 + 300 * i, -3000 - 200 * i, 60, 40, 2, 1, 0));
    f.Link(n[0], 0, n[1], 0);
    f.Link(n[1], 0, n[2], 0);
    CTeskLink* labelled = f.Link(n[0], 0, n[3], 0);
    labelled->AddLabel(labelled->CreateLabel("x", false));
    f.Link(n[3], 0, n[4], 1);
    // Two paths now join n[0] to n[4], one of three links and one of two, so a layering has to let
    // some link of the shorter path span more than one layer.
    f.Link(n[2], 0, n[4], 0);
    PerformLayeredLayout(f.doc, &f.view, 100, 25, 3, 1, 2, 2, 4, 0);
    // Starting from a real object keeps the box to what the diagram holds; the labelled link
    // counts as well as the nodes.
    KoRect box = f.doc.Objects().front()->GetBoundingRect().Normalized();
    for (CKoObject* o : f.doc.Objects()) box = box.United(o->GetBoundingRect().Normalized());
    EXPECT_EQ(box.left, 100);
    EXPECT_EQ(box.top, -25);
    // The canvas ends at the diagram's far edges: left edge 100 plus the width, and the depth of
    // the bottom below zero, which is negative in logical units.
    EXPECT_EQ(f.doc.GetCanvasWidth(), std::abs(100 + box.Width()));
    EXPECT_EQ(f.doc.GetCanvasHeight(), std::abs(box.bottom));
    // Links have to travel with their nodes: the last point of each must still meet its input
    // port.
    for (CXNode* x : n)
        for (CTeskPort* p : x->InputPorts)
            for (CKoLink* l : p->GetLinks()) EXPECT_EQ(l->GetPoint(l->GetPointCount() - 1), p->GetToLinkPoint());
}
