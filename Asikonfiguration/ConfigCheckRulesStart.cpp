// The configuration check: rules of the start blocks (types 80 to 85).
#include "ConfigCheckRules.h"

void ConfigCheck::StartRules(int type)
{
    if (type == kTypeEnableStartBySlave || type == kTypeEnableStartByMonitorInput)
        Enhanced();
    MaskRule(4);
    SafetyPresent();
    NoAutoStart();
    if (type == kTypeAutoStart) {
        NoAutoStartWithEdm();
        // This must run before the block accumulates its own mask, or it would collide with
        // itself. One shared OSSD with an earlier start block of whatever type is enough for the
        // report.
        if ((Mask() & Acc(kStart)) != 0)
            Report(check::kSecondAutoStart);
        Accumulate(kStart);
        Accumulate(kAutoStart);
        return;
    }
    Accumulate(kStart);
    if (type == kTypeManualStartBySlave || type == kTypeEnableStartBySlave)
        AddressField(6);
    if (type == kTypeManualStartBySafeInput)
        SafeAddress();
}
