// Which AS-i addresses the configuration uses and how: the two slave tables derived from
// the devices, the counters the device dialogs offer addresses by, and address texts.
#include <string>

#include "OASiKonfiguration.h"

namespace {

// Bits of one AddressUseMap entry. They are ORed together, so an address used both as a safe and
// as a standard slave holds 3.
constexpr std::uint8_t kUseSafe = 0x01;
constexpr std::uint8_t kUseStandard = 0x02;

// Points straight into the image and checks no bounds; slot must lie in 0 to kSlots - 1.
const std::uint8_t* RecordAt(const ConfigurationImage& target, int slot)
{
    return target.data() + image::kDeviceTable + slot * image::kRecordSize;
}

AsiAddressWord WordAt(const std::uint8_t* bytes)
{
    return AsiAddressWord{bytes[0], bytes[1]};
}

// Lays the table type over the image's own bytes, so every write through the result changes the
// image itself.
SlaveTable* TableOf(ConfigurationImage& target, bool circuit2)
{
    return reinterpret_cast<SlaveTable*>(target.data() + (circuit2 ? image::kSlaveTable2 : image::kSlaveTable1));
}

// A range test on the type number: a type added between the two ends counts as an output here.
bool IsOutputType(int type)
{
    return type >= kTypeOutputDelayedRelay && type <= kTypeDoorLockDelayedRelay;
}

// Types whose byte 4 is the address of a safe slave. A muting restart keeps a time there,
// a muting device an address word and an output its AS-i output kind.
bool HasSafeAddressByte(int type)
{
    return type != kTypeEmpty && type != kTypeMutingRestart && type != kTypeMuting && !IsOutputType(type);
}

// Address 0 means no slave and a null map means the caller wants none; both are ignored.
void MarkUse(OASiKonfiguration::AddressUseMap* map, int address, std::uint8_t bit)
{
    if (map && address > 0 && address < 32)
        (*map)[address] |= bit;
}

// The word's text as the address lists show it: "#3B, In-2*".
void AppendWord(std::string& text, AsiAddressWord word, bool withBit)
{
    // The "#" comes from the caller, which also needs it after a separator.
    text += std::to_string(word.Address());
    if (word.Kind() == AsiAddressWord::kASlave)
        text += 'A';
    else if (word.Kind() == AsiAddressWord::kBSlave)
        text += 'B';
    if (!withBit)
        return;
    text += word.IsOutputBit() ? ", Out-" : ", In-";
    text += std::to_string(word.BitNumber());
    if (word.IsInverted())
        text += '*';
}

}  // namespace

// Enters one use of a slave into a table, weighing it against the code already there. Kinds other
// than standard, A and B are written unconditionally, so a safe slave replaces an earlier standard
// mark. For the rest the word decides between single, A and B. Address 0 and a null table change
// nothing.
void OASiKonfiguration::MarkSlaveUsage(SlaveTable* table, AsiAddressWord word, int kind)
{
    const int address = word.Address();
    if (!table || address == 0)
        return;
    std::uint8_t& entry = table->code[address];
    // Codes that the second switch must still see are kept. Marking 5A and then 5B leaves kSlaveA
    // in place here, which lets the B branch below combine the two into kSlaveAB. Other codes, the
    // "present" ones among them, give way to the new kind.
    switch (entry) {
    case kSlaveSafe:
    case kSlaveSafePresent:
    case kSlaveA:
    case kSlaveB:
    case kSlaveAB:
    case kSlaveOutputInputSlave:
    case kSlaveOutputInputSlavePresent:
        break;
    default:
        entry = static_cast<std::uint8_t>(kind);
    }
    if (kind != kSlaveStandard && kind != kSlaveA && kind != kSlaveB) {
        entry = static_cast<std::uint8_t>(kind);
        return;
    }
    switch (word.Kind()) {
    case AsiAddressWord::kSingle:
        // A single standard word on a slave already known as safe or as output with input slave
        // must not downgrade it.
        if (entry != kSlaveSafe && entry != kSlaveSafePresent && entry != kSlaveOutputInputSlave &&
            entry != kSlaveOutputInputSlavePresent)
            entry = kSlaveStandard;
        break;
    case AsiAddressWord::kASlave:
        entry = (entry == kSlaveB || entry == kSlaveAB) ? kSlaveAB : kSlaveA;
        break;
    case AsiAddressWord::kBSlave:
        entry = (entry == kSlaveA || entry == kSlaveAB) ? kSlaveAB : kSlaveB;
        break;
    default:
        break;  // kind 01 names no slave
    }
}

