/*
 * Answers the model in tests without opening a window. Return values come from public fields that
 * a test sets beforehand, and the arguments of calls are collected in vectors that it reads
 * afterwards. Hook calls go as text into one shared list, so their order across different hooks
 * can be checked.
 */
#pragma once
// A model host that records what the model asks of the windows.
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "ModelHost.h"
#include "MonitorStatus.h"

// Carries the symbol number so that a test can tell which lookup an icon came from.
struct UserIcon {
    int symbol;
};

class RecordingHost : public IModelHost {
public:
    // Holds its own copies of key and detail, because the views given to ShowMessage need not
    // outlive the call.
    struct Message {
        std::string key;
        MessageType type;
        unsigned buttons;
        std::string detail;
    };

    int indexOffsetSetting = 0;
    bool diagnoseTicked = false;
    std::vector<std::pair<bool, bool>> undoCommands;  // (undo enabled, redo enabled) per call
    std::vector<int> iconLookups;
    UserIcon icon{0};
    std::vector<Message> messages;
    // Every message gets this same answer until the test changes it.
    int messageResult = modal::kOK;
    // Every window hook in call order, e.g. "ShiftDeviceSlots(2,5,1)", "ShiftUserBlock(+1)".
    std::vector<std::string> hooks;
    std::vector<std::pair<DeviceRecord*, int>> userBlockShifts;  // (record, delta)
    // Monitor operations: the adapter flag of every progress window shown; what the user
    // does while it shows (e.g. cancel); the password window's remembered password.
    std::vector<bool> progressRuns;
    std::function<void(asi::MonitorStatus&)> whileProgress;
    int passwordForgotten = 0;
    std::string rememberedPassword;
    bool diagnosisDisplayRunning = false;

    int DiagnosisIndexOffsetSetting() const override { return indexOffsetSetting; }
    bool IsDiagnoseTicked() const override { return diagnoseTicked; }
    void EnableUndoCommands(bool canUndo, bool canRedo) override { undoCommands.emplace_back(canUndo, canRedo); }
    const UserIcon* LookUpUserIcon(int symbol) override
    {
        // Symbol 0 is recorded too, although it returns null. One icon object serves all lookups,
        // so read its symbol before the next lookup overwrites it.
        iconLookups.push_back(symbol);
        icon.symbol = symbol;
        return symbol ? &icon : nullptr;
    }
    int ShowMessage(std::string_view key, MessageType type, unsigned buttons, std::string_view detail) override
    {
        messages.push_back({std::string(key), type, buttons, std::string(detail)});
        return messageResult;
    }
    void ShiftDeviceSlots(int kind, int slot, int secondSlot) override
    {
        hooks.push_back("ShiftDeviceSlots(" + std::to_string(kind) + "," + std::to_string(slot) + "," +
                        std::to_string(secondSlot) + ")");
    }
    void ShiftUserBlock(DeviceRecord* record, int delta) override
    {
        // to_string writes a minus sign but no plus: 1 becomes "+1", -1 stays "-1" and 0 stays
        // "0".
        hooks.push_back(std::string("ShiftUserBlock(") + (delta > 0 ? "+" : "") + std::to_string(delta) + ")");
        userBlockShifts.emplace_back(record, delta);
    }
    void ClearShiftMarks() override { hooks.push_back("ClearShiftMarks"); }
    void RebuildWorkingWindows() override { hooks.push_back("RebuildWorkingWindows"); }
    void RunProgress(asi::MonitorStatus& status, bool adapterLink) override
    {
        progressRuns.push_back(adapterLink);
        // The callback runs before the wait, so that what it does to the status, such as a cancel,
        // can still affect the running operation.
        if (whileProgress)
            whileProgress(status);
        WaitForWorkerDone(status);
    }
    void ForgetPassword() override
    {
        // The counter shows that the call came even when no password was remembered.
        ++passwordForgotten;
        rememberedPassword.clear();
    }
    void RememberPassword(std::string_view password) override { rememberedPassword = password; }
    bool IsDiagnosisDisplayRunning() const override { return diagnosisDisplayRunning; }
};
