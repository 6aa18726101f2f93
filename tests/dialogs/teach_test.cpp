// Code-table teaching: the evaluation of error lines and code tables into LED states, and
// whole teach runs of the dialog against the simulated monitor on both link kinds.
#include "PictureFolder.h"
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Asitools.h"
#include "Database.h"
#include "Language.h"
#include "ImageBuilder.h"
#include "MonitorSim.h"
#include "OASiKonfiguration.h"
#include "RecordingHost.h"
#include "TPASSDLG.h"
#include "TTeachDlg.h"

namespace {

using namespace ledcolour;

constexpr std::array<std::uint8_t, 4> kGoodTable{0x15, 0x64, 0x79, 0xAB};    // valid, both switches
constexpr std::array<std::uint8_t, 4> kOtherTable{0x36, 0x47, 0x9A, 0xBD};   // valid too
constexpr std::array<std::uint8_t, 4> kBrokenTable{0x12, 0x34, 0x56, 0x78};  // values 1 to 8: invalid

// Each address owns four bytes, counted from address 0: the table of address 2 starts 8 bytes into
// the block.
void PutTable(ConfigurationImage& image, int address, const std::array<std::uint8_t, 4>& table)
{
    std::copy(table.begin(), table.end(), image.begin() + image::kCodeTables + 4 * address);
}

// Reduces the reported messages to their keys, in the order they came, so that tests do not depend
// on texts or arguments.
std::vector<std::string> Keys(const RecordingHost& host)
{
    std::vector<std::string> keys;
    for (const auto& m : host.messages)
        keys.push_back(m.key);
    return keys;
}

// --- Evaluation, without a monitor ---------------------------------------------------------

class TeachEvaluation : public testing::Test {
protected:
    void SetUp() override
    {
        // Safe slaves on 1 to 3 (code 2) and on 4 (6: present, not in use); 5 a standard slave.
        model.Image() = ImageBuilder().Devices(3).SafeSlavesInUse().Build();
        model.Image()[image::kSlaveTable1 + 4] = 6;
        model.Image()[image::kSlaveTable1 + 5] = 1;
        dlg.SetModel(&model);
    }

