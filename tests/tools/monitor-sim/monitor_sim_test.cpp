// The simulated monitor, driven through a bare termios client on its pty.
#include "MonitorSim.h"
#include "RawClient.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <optional>
#include <poll.h>
#include <string>
#include <sys/wait.h>
#include <termios.h>
#include <thread>
#include <unistd.h>
#include <vector>

using namespace std::chrono_literals;
using sim::MonitorSim;
using sim::MonitorState;
using simtest::RawClient;

namespace {

// ACK (0x06) and NAK (0x15) travel as lines of their own, with CR LF. The client sends them to get
// the next record or a repeat, and receives them as the answer to a record it wrote.
const std::string kAck = "\x06\r\n";
const std::string kNak = "\x15\r\n";
// A record of length 0, address 0 and type 1; the sum byte FF makes the total 0x100, zero in its
// low byte.
const std::string kEnd = ":00000001FF\r\n";

// Bytes of a record line, checked by hand here rather than with the simulator's parser.
std::vector<std::uint8_t> RecordData(const std::string& line) {
  std::vector<std::uint8_t> out;
  const int len = std::stoi(line.substr(1, 2), nullptr, 16);
  for (int j = 0; j < len; ++j)
    out.push_back(static_cast<std::uint8_t>(std::stoi(line.substr(9 + 2 * j, 2), nullptr, 16)));
  return out;
}
// The address digits stand in columns 3 to 6: ":10001000..." gives 0x0010, 16.
int RecordAddress(const std::string& line) { return std::stoi(line.substr(3, 4), nullptr, 16); }

// One simulator and one open client for each test, on the line protocol: no dialect is set, so
// these tests rely on the one the simulator starts with.
class MonitorSimTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(monitor.Start());
    client.emplace(monitor.DevicePath());
    // Fatal, so that no test body runs with a client that could not open the device.
    ASSERT_TRUE(client->ok());
  }
  // Outlives the client, which is declared after it and so destroyed first.
  MonitorSim monitor;
  std::optional<RawClient> client;
};

// ------------------------------------------------------------------ records

TEST(MonitorSimRecords, FormatAndParse) {
  // With a count of zero the data pointer may be null; the last argument is the record type.
  EXPECT_EQ(sim::FormatRecord(0, nullptr, 0, 1), kEnd);
  const std::uint8_t data[] = {0x02, 0x10, 0xFF};
  // 03 + 0F + F0 + 00 + 02 + 10 + FF = 0x213; two's complement of 0x13 is 0xED.
  EXPECT_EQ(sim::FormatRecord(0x0FF0, data, 3), ":030FF0000210FFED\r\n");

  const auto r = sim::ParseRecord(":030FF0000210FFED\r\n");
  ASSERT_TRUE(r);
  EXPECT_EQ(r->address, 0x0FF0);
  EXPECT_EQ(r->data, (std::vector<std::uint8_t>{0x02, 0x10, 0xFF}));
  EXPECT_TRUE(sim::ParseRecord(":030ff0000210ffed"));  // lower case, no line end
  // Each line breaks one rule. The last three lack the colon, the sum byte after the type, and
  // everything.
  for (const char* bad : {":030FF0000210FFEE\r\n",  // sum 1: the monitor wants 0
                          ":040FF0000210FFED\r\n",  // length does not match
                          ":030FF0000210FGED\r\n",  // not hexadecimal
                          ":030FF0000210FFE\r\n",   // odd digit count
                          "030FF0000210FFED\r\n", ":00000001\r\n", ""}) {
    EXPECT_FALSE(sim::ParseRecord(bad)) << bad;
  }
}

// ------------------------------------------------------------------ status

