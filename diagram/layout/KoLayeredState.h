#pragma once
// The working records of the layered-digraph layout and the state its phases share.
// Every phase is a function over this state; the layout object only sequences them.
#include <algorithm>
#include <cstdint>
#include <deque>
#include <vector>

#include "KoNetwork.h"

namespace kit {

// An active link seen from one of its ends, the other end in the next layer up or down.
struct KoLinkEnd {
    const CKoNetworkLink* link;
    const CKoNetworkNode* other;
    int ownColumnOffset, otherColumnOffset;
    int ownOffset, otherOffset;
};

struct KoNodeLayoutData {
    int layer = -1;
    int column = 0;
    int index = -1;           // place within its layer
    int scratch[3] = {0, 0, 0};  // phase-local marks and times
    int id = 0;               // place in the state's node array
    int halfWidth = 0;        // column half-width
    int layerSpan = 0;        // layers taken on either side of the node's layer line
    // Once the layers stand: the upper link ends from `upper` to `lower`, the lower ones
    // from `lower` to `end`.
    const KoLinkEnd* upper = nullptr;
    const KoLinkEnd* lower = nullptr;
    const KoLinkEnd* end = nullptr;
    bool flat = false;  // has an active link within its own layer
};

struct KoLinkLayoutData {
    bool active = false;      // spans one layer (or is a piece); split links are skipped
    bool reversed = false;
    bool tree = false;        // depth-first cycle removal: link of the search tree
    int fromOffset = 0;       // port offsets from the node centre, across the layers
    int toOffset = 0;
    int fromColumnOffset = 0; // the same in whole columns
    int toColumnOffset = 0;
    int length = 1;           // minimum number of layers spanned
    double weight = 1.0;      // layering weight
    int straightening = 1;    // straightening weight
    CKoNetworkLink* firstPiece = nullptr;  // split link: its chain through the dummies
    CKoNetworkLink* nextPiece = nullptr;
};

struct KoLayeredOptions {
    int layerSpacing = 10;
    int columnSpacing = 10;
    int direction = 0;
    int cycleRemoval = 1;
    int layering = 0;
    int initialize = 0;
    int iterations = 4;
    int aggressive = 0;
};

// Which links of a node a step looks at.
enum KoSide : int { KoUpper = 1, KoLower = 2, KoBothSides = 3 };

inline KoNodeLayoutData& Data(const CKoNetworkNode* node) { return *node->layoutData; }
inline KoLinkLayoutData& Data(const CKoNetworkLink* link) { return *link->layoutData; }

// Results kept by a layer version and a further key, in one open-addressed array.
// Versions start at 1, so version 0 marks a free slot. The key type gives Mix().
template <class Key, class Value>
class KoVersionTable {
public:
    const Value* Find(std::uint64_t version, const Key& key) const
    {
        if (m_slots.empty())
            return nullptr;
        for (std::size_t at = Home(version, key);; at = (at + 1) & m_mask) {
            const Slot& slot = m_slots[at];
            if (slot.version == 0)
                return nullptr;
            if (slot.version == version && slot.key == key)
                return &slot.value;
        }
    }
    void Put(std::uint64_t version, const Key& key, const Value& value)
    {
        if (2 * (m_size + 1) > m_slots.size())
            Grow();
        for (std::size_t at = Home(version, key);; at = (at + 1) & m_mask) {
            Slot& slot = m_slots[at];
            if (slot.version == 0) {
                slot = {version, key, value};
                ++m_size;
                return;
            }
            if (slot.version == version && slot.key == key) {
                slot.value = value;
                return;
            }
        }
    }
    std::size_t Size() const { return m_size; }
    void Clear()
    {
        std::fill(m_slots.begin(), m_slots.end(), Slot{});
        m_size = 0;
    }

private:
    struct Slot {
        std::uint64_t version = 0;
        Key key{};
        Value value{};
    };
    std::size_t Home(std::uint64_t version, const Key& key) const
    {
        std::uint64_t h = (version * 0x9E3779B97F4A7C15ull) ^ Mix(key);
        h ^= h >> 29;
        return static_cast<std::size_t>(h) & m_mask;
    }
    static std::uint64_t Mix(std::uint64_t k) { return k * 0xC2B2AE3D27D4EB4Full; }
    template <class K>
    static std::uint64_t Mix(const K& k)
    {
        return k.Mix();
    }
    void Grow()
    {
        std::vector<Slot> old;
        old.swap(m_slots);
        m_slots.assign(old.empty() ? 1024 : 2 * old.size(), Slot{});
        m_mask = m_slots.size() - 1;
        m_size = 0;
        for (const Slot& slot : old)
            if (slot.version != 0)
                Put(slot.version, slot.key, slot.value);
    }
    std::vector<Slot> m_slots;
    std::size_t m_mask = 0;
    std::size_t m_size = 0;
};

struct KoLayeredState {
    CKoNetwork* network = nullptr;
    KoLayeredOptions options;
    int highestLayer = 0;
    int widestLayer = 0;
    int largestColumn = 0;
    std::vector<int> layerCounts;
    std::vector<CKoNetworkNode*> nodes;               // by record id
    std::vector<std::vector<CKoNetworkNode*>> layers;  // each in index order
    bool flatLinks = false;  // some active link has both ends in one layer
    std::vector<KoLinkEnd> linkEnds;  // by node: upper ends, then lower ends
    // Beside each link end, its far end's place as a key, sorted per node and side; by node
    // id and side, the version of the facing layer they were sorted for.
    std::vector<std::int64_t> endKeys;
    std::vector<std::uint64_t> endKeysFor;