// Derives both slave tables of the given image, or of the model's own when target is null, in
// three steps: demote the old marks, mark the global signals, mark the devices. If a map is given,
// it is cleared and filled with the address uses on the way. m_inputSlaveOutputAddress is reset as
// well and afterwards describes the image that was passed.
void OASiKonfiguration::RebuildSlaveTable(ConfigurationImage* target, AddressUseMap* map)
{
    ConfigurationImage& img = target ? *target : m_image;
    if (map)
        map->fill(0);
    m_inputSlaveOutputAddress = 0;

    // What was in use is now only present; the devices below mark it in use again.
    SlaveTable* circuit1 = TableOf(img, false);
    SlaveTable* circuit2 = TableOf(img, true);
    const int base = img[image::kMonitorBaseAddress];
    for (int address = 1; address <= 31; ++address) {
        // The monitor's own base address is left as it is in both tables.
        if (address == base)
            continue;
        std::uint8_t& one = circuit1->code[address];
        switch (one) {
        case kSlaveStandard:
        case kSlaveA:
        case kSlaveB:
        case kSlaveAB:
            one = kSlaveStandardPresent;
            break;
        case kSlaveSafe:
            one = kSlaveSafePresent;
            break;
        case kSlaveOutputActuator:
            one = kSlaveOutputActuatorPresent;
            break;
        case kSlaveSafeReserved:
            one = kSlaveSafeReservedPresent;
            break;
        case kSlaveOutputInputSlave:
            one = kSlaveOutputInputSlavePresent;
            break;
        // Codes that are already "present", or none, stay, so repeated rebuilds do not lose slaves
        // that no device uses.
        default:
            break;
        }
        // Circuit 2 carries nothing but the AS-i output.
        std::uint8_t& two = circuit2->code[address];
        // Unlike in circuit 1, a standard code from the previous run does not turn into "present"
        // here; it is cleared and returns only if a device below marks it again.
        if (two == kSlaveOutputActuator)
            two = kSlaveOutputActuatorPresent;
        else if (two == kSlaveOutputInputSlave)
            two = kSlaveOutputInputSlavePresent;
        else if (two != kSlaveOutputActuatorPresent && two != kSlaveOutputInputSlavePresent)
            two = kSlaveNone;
    }

    // The global signals are standard slaves of circuit 1 whatever their circuit bit says.
    for (std::size_t offset : {image::kGlobalSignalHalt, image::kGlobalSignalUnlock}) {
        const AsiAddressWord word = WordAt(img.data() + offset);
        MarkSlaveUsage(circuit1, word, kSlaveStandard);
        MarkUse(map, word.Address(), kUseStandard);
    }

    for (int slot = 0; slot < image::kSlots; ++slot) {
        const std::uint8_t* record = RecordAt(img, slot);
        const int type = record[0];
        if (type == kTypeEmpty)
            continue;
        // The type byte of a deactivated device no longer tells what it was. Its former type is in
        // the saved types, two bytes per slot, so slot 3 is found at offset 6.
        const int effectiveType = type == kTypeDeactivated ? img[image::kSavedTypes + 2 * slot] : type;
        const AsiAddressWord standard = WordAt(record + 6);
        if (map) {
            // Deactivated devices keep their addresses reserved.
            if (HasSafeAddressByte(effectiveType))
                MarkUse(map, record[4] & 0x1F, kUseSafe);
            // The map has one entry per address and does not tell circuits apart, so a first word
            // on circuit 2 leaves it alone.
            if (!standard.OnCircuit2())
                MarkUse(map, standard.Address(), kUseStandard);
            if (effectiveType == kTypeEdmTwoSlaves)
                MarkUse(map, WordAt(record + 14).Address(), kUseStandard);
        }
        // From here on only active devices count: a deactivated one reserves its addresses in the
        // map but puts nothing into the slave tables.
        if (type == kTypeDeactivated)
            continue;

        // Where the second address word lies depends on the type: bytes 4 and 5 for muting, 14 and
        // 15 for an EDM with two slaves.
        if (type == kTypeMuting) {
            const AsiAddressWord second = WordAt(record + 4);
            MarkSlaveUsage(TableOf(img, second.OnCircuit2()), second, kSlaveStandard);
        } else if (type == kTypeEdmTwoSlaves) {
            const AsiAddressWord second = WordAt(record + 14);
            MarkSlaveUsage(TableOf(img, second.OnCircuit2()), second, kSlaveStandard);
        } else if (IsOutputType(type)) {
            const int kind = record[4];
            // Byte 4 of an output uses the same codes as the slave table and can be passed on as
            // the kind. With other values no output slave is marked.
            if (kind == kSlaveOutputActuator || kind == kSlaveOutputInputSlave) {
                const AsiAddressWord output{record[8], 0};
                MarkSlaveUsage(TableOf(img, output.OnCircuit2()), output, kind);
                // The mask drops the two kind bits. If several outputs are of this kind, the one
                // in the highest slot is remembered.
                if (kind == kSlaveOutputInputSlave)
                    m_inputSlaveOutputAddress = record[8] & 0x3F;
            }
        } else if (type != kTypeMutingRestart && (record[4] & 0x1F) != 0) {
            // Safe slaves are entered in circuit 1 only. The word needs no bit byte, because
            // MarkSlaveUsage returns for kSlaveSafe before it looks at the word's kind.
            MarkSlaveUsage(circuit1, AsiAddressWord{static_cast<std::uint8_t>(record[4] & 0x1F), 0}, kSlaveSafe);
        }

        MarkSlaveUsage(TableOf(img, standard.OnCircuit2()), standard, kSlaveStandard);

        // Bit 0x04 of the option byte adds the second slave. A single slave 7 gives 8, while 7A
        // gives 7B and the entry becomes kSlaveAB. For 31 the sum wraps to 0, which MarkSlaveUsage
        // ignores.
        if (type == kTypeMuting && (record[1] & 0x04)) {
            // The second sensor slave: the next address for a single slave, else the B half.
            AsiAddressWord sensor = standard;
            if (standard.Kind() == AsiAddressWord::kSingle)
                sensor.slave = static_cast<std::uint8_t>((standard.slave & ~0x1F) | ((standard.Address() + 1) & 0x1F));
            else
                sensor.slave = static_cast<std::uint8_t>(standard.slave | 0xC0);
            MarkSlaveUsage(TableOf(img, sensor.OnCircuit2()), sensor, kSlaveStandard);
        }
    }
}

