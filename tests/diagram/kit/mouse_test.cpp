// The mouse state machine, driven through the view's entry points at logical points:
// selecting, moving, resizing, rubber band, link drawing, copying by Ctrl-drag, captured
// presses, drag scrolling, Escape in every mode, and objects that go away mid-press.
#include <QTest>

#include <gtest/gtest.h>

#include "KoText.h"
#include "ViewFixtures.h"

using namespace kit;
using namespace kittest;

namespace {

// Records the clicks that climb to it; answers handled when told to.
class ClickArea : public CKoArea {
public:
    // The return value decides whether the click stops here. While `handles` is false the area
    // lets it pass on, and the count goes up either way, so a test can tell being asked from
    // having handled.
    bool OnClick(const KoMouse&) override
    {
        ++clicks;
        return handles;
    }
    int clicks = 0;
    bool handles = false;
};

// Refuses each click after counting it, so a click on this rectangle has to go on to the parent.
// That makes the parent's counter a check on the climb itself.
class ClickRect : public CKoRectangle {
public:
    using CKoRectangle::CKoRectangle;
    bool OnClick(const KoMouse&) override
    {
        ++clicks;
        return false;
    }
    int clicks = 0;
};

// Takes the press for itself and records what the view tells it.
class CapturingRect : public CKoRectangle {
public:
    using CKoRectangle::CKoRectangle;
    // Returning true claims the press: the view goes to ModeCaptured instead of starting a move,
    // and from then on reports enter, leave and release to this object.
    bool OnButtonDown(const KoMouse&) override { return true; }
    bool OnMouseEnter(const KoMouse&) override { log += "E"; return true; }
    bool OnMouseLeave(const KoMouse&) override { log += "L"; return true; }
    bool OnButtonUp(const KoMouse&) override { log += "U"; return true; }
    // One letter per call in order of arrival, so a single string comparison checks both which
    // notifications came and in what sequence.
    std::string log;
};

// Searches the handles the selection has at this moment, so the object must be selected first.
// Returns null if no handle bears the number; the handle still belongs to the view's selection,
// not to the caller.
CKoHandle* HandleNumbered(CKoView& view, int number)
{
    for (CKoHandle* h : view.GetSelection().Handles())
        if (h->GetNumber() == number) return h;
    return nullptr;
}

}  // namespace

// Plain, Shift and Control clicks differ only in what they do to the selection. The plain click
// picks the child rather than its area because the child is itself selectable.
TEST(KitMouse, ClickSelectsShiftTogglesAndOnClickClimbsTheAncestors)
{
    KitDoc doc;
    TestView view(&doc);
    auto* area = new ClickArea;
    auto* child = new ClickRect(KoRect{100, -100, 300, -300});
    area->AddChildTail(child, false);
    doc.AddObject(area);
    auto* other = new CKoRectangle(KoRect{500, -100, 600, -200});
    doc.AddObject(other);
    view.Click(200, -200);
    EXPECT_EQ(view.GetSelection().GetPrimary(), child);
    EXPECT_EQ(child->clicks, 1);
    EXPECT_EQ(area->clicks, 1) << "not handled by the child, so the area hears it";
    // Now the area ends the climb. Its counter still goes from 1 to 2, since handling a click does
    // not keep it from being counted.
    area->handles = true;
    view.Click(200, -200);
    EXPECT_EQ(area->clicks, 2);
    // Shift adds the second object to the child already selected, giving 2. The Control click on
    // the same spot then takes it out again, leaving 1.
    view.Click(550, -150, KoKeyShift);
    EXPECT_EQ(view.GetSelection().GetCount(), 2);
    view.Click(550, -150, KoKeyControl);
    EXPECT_EQ(view.GetSelection().GetCount(), 1);
    // A completed click must leave no trace in the state machine: a mode or mouse capture left
    // over would make the next press behave as part of this one.
    EXPECT_EQ(view.Mode(), CKoView::ModeIdle);
    EXPECT_FALSE(view.HasCapture());
}

