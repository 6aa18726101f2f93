// The time-element and EDM dialogs on the shipped catalogue: new blocks with their defaults,
// the time entry in seconds and milliseconds under a German locale, refusals that keep the
// dialog open, the 62/66 switch of operational switching and cancel putting every byte back.
#include "PictureFolder.h"
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <clocale>
#include <functional>
#include <string>
#include <vector>

#include "AddressGroup.h"
#include "Controls.h"
#include "DialogHost.h"
#include "DialogShot.h"
#include "Database.h"
#include "ImageBuilder.h"
#include "Language.h"
#include "MessageBox.h"
#include "OASiKonfiguration.h"
#include "RecordingHost.h"
#include "ScriptedDialogFixture.h"
#include "TDelayDlg.h"
#include "TDeviceOutputDlg.h"
#include "TEDMSlaveDlg.h"
#include "TimeOutputDialogs.h"

using namespace vistel::ui;
using scripted_test::BytesOf;
using scripted_test::CatalogueDialogTest;
using scripted_test::ScriptedDialog;

namespace {

template <typename Dialog>
class Scripted : public ScriptedDialog<Dialog, Scripted<Dialog>> {
public:
    // Typed as the masked edit holds it: right-aligned, blanks before.
    void Type(const QString& text)
    {
        this->DELAYDLG_Panel1->Edit()->setText(text.rightJustified(this->DELAYDLG_Panel1->Spec().width, QLatin1Char(' ')));
    }
    QString Shown() const { return this->DELAYDLG_Panel1->Edit()->text().trimmed(); }
};

// Circuit 1: standard slaves present at 3 and 4, an A/B pair at 7.
class TimeEdmDlgTest : public CatalogueDialogTest {
protected:
    void SetUp() override
    {
        UseGermanLocale();
        model.Image() = ImageBuilder()
                            .Slave(3, kSlaveStandardPresent)
                            .Slave(4, kSlaveStandardPresent)
                            .Slave(7, kSlaveAB)
                            .Build();
        timeOption = -1;
        Serve([this](int key, int type) {
            StDeviceData d = catalogue.GetDeviceData(key, type);
            if (timeOption >= 0)
                d.Time = static_cast<std::uint8_t>(timeOption);
            return d;
        });
    }

    // New blocks are dropped on OSSD 1.
    int Drop(TDeviceDlg& dlg, int key, int type) { return CatalogueDialogTest::Drop(dlg, key, type); }
    void Place(int slot, int key, std::initializer_list<std::pair<int, int>> bytes)
    {
        Insert(slot, key, "Block", bytes);
        model.RebuildSlaveTable();
    }
    int Edit(TDeviceDlg& dlg, int slot = 0) { return CatalogueDialogTest::Edit(dlg, slot); }