    RecordingHost host;
    asi::MonitorStatus status;
    // Takes the host and the status declared above it, so these come first and outlive it. The
    // dialog follows and is destroyed before the model it was given.
    OASiKonfiguration model{&host, status};
    TTeachDlg dlg;
};

TEST_F(TeachEvaluation, ErrorLinesSetTheStatesOfTheirAddresses)
{
    // The two "before" columns are set first, because a line's effect depends on them. In code 20
    // the second number is the switch state, in 21 a detail and in 22 the first of two addresses;
    // the last number is an address. For example "20,3,7" turns address 7 into code 1 with switch
    // state 3, while a table already correct (4) keeps its 4.
    const struct {
        const char* name;
        std::string lines;
        int address;
        int codeBefore;
        int switchBefore;
        int code;
        int switches;
    } cases[] = {
        {"code unknown takes the switch state", "%Error 20,3,7\n", 7, 0, 0, 1, 3},
        {"blanks before the numbers", "%Error 20, 4, 7\r\n", 7, 0, 0, 1, 4},
        {"a correct table stays correct", "%Error 20,5,7\n", 7, 4, 0, 4, 5},
        {"an unknown switch state reads as a fault", "%Error 20,42,7\n", 7, 0, 0, 1, 7},
        {"no communication, monitor detail set: defect", "%Error 21,1,9\n", 9, 0, 0, 1, 7},
        {"no communication, no detail: open", "%Error 21,0,9\n", 9, 0, 0, 1, 255},
        {"no communication keeps an earlier switch state", "%Error 21,1,9\n", 9, 0, 4, 1, 4},
        {"the same table twice marks the first", "%Error 22,3,9\n", 3, 4, 0, 3, 8},
        {"the same table twice marks the second", "%Error 22,3,9\n", 9, 0, 0, 3, 8},
        {"an address out of range is ignored", "%Error 20,3,32\n%Error 20,3,0\n", 1, 0, 0, 0, 0},
        {"other lines and malformed ones are ignored", "%INFO 20,1,1\n%Error 20,x,1\n%Error 20,1\n", 1, 0, 0, 0, 0},
        {"an unknown code is ignored", "%Error 5,1,1\n", 1, 0, 0, 0, 0},
        {"several lines", "%Error 20,3,2\n%Error 21,0,1\n", 1, 0, 0, 1, 255},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Wipes what the previous case left behind, as all cases share the fixture's dialog. The
        // states have to be set after this call and before parsing.
        dlg.ClearSlaveStates(true);
        dlg.SetCodeTableState(c.address, c.codeBefore);
        dlg.SetSwitchState(c.address, c.switchBefore);
        dlg.SetErrorLines(c.lines);
        dlg.ParseErrorLines();
        EXPECT_EQ(dlg.CodeTableState(c.address), c.code);
        EXPECT_EQ(dlg.SwitchStateOf(c.address), c.switches);
    }
}

TEST_F(TeachEvaluation, CodeTablesOfTheModelDecideTheStates)
{
    ConfigurationImage& image = model.Image();
    // One valid and one invalid table; the two assertions below make sure the model judges them
    // that way, since the expectations rest on it.
    PutTable(image, 1, kGoodTable);
    PutTable(image, 2, kBrokenTable);
    // 3 and 4 empty; 5 has a table but no safe slave.
    PutTable(image, 5, kGoodTable);
    ASSERT_EQ(model.CheckCodeTable(1), 0);
    ASSERT_NE(model.CheckCodeTable(2), 0);

    dlg.ClearSlaveStates(true);
    // Address 4 keeps this state although its table in the model is empty. Address 5 loses it
    // despite a valid table, because its slave is not a safe one.
    dlg.SetCodeTableState(4, TTeachDlg::kCodeOk);  // taught in an earlier pass
    dlg.SetCodeTableState(5, TTeachDlg::kCodeOk);
    dlg.EvaluateCodeTables();
    const struct {
        int address;
        int code;
        int switches;
    } expected[] = {{1, 4, 0}, {2, 1, 7}, {3, 1, 255}, {4, 4, 255}, {5, 0, 0}, {6, 0, 0}};
    // The broken table at 2 gives "missing" with switch state 7, the empty one at 3 "missing" with
    // 255. Address 6 has no slave and stays at 0 for both.
    for (const auto& e : expected) {
        SCOPED_TRACE(e.address);
        EXPECT_EQ(dlg.CodeTableState(e.address), e.code);
        EXPECT_EQ(dlg.SwitchStateOf(e.address), e.switches);
    }
    // Only the correct table is kept for the final write.
    const auto& taught = dlg.TaughtTables();
    // Four bytes per address, so +4 is address 1. Everything from address 2 on must be zero,
    // including 4, which counts as correct but had no table to keep, and 5, whose valid table
    // belongs to no safe slave.
    EXPECT_TRUE(std::equal(kGoodTable.begin(), kGoodTable.end(), taught.begin() + 4));
    EXPECT_TRUE(std::all_of(taught.begin() + 8, taught.end(), [](std::uint8_t b) { return b == 0; }));
}

TEST_F(TeachEvaluation, DuplicateTablesStayYellowWhateverTheTableSays)
{
    PutTable(model.Image(), 3, kGoodTable);
    // The order matters: the line marks 3 and 9 as duplicates, and the evaluation after it must
    // leave the mark on 3 although the table there is valid.
    dlg.ClearSlaveStates(true);
    dlg.SetErrorLines("%Error 22, 3, 9\n");
    dlg.ParseErrorLines();
    dlg.EvaluateCodeTables();
    dlg.RefreshLEDs();
    EXPECT_EQ(dlg.CodeTableState(3), TTeachDlg::kCodeTwice);
    EXPECT_EQ(dlg.CodeLED(3)->Colour(), kYellow);
    // 9 is no safe slave of this configuration: the evaluation makes it white.
    EXPECT_EQ(dlg.CodeTableState(9), TTeachDlg::kNoSafeSlave);
    EXPECT_EQ(dlg.CodeLED(3)->toolTip(), QStringLiteral("LB_CODE_DUPLICAT"));
}

TEST_F(TeachEvaluation, StatesShowAsLedColoursAndHints)
{
    // Read as code state and switch state, then the LEDs. Only the defect states 2 and 7 blink.
    // State 4 means the first switch open and the second closed, 5 the reverse, 3 and 255 both
    // open. With a correct code and nothing reported (4/0), both switches count as closed.
    const struct {
        int code;
        int switches;
        LedColour ct;
        bool checked;
        LedColour s1;
        LedColour s2;
        bool blinking;
        const char* ctHint;
        const char* s1Hint;
    } cases[] = {
        {0, 0, kWhite, false, kWhite, kWhite, false, "LB_NOSCIN", "LB_NOSCIN"},
        {1, 1, kRed, false, kSilver, kSilver, false, "LB_CODE_MISSING", "LB_NOCOMM"},
        {1, 2, kRed, false, kLightRed, kLightRed, true, "LB_CODE_MISSING", "LB_DEFECT"},
        {1, 7, kRed, false, kLightRed, kLightRed, true, "LB_CODE_MISSING", "LB_DEFECT"},
        {1, 3, kRed, false, kLightRed, kLightRed, false, "LB_CODE_MISSING", "LB_S12_OPEN"},
        {1, 255, kRed, false, kLightRed, kLightRed, false, "LB_CODE_MISSING", "LB_S12_OPEN"},
        {1, 4, kRed, false, kLightRed, kLightGreen, false, "LB_CODE_MISSING", "LB_S12_OPEN"},
        {1, 5, kRed, false, kLightGreen, kLightRed, false, "LB_CODE_MISSING", "LB_S12_CLOSED"},
        {4, 0, kGreen, true, kLightGreen, kLightGreen, false, "LB_CODE_OK", "LB_S12_CLOSED"},
        {4, 4, kGreen, true, kLightRed, kLightGreen, false, "LB_CODE_OK", "LB_S12_OPEN"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.code) + "/" + std::to_string(c.switches));
        // The same address is used for all cases, so a refresh must also take back the blinking,
        // check mark and click action of the case before.
        dlg.SetCodeTableState(7, c.code);
        dlg.SetSwitchState(7, c.switches);
        dlg.RefreshLEDs();
        EXPECT_EQ(dlg.CodeLED(7)->Colour(), c.ct);
        EXPECT_EQ(dlg.CodeLED(7)->Checked(), c.checked);
        EXPECT_EQ(dlg.S1LED(7)->Colour(), c.s1);
        EXPECT_EQ(dlg.S2LED(7)->Colour(), c.s2);
        EXPECT_EQ(dlg.S1LED(7)->Blinking(), c.blinking);
        EXPECT_EQ(dlg.S2LED(7)->Blinking(), c.blinking);
        EXPECT_EQ(dlg.CodeLED(7)->toolTip(), QString::fromLatin1(c.ctHint));
        EXPECT_EQ(dlg.S1LED(7)->toolTip(), QString::fromLatin1(c.s1Hint));
        // The action is present for every code state in the table but 0, that is for the red and
        // green LEDs but not for the white one.
        EXPECT_EQ(bool(dlg.CodeLED(7)->OnDblClick), c.code != 0);
    }
    // The yellow LED keeps the switch LEDs as they were.
    dlg.SetCodeTableState(7, TTeachDlg::kCodeTwice);
    dlg.RefreshLEDs();
    EXPECT_EQ(dlg.S1LED(7)->Colour(), kLightRed);
    EXPECT_EQ(dlg.S2LED(7)->Colour(), kLightGreen);
}

