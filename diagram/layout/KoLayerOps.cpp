#include "KoLayerOps.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

#include "KoLayeredPhases.h"

namespace kit {

namespace {

// Safety bounds for loops whose end the rules imply but do not guarantee; no real
// diagram comes near them.
constexpr int kPassLimit = 10000;
constexpr double kTolerance = 1e-9;

// Calls f(straightening weight, other node, own column offset, other column offset, own
// offset, other offset) for every active link of n on the side. Flat links (both ends in one layer,
// from links of length 0) belong to neither side.
template <class F>
void ForEachLink(const CKoNetworkNode* n, KoSide side, F&& f)
{
    const KoNodeLayoutData& nd = Data(n);
    if (nd.upper) {
        const KoLinkEnd* from = (side & KoUpper) ? nd.upper : nd.lower;
        const KoLinkEnd* to = (side & KoLower) ? nd.end : nd.lower;
        for (const KoLinkEnd* e = from; e < to; ++e)
            f(Data(e->link).straightening, e->other, e->ownColumnOffset, e->otherColumnOffset, e->ownOffset, e->otherOffset);
        return;
    }
    const int layer = nd.layer;
    if (side & KoUpper)
        for (const CKoNetworkLink* l : n->InLinks()) {
            const KoLinkLayoutData& d = Data(l);
            if (d.active && Data(l->From()).layer != layer)
                f(d.straightening, l->From(), d.toColumnOffset, d.fromColumnOffset, d.toOffset, d.fromOffset);
        }
    if (side & KoLower)
        for (const CKoNetworkLink* l : n->OutLinks()) {
            const KoLinkLayoutData& d = Data(l);
            if (d.active && Data(l->To()).layer != layer)
                f(d.straightening, l->To(), d.fromColumnOffset, d.toColumnOffset, d.fromOffset, d.toOffset);
        }
}

// The same over every active link of n, flat links included, as f(straightening weight,
// other node, own column offset, other column offset).
template <class F>
void ForEachActiveLink(const CKoNetworkNode* n, F&& f)
{
    const KoNodeLayoutData& nd = Data(n);
    if (nd.upper && !nd.flat) {
        for (const KoLinkEnd* e = nd.upper; e < nd.end; ++e)
            f(Data(e->link).straightening, e->other, e->ownColumnOffset, e->otherColumnOffset);
        return;
    }
    for (const CKoNetworkLink* l : n->InLinks())
        if (Data(l).active)
            f(Data(l).straightening, l->From(), Data(l).toColumnOffset, Data(l).fromColumnOffset);
    for (const CKoNetworkLink* l : n->OutLinks())
        if (Data(l).active)
            f(Data(l).straightening, l->To(), Data(l).fromColumnOffset, Data(l).toColumnOffset);
}

// Nodes standing between the ends of the flat links of u and v (a link between the two
// counted once), with u at place iu and v at place iv.
long long FlatPenalty(const CKoNetworkNode* u, int iu, const CKoNetworkNode* v, int iv)
{
    long long penalty = 0;
    auto add = [&](const CKoNetworkNode* n, int at, const CKoNetworkNode* other) {
        if (other == u || other == v) {
            if (n == u)  // the link between them, once
                penalty += std::abs(iu - iv) - 1;
            return;
        }
        penalty += std::abs(at - Data(other).index) - 1;
    };
    for (const CKoNetworkNode* n : {u, v}) {
        const int at = n == u ? iu : iv;
        const int layer = Data(n).layer;
        for (const CKoNetworkLink* l : n->InLinks())
            if (Data(l).active && Data(l->From()).layer == layer)
                add(n, at, l->From());
        for (const CKoNetworkLink* l : n->OutLinks())
            if (Data(l).active && Data(l->To()).layer == layer)
                add(n, at, l->To());
    }
    return penalty;
}

// The places a pass looks at, in increasing order: at first all, then only those that a
// change since they were last looked at may concern. A change may also bring in the next
// place within the same pass.
class PassList {
public:
    void Reset(std::size_t count)
    {
        m_todo.resize(count);
        for (std::size_t i = 0; i < count; ++i)
            m_todo[i] = i;
    }
    void Begin()
    {
        m_again.clear();
        m_next = 0;
        m_now = kNone;
    }
    bool Next(std::size_t& i)
    {
        if (m_now != kNone) {
            i = m_now;
            m_now = kNone;
            if (m_next < m_todo.size() && m_todo[m_next] == i)
                ++m_next;
            return true;
        }
        if (m_next < m_todo.size()) {
            i = m_todo[m_next++];
            return true;
        }
        return false;
    }
    // Place i is looked at in the next pass; places come in increasing order.
    void Again(std::size_t i)
    {
        if (m_again.empty() || m_again.back() < i)
            m_again.push_back(i);
    }
    // Place i, the next one up, is looked at now.
    void Now(std::size_t i) { m_now = i; }
    void End() { m_todo.swap(m_again); }

private:
    static constexpr std::size_t kNone = ~std::size_t{0};
    std::vector<std::size_t> m_todo, m_again;
    std::size_t m_next = 0;
    std::size_t m_now = kNone;
};

// Bounds the memory of the result caches; past it they start afresh.
constexpr std::size_t kCachedPlacesLimit = std::size_t{1} << 22;

// Order of a link end within a layer: node index first, then port offset.
std::int64_t EndKey(int index, int offset)
{
    return (static_cast<std::int64_t>(index) << 32) + static_cast<std::int64_t>(offset) + (std::int64_t{1} << 31);
}

int PortColumn(const CKoNetworkNode* other, int otherColumnOffset) { return Data(other).column + otherColumnOffset; }

void PortColumns(const CKoNetworkNode* n, KoSide side, std::vector<double>& out)
{
    out.clear();
    ForEachLink(n, side, [&](int, const CKoNetworkNode* other, int, int otherCol, int, int) {
        out.push_back(PortColumn(other, otherCol));
    });
}

bool Covers(const KoNodeLayoutData& d, int column) { return d.column - d.halfWidth <= column && column <= d.column + d.halfWidth; }

}  // namespace

long long GapCrossings(const KoLayeredState& state, int k)
{
    if (k < 0 || k + 1 >= static_cast<int>(state.layers.size()))
        return 0;
    struct End {
        std::int64_t bottom;
        std::int64_t top;
    };
    static thread_local std::vector<End> ends;
    ends.clear();
    for (const CKoNetworkNode* n : state.layers[static_cast<std::size_t>(k)])
        ForEachLink(n, KoUpper, [&](int, const CKoNetworkNode* other, int, int, int own, int far) {
            ends.push_back({EndKey(Data(n).index, own), EndKey(Data(other).index, far)});
        });
    if (ends.size() < 2)
        return 0;
    // Two links cross when their ends lie in opposite orders on the two layers; few links
    // are counted pair by pair.
    if (ends.size() <= 64) {
        long long crossings = 0;
        for (std::size_t i = 0; i < ends.size(); ++i)
            for (std::size_t j = i + 1; j < ends.size(); ++j)
                crossings += (ends[i].bottom < ends[j].bottom && ends[i].top > ends[j].top) ||
                             (ends[j].bottom < ends[i].bottom && ends[j].top > ends[i].top);
        return crossings;
    }
    std::sort(ends.begin(), ends.end(), [](const End& a, const End& b) {
        return a.bottom != b.bottom ? a.bottom < b.bottom : a.top < b.top;
    });
    static thread_local std::vector<std::int64_t> tops;
    tops.resize(ends.size());
    for (std::size_t i = 0; i < ends.size(); ++i)
        tops[i] = ends[i].top;
    std::sort(tops.begin(), tops.end());
    tops.erase(std::unique(tops.begin(), tops.end()), tops.end());
    // Fenwick tree over the ranks of the top ends seen so far.
    static thread_local std::vector<int> tree;
    tree.assign(tops.size() + 1, 0);
    auto rank = [&](std::int64_t t) {
        return static_cast<std::size_t>(std::lower_bound(tops.begin(), tops.end(), t) - tops.begin()) + 1;
    };
    auto countUpTo = [&](std::size_t r) {
        int s = 0;
        for (; r > 0; r -= r & (~r + 1))
            s += tree[r];
        return s;
    };
    long long crossings = 0;
    int inserted = 0;
    std::size_t i = 0;
    while (i < ends.size()) {
        // Ends at the same bottom place have no order there, so they cross nothing.
        std::size_t j = i;
        while (j < ends.size() && ends[j].bottom == ends[i].bottom) {
            crossings += inserted - countUpTo(rank(ends[j].top));
            ++j;
        }
        for (; i < j; ++i) {
            for (std::size_t r = rank(ends[i].top); r < tree.size(); r += r & (~r + 1))
                ++tree[r];
            ++inserted;
        }
    }
    return crossings;
}

long long TotalCrossings(KoLayeredState& state)
{
    const std::size_t layers = state.layers.size();
    if (state.gapKey.size() != layers || state.layerVersion.size() != layers)
        state.RebuildLayers();
    long long total = 0;
    for (std::size_t g = 0; g + 1 < layers; ++g) {
        const KoLayeredState::GapKey key{state.layerVersion[g], state.layerVersion[g + 1]};
        if (!(state.gapKey[g] == key)) {
            if (const long long* hit = state.gapResults.Find(key.low, key.high)) {
                state.gapCrossings[g] = *hit;
            } else {
                if (state.gapResults.Size() > kCachedPlacesLimit / 8)
                    state.gapResults.Clear();
                state.Build(static_cast<int>(g));
                state.Build(static_cast<int>(g) + 1);
                state.gapCrossings[g] = GapCrossings(state, static_cast<int>(g));
                state.gapResults.Put(key.low, key.high, state.gapCrossings[g]);
            }
            state.gapKey[g] = key;
        }
        total += state.gapCrossings[g];
    }
    return total;
}

bool Barycentre(const CKoNetworkNode* n, KoSide side, double& value)
{
    double sum = 0;
    int count = 0;
    ForEachLink(n, side, [&](int, const CKoNetworkNode* other, int, int otherCol, int, int) {
        sum += PortColumn(other, otherCol);
        ++count;
    });
    value = count ? sum / count : -1;
    return count != 0;
}

namespace {

// The median and the barycentre of the node's port columns on the side from one reading
// of its links, the barycentre summed in the order Barycentre() sums.
bool MedianAndBarycentre(const CKoNetworkNode* n, KoSide side, double& median, double& barycentre)
{
    static thread_local std::vector<double> columns;
    PortColumns(n, side, columns);
    if (columns.empty()) {
        median = barycentre = -1;
        return false;
    }
    double sum = 0;
    for (const double c : columns)
        sum += c;
    barycentre = sum / static_cast<double>(columns.size());
    std::sort(columns.begin(), columns.end());
    const std::size_t m = columns.size() / 2;
    median = columns.size() % 2 ? columns[m] : (columns[m - 1] + columns[m]) / 2;
    return true;
}

}  // namespace

bool Median(const CKoNetworkNode* n, KoSide side, double& value)
{
    double barycentre = 0;
    return MedianAndBarycentre(n, side, value, barycentre);
}

bool MedianReorder(KoLayeredState& state, int k, KoSide side)
{
    auto& layer = state.layers[static_cast<std::size_t>(k)];
    const std::size_t m = layer.size();
    if (m == 0)
        return false;
    state.Build(k);
    if (side & KoUpper)
        state.Build(k + 1);
    if (side & KoLower)
        state.Build(k - 1);
    struct Entry {
        CKoNetworkNode* node;
        double median;
        double barycentre;
    };
    static thread_local std::vector<Entry> entries;
    entries.clear();
    for (CKoNetworkNode* n : layer) {
        Entry e{n, 0, 0};
        if (!MedianAndBarycentre(n, side, e.median, e.barycentre))
            e.median = e.barycentre = Data(n).column;
        entries.push_back(e);
    }
    // Any stable sort gives exactly the order of the adjacent-swap sort.
    auto before = [](const Entry& a, const Entry& b) {
        return a.median != b.median ? a.median < b.median : a.barycentre < b.barycentre;
    };
    if (m <= 32) {
        for (std::size_t i = 1; i < m; ++i)
            for (std::size_t j = i; j > 0 && before(entries[j], entries[j - 1]); --j)
                std::swap(entries[j], entries[j - 1]);
    } else {
        std::stable_sort(entries.begin(), entries.end(), before);
    }
    bool changed = false;
    int running = 0;
    bool moved = false;
    for (std::size_t i = 0; i < m; ++i) {
        changed |= entries[i].node != layer[i];
        layer[i] = entries[i].node;
        KoNodeLayoutData& d = Data(layer[i]);
        d.index = static_cast<int>(i);
        moved |= d.column != d.halfWidth + running;
        d.column = d.halfWidth + running;
        running += 2 * d.halfWidth + 1;
    }
    if (changed || moved)
        state.TouchLayer(k);
    return changed;
}

KoSide SideOf(int direction)
{
    if (direction > 0)
        return KoLower;
    if (direction < 0)
        return KoUpper;
    return KoBothSides;
}

long long NodeLinkLength(const CKoNetworkNode* n, int column, KoSide side)
{
    long long total = 0;
    ForEachLink(n, side, [&](int weight, const CKoNetworkNode* other, int ownCol, int otherCol, int, int) {
        const long long distance = std::llabs(static_cast<long long>(column) + ownCol - PortColumn(other, otherCol));
        total += weight * (distance + 1);
    });
    return total;
}

double BarycentreDistance(const CKoNetworkNode* n, int column, KoSide side)
{
    double distance = 0;
    double b = 0;
    if ((side & KoUpper) && Barycentre(n, KoUpper, b))
        distance += std::fabs(column - b);
    if ((side & KoLower) && Barycentre(n, KoLower, b))
        distance += std::fabs(column - b);
    return distance;
}

long long WeightedLinkLength(const KoLayeredState& state)
{
    long long total = 0;
    const CKoNetwork& graph = *state.network;
    for (std::size_t i = 0; i < graph.LinkCount(); ++i) {
        const CKoNetworkLink* l = graph.Link(i);
        const KoLinkLayoutData& d = Data(l);
        if (!d.active)
            continue;
        const long long distance = std::llabs(static_cast<long long>(Data(l->To()).column) + d.toColumnOffset -
                                              Data(l->From()).column - d.fromColumnOffset);
        total += d.straightening * (distance + 1);
    }
    return total;
}

namespace {

std::uint64_t VersionOf(const KoLayeredState& state, int k)
{
    return k >= 0 && static_cast<std::size_t>(k) < state.layerVersion.size() ? state.layerVersion[static_cast<std::size_t>(k)] : 0;
}

KoLayeredState::ExchangeMemo* MemoOf(KoLayeredState& state, int k, KoSide side)
{
    auto& memos = state.exchangeStable[side - 1];
    return static_cast<std::size_t>(k) < memos.size() ? &memos[static_cast<std::size_t>(k)] : nullptr;
}

// Far-end keys of the nodes' links, sorted per node and side in the state's array beside
// the link ends. A node's keys on a side read only the facing layer's order, so they are
// sorted again only when that layer's version differs from the one they were sorted for.
struct LayerKeys {
    static void Fill(KoLayeredState& state, const std::vector<CKoNetworkNode*>& layer, std::uint64_t above, std::uint64_t below)
    {
        if (state.endKeys.size() != state.linkEnds.size() || state.endKeysFor.size() != 2 * state.nodes.size()) {
            state.endKeys.assign(state.linkEnds.size(), 0);
            state.endKeysFor.assign(2 * state.nodes.size(), kNoVersion);
        }
        for (const CKoNetworkNode* n : layer) {
            const KoNodeLayoutData& d = Data(n);
            for (int s = 0; s < 2; ++s) {
                std::uint64_t& sortedFor = state.endKeysFor[2 * static_cast<std::size_t>(d.id) + static_cast<std::size_t>(s)];
                const std::uint64_t facing = s == 0 ? above : below;
                if (sortedFor == facing)
                    continue;
                sortedFor = facing;
                const KoLinkEnd* from = s == 0 ? d.upper : d.lower;
                const KoLinkEnd* to = s == 0 ? d.lower : d.end;
                std::int64_t* keys = state.endKeys.data() + (from - state.linkEnds.data());
                std::int64_t* out = keys;
                for (const KoLinkEnd* e = from; e < to; ++e)
                    *out++ = EndKey(Data(e->other).index, e->otherOffset);
                std::sort(keys, out);
            }
        }
    }
    // Crossings of the links of nodes u and v on one side (0 upper, 1 lower): with u left
    // of v (`left`) and with v left of u (`right`). Ends at the same place cross in
    // neither order.
    static void Crossings(const KoLayeredState& state, const CKoNetworkNode* u, const CKoNetworkNode* v, int s,
                          long long& left, long long& right)
    {
        long long below = 0, above = 0;
        const std::int64_t* a = nullptr;
        const std::int64_t* aEnd = nullptr;
        const std::int64_t* b = nullptr;
        const std::int64_t* bEnd = nullptr;
        Range(state, u, s, a, aEnd);
        Range(state, v, s, b, bEnd);
        const std::int64_t* lt = b;
        const std::int64_t* le = b;
        for (; a < aEnd; ++a) {
            while (lt < bEnd && *lt < *a)
                ++lt;
            if (le < lt)
                le = lt;
            while (le < bEnd && *le <= *a)
                ++le;
            below += lt - b;
            above += bEnd - le;
        }
        left = below;
        right = above;
    }

private:
    static constexpr std::uint64_t kNoVersion = ~std::uint64_t{0};
    static void Range(const KoLayeredState& state, const CKoNetworkNode* n, int s, const std::int64_t*& begin,
                      const std::int64_t*& end)
    {
        const KoNodeLayoutData& d = Data(n);
        const KoLinkEnd* from = s == 0 ? d.upper : d.lower;
        const KoLinkEnd* to = s == 0 ? d.lower : d.end;
        begin = state.endKeys.data() + (from - state.linkEnds.data());
        end = begin + (to - from);
    }
};

// The gap a side of layer k faces: upper k, lower k - 1.
int GapOf(int k, int s) { return s == 0 ? k : k - 1; }

}  // namespace

bool AdjacentExchange(KoLayeredState& state, int k, KoSide side, bool lengths, int direction)
{
    auto& layer = state.layers[static_cast<std::size_t>(k)];
    const std::size_t m = layer.size();
    if (m < 2)
        return false;
    // By crossings alone the outcome depends only on this layer and the orders of its
    // neighbours, which their versions identify exactly.
    const bool cached = !lengths && state.exchangeCaches;
    KoLayeredState::ExchangeMemo* memo = cached ? MemoOf(state, k, side) : nullptr;
    const std::uint64_t above = (side & KoUpper) ? VersionOf(state, k + 1) : 0;
    const std::uint64_t below = (side & KoLower) ? VersionOf(state, k - 1) : 0;
    if (memo && memo->self == VersionOf(state, k) && memo->above == above && memo->below == below)
        return false;
    const std::uint64_t selfBefore = VersionOf(state, k);
    KoLayeredState::ExchangeKey cacheKey;
    if (cached) {
        cacheKey = {above, below, side};
        if (const KoLayeredState::ExchangeResult* hit = state.exchangeResults.Find(VersionOf(state, k), cacheKey)) {
            // The same contents as when the result was first found.
            const bool swapped = hit->swapped;
            if (swapped)
                state.SetLayerVersion(k, hit->version);
            if (memo && hit->stable)
                *memo = {VersionOf(state, k), above, below};
            return swapped;
        }
    }
    // Both neighbours are read: a swap changes the crossings of both gaps, and keeping
    // both counts spares recounting them.
    state.Build(k);
    state.Build(k + 1);
    state.Build(k - 1);
    // The far ends do not move while this layer is exchanged, so their keys hold.
    LayerKeys::Fill(state, layer, VersionOf(state, k + 1), VersionOf(state, k - 1));
    const KoSide costSide = SideOf(direction);
    // Crossings of the pair at each place, kept until a swap next to it.
    struct PairCrossings {
        long long c1[2] = {0, 0}, c2[2] = {0, 0};  // by side
        bool known = false;
    };
    long long gapChange[2] = {0, 0};
    static thread_local std::vector<PairCrossings> pairs;
    pairs.assign(m - 1, {});
    bool any = false;
    bool stable = false;
    // Without flat links a pair's choice depends only on its two nodes and their columns,
    // so a pass looks again only at the pairs next to a swap.
    static thread_local PassList places;
    places.Reset(m - 1);
    for (int pass = 0; pass < kPassLimit; ++pass) {
        bool swapped = false;
        places.Begin();
        for (std::size_t i = 0; places.Next(i);) {
            CKoNetworkNode* u = layer[i];
            CKoNetworkNode* v = layer[i + 1];
            long long flat1 = 0, flat2 = 0;
            if (state.flatLinks) {
                const int iu = static_cast<int>(i);
                flat1 = FlatPenalty(u, iu, v, iu + 1);
                flat2 = FlatPenalty(u, iu + 1, v, iu);
                if (flat2 > flat1)
                    continue;
            }
            PairCrossings& pair = pairs[i];
            if (!pair.known) {
                for (int s = 0; s < 2; ++s)
                    if (side & (s == 0 ? KoUpper : KoLower)) {
                        LayerKeys::Crossings(state, u, v, s, pair.c1[s], pair.c2[s]);
                    }
                pair.known = true;
            }
            const long long c1 = pair.c1[0] + pair.c1[1];
            const long long c2 = pair.c2[0] + pair.c2[1];
            if (flat2 == flat1 && (c2 > c1 || (c2 == c1 && !lengths)))
                continue;
            KoNodeLayoutData& du = Data(u);
            KoNodeLayoutData& dv = Data(v);
            const int newV = du.column - du.halfWidth + dv.halfWidth;
            const int newU = dv.column + dv.halfWidth - du.halfWidth;
            bool swap = flat2 < flat1 || c2 < c1;
            if (!swap) {
                const long long l1 = NodeLinkLength(u, du.column, costSide) + NodeLinkLength(v, dv.column, costSide);
                const long long l2 = NodeLinkLength(u, newU, costSide) + NodeLinkLength(v, newV, costSide);
                if (l1 > l2) {
                    swap = true;
                } else if (l1 == l2) {
                    const double b1 = BarycentreDistance(u, du.column, costSide) + BarycentreDistance(v, dv.column, costSide);
                    const double b2 = BarycentreDistance(u, newU, costSide) + BarycentreDistance(v, newV, costSide);
                    swap = b1 > b2 + kTolerance;
                }
            }
            if (!swap)
                continue;
            du.column = newU;
            dv.column = newV;
            std::swap(layer[i], layer[i + 1]);
            for (int s = 0; s < 2; ++s) {
                if (side & (s == 0 ? KoUpper : KoLower)) {
                    gapChange[s] += pair.c2[s] - pair.c1[s];
                    std::swap(pair.c1[s], pair.c2[s]);
                } else {
                    // v now stands at i, u at i + 1.
                    long long now = 0, was = 0;
                    LayerKeys::Crossings(state, v, u, s, now, was);
                    gapChange[s] += now - was;
                }
            }
            if (i > 0)
                pairs[i - 1].known = false;
            if (i + 2 < m)
                pairs[i + 1].known = false;
            du.index = static_cast<int>(i + 1);
            dv.index = static_cast<int>(i);
            swapped = any = true;
            if (i > 0)
                places.Again(i - 1);
            if (i + 2 < m)
                places.Now(i + 1);
        }
        if (!swapped) {
            stable = true;
            break;
        }
        if (state.flatLinks)
            places.Reset(m - 1);
        else
            places.End();
    }
    if (any) {
        state.TouchLayer(k);
        // The gaps on the exchanged sides changed by the swaps' own crossings alone.
        const int gaps = static_cast<int>(state.layers.size()) - 1;
        for (int s = 0; s < 2 && state.gapKey.size() == state.layers.size(); ++s) {
            const int g = GapOf(k, s);
            if (g < 0 || g >= gaps)
                continue;
            const std::uint64_t far = VersionOf(state, s == 0 ? k + 1 : k - 1);
            const KoLayeredState::GapKey before = s == 0 ? KoLayeredState::GapKey{selfBefore, far}
                                                         : KoLayeredState::GapKey{far, selfBefore};
            const KoLayeredState::GapKey after = s == 0 ? KoLayeredState::GapKey{VersionOf(state, k), far}
                                                        : KoLayeredState::GapKey{far, VersionOf(state, k)};
            const std::size_t at = static_cast<std::size_t>(g);
            const long long* was = state.gapKey[at] == before ? &state.gapCrossings[at] : state.gapResults.Find(before.low, before.high);
            if (was)
                state.gapResults.Put(after.low, after.high, *was + gapChange[s]);
        }
    }
    if (cached) {
        if (state.exchangeArena.size() > kCachedPlacesLimit) {
            state.BuildAll();
            state.exchangeResults.Clear();
            state.exchangeArena.clear();
            state.versionContent.clear();
        }
        KoLayeredState::ExchangeResult result;
        result.swapped = any;
        if (any) {
            const std::uint64_t version = VersionOf(state, k);
            if (version >= state.versionContent.size())
                state.versionContent.resize(static_cast<std::size_t>(version) + version / 2 + 64, 0);
            state.versionContent[version] = state.exchangeArena.size();
            for (const CKoNetworkNode* n : layer) {
                state.exchangeArena.push_back(static_cast<std::uint32_t>(Data(n).id));
                state.exchangeArena.push_back(static_cast<std::uint32_t>(Data(n).column));
            }
        }
        result.version = VersionOf(state, k);
        result.stable = stable;
        state.exchangeResults.Put(selfBefore, cacheKey, result);
        // A pass that swapped nothing ended the exchange, so another would swap nothing.
        if (memo && stable)
            *memo = {VersionOf(state, k), above, below};
    }
    return any;
}

void NormalizeColumns(KoLayeredState& state)
{
    if (state.nodes.empty()) {
        state.largestColumn = 0;
        return;
    }
    int smallest = INT_MAX;
    int largest = INT_MIN;
    for (const KoNodeLayoutData& d : state.Records()) {
        smallest = std::min(smallest, d.column - d.halfWidth);
        largest = std::max(largest, d.column + d.halfWidth);
    }
    if (smallest != 0)
        for (KoNodeLayoutData& d : state.Records())
            d.column -= smallest;
    state.largestColumn = std::max(largest - smallest, 0);
}

namespace {

// A node's costs as functions of its column, while the other layers stand still: the
// weighted targets of its links and its barycentres.
struct NodeCosts {
    std::vector<std::pair<int, long long>> targets;  // straightening weight, column that makes the link straight
    bool hasUpper = false, hasLower = false;
    double upper = 0, lower = 0;

