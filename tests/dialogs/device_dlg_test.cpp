// The block dialog base: the edit transaction of Execute, the placement of new blocks, the
// retry that keeps a dialog open, and what a read-only program lets a dialog do.
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <vector>

#include "DialogHost.h"
#include "ImageBuilder.h"
#include "MessageBox.h"
#include "OASiKonfiguration.h"
#include "RecordingHost.h"
#include "TDeviceDlg.h"

using namespace vistel::ui;

namespace {

// A derived dialog that works the way the real ones do: it changes the image while it is
// open, byte 0 of the record included, and writes more bytes when it stores.
class ScribblingDlg : public TDeviceDlg {
public:
    std::vector<int> results;   // one per showing; empty: OK
    // Compared with loads, which nothing in the dialog resets. A test that reuses dlg has to set
    // both, or the earlier loads use up the allowance.
    int missingLoads = 0;       // the first n loads find no address
    int loads = 0;
    int shows = 0;
    int stores = 0;
    // Sampled on entry to ShowDialog, after loading and before any simulated input changes a
    // widget.
    bool okEnabledAtShow = false;
    // Runs after ShowDialog has made its own changes, so a hook can overwrite them, above all the
    // type in byte 0.
    std::function<void()> whileShown;

    // The base loads first, so its work cannot cover MissingData or the default in byte 13. With
    // missingLoads = 1 the first load reports a missing address (1 <= 1) and the second does not
    // (2 <= 1 fails).
    void LoadFromRecord() override
    {
        TDeviceDlg::LoadFromRecord();
        ++loads;
        if (loads <= missingLoads)
            MissingData = true;
        (*Record())[13] = 0x5A;  // a default written into the record while loading
    }
    void StoreToRecord() override
    {
        // Byte 14 is written after the base has stored, so 0x33 in a record shows that the derived
        // store ran to its end.
        TDeviceDlg::StoreToRecord();
        ++stores;
        (*Record())[14] = 0x33;
    }

protected:
    // Stands in for the modal loop: nothing is displayed and the next entry of results is the
    // answer. The writes hit four separate areas (the first image byte, the record's type, the
    // name record and the slave table), so a rollback that misses one of them shows up in a
    // comparison of whole images.
    int ShowDialog() override
    {
        ++shows;
        okEnabledAtShow = OKBtn->isEnabled();
        Configuration->Image()[0] = 0x77;
        (*Record())[0] = kTypeEdmTwoSlaves;
        // The name text starts at byte 2, so byte 5 is its fourth character and "Tuer" becomes
        // "TueX". After OK the stored name edit has to cover this again.
        NameRecord()->bytes[5] = 'X';
        // No block of the fixture uses address 9, which lets a test tell a rebuilt slave table
        // from one left as it was.
        Configuration->Image()[image::kSlaveTable1 + 9] = kSlaveStandard;
        if (whileShown)
            whileShown();
        const int r = results.empty() ? mrOk : results.front();
        if (!results.empty())
            results.erase(results.begin());
        return r;
    }
};

// Every test starts from the same four blocks in slots 0 to 3. Edit opens a block that is already
// in the model, with the tree as source; Drop adds one from the templates, with the catalogue as
// source.
class DeviceDlgTest : public ::testing::Test {
protected:
    // Tests that loop over cases call this again for each case, so it renews the image, the
    // templates and the service hooks. It leaves dlg, messages and messageAnswer alone; a test
    // that changes those between cases resets them itself.
    void SetUp() override
    {
        // Four blocks: two inputs, a start and an output.
        model.Image() = ImageBuilder()
                            .Device(0, kTypeForcedInput).Name(0, 10, "Not-Halt")
                            .Device(1, kTypeDependentInput).Name(1, 11, "Tuer")
                            .Device(2, kTypeAutoStart).Name(2, 40, "Start")
                            .Device(3, kTypeOutputStop0).Name(3, 50, "Ausgang")
                            .Build();
        // The slave table is part of the image, so it is derived from the blocks here, before a
        // test takes its snapshot.
        model.RebuildSlaveTable();
        tree.setObjectName(QStringLiteral("TV_OSSD1"));
        catalogue.setObjectName(QStringLiteral("TV_AUSWAHL"));
        templateRecord = DeviceRecord{};
        templateRecord[0] = kTypeIndependentInput;
        templateRecord.SetMask(ossd::kOne);
        templateName = DeviceNameRecord{};
        templateName.SetKey(12);
        templateName.SetName("Icon: 12");
        DialogServices() = DialogHost{};
        // The answer is read when a message appears, not when the hook is set, so a test may still
        // change messageAnswer after SetUp. The default mrNo declines the offer to enter bus
        // information.
        SetMessageHook([this](const MessageRecord& m) {
            messages.push_back(m.text);
            return messageAnswer;
        });
    }
    // The hooks are shared by all tests and capture the fixture or locals of a test body. They are
    // dropped here so that no later test can call into objects that are gone.
    void TearDown() override
    {
        SetMessageHook({});
        DialogServices() = DialogHost{};
    }

