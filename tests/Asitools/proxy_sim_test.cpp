// The protocol adapter's link end to end: CASITools and the link on one side of a
// pseudo-terminal, the simulated monitor behind its adapter on the other.
#include "Asitools.h"
#include "CProxy_rs232.h"
#include "MonitorSim.h"
#include "ScriptedLink.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

using namespace asi;
using testlink::RecordingHost;

namespace {

// Function codes travel as the first payload byte of a request frame. Frames() filters the
// simulator's log by them, so a count for one code ignores traffic of the others.
constexpr std::uint8_t kFnRead = 0x01;
constexpr std::uint8_t kFnText = 0x02;
constexpr std::uint8_t kFnTeach = 0x0D;
// A write frame with an address and data fills the image, while the same code as the whole payload
// is the commit.
constexpr std::uint8_t kFnWrite = 0x0E;

// Adding i / 256 keeps the pattern from repeating every 256 bytes, since 256 * 7 is 0 modulo 256.
// Byte 256 is 1792 + 1 + 3 = 1796, which is stored as 4, whereas byte 0 would give 3. A block
// placed 256 bytes off therefore fails the comparisons.
sim::Image Pattern()
{
    sim::Image image{};
    for (std::size_t i = 0; i < image.size(); ++i)
        image[i] = static_cast<std::uint8_t>(i * 7 + i / 256 + 3);
    image[0] = 2;
    return image;
}

// Byte count and start address as a hexadecimal record states them. The data and the checksum are
// not looked at here.
struct RecordHead {
    std::size_t count;
    std::size_t address;
};

// Reads the two count digits and the four address digits after the colon, so ":F00C30" gives 240
// and 3120. The digits must be hexadecimal, because std::stoul throws on text it cannot convert.
RecordHead Head(const std::string& line)
{
    // A line that is no record gives the count 9999, which two hexadecimal digits cannot reach (at
    // most 255), so an expected count fails cleanly instead of substr or stoul throwing on a short
    // line such as "<-1>".
    if (line.size() < 7 || line[0] != ':')
        return {9999, 9999};
    return {std::stoul(line.substr(1, 2), nullptr, 16), std::stoul(line.substr(3, 4), nullptr, 16)};
}

// Fixture with two views of the same link: tools drives it through the text protocol and proxy
// calls it directly. What went over the line is judged from the simulator's frame log, which tests
// clear before the part they count.
class ProxyOnSim : public ::testing::Test {
protected:
    // The number is repeated in the name of the environment variable that SetUp sets and TearDown
    // removes, so these places have to change together.
    static constexpr int kPort = 162;
    void SetUp() override
    {
        sim.SetDialect(sim::Dialect::Adapter);
        // The simulator has to run before its device path is read for the environment variable,
        // and that variable has to be set before the link is opened.
        ASSERT_TRUE(sim.Start());
        ::setenv("VISTEL_COM162", sim.DevicePath().c_str(), 1);
        tools.SetComPort(kPort);
        tools.SetAdapter(true);
        tools.SelectLink(true);
        // The cast yields null if SelectLink produced another kind of link. The assertion below
        // stops the test there, before proxy is used.
        proxy = dynamic_cast<CProxy_rs232*>(tools.Link());
        ASSERT_NE(proxy, nullptr);
        ASSERT_EQ(proxy->Open(), 0);
    }
    void TearDown() override
    {
        // The link is closed while the simulator still holds the other end of the line. GoogleTest
        // runs TearDown after a failed SetUp too, so this goes through tools.Link() and does not
        // rely on proxy.
        tools.Link()->Close(true);
        sim.Stop();
        ::unsetenv("VISTEL_COM162");
    }

    // The next line the link hands back; "<rc>" when there is none.
    std::string Line()
    {
        // One byte more than the limit passed to ReceiveLine, which leaves room for the
        // terminating zero.
        char buffer[4096];
        int rc = proxy->ReceiveLine(buffer, 4095, '\n');
        // A failure comes back as text such as "<-1>". The lines compared in these tests start
        // with other characters, so loops can test for '<' in front to stop on an error.
        return rc == 0 ? std::string(buffer) : "<" + std::to_string(rc) + ">";
    }
    // Gives copies in the order of the log, so positions in the result can be checked as the order
    // on the line.
    std::vector<sim::ReceivedFrame> Frames(std::uint8_t function) const
    {
        std::vector<sim::ReceivedFrame> out;
        for (auto& f : sim.ReceivedFrames())
            if (f.function == function)
                out.push_back(f);
        return out;
    }
    std::vector<std::string> Texts() const
    {
        std::vector<std::string> out;
        // The function byte is skipped, so a text frame without text appears as an empty string.
        // The listing test relies on this to recognise a request for the next piece.
        for (auto& f : Frames(kFnText))
            out.emplace_back(f.payload.begin() + 1, f.payload.end());
        return out;
    }
    // A dialogue of records through the protocol: the first record's class, then ACK after
    // each record until something else comes. The records, and the class that ended it.
    ReplyCode Records(const std::string& command, std::vector<std::string>* records)
    {
        ReplyCode cls = tools.Transact(command);
        // The end record is also classed as a record, so it is stored and acknowledged like the
        // data. Only the reply to that last ACK leaves the loop, which is why the expected record
        // counts include one for the end record.
        while (cls == ReplyCode::Record) {
            records->push_back(tools.LastReply());
            cls = tools.Transact(kAckLine);
        }
        return cls;
    }

