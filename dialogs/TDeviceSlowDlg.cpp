/*
 * Runs two Qt forms that edit a safety input's device record: one lets the user choose among the
 * two-channel kinds, the other shows a fixed kind. Loading copies record bytes into widgets, click
 * handlers keep dependent widgets consistent, Validate refuses times outside the catalogue limits,
 * and storing computes the bytes again from the widgets. Bytes 0, 1, 6, 7 and 13 to 15 plus the
 * record's time carry the state, and a single mode number packs the start-up test and
 * acknowledgement ticks. Loading and changing the kind can already write default times into the
 * record, so the order of the load steps matters. Both forms share the local acknowledgement logic
 * through a small bundle of widget pointers.
 */
#include "TDeviceSlowDlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <algorithm>
#include <functional>

#include "AddressGroup.h"
#include "Controls.h"
#include "DialogHost.h"
#include "DialogInstance.h"
#include "OASiKonfiguration.h"
#include "TextKey.h"
#include "TimeField.h"

using namespace vistel::ui;

// Both pointers stay null until CreateSafetyInputDialogs has run.
TDeviceSlowDlg* DeviceSlowDlg = nullptr;
TSaveTestAckDlg* SaveTestAckDlg = nullptr;

namespace {

// Catalogue rows of another group are not offered as a kind when LoadFromRecord builds the list
// itself.
constexpr int kGroupTwoChannel = 20;
// The name key under which older configurations kept every two-channel input; such a
// block is stored as the forced kind.
constexpr int kLegacyTwoChannelKey = 59;
// The stabilisation of the filtering kind may reach 10 s whatever the catalogue says.
constexpr std::int64_t kFilterStabilisationMax = 2000;
// The order in which the catalogue lists the kinds of a symbol.
constexpr int kCatalogueKindOrder[] = {kTypeDependentInput, kTypeForcedInput, kTypeIndependentInput,
                                       kTypeSlowActionInput, kTypePriorityInput, kTypeFilteredInput};

// These kinds are dropped from the offered list when the configuration lacks the enhanced range.
bool IsEnhancedKind(int type)
{
    return type == kTypeSlowActionInput || type == kTypePriorityInput || type == kTypeFilteredInput;
}

// Limits and readings are in counts, 2000 of them being 10 s, so one count is 5 ms. The divisor is
// 1 for the synchronisation time, which the record keeps in counts, and 20 for times kept in one
// byte: a stored 5 stands for 100 counts, or 0.5 s.
TimeFieldSpec SecondsSpec(int storageDivisor, bool infinity)
{
    TimeFieldSpec spec;
    spec.scale = kSecondsPerCount;
    spec.precision = 1;
    spec.width = 4;
    spec.mask = QStringLiteral("99.9;1;_");
    spec.unit = QStringLiteral("s");
    spec.storageDivisor = storageDivisor;
    spec.offersInfinity = infinity;
    spec.raiseToMinimum = true;
    return spec;
}

QCheckBox* CaptionLeftBox(const QString& name, const QString& caption, QWidget* parent)
{
    auto* box = new QCheckBox(caption, parent);
    box->setObjectName(name);
    box->setLayoutDirection(Qt::RightToLeft);  // the caption stands left of the box
    return box;
}

QRadioButton* Radio(const QString& name, const QString& caption, QWidget* parent)
{
    auto* button = new QRadioButton(caption, parent);
    button->setObjectName(name);
    return button;
}

// Sets a tick from code without emitting the button's signals, so loading or applying a rule
// cannot run the click handlers halfway through an update.
void SetChecked(QAbstractButton* button, bool checked)
{
    const QSignalBlocker bracket(button);
    button->setChecked(checked);
}

// Radio buttons of one parent are exclusive; unticking all of them needs the rule lifted.
void UncheckAll(std::initializer_list<QRadioButton*> buttons)
{
    for (QRadioButton* b : buttons) {
        // Signals stay blocked while the exclusive rule is off; the rule is restored at once so
        // that later user clicks are exclusive again.
        const QSignalBlocker bracket(b);
        b->setAutoExclusive(false);
        b->setChecked(false);
        b->setAutoExclusive(true);
    }
}

void EnableAll(std::initializer_list<QWidget*> widgets, bool enabled)
{
    for (QWidget* w : widgets)
        w->setEnabled(enabled);
}

// The style sheet shows the text red when enabled and grey when disabled, so the setEnabled calls
// in KindChanged and RB_PrellClick are what switch a warning on and off.
QPlainTextEdit* RedNote(const QString& name, const QString& text, QWidget* parent)
{
    auto* memo = new QPlainTextEdit(text, parent);
    memo->setObjectName(name);
    memo->setReadOnly(true);
    memo->setFrameShape(QFrame::NoFrame);
    memo->setStyleSheet(QStringLiteral("QPlainTextEdit { color: #c00000; background: transparent; }"
                                      "QPlainTextEdit:disabled { color: #a0a0a0; }"));
    memo->setFixedWidth(150);
    return memo;
}

// The local acknowledgement both forms of the family edit: the start-up test, the
// acknowledgement and its "always" box, and the acknowledging standard slave.
struct LocalAck {
    QCheckBox* startUpTest;
    QCheckBox* local;
    QCheckBox* always;
    AddressGroup* group;
};

// "Always" is forced on with the start-up test and open only with local acknowledgement.
void AckAlwaysRule(const LocalAck& ack)
{
    // With both boxes ticked the mode is 7, which has no variant without "always"; the box is
    // therefore ticked and locked to match what will be stored.
    if (ack.startUpTest->isChecked() && ack.local->isChecked()) {
        SetChecked(ack.always, true);
        ack.always->setEnabled(false);
    } else if (ack.local->isChecked()) {
        ack.always->setEnabled(true);
    } else {
        // Without local acknowledgement the tick would have no meaning, so it is removed and not
        // merely greyed out.
        SetChecked(ack.always, false);
        ack.always->setEnabled(false);
    }
}

// Offers the acknowledging slave while local acknowledgement is ticked. Without a slave to
// offer, `tryAgain` decides between a second attempt and clearing the box.
void LocalAckChanged(const LocalAck& ack, const DeviceRecord* record, const std::function<bool()>& tryAgain)
{
    AddressGroup* group = ack.group;
    // Each pass starts again from the box. A successful retry fills the list anew; a failed one
    // clears the box, so the next pass takes the empty branch and returns. The loop thus ends once
    // a slave is found or the box is unticked.
    for (;;) {
        const bool ticked = ack.local->isChecked();
        group->setEnabled(ticked);
        AckAlwaysRule(ack);
        if (!ticked || record == nullptr) {
            // The lists are emptied with signals blocked so that clearing them does not look like
            // a choice of address.
            const QSignalBlocker addressBracket(group->COB_STD_ADRESSE);
            const QSignalBlocker bitBracket(group->COB_BIT_ADRESSE);
            group->COB_STD_ADRESSE->clear();
            group->COB_BIT_ADRESSE->clear();
            return;
        }
        const AsiAddressWord word{(*record)[6], (*record)[7]};
        // Cleared before each fill, so that the test below reflects this pass and not an earlier
        // one.
        group->MissingData = false;
        group->FillAddressList(word.Kind(), word.Address(), 0, true, word.OnCircuit2(), true);
        if (!group->MissingData) {
            group->SlaveTypeChanged(true);
            group->ShowBitAddress(word);
            return;
        }
        if (!tryAgain())
            SetChecked(ack.local, false);
    }
}

}  // namespace

