// The muting dialogs on the shipped catalogue: the derived sensors, new blocks with their
// defaults, the record bytes the mode, sensor and signal controls write, the address groups
// that keep their own state, the time checks that keep the dialog open, cancel putting every
// byte back, and the dispatch that opens them only while muting is enabled.
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "AddressGroup.h"
#include "BlockDialogFixture.h"
#include "ImageBuilder.h"
#include "TDeviceMutingDlg.h"

using namespace vistel::ui;
using blockdlg_test::BlockDialogTest;
using blockdlg_test::Bytes;
using blockdlg_test::BytesOf;
using blockdlg_test::Pick;

namespace {

// Slot numbers again, with links stored as slot plus 32. The muting block names the other two in
// bytes 8 and 9 as 32 and 33, so their order here matters.
constexpr int kSafeInput = 0;  // [32] dependent input on safe slave 1
constexpr int kRestart = 1;    // [33] muting restart by that input
constexpr int kMuting = 2;     // [34] muting, four sensors forward, interruption and enable

// An address as the record stores it: the slave byte and the bit byte. In the slave byte 0x8A is
// the A slave at 10 and 0xCA its B slave; in the bit byte 0 to 3 are inputs, 4 to 7 outputs, and
// 0x08 is added for inversion.
struct Word {
    int slave, bit;
    bool operator==(const Word&) const = default;
};
Word W(const AsiAddressWord& w) { return Word{w.slave, w.bit}; }
// gtest uses this to print both words when a comparison fails.
std::ostream& operator<<(std::ostream& os, const Word& w) { return os << "{" << w.slave << ", " << w.bit << "}"; }

// Returns the entries in combo order, so a test can compare the whole offer and notice a missing
// or an extra bit.
QStringList Items(const QComboBox* combo)
{
    QStringList items;
    for (int i = 0; i < combo->count(); ++i)
        items << combo->itemText(i);
    return items;
}

// Circuit 1: safe slave 1 in use, standard slaves 3, 4, 5, 30 and 31, an A/B pair at 10.
class MutingDlgTest : public BlockDialogTest {
public:
    // Also called again at the start of each case in the table tests, so the image and the
    // messages of one case do not reach the next.
    void SetUp() override
    {
        model.Image() = ImageBuilder()
                            .Device(kSafeInput, kTypeDependentInput, 1).Name(kSafeInput, 4, "Not-Halt")
                            .RecordByte(kSafeInput, 4, 1).RecordByte(kSafeInput, 10, 0x58).RecordByte(kSafeInput, 11, 0x02)
                            .Device(kRestart, kTypeMutingRestart, 1, ossd::kNone).Name(kRestart, 16, "Neustart")
                            .RecordByte(kRestart, 4, 200).RecordByte(kRestart, 8, 32)
                            .RecordByte(kRestart, 10, 0x30).RecordByte(kRestart, 11, 0x75)
                            .RecordByte(kRestart, 12, 20).RecordByte(kRestart, 13, 200).RecordByte(kRestart, 15, 20)
                            .Device(kMuting, kTypeMuting, 0x69).Name(kMuting, 23, "Muting")
                            .RecordByte(kMuting, 4, 5).RecordByte(kMuting, 5, 0x01)
                            .RecordByte(kMuting, 6, 3).RecordByte(kMuting, 7, 0x00)
                            .RecordByte(kMuting, 8, 32).RecordByte(kMuting, 9, 33)
                            .RecordByte(kMuting, 10, 0x30).RecordByte(kMuting, 11, 0x75)
                            .RecordByte(kMuting, 12, 200).RecordByte(kMuting, 15, 100)
                            .Slave(1, kSlaveSafe).Slave(3, kSlaveStandard).Slave(4, kSlaveStandard)
                            .Slave(5, kSlaveStandard).Slave(10, kSlaveAB).Slave(30, kSlaveStandard)
                            .Slave(31, kSlaveStandard)
                            .Build();
        // Replaces the check host by one with muting enabled, so that the muting blocks take part
        // in the check and an empty list of findings says something about them.
        model.SetCheckHost(&mutingHost);
        messages.clear();
    }

    // The existing muting block with its byte 1 and words replaced.
    OTreeNodeData MutingBlock(int byte1, Word signal, Word sensor)
    {
        // The bytes are written straight to the record, past the dialog, so a case can also load
        // combinations the controls do not offer. The links and the times stay as SetUp left them.
        DeviceRecord& r = *model.GetDevice(kMuting);
        r[1] = static_cast<std::uint8_t>(byte1);
        r[4] = static_cast<std::uint8_t>(signal.slave);
        r[5] = static_cast<std::uint8_t>(signal.bit);
        r[6] = static_cast<std::uint8_t>(sensor.slave);
        r[7] = static_cast<std::uint8_t>(sensor.bit);
        // The node is made last, when the record already holds the bytes the dialog is to load.
        return Existing(kMuting);
    }

