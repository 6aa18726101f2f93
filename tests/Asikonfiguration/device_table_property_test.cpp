// Random edits of the device table, checked after every step against what must always hold:
// sorted categories, links only to lower devices or system signals, counts that match, no
// renumbering marks left, and every device keeping its links, symbol and diagnosis index
// whichever slot it ends up in.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "ImageBuilder.h"
#include "OASiKonfiguration.h"
#include "RecordingHost.h"

namespace {

// The fixed seed repeats the same edits with the same standard library. The mt19937 output is set
// by the standard, but the results of uniform_int_distribution are not, so another library may
// walk a different sequence.
constexpr unsigned kSeed = 20261231;
constexpr int kSteps = 4000;

// Device identity: the catalogue key of its name record.
int IdAt(const OASiKonfiguration& model, int slot)
{
    // A slot without a name record gives -1, which can't match a real device because ids start at
    // 1.
    const DeviceNameRecord* name = model.GetDeviceName(slot);
    return name ? name->Key() : -1;
}

// Link bytes by the effective type, as the table defines them.
std::vector<int> LinkBytes(int type)
{
    if (type == kTypeOrGate || type == kTypeAndGate)
        return {8, 9, 12, 13, 14, 15};
    // Byte 8 is left out because Insert fills it with a plain number from 0 to 31 for types 101 to
    // 103. Read as a link, it would show up as a signal that the reference never recorded.
    if (type >= kTypeOutputDelayedRelay && type <= kTypeDoorLockDelayedRelay)
        return {9, 12};
    if (type == kTypeActuatorDiagnostics || type == kTypeEmpty)
        return {};
    return {8, 9};
}

// The expected state, keyed by device id and not by slot. Moves and toggles therefore leave it
// untouched, and only a successful insert or a delete changes it.
struct Reference {
    // (user id, input id or -signal) for every link, as a sorted multiset.
    std::multiset<std::pair<int, int>> links;
    // Devices without a symbol are stored with 0, since Check looks up each used slot with at()
    // and a missing id would throw.
    std::map<int, int> symbols;                 // id -> user-block symbol
    std::map<int, std::vector<int>> patterns;   // type-130 id -> bytes 8..15
    std::vector<int> index;                     // per index-table entry: id, or -1 free, 0 none
};

class Property {
public:
    Property() : m_rng(kSeed), m_model(&m_host)
    {
        m_model.NewConfiguration();
        m_reference.index.assign(12, 0);
    }

    void Run()
    {
        for (m_step = 0; m_step < kSteps; ++m_step) {
            const int count = m_model.GetDeviceCount();
            const int pick = Random(0, 99);
            // Now and then the table fills up to the last slot.
            const bool filling = m_step % 1000 >= 700 && m_step % 1000 < 850;
            // The first threshold sets the share of inserts, and deletes get what is left below
            // 45. With 28 that is 28% inserts, 17% deletes, 35% moves and 20% toggles. Below 20
            // devices nothing is deleted, and while filling only inserts and 15% toggles remain.
            if (pick < (filling ? 85 : count < 20 ? 45 : count > 40 ? 10 : 28))
                Insert();
            else if (pick < 45)
                Delete();
            else if (pick < 80)
                Move();
            else
                Toggle();
            Check();
            // A failed ASSERT leaves only the function it stands in, so the loop has to stop here
            // to keep the first broken step as the one reported.
            if (::testing::Test::HasFailure())
                return;
        }
    }

    // How often each kind of edit happened, so that the run is known to cover them.
    struct Counts {
        int inserts = 0, fullInserts = 0, deletes = 0, moves = 0, failedMoves = 0, draggingMoves = 0;
        int deactivations = 0, reactivations = 0, conflicts = 0, maxDevices = 0;
    } counts;

    std::string Where() const
    {
        return "seed " + std::to_string(kSeed) + " step " + std::to_string(m_step) + " (" + m_last + ")";
    }

private:
    int Random(int low, int high) { return std::uniform_int_distribution<int>(low, high)(m_rng); }

