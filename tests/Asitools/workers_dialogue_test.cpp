// The long dialogues and the short commands against the simulated monitor, once per link kind.
#include "LinkKinds.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <vector>

using namespace asi;
using testlink::LinkKind;
using testlink::MonitorOnLink;
using testlink::NowhereKept;

namespace {

// Runs the reading, writing, listing, stopping, teaching and short commands of CASITools against a
// simulated monitor and checks both ends of the conversation. A test first loads the simulator
// with an image, faults or scripted answers, then starts a worker and passes the start code
// through Finish, which gives the result. After that it compares status, WorkerText and the
// simulator's own record of lines, commits and state. Short commands return their result directly.
// One fixture runs on both link kinds and branches on Adapter() where they differ; its subclass
// runs on the direct link alone.
constexpr const char* kPassword = "7319";

// Fills an image with bytes that tell both position and seed apart. Since 7 * 256 is a multiple of
// 256, i * 7 alone would repeat in each 256-byte page; adding i / 256 shifts every page by one.
// With seed 3, byte 1 is 7 + 3 = 10, while byte 257 is 1799 + 3 + 1 = 1803, which the cast cuts to
// 11.
sim::Image Pattern(unsigned seed)
{
    sim::Image image{};
    for (std::size_t i = 0; i < image.size(); ++i)
        image[i] = static_cast<std::uint8_t>(i * 7 + seed + i / 256);
    // Byte 0 is 2 whatever the seed, so a zero there after decoding into a cleared buffer means
    // that byte was not delivered.
    image[0] = 2;
    return image;
}

// Compares whole lines, so the text passed in must carry its line end: "!O\r\n" matches, "!O"
// would count nothing.
std::size_t Count(const std::vector<sim::ReceivedLine>& lines, const std::string& text)
{
    return static_cast<std::size_t>(
        std::count_if(lines.begin(), lines.end(), [&](const auto& l) { return l.text == text; }));
}

// Counts line feeds, so a last piece of text without one is not counted.
std::size_t CountLines(const std::string& text)
{
    return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
}

class Dialogues : public MonitorOnLink {
protected:
    void SetUp() override
    {
        MonitorOnLink::SetUp();
        // A fatal assertion in the base SetUp leaves just that function, not this one. Without the
        // check the set-up would go on with a simulator that may not be ready.
        if (HasFatalFailure())
            return;
        sim.SetPassword(kPassword);
    }
    // One scripted answer for the next command with this prefix. The adapter's link asks a
    // second time when the first answer frame does not come, so silence is scripted twice.
    void Answer(const std::string& prefix, const std::vector<std::string>& lines)
    {
        // Drops a script left over from an earlier case, which could otherwise answer in place of
        // the new one.
        sim.ClearScripts();
        // An empty list of lines stands for silence. On the adapter's link that is scripted twice,
        // because a single silent answer would be made good by the second question and the command
        // would not fail.
        sim.Script(prefix, lines, lines.empty() && Adapter() ? 2 : 1);
    }
    // Turns an image into the record text that StartWrite takes, cut to the record length that
    // belongs to the link under test.
    std::string Records(const sim::Image& image) const
    {
        return CASITools::EncodeHexRecords(image.data(), image.size(), RecordLength());
    }
};

// Text-dialect faults that the adapter's link never lets through: it forms these lines
// itself from memory reads and writes.
class DirectDialogues : public Dialogues {};

// ------------------------------------------------------------------ read

TEST_P(Dialogues, ReadBringsTheConfiguration)
{
    const sim::Image image = Pattern(3);
    sim.SetImage(image);
    EXPECT_EQ(Finish(tools.StartRead(false)), LinkOk);
    std::array<std::uint8_t, 4096> got{};
    EXPECT_EQ(CASITools::DecodeHexRecords(got.data(), got.size(), tools.WorkerText()), LinkOk);
    // Compares the first kReadSize bytes, the part this read is expected to bring; the rest of the
    // image is left out of the comparison.
    EXPECT_TRUE(std::equal(image.begin(), image.begin() + sim::kReadSize, got.begin()));
    EXPECT_GE(status.progress, 99.9);
    if (!Adapter()) {
        auto lines = sim.ReceivedLines();
        // Fatal on purpose: the two index accesses below would run past the end of a shorter list.
        ASSERT_GE(lines.size(), 2u);
        EXPECT_EQ(lines[0].text, "!N\r\n");
        EXPECT_EQ(lines[1].text, "!R\r\n");
        EXPECT_EQ(Count(lines, kNakLine), 0u);
    }
}

TEST_P(Dialogues, ReadOfTheCodeTablesOnly)
{
    sim::Image image = Pattern(5);
    sim.SetImage(image);
    EXPECT_EQ(Finish(tools.StartRead(true)), LinkOk);
    std::array<std::uint8_t, 4096> got{};
    EXPECT_EQ(CASITools::DecodeHexRecords(got.data(), got.size(), tools.WorkerText()), LinkOk);
    // The code tables are the 128 bytes from 3072 up to, but not including, 3200. They are decoded
    // to the same offset in the target, so the rest of the buffer keeps its zeros.
    EXPECT_TRUE(std::equal(image.begin() + 3072, image.begin() + 3200, got.begin() + 3072));
    EXPECT_EQ(got[0], 0);  // nothing outside the code tables came
    if (!Adapter()) {
        EXPECT_EQ(sim.ReceivedLines().at(1).text, "!RC\r\n");
    }
}

TEST_P(Dialogues, ReadAnswersABadRecordWithNakAndTakesItsRepeat)
{
    // On the adapter's link the same fault is a spoilt memory-read frame, asked again.
    const sim::Image image = Pattern(9);
    sim.SetImage(image);
    sim::FaultSettings f;
    if (Adapter()) {
        // One spoilt frame, limited to function 0x01, the memory read. The link's second question
        // then gets a good answer, and the worker sees no fault at all.
        f.frame_bad_sum = 1;
        f.frame_fault_function = 0x01;
    } else {
        f.bad_checksum_record = 17;
    }
    sim.SetFaults(f);
    EXPECT_EQ(Finish(tools.StartRead(false)), LinkOk);
    std::array<std::uint8_t, 4096> got{};
    EXPECT_EQ(CASITools::DecodeHexRecords(got.data(), got.size(), tools.WorkerText()), LinkOk);
    EXPECT_TRUE(std::equal(image.begin(), image.begin() + sim::kReadSize, got.begin()));
    if (!Adapter()) {
        // Exactly one NAK: the record came good on its repeat, and no other record was questioned.
        EXPECT_EQ(Count(sim.ReceivedLines(), kNakLine), 1u);
        EXPECT_EQ(CountLines(tools.WorkerText()), 209u);  // 208 records and the end record, no bad one
    }
}

TEST_P(Dialogues, ReadFailsOnTheSameRecordBadTwice)
{
    sim::FaultSettings f;
    if (Adapter()) {
        f.frame_bad_sum = 2;
        f.frame_fault_function = 0x01;
    } else {
        f.bad_checksum_record = 4;
        f.bad_checksum_times = 2;
    }
    sim.SetFaults(f);
    // The same double fault has two results. The direct worker sees the bad record itself and
    // calls it a protocol error; the adapter's link uses up its second question on a spoilt frame
    // and reports that no reply came.
    EXPECT_EQ(Finish(tools.StartRead(false)), Adapter() ? LinkNoReply : LinkProtocolError);
}

TEST_P(DirectDialogues, ReadThatEndsWhileARecordIsOwedFails)
{
    // The monitor answers the NAK with "!X": the bad record never came good.
    sim::FaultSettings f;
    f.bad_checksum_record = 2;
    sim.SetFaults(f);
    // The script is keyed to the NAK character, so the dialogue runs normally until the worker
    // complains about the bad record. An end mark is then not accepted as a good finish, because a
    // record is still outstanding.
    sim.Script("\x15", {"!X"});
    EXPECT_EQ(Finish(tools.StartRead(false)), LinkProtocolError);
}

TEST_P(DirectDialogues, ReadWithEndDirectlyAfterTheFirstAck)
{
    // Keyed to the ACK character. The first record arrives as the answer to the read command, and
    // the ACK for it is met with the end mark, so the text holds one line and the read still
    // succeeds.
    sim.Script("\x06", {"!X"});
    EXPECT_EQ(Finish(tools.StartRead(false)), LinkOk);
    EXPECT_EQ(CountLines(tools.WorkerText()), 1u);
}

TEST_P(Dialogues, ReadOfASilentMonitor)
{
    sim::FaultSettings f;
    // Zero answered lines: the monitor is silent from the very first command.
    f.silence_after_lines = 0;
    sim.SetFaults(f);
    EXPECT_EQ(Finish(tools.StartRead(false)), LinkNoReply);
}

TEST_P(Dialogues, ReadWhenTheMonitorFallsSilentHalfWay)
{
    // The adapter's link reads the memory before it hands out the first record.
    sim::FaultSettings f;
    // On the direct link 60 answered lines lie well inside the 208 records of a full read, so some
    // progress has been made. The adapter's link is still collecting memory at that point, which
    // is why progress is checked for the direct link alone.
    f.silence_after_lines = Adapter() ? 20 : 60;  // answer frames count as lines there
    sim.SetFaults(f);
    EXPECT_EQ(Finish(tools.StartRead(false)), LinkNoReply);
    if (!Adapter()) {
        EXPECT_GT(status.progress, 0);
    }
}

TEST_P(DirectDialogues, ReadGetsAnUnexpectedLine)
{
    struct Case {
        const char* answer;
        int result;
    };
    // Each answer replaces the record expected after the first ACK. Even an error line counts as a
    // protocol error here, whereas the same kind of line in answer to the write password gives
    // LinkMonitorError.
    const Case cases[] = {
        {"!U", LinkProtocolError},
        {"!O", LinkProtocolError},
        {"\x06", LinkProtocolError},
        {"%Error 20, 1, 1", LinkProtocolError},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answer);
        sim.Script("\x06", {c.answer});
        EXPECT_EQ(Finish(tools.StartRead(false)), c.result);
        tools.SendAbort();  // the monitor is still in its sequence
    }
}

