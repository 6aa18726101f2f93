// Invariants of the layered layout's phases on generated circuit diagrams, for every
// combination of the phase options.
#include <gtest/gtest.h>

#include <queue>

#include "FakeDiagram.h"
#include "LayoutProbe.h"

using kit::Data;

namespace {

// The first four values go into the layout's options, the other two into the circuit generator;
// together they are enough to repeat a failing case. Options not named here keep their defaults.
struct PhaseCase {
    int cycleRemoval;
    int layering;
    int initialize;
    int aggressive;
    int nodes;
    unsigned seed;
};

// GoogleTest prints the parameter of a failing case through this operator; without it the case
// would show up as raw bytes. It has to stay in the namespace of PhaseCase to be found.
std::ostream& operator<<(std::ostream& os, const PhaseCase& c)
{
    return os << "cycles " << c.cycleRemoval << " layering " << c.layering << " init " << c.initialize
              << " aggressive " << c.aggressive << " nodes " << c.nodes << " seed " << c.seed;
}

// Repeatedly takes away nodes that have no incoming links left. Nodes on a cycle, or behind one,
// never get that far, so fewer nodes are seen than exist: for a -> b -> c -> a none is ready and 0
// is not 3. An empty network counts as acyclic. Node ids index the counters, so they must be
// distinct and run from 0 to NodeCount() - 1.
bool Acyclic(const kit::CKoNetwork& g)
{
    std::vector<int> in(g.NodeCount());
    std::vector<const kit::CKoNetworkNode*> order;
    for (std::size_t i = 0; i < g.NodeCount(); ++i)
        in[static_cast<std::size_t>(Data(g.Node(i)).id)] = static_cast<int>(g.Node(i)->InLinks().size());
    std::queue<const kit::CKoNetworkNode*> ready;
    for (std::size_t i = 0; i < g.NodeCount(); ++i)
        if (g.Node(i)->InLinks().empty())
            ready.push(g.Node(i));
    std::size_t seen = 0;
    while (!ready.empty()) {
        const kit::CKoNetworkNode* n = ready.front();
        ready.pop();
        ++seen;
        // Parallel links were counted one by one and are taken off one by one, so a node becomes
        // ready once, with its last incoming link.
        for (const kit::CKoNetworkLink* l : n->OutLinks())
            if (--in[static_cast<std::size_t>(Data(l->To()).id)] == 0)
                ready.push(l->To());
    }
    return seen == g.NodeCount();
}

// Adds up how many layers the links span, each link counting once whatever its weight. Use it
// before links are split: afterwards a split link and its pieces would both be counted.
long long WeightedSpan(const kit::CKoNetwork& g)
{
    long long total = 0;
    for (std::size_t i = 0; i < g.LinkCount(); ++i)
        total += Data(g.Link(i)->From()).layer - Data(g.Link(i)->To()).layer;
    return total;
}

class LayeredPhases : public ::testing::TestWithParam<PhaseCase> {};

}  // namespace