    // Members are built in this order and destroyed in reverse. tools is given status and the
    // address of host, so both must stand before it.
    sim::MonitorSim sim;
    MonitorStatus status;
    RecordingHost host;
    CASITools tools{status, &host};
    // Borrowed from tools and never deleted here. It is valid only while tools keeps the link
    // chosen in SetUp.
    CProxy_rs232* proxy = nullptr;
};

}  // namespace

// Checks how a monitor state turns into result, status fields and line traffic, then how the
// fields of one status line are split.
TEST_F(ProxyOnSim, StatusQuery)
{
    struct Case {
        const char* name;
        sim::MonitorState state;
        bool validated;
        int result;
        int expectedState;
        int expectedValidated;
        std::vector<std::string> texts;  // text commands on the line
    };
    // Protective operation gives LinkProtocolError and still updates the state, so the result
    // alone does not tell whether status was filled in.
    const Case cases[] = {
        {"configuration mode", sim::MonitorState::Configuration, false, LinkOk, StateConfiguration, 0, {"!M"}},
        {"released", sim::MonitorState::Configuration, true, LinkOk, StateConfiguration, 1, {"!M"}},
        {"protective operation", sim::MonitorState::Protective, false, LinkProtocolError, StateProtective, 0,
         {"!M"}},
        // "!N" to the status query: the probe's "!N" goes out as another status query.
        {"neither mode", sim::MonitorState::Neither, false, LinkOk, StateConfiguration, 0, {"!M", "!M"}},
    };
    // The cases share one status object and one simulator, so state and validation are set again
    // for each case and the log is emptied before the query.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        sim.SetState(c.state);
        sim.SetValidated(c.validated);
        sim.ClearLog();
        EXPECT_EQ(tools.QueryStatus(0), c.result);
        EXPECT_EQ(status.state, c.expectedState);
        EXPECT_EQ(status.validated, c.expectedValidated);
        EXPECT_EQ(Texts(), c.texts);
    }
    // The table ends with the simulator in neither mode, so configuration mode has to be restored
    // before the fields are checked.
    sim.SetState(sim::MonitorState::Configuration);
    ASSERT_EQ(tools.QueryStatus(0), LinkOk);
    // The answer has the form of the line scripted below: "02,03S" gives firmware 2.03 and variant
    // S, "3 1" gives hardware kind and UART, and the last two words are the status texts.
    EXPECT_DOUBLE_EQ(status.firmware, 2.03);
    EXPECT_EQ(status.variant, 'S');
    EXPECT_EQ(status.hardwareKind, 3);
    EXPECT_EQ(status.uart, 1);
    EXPECT_EQ(status.StatusText1(), "SIM");
    EXPECT_EQ(status.StatusText2(), "READY");
    EXPECT_FALSE(tools.IsDownloadBlocked());

    // A further line of the answer that begins with B blocks downloads.
    sim.Script("!M", {"!C- 02,03S 3 1 SIM READY", "BLOCKED"});
    ASSERT_EQ(tools.QueryStatus(1000), LinkOk);
    EXPECT_TRUE(tools.IsDownloadBlocked());
}