// Tells whether a device in another slot uses the same safe address. The slave table of the
// model's own image is asked first, so it must be up to date (RebuildSlaveTable); an address not
// in use as safe there ends the search at once.
bool OASiKonfiguration::IsSafeAddressShared(int address, int slot) const
{
    if (address < 1 || address > 31 || m_image[image::kSlaveTable1 + address] != kSlaveSafe)
        return false;
    for (int other = 0; other < image::kSlots; ++other) {
        if (other == slot)
            continue;
        const std::uint8_t* record = RecordAt(m_image, other);
        // Deactivated and zero-sequence devices do not hold the slave; neither do devices
        // whose byte 4 is something else than a safe address.
        if (IsSafeInputType(record[0]) && record[4] == address)
            return true;
    }
    return false;
}

// Counts input words on the address, whether single, A or B; output bits are left out. A device
// already stored in the image counts itself, and an EDM with both words on address 7 counts twice.
int OASiKonfiguration::CountStandardAddressUse(AsiAddressWord word, const ConfigurationImage* target) const
{
    const ConfigurationImage& img = target ? *target : m_image;
    const int address = word.Address();
    if (address == 0)
        return 0;
    int count = 0;
    auto count_word = [&](AsiAddressWord other) {
        if (other.Address() == address && !other.IsOutputBit())
            ++count;
    };
    for (int slot = 0; slot < image::kSlots; ++slot) {
        const std::uint8_t* record = RecordAt(img, slot);
        if (record[0] == kTypeEmpty || record[0] == kTypeDeactivated)
            continue;
        count_word(WordAt(record + 6));
        if (record[0] == kTypeEdmTwoSlaves)
            count_word(WordAt(record + 14));
    }
    count_word(WordAt(img.data() + image::kGlobalSignalHalt));
    count_word(WordAt(img.data() + image::kGlobalSignalUnlock));
    return count;
}

// Gives 1 if both words name the same address and are both single or both A/B slaves. So 7A
// against 7B gives 1, 7 against 7A gives 0. The bit numbers play no part, and address 0 never
// collides.
int OASiKonfiguration::BitAddressCollision(AsiAddressWord x, AsiAddressWord y)
{
    if (x.Address() == 0 || x.Address() != y.Address())
        return 0;
    const bool xSingle = x.Kind() == AsiAddressWord::kSingle;
    const bool ySingle = y.Kind() == AsiAddressWord::kSingle;
    const bool xAB = x.Kind() == AsiAddressWord::kASlave || x.Kind() == AsiAddressWord::kBSlave;
    const bool yAB = y.Kind() == AsiAddressWord::kASlave || y.Kind() == AsiAddressWord::kBSlave;
    return (ySingle && xSingle) || (yAB && xAB) ? 1 : 0;
}

