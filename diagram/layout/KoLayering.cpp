// Phase 2 of the layered layout: layer assignment by longest path (either way) or by
// the optimal link length, which refines the longest path by moving groups of nodes
// held together by tight links.
#include <algorithm>
#include <limits>
#include <functional>
#include <utility>
#include <vector>

#include "KoLayeredPhases.h"

namespace kit {

namespace {

int Layer(const CKoNetworkNode* n) { return Data(n).layer; }
int Length(const CKoNetworkLink* l) { return Data(l).length; }

void FinishLayers(KoLayeredState& state)
{
    int lowest = std::numeric_limits<int>::max();
    int highest = 0;
    for (CKoNetworkNode* n : state.nodes)
        lowest = std::min(lowest, Layer(n));
    if (state.nodes.empty())
        lowest = 0;
    for (CKoNetworkNode* n : state.nodes) {
        Data(n).layer -= lowest;
        highest = std::max(highest, Layer(n));
    }
    state.highestLayer = highest;
}

// Longest path over out-links (toSinks) or in-links, memoised; -2 marks a node in progress.
void LongestPath(KoLayeredState& state, bool toSinks, std::vector<int>& value)
{
    value.assign(state.nodes.size(), -1);
    std::vector<std::pair<CKoNetworkNode*, std::size_t>> stack;
    auto links = [toSinks](CKoNetworkNode* n) -> const std::vector<CKoNetworkLink*>& {
        return toSinks ? n->OutLinks() : n->InLinks();
    };
    auto other = [toSinks](CKoNetworkLink* l) { return toSinks ? l->To() : l->From(); };
    for (CKoNetworkNode* root : state.nodes) {
        if (value[static_cast<std::size_t>(Data(root).id)] != -1)
            continue;
        value[static_cast<std::size_t>(Data(root).id)] = -2;
        stack.emplace_back(root, 0);
        while (!stack.empty()) {
            auto& [node, next] = stack.back();
            const auto& list = links(node);
            if (next < list.size()) {
                CKoNetworkNode* o = other(list[next++]);
                if (value[static_cast<std::size_t>(Data(o).id)] == -1) {
                    value[static_cast<std::size_t>(Data(o).id)] = -2;
                    stack.emplace_back(o, 0);
                }
                continue;
            }
            int best = 0;
            for (CKoNetworkLink* l : list) {
                const int v = value[static_cast<std::size_t>(Data(other(l)).id)];
                if (v >= 0)
                    best = std::max(best, v + Length(l));
            }
            value[static_cast<std::size_t>(Data(node).id)] = best;
            stack.pop_back();
        }
    }
}

// One node's pull-up or push-down: a group around the node is shrunk, member by member,
// until the links crossing its border pull it one way; then it moves by the slack.
class GroupMover {
public:
    explicit GroupMover(KoLayeredState& state) : m_state(state)
    {
        const std::size_t n = state.nodes.size();
        m_mark.assign(n, 0);
        m_excluded.assign(n, 0);
        m_inside.assign(n, 0);
        m_balance.assign(n, 0.0);
        for (CKoNetworkNode* node : state.nodes) {
            double b = 0;
            for (CKoNetworkLink* l : node->InLinks())
                b += Data(l).weight;
            for (CKoNetworkLink* l : node->OutLinks())
                b -= Data(l).weight;
            m_balance[Id(node)] = b;
        }
    }

    void PullUp(CKoNetworkNode* node)
    {
        NewEpoch();
        for (CKoNetworkLink* l : node->InLinks())
            if (Layer(l->From()) - Layer(node) > Length(l))
                Exclude(l->From());
        Collect(node, true);
        Shrink(node, true);
    }

