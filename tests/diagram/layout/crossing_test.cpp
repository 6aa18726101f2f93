// Crossing reduction, straightening and packing.
#include <gtest/gtest.h>

#include "FakeDiagram.h"
#include "HandLayers.h"
#include "LayoutProbe.h"

using kit::Data;

namespace {

// Two layers: top nodes t0..t(n-1) in layer 1, bottom nodes b0.. in layer 0, at columns
// 2 apart; links as (top, bottom, from offset, to offset).
struct GapCase {
    const char* name;
    int top;
    int bottom;
    std::vector<std::array<int, 4>> links;
    long long crossings;
};

}  // namespace

TEST(LayoutCrossings, CountsEveryCrossingPairOfAGapOnce)
{
    const std::vector<GapCase> cases = {
        {"parallel", 2, 2, {{0, 0, 0, 0}, {1, 1, 0, 0}}, 0},
        {"one cross", 2, 2, {{0, 1, 0, 0}, {1, 0, 0, 0}}, 1},
        {"complete 2x2", 2, 2, {{0, 0, 0, 0}, {0, 1, 0, 0}, {1, 0, 0, 0}, {1, 1, 0, 0}}, 1},
        {"fan from one port", 1, 3, {{0, 2, 0, 0}, {0, 0, 0, 0}, {0, 1, 0, 0}}, 0},
        {"fan from ports in reverse", 1, 2, {{0, 0, 10, 0}, {0, 1, -10, 0}}, 1},
        {"two ports into one node crossed", 2, 1, {{0, 0, 0, 10}, {1, 0, 0, -10}}, 1},
        {"two links into one port", 2, 1, {{0, 0, 0, 0}, {1, 0, 0, 0}}, 0},
        {"three over three reversed", 3, 3, {{0, 2, 0, 0}, {1, 1, 0, 0}, {2, 0, 0, 0}}, 3},
    };
    for (const GapCase& c : cases) {
        SCOPED_TRACE(c.name);
        HandLayers h;
        std::vector<kit::CKoNetworkNode*> top, bottom;
        for (int i = 0; i < c.top; ++i)
            top.push_back(h.Node(1, 2 * i));
        for (int i = 0; i < c.bottom; ++i)
            bottom.push_back(h.Node(0, 2 * i));
        for (const auto& l : c.links)
            h.Link(top[static_cast<std::size_t>(l[0])], bottom[static_cast<std::size_t>(l[1])], l[2], l[3]);
        kit::KoLayeredState& s = h.Build();
        EXPECT_EQ(kit::GapCrossings(s, 0), c.crossings);
        EXPECT_EQ(kit::TotalCrossings(s), c.crossings);
    }
}

namespace {

// a and b in the upper layer, c and d below, a -> d and b -> c: one crossing.
struct Crossed {
    FakeDiagram d;
    int a, b, c, x;
    Crossed()
    {
        a = d.AddNode();
        b = d.AddNode();
        c = d.AddNode();
        x = d.AddNode();
        d.Connect(a, x);
        d.Connect(b, c);
    }
};

long long CrossingsAfterReduction(int iterations, int aggressive)
{
    Crossed f;
    kit::CKoNetwork g(f.d);
    LayoutOptions o;
    o.direction = 0;
    o.layering = 0;
    o.initialize = 0;
    o.iterations = iterations;
    o.aggressive = aggressive;
    LayoutProbe p(f.d, g, o);
    p.RunThrough(5);
    EXPECT_EQ(kit::TotalCrossings(p.State()), 1);
    p.ReduceCrossings();
    return kit::TotalCrossings(p.State());
}

}  // namespace

TEST(LayoutCrossings, ACrossingPairSwapsInTheFirstSweep)
{
    EXPECT_EQ(CrossingsAfterReduction(1, 2), 0);
}

TEST(LayoutCrossings, WithoutIterationsOnlyTheAggressivePassesReorder)
{
    struct Case {
        int aggressive;
        long long crossings;
    };
    for (const Case& c : {Case{0, 0}, Case{1, 0}, Case{2, 1}, Case{-1, 1}}) {
        SCOPED_TRACE(c.aggressive);
        EXPECT_EQ(CrossingsAfterReduction(0, c.aggressive), c.crossings);
    }
}

