/*
 * Checks how the model derives its per-address slave codes from the device records and global
 * signals, and how it counts, compares and prints those addresses. Most tests build an image byte
 * by byte, load it into a model, call one operation and compare the codes or counts. A rebuild
 * depends on both the devices and the codes already in the tables, because an address no longer in
 * use can leave a "present" code behind. Tests that skip the rebuild work directly on the codes
 * the builder put in.
 */
#include <gtest/gtest.h>

#include <string>

#include "ImageBuilder.h"
#include "OASiKonfiguration.h"
#include "RecordingHost.h"

namespace {

// The circuit flag comes last here but second in Make, so that the common circuit 1 words stay
// short: Word(7, 0, 0, false, false, true) is single slave 7 on circuit 2.
AsiAddressWord Word(int address, int kind = AsiAddressWord::kSingle, int bit = 0, bool out = false,
                    bool inverted = false, bool circuit2 = false)
{
    return AsiAddressWord::Make(address, circuit2, kind, bit, out, inverted);
}

// Writes the word as two neighbouring record bytes, slave byte first. It changes the builder
// passed in, so a later call for the same slot and byte replaces the word.
ImageBuilder& SetWord(ImageBuilder& builder, int slot, int byte, AsiAddressWord word)
{
    return builder.RecordByte(slot, byte, word.slave).RecordByte(slot, byte + 1, word.bit);
}

// Replaces the whole image, so a model can be loaded again. Marking it saved afterwards makes the
// loaded state the reference, and IsModified then tells about later changes only.
void Load(OASiKonfiguration& model, const ImageBuilder& builder)
{
    model.Image() = builder.Build();
    model.MarkSaved();
}

// Reads the stored code straight from the image; nothing is recalculated, so the result is as old
// as the last rebuild or load.
int Code(const OASiKonfiguration& model, int address, bool circuit2 = false)
{
    return model.Image()[(circuit2 ? image::kSlaveTable2 : image::kSlaveTable1) + address];
}

constexpr int kA = AsiAddressWord::kASlave;
constexpr int kB = AsiAddressWord::kBSlave;

}  // namespace

// MarkSlaveUsage over every entry, the standard kinds and every slave type of the word.
TEST(ModelSlaveUsage, StandardKindsByEntryAndSlaveType)
{
    // One row gives the code found at the address before the call and the four possible results.
    // Example from kind 1: an entry of 9 becomes 1 for a single slave, stays 9 for an A slave and
    // becomes 11 for a B slave, since both halves are then in use. Entries 2, 6, 12 and 13 survive
    // a single-slave word but not an A or B word.
    struct Row {
        int entry;
        int single, invalid, a, b;  // result for word slave type 00, 01, 10, 11
    };
    // Kind 1: a standard word.
    const Row kind1[] = {
        {0, 1, 1, 9, 10},   {1, 1, 1, 9, 10},    {2, 2, 2, 9, 10},    {3, 1, 1, 9, 10},   {4, 1, 1, 9, 10},
        {5, 1, 1, 9, 10},   {6, 6, 6, 9, 10},    {7, 1, 1, 9, 10},    {8, 1, 1, 9, 10},   {9, 1, 9, 9, 11},
        {10, 1, 10, 11, 10}, {11, 1, 11, 11, 11}, {12, 12, 12, 9, 10}, {13, 13, 13, 9, 10},
    };
    // Kind 9 (A) and 10 (B) first take the entry like any kind, then the word decides.
    const Row kind9[] = {
        {0, 1, 9, 9, 11},   {1, 1, 9, 9, 11},    {2, 2, 2, 9, 10},    {3, 1, 9, 9, 11},   {4, 1, 9, 9, 11},
        {5, 1, 9, 9, 11},   {6, 6, 6, 9, 10},    {7, 1, 9, 9, 11},    {8, 1, 9, 9, 11},   {9, 1, 9, 9, 11},
        {10, 1, 10, 11, 10}, {11, 1, 11, 11, 11}, {12, 12, 12, 9, 10}, {13, 13, 13, 9, 10},
    };
    // Mirror image of kind 9. From entry 0 the kind first gives 10; an A word then adds the other
    // half and yields 11, while a B word leaves 10 and a single word sets 1.
    const Row kind10[] = {
        {0, 1, 10, 11, 10}, {1, 1, 10, 11, 10},  {2, 2, 2, 9, 10},    {3, 1, 10, 11, 10}, {4, 1, 10, 11, 10},
        {5, 1, 10, 11, 10}, {6, 6, 6, 9, 10},    {7, 1, 10, 11, 10},  {8, 1, 10, 11, 10}, {9, 1, 9, 9, 11},
        {10, 1, 10, 11, 10}, {11, 1, 11, 11, 11}, {12, 12, 12, 9, 10}, {13, 13, 13, 9, 10},
    };
    struct Table {
        int kind;
        const Row* rows;
    };
    for (const Table& table : {Table{1, kind1}, Table{9, kind9}, Table{10, kind10}}) {
        // The row pointer carries no length, so this bound must match the 14 rows (entries 0 to
        // 13) in each of the three arrays.
        for (int r = 0; r < 14; ++r) {
            const Row& row = table.rows[r];
            const int expected[4] = {row.single, row.invalid, row.a, row.b};
            for (int slaveType = 0; slaveType < 4; ++slaveType) {
                SlaveTable slaves{};
                slaves.code[12] = static_cast<std::uint8_t>(row.entry);
                // The loop number doubles as the two kind bits of the word: 0 single, 1 invalid, 2
                // A slave, 3 B slave, in the order of the expected array.
                OASiKonfiguration::MarkSlaveUsage(&slaves, Word(12, slaveType), table.kind);
                EXPECT_EQ(slaves.code[12], expected[slaveType])
                    << "kind " << table.kind << " entry " << row.entry << " slave type " << slaveType;
                // The call may touch the entry of its own address only; the other 31 must still be
                // zero.
                for (int other = 0; other < 32; ++other) {
                    if (other != 12) {
                        ASSERT_EQ(slaves.code[other], 0);
                    }
                }
            }
        }
    }
}

