/*
 * Edits a block that names one slave address and one of five diagnosis types, on top of the edit
 * transaction of TDeviceDlg. Loading turns the record's pattern bytes into a list item and storing
 * turns the chosen item back into a pattern, so the two static helpers must agree on the row
 * numbering. The list is editable, and both OK and storing ask SelectedDiagnosisItem whether its
 * text still stands for an item.
 */
#include "TDeviceAktorDiagDlg.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include <array>
#include <cstring>

#include "Controls.h"
#include "DialogHost.h"
#include "OASiKonfiguration.h"
#include "SlaveAddress.h"

using namespace vistel::ui;

TDeviceAktorDiagDlg* DeviceAktorDiagDlg = nullptr;

namespace {

constexpr std::size_t kPatternOffset = 8;
constexpr std::size_t kPatternSize = 8;

// Record bytes 8 to 15 per diagnosis type; row 0 is "none chosen".
constexpr std::array<std::array<std::uint8_t, kPatternSize>, TDeviceAktorDiagDlg::kDiagnosisTypes + 1> kPatterns = {{
    {0x66, 0x66, 0x66, 0x66, 0x66, 0x66, 0x66, 0x66},
    {0x10, 0x32, 0x54, 0x76, 0x10, 0x32, 0x54, 0x76},
    {0x44, 0x44, 0x00, 0x00, 0x44, 0x44, 0x00, 0x00},
    {0x34, 0x34, 0x00, 0x00, 0x34, 0x34, 0x00, 0x00},
    {0x00, 0x00, 0x00, 0x00, 0x55, 0x55, 0x55, 0x55},
    {0x01, 0x45, 0x01, 0x45, 0x01, 0x45, 0x01, 0x45},
}};

}  // namespace

int TDeviceAktorDiagDlg::GetDiagnosisType(const DeviceRecord& record)
{
    // All eight bytes must match, so a pattern that differs in a single byte is unknown and gives
    // -1.
    for (std::size_t row = 0; row < kPatterns.size(); ++row)
        if (std::memcmp(record.bytes + kPatternOffset, kPatterns[row].data(), kPatternSize) == 0)
            return static_cast<int>(row);
    return -1;
}

void TDeviceAktorDiagDlg::SetDiagnosisType(DeviceRecord& record, int item)
{
    // Item 2 writes row 3, while -1 or 5 falls back to row 0, so the index stays inside the six
    // rows.
    const std::size_t row = item >= 0 && item < kDiagnosisTypes ? static_cast<std::size_t>(item) + 1 : 0;
    std::memcpy(record.bytes + kPatternOffset, kPatterns[row].data(), kPatternSize);
}

TDeviceAktorDiagDlg::TDeviceAktorDiagDlg(QWidget* owner) : TDeviceDlg(owner)
{
    setObjectName(QStringLiteral("DeviceAktorDiagDlg"));
    setWindowTitle(QStringLiteral("DeviceAktorDiagDlg"));

    AddressGroup1 = new AddressGroup(AddressGroupNames{}, false, false, GroupBox1);
    AddressGroup1->SetIncludeSafe(false);
    ParameterLayout()->addWidget(AddressGroup1);

    auto* panel = new QWidget(GroupBox1);
    auto* row = new QHBoxLayout(panel);
    row->setContentsMargins(0, 0, 0, 0);
    L_STD_DIAGNOSETYPEN = new QLabel(QStringLiteral("Diagnoseypen:"), panel);
    L_STD_DIAGNOSETYPEN->setObjectName(QStringLiteral("L_STD_DIAGNOSETYPEN"));
    COB_STD_DIAGNOSETYPEN = new QComboBox(panel);
    COB_STD_DIAGNOSETYPEN->setObjectName(QStringLiteral("COB_STD_DIAGNOSETYPEN"));
    COB_STD_DIAGNOSETYPEN->setEditable(true);
    COB_STD_DIAGNOSETYPEN->setInsertPolicy(QComboBox::NoInsert);
    COB_STD_DIAGNOSETYPEN->setEditText(QStringLiteral("COB_STD_DIAGNOSETYPEN"));
    COB_STD_DIAGNOSETYPEN->setMinimumContentsLength(14);
    L_STD_DIAGNOSETYPEN->setBuddy(COB_STD_DIAGNOSETYPEN);
    row->addWidget(L_STD_DIAGNOSETYPEN);
    row->addWidget(COB_STD_DIAGNOSETYPEN, 1);
    ParameterLayout()->addWidget(panel);
    OnUserEdit(COB_STD_DIAGNOSETYPEN->lineEdit(), [this] { COB_STD_DIAGNOSETYPENChange(); });
}

