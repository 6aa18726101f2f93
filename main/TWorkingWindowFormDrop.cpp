// The working window's drop rules: which drop is allowed in which mode, and carrying a drop
// out on the model, with the block's dialog where a block is new. The main window's paste,
// move, assign and replace commands go the same way.
#include "TWorkingWindowForm.h"


#include <algorithm>
#include <initializer_list>
#include <vector>

#include "OASiKonfiguration.h"
#include "Workbench.h"

namespace {

constexpr int kPositionRole = Qt::UserRole + 3;  // as the tree builder stores it

bool OneOf(int value, std::initializer_list<int> values)
{
    return std::find(values.begin(), values.end(), value) != values.end();
}

// Counts the parents, so the tree's root is 0, a block directly under it 1, and a block or empty
// position under that one 2 or more. Null also gives 0, the same as a top-level node.
int Level(const QTreeWidgetItem* node)
{
    int level = 0;
    for (const QTreeWidgetItem* p = node ? node->parent() : nullptr; p; p = p->parent())
        ++level;
    return level;
}

bool Named(const QTreeWidget* tree, const char* name) { return tree && tree->objectName() == QLatin1String(name); }

bool IsOutput(int type) { return type >= 100 && type <= 104; }

// Types whose blocks take inputs from other blocks.
bool TakesInputs(int type) { return OneOf(type, {26, 29, 40, 41, 42, 43, 44, 45}) || IsOutput(type); }

// The placeholder test comes along with the record test because an empty input position carries no
// record and must not count as a block that can be linked to.
bool IsInputTaking(const OTreeNodeData* data)
{
    return data && data->Record && !data->Placeholder && TakesInputs(data->Record->Type());
}

// Null gives -1, but a node on which the role was never set reads as 0, since an empty QVariant
// converts to 0.
int PositionOf(const QTreeWidgetItem* node) { return node ? node->data(0, kPositionRole).toInt() : -1; }

// The two output-circuit trees, in either order.
bool CircuitPair(const QTreeWidget* a, const QTreeWidget* b)
{
    return (Named(a, "TV_OSSD1") && Named(b, "TV_OSSD2")) || (Named(a, "TV_OSSD2") && Named(b, "TV_OSSD1"));
}

}  // namespace

// ----------------------------------------------------------------------------------------
// Validation

bool TWorkingWindowForm::HasFreeInput(const DeviceRecord* block, const OTreeNodeData* source) const
{
    if (!block || !source || !source->Record)
        return false;
    const DeviceRecord& r = *block;
    const int d = Configuration->GetCategory(source->Record);
    const int sourceType = source->Record->Type();
    // Both kinds of source can drive a logic block. Types 29 and 45 are stricter and leave system
    // signals out for byte 8.
    const bool logic = d == kCategoryInput || d == kCategorySystemSignal;
    switch (r.Type()) {
        case 26:
        case 43:
        // These types have a single input in byte 8, and a zero byte means the input is free.
        case 44: return r[8] == 0 && logic;
        case 29: return r[8] == 0 && d == kCategoryInput;
        case 40:
        case 41: {
            // Two inputs in bytes 8 and 9, and four more in 12 to 15 that count only in the
            // enhanced range. With 8 and 9 taken and 12 empty, the block is full in the normal
            // range and still free in the enhanced one.
            bool free = r[8] == 0 || r[9] == 0;
            if (Configuration->IsEnhancedRange())
                free = free || r[12] == 0 || r[13] == 0 || r[14] == 0 || r[15] == 0;
            return free && logic;
        }
        case 42: return (r[8] == 0 || r[9] == 0) && logic;
        case 45:
            // The two inputs of type 45 are not interchangeable: byte 9 is kept for a source of
            // type 29, byte 8 for an input. LinkDropped picks the position by the same rule, so a
            // change here has to be made there too.
            if (sourceType == 29)
                return r[9] == 0;
            return r[8] == 0 && d == kCategoryInput;
        default:
            // An output takes sources only while its byte 4 is 3, and then in bytes 9 and 12, the
            // same two that the tree shows as input positions.
            if (IsOutput(r.Type()))
                return r[4] == 3 && (r[9] == 0 || r[12] == 0);
            return false;
    }
}

// Used while dragging: it reads the key state kept in the window and stores the result. Mind the
// argument order, which is target before dragged here and dragged before target in the overload
// with the two flags; both are plain node pointers, so the compiler does not notice a swap.
int TWorkingWindowForm::ValidateTreeDrop(QTreeWidget* targetTree, QTreeWidget* source, QTreeWidgetItem* target,
                                         QTreeWidgetItem* dragged)
{
    // A dialog of this window is open: nothing changes, not even the shown mode.
    if (EditingDevice)
        return kRefused;
    const int mode = DecideDrop(targetTree, source, target, dragged, CtrlDown, ShiftDown);
    // CarryOutDrop works from this stored mode and does not decide again, so what is carried out
    // is the mode found by the last drag-over.
    DropMode = mode;
    ShowDropMode(mode);
    return mode;
}

