// Strokes, kit links and labelled links: hit tests, bounds, reshaping, routing, arrowheads,
// labels and their order.
#include <gtest/gtest.h>

#include "KitFixtures.h"
#include "KoLabeledLink.h"
#include "KoLink.h"
#include "KoPort.h"
#include "KoSelection.h"

using namespace kit;
using namespace kittest;

namespace {

// AddPoint() is followed by RecomputeBounds() once all points are in, because the hit tests and
// the bounds tests read the rectangle it measures.
std::unique_ptr<CKoStroke> Line(std::vector<KoPoint> pts)
{
    auto s = std::make_unique<CKoStroke>(1);
    for (const KoPoint& p : pts) s->AddPoint(p.x, p.y);
    s->RecomputeBounds();
    return s;
}

// PtInObject() takes the position in logical units and in pixels, and both must name the same
// place, so the pixels are derived here through the mapping that is also passed in.
bool Hits(const CKoStroke& s, int x, int y)
{
    const KoMapping m = KoMapping::Screen(100);
    const QPoint p = m.ToDevice(x, y);
    return s.PtInObject(m, x, y, p.x(), p.y());
}

}  // namespace

TEST(KitStroke, HitsWithinTenUnitsAndMissesAtEleven)
{
    // y grows upwards, so -490 is above a line at -500. The distance is measured at right angles
    // to the segment: 11 units off in x from the diagonal are 11 / 1.41 = 7.8 and still hit, while
    // 50 are about 35 and miss. A segment of zero length is not hit even at its own point.
    struct Case {
        const char* name;
        std::vector<KoPoint> points;
        int x, y;
        bool hit;
    } cases[] = {
        {"horizontal 10 above", {{0, -500}, {1000, -500}}, 500, -490, true},
        {"horizontal 11 above", {{0, -500}, {1000, -500}}, 500, -489, false},
        {"horizontal 10 below", {{0, -500}, {1000, -500}}, 500, -510, true},
        {"vertical 10 right", {{500, 0}, {500, -1000}}, 510, -300, true},
        {"vertical 11 right", {{500, 0}, {500, -1000}}, 511, -300, false},
        {"diagonal on", {{0, 0}, {1000, -1000}}, 400, -400, true},
        {"diagonal 10 off", {{0, 0}, {1000, -1000}}, 410, -400, true},
        {"diagonal 11 off in x only", {{0, 0}, {1000, -1000}}, 411, -400, true},
        {"diagonal far", {{0, 0}, {1000, -1000}}, 450, -400, false},
        {"end point not walked", {{0, -500}, {100, -500}}, 111, -500, false},
        {"zero length", {{300, -300}, {300, -300}}, 300, -300, false},
        {"second segment", {{0, 0}, {500, 0}, {500, -500}}, 505, -300, true},
    };
    for (const Case& c : cases) EXPECT_EQ(Hits(*Line(c.points), c.x, c.y), c.hit) << c.name;
}

TEST(KitStroke, BezierUsesItsRectangle)
{
    // The probe at (200, -200) lies inside the rectangle but 200 units from each of the three
    // segments, so a hit there can come from the rectangle alone.
    auto s = Line({{0, 0}, {0, -400}, {400, -400}, {400, 0}});
    s->SetBezier(true);
    EXPECT_TRUE(Hits(*s, 200, -200));
    s->SetBezier(false);
    EXPECT_FALSE(Hits(*s, 200, -200));
}

TEST(KitStroke, BoundsMarginIsPenWidthPlusThreeOrTheHighlight)
{
    auto s = Line({{100, -100}, {300, -200}});
    // Pen width 1 plus 3 gives a margin of 4: 100 - 4 = 96 on the left and -200 - 4 = -204 at the
    // bottom.
    EXPECT_EQ(s->GetBoundingRect(), (KoRect{96, -96, 304, -204}));
    s->SetHighlightWidth(8);
    // The highlight of 8 takes the place of the 4 and is not added to it: 100 - 8 = 92.
    EXPECT_EQ(s->GetBoundingRect(), (KoRect{92, -92, 308, -208}));
    CKoStroke empty(1);
    // Marker values that no measurement would give, to show that the rectangle is left alone.
    empty.SetBoundingRectRaw({1, 2, 3, 4});
    empty.RecomputeBounds();
    EXPECT_EQ(empty.GetBoundingRect(), (KoRect{1, 2, 3, 4})) << "no points: nothing to measure";
    // An index beyond the points yields the origin and does not read past the end.
    EXPECT_EQ(empty.GetPoint(5), (KoPoint{0, 0}));
}