TEST_F(TeachEvaluation, LayoutAndLegendFollowTheForm)
{
    // Rows are 15 pixels apart, counted from 20. Address 1 is at 20 + 15 = 35 and 15 at 245; the
    // second column, 135 to the right, starts with 16 at 20 and ends with 31 at 20 + 15 * 15 =
    // 245. Within a column the three LEDs stand at 50, 80 and 100.
    EXPECT_EQ(dlg.size(), QSize(462, 363));
    EXPECT_EQ(dlg.CodeLED(1)->pos(), QPoint(50, 35));
    EXPECT_EQ(dlg.S1LED(15)->pos(), QPoint(80, 245));
    EXPECT_EQ(dlg.CodeLED(16)->pos(), QPoint(135 + 50, 20));
    EXPECT_EQ(dlg.S2LED(31)->pos(), QPoint(135 + 100, 245));
    EXPECT_EQ(dlg.CodeLED(5)->GetAddress(), 5);
    // Only the code LED carries its slave address; a switch LED has 0 and cannot be used to find
    // the slave.
    EXPECT_EQ(dlg.S1LED(5)->GetAddress(), 0);
    // In the order of the legend. Entries 5 and 6 share light red and differ only in blinking.
    const LedColour legend[] = {kWhite, kRed, kYellow, kGreen, kSilver, kLightRed, kLightRed, kLightGreen};
    for (std::size_t i = 0; i < dlg.LegendLEDs().size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(dlg.LegendLEDs()[i]->Colour(), legend[i]);
        EXPECT_EQ(dlg.LegendLEDs()[i]->Checked(), i == 3);
        EXPECT_EQ(dlg.LegendLEDs()[i]->Blinking(), i == 6);
    }
    // The blink timer drives the legend too.
    dlg.OnLEDTimer();
    EXPECT_EQ(dlg.LegendLEDs()[6]->ShownColour(), kWhite);
}

TEST_F(TeachEvaluation, DoubleClickEditsTheCodeOfARedOrGreenLedOnly)
{
    // Records what the dialog offers for editing, before the callback overwrites it.
    std::vector<std::pair<int, std::uint32_t>> edits;
    dlg.EditCode = [&](int address, std::uint32_t& code) {
        edits.emplace_back(address, code);
        code = 0x36479ABD;
        return true;
    };
    dlg.ClearSlaveStates(true);
    dlg.EvaluateCodeTables();
    dlg.RefreshLEDs();
    ASSERT_EQ(dlg.CodeLED(6)->Colour(), kWhite);
    EXPECT_FALSE(dlg.CodeLED(6)->OnDblClick);  // a white LED does nothing

    // Empty in the model: the dialog offers what it kept as correct before.
    PutTable(model.Image(), 2, kGoodTable);
    // Evaluating while the table is valid makes the dialog keep a copy. The model's table is then
    // emptied, so the offered code can only come from that copy.
    dlg.EvaluateCodeTables();
    PutTable(model.Image(), 2, {0, 0, 0, 0});
    dlg.RefreshLEDs();
    // Calling an empty std::function would throw, so this has to be an assertion that ends the
    // test.
    ASSERT_TRUE(dlg.CodeLED(2)->OnDblClick);
    dlg.CodeLED(2)->OnDblClick(dlg.CodeLED(2));
    ASSERT_EQ(edits.size(), 1u);
    // The four table bytes form the number with the first byte highest: 15 64 79 AB becomes
    // 0x156479AB. The new code goes back the same way, 0x36479ABD becoming 36 47 9A BD.
    EXPECT_EQ(edits[0], std::make_pair(2, std::uint32_t(0x156479AB)));
    const std::uint8_t* table = model.Image().data() + image::kCodeTables + 8;
    EXPECT_EQ(std::vector<std::uint8_t>(table, table + 4), (std::vector<std::uint8_t>{0x36, 0x47, 0x9A, 0xBD}));
    EXPECT_EQ(dlg.CodeTableState(2), TTeachDlg::kCodeOk);
    EXPECT_EQ(dlg.CodeLED(2)->Colour(), kGreen);

    // A cancelled edit changes nothing.
    dlg.EditCode = [](int, std::uint32_t& code) {
        // Changed although the edit is refused, to show that the dialog goes by the return value
        // and drops the number.
        code = 1;
        return false;
    };
    dlg.CodeLED(3)->OnDblClick(dlg.CodeLED(3));
    const std::uint8_t* third = model.Image().data() + image::kCodeTables + 12;
    EXPECT_EQ(std::vector<std::uint8_t>(third, third + 4), (std::vector<std::uint8_t>{0, 0, 0, 0}));
}

// --- Teach runs against the simulated monitor -------------------------------------------------

enum class LinkKind { Direct, Adapter };

// Names the test instances by link, so that a filter or a failure message shows which one ran.
std::string KindName(const testing::TestParamInfo<LinkKind>& info)
{
    return info.param == LinkKind::Adapter ? "Adapter" : "Direct";
}

class TeachRun : public testing::TestWithParam<LinkKind> {
protected:
    // Selects the environment variable VISTEL_COM153, through which the model's port is led to the
    // simulated device.
    static constexpr int kPort = 153;
    // Used for the link and for the teach command alike; short, so that runs in which nothing
    // answers stay quick.
    static constexpr int kLineTimeoutMs = 400;
    static constexpr const char* kPassword = "4711";

