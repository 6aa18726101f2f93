/*
 * Exercises the device table of OASiKonfiguration: inserting, deleting, replacing, moving and
 * switching off devices, and the links by which one device reads another. A test lays out a
 * configuration byte by byte with ImageBuilder, loads it into the model, calls the operations
 * under test and compares record bytes, whole images or the calls recorded by the host. Two
 * numberings run side by side: slots 0 to 47 address records, while links, the index table and
 * MoveSlot use slot plus 32, so 32 to 79. Because a link holds a position, an operation that
 * shifts records must correct links, index table, names, user symbols and saved types together.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "ImageBuilder.h"
#include "OASiKonfiguration.h"
#include "RecordingHost.h"

namespace {

using Hooks = std::vector<std::string>;

// Writes the image straight into the model, so nothing is derived from the devices on the way.
// Tests that look at slave usage or address conflicts therefore call RebuildSlaveTable themselves
// afterwards.
void Load(OASiKonfiguration& model, const ImageBuilder& builder)
{
    model.Image() = builder.Build();
    model.MarkSaved();
}

const std::uint8_t* Rec(const OASiKonfiguration& model, int slot)
{
    // Records lie back to back, 16 bytes each from offset 512, so slot 2 starts at 512 + 2 * 16 =
    // 544. There is no range check; the caller keeps the slot within 0 to 47.
    return model.Image().data() + image::kDeviceTable + slot * image::kRecordSize;
}

// Gives write access to the record inside the live image. The pointer names a place and not a
// device: after an insert, delete or move it can show a different device.
DeviceRecord* Dev(OASiKonfiguration& model, int slot)
{
    return reinterpret_cast<DeviceRecord*>(model.Image().data() + image::kDeviceTable + slot * image::kRecordSize);
}

// Type bytes of the first `count` slots.
std::vector<int> Types(const OASiKonfiguration& model, int count)
{
    // Reads the raw type byte. A deactivated device would show up here as kTypeDeactivated,
    // whereas GetTypeAt gives its real type from the saved pair.
    std::vector<int> types;
    for (int slot = 0; slot < count; ++slot)
        types.push_back(Rec(model, slot)[0]);
    return types;
}

// Each slot named after itself, so that names show where a device went.
ImageBuilder& Named(ImageBuilder& builder, int count)
{
    // The terminating zero is part of the text handed to the builder. Keys run from 100 so that
    // slots have distinct ones.
    for (int slot = 0; slot < count; ++slot)
        builder.Name(slot, static_cast<std::uint16_t>(100 + slot), "n" + std::to_string(slot) + '\0');
    return builder;
}

std::string NameAt(OASiKonfiguration& model, int slot)
{
    // A slot without a name record gives an empty string, so a missing name fails a comparison
    // with a message instead of crashing the test.
    const DeviceNameRecord* name = model.GetDeviceName(slot);
    return name ? name->Name() : "";
}

DeviceRecord MakeRecord(int type, std::uint16_t mask = ossd::kOne)
{
    // The record starts zeroed, so link, address and level bytes that a test does not set count as
    // empty.
    DeviceRecord record{};
    record[0] = static_cast<std::uint8_t>(type);
    record.SetMask(mask);
    return record;
}

DeviceNameRecord MakeName(const char* text)
{
    // The tests tell names apart by their text; the key is just a fixed value that is not
    // compared.
    DeviceNameRecord name{};
    name.SetKey(7);
    name.SetName(text);
    return name;
}

}  // namespace

// The position depends on the category of the new device and on what stands at the wanted slot.
// The wanted slot is honoured when it holds a device of the same category; otherwise the answer is
// the place behind the last device of the same or a lower category.
TEST(ModelDeviceTable, FindInsertPosition)
{
    OASiKonfiguration model;
    Load(model, ImageBuilder().Device(0, kTypeForcedInput).Device(1, kTypeForcedInput).Device(2, kTypeEdm));
    struct Case { int type, wanted, expected; };
    // With inputs in slots 0 and 1 and the EDM in slot 2, an EDM wanted at 2 meets its own
    // category and gets 2. Wanted at 1 it meets an input, so it goes behind the last EDM, to 3.
    // The output wanted at 0 ends at 3 for the same reason: inputs and EDM must stay ahead of it.
    const Case cases[] = {
        {kTypeAutoStart, 47, 3},     // first start device after the EDM
        {kTypeForcedInput, 47, 2},   // an input goes before the EDM
        {kTypeForcedInput, -1, 2},   // after the last device of its own or a lower category
        {kTypeEdm, -1, 3},
        {kTypeAutoStart, -1, 3},
        {kTypeForcedInput, 0, 0},    // before a device of the same category
        {kTypeForcedInput, 1, 1},
        {kTypeEdm, 2, 2},
        {kTypeEdm, 1, 3},            // behind the last of its category
        {kTypeOutputStop0, 0, 3},
        {kTypeForcedInput, 48, 2},   // limited to 47, then back before the EDM
        {kTypeForcedInput, 1000, 2},
        {kTypeActuatorDiagnostics, 10, 3},
    };
    for (const Case& c : cases)
        EXPECT_EQ(model.FindInsertPosition(MakeRecord(c.type), c.wanted), c.expected) << c.type << " " << c.wanted;
}

// An insert in the middle must renumber links to the devices behind it while leaving links to
// earlier devices alone. The output in slot 3 has one of each: byte 9 reads the EDM (34), byte 12
// reads the input in slot 1 (33).
TEST(ModelDeviceTable, InsertMovesLaterDevicesAndTheirLinks)
{
    RecordingHost host;
    OASiKonfiguration model(&host);
    ImageBuilder builder;
    builder.Device(0, kTypeForcedInput).Device(1, kTypeForcedInput).Device(2, kTypeEdm)
        .Device(3, kTypeOutputStop0).RecordByte(3, 9, 34).RecordByte(3, 14, 5).RecordByte(3, 12, 33)
        .Bytes(image::kIndexTable, "\x20\x22\x23\x01").Byte(image::kUserSymbols + 2, 9);
    Load(model, Named(builder, 4));
    model.RebuildSlaveTable();

    // The slot is passed by reference: it goes in as a wish and comes back as the place really
    // used. Here 47 becomes 2, because an input has to stand before the EDM.
    int slot = 47;
    DeviceRecord input = MakeRecord(kTypeForcedInput);
    // Byte 4 holds the safe slave address of an input. The insert has to enter it in the slave
    // table by itself, which the GetSlaveUsage check below relies on.
    input[4] = 6;
    model.InsertDevice(input, MakeName("neu"), slot);
    EXPECT_EQ(slot, 2);
    EXPECT_EQ(Types(model, 5), (std::vector<int>{20, 20, 20, 60, 101}));
    EXPECT_EQ(NameAt(model, 2), "neu");
    EXPECT_EQ(NameAt(model, 3), "n2");
    EXPECT_EQ(NameAt(model, 4), "n3");
    EXPECT_EQ(Rec(model, 4)[9], 35);   // the EDM moved up, and so did the link to it
    EXPECT_EQ(Rec(model, 4)[12], 33);  // links below the insert stay
    // User symbols move with their devices. The 9 of the EDM goes from slot 2 to 3, and the new
    // device must not inherit it, so its slot reads 0.
    EXPECT_EQ(model.GetUserSymbolAt(2), 0);
    EXPECT_EQ(model.GetUserSymbolAt(3), 9);
    EXPECT_EQ(model.GetDeviceCount(), 5);
    EXPECT_EQ(model.GetSlaveUsage(6, 0), kSlaveSafe);
    const std::uint8_t* index = model.Image().data() + image::kIndexTable;
    // The table held 32, 34, 35, 1. Entries from 34 upwards rise by one, giving 35 and 36; 32 lies
    // below the insert, and 1 is no device index, so both stay.
    EXPECT_EQ((std::vector<int>{index[0], index[1], index[2], index[3], index[4]}), (std::vector<int>{32, 35, 36, 1, 0}));
    // Two devices move up, hence two block shifts. The marks are cleared after them, and the slot
    // shift is reported last, with kind 0 for an insert at slot 2.
    EXPECT_EQ(host.hooks, (Hooks{"ShiftUserBlock(+1)", "ShiftUserBlock(+1)", "ClearShiftMarks", "ShiftDeviceSlots(0,2,0)"}));
    // ASSERT and not EXPECT, because the next two lines index the vector and must not run with
    // fewer entries.
    ASSERT_EQ(host.userBlockShifts.size(), 2u);
    EXPECT_EQ(model.GetSlot(host.userBlockShifts[0].first), 2);
    EXPECT_EQ(model.GetSlot(host.userBlockShifts[1].first), 3);

    // A start device goes behind the EDM; with -1 an input goes behind the inputs.
    slot = 47;
    model.InsertDevice(MakeRecord(kTypeAutoStart), MakeName("start"), slot);
    EXPECT_EQ(slot, 4);
    // The table is now three inputs, EDM, start device, output. With -1 the new input lands at
    // slot 3, behind the inputs.
    slot = -1;
    model.InsertDevice(MakeRecord(kTypeForcedInput), MakeName("hinten"), slot);
    EXPECT_EQ(slot, 3);
    EXPECT_EQ(Types(model, 8), (std::vector<int>{20, 20, 20, 20, 60, 80, 101, 0}));
    // The output has been pushed to slot 6 and the EDM to slot 4 by the two further inserts, so
    // the link 35 has become 36.
    EXPECT_EQ(Rec(model, 6)[9], 36);
}

// A refused insert leaves both the image and the caller's slot variable unchanged, and tells the
// host nothing. The unchanged slot matters because it is also the output of a successful call.
TEST(ModelDeviceTable, InsertRefusesWhatHasNoPlace)
{
    RecordingHost host;
    OASiKonfiguration model(&host);
    Load(model, ImageBuilder().Devices(48));
    // A copy of the complete image, so that the comparison also catches changes outside the device
    // table, such as counts or index entries.
    const ConfigurationImage full = model.Image();
    int slot = 5;
    model.InsertDevice(MakeRecord(kTypeForcedInput), MakeName("x"), slot);
    EXPECT_EQ(slot, 5);
    EXPECT_EQ(model.Image(), full);

    Load(model, ImageBuilder().Devices(2));
    const ConfigurationImage two = model.Image();
    // Neither an empty or deactivated type, nor the unknown type 7, nor a system signal may become
    // a new device. The casts give the list one common element type.
    for (int type : {int(kTypeEmpty), int(kTypeDeactivated), 7, int(kTypeSystemSignal)}) {
        slot = 1;
        model.InsertDevice(MakeRecord(type), MakeName("x"), slot);
        EXPECT_EQ(slot, 1) << type;
        EXPECT_EQ(model.Image(), two) << type;
    }
    EXPECT_TRUE(host.hooks.empty());

    // A record of the table itself can be inserted as a copy.
    slot = 0;
    // Both arguments refer to slot 1 of the table that the insert is about to shift. Read after
    // the shift, slot 1 would hold the former device 0, so the record and name have to be taken
    // over before anything moves. The original ends in slot 2.
    model.InsertDevice(*Dev(model, 1), *model.GetDeviceName(1), slot);
    EXPECT_EQ(slot, 0);
    EXPECT_EQ(NameAt(model, 0), "device 1");
    EXPECT_EQ(NameAt(model, 2), "device 1");
}

// Deleting has three effects on links: those to the deleted device vanish, those to later devices
// drop by one, and those to earlier devices stay. The output in slot 4 covers the first two, the
// gate in slot 3 the third.
TEST(ModelDeviceTable, DeleteClosesTheGap)
{
    RecordingHost host;
    OASiKonfiguration model(&host);
    ImageBuilder builder;
    builder.Device(0, kTypeForcedInput).Device(1, kTypeForcedInput).Device(2, kTypeForcedInput)
        .Device(3, kTypeOrGate).RecordByte(3, 8, 32).RecordByte(3, 9, 33)
        .Device(4, kTypeOutputStop0).RecordByte(4, 9, 35).RecordByte(4, 14, 5).RecordByte(4, 12, 34).RecordByte(4, 15, 6)
        .Bytes(image::kIndexTable, "\x20\x21\x22\x23\x24").Byte(image::kUserSymbols + 4, 3);
    Load(model, Named(builder, 5));

    model.DeleteSlot(2);
    EXPECT_EQ(Types(model, 5), (std::vector<int>{20, 20, 40, 101, 0}));
    EXPECT_EQ(NameAt(model, 2), "n3");
    EXPECT_EQ(NameAt(model, 3), "n4");
    EXPECT_EQ(Rec(model, 3)[9], 34);   // 35 became 34
    EXPECT_EQ(Rec(model, 3)[12], 0);   // the link to the deleted device is gone with its code
    // Byte 15 is the level code of output source 2. It belongs to the link in byte 12 and goes
    // with it, whereas source 1 keeps its own link and code.
    EXPECT_EQ(Rec(model, 3)[15], 0);
    EXPECT_EQ(Rec(model, 2)[8], 32);
    EXPECT_EQ(model.GetUserSymbolAt(3), 3);
    EXPECT_EQ(model.GetUserSymbolAt(4), 0);
    EXPECT_EQ(model.GetDeviceCount(), 4);
    const std::uint8_t* index = model.Image().data() + image::kIndexTable;
    // The entry 34 of the deleted device becomes 1, and 35 and 36 become 34 and 35. The table
    // keeps its length: the entry is replaced, not removed.
    EXPECT_EQ((std::vector<int>{index[0], index[1], index[2], index[3], index[4]}), (std::vector<int>{32, 33, 1, 34, 35}));
    EXPECT_EQ(host.hooks, (Hooks{"ShiftUserBlock(-1)", "ShiftUserBlock(-1)", "ClearShiftMarks", "ShiftDeviceSlots(1,2,0)"}));
    // Slot 47 is cleared whole.
    for (std::size_t i = 0; i < image::kRecordSize; ++i)
        ASSERT_EQ(Rec(model, 47)[i], 0);

    // Nothing to delete: nothing happens.
    host.hooks.clear();
    const ConfigurationImage before = model.Image();
    // Out of range on either side, and an empty slot within range: DeleteSlot has to treat the
    // three alike and leave the image as it is.
    for (int slot : {-1, 48, 10}) {
        model.DeleteSlot(slot);
        EXPECT_EQ(model.Image(), before) << slot;
    }
    model.DeleteDevice(nullptr);
    EXPECT_TRUE(host.hooks.empty());
}

// Removing the link and renumbering work together here. The gate reads 33, 34 and 35; deleting 34
// lets 35 close up from byte 12 to byte 9, where it is then renumbered to 34. So the 34 expected
// in byte 9 is the former 35.
TEST(ModelDeviceTable, DeletedInputClosesUpTheGate)
{
    OASiKonfiguration model;
    ImageBuilder builder;
    builder.Devices(4).Device(4, kTypeOrGate, 1).RecordByte(4, 8, 33).RecordByte(4, 9, 34).RecordByte(4, 12, 35);
    Load(model, builder);
    model.DeleteSlot(2);
    EXPECT_EQ(Rec(model, 3)[0], kTypeOrGate);
    EXPECT_EQ(Rec(model, 3)[8], 33);
    EXPECT_EQ(Rec(model, 3)[9], 34);
    EXPECT_EQ(Rec(model, 3)[12], 0);
    // Byte 1 of a gate counts the links in bytes 12 to 15, not those in bytes 8 and 9. With byte
    // 12 empty again it drops from 1 to 0.
    EXPECT_EQ(Rec(model, 3)[1], 0);
}

// A deactivated device has its real type and its byte 1 saved as a pair at kSavedTypes + 2 * slot.
// Deleting one has to lower the deactivated count and shift the later pairs along with the
// records.
TEST(ModelDeviceTable, DeletingADeactivatedDeviceCountsIt)
{
    OASiKonfiguration model;
    Load(model, ImageBuilder().Devices(2).Deactivated(2, kTypeForcedInput, 3).Deactivated(3, kTypeEdm, 0));
    model.DeleteSlot(2);
    EXPECT_EQ(model.Image()[image::kDeactivatedCount], 1);
    EXPECT_EQ(model.GetTypeAt(2), kTypeEdm);  // the saved pair moved with its device
    // Offset 6 is the pair of slot 3, the slot that became free. A leftover type there would make
    // an empty slot look like a deactivated device.
    EXPECT_EQ(model.Image()[image::kSavedTypes + 6], 0);
}

// Slot 2 holds a deactivated device. Overwriting it with an active record must drop the saved pair
// and the count too, or GetTypeAt would go on answering with the old type.
TEST(ModelDeviceTable, ReplaceKeepsTheCountsRight)
{
    OASiKonfiguration model;
    Load(model, ImageBuilder().Devices(2).Deactivated(2, kTypeForcedInput, 3));
    DeviceRecord record = MakeRecord(kTypeDependentInput);
    record[4] = 9;
    model.ReplaceDevice(record, MakeName("ersetzt"), 2);
    EXPECT_EQ(model.GetTypeAt(2), kTypeDependentInput);
    EXPECT_EQ(NameAt(model, 2), "ersetzt");
    EXPECT_EQ(model.GetSavedTypeAt(2), nullptr);
    EXPECT_EQ(model.Image()[image::kDeactivatedCount], 0);
    EXPECT_EQ(model.GetSlaveUsage(9, 0), kSlaveSafe);
    model.ReplaceDevice(record, MakeName("leer"), 3);  // an empty slot is counted too
    EXPECT_EQ(model.GetDeviceCount(), 4);
    const ConfigurationImage before = model.Image();
    // Slot 48 lies behind the table, and an empty type is no replacement; both calls must leave
    // the image unchanged.
    model.ReplaceDevice(record, MakeName("x"), 48);
    model.ReplaceDevice(MakeRecord(kTypeEmpty), MakeName("x"), 1);
    EXPECT_EQ(model.Image(), before);
}

// A device has to stand behind the devices it reads. Moving the gate from 34 to 32 would put it
// ahead of its input 33, so the input is moved to 32 first and the gate follows to 33. The
// requested target is thus taken by the input and not by the gate.
TEST(ModelDeviceMove, DownDragsItsInputsAlong)
{
    RecordingHost host;
    OASiKonfiguration model(&host);
    ImageBuilder builder;
    builder.Devices(2).Device(2, kTypeOrGate).RecordByte(2, 8, 33).Bytes(image::kIndexTable, "\x20\x21\x22")
        .Byte(image::kUserSymbols + 2, 4);
    Load(model, Named(builder, 3));
    // Device indices kept by the caller, renumbered in place with the move. The former 32 ends at
    // 34 and 33 at 32; 40 was not part of the move and stays.
    std::vector<std::int32_t> list{32, 33, 40};
    EXPECT_TRUE(model.MoveSlot(34, 32, &list, false));
    EXPECT_EQ(NameAt(model, 0), "n1");  // the input went first
    EXPECT_EQ(NameAt(model, 1), "n2");
    EXPECT_EQ(NameAt(model, 2), "n0");
    EXPECT_EQ(Rec(model, 1)[8], 32);
    EXPECT_EQ(model.GetUserSymbolAt(1), 4);
    EXPECT_EQ(list, (std::vector<std::int32_t>{34, 32, 40}));
    const std::uint8_t* index = model.Image().data() + image::kIndexTable;
    EXPECT_EQ((std::vector<int>{index[0], index[1], index[2]}), (std::vector<int>{34, 32, 33}));
    // The two inner moves are reported one after the other, slot 1 to 0 and then slot 2 to 1.
    // Within a move, +1 is for the device being passed and -1 for the device moving down.
    EXPECT_EQ(host.hooks, (Hooks{"ShiftUserBlock(+1)", "ShiftUserBlock(-1)", "ClearShiftMarks",
                                 "ShiftDeviceSlots(2,1,0)", "ShiftUserBlock(+1)", "ShiftUserBlock(-1)",
                                 "ClearShiftMarks", "ShiftDeviceSlots(2,2,1)"}));
}

// The mirror case: n0 moves up past the gate that reads it. The gate goes to 35 first and n0 stops
// at 34, so the reader stays behind its input, and its link changes from 32 to 34.
TEST(ModelDeviceMove, UpDragsItsUsersAlong)
{
    OASiKonfiguration model;
    ImageBuilder builder;
    builder.Devices(4).Device(1, kTypeOrGate).RecordByte(1, 8, 32);
    Load(model, Named(builder, 4));
    EXPECT_TRUE(model.MoveSlot(32, 35));
    EXPECT_EQ(NameAt(model, 0), "n2");
    EXPECT_EQ(NameAt(model, 1), "n3");
    EXPECT_EQ(NameAt(model, 2), "n0");
    EXPECT_EQ(NameAt(model, 3), "n1");
    EXPECT_EQ(Rec(model, 3)[8], 34);

    // MoveDevice works on records.
    EXPECT_TRUE(model.MoveDevice(Dev(model, 0), Dev(model, 1)));
    EXPECT_EQ(NameAt(model, 0), "n3");
    EXPECT_FALSE(model.MoveDevice(nullptr, Dev(model, 1)));
}

// A move may turn out impossible after an inner move has already been worked out. The caller must
// still find image and index list as they were, and the host must not have heard of any step.
TEST(ModelDeviceMove, FailedMovesChangeNothing)
{
    struct Case {
        const char* name;
        ImageBuilder builder;
        int from, to;
    };
    ImageBuilder reader;  // slot 1 reads slot 0
    reader.Devices(3).Device(1, kTypeOrGate).RecordByte(1, 8, 32);
    ImageBuilder twoInputs;  // slot 5 reads slots 2 and 3: after moving 3 first, 2 sits at the target
    twoInputs.Devices(5).Device(5, kTypeOrGate).RecordByte(5, 8, 34).RecordByte(5, 9, 35);
    ImageBuilder chain;  // 0 <- 1 <- 2: 0 cannot pass 2
    chain.Devices(3).Device(1, kTypeOrGate).RecordByte(1, 8, 32).Device(2, kTypeAndGate).RecordByte(2, 8, 33);
    ImageBuilder categories;
    categories.Devices(2).Device(2, kTypeEdm).Device(3, kTypeAutoStart);
    // Such links cannot be satisfied by dragging inputs along: a device cannot stand behind
    // itself, and 200 names no slot. The move has to end in a refusal instead of following them.
    ImageBuilder selfLink;  // a foreign file: a device reading itself or a later one
    selfLink.Devices(3).Device(2, kTypeOrGate).RecordByte(2, 8, 34).Device(1, kTypeOrGate).RecordByte(1, 9, 200);
    const Case cases[] = {
        {"up onto its user", reader, 32, 33},
        {"down onto its input", reader, 33, 32},
        {"inner move leaves the other input at the target", twoInputs, 37, 34},
        {"past a user of a user", chain, 32, 34},
        {"input onto an EDM", categories, 33, 34},
        {"EDM onto a start device", categories, 34, 35},
        {"onto an empty slot", categories, 32, 40},
        {"from an empty slot", categories, 40, 32},
        {"index below 32", categories, 31, 32},
        {"index above 79", categories, 32, 80},
        {"reads itself", selfLink, 34, 32},
        {"link value above 79", selfLink, 33, 32},
    };
    for (const Case& c : cases) {
        RecordingHost host;
        OASiKonfiguration model(&host);
        Load(model, c.builder);
        std::vector<std::int32_t> list{33, 36};
        EXPECT_FALSE(model.MoveSlot(c.from, c.to, &list, false)) << c.name;
        // The expected image is built afresh from the same builder, so it does not depend on
        // anything the model did.
        EXPECT_EQ(model.Image(), c.builder.Build()) << c.name;
        EXPECT_EQ(list, (std::vector<std::int32_t>{33, 36})) << c.name;
        EXPECT_TRUE(host.hooks.empty()) << c.name;
        // The trial must agree with the real move, so the same cases are refused here as well.
        EXPECT_FALSE(model.TryMoveSlot(c.from, c.to)) << c.name;
    }
}

// A trial answers whether a move would work, without leaving a trace in the image or at the host.
// From 35 to 32 works because input 33 can go first; with 33 itself as the target the input has no
// room to move ahead.
TEST(ModelDeviceMove, TryingAMoveLeavesEverythingAsItWas)
{
    RecordingHost host;
    OASiKonfiguration model(&host);
    ImageBuilder builder;
    builder.Devices(4).Device(3, kTypeOrGate).RecordByte(3, 8, 33);
    Load(model, builder);
    EXPECT_TRUE(model.TryMoveSlot(35, 32));
    EXPECT_TRUE(model.CanMoveDevice(Dev(model, 3), Dev(model, 0)));
    EXPECT_FALSE(model.CanMoveDevice(Dev(model, 3), Dev(model, 1)));  // onto its input
    EXPECT_FALSE(model.CanMoveDevice(Dev(model, 2), Dev(model, 2)));  // onto itself
    // The trial says false for a move onto the same place, while MoveSlot below returns true for
    // it. Callers cannot swap one for the other in this case.
    EXPECT_FALSE(model.TryMoveSlot(34, 34));
    EXPECT_FALSE(model.CanMoveDevice(nullptr, Dev(model, 2)));
    EXPECT_EQ(model.Image(), builder.Build());
    EXPECT_TRUE(host.hooks.empty());
    // A move onto itself is no move, and it succeeds.
    EXPECT_TRUE(model.MoveSlot(34, 34));
}

// With the last argument true, the records and names move but neither the host calls nor the index
// table follow. The null list shows that a caller without indices of its own need not pass one.
TEST(ModelDeviceMove, QuietMoveTellsNoWindow)
{
    RecordingHost host;
    OASiKonfiguration model(&host);
    ImageBuilder builder;
    builder.Devices(3).Bytes(image::kIndexTable, "\x20\x21\x22");
    Load(model, Named(builder, 3));
    EXPECT_TRUE(model.MoveSlot(34, 32, nullptr, true));
    EXPECT_EQ(NameAt(model, 0), "n2");
    EXPECT_TRUE(host.hooks.empty());
    EXPECT_EQ(model.Image()[image::kIndexTable], 32);  // the index table is the windows' business here
}

// The round trip must restore the image byte for byte, including the byte 1 values 5 and 2, which
// deactivation overwrites with a constant. They survive in the saved pairs meanwhile.
TEST(ModelDeviceActivation, DeactivateAndReactivateRoundTrip)
{
    RecordingHost host;
    OASiKonfiguration model(&host);
    ImageBuilder builder;
    builder.Device(0, kTypeDependentInput, 5).RecordByte(0, 4, 12).RecordByte(0, 6, 3).RecordByte(0, 7, 2)
        .Device(1, kTypeOrGate, 2).RecordByte(1, 8, 32).RecordByte(1, 12, 16).RecordByte(1, 13, 17);
    Load(model, builder);
    model.RebuildSlaveTable();
    const ConfigurationImage active = model.Image();

    // -1 is the answer for switching off. Switching on returns a set of conflict bits, with 0 for
    // none.
    EXPECT_EQ(model.ToggleActiveAt(0), -1);
    EXPECT_EQ(Rec(model, 0)[0], kTypeDeactivated);
    EXPECT_EQ(Rec(model, 0)[1], kDeactivatedFalse);
    EXPECT_EQ(model.GetTypeAt(0), kTypeDependentInput);
    EXPECT_EQ(model.Image()[image::kDeactivatedCount], 1);
    // Once no active device uses them, the slaves go from used to present; they do not disappear
    // from the slave table. Address 12 comes from byte 4, address 3 from the word in bytes 6 and
    // 7.
    EXPECT_EQ(model.GetSlaveUsage(12, 0), kSlaveSafePresent);
    EXPECT_EQ(model.GetSlaveUsage(3, 0), kSlaveStandardPresent);
    EXPECT_EQ(model.ToggleActive(Dev(model, 1)), -1);
    EXPECT_EQ(model.Image()[image::kDeactivatedCount], 2);

    EXPECT_EQ(model.ToggleActiveAt(0), 0);
    EXPECT_EQ(model.ToggleActive(Dev(model, 1)), 0);
    EXPECT_EQ(model.Image(), active);
    EXPECT_TRUE(host.hooks.empty());
}

// A refusal also returns -1, the same as a successful deactivation, so the result alone does not
// tell the two apart. The unchanged image is what proves that nothing was toggled.
TEST(ModelDeviceActivation, WhatCannotBeToggled)
{
    OASiKonfiguration model;
    ImageBuilder builder;
    builder.Device(0, kTypeMutingRestart, 1).Device(1, kTypeMuting).Device(2, kTypeNoOperation, 16)
        .Device(3, kTypeEdmReserved).Device(4, kTypeStartReserved);
    Load(model, builder);
    // Slots 0 to 4 hold types that cannot be switched off, slot 5 is empty, and -1 and 48 lie
    // outside the table.
    for (int slot : {0, 1, 2, 3, 4, 5, -1, 48})
        EXPECT_EQ(model.ToggleActiveAt(slot), -1) << slot;
    EXPECT_EQ(model.ToggleActive(nullptr), -1);
    EXPECT_EQ(model.Image(), builder.Build());
    // A constant without saved type is no deactivated device.
    Load(model, ImageBuilder().Device(0, kTypeDeactivated, kDeactivatedTrue));
    // With no saved type there is nothing to go back to, so the record stays a constant and no
    // conflict is reported.
    EXPECT_EQ(model.ReactivateDevice(0), 0);
    EXPECT_EQ(Rec(model, 0)[0], kTypeDeactivated);
}

// Reactivation checks the addresses of the returning device against those in use. Bit 0x01 stands
// for the safe address in byte 4, 0x02 for the standard word in bytes 6 and 7, 0x04 for the second
// word in bytes 14 and 15. A conflict is reported but does not stop the reactivation.
TEST(ModelDeviceActivation, ConflictBits)
{
    // Stores an address word in two neighbouring bytes, the slave part first and the bit part
    // behind it.
    auto word = [](ImageBuilder& b, int slot, int byte, AsiAddressWord w) {
        b.RecordByte(slot, byte, w.slave).RecordByte(slot, byte + 1, w.bit);
    };
    const AsiAddressWord single7 = AsiAddressWord::Make(7, false, AsiAddressWord::kSingle, 0, false, false);
    const AsiAddressWord a7 = AsiAddressWord::Make(7, false, AsiAddressWord::kASlave, 0, false, false);
    struct Case {
        const char* name;
        ImageBuilder builder;  // slot 0 is reactivated
        int bits;
    };
    ImageBuilder sharedSafe;
    sharedSafe.Deactivated(0, kTypeForcedInput, 0).RecordByte(0, 4, 5).Device(1, kTypeDependentInput).RecordByte(1, 4, 5);
    ImageBuilder freeSafe;
    freeSafe.Deactivated(0, kTypeForcedInput, 0).RecordByte(0, 4, 5);
    ImageBuilder zeroSequenceHolds;
    zeroSequenceHolds.Deactivated(0, kTypeForcedInput, 0).RecordByte(0, 4, 5).Device(1, kTypeZeroSequence).RecordByte(1, 4, 5);
    ImageBuilder zeroSequenceBack;
    zeroSequenceBack.Deactivated(0, kTypeZeroSequence, 0).RecordByte(0, 4, 5).Device(1, kTypeForcedInput).RecordByte(1, 4, 5);
    // Both inputs use slave 3 and the output has 3 in byte 4 as well. Treating that byte as an
    // address would report a conflict that does not exist.
    ImageBuilder output;  // byte 4 of an output is its AS-i output kind, 3
    output.Device(0, kTypeForcedInput).RecordByte(0, 4, 3).Device(1, kTypeDependentInput).RecordByte(1, 4, 3)
        .Deactivated(2, kTypeOutputTwoRelays, 0).RecordByte(2, 4, 3);
    ImageBuilder sharedStandard;
    sharedStandard.Deactivated(0, kTypeActivationSwitch, 0).Device(1, kTypeManualStartBySlave);
    word(sharedStandard, 0, 6, single7);
    word(sharedStandard, 1, 6, single7);
    // A single slave takes up the whole address, so it clashes with 7A in either direction. 7A and
    // 7B can share address 7, and so can two devices reading the same single slave.
    ImageBuilder aOnSingle;
    aOnSingle.Deactivated(0, kTypeActivationSwitch, 0).Device(1, kTypeManualStartBySlave);
    word(aOnSingle, 0, 6, a7);
    word(aOnSingle, 1, 6, single7);
    ImageBuilder singleOnA;
    singleOnA.Deactivated(0, kTypeActivationSwitch, 0).Device(1, kTypeManualStartBySlave);
    word(singleOnA, 0, 6, single7);
    word(singleOnA, 1, 6, a7);
    ImageBuilder aOnA;
    aOnA.Deactivated(0, kTypeActivationSwitch, 0).Device(1, kTypeManualStartBySlave);
    word(aOnA, 0, 6, a7);
    word(aOnA, 1, 6, AsiAddressWord::Make(7, false, AsiAddressWord::kBSlave, 0, false, false));
    ImageBuilder standardOnSafe;
    standardOnSafe.Deactivated(0, kTypeActivationSwitch, 0).Device(1, kTypeForcedInput).RecordByte(1, 4, 7);
    word(standardOnSafe, 0, 6, single7);
    // No device refers to slave 7 here; just the slave table knows it as present. The rebuild
    // before the toggle has to keep that entry for the conflict to be found.
    ImageBuilder standardOnPresentSafe;
    standardOnPresentSafe.Deactivated(0, kTypeActivationSwitch, 0).Slave(7, kSlaveSafePresent);
    word(standardOnPresentSafe, 0, 6, single7);
    // The two words fail for different reasons: single slave 8 meets 8B in use (0x02), and word 7
    // meets the safe slave 7 of slot 1 (0x04), together 0x06.
    ImageBuilder edm66;
    edm66.Deactivated(0, kTypeEdmTwoSlaves, 0).Device(1, kTypeForcedInput).RecordByte(1, 4, 7)
        .Device(2, kTypeManualStartBySlave);
    word(edm66, 0, 6, AsiAddressWord::Make(8, false, AsiAddressWord::kSingle, 0, false, false));
    word(edm66, 0, 14, single7);
    word(edm66, 2, 6, AsiAddressWord::Make(8, false, AsiAddressWord::kBSlave, 0, false, false));
    ImageBuilder acknowledge;  // safe address and acknowledge word both taken
    acknowledge.Deactivated(0, kTypeDependentInput, 5).RecordByte(0, 4, 5).Device(1, kTypeForcedInput).RecordByte(1, 4, 5)
        .Device(2, kTypeForcedInput).RecordByte(2, 4, 7);
    word(acknowledge, 0, 6, single7);

    const Case cases[] = {
        {"safe address in use", sharedSafe, 0x01},
        {"safe address free", freeSafe, 0},
        {"zero-sequence detection does not hold the slave", zeroSequenceHolds, 0},
        {"zero-sequence detection never conflicts", zeroSequenceBack, 0},
        {"an output has no safe address", output, 0},
        {"standard single slave shared", sharedStandard, 0},
        {"A slave on a single slave", aOnSingle, 0x02},
        {"single slave on an A/B slave", singleOnA, 0x02},
        {"A slave on an A/B slave", aOnA, 0},
        {"standard word on a safe slave", standardOnSafe, 0x02},
        {"standard word on a present safe slave", standardOnPresentSafe, 0x02},
        {"second word of type 66", edm66, 0x06},
        {"both addresses", acknowledge, 0x03},
    };
    for (const Case& c : cases) {
        OASiKonfiguration model;
        Load(model, c.builder);
        model.RebuildSlaveTable();
        // Offset 512 is the type byte of slot 0. The output case has an active input there and its
        // deactivated device in slot 2; the other cases use slot 0.
        const int slot = c.builder.Build()[512] == kTypeDeactivated ? 0 : 2;
        const ConfigurationImage before = model.Image();
        EXPECT_EQ(model.ToggleActiveAt(slot), c.bits) << c.name;
        EXPECT_NE(Rec(model, slot)[0], kTypeDeactivated) << c.name;  // active again, conflicts or not
        EXPECT_EQ(model.GetSavedTypeAt(slot), nullptr) << c.name;
        EXPECT_EQ(model.Image()[image::kDeactivatedCount], before[image::kDeactivatedCount] - 1) << c.name;
        if (c.bits) {  // the slave tables wait for the next structural change
            EXPECT_EQ(std::memcmp(model.Image().data() + 32, before.data() + 32, 32), 0) << c.name;
        }
    }
}

// How a link is removed depends on the type. Gates and type 66 close up, because their positions
// are interchangeable; flip-flops, muting and outputs merely clear the byte, because there the
// position has a meaning.
TEST(ModelDeviceLinks, RemoveLinkToAndRemoveInput)
{
    struct Case {
        const char* name;
        int type;
        std::vector<std::pair<int, int>> bytes;  // (byte, value) before
        // Position -1 removes the index wherever it occurs; a given position is cleared just when
        // it holds that index.
        int index, position;
        bool clearOnly;
        std::vector<std::pair<int, int>> after;  // (byte, value) after; other link bytes 0
    };
    // In the first row the gate holds 33, 34, 35, 34. Both 34s go, 35 moves up to byte 9, and byte
    // 1 falls from 2 to 0 as bytes 12 to 15 are empty.
    const Case cases[] = {
        {"gate closes up", kTypeOrGate, {{1, 2}, {8, 33}, {9, 34}, {12, 35}, {13, 34}}, 34, -1, false,
         {{1, 0}, {8, 33}, {9, 35}}},
        {"gate, one position", kTypeAndGate, {{1, 1}, {8, 33}, {9, 34}, {12, 34}}, 34, 2, false,
         {{1, 0}, {8, 33}, {9, 34}}},
        {"given position must hold the index", kTypeOrGate, {{8, 33}, {9, 34}}, 34, 0, false, {{8, 33}, {9, 34}}},
        {"flip-flop only clears", kTypeFlipFlop, {{8, 33}, {9, 34}}, 33, -1, false, {{9, 34}}},
        {"muting only clears", kTypeMuting, {{8, 33}, {9, 34}}, 33, -1, false, {{9, 34}}},
        {"muting restart only clears", kTypeMutingRestart, {{8, 33}, {12, 9}}, 33, -1, false, {{12, 9}}},
        {"delay timer", kTypeDelayTimer, {{8, 33}, {10, 20}}, 33, -1, false, {{10, 20}}},
        {"other bytes of a type stay", kTypeEdmTwoSlaves, {{8, 33}, {9, 34}, {14, 7}, {15, 2}}, 33, -1, false,
         {{8, 34}, {14, 7}, {15, 2}}},
        {"output source 2 stays source 2", kTypeOutputStop0, {{8, 3}, {9, 33}, {12, 34}, {14, 5}, {15, 6}}, 33, -1,
         false, {{8, 3}, {12, 34}, {15, 6}}},
        {"output source 2", kTypeOutputStop0, {{9, 33}, {12, 34}, {14, 5}, {15, 6}}, 34, -1, false, {{9, 33}, {14, 5}}},
        {"actuator diagnostics has no inputs", kTypeActuatorDiagnostics, {{8, 33}, {9, 34}}, 33, -1, false,
         {{8, 33}, {9, 34}}},
    };
    for (const Case& c : cases) {
        OASiKonfiguration model;
        ImageBuilder builder;
        builder.Devices(5).Device(5, static_cast<std::uint8_t>(c.type));
        for (auto [byte, value] : c.bytes)
            builder.RecordByte(5, byte, static_cast<std::uint8_t>(value));
        Load(model, builder);
        model.RemoveLinkTo(Dev(model, 5), c.index, c.position);
        // The expected record starts from the same builder defaults, so bytes not mentioned in the
        // row, such as the mask, are compared too.
        ImageBuilder expected;
        expected.Devices(5).Device(5, static_cast<std::uint8_t>(c.type));
        for (auto [byte, value] : c.after)
            expected.RecordByte(5, byte, static_cast<std::uint8_t>(value));
        for (int byte = 0; byte < 16; ++byte)
            EXPECT_EQ(Rec(model, 5)[byte], expected.Build()[512 + 5 * 16 + byte]) << c.name << " byte " << byte;
    }

    // Clear-only for a gate, and RemoveInput by position.
    OASiKonfiguration model;
    Load(model, ImageBuilder().Devices(3).Device(3, kTypeOrGate, 1).RecordByte(3, 8, 32).RecordByte(3, 9, 33)
                    .RecordByte(3, 12, 34));
    // Clear-only leaves a hole at byte 8. The next removal, at position 1, pulls 34 from byte 12
    // to 9 but does not fill that earlier hole: closing up affects just the positions behind the
    // removed one.
    model.RemoveInput(Dev(model, 3), 0, true);
    EXPECT_EQ(Rec(model, 3)[8], 0);
    EXPECT_EQ(Rec(model, 3)[9], 33);
    model.RemoveInput(Dev(model, 3), 1);
    EXPECT_EQ(Rec(model, 3)[9], 34);
    EXPECT_EQ(Rec(model, 3)[12], 0);
    EXPECT_EQ(Rec(model, 3)[1], 0);
    // Gates have positions 0 to 5, in bytes 8, 9, 12, 13, 14 and 15. Position 6 and a null device
    // must be ignored.
    model.RemoveInput(Dev(model, 3), 6);
    model.RemoveInput(nullptr, 0);
}

TEST(ModelDeviceLinks, AddSetSwapCount)
{
    struct Case {
        const char* name;
        int type;
        std::vector<std::pair<int, int>> before;
        // The hint is the preferred position. A flip-flop or output whose first place is taken
        // falls back to the second; muting does not, since its byte 9 is the restart link and not
        // another input.
        int hint;
        bool added;
        int byte;      // where the value lands, -1 none
        int codeByte;  // output level code, -1 none
    };
    const Case cases[] = {
        {"button", kTypeButton, {}, 0, true, 8, -1},
        {"button taken", kTypeButton, {{8, 33}}, 0, false, -1, -1},
        {"delay timer", kTypeDelayTimer, {}, 1, true, 8, -1},
        {"or gate third input", kTypeOrGate, {{8, 33}, {9, 33}}, 0, true, 12, -1},
        {"and gate full", kTypeAndGate, {{8, 1}, {9, 1}, {12, 1}, {13, 1}, {14, 1}, {15, 1}}, 0, false, -1, -1},
        {"flip-flop hint 0 falls back to byte 9", kTypeFlipFlop, {{8, 33}}, 0, true, 9, -1},
        {"flip-flop hint 1", kTypeFlipFlop, {}, 1, true, 9, -1},
        {"muting hint 0 taken", kTypeMuting, {{8, 33}}, 0, false, -1, -1},
        {"muting restart link", kTypeMuting, {}, 1, true, 9, -1},
        {"output source 1", kTypeOutputStop0, {}, 0, true, 9, 14},
        {"output source 2", kTypeOutputStop0, {}, 1, true, 12, 15},
        {"output source 1 taken", kTypeOutputStop0, {{9, 33}}, 0, true, 12, 15},
        {"safety input has none", kTypeForcedInput, {}, 0, false, -1, -1},
        {"actuator diagnostics has none", kTypeActuatorDiagnostics, {}, 0, false, -1, -1},
    };
    for (const Case& c : cases) {
        OASiKonfiguration model;
        ImageBuilder builder;
        builder.Devices(4).Device(4, static_cast<std::uint8_t>(c.type));
        for (auto [byte, value] : c.before)
            builder.RecordByte(4, byte, static_cast<std::uint8_t>(value));
        Load(model, builder);
        EXPECT_EQ(model.AddInput(Dev(model, 4), 35, c.hint), c.added) << c.name;
        for (int byte = 0; byte < 16; ++byte) {
            // Starts from the record as it was before the call, so a refused input is also checked
            // for not having touched anything but the gate count.
            int expected = builder.Build()[512 + 4 * 16 + byte];
            if (byte == c.byte)
                expected = 35;
            // An output link comes with a level code, which is set to 5 for the source that was
            // filled.
            if (byte == c.codeByte)
                expected = 5;
            // The count is brought up to date even when the input is refused: the full AND gate
            // starts with 0 in byte 1 and ends with 4. The OR gate gets 1 for its third input in
            // byte 12.
            if (byte == 1 && (c.type == kTypeOrGate || c.type == kTypeAndGate))
                expected = c.type == kTypeOrGate ? 1 : 4;
            EXPECT_EQ(Rec(model, 4)[byte], expected) << c.name << " byte " << byte;
        }
    }

    OASiKonfiguration model;
    Load(model, ImageBuilder().Devices(3).Device(3, kTypeOrGate).Device(4, kTypeOutputStop0)
                    .RecordByte(4, 14, 5).RecordByte(4, 15, 6).Device(5, kTypeActuatorDiagnostics).RecordByte(5, 8, 0x77));
    DeviceRecord* gate = Dev(model, 3);
    model.SetInput(gate, 0, 32);
    model.SetInput(gate, 5, 34);
    model.SetInput(gate, 6, 33);  // no such position
    EXPECT_EQ(Rec(model, 3)[8], 32);
    EXPECT_EQ(Rec(model, 3)[15], 34);
    EXPECT_EQ(model.CountInputs(gate), 2);
    model.SwapInputs(gate, 0, 5);
    EXPECT_EQ(Rec(model, 3)[8], 34);
    EXPECT_EQ(Rec(model, 3)[15], 32);
    model.SwapInputs(gate, 0, 6);
    EXPECT_EQ(Rec(model, 3)[8], 34);
    // The gate has links in bytes 8 and 15. CountInputs finds two, but byte 1 becomes 1, because
    // just byte 15 lies in the counted range 12 to 15.
    model.UpdateGateInputCount(gate);
    EXPECT_EQ(Rec(model, 3)[1], 1);

    DeviceRecord* output = Dev(model, 4);
    model.SetInput(output, 0, 33);
    model.SetInput(output, 1, 34);
    model.SetInput(output, 2, 35);  // outputs have two positions
    EXPECT_EQ(Rec(model, 4)[9], 33);
    EXPECT_EQ(Rec(model, 4)[12], 34);
    EXPECT_EQ(Rec(model, 4)[13], 0);
    // Positions 0 and 1 of an output are bytes 9 and 12. The codes 5 and 6 in bytes 14 and 15
    // belong to the source and not to the device connected to it.
    model.SwapInputs(output, 0, 1);  // the level codes stay where they are
    EXPECT_EQ(Rec(model, 4)[9], 34);
    EXPECT_EQ(Rec(model, 4)[12], 33);
    EXPECT_EQ(Rec(model, 4)[14], 5);
    EXPECT_EQ(Rec(model, 4)[15], 6);
    EXPECT_EQ(model.CountInputs(output), 2);

    DeviceRecord* diagnostics = Dev(model, 5);
    model.SetInput(diagnostics, 0, 33);
    EXPECT_EQ(Rec(model, 5)[8], 0x77);  // a diagnosis pattern, not a link
    EXPECT_EQ(model.CountInputs(diagnostics), 0);
    EXPECT_EQ(model.CountInputs(nullptr), 0);
}

// The type byte of a deactivated gate no longer says that it is a gate, yet its links still have
// to be found, closed up and renumbered. The model must go by the saved type, or reactivation
// would bring back links to the wrong devices.
TEST(ModelDeviceLinks, DeactivatedGateKeepsItsLinksAndCount)
{
    OASiKonfiguration model;
    ImageBuilder builder;
    builder.Devices(4).Deactivated(4, kTypeOrGate, 2).RecordByte(4, 8, 32).RecordByte(4, 12, 33).RecordByte(4, 13, 34);
    Load(model, builder);
    // Links of a deactivated device count by its real type.
    EXPECT_EQ(model.HighestInputLink(4, 4), 34);
    EXPECT_EQ(model.FindUserInRange(0, 47, 2), 4);
    EXPECT_TRUE(model.IsUsedAsInput(0, 47, 1));
    // The reader is in slot 4, outside the range 0 to 3, so slot 1 does not count as used there.
    EXPECT_FALSE(model.IsUsedAsInput(0, 3, 1));
    EXPECT_FALSE(model.TryMoveSlot(36, 33));  // would pass its inputs
    // The gate reads 32, 33 and 34. Link 33 in byte 12 disappears, 34 moves there from byte 13 and
    // becomes 33, and the gate itself moves from slot 4 to 3.
    model.DeleteSlot(1);
    EXPECT_EQ(Rec(model, 3)[8], 32);
    EXPECT_EQ(Rec(model, 3)[12], 33);  // former 34, closed up and renumbered
    EXPECT_EQ(Rec(model, 3)[13], 0);
    EXPECT_EQ(Rec(model, 3)[1], kDeactivatedFalse);                 // the constant stays
    EXPECT_EQ(model.Image()[image::kSavedTypes + 2 * 3 + 1], 1);   // the gate's own count
    EXPECT_EQ(model.ToggleActiveAt(3), 0);
    // Reactivation takes byte 1 from the saved pair, so the count has to have been corrected there
    // while the gate was off.
    EXPECT_EQ(Rec(model, 3)[1], 1);
}

// The search keeps its place between calls: the same question continues behind the last hit, and a
// different one starts over. The order of the calls below is therefore part of the test.
TEST(ModelDeviceLinks, FindNextUserOf)
{
    OASiKonfiguration model;
    ImageBuilder builder;
    builder.Devices(2).Device(1, kTypeOrGate).RecordByte(1, 8, 32).Device(2, kTypeAndGate).RecordByte(2, 15, 32)
        .Device(3, kTypeForcedInput).Device(4, kTypeOutputStop0).RecordByte(4, 8, 32).RecordByte(4, 12, 32)
        .Device(5, kTypeDelayTimer).RecordByte(5, 8, 17);
    Load(model, builder);
    // Neighbouring users once each, then -1 once, then from the top again.
    EXPECT_EQ(model.FindNextUserOf(32), 33);
    EXPECT_EQ(model.FindNextUserOf(32), 34);
    EXPECT_EQ(model.FindNextUserOf(32), 36);  // byte 8 of an output is its AS-i address
    EXPECT_EQ(model.FindNextUserOf(32), -1);
    EXPECT_EQ(model.FindNextUserOf(32), 33);
    // A new question starts at the top.
    EXPECT_EQ(model.FindNextUserOf(17), 37);
    EXPECT_EQ(model.FindNextUserOf(17), -1);
    EXPECT_EQ(model.FindNextUserOf(-1), -1);
}

TEST(ModelDeviceTable, ShiftIndexTable)
{
    // Kind 0 is an insert at slot, 1 a delete, and 2 a move from slot to target; the target has no
    // effect on the first two.
    struct Case { int kind, slot, target; std::vector<int> before, after; };
    // In the move from slot 4 to 1, entry 36 becomes 33 while 33 to 35 rise by one. In the insert,
    // 79 stays as it is, since 80 would no longer be a device index.
    const Case cases[] = {
        {0, 2, 0, {0, 1, 32, 33, 34, 35, 79}, {0, 1, 32, 33, 35, 36, 79}},
        {1, 2, 0, {0, 1, 32, 33, 34, 35, 36}, {0, 1, 32, 33, 1, 34, 35}},
        {2, 4, 1, {32, 33, 34, 35, 36, 37}, {32, 34, 35, 36, 33, 37}},
        {2, 1, 4, {32, 33, 34, 35, 36, 37}, {32, 36, 33, 34, 35, 37}},
        {2, 1, 1, {32, 33, 34}, {32, 33, 34}},
        {1, 0, 0, {80, 200, 31}, {80, 200, 31}},  // not device indices: untouched
    };
    for (const Case& c : cases) {
        OASiKonfiguration model;
        for (std::size_t i = 0; i < c.before.size(); ++i)
            model.Image()[image::kIndexTable + i] = static_cast<std::uint8_t>(c.before[i]);
        model.ShiftIndexTable(c.kind, c.slot, c.target);
        std::vector<int> after;
        for (std::size_t i = 0; i < c.after.size(); ++i)
            after.push_back(model.Image()[image::kIndexTable + i]);
        EXPECT_EQ(after, c.after) << c.kind << " " << c.slot << " " << c.target;
    }
}

// SwapOssds exchanges the two halves of the mask, so both and none stay the same. It includes the
// deactivated device in slot 4, which would otherwise come back on the wrong output.
TEST(ModelDeviceTable, SwapOssdsAndOutputMode)
{
    RecordingHost host;
    OASiKonfiguration model(&host);
    Load(model, ImageBuilder().Device(0, kTypeForcedInput, 0, ossd::kOne).Device(1, kTypeForcedInput, 0, ossd::kTwo)
                    .Device(2, kTypeForcedInput, 0, ossd::kBoth).Device(3, kTypeForcedInput, 0, ossd::kNone)
                    .Deactivated(4, kTypeEdm, 0, kDeactivatedFalse, ossd::kTwo));
    auto masks = [&] {
        std::vector<int> m;
        for (int slot = 0; slot < 5; ++slot)
            m.push_back(Dev(model, slot)->Mask());
        return m;
    };
    model.SwapOssds();
    EXPECT_EQ(masks(), (std::vector<int>{0xFF00, 0x00FF, 0xFFFF, 0, 0x00FF}));
    // The second swap restores the masks, which gives the steps below their starting point.
    model.SwapOssds();

    // The steps build on one another, each starting from the mode and masks the previous one left.
    // Mode 0 takes OSSD 2 out of the masks, and going back to mode 1 does not bring it back.
    struct Step { int mode; int expectedMode; bool rebuild; std::vector<int> masks; };
    const Step steps[] = {
        {1, 1, false, {0x00FF, 0xFF00, 0xFFFF, 0, 0xFF00}},   // already 1
        {2, 2, true, {0x00FF, 0xFF00, 0xFFFF, 0, 0xFF00}},
        {3, 2, false, {0x00FF, 0xFF00, 0xFFFF, 0, 0xFF00}},   // no such mode
        {0, 0, true, {0x00FF, 0, 0x00FF, 0, 0}},              // one unit: OSSD 2 goes
        {1, 1, true, {0x00FF, 0, 0x00FF, 0, 0}},
        {-1, 1, false, {0x00FF, 0, 0x00FF, 0, 0}},
    };
    for (const Step& step : steps) {
        // Drops the calls of earlier steps, so that a rebuild counts for the step that caused it.
        // A mode already set, or one outside 0 to 2, must not trigger one.
        host.hooks.clear();
        model.SetOutputMode(step.mode);
        EXPECT_EQ(model.GetOutputMode(), step.expectedMode) << step.mode;
        EXPECT_EQ(host.hooks, step.rebuild ? Hooks{"RebuildWorkingWindows"} : Hooks{}) << step.mode;
        EXPECT_EQ(masks(), step.masks) << step.mode;
    }
}

// Renumbering marks a changed link by setting bit 7, and later passes skip marked bytes until
// ClearLinkMarks removes the bit. This lets several shifts be combined without a link being moved
// twice.
TEST(ModelDeviceTable, RenumberingByHand)
{
    RecordingHost host;
    OASiKonfiguration model(&host);
    Load(model, ImageBuilder().Devices(3).Device(3, kTypeOrGate).RecordByte(3, 8, 32).RecordByte(3, 9, 33)
                    .RecordByte(3, 12, 200));
    // Exchange the links to 32 and 33 in one pass: the marks keep 32 -> 33 from going on to 34.
    model.RenumberLinks(0, 1);
    model.RenumberLinks(1, -1);
    EXPECT_EQ(Rec(model, 3)[8], 0x80 | 33);
    EXPECT_EQ(Rec(model, 3)[9], 0x80 | 32);
    model.ClearLinkMarks();
    EXPECT_EQ(Rec(model, 3)[8], 33);
    EXPECT_EQ(Rec(model, 3)[9], 32);
    // Stripping bit 7 from 200 would leave 72, a valid device index for slot 40, and so create a
    // link out of a foreign value.
    EXPECT_EQ(Rec(model, 3)[12], 200);  // a foreign byte above 127 is no mark of ours
    EXPECT_EQ(host.hooks, (Hooks{"ShiftUserBlock(+1)", "ShiftUserBlock(-1)", "ClearShiftMarks"}));
    // Slot 0 moved down would give index 31, and slot 48 does not exist.
    model.RenumberLinks(0, -1);  // would leave the device indices: refused
    model.RenumberLinks(48, 1);
    EXPECT_EQ(Rec(model, 3)[9], 32);
}