    void Fill(const CKoNetworkNode* n, KoSide side)
    {
        // One pass per side gives the targets and the side's barycentre, summed in the
        // order Barycentre() sums.
        targets.clear();
        for (const KoSide one : {KoUpper, KoLower}) {
            bool& has = one == KoUpper ? hasUpper : hasLower;
            double& barycentre = one == KoUpper ? upper : lower;
            has = false;
            if (!(side & one))
                continue;
            double sum = 0;
            int count = 0;
            ForEachLink(n, one, [&](int weight, const CKoNetworkNode* other, int ownCol, int otherCol, int, int) {
                const int port = PortColumn(other, otherCol);
                targets.emplace_back(weight, static_cast<long long>(port) - ownCol);
                sum += port;
                ++count;
            });
            has = count != 0;
            barycentre = count ? sum / count : -1;
        }
    }
    // The link lengths at the column, one to its left and one to its right, in one pass.
    void Lengths(int column, long long& left, long long& here, long long& right) const
    {
        left = here = right = 0;
        for (const auto& [weight, straight] : targets) {
            const long long off = column - straight;
            left += weight * (std::llabs(off - 1) + 1);
            here += weight * (std::llabs(off) + 1);
            right += weight * (std::llabs(off + 1) + 1);
        }
    }
    double Distance(int column) const
    {
        return (hasUpper ? std::fabs(column - upper) : 0.0) + (hasLower ? std::fabs(column - lower) : 0.0);
    }
};

}  // namespace

bool ShiftNodes(KoLayeredState& state, int k, int direction)
{
    auto& layer = state.layers[static_cast<std::size_t>(k)];
    const std::size_t m = layer.size();
    const KoSide side = SideOf(direction);
    static thread_local std::vector<NodeCosts> costs;
    if (costs.size() < m)
        costs.resize(m);
    for (std::size_t i = 0; i < m; ++i)
        costs[i].Fill(layer[i], side);
    // A node that chose to stay chooses so again until it or a neighbour moves: its
    // costs depend only on its column and on the gaps to its neighbours.
    static thread_local PassList places;
    places.Reset(m);
    bool any = false;
    for (int pass = 0; pass < kPassLimit; ++pass) {
        bool moved = false;
        places.Begin();
        for (std::size_t i = 0; places.Next(i);) {
            KoNodeLayoutData& d = Data(layer[i]);
            const int c = d.column;
            int left = c;
            int right = c;
            if (i == 0) {
                left = c - 1;
            } else {
                const KoNodeLayoutData& l = Data(layer[i - 1]);
                if (c - l.column - 1 > d.halfWidth + l.halfWidth)
                    left = c - 1;
            }
            if (i + 1 == m) {
                right = c + 1;
            } else {
                const KoNodeLayoutData& r = Data(layer[i + 1]);
                if (r.column - c - 1 > d.halfWidth + r.halfWidth)
                    right = c + 1;
            }
            const NodeCosts& f = costs[i];
            long long leftCost = 0, cost = 0, rightCost = 0;
            f.Lengths(c, leftCost, cost, rightCost);
            auto better = [&](int at, long long cc) {
                return cc < cost || (cc == cost && f.Distance(at) < f.Distance(c) - kTolerance);
            };
            int target = c;
            if (left != c && better(left, leftCost))
                target = left;
            if (right != c && better(right, rightCost))
                target = right;
            if (target != c) {
                d.column = target;
                moved = any = true;
                if (i > 0)
                    places.Again(i - 1);
                places.Again(i);
                if (i + 1 < m)
                    places.Now(i + 1);
            }
        }
        if (!moved)
            break;
        places.End();
    }
    NormalizeColumns(state);
    return any;
}

bool ShiftAndExchange(KoLayeredState& state, int k, int direction)
{
    if (k < 0 || k >= static_cast<int>(state.layers.size()))
        return false;
    bool any = false;
    for (int round = 0; round < kPassLimit; ++round) {
        bool changed = ShiftNodes(state, k, direction);
        if (!changed)
            changed = AdjacentExchange(state, k, SideOf(direction), true, direction);
        if (!changed)
            break;
        any = true;
    }
    return any;
}

void MedianPlacement(KoLayeredState& state, int k, int direction)
{
    if (k < 0 || k >= static_cast<int>(state.layers.size()))
        return;
    auto& layer = state.layers[static_cast<std::size_t>(k)];
    const std::size_t m = layer.size();
    const KoSide side = SideOf(direction);
    // The medians read only the other layers, which stand still meanwhile.
    static thread_local std::vector<std::pair<bool, double>> medians;
    medians.resize(m);
    for (std::size_t i = 0; i < m; ++i)
        medians[i].first = Median(layer[i], side, medians[i].second);
    // Neighbours bound every move, but nothing forbids two nodes trading places for ever.
    const int passes = 4 * (state.largestColumn + static_cast<int>(m)) + 16;
    for (int pass = 0; pass < passes; ++pass) {
        bool changed = false;
        for (std::size_t i = 0; i < m; ++i) {
            KoNodeLayoutData& d = Data(layer[i]);
            const KoNodeLayoutData* l = i > 0 ? &Data(layer[i - 1]) : nullptr;
            const KoNodeLayoutData* r = i + 1 < m ? &Data(layer[i + 1]) : nullptr;
            const int c = d.column;
            int target = c;
            if (medians[i].first) {
                target = static_cast<int>(medians[i].second);
            } else if (l && r) {
                target = (l->column + l->halfWidth + r->column - r->halfWidth) / 2;
            } else if (l) {
                // One column towards the only neighbour, unless it already touches it.
                if (c - d.halfWidth - 1 > l->column + l->halfWidth)
                    target = c - 1;
            } else if (r) {
                if (c + d.halfWidth + 1 < r->column - r->halfWidth)
                    target = c + 1;
            }
            if (l)
                target = std::max(target, l->column + l->halfWidth + d.halfWidth + 1);
            if (r)
                target = std::min(target, r->column - r->halfWidth - d.halfWidth - 1);
            if (target != c) {
                d.column = target;
                changed = true;
            }
        }
        if (!changed)
            break;
    }
    NormalizeColumns(state);
}

namespace {

void ShiftRightOf(KoLayeredState& state, int column)
{
    for (KoNodeLayoutData& d : state.Records())
        if (d.column - d.halfWidth > column)
            --d.column;
    --state.largestColumn;
}

void RemoveEmptyColumns(KoLayeredState& state)
{
    // The largest column shrinks with every removal, so the scan ends at the last node.
    std::vector<int> cover(static_cast<std::size_t>(std::max(state.largestColumn, 0)) + 2, 0);
    for (const CKoNetworkNode* n : state.nodes) {
        const KoNodeLayoutData& d = Data(n);
        const int from = std::max(d.column - d.halfWidth, 0);
        const int to = std::min(d.column + d.halfWidth, static_cast<int>(cover.size()) - 2);
        if (from <= to) {
            ++cover[static_cast<std::size_t>(from)];
            --cover[static_cast<std::size_t>(to) + 1];
        }
    }
    std::vector<int> emptyBefore(cover.size(), 0);
    int running = 0;
    int empty = 0;
    for (std::size_t c = 0; c + 1 < cover.size(); ++c) {
        emptyBefore[c] = empty;
        running += cover[c];
        if (running == 0)
            ++empty;
    }
    emptyBefore.back() = empty;
    if (empty == 0)
        return;
    for (CKoNetworkNode* n : state.nodes) {
        KoNodeLayoutData& d = Data(n);
        const int leftEdge = std::clamp(d.column - d.halfWidth, 0, static_cast<int>(emptyBefore.size()) - 1);
        d.column -= emptyBefore[static_cast<std::size_t>(leftEdge)];
    }
    state.largestColumn -= empty;
}

void MergeColumns(KoLayeredState& state)
{
    const std::size_t layerCount = state.layers.size();
    std::vector<char> atI(layerCount), atNext(layerCount);
    for (int i = 0; i < state.largestColumn; ++i) {
        for (int guard = 0; guard < kPassLimit && i < state.largestColumn; ++guard) {
            std::fill(atI.begin(), atI.end(), 0);
            std::fill(atNext.begin(), atNext.end(), 0);
            bool both = false;
            for (const KoNodeLayoutData& d : state.Records()) {
                const std::size_t k = static_cast<std::size_t>(d.layer);
                atI[k] |= Covers(d, i);
                atNext[k] |= Covers(d, i + 1);
                if (atI[k] && atNext[k]) {
                    both = true;
                    break;
                }
            }
            if (both)
                break;
            ShiftRightOf(state, i);
        }
    }
    NormalizeColumns(state);
}

// Component shifting works on its own flat copy of the columns and links, by node id,
// and writes the columns back when it ends.
struct FlatLayout {
    struct Link {
        int other, ownColumnOffset, otherColumnOffset, weight;
    };
    std::vector<int> column, halfWidth;    // by node id
    std::vector<Link> links;               // every active link of each node, flat links included
    std::vector<std::size_t> linksAt;      // by node id, and one past the last
    std::vector<std::vector<int>> layers;  // node ids in index order