TEST_P(Dialogues, ReadThatIsAbortedStopsAtTheNextStep)
{
    LineSpeed();
    ASSERT_EQ(tools.StartRead(false), LinkOk);
    // The adapter's link hands out all records at once after reading the memory.
    if (!Adapter()) {
        // Waits until the dialogue has moved, so that the abort falls into a running read and not
        // before its first step.
        ASSERT_TRUE(WaitForProgress());
    }
    status.abort = 1;
    // The start code was already checked above, so LinkOk is passed in to make Finish go on to the
    // worker's own result.
    EXPECT_EQ(Finish(LinkOk), LinkAborted);
    EXPECT_LT(status.progress, 50);
}

TEST_P(DirectDialogues, AbortAfterAFailureStillReportsTheAbort)
{
    sim::FaultSettings f;
    // Three lines are answered, enough for progress to begin, and then nothing. Left alone this
    // would end as LinkNoReply; the abort set during the wait must take precedence over that
    // failure.
    f.silence_after_lines = 3;
    sim.SetFaults(f);
    ASSERT_EQ(tools.StartRead(false), LinkOk);
    ASSERT_TRUE(WaitForProgress());
    // The worker is waiting for a line that never comes.
    status.abort = 1;
    EXPECT_EQ(Finish(LinkOk), LinkAborted);
}

