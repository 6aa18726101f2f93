// The view: zoom limits and steps, zooming to rectangles, scrolling to objects, birds-eye
// mode, invalidation by hints and painting.
#include <QBuffer>
#include <QSvgGenerator>
#include <QTest>
#include <QTextCursor>

#include <gtest/gtest.h>

#include "KoText.h"
#include "KoTextEdit.h"
#include "ViewFixtures.h"

using namespace kit;
using namespace kittest;

TEST(KitView, ZoomIsKeptWithinTheDocumentsLimits)
{
    KitDoc doc;
    TestView view(&doc);
    // Values from 2 to 5000 pass through unchanged; 1 is raised to 2 and 9000 is cut to 5000.
    struct Case {
        int asked, got;
    } cases[] = {{1, 2}, {2, 2}, {9000, 5000}, {37, 37}, {100, 100}};
    for (const Case& c : cases) {
        view.SetZoom(c.asked);
        EXPECT_EQ(view.GetZoom(), c.got) << c.asked;
    }
    view.SetZoom(100);
    // At zoom 100, 100 document units take 32 pixels, so 672 by 896 pixels stands for a canvas of
    // 2100 by 2800 units. Zoom 50 halves both sizes.
    EXPECT_EQ(view.TotalScrollSize(), QSize(672, 896));
    EXPECT_EQ(view.LineStepX(), 96);
    view.SetZoom(50);
    EXPECT_EQ(view.TotalScrollSize(), QSize(336, 448));
    EXPECT_EQ(view.LineStepX(), int(0.2 * view.viewport()->width())) << "a fifth of the window";
}

TEST(KitView, ZoomChangeRebuildsHandlesAtTheNewScale)
{
    KitDoc doc;
    TestView view(&doc);
    auto* r = new CKoRectangle(KoRect{100, -100, 300, -300});
    doc.AddObject(r);
    view.GetSelection().Select(r);
    // The rectangle is copied out here because the zoom change replaces the handles; a handle
    // pointer kept across SetZoom would be stale. Five pixels are about 15.6 units at zoom 100 but
    // only 3.9 at 400.
    const KoRect before = view.GetSelection().Handles().front()->GetBoundingRect();
    view.SetZoom(400);
    ASSERT_EQ(view.GetSelection().Handles().size(), 8u);
    const KoRect after = view.GetSelection().Handles().front()->GetBoundingRect();
    EXPECT_LT(after.Width(), before.Width()) << "the same 5 pixels are fewer units";
}

TEST(KitView, ZoomToRectHasAMinimumWidthAndZoom)
{
    KitDoc doc;
    TestView view(&doc);
    view.ZoomToRect(KoRect{500, -500, 500, -500});
    EXPECT_EQ(view.GetZoom(), 5000) << "width 1 asks for the largest zoom";
    // A 640 pixel wide window would need zoom 2 to show 100000 units. The result stops at 5, a
    // higher floor than the 2 that SetZoom accepts.
    view.ZoomToRect(KoRect{0, 0, 100000, -100000});
    EXPECT_EQ(view.GetZoom(), 5);
    view.ZoomToRect(KoRect{0, 0, 1250, -900});
    // The tighter of the two directions decides, and the result is cut to a whole number. A 640 by
    // 480 viewport gives 160 for the width and 166.7 for the height, so the zoom would be 160.
    const int expected = int(std::min(view.viewport()->width() / 32.0 * 100 * 100 / 1250,
                                       100 * (view.viewport()->height() / 32.0) * 100 / 900));
    EXPECT_EQ(view.GetZoom(), expected);
}

