/*
 * Edits two block records: muting, with its sensors, times and enable and interruption signals,
 * and muting restart, with its time and start button source. Loading turns record bytes into
 * address words, flags and widget states; handlers keep them in step, and storing rebuilds the
 * bytes. Of the sensors, just the first is stored and the others are computed from it. Enable and
 * interruption share one record word, the enable sitting one bit after the interruption. While
 * updating_ is set, the address and bit handlers ignore changes made by code, and controls
 * disabled inside the muting form count as unused on storing.
 */
#include "TDeviceMutingDlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>

#include "AddressGroup.h"
#include "AddressSelection.h"
#include "BlockText.h"
#include "Controls.h"
#include "DialogHost.h"
#include "DialogInstance.h"
#include "OASiKonfiguration.h"
#include "SlaveAddress.h"
#include "TimeField.h"

using namespace vistel::ui;

// Both pointers stay null until CreateMutingDialogs runs.
TDeviceMutingDlg* DeviceMutingDlg = nullptr;
TDeviceMutingRestartDlg* DeviceMutingRestartDlg = nullptr;

namespace {

// Holds a flag set for a scope.
class FlagScope {
public:
    // Remembers the old value instead of clearing the flag at the end. Scopes nest here, for
    // example LoadFromRecord, ModeChanged and SensorAddressChanged, and an inner one must not
    // release the flag while the outer one is still working.
    explicit FlagScope(bool& flag) : flag_(flag), saved_(flag) { flag_ = true; }
    ~FlagScope() { flag_ = saved_; }
    FlagScope(const FlagScope&) = delete;
    FlagScope& operator=(const FlagScope&) = delete;

private:
    bool& flag_;
    bool saved_;
};

// Describes a time field in seconds. The storage divisor is 4 for the two times kept in a single
// byte (record bytes 14 and 15) and 1 for the 16-bit times; StoreToRecord divides by the same 4,
// so the two places have to agree.
TimeFieldSpec Spec(const QString& mask, int width, int precision, int storageDivisor)
{
    TimeFieldSpec spec;
    spec.scale = kSecondsPerCount;
    spec.precision = precision;
    spec.width = width;
    spec.mask = mask;
    spec.unit = QStringLiteral("s");
    spec.storageDivisor = storageDivisor;
    spec.raiseToMinimum = true;
    return spec;
}

// The field belongs to its Qt parent. Callers keep plain pointers to it and to its label, edit and
// unit, which must not outlive the dialog.
TimeField* MakeTime(const TimeFieldSpec& spec, const QString& label, const QString& edit, const QString& unit,
                    const QString& caption, QWidget* parent)
{
    auto* field = new TimeField(spec, TimeFieldNames{label, edit, unit, QString()}, parent);
    field->Label()->setText(caption);
    return field;
}

QRadioButton* Radio(const QString& name, const QString& caption, QWidget* parent)
{
    auto* button = new QRadioButton(caption, parent);
    button->setObjectName(name);
    return button;
}

QCheckBox* Box(const QString& name, const QString& caption, QWidget* parent)
{
    auto* box = new QCheckBox(caption, parent);
    box->setObjectName(name);
    return box;
}

QLabel* Label(const QString& name, const QString& caption, QWidget* parent)
{
    auto* label = new QLabel(caption, parent);
    label->setObjectName(name);
    return label;
}

// A read-only panel with a sunken frame, as the derived sensors show their values.
QLabel* Panel(const QString& name, QWidget* parent)
{
    // The dash is also what SensorBitChanged shows for a sensor that is not in use.
    QLabel* panel = Label(name, QStringLiteral("-"), parent);
    panel->setFrameShape(QFrame::Panel);
    panel->setFrameShadow(QFrame::Sunken);
    panel->setAlignment(Qt::AlignCenter);
    panel->setMinimumWidth(48);
    return panel;
}

// Changes a button without running the handlers connected to it. Code that needs the effect of a
// click has to call the handler itself, as LoadFromRecord does with RB_MUTING_MODE_Click.
void SetChecked(QAbstractButton* button, bool checked)
{
    const QSignalBlocker bracket(button);
    if (!checked && button->autoExclusive()) {
        // Auto-exclusive buttons refuse to uncheck the checked one of their group.
        button->setAutoExclusive(false);
        button->setChecked(false);
        button->setAutoExclusive(true);
        return;
    }
    button->setChecked(checked);
}

// Kinds other than A and B fall to the standard button. Since the button's signals are blocked,
// callers follow up with the group's SlaveTypeChanged so that its lists match the kind.
void CheckKindButton(AddressGroup& group, int kind)
{
    SetChecked(kind == AsiAddressWord::kASlave   ? group.RB_ASLAVE
               : kind == AsiAddressWord::kBSlave ? group.RB_BSLAVE
                                                 : group.RB_STANDARDSLAVE,
               true);
}

bool IsABKind(int kind) { return kind == AsiAddressWord::kASlave || kind == AsiAddressWord::kBSlave; }

// An address word takes two consecutive bytes, the slave byte first and the bit byte after it.
AsiAddressWord WordAt(const DeviceRecord& record, std::size_t offset)
{
    return AsiAddressWord{record[offset], record[offset + 1]};
}

void PutWord(DeviceRecord& record, std::size_t offset, const AsiAddressWord& word)
{
    record[offset] = word.slave;
    record[offset + 1] = word.bit;
}

// The bit number moved by `step` within its In/Out group (after 3 comes 0).
AsiAddressWord StepBit(AsiAddressWord word, int step)
{
    // Adding 4 keeps the sum from going negative before the mask: bit 0 with step -1 gives (0 - 1
    // + 4) & 3 = 3, and bit 3 with step 1 gives 8 & 3 = 0. The other bits of the byte, including
    // the output flag 0x04, stay as they are.
    word.bit = static_cast<std::uint8_t>((word.bit & ~0x03) | ((word.BitNumber() + step + 4) & 0x03));
    return word;
}

AsiAddressWord WithKind(AsiAddressWord word, int kind)
{
    // The kind sits in bits 6 and 7. The mask 0x3F keeps the five address bits and bit 5, so the
    // slave stays at its address.
    word.slave = static_cast<std::uint8_t>((word.slave & 0x3F) | kind << 6);
    return word;
}

AsiAddressWord WithOutputBit(AsiAddressWord word, bool output)
{
    // Bit 0x04 tells an output from an input; the number in the two bits below is kept.
    word.bit = static_cast<std::uint8_t>(output ? word.bit | 0x04 : word.bit & ~0x04);
    return word;
}

// Empties a list without running its selection handler. A null list is accepted.
void ClearCombo(QComboBox* combo)
{
    if (combo == nullptr)
        return;
    const QSignalBlocker bracket(combo);
    combo->clear();
}

// Puts back the entries that trimming or the group took out. The offset has to return to 0 with
// them, because it describes how the shown list is shifted, and SensorAddressChanged allows a
// second slave just when it is 0.
void ResetBits(AddressGroup& group)
{
    const QSignalBlocker bracket(group.COB_BIT_ADRESSE);
    group.COB_BIT_ADRESSE->clear();
    group.COB_BIT_ADRESSE->addItems(group.BitItems);
    group.BitListOffset = 0;
}

// Limits a count before it is narrowed to its record field. Without this, 70000 counts cast to 16
// bits would wrap to 4464; with a maximum of 0xFFFF they become 65535, and negative counts become
// 0.
std::uint32_t Clamped(std::int64_t counts, std::int64_t maximum)
{
    return static_cast<std::uint32_t>(std::clamp<std::int64_t>(counts, 0, maximum));
}

// Builds the widget names of one signal from its key: "SENSOR" gives COB_SENSOR_STD_ADRESSE,
// CB_SENSOR_INVERT and so on. The three groups of the muting form thereby get distinct object
// names.
AddressGroupNames SignalNames(const QString& signal)
{
    AddressGroupNames n;
    n.slaveTypePanel = QStringLiteral("P_%1_SLAVE_TYP").arg(signal);
    n.slaveTypeLabel = QStringLiteral("L_%1_SLAVE_TYP").arg(signal);
    n.standard = QStringLiteral("RB_%1_STD_SLAVE").arg(signal);
    n.a = QStringLiteral("RB_%1_A_SLAVE").arg(signal);
    n.b = QStringLiteral("RB_%1_B_SLAVE").arg(signal);
    n.addressPanel = QStringLiteral("P_%1_STD_ADRESSE").arg(signal);
    n.addressLabel = QStringLiteral("L_%1_STD_ADRESSE").arg(signal);
    n.address = QStringLiteral("COB_%1_STD_ADRESSE").arg(signal);
    n.bitLabel = QStringLiteral("L_%1_BIT_ADRESSE").arg(signal);
    n.bit = QStringLiteral("COB_%1_BIT_ADRESSE").arg(signal);
    n.invert = QStringLiteral("CB_%1_INVERT").arg(signal);
    return n;
}

// Fills a signal's address list, asking for the bus information while it stays empty;
// false when the user gives up.
bool FillWithBusInfo(TDeviceDlg& dlg, AddressGroup& group, const AsiAddressWord& word)
{
    // The list is filled again after a confirmed answer, and the question returns if data is still
    // missing. The loop ends with a filled list or with an answer other than mrOk.
    for (;;) {
        group.MissingData = false;
        group.FillAddressList(0, word.Address(), 0, true, word.OnCircuit2(), true);
        if (!group.MissingData)
            return true;
        const bool saved = dlg.MissingData;
        // Raised just for the question and then put back, so that a signal's missing data does not
        // change the state the dialog was loaded with.
        dlg.MissingData = true;
        const int answer = dlg.AskForBusInfo();
        dlg.MissingData = saved;
        if (answer != mrOk)
            return false;
        // What the bus information dialog confirmed stays, even if this dialog is cancelled.
        if (dlg.Configuration != nullptr)
            dlg.ImageBackup = dlg.Configuration->Image();
    }
}

}  // namespace

