// Code tables of the safe slaves: the eight 4-bit values each one sends, as taught.
#include <cstring>

#include "OASiKonfiguration.h"

namespace {

const CodeTable& TableAt(const ConfigurationImage& target, int address)
{
    return *reinterpret_cast<const CodeTable*>(target.data() + image::kCodeTables + address * image::kCodeTableSize);
}

}  // namespace

void OASiKonfiguration::ClearCodeTables(CodeTableBuffer* buffer)
{
    // Without a buffer the tables inside the model's image are cleared. Both cover 32 tables, one
    // for each address from 0 to 31.
    std::uint8_t* tables = buffer ? buffer->data() : m_image.data() + image::kCodeTables;
    std::memset(tables, 0, 32 * image::kCodeTableSize);
}

void OASiKonfiguration::ClearCodeTable(int address, CodeTableBuffer* buffer)
{
    if (address < 0 || address > 31)
        return;
    std::uint8_t* tables = buffer ? buffer->data() : m_image.data() + image::kCodeTables;
    std::memset(tables + address * image::kCodeTableSize, 0, image::kCodeTableSize);
}

// Returns 0 when nothing was found, also for an address outside 1 to 31, 255 for a table with
// eight zero values, and otherwise an OR of one flag per broken rule.
int OASiKonfiguration::CheckCodeTable(int address) const
{
    if (address < 1 || address > 31)
        return 0;
    const CodeTable& table = TableAt(m_image, address);
    int values[8];
    bool taught = false;
    for (int i = 0; i < 8; ++i) {
        values[i] = table.Value(i);
        taught = taught || values[i] != 0;
    }
    if (!taught)
        return 255;

    int result = 0;
    // The first value has its own rule, 1 to 3; the range rules in the loop apply to the other
    // seven.
    if (values[0] == 0 || values[0] > 3)
        result |= 0x80;
    int zeroPairs = 0;
    for (int i = 1; i < 8; ++i) {
        const int v = values[i];
        if (v == 0 || v == 15)
            result |= 0x02;
        if (v != 0 && (v & 0x0C) == 0)
            result |= 0x04;
        // Comparing with all earlier values, the first one included, finds any repeated value
        // once.
        for (int j = 0; j < i; ++j)
            if (values[j] == v)
                result |= 0x01;
        if ((v & 0x03) == 0) {
            ++zeroPairs;
            // Values 4 and 8 have clear low bits too, but are refused at positions 1, 2, 6 and 7
            // unless the first value is 3. With a first value of 1, a 4 at position 2 sets 0x10,
            // at position 3 it does not.
            if (v != 12 && values[0] != 3 && (i == 1 || i == 2 || i == 6 || i == 7))
                result |= 0x10;
        }
    }
    // Exactly one of the values 1 to 7 may have both low bits clear; none is as wrong as two.
    if (zeroPairs != 1)
        result |= 0x08;
    return result;
}

int OASiKonfiguration::GetCodeTableKind(int address) const
{
    if (address < 1 || address > 31)
        return 0;
    const CodeTable& table = TableAt(m_image, address);
    // The OR shows which bits are used by any value: 1 and 2 give 0x03, so kind 4, while 1 and 4
    // give 0x05, which is the ordinary kind 0.
    int bits = 0;
    for (int i = 0; i < 8; ++i)
        bits |= table.Value(i);
    switch (bits) {
    case 0:
        return 3;   // empty
    case 0x03:
        return 4;   // values in bits 0-1 only
    case 0x0C:
        return 5;   // values in bits 2-3 only
    default:
        return 0;
    }
}
