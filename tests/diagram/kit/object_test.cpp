// The object protocol: geometry and its notifications, areas, spots, handles' resize
// rules, drawables' pens, picking, and the GDI rectangle at pixel level.
#include <gtest/gtest.h>

#include "KitFixtures.h"
#include "KoAppMixIn.h"

using namespace kit;
using namespace kittest;

// The comparison with the old rectangle comes before any notification, so setting equal values
// reaches neither the views, nor the object's own hook, nor the parent.
TEST(KitObject, SameRectangleSendsNothing)
{
    KitDoc doc;
    RecordingView view(&doc);
    auto* area = new CountingArea;
    doc.AddObject(area);
    // The constructor takes left, top, width and height, while SetBoundingRect takes the four
    // edges with y growing upwards. Both forms give 0, 0, 100, -100 here, which makes the first
    // call below a change to the same values.
    auto* r = new CountingRect(0, 0, 100, 100);
    area->AddChildTail(r, true);
    view.Clear();
    area->childChanged = 0;
    r->SetBoundingRect(0, 0, 100, -100);
    EXPECT_TRUE(view.hints.empty());
    EXPECT_EQ(r->geometryChanged, 0);
    EXPECT_EQ(area->childChanged, 0);
    r->SetBoundingRect(10, 0, 110, -100);
    EXPECT_EQ(view.CountFor(KoHintObject, r), 1);
    EXPECT_EQ(r->geometryChanged, 1);
    EXPECT_EQ(r->lastPrevious, (KoRect{0, 0, 100, -100}));
    EXPECT_EQ(area->childChanged, 1);
    // The update carries the previous rectangle: both areas are repainted.
    ASSERT_EQ(view.invalidated.size(), 2u);
    // The second entry is the old place: 100 units are 32 pixels, widened by 1 at the left and top
    // and by 2 at the right and bottom, so 35 by 35 pixels from -1, -1.
    EXPECT_EQ(view.invalidated[1], QRect(0, 0, 32, 32).adjusted(-1, -1, 2, 2));
}

// The children shift by the same 100, -100 as the area, but the views get one hint, for the area.
// Hints for each child would repaint the same region again.
TEST(KitObject, MovingAnAreaMovesChildrenSilently)
{
    KitDoc doc;
    RecordingView view(&doc);
    auto* area = new CKoArea;
    auto* a = new CountingRect(0, 0, 100, 100);
    auto* b = new CountingRect(200, -50, 50, 50);
    area->AddChildTail(a, false);
    area->AddChildTail(b, false);
    doc.AddObject(area);
    ASSERT_EQ(area->GetBoundingRect(), (KoRect{0, 0, 250, -100}));
    view.Clear();
    area->SetLocation(100, -100);
    EXPECT_EQ(a->GetBoundingRect(), (KoRect{100, -100, 200, -200}));
    EXPECT_EQ(b->GetBoundingRect(), (KoRect{300, -150, 350, -200}));
    EXPECT_EQ(view.CountFor(KoHintObject, a), 0);
    EXPECT_EQ(view.CountFor(KoHintObject, b), 0);
    EXPECT_EQ(view.CountFor(KoHintObject, area), 1);
    // The flag marks the time during which the area moves its own children and must be off again
    // when the call returns.
    EXPECT_FALSE(area->HasFlag(KoMovingChildren));
}

TEST(KitObject, ScalingAnAreaScalesDistancesAndResizableChildren)
{
    auto area = std::make_unique<CKoArea>();
    auto* resizable = new CKoRectangle(0, 0, 100, 100);
    auto* fixed = new CKoRectangle(100, -100, 100, 100);
    fixed->SetResizable(false);
    area->AddChildTail(resizable, false);
    area->AddChildTail(fixed, false);
    ASSERT_EQ(area->GetBoundingRect(), (KoRect{0, 0, 200, -200}));
    // Doubles the width and keeps the height. The fixed child starts at 200 instead of 100 but
    // stays 100 wide, so the area ends at 300 and not at the 400 asked for.
    area->SetBoundingRect(0, 0, 400, -200);
    EXPECT_EQ(resizable->GetBoundingRect(), (KoRect{0, 0, 200, -100}));
    EXPECT_EQ(fixed->GetBoundingRect(), (KoRect{200, -100, 300, -200}));
    EXPECT_EQ(area->GetBoundingRect(), (KoRect{0, 0, 300, -200}));
    // An area of no width scales x by 1.
    CKoArea thin;
    auto* top = new CKoObject(KoPoint{100, 0});
    auto* low = new CKoObject(KoPoint{100, -100});
    thin.AddChildTail(top, false);
    thin.AddChildTail(low, false);
    ASSERT_EQ(thin.GetBoundingRect(), (KoRect{100, 0, 100, -100}));
    // The old width is 0, so there is no ratio to form for x: both children go to the new left
    // edge, 150. The height doubles from 100 to 200 and takes the lower child to -200.
    thin.SetBoundingRect(150, 0, 350, -200);
    EXPECT_EQ(low->GetBoundingRect(), (KoRect{150, -200, 150, -200}));
}

