// The selection and its handles: targets, primary colours, handle geometry in pixels at
// every zoom, the focus frame, the handle pool, and handles never printed.
#include <gtest/gtest.h>

#include "KitFixtures.h"
#include "KoAppMixIn.h"
#include "KoPort.h"
#include "KoSelection.h"

using namespace kit;
using namespace kittest;

namespace {

// A child that names its area as what gets selected, like a port or a label.
class Satellite : public CKoRectangle {
public:
    using CKoRectangle::CKoRectangle;
    // Null until a test sets it, so the target has to be assigned before the satellite is
    // selected. The pointer is borrowed; the document owns the node.
    CKoObject* GetSelectionTarget() override { return target; }
    CKoObject* target = nullptr;
};

// Returns a snapshot of borrowed pointers. Fetch it again after a change of the selection, because
// handles go back to a pool and may then serve another owner.
std::vector<CKoHandle*> HandlesOf(CKoSelection& s, CKoObject* owner)
{
    std::vector<CKoHandle*> out;
    for (CKoHandle* h : s.Handles())
        if (h->GetOwner() == owner) out.push_back(h);
    return out;
}

// Handles live in the view's own list, not in the document, so the canvas shows them without the
// objects they belong to. The painter ends with this function, which leaves the image free to be
// read.
void DrawViewObjects(RecordingView& view, Canvas& c)
{
    QPainter p(&c.image);
    DrawContext dc(p, c.map);
    for (CKoObject* o : view.ViewObjects()) o->DrawObject(dc);
}

}  // namespace

TEST(KitSelection, SelectingASatelliteSelectsItsTarget)
{
    KitDoc doc;
    RecordingView view(&doc);
    auto* node = new CKoRectangle(KoRect{0, 0, 200, -200});
    auto* label = new Satellite(KoRect{0, 0, 10, -10});
    label->target = node;
    doc.AddObject(node);
    doc.AddObject(label);
    CKoSelection& s = view.GetSelection();
    EXPECT_EQ(s.Select(label), node);
    EXPECT_EQ(s.GetPrimary(), node);
    EXPECT_TRUE(s.IsSelected(label));
    // Extend() hands back the label it was given, whereas Select() returned the node. The count of
    // one shows that nothing was added.
    EXPECT_EQ(s.Extend(label), label) << "already selected through its target";
    EXPECT_EQ(s.GetCount(), 1);
    s.Toggle(label);
    EXPECT_EQ(s.GetCount(), 0);
    EXPECT_TRUE(s.Handles().empty());
    EXPECT_EQ(s.Select(nullptr), nullptr);
}

TEST(KitSelection, ResizableObjectsGetEightHandlesWithCursorsAndOthersAFocusFrame)
{
    KitDoc doc;
    RecordingView view(&doc);
    auto* box = new CKoRectangle(KoRect{0, 0, 200, -200});
    auto* fixed = new CKoRectangle(KoRect{300, 0, 400, -100});
    fixed->SetResizable(false);
    doc.AddObject(box);
    doc.AddObject(fixed);
    CKoSelection& s = view.GetSelection();
    s.Select(box);
    s.Extend(fixed);
    auto boxHandles = HandlesOf(s, box);
    ASSERT_EQ(boxHandles.size(), 8u);
    std::map<int, int> cursorOf;
    for (CKoHandle* h : boxHandles) cursorOf[h->GetNumber()] = h->GetCursor();
    // Opposite handles share a cursor: 1 and 5, 2 and 6, 3 and 7, 4 and 8. The map is keyed by
    // handle number, so the order in which the handles were made does not matter.
    EXPECT_EQ(cursorOf, (std::map<int, int>{{1, 7}, {2, 10}, {3, 8}, {4, 9}, {5, 7}, {6, 10}, {7, 8}, {8, 9}}));
    auto frame = HandlesOf(s, fixed);
    ASSERT_EQ(frame.size(), 1u);
    EXPECT_EQ(frame[0]->GetNumber(), 0);
    EXPECT_FALSE(frame[0]->IsSelectable());
    // The frame stands 5 units outside the object on each side: 300 - 5 = 295, 0 + 5 = 5, 400 + 5
    // = 405, -100 - 5 = -105. Its 4 unit pen is drawn inwards, which leaves a gap of one unit.
    EXPECT_EQ(frame[0]->GetBoundingRect(), (KoRect{295, 5, 405, -105}));
    EXPECT_EQ(frame[0]->GetPenWidth(), 4);
    EXPECT_EQ(frame[0]->GetPenStyle(), KoPsInsideFrame);
    EXPECT_EQ(frame[0]->GetPenColor(), 0xFFFF00u) << "secondary colour";
    box->SetFlag(KoCornerHandlesOnly, true);
    // The flag takes effect when handles are built, so the box is selected anew; this also drops
    // the other object from the selection.
    s.Select(box);
    EXPECT_EQ(HandlesOf(s, box).size(), 4u);
}

