/*
 * Edits the address word and the pulse time of one device record. LoadFromRecord fills the
 * controls from the record and from the catalogue data in DeviceData, whose time option decides
 * whether the time is hidden, locked or editable. Validate turns the shown time into WorkingTime,
 * and StoreToRecord writes WorkingTime and the address bytes back. Validate therefore has to run
 * before StoreToRecord, or an edited time is not stored.
 */
#include "TUnSaveDeviceDlg.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QVBoxLayout>

#include "BlockText.h"
#include "DialogHost.h"
#include "OASiKonfiguration.h"
#include "SlaveAddress.h"
#include "TimeField.h"

using namespace vistel::ui;

TUnSaveDeviceDlg* UnSaveDeviceDlg = nullptr;

namespace {

// Time options of the catalogue row.
constexpr int kTimeNotOffered = 0;
constexpr int kTimeFixed = 1;
constexpr int kTimeChangeable = 2;

// Three decimals suit counts of 5 ms: 201 counts show as 1.005. With raiseToMinimum, a stored time
// below the catalogue minimum is displayed as that minimum.
TimeFieldSpec PulseTimeSpec()
{
    TimeFieldSpec spec;
    spec.scale = kSecondsPerCount;
    spec.precision = 3;
    spec.width = 7;
    spec.mask = QStringLiteral("999.999;1;_");
    spec.unit = QStringLiteral("s");
    spec.offersInfinity = true;
    spec.raiseToMinimum = true;
    return spec;
}

}  // namespace

TUnSaveDeviceDlg::TUnSaveDeviceDlg(QWidget* owner) : TDeviceDlg(owner)
{
    setObjectName(QStringLiteral("UnSaveDeviceDlg"));
    setWindowTitle(QStringLiteral("UnSaveDeviceDlg"));

    AddressGroup1 = new AddressGroup(AddressGroupNames{}, true, true, GroupBox1);
    AddressGroup1->SetIncludeSafe(true);
    BitItems = AddressGroup1->BitItems;
    ParameterLayout()->addWidget(AddressGroup1);

    TimeFieldNames names;
    names.label = QStringLiteral("L_ZEIT");
    names.edit = QStringLiteral("ME_ZEIT");
    names.unit = QStringLiteral("L_ZEIT_UNIT");
    names.infinite = QStringLiteral("CB_ZEIT_UNENDLICH");
    P_ZEIT = new TimeField(PulseTimeSpec(), names, GroupBox1);
    P_ZEIT->setObjectName(QStringLiteral("P_ZEIT"));
    P_ZEIT->Label()->setText(QStringLiteral("Pulslänge:"));
    ParameterLayout()->addWidget(P_ZEIT);
    // The field's own handler runs first; this one keeps a fixed time fixed.
    connect(P_ZEIT->Infinite(), &QCheckBox::clicked, this, [this] { CB_Click(); });

    LB_DEVICE = new QListWidget(GroupBox1);
    LB_DEVICE->setObjectName(QStringLiteral("LB_DEVICE"));
    LB_DEVICE->addItem(QStringLiteral("Freigabe:  "));
    LB_DEVICE->setFixedHeight(LB_DEVICE->fontMetrics().height() + 2 * LB_DEVICE->frameWidth() + 4);
    LB_DEVICE->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    ParameterLayout()->addWidget(LB_DEVICE);
}

