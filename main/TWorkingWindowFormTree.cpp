// The working window's tree: building it from the marked slots, the nodes of one block with
// its inputs, re-filing output devices, and removing and unlinking blocks.
#include "TWorkingWindowForm.h"

#include <QMdiSubWindow>
#include <QPainter>
#include <QTreeWidgetItemIterator>

#include <algorithm>
#include <vector>

#include "Cp1252.h"
#include "Form.h"
#include "OASiKonfiguration.h"
#include "TDatenDlg.h"
#include "TTesk.h"
#include "ImageList.h"
#include "Workbench.h"

namespace {

// The input position a node stands for under its parent block (-1 for none).
constexpr int kPositionRole = Qt::UserRole + 3;
// The diagnosis border class a node shows as its state image (none: no state image).
constexpr int kStateClassRole = Qt::UserRole + 5;
constexpr int kStateClassNone = 1;
constexpr int kStateNone = 96;
// The record byte for each input position: position 1 is byte 9, position 2 is byte 12. Bytes 10
// and 11 are no inputs, so the position cannot simply be added to 8.
constexpr int kInputBytes[6] = {8, 9, 12, 13, 14, 15};

int Level(const QTreeWidgetItem* node)
{
    int level = 0;
    for (const QTreeWidgetItem* p = node ? node->parent() : nullptr; p; p = p->parent())
        ++level;
    return level;
}

// The place of a node counted from the top through all levels, parents before children. Unlike a
// pointer this number outlives a rebuild, which deletes the nodes. A null or foreign node gives
// -1.
int AbsoluteIndex(QTreeWidget* tree, const QTreeWidgetItem* node)
{
    int i = 0;
    for (QTreeWidgetItemIterator it(tree); *it; ++it, ++i)
        if (*it == node)
            return i;
    return -1;
}

// The node at an absolute index, clamped to the last node.
QTreeWidgetItem* NodeAt(QTreeWidget* tree, int index)
{
    // Remembers the last node visited, which is the answer for an index past the end. An empty
    // tree gives null. A negative index would also end at the last node, so callers test for it
    // first.
    QTreeWidgetItem* last = nullptr;
    int i = 0;
    for (QTreeWidgetItemIterator it(tree); *it; ++it, ++i) {
        last = *it;
        if (i == index)
            return last;
    }
    return last;
}

}  // namespace

QTreeWidgetItem* TWorkingWindowForm::Root() const
{
    return TV_OSSD && TV_OSSD->topLevelItemCount() > 0 ? TV_OSSD->topLevelItem(0) : nullptr;
}

// Null unless the root has exactly one child. RebuildTree relies on this to tell whether a user
// block's window still has its block.
QTreeWidgetItem* TWorkingWindowForm::GetSingleRoot() const
{
    QTreeWidgetItem* root = Root();
    return root && root->childCount() == 1 ? root->child(0) : nullptr;
}

int TWorkingWindowForm::CountSubtree(const QTreeWidgetItem* node, int category) const
{
    if (!node)
        return 0;
    int count = 0;
    for (int i = 0; i < node->childCount(); ++i) {
        const QTreeWidgetItem* child = node->child(i);
        const OTreeNodeData* data = PayloadOf(child);
        // Category 0 counts every node below, empty input positions included. The node passed in
        // is not counted itself.
        if (category == 0 || (data && Configuration && Configuration->GetCategory(data->Record) == category))
            ++count;
        count += CountSubtree(child, category);
    }
    return count;
}

int TWorkingWindowForm::SubtreeDepth(const QTreeWidgetItem* node) const
{
    if (!node)
        return 0;
    int depth = 0;
    // A node without children has depth 0, a root with one block that has an input has depth 2.
    for (int i = 0; i < node->childCount(); ++i)
        depth = std::max(depth, 1 + SubtreeDepth(node->child(i)));
    return depth;
}

// ----------------------------------------------------------------------------------------
// Building

