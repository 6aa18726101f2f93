/*
 * Reads and edits one flat configuration image in place: slot numbers and record pointers are
 * turned into byte offsets, and the record, name and signal getters hand out pointers into that
 * same memory. Index, symbol and icon lookups by record go through GetSlot, whose -1 for a foreign
 * pointer is then caught further down. A deactivated device keeps its slot and reports its saved
 * type, so the counters differ in whether they look at the stored or the effective type. The
 * modified state is a byte comparison with a baseline, while undo works on memory regions
 * registered once at construction.
 */
#include "OASiKonfiguration.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <utility>

namespace {

OASiKonfiguration* g_model = nullptr;

// GetSlot's -1 fails this test too, so its result can be passed on unchecked to the slot-based
// methods.
bool ValidSlot(int slot)
{
    return slot >= 0 && slot < image::kSlots;
}

bool SharesOssd(std::uint16_t deviceMask, std::uint16_t mask)
{
    // "No OSSD" cannot be tested with a bitwise AND, so it matches just the devices whose own mask
    // is 0. A mask other than the four named ones matches nothing.
    if (mask == ossd::kNone)
        return deviceMask == 0;
    if (mask == ossd::kOne || mask == ossd::kTwo || mask == ossd::kBoth)
        return (deviceMask & mask) != 0;
    return false;
}

}  // namespace

OASiKonfiguration::OASiKonfiguration(IModelHost* host) : OASiKonfiguration(host, asi::GlobalMonitorStatus()) {}

OASiKonfiguration::OASiKonfiguration(IModelHost* host, asi::MonitorStatus& status)
    : m_host(host),
      m_undo(std::make_unique<MultiUndoManager>()),
      m_monitorStatus(status),
      m_tools(std::make_unique<asi::CASITools>(status))
{
    // The undo manager gets raw addresses, so the image and the range byte must stay where they
    // are for the life of the model.
    m_undo->AddRegion(m_image.data(), m_image.size());
    // The function range lives outside the image; without its own region an undo would bring back
    // the image but leave this flag at its newer value.
    m_undo->AddRegion(&m_enhancedRange, sizeof m_enhancedRange);
    // Set before NewConfiguration runs, so Current() already answers with this model during that
    // call.
    g_model = this;
    NewConfiguration();
}

OASiKonfiguration::~OASiKonfiguration()
{
    // With models A and then B constructed, destroying A leaves B current, while destroying B
    // leaves null and does not go back to A.
    if (g_model == this)
        g_model = nullptr;
}

OASiKonfiguration* OASiKonfiguration::Current()
{
    return g_model;
}

// --- Records -----------------------------------------------------------------------------

DeviceRecord* OASiKonfiguration::GetDevice(int slot)
{
    return const_cast<DeviceRecord*>(std::as_const(*this).GetDevice(slot));
}

const DeviceRecord* OASiKonfiguration::GetDevice(int slot) const
{
    if (!ValidSlot(slot))
        return nullptr;
    auto record = reinterpret_cast<const DeviceRecord*>(
        m_image.data() + image::kDeviceTable + slot * image::kRecordSize);
    // Null stands for an empty slot as well as a bad slot number. A deactivated device is still
    // returned, so callers that want active devices must test for kTypeDeactivated themselves.
    return record->Type() == kTypeEmpty ? nullptr : record;
}

DeviceNameRecord* OASiKonfiguration::GetDeviceName(int slot)
{
    return const_cast<DeviceNameRecord*>(std::as_const(*this).GetDeviceName(slot));
}

const DeviceNameRecord* OASiKonfiguration::GetDeviceName(int slot) const
{
    // Names sit in a parallel table under the same slot number; the device table alone decides
    // whether the slot counts as occupied.
    if (!GetDevice(slot))
        return nullptr;
    return reinterpret_cast<const DeviceNameRecord*>(
        m_image.data() + image::kNameTable + slot * image::kNameRecordSize);
}

