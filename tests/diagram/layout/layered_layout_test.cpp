// The whole layered layout on documents: options, directions, link points, repeatability.
#include <gtest/gtest.h>

#include <map>

#include "FakeDiagram.h"
#include "LayoutProbe.h"

using kit::Data;

namespace {

// Counts the links whose layout record carries the reversed flag, so the records must exist: call
// it after a RunThrough. Pieces of a split link repeat their link's flag, so a count taken after
// links are split would include them too; its caller stops after phase 1.
int CountReversed(const kit::CKoNetwork& g)
{
    int reversed = 0;
    for (std::size_t i = 0; i < g.LinkCount(); ++i)
        reversed += Data(g.Link(i)).reversed ? 1 : 0;
    return reversed;
}

}  // namespace

TEST(LayoutLayered, EmptyDocumentReportsOnlyStartAndEnd)
{
    FakeDiagram d;
    // The link label makes the document non-empty, yet it gives the network no node, so the layout
    // has nothing to place.
    d.AddLinkLabel();
    kit::CKoNetwork g(d);
    LayoutProbe p(d, g);
    p.PerformLayout();
    // The phases' own values between 0 and 1 must be missing, and with nothing to place neither
    // the canvas nor an object may be touched.
    EXPECT_EQ(p.progress, (std::vector<double>{0, 1}));
    EXPECT_EQ(d.canvasSets, 0);
    EXPECT_EQ(d.moves, 0);
}

TEST(LayoutLayered, ReportsProgressAfterEveryPhase)
{
    FakeDiagram d;
    d.Connect(d.AddNode(), d.AddNode());
    kit::CKoNetwork g(d);
    LayoutProbe p(d, g);
    p.PerformLayout();
    // Eight phases report between the opening 0 and the closing 1. The vectors are compared
    // exactly, so a changed fraction or an additional report fails here.
    EXPECT_EQ(p.progress, (std::vector<double>{0, 0.1, 0.25, 0.3, 0.35, 0.4, 0.6, 0.85, 0.9, 1}));
    for (std::size_t i = 0; i < g.NodeCount(); ++i)
        EXPECT_EQ(g.Node(i)->layoutData, nullptr);  // records freed
}

TEST(LayoutLayered, ACycleOfThreeLosesExactlyOneLink)
{
    // Whatever value is passed, 5 included, the cycle must be broken. Turning one link of three is
    // enough, so a count of 2 would mean needless work even though the graph would be acyclic.
    for (int cycleRemoval : {1, 0, 5}) {
        SCOPED_TRACE(cycleRemoval);
        FakeDiagram d;
        const int a = d.AddNode(), b = d.AddNode(), c = d.AddNode();
        d.Connect(a, b);
        d.Connect(b, c);
        const int ca = d.Connect(c, a);
        kit::CKoNetwork g(d);
        LayoutOptions o;
        o.cycleRemoval = cycleRemoval;
        LayoutProbe p(d, g, o);
        p.RunThrough(1);
        EXPECT_EQ(CountReversed(g), 1);
        // From a the search goes to b and c, and c -> a then meets a node still on its path. For
        // the other values the test leaves open which link is turned.
        if (cycleRemoval == 1) {
            EXPECT_TRUE(Data(g.FindLink(d.Ref(ca))).reversed);  // the depth-first back link
        }
    }
}

// With a span of 1 both links would be drawn on the same straight line. A span of 2 gives each
// link a dummy of its own to bend at, which is why the middle points must differ at the end.
TEST(LayoutLayered, ParallelLinksPutTheirNodesTwoLayersApart)
{
    FakeDiagram d;
    const int a = d.AddNode(), b = d.AddNode();
    const int first = d.Connect(a, b);
    const int second = d.Connect(a, b);
    kit::CKoNetwork g(d);
    LayoutProbe p(d, g);
    // Phase 3 splits the long links, so the dummies are already in the network here: two real
    // nodes and two dummies make four.
    p.RunThrough(3);
    EXPECT_EQ(Data(g.FindNode(d.Ref(a))).layer - Data(g.FindNode(d.Ref(b))).layer, 2);
    EXPECT_EQ(g.NodeCount(), 4u);  // one dummy for each link
    p.RunThrough(8);
    // Three points are the start, the link's dummy and the end.
    EXPECT_EQ(d.Get(first).points.size(), 3u);
    EXPECT_EQ(d.Get(second).points.size(), 3u);
    EXPECT_NE(d.Get(first).points[1], d.Get(second).points[1]);
}

