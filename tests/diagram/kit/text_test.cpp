// Text objects: measuring, drawing by zoom, printing height, shrinking, alignment, handle
// resizing, and the in-place editor.
#include <QApplication>
#include <QFontMetrics>
#include <QTest>

#include <gtest/gtest.h>

#include "KitFixtures.h"
#include "KoSelection.h"
#include "KoText.h"
#include "KoTextEdit.h"
#include "ViewFixtures.h"

using namespace kit;
using namespace kittest;

namespace {

// The caller owns the result until it goes into a document. Alignment 1 is left, 2 centred and 3
// right, and the anchor is always (100, -100). The width serves as the wrap width of a multi-line
// text.
CKoText* MakeText(const QString& s, int height, int alignment = 1, bool multi = false, int width = 0)
{
    return new CKoText(100, -100, width, height, s, "DejaVu Sans", 400, false, false, alignment, multi, true);
}

}  // namespace

TEST(KitText, SingleLineTextMeasuresItselfInTheKitMapping)
{
    std::unique_ptr<CKoText> t(MakeText("Kanal", 36));
    // The expected size comes from the same font that the text builds for itself, so the test does
    // not depend on which font the machine really supplies.
    const QFont f = t->MakeFont(KoMapping::Screen(100), 36);
    const QFontMetrics fm(f);
    EXPECT_EQ(t->Width(), KoMapping::Screen(100).WidthToLogical(fm.horizontalAdvance("Kanal")));
    EXPECT_EQ(t->Height(), KoMapping::Screen(100).HeightToLogical(fm.height()));
    std::unique_ptr<CKoText> empty(MakeText("", 36));
    // An empty single line keeps a width of 5, unlike the empty multi-line text at the end, whose
    // height is 0.
    EXPECT_EQ(empty->Width(), 5);
}

TEST(KitText, CentredAndRightAlignedTextsKeepTheirAnchor)
{
    std::unique_ptr<CKoText> c(MakeText("ab", 36, 2));
    // Halving an odd width rounds, hence the tolerance of one. The right edge further down is
    // exact because nothing is halved there.
    const int centre = c->GetBoundingRect().left + c->Width() / 2;
    c->SetText("a much longer text");
    EXPECT_NEAR(c->GetBoundingRect().left + c->Width() / 2, centre, 1);
    std::unique_ptr<CKoText> r(MakeText("ab", 36, 3));
    const int right = r->GetBoundingRect().right;
    r->SetText("longer");
    EXPECT_EQ(r->GetBoundingRect().right, right);
    // For right-aligned text the location is the anchor at its right edge, so the rectangle
    // extends to the left of x = 1000.
    r->SetLocation(1000, -200);
    EXPECT_EQ(r->GetBoundingRect().right, 1000);
    EXPECT_EQ(r->GetAnchor(), (KoPoint{1000, -200}));
}

TEST(KitText, ZoomDecidesTextLineOrNothing)
{
    // Below 10 % nothing is drawn. From 40 % on the text is readable at these heights, and between
    // the two limits the height decides: from 100 units on it is still drawn as letters, below
    // that as a line. The pairs 9 and 10 % and 99 and 100 units sit right on the limits.
    struct Case {
        int height;
        int zoom;
        const char* expected;  // "text", "line" or "none"
    } cases[] = {
        {36, 30, "line"}, {36, 9, "none"}, {36, 10, "line"}, {36, 40, "text"},
        {120, 30, "text"}, {99, 39, "line"}, {100, 39, "text"},
    };
    for (const Case& c : cases) {
        std::unique_ptr<CKoText> t(MakeText("WWWWWWWW", c.height));
        // Kit colours keep red in the low byte, so 0x0000FF is red here, while Canvas::At() gives
        // red as 0xFF0000.
        t->SetTextColor(0x0000FF);
        t->SetTextBackColor(0xFFFFFF);
        Canvas canvas(c.zoom, 600, 200);
        canvas.Draw(*t);
        const QRect red = canvas.BoxOf(kRed);
        // Emptiness is tested first, because an empty box would also pass as a height of at most
        // one.
        const std::string got = red.isEmpty() ? "none" : red.height() <= 1 ? "line" : "text";
        EXPECT_EQ(got, c.expected) << c.height << " at " << c.zoom;
    }
}

