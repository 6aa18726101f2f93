// Phase 6 of the layered layout: median sweeps with adjacent exchange, first by single
// sides and then by both, followed by the exchange passes of the aggressive option.
#include <algorithm>
#include <vector>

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
                Exchange(k, up);
            }
            SaveIfBetter();
            for (int k = highest; k >= 0; --k) {
                MedianReorder(m_state, k, up);
                Exchange(k, down);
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
        m_triedAt.resize(static_cast<std::size_t>(2 * (highest + 1) * (highest + 1)), -1);
        m_savedChangeAt.resize(static_cast<std::size_t>(highest + 1), 0);
        bool lowered = false;
        for (int i = highest; i >= 0; --i) {
            for (int j = 0; j <= i; ++j) {
                if (!allBands && !(i == highest && j == 0))
                    continue;
                for (KoSide side : {KoLower, KoUpper}) {
                    // A band starts from the saved layout and reads only layers j - 1 to
                    // i + 1; when none of those changed since it last helped nothing, it
                    // would help nothing again and be restored.
                    int& tried = m_triedAt[static_cast<std::size_t>(((i * (highest + 1)) + j) * 2 + (side == KoUpper))];
                    if (tried >= 0 && !SavedChangedSince(j - 1, i + 1, tried))
                        continue;
                    ExchangeBand(i, j, side);
                    if (SaveIfBetter()) {
                        lowered = true;
                    } else {
                        m_saved.Restore(m_state);
                        tried = m_saves;
                    }
                }
            }
        }
        return lowered;
    }

    void Finish()
    {
        m_saved.Restore(m_state);
        m_state.BuildAll();
    }

private:
    bool SaveIfBetter()
    {
        const long long now = TotalCrossings(m_state);
        if (now >= m_best)
            return false;
        m_best = now;
        ++m_saves;
        for (int k : m_state.changedLayers)
            if (static_cast<std::size_t>(k) < m_savedChangeAt.size())
                m_savedChangeAt[static_cast<std::size_t>(k)] = m_saves;
        m_saved.Save(m_state);
        return true;
    }

    bool SavedChangedSince(int low, int high, int saves) const
    {
        const int last = static_cast<int>(m_savedChangeAt.size()) - 1;
        for (int k = std::max(low, 0); k <= std::min(high, last); ++k)
            if (m_savedChangeAt[static_cast<std::size_t>(k)] > saves)
                return true;
        return false;
    }

    bool Exchange(int k, KoSide side) { return !ExchangeSettled(m_state, k, side) && AdjacentExchange(m_state, k, side); }

    // A layer is looked at again only when an exchange there may still swap: a layer left
    // settled stays so until it or the neighbour it reads changes.
    void ExchangeBand(int high, int low, KoSide side)
    {
        m_pending.assign(static_cast<std::size_t>(high + 1), 0);
        int pending = 0;
        for (int k = low; k <= high; ++k) {
            m_pending[static_cast<std::size_t>(k)] = 1;
            ++pending;
        }
        // The layer that reads k: lower sides read the layer below, upper sides the one above.
        const int reader = side == KoLower ? +1 : -1;
        auto mark = [&](int k) {
            if (k >= low && k <= high && !m_pending[static_cast<std::size_t>(k)]) {
                m_pending[static_cast<std::size_t>(k)] = 1;
                ++pending;
            }
        };
        for (int round = 0; round < kRoundLimit && pending > 0; ++round) {
            bool changed = false;
            for (int k = high; k >= low && pending > 0; --k) {
                if (!m_pending[static_cast<std::size_t>(k)])
                    continue;
                const bool swapped = Exchange(k, side);
                if (ExchangeSettled(m_state, k, side)) {
                    m_pending[static_cast<std::size_t>(k)] = 0;
                    --pending;
                }
                if (swapped) {
                    changed = true;
                    mark(k + reader);
                }
            }
            if (!changed)
                break;
        }
    }

    KoLayeredState& m_state;
    KoSavedLayout m_saved;
    long long m_best = 0;
    int m_saves = 0;                  // saves of a better layout so far
    std::vector<int> m_savedChangeAt;  // by layer: the save that last changed it
    std::vector<int> m_triedAt;        // by band and side: the save it last failed from, or -1
    std::vector<char> m_pending;       // by layer: an exchange in the band may still swap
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
