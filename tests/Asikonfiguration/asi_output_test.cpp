/*
 * Checks how OASiKonfiguration keeps the address, kind and circuit-2 flag of the AS-i output. They
 * live in the output device's record (address in the low five bits of byte 8, the flag in its bit
 * 0x20, the kind in byte 4) and in a cache that answers when the image has no such device. Reading
 * the address refreshes the cache from the device, while SetOutputSecondCircuit relies on the
 * cached address, so the order of calls matters. A bound edit image works with a second cache.
 * Most tests load a built image with Load and look at the raw bytes through Record.
 */
#include <gtest/gtest.h>

#include "ImageBuilder.h"
#include "OASiKonfiguration.h"
#include "RecordingHost.h"
#include "TempFolder.h"

namespace {

// Puts an image straight into the model without a file and makes it the saved state, so that
// IsModified reports what a test changes afterwards.
void Load(OASiKonfiguration& model, const ImageBuilder& builder)
{
    model.Image() = builder.Build();
    model.MarkSaved();
}

// The pointer leads into the image itself, so it sees later writes and must not outlive the image.
// The slot is not range-checked.
const std::uint8_t* Record(const ConfigurationImage& img, int slot)
{
    return img.data() + image::kDeviceTable + slot * image::kRecordSize;
}

}  // namespace

TEST(ModelAsiOutput, OutputDeviceThatCarriesTheSettings)
{
    struct Case {
        const char* name;
        ImageBuilder builder;
        int slot;  // -1: none
    };
    // For stop 0 and the delayed relay the OSSD decides: OSSD 1 alone does not count, OSSD 2 or
    // both do. Two relays and the door locks count on OSSD 1 as well.
    const Case cases[] = {
        {"none", ImageBuilder().Device(0, kTypeForcedInput), -1},
        {"stop 0 on OSSD 1 only", ImageBuilder().Device(0, kTypeOutputStop0, 0, ossd::kOne), -1},
        {"delayed relay on OSSD 1 only", ImageBuilder().Device(0, kTypeOutputDelayedRelay, 0, ossd::kOne), -1},
        {"stop 0 on OSSD 2", ImageBuilder().Device(0, kTypeOutputStop0, 0, ossd::kOne).Device(1, kTypeOutputStop0, 0, ossd::kTwo), 1},
        {"on both", ImageBuilder().Device(0, kTypeOutputDelayedRelay, 0, ossd::kBoth), 0},
        {"two relays", ImageBuilder().Device(0, kTypeOutputStop0, 0, ossd::kOne).Device(1, kTypeOutputTwoRelays, 0, ossd::kOne), 1},
        {"door lock", ImageBuilder().Device(0, kTypeDoorLock, '0', ossd::kOne), 0},
        {"door lock with relay", ImageBuilder().Device(0, kTypeDoorLockDelayedRelay, '0', ossd::kOne), 0},
        {"deactivated", ImageBuilder().Deactivated(0, kTypeOutputTwoRelays, 0), -1},
    };
    for (const Case& c : cases) {
        OASiKonfiguration model;
        Load(model, c.builder);
        EXPECT_EQ(model.GetSlot(model.FindOutputDevice()), c.slot) << c.name;
    }
}

