// The dialogs of the blocks that read no slave: the constant (and deactivated blocks), the
// OR and AND gates and the flip-flop. New blocks, what the dialogs list, the bus
// information of a deactivated block, refused OKs, cancel, and gate inputs changed
// through the model's editing operations.
#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>

#include "BlockDialogFixture.h"
#include "ImageBuilder.h"
#include "SlaveLogicDialogs.h"
#include "TDeviceFlipFlopDlg.h"
#include "TDeviceNOPDlg.h"
#include "TODERDLG.h"

using namespace blockdlg_test;
using namespace vistel::ui;

namespace {

// These are slot numbers. A link to a block is stored as slot plus 32, the number in brackets, so
// moving a block to another slot also changes the links that name it.
constexpr int kInput = 0;        // [32] dependent input on safe slave 10
constexpr int kSwitch = 1;       // [33] activation switch on 3
constexpr int kConstant = 2;     // [34] constant true
constexpr int kGate = 3;         // [35] OR of [32] and [34]
constexpr int kFlipFlop = 4;     // [36] set by [33], reset by [34]
constexpr int kDeactivated = 5;  // [37] deactivated input on safe slave 11

// Copies the texts in row order, so they can be compared after the dialog has closed.
QStringList Lines(const QListWidget* list)
{
    QStringList lines;
    for (int i = 0; i < list->count(); ++i)
        lines << list->item(i)->text();
    return lines;
}

// Counts how often the dialog really shows.
class CountingNOPDlg : public TDeviceNOPDlg {
public:
    int shows = 0;

protected:
    // Counts first and then runs the real dialog, so a test can tell an OK given by the user from
    // one returned without showing anything.
    int ShowDialog() override
    {
        ++shows;
        return TDeviceNOPDlg::ShowDialog();
    }
};

class LogicDlgTest : public BlockDialogTest {
public:  // the case tables reach the dialogs through the fixture
    // Tests with a case table call this again for each case, because a dialog run changes the
    // model. It replaces the image but leaves the dialog members and the show counter alone, so
    // tests that need a fresh count reset it themselves.
    void SetUp() override
    {
        model.Image() = ImageBuilder()
                            .Device(kInput, kTypeDependentInput, 1).Name(kInput, 4, "Not-Halt")
                            .RecordByte(kInput, 4, 10).RecordByte(kInput, 10, 0x58).RecordByte(kInput, 11, 0x02)
                            .Device(kSwitch, kTypeActivationSwitch).Name(kSwitch, 12, "Schalter").RecordByte(kSwitch, 6, 3)
                            .Device(kConstant, kTypeNoOperation, kDeactivatedTrue).Name(kConstant, 24, "Immer")
                            .Device(kGate, kTypeOrGate).Name(kGate, 17, "Oder")
                            .RecordByte(kGate, 8, 32).RecordByte(kGate, 9, 34)
                            .Device(kFlipFlop, kTypeFlipFlop).Name(kFlipFlop, 19, "Merker")
                            .RecordByte(kFlipFlop, 8, 33).RecordByte(kFlipFlop, 9, 34)
                            .Deactivated(kDeactivated, kTypeDependentInput, 1).Name(kDeactivated, 4, "Tuer")
                            .RecordByte(kDeactivated, 4, 11)
                            .Device(6, kTypeOutputStop0).Name(6, 34, "Ausgang")
                            .Slave(3, kSlaveStandard).Slave(10, kSlaveSafe).Slave(11, kSlaveSafePresent)
                            .Build();
        // The blocks were written straight into the image, so the slave table is brought in line
        // with them here. A test that wants a particular usage code has to write it after this
        // call.
        model.RebuildSlaveTable();
        signal.SetName("Freigabe");
        // The same entry answers for any signal number, which is why the links 5, 6 and 7 are all
        // listed as "Freigabe" further down.
        DialogServices().GetSystemEntry = [this](int) { return &signalEntry; };
    }

