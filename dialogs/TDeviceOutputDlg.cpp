#include "TDeviceOutputDlg.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QStyle>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <functional>

#include "BlockText.h"
#include "Controls.h"
#include "DialogHost.h"
#include "OASiKonfiguration.h"
#include "SlaveAddress.h"

using namespace vistel::ui;

TDeviceOutputDlg* DeviceOutputDlg = nullptr;
TDeviceDoorLockDlg* DeviceDoorLockDlg = nullptr;

namespace {

// Time options of the catalogue row.
constexpr int kTimeNotOffered = 0;
constexpr int kTimeFixed = 1;
// The door-lock time of type 104 lives in one byte.
constexpr std::int64_t kMaxDoorLockSeconds = 255;
// Images of the signal pages: no block linked, a block linked.
constexpr int kPageUnlinked = 1;
constexpr int kPageLinked = 2;

TimeFieldSpec OutputTimeSpec(TimeScale scale, int precision, const char* mask, int width)
{
    TimeFieldSpec spec;
    spec.scale = scale;
    spec.precision = precision;
    spec.width = width;
    spec.mask = QString::fromLatin1(mask);
    spec.unit = QStringLiteral("s");
    spec.raiseToMinimum = true;
    return spec;
}

// Changing the field's unit and limits keeps the text the user sees.
void ChangeSpec(TimeField* field, const TimeFieldSpec& spec)
{
    const QString text = field->Edit()->text();
    field->SetSpec(spec);
    field->Edit()->setText(text);
}

QLabel* NewLabel(const char* name, const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(QString::fromLatin1(name));
    return label;
}

QComboBox* NewList(const char* name, QWidget* parent)
{
    auto* combo = new QComboBox(parent);
    combo->setObjectName(QString::fromLatin1(name));
    combo->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    return combo;
}

// The output-circuit panel: "Zuordnung:" and its list.
QWidget* NewOssdPanel(QWidget* parent, QLabel*& label, QComboBox*& combo)
{
    auto* panel = new QWidget(parent);
    panel->setObjectName(QStringLiteral("P_OSSD"));
    auto* row = new QHBoxLayout(panel);
    row->setContentsMargins(0, 0, 0, 0);
    label = NewLabel("L_ASSIGNMENT", QStringLiteral("Zuordnung:"), panel);
    combo = NewList("COB_OSSD", panel);
    combo->setMinimumContentsLength(16);
    label->setBuddy(combo);
    row->addWidget(label);
    row->addWidget(combo, 1);
    return panel;
}

QWidget* NewActorRow(QWidget* parent, OutputSignalControls& s)
{
    auto* row = new QWidget(parent);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    s.L_ACTOR_ADRESSE = NewLabel("L_ACTOR_ADRESSE", QStringLiteral("Aktor/Eingangsslave - Adresse:"), row);
    s.P_ACTOR_ADRESSE = NewLabel("P_ACTOR_ADRESSE", QString(), row);
    s.P_ACTOR_ADRESSE->setFrameShape(QFrame::Panel);
    s.P_ACTOR_ADRESSE->setFrameShadow(QFrame::Sunken);
    s.P_ACTOR_ADRESSE->setMinimumWidth(s.P_ACTOR_ADRESSE->fontMetrics().horizontalAdvance(QStringLiteral("31 (AS-iS)")) + 12);
    layout->addWidget(s.L_ACTOR_ADRESSE);
    layout->addWidget(s.P_ACTOR_ADRESSE);
    layout->addStretch(1);
    return row;
}

// The linked block, "Aktivierung:" and the mode list of one signal, into `page`.
void FillSignalPage(QWidget* page, bool unlock, OutputSignalControls& s)
{
    auto* column = new QVBoxLayout(page);
    QLabel* text = NewLabel(unlock ? "ST_DEVICE_UNLOCK" : "ST_DEVICE_RESTART", QString(), page);
    text->setFrameShape(QFrame::StyledPanel);
    text->setMinimumWidth(200);
    QLabel* label = NewLabel(unlock ? "LB_ACTIVATE_UNLOCK" : "LB_ACTIVATE_RESTART", QStringLiteral("Aktivierung:"), page);
    QComboBox* combo = NewList(unlock ? "COB_ACTIVATE_UNLOCK" : "COB_ACTIVATE_RESTART", page);
    combo->setMinimumContentsLength(24);
    label->setBuddy(combo);
    column->addWidget(text);
    auto* row = new QHBoxLayout;
    row->addWidget(label);
    row->addWidget(combo, 1);
    column->addLayout(row);
    (unlock ? s.ST_DEVICE_UNLOCK : s.ST_DEVICE_RESTART) = text;
    (unlock ? s.LB_ACTIVATE_UNLOCK : s.LB_ACTIVATE_RESTART) = label;
    (unlock ? s.COB_ACTIVATE_UNLOCK : s.COB_ACTIVATE_RESTART) = combo;
}

QIcon PageIcon(int image)
{
    return QApplication::style()->standardIcon(image == kPageLinked ? QStyle::SP_DialogApplyButton
                                                                     : QStyle::SP_DialogCancelButton);
}

bool OnFirstCircuit(const QComboBox* combo) { return combo->currentText() == DialogText("ASSIGN_OSSD1"); }

// OSSD 1 while it is free or already this block's; OSSD 2 likewise, where the block may use
// it. The block's own circuit is selected, else the first item.
void FillOssdList(QComboBox* combo, const OASiKonfiguration& model, const DeviceRecord& record, bool offersSecond)
{
    const QSignalBlocker bracket(combo);
    combo->clear();
    const std::uint16_t mask = record.Mask();
    if (model.CountCategoryOnOssd(kCategoryOutput, ossd::kOne) == 0 || mask == ossd::kOne)
        combo->addItem(DialogText("ASSIGN_OSSD1"));
    if (offersSecond && model.GetOutputMode() == kOutputModeIndependent &&
        (model.CountCategoryOnOssd(kCategoryOutput, ossd::kTwo) == 0 || mask == ossd::kTwo))
        combo->addItem(DialogText("ASSIGN_OSSD2"));
    const int own = mask == ossd::kOne   ? combo->findText(DialogText("ASSIGN_OSSD1"))
                  : mask == ossd::kTwo   ? combo->findText(DialogText("ASSIGN_OSSD2"))
                                         : -1;
    combo->setCurrentIndex(own >= 0 ? own : (combo->count() > 0 ? 0 : -1));
}

void CopyOutputSettings(OASiKonfiguration& model, OutputSettings& output)
{
    output.Address = model.GetOutputAddress();
    output.Circuit2 = model.GetOutputSecondCircuit();
    output.Kind = model.GetOutputKind();
    output.UnlockMode = 5;
    output.RestartMode = 0;
}

void FillModes(const OutputSignalControls& s, const OASiKonfiguration* model, const DeviceRecord& record)
{
    const QSignalBlocker a(s.COB_ACTIVATE_UNLOCK);
    const QSignalBlocker b(s.COB_ACTIVATE_RESTART);
    s.COB_ACTIVATE_UNLOCK->clear();
    s.COB_ACTIVATE_RESTART->clear();
    for (int mode = 0; mode < kActivationModeCount; ++mode) {
        const QString text = DialogText(ActivationModeKey(mode));
        s.COB_ACTIVATE_RESTART->addItem(text);
        if (mode >= kFirstUnlockMode)
            s.COB_ACTIVATE_UNLOCK->addItem(text);
    }
    s.ST_DEVICE_UNLOCK->setText(LinkedBlockText(model, record[9]));
    s.ST_DEVICE_RESTART->setText(LinkedBlockText(model, record[12]));
}

void UnlockModeChanged(const OutputSignalControls& s, OutputSettings& output)
{
    const int item = s.COB_ACTIVATE_UNLOCK->currentIndex();
    if (item >= 0)
        output.UnlockMode = item + kFirstUnlockMode;
}

void RestartModeChanged(const OutputSignalControls& s, OutputSettings& output)
{
    const int item = s.COB_ACTIVATE_RESTART->currentIndex();
    if (item >= 0)
        output.RestartMode = item;
}

// The auxiliary signals can be set only while the block drives a safe actuator.
void EnableSignals(const OutputSignalControls& s, bool enabled, const DeviceRecord& record, OutputSettings& output)
{
    s.GB_SIGNALS->setEnabled(enabled);
    if (s.Pages != nullptr)
        s.Pages->setEnabled(enabled);
    for (QWidget* w : {s.Unlock, s.Restart, static_cast<QWidget*>(s.LB_ACTIVATE_UNLOCK),
                       static_cast<QWidget*>(s.LB_ACTIVATE_RESTART), static_cast<QWidget*>(s.COB_ACTIVATE_UNLOCK),
                       static_cast<QWidget*>(s.COB_ACTIVATE_RESTART)})
        w->setEnabled(enabled);
    s.ST_DEVICE_UNLOCK->setVisible(enabled);
    s.ST_DEVICE_RESTART->setVisible(enabled);

    struct Signal {
        QWidget* page;
        QLabel* label;
        QComboBox* combo;
        int source;
        int item;         // of the stored code, -1 for none
        int defaultItem;  // of the mode a new link starts with
    };
    const Signal signalList[] = {
        {s.Unlock, s.LB_ACTIVATE_UNLOCK, s.COB_ACTIVATE_UNLOCK, record[9], UnlockItemOfCode(record[14]),
         output.UnlockMode - kFirstUnlockMode},
        {s.Restart, s.LB_ACTIVATE_RESTART, s.COB_ACTIVATE_RESTART, record[12], RestartItemOfCode(record[15]),
         output.RestartMode},
    };
    for (const Signal& signal : signalList) {
        int image = kPageUnlinked;
        if (enabled && signal.source == 0) {
            signal.label->setEnabled(false);
            signal.combo->setEnabled(false);
        } else if (enabled) {
            image = kPageLinked;
            // A linked signal without a valid code shows the mode it will be stored with.
            const QSignalBlocker bracket(signal.combo);
            signal.combo->setCurrentIndex(signal.item >= 0 ? signal.item : signal.defaultItem);
        }
        if (s.Pages != nullptr) {
            const int index = s.Pages->indexOf(signal.page);
            s.Pages->setTabIcon(index, PageIcon(image));
        }
        signal.page->setProperty("ImageIndex", image);
    }
    UnlockModeChanged(s, output);
    RestartModeChanged(s, output);
}

// The AS-i output label and panel for a kind; true when the panel is enabled.
bool ShowActor(const OutputSignalControls& s, int kind, const QString& text)
{
    if (kind != kSlaveOutputActuator && kind != kSlaveOutputInputSlave) {
        s.L_ACTOR_ADRESSE->hide();
        s.P_ACTOR_ADRESSE->setEnabled(false);
        s.P_ACTOR_ADRESSE->clear();
        return false;
    }
    s.L_ACTOR_ADRESSE->show();
    s.L_ACTOR_ADRESSE->setText(DialogText(kind == kSlaveOutputActuator ? "TEXT_083" : "TEXT_084"));
    s.P_ACTOR_ADRESSE->setEnabled(true);
    s.P_ACTOR_ADRESSE->setText(text);
    return true;
}

// Bytes 2-3, 4, 8, 9, 12, 14 and 15. `carriesOutput`: the block drives the AS-i output
// whichever circuit it is on.
void StoreOutputPart(DeviceRecord& record, const QComboBox* combo, const OutputSettings& output, bool carriesOutput)
{
    record[4] = 0;
    record[8] = 0;
    record[14] = 0;
    record[15] = 0;
    const std::uint16_t mask = OnFirstCircuit(combo) ? ossd::kOne : ossd::kTwo;
    record.SetMask(mask);
    if (mask == ossd::kTwo || carriesOutput) {
        record[4] = static_cast<std::uint8_t>(output.Kind);
        record[8] = static_cast<std::uint8_t>((output.Address & 0x1F) | (output.Circuit2 ? 0x20 : 0));
        if (output.Kind == kSlaveOutputActuator) {
            if (record[9] != 0)
                record[14] = static_cast<std::uint8_t>(ActivationCode(output.UnlockMode));
            if (record[12] != 0)
                record[15] = static_cast<std::uint8_t>(ActivationCode(output.RestartMode));
        }
    }
    // Without a safe actuator the auxiliary signal links go.
    if (record[4] != kSlaveOutputActuator) {
        record[9] = 0;
        record[12] = 0;
    }
}

// A block whose circuits are all taken cannot be stored on either.
bool RefuseWithoutCircuit(TDeviceDlg& dialog, const QComboBox* combo)
{
    if (combo->count() > 0)
        return false;
    DialogMessage(DialogText("ERROR_NO_OSSD"), DialogType::Error, mbOK);
    dialog.SetModalResult(mrRetry);
    return true;
}

// A time left as it was shown keeps its stored counts, which the shown text may round.
bool ReadTime(TimeField* field, const QString& shown, bool keepShown, std::int64_t& counts)
{
    if (!field->Edit()->isReadOnly() && !(keepShown && field->Edit()->text() == shown)) {
        const TimeField::Entry entry = field->Read();
        counts = entry.counts;
        if (!entry.readable)
            return false;
    }
    return counts >= field->Minimum() && counts <= field->Maximum();
}

void ApplyTimeOption(const StDeviceData& data, TimeField* field, bool isNew, const std::function<void()>& writeDefault)
{
    switch (data.Time) {
    case kTimeNotOffered:
        writeDefault();
        field->hide();
        field->Edit()->setReadOnly(true);
        break;
    case kTimeFixed:
        writeDefault();
        field->Edit()->setReadOnly(true);
        break;
    default:
        if (isNew)
            writeDefault();
        break;
    }
}

}  // namespace

