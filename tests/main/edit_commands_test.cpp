// The Edit menu: undo and redo through the model's history, the clipboard commands, delete
// and the configuration check.
#include <QAction>
#include <QCoreApplication>
#include <QToolButton>
#include <QPlainTextEdit>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <gtest/gtest.h>

#include "ImageBuilder.h"
#include "MainWindowFixture.h"
#include "MainWindowTestAccess.h"
#include "OASiKonfiguration.h"
#include "TCheckConfigDlg.h"
#include "TWorkingWindowForm.h"

namespace {

// These tests drive the window as a user would, through menu actions and their handlers, and judge
// the result by comparing whole configuration images. Open writes a built image to disk and loads
// it, Select makes a tree node current, and the command under test then acts on that selection.
// The prepared answer_ replies to questions, and messages_ collects what was shown.
class EditCommandsTest : public MainWindowFixture {
protected:
    // Each call writes to the same file name, so a later Open in one test replaces the earlier
    // content. The checks are EXPECT because a gtest ASSERT can't be used in a function that
    // returns a value.
    THauptFenster* Open(const ImageBuilder& builder)
    {
        const std::string file = root_ / "edit.WQ3";
        builder.WriteFile(file);
        THauptFenster* w = Show();
        EXPECT_TRUE(w->OpenConfigurationFile(QString::fromStdString(file), false));
        // Events queued while opening are handled here, before a test looks at the windows.
        QCoreApplication::processEvents();
        return w;
    }

    // Selects the node of the block in `slot` in the window of `mask`, as a click does.
    static QTreeWidgetItem* Select(THauptFenster* w, std::uint16_t mask, int slot)
    {
        TWorkingWindowForm* form = w->FindWorkingWindow(mask, false);
        if (!form)
            return nullptr;
        // A negative slot asks for the root: the record stays null and the loop takes the first
        // node without a parent. With slot 1 it looks for the node whose payload points to that
        // device's record.
        const DeviceRecord* record = slot >= 0 ? w->Configuration->GetDevice(slot) : nullptr;
        for (QTreeWidgetItemIterator it(form->TV_OSSD); *it; ++it) {
            const OTreeNodeData* d = PayloadOf(*it);
            if ((slot < 0 && !(*it)->parent()) || (d && d->Record == record)) {
                form->TV_OSSD->setCurrentItem(*it);
                // The handler is called directly because setCurrentItem signals no change when the
                // item is already current.
                w->TV_Change(form->TV_OSSD, *it);
                return *it;
            }
        }
        return nullptr;
    }

