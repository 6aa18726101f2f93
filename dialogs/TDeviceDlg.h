#pragma once
// The block dialog base: owns the edit transaction of one function block. Execute backs up
// the configuration image, loads the block's catalogue row and lets the derived dialog fill
// its controls from the record, shows the dialog, lets it write the record back and places
// a new block in the device table; anything but OK puts the backed-up image back, so a
// dialog may change the image freely while it is open. It is also the dialog of the blocks
// that have nothing to set but their name.
//
// A derived dialog overrides LoadFromRecord, StoreToRecord and Validate (calling the base
// parts first) and puts its controls into GroupBox1. A failing Validate shows its message
// and calls SetModalResult(mrRetry): the dialog stays open for correction.
#include <QStringList>

#include <cstdint>

#include "DeviceCatalogue.h"
#include "DialogTables.h"
#include "OTreeNodeData.h"
#include "TOKDialogs.h"

class OASiKonfiguration;
class QGroupBox;
class QLabel;
class QLineEdit;
class QObject;
class QVBoxLayout;

class TDeviceDlg : public TOKHelpRightDlg {
    Q_OBJECT
public:
    explicit TDeviceDlg(QWidget* owner = nullptr);
    ~TDeviceDlg() override;

    // --- Controls ---------------------------------------------------------------------
    QGroupBox* GroupBox1 = nullptr;         // frame of all block parameters
    QWidget* DVDLG_Panel1 = nullptr;
    QLabel* L_BEZEICHNER = nullptr;         // "Bezeichner:"
    QLineEdit* E_BEZEICHNER = nullptr;      // the block name, at most 29 characters
    QLabel* FGImage = nullptr;              // 32 x 32 picture of the block symbol
    QLabel* LB_DIAG_INDEX_VALUE = nullptr;  // the diagnostic index, "-" for none
    QPushButton* IndexBtn = nullptr;        // "&Diagnoseindex"
    // Where derived dialogs add their controls, below the name.
    QVBoxLayout* ParameterLayout() const { return parameters_; }

    // --- Fields -----------------------------------------------------------------------
    OASiKonfiguration* Configuration = nullptr;
    OTreeNodeData* NodeData = nullptr;
    StDeviceData DeviceData;
    bool IsNewDevice = true;
    int DiagIndex = -1;
    int SlaveKind = 0;                      // 0 standard, 2 A, 3 B
    QStringList BitItems;                   // master copy of the bit combo's items
    ConfigurationImage ImageBackup{};

    // The component name that marks a new block from the catalogue or library tree.
    static constexpr const char* kNewDeviceSender = "TV_AUSWAHL";
    static constexpr int kMaxNameLength = 29;

    // --- Operations -------------------------------------------------------------------
    // 1: accepted (a new block is inserted), 2: cancelled, refused or not possible.
    // Sender named "TV_AUSWAHL" marks a new block. Show false accepts the loaded state
    // without showing the dialog. Index: the wanted slot of a new block, or -1. Mode 0
    // edit; 3 the new block takes Pred's slot; 4 it takes Next's slot, or replaces slot
    // Index. The records are edited through NodeData; for a new block its pointers lead
    // into the model afterwards, on OK only.
    virtual int Execute(QObject* Sender, OASiKonfiguration* Configuration, OTreeNodeData* NodeData,
                        bool Show, int Index, std::uint8_t Mode, OTreeNodeData* Pred,
                        OTreeNodeData* Next);

    // Help topic HelpContext + 1000 x type + name key.
    void ShowHelp() override;
    virtual void ShowIcon();
    // Fills the controls from the record, the name record and DeviceData; sets
    // MissingData when an address list came out empty.
    virtual void LoadFromRecord();
    // Writes the controls back into the record and the name record.
    virtual void StoreToRecord();
    // Called by OK; a failing check shows its message and sets the modal result to retry.
    virtual void Validate();

    // 1 to load again (bus information was entered), 2 to give up.
    int AskForBusInfo();

    // The record and name record edited, none while unbound.
    DeviceRecord* Record() const { return NodeData ? NodeData->Record : nullptr; }
    DeviceNameRecord* NameRecord() const { return NodeData ? NodeData->NameRecord : nullptr; }
    int DeviceType() const;
    int NameKey() const;

    // Form events. A dialog with an OK handler of its own ends it with SetModalResult(mrOk)
    // when its checks pass, or SetModalResult(mrRetry) to stay open.
    void FormShow();
    virtual void OKBtnClick();
    void IndexBtnClick();

protected:
    // Shows the dialog modally; tests replace it to answer without a window.
    virtual int ShowDialog() { return ShowModal(); }
    bool CanClose(int result) override;  // FormClose: retry keeps the dialog open
    void showEvent(QShowEvent* event) override;

private:
    void SetDiagIndexLabel();
    // Puts a new block into the device table; false when the model took nothing.
    bool PlaceNewDevice(int index, std::uint8_t mode, OTreeNodeData* pred, OTreeNodeData* next);
    void BindWorkingCopy();
    void UnbindWorkingCopy();

    QVBoxLayout* parameters_ = nullptr;
    bool retryRequested_ = false;
    // A new block is edited in these copies of the templates its payload carries.
    DeviceRecord workRecord_{};
    DeviceNameRecord workName_{};
    DeviceRecord* templateRecord_ = nullptr;
    DeviceNameRecord* templateName_ = nullptr;
};

// The one instance of TDeviceDlg itself, created with the other dialogs.
extern TDeviceDlg* DeviceDlg;
// Creates the block dialogs that exist (owner: the main window) and frees them again.
void CreateDeviceDialogs(QWidget* owner = nullptr);
void DestroyDeviceDialogs();
// The instance that serves a dialog kind; derived dialogs register theirs when created.
void RegisterDeviceDialog(DeviceDialogKind kind, TDeviceDlg* dialog);
TDeviceDlg* DeviceDialogOfKind(DeviceDialogKind kind);

// The dialog that edits blocks of this type; nullptr when none is built for it (type 62
// answers with the dialog of the plain EDM by standard slave, see DeviceDialogFor).
TDeviceDlg* DeviceDialogForType(int deviceType);
// The dialog of a block by its records, muting switch included; nullptr when none.
TDeviceDlg* DeviceDialogFor(const DeviceRecord* record, const DeviceNameRecord* nameRecord, bool mutingEnabled);
