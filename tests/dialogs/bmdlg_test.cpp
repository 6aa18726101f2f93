// The monitor and bus information dialog: the rules of the bus page over the dialog's copy,
// the three ways it is opened, what OK writes and cancel keeps, the OK checks, and the bus
// search against the simulated monitor.
#include "PictureFolder.h"
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QLabel>
#include <QRadioButton>
#include <QScrollArea>
#include <QTabWidget>
#include <QApplication>
#include <QMenu>
#include <QKeyEvent>
#include <QTimer>

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "AddressGroup.h"
#include "Database.h"
#include "DialogHost.h"
#include "DialogUser.h"
#include "Form.h"
#include "ImageBuilder.h"
#include "Language.h"
#include "MessageBox.h"
#include "MonitorSim.h"
#include "OASiKonfiguration.h"
#include "RecordingHost.h"
#include "TBMDLG.h"

using namespace vistel::ui;

namespace {

constexpr int kNoPort = 213;  // no device behind it: a status query fails at once
// The table is indexed by the address itself, so the code of address 12 on circuit 1 is the byte
// at kTable1 + 12.
constexpr std::size_t kTable1 = image::kSlaveTable1;

// --- Rules over the copy ------------------------------------------------------------------

class BusInfoRules : public ::testing::Test {
protected:
    // A copy of a bus with the given circuit-1 codes.
    bmdlg::BusCopy Copy(const std::vector<std::pair<int, int>>& codes, int base = 0, int count = 0)
    {
        // Starts from an empty copy, so an address that is not listed has code 0 and counts as
        // free. Code() returns a reference into the copy, through which the codes are set.
        bmdlg::BusCopy copy;
        for (auto [address, code] : codes)
            copy.Code(address) = static_cast<std::uint8_t>(code);
        copy.base = base;
        copy.count = count;
        return copy;
    }
    OASiKonfiguration model;
};

// What the search finds is weighed against the code already there. Codes 1 and 2, in use by a
// block, stay whatever was found, while 5 and 6, merely present, follow the kind found: a standard
// slave found on a 6 makes it 5. A slave that does not answer is never taken out.
TEST_F(BusInfoRules, SearchAddsSlavesAndNeverRemovesOne)
{
    struct Case {
        int detected, before, after;
    } cases[] = {
        {1, 0, 5}, {5, 0, 5}, {2, 0, 6}, {6, 0, 6},     // free addresses take what was found
        {1, 6, 5}, {2, 5, 6},                           // present slaves change their kind
        {2, 1, 1}, {6, 2, 2}, {1, 9, 9}, {2, 12, 12},   // in use: kept
        {0, 5, 5}, {0, 6, 6}, {0, 1, 1},                // not found: kept
    };
    for (const Case& c : cases) {
        bmdlg::BusCopy copy = Copy({{7, c.before}});
        // One byte per address, where 0 means that nothing was found there. Only address 7 is
        // filled, so each case looks at a single merge.
        std::uint8_t detected[32] = {};
        detected[7] = static_cast<std::uint8_t>(c.detected);
        bmdlg::MergeDetected(model, copy, detected);
        EXPECT_EQ(copy.Code(7), c.after) << "found " << c.detected << " on " << c.before;
    }
}

// The monitor's addresses are taken over as base and count when they form an unbroken range that
// is free. The count can be 1, 2 or 4, so three addresses in a row yield 1. A gap, a fifth address
// or a used address leaves the old range alone.
TEST_F(BusInfoRules, MonitorAddressesTheSearchReports)
{
    struct Case {
        const char* what;
        std::vector<int> monitor;                 // addresses reported as the monitor's
        std::vector<std::pair<int, int>> codes;   // circuit-1 codes before
        int base, count;                          // afterwards (before: base 2, count 1)
    } cases[] = {
        {"one address", {3}, {}, 3, 1},
        {"two usable addresses", {3, 4}, {}, 3, 2},
        {"second address used by a safe slave", {3, 4}, {{4, 2}}, 2, 1},
        {"a gap is no range", {3, 5}, {}, 2, 1},
        {"four addresses", {3, 4, 5, 6}, {}, 3, 4},
        {"three addresses give one", {3, 4, 5}, {}, 3, 1},
        {"five addresses are too many", {3, 4, 5, 6, 7}, {}, 2, 1},
        {"first address unusable", {3, 4}, {{3, 1}}, 2, 1},
    };
    for (const Case& c : cases) {
        // Base 2 with count 1 is none of the ranges reported, so a refused result can be told from
        // an accepted one.
        bmdlg::BusCopy copy = Copy(c.codes, 2, 1);
        std::uint8_t detected[32] = {};
        for (int a : c.monitor)
            detected[a] = bmdlg::kDetectedMonitor;
        bmdlg::MergeDetected(model, copy, detected);
        EXPECT_EQ(copy.base, c.base) << c.what;
        EXPECT_EQ(copy.count, c.count) << c.what;
        // The range found is marked as the monitor's.
        for (int a = c.base; a < c.base + c.count; ++a)
            EXPECT_TRUE(copy.IsOwn(a)) << c.what << " address " << a;
    }
}

TEST_F(BusInfoRules, SimulatedSlavesNeedFreeAddressesUpTo31)
{
    const bmdlg::BusCopy free = Copy({});
    // The result is the largest number of simulated slaves that fit behind the base: 3, 1 or 0,
    // never 2. Base 28 with three reaches 31 exactly; from 29 three would need address 32, so 1 is
    // left; behind 31 there is no address at all.
    EXPECT_EQ(bmdlg::SimulationChoices(model, free, 28), 3);
    EXPECT_EQ(bmdlg::SimulationChoices(model, free, 29), 1);
    EXPECT_EQ(bmdlg::SimulationChoices(model, free, 30), 1);
    EXPECT_EQ(bmdlg::SimulationChoices(model, free, 31), 0);
    // A safe slave in the way; an unused standard slave is no obstacle.
    EXPECT_EQ(bmdlg::SimulationChoices(model, Copy({{12, 2}}), 10), 1);
    EXPECT_EQ(bmdlg::SimulationChoices(model, Copy({{12, 1}}), 10), 3);
    // The base list asks only for the addresses up to 31.
    const std::vector<int> bases = bmdlg::BaseAddresses(model, Copy({{5, 2}, {9, 6}}), 4);
    EXPECT_EQ(std::count(bases.begin(), bases.end(), 31), 1);
    for (int excluded : {2, 3, 4, 5, 6, 7, 8, 9})  // every range touching 5 or 9
        EXPECT_EQ(std::count(bases.begin(), bases.end(), excluded), 0) << excluded;
    EXPECT_EQ(std::count(bases.begin(), bases.end(), 10), 1);
}

TEST_F(BusInfoRules, MarksTakeBackOnlyWhatTheyWrote)
{
    // The monitor takes 5 and 6, and a standard slave is already present on 6. Both then carry the
    // same code 5 in the table, so the copy must remember which of them the mark wrote.
    bmdlg::BusCopy copy = Copy({{6, 5}}, 5, 2);
    bmdlg::MarkOwnRange(copy);
    EXPECT_EQ(copy.Code(5), 5);
    EXPECT_EQ(bmdlg::RowOf(copy, 5).code, bmdlg::kCodeMonitor);
    EXPECT_EQ(bmdlg::RowOf(copy, 6).code, bmdlg::kCodeMonitor);
    bmdlg::UnmarkOwnRange(copy);
    EXPECT_EQ(copy.Code(5), 0);
    EXPECT_EQ(copy.Code(6), 5);  // a slave on the bus stays when the monitor moves away

    // A range stored earlier: its code 5 is the mark's own.
    bmdlg::BusCopy stored = Copy({{5, 5}, {6, 5}}, 5, 2);
    // With true, a code 5 found inside the range counts as a mark from an earlier run. Without it,
    // these two addresses would stay behind as slaves once the monitor moves away.
    bmdlg::MarkOwnRange(stored, true);
    bmdlg::UnmarkOwnRange(stored);
    EXPECT_EQ(stored.Code(5), 0);
    EXPECT_EQ(stored.Code(6), 0);
}

// Checks both directions between a slave code and its two check boxes: RowOf turns a code into
// ticks and locks, ApplyCheck turns a click back into a code.
TEST_F(BusInfoRules, GridRowsAndClicks)
{
    struct Row {
        int code;
        // Codes in use, such as 1, 2 and 9, show their tick but are locked, since clearing them
        // would take the slave from a block. 3 and 13 are locked without any tick. Free and merely
        // present codes can be edited.
        bool safe, standard, enabled;
    } rows[] = {
        {0, false, false, true},  {1, false, true, false}, {9, false, true, false},  {2, true, false, false},
        {5, false, true, true},   {6, true, false, true},  {8, true, false, true},   {3, false, false, false},
        {13, false, false, false},
    };
    for (const Row& r : rows) {
        const bmdlg::GridRow row = bmdlg::RowOf(Copy({{4, r.code}}), 4);
        EXPECT_EQ(row.safe, r.safe) << r.code;
        EXPECT_EQ(row.standard, r.standard) << r.code;
        EXPECT_EQ(row.enabled, r.enabled) << r.code;
    }
    // A code outside the known ones is flagged to be kept, so that OK does not replace it with
    // something the boxes can express.
    EXPECT_TRUE(bmdlg::RowOf(Copy({{4, 77}}), 4).keep);
    // A block's use fixes the kind of the slave.
    bmdlg::BusCopy used = Copy({{4, 5}});
    // The code alone would leave both boxes open. The recorded use narrows this to the standard
    // box, so the user cannot turn the slave into a safe one under the block.
    used.use[4] = 2;
    EXPECT_FALSE(bmdlg::RowOf(used, 4).safeEnabled);
    EXPECT_TRUE(bmdlg::RowOf(used, 4).standardEnabled);

    struct Click {
        int before;
        bool safeBox, ticked;
        int after;
    } clicks[] = {
        {0, true, true, 6}, {0, false, true, 5}, {5, true, true, 6}, {6, false, true, 5},
        {8, false, true, 5}, {5, false, false, 0}, {6, true, false, 0},
    };
    for (const Click& c : clicks) {
        bmdlg::BusCopy copy = Copy({{4, c.before}});
        bmdlg::ApplyCheck(copy, 4, c.safeBox, c.ticked);
        EXPECT_EQ(copy.Code(4), c.after) << c.before << (c.safeBox ? " safe " : " standard ") << c.ticked;
    }
}

TEST_F(BusInfoRules, SignalAndOutputLists)
{
    // The copy mixes used, present and free addresses on circuit 1 with the monitor on 8. Address
    // 7 is taken on circuit 2 alone, which is what separates the two circuits in the checks below.
    bmdlg::BusCopy copy = Copy({{2, 1}, {3, 2}, {4, 5}, {5, 6}, {6, 9}, {8, 5}}, 8, 1);
    copy.image[image::kSlaveTable2 + 7] = kSlaveOutputInputSlave;
    auto items = [&](int kind, int current, bool output = false, bool outputCircuit2 = false) {
        bmdlg::SignalListQuery q;
        q.kind = kind;
        q.current = current;
        q.outputList = output;
        q.outputCircuit2 = outputCircuit2;
        return bmdlg::SignalAddressItems(copy, q);
    };
    using V = std::vector<std::string>;
    // Standard: standard slaves, safe slaves (their outputs), the output's input slave;
    // never the monitor's base.
    EXPECT_EQ(items(0, 0), (V{"2", "3", "4", "5", "6", "7*"}));
    // Kind 2 keeps the standard codes 1, 5 and 9. The safe slaves on 3 and 5 drop out, and so does
    // the output's input slave 7*.
    EXPECT_EQ(items(2, 0), (V{"2", "4", "6"}));
    EXPECT_EQ(items(2, 10), (V{"2", "4", "6", "10"}));  // the current address whatever its code
    // The output list: free addresses of its circuit, from 31 down.
    const V output = items(0, 0, true);
    // This list runs opposite to the one above, highest address first, so its first entry is also
    // the one proposed for a new output.
    EXPECT_EQ(output.front(), "31");
    EXPECT_EQ(output.size(), 31u - 6u);  // six codes, the monitor's base among them
    EXPECT_EQ(std::count(output.begin(), output.end(), "7"), 1);
    const V output2 = items(0, 0, true, true);
    EXPECT_EQ(std::count(output2.begin(), output2.end(), "7"), 0);  // taken on circuit 2
    EXPECT_EQ(std::count(output2.begin(), output2.end(), "2"), 1);
}

// --- The dialog ----------------------------------------------------------------------------

// Types the text into the edit key by key, as the user does.
void Type(QLineEdit* edit, const QString& text)
{
    // The edit sees real key events, so its own handling of typed text decides what gets in,
    // character by character; setText would not go that way. sendEvent returns after the event is
    // handled, so the next character meets the updated text.
    for (QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(edit, &press);
    }
}

using dialog_user::Pick;

// Opens the real dialog modally and lets a test act as the user while it is shown. Run covers the
// ways of opening, Ok adds the click on OK, and the results are then read from the model's image,
// from `messages` for the dialog's boxes and from `host` for what the model reports.
class BusInfoDlgTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        DialogServices() = DialogHost{};
        SetMessageHook([this](const MessageRecord& m) {
            messages.push_back(m.text);
            return mrOk;
        });
        // Opening the dialog asks the monitor for its status. This port makes the query fail at
        // once, so the tests need no device and do not wait for a timeout.
        model.Tools().SetComPort(kNoPort);
        model.Tools().SelectLink(false);
    }
    void TearDown() override
    {
        // The hook and the services may capture the fixture or a test's local variables, so both
        // are reset before those go out of scope for good.
        SetMessageHook({});
        DialogServices() = DialogHost{};
    }

    // Opens the dialog; `user` acts while it is shown and ends it; left open, it is cancelled.
    int Run(bool newConfiguration, bool fromBlock, const std::function<void()>& user)
    {
        return dialog_user::WhileShown(dlg, user, [&] { return dlg.Execute(&model, newConfiguration, fromBlock); });
    }
    // Returns mrOk only if OK really closed the dialog. When OK is refused the dialog stays open,
    // Run cancels it, and the caller sees mrCancel.
    int Ok(const std::function<void()>& user, bool fromBlock = false)
    {
        return Run(false, fromBlock, [&] {
            // A test without edits passes {}, an empty function, and calling that would throw.
            if (user)
                user();
            dlg.OKBtn->click();
        });
    }
    // A model with a safe input on address 5 and its slave table.
    void SafeInputOn5()
    {
        // The image is replaced as a whole, so the slave table has to be rebuilt afterwards; the
        // codes in it come from the blocks. Address 5 then counts as in use by a safe slave.
        model.Image() = ImageBuilder().Device(0, kTypeForcedInput).RecordByte(0, 4, 5).Name(0, 10, "Not-Halt").Build();
        model.RebuildSlaveTable();
    }
    // Every byte of the image but the listed ones as before.
    void ExpectOnlyChanged(const ConfigurationImage& before, const std::vector<std::pair<std::size_t, int>>& changes)
    {
        // Compares the full image against the old one with the listed bytes replaced, so a stray
        // write anywhere fails, not just a wrong value in a known field. An empty list means that
        // nothing may have changed.
        ConfigurationImage expected = before;
        for (auto [offset, value] : changes)
            expected[offset] = static_cast<std::uint8_t>(value);
        for (std::size_t i = 0; i < image::kSize; ++i)
            EXPECT_EQ(int(model.Image()[i]), int(expected[i])) << "offset " << i;
    }

    // The order matters: the model is initialised from `host` and `status`, so both must exist
    // before it. The dialog comes after the model and is therefore destroyed first.
    RecordingHost host;
    asi::MonitorStatus status;
    OASiKonfiguration model{&host, status};
    TBMDLG dlg;
    std::vector<QString> messages;
};