TEST_F(MonitorSimTest, StatusAnswerFollowsState) {
  struct Case {
    MonitorState state;
    bool validated;
    int major, minor;
    char variant;
    // Expected answers to "!M" and "!N". The version is padded to two digits each and a variant of
    // '\0' leaves no character behind it. Validation shows only in the configuration answer: the
    // protective row sets it and still gets a bare "!U".
    std::string m, n;
  } cases[] = {
      {MonitorState::Configuration, false, 2, 3, 'S', "!C- 02,03S 3 1 SIM READY\r\n", "!N\r\n"},
      {MonitorState::Configuration, true, 12, 45, 'E', "!CV 12,45E 3 1 SIM READY\r\n", "!N\r\n"},
      {MonitorState::Configuration, false, 2, 3, '\0', "!C- 02,03 3 1 SIM READY\r\n", "!N\r\n"},
      {MonitorState::Protective, true, 2, 3, 'S', "!U\r\n", "!U\r\n"},
      {MonitorState::Neither, false, 2, 3, 'S', "!N\r\n", "!N\r\n"},
  };
  for (const auto& c : cases) {
    monitor.SetState(c.state);
    monitor.SetValidated(c.validated);
    monitor.SetFirmware(c.major, c.minor);
    monitor.SetVariant(c.variant);
    EXPECT_EQ(client->Ask("!M\r\n"), c.m);
    EXPECT_EQ(client->Ask("!N\r\n"), c.n);
  }
  // The last row left the state at Neither, so it is set back here; firmware 2, 3, variant 'S' and
  // the missing validation are still those of that row.
  monitor.SetState(MonitorState::Configuration);
  monitor.SetHardwareKind(7);
  monitor.SetUart(0);
  monitor.SetStatusTexts("A1", "B2");
  EXPECT_EQ(client->Ask("!M\r\n"), "!C- 02,03S 7 0 A1 B2\r\n");
}

// ------------------------------------------------------------------ write and read

TEST_F(MonitorSimTest, WriteThenReadRoundTrip) {
  sim::Image image{};
  for (std::size_t i = 0; i < image.size(); ++i) image[i] = static_cast<std::uint8_t>(i * 7 + 1);
  monitor.SetPassword("AB12");
  monitor.SetValidated(true);

  // A wrong password is refused without locking anything: the right one is taken straight after
  // it.
  EXPECT_EQ(client->Ask("!WXX99\r\n"), "!N\r\n");
  EXPECT_EQ(client->Ask("!WAB12\r\n"), "!O\r\n");
  // 4096 bytes in 256 records of 16. The last one, at 4080, carries data and type 1 together, so
  // no separate end record is sent.
  for (std::size_t off = 0; off < image.size(); off += 16)
    ASSERT_EQ(client->Ask(sim::FormatRecord(static_cast<std::uint16_t>(off), &image[off], 16,
                                            off + 16 == image.size() ? 1 : 0)),
              kAck);
  EXPECT_EQ(monitor.CommitCount(), 0);  // nothing taken over before "!O"
  // "!O" ends the write and takes it over; its answer is "!X".
  EXPECT_EQ(client->Ask("!O\r\n"), "!X\r\n");
  EXPECT_EQ(monitor.CommitCount(), 1);
  EXPECT_EQ(monitor.GetImage(), image);
  EXPECT_FALSE(monitor.Validated());
  const auto written = monitor.WrittenRecords();
  ASSERT_EQ(written.size(), 256u);
  EXPECT_EQ(written.back().address, 4080);
  EXPECT_EQ(written.back().type, 1);

  // "!R": 208 records of 16 bytes from 0, the end record, then "!X" after its ACK.
  std::vector<std::uint8_t> read;
  // `line` holds the record received but not yet acknowledged. Each ACK fetches the next one, so
  // after 208 rounds it holds the end record, and that needs an ACK of its own.
  auto line = client->Ask("!R\r\n");
  for (int k = 0; k < 208; ++k) {
    ASSERT_EQ(RecordAddress(line), 16 * k) << line;
    const auto d = RecordData(line);
    read.insert(read.end(), d.begin(), d.end());
    line = client->Ask(kAck);
  }
  EXPECT_EQ(line, kEnd);
  EXPECT_EQ(client->Ask(kAck), "!X\r\n");
  EXPECT_EQ(read, std::vector<std::uint8_t>(image.begin(), image.begin() + 3328));

  // "!RC": the 128 code-table bytes from 3072.
  line = client->Ask("!RC\r\n");
  // Eight records of 16 bytes. The addresses here are image offsets, not the 0x1C00 at which the
  // adapter shows the same bytes.
  for (int k = 0; k < 8; ++k) {
    ASSERT_EQ(RecordAddress(line), 3072 + 16 * k);
    line = client->Ask(kAck);
  }
  EXPECT_EQ(line, kEnd);
  EXPECT_EQ(client->Ask(kAck), "!X\r\n");
}