TEST(KitView, ScrollToShowScrollsOnlyWhenNeeded)
{
    KitDoc doc;
    // The far rectangle starts at 3000 units, beyond the default width of 2100, so the canvas has
    // to grow before the view can scroll there.
    doc.SetCanvasSize(5000, 5000);
    TestView view(&doc);
    auto* near = new CKoRectangle(KoRect{100, -100, 200, -200});
    auto* far = new CKoRectangle(KoRect{3000, -3000, 3100, -3100});
    doc.AddObject(near);
    doc.AddObject(far);
    view.ScrollToShow(near);
    EXPECT_EQ(view.ScrollPosition(), QPoint(0, 0));
    view.ScrollToShow(far);
    const QRect visible(QPoint(0, 0), view.viewport()->size());
    EXPECT_TRUE(visible.contains(view.DocToClient(far->GetBoundingRect())));
    // The object is already in sight, so a second request must leave the position exactly as it
    // is. Scrolling back to the near rectangle then covers the opposite direction.
    const QPoint there = view.ScrollPosition();
    view.ScrollToShow(far);
    EXPECT_EQ(view.ScrollPosition(), there);
    view.ScrollToShow(near);
    EXPECT_TRUE(visible.contains(view.DocToClient(near->GetBoundingRect())));
}

TEST(KitView, BirdsEyeClickRestoresTheZoomAndCentresThePoint)
{
    KitDoc doc;
    doc.SetCanvasSize(6000, 6000);
    TestView view(&doc, 200);
    view.BeginBirdsEyeView(true);
    EXPECT_EQ(view.Mode(), CKoView::ModeBirdsEye);
    EXPECT_LT(view.GetZoom(), 200);
    // At zoom 200 this point lies 1280 pixels from the top and left canvas edges, so windows up to
    // 2560 pixels across can centre it without hitting the scroll limit.
    view.Click(2000, -2000);
    EXPECT_EQ(view.Mode(), CKoView::ModeIdle);
    EXPECT_EQ(view.GetZoom(), 200);
    const QPoint centre = view.DocToClient(KoPoint{2000, -2000});
    EXPECT_NEAR(centre.x(), view.viewport()->width() / 2, 2);
    EXPECT_NEAR(centre.y(), view.viewport()->height() / 2, 2);
    // Ending with restore returns to the saved zoom and position.
    const QPoint pos = view.ScrollPosition();
    // The saved position is the one left by the click above, not the one the view started with, so
    // each new birds-eye session must save its state again.
    view.BeginBirdsEyeView(true);
    view.EndBirdsEyeView(true);
    EXPECT_EQ(view.GetZoom(), 200);
    EXPECT_EQ(view.ScrollPosition(), pos);
    // Escape in birds-eye mode also restores.
    view.BeginBirdsEyeView(true);
    QTest::keyClick(&view, Qt::Key_Escape);
    EXPECT_EQ(view.Mode(), CKoView::ModeIdle);
    EXPECT_EQ(view.GetZoom(), 200);
}

TEST(KitView, BirdsEyeDragZoomsToTheTrackedRectangle)
{
    KitDoc doc;
    doc.SetCanvasSize(6000, 6000);
    TestView view(&doc, 200);
    view.BeginBirdsEyeView(true);
    // Unlike a click, a drag does not go back to the old zoom: the dragged rectangle is fitted,
    // and its top left corner lands on the viewport's origin. The new zoom itself is not checked
    // here.
    view.Drag(1000, -1000, 3000, -1500);
    EXPECT_EQ(view.Mode(), CKoView::ModeIdle);
    const QPoint tl = view.DocToClient(KoPoint{1000, -1000});
    EXPECT_NEAR(tl.x(), 0, 2);
    EXPECT_NEAR(tl.y(), 0, 2);
}

TEST(KitPixels, ViewPaintsBackgroundObjectsAndNoTrailAfterAMove)
{
    KitDoc doc;
    doc.SetBackgroundColor(0xFFFFFF);
    TestView view(&doc);
    auto* r = new CKoRectangle(KoRect{100, -100, 300, -300});
    r->SetBrush(KoCustom);
    // Document colours keep red in the lowest byte, while QRgb keeps it in the third. 0x0000FF is
    // therefore red and is read back from the image as 0xFF0000.
    r->SetBrushColor(0x0000FF);
    doc.AddObject(r);
    QImage before = view.viewport()->grab().toImage();
    // The mask drops the alpha byte, so only the colour is compared.
    EXPECT_EQ(before.pixel(view.Px(200, -200)) & 0xFFFFFF, kRed);
    // The rectangle is 200 units wide and high and now covers 600 to 800, which puts its old
    // centre at 200 on background and its new one at 700.
    r->SetLocation(600, -600);
    // Delivers posted events, pending repaints among them, before the second picture is taken.
    QApplication::processEvents();
    QImage after = view.viewport()->grab().toImage();
    EXPECT_EQ(after.pixel(view.Px(200, -200)) & 0xFFFFFF, kWhite) << "no trail";
    EXPECT_EQ(after.pixel(view.Px(700, -700)) & 0xFFFFFF, kRed);
}