// Packs the options into the number kept in byte 1; KindChanged and
// TSaveTestAckDlg::LoadFromRecord unpack it again, so the three must agree. Start-up test alone
// gives 3, local acknowledgement alone 5, acknowledgement with "always" 13, and test with
// acknowledgement 7 whatever ackAlways says.
int SafetyInputMode(int kind, bool startUpTest, bool localAck, bool ackAlways, bool dependsOnIn1)
{
    // Tested first because the priority kind uses the number for its dependency instead: 2 for
    // In-1, 1 for In-2. The ticks do not influence it.
    if (kind == kTypePriorityInput)
        return dependsOnIn1 ? 2 : 1;
    if (startUpTest && localAck)
        return 7;
    if (startUpTest)
        return 3;
    if (localAck)
        return ackAlways ? 13 : 5;
    // With no option ticked the kind alone decides between 0 and 1; KindChanged presets the same
    // values when the kind moves to another family.
    return kind == kTypeIndependentInput || kind == kTypeSlowActionInput || kind == kTypeFilteredInput ? 0 : 1;
}

// --- TDeviceSlowDlg ---------------------------------------------------------------------

TDeviceSlowDlg::TDeviceSlowDlg(QWidget* owner) : TSaveDeviceDlg(owner)
{
    setObjectName(QStringLiteral("DeviceSlowDlg"));
    setWindowTitle(QStringLiteral("DeviceSlowDlg"));
    GroupBox1->setMinimumHeight(450);

    auto* columns = new QHBoxLayout;
    auto* left = new QVBoxLayout;
    auto* right = new QVBoxLayout;
    columns->addLayout(left, 1);
    columns->addLayout(right);
    ParameterLayout()->addLayout(columns);
    // The safe address list of the base goes on top of the left column.
    ParameterLayout()->removeWidget(Panel1);
    left->addWidget(Panel1);

    auto* kindRow = new QHBoxLayout;
    // All widgets are parented to the group box or to a panel inside it, so Qt deletes them with
    // the form; the members are plain pointers without ownership.
    SFGDLG_L_ART = new QLabel(QStringLiteral("Bauart:"), GroupBox1);
    SFGDLG_L_ART->setObjectName(QStringLiteral("SFGDLG_L_ART"));
    COB_ART = new QComboBox(GroupBox1);
    COB_ART->setObjectName(QStringLiteral("COB_ART"));
    COB_ART->setMinimumContentsLength(28);
    SFGDLG_L_ART->setBuddy(COB_ART);
    kindRow->addWidget(SFGDLG_L_ART);
    kindRow->addWidget(COB_ART, 1);
    left->addLayout(kindRow);

    CB_ANLAUFTEST = CaptionLeftBox(QStringLiteral("CB_ANLAUFTEST"), QStringLiteral("Anlauftest:"), GroupBox1);
    left->addWidget(CB_ANLAUFTEST, 0, Qt::AlignLeft | Qt::AlignAbsolute);

    P_SYNCZEIT = new QWidget(GroupBox1);
    P_SYNCZEIT->setObjectName(QStringLiteral("P_SYNCZEIT"));
    auto* syncRow = new QVBoxLayout(P_SYNCZEIT);
    syncRow->setContentsMargins(0, 0, 0, 0);
    // Divisor 1, since the record holds this time in counts. The field also offers the infinity
    // box, which the other two time fields lack.
    sync_ = new TimeField(SecondsSpec(1, true),
                          TimeFieldNames{QStringLiteral("L_SYNCZEIT"), QStringLiteral("ME_SYNCZEIT"),
                                         QStringLiteral("L_SYNC_UNIT"), QStringLiteral("CB_SYNCZEIT_UNENDLICH")},
                          P_SYNCZEIT);
    syncRow->addWidget(sync_);
    // The field's inner widgets are published as members because the handlers enable and clear
    // them one by one.
    L_SYNCZEIT = sync_->Label();
    L_SYNCZEIT->setText(QStringLiteral("Synchronisationszeit:"));
    ME_SYNCZEIT = sync_->Edit();
    L_SYNC_UNIT = sync_->Unit();
    CB_SYNCZEIT_UNENDLICH = sync_->Infinite();
    left->addWidget(P_SYNCZEIT);

    stabilisation_ = new TimeField(SecondsSpec(20, false),
                                   TimeFieldNames{QStringLiteral("L_PRELLZEIT"), QStringLiteral("ME_PRELLZEIT"),
                                                  QStringLiteral("L_PRELL_UNIT"), QString()},
                                   GroupBox1);
    L_PRELLZEIT = stabilisation_->Label();
    L_PRELLZEIT->setText(QStringLiteral("Stabilzeit (Einschaltfilter):"));
    ME_PRELLZEIT = stabilisation_->Edit();
    L_PRELL_UNIT = stabilisation_->Unit();
    left->addWidget(stabilisation_);

    // The two dependency buttons get a parent of their own. Qt makes radio buttons exclusive per
    // parent, so they form a pair independent of the three interruption buttons in GB_BREAK.
    auto* dependency = new QWidget(GroupBox1);
    auto* depRow = new QHBoxLayout(dependency);
    depRow->setContentsMargins(0, 0, 0, 0);
    L_KONTAKT = new QLabel(QStringLiteral("Abhängig:"), dependency);
    L_KONTAKT->setObjectName(QStringLiteral("L_KONTAKT"));
    RB_IN1 = Radio(QStringLiteral("RB_IN1"), QStringLiteral("In-&1"), dependency);
    RB_IN1->setChecked(true);
    RB_IN2 = Radio(QStringLiteral("RB_IN2"), QStringLiteral("In-&2"), dependency);
    depRow->addWidget(L_KONTAKT, 1);
    depRow->addWidget(RB_IN1);
    depRow->addWidget(RB_IN2);
    left->addWidget(dependency);

    GB_BREAK = new QGroupBox(GroupBox1);
    GB_BREAK->setObjectName(QStringLiteral("GB_BREAK"));
    auto* breakColumn = new QVBoxLayout(GB_BREAK);
    L_PRELLINFO = new QLabel(QStringLiteral("Kurzzeitige einkanalige Unterbrechung:"), GB_BREAK);
    L_PRELLINFO->setObjectName(QStringLiteral("L_PRELLINFO"));
    breakColumn->addWidget(L_PRELLINFO);
    RB_TOL = Radio(QStringLiteral("RB_TOL"), QStringLiteral("Abschaltung mit Testanforderung"), GB_BREAK);
    RB_TOL->setChecked(true);
    RB_BREAK = Radio(QStringLiteral("RB_BREAK"), QStringLiteral("Abschaltung ohne Testanforderung:"), GB_BREAK);
    RB_NOBREAK = Radio(QStringLiteral("RB_NOBREAK"), QStringLiteral("Tolerierung ohne Abschaltung:"), GB_BREAK);
    breakColumn->addWidget(RB_TOL);
    breakColumn->addWidget(RB_BREAK);
    breakColumn->addWidget(RB_NOBREAK);
    tolerance_ = new TimeField(SecondsSpec(20, false),
                               TimeFieldNames{QStringLiteral("L_TOLZEIT"), QStringLiteral("ME_TOLZEIT"),
                                              QStringLiteral("L_TOL_UNIT"), QString()},
                               GB_BREAK);
    L_TOLZEIT = tolerance_->Label();
    L_TOLZEIT->setText(QStringLiteral("Toleranzzeit:"));
    ME_TOLZEIT = tolerance_->Edit();
    L_TOL_UNIT = tolerance_->Unit();
    breakColumn->addWidget(tolerance_);
    left->addWidget(GB_BREAK);

    GB_VOQ = new QGroupBox(GroupBox1);
    GB_VOQ->setObjectName(QStringLiteral("GB_VOQ"));
    auto* ackColumn = new QVBoxLayout(GB_VOQ);
    CB_VORORT = CaptionLeftBox(QStringLiteral("CB_VORORT"), QStringLiteral("Vorortquittierung:"), GB_VOQ);
    ackColumn->addWidget(CB_VORORT, 0, Qt::AlignLeft | Qt::AlignAbsolute);
    AckGroup = new AddressGroup(AddressGroupNames{}, true, true, GB_VOQ);
    AckGroup->SetIncludeSafe(true);
    ackColumn->addWidget(AckGroup);
    CB_ACK_ALWAYS = CaptionLeftBox(QStringLiteral("CB_ACK_ALWAYS"), QStringLiteral("Immer:"), GB_VOQ);
    ackColumn->addWidget(CB_ACK_ALWAYS, 0, Qt::AlignLeft | Qt::AlignAbsolute);
    left->addWidget(GB_VOQ);

    GB_PRELLINFO = new QGroupBox(GroupBox1);
    GB_PRELLINFO->setObjectName(QStringLiteral("GB_PRELLINFO"));
    M_PRELLINFO = RedNote(QStringLiteral("M_PRELLINFO"), QStringLiteral("Achtung!\nDie Reaktionszeit"), GB_PRELLINFO);
    (new QVBoxLayout(GB_PRELLINFO))->addWidget(M_PRELLINFO);
    GB_FILTERINFO = new QGroupBox(GroupBox1);
    GB_FILTERINFO->setObjectName(QStringLiteral("GB_FILTERINFO"));
    M_FILTERINFO = RedNote(QStringLiteral("M_FILTERINFO"), QStringLiteral("Bitte verwenden Sie"), GB_FILTERINFO);
    (new QVBoxLayout(GB_FILTERINFO))->addWidget(M_FILTERINFO);
    right->addWidget(GB_PRELLINFO);
    right->addWidget(GB_FILTERINFO);
    right->addStretch(1);

    BitItems = AddressGroup::DefaultBitItems();

    OnUserSelect(COB_ART, [this] { COB_ARTChange(); });
    // All four boxes share one handler, and the lambda passes the box along so that CB_Click can
    // tell them apart.
    for (QCheckBox* box : {CB_ANLAUFTEST, CB_SYNCZEIT_UNENDLICH, CB_ACK_ALWAYS, CB_VORORT})
        OnClick(box, [this, box] { CB_Click(box); });
    for (QRadioButton* button : {RB_TOL, RB_BREAK, RB_NOBREAK})
        OnClick(button, [this] { RB_PrellClick(); });
}