// The press turns into a move only when the pointer is more than 10 units away. The case of -11
// shows that the distance counts in both directions.
TEST(KitMouse, ElevenUnitsStartAMoveTenDoNot)
{
    struct Case {
        int distance;
        bool moves;
    } cases[] = {{10, false}, {11, true}, {-11, true}};
    for (const Case& c : cases) {
        KitDoc doc;
        // At 625 % one unit is two pixels, so the pointer lands on whole units.
        TestView view(&doc, 625);
        // The square spans 40 to 100, so the press at 70, -70 hits its centre and stays clear of
        // the corners and edges.
        auto* r = new CKoRectangle(KoRect{40, -40, 100, -100});
        doc.AddObject(r);
        view.Down(70, -70);
        view.Move(70 + c.distance, -70);
        EXPECT_EQ(view.Mode() == CKoView::ModeMove, c.moves) << c.distance;
        view.Up(70 + c.distance, -70);
        // A move takes over the full pointer distance, with the threshold not deducted: 11 units
        // bring the left edge from 40 to 51, and -11 bring it to 29. At 10 units it stays at 40.
        EXPECT_EQ(r->GetBoundingRect().left, c.moves ? 40 + c.distance : 40) << c.distance;
        // Hiding of handles is counted, so each hide during the move needs its matching show. A
        // count other than zero here would mean that the two got out of step.
        EXPECT_EQ(view.HandleHideCount(), 0);
        EXPECT_EQ(view.GetSelection().Handles().size(), 8u) << "handles come back after the move";
    }
}

TEST(KitMouse, MovingMovesTheWholeSelectionAndAReleaseOffTheCanvasUsesTheClampedPointer)
{
    KitDoc doc;
    TestView view(&doc);
    auto* a = new CKoRectangle(KoRect{400, -400, 500, -500});
    auto* b = new CKoRectangle(KoRect{700, -400, 800, -500});
    doc.AddObject(a);
    doc.AddObject(b);
    view.GetSelection().Select(a);
    view.GetSelection().Extend(b);
    // The press lands on an object that is already selected, so the selection of two survives it.
    // Both then shift by the pointer's 100, -200: the second goes from 700, -400 to 800, -600.
    view.Drag(450, -450, 550, -650);
    EXPECT_EQ(a->GetBoundingRect().left, 500);
    EXPECT_EQ(b->GetBoundingRect(), (KoRect{800, -600, 900, -700}));
    // Released above the canvas: the pointer is clamped to 15 below the top before the
    // offset is taken, so the grab point lands there, not 300 above the canvas.
    view.Down(550, -650);
    // This step exceeds the move threshold, so the release below finishes a move and is not taken
    // for a click.
    view.Move(550, -400);
    view.Up(550, 300);
    // The grab point lies 50 below the object's top (-650 against -600). With the pointer clamped
    // to -15 the top ends at 35, so the limit holds for the pointer and not for the object's
    // edges.
    EXPECT_EQ(a->GetBoundingRect().top, -15 + 50);
}

// The band runs from 100 to 400 in x. The first rectangle (200 to 300) lies wholly within it; the
// second (350 to 600) sticks out at the right and is left alone.
TEST(KitMouse, RubberBandSelectsWhatItContainsNotWhatItTouches)
{
    KitDoc doc;
    TestView view(&doc);
    auto* inside = new CKoRectangle(KoRect{200, -200, 300, -300});
    auto* touched = new CKoRectangle(KoRect{350, -200, 600, -300});
    doc.AddObject(inside);
    doc.AddObject(touched);
    view.Down(100, -100);
    // On empty canvas the band mode starts with the press itself, before any movement. The band
    // becomes visible with the move.
    EXPECT_EQ(view.Mode(), CKoView::ModeBand);
    view.Move(400, -400);
    EXPECT_TRUE(view.BandVisible());
    EXPECT_EQ(view.BandRect(), (KoRect{100, -100, 400, -400}));
    view.Up(400, -400);
    EXPECT_FALSE(view.BandVisible());
    EXPECT_TRUE(view.GetSelection().IsSelected(inside));
    EXPECT_FALSE(view.GetSelection().IsSelected(touched));
    view.Click(1500, -1500);
    // One entry after both gestures means that the band drag did not count as a background click.
    // The click also clears the selection that the band had made.
    ASSERT_EQ(view.backgroundClicks.size(), 1u);
    EXPECT_EQ(view.GetSelection().GetCount(), 0);
}