TEST(KitSelection, TogglingOffThePrimaryRecoloursTheNewPrimary)
{
    KitDoc doc;
    RecordingView view(&doc);
    CKoRectangle* r[3];
    for (int i = 0; i < 3; ++i) doc.AddObject(r[i] = new CKoRectangle(KoRect{i * 300, 0, i * 300 + 100, -100}));
    CKoSelection& s = view.GetSelection();
    s.Select(r[0]);
    s.Extend(r[1]);
    s.Extend(r[2]);
    for (CKoHandle* h : HandlesOf(s, r[1])) EXPECT_EQ(h->GetBrushColor(), 0xFFFF00u);
    s.Toggle(r[0]);
    // The primary role passes to the next object in the order of selection, and its existing
    // handles have to change from the secondary to the primary colour.
    EXPECT_EQ(s.GetPrimary(), r[1]);
    // Without this check the loop below would pass on an empty list.
    ASSERT_EQ(HandlesOf(s, r[1]).size(), 8u);
    for (CKoHandle* h : HandlesOf(s, r[1])) EXPECT_EQ(h->GetBrushColor(), 0x00FF00u);
    for (CKoHandle* h : HandlesOf(s, r[2])) EXPECT_EQ(h->GetBrushColor(), 0xFFFF00u);
    EXPECT_TRUE(HandlesOf(s, r[0]).empty());
}

TEST(KitSelection, ShowingHandlesTwiceDoesNotDoubleThem)
{
    KitDoc doc;
    RecordingView view(&doc);
    auto* box = new CKoRectangle(KoRect{0, 0, 200, -200});
    doc.AddObject(box);
    view.GetSelection().Select(box);
    // Null stands for the whole selection, a pointer for one object. Both calls meet handles that
    // are already shown and must leave the count at eight.
    doc.ShowHandles(nullptr);
    doc.ShowHandles(box);
    EXPECT_EQ(view.GetSelection().Handles().size(), 8u);
    EXPECT_EQ(view.ViewObjects().size(), 8u);
    doc.HideHandles(nullptr);
    EXPECT_TRUE(view.ViewObjects().empty());
    // This hiding is counted by the view and is separate from the document's HideHandles(). Each
    // call needs its ShowHandlesAfter(), and no handle returns before the counter is back at zero.
    view.HideHandlesDuring();
    doc.ShowHandles(nullptr);
    EXPECT_TRUE(view.ViewObjects().empty()) << "the hide counter keeps them hidden";
    view.ShowHandlesAfter();
    EXPECT_EQ(view.ViewObjects().size(), 8u);
}

TEST(KitSelection, HandlesComeFromThePoolAfterTheFirstRound)
{
    KitDoc doc;
    RecordingView view(&doc);
    auto* box = new CKoRectangle(KoRect{0, 0, 200, -200});
    doc.AddObject(box);
    CKoSelection& s = view.GetSelection();
    s.Select(box);
    // The addresses of the first round. If a later round allocated instead of reusing, a handle
    // outside this set would turn up.
    std::set<CKoHandle*> first(s.Handles().begin(), s.Handles().end());
    for (int round = 0; round < 20; ++round) {
        s.Unselect(nullptr);
        s.Select(box);
        for (CKoHandle* h : s.Handles()) EXPECT_TRUE(first.count(h));
    }
    // A pooled handle that was a focus frame comes back with a fresh pen.
    s.Unselect(nullptr);
    // Switched while nothing is selected, so that the next Select() builds a focus frame out of a
    // pooled handle and its thick pen goes back into the pool with it.
    box->SetResizable(false);
    s.Select(box);
    s.Unselect(nullptr);
    box->SetResizable(true);
    s.Select(box);
    for (CKoHandle* h : s.Handles()) {
        EXPECT_EQ(h->GetPen(), int(KoBlackPen));
        EXPECT_EQ(h->GetPenWidth(), 1);
    }
}

