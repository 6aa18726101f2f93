// Function range: which device types and how many devices a monitor variant accepts.
#include <algorithm>
#include <string>

#include "OASiKonfiguration.h"

// Rates each device as basic, basic with deactivation or enhanced, takes the highest rating over
// the table and checks a chosen monitor variant against it. SetFunctionRange decides by
// GetRequiredRange and then asks GetDeviceRange again, slot by slot, to list the devices above the
// limit. A refusal returns 1, 2 or 3 and leaves m_legacyTarget and m_enhancedRange as they were; 0
// means the choice was taken.
bool OASiKonfiguration::IsEnhancedType(const DeviceRecord* record)
{
    if (!record)
        return false;
    const int type = record->Type();
    if (type == kTypeOrGate)
        return (*record)[1] != 0;  // more than two inputs
    return (type >= 24 && type <= 30) || (type >= 41 && type <= 45) || type == 59 || type == 62 ||
           type == 63 || type == 66 || type == 79 || type == 84 || type == 85 || type == 99 ||
           type == 104 || type == 130;
}

int OASiKonfiguration::GetDeviceRange(const DeviceRecord* record)
{
    if (record && record->Type() == kTypeDeactivated)
        return kRangeBasicDeactivated;
    return IsEnhancedType(record) ? kRangeEnhanced : kRangeBasic;
}

int OASiKonfiguration::GetRequiredRange()
{
    // The model's own output settings decide, whatever image a dialog has bound.
    ConfigurationImage* bound = m_editImage;
    m_editImage = nullptr;
    const int outputAddress = GetOutputAddress();
    m_editImage = bound;
    int used = 0;
    int range = kRangeBasic;
    for (int slot = 0; slot < image::kSlots; ++slot) {
        if (const DeviceRecord* record = GetDevice(slot)) {
            ++used;
            range = std::max(range, GetDeviceRange(record));
        }
    }
    // 33 devices of basic types already need the enhanced range, and so does a nonzero output
    // address. No single device has to exceed the limit then, so the list in SetFunctionRange can
    // stay without entries.
    return used > 32 || outputAddress != 0 ? kRangeEnhanced : range;
}

int OASiKonfiguration::SetFunctionRange(bool legacy, bool enhanced)
{
    const int required = GetRequiredRange();
    int refused = 0;
    int allowed = kRangeEnhanced;
    if (legacy && enhanced) {
        refused = 1;
    } else if (legacy && required > kRangeBasic) {
        refused = 2;
        allowed = kRangeBasic;
    } else if (!legacy && !enhanced && required > kRangeBasicDeactivated) {
        refused = 3;
        allowed = kRangeBasicDeactivated;
    }

    if (refused == 1) {
        if (m_host)
            m_host->ShowMessage("ERROR_017", MessageType::Error, msgbutton::kOK);
        return refused;
    }
    if (refused) {
        // The offending devices, twelve on the first line and eleven on each further one.
        std::string list = "\n";
        int entries = 0;
        for (int slot = 0; slot < image::kSlots; ++slot) {
            const DeviceRecord* record = GetDevice(slot);
            if (!record || GetDeviceRange(record) <= allowed)
                continue;
            // Line breaks fall before the 13th, 24th and 35th entry, where entries is 12, 23 and
            // 34.
            if (entries > 0)
                list += (entries == 12 || (entries > 12 && (entries - 12) % 11 == 0)) ? "\n" : " ";
            list += "[" + std::to_string(slot + image::kFirstDeviceIndex) + "]";
            ++entries;
        }
        if (m_host)
            m_host->ShowMessage(refused == 2 ? "ERROR_018" : "ERROR_019", MessageType::Error, msgbutton::kOK, list);
        return refused;
    }

    // Reached only by an accepted choice. BuildDownloadImage serves firmware below 2.0 only while
    // this flag is set.
    m_legacyTarget = legacy;
    const std::uint8_t flag = enhanced ? 1 : 0;
    // A change of legacy alone does not rebuild the windows.
    if (flag != m_enhancedRange) {
        m_enhancedRange = flag;
        if (m_host)
            m_host->RebuildWorkingWindows();
    }
    return 0;
}
