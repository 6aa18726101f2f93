// The dialogs of the blocks on one AS-i slave or monitor input: what a new block stores
// from the catalogue, what an edit stores, cancel, refused OKs, the pulse time, the kind
// fallback, the monitor inputs of a one-circuit monitor and the diagnosis patterns.
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>

#include "BlockDialogFixture.h"
#include "ImageBuilder.h"
#include "SlaveLogicDialogs.h"
#include "TDeviceAktorDiagDlg.h"
#include "TDeviceInputDlg.h"
#include "TSaveDeviceDlg.h"
#include "TUnSaveDeviceDlg.h"
#include "TimeField.h"

using namespace blockdlg_test;
using namespace vistel::ui;

namespace {

// Slots of the fixture's blocks.
constexpr int kInput = 0;      // [32] dependent input on safe slave 10
// A block's number is its slot plus 32, so slot 0 is [32]. Links between blocks store that number,
// which is why the button's byte 8 holds 32 for the input in slot 0.
constexpr int kButton = 1;     // [33] button on 3 In-1, triggered by [32]
constexpr int kMonitorIn = 2;  // [34] monitor input 2.Y1
constexpr int kZeroSeq = 3;    // [35] zero sequence detection on safe slave 11
constexpr int kStart = 4;      // [36] manual start on 4 In-0
// Slot 5 has no constant: it holds the output block on actuator slave 7, which SetUp addresses by
// its plain number.
constexpr int kDiagnosis = 6;  // [38] actuator diagnostics on 2, type 2

// The dialogs are members, so they are built after the base fixture and destroyed before it.
// Googletest makes a new fixture for each test, but the cases of one table share the same dialog
// objects, so a dialog that kept state from one case would show up in the next.
class SlaveDlgTest : public BlockDialogTest {
public:  // the case tables reach the dialogs through the fixture
    // The table tests call this again for each case. It replaces the whole image, which drops what
    // the previous case stored, but it does not touch the dialogs, the recorded messages or the
    // handlers set in DialogServices().
    void SetUp() override
    {
        // The safe address is in byte 4, the standard address in byte 6 and its bit in byte 7. The
        // button's time is a count of 5 ms in bytes 10 and 11, low byte first: 100 is 0.5 s. In
        // the monitor input's byte 13, bit 0 inverts, bit 1 selects Y2 and bit 2 selects unit 2,
        // so 0x84 is 2.Y1, not inverted, with bit 7 set.
        model.Image() = ImageBuilder()
                            .Device(kInput, kTypeDependentInput, 1).Name(kInput, 4, "Not-Halt")
                            .RecordByte(kInput, 4, 10).RecordByte(kInput, 10, 0x58).RecordByte(kInput, 11, 0x02)
                            .Device(kButton, kTypeButton).Name(kButton, 13, "Taster")
                            .RecordByte(kButton, 6, 3).RecordByte(kButton, 7, 0x01).RecordByte(kButton, 8, 32)
                            .RecordByte(kButton, 10, 100)
                            .Device(kMonitorIn, kTypeMonitorInput).Name(kMonitorIn, 15, "Eingang")
                            .RecordByte(kMonitorIn, 13, 0x84)
                            .Device(kZeroSeq, kTypeZeroSequence).Name(kZeroSeq, 14, "Nullfolge")
                            .RecordByte(kZeroSeq, 4, 11)
                            .Device(kStart, kTypeManualStartBySlave).Name(kStart, 29, "Start").RecordByte(kStart, 6, 4)
                            .Device(5, kTypeOutputStop0, 0, ossd::kTwo).Name(5, 34, "Ausgang").RecordByte(5, 4, kSlaveOutputActuator)
                            .RecordByte(5, 8, 7)
                            .Device(kDiagnosis, kTypeActuatorDiagnostics).Name(kDiagnosis, 39, "Diagnose")
                            .RecordByte(kDiagnosis, 6, 2)
                            .Bytes(image::kDeviceTable + 16 * kDiagnosis + 8, std::string_view("\x44\x44\x00\x00\x44\x44\x00\x00", 8))
                            .Slave(1, kSlaveStandardPresent).Slave(2, kSlaveStandardPresent)
                            .Slave(3, kSlaveStandard).Slave(4, kSlaveStandard).Slave(7, kSlaveOutputActuator)
                            .Slave(10, kSlaveSafe).Slave(11, kSlaveSafePresent).Slave(12, kSlaveSafePresent)
                            .Build();
        model.RebuildSlaveTable();
    }