TEST(LayoutLayered, MinLengthMultiplierStretchesTheControlsLinks)
{
    // The span is the layer of a minus the layer of b; links run from the higher layer down to the
    // lower one.
    struct Case {
        int multiplier;
        int span;
    };
    // -1 is "none"; 0 keeps both ends in one layer, a negative multiplier counts as 0,
    // and a huge one is capped.
    for (const Case& c : {Case{-1, 1}, Case{3, 3}, Case{0, 0}, Case{-4, 0}, Case{2000000000, 1000}}) {
        SCOPED_TRACE(c.multiplier);
        FakeDiagram d;
        const int a = d.AddNode(), b = d.AddNode();
        d.Get(d.Connect(a, b)).multiplier = c.multiplier;
        kit::CKoNetwork g(d);
        LayoutProbe p(d, g);
        // Layers are final after phase 2. Going on to phase 3 would add a dummy for every layer
        // between the ends, 999 of them for the capped span of 1000.
        p.RunThrough(2);
        EXPECT_EQ(Data(g.FindNode(d.Ref(a))).layer - Data(g.FindNode(d.Ref(b))).layer, c.span);
    }
}

TEST(LayoutLayered, DirectionDecidesWhereLayerZeroStands)
{
    struct Case {
        int direction;
        bool alongX;  // layers follow each other along x
        int sign;     // of b - a along that axis, b being the sink in layer 0
    };
    // In direction 0 the sink b has the larger y, in 1 the smaller y, in 2 the smaller x and in 3
    // the larger x. The unknown direction 9 has to behave like 0.
    for (const Case& c : {Case{0, false, 1}, Case{1, false, -1}, Case{2, true, -1}, Case{3, true, 1}, Case{9, false, 1}}) {
        SCOPED_TRACE(c.direction);
        FakeDiagram d;
        const int a = d.AddNode(), b = d.AddNode();
        d.Connect(a, b);
        kit::CKoNetwork g(d);
        LayoutOptions o;
        o.direction = c.direction;
        LayoutProbe p(d, g, o);
        p.PerformLayout();
        // Reduces a distance to -1, 0 or 1. Since each case expects -1 or 1, two nodes on the same
        // coordinate fail as well.
        auto sign = [](int v) { return (v > 0) - (v < 0); };
        const kit::KoLayoutPoint pa = d.Centre(a), pb = d.Centre(b);
        EXPECT_EQ(c.alongX ? sign(pb.x - pa.x) : sign(pb.y - pa.y), c.sign);
    }
}

TEST(LayoutLayered, DirectionThreePlacesLayersFromTheRight)
{
    // Nodes 100 x 100 with layer spacing 100: span 1 each, so the layer positions are 1
    // and 4 and T = 6; one column of half-width 3 (100 / 2 / 25 + 1).
    FakeDiagram d;
    const int a = d.AddNode(), b = d.AddNode();
    d.Connect(a, b);
    kit::CKoNetwork g(d);
    LayoutProbe p(d, g);
    p.PerformLayout();
    // Layer positions count from the right edge: b at 1 lands on x = 500 and a at 4 on x = 200.
    // Both sit in the same column, so they share y = -100.
    EXPECT_EQ(d.Centre(b), (kit::KoLayoutPoint{(6 - 1) * 100, -(3 + 1) * 25}));
    EXPECT_EQ(d.Centre(a), (kit::KoLayoutPoint{(6 - 4) * 100, -(3 + 1) * 25}));
    // The canvas adds a margin of two units on each axis: 600 wide for the last layer position 4,
    // and 200 high for the six columns the nodes take.
    EXPECT_EQ(d.canvasWidth, (4 + 2) * 100);
    EXPECT_EQ(d.canvasHeight, (6 + 2) * 25);
}

TEST(LayoutLayered, SpacingsBelowTenCountAsTen)
{
    FakeDiagram d;
    kit::CKoNetwork g(d);
    LayoutOptions o;
    o.layerSpacing = 5;
    o.columnSpacing = -3;
    LayoutProbe p(d, g, o);
    // The limits are already applied when the probe is built; no phase has run yet.
    EXPECT_EQ(p.Options().layerSpacing, 10);
    EXPECT_EQ(p.Options().columnSpacing, 10);
}