    // The simulator has to run before its device path can be put into the environment, and that
    // has to be there before the link is selected. The model and the monitor then start with the
    // same configuration.
    void SetUp() override
    {
        ASSERT_TRUE(sim.Start());
        ::setenv(("VISTEL_COM" + std::to_string(kPort)).c_str(), sim.DevicePath().c_str(), 1);
        // Simulator and model must speak the same protocol; both are derived from the test
        // parameter.
        sim.SetDialect(Adapter() ? sim::Dialect::Adapter : sim::Dialect::Text);
        sim.SetPassword(kPassword);
        asi::CASITools& tools = model.Tools();
        tools.SetComPort(kPort);
        tools.SetAdapter(Adapter());
        ASSERT_TRUE(tools.SelectLink(Adapter()));
        tools.Link()->SetStringTimeout(kLineTimeoutMs);
        tools.SetTeachTimeout(kLineTimeoutMs);

        // Safe slaves on 1, 2 and 3, as downloaded into the monitor; nothing taught yet.
        model.Image() = ImageBuilder().Devices(3).SafeSlavesInUse().Bytes(image::kTitle, "Press 4").Build();
        // Clears the modified mark, so that IsModified tells after a run whether the run itself
        // changed the model.
        model.MarkSaved();
        sim::Image inMonitor{};
        std::copy(model.Image().begin(), model.Image().end(), inMonitor.begin());
        sim.SetImage(inMonitor);
        ASSERT_EQ(model.QueryStatus(0), 0);  // the firmware the final write needs
        // Copied after the status query, so that anything the query changes counts as part of the
        // starting state.
        before = model.Image();
        monitorBefore = sim.GetImage();

        // The runs take the password from this global window. The edit field is filled directly,
        // as if the user had entered it.
        PASSDLG = new TPASSDLG(nullptr);
        PASSDLG->PasswordEdit()->setText(QString::fromLatin1(kPassword));
        // The global is set to the fixture's own dialog, the one the tests look at.
        TeachDlg = &dlg;
    }
    void TearDown() override
    {
        // The order is needed: the abort flag makes a running command give up, the join waits for
        // it, and only then are the link closed and the simulator stopped, which the worker might
        // still be using.
        model.Status().abort = 1;
        model.Tools().JoinWorker();
        model.Tools().Link()->Close(true);
        sim.Stop();
        ::unsetenv(("VISTEL_COM" + std::to_string(kPort)).c_str());
        delete PASSDLG;
        PASSDLG = nullptr;
    }

    bool Adapter() const { return GetParam() == LinkKind::Adapter; }

    // Code tables with `tables` at their addresses.
    static std::vector<std::uint8_t> Codes(const std::vector<std::pair<int, std::array<std::uint8_t, 4>>>& tables)
    {
        // 32 addresses of 4 bytes. Addresses that are not listed stay zero, which reads as not
        // taught.
        std::vector<std::uint8_t> codes(128, 0);
        for (const auto& [address, table] : tables)
            std::copy(table.begin(), table.end(), codes.begin() + 4 * address);
        return codes;
    }
    // A teach that reports `address` as not answering; the text link says so in an error
    // line, the adapter in its status byte.
    sim::MonitorSim::TeachRound Silent(int address, std::vector<std::uint8_t> codes) const
    {
        // Both forms of the report are filled in, so a test can use the same round for either
        // link.
        sim::MonitorSim::TeachRound round;
        round.error_lines = {"%Error 21, 0, " + std::to_string(address)};
        round.status[address] = 2;
        round.codes = std::move(codes);
        return round;
    }
    static sim::MonitorSim::TeachRound Taught(std::vector<std::uint8_t> codes)
    {
        sim::MonitorSim::TeachRound round;
        round.codes = std::move(codes);
        return round;
    }
    // Keeps the standing teach settings reporting `address` for ever.
    void NeverAnswers(int address)
    {
        // These apply once the scripted rounds are used up. A test that scripts one round and then
        // calls this gets that round first and the silent slave in the teaches after it.
        sim.SetTeachErrorLines({"%Error 21, 0, " + std::to_string(address)});
        sim::SlaveList status{};
        status[address] = 2;
        sim.SetTeachStatus(status);
    }
    int TeachCommands() const
    {
        // Counts in the form the link uses: on the adapter frames with function 0x0D, without the
        // closing poll, a two-byte payload ending in "!"; on the text link lines that begin with
        // "!T".
        if (Adapter()) {
            const auto frames = sim.ReceivedFrames();
            // A teach starts with the password frame; the closing poll carries "!".
            return int(std::count_if(frames.begin(), frames.end(), [](const sim::ReceivedFrame& f) {
                return f.function == 0x0D && !(f.payload.size() == 2 && f.payload[1] == '!');
            }));
        }
        const auto lines = sim.ReceivedLines();
        // Searching backwards from position 0 can match only at the start, so this tests for the
        // prefix.
        return int(std::count_if(lines.begin(), lines.end(),
                                 [](const sim::ReceivedLine& l) { return l.text.rfind("!T", 0) == 0; }));
    }
    std::vector<std::uint8_t> ModelCodes() const
    {
        // Copies out all 32 tables, 128 bytes, so that the result compares directly with what
        // Codes builds.
        const std::uint8_t* p = model.Image().data() + image::kCodeTables;
        return {p, p + 128};
    }
    std::vector<std::uint8_t> MonitorCodes() const
    {
        const sim::Image image = sim.GetImage();
        return {image.begin() + image::kCodeTables, image.begin() + image::kCodeTables + 128};
    }
    // Everything but the code tables as before the run.
    bool RestIsAsBefore() const
    {
        // Compares the part before the tables and the part after them; the 128 bytes between are
        // the ones a run may change.
        return std::equal(before.begin(), before.begin() + image::kCodeTables, model.Image().begin()) &&
               std::equal(before.begin() + image::kCodeTables + 128, before.end(),
                          model.Image().begin() + image::kCodeTables + 128);
    }

