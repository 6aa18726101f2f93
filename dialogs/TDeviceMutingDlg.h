#pragma once
// The dialog of the muting block (type 45): the muting mode (two sensors in parallel or four
// in sequence), the address and bit of the first muting sensor, from which the other three
// follow on one or two slaves, an optional enable and an optional interruption signal, which
// share one slave when both are used, and four times.
//
// Record byte 1: bits 0-1 the mode, bit 2 sensors on two slaves, bit 3 interruption used,
// bits 4-5 10 for the dynamic enable, bit 6 dense muting sequence, bit 7 premature end.
// Bytes 4-5 the interruption word (else the enable word), 6-7 the word of sensor 1, 10-11
// timeout and 12-13 extension in counts of 5 ms, 14 the maximum time difference and 15 the
// tolerated interruption in counts of 20 ms.
#include <cstdint>

#include "ConfigurationImage.h"
#include "TDeviceDlg.h"

class AddressGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QTabWidget;
class QWidget;
class TimeField;

// Byte 1 values of the muting block.
namespace muting {
inline constexpr int kModeMask = 0x03;          // 0 parallel, 1..3 sequential
inline constexpr int kModeParallel = 0;
inline constexpr int kModeForward = 1;
inline constexpr int kModeTurnOutside = 2;
inline constexpr int kModeTurnInside = 3;
inline constexpr int kTwoSlaves = 0x04;
inline constexpr int kBreakUsed = 0x08;
inline constexpr int kEnableMask = 0x30;
inline constexpr int kEnableDynamic = 0x20;
inline constexpr int kDenseSequence = 0x40;
inline constexpr int kPrematureEnd = 0x80;
}  // namespace muting

class TDeviceMutingDlg : public TDeviceDlg {
    Q_OBJECT
public:
    explicit TDeviceMutingDlg(QWidget* owner = nullptr);

    // --- Controls ---------------------------------------------------------------------
    QTabWidget* PC_MUTING_PARAMETERS = nullptr;
    QWidget* TS_MUTING_MODES = nullptr;        // "Modes"
    QGroupBox* GroupBox2 = nullptr;
    QRadioButton* RB_MUTING_MODE_0 = nullptr;   // "&2 parallel"
    QRadioButton* RB_MUTING_MODE_SEQ = nullptr; // "&4 sequentiell"
    QGroupBox* GB_MODE_PAR = nullptr;
    QLabel* L_MUTING_MAX_TIME_DELTA = nullptr;
    QLineEdit* ME_MUTING_MAX_TIME_DELTA = nullptr;
    QLabel* L_MAX_TIME_UNIT = nullptr;
    QGroupBox* GB_MODE_SEQ = nullptr;
    QRadioButton* RB_MUTING_MODE_1 = nullptr;   // "nur vorwärts"
    QRadioButton* RB_MUTING_MODE_2 = nullptr;   // direction change outside the muting area
    QRadioButton* RB_MUTING_MODE_3 = nullptr;   // direction change inside the muting area
    QCheckBox* CB_MUTING_FOLLOW = nullptr;      // "Dichte Mutingfolge"
    QGroupBox* GroupBox4 = nullptr;
    QCheckBox* CB_MUTING_ENDE = nullptr;        // "Vorzeitiges Mutingende"
    QLabel* L_MUTING_EXTENSION = nullptr;
    QLineEdit* ME_MUTING_EXTENSION = nullptr;
    QLabel* L_EXTENSION_UNIT = nullptr;

    QWidget* TS_MUTING_SENSOREN = nullptr;      // "Sensoren"
    QLabel* L_SLAVE_ANZAHL = nullptr;           // "Anzahl Slaves:"
    QRadioButton* RB_1_SLAVE = nullptr;
    QRadioButton* RB_2_SLAVE = nullptr;
    AddressGroup* SensorGroup = nullptr;        // RB_SENSOR_*_SLAVE, COB_SENSOR_*, CB_SENSOR_INVERT
    QLabel* L_SENSOR_1 = nullptr;
    QLabel* L_SENSOR_2 = nullptr;
    QLabel* L_SENSOR_3 = nullptr;
    QLabel* L_SENSOR_4 = nullptr;
    QLabel* P_ADDR_2 = nullptr;                 // derived addresses and bits, "-" when unused
    QLabel* P_ADDR_3 = nullptr;
    QLabel* P_ADDR_4 = nullptr;
    QLabel* P_BIT_2 = nullptr;
    QLabel* P_BIT_3 = nullptr;
    QLabel* P_BIT_4 = nullptr;
    QLabel* L_MUTING_TOL_TIME = nullptr;
    QLineEdit* ME_MUTING_TOL_TIME = nullptr;
    QLabel* L_TOL_TIME_UNIT = nullptr;

    QWidget* TS_MONITORING = nullptr;           // "Überwachung"
    QGroupBox* GB_TIMEOUT = nullptr;
    QLabel* L_MUTING_TIMEOUT = nullptr;
    QLineEdit* ME_MUTING_TIMEOUT = nullptr;
    QLabel* L_TIMEOUT_UNIT = nullptr;
    QCheckBox* CB_MUTING_BREAK = nullptr;       // "Unterbrechung"
    AddressGroup* BreakGroup = nullptr;         // RB_BREAK_*_SLAVE, COB_BREAK_*, CB_BREAK_INVERT
    QGroupBox* GB_ENABLE = nullptr;
    QCheckBox* CB_ENABLE_DYNAMIC = nullptr;     // "Enable dynamisch"
    AddressGroup* EnableGroup = nullptr;        // RB_ENABLE_*_SLAVE, COB_ENABLE_*, CB_ENABLE_INVERT

