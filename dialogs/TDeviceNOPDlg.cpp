/*
 * Edits a block that yields a constant: byte 1 of its record holds the true or the false code.
 * Execute fills the list of blocks that refer to this one and decides whether the dialog has to
 * appear, then hands over to the base class. For a deactivated block with a bus address the user
 * may also keep or drop that address's entry in the slave table. LoadFromRecord and StoreToRecord
 * both ask BusInfoAddress whether that choice applies, so loading and storing agree on it.
 */
#include "TDeviceNOPDlg.h"

#include <QApplication>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QRadioButton>
#include <QVBoxLayout>

#include "BlockText.h"
#include "Controls.h"
#include "DialogHost.h"
#include "OASiKonfiguration.h"

using namespace vistel::ui;

TDeviceNOPDlg* DeviceNOPDlg = nullptr;


TDeviceNOPDlg::TDeviceNOPDlg(QWidget* owner) : TDeviceDlg(owner)
{
    setObjectName(QStringLiteral("DeviceNOPDlg"));
    setWindowTitle(QStringLiteral("DeviceNOPDlg"));

    // Qt makes radio buttons exclusive per parent widget. This pair has its own parent, so it
    // stays independent of the keep/drop pair further down.
    P_SLAVETYP = new QWidget(GroupBox1);
    P_SLAVETYP->setObjectName(QStringLiteral("P_SLAVETYP"));
    auto* values = new QHBoxLayout(P_SLAVETYP);
    values->setContentsMargins(0, 0, 0, 0);
    L_WERT = new QLabel(QStringLiteral("Wertigkeit:"), P_SLAVETYP);
    L_WERT->setObjectName(QStringLiteral("L_WERT"));
    RB_TRUE = new QRadioButton(QStringLiteral("&True"), P_SLAVETYP);
    RB_TRUE->setObjectName(QStringLiteral("RB_TRUE"));
    RB_FALSE = new QRadioButton(QStringLiteral("&False"), P_SLAVETYP);
    RB_FALSE->setObjectName(QStringLiteral("RB_FALSE"));
    values->addWidget(L_WERT);
    values->addWidget(RB_TRUE);
    values->addWidget(RB_FALSE);
    values->addStretch(1);
    ParameterLayout()->addWidget(P_SLAVETYP);

    GB_USEDIN = new QGroupBox(QStringLiteral("Wird verwendet in"), GroupBox1);
    GB_USEDIN->setObjectName(QStringLiteral("GB_USEDIN"));
    auto* used = new QVBoxLayout(GB_USEDIN);
    LB_DEVICE = new QListWidget(GB_USEDIN);
    LB_DEVICE->setObjectName(QStringLiteral("LB_DEVICE"));
    // Room for four text rows, the frame on both sides and 8 pixels: a font height of 16 and a
    // frame width of 1 give 64 + 2 + 8 = 74.
    LB_DEVICE->setFixedHeight(4 * LB_DEVICE->fontMetrics().height() + 2 * LB_DEVICE->frameWidth() + 8);
    used->addWidget(LB_DEVICE);
    ParameterLayout()->addWidget(GB_USEDIN);

    GB_FIX_BUSINFO = new QGroupBox(GroupBox1);
    GB_FIX_BUSINFO->setObjectName(QStringLiteral("GB_FIX_BUSINFO"));
    auto* bus = new QVBoxLayout(GB_FIX_BUSINFO);
    LB_FIX_BUSINFO = new QLabel(QStringLiteral("Businformation für Adresse"), GB_FIX_BUSINFO);
    LB_FIX_BUSINFO->setObjectName(QStringLiteral("LB_FIX_BUSINFO"));
    bus->addWidget(LB_FIX_BUSINFO);
    auto* choice = new QHBoxLayout;
    RB_NOTFIXED = new QRadioButton(QStringLiteral("&Löschen"), GB_FIX_BUSINFO);
    RB_NOTFIXED->setObjectName(QStringLiteral("RB_NOTFIXED"));
    RB_FIXED = new QRadioButton(QStringLiteral("&Beibehalten"), GB_FIX_BUSINFO);
    RB_FIXED->setObjectName(QStringLiteral("RB_FIXED"));
    RB_FIXED->setChecked(true);
    choice->addWidget(RB_NOTFIXED);
    choice->addWidget(RB_FIXED);
    choice->addStretch(1);
    bus->addLayout(choice);
    ParameterLayout()->addWidget(GB_FIX_BUSINFO);
}

