// The configuration check: header values and the rules over the whole configuration.
#include <algorithm>

#include "ConfigCheckRules.h"

void ConfigCheck::HeaderRules()
{
    // Only the image byte is tested here. Layout1 also takes the model's legacy flag into account,
    // so the two can answer differently.
    const int layout = m_image[image::kLayout];
    if (layout != 1 && layout != 2)
        Report(check::kBadLayout);

    const int base = m_image[image::kMonitorBaseAddress];
    const int count = m_image[image::kMonitorAddressCount];
    bool addressesOk = true;
    // The largest base keeps the last address at 31: for four addresses 28 + 4 - 1 = 31, for two
    // 30 + 2 - 1 = 31. Any count other than 0, 1, 2 or 4 is a finding, and with 0 the base is not
    // judged.
    switch (count) {
    case 0: break;
    case 1: addressesOk = base >= 1 && base <= 31; break;
    case 2:
        addressesOk = base >= 1 && base <= 30;
        Layout2();
        break;
    case 4: addressesOk = base >= 1 && base <= 28; break;
    default: addressesOk = false; break;
    }
    if (!addressesOk)
        Report(check::kMonitorAddresses);
    // The option flags are judged only if the monitor has addresses of its own.
    if (count != 0 && m_image[image::kOptionFlags] >= 7)
        Report(check::kOptionFlags);
    if (OutputMode() > kOutputModeDependent)
        Report(check::kBadOutputMode);

    // Address 0 means the signal is not used and has to be skipped, since Address would report it.
    // Address is called directly because AddressField reads from a record, and none is set before
    // the slot pass. An accepted slave is also marked as seen.
    for (std::size_t offset : {image::kGlobalSignalHalt, image::kGlobalSignalUnlock}) {
        const AsiAddressWord word{m_image[offset], m_image[offset + 1]};
        if (word.Address() != 0) {
            Address(word);
            Layout2();
        }
    }
}

void ConfigCheck::ChannelAssignment()
{
    // EDM and start channels count as input channels alongside the safety ones, so any of the
    // three needs a matching output.
    const std::uint16_t safety = Acc(kSafety) | Acc(kEdm) | Acc(kStart);
    const std::uint16_t outputs = Acc(kOutput);
    bool bad = false;
    switch (OutputMode()) {
    case kOutputModeSingle:
        // In single mode both sides must use exactly channel one; an additional second channel is
        // as wrong as a missing first.
        bad = outputs != ossd::kOne || safety != ossd::kOne;
        break;
    case kOutputModeIndependent:
        // Each channel with inputs needs an output and the reverse. Equal but empty sets would
        // pass the comparison, hence the test for 0.
        bad = safety != outputs || safety == 0;
        break;
    case kOutputModeDependent:
        // Output and start must sit on channel one alone, while EDM may also be absent. The safety
        // channels are not restricted here.
        bad = outputs != ossd::kOne || Acc(kStart) != ossd::kOne ||
              (Acc(kEdm) != 0 && Acc(kEdm) != ossd::kOne);
        break;
    default:
        break;  // reported with the header
    }
    if (bad)
        Report(check::kChannelAssignment);
}