// With multiple selection off there is no use for a band, so a press on the background leaves the
// mode idle and the current selection as it was.
TEST(KitMouse, WithoutMultiSelectTheBackgroundDoesNothingAndShiftSelectsOne)
{
    KitDoc doc;
    TestView view(&doc);
    view.SetMultiSelect(false);
    auto* a = new CKoRectangle(KoRect{200, -200, 300, -300});
    auto* b = new CKoRectangle(KoRect{500, -200, 600, -300});
    doc.AddObject(a);
    doc.AddObject(b);
    view.Click(250, -250);
    view.Down(1500, -1500);
    EXPECT_EQ(view.Mode(), CKoView::ModeIdle);
    view.Up(1500, -1500);
    EXPECT_EQ(view.GetSelection().GetPrimary(), a);
    // Shift cannot extend the selection here, so it acts like a plain click: the second object
    // replaces the first and the count stays at 1.
    view.Click(550, -250, KoKeyShift);
    EXPECT_EQ(view.GetSelection().GetCount(), 1);
    EXPECT_EQ(view.GetSelection().GetPrimary(), b);
}

// During the drag the limit shows in the tracking outline, and the object takes the new size at
// the release. The corner opposite the handle stays where it is throughout.
TEST(KitMouse, CornerHandleNeverMakesTheObjectSmallerThanSixtyUnits)
{
    KitDoc doc;
    TestView view(&doc);
    auto* r = new CKoRectangle(KoRect{200, -200, 400, -400});
    doc.AddObject(r);
    view.GetSelection().Select(r);
    view.Down(400, -400);  // bottom-right handle
    EXPECT_EQ(view.Mode(), CKoView::ModeResize);
    // The pointer asks for 250 - 200 = 50 units of width and height. The minimum of 60 wins, which
    // puts the right edge at 260 and the bottom at -260.
    view.Move(250, -250);
    EXPECT_TRUE(view.TrackingVisible());
    EXPECT_EQ(view.TrackingRect(), (KoRect{200, -200, 260, -260}));
    EXPECT_EQ(r->GetBoundingRect(), (KoRect{200, -200, 400, -400})) << "only the outline moves";
    // Released beyond the fixed top-left corner. The rectangle does not flip over to the other
    // side; it stops at the same 60 by 60 as before.
    view.Up(100, -100);
    EXPECT_EQ(r->GetBoundingRect(), (KoRect{200, -200, 260, -260}));
    EXPECT_FALSE(view.TrackingVisible());
    EXPECT_EQ(view.GetSelection().Handles().size(), 8u);
}

