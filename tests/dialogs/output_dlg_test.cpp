// The output block dialogs on the shipped catalogue: new stop blocks and door locks with
// their defaults, the output-circuit list, the AS-i output and the activation modes of the
// auxiliary signals, the 103/104 switch of stop category 1, the time entries under a German
// locale, refusals that keep the dialog open and cancel putting every byte back.
#include "PictureFolder.h"
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>

#include <gtest/gtest.h>

#include <clocale>
#include <functional>
#include <string>
#include <vector>

#include "Controls.h"
#include "DialogHost.h"
#include "DialogShot.h"
#include "Database.h"
#include "ImageBuilder.h"
#include "Language.h"
#include "MessageBox.h"
#include "ModelTestAccess.h"
#include "OASiKonfiguration.h"
#include "RecordingHost.h"
#include "ScriptedDialogFixture.h"
#include "TDeviceOutputDlg.h"

using namespace vistel::ui;
using scripted_test::BytesOf;
using scripted_test::CatalogueDialogTest;
using scripted_test::ScriptedDialog;

namespace {

// Adds the user's actions to ScriptedDialog. The class names itself as the second base argument,
// and the scripts take the dialog as auto&, so they reach Type, Pick and Items as well as the
// form's own controls.
template <typename Dialog>
class Scripted : public ScriptedDialog<Dialog, Scripted<Dialog>> {
public:
    // Typed as the masked edit holds it: right-aligned, blanks before.
    static void Type(TimeField* field, const QString& text)
    {
        // With a field width of 5, for example, "1.2" becomes two blanks and "1.2". A text already
        // as wide as the field or wider is left whole, so a value that is too long is not cut
        // here.
        field->Edit()->setText(text.rightJustified(field->Spec().width, QLatin1Char(' ')));
    }
    static void Pick(QComboBox* combo, int index)
    {
        // Qt sends activated only for a choice made by the user, not for setCurrentIndex. The
        // signal is therefore emitted by hand, after the index is set, so that a handler reading
        // the combo sees the new entry.
        combo->setCurrentIndex(index);
        emit combo->activated(index);
    }
    static QStringList Items(const QComboBox* combo)
    {
        QStringList items;
        for (int i = 0; i < combo->count(); ++i)
            items << combo->itemText(i);
        return items;
    }
};
using OutputDlg = Scripted<TDeviceOutputDlg>;
using DoorLockDlg = Scripted<TDeviceDoorLockDlg>;

const QString kOssd1 = QStringLiteral("ASSIGN_OSSD1");
const QString kOssd2 = QStringLiteral("ASSIGN_OSSD2");

// [32] a safety input on safe slave 1, [33] a manual start on standard slave 4; standard
// slave 3 is present and free.
class OutputDlgTest : public CatalogueDialogTest {
protected:
    // Tests that need another output mode call Reset again. It replaces the whole image, so blocks
    // placed earlier are gone and slot 2 is free once more.
    void SetUp() override { Reset(kOutputModeIndependent); }
    void Reset(int outputMode)
    {
        UseGermanLocale();
        model.Image() = ImageBuilder()
                            .Byte(image::kOutputMode, static_cast<std::uint8_t>(outputMode))
                            .Slave(1, kSlaveSafePresent)
                            .Slave(3, kSlaveStandardPresent)
                            .Slave(4, kSlaveStandardPresent)
                            .Device(0, kTypeDependentInput, 1).Name(0, 4, "Not-Halt")
                            .RecordByte(0, 4, 1).RecordByte(0, 10, 0x58).RecordByte(0, 11, 0x02)
                            .Device(1, kTypeManualStartBySlave).Name(1, 29, "Start").RecordByte(1, 6, 4)
                            .Build();
        // The slave table has to follow the image just assigned, so it is rebuilt before any
        // dialog works on the model.
        model.RebuildSlaveTable();
        OASiKonfigurationTestAccess::SetEnhancedRange(model, true);
        Serve();
    }