// Fills the form from the record. The order is fixed: the offered kinds first, then the state
// members, then the combo box, then KindChanged, and only afterwards the acknowledging slave and
// the infinity box, which depend on what KindChanged has set.
void TDeviceSlowDlg::LoadFromRecord()
{
    TSaveDeviceDlg::LoadFromRecord();
    DeviceRecord* record = Record();
    const DeviceNameRecord* name = NameRecord();
    if (record == nullptr || name == nullptr)
        return;
    const int key = name->Key();

    // The list runs parallel to the combo box: entry i of COB_ART is the kind kindList_[i].
    // KindChanged relies on this to turn an index into a kind.
    kindList_.clear();
    // The callback, if set, supplies the kinds; otherwise the catalogue is asked for each known
    // kind, and rows without an icon (-1) or from another group are skipped.
    if (TypesOfGroup) {
        for (const QString& type : TypesOfGroup(key, kGroupTwoChannel))
            kindList_.push_back(type.toInt());
    } else {
        for (int type : kCatalogueKindOrder) {
            const StDeviceData row = DialogServices().DeviceData(key, type);
            if (row.IconIndex != -1 && row.Group == kGroupTwoChannel)
                kindList_.push_back(type);
        }
    }
    if (Configuration != nullptr && !Configuration->IsEnhancedRange()) {
        // Runs backwards so that an erase moves only entries already visited. It stops at index 1,
        // so the first entry stays whatever its kind.
        for (std::size_t i = kindList_.size(); i-- > 1;)
            if (IsEnhancedKind(kindList_[i]))
                kindList_.erase(kindList_.begin() + static_cast<std::ptrdiff_t>(i));
    }
    if (key == kLegacyTwoChannelKey)
        (*record)[0] = kTypeForcedInput;
    // A kind the list does not offer (an enhanced kind in a basic configuration, say) is
    // kept as it is rather than turned into another kind behind the user's back.
    if (IsTwoChannelSafetyInput((*record)[0]) &&
        std::find(kindList_.begin(), kindList_.end(), (*record)[0]) == kindList_.end())
        kindList_.push_back((*record)[0]);

    // These members are set before KindChanged(true) runs. With the old and new kind then equal
    // for a selected entry, the stored mode survives loading instead of being replaced by a family
    // default.
    kind_ = (*record)[0];
    mode_ = (*record)[1];
    nameKey_ = key;
    interruption_ = (*record)[14];

    {
        // Filling the list changes the current index; blocking the signals keeps that from acting
        // as a selection.
        const QSignalBlocker bracket(COB_ART);
        COB_ART->clear();
        // Stays -1 if the record's kind is not listed. The combo box then shows no selection and
        // KindChanged works with kind 0.
        int selected = -1;
        for (std::size_t i = 0; i < kindList_.size(); ++i) {
            const char* text = KindNameKey(kindList_[i]);
            COB_ART->addItem(text != nullptr ? DialogText(text) : QString::fromLatin1(kUnknownKindName));
            if (kindList_[i] == kind_)
                selected = static_cast<int>(i);
        }
        COB_ART->setCurrentIndex(selected);
    }

    // KindChanged adds ticks according to the mode but does not remove all stale ones, so ticks
    // left from the previously edited device are cleared here.
    SetChecked(CB_ANLAUFTEST, false);
    SetChecked(CB_VORORT, false);
    SetChecked(CB_ACK_ALWAYS, false);
    AckGroup->SetRules(std::make_shared<ConfigurationAddressRules>(Configuration, record, name, IsNewDevice, 6));
    AckGroup->SetConfiguration(Configuration);
    KindChanged(true);

    // The address is loaded before LocalAckChanged, which fills the slave list and then shows the
    // bit address. KindChanged leaves that step out while loading for this reason.
    AckGroup->Load(AsiAddressWord{(*record)[6], (*record)[7]});
    LocalAckChanged();

    {
        const QSignalBlocker bracket(CB_SYNCZEIT_UNENDLICH);
        // Read from the record only now, because KindChanged may have replaced the time with a
        // catalogue default. InfiniteChanged then brings the edit into line with the box.
        CB_SYNCZEIT_UNENDLICH->setChecked(record->Time() == TimeField::kInfinite);
    }
    InfiniteChanged();
}

