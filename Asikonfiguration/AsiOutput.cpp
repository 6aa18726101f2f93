// The monitor's own AS-i output: its settings live in the first output device that can
// carry them, and in a cache that keeps them while no such device exists.
#include "OASiKonfiguration.h"

namespace {

constexpr int kOutputByteKind = 4;
constexpr int kOutputByteAddress = 8;
// The address byte packs two settings: bits 0 to 4 hold the address and bit 5 the circuit, so 0x25
// is address 5 on circuit 2.
constexpr std::uint8_t kAddressBits = 0x1F;
constexpr std::uint8_t kCircuit2Bit = 0x20;

}  // namespace

// Image and cache are chosen as a pair, so settings read from or written to an edit image never
// mix with the cache of the model's own image.
OASiKonfiguration::OutputBinding OASiKonfiguration::BoundOutput()
{
    if (m_editImage)
        return {*m_editImage, m_editOutputCache};
    return {m_image, m_outputCache};
}

void OASiKonfiguration::SetEditImage(ConfigurationImage* editImage)
{
    // Binding the model's own image counts as no binding; otherwise that image would be paired
    // with the edit cache.
    m_editImage = editImage == &m_image ? nullptr : editImage;
}

// The lowest matching slot wins. The result points into the image itself, so writing through it
// changes the configuration; it is null when no slot qualifies.
DeviceRecord* OASiKonfiguration::FindOutputDevice(ConfigurationImage& target)
{
    for (int slot = 0; slot < image::kSlots; ++slot) {
        auto record = reinterpret_cast<DeviceRecord*>(target.data() + image::kDeviceTable +
                                                      slot * image::kRecordSize);
        const int type = record->Type();
        // A single-relay output on OSSD 1 alone has no AS-i output.
        if (((type == kTypeOutputDelayedRelay || type == kTypeOutputStop0) && record->Mask() != ossd::kOne) ||
            (type >= kTypeOutputTwoRelays && type <= kTypeDoorLockDelayedRelay))
            return record;
    }
    return nullptr;
}

DeviceRecord* OASiKonfiguration::FindOutputDevice()
{
    return FindOutputDevice(BoundOutput().image);
}

int OASiKonfiguration::GetOutputAddress()
{
    OutputBinding bound = BoundOutput();
    // The device takes precedence over the cache, and each read copies its value there. The last
    // known address therefore still answers after the device is gone.
    if (DeviceRecord* output = FindOutputDevice(bound.image))
        bound.cache.address = (*output)[kOutputByteAddress] & kAddressBits;
    return bound.cache.address;
}

void OASiKonfiguration::SetOutputAddress(int address)
{
    if (address < 0 || address > 31)
        return;
    OutputBinding bound = BoundOutput();
    bound.cache.address = address;
    // This replaces the whole byte, circuit bit included: 0x25 set to address 7 becomes 0x07. A
    // circuit 2 choice has to be set after the address.
    if (DeviceRecord* output = FindOutputDevice(bound.image))
        (*output)[kOutputByteAddress] = static_cast<std::uint8_t>(address);
}

int OASiKonfiguration::GetOutputKind()
{
    OutputBinding bound = BoundOutput();
    if (DeviceRecord* output = FindOutputDevice(bound.image))
        bound.cache.kind = (*output)[kOutputByteKind];
    return bound.cache.kind;
}

void OASiKonfiguration::SetOutputKind(int kind)
{
    OutputBinding bound = BoundOutput();
    bound.cache.kind = kind;
    DeviceRecord* output = FindOutputDevice(bound.image);
    if (!output)
        return;
    (*output)[kOutputByteKind] = static_cast<std::uint8_t>(kind);
    if (kind == kSlaveOutputInputSlave || kind == kSlaveOutputInputSlavePresent) {
        // An input slave has no auxiliary signal sources.
        for (int byte : {9, 12, 14, 15})
            (*output)[byte] = 0;
    }
}

bool OASiKonfiguration::GetOutputSecondCircuit()
{
    OutputBinding bound = BoundOutput();
    DeviceRecord* output = FindOutputDevice(bound.image);
    // The circuit bit counts only while the device still has the cached address; after a mismatch
    // the cached flag stands. Call GetOutputAddress first to bring the two into line.
    if (output && ((*output)[kOutputByteAddress] & kAddressBits) == bound.cache.address)
        bound.cache.circuit2 = ((*output)[kOutputByteAddress] & kCircuit2Bit) ? 1 : 0;
    return bound.cache.circuit2 != 0;
}

void OASiKonfiguration::SetOutputSecondCircuit(bool circuit2)
{
    OutputBinding bound = BoundOutput();
    bound.cache.circuit2 = circuit2 ? 1 : 0;
    DeviceRecord* output = FindOutputDevice(bound.image);
    if (!output || ((*output)[kOutputByteAddress] & kAddressBits) != bound.cache.address)
        return;
    std::uint8_t& byte = (*output)[kOutputByteAddress];
    // Address 0 cannot be combined with circuit 2: the request then clears the bit and also takes
    // back the flag cached above.
    if (bound.cache.address > 0 && circuit2) {
        byte = static_cast<std::uint8_t>(byte | kCircuit2Bit);
    } else {
        byte = static_cast<std::uint8_t>(byte & kAddressBits);
        bound.cache.circuit2 = 0;
    }
}

void OASiKonfiguration::RefreshOutputSettings()
{
    // The order matters: the circuit is read from the device only when the cached address matches,
    // and this call makes it match.
    GetOutputAddress();
    GetOutputKind();
    GetOutputSecondCircuit();
}

void OASiKonfiguration::ReloadOutputSettings()
{
    // The edit image is unbound for the duration, so the settings come from the model's own image.
    // Its cache is emptied first, or values of an earlier configuration would survive when no
    // output device exists.
    ConfigurationImage* bound = m_editImage;
    m_editImage = nullptr;
    m_outputCache = {};
    RefreshOutputSettings();
    m_editImage = bound;
}