int TWorkingWindowForm::ValidateTreeDrop(QTreeWidget* targetTree, QTreeWidget* source, QTreeWidgetItem* dragged,
                                         QTreeWidgetItem* target, bool ctrl, bool shift)
{
    // The main window asks for its edit commands; the drag's own state stays as it is.
    if (EditingDevice)
        return kRefused;
    // The keys come from the caller, and neither DropMode nor the status text is touched, so
    // asking has no effect on a drag under way.
    return DecideDrop(targetTree, source, target, dragged, ctrl, shift);
}

void TWorkingWindowForm::ShowDropMode(int mode)
{
    const char* key = nullptr;
    switch (mode) {
        case kInsert: key = "TEXT_055"; break;
        case kMove: key = "TEXT_057"; break;
        case kAssign: key = "TEXT_056"; break;
        case kReplace: key = "TEXT_058"; break;
        default: break;
    }
    // A refused drop leaves key null and sends an empty text, so the name of the mode shown before
    // does not linger.
    workbench_.ShowDragStatus(key ? workbench_.Text(QLatin1String(key)) : QString());
}

// What the drop rules look at once the target is known.
struct TWorkingWindowForm::DropCase {
    OASiKonfiguration* model;
    QTreeWidget* T;             // the target tree
    const OTreeNodeData* Dd;    // the dragged block
    QTreeWidgetItem* X;         // the target node
    // Null here is what tells a drop onto the window from a drop onto a block, and so chooses
    // between DropOntoWindow and DropOntoBlock.
    const OTreeNodeData* Xd;    // its block, none for the window itself
    // Ctrl as the rules see it. It is also set for a drag within one tree that turned out not to
    // be a reordering, so it can differ from the key itself.
    bool ctrl;
    bool fromLibrary;
    int dType;
    int outputMode;
    bool ossd1;
    bool ossd2;
    // Set when an output address is given and the output kind is 3; type 130 blocks are accepted
    // only then.
    bool asiOutput;

    int Category(const OTreeNodeData* x) const { return x ? model->GetCategory(x->Record) : kCategoryNone; }
    int Index(const OTreeNodeData* x) const { return x ? model->GetDeviceIndex(x->Record) : -1; }
    // Type 80 tolerates none of the types 80 to 85 on the same circuit, while types 81 to 85 and
    // 99 only refuse to join a type 80. So 81 and 82 can share a circuit, but 80 cannot be added
    // to either. The mask names the circuit: 0x00FF for OSSD 1, 0xFF00 for OSSD 2.
    bool StartBlocksOn(std::uint16_t mask) const
    {
        for (int type : {80, 81, 82, 83, 84, 85})
            if (model->CountTypeOnOssd(type, mask) != 0)
                return true;
        return false;
    }
};