void TDeviceSlowDlg::COB_ARTChange() { KindChanged(false); }

// Adapts the whole form to the selected kind: fetches its catalogue row, presets the mode, writes
// default times into the record, then sets limits, ticks and enabled states. While loading, the
// record's own values are kept wherever the kind leaves them editable and the device is not new.
void TDeviceSlowDlg::KindChanged(bool loading)
{
    DeviceRecord* record = Record();
    const DeviceNameRecord* name = NameRecord();
    if (record == nullptr || name == nullptr)
        return;
    const int index = COB_ART->currentIndex();
    // An index of -1 or one beyond the list yields kind 0 instead of reading outside the vector.
    const int newKind = index >= 0 && index < static_cast<int>(kindList_.size()) ? kindList_[index] : 0;
    const int oldKind = kind_;
    // Only a real change by the user counts; choosing the same entry again must not reset the
    // times to their defaults.
    const bool changed = !loading && newKind != oldKind;
    DeviceData = DialogServices().DeviceData(name->Key(), newKind);
    const StDeviceData& d = DeviceData;

    L_PRELLZEIT->setText(DialogText(newKind == kTypeFilteredInput ? TextKey("L_STABILZEIT") : TextKey("L_PRELLZEIT")));

    auto in = [](int kind, std::initializer_list<int> kinds) {
        return std::find(kinds.begin(), kinds.end(), kind) != kinds.end();
    };
    // The mode is reset only when the kind crosses into another family, because the number means
    // different things there. Going from 20 to 22 presets 0, while 22 to 24 keeps the current
    // mode; entering 25 presets 2, the dependency on In-1.
    if (in(newKind, {20, 21}) && !in(oldKind, {20, 21}))
        mode_ = 1;
    else if (in(newKind, {22, 24, 30}) && !in(oldKind, {22, 24, 30}))
        mode_ = 0;
    else if (newKind == 25 && oldKind != 25)
        mode_ = 2;

    // A Test value of 0 removes the tick and 2 lets the user change it; any other value leaves the
    // tick but locks the box. Ack works the same way for local acknowledgement.
    if (d.Test == 0)
        SetChecked(CB_ANLAUFTEST, false);
    CB_ANLAUFTEST->setEnabled(d.Test == 2);
    if (d.Ack == 0)
        SetChecked(CB_VORORT, false);
    CB_VORORT->setEnabled(d.Ack == 2);

    // A stored mode may tick a box that the kind keeps disabled.
    switch (mode_) {
    case 3:
        SetChecked(CB_ANLAUFTEST, true);
        break;
    case 5:
        // Mode 5 ticks local acknowledgement without "always" but opens that box, so the user can
        // turn the combination into mode 13.
        SetChecked(CB_VORORT, true);
        CB_ACK_ALWAYS->setEnabled(true);
        break;
    case 7:
        // Mode 7 ticks all three boxes and locks "always", the same state that AckAlwaysRule
        // produces.
        SetChecked(CB_ANLAUFTEST, true);
        SetChecked(CB_VORORT, true);
        SetChecked(CB_ACK_ALWAYS, true);
        CB_ACK_ALWAYS->setEnabled(false);
        break;
    case 13:
        SetChecked(CB_VORORT, true);
        SetChecked(CB_ACK_ALWAYS, true);
        CB_ACK_ALWAYS->setEnabled(true);
        break;
    default:
        break;
    }

    const bool syncEnabled = d.Time == 2;
    EnableAll({L_SYNCZEIT, CB_SYNCZEIT_UNENDLICH, ME_SYNCZEIT, L_SYNC_UNIT}, syncEnabled);
    sync_->SetLimits(d.Min, d.Max);
    // Time has three cases: 0 means the kind uses none, so the time and byte 13 become 0; 1
    // imposes the catalogue value on every load; any other value, such as 2, takes the default
    // only for a new device or a changed kind and otherwise keeps what the record holds. The
    // stabilisation default is in counts, so a P01_value of 100 is stored as 5.
    if (d.Time == 0) {
        ME_SYNCZEIT->clear();
        record->SetTime(0);
        (*record)[13] = 0;
    } else if (d.Time == 1 || IsNewDevice || changed) {
        record->SetTime(static_cast<std::uint16_t>(d.Value));
        (*record)[13] = static_cast<std::uint8_t>(d.P01_value / 20);
    }
    // InfiniteChanged returns at once for a disabled field, so the tick has to be removed and a
    // fixed time displayed here.
    if (!syncEnabled) {
        SetChecked(CB_SYNCZEIT_UNENDLICH, false);
        // A fixed time is shown, though it cannot be changed.
        if (d.Time == 1)
            ShowSyncTime();
    }
    InfiniteChanged();

    // Only these two kinds let the user edit the stabilisation time. The enabled state matters
    // beyond looks: StoreToRecord writes 0 to byte 13 while the edit is disabled.
    const bool stabilises = newKind == kTypeSlowActionInput || newKind == kTypeFilteredInput;
    EnableAll({L_PRELLZEIT, ME_PRELLZEIT, L_PRELL_UNIT}, stabilises);
    stabilisation_->SetLimits(d.P01_min, newKind == kTypeFilteredInput ? kFilterStabilisationMax : d.P01_max);
    stabilisation_->ShowStored((*record)[13]);

    const bool priority = newKind == kTypePriorityInput;
    EnableAll({L_KONTAKT, RB_IN1, RB_IN2}, priority);
    // Reverses the numbering of SafetyInputMode: 2 selects In-1 and 1 selects In-2. Any other mode
    // leaves the buttons as they are.
    if (priority && mode_ == 2)
        SetChecked(RB_IN1, true);
    else if (priority && mode_ == 1)
        SetChecked(RB_IN2, true);

    const bool filters = newKind == kTypeFilteredInput;
    EnableAll({L_PRELLINFO, RB_TOL, RB_BREAK, RB_NOBREAK}, filters);
    // All three are unticked for kinds that do not filter, so that StoreToRecord finds neither
    // RB_BREAK nor RB_NOBREAK set and writes 0 to byte 14.
    UncheckAll({RB_TOL, RB_BREAK, RB_NOBREAK});
    if (filters) {
        if (interruption_ == 0)
            SetChecked(RB_TOL, true);
        else if (interruption_ == 1)
            SetChecked(RB_BREAK, true);
        else if (interruption_ == 2)
            SetChecked(RB_NOBREAK, true);
    }
    tolerance_->SetLimits(d.P03_min, d.P03_max);
    EnableAll({L_TOLZEIT, ME_TOLZEIT, L_TOL_UNIT}, filters && (interruption_ == 1 || interruption_ == 2));

    GB_FILTERINFO->setEnabled(newKind == kTypeSlowActionInput);
    M_FILTERINFO->setEnabled(newKind == kTypeSlowActionInput);

    // The new kind becomes the reference for the next change. The name key can depend on the kind,
    // so it is determined before ShowIcon, which looks the symbol up by that key.
    kind_ = newKind;
    nameKey_ = PrimaryIconIndex ? PrimaryIconIndex(name->Key(), newKind) : name->Key();
    ShowIcon();
    // Has the last word on the tolerance field, since it derives the state from the buttons just
    // set. With none ticked, the field is disabled and emptied.
    RB_PrellClick();
    if (!loading)
        LocalAckChanged();
}

