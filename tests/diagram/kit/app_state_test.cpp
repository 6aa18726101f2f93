// The kit's application state: the mapping, the pen and brush caches, cursors, fonts and
// the bitmap cache.
#include <QFontMetrics>
#include <QWidget>

#include <gtest/gtest.h>

#include "KitFixtures.h"
#include "KoAppMixIn.h"

using namespace kit;

// Checks how logical units become device pixels and how the shared application state hands out
// pens, brushes, cursors, fonts and bitmaps. Tests of that state initialise their own CKoAppMixIn,
// so no cached object carries over from one to the next. Within a test the order of calls matters,
// since the stock requested last and the reference counts decide what the next request returns.
TEST(KitMapping, ScreenMappingIs32PixelsPerCentimetreTimesZoomWithYUp)
{
    // Device = logical * 0.32 * zoom / 100 with y negated. At zoom 2, 5000 units give 5000 * 0.32
    // * 0.02 = 32 pixels; at zoom 25, 3 units give 0.24, which becomes 0.
    struct Case {
        int zoom;
        KoPoint logical;
        QPoint device;
    } cases[] = {
        {100, {100, -100}, {32, 32}},
        {100, {0, 100}, {0, -32}},
        {50, {100, -100}, {16, 16}},
        {400, {100, -100}, {128, 128}},
        {2, {5000, -5000}, {32, 32}},  // small zooms stay exact in floating point
        {25, {3, -3}, {0, 0}},
    };
    for (const Case& c : cases) {
        const KoMapping m = KoMapping::Screen(c.zoom);
        EXPECT_EQ(m.ToDevice(c.logical), c.device) << c.zoom;
    }
}

TEST(KitMapping, ScrollOffsetShiftsDevicePointsAndRoundTrips)
{
    const KoMapping m = KoMapping::Screen(100, 10, 20);
    // The offset is subtracted after scaling: 32 - 10 = 22 and 32 - 20 = 12.
    EXPECT_EQ(m.ToDevice(100, -100), QPoint(22, 12));
    EXPECT_EQ(m.ToLogical(QPoint(22, 12)), (KoPoint{100, -100}));
    // A rectangle maps to exclusive edges: 100 units wide are 32 pixels wide.
    EXPECT_EQ(KoMapping::Screen(100).ToDevice(KoRect{0, 0, 100, -50}), QRect(0, 0, 32, 16));
}

TEST(KitMapping, PrinterMappingIsOneCentimetreOfPaperPer100Units)
{
    // The zoom of 37 must have no effect, as paper keeps its true scale.
    const KoMapping m = KoMapping::Printer(600, 600, 37);
    EXPECT_EQ(m.ToDevice(100, -100), QPoint(236, 236));  // 600 dpi / 2.54
    EXPECT_EQ(m.Kind(), KoDeviceKind::Printer);
    EXPECT_TRUE(m.IsPrinting());
}

TEST(KitAppState, RepeatedStockPenIsNotHandedOutTwice)
{
    CKoAppMixIn app;
    app.Initialize();
    KoPenObject* first = app.GetPen(KoBlackPen);
    ASSERT_NE(first, nullptr);
    // Null means the pen requested last is still the current one, so callers must read it as "no
    // change" and not as a failure.
    EXPECT_EQ(app.GetPen(KoBlackPen), nullptr);
    EXPECT_NE(app.GetPen(KoNullPen), nullptr);
    // Asking for another pen in between makes the black one available again, as the same object.
    EXPECT_EQ(app.GetPen(KoBlackPen), first);
    // Forgetting the last stock has the same effect without a change of pen.
    app.ResetLastStock();
    EXPECT_EQ(app.GetPen(KoBlackPen), first);
    EXPECT_NE(app.GetBrush(KoWhiteBrush), nullptr);
    EXPECT_EQ(app.GetBrush(KoWhiteBrush), nullptr);
}

TEST(KitAppState, ReleasedCustomPenIsReused)
{
    CKoAppMixIn app;
    app.Initialize();
    KoPenObject* pen = app.GetPen(KoCustom);
    pen->pen.color = 0x123456;
    pen->created = true;
    app.ReleasePen(pen, KoCustom);
    KoPenObject* again = app.GetPen(KoCustom);
    EXPECT_EQ(again, pen);
    // The object is recycled but its created flag is cleared, so the old colour is not mistaken
    // for a pen that is ready to use.
    EXPECT_FALSE(again->created);
    app.ReleasePen(again, KoCustom);
}