TEST_F(BusInfoDlgTest, EachWayOfOpeningShowsItsFirstPage)
{
    SafeInputOn5();
    struct Case {
        bool newConfiguration, fromBlock;
        QWidget* page;
        bool modeEnabled;
    } cases[] = {
        {false, false, dlg.TS_MONITOR, true},
        {true, false, dlg.TS_MONITOR, true},
        {false, true, dlg.TS_BUS, false},
    };
    for (const Case& c : cases) {
        // Page and state are read while the dialog is shown. The user function does not close it,
        // which is why each run ends in mrCancel.
        QWidget* shown = nullptr;
        bool modeEnabled = false;
        EXPECT_EQ(Run(c.newConfiguration, c.fromBlock,
                      [&] {
                          shown = dlg.PC_INFO->currentWidget();
                          modeEnabled = dlg.BMDLG_RG_MODUS->isEnabled();
                      }),
                  mrCancel);
        EXPECT_EQ(shown, c.page) << c.newConfiguration << c.fromBlock;
        EXPECT_EQ(modeEnabled, c.modeEnabled) << c.newConfiguration << c.fromBlock;
    }
    // Without a model the dialog must not open at all, since nothing here would close it.
    EXPECT_EQ(dlg.Execute(nullptr, false, false), mrCancel);

    std::vector<int> topics;
    DialogServices().ShowHelpTopic = [&](int topic) { topics.push_back(topic); };
    Run(false, false, [&] { dlg.HelpBtn->click(); });
    EXPECT_EQ(topics, std::vector<int>{2000});
}