    // Calls `step` every 10 ms while the dialog runs, until it answers true. A run that
    // takes too long is cancelled and fails the test.
    void WhileShown(std::function<bool()> step)
    {
        // RunTeach blocks in the dialog's event loop, so the script runs from a timer in that
        // loop. It has to be set up before RunTeach is called.
        auto* timer = new QTimer(&dlg);
        // Shared pointers, because the lambda goes on using them after this function has returned.
        auto clock = std::make_shared<QElapsedTimer>();
        auto finished = std::make_shared<bool>(false);
        clock->start();
        QObject::connect(timer, &QTimer::timeout, &dlg, [this, timer, clock, finished, step] {
            // Sets the abort flag as well as clicking Cancel, since the dialog closes only after
            // its running command has ended. RunTeach then returns and the test fails instead of
            // hanging.
            if (clock->elapsed() > 30000) {
                ADD_FAILURE() << "the teach run did not end; state " << dlg.State();
                timer->stop();
                model.Status().abort = 1;
                dlg.CancelBtn->click();
                return;
            }
            // A finished script is not called again, but the timer runs on, so the time limit
            // still covers the rest of the run.
            if (!*finished)
                *finished = step();
        });
        timer->start(10);
    }
    // One step of a scripted run: once `ready` holds, `act` runs and the next step waits.
    struct Step {
        // Asked on each tick until it answers true, so it should have no effects of its own.
        std::function<bool()> ready;
        std::function<void()> act;
    };
    // Plays `steps` one after the other while the dialog runs; `done` counts those taken.
    void WhileShownInSteps(std::vector<Step> steps, int& done)
    {
        // `done` is held by reference and must live until the run is over. At the last step the
        // lambda answers true and is not called again, so the index never passes the end of the
        // list.
        WhileShown([steps = std::move(steps), &done] {
            if (!steps[done].ready())
                return false;
            steps[done].act();
            return ++done == int(steps.size());
        });
    }
    // The last step of a run that completes: OK.
    Step ConfirmStep()
    {
        // Waits for the enabled button as well as the state, since a click on a disabled button
        // does nothing.
        return {[this] { return Completed(); }, [this] { dlg.OKBtn->click(); }};
    }
    // The dialog has reached its end: OK enabled.
    bool Completed() const { return dlg.State() == 10 && dlg.OKBtn->isEnabled(); }
    // Stopped, and the dialog has shown it.
    bool Stopped() const { return dlg.State() == 11 && !dlg.UpDate->isActive(); }

    sim::MonitorSim sim;
    asi::MonitorStatus status;
    RecordingHost host;
    // Declared after the host and status it refers to and before the dialog, so destruction runs
    // the other way: dialog, model, then what the model uses.
    OASiKonfiguration model{&host, status};
    TTeachDlg dlg;
    // The model's starting image; a run that is cancelled must end with exactly these bytes.
    ConfigurationImage before{};
    sim::Image monitorBefore{};
};

// Runs each TeachRun test once per link.
INSTANTIATE_TEST_SUITE_P(Links, TeachRun, testing::Values(LinkKind::Direct, LinkKind::Adapter), KindName);

TEST_P(TeachRun, FirstTeachWithoutErrorsKeepsTheTablesWithoutShowingTheDialog)
{
    const auto codes = Codes({{1, kGoodTable}, {2, kOtherTable}, {3, kGoodTable}});
    sim.ScriptTeach({Taught(codes)});
    bool shown = false;
    WhileShown([&] {
        // Samples on every tick and remembers, because the dialog would be closed again by the
        // time RunTeach returns. Answering false keeps the sampling going.
        shown = shown || dlg.isVisible();
        return false;
    });
    // 1 is the result of a completed teach; the cancelled runs in the tests below give 2.
    EXPECT_EQ(dlg.RunTeach(&model), 1);
    EXPECT_FALSE(shown);
    EXPECT_EQ(ModelCodes(), codes);
    EXPECT_TRUE(RestIsAsBefore());
    EXPECT_TRUE(model.IsModified());
    EXPECT_TRUE(Keys(host).empty());
    EXPECT_EQ(sim.CommitCount(), 0);
    EXPECT_TRUE(PASSDLG->Password() == QLatin1String(kPassword)) << "the window keeps its own";
}

TEST_P(TeachRun, RunEndsWithTheMonitorsCodeTablesInTheModel)
{
    // First teach: 3 silent, 1 and 2 learned; the second teach learns all three.
    const auto partial = Codes({{1, kGoodTable}, {2, kOtherTable}});
    const auto all = Codes({{1, kGoodTable}, {2, kOtherTable}, {3, kGoodTable}});
    // The silent slave in round one brings the dialog up, round two completes the set. Addresses 1
    // and 3 get the same table and still turn green, because neither round reports a duplicate.
    sim.ScriptTeach({Silent(3, partial), Taught(all)});
    int reached = 0;
    WhileShown([&] {
        // The buttons and LEDs are checked at this moment, as OK closes the dialog.
        if (Completed()) {
            reached = 10;
            EXPECT_TRUE(dlg.OKBtn->isEnabled());
            EXPECT_FALSE(dlg.StartStopBtn->isEnabled());
            EXPECT_EQ(dlg.CodeLED(3)->Colour(), kGreen);
            EXPECT_EQ(dlg.CodeLED(4)->Colour(), kWhite);
            dlg.OKBtn->click();
            return true;
        }
        // Checked on every tick before the end, so OK may not become usable early, not even for a
        // moment between two commands.
        EXPECT_FALSE(dlg.OKBtn->isEnabled()) << "state " << dlg.State();
        return false;
    });
    ASSERT_EQ(dlg.RunTeach(&model), 1);
    EXPECT_EQ(reached, 10);
    // One teach per scripted round: after success the dialog must not start a third.
    EXPECT_EQ(TeachCommands(), 2);
    EXPECT_EQ(ModelCodes(), all);
    EXPECT_EQ(MonitorCodes(), all);
    EXPECT_TRUE(RestIsAsBefore());
    EXPECT_TRUE(Keys(host).empty());
    EXPECT_EQ(sim.CommitCount(), 0) << "the monitor learned them itself";
}

