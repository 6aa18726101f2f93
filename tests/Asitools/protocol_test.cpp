/*
 * Checks how CASITools classifies reply lines, runs an exchange with the monitor, converts hex
 * records and vets command arguments. The Protocol tests script the answers on a link that tools
 * then owns, and judge the outcome by the returned code, the replies left unread, the error text
 * in the shared status and what the host recorded. The HexRecords and Arguments tests call static
 * functions on plain data and need no link. Expected records come from Rec, which shares no code
 * with the encoder, so a mistake in the encoder cannot hide in the expected value.
 */
#include "Asitools.h"
#include "ScriptedLink.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <numeric>
#include <string>
#include <vector>

using namespace asi;
using testlink::RecordingHost;
using testlink::ScriptedLink;

namespace {

// A record line built here on its own; `sumOffset` spoils the checksum.
std::string Rec(unsigned address, const std::vector<std::uint8_t>& data, unsigned type = 0, int sumOffset = 0,
                const char* end = "\r\n")
{
    char buf[16];
    // The sum covers the length, both address bytes, the type and the data. Splitting the address
    // this way holds up to 0xFFFF, the most that four hex digits can carry.
    unsigned sum = static_cast<unsigned>(data.size()) + (address >> 8) + (address & 0xFF) + type;
    std::string line = ":";
    std::snprintf(buf, sizeof buf, "%02X%04X%02X", static_cast<unsigned>(data.size()), address, type);
    line += buf;
    for (auto b : data) {
        std::snprintf(buf, sizeof buf, "%02X", b);
        line += buf;
        sum += b;
    }
    // Adding up all bytes of the finished line, checksum included, gives `sumOffset` modulo 256.
    // An empty record of type 1 has sum 1 and ends in 0x100 - 1 = FF. The outer mask is needed
    // when the sum is a multiple of 256: 0x100 must then print as 00, not as three digits.
    std::snprintf(buf, sizeof buf, "%02X", (0x100 - (sum & 0xFF) + sumOffset) & 0xFF);
    return line + buf + end;
}

// Repeatable test data in which 256-byte blocks differ. i * 7 alone repeats its low byte after 256
// steps, so the block number is mixed in: with seed 3, byte 0 is 3 and byte 256 is 3 ^ 1 = 2. Data
// stored in the wrong block therefore shows up in a comparison.
std::vector<std::uint8_t> Bytes(std::size_t n, unsigned seed)
{
    std::vector<std::uint8_t> v(n);
    for (std::size_t i = 0; i < n; ++i)
        v[i] = static_cast<std::uint8_t>((i * 7 + seed) ^ (i >> 8));
    return v;
}

// CASITools on a scripted link with a recording host and a status of its own.
class Protocol : public ::testing::Test {
protected:
    Protocol()
    {
        auto l = std::make_unique<ScriptedLink>();
        // The raw pointer has to be taken before the move, which leaves `l` empty. From then on
        // tools owns the link and `link` only observes it, so do not use `link` after giving tools
        // another one.
        link = l.get();
        tools.SetLink(std::move(l));
    }
    // status and host stand before tools because tools is constructed with both. Members are
    // destroyed in reverse order, so they also outlive it.
    MonitorStatus status;
    RecordingHost host;
    CASITools tools{status, &host};
    ScriptedLink* link;
};

}  // namespace

