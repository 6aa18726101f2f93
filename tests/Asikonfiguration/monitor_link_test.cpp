// The model's monitor operations end to end: the model's own CASITools on each link kind,
// the simulated monitor speaking the matching dialect on a pseudo-terminal.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "ImageBuilder.h"
#include "ModelTestAccess.h"
#include "MonitorSim.h"
#include "OASiKonfiguration.h"
#include "RecordingHost.h"

namespace {

using Access = OASiKonfigurationTestAccess;

// Test parameter. The fixture sets the tools' link and the simulator's dialect from the same
// value, because a mismatch would leave the two ends unable to understand each other.
enum class LinkKind { Direct, Adapter };

// SetUp gives this password to the simulator. Tests of a refusal pass something else, such as
// "1111" or "0000".
constexpr const char* kPassword = "4711";
// Fixed clock time. The year splits into 20 and 27 in the image stamp, and Validate turns the
// whole value into 20270102 or 202701020930.
constexpr LocalTime kNow{2027, 1, 2, 9, 30};

// Supplies the suffix of the generated test names. gtest needs these to be unique within the suite
// and free of spaces or punctuation.
std::string KindName(const testing::TestParamInfo<LinkKind>& info)
{
    return info.param == LinkKind::Adapter ? "Adapter" : "Direct";
}

// Joins a fresh simulator, host and model for each test. The simulator's device path is published
// in the environment variable VISTEL_COM152, and the tools are given port 152.
class ModelOnMonitor : public testing::TestWithParam<LinkKind> {
protected:
    static constexpr int kPort = 152;
    // Short, so that silence costs little; still far above what an answer needs.
    static constexpr int kLineTimeoutMs = 400;

    // The order matters: the simulator must run before its path can be published, and the link
    // must be selected before Link() is used to set its timeout. If an assertion fails here, gtest
    // skips the test body but still runs TearDown.
    void SetUp() override
    {
        ASSERT_TRUE(sim.Start());
        ::setenv(("VISTEL_COM" + std::to_string(kPort)).c_str(), sim.DevicePath().c_str(), 1);
        sim.SetDialect(Adapter() ? sim::Dialect::Adapter : sim::Dialect::Text);
        sim.SetPassword(kPassword);
        asi::CASITools& tools = model.Tools();
        tools.SetComPort(kPort);
        tools.SetAdapter(Adapter());
        ASSERT_TRUE(tools.SelectLink(Adapter()));
        tools.Link()->SetStringTimeout(kLineTimeoutMs);
        tools.SetTeachTimeout(kLineTimeoutMs);
        tools.SetSlavesTimeout(kLineTimeoutMs);
        // Replaces the real time, so stamps and validation dates can be compared with constants.
        model.SetClock([] { return kNow; });
    }
    // Takes things down in reverse. The worker is joined first because it may still be using the
    // link, the link is closed next, and then the simulator at the other end stops.
    void TearDown() override
    {
        model.Tools().JoinWorker();
        model.Tools().Link()->Close(true);
        sim.Stop();
        ::unsetenv(("VISTEL_COM" + std::to_string(kPort)).c_str());
    }

    bool Adapter() const { return GetParam() == LinkKind::Adapter; }
    // Returns the message keys in the order they were shown. Comparing the whole vector checks the
    // number, the order and the keys at once, and an empty vector means that the user saw nothing.
    std::vector<std::string> MessageKeys() const
    {
        std::vector<std::string> keys;
        for (const auto& m : host.messages)
            keys.push_back(m.key);
        return keys;
    }
    // Compares the whole text of a line, so callers include the line ending, as in "!M\r\n". The
    // lines are held in a local so that begin and end belong to the same container.
    std::size_t CountReceived(const std::string& line) const
    {
        auto lines = sim.ReceivedLines();
        return static_cast<std::size_t>(
            std::count_if(lines.begin(), lines.end(), [&](const auto& l) { return l.text == line; }));
    }
    // The monitor's image as the read hands it out.
    static bool SameAsRead(const sim::Image& monitor, const ConfigurationImage& model)
    {
        // Compares just the first kReadSize bytes. What the model holds behind them is not part of
        // the comparison.
        return std::equal(monitor.begin(), monitor.begin() + sim::kReadSize, model.begin());
    }
    // Slows the line to the link's real speed, so a dialogue lasts long enough to cancel.
    void LineSpeed()
    {
        sim::FaultSettings f;
        f.byte_time = sim::ByteTimeForBaud(Adapter() ? 19200 : 9600);
        sim.SetFaults(f);
    }