// --- TDeviceMutingDlg --------------------------------------------------------------------

TDeviceMutingDlg::TDeviceMutingDlg(QWidget* owner) : TDeviceDlg(owner)
{
    setObjectName(QStringLiteral("DeviceMutingDlg"));
    setWindowTitle(QStringLiteral("DeviceMutingDlg"));

    PC_MUTING_PARAMETERS = new QTabWidget(GroupBox1);
    PC_MUTING_PARAMETERS->setObjectName(QStringLiteral("PC_MUTING_PARAMETERS"));
    ParameterLayout()->addWidget(PC_MUTING_PARAMETERS);

    // Page "Modes".
    TS_MUTING_MODES = new QWidget;
    TS_MUTING_MODES->setObjectName(QStringLiteral("TS_MUTING_MODES"));
    PC_MUTING_PARAMETERS->addTab(TS_MUTING_MODES, QStringLiteral("Modes"));
    auto* modes = new QVBoxLayout(TS_MUTING_MODES);

    GroupBox2 = new QGroupBox(TS_MUTING_MODES);
    GroupBox2->setObjectName(QStringLiteral("GroupBox2"));
    auto* kinds = new QHBoxLayout(GroupBox2);
    // Parallel or sequential is chosen here, the direction by three more buttons in another group
    // box. The different parents make them two independent exclusive groups, so one button can be
    // checked in both at the same time.
    RB_MUTING_MODE_0 = Radio(QStringLiteral("RB_MUTING_MODE_0"), QStringLiteral("&2 parallel"), GroupBox2);
    RB_MUTING_MODE_0->setChecked(true);
    RB_MUTING_MODE_SEQ = Radio(QStringLiteral("RB_MUTING_MODE_SEQ"), QStringLiteral("&4 sequentiell"), GroupBox2);
    kinds->addWidget(RB_MUTING_MODE_0);
    kinds->addWidget(RB_MUTING_MODE_SEQ);
    kinds->addStretch(1);
    modes->addWidget(GroupBox2);

    GB_MODE_PAR = new QGroupBox(QStringLiteral("2 Sensoren parallel"), TS_MUTING_MODES);
    GB_MODE_PAR->setObjectName(QStringLiteral("GB_MODE_PAR"));
    auto* parallel = new QVBoxLayout(GB_MODE_PAR);
    // Four digits with two decimals, kept in one byte as a quarter of the count.
    maxDelta_ = MakeTime(Spec(QStringLiteral("9.99;2;_"), 4, 2, 4), QStringLiteral("L_MUTING_MAX_TIME_DELTA"),
                         QStringLiteral("ME_MUTING_MAX_TIME_DELTA"), QStringLiteral("L_MAX_TIME_UNIT"),
                         QStringLiteral("Maximale Zeitdifferenz:"), GB_MODE_PAR);
    L_MUTING_MAX_TIME_DELTA = maxDelta_->Label();
    ME_MUTING_MAX_TIME_DELTA = maxDelta_->Edit();
    L_MAX_TIME_UNIT = maxDelta_->Unit();
    parallel->addWidget(maxDelta_);
    modes->addWidget(GB_MODE_PAR);

    GB_MODE_SEQ = new QGroupBox(QStringLiteral("4 Sensoren sequentiell"), TS_MUTING_MODES);
    GB_MODE_SEQ->setObjectName(QStringLiteral("GB_MODE_SEQ"));
    auto* sequence = new QVBoxLayout(GB_MODE_SEQ);
    RB_MUTING_MODE_1 = Radio(QStringLiteral("RB_MUTING_MODE_1"), QStringLiteral("nur vorwärts"), GB_MODE_SEQ);
    RB_MUTING_MODE_1->setChecked(true);
    RB_MUTING_MODE_2 = Radio(QStringLiteral("RB_MUTING_MODE_2"),
                             QStringLiteral("Richtungswechsel außerhalb Mutingbereich"), GB_MODE_SEQ);
    RB_MUTING_MODE_3 = Radio(QStringLiteral("RB_MUTING_MODE_3"),
                             QStringLiteral("Richtungswechsel innerhalb Mutingbereich"), GB_MODE_SEQ);
    CB_MUTING_FOLLOW = Box(QStringLiteral("CB_MUTING_FOLLOW"), QStringLiteral("Dichte Mutingfolge"), GB_MODE_SEQ);
    for (QWidget* w : {static_cast<QWidget*>(RB_MUTING_MODE_1), static_cast<QWidget*>(RB_MUTING_MODE_2),
                       static_cast<QWidget*>(RB_MUTING_MODE_3), static_cast<QWidget*>(CB_MUTING_FOLLOW)})
        sequence->addWidget(w);
    modes->addWidget(GB_MODE_SEQ);

    GroupBox4 = new QGroupBox(TS_MUTING_MODES);
    GroupBox4->setObjectName(QStringLiteral("GroupBox4"));
    auto* end = new QVBoxLayout(GroupBox4);
    CB_MUTING_ENDE = Box(QStringLiteral("CB_MUTING_ENDE"), QStringLiteral("Vorzeitiges Mutingende"), GroupBox4);
    end->addWidget(CB_MUTING_ENDE);
    // Up to 999.999 s in the mask, kept undivided in the 16 bits of record bytes 12 and 13.
    extension_ = MakeTime(Spec(QStringLiteral("999.999;3;_"), 7, 3, 1), QStringLiteral("L_MUTING_EXTENSION"),
                          QStringLiteral("ME_MUTING_EXTENSION"), QStringLiteral("L_EXTENSION_UNIT"),
                          QStringLiteral("Verlängerung:"), GroupBox4);
    L_MUTING_EXTENSION = extension_->Label();
    ME_MUTING_EXTENSION = extension_->Edit();
    L_EXTENSION_UNIT = extension_->Unit();
    end->addWidget(extension_);
    modes->addWidget(GroupBox4);
    modes->addStretch(1);

    // Page "Sensoren".
    TS_MUTING_SENSOREN = new QWidget;
    TS_MUTING_SENSOREN->setObjectName(QStringLiteral("TS_MUTING_SENSOREN"));
    PC_MUTING_PARAMETERS->addTab(TS_MUTING_SENSOREN, QStringLiteral("Sensoren"));
    auto* sensors = new QVBoxLayout(TS_MUTING_SENSOREN);

    // A widget of its own for the slave count, so that "1" and "2" exclude each other without
    // joining other radio buttons on the page.
    auto* count = new QWidget(TS_MUTING_SENSOREN);
    auto* countRow = new QHBoxLayout(count);
    countRow->setContentsMargins(0, 0, 0, 0);
    L_SLAVE_ANZAHL = Label(QStringLiteral("L_SLAVE_ANZAHL"), QStringLiteral("Anzahl Slaves:"), count);
    RB_1_SLAVE = Radio(QStringLiteral("RB_1_SLAVE"), QStringLiteral("&1"), count);
    RB_1_SLAVE->setChecked(true);
    RB_2_SLAVE = Radio(QStringLiteral("RB_2_SLAVE"), QStringLiteral("&2"), count);
    countRow->addWidget(L_SLAVE_ANZAHL);
    countRow->addWidget(RB_1_SLAVE);
    countRow->addWidget(RB_2_SLAVE);
    countRow->addStretch(1);
    sensors->addWidget(count);

    SensorGroup = new AddressGroup(SignalNames(QStringLiteral("SENSOR")), true, true, TS_MUTING_SENSOREN);
    // The sensors leave out what the enable and interruption groups include further down, where
    // the same switch is set to true.
    SensorGroup->SetIncludeSafe(false);
    // The sensor rows: sensor 1 is chosen, the others follow from it.
    {
        QWidget* panel = SensorGroup->P_STD_ADRESSE;
        // Relies on the address group laying out its panel in a QGridLayout; the four widgets are
        // then rearranged in that same grid.
        auto* grid = qobject_cast<QGridLayout*>(panel->layout());
        for (QWidget* w : {static_cast<QWidget*>(SensorGroup->L_STD_ADRESSE),
                           static_cast<QWidget*>(SensorGroup->COB_STD_ADRESSE),
                           static_cast<QWidget*>(SensorGroup->L_BIT_ADRESSE),
                           static_cast<QWidget*>(SensorGroup->COB_BIT_ADRESSE)})
            grid->removeWidget(w);
        // The captions move to row 0 and sensor 1 to row 1, which leaves column 0 for the sensor
        // names. Taking a widget out of the layout does not change its parent, so it stays in the
        // panel.
        grid->setColumnStretch(2, 0);
        grid->addWidget(SensorGroup->L_STD_ADRESSE, 0, 1);
        grid->addWidget(SensorGroup->L_BIT_ADRESSE, 0, 2);
        L_SENSOR_1 = Label(QStringLiteral("L_SENSOR_1"), QStringLiteral("Sensor 1:"), panel);
        grid->addWidget(L_SENSOR_1, 1, 0);
        grid->addWidget(SensorGroup->COB_STD_ADRESSE, 1, 1);
        grid->addWidget(SensorGroup->COB_BIT_ADRESSE, 1, 2);
        // The table holds the addresses of the member pointers, so the loop below fills the
        // members themselves. Sensor n lands in grid row n: i = 0 creates L_SENSOR_2, P_ADDR_2 and
        // P_BIT_2 in row 2.
        QLabel** rows[3][3] = {{&L_SENSOR_2, &P_ADDR_2, &P_BIT_2},
                               {&L_SENSOR_3, &P_ADDR_3, &P_BIT_3},
                               {&L_SENSOR_4, &P_ADDR_4, &P_BIT_4}};
        for (int i = 0; i < 3; ++i) {
            const QString n = QString::number(i + 2);
            *rows[i][0] = Label(QStringLiteral("L_SENSOR_") + n, QStringLiteral("Sensor %1:").arg(n), panel);
            *rows[i][1] = Panel(QStringLiteral("P_ADDR_") + n, panel);
            *rows[i][2] = Panel(QStringLiteral("P_BIT_") + n, panel);
            for (int c = 0; c < 3; ++c)
                grid->addWidget(*rows[i][c], i + 2, c);
        }
        grid->setColumnStretch(3, 1);
    }
    sensors->addWidget(SensorGroup);
    tolerance_ = MakeTime(Spec(QStringLiteral("9.99;2;_"), 4, 2, 4), QStringLiteral("L_MUTING_TOL_TIME"),
                          QStringLiteral("ME_MUTING_TOL_TIME"), QStringLiteral("L_TOL_TIME_UNIT"),
                          QStringLiteral("Tolerierte Unterbrechungszeit:"), TS_MUTING_SENSOREN);
    L_MUTING_TOL_TIME = tolerance_->Label();
    ME_MUTING_TOL_TIME = tolerance_->Edit();
    L_TOL_TIME_UNIT = tolerance_->Unit();
    sensors->addWidget(tolerance_);
    sensors->addStretch(1);

    // Page "Überwachung".
    TS_MONITORING = new QWidget;
    TS_MONITORING->setObjectName(QStringLiteral("TS_MONITORING"));
    PC_MUTING_PARAMETERS->addTab(TS_MONITORING, QStringLiteral("Überwachung"));
    auto* monitoring = new QVBoxLayout(TS_MONITORING);

    GB_TIMEOUT = new QGroupBox(QStringLiteral("Timeout"), TS_MONITORING);
    GB_TIMEOUT->setObjectName(QStringLiteral("GB_TIMEOUT"));
    auto* timeout = new QVBoxLayout(GB_TIMEOUT);
    timeout_ = MakeTime(Spec(QStringLiteral("999.999;3;_"), 7, 3, 1), QStringLiteral("L_MUTING_TIMEOUT"),
                        QStringLiteral("ME_MUTING_TIMEOUT"), QStringLiteral("L_TIMEOUT_UNIT"),
                        QStringLiteral("Überwachungszeit:"), GB_TIMEOUT);
    L_MUTING_TIMEOUT = timeout_->Label();
    ME_MUTING_TIMEOUT = timeout_->Edit();
    L_TIMEOUT_UNIT = timeout_->Unit();
    timeout->addWidget(timeout_);
    CB_MUTING_BREAK = Box(QStringLiteral("CB_MUTING_BREAK"), QStringLiteral("Unterbrechung"), GB_TIMEOUT);
    timeout->addWidget(CB_MUTING_BREAK);
    BreakGroup = new AddressGroup(SignalNames(QStringLiteral("BREAK")), true, true, GB_TIMEOUT);
    BreakGroup->SetIncludeSafe(true);
    timeout->addWidget(BreakGroup);
    monitoring->addWidget(GB_TIMEOUT);

    GB_ENABLE = new QGroupBox(QStringLiteral("Enable"), TS_MONITORING);
    GB_ENABLE->setObjectName(QStringLiteral("GB_ENABLE"));
    auto* enable = new QVBoxLayout(GB_ENABLE);
    CB_ENABLE_DYNAMIC = Box(QStringLiteral("CB_ENABLE_DYNAMIC"), QStringLiteral("Enable dynamisch"), GB_ENABLE);
    enable->addWidget(CB_ENABLE_DYNAMIC);
    EnableGroup = new AddressGroup(SignalNames(QStringLiteral("ENABLE")), true, true, GB_ENABLE);
    EnableGroup->SetIncludeSafe(true);
    enable->addWidget(EnableGroup);
    monitoring->addWidget(GB_ENABLE);
    monitoring->addStretch(1);

    // SensorBitChanged looks up a bit's name here by the low three bits of its word. It is the
    // full list, independent of what has been trimmed from the groups' own lists.
    BitItems = AddressGroup::DefaultBitItems();

    // The groups' own handlers run first; these add what the muting block needs.
    for (QRadioButton* b : {RB_MUTING_MODE_0, RB_MUTING_MODE_SEQ, RB_MUTING_MODE_1, RB_MUTING_MODE_2, RB_MUTING_MODE_3})
        OnClick(b, [this, b] { RB_MUTING_MODE_Click(b); });
    OnClick(CB_ENABLE_DYNAMIC, [this] { CB_ENABLE_Click(); });
    OnClick(CB_MUTING_BREAK, [this] { CB_MUTING_BREAKClick(); });
    for (QRadioButton* b : {SensorGroup->RB_STANDARDSLAVE, SensorGroup->RB_ASLAVE, SensorGroup->RB_BSLAVE})
        OnClick(b, [this] { RB_SENSOR_SLAVEClick(); });
    // The select handlers return at once while updating_ is set, so lists filled by code do not
    // start another round of updates.
    OnUserSelect(SensorGroup->COB_STD_ADRESSE, [this] { COB_SENSOR_STD_ADRESSEChange(); });
    OnUserSelect(SensorGroup->COB_BIT_ADRESSE, [this] { COB_SENSOR_BIT_ADRESSEChange(); });
    for (QRadioButton* b : {EnableGroup->RB_STANDARDSLAVE, EnableGroup->RB_ASLAVE, EnableGroup->RB_BSLAVE})
        OnClick(b, [this] { RB_ENABLE_SLAVEClick(); });
    OnUserSelect(EnableGroup->COB_STD_ADRESSE, [this] { COB_ENABLE_STD_ADRESSEChange(); });
    OnUserSelect(EnableGroup->COB_BIT_ADRESSE, [this] { COB_ENABLE_BIT_ADRESSEChange(); });
    for (QRadioButton* b : {BreakGroup->RB_STANDARDSLAVE, BreakGroup->RB_ASLAVE, BreakGroup->RB_BSLAVE})
        OnClick(b, [this] { RB_BREAK_SLAVEClick(); });
    OnUserSelect(BreakGroup->COB_STD_ADRESSE, [this] { COB_BREAK_STD_ADRESSEChange(); });
    OnUserSelect(BreakGroup->COB_BIT_ADRESSE, [this] { COB_BREAK_BIT_ADRESSEChange(); });
    OnClick(BreakGroup->CB_INVERT, [this] { CB_BREAK_INVERTClick(); });
    OnClick(EnableGroup->CB_INVERT, [this] { CB_ENABLE_INVERTClick(); });
    // Storing the word is enough here. The rows of sensors 2 to 4 show address, kind letter and
    // bit name, none of which depends on the inversion.
    OnClick(SensorGroup->CB_INVERT, [this] { StoreSignalAddress(*SensorGroup); });
    for (QRadioButton* b : {RB_1_SLAVE, RB_2_SLAVE})
        OnClick(b, [this, b] { RB_X_SLAVEClick(b); });
}