TEST_F(MonitorSimTest, WriteRejectsBadRecordsAndAbortKeepsImage) {
  const auto before = monitor.GetImage();
  const std::uint8_t d[] = {0xAA};
  EXPECT_EQ(client->Ask("!W0000\r\n"), "!O\r\n");
  // 01 + 55 is 0x56, so the right sum byte would be AA; AB leaves a total of 1.
  EXPECT_EQ(client->Ask(":0100000055AB\r\n"), kNak);  // bad sum
  // 4096 is the first address past the end. After either NAK the write stays open, as the good
  // record that follows is accepted.
  EXPECT_EQ(client->Ask(sim::FormatRecord(4096, d, 1)), kNak);  // beyond the image
  EXPECT_EQ(client->Ask(sim::FormatRecord(5, d, 1)), kAck);
  // Aborts the write, so the byte already acknowledged must not reach the image.
  EXPECT_EQ(client->Ask("!X\r\n"), "!X\r\n");
  client->Send("!O\r\n");  // no write open any more: ignored
  EXPECT_TRUE(client->Quiet(100));
  EXPECT_EQ(monitor.GetImage(), before);
  EXPECT_EQ(monitor.CommitCount(), 0);
}

// ------------------------------------------------------------------ the other dialogues

TEST_F(MonitorSimTest, Dialogues) {
  monitor.SetPassword("PW");
  monitor.SetListing({"IDENT: \"X\"", "LINE 2"});
  sim::SlaveList slaves{};
  slaves[1] = 0x11;
  slaves[31] = 0x5F;
  monitor.SetDetectedSlaves(slaves);
  monitor.SetStopLines({"%INFO stopping"});
  std::vector<std::uint8_t> codes(128);
  for (int i = 0; i < 128; ++i) codes[i] = static_cast<std::uint8_t>(0x80 + i);
  monitor.SetTaughtCodes(codes);

  // 14 zero bytes, the filling of both slave records: the first has them after slaves 0 and 1, the
  // second before slaves 30 and 31.
  const std::string zeros(28, '0');
  // Checksums by hand: 0x10 + 0x11 = 0x21 -> DF; 0x10 + 0x10 + 0x5F = 0x7F -> 81.
  const std::string slaves0 = ":10000000" "0011" + zeros + "DF\r\n";
  // Address 0x0010, the second half of the list. The literals are split to set off the two last
  // slaves and the sum.
  const std::string slaves16 = ":10001000" + zeros + "00" "5F" "81\r\n";
  // One conversation in a fixed order. The password changes early, so later steps with PW must
  // fail; "!G" leaves configuration mode, where "!W" gets an error line, until "!SNEW" returns to
  // it; the ACK and NAK steps belong to the "!Q" or "!T" before them.
  struct Step {
    std::string send;
    std::vector<std::string> expect;
  } steps[] = {
      {"!L\r\n", {"\x02\r\n", "IDENT: \"X\"\r\n", "LINE 2\r\n", "\x03\r\n"}},
      {"!PPW;NEW;NEX\r\n", {"!N\r\n"}},
      {"!PXX;NEW;NEW\r\n", {"!N\r\n"}},
      {"!PPW;NEW;NEW\r\n", {"!O\r\n"}},
      {"!O\r\n!VSmith;PW;20260101\r\n", {"!N\r\n"}},  // old password gone; lone "!O" silent
      {"!VSmith;NEW;202601011200\r\n", {"VALIDATED: Smith 202601011200\r\n"}},
      {"!M\r\n", {"!CV 02,03S 3 1 SIM READY\r\n"}},
      {"!L\r\n", {"\x02\r\n", "IDENT: \"X\"\r\n", "LINE 2\r\n",
                  "VALIDATED: Smith 202601011200\r\n", "\x03\r\n"}},
      {"!G\r\n", {"!O\r\n"}},
      {"!G\r\n", {"!N\r\n"}},
      {"!M\r\n", {"!U\r\n"}},
      {"!WNEW\r\n", {"%Error 1, 0, 0\r\n"}},
      {"!SPW\r\n", {"!N\r\n"}},
      {"!SNEW\r\n", {"%INFO stopping\r\n", "!O\r\n"}},
      {"!Q\r\n", {slaves0}},
      {kNak, {slaves0}},
      {kAck, {slaves16}},
      {kAck, {kEnd}},
      {kAck, {"!X\r\n"}},
      {"!TPW\r\n", {"!N\r\n"}},
      {"!TNEW\r\n", {"%INFO Teach started\r\n",
                     ":10000000808182838485868788898A8B8C8D8E8F78\r\n"}},
      {"!X\r\n", {"!X\r\n"}},  // abort ends the teach's record sequence
      {kAck, {}},
      {"!ZZ\r\n", {"!N\r\n"}},
  };
  for (const auto& st : steps) {
    client->Send(st.send);
    // Reads just the lines listed. A surplus line would be taken for the first answer of a later
    // step and fail there, which is how steps with an empty list are checked too.
    for (const auto& e : st.expect) EXPECT_EQ(client->Line().value_or("<none>"), e) << st.send;
  }
  // Catches what the last steps might have sent too much.
  EXPECT_TRUE(client->Quiet(100));
  EXPECT_EQ(monitor.Password(), "NEW");
  EXPECT_EQ(monitor.ValidationDate(), "202601011200");
  const auto img = monitor.GetImage();
  // The teach stored all 128 codes at 3072 although its record sequence was aborted after the
  // first record.
  EXPECT_TRUE(std::equal(codes.begin(), codes.end(), img.begin() + 3072));
}

