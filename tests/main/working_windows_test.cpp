// The working windows: the dialogs' and the check's view of the main window, the window set,
// the trees of one window, and the drop rules with the model afterwards.
#include <QApplication>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <gtest/gtest.h>

#include <deque>

#include "ImageBuilder.h"
#include "MainWindowFixture.h"
#include "MainWindowTestAccess.h"
#include "OASiKonfiguration.h"
#include "TDatenDlg.h"
#include "TDeviceDlg.h"
#include "TDeviceLibraryForm.h"
#include "TWorkingWindowForm.h"
#include "TreeDrag.h"

namespace {

// The block dialog base answering as told, without a window; it still backs up, places and
// restores as every block dialog does.
class ScriptedDialog : public TDeviceDlg {
public:
    // The result ShowDialog hands back. It starts as a confirmation, so a test that wants a
    // cancelled dialog must set mrCancel before the drop or edit.
    int answer = vistel::ui::mrOk;
    // Adds up over all windows and block types of a test, because the fixture gives every block
    // the same dialog. Tests compare it to prove that a refused drop opened no dialog.
    int shown = 0;
    // Sampled while the dialog counts as shown, so it holds what the base class had made of the OK
    // button by then, not a state from before or after.
    bool okEnabled = false;
    std::function<void(DeviceRecord&)> edit;

protected:
    // Replaces the modal part only: it counts the call, samples the OK button, applies the
    // optional edit and returns at once. No event loop runs here, so a test can call code that
    // opens a dialog without anybody to close it.
    int ShowDialog() override
    {
        ++shown;
        okEnabled = OKBtn->isEnabled();
        if (edit && Record())
            edit(*Record());
        return answer;
    }
};

// A source tree named like the device library, whose entries carry template records.
class LibraryTree {
public:
    LibraryTree()
    {
        tree.setObjectName(QStringLiteral("TV_AUSWAHL"));
    }
    // Adds a top-level node with a record and a name record of its own. The type goes into byte 0,
    // byte1 into byte 1 and the key into the name; the other bytes stay as constructed. Entry(200,
    // 2), for example, is the system signal 2. The tree owns the node, so callers must not delete
    // it.
    QTreeWidgetItem* Entry(int type, int byte1 = 0, int key = 1)
    {
        records_.emplace_back();
        names_.emplace_back();
        DeviceRecord& r = records_.back();
        r.bytes[0] = static_cast<std::uint8_t>(type);
        r.bytes[1] = static_cast<std::uint8_t>(byte1);
        names_.back().SetKey(static_cast<std::uint16_t>(key));
        auto* node = new PayloadTreeNode(std::make_unique<OTreeNodeData>(&r, &names_.back(), false));
        tree.addTopLevelItem(node);
        return node;
    }
    QTreeWidget tree;

private:
    // Entry passes the addresses of these elements to the payloads. Appending to a deque leaves
    // the existing elements where they are, so a test can go on adding entries while it holds
    // earlier nodes. A vector could move its elements and leave those addresses dangling.
    std::deque<DeviceRecord> records_;
    std::deque<DeviceNameRecord> names_;
};

// Base of all tests here: it writes a built image to disk, opens it in a real main window and
// answers the block dialogs from dialog_. The helpers look windows and nodes up anew on each call,
// which matters because changes to the model can rebuild the trees.
class WorkingWindowsTest : public MainWindowFixture {
protected:
    // Builds the file, shows the main window, hooks in the scripted dialog and opens the file
    // through the normal path. The events are run before returning, so the caller sees the window
    // set after pending updates. A second call in the same test overwrites the same file.
    THauptFenster* Open(const ImageBuilder& builder)
    {
        const std::string file = root_ / "work.WQ3";
        builder.WriteFile(file);
        THauptFenster* w = Show();
        // The type is ignored: one dialog serves all blocks. Its address is handed out, so dialog_
        // must outlive every use of the main window in the test.
        w->DialogForType = [this](int) { return &dialog_; };
        EXPECT_TRUE(w->OpenConfigurationFile(QString::fromStdString(file), false));
        QCoreApplication::processEvents();
        return w;
    }

    // Returns null when no window has this mask, so tests check the result before relying on it.
    // The false asks for a circuit window; user block windows are found with mask 0 and true.
    static TWorkingWindowForm* Window(THauptFenster* w, std::uint16_t mask) { return w->FindWorkingWindow(mask, false); }

    // The node of the block in `slot` (first in tree order), or of a placeholder under it.
    static QTreeWidgetItem* Node(THauptFenster* w, TWorkingWindowForm* form, int slot)
    {
        // Nodes are matched by the address of the record, not by a slot number, so the result
        // reflects who stands in the slot now. After an insert or move the same slot can yield
        // another block's node. The slot must be occupied: a null record would match the first
        // node whose payload has none.
        const DeviceRecord* record = w->Configuration->GetDevice(slot);
        for (QTreeWidgetItemIterator it(form->TV_OSSD); *it; ++it)
            if (const OTreeNodeData* d = PayloadOf(*it); d && d->Record == record)
                return *it;
        return nullptr;
    }

    // Uses the object names of the trees, not the window titles, since the names follow from the
    // mask. Sorting makes the comparison independent of the order in which the windows were
    // opened.
    static QStringList Captions(THauptFenster* w)
    {
        QStringList list;
        for (TWorkingWindowForm* form : w->WorkingWindowForms())
            list << form->TV_OSSD->objectName();
        list.sort();
        return list;
    }