    // Identity of each layer's contents (order and columns): a fresh number for every
    // change, and a restored layer takes back the number it had when it was saved. Equal
    // numbers therefore mean equal contents, so results kept by them are exact.
    std::vector<std::uint64_t> layerVersion;
    std::uint64_t nextVersion = 1;
    // The version that each layer's list and its nodes' records hold. While crossing
    // reduction runs, a layer may take a kept version without its nodes being
    // rewritten; Build writes them when something reads the layer.
    std::vector<std::uint64_t> layerBuilt;
    // Layers changed since the saved layout was last saved or restored.
    std::vector<int> changedLayers;
    std::vector<char> layerChanged;

    // Crossings of the gap between layers k and k + 1, by the two layers' versions.
    struct GapKey {
        std::uint64_t low = 0, high = 0;
        friend bool operator==(const GapKey&, const GapKey&) = default;
    };
    std::vector<GapKey> gapKey;  // what gapCrossings[k] was counted for
    std::vector<long long> gapCrossings;
    KoVersionTable<std::uint64_t, long long> gapResults;  // by low version, then high

    // While crossing reduction runs, exchanges by crossings alone are kept by the
    // versions of the layers they read: the aggressive passes come back to the same
    // contents again and again.
    bool exchangeCaches = false;
    struct ExchangeMemo {
        std::uint64_t self = 0, above = 0, below = 0;  // an exchange here swaps nothing
    };
    std::vector<ExchangeMemo> exchangeStable[3];  // by side: upper, lower, both
    // A version belongs to one layer, so the layer's own version keys the table.
    struct ExchangeKey {
        std::uint64_t above = 0, below = 0;
        int side = 0;
        friend bool operator==(const ExchangeKey&, const ExchangeKey&) = default;
        std::uint64_t Mix() const
        {
            return above * 0xC2B2AE3D27D4EB4Full ^ below * 0x165667B19E3779F9ull ^ static_cast<std::uint64_t>(side);
        }
    };
    struct ExchangeResult {
        std::uint64_t version = 0;  // of the layer it leaves
        bool swapped = false;
        bool stable = false;        // ended by a pass that swapped nothing
    };
    KoVersionTable<ExchangeKey, ExchangeResult> exchangeResults;
    // Contents of the versions that exchanges left: per place the node's id and column.
    std::vector<std::size_t> versionContent;  // by version: place in the arena
    std::vector<std::uint32_t> exchangeArena;

    // The saved layout (one per state), by layer.
    struct SavedLayer {
        std::vector<CKoNetworkNode*> order;
        std::vector<int> columns;
        std::uint64_t version = 0;
    };
    std::vector<SavedLayer> saved;

    // Clears every record and hangs a fresh one on each node and link.
    void Attach(CKoNetwork& graph, const KoLayeredOptions& opts);
    // Takes the records off again.
    void Detach();
    void AttachNode(CKoNetworkNode* node);
    void AttachLink(CKoNetworkLink* link);
    // Rebuilds the per-layer lists from the records' layer and index.
    void RebuildLayers();
    // Gives a layer whose order or columns changed a fresh version.
    void TouchLayer(int layer);
    // Gives a layer the contents of a version kept in the arena or the saved layout.
    void SetLayerVersion(int layer, std::uint64_t version);
    // Writes the layer's list and its nodes' records for its version.
    void Build(int layer);
    void BuildAll();
    // Forgets the kept exchanges.
    void ClearExchangeCaches();
    // Every node's record, in the order of `nodes`.
    std::deque<KoNodeLayoutData>& Records() { return m_nodeData; }
    const std::deque<KoNodeLayoutData>& Records() const { return m_nodeData; }
    bool HorizontalLayers() const { return options.direction == 2 || options.direction == 3; }

private:
    std::deque<KoNodeLayoutData> m_nodeData;
    std::deque<KoLinkLayoutData> m_linkData;
};

// Saved (layer, column, index) of every node. One per state: after the first save,
// saving and restoring copy only the layers that changed since the last of either.
// While the exchange caches are on, a restored layer is written only when read.
class KoSavedLayout {
public:
    void Save(KoLayeredState& state);
    void Restore(KoLayeredState& state);

private:
    void SaveLayer(KoLayeredState& state, std::size_t k);
    bool m_saved = false;
};

}  // namespace kit
