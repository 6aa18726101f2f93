#pragma once
// Steps on one layer that crossing reduction and straightening share: crossing counts,
// medians and barycentres, reordering, adjacent exchange, link-length costs, shifting
// and column normalising. Only active links count; a node's upper links are its
// in-links (from the layer above), its lower links its out-links.
#include "KoLayeredState.h"

namespace kit {

// Crossings between layer k and k + 1, own links of a node included.
long long GapCrossings(const KoLayeredState& state, int k);
// Sum over all layers, from the cache where layers did not change.
long long TotalCrossings(KoLayeredState& state);

// Mean and median of the port columns at the far ends of the side's links; false
// (and -1) when the node has none on that side.
bool Barycentre(const CKoNetworkNode* n, KoSide side, double& value);
bool Median(const CKoNetworkNode* n, KoSide side, double& value);

// Sorts the layer by median (ties by barycentre), renumbers and repacks it from the
// left. True when the order changed.
bool MedianReorder(KoLayeredState& state, int k, KoSide side);

// Swaps neighbours while that lowers the crossings on `side`; with `lengths` also
// while it lowers the weighted link length and then the barycentre distance, looking
// at the links that `direction` selects. True when anything was swapped.
bool AdjacentExchange(KoLayeredState& state, int k, KoSide side, bool lengths = false, int direction = 0);

// True when an exchange by crossings alone is known to swap nothing: while the exchange
// caches are on, the layer and the neighbours it reads are as when an exchange there
// last ended by a pass that swapped nothing. Cheap enough to ask before every call.
inline bool ExchangeSettled(const KoLayeredState& state, int k, KoSide side)
{
    if (!state.exchangeCaches)
        return false;
    const auto& memos = state.exchangeStable[side - 1];
    const std::size_t at = static_cast<std::size_t>(k);
    const std::size_t count = state.layerVersion.size();
    if (at >= memos.size() || at >= count)
        return false;
    const KoLayeredState::ExchangeMemo& memo = memos[at];
    const std::uint64_t above = !(side & KoUpper) ? 0 : at + 1 < count ? state.layerVersion[at + 1] : 0;
    const std::uint64_t below = !(side & KoLower) ? 0 : at > 0 ? state.layerVersion[at - 1] : 0;
    return memo.self == state.layerVersion[at] && memo.above == above && memo.below == below;
}

// The sides a direction of straightening looks at: +1 lower, -1 upper, 0 both.
KoSide SideOf(int direction);
// Weighted link length of a node standing at `column`, over the side's links.
long long NodeLinkLength(const CKoNetworkNode* n, int column, KoSide side);
// Distance from `column` to the side's barycentres; sides without links add nothing.
double BarycentreDistance(const CKoNetworkNode* n, int column, KoSide side);
// Sum over all active links of straightening weight times (distance + 1).
long long WeightedLinkLength(const KoLayeredState& state);

// Moves single nodes one column at a time while that helps. True when any moved.
bool ShiftNodes(KoLayeredState& state, int k, int direction);
// Shifting and, when no node could shift, adjacent exchange, until neither helps.
bool ShiftAndExchange(KoLayeredState& state, int k, int direction);
// Moves every node towards its median, bounded by its neighbours.
void MedianPlacement(KoLayeredState& state, int k, int direction);
// Starts the columns at 0 and sets the largest column in use.
void NormalizeColumns(KoLayeredState& state);
// Removes and merges empty columns, then shifts components towards each column.
void Pack(KoLayeredState& state, int direction);

}  // namespace kit
