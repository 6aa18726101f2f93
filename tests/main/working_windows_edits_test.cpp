// Edits in the working windows as a user makes them, with the program's own block dialogs:
// refused and cancelled drops and links leave every byte of the image as it was, an accepted
// link changes only what it links, and every edit is one undo step of its own.
#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QScreen>
#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTest>
#include <QTreeWidgetItemIterator>

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <iterator>
#include <map>

#include "ConfigurationPrintHooks.h"
#include "DiagramFixture.h"
#include "MainWindowTestAccess.h"
#include "TDatenDlg.h"

namespace {

// A dialog that changes the record while it is open and is then cancelled.
class CancelledDialog : public TDeviceDlg {
public:
    int shown = 0;

protected:
    int ShowDialog() override
    {
        ++shown;
        if (Record())
            Record()->bytes[11] ^= 0x5A;
        return vistel::ui::mrCancel;
    }
};

// A dialog whose user adds a letter to the block's name and confirms.
class RenamingDialog : public TDeviceDlg {
protected:
    int ShowDialog() override
    {
        E_BEZEICHNER->setText(E_BEZEICHNER->text() + QLatin1Char('x'));
        return vistel::ui::mrOk;
    }
};

// Slot numbers of the chain below; constants that fill the table come before the start block.
enum : int { kInA, kInB, kOr1, kOr2, kDelay, kStart, kOutput, kBlocks };

// Two safe inputs; OR 1 reads In A and has a free input, OR 2 reads both; the delay reads
// OR 1 and OR 1 stands in the circuit itself too, so that the diagram offers a link from
// the delay back into OR 1. In B acts on OSSD 1 as well.
ImageBuilder Chain(int fill = 0)
{
    ImageBuilder b;
    b.Device(kInA, 20, 0, 0).RecordByte(kInA, 4, 5).Name(kInA, 4, "In A");
    b.Device(kInB, 20).RecordByte(kInB, 4, 6).Name(kInB, 4, "In B");
    b.Device(kOr1, 40).RecordByte(kOr1, 8, 32).Name(kOr1, 17, "OR 1");
    b.Device(kOr2, 40).RecordByte(kOr2, 8, 32).RecordByte(kOr2, 9, 33).Name(kOr2, 17, "OR 2");
    b.Device(kDelay, 43, 1).RecordByte(kDelay, 8, 34).RecordByte(kDelay, 10, 0x2C).RecordByte(kDelay, 11, 0x01);
    b.Name(kDelay, 20, "Delay");
    for (int slot = kStart; slot < kStart + fill; ++slot)
        b.Device(slot, 59, 0, 0).Name(slot, 1, "Const");
    b.Device(kStart + fill, 80).Name(kStart + fill, 28, "Start");
    b.Device(kOutput + fill, 102).Name(kOutput + fill, 36, "Output");
    return b.SafeSlavesInUse();
}

class EditTest : public DiagramTest {
protected:
    // The chain opened with the program's block dialogs, undo history at its first step.
    THauptFenster* OpenChain(bool diagram, int fill = 0)
    {
        THauptFenster* w = Open(Chain(fill), diagram);
        w->DialogForType = {};
        w->Configuration->ClearUndo();
        w->Configuration->SaveUndoStep();
        return w;
    }

    static QTreeWidgetItem* CatalogueEntry(int type)
    {
        for (QTreeWidgetItemIterator it(DatenDlg->TV_AUSWAHL()); *it; ++it)
            if (const OTreeNodeData* d = PayloadOf(*it); d && d->Record && d->Record->Type() == type)
                return *it;
        return nullptr;
    }

    // Drops `dragged` of `source` onto `target` as the tree's drag events do.
    static void TreeDrop(TWorkingWindowForm* form, QTreeWidget* source, QTreeWidgetItem* dragged,
                         QTreeWidgetItem* target, Qt::KeyboardModifiers modifiers = {})
    {
        source->setCurrentItem(dragged);
        if (form->TV_DragOver(source, target, modifiers))
            form->TV_DragDrop(source, target, modifiers);
    }