int TDeviceAktorDiagDlg::SelectedDiagnosisItem() const
{
    const int index = COB_STD_DIAGNOSETYPEN->currentIndex();
    // An editable combo box can keep its current index while other text is typed, so the index
    // counts only when the text is still that item's own.
    return index >= 0 && COB_STD_DIAGNOSETYPEN->currentText() == COB_STD_DIAGNOSETYPEN->itemText(index) ? index : -1;
}

void TDeviceAktorDiagDlg::COB_STD_DIAGNOSETYPENChange()
{
    if (SelectedDiagnosisItem() < 0 && COB_STD_DIAGNOSETYPEN->count() > 0) {
        COB_STD_DIAGNOSETYPEN->setCurrentIndex(0);
        COB_STD_DIAGNOSETYPEN->setEditText(COB_STD_DIAGNOSETYPEN->itemText(0));
    }
}

void TDeviceAktorDiagDlg::LoadFromRecord()
{
    TDeviceDlg::LoadFromRecord();
    DeviceRecord& record = *Record();
    AddressGroup1->SetConfiguration(Configuration);
    AddressGroup1->SetRules(BlockAddressRules(*this));
    LoadAddressGroupWithKindFallback(*AddressGroup1, record, 6);
    // Or-ed so that a flag already set is not lost; Execute reads it right after this method.
    MissingData = MissingData || AddressGroup1->MissingData;

    int item = -1;
    if (!IsNewDevice) {
        const int row = GetDiagnosisType(record);
        // Rows 1 to 5 become items 0 to 4; row 0 and unknown bytes (-1) both leave nothing chosen,
        // as for a new block.
        item = row >= 1 ? row - 1 : -1;
    }
    COB_STD_DIAGNOSETYPEN->clear();
    for (int n = 1; n <= kDiagnosisTypes; ++n)
        COB_STD_DIAGNOSETYPEN->addItem(DialogText("TEXT_088") + QLatin1Char(' ') + QString::number(n));
    // Filling an empty combo box makes its first item current, so -1 has to be set explicitly to
    // show no choice.
    COB_STD_DIAGNOSETYPEN->setCurrentIndex(item);
    if (item < 0)
        COB_STD_DIAGNOSETYPEN->setEditText(QString());
}

void TDeviceAktorDiagDlg::OKBtnClick()
{
    // This check belongs to the OK button: Execute with Show false does not pass through it, and
    // StoreToRecord then writes row 0 if nothing is chosen.
    if (SelectedDiagnosisItem() >= 0) {
        TDeviceDlg::OKBtnClick();
        return;
    }
    DialogMessage(DialogText("ERROR_027"), DialogType::Error, mbOK);
    SetModalResult(mrRetry);
}

void TDeviceAktorDiagDlg::StoreToRecord()
{
    TDeviceDlg::StoreToRecord();
    DeviceRecord& record = *Record();
    // The base part has just cleared byte 6 (unless the block is deactivated), so the word starts
    // from zero and the group fills in the address.
    AsiAddressWord word{record[6], 0};
    AddressGroup1->Store(word);
    record[6] = word.slave;
    record[4] = 0;
    SetDiagnosisType(record, SelectedDiagnosisItem());
}
