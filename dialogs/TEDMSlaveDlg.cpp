/*
 * Edits two kinds of feedback monitor whose record keeps slave addresses as two-byte words. Both
 * dialogs let the delay dialog do its part first, then pass the word at byte 6 through an address
 * group. The second dialog adds a word at byte 14, and its check box sets the block type in byte
 * 0, which in turn decides whether that word is stored. Address and slave type events lead to
 * Synchronise, which keeps the two groups compatible when they name the same slave. Loading must
 * come before these events, because it supplies the rules and the SecondWord they work with.
 */
#include "TEDMSlaveDlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "Controls.h"
#include "DialogHost.h"
#include "OASiKonfiguration.h"
#include "SlaveAddress.h"

using namespace vistel::ui;

TEDMSlaveDlg* EDMSlaveDlg = nullptr;
TEDMSlaveSawOutDlg* EDMSlaveSawOutDlg = nullptr;

namespace {

// The slave byte comes first and the bit byte second, so offset + 1 must still lie inside the
// record. PutWord writes the same order back.
AsiAddressWord WordAt(const DeviceRecord& record, std::size_t offset)
{
    return AsiAddressWord{record[offset], record[offset + 1]};
}

void PutWord(DeviceRecord& record, std::size_t offset, const AsiAddressWord& word)
{
    record[offset] = word.slave;
    record[offset + 1] = word.bit;
}

// Single is the fallback: a group in which no button is checked counts as a standard slave too.
int CheckedKind(const AddressGroup& group)
{
    return group.RB_ASLAVE->isChecked()   ? AsiAddressWord::kASlave
         : group.RB_BSLAVE->isChecked()   ? AsiAddressWord::kBSlave
                                          : AsiAddressWord::kSingle;
}

void CheckKindButton(AddressGroup& group, int kind)
{
    QRadioButton* button = kind == AsiAddressWord::kASlave   ? group.RB_ASLAVE
                         : kind == AsiAddressWord::kBSlave   ? group.RB_BSLAVE
                                                             : group.RB_STANDARDSLAVE;
    button->setChecked(true);
}

// One mask bit per button: 1 standard, 2 A, 4 B. So 6 leaves the choice between A and B, 1 leaves
// the standard slave alone, and 7 frees all three.
void EnableKindButtons(AddressGroup& group, int mask)
{
    group.RB_STANDARDSLAVE->setEnabled((mask & 1) != 0);
    group.RB_ASLAVE->setEnabled((mask & 2) != 0);
    group.RB_BSLAVE->setEnabled((mask & 4) != 0);
}

}  // namespace

TEDMSlaveDlg::TEDMSlaveDlg(QWidget* owner) : TDelayDlg(owner)
{
    setObjectName(QStringLiteral("EDMSlaveDlg"));
    setWindowTitle(QStringLiteral("EDMSlaveDlg"));
    AddressGroup1 = new AddressGroup(AddressGroupNames{}, true, true, GroupBox1);
    AddressGroup1->SetIncludeSafe(true);
    BitItems = AddressGroup1->BitItems;
    ParameterLayout()->addWidget(AddressGroup1);
}

void TEDMSlaveDlg::LoadFromRecord()
{
    TDelayDlg::LoadFromRecord();
    DeviceRecord& record = *Record();
    AddressGroup1->setEnabled(true);
    AddressGroup1->SetConfiguration(Configuration);
    // The rules are made for the word at byte 6 and are set before Load, so the word is not read
    // under rules left from an earlier block.
    AddressGroup1->SetRules(BlockAddressRules(*this, 6));
    AddressGroup1->Load(WordAt(record, 6));
    // Or-ed, so that a lack already noted by the base class is not lost.
    MissingData = MissingData || AddressGroup1->MissingData;
    CB_EDMLIMIT->setText(DialogText("CB_EDMLIMIT"));
}

void TEDMSlaveDlg::StoreToRecord()
{
    TDelayDlg::StoreToRecord();
    DeviceRecord& record = *Record();
    // Starts from the word in the record, so whatever Store leaves alone in it survives.
    AsiAddressWord word = WordAt(record, 6);
    AddressGroup1->Store(word);
    PutWord(record, 6, word);
}