TEST(LayoutLayered, SplitLinksRunThroughTheirDummiesFromTheirOwnStart)
{
    // a -> b -> c -> e and the feedback e -> a, reversed by the layout and split twice.
    FakeDiagram d;
    // The chain puts a, b, c and e in layers 3, 2, 1 and 0. The turned feedback link therefore
    // spans three layers and gets two dummies, which with its two ends makes the four points
    // below.
    const int a = d.AddNode(), b = d.AddNode(), c = d.AddNode(), e = d.AddNode();
    d.Connect(a, b);
    d.Connect(b, c);
    d.Connect(c, e);
    const int back = d.Connect(e, a);
    const int label = d.AddLinkLabel();
    const kit::KoLayoutPoint labelAt = d.Centre(label);
    kit::CKoNetwork g(d);
    LayoutProbe p(d, g);
    p.PerformLayout();
    const auto& points = d.Get(back).points;
    // An assertion that stops the test, because the lines below index into the points.
    ASSERT_EQ(points.size(), 4u);
    // The layout handles this link from a to e, but the document's link still starts at e. The
    // route has to be handed back in the document's order, or it would begin at the wrong port.
    EXPECT_EQ(points.front(), d.Centre(d.Get(back).fromPort));
    EXPECT_EQ(points.back(), d.Centre(d.Get(back).toPort));
    // Direction 3: e stands right of a, so the route runs right to left.
    EXPECT_GT(points[1].x, points[2].x);
    EXPECT_GT(points[0].x, points[1].x);
    EXPECT_EQ(d.Centre(label), labelAt);  // link labels are left to their link
}

TEST(LayoutLayered, NodesOfOneLayerNeverOverlapAndRunsRepeat)
{
    // Each seed is laid out twice, on a newly built document and network each time, so nothing can
    // carry over from the first run to the second.
    for (unsigned seed : {11u, 12u, 13u}) {
        SCOPED_TRACE(seed);
        std::vector<kit::KoLayoutRect> first;
        for (int run = 0; run < 2; ++run) {
            FakeDiagram d;
            const std::vector<int> nodes = BuildCircuit(d, {48, seed, 6});
            kit::CKoNetwork g(d);
            LayoutProbe p(d, g);
            p.PerformLayout();
            // The default direction lines the layers up along x, so nodes with the same centre x
            // are taken as one layer.
            std::map<int, std::vector<kit::KoLayoutRect>> byLayerX;
            std::vector<kit::KoLayoutRect> rects;
            for (int n : nodes) {
                rects.push_back(d.Get(n).rect);
                byLayerX[d.Centre(n).x].push_back(d.Get(n).rect);
            }
            for (auto& [x, layer] : byLayerX) {
                // The y axis points up: top is the larger value. Sorted from the highest node
                // down, only neighbours need comparing, and the strict test below also rejects
                // nodes that merely touch.
                std::sort(layer.begin(), layer.end(), [](auto& l, auto& r) { return l.top > r.top; });
                for (std::size_t i = 1; i < layer.size(); ++i)
                    EXPECT_LT(layer[i].top, layer[i - 1].bottom) << "layer at x " << x;
            }
            if (run == 0) {
                first = rects;
            } else {
                for (std::size_t i = 0; i < rects.size(); ++i)
                    EXPECT_TRUE(rects[i].left == first[i].left && rects[i].top == first[i].top) << i;
            }
        }
    }
}

TEST(LayoutLayered, LinksOfLengthZeroStayFlatInTheirLayer)
{
    // s feeds a and b; a -> b has multiplier 0, so a and b share a layer and the flat
    // link runs between them, with nothing in between.
    for (int direction : {0, 3}) {
        SCOPED_TRACE(direction);
        FakeDiagram d;
        // s stands in layer 1 and a, b and c share layer 0. c could thus end up between a and b,
        // which the check on their indices rules out.
        const int s = d.AddNode(), a = d.AddNode(), b = d.AddNode(), c = d.AddNode();
        d.Connect(s, a);
        d.Connect(s, c);
        d.Connect(s, b);
        const int flat = d.Connect(a, b);
        d.Get(flat).multiplier = 0;
        kit::CKoNetwork g(d);
        LayoutOptions o;
        o.direction = direction;
        LayoutProbe p(d, g, o);
        // Stops after the last phase instead of calling PerformLayout, which frees the records
        // that are read below.
        p.RunThrough(8);
        const kit::KoNodeLayoutData& ra = Data(g.FindNode(d.Ref(a)));
        const kit::KoNodeLayoutData& rb = Data(g.FindNode(d.Ref(b)));
        EXPECT_EQ(ra.layer, rb.layer);
        // Either order of a and b will do, as long as they are neighbours.
        EXPECT_EQ(std::abs(ra.index - rb.index), 1);
        EXPECT_TRUE(LayersAreOrderedAndDisjoint(p.State()));
        // A flat link has no dummy, so its route is just its two ends.
        EXPECT_EQ(d.Get(flat).points.size(), 2u);
    }
}