TEST_F(BusInfoDlgTest, OkWritesItsFieldsByteByByteAndCancelKeepsEveryByte)
{
    SafeInputOn5();
    const ConfigurationImage before = model.Image();
    // Changes something on each of the three pages. The same edits run twice, first cancelled and
    // then confirmed, so the byte comparison shows that the edits stay in the dialog until OK.
    auto edit = [&] {
        dlg.M_TITEL->setText(QStringLiteral("Linie 3 \u2013 T\u00FCr"));
        dlg.BMDLG_RG_MODUS->ItemButton(2)->click();
        dlg.PC_INFO->setCurrentWidget(dlg.TS_DIAGNOSE);
        Pick(dlg.BMDLG_COB_ADRESSE, QStringLiteral("10"));
        // One simulated slave in addition to the monitor's own address makes the count 2, so base
        // 10 occupies 10 and 11. That explains the two codes 5 expected there although neither box
        // was clicked.
        dlg.RB_SIM_1->click();
        dlg.BMDLG_RG_AUSWAHL->ItemButton(1)->click();
        dlg.PC_INFO->setCurrentWidget(dlg.TS_BUS);
        dlg.Grid[12].safe->click();
        dlg.Grid[12].standard->click();  // the safe box goes
        dlg.Grid[14].safe->click();
    };
    EXPECT_EQ(Run(false, false, edit), mrCancel);
    ExpectOnlyChanged(before, {});
    EXPECT_TRUE(model.IsEnhancedRange());

    bool safeUnticked = false;
    EXPECT_EQ(Ok([&] {
                  edit();
                  safeUnticked = !dlg.Grid[12].safe->isChecked() && dlg.Grid[12].standard->isChecked();
              }),
              mrOk);
    EXPECT_TRUE(safeUnticked);
    const std::string title = "Linie 3 \x96 T\xFCr";
    std::vector<std::pair<std::size_t, int>> changes = {
        {image::kOutputMode, 2}, {image::kOptionFlags, 4}, {image::kMonitorBaseAddress, 10},
        {image::kMonitorAddressCount, 2}, {kTable1 + 10, 5}, {kTable1 + 11, 5}, {kTable1 + 12, 5},
        {kTable1 + 14, 6}, {image::kTitle + title.size(), 0}};
    for (std::size_t i = 0; i < title.size(); ++i)
        changes.emplace_back(image::kTitle + i, static_cast<std::uint8_t>(title[i]));
    ExpectOnlyChanged(before, changes);
    EXPECT_TRUE(messages.empty());
}