TEST(ModelAsiOutput, AccessorsWriteTheDeviceAndKeepACache)
{
    OASiKonfiguration model;
    // Byte 8 becomes 0x27: address 7 plus the circuit-2 bit. Bytes 9, 12, 14 and 15 start non-zero
    // so that clearing them later can be seen.
    Load(model, ImageBuilder().Device(0, kTypeOutputTwoRelays).RecordByte(0, 8, 0x20 | 7).RecordByte(0, 4, 3)
                    .RecordByte(0, 9, 33).RecordByte(0, 12, 34).RecordByte(0, 14, 5).RecordByte(0, 15, 6));
    EXPECT_EQ(model.GetOutputAddress(), 7);
    EXPECT_EQ(model.GetOutputKind(), 3);
    EXPECT_TRUE(model.GetOutputSecondCircuit());

    model.SetOutputAddress(9);
    EXPECT_EQ(Record(model.Image(), 0)[8], 9);  // bits 5-7 cleared
    EXPECT_FALSE(model.GetOutputSecondCircuit());
    model.SetOutputSecondCircuit(true);
    EXPECT_EQ(Record(model.Image(), 0)[8], 0x29);
    // 40 is 0x28, which does not fit into five bits and would also set the circuit-2 bit.
    model.SetOutputAddress(40);                 // no address: ignored
    EXPECT_EQ(model.GetOutputAddress(), 9);

    // Setting the kind that is already there leaves the auxiliary bytes alone; the change to 12
    // below clears them.
    model.SetOutputKind(3);
    EXPECT_EQ(Record(model.Image(), 0)[9], 33);
    model.SetOutputKind(12);                    // an input slave has no auxiliary sources
    const std::uint8_t* r = Record(model.Image(), 0);
    EXPECT_EQ(r[4], 12);
    // The OR is 0 only if each of the four bytes is 0.
    EXPECT_EQ(r[9] | r[12] | r[14] | r[15], 0);

    // Without an address the circuit-2 flag cannot stay set.
    model.SetOutputAddress(0);
    model.SetOutputSecondCircuit(true);
    EXPECT_EQ(Record(model.Image(), 0)[8], 0);
    EXPECT_FALSE(model.GetOutputSecondCircuit());

    // Without an output device the settings live in the cache only.
    OASiKonfiguration bare;
    bare.SetOutputAddress(5);
    bare.SetOutputKind(12);
    bare.SetOutputSecondCircuit(true);
    EXPECT_EQ(bare.GetOutputAddress(), 5);
    EXPECT_EQ(bare.GetOutputKind(), 12);
    EXPECT_TRUE(bare.GetOutputSecondCircuit());
    // The setters found no record to write to, so the image still equals its saved state.
    EXPECT_FALSE(bare.IsModified());
    bare.NewConfiguration();
    EXPECT_EQ(bare.GetOutputAddress(), 0);
    EXPECT_EQ(bare.GetOutputKind(), 0);
    EXPECT_FALSE(bare.GetOutputSecondCircuit());
}

TEST(ModelAsiOutput, SecondCircuitFollowsOnlyTheCachedAddress)
{
    OASiKonfiguration model;
    Load(model, ImageBuilder().Device(0, kTypeOutputTwoRelays).RecordByte(0, 8, 0x20 | 7));
    model.SetOutputSecondCircuit(false);        // cached address 0 is not the device's 7
    EXPECT_EQ(Record(model.Image(), 0)[8], 0x27);
    // Asked before the address is read, the flag still comes from the cache, which has not yet
    // seen the device's 0x20.
    EXPECT_FALSE(model.GetOutputSecondCircuit());
    EXPECT_EQ(model.GetOutputAddress(), 7);     // reading takes the device's address
    EXPECT_TRUE(model.GetOutputSecondCircuit());
}

