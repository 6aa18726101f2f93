// The grid view: nearest grid points, snapping of moves and resizes, the drawing styles.
#include <gtest/gtest.h>

#include "ViewFixtures.h"

using namespace kit;
using namespace kittest;

namespace {

// Checks the grid's arithmetic, the snapping of moved and resized objects, and the pixels of the
// grid styles. Gestures run through TestView's mouse helpers, and the results are read back from
// the object's geometry. The small rectangle class here names a fixed snap point of its own, which
// shows that an object can overrule the grid. Drawing is checked on a separate image, not on the
// widget.
class OwnSnap : public CKoRectangle {
public:
    using CKoRectangle::CKoRectangle;
    bool SnapPoint(CKoViewCore*, KoPoint& out, int, int) override
    {
        // The proposed position is ignored; returning true makes the view take this point in place
        // of a grid point.
        out = {1234, -1234};
        return true;
    }
};

}  // namespace

TEST(KitGrid, NearestGridPoint)
{
    KitDoc doc;
    TestView view(&doc);
    // The grid starts at (100, -100) with steps of 200. 250 is 150 from column 100 and 50 from
    // 300, so it goes to 300. With a skew of 100, column 300 has a row at 0, but column 100 still
    // begins at -100.
    struct Case {
        int skew;
        KoPoint in, out;
    } cases[] = {
        {0, {250, -260}, {300, -300}},
        {0, {100, -100}, {100, -100}},
        {0, {-500, 400}, {100, -100}},   // left of and above the origin
        {0, {199, -100}, {100, -100}},
        {0, {200, -100}, {100, -100}},   // a tie keeps the first column
        {0, {201, -100}, {300, -100}},
        {0, {100, -200}, {100, -100}},   // a tie keeps the first row
        {100, {300, -10}, {300, 0}},     // odd columns lie 100 higher
        {100, {120, -10}, {100, -100}},
    };
    for (const Case& c : cases) {
        // The view is shared by the cases, so the skew is set again for each one.
        view.SetGridSkew(c.skew);
        EXPECT_EQ(view.NearestGridPoint(c.in.x, c.in.y), c.out) << c.in.x << "," << c.in.y;
    }
}

TEST(KitGrid, SizeOfZeroOrLessIsRefused)
{
    KitDoc doc;
    TestView view(&doc);
    EXPECT_FALSE(view.SetGridWidth(0));
    EXPECT_FALSE(view.SetGridHeight(-5));
    // A refused size leaves the old value in place; a step of zero would give no grid to divide
    // by.
    EXPECT_EQ(view.GetGridWidth(), 200);
    EXPECT_EQ(view.GetGridHeight(), 200);
    EXPECT_TRUE(view.SetGridWidth(150));
    EXPECT_EQ(view.GetGridWidth(), 150);
}

TEST(KitGrid, SameStyleDoesNotRepaint)
{
    KitDoc doc;
    TestView view(&doc);
    // Drops the repaints counted while the view was set up.
    view.repaintsAll = 0;
    view.SetGridStyle(2);
    view.SetGridStyle(2);
    EXPECT_EQ(view.repaintsAll, 1);
    view.SetGridSnapMove(1);
    view.SetGridObjectSpot(0);
    EXPECT_EQ(view.repaintsAll, 1) << "snapping and the spot change nothing on screen";
}

TEST(KitGrid, SnapMoveOneSnapsLiveTwoOnlyAtTheRelease)
{
    for (int mode : {1, 2}) {
        KitDoc doc;
        // 32 * 6.25 = 200 pixels per 100 units, so each unit is 2 pixels and converting to pixels
        // and back loses nothing.
        TestView view(&doc, 625);  // whole units under the pointer
        view.SetGridSnapMove(mode);
        auto* r = new CKoRectangle(KoRect{100, -100, 200, -200});
        doc.AddObject(r);
        view.Down(150, -150);
        view.Move(180, -150);
        view.Move(230, -170);
        // The pointer has moved by (80, -20), which puts the corner at (180, -120). Mode 2 shows
        // that position, while mode 1 already snaps it back to (100, -100).
        const KoPoint during = r->GetSpotLocation(1);
        if (mode == 1)
            EXPECT_EQ(during, (KoPoint{100, -100})) << "the nearest grid point is still the start";
        else
            EXPECT_EQ(during, (KoPoint{180, -120}));
        view.Move(260, -150);
        view.Up(260, -150);
        // The whole move is (110, 0), so the corner would be at 210: 110 from column 100 but 90
        // from 300.
        EXPECT_EQ(r->GetSpotLocation(1), (KoPoint{300, -100})) << mode;
    }
}

