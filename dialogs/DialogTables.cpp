#include "DialogTables.h"

#include "ConfigurationImage.h"
#include "TextKey.h"

const char* DeviceDialogClassName(DeviceDialogKind kind)
{
    switch (kind) {
        case DeviceDialogKind::kNone:
        case DeviceDialogKind::kAcceptWithoutDialog: return "";
        case DeviceDialogKind::kDevice: return "TDeviceDlg";
        case DeviceDialogKind::kDeviceNOP: return "TDeviceNOPDlg";
        case DeviceDialogKind::kDeviceSlow: return "TDeviceSlowDlg";
        case DeviceDialogKind::kUnSaveDevice: return "TUnSaveDeviceDlg";
        case DeviceDialogKind::kSaveDevice: return "TSaveDeviceDlg";
        case DeviceDialogKind::kDeviceInput: return "TDeviceInputDlg";
        case DeviceDialogKind::kDeviceMutingRestart: return "TDeviceMutingRestartDlg";
        case DeviceDialogKind::kODER: return "TODERDLG";
        case DeviceDialogKind::kDeviceFlipFlop: return "TDeviceFlipFlopDlg";
        case DeviceDialogKind::kDeviceDelay: return "TDeviceDelayDlg";
        case DeviceDialogKind::kDeviceMuting: return "TDeviceMutingDlg";
        case DeviceDialogKind::kDelay: return "TDelayDlg";
        case DeviceDialogKind::kEDMSlave: return "TEDMSlaveDlg";
        case DeviceDialogKind::kEDMSlaveSawOut: return "TEDMSlaveSawOutDlg";
        case DeviceDialogKind::kDeviceOutput: return "TDeviceOutputDlg";
        case DeviceDialogKind::kDeviceDoorLock: return "TDeviceDoorLockDlg";
        case DeviceDialogKind::kDeviceAktorDiag: return "TDeviceAktorDiagDlg";
    }
    return "";
}

DeviceDialogKind DeviceDialogKindOfType(int type)
{
    using K = DeviceDialogKind;
    switch (type) {
        case kTypeDeactivated:
        case kTypeNoOperation: return K::kDeviceNOP;
        case kTypeForcedInput:
        case kTypeDependentInput:
        case kTypeIndependentInput:
        case kTypeSlowActionInput:
        case kTypePriorityInput:
        case kTypeFilteredInput: return K::kDeviceSlow;
        case kTypeActivationSwitch:
        case kTypeButton:
        case kTypeManualStartBySlave:
        case kTypeEnableStartBySlave: return K::kUnSaveDevice;
        case kTypeZeroSequence:
        case kTypeManualStartBySafeInput: return K::kSaveDevice;
        case kTypeMonitorInput: return K::kDeviceInput;
        case kTypeMutingRestart: return K::kDeviceMutingRestart;
        case kTypeOrGate:
        case kTypeAndGate: return K::kODER;
        case kTypeFlipFlop: return K::kDeviceFlipFlop;
        case kTypeDelayTimer:
        case kTypeEdgeToPulse: return K::kDeviceDelay;
        case kTypeMuting: return K::kDeviceMuting;
        case kTypeEdm:
        case kTypeEdmChannelTwo: return K::kDelay;
        case kTypeEdmBySlave:
        case kTypeEdmChannelTwoBySlave: return K::kEDMSlave;
        case kTypeEdmTwoSlaves: return K::kEDMSlaveSawOut;
        case kTypeEdmReserved:
        case kTypeAutoStart:
        case kTypeManualStartByMonitorInput:
        case kTypeEnableStartByMonitorInput:
        case kTypeStartReserved: return K::kDevice;
        case kTypeOutputDelayedRelay:
        case kTypeOutputStop0:
        case kTypeOutputTwoRelays: return K::kDeviceOutput;
        case kTypeDoorLock:
        case kTypeDoorLockDelayedRelay: return K::kDeviceDoorLock;
        case kTypeActuatorDiagnostics: return K::kDeviceAktorDiag;
        case kTypeSystemSignal: return K::kAcceptWithoutDialog;
        default: return K::kNone;
    }
}

DeviceDialogKind DeviceDialogKindFor(int type, int nameKey, bool mutingEnabled)
{
    if ((type == kTypeMutingRestart || type == kTypeMuting) && !mutingEnabled)
        return DeviceDialogKind::kNone;
    if (type == kTypeEdmBySlave && nameKey == kEdmOperationalSwitchingKey)
        return DeviceDialogKind::kEDMSlaveSawOut;
    return DeviceDialogKindOfType(type);
}

const char* ActivationModeKey(int mode)
{
    static constexpr std::array<const char*, kActivationModeCount> keys = {
        TextKey("HS_1"), TextKey("HS_2"), TextKey("HS_3"), TextKey("HS_4"), TextKey("HS_5"), TextKey("HS_6"),
    };
    return mode >= 0 && mode < kActivationModeCount ? keys[static_cast<std::size_t>(mode)] : nullptr;
}

const char* KindNameKey(int type)
{
    switch (type) {
        case kTypeForcedInput: return "TEXT_017";
        case kTypeDependentInput: return "TEXT_019";
        case kTypeIndependentInput: return "TEXT_018";
        case kTypeSlowActionInput: return "TEXT_048";
        case kTypePriorityInput: return "TEXT_049";
        case kTypeFilteredInput: return "TEXT_086";
        default: return nullptr;
    }
}