// Sums the collisions of the word with the devices and the two global signals. In contrast to
// CountStandardAddressUse, output bits count too.
int OASiKonfiguration::CountBitAddressUse(AsiAddressWord word, const ConfigurationImage* target) const
{
    const ConfigurationImage& img = target ? *target : m_image;
    if (word.Address() == 0)
        return 0;
    int count = 0;
    for (int slot = 0; slot < image::kSlots; ++slot) {
        const std::uint8_t* record = RecordAt(img, slot);
        if (record[0] == kTypeEmpty || record[0] == kTypeDeactivated)
            continue;
        const AsiAddressWord first = WordAt(record + 6);
        count += BitAddressCollision(first, word);
        if (record[0] == kTypeEdmTwoSlaves) {
            // Both words on one slave count once.
            const AsiAddressWord second = WordAt(record + 14);
            // The kind bits are masked out, so an EDM on 7A and 7B also counts once.
            if ((second.slave & 0x3F) != (first.slave & 0x3F))
                count += BitAddressCollision(second, word);
        }
    }
    count += BitAddressCollision(WordAt(img.data() + image::kGlobalSignalHalt), word);
    count += BitAddressCollision(WordAt(img.data() + image::kGlobalSignalUnlock), word);
    return count;
}

// Gathers, per address, the OSSD masks of the devices whose name has the given key. Kinds single,
// A and B select standard words of just that kind; any other value selects the safe address in
// byte 4. The result stays in m_addressOssds for GetAddressOssds until the next call replaces it.
void OASiKonfiguration::CollectAddressOssds(int key, int kind)
{
    m_addressOssds.fill(0);
    for (int slot = 0; slot < image::kSlots; ++slot) {
        const DeviceRecord* record = GetDevice(slot);
        const DeviceNameRecord* name = GetDeviceName(slot);
        if (!record || !name || name->Key() != key)
            continue;
        int address = 0;
        if (kind != AsiAddressWord::kSingle && kind != AsiAddressWord::kASlave && kind != AsiAddressWord::kBSlave) {
            address = (*record)[4];
        } else {
            const AsiAddressWord standard = WordAt(record->bytes + 6);
            if (standard.Kind() == kind)
                address = standard.Address();
        }
        if (address >= 1 && address <= 31)
            m_addressOssds[address] |= record->Mask();
    }
}

// Reads the result of the last CollectAddressOssds; an address out of range gives an empty mask.
std::uint32_t OASiKonfiguration::GetAddressOssds(int address) const
{
    return address >= 0 && address < 32 ? m_addressOssds[address] : 0;
}

// Builds the bracketed address text of a device, such as "[#5 / #7, In-2]" for a safe slave 5 with
// local acknowledgement on slave 7. Empty slots and types without an address give an empty text.
std::string OASiKonfiguration::GetAddressText(int slot) const
{
    const DeviceRecord* record = GetDevice(slot);
    if (!record)
        return {};
    const int type = GetType(record);
    const std::uint8_t* saved = m_image.data() + image::kSavedTypes + 2 * slot;
    // On deactivation the option is kept next to the type, in the second byte of the saved pair.
    const int option = record->Type() == kTypeDeactivated ? saved[1] : (*record)[1];

    std::string text;
    bool words = false;
    if (HasSafeAddress(type)) {
        text = "[#" + std::to_string((*record)[4]);
        words = option == 5 || option == 7 || option == 13;  // local acknowledgement
    } else if (HasStandardAddress(type) && type != kTypeMutingRestart) {
        words = true;
    } else {
        return {};
    }
    // Actuator diagnostics shows the slave alone, for example "[#9]".
    if (words) {
        // One pair of brackets around everything, however many words follow.
        const bool withBit = type != kTypeActuatorDiagnostics;
        for (int offset : {6, 14}) {
            if (offset == 14 && type != kTypeEdmTwoSlaves)
                break;
            const AsiAddressWord word = WordAt(record->bytes + offset);
            if (word.Address() == 0)
                continue;
            // The first part opens the bracket and later ones are separated. Since text is tested
            // rather than the offset, this also holds when a safe address came first or the first
            // word was skipped.
            text += text.empty() ? "[#" : " / #";
            AppendWord(text, word, withBit);
        }
    }
    // A standard device whose words all have address 0 yields no text instead of a lone bracket.
    if (!text.empty())
        text += ']';
    return text;
}