int OASiKonfiguration::GetSlot(const DeviceRecord* record) const
{
    // Compare addresses as numbers: the pointer may belong to any other object.
    const auto address = reinterpret_cast<std::uintptr_t>(record);
    const auto table = reinterpret_cast<std::uintptr_t>(m_image.data() + image::kDeviceTable);
    if (!record || address < table)
        return -1;
    // The check above keeps this unsigned subtraction from wrapping. A pointer inside a record is
    // accepted too: an offset of 2 * kRecordSize + 3 gives slot 2. Empty slots also get their
    // number.
    const std::uintptr_t offset = address - table;
    if (offset >= image::kSlots * image::kRecordSize)
        return -1;
    return static_cast<int>(offset / image::kRecordSize);
}

int OASiKonfiguration::GetDeviceIndex(const DeviceRecord* record) const
{
    const int slot = GetSlot(record);
    // The -1 has to be kept apart, since adding the first index to it would produce a number that
    // looks like a result.
    return slot < 0 ? -1 : slot + image::kFirstDeviceIndex;
}

int OASiKonfiguration::GetType(const DeviceRecord* record) const
{
    if (!record)
        return kTypeEmpty;
    // Deactivation replaces the type in the record itself, so the real one comes from the
    // saved-type table. That table is found by slot, so a deactivated record copied outside the
    // image answers 0.
    if (record->Type() == kTypeDeactivated)
        return GetSavedType(record);
    return record->Type();
}

int OASiKonfiguration::GetTypeAt(int slot) const
{
    if (!ValidSlot(slot))
        return kTypeEmpty;
    return GetType(reinterpret_cast<const DeviceRecord*>(
        m_image.data() + image::kDeviceTable + slot * image::kRecordSize));
}

int OASiKonfiguration::GetSavedType(const DeviceRecord* record) const
{
    if (!record || record->Type() != kTypeDeactivated)
        return 0;
    const int slot = GetSlot(record);
    if (slot < 0)
        return 0;
    // Each slot owns two bytes here and the first holds the type: slot 5 reads offset 10 of the
    // table.
    return m_image[image::kSavedTypes + 2 * slot];
}

std::uint8_t* OASiKonfiguration::GetSavedTypeAt(int slot)
{
    if (!ValidSlot(slot))
        return nullptr;
    std::uint8_t* pair = m_image.data() + image::kSavedTypes + 2 * slot;
    // A first byte of 0 means nothing is saved. Unlike GetSavedType, this does not ask whether the
    // device is currently deactivated, and the caller can write through the pointer.
    return pair[0] != 0 ? pair : nullptr;
}

int OASiKonfiguration::GetCategory(const DeviceRecord* record) const
{
    if (!record)
        return kCategoryNone;
    return CategoryOfType(GetType(record));
}

// Works on effective types, so deactivated devices are included, in contrast to the per-OSSD
// counts below.
int OASiKonfiguration::CountCategory(int category) const
{
    int count = 0;
    for (int slot = 0; slot < image::kSlots; ++slot)
        if (CategoryOfType(GetTypeAt(slot)) == category)
            ++count;
    return count;
}

int OASiKonfiguration::CountCategoryOnOssd(int category, std::uint16_t mask) const
{
    int count = 0;
    for (int slot = 0; slot < image::kSlots; ++slot) {
        const DeviceRecord* record = GetDevice(slot);
        // The deactivated test needs the stored type, because GetCategory would resolve such a
        // device to the category of its saved type.
        if (record && record->Type() != kTypeDeactivated && GetCategory(record) == category &&
            SharesOssd(record->Mask(), mask))
            ++count;
    }
    return count;
}

int OASiKonfiguration::CountTypeOnOssd(int type, std::uint16_t mask) const
{
    int count = 0;
    for (int slot = 0; slot < image::kSlots; ++slot) {
        const DeviceRecord* record = GetDevice(slot);
        if (record && record->Type() != kTypeDeactivated && record->Type() == type &&
            SharesOssd(record->Mask(), mask))
            ++count;
    }
    return count;
}

