// Editing the device table: insert, replace, delete, move, deactivate and reactivate.
// The table stays sorted by category and every link points to a lower device index;
// whenever devices change slots their links, the diagnosis index table and the windows'
// per-slot state follow.
#include <cstring>
#include <memory>

#include "OASiKonfiguration.h"

namespace {

bool ValidSlot(int slot)
{
    return slot >= 0 && slot < image::kSlots;
}

bool IsTableCategory(int category)
{
    return category >= kCategoryInput && category <= kCategoryActuatorDiagnostics;
}

// Types that can be switched off and replaced by a constant.
bool CanDeactivate(int type)
{
    return (type >= 20 && type <= 28) || type == 30 || (type >= 40 && type <= 44) || (type >= 60 && type <= 63) ||
           type == 66 || (type >= 80 && type <= 85) || (type >= 100 && type <= 104) || type == 130;
}

// A deactivated record has lost its type, and a type of no category has no place in the table.
bool HasTablePlace(int type)
{
    return type != kTypeEmpty && type != kTypeDeactivated && IsTableCategory(CategoryOfType(type));
}

}  // namespace

DeviceRecord* OASiKonfiguration::SlotRecord(int slot)
{
    return reinterpret_cast<DeviceRecord*>(m_image.data() + image::kDeviceTable + slot * image::kRecordSize);
}

const DeviceRecord* OASiKonfiguration::SlotRecord(int slot) const
{
    return reinterpret_cast<const DeviceRecord*>(m_image.data() + image::kDeviceTable + slot * image::kRecordSize);
}

DeviceNameRecord* OASiKonfiguration::SlotName(int slot)
{
    return reinterpret_cast<DeviceNameRecord*>(m_image.data() + image::kNameTable + slot * image::kNameRecordSize);
}

void OASiKonfiguration::Notify(const PendingHook& hook)
{
    if (m_pendingHooks) {
        m_pendingHooks->push_back(hook);
        return;
    }
    if (!m_host)
        return;
    switch (hook.kind) {
    case PendingHook::kShiftUserBlock:
        m_host->ShiftUserBlock(hook.record, hook.a);
        break;
    case PendingHook::kClearShiftMarks:
        m_host->ClearShiftMarks();
        break;
    case PendingHook::kShiftDeviceSlots:
        m_host->ShiftDeviceSlots(hook.a, hook.b, hook.c);
        break;
    }
}

void OASiKonfiguration::CopySlot(int from, int to)
{
    std::memcpy(m_image.data() + image::kDeviceTable + to * image::kRecordSize,
                m_image.data() + image::kDeviceTable + from * image::kRecordSize, image::kRecordSize);
    std::memcpy(m_image.data() + image::kNameTable + to * image::kNameRecordSize,
                m_image.data() + image::kNameTable + from * image::kNameRecordSize, image::kNameRecordSize);
    m_image[image::kSavedTypes + 2 * to] = m_image[image::kSavedTypes + 2 * from];
    m_image[image::kSavedTypes + 2 * to + 1] = m_image[image::kSavedTypes + 2 * from + 1];
    m_image[image::kUserSymbols + to] = m_image[image::kUserSymbols + from];
}

void OASiKonfiguration::ClearSlot(int slot)
{
    std::memset(m_image.data() + image::kDeviceTable + slot * image::kRecordSize, 0, image::kRecordSize);
    std::memset(m_image.data() + image::kNameTable + slot * image::kNameRecordSize, 0, image::kNameRecordSize);
    m_image[image::kSavedTypes + 2 * slot] = 0;
    m_image[image::kSavedTypes + 2 * slot + 1] = 0;
    m_image[image::kUserSymbols + slot] = 0;
}

void OASiKonfiguration::AdjustDeactivatedCount(int delta)
{
    std::uint8_t& count = m_image[image::kDeactivatedCount];
    const int value = count + delta;
    count = static_cast<std::uint8_t>(value < 0 ? 0 : value > image::kSlots ? image::kSlots : value);
}

// --- Insert, replace, delete -------------------------------------------------------------

int OASiKonfiguration::FindInsertPosition(const DeviceRecord& record, int wanted) const
{
    auto categoryAt = [this](int slot) { return CategoryOfType(GetTypeAt(slot)); };
    const bool limited = !ValidSlot(wanted);
    int pos = wanted < 0 ? 0 : wanted >= image::kSlots ? image::kSlots - 1 : wanted;
    const int own = GetCategory(&record);
    const int there = categoryAt(pos);
    if (there == own && !limited)
        return pos;
    if (there <= own) {  // equal here means the wanted slot was limited
        while (pos < image::kSlots - 1 && categoryAt(pos) <= own)
            ++pos;
        return pos;
    }
    while (pos > 0 && categoryAt(pos - 1) > own)
        --pos;
    return pos;
}