TEST(ModelAsiOutput, EditImageHasItsOwnCache)
{
    OASiKonfiguration model;
    Load(model, ImageBuilder().Device(0, kTypeOutputTwoRelays).RecordByte(0, 8, 4).RecordByte(0, 4, 3));
    // Fills the first cache with address 4 and kind 3 before the copy is bound.
    model.RefreshOutputSettings();
    // The model is given a pointer to this copy, so the copy has to live as long as it is bound.
    ConfigurationImage copy = model.Image();
    model.SetEditImage(&copy);
    model.SetOutputAddress(11);
    model.SetOutputKind(12);
    model.SetOutputSecondCircuit(true);
    // 0x20 | 11 is 0x2B: address and flag went into the copy's record, not into the model's own
    // image.
    EXPECT_EQ(Record(copy, 0)[8], 0x2B);
    EXPECT_EQ(Record(copy, 0)[4], 12);
    model.SetEditImage(nullptr);
    EXPECT_EQ(Record(model.Image(), 0)[8], 4);
    EXPECT_FALSE(model.IsModified());
    EXPECT_EQ(model.GetOutputAddress(), 4);
    EXPECT_EQ(model.GetOutputKind(), 3);

    // A copy without output device keeps the dialog's values in the second cache.
    ConfigurationImage empty{};
    model.SetEditImage(&empty);
    // The zeroed image has no output device, so 11 comes from the cache written while the copy was
    // bound.
    EXPECT_EQ(model.GetOutputAddress(), 11);
    model.SetOutputAddress(20);
    EXPECT_EQ(model.GetOutputAddress(), 20);
    model.SetEditImage(nullptr);
    EXPECT_EQ(model.GetOutputAddress(), 4);

    model.SetEditImage(&copy);
    model.NewConfiguration();                   // unbinds
    EXPECT_EQ(model.GetRequiredRange(), OASiKonfiguration::kRangeBasic);  // the copy's 11 does not count
    // If the copy were still bound, this call would change its byte 8.
    model.SetOutputAddress(3);
    EXPECT_EQ(Record(copy, 0)[8], 0x2B);
}

TEST(ModelAsiOutput, ReadingAFileStartsFromTheFile)
{
    TempFolder folder;
    ImageBuilder(1).Devices(3).SafeSlavesInUse().WriteFile(folder / "basic.ASI");
    ImageBuilder(1).Devices(3).SafeSlavesInUse().Device(3, kTypeOutputTwoRelays).RecordByte(3, 8, 6)
        .RecordByte(3, 4, 3).WriteFile(folder / "output.ASI");

    // A cached AS-i output of the configuration before must not make the next one enhanced.
    OASiKonfiguration model;
    // The new model has no output device, so 9 stays in the cache until a file is read.
    model.SetOutputAddress(9);
    ASSERT_EQ(model.ReadConfigurationFile(folder / "basic.ASI"), 0);
    EXPECT_FALSE(model.IsEnhancedRange());
    EXPECT_TRUE(model.IsLegacyTarget());
    EXPECT_EQ(model.GetOutputAddress(), 0);
    EXPECT_EQ(model.GetRequiredRange(), OASiKonfiguration::kRangeBasic);

    // An AS-i output needs the enhanced range: the legacy target goes.
    ASSERT_EQ(model.ReadConfigurationFile(folder / "output.ASI"), 0);
    EXPECT_TRUE(model.IsEnhancedRange());
    EXPECT_FALSE(model.IsLegacyTarget());
    EXPECT_EQ(model.Image()[0], 2);
    EXPECT_EQ(model.GetOutputAddress(), 6);
    EXPECT_EQ(model.GetOutputKind(), 3);
    // The slave tables are derived before the baseline is taken.
    EXPECT_EQ(model.GetSlaveUsage(6, 0), kSlaveOutputActuator);
    EXPECT_FALSE(model.IsModified());
    EXPECT_FALSE(model.CanUndo());
}

TEST(ModelAsiOutput, UndoAndRedoReadTheSettingsAgain)
{
    RecordingHost host;
    OASiKonfiguration model(&host);
    Load(model, ImageBuilder().Device(0, kTypeForcedInput));
    // Writes the record by hand, past the setters: byte 528 is the type of the second 16-byte
    // record and byte 536 its address.
    model.Image()[512 + 16] = kTypeOutputTwoRelays;
    model.Image()[512 + 16 + 8] = 7;
    // The step is saved after the edit, so Undo returns to the loaded image and Redo brings
    // address 7 back.
    model.SaveUndoStep();
    EXPECT_EQ(model.GetOutputAddress(), 7);

    model.Undo();  // no output device: the address of the undone state is gone
    EXPECT_EQ(model.GetOutputAddress(), 0);
    EXPECT_NE(model.GetRequiredRange(), OASiKonfiguration::kRangeEnhanced);
    model.Redo();
    EXPECT_EQ(model.GetOutputAddress(), 7);
    EXPECT_EQ(model.GetRequiredRange(), OASiKonfiguration::kRangeEnhanced);
}