TEST(KitText, PrintingUsesNinetyPercentOfTheHeight)
{
    std::unique_ptr<CKoText> t(MakeText("WWW", 360));
    t->SetTextColor(0x0000FF);
    t->SetTextBackColor(0xFFFFFF);
    Canvas screen(100, 600, 300);
    screen.Draw(*t);
    // A printer whose paper centimetre has the screen's 32 pixels.
    Canvas printer(100, 600, 300, KoDeviceKind::Printer);
    // The mapping takes dots per inch: 32 * 2.54 = 81.28. Screen and printer then have the same
    // scale, so a difference in height comes from the printing rule and not from the resolution.
    printer.map = KoMapping::Printer(32 * 2.54, 32 * 2.54);
    printer.Draw(*t);
    const int screenH = screen.BoxOf(kRed).height(), printH = printer.BoxOf(kRed).height();
    EXPECT_LT(printH, screenH);
    // The expected ratio is 0.9; the limit of 0.8 leaves room for rounding to whole pixels and for
    // font hinting.
    EXPECT_GT(printH, screenH * 8 / 10);
}

TEST(KitText, TooLongTextShrinksAtMostNineStepsAndNeverBelowOne)
{
    // A rectangle far too narrow: nine steps down, and no further.
    std::unique_ptr<CKoText> t(MakeText("WWWWWWWWWW", 360));
    t->SetTextColor(0x0000FF);
    t->SetTextBackColor(0xFFFFFF);
    Canvas wide(100, 900, 300);
    wide.Draw(*t);
    const int fullHeight = wide.BoxOf(kRed).height();
    // Room for the first letter, not for the text.
    t->SetBoundingRectRaw({100, -100, 725, -500});
    // The raw rectangle is set without measuring again, so the font height stays 360 while the
    // width is cut to 625 units, or 200 pixels, for ten wide letters.
    Canvas narrow(100, 900, 300);
    narrow.Draw(*t);
    const int shrunk = narrow.BoxOf(kRed).height();
    EXPECT_LT(shrunk, fullHeight);
    // 9 * 0.32 = 2.9 pixels; a limit of 4 allows for rounding but would catch a text that goes on
    // shrinking until it fits.
    EXPECT_GE(shrunk, fullHeight - 4) << "nine units are about three pixels";
    std::unique_ptr<CKoText> tiny(MakeText("WWWWWWWW", 2));
    // One unit of width never suffices, so all steps are tried. Starting from a height of 2, nine
    // steps would end at -7 if the shrinking did not stop at 1.
    tiny->SetBoundingRectRaw({100, -100, 101, -200});
    Canvas c(100, 200, 100);
    c.Draw(*tiny);  // must neither crash nor ask for a font below one pixel
    SUCCEED();
}

TEST(KitText, HandleResizeSetsTheFontHeight)
{
    KitDoc doc;
    RecordingView view(&doc);
    auto* t = MakeText("Kanal", 36);
    doc.AddObject(t);
    KoRect tracked;
    const int bottom = t->GetBoundingRect().bottom;
    EXPECT_FALSE(t->ResizeByHandle(KoMapping::Screen(100), &view, tracked, 0, bottom + 60, 2, KoMouseMove, 60, 60));
    EXPECT_EQ(t->GetFontHeight(), 60);
    // Read again because the resize above changed the rectangle. The drag then asks for 5 units
    // and is held at the smallest height, 12.
    const int bottom2 = t->GetBoundingRect().bottom;
    t->ResizeByHandle(KoMapping::Screen(100), &view, tracked, 0, bottom2 + 5, 2, KoMouseMove, 60, 60);
    EXPECT_EQ(t->GetFontHeight(), 12);
    // A multi-line text of two lines keeps two lines.
    auto* m = MakeText("one\ntwo", 40, 1, true, 0);
    doc.AddObject(m);
    const int lines = m->Height() / (40 - 3);
    const int top = m->GetBoundingRect().top;
    m->ResizeByHandle(KoMapping::Screen(100), &view, tracked, 0, top - 200, 6, KoMouseMove, 60, 60);
    // Dragging the bottom handle to 200 below the top makes 200 the height of the whole text,
    // which is divided among its lines: two lines get 100 each. std::max keeps the divisor from
    // being zero.
    EXPECT_EQ(m->GetFontHeight(), 200 / std::max(1, lines));
}