    int timeOption = -1;  // overrides the catalogue's time option when 0 or above
};

TEST_F(TimeEdmDlgTest, NewBlocksStoreTheirCatalogueDefaults)
{
    struct Case {
        const char* what;
        int key;
        int type;
        std::vector<int> bytes;
    };
    // Times in counts of 5 ms: 200 = 1 s, 60 = 300 ms. The feedback slaves take the first
    // address offered, standard slave 3, input bit 0.
    const Case cases[] = {
        {"on delay", 20, 43, {43, 1, 0xFF, 0, 0, 0, 0, 0, 0, 0, 200, 0, 0, 0, 0, 0}},
        {"off delay", 21, 43, {43, 2, 0xFF, 0, 0, 0, 0, 0, 0, 0, 200, 0, 0, 0, 0, 0}},
        {"edge to pulse", 22, 44, {44, 2, 0xFF, 0, 0, 0, 0, 0, 0, 0, 200, 0, 0, 0, 0, 0}},
        {"EDM", 25, 60, {60, 0, 0xFF, 0, 0, 0, 0, 0, 0, 0, 60, 0, 0, 0, 0, 0}},
        {"EDM channel two", 26, 61, {61, 0, 0xFF, 0, 0, 0, 0, 0, 0, 0, 60, 0, 0, 0, 0, 0}},
        {"EDM by standard slave", 48, 62, {62, 0, 0xFF, 0, 0, 0, 3, 0, 0, 0, 60, 0, 0, 0, 0, 0}},
        {"EDM channel two by slave", 27, 63, {63, 0, 0xFF, 0, 0, 0, 3, 0, 0, 0, 60, 0, 0, 0, 0, 0}},
        {"EDM with operational switching", 63, 62, {66, 0, 0xFF, 0, 0, 0, 3, 0, 0, 0, 60, 0, 0, 0, 3, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        // The second channel's EDM needs the two circuits switching together.
        if (c.type == kTypeEdmChannelTwo || c.type == kTypeEdmChannelTwoBySlave)
            model.Image()[image::kOutputMode] = kOutputModeDependent;
        Scripted<TDelayDlg> delay;
        Scripted<TDeviceDelayDlg> deviceDelay;
        Scripted<TEDMSlaveDlg> edmSlave;
        Scripted<TEDMSlaveSawOutDlg> sawOut;
        TDeviceDlg* dlg = DeviceDialogKindFor(c.type, c.key, false) == DeviceDialogKind::kDeviceDelay
                              ? static_cast<TDeviceDlg*>(&deviceDelay)
                          : DeviceDialogKindFor(c.type, c.key, false) == DeviceDialogKind::kEDMSlave
                              ? static_cast<TDeviceDlg*>(&edmSlave)
                          : DeviceDialogKindFor(c.type, c.key, false) == DeviceDialogKind::kEDMSlaveSawOut
                              ? static_cast<TDeviceDlg*>(&sawOut)
                              : static_cast<TDeviceDlg*>(&delay);
        ASSERT_EQ(Drop(*dlg, c.key, c.type), mrOk);
        EXPECT_EQ(BytesOf(model.GetDevice(0)), c.bytes);
        EXPECT_TRUE(messages.empty());
        EXPECT_EQ(FindingsOn(32), std::vector<std::string>{});
    }
}

TEST_F(TimeEdmDlgTest, TimesAreReadToTheNearestCountWithinTheLimits)
{
    struct Case {
        const char* what;
        int key;
        int type;
        const char* typed;
        int stored;          // -1: refused
        const char* shown;   // the time shown when the block is opened again
    };
    // Delays: 0.1 s to 300 s in seconds; EDM: 50 ms to 5000 ms. A typed value may lie a
    // hundredth of a count outside the limits.
    const Case cases[] = {
        {"delay at its minimum", 20, 43, "0.100", 20, "0.100"},
        {"delay at its maximum", 20, 43, "300.000", 60000, "300.000"},
        {"delay between two counts rounds up", 20, 43, "1.234", 247, "1.235"},
        {"delay between two counts rounds down", 20, 43, "1.232", 246, "1.230"},
        {"delay just below its minimum", 20, 43, "0.099", -1, ""},
        {"delay rounding onto the minimum", 20, 43, "0.098", -1, ""},
        {"delay above its maximum", 20, 43, "300.005", -1, ""},
        {"delay without text reads as 0", 20, 43, "", -1, ""},
        {"pulse at its maximum", 22, 44, "300.000", 60000, "300.000"},
        {"EDM at its minimum", 25, 60, "50", 10, "50"},
        {"EDM at its maximum", 25, 60, "5000", 1000, "5000"},
        {"EDM between two counts", 25, 60, "53", 11, "55"},
        {"EDM just above its maximum", 25, 60, "5002", -1, ""},
        {"EDM below its minimum", 25, 60, "45", -1, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        Scripted<TDelayDlg> dlg;
        Scripted<TDeviceDelayDlg> deviceDelay;
        TDelayDlg& used = c.type == 60 ? static_cast<TDelayDlg&>(dlg) : deviceDelay;
        bool refusedStayedOpen = false;
        auto script = [&](auto& d) {
            d.Type(QString::fromLatin1(c.typed));
            const int first = d.PressOk();
            if (first == mrOk)
                return first;
            refusedStayedOpen = !messages.empty() && messages.back().find("TEXT_003!") == 0;
            return int(mrCancel);
        };
        dlg.script = script;
        deviceDelay.script = script;
        const int result = Drop(used, c.key, c.type);
        if (c.stored < 0) {
            EXPECT_EQ(result, mrCancel);
            EXPECT_TRUE(refusedStayedOpen);
            EXPECT_EQ(model.GetDeviceCount(), 0);
            continue;
        }
        ASSERT_EQ(result, mrOk);
        EXPECT_EQ(model.GetDevice(0)->Time(), c.stored);
        QString shown;
        auto look = [&](auto& d) {
            shown = d.Shown();
            return int(mrCancel);
        };
        dlg.script = look;
        deviceDelay.script = look;
        Edit(used);
        EXPECT_EQ(shown.toStdString(), c.shown);
    }
}

TEST_F(TimeEdmDlgTest, TheRangeMessageNamesTheLimitsInTheUnitOfTheField)
{
    Scripted<TDelayDlg> dlg;
    dlg.script = [](auto& d) {
        d.Type(QStringLiteral("9"));
        EXPECT_EQ(d.PressOk(), 0);
        return int(mrCancel);
    };
    Drop(dlg, 25, 60);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], "TEXT_003!\nTEXT_001\nTEXT_004:\t  50 ms ... 5000 ms");
}

TEST_F(TimeEdmDlgTest, AStoredTimeBelowTheMinimumIsShownAndStoredAsTheMinimum)
{
    Place(0, 25, {{0, 60}, {10, 3}});
    Scripted<TDelayDlg> dlg;
    QString shown;
    dlg.script = [&](auto& d) {
        shown = d.Shown();
        return d.PressOk();
    };
    EXPECT_EQ(Edit(dlg), mrOk);
    EXPECT_EQ(shown, QStringLiteral("50"));
    EXPECT_EQ(model.GetDevice(0)->Time(), 10);
}

TEST_F(TimeEdmDlgTest, TheTimeOptionOfTheCatalogue)
{
    struct Case {
        int option;
        bool visible;
        bool readOnly;
        int storedBefore;
        int stored;
    };
    // 0: not offered, the default is written; 1: fixed, shown but not changeable; 2: the
    // existing block keeps its own time.
    const Case cases[] = {
        {0, false, true, 500, 60},
        {1, true, true, 500, 60},
        {2, true, false, 500, 500},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.option);
        SetUp();
        timeOption = c.option;
        Place(0, 25, {{0, 60}, {10, c.storedBefore & 0xFF}, {11, c.storedBefore >> 8}});
        Scripted<TDelayDlg> dlg;
        bool visible = false;
        bool readOnly = false;
        dlg.script = [&](auto& d) {
            visible = !d.DELAYDLG_Panel1->isHidden();
            readOnly = d.DELAYDLG_Panel1->Edit()->isReadOnly();
            d.Type(QStringLiteral("9"));  // a read-only edit is not read
            return d.PressOk();
        };
        EXPECT_EQ(Edit(dlg), c.readOnly ? mrOk : mrNone);
        EXPECT_EQ(visible, c.visible);
        EXPECT_EQ(readOnly, c.readOnly);
        if (c.readOnly) {
            EXPECT_EQ(model.GetDevice(0)->Time(), c.stored);
        }
    }
}

TEST_F(TimeEdmDlgTest, TheLimitedErrorLockIsBitZeroOfByteOneForTheEdmTypesOnly)
{
    // EDM: the box shows and sets bit 0, the other bits of byte 1 stay.
    Place(0, 25, {{0, 60}, {1, 0x12}, {10, 60}});
    Scripted<TDelayDlg> dlg;
    bool visible = false;
    dlg.script = [&](auto& d) {
        visible = !d.CB_EDMLIMIT->isHidden();
        EXPECT_FALSE(d.CB_EDMLIMIT->isChecked());
        SetCheckedByCode(d.CB_EDMLIMIT, true);
        return d.PressOk();
    };
    EXPECT_EQ(Edit(dlg), mrOk);
    EXPECT_TRUE(visible);
    EXPECT_EQ((*model.GetDevice(0))[1], 0x13);

    // Delay timer: no box, byte 1 (the kind of delay) as it was.
    SetUp();
    Place(0, 20, {{0, 43}, {1, 1}, {10, 200}});
    Scripted<TDeviceDelayDlg> delay;
    delay.script = [&](auto& d) {
        visible = !d.CB_EDMLIMIT->isHidden();
        d.CB_EDMLIMIT->setChecked(true);
        return d.PressOk();
    };
    EXPECT_EQ(Edit(delay), mrOk);
    EXPECT_FALSE(visible);
    EXPECT_EQ((*model.GetDevice(0))[1], 1);
}

TEST_F(TimeEdmDlgTest, TheDelayListsItsConnectedInputs)
{
    model.Image() = ImageBuilder()
                        .Device(0, kTypeDependentInput).Name(0, 4, "Not-Halt")
                        .Device(1, kTypeDependentInput).Name(1, 4, "Tuer")
                        .Device(2, kTypeDelayTimer, 1).Name(2, 20, "Verzoegerung")
                        .RecordByte(2, 8, 32).RecordByte(2, 12, 33).RecordByte(2, 10, 200)
                        .Build();
    Scripted<TDeviceDelayDlg> dlg;
    QStringList lines;
    dlg.script = [&](auto& d) {
        for (int i = 0; i < d.LB_DEVICE->count(); ++i)
            lines << d.LB_DEVICE->item(i)->text();
        return int(mrCancel);
    };
    Edit(dlg, 2);
    EXPECT_EQ(lines, (QStringList{QStringLiteral("TEXT_043:  [32] - Not-Halt"), QStringLiteral("TEXT_043:  [33] - Tuer")}));

    lines.clear();
    Drop(dlg, 20, 43);
    EXPECT_EQ(lines, QStringList{QStringLiteral("TEXT_043:  ")});
}

TEST_F(TimeEdmDlgTest, OperationalSwitchingTurnsTheBlockInto66AndBackInto62)
{
    // An EDM with operational switching: feedback 3 In-1, switching address 4 Out-2 inverted.
    Place(0, 63, {{0, 66}, {6, 3}, {7, 1}, {10, 60}, {14, 4}, {15, 0x0E}});
    const ConfigurationImage before = model.Image();
    Scripted<TEDMSlaveSawOutDlg> dlg;
    std::vector<int> typesWhileOpen;
    dlg.script = [&](auto& d) {
        EXPECT_TRUE(d.CB_BETRIEBSBEREITSCHAFT->isChecked());
        EXPECT_TRUE(d.AddressGroup2->isEnabled());
        EXPECT_EQ(d.AddressGroup2->COB_STD_ADRESSE->currentText(), QStringLiteral("4"));
        EXPECT_EQ(d.AddressGroup2->COB_BIT_ADRESSE->currentText(), QStringLiteral("Out-2"));
        EXPECT_TRUE(d.AddressGroup2->CB_INVERT->isChecked());
        SetCheckedByCode(d.CB_BETRIEBSBEREITSCHAFT, false);
        typesWhileOpen.push_back((*d.Record())[0]);
        EXPECT_FALSE(d.AddressGroup2->isEnabled());
        EXPECT_FALSE(d.T_UP_VERSION_310->isEnabled());
        SetCheckedByCode(d.CB_BETRIEBSBEREITSCHAFT, true);
        typesWhileOpen.push_back((*d.Record())[0]);
        SetCheckedByCode(d.CB_BETRIEBSBEREITSCHAFT, false);
        typesWhileOpen.push_back((*d.Record())[0]);
        return int(mrCancel);
    };
    EXPECT_EQ(Edit(dlg), mrCancel);
    EXPECT_EQ(typesWhileOpen, (std::vector<int>{62, 66, 62}));
    EXPECT_TRUE(model.Image() == before);

    // Switched off and confirmed: type 62 without a second word.
    dlg.script = [](auto& d) {
        SetCheckedByCode(d.CB_BETRIEBSBEREITSCHAFT, false);
        return d.PressOk();
    };
    EXPECT_EQ(Edit(dlg), mrOk);
    EXPECT_EQ(BytesOf(model.GetDevice(0)), (std::vector<int>{62, 0, 0xFF, 0, 0, 0, 3, 1, 0, 0, 60, 0, 0, 0, 0, 0}));

    // Type 62 opened again: switching off, and switching on starts from an empty word, not
    // from the block edited before; cancel puts byte 0 back.
    const ConfigurationImage as62 = model.Image();
    dlg.script = [&](auto& d) {
        EXPECT_FALSE(d.CB_BETRIEBSBEREITSCHAFT->isChecked());
        SetCheckedByCode(d.CB_BETRIEBSBEREITSCHAFT, true);
        EXPECT_EQ((*d.Record())[0], 66);
        EXPECT_FALSE(d.AddressGroup2->CB_INVERT->isChecked());
        return int(mrCancel);
    };
    EXPECT_EQ(Edit(dlg), mrCancel);
    EXPECT_TRUE(model.Image() == as62);
}

TEST_F(TimeEdmDlgTest, BothAddressesOnOneSlaveShareItsSlaveType)
{
    Scripted<TEDMSlaveSawOutDlg> dlg;
    auto pick = [](AddressGroup& g, const char* address) {
        const int index = g.COB_STD_ADRESSE->findText(QString::fromLatin1(address));
        ASSERT_GE(index, 0) << address;
        g.COB_STD_ADRESSE->setCurrentIndex(index);
        emit g.COB_STD_ADRESSE->activated(index);
    };
    dlg.script = [&](auto& d) {
        AddressGroup& first = *d.AddressGroup1;
        AddressGroup& second = *d.AddressGroup2;
        // A new block starts on standard slave 3 with both addresses: standard only.
        EXPECT_TRUE(first.RB_STANDARDSLAVE->isChecked());
        EXPECT_TRUE(second.RB_STANDARDSLAVE->isChecked());
        EXPECT_FALSE(second.RB_ASLAVE->isEnabled());

        // The feedback moves to the A/B pair at 7 as its A slave.
        pick(first, "7");
        EXPECT_TRUE(first.RB_ASLAVE->isChecked());
        SetCheckedByCode(first.RB_BSLAVE, true);
        // The switching address follows onto 7: it becomes an A/B slave too, free to pick.
        pick(second, "7");
        EXPECT_FALSE(second.RB_STANDARDSLAVE->isChecked());
        EXPECT_TRUE(second.RB_ASLAVE->isChecked() || second.RB_BSLAVE->isChecked());
        EXPECT_FALSE(first.RB_STANDARDSLAVE->isEnabled());
        EXPECT_FALSE(second.RB_STANDARDSLAVE->isEnabled());
        SetCheckedByCode(second.RB_ASLAVE, true);
        // A/B slaves have no "Out-3"; each group trims its own list.
        EXPECT_EQ(second.COB_BIT_ADRESSE->findText(QStringLiteral("Out-3")), -1);
        EXPECT_EQ(first.COB_BIT_ADRESSE->findText(QStringLiteral("Out-3")), -1);

        // Back on different slaves each group is free again.
        pick(second, "4");
        EXPECT_TRUE(second.RB_STANDARDSLAVE->isEnabled());
        SetCheckedByCode(second.RB_STANDARDSLAVE, true);
        EXPECT_NE(second.COB_BIT_ADRESSE->findText(QStringLiteral("Out-3")), -1);
        EXPECT_EQ(first.COB_BIT_ADRESSE->findText(QStringLiteral("Out-3")), -1);
        EXPECT_TRUE(first.RB_BSLAVE->isChecked());
        return d.PressOk();
    };
    ASSERT_EQ(Drop(dlg, 63, 62), mrOk);
    const DeviceRecord& r = *model.GetDevice(0);
    EXPECT_EQ(r[0], 66);
    EXPECT_EQ(r[6], 7 | 0xC0);   // B slave 7
    EXPECT_EQ(r[14], 4);         // standard slave 4
}

TEST(TimeOutputDialogsTest, EachDialogIsRegisteredForItsTypes)
{
    CreateTimeAndOutputDialogs();
    struct Case {
        int type;
        int key;
        TDeviceDlg* expected;
    };
    const Case cases[] = {
        {43, 20, DeviceDelayDlg},    {44, 22, DeviceDelayDlg},     {60, 25, DelayDlg},
        {61, 26, DelayDlg},          {62, 48, EDMSlaveDlg},        {63, 27, EDMSlaveDlg},
        {62, 63, EDMSlaveSawOutDlg}, {66, 63, EDMSlaveSawOutDlg},  {100, 35, DeviceOutputDlg},
        {101, 34, DeviceOutputDlg},  {102, 36, DeviceOutputDlg},   {103, 37, DeviceDoorLockDlg},
        {104, 38, DeviceDoorLockDlg},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        DeviceRecord record{};
        record[0] = static_cast<std::uint8_t>(c.type);
        DeviceNameRecord name{};
        name.SetKey(static_cast<std::uint16_t>(c.key));
        ASSERT_NE(c.expected, nullptr);
        EXPECT_EQ(DeviceDialogFor(&record, &name, false), c.expected);
    }
    DestroyTimeAndOutputDialogs();
    EXPECT_EQ(DeviceDialogOfKind(DeviceDialogKind::kEDMSlaveSawOut), nullptr);
}

// Pictures of the dialogs for a look by eye: VISTEL_SCREENSHOT_DIR=/tmp/shots
TEST_F(TimeEdmDlgTest, Screenshots)
{
    const PictureFolder pictures;
    const QByteArray folder = pictures.Local8Bit();
    // The program's texts from the language database, as the user reads them.
    dialog_shot::ProgramTexts texts(VISTEL_TEST_DATABASE);
    ASSERT_TRUE(texts.Loaded());
    model.Image() = ImageBuilder()
                        .Slave(1, kSlaveSafePresent).Slave(3, kSlaveStandardPresent).Slave(4, kSlaveStandardPresent)
                        .Slave(7, kSlaveAB)
                        .Device(0, kTypeDependentInput).Name(0, 4, "Not-Halt").RecordByte(0, 4, 1)
                        .Device(1, kTypeDelayTimer, 1).Name(1, 20, "Verzoegerung").RecordByte(1, 8, 32).RecordByte(1, 10, 247)
                        .Device(2, kTypeEdm).Name(2, 25, "Schuetz K1").RecordByte(2, 10, 11)
                        .Device(3, kTypeEdmBySlave).Name(3, 48, "Schuetz K2").RecordByte(3, 6, 3).RecordByte(3, 7, 1).RecordByte(3, 10, 60)
                        .Device(4, kTypeEdmTwoSlaves).Name(4, 63, "Schuetz K3").RecordByte(4, 6, 0x87).RecordByte(4, 7, 2)
                        .RecordByte(4, 10, 60).RecordByte(4, 14, 4).RecordByte(4, 15, 0x0D)
                        .Build();
    model.RebuildSlaveTable();
    auto shoot = [&](TDeviceDlg& d, int slot, const char* file) {
        texts.Texts().TranslateForm(&d);
        const QString path = QString::fromLocal8Bit(folder) + QLatin1Char('/') + QLatin1String(file);
        EXPECT_TRUE(dialog_shot::Take(d, model, slot, path, 200).saved) << file;
    };
    TDeviceDelayDlg delay;
    shoot(delay, 1, "delay.png");
    TDelayDlg edm;
    shoot(edm, 2, "edm.png");
    TEDMSlaveDlg edmSlave;
    shoot(edmSlave, 3, "edm_slave.png");
    TEDMSlaveSawOutDlg sawOut;
    shoot(sawOut, 4, "edm_sawout.png");
}

}  // namespace
