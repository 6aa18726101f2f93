// The Edit menu and its tool buttons: the clipboard node, delete, undo and redo through the
// model's history, the configuration check and the block and index dialogs.
#include "THauptFenster.h"

#include <QAction>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>

#include <string>
#include <vector>

#include "DialogHost.h"
#include "OASiKonfiguration.h"
#include "TAssignDevIndexDlg.h"
#include "TCheckConfigDlg.h"
#include "TWorkingWindowForm.h"

#include "MainWindowCommon.h"

using namespace mainwindow;

namespace {

// True only for the first top-level item of the tree with that object name; a null node or tree
// gives false. The const_cast is there because indexOfTopLevelItem takes a non-const pointer,
// though it changes nothing.
bool IsRootOf(const QTreeWidgetItem* node, const QTreeWidget* tree, const char* name)
{
    return node && tree && !node->parent() && tree->objectName() == QLatin1String(name) &&
           tree->indexOfTopLevelItem(const_cast<QTreeWidgetItem*>(node)) == 0;
}

// One circuit's root onto the other's exchanges the two output circuits; true when it did.
bool SwapCircuitsOnRoots(THauptFenster& w, IWorkbench::TreeNode clipboard, IWorkbench::TreeNode selected)
{
    const QTreeWidgetItem* from = clipboard.node;
    const QTreeWidgetItem* to = selected.node;
    // Both directions count, TV_OSSD1 onto TV_OSSD2 and the reverse. A root put onto itself or
    // onto an ordinary node matches neither, and the caller goes on with its normal operation.
    if (!(IsRootOf(from, clipboard.tree, "TV_OSSD1") && IsRootOf(to, selected.tree, "TV_OSSD2")) &&
        !(IsRootOf(from, clipboard.tree, "TV_OSSD2") && IsRootOf(to, selected.tree, "TV_OSSD1")))
        return false;
    w.Configuration->SwapOssds();
    // The exchange is made in the model, so the trees have to be built again to show it.
    w.RebuildWorkingWindows(true);
    return true;
}

}  // namespace

// Menu item, popup item and tool button of one command share a handler, so every way of calling it
// behaves the same. To add a command, add a row to the table.
void THauptFenster::ConnectEditCommands()
{
    const struct {
        const char* item;
        const char* popup;
        const char* button;
        void (THauptFenster::*handler)();
    } commands[] = {
        {"EditCopyItem", "PopupCopyItem", nullptr, &THauptFenster::EditCopy},
        {"EditPasteItem", "PopupPasteItem", nullptr, &THauptFenster::EditPaste},
        {"EditMoveItem", "PopupMoveItem", nullptr, &THauptFenster::EditMove},
        {"EditAssignItem", "PopupAssignItem", nullptr, &THauptFenster::EditAssign},
        {"EditReplaceItem", "PopupReplaceItem", nullptr, &THauptFenster::EditReplace},
        {"EditDeleteItem", "PopupDeleteItem", nullptr, &THauptFenster::EditDelete},
        {"EditUndoItem", nullptr, "UndoButton", &THauptFenster::EditUndoItemClick},
        {"EditRedoItem", nullptr, "RedoButton", &THauptFenster::EditRedoItemClick},
        {"EditParameterItem", "PopupEditItem", nullptr, &THauptFenster::EditParameterItemClick},
        {"EditDeviceIndexItem", nullptr, "DeviceIndexButton", &THauptFenster::EditDeviceIndexItemClick},
    };
    for (const auto& c : commands) {
        // A null name in the table, or an item the window does not have, is skipped without an
        // error.
        for (const char* name : {c.item, c.popup})
            if (QAction* item = name ? Item(QLatin1String(name)) : nullptr)
                connect(item, &QAction::triggered, this, c.handler);
        if (QToolButton* button = c.button ? Button(QLatin1String(c.button)) : nullptr)
            connect(button, &QToolButton::clicked, this, c.handler);
    }
    // The check stays out of the table because its handler needs to know what triggered it: the
    // sender decides which messages appear.
    if (QAction* item = Item(QStringLiteral("EditCheckItem")))
        connect(item, &QAction::triggered, this, [this, item] { EditCheckItemClick(item); });
    if (QToolButton* button = Button(QStringLiteral("CheckButton")))
        connect(button, &QToolButton::clicked, this, [this, button] { EditCheckItemClick(button); });
}

