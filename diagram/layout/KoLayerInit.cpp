// Phases 4 and 5 of the layered layout: the first order within each layer and the
// first columns.
#include <algorithm>
#include <vector>

#include "KoLayeredPhases.h"

namespace kit {

namespace {

// Numbers the node and, depth first, every not yet numbered node reached through its
// active links (out-links towards lower layers or in-links towards higher ones), taken
// in the order of their port column offset at this node.
void NumberFrom(KoLayeredState& state, CKoNetworkNode* root, bool alongOut)
{
    auto sorted = [alongOut](CKoNetworkNode* n) {
        // Sorts a copy, which leaves the network's own link order as it is. Links with equal
        // offsets keep that order.
        std::vector<CKoNetworkLink*> links = alongOut ? n->OutLinks() : n->InLinks();
        std::stable_sort(links.begin(), links.end(), [alongOut](CKoNetworkLink* a, CKoNetworkLink* b) {
            return alongOut ? Data(a).fromColumnOffset < Data(b).fromColumnOffset
                            : Data(a).toColumnOffset < Data(b).toColumnOffset;
        });
        return links;
    };
    struct Frame {
        CKoNetworkNode* node;
        std::vector<CKoNetworkLink*> links;
        std::size_t next;
    };
    std::vector<Frame> stack;
    auto visit = [&](CKoNetworkNode* n) {
        KoNodeLayoutData& d = Data(n);
        // The layer's count so far is the node's index, so indices in a layer run from 0 without
        // gaps.
        d.index = state.layerCounts[static_cast<std::size_t>(d.layer)]++;
        stack.push_back({n, sorted(n), 0});
    };
    visit(root);
    while (!stack.empty()) {
        Frame& f = stack.back();
        if (f.next >= f.links.size()) {
            stack.pop_back();
            continue;
        }
        CKoNetworkLink* link = f.links[f.next++];
        CKoNetworkNode* other = alongOut ? link->To() : link->From();
        // The index test numbers each node once and also ends the walk. The frame reference is not
        // used after the visit, which may move the stack.
        if (Data(link).active && Data(other).index < 0)
            visit(other);
    }
}

}  // namespace

// Option 1 starts at the highest layer and follows out-links, option 2 starts at layer 0 and
// follows in-links, and other values number the nodes in graph order. Within a layer, nodes that
// an earlier walk reached are skipped.
void InitializeIndices(KoLayeredState& state)
{
    const std::size_t layerCount = static_cast<std::size_t>(state.highestLayer + 1);
    state.layerCounts.assign(layerCount, 0);
    for (CKoNetworkNode* n : state.nodes)
        Data(n).index = -1;
    const int option = state.options.initialize;
    if (option == 1 || option == 2) {
        std::vector<std::vector<CKoNetworkNode*>> byLayer(layerCount);
        for (CKoNetworkNode* n : state.nodes)
            byLayer[static_cast<std::size_t>(Data(n).layer)].push_back(n);
        for (std::size_t i = 0; i < layerCount; ++i) {
            // With three layers, option 1 takes them as 2, 1, 0 and option 2 as 0, 1, 2.
            const std::size_t layer = option == 1 ? layerCount - 1 - i : i;
            for (CKoNetworkNode* n : byLayer[layer])
                if (Data(n).index < 0)
                    NumberFrom(state, n, option == 1);
        }
    } else {
        for (CKoNetworkNode* n : state.nodes)
            Data(n).index = state.layerCounts[static_cast<std::size_t>(Data(n).layer)]++;
    }
    state.widestLayer = 0;
    for (std::size_t k = 0; k < layerCount; ++k)
        if (state.layerCounts[k] > state.layerCounts[static_cast<std::size_t>(state.widestLayer)])
            state.widestLayer = static_cast<int>(k);
    state.RebuildLayers();
}

// Packs each layer from column 0 without gaps, as MedianReorder does later, so the layers have to
// be in index order by now. A node covers 2 * halfWidth + 1 columns around its centre: half widths
// 1, 0 and 2 give columns 1, 3 and 6, and the last column in use is 8.
void InitializeColumns(KoLayeredState& state)
{
    state.largestColumn = 0;
    for (auto& layer : state.layers) {
        int running = 0;
        for (CKoNetworkNode* n : layer) {
            KoNodeLayoutData& d = Data(n);
            d.column = d.halfWidth + running;
            running += 2 * d.halfWidth + 1;
        }
        // An empty layer offers -1 here, which the maximum discards.
        state.largestColumn = std::max(state.largestColumn, running - 1);
    }
}

}  // namespace kit
