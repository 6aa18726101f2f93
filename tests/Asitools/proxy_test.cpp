// The protocol adapter's link against a scripted peer on a pseudo-terminal: frames, their
// faults, records, and the commands the link answers itself.
#include "Asitools.h"
#include "CProxy_rs232.h"
#include "PtyPeer.h"

#include <gtest/gtest.h>

#include <poll.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

using namespace asi;
using Bytes = CProxy_rs232::Bytes;

namespace {

// An answer frame built here, independently of the link's own builder.
std::string AnswerFrame(const Bytes& payload)
{
    // The sum covers the start byte and the length as well as the payload, modulo 256: for {0x0E}
    // it is 0x54 + 0x01 + 0x0E = 0x63. The length is a single byte, so a payload must not exceed
    // 255 bytes.
    std::string f;
    f.push_back('T');
    f.push_back(static_cast<char>(payload.size()));
    f.append(payload.begin(), payload.end());
    unsigned sum = 0;
    for (unsigned char c : f)
        sum += c;
    f.push_back(static_cast<char>(sum & 0xFF));
    return f;
}

std::string TextAnswer(std::string_view text)
{
    // Text answers carry function code 2 in front of their characters, without CR and LF. The link
    // adds the line end where it is wanted.
    Bytes p{0x02};
    p.insert(p.end(), text.begin(), text.end());
    return AnswerFrame(p);
}

// Plays the adapter: reads each request frame from the master side and writes the next
// scripted answer (none left: silence).
class FramePeer {
public:
    // The thread starts inside the initialiser list, so Run may already be reading while the
    // constructor returns. Everything it uses must have been built by then.
    explicit FramePeer(testpty::Pty& pty) : pty_(pty), thread_([this] { Run(); }) {}
    // The flag is set before the join. ReadByte looks at it between waits of 10 ms, so an idle
    // peer ends quickly even when no byte arrives.
    ~FramePeer()
    {
        stop_ = true;
        thread_.join();
    }
    // An answer has to be queued before the request it belongs to, because the peer takes the
    // front entry as soon as a whole frame has arrived.
    void Answer(std::string bytes)
    {
        std::lock_guard lock(mutex_);
        answers_.push_back(std::move(bytes));
    }
    // Returns a copy made under the lock, so a test can go through it while the thread keeps
    // adding requests.
    std::vector<Bytes> Requests() const
    {
        std::lock_guard lock(mutex_);
        return requests_;
    }
    // Payloads of the requests received.
    std::vector<std::string> Payloads() const
    {
        std::vector<std::string> out;
        // Drops the start byte and the length in front and the sum at the end. Three bytes is the
        // shortest complete frame, that of an empty payload.
        for (const auto& r : Requests())
            out.push_back(r.size() >= 3 ? std::string(r.begin() + 2, r.end() - 1) : std::string());
        return out;
    }

private:
    // Waits in short steps until a byte comes or the peer is told to stop. False therefore means
    // the end of the thread, not a timeout.
    bool ReadByte(std::uint8_t* b)
    {
        while (!stop_) {
            pollfd p{pty_.Master(), POLLIN, 0};
            if (::poll(&p, 1, 10) > 0 && ::read(pty_.Master(), b, 1) == 1)
                return true;
        }
        return false;
    }
    void Run()
    {
        std::uint8_t b = 0;
        while (ReadByte(&b)) {
            // Skips anything that is not a start byte, which brings the peer back into step after
            // stray bytes.
            if (b != 'T')
                continue;
            Bytes frame{b};
            std::uint8_t n = 0;
            if (!ReadByte(&n))
                return;
            frame.push_back(n);
            // Runs to n inclusive, because the sum follows the n payload bytes. A length of 3
            // means four more bytes and a frame of six in total.
            for (int i = 0; i <= n; ++i) {
                if (!ReadByte(&b))
                    return;
                frame.push_back(b);
            }
            std::string answer;
            {
                // The request is recorded before the answer is written, so a test that has
                // received the answer is sure to find its request in the list.
                std::lock_guard lock(mutex_);
                requests_.push_back(frame);
                // A queued empty string is taken off like any other answer but nothing is written,
                // so it makes exactly one request go unanswered.
                if (!answers_.empty()) {
                    answer = answers_.front();
                    answers_.pop_front();
                }
            }
            if (!answer.empty())
                pty_.Write(answer);
        }
    }

