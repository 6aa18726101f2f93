// The main window's tree services: block labels, nodes with their inputs, the dialog
// dispatch, the enabling of the edit commands, activate/deactivate and invert.
#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <map>

#include "ImageBuilder.h"
#include "MainWindowFixture.h"
#include "MainWindowTestAccess.h"
#include "OASiKonfiguration.h"
#include "TDeviceDlg.h"

namespace {

// The device library as the trees see it: kind texts "Kind<symbol>" and a few system signals.
class FakeLibrary : public QWidget, public IDeviceLibrary {
public:
    // Signals 2 and 6 are the two system signals the fake knows. Each gets name key 47 + n, so
    // signal 2 has key 49 and, having no user name, shows as "Kind49" in the gate test below.
    FakeLibrary()
    {
        for (int n : {2, 6}) {
            // The reference and the pointers handed to the payload stay good because std::map
            // keeps its elements where they are when others are inserted.
            auto& s = signals_[n];
            s.record.bytes[0] = 200;
            s.record.bytes[1] = static_cast<std::uint8_t>(n);
            s.name.SetKey(static_cast<std::uint16_t>(47 + n));
            s.data = std::make_unique<OTreeNodeData>(&s.record, &s.name, false);
        }
    }
    // The text carries the number it was asked for, so a label such as "Kind4" proves which key
    // the window looked up.
    QString GetEntryText(int imageIndex) const override { return QStringLiteral("Kind%1").arg(imageIndex); }
    int GetIconKeyOfType(int type) const override { return type == 59 ? 24 : 0; }
    // Returns nullptr for a number without an entry, so a test image may link signals 2 and 6 but
    // no others if it expects a node.
    OTreeNodeData* GetSystemEntry(int n) const override
    {
        const auto it = signals_.find(n);
        return it == signals_.end() ? nullptr : it->second.data.get();
    }
    QTreeWidgetItem* AddUserBlock(OTreeNodeData*) override { return nullptr; }
    QTreeWidgetItem* FindUserBlock(const DeviceRecord*) const override { return nullptr; }
    void DeleteUserBlock(QTreeWidgetItem*) override {}
    void UpdateUserBlockIcon(QTreeWidgetItem*) override {}
    void ShiftUserBlock(const DeviceRecord*, int) override {}
    void ClearShiftMarks() override {}

private:
    // data points at record and name of the same object. Moving or copying a Signal elsewhere
    // would leave the payload pointing at the old place, so entries are filled in place in the
    // map. data is declared last and is therefore destroyed before the records it refers to.
    struct Signal {
        DeviceRecord record{};
        DeviceNameRecord name{};
        std::unique_ptr<OTreeNodeData> data;
    };
    std::map<int, Signal> signals_;
};

// A working window with one circuit tree; its drop answers and diagram state are set by the test.
class FakeWorkingWindow : public QWidget, public IWorkingWindowTrees {
public:
    // The object name matters as much as the tree: the gate test gets free positions under
    // "TV_OSSD1" and none under "TV_AUSWAHL". The tree is a child widget and goes with this
    // window.
    explicit FakeWorkingWindow(const QString& treeName)
    {
        tree = new QTreeWidget(this);
        tree->setObjectName(treeName);
        tree->setHeaderHidden(true);
        tree->setIconSize(QSize(48, 24));
        (new QVBoxLayout(this))->addWidget(tree);
    }
    bool IsForm(const TWorkingWindowForm*) const override { return false; }
    bool ShowsDiagram() const override { return diagram; }
    bool HasSelectedLink() const override { return false; }
    // Answers by modifier alone and ignores the nodes. Ctrl wins when both modifiers are set, so
    // dropShift is reached only without Ctrl.
    int ValidateTreeDrop(QTreeWidget*, QTreeWidget*, QTreeWidgetItem*, QTreeWidgetItem*, bool ctrl, bool shift) override
    {
        return ctrl ? dropCtrl : shift ? dropShift : dropPlain;
    }
    bool CanCreateUserBlock(QTreeWidgetItem*) override { return false; }
    void Print() override {}
    void OriginalSize() override {}
    void DeleteAllDevices() override {}
    void CreateUserBlock(QTreeWidgetItem*) override {}
    void ChooseUserIcon() override {}
    void DissolveUserBlock() override {}

    QTreeWidget* tree = nullptr;
    bool diagram = false;
    int dropPlain = 0, dropShift = 0, dropCtrl = 0;
};

// A block dialog that answers as told and remembers how it was called.
class FakeDialog : public TDeviceDlg {
public:
    // The edit callback changes the record before the answer is returned, even when the answer is
    // a cancel. That lets a test check that the caller puts the record back itself.
    int Execute(QObject*, OASiKonfiguration*, OTreeNodeData* nodeData, bool show, int index, std::uint8_t, OTreeNodeData*,
                OTreeNodeData*) override
    {
        ++calls;
        lastShow = show;
        lastIndex = index;
        if (edit && nodeData && nodeData->Record)
            edit(*nodeData->Record);
        return result;
    }
    // 1 is OK and the default 2 is cancel, so a test that sets nothing gets a cancelled dialog.
    int result = 2;
    int calls = 0;
    bool lastShow = false;
    int lastIndex = 0;
    // Left empty, the dialog leaves the record as it received it.
    std::function<void(DeviceRecord&)> edit;
};

// Open() starts the main window on an image written to disk, Window() adds a tree built from that
// image, and Select() brings the edit commands up to date. Tests call them in this order, because
// Window() reads the configuration that Open() loaded.
class TreesTest : public MainWindowFixture {
protected:
    THauptFenster* Open(const ImageBuilder& builder, bool show = true)
    {
        const std::string file = root_ / "trees.WQ3";
        builder.WriteFile(file);
        // show = false goes through Start() instead of Show(), for tests that need the services
        // but not a visible window.
        THauptFenster* w = show ? Show() : Start();
        // The library is in place before any node is built, since kind texts and system signals
        // are looked up through it while the tree is filled.
        ownedLibrary_ = std::make_unique<FakeLibrary>();
        library_ = ownedLibrary_.get();
        MainWindowTestAccess::DeviceLibrary(*w) = library_;
        // One shared dialog answers for whatever type is asked. The type is recorded first, so a
        // test can tell which dialog the window wanted and, from an empty list, that it wanted
        // none.
        w->DialogForType = [this](int type) {
            requestedTypes_.push_back(type);
            return &dialog_;
        };
        // The file is read straight through the configuration and not through the window's open
        // command, so the undo history has to be set up by hand afterwards. EXPECT is used because
        // ASSERT cannot return from a function with a result.
        EXPECT_EQ(w->Configuration->ReadConfigurationFile(file), 0);
        // As opening a file does: the loaded image is the first undo state.
        w->Configuration->ClearUndo();
        // This first state is the base to return to and does not count as undoable: tests expect
        // CanUndo() to be false until a command has changed something.
        w->Configuration->SaveUndoStep();
        return w;
    }