void TWorkingWindowForm::RebuildTree()
{
    linkCreateSeen_ = false;
    QTreeWidgetItem* root = Root();
    if (!root)
        return;
    // Selection and scroll position are kept as indices, because every node below the root is
    // about to be deleted.
    const IWorkbench::TreeNode before = workbench_.Selected();
    const bool hadSelection = before.tree == TV_OSSD;
    const int selected = hadSelection ? AbsoluteIndex(TV_OSSD, before.node) : -1;
    const int top = AbsoluteIndex(TV_OSSD, TV_OSSD->itemAt(0, 0));

    TV_OSSD->setUpdatesEnabled(false);
    {
        // Keeps the tree's signal handlers from running while nodes, and the payloads they own,
        // are being taken away.
        const QSignalBlocker block(TV_OSSD);
        // The diagram's nodes name the payloads about to go.
        userValues_.clear();
        root->setText(0, QString());
        // The children are detached before they are deleted; the root itself stays, so pointers to
        // it remain valid.
        const QList<QTreeWidgetItem*> children = root->takeChildren();
        qDeleteAll(children);
    }

    if (Configuration) {
        // Set when the window of OSSD 2 has an output under which AddInputs lists the type 130
        // blocks. They are then left out of the top level so as not to appear twice.
        bool outputHoldsDiagnosis = false;
        if (!IsUserBlockWindow() && OssdMask == 0xFF00 && Configuration->GetOutputAddress() != 0 &&
            Configuration->GetOutputKind() == 3)
            outputHoldsDiagnosis = Configuration->FindOutputOfOssd(0xFF00) != nullptr;
        // Run once for type 130 and once for the rest, so that diagnosis blocks listed on the top
        // level come first. Otherwise the nodes follow the order of the slots.
        const auto addSlots = [&](bool diagnosis) {
            for (int slot = 0; slot < 48; ++slot) {
                DeviceRecord* record = Configuration->GetDevice(slot);
                if (!HasSlot(slot) || !record || (Configuration->GetType(record) == 130) != diagnosis)
                    continue;
                AddTreeNode(root, record, Configuration->GetDeviceName(slot), false);
            }
        };
        if (!outputHoldsDiagnosis)
            addSlots(true);
        addSlots(false);
    }

    {
        const QSignalBlocker block(TV_OSSD);
        TV_OSSD->expandAll();
    }
    if (top >= 0)
        if (QTreeWidgetItem* item = NodeAt(TV_OSSD, top))
            TV_OSSD->scrollToItem(item, QAbstractItemView::PositionAtTop);
    TV_OSSD->setUpdatesEnabled(true);

    if (hadSelection && selected >= 0) {
        // If the tree has become shorter, the selection moves to the last node.
        QTreeWidgetItem* node = NodeAt(TV_OSSD, selected);
        TV_OSSD->setCurrentItem(node);
        workbench_.Select({TV_OSSD, node});
        // The remembered payload went with its old node, so it is replaced by the one of the node
        // now selected.
        if (OTreeNodeData* data = PayloadOf(node); data && ShowsDiagram())
            RememberedNodeData = data;
    }

    // The user block is gone from its own window, so the window turns back into an ordinary one,
    // without a name and without a circuit.
    if (IsUserBlockWindow() && !GetSingleRoot()) {
        SetUserBlockMode(false);
        WindowName.clear();
        SetOssdMask(0);
        // With nothing left to show the window closes, and the method returns before it touches
        // the diagram, icon or caption.
        if (root->childCount() == 0) {
            // The main window may be walking its window list: the window goes afterwards.
            if (QWidget* frame = Frame())
                frame->deleteLater();
            else
                deleteLater();
            return;
        }
        workbench_.PostRefreshViews();
    }

    if (ShowsDiagram() && isVisible()) {
        BuildDiagram();
    } else if (Nodara) {
        // The payloads the hidden diagram named are gone with the old nodes.
        Nodara->DeleteContents();
    }

    if (!UserBlockMode)
        setWindowIcon(OssdMask != 0 ? RelaisIcon : DefaultIcon);
    // The caption names the circuit's output, which may have come or gone.
    SetWindowName(WindowName);
}