    // Drops the catalogue's `entry` onto the diagram node `node`, as the control's drag events do.
    static void DiagramDrop(TWorkingWindowForm* form, QTreeWidgetItem* entry, std::int32_t node)
    {
        TTesk& t = *form->Nodara;
        DatenDlg->TV_AUSWAHL()->setCurrentItem(entry);
        const QPoint centre(t.GetXPos(node) + t.GetWidth(node) / 2, t.GetYPos(node) + t.GetHeight(node) / 2);
        form->NodaraDragDrop(DatenDlg->TV_AUSWAHL(), centre, {});
    }

    static void Activate(THauptFenster* w, TWorkingWindowForm* form)
    {
        for (QMdiSubWindow* sub : MainWindowTestAccess::MdiArea(*w)->subWindowList())
            if (sub->widget() == form)
                MainWindowTestAccess::MdiArea(*w)->setActiveSubWindow(sub);
    }

    using Edit = std::function<void(THauptFenster*, TWorkingWindowForm*)>;
    struct Sequence {
        const char* what;
        std::vector<Edit> edits;
    };

    // In B drawn with the mouse into OR 1's last input, the free one.
    static void DrawInBIntoOr1(THauptFenster* w, TWorkingWindowForm* form)
    {
        const std::int32_t gate = NodeOf(w, form, kOr1);
        DrawLink(form, NodeOf(w, form, kInB), gate, form->Nodara->GetInports(gate) - 1);
    }

    // Edit > Delete on what is selected in the active window.
    static void DeleteCommand(THauptFenster* w, TWorkingWindowForm* form)
    {
        Activate(w, form);
        if (QAction* item = w->findChild<QAction*>(QStringLiteral("EditDeleteItem"))) {
            item->setEnabled(true);
            item->trigger();
        }
        QCoreApplication::processEvents();
    }

    CancelledDialog cancelled_;
    RenamingDialog renaming_;
};

}  // namespace

// ----------------------------------------------------------------------------------------
// Refused and cancelled edits

