#pragma once
// The dialog of the constant block and of deactivated blocks: the value True or False,
// the blocks that use it, and for a deactivated block on a safe slave whether the bus
// information of that address is kept.
#include "TDeviceDlg.h"

class QGroupBox;
class QLabel;
class QListWidget;
class QRadioButton;

class TDeviceNOPDlg : public TDeviceDlg {
    Q_OBJECT
public:
    explicit TDeviceNOPDlg(QWidget* owner = nullptr);

    QWidget* P_SLAVETYP = nullptr;
    QLabel* L_WERT = nullptr;              // "Wertigkeit:"
    QRadioButton* RB_TRUE = nullptr;       // "&True"
    QRadioButton* RB_FALSE = nullptr;      // "&False"
    QGroupBox* GB_USEDIN = nullptr;        // "Wird verwendet in"
    QListWidget* LB_DEVICE = nullptr;      // the blocks that use this one
    QGroupBox* GB_FIX_BUSINFO = nullptr;
    QLabel* LB_FIX_BUSINFO = nullptr;      // "Businformation für Adresse"
    QRadioButton* RB_NOTFIXED = nullptr;   // "&Löschen"
    QRadioButton* RB_FIXED = nullptr;      // "&Beibehalten"

    // Lists the blocks that use this one; a block in use, or one dropped relative to a
    // following block (mode 4), always shows the dialog.
    int Execute(QObject* Sender, OASiKonfiguration* Configuration, OTreeNodeData* NodeData, bool Show, int Index,
                std::uint8_t Mode, OTreeNodeData* Pred, OTreeNodeData* Next) override;
    void LoadFromRecord() override;
    void StoreToRecord() override;
    // Refuses OK with a beep while no value is chosen.
    void OKBtnClick() override;

    // The safe address whose bus information the dialog decides on, 0 for none.
    int BusInfoAddress() const;
};

extern TDeviceNOPDlg* DeviceNOPDlg;