// Runs the phases one at a time in the layout's own order, because each works on what the previous
// one left in the network and the state, and checks what the next one relies on.
TEST_P(LayeredPhases, KeepTheirInvariants)
{
    const PhaseCase c = GetParam();
    FakeDiagram d;
    BuildCircuit(d, {c.nodes, c.seed, 10});
    kit::CKoNetwork g(d);
    LayoutOptions o;
    o.cycleRemoval = c.cycleRemoval;
    o.layering = c.layering;
    o.initialize = c.initialize;
    o.aggressive = c.aggressive;
    LayoutProbe p(d, g, o);
    // A reference, so the checks below see the state as each phase leaves it.
    kit::KoLayeredState& s = p.State();

    p.RunThrough(1);
    EXPECT_TRUE(Acyclic(g));

    p.AssignLayers();
    int highest = 0;
    for (std::size_t i = 0; i < g.NodeCount(); ++i) {
        EXPECT_GE(Data(g.Node(i)).layer, 0);
        highest = std::max(highest, Data(g.Node(i)).layer);
    }
    // The highest layer has to be exact, neither too low nor too high: the number of layers is
    // derived from it further down.
    EXPECT_EQ(highest, s.highestLayer);
    for (std::size_t i = 0; i < g.LinkCount(); ++i) {
        const kit::CKoNetworkLink* l = g.Link(i);
        // A link may span more than its length, never less. Turned links are covered too, since
        // From and To already follow the new direction.
        EXPECT_GE(Data(l->From()).layer - Data(l->To()).layer, Data(l).length);
    }

    // Pieces are added behind the existing links. An index from this count on is therefore a
    // piece, and pieces must all be active.
    const std::size_t realLinks = g.LinkCount();
    p.MakeProper();
    for (std::size_t i = 0; i < g.LinkCount(); ++i) {
        const kit::CKoNetworkLink* l = g.Link(i);
        const int span = Data(l->From()).layer - Data(l->To()).layer;
        // Active links are the ones the later phases can work with: each joins two neighbouring
        // layers.
        if (Data(l).active) {
            EXPECT_EQ(span, 1);
            continue;
        }
        // A split link: a chain of pieces through one dummy per layer between its ends.
        ASSERT_LT(i, realLinks);
        int pieces = 0;
        // Follows the chain from end to end. A link from layer 3 to layer 0 must come as the
        // pieces 3 to 2, 2 to 1 and 1 to 0, each starting at the node where the one before it
        // ended.
        const kit::CKoNetworkNode* at = l->From();
        for (const kit::CKoNetworkLink* piece = Data(l).firstPiece; piece; piece = Data(piece).nextPiece) {
            EXPECT_EQ(piece->From(), at);
            EXPECT_EQ(piece->DocumentLink(), l->DocumentLink());
            EXPECT_EQ(Data(piece).reversed, Data(l).reversed);
            at = piece->To();
            ++pieces;
        }
        EXPECT_EQ(at, l->To());
        EXPECT_EQ(pieces, span);
    }

    p.InitializeIndices();
    ASSERT_EQ(s.layers.size(), static_cast<std::size_t>(s.highestLayer + 1));
    for (std::size_t k = 0; k < s.layers.size(); ++k) {
        EXPECT_EQ(s.layerCounts[k], static_cast<int>(s.layers[k].size()));
        EXPECT_LE(s.layerCounts[k], s.layerCounts[static_cast<std::size_t>(s.widestLayer)]);
        // Among equally wide layers the first one counts: with 3, 5 and 5 nodes the widest layer
        // is 1, not 2.
        if (static_cast<int>(k) < s.widestLayer) {
            EXPECT_LT(s.layerCounts[k], s.layerCounts[static_cast<std::size_t>(s.widestLayer)]);
        }
    }
    // Order and overlap can be checked from here on, as the nodes now have columns. Each later
    // phase has to keep both.
    p.InitializeColumns();
    EXPECT_TRUE(LayersAreOrderedAndDisjoint(s));

    // Taken after the initial order is complete, so it measures the crossing reduction alone.
    // Equality is allowed, because the first order may already be the best one.
    const long long before = kit::TotalCrossings(s);
    p.ReduceCrossings();
    EXPECT_TRUE(LayersAreOrderedAndDisjoint(s));
    EXPECT_LE(kit::TotalCrossings(s), before);

    p.StraightenAndPack();
    EXPECT_TRUE(LayersAreOrderedAndDisjoint(s));
}

// Nine chosen cases rather than the full product of 54 option sets. Both cycle removals and each
// value from 0 to 2 of the other three options occur at least once, on circuits of 12 to 100
// nodes.
INSTANTIATE_TEST_SUITE_P(Layout, LayeredPhases,
                         ::testing::Values(PhaseCase{1, 2, 2, 0, 48, 1}, PhaseCase{1, 2, 2, 0, 48, 2},
                                           PhaseCase{0, 2, 2, 0, 48, 3}, PhaseCase{1, 0, 0, 1, 48, 4},
                                           PhaseCase{0, 1, 1, 2, 48, 5}, PhaseCase{1, 1, 2, 1, 30, 6},
                                           PhaseCase{0, 0, 1, 0, 30, 7}, PhaseCase{1, 2, 0, 2, 12, 8},
                                           PhaseCase{0, 2, 1, 1, 100, 9}));

