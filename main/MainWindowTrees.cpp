// The trees' selection, focus and clipboard, the enabling of the edit commands, the block
// dialog dispatch, activate/deactivate and invert, and the tree popup.
#include "THauptFenster.h"

#include <QAction>
#include <QLabel>
#include <QEvent>
#include <QFocusEvent>
#include <QMenu>
#include <QTimer>
#include <QTreeWidget>

#include <algorithm>
#include <initializer_list>

#include "OASiKonfiguration.h"
#include "TDeviceDlg.h"

#include "MainWindowCommon.h"

using namespace mainwindow;

namespace {

bool OneOf(int value, std::initializer_list<int> values)
{
    return std::find(values.begin(), values.end(), value) != values.end();
}

bool IsCircuitTree(const QString& name)
{
    return name == QLatin1String("TV_NONE") || name == QLatin1String("TV_OSSD1") ||
           name == QLatin1String("TV_OSSD2") || name == QLatin1String("TV_OSSD12");
}

// Follows a tree's focus for the main window; trees report their other events by signals.
class TreeFocusWatch : public QObject {
public:
    // As a child of the tree the filter is destroyed together with it, so tree_ needs no check in
    // the event handler.
    TreeFocusWatch(THauptFenster* window, QTreeWidget* tree) : QObject(tree), window_(window), tree_(tree) {}

protected:
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        if (watched == tree_ && e->type() == QEvent::FocusIn)
            window_->TV_Enter(tree_);
        else if (watched == tree_ && e->type() == QEvent::FocusOut) {
            // A popup menu or another application taking the keyboard leaves the selection.
            const Qt::FocusReason reason = static_cast<QFocusEvent*>(e)->reason();
            if (reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason)
                window_->TV_Exit(tree_);
        }
        // False passes the event on, so the tree still handles its own focus.
        return false;
    }

private:
    THauptFenster* window_;
    QTreeWidget* tree_;
};

}  // namespace

// ----------------------------------------------------------------------------------------
// Selection, focus and tree events

IWorkingWindowTrees* THauptFenster::WorkingWindowOf(const QTreeWidget* tree) const
{
    // The search starts at the tree's parent and stops at the nearest ancestor that implements the
    // interface. A null tree, or one outside a working window, gives null.
    for (QWidget* w = tree ? tree->parentWidget() : nullptr; w; w = w->parentWidget())
        if (auto* window = dynamic_cast<IWorkingWindowTrees*>(w))
            return window;
    return nullptr;
}

// Must run once for each tree before its selection, focus and context menu reach the main window.
// A second call for the same tree would connect it twice, and its events would then be handled
// twice.
void THauptFenster::WatchTree(QTreeWidget* tree)
{
    if (!tree)
        return;
    tree->installEventFilter(new TreeFocusWatch(this, tree));
    tree->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(tree, &QTreeWidget::currentItemChanged, this,
            [this, tree](QTreeWidgetItem* current, QTreeWidgetItem*) { TV_Change(tree, current); });
    connect(tree, &QWidget::customContextMenuRequested, this,
            [this, tree](const QPoint& point) { TV_ContextPopup(tree, point); });
    // Qt asks no permission: a refused change is taken back at once.
    connect(tree, &QTreeWidget::itemCollapsed, this, [this, tree](QTreeWidgetItem* node) {
        if (!TV_Collapsing(tree, node))
            node->setExpanded(true);
    });
    connect(tree, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem* node) {
        if (!TV_Expanding(node))
            node->setExpanded(false);
    });
}

void THauptFenster::ConnectTreeCommands()
{
    // Entries of the edit menu and the popup that do the same share one handler. Names for which
    // Item finds no action are skipped.
    const struct {
        const char* item;
        void (THauptFenster::*handler)();
    } commands[] = {
        {"EditActivateItem", &THauptFenster::PopupActivateItemClick},
        {"PopupActivateItem", &THauptFenster::PopupActivateItemClick},
        {"EditInvertItem", &THauptFenster::PopupInvertItemClick},
        {"PopupInvertItem", &THauptFenster::PopupInvertItemClick},
        {"PopupPrintItem", &THauptFenster::PopupPrintClick},
        {"PopupOriginalSizeItem", &THauptFenster::PopupOriginalSizeClick},
        {"PopupDeleteAllItem", &THauptFenster::PopupDeleteAllDevicesClick},
        {"PopupCreateUserItem", &THauptFenster::PopupCreateUserItemClick},
        {"PopupEditUserIconItem", &THauptFenster::PopupEditUserIconItemClick},
        {"PopupDeleteUserItem", &THauptFenster::PopupDeleteUserItemClick},
    };
    for (const auto& c : commands)
        if (QAction* item = Item(QLatin1String(c.item)))
            connect(item, &QAction::triggered, this, c.handler);
    // aboutToShow is emitted before the menu appears, so TV_PopupPopup can set the commands in
    // time.
    connect(TV_Popup, &QMenu::aboutToShow, this, &THauptFenster::TV_PopupPopup);
}

