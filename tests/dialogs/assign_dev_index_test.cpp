// The diagnosis index assignment: the table operations, and the dialog's load, edits, undo,
// keys, drag and drop, store and settings.
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QCheckBox>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <initializer_list>
#include <utility>
#include <vector>

#include "DialogHost.h"
#include "ImageBuilder.h"
#include "IniFile.h"
#include "MessageBox.h"
#include "OASiKonfiguration.h"
#include "TAssignDevIndexDlg.h"

using namespace vistel::ui;

namespace {

// The value of a row without a block. A table has 48 rows, and a used row holds a device index,
// which is the block's slot plus 32: slot 5 appears as 37. Entries from 32 to 79 therefore name
// slots 0 to 47.
constexpr std::uint8_t F = diagindex::kFree;

// A table of free entries with the given (row, device index) pairs.
DiagIndexEntries Table(std::initializer_list<std::pair<int, int>> set)
{
    // Rows that are not listed must compare equal to rows the dialog freed, so the fill has to
    // come before the pairs; the other way round it would wipe them. Rows are not range-checked
    // here, so callers keep them within 0..47.
    DiagIndexEntries t;
    t.fill(F);
    for (auto [row, index] : set) t[row] = static_cast<std::uint8_t>(index);
    return t;
}

// After AsiOrder the row is the safe address and the entry is the device index. In the first case
// slot 0 has address 7 in record byte 4, so row 7 holds 0 + 32 = 32, and slot 1 on address 3 puts
// 33 in row 3.
TEST(DiagIndexTableTest, AsiSortPutsSafeSlavesAtTheirAddress)
{
    struct Case {
        const char* what;
        ImageBuilder image;
        DiagIndexEntries expected;
    };
    const Case cases[] = {
        {"addresses 3 and 7",
         ImageBuilder().Device(0, kTypeForcedInput).RecordByte(0, 4, 7).Device(1, kTypeDependentInput).RecordByte(1, 4, 3),
         Table({{7, 32}, {3, 33}})},
        {"a later slot wins a shared address",
         ImageBuilder().Device(0, kTypeForcedInput).RecordByte(0, 4, 5).Device(4, kTypeFilteredInput).RecordByte(4, 4, 5),
         Table({{5, 36}})},
        {"outputs, muting, zero sequence and deactivated blocks have no safe address",
         ImageBuilder()
             .Device(0, kTypeOutputStop0).RecordByte(0, 4, 3)
             .Device(1, kTypeMuting).RecordByte(1, 4, 12)
             .Device(2, kTypeZeroSequence).RecordByte(2, 4, 9)
             .Device(3, kTypeDeactivated).RecordByte(3, 4, 10)
             .Device(5, kTypeManualStartBySafeInput).RecordByte(5, 4, 3),
         Table({{3, 37}})},
        {"addresses outside 1..31 are skipped",
         ImageBuilder().Device(0, kTypeForcedInput).RecordByte(0, 4, 0).Device(1, kTypeForcedInput).RecordByte(1, 4, 32),
         Table({})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DiagIndexEntries t;
        // 77 is a valid device index, so a row that AsiOrder left untouched would show up in the
        // comparison. The function has to write all rows, the free ones too, and may not rely on a
        // cleared table.
        t.fill(77);
        diagindex::AsiOrder(c.image.Build(), t);
        EXPECT_EQ(t, c.expected);
    }
}

TEST(DiagIndexTableTest, DeviceOrderLoadAndRowOperations)
{
    // Slot 1 stays empty to show that device order leaves gaps: row 0 gets 32, row 1 is free and
    // row 2 gets 34. The rows are not closed up.
    const ConfigurationImage image = ImageBuilder().Device(0, kTypeForcedInput).Device(2, kTypeAndGate).Build();
    DiagIndexEntries t{};
    diagindex::DeviceOrder(image, t);
    EXPECT_EQ(t, Table({{0, 32}, {2, 34}}));
    EXPECT_FALSE(diagindex::Load(image, t));  // entry 0 is zero: no table

    ImageBuilder withTable;
    withTable.Byte(image::kIndexTable, 40).Byte(image::kIndexTable + 1, 0).Byte(image::kIndexTable + 2, 80)
        .Byte(image::kIndexTable + 3, 79).Byte(image::kIndexTable + 47, 31);
    // A nonzero entry 0 makes this a table. Of the bytes set, 40 and 79 lie within 32..79 and are
    // kept; 0, 80 and 31 lie outside and load as free rows, without making the whole load fail.
    ASSERT_TRUE(diagindex::Load(withTable.Build(), t));
    EXPECT_EQ(t, Table({{0, 40}, {3, 79}}));

    struct Case {
        const char* what;
        bool insert;
        int row;
        DiagIndexEntries before, after;
    };
    // Rows count from 0, so "row 48" in the texts is index 47 and index 48 is the first one
    // outside. Deleting row 1 pulls 34 from row 2 to row 1 and 35 from row 47 to row 46, which
    // leaves row 47 free. Inserting at row 1 pushes 33 to row 2, and the 34 in row 47 is lost.
    const Case cases[] = {
        {"delete moves the rows below up", false, 1, Table({{0, 32}, {1, 33}, {2, 34}, {47, 35}}),
         Table({{0, 32}, {1, 34}, {46, 35}})},
        {"delete on the last row frees it", false, 47, Table({{46, 32}, {47, 33}}), Table({{46, 32}})},
        {"insert moves the rows down, the last drops out", true, 1, Table({{0, 32}, {1, 33}, {47, 34}}),
         Table({{0, 32}, {2, 33}})},
        {"insert on row 48 frees it", true, 47, Table({{46, 32}, {47, 33}}), Table({{46, 32}})},
        {"a row outside the table changes nothing", true, 48, Table({{0, 32}}), Table({{0, 32}})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DiagIndexEntries e = c.before;
        c.insert ? diagindex::InsertRow(e, c.row) : diagindex::DeleteRow(e, c.row);
        EXPECT_EQ(e, c.after);
    }
}

// Gives each test a dialog over a model with four blocks and answers the message boxes in place of
// the user. A test queues its replies in `answers`, drives the dialog through its buttons or
// handlers, and then checks `messages`, the dialog's entries or the bytes in the model's image.
class AssignDevIndexTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The services are shared by the whole process, so a test that replaces one of them, as
        // the read-only check does, would otherwise affect the tests after it.
        DialogServices() = DialogHost{};
        SetMessageHook([this](const MessageRecord& m) {
            messages.push_back(m.text);
            // With nothing queued a question is answered with yes, so an overwrite goes ahead. A
            // test that wants a refusal has to queue mrCancel first; each message takes one answer
            // from the front.
            if (answers.empty()) return int(mrYes);
            const int a = answers.front();
            answers.erase(answers.begin());
            return a;
        });
        // Blocks in slots 0, 1, 2 and 5 on safe addresses 3, 7, 9 and 11.
        ImageBuilder b;
        // The device indices are 32, 33, 34 and 37. Slots 3 and 4 are empty, which gives the tests
        // free rows between used ones in device order.
        const std::pair<int, int> blocks[] = {{0, 3}, {1, 7}, {2, 9}, {5, 11}};
        for (auto [slot, address] : blocks)
            b.Device(slot, kTypeForcedInput).RecordByte(slot, 4, static_cast<std::uint8_t>(address))
                .Name(slot, 1000, "block");
        model.Image() = b.Build();
    }
    void TearDown() override
    {
        // The hook captures the fixture's `this`, so it must go before the fixture is destroyed; a
        // later message would otherwise write into a dead object.
        SetMessageHook({});
        DialogServices() = DialogHost{};
    }
    // Reads the raw bytes and not through Load, so a test can tell an image without a table, where
    // all 48 bytes are zero, from one that holds a table of free rows.
    DiagIndexEntries Stored() const
    {
        DiagIndexEntries t;
        for (int k = 0; k < 48; ++k) t[k] = model.Image()[image::kIndexTable + k];
        return t;
    }

    // Declared before the dialog and so destroyed after it, because Prepare and Execute hand the
    // dialog a pointer to this model.
    OASiKonfiguration model;
    TAssignDevIndexDlg dlg;
    QStringList messages;
    std::vector<int> answers;
};

TEST_F(AssignDevIndexTest, WithoutTableOpensInDeviceOrderAndOkStoresNoTable)
{
    // An offset without a table counts for nothing: the dialog opens with offset 0 all the same,
    // and Store then writes 0 over the 32.
    model.SetIndexOffset(32);
    ASSERT_TRUE(dlg.Prepare(&model, -1));
    EXPECT_TRUE(dlg.DeviceOrderFlag());
    EXPECT_EQ(dlg.Offset(), 0);
    EXPECT_TRUE(dlg.RB_DIAGNOSE_OFFSET_0->isChecked());
    EXPECT_EQ(dlg.Entries(), Table({{0, 32}, {1, 33}, {2, 34}, {5, 37}}));
    EXPECT_TRUE(dlg.UnassignedBlocks().empty());
    // isVisibleTo tells whether the list would show if the dialog did. The dialog itself is not
    // shown here, so isVisible would be false in either case.
    EXPECT_FALSE(dlg.DG_DevIndexNone->isVisibleTo(&dlg));
    EXPECT_FALSE(dlg.UndoButton->isEnabled());
    EXPECT_EQ(dlg.CurrentRow(), 0);
    EXPECT_EQ(dlg.DG_DevIndex->item(5, 1)->text(), QStringLiteral("37"));
    EXPECT_EQ(dlg.DG_DevIndex->item(5, 4)->text(), QStringLiteral("\"block\""));
    EXPECT_TRUE(dlg.DG_DevIndex->item(3, 1)->text().isEmpty());
    dlg.Store();
    // Untouched device order with offset 0 is stored as 48 zero bytes, the state in which Load
    // finds no table.
    EXPECT_EQ(Stored(), DiagIndexEntries{});
    EXPECT_EQ(model.GetIndexOffset(), 0);
}

TEST_F(AssignDevIndexTest, OffsetThirtyTwoAloneStoresTheExplicitTable)
{
    ASSERT_TRUE(dlg.Prepare(&model, -1));
    // The entries stay as they are; what changes is the number shown in column 0, which is row
    // plus offset, so row 0 reads 32. Leaving offset 0 also ends device order, and that makes
    // Store write the table out.
    dlg.RB_DIAGNOSE_OFFSET_32->click();
    EXPECT_FALSE(dlg.DeviceOrderFlag());
    EXPECT_EQ(dlg.DG_DevIndex->item(0, 0)->text(), QStringLiteral("32"));
    dlg.Store();
    EXPECT_EQ(Stored(), Table({{0, 32}, {1, 33}, {2, 34}, {5, 37}}));
    EXPECT_EQ(model.GetIndexOffset(), 32);
    EXPECT_TRUE(messages.isEmpty());

    // Reopened: the table and the offset are loaded, the preselection is the current row.
    ASSERT_TRUE(dlg.Prepare(&model, 34));
    EXPECT_FALSE(dlg.DeviceOrderFlag());
    EXPECT_EQ(dlg.Offset(), 32);
    // The preselection is a diagnostic index, so the offset comes off first: 34 - 32 = row 2.
    // Below, 200 - 32 = 168 lies past the end and is limited to row 47.
    EXPECT_EQ(dlg.CurrentRow(), 2);
    ASSERT_TRUE(dlg.Prepare(&model, 200));  // beyond the table: the last row
    EXPECT_EQ(dlg.CurrentRow(), 47);
}

TEST_F(AssignDevIndexTest, AsiSortAndLegacyNotice)
{
    // The range is set before the dialog loads the model. With it, storing the sorted table brings
    // the notice CE_022, and the table is written all the same.
    ASSERT_EQ(model.SetFunctionRange(true, false), 0);
    ASSERT_TRUE(dlg.Prepare(&model, -1));
    dlg.SortBtn->click();
    // The rows are now the safe addresses 3, 7, 9 and 11, while the entries still name the blocks
    // by slot. Row 0 is free because no block has address 0.
    EXPECT_EQ(dlg.Entries(), Table({{3, 32}, {7, 33}, {9, 34}, {11, 37}}));
    EXPECT_EQ(dlg.Entries()[0], F);
    EXPECT_FALSE(dlg.DeviceOrderFlag());
    dlg.Store();
    EXPECT_EQ(messages, QStringList{QStringLiteral("CE_022")});
    EXPECT_EQ(Stored()[3], 32);
}

TEST_F(AssignDevIndexTest, PasteNearTheEndWithOneCancelledOverwrite)
{
    ASSERT_TRUE(dlg.Prepare(&model, -1));
    dlg.SetCurrentRow(1);
    dlg.CopyBtn->click();
    dlg.SetCurrentRow(47);
    // Pasting does not use up the copied entry: the 33 taken from row 1 serves for each paste in
    // this test.
    dlg.PasteBtn->click();  // free target: no question
    EXPECT_EQ(dlg.Entries()[47], 33);
    EXPECT_TRUE(messages.isEmpty());
    // Copy then paste duplicates: the dialog allows it.
    dlg.SetCurrentRow(2);
    answers = {mrCancel};
    dlg.PasteBtn->click();
    EXPECT_EQ(messages, QStringList{QStringLiteral("ERROR_024")});
    EXPECT_EQ(dlg.Entries()[2], 34);
    answers = {mrYes};
    dlg.PasteBtn->click();
    EXPECT_EQ(dlg.Entries()[2], 33);
    // Block 34 stood in row 2 alone, so overwriting it there leaves it without a row. Block 33 now
    // stands in rows 1, 2 and 47, and such duplicates do not concern the list.
    EXPECT_EQ(dlg.UnassignedBlocks(), std::vector<int>{34});
    // Without the warning nothing is asked.
    messages.clear();
    dlg.CB_OVERWRITE->setChecked(false);
    dlg.SetCurrentRow(0);
    dlg.PasteBtn->click();
    EXPECT_TRUE(messages.isEmpty());
    EXPECT_EQ(dlg.Entries()[0], 33);
}

// The list of unassigned blocks follows from the whole table and not from the row that was cut.
// Block 32 stands in two rows, so the first cut leaves the list empty and the second one puts the
// block there.
TEST_F(AssignDevIndexTest, CutListsABlockOnlyWhenNoRowNamesItAnyMore)
{
    ASSERT_TRUE(dlg.Prepare(&model, -1));
    dlg.SetCurrentRow(0);
    dlg.CopyBtn->click();
    dlg.SetCurrentRow(10);
    dlg.PasteBtn->click();  // block 32 in rows 0 and 10
    dlg.SetCurrentRow(0);
    dlg.CutBtn->click();
    EXPECT_EQ(dlg.Entries()[0], F);
    EXPECT_TRUE(dlg.UnassignedBlocks().empty());
    dlg.SetCurrentRow(10);
    dlg.CutBtn->click();
    EXPECT_EQ(dlg.UnassignedBlocks(), std::vector<int>{32});
    EXPECT_TRUE(dlg.DG_DevIndexNone->isVisibleTo(&dlg));
    EXPECT_EQ(dlg.DG_DevIndexNone->rowCount(), 1);
    EXPECT_EQ(dlg.DG_DevIndexNone->item(0, 0)->text(), QStringLiteral("-"));
    EXPECT_EQ(dlg.DG_DevIndexNone->item(0, 1)->text(), QStringLiteral("32"));
}

TEST_F(AssignDevIndexTest, UndoAndRedoGiveBackExactTables)
{
    ASSERT_TRUE(dlg.Prepare(&model, -1));
    // states[0] is the loaded table, followed by one snapshot after each of the three edits. Undo
    // must walk back through 2, 1, 0 and redo forward through 1, 2, 3, each time with all 48 rows
    // equal.
    std::vector<DiagIndexEntries> states{dlg.Entries()};
    dlg.SortBtn->click();
    states.push_back(dlg.Entries());
    // After the sort, row 3 holds block 32, so moving up has an entry to act on.
    dlg.SetCurrentRow(3);
    dlg.MoveUpBtn->click();
    states.push_back(dlg.Entries());
    dlg.LeerBtn->click();
    states.push_back(dlg.Entries());
    for (int i = 2; i >= 0; --i) {
        dlg.UndoButton->click();
        EXPECT_EQ(dlg.Entries(), states[i]) << i;
    }
    EXPECT_FALSE(dlg.UndoButton->isEnabled());
    dlg.UndoButton->click();  // never before the loaded state
    EXPECT_EQ(dlg.Entries(), states[0]);
    for (int i = 1; i <= 3; ++i) {
        dlg.RedoButton->click();
        EXPECT_EQ(dlg.Entries(), states[i]) << i;
    }
    EXPECT_FALSE(dlg.RedoButton->isEnabled());

    // The history keeps the last 256 snapshots.
    for (int i = 0; i < 300; ++i) dlg.DG_DevIndexSetEditText(0, QString::number(32 + i % 48));
    int undos = 0;
    // The limit of 1000 ends the loop with a failed check if the undo button should never become
    // disabled.
    while (dlg.UndoButton->isEnabled() && undos < 1000) {
        dlg.UndoButton->click();
        ++undos;
    }
    // One of the 256 snapshots is the current state, which leaves 255 steps back.
    EXPECT_EQ(undos, 255);
}

TEST_F(AssignDevIndexTest, KeysOfTheFormAndOfTheCellEditor)
{
    ASSERT_TRUE(dlg.Prepare(&model, -1));
    dlg.show();
    dlg.DG_DevIndex->setFocus();
    dlg.SetCurrentRow(0);
    struct Case {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        DiagIndexEntries after;
    };
    // The cases build on each other and must run in this order. Delete closes row 0 and moves 33,
    // 34 and 37 up; Shift+Insert opens it again, without bringing back block 32. Ctrl+C adds no
    // undo step, so the Ctrl+Z after it takes back the insert.
    const Case cases[] = {
        {Qt::Key_Delete, Qt::NoModifier, Table({{0, 33}, {1, 34}, {4, 37}})},
        {Qt::Key_Insert, Qt::ShiftModifier, Table({{1, 33}, {2, 34}, {5, 37}})},
        {Qt::Key_C, Qt::ControlModifier, Table({{1, 33}, {2, 34}, {5, 37}})},  // copies the free row 0
        {Qt::Key_Z, Qt::ControlModifier, Table({{0, 33}, {1, 34}, {4, 37}})},
        {Qt::Key_Y, Qt::ControlModifier, Table({{1, 33}, {2, 34}, {5, 37}})},
        {Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier, Table({{1, 33}, {2, 34}, {5, 37}})},  // not exactly Ctrl
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QKeySequence(c.key | c.modifiers).toString().toStdString());
        QTest::keyClick(dlg.DG_DevIndex, c.key, c.modifiers);
        EXPECT_EQ(dlg.Entries(), c.after);
    }
    // Delete inside the cell editor edits the text, not the table.
    const DiagIndexEntries before = dlg.Entries();
    dlg.DG_DevIndex->setCurrentCell(1, 1);
    dlg.DG_DevIndex->editItem(dlg.DG_DevIndex->item(1, 1));
    // The editor exists only once editItem has opened the cell, and the search goes through all
    // descendants because it is not a direct child of the grid. Were Delete to reach the table,
    // row 1 would lose block 33 and the rows below would move up.
    QLineEdit* editor = dlg.DG_DevIndex->findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr);
    editor->setFocus();
    QTest::keyClick(editor, Qt::Key_Delete);
    EXPECT_EQ(dlg.Entries(), before);
}

