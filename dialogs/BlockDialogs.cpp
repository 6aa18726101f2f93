#include "BlockDialogs.h"

#include "SlaveLogicDialogs.h"
#include "TDeviceDlg.h"
#include "TDeviceMutingDlg.h"
#include "TDeviceSlowDlg.h"
#include "TimeOutputDialogs.h"

void CreateBlockDialogs(QWidget* owner)
{
    CreateDeviceDialogs(owner);
    CreateSafetyInputDialogs(owner);
    CreateSlaveAndLogicDialogs(owner);
    CreateTimeAndOutputDialogs(owner);
    CreateMutingDialogs(owner);
}

void DestroyBlockDialogs()
{
    DestroyMutingDialogs();
    DestroyTimeAndOutputDialogs();
    DestroySlaveAndLogicDialogs();
    DestroySafetyInputDialogs();
    DestroyDeviceDialogs();
}
