// Phase 6 of the layered layout: median sweeps with adjacent exchange, first by single
// sides and then by both, followed by the exchange passes of the aggressive option.
#include "KoLayerOps.h"
#include "KoLayeredPhases.h"

namespace kit {

namespace {

constexpr int kRoundLimit = 1000;

class CrossingReducer {
public:
    explicit CrossingReducer(KoLayeredState& state) : m_state(state)
    {
        m_state.ClearExchangeCaches();
        m_state.exchangeCaches = true;
        m_best = TotalCrossings(state);
        m_saved.Save(state);
    }
    ~CrossingReducer()
    {
        m_state.exchangeCaches = false;
        m_state.ClearExchangeCaches();
    }

    void Sweeps(bool bothSides)
    {
        const int highest = static_cast<int>(m_state.layers.size()) - 1;
        const KoSide down = bothSides ? KoBothSides : KoLower;
        const KoSide up = bothSides ? KoBothSides : KoUpper;
        for (int it = 0; it < m_state.options.iterations; ++it) {
            for (int k = 0; k <= highest; ++k) {
                MedianReorder(m_state, k, down);
                AdjacentExchange(m_state, k, up);
            }
            SaveIfBetter();
            for (int k = highest; k >= 0; --k) {
                MedianReorder(m_state, k, up);
                AdjacentExchange(m_state, k, down);
            }
            SaveIfBetter();
        }
        m_saved.Restore(m_state);
    }

    // Exchange passes over every band of layers i down to j, kept only where they help.
    // Returns whether the crossings fell.
    bool AggressiveCycle(bool allBands)
    {
        const int highest = static_cast<int>(m_state.layers.size()) - 1;
        bool lowered = false;
        for (int i = highest; i >= 0; --i) {
            for (int j = 0; j <= i; ++j) {
                if (!allBands && !(i == highest && j == 0))
                    continue;
                for (KoSide side : {KoLower, KoUpper}) {
                    ExchangeBand(i, j, side);
                    if (SaveIfBetter())
                        lowered = true;
                    else
                        m_saved.Restore(m_state);
                }
            }
        }
        return lowered;
    }

    void Finish() { m_saved.Restore(m_state); }

private:
    bool SaveIfBetter()
    {
        const long long now = TotalCrossings(m_state);
        if (now >= m_best)
            return false;
        m_best = now;
        m_saved.Save(m_state);
        return true;
    }

    void ExchangeBand(int high, int low, KoSide side)
    {
        for (int round = 0; round < kRoundLimit; ++round) {
            bool changed = false;
            for (int k = high; k >= low; --k)
                changed |= AdjacentExchange(m_state, k, side);
            if (!changed)
                break;
        }
    }

    KoLayeredState& m_state;
    KoSavedLayout m_saved;
    long long m_best = 0;
};

}  // namespace

void ReduceCrossings(KoLayeredState& state)
{
    if (state.layers.empty())
        return;
    CrossingReducer reducer(state);
    reducer.Sweeps(false);
    reducer.Sweeps(true);
    const int aggressive = state.options.aggressive;
    if (aggressive == 0 || aggressive == 1)
        for (int round = 0; round < kRoundLimit && reducer.AggressiveCycle(aggressive == 0); ++round) {
        }
    reducer.Finish();
}

}  // namespace kit