TEST_F(MonitorSimTest, TeachFailureAndFullTeach) {
  // With error lines set, the teach reports them in order and ends with "!N" in place of records.
  monitor.SetTeachErrorLines({"%Error 20, 1, 7", "%Error 22, 9, 9"});
  client->Send("!T0000\r\n");
  for (const char* e : {"%INFO Teach started\r\n", "%Error 20, 1, 7\r\n", "%Error 22, 9, 9\r\n",
                        "!N\r\n"})
    EXPECT_EQ(client->Line().value_or("<none>"), e);

  monitor.SetTeachErrorLines({});
  // This command is answered by two lines at once: Ask() takes the first, and the first record is
  // then read without sending anything.
  EXPECT_EQ(client->Ask("!T0000\r\n"), "%INFO Teach started\r\n");
  auto line = client->Line().value_or("");
  for (int k = 0; k < 8; ++k) {
    // A teach numbers its records from 0, while "!RC" gives the same table from 3072.
    ASSERT_EQ(RecordAddress(line), 16 * k);
    line = client->Ask(kAck);
  }
  EXPECT_EQ(line, kEnd);
  EXPECT_EQ(client->Ask(kAck), "!X\r\n");
}

TEST_F(MonitorSimTest, ScriptedAnswersReplaceTheCommand) {
  // Without a count a script serves one command; the second "!G" below gets its real answer.
  monitor.Script("!G", {"%Error 5, 0, 0"});
  monitor.Script("!M", {}, 2);  // silence twice
  EXPECT_EQ(client->Ask("!G\r\n"), "%Error 5, 0, 0\r\n");
  // The scripted command was not carried out, only answered.
  EXPECT_EQ(monitor.State(), MonitorState::Configuration);
  // Both go out together and use up the two silent answers, so the third "!M" is a real one.
  client->Send("!M\r\n!M\r\n");
  EXPECT_TRUE(client->Quiet(100));
  EXPECT_EQ(client->Ask("!M\r\n").substr(0, 2), "!C");
  EXPECT_EQ(client->Ask("!G\r\n"), "!O\r\n");
}

// ------------------------------------------------------------------ diagnosis stream