    // A circuit tree with one root per block, as the working windows build it.
    FakeWorkingWindow* Window(THauptFenster* w, const QString& treeName = QStringLiteral("TV_OSSD1"))
    {
        // The window has no parent widget, so windows_ is its owner. The returned pointer is good
        // until TearDown().
        auto* window = new FakeWorkingWindow(treeName);
        windows_.emplace_back(window);
        w->WatchTree(window->tree);
        // Slots of type 0 are empty and get no root, while a deactivated block has type 1 and does
        // get one. A root's index therefore equals its slot only when the test fills the slots
        // from 0 without gaps, which the tests here rely on.
        for (int slot = 0; slot < 48; ++slot)
            if (const DeviceRecord* r = w->Configuration->GetDevice(slot); r && r->Type() != 0)
                w->AddTreeNode(window->tree, nullptr, w->Configuration->GetDevice(slot),
                               w->Configuration->GetDeviceName(slot), false);
        return window;
    }

    void Select(THauptFenster* w, FakeWorkingWindow* window, QTreeWidgetItem* node)
    {
        // Setting an item that is already current makes Qt send no change signal, so TV_Change()
        // is called directly as well. Without it, selecting the same node twice after changing
        // some state would leave the commands as they were. A null node clears the selection.
        window->tree->setCurrentItem(node);
        w->TV_Change(window->tree, node);
    }

    bool Enabled(THauptFenster* w, const char* item) { return w->Item(QLatin1String(item))->isEnabled(); }

    void TearDown() override
    {
        // The trees go before the base class takes down its part. Left to the member destructors,
        // they would outlive the fixture's TearDown().
        windows_.clear();
        MainWindowFixture::TearDown();
    }

