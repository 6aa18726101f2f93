#pragma once
// The form whose captions the configuration printout reads; no block type opens it. It
// adds the kind field and the dependency of the two inputs to the safe address.
#include "TSaveDeviceDlg.h"

class QLabel;
class QLineEdit;
class QRadioButton;

class TDeviceDoorDlg : public TSaveDeviceDlg {
    Q_OBJECT
public:
    explicit TDeviceDoorDlg(QWidget* owner = nullptr);

    QLabel* SFGDLG_L_ART = nullptr;   // "Bauart:"
    QLineEdit* E_ART = nullptr;       // read-only
    QLabel* L_KONTAKT = nullptr;      // "Abhängig:"
    QRadioButton* RB_IN1 = nullptr;   // "In-&1", checked
    QRadioButton* RB_IN2 = nullptr;   // "In-&2"
};

extern TDeviceDoorDlg* DeviceDoorDlg;
