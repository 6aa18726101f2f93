// The document: extent, canvas growth, iteration, removal and the hints it broadcasts.
#include <gtest/gtest.h>

#include "KitFixtures.h"
#include "KoLink.h"
#include "KoPort.h"
#include "KoSelection.h"

using namespace kit;
using namespace kittest;

// Tests the document's object list, its extent and canvas, and the hints it sends when something
// changes. Where hints matter, a RecordingView is attached and its log is counted; Clear drops the
// hints of the setup. The document is declared before the view, so the view is destroyed first,
// and KitDoc then deletes whatever objects are left. An object taken out by hand belongs to the
// test from then on.
TEST(KitDocument, EmptyExtentAndCanvasDefaults)
{
    KitDoc doc;
    EXPECT_EQ(doc.GetExtent(), (KoSize{1050, 1400}));
    EXPECT_EQ(doc.GetCanvasWidth(), 2100);
    EXPECT_EQ(doc.GetCanvasHeight(), 2800);
    EXPECT_EQ(doc.GetMinimumZoom(), 2);
    EXPECT_EQ(doc.GetMaximumZoom(), 5000);
    // The rectangle is given as left, top, right, bottom. The extent drops the sign of y, so a
    // bottom of -2000 counts as a height of 2000.
    doc.AddObject(new CKoRectangle(KoRect{0, 0, 1500, -2000}));
    EXPECT_EQ(doc.GetExtent(), (KoSize{1500, 2000}));
    EXPECT_TRUE(doc.IsModified());
}

TEST(KitDocument, AreaBeyondTheCanvasGrowsItByOneUnit)
{
    KitDoc doc;
    RecordingView view(&doc);
    auto* area = new CKoArea;
    doc.AddObject(area);
    // The area is already in the document, so the growth comes from its changed geometry. The
    // right edge at 5000 leads to a width of 5100, while a bottom of -200 lies well within 2800
    // and leaves the height alone.
    area->AddChildTail(new CKoRectangle(KoRect{4900, -100, 5000, -200}), true);
    EXPECT_EQ(doc.GetCanvasWidth(), 5100);
    EXPECT_EQ(doc.GetCanvasHeight(), 2800);
    EXPECT_EQ(view.Count(KoHintCanvasSize), 1);
}

TEST(KitDocument, DeepIterationVisitsAreasThenChildrenThenSiblings)
{
    KitDoc doc;
    auto* a = new CKoArea;
    auto* a1 = new CKoRectangle;
    auto* inner = new CKoArea;
    auto* i1 = new CKoRectangle;
    auto* i2 = new CKoRectangle;
    auto* b = new CKoRectangle;
    auto* emptyArea = new CKoArea;
    inner->AddChildTail(i1, false);
    inner->AddChildTail(i2, false);
    a->AddChildTail(a1, false);
    a->AddChildTail(inner, false);
    doc.AddObject(a);
    doc.AddObject(emptyArea);
    doc.AddObject(b);
    std::vector<CKoObject*> deep, flat;
    // GetNextDeep moves the position on itself and leaves it null after the last object, so the
    // loop has no step of its own.
    for (auto pos = doc.GetFirstPosition(); pos;) deep.push_back(doc.GetNextDeep(pos));
    for (auto pos = doc.GetFirstPosition(); pos;) flat.push_back(doc.GetNext(pos));
    // The inner area's children come before the walk returns to the top level, and an area without
    // children must not end it.
    EXPECT_EQ(deep, (std::vector<CKoObject*>{a, a1, inner, i1, i2, emptyArea, b}));
    EXPECT_EQ(flat, (std::vector<CKoObject*>{a, emptyArea, b}));
    CKoDocument::Position none = nullptr;
    EXPECT_EQ(doc.GetNext(none), nullptr);
    EXPECT_EQ(doc.FindObject(a), a);
    // The search covers top-level objects; a nested child is not found.
    EXPECT_EQ(doc.FindObject(i1), nullptr);
}

TEST(KitDocument, InsertAfterAndHeadKeepDrawingOrder)
{
    KitDoc doc;
    auto* a = new CKoRectangle;
    auto* b = new CKoRectangle;
    auto* c = new CKoRectangle;
    auto* d = new CKoRectangle;
    doc.AddObject(a);
    doc.AddObject(b);
    // The list goes from a, b to a, c, b, and the head insertion then makes it d, a, c, b.
    doc.InsertObjectAfter(doc.FindObject(a), c);
    doc.AddObjectHead(d);
    EXPECT_EQ(std::vector<CKoObject*>(doc.Objects().begin(), doc.Objects().end()),
              (std::vector<CKoObject*>{d, a, c, b}));
}