// A broken or missing answer costs one repeat. A single fault is therefore invisible to the
// caller, and two in a row end in LinkNoReply.
TEST_F(ProxyOnSim, FrameFaultsAreRetriedOnce)
{
    struct Case {
        const char* name;
        std::function<void(sim::FaultSettings&)> fault;
        int result;
    };
    // The number set in a fault is how many answers it spoils: 1 hits the first attempt only, 2
    // hits the repeat as well.
    const Case cases[] = {
        {"wrong sum", [](auto& f) { f.frame_bad_sum = 1; }, LinkOk},
        {"truncated frame", [](auto& f) { f.frame_truncated = 1; }, LinkOk},
        {"garbage first byte", [](auto& f) { f.frame_garbage_first = 1; }, LinkOk},
        // Late past the first attempt, in time for the second.
        {"late answer", [](auto& f) { f.frame_late = 1; f.frame_late_by = std::chrono::milliseconds(750); },
         LinkOk},
        {"wrong sum twice", [](auto& f) { f.frame_bad_sum = 2; }, LinkNoReply},
        {"truncated twice", [](auto& f) { f.frame_truncated = 2; }, LinkNoReply},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new settings object for each case, so a fault of the case before cannot add to this
        // one.
        sim::FaultSettings f;
        c.fault(f);
        sim.SetFaults(f);
        sim.ClearLog();
        EXPECT_EQ(tools.QueryStatus(0), c.result);
        // Two identical queries in both outcomes: a repeat is made after the first fault, and no
        // third attempt follows the second.
        EXPECT_EQ(Texts(), (std::vector<std::string>{"!M", "!M"}));
        // Whatever came late or broken is gone: the next query gets its own answer.
        sim.ClearFaults();
        sim.ClearLog();
        EXPECT_EQ(tools.QueryStatus(0), LinkOk);
        EXPECT_EQ(Texts(), (std::vector<std::string>{"!M"}));
        EXPECT_EQ(status.state, StateConfiguration);
    }
}

// Follows one configuration read from three sides: the records handed out, the bytes they decode
// to and the memory frames that fetched them.
TEST_F(ProxyOnSim, ReadOfTheConfiguration)
{
    const sim::Image image = Pattern();
    sim.SetImage(image);
    // This query also puts a frame on the line, so it runs before the log is cleared. Otherwise
    // the check for no text commands at the end would fail.
    ASSERT_EQ(tools.Transact("!N\r\n"), ReplyCode::Configuration);
    sim.ClearLog();
    std::vector<std::string> records;
    EXPECT_EQ(Records("!R\r\n", &records), ReplyCode::End);

    // 14 records over 0..3327 (13 of 240 bytes, the last of 208 at 3120), the end record.
    ASSERT_EQ(records.size(), 15u);
    // Thirteen records of 240 bytes cover 0 to 3119, and 3120 + 208 = 3328 closes the range.
    for (std::size_t i = 0; i < 13; ++i) {
        EXPECT_EQ(Head(records[i]).count, 240u) << i;
        EXPECT_EQ(Head(records[i]).address, 240 * i) << i;
    }
    EXPECT_EQ(Head(records[13]).count, 208u);
    EXPECT_EQ(Head(records[13]).address, 3120u);
    EXPECT_EQ(records[14], ":00000001FF\r\n");

    std::vector<std::uint8_t> read(4096, 0);
    std::string text;
    for (auto& r : records)
        text += r;
    // The decoder places data by the addresses in the records, so a wrong address shows up as
    // wrong bytes even when the counts are right.
    ASSERT_EQ(CASITools::DecodeHexRecords(read.data(), read.size(), text), LinkOk);
    EXPECT_TRUE(std::equal(read.begin(), read.begin() + 3328, image.begin()));

    // Memory read 64 bytes at a time from 0x1000, in order, each once.
    auto reads = Frames(kFnRead);
    // 3328 / 64 = 52. A record of 240 bytes needs four frames, or 256 bytes, and the 16 bytes left
    // over must be kept for the next record. Fetching them again would raise this count.
    ASSERT_EQ(reads.size(), 52u);
    for (std::size_t i = 0; i < reads.size(); ++i)
        EXPECT_EQ(reads[i].address, static_cast<int>(0x1000 + 64 * i)) << i;
    EXPECT_TRUE(Texts().empty());
}

// The range is 256 bytes from 3072, sent as 240 + 16, so the second record starts at 3072 + 240 =
// 3312.
TEST_F(ProxyOnSim, ReadOfTheCodeTables)
{
    const sim::Image image = Pattern();
    sim.SetImage(image);
    std::vector<std::string> records;
    EXPECT_EQ(Records("!RC\r\n", &records), ReplyCode::End);
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(Head(records[0]).count, 240u);
    EXPECT_EQ(Head(records[0]).address, 3072u);
    EXPECT_EQ(Head(records[1]).count, 16u);
    EXPECT_EQ(Head(records[1]).address, 3312u);
    EXPECT_EQ(records[2], ":00000001FF\r\n");
    std::vector<std::uint8_t> read(4096, 0);
    ASSERT_EQ(CASITools::DecodeHexRecords(read.data(), read.size(), records[0] + records[1]), LinkOk);
    // The records carry addresses within the whole image, not within the tables, so the decoded
    // bytes land at 3072 in the buffer.
    EXPECT_TRUE(std::equal(read.begin() + 3072, read.begin() + 3328, image.begin() + 3072));
}

