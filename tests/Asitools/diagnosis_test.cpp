// The diagnosis stream reader: decoding a record set into the five buffers, and the reader
// thread on a link the test feeds line by line.
#include "Asitools.h"
#include "DiagnoseThread.h"
#include "DiagnosisStream.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

using namespace asi;
using namespace testdiag;
using namespace std::chrono_literals;

namespace {

struct Buffers {
    std::array<std::uint8_t, DiagnosisBuffers::kStatusSize> status{};
    std::array<std::uint8_t, DiagnosisBuffers::kImageSize> image{};
    std::array<std::uint8_t, DiagnosisBuffers::kThirdSize> third{};
    std::array<std::uint8_t, DiagnosisBuffers::kFourthSize> fourth{};
    std::array<std::uint8_t, DiagnosisBuffers::kFifthSize> fifth{};
};

std::vector<std::uint8_t> Bytes(std::size_t n, std::uint8_t first)
{
    std::vector<std::uint8_t> v(n);
    for (std::size_t i = 0; i < n; ++i)
        v[i] = static_cast<std::uint8_t>(first + i);
    return v;
}

// The decoder alone: the buffers are handed over once, then sets are decoded one by one.
class Decoder : public testing::Test {
protected:
    void SetUp() override
    {
        auto link = std::make_unique<StreamLink>();
        link_ = link.get();
        link->FailOpen(true);
        ASSERT_TRUE(tools.SetLink(std::move(link)));
        // Its link never opens: the reader ends at once, and says why.
        ASSERT_EQ(Start(), LinkOk);
        ASSERT_TRUE(WaitUntil([&] { return status.diagnosisResult == LinkNotOpen; }, 2s));
        EXPECT_FALSE(tools.DiagnosisRunning());
        EXPECT_FALSE(tools.WorkerBusy());
        tools.StopDiagnosis();
    }
    int Start()
    {
        return tools.StartDiagnosis(b.status.data(), b.image.data(), b.third.data(), b.fourth.data(),
                                    b.fifth.data());
    }
    int Decode(const std::string& text)
    {
        const int result = tools.DecodeDiagnosisRecords(text);
        tools.CopyDiagnosisBuffers();
        return result;
    }

    MonitorStatus status;
    CASITools tools{status};
    StreamLink* link_ = nullptr;
    Buffers b;
};

TEST_F(Decoder, RecordsLandInTheirBufferByAddress)
{
    const struct {
        const char* name;
        unsigned address;
        std::size_t count;
        std::uint8_t* (*target)(Buffers&);
        std::size_t offset;  // in the target
        std::size_t stored;  // bytes that fit
    } cases[] = {
        {"status block", 40, 16, [](Buffers& x) { return x.status.data(); }, 40, 16},
        {"status block, beyond its end dropped", 150, 16, [](Buffers& x) { return x.status.data(); }, 150, 10},
        {"monitor image", 4096 + 3312, 16, [](Buffers& x) { return x.image.data(); }, 3312, 16},
        {"third buffer", 0x2050, 32, [](Buffers& x) { return x.third.data(); }, 0x50, 16},
        {"fourth buffer", 0x3008, 16, [](Buffers& x) { return x.fourth.data(); }, 8, 8},
        {"fifth buffer, second half", 0x4010, 16, [](Buffers& x) { return x.fifth.data(); }, 16, 16},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        b = Buffers{};
        const auto data = Bytes(c.count, 0x41);
        ASSERT_EQ(Decode(Set({Record(c.address, data)})), LinkOk);
        const std::uint8_t* target = c.target(b);
        EXPECT_TRUE(std::equal(data.begin(), data.begin() + long(c.stored), target + c.offset));
    }
}

TEST_F(Decoder, StatusRecordGivesTheFirmware)
{
    ASSERT_EQ(Decode(Set({Record(0, StatusBlock(2, 3))})), LinkOk);
    EXPECT_DOUBLE_EQ(status.firmware, 2.03);
    EXPECT_EQ(b.status[2], 2);
    // A short status record names no firmware.
    ASSERT_EQ(Decode(Set({Record(0, {1, 2, 9, 9})})), LinkOk);
    EXPECT_DOUBLE_EQ(status.firmware, 2.03);
}

TEST_F(Decoder, AFailedSetChangesNothingAtAll)
{
    ASSERT_EQ(Decode(Set({Record(0, StatusBlock(2, 3, 20, 0x0A))})), LinkOk);
    std::string bad = Record(4096, Bytes(16, 1));
    bad[bad.size() - 3] = bad[bad.size() - 3] == '0' ? '1' : '0';  // checksum off
    const struct {
        const char* name;
        std::string set;
        int result;
    } cases[] = {
        {"unknown address; what follows is not decoded", Set({Record(0, StatusBlock(2, 4, 20, 0x05)),
                                                               Record(0x5000, {1}), Record(0x4000, {7})}),
         LinkTargetTooSmall},
        {"bad checksum", Set({Record(0, StatusBlock(2, 4, 20, 0x05)), bad}), LinkBadRecord},
        {"count longer than the line", Set({Record(0, StatusBlock(2, 4, 20, 0x05)), ":10000000AABB\r\n"}),
         LinkBadRecord},
        {"not a record", Set({Record(0, StatusBlock(2, 4, 20, 0x05)), "%INFO hello\r\n"}), LinkBadRecord},
        {"empty", "", LinkNoRecord},
        {"no line end", ":00000001FF", LinkNoRecord},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Decode(c.set), c.result);
        EXPECT_EQ(b.status[20], 0x0A);
        EXPECT_EQ(b.fifth[0], 0);
        EXPECT_DOUBLE_EQ(status.firmware, 2.03);
    }
}

