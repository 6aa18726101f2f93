/*
 * Checks the model's accessors against the raw bytes of the configuration image. Many tests build
 * an image with ImageBuilder, put it into a model through Load and compare the getters' answers;
 * others call a setter and look at the bytes it changed. Offsets are written as plain numbers
 * instead of the image constants, so a field that moves makes a test fail. A RecordingHost is
 * attached where the offset setting or the icons matter, and the other models run without a host.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "ImageBuilder.h"
#include "OASiKonfiguration.h"
#include "RecordingHost.h"

namespace {

// A model holding the given image as its loaded (unmodified) configuration.
void Load(OASiKonfiguration& model, const ConfigurationImage& image)
{
    // The order matters: MarkSaved takes the current image as the baseline, so calling it first
    // would leave the new image counted as modified.
    model.Image() = image;
    model.MarkSaved();
}

// The offset may lie outside the device table or inside a record, so use the result for its
// address and do not read through it.
const DeviceRecord* At(const OASiKonfiguration& model, std::size_t offset)
{
    return reinterpret_cast<const DeviceRecord*>(model.Image().data() + offset);
}

}  // namespace

TEST(ModelNewConfiguration, HeaderOnly)
{
    OASiKonfiguration model;  // no host: the offset setting counts as 0
    ConfigurationImage expected{};
    expected[0] = 2;
    expected[1] = 1;
    expected[2] = 2;
    expected[3] = 3;
    expected[16] = 1;
    // Comparing the whole image also catches a stray byte anywhere behind the header.
    EXPECT_EQ(model.Image(), expected);
    EXPECT_FALSE(model.IsModified());
    EXPECT_FALSE(model.CanUndo());
    EXPECT_FALSE(model.CanRedo());
    EXPECT_EQ(model.CompareProgramStamp(), 0);
    EXPECT_TRUE(model.IsEnhancedRange());
    EXPECT_FALSE(model.IsLegacyTarget());
    EXPECT_EQ(OASiKonfiguration::Current(), &model);
}

TEST(ModelNewConfiguration, IndexTableFromOffsetSetting)
{
    for (int setting : {0, 1, 32}) {
        RecordingHost host;
        host.indexOffsetSetting = setting;
        OASiKonfiguration model(&host);
        const auto& image = model.Image();
        // The setting acts as a switch here: 1 and 32 both store the offset 32 and fill all 48
        // entries with 1.
        EXPECT_EQ(image[31], setting > 0 ? 32 : 0) << setting;
        for (std::size_t i = 0; i < 48; ++i)
            EXPECT_EQ(image[144 + i], setting > 0 ? 1 : 0) << setting;
        EXPECT_EQ(model.HasIndexTable(), setting > 0);
        EXPECT_FALSE(model.IsModified());
        // Everything else stays zero.
        for (std::size_t i = 32; i < image.size(); ++i) {
            // The index table takes up bytes 144 to 191. ASSERT ends the test at the first stray
            // byte instead of reporting thousands.
            if (i < 144 || i >= 192) {
                ASSERT_EQ(image[i], 0) << i;
            }
        }
    }
}

TEST(ModelRecords, SlotBoundsAndEmptySlots)
{
    OASiKonfiguration model;
    // Slot 3 is empty but has stray bytes in its records.
    Load(model, ImageBuilder().Device(0, kTypeForcedInput).Name(0, 7, "E-Stop")
                    .RecordByte(3, 4, 9).Name(3, 5, "stray").Device(47, kTypeOutputStop0).Build());
    // The type byte decides whether a slot is empty: slot 3 has an address and a name but type 0,
    // so it answers like the indexes outside 0 to 47.
    for (int slot : {-1, 3, 48, 1000}) {
        EXPECT_EQ(model.GetDevice(slot), nullptr) << slot;
        EXPECT_EQ(model.GetDeviceName(slot), nullptr) << slot;
        EXPECT_EQ(model.GetTypeAt(slot), 0) << slot;
        EXPECT_EQ(model.GetSavedTypeAt(slot), nullptr) << slot;
    }
    ASSERT_NE(model.GetDevice(0), nullptr);
    EXPECT_EQ(model.GetDeviceName(0)->Name(), "E-Stop");
    EXPECT_EQ(model.GetDeviceName(0)->Key(), 7);
    // The last slot checks start and record size together: 512 + 47 * 16 = 1264 for the device,
    // 1280 + 47 * 32 = 2784 for the name.
    EXPECT_EQ(reinterpret_cast<std::uint8_t*>(model.GetDevice(47)), model.Image().data() + 512 + 47 * 16);
    EXPECT_EQ(reinterpret_cast<std::uint8_t*>(model.GetDeviceName(47)), model.Image().data() + 1280 + 47 * 32);
    EXPECT_EQ(model.GetCategory(nullptr), kCategoryNone);
    EXPECT_EQ(model.GetType(nullptr), 0);
}

TEST(ModelRecords, SlotOfPointer)
{
    OASiKonfiguration model;
    const DeviceRecord outside{};
    struct Case { const DeviceRecord* record; int slot; };
    // The slot is the distance from 512 divided by 16, rounded down: 1279 gives 767 / 16 = 47.
    // Offset 511 needs a range check first, since -1 / 16 is 0 in C++ and would pass for slot 0.
    const Case cases[] = {
        {nullptr, -1},
        {&outside, -1},
        {At(model, 512 - 16), -1},  // one record before the table
        {At(model, 511), -1},
        {At(model, 512), 0},
        {At(model, 512 + 5), 0},   // inside a record
        {At(model, 512 + 16), 1},
        {At(model, 512 + 47 * 16), 47},
        {At(model, 1279), 47},
        {At(model, 1280), -1},      // after slot 47
    };
    for (const auto& c : cases) {
        EXPECT_EQ(model.GetSlot(c.record), c.slot);
        // Device indexes start at 32, so slot 0 is 32 and slot 47 is 79; -1 stays -1 and is not
        // shifted to 31.
        EXPECT_EQ(model.GetDeviceIndex(c.record), c.slot < 0 ? -1 : c.slot + 32);
    }
}

TEST(ModelRecords, DeactivatedDevicesAnswerWithTheirSavedType)
{
    OASiKonfiguration model;
    Load(model, ImageBuilder().Device(0, kTypeForcedInput, 3).Deactivated(1, kTypeEdm, 1)
                    .Deactivated(2, kTypeOutputStop0, 0, kDeactivatedFalse, ossd::kTwo).Build());
    const DeviceRecord* active = model.GetDevice(0);
    const DeviceRecord* edm = model.GetDevice(1);
    // GetType gives the real type in both states, while GetSavedType gives 0 for an active device.
    // That tells the two apart.
    EXPECT_EQ(model.GetType(active), kTypeForcedInput);
    EXPECT_EQ(model.GetSavedType(active), 0);
    EXPECT_EQ(model.GetType(edm), kTypeEdm);
    EXPECT_EQ(model.GetTypeAt(1), kTypeEdm);
    EXPECT_EQ(model.GetSavedType(edm), kTypeEdm);
    EXPECT_EQ(model.GetCategory(edm), kCategoryEdm);
    ASSERT_NE(model.GetSavedTypeAt(1), nullptr);
    EXPECT_EQ(model.GetSavedTypeAt(1)[0], kTypeEdm);
    EXPECT_EQ(model.GetSavedTypeAt(1)[1], 1);
    EXPECT_EQ(model.GetSavedTypeAt(0), nullptr);
    // A copy of a deactivated record outside the table has no saved type to answer with.
    const DeviceRecord copy = *edm;
    // The saved pair lies in a table of its own, two bytes per slot, so a record without a slot
    // cannot lead to it.
    EXPECT_EQ(model.GetSavedType(&copy), 0);

    // Counts over the whole table go by the saved type: one EDM, one output, and 48 - 3 = 45 empty
    // slots.
    EXPECT_EQ(model.CountCategory(kCategoryEdm), 1);
    EXPECT_EQ(model.CountCategory(kCategoryOutput), 1);
    EXPECT_EQ(model.CountCategory(kCategoryEmpty), 45);
    // Deactivated devices are not counted on an OSSD and are not found as outputs.
    EXPECT_EQ(model.CountCategoryOnOssd(kCategoryEdm, ossd::kOne), 0);
    EXPECT_EQ(model.FindOutputOfOssd(ossd::kTwo), nullptr);
    // Asking for the deactivated type itself also gives 0, although slot 1 carries it with the
    // mask kOne.
    EXPECT_EQ(model.CountTypeOnOssd(kTypeDeactivated, ossd::kOne), 0);
}

TEST(ModelRecords, CountOnOssdByMask)
{
    OASiKonfiguration model;
    Load(model, ImageBuilder()
                    .Device(0, kTypeForcedInput, 0, ossd::kOne)
                    .Device(1, kTypeForcedInput, 0, ossd::kTwo)
                    .Device(2, kTypeDependentInput, 0, ossd::kBoth)
                    .Device(3, kTypeOrGate, 0, ossd::kNone)
                    .Device(4, kTypeOutputStop0, 0, ossd::kTwo)
                    .Device(5, kTypeOutputDelayedRelay, 0, ossd::kOne)
                    .Build());
    struct Case { std::uint16_t mask; int inputs; int forced; };
    // A device on both OSSDs counts for either one: kOne finds the inputs in slots 0 and 2, kTwo
    // those in 1 and 2. kBoth finds slots 0, 1 and 2, each once. The gate in slot 3 is on neither,
    // so just kNone finds it.
    const Case cases[] = {
        {ossd::kNone, 1, 0},   // only devices on no OSSD
        {ossd::kOne, 2, 1},
        {ossd::kTwo, 2, 1},
        {ossd::kBoth, 3, 2},
        {0x0F0F, 0, 0},        // any other mask counts nothing
        {0x00F0, 0, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(model.CountCategoryOnOssd(kCategoryInput, c.mask), c.inputs) << std::hex << c.mask;
        EXPECT_EQ(model.CountTypeOnOssd(kTypeForcedInput, c.mask), c.forced) << std::hex << c.mask;
    }
    EXPECT_EQ(model.FindOutputOfOssd(ossd::kOne), model.GetDevice(5));
    EXPECT_EQ(model.FindOutputOfOssd(ossd::kTwo), model.GetDevice(4));
    // Both outputs match this mask, and the one in the lower slot is returned.
    EXPECT_EQ(model.FindOutputOfOssd(ossd::kBoth), model.GetDevice(4));
    EXPECT_EQ(model.FindOutputOfOssd(ossd::kNone), nullptr);
    EXPECT_EQ(model.CountCategory(kCategoryInput), 4);
}

TEST(ModelRecords, DeviceCountAndDoorLock)
{
    OASiKonfiguration model;
    Load(model, ImageBuilder().Devices(5).Device(5, kTypeDoorLock, kDoorLockByTime).Build());
    model.Image()[18] = 200;  // a foreign file's count
    // GetDeviceCount returns the stored byte unchecked. CountDevices counts the records and writes
    // the result back, so the next GetDeviceCount gives 6; the order of these three lines matters.
    EXPECT_EQ(model.GetDeviceCount(), 200);
    EXPECT_EQ(model.CountDevices(), 6);
    EXPECT_EQ(model.GetDeviceCount(), 6);
    EXPECT_FALSE(model.HasInputReleasedDoorLock());
    model.GetDevice(5)->bytes[1] = kDoorLockByInput;
    // The release kind is in byte 1 and counts for both door lock types. With the output type set
    // below, the same byte no longer means a door lock.
    EXPECT_TRUE(model.HasInputReleasedDoorLock());
    model.GetDevice(5)->bytes[0] = kTypeDoorLockDelayedRelay;
    EXPECT_TRUE(model.HasInputReleasedDoorLock());
    model.GetDevice(5)->bytes[0] = kTypeOutputStop0;
    EXPECT_FALSE(model.HasInputReleasedDoorLock());
}

TEST(ModelHeader, PlainFields)
{
    OASiKonfiguration model;
    auto& image = model.Image();
    EXPECT_EQ(reinterpret_cast<std::uint8_t*>(model.GetGlobalSignal(1)), image.data() + 23);
    EXPECT_EQ(reinterpret_cast<std::uint8_t*>(model.GetGlobalSignal(2)), image.data() + 25);
    // Global signals are numbered from 1 and lie two bytes apart; 0 and 3 fall outside the pair.
    EXPECT_EQ(model.GetGlobalSignal(0), nullptr);
    EXPECT_EQ(model.GetGlobalSignal(3), nullptr);

    model.SetMonitorBaseAddress(17);
    model.SetMonitorAddressCount(4);
    model.SetIndexOffset(32);
    EXPECT_EQ(image[21], 17);
    EXPECT_EQ(image[22], 4);
    EXPECT_EQ(image[31], 32);
    EXPECT_EQ(model.GetMonitorBaseAddress(), 17);
    EXPECT_EQ(model.GetMonitorAddressCount(), 4);
    EXPECT_EQ(model.GetIndexOffset(), 32);
    EXPECT_EQ(model.GetOutputMode(), 1);
    EXPECT_TRUE(model.IsModified());

    // Bits 0 and 1 of the option flags are not the caller's.
    image[20] = 0x02;
    // The caller's bits are masked and the two low ones kept from the image: 0xFD & 0xFC = 0xFC,
    // plus the stored 0x02 gives 0xFE. Next, 0x04 plus 0x02 gives 0x06.
    model.SetFlags(0xFD);
    EXPECT_EQ(model.GetFlags(), 0xFE);
    model.SetFlags(0x04);
    EXPECT_EQ(model.GetFlags(), 0x06);
}

TEST(ModelHeader, Title)
{
    OASiKonfiguration model;
    model.SetTitle(std::string(100, 't'));
    // The field has 64 bytes from offset 80. The setter keeps the last one, at 143, for the
    // terminating zero, so 63 characters remain.
    EXPECT_EQ(model.GetTitle(), std::string(63, 't'));
    EXPECT_EQ(model.Image()[80 + 63], 0);
    model.SetTitle("Presse 4");
    EXPECT_EQ(model.GetTitle(), "Presse 4");
    model.SetTitle(nullptr);
    EXPECT_EQ(model.GetTitle(), "");
    // A title field without its zero ends at the field.
    std::memset(model.Image().data() + 80, 'u', 64);
    // The getter must stop after 64 bytes, or it would run on into the index table at 144.
    EXPECT_EQ(model.GetTitle(), std::string(64, 'u'));
}

TEST(ModelHeader, DownloadTimeText)
{
    struct Case { std::uint8_t time[6]; const char* text; };
    // The bytes are century, year, month, day, hour and minute; a century of 0 gives an empty
    // text. Single digits are padded, so 20 and 9 make 2009. A month outside 1 to 12 appears as a
    // two-digit number in place of its name, and \xC3\xA4 is a UTF-8 umlaut.
    const Case cases[] = {
        {{0, 26, 3, 5, 14, 7}, ""},  // never downloaded
        {{20, 26, 3, 5, 14, 7}, "05.M\xC3\xA4rz 2026  /  14:07"},
        {{20, 9, 12, 31, 0, 0}, "31.Dezember 2009  /  00:00"},
        {{19, 99, 1, 1, 23, 59}, "01.Januar 1999  /  23:59"},
        {{20, 26, 13, 1, 8, 30}, "01.13 2026  /  08:30"},  // a month no calendar has
        {{20, 26, 0, 1, 8, 30}, "01.00 2026  /  08:30"},
    };
    for (const auto& c : cases) {
        OASiKonfiguration model;
        std::memcpy(model.Image().data() + 4, c.time, 6);
        EXPECT_EQ(model.GetDownloadTimeText(), c.text);
    }
}

TEST(ModelHeader, ProgramStamp)
{
    struct Case { std::uint8_t high, low; int compare; };
    // The result is the plain difference between the image's stamp, high * 256 + low, and 0x203.
    // So 2, 1 gives 0x201 - 0x203 = -2, and 3, 0 gives 768 - 515 = 253.
    const Case cases[] = {{2, 3, 0}, {2, 4, 1}, {2, 1, -2}, {3, 0, 0x300 - 0x203}, {0, 0, -0x203}};
    for (const auto& c : cases) {
        OASiKonfiguration model;
        model.Image()[2] = c.high;
        model.Image()[3] = c.low;
        EXPECT_EQ(model.CompareProgramStamp(), c.compare);
    }
}

TEST(ModelHeader, DiagnosisIndexTable)
{
    OASiKonfiguration model;
    Load(model, ImageBuilder().Devices(4).Build());
    EXPECT_FALSE(model.HasIndexTable());
    EXPECT_EQ(model.GetIndexOfDevice(model.GetDevice(2)), 2);  // without a table: the slot
    const DeviceRecord outside{};
    EXPECT_EQ(model.GetIndexOfDevice(&outside), -1);

    auto& image = model.Image();
    image[144 + 47] = 1;  // any nonzero entry makes the table present
    EXPECT_TRUE(model.HasIndexTable());
    // Once a table is present the slot is no longer used as the answer, and a device that the
    // table does not list gives -1.
    EXPECT_EQ(model.GetIndexOfDevice(model.GetDevice(2)), -1);
    image[144 + 5] = 34;  // device index 34 = slot 2
    EXPECT_EQ(model.GetIndexOfDevice(model.GetDevice(2)), 5);
    model.SetIndexOffset(32);
    // The answer is the position in the table plus the index offset: 5 + 32 = 37.
    EXPECT_EQ(model.GetIndexOfDevice(model.GetDevice(2)), 37);
}

TEST(ModelUserBlocks, SymbolsAndIcons)
{
    RecordingHost host;
    OASiKonfiguration model(&host);
    Load(model, ImageBuilder().Devices(3).Build());
    model.SetUserSymbolAt(1, 12);
    model.SetUserSymbol(model.GetDevice(2), 7);
    // The symbol table starts at 192 with one byte per slot, so an unchecked -1 would change the
    // index table's last entry at 191.
    model.SetUserSymbolAt(48, 9);  // outside: nothing
    model.SetUserSymbolAt(-1, 9);
    EXPECT_EQ(model.Image()[192 + 1], 12);
    EXPECT_EQ(model.Image()[192 + 2], 7);
    EXPECT_EQ(model.Image()[192 + 47], 0);
    EXPECT_EQ(model.GetUserSymbolAt(1), 12);
    EXPECT_EQ(model.GetUserSymbol(model.GetDevice(2)), 7);
    EXPECT_EQ(model.GetUserSymbolAt(48), 0);
    EXPECT_EQ(model.GetUserSymbol(nullptr), 0);

    const UserIcon* icon = model.GetUserIconAt(1);
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->symbol, 12);
    EXPECT_EQ(model.GetUserIcon(model.GetDevice(2))->symbol, 7);
    EXPECT_EQ(model.GetUserIconAt(0), nullptr);
    EXPECT_EQ(model.GetUserIconAt(48), nullptr);
    // Slot 0 has symbol 0 and still reaches the host, which answers null. Slot 48 is turned away
    // before any lookup.
    EXPECT_EQ(host.iconLookups, (std::vector<int>{12, 7, 0}));

    OASiKonfiguration silent;
    silent.SetUserSymbolAt(0, 3);
    // Without a host there is nobody to ask, so even a slot with a symbol gives null.
    EXPECT_EQ(silent.GetUserIconAt(0), nullptr);
}

TEST(ModelSlaveTables, UsageAndCounts)
{
    OASiKonfiguration model;
    Load(model, ImageBuilder().Slave(0, 2).Slave(1, kSlaveStandard).Slave(2, kSlaveSafe).Slave(3, kSlaveA)
                    .Slave(4, kSlaveB).Slave(5, kSlaveAB).Slave(31, kSlaveStandardPresent)
                    .Slave(6, kSlaveOutputActuator, true).Build());
    struct Case { int address; int circuit2; int code; };
    // Addresses run from 1 to 31: entry 0 holds a 2 here but answers 0, as do 32 and -1. Any
    // nonzero second argument selects circuit 2, so 7 reads the same entry as 1.
    const Case cases[] = {
        {0, 0, 0}, {1, 0, 1}, {2, 0, 2}, {5, 0, 11}, {31, 0, 5}, {32, 0, 0}, {-1, 0, 0},
        {6, 0, 0}, {6, 1, 3}, {6, 7, 3}, {1, 1, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(model.GetSlaveUsage(c.address, c.circuit2), c.code) << c.address << "/" << c.circuit2;
    // Addresses 1 to 5 and 31 make six. Address 6 is used in circuit 2 and does not count here.
    EXPECT_EQ(model.CountUsedAddresses(), 6);  // entry 0 is not an address
    // Codes A, B and AB count one each, so the address holding both slaves adds 1, not 2.
    EXPECT_EQ(model.CountABSlaves(), 3);
}

TEST(ModelSavedState, ModifiedBaselineAndBackup)
{
    OASiKonfiguration model;
    EXPECT_FALSE(model.IsModified());
    model.Image()[4000] = 1;  // any byte counts, also outside the CRC
    EXPECT_TRUE(model.IsModified());
    model.MarkSaved();
    EXPECT_FALSE(model.IsModified());

    model.Image()[100] = 5;
    // At this point image and baseline differ in byte 100 alone, 5 against 0; byte 4000 is 1 in
    // both.
    model.SaveBackup();
    const ConfigurationImage backedUp = model.Image();
    model.NewConfiguration();
    model.Image()[200] = 9;
    model.RestoreBackup();
    EXPECT_EQ(model.Image(), backedUp);
    EXPECT_TRUE(model.IsModified());  // the baseline came back with it
    // Undoing that one byte makes the image equal the restored baseline. With the empty baseline
    // of the new configuration, byte 4000 would still differ.
    model.Image()[100] = 0;
    EXPECT_FALSE(model.IsModified());
}

TEST(ModelGlobalPointer, FollowsTheLiveModel)
{
    {
        OASiKonfiguration model;
        EXPECT_EQ(OASiKonfiguration::Current(), &model);
    }
    // The destructor clears the global pointer, so it does not dangle after the model is gone.
    EXPECT_EQ(OASiKonfiguration::Current(), nullptr);
}