    DeviceRecord signalRecord{};
    DeviceNameRecord signal{};
    // Works on the two members above through their addresses, so the name set later in SetUp is
    // the one the lists show.
    OTreeNodeData signalEntry{&signalRecord, &signal, false};
    CountingNOPDlg constant;
    TODERDLG gate;
    TDeviceFlipFlopDlg flipFlop;
};

TEST_F(LogicDlgTest, NewBlocksStoreTheCatalogueDefaultsAndPassTheCheck)
{
    struct Case {
        const char* what;
        int type, subType, icon;
        // A plain function pointer lets the static-looking table pick a member of the running
        // fixture. The lambdas spell out TDeviceDlg* as their result, since returning TODERDLG*
        // would give a pointer type that does not convert.
        TDeviceDlg* (*dialog)(LogicDlgTest&);
        bool show;
        // The whole record: byte 0 is the type, byte 1 the sub type, bytes 2 and 3 the output
        // mask, here 0xFF and 0. The rest has to be 0 so that no leftover data reaches the stored
        // block.
        Bytes expected;
        std::vector<int> inputs;  // connected afterwards, before the check
    };
    const Case cases[] = {
        {"OR gate", 40, 0, 17, [](LogicDlgTest& t) -> TDeviceDlg* { return &t.gate; }, true,
         {40, 0, 0xFF, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, {32, 33}},
        {"AND gate", 41, 0, 18, [](LogicDlgTest& t) -> TDeviceDlg* { return &t.gate; }, true,
         {41, 0, 0xFF, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, {32, 33}},
        {"flip-flop", 42, 0, 19, [](LogicDlgTest& t) -> TDeviceDlg* { return &t.flipFlop; }, true,
         {42, 0, 0xFF, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, {32, 33}},
        // A new constant that nothing uses goes in without its dialog.
        {"constant", 59, 16, 24, [](LogicDlgTest& t) -> TDeviceDlg* { return &t.constant; }, false,
         {59, 16, 0xFF, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        auto entry = Template(c.type, c.subType, c.icon);
        TDeviceDlg& dlg = *c.dialog(*this);
        const int result = Run(dlg, *entry, true, [&] { dlg.OKBtn->click(); }, c.show);
        // A refused OK ends the test here, because the slot and the record read below exist only
        // after the block was accepted.
        ASSERT_EQ(result, mrOk);
        const int slot = model.GetSlot(entry->Record);
        ASSERT_GE(slot, 0);
        // Compared before the inputs are connected, since the links would fill bytes that are
        // expected to be 0.
        EXPECT_EQ(BytesOf(*entry->Record), c.expected);
        Connect(entry->Record, c.inputs);
        // A gate or flip-flop gets its two inputs first so that the check sees a complete block;
        // the constant needs none. An empty list means no finding names this slot.
        EXPECT_EQ(FindingsAbout(slot), std::vector<std::string>{});
    }
    // The counter is not reset in the loop, so 0 covers the constant's case and shows that its OK
    // came without a dialog.
    EXPECT_EQ(constant.shows, 0);
}

// The request to show and the actual showing differ. An existing constant with users is shown even
// when asked without a dialog, and a new one is shown when it is dropped before a block (mode 4)
// but not on a tree (mode 0).
TEST_F(LogicDlgTest, ConstantListsItsUsersAndShowsWhenItHasAny)
{
    struct Case {
        const char* what;
        bool isNew;
        bool show;
        std::uint8_t mode;
        int shows;
        QStringList users;
    };
    const Case cases[] = {
        {"used, asked without dialog", false, false, 0, 1,
         {QStringLiteral("  [35] - Oder"), QStringLiteral("  [36] - Merker")}},
        {"used, asked with dialog", false, true, 0, 1,
         {QStringLiteral("  [35] - Oder"), QStringLiteral("  [36] - Merker")}},
        {"new, dropped before a block", true, false, 4, 1, {}},
        {"new, dropped on a tree", true, false, 0, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        constant.shows = 0;
        // A search left half-way elsewhere does not hide a user.
        model.FindNextUserOf(34);
        // Both nodes are made after SetUp, because that call replaces the image they work on.
        auto entry = Template(kTypeNoOperation, kDeactivatedFalse, 24);
        OTreeNodeData existing = Existing(kConstant);
        OTreeNodeData next = Existing(6);
        // Stays empty when the dialog does not show, as the callback then does not run. The last
        // two cases both expect an empty list, so only the show count tells them apart.
        QStringList users;
        const int result = Run(
            constant, c.isNew ? *entry : existing, c.isNew,
            [&] {
                users = Lines(constant.LB_DEVICE);
                constant.OKBtn->click();
            },
            c.show, c.mode, nullptr, c.mode == 4 ? &next : nullptr);
        EXPECT_EQ(result, mrOk);
        EXPECT_EQ(constant.shows, c.shows);
        EXPECT_EQ(users, c.users);
    }
}

// The usage code of slave 11 decides three things: whether the group is visible, whether the
// choice is free and which button is set. With kSlaveSafe the group shows but is locked on
// keeping; with kSlaveSafePresent it is the same choice, unlocked; with kSlaveNone it is free and
// set to not keeping.
TEST_F(LogicDlgTest, BusInformationOfADeactivatedBlockByUsageCode)
{
    struct Case {
        int code;
        bool visible, enabled, keep;
    };
    const Case cases[] = {
        {kSlaveNone, true, true, false},
        {kSlaveSafe, true, false, true},
        {kSlaveOutputActuator, true, false, true},
        {kSlaveSafeReserved, true, false, true},
        {kSlaveOutputInputSlave, true, false, true},
        {kSlaveSafePresent, true, true, true},
        {kSlaveOutputActuatorPresent, true, true, true},
        {kSlaveSafeReservedPresent, true, true, true},
        {kSlaveStandard, false, true, true},
        {kSlaveStandardPresent, false, true, true},
        {kSlaveOutputInputSlavePresent, false, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        SetUp();
        // Written after SetUp so that the rebuild there cannot replace the code. The index 11 is
        // the address in byte 4 of the deactivated block.
        model.Image()[image::kSlaveTable1 + 11] = static_cast<std::uint8_t>(c.code);
        OTreeNodeData node = Existing(kDeactivated);
        bool visible = false, enabled = false, keep = false;
        QString label;
        // The states are read inside the callback, because isVisible() would be false once the
        // dialog has closed.
        Run(constant, node, false, [&] {
            visible = constant.GB_FIX_BUSINFO->isVisible();
            enabled = constant.RB_NOTFIXED->isEnabled() && constant.RB_FIXED->isEnabled();
            keep = constant.RB_FIXED->isChecked() && !constant.RB_NOTFIXED->isChecked();
            label = constant.LB_FIX_BUSINFO->text();
        });
        EXPECT_EQ(visible, c.visible);
        // For a hidden group the other two states are not compared; the true values in those rows
        // carry no meaning.
        if (c.visible) {
            EXPECT_EQ(enabled, c.enabled);
            EXPECT_EQ(keep, c.keep);
            EXPECT_EQ(label, QStringLiteral("TEXT_081 11"));
        }
    }
}

// Three outcomes for the table entry of slave 11: it goes when the user drops it, it stays when a
// second block still uses the slave, and it stays when the user does not touch the choice.
TEST_F(LogicDlgTest, DroppingTheBusInformationOfADeactivatedBlock)
{
    struct Case {
        const char* what;
        bool drop;
        bool otherUser;   // a zero sequence detection on the same safe slave
        bool kept;
    };
    const Case cases[] = {
        {"dropped", true, false, false},
        {"dropped, but another block uses it", true, true, true},
        {"kept", false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        if (c.otherUser) {
            DeviceRecord zero{};
            zero[0] = kTypeZeroSequence;
            zero[4] = 11;
            // The extra block gets an output mask of its own, and byte 4 gives it the address of
            // the deactivated block, which makes it the second user.
            zero.SetMask(ossd::kOne);
            DeviceNameRecord name{};
            name.SetKey(14);
            int slot = 1;
            model.InsertDevice(zero, name, slot);
            // The table as an older rebuild left it, so the entry may be dropped.
            model.Image()[image::kSlaveTable1 + 11] = kSlaveSafePresent;
        }
        // Inserting at slot 1 moves the later blocks up by one, so the deactivated block is at 6
        // instead of 5. The type check below catches a wrong slot before the dialog opens on
        // another block.
        const int deactivated = kDeactivated + (c.otherUser ? 1 : 0);
        ASSERT_EQ(model.GetDevice(deactivated)->Type(), kTypeDeactivated);
        OTreeNodeData node = Existing(deactivated);
        ASSERT_EQ(Ok(constant, node, false, [&] {
                      if (c.drop)
                          constant.RB_NOTFIXED->click();
                  }),
                  mrOk);
        // Dropping concerns the bus table alone. With the second user present the entry survives
        // although the user chose to drop it.
        EXPECT_EQ(model.GetSlaveUsage(11, 0) != kSlaveNone, c.kept) << model.GetSlaveUsage(11, 0);
        EXPECT_EQ((*model.GetDevice(deactivated))[4], 11);  // the block keeps its address
    }
}

TEST_F(LogicDlgTest, DeactivatedBlocksWithoutSafeAddressKeepTheirBusInformation)
{
    // A deactivated output: its byte 4 is the AS-i output kind, not a slave address.
    model.Image()[image::kDeviceTable + 16 * kDeactivated + 4] = 3;
    // The saved type takes two bytes per slot and tells what the block was before it was
    // deactivated. It decides how byte 4 is read: the 3 there is also the address of a slave in
    // the table, so a wrong reading would show up in that entry.
    model.Image()[image::kSavedTypes + 2 * kDeactivated] = kTypeOutputStop0;
    const int before = model.GetSlaveUsage(3, 0);
    OTreeNodeData node = Existing(kDeactivated);
    // Starts as true, so the expected false has to come from the callback.
    bool visible = true;
    ASSERT_EQ(Ok(constant, node, false, [&] { visible = constant.GB_FIX_BUSINFO->isVisible(); }), mrOk);
    EXPECT_FALSE(visible);
    EXPECT_EQ(model.GetSlaveUsage(3, 0), before);
    EXPECT_EQ((*model.GetDevice(kDeactivated))[4], 3);
}

TEST_F(LogicDlgTest, ConstantNeedsAValueBeforeOk)
{
    DeviceRecord& record = *model.GetDevice(kConstant);
    // Byte 1 holds the value of the constant. With 0 neither button is set, a state the user has
    // to leave before OK is accepted.
    record[1] = 0;
    // A recognisable filler in bytes 4 to 15 shows whether OK clears them; with zeros there the
    // final comparison would prove nothing.
    for (std::size_t i = 4; i < 16; ++i)
        record[i] = 0x5A;
    OTreeNodeData node = Existing(kConstant);
    bool neither = false, stillOpen = false;
    // The first click on OK has to leave the dialog open, the second one, after a value was
    // chosen, closes it. The state in between is recorded here and checked after the run.
    ASSERT_EQ(Run(constant, node, false, [&] {
                  neither = !constant.RB_TRUE->isChecked() && !constant.RB_FALSE->isChecked();
                  constant.OKBtn->click();
                  stillOpen = constant.isVisible();
                  constant.RB_TRUE->click();
                  constant.OKBtn->click();
              }),
              mrOk);
    EXPECT_TRUE(neither);
    EXPECT_TRUE(stillOpen);
    // Choosing true stores 32 in byte 1, the filler is gone from bytes 4 to 15, and the mask in
    // bytes 2 and 3 is as before.
    EXPECT_EQ(BytesOf(record), (Bytes{59, 32, 0xFF, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
}

TEST_F(LogicDlgTest, SilentDeactivatedBlockKeepsItsValue)
{
    // The dispatcher asks without a dialog for saved types above the inputs' category.
    struct Case {
        int value, stored;
    };
    // A valid value passes through unchanged. The third case has no value at all and is stored as
    // kDeactivatedFalse, since no user is asked who could choose one.
    for (const Case c : {Case{kDeactivatedTrue, kDeactivatedTrue}, Case{kDeactivatedFalse, kDeactivatedFalse},
                         Case{0, kDeactivatedFalse}}) {
        SetUp();
        constant.shows = 0;
        model.Image()[image::kSavedTypes + 2 * kDeactivated] = kTypeOutputStop0;
        (*model.GetDevice(kDeactivated))[1] = static_cast<std::uint8_t>(c.value);
        OTreeNodeData node = Existing(kDeactivated);
        // The callback is empty because no dialog is expected to open; the result is mrOk all the
        // same.
        EXPECT_EQ(Run(constant, node, false, {}, false), mrOk);
        EXPECT_EQ(constant.shows, 0);
        EXPECT_EQ((*model.GetDevice(kDeactivated))[1], c.stored);
    }
}

// A gate lists its used positions and closes up the gaps, so {0, 34, 0, 200, 32, 0} gives 34 from
// byte 9 and then 32 from byte 14. The flip-flop has a fixed row each for set and reset, and an
// unused one stays as an empty row.
TEST_F(LogicDlgTest, InputListsInPositionOrder)
{
    struct Case {
        const char* what;
        int slot;
        std::array<int, 6> inputs;  // bytes 8, 9, 12, 13, 14, 15
        TDeviceDlg* (*dialog)(LogicDlgTest&);
        QListWidget* (*list)(LogicDlgTest&);
        QStringList lines;
    };
    const auto gateDlg = [](LogicDlgTest& t) -> TDeviceDlg* { return &t.gate; };
    const auto gateList = [](LogicDlgTest& t) { return t.gate.LB_DEVICE; };
    const auto ffDlg = [](LogicDlgTest& t) -> TDeviceDlg* { return &t.flipFlop; };
    const auto ffList = [](LogicDlgTest& t) { return t.flipFlop.LB_DEVICE; };
    const Case cases[] = {
        {"all six inputs of a gate", kGate, {32, 33, 34, 5, 6, 7}, gateDlg, gateList,
         {QStringLiteral("TEXT_043:  [32] - Not-Halt"), QStringLiteral("TEXT_043:  [33] - Schalter"),
          QStringLiteral("TEXT_043:  [34] - Immer"), QStringLiteral("TEXT_043:  [5] - Freigabe"),
          QStringLiteral("TEXT_043:  [6] - Freigabe"), QStringLiteral("TEXT_043:  [7] - Freigabe")}},
        // Empty positions and link values that name nothing are left out.
        {"a gate with gaps", kGate, {0, 34, 0, 200, 32, 0}, gateDlg, gateList,
         {QStringLiteral("TEXT_043:  [34] - Immer"), QStringLiteral("TEXT_043:  [32] - Not-Halt")}},
        {"flip-flop with set only", kFlipFlop, {33, 0, 0, 0, 0, 0}, ffDlg, ffList,
         {QStringLiteral("TEXT_045:  [33] - Schalter"), QStringLiteral("TEXT_046:  ")}},
        {"flip-flop with reset only", kFlipFlop, {0, 34, 0, 0, 0, 0}, ffDlg, ffList,
         {QStringLiteral("TEXT_045:  "), QStringLiteral("TEXT_046:  [34] - Immer")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        DeviceRecord& record = *model.GetDevice(c.slot);
        // The six inputs are not contiguous in the record: bytes 10 and 11 lie between the second
        // and the third.
        const int bytes[6] = {8, 9, 12, 13, 14, 15};
        for (int p = 0; p < 6; ++p)
            record[static_cast<std::size_t>(bytes[p])] = static_cast<std::uint8_t>(c.inputs[static_cast<std::size_t>(p)]);
        OTreeNodeData node = Existing(c.slot);
        QStringList lines;
        Run(*c.dialog(*this), node, false, [&] { lines = Lines(c.list(*this)); });
        EXPECT_EQ(lines, c.lines);
    }
    // New blocks list their empty inputs.
    auto newGate = Template(kTypeAndGate, 0, 18);
    QStringList lines;
    Run(gate, *newGate, true, [&] { lines = Lines(gate.LB_DEVICE); });
    // With no input a gate shows one empty row instead of an empty list, while the flip-flop below
    // shows its usual two.
    EXPECT_EQ(lines, QStringList{QStringLiteral("TEXT_043:  ")});
    auto newFlipFlop = Template(kTypeFlipFlop, 0, 19);
    Run(flipFlop, *newFlipFlop, true, [&] { lines = Lines(flipFlop.LB_DEVICE); });
    EXPECT_EQ(lines, (QStringList{QStringLiteral("TEXT_045:  "), QStringLiteral("TEXT_046:  ")}));
}

TEST_F(LogicDlgTest, GateInputsGrowAndShrinkThroughTheModel)
{
    DeviceRecord* gateRecord = model.GetDevice(kGate);
    // New inputs go to the next free position: 33 follows 34 in the list although its number is
    // lower.
    ASSERT_TRUE(model.AddInput(gateRecord, 33));
    ASSERT_TRUE(model.AddInput(gateRecord, 5));
    // The gate has four inputs now, 32, 34, 33 and 5, so byte 1 is 4 - 2 = 2. The check has to
    // notice if the model adds a link without counting it.
    EXPECT_EQ((*gateRecord)[1], 2);  // inputs beyond the first two
    OTreeNodeData node = Existing(kGate);
    QStringList lines;
    Run(gate, node, false, [&] { lines = Lines(gate.LB_DEVICE); });
    EXPECT_EQ(lines, (QStringList{QStringLiteral("TEXT_043:  [32] - Not-Halt"), QStringLiteral("TEXT_043:  [34] - Immer"),
                                  QStringLiteral("TEXT_043:  [33] - Schalter"), QStringLiteral("TEXT_043:  [5] - Freigabe")}));

    // Deleting the switch closes the gap, renumbers the constant and counts again.
    model.DeleteSlot(kSwitch);
    // The gate has moved from slot 3 to slot 2, so its record is fetched again; the old pointer
    // would refer to the slot now used by the next block.
    gateRecord = model.GetDevice(kGate - 1);
    // Three inputs are left, so the count is 3 - 2 = 1.
    EXPECT_EQ((*gateRecord)[1], 1);
    // Bytes the gate dialog does not own stay as they are.
    (*gateRecord)[4] = 9;
    (*gateRecord)[6] = 0x21;
    (*gateRecord)[7] = 0x03;
    // Taken after the foreign bytes were set, so the comparison after OK covers them together with
    // the links and the count.
    const Bytes before = BytesOf(*gateRecord);
    OTreeNodeData moved = Existing(kGate - 1);
    ASSERT_EQ(Ok(gate, moved, false, [&] {
                  lines = Lines(gate.LB_DEVICE);
                  gate.E_BEZEICHNER->setText(QStringLiteral("Oder neu"));
              }),
              mrOk);
    // The constant moved from slot 2 to slot 1, so the link that was 34 reads 33 now. The signal 5
    // is no block and keeps its number.
    EXPECT_EQ(lines, (QStringList{QStringLiteral("TEXT_043:  [32] - Not-Halt"), QStringLiteral("TEXT_043:  [33] - Immer"),
                                  QStringLiteral("TEXT_043:  [5] - Freigabe")}));
    EXPECT_EQ(BytesOf(*gateRecord), before);
    EXPECT_EQ(model.GetDeviceName(kGate - 1)->Name(), "Oder neu");
}

// The dialogs may write to the model while they are open, so cancel is judged by the whole image:
// records, names and the slave table that the dropped bus information concerns.
TEST_F(LogicDlgTest, CancelPutsBackEveryByte)
{
    struct Case {
        const char* what;
        int slot;
        TDeviceDlg* (*dialog)(LogicDlgTest&);
        std::function<void(LogicDlgTest&)> user;
    };
    const Case cases[] = {
        {"constant", kConstant, [](LogicDlgTest& t) -> TDeviceDlg* { return &t.constant; },
         [](LogicDlgTest& t) {
             t.constant.RB_FALSE->click();
             t.constant.E_BEZEICHNER->setText(QStringLiteral("Nie"));
         }},
        {"deactivated block, bus information dropped", kDeactivated,
         [](LogicDlgTest& t) -> TDeviceDlg* { return &t.constant; },
         [](LogicDlgTest& t) {
             t.constant.RB_TRUE->click();
             t.constant.RB_NOTFIXED->click();
         }},
        {"gate", kGate, [](LogicDlgTest& t) -> TDeviceDlg* { return &t.gate; },
         [](LogicDlgTest& t) { t.gate.E_BEZEICHNER->setText(QStringLiteral("Oder neu")); }},
        {"flip-flop", kFlipFlop, [](LogicDlgTest& t) -> TDeviceDlg* { return &t.flipFlop; },
         [](LogicDlgTest& t) { t.flipFlop.E_BEZEICHNER->setText(QStringLiteral("Merker neu")); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        const ConfigurationImage before = model.Image();
        OTreeNodeData node = Existing(c.slot);
        // The callback changes the controls but presses no button; the run then ends as a cancel.
        EXPECT_EQ(Run(*c.dialog(*this), node, false, [&] { c.user(*this); }), mrCancel);
        EXPECT_TRUE(model.Image() == before);
    }
}

TEST_F(LogicDlgTest, DialogsServeTheirTypes)
{
    // Creating the dialogs also registers them, so the lookup by type finds them. The types of a
    // pair share one object: a deactivated block and a constant, and the OR and the AND gate.
    CreateSlaveAndLogicDialogs();
    EXPECT_EQ(DeviceDialogForType(kTypeDeactivated), DeviceNOPDlg);
    EXPECT_EQ(DeviceDialogForType(kTypeNoOperation), DeviceNOPDlg);
    EXPECT_EQ(DeviceDialogForType(kTypeOrGate), ODERDLG);
    EXPECT_EQ(DeviceDialogForType(kTypeAndGate), ODERDLG);
    EXPECT_EQ(DeviceDialogForType(kTypeFlipFlop), DeviceFlipFlopDlg);
    // Without this the comparison above would also hold if both sides were null.
    EXPECT_NE(DeviceFlipFlopDlg, nullptr);
    DestroySlaveAndLogicDialogs();
    // Destroying has to take the registration back as well, otherwise the lookup would hand out a
    // deleted dialog.
    EXPECT_EQ(DeviceDialogForType(kTypeOrGate), nullptr);
}

}  // namespace
