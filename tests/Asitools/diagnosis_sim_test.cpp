// The diagnosis against the simulated monitor, once per link kind: record sets reach the
// buffers, the faults of the stream never show as a set, and the end of protective
// operation leads to the status query.
#include "DiagnosisStream.h"
#include "LinkKinds.h"

#include <array>
#include <cstdint>

using namespace asi;
using namespace std::chrono_literals;
using testdiag::WaitUntil;
using testlink::LinkKind;
using testlink::MonitorOnLink;

namespace {

class SimDiagnosis : public MonitorOnLink {
protected:
    void SetUp() override
    {
        MonitorOnLink::SetUp();
        if (HasFatalFailure())
            return;
        tools.SetHost(&shown);
        sim::Image image{};
        for (std::size_t i = 0; i < image.size(); ++i)
            image[i] = static_cast<std::uint8_t>(i * 13 + i / 256);
        image[0] = 2;
        sim.SetImage(image);
        sim.SetState(sim::MonitorState::Protective);
        sim.SetDiagnosisStream(true);
        sim.SetStreamInterval(5ms);
        Block(0x0A, 0x07);
    }
    void TearDown() override
    {
        tools.StopDiagnosis();
        MonitorOnLink::TearDown();
    }
    // Status block: OSSD 1 state at byte 20, the state of device index 32 at byte 65.
    void Block(std::uint8_t ossd, std::uint8_t device)
    {
        sim::StatusBlock block{};
        block[20] = ossd;
        block[1 + 2 * 32] = device;
        sim.SetStatusBlock(block);
    }
    int Start()
    {
        return tools.StartDiagnosis(statusBlock.data(), image.data(), third.data(), fourth.data(), fifth.data());
    }
    bool Shows(std::uint8_t ossd, std::chrono::milliseconds limit = 10s)
    {
        return WaitUntil(
            [&] {
                tools.CopyDiagnosisBuffers();
                return statusBlock[20] == ossd;
            },
            limit);
    }