TEST_F(Decoder, ImageCompletesWithAllItsBlocksAndThenIsLeftAlone)
{
    // Records off the 16-byte grid cover no block whole beyond their first: no holes
    // can make the image look complete.
    std::string set;
    for (std::size_t off = 8; off + 16 <= 3328; off += 32)
        set += Record(unsigned(4096 + off), Bytes(16, 3));
    ASSERT_EQ(Decode(set + kEndRecord), LinkOk);
    EXPECT_EQ(status.imageComplete, 0);

    std::string first, second;
    for (std::size_t block = 0; block < 208; ++block)
        (block < 200 ? first : second) += Record(unsigned(4096 + 16 * block), Bytes(16, std::uint8_t(block)));
    ASSERT_EQ(Decode(first + kEndRecord), LinkOk);
    EXPECT_EQ(status.imageComplete, 0);
    EXPECT_EQ(link_->Modes().back(), std::make_pair(true, false));
    ASSERT_EQ(Decode(second + kEndRecord), LinkOk);
    EXPECT_EQ(status.imageComplete, 1);
    EXPECT_EQ(link_->Modes().back(), std::make_pair(true, true));
    EXPECT_EQ(b.image[16 * 207], 207);

    // Complete: image records are skipped, the rest of the set is taken.
    ASSERT_EQ(Decode(Set({Record(4096, Bytes(16, 0xEE)), Record(0x3000, {0x66})})), LinkOk);
    EXPECT_EQ(b.image[0], 0);
    EXPECT_EQ(b.fourth[0], 0x66);
}

// --- the reader thread ---------------------------------------------------------------------

class Reader : public testing::Test {
protected:
    static constexpr int kLineTimeoutMs = 150;

    void SetUp() override
    {
        auto link = std::make_unique<StreamLink>(kLineTimeoutMs);
        link_ = link.get();
        ASSERT_TRUE(tools.SetLink(std::move(link)));
        tools.SetAdapter(false);
    }
    void TearDown() override { tools.StopDiagnosis(); }
    int Start()
    {
        return tools.StartDiagnosis(b.status.data(), b.image.data(), b.third.data(), b.fourth.data(),
                                    b.fifth.data());
    }
    // Waits until a set that ended well shows `value` at status byte 20, then takes the copy
    // the display takes. The set's result is stored by then.
    bool Shows(std::uint8_t value)
    {
        const bool shown = host.WaitForSets(
            [&](const auto& sets) {
                return std::any_of(sets.begin(), sets.end(),
                                   [&](const SetEnd& e) { return e.result == LinkOk && e.status[20] == value; });
            },
            3s);
        tools.CopyDiagnosisBuffers();
        return shown;
    }

    MonitorStatus status;
    LockedHost host;
    CASITools tools{status, &host};
    StreamLink* link_ = nullptr;
    Buffers b;
};