TEST_P(TeachRun, SlaveThatNeverAnswersKeepsTheDialogTeachingUntilStoppedAndCancelled)
{
    const auto partial = Codes({{1, kGoodTable}, {2, kOtherTable}});
    // The scripted round teaches 1 and 2 once; the standing settings then report 3 as silent in
    // each further teach.
    sim.ScriptTeach({Silent(3, partial)});
    NeverAnswers(3);
    int done = 0;
    int teachesAtStop = 0;
    // Three steps: look and stop, look and start again, cancel.
    WhileShownInSteps(
        {// The dialog teaches again and again; 3 stays red, OK stays off.
         {[&] { return TeachCommands() >= 4 && dlg.State() == 3; },
          [&] {
              EXPECT_EQ(dlg.CodeLED(3)->Colour(), kRed);
              // The links differ in what they can say. The adapter reports the slave as not
              // communicating (silver); the text line "21, 0" carries no detail and is taken as
              // open switches (light red).
              EXPECT_EQ(dlg.S1LED(3)->Colour(), Adapter() ? kSilver : kLightRed);
              EXPECT_EQ(dlg.CodeLED(1)->Colour(), kGreen);
              EXPECT_TRUE(dlg.CodeLED(1)->Checked());
              EXPECT_FALSE(dlg.OKBtn->isEnabled());
              EXPECT_EQ(dlg.StartStopBtn->text(), QStringLiteral("TEXT_070"));
              dlg.StartStopBtn->click();
              // The button changes its text on the click itself, while the running command may
              // still need time to end.
              EXPECT_EQ(dlg.StartStopBtn->text(), QStringLiteral("TEXT_071"));
          }},
         {[&] { return Stopped(); },
          [&] {
              EXPECT_EQ(dlg.LB_ZUSTAND->text(), QStringLiteral("TEXT_069"));
              // The count at rest; the next step waits until it grows, which proves that teaching
              // really started again.
              teachesAtStop = TeachCommands();
              // Start again: it goes on with the evaluation, then teaches once more.
              dlg.StartStopBtn->click();
              EXPECT_EQ(dlg.State(), 9);
              EXPECT_EQ(dlg.StartStopBtn->text(), QStringLiteral("TEXT_070"));
          }},
         {[&] { return TeachCommands() > teachesAtStop; }, [&] { dlg.CancelBtn->click(); }}},
        done);
    EXPECT_EQ(dlg.RunTeach(&model), 2);
    EXPECT_EQ(done, 3);
    // The tables learned for 1 and 2 were in the model during the run; Cancel has to bring back
    // the old image and the modified mark too.
    EXPECT_EQ(model.Image(), before);
    EXPECT_FALSE(model.IsModified());
    EXPECT_EQ(sim.CommitCount(), 0);
    EXPECT_TRUE(Keys(host).empty());
}

TEST_P(TeachRun, HandMadeTableIsWrittenIntoTheMonitor)
{
    const auto partial = Codes({{1, kGoodTable}, {2, kOtherTable}});
    sim.ScriptTeach({Silent(3, partial)});
    NeverAnswers(3);
    int edits = 0;
    // Supplies the table that the silent slave 3 never sends. The value is kGoodTable as a number.
    dlg.EditCode = [&](int address, std::uint32_t& code) {
        ++edits;
        EXPECT_EQ(address, 3);
        code = 0x156479AB;
        return true;
    };
    WhileShown([&] {
        // Red at 3 and green at 1 together mean that a teach has been read and evaluated; before
        // that the LEDs say nothing about this run. The edit counter keeps the action from running
        // twice.
        if (edits == 0 && dlg.CodeLED(3)->Colour() == kRed && dlg.CodeLED(1)->Colour() == kGreen) {
            dlg.CodeLED(3)->OnDblClick(dlg.CodeLED(3));
            return false;
        }
        if (!Completed())
            return false;
        dlg.OKBtn->click();
        return true;
    });
    ASSERT_EQ(dlg.RunTeach(&model), 1);
    const auto expected = Codes({{1, kGoodTable}, {2, kOtherTable}, {3, kGoodTable}});
    EXPECT_EQ(ModelCodes(), expected);
    // Exactly one write: the monitor never learned table 3, so the dialog has to send the
    // completed configuration itself.
    EXPECT_EQ(sim.CommitCount(), 1);
    EXPECT_EQ(MonitorCodes(), expected);
    // The monitor's configuration is the one it had, with the tables.
    const sim::Image inMonitor = sim.GetImage();
    // The first 32 bytes are left out here and the first 16 in the model below, so these leading
    // bytes may change with the write; from there up to the tables everything must be as before.
    EXPECT_TRUE(std::equal(inMonitor.begin() + 32, inMonitor.begin() + image::kCodeTables,
                           monitorBefore.begin() + 32));
    EXPECT_TRUE(std::equal(before.begin() + 16, before.begin() + image::kCodeTables, model.Image().begin() + 16));
    EXPECT_TRUE(Keys(host).empty());
}

