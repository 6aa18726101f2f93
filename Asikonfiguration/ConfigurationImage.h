#pragma once
// The configuration image: 4096 bytes that are at once the model, the file and
// what goes to the monitor. All multi-byte fields are little-endian.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

using ConfigurationImage = std::array<std::uint8_t, 4096>;

namespace image {

inline constexpr std::size_t kSize = 4096;

// Header (layout 2; layout 1 differs only in bytes 0, 2-3, 512-3071 and the CRC length).
inline constexpr std::size_t kLayout = 0;
inline constexpr std::size_t kAlwaysOne = 1;
inline constexpr std::size_t kProgramStamp = 2;   // two bytes, 2,3 (layout 1: 2,1)
inline constexpr std::size_t kDownloadTime = 4;   // year/100, year%100, month, day, hour, minute
inline constexpr std::size_t kOutputMode = 16;
inline constexpr std::size_t kDeviceCount = 18;
inline constexpr std::size_t kOptionFlags = 20;
inline constexpr std::size_t kMonitorBaseAddress = 21;
inline constexpr std::size_t kMonitorAddressCount = 22;
inline constexpr std::size_t kGlobalSignalHalt = 23;    // address word: diagnostic halt
inline constexpr std::size_t kGlobalSignalUnlock = 25;  // address word: error unlock
inline constexpr std::size_t kDerivedFlags = 27;        // 32 bits
inline constexpr std::size_t kIndexOffset = 31;
inline constexpr std::size_t kSlaveTable1 = 32;
inline constexpr std::size_t kTitle = 80;
inline constexpr std::size_t kTitleSize = 64;
inline constexpr std::size_t kIndexTable = 144;
inline constexpr std::size_t kIndexTableSize = 48;
inline constexpr std::size_t kUserSymbols = 192;

// Device table.
inline constexpr int kSlots = 48;
inline constexpr int kFirstDeviceIndex = 32;  // slot i is device index i + 32
inline constexpr std::size_t kDeviceTable = 512;
inline constexpr std::size_t kRecordSize = 16;
inline constexpr std::size_t kNameTable = 1280;
inline constexpr std::size_t kNameRecordSize = 32;
inline constexpr std::size_t kSavedTypes = 2816;        // type byte and byte 1 per slot
inline constexpr std::size_t kDeactivatedCount = 2912;
inline constexpr std::size_t kSlaveTable2 = 3040;
inline constexpr std::size_t kSlaveTableSize = 32;
inline constexpr std::size_t kCodeTables = 3072;        // 4 bytes per safe address
inline constexpr std::size_t kCodeTableSize = 4;
inline constexpr std::size_t kCrc = 4090;               // low byte first

// Layout 1: 32 slots, names straight after the records, nothing from 2048 to 3071.
inline constexpr int kLayout1Slots = 32;
inline constexpr std::size_t kLayout1NameTable = 1024;
inline constexpr std::size_t kLayout1DeactivationArea = 2048;

// The CRC covers everything in front of the code tables.
inline constexpr std::size_t kCrcLengthLayout2 = 3072;
inline constexpr std::size_t kCrcLengthLayout1 = 2048;

// Bit 1 of the derived-flags word: a muting or muting-restart device exists.
inline constexpr std::uint32_t kDerivedMuting = 0x02;

// Option-flag bits 0 and 1 are computed before a download; the rest belong to the bus dialog.
inline constexpr std::uint8_t kFlagOssd1Unused = 0x01;
inline constexpr std::uint8_t kFlagOssd2Unused = 0x02;
inline constexpr std::uint8_t kFlagAllDiagnosisData = 0x04;

// Stamp of this program (bytes 2 and 3 read as one number).
inline constexpr int kProgramStampValue = 0x0203;

}  // namespace image

// Channel masks of the device records; trees and working windows select by them.
namespace ossd {
inline constexpr std::uint16_t kNone = 0x0000;
inline constexpr std::uint16_t kOne = 0x00FF;
inline constexpr std::uint16_t kTwo = 0xFF00;
inline constexpr std::uint16_t kBoth = 0xFFFF;
}  // namespace ossd

