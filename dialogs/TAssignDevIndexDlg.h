#pragma once
// The diagnosis index assignment: under which diagnostic index each block is reported in the
// monitor's AS-i diagnosis. The dialog edits a working copy of the image's table of 48 slots
// (each a device index 32..79 or free) with its own undo history, and writes it back on OK:
// the table, or no table at all while the blocks keep their plain device order.
#include <QImage>
#include <QString>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "ConfigurationImage.h"
#include "TOKDialogs.h"

class OASiKonfiguration;
class QCheckBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QSplitter;
class QTableWidget;
class QToolButton;
class UndoManager;
struct DeviceNameRecord;

namespace vistel::settings {
class IniFile;
}

using DiagIndexEntries = std::array<std::uint8_t, image::kIndexTableSize>;

// The table operations, on the entries alone.
namespace diagindex {

inline constexpr std::uint8_t kFree = 1;
inline constexpr int kRows = static_cast<int>(image::kIndexTableSize);

constexpr bool IsDevice(int entry) { return entry >= image::kFirstDeviceIndex && entry < 80; }
// The image's table: true when it holds one (entry 0 not zero); entries outside 32..79 read
// as free. Without a table `entries` is left as it was.
bool Load(const ConfigurationImage& image, DiagIndexEntries& entries);
// Entry k names slot k when that slot is occupied.
void DeviceOrder(const ConfigurationImage& image, DiagIndexEntries& entries);
// Entry [safe address] names the block with that safe address; later slots win.
void AsiOrder(const ConfigurationImage& image, DiagIndexEntries& entries);
void ClearAll(DiagIndexEntries& entries);
// Rows from 0. Delete: the rows below move up, the last becomes free. Insert: the rows from
// `row` move down (the last drops out), `row` becomes free.
void DeleteRow(DiagIndexEntries& entries, int row);
void InsertRow(DiagIndexEntries& entries, int row);
// Device indices of occupied slots that no entry names, in slot order.
std::vector<int> Unassigned(const ConfigurationImage& image, const DiagIndexEntries& entries);

}  // namespace diagindex

class TAssignDevIndexDlg : public TOKHelpRightDlg {
    Q_OBJECT
public:
    static constexpr int kMinWidth = 540;
    static constexpr int kMinHeight = 360;
    static constexpr int kHeaderHeight = 33;
    static constexpr int kRowHeight = 18;
    static constexpr const char* kSettingsSection = "ASiIndex";

    // Reads the section "ASiIndex" of `settingsFile` when one is named.
    explicit TAssignDevIndexDlg(QWidget* owner = nullptr, const QString& settingsFile = {});
    ~TAssignDevIndexDlg() override;

    QTableWidget* DG_DevIndex = nullptr;
    QTableWidget* DG_DevIndexNone = nullptr;
    QSplitter* Splitter1 = nullptr;
    QToolButton* UndoButton = nullptr;
    QToolButton* RedoButton = nullptr;
    QPushButton* DefaultBtn = nullptr;
    QPushButton* SortBtn = nullptr;
    QPushButton* LeerBtn = nullptr;
    QPushButton* CutBtn = nullptr;
    QPushButton* CopyBtn = nullptr;
    QPushButton* PasteBtn = nullptr;
    QPushButton* MoveUpBtn = nullptr;    // delete row
    QPushButton* MoveDownBtn = nullptr;  // insert row
    QLabel* LB_DIAGNOSE_OFFSET = nullptr;
    QRadioButton* RB_DIAGNOSE_OFFSET_0 = nullptr;
    QRadioButton* RB_DIAGNOSE_OFFSET_32 = nullptr;
    QCheckBox* CB_OVERWRITE = nullptr;

    // The block's symbol from the main window's combined image list.
    std::function<QImage(const DeviceRecord* record, const DeviceNameRecord* name)> DeviceSymbol;

    // Load, show modally, store on OK. 1 OK, 2 otherwise (at once without a model). With
    // `recordUndoStep` OK records one undo step of the model; a block dialog that opened
    // this one records its own when it ends with OK.
    virtual int Execute(OASiKonfiguration* configuration, int diagIndex, bool recordUndoStep = true);

    // The parts of Execute around the modal loop.
    bool Prepare(OASiKonfiguration* configuration, int diagIndex);
    void Store();
    void Finish();

    // [ASiIndex]: the form's place and size, the offset (returned) and the overwrite warning.
    int ReadSettings(const vistel::settings::IniFile& ini);
    void WriteSettings(vistel::settings::IniFile& ini, int diagIndexOffset) const;

    const DiagIndexEntries& Entries() const { return table_; }
    int Offset() const { return offset_; }
    bool DeviceOrderFlag() const { return deviceOrder_; }
    const std::vector<int>& UnassignedBlocks() const { return unassigned_; }
    // Row of the main grid from 0; -1 when none.
    int CurrentRow() const;
    void SetCurrentRow(int row);

    // Handlers.
    void DefaultBtnClick();
    void SortBtnClick();
    void LeerBtnClick();
    void CutBtnClick();
    void CopyBtnClick();
    void PasteBtnClick();
    void MoveUpBtnClick();
    void MoveDownBtnClick();
    void UndoButtonClick();
    void RedoButtonClick();
    void RB_DIAGNOSE_OFFSET_Click();
    void DG_DevIndexSetEditText(int row, const QString& text);
    void DG_DevIndexNoneSetEditText(int row, const QString& text);
    // Drag and drop between the grids; rows from 0, `fromList` for a drag out of the list.
    bool DG_DevIndexDragOver(bool fromList, int sourceRow, int targetRow) const;
    void DG_DevIndexDragDrop(bool fromList, int sourceRow, int targetRow);
    bool DG_DevIndexNoneDragOver(int sourceRow) const;
    void DG_DevIndexNoneDragDrop(int sourceRow);
    // Form keys seen before the controls: false when the key is not one of the form's.
    bool FormKeyDown(int key, Qt::KeyboardModifiers modifiers);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ChangeStep();
    void OffsetChanged();
    void RebuildUnassigned();
    void UpdateUndoButtons();
    void ColourHeader();
    void RefreshGrids();
    void FillRow(QTableWidget* grid, int row, int diagCell, int entry) const;
    bool ConfirmOverwrite(int entry) const;
    void CopyRows(bool cut);

    OASiKonfiguration* model_ = nullptr;
    DiagIndexEntries table_{};
    std::unique_ptr<UndoManager> undo_;
    DiagIndexEntries clipboard_{};
    int clipboardCount_ = 0;
    int offset_ = 0;
    int preselection_ = -1;
    int dragRow_ = 0;
    bool deviceOrder_ = false;
    std::vector<int> unassigned_;
};

// The dialog of the run, made by the first call with the user's settings file.
TAssignDevIndexDlg* AssignDevIndexDlg(const QString& settingsFile = {});
// Opens the assignment for `configuration`, preselecting diagnostic index `diagIndex`
// (-1 none). The main window's command records an undo step on OK; a block dialog does not.
int ExecuteAssignDevIndexDlg(OASiKonfiguration* configuration, int diagIndex, bool recordUndoStep);
