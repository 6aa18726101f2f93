#pragma once
// The dialog of the blocks on a safe slave given by its address alone (zero sequence
// detection, manual start on a safe input), and the base of the dialogs of the other
// blocks on a safe slave: the address list COB_ADRESSE of record byte 4.
#include "TDeviceDlg.h"

class QComboBox;
class QLabel;

class TSaveDeviceDlg : public TDeviceDlg {
    Q_OBJECT
public:
    explicit TSaveDeviceDlg(QWidget* owner = nullptr);

    QWidget* Panel1 = nullptr;
    QLabel* L_ADRESSE = nullptr;         // "Adresse:"
    QComboBox* COB_ADRESSE = nullptr;    // the safe slave addresses the bus offers

    // The base part, then the safe address list; an empty list sets MissingData.
    void LoadFromRecord() override;
    // The base part, then byte 4 from the list; bytes 6-7 stay 0.
    void StoreToRecord() override;
};

extern TSaveDeviceDlg* SaveDeviceDlg;
