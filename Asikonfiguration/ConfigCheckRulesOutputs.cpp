// The configuration check: rules of the outputs (types 100 to 104), the monitor's AS-i output
// they carry, and the safe actuator diagnostics (type 130).
#include <algorithm>
#include <utility>

#include "ConfigCheckRules.h"

void ConfigCheck::OutputRules(int type)
{
    const bool doorLock = type == kTypeDoorLock || type == kTypeDoorLockDelayedRelay;
    if (type == kTypeOutputDelayedRelay || type == kTypeOutputStop0) {
        MaskRule(4);
        ModeForbidden(kOutputModeDependent);
    } else {
        MaskRule(1);
    }
    if (doorLock) {
        // Unlock by time needs the safety devices on OSSD 1 only, by input on both.
        Consume(1);
        const int kind = Byte(1);
        const bool ok = (kind == kDoorLockByTime && Acc(kSafety) == ossd::kOne) ||
                        (kind == kDoorLockByInput && Acc(kSafety) == ossd::kBoth);
        if (!ok)
            Report(check::kDoorLockInputs);
    }
    if (type != kTypeOutputDelayedRelay && type != kTypeOutputStop0)
        ModeRequired(kOutputModeDependent);
    if (type == kTypeOutputDelayedRelay) {
        OneOutput();
        StartPresent();
    } else {
        StartPresent();
        OneOutput();
    }
    if (type == kTypeDoorLock && (Byte(6) & 0x1F) != 0) {
        AddressField(6);  // feedback slave
        Layout2();
    }
    if (type != kTypeOutputStop0)
        Time(Word(10), Range::MinMax, false);
    if (type == kTypeDoorLockDelayedRelay) {
        Time(Byte(13) * 200u, Range::P01, false);  // relay delay in seconds
        Consume(13);
        if ((Byte(6) & 0x1F) != 0) {
            AddressField(6);
            Layout2();
        }
    }
    AsiOutputRule(type);
}

// The output that carries the monitor's AS-i output, with up to two auxiliary sources.
void ConfigCheck::AsiOutputRule(int type)
{
    const bool carries = type >= kTypeOutputTwoRelays || Mask() == ossd::kTwo || Mask() == ossd::kBoth;
    if (!carries || Byte(8) == 0)
        return;
    const int kind = Byte(4);
    if (kind == kSlaveOutputActuator || kind == kSlaveOutputInputSlave)
        Consume(4);
    else
        Report(check::kAsiOutputKind);

    const int addressByte = Byte(8);
    const int address = addressByte & 0x1F;
    if (address == 0) {
        Report(check::kAsiOutputAddress);
    } else {
        Consume(8);
        // Bit 5 names circuit 2 whatever bits 6 and 7 hold; only a byte with all three
        // clear is on circuit 1. Bits 6 and 7 are a fault of their own.
        const bool circuit2 = (addressByte & 0x20) != 0;
        if (circuit2 || (addressByte & 0xE0) == 0) {
            auto& seen = circuit2 ? m_model.m_seenCircuit2 : m_model.m_seenCircuit1;
            seen[static_cast<std::size_t>(address)] = static_cast<std::uint8_t>(kind);
            const std::size_t table = circuit2 ? image::kSlaveTable2 : image::kSlaveTable1;
            if (m_image[table + static_cast<std::size_t>(address)] != kind)
                Report(check::kBadStandardAddress);
        }
        if (addressByte >= 64)
            Report(check::kAsiOutputKind);
    }

    if (kind != kSlaveOutputActuator)
        return;
    const int highest = std::min(m_highestIndex, image::kFirstDeviceIndex + image::kSlots - 1);
    for (auto [sourceByte, codeByte] : {std::pair{9, 14}, std::pair{12, 15}}) {
        const int source = Byte(sourceByte);
        if (source == 0)
            continue;
        const std::optional<int> sourceType = TypeOfIndex(source);
        if (source > highest || (sourceType && *sourceType >= kTypeAutoStart && *sourceType <= kTypeStartReserved))
            Report(check::kAuxiliarySource);
        const int code = Byte(codeByte);
        if (code < 1 || code > 7 || code == 4)
            Report(check::kAuxiliaryCode);
        Consume(sourceByte);
        Consume(codeByte);
    }
}

// Type 130: diagnosis of an actuator driven by the monitor's AS-i output.
void ConfigCheck::ActuatorDiagnosticsRules()
{
    Enhanced();
    const DeviceRecord* output = OASiKonfiguration::FindOutputDevice(m_image);
    if (!output || ((*output)[8] & 0x1F) == 0 || (*output)[4] != kSlaveOutputActuator)
        Report(check::kNoActuatorOrSensorPair);
    bool pattern = true;
    for (int byte = 8; byte < 16; ++byte)
        pattern = pattern && (Byte(byte) & 0x88) == 0;  // every nibble 0 to 7
    if (!pattern) {
        Report(check::kDiagnosisPattern);
    } else {
        for (int byte = 8; byte < 16; ++byte)
            Consume(byte);
    }
    AddressField(6);
    MaskRule(2);
}
