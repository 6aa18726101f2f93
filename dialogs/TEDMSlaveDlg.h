#pragma once
// The external device monitors whose feedback comes from a standard slave, and the one with
// a second standard-slave address for operational switching, which turns the block into
// type 66 while switching is on and back into type 62 while it is off.
#include "AddressGroup.h"
#include "TDelayDlg.h"

class QCheckBox;
class QLabel;

class TEDMSlaveDlg : public TDelayDlg {
    Q_OBJECT
public:
    explicit TEDMSlaveDlg(QWidget* owner = nullptr);

    // P_SLAVETYP, P_STD_ADRESSE with COB_STD_ADRESSE and COB_BIT_ADRESSE, CB_INVERT.
    AddressGroup* AddressGroup1 = nullptr;

    void LoadFromRecord() override;
    void StoreToRecord() override;
};

class TEDMSlaveSawOutDlg : public TDelayDlg {
    Q_OBJECT
public:
    explicit TEDMSlaveSawOutDlg(QWidget* owner = nullptr);

    AddressGroup* AddressGroup1 = nullptr;            // the feedback slave, bytes 6-7
    QCheckBox* CB_BETRIEBSBEREITSCHAFT = nullptr;     // operational switching on
    QLabel* T_BETRIEBSBEREITSCHAFT = nullptr;
    QLabel* T_UP_VERSION_310 = nullptr;
    AddressGroup* AddressGroup2 = nullptr;            // the switching address, bytes 14-15

    // The second address word as loaded.
    AsiAddressWord SecondWord{0, 0};

    void LoadFromRecord() override;
    void StoreToRecord() override;

    // Form events.
    void CB_BETRIEBSBEREITSCHAFTClick();
    void COB_STD_ADRESSEChange();
    void COB_STD_ADRESSEChange2();

private:
    // Brings byte 0 and the second group in line with the switching box.
    void OperationalSwitchingUpdate();
    // When both addresses name one slave on one circuit, the follower takes the leader's slave
    // type; false when they do not (always while switching is off).
    bool Synchronise(AddressGroup& follower, AddressGroup& leader);

    // Stops the second group's handlers while the dialog sets its buttons itself.
    bool guard_ = false;
};

extern TEDMSlaveDlg* EDMSlaveDlg;
extern TEDMSlaveSawOutDlg* EDMSlaveSawOutDlg;
