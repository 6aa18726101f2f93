// Which slaves the address lists offer, which slave types an address allows and which bits
// are left, on one bus that holds every usage code, and the address word as lists spell it.
#include <QApplication>
#include <QComboBox>
#include <QRadioButton>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "AddressGroup.h"
#include "AddressSelection.h"
#include "Controls.h"
#include "DialogHost.h"
#include "ImageBuilder.h"
#include "MessageBox.h"
#include "OASiKonfiguration.h"
#include "RecordingHost.h"

using namespace addr;

namespace {

// Circuit 1: 1 standard, 2 standard present, 3 A, 4 B, 5 A and B, 6 safe (used by a
// dependent input and a manual start on OSSD 1), 7 safe present, 8 and 9 the AS-i output
// as input slave, 10 to 12 the monitor (base 10, two simulated slaves), 15 to 18 output
// and reserved codes, 19 safe (a manual start on OSSD 2), 20 safe and the AS-i output's
// input slave. Circuit 2: 1 and 3 standard, 7 the AS-i output as input slave, 25 present.
class AddressSelectionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Records are described byte by byte. The activation switches hold their address word at
        // offset 6: 0x83 is kind A (0x80) with address 3, 0xC4 is kind B (0xC0) with address 4.
        // Base 10 and a count of 3 make the monitor occupy addresses 10 to 12.
        model.Image() = ImageBuilder()
                            .Device(0, kTypeDependentInput, 1, ossd::kOne).RecordByte(0, 4, 6).Name(0, 5, "Tuer")
                            .Device(1, kTypeManualStartBySafeInput, 0, ossd::kTwo).RecordByte(1, 4, 19).Name(1, 83, "S2")
                            .Device(2, kTypeManualStartBySafeInput, 0, ossd::kOne).RecordByte(2, 4, 6).Name(2, 83, "S1")
                            .Device(3, kTypeActivationSwitch).RecordByte(3, 6, 0x83).Name(3, 12, "A3")
                            .Device(4, kTypeActivationSwitch).RecordByte(4, 6, 0xC4).Name(4, 12, "B4")
                            .Device(5, kTypeOutputStop0).RecordByte(5, 4, kSlaveOutputInputSlave).RecordByte(5, 8, 20)
                            .Name(5, 50, "Out")
                            .Byte(image::kMonitorBaseAddress, 10)
                            .Byte(image::kMonitorAddressCount, 3)
                            .Build();
        // The rebuild has to come before the codes are written by hand: the loops below then set
        // exactly the usage each address needs, whatever the rebuild found in the records.
        model.RebuildSlaveTable();
        const std::pair<int, int> circuit1[] = {{1, 1}, {2, 5},  {3, 9},  {4, 10}, {5, 11}, {6, 2},  {7, 6},
                                                {8, 12}, {9, 13}, {10, 5}, {11, 5}, {12, 5}, {15, 3}, {16, 4},
                                                {17, 7}, {18, 8}, {19, 2}, {20, 2}};
        // Each circuit has its own table with one byte per address, so address 7 can be a safe
        // slave on circuit 1 and the output's input slave on circuit 2.
        for (auto [address, code] : circuit1)
            model.Image()[image::kSlaveTable1 + address] = static_cast<std::uint8_t>(code);
        for (auto [address, code] : {std::pair{1, 1}, {3, 1}, {7, 12}, {25, 5}})
            model.Image()[image::kSlaveTable2 + address] = static_cast<std::uint8_t>(code);
    }

    static std::string Joined(const std::vector<std::string>& items)
    {
        // Items are joined with single blanks and no blank in front, so an expected list can be
        // written as one string; no items give an empty string.
        std::string text;
        for (const std::string& item : items)
            text += (text.empty() ? "" : " ") + item;
        return text;
    }

    // Declared before the model, which is given its address: the host is then built first and
    // destroyed last.
    RecordingHost host;
    OASiKonfiguration model{&host};
};