// --- Stop blocks --------------------------------------------------------------------------

TDeviceOutputDlg::TDeviceOutputDlg(QWidget* owner) : TDeviceDlg(owner)
{
    setObjectName(QStringLiteral("DeviceOutputDlg"));
    setWindowTitle(QStringLiteral("Ausgabebaustein"));

    DELAYDLG_Panel1 = new TimeField(OutputTimeSpec(kSecondsPerCount, 0, "99.9;1;_", 4), TimeFieldNames{}, GroupBox1);
    DELAYDLG_Panel1->setObjectName(QStringLiteral("DELAYDLG_Panel1"));
    DELAYDLG_Panel1->Label()->setText(QStringLiteral("Abschaltverzögerung:"));
    ParameterLayout()->addWidget(DELAYDLG_Panel1);
    P_OSSD = NewOssdPanel(GroupBox1, L_ASSIGNMENT, COB_OSSD);
    ParameterLayout()->addWidget(P_OSSD);
    ParameterLayout()->addWidget(NewActorRow(GroupBox1, Signals));

    Signals.GB_SIGNALS = new QGroupBox(QStringLiteral("Hilfssignale"), GroupBox1);
    Signals.GB_SIGNALS->setObjectName(QStringLiteral("GB_SIGNALS"));
    auto* signalBox = new QVBoxLayout(Signals.GB_SIGNALS);
    PC_SIGNALS = new QTabWidget(Signals.GB_SIGNALS);
    PC_SIGNALS->setObjectName(QStringLiteral("PC_SIGNALS"));
    TS_UNLOCK = new QWidget(PC_SIGNALS);
    TS_UNLOCK->setObjectName(QStringLiteral("TS_UNLOCK"));
    TS_RESTART = new QWidget(PC_SIGNALS);
    TS_RESTART->setObjectName(QStringLiteral("TS_RESTART"));
    FillSignalPage(TS_UNLOCK, true, Signals);
    FillSignalPage(TS_RESTART, false, Signals);
    PC_SIGNALS->addTab(TS_UNLOCK, PageIcon(kPageUnlinked), QStringLiteral("Fehlerentriegelung"));
    PC_SIGNALS->addTab(TS_RESTART, PageIcon(kPageUnlinked), QStringLiteral("Wiederanlauf"));
    signalBox->addWidget(PC_SIGNALS);
    Signals.Pages = PC_SIGNALS;
    Signals.Unlock = TS_UNLOCK;
    Signals.Restart = TS_RESTART;
    ParameterLayout()->addWidget(Signals.GB_SIGNALS);

    OnUserSelect(COB_OSSD, [this] { COB_OSSDChange(); });
    OnUserSelect(Signals.COB_ACTIVATE_UNLOCK, [this] { COB_ACTIVATE_UNLOCKChange(); });
    OnUserSelect(Signals.COB_ACTIVATE_RESTART, [this] { COB_ACTIVATE_RESTARTChange(); });
}

