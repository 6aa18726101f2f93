// Input links between devices and their renumbering when devices change slots.
#include <algorithm>
#include <utility>

#include "OASiKonfiguration.h"

namespace {

constexpr std::uint8_t kRenumberMark = 0x80;

bool ValidSlot(int slot)
{
    return slot >= 0 && slot < image::kSlots;
}

bool IsGate(int type)
{
    return type == kTypeOrGate || type == kTypeAndGate;
}

bool IsOutput(int type)
{
    return type >= kTypeOutputDelayedRelay && type <= kTypeDoorLockDelayedRelay;
}

}  // namespace

int OASiKonfiguration::LinkOffsets(const DeviceRecord* record, int (&offsets)[6]) const
{
    // A deactivated device keeps its links where its real type has them.
    const int type = GetType(record);
    if (type == kTypeEmpty || type == kTypeActuatorDiagnostics)
        return 0;
    if (IsGate(type)) {
        static constexpr int kGate[6] = {8, 9, 12, 13, 14, 15};
        for (int i = 0; i < 6; ++i)
            offsets[i] = kGate[i];
        return 6;
    }
    if (IsOutput(type)) {
        offsets[0] = 9;
        offsets[1] = 12;
        return 2;
    }
    offsets[0] = 8;
    offsets[1] = 9;
    return 2;
}

void OASiKonfiguration::UnlinkEverywhere(int slot)
{
    if (!ValidSlot(slot))
        return;
    // Users normally follow their input; a foreign file may have them anywhere.
    for (int user = 0; user < image::kSlots; ++user)
        if (DeviceRecord* record = GetDevice(user))
            RemoveLinkTo(record, slot + image::kFirstDeviceIndex, -1);
}

void OASiKonfiguration::RemoveLinkTo(DeviceRecord* record, int index, int position)
{
    if (!record)
        return;
    const int type = GetType(record);
    if (position >= 0) {
        const int offset = InputByteOffset(type, position);
        if (offset >= 0 && (*record)[offset] == index)
            RemoveInput(record, position, false);
        return;
    }
    // From the last position down, so that closing a gap never skips a position.
    for (int p = IsGate(type) ? 5 : 1; p >= 0; --p) {
        const int offset = InputByteOffset(type, p);
        if (offset >= 0 && (*record)[offset] == index)
            RemoveInput(record, p, false);
    }
}

void OASiKonfiguration::RemoveInput(DeviceRecord* record, int position, bool clearOnly)
{
    if (!record || position < 0 || position > 5)
        return;
    const int type = GetType(record);
    if (type == kTypeActuatorDiagnostics)
        return;
    if (IsOutput(type)) {
        // The two sources mean different things (unlock, restart): one never takes the other's place.
        if (position == 0) {
            (*record)[9] = 0;
            (*record)[14] = 0;
        } else if (position == 1) {
            (*record)[12] = 0;
            (*record)[15] = 0;
        }
        return;
    }
    if (clearOnly || type == kTypeMutingRestart || type == kTypeFlipFlop || type == kTypeMuting) {
        (*record)[InputByteOffset(type, position)] = 0;
    } else {
        // Only link positions close up; the bytes behind them carry other values for most types.
        const int last = IsGate(type) ? 5 : 1;
        if (position <= last) {
            for (int p = position; p < last; ++p)
                (*record)[InputByteOffset(type, p)] = (*record)[InputByteOffset(type, p + 1)];
            (*record)[InputByteOffset(type, last)] = 0;
        } else {
            (*record)[InputByteOffset(type, position)] = 0;
        }
    }
    UpdateGateInputCount(record);
}

void OASiKonfiguration::SetInput(DeviceRecord* record, int position, int value)
{
    if (!record)
        return;
    const int offset = InputByteOffset(GetType(record), position);
    if (offset >= 0)
        (*record)[offset] = static_cast<std::uint8_t>(value);
}

bool OASiKonfiguration::AddInput(DeviceRecord* record, int value, int positionHint)
{
    if (!record)
        return false;
    const auto v = static_cast<std::uint8_t>(value);
    auto takeIfFree = [&](int offset) {
        if ((*record)[offset] != 0)
            return false;
        (*record)[offset] = v;
        return true;
    };
    bool added = false;
    const int type = GetType(record);
    switch (type) {
    case kTypeButton:
    case kTypeMutingRestart:
    case kTypeDelayTimer:
    case kTypeEdgeToPulse:
        added = takeIfFree(8);
        break;
    case kTypeOrGate:
    case kTypeAndGate:
        for (int offset : {8, 9, 12, 13, 14, 15})
            if ((added = takeIfFree(offset)))
                break;
        break;
    case kTypeFlipFlop:
        if (positionHint == 0)
            added = takeIfFree(8) || takeIfFree(9);
        else if (positionHint == 1)
            added = takeIfFree(9);
        break;
    case kTypeMuting:
        if (positionHint == 0)
            added = takeIfFree(8);
        else if (positionHint == 1)
            added = takeIfFree(9);
        break;
    default:
        if (IsOutput(type)) {
            // 5: the level code the editor gives a source it attaches.
            if (positionHint == 0 && (*record)[9] == 0) {
                (*record)[9] = v;
                (*record)[14] = 5;
                added = true;
            } else if ((*record)[12] == 0) {
                (*record)[12] = v;
                (*record)[15] = 5;
                added = true;
            }
        }
        break;
    }
    UpdateGateInputCount(record);
    return added;
}