TEST_F(MonitorSimTest, DiagnosisStreamAndStopDuringIt) {
  sim::Image image{};
  // Each byte is the low byte of its offset, which lets a stream record be matched to its address.
  for (std::size_t i = 0; i < image.size(); ++i) image[i] = static_cast<std::uint8_t>(i);
  monitor.SetImage(image);
  monitor.SetStreamImageRecords(3);
  const std::vector<std::uint8_t> extra(16, 0xEE);
  // Address, type and data of a record that is sent after the image part of a set.
  monitor.SetStreamExtraRecords({{0x3000, 0, extra}});
  monitor.SetFirmware(2, 3);
  monitor.SetState(MonitorState::Protective);
  // Switched on last, so that the first set already carries everything configured above.
  monitor.SetDiagnosisStream(true);

  // Two whole sets: status, 3 image blocks (continuing from set to set), extra, end.
  for (int set = 0; set < 2; ++set) {
    auto line = client->Line().value_or("");
    ASSERT_EQ(RecordAddress(line), 0);
    const auto status = RecordData(line);
    ASSERT_EQ(status.size(), 160u);
    EXPECT_EQ(status[2], 2);
    EXPECT_EQ(status[3], 3);
    for (int k = 0; k < 3; ++k) {
      line = client->Line().value_or("");
      // The running number is 3 * set + k: the first set has 4096, 4112 and 4128, the second goes
      // on at 4144.
      ASSERT_EQ(RecordAddress(line), 4096 + 16 * (3 * set + k));
      EXPECT_EQ(RecordData(line)[0], image[16 * (3 * set + k)]);
    }
    EXPECT_EQ(RecordAddress(client->Line().value_or("")), 0x3000);
    EXPECT_EQ(client->Line().value_or(""), kEnd);
  }
  client->Send("!M\r\n");  // not answered while streaming
  client->Send("!S0000\r\n");
  // Records already under way may still come before the answer. Anything else than a record fails
  // the check, so an answer to the "!M" would be noticed as well.
  for (;;) {
    const auto line = client->Line();
    ASSERT_TRUE(line);
    if (*line == "!O\r\n") break;
    ASSERT_EQ((*line)[0], ':');
  }
  // The stream has really ended; it is not just pausing between two sets.
  EXPECT_TRUE(client->Quiet(150));
  EXPECT_EQ(monitor.State(), MonitorState::Configuration);
}

// ------------------------------------------------------------------ faults

TEST_F(MonitorSimTest, DiagnosisSetCutInTheMiddleOfALine) {
  monitor.SetStreamImageRecords(3);
  monitor.SetState(MonitorState::Protective);
  sim::FaultSettings f;
  // Counted from 0 within the set: 0 is the status, 1 and 2 are the first two image records.
  f.cut_set_record = 2;
  monitor.SetFaults(f);
  monitor.SetDiagnosisStream(true);
  // Status and one image record whole, half the next one, then the next set runs into it.
  EXPECT_EQ(RecordAddress(client->Line().value_or("")), 0);
  EXPECT_EQ(RecordAddress(client->Line().value_or("")), 4096);
  const std::string merged = client->Line().value_or("");
  // The search begins at 1 to skip the colon of the cut record; the one found starts the next
  // set's status record.
  const std::size_t second = merged.find(':', 1);
  ASSERT_NE(second, std::string::npos);
  // The address digits lie in the half that was sent, so the cut record can still be identified.
  EXPECT_EQ(RecordAddress(merged), 4096 + 16);
  // A 16-byte record is 1 + 8 + 32 + 2 + 2 = 45 characters with its line end. Half of that is 22,
  // so the second colon is expected at index 22 or before.
  EXPECT_LT(second, 45u / 2 + 1);  // half of a 16-byte record line
  EXPECT_EQ(RecordAddress(merged.substr(second)), 0);
  EXPECT_EQ(RecordData(merged.substr(second)).size(), 160u);
  // Spent: the next set comes whole, its image records going on after the three built.
  for (int k = 0; k < 3; ++k) EXPECT_EQ(RecordAddress(client->Line().value_or("")), 4096 + 16 * (3 + k));
  EXPECT_EQ(client->Line().value_or(""), kEnd);
  // -1 stands for no cut; the simulator resets it once the fault has happened.
  EXPECT_EQ(monitor.Faults().cut_set_record, -1);
}