TEST_F(AssignDevIndexTest, DirectEntryInBothGrids)
{
    ASSERT_TRUE(dlg.Prepare(&model, -1));
    struct Case {
        int row;
        const char* text;
        int entry;
    };
    // The cases share one table. Row 4 takes 40 from the first text, leading blanks ignored; 31,
    // 80 and the empty text are refused and must leave that 40 in place. 79 is the highest entry
    // accepted.
    const Case cases[] = {{4, "  40", 40}, {4, "  31", 40}, {4, "  80", 40}, {4, "", 40}, {6, "79", 79}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        dlg.DG_DevIndexSetEditText(c.row, QString::fromLatin1(c.text));
        EXPECT_EQ(dlg.Entries()[c.row], c.entry);
        EXPECT_FALSE(dlg.DeviceOrderFlag());  // the change step runs either way
    }

    // The list takes a diagnostic index within the offset's range.
    dlg.SetCurrentRow(2);
    dlg.CutBtn->click();
    ASSERT_EQ(dlg.UnassignedBlocks(), std::vector<int>{34});
    dlg.RB_DIAGNOSE_OFFSET_32->click();
    // In the list the text names the target as a diagnostic index, and the row is that number
    // minus the offset. The 20 is dropped without a question, which is why exactly one message is
    // expected after the next entry.
    dlg.DG_DevIndexNoneSetEditText(0, QStringLiteral("20"));  // 20 - 32 < 0: ignored
    EXPECT_EQ(dlg.UnassignedBlocks(), std::vector<int>{34});
    answers = {mrCancel};
    dlg.DG_DevIndexNoneSetEditText(0, QStringLiteral("32"));  // row 0 holds block 32
    EXPECT_EQ(messages, QStringList{QStringLiteral("ERROR_024")});
    EXPECT_EQ(dlg.Entries()[0], 32);
    dlg.DG_DevIndexNoneSetEditText(0, QStringLiteral("40"));  // row 8 is free
    EXPECT_EQ(dlg.Entries()[8], 34);
    EXPECT_TRUE(dlg.UnassignedBlocks().empty());
}

