#pragma once
// What the configuration model needs from the windows. The main window implements it;
// without a host (nullptr) the model works silently with default settings.

// Icon of a user-block symbol. Defined by the windows; the core only passes it on.
struct UserIcon;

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
};
