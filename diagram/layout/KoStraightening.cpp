// Phase 7 of the layered layout: widen the columns, centre the layers under the widest,
// move nodes sideways until links run straight, then pack the columns together.
#include <algorithm>

#include "KoLayerOps.h"
#include "KoLayeredPhases.h"

namespace kit {

namespace {

// Improvement cycles change the layers in turn; each step lowers its own layer's costs,
// but neighbours can in principle undo each other, so the cycles are bounded.
constexpr int kCycleLimit = 1000;

}  // namespace

void StraightenAndPack(KoLayeredState& state)
{
    const int highest = static_cast<int>(state.layers.size()) - 1;
    if (highest < 0)
        return;
    const int widest = std::clamp(state.widestLayer, 0, highest);

    for (const auto& layer : state.layers) {
        int extent = 0;
        for (const CKoNetworkNode* n : layer)
            extent = std::max(extent, Data(n).column + Data(n).halfWidth);
        for (CKoNetworkNode* n : layer)
            Data(n).column = Data(n).column * 8 + (state.largestColumn - extent) * 8 / 2;
    }
    state.largestColumn *= 8;

    auto cycle = [&](int above, int below, int centre) {
        bool changed = false;
        for (int k = widest + 1; k <= highest; ++k)
            changed |= ShiftAndExchange(state, k, above);
        for (int k = widest - 1; k >= 0; --k)
            changed |= ShiftAndExchange(state, k, below);
        changed |= ShiftAndExchange(state, widest, centre);
        return changed;
    };
    for (int round = 0; round < kCycleLimit && cycle(+1, -1, 0); ++round) {
    }

    for (int k = widest + 1; k <= highest; ++k)
        MedianPlacement(state, k, +1);
    for (int k = widest - 1; k >= 0; --k)
        MedianPlacement(state, k, -1);
    MedianPlacement(state, widest, 0);
    Pack(state, -1);
    Pack(state, +1);

    for (int round = 0; round < kCycleLimit; ++round) {
        bool changed = ShiftAndExchange(state, widest, 0);
        for (int k = widest + 1; k <= highest; ++k)
            changed |= ShiftAndExchange(state, k, 0);
        for (int k = widest - 1; k >= 0; --k)
            changed |= ShiftAndExchange(state, k, 0);
        if (!changed)
            break;
    }
}

}  // namespace kit