// CB_ACK_ALWAYS has no branch: nothing else in the form depends on it, and its tick is read when
// storing.
void TDeviceSlowDlg::CB_Click(QCheckBox* sender)
{
    if (sender == CB_VORORT)
        LocalAckChanged();
    else if (sender == CB_ANLAUFTEST)
        AckAlwaysRule();
    else if (sender == CB_SYNCZEIT_UNENDLICH)
        InfiniteChanged();
}

// The member has the same name as the shared function, which it would hide; the leading :: reaches
// the function.
void TDeviceSlowDlg::AckAlwaysRule()
{
    ::AckAlwaysRule({CB_ANLAUFTEST, CB_VORORT, CB_ACK_ALWAYS, AckGroup});
}

// The callback never asks for another attempt, so a missing slave unticks the box after one pass
// and leaves the form's own MissingData flag set.
void TDeviceSlowDlg::LocalAckChanged()
{
    // No slave to acknowledge with: the block goes without local acknowledgement.
    ::LocalAckChanged({CB_ANLAUFTEST, CB_VORORT, CB_ACK_ALWAYS, AckGroup}, Record(), [this] {
        MissingData = true;
        return false;
    });
}

void TDeviceSlowDlg::ShowSyncTime()
{
    if (Record() != nullptr)
        sync_->ShowStored(Record()->Time());
}

// The label's state tells whether the kind allows editing at all; the edit cannot be used for
// this, because this method disables it for an infinite time. Without the early return, a kind
// with a fixed time would get an editable field.
void TDeviceSlowDlg::InfiniteChanged()
{
    if (!L_SYNCZEIT->isEnabled())
        return;
    if (CB_SYNCZEIT_UNENDLICH->isChecked()) {
        ME_SYNCZEIT->clear();
        ME_SYNCZEIT->setEnabled(false);
    } else {
        ME_SYNCZEIT->setEnabled(true);
        ShowSyncTime();
    }
}

// Both interruption choices other than RB_TOL need a tolerance time. It is shown again from byte
// 15 on each call, so a typed value that has not been stored is replaced when a button is clicked.
void TDeviceSlowDlg::RB_PrellClick()
{
    GB_PRELLINFO->setEnabled(RB_NOBREAK->isChecked());
    M_PRELLINFO->setEnabled(RB_NOBREAK->isChecked());
    const bool tolerates = RB_NOBREAK->isChecked() || RB_BREAK->isChecked();
    EnableAll({L_TOLZEIT, ME_TOLZEIT, L_TOL_UNIT}, tolerates);
    if (tolerates && Record() != nullptr)
        tolerance_->ShowStored((*Record())[15]);
    else
        tolerance_->Clear();
}