TEST_F(AssignDevIndexTest, DragAndDropMovesAssignsAndFrees)
{
    ASSERT_TRUE(dlg.Prepare(&model, -1));
    // From the main grid only rows that hold a block; onto data rows only.
    EXPECT_FALSE(dlg.DG_DevIndexDragOver(false, 3, 4));
    EXPECT_TRUE(dlg.DG_DevIndexDragOver(false, 1, 4));
    EXPECT_FALSE(dlg.DG_DevIndexDragOver(false, 1, -1));
    EXPECT_FALSE(dlg.DG_DevIndexNoneDragOver(3));

    dlg.DG_DevIndexDragDrop(false, 1, 4);  // free target: moved, no question
    EXPECT_EQ(dlg.Entries(), Table({{0, 32}, {4, 33}, {2, 34}, {5, 37}}));
    EXPECT_TRUE(messages.isEmpty());
    dlg.DG_DevIndexDragDrop(false, 4, 4);  // onto its own row: unchanged
    EXPECT_EQ(dlg.Entries()[4], 33);
    answers = {mrCancel};
    // Row 5 holds 37, so this drop asks first. After the cancel both rows must be unchanged: the
    // source may not be freed before the answer.
    dlg.DG_DevIndexDragDrop(false, 4, 5);
    EXPECT_EQ(dlg.Entries(), Table({{0, 32}, {4, 33}, {2, 34}, {5, 37}}));

    dlg.DG_DevIndexNoneDragDrop(2);  // dropped on the list: row 2 freed
    ASSERT_EQ(dlg.UnassignedBlocks(), std::vector<int>{34});
    EXPECT_TRUE(dlg.DG_DevIndexDragOver(true, 0, 20));
    dlg.DG_DevIndexDragDrop(true, 0, 20);
    EXPECT_EQ(dlg.Entries()[20], 34);
    EXPECT_TRUE(dlg.UnassignedBlocks().empty());
}