// ------------------------------------------------------------------ write

TEST_P(Dialogues, WriteTakesTheConfigurationOver)
{
    const sim::Image image = Pattern(11);
    EXPECT_EQ(Finish(tools.StartWrite(Records(image), kPassword)), LinkOk);
    EXPECT_EQ(sim.GetImage(), image);
    EXPECT_EQ(sim.CommitCount(), 1);
    // The adapter's link ends above one hundred: 18 steps of 100 / 17 make about 105.88. Code that
    // shows this value has to cope with more than 100.
    EXPECT_NEAR(status.progress, Adapter() ? 18 * 100.0 / 17 : 100, 1e-9);
    EXPECT_TRUE(NowhereKept(tools, status, host, kPassword));
    if (!Adapter()) {
        auto lines = sim.ReceivedLines();
        // Two opening lines, 256 records and the commit make 259 lines. The commit must be the
        // last of them.
        ASSERT_EQ(lines.size(), 2u + 256u + 1u);
        EXPECT_EQ(lines[0].text, "!N\r\n");
        EXPECT_EQ(lines[1].text, std::string("!W") + kPassword + "\r\n");
        EXPECT_EQ(lines.back().text, "!O\r\n");
        EXPECT_EQ(sim.WrittenRecords().size(), 256u);
    }
}

TEST_P(Dialogues, WriteResendsARecordAnsweredNak)
{
    // On the adapter's link: a spoilt answer to a write frame, asked again.
    const sim::Image image = Pattern(13);
    sim::FaultSettings f;
    if (Adapter()) {
        f.frame_bad_sum = 1;
        f.frame_fault_function = 0x0E;
    } else {
        // The record number counts from zero, so 10 is the eleventh record. With two command lines
        // ahead of it, it sits at index 12 of the log and its repeat at index 13.
        f.nak_record = 10;
    }
    sim.SetFaults(f);
    EXPECT_EQ(Finish(tools.StartWrite(Records(image), kPassword)), LinkOk);
    EXPECT_EQ(sim.GetImage(), image);
    if (!Adapter()) {
        auto lines = sim.ReceivedLines();
        const std::string eleventh = lines.at(2 + 10).text;
        EXPECT_EQ(lines.at(2 + 11).text, eleventh);
        EXPECT_EQ(lines.size(), 2u + 257u + 1u);
        // 255 of 256 steps, or 99.609375. A successful write can therefore end a little below 100,
        // so completion must be taken from done and result.
        EXPECT_NEAR(status.progress, 100 - 100.0 / 256, 1e-9);  // the resend earns no step
    }
}

TEST_P(Dialogues, WriteEndsWhenARecordIsRefusedTwice)
{
    sim::FaultSettings f;
    if (Adapter()) {
        f.frame_bad_sum = 2;
        f.frame_fault_function = 0x0E;
    } else {
        f.nak_record = 3;
        f.nak_times = 2;
    }
    sim.SetFaults(f);
    EXPECT_EQ(Finish(tools.StartWrite(Records(Pattern(1)), kPassword)),
              Adapter() ? LinkNoReply : LinkProtocolError);
    // Neither a commit on the monitor's side nor a commit line on the wire: a write that breaks
    // off must leave the stored configuration as it was.
    EXPECT_EQ(sim.CommitCount(), 0);
    EXPECT_EQ(Count(sim.ReceivedLines(), "!O\r\n"), 0u);
}

