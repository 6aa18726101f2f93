#pragma once
// The dialog of the r/s flip-flop: the gate dialog with its set and reset inputs and a
// truth table that shows how the block switches.
#include "TODERDLG.h"

class QGroupBox;
class QLabel;

class TDeviceFlipFlopDlg : public TODERDLG {
    Q_OBJECT
public:
    explicit TDeviceFlipFlopDlg(QWidget* owner = nullptr);

    QGroupBox* GroupBox2 = nullptr;   // the truth table
    QLabel* Label13 = nullptr;        // "-1": the value before

protected:
    const char* InputLabelKey(int position) const override;
    int ListedPositions() const override { return 2; }
    bool ListsEmptyPositions() const override { return true; }
};

extern TDeviceFlipFlopDlg* DeviceFlipFlopDlg;
