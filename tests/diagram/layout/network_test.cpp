// The layout graph built from a document, and its editing operations.
#include <gtest/gtest.h>

#include <algorithm>

#include "FakeDiagram.h"
#include "KoNetwork.h"

using kit::CKoNetwork;
using kit::CKoNetworkLink;
using kit::CKoNetworkNode;
using kit::KoLayoutKind;

namespace {

// Compares pointers, not ends, so parallel links are told apart. A link listed twice is not
// noticed here; the totals in ExpectConsistent catch that.
bool Holds(const std::vector<CKoNetworkLink*>& list, const CKoNetworkLink* link)
{
    return std::find(list.begin(), list.end(), link) != list.end();
}

// Every link sits in exactly its ends' lists, and every listed link belongs to the graph.
void ExpectConsistent(const CKoNetwork& g)
{
    // The totals and the searches below work together: if each link is found in both its lists and
    // the lists hold no more entries than there are links, nothing is listed twice or left behind.
    // A self loop counts once in each list of its node.
    std::size_t in = 0, out = 0;
    for (std::size_t i = 0; i < g.NodeCount(); ++i) {
        in += g.Node(i)->InLinks().size();
        out += g.Node(i)->OutLinks().size();
        for (const CKoNetworkLink* l : g.Node(i)->InLinks())
            EXPECT_EQ(l->To(), g.Node(i));
        for (const CKoNetworkLink* l : g.Node(i)->OutLinks())
            EXPECT_EQ(l->From(), g.Node(i));
    }
    EXPECT_EQ(in, g.LinkCount());
    EXPECT_EQ(out, g.LinkCount());
    for (std::size_t i = 0; i < g.LinkCount(); ++i) {
        EXPECT_TRUE(Holds(g.Link(i)->From()->OutLinks(), g.Link(i)));
        EXPECT_TRUE(Holds(g.Link(i)->To()->InLinks(), g.Link(i)));
    }
}

// A selection given by object ids; an empty list selects nothing. It keeps a reference to the
// document, which therefore has to outlive it.
class OnlySome : public kit::CKoLayoutSelection {
public:
    OnlySome(const FakeDiagram& d, std::vector<int> ids) : m_d(d), m_ids(std::move(ids)) {}
    bool Holds(kit::KoObjectRef o) const override
    {
        return std::find(m_ids.begin(), m_ids.end(), m_d.IdOf(o)) != m_ids.end();
    }

private:
    const FakeDiagram& m_d;
    std::vector<int> m_ids;
};

}  // namespace

TEST(LayoutGraph, TopLevelObjectsBecomeNodesAndLinksJoinTheirAncestors)
{
    FakeDiagram d;
    const int a = d.AddNode(100, 100, 0, 0);
    const int b = d.AddNode(200, 60, 500, -300);
    d.AddChild(a, KoLayoutKind::Node);  // a node's label: a child, never a node
    const int label = d.AddLinkLabel();
    const int link = d.Connect(a, b);
    // Building the network in document order alone would meet the link before either end has a
    // node.
    d.PutFirst(link);  // the link lies before its nodes in the document

    CKoNetwork g(d);
    // The sizes are asserted, because the nodes are fetched by index next.
    ASSERT_EQ(g.NodeCount(), 2u);
    ASSERT_EQ(g.LinkCount(), 1u);
    EXPECT_EQ(g.Node(0)->Object(), d.Ref(a));
    EXPECT_EQ(g.Node(1)->Object(), d.Ref(b));
    EXPECT_EQ(g.Node(1)->position, (kit::KoLayoutPoint{500, -300}));
    EXPECT_EQ(g.FindNode(d.Ref(label)), nullptr);
    const CKoNetworkLink* l = g.FindLink(d.Ref(link));
    ASSERT_NE(l, nullptr);
    EXPECT_EQ(l->From(), g.FindNode(d.Ref(a)));
    EXPECT_EQ(l->To(), g.FindNode(d.Ref(b)));
    ExpectConsistent(g);
}

TEST(LayoutGraph, PortInsideANestedObjectAttachesToTheTopLevelArea)
{
    FakeDiagram d;
    const int area = d.AddNode(300, 300);
    const int inner = d.AddChild(area, KoLayoutKind::Node, 100, 100);
    const int b = d.AddNode();
    // The link's port belongs to inner, and inner to area. The search for the link's node has to
    // climb past inner, which has no node of its own.
    const int link = d.AddLink(d.AddPort(inner, 50, 0), d.AddPort(b, -50, 0));

    CKoNetwork g(d);
    ASSERT_EQ(g.NodeCount(), 2u);
    EXPECT_EQ(g.FindLink(d.Ref(link))->From()->Object(), d.Ref(area));
}

