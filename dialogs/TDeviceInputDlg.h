#pragma once
// The dialog of a monitor input block: which of the monitor's inputs (1.Y1 to 2.Y2) it
// reads, and whether inverted. Record byte 13: bit 7 set, bits 1-2 the input, bit 0
// inverted; bits 3-6 are kept.
#include <cstdint>

#include "TDeviceDlg.h"

class QCheckBox;
class QRadioButton;

class TDeviceInputDlg : public TDeviceDlg {
    Q_OBJECT
public:
    explicit TDeviceInputDlg(QWidget* owner = nullptr);

    QRadioButton* RB_1Y1 = nullptr;
    QRadioButton* RB_1Y2 = nullptr;
    QRadioButton* RB_2Y1 = nullptr;
    QRadioButton* RB_2Y2 = nullptr;
    QCheckBox* CB_INVERT = nullptr;   // "Invertiert:"

    // A copy of record byte 13 while the dialog is open.
    std::uint8_t WorkingByte = 0;

    // With one output circuit the inputs of unit 2 are not offered, and a block that reads
    // one reads 1.Y1 from now on.
    void LoadFromRecord() override;
    void StoreToRecord() override;
};

extern TDeviceInputDlg* DeviceInputDlg;