    // Uses the effective type, so a deactivated device still counts in the category of its real
    // type.
    int CategoryAt(int slot) const { return CategoryOfType(m_model.GetTypeAt(slot)); }

    // A link value that a device inserted at `pos` may hold: a signal or an earlier device.
    int LinkFor(int pos, std::vector<int>* ids)
    {
        // Slot 0 has no earlier device and always gets a signal; elsewhere three links in four go
        // to a device. Slot 5 is stored as 37. In the id list signals are negative, so signal 5
        // and device 5 stay distinct.
        if (pos > 0 && Random(0, 3) != 0) {
            const int slot = Random(0, pos - 1);
            ids->push_back(IdAt(m_model, slot));
            return slot + image::kFirstDeviceIndex;
        }
        const int signal = Random(1, 11);
        ids->push_back(-signal);
        return signal;
    }

    void Insert()
    {
        static const int kTypes[] = {20, 21, 23, 26, 40, 41, 42, 43, 60, 66, 80, 81, 101, 102, 103, 130};
        const int type = kTypes[Random(0, static_cast<int>(std::size(kTypes)) - 1)];
        DeviceRecord record{};
        record[0] = static_cast<std::uint8_t>(type);
        record.SetMask(Random(0, 1) ? ossd::kOne : ossd::kTwo);
        record[4] = static_cast<std::uint8_t>(Random(1, 31));
        // The shift binds tighter than the OR: the low five bits hold 0 to 31 and bit 7 is a
        // random flag, so 5 with the flag gives 0x85.
        record[6] = static_cast<std::uint8_t>(Random(0, 31) | Random(0, 1) << 7);
        int wanted = Random(-1, 48);
        // The final slot must be known before the links are drawn, because they may only name
        // slots below it. Those slots don't shift when the device goes in, so the link bytes stay
        // right.
        const int pos = m_model.FindInsertPosition(record, wanted);
        // The id is used up even if a full table refuses the device, so ids may have gaps but
        // never repeat.
        const int id = m_nextId++;
        m_last = "insert type " + std::to_string(type) + " at " + std::to_string(wanted);

        std::vector<int> inputs;
        if (type == 40 || type == 41) {
            const int n = Random(0, 6);
            const int bytes[6] = {8, 9, 12, 13, 14, 15};
            for (int i = 0; i < n; ++i)
                record[bytes[i]] = static_cast<std::uint8_t>(LinkFor(pos, &inputs));
            // Counts only the inputs beyond the first two. With n = 5, bytes 8, 9, 12, 13 and 14
            // are filled and the count is 3, which Check compares with the nonzero bytes among 12
            // to 15. LinkFor never returns 0, so the two agree.
            record[1] = static_cast<std::uint8_t>(std::max(0, n - 2));
            record[4] = 0;
            record[6] = 0;
        } else if (type == 26 || type == 43 || type == 42) {
            record[8] = static_cast<std::uint8_t>(LinkFor(pos, &inputs));
            if (type == 42)
                record[9] = static_cast<std::uint8_t>(LinkFor(pos, &inputs));
            record[4] = 0;
        } else if (type >= 100) {
            if (type == 130) {
                std::vector<int> pattern;
                for (int b = 8; b < 16; ++b) {
                    // Each half byte is 0 to 7, so a value such as 0x35 (53) looks just like a
                    // device index. Check later proves that renumbering has left these bytes
                    // alone.
                    record[b] = static_cast<std::uint8_t>(Random(0, 7) << 4 | Random(0, 7));
                    pattern.push_back(record[b]);
                }
                m_pending130 = pattern;
            } else {
                record[4] = static_cast<std::uint8_t>(Random(0, 1) ? 3 : 0);
                record[8] = static_cast<std::uint8_t>(Random(0, 31));
                if (Random(0, 1)) {
                    record[9] = static_cast<std::uint8_t>(LinkFor(pos, &inputs));
                    record[14] = 5;
                }
                if (Random(0, 1)) {
                    record[12] = static_cast<std::uint8_t>(LinkFor(pos, &inputs));
                    record[15] = 5;
                }
            }
        }
        DeviceNameRecord name{};
        name.SetKey(static_cast<std::uint16_t>(id));
        name.SetName("d" + std::to_string(id));

        // Testing the last slot is enough, since used slots are packed at the front. It has to be
        // read before the insert, which may itself fill that slot.
        const bool full = m_model.GetDevice(image::kSlots - 1) != nullptr;
        const ConfigurationImage before = m_model.Image();
        int slot = wanted;
        m_model.InsertDevice(record, name, slot);
        // A refused insert must leave both the requested position and the whole image as they
        // were. Returning here also keeps the device out of the reference.
        if (full) {
            ++counts.fullInserts;
            ASSERT_EQ(slot, wanted) << Where();
            ASSERT_EQ(m_model.Image(), before) << Where();
            return;
        }
        ASSERT_EQ(slot, pos) << Where();
        ASSERT_EQ(IdAt(m_model, pos), id) << Where();
        ++counts.inserts;
        counts.maxDevices = std::max(counts.maxDevices, m_model.GetDeviceCount());
        for (int input : inputs)
            m_reference.links.insert({id, input});
        if (type == 130)
            m_reference.patterns[id] = m_pending130;
        const int symbol = Random(0, 3) == 0 ? Random(1, 200) : 0;
        m_model.SetUserSymbolAt(pos, symbol);
        m_reference.symbols[id] = symbol;
        // Now and then the device gets a diagnosis index.
        const int entry = Random(0, static_cast<int>(m_reference.index.size()) - 1);
        // Zero and -1 both pass, so an entry freed by a delete can be given out again. The byte is
        // written straight into the image and holds the slot plus the first device index.
        if (m_reference.index[entry] <= 0 && Random(0, 2) == 0) {
            m_model.Image()[image::kIndexTable + entry] = static_cast<std::uint8_t>(pos + image::kFirstDeviceIndex);
            m_reference.index[entry] = id;
        }
    }