void TDeviceOutputDlg::LoadFromRecord()
{
    DeviceRecord& record = *Record();
    TimeField* field = DELAYDLG_Panel1;
    GroupBox1->setEnabled(true);
    field->SetSpec(OutputTimeSpec(kSecondsPerCount, 0, "99.9;1;_", 4));
    field->SetLimits(DeviceData.Min, DeviceData.Max);
    TDeviceDlg::LoadFromRecord();
    field->Edit()->setReadOnly(false);
    field->Label()->setText(DialogText("TEXT_000"));
    field->show();
    ApplyTimeOption(DeviceData, field, IsNewDevice,
                    [&] { record.SetTime(static_cast<std::uint16_t>(DeviceData.Value)); });
    const int type = record.Type();
    if (type >= kTypeOutputDelayedRelay && type <= kTypeOutputTwoRelays)
        field->SetSpec(OutputTimeSpec(kSecondsPerCount, 1, "999.9;1;_", 5));
    Time = field->Raised(record.Time());
    field->ShowCounts(Time);
    shownTime_ = field->Edit()->text();

    FillOssdList(COB_OSSD, *Configuration, record, type == kTypeOutputDelayedRelay || type == kTypeOutputStop0);
    CopyOutputSettings(*Configuration, Output);
    FillModes(Signals, Configuration, record);
    COB_OSSDChange();
}

