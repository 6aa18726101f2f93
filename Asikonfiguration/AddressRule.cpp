/*
 * Decides whether a standard address word fits the slave usage codes held in a configuration
 * image. The word's circuit picks the slave table and its address picks the entry; the code found
 * there must suit the word's slave kind, and further limits apply to input bits, output bits and
 * circuit 2. The image is only read and no finding is reported, so the caller decides what a
 * refusal means.
 */
#include "AddressRule.h"

#include <algorithm>
#include <initializer_list>

namespace {

bool IsOneOf(int value, std::initializer_list<int> values)
{
    return std::find(values.begin(), values.end(), value) != values.end();
}

}  // namespace

bool IsAddressWordAccepted(const ConfigurationImage& image, AsiAddressWord word)
{
    const int address = word.Address();
    if (address == 0)
        return false;
    const std::size_t table = word.OnCircuit2() ? image::kSlaveTable2 : image::kSlaveTable1;
    const int code = image[table + static_cast<std::size_t>(address)];
    bool bad = !IsOneOf(code, {kSlaveStandard, kSlaveSafe, kSlaveOutputActuator, kSlaveA, kSlaveB, kSlaveAB,
                               kSlaveOutputInputSlave});
    switch (word.Kind()) {
    case AsiAddressWord::kASlave:
        bad = bad || !IsOneOf(code, {kSlaveA, kSlaveAB});
        break;
    case AsiAddressWord::kBSlave:
        bad = bad || !IsOneOf(code, {kSlaveB, kSlaveAB});
        break;
    case AsiAddressWord::kSingle:
        bad = bad || !IsOneOf(code, {kSlaveStandard, kSlaveSafe, kSlaveOutputActuator, kSlaveOutputInputSlave});
        break;
    default:
        bad = true;
        break;
    }
    // A and B slaves have no output bit 3.
    if (word.IsOutputBit() && word.BitNumber() == 3 && word.Kind() != AsiAddressWord::kSingle)
        bad = true;
    if (!word.IsOutputBit() && IsOneOf(code, {kSlaveSafe, kSlaveOutputActuator, kSlaveOutputInputSlave}))
        bad = true;
    // Together with the input-bit test above, this leaves circuit 2 with output bits of single
    // slaves only: an input bit there fails one of the two tests whatever the code is.
    if (word.OnCircuit2() && code != kSlaveOutputActuator && code != kSlaveOutputInputSlave)
        bad = true;
    return !bad;
}