// The gravity is inclusive: a release 45 units from the link point still connects, one at 46 does
// not. A port refused by the host gets no link even when the release is exactly on it.
TEST(KitMouse, LinkDrawnFromAPortToTheNearestValidPortWithinTheGravity)
{
    struct Case {
        const char* name;
        int dx;          // release point right of the target's link point
        bool targetValid;
        bool created;
    } cases[] = {
        {"on the port", 0, true, true},
        {"45 away", 45, true, true},
        {"46 away", 46, true, false},
        {"refused by ValidLink", 0, false, false},
    };
    for (const Case& c : cases) {
        KitDoc doc;
        TestView view(&doc);
        TestNode a = AddTestNode(doc, 200, -200), b = AddTestNode(doc, 800, -200);
        // Turns down the one target port when the case asks for it and accepts the others, so a
        // refusal cannot come from anywhere else in the diagram.
        view.validLink = [&](CKoPort*, CKoPort* to) { return to != b.in || c.targetValid; };
        const KoPoint start = a.out->GetSpotLocation(0);
        view.Down(start.x, start.y);
        ASSERT_EQ(view.Mode(), CKoView::ModeLink) << c.name;
        ASSERT_NE(view.TemporaryLink(), nullptr);
        // The offsets in the table are measured from the port's link point, not from its centre or
        // edge, because that is the point the gravity refers to.
        const KoPoint target = b.in->GetToLinkPoint();
        view.Move(target.x + c.dx, target.y);
        view.Up(target.x + c.dx, target.y);
        EXPECT_EQ(view.TemporaryLink(), nullptr) << c.name;
        // The temporary link must have left the view's own objects. A new link may be selected and
        // then have handles there, so the list has to be empty only when nothing is selected.
        EXPECT_TRUE(view.ViewObjects().empty() || view.GetSelection().GetCount() > 0) << c.name;
        EXPECT_EQ(b.in->GetLinks().size(), c.created ? 1u : 0u) << c.name;
        // Each attempt ends in exactly one of two ways: a link on both ports, or one report to the
        // host that names the source port.
        EXPECT_EQ(view.notCreated.size(), c.created ? 0u : 1u) << c.name;
        if (!c.created) {
            EXPECT_EQ(view.notCreated[0].first, a.out) << c.name;
        }
        EXPECT_EQ(a.out->GetLinks().size(), c.created ? 1u : 0u) << c.name;
    }
}

// The first half draws a link back onto its own start; the second closes the port for starting
// links and presses at the same point again.
TEST(KitMouse, LinkReleasedOnItsSourceOrDrawnFromAClosedPortCreatesNothing)
{
    KitDoc doc;
    TestView view(&doc);
    TestNode a = AddTestNode(doc, 200, -200);
    const KoPoint start = a.out->GetSpotLocation(0);
    view.Down(start.x, start.y);
    // Leaves the start point and comes back, so that the release is the end of a real drag and not
    // just a click on the port.
    view.Move(start.x + 20, start.y);
    view.Up(start.x, start.y);
    ASSERT_EQ(view.notCreated.size(), 1u);
    // The failed attempt is reported with the source as its target too, so the host sees on which
    // port the user let go.
    EXPECT_EQ(view.notCreated[0].second, a.out);
    EXPECT_TRUE(a.out->GetLinks().empty());
    // A port where links may not start: the press goes on as a press on the node.
    a.out->SetLinksMayStart(false);
    view.Down(start.x, start.y);
    EXPECT_EQ(view.Mode(), CKoView::ModePressed);
    EXPECT_EQ(view.PressedObject(), a.out) << "the port itself is selectable";
    view.Up(start.x, start.y);
}

// The release is right on the link point of the port, so distance cannot be why no link comes
// about. What rules the port out is its being marked as an output.
TEST(KitMouse, OutputPortsAreNotOfferedAsTargets)
{
    KitDoc doc;
    TestView view(&doc);
    TestNode a = AddTestNode(doc, 200, -200), b = AddTestNode(doc, 800, -200);
    b.in->SetOutput(1);
    const KoPoint start = a.out->GetSpotLocation(0);
    view.Down(start.x, start.y);
    const KoPoint target = b.in->GetToLinkPoint();
    view.Move(target.x, target.y);
    view.Up(target.x, target.y);
    EXPECT_TRUE(b.in->GetLinks().empty());
    EXPECT_EQ(view.notCreated.size(), 1u);
}