TEST(KitPixels, PrintingDrawsNoBackgroundAndNoHandles)
{
    KitDoc doc;
    doc.SetBackgroundColor(0x00FFFF);
    TestView view(&doc);
    auto* r = new CKoRectangle(KoRect{100, -100, 300, -300});
    doc.AddObject(r);
    view.GetSelection().Select(r);
    QImage page(400, 400, QImage::Format_RGB32);
    page.fill(Qt::white);
    QPainter p(&page);
    // Document units are tenths of a millimetre, 254 to the inch. At 32 * 2.54 dots per inch, 100
    // units again take 32 pixels, so the rectangle spans pixels 32 to 96.
    view.OnDraw(p, KoMapping::Printer(32 * 2.54, 32 * 2.54), page.rect());
    p.end();
    int green = 0, yellow = 0;
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x) {
            const QRgb c = page.pixel(x, y) & 0xFFFFFF;
            green += c == kGreen;
            // The background 0x00FFFF has red in its low byte, so it would show up as yellow,
            // 0xFFFF00.
            yellow += c == 0xFFFF00;
        }
    EXPECT_EQ(green, 0);
    EXPECT_EQ(yellow, 0);
    // The rectangle's own corner must be there; without this check an empty page would pass the
    // two counts.
    EXPECT_EQ(page.pixel(32, 32) & 0xFFFFFF, kBlack);
}

TEST(KitView, OnlyObjectsMeetingTheClipBoxAreDrawn)
{
    KitDoc doc;
    TestView view(&doc);
    auto* inside = new CountingRect(KoRect{0, 0, 100, -100});
    auto* outside = new CountingRect(KoRect{1000, -1000, 1100, -1100});
    doc.AddObject(inside);
    doc.AddObject(outside);
    QImage img(100, 100, QImage::Format_RGB32);
    QPainter p(&img);
    // At zoom 100 the 40 pixel clip box covers 125 units. The first rectangle starts inside it and
    // the second lies 320 pixels away. Only the draw counters matter; the image is never read.
    view.OnDraw(p, KoMapping::Screen(100), QRect(0, 0, 40, 40));
    p.end();
    EXPECT_EQ(inside->drawn, 1);
    EXPECT_EQ(outside->drawn, 0);
}

TEST(KitView, MetafileOutputDrawsTheWholeCanvas)
{
    KitDoc doc;
    TestView view(&doc);
    auto* far = new CountingRect(KoRect{1500, -2000, 1600, -2100});
    doc.AddObject(far);
    QImage img(10, 10, QImage::Format_RGB32);
    QPainter p(&img);
    // The object sits near pixel (480, 640), far outside the 10 by 10 box but inside the default
    // canvas.
    view.OnDraw(p, KoMapping::Metafile(100), QRect(0, 0, 10, 10));
    p.end();
    EXPECT_EQ(far->drawn, 1) << "a metafile gets the whole canvas, not the clip box";
}

TEST(KitView, ZoomToFitShowsTheWholeDrawingAndScrollsHome)
{
    KitDoc doc;
    doc.SetCanvasSize(20000, 20000);
    TestView view(&doc);
    doc.AddObject(new CKoRectangle(KoRect{0, 0, 10000, -5000}));
    // Scrolls away from the origin first, so that the position check below can fail if the view
    // does not go home.
    view.ScrollToPosition({200, 200});
    view.ZoomToFitMinimum(6);
    EXPECT_EQ(view.ScrollPosition(), QPoint(0, 0));
    // The fit is worked out from the whole widget, not from the viewport as in ZoomToRect. A 640
    // by 480 view gives 20 for the width and 30 for the height, so 20 wins.
    const int fit = int(std::min(100 * (view.width() / 32.0) * 100 / 10000, 100 * (view.height() / 32.0) * 100 / 5000));
    EXPECT_EQ(view.GetZoom(), std::max(6, fit));
    view.ZoomToFitMinimum(50);
    EXPECT_EQ(view.GetZoom(), 50) << "never below the minimum asked for";
}