TEST(KitStroke, MovingMovesThePointsUnlessTheyStay)
{
    auto s = Line({{100, -100}, {300, -200}});
    s->SetLocation(s->GetBoundingRect().left + 50, s->GetBoundingRect().top);
    EXPECT_EQ(s->GetPoint(0), (KoPoint{150, -100}));
    // From here on a move shifts the rectangle alone, so the first point keeps the 150 it got from
    // the move above.
    s->SetPointsStay(true);
    s->SetLocation(s->GetBoundingRect().left + 50, s->GetBoundingRect().top);
    EXPECT_EQ(s->GetPoint(0), (KoPoint{150, -100}));
}

TEST(KitStroke, PointHandleReshapesLive)
{
    KitDoc doc;
    RecordingView view(&doc);
    auto* s = new CKoStroke(1);
    s->AddPoint(0, 0);
    s->AddPoint(100, 0);
    s->AddPoint(200, 0);
    s->RecomputeBounds();
    doc.AddObject(s);
    view.GetSelection().Select(s);
    std::set<int> numbers;
    for (CKoHandle* h : view.GetSelection().Handles()) numbers.insert(h->GetNumber());
    // Point handles are numbered from 9 upwards, which keeps them apart from the resize handles 1
    // to 8. Handle 11 is therefore point 11 - 9 = 2.
    EXPECT_EQ(numbers, (std::set<int>{9, 10, 11}));
    KoRect tracked = s->GetBoundingRect();
    // A mouse move, not a release, already changes the point, and the bounds follow at once: -300
    // less the margin of 4 gives the bottom of -304.
    EXPECT_FALSE(s->ResizeByHandle(KoMapping::Screen(100), &view, tracked, 250, -300, 11, KoMouseMove, 60, 60));
    EXPECT_EQ(s->GetPoint(2), (KoPoint{250, -300}));
    EXPECT_EQ(s->GetBoundingRect().bottom, -304);
}

TEST(KitPixels, LongPolylineIsDrawnWithoutGaps)
{
    CKoStroke s(0);
    // The points lie 4 units, or 1.28 pixels, apart and end at x = 996, about pixel 318. If so
    // long a line is drawn in pieces, they have to share their end points or a column stays empty.
    for (int i = 0; i < 250; ++i) s.AddPoint(i * 4, -100 - (i % 2));
    s.RecomputeBounds();
    Canvas c(100, 400, 100);
    c.Draw(s);
    // Every column the line crosses has a black pixel.
    for (int x = 0; x < c.map.ToDevice(249 * 4, 0).x(); ++x) {
        bool any = false;
        for (int y = 0; y < 100 && !any; ++y) any = c.At(x, y) == kBlack;
        ASSERT_TRUE(any) << x;
    }
}

TEST(KitLink, FacingPortsAtOneHeightGetTwoStubs)
{
    CKoPort from(KoPoint{0, 0}, -1, 3, 3, 0), to(KoPoint{1000, 0}, -1, 5, 5, 0);
    from.SetStyle(0);
    to.SetStyle(0);
    // Declared after the ports so that it is destroyed before them. A port that goes first
    // destroys its links, which must not happen to an object on the stack.
    CKoLink link(&from, &to);
    const KoPoint s = from.GetFromLinkPoint(), e = to.GetToLinkPoint();
    ASSERT_EQ(link.GetPointCount(), 4);
    EXPECT_EQ(link.GetPoint(0), s);
    EXPECT_EQ(link.GetPoint(1), (KoPoint{s.x + 45, s.y}));
    EXPECT_EQ(link.GetPoint(2), (KoPoint{e.x - 45, e.y}));
    EXPECT_EQ(link.GetPoint(3), e);
    // Close ports: the stub is at least 12.
    to.SetLocation(60, 0);
    // The from port is 50 wide, so moving the other to 60 leaves a gap of 10. The stubs shrink
    // with the distance but stop at 12, even though they then overlap.
    EXPECT_EQ(link.GetPoint(1).x - link.GetPoint(0).x, 12);
}

TEST(KitLink, ArrowheadShortensTheLastSegmentAndRestoresIt)
{
    CKoPort from(KoPoint{0, 0}, -1, 3, 3, 0), to(KoPoint{1000, 0}, -1, 5, 5, 0);
    from.SetStyle(0);
    to.SetStyle(0);
    CKoLink link(&from, &to);
    const KoPoint e = to.GetToLinkPoint();
    link.SetArrowheads(false, true);
    // With an arrowhead the line ends at the base of the arrow, 51 units before the port, so the
    // last point is no longer the port's link point. The point before it moves out to 76, which
    // leaves 76 - 51 = 25 units of visible line.
    EXPECT_EQ(link.GetPoint(link.GetPointCount() - 1), (KoPoint{e.x - 51, e.y}));
    EXPECT_EQ(link.GetPoint(link.GetPointCount() - 2).x, e.x - 76) << "the stub takes the arrow";
    link.SetArrowheads(false, false);
    EXPECT_EQ(link.GetPoint(link.GetPointCount() - 1), e);
}