// The host's callback runs inside the view's own link code and may delete either end of the link
// being drawn. The view must then drop the ports it holds and return to idle.
TEST(KitMouse, AHostDeletingNodesWhileALinkStartsLeavesNoDanglingPort)
{
    for (bool deleteSource : {false, true}) {
        KitDoc doc;
        TestView view(&doc);
        TestNode a = AddTestNode(doc, 200, -200), b = AddTestNode(doc, 800, -200);
        bool deleted = false;
        view.validLink = [&](CKoPort*, CKoPort*) {
            // The callback can be called again for further ports. Without this flag the second
            // call would delete a node that is already gone.
            if (!deleted) {
                deleted = true;
                doc.DeleteObject(deleteSource ? a.area : b.area);
            }
            return true;
        };
        // Both points are read before the press, because the press may already delete a node and
        // leave the port pointers here dangling.
        const KoPoint start = a.out->GetSpotLocation(0);
        const KoPoint target = b.in->GetToLinkPoint();
        view.Down(start.x, start.y);
        view.Move(target.x, target.y);
        view.Up(target.x, target.y);
        EXPECT_EQ(view.TemporaryLink(), nullptr) << deleteSource;
        EXPECT_EQ(view.Mode(), CKoView::ModeIdle) << deleteSource;
        // Two nodes less the deleted one make 1. A link made in spite of the deletion would bring
        // the count to 2.
        EXPECT_EQ(doc.Objects().size(), 1u) << "no link was made";
    }
}

TEST(KitMouse, AnObjectDeletedWhileItIsDraggedEndsTheDrag)
{
    KitDoc doc;
    TestView view(&doc);
    auto* r = new CKoRectangle(KoRect{400, -400, 600, -600});
    doc.AddObject(r);
    view.Down(500, -500);
    view.Move(600, -600);
    ASSERT_EQ(view.Mode(), CKoView::ModeMove);
    // From here on `r` points to a destroyed object, so the checks below ask the view and the
    // document and do not touch it.
    doc.DeleteObject(r);
    EXPECT_EQ(view.PressedObject(), nullptr);
    EXPECT_EQ(view.Mode(), CKoView::ModeIdle);
    EXPECT_EQ(view.HandleHideCount(), 0);
    // The mouse button is still down for the user, so more events follow. They must find an idle
    // view and do nothing with the object that was pressed.
    view.Move(700, -700);
    view.Up(700, -700);
    EXPECT_TRUE(doc.Objects().empty());
}

TEST(KitMouse, CtrlDragCopiesOnlyIntoAViewThatAcceptsDrops)
{
    for (bool accept : {false, true}) {
        KitDoc doc;
        TestView view(&doc);
        view.acceptDrops = accept;
        auto* r = new CKoRectangle(KoRect{200, -200, 400, -400});
        doc.AddObject(r);
        view.Down(300, -300);
        // The first move, without Control, starts an ordinary move. The next one holds Control and
        // turns it into a drag copy, so the modifier is looked at during the gesture and not just
        // at the press.
        view.Move(400, -400);
        view.Move(700, -500, KoKeyControl);
        // The mode changes whether or not the view takes drops. Acceptance shows in the feedback
        // and in the copy made at the release: 2 objects with it, 1 without.
        EXPECT_EQ(view.Mode(), CKoView::ModeDrag);
        EXPECT_EQ(view.FeedbackVisible(), accept);
        view.Up(700, -500, KoKeyControl);
        ASSERT_EQ(doc.Objects().size(), accept ? 2u : 1u) << accept;
        if (accept) {
            // Spot 0 is the centre, so the copy is centred on the release point. Its width of 200
            // is that of the original.
            EXPECT_EQ(doc.Objects().back()->GetSpotLocation(0), (KoPoint{700, -500}));
            EXPECT_EQ(doc.Objects().back()->Width(), 200);
        }
        EXPECT_FALSE(view.FeedbackVisible());
    }
}