QTreeWidgetItem* TWorkingWindowForm::AddTreeNode(QTreeWidgetItem* parent, DeviceRecord* record, DeviceNameRecord* name,
                                                 bool placeholder)
{
    // Builds a block and its inputs by recursion: Add makes one node and calls AddInputs, which
    // calls Add for every input it finds. A struct is used so that both can share the path of
    // blocks above the current one.
    struct Builder {
        TWorkingWindowForm& w;
        std::vector<const DeviceRecord*> branch;  // a block never appears below itself

        QTreeWidgetItem* Add(QTreeWidgetItem* parent, DeviceRecord* record, DeviceNameRecord* name, bool placeholder,
                             int position)
        {
            // The node takes over the payload, so deleting the node deletes it too; the plain
            // pointer is kept to fill in the window below.
            auto data = std::make_unique<OTreeNodeData>(record, name, placeholder);
            OTreeNodeData* payload = data.get();
            auto* node = new PayloadTreeNode(std::move(data));
            // Stored on the node so that unlinking, swapping and dropping can later tell which
            // input of the parent it stands for. It is -1 for a node that is no input.
            node->setData(0, kPositionRole, position);
            if (parent)
                parent->addChild(node);
            else
                w.TV_OSSD->addTopLevelItem(node);
            // An empty position ends here, without text, symbol or inputs of its own.
            if (placeholder || !record || !name) {
                SetImage(node, -1);
                return node;
            }
            OASiKonfiguration* model = w.Configuration;
            QTreeWidgetItem* entry = nullptr;
            if (model && model->GetUserSymbol(record) != 0) {
                entry = w.Workbench().FindUserBlock(record);
                const OTreeNodeData* entryData = PayloadOf(entry);
                // In its own window the user block is opened: it names the window and its inputs
                // are listed. Elsewhere the payload gets the window of the block, which below
                // makes it a closed node.
                if (entryData && entryData->Window == &w)
                    w.SetWindowName(vistel::ui::FromCp1252(name->Name()));
                else if (entryData && entryData->Window)
                    payload->Window = entryData->Window;
            }
            node->setText(0, w.Workbench().GetDeviceNodeText(record, name, PayloadOf(parent) != nullptr, false));
            // A closed user block takes the symbol of its library entry and shows no inputs, as
            // these belong to its own window.
            if (payload->Window && entry) {
                SetImage(node, vistel::ui::ImageIndex(entry));
                return node;
            }
            // Has to follow the insertion into the tree, since the variant image depends on the
            // node's level.
            SetImage(node, ImageOf(node, payload));
            AddInputs(node, record);
            return node;
        }

        int ImageOf(const QTreeWidgetItem* node, OTreeNodeData* payload) const
        {
            const DeviceRecord& r = *payload->Record;
            const int key = payload->NameRecord->Key();
            // Both lookups give -1 when there is no dialog, and each case then falls back on the
            // key of the name or the symbol of the type.
            const int c = DatenDlg ? DatenDlg->GetImageIndex(payload) : -1;
            const int v = DatenDlg ? DatenDlg->GetVariantImageIndex(w.Configuration, payload, Level(node)) : -1;
            switch (r.Type()) {
                case 1: return v != -1 ? v : key;
                // The special symbol is used only while the block's flag bit is set, here 0x08 in
                // byte 7 and for type 28 0x01 in byte 13.
                case 23: return (r[7] & 0x08) && c != -1 ? c : key;
                case 28: return (r[13] & 0x01) && c != -1 ? c : key;
                case 59:
                case 79:
                case 99: return v != -1 ? v : w.Workbench().GetIconKeyOfType(r.Type());
                case 100:
                case 101:
                    return r.Mask() == 0xFF00 && w.Configuration && w.Configuration->GetOutputAddress() != 0 && c != -1
                               ? c
                               : key;
                case 103: return key;
                case 200:
                    // Signals 1 and 17 and all numbers without the bit 0x10 use the key: 5 does,
                    // while 18 (0x12) takes the image from the dialog if there is one.
                    if (r[1] == 1 || r[1] == 17 || !(r[1] & 0x10))
                        return key;
                    return c != -1 ? c : key;
                default: return c != -1 ? c : key;
            }
        }

        void SetImage(QTreeWidgetItem* node, int index) const
        {
            vistel::ui::SetImageIndex(node, index);
            node->setData(0, Qt::UserRole + 2, index);  // the selected image equals the image
            w.RefreshNodeIcon(node);
        }

        // Lists what feeds the block, position by position: a signal, another block, or an empty
        // node where a source can be dropped. A type without inputs leaves the positions empty and
        // adds none.
        void AddInputs(QTreeWidgetItem* node, DeviceRecord* record)
        {
            OASiKonfiguration* model = w.Configuration;
            if (!model)
                return;
            node->setExpanded(true);
            const int type = record->Type();
            std::vector<int> positions;
            // A free position is shown only if its number is below this limit. It does not
            // restrict positions in use, so a source in a higher one still appears.
            int placeholders = 0;
            if (type == 26 || type == 29 || type == 43 || type == 44) {
                positions = {0};
                placeholders = 1;
            } else if (type == 40 || type == 41) {
                positions = {0, 1, 2, 3, 4, 5};
                // In the enhanced range one more than the inputs in use, but from 2 to 6: no input
                // gives 2, three give 4, six give 6.
                placeholders = model->IsEnhancedRange() ? std::clamp(model->CountInputs(record) + 1, 2, 6) : 2;
            } else if (type == 42 || type == 45) {
                positions = {0, 1};
                placeholders = 2;
            } else if (type >= 100 && type <= 104 && (*record)[4] == 3) {
                // An output has its two sources in bytes 9 and 12, positions 1 and 2 of the table,
                // so the limit has to be 3 for both to show when empty.
                positions = {1, 2};
                placeholders = 3;
            }
            // Put on the path before the inputs are added and taken off at the end, so that a
            // block may appear in two separate branches but not below itself.
            branch.push_back(record);
            const bool output = type >= 100 && type <= 104;
            for (int p : positions) {
                const int value = (*record)[kInputBytes[p]];
                // Outputs count their two sources from 0 in the model's terms.
                const int modelPosition = output ? p - 1 : p;
                // The value tells the kind of source: 0 is a free input, 1 to 31 a system signal,
                // and 32 to 78 the slots 0 to 46. Slot 47 is the last one and cannot stand before
                // a block it would feed.
                if (value >= 1 && value <= 31) {
                    OTreeNodeData* entry = w.Workbench().GetSystemEntry(value);
                    if (entry && entry->Record && entry->NameRecord && entry->Record != record) {
                        const QString kind = w.Workbench().GetDeviceKindText(entry->NameRecord->Key(), entry->Record);
                        std::string bytes = vistel::ui::ToCp1252(kind).value_or(std::string());
                        bytes.resize(std::min(bytes.size(), DeviceNameRecord::kMaxName));
                        // The signal's entry is shared, and its name is written anew from the kind
                        // text before Add makes the node text from it. A text that cannot be
                        // converted gives an empty name, a long one is cut to kMaxName.
                        entry->NameRecord->SetName(bytes);
                        Add(node, entry->Record, entry->NameRecord, false, modelPosition);
                    }
                } else if (value >= 32 && value <= 78) {
                    DeviceRecord* input = model->GetDevice(value - 32);
                    // A link back to the block or to one above it gets no node; without this test
                    // the recursion would not end.
                    if (input && input != record &&
                        std::find(branch.begin(), branch.end(), input) == branch.end())
                        Add(node, input, model->GetDeviceName(value - 32), false, modelPosition);
                } else if (p < placeholders) {
                    Add(node, nullptr, nullptr, true, modelPosition);
                }
            }
            // On OSSD 2 with output kind 3 the type 130 blocks are listed under the output. They
            // get position -1 because no input byte refers to them, and unlinking then leaves the
            // output's inputs alone.
            if (!w.IsUserBlockWindow() && w.OssdMask != 0 && model->GetOutputKind() == 3 && output &&
                w.OssdMask == 0xFF00) {
                for (int slot = 0; slot < 48; ++slot) {
                    DeviceRecord* diagnosis = model->GetDevice(slot);
                    if (diagnosis && model->GetType(diagnosis) == 130 && diagnosis->Mask() == 0xFF00 &&
                        std::find(branch.begin(), branch.end(), diagnosis) == branch.end())
                        Add(node, diagnosis, model->GetDeviceName(slot), false, -1);
                }
            }
            branch.pop_back();
        }
    };

    Builder builder{*this, {}};
    // Starts the path with the blocks already above the parent, so the rule also holds when a node
    // is added deep in an existing tree.
    for (const QTreeWidgetItem* p = parent; p; p = p->parent())
        if (const OTreeNodeData* d = PayloadOf(p); d && d->Record)
            builder.branch.push_back(d->Record);
    return builder.Add(parent, record, name, placeholder, -1);
}

