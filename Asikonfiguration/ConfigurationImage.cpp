#include "ConfigurationImage.h"

#include <algorithm>
#include <cstring>

DeviceCategory CategoryOfType(int type)
{
    if ((type >= 20 && type <= 30) || (type >= 40 && type <= 45) || type == 59)
        return kCategoryInput;
    if ((type >= 60 && type <= 63) || type == 66 || type == 79)
        return kCategoryEdm;
    if ((type >= 80 && type <= 85) || type == 99)
        return kCategoryStart;
    if (type >= 100 && type <= 104)
        return kCategoryOutput;
    if (type == 130)
        return kCategoryActuatorDiagnostics;
    if (type == 0)
        return kCategoryEmpty;
    if (type == 200)
        return kCategorySystemSignal;
    return kCategoryUnknown;
}

int InputByteOffset(int type, int position)
{
    static constexpr int kGeneral[6] = {8, 9, 12, 13, 14, 15};
    if (position < 0 || position > 5 || type == kTypeActuatorDiagnostics)
        return -1;
    if (type >= kTypeOutputDelayedRelay && type <= kTypeDoorLockDelayedRelay)
        return position == 0 ? 9 : position == 1 ? 12 : -1;
    return kGeneral[position];
}

std::string DeviceNameRecord::Name() const
{
    const char* text = reinterpret_cast<const char*>(bytes + 2);
    return std::string(text, strnlen(text, kNameField));
}

void DeviceNameRecord::SetName(std::string_view name)
{
    const std::size_t length = std::min(name.size(), kMaxName);
    std::memcpy(bytes + 2, name.data(), length);
    bytes[2 + length] = 0;
}

AsiAddressWord AsiAddressWord::Make(int address, bool circuit2, int kind, int bitNumber,
                                    bool outputBit, bool inverted)
{
    AsiAddressWord word{};
    word.slave = static_cast<std::uint8_t>((address & 0x1F) | (circuit2 ? 0x20 : 0) | (kind & 3) << 6);
    word.bit = static_cast<std::uint8_t>((bitNumber & 3) | (outputBit ? 0x04 : 0) | (inverted ? 0x08 : 0));
    return word;
}

namespace {

const std::array<std::string, kSystemSignalCount>& SignalNames()
{
    static const std::array<std::string, kSystemSignalCount> names = [] {
        static constexpr const char* kNames[kSystemSignalCount] = {
            " false",
            "true - static on",
            "main output one",
            "main output two",
            "notify output one",
            "notify output two",
            "devices started one",
            "devices started two",
            "dev before start one",
            "dev before start two",
            "diag freeze",
            "error unlock",
            " unused", " unused", " unused", " unused", " unused",
            "false - static off",
            "not main output one",
            "not main output two",
            "not notify output one",
            "not notify output two",
            "not devices started one",
            "not devices started two",
            "not dev before start one",
            "not dev before start two",
            "not diag freeze",
            "not error unlock",
            " unused", " unused", " unused", " unused",
        };
        std::array<std::string, kSystemSignalCount> padded;
        for (int i = 0; i < kSystemSignalCount; ++i) {
            padded[i] = kNames[i];
            padded[i].resize(kSystemSignalNameLength, ' ');
        }
        return padded;
    }();
    return names;
}

}  // namespace

std::string_view SystemSignalName(int number)
{
    if (number < 0 || number >= kSystemSignalCount)
        return {};
    return SignalNames()[number];
}

bool IsSystemSignalUsable(int number)
{
    const std::string_view name = SystemSignalName(number);
    return !name.empty() && name.front() != ' ';
}