// Also runs with a null node when the tree's current item is cleared; the tree then stays selected
// without a node.
void THauptFenster::TV_Change(QTreeWidget* tree, QTreeWidgetItem* node)
{
    SelectedTree = tree;
    SelectedNode = node;
    UpdateEditCommands();
}

void THauptFenster::TV_Enter(QTreeWidget* tree)
{
    SelectedTree = tree;
    SelectedNode = tree ? tree->currentItem() : nullptr;
    UpdateEditCommands();
}

// Once the focus has left, the edit commands have no target until TV_Enter takes up the tree's
// current item again. Senders that are not trees are ignored.
void THauptFenster::TV_Exit(QObject* sender)
{
    if (!qobject_cast<QTreeWidget*>(sender))
        return;
    SelectedTree = nullptr;
    SelectedNode = nullptr;
    UpdateEditCommands();
}

// Called from the destructor of PayloadTreeNode. The stored pointers to the node are cleared at
// once, because the queued update runs only after the node is gone. Queuing on this window also
// drops the update if the window is destroyed first.
void THauptFenster::TV_Deletion(QTreeWidgetItem* node)
{
    bool forgot = false;
    if (node == SelectedNode) {
        SelectedNode = nullptr;
        forgot = true;
    }
    if (node == ClipboardNode) {
        ClipboardNode = nullptr;
        ClipboardTree = nullptr;
        forgot = true;
    }
    if (node == PopupNode)
        PopupNode = nullptr;
    // The node's tree may be going down with it: the commands follow once it is gone.
    if (forgot && !closing_)
        QMetaObject::invokeMethod(this, [this] { UpdateEditCommands(); }, Qt::QueuedConnection);
}

void THauptFenster::OSSDDeletion(QTreeWidgetItem* node)
{
    // The node owns its payload and frees it with itself; nothing may point to it after.
    if (OTreeNodeData* data = PayloadOf(node))
        data->TreeNode = nullptr;
}

void THauptFenster::TV_ContextPopup(QTreeWidget* tree, const QPoint& mousePoint)
{
    if (!tree)
        return;
    QTreeWidgetItem* node = tree->itemAt(mousePoint);
    if (node) {
        // A changed current item runs TV_Change through the signal. No signal comes when the node
        // was current already, which is why tree and node are also stored directly below.
        tree->setCurrentItem(node);
    } else {
        tree->setCurrentItem(nullptr);
        tree->clearSelection();
    }
    PopupNode = node;
    SelectedTree = tree;
    SelectedNode = node;
    // The point is in viewport coordinates, so the viewport and not the tree maps it to the
    // screen. Showing the menu runs TV_PopupPopup, which needs the selection stored above.
    TV_Popup->popup(tree->viewport()->mapToGlobal(mousePoint));
}

// The update reads PopupFromDiagram, so the flag is cleared only afterwards. It thus holds for one
// popup, and the next one starts without it.
void THauptFenster::TV_PopupPopup()
{
    UpdateEditCommands();
    PopupFromDiagram = false;
}

// Refuses only the first top-level node, which therefore stays open: WatchTree answers false by
// expanding it again.
bool THauptFenster::TV_Collapsing(QTreeWidget* tree, QTreeWidgetItem* node) const
{
    return !(tree && tree->topLevelItemCount() > 0 && node == tree->topLevelItem(0));
}

// With a TreeLevel of 2, nodes at levels 0 and 1 may open and deeper ones may not.
bool THauptFenster::TV_Expanding(QTreeWidgetItem* node) const
{
    int level = 0;
    for (const QTreeWidgetItem* p = node ? node->parent() : nullptr; p; p = p->parent())
        ++level;
    return level < TreeLevel;
}

void THauptFenster::TV_EndDrag() { StatusPanels[0]->clear(); }

// ----------------------------------------------------------------------------------------
// Edit commands