TEST_F(AssignDevIndexTest, ExecuteStoresOnOkOnlyAndRecordsTheUndoStepWhenAsked)
{
    model.ClearUndo();
    model.SaveUndoStep();
    // Execute blocks until the dialog closes, so the clicks are queued beforehand and run once its
    // event loop turns.
    QTimer::singleShot(0, [this] {
        dlg.SortBtn->click();
        dlg.CancelBtn->click();
    });
    EXPECT_EQ(dlg.Execute(&model, -1), mrCancel);
    EXPECT_EQ(Stored(), DiagIndexEntries{});

    QTimer::singleShot(0, [this] {
        dlg.SortBtn->click();
        dlg.OKBtn->click();
    });
    // The last argument decides whether OK records an undo step. The one step saved above is just
    // the starting state, so CanUndo stays false here and turns true after the run that passes
    // true.
    EXPECT_EQ(dlg.Execute(&model, -1, false), mrOk);  // from a block dialog
    EXPECT_EQ(Stored()[3], 32);
    EXPECT_FALSE(model.CanUndo());

    QTimer::singleShot(0, [this] {
        dlg.LeerBtn->click();
        dlg.OKBtn->click();
    });
    EXPECT_EQ(dlg.Execute(&model, -1, true), mrOk);
    EXPECT_EQ(Stored(), Table({}));
    EXPECT_TRUE(model.CanUndo());

    // Without a model the call must return at once; no click is queued here that could close a
    // shown dialog.
    EXPECT_EQ(dlg.Execute(nullptr, -1), mrCancel);

    // Diagnosis or read-only: the dialog cannot be confirmed.
    DialogServices().IsReadOnly = [] { return true; };
    ASSERT_TRUE(dlg.Prepare(&model, -1));
    EXPECT_FALSE(dlg.OKBtn->isEnabled());
}