TEST(KitView, ActivationHidesAndShowsTheHandles)
{
    KitDoc doc;
    TestView view(&doc);
    auto* r = new CKoRectangle(KoRect{100, -100, 300, -300});
    doc.AddObject(r);
    view.GetSelection().Select(r);
    view.OnActivateView(false);
    for (CKoHandle* h : view.GetSelection().Handles()) EXPECT_FALSE(h->IsVisible());
    view.OnActivateView(true);
    // The count comes first because the loop below would pass on an empty list.
    EXPECT_EQ(view.GetSelection().Handles().size(), 8u);
    for (CKoHandle* h : view.GetSelection().Handles()) EXPECT_TRUE(h->IsVisible());
}

TEST(KitView, HoveringAHandleShowsItsCursor)
{
    KitDoc doc;
    TestView view(&doc);
    auto* r = new CKoRectangle(KoRect{100, -100, 300, -300});
    doc.AddObject(r);
    view.GetSelection().Select(r);
    // This is the bottom right corner, which resizes along the diagonal. The next points are the
    // middle of the top edge, which resizes vertically, and an empty spot, where the plain arrow
    // has to come back.
    view.PointerMoveAt(view.Px(300, -300), 0);
    EXPECT_EQ(view.viewport()->cursor().shape(), Qt::SizeFDiagCursor);
    view.PointerMoveAt(view.Px(200, -100), 0);
    EXPECT_EQ(view.viewport()->cursor().shape(), Qt::SizeVerCursor);
    view.PointerMoveAt(view.Px(1000, -800), 0);
    EXPECT_EQ(view.viewport()->cursor().shape(), Qt::ArrowCursor);
}

TEST(KitView, EditCommandsGoToTheActiveEditor)
{
    KitDoc doc;
    TestView view(&doc);
    EXPECT_FALSE(view.RouteEditCommand(CKoView::EditClear)) << "no editor: normal routing";
    auto* t = new CKoText(100, -100, 0, 60, "abc", "DejaVu Sans", 400, false, false, 1, false, true);
    doc.AddObject(t);
    t->BeginEdit(&view, 0, 0);
    QTextCursor c = view.GetActiveEdit()->textCursor();
    c.setPosition(1);
    // textCursor() returns a copy, so the moved caret takes effect only once it is set back on the
    // editor.
    view.GetActiveEdit()->setTextCursor(c);
    EXPECT_TRUE(view.RouteEditCommand(CKoView::EditClear));
    // The caret stands after "a", so "b" is removed. The object already reports the new text while
    // the editor is still open, and closing the editor must not undo it.
    EXPECT_EQ(t->GetText(), "ac") << "nothing selected: the character after the caret goes";
    view.EndActiveEdit();
    EXPECT_EQ(t->GetText(), "ac");
}

TEST(KitView, SvgOutputIsAMetafileAndGetsNoBackground)
{
    KitDoc doc;
    doc.SetBackgroundColor(0x00FFFF);
    TestView view(&doc);
    auto* r = new CKoRectangle(KoRect{100, -100, 300, -300});
    r->SetBrush(KoCustom);
    r->SetBrushColor(0x0000FF);
    doc.AddObject(r);
    QBuffer buffer;
    QSvgGenerator svg;
    // The buffer needs no explicit open, since the generator opens its device when painting
    // begins.
    svg.setOutputDevice(&buffer);
    svg.setSize(QSize(700, 900));
    svg.setViewBox(QRect(0, 0, 700, 900));
    QPainter p(&svg);
    EXPECT_EQ(KoDeviceKindOf(&svg), KoDeviceKind::Metafile);
    view.OnDraw(p, KoMapping::Metafile(100), QRect(0, 0, 700, 900));
    // The generator writes the document to the buffer when painting ends, so the data has to be
    // read after this call.
    p.end();
    const QByteArray text = buffer.data();
    EXPECT_TRUE(text.contains("#ff0000")) << "the rectangle's fill";
    EXPECT_FALSE(text.contains("#ffff00")) << "no background fill";
}