    testpty::Pty& pty_;
    // Written by the test's thread and read by the peer's, hence atomic. The two containers are
    // shared as well and use the mutex.
    std::atomic<bool> stop_{false};
    mutable std::mutex mutex_;
    std::deque<std::string> answers_;
    std::vector<Bytes> requests_;
    // Must stay the last member: members are built in this order, and the thread uses the ones
    // above from its first moment.
    std::thread thread_;
};

// Fixture with the real link on one end of the pseudo-terminal and the scripted peer on the other.
// Tests queue answers, call the link and then compare the requests the peer recorded.
class ProxyOnPty : public ::testing::Test {
protected:
    static constexpr int kPort = 160;
    void SetUp() override
    {
        ASSERT_TRUE(pty.Ok());
        // The port number must lead to the pseudo-terminal before Open looks it up.
        pty.MapToPort(kPort);
        link.SetPort(kPort);
        ASSERT_EQ(link.Open(), 0);
    }
    void TearDown() override { link.Close(true); }

    // What the link hands back for the next line (buffer of 4095 characters).
    std::string Line(int* rc = nullptr)
    {
        // Holds the limit of 4095 characters passed below and the terminating zero.
        char buffer[4096];
        int r = link.ReceiveLine(buffer, 4095, '\n');
        if (rc)
            *rc = r;
        return r == 0 ? std::string(buffer) : "<" + std::to_string(r) + ">";
    }

    // Declared before peer, which keeps a reference to it. On destruction the peer's thread is
    // joined first, while the terminal still exists.
    testpty::Pty pty;
    testpty::PortMapping mapping{kPort};
    FramePeer peer{pty};
    CProxy_rs232 link;
};

}  // namespace

// Pins the layout of start byte, length, payload and sum with fixed bytes, so a mistake shared by
// builder and reader cannot hide.
TEST(ProxyFrames, BuiltFrames)
{
    struct Case {
        const char* name;
        Bytes payload;
        Bytes frame;
    };
    // Addresses go low byte first, so 0x1000 is 0x00, 0x10 and the sum is 0x54 + 3 + 1 + 0 + 0x10
    // = 0x68. In the last case 0x54 + 2 + 0xFF + 0xFF = 0x254 keeps only 0x54.
    const Case cases[] = {
        {"read at 0x1000", {0x01, 0x00, 0x10}, {'T', 3, 0x01, 0x00, 0x10, 0x68}},
        {"commit", {0x0E}, {'T', 1, 0x0E, 0x63}},
        {"teach close", {0x0D, '!'}, {'T', 2, 0x0D, '!', 0x84}},
        {"empty", {}, {'T', 0, 'T'}},
        {"sum wraps", {0xFF, 0xFF}, {'T', 2, 0xFF, 0xFF, 0x54}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CProxy_rs232::BuildFrame(c.payload), c.frame);
    }
    // 253 payload bytes plus start, length and sum fill a frame of 256 bytes. One byte more gives
    // an empty result instead of a cut frame.
    Bytes longest(253, 0x02);
    auto frame = CProxy_rs232::BuildFrame(longest);
    ASSERT_EQ(frame.size(), 256u);
    EXPECT_EQ(frame[1], 253);
    EXPECT_TRUE(CProxy_rs232::BuildFrame(Bytes(254, 0x02)).empty());
}

