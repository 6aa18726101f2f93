/*
 * Offers the address rules and the address-list loading that dialogs share, working on the raw
 * bytes of the edited block's record.
 */
#include "SlaveAddress.h"

#include "AddressSelection.h"
#include "TDeviceDlg.h"

std::shared_ptr<const AddressRules> BlockAddressRules(const TDeviceDlg& dialog, int wordOffset)
{
    return std::make_shared<const ConfigurationAddressRules>(dialog.Configuration, dialog.Record(),
                                                             dialog.NameRecord(), dialog.IsNewDevice, wordOffset);
}

void LoadAddressGroupWithKindFallback(AddressGroup& group, DeviceRecord& record, int offset)
{
    const std::size_t at = static_cast<std::size_t>(offset);
    AsiAddressWord word{record[at], record[at + 1]};
    group.MissingData = false;
    group.FillAddressList(word.Kind(), word.Address(), 0, true, word.OnCircuit2(), group.IncludeSafe());
    // FillAddressList reports an empty result through MissingData, so the probe resets it before
    // each try. Kind 2 turns slave byte 0x45 into 0x85: the low six bits stay, the kind moves into
    // the top two. A negative kind leaves the record as it was.
    if (group.MissingData) {
        const int kind = addr::FallbackKind(word.Kind(), [&](int candidate) {
            group.MissingData = false;
            group.FillAddressList(candidate, word.Address(), 0, true, word.OnCircuit2(), group.IncludeSafe());
            return !group.MissingData;
        });
        if (kind >= 0) {
            word.slave = static_cast<std::uint8_t>((word.slave & 0x3F) | kind << 6);
            record[at] = word.slave;
        }
    }
    group.Load(word);
}