    TSaveDeviceDlg safe;
    TUnSaveDeviceDlg standard;
    TDeviceInputDlg input;
    TDeviceAktorDiagDlg diagnosis;
};

TEST_F(SlaveDlgTest, NewBlocksStoreTheCatalogueDefaultsAndPassTheCheck)
{
    // One row per block type. The 16 expected bytes are the record right after OK, before any
    // input is connected.
    struct Case {
        const char* what;
        int type, icon;
        // A plain function pointer, so the lambdas capture nothing and get the fixture as an
        // argument.
        TDeviceDlg* (*dialog)(SlaveDlgTest&);
        std::function<void(SlaveDlgTest&)> user;
        Bytes expected;
        // Block numbers, not slots: 32 connects the input in slot 0.
        std::vector<int> inputs = {};  // connected afterwards, before the check
        std::uint16_t mask = ossd::kOne;
    };
    const auto safeDlg = [](SlaveDlgTest& t) -> TDeviceDlg* { return &t.safe; };
    const auto standardDlg = [](SlaveDlgTest& t) -> TDeviceDlg* { return &t.standard; };
    const auto inputDlg = [](SlaveDlgTest& t) -> TDeviceDlg* { return &t.input; };
    const auto diagnosisDlg = [](SlaveDlgTest& t) -> TDeviceDlg* { return &t.diagnosis; };
    // Bytes 2 and 3 follow the circuit mask: kOne gives FF 00, kTwo gives 00 FF. For the manual
    // start on a safe input, slave 10 belongs to the input and 11 to the zero sequence block, so
    // 12 is the first one left. The zero sequence block itself may take 10 again.
    const Case cases[] = {
        // Zero sequence detection may share the safe slave of an input; the first is taken.
        {"zero sequence detection", 27, 14, safeDlg, {}, {27, 0, 0xFF, 0, 10, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        // A manual start on a safe input gets a safe slave no input uses.
        {"manual start on a safe input", 83, 31, safeDlg, {}, {83, 0, 0xFF, 0, 12, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"activation switch", 23, 12, standardDlg, {}, {23, 0, 0xFF, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        // The button's pulse time starts at the catalogue's default of 0.5 s.
        {"button", 26, 13, standardDlg, {}, {26, 0, 0xFF, 0, 0, 0, 1, 0, 0, 0, 100, 0, 0, 0, 0, 0}, {32}},
        {"manual start on a standard slave", 81, 29, standardDlg, {}, {81, 0, 0xFF, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"enable start on a standard slave", 84, 32, standardDlg, {}, {84, 0, 0xFF, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"monitor input", 28, 15, inputDlg, {}, {28, 0, 0xFF, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x80, 0, 0}},
        // The diagnosis, on the circuit of the AS-i output, needs its type; the first is picked.
        {"actuator diagnostics", 130, 39, diagnosisDlg,
         [](SlaveDlgTest& t) { Pick(t.diagnosis.COB_STD_DIAGNOSETYPEN, QStringLiteral("TEXT_088 1")); },
         {130, 0, 0, 0xFF, 0, 0, 1, 0, 0x10, 0x32, 0x54, 0x76, 0x10, 0x32, 0x54, 0x76}, {}, ossd::kTwo},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Needed in each round because OK adds a block to the image. Without it the next case
        // would find a fuller table and other addresses in use.
        SetUp();
        auto entry = Template(c.type, 0, c.icon, c.mask);
        // The argument true marks a new block. The assertion has to stop the test on failure,
        // because the lines below read the record that OK creates.
        ASSERT_EQ(Ok(*c.dialog(*this), *entry, true, [&] {
                      if (c.user)
                          c.user(*this);
                  }),
                  mrOk);
        // After OK the entry's record is one of the model's, so its slot can be looked up from the
        // pointer. A negative slot means the block never reached the table.
        const int slot = model.GetSlot(entry->Record);
        ASSERT_GE(slot, 0);
        EXPECT_EQ(BytesOf(*entry->Record), c.expected);
        EXPECT_EQ(entry->NameRecord->Key(), c.icon);
        // The catalogue's template stays as it was.
        EXPECT_EQ(entry->TemplateRecord[4] | entry->TemplateRecord[6] | entry->TemplateRecord[13], 0);
        // This comes after the byte comparison, so the button's expected byte 8 is still 0 there.
        // The link to [32] exists only for the check that follows.
        Connect(entry->Record, c.inputs);
        EXPECT_EQ(FindingsAbout(slot), std::vector<std::string>{});
        EXPECT_EQ(messages, std::vector<QString>{});
    }
}

// Each case edits a block that SetUp put into the image and compares all 16 bytes, so a byte the
// dialog should have left alone is checked as well.
TEST_F(SlaveDlgTest, EditedBlocksStoreWhatWasChosen)
{
    struct Case {
        const char* what;
        int slot;
        TDeviceDlg* (*dialog)(SlaveDlgTest&);
        std::function<void(SlaveDlgTest&)> user;
        Bytes expected;
    };
    const Case cases[] = {
        {"zero sequence detection: another safe slave", kZeroSeq, [](SlaveDlgTest& t) -> TDeviceDlg* { return &t.safe; },
         [](SlaveDlgTest& t) { Pick(t.safe.COB_ADRESSE, QStringLiteral("12")); },
         {27, 0, 0xFF, 0, 12, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        // Address, bit, inversion and time; the trigger in byte 8 stays.
        {"button", kButton, [](SlaveDlgTest& t) -> TDeviceDlg* { return &t.standard; },
         [](SlaveDlgTest& t) {
             // The button ends with address 4 in byte 6. Byte 7 becomes 0x0D: 0x04 for an output,
             // 0x01 for its number and 0x08 for the inversion.
             Pick(t.standard.AddressGroup1->COB_STD_ADRESSE, QStringLiteral("4"));
             t.standard.AddressGroup1->COB_BIT_ADRESSE->setCurrentText(QStringLiteral("Out-1"));
             t.standard.AddressGroup1->CB_INVERT->setChecked(true);
             // 1.500 s divided by 5 ms is 300 counts, 0x012C, stored as 0x2C in byte 10 and 0x01
             // in byte 11.
             t.standard.P_ZEIT->Edit()->setText(QStringLiteral("  1.500"));
         },
         {26, 0, 0xFF, 0, 0, 0, 4, 0x0D, 32, 0, 0x2C, 0x01, 0, 0, 0, 0}},
        // An A slave keeps three output bits: "Out-2" is bit 6 of the word's byte 1.
        {"manual start on an A slave", kStart, [](SlaveDlgTest& t) -> TDeviceDlg* { return &t.standard; },
         [](SlaveDlgTest& t) {
             // The kind of slave shares byte 6 with the address: bit 7 marks an A slave, so
             // address 4 becomes 0x84.
             t.standard.AddressGroup1->RB_ASLAVE->click();
             t.standard.AddressGroup1->COB_BIT_ADRESSE->setCurrentText(QStringLiteral("Out-2"));
         },
         {81, 0, 0xFF, 0, 0, 0, 0x84, 0x06, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"monitor input 1.Y2 inverted", kMonitorIn, [](SlaveDlgTest& t) -> TDeviceDlg* { return &t.input; },
         [](SlaveDlgTest& t) {
             // From 0x84, bit 2 is cleared for unit 1, and bits 1 and 0 are set for Y2 and the
             // inversion, which gives 0x83.
             t.input.RB_1Y2->click();
             t.input.CB_INVERT->setChecked(true);
         },
         {28, 0, 0xFF, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x83, 0, 0}},
        {"actuator diagnostics: B slave, type 5", kDiagnosis, [](SlaveDlgTest& t) -> TDeviceDlg* { return &t.diagnosis; },
         [](SlaveDlgTest& t) {
             // A B slave sets bit 6 as well as bit 7, so address 2 becomes 0xC2. The pattern of
             // the chosen type goes to bytes 8 to 15.
             t.diagnosis.AddressGroup1->RB_BSLAVE->click();
             Pick(t.diagnosis.COB_STD_DIAGNOSETYPEN, QStringLiteral("TEXT_088 5"));
         },
         {130, 0, 0xFF, 0, 0, 0, 0xC2, 0, 0x01, 0x45, 0x01, 0x45, 0x01, 0x45, 0x01, 0x45}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        // Made after SetUp, so that the node describes the image of this case and not the one just
        // replaced.
        OTreeNodeData node = Existing(c.slot);
        ASSERT_EQ(Ok(*c.dialog(*this), node, false, [&] { c.user(*this); }), mrOk);
        EXPECT_EQ(BytesOf(*model.GetDevice(c.slot)), c.expected);
        EXPECT_EQ(messages, std::vector<QString>{});
    }
}

// The comparison covers the whole image, not just the edited record, so a side effect on another
// block or on the slave tables would fail too.
TEST_F(SlaveDlgTest, CancelPutsBackEveryByte)
{
    struct Case {
        const char* what;
        int slot;
        TDeviceDlg* (*dialog)(SlaveDlgTest&);
        std::function<void(SlaveDlgTest&)> user;
        int outputMode;
    };
    const Case cases[] = {
        {"safe address", kZeroSeq, [](SlaveDlgTest& t) -> TDeviceDlg* { return &t.safe; },
         [](SlaveDlgTest& t) { Pick(t.safe.COB_ADRESSE, QStringLiteral("12")); }, kOutputModeIndependent},
        {"button", kButton, [](SlaveDlgTest& t) -> TDeviceDlg* { return &t.standard; },
         [](SlaveDlgTest& t) {
             t.standard.AddressGroup1->RB_BSLAVE->click();
             t.standard.P_ZEIT->Infinite()->click();
         },
         kOutputModeIndependent},
        // One output circuit: the input of unit 2 became 1.Y1 when the dialog loaded.
        {"monitor input on a one-circuit monitor", kMonitorIn, [](SlaveDlgTest& t) -> TDeviceDlg* { return &t.input; },
         [](SlaveDlgTest& t) {
             // This is read while the dialog is open and before any click: loading alone has
             // already changed byte 13 from 0x84 to 0x80. Cancel therefore has to undo what
             // loading wrote, not just what the user chose.
             EXPECT_EQ((*t.model.GetDevice(kMonitorIn))[13], 0x80);
             EXPECT_TRUE(t.input.RB_1Y1->isChecked());
             EXPECT_FALSE(t.input.RB_2Y1->isEnabled());
             EXPECT_FALSE(t.input.RB_2Y2->isEnabled());
         },
         kOutputModeSingle},
        {"actuator diagnostics", kDiagnosis, [](SlaveDlgTest& t) -> TDeviceDlg* { return &t.diagnosis; },
         [](SlaveDlgTest& t) {
             EXPECT_EQ(t.diagnosis.COB_STD_DIAGNOSETYPEN->currentText(), QStringLiteral("TEXT_088 2"));
             Pick(t.diagnosis.COB_STD_DIAGNOSETYPEN, QStringLiteral("TEXT_088 4"));
         },
         kOutputModeIndependent},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        // The output mode has to be written before the copy is taken, otherwise the copy would
        // differ from the image by this byte and the last comparison would fail.
        model.Image()[image::kOutputMode] = static_cast<std::uint8_t>(c.outputMode);
        const ConfigurationImage before = model.Image();
        OTreeNodeData node = Existing(c.slot);
        // Run leaves pressing OK to the callback. None of these callbacks does so, and the dialog
        // ends with mrCancel.
        EXPECT_EQ(Run(*c.dialog(*this), node, false, [&] { c.user(*this); }), mrCancel);
        EXPECT_TRUE(model.Image() == before);
    }
}

TEST_F(SlaveDlgTest, MonitorInputStoresItsInputBitsAndKeepsTheOthers)
{
    struct Case {
        // A pointer to member names the radio button without a dialog object, so the table can be
        // written before one is chosen with input.*c.button.
        QRadioButton* TDeviceInputDlg::*button;
        bool inverted;
        int expected;
    };
    // The start value 0x29 keeps its bits 3 and 5, which are 0x28, and the dialog sets bit 7: 1.Y1
    // gives 0xA8. Adding 4 for unit 2, 2 for Y2 and 1 for the inversion gives 0xAF in the last
    // case.
    const Case cases[] = {
        {&TDeviceInputDlg::RB_1Y1, false, 0xA8},
        {&TDeviceInputDlg::RB_1Y2, true, 0xAB},
        {&TDeviceInputDlg::RB_2Y1, false, 0xAC},
        {&TDeviceInputDlg::RB_2Y2, true, 0xAF},
    };
    for (const Case& c : cases) {
        SetUp();
        (*model.GetDevice(kMonitorIn))[13] = 0x29;  // bits 3 and 5 are not the dialog's; 1.Y1 inverted
        OTreeNodeData node = Existing(kMonitorIn);
        ASSERT_EQ(Ok(input, node, false, [&] {
                      (input.*c.button)->click();
                      input.CB_INVERT->setChecked(c.inverted);
                  }),
                  mrOk);
        EXPECT_EQ((*model.GetDevice(kMonitorIn))[13], c.expected) << (input.*c.button)->objectName().toStdString();
    }
}

// Seconds are turned into counts of 5 ms and rounded to the nearest: 0.012 s is 2.4 counts and
// stores 2, 0.013 s is 2.6 counts and stores 3. Infinite is the separate value 0xFFFF, which lies
// above the largest finite count here, 60000.
TEST_F(SlaveDlgTest, PulseTimeGoesToTheNearestCount)
{
    // A catalogue row that allows every time, so the rounding alone decides.
    DialogServices().GetDeviceData = [](int, int) {
        StDeviceData d;
        d.IconIndex = 13;
        d.Time = 2;
        d.Max = 60000;
        d.Value = 100;
        return d;
    };
    struct Case {
        const char* text;
        bool infinite;
        int counts;
    };
    const Case cases[] = {
        {"  0.002", false, 0},  {"  0.003", false, 1},   {"  0.012", false, 2},
        {"  0.013", false, 3},  {"  1.500", false, 300}, {"300.000", false, 60000},
        {"", true, 0xFFFF},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // SetUp leaves the catalogue handler alone, so the one installed above serves all the
        // cases.
        SetUp();
        OTreeNodeData node = Existing(kButton);
        ASSERT_EQ(Ok(standard, node, false, [&] {
                      if (c.infinite)
                          standard.P_ZEIT->Infinite()->click();
                      else
                          standard.P_ZEIT->Edit()->setText(QString::fromLatin1(c.text));
                  }),
                  mrOk);
        EXPECT_EQ(model.GetDevice(kButton)->Time(), c.counts);
    }
}

// A refused OK must neither close the dialog nor write to the image, and a corrected value must
// then be accepted in the same session.
TEST_F(SlaveDlgTest, PulseTimeOutsideTheRangeKeepsTheDialogOpen)
{
    OTreeNodeData node = Existing(kButton);
    bool stillOpen = false;
    const ConfigurationImage before = model.Image();
    // Run is used instead of Ok because the callback presses OK itself, once for the refused time
    // and once for the valid one.
    ASSERT_EQ(Run(standard, node, false, [&] {
                  standard.P_ZEIT->Edit()->setText(QStringLiteral("  0.050"));
                  standard.OKBtn->click();
                  // Kept in a variable because the dialog is closed by the time Run returns.
                  stillOpen = standard.isVisible();
                  EXPECT_TRUE(model.Image() == before);
                  // Exactly the lower limit, which is still allowed: 0.100 s is 20 counts.
                  standard.P_ZEIT->Edit()->setText(QStringLiteral("  0.100"));
                  standard.OKBtn->click();
              }),
              mrOk);
    EXPECT_TRUE(stillOpen);
    EXPECT_EQ(messages, std::vector<QString>{QStringLiteral("TEXT_003!\nTEXT_004:\t0.100 s ... 300.0 s")});
    EXPECT_EQ(model.GetDevice(kButton)->Time(), 20);
}

TEST_F(SlaveDlgTest, StoredPulseTimeBelowTheMinimumShowsAndStoresTheMinimum)
{
    // 5 counts are 25 ms, below the minimum of 20 counts. Opening the dialog and pressing OK is
    // then enough to change the record, without any edit.
    model.GetDevice(kButton)->SetTime(5);
    OTreeNodeData node = Existing(kButton);
    QString shown;
    ASSERT_EQ(Ok(standard, node, false, [&] { shown = standard.P_ZEIT->Edit()->text(); }), mrOk);
    EXPECT_EQ(shown.trimmed(), QStringLiteral("0.100"));
    EXPECT_EQ(model.GetDevice(kButton)->Time(), 20);
}

TEST_F(SlaveDlgTest, TimeOptionOfTheCatalogue)
{
    struct Case {
        const char* what;
        int option;
        bool newBlock;
        bool shown, editable;
        int stored;  // bytes 10-11 after OK
    };
    // 77 is the time already in the record and 120 the catalogue's default. Both lie between Min
    // and Max, so neither is clamped, and the stored number tells which of the two was used.
    const Case cases[] = {
        // Not offered: the field is hidden and the record's time is left alone.
        {"not offered", 0, false, false, false, 77},
        // Fixed: the default, which the user cannot change, whatever the infinity handler does.
        {"fixed", 1, false, true, false, 120},
        {"changeable, existing", 2, false, true, true, 77},
        {"changeable, new", 2, true, true, true, 120},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        DialogServices().GetDeviceData = [&](int, int) {
            StDeviceData d;
            d.IconIndex = 13;
            // The option decides how the field behaves: 0 hides it, 1 shows it locked, 2 lets the
            // user change it.
            d.Time = static_cast<std::uint8_t>(c.option);
            d.Min = 20;
            d.Max = 6000;
            d.Value = 120;
            return d;
        };
        model.GetDevice(kButton)->SetTime(77);
        auto entry = Template(kTypeButton, 0, 13);
        // The template gets 77 as well, so a new block that stores 120 proves that the default
        // wins over the template's time.
        entry->TemplateRecord.SetTime(77);
        OTreeNodeData existing = Existing(kButton);
        // Both operands are lvalues of the same type, so this is a reference and not a copy. The
        // record that OK fills in for a new block can then be read through node below.
        OTreeNodeData& node = c.newBlock ? *entry : existing;
        bool shown = false, editable = false;
        ASSERT_EQ(Ok(standard, node, c.newBlock, [&] {
                      // Read while the dialog is open: in Qt a child widget of a closed window
                      // reports that it is not visible.
                      shown = standard.P_ZEIT->isVisible();
                      editable = standard.P_ZEIT->Edit()->isEnabled();
                  }),
                  mrOk);
        EXPECT_EQ(shown, c.shown);
        EXPECT_EQ(editable, c.editable);
        EXPECT_EQ(node.Record->Time(), c.stored);
    }
}

TEST_F(SlaveDlgTest, ButtonNamesItsTrigger)
{
    struct Case {
        const char* what;
        int slot;
        int trigger;
        QStringList lines;
    };
    // The trigger is a block number, so 32 names slot 0. With 0 or a number beyond the table, the
    // list stays visible and shows its prefix with nothing after it. For a block that is not a
    // button the list is hidden.
    const Case cases[] = {
        {"triggered by a block", kButton, 32, {QStringLiteral("TEXT_044:  [32] - Not-Halt")}},
        {"without trigger", kButton, 0, {QStringLiteral("TEXT_044:  ")}},
        {"a link value outside the table", kButton, 200, {QStringLiteral("TEXT_044:  ")}},
        {"not a button", kStart, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        (*model.GetDevice(c.slot))[8] = static_cast<std::uint8_t>(c.trigger);
        OTreeNodeData node = Existing(c.slot);
        QStringList lines;
        bool visible = false;
        Run(standard, node, false, [&] {
            visible = standard.LB_DEVICE->isVisible();
            for (int i = 0; i < standard.LB_DEVICE->count(); ++i)
                lines << standard.LB_DEVICE->item(i)->text();
        });
        // An empty list of expected lines stands for a hidden list box, so one column of the table
        // covers both checks.
        EXPECT_EQ(visible, !c.lines.isEmpty());
        EXPECT_EQ(lines, c.lines);
    }
}

TEST_F(SlaveDlgTest, KindWithoutAddressesFallsBackToOneThatHasSome)
{
    // Only safe slaves present: an A slave word finds nothing, a standard word does.
    model.Image() = ImageBuilder()
                        .Device(0, kTypeActivationSwitch).Name(0, 12, "Schalter").RecordByte(0, 6, 0x80)
                        .Slave(9, kSlaveSafePresent)
                        .Build();
    OTreeNodeData node = Existing(0);
    bool standardChecked = false;
    // Nothing is picked here: the dialog itself changes the kind while loading, and OK stores the
    // result. Byte 6 goes from 0x80, an A slave with address 0, to plain 9.
    ASSERT_EQ(Ok(standard, node, false, [&] { standardChecked = standard.AddressGroup1->RB_STANDARDSLAVE->isChecked(); }),
              mrOk);
    EXPECT_TRUE(standardChecked);
    EXPECT_EQ(messages, std::vector<QString>{});  // no question for bus information
    // A safe slave read as a standard input offers its outputs only.
    EXPECT_EQ((*model.GetDevice(0))[6], 9);
    // 0x04 is the output flag with bit number 0, the first output.
    EXPECT_EQ((*model.GetDevice(0))[7], 0x04);
}

TEST_F(SlaveDlgTest, NoAddressAtAllOffersTheBusInformation)
{
    // The image has a block but no slave, so the dialog has no address to offer.
    model.Image() = ImageBuilder().Device(0, kTypeZeroSequence).Name(0, 14, "Nullfolge").Build();
    const ConfigurationImage before = model.Image();
    int busRuns = 0;
    // The handler answers with cancel, so the image gains no slave. Saying yes to the question is
    // then not enough, and the dialog must end with mrCancel too.
    DialogServices().ExecuteBusInformation = [&](OASiKonfiguration*) {
        ++busRuns;
        return int(mrCancel);
    };
    messageAnswer = mrYes;
    OTreeNodeData node = Existing(0);
    EXPECT_EQ(Run(safe, node, false, {}), mrCancel);
    EXPECT_EQ(busRuns, 1);
    // An assertion, because the next line reads messages[0].
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_TRUE(messages[0].startsWith(QStringLiteral("TEXT_026\n")));
    EXPECT_TRUE(model.Image() == before);
}

TEST_F(SlaveDlgTest, DiagnosisPatterns)
{
    struct Case {
        std::array<std::uint8_t, 8> bytes;
        int type;
    };
    // Types 0 to 5 each have one fixed pattern in bytes 8 to 15, and all eight bytes must match.
    // In the seventh row just the last byte differs from type 5, 0x44 instead of 0x45, and the
    // answer is -1. Eight zero bytes are no type either.
    const Case cases[] = {
        {{0x66, 0x66, 0x66, 0x66, 0x66, 0x66, 0x66, 0x66}, 0},
        {{0x10, 0x32, 0x54, 0x76, 0x10, 0x32, 0x54, 0x76}, 1},
        {{0x44, 0x44, 0x00, 0x00, 0x44, 0x44, 0x00, 0x00}, 2},
        {{0x34, 0x34, 0x00, 0x00, 0x34, 0x34, 0x00, 0x00}, 3},
        {{0x00, 0x00, 0x00, 0x00, 0x55, 0x55, 0x55, 0x55}, 4},
        {{0x01, 0x45, 0x01, 0x45, 0x01, 0x45, 0x01, 0x45}, 5},
        {{0x01, 0x45, 0x01, 0x45, 0x01, 0x45, 0x01, 0x44}, -1},
        {{0, 0, 0, 0, 0, 0, 0, 0}, -1},
    };
    for (const Case& c : cases) {
        DeviceRecord record{};
        record[0] = kTypeActuatorDiagnostics;
        std::copy(c.bytes.begin(), c.bytes.end(), record.bytes + 8);
        EXPECT_EQ(TDeviceAktorDiagDlg::GetDiagnosisType(record), c.type);
        // Writing the type back gives the same bytes; item n is type n + 1.
        if (c.type >= 1) {
            DeviceRecord written{};
            TDeviceAktorDiagDlg::SetDiagnosisType(written, c.type - 1);
            EXPECT_TRUE(std::equal(c.bytes.begin(), c.bytes.end(), written.bytes + 8));
        }
    }
    // The list has items 0 to 4. Values on either side of that range write the pattern of type 0,
    // which no list item stands for.
    for (const int item : {-1, 5, 99}) {
        DeviceRecord written{};
        TDeviceAktorDiagDlg::SetDiagnosisType(written, item);
        EXPECT_EQ(TDeviceAktorDiagDlg::GetDiagnosisType(written), 0) << item;
    }
}

TEST_F(SlaveDlgTest, DiagnosisWithoutTypeIsRefusedUntilOneIsChosen)
{
    // Bytes of no known pattern show no type.
    std::fill_n(model.GetDevice(kDiagnosis)->bytes + 8, 8, 0x77);
    OTreeNodeData node = Existing(kDiagnosis);
    bool stillOpen = false;
    QString shown;
    ASSERT_EQ(Run(diagnosis, node, false, [&] {
                  shown = diagnosis.COB_STD_DIAGNOSETYPEN->currentText();
                  // The first OK is refused with ERROR_027 because the type is still empty. The
                  // second succeeds after the list has picked an item.
                  diagnosis.OKBtn->click();
                  stillOpen = diagnosis.isVisible();
                  // Typing into the list picks its first item.
                  diagnosis.COB_STD_DIAGNOSETYPEN->lineEdit()->setText(QString());
                  // QLineEdit emits textEdited for typing but not for setText, so the signal is
                  // emitted by hand to reach the dialog's handler.
                  emit diagnosis.COB_STD_DIAGNOSETYPEN->lineEdit()->textEdited(QStringLiteral("x"));
                  diagnosis.OKBtn->click();
              }),
              mrOk);
    EXPECT_EQ(shown, QString());
    EXPECT_TRUE(stillOpen);
    EXPECT_EQ(messages, std::vector<QString>{QStringLiteral("ERROR_027")});
    // The first item has index 0 and stands for type 1.
    EXPECT_EQ(TDeviceAktorDiagDlg::GetDiagnosisType(*model.GetDevice(kDiagnosis)), 1);
}

TEST_F(SlaveDlgTest, DialogsServeTheirTypes)
{
    CreateSlaveAndLogicDialogs();
    EXPECT_EQ(DeviceDialogForType(kTypeZeroSequence), SaveDeviceDlg);
    EXPECT_EQ(DeviceDialogForType(kTypeManualStartBySafeInput), SaveDeviceDlg);
    for (const int type : {kTypeActivationSwitch, kTypeButton, kTypeManualStartBySlave, kTypeEnableStartBySlave})
        EXPECT_EQ(DeviceDialogForType(type), UnSaveDeviceDlg) << type;
    EXPECT_EQ(DeviceDialogForType(kTypeMonitorInput), DeviceInputDlg);
    EXPECT_EQ(DeviceDialogForType(kTypeActuatorDiagnostics), DeviceAktorDiagDlg);
    // Without this, the comparisons with SaveDeviceDlg would also pass if both sides were null.
    EXPECT_NE(SaveDeviceDlg, nullptr);
    DestroySlaveAndLogicDialogs();
    EXPECT_EQ(DeviceDialogForType(kTypeZeroSequence), nullptr);

    // Dialogs that go with their owner leave nothing behind.
    auto* owner = new QWidget;
    CreateSlaveAndLogicDialogs(owner);
    EXPECT_EQ(DeviceAktorDiagDlg->parent(), owner);
    // Deleting a QWidget deletes its children, so the dialogs go here without
    // DestroySlaveAndLogicDialogs. The global pointers must become null by themselves, or the
    // lookup below would return a deleted dialog.
    delete owner;
    EXPECT_EQ(SaveDeviceDlg, nullptr);
    EXPECT_EQ(DeviceAktorDiagDlg, nullptr);
    EXPECT_EQ(DeviceDialogForType(kTypeActuatorDiagnostics), nullptr);
    // Runs when the dialogs are already gone, so it must not delete them a second time.
    DestroySlaveAndLogicDialogs();
}

}  // namespace