TEST_F(MonitorSimTest, BadChecksumOnceOrTwice) {
  for (int times : {1, 2}) {
    sim::FaultSettings f;
    // Record 1, counted from 0, is the second slave record, at address 16.
    f.bad_checksum_record = 1;
    f.bad_checksum_times = times;
    monitor.SetFaults(f);
    const auto good0 = client->Ask("!Q\r\n");
    auto bad = client->Ask(kAck);
    for (int t = 0; t < times; ++t) {
      ASSERT_NE(bad, "<none>");
      EXPECT_FALSE(sim::ParseRecord(bad)) << bad;
      // Each NAK asks for the same record again. With two bad ones the order is ACK, bad, NAK,
      // bad, NAK, good.
      bad = client->Ask(kNak);
    }
    EXPECT_TRUE(sim::ParseRecord(bad)) << bad;  // the repeat after the bad ones is good
    EXPECT_EQ(RecordAddress(bad), 16);
    EXPECT_EQ(monitor.Faults().bad_checksum_record, -1);  // spent
    EXPECT_EQ(client->Ask(kAck), kEnd);
    EXPECT_EQ(client->Ask(kAck), "!X\r\n");
    // Record 0 came before the faulty one and must not be touched by the fault.
    EXPECT_TRUE(sim::ParseRecord(good0));
  }
}

TEST_F(MonitorSimTest, NakOnceOrTwice) {
  const std::uint8_t d[16] = {1, 2, 3};
  for (int times : {1, 2}) {
    sim::FaultSettings f;
    // Also counted from 0: the third record, at address 32.
    f.nak_record = 2;
    f.nak_times = times;
    monitor.SetFaults(f);
    // The log must start empty in each round, as the number of written records is checked at its
    // end.
    monitor.ClearLog();
    EXPECT_EQ(client->Ask("!W0000\r\n"), "!O\r\n");
    EXPECT_EQ(client->Ask(sim::FormatRecord(0, d, 16)), kAck);
    EXPECT_EQ(client->Ask(sim::FormatRecord(16, d, 16)), kAck);
    // The same record is sent again after each NAK, as a sender would do it.
    for (int t = 0; t < times; ++t) EXPECT_EQ(client->Ask(sim::FormatRecord(32, d, 16)), kNak);
    EXPECT_EQ(client->Ask(sim::FormatRecord(32, d, 16)), kAck);
    EXPECT_EQ(client->Ask(sim::FormatRecord(48, d, 16)), kAck);
    EXPECT_EQ(client->Ask("!O\r\n"), "!X\r\n");
    // Refused copies are not logged as written: four records, though 4 + `times` were sent.
    EXPECT_EQ(monitor.WrittenRecords().size(), 4u);
  }
}

TEST_F(MonitorSimTest, SilenceAfterLines) {
  sim::FaultSettings f;
  // The three answered lines are "!N", "!R" and the first ACK; the second ACK is the fourth line
  // and gets nothing.
  f.silence_after_lines = 3;
  monitor.SetFaults(f);
  EXPECT_EQ(client->Ask("!N\r\n"), "!N\r\n");
  EXPECT_NE(client->Ask("!R\r\n"), "<none>");
  EXPECT_NE(client->Ask(kAck), "<none>");
  client->Send(kAck);
  EXPECT_TRUE(client->Quiet(150));
  // The silence concerns the answers alone: the fourth line is still received and counted.
  EXPECT_TRUE(monitor.WaitForLines(4, 2000ms));  // it still listens
  monitor.ClearFaults();
  EXPECT_EQ(client->Ask("!N\r\n"), "!N\r\n");
}