// Settles the cases that need no target first, then finds the node X the drop really applies to,
// leaves the decision to DropOntoBlock or DropOntoWindow, and finally corrects their result in
// steps 9 and 10. The order matters, because step 3 may change ctrl for everything after it.
int TWorkingWindowForm::DecideDrop(QTreeWidget* T, QTreeWidget* S, QTreeWidgetItem* N, QTreeWidgetItem* D, bool ctrl,
                                   bool shift)
{
    OASiKonfiguration* model = Configuration;
    // The target N may be null, as for a drop on the empty area below the nodes; step 6 then uses
    // the window itself.
    if (!model || !T || !S || !D || DiagnosisRunning())
        return kRefused;
    QTreeWidgetItem* root = T->topLevelItemCount() > 0 ? T->topLevelItem(0) : nullptr;
    const OTreeNodeData* Dd = PayloadOf(D);

    // 2. A root or group node: only the exchange of the two circuits.
    if (!Dd) {
        // Reported as a move, but TV_DragDrop catches this case itself and swaps the circuits,
        // since a root has no block that could be moved.
        const bool exchange = CircuitPair(S, T) && N == root && S->topLevelItemCount() > 0 && D == S->topLevelItem(0);
        return exchange ? kMove : kRefused;
    }

    const auto category = [&](const OTreeNodeData* x) { return x ? model->GetCategory(x->Record) : kCategoryNone; };
    const OTreeNodeData* Nd = PayloadOf(N);

    // 3. Reordering within one tree.
    if (S == T && !ctrl) {
        // Counts a system signal as an input, so that a signal and an input under the same block
        // can change places.
        const auto logic = [](int c) { return c == kCategorySystemSignal ? kCategoryInput : c; };
        // Siblings of the same kind only. On level 1 the order is that of the slots, so the model
        // has to agree to the move; deeper nodes are input positions of one block and can be
        // swapped without asking.
        if (N && Level(N) == Level(D) && !Dd->Placeholder && Nd && logic(category(Nd)) == logic(category(Dd)) &&
            N->parent() == D->parent()) {
            if (Level(D) != 1 || model->CanMoveDevice(Dd->Record, Nd->Record))
                return kMove;
        }
        // Any other drop within the tree is judged like one with Ctrl, as a link or a replacement.
        // Only the local flag changes, CtrlDown keeps the real key.
        ctrl = true;
    }

    // 4. Only blocks are dragged.
    if (Dd->Placeholder || !Dd->Record)
        return kRefused;
    const bool fromLibrary = Named(S, "TV_AUSWAHL");
    const int dType = Dd->Record->Type();

    // 5. A new block needs a free slot.
    if (fromLibrary && dType != 200 && !ctrl && model->GetDeviceCount() > 47)
        return kRefused;

    // 6. The target.
    QTreeWidgetItem* X = nullptr;
    // With Ctrl the node under the mouse is meant exactly. Without it, only a block that takes
    // inputs is a target of its own; a drop on any other block, say one of type 23, falls through
    // to the window and inserts beside it.
    if (Nd && (ctrl || IsInputTaking(Nd))) {
        X = N;
    } else if (N && N->parent()) {
        const OTreeNodeData* parent = PayloadOf(N->parent());
        if (Nd && Nd->Placeholder && IsInputTaking(parent)) {
            // An empty input position stands for the block it belongs to, so the drop becomes a
            // link to that block.
            X = N->parent();
            const int d = category(Dd);
            if (category(parent) == kCategoryOutput && d != kCategoryInput && d != kCategorySystemSignal)
                return kRefused;
        } else {
            X = root;
        }
    } else {
        // A user block's window holds one block, so a drop beside the nodes is meant for that
        // block and not for the window.
        X = IsUserBlockWindow() && GetSingleRoot() ? GetSingleRoot() : root;
    }
    const OTreeNodeData* Xd = PayloadOf(X);
    const int outputMode = model->GetOutputMode();
    const bool ossd1 = Named(T, "TV_OSSD1");
    const bool ossd2 = Named(T, "TV_OSSD2");
    const bool asiOutput = model->GetOutputAddress() != 0 && model->GetOutputKind() == 3;

    const DropCase c{model, T, Dd, X, Xd, ctrl, fromLibrary, dType, outputMode, ossd1, ossd2, asiOutput};
    int result = kRefused;
    // The root has no payload, so a null Xd with a valid X means the window itself. With no X at
    // all the result stays refused.
    if (Xd)
        result = DropOntoBlock(c);
    else if (X)
        result = DropOntoWindow(c);

    // 9. A user block with a window of its own takes no inputs here.
    if (result == kAssign && Xd && Xd->Window)
        result = kRefused;
    // 10. Within the circuits an existing block is moved unless it is copied on purpose.
    if (result == kInsert) {
        // From TV_OSSD1 to TV_OSSD2 a block is inserted, and so is in both circuits afterwards,
        // while with Shift the result becomes a move. A block on level 1 of TV_NONE dropped on a
        // circuit is a move with or without Shift. An input taken from below another block is
        // always inserted, as it has to stay linked where it was.
        const bool stays = fromLibrary || (CircuitPair(S, T) && !shift) ||
                           workbench_.FindUserBlockWindowOf(S) || Level(D) > 1;
        if (!stays)
            result = kMove;
    }
    return result;
}