    explicit FlatLayout(const KoLayeredState& state)
    {
        const std::size_t count = state.nodes.size();
        column.resize(count);
        halfWidth.resize(count);
        linksAt.resize(count + 1);
        for (std::size_t id = 0; id < count; ++id) {
            const CKoNetworkNode* n = state.nodes[id];
            column[id] = Data(n).column;
            halfWidth[id] = Data(n).halfWidth;
            linksAt[id] = links.size();
            ForEachActiveLink(n, [&](int weight, const CKoNetworkNode* other, int ownCol, int otherCol) {
                links.push_back({Data(other).id, ownCol, otherCol, weight});
            });
        }
        linksAt[count] = links.size();
        for (const auto& layer : state.layers) {
            auto& ids = layers.emplace_back();
            for (const CKoNetworkNode* n : layer)
                ids.push_back(Data(n).id);
        }
    }
    void WriteBack(KoLayeredState& state) const
    {
        for (std::size_t id = 0; id < column.size(); ++id)
            Data(state.nodes[id]).column = column[id];
    }
};

// Steps of component shifting towards a column. What a step needs of the layout (the
// touching neighbours in every layer, each component's farthest facing edge) is kept
// until the layout moves.
class ComponentShifter {
public:
    ComponentShifter(FlatLayout& flat, int direction, const std::vector<int>& component, int components)
        : m_flat(flat), m_direction(direction), m_component(component), m_groups(components + 1)
    {
        m_blocks.resize(static_cast<std::size_t>(m_groups));
        m_members.resize(static_cast<std::size_t>(components));
        for (std::size_t id = 0; id < component.size(); ++id)
            m_members[static_cast<std::size_t>(component[id])].push_back(static_cast<int>(id));
    }