void ConfigCheck::SlaveTables()
{
    const std::uint8_t* circuit1 = m_image.data() + image::kSlaveTable1;
    const std::uint8_t* circuit2 = m_image.data() + image::kSlaveTable2;
    const auto& seen1 = m_model.m_seenCircuit1;
    const auto& seen2 = m_model.m_seenCircuit2;

    if (circuit1[0] != 0)
        Report(check::kSlaveEntryZero);
    bool anyInUse = false;
    for (int address = 1; address < 32; ++address) {
        const int code = circuit1[address];
        // The slave has to be seen with the same code, not just seen: a mark left under a
        // different code still counts as unused.
        const bool unused = seen1[static_cast<std::size_t>(address)] != code;
        switch (code) {
        // Entries that are empty or carry a present code need no block that uses them, and they do
        // not count as slaves in use below.
        case kSlaveNone:
        case kSlaveStandardPresent:
        case kSlaveSafePresent:
            break;
        case kSlaveStandard:
        case kSlaveOutputActuator:
        case kSlaveOutputInputSlave:
            if (unused)
                Report(check::kStandardSlaveUnused, address);
            break;
        case kSlaveSafe:
            if (unused)
                Report(check::kSafeSlaveUnused, address);
            break;
        case kSlaveA:
            if (unused)
                Report(check::kASlaveUnused, address);
            break;
        case kSlaveB:
            if (unused)
                Report(check::kBSlaveUnused, address);
            break;
        case kSlaveAB:
            if (unused)
                Report(check::kABSlaveUnused, address);
            break;
        default:  // 4, 7, 8 and everything above 12
            Report(check::kBadSlaveCode, address);
            break;
        }
        // This looks at the table only, so a slave already reported as unused still counts and
        // prevents the no-slaves finding.
        anyInUse = anyInUse || code == kSlaveStandard || code == kSlaveSafe || code == kSlaveOutputActuator ||
                   code == kSlaveA || code == kSlaveB || code == kSlaveAB || code == kSlaveOutputInputSlave;
    }
    if (!anyInUse)
        Report(check::kNoSlaves);

    // Circuit 2 carries nothing but the monitor's AS-i output.
    if (circuit2[0] != 0)
        Report(check::kSlaveEntryZero);
    // Here only the two output codes are valid. Any other known slave code gets the no-slaves
    // finding, once per entry and without its address.
    for (int address = 1; address < 32; ++address) {
        const int code = circuit2[address];
        switch (code) {
        case kSlaveNone:
            break;
        case kSlaveStandard:
        case kSlaveSafe:
        case kSlaveStandardPresent:
        case kSlaveSafePresent:
        case kSlaveA:
        case kSlaveB:
        case kSlaveAB:
            Report(check::kNoSlaves);
            break;
        case kSlaveOutputActuator:
        case kSlaveOutputInputSlave:
            if (seen2[static_cast<std::size_t>(address)] != code)
                Report(check::kStandardSlaveUnused, address);
            break;
        default:
            Report(check::kBadSlaveCode, address);
            break;
        }
    }
}

void ConfigCheck::DeactivationArea()
{
    // All slots of the layout are examined, those past the device count included, so remains in
    // empty slots are found.
    const int slots = Layout1() ? image::kLayout1Slots : image::kSlots;
    int deactivated = 0;
    for (int slot = 0; slot < slots; ++slot) {
        const std::size_t s = static_cast<std::size_t>(slot);
        const int type = m_image[image::kDeviceTable + s * image::kRecordSize];
        // Each slot has two saved bytes, the type before deactivation and byte 1. A deactivated
        // block needs a nonzero type, and any other block must have both at 0.
        const int savedType = m_image[image::kSavedTypes + 2 * s];
        const int savedByte1 = m_image[image::kSavedTypes + 2 * s + 1];
        if (type == kTypeDeactivated) {
            ++deactivated;
            if (savedType == 0)
                Report(check::kDeactivatedWithoutType);
        } else if (savedType != 0 || savedByte1 != 0) {
            Report(check::kStraySavedType);
        }
    }
    // The stored count is compared with the blocks actually found, so a change to one without the
    // other shows up here.
    if (deactivated != m_image[image::kDeactivatedCount])
        Report(check::kDeactivatedCount);
}

void ConfigCheck::IndexTable()
{
    // A first entry of 0 means that no index table is in use; neither the offset nor the other
    // entries are then judged.
    if (m_image[image::kIndexTable] == 0)
        return;
    const int offset = m_image[image::kIndexOffset];
    if (offset != 0 && offset != 32) {
        Report(check::kBadIndexOffset);
        return;
    }
    Layout2();
    // The device count is a byte from the image and may exceed the table, so the limit is capped
    // at the last real index.
    const int highest = std::min(m_highestIndex, image::kFirstDeviceIndex + image::kSlots - 1);
    for (std::size_t i = 0; i < image::kIndexTableSize; ++i) {
        const int entry = m_image[image::kIndexTable + i];
        // With 10 used slots the entries 32 to 41 are accepted, and 1 always is. The first bad
        // entry ends the test, so a damaged table gives one finding instead of one per entry.
        if (entry != 1 && (entry < image::kFirstDeviceIndex || entry > highest)) {
            Report(check::kBadIndexTable);
            return;
        }
    }
}