void TDeviceOutputDlg::COB_OSSDChange()
{
    // On OSSD 1 a stop block drives no AS-i output, unless both circuits switch together.
    const int kind =
        OnFirstCircuit(COB_OSSD) && Configuration->GetOutputMode() != kOutputModeDependent ? 0 : Output.Kind;
    const QString text = QString::number(Output.Address) +
                         (Output.Circuit2 ? QStringLiteral(" (AS-iS)") : QStringLiteral(" (AS-i)"));
    ShowActor(Signals, kind, text);
    EnableSignals(Signals, kind == kSlaveOutputActuator, *Record(), Output);
}

void TDeviceOutputDlg::COB_ACTIVATE_UNLOCKChange() { UnlockModeChanged(Signals, Output); }

void TDeviceOutputDlg::COB_ACTIVATE_RESTARTChange() { RestartModeChanged(Signals, Output); }

void TDeviceOutputDlg::Validate()
{
    if (RefuseWithoutCircuit(*this, COB_OSSD))
        return;
    if (ReadTime(DELAYDLG_Panel1, shownTime_, true, Time))
        return;
    DialogMessage(DELAYDLG_Panel1->RangeMessage(), DialogType::Error, mbOK);
    SetModalResult(mrRetry);
}

void TDeviceOutputDlg::StoreToRecord()
{
    TDeviceDlg::StoreToRecord();
    DeviceRecord& record = *Record();
    record.SetTime(static_cast<std::uint16_t>(Time));
    StoreOutputPart(record, COB_OSSD, Output, record.Type() == kTypeOutputTwoRelays);
    record[6] = 0;
    record[7] = 0;
}