TEST(KitGrid, AnObjectsOwnSnapPointWins)
{
    KitDoc doc;
    TestView view(&doc);
    auto* r = new OwnSnap(KoRect{100, -100, 200, -200});
    doc.AddObject(r);
    view.SnapObjectToGrid(r);
    EXPECT_EQ(r->GetLocation(), (KoPoint{1234, -1234}));
    auto* plain = new CKoRectangle(KoRect{130, -170, 200, -200});
    doc.AddObject(plain);
    // Snaps by spot 0, the same spot that is read back below.
    view.SnapAll(0);
    EXPECT_EQ(plain->GetSpotLocation(0), (KoPoint{100, -100}));
}

TEST(KitGrid, ResizeSnapsTheDraggedSidesToGridLines)
{
    // Handle 5 moves the right and lower sides, 4 the right one and 6 the lower one; the other
    // coordinate of the drag is ignored. For 4, x = 420 is 120 from 300 and 80 from 500, so the
    // side goes to 500. For 6, y = -390 is nearer to -300, so the size stays as it was.
    struct Case {
        int handle;
        KoPoint drag;
        KoRect expected;
    } cases[] = {
        {5, {520, -590}, {100, -100, 500, -500}},
        {5, {600, -600}, {100, -100, 700, -700}},   // equal distances take right and lower
        {4, {420, -999}, {100, -100, 500, -300}},
        {6, {999, -390}, {100, -100, 300, -300}},
    };
    for (const Case& c : cases) {
        KitDoc doc;
        TestView view(&doc);
        view.SetGridSnapResize(2);
        auto* r = new CKoRectangle(KoRect{100, -100, 300, -300});
        doc.AddObject(r);
        // The resize handles come with the selection, so the press below would not find one
        // without it.
        view.GetSelection().Select(r);
        const KoPoint h = r->GetSpotLocation(c.handle);
        view.Down(h.x, h.y);
        view.Move(c.drag.x, c.drag.y);
        view.Up(c.drag.x, c.drag.y);
        EXPECT_EQ(r->GetBoundingRect(), c.expected) << c.handle << " to " << c.drag.x;
    }
}

TEST(KitPixels, GridCrossesAndDottedLines)
{
    KitDoc doc;
    // A white background leaves the grid as the source of black pixels.
    doc.SetBackgroundColor(0xFFFFFF);
    TestView view(&doc);
    auto paint = [&] {
        QImage img(300, 300, QImage::Format_RGB32);
        img.fill(Qt::white);
        QPainter p(&img);
        view.OnDraw(p, KoMapping::Screen(100), img.rect());
        return img;
    };
    auto blackBox = [](const QImage& img, QRect around) {
        QRect box;
        for (int y = around.top(); y <= around.bottom(); ++y)
            for (int x = around.left(); x <= around.right(); ++x)
                if ((img.pixel(x, y) & 0xFFFFFF) == 0) box |= QRect(x, y, 1, 1);
        return box;
    };
    // 100 units are 32 pixels. The next grid point lies 64 pixels away, well outside this window.
    const QRect around(32 - 10, 32 - 10, 21, 21);  // the grid point (100, -100)
    view.SetGridStyle(1);
    // 3 units are 0.96 pixels, so the strokes run from 31 up to, but not including, 33.
    EXPECT_EQ(blackBox(paint(), around), QRect(31, 31, 2, 2)) << "half-size 3 units, the end pixel left out";
    view.SetGridStyle(2);
    // 15 units are 4.8 pixels: from 27 up to 37.
    EXPECT_EQ(blackBox(paint(), around), QRect(27, 27, 10, 10)) << "half-size 15 units";
    view.SetGridStyle(3);
    const QImage lines = paint();
    int onColumn = 0;
    // Samples 160 pixels down the first column. Crosses of style 2 would blacken about 20 of them,
    // at rows 96 and 160, so more than 40 means a line and fewer than 160 means gaps.
    for (int y = 40; y < 200; ++y) onColumn += (lines.pixel(32, y) & 0xFFFFFF) == 0;
    EXPECT_GT(onColumn, 40);
    EXPECT_LT(onColumn, 160) << "dotted, not solid";
    view.SetGridSkew(100);
    // The first column is not shifted by the skew, so its cross is found in the same place.
    EXPECT_EQ(blackBox(paint(), around), QRect(27, 27, 10, 10)) << "skewed: crosses again";
    view.SetGridStyle(0);
    EXPECT_TRUE(blackBox(paint(), QRect(0, 0, 300, 300)).isEmpty());
}