TEST_F(MonitorSimTest, LinesBeforeAnAnswer) {
  // The length set in the fault includes CR LF, hence two characters less.
  const std::string long_tail(5000 - 2, 'X');
  struct Case {
    sim::FaultSettings f;
    std::vector<std::string> before_w;  // what precedes the "!O" of "!W"
  } cases[3];
  cases[0].f.lines_before = {"%INFO Busy", "%Error 1, 2, 3"};
  cases[0].f.lines_before_command = "!W";
  cases[0].before_w = {"%INFO Busy\r\n", "%Error 1, 2, 3\r\n"};
  cases[1].f.long_line_length = 5000;
  cases[1].f.long_line_command = "!W";
  cases[1].before_w = {long_tail + "\r\n"};
  cases[2].f.lines_before = {"%I"};  // a bare "%I": nothing after the mark
  cases[2].f.lines_before_command = "!W";
  cases[2].before_w = {"%I\r\n"};
  for (const auto& c : cases) {
    // Replaces all settings, so nothing of the previous case stays active.
    monitor.SetFaults(c.f);
    EXPECT_EQ(client->Ask("!N\r\n"), "!N\r\n");  // other commands are not affected
    client->Send("!W0000\r\n");
    for (const auto& e : c.before_w) EXPECT_EQ(client->Line().value_or("<none>"), e);
    EXPECT_EQ(client->Line().value_or("<none>"), "!O\r\n");
    // Closes the write opened by "!W", so that the next "!W" starts from the same situation.
    EXPECT_EQ(client->Ask("!X\r\n"), "!X\r\n");
    EXPECT_EQ(client->Ask("!W0000\r\n"), "!O\r\n");  // once only
    EXPECT_EQ(client->Ask("!X\r\n"), "!X\r\n");
  }
}

TEST_F(MonitorSimTest, ByteTimeSlowsBothDirections) {
  sim::FaultSettings f;
  f.byte_time = sim::ByteTimeForBaud(9600);
  // Ten bits at 9600 baud take about 1042 us. This guards the timing checks below, which would
  // pass without proof if the byte time were zero.
  ASSERT_GT(f.byte_time, 1000us);
  monitor.SetFaults(f);
  // Out: a listing of about 240 bytes cannot arrive faster than the line carries it.
  monitor.SetListing({std::string(100, 'a'), std::string(100, 'b')});
  const auto t0 = sim::Clock::now();
  client->Send("!L\r\n");
  std::size_t bytes = 0;
  // Four lines: the opening 0x02, two texts of 102 bytes with their line ends, and the closing
  // 0x03.
  for (int i = 0; i < 4; ++i) bytes += client->Line().value_or("").size();
  const auto out_time = sim::Clock::now() - t0;
  EXPECT_EQ(bytes, 3u + 102 + 102 + 3);
  // A tenth is taken off as tolerance: 210 bytes must last at least 189 byte times. There is no
  // upper bound, so a busy machine does no harm.
  EXPECT_GE(out_time, f.byte_time * static_cast<long>(bytes) * 9 / 10);

  // In: a command of 200 bytes is taken only when its last byte would have arrived.
  const auto t1 = sim::Clock::now();
  // 2 + 196 + 2 = 200 bytes. The blanks after "!X" make it a different command, so it is refused
  // rather than taken as an abort.
  client->Send("!X" + std::string(196, ' ') + "\r\n");
  EXPECT_EQ(client->Line().value_or(""), "!N\r\n");  // unknown command
  EXPECT_GE(sim::Clock::now() - t1, f.byte_time * 200 * 9 / 10);
}

TEST_F(MonitorSimTest, UnpromptedBytesAndAStalledReader) {
  // Sent without any command before it.
  monitor.SendNow("junk\r\n");
  EXPECT_EQ(client->Line().value_or(""), "junk\r\n");

  // While the monitor does not read, the line backs up until the writer would block.
  monitor.PauseReading(true);
  std::size_t written = 0;
  const std::string chunk(1024, 'x');
  bool blocked = false;
  // The limit of 512 KiB ends the loop should the line never fill up; the check after it then
  // fails instead of hanging.
  while (!blocked && written < (512u << 10)) {
    // TrySend() also reports false after a partial write, and adds that part to `written`, so the
    // total stays exact.
    blocked = !client->TrySend(chunk, written);
  }
  ASSERT_TRUE(blocked);
  monitor.PauseReading(false);
  // Reading goes on in the background, so the count is polled, for at most five seconds.
  const auto deadline = sim::Clock::now() + 5s;
  while (monitor.ReceivedBytes().size() < written && sim::Clock::now() < deadline)
    std::this_thread::sleep_for(5ms);
  // The client sent nothing before the loop, so the log must hold exactly these bytes: none lost
  // while reading was paused, none doubled.
  EXPECT_EQ(monitor.ReceivedBytes().size(), written);
}