    // --- Working state ------------------------------------------------------------------
    int Mode = 0;                               // record byte 1 as loaded
    AsiAddressWord SensorWord{0, 0};
    AsiAddressWord EnableWord{0, 0};
    AsiAddressWord BreakWord{0, 0};
    bool BreakUsed = false;
    bool EnableUsed = false;
    bool TwoSlaves = false;

    void LoadFromRecord() override;
    void StoreToRecord() override;
    void Validate() override;

    // Writes the group's controls into its word (sensor 1, enable or interruption).
    virtual void StoreSignalAddress(AddressGroup& group);
    // The group's word from its controls (0 while its address list is disabled), with the
    // invert bit of the signal.
    void StoreSlaveAddress(AddressGroup& group, AsiAddressWord& word) const;
    // The group's handlers followed by what this dialog adds to them.
    void RefreshBitList(AddressGroup& group);
    void SlaveTypeChanged(AddressGroup& group);

    // The address word of sensor 0..3 of a muting record; numbers above 3 give sensor 1's.
    static AsiAddressWord GetSensorAddress(const DeviceRecord& record, int sensor);

    // Form events.
    void RB_MUTING_MODE_Click(QRadioButton* sender);
    void CB_ENABLE_Click();
    void CB_MUTING_BREAKClick();
    void RB_SENSOR_SLAVEClick();
    void COB_SENSOR_STD_ADRESSEChange();
    void COB_SENSOR_BIT_ADRESSEChange();
    void RB_ENABLE_SLAVEClick();
    void COB_ENABLE_STD_ADRESSEChange();
    void COB_ENABLE_BIT_ADRESSEChange();
    void RB_BREAK_SLAVEClick();
    void COB_BREAK_STD_ADRESSEChange();
    void COB_BREAK_BIT_ADRESSEChange();
    void CB_BREAK_INVERTClick();
    void CB_ENABLE_INVERTClick();
    void RB_X_SLAVEClick(QRadioButton* sender);

private:
    bool IsSequential() const;
    void ModeChanged();
    // The enable or interruption check box changed (the other signal is its partner).
    void SignalChanged(bool isBreak);
    // The sensor's slave type or address changed.
    void SensorAddressChanged();
    // The sensor's bit changed: the derived sensors are shown.
    void SensorBitChanged();
    // Removes the bits a group may not offer here; true when its list changed.
    bool TrimSignalBits(AddressGroup& group);
    // Copies slave and bit of `from` to its partner, the partner's handlers held off.
    void Couple(AddressGroup& from);
    AsiAddressWord& WordOf(AddressGroup& group);
    // Selects the bit of the group's word again where its list still offers it.
    void KeepBit(AddressGroup& group);
    // The working state as a record, for the derived sensors.
    DeviceRecord WorkingRecord() const;
    bool Active(const QWidget* widget) const;

    TimeField* timeout_ = nullptr;
    TimeField* extension_ = nullptr;
    TimeField* maxDelta_ = nullptr;
    TimeField* tolerance_ = nullptr;
    std::uint32_t storedMaxDelta_ = 0;          // byte 14 as loaded
    // Set while the dialog updates controls itself: the handlers it would start stay off.
    bool updating_ = false;
    bool coupling_ = false;
};

class TDeviceMutingRestartDlg : public TDeviceDlg {
    Q_OBJECT
public:
    explicit TDeviceMutingRestartDlg(QWidget* owner = nullptr);

    QLabel* L_MUTING_RESTART_TIME_TO_ERROR = nullptr;
    QLineEdit* ME_MUTING_RESTART_TIME_TO_ERROR = nullptr;
    QLabel* L_TIMEOUT_UNIT = nullptr;
    QGroupBox* GB_MUTING_RESTART = nullptr;            // "Starttaste durch"
    QRadioButton* RB_MUTING_RESTART_S_SLAVE = nullptr;  // "&Sicheren Baustein"
    QRadioButton* RB_MUTING_RESTART_STD_SLAVE = nullptr;// "&Standardslave"
    QGroupBox* GB_MUTING_RESTART_S_SLAVE = nullptr;
    QLabel* GB_S_SLAVE_CAPTION = nullptr;
    QLabel* LB_DEVICE = nullptr;                        // "[Index] - Name" of the linked block
    QGroupBox* GB_MUTING_RESTART_STD_SLAVE = nullptr;
    QLabel* GB_STD_SLAVE_CAPTION = nullptr;
    AddressGroup* AddressGroup1 = nullptr;              // P_SLAVETYP, P_STD_ADRESSE, CB_INVERT

    AsiAddressWord Word{0, 0};                          // bytes 6-7 as loaded

    void LoadFromRecord() override;
    void StoreToRecord() override;
    void Validate() override;

    // Form events.
    void RB_MUTING_RESTART_SLAVEClick();

private:
    // The catalogue values the monitor reads from bytes 4-5 and 12-15.
    void WriteCatalogueBytes(DeviceRecord& record) const;

    TimeField* time_ = nullptr;
};

extern TDeviceMutingDlg* DeviceMutingDlg;
extern TDeviceMutingRestartDlg* DeviceMutingRestartDlg;
// Creates the two instances, registered in the dispatch table, and frees them.
void CreateMutingDialogs(QWidget* owner = nullptr);
void DestroyMutingDialogs();
