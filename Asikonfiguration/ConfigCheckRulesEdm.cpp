// The configuration check: rules of the external device monitoring (types 60 to 66).
#include "ConfigCheckRules.h"

// Types 60, 62 and 66: EDM of one OSSD, by the monitor input or by standard slaves.
void ConfigCheck::EdmRules(int type)
{
    if (type != kTypeEdm)
        Enhanced();
    const int option = Byte(1);
    Consume(1);
    if (option == 1)
        Accumulate(kLimitedEdm);
    else if (option != 0)
        Report(type == kTypeEdm ? check::kEdmOption : check::kEdmSlaveOption);
    MaskRule(4);
    Accumulate(kEdm);
    if (type != kTypeEdm)
        AddressField(6);  // feedback slave
    if (type == kTypeEdmTwoSlaves)
        AddressField(14);  // second feedback slave
    Time(Word(10), Range::MinMax, false);
}

// Types 61 and 63: EDM of channel two in the dependent output mode.
void ConfigCheck::EdmChannelTwoRules(int type)
{
    const bool bySlave = type == kTypeEdmChannelTwoBySlave;
    if (bySlave)
        Enhanced();
    const int option = Byte(1);
    Consume(1);
    // Bit 1 mirrors whether a door lock exists (set by the derived flags).
    const bool doorLock = DoorLockExists();
    if ((option & 0x02) && !doorLock)
        Report(bySlave ? check::kEdmSlaveDoorLockMissing : check::kEdmDoorLockMissing);
    if (!(option & 0x02) && doorLock)
        Report(bySlave ? check::kEdmSlaveDoorLockFlag : check::kEdmDoorLockFlag);
    const int rest = option & ~0x02;
    if (rest == 1)
        Accumulate(kLimitedEdm);
    else if (rest != 0)
        Report(bySlave ? check::kEdmSlaveChannelTwoOption : check::kEdmChannelTwoOption);
    MaskRule(1);
    Accumulate(kEdm);
    if (bySlave)
        AddressField(6);
    Time(Word(10), Range::MinMax, false);
    ModeRequired(kOutputModeDependent);
}