TEST(ModelSlaveUsage, OtherKindsOverwriteAndAddressZeroIsNoAddress)
{
    // Unlike kinds 1, 9 and 10, these replace whatever the entry held and ignore the slave type.
    // Address 31 also covers the last entry of the table.
    for (int kind : {2, 3, 12}) {
        for (int entry = 0; entry < 14; ++entry) {
            for (int slaveType = 0; slaveType < 4; ++slaveType) {
                SlaveTable slaves{};
                slaves.code[31] = static_cast<std::uint8_t>(entry);
                OASiKonfiguration::MarkSlaveUsage(&slaves, Word(31, slaveType), kind);
                EXPECT_EQ(slaves.code[31], kind) << kind << " " << entry << " " << slaveType;
            }
        }
    }
    // Only bits 0-4 name the address; address 0 marks nothing.
    SlaveTable slaves{};
    // Every other field of the word is set here, to show that none of them can stand in for a
    // missing address.
    OASiKonfiguration::MarkSlaveUsage(&slaves, Word(0, kA, 1, true, true, true), 2);
    OASiKonfiguration::MarkSlaveUsage(&slaves, Word(0), 1);
    EXPECT_EQ(slaves.code[0], 0);
    // The circuit bit does not steer the call: the word says circuit 2, yet the table passed in is
    // marked. Choosing the right table is up to the caller.
    OASiKonfiguration::MarkSlaveUsage(&slaves, Word(7, 0, 0, false, false, true), 1);
    EXPECT_EQ(slaves.code[7], 1);
    OASiKonfiguration::MarkSlaveUsage(nullptr, Word(7), 1);  // no table: nothing
}

