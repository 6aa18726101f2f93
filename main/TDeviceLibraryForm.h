#pragma once
// The device library window: the palette from which blocks are dragged into the working
// windows. It shows the catalogue filtered for the open configuration, then the user blocks,
// and keeps the 32 system-signal entries that the trees show as inputs. It never changes the
// model and takes no drops.
#include <QWidget>

#include <array>
#include <memory>

#include "MainWindowTrees.h"
#include "OTreeNodeData.h"

class IWorkbench;
class OASiKonfiguration;
class QTreeWidget;
class QTreeWidgetItem;

class TDeviceLibraryForm : public QWidget, public IDeviceLibrary {
    Q_OBJECT
public:
    TDeviceLibraryForm(QWidget* owner, OASiKonfiguration* model, IWorkbench& workbench);
    ~TDeviceLibraryForm() override;

    // A system signal's entry: owns its records.
    struct SystemEntry : OTreeNodeData {
        SystemEntry() : OTreeNodeData(&record, &name, false) {}
        DeviceRecord record{};
        DeviceNameRecord name{};
    };

    QTreeWidget* TV_AUSWAHL = nullptr;
    OASiKonfiguration* Configuration = nullptr;
    std::array<std::unique_ptr<SystemEntry>, 32> SystemEntries;

    void RebuildTree();
    QTreeWidgetItem* GetUserRoot() const;
    void CopyUserBlocks();
    void PrepareSystemEntries();
    void FreeSystemEntries();
    void TranslateTexts();
    void ClearUserBlocks();
    void ResyncUserBlocks();

    // --- IDeviceLibrary -------------------------------------------------------------------
    QString GetEntryText(int imageIndex) const override;
    int GetIconKeyOfType(int type) const override;
    OTreeNodeData* GetSystemEntry(int n) const override;
    QTreeWidgetItem* AddUserBlock(OTreeNodeData* payload) override;
    QTreeWidgetItem* FindUserBlock(const DeviceRecord* record) const override;
    void DeleteUserBlock(QTreeWidgetItem* entry) override;
    void UpdateUserBlockIcon(QTreeWidgetItem* entry) override;
    void ShiftUserBlock(const DeviceRecord* record, int step) override;
    void ClearShiftMarks() override;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    QTreeWidget* UserTree() const;
    QTreeWidgetItem* UserStoreRoot() const;
    void AddSystemEntry(int n, int key);

    IWorkbench& workbench_;
};
