#pragma once
// What the main window's tree services need of the trees' owners: a node that owns its
// payload, the working window that owns a tree, and the device library window.
#include <QTreeWidgetItem>

#include <memory>

#include "OTreeNodeData.h"

class QTreeWidget;
class TWorkingWindowForm;

// A tree node carrying one payload, owned by the node. Deleting the node frees the payload
// and tells the main window, which forgets it as selection or clipboard.
class PayloadTreeNode : public QTreeWidgetItem {
public:
    explicit PayloadTreeNode(std::unique_ptr<OTreeNodeData> data);
    ~PayloadTreeNode() override;
    PayloadTreeNode(const PayloadTreeNode&) = delete;
    PayloadTreeNode& operator=(const PayloadTreeNode&) = delete;

    OTreeNodeData* Data() const { return data_.get(); }

private:
    std::unique_ptr<OTreeNodeData> data_;
};

// The payload of any tree node of the program (none for a node without one).
OTreeNodeData* PayloadOf(const QTreeWidgetItem* node);

// The working window that owns a tree (a form holding "TV_NONE", "TV_OSSD1", "TV_OSSD2" or
// "TV_OSSD12"), as the edit commands and the tree popup ask it.
class IWorkingWindowTrees {
public:
    virtual ~IWorkingWindowTrees() = default;
    // This window is the form a payload names as its user-block window.
    virtual bool IsForm(const TWorkingWindowForm* form) const = 0;
    // The circuit diagram is shown, and a link of it is selected.
    virtual bool ShowsDiagram() const = 0;
    virtual bool HasSelectedLink() const = 0;
    // Drop mode 0 refused, 1 insert, 2 move, 3 assign, 4 replace of `node` from `source`
    // onto `target` in the tree `targetTree`.
    virtual int ValidateTreeDrop(QTreeWidget* targetTree, QTreeWidget* source, QTreeWidgetItem* node,
                                 QTreeWidgetItem* target, bool ctrl, bool shift) = 0;
    virtual bool CanCreateUserBlock(QTreeWidgetItem* node) = 0;
    // The commands of the tree popup that act on the window.
    virtual void Print() = 0;
    virtual void OriginalSize() = 0;
    virtual void DeleteAllDevices() = 0;
    virtual void CreateUserBlock(QTreeWidgetItem* node) = 0;
    virtual void ChooseUserIcon() = 0;
    virtual void DissolveUserBlock() = 0;
};

// The device library window, as the tree services forward to it.
class IDeviceLibrary {
public:
    virtual ~IDeviceLibrary() = default;
    virtual QString GetEntryText(int imageIndex) const = 0;
    virtual int GetIconKeyOfType(int type) const = 0;
    // Payload of system signal n; none outside 0 to 31.
    virtual OTreeNodeData* GetSystemEntry(int n) const = 0;
    virtual QTreeWidgetItem* AddUserBlock(OTreeNodeData* payload) = 0;
    virtual QTreeWidgetItem* FindUserBlock(const DeviceRecord* record) const = 0;
    virtual void DeleteUserBlock(QTreeWidgetItem* entry) = 0;
    virtual void UpdateUserBlockIcon(QTreeWidgetItem* entry) = 0;
    virtual void ShiftUserBlock(const DeviceRecord* record, int step) = 0;
    virtual void ClearShiftMarks() = 0;
};