// The user list is filled before the base call because its count feeds the decision to show the
// dialog. Without a configuration, a node or a valid device index the list stays empty.
int TDeviceNOPDlg::Execute(QObject* Sender, OASiKonfiguration* configuration, OTreeNodeData* nodeData, bool Show,
                           int Index, std::uint8_t Mode, OTreeNodeData* Pred, OTreeNodeData* Next)
{
    LB_DEVICE->clear();
    if (configuration != nullptr && nodeData != nullptr) {
        const int index = configuration->GetDeviceIndex(nodeData->Record);
        if (index >= 0) {
            // A search for another value first, so this one starts at the top.
            configuration->FindNextUserOf(-1);
            // Each call continues behind the previous hit; a negative result ends the search.
            for (int user = configuration->FindNextUserOf(index); user >= 0;
                 user = configuration->FindNextUserOf(index))
                LB_DEVICE->addItem(QStringLiteral("  ") + LinkedBlockText(configuration, user));
        }
    }
    // A caller's request to show is kept. Otherwise mode 4 or at least one user of the block turns
    // it on.
    if (!Show)
        Show = Mode == 4 || LB_DEVICE->count() > 0;
    return TDeviceDlg::Execute(Sender, configuration, nodeData, Show, Index, Mode, Pred, Next);
}

// Returns the address whose bus information can be kept or dropped, or 0 when there is none. Byte
// 4 counts only for a deactivated block whose type has a safe address, and only from 1 to 31: 31
// is returned, 32 gives 0.
int TDeviceNOPDlg::BusInfoAddress() const
{
    const DeviceRecord* record = Record();
    if (record == nullptr || record->Type() != kTypeDeactivated || Configuration == nullptr)
        return 0;
    const int address = (*record)[4];
    if (address < 1 || address > 31 || !HasSafeAddress(Configuration->GetType(record)))
        return 0;
    return address;
}

void TDeviceNOPDlg::LoadFromRecord()
{
    TDeviceDlg::LoadFromRecord();
    const DeviceRecord& record = *Record();
    // If byte 1 holds neither code, neither button is asked for, and OKBtnClick insists on a
    // choice.
    SetCheckedByCode(RB_TRUE, record[1] == kDeactivatedTrue);
    SetCheckedByCode(RB_FALSE, record[1] == kDeactivatedFalse);
    // Undoes what an earlier load may have disabled or hidden; the cases below only change what
    // differs from this state.
    RB_FIXED->setChecked(true);
    GB_FIX_BUSINFO->setVisible(true);
    LB_FIX_BUSINFO->clear();
    RB_NOTFIXED->setEnabled(true);
    RB_FIXED->setEnabled(true);

    if (const int address = BusInfoAddress(); address != 0) {
        LB_FIX_BUSINFO->setText(DialogText("TEXT_081") + QLatin1Char(' ') + QString::number(address));
        switch (Configuration->GetSlaveUsage(address, 0)) {
            case kSlaveNone:
                // The table has no entry for this address, so dropping is preselected.
                RB_NOTFIXED->setChecked(true);
                break;
            case kSlaveSafe:
            case kSlaveOutputActuator:
            case kSlaveSafeReserved:
            case kSlaveOutputInputSlave:
                // A configured slave needs the entry: it cannot be dropped.
                RB_NOTFIXED->setEnabled(false);
                RB_FIXED->setEnabled(false);
                break;
            // Both choices stay open here, with keeping preselected.
            case kSlaveSafePresent:
            case kSlaveOutputActuatorPresent:
            case kSlaveSafeReservedPresent:
                break;
            default:
                // The hidden group still has RB_FIXED checked, so storing leaves the table entry
                // as it is.
                GB_FIX_BUSINFO->setVisible(false);
                break;
        }
    } else {
        GB_FIX_BUSINFO->setVisible(false);
    }
    adjustSize();
}

void TDeviceNOPDlg::OKBtnClick()
{
    // StoreToRecord writes the false code whenever RB_TRUE is not checked, so an open choice has
    // to be stopped here.
    if (!RB_TRUE->isChecked() && !RB_FALSE->isChecked()) {
        QApplication::beep();
        SetModalResult(mrRetry);
        return;
    }
    SetModalResult(mrOk);
}

void TDeviceNOPDlg::StoreToRecord()
{
    TDeviceDlg::StoreToRecord();
    DeviceRecord& record = *Record();
    record[1] = RB_TRUE->isChecked() ? kDeactivatedTrue : kDeactivatedFalse;
    // Only the no-operation type loses bytes 4 to 15. A deactivated block keeps them, and
    // BusInfoAddress reads byte 4 right after this.
    if (record.Type() == kTypeNoOperation)
        for (std::size_t i = 4; i < 16; ++i)
            record[i] = 0;
    if (const int address = BusInfoAddress(); address != 0) {
        // The address is the offset into the table: address 5 clears the entry at kSlaveTable1 +
        // 5.
        if (!RB_FIXED->isChecked())
            Configuration->Image()[image::kSlaveTable1 + static_cast<std::size_t>(address)] = kSlaveNone;
        // Runs for both choices, and after the write so that the rebuild starts from the changed
        // entry.
        Configuration->RebuildSlaveTable();
    }
}