    // New blocks land in slot 2, after the two of the configuration; an existing output
    // block stands there too.
    void Place(int key, std::initializer_list<std::pair<int, int>> bytes, std::uint16_t mask = ossd::kOne)
    {
        // Bytes are given as (index, value) pairs. A test may call this several times; the block
        // placed last is the one then found in slot 2. Slave table and output settings are
        // refreshed afterwards because the new block can change both.
        Insert(2, key, "Ausgang", bytes, mask);
        model.RebuildSlaveTable();
        model.RefreshOutputSettings();
    }
    // Hides the fixture's Edit to supply slot 2 as the default, the place where the tests put
    // their block.
    int Edit(TDeviceDlg& dlg, int slot = 2) { return CatalogueDialogTest::Edit(dlg, slot); }
};

TEST_F(OutputDlgTest, NewBlocksStoreTheirCatalogueDefaults)
{
    struct Case {
        const char* what;
        int mode;
        int key;
        int type;
        // The full 16-byte record, so a default written to a wrong byte shows up too. Times in
        // bytes 10-11 are stored low byte first: 0x20, 0x03 is 32 + 3 * 256 = 800 counts, or 4 s.
        std::vector<int> bytes;
        bool checked;  // the configuration check is asked about the block
    };
    // Times in counts of 5 ms (200 = 1 s); a door lock of type 104 keeps its relay delay in
    // bytes 10-11 (260 = 1.3 s) and its door-lock time in whole seconds in byte 13.
    const Case cases[] = {
        {"stop category 1, delayed relay", 1, 35, 100, {100, 0, 0xFF, 0, 0, 0, 0, 0, 0, 0, 200, 0, 0, 0, 0, 0}, true},
        {"stop category 0", 1, 34, 101, {101, 0, 0xFF, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, true},
        {"stop category 1, two relays", 2, 36, 102, {102, 0, 0xFF, 0, 0, 0, 0, 0, 0, 0, 200, 0, 0, 0, 0, 0}, true},
        {"door lock by time", 2, 37, 103, {103, 48, 0xFF, 0, 0, 0, 0, 0, 0, 0, 0x20, 0x03, 0, 0, 0, 0}, true},
        {"door lock by time, stop category 1", 2, 37, 104,
         {104, 48, 0xFF, 0, 0, 0, 0, 0, 0, 0, 0x04, 0x01, 0, 4, 0, 0}, true},
        {"door lock by input or time", 2, 38, 103, {103, 80, 0xFF, 0, 0, 0, 0, 0, 0, 0, 0x20, 0x03, 0, 0, 0, 0}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The previous case left its block in slot 2, and the output mode differs between cases.
        Reset(c.mode);
        OutputDlg output;
        DoorLockDlg doorLock;
        // The cast gives both branches the common base type, which the conditional needs to yield
        // one reference. Types 103 and 104 take the door lock dialog, lower ones the output
        // dialog. Neither has a script here, so the block is confirmed with its defaults
        // untouched.
        TDeviceDlg& dlg = c.type >= kTypeDoorLock ? static_cast<TDeviceDlg&>(doorLock) : output;
        ASSERT_EQ(Drop(dlg, c.key, c.type), mrOk);
        EXPECT_EQ(BytesOf(model.GetDevice(2)), c.bytes);
        EXPECT_TRUE(messages.empty());
        if (c.checked) {
            EXPECT_EQ(FindingsOn(34), std::vector<std::string>{});
        }
    }
}

TEST_F(OutputDlgTest, TheOutputCircuitListFollowsModeTypeAndOccupiedCircuits)
{
    struct Case {
        const char* what;
        int mode;
        int type;
        int key;
        int occupied;        // 0 none, 1 OSSD 1, 2 OSSD 2, 3 both, by other stop blocks
        std::uint16_t own;   // mask of the edited block; 0 for a new block
        QStringList items;
        QString selected;
    };
    // A block's own circuit stays on offer while it is edited. In the third case another block
    // holds OSSD 1 and the edited one OSSD 2, which leaves just OSSD 2. The door lock on OSSD 1
    // still sees that circuit although a stop block stands on it as well.
    const Case cases[] = {
        {"two circuits, both free", 1, 100, 35, 0, 0, {kOssd1, kOssd2}, kOssd1},
        {"two circuits, OSSD 1 taken", 1, 101, 34, 1, 0, {kOssd2}, kOssd2},
        {"two circuits, own block on OSSD 2", 1, 100, 35, 1, ossd::kTwo, {kOssd2}, kOssd2},
        {"one circuit", 0, 100, 35, 0, 0, {kOssd1}, kOssd1},
        {"two relays: OSSD 1 only", 1, 102, 36, 0, 0, {kOssd1}, kOssd1},
        {"dependent circuits", 2, 102, 36, 0, 0, {kOssd1}, kOssd1},
        {"door lock: OSSD 1 only", 1, 103, 37, 0, 0, {kOssd1}, kOssd1},
        {"door lock, own block on OSSD 1", 2, 104, 37, 1, ossd::kOne, {kOssd1}, kOssd1},
        {"all taken", 1, 100, 35, 3, 0, {}, QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Reset(c.mode);
        // The two bits are tested separately, so 3 places two stop blocks, one on each circuit.
        if (c.occupied & 1)
            Place(34, {{0, kTypeOutputStop0}}, ossd::kOne);
        if (c.occupied & 2)
            Place(34, {{0, kTypeOutputStop0}}, ossd::kTwo);
        QStringList items;
        QString selected;
        // One generic lambda serves both dialog classes. It copies the list while the dialog is
        // open and then cancels, since only the offer matters here and not what would be stored.
        auto look = [&](auto& d) {
            items = d.Items(d.COB_OSSD);
            selected = d.COB_OSSD->currentText();
            return int(mrCancel);
        };
        OutputDlg output;
        DoorLockDlg doorLock;
        output.script = look;
        doorLock.script = look;
        TDeviceDlg& dlg = c.type >= kTypeDoorLock ? static_cast<TDeviceDlg&>(doorLock) : output;
        // The edited block is placed after the occupying ones, so that slot 2 holds it when Edit
        // opens. With no mask of its own, the case drops a new block instead.
        if (c.own != 0) {
            Place(c.key, {{0, c.type}, {10, 200}}, c.own);
            Edit(dlg, 2);
        } else {
            Drop(dlg, c.key, c.type, 0);
        }
        EXPECT_EQ(items, c.items);
        EXPECT_EQ(selected, c.selected);
    }
}

TEST_F(OutputDlgTest, WithoutAFreeCircuitOkIsRefusedAndTheDialogStaysOpen)
{
    // This mode has a single circuit, and the stop block placed next takes it.
    Reset(kOutputModeSingle);
    Place(34, {{0, kTypeOutputStop0}}, ossd::kOne);
    const ConfigurationImage before = model.Image();
    OutputDlg dlg;
    // Starts at -1 so that the expected 0 can come only from PressOk, which proves that the script
    // ran and that OK did not close the dialog.
    int firstOk = -1;
    dlg.script = [&](auto& d) {
        firstOk = d.PressOk();
        // The refused dialog is still open and has to be ended by the script; cancelling must then
        // leave the image as it was.
        return int(mrCancel);
    };
    EXPECT_EQ(Drop(dlg, 35, 100, 0), mrCancel);
    EXPECT_EQ(firstOk, 0);
    EXPECT_EQ(messages, std::vector<std::string>{"ERROR_NO_OSSD"});
    EXPECT_TRUE(model.Image() == before);
}

TEST_F(OutputDlgTest, ActivationModesAreStoredAsTheirCodes)
{
    // A stop block with two relays driving a safe actuator at address 5, its signals linked to
    // the input and the start.
    Reset(kOutputModeDependent);
    // Bytes 14 and 15 hold the unlock and restart codes, here 1 and 5. The links 32 and 33 name
    // the input and the start of the fixture, which stand in slots 0 and 1.
    Place(36, {{0, kTypeOutputTwoRelays}, {4, 3}, {8, 5}, {9, 32}, {10, 200}, {12, 33}, {14, 1}, {15, 5}});
    OutputDlg look;
    QStringList unlockItems;
    // A combo without a selection reports -1, so -2 marks a value that the script has not read.
    int unlockShown = -2;
    int restartShown = -2;
    QVariant unlockImage;
    QString actor;
    look.script = [&](auto& d) {
        unlockItems = d.Items(d.Signals.COB_ACTIVATE_UNLOCK);
        unlockShown = d.Signals.COB_ACTIVATE_UNLOCK->currentIndex();
        restartShown = d.Signals.COB_ACTIVATE_RESTART->currentIndex();
        unlockImage = d.TS_UNLOCK->property("ImageIndex");
        actor = d.Signals.P_ACTOR_ADRESSE->text();
        return int(mrCancel);
    };
    Edit(look);
    // The unlock list offers the three one-shot modes; a stored persistent code shows its first.
    EXPECT_EQ(unlockItems, (QStringList{QStringLiteral("HS_4"), QStringLiteral("HS_5"), QStringLiteral("HS_6")}));
    EXPECT_EQ(unlockShown, 0);
    EXPECT_EQ(restartShown, 3);  // code 5: "Einmalig bei AUS --> AN"
    EXPECT_EQ(unlockImage.toInt(), 2);
    EXPECT_EQ(actor, QStringLiteral("5 (AS-i)"));

    struct Case {
        int restartItem;
        int unlockItem;
        int restartCode;
        int unlockCode;
    };
    // Restart items 0 to 2 give codes 1 to 3 and items 3 to 5 give codes 5 to 7; code 4 is
    // skipped. Unlock items 0 to 2 give codes 5 to 7, so the same index means different codes in
    // the two lists.
    const Case cases[] = {{0, 0, 1, 5}, {1, 1, 2, 6}, {2, 2, 3, 7}, {3, 0, 5, 5}, {4, 1, 6, 6}, {5, 2, 7, 7}};
    // The block is not reset between cases. Each row changes both codes against the row before,
    // and the first against the placed 5 and 1, so a value left over from earlier cannot pass.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.restartItem);
        OutputDlg dlg;
        dlg.script = [&](auto& d) {
            d.Pick(d.Signals.COB_ACTIVATE_RESTART, c.restartItem);
            d.Pick(d.Signals.COB_ACTIVATE_UNLOCK, c.unlockItem);
            return d.PressOk();
        };
        ASSERT_EQ(Edit(dlg), mrOk);
        EXPECT_EQ((*model.GetDevice(2))[15], c.restartCode);
        EXPECT_EQ((*model.GetDevice(2))[14], c.unlockCode);
    }
}

TEST_F(OutputDlgTest, AStopBlockDrivesTheAsiOutputOnlyOnOssdTwo)
{
    struct Case {
        const char* what;
        std::uint16_t mask;
        bool actorShown;
        std::vector<int> bytes;
    };
    // On OSSD 1 the AS-i output and the signal links go; on OSSD 2 they stay.
    const Case cases[] = {
        {"OSSD 1", ossd::kOne, false, {100, 0, 0xFF, 0x00, 0, 0, 0, 0, 0, 0, 200, 0, 0, 0, 0, 0}},
        {"OSSD 2", ossd::kTwo, true, {100, 0, 0x00, 0xFF, 3, 0, 0, 0, 5, 32, 200, 0, 33, 0, 6, 7}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Reset(kOutputModeIndependent);
        Place(35, {{0, kTypeOutputDelayedRelay}, {4, 3}, {8, 5}, {9, 32}, {10, 200}, {12, 33}, {14, 6}, {15, 7}},
              c.mask);
        OutputDlg dlg;
        bool shown = false;
        dlg.script = [&](auto& d) {
            // isHidden tells whether the label itself was hidden. isVisible would also be false
            // when merely its tab page is not the current one.
            shown = !d.Signals.L_ACTOR_ADRESSE->isHidden();
            return d.PressOk();
        };
        ASSERT_EQ(Edit(dlg), mrOk);
        EXPECT_EQ(shown, c.actorShown);
        EXPECT_EQ(BytesOf(model.GetDevice(2)), c.bytes);
    }
}

TEST_F(OutputDlgTest, StopCategoryOneSwitchesTheDoorLockBetween103And104)
{
    Reset(kOutputModeDependent);
    // 0x20, 0x03 is 800 counts of 5 ms, a door-lock time of 4 s.
    Place(37, {{0, kTypeDoorLock}, {1, 48}, {10, 0x20}, {11, 0x03}});
    const ConfigurationImage before = model.Image();

    // Ticked and cancelled: nothing changes.
    DoorLockDlg dlg;
    QString relayShown;
    dlg.script = [&](auto& d) {
        EXPECT_FALSE(d.CB_STOP1->isChecked());
        // The relay delay belongs to type 104, so its field stays locked until stop category 1 is
        // ticked.
        EXPECT_FALSE(d.P_RELAIS->Edit()->isEnabled());
        SetCheckedByCode(d.CB_STOP1, true);
        relayShown = d.P_RELAIS->Edit()->text().trimmed();
        // The type in effect follows the tick at once, before OK; only the stored block waits for
        // the confirmation.
        EXPECT_EQ(d.TypeInEffect, kTypeDoorLockDelayedRelay);
        return int(mrCancel);
    };
    EXPECT_EQ(Edit(dlg), mrCancel);
    EXPECT_EQ(relayShown, QStringLiteral("1.3"));  // the type-104 row's default
    EXPECT_TRUE(model.Image() == before);

    // Ticked and confirmed: type 104, the door-lock time of 4 s moves into byte 13.
    dlg.script = [](auto& d) {
        SetCheckedByCode(d.CB_STOP1, true);
        return d.PressOk();
    };
    ASSERT_EQ(Edit(dlg), mrOk);
    // Bytes 10-11 change their meaning with the type: the 800 counts leave them as 4 s in byte 13,
    // and the relay default of 260 counts, 4 + 1 * 256, takes their place.
    EXPECT_EQ(BytesOf(model.GetDevice(2)), (std::vector<int>{104, 48, 0xFF, 0, 0, 0, 0, 0, 0, 0, 0x04, 0x01, 0, 4, 0, 0}));

    // Opened again as 104 and unticked: type 103 with the time back in counts of 5 ms.
    const ConfigurationImage as104 = model.Image();
    // The same switch back is played twice, first cancelled and then confirmed. The cancelled run
    // must leave the block at 104, which is also what the second run needs to start from.
    dlg.script = [](auto& d) {
        EXPECT_TRUE(d.CB_STOP1->isChecked());
        EXPECT_EQ(d.DELAYDLG_Panel1->Edit()->text().trimmed(), QStringLiteral("4"));
        SetCheckedByCode(d.CB_STOP1, false);
        return int(mrCancel);
    };
    EXPECT_EQ(Edit(dlg), mrCancel);
    EXPECT_TRUE(model.Image() == as104);
    dlg.script = [](auto& d) {
        SetCheckedByCode(d.CB_STOP1, false);
        return d.PressOk();
    };
    ASSERT_EQ(Edit(dlg), mrOk);
    // 4 s from byte 13 is 4 * 200 = 800 counts, again 0x20, 0x03. The relay delay is dropped and
    // byte 13 cleared, which gives the record the test began with.
    EXPECT_EQ(BytesOf(model.GetDevice(2)), (std::vector<int>{103, 48, 0xFF, 0, 0, 0, 0, 0, 0, 0, 0x20, 0x03, 0, 0, 0, 0}));

    // Outside the enhanced range a type-104 block is stored as 103.
    Place(37, {{0, kTypeDoorLockDelayedRelay}, {1, 48}, {10, 0x04}, {11, 0x01}, {13, 4}});
    // Reset switched the enhanced range on, so it is turned off only now, with a type-104 block
    // already in place.
    OASiKonfigurationTestAccess::SetEnhancedRange(model, false);
    // Starts as true so that the expected false must have been read from the open dialog.
    bool enabled = true;
    dlg.script = [&](auto& d) {
        enabled = d.CB_STOP1->isEnabled();
        return d.PressOk();
    };
    ASSERT_EQ(Edit(dlg), mrOk);
    EXPECT_FALSE(enabled);
    EXPECT_EQ((*model.GetDevice(2))[0], kTypeDoorLock);
    // Type 103 keeps its time in bytes 10-11, so the seconds of type 104 must not remain in byte
    // 13.
    EXPECT_EQ((*model.GetDevice(2))[13], 0);
}

TEST_F(OutputDlgTest, TimesAreCheckedAgainstTheLimitsOfTheTypeInEffect)
{
    enum Field { kDelay, kRelay };
    struct Case {
        const char* what;
        int key;
        int type;
        Field field;
        const char* typed;
        int stored;  // -1: refused; bytes 10-11, or byte 13 for the door-lock time of 104
    };
    // Stop blocks 0 s to 300 s in tenths; door lock 103 in whole seconds (counts of 5 ms);
    // door lock 104: 1 s to 255 s in byte 13, relay delay 0 s to 300 s.
    const Case cases[] = {
        {"stop delay at its minimum", 35, 100, kDelay, "0.0", 0},
        {"stop delay at its maximum", 35, 100, kDelay, "300.0", 60000},
        {"stop delay in tenths", 35, 100, kDelay, "1.2", 240},
        {"stop delay above its maximum", 35, 100, kDelay, "300.1", -1},
        {"door lock 103 at its maximum", 37, 103, kDelay, "300", 60000},
        {"door lock 103 above its maximum", 37, 103, kDelay, "301", -1},
        {"door lock 104 at its minimum", 37, 104, kDelay, "1", 1},
        {"door lock 104 at its maximum", 37, 104, kDelay, "255", 255},
        {"door lock 104 below its minimum", 37, 104, kDelay, "0", -1},
        {"door lock 104 above one byte", 37, 104, kDelay, "256", -1},
        {"relay delay at its minimum", 37, 104, kRelay, "0.0", 0},
        {"relay delay at its maximum", 37, 104, kRelay, "300.0", 60000},
        {"relay delay above its maximum", 37, 104, kRelay, "300.1", -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Of the types listed here, 100 gets independent circuits and the door locks 103 and 104
        // get dependent ones.
        Reset(c.type >= kTypeOutputTwoRelays ? kOutputModeDependent : kOutputModeIndependent);
        OutputDlg output;
        DoorLockDlg doorLock;
        bool stayedOpen = false;
        output.script = [&](auto& d) {
            d.Type(d.DELAYDLG_Panel1, QString::fromLatin1(c.typed));
            const int r = d.PressOk();
            stayedOpen = r == mrNone;
            // A refused OK yields mrNone and leaves the dialog open, so the script cancels it. The
            // outer result is then mrCancel, and stayedOpen tells that OK was tried and turned
            // down first.
            return r == mrOk ? r : int(mrCancel);
        };
        doorLock.script = [&](auto& d) {
            // Only the door lock has a second time field; the stop block cases all use kDelay.
            d.Type(c.field == kDelay ? d.DELAYDLG_Panel1 : d.P_RELAIS, QString::fromLatin1(c.typed));
            const int r = d.PressOk();
            stayedOpen = r == mrNone;
            return r == mrOk ? r : int(mrCancel);
        };
        TDeviceDlg& dlg = c.type >= kTypeDoorLock ? static_cast<TDeviceDlg&>(doorLock) : output;
        const int result = Drop(dlg, c.key, c.type);
        if (c.stored < 0) {
            EXPECT_EQ(result, mrCancel);
            EXPECT_TRUE(stayedOpen);
            ASSERT_EQ(messages.size(), 1u);
            // rfind with start position 0 matches only at the beginning, so this checks the prefix
            // and leaves the rest of the message open. The size assertion before it guards the
            // access to the first element.
            EXPECT_EQ(messages[0].rfind("TEXT_003!\n", 0), 0u) << messages[0];
            continue;
        }
        ASSERT_EQ(result, mrOk);
        const DeviceRecord& r = *model.GetDevice(2);
        // Only the door-lock time of type 104 is read from byte 13. The relay delay of the same
        // type, like the times of the other types, comes from bytes 10-11 through Time().
        const int stored = c.type == kTypeDoorLockDelayedRelay && c.field == kDelay ? r[13] : r.Time();
        EXPECT_EQ(stored, c.stored);
    }
}

TEST_F(OutputDlgTest, AnUntouchedTimeKeepsItsStoredCounts)
{
    // 301 counts show as "1.5" s; OK without a change must not round them to 300.
    Place(35, {{0, kTypeOutputDelayedRelay}, {10, 45}, {11, 1}});
    OutputDlg dlg;
    QString shown;
    dlg.script = [&](auto& d) {
        shown = d.DELAYDLG_Panel1->Edit()->text().trimmed();
        return d.PressOk();
    };
    ASSERT_EQ(Edit(dlg), mrOk);
    EXPECT_EQ(shown, QStringLiteral("1.5"));
    EXPECT_EQ(model.GetDevice(2)->Time(), 301);
}

TEST_F(OutputDlgTest, TheFeedbackSlaveOfADoorLockIsOptional)
{
    Reset(kOutputModeDependent);
    Place(37, {{0, kTypeDoorLock}, {1, 48}, {10, 0x20}, {11, 0x03}});
    DoorLockDlg dlg;
    dlg.script = [](auto& d) {
        EXPECT_FALSE(d.CB_EDMLIMIT->isChecked());
        // While the feedback is switched off, its address list holds no entries; the slaves can be
        // chosen only after the box is ticked.
        EXPECT_EQ(d.AddressGroup1->COB_STD_ADRESSE->count(), 0);
        SetCheckedByCode(d.CB_EDMLIMIT, true);
        EXPECT_TRUE(d.AddressGroup1->isEnabled());
        // The entries are found by their text and not by a fixed position. A missing text would
        // give -1 and leave the combo without a selection, which the stored bytes below would then
        // show.
        d.Pick(d.AddressGroup1->COB_STD_ADRESSE, d.AddressGroup1->COB_STD_ADRESSE->findText(QStringLiteral("3")));
        d.AddressGroup1->COB_BIT_ADRESSE->setCurrentIndex(d.AddressGroup1->COB_BIT_ADRESSE->findText(QStringLiteral("In-0")));
        SetCheckedByCode(d.AddressGroup1->CB_INVERT, true);
        return d.PressOk();
    };
    ASSERT_EQ(Edit(dlg), mrOk);
    EXPECT_EQ((*model.GetDevice(2))[6], 3);
    // Byte 6 takes the slave address; byte 7 carries the input bit and the inversion together,
    // which for In-0 inverted makes 0x08.
    EXPECT_EQ((*model.GetDevice(2))[7], 0x08);

    // Switched off again: the word is empty, invert bit included.
    dlg.script = [](auto& d) {
        // The tick is not stored by itself in this test's view: the reopened dialog shows it again
        // from the block confirmed before.
        EXPECT_TRUE(d.CB_EDMLIMIT->isChecked());
        SetCheckedByCode(d.CB_EDMLIMIT, false);
        return d.PressOk();
    };
    ASSERT_EQ(Edit(dlg), mrOk);
    EXPECT_EQ((*model.GetDevice(2))[6], 0);
    EXPECT_EQ((*model.GetDevice(2))[7], 0);
    EXPECT_EQ(FindingsOn(34), std::vector<std::string>{});
}

// Pictures of the dialogs for a look by eye: VISTEL_SCREENSHOT_DIR=/tmp/shots
TEST_F(OutputDlgTest, Screenshots)
{
    const PictureFolder pictures;
    const QByteArray folder = pictures.Local8Bit();
    // The program's texts from the language database, as the user reads them.
    dialog_shot::ProgramTexts texts(VISTEL_TEST_DATABASE);
    // Without the database the pictures would not show the texts a user reads, so the test stops
    // here.
    ASSERT_TRUE(texts.Loaded());
    Reset(kOutputModeDependent);
    // Translates the form before every shot and passes slot 2 on, so the block to be pictured must
    // stand there. The optional callback lets a shot turn to another tab page.
    auto shoot = [&](TDeviceDlg& d, const char* file, std::function<void()> before = {}) {
        texts.Texts().TranslateForm(&d);
        const QString path = QString::fromLocal8Bit(folder) + QLatin1Char('/') + QLatin1String(file);
        EXPECT_TRUE(dialog_shot::Take(d, model, 2, path, 200, before).saved) << file;
    };
    Place(36, {{0, kTypeOutputTwoRelays}, {4, 3}, {8, 5}, {9, 32}, {10, 200}, {15, 5}});
    TDeviceOutputDlg output;
    shoot(output, "output.png");
    shoot(output, "output_restart.png", [&] { output.PC_SIGNALS->setCurrentIndex(1); });
    // Removes the stop block so that the door lock can take slot 2 and the output circuit.
    model.DeleteSlot(2);
    // A type-104 block with all its parts filled: a relay delay of 260 counts (1.3 s), a door-lock
    // time of 4 s and a feedback slave at address 3.
    Place(37, {{0, kTypeDoorLockDelayedRelay}, {1, 48}, {4, 3}, {6, 3}, {7, 1}, {8, 5}, {9, 32}, {10, 0x04}, {11, 0x01},
               {13, 4}, {14, 5}});
    TDeviceDoorLockDlg doorLock;
    shoot(doorLock, "doorlock.png");
    shoot(doorLock, "doorlock_asi.png", [&] { doorLock.PC_STOP_CONTROL->setCurrentIndex(1); });
}

}  // namespace