TEST_F(Reader, SkipsTheFirstSetAndShowsOnlyCompleteGoodSets)
{
    link_->Feed(Set({Record(0, StatusBlock(2, 3, 20, 0x01))}));  // heard half-way: skipped
    ASSERT_EQ(Start(), LinkOk);
    EXPECT_TRUE(tools.DiagnosisRunning());
    EXPECT_TRUE(tools.WorkerBusy());
    link_->Feed(Set({Record(0, StatusBlock(2, 3, 20, 0x0A)), Record(0x4000, {5})}));
    ASSERT_TRUE(Shows(0x0A));
    EXPECT_EQ(b.fifth[0], 5);
    EXPECT_EQ(status.diagnosisResult, LinkOk);
    EXPECT_EQ(status.diagnosisState, StateProtective);

    // A bad record: the set is not shown, not even its good first records.
    std::string bad = Record(0x4000, {6});
    bad[bad.size() - 3] ^= 1;
    link_->Feed(Set({Record(0, StatusBlock(2, 3, 20, 0x0B)), bad}));
    ASSERT_TRUE(WaitUntil([&] { return status.diagnosisResult == LinkBadRecord; }, 3s));
    EXPECT_FALSE(tools.CopyDiagnosisBuffers());
    EXPECT_EQ(b.status[20], 0x0A);

    // Cut in the middle of a line: what follows runs into the half line.
    const std::string cut = Record(0, StatusBlock(2, 3, 20, 0x0C));
    link_->Feed(cut.substr(0, cut.size() / 2));
    link_->Feed(Set({Record(0x4000, {7})}));
    ASSERT_TRUE(WaitUntil([&] { return status.diagnosisResult == LinkBadRecord && link_->Pending() == 0; }, 3s));
    EXPECT_FALSE(tools.CopyDiagnosisBuffers());
    EXPECT_EQ(b.status[20], 0x0A);
    EXPECT_EQ(b.fifth[0], 5);

    link_->Feed(Set({Record(0, StatusBlock(2, 3, 20, 0x0D))}));
    ASSERT_TRUE(Shows(0x0D));
    EXPECT_EQ(status.diagnosisResult, LinkOk);
    // Every line went to panel 2 without its line end, and the panel is blanked between sets.
    EXPECT_EQ(host.Panel(2), " ");
    const auto texts = host.Texts();
    EXPECT_NE(std::find(texts.begin(), texts.end(), std::make_pair(2, std::string(":00000001FF"))), texts.end());
}