TEST_F(Protocol, ClassifyReplyTable)
{
    // What a line does to the error text, which starts as "before;": Kept leaves that, Appended
    // gives "before;" plus the line, Replaced gives the line alone.
    enum Error { Kept, Appended, Replaced };
    struct Case {
        std::string line;
        ReplyCode code;
        Error error;
        int beeps;
        std::string panel0;  // "<none>": not touched
    };
    const std::string endRecord = ":00000001FF\r\n";
    // Length matters as much as content. Empty and one-character lines count as Info, and so does
    // a bare CR LF, while two other characters are an Error. "!N" with just LF is long enough to
    // be recognised, but "%I" with CR LF and the seven characters of "%E1234" with LF are still
    // Other. For records, a byte total of 0 or 1 modulo 256 passes; 2 and 255 (offset -1) do not.
    const Case cases[] = {
        {"%INFO Teach started\r\n", ReplyCode::Info, Kept, 0, "Teach started"},
        {"%INFO only LF\n", ReplyCode::Info, Kept, 0, "only LF"},
        {"%INFO no line end", ReplyCode::Info, Kept, 0, "no line end"},
        {"abcdefg%I\r\n", ReplyCode::Info, Kept, 0, ""},   // "%I" near the end
        {"abcdefgh%I", ReplyCode::Info, Kept, 0, ""},
        {"%INFO \r\n", ReplyCode::Info, Kept, 0, ""},
        {"%INFO with %Error inside\r\n", ReplyCode::Info, Kept, 0, "with %Error inside"},
        {"%Error 20, 1, 7\r\n", ReplyCode::Error, Appended, 0, "<none>"},
        {"%SYSTEM halted\r\n", ReplyCode::Error, Replaced, 1, "<none>"},
        {"%FATAL fault\r\n", ReplyCode::Error, Replaced, 1, "<none>"},
        {"CONFIG VALIDATED\r\n", ReplyCode::Ok, Kept, 0, "<none>"},
        {"!O\r\n", ReplyCode::Ok, Kept, 0, "<none>"},
        {"!O stopped\r\n", ReplyCode::Ok, Kept, 0, "<none>"},
        {"\x15\r\n", ReplyCode::Nak, Kept, 0, "<none>"},
        {"\x06\r\n", ReplyCode::Ack, Kept, 0, "<none>"},
        {"!N\r\n", ReplyCode::Refused, Kept, 0, "<none>"},
        {"!N\n", ReplyCode::Refused, Kept, 0, "<none>"},
        {"!X\r\n", ReplyCode::End, Kept, 0, "<none>"},
        {"!U\r\n", ReplyCode::Protective, Kept, 0, "<none>"},
        {"!C\r\n", ReplyCode::Configuration, Kept, 0, "<none>"},
        {"!CV 02x03S 1 0 a b\r\n", ReplyCode::Configuration, Kept, 0, "<none>"},
        {endRecord, ReplyCode::Record, Kept, 0, "<none>"},            // 13 characters: a record
        {":00000001FF\n", ReplyCode::Other, Kept, 0, "<none>"},       // 12: not looked at as one
        {Rec(0x10, Bytes(16, 1)), ReplyCode::Record, Kept, 0, "<none>"},
        {Rec(0x10, Bytes(16, 1), 0, 1), ReplyCode::Record, Kept, 0, "<none>"},  // sum 1 accepted
        {Rec(0x10, Bytes(16, 1), 0, 2), ReplyCode::BadRecord, Kept, 0, "<none>"},
        {Rec(0x10, Bytes(16, 1), 0, -1), ReplyCode::BadRecord, Kept, 0, "<none>"},
        {":1000100001020304050607080G0A0B0C0D0E0F10AB\r\n", ReplyCode::BadRecord, Kept, 0, "<none>"},
        {":10001000010203\r\n", ReplyCode::BadRecord, Kept, 0, "<none>"},  // truncated
        {":0200000001020\r\n", ReplyCode::BadRecord, Kept, 0, "<none>"},  // odd digits
        {"hello\r\n", ReplyCode::Other, Kept, 0, "<none>"},
        {"X\n", ReplyCode::Error, Kept, 0, "<none>"},    // two characters other than CR LF
        {"\x06\n", ReplyCode::Error, Kept, 0, "<none>"},
        {"\r\n", ReplyCode::Info, Kept, 0, "<none>"},
        {"\n", ReplyCode::Info, Kept, 0, "<none>"},
        {"A", ReplyCode::Info, Kept, 0, "<none>"},
        {"", ReplyCode::Info, Kept, 0, "<none>"},
        {"%I\r\n", ReplyCode::Other, Kept, 0, "<none>"},    // too short to be looked into
        {"%E1234\n", ReplyCode::Other, Kept, 0, "<none>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.line));
        // The status and host are shared by all rows, so both are reset here. The non-empty start
        // text is what makes appending distinguishable from replacing.
        status.SetErrorText("before;");
        host.texts.clear();
        host.beeps = 0;
        EXPECT_EQ(tools.ClassifyReply(c.line), c.code);
        EXPECT_EQ(tools.LastReply(), c.line);
        std::string expected = c.error == Kept ? "before;" : c.error == Appended ? "before;" + c.line : c.line;
        EXPECT_EQ(status.ErrorText(), expected);
        EXPECT_EQ(host.beeps, c.beeps);
        EXPECT_EQ(host.Panel(0), c.panel0);
    }
}

TEST_F(Protocol, ClassifyReplyOfOverLongLinesAndWithoutHost)
{
    std::string huge(5000, 'x');
    EXPECT_EQ(tools.ClassifyReply(huge), ReplyCode::Other);
    EXPECT_EQ(tools.LastReply().size(), 4095u);
    // All digits are zero, so a byte sum would come to 0 and pass. The refusal has to come from
    // the form of the line: a length of 00 in front of thousands of digits.
    std::string hugeRecord = ":" + std::string(4999, '0');
    EXPECT_EQ(tools.ClassifyReply(hugeRecord), ReplyCode::BadRecord);

    // The host is optional: the same kinds of line that fill a panel or beep in the table must
    // give the same codes with no host set.
    tools.SetHost(nullptr);
    EXPECT_EQ(tools.ClassifyReply("%INFO nobody listens\r\n"), ReplyCode::Info);
    EXPECT_EQ(tools.ClassifyReply("%SYSTEM halted\r\n"), ReplyCode::Error);
}

TEST_F(Protocol, TransactSkipsInformationAndCollectsErrors)
{
    struct Case {
        const char* name;
        std::vector<std::pair<int, std::string>> replies;  // rc, text
        ReplyCode code;
        std::size_t errorLines;  // lines in the error text
        std::size_t unread;      // scripted replies left
    };
    // Builds an information line, n error lines and a final refusal. The information line must
    // lead, because an error that arrives as the first reply ends the exchange at once.
    // errors(101) makes 103 replies: the information line and 101 errors are read, and "!N" stays
    // unread.
    auto errors = [](int n) {
        std::vector<std::pair<int, std::string>> v;
        v.push_back({0, "%INFO working\r\n"});
        for (int i = 0; i < n; ++i)
            v.push_back({0, "%Error " + std::to_string(i) + ", 1, 2\r\n"});
        v.push_back({0, "!N\r\n"});
        return v;
    };
    // The number with each reply is the link's return code: 0 for a complete line, -2 for a full
    // buffer with more of the line to come, -1 for silence. Pieces marked -2 are passed over until
    // the line ends, and silence gives NoReply even after something was received.
    const Case cases[] = {
        {"info, info, errors, answer",
         {{0, "%INFO a\r\n"}, {0, "%INFO b\r\n"}, {0, "%Error 1, 2, 3\r\n"}, {0, "%Error 4, 5, 6\r\n"}, {0, "!N\r\n"}},
         ReplyCode::Refused, 2, 0},
        {"error first ends at once", {{0, "%Error 1, 2, 3\r\n"}, {0, "!N\r\n"}}, ReplyCode::Error, 1, 1},
        {"100 errors are skipped", errors(100), ReplyCode::Refused, 100, 0},
        {"the 101st error ends it", errors(101), ReplyCode::Error, 101, 1},
        {"other lines are skipped", {{0, "hello\r\n"}, {0, "\r\n"}, {0, "!O\r\n"}}, ReplyCode::Ok, 0, 0},
        {"only the last piece of a long line counts",
         {{-2, std::string(4095, 'x')}, {-2, std::string(4095, 'y')}, {0, "!O\r\n"}}, ReplyCode::Ok, 0, 0},
        {"bad record is returned at once", {{0, Rec(0, Bytes(16, 2), 0, 5)}, {0, "!X\r\n"}}, ReplyCode::BadRecord, 0, 1},
        {"silence", {}, ReplyCode::NoReply, 0, 0},
        {"silence after information", {{0, "%INFO a\r\n"}, {-1, ""}}, ReplyCode::NoReply, 0, 0},
        {"silence in a long line", {{-2, std::string(4095, 'x')}, {-1, ""}}, ReplyCode::NoReply, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new link for each row keeps leftover replies and the log of sent texts from reaching
        // the next one.
        auto l = std::make_unique<ScriptedLink>();
        auto* scripted = l.get();
        for (const auto& [rc, text] : c.replies)
            scripted->Result(rc, text);
        tools.SetLink(std::move(l));
        status.SetErrorText({});
        EXPECT_EQ(tools.Transact("!T1234\r\n"), c.code);
        const std::string text = status.ErrorText();
        // Each scripted error ends in one LF and is appended whole, so counting LFs counts the
        // collected errors.
        EXPECT_EQ(static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')), c.errorLines);
        EXPECT_EQ(scripted->Unread(), c.unread);
        // However many replies are skipped, the command goes out exactly once.
        EXPECT_EQ(scripted->Log().sent, std::vector<std::string>{"!T1234\r\n"});
    }
}

TEST_F(Protocol, TransactSendingAndAbort)
{
    // An empty text sends nothing and reads the next answer.
    link->Line("!X\r\n");
    EXPECT_EQ(tools.Transact(""), ReplyCode::End);
    EXPECT_TRUE(link->Log().sent.empty());
    EXPECT_EQ(tools.LastReply(), "!X\r\n");
    EXPECT_STREQ(tools.ReceiveBuffer(), "!X\r\n");

    // A send failure reads nothing.
    link->FailSend(true);
    // This line is still queued after the failed send, and the Transact("") below picks it up.
    link->Line("!O\r\n");
    EXPECT_EQ(tools.Transact("!G\r\n"), ReplyCode::NoReply);
    EXPECT_EQ(link->Unread(), 1u);
    link->FailSend(false);
    EXPECT_EQ(tools.Transact(""), ReplyCode::Ok);

    // A cancelled operation is not held by a monitor that keeps talking.
    for (int i = 0; i < 5; ++i)
        link->Line("%INFO busy\r\n");
    status.abort = 1;
    EXPECT_EQ(tools.Transact(""), ReplyCode::NoReply);
    // Five lines less one: a single reply is read before the abort takes effect. The count is
    // needed because reading all five and then meeting silence would return NoReply too.
    EXPECT_EQ(link->Unread(), 4u);
}

TEST(HexRecords, EncodeSplitsIntoRecordsWithTheLastOneMarked)
{
    auto image = Bytes(4096, 3);
    struct Case {
        std::size_t recordLength, records, lastLength;
    };
    // 4096 = 17 * 240 + 16 gives 18 records, and 40 * 100 + 96 gives 41. With 16 the division is
    // exact: the 256th record is full and carries the end mark itself, with no empty record after
    // it.
    for (const Case& c : {Case{240, 18, 16}, Case{16, 256, 16}, Case{255, 17, 16}, Case{100, 41, 96}}) {
        SCOPED_TRACE(c.recordLength);
        std::string text = CASITools::EncodeHexRecords(image.data(), image.size(), c.recordLength);
        std::vector<std::string> lines;
        for (std::size_t pos = 0; pos < text.size();) {
            std::size_t lf = text.find('\n', pos);
            // Must stop the test: with npos, lf + 1 wraps to 0 and the loop would start over for
            // ever.
            ASSERT_NE(lf, std::string::npos);
            lines.push_back(text.substr(pos, lf + 1 - pos));
            pos = lf + 1;
        }
        ASSERT_EQ(lines.size(), c.records);
        for (std::size_t r = 0; r < lines.size(); ++r) {
            std::size_t length = r + 1 == lines.size() ? c.lastLength : c.recordLength;
            std::size_t offset = r * c.recordLength;
            std::vector<std::uint8_t> data(image.begin() + offset, image.begin() + offset + length);
            // Upper-case hex, type 01 only on the last record, the checksum as built here.
            ASSERT_EQ(lines[r], Rec(static_cast<unsigned>(offset), data, r + 1 == lines.size() ? 1 : 0)) << r;
        }
        // A last record of 16 bytes starts at 4096 - 16 = 4080, which is 0FF0, whatever the record
        // length.
        EXPECT_EQ(lines.back().substr(0, 9), c.lastLength == 16 ? ":100FF001" : lines.back().substr(0, 9));

        // And back again.
        std::vector<std::uint8_t> decoded(4096, 0xEE);
        // The record of type 01 carries data here, so the decoder has to store it as well;
        // otherwise the end of the image would be missing.
        EXPECT_EQ(CASITools::DecodeHexRecords(decoded.data(), decoded.size(), text), LinkOk);
        EXPECT_EQ(decoded, image);
    }
    // No data gives no text. The length field is one byte, so record lengths run from 1 to 255,
    // and 0 and 256 yield an empty string. Data shorter than one record becomes a single record
    // with the end mark.
    EXPECT_EQ(CASITools::EncodeHexRecords(image.data(), 0, 16), "");
    EXPECT_EQ(CASITools::EncodeHexRecords(image.data(), 16, 0), "");
    EXPECT_EQ(CASITools::EncodeHexRecords(image.data(), 16, 256), "");
    EXPECT_EQ(CASITools::EncodeHexRecords(image.data(), 3, 16), Rec(0, {image[0], image[1], image[2]}, 1));
}

TEST(HexRecords, DecodeIntoATargetTooSmall)
{
    auto data = Bytes(16, 9);
    std::vector<std::uint8_t> target(32, 0xEE);
    // 16 + 16 = 32 fills the target exactly, which still counts as fitting.
    EXPECT_EQ(CASITools::DecodeHexRecords(target.data(), 32, Rec(16, data)), LinkOk);
    EXPECT_TRUE(std::equal(data.begin(), data.end(), target.begin() + 16));
    EXPECT_EQ(target[15], 0xEE);  // not addressed: unchanged

    std::fill(target.begin(), target.end(), 0xEE);
    // 24 + 16 = 40 exceeds 32, so the record is stored in part: its first 8 bytes reach the end of
    // the target.
    EXPECT_EQ(CASITools::DecodeHexRecords(target.data(), 32, Rec(24, data)), LinkTargetTooSmall);
    EXPECT_TRUE(std::equal(data.begin(), data.begin() + 8, target.begin() + 24));
    EXPECT_EQ(target[23], 0xEE);

    // A whole image into half the room: the first half is stored, nothing beyond it.
    auto image = Bytes(4096, 4);
    // The decoder is told 2048; the 16 bytes behind are a guard that shows any write past the end.
    // The limit falls inside a record, since the ninth one covers 1920 to 2159.
    std::vector<std::uint8_t> half(2048 + 16, 0xEE);
    std::string text = CASITools::EncodeHexRecords(image.data(), image.size(), 240);
    EXPECT_EQ(CASITools::DecodeHexRecords(half.data(), 2048, text), LinkTargetTooSmall);
    EXPECT_TRUE(std::equal(image.begin(), image.begin() + 2048, half.begin()));
    EXPECT_TRUE(std::all_of(half.begin() + 2048, half.end(), [](auto b) { return b == 0xEE; }));

    // More bytes than the target holds in all, even at addresses inside it.
    std::vector<std::uint8_t> small(16, 0);
    // Addresses alone would let this through, as both records fit at 0. The total of 32 bytes
    // against 16 is what fails.
    EXPECT_EQ(CASITools::DecodeHexRecords(small.data(), 16, Rec(0, data) + Rec(0, data)), LinkTargetTooSmall);
    EXPECT_EQ(CASITools::DecodeHexRecords(nullptr, 0, Rec(0, data)), LinkTargetTooSmall);
}

TEST(HexRecords, DecodeBadInput)
{
    auto data = Bytes(16, 5);
    const std::string good = Rec(0, data);
    struct Case {
        const char* name;
        std::string text;
        int result;
        bool firstStored;  // the good record in front stays stored
    };
    // The rows with a wrong length have checksums that match their bytes, so only the length can
    // be the cause: 20 + 10 = 30 gives D0, and 01 + 10 = 11 gives EF, all in hex. Text without any
    // LF holds no line and gives LinkNoRecord, not LinkBadRecord.
    const Case cases[] = {
        {"empty", "", LinkNoRecord, false},
        {"no LF", good.substr(0, good.size() - 1), LinkNoRecord, false},
        {"end record only", ":00000001FF\r\n", LinkOk, false},
        {"without CR", Rec(0, data, 0, 0, "\n"), LinkOk, true},
        {"sum 1", Rec(0, data, 0, 1), LinkOk, true},
        {"text after the last LF is ignored", good + ":1000", LinkOk, true},
        {"bad checksum", good + Rec(16, data, 0, 3), LinkBadRecord, true},
        {"length larger than the line", good + ":20001000" + std::string(32, '0') + "D0\r\n", LinkBadRecord, true},
        {"length smaller than the line", good + ":01001000" + std::string(32, '0') + "EF\r\n", LinkBadRecord, true},
        {"non-hexadecimal digit", good + ":10001000zz" + std::string(30, '0') + "E0\r\n", LinkBadRecord, true},
        {"truncated", good + ":1000\r\n", LinkBadRecord, true},
        {"only a colon", good + ":\r\n", LinkBadRecord, true},
        {"odd digits", good + ":000000001FF\r\n", LinkBadRecord, true},
        {"no record mark", good + "!X\r\n", LinkBadRecord, true},
        {"empty line", good + "\r\n", LinkBadRecord, true},
        {"5000 characters", good + ":" + std::string(4997, 'F') + "\r\n", LinkBadRecord, true},
        {"5000 hex characters of a well-formed length", good + ":FF0000" + std::string(4992, '0') + "\r\n",
         LinkBadRecord, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::uint8_t> target(64, 0xEE);
        // 48 leaves room even for the row claiming 32 bytes at address 16, so that row cannot fail
        // for lack of space. The last 16 bytes of the target are a guard.
        EXPECT_EQ(CASITools::DecodeHexRecords(target.data(), 48, c.text), c.result);
        EXPECT_EQ(std::equal(data.begin(), data.end(), target.begin()), c.firstStored);
        // A bad record leaves no byte behind.
        EXPECT_TRUE(std::all_of(target.begin() + 16, target.end(), [](auto b) { return b == 0xEE; }));
    }
}

// An argument may not contain a semicolon, a control character or 0x7F, since a semicolon
// separates fields and a line end would start another command. Bytes from 0x80 up pass, so they
// must be compared as unsigned: as a signed char, 0xC3 is negative and would look like a control
// character.
TEST(Arguments, OnlyPlainTextGoesIntoCommandLines)
{
    struct Case {
        std::string text;
        bool safe;
    };
    // The string with a zero byte needs its explicit length 3; built from the literal alone it
    // would stop at "p" and be accepted.
    const Case cases[] = {
        {"", true}, {"geheim42", true}, {"Name mit Blank", true}, {"2026-12-31", true}, {"\xC3\xA4rger", true},
        {"a;b", false}, {"pw\r", false}, {"pw\n!G", false}, {std::string("p\0w", 3), false},
        {"\x1b[A", false}, {"tab\t", false}, {"del\x7f", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CASITools::IsSafeArgument(c.text), c.safe) << ::testing::PrintToString(c.text);
}