TEST(KitDocument, RemovingAnAreasChildTakesItFromTheArea)
{
    KitDoc doc;
    RecordingView view(&doc);
    auto* area = new CKoArea;
    auto* child = new CKoRectangle(KoRect{0, 0, 10, -10});
    area->AddChildTail(child, false);
    doc.AddObject(area);
    doc.RemoveObject(child);
    EXPECT_TRUE(area->Children().empty());
    EXPECT_EQ(doc.Objects().size(), 1u);
    EXPECT_EQ(child->GetDocument(), nullptr);
    EXPECT_EQ(child->GetParent(), nullptr);
    EXPECT_EQ(view.CountFor(KoHintRemoved, child), 1);
    // Removal detaches the child without destroying it, so the test deletes it. Being detached, it
    // must not announce its removal a second time.
    delete child;
    EXPECT_EQ(view.CountFor(KoHintRemoved, child), 1);
}

TEST(KitDocument, DeleteContentsSendsHintFiveOncePerObjectAndEmptiesTheSelection)
{
    KitDoc doc;
    RecordingView view(&doc);
    auto* n1 = new CKoArea;
    auto* n2 = new CKoArea;
    auto* p1 = new CKoPort(KoPoint{0, 0}, 0, 1, 1, 0);
    auto* p2 = new CKoPort(KoPoint{500, 0}, 0, 1, 1, 0);
    n1->AddChildTail(new CKoRectangle(KoRect{0, 0, 100, -100}), false);
    n1->AddChildTail(p1, false);
    n2->AddChildTail(new CKoRectangle(KoRect{500, 0, 600, -100}), false);
    n2->AddChildTail(p2, false);
    doc.AddObject(n1);
    doc.AddObject(n2);
    auto* link = new CKoLink(p1, p2);
    doc.AddObject(link);
    // Selecting a node and the link gives the deletion something to clear; entries left behind
    // would point to destroyed objects.
    view.GetSelection().Select(n1);
    view.GetSelection().Extend(link);
    // Gathered before the deletion, since afterwards these addresses serve for comparison and must
    // not be followed.
    std::vector<CKoObject*> all;
    for (auto pos = doc.GetFirstPosition(); pos;) all.push_back(doc.GetNextDeep(pos));
    // Two areas, two rectangles, two ports and the link.
    ASSERT_EQ(all.size(), 7u);
    view.Clear();
    doc.DeleteContents();
    EXPECT_TRUE(doc.Objects().empty());
    EXPECT_EQ(view.GetSelection().GetCount(), 0);
    EXPECT_TRUE(view.ViewObjects().empty());
    // The link hangs on both ports as well as in the list, so it could be reached more than once;
    // views must still hear of it exactly once.
    for (CKoObject* o : all) EXPECT_EQ(view.CountFor(KoHintRemoved, o), 1);
}

TEST(KitDocument, BackgroundFollowsTheSystemUntilSet)
{
    KitDoc doc;
    RecordingView view(&doc);
    EXPECT_TRUE(doc.BackgroundFollowsSystem());
    doc.OnSysColorChange();
    EXPECT_EQ(view.Count(KoHintAll), 1);
    // Setting a colour ends the following of the system. The hint count runs on: 1 from the system
    // change, 2 from this call, and still 2 after the next system change.
    doc.SetBackgroundColor(0x0000FF);
    EXPECT_EQ(doc.GetBackgroundColor(), 0x0000FFu);
    EXPECT_EQ(view.Count(KoHintAll), 2);
    doc.OnSysColorChange();
    EXPECT_EQ(doc.GetBackgroundColor(), 0x0000FFu);
    EXPECT_EQ(view.Count(KoHintAll), 2);
}

TEST(KitDocument, SuspendedUpdatesSendNoObjectHints)
{
    KitDoc doc;
    RecordingView view(&doc);
    auto* r = new CKoRectangle(KoRect{0, 0, 10, -10});
    doc.AddObject(r);
    view.Clear();
    doc.SetUpdatesSuspended(true);
    r->SetLocation(100, -100);
    EXPECT_EQ(view.Count(KoHintObject), 0);
    doc.SetUpdatesSuspended(false);
    r->SetLocation(200, -100);
    // A count of 1 also shows that the move made while suspended was dropped, not saved up and
    // sent on resuming.
    EXPECT_EQ(view.Count(KoHintObject), 1);
}

TEST(KitDocument, ClearAllDeletesRepaintsAndMarksModified)
{
    KitDoc doc;
    RecordingView view(&doc);
    EXPECT_FALSE(doc.CanClearAll());
    doc.AddObject(new CKoRectangle);
    // Adding the rectangle set the flag, so it is reset here to let the later check see what
    // ClearAll does.
    doc.SetModifiedFlag(false);
    EXPECT_TRUE(doc.CanClearAll());
    doc.ClearAll();
    EXPECT_TRUE(doc.Objects().empty());
    EXPECT_TRUE(doc.IsModified());
    // The full repaint has to come last, after the hints for the removed objects.
    EXPECT_EQ(view.hints.back().hint, KoHintAll);
}