TEST(ModelSlaveTables, RebuildEdgeCases)
{
    struct Case {
        const char* name;
        ImageBuilder builder;
        int address;
        int expected;
    };
    // A forced input keeps its safe address in byte 4, an activation switch its slave word in
    // bytes 6-7. This builder and the next put both on address 5 in opposite slot order, so the
    // result must not depend on which is handled first.
    ImageBuilder safeThenStandard;
    safeThenStandard.Device(0, kTypeForcedInput).RecordByte(0, 4, 5).Device(1, kTypeActivationSwitch);
    SetWord(safeThenStandard, 1, 6, Word(5));
    ImageBuilder standardThenSafe;
    standardThenSafe.Device(0, kTypeActivationSwitch).Device(1, kTypeForcedInput).RecordByte(1, 4, 5);
    SetWord(standardThenSafe, 0, 6, Word(5));
    ImageBuilder aAndB;
    aAndB.Device(0, kTypeActivationSwitch).Device(1, kTypeManualStartBySlave);
    SetWord(aAndB, 0, 6, Word(7, kA));
    SetWord(aAndB, 1, 6, Word(7, kB));
    // There are no devices here, so the rebuild can only turn the old codes into their "present"
    // forms. An unused A slave ends as a plain standard one: the A/B distinction is not kept.
    // Codes that are already "present" must come through unchanged.
    ImageBuilder deleted;  // address 9 once used, its device gone
    deleted.Slave(9, kSlaveStandard).Slave(10, kSlaveSafe).Slave(11, kSlaveA).Slave(12, kSlaveOutputActuator)
        .Slave(13, kSlaveSafeReserved).Slave(14, kSlaveOutputInputSlave).Slave(15, kSlaveStandardPresent)
        .Slave(16, kSlaveOutputInputSlavePresent);
    ImageBuilder base;  // the monitor's own address keeps its code
    base.Byte(image::kMonitorBaseAddress, 9).Slave(9, kSlaveStandard).Slave(0, 3);
    // With option 0x04 the muting device stores one word and the second sensor is derived from it.
    // Word 4 therefore marks addresses 4 and 5.
    ImageBuilder muting;  // second sensor slave: next address for a single slave
    muting.Device(0, kTypeMuting, 0x04);
    SetWord(muting, 0, 6, Word(4));
    ImageBuilder mutingAB;  // ... and the B half of an A slave
    mutingAB.Device(0, kTypeMuting, 0x04);
    SetWord(mutingAB, 0, 6, Word(6, kA));
    ImageBuilder mutingLast;  // address 31 + 1 wraps to "no address"
    mutingLast.Device(0, kTypeMuting, 0x04);
    SetWord(mutingLast, 0, 6, Word(31));
    // With option 0 the second sensor has a word of its own in bytes 4-5. Only that one is set
    // here, so address 20 can get its code from nowhere else.
    ImageBuilder mutingWords;
    mutingWords.Device(0, kTypeMuting, 0);
    SetWord(mutingWords, 0, 4, Word(20, kB));
    // Type 66 keeps a second slave word in bytes 14-15. The first stays at address 0, so the mark
    // on 21 comes from the second.
    ImageBuilder edm66;
    edm66.Device(0, kTypeEdmTwoSlaves);
    SetWord(edm66, 0, 14, Word(21));
    // 0x20 | 22 carries the circuit 2 bit but must mark entry 22 of the first table. 0x97 is 0x80
    // + 23, the A half of slave 23.
    ImageBuilder globals;  // circuit bit of the global words is not looked at
    globals.Bytes(image::kGlobalSignalHalt, std::string{char(0x20 | 22), 0}).Bytes(image::kGlobalSignalUnlock, "\x97\x00");
    ImageBuilder restart;  // byte 4 of a muting restart is a time
    restart.Device(0, kTypeMutingRestart, 1).RecordByte(0, 4, 25);
    // Address 26 starts as safe and its only device is deactivated, so the rebuild treats it as
    // unused and leaves the "present" form.
    ImageBuilder deactivated;
    deactivated.Deactivated(0, kTypeForcedInput, 0).RecordByte(0, 4, 26).Slave(26, kSlaveSafe);

    const Case cases[] = {
        {"safe wins over a later standard word", safeThenStandard, 5, kSlaveSafe},
        {"safe wins over an earlier standard word", standardThenSafe, 5, kSlaveSafe},
        {"A and B on one address", aAndB, 7, kSlaveAB},
        {"unused standard slave stays present", deleted, 9, kSlaveStandardPresent},
        {"unused safe slave", deleted, 10, kSlaveSafePresent},
        {"unused A slave", deleted, 11, kSlaveStandardPresent},
        {"unused actuator output", deleted, 12, kSlaveOutputActuatorPresent},
        {"code 4", deleted, 13, kSlaveSafeReservedPresent},
        {"unused input-slave output", deleted, 14, kSlaveOutputInputSlavePresent},
        {"present stays present", deleted, 15, kSlaveStandardPresent},
        {"present output stays", deleted, 16, kSlaveOutputInputSlavePresent},
        {"monitor base untouched", base, 9, kSlaveStandard},
        {"entry 0 untouched", base, 0, 3},
        {"muting sensor", muting, 4, kSlaveStandard},
        {"muting second sensor", muting, 5, kSlaveStandard},
        {"muting second sensor as B", mutingAB, 6, kSlaveAB},
        {"muting second sensor beyond 31", mutingLast, 31, kSlaveStandard},
        {"muting second slave word", mutingWords, 20, kSlaveB},
        {"second word of type 66", edm66, 21, kSlaveStandard},
        {"halt signal", globals, 22, kSlaveStandard},
        {"unlock signal as A slave", globals, 23, kSlaveA},
        {"restart time is no address", restart, 25, kSlaveNone},
        {"deactivated device marks nothing", deactivated, 26, kSlaveSafePresent},
    };
    // Each case gets a fresh model, because a rebuild changes the tables it starts from and would
    // carry codes over into the next case. Entry 0 is compared with the built image every time,
    // since address 0 means "no address" and must not be written.
    for (const Case& c : cases) {
        OASiKonfiguration model;
        Load(model, c.builder);
        model.RebuildSlaveTable();
        EXPECT_EQ(Code(model, c.address), c.expected) << c.name;
        EXPECT_EQ(Code(model, 0), c.builder.Build()[image::kSlaveTable1]) << c.name;
    }
}