    void PushDown(CKoNetworkNode* node)
    {
        NewEpoch();
        Collect(node, false);
        Shrink(node, false);
    }

private:
    static std::size_t Id(const CKoNetworkNode* n) { return static_cast<std::size_t>(Data(n).id); }
    static bool Tight(const CKoNetworkLink* l) { return Layer(l->From()) - Layer(l->To()) == Length(l); }
    bool InGroup(const CKoNetworkNode* n) const { return m_mark[Id(n)] == m_epoch; }
    bool Excluded(const CKoNetworkNode* n) const { return m_excluded[Id(n)] == m_epoch; }

    void NewEpoch()
    {
        ++m_epoch;
        m_members.clear();
    }

    void Exclude(CKoNetworkNode* start)
    {
        if (Excluded(start))
            return;
        m_excluded[Id(start)] = m_epoch;
        m_queue.assign(1, start);
        for (std::size_t q = 0; q < m_queue.size(); ++q)
            for (CKoNetworkLink* l : m_queue[q]->OutLinks())
                if (Tight(l) && !Excluded(l->To())) {
                    m_excluded[Id(l->To())] = m_epoch;
                    m_queue.push_back(l->To());
                }
    }

    // Pull-up: through tight links either way, around excluded nodes. Push-down: tight
    // out-links only.
    void Collect(CKoNetworkNode* node, bool pullUp)
    {
        m_mark[Id(node)] = m_epoch;
        m_members.push_back(node);
        for (std::size_t q = 0; q < m_members.size(); ++q) {
            CKoNetworkNode* m = m_members[q];
            for (CKoNetworkLink* l : m->OutLinks())
                if (Tight(l) && !InGroup(l->To()) && !(pullUp && Excluded(l->To()))) {
                    m_mark[Id(l->To())] = m_epoch;
                    m_members.push_back(l->To());
                }
            if (!pullUp)
                continue;
            for (CKoNetworkLink* l : m->InLinks())
                if (Tight(l) && !InGroup(l->From()) && !Excluded(l->From())) {
                    m_mark[Id(l->From())] = m_epoch;
                    m_members.push_back(l->From());
                }
        }
    }

    void Shrink(CKoNetworkNode* node, bool pullUp)
    {
        // S, kept as members leave: weights of in-links from outside minus out-links to outside.
        double s = 0;
        m_position.resize(m_state.nodes.size());
        for (std::size_t i = 0; i < m_members.size(); ++i) {
            CKoNetworkNode* m = m_members[i];
            m_position[Id(m)] = static_cast<int>(i);
            int inside = 0;
            for (CKoNetworkLink* l : m->InLinks()) {
                if (InGroup(l->From()))
                    inside += pullUp ? 0 : 1;
                else
                    s += Data(l).weight;
            }
            for (CKoNetworkLink* l : m->OutLinks()) {
                if (InGroup(l->To()))
                    inside += pullUp ? 1 : 0;
                else
                    s -= Data(l).weight;
            }
            m_inside[Id(m)] = inside;
        }
        // Candidates: no out-link inside (pull-up) or no in-link from inside (push-down),
        // ordered by balance (smallest first for pull-up, largest for push-down), then
        // by place in the group.
        // The keys are distinct (the place breaks ties), so a heap gives the order of a set.
        auto& candidates = m_candidates;
        candidates.clear();
        const auto insert = [&](CKoNetworkNode* m) {
            const double b = m_balance[Id(m)];
            candidates.emplace_back(pullUp ? b : -b, m_position[Id(m)]);
            std::push_heap(candidates.begin(), candidates.end(), std::greater<>());
        };
        for (CKoNetworkNode* m : m_members)
            if (m_inside[Id(m)] == 0)
                insert(m);
        constexpr double kEpsilon = 1e-9;
        while (!candidates.empty()) {
            if (pullUp ? s > kEpsilon : s < -kEpsilon) {
                Move(pullUp);
                return;
            }
            std::pop_heap(candidates.begin(), candidates.end(), std::greater<>());
            CKoNetworkNode* m = m_members[static_cast<std::size_t>(candidates.back().second)];
            candidates.pop_back();
            m_mark[Id(m)] = 0;  // released
            for (CKoNetworkLink* l : m->InLinks()) {
                if (InGroup(l->From())) {
                    s -= Data(l).weight;
                    if (!pullUp)
                        continue;
                    if (--m_inside[Id(l->From())] == 0)
                        insert(l->From());
                } else {
                    s -= Data(l).weight;
                }
            }
            for (CKoNetworkLink* l : m->OutLinks()) {
                if (InGroup(l->To())) {
                    s += Data(l).weight;
                    if (pullUp)
                        continue;
                    if (--m_inside[Id(l->To())] == 0)
                        insert(l->To());
                } else {
                    s += Data(l).weight;
                }
            }
            if (m == node)
                return;
        }
    }