// Opened from a block dialog, the dialog may change slaves and title but not the settings the open
// block depends on. The byte comparison proves that mode, flags and monitor address are left alone
// even though OK was pressed.
TEST_F(BusInfoDlgTest, FromABlockDialogTheModeAndTheRangeStay)
{
    SafeInputOn5();
    const ConfigurationImage before = model.Image();
    bool rangeFixed = false;
    EXPECT_EQ(Ok(
                  [&] {
                      dlg.M_TITEL->setText(QStringLiteral("T"));
                      dlg.Grid[9].standard->click();
                      rangeFixed = !dlg.BMDLG_RB_BASIS->isEnabled() && !dlg.BMDLG_RB_ENHANCED->isEnabled();
                  },
                  true),
              mrOk);
    EXPECT_TRUE(rangeFixed);
    // The title field was empty, so the byte after 'T' is already zero and does not count as a
    // change.
    ExpectOnlyChanged(before, {{kTable1 + 9, 5}, {image::kTitle, 'T'}});
    EXPECT_EQ(model.GetOutputMode(), 1);
}

TEST_F(BusInfoDlgTest, NewConfigurationNeedsTitleAndSlave)
{
    // A new configuration has neither title nor slave, and OK asks for both; one title and one
    // ticked box are just enough.
    model.NewConfiguration();
    EXPECT_EQ(Run(true, false,
                  [&] {
                      dlg.M_TITEL->setText(QStringLiteral("Neu"));
                      dlg.PC_INFO->setCurrentWidget(dlg.TS_BUS);
                      dlg.Grid[3].safe->click();
                      dlg.OKBtn->click();
                  }),
              mrOk);
    EXPECT_EQ(model.GetTitle(), "Neu");
    EXPECT_EQ(model.GetSlaveUsage(3, 0), kSlaveSafePresent);
}

