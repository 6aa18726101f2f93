// The model's monitor operations that need no monitor: result messages, the download
// image, taking over received records, the diagnosis accessors.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "AsiCrc.h"
#include "ImageBuilder.h"
#include "ModelTestAccess.h"
#include "OASiKonfiguration.h"
#include "RecordingHost.h"

namespace {

using Access = OASiKonfigurationTestAccess;

// The parts of this time are expected as 20, 26, 12, 31, 11 and 5 in image bytes 4 to 9.
constexpr LocalTime kNow{2026, 12, 31, 11, 5};

// A plain struct and not a gtest fixture, so that table-driven tests can build a fresh model for
// each row. The model is declared last because it uses status and host, and so it is also
// destroyed first.
struct Fixture {
    asi::MonitorStatus status;
    RecordingHost host;
    OASiKonfiguration model{&host, status};

    Fixture()
    {
        model.SetClock([] { return kNow; });
    }
    // Installs an image as if it had been opened from a file: marking it as saved after the
    // assignment makes IsModified report later changes alone.
    void Load(const ConfigurationImage& image)
    {
        model.Image() = image;
        model.MarkSaved();
    }
};

// The data of the records, laid out at their addresses.
std::unique_ptr<ConfigurationImage> Decoded(const std::string& records)
{
    // Starts from zeros, so addresses that no record covers read as 0. The decoding is checked
    // with EXPECT because a fatal ASSERT cannot be used in a function that returns a value.
    auto image = std::make_unique<ConfigurationImage>();
    image->fill(0);
    EXPECT_EQ(asi::CASITools::DecodeHexRecords(image->data(), image->size(), records), asi::LinkOk);
    return image;
}

// Reads the byte count from the two hex digits behind the record's start character: "10" gives 16
// and "F0" gives 240. Text too short to hold them gives 0.
std::size_t FirstRecordLength(const std::string& records)
{
    return records.size() > 3 ? std::stoul(records.substr(1, 2), nullptr, 16) : 0;
}

// Every record ends with a newline, so this is the number of records.
std::size_t CountLines(const std::string& text)
{
    return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
}

// The checksum is stored low byte first: the bytes 0x89 0x21 stand for 0x2189.
std::uint16_t StoredCrc(const ConfigurationImage& image)
{
    return static_cast<std::uint16_t>(image[image::kCrc] | image[image::kCrc + 1] << 8);
}

// ------------------------------------------------------------------ ReportResult

TEST(ModelReportResult, EveryCodeHasItsMessage)
{
    struct Case {
        int code;
        const char* key;  // nullptr: no message
        const char* detail;
    };
    // Codes 0 and 7 produce no message. A code without a message of its own, negative ones such as
    // -2 included, falls back to ERROR_008 with the number as its detail.
    const Case cases[] = {
        {0, nullptr, ""},          {7, nullptr, ""},          {-1, "ERROR_006", ""},
        {1, "ERROR_001", ""},      {2, "ERROR_002", ""},      {3, "ERROR_003", ""},
        {4, "ERROR_004", ""},      {5, "ERROR_005", ""},      {6, "ERROR_000", ""},
        {9, "ERROR_012", ""},      {10, "ERROR_014", ""},     {11, "ERROR_020", ""},
        {12, "ERROR_025", ""},     {255, "ERROR_008", "255"}, {13, "ERROR_008", "13"},
        {-2, "ERROR_008", "-2"},   {1000, "ERROR_008", "1000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        Fixture f;
        // Set beforehand, so that the reset to 0 is visible even for codes that show nothing.
        f.status.result = c.code;
        f.model.ReportResult(c.code);
        EXPECT_EQ(f.status.result, 0);
        if (!c.key) {
            EXPECT_TRUE(f.host.messages.empty());
            continue;
        }
        // Has to be fatal, since the lines below index the first message.
        ASSERT_EQ(f.host.messages.size(), 1u);
        EXPECT_EQ(f.host.messages[0].key, c.key);
        EXPECT_EQ(f.host.messages[0].detail, c.detail);
        EXPECT_EQ(f.host.messages[0].type, MessageType::Error);
        EXPECT_EQ(f.host.messages[0].buttons, msgbutton::kOK);
        EXPECT_EQ(f.host.passwordForgotten, c.code == 9 ? 1 : 0);
    }
}

// For code 8 the message depends on the line the monitor sent. The line itself is passed on as the
// detail, behind two newlines.
TEST(ModelReportResult, MonitorErrorLineDecidesTheMessage)
{
    struct Case {
        const char* reply;
        const char* key;
    };
    // %E wins over %S and %F even when it comes later in the line, as the fourth row shows. A line
    // without one of these marks still gives a message, with an empty key.
    const Case cases[] = {
        {"%Error 1, 0, 0\r\n", "ERROR_010"},
        {"%S Stop refused\r\n", "ERROR_011"},
        {"%F Fault 7\r\n", "ERROR_011"},
        {"%S first, then %E\r\n", "ERROR_010"},
        {"something else\r\n", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reply);
        Fixture f;
        f.status.SetErrorText(c.reply);
        f.status.result = 8;
        f.model.ReportResult(8);
        ASSERT_EQ(f.host.messages.size(), 1u);
        EXPECT_EQ(f.host.messages[0].key, c.key);
        EXPECT_EQ(f.host.messages[0].detail, std::string("\n\n") + c.reply);
        EXPECT_EQ(f.status.result, 0);
    }
}

TEST(ModelReportResult, RefusedPasswordIsForgotten)
{
    Fixture f;
    f.host.rememberedPassword = "1234";
    f.model.ReportResult(9);
    EXPECT_EQ(f.host.passwordForgotten, 1);
    EXPECT_TRUE(f.host.rememberedPassword.empty());
}

// The model accepts a null host. Nobody can be told then, but the result still has to be cleared
// so that it does not linger in the shared status.
TEST(ModelReportResult, WithoutHostOnlyTheResultIsReset)
{
    asi::MonitorStatus status;
    OASiKonfiguration model(nullptr, status);
    status.result = 9;
    model.ReportResult(9);
    EXPECT_EQ(status.result, 0);
}

// ------------------------------------------------------------------ BuildDownloadImage

TEST(ModelDownloadImage, StampsFlagsCrcAndRecordsByModeLinkAndFirmware)
{
    struct Case {
        const char* name;
        int outputMode;
        std::vector<std::uint16_t> masks;  // of the devices in slots 0, 1, ...
        bool adapter;
        double firmware;
        std::uint8_t ossdFlags;  // bits 0-1 of byte 20
    };
    // Mode 0 marks OSSD 2 as unused whatever the devices say. Mode 1 combines the masks of the
    // devices: if they name just one OSSD, the other is marked, while a device on both, or no
    // device, leaves both bits clear. Mode 2 marks neither.
    const Case cases[] = {
        {"one OSSD", 0, {ossd::kOne, ossd::kOne}, false, 2.0, image::kFlagOssd2Unused},
        {"one OSSD, adapter", 0, {ossd::kOne}, true, 2.03, image::kFlagOssd2Unused},
        {"independent, OSSD 1 only", 1, {ossd::kOne, ossd::kOne}, false, 2.03, image::kFlagOssd2Unused},
        {"independent, OSSD 2 only", 1, {ossd::kTwo}, true, 2.0, image::kFlagOssd1Unused},
        {"independent, both", 1, {ossd::kOne, ossd::kTwo}, false, 3.1, 0},
        {"independent, a device on both", 1, {ossd::kBoth}, true, 2.03, 0},
        {"independent, no device", 1, {}, false, 2.03, 0},
        {"dependent", 2, {ossd::kOne}, true, 2.03, 0},
        {"dependent, direct", 2, {ossd::kTwo}, false, 2.03, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ImageBuilder builder;
        // The options start as 0x07. With both OSSDs in use the result must be bit 2 alone, which
        // shows that the old marks are cleared and the user's choice survives.
        builder.Byte(image::kOutputMode, static_cast<std::uint8_t>(c.outputMode))
            .Byte(image::kOptionFlags, 0x07)  // both "not in use" bits stale, bit 2 the user's
            .Byte(image::kProgramStamp + 1, 1);
        for (std::size_t slot = 0; slot < c.masks.size(); ++slot)
            builder.Device(static_cast<int>(slot), kTypeForcedInput, 0, c.masks[slot]);
        Fixture f;
        f.Load(builder.Build());
        f.model.Tools().SetAdapter(c.adapter);
        f.status.firmware = c.firmware;

        // Old content must be replaced by the new records, not added to.
        std::string records = "stale";
        ASSERT_EQ(f.model.BuildDownloadImage(records), 0);
        const ConfigurationImage& image = f.model.Image();
        EXPECT_EQ(image[4], 20);
        EXPECT_EQ(image[5], 26);
        EXPECT_EQ(image[6], 12);
        EXPECT_EQ(image[7], 31);
        EXPECT_EQ(image[8], 11);
        EXPECT_EQ(image[9], 5);
        EXPECT_EQ(image[2], 2);
        EXPECT_EQ(image[3], 3);
        EXPECT_EQ(image[image::kOptionFlags], image::kFlagAllDiagnosisData | c.ossdFlags);
        // The checksum has to be computed after the stamps and flags are in place, because those
        // bytes lie inside the summed range.
        EXPECT_EQ(StoredCrc(image), asi::Crc16Kermit(image.data(), image::kCrcLengthLayout2));

        EXPECT_EQ(FirstRecordLength(records), c.adapter ? 240u : 16u);
        // The image has 4096 bytes. Records of 16 bytes make 256 lines. Records of 240 bytes make
        // 18: 17 full ones cover 4080 bytes and the last carries 16. Neither count leaves room for
        // an extra end line.
        EXPECT_EQ(CountLines(records), c.adapter ? 18u : 256u);
        // The records carry the whole image, stored checksum included, so they must be formed
        // last.
        EXPECT_EQ(*Decoded(records), image);
        EXPECT_TRUE(f.model.IsModified());  // until saved
    }
}

// The builder puts in a muting device, and the download has to bring the derived flag up to date
// with it. Just that bit is tested, as others may be set too.
TEST(ModelDownloadImage, DerivedFlagsAreUpdated)
{
    Fixture f;
    f.Load(ImageBuilder().Device(0, kTypeMuting).Build());
    f.status.firmware = 2.03;
    std::string records;
    ASSERT_EQ(f.model.BuildDownloadImage(records), 0);
    EXPECT_EQ(f.model.Image()[image::kDerivedFlags] & image::kDerivedMuting, image::kDerivedMuting);
}

// Layout 1 goes out in records of 16 bytes on both links. The adapter's long records are used for
// layout 2.
TEST(ModelDownloadImage, OldMonitorGetsLayoutOneWhenTheConfigurationIsKeptForIt)
{
    for (bool adapter : {false, true}) {
        SCOPED_TRACE(adapter ? "adapter" : "direct");
        Fixture f;
        f.Load(ImageBuilder().Devices(3).SafeSlavesInUse().Build());
        // Marks the configuration as kept for old monitors. Without this the build returns 11, as
        // the next test shows.
        ASSERT_EQ(f.model.SetFunctionRange(true, false), 0);
        f.model.Tools().SetAdapter(adapter);
        f.status.firmware = 1.9;

        std::string records;
        ASSERT_EQ(f.model.BuildDownloadImage(records), 0);
        EXPECT_EQ(FirstRecordLength(records), 16u);
        EXPECT_EQ(CountLines(records), 256u);
        auto sent = Decoded(records);
        EXPECT_EQ((*sent)[0], 1);
        EXPECT_EQ((*sent)[3], 1);
        EXPECT_EQ((*sent)[4], 20);  // stamped
        // Layout 1 sums a shorter range than layout 2, so the checksum must be made anew for the
        // converted image.
        EXPECT_EQ(StoredCrc(*sent), asi::Crc16Kermit(sent->data(), image::kCrcLengthLayout1));

        // Converting a copy of the stamped model image must give exactly what was sent, which ties
        // the download to ConvertImageLayout.
        ConfigurationImage expected = f.model.Image();
        ConfigurationImage layout1{};
        OASiKonfiguration::ConvertImageLayout(expected, layout1);
        EXPECT_EQ(*sent, layout1);
        EXPECT_EQ(f.model.Image()[0], 2);  // the model keeps layout 2
    }
}

// The refusal has to come before anything is stamped: the image and the saved state stay as they
// were, and the caller's old records are emptied so that they cannot be sent by mistake.
TEST(ModelDownloadImage, OldMonitorRefusesAConfigurationNotKeptForIt)
{
    Fixture f;
    f.Load(ImageBuilder().Devices(3).Build());
    f.status.firmware = 1.9;
    const ConfigurationImage before = f.model.Image();
    std::string records = "stale";
    EXPECT_EQ(f.model.BuildDownloadImage(records), 11);
    EXPECT_TRUE(records.empty());
    EXPECT_EQ(f.model.Image(), before);
    EXPECT_FALSE(f.model.IsModified());
}

// Firmware 0 is below 2.0 and is treated like an old monitor, so a new configuration is refused
// until a status query has supplied the real version.
TEST(ModelDownloadImage, UnknownFirmwareCountsAsOld)
{
    Fixture f;
    f.status.firmware = 0;
    std::string records;
    EXPECT_EQ(f.model.BuildDownloadImage(records), 11);
}

// A legacy configuration that uses what layout 1 cannot carry is refused, never cut short.
TEST(ModelDownloadImage, LegacyDownloadRefusesWhatLayoutOneCannotCarry)
{
    // One row per reason for a refusal. The change is applied to a configuration with basic
    // devices in slots 0 to 2, so a result of 11 comes from that change alone.
    struct Case {
        const char* name;
        std::function<void(ImageBuilder&)> change;
        int result;
    };
    // Rows that differ in a single byte mark the borders: a link to signal 9 or to device value 32
    // still fits layout 1, while signals 10 and 17 do not.
    const Case cases[] = {
        {"basic devices only", [](ImageBuilder&) {}, 0},
        {"link to a device", [](ImageBuilder& b) { b.Device(3, kTypeOrGate).RecordByte(3, 8, 32); }, 0},
        {"link to signal 9", [](ImageBuilder& b) { b.Device(3, kTypeOrGate).RecordByte(3, 9, 9); }, 0},
        {"device in slot 40", [](ImageBuilder& b) { b.Device(40, kTypeForcedInput); }, 11},
        {"deactivated device", [](ImageBuilder& b) { b.Deactivated(3, kTypeForcedInput, 0); }, 11},
        {"saved type pair left over", [](ImageBuilder& b) { b.Byte(image::kSavedTypes + 10, 20); }, 11},
        {"circuit-2 slave table", [](ImageBuilder& b) { b.Slave(5, kSlaveOutputActuator, true); }, 11},
        {"enhanced type", [](ImageBuilder& b) { b.Device(3, kTypeAndGate); }, 11},
        {"no-operation block", [](ImageBuilder& b) { b.Device(3, kTypeNoOperation, kDeactivatedTrue); }, 11},
        {"A slave", [](ImageBuilder& b) { b.Slave(7, kSlaveA); }, 11},
        {"diagnosis index table", [](ImageBuilder& b) { b.Byte(image::kIndexTable, 1); }, 11},
        {"two monitor addresses", [](ImageBuilder& b) { b.Byte(21, 5).Byte(22, 2); }, 11},
        {"diagnostic halt signal", [](ImageBuilder& b) { b.Byte(image::kGlobalSignalHalt, 4); }, 11},
        {"error unlock signal", [](ImageBuilder& b) { b.Byte(image::kGlobalSignalUnlock, 6); }, 11},
        {"local acknowledgement always", [](ImageBuilder& b) { b.Device(3, kTypeForcedInput, 13); }, 11},
        {"door-lock feedback slave",
         [](ImageBuilder& b) { b.Device(3, kTypeDoorLock, kDoorLockByTime).RecordByte(3, 6, 9); }, 11},
        {"link to signal 10", [](ImageBuilder& b) { b.Device(3, kTypeOrGate).RecordByte(3, 8, 10); }, 11},
        {"link to signal 17", [](ImageBuilder& b) { b.Device(3, kTypeOrGate).RecordByte(3, 9, 17); }, 11},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ImageBuilder builder;
        builder.Devices(3);
        c.change(builder);
        Fixture f;
        f.Load(builder.Build());
        // Sets the mark directly, so the rows test the check in BuildDownloadImage whatever the
        // configuration contains.
        Access::SetLegacyTarget(f.model, true);
        f.status.firmware = 1.9;
        const ConfigurationImage before = f.model.Image();

        std::string records;
        EXPECT_EQ(f.model.BuildDownloadImage(records), c.result);
        // A refusal leaves neither records nor stamps behind.
        if (c.result != 0) {
            EXPECT_TRUE(records.empty());
            EXPECT_EQ(f.model.Image(), before);
        } else {
            EXPECT_FALSE(records.empty());
        }
    }
}

// The refusal of the build reaches the user as ERROR_020. No progress run is recorded, so the
// attempt ends before the transfer starts.
TEST(ModelDownloadImage, RefusedDownloadIsReportedAndSendsNothing)
{
    Fixture f;
    f.status.firmware = 1.9;
    EXPECT_EQ(f.model.DownloadConfiguration("1234"), 11);
    ASSERT_EQ(f.host.messages.size(), 1u);
    EXPECT_EQ(f.host.messages[0].key, "ERROR_020");
    EXPECT_TRUE(f.host.progressRuns.empty());
}

// ------------------------------------------------------------------ TakeUploadedConfiguration

// A model with unsaved changes and undo history, to see that a failed read keeps all of it.
struct EditedModel : Fixture {
    // Copies of the state right after construction, for ExpectUnchanged to compare with.
    ConfigurationImage image{};
    ConfigurationImage baseline{};
    bool legacy = false, enhanced = false, canUndo = false, canRedo = false, modified = false;

    // Saves two undo steps and takes one back, so there is a step to redo. The copies are taken
    // last, when the model has reached its final state.
    EditedModel()
    {
        Load(ImageBuilder().Devices(4).Build());
        model.SetTitle("first");
        model.SaveUndoStep();
        model.SetTitle("second");
        model.SaveUndoStep();
        model.Undo();
        Access::SetLegacyTarget(model, true);
        image = model.Image();
        baseline = Access::Baseline(model);
        legacy = model.IsLegacyTarget();
        enhanced = model.IsEnhancedRange();
        canUndo = model.CanUndo();
        canRedo = model.CanRedo();
        modified = model.IsModified();
    }
    // Call this once per object and last: the Redo at the end changes the model. It has to come
    // after the comparisons, and it shows that the stored steps themselves survived, not just the
    // flags.
    void ExpectUnchanged()
    {
        EXPECT_EQ(model.Image(), image);
        EXPECT_EQ(Access::Baseline(model), baseline);
        EXPECT_EQ(model.IsLegacyTarget(), legacy);
        EXPECT_EQ(model.IsEnhancedRange(), enhanced);
        EXPECT_EQ(model.CanUndo(), canUndo);
        EXPECT_EQ(model.CanRedo(), canRedo);
        EXPECT_EQ(model.IsModified(), modified);
        model.Redo();
        EXPECT_EQ(model.GetTitle(), "second");  // the history is still the old one
    }
};

// By default encodes the first 3328 bytes, less than the whole image. Bytes behind that, such as
// 4093, do not appear in the records.
std::string RecordsOf(const ConfigurationImage& image, std::size_t length = 3328)
{
    return asi::CASITools::EncodeHexRecords(image.data(), length, 16);
}

TEST(ModelUpload, FailedReadLeavesTheOpenConfigurationAsItWas)
{
    const ConfigurationImage monitor = ImageBuilder().Devices(7).Build();
    const std::string good = RecordsOf(monitor);
    std::string badSum = good;
    // The search starts well inside the text, so good records come before the damaged one.
    // Flipping the lowest bit turns a '0' into a '1', for example, and the record no longer fits
    // its checksum.
    badSum[badSum.find('\n', 4000) + 12] ^= 1;  // one data digit of a record in the middle
    // One record of 16 bytes more than the image can hold. The layout byte is valid, so the size
    // is the sole reason for the refusal.
    std::vector<std::uint8_t> large(image::kSize + 16, 0);
    large[0] = 2;
    const std::string tooLarge = asi::CASITools::EncodeHexRecords(large.data(), large.size(), 16);
    ConfigurationImage noLayout = monitor;
    noLayout[0] = 0;

    struct Case {
        const char* name;
        int workerResult;
        std::string text;
        int result;
        const char* key;
    };
    // In the first three rows the worker failed, and its result counts even though the text is
    // good. In the others the worker succeeded and the fault has to be found in the text: empty
    // gives 1, too large 2, a bad checksum 3, no layout 6.
    const Case cases[] = {
        {"cancelled", 5, good, 5, "ERROR_005"},
        {"no reply", -1, good, -1, "ERROR_006"},
        {"protocol error", 6, good, 6, "ERROR_000"},
        {"nothing received", 0, "", 1, "ERROR_001"},
        {"more than the image", 0, tooLarge, 2, "ERROR_002"},
        {"bad checksum", 0, badSum, 3, "ERROR_003"},
        {"no layout byte", 0, RecordsOf(noLayout), 6, "ERROR_000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EditedModel f;
        // The worker's result is handed over in the shared status, not as an argument. Reporting
        // clears it again.
        f.status.result = c.workerResult;
        EXPECT_EQ(f.model.TakeUploadedConfiguration(c.text), c.result);
        ASSERT_EQ(f.host.messages.size(), 1u);
        EXPECT_EQ(f.host.messages[0].key, c.key);
        EXPECT_EQ(f.status.result, 0);
        f.ExpectUnchanged();
    }
}

TEST(ModelUpload, LayoutOneFromTheMonitorIsConvertedAndSaved)
{
    Fixture f;
    // RecordsOf sends 3328 bytes, so this one is not covered by the read and must keep its value.
    f.model.Image()[4093] = 0x77;  // beyond what the monitor sends
    f.model.SetTitle("open before");
    const ConfigurationImage monitor = ImageBuilder(1).Devices(3).Build();
    f.status.result = 0;
    ASSERT_EQ(f.model.TakeUploadedConfiguration(RecordsOf(monitor)), 0);
    EXPECT_TRUE(f.host.messages.empty());
    EXPECT_EQ(f.model.Image()[0], 2);
    EXPECT_EQ(f.model.Image()[3], 3);
    EXPECT_EQ(f.model.GetTypeAt(2), kTypeForcedInput);
    // Layout 1 keeps the names from offset 1024 and layout 2 from 1280. The right key for slot 2
    // shows that the names moved along with the devices.
    EXPECT_EQ(f.model.GetDeviceName(2)->Key(), 1002);
    EXPECT_EQ(f.model.Image()[4093], 0x77);
    // The monitor's empty title replaces the one that was open before.
    EXPECT_EQ(f.model.GetTitle(), "");
    EXPECT_TRUE(f.model.IsLegacyTarget());
    EXPECT_FALSE(f.model.IsEnhancedRange());
    EXPECT_FALSE(f.model.IsModified());
    // The old history belongs to a configuration that is no longer open.
    EXPECT_FALSE(f.model.CanUndo());
}

// The layout byte alone does not decide: this image arrives in layout 1 but holds an enhanced
// device type, so it is not kept for old monitors.
TEST(ModelUpload, EnhancedConfigurationIsNoLegacyTarget)
{
    Fixture f;
    const ConfigurationImage monitor = ImageBuilder(1).Devices(2).Device(2, kTypeAndGate).Build();
    f.status.result = 0;
    ASSERT_EQ(f.model.TakeUploadedConfiguration(RecordsOf(monitor)), 0);
    EXPECT_FALSE(f.model.IsLegacyTarget());
    EXPECT_TRUE(f.model.IsEnhancedRange());
    EXPECT_EQ(f.model.Image()[0], 2);
}

// ------------------------------------------------------------------ TakeDiagnosisImage

TEST(ModelDiagnosisImage, TakenOverWithoutBaseline)
{
    // The image is taken from the diagnosis buffer and converted to layout 2 like an upload.
    // Unlike an upload it does not count as saved.
    Fixture f;
    Access::DiagnosisImage(f.model) = ImageBuilder(1).Devices(5).Build();
    EXPECT_EQ(f.model.TakeDiagnosisImage(), 0);
    EXPECT_EQ(f.model.Image()[0], 2);
    EXPECT_EQ(f.model.GetTypeAt(4), kTypeForcedInput);
    EXPECT_TRUE(f.model.IsLegacyTarget());
    EXPECT_TRUE(f.model.IsModified());  // the caller restarts undo
}

// Without a captured image the call returns 6 and the open title stays.
TEST(ModelDiagnosisImage, NothingCapturedChangesNothing)
{
    Fixture f;
    f.model.SetTitle("open");
    const ConfigurationImage before = f.model.Image();
    EXPECT_EQ(f.model.TakeDiagnosisImage(), 6);
    EXPECT_EQ(f.model.Image(), before);
}

// ------------------------------------------------------------------ diagnosis accessors

TEST(ModelDiagnosisState, SignalStates)
{
    Fixture f;
    auto& block = Access::DiagnosisStatus(f.model).bytes;
    // Sets two groups of four bytes to different values, so that a signal that looks at the wrong
    // group gives the wrong state.
    for (int b = 16; b <= 19; ++b)
        block[b] = 255;
    for (int b = 24; b <= 27; ++b)
        block[b] = 17;
    // Signal n + 16 is the opposite of signal n: signal 2 gives 0 and signal 18 gives 64, for
    // example.
    const int expected[32] = {
        64, 0, 0, 64, 0, 64, 0, 64, 0, 64, 64, 64, 64, 64, 64, 64,  // 0 to 15
        0, 64, 64, 0, 64, 0, 64, 0, 64, 0, 0, 0, 0, 0, 0, 0,        // 16 to 31: inverted
    };
    for (int signal = 0; signal < 32; ++signal)
        EXPECT_EQ(f.model.GetSignalState(signal), expected[signal]) << signal;
    // Numbers outside 0 to 31 give 64 and read nothing from the block.
    EXPECT_EQ(f.model.GetSignalState(-1), 64);
    EXPECT_EQ(f.model.GetSignalState(32), 64);
}

TEST(ModelDiagnosisState, NotMainOutputOneWhileItIsOn)
{
    Fixture f;
    Access::DiagnosisStatus(f.model).bytes[16] = 255;
    EXPECT_EQ(f.model.GetSignalState(18), 64);
    // Just the full value 255 counts as on; 254 already flips the inverted signal from 64 to 0.
    Access::DiagnosisStatus(f.model).bytes[16] = 254;
    EXPECT_EQ(f.model.GetSignalState(18), 0);
}

TEST(ModelDiagnosisState, OssdStates)
{
    struct Case {
        int ossd;
        std::uint8_t byte;
        int first, second, third, result;
    };
    // The byte holds three fields of two bits: first is bits 2-3, second bits 0-1, third bits 4-5.
    // A field of 0 gives 96, 1 gives 4, 0 or 64, and 2 or 3 gives 8, 1 or 128. So 0x0C sets first
    // to 8 and leaves the others at 96. An invalid number gives 96 three times and returns 0.
    const Case cases[] = {
        {0, 0x00, 96, 96, 96, 0x00},  {0, 0x2A, 8, 1, 128, 0x2A}, {0, 0x15, 4, 0, 64, 0x15},
        {0, 0x0C, 8, 96, 96, 0x0C},   {0, 0x03, 96, 1, 96, 0x03},  {0, 0x30, 96, 96, 128, 0x30},
        {1, 0x15, 4, 0, 64, 0x15},    {2, 0x2A, 96, 96, 96, 0},    {-1, 0x2A, 96, 96, 96, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.ossd << " " << int(c.byte));
        Fixture f;
        auto& block = Access::DiagnosisStatus(f.model).bytes;
        // Fills both OSSD bytes, 20 and 28, before one is replaced. Reading the wrong one, or
        // reading one for an invalid number, then shows up in the result.
        block[20] = block[28] = 0x2A;
        if (c.ossd == 0 || c.ossd == 1)
            block[20 + 8 * c.ossd] = c.byte;
        int first = 0, second = 0, third = 0;
        EXPECT_EQ(f.model.GetOssdState(c.ossd, first, second, third), c.result);
        EXPECT_EQ(first, c.first);
        EXPECT_EQ(second, c.second);
        EXPECT_EQ(third, c.third);
    }
}

TEST(ModelDiagnosisState, DeviceStates)
{
    Fixture f;
    f.Load(ImageBuilder().Devices(3).Build());
    auto& block = Access::DiagnosisStatus(f.model).bytes;
    // Each byte holds its own index, so the returned state tells which byte was read.
    for (std::size_t i = 0; i < sizeof block; ++i)
        block[i] = static_cast<std::uint8_t>(i);
    const auto* table = reinterpret_cast<const DeviceRecord*>(f.model.Image().data() + image::kDeviceTable);
    EXPECT_EQ(f.model.GetDeviceState(f.model.GetDevice(0)), 65);
    // The slot follows from the record's position in the image's table. Slot 0 reads byte 65 and
    // slot 47 reads 65 + 2 * 47 = 159. The record may be empty, as it is here.
    EXPECT_EQ(f.model.GetDeviceState(table + 47), 159);
    // A record outside the table has no slot, so it gets 96, the same as a null pointer.
    DeviceRecord foreign{};
    EXPECT_EQ(f.model.GetDeviceState(&foreign), 96);
    EXPECT_EQ(f.model.GetDeviceState(nullptr), 96);
}

TEST(ModelDiagnosisState, MonitorCrc)
{
    Fixture f;
    auto& block = Access::DiagnosisStatus(f.model).bytes;
    // Low byte first: 0xAB and 0x0C make 0x0CAB. The text pads to four digits, so the leading zero
    // stays.
    block[0] = 0xAB;
    block[1] = 0x0C;
    EXPECT_EQ(f.model.GetMonitorCrc(), 0x0CAB);
    EXPECT_EQ(f.model.GetMonitorCrcText(), "");  // the display timer does not run
    f.host.diagnosisDisplayRunning = true;
    EXPECT_EQ(f.model.GetMonitorCrcText(), "0CAB");
    f.model.ClearMonitorCrc();
    EXPECT_EQ(f.model.GetMonitorCrc(), 0);
    // Zero is shown as four digits while the display runs. The empty text is kept for a display
    // that is stopped.
    EXPECT_EQ(f.model.GetMonitorCrcText(), "0000");
}

// Claiming the link first makes the start fail. The old diagnosis data is cleared all the same, so
// byte 5 goes from 9 to 0, and one message is shown.
TEST(ModelDiagnosis, StartRefusedWhileTheLinkIsTakenIsReported)
{
    Fixture f;
    Access::DiagnosisStatus(f.model).bytes[5] = 9;
    ASSERT_TRUE(f.model.Tools().ClaimLink());  // as a worker would
    EXPECT_NE(f.model.StartDiagnosis(), 0);
    EXPECT_EQ(Access::DiagnosisStatus(f.model).bytes[5], 0);
    ASSERT_EQ(f.host.messages.size(), 1u);
    // Stopping is allowed after a refused start. The claim belongs to the test, which gives it
    // back itself afterwards.
    f.model.StopDiagnosis();
    f.model.Tools().ReleaseLink();
}

}  // namespace