TEST_F(EditTest, RefusedOrCancelledDropsAndLinksLeaveEveryByteAndTheUndoHistory)
{
    enum class Dialog { Program, ReadOnly, Cancelled };
    struct Case {
        const char* what;
        bool diagram;
        int fill;
        Dialog dialog;
        std::function<void(EditTest&, THauptFenster*, TWorkingWindowForm*)> act;
    };
    const auto link = [](int from, int to, int port, Qt::KeyboardModifiers modifiers = {}) {
        return [=](EditTest&, THauptFenster* w, TWorkingWindowForm* form) {
            DrawLink(form, NodeOf(w, form, from), NodeOf(w, form, to), port, modifiers);
        };
    };
    const Case cases[] = {
        {"diagram: the delay back into the gate that feeds it", true, 0, Dialog::Program, link(kDelay, kOr1, 1)},
        {"diagram: into a block without a free input", true, 0, Dialog::Program, link(kInB, kDelay, 0)},
        {"diagram: from a start block", true, 0, Dialog::Program, link(kStart, kOr1, 1)},
        {"diagram: a link while read-only", true, 0, Dialog::ReadOnly, link(kInB, kOr1, 1)},
        {"diagram: a catalogue block with its dialog cancelled", true, 0, Dialog::Cancelled,
         [](EditTest&, THauptFenster* w, TWorkingWindowForm* form) {
             DiagramDrop(form, CatalogueEntry(20), NodeOf(w, form, kOr1));
         }},
        {"diagram: a catalogue block into a full table", true, 48 - kBlocks, Dialog::Program,
         [](EditTest&, THauptFenster* w, TWorkingWindowForm* form) {
             DiagramDrop(form, CatalogueEntry(20), NodeOf(w, form, kOr1));
         }},
        {"tree: the delay assigned to the gate that feeds it", false, 0, Dialog::Program,
         [](EditTest&, THauptFenster* w, TWorkingWindowForm* form) {
             form->AssignNode(form->TV_OSSD, TreeNodeOf(w, form, kDelay, 1), TreeNodeOf(w, form, kOr1, 1));
         }},
        {"tree: the delay dragged onto the gate that feeds it", false, 0, Dialog::Program,
         [](EditTest&, THauptFenster* w, TWorkingWindowForm* form) {
             TreeDrop(form, form->TV_OSSD, TreeNodeOf(w, form, kDelay, 1), TreeNodeOf(w, form, kOr1, 1),
                      Qt::ControlModifier);
         }},
        {"tree: the output dragged onto a gate", false, 0, Dialog::Program,
         [](EditTest&, THauptFenster* w, TWorkingWindowForm* form) {
             TreeDrop(form, form->TV_OSSD, TreeNodeOf(w, form, kOutput, 1), TreeNodeOf(w, form, kOr1, 1),
                      Qt::ControlModifier);
         }},
        {"tree: an input assigned while read-only", false, 0, Dialog::ReadOnly,
         [](EditTest&, THauptFenster* w, TWorkingWindowForm* form) {
             form->AssignNode(form->TV_OSSD, TreeNodeOf(w, form, kInB, 2), TreeNodeOf(w, form, kOr1, 1));
         }},
        {"tree: a catalogue block with its dialog cancelled", false, 0, Dialog::Cancelled,
         [](EditTest&, THauptFenster* w, TWorkingWindowForm* form) {
             TreeDrop(form, DatenDlg->TV_AUSWAHL(), CatalogueEntry(20), TreeNodeOf(w, form, kOr1, 1));
         }},
        {"tree: a catalogue block pasted into a full table", false, 48 - kBlocks, Dialog::Program,
         [](EditTest&, THauptFenster*, TWorkingWindowForm* form) {
             form->PasteNode(DatenDlg->TV_AUSWAHL(), CatalogueEntry(20), form->Root());
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        THauptFenster* w = OpenChain(c.diagram, c.fill);
        TWorkingWindowForm* form = Ossd1(w);
        ASSERT_TRUE(form && form->Nodara);
        ASSERT_EQ(form->ShowsDiagram(), c.diagram);
        if (c.dialog == Dialog::Cancelled)
            w->DialogForType = [this](int) { return &cancelled_; };
        MainWindowTestAccess::ReadOnlyMode(*w) = c.dialog == Dialog::ReadOnly ? 1 : 0;
        const std::vector<std::uint8_t> before = Bytes(w);
        const int links = c.diagram ? form->Nodara->GetLinkCount() : 0;

        c.act(*this, w, form);
        QCoreApplication::processEvents();

        EXPECT_EQ(Bytes(w), before);
        EXPECT_FALSE(w->Configuration->CanUndo()) << "no undo step";
        form = Ossd1(w);
        ASSERT_NE(form, nullptr);
        EXPECT_TRUE(form->HasSlot(kDelay) && form->HasSlot(kInB) && form->HasSlot(kOr1)) << "the window shows what it showed";
        if (c.diagram) {
            EXPECT_EQ(form->Nodara->GetLinkCount(), links) << "the drawn link is gone again";
        }
        if (c.dialog == Dialog::Cancelled) {
            EXPECT_EQ(cancelled_.shown, 1);
        }
        cancelled_.shown = 0;
        MainWindowTestAccess::ReadOnlyMode(*w) = 0;
        DestroyApplicationForms();
    }
}

TEST_F(EditTest, AnAcceptedLinkChangesOnlyTheLinkedInputAndTheSourcesMask)
{
    for (bool diagram : {true, false}) {
        SCOPED_TRACE(diagram ? "diagram" : "tree");
        THauptFenster* w = OpenChain(diagram);
        TWorkingWindowForm* form = Ossd1(w);
        ASSERT_TRUE(form && form->Nodara);
        std::vector<std::uint8_t> expected = Bytes(w);
        // In B, a block of the circuit itself, becomes OR 1's second input; the link drawn
        // without Ctrl takes it off the circuit, the tree's assignment keeps it there.
        const auto byte = [](int slot, int i) { return image::kDeviceTable + 16 * slot + i; };
        expected[byte(kOr1, 9)] = 33;
        if (diagram) {
            expected[byte(kInB, 2)] = 0;
            DrawLink(form, NodeOf(w, form, kInB), NodeOf(w, form, kOr1), 1);
        } else {
            form->AssignNode(form->TV_OSSD, TreeNodeOf(w, form, kInB, 1), TreeNodeOf(w, form, kOr1, 1));
            QCoreApplication::processEvents();
        }
        const std::vector<std::uint8_t> after = Bytes(w);
        for (std::size_t i = 0; i < after.size(); ++i)
            EXPECT_EQ(int(after[i]), int(expected[i])) << "byte " << i;
        w->EditUndoItemClick();
        EXPECT_FALSE(w->Configuration->CanUndo()) << "one undo step";
        DestroyApplicationForms();
    }
}

TEST_F(EditTest, ABlockDialogRunWithoutShowingKeepsEveryByteOfAnExistingBlock)
{
    THauptFenster* w = OpenChain(false);
    TWorkingWindowForm* form = Ossd1(w);
    ASSERT_NE(form, nullptr);
    for (int slot : {kInA, kInB, kOr1, kOr2, kDelay, kStart, kOutput}) {
        SCOPED_TRACE(slot);
        const std::vector<std::uint8_t> before = Bytes(w);
        QTreeWidgetItem* node = TreeNodeOf(w, form, slot, 1);
        if (!node)
            node = TreeNodeOf(w, form, slot, 2);
        ASSERT_NE(node, nullptr);
        EXPECT_EQ(w->EditDevice(form->TV_OSSD, PayloadOf(node), false, -1, 0, nullptr, nullptr), 1);
        EXPECT_EQ(Bytes(w), before);
    }
}

// ----------------------------------------------------------------------------------------
// One undo step per edit

TEST_F(EditTest, EveryEditIsOneUndoStepOfItsOwnInAnyOrder)
{
    // OR 2's link from In A, selected in the diagram and deleted.
    const Edit deleteLink = [](THauptFenster* w, TWorkingWindowForm* form) {
        form->SetViewMode(1);
        form->Nodara->Select(form->Nodara->GetConnectionLink(NodeOf(w, form, kOr2), 0));
        DeleteCommand(w, form);
    };
    const Edit drawLink = [](THauptFenster* w, TWorkingWindowForm* form) {
        form->SetViewMode(1);
        DrawInBIntoOr1(w, form);
    };
    // A catalogue input dropped onto OR 1 in the diagram; it takes OR 1's slot.
    const Edit drop = [](THauptFenster* w, TWorkingWindowForm* form) {
        form->SetViewMode(1);
        DiagramDrop(form, CatalogueEntry(20), NodeOf(w, form, kOr1));
    };
    // The dialog of the block in OR 1's slot opened by a double click in the diagram and
    // confirmed with a new name.
    const Edit dialogOk = [](THauptFenster* w, TWorkingWindowForm* form) {
        form->SetViewMode(1);
        form->NodaraDblClick(NodeOf(w, form, kOr1), 0);
    };
    // The first input of the gate in OR 1's slot taken away in the tree.
    const Edit unlink = [](THauptFenster* w, TWorkingWindowForm* form) {
        form->SetViewMode(0);
        QTreeWidgetItem* node = TreeNodeOf(w, form, kOr1, 2);
        form->TV_OSSD->setCurrentItem(node);
        MainWindowTestAccess::SelectedTree(*w) = form->TV_OSSD;
        MainWindowTestAccess::SelectedNode(*w) = node;
        DeleteCommand(w, form);
    };
    const Sequence sequences[] = {
        {"delete a link, draw a link", {deleteLink, drawLink}},
        {"draw a link, delete a link", {drawLink, deleteLink}},
        {"drop, dialog, unlink", {drop, dialogOk, unlink}},
        {"delete a link, draw a link, drop", {deleteLink, drawLink, drop}},
        {"dialog, delete a link, draw a link", {dialogOk, deleteLink, drawLink}},
        {"unlink, draw a link, dialog", {unlink, drawLink, dialogOk}},
    };
    for (const auto& sequence : sequences) {
        SCOPED_TRACE(sequence.what);
        THauptFenster* w = Open(Chain(), true);
        w->DialogForType = [this](int) -> TDeviceDlg* { return &renaming_; };
        OASiKonfiguration& m = *w->Configuration;
        m.ClearUndo();
        m.SaveUndoStep();
        std::vector<std::vector<std::uint8_t>> states{Bytes(w)};
        for (const Edit& edit : sequence.edits) {
            TWorkingWindowForm* form = Ossd1(w);
            ASSERT_TRUE(form && form->Nodara);
            edit(w, form);
            QCoreApplication::processEvents();
            states.push_back(Bytes(w));
            ASSERT_NE(states.back(), states[states.size() - 2]) << "edit " << states.size() - 1 << " changed nothing";
        }
        for (std::size_t i = states.size() - 1; i > 0; --i) {
            ASSERT_TRUE(m.CanUndo()) << "undo " << i;
            w->EditUndoItemClick();
            EXPECT_EQ(Bytes(w), states[i - 1]) << "undo to state " << i - 1;
        }
        EXPECT_FALSE(m.CanUndo());
        for (std::size_t i = 1; i < states.size(); ++i) {
            ASSERT_TRUE(m.CanRedo()) << "redo " << i;
            w->EditRedoItemClick();
            EXPECT_EQ(Bytes(w), states[i]) << "redo to state " << i;
        }
        EXPECT_FALSE(m.CanRedo());
        DestroyApplicationForms();
    }
}

// Delete, link and undo as a user gives them: a mouse click on the link, the Edit menu's
// items as the menu offers them, a link drawn with the mouse.
TEST_F(EditTest, DiagramEditsByMouseAndMenuUndoOneAtATime)
{
    // The menu item `name`, which the user can only choose while it is enabled.
    const auto choose = [](THauptFenster* w, const char* name) {
        QAction* item = w->findChild<QAction*>(QLatin1String(name));
        ASSERT_NE(item, nullptr);
        ASSERT_TRUE(item->isEnabled()) << name;
        item->trigger();
        QCoreApplication::processEvents();
    };
    // A click on the link into `gate`'s input `port`, a little right of its source's port.
    const auto clickLink = [](THauptFenster* w, TWorkingWindowForm* form, int gate, int port) {
        TTesk& t = *form->Nodara;
        const std::int32_t link = t.GetConnectionLink(NodeOf(w, form, gate), port);
        ASSERT_NE(link, 0);
        const QPoint at = PortPoint(form, t.GetLinkFromNode(link), 0, true) + QPoint(16, 0);
        QTest::mouseClick(Viewport(form), Qt::LeftButton, {}, at);
        QCoreApplication::processEvents();
        ASSERT_EQ(t.GetLinkSelectionCount(), 1);
        EXPECT_EQ(t.GetLinkSelection(0), link);
    };
    const Edit deleteLink = [&](THauptFenster* w, TWorkingWindowForm* form) {
        clickLink(w, form, kOr2, 0);
        choose(w, "EditDeleteItem");
    };
    const Edit drawLink = &DrawInBIntoOr1;
    const Sequence sequences[] = {
        {"delete a link, draw a link", {deleteLink, drawLink}},
        {"draw a link, delete a link", {drawLink, deleteLink}},
        {"delete a link, draw a link, delete a link", {deleteLink, drawLink, deleteLink}},
    };
    for (const auto& sequence : sequences) {
        SCOPED_TRACE(sequence.what);
        THauptFenster* w = OpenChain(true);
        w->Configuration->UpdateUndoCommands();
        std::vector<std::vector<std::uint8_t>> states{Bytes(w)};
        for (const Edit& edit : sequence.edits) {
            TWorkingWindowForm* form = Ossd1(w);
            ASSERT_TRUE(form && form->Nodara);
            Activate(w, form);
            edit(w, form);
            states.push_back(Bytes(w));
            ASSERT_NE(states.back(), states[states.size() - 2]) << "edit " << states.size() - 1 << " changed nothing";
        }
        QAction* undo = w->findChild<QAction*>(QStringLiteral("EditUndoItem"));
        QAction* redo = w->findChild<QAction*>(QStringLiteral("EditRedoItem"));
        ASSERT_TRUE(undo && redo);
        for (std::size_t i = states.size() - 1; i > 0; --i) {
            choose(w, "EditUndoItem");
            EXPECT_EQ(Bytes(w), states[i - 1]) << "undo to state " << i - 1;
            EXPECT_EQ(undo->isEnabled(), i > 1) << "after undo to state " << i - 1;
        }
        for (std::size_t i = 1; i < states.size(); ++i) {
            choose(w, "EditRedoItem");
            EXPECT_EQ(Bytes(w), states[i]) << "redo to state " << i;
        }
        EXPECT_FALSE(redo->isEnabled());
        DestroyApplicationForms();
    }
}

// ----------------------------------------------------------------------------------------
// The working window's own menu

TEST_F(EditTest, TheWindowsMenuShortcutsActOnTheWindowWithTheFocus)
{
    THauptFenster* w = Open(Chain(), true);
    TWorkingWindowForm* form = Ossd1(w);
    ASSERT_TRUE(form && form->Nodara);
    w->activateWindow();
    QApplication::setActiveWindow(w);
    Activate(w, form);
    const std::string file = root_ / "work.WQ3";
    const auto onDisk = [&] {
        std::ifstream in(file, std::ios::binary);
        return std::vector<char>(std::istreambuf_iterator<char>(in), {});
    };
    // A change that a save would write.
    w->Configuration->GetDevice(kOr1)->bytes[9] = 33;
    const std::vector<char> saved = onDisk();
    int printed = 0;
    ChoosePrinter = [&](QPrinter&, QWidget*) {
        ++printed;
        return false;
    };
    // The widget that has the focus in each view.
    const auto focused = [&] {
        QWidget* target = form->ShowsDiagram() ? form->Nodara->Widget() : static_cast<QWidget*>(form->TV_OSSD);
        target->setFocus();
        QCoreApplication::processEvents();
        return QApplication::focusWidget();
    };
    const struct {
        Qt::Key key;
        bool diagram, autoLayout;
        int printed;
    } steps[] = {
        {Qt::Key_T, false, true, 0}, {Qt::Key_T, false, true, 0}, {Qt::Key_S, true, true, 0},
        {Qt::Key_L, true, false, 0}, {Qt::Key_L, true, true, 0},  {Qt::Key_P, true, true, 1},
        {Qt::Key_T, false, true, 1}, {Qt::Key_S, true, true, 1},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(QKeySequence(Qt::CTRL | step.key).toString().toStdString());
        QWidget* target = focused();
        ASSERT_NE(target, nullptr);
        QTest::keyClick(target, step.key, Qt::ControlModifier);
        QCoreApplication::processEvents();
        EXPECT_EQ(form->ShowsDiagram(), step.diagram);
        EXPECT_EQ(form->GetViewMode(), step.diagram ? 1 : 0);
        EXPECT_EQ(form->PM_Plan->isChecked(), step.diagram);
        EXPECT_EQ(form->PM_Tree->isChecked(), !step.diagram);
        EXPECT_EQ(form->PM_Autolayout->isChecked(), step.autoLayout);
        EXPECT_EQ(printed, step.printed);
        EXPECT_FALSE(form->WorkingPopupMenu->isVisible()) << "the menu does not pop up by itself";
    }
    ChoosePrinter = {};
    EXPECT_EQ(onDisk(), saved) << "Ctrl+S saves nothing";
    // With VISTEL_SCREENSHOT_DIR set, the screen with the menu opened by hand.
    if (const QByteArray folder = qgetenv("VISTEL_SCREENSHOT_DIR"); !folder.isEmpty()) {
        w->setGeometry(0, 0, 1000, 700);
        form->Frame()->showNormal();
        form->Frame()->setGeometry(20, 20, 700, 500);
        form->WorkingPopupMenu->popup(form->mapToGlobal(QPoint(200, 120)));
        EXPECT_TRUE(QTest::qWaitForWindowExposed(form->WorkingPopupMenu));
        QCoreApplication::processEvents();
        QGuiApplication::primaryScreen()->grabWindow(0).save(QString::fromLocal8Bit(folder) +
                                                              QStringLiteral("/working_window_menu.png"));
        form->WorkingPopupMenu->hide();
    }
    EXPECT_TRUE(w->Configuration->IsModified());
    QAction* save = w->findChild<QAction*>(QStringLiteral("FileSaveItem"));
    ASSERT_NE(save, nullptr);
    EXPECT_TRUE(save->shortcut().isEmpty());
}
