#pragma once
// The configuration check: what it needs from outside the model, and its finding numbers.
// Each finding number n has the text key "ERRNUM_%03d"; a line reads "E%03d:\t..." (see
// OASiKonfiguration::ReportCheckError).
#include <string>
#include <string_view>

#include "DeviceCatalogue.h"

struct DeviceRecord;

// The windows implement it: texts in the current language, the block kind texts of the trees,
// the catalogue rows and the muting setting. Texts are UTF-8.
class IConfigCheckHost {
public:
    virtual ~IConfigCheckHost() = default;
    // Text of a key in the current language.
    virtual std::string Text(std::string_view key) const = 0;
    // Kind text of a block as the trees show it (symbol = its name record's key).
    virtual std::string DeviceKindText(int symbol, const DeviceRecord& record) const = 0;
    // Catalogue row of a key and type; IconIndex -1 when there is none.
    virtual StDeviceData GetDeviceData(int key, int type) const = 0;
    // Muting blocks are offered (registry "MutingEnabled").
    virtual bool IsMutingEnabled() const = 0;
};

namespace check {

// Result of a check that found something.
inline constexpr int kResultFindings = 7;

// Finding numbers. The monitor knows them by number; texts come from "ERRNUM_%03d".
enum Finding : int {
    kFewAddresses = 0,
    kNeedsLayout2OrEnhanced = 1,
    kBadLayout = 2,
    kMonitorAddresses = 3,
    kOptionFlags = 4,
    kBadOutputMode = 5,
    kNeedsHardware = 6,
    kAfterStart = 7,
    kAfterOutput = 8,
    kChannelAssignment = 9,
    kBadMask = 10,
    kModeRequired = 11,
    kModeForbidden = 12,
    kNoSafety = 13,
    kNoStart = 14,
    kAfterAutoStart = 15,
    kAutoStartWithEdm = 16,
    kSecondOutput = 17,
    kBadSafeAddress = 18,
    kBadConstant = 19,
    kDeactivatedWithoutType = 20,
    kStraySavedType = 21,
    kDeactivatedCount = 22,
    kSignalLayout1 = 23,
    kUnusableSignal = 24,
    kLinkNotBelow = 25,
    kLinkOutOfRange = 26,
    kBadStandardAddress = 27,
    kTimeOutOfRange = 28,
    kUnusedByte = 29,
    kBadConstantValue = 30,
    kBadOptions = 31,
    kBadDebounce = 32,
    kBadPriority = 33,
    kOrInputs = 34,
    kAndInputs = 35,
    kDelayKind = 36,
    kPulseKind = 37,
    kNopValue = 38,
    kEdmOption = 39,
    kEdmDoorLockMissing = 40,
    kEdmDoorLockFlag = 41,
    kEdmChannelTwoOption = 42,
    kEdmSlaveOption = 43,
    kEdmSlaveDoorLockMissing = 44,
    kEdmSlaveDoorLockFlag = 45,
    kEdmSlaveChannelTwoOption = 46,
    kSecondAutoStart = 47,
    kDoorLockInputs = 48,
    kUnknownType = 49,
    kBadSlaveCode = 50,
    kSlaveEntryZero = 53,
    kStandardSlaveUnused = 54,
    kSafeSlaveUnused = 55,
    kASlaveUnused = 56,
    kBSlaveUnused = 57,
    kABSlaveUnused = 58,
    kNoSlaves = 59,
    kTooManyDevices = 60,
    kBadIndexTable = 63,
    kBadIndexOffset = 64,
    kMonitorInputCode = 65,
    kAsiOutputKind = 66,
    kAsiOutputAddress = 67,
    kAuxiliarySource = 68,
    kAuxiliaryCode = 69,
    kMutingBreak = 70,
    kMutingSequence = 71,
    kMutingRestartKind = 72,
    kMutingFourSensors = 73,
    kMutingRestartMissing = 74,
    kNoActuatorOrSensorPair = 75,
    kDiagnosisPattern = 76,
};

}  // namespace check