TEST_F(ProxyOnSim, ReadSurvivesFrameFaults)
{
    const sim::Image image = Pattern();
    sim.SetImage(image);
    sim::FaultSettings f;
    // Limits the faults to memory reads, so a text command cannot use them up.
    f.frame_fault_function = kFnRead;
    f.frame_bad_sum = 1;
    f.frame_garbage_first = 1;  // the same answer, retried once
    sim.SetFaults(f);
    std::vector<std::string> records;
    EXPECT_EQ(Records("!R\r\n", &records), ReplyCode::End);
    std::string text;
    for (auto& r : records)
        text += r;
    std::vector<std::uint8_t> read(4096, 0);
    ASSERT_EQ(CASITools::DecodeHexRecords(read.data(), read.size(), text), LinkOk);
    EXPECT_TRUE(std::equal(read.begin(), read.begin() + 3328, image.begin()));
    // The 52 frames of an undisturbed read plus one repeat. Were the two faults spent on separate
    // answers, there would be 54.
    EXPECT_EQ(Frames(kFnRead).size(), 53u);
}

// Records of 240 bytes are regrouped into blocks of 64, and the commit waits for the "!O" that
// ends the download.
TEST_F(ProxyOnSim, WriteGoesOutInBlocksAndIsCommittedAtTheEnd)
{
    const sim::Image image = Pattern();
    sim.ClearLog();
    // The password is taken here: nothing goes out for it.
    ASSERT_EQ(tools.Transact("!W4711\r\n"), ReplyCode::Ok);
    EXPECT_TRUE(sim.ReceivedFrames().empty());

    std::string records = CASITools::EncodeHexRecords(image.data(), image.size(), 240);
    std::size_t pos = 0, r = 0;
    while (pos < records.size()) {
        // The split relies on a line feed at the end of each record. Without one, lf + 1 would
        // wrap to 0 and the loop would start over from the front.
        std::size_t lf = records.find('\n', pos);
        std::string line = records.substr(pos, lf + 1 - pos);
        pos = lf + 1;
        ASSERT_EQ(tools.Transact(line), ReplyCode::Ack) << r;
        ++r;
        // Each block goes out as soon as the records complete it.
        std::size_t end = std::min<std::size_t>(240 * r, 4096);
        // Only whole blocks count: one record gives 240 / 64 = 3, two give 480 / 64 = 7, and the
        // eighteenth brings the total to 4096 / 64 = 64.
        EXPECT_EQ(Frames(kFnWrite).size(), end / 64) << r;
    }
    // 4096 bytes are 17 records of 240, together 4080, and one of 16.
    ASSERT_EQ(r, 18u);
    // Although the 64 blocks are already with the adapter, nothing has been committed. Only the
    // "!O" below does that.
    EXPECT_EQ(sim.CommitCount(), 0);
    EXPECT_EQ(tools.Transact("!O\r\n"), ReplyCode::End);

    // 64 blocks of 64 bytes in order, then the commit alone.
    auto writes = Frames(kFnWrite);
    ASSERT_EQ(writes.size(), 65u);
    for (std::size_t i = 0; i < 64; ++i) {
        EXPECT_EQ(writes[i].address, static_cast<int>(64 * i)) << i;
        EXPECT_EQ(writes[i].length, 64u) << i;
    }
    // A payload of one byte sets the commit apart from a data write.
    EXPECT_EQ(writes[64].payload, std::vector<std::uint8_t>{kFnWrite});
    EXPECT_EQ(sim.ReceivedFrames().size(), 65u);
    EXPECT_EQ(sim.CommitCount(), 1);
    EXPECT_EQ(sim.GetImage(), image);
    // The password must not appear in any frame. Image data cannot match it by chance, since
    // neighbouring pattern bytes differ by 7 or 8 while "4711" ends in two equal characters.
    for (auto& frame : sim.ReceivedFrames())
        EXPECT_EQ(std::string(frame.payload.begin(), frame.payload.end()).find("4711"), std::string::npos);
}

// A download that does not end on a block boundary leaves a rest in the link, which must go out
// before the commit.
TEST_F(ProxyOnSim, WriteOfAShortImageCommitsTheRest)
{
    // 100 bytes: one whole block at once, the remaining 36 bytes with the commit.
    std::vector<std::uint8_t> bytes(100);
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<std::uint8_t>(0xA0 + i);
    ASSERT_EQ(tools.Transact("!W0000\r\n"), ReplyCode::Ok);
    // Cleared after the password line, so the counts below cover the record and the commit only.
    sim.ClearLog();
    ASSERT_EQ(tools.Transact(CASITools::EncodeHexRecords(bytes.data(), bytes.size(), 100)), ReplyCode::Ack);
    EXPECT_EQ(Frames(kFnWrite).size(), 1u);
    EXPECT_EQ(tools.Transact("!O\r\n"), ReplyCode::End);
    auto writes = Frames(kFnWrite);
    // One whole block, the rest of 100 - 64 = 36 bytes at address 64, and the commit as a single
    // function byte.
    ASSERT_EQ(writes.size(), 3u);
    EXPECT_EQ(writes[1].address, 64);
    EXPECT_EQ(writes[1].length, 36u);
    EXPECT_EQ(writes[2].payload.size(), 1u);
    auto image = sim.GetImage();
    EXPECT_TRUE(std::equal(bytes.begin(), bytes.end(), image.begin()));
}