// Growing is applied immediately, so a child does not stick out of its area. Shrinking just sets a
// mark, and the smaller rectangle is worked out when the area is drawn.
TEST(KitObject, AreaGrowsAtOnceButShrinksOnlyAtTheNextDrawing)
{
    CKoArea area;
    auto* a = new CKoRectangle(0, 0, 100, 100);
    auto* b = new CKoRectangle(200, 0, 100, 100);
    area.AddChildTail(a, false);
    area.AddChildTail(b, false);
    b->SetLocation(400, 0);
    EXPECT_EQ(area.GetBoundingRect(), (KoRect{0, 0, 500, -100}));
    // The children now reach no further than 150, but the area keeps its 500 until the drawing
    // below.
    b->SetLocation(50, 0);
    EXPECT_EQ(area.GetBoundingRect(), (KoRect{0, 0, 500, -100}));
    EXPECT_TRUE(area.NeedsRecompute());
    Canvas c;
    c.Draw(area);
    EXPECT_EQ(area.GetBoundingRect(), (KoRect{0, 0, 150, -100}));
    CKoArea empty;
    empty.SetBoundingRectRaw({1, 2, 3, 4});
    // With no children there is nothing to compute from. The call returns false and leaves the
    // rectangle untouched, so an empty area keeps its place.
    EXPECT_FALSE(empty.RecomputeBoundingRect());
    EXPECT_EQ(empty.GetBoundingRect(), (KoRect{1, 2, 3, 4}));
}

// Spot 0 is the centre, 1 the top-left corner, and the rest follow clockwise up to 8, the middle
// of the left side. Halves are cut off towards zero: 101 gives 50 and -51 gives -25.
TEST(KitObject, SpotsOfARectangle)
{
    CKoObject o(KoRect{0, 0, 101, -51});
    const KoPoint expected[] = {{50, -25}, {0, 0}, {50, 0}, {101, 0}, {101, -25},
                                {101, -51}, {50, -51}, {0, -51}, {0, -25}};
    for (int spot = 0; spot <= 8; ++spot) EXPECT_EQ(o.GetSpotLocation(spot), expected[spot]) << spot;
    // A number outside the range falls back to the top-left corner.
    EXPECT_EQ(o.GetSpotLocation(9), (KoPoint{0, 0}));
    // Moving by a spot keeps the size and uses the same halves: left is 500 - 50 = 450 and top is
    // -500 + 25 = -475.
    o.SetSpotLocation(0, 500, -500);
    EXPECT_EQ(o.GetBoundingRect(), (KoRect{450, -475, 551, -526}));
}

