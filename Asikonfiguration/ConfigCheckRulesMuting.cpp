// The configuration check: rules of the muting blocks (types 29 and 45).
#include "ConfigCheckRules.h"

namespace {

// Steps the low two bits modulo 4 and leaves the higher ones alone, so bit 3 goes to 0 and bit 7
// to 4: a word never moves between the inputs and the outputs.
AsiAddressWord NextBit(AsiAddressWord word, int step = 1)
{
    word.bit = static_cast<std::uint8_t>((word.bit & ~0x03) | ((word.bit + step) & 0x03));
    return word;
}

// Address + 1 wraps to 0, which the address rule refuses.
AsiAddressWord NextAddress(AsiAddressWord word)
{
    word.slave = static_cast<std::uint8_t>((word.slave & ~0x1F) | ((word.slave + 1) & 0x1F));
    return word;
}

// Keeps the low six bits and sets both top bits, so 0x25 becomes 0xE5.
AsiAddressWord BSlaveOf(AsiAddressWord word)
{
    word.slave = static_cast<std::uint8_t>((word.slave & 0x3F) | 0xC0);
    return word;
}

AsiAddressWord WithOutputBit(AsiAddressWord word, bool set)
{
    word.bit = static_cast<std::uint8_t>(set ? word.bit | 0x04 : word.bit & ~0x04);
    return word;
}

}  // namespace

// Type 29: muting restart, by an input link or a standard slave; five times of its own.
void ConfigCheck::MutingRestartRules()
{
    Enhanced();
    MaskRule(0);
    switch (Byte(1)) {
    case 1: Link(8); break;
    case 2: AddressField(6); break;
    default: Report(check::kMutingRestartKind); break;
    }
    Time(Byte(15), Range::P02, false);
    // Low byte first: 0x2C in byte 13 and 0x01 in byte 14 give 300.
    Time(Byte(13) | Byte(14) << 8, Range::P03, false);
    Time(Byte(12), Range::P02, false);
    Time(Byte(4) | Byte(5) << 8, Range::P01, false);
    Time(Word(10), Range::MinMax, true);
    for (int byte : {1, 4, 5, 12, 13, 14, 15})
        Consume(byte);
}

// Type 45: muting; the sensors follow from the word of bytes 6-7 and byte 1.
void ConfigCheck::MutingRules()
{
    Enhanced();
    MaskRule(6);
    Accumulate(kSafety);
    Link(8);
    Link(9);
    // A link that resolves to no type is reported like one to a wrong type; the empty case must be
    // tested before the dereference.
    const std::optional<int> restart = TypeOfIndex(Byte(9));
    if (!restart || *restart != kTypeMutingRestart)
        Report(check::kMutingRestartMissing);

    MutingSensors(AsiAddressWord{Byte(6), Byte(7)});

    const int mode = Byte(1);
    const AsiAddressWord second{Byte(4), Byte(5)};
    // Mode 0x18 tests the second address and its next bit, 0x10 the second address alone. With
    // none of these bits set, bytes 4 and 5 are not consumed here.
    if (mode & 0x08) {
        Address(second);
        if (mode & 0x30)
            Address(NextBit(second));
        Consume(4);
        Consume(5);
    } else if (mode & 0x30) {
        Address(second);
        Consume(4);
        Consume(5);
    }
    const bool twoSensors = (mode & 0x03) == 0;
    if (twoSensors && (mode & 0x40))
        Report(check::kMutingSequence);
    if ((mode & 0x80) && (mode & 0x03) == 3)
        Report(check::kMutingFourSensors);
    // Bits 4 and 5 exclude each other: 0x10 or 0x20 passes, 0x30 is reported.
    if (((mode >> 4) & 0x03) == 3)
        Report(check::kMutingBreak);

    Time(Byte(15) * 4u, Range::P03, false);
    // Byte 14 counts as a time only with two sensors; otherwise it is neither tested nor consumed
    // here.
    if (twoSensors) {
        Time(Byte(14) * 4u, Range::P02, false);
        Consume(14);
    }
    Time(Byte(13) * 256u + Byte(12), Range::P01, false);
    Time(Word(10), Range::MinMax, false);
    for (int byte : {1, 12, 13, 15})
        Consume(byte);
}

// Sensor 1 is the word itself; the others are derived and only tested.
void ConfigCheck::MutingSensors(AsiAddressWord word)
{
    AddressField(6);
    const int mode = Byte(1);
    const bool twoSensors = (mode & 0x03) == 0;
    const bool outputBit = word.IsOutputBit();
    const bool secondSlave = (mode & 0x04) != 0;

    if (twoSensors) {
        // An output bit takes precedence over the second-slave flag; the partner is the same bit
        // with 0x04 cleared, so 6 pairs with 2.
        if (outputBit) {
            Address(WithOutputBit(word, false));
        } else if (secondSlave) {
            if (word.Kind() == AsiAddressWord::kSingle)
                Address(NextAddress(word));
            else if (word.Kind() == AsiAddressWord::kASlave)
                Address(BSlaveOf(word));
            else
                Report(check::kNoActuatorOrSensorPair);
        } else {
            Address(NextBit(word));
        }
        return;
    }

    // Two neighbouring bits, each as input and output: a word with output bit 5 adds 1, 2 and 6.
    if (outputBit) {
        const AsiAddressWord input = WithOutputBit(word, false);
        Address(input);
        Address(NextBit(input));
        Address(NextBit(word));
    } else if (secondSlave) {
        // Two neighbouring bits on two slaves: address 5 bit 3 adds 6 bit 3, 5 bit 0 and 6 bit 0.
        if (word.Kind() == AsiAddressWord::kSingle) {
            Address(NextAddress(word));
            Address(NextBit(word));
            Address(NextBit(NextAddress(word)));
        } else if (word.Kind() == AsiAddressWord::kASlave) {
            Address(BSlaveOf(word));
            Address(NextBit(word));
            Address(NextBit(BSlaveOf(word)));
        } else {
            Report(check::kNoActuatorOrSensorPair);
        }
    } else {
        // The other three bits of the same slave: starting from bit 2 these are 3, 0 and 1.
        Address(NextBit(word, 1));
        Address(NextBit(word, 2));
        Address(NextBit(word, 3));
    }
}