    ScriptedDialog dialog_;
};

// ----------------------------------------------------------------------------------------
// What the dialogs and the check see of the main window

TEST_F(WorkingWindowsTest, ABlockDialogOpenedFromATreeSeesReadOnlyAndDiagnosisAsTheMainWindowHasThem)
{
    // One block is edited three times under different states. OK may be enabled only when neither
    // read-only mode nor diagnosis is on; either one alone is enough to disable it.
    ImageBuilder b;
    b.Device(0, 80).Name(0, 28, "Start");
    THauptFenster* w = Open(b);
    TWorkingWindowForm* form = Window(w, 0x00FF);
    ASSERT_NE(form, nullptr);
    const struct {
        int readOnly;
        bool diagnosis;
        bool okEnabled;
    } cases[] = {{0, false, true}, {1, false, false}, {0, true, false}};
    for (const auto& c : cases) {
        // Diagnosis counts as running while this timer is active. The interval of 100000 ms keeps
        // it from firing during the test, and it is stopped in each round so that the next case
        // starts without diagnosis.
        MainWindowTestAccess::ReadOnlyMode(*w) = c.readOnly;
        if (c.diagnosis)
            MainWindowTestAccess::DiagnoseAnzeige(*w)->start(100000);
        // Cancelling leaves the block unchanged, so the cases don't influence each other.
        dialog_.answer = vistel::ui::mrCancel;
        // EditSelectedDevice takes no node; it works on the tree's current item, which therefore
        // has to be set first.
        form->TV_OSSD->setCurrentItem(Node(w, form, 0));
        form->EditSelectedDevice();
        MainWindowTestAccess::DiagnoseAnzeige(*w)->stop();
        EXPECT_EQ(dialog_.okEnabled, c.okEnabled) << c.readOnly << c.diagnosis;
    }
    // The dialog opens in all three cases. Read-only mode and diagnosis block the confirmation,
    // not the view of the block.
    EXPECT_EQ(dialog_.shown, 3);
}

// Inserts a type 43 block carrying exactly the time its catalogue row proposes and runs the check
// twice, with and without the main window as host. Only the host differs between the runs, so the
// difference in findings shows where the limits come from.
TEST_F(WorkingWindowsTest, ACatalogueBlockWithItsDefaultTimeGivesNoTimeFindingThroughTheMainWindow)
{
    THauptFenster* w = Show();
    OASiKonfiguration& m = *w->Configuration;
    m.NewConfiguration();
    // The delay's row as the catalogue tree offers it.
    int key = -1;
    // The loop ends at the first type 43 entry, because key is then no longer negative. Nodes
    // without payload or record, such as group headings, are skipped.
    for (QTreeWidgetItemIterator it(DatenDlg->TV_AUSWAHL()); *it && key < 0; ++it)
        if (const OTreeNodeData* d = PayloadOf(*it); d && d->Record && d->Record->Type() == 43)
            key = d->NameRecord->Key();
    ASSERT_GE(key, 0) << "the catalogue offers a delay";
    // The row is looked up by key and type together. An IconIndex of -1 marks a row that was not
    // found, so it is ruled out before the row's Value is used as the time.
    const StDeviceData row = DatenDlg->GetDeviceData(key, 43);
    ASSERT_NE(row.IconIndex, -1);
    // Value-initialised, so every byte not set below is zero and the check sees only the type, the
    // circuit and the time.
    DeviceRecord r{};
    r.bytes[0] = 43;
    r.SetMask(0x00FF);
    r.SetTime(static_cast<std::uint16_t>(row.Value));
    DeviceNameRecord n{};
    n.SetKey(static_cast<std::uint16_t>(key));
    int slot = -1;
    m.InsertDevice(r, n, slot);
    // Runs the whole check afresh on each call and looks for its E028 line. Searching backwards
    // from position 0 can match only at the start, so a line that merely mentions the code further
    // on does not count.
    const auto timeFinding = [&] {
        std::vector<std::string> memo;
        m.CheckConfiguration(&memo);
        for (const std::string& line : memo)
            if (line.rfind("E028", 0) == 0)
                return true;
        return false;
    };
    EXPECT_FALSE(timeFinding());
    // Without the main window's catalogue the same block has no limits to hold.
    m.SetCheckHost(nullptr);
    // The block itself was not touched since the first check. A finding now proves that the clean
    // result above depended on the host's data and not on a check that was skipped.
    EXPECT_TRUE(timeFinding());
}

// ----------------------------------------------------------------------------------------
// One window

TEST_F(WorkingWindowsTest, TheMaskNamesTheTree)
{
    // One window is taken through all masks in turn, so each case also tests the change from the
    // previous mask. It starts as a default window and loses that role with the first mask; going
    // back to mask 0 does not restore it.
    THauptFenster* w = Show();
    TWorkingWindowForm* form = w->CreateWorkingWindow(QString(), 0, true);
    // The tag does not identify a window: masks 0xFF00 and 0xFFFF both give 2. Only the object
    // name tells them apart.
    const struct {
        std::uint16_t mask;
        const char* name;
        int tag;
        bool defaultAfter;
    } cases[] = {{0x00FF, "TV_OSSD1", 1, false}, {0xFF00, "TV_OSSD2", 2, false},
                 {0xFFFF, "TV_OSSD12", 2, false}, {0, "TV_NONE", 0, false}};
    for (const auto& c : cases) {
        form->SetOssdMask(c.mask);
        EXPECT_EQ(form->TV_OSSD->objectName(), QLatin1String(c.name));
        EXPECT_EQ(form->TV_OSSD->property("Tag").toInt(), c.tag);
        EXPECT_EQ(form->IsDefaultWindow(), c.defaultAfter);
    }
    // The zoom stands in the caption with its percent sign.
    EXPECT_TRUE(form->windowTitle().endsWith(QStringLiteral(" (Zoom: 100.0%)"))) << form->windowTitle().toStdString();
}

TEST_F(WorkingWindowsTest, SlotFlagsFollowTheTable)
{
    // Each window keeps one flag per slot of the table, and these flags must move along when
    // blocks are inserted, deleted or moved. Otherwise a window would show its neighbour's blocks.
    THauptFenster* w = Show();
    TWorkingWindowForm* form = w->CreateWorkingWindow(QString(), 0, true);
    // All 48 flags as one string, so that a failing comparison prints the complete row and also
    // catches flags set where none were expected.
    const auto flags = [&] {
        std::string s;
        for (int i = 0; i < 48; ++i)
            s += form->HasSlot(i) ? '1' : '0';
        return s;
    };
    // Insert at 5: slot 4 stays, 5 becomes 6, 46 becomes 47, and the old 47 falls off the end.
    // Delete 5: its flag goes, 6 becomes 5 and 47 becomes 46. Move 2 to 5: the flag of 2 lands on
    // 5 while 3 closes up to 2. Move 5 to 2: the flag of 5 lands on 2 and the old 2 makes room at
    // 3.
    const struct {
        int kind, n, position;
        std::vector<int> before;
        std::vector<int> after;
    } cases[] = {
        {kShiftInsert, 5, 0, {4, 5, 46, 47}, {4, 6, 47}},
        {kShiftDelete, 5, 0, {4, 5, 6, 47}, {4, 5, 46}},
        {kShiftMove, 2, 5, {2, 3}, {2, 5}},
        {kShiftMove, 5, 2, {2, 5}, {2, 3}},
    };
    for (const auto& c : cases) {
        // The window is reused, so flags left by the previous case would spoil the comparison.
        form->ClearSlots();
        for (int i : c.before)
            form->MarkSlot(i);
        form->ShiftSlots(c.kind, c.n, c.position);
        std::string expected(48, '0');
        for (int i : c.after)
            expected[static_cast<std::size_t>(i)] = '1';
        EXPECT_EQ(flags(), expected) << c.kind << " " << c.n;
    }
    // Valid slots run from 0 to 47. Marking one past the end or a negative slot must be ignored,
    // and asking for slot 48 answers false.
    form->MarkSlot(48);
    form->MarkSlot(-1);
    EXPECT_FALSE(form->HasSlot(48));
}

TEST_F(WorkingWindowsTest, GatesShowTheirInputPositions)
{
    // A gate shows one child per used input plus a placeholder for a free one. In the enhanced
    // range three inputs give 3 + 1 = 4 children; in the basic range one input gives 1 + 1 = 2.
    const struct {
        bool enhanced;
        int inputs;
        int children;
        int placeholders;
    } cases[] = {{true, 3, 4, 1}, {false, 1, 2, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.enhanced);
        ImageBuilder b;
        for (int i = 0; i < c.inputs; ++i)
            b.Device(i, 20).Name(i, 4, "In");
        b.Device(c.inputs, 40).Name(c.inputs, 14, "OR");
        // The input positions of a gate are not consecutive: the third input is kept in byte 12,
        // not 10. A value from 32 up links to the block in slot value - 32, so 32 + i is the input
        // in slot i.
        const int bytes[] = {8, 9, 12};
        for (int i = 0; i < c.inputs; ++i)
            b.RecordByte(c.inputs, bytes[i], static_cast<std::uint8_t>(32 + i));
        THauptFenster* w = Open(b);
        // The range is switched on the open configuration, so the events must run before the tree
        // is read with its additional input positions.
        if (c.enhanced)
            w->Configuration->SetFunctionRange(false, true);
        QCoreApplication::processEvents();
        TWorkingWindowForm* form = Window(w, 0x00FF);
        QTreeWidgetItem* gate = Node(w, form, c.inputs);
        ASSERT_NE(gate, nullptr);
        ASSERT_EQ(gate->childCount(), c.children);
        int placeholders = 0;
        // Placeholder counts as 0 or 1 in the sum. Every child of a gate is expected to carry a
        // payload, linked block or placeholder alike.
        for (int i = 0; i < gate->childCount(); ++i)
            placeholders += PayloadOf(gate->child(i))->Placeholder;
        EXPECT_EQ(placeholders, c.placeholders);
        // The next case opens its own main window, so this one has to go first. All window and
        // node pointers of this round are dead afterwards.
        DestroyApplicationForms();
    }
}

TEST_F(WorkingWindowsTest, RemovingClearsTheWindowsPartOfTheMask)
{
    // Removing a block from a window takes away only that window's circuits. From 0xFFFF a window
    // with 0xFF00 leaves 0x00FF and the block stays; a window with 0xFFFF leaves 0, and a block
    // without any circuit is deleted.
    const struct {
        std::uint16_t windowMask;
        std::uint16_t after;
    } cases[] = {{0xFF00, 0x00FF}, {0xFFFF, 0x0000}};
    for (const auto& c : cases) {
        ImageBuilder b;
        b.Device(0, 20, 0, 0xFFFF).Name(0, 4, "In");
        b.Device(1, 20, 0, 0xFFFF).Name(1, 4, "Used");  // kept: the gate reads it
        // The link 33 names slot 1, so the block in slot 0 is read by nobody and may really be
        // deleted when its mask becomes empty.
        b.Device(2, 40, 0, 0x00FF).RecordByte(2, 8, 33).Name(2, 14, "OR");
        THauptFenster* w = Open(b);
        TWorkingWindowForm* form = w->CreateWorkingWindow(QString(), c.windowMask, false);
        // The new window must have the slot marked before its tree is rebuilt, so that the block
        // gets a node that can be removed.
        form->MarkSlot(0);
        form->RebuildTree();
        QTreeWidgetItem* node = Node(w, form, 0);
        ASSERT_NE(node, nullptr);
        // The return value tells the two outcomes apart: true when the block left the table, false
        // when it only lost circuits. After true the slot holds the block that followed.
        const bool deleted = form->RemoveTreeDevice(node, false);
        EXPECT_EQ(deleted, c.after == 0);
        if (!deleted)
            EXPECT_EQ(w->Configuration->GetDevice(0)->Mask(), c.after);
        else
            EXPECT_EQ(w->Configuration->GetDevice(0)->Type(), 20) << "the used block moved down";
        DestroyApplicationForms();
    }
}

TEST_F(WorkingWindowsTest, ClosingAnEmptyWindowAsksNothingAndCancelKeepsEveryBlock)
{
    ImageBuilder b;
    b.Device(0, 20).Name(0, 4, "In");
    THauptFenster* w = Open(b);
    // A QPointer becomes null when the window is destroyed, which lets the test ask whether it
    // still exists without touching a dead object.
    QPointer<TWorkingWindowForm> empty = w->CreateWorkingWindow(QString(), 0, false);
    empty->Frame()->close();
    // Qt does not deliver deferred deletions from a plain processEvents call at this level, so
    // they are sent explicitly. Without this the closed window would still exist at the check
    // below.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(messages_.empty());
    EXPECT_TRUE(empty.isNull());

    QPointer<TWorkingWindowForm> ossd1 = Window(w, 0x00FF);
    // A copy of the whole image, so the comparison at the end covers every block and setting and
    // not just the one block in the window.
    const ConfigurationImage before = w->Configuration->Image();
    // Must be set before closing, because the question is put and answered while the close is
    // being handled.
    answer_ = vistel::ui::mrCancel;
    ossd1->Frame()->close();
    QCoreApplication::processEvents();
    // One message in total: the window with a block asks once, and the empty one closed before has
    // added none.
    ASSERT_EQ(messages_.size(), 1u);
    EXPECT_FALSE(ossd1.isNull());
    EXPECT_EQ(w->Configuration->Image(), before);
}

// ----------------------------------------------------------------------------------------
// The window set

TEST_F(WorkingWindowsTest, TheWindowSetFollowsTheCircuitsOfTheBlocks)
{
    // Both blocks start on circuit 1. The test then changes first a block's circuit and then the
    // output mode, and checks after each step which windows are open.
    ImageBuilder b;
    b.Device(0, 20).Name(0, 4, "A");
    b.Device(1, 20).Name(1, 4, "B");
    THauptFenster* w = Open(b);
    EXPECT_EQ(Captions(w), (QStringList{"TV_OSSD1"})) << "all on OSSD 1: no default window";

    // A block taken off its circuit brings the default window.
    TWorkingWindowForm* one = Window(w, 0x00FF);
    // Unlinking sets the mask to 0. The block stays in the table and needs a window to be seen in,
    // which is the default window. Block 0 still keeps the OSSD 1 window open.
    one->UnlinkTreeNode(Node(w, one, 1), true);
    EXPECT_EQ(w->Configuration->GetDevice(1)->Mask(), 0);
    EXPECT_EQ(Captions(w), (QStringList{"TV_NONE", "TV_OSSD1"}));
    EXPECT_TRUE(w->FindDefaultWindow()->HasSlot(1));

    // Output mode 2 opens an OSSD 2 window beside OSSD 1; mode 0 closes it again.
    w->Configuration->SetOutputMode(2);
    // The window set is compared only after the pending events have run, here and after switching
    // back.
    QCoreApplication::processEvents();
    EXPECT_TRUE(Captions(w).contains(QStringLiteral("TV_OSSD2")));
    w->Configuration->SetOutputMode(0);
    QCoreApplication::processEvents();
    EXPECT_FALSE(Captions(w).contains(QStringLiteral("TV_OSSD2")));
}

// ----------------------------------------------------------------------------------------
// Drop rules

class DropTest : public WorkingWindowsTest {
protected:
    // Two inputs, an OR gate that reads both, an output; all on OSSD 1, output mode 1.
    THauptFenster* OpenBase(bool mode2 = false)
    {
        // The OR gate's bytes 8 and 9 hold 32 and 33, the links to slots 0 and 1. That fills both
        // inputs of the basic range, which the refusals in the drop tests depend on.
        ImageBuilder b;
        b.Device(0, 20).RecordByte(0, 4, 5).Name(0, 4, "In A");
        b.Device(1, 20).RecordByte(1, 4, 6).Name(1, 4, "In B");
        b.Device(2, 40).RecordByte(2, 8, 32).RecordByte(2, 9, 33).Name(2, 14, "OR");
        b.Device(3, 101).Name(3, 40, "Out");
        b.Byte(image::kOutputMode, mode2 ? 2 : 1);
        THauptFenster* w = Open(b);
        w->Configuration->SetOutputMode(mode2 ? 2 : 1);
        // In output mode 1 no block calls for a window of circuit 2, so one is opened here to
        // serve as a drop target. In mode 2 it may already exist and must not be opened twice.
        if (!Window(w, 0xFF00))
            w->CreateWorkingWindow(QString(), 0xFF00, false);
        w->RefreshViews();
        // Clearing the history and saving one step makes the prepared state the baseline. CanUndo
        // is false from here, so any later undo step comes from the drop under test.
        w->Configuration->ClearUndo();
        w->Configuration->SaveUndoStep();
        return w;
    }

