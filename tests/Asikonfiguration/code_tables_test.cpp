/*
 * Loads hand-built configuration images into the model and checks two areas: the code tables, four
 * bytes per address, and the function range a configuration needs or may be switched to. Most
 * tests follow one path: an ImageBuilder lays out bytes, Load puts them into the model, one model
 * call is made, and the return value is compared with a table of expected numbers. Where the model
 * reports to its host, a RecordingHost keeps the messages and hook names, so a refusal can be
 * checked by its key and detail text and by the flags it left unchanged.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "ImageBuilder.h"
#include "OASiKonfiguration.h"
#include "RecordingHost.h"

namespace {

// Image() gives access to the model's own image, so the assignment replaces the whole
// configuration. The image has to be in place before MarkSaved is called.
void Load(OASiKonfiguration& model, const ImageBuilder& builder)
{
    model.Image() = builder.Build();
    model.MarkSaved();
}

std::string Table(std::uint8_t a, std::uint8_t b, std::uint8_t c, std::uint8_t d)
{
    // The brace list builds a string of exactly four characters. A table such as 00 00 00 01
    // contains zero bytes, and building from a C string would stop at the first of them.
    return std::string{char(a), char(b), char(c), char(d)};
}

}  // namespace

TEST(ModelCodeTables, CheckCodeTable)
{
    struct Case {
        const char* name;
        std::uint8_t bytes[4];
        int expected;
    };
    // Each byte packs two code values, high half first: 0x15 0x64 0x79 0xAB reads 1 5 6 4 7 9 10
    // 11. The results are bits that add up, so a zero value gives 0x02 and 0x08 together, while
    // 255 stands apart for a table that is zero throughout. Changing 0xAB to 0xA5 makes 5 appear
    // twice and yields 0x01.
    const Case cases[] = {
        {"valid: 1 5 6 4 7 9 10 11", {0x15, 0x64, 0x79, 0xAB}, 0},
        {"1 to 8", {0x12, 0x34, 0x56, 0x78}, 0x1C},
        {"all zero: not taught", {0x00, 0x00, 0x00, 0x00}, 255},
        {"a duplicate", {0x15, 0x64, 0x79, 0xA5}, 0x01},
        {"a 15", {0x15, 0x64, 0x7F, 0xAB}, 0x02},
        {"a zero value", {0x15, 0x64, 0x70, 0xAB}, 0x02 | 0x08},
        {"first value 0", {0x05, 0x64, 0x79, 0xAB}, 0x80},
        {"first value above 3", {0x85, 0x64, 0x79, 0xAB}, 0x80},
        {"no zero pair", {0x15, 0x67, 0x9A, 0xBD}, 0x08},
        {"zero pair in position 1", {0x14, 0x65, 0x79, 0xAB}, 0x10},
        {"12 may stand in position 1", {0x1C, 0x65, 0x79, 0xAB}, 0},
        {"first value 3 allows a late zero pair", {0x35, 0x64, 0x79, 0xA8}, 0x08},
    };
    for (const Case& c : cases) {
        OASiKonfiguration model;
        // An address selects its table by four bytes each, so address 17 starts 68 bytes into the
        // area.
        const std::size_t at = image::kCodeTables + 4 * 17;
        Load(model, ImageBuilder().Bytes(at, Table(c.bytes[0], c.bytes[1], c.bytes[2], c.bytes[3])));
        EXPECT_EQ(model.CheckCodeTable(17), c.expected) << c.name;
    }
    // The bytes written to entry 0 gave 0x1C at address 17 above. Here the answer is 0, which
    // shows that an address outside 1 to 31 is answered without judging its table.
    OASiKonfiguration model;
    Load(model, ImageBuilder().Bytes(image::kCodeTables, Table(0x12, 0x34, 0x56, 0x78)));
    EXPECT_EQ(model.CheckCodeTable(0), 0);   // no address
    EXPECT_EQ(model.CheckCodeTable(32), 0);
    EXPECT_EQ(model.CheckCodeTable(-1), 0);
}

TEST(ModelCodeTables, KindAndClearing)
{
    ImageBuilder builder;
    // The first table reads 1 2 3 1 2 3 1 2 and the second 4 8 12 4 8 12 4 8, so their values stay
    // within the lower or the upper two bits.
    builder.Bytes(image::kCodeTables + 4 * 1, Table(0x12, 0x31, 0x23, 0x12))    // bits 0-1 only
        .Bytes(image::kCodeTables + 4 * 2, Table(0x48, 0xC4, 0x8C, 0x48))       // bits 2-3 only
        .Bytes(image::kCodeTables + 4 * 3, Table(0x15, 0x64, 0x79, 0xAB))
        .Bytes(image::kCodeTables + 4 * 31, Table(0x00, 0x00, 0x00, 0x01))     // a lone 1 is no kind
        .Bytes(image::kCodeTables, Table(0x12, 0x31, 0x23, 0x12));
    OASiKonfiguration model;
    Load(model, builder);
    // Pairs of address and kind: 4 for the lower bits, 5 for the upper bits, 3 for the empty table
    // at address 4, and 0 for an ordinary table. Addresses 0 and 32 also give 0, although entry 0
    // holds the same bytes as entry 1.
    const std::pair<int, int> kinds[] = {{1, 4}, {2, 5}, {3, 0}, {4, 3}, {31, 0}, {0, 0}, {32, 0}};
    for (auto [address, kind] : kinds)
        EXPECT_EQ(model.GetCodeTableKind(address), kind) << address;

    model.ClearCodeTable(3);
    EXPECT_EQ(model.CheckCodeTable(3), 255);
    EXPECT_EQ(model.GetCodeTableKind(1), 4);
    model.ClearCodeTable(32);  // nothing
    model.ClearCodeTable(-1);
    EXPECT_EQ(model.Image()[image::kCodeTables + 128], 0);
    // Clearing accepts address 0, unlike the two queries, which treat it as no address.
    model.ClearCodeTable(0);
    EXPECT_EQ(model.Image()[image::kCodeTables], 0);

    // With a buffer passed in, clearing works on that buffer instead of the image. Address 5
    // covers bytes 20 to 23, and the 0x77 around them shows that the neighbours keep their values.
    OASiKonfiguration::CodeTableBuffer taught;
    taught.fill(0x77);
    model.ClearCodeTable(5, &taught);
    for (std::size_t i = 0; i < taught.size(); ++i)
        ASSERT_EQ(taught[i], (i >= 20 && i < 24) ? 0 : 0x77) << i;
    EXPECT_EQ(model.GetCodeTableKind(2), 5);  // the image is not touched
    model.ClearCodeTables(&taught);
    for (std::uint8_t byte : taught)
        ASSERT_EQ(byte, 0);
    EXPECT_EQ(model.GetCodeTableKind(2), 5);

    // The copy lets the loop prove that clearing the 128 table bytes leaves the rest of the image
    // alone.
    const ConfigurationImage before = model.Image();
    model.ClearCodeTables();
    for (std::size_t i = 0; i < image::kSize; ++i)
        ASSERT_EQ(model.Image()[i], (i >= image::kCodeTables && i < image::kCodeTables + 128) ? 0 : before[i]) << i;
}

TEST(ModelFunctionRange, EnhancedTypesAndDeviceRange)
{
    const int enhanced[] = {24, 25, 26, 27, 28, 29, 30, 41, 42, 43, 44, 45, 59, 62, 63, 66, 79, 84, 85, 99, 104, 130};
    for (int type = 0; type < 256; ++type) {
        DeviceRecord record{};
        record[0] = static_cast<std::uint8_t>(type);
        const bool expected = std::find(std::begin(enhanced), std::end(enhanced), type) != std::end(enhanced);
        EXPECT_EQ(OASiKonfiguration::IsEnhancedType(&record), expected) << type;
        // The three levels are 1 for basic, 2 for type 1 and 3 for enhanced. The record is zero
        // apart from its type, so types whose range depends on further bytes are seen here in
        // their plainest form.
        const int range = type == 1 ? 2 : expected ? 3 : 1;
        EXPECT_EQ(OASiKonfiguration::GetDeviceRange(&record), range) << type;
    }
    DeviceRecord orGate{};
    orGate[0] = kTypeOrGate;
    EXPECT_FALSE(OASiKonfiguration::IsEnhancedType(&orGate));
    orGate[1] = 1;  // a third input
    EXPECT_TRUE(OASiKonfiguration::IsEnhancedType(&orGate));
    EXPECT_FALSE(OASiKonfiguration::IsEnhancedType(nullptr));
}

TEST(ModelFunctionRange, RequiredRange)
{
    struct Case {
        const char* name;
        ImageBuilder builder;
        int range;
    };
    // The highest need among the devices decides: an enhanced device beside a deactivated one
    // gives 3, not 2. The number of devices counts as well, since 32 basic devices still fit range
    // 1 and one more needs 3.
    const Case cases[] = {
        {"empty", ImageBuilder(), 1},
        {"basic devices", ImageBuilder().Devices(32), 1},
        {"33 devices", ImageBuilder().Devices(33), 3},
        {"deactivated", ImageBuilder().Devices(2).Deactivated(2, kTypeForcedInput, 0), 2},
        {"enhanced and deactivated", ImageBuilder().Device(0, kTypeAndGate).Deactivated(1, kTypeForcedInput, 0), 3},
        {"AS-i output", ImageBuilder().Device(0, kTypeOutputTwoRelays).RecordByte(0, 8, 3), 3},
        {"output without AS-i output", ImageBuilder().Device(0, kTypeOutputTwoRelays), 1},
    };
    for (const Case& c : cases) {
        OASiKonfiguration model;
        Load(model, c.builder);
        EXPECT_EQ(model.GetRequiredRange(), c.range) << c.name;
    }
}

TEST(ModelFunctionRange, SetFunctionRangeByState)
{
    struct Case {
        const char* name;
        ImageBuilder builder;
        bool legacy, enhanced;
        int result;
        const char* key;
        std::string detail;
    };
    // Slot numbers turn into device indices by adding 32, so the devices in slots 3, 4 and 5 are
    // reported as [35], [36] and [37]. The basic range accepts the deactivated one, which is why
    // [36] is missing from the ERROR_019 list.
    ImageBuilder mixed;
    mixed.Devices(3).Device(3, kTypeAndGate).Deactivated(4, kTypeForcedInput, 0).Device(5, kTypeActuatorDiagnostics);
    const Case cases[] = {
        {"legacy and enhanced", ImageBuilder(), true, true, 1, "ERROR_017", ""},
        {"legacy, basic devices", ImageBuilder().Devices(3), true, false, 0, nullptr, ""},
        {"legacy, deactivated and enhanced devices", mixed, true, false, 2, "ERROR_018", "\n[35] [36] [37]"},
        {"basic, deactivated allowed", ImageBuilder().Deactivated(0, kTypeForcedInput, 0), false, false, 0, nullptr, ""},
        {"basic, enhanced devices", mixed, false, false, 3, "ERROR_019", "\n[35] [37]"},
        {"enhanced", mixed, false, true, 0, nullptr, ""},
    };
    for (const Case& c : cases) {
        RecordingHost host;
        OASiKonfiguration model(&host);
        Load(model, c.builder);
        // Both flags are read before the call because a refusal must leave them as they were.
        const bool legacyBefore = model.IsLegacyTarget();
        const bool enhancedBefore = model.IsEnhancedRange();
        EXPECT_EQ(model.SetFunctionRange(c.legacy, c.enhanced), c.result) << c.name;
        if (c.key) {
            ASSERT_EQ(host.messages.size(), 1u) << c.name;
            EXPECT_EQ(host.messages[0].key, c.key) << c.name;
            EXPECT_EQ(host.messages[0].type, MessageType::Error) << c.name;
            EXPECT_EQ(host.messages[0].buttons, msgbutton::kOK) << c.name;
            EXPECT_EQ(host.messages[0].detail, c.detail) << c.name;
            EXPECT_EQ(model.IsLegacyTarget(), legacyBefore) << c.name;
            EXPECT_EQ(model.IsEnhancedRange(), enhancedBefore) << c.name;
        } else {
            EXPECT_TRUE(host.messages.empty()) << c.name;
            EXPECT_EQ(model.IsLegacyTarget(), c.legacy) << c.name;
            EXPECT_EQ(model.IsEnhancedRange(), c.enhanced) << c.name;
        }
    }
}

TEST(ModelFunctionRange, ListOfRefusedDevicesWraps)
{
    struct Case { int devices; std::string detail; };
    auto indices = [](int from, int to) {
        std::string text;
        for (int i = from; i <= to; ++i)
            text += (i > from ? " [" : "[") + std::to_string(i) + "]";
        return text;
    };
    // The first line takes 12 indices and the next one 11. With 25 devices, 32 to 43 fill the
    // first line, 44 to 54 the second, and 55 and 56 start a third.
    const Case cases[] = {
        {12, "\n" + indices(32, 43)},
        {14, "\n" + indices(32, 43) + "\n" + indices(44, 45)},
        {23, "\n" + indices(32, 43) + "\n" + indices(44, 54)},
        {25, "\n" + indices(32, 43) + "\n" + indices(44, 54) + "\n" + indices(55, 56)},
    };
    for (const Case& c : cases) {
        ImageBuilder builder;
        for (int slot = 0; slot < c.devices; ++slot)
            builder.Deactivated(slot, kTypeForcedInput, 0);
        RecordingHost host;
        OASiKonfiguration model(&host);
        Load(model, builder);
        EXPECT_EQ(model.SetFunctionRange(true, false), 2);
        ASSERT_EQ(host.messages.size(), 1u);
        EXPECT_EQ(host.messages[0].key, "ERROR_018");
        EXPECT_EQ(host.messages[0].detail, c.detail) << c.devices;
    }
}

TEST(ModelFunctionRange, WorkingWindowsFollowAChangeOfTheRange)
{
    RecordingHost host;
    OASiKonfiguration model(&host);  // a new model is enhanced
    EXPECT_EQ(model.SetFunctionRange(false, true), 0);
    EXPECT_TRUE(host.hooks.empty());
    EXPECT_EQ(model.SetFunctionRange(true, false), 0);
    EXPECT_TRUE(model.IsLegacyTarget());
    EXPECT_FALSE(model.IsEnhancedRange());
    EXPECT_EQ(host.hooks, std::vector<std::string>{"RebuildWorkingWindows"});
    // This call changes the legacy flag while the enhanced flag stays false, and no second hook
    // arrives. The windows are rebuilt for a change of the enhanced range.
    EXPECT_EQ(model.SetFunctionRange(false, false), 0);
    EXPECT_FALSE(model.IsLegacyTarget());
    EXPECT_EQ(host.hooks.size(), 1u);
    // The flag is undone with the image.
    model.SaveUndoStep();
    EXPECT_TRUE(model.CanUndo());

    OASiKonfiguration silent;  // without a host a refusal just answers
    EXPECT_EQ(silent.SetFunctionRange(true, true), 1);
}