void THauptFenster::UpdateEditCommands()
{
    // Works in three steps: what the selection allows, what the program's mode allows, and both
    // combined for the menu entries. The permissions start as false, so nothing carries over from
    // the last selection.
    IWorkingWindowTrees* window = WorkingWindowOf(SelectedTree);
    const OTreeNodeData* payload = PayloadOf(SelectedNode);
    const DeviceRecord* record = payload ? payload->Record : nullptr;
    // An empty input position is shown but not a block of its own.
    const bool locked = payload && payload->Placeholder;
    const bool diagram = window && window->ShowsDiagram();

    bool mayCopy = false, mayDelete = false, mayEdit = false, mayDeleteAll = false;
    bool mayInvert = false, mayActivate = false, mayPaste = false, mayMove = false;
    bool mayAssign = false, mayReplace = false, isUserBlock = false, mayCreateUser = false;
    QString activateCaption = Translator.Text(TextKey("TEXT_039"));

    if (SelectedTree) {
        const QString name = SelectedTree->objectName();
        if (name == QLatin1String("TV_AUSWAHL")) {
            mayCopy = payload != nullptr;
        } else if (IsCircuitTree(name)) {
            const bool root = SelectedNode && !SelectedNode->parent();
            // A root node without a payload can still be copied, but only in TV_OSSD1 and
            // TV_OSSD2.
            mayCopy = payload || (root && (name == QLatin1String("TV_OSSD1") || name == QLatin1String("TV_OSSD2")));
            // A link selected in the working window can be deleted even when the node has no
            // payload.
            mayDelete = payload || (window && window->HasSelectedLink());
            mayEdit = payload != nullptr;
            mayDeleteAll = true;
            // -1 matches no type, so a selection without a record can be neither activated nor
            // inverted.
            const int type = record ? record->Type() : -1;
            if (type == 23 || type == 28) {
                mayInvert = true;
                mayActivate = true;
            } else if (OneOf(type, {1, 20, 21, 22, 24, 25, 26, 27, 30, 40, 41, 42, 43, 44, 60, 61, 62, 63, 66, 79,
                                    80, 81, 82, 83, 84, 85, 99, 100, 101, 102, 103, 104, 130})) {
                mayActivate = true;
            } else if (type == 200) {
                // Type 200 can be inverted but has no dialog of its own, so editing is taken back
                // here. EditDevice likewise returns for it without opening one.
                mayInvert = true;
                mayEdit = false;
            }
            // A circuit takes one output: a deactivated output waits until its circuit is free.
            if (type == 1 && Configuration && Configuration->GetCategory(record) == kCategoryOutput &&
                Configuration->FindOutputOfOssd(record->Mask()) != nullptr)
                mayActivate = false;
            if (OneOf(type, {1, 79, 99}))
                activateCaption = Translator.Text(TextKey("TEXT_038"));
            if (ClipboardNode && window) {
                // The drop is tried with no key, with Shift and with Ctrl. The answers add up, so
                // paste and move, for instance, can both be offered for the same clipboard node.
                const struct {
                    bool ctrl, shift;
                } modifiers[] = {{false, false}, {false, true}, {true, false}};
                for (const auto& m : modifiers) {
                    switch (window->ValidateTreeDrop(SelectedTree, ClipboardTree, ClipboardNode, SelectedNode, m.ctrl,
                                                     m.shift)) {
                        case 1: mayPaste = true; break;
                        case 2: mayMove = true; break;
                        case 3: mayAssign = true; break;
                        case 4: mayReplace = true; break;
                        default: break;
                    }
                }
            }
        }
        // Evaluated for any selected tree, the catalogue included. A block that already has a user
        // symbol cannot be made into a user block again.
        isUserBlock = record && Configuration && Configuration->GetUserSymbol(record) != 0;
        mayCreateUser = !isUserBlock && window && window->CanCreateUserBlock(SelectedNode);
    }

    const bool diagnosis = DiagnoseAnzeige && DiagnoseAnzeige->isActive();
    // Diagnosis and read-only mode switch off all commands set below except the block dialog,
    // original size and print. A legacy target additionally blocks activation.
    const bool free = !diagnosis && !ReadOnlyMode;
    const bool legacy = Configuration && Configuration->IsLegacyTarget();
    const bool fromDiagram = PopupFromDiagram;

    auto set = [this](const char* name, bool enabled) {
        if (QAction* item = Item(QLatin1String(name)))
            item->setEnabled(enabled);
    };
    // The edit menu entry ignores where the popup came from, while the popup entry is also
    // disabled when the popup was opened from a diagram.
    const bool activate = mayActivate && free && !locked && !legacy;
    set("EditActivateItem", activate);
    set("PopupActivateItem", activate && !fromDiagram);
    // Both entries carry the same caption. An empty translation leaves their present text in
    // place.
    for (const char* name : {"EditActivateItem", "PopupActivateItem"})
        if (QAction* item = Item(QLatin1String(name)); item && !activateCaption.isEmpty())
            item->setText(activateCaption);
    const bool invert = mayInvert && free && !locked;
    set("EditInvertItem", invert);
    set("PopupInvertItem", invert && !fromDiagram);
    const bool copy = mayCopy && free && !locked;
    set("EditCopyItem", copy);
    set("PopupCopyItem", copy && !fromDiagram);
    set("EditPasteItem", (mayPaste || mayAssign) && free);
    set("PopupPasteItem", (mayPaste || mayAssign) && free);
    set("EditMoveItem", mayMove && free);
    set("PopupMoveItem", mayMove && free);
    set("EditAssignItem", mayAssign && free);
    set("PopupAssignItem", mayAssign && free && !fromDiagram);
    set("EditReplaceItem", mayReplace && free);
    set("PopupReplaceItem", mayReplace && free && !fromDiagram);
    set("EditDeleteItem", mayDelete && free && !locked);
    set("PopupDeleteItem", mayDelete && free && !locked);
    // Diagnosis and read-only leave the dialog open for reading; it cannot be confirmed then.
    set("EditParameterItem", mayEdit && !locked);
    set("PopupEditItem", mayEdit && !locked && !fromDiagram);
    set("PopupDeleteAllItem", mayDeleteAll && free);
    set("PopupCreateUserItem", mayCreateUser && free);
    set("PopupEditUserIconItem", isUserBlock && free);
    set("PopupDeleteUserItem", isUserBlock && free);
    set("PopupOriginalSizeItem", diagram);
    set("PopupPrintItem", diagram);
}