TEDMSlaveSawOutDlg::TEDMSlaveSawOutDlg(QWidget* owner) : TDelayDlg(owner)
{
    setObjectName(QStringLiteral("EDMSlaveSawOutDlg"));
    setWindowTitle(QStringLiteral("EDMSlaveSawOutDlg"));
    AddressGroup1 = new AddressGroup(AddressGroupNames{}, true, true, GroupBox1);
    AddressGroup1->SetIncludeSafe(true);
    BitItems = AddressGroup1->BitItems;
    ParameterLayout()->addWidget(AddressGroup1);

    CB_BETRIEBSBEREITSCHAFT = new QCheckBox(QStringLiteral("Betriebsmäßiges Schalten aktivieren"), GroupBox1);
    CB_BETRIEBSBEREITSCHAFT->setObjectName(QStringLiteral("CB_BETRIEBSBEREITSCHAFT"));
    ParameterLayout()->addWidget(CB_BETRIEBSBEREITSCHAFT);
    T_BETRIEBSBEREITSCHAFT = new QLabel(QStringLiteral("Adresse für betriebsmäßiges Schalten"), GroupBox1);
    T_BETRIEBSBEREITSCHAFT->setObjectName(QStringLiteral("T_BETRIEBSBEREITSCHAFT"));
    ParameterLayout()->addWidget(T_BETRIEBSBEREITSCHAFT);
    T_UP_VERSION_310 = new QLabel(QStringLiteral("nur ab Version 3.10 verfügbar"), GroupBox1);
    T_UP_VERSION_310->setObjectName(QStringLiteral("T_UP_VERSION_310"));
    T_UP_VERSION_310->setStyleSheet(QStringLiteral("color: red"));
    ParameterLayout()->addWidget(T_UP_VERSION_310);

    // The suffix gives the second group's controls object names of their own beside those of the
    // first group.
    AddressGroup2 = new AddressGroup(AddressGroupNames::WithSuffix(QStringLiteral("2")), true, true, GroupBox1);
    AddressGroup2->SetIncludeSafe(true);
    ParameterLayout()->addWidget(AddressGroup2);

    // The groups' own handlers run first; these keep the two slave types in step.
    for (QRadioButton* b : {AddressGroup1->RB_STANDARDSLAVE, AddressGroup1->RB_ASLAVE, AddressGroup1->RB_BSLAVE})
        OnClick(b, [this] { COB_STD_ADRESSEChange(); });
    OnUserSelect(AddressGroup1->COB_STD_ADRESSE, [this] { COB_STD_ADRESSEChange(); });
    for (QRadioButton* b : {AddressGroup2->RB_STANDARDSLAVE, AddressGroup2->RB_ASLAVE, AddressGroup2->RB_BSLAVE})
        OnClick(b, [this] {
            if (!guard_)
                COB_STD_ADRESSEChange2();
        });
    OnUserSelect(AddressGroup2->COB_STD_ADRESSE, [this] { COB_STD_ADRESSEChange2(); });
    OnClick(CB_BETRIEBSBEREITSCHAFT, [this] { CB_BETRIEBSBEREITSCHAFTClick(); });
    // Runs both directions, the first group first: if both name one slave, group 1 adapts to group
    // 2, then group 2 is checked against the result.
    OnClick(CB_EDMLIMIT, [this] {
        COB_STD_ADRESSEChange();
        COB_STD_ADRESSEChange2();
    });
}

void TEDMSlaveSawOutDlg::LoadFromRecord()
{
    TDelayDlg::LoadFromRecord();
    DeviceRecord& record = *Record();
    guard_ = false;
    AddressGroup1->setEnabled(true);
    AddressGroup1->SetConfiguration(Configuration);
    AddressGroup1->SetRules(BlockAddressRules(*this, 6));
    AddressGroup1->Load(WordAt(record, 6));

    // A block of type 62 starts without a second word: nothing of an earlier block is kept.
    const bool switching = IsNewDevice || record.Type() == kTypeEdmTwoSlaves;
    // Three cases: a new block gets the box checked and a zero word; an existing type 66 gets the
    // box checked and bytes 14-15; an existing type 62 gets the box cleared and a zero word,
    // whatever its bytes 14-15 hold.
    SecondWord = IsNewDevice || !switching ? AsiAddressWord{0, 0} : WordAt(record, 14);
    CB_BETRIEBSBEREITSCHAFT->setChecked(switching);

    AddressGroup2->setEnabled(true);
    AddressGroup2->SetConfiguration(Configuration);
    AddressGroup2->SetRules(BlockAddressRules(*this, 14));
    AddressGroup2->Load(SecondWord);
    // Either list empty asks for the bus information, whether switching is on or not.
    MissingData = MissingData || AddressGroup1->MissingData || AddressGroup2->MissingData;

    // Needs the check box and SecondWord as set above, since it derives byte 0 and the second
    // group's buttons from them. The synchronising calls below then start from the final state.
    OperationalSwitchingUpdate();
    CB_EDMLIMIT->setText(DialogText("CB_EDMLIMIT"));
    COB_STD_ADRESSEChange();
    if (CB_BETRIEBSBEREITSCHAFT->isChecked())
        COB_STD_ADRESSEChange2();
}