void OASiKonfiguration::InsertDevice(const DeviceRecord& record, const DeviceNameRecord& name, int& slot)
{
    // Copies first: the caller may hand in a record of the table itself.
    const DeviceRecord newRecord = record;
    const DeviceNameRecord newName = name;
    if (!HasTablePlace(newRecord.Type()))
        return;
    if (SlotRecord(image::kSlots - 1)->Type() != kTypeEmpty)
        return;  // full

    const int pos = FindInsertPosition(newRecord, slot);
    slot = pos;
    if (SlotRecord(pos)->Type() != kTypeEmpty) {
        for (int i = pos; i < image::kSlots - 1; ++i)
            if (SlotRecord(i)->Type() != kTypeEmpty)
                m_renumber[i] = 1;
        for (int i = image::kSlots - 2; i >= pos; --i)
            CopySlot(i, i + 1);
    }
    ClearSlot(pos);
    *SlotRecord(pos) = newRecord;
    *SlotName(pos) = newName;

    ApplyRenumbering(false);
    CountDevices();
    RebuildSlaveTable();
    ShiftIndexTable(kShiftInsert, pos);
    Notify({PendingHook::kShiftDeviceSlots, nullptr, kShiftInsert, pos});
}

void OASiKonfiguration::ReplaceDevice(const DeviceRecord& record, const DeviceNameRecord& name, int slot)
{
    if (!ValidSlot(slot))
        return;
    const DeviceRecord newRecord = record;
    const DeviceNameRecord newName = name;
    if (!HasTablePlace(newRecord.Type()))
        return;
    // Both counts follow the table, so that the check finds them matching.
    std::uint8_t* saved = m_image.data() + image::kSavedTypes + 2 * slot;
    if (SlotRecord(slot)->Type() == kTypeDeactivated && saved[0] != 0)
        AdjustDeactivatedCount(-1);
    saved[0] = 0;
    saved[1] = 0;
    *SlotRecord(slot) = newRecord;
    *SlotName(slot) = newName;
    CountDevices();
    RebuildSlaveTable();
}

void OASiKonfiguration::DeleteDevice(const DeviceRecord* record)
{
    DeleteSlot(GetSlot(record));
}

void OASiKonfiguration::DeleteSlot(int slot)
{
    if (!ValidSlot(slot) || SlotRecord(slot)->Type() == kTypeEmpty)
        return;
    UnlinkEverywhere(slot);
    std::uint8_t* saved = m_image.data() + image::kSavedTypes + 2 * slot;
    if (SlotRecord(slot)->Type() == kTypeDeactivated && saved[0] != 0)
        AdjustDeactivatedCount(-1);
    saved[0] = 0;
    saved[1] = 0;

    for (int i = slot + 1; i < image::kSlots; ++i)
        if (SlotRecord(i)->Type() != kTypeEmpty)
            m_renumber[i] = -1;
    for (int i = slot + 1; i < image::kSlots; ++i)
        CopySlot(i, i - 1);
    ClearSlot(image::kSlots - 1);

    ApplyRenumbering(false);
    CountDevices();
    RebuildSlaveTable();
    ShiftIndexTable(kShiftDelete, slot);
    Notify({PendingHook::kShiftDeviceSlots, nullptr, kShiftDelete, slot});
}

// --- Moves -------------------------------------------------------------------------------

bool OASiKonfiguration::MoveDevice(const DeviceRecord* record, const DeviceRecord* target)
{
    const int from = GetDeviceIndex(record);
    const int to = GetDeviceIndex(target);
    if (from < 0 || to < 0)
        return false;
    return MoveSlot(from, to, nullptr, false);
}

bool OASiKonfiguration::MoveSlot(int from, int to, std::vector<std::int32_t>* list, bool quiet)
{
    const int last = image::kFirstDeviceIndex + image::kSlots - 1;
    if (from < image::kFirstDeviceIndex || to < image::kFirstDeviceIndex || from > last || to > last)
        return false;

    // A move that fails half-way leaves no trace: neither in the image nor in the windows.
    const auto snapshot = std::make_unique<ConfigurationImage>(m_image);
    std::vector<std::int32_t> listBefore;
    if (list)
        listBefore = *list;
    std::vector<PendingHook> hooks;
    std::vector<PendingHook>* outer = m_pendingHooks;
    m_pendingHooks = &hooks;
    const bool moved = MoveStep(from, to, list, quiet);
    m_pendingHooks = outer;
    if (!moved) {
        m_image = *snapshot;
        if (list)
            *list = listBefore;
        m_renumber.fill(0);
        m_linkMarks.fill(0);
        return false;
    }
    for (const PendingHook& hook : hooks)
        Notify(hook);
    return true;
}