// 7. Onto a block or an input position.
int TWorkingWindowForm::DropOntoBlock(const DropCase& k)
{
    int result = kRefused;
    // Compares the records and not the nodes, as one block can appear at several places in the
    // trees.
    if (k.Dd->Record == k.Xd->Record)
        return kRefused;
    const int c = k.Category(k.Xd);
    const int d = k.Category(k.Dd);
    const bool I = d == kCategoryInput || d == kCategoryActuatorDiagnostics;
    const DeviceRecord* x = k.Xd->Record;
    // An empty position has no record and gets type 0, which matches none of the type tests below;
    // those branches may therefore use x without a further check.
    const int xType = x ? x->Type() : 0;
    const bool enhanced = k.model->IsEnhancedRange();
    // The cases a to f are tried in order and the first that applies is final, even when it
    // refuses. Case a may apply without deciding, for instance with a new input on a logic block,
    // and then c or f gets its turn.
    bool decided = false;
    if (k.fromLibrary && k.ctrl && !k.Xd->Placeholder) {
        // a. A new block with Ctrl: replace one of its kind, or a signal into a free input.
        if (k.dType == 200) {
            const auto r = [&](int i) { return (*x)[static_cast<std::size_t>(i)]; };
            bool ok = false;
            if (OneOf(xType, {26, 40, 41, 42, 43, 44}))
                ok = r(8) == 0 || r(9) == 0 || (enhanced && (r(12) == 0 || r(13) == 0 || r(14) == 0 || r(15) == 0));
            else if (IsOutput(xType))
                ok = r(4) == 3 && (r(9) == 0 || r(12) == 0);
            result = ok ? kAssign : kRefused;
            decided = true;
        } else if (c == d) {
            // A library entry that has its own window is a user block that already exists, so it
            // cannot stand in as a new block.
            result = k.Dd->Window ? kRefused : kReplace;
            decided = true;
        }
    }
    if (!decided && k.Xd->Placeholder) {
        // b. An empty input position.
        if (k.ctrl && Level(k.X) >= 2) {
            const OTreeNodeData* P = PayloadOf(k.X->parent());
            // Blocks in the table have indices from 32 up, which is the slot plus 32, so the tests
            // for 32 below also catch the -1 given for a block that is not there.
            const int iD = k.Index(k.Dd);
            const int iP = k.Index(P);
            // A source has to stand before the block it feeds. Index 35 can go into a block at 40
            // as it is; index 41 only if the model can move it in front.
            result = d == kCategoryInput && iD >= 32 && iP >= 32 &&
                             (iD < iP || k.model->CanMoveDevice(k.Dd->Record, P->Record))
                         ? kAssign
                         : kRefused;
        } else if (Named(k.T, "TV_NONE")) {
            result = I ? kInsert : kRefused;
        } else {
            result = !k.ctrl ? kInsert : kRefused;
        }
        decided = true;
    }
    // Types 40 to 44 are left out on purpose: a drop with Ctrl on a nested logic block goes on to
    // case f and links into it instead of replacing it.
    if (!decided && k.ctrl && Level(k.X) >= 2 && !OneOf(xType, {40, 41, 42, 43, 44})) {
        // c. Replacing an input of another block by an existing block.
        const OTreeNodeData* parent = PayloadOf(k.X->parent());
        // Without this test a block could be put into one of its own inputs.
        const bool isParent = parent && parent->Record == k.Dd->Record;
        result = !isParent && I && k.model->CanMoveDevice(k.Dd->Record, x) ? kReplace : kRefused;
        decided = true;
    }
    // InsertDropped turns this kAssign into an insertion, so the block joins the circuit and is
    // not written into an input byte.
    if (!decided && IsOutput(xType) && k.dType == 130) {
        // d. The actuator diagnostics under the output of the AS-i output's circuit.
        result = k.ossd2 && k.fromLibrary && k.asiOutput ? kAssign : kRefused;
        decided = true;
    }
    // Repeats for an output as target what DropOntoWindow asks for the window: type 80 must be
    // alone among 80 to 85, the others must not meet a type 80, and OSSD 2 is closed in output
    // mode 2. A start block that is not from the library is refused.
    if (!decided && IsOutput(xType) && d == kCategoryStart) {
        // e. A start block onto an output joins the circuit.
        if (k.fromLibrary && k.dType == 80)
            result = (k.ossd1 && !k.StartBlocksOn(0x00FF)) || (k.ossd2 && k.outputMode != 2 && !k.StartBlocksOn(0xFF00))
                         ? kAssign
                         : kRefused;
        else if (k.fromLibrary && (OneOf(k.dType, {81, 82, 83, 84, 85, 99})))
            result = (k.ossd1 && k.model->CountTypeOnOssd(80, 0x00FF) == 0) ||
                             (k.ossd2 && k.outputMode != 2 && k.model->CountTypeOnOssd(80, 0xFF00) == 0)
                         ? kAssign
                         : kRefused;
        else
            result = kRefused;
        decided = true;
    }
    if (!decided && (IsOutput(xType) || OneOf(xType, {26, 29, 40, 41, 42, 43, 44, 45}))) {
        // f. Linking as an input: the source must come before the block.
        const int iN = k.Index(k.Xd);
        // The index the source has or will have, with -1 for a block that cannot be an input at
        // all.
        int h = -1;
        if (k.fromLibrary) {
            // A signal number serves directly as an index and lies below those of the blocks. A
            // new input has no slot yet, so iN - 1 is assumed, which passes the order test; a user
            // block already has an index and is tested with it.
            if (k.dType == 200)
                h = (*k.Dd->Record)[1];
            else if (I)
                h = k.model->GetUserSymbol(k.Dd->Record) != 0 ? k.Index(k.Dd) : iN - 1;
        } else if (I) {
            h = k.Index(k.Dd);
        }
        if (h == -1)
            result = kRefused;
        else {
            // Either the source already stands before the target or the model can move it there.
            // LinkDropped later carries out that same move.
            const bool before = h < iN || k.model->TryMoveSlot(h, iN);
            result = before && HasFreeInput(x, k.Dd) ? kAssign : kRefused;
        }
        decided = true;
    }
    (void)decided;  // g. any other target refuses
    return result;
}