void TUnSaveDeviceDlg::LoadFromRecord()
{
    DeviceRecord& record = *Record();
    LB_DEVICE->setVisible(record.Type() == kTypeButton);
    LB_DEVICE->clear();
    TDeviceDlg::LoadFromRecord();

    AddressGroup1->SetConfiguration(Configuration);
    AddressGroup1->SetRules(BlockAddressRules(*this));
    LoadAddressGroupWithKindFallback(*AddressGroup1, record, 6);
    // Keeps a flag that is already set, so an address group without gaps cannot clear it.
    MissingData = MissingData || AddressGroup1->MissingData;

    // The limits must be set before ShowStored below, which raises small values to the minimum in
    // force at that moment.
    P_ZEIT->SetLimits(DeviceData.Min, DeviceData.Max);
    const int option = DeviceData.Time;
    P_ZEIT->setHidden(option == kTimeNotOffered);
    const bool editable = option == kTimeChangeable;
    P_ZEIT->Label()->setEnabled(editable);
    P_ZEIT->Edit()->setEnabled(editable);
    P_ZEIT->Infinite()->setEnabled(editable);
    // A fixed time replaces whatever the record holds on every load; a changeable one is preset
    // only for a new device, so that an existing block keeps its own time. This writes to the
    // record during loading, before the time is read back for display.
    if (option == kTimeFixed || (option == kTimeChangeable && IsNewDevice))
        record.SetTime(static_cast<std::uint16_t>(DeviceData.Value));

    if (record.Type() == kTypeButton)
        LB_DEVICE->addItem(DialogText("TEXT_044") + QStringLiteral(":  ") + LinkedBlockText(Configuration, record[8]));

    WorkingTime = record.Time();
    P_ZEIT->ShowStored(WorkingTime);
    // setChecked does not emit clicked, so the handler has to be called by hand to bring the edit
    // field into line with the box.
    P_ZEIT->Infinite()->setChecked(WorkingTime == TimeField::kInfinite);
    CB_Click();
}

void TUnSaveDeviceDlg::CB_Click()
{
    // Unticking enables the edit field again, which is why the lock for times that are not
    // changeable has to follow this call.
    P_ZEIT->SetInfinite(P_ZEIT->Infinite()->isChecked());
    // A time the catalogue fixes or does not offer stays out of the user's reach.
    if (DeviceData.Time != kTimeChangeable)
        P_ZEIT->Edit()->setEnabled(false);
}

void TUnSaveDeviceDlg::Validate()
{
    const TimeField::Entry entry = P_ZEIT->Read();
    if (entry.infinite) {
        WorkingTime = TimeField::kInfinite;
        return;
    }
    // A locked time is taken from the display without a limit check, since the user could not
    // correct it.
    if (!P_ZEIT->Edit()->isEnabled()) {
        WorkingTime = static_cast<std::uint32_t>(entry.counts);
        return;
    }
    // Both limits are allowed values. A refused entry leaves WorkingTime as it was and puts the
    // focus back on the field.
    if (!entry.readable || entry.counts < DeviceData.Min || entry.counts > DeviceData.Max) {
        const QString text = QStringLiteral("%1!\n%2:\t%3 s ... %4 s")
                                 .arg(DialogText("TEXT_003"), DialogText("TEXT_004"),
                                      QString::fromStdString(FormatCounts(DeviceData.Min, kSecondsPerCount, 3, 3)),
                                      QString::fromStdString(FormatCounts(DeviceData.Max, kSecondsPerCount, 1, 3)));
        DialogMessage(text, DialogType::Error, mbOK);
        SetModalResult(mrRetry);
        P_ZEIT->Edit()->setFocus();
        return;
    }
    WorkingTime = static_cast<std::uint32_t>(entry.counts);
}

void TUnSaveDeviceDlg::StoreToRecord()
{
    TDeviceDlg::StoreToRecord();
    DeviceRecord& record = *Record();
    // Starts from the record's present bytes, so anything Store leaves alone is written back
    // unchanged.
    AsiAddressWord word{record[6], record[7]};
    AddressGroup1->Store(word);
    record[6] = word.slave;
    record[7] = word.bit;
    // isHidden reports only an explicit hide of this field, unlike isVisible, which is also false
    // while the dialog itself is closed. A time that is not offered leaves the record's time
    // untouched.
    if (!P_ZEIT->isHidden())
        record.SetTime(static_cast<std::uint16_t>(WorkingTime));
    record[4] = 0;
}