TEST_P(DirectDialogues, WriteAnswersToThePasswordLine)
{
    struct Case {
        const char* name;
        std::vector<std::string> answer;
        int result;
    };
    // The four ways the password line can go wrong each have their own result, and the caller can
    // tell a refusal from a fault by it. The empty list is silence.
    const Case cases[] = {
        {"refused", {"!N"}, LinkPasswordRefused},
        {"error line", {"%Error 7, 1, 2"}, LinkMonitorError},
        {"unexpected", {"!X"}, LinkProtocolError},
        {"silence", {}, LinkNoReply},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        sim.Script("!W", c.answer);
        EXPECT_EQ(Finish(tools.StartWrite(Records(Pattern(2)), kPassword)), c.result);
        if (c.result == LinkMonitorError) {
            // The monitor's error line is kept for the caller word for word, including its line
            // end.
            EXPECT_EQ(status.ErrorText(), "%Error 7, 1, 2\r\n");
        }
        EXPECT_EQ(sim.CommitCount(), 0);
        EXPECT_TRUE(NowhereKept(tools, status, host, kPassword));
    }
}

TEST_P(Dialogues, WriteWithTheWrongPassword)
{
    // The adapter's memory-write frames carry no password: its link accepts any.
    EXPECT_EQ(Finish(tools.StartWrite(Records(Pattern(2)), "1111")), Adapter() ? LinkOk : LinkPasswordRefused);
    EXPECT_EQ(sim.CommitCount(), Adapter() ? 1 : 0);
}

TEST_P(Dialogues, WriteWhenTheMonitorFallsSilentHalfWay)
{
    sim::FaultSettings f;
    // On the direct link 40 answered lines are the two commands and 38 of the 256 records, so the
    // silence falls long before the commit.
    f.silence_after_lines = Adapter() ? 20 : 40;
    sim.SetFaults(f);
    EXPECT_EQ(Finish(tools.StartWrite(Records(Pattern(4)), kPassword)), LinkNoReply);
    EXPECT_EQ(sim.CommitCount(), 0);
}

TEST_P(DirectDialogues, WriteGetsAnUnexpectedAnswer)
{
    // A colon begins every record, so the script answers the first one sent.
    sim.Script(":", {"!U"});
    EXPECT_EQ(Finish(tools.StartWrite(Records(Pattern(4)), kPassword)), LinkProtocolError);
    EXPECT_EQ(sim.CommitCount(), 0);
}

TEST_P(DirectDialogues, CommitAnsweredWithoutEnd)
{
    // All records have been accepted by now; the write still fails, because it counts as done when
    // the commit is answered with the end mark.
    sim.Script("!O", {"!N"});
    EXPECT_EQ(Finish(tools.StartWrite(Records(Pattern(4)), kPassword)), LinkProtocolError);
}

TEST_P(Dialogues, WriteThatIsAbortedCommitsNothing)
{
    LineSpeed();
    ASSERT_EQ(tools.StartWrite(Records(Pattern(6)), kPassword), LinkOk);
    // Progress must have begun before the flag is set, otherwise the test would show an abort
    // ahead of the dialogue instead of one in the middle.
    ASSERT_TRUE(WaitForProgress());
    status.abort = 1;
    EXPECT_EQ(Finish(LinkOk), LinkAborted);
    EXPECT_EQ(sim.CommitCount(), 0);
}

TEST_P(Dialogues, ArgumentsThatWouldBreakTheLineAreRefusedBeforeSending)
{
    // A semicolon separates fields and a line end separates commands. ChangePassword("12;34", "1")
    // would send "!P12;34;1;1", four fields instead of three, and "12\r\n!G" would slip a start
    // command in behind the password. Other control characters are refused too.
    const std::string bad[] = {"12;34", "12\r\n!G", std::string("12\x01", 3), "ab\n"};
    for (const auto& pw : bad) {
        SCOPED_TRACE(pw);
        // Emptied for each case, so that the check for no received bytes speaks about this
        // argument alone.
        sim.ClearLog();
        EXPECT_EQ(Finish(tools.StartWrite(Records(Pattern(1)), pw)), LinkProtocolError);
        // A start refused for its arguments still raises done, so a caller that polls the flag
        // does not wait for a worker that was never started.
        EXPECT_EQ(status.done, 1);
        EXPECT_EQ(Finish(tools.StartStop(pw)), LinkProtocolError);
        EXPECT_EQ(Finish(tools.StartTeach(pw)), LinkProtocolError);
        EXPECT_EQ(tools.ChangePassword(pw, "1"), LinkProtocolError);
        EXPECT_EQ(tools.ChangePassword("1", pw), LinkProtocolError);
        std::string answer;
        // The bad text is tried in each of the three fields in turn, with the other two valid, so
        // that a missing check on one field cannot hide behind another.
        EXPECT_EQ(tools.Validate(pw, kPassword, "20261231", &answer, false), LinkProtocolError);
        EXPECT_EQ(tools.Validate("n", pw, "20261231", &answer, false), LinkProtocolError);
        EXPECT_EQ(tools.Validate("n", kPassword, pw, &answer, false), LinkProtocolError);
        // Looks at bytes rather than lines, because an unfinished line would not necessarily show
        // up in the list of lines.
        EXPECT_TRUE(sim.ReceivedBytes().empty());
        EXPECT_FALSE(tools.WorkerBusy());
    }
}