// Handles bear the numbers of the spots they sit on. Those in the middle of a side use one
// coordinate and ignore the other, which the 999 entries show; number 9 changes nothing.
TEST(KitObject, ResizeByHandleKeepsTheMinimumSize)
{
    struct Case {
        int handle;
        int x, y;
        KoRect expected;
    } cases[] = {
        {1, -50, 50, {-50, 50, 200, -200}},
        {2, 999, 100, {0, 100, 200, -200}},
        {3, 300, 10, {0, 10, 300, -200}},
        {4, 250, 999, {0, 0, 250, -200}},
        {5, 210, -300, {0, 0, 210, -300}},
        {6, 0, -250, {0, 0, 200, -250}},
        {7, 10, -210, {10, 0, 200, -210}},
        {8, 20, 0, {20, 0, 200, -200}},
        {9, 20, 0, {0, 0, 200, -200}},
        // Dragged past the opposite side: the minimum 60 x 60 remains.
        {1, 500, -500, {140, -140, 200, -200}},
        {5, -100, 100, {0, 0, 60, -60}},
        {4, 30, 0, {0, 0, 60, -200}},
        {6, 0, -30, {0, 0, 200, -60}},
    };
    for (const Case& c : cases) {
        CKoRectangle r(KoRect{0, 0, 200, -200});
        KoRect tracked = r.GetBoundingRect();
        // A mouse move updates the tracked rectangle passed by reference and leaves the object
        // alone. Handle 1 dragged to 500, -500 stops at 200 - 60 = 140 and -200 + 60 = -140.
        EXPECT_TRUE(r.ResizeByHandle(KoMapping::Screen(100), nullptr, tracked, c.x, c.y, c.handle,
                                     KoMouseMove, 60, 60));
        EXPECT_EQ(tracked, c.expected) << c.handle;
        EXPECT_EQ(r.GetBoundingRect(), (KoRect{0, 0, 200, -200})) << "only the release resizes";
        r.ResizeByHandle(KoMapping::Screen(100), nullptr, tracked, c.x, c.y, c.handle, KoButtonUp, 60, 60);
        EXPECT_EQ(r.GetBoundingRect(), c.expected) << c.handle;
    }
}

TEST(KitObject, WidePensAreInsideFrame)
{
    CKoRectangle r;
    r.SetPenWidth(2);
    EXPECT_EQ(r.GetPenStyle(), KoPsInsideFrame);
    // Going back to a width of 1 does not restore the former style.
    r.SetPenWidth(1);
    EXPECT_EQ(r.GetPenStyle(), KoPsInsideFrame);
    r.SetPenWidth(3);
    // At a width of 3 the dotted style is not accepted and the pen stays inside the frame.
    r.SetPenStyle(KoPsDot);
    EXPECT_EQ(r.GetPenStyle(), KoPsInsideFrame);
}

TEST(KitObject, AttributeChangesRepaintWithErase)
{
    KitDoc doc;
    RecordingView view(&doc);
    auto* r = new CKoRectangle(0, 0, 100, 100);
    doc.AddObject(r);
    view.Clear();
    r->SetBrushColor(0x0000FF);
    EXPECT_EQ(view.CountFor(KoHintObject, r), 1);
    // The flag asks for the background to be cleared before the repaint, as the new look may not
    // cover the old.
    EXPECT_TRUE(r->HasFlag(KoEraseOnUpdate));
    r->SetBrushColor(0x0000FF);
    EXPECT_EQ(view.CountFor(KoHintObject, r), 1) << "an unchanged colour sends nothing";
    r->SetVisible(false);
    EXPECT_EQ(view.CountFor(KoHintObject, r), 2);
    r->SetVisible(false);
    EXPECT_EQ(view.CountFor(KoHintObject, r), 2);
}

// The last argument of PickObject asks for something selectable: with true the search may answer
// with the parent area, with false it gives the child that was hit.
TEST(KitObject, PickingFindsTopmostAndSelectsForChildren)
{
    KitDoc doc;
    auto* area = new CKoArea;
    auto* child = new CKoRectangle(0, 0, 100, 100);
    child->SetSelectable(false);
    area->AddChildTail(child, false);
    doc.AddObject(area);
    auto* over = new CKoRectangle(50, 0, 100, 100);
    doc.AddObject(over);
    const KoMapping m = KoMapping::Screen(100);
    EXPECT_EQ(doc.PickObject(m, 10, -10, true), area) << "the area selects for its child";
    EXPECT_EQ(doc.PickObject(m, 10, -10, false), child);
    // The point 60, -10 lies in both rectangles, since the second starts at 50. The one added
    // later is found first.
    EXPECT_EQ(doc.PickObject(m, 60, -10, true), over) << "the tail lies on top";
    EXPECT_EQ(doc.PickObject(m, 500, -500, false), nullptr);
    area->SetSelectsForChildren(0);
    EXPECT_EQ(doc.PickObject(m, 10, -10, true), area) << "the area itself is selectable";
    area->SetSelectable(false);
    EXPECT_EQ(doc.PickObject(m, 10, -10, true), nullptr);
    // An invisible object is skipped in picking, so the same point now reaches the child below it.
    over->SetVisible(false);
    EXPECT_EQ(doc.PickObject(m, 60, -10, false), child);
}