TEST_F(AssignDevIndexTest, SettingsRoundTrip)
{
    QTemporaryDir folder;
    const std::string file = folder.filePath(QStringLiteral("VISTEL.INI")).toStdString();
    {
        vistel::settings::IniFile ini(file);
        ini.WriteInteger("ASiIndex", "Left", 40);
        ini.WriteInteger("ASiIndex", "Top", 50);
        ini.WriteInteger("ASiIndex", "Width", 800);
        ini.WriteInteger("ASiIndex", "Height", 100);  // below the minimum
        ini.WriteInteger("ASiIndex", "Offset", 32);
        ini.WriteBool("ASiIndex", "Warning", false);
        // The values have to be on disk before the next dialog is built, because its constructor
        // reads the file through an object of its own.
        ASSERT_TRUE(ini.UpdateFile());
    }
    TAssignDevIndexDlg read(nullptr, QString::fromStdString(file));
    EXPECT_FALSE(read.CB_OVERWRITE->isChecked());
    EXPECT_EQ(read.width(), 800);
    EXPECT_EQ(read.height(), TAssignDevIndexDlg::kMinHeight);
    // The constructor has already applied size and check box; ReadSettings also returns the stored
    // offset, which the caller keeps.
    EXPECT_EQ(read.ReadSettings(vistel::settings::IniFile(file)), 32);

    vistel::settings::IniFile out(file);
    read.CB_OVERWRITE->setChecked(true);
    // The offset comes from the argument, the warning and the size from the dialog itself. The
    // default of -1 in the next check proves that the 0 was read from the file.
    read.WriteSettings(out, 0);
    EXPECT_EQ(out.ReadInteger("ASiIndex", "Offset", -1), 0);
    EXPECT_TRUE(out.ReadBool("ASiIndex", "Warning", false));
    EXPECT_EQ(out.ReadInteger("ASiIndex", "Width", 0), 800);

    // Without a file: the defaults.
    TAssignDevIndexDlg fresh;
    EXPECT_TRUE(fresh.CB_OVERWRITE->isChecked());
    EXPECT_EQ(fresh.ReadSettings(vistel::settings::IniFile(folder.filePath(QStringLiteral("none")).toStdString())), 0);
}

}  // namespace
