/*
 * Runs a group of controls that edits one address word, and supplies the rules that limit what the
 * group offers. Loading a word fills the address list, sets the type button and runs the
 * slave-type handler, which refills the addresses and then rebuilds the bit list; storing reads
 * the controls back into the word. A change of address or type takes the same path, so the three
 * choices stay consistent. The rules come from a replaceable object: the defaults need no
 * configuration, while the configuration-backed ones ask the model on each call and fall back to
 * the defaults without one.
 */
#include "AddressGroup.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "AddressRule.h"
#include "AddressSelection.h"
#include "Controls.h"
#include "DialogHost.h"
#include "OASiKonfiguration.h"

using vistel::ui::SetCheckedByCode;

// Of the request only the exclusion counts here. Numbering starts at 1, so excluded = 0 removes
// nothing, while 5 leaves 30 items. No item carries the "*" of circuit 2.
QStringList AddressRules::AddressItems(const ListRequest& request) const
{
    QStringList items;
    for (int n = 1; n <= 31; ++n)
        if (n != request.excluded)
            items << QString::number(n);
    return items;
}

// 7 is 1 + 2 + 4: Standard, A and B are all allowed, whatever the address.
int AddressRules::SlaveTypeMask(int, bool) const { return 7; }

AddressRules::BitTrim AddressRules::TrimBits(int kind, int, bool) const
{
    BitTrim trim;
    trim.dropLast = kind == AsiAddressWord::kASlave || kind == AsiAddressWord::kBSlave;
    return trim;
}

AddressGroupNames AddressGroupNames::WithSuffix(const QString& suffix)
{
    AddressGroupNames n;
    // The loop works on pointers to the fields, so "2" turns COB_STD_ADRESSE into
    // COB_STD_ADRESSE2. A name added to the struct must be added here too, or two groups in one
    // dialog would share it.
    for (QString* s : {&n.slaveTypePanel, &n.slaveTypeLabel, &n.standard, &n.a, &n.b, &n.addressPanel,
                       &n.addressLabel, &n.address, &n.bitLabel, &n.bit, &n.invert})
        *s += suffix;
    return n;
}

// The order matters: TrimBitList removes items by position, counting on the four inputs at 0 to 3
// and "Out-3" at 7.
const QStringList& AddressGroup::DefaultBitItems()
{
    static const QStringList items = {
        QStringLiteral("In-0"),  QStringLiteral("In-1"),  QStringLiteral("In-2"),  QStringLiteral("In-3"),
        QStringLiteral("Out-0"), QStringLiteral("Out-1"), QStringLiteral("Out-2"), QStringLiteral("Out-3"),
    };
    return items;
}