TEST(KitText, ResizableTextHasTwoWorkingHandles)
{
    KitDoc doc;
    RecordingView view(&doc);
    auto* t = MakeText("Kanal", 36);
    doc.AddObject(t);
    view.GetSelection().Select(t);
    int working = 0, decoration = 0;
    for (CKoHandle* h : view.GetSelection().Handles()) {
        // The six remaining positions still show a handle, but with number 0, no cursor and no
        // selection, so they cannot start a resize. Number 2 is the top and 6 the bottom.
        if (h->GetNumber() == 0) {
            ++decoration;
            EXPECT_FALSE(h->IsSelectable());
            EXPECT_EQ(h->GetCursor(), 0);
        } else {
            ++working;
            EXPECT_TRUE(h->GetNumber() == 2 || h->GetNumber() == 6);
        }
    }
    EXPECT_EQ(working, 2);
    EXPECT_EQ(decoration, 6);
}

TEST(KitTextEdit, EscapeRestoresAndEnterCommitsASingleLine)
{
    KitDoc doc;
    TestView view(&doc);
    auto* t = MakeText("alt", 36);
    doc.AddObject(t);
    // Both rounds use the same text object, so the second one also shows that an edit can be
    // opened again after it was cancelled.
    for (bool escape : {true, false}) {
        t->SetText("alt");
        t->BeginEdit(&view, 0, 0);
        CKoTextEdit* edit = t->GetEditControl();
        ASSERT_NE(edit, nullptr);
        EXPECT_EQ(edit->parentWidget(), view.viewport());
        EXPECT_FALSE(t->IsVisible());
        // One hide is counted per open editor. If the end of the edit did not take it back, the
        // handles would stay hidden for good.
        EXPECT_EQ(view.HandleHideCount(), 1);
        QTest::keyClicks(edit, "neu");
        // Typing replaces the old text because the editor opens with everything selected. As each
        // key already changes the text object, Escape has to put the earlier text back.
        EXPECT_EQ(t->GetText(), "neu") << "the text follows the typing";
        QTest::keyClick(edit, escape ? Qt::Key_Escape : Qt::Key_Return);
        EXPECT_EQ(t->GetEditControl(), nullptr);
        EXPECT_EQ(view.GetActiveEdit(), nullptr);
        EXPECT_TRUE(t->IsVisible());
        EXPECT_EQ(view.HandleHideCount(), 0);
        EXPECT_EQ(t->GetText(), escape ? "alt" : "neu");
        // Lets queued events run before the next round opens another editor. The pointer from this
        // round must not be used after the key that ended the edit.
        QApplication::processEvents();
    }
}