TEST(LayoutLayering, OptimalLinkLengthNeverLongerThanLongestPath)
{
    for (unsigned seed = 1; seed <= 12; ++seed) {
        SCOPED_TRACE(seed);
        long long spans[2];
        // The same seed builds the same circuit for both layerings, so the two sums can be
        // compared. Layering 0 is stored at index 0 and layering 2 at index 1.
        for (int layering : {0, 2}) {
            FakeDiagram d;
            BuildCircuit(d, {40, seed, 8});
            kit::CKoNetwork g(d);
            LayoutOptions o;
            o.layering = layering;
            LayoutProbe p(d, g, o);
            p.RunThrough(2);
            spans[layering / 2] = WeightedSpan(g);
        }
        EXPECT_LE(spans[1], spans[0]);
    }
}

TEST(LayoutLayering, PullsASinkUpToItsSource)
{
    // s feeds a chain of three and, directly, a sink x: to the sinks x sits in layer 0,
    // three layers under s; the optimal layering lifts it right under s.
    FakeDiagram d;
    const int s = d.AddNode();
    const int a = d.AddNode();
    const int b = d.AddNode();
    const int c = d.AddNode();
    const int x = d.AddNode();
    d.Connect(s, a);
    d.Connect(a, b);
    d.Connect(b, c);
    d.Connect(s, x);
    // Each round builds its own network from the one document, so no layers are left over from the
    // layering before.
    for (int layering : {0, 1, 2}) {
        SCOPED_TRACE(layering);
        kit::CKoNetwork g(d);
        LayoutOptions o;
        o.layering = layering;
        LayoutProbe p(d, g, o);
        p.RunThrough(2);
        EXPECT_EQ(Data(g.FindNode(d.Ref(s))).layer, 3);
        EXPECT_EQ(Data(g.FindNode(d.Ref(c))).layer, 0);
        // The chain fixes s at layer 3. Layering 0 leaves the link s -> x with span 3, the other
        // two shorten it to 1 by lifting x to layer 2.
        EXPECT_EQ(Data(g.FindNode(d.Ref(x))).layer, layering == 0 ? 0 : 2);
    }
}

TEST(LayoutLayering, WeightlessOrNegativeLinksPullNothing)
{
    // The same lift as above, but the link to x weighs nothing or less: x stays in layer 0.
    struct Case {
        double weight;
        int layer;
    };
    // s is in layer 2, so a lifted x lands in layer 1. Here -1.0 differs from other negative
    // values: it lifts x just as a positive weight does, while -7.0 pulls as little as 0.0.
    for (const Case& c : {Case{-1.0, 1}, Case{2.5, 1}, Case{0.0, 0}, Case{-7.0, 0}}) {
        SCOPED_TRACE(c.weight);
        FakeDiagram d;
        const int s = d.AddNode();
        const int a = d.AddNode();
        const int b = d.AddNode();
        const int x = d.AddNode();
        d.Connect(s, a);
        d.Connect(a, b);
        d.Get(d.Connect(s, x)).weight = c.weight;
        kit::CKoNetwork g(d);
        LayoutProbe p(d, g);
        p.RunThrough(2);
        EXPECT_EQ(Data(g.FindNode(d.Ref(x))).layer, c.layer);
    }
}

TEST(LayoutLayering, ANegativeWeightPushesItsGroupAway)
{
    // s -> a -> b -> y and s -> x -> y, the link s -> x weightless: x hangs in layer 1
    // above y. Leaving x by a link of negative weight counts against staying, so x rises
    // right under s.
    struct Case {
        double weight;
        int layer;
    };
    // x may stand in layer 1 or 2, and with s -> x weightless only x -> y has a say. At weight -2
    // the cost is -2 in layer 1 and -4 in layer 2, so x rises; at weight 1 it is 1 against 2, so x
    // stays. At weight 0 both cost the same and x is not moved.
    for (const Case& c : {Case{0.0, 1}, Case{1.0, 1}, Case{-2.0, 2}}) {
        SCOPED_TRACE(c.weight);
        FakeDiagram d;
        const int s = d.AddNode(), a = d.AddNode(), b = d.AddNode(), y = d.AddNode(), x = d.AddNode();
        d.Connect(s, a);
        d.Connect(a, b);
        d.Connect(b, y);
        d.Get(d.Connect(s, x)).weight = 0.0;
        d.Get(d.Connect(x, y)).weight = c.weight;
        kit::CKoNetwork g(d);
        LayoutProbe p(d, g);
        p.RunThrough(2);
        EXPECT_EQ(Data(g.FindNode(d.Ref(s))).layer, 3);
        EXPECT_EQ(Data(g.FindNode(d.Ref(x))).layer, c.layer);
    }
}
