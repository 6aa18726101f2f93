/*
 * Holds the working records of one layout run and gives each layer a version number that stands
 * for its order and columns. Attach hands out the records, and RebuildLayers derives the layer
 * lists and a flat array of links from them. Afterwards a layer can change in place, followed by
 * TouchLayer, or by version alone through SetLayerVersion or Restore. In the second case the nodes
 * lag behind until Build brings them up to date, so Build must run before their order or columns
 * are read. KoSavedLayout keeps its copies inside the state and renews only the layers that
 * changed.
 */
#include "KoLayeredState.h"

#include <algorithm>

namespace kit {

void KoLayeredState::Attach(CKoNetwork& graph, const KoLayeredOptions& opts)
{
    Detach();
    network = &graph;
    options = opts;
    for (std::size_t i = 0; i < graph.NodeCount(); ++i)
        AttachNode(graph.Node(i));
    for (std::size_t i = 0; i < graph.LinkCount(); ++i)
        AttachLink(graph.Link(i));
}

void KoLayeredState::Detach()
{
    if (network) {
        for (std::size_t i = 0; i < network->NodeCount(); ++i)
            network->Node(i)->layoutData = nullptr;
        for (std::size_t i = 0; i < network->LinkCount(); ++i)
            network->Link(i)->layoutData = nullptr;
    }
    nodes.clear();
    layers.clear();
    flatLinks = false;
    linkEnds.clear();
    endKeys.clear();
    endKeysFor.clear();
    layerCounts.clear();
    layerVersion.clear();
    layerBuilt.clear();
    saved.clear();
    changedLayers.clear();
    layerChanged.clear();
    gapKey.clear();
    gapCrossings.clear();
    gapResults.Clear();
    exchangeCaches = false;
    // Comes after the version lists are emptied: this call builds pending layers first, and with
    // no versions left there is nothing to build from the cleared lists.
    ClearExchangeCaches();
    // Nothing keyed by a version is left, so numbering starts again: the table of version
    // contents is indexed by version and would otherwise grow with every layout run.
    versionContent = {};
    // Starting at 1 means the counter never hands out 0, which ExchangeSettled uses for a
    // neighbour that is absent or not read.
    nextVersion = 1;
    m_nodeData.clear();
    m_linkData.clear();
}

void KoLayeredState::AttachNode(CKoNetworkNode* node)
{
    KoNodeLayoutData& d = m_nodeData.emplace_back();
    // The id is the node's position in nodes; Build relies on that to turn a stored id back into a
    // node.
    d.id = static_cast<int>(nodes.size());
    nodes.push_back(node);
    // The node keeps this address while further records are added, so m_nodeData must be a
    // container that does not move its elements as it grows.
    node->layoutData = &d;
}

void KoLayeredState::AttachLink(CKoNetworkLink* link)
{
    link->layoutData = &m_linkData.emplace_back();
}

// To be called after a layer's order or columns were changed in place. The fresh number makes
// results cached under the old one miss, and layerBuilt follows because the nodes already hold the
// new content. A layer out of range is ignored.
void KoLayeredState::TouchLayer(int layer)
{
    if (layer < 0 || static_cast<std::size_t>(layer) >= layerVersion.size())
        return;
    const std::size_t k = static_cast<std::size_t>(layer);
    layerVersion[k] = nextVersion++;
    layerBuilt[k] = layerVersion[k];
    if (!layerChanged[k]) {
        layerChanged[k] = 1;
        changedLayers.push_back(layer);
    }
}

// Switches a layer to content already known under that version and leaves the nodes alone;
// layerBuilt stays behind, which is how Build sees the work to do. The layer must be in range, and
// the content must be in saved or in the exchange arena.
void KoLayeredState::SetLayerVersion(int layer, std::uint64_t version)
{
    const std::size_t k = static_cast<std::size_t>(layer);
    layerVersion[k] = version;
    if (!layerChanged[k]) {
        layerChanged[k] = 1;
        changedLayers.push_back(layer);
    }
}

void KoLayeredState::Build(int layer)
{
    if (layer < 0 || static_cast<std::size_t>(layer) >= layerVersion.size())
        return;
    const std::size_t k = static_cast<std::size_t>(layer);
    const std::uint64_t version = layerVersion[k];
    if (layerBuilt[k] == version)
        return;
    auto& now = layers[k];
    if (k < saved.size() && saved[k].version == version) {
        const SavedLayer& from = saved[k];
        now = from.order;
        for (std::size_t i = 0; i < now.size(); ++i) {
            KoNodeLayoutData& d = Data(now[i]);
            d.layer = layer;
            d.index = static_cast<int>(i);
            d.column = from.columns[i];
        }
    } else {
        // The arena holds a pair of id and column per node: 7, 0, 4, 3 puts node 7 first at column
        // 0 and node 4 second at column 3. The length comes from the present list, so a version
        // may only reorder a layer, not resize it.
        const std::uint32_t* content = exchangeArena.data() + versionContent[version];
        for (std::size_t i = 0; i < now.size(); ++i) {
            CKoNetworkNode* n = nodes[content[2 * i]];
            now[i] = n;
            KoNodeLayoutData& d = Data(n);
            d.index = static_cast<int>(i);
            d.column = static_cast<int>(content[2 * i + 1]);
        }
    }
    layerBuilt[k] = version;
}

void KoLayeredState::BuildAll()
{
    for (std::size_t k = 0; k < layerBuilt.size(); ++k)
        Build(static_cast<int>(k));
}

void KoLayeredState::ClearExchangeCaches()
{
    // Pending layers must be built first, since the arena cleared below may hold the only copy of
    // their content.
    BuildAll();
    versionContent.clear();
    for (auto& memo : exchangeStable)
        memo.assign(layers.size(), {});
    exchangeResults.Clear();
    exchangeArena.clear();
}

// Needs highestLayer and each node's layer and index to be set, and must run again once layers or
// links change. A node whose layer lies outside 0 to highestLayer lands in no list.
void KoLayeredState::RebuildLayers()
{
    const std::size_t count = static_cast<std::size_t>(highestLayer + 1);
    layers.assign(count, {});
    layerVersion.resize(count);
    for (auto& v : layerVersion)
        v = nextVersion++;
    // Marks the new versions as built; otherwise ClearExchangeCaches below would look up content
    // that these versions do not have.
    layerBuilt = layerVersion;
    saved.clear();
    layerChanged.assign(count, 1);
    changedLayers.clear();
    for (std::size_t k = 0; k < count; ++k)
        changedLayers.push_back(static_cast<int>(k));
    gapKey.assign(count, {});
    gapCrossings.assign(count, 0);
    gapResults.Clear();
    ClearExchangeCaches();
    for (CKoNetworkNode* n : nodes) {
        const int layer = Data(n).layer;
        if (layer >= 0 && layer <= highestLayer)
            layers[static_cast<std::size_t>(layer)].push_back(n);
    }
    flatLinks = false;
    for (CKoNetworkNode* n : nodes)
        Data(n).flat = false;
    for (std::size_t i = 0; network && i < network->LinkCount(); ++i) {
        const CKoNetworkLink* l = network->Link(i);
        // Links within one layer are only flagged here, on the state and on both ends; the array
        // built below leaves them out.
        if (Data(l).active && Data(l->From()).layer == Data(l->To()).layer)
            flatLinks = Data(l->From()).flat = Data(l->To()).flat = true;
    }
    for (auto& layer : layers)
        std::sort(layer.begin(), layer.end(),
                  [](const CKoNetworkNode* a, const CKoNetworkNode* b) { return Data(a).index < Data(b).index; });
    // The links between layers, flat in one array: the steps on the layers read little else.
    linkEnds.clear();
    // Each node's in-links are followed by its out-links. If node 0 has two of the first and one
    // of the second, lowerAt is 2, endAt is 3 and node 1 starts at 3. Positions are noted first
    // because push_back may move the array; pointers are taken once it is complete.
    std::vector<std::size_t> lowerAt(nodes.size()), endAt(nodes.size());
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        const CKoNetworkNode* n = nodes[i];
        const int layer = Data(n).layer;
        for (const CKoNetworkLink* l : n->InLinks()) {
            // The node's own offset goes before that of the far end, so here the link's to side
            // comes first and for out-links its from side.
            const KoLinkLayoutData& d = Data(l);
            if (d.active && Data(l->From()).layer != layer)
                linkEnds.push_back({l, l->From(), d.toColumnOffset, d.fromColumnOffset, d.toOffset, d.fromOffset});
        }
        lowerAt[i] = linkEnds.size();
        for (const CKoNetworkLink* l : n->OutLinks()) {
            const KoLinkLayoutData& d = Data(l);
            if (d.active && Data(l->To()).layer != layer)
                linkEnds.push_back({l, l->To(), d.fromColumnOffset, d.toColumnOffset, d.fromOffset, d.toOffset});
        }
        endAt[i] = linkEnds.size();
    }
    endKeys.assign(linkEnds.size(), 0);
    endKeysFor.assign(2 * nodes.size(), ~std::uint64_t{0});
    std::size_t at = 0;
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        KoNodeLayoutData& d = Data(nodes[i]);
        d.upper = linkEnds.data() + at;
        d.lower = linkEnds.data() + lowerAt[i];
        d.end = linkEnds.data() + endAt[i];
        at = endAt[i];
    }
}

