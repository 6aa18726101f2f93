// The device library window: its filtered copy of the catalogue, the user-block entries and
// the system-signal entries.
#include "TDeviceLibraryForm.h"

#include <QCloseEvent>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QVBoxLayout>

#include <vector>

#include "Cp1252.h"
#include "Form.h"
#include "OASiKonfiguration.h"
#include "TDatenDlg.h"
#include "TWorkingWindowForm.h"
#include "TreeDrag.h"
#include "Workbench.h"

namespace {

// Counts the parents: 0 for a top-level node, 1 for an entry directly in a group.
int Level(const QTreeWidgetItem* node)
{
    int level = 0;
    for (const QTreeWidgetItem* p = node->parent(); p; p = p->parent())
        ++level;
    return level;
}

// A snapshot in display order, each parent before its children. It does not follow later changes:
// after a deletion it still holds the dead pointer, so callers walk it backwards or take a new
// one.
std::vector<QTreeWidgetItem*> Nodes(QTreeWidget* tree)
{
    std::vector<QTreeWidgetItem*> nodes;
    for (QTreeWidgetItemIterator it(tree); *it; ++it)
        nodes.push_back(*it);
    return nodes;
}

// A node without payload or record gives -1, which matches none of the types tested in the
// filters.
int TypeOf(const QTreeWidgetItem* node)
{
    const OTreeNodeData* data = PayloadOf(node);
    return data && data->Record ? data->Record->Type() : -1;
}

}  // namespace

TDeviceLibraryForm::TDeviceLibraryForm(QWidget* owner, OASiKonfiguration* model, IWorkbench& workbench)
    : QWidget(owner), Configuration(model), workbench_(workbench)
{
    setObjectName(QStringLiteral("DeviceLibraryForm"));
    setProperty("HelpContext", 2);
    QFont small = font();
    small.setFamily(QStringLiteral("Tahoma"));
    small.setPixelSize(11);
    setFont(small);
    TV_AUSWAHL = new QTreeWidget(this);
    TV_AUSWAHL->setObjectName(QStringLiteral("TV_AUSWAHL"));
    TV_AUSWAHL->setHeaderHidden(true);
    TV_AUSWAHL->setIndentation(35);
    TV_AUSWAHL->setRootIsDecorated(false);
    TV_AUSWAHL->setIconSize(QSize(24, 24));
    TV_AUSWAHL->setEditTriggers(QAbstractItemView::NoEditTriggers);
    QPalette palette = TV_AUSWAHL->palette();
    palette.setColor(QPalette::Base, palette.color(QPalette::ToolTipBase));
    TV_AUSWAHL->setPalette(palette);
    // Hidden until RebuildTree has filled it; showEvent takes the hidden state as the sign that
    // this is still to be done.
    TV_AUSWAHL->hide();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(TV_AUSWAHL);
    TreeDrag::Watch(TV_AUSWAHL, workbench_);
    workbench_.WatchTree(TV_AUSWAHL);
    // Only an entry whose payload names a window reacts, which brings that window to the front.
    connect(TV_AUSWAHL, &QTreeWidget::itemDoubleClicked, this, [](QTreeWidgetItem* node) {
        if (const OTreeNodeData* data = PayloadOf(node); data && data->Window)
            TWorkingWindowForm::ActivateWorkingWindow(data->Window);
    });
    connect(TV_AUSWAHL, &QTreeWidget::itemExpanded, this, [](QTreeWidgetItem* node) {
        // Top-level groups alone switch their picture, 2 when open and 1 when closed.
        if (!node->parent())
            vistel::ui::SetImageIndex(node, 2);
    });
    connect(TV_AUSWAHL, &QTreeWidget::itemCollapsed, this, [](QTreeWidgetItem* node) {
        if (!node->parent())
            vistel::ui::SetImageIndex(node, 1);
    });
}

TDeviceLibraryForm::~TDeviceLibraryForm()
{
    // The copies point to payloads of the catalogue: they go without telling anyone.
    TV_AUSWAHL->blockSignals(true);
    TV_AUSWAHL->clear();
    FreeSystemEntries();
}