// Collects the three times in counts, each limited to 0 to 0xFFFF. The infinity box is checked
// first because it also disables the edit, and would otherwise be mistaken for a time fixed by the
// kind.
TDeviceSlowDlg::Times TDeviceSlowDlg::ReadTimes() const
{
    Times t;
    const DeviceRecord* record = Record();
    // A disabled synchronisation edit stands for the time the kind put into the record.
    if (CB_SYNCZEIT_UNENDLICH->isChecked())
        t.sync = TimeField::kInfinite;
    else if (!ME_SYNCZEIT->isEnabled() && record != nullptr)
        t.sync = record->Time();
    else
        t.sync = static_cast<std::uint32_t>(std::clamp<std::int64_t>(sync_->Read().counts, 0, 0xFFFF));
    t.stabilisation = static_cast<std::uint32_t>(std::clamp<std::int64_t>(stabilisation_->Read().counts, 0, 0xFFFF));
    t.tolerance = static_cast<std::uint32_t>(std::clamp<std::int64_t>(tolerance_->Read().counts, 0, 0xFFFF));
    return t;
}

// Both bounds arrive in counts and are shown in seconds: 2000 appears as 10 s. The texts go into
// one arg() call, which fills all places in a single pass, so a percent sign inside a text is not
// taken for another place.
QString TDeviceSlowDlg::RangeMessage(std::int64_t lower, std::int64_t upper) const
{
    return QStringLiteral("%1!\n%2:\t%3 s ... %4 s")
        .arg(DialogText("TEXT_003"), DialogText("TEXT_004"),
             QString::fromStdString(FormatCounts(lower, kSecondsPerCount, 1, 3)),
             QString::fromStdString(FormatCounts(upper, kSecondsPerCount, 1, 3)));
}

// Shows the message and sets the retry result; it does not stop the caller, so Validate has to
// return after each call.
void TDeviceSlowDlg::Refuse(const QString& text, QLineEdit* focus)
{
    DialogMessage(text, DialogType::Error, mbOK);
    SetModalResult(mrRetry);
    if (focus != nullptr)
        focus->setFocus();
}

// Checks one condition after another and stops at the first refusal, with the focus on the field
// concerned. The limits are those of the catalogue row that KindChanged fetched last.
void TDeviceSlowDlg::Validate()
{
    const StDeviceData& d = DeviceData;
    const Times t = ReadTimes();
    auto within = [](const TimeField* field, const QLineEdit* edit, std::int64_t counts, std::int64_t lower,
                     std::int64_t upper) {
        // A disabled edit passes, since the user cannot correct it. Both bounds are allowed
        // values: with limits of 20 and 2000, 20 passes and 19 is refused.
        return !edit->isEnabled() || (field->Read().readable && counts >= lower && counts <= upper);
    };
    if (t.sync != TimeField::kInfinite && !within(sync_, ME_SYNCZEIT, t.sync, d.Min, d.Max)) {
        Refuse(RangeMessage(d.Min, d.Max), ME_SYNCZEIT);
        return;
    }
    // Must be the same maximum that KindChanged gives to the field, otherwise the field and this
    // check would disagree for the filtering kind.
    const std::int64_t stabilisationMax = kind_ == kTypeFilteredInput ? kFilterStabilisationMax : d.P01_max;
    if (!within(stabilisation_, ME_PRELLZEIT, t.stabilisation, d.P01_min, stabilisationMax)) {
        Refuse(RangeMessage(d.P01_min, stabilisationMax), ME_PRELLZEIT);
        return;
    }
    if (!within(tolerance_, ME_TOLZEIT, t.tolerance, d.P03_min, d.P03_max)) {
        Refuse(RangeMessage(d.P03_min, d.P03_max), ME_TOLZEIT);
        return;
    }
    // The synchronisation time must be strictly longer; equal times are refused. Both are in
    // counts here, so 0.5 s against 0.5 s is 100 <= 100 and fails. Without an editable
    // stabilisation time there is nothing to compare.
    if (ME_PRELLZEIT->isEnabled() && t.sync <= t.stabilisation) {
        Refuse(QStringLiteral("%1!\n%2").arg(DialogText("TEXT_003"), DialogText(TextKey("SYNC_NOT_ABOVE_STABILISATION"))),
               ME_SYNCZEIT);
        return;
    }
    times_ = t;
}

// Writes the form back, the counterpart of LoadFromRecord. The mode and the interruption byte are
// computed from the buttons, not from the members that were filled on loading.
void TDeviceSlowDlg::StoreToRecord()
{
    TSaveDeviceDlg::StoreToRecord();
    DeviceRecord* record = Record();
    DeviceNameRecord* name = NameRecord();
    if (record == nullptr || name == nullptr)
        return;
    // Without a window (a block dropped without showing) nothing ran Validate.
    const Times t = ReadTimes();
    // Written before the mode, because SafetyInputMode is then given byte 0. A kind that is not a
    // two-channel input, such as the 0 of an empty selection, leaves the stored byte alone.
    if (IsTwoChannelSafetyInput(kind_))
        (*record)[0] = static_cast<std::uint8_t>(kind_);
    name->SetKey(static_cast<std::uint16_t>(nameKey_));
    (*record)[1] = static_cast<std::uint8_t>(SafetyInputMode(
        (*record)[0], CB_ANLAUFTEST->isChecked(), CB_VORORT->isChecked(), CB_ACK_ALWAYS->isChecked(),
        RB_IN1->isChecked()));
    (*record)[14] = RB_BREAK->isChecked() ? 1 : RB_NOBREAK->isChecked() ? 2 : 0;
    // With acknowledgement the group supplies both address bytes. Without it byte 6 becomes 0,
    // while byte 7 loses just its lowest three bits: 0x85 becomes 0x80.
    if (CB_VORORT->isChecked()) {
        AsiAddressWord word{0, 0};
        AckGroup->Store(word);
        (*record)[6] = word.slave;
        (*record)[7] = word.bit;
    } else {
        (*record)[6] = 0;
        (*record)[7] = static_cast<std::uint8_t>((*record)[7] & ~0x07);
    }
    // The time is stored in counts, while bytes 13 and 15 hold counts divided by 20, cut off at
    // 255. A stabilisation of 2000 counts is stored as 100; the division drops any remainder, so
    // 59 counts give 2.
    record->SetTime(static_cast<std::uint16_t>(t.sync));
    // A time the kind does not use leaves its byte 0: the monitor takes any other value
    // for a setting.
    (*record)[13] = ME_PRELLZEIT->isEnabled() ? static_cast<std::uint8_t>(std::min<std::uint32_t>(t.stabilisation / 20, 255)) : 0;
    (*record)[15] = ME_TOLZEIT->isEnabled() ? static_cast<std::uint8_t>(std::min<std::uint32_t>(t.tolerance / 20, 255)) : 0;
}