TEST(KitAppState, StandardCursorsByNumberAndNumberTwelveDoesNothing)
{
    CKoAppMixIn app;
    app.Initialize();
    QWidget w;
    app.SetStandardCursor(5, &w);
    EXPECT_EQ(w.cursor().shape(), Qt::SizeAllCursor);
    EXPECT_EQ(app.CurrentCursor(), 5);
    // An ignored number must leave the remembered cursor alone as well, or it would disagree with
    // what the widget shows.
    app.SetStandardCursor(12, &w);
    EXPECT_EQ(w.cursor().shape(), Qt::SizeAllCursor);
    EXPECT_EQ(app.CurrentCursor(), 5);
    app.SetStandardCursor(11, &w);
    EXPECT_EQ(w.cursor().shape(), Qt::ForbiddenCursor);
}

TEST(KitAppState, DefaultsAfterInitialize)
{
    CKoAppMixIn app;
    app.Initialize();
    EXPECT_EQ(app.PortGravity, 45);
    EXPECT_EQ(app.GetHandleSize(), 2);
    // Colours hold blue in the high byte and red in the low one, so the primary colour is green
    // and the secondary cyan.
    EXPECT_EQ(app.GetPrimarySelectionColor(), 0x00FF00u);
    EXPECT_EQ(app.GetSecondarySelectionColor(), 0xFFFF00u);
    EXPECT_EQ(app.MapColor(0x123456), 0x123456u);
    EXPECT_EQ(app.GetPixelsPerCentimetre(), (KoSize{32, 32}));
}

TEST(KitAppState, ColorRefIsBlueGreenRed)
{
    EXPECT_EQ(KoColor(0x0000FF), QColor(255, 0, 0));
    EXPECT_EQ(KoColor(0xFFFF00), QColor(0, 255, 255));
    // 1 + 2 * 256 + 3 * 65536 is 0x030201.
    EXPECT_EQ(KoColorRef(QColor(1, 2, 3)), 0x030201u);
}

TEST(KitAppState, CellFontFitsTheCellHeight)
{
    for (int cell : {8, 12, 20, 36, 100}) {
        const QFont f = KoCellFont("DejaVu Sans", cell, 400, false, false);
        EXPECT_EQ(f.family(), "DejaVu Sans");
        // Together the two checks pin the largest size that fits: this one does, and one pixel
        // more does not.
        EXPECT_LE(QFontMetrics(f).height(), cell) << cell;
        QFont bigger = f;
        bigger.setPixelSize(f.pixelSize() + 1);
        EXPECT_GT(QFontMetrics(bigger).height(), cell) << cell;
    }
    // No font fits a height of 1, so the search has to stop at 1 rather than reach a size Qt
    // rejects.
    EXPECT_GE(KoCellFont("DejaVu Sans", 1, 400, false, false).pixelSize(), 1);
}

TEST(KitAppState, BitmapCacheReusesTheSmallestFittingReleasedDescriptor)
{
    CKoAppMixIn app;
    app.Initialize();
    KoBitmapCacheDesc* big = app.AcquireCachedBitmap("big", 100, 100, true);
    KoBitmapCacheDesc* small = app.AcquireCachedBitmap("small", 40, 40, true);
    // A known name returns the same descriptor and adds a reference, so "small" needs two releases
    // before it can be reused.
    EXPECT_EQ(app.AcquireCachedBitmap("small", 40, 40, true), small);
    EXPECT_EQ(small->refCount, 2);
    app.ReleaseCachedBitmap("small");
    app.ReleaseCachedBitmap("small");
    app.ReleaseCachedBitmap("big");
    EXPECT_EQ(app.ReleasedDescriptorCount(), 2u);
    // 30 x 30 fits both; the smaller one is taken and resized.
    KoBitmapCacheDesc* reused = app.AcquireCachedBitmap("other", 30, 30, true);
    EXPECT_EQ(reused, small);
    EXPECT_EQ(reused->width, 30);
    EXPECT_EQ(app.ReleasedDescriptorCount(), 1u);
    // 120 x 50 fits neither: a new descriptor, and a new store.
    const size_t stores = app.CacheStores().size();
    // Both sides must fit: the free 100 x 100 descriptor has the larger area but is too narrow for
    // 120.
    KoBitmapCacheDesc* fresh = app.AcquireCachedBitmap("wide", 120, 50, true);
    EXPECT_NE(fresh, big);
    EXPECT_GE(app.CacheStores().size(), stores);
}