// 8. Onto the window itself.
int TWorkingWindowForm::DropOntoWindow(const DropCase& k)
{
    // Such a window shows one user block, and other blocks can only be linked into it, not put
    // beside it.
    if (IsUserBlockWindow())
        return kRefused;
    const int t = k.model->GetType(k.Dd->Record);
    // Counts of the outputs on each circuit. In the unassigned window types 100 and 101 need f ==
    // 0 in output mode 0; in the other modes one circuit without an output is enough, so f = 1 and
    // g = 0 is allowed and f = 1 and g = 1 refused. Types 102 to 104 need f == 0 and are not
    // accepted on OSSD 2.
    const int f = k.model->CountCategoryOnOssd(kCategoryOutput, 0x00FF);
    const int g = k.model->CountCategoryOnOssd(kCategoryOutput, 0xFF00);
    const bool none = Named(k.T, "TV_NONE");
    bool ok = false;
    // The first group may also come from another window, while the later ones have to come from
    // the library. Types without a branch leave ok false and are refused.
    if ((t >= 20 && t <= 28) || t == 30 || (t >= 40 && t <= 45) || t == 59)
        ok = !(k.ossd2 && k.outputMode == 2 && !k.model->HasInputReleasedDoorLock());
    else if (OneOf(t, {60, 62, 66, 79}))
        ok = k.fromLibrary && (k.ossd1 || (k.ossd2 && k.outputMode != 2));
    else if (t == 61 || t == 63)
        ok = k.fromLibrary && k.ossd1;
    else if (t == 80)
        ok = k.fromLibrary &&
             ((k.ossd1 && !k.StartBlocksOn(0x00FF)) || (k.ossd2 && k.outputMode != 2 && !k.StartBlocksOn(0xFF00)));
    else if ((t >= 81 && t <= 85) || t == 99)
        ok = k.fromLibrary && ((k.ossd1 && k.model->CountTypeOnOssd(80, 0x00FF) == 0) ||
                               (k.ossd2 && k.outputMode != 2 && k.model->CountTypeOnOssd(80, 0xFF00) == 0));
    else if (t == 100 || t == 101)
        ok = k.fromLibrary && ((none && (k.outputMode == 0 ? f == 0 : !(f != 0 && g != 0))) || (k.ossd1 && f == 0) ||
                               (k.ossd2 && k.outputMode != 2 && g == 0));
    else if (t >= 102 && t <= 104)
        ok = k.fromLibrary && (none || k.ossd1) && f == 0;
    else if (t == 130)
        ok = k.fromLibrary && k.ossd2 && k.asiOutput;
    // A drop on the window is always an insertion at this point; step 10 of DecideDrop may still
    // turn it into a move.
    return ok ? kInsert : kRefused;
}

// ----------------------------------------------------------------------------------------
// Carrying a drop out

bool TWorkingWindowForm::CommitEdit(const std::function<bool()>& edit)
{
    if (!Configuration)
        return false;
    // Whatever ran on the way (a move, an unlink, a dialog run without showing), an edit that
    // does not take place leaves nothing behind.
    struct Shown {
        // A guarded pointer, because a window can be deleted while the edit runs a dialog; it then
        // reads as null and is passed over when restoring.
        QPointer<TWorkingWindowForm> form;
        std::array<std::uint8_t, 48> flags;
        std::uint16_t mask;
    };
    // Taken before the edit runs, so that the steps of an edit may change the model as they go and
    // simply return false when a later one fails.
    const auto image = std::make_unique<ConfigurationImage>(Configuration->Image());
    std::vector<Shown> shown;
    for (TWorkingWindowForm* form : workbench_.WorkingWindowForms())
        shown.push_back({form, form->SlotFlags, form->OssdMask});
    const bool accepted = edit();
    if (!accepted) {
        Configuration->Image() = *image;
        for (const Shown& s : shown) {
            if (!s.form)
                continue;
            // The flags are written back directly, whereas the mask goes through SetOssdMask and
            // only if it differs.
            s.form->SlotFlags = s.flags;
            if (s.form->OssdMask != s.mask)
                s.form->SetOssdMask(s.mask);
        }
    }
    // Runs after a rejected edit too, as the edit may have changed things before it failed.
    workbench_.RefreshViews();
    return accepted;
}

bool TWorkingWindowForm::ApplyTreeDrop(QTreeWidget* T, QTreeWidget* S, QTreeWidgetItem* N, QTreeWidgetItem* D,
                                       int p)
{
    return CommitEdit([&] { return CarryOutDrop(T, S, N, D, p); });
}

// What a drop being carried out works on.
struct TWorkingWindowForm::DropJob {
    OASiKonfiguration* model;
    QTreeWidget* T;     // the target tree
    QTreeWidget* S;     // the source tree
    QTreeWidgetItem* N; // the target node
    QTreeWidgetItem* D; // the dragged node
    int p;              // the input position the drop asks for, or -1
    OTreeNodeData* Dd;  // the dragged block, or its working copy
    OTreeNodeData* Nd;
    bool fromLibrary;
    bool newBlock;
    bool ctrl;
    bool shift;
    // 1 for OSSD 1 and 2 for OSSD 2, as SetOssdBits reads it; with any other value the block's
    // mask stays as it is.
    int tag;
    // Starts as the validated mode, but InsertDropped may change it, and FinishDrop and
    // LinkDropped follow the changed value.
    int mode;

    // A new block is edited in copies of the catalogue's templates, never in the templates.
    DeviceRecord workRecord{};
    DeviceNameRecord workName{};
    std::unique_ptr<OTreeNodeData> temporary;