    // Moves the remaining members by the smallest slack of the links that leave the group
    // on the side it is pulled to.
    void Move(bool up)
    {
        int slack = std::numeric_limits<int>::max();
        for (CKoNetworkNode* m : m_members) {
            if (!InGroup(m))
                continue;
            if (up) {
                for (CKoNetworkLink* l : m->InLinks())
                    if (!InGroup(l->From()))
                        slack = std::min(slack, Layer(l->From()) - Layer(m) - Length(l));
            } else {
                for (CKoNetworkLink* l : m->OutLinks())
                    if (!InGroup(l->To()))
                        slack = std::min(slack, Layer(m) - Layer(l->To()) - Length(l));
            }
        }
        if (slack == std::numeric_limits<int>::max() || slack <= 0)
            return;
        for (CKoNetworkNode* m : m_members)
            if (InGroup(m))
                Data(m).layer += up ? slack : -slack;
    }

    KoLayeredState& m_state;
    int m_epoch = 0;
    std::vector<int> m_mark;
    std::vector<int> m_excluded;
    std::vector<int> m_inside;
    std::vector<int> m_position;
    std::vector<double> m_balance;
    std::vector<CKoNetworkNode*> m_members;
    std::vector<CKoNetworkNode*> m_queue;
    std::vector<std::pair<double, int>> m_candidates;  // a heap, smallest first
};

}  // namespace

void AssignLayersLongestPathToSinks(KoLayeredState& state)
{
    std::vector<int> layer;
    LongestPath(state, true, layer);
    for (CKoNetworkNode* n : state.nodes)
        Data(n).layer = layer[static_cast<std::size_t>(Data(n).id)];
    FinishLayers(state);
}

void AssignLayersLongestPathFromSources(KoLayeredState& state)
{
    std::vector<int> depth;
    LongestPath(state, false, depth);
    int greatest = 0;
    for (int d : depth)
        greatest = std::max(greatest, d);
    for (CKoNetworkNode* n : state.nodes)
        Data(n).layer = greatest - depth[static_cast<std::size_t>(Data(n).id)];
    FinishLayers(state);
}

void AssignLayersOptimal(KoLayeredState& state)
{
    AssignLayersLongestPathToSinks(state);
    GroupMover mover(state);
    std::vector<char> visited(state.nodes.size(), 0);
    std::vector<std::pair<CKoNetworkNode*, std::size_t>> stack;
    for (CKoNetworkNode* root : state.nodes) {
        if (!root->InLinks().empty() || visited[static_cast<std::size_t>(Data(root).id)])
            continue;
        visited[static_cast<std::size_t>(Data(root).id)] = 1;
        stack.emplace_back(root, 0);
        // Post-order: a node moves only after everything below it has.
        while (!stack.empty()) {
            auto& [node, next] = stack.back();
            if (next < node->OutLinks().size()) {
                CKoNetworkNode* to = node->OutLinks()[next++]->To();
                if (!visited[static_cast<std::size_t>(Data(to).id)]) {
                    visited[static_cast<std::size_t>(Data(to).id)] = 1;
                    stack.emplace_back(to, 0);
                }
                continue;
            }
            CKoNetworkNode* done = node;
            stack.pop_back();
            mover.PullUp(done);
            mover.PushDown(done);
        }
    }
    FinishLayers(state);
}

}  // namespace kit