// A refused record must throw the link out of write mode without a commit, whatever had been
// accepted before it.
TEST_F(ProxyOnSim, BadRecordsEndTheWrite)
{
    const sim::Image image = Pattern();
    std::string records = CASITools::EncodeHexRecords(image.data(), image.size(), 240);
    std::string first = records.substr(0, records.find('\n') + 1);
    std::string second = records.substr(first.size(), records.find('\n', first.size()) + 1 - first.size());
    std::string badSum = first;
    // The last digit of the checksum stands just before CR and LF, hence size minus 3. Choosing
    // between '0' and '1' makes sure the digit really changes.
    badSum[badSum.size() - 3] = badSum[badSum.size() - 3] == '0' ? '1' : '0';
    struct Case {
        const char* name;
        std::vector<std::string> lines;  // the last one is refused
    };
    // Records must follow on from each other: the second one starts at 240 where 0 is expected,
    // and the repeated first one starts at 0 where 480 is expected. The last case has a correct
    // checksum, but 0x0FFF + 2 = 4097 passes the end of 4096.
    const Case cases[] = {
        {"wrong byte sum", {badSum}},
        {"not a record", {"hello\r\n"}},
        {"a gap in the download", {second}},
        {"a record already written", {first, second, first}},
        {"beyond the image", {":020FFF000102ED\r\n"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The previous case ended in command mode, so write mode is entered anew and the download
        // starts again at address 0.
        ASSERT_EQ(tools.Transact("!W0000\r\n"), ReplyCode::Ok);
        // Written as i + 1 < size, so with a single line the loop does nothing and that line goes
        // straight to the check for refusal.
        for (std::size_t i = 0; i + 1 < c.lines.size(); ++i)
            ASSERT_EQ(tools.Transact(c.lines[i]), ReplyCode::Ack);
        EXPECT_EQ(tools.Transact(c.lines.back()), ReplyCode::Refused);
        EXPECT_EQ(proxy->CurrentMode(), CProxy_rs232::Mode::Commands);
    }
    EXPECT_EQ(sim.CommitCount(), 0);
}

TEST_F(ProxyOnSim, ErrorAnswersOfTheAdapterAreNotRetried)
{
    // Outside configuration mode the adapter refuses writes.
    sim.SetState(sim::MonitorState::Protective);
    const sim::Image image = Pattern();
    std::string records = CASITools::EncodeHexRecords(image.data(), image.size(), 240);
    // Accepted even in protective operation, because the link answers the password line itself.
    // The refusal comes only with the first block.
    ASSERT_EQ(tools.Transact("!W0000\r\n"), ReplyCode::Ok);
    sim.ClearLog();
    EXPECT_EQ(proxy->Send(records.substr(0, records.find('\n') + 1).c_str()), -1);
    EXPECT_EQ(Line(), "<-1>");
    // The record holds three whole blocks, but the first refusal stops the rest and is not
    // repeated.
    EXPECT_EQ(Frames(kFnWrite).size(), 1u);

    // A read beyond the monitor's memory.
    sim.ClearLog();
    std::uint8_t target[64];
    // The result is kFrameFailed and not kFrameRetry: an error answer is a definite reply, so
    // asking again is pointless.
    EXPECT_EQ(proxy->ReadMemory(target, 0x1D00, 64), CProxy_rs232::kFrameFailed);
    EXPECT_EQ(Frames(kFnRead).size(), 1u);
}

// The link turns the teach status of each address into "%Error" lines between the start message
// and the closing "!N".
TEST_F(ProxyOnSim, TeachErrorLines)
{
    struct Case {
        const char* name;
        std::vector<std::pair<int, std::uint8_t>> status;  // address, status
        std::vector<std::string> errors;
    };
    // Several statuses share an error number, for example 3, 7 and 10 all give 3, and 200 is
    // reported like 2. Status 12 changes the first number to 22 and repeats the address. Statuses
    // 1 and 6 produce no line.
    const Case cases[] = {
        {"2", {{7, 2}}, {"%Error 20, 1, 7\r\n"}},
        {"3", {{7, 3}}, {"%Error 20, 3, 7\r\n"}},
        {"4", {{7, 4}}, {"%Error 20, 4, 7\r\n"}},
        {"5", {{7, 5}}, {"%Error 20, 5, 7\r\n"}},
        {"7", {{7, 7}}, {"%Error 20, 3, 7\r\n"}},
        {"8", {{7, 8}}, {"%Error 20, 4, 7\r\n"}},
        {"9", {{7, 9}}, {"%Error 20, 5, 7\r\n"}},
        {"10", {{7, 10}}, {"%Error 20, 3, 7\r\n"}},
        {"11", {{7, 11}}, {"%Error 20, 7, 7\r\n"}},
        {"12: a code table in use twice", {{7, 12}}, {"%Error 22, 7, 7\r\n"}},
        {"200", {{7, 200}}, {"%Error 20, 1, 7\r\n"}},
        {"taught ones between", {{1, 1}, {3, 4}, {5, 6}, {9, 12}, {31, 5}},
         {"%Error 20, 4, 3\r\n", "%Error 22, 9, 9\r\n", "%Error 20, 5, 31\r\n"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts at zero, so addresses that a case does not name must not produce a line either.
        sim::SlaveList st{};
        for (auto [address, value] : c.status)
            st[address] = value;
        sim.SetTeachStatus(st);
        ASSERT_EQ(proxy->Send("!T0000\r\n"), 0);
        std::vector<std::string> lines;
        // The limit only stops a run that never closes: the start message, 31 addresses and "!N"
        // make 33 lines.
        for (int i = 0; i < 40; ++i) {
            lines.push_back(Line());
            if (lines.back() == "!N\r\n" || lines.back()[0] == '<')
                break;
        }
        std::vector<std::string> expected{"%INFO Teach started\r\n"};
        expected.insert(expected.end(), c.errors.begin(), c.errors.end());
        expected.push_back("!N\r\n");
        EXPECT_EQ(lines, expected);
        EXPECT_EQ(proxy->CurrentMode(), CProxy_rs232::Mode::Commands);
    }
}

// A successful teach delivers its codes as records in the same dialogue as a read.
TEST_F(ProxyOnSim, TeachThroughTheProtocol)
{
    std::vector<std::uint8_t> codes(128);
    for (std::size_t i = 0; i < codes.size(); ++i)
        codes[i] = static_cast<std::uint8_t>(0x30 + i);
    sim.SetTaughtCodes(codes);
    // Two busy answers and then the result make three requests with the password. Closing the
    // teach adds the fourth frame checked below.
    sim.SetTeachBusyAnswers(2);
    sim.ClearLog();
    std::vector<std::string> records;
    EXPECT_EQ(Records("!T0000\r\n", &records), ReplyCode::End);
    // The "%INFO" line is taken out by the protocol and shown on the panel without its prefix, so
    // it does not appear among the records.
    EXPECT_EQ(host.Panel(0), "Teach started");
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(Head(records[0]).count, 128u);
    EXPECT_EQ(Head(records[0]).address, 0u);
    EXPECT_EQ(records[1], ":00000001FF\r\n");
    std::vector<std::uint8_t> taught(128, 0);
    ASSERT_EQ(CASITools::DecodeHexRecords(taught.data(), taught.size(), records[0]), LinkOk);
    EXPECT_EQ(taught, codes);

    // Asked while running (13), then the result, then the teach closed.
    auto teach = Frames(kFnTeach);
    ASSERT_EQ(teach.size(), 4u);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(std::string(teach[i].payload.begin() + 1, teach[i].payload.end()), "0000");
    EXPECT_EQ(teach[3].payload, (std::vector<std::uint8_t>{kFnTeach, '!'}));
    auto reads = Frames(kFnRead);
    // 128 bytes are two memory frames of 64, fetched from the code area at 0x1C00 once the teach
    // has succeeded.
    ASSERT_EQ(reads.size(), 2u);
    EXPECT_EQ(reads[0].address, 0x1C00);

    // A wrong password: the adapter refuses it, the monitor's "!N".
    EXPECT_EQ(tools.Transact("!T9999\r\n"), ReplyCode::Refused);
}

// The list of 32 bytes comes back as two data records and the end record. The busy answers on the
// way stay hidden from the caller.
TEST_F(ProxyOnSim, DetectedSlaves)
{
    sim::SlaveList slaves{};
    // Mixes 0, 2 and 255: indexes 0 to 5 hold 0, 2, 255, 0, 255, 2. A shifted or swapped record
    // would therefore be noticed.
    for (std::size_t i = 0; i < slaves.size(); ++i)
        slaves[i] = static_cast<std::uint8_t>(i % 3 == 0 ? 0 : i % 2 ? 2 : 255);
    sim.SetDetectedSlaves(slaves);
    sim.Script("!Q", {"!O"}, 2);  // busy twice
    ASSERT_EQ(tools.Transact("!N\r\n"), ReplyCode::Configuration);
    sim.ClearLog();
    std::vector<std::string> records;
    EXPECT_EQ(Records("!Q\r\n", &records), ReplyCode::End);
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(records[2], ":00000001FF\r\n");
    std::uint8_t read[32] = {};
    ASSERT_EQ(CASITools::DecodeHexRecords(read, 32, records[0] + records[1]), LinkOk);
    EXPECT_TRUE(std::equal(slaves.begin(), slaves.end(), read));
    EXPECT_EQ(Texts(), (std::vector<std::string>{"!Q", "!Q", "!Q"}));
}

// The link frames the listing with a line holding 0x02 and one holding 0x03, and joins the
// adapter's pieces into whole lines in between.
TEST_F(ProxyOnSim, Listing)
{
    const std::vector<std::string> listing = {
        "IDENT: SIMULATED MONITOR WITH A LONG NAME THAT TAKES PIECES",
        "OSSD 1: 3 BLOCKS",
        "",
        "END OF LISTING",
    };
    sim.SetListing(listing);
    sim.ClearLog();
    ASSERT_EQ(proxy->Send("!L\r\n"), 0);
    EXPECT_EQ(Line(), "\x02\r\n");
    std::vector<std::string> lines;
    for (int i = 0; i < 20; ++i) {
        std::string line = Line();
        // Either the closing 0x03 line or an error ends the loop, and neither is stored as a
        // listing line. The count of 20 bounds a listing that never ends.
        if (line.find('\x03') != std::string::npos || line[0] == '<')
            break;
        lines.push_back(line);
    }
    std::vector<std::string> expected;
    for (auto& l : listing)
        expected.push_back(l + "\r\n");
    EXPECT_EQ(lines, expected);
    auto texts = Texts();
    // A lower bound only, since the number of frames depends on how the simulator divides the text
    // into pieces.
    ASSERT_GE(texts.size(), 3u);
    EXPECT_EQ(texts[0], "!L");
    EXPECT_EQ(texts[1], "!L");
    // The last request has no text, because it only asks for the next piece.
    EXPECT_EQ(texts.back(), "");
}

TEST_F(ProxyOnSim, ShortCommandsReachTheMonitor)
{
    // The first release attempt leads with "!O"; only the "!V" line goes to the monitor.
    sim.ClearLog();
    EXPECT_EQ(tools.Transact("!O\r\n!VPLANT;0000;202612311015\r\n"), ReplyCode::Ok);
    EXPECT_TRUE(sim.Validated());
    EXPECT_EQ(sim.ValidationName(), "PLANT");
    EXPECT_EQ(Texts(), (std::vector<std::string>{"!VPLANT;0000;202612311015"}));

    // These steps build on each other: the new password 1234 is what the stop command needs after
    // "!G" has started protective operation, so 9999 is refused and 1234 leads back to
    // configuration mode.
    EXPECT_EQ(tools.Transact("!P0000;1234;1234\r\n"), ReplyCode::Ok);
    EXPECT_EQ(sim.Password(), "1234");
    EXPECT_EQ(tools.Transact("!G\r\n"), ReplyCode::Ok);
    EXPECT_EQ(sim.State(), sim::MonitorState::Protective);
    EXPECT_EQ(tools.Transact("!S9999\r\n"), ReplyCode::Refused);
    EXPECT_EQ(tools.Transact("!S1234\r\n"), ReplyCode::Ok);
    EXPECT_EQ(sim.State(), sim::MonitorState::Configuration);
}

// The link makes up the diagnosis stream from memory reads, spreading the image over many record
// sets so that a single set stays short.
TEST_F(ProxyOnSim, DiagnosisStreamFromMemory)
{
    const sim::Image image = Pattern();
    sim.SetImage(image);
    sim.SetState(sim::MonitorState::Protective);
    sim.ClearLog();
    proxy->SetDiagnosisMode(true, false);

    // Record sets of the status record and the end record, 64 image bytes read with each;
    // once the image has been read, its records come too.
    std::vector<std::vector<std::string>> sets;
    int lines = 0;
    // 52 sets fetch the whole image, as 3328 / 64 = 52. One more shows what follows.
    while (sets.size() < 53) {
        std::vector<std::string> set;
        for (;;) {
            std::string line = Line();
            ASSERT_NE(line[0], '<') << "set " << sets.size();
            ++lines;
            set.push_back(line);
            if (line == ":00000001FF\r\n")
                break;
        }
        sets.push_back(set);
    }
    for (std::size_t i = 0; i < 51; ++i) {
        // Until the last image bytes are in, a set is only the status record and the end record,
        // although image memory is read with each.
        ASSERT_EQ(sets[i].size(), 2u) << i;
        EXPECT_EQ(Head(sets[i][0]).count, 160u);
        EXPECT_EQ(Head(sets[i][0]).address, 0u);
    }
    // One status record, 14 image records and the end record. This is the set whose read completes
    // the image.
    ASSERT_EQ(sets[51].size(), 16u);
    std::string text;
    for (std::size_t k = 1; k < 15; ++k) {
        // Image records are placed behind the status data, starting at 4096, so both can be
        // decoded into one buffer without overlap.
        EXPECT_EQ(Head(sets[51][k]).address, 4096 + 240 * (k - 1)) << k;
        text += sets[51][k];
    }
    EXPECT_EQ(Head(sets[51][14]).count, 208u);
    std::vector<std::uint8_t> stream(8192, 0);
    ASSERT_EQ(CASITools::DecodeHexRecords(stream.data(), stream.size(), sets[51][0] + text), LinkOk);
    EXPECT_TRUE(std::equal(image.begin(), image.begin() + 3328, stream.begin() + 4096));
    EXPECT_EQ(stream[2], 2);  // firmware 2.03 in the status block
    EXPECT_EQ(stream[3], 3);
    // Until it is reported complete the image comes again.
    EXPECT_EQ(sets[52].size(), 16u);

    // A "!M" poll before the 11th line and every 10 lines after.
    EXPECT_EQ(Texts().size(), static_cast<std::size_t>((lines - 1) / 10));
    for (auto& t : Texts())
        EXPECT_EQ(t, "!M");
    auto reads = Frames(kFnRead);
    std::size_t imageReads = 0;
    // Adds 1 for a read in the image area. Status reads lie below 0x1000 and are left out.
    for (auto& r : reads)
        imageReads += r.address >= 0x1000;
    EXPECT_EQ(imageReads, 52u);
    // The status record of 160 bytes takes three frames of 64 in each of the 53 sets. The 52 image
    // reads come on top, and set 53 adds none.
    EXPECT_EQ(reads.size(), 52u + 3 * 53);

    // Complete: status and end record only.
    proxy->SetDiagnosisMode(true, true);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(Head(Line()).address, 0u);
        EXPECT_EQ(Line(), ":00000001FF\r\n");
    }

    // The monitor leaves protective operation: the next poll ends the stream.
    sim.SetState(sim::MonitorState::Configuration);
    int ok = 0;
    // Lines may still arrive until the next poll notices the change, which is at most 10 lines
    // away. The limit of 20 keeps a stream that never stops from hanging the test.
    while (Line()[0] != '<' && ok < 20)
        ++ok;
    EXPECT_LE(ok, 10);
    sim.ClearLog();
    // Once ended, the stream stays off: a further call fails without sending a frame.
    EXPECT_EQ(Line(), "<-1>");
    EXPECT_TRUE(sim.ReceivedFrames().empty());

    // Switched on again, it starts over with the status record.
    sim.SetState(sim::MonitorState::Protective);
    proxy->SetDiagnosisMode(true, false);
    EXPECT_EQ(Head(Line()).count, 160u);
    // Three frames for the status record and one for the image, which is being collected again
    // from its start.
    EXPECT_EQ(Frames(kFnRead).size(), 4u);
}

TEST_F(ProxyOnSim, WaitsThatNeverEndAreCutShort)
{
    // Shortens the limit for waiting on a busy adapter, so the two endless waits below finish
    // quickly.
    proxy->SetWaitLimitMs(200);

    // A teach still running when the time is up: closed all the same, and reported as a
    // teach fault of every address still running, not as a refused password.
    sim.SetTeachBusyAnswers(1000000);
    sim.ClearLog();
    EXPECT_EQ(tools.Transact("!T0000\r\n"), ReplyCode::Refused);
    std::string errors = status.ErrorText();
    // Addresses 1 and 31 stand for both ends of the range that gets a line. Error number 1 is the
    // one the teach table also gives for statuses 2 and 200.
    EXPECT_NE(errors.find("%Error 20, 1, 1\r\n"), std::string::npos);
    EXPECT_NE(errors.find("%Error 20, 1, 31\r\n"), std::string::npos);
    auto teach = Frames(kFnTeach);
    // At least one request and the closing frame. How many requests fit into the 200 ms is left
    // open.
    ASSERT_GE(teach.size(), 2u);
    EXPECT_EQ(teach.back().payload, (std::vector<std::uint8_t>{kFnTeach, '!'}));
    EXPECT_EQ(proxy->CurrentMode(), CProxy_rs232::Mode::Commands);

    // An adapter that stays busy with the slave list.
    sim.Script("!Q", {"!O"}, -1);
    ASSERT_EQ(proxy->Send("!Q\r\n"), 0);
    // A list that never becomes ready ends as a plain "!N". The send itself still returns 0,
    // because the adapter did answer.
    EXPECT_EQ(Line(), "!N\r\n");
    sim.ClearScripts();
    EXPECT_EQ(proxy->CurrentMode(), CProxy_rs232::Mode::Commands);
}