    testdiag::LockedHost shown;
    std::array<std::uint8_t, 160> statusBlock{};
    std::array<std::uint8_t, 4096> image{};
    std::array<std::uint8_t, 96> third{};
    std::array<std::uint8_t, 16> fourth{};
    std::array<std::uint8_t, 32> fifth{};
};

TEST_P(SimDiagnosis, StatesAndImageReachTheBuffers)
{
    ASSERT_EQ(Start(), LinkOk);
    ASSERT_TRUE(Shows(0x0A));
    EXPECT_EQ(statusBlock[65], 0x07);
    EXPECT_EQ(statusBlock[2], 2);
    EXPECT_DOUBLE_EQ(status.firmware, 2.03);
    Block(0x05, 0x01);
    ASSERT_TRUE(Shows(0x05));
    EXPECT_EQ(statusBlock[65], 0x01);

    ASSERT_TRUE(WaitUntil([&] { return status.imageComplete == 1; }, 30s));
    tools.CopyDiagnosisBuffers();
    const sim::Image sent = sim.GetImage();
    EXPECT_TRUE(std::equal(sent.begin(), sent.begin() + 3328, image.begin()));
    EXPECT_EQ(status.diagnosisResult, LinkOk);
    EXPECT_NE(shown.Panel(2), "<none>");
}

TEST_P(SimDiagnosis, LeavingProtectiveOperationLeadsToTheStatusQuery)
{
    ASSERT_EQ(Start(), LinkOk);
    ASSERT_TRUE(Shows(0x0A));
    sim.SetState(sim::MonitorState::Configuration);
    ASSERT_TRUE(WaitUntil([&] { return status.diagnosisState == StateConfiguration; }, 10s));
    // Behind the adapter memory still reads in configuration mode: sets come between the
    // polls that find the monitor gone, and each such poll ends a set with -1.
    EXPECT_TRUE(WaitUntil([&] { return status.diagnosisResult == LinkNoReply; }, 10s));
    EXPECT_TRUE(tools.DiagnosisRunning());
    tools.StopDiagnosis();
    EXPECT_FALSE(tools.WorkerBusy());
}

TEST_P(SimDiagnosis, FaultsOfTheStreamNeverShowAsASet)
{
    ASSERT_EQ(Start(), LinkOk);
    ASSERT_TRUE(Shows(0x0A));
    // Each fault comes with a new state in the set it spoils; the state shows only once a
    // good set carries it.
    sim::FaultSettings f;
    if (Adapter()) {
        // The adapter's answers to memory reads go bad twice: the set ends without its end.
        f.frame_bad_sum = 2;
        f.frame_fault_function = 0x01;
    } else {
        f.bad_checksum_record = 0;
    }
    if (Adapter()) {
        // Behind the adapter memory is read, not streamed: the fault first. The set ends
        // with -1, which beeps; the next set follows at once.
        sim.SetFaults(f);
        Block(0x0B, 0x07);
        ASSERT_TRUE(WaitUntil([&] { return shown.Beeps() > 0; }, 5s));
    } else {
        // Sets far apart, so the result of the spoilt one stays long enough to see.
        sim.SetStreamInterval(300ms);
        sim.SetDiagnosisStream(false);
        Block(0x0B, 0x07);
        sim.SetFaults(f);
        sim.SetDiagnosisStream(true);
        ASSERT_TRUE(WaitUntil([&] { return status.diagnosisResult == LinkBadRecord; }, 5s));
        tools.CopyDiagnosisBuffers();
        EXPECT_NE(statusBlock[20], 0x0B);
    }
    ASSERT_TRUE(Shows(0x0B));

    if (!Adapter()) {
        // Cut in the middle of its first record: the next set runs into the half line.
        // (Should the pause outlast the line time-out, the half line ends with -1 instead.)
        f = {};
        f.cut_set_record = 0;
        const int beeps = shown.Beeps();
        sim.SetDiagnosisStream(false);
        Block(0x0C, 0x07);
        sim.SetFaults(f);
        sim.SetDiagnosisStream(true);
        ASSERT_TRUE(WaitUntil([&] { return status.diagnosisResult == LinkBadRecord || shown.Beeps() > beeps; }, 5s));
        tools.CopyDiagnosisBuffers();
        EXPECT_EQ(statusBlock[20], 0x0B);
        ASSERT_TRUE(Shows(0x0C));
    }

    // Silence: the stream ends; the reader keeps asking.
    f = {};
    f.silence_after_lines = 0;
    sim.SetFaults(f);
    ASSERT_TRUE(WaitUntil([&] { return status.diagnosisResult == LinkNoReply; }, 10s));
    EXPECT_GE(shown.Beeps(), 1);
    sim.ClearFaults();
    Block(0x0D, 0x07);
    ASSERT_TRUE(Shows(0x0D));
}

TEST_P(SimDiagnosis, StopWhileALineIsHalfReceivedEndsWithinTheLineTimeOut)
{
    LineSpeed();
    ASSERT_EQ(Start(), LinkOk);
    ASSERT_TRUE(WaitUntil([&] { return !shown.Texts().empty(); }, 10s));
    // The status record takes about 350 ms at 9600 baud: stop in its middle.
    std::this_thread::sleep_for(150ms);
    const auto t0 = std::chrono::steady_clock::now();
    tools.StopDiagnosis();
    const auto took = std::chrono::steady_clock::now() - t0;
    // The adapter's link may be inside a memory read whose frame takes its 500 ms per byte.
    const auto limit = std::chrono::milliseconds(Adapter() ? 2 * 1000 : kLineTimeoutMs + 200);
    EXPECT_LT(took, limit);
    EXPECT_FALSE(tools.WorkerBusy());
    // The link is free for the next command.
    sim.ClearFaults();
    sim.SetState(sim::MonitorState::Configuration);
    ASSERT_TRUE(sim.WaitForOutputDrained(2s));  // the rest of the set it was sending
    EXPECT_EQ(tools.QueryStatus(0), LinkOk);
}

INSTANTIATE_TEST_SUITE_P(BothLinks, SimDiagnosis, testing::Values(LinkKind::Direct, LinkKind::Adapter),
                         testlink::LinkKindName);

}  // namespace