// ------------------------------------------------------------------ listing

TEST_P(Dialogues, ListingCollectsTheLinesBetweenTheMarks)
{
    sim.SetListing({"CONFIGURATION PROTOCOL", "IDENT: \"SIM\"", "END"});
    EXPECT_EQ(Finish(tools.StartProtocol()), LinkOk);
    EXPECT_EQ(tools.WorkerText(), "CONFIGURATION PROTOCOL\r\nIDENT: \"SIM\"\r\nEND\r\n");
    // Each listing line earns 5, so three lines make 15; the start and end marks earn nothing.
    EXPECT_NEAR(status.progress, 15, 1e-9);
}

TEST_P(Dialogues, ListingProgressStartsAgainWhenFull)
{
    std::vector<std::string> lines;
    for (int i = 0; i < 30; ++i)
        lines.push_back("LINE " + std::to_string(i));
    sim.SetListing(lines);
    EXPECT_EQ(Finish(tools.StartProtocol()), LinkOk);
    EXPECT_EQ(CountLines(tools.WorkerText()), 30u);
    // The nine lines after the reset earn 9 * 5 = 45. Progress of a listing therefore shows
    // activity, not the share that is done.
    EXPECT_NEAR(status.progress, 45, 1e-9);  // 21 lines made it 105 and back to 0
}

TEST_P(DirectDialogues, ListingWithoutItsStartMark)
{
    // The end mark is there but the start mark is not. The first line is neither skipped nor
    // collected: the worker fails and its text stays empty.
    sim.Script("!L", {"NO PROTOCOL", "\x03"});
    EXPECT_EQ(Finish(tools.StartProtocol()), LinkProtocolError);
    EXPECT_EQ(tools.WorkerText(), "");
}

TEST_P(Dialogues, ListingWhenTheMonitorFallsSilentHalfWay)
{
    if (Adapter()) {
        sim::FaultSettings f;
        f.silence_after_lines = 2;
        sim.SetFaults(f);
    } else {
        // Start mark and one line, then nothing: without the end mark the listing must not pass as
        // complete.
        sim.Script("!L", {"\x02", "LINE 1"});
    }
    EXPECT_EQ(Finish(tools.StartProtocol()), LinkNoReply);
}

TEST_P(Dialogues, ListingOfASilentMonitor)
{
    sim::FaultSettings f;
    f.silence_after_lines = 0;
    sim.SetFaults(f);
    EXPECT_EQ(Finish(tools.StartProtocol()), LinkNoReply);
}

// ------------------------------------------------------------------ stop

TEST_P(Dialogues, StopWaitsThroughOtherLinesForTheAnswer)
{
    // Diagnosis lines and the two extra stop lines arrive ahead of the real answer. Unlike the
    // read, which fails on an unexpected line, the stop has to pass over them and keep waiting.
    sim.SetState(sim::MonitorState::Protective);
    sim.SetDiagnosisStream(true);
    sim.SetStopLines({"%INFO stopping", "SOMETHING ELSE"});
    EXPECT_EQ(Finish(tools.StartStop(kPassword)), LinkOk);
    EXPECT_EQ(sim.State(), sim::MonitorState::Configuration);
    EXPECT_TRUE(NowhereKept(tools, status, host, kPassword));
}

TEST_P(DirectDialogues, StopGoesOutOneCharacterAtATime)
{
    sim.SetState(sim::MonitorState::Protective);
    EXPECT_EQ(Finish(tools.StartStop(kPassword)), LinkOk);
    const std::string line = std::string("!S") + kPassword + "\r\n";
    auto bytes = sim.ReceivedBytes();
    // For the password used here the line is "!S7319\r\n", 8 bytes with 7 gaps between them. The
    // size is checked fatally because the loop indexes both sequences together.
    ASSERT_EQ(bytes.size(), line.size());
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        EXPECT_EQ(bytes[i].value, static_cast<std::uint8_t>(line[i]));
        if (i > 0) {
            double gap = std::chrono::duration<double, std::milli>(bytes[i].time - bytes[i - 1].time).count();
            // The lower bound proves the pause between characters; the wide upper bound leaves
            // room for a slow machine.
            EXPECT_GE(gap, 15.0) << "between characters " << i - 1 << " and " << i;
            EXPECT_LT(gap, 2000.0);
        }
    }
}

TEST_P(Dialogues, StopAnswers)
{
    struct Case {
        const char* name;
        const char* password;
        int silenceAfter;
        int result;
    };
    // Minus one leaves the monitor answering, as the refusal needs an answer; zero silences it
    // from the start.
    const Case cases[] = {
        {"wrong password", "1111", -1, LinkPasswordRefused},
        {"silence", kPassword, 0, LinkNoReply},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Set anew in each case, since a stop is tried from the running state and an earlier case
        // may have changed it.
        sim.SetState(sim::MonitorState::Protective);
        sim::FaultSettings f;
        f.silence_after_lines = c.silenceAfter;
        sim.SetFaults(f);
        EXPECT_EQ(Finish(tools.StartStop(c.password)), c.result);
        if (c.result == LinkPasswordRefused) {
            EXPECT_EQ(sim.State(), sim::MonitorState::Protective);
        }
    }
}

