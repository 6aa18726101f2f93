// Phase 7 of the layered layout: widen the columns, centre the layers under the widest,
// move nodes sideways until links run straight, then pack the columns together.
#include <algorithm>
#include <vector>

#include "KoLayerOps.h"
#include "KoLayeredPhases.h"

namespace kit {

namespace {

// Improvement cycles change the layers in turn; each step lowers its own layer's costs,
// but neighbours can in principle undo each other, so the cycles are bounded.
constexpr int kCycleLimit = 1000;

// Shift-and-exchange on a layer reads only that layer and its two neighbours, and changes
// only that layer, apart from moving every column alike, which changes no later choice.
// So a layer that changed nothing changes nothing again until it or a neighbour changes.
class SettledLayers {
public:
    explicit SettledLayers(std::size_t layers) : m_changes(layers, 0)
    {
        for (auto& m : m_memo)
            m.assign(layers, {});
    }
    bool ShiftAndExchange(KoLayeredState& state, int k, int direction)
    {
        const std::size_t at = static_cast<std::size_t>(k);
        Memo& memo = m_memo[direction > 0 ? 2 : (direction < 0 ? 0 : 1)][at];
        const Memo now{m_changes[at], k > 0 ? m_changes[at - 1] : 0, at + 1 < m_changes.size() ? m_changes[at + 1] : 0};
        if (memo == now)
            return false;
        if (kit::ShiftAndExchange(state, k, direction)) {
            ++m_changes[at];
            return true;
        }
        memo = now;
        return false;
    }

private:
    struct Memo {
        long long self = -1, below = -1, above = -1;  // changes of the layers when it last changed nothing
        friend bool operator==(const Memo&, const Memo&) = default;
    };
    std::vector<long long> m_changes;  // by layer
    std::vector<Memo> m_memo[3];       // by direction: negative, zero, positive
};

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

    const std::size_t layerCount = state.layers.size();
    SettledLayers settled(layerCount);
    auto cycle = [&](int above, int below, int centre) {
        bool changed = false;
        for (int k = widest + 1; k <= highest; ++k)
            changed |= settled.ShiftAndExchange(state, k, above);
        for (int k = widest - 1; k >= 0; --k)
            changed |= settled.ShiftAndExchange(state, k, below);
        changed |= settled.ShiftAndExchange(state, widest, centre);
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

    // The placement and packing above changed every layer.
    SettledLayers packed(layerCount);
    for (int round = 0; round < kCycleLimit; ++round) {
        bool changed = packed.ShiftAndExchange(state, widest, 0);
        for (int k = widest + 1; k <= highest; ++k)
            changed |= packed.ShiftAndExchange(state, k, 0);
        for (int k = widest - 1; k >= 0; --k)
            changed |= packed.ShiftAndExchange(state, k, 0);
        if (!changed)
            break;
    }
}

}  // namespace kit
