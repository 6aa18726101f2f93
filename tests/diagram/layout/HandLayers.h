/*
 * Builds a layered state directly from chosen positions, without running any layout phase. Node
 * and Link extend the graph at once but keep positions and offsets in pending lists; Build
 * attaches the state to the graph, copies those lists into the working records and then rebuilds
 * the layers. All nodes and links must therefore be added before Build. The returned state belongs
 * to this object and lives only as long as it does.
 */
#pragma once
// Layers built by hand: nodes placed at given columns, active links between adjacent
// layers with optional port offsets, for testing single steps of the layout.
#include <memory>
#include <vector>

#include "KoLayeredState.h"

class HandLayers {
public:
    // Appends a node to `layer` at `column` (its index is its place in the layer so far).
    kit::CKoNetworkNode* Node(int layer, int column, int halfWidth = 0)
    {
        kit::CKoNetworkNode* n = m_graph.AddNode(std::make_unique<kit::CKoNetworkNode>());
        m_pending.push_back({n, layer, column, halfWidth});
        return n;
    }
    kit::CKoNetworkLink* Link(kit::CKoNetworkNode* from, kit::CKoNetworkNode* to, int fromOffset = 0, int toOffset = 0)
    {
        kit::CKoNetworkLink* l = m_graph.LinkNodes(from, to);
        m_links.push_back({l, fromOffset, toOffset});
        return l;
    }
    kit::KoLayeredState& Build(const kit::KoLayeredOptions& options = {})
    {
        m_state.Attach(m_graph, options);
        std::vector<int> counts;
        int largest = 0;
        for (const Pending& p : m_pending) {
            kit::KoNodeLayoutData& d = kit::Data(p.node);
            // Layers may come in any order but must not be negative. A first node in layer 2 grows
            // the counts to three zeros.
            if (static_cast<int>(counts.size()) <= p.layer)
                counts.resize(static_cast<std::size_t>(p.layer) + 1, 0);
            d.layer = p.layer;
            // The index follows the order of adding, not the column, so the nodes of a layer must
            // be added from left to right.
            d.index = counts[static_cast<std::size_t>(p.layer)]++;
            d.column = p.column;
            d.halfWidth = p.halfWidth;
            // The right edge counts, not the centre: column 12 with half-width 3 gives 15.
            largest = std::max(largest, p.column + p.halfWidth);
            m_state.highestLayer = std::max(m_state.highestLayer, p.layer);
        }
        for (const PendingLink& p : m_links) {
            kit::KoLinkLayoutData& d = kit::Data(p.link);
            d.active = true;
            d.fromOffset = p.fromOffset;
            d.toOffset = p.toOffset;
            d.straightening = 1;
        }
        m_state.layerCounts = counts;
        m_state.largestColumn = largest;
        m_state.RebuildLayers();
        return m_state;
    }
    kit::CKoNetwork& Graph() { return m_graph; }

private:
    struct Pending {
        kit::CKoNetworkNode* node;
        int layer;
        int column;
        int halfWidth;
    };
    struct PendingLink {
        kit::CKoNetworkLink* link;
        int fromOffset;
        int toOffset;
    };
    kit::CKoNetwork m_graph;
    kit::KoLayeredState m_state;
    std::vector<Pending> m_pending;
    std::vector<PendingLink> m_links;
};