TEST_P(DirectDialogues, StopThatIsAbortedWhileWaiting)
{
    sim.SetState(sim::MonitorState::Protective);
    // Lines that are no answer keep coming until the user gives up.
    std::vector<std::string> lines(2000, "STILL RUNNING");
    sim.SetStopLines(lines);
    LineSpeed();
    ASSERT_EQ(tools.StartStop(kPassword), LinkOk);
    ASSERT_TRUE(WaitForProgress());
    status.abort = 1;
    EXPECT_EQ(Finish(LinkOk), LinkAborted);
}

// ------------------------------------------------------------------ teach

TEST_P(Dialogues, TeachBringsTheCodeTables)
{
    std::vector<std::uint8_t> codes(128);
    // Gives 0x40 to 0xBF without wrapping. None is zero, so a byte that did not arrive differs
    // from the cleared target.
    for (std::size_t i = 0; i < codes.size(); ++i)
        codes[i] = static_cast<std::uint8_t>(0x40 + i);
    sim.SetTaughtCodes(codes);
    EXPECT_EQ(Finish(tools.StartTeach(kPassword)), LinkOk);
    std::array<std::uint8_t, 128> got{};
    // Taught tables are decoded from offset 0 into a target of just 128 bytes, while a read of the
    // tables places them at 3072.
    EXPECT_EQ(CASITools::DecodeHexRecords(got.data(), got.size(), tools.WorkerText()), LinkOk);
    EXPECT_TRUE(std::equal(codes.begin(), codes.end(), got.begin()));
    EXPECT_EQ(host.Panel(0), "Teach started");
    EXPECT_TRUE(NowhereKept(tools, status, host, kPassword));
    if (!Adapter()) {
        // The teach command raises the time-out for its long wait. If it were not put back, each
        // later command would wait that long on a silent monitor.
        EXPECT_EQ(tools.Link()->GetStringTimeout(), kLineTimeoutMs);  // back after the long wait
    }
}

TEST_P(Dialogues, TeachThatFindsFaults)
{
    // Both branches must lead to the same two error lines. On the adapter's link they are formed
    // from a status list indexed by address, so entries 7 and 9 reappear as the last number of
    // each line.
    if (Adapter()) {
        sim::SlaveList teach{};
        teach[7] = 12;
        teach[9] = 3;
        sim.SetTeachStatus(teach);
    } else {
        sim.SetTeachInfoLines({"%INFO Teach started", "%INFO Address 7"});
        sim.SetTeachErrorLines({"%Error 22, 7, 7", "%Error 20, 3, 9"});
    }
    EXPECT_EQ(Finish(tools.StartTeach(kPassword)), LinkMonitorError);
    const std::string errors = status.ErrorText();
    EXPECT_NE(errors.find("%Error 22, 7, 7"), std::string::npos) << errors;
    EXPECT_NE(errors.find("%Error 20, 3, 9"), std::string::npos) << errors;
    // No records are handed out when faults were found, so the caller cannot take over half-taught
    // tables by mistake.
    EXPECT_EQ(tools.WorkerText(), "");
}

TEST_P(Dialogues, TeachWithTheWrongPassword)
{
    EXPECT_EQ(Finish(tools.StartTeach("1111")), LinkPasswordRefused);
    // A refusal is told by the result alone and leaves no error text.
    EXPECT_EQ(status.ErrorText(), "");
}

TEST_P(DirectDialogues, TeachRecordFaults)
{
    struct Case {
        const char* name;
        int badTimes;
        int result;
    };
    const Case cases[] = {
        {"bad once", 1, LinkOk},
        {"bad twice", 2, LinkProtocolError},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        sim::FaultSettings f;
        f.bad_checksum_record = 3;
        f.bad_checksum_times = c.badTimes;
        sim.SetFaults(f);
        EXPECT_EQ(Finish(tools.StartTeach(kPassword)), c.result);
        // Brings the monitor out of its record sequence before the next case; after two bad
        // records the worker has given up in the middle of it.
        tools.SendAbort();
    }
}

TEST_P(Dialogues, TeachOfASilentMonitor)
{
    sim::FaultSettings f;
    f.silence_after_lines = Adapter() ? 0 : 1;  // the direct monitor still answers "!N"
    sim.SetFaults(f);
    EXPECT_EQ(Finish(tools.StartTeach(kPassword)), LinkNoReply);
}

// ------------------------------------------------------------------ short commands

TEST_P(Dialogues, StartTheMonitor)
{
    // Runs in the calling thread and returns its result, so no Finish is needed.
    EXPECT_EQ(tools.StartMonitor(), LinkOk);
    EXPECT_EQ(sim.State(), sim::MonitorState::Protective);
    EXPECT_EQ(tools.StartMonitor(), LinkStartRefused);  // already running
    EXPECT_EQ(status.result, 0);                          // left to the caller
    EXPECT_TRUE(tools.Link()->IsOpen());
}

