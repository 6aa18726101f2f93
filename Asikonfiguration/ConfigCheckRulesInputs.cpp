// The configuration check: rules of the safety inputs (types 20 to 28 and 30).
#include "ConfigCheckRules.h"

// Types 20, 21 and 22: two-channel inputs on one safe slave.
void ConfigCheck::TwoChannelInputRules(int type)
{
    const int option = Byte(1);
    // 1 means "no options" for the forced and dependent kinds only.
    if (option == 1 && type != kTypeIndependentInput)
        Consume(1);
    else
        Options();
    if (option == 13)
        Layout2();
    MaskRule(6);
    Accumulate(kSafety);
    SafeAddress();
    if (type == kTypeDependentInput)
        Time(Word(10), Range::MinMax, true);  // synchronisation time
}

// Type 23 activation switch and type 26 button: inputs of a standard slave.
void ConfigCheck::SwitchAndButtonRules(int type)
{
    if (type == kTypeButton)
        Enhanced();
    MaskRule(6);
    Accumulate(kSafety);
    AddressField(6);
    if (type == kTypeButton) {
        Link(8);
        Time(Word(10), Range::MinMax, true);  // pulse time
    }
}

// Types 24 and 30 start alike: options, one safe slave and a synchronisation time.
void ConfigCheck::EnhancedSafeInput()
{
    Enhanced();
    Options();
    MaskRule(6);
    Accumulate(kSafety);
    SafeAddress();
    Time(Word(10), Range::MinMax, true);
}

// Type 24: dependent slow-action input with debounce time.
void ConfigCheck::SlowActionRules()
{
    EnhancedSafeInput();
    const unsigned debounce = Byte(13) * 20u;  // 100 ms units
    Time(debounce, Range::P01, false);
    Consume(13);
    if (debounce >= Word(10))
        Report(check::kBadDebounce);
}

// Type 25 priority input and type 27 zero-sequence detection.
void ConfigCheck::SingleSafeSlaveRules(int type)
{
    Enhanced();
    if (type == kTypePriorityInput) {
        Consume(1);
        if (Byte(1) != 1 && Byte(1) != 2)
            Report(check::kBadPriority);
    }
    MaskRule(6);
    Accumulate(kSafety);
    SafeAddress();
}

// Type 28: an input of the monitor itself.
void ConfigCheck::MonitorInputRules()
{
    Enhanced();
    MaskRule(6);
    Accumulate(kSafety);
    const int code = Byte(13);
    if (code < 0x80 || code > 0x87) {
        Report(check::kMonitorInputCode);
    } else if (code >= 0x84) {
        // The inputs of unit 2 exist only on the two-channel hardware.
        Hardware();
        ModeForbidden(kOutputModeSingle);
    }
    Consume(13);
}

// Type 30: dependent input with filtering and tolerated short interruptions.
void ConfigCheck::FilteredInputRules()
{
    EnhancedSafeInput();
    Time(Byte(13) * 20u, Range::MinMax, false);
    const int mode = Byte(14);
    if (mode == 2)
        Time(Byte(15) * 20u, Range::MinMax, false);
    if (mode > 2)
        Report(check::kBadDebounce);
    if (mode != 0) {
        Time(Byte(15) * 20u, Range::MinMax, false);
        Consume(15);
    }
    Consume(13);
    Consume(14);
}