// Each case lacks one thing that OK needs, except "neither", where both texts come in a single
// message and the bus page is shown. The range conflict is found by the model, so it arrives at
// the host and not in the message box.
TEST_F(BusInfoDlgTest, OkRefusals)
{
    struct Case {
        const char* what;
        QString title;
        bool slave;
        bool basis;                 // with an AND gate, which needs the enhanced range
        std::vector<QString> texts; // the dialog's messages
        std::string modelMessage;
        QWidget* page;
    } cases[] = {
        {"no title", QString(), true, false, {QStringLiteral("TEXT_027")}, "", dlg.TS_MONITOR},
        {"no slave", QStringLiteral("T"), false, false, {QStringLiteral("TEXT_028")}, "", dlg.TS_BUS},
        {"neither", QString(), false, false, {QStringLiteral("TEXT_027\n\nTEXT_028")}, "", dlg.TS_BUS},
        {"range", QStringLiteral("T"), true, true, {}, "ERROR_019", dlg.TS_MONITOR},
    };
    for (const Case& c : cases) {
        ImageBuilder builder;
        if (c.slave)
            builder.Slave(3, kSlaveStandardPresent);
        if (c.basis)
            builder.Device(0, kTypeAndGate);
        model.Image() = builder.Build();
        const ConfigurationImage before = model.Image();
        messages.clear();
        host.messages.clear();
        // Read right after the click on OK, before Run cancels the dialog. The mrCancel alone
        // would not show whether the refusal had kept the dialog open.
        bool stayedOpen = false;
        QWidget* page = nullptr;
        EXPECT_EQ(Run(false, false,
                      [&] {
                          dlg.M_TITEL->setText(c.title);
                          if (c.basis)
                              dlg.BMDLG_RB_BASIS->click();
                          dlg.OKBtn->click();
                          stayedOpen = dlg.isVisible();
                          page = dlg.PC_INFO->currentWidget();
                      }),
                  mrCancel)
            << c.what;
        EXPECT_TRUE(stayedOpen) << c.what;
        EXPECT_EQ(messages, c.texts) << c.what;
        EXPECT_EQ(host.messages.size(), c.modelMessage.empty() ? 0u : 1u) << c.what;
        // A failed EXPECT does not stop the test, so the size is checked again before the first
        // message is read.
        if (!c.modelMessage.empty() && !host.messages.empty()) {
            EXPECT_EQ(host.messages[0].key, c.modelMessage) << c.what;
        }
        EXPECT_EQ(page, c.page) << c.what;
        // A refused OK must not leave half of its work behind: neither a byte of the image nor the
        // range may have moved, even in the case that clicked the basic range.
        ExpectOnlyChanged(before, {});
        EXPECT_TRUE(model.IsEnhancedRange()) << c.what;
    }
}

TEST_F(BusInfoDlgTest, TitleIsCutInBytesOfTheCodePage)
{
    // The literal is split because a hex escape takes in all hex digits that follow, and the B
    // would become part of it.
    model.Image() = ImageBuilder().Slave(3, kSlaveStandardPresent).Bytes(image::kTitle, "A\x81" "B").Build();
    // Left as it was, a title keeps even the bytes the code page does not assign.
    EXPECT_EQ(Ok({}), mrOk);
    // An untouched title must not go through text and back, as the byte 0x81 has no character and
    // would not survive the conversion.
    EXPECT_EQ(model.GetTitle(), "A\x81" "B");

    QString typed;
    EXPECT_EQ(Ok([&] {
                  dlg.M_TITEL->clear();
                  Type(dlg.M_TITEL, QStringLiteral("\u03A9"));  // not in the code page
                  // Of the 70 characters 63 fit, one byte each; byte 63 of the field stays free
                  // for the closing zero. The Greek letter typed before them was refused and so
                  // takes up no room.
                  Type(dlg.M_TITEL, QString(70, QChar(0xE4)));
                  typed = dlg.M_TITEL->text();
              }),
              mrOk);
    EXPECT_EQ(typed, QString(63, QChar(0xE4)));
    EXPECT_EQ(model.GetTitle(), std::string(63, '\xE4'));
    EXPECT_EQ(model.Image()[image::kTitle + 63], 0);
}

TEST_F(BusInfoDlgTest, ThreeSimulatedSlavesFallBackNearTheEnd)
{
    SafeInputOn5();
    // The starting values are the opposite of what is expected, so the checks fail if the user
    // function ends early. That can happen, because a failed ASSERT leaves only the function it
    // stands in.
    int count = -1;
    bool zero = false, threeEnabled = true;
    Run(false, false, [&] {
        dlg.PC_INFO->setCurrentWidget(dlg.TS_DIAGNOSE);
        Pick(dlg.BMDLG_COB_ADRESSE, QStringLiteral("28"));
        dlg.RB_SIM_3->click();
        // The base 28 has room for the monitor and three simulated slaves, 28 to 31.
        ASSERT_EQ(dlg.Copy.count, 4);
        Pick(dlg.BMDLG_COB_ADRESSE, QStringLiteral("30"));
        // Base 30 has room for one simulated slave, yet the choice falls back to none and not to
        // the next smaller number, so the count is 1.
        count = dlg.Copy.count;
        zero = dlg.RB_SIM_0->isChecked();
        threeEnabled = dlg.RB_SIM_3->isEnabled();
    });
    EXPECT_EQ(count, 1);
    EXPECT_TRUE(zero);
    EXPECT_FALSE(threeEnabled);
}