void TDeviceLibraryForm::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // isHidden tells whether the tree itself was hidden, regardless of its parent. If there was no
    // catalogue yet, it stays hidden and the next show tries again.
    if (TV_AUSWAHL->isHidden())
        RebuildTree();
}

// Refusing the event keeps the window open, also when close() is called from code.
void TDeviceLibraryForm::closeEvent(QCloseEvent* event) { event->ignore(); }

QTreeWidget* TDeviceLibraryForm::UserTree() const { return DatenDlg ? DatenDlg->TV_USER() : nullptr; }

// The user entries proper are the children of this node; the visible tree shows copies of them.
// Null as long as the dialog or its tree has no root.
QTreeWidgetItem* TDeviceLibraryForm::UserStoreRoot() const
{
    QTreeWidget* tree = UserTree();
    return tree && tree->topLevelItemCount() > 0 ? tree->topLevelItem(0) : nullptr;
}

// ----------------------------------------------------------------------------------------
// The tree

void TDeviceLibraryForm::RebuildTree()
{
    const int mode = Configuration ? Configuration->GetOutputMode() : 0;
    // The selection and clipboard may point into this tree, so they are dropped while its nodes
    // still exist.
    workbench_.ForgetTree(TV_AUSWAHL);
    TV_AUSWAHL->clearSelection();
    QTreeWidget* catalogue = DatenDlg ? DatenDlg->TV_AUSWAHL() : nullptr;
    if (catalogue && Configuration) {
        // Keeps the first visible row as an index, because its node does not survive the clearing.
        int top = 0;
        const std::vector<QTreeWidgetItem*> before = Nodes(TV_AUSWAHL);
        for (std::size_t i = 0; i < before.size(); ++i)
            if (before[i] == TV_AUSWAHL->itemAt(0, 0))
                top = static_cast<int>(i);
        TV_AUSWAHL->setUpdatesEnabled(false);
        {
            const QSignalBlocker block(TV_AUSWAHL);
            TV_AUSWAHL->clear();
            // The clones point to the payloads of the catalogue and do not own them, so the
            // catalogue has to outlive them.
            for (int i = 0; i < catalogue->topLevelItemCount(); ++i)
                TV_AUSWAHL->addTopLevelItem(catalogue->topLevelItem(i)->clone());
        }
        const bool muting = workbench_.IsMutingEnabled();
        const bool enhanced = Configuration->IsEnhancedRange();
        // Listed in the same order as the fresh copy, so an index means the same node in both.
        // Deleting from the end leaves the lower indexes valid.
        const std::vector<QTreeWidgetItem*> source = Nodes(catalogue);
        std::vector<QTreeWidgetItem*> nodes = Nodes(TV_AUSWAHL);
        // First filter, from the end so that groups see their entries already filtered; the
        // user root stays even when empty.
        for (int i = static_cast<int>(nodes.size()) - 2; i >= 0; --i) {
            QTreeWidgetItem* node = nodes[static_cast<std::size_t>(i)];
            // A clone does not carry the expanded state, so it is taken from the node of the same
            // index.
            if (static_cast<std::size_t>(i) < source.size())
                node->setExpanded(source[static_cast<std::size_t>(i)]->isExpanded());
            const OTreeNodeData* data = PayloadOf(node);
            const int type = TypeOf(node);
            // By mode, 61, 63, 102 and 103 go below mode 2, and 100 and 101 go in mode 2. Types 29
            // and 45 need muting, enhanced types the enhanced range. A group without payload goes
            // once its last entry has gone.
            const bool drop = type == 104 || ((type == 29 || type == 45) && !muting) ||
                              (data && data->Record && OASiKonfiguration::IsEnhancedType(data->Record) && !enhanced) ||
                              (mode < 2 && (type == 61 || type == 63 || type == 102 || type == 103)) ||
                              (mode == 2 && (type == 100 || type == 101)) || (!data && node->childCount() == 0);
            if (drop)
                delete node;
        }
        // Second filter: the type-21 entries first in the first group, no subgroups.
        for (bool changed = true; changed;) {
            changed = false;
            nodes = Nodes(TV_AUSWAHL);
            for (int i = static_cast<int>(nodes.size()) - 1; i >= 1; --i) {
                QTreeWidgetItem* node = nodes[static_cast<std::size_t>(i)];
                const int level = Level(node);
                if (level == 0)
                    continue;
                const OTreeNodeData* data = PayloadOf(node);
                // Children come after their subgroup in the list, so the backward walk rescues
                // these entries before it deletes the subgroup. The last one is moved first, each
                // to place 0, so they keep their order.
                if (data && level >= 2 && TypeOf(node) == 21) {
                    node->parent()->removeChild(node);
                    TV_AUSWAHL->topLevelItem(0)->insertChild(0, node);
                    changed = true;
                    // The move has changed the order of the nodes, so the list is taken again from
                    // the start.
                    break;
                }
                // Deletes what lies too deep: entries below level 1 and subgroups without payload.
                if ((data && level >= 2) || (!data && level >= 1)) {
                    delete node;
                    nodes = Nodes(TV_AUSWAHL);
                    // The list has become shorter. If the last of 10 nodes went at i = 9, 9 are
                    // left, i stays 9, and the step of the loop leads to 8, the new last one.
                    i = std::min(i, static_cast<int>(nodes.size()));
                }
            }
        }
        nodes = Nodes(TV_AUSWAHL);
        // The filtered tree can be shorter than before: row 40 of a tree that now has 30 nodes
        // becomes row 29.
        if (!nodes.empty())
            TV_AUSWAHL->scrollToItem(nodes[static_cast<std::size_t>(std::min<int>(top, int(nodes.size()) - 1))],
                                     QAbstractItemView::PositionAtTop);
        TV_AUSWAHL->setUpdatesEnabled(true);
        TV_AUSWAHL->show();
    }
    // From here on the steps run even without a catalogue, each checking for itself what it needs.
    CopyUserBlocks();
    if (QTreeWidgetItem* root = GetUserRoot())
        root->setExpanded(true);
    PrepareSystemEntries();
    TranslateTexts();
}