// --- Door locks ---------------------------------------------------------------------------

TDeviceDoorLockDlg::TDeviceDoorLockDlg(QWidget* owner) : TDeviceDlg(owner)
{
    setObjectName(QStringLiteral("DeviceDoorLockDlg"));
    setWindowTitle(QStringLiteral("DeviceDoorLockDlg"));

    P_OSSD = NewOssdPanel(GroupBox1, L_ASSIGNMENT, COB_OSSD);
    ParameterLayout()->addWidget(P_OSSD);

    PC_STOP_CONTROL = new QTabWidget(GroupBox1);
    PC_STOP_CONTROL->setObjectName(QStringLiteral("PC_STOP_CONTROL"));
    TS_STOPDEVICE = new QWidget(PC_STOP_CONTROL);
    TS_STOPDEVICE->setObjectName(QStringLiteral("TS_STOPDEVICE"));
    TS_ASICONTROL = new QWidget(PC_STOP_CONTROL);
    TS_ASICONTROL->setObjectName(QStringLiteral("TS_ASICONTROL"));
    PC_STOP_CONTROL->addTab(TS_STOPDEVICE, QStringLiteral("Stoppbaustein"));
    PC_STOP_CONTROL->addTab(TS_ASICONTROL, QStringLiteral("AS-iS Ansteuerung"));
    ParameterLayout()->addWidget(PC_STOP_CONTROL);

    auto* stop = new QVBoxLayout(TS_STOPDEVICE);
    DELAYDLG_Panel1 = new TimeField(OutputTimeSpec(kSecondsPerCount, 0, "99.9;1;_", 4), TimeFieldNames{}, TS_STOPDEVICE);
    DELAYDLG_Panel1->setObjectName(QStringLiteral("DELAYDLG_Panel1"));
    DELAYDLG_Panel1->Label()->setText(QStringLiteral("Zuhaltungsverzögerung:"));
    stop->addWidget(DELAYDLG_Panel1);
    CB_EDMLIMIT = new QCheckBox(QStringLiteral("Begrenzte Fehlerverriegelung"), TS_STOPDEVICE);
    CB_EDMLIMIT->setObjectName(QStringLiteral("CB_EDMLIMIT"));
    stop->addWidget(CB_EDMLIMIT);
    AddressGroup1 = new AddressGroup(AddressGroupNames{}, true, true, TS_STOPDEVICE);
    AddressGroup1->SetIncludeSafe(true);
    BitItems = AddressGroup1->BitItems;
    stop->addWidget(AddressGroup1);
    CB_STOP1 = new QCheckBox(QStringLiteral("Stopp-Kategorie 1:"), TS_STOPDEVICE);
    CB_STOP1->setObjectName(QStringLiteral("CB_STOP1"));
    CB_STOP1->setLayoutDirection(Qt::RightToLeft);  // the caption stands left of the box
    stop->addWidget(CB_STOP1, 0, Qt::AlignLeft | Qt::AlignAbsolute);
    TimeFieldNames relay;
    relay.label = QStringLiteral("LB_TOFF_DELAY");
    relay.edit = QStringLiteral("ME_RELAIS_DELAY");
    relay.unit = QStringLiteral("LB_TOFF_DELAY_UNIT");
    P_RELAIS = new TimeField(OutputTimeSpec(kSecondsPerCount, 1, "999.9;1;_", 5), relay, TS_STOPDEVICE);
    P_RELAIS->setObjectName(QStringLiteral("P_RELAIS"));
    P_RELAIS->Label()->setText(QStringLiteral("Relais-Verzögerung :"));
    stop->addWidget(P_RELAIS);
    stop->addStretch(1);

    auto* control = new QVBoxLayout(TS_ASICONTROL);
    control->addWidget(NewActorRow(TS_ASICONTROL, Signals));
    Signals.GB_SIGNALS = new QGroupBox(QStringLiteral("Hilfssignale"), TS_ASICONTROL);
    Signals.GB_SIGNALS->setObjectName(QStringLiteral("GB_SIGNALS"));
    auto* signalBox = new QVBoxLayout(Signals.GB_SIGNALS);
    GB_UNLOCK = new QGroupBox(QStringLiteral("Fehlerentriegelung"), Signals.GB_SIGNALS);
    GB_UNLOCK->setObjectName(QStringLiteral("GB_UNLOCK"));
    GB_RESTART = new QGroupBox(QStringLiteral("Wiederanlauf"), Signals.GB_SIGNALS);
    GB_RESTART->setObjectName(QStringLiteral("GB_RESTART"));
    FillSignalPage(GB_UNLOCK, true, Signals);
    FillSignalPage(GB_RESTART, false, Signals);
    signalBox->addWidget(GB_UNLOCK);
    signalBox->addWidget(GB_RESTART);
    Signals.Unlock = GB_UNLOCK;
    Signals.Restart = GB_RESTART;
    control->addWidget(Signals.GB_SIGNALS);
    control->addStretch(1);

    OnUserSelect(COB_OSSD, [this] { COB_OSSDChange(); });
    OnUserSelect(Signals.COB_ACTIVATE_UNLOCK, [this] { COB_ACTIVATE_UNLOCKChange(); });
    OnUserSelect(Signals.COB_ACTIVATE_RESTART, [this] { COB_ACTIVATE_RESTARTChange(); });
    OnClick(CB_STOP1, [this] { CB_STOP1Click(); });
    OnClick(CB_EDMLIMIT, [this] { CB_EDMLIMITClick(); });
}