bool OASiKonfiguration::MoveStep(int from, int to, std::vector<std::int32_t>* list, bool quiet)
{
    std::vector<std::int32_t> ownList;
    if (!list)
        list = &ownList;
    int s = from - image::kFirstDeviceIndex;
    int e = to - image::kFirstDeviceIndex;

    for (;;) {
        if (s == e)
            return true;
        // Only devices move, and only among their own category: the table stays sorted.
        if (SlotRecord(s)->Type() == kTypeEmpty || SlotRecord(e)->Type() == kTypeEmpty ||
            CategoryOfType(GetTypeAt(s)) != CategoryOfType(GetTypeAt(e)))
            return false;

        int inner = -1;
        if (e < s) {
            const int h = HighestInputLink(s, s);
            if (h >= from || h == to)
                return false;
            if (h > to)
                inner = h;  // an input sits between target and device: it goes first
        } else {
            const int u = FindUserInRange(s + 1, e, s);
            if (u == e)
                return false;
            if (u >= 0)
                inner = u + image::kFirstDeviceIndex;  // a user sits in the way: it goes first
        }
        if (inner < 0)
            break;
        list->push_back(from);
        list->push_back(to);
        if (!MoveStep(inner, to, list, quiet))
            return false;
        to = list->back();
        list->pop_back();
        from = list->back();
        list->pop_back();
        s = from - image::kFirstDeviceIndex;
        e = to - image::kFirstDeviceIndex;
    }

    DeviceRecord record = *SlotRecord(s);
    DeviceNameRecord name = *SlotName(s);
    const std::uint8_t saved0 = m_image[image::kSavedTypes + 2 * s];
    const std::uint8_t saved1 = m_image[image::kSavedTypes + 2 * s + 1];
    const std::uint8_t symbol = m_image[image::kUserSymbols + s];

    if (e < s) {
        for (int i = e; i < s; ++i)
            m_renumber[i] = 1;
        for (int i = s - 1; i >= e; --i)
            CopySlot(i, i + 1);
    } else {
        for (int i = s + 1; i <= e; ++i)
            m_renumber[i] = -1;
        for (int i = s + 1; i <= e; ++i)
            CopySlot(i, i - 1);
    }
    m_renumber[s] = e - s;
    *SlotRecord(e) = record;
    *SlotName(e) = name;
    m_image[image::kSavedTypes + 2 * e] = saved0;
    m_image[image::kSavedTypes + 2 * e + 1] = saved1;
    m_image[image::kUserSymbols + e] = symbol;

    // The outer moves' indices follow: the moved one to its new place, the ones it passed by one.
    for (std::int32_t& entry : *list) {
        if (entry == from)
            entry = to;
        else if (to < from && entry >= to && entry < from)
            ++entry;
        else if (to > from && entry > from && entry <= to)
            --entry;
    }

    ApplyRenumbering(quiet);
    if (!quiet) {
        ShiftIndexTable(kShiftMove, s, e);
        Notify({PendingHook::kShiftDeviceSlots, nullptr, kShiftMove, s, e});
    }
    return true;
}

bool OASiKonfiguration::CanMoveDevice(const DeviceRecord* record, const DeviceRecord* target)
{
    const int from = GetDeviceIndex(record);
    const int to = GetDeviceIndex(target);
    if (from < 0 || to < 0)
        return false;
    return TryMoveSlot(from, to);
}

bool OASiKonfiguration::TryMoveSlot(int from, int to)
{
    if (from == to)
        return false;
    const auto snapshot = std::make_unique<ConfigurationImage>(m_image);
    const bool possible = MoveSlot(from, to, nullptr, true);
    m_image = *snapshot;
    return possible;
}

// --- Deactivation ------------------------------------------------------------------------

int OASiKonfiguration::ToggleActive(const DeviceRecord* record)
{
    return ToggleActiveAt(GetSlot(record));
}

int OASiKonfiguration::ToggleActiveAt(int slot)
{
    if (!ValidSlot(slot))
        return -1;
    DeviceRecord* record = SlotRecord(slot);
    if (record->Type() == kTypeDeactivated)
        return ReactivateDevice(slot, record);
    if (CanDeactivate(record->Type()))
        DeactivateDevice(slot, record);
    return -1;
}

void OASiKonfiguration::DeactivateDevice(int slot, DeviceRecord* record)
{
    if (!ValidSlot(slot) || (record && record != SlotRecord(slot)))
        return;
    record = SlotRecord(slot);
    if (record->Type() == kTypeEmpty || record->Type() == kTypeDeactivated)
        return;
    m_image[image::kSavedTypes + 2 * slot] = (*record)[0];
    m_image[image::kSavedTypes + 2 * slot + 1] = (*record)[1];
    AdjustDeactivatedCount(1);
    (*record)[0] = kTypeDeactivated;
    (*record)[1] = kDeactivatedFalse;
    RebuildSlaveTable();
}