TEST(ModelSlaveTables, Circuit2HoldsOnlyTheOutput)
{
    ImageBuilder builder;
    // Unused codes end differently in the second table: standard and safe ones drop to none, while
    // output codes turn into their "present" forms. The output in slot 1 has its kind in byte 4
    // and its address in byte 8, where 0x20 | 9 means address 9 on circuit 2.
    builder.Slave(3, kSlaveStandard, true).Slave(4, kSlaveOutputActuator, true).Slave(5, kSlaveOutputInputSlave, true)
        .Slave(6, kSlaveOutputActuatorPresent, true).Slave(7, kSlaveSafe, true)
        .Device(0, kTypeActivationSwitch).Device(1, kTypeOutputStop0, 0, ossd::kTwo)
        .RecordByte(1, 4, kSlaveOutputInputSlave).RecordByte(1, 8, 0x20 | 9);
    SetWord(builder, 0, 6, Word(8, 0, 0, false, false, true));  // a standard word on circuit 2
    OASiKonfiguration model;
    Load(model, builder);
    model.RebuildSlaveTable();
    EXPECT_EQ(Code(model, 3, true), kSlaveNone);
    EXPECT_EQ(Code(model, 4, true), kSlaveOutputActuatorPresent);
    EXPECT_EQ(Code(model, 5, true), kSlaveOutputInputSlavePresent);
    EXPECT_EQ(Code(model, 6, true), kSlaveOutputActuatorPresent);
    EXPECT_EQ(Code(model, 7, true), kSlaveNone);
    EXPECT_EQ(Code(model, 8, true), kSlaveStandard);
    EXPECT_EQ(Code(model, 9, true), kSlaveOutputInputSlave);
    EXPECT_EQ(Code(model, 9), kSlaveNone);
    // The rebuild also sets these two values from the output record: 9 and 32 for an output that
    // works as an input slave, and 0 for both once it is an actuator, as checked at the end.
    EXPECT_EQ(model.GetOutputSlaveAddress(), 9);
    EXPECT_EQ(model.GetOutputSlaveB(), 32);

    // The output as actuator on circuit 1; no input slave remembered any more.
    model.Image()[512 + 16 + 4] = kSlaveOutputActuator;
    // Records start at 512 and take 16 bytes, so 512 + 16 + 8 is byte 8 of slot 1. Without 0x20
    // the output moves to circuit 1; the entry it leaves on circuit 2 must become "present" in the
    // next rebuild.
    model.Image()[512 + 16 + 8] = 9;
    model.RebuildSlaveTable();
    EXPECT_EQ(Code(model, 9), kSlaveOutputActuator);
    EXPECT_EQ(Code(model, 9, true), kSlaveOutputInputSlavePresent);
    EXPECT_EQ(model.GetOutputSlaveAddress(), 0);
    EXPECT_EQ(model.GetOutputSlaveB(), 0);
}

