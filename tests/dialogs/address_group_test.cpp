// The address group: reading and writing the address word, the bit list kept in step with
// the slave kind, buttons that hand over when they become disabled, and state per group.
#include <QCheckBox>
#include <QComboBox>
#include <QRadioButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <map>

#include "AddressGroup.h"

namespace {

// Rules of a small bus: the addresses listed here, slave types and trims per address.
class BusRules : public AddressRules {
public:
    QStringList items = {QStringLiteral("3"), QStringLiteral("5"), QStringLiteral("7*"), QStringLiteral("9")};
    std::map<int, int> masks;      // address -> mask (default 7)
    std::map<int, int> offsets;    // address -> bit offset for standard kind
    mutable int lists = 0;

    QStringList AddressItems(const ListRequest&) const override
    {
        ++lists;
        return items;
    }
    // Bit 0 of the mask allows Standard, bits 1 and 2 allow A and B: 7 leaves all three open, 6
    // takes Standard away and 1 leaves Standard alone. The circuit is ignored here.
    int SlaveTypeMask(int address, bool) const override
    {
        const auto it = masks.find(address);
        return it == masks.end() ? 7 : it->second;
    }
    BitTrim TrimBits(int kind, int address, bool circuit2) const override
    {
        // The base class decides first, so kinds 2 and 3 keep its trim; the offset is replaced for
        // kind 0 alone. Address 5 with offset 4 thus loses its inputs as a standard slave but not
        // as an A slave.
        BitTrim trim = AddressRules::TrimBits(kind, address, circuit2);
        const auto it = offsets.find(address);
        if (kind == 0 && it != offsets.end())
            trim.offset = it->second;
        return trim;
    }
};

class AddressGroupTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        rules = std::make_shared<BusRules>();
        rules->masks[9] = 6;      // an A/B slave
        rules->offsets[5] = 4;    // a safe slave: no input bits
        // Group and test share one rules object, so a test may change masks or items afterwards
        // and the group's next query sees the change.
        group.SetRules(rules);
    }
    static AsiAddressWord Word(int address, bool circuit2, int kind, int bit, bool out, bool inverted)
    {
        return AsiAddressWord::Make(address, circuit2, kind, bit, out, inverted);
    }
    void Choose(const char* item)
    {
        const int index = group.COB_STD_ADRESSE->findText(QString::fromLatin1(item));
        ASSERT_GE(index, 0);
        // Setting the index by code does not emit activated, which Qt sends for a user's choice.
        // The index is set first so that a handler reading the current item finds the new one.
        group.COB_STD_ADRESSE->setCurrentIndex(index);
        emit group.COB_STD_ADRESSE->activated(index);  // as the user picks it
    }

    std::shared_ptr<BusRules> rules;
    AddressGroup group{AddressGroupNames{}, true, true};
};