TEST_P(Dialogues, StartAnswers)
{
    struct Case {
        const char* name;
        std::vector<std::string> answer;
        int result;
    };
    const Case cases[] = {
        {"error line", {"%Error 3, 0, 0"}, LinkMonitorError},
        {"unexpected", {"!U"}, LinkProtocolError},
        {"silence", {}, LinkNoReply},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Answer("!G", c.answer);
        EXPECT_EQ(tools.StartMonitor(), c.result);
        // A scripted answer takes the place of the command's effect, so the monitor has not
        // started and the next case begins from the same state.
        EXPECT_EQ(sim.State(), sim::MonitorState::Configuration);
    }
}

TEST_P(Dialogues, ChangeThePassword)
{
    EXPECT_EQ(tools.ChangePassword(kPassword, "4242"), LinkOk);
    EXPECT_EQ(sim.Password(), "4242");
    EXPECT_TRUE(NowhereKept(tools, status, host, kPassword));
    EXPECT_TRUE(NowhereKept(tools, status, host, "4242"));
    // The old password no longer counts after the change, which shows that the new one really took
    // effect.
    EXPECT_EQ(tools.ChangePassword(kPassword, "5555"), LinkPasswordRefused);
    EXPECT_EQ(sim.Password(), "4242");
    if (!Adapter()) {
        auto lines = sim.ReceivedLines();
        ASSERT_FALSE(lines.empty());
        // The line carries the old password once and the new one twice.
        EXPECT_EQ(lines.front().text, std::string("!P") + kPassword + ";4242;4242\r\n");
    }
}

TEST_P(Dialogues, ChangePasswordAnswers)
{
    struct Case {
        const char* name;
        std::vector<std::string> answer;
        int result;
    };
    // Silence gives LinkNoAnswer here, where starting the monitor gives LinkNoReply. Callers have
    // to handle both codes.
    const Case cases[] = {
        {"error line", {"%Error 1, 0, 0"}, LinkMonitorError},
        {"unexpected", {"!X"}, LinkProtocolError},
        {"silence", {}, LinkNoAnswer},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Answer("!P", c.answer);
        EXPECT_EQ(tools.ChangePassword(kPassword, "4242"), c.result);
        EXPECT_EQ(sim.Password(), kPassword);
    }
}

TEST_P(Dialogues, ReleaseTheConfiguration)
{
    std::string answer;
    EXPECT_EQ(tools.Validate("EXPERT", kPassword, "202612311015", &answer, false), LinkOk);
    EXPECT_EQ(answer, "VALIDATED: EXPERT 202612311015\r\n");
    EXPECT_TRUE(sim.Validated());
    EXPECT_EQ(sim.ValidationName(), "EXPERT");
    EXPECT_TRUE(NowhereKept(tools, status, host, kPassword));
    if (!Adapter()) {
        auto lines = sim.ReceivedLines();
        ASSERT_EQ(lines.size(), 2u);
        EXPECT_EQ(lines[0].text, "!O\r\n");
        EXPECT_EQ(lines[1].text, std::string("!VEXPERT;") + kPassword + ";202612311015\r\n");
    }
}

TEST_P(Dialogues, ReleaseAnswers)
{
    struct Case {
        const char* name;
        const char* password;
        bool repeated;
        int result;
    };
    const Case cases[] = {
        {"wrong password", "1111", false, LinkPasswordRefused},
        {"repeated attempt", kPassword, true, LinkOk},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        sim.ClearLog();
        std::string answer = "unchanged";
        // With the repeated flag the leading "!O" is left out and the release line goes alone.
        EXPECT_EQ(tools.Validate("EXPERT", c.password, "20261231", &answer, c.repeated), c.result);
        // Ties both directions together: the answer text is replaced on success and left untouched
        // on failure.
        EXPECT_EQ(answer == "unchanged", c.result != LinkOk);
        if (!Adapter() && c.repeated) {
            auto lines = sim.ReceivedLines();
            ASSERT_EQ(lines.size(), 1u);
            EXPECT_EQ(lines[0].text.substr(0, 2), "!V");
        }
    }
    Answer("!V", {});
    std::string answer;
    EXPECT_EQ(tools.Validate("EXPERT", kPassword, "20261231", &answer, true), LinkNoAnswer);
}

TEST_P(Dialogues, ReadTheDetectedSlaves)
{
    sim::SlaveList slaves{};
    for (std::size_t i = 0; i < slaves.size(); ++i)
        slaves[i] = static_cast<std::uint8_t>(i % 3 == 0 ? 2 : 1 + i);
    sim.SetDetectedSlaves(slaves);
    std::array<std::uint8_t, 32> got{};
    EXPECT_EQ(tools.ReadDetectedSlaves(got.data()), LinkOk);
    EXPECT_TRUE(std::equal(slaves.begin(), slaves.end(), got.begin()));
}