TEST(KitPixels, HandlesAreFiveByFivePixelsAtEveryZoom)
{
    for (int zoom : {25, 100, 400}) {
        KitDoc doc;
        RecordingView view(&doc, zoom);
        // 200 units are still 16 pixels at 25 %, so neighbouring handles lie 8 pixels apart. At 5
        // pixels across they do not overlap, which the pixel counts below depend on.
        auto* box = new CKoRectangle(KoRect{100, -100, 300, -300});
        box->SetPen(KoNullPen);
        box->SetBrush(KoNullBrush);
        doc.AddObject(box);
        view.GetSelection().Select(box);
        Canvas c(zoom, 1400, 1400);
        DrawViewObjects(view, c);
        // Each handle: a black 1-pixel outline around a 3 x 3 green centre.
        EXPECT_EQ(c.Count(kGreen), 8 * 9) << zoom;
        // 5 x 5 pixels less the 3 x 3 centre leave 16 black ones per handle.
        EXPECT_EQ(c.Count(kBlack), 8 * 16) << zoom;
        const QPoint tl = c.map.ToDevice(100, -100);
        // The handle is centred on the corner, so it reaches 2 pixels in each direction: offset 2
        // is still outline, offset 3 is background.
        EXPECT_EQ(c.At(tl.x(), tl.y()), kGreen) << zoom;
        EXPECT_EQ(c.At(tl.x() - 2, tl.y() - 2), kBlack) << zoom;
        EXPECT_EQ(c.At(tl.x() + 2, tl.y() + 2), kBlack) << zoom;
        EXPECT_EQ(c.At(tl.x() + 3, tl.y() + 3), kWhite) << zoom;
        EXPECT_EQ(c.At(tl.x() - 3, tl.y()), kWhite) << zoom;
        // The handle is picked by its pixels.
        auto* picked = view.PickViewObject(c.map, 100, -100, true);
        EXPECT_NE(dynamic_cast<CKoHandle*>(picked), nullptr) << zoom;
    }
}

TEST(KitPixels, HandlesAreNotPrinted)
{
    KitDoc doc;
    RecordingView view(&doc);
    auto* box = new CKoRectangle(KoRect{100, -100, 300, -300});
    doc.AddObject(box);
    view.GetSelection().Select(box);
    // Apart from the device kind this is an ordinary canvas, so the blank result comes from the
    // handles declining to draw on a printer.
    Canvas printer(100, 400, 300, KoDeviceKind::Printer);
    DrawViewObjects(view, printer);
    EXPECT_EQ(printer.Count(kWhite), 400 * 300);
}

TEST(KitPixels, FocusFrameIsDrawnOutsideTheObjectInThePrimaryColour)
{
    KitDoc doc;
    RecordingView view(&doc, 400);
    auto* box = new CKoRectangle(KoRect{100, -100, 200, -200});
    box->SetResizable(false);
    doc.AddObject(box);
    view.GetSelection().Select(box);
    Canvas c(400, 600, 600);
    DrawViewObjects(view, c);
    // 5 units outside and 4 units wide: at 400 % 16 and 5 pixels.
    const QRect outer = c.map.ToDevice(KoRect{95, -95, 205, -205});
    EXPECT_EQ(c.BoxOf(kGreen), outer);
    // 4 units at 1.28 pixels each are 5.12, drawn as 5: columns 0 to 4 are green and column 5 is
    // already white. Row 10 lies below the top edge of the frame, so just its left side is
    // sampled.
    EXPECT_EQ(c.At(outer.left() + 4, outer.top() + 10), kGreen);
    EXPECT_EQ(c.At(outer.left() + 5, outer.top() + 10), kWhite);
}