// The clipboard holds pointers to the tree and the node, not a copy of the device. Paste, move,
// assign and replace therefore work on the node itself, which must still exist then. Without a
// selection the earlier clipboard content stays.
void THauptFenster::EditCopy()
{
    if (!SelectedNode)
        return;
    ClipboardTree = SelectedTree;
    ClipboardNode = SelectedNode;
    UpdateEditCommands();
}

void THauptFenster::EditPaste()
{
    if (!SelectedTree || !ClipboardNode || !SelectedNode)
        return;
    // Tested before the window is looked up, because a circuit's root put onto the other root
    // means an exchange of the circuits and not a paste.
    if (SwapCircuitsOnRoots(*this, {ClipboardTree, ClipboardNode}, Selected()))
        return;
    TWorkingWindowForm* window = FindWindowOfTree(SelectedTree);
    if (!window)
        return;
    QTreeWidgetItem* node = ClipboardNode;
    // The validation chooses the operation: kInsert pastes the node at the selection, and any
    // other answer is passed on to AssignNode.
    if (static_cast<IWorkingWindowTrees*>(window)->ValidateTreeDrop(SelectedTree, ClipboardTree, node, SelectedNode,
                                                                   false, false) == TWorkingWindowForm::kInsert)
        window->PasteNode(ClipboardTree, node, SelectedNode);
    else
        window->AssignNode(ClipboardTree, node, SelectedNode);
}

void THauptFenster::EditMove()
{
    if (!SelectedTree || !ClipboardNode || !SelectedNode)
        return;
    // Same rule as in EditPaste, so moving one circuit's root onto the other also exchanges the
    // two.
    if (SwapCircuitsOnRoots(*this, {ClipboardTree, ClipboardNode}, Selected()))
        return;
    if (TWorkingWindowForm* window = FindWindowOfTree(SelectedTree))
        window->MoveNode(ClipboardTree, ClipboardNode, SelectedNode);
}

// There is no root exchange here or in EditReplace; two circuit roots go to the window like any
// other pair of nodes.
void THauptFenster::EditAssign()
{
    if (!SelectedTree || !ClipboardNode || !SelectedNode)
        return;
    if (TWorkingWindowForm* window = FindWindowOfTree(SelectedTree))
        window->AssignNode(ClipboardTree, ClipboardNode, SelectedNode);
}

void THauptFenster::EditReplace()
{
    if (!SelectedTree || !ClipboardNode || !SelectedNode)
        return;
    if (TWorkingWindowForm* window = FindWindowOfTree(SelectedTree))
        window->ReplaceNode(ClipboardTree, ClipboardNode, SelectedNode);
}

void THauptFenster::EditDelete()
{
    // The handler checks this itself, so a running diagnosis or read-only mode blocks deletion
    // even if the menu item is still enabled.
    if ((DiagnoseAnzeige && DiagnoseAnzeige->isActive()) || ReadOnlyMode)
        return;
    QMdiSubWindow* active = MdiArea->activeSubWindow();
    // The cast gives null for a subwindow of another kind, which then counts as no window unless
    // the selected tree supplies one below.
    auto* window = active ? qobject_cast<TWorkingWindowForm*>(active->widget()) : nullptr;
    // The selected node may belong to another tree than the active window's: the command
    // acts on the node the user selected, in its own window.
    if (SelectedTree)
        if (TWorkingWindowForm* owner = FindWindowOfTree(SelectedTree))
            window = owner;
    if (!window)
        return;
    // The diagram has no Delete key of its own: the command deletes its selection.
    if (window->ShowsDiagram()) {
        // Returns at once, so that one command does not also delete the current item of the tree
        // behind the diagram.
        window->DeleteSelection();
        return;
    }
    // An item without a payload is left alone, and so is a tree with no current item.
    if (QTreeWidgetItem* node = window->TV_OSSD->currentItem(); node && PayloadOf(node))
        window->DeleteNode(node, true);
}