TEST_F(BusInfoDlgTest, AsiOutputAndOperatingMode)
{
    // An output block on OSSD 2, no AS-i output yet, basic range.
    auto withOutput = [&](int kind, int address) {
        model.Image() = ImageBuilder()
                            .Device(0, kTypeForcedInput).RecordByte(0, 4, 5)
                            .Device(1, kTypeOutputStop0, 0, ossd::kTwo)
                            .RecordByte(1, 4, static_cast<std::uint8_t>(kind))
                            .RecordByte(1, 8, static_cast<std::uint8_t>(address))
                            .Build();
        // The image was replaced directly, so the slave table and the output settings derived from
        // it must be brought up to date before the dialog opens; otherwise it would show the
        // previous case.
        model.RebuildSlaveTable();
        model.RefreshOutputSettings();
    };
    withOutput(0, 0);
    // Starting from the basic range makes the effect visible: ticking the AS-i output has to
    // switch to the enhanced range and lock the basic one while the output is on.
    ASSERT_EQ(model.SetFunctionRange(false, false), 0);
    bool enhancedForced = false, basisLocked = false;
    EXPECT_EQ(Ok([&] {
                  dlg.M_TITEL->setText(QStringLiteral("T"));
                  dlg.CB_AUSGANG->click();
                  enhancedForced = dlg.BMDLG_RB_ENHANCED->isChecked();
                  basisLocked = !dlg.BMDLG_RB_BASIS->isEnabled();
              }),
              mrOk);
    EXPECT_TRUE(enhancedForced);
    EXPECT_TRUE(basisLocked);
    EXPECT_TRUE(model.IsEnhancedRange());
    // Record byte 8 holds the output's address and byte 4 its kind. 31 is proposed because the
    // search for a free address runs downwards and the safe input occupies only 5.
    EXPECT_EQ((*model.GetDevice(1))[8], 31);  // the first free address from the top
    EXPECT_EQ((*model.GetDevice(1))[4], 3);   // joined to the input circuit: an actuator

    // One switch-off unit: the output group is off and OK stores no AS-i output.
    withOutput(3, 31);
    bool outputOff = false;
    EXPECT_EQ(Ok([&] {
                  dlg.M_TITEL->setText(QStringLiteral("T"));
                  // Mode 0 has a single switch-off unit and no room for the output on OSSD 2. OK
                  // therefore clears both kind and address in the block.
                  dlg.BMDLG_RG_MODUS->ItemButton(0)->click();
                  outputOff = !dlg.CB_AUSGANG->isChecked() && !dlg.CB_AUSGANG->isEnabled();
              }),
              mrOk);
    EXPECT_TRUE(outputOff);
    EXPECT_EQ(model.GetOutputMode(), 0);
    EXPECT_EQ((*model.GetDevice(1))[8], 0);
    EXPECT_EQ((*model.GetDevice(1))[4], 0);

    // Without the output the basic range is taken: the range is judged on what OK stores.
    withOutput(3, 31);
    ASSERT_TRUE(model.IsEnhancedRange());
    EXPECT_EQ(Ok([&] {
                  dlg.M_TITEL->setText(QStringLiteral("T"));
                  // The order counts: the output has to go first, since the basic range stays
                  // locked while it is ticked.
                  dlg.CB_AUSGANG->click();
                  dlg.BMDLG_RB_BASIS->click();
              }),
              mrOk);
    // The host's list is not cleared within this test, so this also shows that the model refused
    // none of the three runs.
    EXPECT_TRUE(host.messages.empty());
    EXPECT_FALSE(model.IsEnhancedRange());
    EXPECT_EQ((*model.GetDevice(1))[8], 0);
}

TEST_F(BusInfoDlgTest, GlobalSignals)
{
    // Diagnostic halt on address 7 of circuit 2, input bit 2; a standard slave on 3.
    model.Image() = ImageBuilder()
                        .Slave(3, kSlaveStandardPresent)
                        .Byte(image::kGlobalSignalHalt, 0x20 | 7)
                        .Byte(image::kGlobalSignalHalt + 1, 0x02)
                        .Build();
    bool wasActive = false;
    EXPECT_EQ(Ok([&] {
                  dlg.M_TITEL->setText(QStringLiteral("T"));
                  dlg.PC_INFO->setCurrentWidget(dlg.TS_DIAGNOSE);
                  wasActive = dlg.CB_ACK_ACTIVATE->isChecked();
                  dlg.CB_ACK_ACTIVATE->click();
              }),
              mrOk);
    EXPECT_TRUE(wasActive);
    // Off: the address bits go, the circuit-2 mark stays.
    EXPECT_EQ(model.Image()[image::kGlobalSignalHalt], 0x20);
    EXPECT_EQ(model.Image()[image::kGlobalSignalHalt + 1], 0);

    // Error unlock on the standard slave 3, bit In-1, negative edge.
    EXPECT_EQ(Ok([&] {
                  dlg.PC_INFO->setCurrentWidget(dlg.TS_DIAGNOSE);
                  dlg.PC_GLOBAL->setCurrentWidget(dlg.TS_FEHLER);
                  dlg.CB_ERR_ACTIVATE->click();
                  Pick(dlg.ErrorGroup->COB_STD_ADRESSE, QStringLiteral("3"));
                  Pick(dlg.ErrorGroup->COB_BIT_ADRESSE, QStringLiteral("In-1"));
                  dlg.RB_ERR_NEGATIV->click();
                  // Leaves the page before OK, so the settings must survive the change of tab and
                  // be stored from a page that is no longer in front.
                  dlg.PC_GLOBAL->setCurrentWidget(dlg.TS_HALT);
              }),
              mrOk);
    EXPECT_EQ(model.Image()[image::kGlobalSignalUnlock], 3);
    // 0x01 stands for the input In-1 and 0x08 for the negative edge.
    EXPECT_EQ(model.Image()[image::kGlobalSignalUnlock + 1], 0x08 | 0x01);
    EXPECT_EQ(model.GetSlaveUsage(3, 0), kSlaveStandard);  // the signal uses the slave
}

TEST_F(BusInfoDlgTest, BlockDialogsReachTheDialogThroughTheirHook)
{
    SafeInputOn5();
    // Creating the dialog also fills in the BusInformation service. SetUp has just reset the
    // services, so this has to come afterwards.
    CreateBusInfoDialog();
    ASSERT_NE(BMDLG, nullptr);
    QWidget* shown = nullptr;
    QTimer::singleShot(0, [&] {
        shown = BMDLG->PC_INFO->currentWidget();
        BMDLG->CancelBtn->click();
    });
    EXPECT_EQ(DialogServices().BusInformation(&model), mrCancel);
    // Has to be compared before the dialog is destroyed, as the page belongs to it. The bus page
    // in front shows that the service opens it the way a block dialog does.
    EXPECT_EQ(shown, BMDLG->TS_BUS);
    DestroyBusInfoDialog();
    // The service must remain callable after the dialog is gone and then answer with cancel,
    // without touching the deleted dialog.
    EXPECT_EQ(DialogServices().BusInformation(&model), mrCancel);
}

