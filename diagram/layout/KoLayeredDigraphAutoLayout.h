#pragma once
// Layered-digraph layout: links point one way, run short and straight and cross rarely.
// Eight phases, each a virtual operation over the shared working records; the per-link
// and per-node measures are virtual too, so a derived layout can change them.
#include "KoAutoLayout.h"
#include "KoLayeredState.h"

namespace kit {

class CKoLayeredDigraphAutoLayout : public CKoAutoLayout {
public:
    // Spacings below 10 become 10. direction 0 to 3 (others place like 0), cycleRemoval 1
    // depth-first (else greedy), layering 0 to sinks / 1 from sources / 2 optimal,
    // initialize 0 naive / 1 along out-links / 2 along in-links, aggressive 0 full,
    // 1 single, others none.
    CKoLayeredDigraphAutoLayout(CKoLayoutDocument& document, CKoNetwork& network, int layerSpacing,
                                int columnSpacing, int direction, int cycleRemoval, int layering,
                                int initialize, int iterations, int aggressive);
    ~CKoLayeredDigraphAutoLayout() override;

    void PerformLayout() override;

    // Minimum number of layers a link spans: 2 for parallel links, else 1.
    virtual int LinkLength(const CKoNetworkLink* link) const;
    // Weight of a link in the optimal layering.
    virtual double LinkWeight(const CKoNetworkLink* link) const;
    // 8 between two dummies, 1 between two real nodes, 4 otherwise.
    virtual int StraighteningWeight(const CKoNetworkLink* link) const;
    // Layers a node reaches beyond its own layer line (0 for a dummy).
    virtual int LayerSpan(const CKoNetworkNode* node) const;
    // Columns a node reaches on either side of its column (0 for a dummy).
    virtual int ColumnHalfWidth(const CKoNetworkNode* node) const;

    virtual void RemoveCycles();
    virtual void AssignLayers();
    virtual void MakeProper();
    virtual void InitializeIndices();
    virtual void InitializeColumns();
    virtual void ReduceCrossings();
    virtual void StraightenAndPack();
    virtual void LayoutNodesAndLinks();

    const KoLayeredOptions& Options() const { return m_state.options; }

protected:
    KoLayeredState m_state;
};

}  // namespace kit
