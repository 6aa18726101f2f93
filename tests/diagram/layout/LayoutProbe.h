/*
 * Drives the layout one phase at a time over the inherited state and checks the layers that
 * result. RunThrough first calls Begin, which attaches fresh working records, and then runs the
 * phases in their fixed order up to the one asked for. A test can then read State or call the next
 * phase itself. Progress collects the reported fractions, and they add up across runs because
 * Begin does not clear them.
 */
#pragma once
// Runs the layered layout phase by phase, so tests can look at the working records
// between phases, and records the progress reports.
#include <map>
#include <vector>

#include "KoLayerOps.h"
#include "KoLayeredPhases.h"
#include "TeskLayeredDigraphAutoLayout.h"

struct LayoutOptions {
    int layerSpacing = 100;
    int columnSpacing = 25;
    int direction = 3;
    int cycleRemoval = 1;
    int layering = 2;
    int initialize = 2;
    int iterations = 4;
    int aggressive = 0;
};

class LayoutProbe : public tesk::CTeskLayeredDigraphAutoLayout {
public:
    // The eight settings are all plain ints passed by position, so swapping two of them would
    // still compile.
    LayoutProbe(kit::CKoLayoutDocument& d, kit::CKoNetwork& g, const LayoutOptions& o = {})
        : CTeskLayeredDigraphAutoLayout(d, g, o.layerSpacing, o.columnSpacing, o.direction, o.cycleRemoval,
                                        o.layering, o.initialize, o.iterations, o.aggressive)
    {
    }

    kit::KoLayeredState& State() { return m_state; }
    void Begin()
    {
        Network().DeleteSelfLoops();
        // A copy, so that Attach does not read its options out of the very state it is setting up.
        const kit::KoLayeredOptions options = m_state.options;
        m_state.Attach(Network(), options);
    }
    // Runs phases 1 to `last` (1 = cycle removal ... 8 = placement).
    void RunThrough(int last)
    {
        Begin();
        void (LayoutProbe::*phases[])() = {&LayoutProbe::RemoveCycles,      &LayoutProbe::AssignLayers,
                                           &LayoutProbe::MakeProper,        &LayoutProbe::InitializeIndices,
                                           &LayoutProbe::InitializeColumns, &LayoutProbe::ReduceCrossings,
                                           &LayoutProbe::StraightenAndPack, &LayoutProbe::LayoutNodesAndLinks};
        // Zero or less only attaches the state, and values above 8 run all phases.
        for (int i = 0; i < last && i < 8; ++i)
            (this->*phases[i])();
    }
    void Progress(double fraction) override { progress.push_back(fraction); }

    std::vector<double> progress;
};

// The nodes of every layer lie left to right in index order without overlapping.
inline ::testing::AssertionResult LayersAreOrderedAndDisjoint(const kit::KoLayeredState& s)
{
    for (std::size_t k = 0; k < s.layers.size(); ++k) {
        const auto& layer = s.layers[k];
        for (std::size_t i = 0; i < layer.size(); ++i) {
            const kit::KoNodeLayoutData& d = kit::Data(layer[i]);
            if (d.index != static_cast<int>(i) || d.layer != static_cast<int>(k))
                return ::testing::AssertionFailure() << "layer " << k << " place " << i << " has index " << d.index;
            // A node covers its column plus and minus its half-width: column 5 with half-width 2
            // takes 3 to 7, so largestColumn must be at least 7.
            if (d.column - d.halfWidth < 0 || d.column + d.halfWidth > s.largestColumn)
                return ::testing::AssertionFailure() << "layer " << k << " node " << i << " outside 0.." << s.largestColumn;
            if (i > 0) {
                const kit::KoNodeLayoutData& l = kit::Data(layer[i - 1]);
                // Both end columns belong to a node, so touching counts as overlap: after a node
                // that ends at 7, the next may start at 8 but not at 7.
                if (l.column + l.halfWidth >= d.column - d.halfWidth)
                    return ::testing::AssertionFailure() << "layer " << k << " nodes " << i - 1 << " and " << i << " overlap";
            }
        }
    }
    return ::testing::AssertionSuccess();
}
