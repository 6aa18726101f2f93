/*
 * Maps one packed record byte to four radio buttons and a check box, and back. Loading takes a
 * working copy of the byte, corrects an input that the output mode does not offer, and sets the
 * widgets. Storing rebuilds the byte from the widgets and from the bits of the copy that have no
 * control, so a load has to come before a store.
 */
#include "TDeviceInputDlg.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QRadioButton>
#include <QVBoxLayout>

#include "OASiKonfiguration.h"

TDeviceInputDlg* DeviceInputDlg = nullptr;

namespace {

constexpr std::uint8_t kInvertedBit = 0x01;
// The two input bits hold 0 to 3 for 1.Y1, 1.Y2, 2.Y1 and 2.Y2. The upper one, 0x04, is set for
// exactly the two inputs of unit 2.
constexpr std::uint8_t kInputBits = 0x06;
constexpr std::uint8_t kUnitTwoBit = 0x04;
constexpr std::uint8_t kMarkBit = 0x80;

}  // namespace

TDeviceInputDlg::TDeviceInputDlg(QWidget* owner) : TDeviceDlg(owner)
{
    setObjectName(QStringLiteral("DeviceInputDlg"));
    setWindowTitle(QStringLiteral("Monitoreingang"));

    // The radio buttons get a parent of their own, since Qt makes them exclusive among siblings.
    auto* panel = new QWidget(GroupBox1);
    auto* grid = new QGridLayout(panel);
    grid->setContentsMargins(0, 0, 0, 0);
    const auto radio = [panel](const char* name, const char* caption) {
        auto* b = new QRadioButton(QString::fromUtf8(caption), panel);
        b->setObjectName(QString::fromLatin1(name));
        return b;
    };
    RB_1Y1 = radio("RB_1Y1", "1.Y1");
    RB_1Y2 = radio("RB_1Y2", "1.Y2");
    RB_2Y1 = radio("RB_2Y1", "2.Y1");
    RB_2Y2 = radio("RB_2Y2", "2.Y2");
    RB_1Y1->setChecked(true);
    grid->addWidget(RB_1Y1, 0, 0);
    grid->addWidget(RB_1Y2, 1, 0);
    grid->addWidget(RB_2Y1, 0, 1);
    grid->addWidget(RB_2Y2, 1, 1);
    grid->setColumnStretch(2, 1);
    ParameterLayout()->addWidget(panel);

    CB_INVERT = new QCheckBox(QStringLiteral("Invertiert:"), GroupBox1);
    CB_INVERT->setObjectName(QStringLiteral("CB_INVERT"));
    CB_INVERT->setLayoutDirection(Qt::RightToLeft);  // the caption stands left of the box
    ParameterLayout()->addWidget(CB_INVERT, 0, Qt::AlignLeft | Qt::AlignAbsolute);
}

void TDeviceInputDlg::LoadFromRecord()
{
    const int outputMode = Configuration->GetOutputMode();
    TDeviceDlg::LoadFromRecord();
    DeviceRecord& record = *Record();
    WorkingByte = record[13];
    CB_INVERT->setChecked((WorkingByte & kInvertedBit) != 0);
    const bool twoUnits = outputMode == kOutputModeIndependent || outputMode == kOutputModeDependent;
    RB_2Y1->setEnabled(twoUnits);
    RB_2Y2->setEnabled(twoUnits);
    // The record is corrected at once, not just on storing. With one unit, 0x87 (2.Y2, inverted)
    // becomes 0x81, which is 1.Y1 and still inverted.
    if (!twoUnits && (WorkingByte & kUnitTwoBit) != 0) {
        WorkingByte = static_cast<std::uint8_t>(WorkingByte & ~kInputBits);
        record[13] = static_cast<std::uint8_t>(record[13] & ~kInputBits);
    }
    QRadioButton* const inputs[] = {RB_1Y1, RB_1Y2, RB_2Y1, RB_2Y2};
    // The masked value is 0, 2, 4 or 6, so after the shift it is a valid index into the four
    // buttons.
    inputs[(WorkingByte & kInputBits) >> 1]->setChecked(true);
}

void TDeviceInputDlg::StoreToRecord()
{
    TDeviceDlg::StoreToRecord();
    const int input = RB_1Y2->isChecked() ? 1 : RB_2Y1->isChecked() ? 2 : RB_2Y2->isChecked() ? 3 : 0;
    std::uint8_t value = static_cast<std::uint8_t>(WorkingByte & ~(kInvertedBit | kInputBits));
    // The shift binds tighter than the ors. 2.Y1 with inversion and a working byte of 0x80 gives
    // 0x80 | 2 << 1 | 1 = 0x85.
    value = static_cast<std::uint8_t>(value | kMarkBit | input << 1 | (CB_INVERT->isChecked() ? kInvertedBit : 0));
    WorkingByte = value;
    (*Record())[13] = value;
}
