// The constant tables of the block dialogs and the text of a linked block.
#include <gtest/gtest.h>

#include <string>

#include "BlockText.h"
#include "DialogHost.h"
#include "DialogTables.h"
#include "ImageBuilder.h"
#include "OASiKonfiguration.h"
#include "RecordingHost.h"
#include "TDeviceDlg.h"

namespace {

// The name key and the muting flag decide the kind for a few types. Type 62 gives kEDMSlave with
// key 48 and kEDMSlaveSawOut with key 63, while type 63 stays at kEDMSlave with that same key 63.
// Types 29 and 45 give kNone unless muting is on.
TEST(DialogTablesTest, EveryTypeOpensItsDialog)
{
    using K = DeviceDialogKind;
    struct Case {
        int type;
        int nameKey;
        bool muting;
        K kind;
    };
    const Case cases[] = {
        {1, 0, false, K::kDeviceNOP},         {59, 0, false, K::kDeviceNOP},
        {20, 0, false, K::kDeviceSlow},       {21, 0, false, K::kDeviceSlow},
        {22, 0, false, K::kDeviceSlow},       {24, 0, false, K::kDeviceSlow},
        {25, 0, false, K::kDeviceSlow},       {30, 0, false, K::kDeviceSlow},
        {23, 0, false, K::kUnSaveDevice},     {26, 0, false, K::kUnSaveDevice},
        {81, 0, false, K::kUnSaveDevice},     {84, 0, false, K::kUnSaveDevice},
        {27, 0, false, K::kSaveDevice},       {83, 0, false, K::kSaveDevice},
        {28, 0, false, K::kDeviceInput},
        {29, 0, true, K::kDeviceMutingRestart}, {29, 0, false, K::kNone},
        {45, 0, true, K::kDeviceMuting},      {45, 0, false, K::kNone},
        {40, 0, false, K::kODER},             {41, 0, false, K::kODER},
        {42, 0, false, K::kDeviceFlipFlop},
        {43, 0, false, K::kDeviceDelay},      {44, 0, false, K::kDeviceDelay},
        {60, 0, false, K::kDelay},            {61, 0, false, K::kDelay},
        {62, 48, false, K::kEDMSlave},        {62, 63, false, K::kEDMSlaveSawOut},
        {63, 63, false, K::kEDMSlave},        {66, 0, false, K::kEDMSlaveSawOut},
        {79, 0, false, K::kDevice},           {80, 0, false, K::kDevice},
        {82, 0, false, K::kDevice},           {85, 0, false, K::kDevice},
        {99, 0, false, K::kDevice},
        {100, 0, false, K::kDeviceOutput},    {101, 0, false, K::kDeviceOutput},
        {102, 0, false, K::kDeviceOutput},
        {103, 0, false, K::kDeviceDoorLock},  {104, 0, false, K::kDeviceDoorLock},
        {130, 0, false, K::kDeviceAktorDiag},
        {200, 0, false, K::kAcceptWithoutDialog},
        {0, 0, false, K::kNone},              {2, 0, false, K::kNone},
        {64, 0, false, K::kNone},             {131, 0, false, K::kNone},
        {255, 0, true, K::kNone},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << c.type << " key " << c.nameKey << " muting " << c.muting);
        EXPECT_EQ(DeviceDialogKindFor(c.type, c.nameKey, c.muting), c.kind);
    }
    EXPECT_STREQ(DeviceDialogClassName(K::kEDMSlaveSawOut), "TEDMSlaveSawOutDlg");
    // The class name of kNone is an empty string and not a null pointer; EXPECT_STREQ tells the
    // two apart.
    EXPECT_STREQ(DeviceDialogClassName(K::kNone), "");
}

TEST(DialogTablesTest, OnlyBuiltDialogsAreHandedOut)
{
    TDeviceDlg* base = DeviceDialogForType(80);
    // Stops here on null, because the loop below would otherwise compare null with null and pass
    // without a dialog.
    ASSERT_NE(base, nullptr);
    EXPECT_EQ(base, DeviceDlg);
    for (int type : {79, 82, 85, 99})
        EXPECT_EQ(DeviceDialogForType(type), base) << type;
    // Types whose dialog is not registered here, and types without any.
    for (int type : {1, 20, 43, 62, 100, 130, 200, 0, 7})
        EXPECT_EQ(DeviceDialogForType(type), nullptr) << type;

    DeviceRecord record{};
    record[0] = kTypeEdmBySlave;
    DeviceNameRecord name{};
    name.SetKey(63);
    TDeviceDlg later;
    RegisterDeviceDialog(DeviceDialogKind::kEDMSlaveSawOut, &later);
    // The record and the name are read together: key 63 leads to the kind registered one line
    // above, so that very object comes back.
    EXPECT_EQ(DeviceDialogFor(&record, &name, false), &later);
    name.SetKey(48);
    // Same record, other key: 48 leads to kEDMSlave, which has no dialog registered, so the answer
    // is null and not the dialog of the neighbouring kind.
    EXPECT_EQ(DeviceDialogFor(&record, &name, false), nullptr);
    EXPECT_EQ(DeviceDialogFor(nullptr, &name, false), nullptr);
}