// Tells whether a control is enabled within this dialog, whatever the state of the dialog itself.
// A disabled container between the control and the dialog, such as GroupBox1 or an address group,
// still makes it inactive.
bool TDeviceMutingDlg::Active(const QWidget* widget) const { return widget->isEnabledTo(this); }

bool TDeviceMutingDlg::IsSequential() const { return RB_MUTING_MODE_SEQ->isChecked(); }

// Links a group to the word it edits. A group that is neither interruption nor enable is taken as
// the sensor group.
AsiAddressWord& TDeviceMutingDlg::WordOf(AddressGroup& group)
{
    return &group == BreakGroup ? BreakWord : &group == EnableGroup ? EnableWord : SensorWord;
}

// Computes a sensor's address from the record alone, reading bytes 1, 6 and 7. The index starts at
// 0, so 1 means sensor 2 and 3 means sensor 4; an index outside 1 to 3 returns the stored sensor
// 1. The bit byte's remaining flags, such as inversion, are carried along from sensor 1.
AsiAddressWord TDeviceMutingDlg::GetSensorAddress(const DeviceRecord& record, int sensor)
{
    const AsiAddressWord first = WordAt(record, 6);
    if (sensor <= 0 || sensor > 3)
        return first;
    AsiAddressWord word = first;
    const bool twoSlaves = (record[1] & muting::kTwoSlaves) != 0;

    if (twoSlaves) {
        // With two slaves the sensors alternate between them, and the second pair uses the next
        // bit. Starting from 5A bit 0 the four are 5A bit 0, 5B bit 0, 5A bit 1 and 5B bit 1.
        // Standard slaves 5 and 6 give 5, 6, 5, 6 with the same bits.
        if (IsABKind(first.Kind())) {
            word = WithKind(word, sensor == 2 ? AsiAddressWord::kASlave : AsiAddressWord::kBSlave);
        } else if (sensor != 2) {
            // The next address of the same circuit; 31 wraps to 0, which no check accepts.
            word.slave = static_cast<std::uint8_t>((word.slave & ~0x1F) | ((first.Address() + 1) & 0x1F));
        }
        return sensor >= 2 ? StepBit(word, 1) : word;
    }
    // On one slave the inputs simply count on and wrap: sensor 1 on input 2 puts the others on
    // inputs 3, 0 and 1.
    if (!first.IsOutputBit())
        return StepBit(word, sensor);
    // Sensor 1 on output m: inputs m and m + 1, then output m + 1.
    switch (sensor) {
    case 1: return WithOutputBit(word, false);
    case 2: return StepBit(WithOutputBit(word, false), 1);
    default: return StepBit(word, 1);
    }
}