// ------------------------------------------------------------------ timestamps

TEST_F(MonitorSimTest, TimestampsOfCharactersSentOneByOne) {
  const std::string stop = "!S0000\r\n";
  for (char ch : stop) {
    client->Send(std::string(1, ch));
    std::this_thread::sleep_for(25ms);
  }
  EXPECT_EQ(client->Line().value_or(""), "!O\r\n");
  const auto bytes = monitor.ReceivedBytes();
  ASSERT_EQ(bytes.size(), stop.size());
  // Equal times are allowed, going backwards is not.
  for (std::size_t i = 1; i < bytes.size(); ++i) EXPECT_GE(bytes[i].time, bytes[i - 1].time);
  // Generous: the sender paused 7 x 25 ms between first and last byte.
  EXPECT_GE(bytes.back().time - bytes.front().time, 80ms);
  const auto lines = monitor.ReceivedLines();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].text, stop);
  // A line takes its times from its own bytes: the '!' gives the first, the LF the last.
  EXPECT_EQ(lines[0].first, bytes.front().time);
  EXPECT_EQ(lines[0].last, bytes.back().time);
}

// ------------------------------------------------------------------ life cycle

TEST(MonitorSimLifeCycle, StopEndsTheLineAndCanStartAgain) {
  MonitorSim monitor;
  ASSERT_TRUE(monitor.Start());
  {
    // This client is still open while the simulator stops, so the end of the line is seen from its
    // side.
    RawClient client(monitor.DevicePath());
    EXPECT_EQ(client.Ask("!N\r\n"), "!N\r\n");
    monitor.Stop();
    EXPECT_FALSE(monitor.Running());
    // A hang-up can end the wait at once; 200 ms is the limit if nothing is signalled.
    EXPECT_FALSE(client.Line(200));  // hang-up, no answer
    monitor.Stop();                  // twice is harmless
  }
  ASSERT_TRUE(monitor.Start());
  // The path is asked for again after the restart instead of reusing the first one.
  RawClient again(monitor.DevicePath());
  EXPECT_EQ(again.Ask("!N\r\n"), "!N\r\n");
  // The destructor stops it.
}

TEST(MonitorSimLifeCycle, SurvivesTheClientClosingAndReopening) {
  MonitorSim monitor;
  ASSERT_TRUE(monitor.Start());
  for (int i = 0; i < 3; ++i) {
    // Closed at the end of each round and opened anew in the next, while the simulator runs on
    // without a restart.
    RawClient client(monitor.DevicePath());
    EXPECT_EQ(client.Ask("!N\r\n"), "!N\r\n");
  }
}

TEST(MonitorSimLifeCycle, ChildProcessPrintsPathAndEndsOnSigterm) {
  // Returns once the child has printed the path or closed its output, so the device can be opened
  // without waiting.
  const simtest::SimProcess child = simtest::SpawnSimulator({"--state", "protective", "--password", "PW"});
  const pid_t pid = child.pid;
  const std::string& path = child.path;
  ASSERT_GT(pid, 0);
  // Empty if the child ended before printing, for example with 127 because the program could not
  // be executed.
  ASSERT_FALSE(path.empty());
  {
    RawClient client(path);
    // "!U" shows that the state option took effect; the accepted "!SPW" does the same for the
    // password.
    EXPECT_EQ(client.Ask("!M\r\n"), "!U\r\n");
    EXPECT_EQ(client.Ask("!SPW\r\n"), "!O\r\n");
  }
  ::kill(pid, SIGTERM);
  int status = 0;
  // Collects the child, so that no zombie is left, and delivers the status the next two checks
  // take apart.
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  // A process killed by the signal would not count as exited: the simulator has to catch SIGTERM
  // and return 0.
  EXPECT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

}  // namespace
