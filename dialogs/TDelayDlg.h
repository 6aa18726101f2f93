#pragma once
// The dialog of a block with one time parameter (the external device monitors), and the
// delay timer and edge-to-pulse dialog that also lists the block's inputs. The time is kept
// in the record as counts of 5 ms and typed in seconds, or in milliseconds for the EDM.
#include <cstdint>

#include "TDeviceDlg.h"
#include "TimeField.h"

class QCheckBox;
class QListWidget;

class TDelayDlg : public TDeviceDlg {
    Q_OBJECT
public:
    explicit TDelayDlg(QWidget* owner = nullptr);

    TimeField* DELAYDLG_Panel1 = nullptr;  // DELAYDLG_Label1, DELAYDLG_ME_DELAY, DELAYDLG_Label2
    QCheckBox* CB_EDMLIMIT = nullptr;      // limited error lock of the EDM types

    // The working time in counts of 5 ms.
    std::int64_t Time = 0;

    void LoadFromRecord() override;
    void StoreToRecord() override;
    // The time within the catalogue's limits.
    void Validate() override;

    // The EDM types carry the limited error lock in bit 0 of byte 1 and a time in ms.
    static bool IsEdmType(int type);

protected:
    // The edit takes input (the catalogue lets the user change the time).
    bool TimeWritable() const;
};

// Delay timer and edge to pulse: the time and the inputs connected to the block.
class TDeviceDelayDlg : public TDelayDlg {
    Q_OBJECT
public:
    explicit TDeviceDelayDlg(QWidget* owner = nullptr);

    QListWidget* LB_DEVICE = nullptr;

    void LoadFromRecord() override;
};

extern TDelayDlg* DelayDlg;
extern TDeviceDelayDlg* DeviceDelayDlg;