    void UseWorkingCopies()
    {
        // Does nothing for an existing block, which has to be edited in place, nor on a second
        // call.
        if (!newBlock || temporary || !Dd || !Dd->Record || !Dd->NameRecord)
            return;
        workRecord = *Dd->Record;
        workName = *Dd->NameRecord;
        // The payload points at the two records inside this job, so the job must stay where it is
        // as long as Dd is in use; it is passed on by reference for that reason.
        temporary = std::make_unique<OTreeNodeData>(&workRecord, &workName, false);
        Dd = temporary.get();
    }
    int SlotOf(const OTreeNodeData* x) const { return x && x->Record ? model->GetSlot(x->Record) : -1; }
};

// Runs inside CommitEdit, so returning false at any depth takes back whatever was done before.
bool TWorkingWindowForm::CarryOutDrop(QTreeWidget* T, QTreeWidget* S, QTreeWidgetItem* N, QTreeWidgetItem* D, int p)
{
    OASiKonfiguration* model = Configuration;
    if (!model || !T || !S || !D)
        return false;
    if (!N)
        N = IsUserBlockWindow() && GetSingleRoot() ? GetSingleRoot() : Root();
    OTreeNodeData* Dd = PayloadOf(D);
    const bool fromLibrary = Named(S, "TV_AUSWAHL");
    // A library entry with a window is an existing user block, so it is neither copied nor treated
    // as a template.
    const bool newBlock = fromLibrary && Dd && !Dd->Window;
    DropJob job{model, T, S, N, D, p, Dd, PayloadOf(N), fromLibrary, newBlock, CtrlDown,
                ShiftDown, T->property("Tag").toInt(), DropMode, {}, {}, nullptr};
    switch (job.mode) {
        case kMove: return MoveDropped(job);
        case kAssign:
        case kInsert: return InsertDropped(job);
        case kReplace: return ReplaceByDropped(job);
        default: return false;
    }
}

bool TWorkingWindowForm::FinishDrop(DropJob& j, OTreeNodeData* targetData, OTreeNodeData* parentData, int position)
{
    // A plain drag within one tree is a reordering and has no use for the dialog, except when it
    // links.
    if ((j.S == j.T && !j.ctrl && j.mode != kAssign) || !j.N || !j.D || !j.Dd)
        return false;
    // A block with its own window counts as confirmed and skips the dialog. For the others
    // EditDevice runs even when show is false, and only the result 1 lets the drop go on.
    bool confirmed = j.Dd->Window != nullptr;
    if (!confirmed) {
        const bool show = j.fromLibrary && j.Dd->Record && j.Dd->Record->Type() != 59;
        // While this is set both ValidateTreeDrop methods refuse, so no second drop is accepted
        // while the dialog is open.
        EditingDevice = true;
        const int result = workbench_.EditDevice(j.S, j.Dd, show, j.SlotOf(targetData), static_cast<std::uint8_t>(j.mode),
                                                 targetData, parentData);
        EditingDevice = false;
        confirmed = result == 1;
    }
    if (!confirmed)
        return false;
    // Linking follows the dialog, since LinkDropped needs the block's index and refuses a block
    // that is not in the table.
    if (targetData && targetData->Record && !LinkDropped(j, targetData->Record, targetData, parentData, position))
        return false;
    if (!IsUserBlockWindow() && j.mode != kAssign && j.Dd->Record && j.model->GetSlot(j.Dd->Record) >= 0) {
        ShowDevice(j.Dd->Record);
        RememberedDevice = j.Dd->Record;
    }
    return true;
}

bool TWorkingWindowForm::LinkDropped(DropJob& j, DeviceRecord* targetRecord, const OTreeNodeData* targetData,
                                     const OTreeNodeData* parentData, int position)
{
    OASiKonfiguration* model = j.model;
    const OTreeNodeData* Dd = j.Dd;
    const int targetType = targetRecord->Type();
    if (j.mode == kAssign && TakesInputs(targetType)) {
        // The position is given by the kind of source and not by where it was dropped: 1 for type
        // 29, 0 for anything else, in line with HasFreeInput.
        if (targetType == 45)
            position = Dd->Record && Dd->Record->Type() == 29 ? 1 : 0;
        const int t = model->GetDeviceIndex(targetRecord);
        int v = -1;
        if (Dd->Record && Dd->Record->Type() == 200) {
            // Signal 17 is kept whole, other numbers are cut to their low four bits: 5 stays 5 and
            // 19 becomes 3.
            const int sub = (*Dd->Record)[1];
            v = sub == 17 ? 17 : (sub & 0x0F);
        } else {
            v = model->GetDeviceIndex(Dd->Record);
        }
        // A source that is not in the table cannot be linked.
        if (v < 0 || t < 0)
            return false;
        // The source stands behind its target and has to move before it. The move shifts indices,
        // so both are handed over in the list and read back from it: list[0] is then the source
        // and list[1] the target, and the old v, t and targetRecord are no longer used.
        if (v >= t) {
            std::vector<std::int32_t> list{v, t};
            if (!model->MoveSlot(v, t, &list) || list.size() < 2)
                return false;
            DeviceRecord* moved = model->GetDevice(list[1] - 32);
            return moved && model->AddInput(moved, list[0], position);
        }
        if (!model->AddInput(targetRecord, v, position))
            return false;
    } else if (j.mode == kReplace && Level(j.N) >= 2) {
        // Here the target is itself an input, so the new index goes into its parent block at the
        // same position.
        const int value = model->GetDeviceIndex(Dd->Record);
        if (!parentData || !parentData->Record || value < 32)
            return false;
        model->SetInput(parentData->Record, position, value);
    } else if (j.mode == kReplace && targetData->Window) {
        HideDevice(targetRecord);
        // Takes the replaced block off the circuits the new one is on and leaves it on the rest:
        // 0xFFFF with a new block on 0x00FF becomes 0xFF00.
        if (Dd->Record)
            targetRecord->SetMask(static_cast<std::uint16_t>(targetRecord->Mask() & ~Dd->Record->Mask()));
    }
    return true;
}