TEST_F(Reader, AfterATimeOutOnlyASetReadFromItsStartIsHandedOver)
{
    const struct {
        const char* name;
        bool adapter;
        const char* statusAnswer;  // "" takes the query's answer from the stream
        std::vector<std::pair<int, int>> shownAfter;  // status byte 20 and fifth byte 0 of each set shown
    } cases[] = {
        // The monitor does not answer while it streams: the query takes the next set's first line.
        {"direct link", false, "", {{0x0D, 3}}},
        // The adapter starts its stream over with a whole set once the query reopened the link.
        {"adapter", true, "!U\r\n", {{0x0C, 2}, {0x0D, 3}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        tools.StopDiagnosis();
        auto link = std::make_unique<StreamLink>(kLineTimeoutMs);
        link_ = link.get();
        ASSERT_TRUE(tools.SetLink(std::move(link)));
        tools.SetAdapter(c.adapter);
        link_->StatusAnswer(c.statusAnswer);
        link_->Feed(kEndRecord);
        ASSERT_EQ(Start(), LinkOk);
        link_->Feed(Set({Record(0, StatusBlock(2, 3, 20, 0x0A)), Record(0x4000, {1})}));
        ASSERT_TRUE(host.WaitForSets([](const auto& sets) { return !sets.empty() && sets.back().status[20] == 0x0A; }, 3s));
        const std::size_t before = host.Sets().size();
        const int queries = link_->StatusQueries();

        // The next set is cut in its second record, and the line falls silent.
        const std::string cut = Record(0x4000, {9});
        link_->Feed(Record(0, StatusBlock(2, 3, 20, 0x0B)) + cut.substr(0, cut.size() / 2));
        ASSERT_TRUE(link_->WaitForStatusQueries(queries + 1, 3s));
        link_->Feed(Set({Record(0, StatusBlock(2, 3, 20, 0x0C)), Record(0x4000, {2})}) +
                    Set({Record(0, StatusBlock(2, 3, 20, 0x0D)), Record(0x4000, {3})}));
        ASSERT_TRUE(host.WaitForSets([](const auto& sets) { return sets.back().status[20] == 0x0D; }, 3s));

        const auto sets = host.Sets();
        std::vector<std::pair<int, int>> shown;
        for (std::size_t i = before; i < sets.size(); ++i)
            if (sets[i].result == LinkOk)
                shown.emplace_back(sets[i].status[20], sets[i].fifth[0]);
        EXPECT_EQ(shown, c.shownAfter);
        EXPECT_EQ(sets[before].result, LinkNoReply);
    }
}

TEST_F(Reader, SilenceQueriesTheStatusOncePerSetAndBeepsAtMostEvery500Ms)
{
    link_->StatusAnswer("!U\r\n");  // still in protective operation, only the stream is silent
    const auto t0 = std::chrono::steady_clock::now();
    ASSERT_EQ(Start(), LinkOk);
    // Silence: one time-out for the skipped first set, then one per set, each followed by
    // one query. Eight queries span seven time-outs, more than two beep intervals.
    ASSERT_TRUE(link_->WaitForStatusQueries(8, 10s));
    const int beeps = host.Beeps();
    const int queries = link_->StatusQueries();
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    EXPECT_LE(queries, static_cast<int>(ms / kLineTimeoutMs)) << "a query without a whole time-out before it";
    EXPECT_GE(beeps, 2);
    EXPECT_LE(beeps, 1 + static_cast<int>(ms / DiagnoseThread::kBeepIntervalMs));
    EXPECT_EQ(status.diagnosisResult, LinkNoReply);
    EXPECT_EQ(status.diagnosisState, StateProtective);
    // After each query the link's stream is switched on again.
    EXPECT_EQ(link_->Modes().back(), std::make_pair(true, false));

    // In configuration mode the stream is over: no more queries, and the window keeps
    // seeing why until it stops the reader.
    link_->StatusAnswer("!C- 02,03S 3 1 A B\r\n");
    ASSERT_TRUE(WaitUntil([&] { return status.diagnosisState == StateConfiguration; }, 2s));
    const int queries2 = link_->StatusQueries();
    link_->Feed(Set({Record(0, StatusBlock(2, 3, 20, 0x0A))}));
    // Not a wait for an event but a window in which a reader still reading would show it.
    std::this_thread::sleep_for(std::chrono::milliseconds(3 * kLineTimeoutMs));
    EXPECT_EQ(link_->Pending(), 2u) << "a line of the set was read";
    EXPECT_EQ(link_->StatusQueries(), queries2);
    EXPECT_EQ(status.diagnosisResult, LinkNoReply);
    EXPECT_TRUE(tools.DiagnosisRunning());
    tools.StopDiagnosis();
    EXPECT_EQ(link_->Modes().back(), std::make_pair(false, false));
}

TEST_F(Reader, StopDuringAHalfLineEndsWithinTheLineTimeOut)
{
    link_->Feed(kEndRecord);
    ASSERT_EQ(Start(), LinkOk);
    const std::string record = Record(0, StatusBlock(2, 3, 20, 0x0A));
    link_->Feed(record.substr(0, 40));
    ASSERT_TRUE(link_->WaitForWaitingReader(3s));
    const auto t0 = std::chrono::steady_clock::now();
    tools.StopDiagnosis();
    const auto took = std::chrono::steady_clock::now() - t0;
    EXPECT_LT(took, std::chrono::milliseconds(kLineTimeoutMs + 100));
    EXPECT_FALSE(tools.DiagnosisRunning());
    EXPECT_FALSE(tools.WorkerBusy());
    EXPECT_EQ(status.diagnosisResult, LinkProtocolError);  // the set ended by the stop
    EXPECT_FALSE(tools.CopyDiagnosisBuffers());
}

TEST_F(Reader, StopWhileTheFirstSetNeverEnds)
{
    ASSERT_EQ(Start(), LinkOk);
    // A chatty line without end record must not hold the stop.
    std::atomic<bool> chatting{true};
    std::thread chatter([&] {
        while (chatting) {
            link_->Feed(Record(4096, {1, 2, 3}));
            std::this_thread::sleep_for(1ms);
        }
    });
    ASSERT_TRUE(link_->WaitForLinesRead(20, 3s));
    const auto t0 = std::chrono::steady_clock::now();
    tools.StopDiagnosis();
    EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::milliseconds(kLineTimeoutMs + 100));
    chatting = false;
    chatter.join();
}

TEST_F(Reader, DiagnosisAndWorkersNeverShareTheLink)
{
    // A worker holds the link: the diagnosis is refused at once.
    ASSERT_TRUE(tools.ClaimLink());
    EXPECT_EQ(Start(), LinkProtocolError);
    EXPECT_FALSE(tools.DiagnosisRunning());
    tools.ReleaseLink();

    // The diagnosis holds it: every worker, short command and link change is refused.
    ASSERT_EQ(Start(), LinkOk);
    EXPECT_EQ(Start(), LinkOk);  // already running: nothing new
    EXPECT_EQ(tools.StartRead(false), LinkProtocolError);
    EXPECT_EQ(status.done, 1);
    EXPECT_EQ(tools.StartMonitor(), LinkProtocolError);
    EXPECT_FALSE(tools.SelectLink(true));
    // Nor does a status query from elsewhere touch the line.
    const int before = link_->StatusQueries();
    EXPECT_EQ(tools.QueryStatus(0), LinkProtocolError);
    EXPECT_EQ(link_->StatusQueries(), before);
    tools.StopDiagnosis();
    EXPECT_FALSE(tools.WorkerBusy());
    EXPECT_EQ(tools.StartMonitor(), LinkNoReply);  // the link is free again (no answer here)
}

}  // namespace