void TDeviceDoorLockDlg::SetTimeScale(int type)
{
    TimeFieldSpec spec = DELAYDLG_Panel1->Spec();
    if (type == kTypeDoorLockDelayedRelay) {
        spec.scale = kWholeSeconds;
        ChangeSpec(DELAYDLG_Panel1, spec);
        DELAYDLG_Panel1->SetLimits(DeviceData.P01_min / 200,
                                   std::min<std::int64_t>(DeviceData.P01_max / 200, kMaxDoorLockSeconds));
        P_RELAIS->SetLimits(DeviceData.Min, DeviceData.Max);
    } else {
        spec.scale = kSecondsPerCount;
        ChangeSpec(DELAYDLG_Panel1, spec);
        DELAYDLG_Panel1->SetLimits(DeviceData.Min, DeviceData.Max);
        P_RELAIS->SetLimits(0, 0);
    }
}

void TDeviceDoorLockDlg::LoadFromRecord()
{
    loading_ = true;
    feedbackMissing_ = false;
    DeviceRecord& record = *Record();
    const int type = record.Type() == kTypeDoorLockDelayedRelay ? kTypeDoorLockDelayedRelay : kTypeDoorLock;
    TypeInEffect = type;
    GroupBox1->setEnabled(true);

    TimeField* field = DELAYDLG_Panel1;
    field->SetSpec(OutputTimeSpec(kSecondsPerCount, 0, "99.9;1;_", 4));
    SetTimeScale(type);
    TDeviceDlg::LoadFromRecord();
    field->Edit()->setReadOnly(false);
    field->show();
    ApplyTimeOption(DeviceData, field, IsNewDevice, [&] {
        if (type == kTypeDoorLockDelayedRelay) {
            // The row's Value is the relay default; the door-lock default is its P01 value.
            record[13] = static_cast<std::uint8_t>(
                std::clamp<std::int64_t>(DeviceData.P01_value / 200, 0, kMaxDoorLockSeconds));
            record.SetTime(static_cast<std::uint16_t>(DeviceData.Value));
        } else {
            record.SetTime(static_cast<std::uint16_t>(DeviceData.Value));
        }
    });
    field->Label()->setText(DialogText("TEXT_072"));
    TimeFieldSpec spec = OutputTimeSpec(type == kTypeDoorLockDelayedRelay ? kWholeSeconds : kSecondsPerCount, 0,
                                        "999;1;_", 3);
    field->SetSpec(spec);
    Time = field->Raised(type == kTypeDoorLockDelayedRelay ? record[13] : record.Time());
    field->ShowCounts(Time);
    shownTime_ = field->Edit()->text();
    shownTimeType_ = type;

    // The feedback slave is optional: an empty list switches it off.
    AddressGroup1->SetConfiguration(Configuration);
    AddressGroup1->SetRules(BlockAddressRules(*this, 6));
    AddressGroup1->setEnabled(true);
    AddressGroup1->Load(AsiAddressWord{record[6], record[7]});
    feedbackMissing_ = AddressGroup1->MissingData;
    CB_EDMLIMIT->show();
    CB_EDMLIMIT->setText(DialogText("TEXT_053"));
    CB_EDMLIMIT->setChecked((record[6] & 0x1F) != 0);
    CB_EDMLIMITClick();

    FillOssdList(COB_OSSD, *Configuration, record, false);
    CopyOutputSettings(*Configuration, Output);
    FillModes(Signals, Configuration, record);
    COB_OSSDChange();

    P_RELAIS->SetSpec(OutputTimeSpec(kSecondsPerCount, 1, "999.9;1;_", 5));
    P_RELAIS->Clear();
    const bool enhanced = Configuration->IsEnhancedRange();
    CB_STOP1->setEnabled(enhanced);
    CB_STOP1->setChecked(enhanced && type == kTypeDoorLockDelayedRelay);
    if (type == kTypeDoorLockDelayedRelay) {
        RelayDelay = std::max<std::int64_t>(record.Time(), DeviceData.Min);
        P_RELAIS->ShowCounts(RelayDelay);
        RelayDefaultNeeded = false;
    } else {
        RelayDelay = 0;
        RelayDefaultNeeded = true;
    }
    shownRelay_ = P_RELAIS->Edit()->text();
    CB_STOP1Click();
    MissingData = MissingData || (feedbackMissing_ && CB_STOP1->isChecked());
    PC_STOP_CONTROL->setCurrentWidget(TS_STOPDEVICE);
    loading_ = false;
}

