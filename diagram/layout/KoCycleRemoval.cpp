// Phase 1 of the layered layout: cycle removal, greedy or by depth-first search.
#include <functional>
#include <queue>
#include <vector>

#include "KoLayeredPhases.h"

namespace kit {

namespace {

// Clears marks left by an earlier run. It does not turn any link round.
void ClearReversed(KoLayeredState& state)
{
    for (std::size_t i = 0; i < state.network->LinkCount(); ++i)
        Data(state.network->Link(i)).reversed = false;
}

// Both callers finish choosing links before they call this, so their tests see every direction as
// it stood.
void Reverse(KoLayeredState& state, const std::vector<CKoNetworkLink*>& links)
{
    for (CKoNetworkLink* link : links) {
        state.network->ReverseLink(link);
        Data(link).reversed = true;
    }
}

}  // namespace

// Puts all nodes in one row, sinks from the right and sources from the left, then reverses the
// links that point left. With A to B to C to A, nothing is free at first, so A takes 0; C then
// becomes a sink and takes 2, B takes 1, and only the link from C to A is reversed. A node's id
// has to be its position in state.nodes, as the heaps and counters rely on it.
void RemoveCyclesGreedy(KoLayeredState& state)
{
    ClearReversed(state);
    const int n = static_cast<int>(state.nodes.size());
    std::vector<int> unplacedOut(static_cast<std::size_t>(n)), unplacedIn(static_cast<std::size_t>(n));
    // Min-heaps by graph order: "the first" sink or source is always the earliest node.
    std::priority_queue<int, std::vector<int>, std::greater<int>> sinks, sources;
    for (CKoNetworkNode* node : state.nodes) {
        KoNodeLayoutData& d = Data(node);
        d.scratch[0] = 1;  // still to place
        unplacedOut[static_cast<std::size_t>(d.id)] = static_cast<int>(node->OutLinks().size());
        unplacedIn[static_cast<std::size_t>(d.id)] = static_cast<int>(node->InLinks().size());
        if (node->OutLinks().empty())
            sinks.push(d.id);
        if (node->InLinks().empty())
            sources.push(d.id);
    }
    int left = 0;
    int right = n - 1;
    int placed = 0;
    auto place = [&](CKoNetworkNode* node, int position) {
        KoNodeLayoutData& d = Data(node);
        d.scratch[0] = 0;
        // For this phase the index is a place in the row of all nodes; InitializeIndices later
        // replaces it with a place within a layer.
        d.index = position;
        ++placed;
        for (CKoNetworkLink* link : node->OutLinks()) {
            KoNodeLayoutData& to = Data(link->To());
            if (to.scratch[0] && --unplacedIn[static_cast<std::size_t>(to.id)] == 0)
                sources.push(to.id);
        }
        for (CKoNetworkLink* link : node->InLinks()) {
            KoNodeLayoutData& from = Data(link->From());
            if (from.scratch[0] && --unplacedOut[static_cast<std::size_t>(from.id)] == 0)
                sinks.push(from.id);
        }
    };
    while (placed < n) {
        while (!sinks.empty()) {
            CKoNetworkNode* node = state.nodes[static_cast<std::size_t>(sinks.top())];
            sinks.pop();
            // A node can wait in both heaps, for example one without links, and is placed only the
            // first time it comes up.
            if (Data(node).scratch[0])
                place(node, right--);
        }
        while (!sources.empty()) {
            CKoNetworkNode* node = state.nodes[static_cast<std::size_t>(sources.top())];
            sources.pop();
            if (Data(node).scratch[0])
                place(node, left++);
        }
        if (placed == n)
            break;
        // Each node left still has a link in and a link out that are not settled. Taking the one
        // with the largest surplus of outgoing links costs few reversals: with 3 out and 1 in,
        // placing it on the left keeps 3 links and turns 1. Ties go to the earliest node.
        CKoNetworkNode* best = nullptr;
        int bestDiff = 0;
        for (CKoNetworkNode* node : state.nodes) {
            const KoNodeLayoutData& d = Data(node);
            if (!d.scratch[0])
                continue;
            const int diff = unplacedOut[static_cast<std::size_t>(d.id)] - unplacedIn[static_cast<std::size_t>(d.id)];
            if (!best || diff > bestDiff) {
                best = node;
                bestDiff = diff;
            }
        }
        place(best, left++);
    }
    std::vector<CKoNetworkLink*> backwards;
    for (std::size_t i = 0; i < state.network->LinkCount(); ++i) {
        CKoNetworkLink* link = state.network->Link(i);
        // A link from a node to itself has equal indices and is left alone.
        if (Data(link->From()).index > Data(link->To()).index)
            backwards.push_back(link);
    }
    Reverse(state, backwards);
}

// Reverses the links that lead back to a node whose search is still open. One counter serves both
// times, so a descendant's interval lies inside its ancestor's. With A to B to C to A, A gets 0
// and 5, B 1 and 4, C 2 and 3; the link from C to A meets an earlier start and a later finish and
// is reversed.
void RemoveCyclesDepthFirst(KoLayeredState& state)
{
    ClearReversed(state);
    for (CKoNetworkNode* node : state.nodes) {
        Data(node).scratch[1] = -1;  // discovery time
        Data(node).scratch[2] = -1;  // finish time
    }
    for (std::size_t i = 0; i < state.network->LinkCount(); ++i)
        Data(state.network->Link(i)).tree = false;

    int counter = 0;
    // Iterative, so that a long chain cannot exhaust the stack.
    std::vector<std::pair<CKoNetworkNode*, std::size_t>> stack;
    auto search = [&](CKoNetworkNode* root) {
        Data(root).scratch[1] = counter++;
        stack.emplace_back(root, 0);
        while (!stack.empty()) {
            // Both names refer into the vector, which a push may move. The link counter is
            // therefore advanced before the push, and neither name is used after it.
            auto& [node, next] = stack.back();
            if (next < node->OutLinks().size()) {
                CKoNetworkLink* link = node->OutLinks()[next++];
                CKoNetworkNode* to = link->To();
                if (Data(to).scratch[1] < 0) {
                    Data(link).tree = true;
                    Data(to).scratch[1] = counter++;
                    stack.emplace_back(to, 0);
                }
            } else {
                Data(node).scratch[2] = counter++;
                stack.pop_back();
            }
        }
    };
    for (CKoNetworkNode* node : state.nodes)
        if (node->InLinks().empty() && Data(node).scratch[1] < 0)
            search(node);
    // Picks up nodes that no source leads to, such as those of a closed cycle, so every node has
    // both times before the links are tested.
    for (CKoNetworkNode* node : state.nodes)
        if (Data(node).scratch[1] < 0)
            search(node);

    std::vector<CKoNetworkLink*> back;
    for (std::size_t i = 0; i < state.network->LinkCount(); ++i) {
        CKoNetworkLink* link = state.network->Link(i);
        const KoNodeLayoutData& from = Data(link->From());
        const KoNodeLayoutData& to = Data(link->To());
        if (!Data(link).tree && to.scratch[1] < from.scratch[1] && to.scratch[2] > from.scratch[2])
            back.push_back(link);
    }
    Reverse(state, back);
}

}  // namespace kit