    void Delete()
    {
        const int count = m_model.GetDeviceCount();
        if (count == 0)
            return;
        const int slot = Random(0, count - 1);
        const int id = IdAt(m_model, slot);
        m_last = "delete slot " + std::to_string(slot);
        m_model.DeleteSlot(slot);
        ++counts.deletes;
        // Drops the links the device held and also those other devices had to it, so the model
        // must clear the latter in the remaining records. Signals are negative and never match an
        // id.
        for (auto it = m_reference.links.begin(); it != m_reference.links.end();)
            it = (it->first == id || it->second == id) ? m_reference.links.erase(it) : std::next(it);
        m_reference.symbols.erase(id);
        m_reference.patterns.erase(id);
        // A freed entry becomes -1 and not 0, because Check expects the table byte to be 1 after a
        // delete but 0 if it was never used.
        for (int& entry : m_reference.index)
            if (entry == id)
                entry = -1;
        ASSERT_EQ(m_host.hooks.back(), "ShiftDeviceSlots(1," + std::to_string(slot) + ",0)") << Where();
    }

    void Move()
    {
        const int count = m_model.GetDeviceCount();
        if (count < 2)
            return;
        const int s = Random(0, count - 1);
        int e = Random(0, count - 1);
        if (Random(0, 9) < 7) {  // mostly within the category, where moves can succeed
            int first = s, last = s;
            while (first > 0 && CategoryAt(first - 1) == CategoryAt(s))
                --first;
            while (last < count - 1 && CategoryAt(last + 1) == CategoryAt(s))
                ++last;
            e = Random(first, last);
        }
        if (Random(0, 30) == 0)
            e = Random(count, image::kSlots - 1);  // onto an empty slot
        m_last = "move " + std::to_string(s) + " to " + std::to_string(e);

        // Three devices whose indices the move must carry along.
        std::vector<std::int32_t> list;
        std::vector<int> listIds;
        for (int i = 0; i < 3; ++i) {
            const int slot = Random(0, count - 1);
            list.push_back(slot + image::kFirstDeviceIndex);
            listIds.push_back(IdAt(m_model, slot));
        }
        const ConfigurationImage before = m_model.Image();
        const std::size_t hooksBefore = m_host.hooks.size();
        // The trial run takes device indices, not slots, and must change neither the image nor
        // call the host. Its answer is then held against the real move.
        const bool possible = m_model.TryMoveSlot(s + 32, e + 32);
        ASSERT_EQ(m_model.Image(), before) << Where();
        ASSERT_EQ(m_host.hooks.size(), hooksBefore) << Where();

        const std::vector<std::int32_t> listBefore = list;
        const bool moved = m_model.MoveSlot(s + 32, e + 32, &list, false);
        // Moving a device onto itself must report success whatever the trial run said.
        ASSERT_EQ(moved, possible || s == e) << Where();
        if (!moved) {
            ++counts.failedMoves;
            ASSERT_EQ(m_model.Image(), before) << Where();
            ASSERT_EQ(list, listBefore) << Where();
            ASSERT_EQ(m_host.hooks.size(), hooksBefore) << Where();
            return;
        }
        ++counts.moves;
        // More than one shift call within a single move means that other devices had to move
        // along.
        if (std::count_if(m_host.hooks.begin() + static_cast<long>(hooksBefore), m_host.hooks.end(),
                          [](const std::string& h) { return h.rfind("ShiftDeviceSlots", 0) == 0; }) > 1)
            ++counts.draggingMoves;
        for (std::size_t i = 0; i < list.size(); ++i)
            ASSERT_EQ(IdAt(m_model, list[i] - image::kFirstDeviceIndex), listIds[i]) << Where();
        // Only the start of the call is compared, so the slot where the device ends up is left
        // open.
        if (s != e) {
            ASSERT_EQ(m_host.hooks.back().rfind("ShiftDeviceSlots(2," + std::to_string(s) + ",", 0), 0u) << Where();
        }
    }

