// Every block of the catalogue, placed with its dialog's defaults and OK, passes the
// configuration check: no dialog starts on a value that the check refuses.
#include <QComboBox>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "BlockDialogFixture.h"
#include "BlockDialogs.h"
#include "ImageBuilder.h"

namespace {

using blockdlg_test::BlockDialogTest;

class CatalogueDefaultsTest : public BlockDialogTest {
protected:
    void SetUp() override
    {
        CreateBlockDialogs();
        DialogServices().IsMutingEnabled = [] { return true; };
        checkHost.muting = true;
    }
    void TearDown() override { DestroyBlockDialogs(); }

    // A bus with safe slaves first, then standard and A/B slaves, none in use yet.
    // With a safe slave in use, a two-channel safety input reads it.
    void Bus(int outputMode, int safeInUse = 0)
    {
        ImageBuilder bus;
        bus.Byte(image::kOutputMode, static_cast<std::uint8_t>(outputMode));
        if (safeInUse != 0)
            bus.Device(0, 20, 1).RecordByte(0, 4, static_cast<std::uint8_t>(safeInUse));
        for (int a = 1; a <= 6; ++a)
            bus.Slave(a, kSlaveSafePresent);
        for (int a = 10; a <= 16; ++a)
            bus.Slave(a, kSlaveStandardPresent);
        model.Image() = bus.Build();
        model.RebuildSlaveTable();
    }
};

// Findings a lone block cannot avoid, whatever its dialog chose: its inputs are not linked
// yet and read as system signal 0, whose name begins with a blank (24); no safety input (13)
// or start block (14) shares its output circuit; a door-lock output needs the safety blocks
// to cover exactly its circuits (48); a muting block's restart input must name a muting
// restart block (74).
const std::set<int> kLoneBlockFindings = {13, 14, 24, 48, 74};

// Actuator diagnostics need the monitor's AS-i output in the configuration: the dialog
// refuses a new one without it and places nothing.
constexpr int kTypeNeedingAsiOutput = 130;

// A muting restart block belongs to no output circuit.
std::uint16_t MaskFor(int type)
{
    return type == 29 ? ossd::kNone : ossd::kOne;
}

// The output mode is the configuration's, not the block's: each type is placed under one it
// may be used in.
int OutputModeFor(int type)
{
    switch (type) {
    case 61: case 63: case 102: case 103: case 104:
        return 2;
    default:
        return 1;
    }
}

TEST_F(CatalogueDefaultsTest, EveryNewBlockPassesTheCheckWithItsDefaults)
{
    for (const DeviceRow& row : catalogue.Rows()) {
        const StDeviceData& d = row.Data;
        SCOPED_TRACE("type " + std::to_string(d.Type) + " symbol " + std::to_string(d.IconIndex));
        Bus(OutputModeFor(d.Type));
        auto entry = Template(d.Type, d.SubType, d.IconIndex, MaskFor(d.Type));
        TDeviceDlg* dlg = DeviceDialogFor(entry->Record, entry->NameRecord, true);
        if (dlg == nullptr)
            continue;  // blocks without a dialog
        const int result = Run(*dlg, *entry, true, [&] { dlg->OKBtn->click(); });
        if (d.Type == kTypeNeedingAsiOutput) {
            EXPECT_NE(result, vistel::ui::mrOk);
            EXPECT_LT(model.GetSlot(entry->Record), 0);
            continue;
        }
        ASSERT_EQ(result, vistel::ui::mrOk) << (messages.empty() ? std::string() : messages.back().toStdString());
        const int slot = model.GetSlot(entry->Record);
        ASSERT_GE(slot, 0);
        std::vector<std::string> findings;
        for (const std::string& line : FindingsAbout(slot))
            if (!kLoneBlockFindings.count(std::stoi(line.substr(1, 3))))
                findings.push_back(line);
        EXPECT_EQ(findings, std::vector<std::string>{});
    }
}

// The feedback list of a new EDM block by slave keeps safe slaves first, but starts on the
// first slave the check accepts: a safe slave only once a safe block uses it.
TEST_F(CatalogueDefaultsTest, EdmBySlaveStartsOnTheFirstFeedbackSlaveTheCheckAccepts)
{
    struct Case {
        const char* name;
        int safeInUse;  // 0: none
        QString selected;
        QString bit;
    };
    const Case cases[] = {
        {"safe slaves only present", 0, QStringLiteral("10"), QStringLiteral("In-0")},
        {"safe slave 3 in use", 3, QStringLiteral("3"), QStringLiteral("Out-0")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Bus(1, c.safeInUse);
        auto entry = Template(kTypeEdmBySlave, 0, 48);
        TDeviceDlg* dlg = DeviceDialogFor(entry->Record, entry->NameRecord, true);
        ASSERT_NE(dlg, nullptr);
        QStringList items;
        QString selected, bit;
        Run(*dlg, *entry, true, [&] {
            auto* address = dlg->findChild<QComboBox*>(QStringLiteral("COB_STD_ADRESSE"));
            auto* bits = dlg->findChild<QComboBox*>(QStringLiteral("COB_BIT_ADRESSE"));
            for (int i = 0; i < address->count(); ++i)
                items << address->itemText(i);
            selected = address->currentText();
            bit = bits->currentText();
            dlg->OKBtn->click();
        });
        EXPECT_EQ(items.value(0), QStringLiteral("1"));
        EXPECT_EQ(selected, c.selected);
        EXPECT_EQ(bit, c.bit);
        EXPECT_EQ(FindingsAbout(model.GetSlot(entry->Record)), std::vector<std::string>{});
    }
}

}  // namespace