// ----------------------------------------------------------------------------------------
// Output circuits

void TWorkingWindowForm::SetOssdBits(DeviceRecord* record, int tag, bool exclusive)
{
    if (!record)
        return;
    // Tags other than 1 and 2 belong to no single circuit and leave the block as it is.
    const std::uint16_t bits = tag == 1 ? 0x00FF : tag == 2 ? 0xFF00 : 0;
    if (bits == 0)
        return;
    // A block on 0x00FF dropped with tag 2 ends on both circuits, 0xFFFF, or with exclusive on
    // 0xFF00 alone.
    record->SetMask(exclusive ? bits : static_cast<std::uint16_t>(record->Mask() | bits));
}

// Takes the whole window onto the circuit of its output, or off it again: first the window's own
// mask, then the blocks shown in it. Anything but types 100 to 104 is ignored.
void TWorkingWindowForm::RefileOutputDevice(DeviceRecord* record, bool on)
{
    if (!record || record->Type() < 100 || record->Type() > 104)
        return;
    const std::uint16_t bits = record->Mask();
    SetOssdMask(on ? bits : 0);
    QTreeWidgetItem* root = Root();
    if (!root || !Configuration)
        return;
    const auto refile = [&](DeviceRecord* r) {
        // The output's own mask is the source of the bits and stays untouched. With bits 0xFF00 a
        // block on 0x00FF goes to 0xFFFF when switched on and back to 0x00FF when switched off.
        if (r && r != record)
            r->SetMask(on ? static_cast<std::uint16_t>(r->Mask() | bits) : static_cast<std::uint16_t>(r->Mask() & ~bits));
    };
    for (int i = 0; i < root->childCount(); ++i) {
        QTreeWidgetItem* node = root->child(i);
        if (const OTreeNodeData* data = PayloadOf(node); data && data->Record && !data->Placeholder)
            refile(data->Record);
        // Type 130 blocks may be listed below the output instead of on the top level, so they are
        // looked for one level down as well. Ordinary inputs there keep their masks.
        for (int j = 0; j < node->childCount(); ++j)
            if (const OTreeNodeData* data = PayloadOf(node->child(j));
                data && data->Record && Configuration->GetType(data->Record) == 130)
                refile(data->Record);
    }
}

