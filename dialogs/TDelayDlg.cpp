/*
 * Edits a block's time and, for EDM types, one flag in byte 1 of its record, on top of the common
 * device dialog. LoadFromRecord picks unit, mask and access from the catalogue data and the block
 * type, and keeps the time in Time as counts. Validate reads the typed text back into Time and
 * StoreToRecord writes Time to the record, so an edited value arrives only if Validate has run
 * first. The derived dialog adds a list of linked blocks.
 */
#include "TDelayDlg.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QVBoxLayout>

#include "BlockText.h"
#include "DialogHost.h"
#include "OASiKonfiguration.h"

using namespace vistel::ui;

TDelayDlg* DelayDlg = nullptr;
TDeviceDelayDlg* DeviceDelayDlg = nullptr;

namespace {

// Time options of the catalogue row.
constexpr int kTimeNotOffered = 0;
// Shown but read-only. A value other than this and kTimeNotOffered leaves the time editable.
constexpr int kTimeFixed = 1;

// The text width of a time is the number of places of its edit mask.
TimeFieldSpec DelaySpec(TimeScale scale, int precision, const char* mask, int width, const char* unit)
{
    TimeFieldSpec spec;
    spec.scale = scale;
    spec.precision = precision;
    spec.width = width;
    spec.mask = QString::fromLatin1(mask);
    spec.unit = QString::fromLatin1(unit);
    spec.raiseToMinimum = true;
    spec.scaledTolerance = true;
    return spec;
}

}  // namespace

// Tests a numeric range plus one type outside it, so a type constant added between the two bounds
// would count as EDM too.
bool TDelayDlg::IsEdmType(int type)
{
    return (type >= kTypeEdm && type <= kTypeEdmChannelTwoBySlave) || type == kTypeEdmTwoSlaves;
}

TDelayDlg::TDelayDlg(QWidget* owner) : TDeviceDlg(owner)
{
    setObjectName(QStringLiteral("DelayDlg"));
    setWindowTitle(QStringLiteral("Zeitglied"));

    DELAYDLG_Panel1 = new TimeField(DelaySpec(kSecondsPerCount, 0, "99.9;1;_", 4, "s"), TimeFieldNames{}, GroupBox1);
    DELAYDLG_Panel1->setObjectName(QStringLiteral("DELAYDLG_Panel1"));
    DELAYDLG_Panel1->Label()->setText(QStringLiteral("Verzögerungszeit :"));
    ParameterLayout()->addWidget(DELAYDLG_Panel1);

    CB_EDMLIMIT = new QCheckBox(QStringLiteral("Eingeschränkte Fehlerverriegelung:"), GroupBox1);
    CB_EDMLIMIT->setObjectName(QStringLiteral("CB_EDMLIMIT"));
    CB_EDMLIMIT->setLayoutDirection(Qt::RightToLeft);  // the caption stands left of the box
    CB_EDMLIMIT->hide();
    ParameterLayout()->addWidget(CB_EDMLIMIT, 0, Qt::AlignLeft | Qt::AlignAbsolute);
}

// The edit's read-only state is the only record of whether the time may be changed: LoadFromRecord
// sets it and Validate decides by it.
bool TDelayDlg::TimeWritable() const { return !DELAYDLG_Panel1->Edit()->isReadOnly(); }

