#pragma once
// The phases of the layered-digraph layout, each a function over the shared working
// records, in the order the layout runs them. The layout object fills the records'
// cached lengths, weights and widths from its virtual operations before each phase.
#include "KoLayeredState.h"

namespace kit {

// Phase 1: afterwards every link runs forwards in one order; reversed links are marked.
void RemoveCyclesGreedy(KoLayeredState& state);
void RemoveCyclesDepthFirst(KoLayeredState& state);

// Phase 2: layer 0 lowest; every link falls by at least its length. Sets highestLayer.
void AssignLayersLongestPathToSinks(KoLayeredState& state);
void AssignLayersLongestPathFromSources(KoLayeredState& state);
void AssignLayersOptimal(KoLayeredState& state);

// Phase 3: splits links that span more than one layer into pieces through dummy nodes.
// The document gives the port offsets; without one they are 0.
void MakeProper(KoLayeredState& state, const CKoLayoutDocument* document);

// Phase 4: numbers each layer's nodes from 0, counts the layers, finds the widest.
void InitializeIndices(KoLayeredState& state);
// Phase 5: packs each layer's nodes side by side from column 0.
void InitializeColumns(KoLayeredState& state);

// Phase 6: reorders the layers to reduce crossings.
void ReduceCrossings(KoLayeredState& state);
// Phase 7: moves nodes sideways so links run straight, then packs the columns.
void StraightenAndPack(KoLayeredState& state);

// Phase 8: positions, canvas, node moves and link points.
void LayoutNodesAndLinks(KoLayeredState& state, CKoLayoutDocument* document);

}  // namespace kit