TEST_F(AddressGroupTest, WordsComeBackAsTheyWentIn)
{
    struct Case {
        AsiAddressWord word;
        const char* address;
        const char* bit;
    };
    // Address 9 comes with kinds 2 and 3 because its mask of 6 rules out kind 0; addresses 3 and 7
    // have the default mask and take kind 0.
    const Case cases[] = {
        {Word(3, false, 0, 2, false, true), "3", "In-2"},
        {Word(7, true, 0, 1, true, false), "7*", "Out-1"},
        {Word(9, false, 2, 2, true, false), "9", "Out-2"},
        {Word(9, false, 3, 0, true, true), "9", "Out-0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.address);
        group.Load(c.word);
        EXPECT_EQ(group.COB_STD_ADRESSE->currentText(), QString::fromLatin1(c.address));
        EXPECT_EQ(group.COB_BIT_ADRESSE->currentText(), QString::fromLatin1(c.bit));
        EXPECT_EQ(group.SlaveKind, c.word.Kind());
        // The two bytes start with bits set to show what Store replaces: the slave byte is written
        // whole, while the upper half of the bit byte has to survive.
        AsiAddressWord stored{0xFF, 0xF0};
        group.Store(stored);
        EXPECT_EQ(stored.slave, c.word.slave);
        EXPECT_EQ(stored.bit, static_cast<std::uint8_t>(0xF0 | c.word.bit));  // bits 4-7 stay
        EXPECT_FALSE(group.MissingData);
    }
}

TEST_F(AddressGroupTest, AddressItemsParse)
{
    struct Case {
        QStringList items;
        int address;
        bool circuit2;
    };
    const Case cases[] = {
        {{QStringLiteral("17")}, 17, false},
        {{QStringLiteral("7*")}, 7, true},
        {{QStringLiteral("x")}, 0, false},
        {{}, 0, false},
    };
    for (const Case& c : cases) {
        // Adding to an empty combo box makes the first item current, so each case parses its own
        // item. The last case adds none and has no current item, which reads as address 0 on
        // circuit 1.
        group.COB_STD_ADRESSE->clear();
        group.COB_STD_ADRESSE->addItems(c.items);
        const AddressGroup::AddressItem item = group.ParseAddressItem();
        EXPECT_EQ(item.address, c.address);
        EXPECT_EQ(item.circuit2, c.circuit2);
    }
    // Bits 6-7 of the word stay; a disabled bit list reads as bit 0.
    AsiAddressWord word{0xC0, 0x07};
    // The list is still empty after the last case, so this item becomes the current one.
    group.COB_STD_ADRESSE->addItem(QStringLiteral("12*"));
    group.ReadSlaveAddress(word);
    // 0xC0 is kept, 0x20 marks circuit 2 for the star and 12 is the address, together 0xEC.
    EXPECT_EQ(word.slave, 0xC0 | 0x20 | 12);
    group.COB_BIT_ADRESSE->setEnabled(false);
    group.ReadBitAddress(word);
    EXPECT_EQ(word.bit, 0);
}

TEST_F(AddressGroupTest, BitListFollowsKindAndAddress)
{
    // Offset 0 gives the full list, In-0 to In-3 at index 0 to 3 and Out-0 to Out-3 at index 4 to
    // 7, so In-2 sits at index 2.
    group.Load(Word(3, false, 0, 2, false, false));  // In-2 on a standard slave
    EXPECT_EQ(group.COB_BIT_ADRESSE->count(), 8);

    // A safe slave has no input bits: the selection keeps its position, In-2 -> Out-2.
    Choose("5");
    EXPECT_EQ(group.BitListOffset, 4);
    EXPECT_EQ(group.COB_BIT_ADRESSE->count(), 4);
    EXPECT_EQ(group.COB_BIT_ADRESSE->currentText(), QStringLiteral("Out-2"));
    // Going back, the item itself is kept and not its position: Out-2 moves from index 2 of the
    // short list to index 6 of the full one.
    Choose("3");
    EXPECT_EQ(group.BitListOffset, 0);
    EXPECT_EQ(group.COB_BIT_ADRESSE->currentText(), QStringLiteral("Out-2"));

    // A or B: three output bits; a selected Out-3 falls back to the first item.
    group.COB_BIT_ADRESSE->setCurrentIndex(7);
    group.RB_ASLAVE->click();
    EXPECT_EQ(group.SlaveKind, 2);
    EXPECT_EQ(group.COB_BIT_ADRESSE->count(), 7);
    EXPECT_EQ(group.COB_BIT_ADRESSE->currentText(), QStringLiteral("In-0"));
}

TEST_F(AddressGroupTest, DisabledCheckedButtonHandsOver)
{
    group.Load(Word(3, false, 0, 0, true, false));
    EXPECT_TRUE(group.RB_STANDARDSLAVE->isChecked());
    int clicks = 0;
    // Counts clicked signals of the A button, to show that the handover reaches its click handler
    // and does so once.
    QObject::connect(group.RB_ASLAVE, &QRadioButton::clicked, [&] { ++clicks; });
    // An A/B slave: Standard is not allowed, A takes over and the handler keeps the kind.
    Choose("9");
    EXPECT_FALSE(group.RB_STANDARDSLAVE->isEnabled());
    EXPECT_TRUE(group.RB_ASLAVE->isChecked());
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(group.SlaveKind, 2);
    EXPECT_EQ(group.COB_STD_ADRESSE->currentText(), QStringLiteral("9"));

    // The mask is changed through the shared rules object. Mask 1 leaves Standard as the only
    // choice, so the checked A button hands back; its click count stays at 1 because the signal
    // now comes from another button, if at all.
    rules->masks[3] = 1;
    Choose("3");
    EXPECT_TRUE(group.RB_STANDARDSLAVE->isChecked());
    EXPECT_EQ(group.SlaveKind, 0);
    EXPECT_EQ(clicks, 1);

    // A mask of 0 allows no type. A user cannot uncheck the last button of an exclusive set, so
    // this state has to be brought about by code.
    group.EnableSlaveTypeButtons(0);
    EXPECT_FALSE(group.RB_STANDARDSLAVE->isChecked() || group.RB_ASLAVE->isChecked() || group.RB_BSLAVE->isChecked());
}

TEST_F(AddressGroupTest, EmptyListMarksMissingData)
{
    // The items must go before Load, which fills the address list from the rules and sets
    // MissingData when nothing comes back.
    rules->items.clear();
    group.Load(Word(3, false, 0, 0, false, false));
    EXPECT_TRUE(group.MissingData);
    // The word starts with an address, a kind and an output bit, so the zeros below prove that
    // storing from a disabled address list clears both bytes.
    AsiAddressWord word = Word(3, false, 2, 1, true, true);
    group.COB_STD_ADRESSE->setEnabled(false);
    group.StoreSlaveAddress(word);
    EXPECT_EQ(word.slave, 0);
    EXPECT_EQ(word.bit, 0);
}

TEST_F(AddressGroupTest, TwoGroupsKeepTheirOwnState)
{
    QWidget dialog;
    auto* layout = new QVBoxLayout(&dialog);
    // Both groups are children of the dialog on the stack, which deletes them when the test ends.
    auto* first = new AddressGroup(AddressGroupNames{}, true, true, &dialog);
    // The suffix goes onto the object names of the controls, so that findChild can tell the two
    // groups of one dialog apart.
    auto* second = new AddressGroup(AddressGroupNames::WithSuffix(QStringLiteral("2")), true, true, &dialog);
    layout->addWidget(first);
    layout->addWidget(second);
    first->SetRules(rules);
    second->SetRules(rules);
    EXPECT_EQ(second->RB_BSLAVE->objectName(), QStringLiteral("RB_BSLAVE2"));
    EXPECT_EQ(second->COB_BIT_ADRESSE->objectName(), QStringLiteral("COB_BIT_ADRESSE2"));

    // The groups share their rules but are loaded to differ in kind, offset and bit, so state
    // leaking from the second load into the first group would show.
    first->Load(Word(9, false, 3, 1, true, false));
    second->Load(Word(5, false, 0, 2, true, false));
    EXPECT_EQ(first->SlaveKind, 3);
    EXPECT_EQ(second->SlaveKind, 0);
    EXPECT_EQ(first->BitListOffset, 0);
    EXPECT_EQ(second->BitListOffset, 4);
    AsiAddressWord a{}, b{};
    first->Store(a);
    second->Store(b);
    // Kind 3 sits in bits 6 and 7 as 0xC0, next to address 9. Out-1 is stored as 4 for an output
    // plus 1, that is 0x05.
    EXPECT_EQ(a.slave, 0xC0 | 9);
    EXPECT_EQ(a.bit, 0x05);
    EXPECT_EQ(b.slave, 5);
    // Out-2 is stored as 4 + 2 = 6 although it has index 2 in this shortened list; the offset of 4
    // must not be lost on storing.
    EXPECT_EQ(b.bit, 0x06);
}

TEST(AddressRulesTest, DefaultsOfferEverything)
{
    AddressRules rules;
    AddressRules::ListRequest request;
    request.excluded = 4;
    const QStringList items = rules.AddressItems(request);
    // Addresses 1 to 31 less the excluded 4 leave 30 items.
    EXPECT_EQ(items.size(), 30);
    EXPECT_FALSE(items.contains(QStringLiteral("4")));
    EXPECT_EQ(rules.SlaveTypeMask(4, false), 7);
    // The last bit is dropped for kind 2 but not for kind 0, which is what BusRules::TrimBits
    // builds on.
    EXPECT_TRUE(rules.TrimBits(2, 4, false).dropLast);
    EXPECT_FALSE(rules.TrimBits(0, 4, false).dropLast);
}

}  // namespace