// The user root is the last top-level node by position; no other mark tells it apart.
QTreeWidgetItem* TDeviceLibraryForm::GetUserRoot() const
{
    const int n = TV_AUSWAHL->topLevelItemCount();
    return n > 0 ? TV_AUSWAHL->topLevelItem(n - 1) : nullptr;
}

// Replaces all visible user entries with fresh clones of the stored ones. Pointers to the old
// copies are dead afterwards, while those to stored entries remain good.
void TDeviceLibraryForm::CopyUserBlocks()
{
    QTreeWidgetItem* root = GetUserRoot();
    if (!root)
        return;
    // Emptying a node can lose its open state, so it is saved here and put back at the end.
    const bool expanded = root->isExpanded();
    {
        const QSignalBlocker block(TV_AUSWAHL);
        qDeleteAll(root->takeChildren());
    }
    if (QTreeWidgetItem* store = UserStoreRoot())
        for (int i = 0; i < store->childCount(); ++i)
            root->addChild(store->child(i)->clone());
    root->setExpanded(expanded);
}

void TDeviceLibraryForm::TranslateTexts()
{
    workbench_.TranslateComponent(TV_AUSWAHL);
    setWindowTitle(workbench_.Text(QStringLiteral("TEXT_085")));
}

// ----------------------------------------------------------------------------------------
// System signals

void TDeviceLibraryForm::AddSystemEntry(int n, int key)
{
    // The first entry for a number stays, so a later rebuild does not replace payloads that
    // GetSystemEntry has already handed out.
    if (n < 0 || n > 31 || SystemEntries[static_cast<std::size_t>(n)])
        return;
    auto entry = std::make_unique<SystemEntry>();
    entry->record.bytes[0] = 200;
    entry->record.bytes[1] = static_cast<std::uint8_t>(n);
    entry->name.SetKey(static_cast<std::uint16_t>(key));
    SystemEntries[static_cast<std::size_t>(n)] = std::move(entry);
}