// ----------------------------------------------------------------------------------------
// Removing and unlinking

namespace {

// This window's part of a channel mask: OSSD 1 the low byte, OSSD 2 the high byte, both the whole.
std::uint16_t WindowBits(const QTreeWidget* tree)
{
    const int tag = tree->property("Tag").toInt();
    if (tag == 1)
        return 0x00FF;
    // The tree TV_OSSD12 shares tag 2 with the one for OSSD 2, so only its name shows that it
    // covers both circuits. For other tags the result 0 means that clearing these bits changes
    // nothing.
    if (tag == 2)
        return tree->objectName() == QLatin1String("TV_OSSD12") ? 0xFFFF : 0xFF00;
    return 0;
}

}  // namespace

void TWorkingWindowForm::UnlinkTreeNode(QTreeWidgetItem* node, bool refresh)
{
    OTreeNodeData* data = PayloadOf(node);
    if (!Configuration || !data || !data->Record)
        return;
    OTreeNodeData* parent = PayloadOf(node->parent());
    // Below another block only the link is cut, and the source keeps its slot and mask. On the top
    // level there is no link, so the block leaves this window's circuit instead.
    if (parent && parent->Record) {
        const int position = node->data(0, kPositionRole).toInt();
        // Type 130 blocks listed under an output have position -1 and no input to clear.
        if (position >= 0)
            Configuration->RemoveInput(parent->Record, position);
    } else {
        const int category = Configuration->GetCategory(data->Record);
        // Other categories are not touched here; RemoveTreeDevice clears their circuit bits
        // itself.
        if (category == kCategoryInput || category == kCategoryActuatorDiagnostics) {
            data->Record->SetMask(static_cast<std::uint16_t>(data->Record->Mask() & ~WindowBits(TV_OSSD)));
            HideDevice(data->Record);
        }
    }
    if (refresh)
        workbench_.RefreshViews();
}