// Copies do not keep the distance between their originals. The two start 300 apart in x, yet the
// second copy lands 70 right of and 70 below the first, at 870, -870.
TEST(KitMouse, CtrlDragOfTwoSelectedObjectsPlacesTheSecondCopySeventyFurther)
{
    KitDoc doc;
    TestView view(&doc);
    view.acceptDrops = true;
    auto* a = new CKoRectangle(KoRect{200, -200, 300, -300});
    auto* b = new CKoRectangle(KoRect{500, -200, 600, -300});
    doc.AddObject(a);
    doc.AddObject(b);
    view.GetSelection().Select(a);
    view.GetSelection().Extend(b);
    view.Down(250, -250);
    view.Move(300, -300);
    view.Move(800, -800, KoKeyControl);
    view.Up(800, -800, KoKeyControl);
    ASSERT_EQ(doc.Objects().size(), 4u);
    auto it = doc.Objects().begin();
    // Copies are appended behind the originals, so the first one follows the two rectangles added
    // above.
    std::advance(it, 2);
    EXPECT_EQ((*it)->GetSpotLocation(0), (KoPoint{800, -800}));
    EXPECT_EQ((*std::next(it))->GetSpotLocation(0), (KoPoint{870, -870}));
}

// The press starts inside, so no enter is logged for it. Going to 1000 logs L, moving on while
// outside logs nothing, coming back logs E and the release U.
TEST(KitMouse, CapturedPressHearsEnterLeaveAndUp)
{
    KitDoc doc;
    TestView view(&doc);
    auto* c = new CapturingRect(KoRect{200, -200, 400, -400});
    doc.AddObject(c);
    view.Down(300, -300);
    EXPECT_EQ(view.Mode(), CKoView::ModeCaptured);
    view.Move(1000, -1000);
    view.Move(1100, -1000);
    view.Move(300, -300);
    view.Up(300, -300);
    EXPECT_EQ(c->log, "LEU");
}

TEST(KitMouse, DragScrollingWaitsThenStepsAtTheInterval)
{
    KitDoc doc;
    // A large canvas leaves room to the right, so that the scroll position can really change and
    // two steps fit.
    doc.SetCanvasSize(10000, 10000);
    TestView view(&doc);
    auto* r = new CKoRectangle(KoRect{400, -400, 600, -600});
    doc.AddObject(r);
    view.Down(500, -500);
    view.Move(520, -500);
    // Five pixels inside the right edge, but well away from top and bottom at y 150, so the
    // scrolling goes sideways and y stays 0.
    const QPoint edge(view.viewport()->width() - 5, 150);
    const unsigned held = KoKeyLButton;
    // The test sets the clock itself, which makes the limits exact: the wait begins at 0, 50 is
    // not yet enough, and 51 brings the first step.
    view.now = 0;
    view.PointerMoveAt(edge, held);
    EXPECT_EQ(view.ScrollPosition().x(), 0);
    view.now = 50;
    view.PointerMoveAt(edge, held);
    EXPECT_EQ(view.ScrollPosition().x(), 0) << "not more than the delay yet";
    view.now = 51;
    view.PointerMoveAt(edge, held);
    // The step size is measured, not assumed, so the test holds for other viewport widths. The
    // later checks compare with it.
    const int step = view.ScrollPosition().x();
    EXPECT_GT(step, 0);
    view.now = 90;
    view.PointerMoveAt(edge, held);
    EXPECT_EQ(view.ScrollPosition().x(), step);
    // At 90 just 39 had passed since the step at 51, too few for another. At 102 it is 51, and the
    // position moves on by one more step.
    view.now = 102;
    view.PointerMoveAt(edge, held);
    EXPECT_EQ(view.ScrollPosition().x(), 2 * step);
    EXPECT_EQ(view.ScrollPosition().y(), 0);
    view.ButtonUpAt(edge, 0);
}