// The history is asked again here, so a call with nothing to undo leaves the windows untouched
// instead of rebuilding them.
void THauptFenster::EditUndoItemClick()
{
    if (!Configuration || !Configuration->CanUndo())
        return;
    Configuration->Undo();
    RebuildWorkingWindows(true);
}

void THauptFenster::EditRedoItemClick()
{
    if (!Configuration || !Configuration->CanRedo())
        return;
    Configuration->Redo();
    // Redo changes only the model; the windows show the restored state after this rebuild.
    RebuildWorkingWindows(true);
}

// Checks the configuration and leaves the answer in CheckResult. It starts as mrYes and is
// replaced only when the check fails during a save, so a missing configuration or a passed check
// also reads as mrYes. A null sender counts as neither save nor check command: errors are still
// listed, but success stays silent.
void THauptFenster::EditCheckItemClick(QObject* sender)
{
    CheckResult = vistel::ui::mrYes;
    if (!Configuration)
        return;
    // The sender is tested first; otherwise a null sender would equal an item or button that the
    // window does not have.
    auto is = [&](const char* item, const char* button) {
        return sender && (sender == Item(QLatin1String(item)) || sender == Button(QLatin1String(button)));
    };
    const bool fromSave = is("FileSaveItem", "SaveButton") || is("FileSaveAsItem", "SaveAsButton");
    bool notice = false;
    // These notices do not stop the check. A legacy target with three A/B slaves and an index
    // table shows CE_021, then CE_022, and is then checked as usual.
    if (Configuration->IsLegacyTarget()) {
        if (Configuration->CountABSlaves() > 0) {
            Translator.MessageDialog(Translator.Text(QStringLiteral("CE_021")), vistel::ui::DialogType::Information,
                                     vistel::ui::mbOK);
            notice = true;
        }
        if (Configuration->HasIndexTable()) {
            Translator.MessageDialog(Translator.Text(QStringLiteral("CE_022")), vistel::ui::DialogType::Information,
                                     vistel::ui::mbOK);
            notice = true;
        }
    }
    TCheckConfigDlg* dialog = CheckConfigDlg();
    // The dialog is reused, so findings of an earlier check would otherwise appear among the new
    // ones.
    dialog->Lines().clear();
    if (Configuration->CheckConfiguration(&dialog->Lines()) == OASiKonfiguration::kResultCheckFailed) {
        if (fromSave) {
            // Saving goes on after the notice: a configuration with errors is still work kept.
            CheckResult = Translator.MessageDialog(Translator.Text(QStringLiteral("ERROR_016")),
                                                   vistel::ui::DialogType::Information, vistel::ui::MessageButtons{});
        } else {
            Translator.TranslateForm(dialog);
            dialog->ShowFindings();
        }
        return;
    }
    // The menu item always confirms a passed check, the tool button only if no notice was shown
    // before. A save gets no confirmation, so it is not held up by another box.
    if ((sender && sender == Item(QStringLiteral("EditCheckItem"))) ||
        (sender && sender == Button(QStringLiteral("CheckButton")) && !notice))
        Translator.MessageDialog(Translator.Text(QStringLiteral("TEXT_047")), vistel::ui::DialogType::Information,
                                 vistel::ui::MessageButtons{});
}

void THauptFenster::EditParameterItemClick()
{
    // The window that owns the selected tree does the editing, whichever window is active; if none
    // is found, nothing happens.
    if (TWorkingWindowForm* window = FindWindowOfTree(SelectedTree))
        window->EditSelectedDevice();
}

void THauptFenster::EditDeviceIndexItemClick()
{
    if (!Configuration)
        return;
    // Set before the dialog runs, so it also holds when the user cancels.
    indexDialogUsed_ = true;
    // Only OK refreshes the views; after any other result they stay as they are.
    if (ExecuteAssignDevIndexDlg(Configuration.get(), -1, true) == vistel::ui::mrOk)
        RefreshViews();
}