// Takes the block out of this place and deletes it only if nothing else needs it. The result tells
// whether it was deleted, so false is also normal for a block still used elsewhere.
bool TWorkingWindowForm::RemoveTreeDevice(QTreeWidgetItem* node, bool force)
{
    OTreeNodeData* data = PayloadOf(node);
    if (!Configuration || !data || !data->Record || data->Placeholder)
        return false;
    DeviceRecord* record = data->Record;
    UnlinkTreeNode(node, false);
    const OTreeNodeData* parent = PayloadOf(node->parent());
    // An input is merely unlinked and keeps its circuits. A type 130 block hangs below an output
    // without being its input, so it loses its bits like a block on the top level.
    const bool inputOfAnother = parent && parent->Record && Configuration->GetType(record) != 130;
    if (!inputOfAnother)
        record->SetMask(static_cast<std::uint16_t>(record->Mask() & ~WindowBits(TV_OSSD)));
    // A user block with its own window leaves this circuit but is not deleted from here, not even
    // with force.
    if (data->Window)
        return false;
    const int slot = Configuration->GetSlot(record);
    // Asked after unlinking, or the link just cut would still count as a use. A block on OSSD 2 as
    // well keeps 0xFF00 after removal from OSSD 1 and so survives; force skips both tests.
    const bool deleted = force || (record->Mask() == 0 && !Configuration->IsUsedAsInput(0, 47, slot));
    if (deleted)
        Configuration->DeleteDevice(record);
    return deleted;
}

void TWorkingWindowForm::DeleteNode(QTreeWidgetItem* node, bool refresh)
{
    // In a user block's window the block on the top level is the window's whole content, so it
    // goes even if it is still in use; its inputs are handled by the usual rules.
    RemoveTreeDevice(node, IsUserBlockWindow() && Level(node) <= 1);
    workbench_.DeleteOrphanDevices();
    if (refresh)
        workbench_.RefreshViews();
}

void TWorkingWindowForm::DeleteAllDevices()
{
    if (!Configuration)
        return;
    if (OssdMask != 0) {
        // Clears this window's bits from every block on its circuit, also from those its tree does
        // not show on the top level. A block on both circuits keeps the other half of its mask.
        for (int slot = 0; slot < 48; ++slot)
            if (DeviceRecord* record = Configuration->GetDevice(slot); record && (record->Mask() & OssdMask))
                record->SetMask(static_cast<std::uint16_t>(record->Mask() & ~OssdMask));
    } else if (IsUserBlockWindow()) {
        // Without a single block the node is null, and the call returns without doing anything.
        RemoveTreeDevice(GetSingleRoot(), true);
    }
    ClearSlots();
    workbench_.DeleteOrphanDevices();
    workbench_.RefreshViews();
}

void TWorkingWindowForm::PopupDeleteAllDevicesClick()
{
    // The mask is reset only afterwards, since DeleteAllDevices needs it to find the blocks of the
    // circuit.
    DeleteAllDevices();
    SetOssdMask(0);
}

// ----------------------------------------------------------------------------------------
// State images

void TWorkingWindowForm::SetStateImages(bool on)
{
    // Set before any icon is drawn, because RefreshNodeIcon reads it to choose between the plain
    // symbol and the pair.
    stateImages_ = on;
    QTreeWidgetItem* root = Root();
    if (!root)
        return;
    const IWorkbench::Images images = workbench_.ImageLists();
    const int symbolWidth = images.symbols->Width();
    const int stateWidth = images.states->Width();
    // The icon has to be wide enough for state and symbol side by side, or the pair drawn by
    // RefreshNodeIcon would be scaled down.
    TV_OSSD->setIconSize(QSize(symbolWidth + (on ? stateWidth : 0), 24));
    // An empty value means that no state is known yet, so old states do not show up when the
    // images are switched on again.
    for (QTreeWidgetItemIterator it(TV_OSSD); *it; ++it)
        (*it)->setData(0, kStateClassRole, QVariant());
    // The root starts as "no state" beside a pair of "no state" symbols.
    const int pair = on && DatenDlg ? DatenDlg->GetStateImage(kStateClassNone, kStateClassNone) : -1;
    vistel::ui::SetImageIndex(root, pair);
    root->setData(0, Qt::UserRole + 2, pair);
    if (on)
        root->setData(0, kStateClassRole, kStateClassNone);
    // A second pass, after the classes and the root's symbol are set, so that each icon is drawn
    // from its final data.
    for (QTreeWidgetItemIterator it(TV_OSSD); *it; ++it)
        RefreshNodeIcon(*it);
}