TEST_P(TeachRun, FailedFinalWriteIsReportedAndNeverCountsAsTaught)
{
    sim.ScriptTeach({Silent(3, Codes({{1, kGoodTable}, {2, kOtherTable}}))});
    NeverAnswers(3);
    sim::FaultSettings broken;
    if (Adapter()) {
        // So many bad frames that repeating the command cannot get past them. The text link
        // instead refuses its first record twice.
        broken.frame_bad_sum = 1000;
        broken.frame_fault_function = 0x0E;  // the write frames
    } else {
        broken.nak_record = 0;
        broken.nak_times = 2;
    }
    // The faults start only with the edit, so the teaches and reads before it succeed and it is
    // the final write that fails.
    dlg.EditCode = [&](int, std::uint32_t& code) {
        code = 0x156479AB;
        sim.SetFaults(broken);
        return true;
    };
    bool edited = false;
    WhileShown([&] {
        // After the edit the script waits for the stop instead of looking at the LEDs again.
        if (!edited) {
            if (dlg.CodeLED(3)->Colour() != kRed || dlg.CodeLED(1)->Colour() != kGreen)
                return false;
            edited = true;
            dlg.CodeLED(3)->OnDblClick(dlg.CodeLED(3));
            return false;
        }
        if (!Stopped())
            return false;
        // One message for the failed write, however often the link repeated it.
        EXPECT_EQ(Keys(host).size(), 1u);
        EXPECT_FALSE(dlg.OKBtn->isEnabled());
        EXPECT_EQ(dlg.LB_ZUSTAND->text(), QStringLiteral("TEXT_069"));
        dlg.CancelBtn->click();
        return true;
    });
    // A write that failed leaves OK disabled, so Cancel is the way out here. The run counts as
    // cancelled and the table made by hand goes too.
    EXPECT_EQ(dlg.RunTeach(&model), 2);
    EXPECT_EQ(sim.CommitCount(), 0);
    EXPECT_EQ(model.Image(), before);
}

TEST_P(TeachRun, CancelHalfWayLeavesModelAndMonitorAsTheyWere)
{
    sim.ScriptTeach({Silent(3, Codes({{1, kGoodTable}}))});
    NeverAnswers(3);
    // Slow enough that the cancel comes while a command runs.
    sim::FaultSettings slow;
    // The transfer speed of a real line, 19200 baud for the adapter and 9600 for text, stretches a
    // command long enough for a click to fall into it.
    slow.byte_time = sim::ByteTimeForBaud(Adapter() ? 19200 : 9600);
    WhileShown([&] {
        // Slowed down only after the second teach command, so the way into the dialog stays quick.
        if (TeachCommands() < 2)
            return false;
        sim.SetFaults(slow);
        // The click waits for one of the two states in which a command is running.
        if (dlg.State() != 6 && dlg.State() != 3)
            return false;
        dlg.CancelBtn->click();
        EXPECT_TRUE(dlg.isVisible()) << "closes once the command has ended";
        return true;
    });
    EXPECT_EQ(dlg.RunTeach(&model), 2);
    // The dialog may return only when its command has ended; otherwise the worker could still
    // write into the restored model.
    EXPECT_FALSE(model.Tools().WorkerBusy());
    EXPECT_EQ(model.Image(), before);
    EXPECT_FALSE(model.IsModified());
    EXPECT_EQ(sim.CommitCount(), 0);
    const sim::Image inMonitor = sim.GetImage();
    // Compared up to the code tables only, because the monitor may have learned tables by itself
    // during the teach.
    EXPECT_TRUE(std::equal(inMonitor.begin(), inMonitor.begin() + image::kCodeTables, monitorBefore.begin()));
    EXPECT_TRUE(Keys(host).empty());
}

TEST_P(TeachRun, RefusedPasswordIsReportedAndAskedForAgain)
{
    // Before the dialog: the model reports it and the password is forgotten.
    PASSDLG->PasswordEdit()->setText(QStringLiteral("0000"));
    EXPECT_EQ(dlg.RunTeach(&model), 2);
    EXPECT_EQ(Keys(host), std::vector<std::string>{"ERROR_012"});
    EXPECT_EQ(host.passwordForgotten, 1);
    EXPECT_EQ(model.Image(), before);

    // In the dialog: the monitor's password changed meanwhile. Start asks for it again.
    host.messages.clear();
    PASSDLG->PasswordEdit()->setText(QString::fromLatin1(kPassword));
    const auto all = Codes({{1, kGoodTable}, {2, kOtherTable}, {3, kGoodTable}});
    sim.ScriptTeach({Silent(3, Codes({{1, kGoodTable}})), Taught(all)});
    int done = 0;
    // The first teach goes through with the right password and brings up the dialog. The password
    // is changed then, so a later command is refused while the dialog is open.
    WhileShownInSteps({{[&] { return dlg.isVisible(); }, [&] { sim.SetPassword("9876"); }},
                       {[&] { return Stopped(); },
                        [&] {
                            EXPECT_EQ(Keys(host), std::vector<std::string>{"ERROR_012"});
                            // Changed once more: neither the old password nor the one set before
                            // fits, so the run can succeed only with what is typed into the
                            // password window.
                            sim.SetPassword("5555");
                            dlg.StartStopBtn->click();
                        }},
                       {[] { return PASSDLG->isVisible(); },
                        [] {
                            PASSDLG->PasswordEdit()->setText(QStringLiteral("5555"));
                            PASSDLG->OKBtn()->click();
                        }},
                       ConfirmStep()},
                      done);
    EXPECT_EQ(dlg.RunTeach(&model), 1);
    EXPECT_EQ(done, 4);
    EXPECT_EQ(ModelCodes(), all);
    EXPECT_EQ(host.passwordForgotten, 2);
}