// A copy of the record with the mode, slave count and sensor 1 as the form shows them now, so that
// the other sensors can be computed before anything is stored. Byte 1 of the copy carries the mode
// and slave count alone, without the other flags, so the copy is not meant to replace the record.
// Without a record it starts from an empty one.
DeviceRecord TDeviceMutingDlg::WorkingRecord() const
{
    DeviceRecord record = Record() != nullptr ? *Record() : DeviceRecord{};
    int mode = muting::kModeParallel;
    if (IsSequential())
        mode = RB_MUTING_MODE_3->isChecked()   ? muting::kModeTurnInside
             : RB_MUTING_MODE_2->isChecked() ? muting::kModeTurnOutside
                                             : muting::kModeForward;
    record[1] = static_cast<std::uint8_t>(mode | (TwoSlaves ? muting::kTwoSlaves : 0));
    PutWord(record, 6, SensorWord);
    return record;
}

// Brings a word up to date from its group. An unused signal ends up as a zero word, and address 0
// is what SensorBitChanged takes as "no sensor".
void TDeviceMutingDlg::StoreSlaveAddress(AddressGroup& group, AsiAddressWord& word) const
{
    // A disabled list stands for no signal; the group's own test would also follow a form
    // that is disabled as a whole.
    if (!Active(group.COB_STD_ADRESSE)) {
        word = AsiAddressWord{0, 0};
        return;
    }
    group.Store(word);
}

void TDeviceMutingDlg::StoreSignalAddress(AddressGroup& group) { StoreSlaveAddress(group, WordOf(group)); }

// The group refreshes its list first, then the entries a muting signal cannot use are taken out
// again and the word is stored. For the sensor group this goes through SensorAddressChanged, which
// also updates the other sensors' rows.
void TDeviceMutingDlg::RefreshBitList(AddressGroup& group)
{
    group.RefreshBitList();
    if (&group == SensorGroup) {
        SensorAddressChanged();
        return;
    }
    TrimSignalBits(group);
    StoreSignalAddress(group);
}

// Follows the same order as RefreshBitList: the group reacts to the new kind, then the list is
// narrowed, then the word is stored.
void TDeviceMutingDlg::SlaveTypeChanged(AddressGroup& group)
{
    group.SlaveTypeChanged(&group != SensorGroup);
    if (&group == SensorGroup) {
        SensorAddressChanged();
        return;
    }
    TrimSignalBits(group);
    StoreSignalAddress(group);
}

// Fills the form in an order the parts depend on: flags, limits, words, groups, mode and slave
// count, sensor 1, times, then the two signals. updating_ is held throughout, so the select
// handlers stay quiet while the lists are built.
void TDeviceMutingDlg::LoadFromRecord()
{
    TDeviceDlg::LoadFromRecord();
    DeviceRecord* record = Record();
    if (record == nullptr)
        return;
    DeviceRecord& r = *record;
    const FlagScope scope(updating_);
    // A read-only edit before this one left the frame disabled; the lists read their state.
    GroupBox1->setEnabled(true);
    const StDeviceData& d = DeviceData;

    Mode = r[1];
    BreakUsed = (Mode & muting::kBreakUsed) != 0;
    TwoSlaves = (Mode & muting::kTwoSlaves) != 0;
    // A new block takes its times from the catalogue data. The one-byte times are stored as a
    // quarter of the count, so a P02_value of 100 becomes 25, and the time difference stays 0 when
    // the mode is not parallel. Writing them into the record first lets the code below show new
    // and existing blocks the same way.
    if (IsNewDevice) {
        r.SetTime(static_cast<std::uint16_t>(d.Value));
        r[12] = static_cast<std::uint8_t>(d.P01_value);
        r[13] = static_cast<std::uint8_t>(d.P01_value >> 8);
        r[14] = (Mode & muting::kModeMask) != muting::kModeParallel ? 0 : static_cast<std::uint8_t>(d.P02_value / 4);
        r[15] = static_cast<std::uint8_t>(d.P03_value / 4);
    }
    timeout_->SetLimits(d.Min, d.Max);
    extension_->SetLimits(d.P01_min, d.P01_max);
    maxDelta_->SetLimits(d.P02_min, d.P02_max);
    tolerance_->SetLimits(d.P03_min, d.P03_max);

    // Bytes 4 and 5 hold one word for both signals. It belongs to the interruption if that is used
    // and otherwise to the enable. With the interruption on output 0, the enable is worked out as
    // output 1.
    SensorWord = WordAt(r, 6);
    EnableWord = WordAt(r, 4);
    BreakWord = WordAt(r, 4);
    // Both signals share one slave; the record keeps the interruption's word only.
    if (BreakUsed)
        EnableWord = StepBit(BreakWord, 1);
    EnableUsed = (Mode & muting::kEnableMask) == muting::kEnableDynamic;

    // The groups are enabled before they are filled, since a signal switched off in the block
    // edited before has left its group disabled. The full bit lists replace those trimmed then.
    for (AddressGroup* g : {SensorGroup, BreakGroup, EnableGroup}) {
        g->setEnabled(true);
        g->SetConfiguration(Configuration);
        ResetBits(*g);
    }
    // The rules are built for the record offset of the word: 6 for the sensor, 4 for the word that
    // both signals share.
    SensorGroup->SetRules(BlockAddressRules(*this, 6));
    BreakGroup->SetRules(BlockAddressRules(*this, 4));
    EnableGroup->SetRules(BlockAddressRules(*this, 4));

    // The mode and slave count first: the sensor's bit list depends on them.
    const int mode = Mode & muting::kModeMask;
    // The direction buttons are set before RB_MUTING_MODE_Click runs below. Called for the
    // sequential mode, it picks "nur vorwärts" if neither of the other two is checked, so a stored
    // change of direction has to be in place by then.
    SetChecked(mode == muting::kModeParallel ? RB_MUTING_MODE_0 : RB_MUTING_MODE_SEQ, true);
    if (mode != muting::kModeParallel)
        SetChecked(mode == muting::kModeForward       ? RB_MUTING_MODE_1
                   : mode == muting::kModeTurnOutside ? RB_MUTING_MODE_2
                                                      : RB_MUTING_MODE_3,
                   true);
    SetChecked(TwoSlaves ? RB_2_SLAVE : RB_1_SLAVE, true);

    SensorGroup->Load(SensorWord);
    MissingData = MissingData || SensorGroup->MissingData;
    // Without the sensor's slave data the rest cannot be set up, so loading stops before the times
    // and signals are shown.
    if (MissingData)
        return;

    timeout_->ShowStored(r.Time());
    extension_->ShowStored(static_cast<std::uint32_t>(r[12] | r[13] << 8));
    // Kept apart from the field, which is emptied in sequential mode, so that switching back to
    // parallel can show the loaded value again.
    storedMaxDelta_ = r[14];
    if (mode == muting::kModeParallel)
        maxDelta_->ShowStored(storedMaxDelta_);
    else
        maxDelta_->Clear();
    tolerance_->ShowStored(r[15]);

    // Runs as if the user had clicked, to enable the controls of the mode and narrow the sensor's
    // bit list. This can already reset TwoSlaves if the slave allows no second one.
    RB_MUTING_MODE_Click(mode == muting::kModeParallel ? RB_MUTING_MODE_0 : RB_MUTING_MODE_SEQ);
    SetChecked(CB_MUTING_FOLLOW, (Mode & muting::kDenseSequence) != 0);
    // A premature end stored together with turning inside the area is ticked on a disabled box;
    // StoreToRecord counts active boxes for this flag and drops it.
    SetChecked(CB_MUTING_ENDE, (Mode & muting::kPrematureEnd) != 0);

    SetChecked(CB_ENABLE_DYNAMIC, EnableUsed);
    SetChecked(CB_MUTING_BREAK, BreakUsed);
    // BreakUsed and EnableUsed were set from the record above, so the first call already knows its
    // partner. EnableWord is one bit after the interruption; stepping back by one gives the loaded
    // interruption bit again.
    SignalChanged(true);
    SignalChanged(false);

    // Uses the current TwoSlaves, which the steps before may have cleared, and not the flag read
    // from the record.
    RB_X_SLAVEClick(TwoSlaves ? RB_2_SLAVE : RB_1_SLAVE);
    PC_MUTING_PARAMETERS->setCurrentIndex(0);
}