// ----------------------------------------------------------------------------------------
// Block dialogs

int THauptFenster::EditDevice(QObject* sender, OTreeNodeData* nodeData, bool show, int position, std::uint8_t mode,
                              OTreeNodeData* target, OTreeNodeData* replaced)
{
    // The result is 1 for accepted and 2 for cancelled or not possible. PopupActivateItemClick
    // takes its change back on 2, so a missing record must not be reported as 1.
    if (!nodeData || !nodeData->Record || !Configuration)
        return 2;
    const int type = nodeData->Record->Type();
    // Type 200 has nothing to edit and counts as accepted.
    if (type == 200)
        return 1;
    if ((type == 29 || type == 45) && !MutingEnabled)
        return 2;
    int dialogType = type;
    // The EDM with operational switching keeps type 62 until its dialog makes it 66.
    if (type == 62 && nodeData->NameRecord && nodeData->NameRecord->Key() == 63)
        dialogType = 66;
    // For type 1 in a category above 2 the caller's show is overridden and the dialog gets false.
    if (type == 1 && Configuration->GetCategory(nodeData->Record) > 2)
        show = false;
    // DialogForType, when set, replaces the normal choice of dialog. If no dialog is found, the
    // call counts as cancelled.
    TDeviceDlg* dialog = DialogForType ? DialogForType(dialogType) : DeviceDialogForType(dialogType);
    if (!dialog)
        return 2;
    const int result =
        dialog->Execute(sender, Configuration.get(), nodeData, show, position, mode, target, replaced);
    // Any dialog result other than 1 becomes 2, so callers have just two values to tell apart.
    return result == 1 ? 1 : 2;
}

// ----------------------------------------------------------------------------------------
// Activate / deactivate and invert

void THauptFenster::PopupActivateItemClick()
{
    OTreeNodeData* payload = PayloadOf(SelectedNode);
    // A record for which the configuration reports a negative slot is not toggled.
    if (!Configuration || !payload || !payload->Record || Configuration->GetSlot(payload->Record) < 0)
        return;
    DeviceRecord* record = payload->Record;
    QTreeWidget* tree = SelectedTree;
    // A cancelled change leaves the image as it was, byte for byte.
    const ConfigurationImage before = Configuration->Image();
    bool cancelled = false;
    // The block is toggled first, so the dialog opens on it in its new state. Type 1 always goes
    // through the dialog, other types only when the toggle reports conflicts.
    const int conflicts = Configuration->ToggleActive(record);
    if (record->Type() == 1) {
        cancelled = EditDevice(tree, payload, true, -1) == 2;
        if (cancelled)
            Configuration->ToggleActive(record);
    } else if (conflicts > 0) {
        const int type = record->Type();
        // Set aside because these bytes are zeroed before the dialog opens and must come back on a
        // cancel.
        const std::uint8_t kept[5] = {(*record)[4], (*record)[6], (*record)[7], (*record)[14], (*record)[15]};
        // Called while the record still holds its old bytes, so the conflict can be shown with
        // them.
        if (ShowConflict)
            ShowConflict(*record, conflicts);
        (*record)[4] = (*record)[6] = (*record)[7] = 0;
        // Only type 66 has a second address word in bytes 14 and 15. Types 24 and 30, for example,
        // keep their tolerance setting there, which must not be cleared.
        if (type == 66)
            (*record)[14] = (*record)[15] = 0;
        cancelled = EditDevice(tree, payload, true, -1) == 2;
        // The old bytes go back before the second toggle, so ToggleActive finds the same values as
        // on the first one.
        if (cancelled) {
            (*record)[4] = kept[0];
            (*record)[6] = kept[1];
            (*record)[7] = kept[2];
            if (type == 66) {
                (*record)[14] = kept[3];
                (*record)[15] = kept[4];
            }
            Configuration->ToggleActive(record);
        }
        // Runs after a cancel as well as after an accepted dialog, so the conflict display does
        // not stay behind.
        if (HideConflict)
            HideConflict();
    }
    // Toggling back may leave traces (derived tables, counters): a cancel puts back every byte.
    if (cancelled && Configuration->Image() != before)
        Configuration->Image() = before;
    RefreshViews();
    Configuration->SaveUndoStep();
}