void TWorkingWindowForm::RefreshNodeIcon(QTreeWidgetItem* node) const
{
    if (!node)
        return;
    const IWorkbench::Images images = workbench_.ImageLists();
    // An index without an image gives a null image, for instance -1 on an empty position; it is
    // tested before drawing.
    const QImage symbol = images.symbols->Image(vistel::ui::ImageIndex(node));
    if (!stateImages_) {
        node->setIcon(0, symbol.isNull() ? QIcon() : QIcon(QPixmap::fromImage(symbol)));
        return;
    }
    // State image in front, symbol behind it; nodes without either keep the columns aligned.
    const ImageList& states = *images.states;
    const QVariant stateClass = node->data(0, kStateClassRole);
    const QImage state = stateClass.isValid() ? states.Image(stateClass.toInt()) : QImage();
    QImage both(states.Width() + images.symbols->Width(), std::max(states.Height(), images.symbols->Height()),
                QImage::Format_ARGB32);
    // A new QImage has undefined contents, so without this the free part of a node lacking state
    // or symbol would show garbage.
    both.fill(Qt::transparent);
    QPainter p(&both);
    if (!state.isNull())
        p.drawImage(0, 0, state);
    if (!symbol.isNull())
        p.drawImage(states.Width(), 0, symbol);
    // The painter has to be finished before the image it draws on is turned into a pixmap.
    p.end();
    node->setIcon(0, QIcon(QPixmap::fromImage(both)));
}

void TWorkingWindowForm::ShowTreeDiagnosis()
{
    QTreeWidgetItem* root = Root();
    if (!root || !Configuration)
        return;
    OASiKonfiguration& model = *Configuration;
    // The current class goes into the conversion as well, so the new class can depend on what the
    // node shows now.
    const auto classOf = [](int state, int currentClass) {
        return IWorkbench::DiagnosisStateToBorderClass(IWorkbench::NormalizeDiagnosisState(state, currentClass));
    };
    // True when the node's class changed.
    const auto setClass = [&](QTreeWidgetItem* node, int state) {
        const QVariant current = node->data(0, kStateClassRole);
        const int currentClass = current.isValid() ? current.toInt() : -1;
        const int stateClass = classOf(state, currentClass);
        // Reports no change when the class is the same, which spares redrawing the icon on a
        // repeated update.
        if (stateClass == currentClass)
            return false;
        node->setData(0, kStateClassRole, stateClass);
        return true;
    };
    const int tag = TV_OSSD->property("Tag").toInt();
    for (QTreeWidgetItemIterator it(TV_OSSD); *it; ++it) {
        QTreeWidgetItem* node = *it;
        if (node == root) {
            // Only the windows with tag 1 or 2 have a circuit state for their root; the tag less 1
            // is the number the model expects.
            if (tag != 1 && tag != 2)
                continue;
            int a = kStateNone, b = kStateNone, c = kStateNone;
            // The third value gives the root's own state class, the first two the pair of symbols
            // beside it.
            model.GetOssdState(tag - 1, a, b, c);
            bool changed = setClass(root, c);
            if (DatenDlg) {
                int first = 0, second = 0;
                // The root's image index stands for two classes at once. It is split so that each
                // half is converted with its own current class and then joined again.
                DatenDlg->SplitStateImage(vistel::ui::ImageIndex(root), first, second);
                const int pair = DatenDlg->GetStateImage(classOf(a, first), classOf(b, second));
                if (pair != vistel::ui::ImageIndex(root)) {
                    vistel::ui::SetImageIndex(root, pair);
                    root->setData(0, Qt::UserRole + 2, pair);
                    changed = true;
                }
            }
            if (changed)
                RefreshNodeIcon(root);
            continue;
        }
        const OTreeNodeData* data = PayloadOf(node);
        if (!data || data->Placeholder || !data->Record)
            continue;
        const int type = data->Record->Type();
        // On the top level of a circuit window blocks of types 1 and 59 get no state image; below
        // another block, or in other windows, they do.
        if ((type == 1 || type == 59) && Level(node) == 1 && OssdMask != 0 && !IsUserBlockWindow())
            continue;
        // A signal of type 200 has no slot, so its state is looked up by the signal number in byte
        // 1.
        if (setClass(node, type == 200 ? model.GetSignalState((*data->Record)[1]) : model.GetDeviceState(data->Record)))
            RefreshNodeIcon(node);
    }
}