    // Both pointers lead into the model's own records, so a write through the node changes the
    // image directly. Inserting a block moves records, which is why the placement test checks
    // where the payloads lead afterwards.
    OTreeNodeData Existing(int slot) { return OTreeNodeData(model.GetDevice(slot), model.GetDeviceName(slot), false); }
    // The payload points at the fixture's templates, outside the model. Execute has to leave them
    // unchanged and may redirect the node only once the block is accepted.
    OTreeNodeData NewBlock() { return OTreeNodeData(&templateRecord, &templateName, false); }
    int Edit(OTreeNodeData& node, bool show = true)
    {
        return dlg.Execute(&tree, &model, &node, show, -1, 0, nullptr, nullptr);
    }
    int Drop(OTreeNodeData& node, int index, std::uint8_t mode, OTreeNodeData* pred, OTreeNodeData* next,
             bool show = true)
    {
        return dlg.Execute(&catalogue, &model, &node, show, index, mode, pred, next);
    }
    std::string NameAt(int slot) const { return model.GetDeviceName(slot)->Name(); }

    // Declared before model, which is given its address: members are built in this order and
    // destroyed in reverse, so the host outlives the model.
    RecordingHost host;
    OASiKonfiguration model{&host};
    ScribblingDlg dlg;
    QObject tree;
    QObject catalogue;
    DeviceRecord templateRecord{};
    DeviceNameRecord templateName{};
    std::vector<QString> messages;
    int messageAnswer = mrNo;
};

// The image is compared as a whole, so one stray byte fails the case. In the third case the only
// load finds no address and the message is answered with mrNo, so the edit ends before anything is
// shown.
TEST_F(DeviceDlgTest, AnythingButOkPutsBackEveryByte)
{
    struct Case {
        const char* what;
        std::vector<int> results;
        int missingLoads;
        int expected;
        int shows;
    };
    const Case cases[] = {
        {"cancelled", {mrCancel}, 0, mrCancel, 1},
        {"closed with another result", {mrAbort}, 0, mrAbort, 1},
        {"no address, bus information declined", {}, 1, mrCancel, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        const ConfigurationImage before = model.Image();
        dlg.results = c.results;
        dlg.missingLoads = c.missingLoads;
        // The dialog lives through all cases, and missingLoads is measured against loads. Without
        // the reset the third case would load for the third time, 3 <= 1 would fail, and no
        // address would be missing.
        dlg.loads = dlg.shows = dlg.stores = 0;
        OTreeNodeData node = Existing(1);
        EXPECT_EQ(Edit(node), c.expected);
        EXPECT_EQ(dlg.shows, c.shows);
        EXPECT_EQ(dlg.stores, 0);
        EXPECT_TRUE(model.Image() == before);
    }
}

TEST_F(DeviceDlgTest, OkKeepsWhatTheDialogChangedAndRebuildsTheSlaveTable)
{
    OTreeNodeData node = Existing(1);
    // Set before Execute, so loading has to replace it. If the edit kept this text, the block
    // would end up named "ignored" instead of "Tuer".
    dlg.E_BEZEICHNER->setText(QStringLiteral("ignored"));
    EXPECT_EQ(Edit(node), mrOk);
    EXPECT_EQ(model.Image()[0], 0x77);
    EXPECT_EQ((*model.GetDevice(1))[0], kTypeEdmTwoSlaves);
    EXPECT_EQ((*model.GetDevice(1))[13], 0x5A);
    EXPECT_EQ((*model.GetDevice(1))[14], 0x33);
    // The name edit showed the stored name and wrote it back.
    EXPECT_EQ(NameAt(1), "Tuer");
    // The rebuild derives the table from the blocks again: an address that no block uses
    // counts as present only.
    EXPECT_EQ(model.Image()[image::kSlaveTable1 + 9], kSlaveStandardPresent);
}

// Four incomplete calls: no model, no node, a node without a name record, and a placeholder
// without records. That loads stays 0 shows that each is refused before the dialog reads anything.
TEST_F(DeviceDlgTest, MissingModelOrRecordsTouchNothing)
{
    const ConfigurationImage before = model.Image();
    OTreeNodeData node = Existing(1);
    EXPECT_EQ(dlg.Execute(&tree, nullptr, &node, true, -1, 0, nullptr, nullptr), mrCancel);
    EXPECT_EQ(dlg.Execute(&tree, &model, nullptr, true, -1, 0, nullptr, nullptr), mrCancel);
    OTreeNodeData noName(model.GetDevice(1), nullptr, false);
    EXPECT_EQ(Edit(noName), mrCancel);
    OTreeNodeData placeholder(nullptr, nullptr, true);
    EXPECT_EQ(Edit(placeholder), mrCancel);
    EXPECT_EQ(dlg.loads, 0);
    EXPECT_TRUE(model.Image() == before);
}

// The first load finds no address, the question is answered with yes, the bus dialog runs, and the
// block is loaded again and shown. The cancel that follows must return to the image as the bus
// dialog left it, not to the one from before Execute.
TEST_F(DeviceDlgTest, ConfirmedBusInformationSurvivesACancelledDialog)
{
    messageAnswer = mrYes;
    int busRuns = 0;
    DialogServices().ExecuteBusInformation = [&](OASiKonfiguration* m) {
        ++busRuns;
        // The bus dialog starts from the image as it was, not from the first load.
        EXPECT_EQ((*m->GetDevice(1))[13], 0);
        m->Image()[image::kSlaveTable1 + 20] = kSlaveStandardPresent;
        m->SetMonitorBaseAddress(30);
        return int(mrOk);
    };
    int titles = 0;
    DialogServices().UpdateTitle = [&] { ++titles; };
    dlg.missingLoads = 1;
    dlg.results = {mrCancel};
    OTreeNodeData node = Existing(1);
    EXPECT_EQ(Edit(node), mrCancel);
    EXPECT_EQ(busRuns, 1);
    EXPECT_EQ(titles, 1);
    // One load that found no address and one after the bus dialog.
    EXPECT_EQ(dlg.loads, 2);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_TRUE(messages[0].startsWith(QStringLiteral("TEXT_026\n")));
    // What the bus dialog confirmed stays; what the block dialog did is gone.
    EXPECT_EQ(model.GetMonitorBaseAddress(), 30);
    EXPECT_EQ(model.Image()[image::kSlaveTable1 + 20], kSlaveStandardPresent);
    EXPECT_EQ((*model.GetDevice(1))[0], kTypeDependentInput);
    // The fixture's value; ShowDialog had put 0x77 here.
    EXPECT_EQ(model.Image()[0], 2);
}

TEST_F(DeviceDlgTest, CancelledBusInformationEndsTheEdit)
{
    messageAnswer = mrYes;  // the bus dialog has no hook here: it answers as cancelled
    // More than this edit could use up, so a second attempt to load would find no address either
    // and would be seen as loads == 2.
    dlg.missingLoads = 5;
    const ConfigurationImage before = model.Image();
    OTreeNodeData node = Existing(1);
    EXPECT_EQ(Edit(node), mrCancel);
    EXPECT_EQ(dlg.loads, 1);
    EXPECT_EQ(dlg.shows, 0);
    EXPECT_TRUE(model.Image() == before);
}

// Either flag alone is enough to block editing; only the last combination leaves the dialog
// usable.
TEST_F(DeviceDlgTest, ReadOnlyAndDiagnosisDisableOkAndRefuseUnshownEdits)
{
    struct Case {
        bool diagnosis;
        bool readOnly;
    };
    for (const Case c : {Case{true, false}, Case{false, true}, Case{true, true}, Case{false, false}}) {
        SCOPED_TRACE(testing::Message() << "diagnosis " << c.diagnosis << " read-only " << c.readOnly);
        SetUp();
        DialogServices().IsDiagnosisRunning = [&] { return c.diagnosis; };
        DialogServices().IsReadOnly = [&] { return c.readOnly; };
        const bool editable = !c.diagnosis && !c.readOnly;
        const ConfigurationImage before = model.Image();

        // ShowDialog uses up this entry. The cancel also keeps the shown part from changing the
        // image that is compared with before further down.
        dlg.results = {mrCancel};
        OTreeNodeData node = Existing(2);
        EXPECT_EQ(Edit(node), mrCancel);
        EXPECT_EQ(dlg.okEnabledAtShow, editable);
        EXPECT_EQ(dlg.IndexBtn->isEnabled(), editable);

        // Without showing, a read-only program accepts nothing either.
        const int countBefore = model.GetDeviceCount();
        OTreeNodeData added = NewBlock();
        // No dialog appears here, so the disabled OK button cannot stop the edit and Execute has
        // to refuse it by itself. When editable, the count goes from 4 to 5.
        EXPECT_EQ(Drop(added, -1, 0, nullptr, nullptr, false), editable ? mrOk : mrCancel);
        EXPECT_EQ(model.GetDeviceCount(), countBefore + (editable ? 1 : 0));
        if (!editable) {
            EXPECT_TRUE(model.Image() == before);
        }
    }
}

TEST_F(DeviceDlgTest, NewBlockIsEditedInACopyOfTheTemplates)
{
    const DeviceRecord templateBefore = templateRecord;
    OTreeNodeData node = NewBlock();
    dlg.results = {mrCancel};
    EXPECT_EQ(Drop(node, -1, 0, nullptr, nullptr), mrCancel);
    // Compared byte by byte, because ShowDialog wrote type and name through the working records
    // and none of that may reach the templates.
    EXPECT_EQ(std::memcmp(&templateRecord, &templateBefore, sizeof templateRecord), 0);
    EXPECT_EQ(node.Record, &templateRecord);  // the payload leads to the templates again
    EXPECT_EQ(node.NameRecord, &templateName);

    // Accepted unshown with the loaded defaults: the new block is edited as a copy, placed
    // after the last block of its category, and the payload leads into the model.
    dlg.E_BEZEICHNER->setText(QStringLiteral("not loaded"));
    EXPECT_EQ(Drop(node, -1, 0, nullptr, nullptr, false), mrOk);
    EXPECT_EQ(std::memcmp(&templateRecord, &templateBefore, sizeof templateRecord), 0);
    // The inputs lie in slots 0 and 1, so another input goes to slot 2 and the start and output
    // blocks move up by one.
    EXPECT_EQ(node.Record, model.GetDevice(2));
    EXPECT_EQ(node.Record->Type(), kTypeIndependentInput);
    // Only LoadFromRecord writes this default, so loading took place although nothing was shown.
    EXPECT_EQ((*node.Record)[13], 0x5A);
    EXPECT_EQ(NameAt(2), "");  // a new block's name edit starts empty
    EXPECT_EQ(model.GetDeviceCount(), 5);
}

// Each row gives the slots before the drop and the slots expected after it. In the first row Pred
// is "Tuer" in slot 1: the new block takes slot 1, "Tuer" moves to slot 2, Pred's payload follows
// it there, and the count rises to 5. Only the row that replaces a slot keeps the count at 4.
TEST_F(DeviceDlgTest, NewBlocksArePlacedRelativeToTheirNeighbours)
{
    struct Case {
        const char* what;
        std::uint8_t mode;
        int index;
        int pred;        // slot of Pred, -1 none
        bool predInUserBlock;
        int next;        // slot of Next, -1 none
        int expected;
        int newSlot;     // where the new block lies, -1 nowhere
        int predSlot;    // where Pred's payload leads afterwards
        int nextSlot;
        int count;
    };
    const Case cases[] = {
        {"mode 3 takes Pred's slot", 3, -1, 1, false, -1, mrOk, 1, 2, -1, 5},
        {"mode 3 without Pred", 3, 0, -1, false, -1, mrCancel, -1, -1, -1, 4},
        {"mode 4 takes Next's slot", 4, 0, 0, false, 1, mrOk, 1, 2, 2, 5},
        {"mode 4 replaces slot Index", 4, 1, 0, false, -1, mrOk, 1, 0, -1, 4},
        {"mode 4 inserts before a user-block Pred", 4, 1, 1, true, -1, mrOk, 1, 2, -1, 5},
        {"mode 0 at the wanted slot", 0, 0, -1, false, -1, mrOk, 0, -1, -1, 5},
    };
    // Pred borrows the address of this int as a non-null Window, which is what marks it as lying
    // in a user block. There is no window behind it, so it must not be used as one.
    int window = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        const ConfigurationImage before = model.Image();
        OTreeNodeData pred = c.pred >= 0 ? Existing(c.pred) : OTreeNodeData(nullptr, nullptr, false);
        if (c.predInUserBlock)
            pred.Window = reinterpret_cast<TWorkingWindowForm*>(&window);
        OTreeNodeData next = c.next >= 0 ? Existing(c.next) : OTreeNodeData(nullptr, nullptr, false);
        // Copied before the drop, because afterwards the same slot may hold a different block.
        const std::string predName = c.pred >= 0 ? NameAt(c.pred) : "";
        const std::string nextName = c.next >= 0 ? NameAt(c.next) : "";
        OTreeNodeData node = NewBlock();
        dlg.E_BEZEICHNER->setText(QStringLiteral("Neu"));
        dlg.whileShown = [&] {
            (*dlg.Record())[0] = kTypeIndependentInput;  // placed by its own category
            // Has to be set while the dialog is open: loading a new block empties the name edit,
            // so the text set before Drop does not survive.
            dlg.E_BEZEICHNER->setText(QStringLiteral("Neu"));
        };
        const int result = Drop(node, c.index, c.mode, c.pred >= 0 ? &pred : nullptr, c.next >= 0 ? &next : nullptr);
        dlg.whileShown = nullptr;
        EXPECT_EQ(result, c.expected);
        EXPECT_EQ(model.GetDeviceCount(), c.count);
        // A refused drop leaves the image as it was and the node on its template, and there is no
        // new slot to check.
        if (c.newSlot < 0) {
            EXPECT_TRUE(model.Image() == before);
            EXPECT_EQ(node.Record, &templateRecord);
            continue;
        }
        EXPECT_EQ(node.Record, model.GetDevice(c.newSlot));
        EXPECT_EQ(NameAt(c.newSlot), "Neu");
        if (c.predSlot >= 0) {
            EXPECT_EQ(pred.Record, model.GetDevice(c.predSlot));
            // In the row with Next, Pred's payload starts at slot 0 and ends at slot 2, where
            // Next's block lies, so its name is not expected to follow.
            if (c.mode == 3 || c.predInUserBlock) {
                EXPECT_EQ(model.GetDeviceName(c.predSlot)->Name(), predName);  // it moved up with its block
            }
        }
        if (c.nextSlot >= 0) {
            EXPECT_EQ(next.Record, model.GetDevice(c.nextSlot));
            EXPECT_EQ(model.GetDeviceName(c.nextSlot)->Name(), nextName);
        }
    }
}

// The dialog would answer OK and slot 3 with mode 0 is an ordinary wish, so the refusal comes from
// the 48 blocks that already fill the table.
TEST_F(DeviceDlgTest, FullTableRefusesTheNewBlock)
{
    model.Image() = ImageBuilder().Devices(48).Build();
    const ConfigurationImage before = model.Image();
    OTreeNodeData node = NewBlock();
    EXPECT_EQ(Drop(node, 3, 0, nullptr, nullptr), mrCancel);
    EXPECT_TRUE(model.Image() == before);
    EXPECT_EQ(node.Record, &templateRecord);
}

TEST_F(DeviceDlgTest, NameIsStoredInTheCodePageAndCutToItsField)
{
    dlg.whileShown = [&] { dlg.E_BEZEICHNER->setText(QStringLiteral("Tür über € Schütz")); };
    OTreeNodeData node = Existing(1);
    EXPECT_EQ(Edit(node), mrOk);
    // In code page 1252 ü is 0xFC and € is 0x80, one byte each. The literal is split after \xFC
    // because the compiler would otherwise read the "be" of "ber" as further hex digits.
    EXPECT_EQ(NameAt(1), "T\xFCr \xFC" "ber \x80 Sch\xFCtz");
    // The name has 17 characters and starts at byte 2, so byte 19 is its terminating zero.
    EXPECT_EQ(node.NameRecord->bytes[2 + 17], 0);

    // The edit itself refuses what the code page lacks and more than 29 characters.
    dlg.E_BEZEICHNER->clear();
    // Uses insert because it goes through the edit's input check, whereas setText would put the
    // character in without asking the validator.
    dlg.E_BEZEICHNER->insert(QStringLiteral("Ω"));
    EXPECT_TRUE(dlg.E_BEZEICHNER->text().isEmpty());
    EXPECT_EQ(dlg.E_BEZEICHNER->maxLength(), 29);

    // Bytes 4, 6 and 7 belong to the derived dialogs and are cleared, except for a
    // deactivated block, whose bytes are its real block's.
    model.Image()[image::kDeviceTable + 16 * 1 + 4] = 9;
    // Records are 16 bytes long, so 16 * 1 is the start of block 1, byte 0 its type and byte 4 the
    // value that has to survive.
    model.Image()[image::kDeviceTable + 16 * 1 + 0] = kTypeDeactivated;
    // ShowDialog has just written another type, and the exception holds only for a deactivated
    // block, so the type is put back before storing.
    dlg.whileShown = [&] { (*dlg.Record())[0] = kTypeDeactivated; };
    node = Existing(1);
    EXPECT_EQ(Edit(node), mrOk);
    EXPECT_EQ((*model.GetDevice(1))[4], 9);
}

TEST_F(DeviceDlgTest, HelpTopicFollowsTypeAndNameKey)
{
    std::vector<int> topics;
    DialogServices().ShowHelpTopic = [&](int t) { topics.push_back(t); };
    model.Image()[image::kDeviceTable + 16 * 1] = kTypeDelayTimer;
    OTreeNodeData node = Existing(1);
    node.NameRecord->SetKey(12);
    // The type is set again because ShowDialog has overwritten it; the help button is then pressed
    // while the dialog counts as open.
    dlg.whileShown = [&] {
        (*dlg.Record())[0] = kTypeDelayTimer;
        dlg.HelpBtn->click();
    };
    Edit(node);
    ASSERT_EQ(topics.size(), 1u);
    EXPECT_EQ(topics[0], 1043012);
}

// The real modal loop: a failed check keeps the dialog open until the entry is right.
class CheckingDlg : public TDeviceDlg {
public:
    int checks = 0;
    // Leaves the modal result alone when a name is present, so OK goes through; mrRetry turns it
    // down. ShowDialog is not overridden in this class, so the clicks meet the dialog's own modal
    // loop.
    void Validate() override
    {
        ++checks;
        if (E_BEZEICHNER->text().isEmpty()) {
            DialogMessage(QStringLiteral("Name fehlt"), DialogType::Error, mbOK);
            SetModalResult(mrRetry);
        }
    }
};

TEST_F(DeviceDlgTest, FailedCheckKeepsTheDialogOpen)
{
    CheckingDlg checking;
    OTreeNodeData node = Existing(1);
    DialogServices().GetDeviceKindText = [](int key, const DeviceRecord*) {
        return QStringLiteral("Art %1").arg(key);
    };
    bool stillOpen = false;
    QString caption;
    // Execute does not return until the dialog closes, so the clicks are queued beforehand and run
    // once the modal loop handles events. The first OK fails the check and the second passes,
    // which makes two checks and one message.
    QTimer::singleShot(0, [&] {
        caption = checking.windowTitle();
        checking.E_BEZEICHNER->clear();
        checking.OKBtn->click();
        // Read between the two clicks, the only moment that tells a refused OK from an accepted
        // one.
        stillOpen = checking.isVisible();
        checking.E_BEZEICHNER->setText(QStringLiteral("Tuer links"));
        checking.OKBtn->click();
    });
    EXPECT_EQ(checking.Execute(&tree, &model, &node, true, -1, 0, nullptr, nullptr), mrOk);
    EXPECT_TRUE(stillOpen);
    EXPECT_EQ(checking.checks, 2);
    EXPECT_EQ(messages.size(), 1u);
    // 11 is the name key of block 1, passed through the kind text hook; 33 is the number by which
    // the index table test also knows the block in slot 1.
    EXPECT_EQ(caption, QStringLiteral("[33] Art 11"));
    EXPECT_EQ(NameAt(1), "Tuer links");
    EXPECT_EQ(checking.LB_DIAG_INDEX_VALUE->text(), QStringLiteral("1"));

    // Cancel after a refused OK stores nothing.
    QTimer::singleShot(0, [&] {
        checking.E_BEZEICHNER->clear();
        checking.OKBtn->click();
        checking.CancelBtn->click();
    });
    EXPECT_EQ(checking.Execute(&tree, &model, &node, true, -1, 0, nullptr, nullptr), mrCancel);
    EXPECT_EQ(NameAt(1), "Tuer links");
}

TEST_F(DeviceDlgTest, DiagnosticIndexButtonAssignsAndRefreshes)
{
    model.Image()[image::kIndexTable + 5] = 33;  // block 33 shown as index 5
    // Neither an index nor the usual -1 for none, so a hook that was not called is noticed.
    int asked = -2;
    DialogServices().ExecuteAssignDeviceIndex = [&](OASiKonfiguration* m, int index) {
        asked = index;
        m->Image()[image::kIndexTable + 5] = 0;
        m->Image()[image::kIndexTable + 0] = 1;
        // Moves block 33 from index 5 to index 7. The label must follow while the dialog is still
        // open.
        m->Image()[image::kIndexTable + 7] = 33;
        return int(mrOk);
    };
    QString before, after;
    dlg.whileShown = [&] {
        before = dlg.LB_DIAG_INDEX_VALUE->text();
        dlg.IndexBtn->click();
        after = dlg.LB_DIAG_INDEX_VALUE->text();
    };
    OTreeNodeData node = Existing(1);
    Edit(node);
    EXPECT_EQ(asked, 5);
    EXPECT_EQ(before, QStringLiteral("5"));
    EXPECT_EQ(after, QStringLiteral("7"));
    // A new block has no index yet.
    OTreeNodeData added = NewBlock();
    // Otherwise the hook would run for the new block too and overwrite before and after.
    dlg.whileShown = nullptr;
    dlg.results = {mrCancel};
    Drop(added, -1, 0, nullptr, nullptr);
    // The dialog object outlives Execute, so its widgets still show the state of the last showing.
    EXPECT_FALSE(dlg.IndexBtn->isEnabled());
    EXPECT_EQ(dlg.LB_DIAG_INDEX_VALUE->text(), QStringLiteral("-"));
}

}  // namespace