    sim::MonitorSim sim;
    asi::MonitorStatus status;
    RecordingHost host;
    // Declared last because it is built on host and status. Members are destroyed in reverse
    // order, so the model goes while both still exist.
    OASiKonfiguration model{&host, status};
};

// Full round trip: download a configuration, start a new one, then read the monitor back and
// compare it with what was sent.
TEST_P(ModelOnMonitor, DownloadThenUploadBringsTheConfigurationBack)
{
    ImageBuilder builder;
    builder.Devices(6).SafeSlavesInUse().Bytes(image::kTitle, "Line 3 guard");
    model.Image() = builder.Build();
    model.MarkSaved();

    ASSERT_EQ(model.QueryStatus(0), 0);  // the firmware decides the download's layout
    ASSERT_EQ(model.DownloadConfiguration(kPassword), 0);
    EXPECT_EQ(MessageKeys(), std::vector<std::string>{});
    // One progress run so far, whose recorded flag is true on the adapter link and false on the
    // direct one.
    ASSERT_EQ(host.progressRuns, std::vector<bool>{Adapter()});
    EXPECT_EQ(sim.CommitCount(), 1);
    const ConfigurationImage downloaded = model.Image();
    // The download stamps the model's own image too, not just the copy that is sent: 2027 is
    // stored as 20 in byte 4 and 27 in byte 5.
    EXPECT_EQ(downloaded[4], 20);
    EXPECT_EQ(downloaded[5], 27);
    sim::Image inMonitor = sim.GetImage();
    EXPECT_TRUE(std::equal(inMonitor.begin(), inMonitor.end(), downloaded.begin()));

    // Replaces the open configuration, so that the title and device types checked below have to
    // come from the monitor.
    model.NewConfiguration();
    ASSERT_EQ(model.UploadConfiguration(), 0);
    EXPECT_TRUE(host.messages.empty());
    EXPECT_EQ(host.progressRuns.size(), 2u);
    EXPECT_TRUE(SameAsRead(inMonitor, model.Image()));
    EXPECT_EQ(model.GetTitle(), "Line 3 guard");
    // Devices(6) fills slots 0 to 5, so this is the last device of the configuration.
    EXPECT_EQ(model.GetTypeAt(5), kTypeForcedInput);
    // What was just read counts as saved.
    EXPECT_FALSE(model.IsModified());
    EXPECT_FALSE(model.IsLegacyTarget());
    EXPECT_EQ(status.result, 0);
}

// A configuration kept for old monitors goes to firmware 1.90 in layout 1, although the model
// itself works in layout 2. The status query must come first, since it tells the model which
// firmware it faces.
TEST_P(ModelOnMonitor, OldMonitorGetsTheLayoutOneImage)
{
    model.Image() = ImageBuilder().Devices(4).SafeSlavesInUse().Build();
    model.MarkSaved();
    ASSERT_EQ(model.SetFunctionRange(true, false), 0);
    sim.SetFirmware(1, 90);
    ASSERT_EQ(model.QueryStatus(0), 0);
    ASSERT_EQ(model.DownloadConfiguration(kPassword), 0);

    // ConvertImageLayout takes both images by reference and can write to either, so it gets a copy
    // of the model's image. From layout 2 it puts the layout-1 form into the second argument.
    ConfigurationImage expected = model.Image();
    ConfigurationImage layout1{};
    OASiKonfiguration::ConvertImageLayout(expected, layout1);
    const sim::Image inMonitor = sim.GetImage();
    EXPECT_TRUE(std::equal(inMonitor.begin(), inMonitor.end(), layout1.begin()));
    EXPECT_EQ(inMonitor[0], 1);

    // Read back, it is the same configuration, still meant for old monitors.
    const ConfigurationImage before = model.Image();
    model.NewConfiguration();
    ASSERT_EQ(model.UploadConfiguration(), 0);
    EXPECT_TRUE(model.IsLegacyTarget());
    // The range covers the device records from offset 512 and the names from 1280: 48 slots of 32
    // bytes end at 2816.
    EXPECT_TRUE(std::equal(before.begin(), before.begin() + 2816, model.Image().begin()));
}

// The adapter's link answers the password itself and forms the records itself: these
// faults of the text dialect reach the model only on the direct link.
class ModelOnMonitorDirect : public ModelOnMonitor {};

// The result 9 has three effects: the message ERROR_012, a forgotten password and an image without
// the stamps that building the download had put into it.
TEST_P(ModelOnMonitorDirect, RefusedPasswordIsForgotten)
{
    ASSERT_EQ(model.QueryStatus(0), 0);
    host.rememberedPassword = "1111";
    const ConfigurationImage before = model.Image();
    EXPECT_EQ(model.DownloadConfiguration("1111"), 9);
    EXPECT_EQ(model.Image(), before);  // no download time of a download that did not happen
    EXPECT_EQ(MessageKeys(), std::vector<std::string>{"ERROR_012"});
    EXPECT_EQ(host.passwordForgotten, 1);
    EXPECT_TRUE(host.rememberedPassword.empty());
    EXPECT_EQ(sim.CommitCount(), 0);
}

// Cancels a download half way. The monitor starts with a recognisable image, so a partial write
// would show, and the commit count proves that nothing was made permanent.
TEST_P(ModelOnMonitor, CancelledDownloadLeavesModelAndMonitorAsTheyWere)
{
    sim::Image monitor{};
    monitor[0] = 2;
    monitor[700] = 0x66;
    sim.SetImage(monitor);
    model.Image() = ImageBuilder().Devices(8).Build();
    model.MarkSaved();
    ASSERT_EQ(model.QueryStatus(0), 0);
    const ConfigurationImage before = model.Image();

    LineSpeed();
    // Waits for the first progress so that the cancel falls inside the dialogue. Checking done as
    // well keeps the loop from running for ever if the worker ends before it reports progress.
    host.whileProgress = [](asi::MonitorStatus& s) {
        while (s.progress == 0 && !s.done)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        // This is just a request. The worker notices it, ends the dialogue and delivers the result
        // 5.
        s.abort = 1;
    };
    EXPECT_EQ(model.DownloadConfiguration(kPassword), 5);
    EXPECT_EQ(MessageKeys(), std::vector<std::string>{"ERROR_005"});
    EXPECT_EQ(model.Image(), before);
    // The model was marked as saved before the download, and the stamp of a cancelled one must not
    // make it look edited.
    EXPECT_FALSE(model.IsModified());
    EXPECT_EQ(sim.CommitCount(), 0);
    EXPECT_EQ(sim.GetImage(), monitor);

    sim.ClearFaults();
    EXPECT_EQ(model.QueryStatus(0), 0);  // the monitor answers the next command
}

// The model starts with an unsaved title and an undo step, because a read that succeeds would
// replace the configuration. A cancelled one has to keep the image, the baseline, the modified
// state and the undo history.
TEST_P(ModelOnMonitor, CancelledUploadLeavesTheConfigurationAsItWas)
{
    sim::Image monitor{};
    monitor[0] = 2;
    monitor[600] = 0x55;
    sim.SetImage(monitor);
    model.Image() = ImageBuilder().Devices(3).Build();
    model.MarkSaved();
    model.SetTitle("unsaved edit");
    model.SaveUndoStep();
    const ConfigurationImage before = model.Image();
    const ConfigurationImage baseline = Access::Baseline(model);

    LineSpeed();
    host.whileProgress = [](asi::MonitorStatus& s) {
        // The user cancels once the read is under way.
        while (s.progress == 0 && !s.done)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        s.abort = 1;
    };
    EXPECT_EQ(model.UploadConfiguration(), 5);
    EXPECT_EQ(MessageKeys(), std::vector<std::string>{"ERROR_005"});
    EXPECT_EQ(model.Image(), before);
    EXPECT_EQ(Access::Baseline(model), baseline);
    EXPECT_TRUE(model.IsModified());
    EXPECT_TRUE(model.CanUndo());

    // The monitor answers the next command.
    sim.ClearFaults();
    // Without this, a further progress run would be cancelled as well.
    host.whileProgress = nullptr;
    EXPECT_EQ(model.QueryStatus(0), 0);
}

// The simulator goes quiet in the middle of the transfer. The part already received is dropped,
// and the result -1 becomes ERROR_006.
TEST_P(ModelOnMonitor, UploadFromAMonitorThatFallsSilentLeavesTheConfiguration)
{
    model.Image() = ImageBuilder().Devices(5).Build();
    model.MarkSaved();
    model.SetTitle("unsaved edit");
    const ConfigurationImage before = model.Image();
    sim::FaultSettings f;
    f.silence_after_lines = 20;
    sim.SetFaults(f);
    EXPECT_EQ(model.UploadConfiguration(), -1);
    EXPECT_EQ(MessageKeys(), std::vector<std::string>{"ERROR_006"});
    EXPECT_EQ(model.Image(), before);
    EXPECT_TRUE(model.IsModified());
}

// Record 40 arrives damaged, and so does its repeat. The second failure ends the read with 6
// instead of asking again without limit.
TEST_P(ModelOnMonitorDirect, UploadWithARecordBadTwiceLeavesTheConfiguration)
{
    model.Image() = ImageBuilder().Devices(5).Build();
    model.MarkSaved();
    const ConfigurationImage before = model.Image();
    sim::FaultSettings f;
    f.bad_checksum_record = 40;
    f.bad_checksum_times = 2;
    sim.SetFaults(f);
    EXPECT_EQ(model.UploadConfiguration(), 6);
    EXPECT_EQ(MessageKeys(), std::vector<std::string>{"ERROR_000"});
    EXPECT_EQ(model.Image(), before);
    EXPECT_FALSE(model.IsModified());
}

// An end of transfer must not count as success while a rejected record is still outstanding, or
// the image would have a gap at that record.
TEST_P(ModelOnMonitorDirect, UploadThatEndsWhileARecordIsOwedLeavesTheConfiguration)
{
    model.Image() = ImageBuilder().Devices(5).Build();
    model.MarkSaved();
    const ConfigurationImage before = model.Image();
    // The monitor answers the NAK of a bad record with "!X": that record never came good.
    sim::FaultSettings f;
    f.bad_checksum_record = 2;
    sim.SetFaults(f);
    // "\x15" is the NAK character that the model's side sends after a bad record.
    sim.Script("\x15", {"!X"});
    EXPECT_EQ(model.UploadConfiguration(), 6);
    EXPECT_EQ(MessageKeys(), std::vector<std::string>{"ERROR_000"});
    EXPECT_EQ(model.Image(), before);
}

// The menu refresh after a change of the diagnosis mode sends nothing, unless there was
// no live query yet.
TEST_P(ModelOnMonitor, StatusSnapshotBeforeAnyLiveQueryQueriesLive)
{
    // Firmware 2.05 is the value the snapshot will hold. Changing the simulator to 2.07 later
    // tells a stored answer from a live one.
    sim.SetFirmware(2, 5);
    sim.SetVariant('E');
    EXPECT_EQ(model.QueryStatus(0, true), 0);
    // The number of queries so far, counted in frames on the adapter link and in "!M" lines on the
    // direct one. It must stay the same while the snapshot answers.
    const std::size_t asked = Adapter() ? sim.ReceivedFrames().size() : CountReceived("!M\r\n");
    EXPECT_GE(asked, 1u);
    EXPECT_EQ(status.state, asi::StateConfiguration);
    EXPECT_DOUBLE_EQ(status.firmware, 2.05);

    // From now on the snapshot answers, and puts its values back.
    sim.SetFirmware(2, 7);
    // Spoils the shared status on purpose, to show that the snapshot writes its values back and
    // does not merely leave them standing.
    status.firmware = 0;
    status.variant = '?';
    EXPECT_EQ(model.QueryStatus(0, true), 0);
    EXPECT_EQ(Adapter() ? sim.ReceivedFrames().size() : CountReceived("!M\r\n"), asked);
    EXPECT_DOUBLE_EQ(status.firmware, 2.05);
    EXPECT_EQ(status.variant, 'E');

    // A live query refreshes it.
    EXPECT_EQ(model.QueryStatus(0), 0);
    EXPECT_DOUBLE_EQ(status.firmware, 2.07);
    status.firmware = 0;
    EXPECT_EQ(model.QueryStatus(0, true), 0);
    EXPECT_DOUBLE_EQ(status.firmware, 2.07);
}

// The menu refresh from the snapshot also comes while the progress window waits (the main
// window's events run in its loop). A worker that has just ended keeps its end.
TEST_P(ModelOnMonitor, SnapshotRefreshWhileTheProgressWindowWaitsKeepsTheRunsEnd)
{
    sim.SetState(sim::MonitorState::Protective);
    ASSERT_EQ(model.QueryStatus(0), 6);  // the snapshot holds protective operation
    // Keeps -1 if the hook never gets as far as the refresh, and the check for 6 below then fails.
    int refreshed = -1;
    host.whileProgress = [&](asi::MonitorStatus& s) {
        // Waits for the worker to finish, but gives up after 5000 sleeps of a millisecond so that
        // a hanging worker fails the test.
        for (int i = 0; i < 5000 && !s.done; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        // A failed assertion here leaves just the lambda. The test body goes on after StopMonitor
        // returns.
        ASSERT_EQ(s.done, 1);
        s.abort = 1;  // a late "Abbrechen"
        const int result = s.result;
        const double progress = s.progress;
        // The refresh returns 6 from the snapshot and may update the state, but done, result,
        // progress and abort belong to the run that has just ended and must keep their values.
        refreshed = model.QueryStatus(0, true, true);
        EXPECT_EQ(s.done, 1);
        EXPECT_EQ(s.result, result);
        EXPECT_DOUBLE_EQ(s.progress, progress);
        EXPECT_EQ(s.abort, 1);
        EXPECT_EQ(s.state, asi::StateProtective);
        s.done = 1;  // without it a lost done would keep the window waiting for ever
    };
    // Still 0, although the refresh in between returned 6: the run's own result is the one that
    // counts.
    EXPECT_EQ(model.StopMonitor(kPassword), 0);
    EXPECT_EQ(refreshed, 6);
    EXPECT_TRUE(host.messages.empty());
    EXPECT_EQ(sim.State(), sim::MonitorState::Configuration);
}

TEST_P(ModelOnMonitor, StatusQueryMessages)
{
    struct Case {
        const char* name;
        sim::MonitorState state;
        char variant;
        bool quiet;
        int result;
        std::vector<std::string> keys;
    };
    // Result 12 is reported unless the query is quiet. Result 6 gets no message even in a query
    // that is not quiet, although ReportResult would turn a 6 into ERROR_000.
    const Case cases[] = {
        {"configuration mode", sim::MonitorState::Configuration, 'S', false, 0, {}},
        {"unknown variant", sim::MonitorState::Configuration, '?', false, 12, {"ERROR_025"}},
        {"unknown variant, quiet", sim::MonitorState::Configuration, '?', true, 12, {}},
        {"protective operation stays silent", sim::MonitorState::Protective, 'S', false, 6, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The rows share one model and host, so messages of the previous row have to go first.
        host.messages.clear();
        sim.SetState(c.state);
        sim.SetVariant(c.variant);
        EXPECT_EQ(model.QueryStatus(0, false, c.quiet), c.result);
        EXPECT_EQ(MessageKeys(), c.keys);
    }
    // A monitor that does not answer stays silent too.
    sim.SetState(sim::MonitorState::Configuration);
    // Scripts an empty reply to the status command. The expected -1 stays without a message here,
    // whereas the upload reports it as ERROR_006.
    sim.Script("!M", {}, -1);
    host.messages.clear();
    EXPECT_EQ(model.QueryStatus(kLineTimeoutMs), -1);
    EXPECT_TRUE(host.messages.empty());
}

TEST_P(ModelOnMonitor, TeachPutsTheCodeTablesIntoTheImage)
{
    // The values run from 0x21 to 0xA0 without a repeat, so a table that lands shifted or out of
    // order does not compare equal.
    std::vector<std::uint8_t> codes(128);
    for (std::size_t i = 0; i < codes.size(); ++i)
        codes[i] = static_cast<std::uint8_t>(0x21 + i);
    sim.SetTaughtCodes(codes);
    model.Image() = ImageBuilder().Devices(2).Build();
    EXPECT_EQ(model.TeachCodeTables(kPassword, true), 0);
    EXPECT_TRUE(host.messages.empty());
    EXPECT_TRUE(std::equal(codes.begin(), codes.end(), model.Image().begin() + image::kCodeTables));
    EXPECT_EQ(model.GetTypeAt(1), kTypeForcedInput);
}

// The second argument decides who reports: with false the caller gets the 9 silently, with true
// the model also shows ERROR_012. The code tables keep their old content both times.
TEST_P(ModelOnMonitor, TeachWithTheWrongPassword)
{
    model.Image()[image::kCodeTables] = 0x12;
    EXPECT_EQ(model.TeachCodeTables("2222", false), 9);
    EXPECT_TRUE(host.messages.empty());  // the caller reports
    EXPECT_EQ(model.Image()[image::kCodeTables], 0x12);
    EXPECT_EQ(model.TeachCodeTables("2222", true), 9);
    EXPECT_EQ(MessageKeys(), std::vector<std::string>{"ERROR_012"});
}

TEST_P(ModelOnMonitor, ShortCommandsAndTheListing)
{
    sim.SetListing({"CONFIGURATION PROTOCOL", "END"});
    std::string listing;
    EXPECT_EQ(model.RequestProtocol(listing), 0);
    EXPECT_NE(listing.find("CONFIGURATION PROTOCOL"), std::string::npos);

    // The release date carries the time once the firmware is known.
    std::string reply;
    // No status query has run yet, so the firmware is unknown and the date goes out with eight
    // digits. After the query below it has twelve, with 09:30 at the end.
    EXPECT_EQ(model.Validate("Smith", kPassword, reply, false), 0);
    EXPECT_NE(reply.find("VALIDATED"), std::string::npos);
    EXPECT_EQ(sim.ValidationName(), "Smith");
    EXPECT_EQ(sim.ValidationDate(), "20270102");
    ASSERT_EQ(model.QueryStatus(0), 0);
    EXPECT_EQ(model.Validate("Jones", kPassword, reply, false), 0);
    EXPECT_EQ(sim.ValidationName(), "Jones");
    EXPECT_EQ(sim.ValidationDate(), "202701020930");

    sim::SlaveList slaves{};
    slaves[5] = 2;
    slaves[31] = 1;
    sim.SetDetectedSlaves(slaves);
    std::uint8_t got[32] = {};
    EXPECT_EQ(model.ReadDetectedSlaves(got), 0);
    EXPECT_TRUE(std::equal(slaves.begin(), slaves.end(), got));

    // A successful change also replaces the password the host remembers. From here on the
    // simulator expects "9876", which is why StopMonitor below uses it.
    EXPECT_EQ(model.ChangePassword(kPassword, "9876"), 0);
    EXPECT_EQ(sim.Password(), "9876");
    EXPECT_EQ(host.rememberedPassword, "9876");

    EXPECT_EQ(model.StartMonitor(), 0);
    EXPECT_EQ(sim.State(), sim::MonitorState::Protective);
    EXPECT_EQ(model.StopMonitor("9876"), 0);
    EXPECT_EQ(sim.State(), sim::MonitorState::Configuration);
    EXPECT_TRUE(host.messages.empty());

    model.SendAbort();
    EXPECT_EQ(model.QueryStatus(0), 0);  // still answering
}

// A refused change must neither alter the monitor's password nor make the host remember the new
// one. Starting a monitor that is already in protective operation gives 10, reported as ERROR_014.
TEST_P(ModelOnMonitor, RefusedShortCommandsAreReported)
{
    std::string reply;
    EXPECT_EQ(model.Validate("Smith", "0000", reply, false), 9);
    EXPECT_EQ(model.ChangePassword("0000", "9876"), 9);
    EXPECT_EQ(sim.Password(), kPassword);
    EXPECT_TRUE(host.rememberedPassword.empty());
    sim.SetState(sim::MonitorState::Protective);
    EXPECT_EQ(model.StartMonitor(), 10);
    EXPECT_EQ(MessageKeys(), (std::vector<std::string>{"ERROR_012", "ERROR_012", "ERROR_014"}));
    // One for each refused password. The 10 from StartMonitor does not touch the remembered one.
    EXPECT_EQ(host.passwordForgotten, 2);
}

INSTANTIATE_TEST_SUITE_P(ModelLinkKinds, ModelOnMonitor, testing::Values(LinkKind::Direct, LinkKind::Adapter),
                         KindName);
// The derived suite has its own tests and does not repeat those of its base class, so they run on
// the direct link alone.
INSTANTIATE_TEST_SUITE_P(ModelDirectLink, ModelOnMonitorDirect, testing::Values(LinkKind::Direct), KindName);

}  // namespace