TEST(KitLink, ArrowheadHalfWidthIsTwentyForWidthOneAndSizeFifty)
{
    const auto tri = CKoLink::ArrowTriangle({0, 0}, {100, 0}, 1, 50);
    ASSERT_EQ(tri.size(), 3u);
    EXPECT_EQ(tri[0], (KoPoint{100, 0}));
    // The tip comes first, then the two base corners. The base lies 51 behind the tip, 100 - 51 =
    // 49, the same distance by which the line is shortened above.
    EXPECT_EQ(tri[1], (KoPoint{49, 20}));
    EXPECT_EQ(tri[2], (KoPoint{49, -20}));
}

TEST(KitLink, EndStubsDoNotCountForHits)
{
    CKoPort from(KoPoint{0, 0}, -1, 3, 3, 0), to(KoPoint{1000, -600}, -1, 5, 5, 0);
    from.SetStyle(0);
    to.SetStyle(0);
    CKoLink four(&from, &to);
    ASSERT_EQ(four.GetPointCount(), 4);
    const KoPoint a = four.GetPoint(0), b = four.GetPoint(1), c = four.GetPoint(2);
    EXPECT_FALSE(Hits(four, (a.x + b.x) / 2, a.y)) << "first stub";
    // The ports stand at different heights, so the middle segment slopes and its centre is well
    // away from both stubs.
    EXPECT_TRUE(Hits(four, (b.x + c.x) / 2, (b.y + c.y) / 2)) << "middle segment";
    // An ordinary stroke does count its first segment; leaving out the ends is particular to
    // links.
    EXPECT_TRUE(Hits(*Line({{0, 0}, {500, 0}, {500, -500}}), 250, 0));
}

TEST(KitLabel, LabelFollowsItsLinkInDrawingOrderAndSelectsIt)
{
    KitDoc doc;
    RecordingView view(&doc);
    auto* from = new CKoPort(KoPoint{0, 0}, -1, 3, 3, 0);
    auto* to = new CKoPort(KoPoint{1000, 0}, -1, 5, 5, 0);
    from->SetStyle(0);
    to->SetStyle(0);
    doc.AddObject(from);
    doc.AddObject(to);
    auto* link = new CKoLabeledLink(from, to);
    doc.AddObject(link);
    auto* other = new CKoRectangle(KoRect{0, -500, 10, -510});
    doc.AddObject(other);
    CKoLinkText* label = link->CreateLabel("Kanal 1", true);
    EXPECT_EQ(label->GetFontHeight(), 36);
    // CreateLabel() just builds the label. AddLabel() attaches it and puts it into the document,
    // so the link has to be in the document before this call.
    link->AddLabel(label);
    std::vector<CKoObject*> order(doc.Objects().begin(), doc.Objects().end());
    // The label comes directly behind its link although the rectangle was added earlier, so that
    // it is drawn over the link but still under later objects.
    EXPECT_EQ(order, (std::vector<CKoObject*>{from, to, link, label, other}));
    // Centred on the middle segment.
    const KoPoint p1 = link->GetPoint(1), p2 = link->GetPoint(2);
    const KoPoint centre = label->GetSpotLocation(0);
    // One unit of tolerance, because halving odd sizes rounds.
    EXPECT_NEAR(centre.x, (p1.x + p2.x) / 2, 1);
    EXPECT_NEAR(centre.y, (p1.y + p2.y) / 2, 1);
    EXPECT_EQ(view.GetSelection().Select(label), link);
    // Moving a port moves the label with the route.
    to->SetLocation(1000, -400);
    EXPECT_NE(label->GetSpotLocation(0), centre);
}

TEST(KitLabel, DestroyingALinkDestroysItsLabelsButNotTheReverse)
{
    KitDoc doc;
    RecordingView view(&doc);
    auto* from = new CKoPort(KoPoint{0, 0}, 0, 3, 3, 0);
    auto* to = new CKoPort(KoPoint{1000, 0}, 0, 5, 5, 0);
    doc.AddObject(from);
    doc.AddObject(to);
    auto* link = new CKoLabeledLink(from, to);
    doc.AddObject(link);
    CKoLinkText* a = link->CreateLabel("a", false);
    CKoLinkText* b = link->CreateLabel("b", false);
    link->AddLabel(a);
    link->AddLabel(b);
    // The label has to take itself out of both the link and the document; a pointer left in
    // Labels() would be destroyed a second time together with the link. From, to, link and b
    // remain, which makes four.
    KoDestroy(a);
    EXPECT_EQ(link->Labels(), (std::vector<CKoLinkText*>{b}));
    EXPECT_EQ(doc.Objects().size(), 4u);
    doc.DeleteObject(link);
    EXPECT_EQ(doc.Objects().size(), 2u);
    EXPECT_EQ(view.CountFor(KoHintRemoved, b), 1);
}