    // Asks the rules for the mode of a drop without carrying it out: 0 refused, 1 insert, 2 move,
    // 3 link, 4 replace. The modifier keys are set in the form on every call, so none is left over
    // from the call before.
    int Validate(TWorkingWindowForm* form, QTreeWidget* source, QTreeWidgetItem* target, QTreeWidgetItem* dragged,
                 bool ctrl = false, bool shift = false)
    {
        form->SetCtrlDown(ctrl);
        form->SetShiftDown(shift);
        return form->ValidateTreeDrop(form->TV_OSSD, source, target, dragged);
    }

    // Belongs to the fixture, so each test starts with an empty source tree and adds the entries
    // it needs.
    LibraryTree library_;
};

TEST_F(DropTest, TheModeOfEachCombination)
{
    // The base configuration decides the results: circuit 1 has its output, circuit 2 is empty,
    // and the gate has no free input in the basic range.
    THauptFenster* w = OpenBase();
    TWorkingWindowForm* one = Window(w, 0x00FF);
    TWorkingWindowForm* two = Window(w, 0xFF00);
    ASSERT_TRUE(one && two);
    QTreeWidgetItem* oneRoot = one->Root();
    QTreeWidgetItem* twoRoot = two->Root();
    QTreeWidgetItem* gate = Node(w, one, 2);
    QTreeWidgetItem* output = Node(w, one, 3);
    ASSERT_TRUE(gate && output);
    QTreeWidgetItem* input = oneRoot->child(0);

    // The same pair of nodes can give different modes. An input of circuit 1 dropped on circuit 2
    // is added there with mode 1, while Shift turns this into a move with mode 2. A start block
    // dropped on the output is accepted with mode 3 although it would be refused nowhere on the
    // gate's account: it joins the output's circuit.
    const struct {
        const char* what;
        TWorkingWindowForm* form;
        QTreeWidget* source;
        QTreeWidgetItem* target;
        QTreeWidgetItem* dragged;
        bool ctrl, shift;
        int mode;
    } cases[] = {
        {"new input onto the window", one, &library_.tree, oneRoot, library_.Entry(20), false, false, 1},
        {"new output onto a circuit that has one", one, &library_.tree, oneRoot, library_.Entry(101), false, false, 0},
        {"new output onto the free circuit 2", two, &library_.tree, twoRoot, library_.Entry(101), false, false, 1},
        {"new input onto the full gate", one, &library_.tree, gate, library_.Entry(20), false, false, 0},
        {"system signal onto the full gate", one, &library_.tree, gate, library_.Entry(200, 2), false, false, 0},
        {"new start onto the output", one, &library_.tree, output, library_.Entry(80), false, false, 3},
        {"second automatic start onto the output", one, &library_.tree, output, library_.Entry(81), false, false, 3},
        {"new actuator diagnostics without AS-i output", two, &library_.tree, twoRoot, library_.Entry(130), false,
         false, 0},
        {"existing input of circuit 1 onto circuit 2", two, one->TV_OSSD, twoRoot, input, false, false, 1},
        {"the same with Shift moves it", two, one->TV_OSSD, twoRoot, input, false, true, 2},
        {"new input with Ctrl onto an input replaces it", one, &library_.tree, input, library_.Entry(20), true, false,
         4},
        {"circuit 1 onto circuit 2: the exchange", two, one->TV_OSSD, twoRoot, oneRoot, false, false, 2},
        {"a gate onto the output's free source", one, one->TV_OSSD, output, gate, false, false, 0},
    };
    // Nothing is applied in this loop, so the model and the nodes stay the same and the order of
    // the cases does not matter.
    for (const auto& c : cases)
        EXPECT_EQ(Validate(c.form, c.source, c.target, c.dragged, c.ctrl, c.shift), c.mode) << c.what;
    // Every refusal empties the status panel; an accepted mode names itself there.
    Validate(one, &library_.tree, oneRoot, library_.Entry(101));
    EXPECT_TRUE(MainWindowTestAccess::StatusPanels(*w)[0]->text().isEmpty());
    Validate(one, &library_.tree, oneRoot, library_.Entry(20));
    // Compared with the translated text for the same key, so the test holds in whatever language
    // the main window runs.
    EXPECT_EQ(MainWindowTestAccess::StatusPanels(*w)[0]->text(), w->Translator.Text(QStringLiteral("TEXT_055")));
    // While diagnosis runs nothing is accepted.
    MainWindowTestAccess::DiagnoseAnzeige(*w)->start(100000);
    // The very drop that was accepted a moment ago, so only the running timer can be the reason
    // for the refusal.
    EXPECT_EQ(Validate(one, &library_.tree, oneRoot, library_.Entry(20)), 0);
    MainWindowTestAccess::DiagnoseAnzeige(*w)->stop();
}

TEST_F(DropTest, CapacityAndGateRange)
{
    {
        // 46 inputs and two gates: the table is full.
        ImageBuilder b;
        // Fills slots 0 to 45; the two gates below take 46 and 47, the last of the 48 slots. The
        // second gate has no inputs, so it still has room for a link.
        b.Devices(46);
        b.Device(46, 40).RecordByte(46, 8, 32).RecordByte(46, 9, 33).Name(46, 14, "OR");
        b.Device(47, 40).Name(47, 14, "OR 2");
        THauptFenster* w = Open(b);
        TWorkingWindowForm* one = Window(w, 0x00FF);
        ASSERT_NE(one, nullptr);
        EXPECT_EQ(Validate(one, &library_.tree, one->Root(), library_.Entry(20)), 0) << "48 blocks";
        EXPECT_EQ(Validate(one, &library_.tree, Node(w, one, 47), library_.Entry(200, 2)), 3)
            << "a signal needs no slot";
        // The first main window must be gone before the second configuration of this test is
        // opened.
        DestroyApplicationForms();
    }
    // An input before a gate whose two basic inputs are used: refused in the basic range,
    // linked in the enhanced one.
    ImageBuilder b;
    b.Device(0, 20).RecordByte(0, 4, 5).Name(0, 4, "In A");
    b.Device(1, 20).RecordByte(1, 4, 6).Name(1, 4, "In B");
    b.Device(2, 20).RecordByte(2, 4, 7).Name(2, 4, "In C");
    b.Device(3, 40).RecordByte(3, 8, 32).RecordByte(3, 9, 33).Name(3, 14, "OR");
    THauptFenster* w = Open(b);
    // Makes sure the first drop below is judged by the basic range. If a new configuration started
    // in the enhanced range, the refusal would test nothing.
    ASSERT_FALSE(w->Configuration->IsEnhancedRange());
    TWorkingWindowForm* one = Window(w, 0x00FF);
    EXPECT_EQ(Validate(one, one->TV_OSSD, Node(w, one, 3), Node(w, one, 2), true), 0);
    // A result of 0 means the range was switched. The gate then has further input positions, the
    // next one being byte 12.
    ASSERT_EQ(w->Configuration->SetFunctionRange(false, true), 0);
    QCoreApplication::processEvents();
    // Looked up again because the change of range can rebuild the windows, which would leave the
    // old pointer and its nodes stale.
    one = Window(w, 0x00FF);
    EXPECT_EQ(Validate(one, one->TV_OSSD, Node(w, one, 3), Node(w, one, 2), true), 3);
    // ApplyTreeDrop is given no mode; the form holds it in DropMode. The validation just before is
    // therefore part of the drop and must concern the same source and target.
    one->ApplyTreeDrop(one->TV_OSSD, one->TV_OSSD, Node(w, one, 3), Node(w, one, 2), -1);
    // Input C stands in slot 2, so its link is 32 + 2 = 34. Bytes 8 and 9 were taken, which leaves
    // byte 12, and byte 1 counts the inputs beyond the first two.
    EXPECT_EQ((*w->Configuration->GetDevice(3))[12], 34);
    EXPECT_EQ(w->Configuration->GetDevice(3)->bytes[1], 1) << "the gate counts its extra input";
}

// What each accepted drop does to the model, one undo step each; cancelled and refused drops
// leave every byte as it was and take no step.
TEST_F(DropTest, ApplyingChangesTheModelByOneUndoStep)
{
    // The same drop is made twice, first cancelled and then confirmed, and the whole image is
    // compared each time. That also shows that a cancelled attempt does not hinder the next one.
    THauptFenster* w = OpenBase();
    OASiKonfiguration& m = *w->Configuration;
    const ConfigurationImage original = m.Image();
    TWorkingWindowForm* one = Window(w, 0x00FF);

    // A cancelled dialog: nothing.
    dialog_.answer = vistel::ui::mrCancel;
    QTreeWidgetItem* entry = library_.Entry(20, 0, 4);
    ASSERT_EQ(Validate(one, &library_.tree, one->Root(), entry), 1);
    one->ApplyTreeDrop(one->TV_OSSD, &library_.tree, one->Root(), entry, -1);
    EXPECT_EQ(m.Image(), original);
    // An unchanged image is not enough: a step saved for a cancelled drop would leave the user an
    // undo that does nothing.
    EXPECT_FALSE(m.CanUndo());
    EXPECT_EQ(dialog_.shown, 1);

    // Confirmed: the new input lands on circuit 1 after the inputs and logic, and the
    // catalogue's template is untouched.
    dialog_.answer = vistel::ui::mrOk;
    // Validated anew, since every drop needs its own mode even when the source and target are the
    // same.
    ASSERT_EQ(Validate(one, &library_.tree, one->Root(), entry), 1);
    one->ApplyTreeDrop(one->TV_OSSD, &library_.tree, one->Root(), entry, -1);
    // Slots 0 to 2 hold the two inputs and the gate, so the new block gets slot 3 and pushes the
    // output from 3 to 4. The gate's links 32 and 33 stay correct because nothing below it moved.
    ASSERT_EQ(m.GetDevice(3)->Type(), 20);
    EXPECT_EQ(m.GetDevice(3)->Mask(), 0x00FF);
    EXPECT_EQ(m.GetDevice(4)->Type(), 101) << "the output moved up";
    // The circuit is written to the inserted block, not to the dragged entry. A mask left in the
    // template would be passed on to the next block made from it.
    EXPECT_EQ(PayloadOf(entry)->Record->Mask(), 0);
    EXPECT_TRUE(Window(w, 0x00FF)->HasSlot(3));
    // One undo must lead straight back to the original image, which proves that the insert, the
    // link changes and the dialog's edits form a single step. Redo must then restore the same
    // bytes.
    const ConfigurationImage inserted = m.Image();
    EXPECT_TRUE(m.CanUndo());
    m.Undo();
    EXPECT_EQ(m.Image(), original);
    m.Redo();
    EXPECT_EQ(m.Image(), inserted);
}

// Tests a move between circuits from insertion to the redrawn trees. The input must be read by no
// gate, so that nothing ties it to circuit 1.
TEST_F(DropTest, MovingAnInputToTheOtherCircuitWithShiftLeavesTheFirst)
{
    THauptFenster* w = OpenBase();
    OASiKonfiguration& m = *w->Configuration;
    // A third input of its own on circuit 1, read by nobody.
    DeviceRecord r{};
    r.bytes[0] = 20;
    r.bytes[4] = 7;
    r.SetMask(0x00FF);
    DeviceNameRecord n{};
    n.SetKey(4);
    // Slot 2 lies behind the two inputs and before the gate. Inputs A and B keep their slots, and
    // with them the links 32 and 33 of the gate, which moves to slot 3.
    int slot = 2;
    m.InsertDevice(r, n, slot);
    // The block was put into the model directly and not through a drop, so the windows have to be
    // rebuilt before its node can be found.
    w->RebuildWorkingWindows(true);
    // Outside output mode 2 nothing keeps an empty circuit-2 window: open one as a user would.
    w->CreateWorkingWindow(QString(), 0xFF00, false);
    TWorkingWindowForm* one = Window(w, 0x00FF);
    TWorkingWindowForm* two = Window(w, 0xFF00);
    ASSERT_TRUE(one->HasSlot(2));
    QTreeWidgetItem* input = Node(w, one, 2);
    ASSERT_EQ(Validate(two, one->TV_OSSD, two->Root(), input, false, true), 2);
    two->ApplyTreeDrop(two->TV_OSSD, one->TV_OSSD, two->Root(), input, -1);
    // The mask is exchanged, not extended: 0x00FF becomes 0xFF00. Without Shift the input would be
    // on both circuits. The slot stays the same, because only the circuit changes.
    EXPECT_EQ(m.GetDevice(2)->Mask(), 0xFF00);
    EXPECT_FALSE(Window(w, 0x00FF)->HasSlot(2));
    EXPECT_TRUE(Window(w, 0xFF00)->HasSlot(2));
    EXPECT_EQ(Node(w, Window(w, 0x00FF), 2), nullptr);
}

TEST_F(DropTest, ABlockDroppedOntoAGateBeforeItMovesInFrontAndIsLinked)
{
    // A block may link only to lower slots. The gate is in slot 1 and input B in slot 2, so a
    // direct link would be 34 and point forward. The drop therefore has to move the input before
    // it can link it.
    ImageBuilder b;
    b.Device(0, 20).RecordByte(0, 4, 5).Name(0, 4, "In A");
    b.Device(1, 41).RecordByte(1, 8, 32).Name(1, 15, "AND");
    b.Device(2, 20).RecordByte(2, 4, 6).Name(2, 4, "In B");
    THauptFenster* w = Open(b);
    TWorkingWindowForm* one = Window(w, 0x00FF);
    QTreeWidgetItem* gate = Node(w, one, 1);
    QTreeWidgetItem* late = Node(w, one, 2);
    ASSERT_TRUE(gate && late);
    ASSERT_EQ(Validate(one, one->TV_OSSD, gate, late, true), 3);
    one->ApplyTreeDrop(one->TV_OSSD, one->TV_OSSD, gate, late, -1);
    OASiKonfiguration& m = *w->Configuration;
    ASSERT_EQ(m.GetDevice(1)->Type(), 20) << "input B now stands before the gate";
    // After the move the input is in slot 1 and the gate in slot 2. Input A is still slot 0, so
    // byte 8 stays 32, and the new link in byte 9 is 32 + 1 = 33.
    EXPECT_EQ((*m.GetDevice(2))[8], 32);
    EXPECT_EQ((*m.GetDevice(2))[9], 33);
}

TEST_F(DropTest, ANewStartBlockOntoTheOutputJoinsTheCircuit)
{
    // A start block joins through its circuit mask alone. Although the drop has mode 3 like a link
    // to a gate, bytes 9 and 12 of the output must not change.
    THauptFenster* w = OpenBase();
    OASiKonfiguration& m = *w->Configuration;
    TWorkingWindowForm* one = Window(w, 0x00FF);
    QTreeWidgetItem* output = Node(w, one, 3);
    QTreeWidgetItem* start = library_.Entry(80, 0, 28);
    // Saved before the drop, while the output is still in slot 3. Afterwards the start block
    // stands there and the output is found in slot 4.
    const std::uint8_t sources[2] = {(*m.GetDevice(3))[9], (*m.GetDevice(3))[12]};
    ASSERT_EQ(Validate(one, &library_.tree, output, start), 3);
    one->ApplyTreeDrop(one->TV_OSSD, &library_.tree, output, start, -1);
    ASSERT_EQ(m.GetDevice(3)->Type(), 80);
    EXPECT_EQ(m.GetDevice(3)->Mask(), 0x00FF);
    EXPECT_EQ((*m.GetDevice(4))[9], sources[0]);
    EXPECT_EQ((*m.GetDevice(4))[12], sources[1]);
}

// The catalogue's entry dragged with the mouse into a working window.
TEST_F(DropTest, DraggingFromTheCatalogueWithTheMouse)
{
    // Unlike the other drop tests this one sends real mouse events, so it also covers starting the
    // drag, judging it on each move and ending it on release.
    THauptFenster* w = OpenBase();
    TWorkingWindowForm* one = Window(w, 0x00FF);
    QTreeWidget* catalogue = DatenDlg->TV_AUSWAHL();
    QTreeWidgetItem* entry = nullptr;
    // Takes the first catalogue entry of type 20 and passes over nodes without a record.
    for (QTreeWidgetItemIterator it(catalogue); *it && !entry; ++it)
        if (const OTreeNodeData* d = PayloadOf(*it); d && d->Record && d->Record->Type() == 20)
            entry = *it;
    ASSERT_NE(entry, nullptr);
    TreeDrag::Watch(catalogue, *w);
    // Without a parent the tree becomes a window of its own. It is placed at x = 2000, clear of
    // the main window that ends at 1000, so it cannot cover the drop target.
    catalogue->setParent(nullptr);
    catalogue->setGeometry(2000, 0, 300, 400);
    catalogue->show();
    // An item in a collapsed branch or outside the view has no usable rectangle to press on, so
    // the entry is opened up and scrolled into sight first.
    catalogue->expandAll();
    catalogue->scrollToItem(entry);
    w->setGeometry(0, 0, 1000, 700);
    one->Frame()->setGeometry(0, 0, 400, 300);
    one->Frame()->raise();
    QCoreApplication::processEvents();

    QWidget* source = catalogue->viewport();
    const QPoint from = catalogue->visualItemRect(entry).center();
    // The widget that was pressed keeps receiving the mouse events during a drag, so positions
    // over the target have to be given in the source's coordinates. They are mapped through global
    // coordinates and may lie far outside the source.
    const auto over = [&](QTreeWidgetItem* node) {
        const QPoint global = one->TV_OSSD->viewport()->mapToGlobal(one->TV_OSSD->visualItemRect(node).center());
        return source->mapFromGlobal(global);
    };
    // Released where it is refused, the drag changes nothing.
    const ConfigurationImage before = w->Configuration->Image();
    QTest::mousePress(source, Qt::LeftButton, {}, from);
    // A short first move turns the press into a drag. Its 20 pixels are more than Qt's default
    // start distance of 10.
    QTest::mouseMove(source, from + QPoint(20, 0));
    QTest::mouseMove(source, over(Node(w, one, 3)));
    QTest::mouseRelease(source, Qt::LeftButton, {}, over(Node(w, one, 3)));
    EXPECT_EQ(w->Configuration->Image(), before);
    EXPECT_FALSE(w->Configuration->CanUndo());
    // The refusal comes before the dialog, so the user is not asked for settings of a block that
    // cannot be dropped.
    EXPECT_EQ(dialog_.shown, 0);

    QTest::mousePress(source, Qt::LeftButton, {}, from);
    QTest::mouseMove(source, from + QPoint(20, 0));
    // Over the output, a new input is refused; over the window itself it is inserted.
    QTest::mouseMove(source, over(Node(w, one, 3)));
    // Read between two moves with the button still down, which shows that the mode follows the
    // pointer and is not decided on release alone.
    EXPECT_EQ(one->DropMode, TWorkingWindowForm::kRefused);
    QTest::mouseMove(source, over(one->Root()));
    EXPECT_EQ(one->DropMode, TWorkingWindowForm::kInsert);
    EXPECT_EQ(MainWindowTestAccess::StatusPanels(*w)[0]->text(), w->Translator.Text(QStringLiteral("TEXT_055")));
    QTest::mouseRelease(source, Qt::LeftButton, {}, over(one->Root()));
    // Four blocks from the base configuration plus the dropped one.
    EXPECT_EQ(w->Configuration->GetDeviceCount(), 5) << "the catalogue's input was dropped";
    EXPECT_TRUE(w->Configuration->CanUndo());
    EXPECT_EQ(dialog_.shown, 1);
    EXPECT_EQ(PayloadOf(entry)->Record->Mask(), 0) << "the template stays as the catalogue has it";
    // The text for the accepted mode belongs to the running drag and must disappear when it ends.
    EXPECT_TRUE(MainWindowTestAccess::StatusPanels(*w)[0]->text().isEmpty());
}

}  // namespace