void OASiKonfiguration::SwapInputs(DeviceRecord* record, int a, int b)
{
    if (!record)
        return;
    const int type = GetType(record);
    const int first = InputByteOffset(type, a);
    const int second = InputByteOffset(type, b);
    if (first < 0 || second < 0)
        return;
    std::swap((*record)[first], (*record)[second]);
}

int OASiKonfiguration::CountInputs(const DeviceRecord* record) const
{
    if (!record)
        return 0;
    const int type = GetType(record);
    int count = 0;
    for (int p = 0; p < 6; ++p) {
        const int offset = InputByteOffset(type, p);
        if (offset >= 0 && (*record)[offset] != 0)
            ++count;
    }
    return count;
}

void OASiKonfiguration::UpdateGateInputCount(DeviceRecord* record)
{
    if (!record || !IsGate(GetType(record)))
        return;
    int beyondTwo = 0;
    for (int offset : {12, 13, 14, 15})
        if ((*record)[offset] != 0)
            ++beyondTwo;
    // A deactivated gate shows its constant in byte 1; its own byte 1 waits in the saved pair.
    const int slot = GetSlot(record);
    if (record->Type() == kTypeDeactivated && slot >= 0)
        m_image[image::kSavedTypes + 2 * slot + 1] = static_cast<std::uint8_t>(beyondTwo);
    else
        (*record)[1] = static_cast<std::uint8_t>(beyondTwo);
}

int OASiKonfiguration::HighestInputLink(int fromSlot, int toSlot) const
{
    int highest = 0;
    for (int slot = fromSlot < 0 ? 0 : fromSlot; slot <= toSlot && slot < image::kSlots; ++slot) {
        const DeviceRecord* record = SlotRecord(slot);
        int offsets[6];
        const int n = LinkOffsets(record, offsets);
        for (int i = 0; i < n; ++i)
            highest = std::max<int>(highest, (*record)[offsets[i]]);
    }
    return highest;
}

int OASiKonfiguration::FindUserInRange(int fromSlot, int toSlot, int slot) const
{
    if (!ValidSlot(slot))
        return -1;
    const int index = slot + image::kFirstDeviceIndex;
    for (int user = fromSlot < 0 ? 0 : fromSlot; user <= toSlot && user < image::kSlots; ++user) {
        const DeviceRecord* record = SlotRecord(user);
        int offsets[6];
        const int n = LinkOffsets(record, offsets);
        for (int i = 0; i < n; ++i)
            if ((*record)[offsets[i]] == index)
                return user;
    }
    return -1;
}

int OASiKonfiguration::FindNextUserOf(int value)
{
    // A new question starts at the top, even when the last one was left half-way.
    if (value != m_nextUserValue) {
        m_nextUserValue = value;
        m_nextUserSlot = 0;
    }
    for (int slot = m_nextUserSlot; slot < image::kSlots; ++slot) {
        const DeviceRecord* record = SlotRecord(slot);
        int offsets[6];
        const int n = LinkOffsets(record, offsets);
        for (int i = 0; i < n; ++i) {
            if ((*record)[offsets[i]] == value) {
                m_nextUserSlot = slot + 1;
                return slot + image::kFirstDeviceIndex;
            }
        }
    }
    m_nextUserSlot = 0;
    return -1;
}

// --- Renumbering ---------------------------------------------------------------------------

void OASiKonfiguration::ApplyRenumbering(bool quiet)
{
    for (int slot = 0; slot < image::kSlots; ++slot)
        if (m_renumber[slot] != 0)
            RenumberLinks(slot, m_renumber[slot], quiet);
    ClearLinkMarks(!quiet);
    ClearRenumberTable();
}

void OASiKonfiguration::RenumberLinks(int slot, int delta, bool quiet)
{
    if (!ValidSlot(slot) || delta == 0)
        return;
    const int index = slot + image::kFirstDeviceIndex;
    const int renumbered = index + delta;
    if (renumbered < image::kFirstDeviceIndex || renumbered >= image::kFirstDeviceIndex + image::kSlots)
        return;
    if (!quiet)
        Notify({PendingHook::kShiftUserBlock, SlotRecord(slot), delta});
    // The mark keeps a rewritten link from matching a later slot of the same pass.
    for (int user = 0; user < image::kSlots; ++user) {
        DeviceRecord* record = SlotRecord(user);
        int offsets[6];
        const int n = LinkOffsets(record, offsets);
        for (int i = 0; i < n; ++i)
            if ((*record)[offsets[i]] == index) {
                (*record)[offsets[i]] = static_cast<std::uint8_t>(renumbered | kRenumberMark);
                m_linkMarks[user] = static_cast<std::uint16_t>(m_linkMarks[user] | 1u << offsets[i]);
            }
    }
}

void OASiKonfiguration::ClearLinkMarks()
{
    ClearLinkMarks(true);
}

void OASiKonfiguration::ClearLinkMarks(bool notify)
{
    if (notify)
        Notify({PendingHook::kClearShiftMarks, nullptr, 0});
    // Only the bytes this pass marked: a foreign file's link byte above 127 must not turn
    // into a link to some device by losing its top bit.
    for (int slot = 0; slot < image::kSlots; ++slot) {
        DeviceRecord* record = SlotRecord(slot);
        for (int byte = 0; byte < 16; ++byte)
            if (m_linkMarks[slot] & 1u << byte)
                (*record)[byte] = static_cast<std::uint8_t>((*record)[byte] & ~kRenumberMark);
    }
    m_linkMarks.fill(0);
}
