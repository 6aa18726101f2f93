#include "AddressSelection.h"

#include <algorithm>

#include "OASiKonfiguration.h"

namespace addr {

namespace {

bool IsStandardKind(int kind) { return kind == kKindStandard || kind == kKindA || kind == kKindB; }

// The slave's inputs carry safe data or the monitor's own data.
bool HasSafeInputs(int usage)
{
    return usage == kSlaveSafe || usage == kSlaveSafePresent || usage == kSlaveOutputInputSlave ||
           usage == kSlaveOutputInputSlavePresent;
}

bool IsOutputInputSlaveOnCircuit1(const OASiKonfiguration& model, int address)
{
    return address == model.GetOutputSlaveAddress() && model.GetOutputSlaveB() == 0;
}

}  // namespace

BlockContext ContextOf(const OASiKonfiguration* model, const DeviceRecord* record, const DeviceNameRecord* name,
                       bool isNew, int wordOffset)
{
    BlockContext block;
    block.isNew = isNew;
    if (record != nullptr) {
        block.type = record->Type();
        block.ossdMask = record->Mask();
        if (wordOffset >= 0 && wordOffset <= 14)
            block.word = AsiAddressWord{(*record)[static_cast<std::size_t>(wordOffset)],
                                        (*record)[static_cast<std::size_t>(wordOffset) + 1]};
        block.slot = model != nullptr ? model->GetSlot(record) : -1;
    }
    block.nameKey = name != nullptr ? name->Key() : 0;
    return block;
}

bool IsMonitorAddress(int address, int base, int count)
{
    return count > 0 && address >= base && address <= base + count - 1;
}

std::vector<std::string> AddressItems(OASiKonfiguration& model, const BlockContext& block, const ListQuery& request)
{
    const int base = model.GetMonitorBaseAddress();
    const int count = model.GetMonitorAddressCount();
    const int kind = request.kind;
    model.CollectAddressOssds(block.nameKey, kind);

    std::vector<std::string> items;
    for (int circuit = 0; circuit <= 1; ++circuit) {
        const bool circuit2 = circuit == 1;
        auto list = [&](int n, bool starred) {
            std::string item = AddressItemText(n, starred && circuit2);
            // A bare number of circuit 2 may already stand in the list for circuit 1.
            if (std::find(items.begin(), items.end(), item) == items.end())
                items.push_back(std::move(item));
        };
        for (int n = 1; n <= 31; ++n) {
            if (n == request.excluded)
                continue;
            if (n == request.current && circuit2 == request.currentCircuit2) {
                // The block's own address stays offered, marked as it is stored, so that
                // selecting it again keeps the word as it was.
                if (!(kind == kKindA || kind == kKindB) || !IsMonitorAddress(n, base, count))
                    list(n, true);
                continue;
            }
            if (n == base && count > 0)
                continue;
            const int usage = model.GetSlaveUsage(n, circuit2 ? 1 : 0);
            switch (usage) {
            case kSlaveStandard:
            case kSlaveStandardPresent:
            case kSlaveA:
            case kSlaveB:
            case kSlaveAB:
                if (IsStandardKind(kind))
                    list(n, false);
                break;
            case kSlaveSafe:
                if (request.includeSafe && kind == kKindStandard) {
                    list(n, true);
                } else if (block.type == kTypeZeroSequence) {
                    list(n, false);
                } else if (block.type == kTypeManualStartBySafeInput) {
                    // One manual start per output circuit may share a safe slave.
                    const std::uint32_t other = block.ossdMask == ossd::kOne   ? ossd::kTwo
                                              : block.ossdMask == ossd::kTwo ? ossd::kOne
                                                                             : 0;
                    if (kind == kKindSafe && other != 0 && model.GetAddressOssds(n) == other)
                        list(n, false);
                } else if (IsStandardKind(kind)) {
                    if (IsOutputInputSlaveOnCircuit1(model, n))
                        list(n, false);
                } else if (circuit2 || !model.IsSafeAddressShared(n, block.slot)) {
                    list(n, false);
                }
                break;
            case kSlaveSafePresent:
                if (request.includeSafe && (kind == kKindStandard || kind == kKindSafe))
                    list(n, false);
                break;
            case kSlaveOutputInputSlave:
            case kSlaveOutputInputSlavePresent:
                if (request.includeSafe && kind == kKindStandard)
                    list(n, true);
                break;
            default:
                break;
            }
        }
    }
    return items;
}

int FallbackKind(int ownKind, const std::function<bool(int kind)>& offers)
{
    for (int kind : {kKindStandard, kKindA, kKindB}) {
        if (kind != ownKind && offers(kind))
            return kind;
    }
    return -1;
}

int FallbackKind(OASiKonfiguration& model, const BlockContext& block, const ListQuery& request)
{
    return FallbackKind(request.kind, [&](int kind) {
        ListQuery query = request;
        query.kind = kind;
        return !AddressItems(model, block, query).empty();
    });
}

int SlaveTypeMask(bool isNew, const OASiKonfiguration* model, int base, int address, int count, int usage,
                  AsiAddressWord current)
{
    if (model == nullptr)
        return 7;
    int mask = 7;
    const bool ownUncontested = !isNew && model->CountBitAddressUse(current) <= 1 && current.Address() == address &&
                                !HasSafeInputs(usage);
    if (!ownUncontested) {
        switch (usage) {
        case kSlaveStandard:
        case kSlaveSafe:
        case kSlaveSafePresent:
        case kSlaveOutputInputSlave:
        case kSlaveOutputInputSlavePresent:
            mask = 1;
            break;
        case kSlaveA:
        case kSlaveB:
        case kSlaveAB:
            mask = 6;
            break;
        default:
            mask = 7;
        }
    }
    if (IsMonitorAddress(address, base, count))
        mask = 1;
    if (IsOutputInputSlaveOnCircuit1(*model, address))
        mask = 1;
    return mask;
}

int SlaveTypeMaskFor(const OASiKonfiguration& model, const BlockContext& block, int address, bool circuit2)
{
    return SlaveTypeMask(block.isNew, &model, model.GetMonitorBaseAddress(), address, model.GetMonitorAddressCount(),
                         model.GetSlaveUsage(address, circuit2 ? 1 : 0), block.word);
}

BitListTrim AdjustBitList(int kind, int address, int usage, int base, int count)
{
    BitListTrim trim;
    if (kind == kKindStandard) {
        if (HasSafeInputs(usage) || (address > base && address < base + count))
            trim.offset = 4;
    } else if (kind == kKindA || kind == kKindB) {
        trim.dropLast = true;
    }
    return trim;
}

BitListTrim TrimBitsFor(const OASiKonfiguration& model, int kind, int address, bool circuit2)
{
    return AdjustBitList(kind, address, model.GetSlaveUsage(address, circuit2 ? 1 : 0),
                         model.GetMonitorBaseAddress(), model.GetMonitorAddressCount());
}

AddressItem ParseAddressItem(std::string_view text)
{
    AddressItem item;
    std::size_t i = 0;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9' && item.address < 1000)
        item.address = item.address * 10 + (text[i++] - '0');
    item.circuit2 = text.find('*') != std::string_view::npos;
    return item;
}

std::string AddressItemText(int address, bool circuit2)
{
    return std::to_string(address) + (circuit2 ? "*" : "");
}

void WriteAddress(AsiAddressWord& word, const AddressItem& item)
{
    word.slave = static_cast<std::uint8_t>((word.slave & 0xC0) | (item.address & 0x1F) | (item.circuit2 ? 0x20 : 0));
}

void WriteBit(AsiAddressWord& word, std::string_view bitItem, bool enabled)
{
    word.bit = static_cast<std::uint8_t>(word.bit & ~0x07);
    if (!enabled)
        return;
    std::size_t at = std::string_view::npos;
    if (const std::size_t out = bitItem.find("Out-"); out != std::string_view::npos) {
        word.bit |= 0x04;
        at = out + 4;
    } else if (const std::size_t in = bitItem.find("In-"); in != std::string_view::npos) {
        at = in + 3;
    }
    const int number = at < bitItem.size() && bitItem[at] >= '0' && bitItem[at] <= '9' ? bitItem[at] - '0' : 0;
    word.bit |= static_cast<std::uint8_t>(number & 0x03);
}

std::string BitItemText(const AsiAddressWord& word)
{
    return (word.IsOutputBit() ? "Out-" : "In-") + std::to_string(word.BitNumber());
}

void WriteKind(AsiAddressWord& word, int kind)
{
    const int bits = kind == kKindA ? 0x80 : kind == kKindB ? 0xC0 : 0x00;
    word.slave = static_cast<std::uint8_t>((word.slave & 0x3F) | bits);
}

}  // namespace addr