TEST_P(TeachRun, FailedReadStopsBeforeAnythingIsWrittenAndStartReadsAgain)
{
    const auto all = Codes({{1, kGoodTable}, {2, kOtherTable}, {3, kGoodTable}});
    sim.ScriptTeach({Silent(3, Codes({{1, kGoodTable}})), Taught(all)});
    // The fault goes in once the dialog is visible. The first teach is over by then, and the next
    // read of the configuration is what fails.
    sim::FaultSettings broken;
    if (Adapter()) {
        broken.frame_bad_sum = 1000;
        broken.frame_fault_function = 0x01;  // the memory reads of "!R"
    } else {
        broken.bad_checksum_record = 0;
        broken.bad_checksum_times = 2;
    }
    int done = 0;
    WhileShownInSteps({{[&] { return dlg.isVisible(); }, [&] { sim.SetFaults(broken); }},
                       {[&] { return Stopped(); },
                        [&] {
                            EXPECT_EQ(Keys(host).size(), 1u);
                            // Still the one teach from before the dialog: after a failed read no
                            // further teach may go out.
                            EXPECT_EQ(TeachCommands(), 1) << "no teach on a configuration not read";
                            EXPECT_FALSE(dlg.OKBtn->isEnabled());
                            // Removed before Start, as the adapter's 1000 bad frames would spoil
                            // the second read as well.
                            sim.ClearFaults();
                            dlg.StartStopBtn->click();
                            EXPECT_EQ(dlg.State(), 5) << "the read comes again first";
                        }},
                       ConfirmStep()},
                      done);
    EXPECT_EQ(dlg.RunTeach(&model), 1);
    EXPECT_EQ(done, 3);
    EXPECT_EQ(ModelCodes(), all);
    EXPECT_EQ(sim.CommitCount(), 0);
    EXPECT_TRUE(RestIsAsBefore());
}

TEST_P(TeachRun, CommandThatCannotStartStopsTheRunInsteadOfWaiting)
{
    sim.ScriptTeach({Silent(3, Codes({{1, kGoodTable}}))});
    NeverAnswers(3);
    bool claimed = false;
    WhileShown([&] {
        // Waits for a moment when no command runs and then takes the link. If the claim fails it
        // is tried again on the next tick.
        if (!claimed) {
            // Someone else holds the link when the dialog wants to read.
            if (!dlg.isVisible() || model.Tools().WorkerBusy())
                return false;
            claimed = model.Tools().ClaimLink();
            return false;
        }
        if (!Stopped())
            return false;
        // The refused start is reported once and stops the run. Without that the dialog would wait
        // for the end of a command that never began.
        EXPECT_EQ(Keys(host), std::vector<std::string>{"ERROR_000"});
        // Given back by hand, since the test took it and nothing else would release it.
        model.Tools().ReleaseLink();
        dlg.CancelBtn->click();
        return true;
    });
    EXPECT_EQ(dlg.RunTeach(&model), 2);
    EXPECT_TRUE(claimed);
    EXPECT_EQ(model.Image(), before);
}

// A picture of the dialog in the middle of a run, in the program's texts:
// VISTEL_SCREENSHOT_DIR=folder teach_tests --gtest_filter='*Screenshot*'
// Its error lines are the direct link's, so it runs on that link alone.
class TeachRunDirect : public TeachRun {};

TEST_P(TeachRunDirect, ScreenshotMidRun)
{
    const PictureFolder pictures;
    // Keeps the bytes alive; `folder` points into them and is used until the picture is saved.
    const QByteArray named = pictures.Local8Bit();
    const char* folder = named.constData();
    const auto database = vistel::db::Database::OpenReadOnly(VISTEL_TEST_DATABASE);
    ASSERT_TRUE(database);
    Translate translate(*database);
    translate.LoadTables(nullptr, nullptr);
    GlobalTranslator = &translate;
    // Resets the global on each way out, including a failed assertion. It is declared after
    // `translate` and so is destroyed first, and the global never points to a dead object.
    struct Restore {
        ~Restore() { GlobalTranslator = nullptr; }
    } restore;
    translate.TranslateForm(&dlg);

    sim.ScriptTeach({Silent(3, Codes({{1, kGoodTable}}))});
    // Lines for the teaches after the scripted one: address 3 gets switch state 4, first open and
    // second closed, and address 2 state 1, not communicating.
    sim.SetTeachErrorLines({"%Error 20, 4, 3", "%Error 20, 1, 2"});
    bool saved = false;
    WhileShown([&] {
        // Three teaches make sure that at least one answered with the standing lines has already
        // been evaluated and is visible in the LEDs.
        if (TeachCommands() < 3 || dlg.State() != 3)
            return false;
        saved = dlg.grab().save(QString::fromLocal8Bit(folder) + QStringLiteral("/teach_dialog.png"));
        // The picture is all that is wanted, so the run ends with Cancel and the result 2.
        dlg.CancelBtn->click();
        return true;
    });
    EXPECT_EQ(dlg.RunTeach(&model), 2);
    EXPECT_TRUE(saved);
}

// The derived fixture has a list of parameters of its own, which is how this test leaves out the
// adapter link while the others run on both.
INSTANTIATE_TEST_SUITE_P(DirectLink, TeachRunDirect, testing::Values(LinkKind::Direct), KindName);

}  // namespace