void TDeviceDoorLockDlg::CB_EDMLIMITClick()
{
    const bool on = CB_EDMLIMIT->isChecked();
    AddressGroup1->setEnabled(on);
    if (!on) {
        const QSignalBlocker a(AddressGroup1->COB_STD_ADRESSE);
        const QSignalBlocker b(AddressGroup1->COB_BIT_ADRESSE);
        AddressGroup1->COB_STD_ADRESSE->clear();
        AddressGroup1->COB_BIT_ADRESSE->clear();
        return;
    }
    const DeviceRecord& record = *Record();
    AddressGroup1->Load(AsiAddressWord{record[6], record[7]});
    if (AddressGroup1->MissingData) {
        feedbackMissing_ = true;
        CB_EDMLIMIT->setChecked(false);
        CB_EDMLIMITClick();
    }
}

void TDeviceDoorLockDlg::COB_OSSDChange()
{
    // A door lock drives the AS-i output whichever circuit it is on.
    const QString text = QString::number(Output.Address) + QStringLiteral(" (ASI-") +
                         QString::number(Output.Circuit2 ? 2 : 1) + QLatin1Char(')');
    const bool shown = ShowActor(Signals, Output.Kind, text);
    PC_STOP_CONTROL->setTabVisible(PC_STOP_CONTROL->indexOf(TS_ASICONTROL), shown);
    EnableSignals(Signals, Output.Kind == kSlaveOutputActuator, *Record(), Output);
}