void THauptFenster::PopupInvertItemClick()
{
    OTreeNodeData* payload = PayloadOf(SelectedNode);
    if (!Configuration || !payload || !payload->Record)
        return;
    DeviceRecord& record = *payload->Record;
    switch (record.Type()) {
        // XOR flips the bit, so the same command sets the inversion and takes it back. The image
        // choice for types 23 and 28 tests the same bits.
        case 23: record[7] ^= 0x08; break;
        case 28: record[13] ^= 0x01; break;
        case 200:
            // The inversion belongs to this one input, so it is kept in the parent's link byte and
            // not in the node's own record. A link of 2 becomes 18, and a second click makes it 2
            // again.
            if (std::uint8_t* link = GetInputByteOfNode(SelectedNode))
                *link ^= 0x10;
            break;
        // Leaves before the refresh and the undo step, so a type without inversion adds no step.
        default: return;
    }
    RefreshViews();
    Configuration->SaveUndoStep();
}

// ----------------------------------------------------------------------------------------
// Popup forwards to the working window of the selected tree

void THauptFenster::PopupPrintClick()
{
    // The window is found through the selected tree, and nothing happens when no tree is selected
    // or it lies outside a working window. The next three forwards follow the same rule.
    if (IWorkingWindowTrees* window = WorkingWindowOf(SelectedTree))
        window->Print();
}

void THauptFenster::PopupOriginalSizeClick()
{
    if (IWorkingWindowTrees* window = WorkingWindowOf(SelectedTree))
        window->OriginalSize();
}

void THauptFenster::PopupDeleteAllDevicesClick()
{
    if (IWorkingWindowTrees* window = WorkingWindowOf(SelectedTree))
        window->DeleteAllDevices();
}

void THauptFenster::PopupCreateUserItemClick()
{
    if (IWorkingWindowTrees* window = WorkingWindowOf(SelectedTree))
        window->CreateUserBlock(SelectedNode);
}

namespace {

// The user-block window a payload names, else the window of the tree.
IWorkingWindowTrees* UserBlockWindow(const QList<QWidget*>& windows, const OTreeNodeData* payload,
                                     IWorkingWindowTrees* treeWindow)
{
    // The window named by the payload comes before the tree's own, because a user block can be
    // selected in a tree that lies in another window. If no window in the list matches, the tree's
    // window is used.
    if (payload && payload->Window)
        for (QWidget* w : windows)
            if (auto* window = dynamic_cast<IWorkingWindowTrees*>(w); window && window->IsForm(payload->Window))
                return window;
    return treeWindow;
}

}  // namespace

void THauptFenster::PopupEditUserIconItemClick()
{
    if (IWorkingWindowTrees* window =
            UserBlockWindow(WorkingWindows, PayloadOf(SelectedNode), WorkingWindowOf(SelectedTree)))
        window->ChooseUserIcon();
}

void THauptFenster::PopupDeleteUserItemClick()
{
    IWorkingWindowTrees* window = UserBlockWindow(WorkingWindows, PayloadOf(SelectedNode), WorkingWindowOf(SelectedTree));
    if (!window)
        return;
    // The block is dissolved while its window still exists. deleteLater then removes the window
    // from the event loop, after the menu action that led here has returned.
    window->DissolveUserBlock();
    // The interface itself has no deleteLater, so the cast is needed to reach the widget behind
    // it.
    if (auto* widget = dynamic_cast<QWidget*>(window))
        widget->deleteLater();
}