// Each case brings the view into one mode and stops with the button still down. Escape must then
// undo the visible effects, release the capture and make the pending release harmless.
TEST(KitMouse, EscapeEndsEveryModeAndPutsBackWhatItChanged)
{
    struct Case {
        const char* name;
        std::function<void(TestView&, TestNode&)> start;
        int mode;
    } cases[] = {
        {"pressed", [](TestView& v, TestNode&) { v.Down(300, -250); }, CKoView::ModePressed},
        {"move", [](TestView& v, TestNode&) { v.Down(300, -250); v.Move(500, -450); }, CKoView::ModeMove},
        {"drag copy",
         [](TestView& v, TestNode&) {
             v.acceptDrops = true;
             v.Down(300, -250);
             v.Move(500, -450);
             v.Move(700, -650, KoKeyControl);
         },
         CKoView::ModeDrag},
        {"resize",
         [](TestView& v, TestNode& n) {
             v.GetSelection().Select(n.area);
             // Spot 5 is the bottom-right corner, where the resize handle of the same number sits.
             // The node must be selected first, or there would be no handle to press.
             const KoPoint br = n.area->GetSpotLocation(5);
             v.Down(br.x, br.y);
             v.Move(br.x + 300, br.y - 300);
         },
         CKoView::ModeResize},
        {"link",
         [](TestView& v, TestNode& n) {
             const KoPoint p = n.out->GetSpotLocation(0);
             v.Down(p.x, p.y);
             v.Move(p.x + 300, p.y);
         },
         CKoView::ModeLink},
        {"band", [](TestView& v, TestNode&) { v.Down(1500, -1500); v.Move(1700, -1700); }, CKoView::ModeBand},
    };
    for (const Case& c : cases) {
        KitDoc doc;
        TestView view(&doc);
        TestNode node = AddTestNode(doc, 200, -200);
        // Taken before the gesture starts. For a move the area has changed place by the time
        // Escape comes, so this is what must be put back.
        const KoRect before = node.area->GetBoundingRect();
        c.start(view, node);
        ASSERT_EQ(view.Mode(), c.mode) << c.name;
        QTest::keyClick(&view, Qt::Key_Escape);
        EXPECT_EQ(view.Mode(), CKoView::ModeIdle) << c.name;
        EXPECT_FALSE(view.HasCapture()) << c.name;
        EXPECT_EQ(node.area->GetBoundingRect(), before) << c.name;
        EXPECT_EQ(doc.Objects().size(), 1u) << c.name << ": no copy, no link";
        EXPECT_EQ(view.TemporaryLink(), nullptr) << c.name;
        EXPECT_FALSE(view.BandVisible() || view.TrackingVisible() || view.FeedbackVisible()) << c.name;
        EXPECT_EQ(view.HandleHideCount(), 0) << c.name;
        // Giving up a link with Escape is reported to the host in the same way as a release that
        // finds no port.
        if (c.mode == CKoView::ModeLink) {
            EXPECT_EQ(view.notCreated.size(), 1u);
        }
        // The release that follows does nothing more.
        view.Up(900, -900);
        EXPECT_EQ(node.area->GetBoundingRect(), before) << c.name;
        EXPECT_TRUE(node.out->GetLinks().empty()) << c.name;
    }
}

// The object hears a leave and then an up although the pointer is still inside it, so it can end
// whatever it began at the press.
TEST(KitMouse, EscapeDuringACapturedPressLetsTheObjectGo)
{
    KitDoc doc;
    TestView view(&doc);
    auto* c = new CapturingRect(KoRect{200, -200, 400, -400});
    doc.AddObject(c);
    view.Down(300, -300);
    QTest::keyClick(&view, Qt::Key_Escape);
    EXPECT_EQ(c->log, "LU");
    EXPECT_EQ(view.Mode(), CKoView::ModeIdle);
}