// The lowest matching slot wins. This is a plain bit test, so a mask of 0 finds nothing here,
// whereas SharesOssd has a case for devices without an OSSD.
DeviceRecord* OASiKonfiguration::FindOutputOfOssd(std::uint16_t mask)
{
    for (int slot = 0; slot < image::kSlots; ++slot) {
        DeviceRecord* record = GetDevice(slot);
        if (record && record->Type() != kTypeDeactivated && GetCategory(record) == kCategoryOutput &&
            (record->Mask() & mask) != 0)
            return record;
    }
    return nullptr;
}

bool OASiKonfiguration::HasInputReleasedDoorLock() const
{
    for (int slot = 0; slot < image::kSlots; ++slot) {
        const DeviceRecord* record = GetDevice(slot);
        // Compares stored types, so a deactivated door lock does not count.
        if (record && (record->Type() == kTypeDoorLock || record->Type() == kTypeDoorLockDelayedRelay) &&
            (*record)[1] == kDoorLockByInput)
            return true;
    }
    return false;
}

int OASiKonfiguration::GetDeviceCount() const
{
    // Returns the stored byte, which does not follow table edits until CountDevices or another
    // writer refreshes it.
    return m_image[image::kDeviceCount];
}

int OASiKonfiguration::CountDevices()
{
    int count = 0;
    for (int slot = 0; slot < image::kSlots; ++slot)
        if (GetDevice(slot))
            ++count;
    // The count goes into the image, so calling this can make IsModified true when the stored
    // number was out of date. Deactivated devices are counted.
    m_image[image::kDeviceCount] = static_cast<std::uint8_t>(count);
    return count;
}

// --- Header ------------------------------------------------------------------------------

AsiAddressWord* OASiKonfiguration::GetGlobalSignal(int which)
{
    if (which == 1)
        return reinterpret_cast<AsiAddressWord*>(m_image.data() + image::kGlobalSignalHalt);
    if (which == 2)
        return reinterpret_cast<AsiAddressWord*>(m_image.data() + image::kGlobalSignalUnlock);
    return nullptr;
}

int OASiKonfiguration::GetOutputMode() const
{
    return m_image[image::kOutputMode];
}

int OASiKonfiguration::GetMonitorBaseAddress() const
{
    return m_image[image::kMonitorBaseAddress];
}

void OASiKonfiguration::SetMonitorBaseAddress(int address)
{
    // Only the low byte is kept, as in the other byte setters: 256 would be stored as 0.
    m_image[image::kMonitorBaseAddress] = static_cast<std::uint8_t>(address);
}

int OASiKonfiguration::GetMonitorAddressCount() const
{
    return m_image[image::kMonitorAddressCount];
}

void OASiKonfiguration::SetMonitorAddressCount(int count)
{
    m_image[image::kMonitorAddressCount] = static_cast<std::uint8_t>(count);
}

int OASiKonfiguration::GetFlags() const
{
    return m_image[image::kOptionFlags];
}

void OASiKonfiguration::SetFlags(int flags)
{
    // Bits 0 and 1 are computed before each download; callers own the others.
    std::uint8_t& byte = m_image[image::kOptionFlags];
    // Example: a stored 0x05 and flags of 0xF2 give 0x01 | 0xF0 = 0xF1, so the caller's low two
    // bits are dropped.
    byte = static_cast<std::uint8_t>((byte & 0x03) | (flags & 0xFC));
}

std::string OASiKonfiguration::GetTitle() const
{
    const char* text = reinterpret_cast<const char*>(m_image.data() + image::kTitle);
    // The length is bounded because a title that fills the whole field has no terminator.
    return std::string(text, strnlen(text, image::kTitleSize));
}