    // The layout moved: the touching neighbours are read again at the next step.
    void Moved() { m_valid = false; }
    // The last step was taken back.
    void Undone()
    {
        for (int c : m_movedComponents)
            m_farthest[static_cast<std::size_t>(c)] -= m_direction > 0 ? -1 : 1;
        m_valid = false;
    }

    // One step towards column x; the ids of the nodes it moved go to `moved`.
    void Step(int x, std::vector<int>& moved)
    {
        moved.clear();
        if (!m_valid)
            Read();
        for (auto& b : m_blocks)
            b.clear();
        for (const Touching& t : m_touching) {
            const int ga = GroupOf(t.edgeA, t.componentA, x);
            const int gb = GroupOf(t.edgeB, t.componentB, x);
            if (ga == gb)
                continue;
            if (m_direction > 0)
                m_blocks[static_cast<std::size_t>(ga)].push_back(gb);
            else
                m_blocks[static_cast<std::size_t>(gb)].push_back(ga);
        }
        m_stays.assign(static_cast<std::size_t>(m_groups), 0);
        m_queue.assign(1, 0);
        m_stays[0] = 1;
        for (std::size_t q = 0; q < m_queue.size(); ++q)
            for (int h : m_blocks[static_cast<std::size_t>(m_queue[q])])
                if (!m_stays[static_cast<std::size_t>(h)]) {
                    m_stays[static_cast<std::size_t>(h)] = 1;
                    m_queue.push_back(h);
                }
        // Only a component with a node that does not reach x can move.
        auto moves = [&](int c) {
            return !m_stays[static_cast<std::size_t>(c) + 1] &&
                   (m_direction > 0 ? m_farthest[static_cast<std::size_t>(c)] > x : m_farthest[static_cast<std::size_t>(c)] < x);
        };
        const int step = m_direction > 0 ? -1 : 1;
        m_movedComponents.clear();
        for (int c = 0; c + 1 < m_groups; ++c) {
            if (!moves(c))
                continue;
            // Its farthest node moves, and those that stay reach x: the farthest edge moves by the step.
            m_movedComponents.push_back(c);
            m_farthest[static_cast<std::size_t>(c)] += step;
            for (int id : m_members[static_cast<std::size_t>(c)]) {
                if (Reaches(Edge(id), x))
                    continue;
                m_flat.column[static_cast<std::size_t>(id)] += step;
                moved.push_back(id);
            }
        }
    }

private:
    // The edge of a node that faces the target side.
    int Edge(int id) const
    {
        const std::size_t i = static_cast<std::size_t>(id);
        return m_direction > 0 ? m_flat.column[i] - m_flat.halfWidth[i] : m_flat.column[i] + m_flat.halfWidth[i];
    }
    bool Reaches(int edge, int x) const { return m_direction > 0 ? edge <= x : edge >= x; }
    // Group 0: the nodes that reach x; every other node: its component's number + 1.
    int GroupOf(int edge, int component, int x) const { return Reaches(edge, x) ? 0 : component + 1; }