    // Destroyed with the fixture object and so after TearDown(), which means the main window can
    // still reach the library while it is being closed.
    std::unique_ptr<FakeLibrary> ownedLibrary_;
    FakeLibrary* library_ = nullptr;
    FakeDialog dialog_;
    std::vector<int> requestedTypes_;
    std::vector<std::unique_ptr<FakeWorkingWindow>> windows_;
};

// Lists the direct children only. A free position is recognised by its payload and not by its
// text, so the result does not depend on how a placeholder is labelled.
QStringList Children(const QTreeWidgetItem* node)
{
    QStringList texts;
    for (int i = 0; i < node->childCount(); ++i)
        texts << (PayloadOf(node->child(i)) && PayloadOf(node->child(i))->Placeholder ? QStringLiteral("<free>")
                                                                                      : node->child(i)->text(0));
    return texts;
}

// ----------------------------------------------------------------------------------------
// Labels

TEST_F(TreesTest, BlockLabels)
{
    // The slot gives the block number, 32 + slot, so slot 0 is "[32]" and slot 8 would be "[40]".
    // The second argument of Name() is the key that returns as the kind: 4 becomes "Kind4".
    ImageBuilder b;
    b.Device(0, 20).RecordByte(0, 4, 5).Name(0, 4, "Not-Halt");
    // Bytes 6 and 7 are the standard address word: 3 and 1 read as "#3, In-1". Byte 4 is the safe
    // address, here 6. The name is given in Latin-1 (\xFC), while the expected texts below are
    // UTF-8.
    b.Device(1, 24, 7).RecordByte(1, 4, 6).RecordByte(1, 6, 3).RecordByte(1, 7, 1).Name(1, 5, "T\xFCr");
    // 0xFF in both bytes 10 and 11 stands for a time without end and must come out as "unendlich",
    // not as a number of seconds.
    b.Device(2, 21, 1).RecordByte(2, 4, 7).RecordByte(2, 10, 0xFF).RecordByte(2, 11, 0xFF).Name(2, 4, "Gitter");
    // The second address word lies in bytes 14 and 15. 0x0E splits into 0x02 for the point, 0x04
    // for an output and 0x08 for the star, which gives "Out-2*". The invert test toggles the same
    // 0x08 in byte 7.
    b.Device(3, 66).RecordByte(3, 6, 3).RecordByte(3, 7, 0).RecordByte(3, 14, 4).RecordByte(3, 15, 0x0E).Name(3, 63, "EDM");
    // 0x29 is address 9 plus 0x20 for the second circuit, hence "#9 (ASI-2)". The value 100 in
    // byte 10 shows as 0.500 s, that is steps of 5 ms, and the 3 in byte 13 as 3.000 s.
    b.Device(4, 104).RecordByte(4, 6, 0x29).RecordByte(4, 7, 4).RecordByte(4, 10, 100).RecordByte(4, 13, 3).Name(4, 37, "Tür zu");
    // 0x87 is address 7 plus 0x80, which marks an A slave: "#7A".
    b.Device(5, 130).RecordByte(5, 6, 0x87).Name(5, 39, "Aktor");
    b.Device(6, 41).Name(6, 18, "");
    b.Deactivated(7, 20, 1, 32).RecordByte(7, 4, 9).Name(7, 4, "aus");
    b.Device(8, 24, 7).RecordByte(8, 4, 6).Name(8, 5, "ohne Wort");
    THauptFenster* w = Open(b, false);
    OASiKonfiguration& m = *w->Configuration;
    // A system signal lives outside the image's device slots, so its record is made by hand. Its
    // number is byte 1, and 5 is shown as it is, without the 32 that is added for slots.
    const DeviceRecord signal = [] {
        DeviceRecord r{};
        r.bytes[0] = 200;
        r.bytes[1] = 5;
        return r;
    }();
    DeviceNameRecord signalName{};
    signalName.SetKey(52);

    struct Case {
        const char* what;
        const DeviceRecord* record;
        const DeviceNameRecord* name;
        // The bits as the cases show them: 0x1 number, 0x2 address, 0x4 user name, 0x8 kind,
        // 0x1000 parameters. 0x20 reduces the label to the name even with the other bits set, and
        // 0x200 drops the user name although 0x4 asks for it.
        std::uint32_t flags;
        // underParent matters for a deactivated block: as an input it shows the value it stands
        // for, "[TRUE]", and as a root it does not. multiLine puts the parts on lines of their
        // own.
        bool underParent, multiLine;
        const char* expected;
    } cases[] = {
        {"safe address only", m.GetDevice(0), m.GetDeviceName(0), 31, false, false, "[32][#5]\"Not-Halt\" - Kind4"},
        {"safe and standard address in one bracket", m.GetDevice(1), m.GetDeviceName(1), 31, false, false,
         "[33][#6 / #3, In-1]\"Tür\" - Kind5"},
        {"safe address whose standard word is empty closes", m.GetDevice(8), m.GetDeviceName(8), 0x2, false, false,
         "[#6]"},
        {"infinite time", m.GetDevice(2), m.GetDeviceName(2), 0x1004, false, false,
         "\"Gitter\"Synchronisationszeit:   unendlich"},
        {"multi-line", m.GetDevice(0), m.GetDeviceName(0), 31, false, true, "[32]\n[#5]\n\"Not-Halt\"\nKind4"},
        {"type 66 with two address words", m.GetDevice(3), m.GetDeviceName(3), 0x3, false, false,
         "[35][#3, In-0][#4, Out-2*]"},
        {"type 104: kind and two parameter lines", m.GetDevice(4), m.GetDeviceName(4), 0x100A, false, true,
         "[#9 (ASI-2), Out-0]\nKind37 mit Stopp-Kategorie 1\nRelais-Verzögerung :0.500 s\nZuhaltungsverzögerung: 3.000 s"},
        {"type 130: A slave, no diagnosis type", m.GetDevice(5), m.GetDeviceName(5), 0xA, false, false,
         "[#7A] - Kind39 Diagnosetyp --"},
        {"type 200 numbers by its signal", &signal, &signalName, 0x9, true, false, "[5] - Kind52"},
        {"unnamed block", m.GetDevice(6), m.GetDeviceName(6), 0x5, false, false, "[38]\"\""},
        {"deactivated under a parent", m.GetDevice(7), m.GetDeviceName(7), 0x6, true, false, "[TRUE]\"aus\""},
        {"deactivated at the root", m.GetDevice(7), m.GetDeviceName(7), 0x6, false, false, "\"aus\""},
        {"name only", m.GetDevice(0), m.GetDeviceName(0), 0x3F, false, false, "\"Not-Halt\""},
        {"no user name", m.GetDevice(0), m.GetDeviceName(0), 0x20F, false, false, "[32][#5] - Kind4"},
        {"no name record", m.GetDevice(0), nullptr, 31, false, false, ""},
    };
    for (const Case& c : cases) {
        // The flags are not an argument: GetDeviceNodeText() reads them from the window, so they
        // must be set before each call.
        w->ViewFlags = c.flags;
        EXPECT_EQ(w->GetDeviceNodeText(c.record, c.name, c.underParent, c.multiLine), QString::fromUtf8(c.expected))
            << c.what;
    }
    // Without this hook the same block showed "Diagnosetyp --" above. With 0x8 alone nothing
    // stands before the kind, so the " - " separator has to be absent too.
    w->DiagnosisTypeOf = [](const DeviceRecord&) { return 2; };
    w->ViewFlags = 0x8;
    EXPECT_EQ(w->GetDeviceNodeText(m.GetDevice(5), m.GetDeviceName(5), false, false), "Kind39 Diagnosetyp 2");
    // Without the library window the kind part is empty.
    MainWindowTestAccess::DeviceLibrary(*w) = nullptr;
    // Asking for the kind without a library must drop the separator along with the text, not leave
    // a label ending in " - ".
    w->ViewFlags = 31;
    EXPECT_EQ(w->GetDeviceNodeText(m.GetDevice(0), m.GetDeviceName(0), false, false), "[32][#5]\"Not-Halt\"");
}

// ----------------------------------------------------------------------------------------
// Nodes and inputs

TEST_F(TreesTest, GateInputsWithPlaceholdersForFreePositions)
{
    ImageBuilder b;
    b.Device(0, 20).RecordByte(0, 4, 5).Name(0, 4, "A");
    b.Device(1, 41).Name(1, 18, "und leer");                                     // no inputs
    // Bytes 8 and 9 hold a gate's first two inputs: 0 is free, a small number such as 2 is a
    // system signal, and 32 + slot is a block. Here byte 9 = 32 links slot 0 and byte 8 stays
    // free, so the placeholder comes first.
    b.Device(2, 40).RecordByte(2, 9, 32).Name(2, 17, "oder");                      // input 1 only
    b.Device(3, 41).RecordByte(3, 8, 2).RecordByte(3, 9, 33).Name(3, 18, "und");   // signal and block
    b.Device(4, 43, 1).Name(4, 20, "verzögert");
    THauptFenster* w = Open(b, false);
    // Names only, which keeps the expected child texts down to the quoted name.
    w->ViewFlags = 0x4;
    FakeWorkingWindow* window = Window(w);
    QTreeWidget* tree = window->tree;
    ASSERT_EQ(tree->topLevelItemCount(), 5);
    EXPECT_EQ(Children(tree->topLevelItem(1)), (QStringList{"<free>", "<free>"}));
    EXPECT_EQ(Children(tree->topLevelItem(2)), (QStringList{"<free>", "\"A\""}));
    // Byte 8 = 2 is signal 2, which has no user name and shows its kind text in the quotes. Byte 9
    // = 33 is slot 1, the empty gate.
    EXPECT_EQ(Children(tree->topLevelItem(3)), (QStringList{"\"Kind49\"", "\"und leer\""}));
    // A linked block brings its own inputs along, placeholders included, and not just its label.
    EXPECT_EQ(Children(tree->topLevelItem(3)->child(1)), (QStringList{"<free>", "<free>"}));
    EXPECT_EQ(Children(tree->topLevelItem(4)), (QStringList{"<free>"}));
    EXPECT_TRUE(tree->topLevelItem(3)->isExpanded());
    // The signal's node names its parent's link byte.
    EXPECT_EQ(w->GetInputByteOfNode(tree->topLevelItem(3)->child(0)), &w->Configuration->GetDevice(3)->bytes[8]);
    // A linked block is a node with a record of its own, so no link byte is named for it, unlike
    // for a signal.
    EXPECT_EQ(w->GetInputByteOfNode(tree->topLevelItem(3)->child(1)), nullptr);

    // The catalogue's own tree shows no free positions.
    auto* catalogue = new FakeWorkingWindow(QStringLiteral("TV_AUSWAHL"));
    windows_.emplace_back(catalogue);
    QTreeWidgetItem* gate = w->AddTreeNode(catalogue->tree, nullptr, w->Configuration->GetDevice(1),
                                           w->Configuration->GetDeviceName(1), false);
    // The same empty gate had two placeholders in the circuit tree above, so the tree's name alone
    // makes the difference.
    EXPECT_EQ(gate->childCount(), 0);
}

TEST_F(TreesTest, ACraftedFileWhoseInputsFormACycleShowsAFiniteTree)
{
    // The links are 32 for A, 33 for B and 34 for C. A node builder that follows them without
    // checking the branch above would recurse without end.
    ImageBuilder b;
    b.Device(0, 40).RecordByte(0, 8, 33).RecordByte(0, 9, 32).Name(0, 17, "A");  // B and itself
    b.Device(1, 41).RecordByte(1, 8, 34).Name(1, 18, "B");                        // C
    b.Device(2, 42).RecordByte(2, 8, 32).RecordByte(2, 9, 33).Name(2, 19, "C");  // A and B
    const std::string file = root_ / "cycle.WQ3";
    b.WriteFile(file);
    THauptFenster* w = Show();
    // The window's own open command is used here, so the file takes the way a user's file would.
    // No fake library or dialog is installed in this test.
    ASSERT_TRUE(w->OpenConfigurationFile(QString::fromStdString(file), false));
    w->ViewFlags = 0x4;
    FakeWorkingWindow* window = Window(w);
    QTreeWidget* tree = window->tree;
    ASSERT_EQ(tree->topLevelItemCount(), 3);
    // A: B -> C (C's inputs A and B are on the branch already); its self-link adds nothing.
    QTreeWidgetItem* a = tree->topLevelItem(0);
    // Byte 9 of A is 32, A itself. The position is taken, so it gives neither a node nor a
    // placeholder, unlike the free second input of B in the next check.
    EXPECT_EQ(Children(a), (QStringList{"\"B\""}));
    EXPECT_EQ(Children(a->child(0)), (QStringList{"\"C\"", "<free>"}));
    EXPECT_EQ(a->child(0)->child(0)->childCount(), 0);
    int nodes = 0;
    for (QTreeWidgetItemIterator it(tree); *it; ++it)
        ++nodes;
    // A block may return on another branch but not below itself. Traced that way the three roots
    // give 4 + 4 + 6 = 14 nodes, so the bound leaves room while still catching runaway growth.
    EXPECT_LT(nodes, 30);
    window->show();
    Screenshot(window, QStringLiteral("trees_cycle"));
}

// ----------------------------------------------------------------------------------------
// Dialog dispatch

TEST_F(TreesTest, EditDeviceDispatchesByType)
{
    ImageBuilder b;
    b.Device(0, 20).RecordByte(0, 4, 5).Name(0, 4, "A");
    b.Device(1, 62).Name(1, 63, "EDM?");
    b.Device(2, 29).Name(2, 16, "Muting");
    b.Deactivated(3, 80, 0).Name(3, 28, "Start aus");
    b.Deactivated(4, 20, 1).RecordByte(4, 4, 6).Name(4, 4, "Eingang aus");
    b.Device(5, 250).Name(5, 1, "unbekannt");
    THauptFenster* w = Open(b, false);
    OASiKonfiguration& m = *w->Configuration;
    // Each call makes a fresh payload around the slot's records. It lives just for the call, which
    // is enough because EditDevice() is expected to be finished with it when it returns.
    auto edit = [&](int slot) {
        OTreeNodeData data(m.GetDevice(slot), m.GetDeviceName(slot), false);
        return w->EditDevice(nullptr, &data, true, -1);
    };
    dialog_.result = 1;
    EXPECT_EQ(edit(0), 1);
    EXPECT_EQ(requestedTypes_.back(), 20);
    EXPECT_EQ(edit(1), 1);
    EXPECT_EQ(requestedTypes_.back(), 66) << "EDM with operational switching edits as type 66";
    // Cleared so that the empty list two lines on speaks for the muting block alone. The answer 2
    // then comes without any dialog having been asked for.
    requestedTypes_.clear();
    EXPECT_EQ(edit(2), 2) << "muting not enabled";
    EXPECT_TRUE(requestedTypes_.empty());
    EXPECT_EQ(edit(3), 1);
    // Both deactivated blocks carry type 1 whatever they were before, here 80, so they share one
    // dialog.
    EXPECT_EQ(requestedTypes_.back(), 1);
    EXPECT_FALSE(dialog_.lastShow) << "a deactivated start block decides itself whether to show";
    EXPECT_EQ(edit(4), 1);
    // The same show = true that the start block turned into false is passed on for a deactivated
    // input.
    EXPECT_TRUE(dialog_.lastShow);
    // A dialog that answers anything but 1 counts as cancelled.
    dialog_.result = 5;
    EXPECT_EQ(edit(0), 2);

    // A type without a dialog answers as cancelled and changes nothing.
    w->DialogForType = [](int) { return static_cast<TDeviceDlg*>(nullptr); };
    // Compared after both refused calls, for the unknown type 250 and for the ordinary type 20, so
    // a missing dialog leaves no trace in the image.
    const ConfigurationImage before = m.Image();
    EXPECT_EQ(edit(5), 2);
    EXPECT_EQ(edit(0), 2);
    EXPECT_EQ(m.Image(), before);
    DeviceRecord signal{};
    signal.bytes[0] = 200;
    DeviceNameRecord signalName{};
    OTreeNodeData data(&signal, &signalName, false);
    // DialogForType still returns null here, which gave 2 for the blocks above. The answer 1 shows
    // that a signal is settled before a dialog is looked for.
    EXPECT_EQ(w->EditDevice(nullptr, &data, true, -1), 1) << "a system signal has nothing to edit";
}

// ----------------------------------------------------------------------------------------
// Edit command enabling

TEST_F(TreesTest, EditCommandEnabling)
{
    ImageBuilder b;
    b.Device(0, 20).RecordByte(0, 4, 5).Name(0, 4, "Not-Halt");
    b.Device(1, 23).RecordByte(1, 6, 3).Name(1, 12, "Schalter");
    // Byte 8 = 6 gives signal 6 as the first child, and the empty byte 9 gives the placeholder as
    // the second.
    b.Device(2, 41).RecordByte(2, 8, 6).Name(2, 18, "und");
    THauptFenster* w = Open(b);
    FakeWorkingWindow* window = Window(w);
    QTreeWidget* tree = window->tree;
    QTreeWidgetItem* input = tree->topLevelItem(0);
    QTreeWidgetItem* activationSwitch = tree->topLevelItem(1);
    QTreeWidgetItem* signal = tree->topLevelItem(2)->child(0);
    QTreeWidgetItem* freeInput = tree->topLevelItem(2)->child(1);
    ASSERT_TRUE(PayloadOf(freeInput) && PayloadOf(freeInput)->Placeholder);

    // Two groups of columns, because the Edit menu and the popup can differ for the same node:
    // opened from the diagram, the popup's activate and edit are off while the menu's stay on. A
    // signal can be inverted, copied and deleted, but has no parameters and no activation.
    struct Row {
        const char* what;
        QTreeWidgetItem* node;
        std::function<void()> setUp;
        // Expected: activate, invert, copy, delete, parameter (Edit menu), popup activate, popup edit.
        bool activate, invert, copy, del, edit, popupActivate, popupEdit;
    } rows[] = {
        {"a safety input", input, [] {}, true, false, true, true, true, true, true},
        {"an activation switch", activationSwitch, [] {}, true, true, true, true, true, true, true},
        {"a system signal", signal, [] {}, false, true, true, true, false, false, false},
        {"a free input position", freeInput, [] {}, false, false, false, false, false, false, false},
        {"nothing selected", nullptr, [] {}, false, false, false, false, false, false, false},
        {"diagnosis running", activationSwitch, [w] { MainWindowTestAccess::DiagnoseAnzeige(*w)->start(); }, false,
         false, false, false, true, false, true},
        {"read-only", activationSwitch, [w] { MainWindowTestAccess::ReadOnlyMode(*w) = 1; }, false, false, false, false,
         true, false, true},
        {"popup opened from the diagram", activationSwitch, [w] { MainWindowTestAccess::PopupFromDiagram(*w) = true; },
         true, true, true, true, true, false, false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        // Each row starts from the normal state, so what an earlier row switched on does not carry
        // over into the next.
        MainWindowTestAccess::DiagnoseAnzeige(*w)->stop();
        MainWindowTestAccess::ReadOnlyMode(*w) = 0;
        MainWindowTestAccess::PopupFromDiagram(*w) = false;
        // The state is set before the selection, because selecting is what makes the window work
        // out the commands again.
        r.setUp();
        Select(w, window, r.node);
        EXPECT_EQ(Enabled(w, "EditActivateItem"), r.activate);
        EXPECT_EQ(Enabled(w, "EditInvertItem"), r.invert);
        EXPECT_EQ(Enabled(w, "EditCopyItem"), r.copy);
        EXPECT_EQ(Enabled(w, "EditDeleteItem"), r.del);
        EXPECT_EQ(Enabled(w, "EditParameterItem"), r.edit);
        EXPECT_EQ(Enabled(w, "PopupActivateItem"), r.popupActivate);
        EXPECT_EQ(Enabled(w, "PopupEditItem"), r.popupEdit);
        // Deleting all blocks does not depend on the selection: it stays enabled in the rows for a
        // free input and for no node, and goes off for running diagnosis and read-only mode.
        EXPECT_EQ(Enabled(w, "PopupDeleteAllItem"),
                  !MainWindowTestAccess::DiagnoseAnzeige(*w)->isActive() && !MainWindowTestAccess::ReadOnlyMode(*w));
    }
    MainWindowTestAccess::DiagnoseAnzeige(*w)->stop();
    // The last row leaves this flag set, and it would otherwise affect the checks that follow.
    MainWindowTestAccess::PopupFromDiagram(*w) = false;

    // Paste, move, assign and replace follow the working window's drop answers for the clipboard.
    MainWindowTestAccess::ClipboardTree(*w) = tree;
    MainWindowTestAccess::ClipboardNode(*w) = input;
    window->dropPlain = 3;
    window->dropShift = 2;
    window->dropCtrl = 0;
    Select(w, window, freeInput);
    EXPECT_TRUE(Enabled(w, "EditPasteItem")) << "an assign allows paste";
    EXPECT_TRUE(Enabled(w, "EditAssignItem"));
    EXPECT_TRUE(Enabled(w, "EditMoveItem"));
    EXPECT_FALSE(Enabled(w, "EditReplaceItem"));
    // The diagram commands of the popup follow the view.
    EXPECT_FALSE(Enabled(w, "PopupPrintItem"));
    window->diagram = true;
    // The view is looked at when the commands are updated, so changing the flag has to be followed
    // by a selection before it can show.
    Select(w, window, input);
    EXPECT_TRUE(Enabled(w, "PopupPrintItem"));
    EXPECT_TRUE(Enabled(w, "PopupOriginalSizeItem"));

    // The activate caption says what the command will do.
    EXPECT_EQ(w->Item("EditActivateItem")->text(), "&Deaktivieren");
    // A deleted node is forgotten as selection and clipboard.
    Select(w, window, input);
    // takeTopLevelItem() hands the item to the caller, so the delete is needed. From here on input
    // may be compared as an address but not used.
    delete tree->takeTopLevelItem(0);
    // Qt may make a neighbouring item current when one is taken out, so the selection need not be
    // null. It just must not be the deleted node.
    EXPECT_NE(MainWindowTestAccess::SelectedNode(*w), input);
    EXPECT_EQ(MainWindowTestAccess::ClipboardNode(*w), nullptr);
    // Leaving the tree forgets the selection.
    Select(w, window, activationSwitch);
    w->TV_Exit(tree);
    EXPECT_EQ(MainWindowTestAccess::SelectedTree(*w), nullptr);
    EXPECT_FALSE(Enabled(w, "EditParameterItem"));
}

TEST_F(TreesTest, AConfigurationForMonitorsBelow2CannotDeactivate)
{
    // The builder argument 1 makes an image for an old monitor, which the assertion on
    // IsLegacyTarget() confirms before anything else is judged.
    ImageBuilder b(1);
    b.Device(0, 20).RecordByte(0, 4, 5).Name(0, 4, "Not-Halt");
    b.Device(1, 23).RecordByte(1, 6, 3).Name(1, 12, "Schalter");
    THauptFenster* w = Open(b);
    ASSERT_TRUE(w->Configuration->IsLegacyTarget());
    FakeWorkingWindow* window = Window(w);
    Select(w, window, window->tree->topLevelItem(1));
    // The same kind of switch can be activated and deactivated in the table test above, so the
    // refusal comes from the target. Invert and copy remain available.
    EXPECT_FALSE(Enabled(w, "EditActivateItem"));
    EXPECT_TRUE(Enabled(w, "EditInvertItem"));
    EXPECT_TRUE(Enabled(w, "EditCopyItem"));
}

TEST_F(TreesTest, ADeactivatedOutputWaitsForItsCircuitToBeFree)
{
    ImageBuilder b;
    b.Device(0, 20).RecordByte(0, 4, 5).Name(0, 4, "Not-Halt");
    b.Device(1, 80).Name(1, 28, "Start");
    b.Device(2, 101).Name(2, 34, "Stopp 0");
    b.Deactivated(3, 100, 0).Name(3, 35, "Stopp 1");
    THauptFenster* w = Open(b);
    FakeWorkingWindow* window = Window(w);
    Select(w, window, window->tree->topLevelItem(3));
    // The circuit already has an active output in slot 2. The caption still offers to activate, as
    // it follows the block's state and not whether the command is available.
    EXPECT_FALSE(Enabled(w, "EditActivateItem"));
    EXPECT_EQ(w->Item("EditActivateItem")->text(), "&Aktivieren");
    w->Configuration->GetDevice(2)->bytes[2] = 0;  // the other output leaves the circuit
    w->Configuration->GetDevice(2)->bytes[3] = 0;
    // Writing to the record directly tells the window nothing, so the commands have to be updated
    // by hand.
    w->UpdateEditCommands();
    EXPECT_TRUE(Enabled(w, "EditActivateItem"));
}

// ----------------------------------------------------------------------------------------
// Activate, deactivate and invert

TEST_F(TreesTest, DeactivatingAndCancellingLeavesTheImageAsItWas)
{
    ImageBuilder b;
    b.Device(0, 20, 1).RecordByte(0, 4, 5).Name(0, 4, "Not-Halt").SafeSlavesInUse();
    THauptFenster* w = Open(b);
    FakeWorkingWindow* window = Window(w);
    const ConfigurationImage before = w->Configuration->Image();
    Select(w, window, window->tree->topLevelItem(0));
    dialog_.result = 2;
    w->Item("PopupActivateItem")->trigger();
    // The dialog is shown once even though the user is deactivating, and its cancel has to take
    // back a change already made to the block.
    EXPECT_EQ(dialog_.calls, 1);
    EXPECT_EQ(dialog_.lastIndex, -1);
    EXPECT_EQ(w->Configuration->Image(), before);
    // Not even an empty undo step may remain after a cancel.
    EXPECT_FALSE(w->Configuration->CanUndo());

    // With OK the block stays deactivated, as one undo step.
    dialog_.result = 1;
    Select(w, window, window->tree->topLevelItem(0));
    w->Item("PopupActivateItem")->trigger();
    // Type 1 is what a deactivated block turns into. The original type 20 returns with the undo.
    EXPECT_EQ(w->Configuration->GetDevice(0)->Type(), 1);
    ASSERT_TRUE(w->Configuration->CanUndo());
    w->Configuration->Undo();
    EXPECT_EQ(w->Configuration->Image(), before);
    // A single Undo() leads back to the loaded state, so the change and the dialog's edit were
    // stored as one step.
    EXPECT_FALSE(w->Configuration->CanUndo());
}

TEST_F(TreesTest, ReactivatingWithAnAddressConflict)
{
    ImageBuilder b;
    // Both blocks use safe address 5. That is allowed while the second is deactivated and becomes
    // a conflict once it is activated.
    b.Device(0, 20, 1).RecordByte(0, 4, 5).Name(0, 4, "aktiv").SafeSlavesInUse();
    b.Deactivated(1, 20, 1).RecordByte(1, 4, 5).Name(1, 4, "aus");
    THauptFenster* w = Open(b);
    FakeWorkingWindow* window = Window(w);
    int conflictShown = 0, conflictHidden = 0;
    w->ShowConflict = [&](const DeviceRecord&, int conflicts) {
        EXPECT_EQ(conflicts & 1, 1);
        ++conflictShown;
    };
    w->HideConflict = [&] { ++conflictHidden; };
    const ConfigurationImage before = w->Configuration->Image();

    // Cancel: the addresses come back and the block stays deactivated.
    std::uint8_t addressSeen = 0xFF;
    // Only looks at the address and changes nothing. It starts at 0xFF, neither the conflicting 5
    // nor the expected 0, so a dialog that was not called would fail the check too.
    dialog_.edit = [&](DeviceRecord& r) { addressSeen = r[4]; };
    dialog_.result = 2;
    Select(w, window, window->tree->topLevelItem(1));
    w->Item("EditActivateItem")->trigger();
    EXPECT_EQ(addressSeen, 0) << "the dialog starts without the address in conflict";
    EXPECT_EQ(conflictShown, 1);
    // The notice must go away on cancel as well, once for each time it was shown.
    EXPECT_EQ(conflictHidden, 1);
    EXPECT_EQ(w->Configuration->Image(), before);
    EXPECT_FALSE(w->Configuration->CanUndo());

    // OK with a new address: active, one undo step.
    dialog_.edit = [](DeviceRecord& r) { r[4] = 7; };
    dialog_.result = 1;
    Select(w, window, window->tree->topLevelItem(1));
    w->Item("EditActivateItem")->trigger();
    // Type 20 is back in place of 1, so the original type had been kept while the block was
    // deactivated.
    EXPECT_EQ(w->Configuration->GetDevice(1)->Type(), 20);
    EXPECT_EQ(w->Configuration->GetDevice(1)->bytes[4], 7);
    ASSERT_TRUE(w->Configuration->CanUndo());
    w->Configuration->Undo();
    // Address 5 and the deactivated state come back together, including the address that was
    // cleared before the dialog opened.
    EXPECT_EQ(w->Configuration->Image(), before);
}

// The bit depends on the node. A switch has it in byte 7, the monitor input in byte 13, and a
// system signal in the link byte of its parent gate, since a signal's own record is not part of
// the image.
TEST_F(TreesTest, InvertTogglesTheBitOfItsKindAsOneUndoStep)
{
    ImageBuilder b;
    b.Device(0, 23).RecordByte(0, 6, 3).Name(0, 12, "Schalter");
    b.Device(1, 28).RecordByte(1, 13, 0x80).Name(1, 15, "Eingang");
    // Byte 8 is free, so the signal in byte 9 is the second child. Inverted, the link reads 6 ^
    // 0x10 = 0x16 and still names signal 6.
    b.Device(2, 41).RecordByte(2, 9, 6).Name(2, 18, "und");
    THauptFenster* w = Open(b);
    FakeWorkingWindow* window = Window(w);
    struct Case {
        QTreeWidgetItem* node;
        int slot, byte;
        std::uint8_t bit;
    } cases[] = {
        {window->tree->topLevelItem(0), 0, 7, 0x08},
        {window->tree->topLevelItem(1), 1, 13, 0x01},
        {window->tree->topLevelItem(2)->child(1), 2, 9, 0x10},
    };
    for (const Case& c : cases) {
        const ConfigurationImage before = w->Configuration->Image();
        Select(w, window, c.node);
        ASSERT_TRUE(Enabled(w, "EditInvertItem"));
        w->Item("EditInvertItem")->trigger();
        // Device records begin at offset 512 of the image and are 16 bytes long: slot 2, byte 9 is
        // 512 + 32 + 9 = 553. The value from before the command is the reference, so the check
        // holds for a bit that was set or clear.
        EXPECT_EQ(w->Configuration->GetDevice(c.slot)->bytes[c.byte], before[512 + 16 * c.slot + c.byte] ^ c.bit);
        ASSERT_TRUE(w->Configuration->CanUndo());
        // Also restores the image for the next case. The nodes were fetched before the loop, so
        // the tree items have to survive an undo.
        w->Configuration->Undo();
        EXPECT_EQ(w->Configuration->Image(), before);
        EXPECT_FALSE(w->Configuration->CanUndo());
    }
}

// ----------------------------------------------------------------------------------------
// The tree popup

TEST_F(TreesTest, ThePopupSelectsTheNodeUnderTheMouse)
{
    ImageBuilder b;
    b.Device(0, 20).RecordByte(0, 4, 5).Name(0, 4, "A");
    b.Device(1, 23).RecordByte(1, 6, 3).Name(1, 12, "B");
    THauptFenster* w = Open(b);
    FakeWorkingWindow* window = Window(w);
    window->resize(300, 200);
    window->show();
    // The item rectangle below is meaningful only after the shown window has been laid out, which
    // needs the pending events handled.
    QApplication::processEvents();
    QTreeWidgetItem* second = window->tree->topLevelItem(1);
    // visualItemRect() gives viewport coordinates, and the position passed to TV_ContextPopup() is
    // in the same system.
    const QPoint at = window->tree->visualItemRect(second).center();
    MainWindowTestAccess::PopupFromDiagram(*w) = true;
    w->TV_ContextPopup(window->tree, at);
    QApplication::processEvents();
    EXPECT_EQ(MainWindowTestAccess::PopupNode(*w), second);
    EXPECT_EQ(window->tree->currentItem(), second);
    EXPECT_TRUE(MainWindowTestAccess::TV_Popup(*w)->isVisible());
    EXPECT_FALSE(Enabled(w, "PopupInvertItem")) << "opened from the diagram";
    // The restriction touches the popup's entry only: the Edit menu's invert stays available for
    // the same node.
    EXPECT_TRUE(Enabled(w, "EditInvertItem"));
    EXPECT_FALSE(MainWindowTestAccess::PopupFromDiagram(*w)) << "the flag lasts one opening";
    MainWindowTestAccess::TV_Popup(*w)->hide();
    // Two rows do not reach down to the bottom of a window 200 pixels high, so this point lies on
    // no item. The popup must then clear both its node and the tree's selection instead of keeping
    // the last one.
    w->TV_ContextPopup(window->tree, QPoint(5, window->tree->viewport()->height() - 2));
    EXPECT_EQ(MainWindowTestAccess::PopupNode(*w), nullptr);
    EXPECT_EQ(window->tree->currentItem(), nullptr);
    MainWindowTestAccess::TV_Popup(*w)->hide();
}

// ----------------------------------------------------------------------------------------
// A configuration as a user sees it

// The library's kind texts are the catalogue's entry texts.
class CatalogueTextLibrary : public FakeLibrary {
public:
    // Index 4 asks for "ICON_0004", which gives "Not-Halt" in German and "Emergency stop" in
    // English. The text is fetched on each call, so it follows the language in force when a node
    // is built. Without a translator it is empty.
    QString GetEntryText(int imageIndex) const override
    {
        return GlobalTranslator ? GlobalTranslator->Text(QString::asprintf("ICON_%04d", imageIndex)) : QString();
    }
};

TEST_F(TreesTest, ADozenBlocksShowWithSymbolsLabelsAndInputs)
{
    // The symbols the build drew, in the program folder of this start.
    const std::filesystem::path bitmaps = root_ / "prefix/share/vistel3/BITMAPS";
    // The symbols have to be in place before the main window is started further down, as it looks
    // for them in its program folder.
    std::filesystem::create_directories(bitmaps);
    for (const auto& entry : std::filesystem::directory_iterator(VISTEL_BUILT_BITMAPS))
        std::filesystem::copy_file(entry.path(), bitmaps / entry.path().filename());

    ImageBuilder b;
    b.Device(0, 20, 1).RecordByte(0, 4, 5).Name(0, 4, "Not-Halt Band");
    b.Device(1, 21, 1).RecordByte(1, 4, 6).RecordByte(1, 10, 100).Name(1, 5, "Schutzt\xFCr 1");
    b.Device(2, 22).RecordByte(2, 4, 7).Name(2, 8, "Lichtgitter");
    b.Device(3, 23).RecordByte(3, 6, 10).Name(3, 12, "Freigabe");
    b.Device(4, 28).RecordByte(4, 13, 0x81).Name(4, 15, "Monitoreingang");
    b.Device(5, 40).RecordByte(5, 8, 32).RecordByte(5, 9, 33).Name(5, 17, "Not-Halt oder T\xFCr");
    // Three inputs: 37, 34 and 35 are slots 5, 2 and 3. The third is in byte 12 and not in byte
    // 10, next to the first two.
    b.Device(6, 41).RecordByte(6, 8, 37).RecordByte(6, 9, 34).RecordByte(6, 12, 35).Name(6, 18, "Freigabe Zelle");
    b.Device(7, 43, 1).RecordByte(7, 8, 38).RecordByte(7, 10, 200).Name(7, 20, "verz\xF6gert");
    b.Device(8, 26).RecordByte(8, 6, 12).RecordByte(8, 10, 40).Name(8, 13, "Taster");
    b.Device(9, 60).RecordByte(9, 10, 60).Name(9, 25, "Sch\xFCtze");
    b.Device(10, 81).RecordByte(10, 6, 11).RecordByte(10, 7, 2).Name(10, 29, "Start");
    b.Device(11, 100).RecordByte(11, 10, 100).Name(11, 35, "Stopp 1");
    b.SafeSlavesInUse();
    const std::string file = root_ / "dozen.WQ3";
    b.WriteFile(file);

    THauptFenster* w = Show();
    auto library = std::make_unique<CatalogueTextLibrary>();
    // Installed before any tree is built. The pointer does not own the library, which ends with
    // this test body.
    MainWindowTestAccess::DeviceLibrary(*w) = library.get();
    ASSERT_TRUE(w->OpenConfigurationFile(QString::fromStdString(file), false));
    FakeWorkingWindow* window = Window(w);
    QTreeWidget* tree = window->tree;
    ASSERT_EQ(tree->topLevelItemCount(), 12);
    for (QTreeWidgetItemIterator it(tree); *it; ++it) {
        const OTreeNodeData* data = PayloadOf(*it);
        // Placeholders have no record and are passed over, as no symbol is expected for them.
        if (data && data->Record) {
            EXPECT_FALSE((*it)->icon(0).isNull()) << (*it)->text(0).toStdString();
        }
    }
    QTreeWidgetItem* gate = tree->topLevelItem(6);
    ASSERT_EQ(gate->childCount(), 3);
    EXPECT_EQ(gate->child(0)->childCount(), 2) << "the OR gate brings its own inputs";
    // 37 is 32 + 5, the OR gate in slot 5 named by byte 8, so the inputs keep the order of their
    // bytes.
    EXPECT_TRUE(gate->child(0)->text(0).startsWith(QStringLiteral("[37]")));
    EXPECT_EQ(tree->topLevelItem(0)->text(0), QString::fromUtf8("[32][#5]\"Not-Halt Band\" - Not-Halt"));
    EXPECT_TRUE(PayloadOf(tree->topLevelItem(8)->child(0))->Placeholder) << "the button's free input";

    window->resize(560, 860);
    window->show();
    tree->expandAll();
    QApplication::processEvents();
    Screenshot(window, QStringLiteral("trees_dozen_de"));
    w->Item(QStringLiteral("LanguageItem_EN"))->trigger();
    // The labels are made when a node is added, so the tree is built again to get them in the new
    // language. Item pointers taken before this, such as gate, are no longer valid.
    tree->clear();
    for (int slot = 0; slot < 12; ++slot)
        w->AddTreeNode(tree, nullptr, w->Configuration->GetDevice(slot), w->Configuration->GetDeviceName(slot), false);
    tree->expandAll();
    QApplication::processEvents();
    EXPECT_EQ(tree->topLevelItem(0)->text(0), QString::fromUtf8("[32][#5]\"Not-Halt Band\" - Emergency stop"));
    Screenshot(window, QStringLiteral("trees_dozen_en"));
    // The library is a local object and is gone before TearDown() runs, so the window must forget
    // it here.
    MainWindowTestAccess::DeviceLibrary(*w) = nullptr;
}

}  // namespace
