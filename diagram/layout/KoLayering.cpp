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
// Works on a flat copy of the links and layers by node id, written back by Finish().
class GroupMover {
public:
    explicit GroupMover(KoLayeredState& state) : m_state(state)
    {
        const std::size_t n = state.nodes.size();
        m_mark.assign(n, 0);
        m_excluded.assign(n, 0);
        m_inside.assign(n, 0);
        m_balance.assign(n, 0.0);
        m_position.assign(n, 0);
        m_layer.resize(n);
        m_inAt.assign(n + 1, 0);
        m_outAt.assign(n + 1, 0);
        m_in.clear();
        m_out.clear();
        for (std::size_t i = 0; i < n; ++i) {
            const CKoNetworkNode* node = state.nodes[i];
            m_layer[i] = Layer(node);
            double b = 0;
            for (const CKoNetworkLink* l : node->InLinks()) {
                b += Data(l).weight;
                m_in.push_back({Id(l->From()), Length(l), Data(l).weight});
            }
            for (const CKoNetworkLink* l : node->OutLinks()) {
                b -= Data(l).weight;
                m_out.push_back({Id(l->To()), Length(l), Data(l).weight});
            }
            m_balance[i] = b;
            m_inAt[i + 1] = m_in.size();
            m_outAt[i + 1] = m_out.size();
        }
    }

    void PullUp(const CKoNetworkNode* node)
    {
        NewEpoch();
        const std::size_t id = Id(node);
        for (const Arc& a : In(id))
            if (m_layer[a.other] - m_layer[id] > a.length)
                Exclude(a.other);
        Collect(id, true);
        Shrink(id, true);
    }

    void PushDown(const CKoNetworkNode* node)
    {
        NewEpoch();
        Collect(Id(node), false);
        Shrink(Id(node), false);
    }

    void Finish()
    {
        for (std::size_t i = 0; i < m_layer.size(); ++i)
            Data(m_state.nodes[i]).layer = m_layer[i];
    }

private:
    struct Arc {
        std::size_t other;
        int length;
        double weight;
    };
    struct Arcs {
        const Arc* first;
        const Arc* last;
        const Arc* begin() const { return first; }
        const Arc* end() const { return last; }
    };
    static std::size_t Id(const CKoNetworkNode* n) { return static_cast<std::size_t>(Data(n).id); }
    Arcs In(std::size_t id) const { return {m_in.data() + m_inAt[id], m_in.data() + m_inAt[id + 1]}; }
    Arcs Out(std::size_t id) const { return {m_out.data() + m_outAt[id], m_out.data() + m_outAt[id + 1]}; }
    // A link from `from` to `to` lies as short as its length allows.
    bool Tight(std::size_t from, std::size_t to, int length) const { return m_layer[from] - m_layer[to] == length; }
    bool InGroup(std::size_t n) const { return m_mark[n] == m_epoch; }
    bool Excluded(std::size_t n) const { return m_excluded[n] == m_epoch; }

    void NewEpoch()
    {
        ++m_epoch;
        m_members.clear();
    }

    void Exclude(std::size_t start)
    {
        if (Excluded(start))
            return;
        m_excluded[start] = m_epoch;
        m_queue.assign(1, start);
        for (std::size_t q = 0; q < m_queue.size(); ++q) {
            const std::size_t from = m_queue[q];
            for (const Arc& a : Out(from))
                if (Tight(from, a.other, a.length) && !Excluded(a.other)) {
                    m_excluded[a.other] = m_epoch;
                    m_queue.push_back(a.other);
                }
        }
    }

    // Pull-up: through tight links either way, around excluded nodes. Push-down: tight
    // out-links only.
    void Collect(std::size_t node, bool pullUp)
    {
        m_mark[node] = m_epoch;
        m_members.push_back(node);
        for (std::size_t q = 0; q < m_members.size(); ++q) {
            const std::size_t m = m_members[q];
            for (const Arc& a : Out(m))
                if (Tight(m, a.other, a.length) && !InGroup(a.other) && !(pullUp && Excluded(a.other))) {
                    m_mark[a.other] = m_epoch;
                    m_members.push_back(a.other);
                }
            if (!pullUp)
                continue;
            for (const Arc& a : In(m))
                if (Tight(a.other, m, a.length) && !InGroup(a.other) && !Excluded(a.other)) {
                    m_mark[a.other] = m_epoch;
                    m_members.push_back(a.other);
                }
        }
    }

