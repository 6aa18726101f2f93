#pragma once
// What the configuration model needs from the windows. The main window implements it;
// without a host (nullptr) the model works silently with default settings.
#include <string_view>

// Icon of a user-block symbol. Defined by the windows; the core only passes it on.
struct UserIcon;
struct DeviceRecord;
namespace asi {
class MonitorStatus;
}

// Kind of a message box; the windows map it to their own dialog types.
enum class MessageType { Warning, Error, Information, Confirmation, Custom };

// Button set of a message box (flags, combined with |).
namespace msgbutton {
inline constexpr unsigned kYes = 1u << 0;
inline constexpr unsigned kNo = 1u << 1;
inline constexpr unsigned kOK = 1u << 2;
inline constexpr unsigned kCancel = 1u << 3;
inline constexpr unsigned kAbort = 1u << 4;
inline constexpr unsigned kRetry = 1u << 5;
inline constexpr unsigned kIgnore = 1u << 6;
inline constexpr unsigned kHelp = 1u << 7;
}  // namespace msgbutton

// Modal results of a message box.
namespace modal {
inline constexpr int kOK = 1;
inline constexpr int kCancel = 2;
inline constexpr int kAbort = 3;
inline constexpr int kRetry = 4;
inline constexpr int kIgnore = 5;
inline constexpr int kYes = 6;
inline constexpr int kNo = 7;
}  // namespace modal

// How the device table changed, for the windows' per-slot flags.
enum SlotShift : int { kShiftInsert = 0, kShiftDelete = 1, kShiftMove = 2 };

class IModelHost {
public:
    virtual ~IModelHost() = default;

    // Settings the model reads.
    // Diagnosis-index offset setting of the main window; above 0 a new configuration
    // starts with a diagnosis index table.
    virtual int DiagnosisIndexOffsetSetting() const = 0;
    // True while the Diagnose menu item is ticked: undo and redo stay disabled then.
    virtual bool IsDiagnoseTicked() const = 0;

    // Enables the Edit menu's undo and redo items and their tool buttons.
    virtual void EnableUndoCommands(bool canUndo, bool canRedo) = 0;

    // Icon of user-block symbol `symbol`, looked up by the user-symbol chooser; none when unknown.
    virtual const UserIcon* LookUpUserIcon(int symbol) = 0;

    // Shows the text of `key`, followed by `detail` as it stands, in a modal message box.
    // Returns the modal result; a box that cannot be shown counts as Cancel.
    virtual int ShowMessage(std::string_view /*key*/, MessageType /*type*/, unsigned /*buttons*/,
                            std::string_view /*detail*/ = {})
    {
        return modal::kCancel;
    }

    // Device-table hooks. Slots were inserted, deleted or moved (`slot` to `secondSlot`);
    // the working windows shift their per-slot flags the same way.
    virtual void ShiftDeviceSlots(int /*kind*/, int /*slot*/, int /*secondSlot*/) {}
    // The device that sat in `record` (a slot of the table) moved by `delta` slots; the
    // device library keeps its user-block entries on it. Called once per moved slot.
    virtual void ShiftUserBlock(DeviceRecord* /*record*/, int /*delta*/) {}
    // End of one renumbering pass: the library forgets which entries it shifted.
    virtual void ClearShiftMarks() {}
    // The output mode or the function range changed: the working windows are rebuilt.
    virtual void RebuildWorkingWindows() {}

    // Monitor operations.
    // Shows the progress window modally while a worker runs and returns once `status`
    // reports done; on the adapter link the bar does not creep. Without a window: waits.
    virtual void RunProgress(asi::MonitorStatus& status, bool adapterLink);
    // The monitor refused the password: the password window forgets the remembered one.
    virtual void ForgetPassword() {}
    // A password change took: the password window remembers the new password.
    virtual void RememberPassword(std::string_view /*password*/) {}
    // The main window's diagnosis display timer runs (the monitor's CRC is shown then).
    virtual bool IsDiagnosisDisplayRunning() const { return false; }
};

// Waits until `status` reports done; what RunProgress does without a window.
void WaitForWorkerDone(const asi::MonitorStatus& status);