    // The muting blocks are checked only while muting is enabled.
    CatalogueCheckHost mutingHost{catalogue, true};
    TDeviceMutingDlg muting;
    TDeviceMutingRestartDlg restart;
};

// --- Derived sensors --------------------------------------------------------------------

TEST(MutingSensorAddress, FollowsFromSensorOneAndTheSlaveCount)
{
    // The record holds the address of the first sensor alone; the others are worked out from it.
    // Bit 0x04 of byte 1 says that two slaves take turns.
    struct Case {
        const char* what;
        int byte1;
        Word sensor1;
        Word expected[5];  // sensors 0..3, then a number above 3
    };
    // With two slaves at 30 and In-3, sensor 2 is the same bit on 31, sensor 3 returns to 30 with
    // the next input, where 3 + 1 wraps to 0, and sensor 4 is that bit on 31. Inputs wrap among 0
    // to 3 and outputs among 4 to 7.
    const Case cases[] = {
        {"one slave, inputs in turn", 0x01, {3, 0x01}, {{3, 0x01}, {3, 0x02}, {3, 0x03}, {3, 0x00}, {3, 0x01}}},
        {"one slave, output: inputs m and m+1, then output m+1", 0x01, {3, 0x05},
         {{3, 0x05}, {3, 0x01}, {3, 0x02}, {3, 0x06}, {3, 0x05}}},
        {"one slave, output 3 wraps to output 0", 0x01, {3, 0x07}, {{3, 0x07}, {3, 0x03}, {3, 0x00}, {3, 0x04}, {3, 0x07}}},
        {"two standard slaves at 30, In-3", 0x05, {30, 0x03}, {{30, 0x03}, {31, 0x03}, {30, 0x00}, {31, 0x00}, {30, 0x03}}},
        {"two A/B slaves: B, A, B", 0x05, {0x8A, 0x05}, {{0x8A, 0x05}, {0xCA, 0x05}, {0x8A, 0x06}, {0xCA, 0x06}, {0x8A, 0x05}}},
        {"circuit-2 mark and inversion kept", 0x04, {0x27, 0x08}, {{0x27, 0x08}, {0x28, 0x08}, {0x27, 0x09}, {0x28, 0x09}, {0x27, 0x08}}},
        // The check refuses address 0; the dialog never offers two slaves at 31.
        {"two standard slaves at 31 wrap", 0x04, {31, 0x00}, {{31, 0x00}, {0, 0x00}, {31, 0x01}, {0, 0x01}, {31, 0x00}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Three fields are enough here: the function is static and works from the record alone,
        // with no dialog and no model.
        DeviceRecord record{};
        record[0] = kTypeMuting;
        record[1] = static_cast<std::uint8_t>(c.byte1);
        record[6] = static_cast<std::uint8_t>(c.sensor1.slave);
        record[7] = static_cast<std::uint8_t>(c.sensor1.bit);
        // The fifth round asks for sensor 7 instead of 4, to show that a number past the last
        // sensor gives the word of sensor 1.
        for (int s = 0; s < 5; ++s)
            EXPECT_EQ(W(TDeviceMutingDlg::GetSensorAddress(record, s == 4 ? 7 : s)), c.expected[s]) << "sensor " << s;
    }
}

// --- New blocks -------------------------------------------------------------------------

TEST_F(MutingDlgTest, NewBlocksStoreTheCatalogueDefaultsAndPassTheCheck)
{
    // A new block starts from a catalogue template and is accepted without touching a control, so
    // the expected bytes are what the dialogs fill in on their own.
    struct Case {
        const char* what;
        int type, subType, icon;
        // Ends up in bytes 2 and 3: kOne gives 0xFF and 0, kNone gives 0 and 0.
        std::uint16_t mask;
        TDeviceDlg* (*dialog)(MutingDlgTest&);
        Bytes expected;
        std::vector<int> inputs;
    };
    const Case cases[] = {
        // Two sensors on the first standard slave, the catalogue's four times.
        {"muting", 45, 0, 23, ossd::kOne, [](MutingDlgTest& t) -> TDeviceDlg* { return &t.muting; },
         {45, 0, 0xFF, 0, 0, 0, 3, 0, 0, 0, 0x30, 0x75, 0, 0, 125, 125}, {32, 33}},
        // Started by a safe block; the monitor's values of the catalogue in 4-5 and 12-15.
        {"muting restart", 29, 1, 16, ossd::kNone, [](MutingDlgTest& t) -> TDeviceDlg* { return &t.restart; },
         {29, 1, 0, 0, 200, 0, 0, 0, 0, 0, 0x30, 0x75, 20, 200, 0, 20}, {32}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        auto entry = Template(c.type, c.subType, c.icon, c.mask);
        // The template serves for further blocks of the same kind, so accepting one must not write
        // the defaults into it. The copy taken here is compared after OK.
        const Bytes templateBefore = BytesOf(entry->TemplateRecord);
        ASSERT_EQ(Ok(*c.dialog(*this), *entry, true), mrOk);
        const int slot = model.GetSlot(entry->Record);
        ASSERT_GE(slot, 0);
        // In the muting block byte 6 is 3, the lowest standard slave of the test bus; slave 1 is a
        // safe one and is passed over. The links are still 0 here.
        EXPECT_EQ(BytesOf(*entry->Record), c.expected);
        EXPECT_EQ(BytesOf(entry->TemplateRecord), templateBefore);
        Connect(entry->Record, c.inputs);
        // The new block may use a slave, so the table is rebuilt after the links are in place and
        // before the findings are read.
        model.RebuildSlaveTable();
        EXPECT_EQ(FindingsAbout(slot), std::vector<std::string>{});
        EXPECT_EQ(messages, std::vector<QString>{});
    }
}

// Cancel is tried in two ways: on an existing block, where old values have to return, and on a new
// one, where nothing may be left in the model.
TEST_F(MutingDlgTest, CancelPutsEveryByteBack)
{
    const ConfigurationImage before = model.Image();
    OTreeNodeData node = Existing(kMuting);
    // The callback touches the mode, the sensor, both signals, the times and the name, since each
    // of them can reach other bytes of the record or the name table.
    const int result = Run(muting, node, false, [&] {
        muting.RB_MUTING_MODE_0->click();
        muting.ME_MUTING_MAX_TIME_DELTA->setText(QStringLiteral("1.00"));
        muting.RB_2_SLAVE->click();
        Pick(muting.SensorGroup->COB_BIT_ADRESSE, QStringLiteral("In-2"));
        muting.CB_MUTING_BREAK->click();
        Pick(muting.EnableGroup->COB_STD_ADRESSE, QStringLiteral("4"));
        muting.ME_MUTING_TIMEOUT->setText(QStringLiteral("  9.000"));
        muting.E_BEZEICHNER->setText(QStringLiteral("anders"));
    });
    EXPECT_EQ(result, mrCancel);
    EXPECT_TRUE(model.Image() == before);

    auto entry = Template(kTypeMutingRestart, 1, 16, ossd::kNone);
    EXPECT_EQ(Run(restart, *entry, true, [&] { restart.RB_MUTING_RESTART_STD_SLAVE->click(); }), mrCancel);
    // The image equals the copy from before, so the new block did not stay in a slot either.
    EXPECT_TRUE(model.Image() == before);
    // The template still has its type and sub type and nothing else; the defaults seen by the user
    // were not written back to it.
    EXPECT_EQ(BytesOf(entry->TemplateRecord), (Bytes{29, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
}

// --- What the controls write ------------------------------------------------------------

TEST_F(MutingDlgTest, ModeSignalsAndSensorsGiveTheRecordBytes)
{
    // Byte 1 collects the options: 0x01 is the sequence, 0x02 belongs to the mode for turning
    // inside the area, 0x04 is two slaves, 0x08 the interruption, 0x20 the enable, 0x40 the dense
    // sequence and 0x80 the premature end. So 0x69 is 0x40 + 0x20 + 0x08 + 0x01.
    struct Case {
        const char* what;
        int byte1;
        // One signal word serves both the interruption and the enable. When both are on it is the
        // interruption's, and the enable lies one bit above on the same slave: {5, 0x01} means
        // In-1 and In-2. With the enable left alone the word becomes its own, {5, 0x02}.
        Word signal, sensor;
        // A null pointer means that the block is loaded and accepted as it is, which shows what
        // loading alone changes.
        void (*user)(TDeviceMutingDlg&);
        Bytes expected;  // bytes 1 and 4 to 7 and 14 are compared
    };
    const Case cases[] = {
        {"as loaded: forward, dense, interruption and enable on one slave", 0x69, {5, 0x01}, {3, 0x00}, nullptr,
         {0, 0x69, 0, 0, 5, 0x01, 3, 0x00, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"parallel: byte 14 from the entry, the dense sequence dropped", 0x69, {5, 0x01}, {3, 0x00},
         [](TDeviceMutingDlg& d) {
             // Leaving the sequence also clears the dense option, which has no meaning without
             // one: 0x69 loses 0x40 and 0x01 and becomes 0x28.
             d.RB_MUTING_MODE_0->click();
             // Set after the mode, because the field is disabled while a sequence is chosen. 1.00
             // s is stored as 50, so this byte counts in steps of 20 ms.
             d.ME_MUTING_MAX_TIME_DELTA->setText(QStringLiteral("1.00"));
         },
         {0, 0x28, 0, 0, 5, 0x01, 3, 0x00, 0, 0, 0, 0, 0, 0, 50, 0}},
        {"sequential again: byte 14 is 0", 0x28, {5, 0x01}, {3, 0x00},
         [](TDeviceMutingDlg& d) { d.RB_MUTING_MODE_SEQ->click(); },
         {0, 0x29, 0, 0, 5, 0x01, 3, 0x00, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"turning inside the area: no premature end", 0x81, {0, 0}, {3, 0x00},
         [](TDeviceMutingDlg& d) { d.RB_MUTING_MODE_3->click(); },
         {0, 0x03, 0, 0, 0, 0, 3, 0x00, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"enable only: bytes 4-5 hold its word", 0x29, {5, 0x01}, {3, 0x00},
         [](TDeviceMutingDlg& d) { d.CB_MUTING_BREAK->click(); },
         {0, 0x21, 0, 0, 5, 0x02, 3, 0x00, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"neither signal: bytes 4-5 are 0", 0x29, {5, 0x01}, {3, 0x00},
         [](TDeviceMutingDlg& d) {
             // Each click toggles its box. With both off, byte 1 goes from 0x29 to 0x01 and the
             // signal word is cleared, so no unused address remains in the block.
             d.CB_MUTING_BREAK->click();
             d.CB_ENABLE_DYNAMIC->click();
         },
         {0, 0x01, 0, 0, 0, 0, 3, 0x00, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"bits 4-5 of 01 load as no enable", 0x11, {5, 0x01}, {3, 0x00}, nullptr,
         {0, 0x01, 0, 0, 0, 0, 3, 0x00, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"interruption at In-3 with enable: only its word, inverted for both", 0x29, {5, 0x03}, {3, 0x00},
         [](TDeviceMutingDlg& d) { d.EnableGroup->CB_INVERT->click(); },
         {0, 0x29, 0, 0, 5, 0x0B, 3, 0x00, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"enable moved to slave 4 takes the interruption along", 0x29, {5, 0x01}, {3, 0x00},
         [](TDeviceMutingDlg& d) { Pick(d.EnableGroup->COB_STD_ADRESSE, QStringLiteral("4")); },
         {0, 0x29, 0, 0, 4, 0x01, 3, 0x00, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"an A/B interruption on Out-2 moves to Out-1", 0x09, {0x8A, 0x06}, {3, 0x00}, nullptr,
         {0, 0x09, 0, 0, 0x8A, 0x05, 3, 0x00, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"an A/B enable on Out-0 moves to Out-1", 0x21, {0x8A, 0x04}, {3, 0x00}, nullptr,
         {0, 0x21, 0, 0, 0x8A, 0x05, 3, 0x00, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"two standard slaves at 30", 0x01, {0, 0}, {30, 0x03},
         [](TDeviceMutingDlg& d) { d.RB_2_SLAVE->click(); },
         {0, 0x05, 0, 0, 0, 0, 30, 0x03, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"sensor inverted", 0x01, {0, 0}, {3, 0x01},
         [](TDeviceMutingDlg& d) { d.SensorGroup->CB_INVERT->click(); },
         {0, 0x01, 0, 0, 0, 0, 3, 0x09, 0, 0, 0, 0, 0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        OTreeNodeData node = MutingBlock(c.byte1, c.signal, c.sensor);
        ASSERT_EQ(Ok(muting, node, false, [&] {
                      if (c.user)
                          c.user(muting);
                  }),
                  mrOk);
        const Bytes got = BytesOf(*model.GetDevice(kMuting));
        // The other bytes of the expected records are left at 0 and are not compared; the links
        // and times there come from SetUp.
        for (int i : {1, 4, 5, 6, 7, 14})
            EXPECT_EQ(got[i], c.expected[i]) << "byte " << i;
        // The changes are accepted without a question or a message to the user.
        EXPECT_EQ(messages, std::vector<QString>{});
    }
}

// Two slaves are offered when a suitable partner exists: 3 has 4 after it and 30 has 31, but 5
// lacks a 6 and 31 is the last address. For an A/B address the partner is the B slave at the same
// number.
TEST_F(MutingDlgTest, SensorsShowWhatFollowsAndTwoSlavesOnlyWhereTheyExist)
{
    struct Case {
        const char* what;
        // The option for two slaves may be set in the record and still not be shown: with 0x05 on
        // slave 31 the dialog falls back to one slave.
        int byte1;
        Word sensor;
        bool twoOffered;
        bool twoChecked;
        // The derived sensors 2 to 4 as the user sees them, then the bits on offer for sensor 1.
        // Sensors that the mode does not use show a dash.
        QStringList bits, addresses, sensorBits;
    };
    const QStringList all = AddressGroup::DefaultBitItems();
    // The default list starts with the four inputs; two slaves leave just these for sensor 1.
    const QStringList inputs = all.mid(0, 4);
    // An output for sensor 1 needs the next output for sensor 4: Out-1 leads to Out-2, the last
    // one of an A/B slave. Out-2 would have no successor, so the list ends at Out-1.
    const QStringList abSequential = {"In-0", "In-1", "In-2", "In-3", "Out-0", "Out-1"};
    const Case cases[] = {
        {"two standard slaves at 30, In-3", 0x05, {30, 0x03}, true, true, {"In-3", "In-0", "In-0"}, {"31", "30", "31"}, inputs},
        {"31 has no next slave: one slave", 0x05, {31, 0x03}, false, false, {"In-0", "In-1", "In-2"}, {"31", "31", "31"}, all},
        {"5 has no standard slave after it", 0x01, {5, 0x00}, false, false, {"In-1", "In-2", "In-3"}, {"5", "5", "5"}, all},
        {"one slave on Out-1", 0x01, {3, 0x05}, true, false, {"In-1", "In-2", "Out-2"}, {"3", "3", "3"}, all},
        {"parallel: sensors 3 and 4 unused", 0x00, {3, 0x00}, true, false, {"In-1", "-", "-"}, {"3", "-", "-"}, all},
        {"A slave in sequence: no Out-2 for sensor 1", 0x01, {0x8A, 0x04}, true, false, {"In-0", "In-1", "Out-1"},
         {"10", "10", "10"}, abSequential},
        {"two A/B slaves: B, A, B", 0x05, {0x8A, 0x01}, true, true, {"In-1", "In-2", "In-2"}, {"10B", "10A", "10B"}, inputs},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        OTreeNodeData node = MutingBlock(c.byte1, {0, 0}, c.sensor);
        Run(muting, node, false, [&] {
            EXPECT_EQ(muting.RB_2_SLAVE->isEnabled(), c.twoOffered);
            EXPECT_EQ(muting.RB_2_SLAVE->isChecked(), c.twoChecked);
            EXPECT_EQ((QStringList{muting.P_BIT_2->text(), muting.P_BIT_3->text(), muting.P_BIT_4->text()}), c.bits);
            EXPECT_EQ((QStringList{muting.P_ADDR_2->text(), muting.P_ADDR_3->text(), muting.P_ADDR_4->text()}),
                      c.addresses);
            EXPECT_EQ(Items(muting.SensorGroup->COB_BIT_ADRESSE), c.sensorBits);
            // A slave byte above 31 stands here for an A/B address, 0x8A in the table. With two
            // slaves the B slave serves as the second one and cannot be chosen for sensor 1.
            if (c.twoChecked && c.sensor.slave > 31) {
                EXPECT_FALSE(muting.SensorGroup->RB_BSLAVE->isEnabled());
            }
        });
    }
}

TEST_F(MutingDlgTest, TwoAbSlavesTurnABIntoA)
{
    // Starts on the B slave at 10 with one slave in use, a valid choice that stops being one as
    // soon as the second slave is added.
    OTreeNodeData node = MutingBlock(0x01, {0, 0}, {0xCA, 0x00});
    ASSERT_EQ(Ok(muting, node, false, [&] {
                  // This ASSERT leaves the callback and not the whole test, so the checks after
                  // the run are still made.
                  ASSERT_TRUE(muting.SensorGroup->RB_BSLAVE->isChecked());
                  muting.RB_2_SLAVE->click();
                  EXPECT_TRUE(muting.SensorGroup->RB_ASLAVE->isChecked());
                  EXPECT_FALSE(muting.SensorGroup->RB_BSLAVE->isEnabled());
              }),
              mrOk);
    // 0xCA without the 0x40 of the B slave is 0x8A, and byte 1 gains 0x04 for two slaves. Both
    // have to change together, since the derived addresses start from the A slave.
    EXPECT_EQ((*model.GetDevice(kMuting))[6], 0x8A);
    EXPECT_EQ((*model.GetDevice(kMuting))[1], 0x05);
}

// Each group has its own slave kind, bit offset and bit list: a safe slave for the
// interruption (outputs only), an A/B slave for the enable, standard slaves for the sensor.
TEST_F(MutingDlgTest, AddressGroupsKeepTheirOwnState)
{
    // Slave 1 is the safe one and is given to the interruption on Out-1, while the sensor is on
    // standard slave 3. Byte 1 is 0x09: a sequence with interruption and without enable.
    OTreeNodeData node = MutingBlock(0x09, {1, 0x05}, {3, 0x02});
    ASSERT_EQ(Ok(muting, node, false, [&] {
                  AddressGroup& sensor = *muting.SensorGroup;
                  AddressGroup& brk = *muting.BreakGroup;
                  AddressGroup& enable = *muting.EnableGroup;
                  // On the safe slave the list starts with the outputs, so its first row is bit 4.
                  // Row plus offset gives the stored bit: row 1 is 1 + 4 = 5, Out-1.
                  EXPECT_EQ(brk.BitListOffset, 4);
                  EXPECT_EQ(brk.COB_BIT_ADRESSE->currentText(), QStringLiteral("Out-1"));
                  EXPECT_EQ(sensor.BitListOffset, 0);

                  // Changing the sensor from a standard slave to the A/B pair selects the A slave
                  // and keeps In-2. The checks after it show that the interruption did not take
                  // over the new kind or offset.
                  Pick(sensor.COB_STD_ADRESSE, QStringLiteral("10"));
                  EXPECT_EQ(sensor.SlaveKind, AsiAddressWord::kASlave);
                  EXPECT_EQ(sensor.COB_BIT_ADRESSE->currentText(), QStringLiteral("In-2"));
                  EXPECT_EQ(brk.BitListOffset, 4);
                  EXPECT_EQ(brk.SlaveKind, AsiAddressWord::kSingle);
                  EXPECT_EQ(brk.COB_BIT_ADRESSE->currentText(), QStringLiteral("Out-1"));

                  // The enable alone on the A/B pair: its first output stays free for the
                  // interruption below it.
                  muting.CB_MUTING_BREAK->click();
                  // The interruption was switched off just before, so the enable is alone and can
                  // choose its own slave.
                  muting.CB_ENABLE_DYNAMIC->click();
                  Pick(enable.COB_STD_ADRESSE, QStringLiteral("10"));
                  EXPECT_EQ(enable.SlaveKind, AsiAddressWord::kASlave);
                  EXPECT_EQ(Items(enable.COB_BIT_ADRESSE),
                            (QStringList{"In-0", "In-1", "In-2", "In-3", "Out-1", "Out-2"}));
                  // Out-2 is bit 6. It leaves Out-1 free for the interruption that is switched on
                  // again further down.
                  Pick(enable.COB_BIT_ADRESSE, QStringLiteral("Out-2"));
                  EXPECT_EQ(sensor.COB_BIT_ADRESSE->currentText(), QStringLiteral("In-2"));
                  EXPECT_EQ(sensor.SlaveKind, AsiAddressWord::kASlave);

                  // The interruption joins it one bit below, without its last output.
                  muting.CB_MUTING_BREAK->click();
                  // The interruption takes over the slave of the enable and the bit below it, 6 -
                  // 1 = 5, in place of the safe slave it had at first.
                  EXPECT_EQ(brk.COB_STD_ADRESSE->currentText(), QStringLiteral("10"));
                  EXPECT_EQ(brk.SlaveKind, AsiAddressWord::kASlave);
                  EXPECT_EQ(brk.COB_BIT_ADRESSE->currentText(), QStringLiteral("Out-1"));
                  EXPECT_EQ(Items(brk.COB_BIT_ADRESSE), (QStringList{"In-0", "In-1", "In-2", "In-3", "Out-0", "Out-1"}));
                  EXPECT_EQ(enable.COB_BIT_ADRESSE->currentText(), QStringLiteral("Out-2"));
              }),
              mrOk);
    const DeviceRecord& r = *model.GetDevice(kMuting);
    // 0x29 is the sequence, the interruption and the enable. The signal word holds the
    // interruption, Out-1 on the A slave; the enable on Out-2 is not stored, as it follows from
    // that word.
    EXPECT_EQ(r[1], 0x29);
    EXPECT_EQ(r[4], 0x8A);
    EXPECT_EQ(r[5], 0x05);
    EXPECT_EQ(r[6], 0x8A);
    EXPECT_EQ(r[7], 0x02);
}

// --- OK refused -------------------------------------------------------------------------

TEST_F(MutingDlgTest, TimesOutsideTheirRangeKeepTheDialogOpen)
{
    // For each case one time is out of range when OK is pressed. The dialog has to stay open, name
    // the field with its limits, put the focus there and leave the model as it was.
    struct Case {
        const char* what;
        bool isRestart;
        // The time difference is tested with 0x00, the parallel mode, because the field is
        // disabled and not checked in a sequence. For the restart dialog this value is not used.
        int byte1;
        QLineEdit* (*edit)(MutingDlgTest&);
        const char* text;
        QString message;
    };
    const Case cases[] = {
        {"timeout below 1 s", false, 0x01, [](MutingDlgTest& t) { return t.muting.ME_MUTING_TIMEOUT; }, "  0.500",
         QStringLiteral("TEXT_003!\nÜberwachungszeit:\nTEXT_004:\t  1.000 s ... 300.000 s")},
        {"extension above 30 s", false, 0x01, [](MutingDlgTest& t) { return t.muting.ME_MUTING_EXTENSION; }, " 31.000",
         QStringLiteral("TEXT_003!\nVerlängerung:\nTEXT_004:\t  0.000 s ...  30.000 s")},
        {"time difference above 5 s", false, 0x00,
         [](MutingDlgTest& t) { return t.muting.ME_MUTING_MAX_TIME_DELTA; }, "6.00",
         QStringLiteral("TEXT_003!\nMaximale Zeitdifferenz:\nTEXT_004:\t0.00 s ... 5.00 s")},
        {"tolerated interruption above 5 s", false, 0x01,
         [](MutingDlgTest& t) { return t.muting.ME_MUTING_TOL_TIME; }, "9.99",
         QStringLiteral("TEXT_003!\nTolerierte Unterbrechungszeit:\nTEXT_004:\t0.00 s ... 5.00 s")},
        {"restart hold time below 1 s", true, 1,
         [](MutingDlgTest& t) { return t.restart.ME_MUTING_RESTART_TIME_TO_ERROR; }, "  0.100",
         QStringLiteral("TEXT_003!\nMax. Haltezeit bis zum Fehler:\nTEXT_004:\t  1.000 s ... 300.000 s")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        OTreeNodeData node = c.isRestart ? Existing(kRestart) : MutingBlock(c.byte1, {5, 0x01}, {3, 0x00});
        // The two dialogs are different classes, so one side is cast to the common base to give
        // the conditional a single type.
        TDeviceDlg& dlg = c.isRestart ? static_cast<TDeviceDlg&>(restart) : muting;
        const ConfigurationImage before = model.Image();
        bool stayedOpen = false;
        // OK is pressed inside the callback and refused; the dialog is then left without an
        // accepted OK, so the run as a whole gives mrCancel.
        const int result = Run(dlg, node, false, [&] {
            c.edit(*this)->setText(QString::fromLatin1(c.text));
            dlg.OKBtn->click();
            stayedOpen = dlg.isVisible();
            // The focus is read while the dialog is open, so that the user can correct the field
            // the message is about.
            EXPECT_EQ(dlg.focusWidget(), c.edit(*this));
        });
        EXPECT_TRUE(stayedOpen);
        EXPECT_EQ(result, mrCancel);
        // Exactly one message: the check stops at the field in question and reports nothing
        // further.
        EXPECT_EQ(messages, std::vector<QString>{c.message});
        EXPECT_TRUE(model.Image() == before);
    }
}

// The first part concerns a field that is disabled in a sequence: it is empty, and an empty time
// must not block OK. The second part is the rounding of the extension.
TEST_F(MutingDlgTest, DisabledTimeDifferenceIsNotCheckedAndTimesRoundToCounts)
{
    struct Case {
        const char* text;
        int counts;
    };
    // One count is 5 ms and the nearest count is taken: 0.002 s is 0.4 counts and gives 0, 0.003 s
    // is 0.6 and gives 1, and 12.345 s is exactly 2469.
    for (const Case& c : {Case{"  0.002", 0}, Case{"  0.003", 1}, Case{" 12.345", 2469}}) {
        SCOPED_TRACE(c.text);
        SetUp();
        OTreeNodeData node = MutingBlock(0x01, {0, 0}, {3, 0x00});
        ASSERT_EQ(Ok(muting, node, false, [&] {
                      EXPECT_FALSE(muting.ME_MUTING_MAX_TIME_DELTA->isEnabled());
                      // The field has an input mask, so the empty text still contains its point
                      // and blanks; these are removed before the test for emptiness.
                      EXPECT_TRUE(muting.ME_MUTING_MAX_TIME_DELTA->text().remove(QLatin1Char('.')).trimmed().isEmpty());
                      muting.ME_MUTING_EXTENSION->setText(QString::fromLatin1(c.text));
                  }),
                  mrOk);
        const DeviceRecord& r = *model.GetDevice(kMuting);
        // The count takes two bytes with the low one first: 2469 is 9 * 256 + 165, so byte 12 is
        // 165 and byte 13 is 9.
        EXPECT_EQ(r[12] | r[13] << 8, c.counts);
        // In a sequence the unused time difference is stored as 0 and not as some earlier entry.
        EXPECT_EQ(r[14], 0);
        EXPECT_EQ(messages, std::vector<QString>{});
    }
}

// --- The restart source -----------------------------------------------------------------

TEST_F(MutingDlgTest, RestartSourceGivesByteOneAndTheWord)
{
    // Byte 1 names the source of the restart: 1 for a safe block, 2 for a standard slave. The same
    // block is switched over and back in two runs.
    OTreeNodeData node = Existing(kRestart);
    ASSERT_EQ(Ok(restart, node, false, [&] {
                  EXPECT_EQ(restart.LB_DEVICE->text(), QStringLiteral("[32] - Not-Halt"));
                  // The address is locked while the safe block is the source, so the slave and the
                  // bit can be picked only after the click on the other button.
                  EXPECT_FALSE(restart.AddressGroup1->isEnabled());
                  restart.RB_MUTING_RESTART_STD_SLAVE->click();
                  EXPECT_EQ(restart.LB_DEVICE->text(), QStringLiteral(" - "));
                  Pick(restart.AddressGroup1->COB_STD_ADRESSE, QStringLiteral("4"));
                  Pick(restart.AddressGroup1->COB_BIT_ADRESSE, QStringLiteral("In-2"));
                  restart.AddressGroup1->CB_INVERT->click();
              }),
              mrOk);
    // Slave 4 goes to byte 6, and In-2 inverted is 0x02 + 0x08 = 0x0A in byte 7. The link 32 in
    // byte 8 stays although the dialog no longer shows its name, so the way back needs no new
    // link.
    EXPECT_EQ(BytesOf(*model.GetDevice(kRestart)), (Bytes{29, 2, 0, 0, 200, 0, 4, 0x0A, 32, 0, 0x30, 0x75, 20, 200, 0, 20}));

    // Going back clears the address in bytes 6 and 7, while the link and the times are the same as
    // at the start.
    ASSERT_EQ(Ok(restart, node, false, [&] { restart.RB_MUTING_RESTART_S_SLAVE->click(); }), mrOk);
    EXPECT_EQ(BytesOf(*model.GetDevice(kRestart)), (Bytes{29, 1, 0, 0, 200, 0, 0, 0, 32, 0, 0x30, 0x75, 20, 200, 0, 20}));
}

// Without a standard slave on the bus the user is asked for the bus information; declining
// leaves the start button with the safe block.
TEST_F(MutingDlgTest, RestartWithoutStandardSlaveFallsBackToTheSafeBlock)
{
    // Takes every slave that SetUp entered off the bus, the safe one included. The table is
    // written directly and not rebuilt, as a rebuild could enter slaves again from the blocks.
    model.Image()[image::kSlaveTable1 + 3] = kSlaveNone;
    model.Image()[image::kSlaveTable1 + 4] = kSlaveNone;
    model.Image()[image::kSlaveTable1 + 5] = kSlaveNone;
    model.Image()[image::kSlaveTable1 + 10] = kSlaveNone;
    model.Image()[image::kSlaveTable1 + 30] = kSlaveNone;
    model.Image()[image::kSlaveTable1 + 31] = kSlaveNone;
    model.Image()[image::kSlaveTable1 + 1] = kSlaveNone;
    OTreeNodeData node = Existing(kRestart);
    ASSERT_EQ(Ok(restart, node, false, [&] {
                  // A single click leads to the question and back: when it returns, the button for
                  // the safe block is set again.
                  restart.RB_MUTING_RESTART_STD_SLAVE->click();
                  EXPECT_TRUE(restart.RB_MUTING_RESTART_S_SLAVE->isChecked());
                  EXPECT_FALSE(restart.RB_MUTING_RESTART_STD_SLAVE->isChecked());
              }),
              mrOk);
    // The recorded text carries the name of the button for the bus information, and it comes once,
    // so setting the other button back does not ask again.
    EXPECT_EQ(messages, std::vector<QString>{QStringLiteral("TEXT_026\nBusInfoBtn")});
    // OK stores what the buttons show at the end, the safe block, and not the choice the user had
    // tried.
    EXPECT_EQ((*model.GetDevice(kRestart))[1], 1);
}

// --- Dispatch ---------------------------------------------------------------------------

TEST_F(MutingDlgTest, OpenedOnlyWhileMutingIsEnabled)
{
    // The dialogs have to exist before the lookups, which otherwise give null in both muting
    // states and hide the difference tested here.
    CreateMutingDialogs();
    for (int type : {kTypeMuting, kTypeMutingRestart}) {
        SCOPED_TRACE(type);
        DeviceRecord record{};
        record[0] = static_cast<std::uint8_t>(type);
        // The record alone is enough for these types: the name pointer is null and the muting flag
        // makes the difference.
        EXPECT_EQ(DeviceDialogFor(&record, nullptr, false), nullptr);
        // The two pointers have different classes, so one is cast to give the conditional a common
        // type.
        TDeviceDlg* expected = type == kTypeMuting ? static_cast<TDeviceDlg*>(DeviceMutingDlg) : DeviceMutingRestartDlg;
        // Makes sure that the comparison below is with a real dialog and not null with null.
        EXPECT_NE(expected, nullptr);
        EXPECT_EQ(DeviceDialogFor(&record, nullptr, true), expected);
    }
    DestroyMutingDialogs();
    DeviceRecord record{};
    record[0] = kTypeMuting;
    // Muting is on and the type fits, so null can only come from the registration having been
    // taken back.
    EXPECT_EQ(DeviceDialogFor(&record, nullptr, true), nullptr);
}

}  // namespace