// TransactFrame makes a single attempt and sorts its outcome: kFrameRetry where the answer was
// damaged or missing, kFrameFailed where repeating would not help.
TEST_F(ProxyOnPty, AnswersOfOneFrame)
{
    const Bytes request{0x01, 0x40, 0x00};
    Bytes good{0x01};
    for (int i = 0; i < 64; ++i)
        good.push_back(static_cast<std::uint8_t>(i * 3));
    std::string badSum = AnswerFrame(good);
    // Adding 1 to the last byte leaves payload and length intact, so only the check of the sum can
    // reject the frame.
    badSum.back() = static_cast<char>(badSum.back() + 1);
    struct Case {
        const char* name;
        std::string answer;
        int result;
        Bytes payload;
    };
    // An error answer starts with 'u' and has no length byte: two bytes follow and then the sum,
    // 0x75 + 0x04 + 0x01 = 0x7A. The length 0xFE is 254, one more than a frame can carry, and
    // counts as a hard failure.
    const Case cases[] = {
        {"good", AnswerFrame(good), CProxy_rs232::kFrameOk, good},
        {"empty payload", AnswerFrame({}), CProxy_rs232::kFrameOk, {}},
        {"wrong sum", badSum, CProxy_rs232::kFrameRetry, {}},
        {"truncated", AnswerFrame(good).substr(0, 30), CProxy_rs232::kFrameRetry, {}},
        {"error answer", std::string("u\x04\x01\x7A", 4), CProxy_rs232::kFrameFailed, {}},
        {"garbage first byte", "\xA5" + AnswerFrame(good), CProxy_rs232::kFrameRetry, {}},
        {"length beyond a frame", std::string("T\xFE\x01\x02", 4), CProxy_rs232::kFrameFailed, {}},
        {"silence", "", CProxy_rs232::kFrameRetry, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::size_t before = peer.Requests().size();
        peer.Answer(c.answer);
        // Starts with a byte that no case expects, which shows that the result is emptied on
        // failure as well.
        Bytes answer{0xEE};
        EXPECT_EQ(link.TransactFrame(request, &answer), c.result);
        EXPECT_EQ(answer, c.payload);
        auto requests = peer.Requests();
        // One request per call, even for the results that invite a retry. Repeating is up to the
        // callers of TransactFrame.
        ASSERT_EQ(requests.size(), before + 1);
        EXPECT_EQ(requests.back(), CProxy_rs232::BuildFrame(request));
    }
    // The drained garbage and the broken frames left nothing behind for the next request.
    peer.Answer(AnswerFrame({0x0E}));
    Bytes answer;
    EXPECT_EQ(link.TransactFrame({0x0E}, &answer), CProxy_rs232::kFrameOk);
    EXPECT_EQ(answer, Bytes{0x0E});
}

TEST_F(ProxyOnPty, PayloadTooLongIsNotSent)
{
    Bytes answer;
    EXPECT_EQ(link.TransactFrame(Bytes(254, 0x02), &answer), CProxy_rs232::kFrameFailed);
    // With the function byte this command makes a payload of 257 bytes, above the limit of 253.
    std::string command(256, 'A');
    std::string text;
    EXPECT_EQ(link.PassTextCommand(command, &text, true), CProxy_rs232::kFrameFailed);
    // The length is checked before anything is written, so the adapter never sees the start of a
    // frame that cannot be finished.
    EXPECT_TRUE(peer.Requests().empty());
}

// PassTextCommand repeats a request once where TransactFrame reported kFrameRetry, and passes on
// the second result whatever it is.
TEST_F(ProxyOnPty, RetriesOnceAndOnlyWhenWorthIt)
{
    struct Case {
        const char* name;
        std::vector<std::string> answers;
        int result;
        std::size_t requests;
    };
    std::string bad = TextAnswer("!U");
    // Flipping bits of the sum alone makes the frame wrong while its text stays readable.
    bad.back() = static_cast<char>(bad.back() ^ 0x11);
    // The error answer carries a correct sum, 0x75 + 0x05 + 0x02 = 0x7C, so it is a valid refusal
    // and not line noise. That is why it costs only one request.
    const Case cases[] = {
        {"first answer good", {TextAnswer("!U")}, CProxy_rs232::kFrameOk, 1},
        {"wrong sum, then good", {bad, TextAnswer("!U")}, CProxy_rs232::kFrameOk, 2},
        {"silence, then good", {"", TextAnswer("!U")}, CProxy_rs232::kFrameOk, 2},
        {"wrong sum twice", {bad, bad}, CProxy_rs232::kFrameRetry, 2},
        {"error answer is final", {std::string("u\x05\x02\x7C", 4)}, CProxy_rs232::kFrameFailed, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::size_t before = peer.Requests().size();
        // An empty answer is silence for that request.
        for (const auto& a : c.answers)
            peer.Answer(a);
        std::string text;
        EXPECT_EQ(link.PassTextCommand("!M\r\n", &text, true), c.result);
        // Counted from the start of the case, because the peer keeps the requests of the earlier
        // cases.
        EXPECT_EQ(peer.Requests().size() - before, c.requests);
        if (c.result == CProxy_rs232::kFrameOk) {
            EXPECT_EQ(text, "!U\r\n");
        }
    }
}

TEST_F(ProxyOnPty, TextCommands)
{
    // Here text is the command as the caller gives it, payload is what must reach the line, and
    // expected is the text handed back.
    struct Case {
        const char* name;
        std::string text;
        std::string answer;
        bool lineEnd;
        int result;
        std::string payload;
        std::string expected;
    };
    // A command is cut at its first CR, so of "!G" and "!X" only the first goes out. An answer is
    // cut at a zero byte, and its first byte must repeat the text function, or the text is
    // dropped.
    const Case cases[] = {
        {"status", "!M\r\n", TextAnswer("!C- 02,03S"), true, 0, "\x02!M", "!C- 02,03S\r\n"},
        {"without line end", "!Q", TextAnswer("00FF"), false, 0, "\x02!Q", "00FF"},
        {"text up to its CR", "!G\r\n!X\r\n", TextAnswer("!O"), true, 0, "\x02!G", "!O\r\n"},
        {"empty answer text", "", TextAnswer(""), false, 0, std::string("\x02", 1), ""},
        {"text cut at a zero byte", "!M", AnswerFrame({0x02, '!', 'U', 0x00, 'x'}), false, 0, "\x02!M", "!U"},
        {"answer of another function", "!M", AnswerFrame({0x01, '!', 'U'}), false, 2, "\x02!M", ""},
        {"answer without function", "!M", AnswerFrame({}), false, 2, "\x02!M", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        peer.Answer(c.answer);
        // Filled beforehand, so the cases with an unusable answer prove that old text does not
        // survive.
        std::string text = "junk";
        EXPECT_EQ(link.PassTextCommand(c.text, &text, c.lineEnd), c.result);
        EXPECT_EQ(peer.Payloads().back(), c.payload);
        EXPECT_EQ(text, c.expected);
    }
}

// Memory arrives 64 bytes at a time behind a function byte, and the link must neither write past
// the requested length nor accept a block of another size.
TEST_F(ProxyOnPty, MemoryReadsAreChecked)
{
    Bytes block{0x01};
    for (int i = 0; i < 64; ++i)
        block.push_back(static_cast<std::uint8_t>(0x80 + i));
    // 100 bytes: two frames, the second copied only in part.
    peer.Answer(AnswerFrame(block));
    peer.Answer(AnswerFrame(block));
    // One byte longer than the request. The last one stays 0xEE if the second block is cut off at
    // 36 bytes as it should be.
    std::uint8_t target[101];
    std::fill(std::begin(target), std::end(target), 0xEE);
    EXPECT_EQ(link.ReadMemory(target, 0x1000, 100), CProxy_rs232::kFrameOk);
    EXPECT_EQ(target[0], 0x80);
    EXPECT_EQ(target[63], 0x80 + 63);
    EXPECT_EQ(target[64], 0x80);
    // 100 - 64 = 36 bytes come from the second block, so the last one copied has index 35 in it.
    EXPECT_EQ(target[99], 0x80 + 35);
    EXPECT_EQ(target[100], 0xEE);
    auto payloads = peer.Payloads();
    ASSERT_EQ(payloads.size(), 2u);
    // The explicit length of 3 is needed because the address contains a zero byte, at which a
    // plain literal would end.
    EXPECT_EQ(payloads[0], std::string("\x01\x00\x10", 3));
    EXPECT_EQ(payloads[1], std::string("\x01\x40\x10", 3));

    // An answer of the wrong size is a hard failure and copies nothing.
    Bytes shortBlock(block.begin(), block.begin() + 33);
    peer.Answer(AnswerFrame(shortBlock));
    std::fill(std::begin(target), std::end(target), 0xEE);
    EXPECT_EQ(link.ReadMemory(target, 0, 64), CProxy_rs232::kFrameFailed);
    EXPECT_EQ(target[0], 0xEE);
    // Two requests from the first read and one from this one: a wrong size is not asked for again.
    EXPECT_EQ(peer.Requests().size(), 3u);
}

// A record holds count, address, type 00, data and a checksum that brings the byte sum to 0 modulo
// 256.
TEST(ProxyRecords, FormattedRecords)
{
    struct Case {
        const char* name;
        Bytes data;
        unsigned address;
        std::string record;
    };
    // For the first record 0x02 + 0x12 + 0x34 + 0x00 + 0x01 + 0x02 = 0x4B, and 0x100 - 0x4B = 0xB5
    // is its checksum.
    const Case cases[] = {
        {"two bytes", {0x01, 0x02}, 0x1234, ":021234000102B5\r\n"},
        {"no data", {}, 0, ":0000000000\r\n"},
        {"upper case", {0xAB, 0xCD}, 0x0FF0, ":020FF000ABCD87\r\n"},
        {"stream address", {0x00}, 0x1CF0, ":011CF00000F3\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CProxy_rs232::FormatHexRecord(c.data.data(), c.data.size(), c.address), c.record);
    }
    // The same records as the text protocol's encoder writes (all but its last one).
    std::vector<std::uint8_t> image(480);
    for (std::size_t i = 0; i < image.size(); ++i)
        image[i] = static_cast<std::uint8_t>(i * 7 + 1);
    std::string encoded = CASITools::EncodeHexRecords(image.data(), image.size(), 240);
    EXPECT_EQ(encoded.substr(0, encoded.find('\n') + 1), CProxy_rs232::FormatHexRecord(image.data(), 240, 0));
    // The count has only two hexadecimal digits, so 256 bytes cannot be expressed and the result
    // is empty.
    EXPECT_TRUE(CProxy_rs232::FormatHexRecord(image.data(), 256, 0).empty());
}

// The result tells the failures apart: 1 for a missing line end or no text, 2 for data beyond the
// buffer, 3 for a malformed record.
TEST(ProxyRecords, ParsedRecords)
{
    const std::string ok = ":021234000102B5\r\n";
    struct Case {
        const char* name;
        std::string text;
        int result;
        std::size_t end;         // parsed end afterwards (starts at 99)
        std::size_t at;          // a byte to look at
        std::uint8_t value;      // its value afterwards (0xEE: untouched)
    };
    // The end is address plus count of the last record, so 0x0FFE + 2 = 4096 still fits, while
    // 0x0FFF + 2 = 4097 is refused before its first byte is stored. The records need not be in
    // order, and the end may then go down, as in the second case.
    const Case cases[] = {
        {"record at 0x0FFE", ":020FFE000102EE\r\n", 0, 4096, 0x0FFF, 0x02},
        {"two records: the end of the last", ":020100000102FA\r\n:01000000AA55\r\n", 0, 1, 0x0100, 0x01},
        {"byte sum 1 is bad here", ":020100000102FB\r\n", 3, 99, 0x0100, 0xEE},
        {"beyond the buffer, nothing stored", ":020FFF000102ED\r\n", 2, 99, 0x0FFF, 0xEE},
        {"length does not fit the line", ":030100000102FA\r\n", 3, 99, 0x0100, 0xEE},
        {"not hexadecimal", ":02010000010GFA\r\n", 3, 99, 0x0100, 0xEE},
        {"no record mark", "021234000102B5\r\n", 3, 99, 0x1234 & 0xFFF, 0xEE},
        {"LF only is enough", ":020100000102FA\n", 0, 0x0102, 0x0101, 0x02},
        {"no line end", ":020100000102FA", 1, 99, 0x0100, 0xEE},
        {"empty", "", 1, 99, 0, 0xEE},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // ParseHexLines is given no size and accepts addresses up to 4096, so the buffer must have
        // that many bytes. The fill value shows which ones were touched.
        std::vector<std::uint8_t> buffer(4096, 0xEE);
        // Has to keep 99 when parsing fails: the end is set only on success.
        std::size_t end = 99;
        EXPECT_EQ(CProxy_rs232::ParseHexLines(buffer.data(), c.text, &end), c.result);
        EXPECT_EQ(end, c.end);
        EXPECT_EQ(buffer[c.at], c.value);
    }
    std::vector<std::uint8_t> buffer(4096, 0);
    std::size_t end = 0;
    EXPECT_EQ(CProxy_rs232::ParseHexLines(buffer.data(), ok, &end), 2);  // 0x1234 is beyond 4096
}

// The link takes the password of a write itself and switches to write mode, so the password never
// reaches the line.
TEST_F(ProxyOnPty, PasswordOfAWriteIsAnsweredHere)
{
    ASSERT_EQ(link.Send("!WSECRET1\r\n"), 0);
    EXPECT_EQ(Line(), "!O\r\n");
    EXPECT_EQ(link.CurrentMode(), CProxy_rs232::Mode::Write);
    // Nothing went out on the line.
    EXPECT_TRUE(pty.Read(1, 200).empty());
    EXPECT_TRUE(peer.Requests().empty());
}

TEST_F(ProxyOnPty, AnswersWithoutTheMonitor)
{
    struct Case {
        const char* name;
        std::string text;
        std::string answer;
    };
    // The link checks the form of a command before it sends anything. A lone "!O" means nothing
    // outside a dialogue and needs a "!V" line behind it, and "!X" has nothing to abort.
    const Case cases[] = {
        {"not a command", "M\r\n", "!N\r\n"},
        {"a lone !O", "!O\r\n", "!N\r\n"},
        {"!O without a release line", "!O\r\n!G\r\n", "!N\r\n"},
        {"too short", "!\r\n", "!N\r\n"},
        {"unknown command", "!Z\r\n", "!N\r\n"},
        {"!R with something after it", "!RX\r\n", "!N\r\n"},
        {"the abort command", "!X\r\n", "!N\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(link.Send(c.text.c_str()), 0);
        EXPECT_EQ(Line(), c.answer);
        EXPECT_EQ(link.CurrentMode(), CProxy_rs232::Mode::Commands);
    }
    // Checked once after the loop, so it covers the whole table.
    EXPECT_TRUE(peer.Requests().empty());
}

TEST_F(ProxyOnPty, CommandsPassedToTheMonitor)
{
    struct Case {
        const char* name;
        std::string text;
        std::string payload;
    };
    // "!N" is exchanged for the status query, and a leading "!O" is dropped when a "!V" line
    // follows it. The others go out as they are, without CR and LF.
    const Case cases[] = {
        {"status", "!M\r\n", "\x02!M"},
        {"start", "!G\r\n", "\x02!G"},
        {"password", "!Pa;b;b\r\n", "\x02!Pa;b;b"},
        {"stop", "!S0000\r\n", "\x02!S0000"},
        {"release, repeated attempt", "!Vn;p;202612311200\r\n", "\x02!Vn;p;202612311200"},
        {"release, first attempt: only the !V line", "!O\r\n!Vn;p;20261231\r\n", "\x02!Vn;p;20261231"},
        {"no !N behind the adapter: the status query stands in", "!N\r\n", "\x02!M"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        peer.Answer(TextAnswer("!O"));
        ASSERT_EQ(link.Send(c.text.c_str()), 0);
        // Checked before the line is fetched: the exchange with the adapter takes place within
        // Send, and ReceiveLine only hands out the stored answer.
        EXPECT_EQ(peer.Payloads().back(), c.payload);
        EXPECT_EQ(Line(), "!O\r\n");
    }
}

TEST_F(ProxyOnPty, NoAnswerAndHardFailures)
{
    // Two silent attempts: no answer, the send itself worked.
    ASSERT_EQ(link.Send("!G\r\n"), 0);
    int rc = 0;
    Line(&rc);
    EXPECT_EQ(rc, -1);
    EXPECT_EQ(peer.Requests().size(), 2u);

    // An error answer: no answer, and the send failed.
    peer.Answer(std::string("u\x05\x02\x7C", 4));
    EXPECT_EQ(link.Send("!G\r\n"), -1);
    Line(&rc);
    EXPECT_EQ(rc, -1);
    // Two silent attempts before and a single one here, since the error answer is final.
    EXPECT_EQ(peer.Requests().size(), 3u);
}

TEST_F(ProxyOnPty, SmallBuffersGetOnlyAnswersThatFit)
{
    char buffer[64];
    peer.Answer(TextAnswer("!C- 02,03S 3 1 SIM READY"));
    ASSERT_EQ(link.Send("!M\r\n"), 0);
    // The text has 24 characters and CR and LF make it 26, which fits into 32.
    EXPECT_EQ(link.ReceiveLine(buffer, 32, '\n'), 0);
    EXPECT_STREQ(buffer, "!C- 02,03S 3 1 SIM READY\r\n");

    peer.Answer(TextAnswer(std::string(40, 'x')));
    ASSERT_EQ(link.Send("!M\r\n"), 0);
    // 40 characters and the line end make 42. The limit passed in decides, not the 64 bytes the
    // array really has.
    EXPECT_EQ(link.ReceiveLine(buffer, 32, '\n'), -1);
    // The answer is gone either way.
    EXPECT_EQ(link.ReceiveLine(buffer, 32, '\n'), -1);

    // Generated records need a buffer of 522 characters; nothing is read for a smaller one.
    ASSERT_EQ(link.Send("!R\r\n"), 0);
    std::size_t before = peer.Requests().size();
    std::vector<char> big(600);
    // One character below the size needed. The check comes before the memory reads, so the
    // unchanged request count shows that no frame was spent on a record that could not be handed
    // over.
    EXPECT_EQ(link.ReceiveLine(big.data(), 521, '\n'), -1);
    EXPECT_EQ(peer.Requests().size(), before);
}

TEST_F(ProxyOnPty, PortHandling)
{
    // Close(false) leaves the port open.
    EXPECT_EQ(link.Close(false), -1);
    EXPECT_TRUE(link.IsOpen());
    EXPECT_EQ(link.Close(true), 0);
    EXPECT_FALSE(link.IsOpen());
    char buffer[600];
    EXPECT_EQ(link.Send("!M\r\n"), -1);
    EXPECT_EQ(link.ReceiveLine(buffer, 599, '\n'), -1);

    CProxy_rs232 other;
    other.Init("COM3", 9600, 'e', 7, 2, 10, 10, {});
    // The port number is taken from the digits after "COM". A name of another form gives -1, and
    // such a link cannot be opened.
    EXPECT_EQ(other.Port(), 3);
    other.Init("tty0", 9600, 'e', 7, 2, 10, 10, {});
    EXPECT_EQ(other.Port(), -1);
    EXPECT_EQ(other.Open(), -1);
    // The adapter's line has fixed settings.
    other.SetBaudRate(9600);
    other.SetReadTimeout(5);
    // Neither Init nor the setters change these values: 9600, parity 'e' and a timeout of 5 were
    // all asked for above.
    EXPECT_EQ(other.GetBaudRate(), 19200);
    EXPECT_EQ(other.GetReadTimeout(), 500);
    EXPECT_EQ(other.GetStringTimeout(), 1000);
    EXPECT_EQ(other.GetParity(), 'n');
}

// After the second "!L" the link asks for more with an empty text until a whole line is there, and
// an empty answer ends the listing.
TEST_F(ProxyOnPty, ListingPiecesAreJoinedIntoLines)
{
    peer.Answer(TextAnswer("IDENT"));  // the answer to the first "!L" is not used
    ASSERT_EQ(link.Send("!L\r\n"), 0);
    // Comes from the link itself: at this point the peer has no further answer queued.
    EXPECT_EQ(Line(), "\x02\r\n");
    peer.Answer(TextAnswer("IDENT: MONI"));
    peer.Answer(TextAnswer("TOR 1\r\n"));
    peer.Answer(TextAnswer("SECOND\r\n"));
    peer.Answer(TextAnswer("LAST"));
    peer.Answer(TextAnswer(""));
    // Put together from two answers, since the first one ends in the middle of a word and has no
    // line end.
    EXPECT_EQ(Line(), "IDENT: MONITOR 1\r\n");
    EXPECT_EQ(Line(), "SECOND\r\n");
    // A last line without its line end is kept, then the listing ends.
    EXPECT_EQ(Line(), "LAST\r\n");
    EXPECT_EQ(Line(), "\x03\r\n");
    EXPECT_EQ(link.CurrentMode(), CProxy_rs232::Mode::Commands);
    auto payloads = peer.Payloads();
    // Two "!L" requests and four for further pieces, the last of which gets the empty answer.
    ASSERT_EQ(payloads.size(), 6u);
    EXPECT_EQ(payloads[0], "\x02!L");
    EXPECT_EQ(payloads[1], "\x02!L");  // asked again: the adapter restarts the listing
    for (std::size_t i = 2; i < payloads.size(); ++i)
        EXPECT_EQ(payloads[i], std::string("\x02", 1));
}

TEST_F(ProxyOnPty, ListingLineLongerThanTheBufferEndsIt)
{
    // Even an empty answer to the first "!L" starts the listing, as its text is not looked at.
    peer.Answer(TextAnswer(""));
    ASSERT_EQ(link.Send("!L\r\n"), 0);
    EXPECT_EQ(Line(), "\x02\r\n");
    for (int i = 0; i < 4; ++i)
        peer.Answer(TextAnswer(std::string(200, 'x')));
    char buffer[700];
    // The pieces hold no line end, so the third one already fills the limit of 600. The link gives
    // up the listing there and does not hand out a part of a line.
    EXPECT_EQ(link.ReceiveLine(buffer, 600, '\n'), -1);
    EXPECT_EQ(link.CurrentMode(), CProxy_rs232::Mode::Commands);
}

TEST_F(ProxyOnPty, SlaveListWaitsWhileTheAdapterIsBusy)
{
    std::string hex;
    for (int i = 0; i < 32; ++i) {
        // Two digits and the terminating zero. The largest value is 31 * 5 = 155, or 9B.
        char pair[3];
        std::snprintf(pair, sizeof pair, "%02X", i * 5);
        hex += pair;
    }
    peer.Answer(TextAnswer("!O"));
    peer.Answer(TextAnswer("!O"));
    peer.Answer(TextAnswer(hex));
    ASSERT_EQ(link.Send("!Q\r\n"), 0);
    // Send itself waits out the two busy answers, so the list is complete before the first line is
    // fetched.
    EXPECT_EQ(peer.Requests().size(), 3u);
    std::string first = Line();
    // The ACK moves the dialogue on to the next record. Nothing new goes to the adapter, because
    // the list is already held by the link.
    ASSERT_EQ(link.Send(kAckLine), 0);
    std::string second = Line();
    ASSERT_EQ(link.Send(kAckLine), 0);
    EXPECT_EQ(Line(), ":00000001FF\r\n");
    ASSERT_EQ(link.Send(kAckLine), 0);
    // The ACK for the end record is answered with the closing "!X", and the dialogue is over.
    EXPECT_EQ(Line(), "!X\r\n");
    std::uint8_t slaves[32] = {};
    EXPECT_EQ(CASITools::DecodeHexRecords(slaves, 32, first + second), LinkOk);
    for (int i = 0; i < 32; ++i)
        EXPECT_EQ(slaves[i], i * 5) << i;
    // Hexadecimal 10 is a count of 16, so the 32 bytes are split into records at addresses 0 and
    // 16.
    EXPECT_EQ(first.substr(0, 7), ":100000");
    EXPECT_EQ(second.substr(0, 7), ":100010");

    // A pair that is not hexadecimal, and an answer of another size.
    for (std::string bad : {std::string(62, '0') + "0G", std::string(10, '0')}) {
        peer.Answer(TextAnswer(bad));
        // A malformed list still lets the send succeed. The failure reaches the caller as "!N" in
        // place of the first record.
        ASSERT_EQ(link.Send("!Q\r\n"), 0);
        EXPECT_EQ(Line(), "!N\r\n");
    }
}

TEST_F(ProxyOnPty, RecordsOfAReadAnsweredOtherThanWithAck)
{
    // One function byte and 64 data bytes. Four such answers give 256 bytes, enough for the first
    // record of 240.
    Bytes block(65, 0);
    block[0] = 0x01;
    for (int i = 0; i < 4; ++i)
        peer.Answer(AnswerFrame(block));
    ASSERT_EQ(link.Send("!R\r\n"), 0);
    std::string record = Line();
    EXPECT_EQ(record.substr(0, 7), ":F00000");
    // Anything but an ACK gives up the read. The link answers "!N" and returns to command mode
    // without fetching more memory.
    ASSERT_EQ(link.Send(kNakLine), 0);
    EXPECT_EQ(Line(), "!N\r\n");
    EXPECT_EQ(link.CurrentMode(), CProxy_rs232::Mode::Commands);
}

TEST_F(ProxyOnPty, EveryCommandStartsAfresh)
{
    // A read left half-way: the next command's Open puts the emulation back.
    ASSERT_EQ(link.Send("!R\r\n"), 0);
    // Sending "!R" only switches the mode. Memory is read when a record is asked for, so no frame
    // has gone out yet.
    EXPECT_EQ(link.CurrentMode(), CProxy_rs232::Mode::ConfigurationRead);
    // The port is already open here, so the call succeeds without changing the port but drops the
    // unfinished dialogue.
    ASSERT_EQ(link.Open(), 0);
    EXPECT_EQ(link.CurrentMode(), CProxy_rs232::Mode::Commands);
    int rc = 0;
    Line(&rc);
    EXPECT_EQ(rc, -1);  // no command, no diagnosis: nothing to hand out
    EXPECT_TRUE(peer.Requests().empty());

    // A listing ends with the next command; the dialogues cannot run inside it.
    peer.Answer(TextAnswer(""));
    ASSERT_EQ(link.Send("!L\r\n"), 0);
    EXPECT_EQ(Line(), "\x02\r\n");
    ASSERT_EQ(link.Send("!R\r\n"), 0);
    // The read is refused instead of started, and it takes the listing down with it. A caller has
    // to send "!R" again from command mode.
    EXPECT_EQ(Line(), "!N\r\n");
    EXPECT_EQ(link.CurrentMode(), CProxy_rs232::Mode::Commands);
}