// Byte 0 of a device record.
enum DeviceType : std::uint8_t {
    kTypeEmpty = 0,
    kTypeDeactivated = 1,
    kTypeForcedInput = 20,
    kTypeDependentInput = 21,
    kTypeIndependentInput = 22,
    kTypeActivationSwitch = 23,
    kTypeSlowActionInput = 24,
    kTypePriorityInput = 25,
    kTypeButton = 26,
    kTypeZeroSequence = 27,
    kTypeMonitorInput = 28,
    kTypeMutingRestart = 29,
    kTypeFilteredInput = 30,
    kTypeOrGate = 40,
    kTypeAndGate = 41,
    kTypeFlipFlop = 42,
    kTypeDelayTimer = 43,
    kTypeEdgeToPulse = 44,
    kTypeMuting = 45,
    kTypeNoOperation = 59,
    kTypeEdm = 60,
    kTypeEdmChannelTwo = 61,
    kTypeEdmBySlave = 62,
    kTypeEdmChannelTwoBySlave = 63,
    kTypeEdmTwoSlaves = 66,
    kTypeEdmReserved = 79,
    kTypeAutoStart = 80,
    kTypeManualStartBySlave = 81,
    kTypeManualStartByMonitorInput = 82,
    kTypeManualStartBySafeInput = 83,
    kTypeEnableStartBySlave = 84,
    kTypeEnableStartByMonitorInput = 85,
    kTypeStartReserved = 99,
    kTypeOutputDelayedRelay = 100,
    kTypeOutputStop0 = 101,
    kTypeOutputTwoRelays = 102,
    kTypeDoorLock = 103,
    kTypeDoorLockDelayedRelay = 104,
    kTypeActuatorDiagnostics = 130,
    kTypeSystemSignal = 200,  // tree entries only, never stored
};

// Types whose byte 4 is the address of a safe slave; other types keep other values there
// (the AS-i output kind of an output, times of the muting restart).
constexpr bool HasSafeAddress(int type)
{
    switch (type) {
    case kTypeForcedInput:
    case kTypeDependentInput:
    case kTypeIndependentInput:
    case kTypeSlowActionInput:
    case kTypePriorityInput:
    case kTypeZeroSequence:
    case kTypeFilteredInput:
    case kTypeManualStartBySafeInput:
        return true;
    default:
        return false;
    }
}
// The types that are offered a safe slave and can share it with another device; the
// zero-sequence block's address is no input of its own.
constexpr bool IsSafeInputType(int type) { return HasSafeAddress(type) && type != kTypeZeroSequence; }
// The two-channel safety inputs, the types of one safe slave's two channels.
constexpr bool IsTwoChannelSafetyInput(int type)
{
    return IsSafeInputType(type) && type != kTypeManualStartBySafeInput;
}
// Types whose byte 6 starts a standard address word.
constexpr bool HasStandardAddress(int type)
{
    switch (type) {
    case kTypeActivationSwitch:
    case kTypeButton:
    case kTypeMutingRestart:
    case kTypeEdmBySlave:
    case kTypeEdmChannelTwoBySlave:
    case kTypeEdmTwoSlaves:
    case kTypeManualStartBySlave:
    case kTypeEnableStartBySlave:
    case kTypeDoorLock:
    case kTypeDoorLockDelayedRelay:
    case kTypeActuatorDiagnostics:
        return true;
    default:
        return false;
    }
}

// Byte 1 of a deactivated device: the constant value it delivers.
inline constexpr std::uint8_t kDeactivatedFalse = 16;
inline constexpr std::uint8_t kDeactivatedTrue = 32;
// Byte 1 of a door lock.
inline constexpr std::uint8_t kDoorLockByTime = '0';
inline constexpr std::uint8_t kDoorLockByInput = 'P';

// The device table is kept sorted by category; empty slots (99) sort last.
enum DeviceCategory : int {
    kCategoryUnknown = -1,
    kCategoryNone = 0,  // no record
    kCategoryInput = 2,
    kCategoryEdm = 3,
    kCategoryStart = 4,
    kCategoryOutput = 5,
    kCategoryActuatorDiagnostics = 6,
    kCategoryEmpty = 99,
    kCategorySystemSignal = 200,
};

DeviceCategory CategoryOfType(int type);

enum OutputMode : std::uint8_t {
    kOutputModeSingle = 0,
    kOutputModeIndependent = 1,
    kOutputModeDependent = 2,
};

// Codes of the slave tables, one per AS-i address.
enum SlaveUsage : std::uint8_t {
    kSlaveNone = 0,
    kSlaveStandard = 1,
    kSlaveSafe = 2,
    kSlaveOutputActuator = 3,
    kSlaveSafeReserved = 4,
    kSlaveStandardPresent = 5,
    kSlaveSafePresent = 6,
    kSlaveOutputActuatorPresent = 7,
    kSlaveSafeReservedPresent = 8,
    kSlaveA = 9,
    kSlaveB = 10,
    kSlaveAB = 11,
    kSlaveOutputInputSlave = 12,
    kSlaveOutputInputSlavePresent = 13,
};