void TDeviceDoorLockDlg::COB_ACTIVATE_UNLOCKChange() { UnlockModeChanged(Signals, Output); }

void TDeviceDoorLockDlg::COB_ACTIVATE_RESTARTChange() { RestartModeChanged(Signals, Output); }

void TDeviceDoorLockDlg::CB_STOP1Click()
{
    const bool on = CB_STOP1->isChecked();
    P_RELAIS->Label()->setEnabled(on);
    P_RELAIS->Unit()->setEnabled(on);
    P_RELAIS->Edit()->setEnabled(on);
    TypeInEffect = on ? kTypeDoorLockDelayedRelay : kTypeDoorLock;
    DeviceData = DialogServices().DeviceData(NameKey(), TypeInEffect);
    SetTimeScale(TypeInEffect);
    if (RelayDefaultNeeded && on) {
        RelayDelay = DeviceData.Value;
        P_RELAIS->ShowCounts(RelayDelay);
        shownRelay_ = P_RELAIS->Edit()->text();
        RelayDefaultNeeded = false;
    }
    // A value now out of range is reported at once, but not before the dialog is shown.
    if (!loading_)
        Validate();
}

void TDeviceDoorLockDlg::Validate()
{
    if (RefuseWithoutCircuit(*this, COB_OSSD))
        return;
    if (!ReadTime(DELAYDLG_Panel1, shownTime_, TypeInEffect == shownTimeType_, Time)) {
        DialogMessage(DELAYDLG_Panel1->RangeMessage(), DialogType::Error, mbOK);
        SetModalResult(mrRetry);
    }
    if (P_RELAIS->Edit()->isEnabled() && !ReadTime(P_RELAIS, shownRelay_, true, RelayDelay)) {
        DialogMessage(P_RELAIS->RangeMessage(), DialogType::Error, mbOK);
        SetModalResult(mrRetry);
    }
}

void TDeviceDoorLockDlg::StoreToRecord()
{
    TDeviceDlg::StoreToRecord();
    DeviceRecord& record = *Record();
    record.SetTime(static_cast<std::uint16_t>(Time));
    // Without a feedback slave the word stays empty, kind and invert bits included.
    AsiAddressWord word{0, 0};
    if (CB_EDMLIMIT->isChecked())
        AddressGroup1->Store(word);
    record[6] = word.slave;
    record[7] = word.bit;
    if (CB_STOP1->isChecked()) {
        record[0] = kTypeDoorLockDelayedRelay;
        record[13] = static_cast<std::uint8_t>(std::clamp<std::int64_t>(Time, 0, kMaxDoorLockSeconds));
        record.SetTime(static_cast<std::uint16_t>(RelayDelay));
    } else {
        record[0] = kTypeDoorLock;
        record[13] = 0;
    }
    StoreOutputPart(record, COB_OSSD, Output, true);
}
