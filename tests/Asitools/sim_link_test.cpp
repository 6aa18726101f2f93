// The monitor link end to end: CASITools on the direct link, the simulated monitor at the
// other end of a pseudo-terminal.
#include "Asitools.h"
#include "MonitorSim.h"
#include "PtyPeer.h"
#include "ScriptedLink.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

using namespace asi;
using testlink::RecordingHost;
using testpty::MsSince;
using Clock = std::chrono::steady_clock;

namespace {

class SimulatedMonitor : public ::testing::Test {
protected:
    static constexpr int kPort = 150;
    void SetUp() override
    {
        ASSERT_TRUE(sim.Start());
        setenv("VISTEL_COM150", sim.DevicePath().c_str(), 1);
        tools.SetComPort(kPort);
        tools.SelectLink(false);
        tools.Link()->SetStringTimeout(1000);
    }
    void TearDown() override
    {
        tools.Link()->Close(true);
        sim.Stop();
        unsetenv("VISTEL_COM150");
    }
    sim::MonitorSim sim;
    MonitorStatus status;
    RecordingHost host;
    CASITools tools{status, &host};
};

}  // namespace

TEST_F(SimulatedMonitor, StatusAnswers)
{
    struct Case {
        const char* name;
        sim::MonitorState state;
        bool validated;
        int major, minor;
        char variant;
        int result;
        int expectedState;
        double firmware;
        char expectedVariant;
    };
    const Case cases[] = {
        {"released, S", sim::MonitorState::Configuration, true, 2, 3, 'S', LinkOk, StateConfiguration, 2.03, 'S'},
        {"not released, E", sim::MonitorState::Configuration, false, 1, 50, 'E', LinkOk, StateConfiguration, 1.5,
         'E'},
        {"unknown variant", sim::MonitorState::Configuration, false, 2, 10, '?', LinkUnknownVariant,
         StateConfiguration, 2.1, '?'},
        {"no variant", sim::MonitorState::Configuration, false, 2, 3, '\0', LinkOk, StateConfiguration, 2.03, '-'},
        {"protective operation", sim::MonitorState::Protective, false, 2, 3, 'S', LinkProtocolError, StateProtective,
         0, 'S'},
        {"neither mode: the probe finds it", sim::MonitorState::Neither, false, 2, 3, 'S', LinkOk, StateConfiguration,
         0, 'S'},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        sim.SetState(c.state);
        sim.SetValidated(c.validated);
        sim.SetFirmware(c.major, c.minor);
        sim.SetVariant(c.variant);
        sim.SetHardwareKind(1);
        sim.SetUart(0);
        sim.SetStatusTexts("RUN", "OK");
        status.firmware = 0;
        EXPECT_EQ(tools.QueryStatus(0), c.result);
        EXPECT_EQ(status.state, c.expectedState);
        EXPECT_NEAR(status.firmware, c.firmware, 1e-9);
        EXPECT_EQ(status.variant, c.expectedVariant);
        if (c.state == sim::MonitorState::Configuration) {
            EXPECT_EQ(status.validated, c.validated ? 1 : 0);
            EXPECT_EQ(status.hardwareKind, 1);
            EXPECT_EQ(status.uart, 0);
            EXPECT_EQ(status.StatusText1(), "RUN");
            EXPECT_EQ(status.StatusText2(), "OK");
        }
        EXPECT_TRUE(tools.Link()->IsOpen());  // the port stays open between commands
    }
    auto lines = sim.ReceivedLines();
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.front().text, "!M\r\n");
    EXPECT_EQ(lines.back().text, "!N\r\n");  // the probe
}

TEST_F(SimulatedMonitor, InformationAndErrorLinesBeforeTheAnswer)
{
    sim.SetState(sim::MonitorState::Configuration);
    sim::FaultSettings f;
    f.lines_before = {"%INFO Monitor busy", "%Error 20, 1, 7", "%Error 21, 2, 8"};
    f.lines_before_command = "!M";
    sim.SetFaults(f);
    EXPECT_EQ(tools.QueryStatus(0), LinkOk);
    EXPECT_EQ(status.state, StateConfiguration);
    EXPECT_EQ(status.ErrorText(), "%Error 20, 1, 7\r\n%Error 21, 2, 8\r\n");
    EXPECT_EQ(host.Panel(0), "Monitor busy");

    // An error line first is the answer.
    f.lines_before = {"%Error 5, 5, 5"};
    sim.SetFaults(f);
    EXPECT_EQ(tools.QueryStatus(0), LinkMonitorError);

    // Over-long lines arrive in pieces; only the last one counts.
    sim.ClearFaults();
    f = {};
    f.long_line_length = 5000;
    f.long_line_command = "!M";
    sim.SetFaults(f);
    EXPECT_EQ(tools.QueryStatus(0), LinkOk);
    EXPECT_EQ(status.state, StateConfiguration);
}

TEST_F(SimulatedMonitor, SilentMonitorTimesOutInTime)
{
    sim::FaultSettings f;
    f.silence_after_lines = 0;
    sim.SetFaults(f);
    auto start = Clock::now();
    EXPECT_EQ(tools.QueryStatus(300), LinkNoReply);
    double ms = MsSince(start);
    EXPECT_GE(ms, 300.0);
    EXPECT_LT(ms, 3000.0);  // the time named, not a multiple of it
    EXPECT_EQ(status.state, StateUnknown);
    EXPECT_EQ(host.Panel(1), "");
    // The link's own time-outs are back.
    EXPECT_EQ(tools.Link()->GetStringTimeout(), 1000);
    EXPECT_EQ(tools.Link()->GetReadTimeout(), 200);
}

TEST_F(SimulatedMonitor, TransactReadsRecordsAndAnswers)
{
    sim::Image image{};
    for (std::size_t i = 0; i < image.size(); ++i)
        image[i] = static_cast<std::uint8_t>(i * 13);
    sim.SetImage(image);
    sim.SetState(sim::MonitorState::Configuration);
    ASSERT_EQ(tools.Link()->Open(), 0);

    // The first record of a read, decoded into the right place.
    ASSERT_EQ(tools.Transact("!R\r\n"), ReplyCode::Record);
    std::vector<std::uint8_t> target(4096, 0);
    EXPECT_EQ(CASITools::DecodeHexRecords(target.data(), target.size(), tools.LastReply()), LinkOk);
    EXPECT_TRUE(std::equal(image.begin(), image.begin() + 16, target.begin()));
}
