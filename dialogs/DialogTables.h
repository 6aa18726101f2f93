#pragma once
// The constant tables the block dialogs share: which dialog edits which block type, the
// activation modes of the output blocks' auxiliary signals, and the kind names of the
// two-channel inputs.
#include <array>
#include <cstdint>

// The dialogs that edit blocks. kNone: no dialog, the edit counts as refused (2);
// kAcceptWithoutDialog: nothing to edit, the edit counts as accepted (1).
enum class DeviceDialogKind {
    kNone,
    kAcceptWithoutDialog,
    kDevice,               // TDeviceDlg itself: the name only
    kDeviceNOP,            // TDeviceNOPDlg
    kDeviceSlow,           // TDeviceSlowDlg
    kUnSaveDevice,         // TUnSaveDeviceDlg
    kSaveDevice,           // TSaveDeviceDlg
    kDeviceInput,          // TDeviceInputDlg
    kDeviceMutingRestart,  // TDeviceMutingRestartDlg
    kODER,                 // TODERDLG
    kDeviceFlipFlop,       // TDeviceFlipFlopDlg
    kDeviceDelay,          // TDeviceDelayDlg
    kDeviceMuting,         // TDeviceMutingDlg
    kDelay,                // TDelayDlg
    kEDMSlave,             // TEDMSlaveDlg
    kEDMSlaveSawOut,       // TEDMSlaveSawOutDlg
    kDeviceOutput,         // TDeviceOutputDlg
    kDeviceDoorLock,       // TDeviceDoorLockDlg
    kDeviceAktorDiag,      // TDeviceAktorDiagDlg
};
inline constexpr int kDeviceDialogKindCount = static_cast<int>(DeviceDialogKind::kDeviceAktorDiag) + 1;

// The class name of a dialog kind ("TDeviceDlg"); empty for kNone and kAcceptWithoutDialog.
const char* DeviceDialogClassName(DeviceDialogKind kind);

// The dialog of a block by its record's byte 0. Type 62 takes the dialog of type 66 when
// its name key is 63; muting blocks (29, 45) have none while muting is not enabled.
DeviceDialogKind DeviceDialogKindFor(int type, int nameKey, bool mutingEnabled);
// The same without the name key and the muting switch: the dialog the type opens at all.
DeviceDialogKind DeviceDialogKindOfType(int type);

// Name key of a type-62 block that stands for the EDM with operational switching.
inline constexpr int kEdmOperationalSwitchingKey = 63;

// Help topics: the form's context plus 1000 per type plus the name key.
inline constexpr int kDialogHelpContext = 99;
inline constexpr int kDeviceDialogHelpContext = 1000000;
constexpr int DeviceHelpTopic(int helpContext, int type, int nameKey)
{
    return helpContext + 1000 * type + nameKey;
}

// Activation modes of the error-unlock and restart signals of an output: mode m (0..5,
// the position in the list of the six "HS_" texts) is stored as code m + 1 for m 0 to 2
// and m + 2 for m 3 to 5; code 4 is never written.
inline constexpr int kActivationModeCount = 6;
// The unlock list offers the last three modes only.
inline constexpr int kFirstUnlockMode = 3;
constexpr int ActivationCode(int mode)
{
    return mode < 0 || mode >= kActivationModeCount ? 0 : mode < 3 ? mode + 1 : mode + 2;
}
// Item of the six-item restart list for a stored code; -1 for none.
constexpr int RestartItemOfCode(int code)
{
    return code >= 1 && code <= 3 ? code - 1 : code >= 5 && code <= 7 ? code - 2 : -1;
}
// Item of the three-item unlock list for a stored code; -1 for none.
constexpr int UnlockItemOfCode(int code)
{
    return code >= 1 && code <= 3 ? 0 : code >= 5 && code <= 7 ? code - 5 : -1;
}
// Text key of activation mode m: "HS_1" .. "HS_6".
const char* ActivationModeKey(int mode);

// Text key of the kind name of a two-channel input type; none for the other types, which
// show the plain text kUnknownKindName.
const char* KindNameKey(int type);
inline constexpr const char* kUnknownKindName = "unknown";
