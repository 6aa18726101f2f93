/*
 * Runs the eight layout phases in a fixed order over one shared m_state, each phase starting from
 * what the earlier ones left there. The work itself sits in free functions that get the state and,
 * for two phases, the document. The methods here first copy the virtual measures into the link and
 * node records, so a derived layout can override a single measure or replace a whole phase.
 */
#include "KoLayeredDigraphAutoLayout.h"

#include <algorithm>
#include <cmath>

#include "KoLayeredPhases.h"

namespace kit {

namespace {

// A link longer than this would only fill memory with dummy nodes.
constexpr int kLongestLink = 1000;

}  // namespace

CKoLayeredDigraphAutoLayout::CKoLayeredDigraphAutoLayout(CKoLayoutDocument& document, CKoNetwork& network,
                                                         int layerSpacing, int columnSpacing, int direction,
                                                         int cycleRemoval, int layering, int initialize,
                                                         int iterations, int aggressive)
    : CKoAutoLayout(document, network)
{
    // LayerSpan and ColumnHalfWidth divide by these spacings, so the floor of 10 also rules out a
    // zero divisor.
    m_state.options.layerSpacing = std::max(layerSpacing, 10);
    m_state.options.columnSpacing = std::max(columnSpacing, 10);
    m_state.options.direction = direction;
    m_state.options.cycleRemoval = cycleRemoval;
    m_state.options.layering = layering;
    m_state.options.initialize = initialize;
    m_state.options.iterations = std::max(iterations, 0);
    m_state.options.aggressive = aggressive;
}

// Matters when a run ended early by an exception: nodes and links would still point at records
// that die with m_state, so the network must still exist then. After a complete run the network
// pointer is null and the network is not touched.
CKoLayeredDigraphAutoLayout::~CKoLayeredDigraphAutoLayout() { m_state.Detach(); }

void CKoLayeredDigraphAutoLayout::PerformLayout()
{
    Progress(0);
    if (Network().NodeCount() > 0) {
        // Must come before Attach, which hands a record to each link present. A self-loop could
        // never fall by its length either, as both its ends share one layer.
        Network().DeleteSelfLoops();
        const KoLayeredOptions options = m_state.options;
        m_state.Attach(Network(), options);
        RemoveCycles();
        Progress(0.1);
        AssignLayers();
        Progress(0.25);
        MakeProper();
        Progress(0.3);
        InitializeIndices();
        Progress(0.35);
        InitializeColumns();
        Progress(0.4);
        ReduceCrossings();
        Progress(0.6);
        StraightenAndPack();
        Progress(0.85);
        LayoutNodesAndLinks();
        Progress(0.9);
        m_state.Detach();
        // Makes the Detach in the destructor skip the network, which may be gone by then.
        m_state.network = nullptr;
    }
    Progress(1);
}

// Scans the out-links of the source, so only links running the same way count as parallel. Two
// links from A to B both get 2, so each spans at least two layers and is split through a dummy.
int CKoLayeredDigraphAutoLayout::LinkLength(const CKoNetworkLink* link) const
{
    for (const CKoNetworkLink* other : link->From()->OutLinks())
        if (other != link && other->To() == link->To())
            return 2;
    return 1;
}

double CKoLayeredDigraphAutoLayout::LinkWeight(const CKoNetworkLink* link) const
{
    (void)link;
    return 1.0;
}

// A link split as real, dummy, dummy, real gets 4, 8 and 4, so a slant in the middle of a long
// link costs most.
int CKoLayeredDigraphAutoLayout::StraighteningWeight(const CKoNetworkLink* link) const
{
    const bool fromReal = !link->From()->IsDummy();
    const bool toReal = !link->To()->IsDummy();
    if (!fromReal && !toReal)
        return 8;
    if (fromReal && toReal)
        return 1;
    return 4;
}

int CKoLayeredDigraphAutoLayout::LayerSpan(const CKoNetworkNode* node) const
{
    if (node->IsDummy())
        return 0;
    const KoLayoutRect r = Document().BoundsOf(node->Object());
    const int extent = m_state.HorizontalLayers() ? r.Width() : r.Height();
    // Extent 60 at spacing 25 gives 30 / 25 + 1 = 2; an exact fit also gets the extra layer, as 50
    // gives 25 / 25 + 1 = 2.
    return extent / 2 / m_state.options.layerSpacing + 1;
}

int CKoLayeredDigraphAutoLayout::ColumnHalfWidth(const CKoNetworkNode* node) const
{
    if (node->IsDummy())
        return 0;
    const KoLayoutRect r = Document().BoundsOf(node->Object());
    const int extent = m_state.HorizontalLayers() ? r.Height() : r.Width();
    return extent / 2 / m_state.options.columnSpacing + 1;
}

void CKoLayeredDigraphAutoLayout::RemoveCycles()
{
    if (m_state.options.cycleRemoval == 1)
        RemoveCyclesDepthFirst(m_state);
    else
        RemoveCyclesGreedy(m_state);
}

void CKoLayeredDigraphAutoLayout::AssignLayers()
{
    CKoNetwork& graph = Network();
    for (std::size_t i = 0; i < graph.LinkCount(); ++i) {
        CKoNetworkLink* link = graph.Link(i);
        KoLinkLayoutData& d = Data(link);
        // A negative length would let a link point upwards; length 0 makes a flat link.
        d.length = std::clamp(LinkLength(link), 0, kLongestLink);
        const double w = LinkWeight(link);
        // Only an override can return NaN or infinity; such a weight counts as 0 so that it cannot
        // spoil sums.
        d.weight = std::isfinite(w) ? w : 0.0;
    }
    switch (m_state.options.layering) {
    case 1:
        AssignLayersLongestPathFromSources(m_state);
        break;
    case 2:
        AssignLayersOptimal(m_state);
        break;
    default:
        AssignLayersLongestPathToSinks(m_state);
        break;
    }
}

// The kit:: prefix is needed here and below: the plain name would find the member itself, which
// hides the free function.
void CKoLayeredDigraphAutoLayout::MakeProper() { kit::MakeProper(m_state, &Document()); }

void CKoLayeredDigraphAutoLayout::InitializeIndices() { kit::InitializeIndices(m_state); }

void CKoLayeredDigraphAutoLayout::InitializeColumns()
{
    // Runs after MakeProper, so the list includes the dummies, which get 0 for both measures
    // unless overridden.
    for (CKoNetworkNode* n : m_state.nodes) {
        Data(n).halfWidth = std::max(ColumnHalfWidth(n), 0);
        Data(n).layerSpan = std::max(LayerSpan(n), 0);
    }
    kit::InitializeColumns(m_state);
}

void CKoLayeredDigraphAutoLayout::ReduceCrossings()
{
    CKoNetwork& graph = Network();
    // Weights are set after the split, so the pieces of long links have theirs. An override of
    // this phase must fill them too, as the link-length costs read them.
    for (std::size_t i = 0; i < graph.LinkCount(); ++i)
        Data(graph.Link(i)).straightening = StraighteningWeight(graph.Link(i));
    kit::ReduceCrossings(m_state);
}

void CKoLayeredDigraphAutoLayout::StraightenAndPack() { kit::StraightenAndPack(m_state); }

void CKoLayeredDigraphAutoLayout::LayoutNodesAndLinks() { kit::LayoutNodesAndLinks(m_state, &Document()); }

}  // namespace kit