TEST_P(Dialogues, DetectedSlavesFailuresLeaveTheTargetAlone)
{
    struct Case {
        const char* name;
        std::vector<std::string> answer;
        int result;
    };
    const Case cases[] = {
        {"silence", {}, LinkNoAnswer},
        {"unexpected", {"!U"}, LinkProtocolError},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Answer("!Q", c.answer);
        std::array<std::uint8_t, 32> got;
        // A filler that the answers do not contain, so that even a partial write into the caller's
        // array shows.
        got.fill(0xEE);
        EXPECT_EQ(tools.ReadDetectedSlaves(got.data()), c.result);
        EXPECT_TRUE(std::all_of(got.begin(), got.end(), [](std::uint8_t b) { return b == 0xEE; }));
    }
}

// ------------------------------------------------------------------ one talker at a time

TEST_P(Dialogues, StartsWhileAWorkerRunsAreRefused)
{
    LineSpeed();
    ASSERT_EQ(tools.StartWrite(Records(Pattern(1)), kPassword), LinkOk);
    ASSERT_TRUE(WaitForProgress());
    EXPECT_TRUE(tools.WorkerBusy());

    // The refusal is written into the status that the running worker shares: done goes up although
    // that worker has not finished. Callers must go by the returned code here, not by done.
    EXPECT_EQ(tools.StartRead(false), LinkProtocolError);
    EXPECT_EQ(status.done, 1);
    EXPECT_EQ(status.result, LinkProtocolError);
    status.done = 0;  // as the running worker had it
    EXPECT_EQ(tools.StartProtocol(), LinkProtocolError);
    EXPECT_EQ(tools.StartStop(kPassword), LinkProtocolError);
    EXPECT_EQ(tools.StartTeach(kPassword), LinkProtocolError);
    EXPECT_EQ(tools.StartWrite(Records(Pattern(2)), kPassword), LinkProtocolError);
    EXPECT_EQ(tools.StartMonitor(), LinkProtocolError);
    EXPECT_EQ(tools.ChangePassword(kPassword, "1"), LinkProtocolError);
    std::uint8_t slaves[32] = {};
    EXPECT_EQ(tools.ReadDetectedSlaves(slaves), LinkProtocolError);
    CiRS232* link = tools.Link();
    // Asks for the other link kind. The running worker still uses the present link, so the switch
    // must be refused and the pointer must stay the same.
    EXPECT_FALSE(tools.SelectLink(!Adapter()));
    EXPECT_EQ(tools.Link(), link);

    status.abort = 1;
    EXPECT_EQ(Finish(LinkOk), LinkAborted);
    EXPECT_FALSE(tools.WorkerBusy());
    EXPECT_EQ(sim.CommitCount(), 0);

    // Free again: the next worker runs.
    sim.ClearFaults();
    EXPECT_EQ(Finish(tools.StartProtocol()), LinkOk);
}

TEST_P(Dialogues, WorkersOneAfterTheOther)
{
    const sim::Image image = Pattern(21);
    EXPECT_EQ(Finish(tools.StartWrite(Records(image), kPassword)), LinkOk);
    EXPECT_EQ(Finish(tools.StartRead(false)), LinkOk);
    std::array<std::uint8_t, 4096> got{};
    EXPECT_EQ(CASITools::DecodeHexRecords(got.data(), got.size(), tools.WorkerText()), LinkOk);
    EXPECT_TRUE(std::equal(image.begin(), image.begin() + sim::kReadSize, got.begin()));
    EXPECT_EQ(Finish(tools.StartProtocol()), LinkOk);
    EXPECT_EQ(tools.StartMonitor(), LinkOk);
    // The order matters: the stop needs the monitor that the line above started, and the start
    // needs the configuration state in which the earlier workers left it.
    EXPECT_EQ(Finish(tools.StartStop(kPassword)), LinkOk);
}

TEST_P(Dialogues, DestroyingTheToolsEndsARunningWorker)
{
    LineSpeed();
    // Declared outside the inner block because the worker writes to it until the tools' destructor
    // has ended it, and the results are read afterwards.
    MonitorStatus own;
    {
        CASITools local(own);
        local.SetComPort(kPort);
        local.SetAdapter(Adapter());
        ASSERT_TRUE(local.SelectLink(Adapter()));
        local.Link()->SetStringTimeout(kLineTimeoutMs);
        ASSERT_EQ(local.StartWrite(Records(Pattern(3)), kPassword), LinkOk);
        auto until = std::chrono::steady_clock::now() + kWorkerLimit;
        // Waits until the write is under way, with a time limit so that a worker that does not
        // move cannot hang the test.
        while (own.progress == 0 && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_EQ(own.done, 1);
    // The destructor aborts the worker instead of letting the write run to its end, and the status
    // is complete once it returns.
    EXPECT_EQ(own.result, LinkAborted);
}

// Each Dialogues test runs twice, once per link kind. The subclass does not inherit this list and
// needs its own line below, where leaving out the adapter is what keeps its tests to the direct
// link.
INSTANTIATE_TEST_SUITE_P(LinkKinds, Dialogues, ::testing::Values(LinkKind::Direct, LinkKind::Adapter),
                         testlink::LinkKindName);
INSTANTIATE_TEST_SUITE_P(DirectLink, DirectDialogues, ::testing::Values(LinkKind::Direct), testlink::LinkKindName);

}  // namespace
