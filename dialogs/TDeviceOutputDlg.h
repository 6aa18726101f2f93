#pragma once
// The output blocks: the stop blocks (types 100 to 102) and the door locks (103, 104). Both
// choose the output circuit, show the monitor's AS-i output the block drives and the
// activation modes of its two auxiliary signals, error unlock and restart. The door lock
// adds an optional feedback slave and stop category 1, which turns it into type 104 with a
// relay delay; its door-lock time then is kept in whole seconds in byte 13.
#include <QString>

#include <cstdint>

#include "AddressGroup.h"
#include "TDeviceDlg.h"
#include "TimeField.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QTabWidget;

// The controls of the AS-i output and the auxiliary signals, as both dialogs carry them.
struct OutputSignalControls {
    QLabel* L_ACTOR_ADRESSE = nullptr;
    QLabel* P_ACTOR_ADRESSE = nullptr;      // the AS-i output's address
    QGroupBox* GB_SIGNALS = nullptr;
    QTabWidget* Pages = nullptr;            // the stop blocks' page control, none for a door lock
    QWidget* Unlock = nullptr;              // page or group of the error unlock
    QWidget* Restart = nullptr;
    QLabel* ST_DEVICE_UNLOCK = nullptr;     // the linked block, "[n] - name"
    QLabel* ST_DEVICE_RESTART = nullptr;
    QLabel* LB_ACTIVATE_UNLOCK = nullptr;   // "Aktivierung:"
    QLabel* LB_ACTIVATE_RESTART = nullptr;
    QComboBox* COB_ACTIVATE_UNLOCK = nullptr;
    QComboBox* COB_ACTIVATE_RESTART = nullptr;
};

// What both dialogs keep of the AS-i output and the signals.
struct OutputSettings {
    int Address = 0;          // the AS-i output's address, copied from the model
    bool Circuit2 = false;    // the address lies on AS-i circuit 2
    int Kind = 0;             // 0 none, 3 safe actuator, 12 input slave
    int UnlockMode = 5;       // activation modes 0 to 5
    int RestartMode = 0;
};

class TDeviceOutputDlg : public TDeviceDlg {
    Q_OBJECT
public:
    explicit TDeviceOutputDlg(QWidget* owner = nullptr);

    TimeField* DELAYDLG_Panel1 = nullptr;   // DELAYDLG_Label1, DELAYDLG_ME_DELAY, DELAYDLG_Label2
    QWidget* P_OSSD = nullptr;
    QLabel* L_ASSIGNMENT = nullptr;         // "Zuordnung:"
    QComboBox* COB_OSSD = nullptr;
    QTabWidget* PC_SIGNALS = nullptr;
    QWidget* TS_UNLOCK = nullptr;
    QWidget* TS_RESTART = nullptr;
    OutputSignalControls Signals;

    OutputSettings Output;
    std::int64_t Time = 0;                  // the delay in counts of 5 ms

    void LoadFromRecord() override;
    void StoreToRecord() override;
    void Validate() override;

    // Form events.
    void COB_OSSDChange();
    void COB_ACTIVATE_UNLOCKChange();
    void COB_ACTIVATE_RESTARTChange();

private:
    QString shownTime_;                     // the delay as loaded, to know an untouched entry
};

class TDeviceDoorLockDlg : public TDeviceDlg {
    Q_OBJECT
public:
    explicit TDeviceDoorLockDlg(QWidget* owner = nullptr);

    QWidget* P_OSSD = nullptr;
    QLabel* L_ASSIGNMENT = nullptr;
    QComboBox* COB_OSSD = nullptr;
    QTabWidget* PC_STOP_CONTROL = nullptr;
    QWidget* TS_STOPDEVICE = nullptr;       // "Stoppbaustein"
    QWidget* TS_ASICONTROL = nullptr;       // "AS-iS Ansteuerung"
    TimeField* DELAYDLG_Panel1 = nullptr;   // the door-lock delay
    QCheckBox* CB_EDMLIMIT = nullptr;       // a feedback slave is given
    AddressGroup* AddressGroup1 = nullptr;  // the feedback slave, bytes 6-7
    QCheckBox* CB_STOP1 = nullptr;          // "Stopp-Kategorie 1:"
    TimeField* P_RELAIS = nullptr;          // LB_TOFF_DELAY, ME_RELAIS_DELAY, LB_TOFF_DELAY_UNIT
    QGroupBox* GB_UNLOCK = nullptr;
    QGroupBox* GB_RESTART = nullptr;
    OutputSignalControls Signals;

    OutputSettings Output;
    std::int64_t Time = 0;                  // counts of 5 ms (103) or whole seconds (104)
    std::int64_t RelayDelay = 0;            // counts of 5 ms
    int TypeInEffect = kTypeDoorLock;       // 103 or 104, as the stop category box says
    bool RelayDefaultNeeded = true;

    void LoadFromRecord() override;
    void StoreToRecord() override;
    void Validate() override;

    // Form events.
    void COB_OSSDChange();
    void COB_ACTIVATE_UNLOCKChange();
    void COB_ACTIVATE_RESTARTChange();
    void CB_STOP1Click();
    void CB_EDMLIMITClick();

private:
    void SetTimeScale(int type);

    bool loading_ = false;
    bool feedbackMissing_ = false;
    QString shownTime_;                     // the delay as loaded, with the type it was read for
    int shownTimeType_ = 0;
    QString shownRelay_;
};

extern TDeviceOutputDlg* DeviceOutputDlg;
extern TDeviceDoorLockDlg* DeviceDoorLockDlg;