TEST(KitTextEdit, EnterBreaksALineInAMultiLineEditorAndTypingGrowsIt)
{
    KitDoc doc;
    TestView view(&doc);
    auto* t = MakeText("a", 40, 1, true, 0);
    doc.AddObject(t);
    t->BeginEdit(&view, 0, 0);
    CKoTextEdit* edit = t->GetEditControl();
    ASSERT_NE(edit, nullptr);
    // The size before typing; the editor has to grow sideways with the letters and downwards with
    // the new line.
    const int w0 = edit->width(), h0 = edit->height();
    QTest::keyClicks(edit, "bcdefgh");
    EXPECT_GT(edit->width(), w0);
    QTest::keyClick(edit, Qt::Key_Return);
    QTest::keyClicks(edit, "x");
    EXPECT_NE(t->GetEditControl(), nullptr) << "Enter does not end a multi-line edit";
    EXPECT_TRUE(t->GetText().contains('\n'));
    EXPECT_GT(edit->height(), h0);
    view.EndActiveEdit();
    EXPECT_EQ(t->GetText(), "bcdefgh\nx") << "the editor opens with its text selected";
}

TEST(KitTextEdit, ATextRemovedWhileEditedTakesItsEditorWithoutCommitting)
{
    KitDoc doc;
    TestView view(&doc);
    auto* t = MakeText("alt", 36);
    doc.AddObject(t);
    t->BeginEdit(&view, 0, 0);
    // QPointer turns null by itself when the widget is deleted, so its end can be checked without
    // touching freed memory.
    QPointer<CKoTextEdit> edit = t->GetEditControl();
    QTest::keyClicks(edit, "x");
    doc.RemoveObject(t);
    EXPECT_EQ(view.GetActiveEdit(), nullptr);
    EXPECT_EQ(view.HandleHideCount(), 0);
    EXPECT_EQ(t->GetEditControl(), nullptr);
    QApplication::processEvents();
    // Called outside a running event loop, processEvents() leaves deferred deletions pending, so
    // they are sent explicitly here.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(edit.isNull());
    // RemoveObject() hands the text back without destroying it, so the test has to delete it.
    delete t;
}

TEST(KitTextEdit, DoubleClickOpensTheEditorOfAnEditableText)
{
    KitDoc doc;
    TestView view(&doc);
    auto* t = MakeText("Kanal", 60);
    doc.AddObject(t);
    const KoPoint c = t->GetSpotLocation(0);
    view.DoubleClickAt(view.Px(c.x, c.y), 0);
    ASSERT_NE(view.GetActiveEdit(), nullptr);
    // A press elsewhere ends the edit and does nothing more.
    view.Down(1500, -1500);
    EXPECT_EQ(view.GetActiveEdit(), nullptr);
    // The press was used up by closing the editor; had it also been handled as a normal press, the
    // view would have left its idle mode.
    EXPECT_EQ(view.Mode(), CKoView::ModeIdle);
    view.Up(1500, -1500);
    t->SetEditable(false);
    view.DoubleClickAt(view.Px(c.x, c.y), 0);
    EXPECT_EQ(view.GetActiveEdit(), nullptr);
}

TEST(KitText, MultiLineTextWrapsAtItsWrapWidth)
{
    std::unique_ptr<CKoText> t(MakeText("eins zwei drei vier fuenf sechs", 40, 1, true, 400));
    EXPECT_EQ(t->GetWrapWidth(), 400);
    EXPECT_GE(t->Width(), 400) << "at least the wrap width";
    const int oneLine = KoMapping::Screen(100).HeightToLogical(QFontMetrics(t->MakeFont(KoMapping::Screen(100), 40)).height());
    // The lower limit is two lines less 2 units for rounding; it does not say how many lines there
    // are, since that depends on the font.
    EXPECT_GE(t->Height(), 2 * oneLine - 2) << "the words wrap";
    // Its width does not depend on where it stands.
    const int width = t->Width();
    t->SetLocation(5000, -100);
    // A different text and back again forces two new measurements at x = 5000; a width taken from
    // the right edge instead of the wrap width would come out changed.
    t->SetText("eins zwei drei vier fuenf sechs sieben");
    t->SetText("eins zwei drei vier fuenf sechs");
    EXPECT_EQ(t->Width(), width);
    std::unique_ptr<CKoText> empty(MakeText("", 40, 1, true, 0));
    EXPECT_EQ(empty->Height(), 0);
}
