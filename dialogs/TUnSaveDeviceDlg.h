#pragma once
// The dialog of the blocks on one bit of a standard slave (activation switch, button,
// manual and enable start on a standard slave): the address word with bit and inversion,
// and for the button its pulse time and the block that triggers it.
#include <cstdint>

#include "AddressGroup.h"
#include "TDeviceDlg.h"

class QListWidget;
class TimeField;

class TUnSaveDeviceDlg : public TDeviceDlg {
    Q_OBJECT
public:
    explicit TUnSaveDeviceDlg(QWidget* owner = nullptr);

    AddressGroup* AddressGroup1 = nullptr;  // P_SLAVETYP, P_STD_ADRESSE, CB_INVERT
    TimeField* P_ZEIT = nullptr;            // L_ZEIT, ME_ZEIT, L_ZEIT_UNIT, CB_ZEIT_UNENDLICH
    QListWidget* LB_DEVICE = nullptr;       // the trigger of a button, one line

    // The pulse time in counts of 5 ms, 0xFFFF for infinite.
    std::uint32_t WorkingTime = 0;

    void LoadFromRecord() override;
    void StoreToRecord() override;
    // The pulse time within the catalogue's limits, unless infinite or not editable.
    void Validate() override;

    // Handler of the infinity box: ticked empties and disables the time, unticked shows it.
    void CB_Click();
};

extern TUnSaveDeviceDlg* UnSaveDeviceDlg;
