#pragma once
// The dialog of the safe actuator diagnostics: the actuator's slave (standard or A/B, no
// bit) and one of five diagnosis types, each stored as an eight-byte pattern in record
// bytes 8 to 15.
#include "AddressGroup.h"
#include "TDeviceDlg.h"

class QComboBox;
class QLabel;

class TDeviceAktorDiagDlg : public TDeviceDlg {
    Q_OBJECT
public:
    explicit TDeviceAktorDiagDlg(QWidget* owner = nullptr);

    AddressGroup* AddressGroup1 = nullptr;           // P_SLAVETYP, P_STD_ADRESSE (no bit)
    QLabel* L_STD_DIAGNOSETYPEN = nullptr;           // "Diagnoseypen:"
    QComboBox* COB_STD_DIAGNOSETYPEN = nullptr;      // editable; five items

    static constexpr int kDiagnosisTypes = 5;

    // The pattern row stored in record bytes 8 to 15: 0 none chosen, 1 to 5 the diagnosis
    // type, -1 for bytes that match no row.
    static int GetDiagnosisType(const DeviceRecord& record);
    // Item n (0 to 4) of the type list writes row n + 1; anything else writes row 0.
    static void SetDiagnosisType(DeviceRecord& record, int item);

    void LoadFromRecord() override;
    void StoreToRecord() override;
    // Refuses OK while no diagnosis type is chosen.
    void OKBtnClick() override;

    // The chosen item of the type list, -1 for none (also while the text was typed).
    int SelectedDiagnosisItem() const;
    // Typing into the type list picks its first item.
    void COB_STD_DIAGNOSETYPENChange();
};

extern TDeviceAktorDiagDlg* DeviceAktorDiagDlg;