void OASiKonfiguration::SetTitle(const char* title)
{
    // One byte is reserved for the terminator, and longer titles are cut. Null gives an empty
    // title. Bytes behind the new terminator stay: "XY" written over "ABCDE" leaves "DE" behind
    // it, which IsModified still compares.
    const std::size_t length = title ? strnlen(title, image::kTitleSize - 1) : 0;
    if (length)
        std::memcpy(m_image.data() + image::kTitle, title, length);
    m_image[image::kTitle + length] = 0;
}

std::string OASiKonfiguration::GetDownloadTimeText() const
{
    static constexpr const char* kMonths[12] = {
        "Januar", "Februar", "M\xC3\xA4rz", "April", "Mai", "Juni",
        "Juli", "August", "September", "Oktober", "November", "Dezember",
    };
    const std::uint8_t* time = m_image.data() + image::kDownloadTime;
    // The stamp is century, year, month, day, hour, minute, one byte each; a century of 0 means
    // there is no stamp. Bytes 20, 24, 3, 5, 14, 7 give "05.März 2024  /  14:07".
    if (time[0] == 0)
        return {};
    const int year = time[0] * 100 + time[1];
    const int month = time[2];
    char monthText[8];
    std::snprintf(monthText, sizeof monthText, "%02d", month);
    // A month the calendar does not know comes from a foreign file: show its number.
    const char* monthName = (month >= 1 && month <= 12) ? kMonths[month - 1] : monthText;
    char text[80];
    std::snprintf(text, sizeof text, "%02d.%s %04d  /  %02d:%02d", time[3], monthName, year, time[4],
                  time[5]);
    return text;
}

int OASiKonfiguration::GetIndexOffset() const
{
    return m_image[image::kIndexOffset];
}

void OASiKonfiguration::SetIndexOffset(int offset)
{
    m_image[image::kIndexOffset] = static_cast<std::uint8_t>(offset);
}

bool OASiKonfiguration::HasIndexTable() const
{
    const auto begin = m_image.begin() + image::kIndexTable;
    // There is no separate flag for the table: one nonzero entry makes it exist.
    return std::any_of(begin, begin + image::kIndexTableSize, [](std::uint8_t entry) { return entry != 0; });
}

int OASiKonfiguration::GetIndexOfDevice(const DeviceRecord* record) const
{
    const int index = GetDeviceIndex(record);
    if (index < 0)
        return -1;
    // Without a table the displayed index is simply the slot number, and the index offset is not
    // applied.
    if (!HasIndexTable())
        return index - image::kFirstDeviceIndex;
    // The table maps position to device index, so it is searched backwards: a device found at
    // position 4 with an offset of 10 answers 14. The first match wins, and a device not listed
    // gives -1.
    for (std::size_t i = 0; i < image::kIndexTableSize; ++i)
        if (m_image[image::kIndexTable + i] == index)
            return static_cast<int>(i) + GetIndexOffset();
    return -1;
}

// --- User blocks -------------------------------------------------------------------------

int OASiKonfiguration::GetUserSymbolAt(int slot) const
{
    return ValidSlot(slot) ? m_image[image::kUserSymbols + slot] : 0;
}

int OASiKonfiguration::GetUserSymbol(const DeviceRecord* record) const
{
    return GetUserSymbolAt(GetSlot(record));
}

void OASiKonfiguration::SetUserSymbolAt(int slot, int symbol)
{
    if (ValidSlot(slot))
        m_image[image::kUserSymbols + slot] = static_cast<std::uint8_t>(symbol);
}

void OASiKonfiguration::SetUserSymbol(const DeviceRecord* record, int symbol)
{
    SetUserSymbolAt(GetSlot(record), symbol);
}

const UserIcon* OASiKonfiguration::GetUserIconAt(int slot) const
{
    if (!m_host || !ValidSlot(slot))
        return nullptr;
    // A symbol number of 0 is passed on as well; the host decides what it yields.
    return m_host->LookUpUserIcon(GetUserSymbolAt(slot));
}

const UserIcon* OASiKonfiguration::GetUserIcon(const DeviceRecord* record) const
{
    return GetUserIconAt(GetSlot(record));
}