// Handles both button groups. Choosing parallel clears the direction and shows the loaded time
// difference; choosing sequential empties that field and makes sure a direction is checked. A
// click on a direction button leads straight to ModeChanged.
void TDeviceMutingDlg::RB_MUTING_MODE_Click(QRadioButton* sender)
{
    if (sender == RB_MUTING_MODE_0) {
        for (QRadioButton* b : {RB_MUTING_MODE_1, RB_MUTING_MODE_2, RB_MUTING_MODE_3})
            SetChecked(b, false);
        maxDelta_->ShowStored(storedMaxDelta_);
    } else if (sender == RB_MUTING_MODE_SEQ) {
        maxDelta_->Clear();
        if (!RB_MUTING_MODE_2->isChecked() && !RB_MUTING_MODE_3->isChecked())
            SetChecked(RB_MUTING_MODE_1, true);
    }
    ModeChanged();
}

// Enables what fits the chosen mode and unticks the options that do not. The enabled state matters
// beyond looks: Validate skips inactive time fields, and StoreToRecord writes 0 for them.
void TDeviceMutingDlg::ModeChanged()
{
    const bool parallel = RB_MUTING_MODE_0->isChecked();
    for (QWidget* w : {static_cast<QWidget*>(L_MUTING_MAX_TIME_DELTA), static_cast<QWidget*>(ME_MUTING_MAX_TIME_DELTA),
                       static_cast<QWidget*>(L_MAX_TIME_UNIT)})
        w->setEnabled(parallel);
    for (QWidget* w : {static_cast<QWidget*>(GB_MODE_SEQ), static_cast<QWidget*>(RB_MUTING_MODE_1),
                       static_cast<QWidget*>(RB_MUTING_MODE_2), static_cast<QWidget*>(RB_MUTING_MODE_3),
                       static_cast<QWidget*>(CB_MUTING_FOLLOW)})
        w->setEnabled(!parallel);
    // Turning inside the muting area leaves no room for a premature end.
    CB_MUTING_ENDE->setEnabled(parallel || !RB_MUTING_MODE_3->isChecked());
    if (!CB_MUTING_FOLLOW->isEnabled())
        SetChecked(CB_MUTING_FOLLOW, false);
    if (!CB_MUTING_ENDE->isEnabled())
        SetChecked(CB_MUTING_ENDE, false);
    // The sensor's bit list depends on the mode.
    const FlagScope scope(updating_);
    // In sequential mode with one A/B slave the sensor may not use Out-2, so the list has to be
    // refreshed and narrowed again with each change of mode.
    RefreshBitList(*SensorGroup);
}

// --- Enable and interruption --------------------------------------------------------------

void TDeviceMutingDlg::CB_ENABLE_Click() { SignalChanged(false); }

void TDeviceMutingDlg::CB_MUTING_BREAKClick() { SignalChanged(true); }

// Switches the interruption (true) or the enable (false) on or off to match its check box.
// Switching on fills the slave list, takes over the partner's address if there is one, shows the
// bit, trims the list and stores the word, in that order. Switching off empties and disables the
// group.
void TDeviceMutingDlg::SignalChanged(bool isBreak)
{
    AddressGroup& group = isBreak ? *BreakGroup : *EnableGroup;
    QCheckBox* box = isBreak ? CB_MUTING_BREAK : CB_ENABLE_DYNAMIC;
    const FlagScope scope(updating_);
    for (;;) {
        const bool used = box->isChecked();
        (isBreak ? BreakUsed : EnableUsed) = used;
        // The group is enabled before it is filled and stored; StoreSlaveAddress would otherwise
        // write a zero word.
        group.setEnabled(used);
        if (!used) {
            ClearCombo(group.COB_STD_ADRESSE);
            ClearCombo(group.COB_BIT_ADRESSE);
            SetChecked(group.CB_INVERT, false);
            return;
        }
        const bool otherUsed = isBreak ? EnableUsed : BreakUsed;
        AsiAddressWord& word = WordOf(group);
        if (otherUsed) {
            // The partner's slave, its In/Out group and inversion; the bit next to its own.
            ResetBits(group);
            // The interruption goes one bit before the enable, the enable one after the
            // interruption. If the interruption is on output 1 and the enable is switched on, the
            // enable gets output 2 of the same slave.
            word = StepBit(isBreak ? EnableWord : BreakWord, isBreak ? -1 : 1);
        }
        if (!FillWithBusInfo(*this, group, word)) {
            // No slave can carry the signal: it is switched off again.
            SetChecked(box, false);
            // The second pass finds the box unticked and takes the branch above, which clears the
            // group and the flag, so the loop ends there.
            continue;
        }
        CheckKindButton(group, word.Kind());
        group.SlaveTypeChanged(true);
        // Shown before the trimming, which moves a bit the partner cannot follow.
        group.ShowBitAddress(word);
        TrimSignalBits(group);
        SetChecked(group.CB_INVERT, word.IsInverted());
        // The word is read back from the widgets because the trimming may have moved the bit that
        // was just shown.
        StoreSignalAddress(group);
        return;
    }
}

// Removes the one output of an A/B slave that would leave the partner without a neighbour, and
// makes sure some bit is selected. Returns true if an entry was removed; standard slaves and lists
// without that entry are left alone apart from the selection.
bool TDeviceMutingDlg::TrimSignalBits(AddressGroup& group)
{
    QComboBox* combo = group.COB_BIT_ADRESSE;
    const QSignalBlocker bracket(combo);
    if (combo->currentIndex() < 0 && combo->count() > 0)
        combo->setCurrentIndex(0);
    if (!IsABKind(group.SlaveKind))
        return false;
    // The partner's bit lies next to this one: the interruption may not take the last
    // output of an A/B slave, the enable not the first.
    const bool isBreak = &group == BreakGroup;
    const QString removed = isBreak ? QStringLiteral("Out-2") : QStringLiteral("Out-0");
    const int at = combo->findText(removed);
    if (at < 0)
        return false;
    const bool wasSelected = combo->currentIndex() == at;
    const QString selected = combo->currentText();
    combo->removeItem(at);
    // Removing an entry shifts the positions behind it, so the selection is found again by its
    // text. If the removed entry was chosen, Out-1 takes its place: an interruption moved there
    // from Out-2 leaves Out-2 for the enable, and an enable moved from Out-0 leaves Out-0 for the
    // interruption.
    const int keep = combo->findText(wasSelected ? QStringLiteral("Out-1") : selected);
    combo->setCurrentIndex(keep >= 0 ? keep : 0);
    return true;
}

