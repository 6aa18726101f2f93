#pragma once
// What the dialogs of blocks on AS-i slaves share about their address lists.
#include <memory>

#include "AddressGroup.h"

class TDeviceDlg;
struct DeviceRecord;

// The configuration's rules for the block a dialog edits, whose address word stands in
// record bytes `wordOffset` and `wordOffset` + 1.
std::shared_ptr<const AddressRules> BlockAddressRules(const TDeviceDlg& dialog, int wordOffset = 6);

// Loads an address group from the word in record bytes `offset`, `offset` + 1. When no
// address of the word's kind can be offered, the kinds standard, A and B are tried in this
// order and the first that offers one is written into the word's kind bits.
void LoadAddressGroupWithKindFallback(AddressGroup& group, DeviceRecord& record, int offset);