TEST(LayoutStraightening, AChainOfEqualNodesStandsInOneColumn)
{
    // A chain a-b-c-d beside a fan p -> q1..q3 that makes layer 0 the widest. Ports face
    // the neighbouring layers: top and bottom for direction 0, the sides for direction 3.
    for (int direction : {0, 3}) {
        SCOPED_TRACE(direction);
        FakeDiagram d;
        auto connect = [&](int from, int to) {
            if (direction == 3)
                return d.Connect(from, to);
            return d.AddLink(d.AddPort(from, 0, 50), d.AddPort(to, 0, -50));
        };
        std::vector<int> chain;
        for (int i = 0; i < 4; ++i)
            chain.push_back(d.AddNode(100, 100));
        for (std::size_t i = 0; i + 1 < chain.size(); ++i)
            connect(chain[i], chain[i + 1]);
        const int p = d.AddNode(100, 100);
        for (int i = 0; i < 3; ++i)
            connect(p, d.AddNode(100, 100));
        kit::CKoNetwork g(d);
        LayoutOptions o;
        o.direction = direction;
        LayoutProbe layout(d, g, o);
        layout.PerformLayout();
        const kit::KoLayoutPoint c0 = d.Centre(chain[0]);
        for (int n : chain) {
            const kit::KoLayoutPoint c = d.Centre(n);
            EXPECT_EQ(direction == 3 ? c.y : c.x, direction == 3 ? c0.y : c0.x) << n;
        }
    }
}

TEST(LayoutStraightening, ANodeLinkedOnlyUpwardsIgnoresALowerLinksCycle)
{
    // Layer 2: t at 0. Layer 1: a at 0 (linked down to b), n at 12 (linked up to t).
    // Layer 0: b at 0.
    for (int direction : {+1, -1}) {
        HandLayers h;
        kit::CKoNetworkNode* t = h.Node(2, 0);
        kit::CKoNetworkNode* a = h.Node(1, 0);
        kit::CKoNetworkNode* n = h.Node(1, 12);
        kit::CKoNetworkNode* b = h.Node(0, 0);
        h.Link(t, n);
        h.Link(a, b);
        kit::KoLayeredState& s = h.Build();
        kit::ShiftAndExchange(s, 1, direction);
        if (direction > 0) {
            // Lower links only: n has none, so nothing pulls it.
            EXPECT_EQ(Data(a).column, 0);
            EXPECT_EQ(Data(n).column, 12);
        } else {
            // Upper links: n is pulled up to a and then trades places with it.
            EXPECT_EQ(Data(n).column, 0);
            EXPECT_EQ(Data(a).column, 1);
        }
    }
}

TEST(LayoutPacking, RemovesEmptyColumnsAndMergesLayersThatShareNone)
{
    struct Case {
        const char* name;
        std::vector<std::array<int, 2>> nodes;  // layer, column (half-width 0)
        std::vector<int> columns;
        int largest;
    };
    const std::vector<Case> cases = {
        {"side by side in two layers", {{1, 0}, {0, 1}}, {0, 0}, 0},
        {"gap in one layer", {{0, 0}, {0, 5}}, {0, 1}, 1},
        {"staircase", {{2, 0}, {1, 2}, {0, 4}}, {0, 0, 0}, 0},
        {"blocked in one layer, free in the other", {{1, 0}, {1, 1}, {0, 1}}, {0, 1, 0}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HandLayers h;
        std::vector<kit::CKoNetworkNode*> nodes;
        for (const auto& n : c.nodes)
            nodes.push_back(h.Node(n[0], n[1]));
        kit::KoLayeredState& s = h.Build();
        kit::Pack(s, +1);
        for (std::size_t i = 0; i < nodes.size(); ++i)
            EXPECT_EQ(Data(nodes[i]).column, c.columns[i]) << i;
        EXPECT_EQ(s.largestColumn, c.largest);
    }
}

TEST(LayoutCrossings, ExchangeBringsTheEndsOfAFlatLinkTogether)
{
    // Layer 0: a, b, c with a flat link a -> c over b; nothing crosses, so only the flat
    // link's penalty (b between its ends) moves a next to c.
    HandLayers h;
    kit::CKoNetworkNode* a = h.Node(0, 0);
    kit::CKoNetworkNode* b = h.Node(0, 2);
    kit::CKoNetworkNode* c = h.Node(0, 4);
    kit::CKoNetworkNode* t = h.Node(1, 2);
    h.Link(t, b);
    h.Link(a, c);
    kit::KoLayeredState& s = h.Build();
    EXPECT_EQ(kit::TotalCrossings(s), 0);
    EXPECT_TRUE(kit::AdjacentExchange(s, 0, kit::KoUpper));
    EXPECT_EQ(Data(b).index, 0);
    EXPECT_EQ(Data(a).index, 1);
    EXPECT_EQ(Data(c).index, 2);
}