void KoSavedLayout::SaveLayer(KoLayeredState& state, std::size_t k)
{
    // The nodes may lag behind the layer's version, and their columns are copied below.
    state.Build(static_cast<int>(k));
    KoLayeredState::SavedLayer& saved = state.saved[k];
    const auto& layer = state.layers[k];
    saved.order = layer;
    saved.columns.resize(layer.size());
    for (std::size_t i = 0; i < layer.size(); ++i)
        saved.columns[i] = Data(layer[i]).column;
    saved.version = state.layerVersion[k];
}

// Copies every layer the first time, or after RebuildLayers dropped the copies, and then only the
// changed ones: with layers 2 and 4 touched, two copies are made. Afterwards the changed list is
// empty and the copies match the current versions.
void KoSavedLayout::Save(KoLayeredState& state)
{
    if (!m_saved || state.saved.size() != state.layers.size()) {
        state.saved.assign(state.layers.size(), {});
        for (std::size_t k = 0; k < state.layers.size(); ++k)
            SaveLayer(state, k);
        m_saved = true;
    } else {
        for (int k : state.changedLayers)
            SaveLayer(state, static_cast<std::size_t>(k));
    }
    for (int k : state.changedLayers)
        state.layerChanged[static_cast<std::size_t>(k)] = 0;
    state.changedLayers.clear();
}

// Goes back to the last Save by visiting only the layers changed since; without a usable save it
// does nothing.
void KoSavedLayout::Restore(KoLayeredState& state)
{
    if (!m_saved || state.saved.size() != state.layers.size())
        return;
    // Crossing reduction only reorders layers, so each saved layer holds the same nodes.
    for (int layer : state.changedLayers) {
        const std::size_t k = static_cast<std::size_t>(layer);
        // Taking back the old number, say 12 after a touch made it 20, lets results cached under
        // 12 apply again.
        state.layerVersion[k] = state.saved[k].version;
        state.layerChanged[k] = 0;
        // With the exchange caches on, only the version goes back and the nodes wait for a later
        // Build.
        if (!state.exchangeCaches)
            state.Build(layer);
    }
    state.changedLayers.clear();
}

}  // namespace kit