// Pressing a link's end handle removes the old link at once and draws a new one from the port at
// the other end.
TEST(KitMouse, DraggingALinkHandleDrawsTheLinkAnew)
{
    KitDoc doc;
    TestView view(&doc);
    TestNode a = AddTestNode(doc, 200, -200), b = AddTestNode(doc, 800, -500);
    auto* link = new CKoLink(a.out, b.in);
    doc.AddObject(link);
    view.GetSelection().Select(link);
    CKoHandle* h = HandleNumbered(view, 10);
    ASSERT_NE(h, nullptr);
    // Copied now, because the handle belongs to the selected link and goes with it once the drag
    // starts.
    const KoPoint at = h->GetAnchor();
    view.Down(at.x, at.y);
    view.Move(at.x + 100, at.y);
    EXPECT_EQ(view.Mode(), CKoView::ModeLink);
    EXPECT_EQ(view.LinkSourcePort(), b.in) << "handle 10 starts from the to port";
    EXPECT_EQ(a.out->GetLinks().size(), 0u) << "the old link is gone";
    QTest::keyClick(&view, Qt::Key_Escape);
    // Only the two nodes remain: Escape stops the drawing but does not bring back the link that
    // the drag removed.
    EXPECT_EQ(doc.Objects().size(), 2u);
}

// Sends events through Qt to the viewport instead of calling the entry points, which also covers
// the conversion from pixels to logical units and the painting.
TEST(KitWidget, RealMouseEventsMoveAnObject)
{
    KitDoc doc;
    TestView view(&doc);
    auto* r = new CKoRectangle(KoRect{300, -300, 500, -500});
    doc.AddObject(r);
    const QPoint from = view.Px(400, -400), to = view.Px(700, -600);
    QTest::mousePress(view.viewport(), Qt::LeftButton, {}, from);
    QTest::mouseMove(view.viewport(), (from + to) / 2);
    QTest::mouseMove(view.viewport(), to);
    QTest::mouseRelease(view.viewport(), Qt::LeftButton, {}, to);
    // The expected place is computed back from the release pixel, since the view sees whole pixels
    // and not the logical point asked for.
    const KoPoint moved = view.ClientToDoc(to);
    EXPECT_EQ(r->GetBoundingRect().left, 300 + moved.x - 400);
    EXPECT_EQ(view.GetSelection().GetPrimary(), r);
    const QImage shot = view.viewport()->grab().toImage();
    // Looks at the left edge, 50 units below the top, where the black outline must now be painted.
    // The mask drops the alpha byte that QImage::pixel returns with the colour.
    EXPECT_EQ(shot.pixel(view.Px(r->GetBoundingRect().left, r->GetBoundingRect().top - 50)) & 0xFFFFFF, kBlack);
}

TEST(KitMouse, NearestPortTiesGoToThePortMetLast)
{
    KitDoc doc;
    TestView view(&doc);
    auto* a = new CKoPort(KoPoint{100, -100}, -1, 1, 1, 0);
    auto* b = new CKoPort(KoPoint{300, -100}, -1, 1, 1, 0);
    doc.AddObject(a);
    doc.AddObject(b);
    a->SetValidTarget(true);
    b->SetValidTarget(true);
    const KoPoint pa = a->GetToLinkPoint(), pb = b->GetToLinkPoint();
    // The link points are 200 apart, so the midpoint is exactly 100 from each. The port added
    // later wins the tie.
    EXPECT_EQ(view.FindNearestPort((pa.x + pb.x) / 2, pa.y, 200), b);
    // At a distance of 10, the limit -1 still finds the port while the limit 9 does not.
    EXPECT_EQ(view.FindNearestPort(pa.x + 10, pa.y, -1), a);
    EXPECT_EQ(view.FindNearestPort(pa.x + 10, pa.y, 9), nullptr);
    a->SetValidTarget(false);
    // The nearer port is no longer a valid target and is passed over, so the other one is found at
    // 190, within the limit of 300.
    EXPECT_EQ(view.FindNearestPort(pa.x + 10, pa.y, 300), b);
}
