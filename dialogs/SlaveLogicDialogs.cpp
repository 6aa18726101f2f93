/*
 * Builds the dialogs for slave and logic blocks on one owner and takes them down again. The
 * creating and the destroying function work on the same global pointers, so a dialog added to one
 * belongs in the other as well.
 */
#include "SlaveLogicDialogs.h"

#include "DialogInstance.h"
#include "TDeviceAktorDiagDlg.h"
#include "TDeviceDoorDlg.h"
#include "TDeviceFlipFlopDlg.h"
#include "TDeviceInputDlg.h"
#include "TDeviceNOPDlg.h"
#include "TODERDLG.h"
#include "TSaveDeviceDlg.h"
#include "TUnSaveDeviceDlg.h"

void CreateSlaveAndLogicDialogs(QWidget* owner)
{
    CreateDialogInstance(SaveDeviceDlg, owner, DeviceDialogKind::kSaveDevice);
    // This dialog is created with kNone, unlike its neighbours, which pass a kind of their own.
    CreateDialogInstance(DeviceDoorDlg, owner, DeviceDialogKind::kNone);
    CreateDialogInstance(UnSaveDeviceDlg, owner, DeviceDialogKind::kUnSaveDevice);
    CreateDialogInstance(DeviceInputDlg, owner, DeviceDialogKind::kDeviceInput);
    CreateDialogInstance(DeviceAktorDiagDlg, owner, DeviceDialogKind::kDeviceAktorDiag);
    CreateDialogInstance(DeviceNOPDlg, owner, DeviceDialogKind::kDeviceNOP);
    CreateDialogInstance(ODERDLG, owner, DeviceDialogKind::kODER);
    CreateDialogInstance(DeviceFlipFlopDlg, owner, DeviceDialogKind::kDeviceFlipFlop);
}

void DestroySlaveAndLogicDialogs()
{
    // Runs in the reverse order of creation, so the dialog made last goes first.
    DestroyDialogInstance(DeviceFlipFlopDlg);
    DestroyDialogInstance(ODERDLG);
    DestroyDialogInstance(DeviceNOPDlg);
    DestroyDialogInstance(DeviceAktorDiagDlg);
    DestroyDialogInstance(DeviceInputDlg);
    DestroyDialogInstance(UnSaveDeviceDlg);
    DestroyDialogInstance(DeviceDoorDlg);
    DestroyDialogInstance(SaveDeviceDlg);
}