    void Toggle()
    {
        const int count = m_model.GetDeviceCount();
        if (count == 0)
            return;
        const int slot = Random(0, count - 1);
        m_last = "toggle slot " + std::to_string(slot);
        // Both types are read before the toggle: the record's own type tells which way it will go,
        // and the effective type must be back in the record after a reactivation.
        const bool wasDeactivated = m_model.GetDevice(slot)->Type() == kTypeDeactivated;
        const int type = m_model.GetTypeAt(slot);
        const int result = m_model.ToggleActiveAt(slot);
        if (wasDeactivated) {
            ASSERT_GE(result, 0) << Where();
            ++counts.reactivations;
            // Any result above 0 from a reactivation is counted as a conflict; the device must be
            // active again even then.
            counts.conflicts += result != 0;
            ASSERT_EQ(m_model.GetDevice(slot)->Type(), type) << Where();
        } else {
            ASSERT_EQ(result, -1) << Where();
            ++counts.deactivations;
        }
    }

    void Check()
    {
        const ConfigurationImage& img = m_model.Image();
        int used = 0;
        int deactivated = 0;
        int lastCategory = 0;
        std::multiset<std::pair<int, int>> links;
        for (int slot = 0; slot < image::kSlots; ++slot) {
            const std::uint8_t* record = img.data() + image::kDeviceTable + slot * image::kRecordSize;
            const std::uint8_t* saved = img.data() + image::kSavedTypes + 2 * slot;
            const int category = CategoryAt(slot);
            // Empty slots take part as well, so a gap between used slots shows up as a break in
            // the order.
            ASSERT_GE(category, lastCategory) << "order at slot " << slot << ", " << Where();
            lastCategory = category;
            if (record[0] == kTypeEmpty) {
                for (std::size_t i = 0; i < image::kRecordSize; ++i)
                    ASSERT_EQ(record[i], 0) << "empty slot " << slot << ", " << Where();
                ASSERT_EQ(img[image::kUserSymbols + slot], 0) << Where();
                continue;
            }
            ++used;
            // An inactive device keeps its real type in the first saved byte and, for gates, its
            // input count in the second. For an active device both must be zero.
            if (record[0] == kTypeDeactivated) {
                ++deactivated;
                ASSERT_NE(saved[0], 0) << "slot " << slot << ", " << Where();
                ASSERT_EQ(record[1], kDeactivatedFalse) << Where();
            } else {
                ASSERT_EQ(saved[0] | saved[1], 0) << "slot " << slot << ", " << Where();
            }
            const int type = m_model.GetTypeAt(slot);
            const int id = IdAt(m_model, slot);
            for (int byte : LinkBytes(type)) {
                const int value = record[byte];
                ASSERT_EQ(value & 0x80, 0) << "mark at slot " << slot << ", " << Where();
                if (value == 0)
                    continue;
                if (value < image::kFirstDeviceIndex) {
                    links.insert({id, -value});
                    continue;
                }
                // The link must point strictly below its own slot: slot 5 may hold 32 to 36, and
                // slot 0 only signals.
                ASSERT_LT(value, slot + image::kFirstDeviceIndex) << "link of slot " << slot << ", " << Where();
                ASSERT_NE(img[image::kDeviceTable + (value - 32) * image::kRecordSize], 0) << Where();
                links.insert({id, IdAt(m_model, value - image::kFirstDeviceIndex)});
            }
            if (type == kTypeOrGate || type == kTypeAndGate) {
                const int count = (record[12] != 0) + (record[13] != 0) + (record[14] != 0) + (record[15] != 0);
                ASSERT_EQ(record[0] == kTypeDeactivated ? saved[1] : record[1], count) << Where();
            }
            if (type == kTypeActuatorDiagnostics) {
                for (int b = 8; b < 16; ++b)
                    ASSERT_EQ(record[b], m_reference.patterns.at(id)[b - 8]) << "pattern, " << Where();
            }
            ASSERT_EQ(img[image::kUserSymbols + slot], m_reference.symbols.at(id)) << "symbol, " << Where();
        }
        ASSERT_EQ(img[image::kDeviceCount], used) << Where();
        ASSERT_EQ(img[image::kDeactivatedCount], deactivated) << Where();
        // Comparing whole multisets finds lost, added and redirected links alike, and keeps count
        // when a gate has the same input twice.
        ASSERT_EQ(links, m_reference.links) << Where();
        for (std::size_t i = 0; i < m_reference.index.size(); ++i) {
            const int entry = img[image::kIndexTable + i];
            const int expected = m_reference.index[i];
            if (expected > 0)
                ASSERT_EQ(IdAt(m_model, entry - image::kFirstDeviceIndex), expected) << "index " << i << ", " << Where();
            else
                ASSERT_EQ(entry, expected < 0 ? 1 : 0) << "index " << i << ", " << Where();
        }
    }

    std::mt19937 m_rng;
    // Declared before the model, which holds a pointer to it: members are built in this order and
    // destroyed in reverse, so the host outlives the model.
    RecordingHost m_host;
    OASiKonfiguration m_model;
    Reference m_reference;
    std::vector<int> m_pending130;
    int m_nextId = 1;
    int m_step = 0;
    std::string m_last;
};

}  // namespace

TEST(ModelDeviceTableProperty, RandomEditsKeepTheTableSound)
{
    Property property;
    property.Run();
    // These minimums guard the mix of edits: if a change to the odds or step count starves one
    // kind, the test fails instead of passing without having tried it. After an early stop in Run
    // they may fail too, so look at the first failure.
    const auto& c = property.counts;
    EXPECT_GT(c.inserts, 500);
    EXPECT_GT(c.fullInserts, 0);
    EXPECT_GT(c.deletes, 500);
    EXPECT_GT(c.moves, 300);
    EXPECT_GT(c.failedMoves, 100);
    EXPECT_GT(c.draggingMoves, 50);
    EXPECT_GT(c.deactivations, 200);
    EXPECT_GT(c.reactivations, 100);
    EXPECT_GT(c.conflicts, 0);
    EXPECT_EQ(c.maxDevices, image::kSlots);
}