// --- The bus search on the simulated monitor ------------------------------------------------

class BusInfoSearchTest : public BusInfoDlgTest {
protected:
    static constexpr int kPort = 153;
    void SetUp() override
    {
        // The base class selects the port without a device, so it has to run first; the
        // simulator's port then replaces it.
        BusInfoDlgTest::SetUp();
        ASSERT_TRUE(sim.Start());
        ::setenv(("VISTEL_COM" + std::to_string(kPort)).c_str(), sim.DevicePath().c_str(), 1);
        asi::CASITools& tools = model.Tools();
        // The port is found through the environment variable set just above, so that and the
        // running simulator must both be in place before SelectLink opens the line.
        tools.SetComPort(kPort);
        ASSERT_TRUE(tools.SelectLink(false));
        tools.Link()->SetStringTimeout(400);
        tools.SetSlavesTimeout(400);
        // A safe input on 5 and an activation switch on the standard slave 9.
        model.Image() = ImageBuilder()
                            .Device(0, kTypeForcedInput).RecordByte(0, 4, 5)
                            .Device(1, kTypeActivationSwitch).RecordByte(1, 6, 9)
                            .Build();
        model.RebuildSlaveTable();
    }
    void TearDown() override
    {
        // The link is closed while the other end still exists. `sim` belongs to this class and is
        // destroyed before the base's model, so leaving it to the destructors would take the
        // simulator away first.
        model.Tools().Link()->Close(true);
        sim.Stop();
        ::unsetenv(("VISTEL_COM" + std::to_string(kPort)).c_str());
        BusInfoDlgTest::TearDown();
    }
    sim::MonitorSim sim;
};

TEST_F(BusInfoSearchTest, FoundSlavesFillTheTables)
{
    sim::SlaveList found{};
    found[5] = 6;    // in use as a safe slave: kept
    found[7] = 1;
    found[9] = 2;    // in use as a standard slave: kept
    found[12] = 6;
    // 255 marks an address as the monitor's own. The two in a row become base 20 with count 2,
    // which the dialog shows as one simulated slave.
    found[20] = 255;
    found[21] = 255;
    sim.SetDetectedSlaves(found);
    bool standard7 = false, safe12 = false, searchable = false, oneSimulated = false;
    QString base;
    EXPECT_EQ(Ok([&] {
                  dlg.M_TITEL->setText(QStringLiteral("T"));
                  dlg.PC_INFO->setCurrentWidget(dlg.TS_BUS);
                  searchable = dlg.SearchBtn->isEnabled();
                  // The search has finished when click returns, so the boxes can be read on the
                  // next line.
                  dlg.SearchBtn->click();
                  standard7 = dlg.Grid[7].standard->isChecked();
                  safe12 = dlg.Grid[12].safe->isChecked();
                  dlg.PC_INFO->setCurrentWidget(dlg.TS_DIAGNOSE);
                  base = dlg.BMDLG_COB_ADRESSE->currentText();
                  oneSimulated = dlg.RB_SIM_1->isChecked();
              }),
              mrOk);
    EXPECT_TRUE(searchable);
    EXPECT_TRUE(standard7);
    EXPECT_TRUE(safe12);
    EXPECT_EQ(base, QStringLiteral("20"));
    EXPECT_TRUE(oneSimulated);
    EXPECT_EQ(messages, std::vector<QString>{QStringLiteral("TEXT_031")});
    EXPECT_TRUE(host.messages.empty());
    const ConfigurationImage& image = model.Image();
    // Addresses 5 and 9 keep the codes of their blocks although the search reported another kind
    // for 9. 20 and 21 carry the code of a present standard slave, which is how the monitor's
    // range is marked in the table.
    EXPECT_EQ(image[kTable1 + 5], kSlaveSafe);
    EXPECT_EQ(image[kTable1 + 7], kSlaveStandardPresent);
    EXPECT_EQ(image[kTable1 + 9], kSlaveStandard);
    EXPECT_EQ(image[kTable1 + 12], kSlaveSafePresent);
    EXPECT_EQ(image[kTable1 + 20], kSlaveStandardPresent);
    EXPECT_EQ(image[kTable1 + 21], kSlaveStandardPresent);
    EXPECT_EQ(image[image::kMonitorBaseAddress], 20);
    EXPECT_EQ(image[image::kMonitorAddressCount], 2);
}

TEST_F(BusInfoSearchTest, AFailedSearchChangesNothing)
{
    struct Case {
        const char* what;
        // The simulator answers the search command !Q with these lines: none at all lets the
        // request time out, and !N refuses it. Both must end the same way for the user.
        std::vector<std::string> answer;  // empty: no answer
    } cases[] = {{"no answer", {}}, {"refused", {"!N"}}};
    for (const Case& c : cases) {
        sim.Script("!Q", c.answer);
        messages.clear();
        host.messages.clear();
        bmdlg::BusCopy before, after;
        Run(false, false, [&] {
            // The copies are taken while the dialog is open, since that is where a failed search
            // could leave traces; the model is not written before OK.
            before = dlg.Copy;
            dlg.SearchBtn->click();
            after = dlg.Copy;
        });
        EXPECT_EQ(before.image, after.image) << c.what;
        EXPECT_EQ(before.base, after.base) << c.what;
        EXPECT_TRUE(messages.empty()) << c.what;
        EXPECT_EQ(host.messages.size(), 1u) << c.what;  // the model reports it
    }
}

