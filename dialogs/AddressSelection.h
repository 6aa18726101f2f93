#pragma once
// Which AS-i slaves a block may name: the addresses a list offers for a kind of use, the
// slave types an address allows, the bits left on a slave, and the address word as the
// lists and bit items spell it. Plain functions over the model, shared by the block
// dialogs' address groups and the monitor and bus information dialog.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "ConfigurationImage.h"

class OASiKonfiguration;
struct DeviceRecord;
struct DeviceNameRecord;

namespace addr {

// Kinds of use: the kind bits of a standard word (0, 2, 3), or a safe slave address.
inline constexpr int kKindStandard = 0;
inline constexpr int kKindA = 2;
inline constexpr int kKindB = 3;
inline constexpr int kKindSafe = 255;

// The block whose list is built, as the rules read it.
struct BlockContext {
    bool isNew = false;
    int type = 0;                  // record byte 0
    std::uint16_t ossdMask = 0;    // record bytes 2-3
    int nameKey = 0;
    int slot = -1;                 // -1 while the block is not in the device table
    AsiAddressWord word{0, 0};     // the block's address word the group edits
};
BlockContext ContextOf(const OASiKonfiguration* model, const DeviceRecord* record, const DeviceNameRecord* name,
                       bool isNew, int wordOffset = 6);

struct ListQuery {
    int kind = kKindStandard;
    int current = 0;               // always offered (but see the monitor rule for A/B)
    bool currentCircuit2 = false;
    int excluded = 0;
    bool includeSafe = false;      // safe slaves may serve as standard inputs
};

// The items of an address list: decimal addresses, "7*" for one of circuit 2 where the
// list marks it. The model's address/OSSD table is refilled for the block's name key.
std::vector<std::string> AddressItems(OASiKonfiguration& model, const BlockContext& block,
                                      const ListQuery& request);

// The kind a word falls back to when its own kind offers no address: standard, A and B in
// this order, its own skipped; the first that `offers` an address, or -1 for none.
int FallbackKind(int ownKind, const std::function<bool(int kind)>& offers);
// The same with the model's lists: the first whose list is not empty.
int FallbackKind(OASiKonfiguration& model, const BlockContext& block, const ListQuery& request);

// The monitor's own addresses, base to base + count - 1.
bool IsMonitorAddress(int address, int base, int count);

// Bit 0 Standard, bit 1 A, bit 2 B: 1, 6 or 7.
int SlaveTypeMask(bool isNew, const OASiKonfiguration* model, int base, int address, int count, int usage,
                  AsiAddressWord current);
// The same with the model's values for an address of one circuit.
int SlaveTypeMaskFor(const OASiKonfiguration& model, const BlockContext& block, int address, bool circuit2);

struct BitListTrim {
    int offset = 0;          // 4: the slave's inputs are not offered
    bool dropLast = false;   // "Out-3" is not offered (A/B slaves have three output bits)
};
BitListTrim AdjustBitList(int kind, int address, int usage, int base, int count);
BitListTrim TrimBitsFor(const OASiKonfiguration& model, int kind, int address, bool circuit2);

// --- The address word as the lists spell it -------------------------------------------
struct AddressItem {
    int address = 0;
    bool circuit2 = false;
};
// The leading number of an item and its "*"; an empty or numberless text is address 0.
AddressItem ParseAddressItem(std::string_view text);
std::string AddressItemText(int address, bool circuit2);
// Bits 0-4 and 5 of byte 0 from an item; the kind bits stay.
void WriteAddress(AsiAddressWord& word, const AddressItem& item);
// Bits 0-2 of byte 1 from a bit item ("In-2", "Out-1"); cleared for a disabled list.
void WriteBit(AsiAddressWord& word, std::string_view bitItem, bool enabled);
// The bit item of byte 1: "Out-" when bit 2 is set, else "In-", and the bit number.
std::string BitItemText(const AsiAddressWord& word);
// Kind bits 6-7 of byte 0 from the slave-type buttons.
void WriteKind(AsiAddressWord& word, int kind);

}  // namespace addr