TEST(ModelSlaveTables, AddressUseMapAndDialogCopies)
{
    ImageBuilder builder;
    builder.Device(0, kTypeForcedInput, 5).RecordByte(0, 4, 2)
        .Deactivated(1, kTypeDependentInput, 0).RecordByte(1, 4, 3)
        .Device(2, kTypeMutingRestart, 1).RecordByte(2, 4, 4)
        .Device(3, kTypeMuting).Device(4, kTypeEdmTwoSlaves)
        .Device(5, kTypeOutputStop0, 0, ossd::kTwo).RecordByte(5, 4, kSlaveOutputActuator).RecordByte(5, 8, 11)
        .Bytes(image::kGlobalSignalHalt, "\x0C\x00");
    SetWord(builder, 0, 6, Word(6));
    SetWord(builder, 3, 4, Word(7));
    SetWord(builder, 3, 6, Word(8, 0, 0, false, false, true));  // circuit 2: not a standard use
    SetWord(builder, 4, 6, Word(9));
    SetWord(builder, 4, 14, Word(10));
    OASiKonfiguration model;
    Load(model, builder);

    OASiKonfiguration::AddressUseMap map;
    // The filler shows whether the rebuild writes all 32 entries: one left out would still read
    // 0xEE instead of 0.
    map.fill(0xEE);
    ConfigurationImage copy = model.Image();
    model.RebuildSlaveTable(&copy, &map);
    // The zeros count as much as the set entries: 4 is a restart time, 7 the muting word in bytes
    // 4-5, 8 lies on circuit 2 and 11 is the output's own address. The code table may still mark
    // an address the map leaves out, as the check on 11 below shows.
    std::uint8_t expected[32] = {};
    expected[2] = 1;   // safe
    expected[3] = 1;   // deactivated devices keep their safe address
    expected[6] = 2;   // acknowledge word
    expected[9] = 2;
    expected[10] = 2;  // second word of type 66
    expected[12] = 2;  // halt signal
    for (int a = 0; a < 32; ++a)
        EXPECT_EQ(map[a], expected[a]) << a;
    // The copy's tables change, the model's do not.
    EXPECT_EQ(copy[image::kSlaveTable1 + 2], kSlaveSafe);
    EXPECT_EQ(copy[image::kSlaveTable1 + 11], kSlaveOutputActuator);
    // A dialog can therefore try out changes on its copy and drop them: the model keeps its old
    // codes and does not count as modified.
    EXPECT_EQ(Code(model, 2), 0);
    EXPECT_FALSE(model.IsModified());
}

