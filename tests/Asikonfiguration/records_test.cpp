/*
 * Checks the record types and lookup functions around the configuration image one at a time,
 * without building a whole model. Expected values are literal bytes and numbers, so a moved
 * offset, a changed bit position or a renamed signal fails here. Setters are checked against raw
 * bytes, and hand-written bytes are read back through the getters.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <map>

#include "ConfigurationImage.h"

TEST(ModelDeviceCategory, EveryTypeCode)
{
    // Ranges of type codes per category; every code not listed is unknown (-1).
    struct Range { int from, to, category; };
    const Range ranges[] = {
        {0, 0, 99},     {20, 30, 2},   {40, 45, 2},  {59, 59, 2},   {60, 63, 3},   {66, 66, 3},
        {79, 79, 3},    {80, 85, 4},   {99, 99, 4},  {100, 104, 5}, {130, 130, 6}, {200, 200, 200},
    };
    // Expanding the ranges first lets the loop below check all 256 codes, gaps included: 31 to 39,
    // for example, have no entry and must give -1.
    std::map<int, int> expected;
    for (const auto& r : ranges)
        for (int type = r.from; type <= r.to; ++type)
            expected[type] = r.category;
    int known = 0;
    for (int type = 0; type < 256; ++type) {
        const auto found = expected.find(type);
        const int category = found == expected.end() ? -1 : found->second;
        known += category != -1;
        EXPECT_EQ(CategoryOfType(type), category) << "type " << type;
    }
    // Guards the table itself: the ranges cover 1+11+6+1+4+1+1+6+1+5+1+1 = 39 codes, so a mistyped
    // or overlapping range shows up here.
    EXPECT_EQ(known, 39);
    EXPECT_EQ(CategoryOfType(-1), kCategoryUnknown);
    EXPECT_EQ(CategoryOfType(256), kCategoryUnknown);
    EXPECT_EQ(CategoryOfType(1), kCategoryUnknown);  // a deactivated device counts by its saved type
}

TEST(ModelDeviceRecord, InputPositions)
{
    struct Case { int type, position, offset; };
    // OR gate positions 0 to 5 map to bytes 8, 9, 12, 13, 14 and 15; the jump skips bytes 10 and
    // 11, which hold the time. The result is -1 where a type has no input at that position.
    const Case cases[] = {
        {kTypeOrGate, 0, 8},   {kTypeOrGate, 1, 9},   {kTypeOrGate, 2, 12},   {kTypeOrGate, 3, 13},
        {kTypeOrGate, 4, 14},  {kTypeOrGate, 5, 15},  {kTypeOrGate, 6, -1},   {kTypeOrGate, -1, -1},
        {kTypeMuting, 1, 9},   {kTypeEdm, 0, 8},
        {kTypeOutputDelayedRelay, 0, 9}, {kTypeOutputStop0, 1, 12}, {kTypeDoorLockDelayedRelay, 0, 9},
        {kTypeDoorLock, 2, -1},
        {kTypeActuatorDiagnostics, 0, -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(InputByteOffset(c.type, c.position), c.offset) << c.type << "/" << c.position;
}

TEST(ModelDeviceRecord, LittleEndianFields)
{
    DeviceRecord record{};
    record.SetMask(ossd::kTwo);
    record.SetTime(0x1234);
    EXPECT_EQ(record[2], 0x00);
    EXPECT_EQ(record[3], 0xFF);
    EXPECT_EQ(record[10], 0x34);
    EXPECT_EQ(record[11], 0x12);
    EXPECT_EQ(record.Mask(), ossd::kTwo);
    EXPECT_EQ(record.Time(), 0x1234);
}

TEST(ModelDeviceNameRecord, NameStaysInsideItsField)
{
    DeviceNameRecord record{};
    std::memset(record.bytes, 'x', sizeof record.bytes);  // no terminating zero anywhere
    record.SetKey(0x0102);
    EXPECT_EQ(record.bytes[0], 0x02);
    EXPECT_EQ(record.bytes[1], 0x01);
    EXPECT_EQ(record.Name(), std::string(30, 'x'));

    // Bytes 0-1 are the key and bytes 2-31 the name. Reading accepts all 30 characters, but
    // writing cuts to 29 so that byte 31 stays zero.
    record.SetName(std::string(40, 'n'));
    EXPECT_EQ(record.Name(), std::string(29, 'n'));
    EXPECT_EQ(record.bytes[31], 0);
    EXPECT_EQ(record.Key(), 0x0102);

    record.SetName("Not-Halt");
    EXPECT_EQ(record.Name(), "Not-Halt");
}

TEST(ModelAsiAddressWord, Fields)
{
    struct Case {
        std::uint8_t slave, bit;
        int address; bool circuit2; int kind; int bitNumber; bool output; bool inverted;
    };
    // Slave byte: bits 0-4 address, bit 5 circuit 2, bits 6-7 kind. Bit byte: bits 0-1 number, bit
    // 2 output, bit 3 inverted. So 0x8C, 0x0E is A slave 12 on circuit 1, output bit 2, inverted.
    const Case cases[] = {
        {0x00, 0x00, 0, false, AsiAddressWord::kSingle, 0, false, false},
        {0x1F, 0x03, 31, false, AsiAddressWord::kSingle, 3, false, false},
        {0x25, 0x04, 5, true, AsiAddressWord::kSingle, 0, true, false},
        {0x8C, 0x0E, 12, false, AsiAddressWord::kASlave, 2, true, true},
        {0xE1, 0x09, 1, true, AsiAddressWord::kBSlave, 1, false, true},
        {0x41, 0x00, 1, false, AsiAddressWord::kInvalidKind, 0, false, false},
    };
    for (const auto& c : cases) {
        const AsiAddressWord word{c.slave, c.bit};
        EXPECT_EQ(word.Address(), c.address);
        EXPECT_EQ(word.OnCircuit2(), c.circuit2);
        EXPECT_EQ(word.Kind(), c.kind);
        EXPECT_EQ(word.BitNumber(), c.bitNumber);
        EXPECT_EQ(word.IsOutputBit(), c.output);
        EXPECT_EQ(word.IsInverted(), c.inverted);
        const AsiAddressWord made =
            AsiAddressWord::Make(c.address, c.circuit2, c.kind, c.bitNumber, c.output, c.inverted);
        EXPECT_EQ(made.slave, c.slave);
        EXPECT_EQ(made.bit, c.bit);
    }
}

TEST(ModelSystemSignals, NamesAndUsability)
{
    for (int number = 0; number < kSystemSignalCount; ++number)
        EXPECT_EQ(SystemSignalName(number).size(), kSystemSignalNameLength) << number;
    EXPECT_EQ(SystemSignalName(1), "true - static on        ");
    EXPECT_EQ(SystemSignalName(17), "false - static off      ");
    EXPECT_EQ(SystemSignalName(24), "not dev before start one");
    EXPECT_EQ(SystemSignalName(11), "error unlock            ");
    EXPECT_TRUE(SystemSignalName(-1).empty());
    EXPECT_TRUE(SystemSignalName(32).empty());

    // Usable: 1..11 and their inverted forms 17..27.
    for (int number = -1; number <= 32; ++number) {
        const bool usable = (number >= 1 && number <= 11) || (number >= 17 && number <= 27);
        EXPECT_EQ(IsSystemSignalUsable(number), usable) << number;
    }
    // The inverted forms read "not " + the plain name, apart from the constant.
    for (int number = 2; number <= 11; ++number) {
        // Names are padded with blanks to a fixed width, so the padding is cut before "not " goes
        // in front; for 11 the compared text is "not error unlock".
        std::string plain(SystemSignalName(number));
        plain = plain.substr(0, plain.find_last_not_of(' ') + 1);
        EXPECT_EQ(SystemSignalName(number + 16).substr(0, 4 + plain.size()), "not " + plain);
    }
}

TEST(ModelCodeTable, NibblesHighFirst)
{
    const CodeTable table{{0x12, 0x34, 0x56, 0x78}};
    // Each byte holds two values, high half first: 0x12 gives value 0 = 1 and value 1 = 2.
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(table.Value(i), i + 1);
}