TEST(KitObject, CloneCopiesAttributesAndChildrenButNoPlace)
{
    KitDoc doc;
    auto* area = new CKoArea;
    auto* r = new CKoRectangle(0, 0, 100, 100);
    r->SetPen(KoCustom);
    r->SetPenColor(0x0000FF);
    r->SetBrush(KoNullBrush);
    area->AddChildTail(r, false);
    doc.AddObject(area);
    // The clone is in no document and has no parent, so the caller owns it and must delete it or
    // hand it on.
    std::unique_ptr<CKoObject> copy(area->Clone());
    auto* copyArea = dynamic_cast<CKoArea*>(copy.get());
    ASSERT_NE(copyArea, nullptr);
    EXPECT_EQ(copyArea->GetDocument(), nullptr);
    ASSERT_EQ(copyArea->Children().size(), 1u);
    auto* copyRect = dynamic_cast<CKoRectangle*>(copyArea->Children().front());
    ASSERT_NE(copyRect, nullptr);
    EXPECT_EQ(copyRect->GetPenColor(), 0x0000FFu);
    EXPECT_EQ(copyRect->GetBrush(), int(KoNullBrush));
    // The child is a copy of its own whose parent is the new area, not a pointer shared with the
    // original.
    EXPECT_EQ(copyRect->GetParent(), copyArea);
}

TEST(KitObject, DestroyingAChildDirectlyLeavesNoDanglingEntry)
{
    CKoArea area;
    auto* a = new CKoRectangle(0, 0, 10, 10);
    area.AddChildTail(a, false);
    // The child takes itself out of its parent's list when destroyed. An entry left behind would
    // point to freed memory once the area goes.
    delete a;
    EXPECT_TRUE(area.Children().empty());
}

TEST(KitPixels, RectangleFillsExclusiveEdgesWithAnInsideFramePen)
{
    // 100 x 50 units at 100 % are 32 x 16 pixels; the pen of 10 units is 3 pixels wide.
    CKoRectangle r(KoRect{100, -100, 200, -150});
    r.SetPen(KoCustom);
    // Colour values keep red in the lowest byte, as a Windows COLORREF does: 0x0000FF draws red
    // and 0x00FF00 green.
    r.SetPenColor(0x0000FF);
    r.SetPenWidth(10);
    r.SetBrush(KoCustom);
    r.SetBrushColor(0x00FF00);
    Canvas c;
    c.Draw(r);
    EXPECT_EQ(c.BoxOf(kRed) | c.BoxOf(kGreen), QRect(32, 32, 32, 16));
    // The 3-pixel pen lies wholly within the 32 by 16 box, so the fill is 32 - 6 = 26 by 16 - 6 =
    // 10 pixels and starts at 35.
    EXPECT_EQ(c.BoxOf(kGreen), QRect(35, 35, 26, 10));
    EXPECT_EQ(c.Count(kRed), 32 * 16 - 26 * 10);
}

TEST(KitPixels, BaseObjectDrawsARedFrameWithDiagonals)
{
    CKoObject o(KoRect{0, 0, 100, -100});
    Canvas c;
    c.Draw(o);
    EXPECT_EQ(c.At(0, 0), kRed);
    EXPECT_EQ(c.At(16, 16), kRed);
    // This pixel lies off both the frame and the diagonals, which shows that the inside is not
    // filled.
    EXPECT_EQ(c.At(8, 2), kWhite);
    // The frame is 33 pixels each way and not 32: unlike the rectangle above, it includes the
    // right and bottom edge.
    EXPECT_EQ(c.BoxOf(kRed), QRect(0, 0, 33, 33));
}

TEST(KitPixels, NullPenLeavesLastColumnAndRowOfTheFill)
{
    CKoRectangle r(KoRect{0, 0, 100, -100});
    // GDI leaves out the last column and row when a rectangle has a null pen, so the fill is 31 by
    // 31 where the box is 32 by 32.
    r.SetPen(KoNullPen);
    r.SetBrush(KoBlackBrush);
    Canvas c;
    c.Draw(r);
    EXPECT_EQ(c.BoxOf(kBlack), QRect(0, 0, 31, 31));
}