TEST(ModelSlaveTables, SharedSafeAddress)
{
    ImageBuilder builder;
    builder.Device(0, kTypeForcedInput).RecordByte(0, 4, 5)
        .Device(1, kTypeManualStartBySafeInput).RecordByte(1, 4, 5)
        .Device(2, kTypeZeroSequence).RecordByte(2, 4, 6)
        .Deactivated(3, kTypeForcedInput, 0).RecordByte(3, 4, 7)
        .Device(4, kTypeOutputStop0, 0, ossd::kTwo).RecordByte(4, 4, 3)
        .Device(5, kTypeForcedInput).RecordByte(5, 4, 8)
        .Slave(3, kSlaveSafe).Slave(5, kSlaveSafe).Slave(6, kSlaveSafe).Slave(7, kSlaveSafe).Slave(8, kSlaveSafePresent);
    OASiKonfiguration model;
    // No rebuild follows, so the codes set above stay as given. That matters for address 8: slot 5
    // holds it, but its code is only "present", and the answer is false.
    Load(model, builder);
    struct Case { int address, slot; bool shared; };
    // The slot passed in is left out of the search. For address 5, slot 0 finds slot 1, slot 1
    // finds slot 0, and slot 9 finds both. Addresses 0 and 32 lie outside 1 to 31 and are never
    // shared.
    const Case cases[] = {
        {5, 0, true},    // slot 1 holds it too
        {5, 1, true},
        {5, 9, true},
        {6, 0, false},   // only a zero-sequence detection: it does not hold the slave
        {7, 0, false},   // only a deactivated device
        {3, 0, false},   // byte 4 of an output is its AS-i output kind, not an address
        {8, 0, false},   // the code is not 2
        {8, 3, false},
        {0, 1, false},
        {32, 1, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(model.IsSafeAddressShared(c.address, c.slot), c.shared) << c.address << " " << c.slot;
}

TEST(ModelAddressUse, StandardAndBitCounters)
{
    ImageBuilder builder;
    builder.Device(0, kTypeActivationSwitch).Device(1, kTypeButton).Device(2, kTypeEdmTwoSlaves)
        .Deactivated(3, kTypeActivationSwitch, 0).Device(4, kTypeManualStartBySlave).Device(5, kTypeEdmTwoSlaves);
    SetWord(builder, 0, 6, Word(4));                         // input bit
    SetWord(builder, 1, 6, Word(4, 0, 2, true));             // output bit
    SetWord(builder, 2, 6, Word(4, kA, 1));
    SetWord(builder, 2, 14, Word(4, kB, 0));                 // second word, other half of the slave
    SetWord(builder, 3, 6, Word(4));                         // deactivated: not counted
    SetWord(builder, 4, 6, Word(4, 0, 0, false, false, true));  // circuit 2, same address bits
    SetWord(builder, 5, 6, Word(9, kA));
    SetWord(builder, 5, 14, Word(9, kA, 3));                 // same slave as its first word
    // The second byte decides how a signal counts: 0x08 is an inverted input, so the halt signal
    // joins the standard count for address 4, while 0x04 makes the unlock signal an output that
    // only the bit count sees.
    builder.Bytes(image::kGlobalSignalHalt, std::string{char(4), char(0x08)})
        .Bytes(image::kGlobalSignalUnlock, std::string{char(0x80 | 9), char(0x04)});
    OASiKonfiguration model;
    Load(model, builder);

    // Input words on address 4: slots 0, 2 (both words), 4 and the halt signal.
    EXPECT_EQ(model.CountStandardAddressUse(Word(4)), 5);
    EXPECT_EQ(model.CountStandardAddressUse(Word(4, kB, 3, true)), 5);  // only the address counts
    // Address 9: slot 5's two words; the unlock word is an output bit.
    EXPECT_EQ(model.CountStandardAddressUse(Word(9)), 2);
    // Address 0 means "not chosen". Records hold many such words, and counting them would report a
    // use where there is none.
    EXPECT_EQ(model.CountStandardAddressUse(Word(0)), 0);

    // Single slaves collide with single slaves, A/B slaves with A/B slaves.
    EXPECT_EQ(model.CountBitAddressUse(Word(4)), 4);        // slots 0, 1, 4 and the halt signal
    // Slot 2's first word; its second lies on the same slave and counts no more.
    EXPECT_EQ(model.CountBitAddressUse(Word(4, kB)), 1);
    // Both words of slot 5 name A slave 9 and count once, because a device does not collide with
    // itself; the standard count above took the same two words as 2.
    EXPECT_EQ(model.CountBitAddressUse(Word(9, kA)), 2);    // slot 5 once, the unlock signal
    EXPECT_EQ(model.CountBitAddressUse(Word(9)), 0);
    EXPECT_EQ(model.CountBitAddressUse(Word(0)), 0);

    // A dialog's copy is counted instead of the model's image.
    ConfigurationImage copy = model.Image();
    // Clearing byte 6 of slot 0 sets its word to address 0 in the copy alone. Both counts drop by
    // exactly one, from 5 to 4 and from 4 to 3.
    copy[512 + 6] = 0;
    EXPECT_EQ(model.CountStandardAddressUse(Word(4), &copy), 4);
    EXPECT_EQ(model.CountBitAddressUse(Word(4), &copy), 3);
}

TEST(ModelAddressUse, BitAddressCollision)
{
    // A collision needs the same address other than 0, and either two single slaves or two words
    // of the A/B kinds. The bit number does not matter, so B slave 5 with bit 0 and with bit 2
    // still collide.
    struct Case { AsiAddressWord x, y; int expected; };
    const Case cases[] = {
        {Word(5), Word(5), 1},
        {Word(5, kA), Word(5, kB), 1},
        {Word(5, kB), Word(5, kB, 2), 1},
        {Word(5), Word(5, kA), 0},
        {Word(5, kA), Word(5), 0},
        {Word(5), Word(6), 0},
        {Word(5, 1), Word(5, 1), 0},   // slave type 01 names nothing
        {Word(0), Word(0), 0},
        {Word(5, 0, 0, false, false, true), Word(5), 1},  // the circuit bit is not part of the address
    };
    // The casts print the slave bytes as numbers; a std::uint8_t would be streamed as a character.
    for (const Case& c : cases)
        EXPECT_EQ(OASiKonfiguration::BitAddressCollision(c.x, c.y), c.expected)
            << int(c.x.slave) << " " << int(c.y.slave);
}

TEST(ModelAddressUse, CollectAddressOssds)
{
    ImageBuilder builder;
    builder.Device(0, kTypeManualStartBySafeInput, 0, ossd::kOne).RecordByte(0, 4, 5).Name(0, 77, "a")
        .Device(1, kTypeManualStartBySafeInput, 0, ossd::kTwo).RecordByte(1, 4, 5).Name(1, 77, "b")
        .Device(2, kTypeManualStartBySafeInput, 0, ossd::kTwo).RecordByte(2, 4, 6).Name(2, 78, "other row")
        .Device(3, kTypeManualStartBySlave, 0, ossd::kTwo).Name(3, 77, "c")
        .Device(4, kTypeManualStartBySlave, 0, ossd::kOne).Name(4, 77, "d")
        .Device(5, kTypeManualStartBySafeInput, 0, ossd::kOne).RecordByte(5, 4, 40).Name(5, 77, "bad address");
    SetWord(builder, 3, 6, Word(7, kA));
    SetWord(builder, 4, 6, Word(8));
    OASiKonfiguration model;
    Load(model, builder);

    // 255 selects the safe addresses, any other value used here a slave kind. Slots 0 and 1 share
    // number 77 and address 5, so their masks are joined: 0x00FF | 0xFF00 = 0xFFFF. Slot 2 has
    // number 78 and stays out, and address 40 in slot 5 has no entry to go to.
    model.CollectAddressOssds(77, 255);
    EXPECT_EQ(model.GetAddressOssds(5), 0xFFFFu);
    EXPECT_EQ(model.GetAddressOssds(6), 0u);
    EXPECT_EQ(model.GetAddressOssds(7), 0u);
    model.CollectAddressOssds(77, kA);
    // Each call starts from empty masks: the value collected for address 5 is gone once another
    // kind is asked for.
    EXPECT_EQ(model.GetAddressOssds(5), 0u);
    EXPECT_EQ(model.GetAddressOssds(7), 0xFF00u);
    EXPECT_EQ(model.GetAddressOssds(8), 0u);
    model.CollectAddressOssds(77, AsiAddressWord::kSingle);
    EXPECT_EQ(model.GetAddressOssds(8), 0x00FFu);
    EXPECT_EQ(model.GetAddressOssds(7), 0u);
    EXPECT_EQ(model.GetAddressOssds(-1), 0u);
    EXPECT_EQ(model.GetAddressOssds(32), 0u);
}

TEST(ModelAddressText, ByTypeAndOption)
{
    struct Case {
        const char* name;
        int type, option, safe;
        AsiAddressWord word, second;
        std::string expected;
    };
    // An unset word has address 0 and leaves its part out of the text, together with the
    // separator.
    const AsiAddressWord none = Word(0);
    // The safe address comes first, then the slave word with its half, direction, bit number and a
    // star if inverted: 12 with B slave 3, input 2, inverted reads "[#12 / #3B, In-2*]". The word
    // is printed only for options with an acknowledgement, here 5, 7 and 13, and not for 3.
    // Actuator diagnostics name the slave without a bit.
    const Case cases[] = {
        {"safe input", kTypeDependentInput, 3, 12, none, none, "[#12]"},
        {"local acknowledgement", kTypeDependentInput, 5, 12, Word(3, kB, 2, false, true), none, "[#12 / #3B, In-2*]"},
        {"option 7", kTypeForcedInput, 7, 1, Word(30, kA, 1, true), none, "[#1 / #30A, Out-1]"},
        {"option 13", kTypeManualStartBySafeInput, 13, 31, Word(2), none, "[#31 / #2, In-0]"},
        {"acknowledge word not chosen yet", kTypeForcedInput, 5, 12, none, none, "[#12]"},
        {"word without acknowledgement", kTypeFilteredInput, 3, 9, Word(3), none, "[#9]"},
        {"standard slave", kTypeActivationSwitch, 0, 0, Word(17, 0, 3), none, "[#17, In-3]"},
        {"standard slave not chosen", kTypeButton, 0, 0, none, none, ""},
        {"actuator diagnostics", kTypeActuatorDiagnostics, 0, 0, Word(6, kA, 2, true), none, "[#6A]"},
        {"two slave words", kTypeEdmTwoSlaves, 0, 0, Word(3, 0, 1), Word(4, 0, 2), "[#3, In-1 / #4, In-2]"},
        {"only the second word", kTypeEdmTwoSlaves, 0, 0, none, Word(4, 0, 2, false, true), "[#4, In-2*]"},
        {"second word of another type", kTypeEdmBySlave, 0, 0, Word(3), Word(4), "[#3, In-0]"},
        {"door lock", kTypeDoorLock, kDoorLockByTime, 0, Word(8, 0, 0, true), none, "[#8, Out-0]"},
        {"no addresses", kTypeOrGate, 0, 5, Word(3), none, ""},
    };
    for (const Case& c : cases) {
        ImageBuilder builder;
        builder.Device(0, static_cast<std::uint8_t>(c.type), static_cast<std::uint8_t>(c.option))
            .RecordByte(0, 4, static_cast<std::uint8_t>(c.safe));
        // Both words are written for every case, even where the type has no use for them, so the
        // cases also show which bytes must be ignored: bytes 14-15 appear for type 66 but not for
        // kTypeEdmBySlave.
        SetWord(builder, 0, 6, c.word);
        SetWord(builder, 0, 14, c.second);
        OASiKonfiguration model;
        Load(model, builder);
        EXPECT_EQ(model.GetAddressText(0), c.expected) << c.name;
    }
    OASiKonfiguration model;
    // An empty slot and the numbers -1 and 48 all give an empty text.
    EXPECT_EQ(model.GetAddressText(0), "");
    EXPECT_EQ(model.GetAddressText(-1), "");
    EXPECT_EQ(model.GetAddressText(48), "");

    // A deactivated device shows the addresses of its real type and option.
    ImageBuilder builder;
    builder.Deactivated(0, kTypeDependentInput, 5).RecordByte(0, 4, 12);
    SetWord(builder, 0, 6, Word(3, kB, 2, false, true));
    Load(model, builder);
    EXPECT_EQ(model.GetAddressText(0), "[#12 / #3B, In-2*]");
}

TEST(ModelSlaveTables, EditsOfTheTableRebuildTheCodes)
{
    ImageBuilder builder;
    builder.Device(0, kTypeForcedInput).RecordByte(0, 4, 4).Device(1, kTypeActivationSwitch);
    SetWord(builder, 1, 6, Word(9));
    OASiKonfiguration model;
    Load(model, builder);
    // Loading only copies the image, so this first rebuild fills in the codes. Without it address
    // 9 would never have been in use, and deleting its device could not leave a "present" code.
    model.RebuildSlaveTable();
    ASSERT_EQ(Code(model, 9), kSlaveStandard);
    model.DeleteSlot(1);  // the only device on address 9
    // Deleting a slot rebuilds the table by itself. Address 4 still has its device in slot 0 and
    // keeps the full safe code until that slot goes too.
    EXPECT_EQ(Code(model, 9), kSlaveStandardPresent);
    EXPECT_EQ(Code(model, 4), kSlaveSafe);
    model.DeleteSlot(0);
    EXPECT_EQ(Code(model, 4), kSlaveSafePresent);
}