// --- Slave tables ------------------------------------------------------------------------

int OASiKonfiguration::GetSlaveUsage(int address, int circuit2) const
{
    // The tables are indexed directly by address, so entry 0 is never reported. Any nonzero
    // circuit2 selects the second table, which lets a bit value such as 32 be passed as it is.
    if (address < 1 || address > 31)
        return 0;
    return m_image[(circuit2 ? image::kSlaveTable2 : image::kSlaveTable1) + address];
}

int OASiKonfiguration::CountUsedAddresses() const
{
    int count = 0;
    for (int address = 1; address <= 31; ++address)
        if (m_image[image::kSlaveTable1 + address] != kSlaveNone)
            ++count;
    return count;
}

int OASiKonfiguration::CountABSlaves() const
{
    int count = 0;
    for (int address = 1; address <= 31; ++address) {
        const int code = m_image[image::kSlaveTable1 + address];
        // Counts addresses, not slaves: an A slave at 3 and an A/B pair at 7 give 2. Only the
        // circuit 1 table is looked at.
        if (code == kSlaveA || code == kSlaveB || code == kSlaveAB)
            ++count;
    }
    return count;
}

// --- Saved state -------------------------------------------------------------------------

int OASiKonfiguration::CompareProgramStamp() const
{
    // The stamp is stored high byte first: bytes 2 and 5 read as 517.
    return m_image[image::kProgramStamp] * 256 + m_image[image::kProgramStamp + 1] -
           image::kProgramStampValue;
}

bool OASiKonfiguration::IsModified() const
{
    // Covers the image only; a change of the function range flag alone does not show up here.
    return m_image != m_baseline;
}

void OASiKonfiguration::MarkSaved()
{
    m_baseline = m_image;
    // The saved state is the first undo step, also while undo is suspended.
    m_undo->Clear();
    m_undo->SaveIfChanged();
    UpdateUndoCommands();
}

void OASiKonfiguration::SaveBackup()
{
    m_backupImage = m_image;
    // The baseline is kept along with the image so that IsModified answers the same after a
    // restore as it did before.
    m_backupBaseline = m_baseline;
}

void OASiKonfiguration::RestoreBackup()
{
    // Needs an earlier SaveBackup, otherwise the zero-initialised buffers would replace the
    // configuration. Undo steps and the cached output settings are not touched here.
    m_image = m_backupImage;
    m_baseline = m_backupBaseline;
}

// --- Undo --------------------------------------------------------------------------------

void OASiKonfiguration::ClearUndo()
{
    m_undo->Clear();
    UpdateUndoCommands();
}

void OASiKonfiguration::SaveUndoStep()
{
    if (m_undoSuspended)
        return;
    m_undo->SaveIfChanged();
    UpdateUndoCommands();
}

void OASiKonfiguration::Undo()
{
    if (m_undoSuspended)
        return;
    m_undo->Undo();
    // Undo rewrites the image underneath the cached AS-i output settings, so they must be read
    // again or the accessors would answer with values from before the step.
    ReloadOutputSettings();
    UpdateUndoCommands();
}

void OASiKonfiguration::Redo()
{
    if (m_undoSuspended)
        return;
    m_undo->Redo();
    ReloadOutputSettings();
    UpdateUndoCommands();
}

bool OASiKonfiguration::CanUndo() const
{
    return m_undo && m_undo->CanUndo();
}

bool OASiKonfiguration::CanRedo() const
{
    return m_undo && m_undo->CanRedo();
}

void OASiKonfiguration::UpdateUndoCommands()
{
    if (!m_host)
        return;
    // Diagnosis shows the monitor's configuration: nothing to undo there.
    const bool diagnosis = m_host->IsDiagnoseTicked();
    // Diagnosis only disables the commands; the undo steps are kept and become available again at
    // the next update after it ends.
    m_host->EnableUndoCommands(!diagnosis && CanUndo(), !diagnosis && CanRedo());
}
