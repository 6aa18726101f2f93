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
    layerCounts.clear();
    gapCrossings.clear();
    layerTouched.clear();
    layerVersion.clear();
    for (auto& memo : exchangeStable)
        memo.clear();
    exchangeResults.clear();
    gapResults.clear();
    orderHash.clear();
    orderHashVersion.clear();
    orderHashValid.clear();
    cachedPlaces = 0;
    crossingsValid = false;
    m_nodeData.clear();
    m_linkData.clear();
}

void KoLayeredState::AttachNode(CKoNetworkNode* node)
{
    KoNodeLayoutData& d = m_nodeData.emplace_back();
    d.id = static_cast<int>(nodes.size());
    nodes.push_back(node);
    node->layoutData = &d;
}

void KoLayeredState::AttachLink(CKoNetworkLink* link)
{
    link->layoutData = &m_linkData.emplace_back();
}

void KoLayeredState::TouchLayer(int layer)
{
    if (layer >= 0 && static_cast<std::size_t>(layer) < layerTouched.size())
        layerTouched[static_cast<std::size_t>(layer)] = 1;
    if (layer >= 0 && static_cast<std::size_t>(layer) < layerVersion.size())
        ++layerVersion[static_cast<std::size_t>(layer)];
}

void KoLayeredState::RebuildLayers()
{
    crossingsValid = false;
    layerVersion.assign(static_cast<std::size_t>(highestLayer + 1), 0);
    orderHash.assign(static_cast<std::size_t>(highestLayer + 1), 0);
    orderHashVersion.assign(static_cast<std::size_t>(highestLayer + 1), 0);
    orderHashValid.assign(static_cast<std::size_t>(highestLayer + 1), 0);
    for (auto& memo : exchangeStable)
        memo.assign(static_cast<std::size_t>(highestLayer + 1), {});
    layers.assign(static_cast<std::size_t>(highestLayer + 1), {});
    for (CKoNetworkNode* n : nodes) {
        const int layer = Data(n).layer;
        if (layer >= 0 && layer <= highestLayer)
            layers[static_cast<std::size_t>(layer)].push_back(n);
    }
    flatLinks = false;
    for (std::size_t i = 0; network && i < network->LinkCount(); ++i) {
        const CKoNetworkLink* l = network->Link(i);
        if (Data(l).active && Data(l->From()).layer == Data(l->To()).layer)
            flatLinks = true;
    }
    for (auto& layer : layers)
        std::sort(layer.begin(), layer.end(),
                  [](const CKoNetworkNode* a, const CKoNetworkNode* b) { return Data(a).index < Data(b).index; });
}

void KoSavedLayout::Save(const KoLayeredState& state)
{
    m_values.resize(state.nodes.size() * 3);
    std::size_t k = 0;
    for (const CKoNetworkNode* n : state.nodes) {
        const KoNodeLayoutData& d = Data(n);
        m_values[k++] = d.layer;
        m_values[k++] = d.column;
        m_values[k++] = d.index;
    }
}

void KoSavedLayout::Restore(KoLayeredState& state) const
{
    if (m_values.size() != state.nodes.size() * 3)
        return;
    std::size_t k = 0;
    bool placed = true;
    for (CKoNetworkNode* n : state.nodes) {
        KoNodeLayoutData& d = Data(n);
        d.layer = m_values[k++];
        d.column = m_values[k++];
        const int index = m_values[k++];
        if (index != d.index)
            state.TouchLayer(d.layer);
        d.index = index;
        // Layers keep their members, so each node goes straight back to its place.
        if (d.layer >= 0 && static_cast<std::size_t>(d.layer) < state.layers.size() && index >= 0 &&
            static_cast<std::size_t>(index) < state.layers[static_cast<std::size_t>(d.layer)].size())
            state.layers[static_cast<std::size_t>(d.layer)][static_cast<std::size_t>(index)] = n;
        else
            placed = false;
    }
    if (!placed)
        state.RebuildLayers();
}

}  // namespace kit