    static bool Enabled(THauptFenster* w, const char* name) { return w->Item(name)->isEnabled(); }
};

TEST_F(EditCommandsTest, UndoAndRedoGiveBackTheExactImages)
{
    ImageBuilder b;
    b.Device(0, 23).Name(0, 10, "Switch").Device(1, 20).Name(1, 4, "Stop");
    THauptFenster* w = Open(b);
    EXPECT_FALSE(Enabled(w, "EditUndoItem"));
    EXPECT_FALSE(Enabled(w, "EditRedoItem"));
    // Index 0 is the opened file, 1 the first inversion, 2 the new title and 3 the second
    // inversion. The loops below use the same indexes.
    std::vector<ConfigurationImage> states = {w->Configuration->Image()};
    // Three user actions: invert a block, rename the configuration, invert again.
    ASSERT_NE(Select(w, 0x00FF, 0), nullptr);
    w->PopupInvertItemClick();
    states.push_back(w->Configuration->Image());
    w->Configuration->SetTitle("renamed");
    // SetTitle changes the model directly, so the step has to be recorded by hand to count as one
    // user action.
    w->Configuration->SaveUndoStep();
    states.push_back(w->Configuration->Image());
    ASSERT_NE(Select(w, 0x00FF, 0), nullptr);
    w->PopupInvertItemClick();
    states.push_back(w->Configuration->Image());
    // If an inversion changed nothing, the comparisons after undo and redo would prove nothing for
    // that step.
    ASSERT_NE(states[1], states[0]);
    ASSERT_NE(states[3], states[2]);
    EXPECT_TRUE(Enabled(w, "EditUndoItem"));
    EXPECT_TRUE(w->Button("UndoButton")->isEnabled());

    // Three steps lead back from state 3, so the images must appear in the order 2, 1, 0.
    for (int i = 2; i >= 0; --i) {
        w->Item("EditUndoItem")->trigger();
        EXPECT_EQ(w->Configuration->Image(), states[i]) << "undo to state " << i;
        EXPECT_TRUE(Enabled(w, "EditRedoItem"));
    }
    EXPECT_FALSE(Enabled(w, "EditUndoItem")) << "the opened file is the oldest state";
    // One trigger beyond the oldest step must leave the first image in place.
    w->Item("EditUndoItem")->trigger();
    EXPECT_EQ(w->Configuration->Image(), states[0]);
    // The windows follow the image they were rebuilt from.
    EXPECT_NE(w->FindWorkingWindow(0x00FF, false), nullptr);
    for (int i = 1; i <= 3; ++i) {
        w->Item("EditRedoItem")->trigger();
        EXPECT_EQ(w->Configuration->Image(), states[i]) << "redo to state " << i;
    }
    EXPECT_FALSE(Enabled(w, "EditRedoItem"));
    EXPECT_FALSE(w->Button("RedoButton")->isEnabled());
    // Undo once, then a new change: the undone state is gone.
    w->Item("EditUndoItem")->trigger();
    // The undo above went from state 3 to state 2; recording a new step there must drop state 3,
    // which disables redo.
    w->Configuration->SetTitle("other");
    w->Configuration->SaveUndoStep();
    EXPECT_FALSE(Enabled(w, "EditRedoItem"));
}

// The root of circuit 0x00FF is copied and pasted onto the root of 0xFF00. Device 0 then moves
// from 0x00FF to 0xFF00 and device 1 the other way.
TEST_F(EditCommandsTest, PastingOneCircuitsRootOntoTheOthersExchangesTheCircuits)
{
    ImageBuilder b;
    b.Byte(image::kOutputMode, 2)
        .Device(0, 20, 0, 0x00FF).Name(0, 4, "One")
        .Device(1, 20, 0, 0xFF00).Name(1, 4, "Two");
    THauptFenster* w = Open(b);
    ASSERT_NE(w->FindWorkingWindow(0xFF00, false), nullptr);
    ASSERT_NE(Select(w, 0x00FF, -1), nullptr);
    EXPECT_TRUE(Enabled(w, "EditCopyItem"));
    w->Item("EditCopyItem")->trigger();
    EXPECT_NE(MainWindowTestAccess::ClipboardNode(*w), nullptr);
    ASSERT_NE(Select(w, 0xFF00, -1), nullptr);
    w->EditPaste();
    EXPECT_EQ(w->Configuration->GetDevice(0)->Mask(), 0xFF00);
    EXPECT_EQ(w->Configuration->GetDevice(1)->Mask(), 0x00FF);
    EXPECT_EQ(MainWindowTestAccess::ClipboardNode(*w), nullptr) << "the rebuild forgets the clipboard";
    // A single undo gives device 0 its old mask again.
    w->Item("EditUndoItem")->trigger();
    EXPECT_EQ(w->Configuration->GetDevice(0)->Mask(), 0x00FF);
}

// Each case deletes the block in slot 1 with the question answered by Yes, so a refusal can only
// come from the mode that was set.
TEST_F(EditCommandsTest, DeleteRemovesTheSelectedBlockUnlessReadOnlyOrDiagnosing)
{
    ImageBuilder b;
    b.Device(0, 20).Name(0, 4, "Stop").Device(1, 20).Name(1, 4, "Door");
    const struct {
        const char* name;
        int readOnly;
        bool diagnosis;
        bool deleted;
    } cases[] = {{"free", 0, false, true}, {"read-only", 1, false, false}, {"diagnosis", 0, true, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        THauptFenster* w = Open(b);
        ASSERT_NE(Select(w, 0x00FF, 1), nullptr);
        MainWindowTestAccess::ReadOnlyMode(*w) = c.readOnly;
        // For the diagnosis case it is enough that DiagnoseAnzeige is running; the long interval
        // keeps it from firing during the test.
        if (c.diagnosis)
            MainWindowTestAccess::DiagnoseAnzeige(*w)->start(100000);
        const ConfigurationImage before = w->Configuration->Image();
        answer_ = vistel::ui::mrYes;
        w->EditDelete();
        MainWindowTestAccess::DiagnoseAnzeige(*w)->stop();
        EXPECT_EQ(w->Configuration->Image() != before, c.deleted);
        // Two blocks were built, so one must remain; the count runs over slots 0 to 47 and doesn't
        // depend on which one is left.
        if (c.deleted) {
            int blocks = 0;
            for (int slot = 0; slot < 48; ++slot)
                blocks += w->Configuration->GetDevice(slot) != nullptr;
            EXPECT_EQ(blocks, 1);
        }
        // Back to No before the forms go, so a question about the changed configuration isn't
        // answered with Yes.
        answer_ = vistel::ui::mrNo;
        DestroyApplicationForms();
    }
}

// The same check runs twice, and what it shows depends on the item passed as its sender: the
// findings window for the check item, a note for the save item.
TEST_F(EditCommandsTest, TheCheckItemShowsTheFindingsWindowAndSavingOnlyANote)
{
    ImageBuilder b;  // no blocks: the check finds errors
    THauptFenster* w = Open(b);
    EXPECT_TRUE(Enabled(w, "EditCheckItem"));
    messages_.clear();
    w->Item("EditCheckItem")->trigger();
    EXPECT_TRUE(messages_.empty()) << "errors go to the window, not to a note";
    TCheckConfigDlg* dialog = CheckConfigDlg();
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_FALSE(dialog->Memo->toPlainText().isEmpty());
    EXPECT_EQ(MainWindowTestAccess::CheckResult(*w), vistel::ui::mrYes);
    // Hidden here so that the later visibility check shows whether the second run opened it again.
    dialog->hide();
    // From the save item: a note of two seconds, and the check result lets saving go on.
    answer_ = vistel::ui::mrYes;
    w->EditCheckItemClick(w->Item("FileSaveItem"));
    ASSERT_EQ(messages_.size(), 1u);
    EXPECT_TRUE(messages_[0].buttonNames.isEmpty());
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(MainWindowTestAccess::CheckResult(*w), vistel::ui::mrYes);
    answer_ = vistel::ui::mrNo;
}

}  // namespace
