// The configuration check: rules of the logic blocks and constants (types 1, 40 to 44, 59).
#include "ConfigCheckRules.h"

// Type 1: a deactivated device delivers a constant; its other bytes are kept for later.
void ConfigCheck::DeactivatedRules()
{
    Layout2();
    const std::size_t slot = static_cast<std::size_t>(m_ownIndex - image::kFirstDeviceIndex);
    const int savedType = m_image[image::kSavedTypes + 2 * slot];
    const int value = Byte(1);
    // Only blocks in front of the EDMs may deliver true.
    if (value != kDeactivatedFalse && !(value == kDeactivatedTrue && savedType < kTypeEdm))
        Report(check::kBadConstantValue);
    m_model.m_checkRecord = DeviceRecord{};
}

// Types 40 (OR) and 41 (AND): two inputs, byte 1 more of them.
void ConfigCheck::GateRules(int type)
{
    const int more = Byte(1);
    Consume(1);
    if (type == kTypeOrGate) {
        if (more != 0)
            Enhanced();
        if (more > 4)
            Report(check::kOrInputs);
    } else {
        Enhanced();
        if (more > 4)
            Report(check::kAndInputs);
    }
    MaskRule(6);
    Accumulate(kSafety);
    Link(8);
    Link(9);
    if (more >= 1)
        Link(12);
    if (more >= 2)
        Link(13);
    if (more >= 3)
        Link(14);
    if (more == 4)
        Link(15);
}

// Type 42: R/S flip-flop.
void ConfigCheck::FlipFlopRules()
{
    Enhanced();
    MaskRule(6);
    Accumulate(kSafety);
    Link(8);
    Link(9);
}

// Type 43 delay timer and type 44 edge to pulse.
void ConfigCheck::TimerRules(int type)
{
    Enhanced();
    const int kind = Byte(1);
    Consume(1);
    if (type == kTypeDelayTimer && kind != 1 && kind != 2)
        Report(check::kDelayKind);
    if (type == kTypeEdgeToPulse && kind != 2)
        Report(check::kPulseKind);
    MaskRule(6);
    Accumulate(kSafety);
    Link(8);
    Time(Word(10), Range::MinMax, false);
}

// Type 59: no operation, a constant of layout 2.
void ConfigCheck::NoOperationRules()
{
    Layout2();
    Consume(1);
    if (Byte(1) != kDeactivatedFalse && Byte(1) != kDeactivatedTrue)
        Report(check::kNopValue);
    MaskRule(6);
}