// Without withBit or withInvert the matching pointers stay null, and the methods below test for
// that. The click and selection handlers are connected last, when all the controls they use exist.
AddressGroup::AddressGroup(const AddressGroupNames& names, bool withBit, bool withInvert, QWidget* parent)
    : QWidget(parent), BitItems(DefaultBitItems())
{
    setObjectName(names.addressPanel + QStringLiteral("_Group"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);

    // The radio buttons get a panel of their own because Qt makes those with the same parent
    // exclude each other; two groups in one dialog thus keep separate choices.
    P_SLAVETYP = new QWidget(this);
    P_SLAVETYP->setObjectName(names.slaveTypePanel);
    auto* types = new QHBoxLayout(P_SLAVETYP);
    types->setContentsMargins(0, 0, 0, 0);
    L_SLAVETYP = new QLabel(QStringLiteral("Slave-Typ:"), P_SLAVETYP);
    L_SLAVETYP->setObjectName(names.slaveTypeLabel);
    RB_STANDARDSLAVE = new QRadioButton(QStringLiteral("&Standard"), P_SLAVETYP);
    RB_STANDARDSLAVE->setObjectName(names.standard);
    RB_STANDARDSLAVE->setChecked(true);
    RB_ASLAVE = new QRadioButton(QStringLiteral("&A"), P_SLAVETYP);
    RB_ASLAVE->setObjectName(names.a);
    RB_BSLAVE = new QRadioButton(QStringLiteral("&B"), P_SLAVETYP);
    RB_BSLAVE->setObjectName(names.b);
    types->addWidget(L_SLAVETYP);
    types->addWidget(RB_STANDARDSLAVE);
    types->addWidget(RB_ASLAVE);
    types->addWidget(RB_BSLAVE);
    types->addStretch(1);
    column->addWidget(P_SLAVETYP);

    P_STD_ADRESSE = new QWidget(this);
    P_STD_ADRESSE->setObjectName(names.addressPanel);
    auto* grid = new QGridLayout(P_STD_ADRESSE);
    grid->setContentsMargins(0, 0, 0, 0);
    L_STD_ADRESSE = new QLabel(QStringLiteral("Adresse:"), P_STD_ADRESSE);
    L_STD_ADRESSE->setObjectName(names.addressLabel);
    COB_STD_ADRESSE = new QComboBox(P_STD_ADRESSE);
    COB_STD_ADRESSE->setObjectName(names.address);
    COB_STD_ADRESSE->setMinimumContentsLength(4);
    L_STD_ADRESSE->setBuddy(COB_STD_ADRESSE);
    grid->addWidget(L_STD_ADRESSE, 0, 0);
    grid->addWidget(COB_STD_ADRESSE, 1, 0);
    if (withBit) {
        L_BIT_ADRESSE = new QLabel(QStringLiteral("Bitadresse:"), P_STD_ADRESSE);
        L_BIT_ADRESSE->setObjectName(names.bitLabel);
        COB_BIT_ADRESSE = new QComboBox(P_STD_ADRESSE);
        COB_BIT_ADRESSE->setObjectName(names.bit);
        COB_BIT_ADRESSE->addItems(BitItems);
        COB_BIT_ADRESSE->setMinimumContentsLength(5);
        L_BIT_ADRESSE->setBuddy(COB_BIT_ADRESSE);
        grid->addWidget(L_BIT_ADRESSE, 0, 1);
        grid->addWidget(COB_BIT_ADRESSE, 1, 1);
    }
    grid->setColumnStretch(2, 1);
    column->addWidget(P_STD_ADRESSE);

    if (withInvert) {
        CB_INVERT = new QCheckBox(QStringLiteral("Invertiert:"), this);
        CB_INVERT->setObjectName(names.invert);
        CB_INVERT->setLayoutDirection(Qt::RightToLeft);  // the caption stands left of the box
        column->addWidget(CB_INVERT, 0, Qt::AlignLeft | Qt::AlignAbsolute);
    }

    // includeSafe_ is read when the handler runs, so a later SetIncludeSafe applies from the next
    // click on.
    for (QRadioButton* b : {RB_STANDARDSLAVE, RB_ASLAVE, RB_BSLAVE})
        vistel::ui::OnClick(b, [this] { SlaveTypeChanged(includeSafe_); });
    vistel::ui::OnUserSelect(COB_STD_ADRESSE, [this] { RefreshBitList(); });
}

AddressGroup::~AddressGroup() = default;

void AddressGroup::SetRules(std::shared_ptr<const AddressRules> rules) { rules_ = std::move(rules); }

// The fallback is one static object shared by all groups, which works because the default rules
// hold no state. A reference to rules set by SetRules may end with the next SetRules, so don't
// keep it.
const AddressRules& AddressGroup::Rules() const
{
    static const AddressRules defaults;
    return rules_ ? *rules_ : defaults;
}

void AddressGroup::FillAddressList(int kind, int current, int excluded, bool select, bool currentCircuit2,
                                   bool includeSafe)
{
    {
        // Clearing and refilling would otherwise signal changes of selection and could start the
        // handlers on a half-built list.
        const QSignalBlocker bracket(COB_STD_ADRESSE);
        COB_STD_ADRESSE->clear();
        AddressRules::ListRequest request;
        request.kind = kind;
        request.current = current;
        request.currentCircuit2 = currentCircuit2;
        request.excluded = excluded;
        request.includeSafe = includeSafe;
        COB_STD_ADRESSE->addItems(Rules().AddressItems(request));
    }
    // Without select, neither the choice of current nor the test for an empty list takes place, so
    // MissingData stays as it was.
    if (select)
        SelectAddressItem(current, currentCircuit2);
}

void AddressGroup::SelectAddressItem(int address, bool circuit2)
{
    const QSignalBlocker bracket(COB_STD_ADRESSE);
    if (COB_STD_ADRESSE->count() == 0) {
        MissingData = true;
        return;
    }
    // Address 7 on circuit 2 is looked up as "7*", on circuit 1 as "7". If the list lacks the
    // item, the first one is selected instead, so the shown address can differ from the requested
    // one.
    const QString item = QString::number(address) + (circuit2 ? QStringLiteral("*") : QString());
    const int index = COB_STD_ADRESSE->findText(item);
    COB_STD_ADRESSE->setCurrentIndex(index >= 0 ? index : 0);
}

AddressGroup::AddressItem AddressGroup::ParseAddressItem() const
{
    const addr::AddressItem parsed = addr::ParseAddressItem(COB_STD_ADRESSE->currentText().toStdString());
    AddressItem item;
    item.address = parsed.address;
    item.circuit2 = parsed.circuit2;
    return item;
}

void AddressGroup::ReadSlaveAddress(AsiAddressWord& word) const
{
    const AddressItem item = ParseAddressItem();
    addr::WriteAddress(word, addr::AddressItem{item.address, item.circuit2});
}

void AddressGroup::ReadBitAddress(AsiAddressWord& word) const
{
    // isEnabled also takes the parents into account: disabling the whole group has the same effect
    // on the bit as disabling the list itself.
    const bool enabled = COB_BIT_ADRESSE != nullptr && COB_BIT_ADRESSE->isEnabled();
    addr::WriteBit(word, enabled ? COB_BIT_ADRESSE->currentText().toStdString() : std::string(), enabled);
}

void AddressGroup::ShowBitAddress(const AsiAddressWord& word)
{
    if (COB_BIT_ADRESSE == nullptr)
        return;
    const QString item = QString::fromStdString(addr::BitItemText(word));
    const int index = COB_BIT_ADRESSE->findText(item);
    // A bit that was trimmed from the list falls back to the first item; an empty list gets no
    // selection.
    COB_BIT_ADRESSE->setCurrentIndex(index >= 0 ? index : (COB_BIT_ADRESSE->count() > 0 ? 0 : -1));
}

// Applies the mask and then moves the check away from a button that is no longer allowed. With
// mask 5 a checked A hands over to Standard; with mask 6 a checked Standard hands over to A.
void AddressGroup::EnableSlaveTypeButtons(int mask)
{
    RB_STANDARDSLAVE->setEnabled((mask & 1) != 0);
    RB_ASLAVE->setEnabled((mask & 2) != 0);
    RB_BSLAVE->setEnabled((mask & 4) != 0);
    if (mask == 0) {
        for (QRadioButton* b : {RB_STANDARDSLAVE, RB_ASLAVE, RB_BSLAVE})
            SetCheckedByCode(b, false);
        return;
    }
    // A checked button that became disabled hands over to one that is allowed; checking by
    // code runs the slave-type handler, which keeps SlaveKind in step. Only the buttons'
    // own state counts: a dialog may disable the whole group, and the buttons would then
    // hand over to each other for ever.
    auto allowed = [this](QRadioButton* b) { return b->isEnabledTo(this); };
    if (!allowed(RB_STANDARDSLAVE) && RB_STANDARDSLAVE->isChecked()) {
        SetCheckedByCode(RB_STANDARDSLAVE, false);
        SetCheckedByCode(RB_ASLAVE, true);
    } else if (!allowed(RB_ASLAVE) && RB_ASLAVE->isChecked()) {
        SetCheckedByCode(RB_ASLAVE, false);
        SetCheckedByCode(RB_STANDARDSLAVE, true);
    } else if (!allowed(RB_BSLAVE) && RB_BSLAVE->isChecked()) {
        SetCheckedByCode(RB_BSLAVE, false);
        SetCheckedByCode(RB_STANDARDSLAVE, true);
    }
}

void AddressGroup::UpdateSlaveTypeButtons(int address, bool circuit2)
{
    // An address outside 1 to 31 has no mask to ask for, so the buttons keep their state.
    if (address < 1 || address > 31)
        return;
    EnableSlaveTypeButtons(Rules().SlaveTypeMask(address, circuit2));
}

// Shortens the bit list and returns how many leading items are missing, which the caller keeps as
// BitListOffset. It expects the full list, but the count tests let it run again on a trimmed one
// without removing more.
int AddressGroup::TrimBitList(int kind, int address, bool circuit2)
{
    if (COB_BIT_ADRESSE == nullptr)
        return 0;
    const AddressRules::BitTrim trim = Rules().TrimBits(kind, address, circuit2);
    const QSignalBlocker bracket(COB_BIT_ADRESSE);
    // The last item goes before the inputs, because "Out-3" stands at position 7 only while they
    // are still there. With both cuts eight items become seven and then three, "Out-0" to "Out-2".
    if (trim.dropLast && COB_BIT_ADRESSE->count() >= 8)
        COB_BIT_ADRESSE->removeItem(7);
    if (trim.offset == 4) {
        if (COB_BIT_ADRESSE->count() > 4)
            for (int i = 0; i < 4; ++i)
                COB_BIT_ADRESSE->removeItem(0);
        return 4;
    }
    return 0;
}

// Rebuilds the bit list for the chosen address and type while holding on to the chosen bit.
// "Out-1" at position 5 of the full list moves to 1 when the inputs are left out, and 1 + 4 gives
// 5 again on the next run.
void AddressGroup::RefreshBitList()
{
    if (COB_BIT_ADRESSE == nullptr) {
        const AddressItem item = ParseAddressItem();
        UpdateSlaveTypeButtons(item.address, item.circuit2);
        return;
    }
    // The position in the full list, so a trimmed list keeps what was chosen.
    int p = COB_BIT_ADRESSE->currentIndex() + BitListOffset;
    {
        const QSignalBlocker bracket(COB_BIT_ADRESSE);
        COB_BIT_ADRESSE->clear();
        COB_BIT_ADRESSE->addItems(BitItems);
    }
    const AddressItem item = ParseAddressItem();
    // The buttons come before the trimming: a handover changes SlaveKind and runs this method
    // again from within, and the trimming below must use the new kind.
    UpdateSlaveTypeButtons(item.address, item.circuit2);
    BitListOffset = TrimBitList(SlaveKind, item.address, item.circuit2);
    // A removed input item keeps its position: "In-2" becomes "Out-2".
    if (p >= BitListOffset)
        p -= BitListOffset;
    const QSignalBlocker bracket(COB_BIT_ADRESSE);
    // A position past the end falls back to the first item: "Out-3" gives 7, which a list of seven
    // items does not have, so "In-0" is selected.
    COB_BIT_ADRESSE->setCurrentIndex(p >= 0 && p < COB_BIT_ADRESSE->count() ? p : 0);
}

void AddressGroup::SlaveTypeChanged(bool includeSafe)
{
    // SlaveKind is set first because RefreshBitList trims by it.
    SlaveKind = RB_ASLAVE->isChecked() ? AsiAddressWord::kASlave
              : RB_BSLAVE->isChecked() ? AsiAddressWord::kBSlave
                                       : AsiAddressWord::kSingle;
    // The address is read before the list is refilled and then selected again, so a change of type
    // keeps it as long as the new list offers it.
    const AddressItem item = ParseAddressItem();
    FillAddressList(0, item.address, 0, true, item.circuit2, includeSafe);
    RefreshBitList();
    // The notice is meant for a user's choice of A or B, so it is held back while Load runs and
    // while the window is not visible.
    if (!loading_ && configuration_ != nullptr && configuration_->IsLegacyTarget() && window()->isVisible() &&
        (SlaveKind == AsiAddressWord::kASlave || SlaveKind == AsiAddressWord::kBSlave))
        DialogMessage(DialogText("CE_021"), vistel::ui::DialogType::Information, vistel::ui::mbOK);
}

// The order counts: the handler rebuilds the bit list, so the word's bit can be shown only
// afterwards, and the rules can judge the selection only when all controls are set. loading_ stays
// true to the end because PreselectAccepted can run the handler again.
void AddressGroup::Load(const AsiAddressWord& word)
{
    loading_ = true;
    MissingData = false;
    BitListOffset = 0;
    FillAddressList(word.Kind(), word.Address(), 0, true, word.OnCircuit2(), includeSafe_);
    // Set without a click: the handler runs once below.
    QRadioButton* kind = word.Kind() == AsiAddressWord::kASlave   ? RB_ASLAVE
                       : word.Kind() == AsiAddressWord::kBSlave   ? RB_BSLAVE
                                                                  : RB_STANDARDSLAVE;
    kind->setChecked(true);
    if (CB_INVERT != nullptr)
        CB_INVERT->setChecked(word.IsInverted());
    SlaveTypeChanged(includeSafe_);
    ShowBitAddress(word);
    PreselectAccepted(word);
    loading_ = false;
}

void AddressGroup::PreselectAccepted(const AsiAddressWord& loaded)
{
    // Tests the word that Store would write now. It starts from a copy of the loaded word, so
    // parts the controls don't cover are judged as well and the loaded word stays unchanged.
    auto accepted = [this, &loaded] {
        AsiAddressWord word = loaded;
        Store(word);
        return Rules().IsPreselectable(word);
    };
    if (accepted())
        return;
    const int first = COB_STD_ADRESSE->currentIndex();
    auto select = [this, &loaded](int index) {
        {
            const QSignalBlocker bracket(COB_STD_ADRESSE);
            COB_STD_ADRESSE->setCurrentIndex(index);
        }
        RefreshBitList();
        // The refresh keeps the bit by position, which can turn an input into an output. Showing
        // the loaded bit again makes each try start from the same bit.
        ShowBitAddress(loaded);
    };
    // The lists keep their order; only the starting point moves.
    for (int i = 0; i < COB_STD_ADRESSE->count(); ++i) {
        select(i);
        if (accepted())
            return;
    }
    // No address was accepted, so the selection goes back to where it began.
    select(first);
}

void AddressGroup::Store(AsiAddressWord& word) const
{
    // Bits 6 and 7 hold the slave kind: 0x80 is 2 for A, 0xC0 is 3 for B. With A checked, 0x45
    // becomes 0x05 and then 0x85; ReadSlaveAddress fills in the lower six bits afterwards.
    const int kind = RB_ASLAVE->isChecked() ? 0x80 : RB_BSLAVE->isChecked() ? 0xC0 : 0x00;
    word.slave = static_cast<std::uint8_t>((word.slave & 0x3F) | kind);
    ReadBitAddress(word);
    ReadSlaveAddress(word);
    // Only bit 3 changes: 0x02 becomes 0x0A when the box is checked. Without the box the word
    // keeps the bit it came with.
    if (CB_INVERT != nullptr)
        word.bit = static_cast<std::uint8_t>((word.bit & ~0x08) | (CB_INVERT->isChecked() ? 0x08 : 0));
}

void AddressGroup::StoreSlaveAddress(AsiAddressWord& word) const
{
    if (!COB_STD_ADRESSE->isEnabled()) {
        // The whole word is reset, not just the address. When the list is enabled, the invert box
        // is not read here.
        word = AsiAddressWord{};
        return;
    }
    const int kind = RB_ASLAVE->isChecked() ? 0x80 : RB_BSLAVE->isChecked() ? 0xC0 : 0x00;
    word.slave = static_cast<std::uint8_t>((word.slave & 0x3F) | kind);
    ReadBitAddress(word);
    ReadSlaveAddress(word);
}

// Only the pointers are kept, and they are read again at each query. The model, record and name
// must therefore outlive these rules, and later changes to them show up in the next answer.
ConfigurationAddressRules::ConfigurationAddressRules(OASiKonfiguration* model, const DeviceRecord* record,
                                                     const DeviceNameRecord* name, bool isNew, int wordOffset)
    : model_(model), record_(record), name_(name), isNew_(isNew), wordOffset_(wordOffset)
{
}

QStringList ConfigurationAddressRules::AddressItems(const ListRequest& request) const
{
    if (model_ == nullptr)
        return AddressRules::AddressItems(request);
    addr::ListQuery query;
    query.kind = request.kind;
    query.current = request.current;
    query.currentCircuit2 = request.currentCircuit2;
    query.excluded = request.excluded;
    query.includeSafe = request.includeSafe;
    QStringList items;
    for (const std::string& item :
         addr::AddressItems(*model_, addr::ContextOf(model_, record_, name_, isNew_, wordOffset_), query))
        items << QString::fromStdString(item);
    return items;
}

int ConfigurationAddressRules::SlaveTypeMask(int address, bool circuit2) const
{
    if (model_ == nullptr)
        return AddressRules::SlaveTypeMask(address, circuit2);
    return addr::SlaveTypeMaskFor(*model_, addr::ContextOf(model_, record_, name_, isNew_, wordOffset_), address,
                                  circuit2);
}

bool ConfigurationAddressRules::IsPreselectable(const AsiAddressWord& word) const
{
    // Only a new block is checked; for an existing one the loaded word is accepted at once, so
    // PreselectAccepted doesn't move its address.
    if (model_ == nullptr || !isNew_)
        return true;
    // The check sees the slave as the placed block marks it.
    ConfigurationImage placed = model_->Image();
    // The circuit of the word decides which of the two slave tables in the image gets the mark.
    auto* table = reinterpret_cast<SlaveTable*>(placed.data() +
                                                (word.OnCircuit2() ? image::kSlaveTable2 : image::kSlaveTable1));
    OASiKonfiguration::MarkSlaveUsage(table, word, kSlaveStandard);
    return IsAddressWordAccepted(placed, word);
}

AddressRules::BitTrim ConfigurationAddressRules::TrimBits(int kind, int address, bool circuit2) const
{
    if (model_ == nullptr)
        return AddressRules::TrimBits(kind, address, circuit2);
    const addr::BitListTrim trim = addr::TrimBitsFor(*model_, kind, address, circuit2);
    BitTrim result;
    result.offset = trim.offset;
    result.dropLast = trim.dropLast;
    return result;
}