void TDeviceLibraryForm::PrepareSystemEntries()
{
    QTreeWidget* catalogue = DatenDlg ? DatenDlg->TV_AUSWAHL() : nullptr;
    if (!catalogue)
        return;
    for (QTreeWidgetItemIterator it(catalogue); *it; ++it) {
        const OTreeNodeData* data = PayloadOf(*it);
        if (!data || !data->Record || !data->NameRecord || data->Record->Type() != 200)
            continue;
        const int s = data->Record->bytes[1];
        const int key = data->NameRecord->Key();
        // Signals 1 and 17 each keep the key of their own catalogue entry. Any other entry serves
        // two numbers: both 5 and 21 fill 5 and 21.
        if (s == 1 || s == 17) {
            AddSystemEntry(s, key);
        } else {
            AddSystemEntry(s & 0x0F, key);
            AddSystemEntry(s | 0x10, key);
        }
    }
}

void TDeviceLibraryForm::FreeSystemEntries()
{
    for (auto& entry : SystemEntries)
        entry.reset();
}

// Null for a number out of range, and also for one that no catalogue entry has filled.
OTreeNodeData* TDeviceLibraryForm::GetSystemEntry(int n) const
{
    return n >= 0 && n <= 31 ? SystemEntries[static_cast<std::size_t>(n)].get() : nullptr;
}

// Nodes without payload are passed over, so a group with the same picture is not taken for an
// entry.
QString TDeviceLibraryForm::GetEntryText(int imageIndex) const
{
    for (QTreeWidgetItemIterator it(TV_AUSWAHL); *it; ++it)
        if (PayloadOf(*it) && vistel::ui::ImageIndex(*it) == imageIndex)
            return (*it)->text(0);
    return {};
}

// Searches the filtered tree: a type that the current mode or options have removed gives 0, just
// like an unknown one.
int TDeviceLibraryForm::GetIconKeyOfType(int type) const
{
    for (QTreeWidgetItemIterator it(TV_AUSWAHL); *it; ++it)
        if (const OTreeNodeData* data = PayloadOf(*it); data && data->Record && data->NameRecord && data->Record->Type() == type)
            return data->NameRecord->Key();
    return 0;
}

// ----------------------------------------------------------------------------------------
// User blocks

QTreeWidgetItem* TDeviceLibraryForm::FindUserBlock(const DeviceRecord* record) const
{
    // Compares the address of the record, not its content. When records move, the entries must
    // follow through ShiftUserBlock or ResyncUserBlocks, or they are no longer found.
    QTreeWidgetItem* store = UserStoreRoot();
    for (int i = 0; store && i < store->childCount(); ++i)
        if (const OTreeNodeData* data = PayloadOf(store->child(i)); data && data->Record == record)
            return store->child(i);
    return nullptr;
}

// Stores a copy, so the payload remains the caller's. The result is the stored entry, not its
// visible copy, and is null without a payload or a store.
QTreeWidgetItem* TDeviceLibraryForm::AddUserBlock(OTreeNodeData* payload)
{
    QTreeWidgetItem* store = UserStoreRoot();
    if (!payload || !store)
        return nullptr;
    QTreeWidgetItem* entry = FindUserBlock(payload->Record);
    // A block already known gets no second entry; only its window is brought up to date.
    if (entry) {
        PayloadOf(entry)->Window = payload->Window;
    } else {
        auto* node = new PayloadTreeNode(std::make_unique<OTreeNodeData>(*payload));
        if (payload->NameRecord)
            node->setText(0, vistel::ui::FromCp1252(payload->NameRecord->Name()));
        // Added before the icon is set, since UpdateUserBlockIcon ignores a node that is not in
        // the store.
        store->addChild(node);
        entry = node;
        UpdateUserBlockIcon(entry);
    }
    CopyUserBlocks();
    if (QTreeWidgetItem* root = GetUserRoot())
        root->setExpanded(true);
    return entry;
}

void TDeviceLibraryForm::DeleteUserBlock(QTreeWidgetItem* entry)
{
    QTreeWidgetItem* store = UserStoreRoot();
    // Accepts only stored entries; a visible copy passed in is ignored.
    if (!entry || !store || store->indexOfChild(entry) < 0)
        return;
    // This frees the payload that the visible copy still points to, so the copies are renewed
    // right after it.
    delete entry;
    CopyUserBlocks();
}