void TWorkingWindowForm::ShowDroppedBlock(const DropJob& j)
{
    ShowDevice(j.Dd->Record);
    // With Shift the block leaves the window it came from. The test against this window keeps it
    // from being hidden again right after being shown.
    if (j.shift)
        if (TWorkingWindowForm* owner = workbench_.FindWindowOfTree(j.S); owner && owner != this)
            owner->HideDevice(j.Dd->Record);
}

bool TWorkingWindowForm::MoveDropped(DropJob& j)
{
    OTreeNodeData* Dd = j.Dd;
    OTreeNodeData* Nd = j.Nd;
    // Between two trees nothing is reordered: the block gets the circuit bits of the target and is
    // shown there. With Shift these bits replace the old ones, otherwise they are added.
    if (j.S != j.T) {
        if (!Dd || !Dd->Record)
            return false;
        SetOssdBits(Dd->Record, j.tag, j.shift);
        ShowDroppedBlock(j);
        return true;
    }
    QTreeWidgetItem* N = j.N;
    QTreeWidgetItem* D = j.D;
    // Within a tree only siblings change places: inputs by swapping two positions of their parent,
    // blocks on level 1 by moving the slot.
    if (N != D && N && N->parent() == D->parent() && Dd && Nd && Dd->Record && Nd->Record) {
        if (Level(D) >= 2) {
            const OTreeNodeData* parent = PayloadOf(D->parent());
            if (!parent || !parent->Record)
                return false;
            j.model->SwapInputs(parent->Record, PositionOf(D), PositionOf(N));
            return true;
        }
        return Level(D) == 1 && j.model->MoveDevice(Dd->Record, Nd->Record);
    }
    return FinishDrop(j, Nd, nullptr, j.p);
}

bool TWorkingWindowForm::InsertDropped(DropJob& j)
{
    QTreeWidgetItem* target = j.N;
    int position = j.p < 0 ? 0 : j.p;
    if (j.mode == kAssign) {
        // An empty position has no block to link to, so the parent becomes the target and the node
        // supplies the position.
        if (j.Nd && j.Nd->Placeholder && Level(j.N) >= 2) {
            position = PositionOf(j.N);
            target = j.N->parent();
        }
        if (j.Dd && j.Dd->Record &&
            (j.model->GetCategory(j.Dd->Record) == kCategoryStart || j.Dd->Record->Type() == 130)) {
            // Start blocks and actuator diagnostics join the circuit instead.
            j.mode = kInsert;
            // Without a target the test for an input-taking block fails further down, and the
            // block gets circuit bits instead of a link.
            target = nullptr;
        }
    }
    OTreeNodeData* targetData = PayloadOf(target);
    // Has to come before SetOssdBits, which would otherwise write the circuit into the catalogue's
    // template.
    j.UseWorkingCopies();
    if (!j.Dd || !j.Dd->Record)
        return false;
    // A block linked as an input gets no circuit bits of its own here.
    if (IsInputTaking(targetData))
        return FinishDrop(j, targetData, nullptr, position);
    SetOssdBits(j.Dd->Record, j.tag, j.shift);
    if (!j.newBlock) {
        ShowDroppedBlock(j);
        return true;
    }
    return FinishDrop(j, targetData, nullptr, position);
}