// 16 bytes per function block. Plain bytes so that it can live at any offset of the image.
struct DeviceRecord {
    std::uint8_t bytes[16];

    std::uint8_t& operator[](std::size_t i) { return bytes[i]; }
    std::uint8_t operator[](std::size_t i) const { return bytes[i]; }
    std::uint8_t Type() const { return bytes[0]; }
    std::uint16_t Mask() const { return static_cast<std::uint16_t>(bytes[2] | bytes[3] << 8); }
    void SetMask(std::uint16_t mask)
    {
        bytes[2] = static_cast<std::uint8_t>(mask);
        bytes[3] = static_cast<std::uint8_t>(mask >> 8);
    }
    std::uint16_t Time() const { return static_cast<std::uint16_t>(bytes[10] | bytes[11] << 8); }
    void SetTime(std::uint16_t ticks)
    {
        bytes[10] = static_cast<std::uint8_t>(ticks);
        bytes[11] = static_cast<std::uint8_t>(ticks >> 8);
    }
};
static_assert(sizeof(DeviceRecord) == image::kRecordSize && alignof(DeviceRecord) == 1);

// Record byte that holds input position 0..5 of a device of the given type, -1 when the
// type has no such input. Outputs carry their two auxiliary sources in bytes 9 and 12.
int InputByteOffset(int type, int position);

// 32 bytes per slot: catalogue key, then a zero-terminated name of at most 29 characters.
struct DeviceNameRecord {
    static constexpr std::size_t kNameField = 30;
    static constexpr std::size_t kMaxName = kNameField - 1;

    std::uint8_t bytes[32];

    std::uint16_t Key() const { return static_cast<std::uint16_t>(bytes[0] | bytes[1] << 8); }
    void SetKey(std::uint16_t key)
    {
        bytes[0] = static_cast<std::uint8_t>(key);
        bytes[1] = static_cast<std::uint8_t>(key >> 8);
    }
    // Never reads past the field, even when a file left out the terminating zero.
    std::string Name() const;
    void SetName(std::string_view name);
};
static_assert(sizeof(DeviceNameRecord) == image::kNameRecordSize && alignof(DeviceNameRecord) == 1);

// Two bytes naming one bit of a standard slave (global signals, standard-slave fields).
struct AsiAddressWord {
    enum SlaveKind { kSingle = 0, kInvalidKind = 1, kASlave = 2, kBSlave = 3 };

    std::uint8_t slave;  // bits 0-4 address, bit 5 circuit 2, bits 6-7 kind
    std::uint8_t bit;    // bits 0-1 bit number, bit 2 output bit, bit 3 inverted

    int Address() const { return slave & 0x1F; }
    bool OnCircuit2() const { return (slave & 0x20) != 0; }
    int Kind() const { return slave >> 6; }
    int BitNumber() const { return bit & 0x03; }
    bool IsOutputBit() const { return (bit & 0x04) != 0; }
    bool IsInverted() const { return (bit & 0x08) != 0; }

    static AsiAddressWord Make(int address, bool circuit2, int kind, int bitNumber, bool outputBit,
                               bool inverted);
};
static_assert(sizeof(AsiAddressWord) == 2 && alignof(AsiAddressWord) == 1);

struct SlaveTable {
    std::uint8_t code[32];  // index = address; entry 0 stays 0
};
static_assert(sizeof(SlaveTable) == image::kSlaveTableSize);

// Eight 4-bit values of a safe slave's code sequence, high nibble first; all zero = not taught.
struct CodeTable {
    std::uint8_t bytes[4];
    int Value(int i) const { return (i & 1) ? bytes[i / 2] & 0x0F : bytes[i / 2] >> 4; }
};
static_assert(sizeof(CodeTable) == image::kCodeTableSize);

// Link values 0..31 name system signals; 17..27 are the inverted forms of 1..11.
inline constexpr int kSystemSignalCount = 32;
inline constexpr std::size_t kSystemSignalNameLength = 24;
// The 24-character name, padded with blanks; empty for numbers outside 0..31.
std::string_view SystemSignalName(int number);
// A name that begins with a blank marks a signal that cannot be used.
bool IsSystemSignalUsable(int number);