// Selects the bit held in the group's word again. It has to run before the word is stored, or the
// shifted selection would already have replaced the bit it looks for.
void TDeviceMutingDlg::KeepBit(AddressGroup& group)
{
    // The group keeps a bit by its position in the list, which a trimmed list shifts; a bit
    // that is still offered stays chosen.
    QComboBox* combo = group.COB_BIT_ADRESSE;
    const int at = combo->findText(QString::fromStdString(addr::BitItemText(WordOf(group))));
    if (at >= 0) {
        const QSignalBlocker bracket(combo);
        combo->setCurrentIndex(at);
    }
}

// Makes the partner signal follow the one just changed: same slave, kind, In/Out group and
// inversion, on the neighbouring bit. Does nothing unless both signals are in use. For example, an
// interruption on output 0 puts the enable on output 1, and an enable on input 0 puts the
// interruption on input 3.
void TDeviceMutingDlg::Couple(AddressGroup& from)
{
    if (!BreakUsed || !EnableUsed)
        return;
    AddressGroup& to = &from == BreakGroup ? *EnableGroup : *BreakGroup;
    // While the flag is set the partner's handlers return at once, so the two signals do not go on
    // updating each other.
    const FlagScope scope(updating_);
    StoreSignalAddress(from);
    const AsiAddressWord source = WordOf(from);
    const AsiAddressWord derived = StepBit(source, &to == BreakGroup ? -1 : 1);
    CheckKindButton(to, source.Kind());
    to.MissingData = false;
    // The kind button is already set at this point; the list is filled with the partner's address
    // selected, and the kind and bit are applied after that.
    to.FillAddressList(0, source.Address(), 0, true, source.OnCircuit2(), true);
    to.SlaveTypeChanged(true);
    to.ShowBitAddress(derived);
    TrimSignalBits(to);
    SetChecked(to.CB_INVERT, source.IsInverted());
    StoreSignalAddress(to);
}

// A new slave kind changes the address and bit lists like a new address does, so both events share
// one path.
void TDeviceMutingDlg::RB_ENABLE_SLAVEClick() { COB_ENABLE_STD_ADRESSEChange(); }

void TDeviceMutingDlg::COB_ENABLE_STD_ADRESSEChange()
{
    if (updating_)
        return;
    const FlagScope scope(updating_);
    // Order matters: the trimmed list is in place before the old bit is looked up, the word is
    // stored after that, and the partner follows the stored word.
    TrimSignalBits(*EnableGroup);
    KeepBit(*EnableGroup);
    StoreSignalAddress(*EnableGroup);
    Couple(*EnableGroup);
}

void TDeviceMutingDlg::COB_ENABLE_BIT_ADRESSEChange()
{
    if (updating_)
        return;
    // A new bit leaves the list itself unchanged, so there is nothing to trim; the word and the
    // partner's bit are enough.
    StoreSignalAddress(*EnableGroup);
    Couple(*EnableGroup);
}

// Handled as an address change, the same way as for the enable.
void TDeviceMutingDlg::RB_BREAK_SLAVEClick() { COB_BREAK_STD_ADRESSEChange(); }

void TDeviceMutingDlg::COB_BREAK_STD_ADRESSEChange()
{
    if (updating_)
        return;
    const FlagScope scope(updating_);
    // The steps mirror those of the enable; here Out-2 of an A/B slave is the entry taken away.
    TrimSignalBits(*BreakGroup);
    KeepBit(*BreakGroup);
    StoreSignalAddress(*BreakGroup);
    Couple(*BreakGroup);
}

void TDeviceMutingDlg::COB_BREAK_BIT_ADRESSEChange()
{
    if (updating_)
        return;
    StoreSignalAddress(*BreakGroup);
    Couple(*BreakGroup);
}

void TDeviceMutingDlg::CB_BREAK_INVERTClick()
{
    // Both signals live on one slave and are stored as one word: one inversion for both.
    if (Active(BreakGroup->CB_INVERT) && Active(EnableGroup->CB_INVERT))
        SetChecked(EnableGroup->CB_INVERT, BreakGroup->CB_INVERT->isChecked());
    // Both words are stored even if one signal is off, in which case its word becomes zero.
    StoreSignalAddress(*BreakGroup);
    StoreSignalAddress(*EnableGroup);
}

void TDeviceMutingDlg::CB_ENABLE_INVERTClick()
{
    // The box of a signal that is switched off stays clear. The copied tick does not run the other
    // box's handler, so the two do not call each other.
    if (Active(BreakGroup->CB_INVERT) && Active(EnableGroup->CB_INVERT))
        SetChecked(BreakGroup->CB_INVERT, EnableGroup->CB_INVERT->isChecked());
    StoreSignalAddress(*BreakGroup);
    StoreSignalAddress(*EnableGroup);
}

// --- Sensor 1 and the derived sensors ------------------------------------------------------

void TDeviceMutingDlg::RB_SENSOR_SLAVEClick()
{
    if (!updating_)
        SensorAddressChanged();
}

void TDeviceMutingDlg::COB_SENSOR_STD_ADRESSEChange()
{
    if (!updating_)
        SensorAddressChanged();
}

void TDeviceMutingDlg::COB_SENSOR_BIT_ADRESSEChange()
{
    if (!updating_)
        SensorBitChanged();
}

// TwoSlaves is set and the list refreshed before the narrowing, because the bits that remain
// depend on the slave count. If the chosen slave has no possible partner, SensorAddressChanged
// goes back to one slave.
void TDeviceMutingDlg::RB_X_SLAVEClick(QRadioButton* sender)
{
    TwoSlaves = sender == RB_2_SLAVE;
    const FlagScope scope(updating_);
    SensorGroup->RefreshBitList();
    SensorAddressChanged();
}

// Settles what may be chosen for sensor 1 after a change of address, kind or slave count: whether
// a second slave is possible, which kind it starts with and which bits remain. It ends in
// SensorBitChanged, so callers need not store the word or update the rows themselves.
void TDeviceMutingDlg::SensorAddressChanged()
{
    const FlagScope scope(updating_);
    AddressGroup& g = *SensorGroup;
    bool possible = false;
    // Three passes are enough. Changing B to A can be followed at most by dropping the second
    // slave, and with one slave neither correction applies any more.
    for (int pass = 0; pass < 3; ++pass) {
        const AddressGroup::AddressItem item = g.ParseAddressItem();
        // A second standard slave is the next address; with inputs taken away by the list
        // (safe or monitor data) the two slaves would have no bit left to share.
        possible = g.BitListOffset == 0 &&
                   (IsABKind(g.SlaveKind) ||
                    (item.address >= 1 && item.address + 1 <= 31 && Configuration != nullptr &&
                     (Configuration->GetSlaveUsage(item.address + 1, 0) == kSlaveStandard ||
                      Configuration->GetSlaveUsage(item.address + 1, 0) == kSlaveStandardPresent)));
        if (TwoSlaves && !possible) {
            // The slave count falls back to one and the list is refreshed, because with two slaves
            // other entries were to be left out.
            TwoSlaves = false;
            SetChecked(RB_1_SLAVE, true);
            g.RefreshBitList();
            continue;
        }
        if (TwoSlaves && g.RB_BSLAVE->isChecked()) {
            // Two A/B slaves are the A and the B slave of one address, starting with A.
            SetChecked(g.RB_ASLAVE, true);
            g.SlaveTypeChanged(false);
            continue;
        }
        break;
    }
    // Taken from the last pass, so it describes the kind and list that are now shown. A standard
    // slave at address 31 has no next address and leaves "2" disabled.
    RB_2_SLAVE->setEnabled(possible);
    if (TwoSlaves)
        g.RB_BSLAVE->setEnabled(false);

    // The sensor bits the other sensors cannot follow.
    QComboBox* combo = g.COB_BIT_ADRESSE;
    {
        const QSignalBlocker bracket(combo);
        const int index = std::max(combo->currentIndex(), 0);
        // Runs from the end so that a removal does not shift the entries still to be checked. Two
        // slaves exclude outputs altogether. One A/B slave in sequential mode excludes Out-2,
        // because sensor 4 would need the output after it.
        for (int i = combo->count() - 1; i >= 0; --i) {
            const QString text = combo->itemText(i);
            if ((TwoSlaves && text.startsWith(QLatin1String("Out-"))) ||
                (!TwoSlaves && IsSequential() && IsABKind(g.SlaveKind) && text == QLatin1String("Out-2")))
                combo->removeItem(i);
        }
        // The position is kept if the shorter list still has it; otherwise the first entry is
        // chosen, or -1 for an empty list.
        combo->setCurrentIndex(index < combo->count() ? index : (combo->count() > 0 ? 0 : -1));
    }
    SensorBitChanged();
}