    void Read()
    {
        m_touching.clear();
        const std::vector<int>& column = m_flat.column;
        const std::vector<int>& halfWidth = m_flat.halfWidth;
        for (const auto& layer : m_flat.layers)
            for (std::size_t i = 0; i + 1 < layer.size(); ++i) {
                const std::size_t a = static_cast<std::size_t>(layer[i]), b = static_cast<std::size_t>(layer[i + 1]);
                if (column[a] + halfWidth[a] + 1 == column[b] - halfWidth[b])
                    m_touching.push_back({Edge(layer[i]), Edge(layer[i + 1]), m_component[a], m_component[b]});
            }
        if (m_farthest.empty()) {
            m_farthest.assign(static_cast<std::size_t>(m_groups - 1), m_direction > 0 ? INT_MIN : INT_MAX);
            for (std::size_t id = 0; id < column.size(); ++id) {
                int& far = m_farthest[static_cast<std::size_t>(m_component[id])];
                const int edge = Edge(static_cast<int>(id));
                far = m_direction > 0 ? std::max(far, edge) : std::min(far, edge);
            }
        }
        m_valid = true;
    }

    // Neighbours in a layer with no free column between them, a left of b.
    struct Touching {
        int edgeA, edgeB;
        int componentA, componentB;
    };