TEST_F(AddressSelectionTest, ListsOfferWhatTheBusAllowsForTheUse)
{
    struct Case {
        const char* what;
        int type;
        std::uint16_t mask;
        int key;
        int slot;
        // The query holds, in this order, the kind, the current address and its circuit, an
        // excluded address (0 for none) and whether safe slaves may be offered.
        ListQuery query;
        const char* items;
    };
    // The strings check order as well as membership: entries of circuit 2 follow those of circuit
    // 1, as in "20 14* 25". In the safe lists, 6 is missing because a dependent input uses it, and
    // slot 0 gets it back as its own address. A manual start on OSSD 1 may share 19, whose user is
    // a manual start on OSSD 2; one on both circuits collides with it and is left with 7.
    const Case cases[] = {
        {"standard input: standard and A/B slaves, the output's input slave on circuit 1", kTypeActivationSwitch,
         ossd::kOne, 12, -1, {kKindStandard, 0, false, 0, false}, "1 2 3 4 5 11 12 20 25"},
        {"standard input that may read safe slaves", kTypeActivationSwitch, ossd::kOne, 12, -1,
         {kKindStandard, 0, false, 0, true}, "1 2 3 4 5 6 7 8 9 11 12 19 20 7* 25"},
        {"A slave: no safe slaves but the output's input slave", kTypeActivationSwitch, ossd::kOne, 12, -1,
         {kKindA, 0, false, 0, true}, "1 2 3 4 5 11 12 20 25"},
        {"safe input: free safe slaves only", kTypeDependentInput, ossd::kOne, 5, -1,
         {kKindSafe, 0, false, 0, true}, "7 20"},
        {"safe input keeps its own address", kTypeDependentInput, ossd::kOne, 5, 0,
         {kKindSafe, 6, false, 0, true}, "6 7 20"},
        {"zero sequence detection may share every safe slave", kTypeZeroSequence, ossd::kOne, 14, -1,
         {kKindSafe, 0, false, 0, true}, "6 7 19 20"},
        {"manual start shares a safe slave with one on the other circuit", kTypeManualStartBySafeInput,
         ossd::kOne, 83, -1, {kKindSafe, 0, false, 0, true}, "7 19"},
        {"manual start on both circuits shares none", kTypeManualStartBySafeInput, ossd::kBoth, 83, -1,
         {kKindSafe, 0, false, 0, true}, "7"},
        {"the monitor's base is offered as the current address only", kTypeActivationSwitch, ossd::kOne, 12, -1,
         {kKindStandard, 10, false, 0, false}, "1 2 3 4 5 10 11 12 20 25"},
        {"no A/B slave on the monitor's own addresses, even the current one", kTypeActivationSwitch, ossd::kOne,
         12, -1, {kKindA, 11, false, 0, false}, "1 2 3 4 5 12 20 25"},
        {"an excluded address is left out on both circuits", kTypeActivationSwitch, ossd::kOne, 12, -1,
         {kKindStandard, 0, false, 3, false}, "1 2 4 5 11 12 20 25"},
        {"a current address on circuit 2 keeps its mark", kTypeActivationSwitch, ossd::kOne, 12, -1,
         {kKindStandard, 14, true, 0, false}, "1 2 3 4 5 11 12 20 14* 25"},
        {"so does a current A slave on circuit 2", kTypeActivationSwitch, ossd::kOne, 12, -1,
         {kKindA, 3, true, 0, false}, "1 2 3 4 5 11 12 20 3* 25"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        BlockContext block;
        block.type = c.type;
        block.ossdMask = c.mask;
        block.nameKey = c.key;
        block.slot = c.slot;
        // A slot below 0 stands for a block that is not in the device table yet; the case with
        // slot 0 edits the dependent input of the fixture.
        block.isNew = c.slot < 0;
        EXPECT_EQ(Joined(AddressItems(model, block, c.query)), c.items);
    }
}

TEST_F(AddressSelectionTest, SlaveTypesFollowTheAddressUse)
{
    // 0x80 for kind A plus address 3, the same word that the activation switch in slot 3 holds.
    const AsiAddressWord ownA3{0x83, 0x00};
    struct Case {
        const char* what;
        bool isNew;
        int address;
        bool circuit2;
        AsiAddressWord word;
        int mask;
    };
    // The block's own word matters only if it names the address asked for. On 3 it lifts the mask
    // from 6 to 7, since a slave used by nobody else may change its type; asked for 4, the same
    // word changes nothing. A safe slave stays at 1 even with its own word. Address 3 on circuit 2
    // gives 1, not 6, because the second table holds a standard slave there.
    const Case cases[] = {
        {"new block on a standard slave", true, 1, false, {0, 0}, 1},
        {"new block on a present standard slave", true, 2, false, {0, 0}, 7},
        {"new block on an A slave", true, 3, false, {0, 0}, 6},
        {"new block on a B slave", true, 4, false, {0, 0}, 6},
        {"new block on an A and B slave", true, 5, false, {0, 0}, 6},
        {"new block on a safe slave", true, 6, false, {0, 0}, 1},
        {"new block on a free address", true, 14, false, {0, 0}, 7},
        {"own uncontested A slave: every type", false, 3, false, ownA3, 7},
        {"own word names another address", false, 4, false, ownA3, 6},
        {"own word on a safe slave", false, 6, false, AsiAddressWord{0x06, 0}, 1},
        {"the monitor's simulated slave", true, 11, false, {0, 0}, 1},
        {"the AS-i output's input slave on circuit 1", true, 20, false, {0, 0}, 1},
        {"circuit 2 by its own table", true, 3, true, {0, 0}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        BlockContext block;
        block.isNew = c.isNew;
        block.word = c.word;
        EXPECT_EQ(SlaveTypeMaskFor(model, block, c.address, c.circuit2), c.mask);
    }
    // Called directly with a null second argument, the function gives the full mask for a standard
    // slave, where the first case above gives 1.
    EXPECT_EQ(SlaveTypeMask(true, nullptr, 10, 1, 3, kSlaveStandard, AsiAddressWord{0, 0}), 7);
}

TEST_F(AddressSelectionTest, AContestedOwnWordFollowsTheUseToo)
{
    // A second block on 3A: the word is no longer the block's alone.
    model.Image()[image::kDeviceTable + 6 * image::kRecordSize] = kTypeButton;
    // The slave table is left alone on purpose of the check: the code for address 3 is still that
    // of an A slave, so the drop from 7 to 6 can come only from the second record that names the
    // same word.
    model.Image()[image::kDeviceTable + 6 * image::kRecordSize + 6] = 0x83;
    BlockContext block;
    block.word = AsiAddressWord{0x83, 0};
    EXPECT_EQ(SlaveTypeMaskFor(model, block, 3, false), 6);
}

TEST(AddressFallbackTest, AKindWithoutAddressesFallsBackInOrder)
{
    // Nothing on the bus but a safe slave and an A slave.
    RecordingHost host;
    OASiKonfiguration model(&host);
    model.Image() = ImageBuilder().Slave(6, kSlaveSafePresent).Slave(9, kSlaveA).Build();
    BlockContext block;
    block.type = kTypeActivationSwitch;
    block.isNew = true;
    struct Case {
        int kind;
        bool includeSafe;
        int fallback;
    };
    // Address 9 is the one that counts here. Kind B falls back to Standard, as a standard list
    // also offers A slaves; Standard itself is passed over when it is the kind that failed, so A
    // comes next. The safe slave does not change that order.
    for (const Case& c : {Case{kKindB, false, kKindStandard}, Case{kKindStandard, false, kKindA},
                          Case{kKindStandard, true, kKindA}}) {
        ListQuery query;
        query.kind = c.kind;
        query.includeSafe = c.includeSafe;
        EXPECT_EQ(FallbackKind(model, block, query), c.fallback) << c.kind << c.includeSafe;
    }
    // With the A slave gone, only the safe slave on 6 is left. No kind can use it and the result
    // is -1, until includeSafe lets a standard input read it.
    model.Image()[image::kSlaveTable1 + 9] = 0;
    ListQuery query;
    query.kind = kKindA;
    EXPECT_EQ(FallbackKind(model, block, query), -1);
    query.includeSafe = true;
    EXPECT_EQ(FallbackKind(model, block, query), kKindStandard);
}

TEST(AddressBitsTest, BitListLosesWhatTheSlaveCannotOffer)
{
    struct Case {
        int kind;
        int address;
        int usage;
        int offset;
        bool dropLast;
    };
    // Monitor base 10 with three addresses: 11 and 12 are its simulated slaves.
    const Case cases[] = {
        {kKindStandard, 5, kSlaveStandard, 0, false},
        {kKindStandard, 5, kSlaveSafe, 4, false},
        {kKindStandard, 5, kSlaveSafePresent, 4, false},
        {kKindStandard, 5, kSlaveOutputInputSlave, 4, false},
        {kKindStandard, 5, kSlaveOutputInputSlavePresent, 4, false},
        {kKindStandard, 10, kSlaveStandardPresent, 0, false},
        {kKindStandard, 11, kSlaveStandardPresent, 4, false},
        {kKindStandard, 12, kSlaveStandardPresent, 4, false},
        {kKindStandard, 13, kSlaveStandardPresent, 0, false},
        {kKindA, 5, kSlaveSafe, 0, true},
        {kKindB, 11, kSlaveA, 0, true},
        {kKindSafe, 5, kSlaveSafe, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << c.kind << " address " << c.address << " use " << c.usage);
        // 10 and 3 are the monitor's base address and address count, which span 10 to 12.
        const BitListTrim trim = AdjustBitList(c.kind, c.address, c.usage, 10, 3);
        EXPECT_EQ(trim.offset, c.offset);
        EXPECT_EQ(trim.dropLast, c.dropLast);
    }
}

TEST(AddressWordTest, ItemsAndWordsConvertBothWays)
{
    struct ItemCase {
        const char* text;
        int address;
        bool circuit2;
    };
    // A text that does not start with a number, or is empty, parses to address 0 on circuit 1.
    for (const ItemCase& c : {ItemCase{"", 0, false}, ItemCase{"7", 7, false}, ItemCase{"7*", 7, true},
                              ItemCase{"31*", 31, true}, ItemCase{"Adresse", 0, false}}) {
        SCOPED_TRACE(c.text);
        const AddressItem item = ParseAddressItem(c.text);
        EXPECT_EQ(item.address, c.address);
        EXPECT_EQ(item.circuit2, c.circuit2);
    }

    // The kind bits stay when the address is written, the upper bits of byte 1 when the bit is.
    AsiAddressWord word{0xC0, 0xF8};
    WriteAddress(word, ParseAddressItem("7*"));
    // Kind 0xC0, circuit mark 0x20 and address 7 make 0xE7. Writing kind A turns this into 0xA7
    // and Standard into 0x27; the lower six bits stay in both steps.
    EXPECT_EQ(word.slave, 0xC0 | 0x20 | 7);
    WriteKind(word, kKindA);
    EXPECT_EQ(word.slave, 0x80 | 0x20 | 7);
    WriteKind(word, kKindStandard);
    EXPECT_EQ(word.slave, 0x20 | 7);

    struct BitCase {
        const char* item;
        bool enabled;
        std::uint8_t bits;
    };
    // An output counts 4 plus its digit, so Out-3 gives 7, and Out- without a digit counts as
    // Out-0. A disabled list writes 0 whatever its text says.
    for (const BitCase& c : {BitCase{"In-2", true, 0x02}, BitCase{"Out-3", true, 0x07}, BitCase{"Out-", true, 0x04},
                             BitCase{"In-1", false, 0x00}, BitCase{"", true, 0x00}}) {
        SCOPED_TRACE(c.item);
        // Starting from 0xFF shows both halves of the rule: the three low bits are replaced, even
        // by zeros, and the five above them stay set.
        AsiAddressWord w{0, 0xFF};
        WriteBit(w, c.item, c.enabled);
        EXPECT_EQ(w.bit, 0xF8 | c.bits);
    }
    // Goes through all eight bit numbers with bit 3 set on both sides. For 6 the word is 0x0E, its
    // text is Out-2, and writing that into 0x08 gives 0x0E again.
    for (int bits = 0; bits < 8; ++bits) {
        AsiAddressWord w{0, static_cast<std::uint8_t>(bits | 0x08)};
        AsiAddressWord back{0, 0x08};
        WriteBit(back, BitItemText(w), true);
        EXPECT_EQ(back.bit, w.bit) << BitItemText(w);
    }
}

// The group with the configuration's rules, as a block dialog uses it.
class ConfiguredGroupTest : public AddressSelectionTest {
protected:
    void SetUp() override
    {
        // The bus of the base fixture has to be in place first, as the rules made in Group read
        // from this model.
        AddressSelectionTest::SetUp();
        record = DeviceRecord{};
        record[0] = kTypeActivationSwitch;
        name = DeviceNameRecord{};
        // Key 12 is the name key that the activation switch cases above use as well.
        name.SetKey(12);
        // Puts default services in place, so that nothing set by an earlier test acts on the
        // groups.
        DialogServices() = DialogHost{};
        // Records each message and answers it with OK. The hook captures this fixture, so TearDown
        // must take it out again before the fixture is destroyed.
        vistel::ui::SetMessageHook([this](const vistel::ui::MessageRecord& m) {
            messages.push_back(m.text);
            return int(vistel::ui::mrOk);
        });
    }
    void TearDown() override { vistel::ui::SetMessageHook({}); }

    // The rules keep pointers to the model, record and name of the fixture, so a group must not
    // outlive the test. Every group gets a rules object of its own, even when two stand for the
    // same block.
    std::unique_ptr<AddressGroup> Group(bool includeSafe)
    {
        auto group = std::make_unique<AddressGroup>(AddressGroupNames{}, true, true);
        group->SetRules(std::make_shared<ConfigurationAddressRules>(&model, &record, &name, true));
        group->SetConfiguration(&model);
        group->SetIncludeSafe(includeSafe);
        return group;
    }
    static QStringList Bits(const AddressGroup& g)
    {
        QStringList items;
        for (int i = 0; i < g.COB_BIT_ADRESSE->count(); ++i)
            items << g.COB_BIT_ADRESSE->itemText(i);
        return items;
    }
    static void Choose(AddressGroup& g, const char* item)
    {
        const int index = g.COB_STD_ADRESSE->findText(QString::fromLatin1(item));
        ASSERT_GE(index, 0) << item;
        g.COB_STD_ADRESSE->setCurrentIndex(index);
        // Stands for the user's choice: a change of index by code does not send this signal.
        emit g.COB_STD_ADRESSE->activated(index);
    }

    DeviceRecord record{};
    DeviceNameRecord name{};
    std::vector<QString> messages;
};

TEST_F(ConfiguredGroupTest, TwoGroupsOfOneBlockKeepTheirOwnBits)
{
    auto first = Group(true);
    auto second = Group(true);
    // 0x80 is kind A with address 3; bit value 6 is 4 for an output plus 2.
    first->Load(AsiAddressWord{0x83, 0x06});   // 3A, Out-2
    second->Load(AsiAddressWord{0x01, 0x02});  // 1, In-2
    EXPECT_EQ(first->SlaveKind, kKindA);
    EXPECT_EQ(Bits(*first).size(), 7);         // no Out-3 on an A slave
    EXPECT_EQ(first->COB_BIT_ADRESSE->currentText(), QStringLiteral("Out-2"));
    EXPECT_EQ(second->COB_BIT_ADRESSE->currentText(), QStringLiteral("In-2"));

    // A safe slave's inputs are not offered: the chosen In-2 becomes Out-2. The other
    // group is left as it is.
    Choose(*second, "6");
    EXPECT_EQ(second->BitListOffset, 4);
    EXPECT_EQ(second->COB_BIT_ADRESSE->currentText(), QStringLiteral("Out-2"));
    EXPECT_EQ(first->BitListOffset, 0);
    EXPECT_EQ(Bits(*first).size(), 7);
    EXPECT_EQ(first->SlaveKind, kKindA);

    // An A/B address takes Standard away: the checked Standard moves to A.
    Choose(*second, "5");
    EXPECT_FALSE(second->RB_STANDARDSLAVE->isEnabled());
    EXPECT_TRUE(second->RB_ASLAVE->isChecked());
    EXPECT_EQ(second->SlaveKind, kKindA);
    // Address 5 is used as both A and B, so its mask is 6. The list goes from four outputs to
    // seven items, In-0 to In-3 and Out-0 to Out-2, and the chosen Out-2 moves from index 2 to
    // index 6.
    EXPECT_EQ(Bits(*second).size(), 7);
    EXPECT_EQ(second->COB_BIT_ADRESSE->currentText(), QStringLiteral("Out-2"));
}

TEST_F(ConfiguredGroupTest, TheLegacyNoticeComesOnlyFromAVisibleDialog)
{
    model.SetFunctionRange(true, false);
    // A precondition of the test: without a legacy target the empty message list below would prove
    // nothing.
    ASSERT_TRUE(model.IsLegacyTarget());
    auto group = Group(false);
    group->Load(AsiAddressWord{0x83, 0x00});
    EXPECT_TRUE(messages.empty());  // loading is silent
    // The same kind of change is made twice, first with the group shown and then hidden, so
    // visibility is what decides whether the notice appears.
    group->show();
    vistel::ui::SetCheckedByCode(group->RB_BSLAVE, true);
    // Has to be an ASSERT, because the next line reads the first element.
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], QStringLiteral("CE_021"));
    group->hide();
    vistel::ui::SetCheckedByCode(group->RB_ASLAVE, true);
    // Still one message: the switch back to A happened while the group was hidden.
    EXPECT_EQ(messages.size(), 1u);
}

}  // namespace