void TDeviceSlowDlg::ShowHelp()
{
    DialogServices().HelpTopic(DeviceHelpTopic(HelpContext, kind_, nameKey_));
}

void TDeviceSlowDlg::ShowIcon()
{
    // Uses the key chosen by KindChanged, so the picture follows the selection before anything is
    // stored. A missing symbol sets an empty pixmap, which removes the previous picture.
    const QImage symbol = NameRecord() != nullptr ? DialogServices().Symbol(nameKey_) : QImage();
    FGImage->setPixmap(symbol.isNull() ? QPixmap() : QPixmap::fromImage(symbol));
}

// --- TSaveTestAckDlg ---------------------------------------------------------------------

TSaveTestAckDlg::TSaveTestAckDlg(QWidget* owner) : TSaveDeviceDlg(owner)
{
    setObjectName(QStringLiteral("SaveTestAckDlg"));
    setWindowTitle(QStringLiteral("SaveTestAckDlg"));

    auto* kindRow = new QHBoxLayout;
    SFGDLG_L_ART = new QLabel(QStringLiteral("Bauart:"), GroupBox1);
    SFGDLG_L_ART->setObjectName(QStringLiteral("SFGDLG_L_ART"));
    // The kind is fixed in this form, so it is shown as read-only text where the other form has a
    // combo box.
    E_ART = new QLineEdit(GroupBox1);
    E_ART->setObjectName(QStringLiteral("E_ART"));
    E_ART->setReadOnly(true);
    E_ART->setMaxLength(29);
    kindRow->addWidget(SFGDLG_L_ART);
    kindRow->addWidget(E_ART, 1);
    ParameterLayout()->addLayout(kindRow);

    CB_ANLAUFTEST = CaptionLeftBox(QStringLiteral("CB_ANLAUFTEST"), QStringLiteral("Anlauftest:"), GroupBox1);
    ParameterLayout()->addWidget(CB_ANLAUFTEST, 0, Qt::AlignLeft | Qt::AlignAbsolute);

    P_SYNCZEIT = new QWidget(GroupBox1);
    P_SYNCZEIT->setObjectName(QStringLiteral("P_SYNCZEIT"));
    auto* syncRow = new QVBoxLayout(P_SYNCZEIT);
    syncRow->setContentsMargins(0, 0, 0, 0);
    sync_ = new TimeField(SecondsSpec(1, true),
                          TimeFieldNames{QStringLiteral("L_SYNCZEIT"), QStringLiteral("ME_SYNCZEIT"),
                                         QStringLiteral("DELAYDLG_Label2"), QStringLiteral("CB_SYNCZEIT_UNENDLICH")},
                          P_SYNCZEIT);
    syncRow->addWidget(sync_);
    L_SYNCZEIT = sync_->Label();
    L_SYNCZEIT->setText(QStringLiteral("Synchronisationszeit:"));
    ME_SYNCZEIT = sync_->Edit();
    DELAYDLG_Label2 = sync_->Unit();
    CB_SYNCZEIT_UNENDLICH = sync_->Infinite();
    ParameterLayout()->addWidget(P_SYNCZEIT);

    CB_VORORT = CaptionLeftBox(QStringLiteral("CB_VORORT"), QStringLiteral("Vorortquittierung:"), GroupBox1);
    ParameterLayout()->addWidget(CB_VORORT, 0, Qt::AlignLeft | Qt::AlignAbsolute);
    // Here the acknowledgement widgets stand directly in the form, without a surrounding group
    // box, so LoadFromRecord has to hide them one by one.
    AckGroup = new AddressGroup(AddressGroupNames{}, true, true, GroupBox1);
    AckGroup->SetIncludeSafe(true);
    ParameterLayout()->addWidget(AckGroup);
    CB_ACK_ALWAYS = CaptionLeftBox(QStringLiteral("CB_ACK_ALWAYS"), QStringLiteral("Immer:"), GroupBox1);
    ParameterLayout()->addWidget(CB_ACK_ALWAYS, 0, Qt::AlignLeft | Qt::AlignAbsolute);

    BitItems = AddressGroup::DefaultBitItems();
    for (QCheckBox* box : {CB_ANLAUFTEST, CB_SYNCZEIT_UNENDLICH, CB_ACK_ALWAYS, CB_VORORT})
        OnClick(box, [this, box] { CB_Click(box); });
}

// Relies on DeviceData as it stands after the base class has loaded, and leaves the widgets
// untouched if that reported missing data.
void TSaveTestAckDlg::LoadFromRecord()
{
    TSaveDeviceDlg::LoadFromRecord();
    DeviceRecord* record = Record();
    if (MissingData || record == nullptr)
        return;
    const StDeviceData& d = DeviceData;

    // Unlike the other form, which greys out unused options, this one hides them: 0 hides the
    // widgets, 2 makes them editable, and any other value shows them locked.
    CB_ANLAUFTEST->setVisible(d.Test != 0);
    CB_ANLAUFTEST->setEnabled(d.Test == 2);
    for (QWidget* w : {static_cast<QWidget*>(CB_VORORT), static_cast<QWidget*>(AckGroup),
                       static_cast<QWidget*>(CB_ACK_ALWAYS)})
        w->setVisible(d.Ack != 0);
    CB_VORORT->setEnabled(d.Ack == 2);
    P_SYNCZEIT->setVisible(d.Time != 0);
    P_SYNCZEIT->setEnabled(d.Time == 2);
    sync_->SetLimits(d.Min, d.Max);
    // A fixed time is imposed on each load, while an editable one gets the default only for a new
    // device. This must precede the copy into syncTime_ below.
    if (d.Time == 1 || (d.Time == 2 && IsNewDevice))
        record->SetTime(static_cast<std::uint16_t>(d.Value));

    SetChecked(CB_ANLAUFTEST, false);
    SetChecked(CB_VORORT, false);
    SetChecked(CB_ACK_ALWAYS, false);
    // Unpacks the mode: 3 is the test alone, 5 acknowledgement alone, 13 acknowledgement with
    // "always", and 7 all three. Any other number leaves the boxes clear.
    const int mode = (*record)[1];
    if (mode == 3 || mode == 7)
        SetChecked(CB_ANLAUFTEST, true);
    if (mode == 5 || mode == 7 || mode == 13)
        SetChecked(CB_VORORT, true);
    if (mode == 7 || mode == 13)
        SetChecked(CB_ACK_ALWAYS, true);

    const char* kindKey = KindNameKey(record->Type());
    // A kind above kTypeIndependentInput, or one without a name, is shown with the unknown name.
    E_ART->setText(kindKey != nullptr && record->Type() <= kTypeIndependentInput ? DialogText(kindKey)
                                                                                  : QString::fromLatin1(kUnknownKindName));

    AckGroup->SetRules(
        std::make_shared<ConfigurationAddressRules>(Configuration, record, NameRecord(), IsNewDevice, 6));
    AckGroup->SetConfiguration(Configuration);
    AckGroup->Load(AsiAddressWord{(*record)[6], (*record)[7]});
    // Follows the ticks and the address, both of which it reads, and sets the enabled states
    // accordingly.
    LocalAckChanged();

    // The working copy lets InfiniteChanged bring the time back after the infinity box has been
    // ticked and unticked again.
    syncTime_ = record->Time();
    {
        const QSignalBlocker bracket(CB_SYNCZEIT_UNENDLICH);
        CB_SYNCZEIT_UNENDLICH->setChecked(syncTime_ == TimeField::kInfinite);
    }
    InfiniteChanged();
}

