#pragma once
// The text by which dialogs name a block linked into another one: "[n] - name".
#include <QString>

class OASiKonfiguration;

// Link values 1 to 31 name system signals by their library entry, 32 to 79 the block in
// slot value - 32 by its name record. Empty for 0, for values outside 0 to 79 and for a
// slot without a block.
QString LinkedBlockText(const OASiKonfiguration* configuration, int value);
// The name of what a link value names, as LinkedBlockText shows it after " - ".
QString LinkedBlockName(const OASiKonfiguration* configuration, int value);
