// The diagnosis against the simulated monitor, once per link kind: record sets reach the
// buffers, the faults of the stream never show as a set, and the end of protective
// operation leads to the status query.
#include "DiagnosisStream.h"
#include "LinkKinds.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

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
    // A set of the history from `from` on ended with `result`.
    static bool Ended(const std::vector<testdiag::SetEnd>& sets, std::size_t from, int result)
    {
        return std::any_of(sets.begin() + long(std::min(from, sets.size())), sets.end(),
                           [&](const testdiag::SetEnd& e) { return e.result == result; });
    }
    // In the history from `from` on, the first set to show `ossd` is a good one, and before it
    // a set ended spoilt (with `spoilt` or `orElse`) while `old` was still shown.
    void ExpectSpoiltBeforeShown(std::size_t from, int spoilt, std::uint8_t old, std::uint8_t ossd, int orElse = -99)
    {
        const auto showsNew = [&](const testdiag::SetEnd& e) { return e.status[20] == ossd; };
        ASSERT_TRUE(shown.WaitForSets(
            [&](const auto& sets) { return std::any_of(sets.begin() + long(from), sets.end(), showsNew); }, 10s));
        const auto sets = shown.Sets();
        const auto first = std::find_if(sets.begin() + long(from), sets.end(), showsNew);
        EXPECT_EQ(first->result, LinkOk);
        bool spoiltSeen = false;
        for (auto it = sets.begin() + long(from); it != first; ++it) {
            EXPECT_EQ(it->status[20], old);
            spoiltSeen = spoiltSeen || it->result == spoilt || it->result == orElse;
        }
        EXPECT_TRUE(spoiltSeen);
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
    std::size_t from = shown.Sets().size();
    if (Adapter()) {
        // The adapter's answers to memory reads go bad twice: the set ends without its end.
        // Behind the adapter memory is read, not streamed: the fault first.
        f.frame_bad_sum = 2;
        f.frame_fault_function = 0x01;
        sim.SetFaults(f);
        Block(0x0B, 0x07);
    } else {
        f.bad_checksum_record = 0;
        sim.SetDiagnosisStream(false);
        Block(0x0B, 0x07);
        sim.SetFaults(f);
        sim.SetDiagnosisStream(true);
    }
    ExpectSpoiltBeforeShown(from, Adapter() ? LinkNoReply : LinkBadRecord, 0x0A, 0x0B);

    if (!Adapter()) {
        // Cut in the middle of its first record: the next set runs into the half line, or,
        // should the pause outlast the line time-out, the half line ends with -1.
        f = {};
        f.cut_set_record = 0;
        from = shown.Sets().size();
        sim.SetDiagnosisStream(false);
        Block(0x0C, 0x07);
        sim.SetFaults(f);
        sim.SetDiagnosisStream(true);
        ExpectSpoiltBeforeShown(from, LinkBadRecord, 0x0B, 0x0C, LinkNoReply);
    }

    // Silence: the stream ends; the reader keeps asking.
    f = {};
    f.silence_after_lines = 0;
    from = shown.Sets().size();
    sim.SetFaults(f);
    ASSERT_TRUE(shown.WaitForSets([&](const auto& sets) { return Ended(sets, from, LinkNoReply); }, 10s));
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
    // The next line the monitor sends takes a good part of a second at line speed (the status
    // record about 350 ms at 9600 baud): stop while it is on the line.
    const std::size_t sent = sim.SentLines().size();
    ASSERT_TRUE(WaitUntil([&] { return sim.SentLines().size() > sent; }, 10s));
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

// On the direct link the monitor streams by itself and the reader's status query reads its
// answer from the same line.
class SimDiagnosisDirect : public SimDiagnosis {};

TEST_P(SimDiagnosisDirect, TheRestOfASetWhoseFirstLineTheQueryTookIsNeverShown)
{
    ASSERT_EQ(Start(), LinkOk);
    ASSERT_TRUE(Shows(0x0A));
    // While it streams the monitor does not answer "!M"; here it stays silent throughout.
    sim.Script("!M", {}, -1);
    sim.SetDiagnosisStream(false);
    ASSERT_TRUE(sim.WaitForOutputDrained(2s));
    sim.ClearLog();
    const std::size_t from = shown.Sets().size();
    // The line is silent: the reader times out and asks; its query then takes the first line
    // of the set that comes now.
    ASSERT_TRUE(sim.WaitForLines(1, 5s));
    sim.SendNow(testdiag::Set({testdiag::Record(0, testdiag::StatusBlock(2, 3, 20, 0x0B)),
                               testdiag::Record(0x4000, std::vector<std::uint8_t>(16, 0x0B))}));
    Block(0x0C, 0x07);
    sim.SetStreamExtraRecords({{0x4000, 0, std::vector<std::uint8_t>(16, 0x0C)}});
    sim.SetDiagnosisStream(true);
    ASSERT_TRUE(shown.WaitForSets(
        [&](const auto& sets) { return !sets.empty() && sets.back().status[20] == 0x0C && sets.back().fifth[0] == 0x0C; },
        10s));
    // Each set shown is one the monitor sent whole: its status block and fifth buffer agree.
    const auto sets = shown.Sets();
    for (std::size_t i = from; i < sets.size(); ++i) {
        const std::pair<int, int> set{sets[i].status[20], sets[i].fifth[0]};
        EXPECT_TRUE(set == std::make_pair(0x0A, 0) || set == std::make_pair(0x0B, 0x0B) || set == std::make_pair(0x0C, 0x0C))
            << "set " << i << " shows status " << set.first << " beside fifth buffer " << set.second;
    }
}

INSTANTIATE_TEST_SUITE_P(DirectLink, SimDiagnosisDirect, testing::Values(LinkKind::Direct), testlink::LinkKindName);

}  // namespace