namespace {

// ----------------------------------------------------------------------------------------
// The device library

class LibraryTest : public WorkingWindowsTest {
protected:
    // Judges a drop with both modifier keys up. The forms keep the key state, so it is reset each
    // time.
    static int Validate(TWorkingWindowForm* form, QTreeWidget* source, QTreeWidgetItem* target,
                        QTreeWidgetItem* dragged)
    {
        form->SetCtrlDown(false);
        form->SetShiftDown(false);
        return form->ValidateTreeDrop(form->TV_OSSD, source, target, dragged);
    }

    // The cast yields null if the library window does not exist or is of another class, so a test
    // that depends on it should check.
    static TDeviceLibraryForm* Library(THauptFenster* w)
    {
        return qobject_cast<TDeviceLibraryForm*>(MainWindowTestAccess::DeviceLibrary(*w));
    }

    // Searches all levels of the tree. Group headings and other nodes without a record are passed
    // over, so only real entries count as offered.
    static bool Offers(TDeviceLibraryForm* library, int type)
    {
        for (QTreeWidgetItemIterator it(library->TV_AUSWAHL); *it; ++it)
            if (const OTreeNodeData* d = PayloadOf(*it); d && d->Record && d->Record->Type() == type)
                return true;
        return false;
    }
};

TEST_F(LibraryTest, TheFilterFollowsOutputModeAndMuting)
{
    // Read by column, the rows show what each setting adds. Types 102 and 103 replace 100 and 101
    // in output mode 2, types 63 and 130 appear with the enhanced range, and 29 and 45 appear in
    // the row that has muting enabled as well. Type 104 is offered in none of them.
    const struct {
        int mode;
        bool muting;
        bool enhanced;
        std::vector<int> offered;
        std::vector<int> missing;
    } cases[] = {
        {0, false, false, {21, 40, 100, 101, 80}, {61, 63, 102, 103, 104, 29, 45, 20, 22, 24, 25, 30, 130}},
        {2, false, false, {61, 102, 103}, {100, 101, 104, 63}},
        {2, false, true, {61, 63, 102, 103, 130}, {100, 101, 104, 29, 45}},
        {1, true, true, {29, 45, 130}, {104}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        // Written before the main window is created in Open, so that the window starts with the
        // setting of this case.
        Registry(c.muting ? "\"MutingEnabled\"=dword:00000001\n" : "");
        ImageBuilder b;
        b.Device(0, 21).Name(0, 4, "In");
        THauptFenster* w = Open(b);
        w->Configuration->SetOutputMode(c.mode);
        if (c.enhanced) {
            ASSERT_EQ(w->Configuration->SetFunctionRange(false, true), 0);
        }
        // Mode and range were set on the model directly; the filter is applied again here before
        // the tree is examined.
        w->RefreshLibrary();
        TDeviceLibraryForm* library = Library(w);
        ASSERT_NE(library, nullptr);
        EXPECT_TRUE(library->TV_AUSWAHL->isVisible());
        for (int type : c.offered)
            EXPECT_TRUE(Offers(library, type)) << type;
        for (int type : c.missing)
            EXPECT_FALSE(Offers(library, type)) << type;
        // The monitoring group starts with its type-21 entries; no subgroups are left.
        QTreeWidgetItem* first = library->TV_AUSWAHL->topLevelItem(0);
        // An assertion that ends the test, because the next line reads the first child without
        // checking it.
        ASSERT_GT(first->childCount(), 0);
        EXPECT_EQ(PayloadOf(first->child(0))->Record->Type(), 21);
        // Only top-level nodes may be groups. Any node with a parent must carry a payload, so a
        // subgroup that the filter emptied but left behind is found here.
        for (QTreeWidgetItemIterator it(library->TV_AUSWAHL); *it; ++it)
            EXPECT_TRUE((*it)->parent() == nullptr || PayloadOf(*it)) << "a group below a group";
        EXPECT_EQ(library->GetUserRoot()->text(0), w->Translator.Text(QStringLiteral("TV_AUSWAHL_8")));
        DestroyApplicationForms();
    }
}

TEST_F(LibraryTest, SystemSignalsAndTheirTexts)
{
    // The gate reads two kinds of source: 32 is the block in slot 0, while 18 is below 32 and
    // therefore names a system signal.
    ImageBuilder b;
    b.Device(0, 21).Name(0, 4, "In");
    b.Device(1, 40).RecordByte(1, 8, 32).RecordByte(1, 9, 18).Name(1, 14, "OR");
    THauptFenster* w = Open(b);
    TDeviceLibraryForm* library = Library(w);
    // SubType 2 makes the signals 2 and 18; 17 makes only 17.
    for (int n : {1, 2, 17, 18})
        ASSERT_NE(library->GetSystemEntry(n), nullptr) << n;
    // Number 32 is already the link to slot 0 and no longer a signal. It and a negative number
    // must give null instead of a neighbouring entry.
    EXPECT_EQ(library->GetSystemEntry(32), nullptr);
    EXPECT_EQ(library->GetSystemEntry(-1), nullptr);
    const OTreeNodeData* signal = library->GetSystemEntry(18);
    EXPECT_EQ(signal->Record->Type(), 200);
    // Byte 1 of a signal's record holds its number, the same value a gate stores in its input
    // byte.
    EXPECT_EQ(signal->Record->bytes[1], 18);
    // The gate's input 18 shows under it with the kind text of the signal's entry.
    const QString kind = library->GetEntryText(signal->NameRecord->Key());
    EXPECT_FALSE(kind.isEmpty());
    QTreeWidgetItem* gate = Node(w, Window(w, 0x00FF), 1);
    // The children follow the input bytes: byte 8 with the block comes first, byte 9 with the
    // signal second.
    ASSERT_EQ(gate->childCount(), 2);
    EXPECT_TRUE(gate->child(1)->text(0).contains(kind)) << gate->child(1)->text(0).toStdString();
    EXPECT_EQ(library->GetIconKeyOfType(21), 4);
}

TEST_F(LibraryTest, TheWindowMenuKeepsEveryWindowInsideTheArea)
{
    ImageBuilder b;
    b.Device(0, 21, 0, 0xFFFF).RecordByte(0, 4, 3).Name(0, 4, "Not-Halt");
    // This block is on no circuit, yet the gate in slot 2 reads it through link 33. It is shown
    // under the gate, so no default window opens and only the two circuit windows are expected
    // below.
    b.Device(1, 21, 0, 0).RecordByte(1, 4, 4).Name(1, 4, "Tuer");
    b.Device(2, 41, 0, 0x00FF).RecordByte(2, 8, 33).Name(2, 15, "Freigabe");
    b.Device(3, 80, 0, 0x00FF).Name(3, 28, "Start 1");
    b.Device(4, 80, 0, 0xFF00).Name(4, 28, "Start 2");
    b.Device(5, 100, 0, 0x00FF).Name(5, 40, "Ausgang 1");
    b.Device(6, 100, 0, 0xFF00).Name(6, 40, "Ausgang 2");
    b.Byte(image::kOutputMode, 1);
    // The symbols of the build, for the picture.
    std::filesystem::create_directories(root_ / "prefix/share/vistel3");
    // The parent directory has to exist before the link can be made, and both must be in place
    // before the main window is opened.
    std::filesystem::create_directory_symlink(VISTEL_BUILT_BITMAPS, root_ / "prefix/share/vistel3/BITMAPS");
    THauptFenster* w = Open(b);
    w->resize(1200, 800);
    QCoreApplication::processEvents();
    ASSERT_EQ(Captions(w), (QStringList{"TV_OSSD1", "TV_OSSD2"}));
    for (const char* item : {"WindowCascadeItem", "WindowTileHorizontalItem", "WindowTileVerticalItem"}) {
        w->Item(QLatin1String(item))->trigger();
        QCoreApplication::processEvents();
        // The viewport is the area the subwindows are placed in, so its rectangle and their
        // geometry share one coordinate system and can be compared directly.
        const QRect area = MainWindowTestAccess::MdiArea(*w)->viewport()->rect();
        for (QMdiSubWindow* frame : MainWindowTestAccess::MdiArea(*w)->subWindowList()) {
            EXPECT_TRUE(frame->isVisible()) << item;
            EXPECT_TRUE(area.contains(frame->geometry())) << item;
        }
    }
    // The OSSD 1 window ends on top.
    EXPECT_EQ(MainWindowTestAccess::MdiArea(*w)->activeSubWindow()->widget(), Window(w, 0x00FF));
    Screenshot(w, QStringLiteral("working_windows"));
}

// The Window menu lists every working window by its caption and checks the one on top, also
// when read without being opened (as a screen reader does) and while another window has the
// focus.
TEST_F(WorkingWindowsTest, TheWindowMenuListsEveryWindowAndChecksTheActiveOne)
{
    // One block on each circuit and none without, so two windows open and there is no default
    // window until the menu creates one.
    ImageBuilder b;
    b.Device(0, 21, 0, 0x00FF).RecordByte(0, 4, 3).Name(0, 4, "Not-Halt");
    b.Device(1, 21, 0, 0xFF00).RecordByte(1, 4, 4).Name(1, 4, "Tuer");
    THauptFenster* w = Open(b);
    ASSERT_EQ(w->FindDefaultWindow(), nullptr);
    // Picks the window entries out of the menu: they are checkable, and their object names do not
    // begin with Window as those of the fixed commands do. The list is fetched anew each time,
    // since the menu may replace its actions.
    const auto entries = [&] {
        QList<QAction*> list;
        for (QAction* a : MainWindowTestAccess::WindowMenu(*w)->actions())
            if (a->isCheckable() && !a->objectName().startsWith(QLatin1String("Window")))
                list << a;
        return list;
    };
    // Compares the entries with the subwindows position by position, so both lists must have the
    // same order. Exactly one entry may be checked, and it must belong to the given window. A size
    // mismatch leaves only this lambda, so the test goes on with its next step.
    const auto check = [&](const char* when, QWidget* top) {
        const QList<QAction*> list = entries();
        const QList<QMdiSubWindow*> frames = MainWindowTestAccess::MdiArea(*w)->subWindowList();
        ASSERT_EQ(list.size(), frames.size()) << when;
        int checked = 0;
        for (int i = 0; i < list.size(); ++i) {
            EXPECT_TRUE(list[i]->text().endsWith(frames[i]->windowTitle())) << when << " " << i;
            EXPECT_FALSE(frames[i]->windowTitle().trimmed().isEmpty()) << when << " " << i;
            if (list[i]->isChecked()) {
                ++checked;
                EXPECT_EQ(frames[i]->widget(), top) << when;
            }
        }
        EXPECT_EQ(checked, 1) << when;
    };
    w->Item(QStringLiteral("WindowNewItem"))->trigger();
    QCoreApplication::processEvents();
    ASSERT_NE(w->FindDefaultWindow(), nullptr);
    check("after a new window", w->FindDefaultWindow());
    w->Item(QStringLiteral("WindowCascadeItem"))->trigger();
    QCoreApplication::processEvents();
    // Cascading raises the OSSD 1 window even though the new default window was active before.
    check("after cascade", Window(w, 0x00FF));
    // Another window chosen from the list is the checked one next time.
    entries()[1]->trigger();
    check("after choosing from the list", MainWindowTestAccess::MdiArea(*w)->subWindowList()[1]->widget());
    QWidget other;
    other.resize(100, 100);
    other.show();
    other.activateWindow();
    // Activation is up to the window system and may take a moment. Without waiting, the main
    // window could still have the focus and the case would not be tested.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    w->Item(QStringLiteral("WindowCascadeItem"))->trigger();
    QCoreApplication::processEvents();
    check("while another window has the focus", Window(w, 0x00FF));
    // Emits the signal Qt sends before a menu opens, so the refresh tied to it runs without a
    // popup on the screen.
    emit MainWindowTestAccess::WindowMenu(*w)->aboutToShow();
    check("opened", Window(w, 0x00FF));
    // The menu is opened for real only when a picture is wanted, and hidden again afterwards.
    if (!qEnvironmentVariableIsEmpty("VISTEL_SCREENSHOT_DIR")) {
        MainWindowTestAccess::WindowMenu(*w)->popup(w->mapToGlobal(QPoint(250, 30)));
        QCoreApplication::processEvents();
        Screenshot(MainWindowTestAccess::WindowMenu(*w), QStringLiteral("window_menu"));
        MainWindowTestAccess::WindowMenu(*w)->hide();
    }
}

// Cascaded windows fill the area less the cascade offset, the top one last: at file open and
// after "Überlappend" alike.
TEST_F(WorkingWindowsTest, CascadedWindowsTakeTheAreaLessTheCascadeOffset)
{
    ImageBuilder b;
    b.Device(0, 21, 0, 0x00FF).RecordByte(0, 4, 3).Name(0, 4, "Not-Halt");
    b.Device(1, 21, 0, 0xFF00).RecordByte(1, 4, 4).Name(1, 4, "Tuer");
    // No gate reads this block and it is on no circuit, so it brings the default window as the
    // third one.
    b.Device(2, 21, 0, 0).RecordByte(2, 4, 5).Name(2, 4, "Frei");
    const std::string file = root_ / "work.WQ3";
    b.WriteFile(file);
    // Open is not used here because the main window must have its final size before the file is
    // read. Otherwise the first check would compare a cascade laid out for another area.
    THauptFenster* w = Show();
    w->resize(1200, 1000);
    QCoreApplication::processEvents();
    const auto check = [&](const char* when) {
        const QRect area = MainWindowTestAccess::MdiArea(*w)->viewport()->rect();
        // In stacking order the lowest window comes first and the top one last, so the index is
        // also the number of cascade steps.
        const QList<QMdiSubWindow*> frames = MainWindowTestAccess::MdiArea(*w)->subWindowList(QMdiArea::StackingOrder);
        ASSERT_EQ(frames.size(), 3) << when;
        // The offset is measured between the two lowest windows rather than fixed, since it may
        // depend on the style. It only has to be positive and equal in both directions.
        const QPoint step = frames[1]->pos() - frames[0]->pos();
        EXPECT_GT(step.x(), 0) << when;
        EXPECT_EQ(step.x(), step.y()) << when;
        for (int i = 0; i < frames.size(); ++i) {
            EXPECT_EQ(frames[i]->pos(), QPoint(i * step.x(), i * step.y())) << when << " " << i;
            // With three windows the last one is shifted by two steps, so each is smaller than the
            // area by two steps. With a step of 30 and an area of 1000 by 800 they measure 940 by
            // 740, and the top one, at 60, 60, ends exactly at the corner.
            EXPECT_EQ(frames[i]->size(), area.size() - QSize(2 * step.x(), 2 * step.y())) << when << " " << i;
        }
        EXPECT_EQ(frames.last()->widget(), Window(w, 0x00FF)) << when << ": the OSSD 1 window on top";
    };
    ASSERT_TRUE(w->OpenConfigurationFile(QString::fromStdString(file), false));
    QCoreApplication::processEvents();
    check("at file open");
    // Spoils the layout on purpose, so that the second check passes only if cascading sets the
    // sizes again.
    MainWindowTestAccess::MdiArea(*w)->subWindowList().first()->resize(200, 150);
    w->Item(QStringLiteral("WindowCascadeItem"))->trigger();
    QCoreApplication::processEvents();
    check("after cascade");
    Screenshot(w, QStringLiteral("cascaded_windows"));
}

}  // namespace

namespace {

TEST_F(LibraryTest, AUserBlockGetsItsOwnWindowAndGoesBackWhenDissolved)
{
    // Follows a user block through its life: created from a gate, shown in a window of its own,
    // hidden by closing, and finally dissolved, when the gate must show its two inputs in the
    // circuit's window again.
    ImageBuilder b;
    b.Device(0, 21).Name(0, 4, "In A");
    b.Device(1, 21).Name(1, 4, "In B");
    b.Device(2, 40).RecordByte(2, 8, 32).RecordByte(2, 9, 33).Name(2, 14, "Tor");
    THauptFenster* w = Open(b);
    TWorkingWindowForm* one = Window(w, 0x00FF);
    QTreeWidgetItem* gate = Node(w, one, 2);
    ASSERT_TRUE(one->CanCreateUserBlock(gate));
    one->CreateUserBlock(gate);
    QCoreApplication::processEvents();

    // A user block's window has no circuit of its own, hence mask 0; the second argument separates
    // it from circuit windows.
    TWorkingWindowForm* block = w->FindWorkingWindow(0, true);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(block->GetWindowName(), QStringLiteral("Tor"));
    ASSERT_NE(block->GetSingleRoot(), nullptr);
    EXPECT_EQ(block->GetSingleRoot()->childCount(), 2) << "the block's own window shows its inputs";
    // The circuit's window shows the block as one leaf that leads to its window.
    gate = Node(w, Window(w, 0x00FF), 2);
    // Fetched again because creating the user block rebuilt the circuit's tree, and the old node
    // must not be used any more.
    ASSERT_NE(gate, nullptr);
    EXPECT_EQ(gate->childCount(), 0);
    EXPECT_EQ(PayloadOf(gate)->Window, block);
    TDeviceLibraryForm* library = Library(w);
    ASSERT_NE(library->FindUserBlock(w->Configuration->GetDevice(2)), nullptr);
    EXPECT_EQ(library->GetUserRoot()->childCount(), 1);
    // Its window cannot take the block's root drops.
    EXPECT_EQ(Validate(block, library->TV_AUSWAHL, block->Root(), library->TV_AUSWAHL->topLevelItem(0)->child(0)), 0);

    // Closing only hides it; dissolving gives the block back to the circuit.
    block->Frame()->close();
    QCoreApplication::processEvents();
    // The same window object is still registered after closing, so the leaf in the circuit's
    // window keeps a valid target.
    ASSERT_EQ(w->FindWorkingWindow(0, true), block);
    EXPECT_FALSE(block->Frame()->isVisible());
    QPointer<TWorkingWindowForm> gone = block;
    // The menu command takes no arguments and acts on the selected tree and node, so both are set
    // as a click in the block's window would set them.
    MainWindowTestAccess::SelectedTree(*w) = block->TV_OSSD;
    MainWindowTestAccess::SelectedNode(*w) = block->GetSingleRoot();
    w->PopupDeleteUserItemClick();
    // The window is removed by a deferred deletion, which has to be delivered explicitly before
    // the pointer can be checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
    EXPECT_TRUE(gone.isNull());
    // A symbol of 0 means that the slot is an ordinary block again.
    EXPECT_EQ(w->Configuration->GetUserSymbolAt(2), 0);
    EXPECT_EQ(library->GetUserRoot()->childCount(), 0);
    EXPECT_EQ(Node(w, Window(w, 0x00FF), 2)->childCount(), 2);
}

}  // namespace

namespace {

// Every node of every window dropped onto every other with every modifier: whatever the rules
// accept leaves a sound table (links point to lower blocks, the count matches) and every
// refusal leaves the image as it was.
TEST_F(DropTest, ManyDropsKeepTheTableSound)
{
    THauptFenster* w = OpenBase();
    OASiKonfiguration& m = *w->Configuration;
    dialog_.answer = vistel::ui::mrOk;
    // One input, two kinds of gate, a system signal and a start block, so the draws from the
    // library reach different drop rules.
    library_.Entry(20, 0, 4);
    library_.Entry(41, 0, 15);
    library_.Entry(200, 2, 49);
    library_.Entry(80, 0, 28);
    library_.Entry(40, 0, 14);
    // Collects plain pointers that are valid only until the tree is next rebuilt. The rounds below
    // therefore collect them anew and drop them after one use.
    const auto nodes = [&](QTreeWidget* tree) {
        std::vector<QTreeWidgetItem*> list;
        for (QTreeWidgetItemIterator it(tree); *it; ++it)
            list.push_back(*it);
        return list;
    };
    // Returns an empty string for a sound table, otherwise a description of the first bad link, or
    // "count" when the occupied slots do not match the model's own number.
    const auto sound = [&]() -> std::string {
        int count = 0;
        for (int slot = 0; slot < 48; ++slot) {
            const DeviceRecord* r = m.GetDevice(slot);
            if (!r)
                continue;
            ++count;
            for (int byte : {8, 9, 12, 13, 14, 15}) {
                const int v = (*r)[static_cast<std::size_t>(byte)];
                // Gates of type 40 and 41 use all six bytes as inputs. For other types only 8, 9
                // and 12 are taken as links, since the remaining bytes may hold values that are
                // not links.
                const bool link = r->Type() == 40 || r->Type() == 41 ? true : byte == 8 || byte == 9 || byte == 12;
                // A link must point below its own slot. In slot 2 the value 33 is fine, while 34
                // would be the block itself and 35 a later one. Values under 32 are not slots and
                // pass.
                if (link && v >= 32 && v >= slot + 32 && !(r->Type() >= 100 && (byte == 14 || byte == 15)))
                    return "slot " + std::to_string(slot) + " byte " + std::to_string(byte) + " links " +
                           std::to_string(v);
            }
        }
        return count == m.GetDeviceCount() ? std::string() : "count";
    };
    // A fixed start value makes every run draw the same sequence, so the round named in a failure
    // can be reached again. Adding or removing a draw changes all rounds after it.
    std::uint32_t seed = 12345;
    // Gives a number from 0 to n - 1, or 0 for n = 0. The multiplication wraps around as unsigned
    // arithmetic does, and the lowest eight bits are discarded because they repeat soonest in such
    // a generator.
    const auto next = [&](std::size_t n) {
        seed = seed * 1103515245u + 12345u;
        return n ? (seed >> 8) % n : 0;
    };
    int accepted = 0;
    int userBlocks = 0;
    for (int round = 0; round < 600; ++round) {
        // Fetched in every round, because the previous one may have opened or closed windows.
        QList<TWorkingWindowForm*> forms = w->WorkingWindowForms();
        ASSERT_FALSE(forms.isEmpty());
        TWorkingWindowForm* target = forms[static_cast<int>(next(forms.size()))];
        // Now and then a gate becomes a user block of its own, or one is dissolved.
        if (next(12) == 0) {
            const std::vector<QTreeWidgetItem*> all = nodes(target->TV_OSSD);
            if (QTreeWidgetItem* n = all[next(all.size())]; target->CanCreateUserBlock(n)) {
                target->CreateUserBlock(n);
                ++userBlocks;
            }
            QCoreApplication::processEvents();
            continue;
        }
        // Dissolving leaves the window standing, so it is deleted here and the deletion delivered
        // at once. Otherwise a later round could choose a window whose block is gone.
        if (next(20) == 0 && target->IsUserBlockWindow()) {
            target->DissolveUserBlock();
            target->Frame()->deleteLater();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            QCoreApplication::processEvents();
            continue;
        }
        const bool fromLibrary = next(3) == 0;
        // A third of the drops come from the test's library, the rest from any window. That window
        // may be the target itself, and the dragged node may even be the one it is dropped on.
        QTreeWidget* source = fromLibrary ? &library_.tree : forms[static_cast<int>(next(forms.size()))]->TV_OSSD;
        const std::vector<QTreeWidgetItem*> from = nodes(source);
        const std::vector<QTreeWidgetItem*> onto = nodes(target->TV_OSSD);
        QTreeWidgetItem* dragged = from[next(from.size())];
        QTreeWidgetItem* node = onto[next(onto.size())];
        const bool ctrl = next(2), shift = next(2);
        // Taken before the validation, so even a change made while merely judging the drop would
        // be noticed.
        const ConfigurationImage before = m.Image();
        const int mode = Validate(target, source, node, dragged, ctrl, shift);
        EXPECT_EQ(m.Image(), before) << "validation changes nothing";
        if (mode == 0)
            continue;
        ++accepted;
        target->ApplyTreeDrop(target->TV_OSSD, source, node, dragged, -1);
        QCoreApplication::processEvents();
        const std::string fault = sound();
        // Ends the test at the first unsound table, since every later round would build on it. The
        // message names the round and mode to look at.
        ASSERT_EQ(fault, "") << "round " << round << " mode " << mode;
    }
    // Guards against an empty success: if the rules refused nearly everything, the table would
    // stay sound without anything having been tested.
    EXPECT_GT(accepted, 40);
    EXPECT_GT(userBlocks, 0);
}

}  // namespace

namespace {

TEST_F(LibraryTest, AUserBlockWindowWhoseBlockIsDeletedGoesWithIt)
{
    // Here the block itself is deleted, not dissolved, from within its own window. The window must
    // then disappear together with the block and its entry in the library.
    ImageBuilder b;
    b.Device(0, 21).Name(0, 4, "In A");
    b.Device(1, 40).RecordByte(1, 8, 32).Name(1, 14, "Tor");
    THauptFenster* w = Open(b);
    TWorkingWindowForm* one = Window(w, 0x00FF);
    one->CreateUserBlock(Node(w, one, 1));
    QCoreApplication::processEvents();
    // Deleting the block destroys the window whose method is being called, so the test keeps only
    // a QPointer to it.
    QPointer<TWorkingWindowForm> block = w->FindWorkingWindow(0, true);
    ASSERT_FALSE(block.isNull());
    block->DeleteNode(block->GetSingleRoot(), true);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
    EXPECT_TRUE(block.isNull());
    // Only the gate is gone. Its input stays in the table and on circuit 1, which is why the OSSD
    // 1 window remains as the only one.
    EXPECT_EQ(w->Configuration->GetDeviceCount(), 1);
    EXPECT_EQ(Library(w)->GetUserRoot()->childCount(), 0);
    EXPECT_EQ(Captions(w), (QStringList{"TV_OSSD1"}));
}

}  // namespace