TEST(DialogTablesTest, ActivationModesAndTheirCodes)
{
    struct Case {
        int mode;
        int code;
        const char* key;
    };
    const Case cases[] = {
        {0, 1, "HS_1"}, {1, 2, "HS_2"}, {2, 3, "HS_3"}, {3, 5, "HS_4"}, {4, 6, "HS_5"}, {5, 7, "HS_6"},
    };
    // The codes skip 4, so code and mode are not a fixed distance apart: mode 2 gives 3 and mode 3
    // gives 5. RestartItemOfCode has to undo ActivationCode for each of the six modes.
    for (const Case& c : cases) {
        EXPECT_EQ(ActivationCode(c.mode), c.code);
        EXPECT_STREQ(ActivationModeKey(c.mode), c.key);
        EXPECT_EQ(RestartItemOfCode(c.code), c.mode);
    }
    // Modes outside 0 to 5 give code 0 or a null key, so a caller has to test the key before using
    // it as text.
    EXPECT_EQ(ActivationCode(6), 0);
    EXPECT_EQ(ActivationModeKey(-1), nullptr);
    // Loading: 1..3 pick the unlock list's first item, 5..7 their own; 0 and 4 nothing.
    struct Load {
        int code;
        int restart;
        int unlock;
    };
    // Code 3 selects restart item 2 and unlock item 0; code 7 selects restart item 5 and unlock
    // item 2. An item of -1 means no selection, as for the gap at 4 and for 8, which is past the
    // last code.
    for (const Load l : {Load{0, -1, -1}, Load{1, 0, 0}, Load{3, 2, 0}, Load{4, -1, -1}, Load{5, 3, 0},
                         Load{7, 5, 2}, Load{8, -1, -1}}) {
        EXPECT_EQ(RestartItemOfCode(l.code), l.restart) << l.code;
        EXPECT_EQ(UnlockItemOfCode(l.code), l.unlock) << l.code;
    }
}

TEST(DialogTablesTest, KindNamesOfTheTwoChannelInputs)
{
    const std::pair<int, const char*> cases[] = {
        {20, "TEXT_017"}, {21, "TEXT_019"}, {22, "TEXT_018"}, {24, "TEXT_048"}, {25, "TEXT_049"}, {30, "TEXT_086"},
    };
    for (const auto& [type, key] : cases)
        EXPECT_STREQ(KindNameKey(type), key);
    EXPECT_EQ(KindNameKey(23), nullptr);
    EXPECT_STREQ(kUnknownKindName, "unknown");
    // The type and the last argument stay readable in the topic number: 43 and 12 end up as the
    // digits 43 and 012.
    EXPECT_EQ(DeviceHelpTopic(kDeviceDialogHelpContext, 43, 12), 1043012);
}

TEST(BlockTextTest, LinkedBlocksByTheirNames)
{
    RecordingHost host;
    OASiKonfiguration model(&host);
    // The name is stored with the single byte 0xFC for ü, while the expected text is UTF-8, so a
    // match also proves the conversion. The escape ends before the r because r is no hex digit.
    model.Image() = ImageBuilder().Device(0, kTypeForcedInput).Name(0, 10, "T\xFCr").Device(1, kTypeOrGate).Build();
    DeviceNameRecord entryName{};
    entryName.SetName("Hauptausgang 1");
    DeviceRecord entryRecord{};
    OTreeNodeData entry(&entryRecord, &entryName, false);
    // The lambda refers to a local of this test, so the services are reset at the end, before that
    // local goes out of scope. The checks in between are EXPECTs, which do not return early and
    // skip the reset.
    DialogServices().GetSystemEntry = [&](int signal) { return signal == 2 ? &entry : nullptr; };

    struct Case {
        int value;
        const char* text;
    };
    // Values from 32 on name a block as slot plus 32, so 33 is slot 1. Lower values such as 2 and
    // 3 name system signals.
    const Case cases[] = {
        {32, "[32] - Tür"},
        {33, "[33] - "},            // a block without a name
        {34, ""},                   // an empty slot
        {2, "[2] - Hauptausgang 1"},
        {3, "[3] - main output two"},  // no library entry: the signal's own name
        {0, ""},
        {80, ""},
        {-1, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LinkedBlockText(&model, c.value), QString::fromUtf8(c.text)) << c.value;
    EXPECT_EQ(LinkedBlockText(nullptr, 32), QString());
    DialogServices() = DialogHost{};
}

}  // namespace