void TDelayDlg::LoadFromRecord()
{
    DeviceRecord& record = *Record();
    // A read-only showing before leaves the frame disabled; the lists read as disabled then.
    GroupBox1->setEnabled(true);
    TDeviceDlg::LoadFromRecord();

    TimeField* field = DELAYDLG_Panel1;
    QLineEdit* edit = field->Edit();
    // The dialog can be shown again for another block, so format, limits, access, label and
    // visibility are reset here before the cases below change them.
    field->SetSpec(DelaySpec(kSecondsPerCount, 0, "99.9;1;_", 4, "s"));
    field->SetLimits(DeviceData.Min, DeviceData.Max);
    edit->setReadOnly(false);
    field->Label()->setText(DialogText("TEXT_000"));
    field->show();
    CB_EDMLIMIT->hide();

    // A time that is not offered or is fixed takes the catalogue value even for an existing block.
    // An editable time takes it only for a new one, so a value set earlier is kept. The record is
    // written here already, before StoreToRecord.
    switch (DeviceData.Time) {
    case kTimeNotOffered:
        record.SetTime(static_cast<std::uint16_t>(DeviceData.Value));
        field->hide();
        edit->setReadOnly(true);
        break;
    case kTimeFixed:
        record.SetTime(static_cast<std::uint16_t>(DeviceData.Value));
        edit->setReadOnly(true);
        break;
    default:
        if (IsNewDevice)
            record.SetTime(static_cast<std::uint16_t>(DeviceData.Value));
        break;
    }

    const int type = record.Type();
    // Only the presentation changes by type; the limits set above stay in force. Timers show three
    // decimals in seconds, and the seven places of "999.999" give the width 7. EDM times show
    // whole milliseconds.
    if (type == kTypeDelayTimer || type == kTypeEdgeToPulse) {
        field->Label()->setText(DialogText(type == kTypeDelayTimer ? "TEXT_002" : "TEXT_037"));
        field->SetSpec(DelaySpec(kSecondsPerCount, 3, "999.999;1;_", 7, "s"));
    } else if (IsEdmType(type)) {
        field->Label()->setText(DialogText("TEXT_001"));
        field->SetSpec(DelaySpec(kMillisecondsPerCount, 0, "9999;1;_", 4, "ms"));
        CB_EDMLIMIT->show();
        CB_EDMLIMIT->setChecked((record[1] & 0x01) != 0);
    }

    // Comes last because the field needs its final format and limits before the counts are
    // adjusted and displayed.
    Time = field->Raised(record.Time());
    field->ShowCounts(Time);
}

// Accepts silently; a refusal shows the permitted range and sets mrRetry. A hidden or read-only
// time is checked against the limits as well.
void TDelayDlg::Validate()
{
    TimeField* field = DELAYDLG_Panel1;
    bool accepted = false;
    if (TimeWritable()) {
        const TimeField::Entry entry = field->Read();
        // Time takes the typed value even when the entry is then refused.
        Time = entry.counts;
        accepted = field->Accepts(entry);
    } else {
        // A fixed time is judged by its counts alone.
        accepted = Time >= field->Minimum() && Time <= field->Maximum();
    }
    if (accepted)
        return;
    DialogMessage(field->RangeMessage(), DialogType::Error, mbOK);
    SetModalResult(mrRetry);
    // A time that is not offered has its field hidden, and a hidden edit cannot usefully take the
    // focus.
    if (field->Edit()->isVisible())
        field->Edit()->setFocus();
}

void TDelayDlg::StoreToRecord()
{
    TDeviceDlg::StoreToRecord();
    DeviceRecord& record = *Record();
    record.SetTime(static_cast<std::uint16_t>(Time));
    // Only bit 0 changes and the other bits of byte 1 are kept: 0x85 with the box cleared becomes
    // 0x84, and 0x04 with it ticked becomes 0x05.
    if (IsEdmType(record.Type()))
        record[1] = static_cast<std::uint8_t>((record[1] & ~0x01) | (CB_EDMLIMIT->isChecked() ? 0x01 : 0));
    // Bytes 6 and 7 are cleared for every type, after the base class has stored its part.
    record[6] = 0;
    record[7] = 0;
}

TDeviceDelayDlg::TDeviceDelayDlg(QWidget* owner) : TDelayDlg(owner)
{
    setObjectName(QStringLiteral("DeviceDelayDlg"));
    setWindowTitle(QStringLiteral("DeviceDelayDlg"));
    LB_DEVICE = new QListWidget(GroupBox1);
    LB_DEVICE->setObjectName(QStringLiteral("LB_DEVICE"));
    LB_DEVICE->setMinimumHeight(LB_DEVICE->fontMetrics().height() * 4);
    ParameterLayout()->addWidget(LB_DEVICE);
}

void TDeviceDelayDlg::LoadFromRecord()
{
    // The base part runs first; the list is then cleared so that lines from an earlier showing do
    // not remain.
    TDelayDlg::LoadFromRecord();
    LB_DEVICE->clear();
    const QString head = DialogText("TEXT_043") + QStringLiteral(":  ");
    // A new block gets the bare heading as its one line, and its link bytes are not read.
    if (IsNewDevice) {
        LB_DEVICE->addItem(head);
        return;
    }
    const DeviceRecord& record = *Record();
    // Bytes 10 and 11 are not among the links. A byte whose text is empty adds no line, so an
    // existing block shows between zero and six.
    for (const std::size_t byte : {8, 9, 12, 13, 14, 15}) {
        const QString linked = LinkedBlockText(Configuration, record[byte]);
        if (!linked.isEmpty())
            LB_DEVICE->addItem(head + linked);
    }
}
