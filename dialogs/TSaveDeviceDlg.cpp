/*
 * Adds an address list to the base device dialog and moves the choice between that list and byte 4
 * of the device record. LoadFromRecord asks the address helpers for the entries that suit the
 * configuration and the edited block, then selects the stored address. StoreToRecord parses the
 * selected entry back into a number. Both run the base class part first.
 */
#include "TSaveDeviceDlg.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "AddressSelection.h"
#include "OASiKonfiguration.h"

TSaveDeviceDlg* SaveDeviceDlg = nullptr;

TSaveDeviceDlg::TSaveDeviceDlg(QWidget* owner) : TDeviceDlg(owner)
{
    setObjectName(QStringLiteral("SaveDeviceDlg"));
    Panel1 = new QWidget(GroupBox1);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    auto* row = new QHBoxLayout(Panel1);
    row->setContentsMargins(0, 0, 0, 0);
    L_ADRESSE = new QLabel(QStringLiteral("Adresse:"), Panel1);
    L_ADRESSE->setObjectName(QStringLiteral("L_ADRESSE"));
    COB_ADRESSE = new QComboBox(Panel1);
    COB_ADRESSE->setObjectName(QStringLiteral("COB_ADRESSE"));
    COB_ADRESSE->setMinimumContentsLength(4);
    L_ADRESSE->setBuddy(COB_ADRESSE);
    row->addWidget(L_ADRESSE);
    row->addWidget(COB_ADRESSE);
    row->addStretch(1);
    ParameterLayout()->addWidget(Panel1);
}

void TSaveDeviceDlg::LoadFromRecord()
{
    TDeviceDlg::LoadFromRecord();
    // Filling the list would otherwise emit index changes that look like a user's choice.
    const QSignalBlocker bracket(COB_ADRESSE);
    COB_ADRESSE->clear();
    if (Configuration == nullptr || Record() == nullptr)
        return;
    addr::ListQuery query;
    query.kind = addr::kKindSafe;
    // The low five bits hold the address, 0 to 31: 0x25 gives 5.
    query.current = (*Record())[4] & 0x1F;
    query.includeSafe = true;
    const addr::BlockContext block = addr::ContextOf(Configuration, Record(), NameRecord(), IsNewDevice);
    for (const std::string& item : addr::AddressItems(*Configuration, block, query))
        COB_ADRESSE->addItem(QString::fromStdString(item));
    if (COB_ADRESSE->count() == 0) {
        MissingData = true;
        return;
    }
    const int index = COB_ADRESSE->findText(QString::number(query.current));
    // A stored address missing from the list falls back to the first entry.
    COB_ADRESSE->setCurrentIndex(index >= 0 ? index : 0);
}

void TSaveDeviceDlg::StoreToRecord()
{
    TDeviceDlg::StoreToRecord();
    DeviceRecord* record = Record();
    if (record == nullptr)
        return;
    const addr::AddressItem item = addr::ParseAddressItem(COB_ADRESSE->currentText().toStdString());
    // An entry outside 1 to 31 leaves the old byte 4 in place.
    if (item.address >= 1 && item.address <= 31)
        (*record)[4] = static_cast<std::uint8_t>(item.address);
    (*record)[6] = 0;
    (*record)[7] = 0;
}