// Stores sensor 1 and writes the addresses and bits of sensors 2 to 4 into their panels. It goes
// through the same GetSensorAddress calculation that works on stored records, so the display
// cannot drift away from it.
void TDeviceMutingDlg::SensorBitChanged()
{
    SensorGroup->ReadBitAddress(SensorWord);
    StoreSignalAddress(*SensorGroup);
    const DeviceRecord record = WorkingRecord();
    QLabel* addresses[3] = {P_ADDR_2, P_ADDR_3, P_ADDR_4};
    QLabel* bits[3] = {P_BIT_2, P_BIT_3, P_BIT_4};
    const bool any = SensorWord.Address() != 0;
    for (int s = 1; s <= 3; ++s) {
        // The index s = 1 is sensor 2, the one other sensor in parallel mode. Sensors 3 and 4 show
        // a dash there, and with address 0 the three rows do.
        const bool used = any && (s == 1 || IsSequential());
        if (!used) {
            addresses[s - 1]->setText(QStringLiteral("-"));
            bits[s - 1]->setText(QStringLiteral("-"));
            continue;
        }
        const AsiAddressWord w = GetSensorAddress(record, s);
        QString text = QString::number(w.Address());
        // The letter is added when two A/B slaves are in play, where the rows differ in it: 5A as
        // sensor 1 shows "5B", "5A" and "5B" below.
        if (TwoSlaves && IsABKind(w.Kind()))
            text += w.Kind() == AsiAddressWord::kBSlave ? QStringLiteral("B") : QStringLiteral("A");
        addresses[s - 1]->setText(text);
        // The low three bits are the output flag and the bit number. An index outside the list
        // shows a dash.
        bits[s - 1]->setText(BitItems.value(w.bit & 0x07, QStringLiteral("-")));
    }
}

// --- OK ------------------------------------------------------------------------------------

void TDeviceMutingDlg::Validate()
{
    for (TimeField* field : {timeout_, extension_, maxDelta_, tolerance_}) {
        QLineEdit* edit = field->Edit();
        // The emptied time difference of a sequential mode is disabled and so does not count as a
        // wrong entry.
        if (!Active(edit))
            continue;
        const TimeField::Entry entry = field->Read();
        if (field->Accepts(entry))
            continue;
        DialogMessage(field->RangeMessage(), DialogType::Error, mbOK);
        SetModalResult(mrRetry);
        // Climbs from the edit through its parents to the widget that is a page of the tab
        // control. The page is brought forward before the focus is set, as the field may lie on a
        // hidden one.
        for (QWidget* page = edit->parentWidget(); page != nullptr; page = page->parentWidget())
            if (PC_MUTING_PARAMETERS->indexOf(page) >= 0)
                PC_MUTING_PARAMETERS->setCurrentWidget(page);
        edit->setFocus();
        return;
    }
}

// Rebuilds the block's bytes from the form. Byte 1 starts from zero, so the bits set below are the
// ones it ends up with; the words are refreshed from their groups before they are written.
void TDeviceMutingDlg::StoreToRecord()
{
    TDeviceDlg::StoreToRecord();
    DeviceRecord* record = Record();
    if (record == nullptr)
        return;
    DeviceRecord& r = *record;
    // A tick on a box that the mode has disabled does not count.
    auto ticked = [this](const QAbstractButton* b) { return b->isChecked() && Active(b); };

    // Stays 0 if no direction button is both checked and active, which is the case in parallel
    // mode.
    int mode = 0;
    if (ticked(RB_MUTING_MODE_1))
        mode = muting::kModeForward;
    else if (ticked(RB_MUTING_MODE_2))
        mode = muting::kModeTurnOutside;
    else if (ticked(RB_MUTING_MODE_3))
        mode = muting::kModeTurnInside;
    if (ticked(CB_MUTING_FOLLOW))
        mode |= muting::kDenseSequence;
    if (ticked(CB_MUTING_ENDE))
        mode |= muting::kPrematureEnd;
    if (ticked(CB_MUTING_BREAK))
        mode |= muting::kBreakUsed;
    if (CB_ENABLE_DYNAMIC->isChecked())
        mode |= muting::kEnableDynamic;
    if (TwoSlaves)
        mode |= muting::kTwoSlaves;
    r[1] = static_cast<std::uint8_t>(mode);

    // An unused field is stored as 0, whatever text it holds.
    auto counts = [this](const TimeField* field) -> std::int64_t {
        return Active(field->Edit()) ? field->Read().counts : 0;
    };
    r.SetTime(static_cast<std::uint16_t>(Clamped(counts(timeout_), 0xFFFF)));
    const std::uint32_t extension = Clamped(counts(extension_), 0xFFFF);
    // Low byte first: 300 counts are 0x012C, stored as 0x2C in byte 12 and 0x01 in byte 13, the
    // order LoadFromRecord reads them in.
    r[12] = static_cast<std::uint8_t>(extension);
    r[13] = static_cast<std::uint8_t>(extension >> 8);
    // Division drops the remainder, so 103 counts become 25 and show as 100 counts' worth after
    // loading. The byte holds at most 255, which stands for 1020 counts.
    r[14] = static_cast<std::uint8_t>(Clamped(counts(maxDelta_) / 4, 0xFF));
    r[15] = static_cast<std::uint8_t>(Clamped(counts(tolerance_) / 4, 0xFF));

    StoreSignalAddress(*SensorGroup);
    PutWord(r, 6, SensorWord);
    StoreSignalAddress(*BreakGroup);
    StoreSignalAddress(*EnableGroup);
    // One word serves both signals. The interruption's is written if its bit list is active, and
    // loading gets the enable back by adding one bit; if neither signal is used, the word is zero.
    PutWord(r, 4, Active(BreakGroup->COB_BIT_ADRESSE) ? BreakWord : EnableWord);
}

// --- TDeviceMutingRestartDlg ---------------------------------------------------------------