    FlatLayout& m_flat;
    const int m_direction;
    const std::vector<int>& m_component;
    const int m_groups;
    bool m_valid = false;
    std::vector<Touching> m_touching;
    std::vector<std::vector<int>> m_members;  // by component: node ids
    std::vector<int> m_farthest;  // by component: its facing edge farthest from the target side
    std::vector<int> m_movedComponents;  // in the last step
    std::vector<std::vector<int>> m_blocks;
    std::vector<char> m_stays;
    std::vector<int> m_queue;
};

// Change of the weighted link length when `moved` shifted by `step` columns: only links
// with one end among them change.
long long LengthChange(const FlatLayout& flat, const std::vector<int>& moved, int step, std::vector<char>& isMoved)
{
    for (int id : moved)
        isMoved[static_cast<std::size_t>(id)] = 1;
    long long change = 0;
    for (int id : moved) {
        const std::size_t i = static_cast<std::size_t>(id);
        const long long own = flat.column[i];
        for (std::size_t e = flat.linksAt[i]; e < flat.linksAt[i + 1]; ++e) {
            const FlatLayout::Link& l = flat.links[e];
            if (isMoved[static_cast<std::size_t>(l.other)])
                continue;
            const long long far = static_cast<long long>(flat.column[static_cast<std::size_t>(l.other)]) + l.otherColumnOffset;
            const long long now = std::llabs(own + l.ownColumnOffset - far);
            const long long was = std::llabs(own - step + l.ownColumnOffset - far);
            change += l.weight * (now - was);
        }
    }
    for (int id : moved)
        isMoved[static_cast<std::size_t>(id)] = 0;
    return change;
}

void ShiftComponentsTowardsColumns(KoLayeredState& state, int direction)
{
    FlatLayout flat(state);
    const std::size_t count = state.nodes.size();
    // Connected components over active links in either direction.
    std::vector<int> component(count, -1);
    int components = 0;
    std::vector<int> queue;
    for (std::size_t start = 0; start < count; ++start) {
        if (component[start] >= 0)
            continue;
        component[start] = components;
        queue.assign(1, static_cast<int>(start));
        for (std::size_t q = 0; q < queue.size(); ++q) {
            const std::size_t at = static_cast<std::size_t>(queue[q]);
            for (std::size_t e = flat.linksAt[at]; e < flat.linksAt[at + 1]; ++e) {
                int& c = component[static_cast<std::size_t>(flat.links[e].other)];
                if (c < 0) {
                    c = components;
                    queue.push_back(flat.links[e].other);
                }
            }
        }
        ++components;
    }
    // The layout before the last shift is the saved one, so undoing that shift restores it.
    std::vector<int> moved;
    std::vector<char> isMoved(count, 0);
    const int step = direction > 0 ? -1 : 1;
    // The nodes that reach column x grow from one column to the next only by those whose
    // facing edge lies on it; when none does and the last shift moved nothing, the
    // groups and blocks are the same and the shift moves nothing again.
    std::vector<int> edges;
    bool edgesValid = false;
    ComponentShifter shifter(flat, direction, component, components);
    bool movedNothing = false;
    for (int s = 0; s <= state.largestColumn; ++s) {
        const int x = direction > 0 ? s : state.largestColumn - s;
        if (movedNothing) {
            if (!edgesValid) {
                edges.assign(static_cast<std::size_t>(state.largestColumn) + 1, 0);
                for (std::size_t id = 0; id < count; ++id) {
                    const int edge = direction > 0 ? flat.column[id] - flat.halfWidth[id] : flat.column[id] + flat.halfWidth[id];
                    if (edge >= 0 && edge <= state.largestColumn)
                        ++edges[static_cast<std::size_t>(edge)];
                }
                edgesValid = true;
            }
            if (edges[static_cast<std::size_t>(x)] == 0)
                continue;
        }
        movedNothing = false;
        for (int guard = 0; guard < kPassLimit; ++guard) {
            shifter.Step(x, moved);
            if (moved.empty()) {
                movedNothing = true;
                break;
            }
            edgesValid = false;
            shifter.Moved();
            const long long change = LengthChange(flat, moved, step, isMoved);
            if (change > 0) {
                for (int id : moved)
                    flat.column[static_cast<std::size_t>(id)] -= step;
                shifter.Undone();
                break;
            }
            if (change == 0)
                break;
        }
    }
    flat.WriteBack(state);
    int largest = 0;
    for (std::size_t id = 0; id < count; ++id)
        largest = std::max(largest, flat.column[id] + flat.halfWidth[id]);
    state.largestColumn = largest;
}

}  // namespace

void Pack(KoLayeredState& state, int direction)
{
    if (state.nodes.empty())
        return;
    RemoveEmptyColumns(state);
    MergeColumns(state);
    ShiftComponentsTowardsColumns(state, direction);
}

}  // namespace kit