TEST_F(BusInfoSearchTest, NoSearchWithoutAnAnsweringMonitorOrWhileDiagnosisRuns)
{
    // With !M unanswered the dialog gets no status when it opens and must keep the search button
    // disabled.
    sim.Script("!M", {});
    bool searchable = true;
    Run(false, false, [&] { searchable = dlg.SearchBtn->isEnabled(); });
    EXPECT_FALSE(searchable);

    // The first opening has already sent its query. The log is emptied so that the check at the
    // end sees just the second opening, during which nothing at all may go out.
    sim.ClearLog();
    DialogServices().IsDiagnosisRunning = [] { return true; };
    bool okEnabled = true;
    // Back to true, so that a false at the end can only come from the second run.
    searchable = true;
    Run(false, false, [&] {
        searchable = dlg.SearchBtn->isEnabled();
        okEnabled = dlg.OKBtn->isEnabled();
    });
    EXPECT_FALSE(searchable);
    EXPECT_FALSE(okEnabled);
    EXPECT_TRUE(sim.ReceivedLines().empty());  // the diagnosis owns the line
}

// Every address box shows whole, inside the visible part of the scroll box, at the size the
// dialog opens with, in both languages.
TEST_F(BusInfoDlgTest, TheAddressGridFitsItsPage)
{
    auto database = vistel::db::Database::OpenReadOnly(VISTEL_TEST_DATABASE);
    ASSERT_TRUE(database);
    Translate translator(*database);
    QMenu menu;
    for (const char* item : {"LanguageItem_DE", "LanguageItem_EN"})
        menu.addAction(QLatin1String(item))->setObjectName(QLatin1String(item));
    translator.LoadTables(&model, &menu);
    for (int language : {0, 1}) {
        SCOPED_TRACE(language);
        // The menu's actions are in the order German, English, so the loop value selects the
        // language. Label texts differ in length and can shift the grid, which is why it is
        // measured in both.
        translator.LanguageItemClick(menu.actions()[language], nullptr);
        translator.TranslateForm(&dlg);
        // Opening from a block puts the bus page in front, so the grid is laid out without a
        // change of page.
        Run(false, true, [&] {
            // Lets the pending layout and resize events run; positions read earlier would not be
            // final.
            QApplication::processEvents();
            const QRect visible = dlg.ScrollBox->viewport()->rect();
            for (int a = 1; a <= 31; ++a)
                for (QCheckBox* box : {dlg.Grid[a].safe, dlg.Grid[a].standard}) {
                    SCOPED_TRACE(box->objectName().toStdString());
                    EXPECT_GE(box->height(), box->sizeHint().height()) << "the tick shows whole";
                    EXPECT_GE(box->width(), box->sizeHint().width());
                    // The box lies inside nested widgets, so its position is converted to the
                    // viewport's coordinates before it is compared with the visible rectangle. A
                    // box that needs scrolling falls outside and fails.
                    const QRect at(box->mapTo(dlg.ScrollBox->viewport(), QPoint(0, 0)), box->size());
                    EXPECT_TRUE(visible.contains(at)) << at.y() << "+" << at.height() << " in " << visible.height();
                }
            for (QLabel* head : {dlg.LB_NOTUSED_SC, dlg.LB_NOTUSED_NTC})
                EXPECT_GE(head->x(), 0) << head->text().toStdString();
            if (const char* folder = std::getenv("VISTEL_BMDLG_SCREENSHOTS"))
                dlg.grab().save(QDir(folder).filePath(QStringLiteral("bmdlg_grid_%1.png").arg(language)));
        });
    }
}

// Pictures of the three pages and the second signal page, kept where a folder is named:
// VISTEL_SCREENSHOT_DIR=/tmp/pictures
TEST_F(BusInfoDlgTest, Screenshots)
{
    const PictureFolder pictures;
    const QString folder = pictures.Path();
    // Fills the fields that the pictures are to show: a safe input, an output with AS-i address
    // 31, a halt signal on slave 9 and a monitor on 20 and 21.
    model.Image() = ImageBuilder()
                        .Device(0, kTypeForcedInput).RecordByte(0, 4, 5)
                        .Device(1, kTypeOutputStop0, 0, ossd::kTwo).RecordByte(1, 4, 3).RecordByte(1, 8, 31)
                        .Slave(9, kSlaveStandardPresent)
                        .Byte(image::kGlobalSignalHalt, 9).Byte(image::kGlobalSignalHalt + 1, 0x01)
                        .Byte(image::kMonitorBaseAddress, 20).Byte(image::kMonitorAddressCount, 2)
                        .Bytes(image::kTitle, "Linie 3")
                        .Build();
    model.RebuildSlaveTable();
    model.RefreshOutputSettings();
    // The texts as the program shows them.
    auto database = vistel::db::Database::OpenReadOnly(VISTEL_TEST_DATABASE);
    ASSERT_TRUE(database);
    Translate translator(*database);
    translator.LoadTables(&model, nullptr);
    translator.TranslateForm(&dlg);
    Run(false, false, [&] {
        auto save = [&](QWidget* page, const char* name) {
            // A page gets its layout when it comes to the front, so it is selected and the events
            // are run before the window is captured.
            dlg.PC_INFO->setCurrentWidget(page);
            QApplication::processEvents();
            EXPECT_TRUE(dlg.grab().save(QDir(folder).filePath(QLatin1String(name))));
        };
        save(dlg.TS_MONITOR, "bmdlg_monitor.png");
        save(dlg.TS_BUS, "bmdlg_bus.png");
        save(dlg.TS_DIAGNOSE, "bmdlg_diagnose.png");
        // The signal pages are tabs within the diagnosis page. The inner tab is switched first,
        // and saving the same outer page again then gives a different picture.
        dlg.PC_GLOBAL->setCurrentWidget(dlg.TS_FEHLER);
        save(dlg.TS_DIAGNOSE, "bmdlg_fehler.png");
    });
}

}  // namespace