void TSaveTestAckDlg::CB_Click(QCheckBox* sender)
{
    if (sender == CB_VORORT)
        LocalAckChanged();
    else if (sender == CB_ANLAUFTEST)
        AckAlwaysRule();
    else if (sender == CB_SYNCZEIT_UNENDLICH)
        InfiniteChanged();
}

void TSaveTestAckDlg::AckAlwaysRule()
{
    ::AckAlwaysRule({CB_ANLAUFTEST, CB_VORORT, CB_ACK_ALWAYS, AckGroup});
}

// If no slave can be offered, a visible form asks for bus information, and only an OK leads to
// another attempt. While the form is hidden the callback returns false, so the box is unticked
// without a question.
void TSaveTestAckDlg::LocalAckChanged()
{
    // The bus information may still name a slave; asked while the form is open only.
    ::LocalAckChanged({CB_ANLAUFTEST, CB_VORORT, CB_ACK_ALWAYS, AckGroup}, Record(),
                      [this] { return isVisible() && AskForBusInfo() == mrOk; });
}

void TSaveTestAckDlg::InfiniteChanged()
{
    const DeviceRecord* record = Record();
    // A forced input has no editable time, so its edit stays empty and disabled whatever the box
    // says; ReadSync then takes the time from the record.
    if (CB_SYNCZEIT_UNENDLICH->isChecked() || (record != nullptr && record->Type() == kTypeForcedInput)) {
        ME_SYNCZEIT->clear();
        ME_SYNCZEIT->setEnabled(false);
    } else {
        ME_SYNCZEIT->setEnabled(true);
        sync_->ShowStored(syncTime_);
    }
}

// The infinity box goes first, because it also disables the edit. A locked or hidden panel, or a
// disabled edit, stands for the time already in the record, or 0 without one.
std::uint32_t TSaveTestAckDlg::ReadSync() const
{
    if (CB_SYNCZEIT_UNENDLICH->isChecked())
        return TimeField::kInfinite;
    if (!ME_SYNCZEIT->isEnabled() || !P_SYNCZEIT->isEnabled())
        return Record() != nullptr ? Record()->Time() : 0;
    return static_cast<std::uint32_t>(std::clamp<std::int64_t>(sync_->Read().counts, 0, 0xFFFF));
}

// Only a time the user can edit is checked, and both limits are allowed values. syncTime_ takes
// the new value only after it has passed; a refusal sets the retry result and leaves the old one.
void TSaveTestAckDlg::Validate()
{
    const std::uint32_t sync = ReadSync();
    const bool editable = ME_SYNCZEIT->isEnabled() && P_SYNCZEIT->isEnabled();
    if (sync != TimeField::kInfinite && editable &&
        (!sync_->Read().readable || sync < static_cast<std::uint32_t>(DeviceData.Min) ||
         sync > static_cast<std::uint32_t>(DeviceData.Max))) {
        DialogMessage(QStringLiteral("%1!\n%2:\t%3 s ... %4 s")
                          .arg(DialogText("TEXT_003"), DialogText("TEXT_004"),
                               QString::fromStdString(FormatCounts(DeviceData.Min, kSecondsPerCount, 1, 3)),
                               QString::fromStdString(FormatCounts(DeviceData.Max, kSecondsPerCount, 1, 3))),
                      DialogType::Error, mbOK);
        SetModalResult(mrRetry);
        return;
    }
    syncTime_ = sync;
}

void TSaveTestAckDlg::StoreToRecord()
{
    TSaveDeviceDlg::StoreToRecord();
    DeviceRecord* record = Record();
    if (record == nullptr)
        return;
    // Packs the ticks into the mode that LoadFromRecord unpacks. The test with acknowledgement
    // comes first, since it outranks "always": all three ticked give 7, not 13. With nothing
    // ticked an independent input gets 0 and any other kind 1.
    const bool test = CB_ANLAUFTEST->isChecked();
    const bool ack = CB_VORORT->isChecked();
    (*record)[1] = static_cast<std::uint8_t>(test && ack ? 7
                                             : test      ? 3
                                             : ack       ? (CB_ACK_ALWAYS->isChecked() ? 13 : 5)
                                             : record->Type() == kTypeIndependentInput ? 0
                                                                                        : 1);
    // Without acknowledgement, bit 5 of byte 6 and the upper five bits of byte 7 are kept and the
    // rest is cleared: 0x25 becomes 0x20.
    if (ack) {
        AsiAddressWord word{0, 0};
        AckGroup->Store(word);
        (*record)[6] = word.slave;
        (*record)[7] = word.bit;
    } else {
        (*record)[6] = static_cast<std::uint8_t>((*record)[6] & 0x20);
        (*record)[7] = static_cast<std::uint8_t>((*record)[7] & ~0x07);
    }
    // For a locked or forced time ReadSync returns the record's own value, so this writes it back
    // unchanged.
    record->SetTime(static_cast<std::uint16_t>(ReadSync()));
}

// --- Creation ------------------------------------------------------------------------------

void CreateSafetyInputDialogs(QWidget* owner)
{
    CreateDialogInstance(DeviceSlowDlg, owner, DeviceDialogKind::kDeviceSlow);
    CreateDialogInstance(SaveTestAckDlg, owner, DeviceDialogKind::kNone);
}

void DestroySafetyInputDialogs()
{
    // Destroyed in the reverse order of creation.
    DestroyDialogInstance(SaveTestAckDlg);
    DestroyDialogInstance(DeviceSlowDlg);
}