bool TWorkingWindowForm::ReplaceByDropped(DropJob& j)
{
    OASiKonfiguration* model = j.model;
    OTreeNodeData* Nd = j.Nd;
    if (Level(j.N) >= 2) {
        OTreeNodeData* P = PayloadOf(j.N->parent());
        const int position = PositionOf(j.N);
        const OTreeNodeData* Dd = j.Dd;
        if (!Dd || !P || !P->Record)
            return false;
        int value = -1;
        // A signal needs neither slot nor dialog; its number goes into the input byte as it is.
        if (Dd->Record && Dd->Record->Type() == 200) {
            value = (*Dd->Record)[1];
        } else if (j.newBlock) {
            // A new block has no index yet, so the dialog comes first and LinkDropped then writes
            // the input.
            j.UseWorkingCopies();
            return FinishDrop(j, Nd, P, position);
        } else {
            value = model->GetDeviceIndex(Dd->Record);
        }
        if (Dd->Record && Dd->Record->Type() == 1 &&
            workbench_.EditDevice(j.S, j.Dd, true, position, kReplace, nullptr, nullptr) != 1)
            return false;
        const int parentIndex = model->GetDeviceIndex(P->Record);
        // For example a block with index 45 that is to feed one at 40.
        if (value >= 32 && parentIndex >= 32 && value >= parentIndex) {
            // The rules let it in because it can stand where the replaced input
            // stands: it goes there first, so that the link points downwards.
            std::vector<std::int32_t> list{value, parentIndex};
            if (!Nd || !Nd->Record || !model->MoveSlot(value, model->GetDeviceIndex(Nd->Record), &list) ||
                list.size() < 2)
                return false;
            // The parent is looked up again through the list, because the move may have changed
            // its slot.
            DeviceRecord* parent = model->GetDevice(list[1] - 32);
            if (!parent)
                return false;
            model->SetInput(parent, position, list[0]);
            return true;
        }
        if (value < 1)
            return false;
        model->SetInput(P->Record, position, value);
        return true;
    }
    j.UseWorkingCopies();
    if (!j.Dd || !j.Dd->Record || !Nd || !Nd->Record)
        return false;
    // The new block takes over these five bytes before the dialog opens; its other bytes stay its
    // own. For a new block they land in the working copy made above.
    for (int i : {2, 3, 4, 6, 7})
        (*j.Dd->Record)[static_cast<std::size_t>(i)] = (*Nd->Record)[static_cast<std::size_t>(i)];
    return FinishDrop(j, Nd, nullptr, j.p);
}

// ----------------------------------------------------------------------------------------
// Drag events and the edit commands

bool TWorkingWindowForm::TV_DragOver(QTreeWidget* source, QTreeWidgetItem* target, Qt::KeyboardModifiers modifiers)
{
    // Stored before validating, because the overload called here takes the keys from these
    // members.
    CtrlDown = modifiers & Qt::ControlModifier;
    ShiftDown = modifiers & Qt::ShiftModifier;
    QTreeWidgetItem* dragged = source ? source->currentItem() : nullptr;
    return ValidateTreeDrop(TV_OSSD, source, target, dragged) != kRefused;
}

void TWorkingWindowForm::TV_DragDrop(QTreeWidget* source, QTreeWidgetItem* target, Qt::KeyboardModifiers modifiers)
{
    CtrlDown = modifiers & Qt::ControlModifier;
    ShiftDown = modifiers & Qt::ShiftModifier;
    QTreeWidgetItem* dragged = source ? source->currentItem() : nullptr;
    if (!source || !dragged)
        return;
    // Has to be caught before ApplyTreeDrop, as a root has no payload and a move of it would
    // simply fail.
    const bool rootOnRoot = source->topLevelItemCount() > 0 && dragged == source->topLevelItem(0) && target == Root();
    if (rootOnRoot && CircuitPair(source, TV_OSSD)) {
        if (Configuration) {
            Configuration->SwapOssds();
            workbench_.RebuildWorkingWindows(true);
        }
        return;
    }
    ApplyTreeDrop(TV_OSSD, source, target, dragged, -1);
}

// The four commands below set the keys and the mode a drag would have had and then go the same
// way. They do not check the rules themselves. Shift here makes the move exclusive, so the block
// leaves its former circuit.
void TWorkingWindowForm::MoveNode(QTreeWidget* source, QTreeWidgetItem* dragged, QTreeWidgetItem* target)
{
    CtrlDown = false;
    ShiftDown = true;
    DropMode = kMove;
    ApplyTreeDrop(TV_OSSD, source, target, dragged, -1);
}

void TWorkingWindowForm::PasteNode(QTreeWidget* source, QTreeWidgetItem* dragged, QTreeWidgetItem* target)
{
    // Without Shift the circuit bits are added, so a pasted block stays on the circuits it already
    // had.
    CtrlDown = false;
    ShiftDown = false;
    DropMode = kInsert;
    ApplyTreeDrop(TV_OSSD, source, target, dragged, -1);
}

void TWorkingWindowForm::AssignNode(QTreeWidget* source, QTreeWidgetItem* dragged, QTreeWidgetItem* target)
{
    const OTreeNodeData* data = PayloadOf(dragged);
    // Ctrl is set as for a drag that links, except for a signal of type 200.
    CtrlDown = !(data && data->Record && data->Record->Type() == 200);
    ShiftDown = false;
    DropMode = kAssign;
    ApplyTreeDrop(TV_OSSD, source, target, dragged, -1);
}

void TWorkingWindowForm::ReplaceNode(QTreeWidget* source, QTreeWidgetItem* dragged, QTreeWidgetItem* target)
{
    CtrlDown = true;
    ShiftDown = false;
    DropMode = kReplace;
    ApplyTreeDrop(TV_OSSD, source, target, dragged, -1);
}