    void Shrink(std::size_t node, bool pullUp)
    {
        // S, kept as members leave: weights of in-links from outside minus out-links to outside.
        double s = 0;
        for (std::size_t i = 0; i < m_members.size(); ++i) {
            const std::size_t m = m_members[i];
            m_position[m] = static_cast<int>(i);
            int inside = 0;
            for (const Arc& a : In(m)) {
                if (InGroup(a.other))
                    inside += pullUp ? 0 : 1;
                else
                    s += a.weight;
            }
            for (const Arc& a : Out(m)) {
                if (InGroup(a.other))
                    inside += pullUp ? 1 : 0;
                else
                    s -= a.weight;
            }
            m_inside[m] = inside;
        }
        // Candidates: no out-link inside (pull-up) or no in-link from inside (push-down),
        // ordered by balance (smallest first for pull-up, largest for push-down), then
        // by place in the group.
        // The keys are distinct (the place breaks ties), so a heap gives the order of a set.
        auto& candidates = m_candidates;
        candidates.clear();
        const auto insert = [&](std::size_t m) {
            const double b = m_balance[m];
            candidates.emplace_back(pullUp ? b : -b, m_position[m]);
            std::push_heap(candidates.begin(), candidates.end(), std::greater<>());
        };
        for (std::size_t m : m_members)
            if (m_inside[m] == 0)
                insert(m);
        constexpr double kEpsilon = 1e-9;
        while (!candidates.empty()) {
            if (pullUp ? s > kEpsilon : s < -kEpsilon) {
                Move(pullUp);
                return;
            }
            std::pop_heap(candidates.begin(), candidates.end(), std::greater<>());
            const std::size_t m = m_members[static_cast<std::size_t>(candidates.back().second)];
            candidates.pop_back();
            m_mark[m] = 0;  // released
            for (const Arc& a : In(m)) {
                if (InGroup(a.other)) {
                    s -= a.weight;
                    if (!pullUp)
                        continue;
                    if (--m_inside[a.other] == 0)
                        insert(a.other);
                } else {
                    s -= a.weight;
                }
            }
            for (const Arc& a : Out(m)) {
                if (InGroup(a.other)) {
                    s += a.weight;
                    if (pullUp)
                        continue;
                    if (--m_inside[a.other] == 0)
                        insert(a.other);
                } else {
                    s += a.weight;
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
        for (std::size_t m : m_members) {
            if (!InGroup(m))
                continue;
            if (up) {
                for (const Arc& a : In(m))
                    if (!InGroup(a.other))
                        slack = std::min(slack, m_layer[a.other] - m_layer[m] - a.length);
            } else {
                for (const Arc& a : Out(m))
                    if (!InGroup(a.other))
                        slack = std::min(slack, m_layer[m] - m_layer[a.other] - a.length);
            }
        }
        if (slack == std::numeric_limits<int>::max() || slack <= 0)
            return;
        for (std::size_t m : m_members)
            if (InGroup(m))
                m_layer[m] += up ? slack : -slack;
    }

    KoLayeredState& m_state;
    int m_epoch = 0;
    std::vector<int> m_mark;
    std::vector<int> m_excluded;
    std::vector<int> m_inside;
    std::vector<int> m_position;
    std::vector<double> m_balance;
    std::vector<int> m_layer;                   // by node id
    std::vector<Arc> m_in, m_out;               // by node, in the order of its link lists
    std::vector<std::size_t> m_inAt, m_outAt;   // by node id: first arc; one past the last
    std::vector<std::size_t> m_members;
    std::vector<std::size_t> m_queue;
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
    mover.Finish();
    FinishLayers(state);
}

}  // namespace kit
