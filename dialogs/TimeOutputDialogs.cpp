/*
 * Builds the time, EDM and output dialogs as global instances under one owner widget, each
 * registered with its own dialog kind, and takes them down in the reverse order of creation.
 */
#include "TimeOutputDialogs.h"

#include "DialogInstance.h"
#include "TDelayDlg.h"
#include "TDeviceOutputDlg.h"
#include "TEDMSlaveDlg.h"

void CreateTimeAndOutputDialogs(QWidget* owner)
{
    CreateDialogInstance(DelayDlg, owner, DeviceDialogKind::kDelay);
    CreateDialogInstance(DeviceDelayDlg, owner, DeviceDialogKind::kDeviceDelay);
    CreateDialogInstance(EDMSlaveDlg, owner, DeviceDialogKind::kEDMSlave);
    CreateDialogInstance(EDMSlaveSawOutDlg, owner, DeviceDialogKind::kEDMSlaveSawOut);
    CreateDialogInstance(DeviceOutputDlg, owner, DeviceDialogKind::kDeviceOutput);
    CreateDialogInstance(DeviceDoorLockDlg, owner, DeviceDialogKind::kDeviceDoorLock);
}

// Mirrors the creation list backwards, so a dialog added there needs its line at the mirrored
// place here.
void DestroyTimeAndOutputDialogs()
{
    DestroyDialogInstance(DeviceDoorLockDlg);
    DestroyDialogInstance(DeviceOutputDlg);
    DestroyDialogInstance(EDMSlaveSawOutDlg);
    DestroyDialogInstance(EDMSlaveDlg);
    DestroyDialogInstance(DeviceDelayDlg);
    DestroyDialogInstance(DelayDlg);
}
