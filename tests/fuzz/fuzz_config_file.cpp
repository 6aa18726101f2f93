// The configuration file reader: any file is refused or read, and every read-only question
// the windows ask of what was read answers without touching memory outside the image. A
// file that was read saves and reads back to the same image.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "FuzzInput.h"
#include "OASiKonfiguration.h"
#include "RecordingHost.h"

namespace {

// Gives a view into the model's own image, not a copy, at kDeviceTable plus slot times
// kRecordSize. The slot is not checked, so callers must keep it within 0 to kSlots - 1.
DeviceRecord* SlotRecord(OASiKonfiguration& model, int slot)
{
    return reinterpret_cast<DeviceRecord*>(model.Image().data() + image::kDeviceTable + slot * image::kRecordSize);
}

// The sum is never compared with anything: a query passes by returning, whatever it answers. The
// entry point runs this twice on one model, right after reading and again once the file has been
// saved and the download records built.
void AskEverything(OASiKonfiguration& model)
{
    volatile long sink = 0;  // keeps the answers from being optimised away
    const std::uint16_t masks[] = {ossd::kOne, ossd::kTwo, ossd::kBoth, 0};
    // Runs from one below the table to one past it, so the queries that take a slot number also
    // get -1 and kSlots.
    for (int slot = -1; slot <= image::kSlots; ++slot) {
        sink = sink + (model.GetDevice(slot) != nullptr) + (model.GetDeviceName(slot) != nullptr);
        sink = sink + model.GetTypeAt(slot) + model.GetUserSymbolAt(slot) + (model.GetUserIconAt(slot) != nullptr);
        sink = sink + static_cast<long>(model.GetAddressText(slot).size());
        // The queries below take a record pointer, and for -1 or kSlots SlotRecord would compute
        // one outside the table.
        if (slot < 0 || slot >= image::kSlots)
            continue;
        const DeviceRecord* record = SlotRecord(model, slot);
        sink = sink + model.GetSlot(record) + model.GetDeviceIndex(record) + model.GetType(record);
        sink = sink + model.GetSavedType(record) + model.GetCategory(record) + model.GetIndexOfDevice(record);
        sink = sink + model.GetUserSymbol(record) + model.CountInputs(record) + model.GetDeviceState(record);
        sink = sink + OASiKonfiguration::IsEnhancedType(record) + OASiKonfiguration::GetDeviceRange(record);
        if (const DeviceNameRecord* name = model.GetDeviceName(slot))
            sink = sink + static_cast<long>(name->Name().size());
        // Taking slots 0, 7, 14 and so on cuts the pairs tried to about a seventh; this loop is
        // nested in the one over the slots.
        for (int other = 0; other < image::kSlots; other += 7) {
            sink = sink + model.HighestInputLink(other, slot) + model.FindUserInRange(other, slot, slot);
            // The mask keeps the low five bits, so the first argument is 0 to 31 whatever the
            // record holds: 0xE5 gives 5.
            sink = sink + model.IsSafeAddressShared(record->bytes[4] & 0x1F, other);
        }
    }
    for (int category = -1; category <= 8; ++category) {
        sink = sink + model.CountCategory(category);
        for (std::uint16_t mask : masks)
            sink = sink + model.CountCategoryOnOssd(category, mask);
    }
    // Steps of three still reach both ends of the byte range, as 255 is 85 times 3.
    for (int type = 0; type < 256; type += 3)
        for (std::uint16_t mask : masks)
            sink = sink + model.CountTypeOnOssd(type, mask);
    for (std::uint16_t mask : masks)
        sink = sink + (model.FindOutputOfOssd(mask) != nullptr);
    sink = sink + model.HasInputReleasedDoorLock() + model.GetDeviceCount() + model.CountDevices();
    for (int which = 0; which <= 3; ++which)
        sink = sink + (model.GetGlobalSignal(which) != nullptr);
    sink = sink + model.GetOutputMode() + model.GetMonitorBaseAddress() + model.GetMonitorAddressCount();
    sink = sink + model.GetFlags() + static_cast<long>(model.GetTitle().size());
    sink = sink + static_cast<long>(model.GetDownloadTimeText().size()) + model.GetIndexOffset();
    sink = sink + model.HasIndexTable() + model.CountUsedAddresses() + model.CountABSlaves();
    sink = sink + model.IsLegacyTarget() + model.IsEnhancedRange() + model.CompareProgramStamp();
    sink = sink + model.IsModified() + model.GetImageCrc(false) + model.GetImageCrc(true);
    for (int address = -1; address <= 33; ++address) {
        sink = sink + model.GetSlaveUsage(address, 0) + model.GetSlaveUsage(address, 1);
        sink = sink + static_cast<long>(model.GetAddressOssds(address));
        sink = sink + model.CheckCodeTable(address) + model.GetCodeTableKind(address);
        for (std::uint8_t high : {0, 1, 2, 4, 8, 0x0F}) {
            // An address of -1 becomes 255 here. The cast is needed because braces refuse to
            // narrow an int to a byte.
            const AsiAddressWord word{static_cast<std::uint8_t>(address & 0xFF), high};
            sink = sink + model.CountStandardAddressUse(word) + model.CountBitAddressUse(word);
        }
    }
    sink = sink + model.GetOutputSlaveAddress() + model.GetOutputSlaveB();
    sink = sink + (model.FindOutputDevice() != nullptr) + model.GetOutputAddress() + model.GetOutputKind();
    sink = sink + model.GetOutputSecondCircuit() + model.GetRequiredRange();
    sink = sink + model.GetMonitorCrc() + static_cast<long>(model.GetMonitorCrcText().size());
    // Set to zero so that the sums below read defined values even if a call stores nothing in
    // them.
    int first = 0, second = 0, third = 0;
    for (int o = -1; o <= 2; ++o)
        sink = sink + model.GetOssdState(o, first, second, third) + first + second + third;
    for (int signal = -1; signal <= 33; ++signal)
        sink = sink + model.GetSignalState(signal);
    sink = sink + model.CanUndo() + model.CanRedo();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string path =
        fuzz::WriteScratchFile("input.ASI", std::string_view(reinterpret_cast<const char*>(data), size));
    // Declared ahead of both models, which are given its address, so it is destroyed after them.
    RecordingHost host;
    asi::MonitorStatus status;
    OASiKonfiguration model(&host, status);
    const ConfigurationImage before = model.Image();
    const int result = model.ReadConfigurationFile(path);
    // A refusal is a normal end, not a finding, but it must be reported as kResultFailed; any
    // third result aborts.
    if (result != OASiKonfiguration::kResultOk) {
        if (result != OASiKonfiguration::kResultFailed || model.Image() != before)
            std::abort();  // a refused file changes nothing
        return 0;
    }
    // Checked before anything else is asked or saved, so the answer reflects the reading alone.
    if (model.IsModified())
        std::abort();
    (void)OASiKonfiguration::GetFileCrc(path, false);
    (void)OASiKonfiguration::GetFileCrc(path, true);
    AskEverything(model);

    // Saving and reading back gives the saved bytes.
    const std::string saved = fuzz::ScratchFolder() + "/saved.WQ3";
    if (model.WriteConfigurationFile(saved) != OASiKonfiguration::kResultOk)
        std::abort();
    // A second model starts from its own image, so equal bytes can only have come through the
    // saved file.
    OASiKonfiguration reader(&host, status);
    if (reader.ReadConfigurationFile(saved) != OASiKonfiguration::kResultOk || reader.Image() != model.Image())
        std::abort();

    // The download records decode to an image again.
    std::string records;
    // A nonzero result or empty text is accepted and skips the check; only records that were
    // really built must decode.
    if (model.BuildDownloadImage(records) == 0 && !records.empty()) {
        // Sized to exactly one image, leaving no slack for records that address bytes past its
        // end. The vector may share its name with the namespace, because a name before :: is
        // looked up only among namespaces and types.
        std::vector<std::uint8_t> image(image::kSize);
        if (asi::CASITools::DecodeHexRecords(image.data(), image.size(), records) != asi::LinkOk)
            std::abort();
    }
    AskEverything(model);
    return 0;
}