// Runs on loading and on each click of the box. It puts the second group's slave type and bit
// address back to SecondWord, writes the block type straight into the record, and enables the
// second address to match. StoreToRecord later relies on the type written here.
void TEDMSlaveSawOutDlg::OperationalSwitchingUpdate()
{
    DeviceRecord& record = *Record();
    guard_ = true;
    {
        // All three buttons are blocked, because checking one radio button unchecks its neighbour,
        // which would send a signal as well.
        const QSignalBlocker a(AddressGroup2->RB_STANDARDSLAVE);
        const QSignalBlocker b(AddressGroup2->RB_ASLAVE);
        const QSignalBlocker c(AddressGroup2->RB_BSLAVE);
        CheckKindButton(*AddressGroup2, SecondWord.Kind());
    }
    // No button signal gets out above, so the group's own note of the slave type is set by hand.
    AddressGroup2->SlaveKind = CheckedKind(*AddressGroup2);
    guard_ = false;
    AddressGroup2->ShowBitAddress(SecondWord);

    if (CB_BETRIEBSBEREITSCHAFT->isChecked()) {
        // Read before byte 0 is overwritten: SlaveTypeChanged is to run only on a change into type
        // 66. A new block that arrives as type 62 takes this path while loading, because its box
        // starts checked.
        const bool wasSwitching = record.Type() == kTypeEdmTwoSlaves;
        record[0] = kTypeEdmTwoSlaves;
        if (!wasSwitching)
            AddressGroup2->SlaveTypeChanged(true);
    } else {
        record[0] = kTypeEdmBySlave;
    }
    const bool on = record.Type() == kTypeEdmTwoSlaves;
    T_BETRIEBSBEREITSCHAFT->setEnabled(on);
    T_UP_VERSION_310->setEnabled(on);
    AddressGroup2->setEnabled(on);
}

void TEDMSlaveSawOutDlg::CB_BETRIEBSBEREITSCHAFTClick()
{
    OperationalSwitchingUpdate();
    if (CB_BETRIEBSBEREITSCHAFT->isChecked())
        COB_STD_ADRESSEChange2();
    else
        COB_STD_ADRESSEChange();
}

// The group the user has just changed is the follower, so it adapts to the other one. If there is
// nothing to adapt, both bit lists are refreshed, since the change may have ended an earlier
// match.
void TEDMSlaveSawOutDlg::COB_STD_ADRESSEChange()
{
    AddressGroup1->RefreshBitList();
    if (!Synchronise(*AddressGroup1, *AddressGroup2)) {
        AddressGroup1->RefreshBitList();
        AddressGroup2->RefreshBitList();
    }
}

void TEDMSlaveSawOutDlg::COB_STD_ADRESSEChange2()
{
    AddressGroup2->RefreshBitList();
    if (!Synchronise(*AddressGroup2, *AddressGroup1)) {
        AddressGroup1->RefreshBitList();
        AddressGroup2->RefreshBitList();
    }
}

// One address holds either a single standard slave or an A/B pair, so two words naming the same
// address must not mix the two. The follower's buttons are changed where needed, and both groups
// then offer only the types that fit.
bool TEDMSlaveSawOutDlg::Synchronise(AddressGroup& follower, AddressGroup& leader)
{
    if (!CB_BETRIEBSBEREITSCHAFT->isChecked())
        return false;
    const AddressGroup::AddressItem f = follower.ParseAddressItem();
    const AddressGroup::AddressItem l = leader.ParseAddressItem();
    // Address 0 stands for no match, so two empty selections are not paired. The same number on
    // different circuits means two different slaves.
    if (f.address == 0 || f.address != l.address || f.circuit2 != l.circuit2)
        return false;

    guard_ = true;
    int mask = 7;
    {
        const QSignalBlocker a(follower.RB_STANDARDSLAVE);
        const QSignalBlocker b(follower.RB_ASLAVE);
        const QSignalBlocker c(follower.RB_BSLAVE);
        const int leaderKind = CheckedKind(leader);
        if (leader.RB_ASLAVE->isChecked() || leader.RB_BSLAVE->isChecked()) {
            // Both name the A/B pair; each still picks A or B itself.
            if (CheckedKind(follower) == AsiAddressWord::kSingle)
                CheckKindButton(follower, leaderKind);
            // Example: leader A and follower standard gives A for both; leader A and follower B
            // stays as it is. In either case the standard button is disabled in both groups.
            mask = 6;
        } else {
            CheckKindButton(follower, AsiAddressWord::kSingle);
            mask = leader.RB_STANDARDSLAVE->isChecked() ? 1 : 7;
        }
    }
    follower.SlaveKind = CheckedKind(follower);
    follower.RefreshBitList();
    EnableKindButtons(follower, mask);
    EnableKindButtons(leader, mask);
    guard_ = false;
    return true;
}

void TEDMSlaveSawOutDlg::StoreToRecord()
{
    TDelayDlg::StoreToRecord();
    DeviceRecord& record = *Record();
    AsiAddressWord first = WordAt(record, 6);
    AddressGroup1->Store(first);
    PutWord(record, 6, first);
    // Stays zero for type 62, which clears bytes 14-15 when switching is off. For type 66 the
    // loaded SecondWord is the base that the group's entries are stored into.
    AsiAddressWord second{0, 0};
    if (record.Type() == kTypeEdmTwoSlaves) {
        second = SecondWord;
        AddressGroup2->Store(second);
    }
    PutWord(record, 14, second);
}