TDeviceMutingRestartDlg::TDeviceMutingRestartDlg(QWidget* owner) : TDeviceDlg(owner)
{
    setObjectName(QStringLiteral("DeviceMutingRestartDlg"));
    setWindowTitle(QStringLiteral("DeviceMutingRestartDlg"));

    time_ = MakeTime(Spec(QStringLiteral("999.999;3;_"), 7, 3, 1), QStringLiteral("L_MUTING_RESTART_TIME_TO_ERROR"),
                     QStringLiteral("ME_MUTING_RESTART_TIME_TO_ERROR"), QStringLiteral("L_TIMEOUT_UNIT"),
                     QStringLiteral("Max. Haltezeit bis zum Fehler:"), GroupBox1);
    L_MUTING_RESTART_TIME_TO_ERROR = time_->Label();
    ME_MUTING_RESTART_TIME_TO_ERROR = time_->Edit();
    L_TIMEOUT_UNIT = time_->Unit();
    ParameterLayout()->addWidget(time_);

    GB_MUTING_RESTART = new QGroupBox(QStringLiteral("Starttaste durch"), GroupBox1);
    GB_MUTING_RESTART->setObjectName(QStringLiteral("GB_MUTING_RESTART"));
    auto* source = new QHBoxLayout(GB_MUTING_RESTART);
    // The start button comes either from a safe block or from a standard slave. The two boxes
    // below stand for these sources, and RB_MUTING_RESTART_SLAVEClick enables the contents of the
    // chosen one.
    RB_MUTING_RESTART_S_SLAVE =
        Radio(QStringLiteral("RB_MUTING_RESTART_S_SLAVE"), QStringLiteral("&Sicheren Baustein"), GB_MUTING_RESTART);
    RB_MUTING_RESTART_S_SLAVE->setChecked(true);
    RB_MUTING_RESTART_STD_SLAVE =
        Radio(QStringLiteral("RB_MUTING_RESTART_STD_SLAVE"), QStringLiteral("&Standardslave"), GB_MUTING_RESTART);
    source->addWidget(RB_MUTING_RESTART_S_SLAVE);
    source->addWidget(RB_MUTING_RESTART_STD_SLAVE);
    source->addStretch(1);
    ParameterLayout()->addWidget(GB_MUTING_RESTART);

    GB_MUTING_RESTART_S_SLAVE = new QGroupBox(GroupBox1);
    GB_MUTING_RESTART_S_SLAVE->setObjectName(QStringLiteral("GB_MUTING_RESTART_S_SLAVE"));
    auto* safe = new QVBoxLayout(GB_MUTING_RESTART_S_SLAVE);
    GB_S_SLAVE_CAPTION =
        Label(QStringLiteral("GB_S_SLAVE_CAPTION"), QStringLiteral("Sicherer Baustein"), GB_MUTING_RESTART_S_SLAVE);
    LB_DEVICE = Label(QStringLiteral("LB_DEVICE"), QStringLiteral("[Index] - Name"), GB_MUTING_RESTART_S_SLAVE);
    safe->addWidget(GB_S_SLAVE_CAPTION);
    safe->addWidget(LB_DEVICE);
    ParameterLayout()->addWidget(GB_MUTING_RESTART_S_SLAVE);

    GB_MUTING_RESTART_STD_SLAVE = new QGroupBox(GroupBox1);
    GB_MUTING_RESTART_STD_SLAVE->setObjectName(QStringLiteral("GB_MUTING_RESTART_STD_SLAVE"));
    auto* standard = new QVBoxLayout(GB_MUTING_RESTART_STD_SLAVE);
    GB_STD_SLAVE_CAPTION =
        Label(QStringLiteral("GB_STD_SLAVE_CAPTION"), QStringLiteral("Standardslave"), GB_MUTING_RESTART_STD_SLAVE);
    standard->addWidget(GB_STD_SLAVE_CAPTION);
    // With empty names the group is created without signal-specific ones, since this form has just
    // one address group.
    AddressGroup1 = new AddressGroup(AddressGroupNames{}, true, true, GB_MUTING_RESTART_STD_SLAVE);
    AddressGroup1->SetIncludeSafe(true);
    standard->addWidget(AddressGroup1);
    ParameterLayout()->addWidget(GB_MUTING_RESTART_STD_SLAVE);

    BitItems = AddressGroup1->BitItems;
    for (QRadioButton* b : {RB_MUTING_RESTART_S_SLAVE, RB_MUTING_RESTART_STD_SLAVE})
        OnClick(b, [this] { RB_MUTING_RESTART_SLAVEClick(); });
}

// Fills the bytes that this form shows but does not let the user edit through a field: they come
// from the catalogue data for a new block and again on storing. The 16-bit values are written low
// byte first, so a P03_value of 0x0123 gives 0x23 in byte 13 and 0x01 in byte 14. Bytes 12 and 15
// receive the same value.
void TDeviceMutingRestartDlg::WriteCatalogueBytes(DeviceRecord& record) const
{
    const StDeviceData& d = DeviceData;
    record[4] = static_cast<std::uint8_t>(d.P01_value);
    record[5] = static_cast<std::uint8_t>(d.P01_value >> 8);
    record[12] = static_cast<std::uint8_t>(d.P02_value);
    record[15] = static_cast<std::uint8_t>(d.P02_value);
    record[13] = static_cast<std::uint8_t>(d.P03_value);
    record[14] = static_cast<std::uint8_t>(d.P03_value >> 8);
}

// Sets up the address group before the source is applied, because the click handler called near
// the end fills that group's lists. For a new block the time and catalogue bytes are written to
// the record first and then shown from there.
void TDeviceMutingRestartDlg::LoadFromRecord()
{
    TDeviceDlg::LoadFromRecord();
    DeviceRecord* record = Record();
    if (record == nullptr)
        return;
    DeviceRecord& r = *record;
    GroupBox1->setEnabled(true);
    time_->SetLimits(DeviceData.Min, DeviceData.Max);
    if (IsNewDevice) {
        r.SetTime(static_cast<std::uint16_t>(DeviceData.Value));
        WriteCatalogueBytes(r);
    }
    Word = WordAt(r, 6);
    AddressGroup1->setEnabled(true);
    AddressGroup1->SetConfiguration(Configuration);
    AddressGroup1->SetRules(BlockAddressRules(*this, 6));
    ResetBits(*AddressGroup1);
    // Byte 1 is 1 for a safe block and 2 for a standard slave. Another value leaves both buttons
    // unchecked, and storing then writes 1.
    SetChecked(RB_MUTING_RESTART_S_SLAVE, r[1] == 1);
    SetChecked(RB_MUTING_RESTART_STD_SLAVE, r[1] == 2);
    RB_MUTING_RESTART_SLAVEClick();
    time_->ShowStored(r.Time());
}

// Shows the chosen source and empties the other. The address lists are filled from Word, which
// keeps the value read on loading, so switching to the safe block and back shows the stored signal
// again.
void TDeviceMutingRestartDlg::RB_MUTING_RESTART_SLAVEClick()
{
    AddressGroup& g = *AddressGroup1;
    for (;;) {
        const bool safe = RB_MUTING_RESTART_S_SLAVE->isChecked();
        const bool standard = RB_MUTING_RESTART_STD_SLAVE->isChecked();
        GB_S_SLAVE_CAPTION->setEnabled(safe);
        LB_DEVICE->setEnabled(safe);
        GB_STD_SLAVE_CAPTION->setEnabled(standard);
        g.setEnabled(standard);
        if (standard) {
            // Fails if the user declines to supply the bus information that the address list
            // needs. The next pass then runs with the safe block chosen and leaves through the
            // lower branch.
            if (!FillWithBusInfo(*this, g, Word)) {
                // Without a standard slave the start button can only come from a safe block.
                SetChecked(RB_MUTING_RESTART_STD_SLAVE, false);
                SetChecked(RB_MUTING_RESTART_S_SLAVE, true);
                continue;
            }
            CheckKindButton(g, Word.Kind());
            g.SlaveTypeChanged(true);
            g.ShowBitAddress(Word);
            SetChecked(g.CB_INVERT, Word.IsInverted());
            LB_DEVICE->setText(QStringLiteral(" - "));
            return;
        }
        ClearCombo(g.COB_STD_ADRESSE);
        ClearCombo(g.COB_BIT_ADRESSE);
        SetChecked(g.CB_INVERT, false);
        // Byte 8 holds the index of the linked block. A value below the first device index is no
        // link, and the label shows a dash for it as it does for an empty text.
        const int link = Record() != nullptr ? (*Record())[8] : 0;
        const QString text = link >= image::kFirstDeviceIndex ? LinkedBlockText(Configuration, link) : QString();
        LB_DEVICE->setText(text.isEmpty() ? QStringLiteral(" - ") : text);
        return;
    }
}

// A time out of range reports the allowed range, answers with mrRetry and puts the focus back on
// the field.
void TDeviceMutingRestartDlg::Validate()
{
    const TimeField::Entry entry = time_->Read();
    if (time_->Accepts(entry))
        return;
    DialogMessage(time_->RangeMessage(), DialogType::Error, mbOK);
    SetModalResult(mrRetry);
    ME_MUTING_RESTART_TIME_TO_ERROR->setFocus();
}

void TDeviceMutingRestartDlg::StoreToRecord()
{
    TDeviceDlg::StoreToRecord();
    DeviceRecord* record = Record();
    if (record == nullptr)
        return;
    DeviceRecord& r = *record;
    // A standard source exists only with its slave; anything else is the safe block.
    const bool standard = RB_MUTING_RESTART_STD_SLAVE->isChecked() && AddressGroup1->COB_STD_ADRESSE->count() > 0;
    r[1] = standard ? 2 : 1;
    // Stays zero for the safe block, so an address stored earlier does not remain in bytes 6 and
    // 7.
    AsiAddressWord word{0, 0};
    if (standard)
        AddressGroup1->Store(word);
    PutWord(r, 6, word);
    r[9] = 0;
    WriteCatalogueBytes(r);
    r.SetTime(static_cast<std::uint16_t>(Clamped(time_->Read().counts, 0xFFFF)));
}

// --- Creation ------------------------------------------------------------------------------

void CreateMutingDialogs(QWidget* owner)
{
    CreateDialogInstance(DeviceMutingDlg, owner, DeviceDialogKind::kDeviceMuting);
    CreateDialogInstance(DeviceMutingRestartDlg, owner, DeviceDialogKind::kDeviceMutingRestart);
}

// Takes the dialogs down in the reverse order of their creation.
void DestroyMutingDialogs()
{
    DestroyDialogInstance(DeviceMutingRestartDlg);
    DestroyDialogInstance(DeviceMutingDlg);
}