void TDeviceLibraryForm::ClearUserBlocks()
{
    QTreeWidgetItem* store = UserStoreRoot();
    if (!store)
        return;
    // Backwards, because each destroyed window removes its entry from the store.
    for (int i = store->childCount() - 1; i >= 0; --i) {
        QTreeWidgetItem* entry = store->child(i);
        if (TWorkingWindowForm* window = PayloadOf(entry) ? PayloadOf(entry)->Window : nullptr) {
            // The window takes its entry with it.
            if (QWidget* frame = window->Frame())
                delete frame;
            else
                delete window;
        }
    }
    // What is left are entries that had no window.
    qDeleteAll(store->takeChildren());
    CopyUserBlocks();
}

// Points each stored entry to a user block of the current model and removes entries for which none
// is left.
void TDeviceLibraryForm::ResyncUserBlocks()
{
    QTreeWidgetItem* store = UserStoreRoot();
    if (!store || !Configuration)
        return;
    // Marks slots already given to an entry, so no two entries end up on the same block.
    std::array<bool, 48> taken{};
    for (int i = store->childCount() - 1; i >= 0; --i) {
        QTreeWidgetItem* entry = store->child(i);
        OTreeNodeData* data = PayloadOf(entry);
        if (!data || !data->Record)
            continue;
        // Its own slot first, else the first user block no entry has yet.
        int slot = Configuration->GetSlot(data->Record);
        // An entry loses its slot if the record is not found, another entry has it, or no user
        // symbol is there. If slot 5 has lost its symbol and slot 9 has one that is free, the
        // entry moves to 9.
        if (slot < 0 || taken[static_cast<std::size_t>(slot)] || Configuration->GetUserSymbolAt(slot) == 0) {
            slot = -1;
            for (int s = 0; s < 48 && slot < 0; ++s)
                if (!taken[static_cast<std::size_t>(s)] && Configuration->GetUserSymbolAt(s) != 0 && Configuration->GetDevice(s))
                    slot = s;
        }
        if (slot >= 0) {
            taken[static_cast<std::size_t>(slot)] = true;
            // Record and name are fetched from the same slot, so the two pointers always belong
            // together.
            data->Record = Configuration->GetDevice(slot);
            data->NameRecord = Configuration->GetDeviceName(slot);
            UpdateUserBlockIcon(entry);
        } else if (data->Window) {
            // The window takes its entry with it, so the entry is not deleted here a second time.
            TWorkingWindowForm* window = data->Window;
            if (QWidget* frame = window->Frame())
                delete frame;
            else
                delete window;
        } else {
            delete entry;
        }
    }
    CopyUserBlocks();
}

// Takes caption and icon from the window of the entry; an entry without a window keeps what it
// has.
void TDeviceLibraryForm::UpdateUserBlockIcon(QTreeWidgetItem* entry)
{
    QTreeWidgetItem* store = UserStoreRoot();
    OTreeNodeData* data = PayloadOf(entry);
    if (!store || store->indexOfChild(entry) < 0 || !data || !data->Window)
        return;
    entry->setText(0, data->Window->GetWindowName());
    entry->setIcon(0, data->Window->windowIcon());
    CopyUserBlocks();
}

// Follows one record that moves by some slots. Called once per moved record, it changes at most
// one entry.
void TDeviceLibraryForm::ShiftUserBlock(const DeviceRecord* record, int step)
{
    QTreeWidgetItem* store = UserStoreRoot();
    for (int i = 0; store && i < store->childCount(); ++i) {
        OTreeNodeData* data = PayloadOf(store->child(i));
        // The mark prevents a double move. If slots 5 and 6 both go up by one, the entry of 5 then
        // points to 6; the call for 6 must pass it over and find the other one.
        if (data && data->Record == record && !data->Shifted) {
            // Pointer arithmetic in the tables of records and names: a step of 1 is the next slot,
            // -1 the one before.
            data->Record += step;
            data->NameRecord += step;
            data->Shifted = 1;
            return;
        }
    }
}

// Needed between two rounds of shifts; an entry still marked would be passed over in the next
// round and keep an outdated record.
void TDeviceLibraryForm::ClearShiftMarks()
{
    QTreeWidgetItem* store = UserStoreRoot();
    for (int i = 0; store && i < store->childCount(); ++i)
        if (OTreeNodeData* data = PayloadOf(store->child(i)))
            data->Shifted = 0;
}