int OASiKonfiguration::ReactivateDevice(int slot, DeviceRecord* record)
{
    if (!ValidSlot(slot) || (record && record != SlotRecord(slot)))
        return 0;
    record = SlotRecord(slot);
    std::uint8_t* saved = m_image.data() + image::kSavedTypes + 2 * slot;
    if (saved[0] == 0 || record->Type() != kTypeDeactivated)
        return 0;
    (*record)[0] = saved[0];
    (*record)[1] = saved[1];

    const std::uint8_t* table = m_image.data() + image::kSlaveTable1;
    int conflicts = 0;
    const int type = record->Type();
    const int safe = (*record)[4];
    if (IsSafeInputType(type) && safe >= 1 && safe <= 31) {
        const int code = table[safe];
        if (code != kSlaveNone && code != kSlaveSafePresent && code != kSlaveOutputActuatorPresent &&
            code != kSlaveSafeReservedPresent && IsSafeAddressShared(safe, slot))
            conflicts |= 0x01;
    }
    auto wordConflict = [table](AsiAddressWord word) {
        if (word.Address() == 0)
            return false;
        const int code = table[word.Address()];
        const bool ab = word.Kind() == AsiAddressWord::kASlave || word.Kind() == AsiAddressWord::kBSlave;
        const bool single = word.Kind() == AsiAddressWord::kSingle;
        switch (code) {
        case kSlaveNone:
        case kSlaveStandardPresent:
            return false;
        case kSlaveStandard:
            return ab;
        case kSlaveA:
        case kSlaveB:
        case kSlaveAB:
            return single;
        default:
            return true;
        }
    };
    if (wordConflict(AsiAddressWord{(*record)[6], (*record)[7]}))
        conflicts |= 0x02;
    if (type == kTypeEdmTwoSlaves && wordConflict(AsiAddressWord{(*record)[14], (*record)[15]}))
        conflicts |= 0x04;
    if (conflicts == 0)
        RebuildSlaveTable();

    saved[0] = 0;
    saved[1] = 0;
    AdjustDeactivatedCount(-1);
    return conflicts;
}

// --- Diagnosis index table, OSSDs, output mode ---------------------------------------------

void OASiKonfiguration::ShiftIndexTable(int kind, int slot, int targetSlot)
{
    if (!ValidSlot(slot))
        return;
    const int last = image::kFirstDeviceIndex + image::kSlots - 1;
    const int a = slot + image::kFirstDeviceIndex;
    std::uint8_t* entries = m_image.data() + image::kIndexTable;
    for (std::size_t i = 0; i < image::kIndexTableSize; ++i) {
        const int entry = entries[i];
        if (entry < image::kFirstDeviceIndex || entry > last)
            continue;  // none, free, or not a device
        int value = entry;
        if (kind == kShiftInsert) {
            if (entry >= a && entry < last)
                value = entry + 1;
        } else if (kind == kShiftDelete) {
            if (entry == a)
                value = 1;  // a free index
            else if (entry > a)
                value = entry - 1;
        } else if (kind == kShiftMove && ValidSlot(targetSlot)) {
            const int b = targetSlot + image::kFirstDeviceIndex;
            if (entry == a)
                value = b;
            else if (b < a && entry >= b && entry < a)
                value = entry + 1;
            else if (b > a && entry > a && entry <= b)
                value = entry - 1;
        }
        entries[i] = static_cast<std::uint8_t>(value);
    }
}

void OASiKonfiguration::SwapOssds()
{
    for (int slot = 0; slot < image::kSlots; ++slot) {
        DeviceRecord* record = SlotRecord(slot);
        if (record->Mask() == ossd::kOne)
            record->SetMask(ossd::kTwo);
        else if (record->Mask() == ossd::kTwo)
            record->SetMask(ossd::kOne);
    }
}

void OASiKonfiguration::SetOutputMode(int mode)
{
    if (mode < kOutputModeSingle || mode > kOutputModeDependent)
        return;
    std::uint8_t& current = m_image[image::kOutputMode];
    if (current == mode)
        return;
    if (current != kOutputModeSingle && mode == kOutputModeSingle) {
        // One switch-off unit: nothing stays on OSSD 2.
        for (int slot = 0; slot < image::kSlots; ++slot) {
            DeviceRecord* record = SlotRecord(slot);
            record->SetMask(static_cast<std::uint16_t>(record->Mask() & ossd::kOne));
        }
    }
    current = static_cast<std::uint8_t>(mode);
    if (m_host)
        m_host->RebuildWorkingWindows();
}