TEST(LayoutGraph, LinkWithAnEndOutsideTheGraphMapsToNone)
{
    FakeDiagram d;
    const int a = d.AddNode();
    const int b = d.AddNode();
    // -1 leaves the link without a second port. It is not selected either, so it gets no entry at
    // all.
    const int dangling = d.AddLink(d.AddPort(a, 50, 0), -1);
    const int toUnselected = d.Connect(a, b);

    // Holds a and the link, but not b. The link is thus considered and finds no node at its far
    // end.
    OnlySome selection(d, {a, toUnselected});
    CKoNetwork g(d, &selection);
    EXPECT_EQ(g.NodeCount(), 1u);
    EXPECT_EQ(g.LinkCount(), 0u);
    // FindLink returns null both for a link that was skipped and for one that was never
    // considered; HasLinkEntry tells the two apart.
    EXPECT_TRUE(g.HasLinkEntry(d.Ref(toUnselected)));
    EXPECT_EQ(g.FindLink(d.Ref(toUnselected)), nullptr);
    EXPECT_FALSE(g.HasLinkEntry(d.Ref(dangling)));  // not selected
}

TEST(LayoutGraph, LinkBetweenTwoPortsOfOneNodeIsASelfLoopThatGoes)
{
    FakeDiagram d;
    const int a = d.AddNode();
    const int b = d.AddNode();
    // Two different ports, but both lead to node a, so the link's ends are the same node.
    d.AddLink(d.AddPort(a, 50, 0), d.AddPort(a, -50, 0));
    const int ab = d.Connect(a, b);

    CKoNetwork g(d);
    ASSERT_EQ(g.LinkCount(), 2u);
    EXPECT_EQ(g.Link(0)->From(), g.Link(0)->To());
    g.DeleteSelfLoops();
    ASSERT_EQ(g.LinkCount(), 1u);
    // The remaining link moves up to index 0, and the lookup by document object must still find
    // it.
    EXPECT_EQ(g.Link(0), g.FindLink(d.Ref(ab)));
    ExpectConsistent(g);
}

TEST(LayoutGraph, EditingKeepsBothListsOfEveryNodeConsistent)
{
    CKoNetwork g;
    // These nodes have no document object; the editing operations work on the graph alone.
    CKoNetworkNode* a = g.AddNode(std::make_unique<CKoNetworkNode>());
    CKoNetworkNode* b = g.AddNode(std::make_unique<CKoNetworkNode>());
    CKoNetworkNode* c = g.AddNode(std::make_unique<CKoNetworkNode>());
    CKoNetworkLink* ab = g.LinkNodes(a, b);
    CKoNetworkLink* bc = g.LinkNodes(b, c);
    CKoNetworkLink* ca = g.LinkNodes(c, a);

    CKoNetwork other;
    CKoNetworkNode* stranger = other.AddNode(std::make_unique<CKoNetworkNode>());
    // A node of another graph is refused with null, and no link is made.
    EXPECT_EQ(g.LinkNodes(a, stranger), nullptr);

    g.ReverseLink(ca);
    EXPECT_EQ(ca->From(), a);
    EXPECT_EQ(ca->To(), c);
    // The turned link goes to the end of its new lists, behind ab.
    EXPECT_EQ(a->OutLinks(), (std::vector<CKoNetworkLink*>{ab, ca}));
    EXPECT_TRUE(c->OutLinks().empty());
    ExpectConsistent(g);

    // Takes ab and bc along with the node, so of three links ca is left. Neither ab nor bc is used
    // after this.
    g.RemoveNode(b);
    EXPECT_EQ(g.NodeCount(), 2u);
    EXPECT_EQ(g.LinkCount(), 1u);
    EXPECT_EQ(a->OutLinks(), (std::vector<CKoNetworkLink*>{ca}));
    ExpectConsistent(g);
    (void)bc;

    // Removing a link leaves its nodes in the graph, with empty lists.
    g.RemoveLink(ca);
    EXPECT_EQ(g.LinkCount(), 0u);
    ExpectConsistent(g);
}

TEST(LayoutGraph, CommitMovesObjectsButNotDummies)
{
    FakeDiagram d;
    const int a = d.AddNode(100, 100, 0, 0);
    const int label = d.AddChild(a, KoLayoutKind::Node);
    CKoNetwork g(d);
    // A node without an object, as the layout adds for its dummies. It gets a position below, but
    // there is nothing in the document to move.
    g.AddNode(std::make_unique<CKoNetworkNode>());
    g.Node(0)->position = {1000, -500};
    g.Node(1)->position = {7, 7};
    g.CommitAll(d);
    EXPECT_EQ(d.Centre(a), (kit::KoLayoutPoint{1000, -500}));
    EXPECT_EQ(d.Centre(label), (kit::KoLayoutPoint{1000, -500}));  // children follow
    // One move for a; its label comes along without a move of its own, and the dummy causes none.
    EXPECT_EQ(d.moves, 1);
}
