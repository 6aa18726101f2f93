// The simulated monitor behind its protocol adapter: frames through a bare termios client.
#include "MonitorSim.h"
#include "RawClient.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <sys/wait.h>
#include <string>
#include <vector>

using namespace std::chrono_literals;
using sim::MonitorSim;
using sim::MonitorState;
using simtest::Frame;
using simtest::FrameAnswer;
using simtest::RawClient;
using simtest::ReadFrame;
using simtest::TextFrame;

namespace {

using Bytes = std::vector<std::uint8_t>;

// Builds the payload of a memory read: function code 0x01, then the address low byte first.
// Address 0x1C40 gives 01 40 1C, and Frame() puts 'T', the length 3 and the sum around it. Only 16
// bits of the address are carried.
Bytes ReadRequest(unsigned address) {
  return {0x01, static_cast<std::uint8_t>(address & 0xFF), static_cast<std::uint8_t>(address >> 8)};
}

// Payload of a block write: 0x0E, the address low byte first, then the data, so `data` must hold
// `count` readable bytes. Address 10 with three bytes gives 0E 0A 00 and the data. A payload of
// 0x0E alone has another meaning: it is the commit.
Bytes WriteRequest(unsigned address, const std::uint8_t* data, std::size_t count) {
  Bytes p(3 + count);
  p[0] = 0x0E;
  p[1] = static_cast<std::uint8_t>(address & 0xFF);
  p[2] = static_cast<std::uint8_t>(address >> 8);
  std::copy_n(data, count, p.begin() + 3);
  return p;
}

// Strips the leading 0x02 from a text answer. An answer holding nothing but that byte gives "",
// which the listing test takes as the end of the listing; errors and foreign payloads give a
// marker instead, so a failure cannot pass for an empty text.
std::string Text(const FrameAnswer& a) {
  if (a.error || a.payload.empty() || a.payload[0] != 0x02) return "<not a text answer>";
  return std::string(a.payload.begin() + 1, a.payload.end());
}

// Gives each test its own simulator with the adapter dialect and one open client. The helpers turn
// a missing or damaged answer into a value that fails the caller's comparison, so tests can use
// the result without checking an optional.
class MonitorSimAdapter : public ::testing::Test {
 protected:
  // The device path is asked for only once the simulator runs. A fatal failure in here keeps the
  // test body from running, so the tests may dereference `client` unchecked.
  void SetUp() override {
    monitor.SetDialect(sim::Dialect::Adapter);
    ASSERT_TRUE(monitor.Start());
    client.emplace(monitor.DevicePath());
    ASSERT_TRUE(client->ok());
  }

  // Sends one request and waits for one answer. Timeout or a wrong sum comes back as an error with
  // FF FF, which differs from the error payloads the tests expect.
  FrameAnswer Ask(const Bytes& payload) {
    client->Send(Frame(payload));
    return ReadFrame(*client).value_or(FrameAnswer{true, {0xFF, 0xFF}});
  }
  // The answer text of a text command.
  std::string AskText(const std::string& text) {
    client->Send(TextFrame(text));
    return Text(ReadFrame(*client).value_or(FrameAnswer{true, {}}));
  }
  // 64 bytes of memory from a monitor address, or empty on any failure.
  Bytes ReadMemory(unsigned address) {
    // A good answer is 65 bytes: the echoed function code 0x01 and 64 bytes of memory. Callers
    // check the size before they index, since a failure gives an empty vector.
    const auto a = Ask(ReadRequest(address));
    if (a.error || a.payload.size() != 65 || a.payload[0] != 0x01) return {};
    return Bytes(a.payload.begin() + 1, a.payload.end());
  }

  // Declared before the client, so it is destroyed after it: the descriptor is closed while the
  // simulator still exists.
  MonitorSim monitor;
  std::optional<RawClient> client;
};

// ------------------------------------------------------------------ memory

TEST_F(MonitorSimAdapter, WriteInBlocksCommitAndReadBack) {
  sim::Image image{};
  // The factor 7 is odd, so the low byte runs through all 256 values every 256 bytes. Byte 111 is
  // 111 * 7 + 1 = 778, which is 0x0A in its low byte: an LF inside the second block.
  for (std::size_t i = 0; i < image.size(); ++i) image[i] = static_cast<std::uint8_t>(i * 7 + 1);
  ASSERT_NE(std::find(image.begin(), image.end(), 0x0A), image.end());  // LF bytes in frames
  // Set so that the commit has something to clear; the check after the commit relies on it.
  monitor.SetValidated(true);
  const auto before = monitor.GetImage();

  for (unsigned off = 0; off < sim::kImageSize; off += 64) {
    const auto a = Ask(WriteRequest(off, &image[off], 64));
    ASSERT_FALSE(a.error) << off;
    ASSERT_EQ(a.payload, Bytes{0x0E}) << off;
  }
  EXPECT_EQ(monitor.GetImage(), before);  // nothing taken over before the commit
  EXPECT_EQ(monitor.CommitCount(), 0);
  // The function code without address and data takes over all blocks written so far, and its
  // answer looks the same as that of a block write.
  EXPECT_EQ(Ask({0x0E}).payload, Bytes{0x0E});
  EXPECT_EQ(monitor.CommitCount(), 1);
  EXPECT_EQ(monitor.GetImage(), image);
  EXPECT_FALSE(monitor.Validated());

  // The frame log: 64 blocks of 64 bytes in order, then the commit alone.
  const auto frames = monitor.ReceivedFrames();
  ASSERT_EQ(frames.size(), 65u);
  for (std::size_t k = 0; k < 64; ++k) {
    EXPECT_EQ(frames[k].function, 0x0E);
    EXPECT_EQ(frames[k].address, static_cast<int>(64 * k));
    // Counts the data bytes alone: the payload of such a frame is 67 bytes, three of them function
    // code and address.
    EXPECT_EQ(frames[k].length, 64u);
    EXPECT_TRUE(frames[k].sum_ok);
    EXPECT_LE(frames[k].first, frames[k].last);
  }
  EXPECT_EQ(frames[64].payload, Bytes{0x0E});
  // A commit carries no address, which the log shows as -1.
  EXPECT_EQ(frames[64].address, -1);
  EXPECT_EQ(frames[64].length, 0u);
  EXPECT_TRUE(monitor.ReceivedLines().empty());  // frames are no lines, LF bytes or not

  // Read back: image byte k at 0x1000 + k up to 3328, the code tables at 0x1C00.
  Bytes read;
  // 3328 bytes make 52 reads of 64; the pieces are joined in order and compared with the image in
  // one go.
  for (unsigned k = 0; k < sim::kReadSize; k += 64) {
    const auto d = ReadMemory(0x1000 + k);
    ASSERT_EQ(d.size(), 64u) << k;
    read.insert(read.end(), d.begin(), d.end());
  }
  EXPECT_EQ(read, Bytes(image.begin(), image.begin() + sim::kReadSize));
  // 0x1C00 is 0x1000 + 3072, so these 64 bytes are also part of the range read above.
  EXPECT_EQ(ReadMemory(0x1C00), Bytes(image.begin() + 3072, image.begin() + 3136));

  // The status block at 0, firmware in bytes 2 and 3, zeros past its 160 bytes.
  sim::StatusBlock status{};
  // First and last byte of the block are marked, to find both of its ends in the answers. Bytes 2
  // and 3 stay zero here, so the values read there come from the firmware setting.
  status[0] = 0x11;
  status[159] = 0x99;
  monitor.SetStatusBlock(status);
  monitor.SetFirmware(2, 5);
  auto block = ReadMemory(0);
  ASSERT_EQ(block.size(), 64u);
  EXPECT_EQ(block[0], 0x11);
  EXPECT_EQ(block[2], 2);
  EXPECT_EQ(block[3], 5);
  block = ReadMemory(128);
  ASSERT_EQ(block.size(), 64u);
  // 128 + 31 is 159, the last byte of the status block; the next one, 160, is already past it.
  EXPECT_EQ(block[31], 0x99);
  EXPECT_EQ(block[32], 0);
}

TEST_F(MonitorSimAdapter, PartialWriteStartsFromTheImage) {
  sim::Image image{};
  image[0] = 2;
  // Bytes 0 and 100 lie outside the write at 10 to 12. They show that a commit keeps what no block
  // touched instead of clearing it.
  image[100] = 0x55;
  monitor.SetImage(image);
  const std::uint8_t d[3] = {7, 8, 9};
  EXPECT_EQ(Ask(WriteRequest(10, d, 3)).payload, Bytes{0x0E});
  EXPECT_EQ(Ask({0x0E}).payload, Bytes{0x0E});
  image[10] = 7;
  image[11] = 8;
  image[12] = 9;
  EXPECT_EQ(monitor.GetImage(), image);
}

// ------------------------------------------------------------------ error answers

TEST_F(MonitorSimAdapter, ErrorAnswerForBadRequests) {
  const Bytes block(64, 0xAB);
  Bytes too_long = WriteRequest(0, block.data(), 64);
  // One data byte more than a block may have. Frame() computes its sum over the longer payload, so
  // only the length is wrong.
  too_long.push_back(0);
  std::string bad_sum = Frame(ReadRequest(0x1000));
  // Changes the sum alone; the request inside stays a valid read.
  bad_sum.back() = static_cast<char>(bad_sum.back() + 1);
  struct Case {
    std::string name;
    std::string request;
    // The function code the error answer names. It is 0 where the request gave none: an empty
    // payload, or a length refused with only the two head bytes sent. The address cases miss by
    // one byte: a read at 0x1D00 - 63 would end at 0x1D01, a write at 4033 would end at 4097.
    std::uint8_t code, function;
  } cases[] = {
      {"bad sum", bad_sum, sim::kFrameErrorSum, 0x01},
      {"unknown function", Frame({0x07, 1}), sim::kFrameErrorFunction, 0x07},
      {"empty payload", Frame({}), sim::kFrameErrorLength, 0},
      {"length 254", std::string{'T', '\xFE'}, sim::kFrameErrorLength, 0},
      {"read without high byte", Frame({0x01, 0x00}), sim::kFrameErrorLength, 0x01},
      {"read past the image", Frame(ReadRequest(0x1D00 - 63)), sim::kFrameErrorAddress, 0x01},
      {"write of 65 bytes", Frame(too_long), sim::kFrameErrorLength, 0x0E},
      {"write without data", Frame({0x0E, 0, 0}), sim::kFrameErrorLength, 0x0E},
      {"write past 4096", Frame(WriteRequest(4096 - 63, block.data(), 64)),
       sim::kFrameErrorAddress, 0x0E},
      {"teach, wrong password", Frame({0x0D, 'X'}), sim::kFrameErrorRefused, 0x0D},
  };
  // All cases use one connection, so each refused request must also leave the simulator ready for
  // the next frame.
  for (const auto& c : cases) {
    client->Send(c.request);
    const auto a = ReadFrame(*client);
    ASSERT_TRUE(a) << c.name;
    EXPECT_TRUE(a->error) << c.name;
    EXPECT_EQ(a->payload, (Bytes{c.code, c.function})) << c.name;
  }
  // Noise before a frame is skipped; a request cut short is dropped after a pause.
  client->Send("\xFF\x00\x0A" + Frame(ReadRequest(0x1000)));
  EXPECT_EQ(ReadFrame(*client).value_or(FrameAnswer{}).payload.size(), 65u);
  // Four of the six bytes: 'T', the length 3, 01 and 00. The silence check that follows is also
  // the pause that drops them; without it the next request's first bytes would be taken as the
  // rest of this one.
  client->Send(Frame(ReadRequest(0x1000)).substr(0, 4));
  EXPECT_TRUE(client->Quiet(300));
  EXPECT_EQ(ReadMemory(0x1000).size(), 64u);

  // Outside configuration mode writes are refused and memory still reads (diagnosis).
  monitor.SetState(MonitorState::Protective);
  // Both forms of function 0x0E, the block write and the commit, must be refused.
  for (const auto& req : {WriteRequest(0, block.data(), 64), Bytes{0x0E}}) {
    const auto a = Ask(req);
    EXPECT_TRUE(a.error);
    EXPECT_EQ(a.payload, (Bytes{sim::kFrameErrorRefused, 0x0E}));
  }
  EXPECT_EQ(ReadMemory(0).size(), 64u);
  EXPECT_EQ(monitor.CommitCount(), 0);
}

// ------------------------------------------------------------------ text commands

TEST_F(MonitorSimAdapter, TextCommandsShareStateWithTheLineProtocol) {
  monitor.SetPassword("PW");
  sim::SlaveList slaves{};
  slaves[0] = 0xFF;
  slaves[1] = 0x0a;
  slaves[31] = 0x5F;
  monitor.SetDetectedSlaves(slaves);
  // 32 slave bytes as 64 digits: 4 + 58 + 2. Digits are upper case.
  const std::string slave_hex = "FF0A" + std::string(29 * 2, '0') + "5F";
  struct Step {
    // The steps build on each other: the password change comes before the validation that uses
    // NEW, "!G" leaves configuration mode so that "!M" answers "!U", and "!S" with the new
    // password brings it back.
    std::string send, expect;
  } steps[] = {
      {"!M", "!C- 02,03S 3 1 SIM READY"},
      {"!N", "!N"},
      {"!Q", slave_hex},
      {"!PPW;NEW;NEW", "!O"},
      {"!VSmith;NEW;20260101", "VALIDATED: Smith 20260101"},
      {"!M", "!CV 02,03S 3 1 SIM READY"},
      {"!G", "!O"},
      {"!M", "!U"},
      {"!SPW", "!N"},
      {"!SNEW", "!O"},
      {"!ZZ", "!N"},
      {"!X", "!X"},
  };
  for (const auto& st : steps) EXPECT_EQ(AskText(st.send), st.expect) << st.send;
  EXPECT_EQ(monitor.State(), MonitorState::Configuration);
  EXPECT_EQ(monitor.Password(), "NEW");
  EXPECT_TRUE(monitor.Validated());

  // The same monitor on the line protocol: new password, write, then the adapter reads it.
  monitor.SetDialect(sim::Dialect::Text);
  // The dialect changes on the running simulator and the same open client goes on, so state set
  // through frames must show up here. Commands and answers now end in CR LF.
  EXPECT_EQ(client->Ask("!M\r\n"), "!CV 02,03S 3 1 SIM READY\r\n");
  EXPECT_EQ(client->Ask("!WNEW\r\n"), "!O\r\n");
  const std::uint8_t d[2] = {0xC3, 0x3C};
  EXPECT_EQ(client->Ask(sim::FormatRecord(0x40, d, 2)), "\x06\r\n");
  EXPECT_EQ(client->Ask("!O\r\n"), "!X\r\n");
  // The four are "!M", "!W", the record and "!O"; the frames sent before are not among them.
  ASSERT_EQ(monitor.ReceivedLines().size(), 4u);
  monitor.SetDialect(sim::Dialect::Adapter);
  // The commit on the line protocol dropped the validation, hence "C-" where "CV" stood before.
  EXPECT_EQ(AskText("!M"), "!C- 02,03S 3 1 SIM READY");
  // Record address 0x40 is an image offset; the adapter reads it at 0x1000 + 0x40.
  const auto mem = ReadMemory(0x1040);
  ASSERT_EQ(mem.size(), 64u);
  EXPECT_EQ(mem[0], 0xC3);
  EXPECT_EQ(mem[1], 0x3C);
  EXPECT_EQ(monitor.ReceivedLines().size(), 4u);  // frames add no lines
}

TEST_F(MonitorSimAdapter, ListingInPiecesAndScripts) {
  // With CR LF this line is 72 characters and needs at least two pieces of up to 40.
  const std::string longline(70, 'L');
  monitor.SetListing({"IDENT: \"X\"", longline, "", "END"});
  monitor.SetValidated(true);
  std::string joined;
  std::string piece = AskText("!L");
  int pieces = 0;
  // An empty text asks for the next piece and an empty answer ends the listing. The limit of 100
  // is needed because a lost answer gives a non-empty marker, which would keep the loop going.
  while (!piece.empty() && pieces < 100) {
    EXPECT_LE(piece.size(), 40u);
    const auto lf = piece.find('\n');
    // A piece holds at most one LF, and only as its last character, so no piece runs from one line
    // into the next.
    EXPECT_TRUE(lf == std::string::npos || lf + 1 == piece.size()) << piece;
    joined += piece;
    ++pieces;
    piece = AskText("");
  }
  // The validation line follows since the monitor is validated; name and date were not set, which
  // leaves just the two spaces.
  EXPECT_EQ(joined, "IDENT: \"X\"\r\n" + longline + "\r\n\r\nEND\r\nVALIDATED:  \r\n");
  EXPECT_EQ(AskText(""), "");  // stays at the end
  EXPECT_EQ(AskText("!L"), "IDENT: \"X\"\r\n");  // "!L" starts it again

  // Scripts: busy twice, then the real answer; lines joined; silence sends no frame.
  monitor.Script("!Q", {"!O"}, 2);
  monitor.Script("!M", {"!C- 02,03S 3 1 A B", "BLOCKED"});
  monitor.Script("!G", {});
  EXPECT_EQ(AskText("!Q"), "!O");
  EXPECT_EQ(AskText("!Q"), "!O");
  EXPECT_EQ(AskText("!Q").size(), 64u);
  EXPECT_EQ(AskText("!M"), "!C- 02,03S 3 1 A B\r\nBLOCKED");
  client->Send(TextFrame("!G"));
  EXPECT_TRUE(client->Quiet(150));
  // A scripted answer replaces the command as well as its reply: "!G" did not leave configuration
  // mode.
  EXPECT_EQ(monitor.State(), MonitorState::Configuration);
}

TEST_F(MonitorSimAdapter, TeachRunsThenReportsStatus) {
  std::vector<std::uint8_t> codes(128);
  for (int i = 0; i < 128; ++i) codes[i] = static_cast<std::uint8_t>(0x80 + i);
  monitor.SetTaughtCodes(codes);
  sim::SlaveList status{};
  status[7] = 12;
  status[9] = 6;
  monitor.SetTeachStatus(status);
  monitor.SetTeachBusyAnswers(2);
  const Bytes teach{0x0D, '0', '0', '0', '0'};
  // Parentheses matter: this is 32 bytes of value 13, not the two bytes 32 and 13. Status of slave
  // i stands at payload index i, as the function code takes the place of index 0.
  Bytes running(32, 13);
  running[0] = 0x0D;
  Bytes failed(32, 0);
  failed[0] = 0x0D;
  failed[7] = 12;
  failed[9] = 6;
  // The same request starts the teach and asks for its progress: two busy answers as set above,
  // then the status, which stays when asked again.
  EXPECT_EQ(Ask(teach).payload, running);
  EXPECT_EQ(Ask(teach).payload, running);
  EXPECT_EQ(Ask(teach).payload, failed);
  EXPECT_EQ(Ask(teach).payload, failed);
  // With '!' in place of the password the last status is reported again.
  EXPECT_EQ(Ask({0x0D, '!'}).payload, failed);
  EXPECT_EQ(ReadMemory(0x1C00), Bytes(64, 0));  // an error: nothing learnt

  // Slot 9 keeps its 6 in both runs, so the change from 12 to 1 in slot 7 is what lets the codes
  // be stored. `failed` now holds the expected answer of the run that learns.
  status[7] = 1;
  monitor.SetTeachStatus(status);
  monitor.SetTeachBusyAnswers(0);
  failed[7] = 1;
  EXPECT_EQ(Ask(teach).payload, failed);
  EXPECT_EQ(Ask({0x0D, '!'}).payload, failed);
  EXPECT_EQ(ReadMemory(0x1C00), Bytes(codes.begin(), codes.begin() + 64));
  // Second half of the 128 codes, 64 bytes further on.
  EXPECT_EQ(ReadMemory(0x1C40), Bytes(codes.begin() + 64, codes.end()));

  monitor.SetState(MonitorState::Protective);
  EXPECT_EQ(Ask(teach).payload, (Bytes{sim::kFrameErrorRefused, 0x0D}));
}

// ------------------------------------------------------------------ frame faults

TEST_F(MonitorSimAdapter, FrameFaultsOnceOrTwice) {
  const std::string request = Frame(ReadRequest(0x1000));
  // Head, payload and sum: 68 bytes.
  const std::size_t answer_size = 2 + 65 + 1;
  enum Kind { BadSum, Truncated, Garbage, Late };
  for (const Kind kind : {BadSum, Truncated, Garbage, Late}) {
    for (const int times : {1, 2}) {
      // The conditional below yields a reference to one of four counters of the same type, so the
      // assignment sets just the fault under test; the delay matters for Late alone.
      sim::FaultSettings f;
      f.frame_late_by = 300ms;
      (kind == BadSum      ? f.frame_bad_sum
       : kind == Truncated ? f.frame_truncated
       : kind == Garbage   ? f.frame_garbage_first
                           : f.frame_late) = times;
      monitor.SetFaults(f);
      for (int t = 0; t < times; ++t) {
        const auto t0 = sim::Clock::now();
        client->Send(request);
        // A late answer is still a whole frame and can be read as one; the clock started before
        // the request was sent.
        if (kind == Late) {
          const auto a = ReadFrame(*client);
          ASSERT_TRUE(a) << kind;
          EXPECT_EQ(a->payload.size(), 65u);
          EXPECT_GE(sim::Clock::now() - t0, 300ms);
          continue;
        }
        // Raw bytes up to 150 ms of silence, since ReadFrame() would reject a damaged answer and
        // could leave part of it for the next read.
        const std::string got = client->Drain(150);
        if (kind == BadSum) {
          ASSERT_EQ(got.size(), answer_size);
          EXPECT_NE(simtest::ByteSum(got.substr(0, answer_size - 1)),
                    static_cast<std::uint8_t>(got.back()));
        } else if (kind == Truncated) {
          // Half of 68: 34 bytes, beginning as a normal frame does.
          EXPECT_EQ(got.size(), answer_size / 2);
          EXPECT_EQ(got[0], 'T');
        } else {
          ASSERT_EQ(got.size(), answer_size + 1);
          EXPECT_EQ(static_cast<std::uint8_t>(got[0]), 0xA5);
          EXPECT_EQ(got[1], 'T');
          // The sum covers the frame without the garbage byte: the 67 bytes from index 1, against
          // the last one.
          EXPECT_EQ(simtest::ByteSum(got.substr(1, answer_size - 1)),
                    static_cast<std::uint8_t>(got.back()));
        }
      }
      // Spent: the next answer is whole, and the settings show the fault cleared.
      EXPECT_EQ(ReadMemory(0x1000).size(), 64u) << kind << " x" << times;
      const auto left = monitor.Faults();
      EXPECT_EQ(left.frame_bad_sum + left.frame_truncated + left.frame_garbage_first +
                    left.frame_late, 0);
    }
  }
}

TEST_F(MonitorSimAdapter, FrameFaultsForOneFunctionAndLateAnswersInOrder) {
  sim::FaultSettings f;
  f.frame_bad_sum = 1;
  // Limits the fault to answers of this function, so the read that follows must neither be damaged
  // nor use up the count.
  f.frame_fault_function = 0x0E;
  monitor.SetFaults(f);
  EXPECT_EQ(ReadMemory(0x1000).size(), 64u);  // a read is not hit
  client->Send(Frame({0x0E}));
  // The damaged answer is complete, four bytes that ReadFrame() consumes before it rejects the
  // sum, so nothing is left over for the next request.
  EXPECT_FALSE(ReadFrame(*client));  // the commit's answer is
  EXPECT_EQ(Ask({0x0E}).payload, Bytes{0x0E});

  // A request sent while a late answer is held is answered after it.
  f = {};
  f.frame_late = 1;
  f.frame_late_by = 200ms;
  monitor.SetFaults(f);
  // Both requests go out in one write, so the second one arrives while the first answer is held
  // back.
  client->Send(TextFrame("!M") + TextFrame("!X"));
  EXPECT_EQ(Text(ReadFrame(*client).value_or(FrameAnswer{})), "!C- 02,03S 3 1 SIM READY");
  EXPECT_EQ(Text(ReadFrame(*client).value_or(FrameAnswer{})), "!X");
}

TEST_F(MonitorSimAdapter, ByteTimeAppliesToFrames) {
  sim::FaultSettings f;
  // Only a lower bound is checked, so a slow machine cannot fail this: 296 bytes less a tenth,
  // about 266 byte times.
  f.byte_time = sim::ByteTimeForBaud(19200);
  monitor.SetFaults(f);
  const auto t0 = sim::Clock::now();
  for (int i = 0; i < 4; ++i) ASSERT_EQ(ReadMemory(0x1000 + 64 * i).size(), 64u);
  // 4 x (6 request + 68 answer bytes) cannot pass faster than the line carries them.
  EXPECT_GE(sim::Clock::now() - t0, f.byte_time * 4 * 74 * 9 / 10);
}

TEST(MonitorSimAdapterProcess, CommandLineSelectsTheAdapter) {
  // The garbage option counts as in the fixture tests: it hits one answer, and the second "!M"
  // below comes whole.
  const simtest::SimProcess child = simtest::SpawnSimulator({"--dialect", "adapter", "--frame-garbage", "1"});
  const pid_t pid = child.pid;
  const std::string& path = child.path;
  // A program that could not be started ends without printing, which leaves the path empty.
  ASSERT_GT(pid, 0);
  ASSERT_FALSE(path.empty());
  {
    // The block closes the client before the simulator is told to end.
    RawClient client(path);
    client.Send(TextFrame("!M"));
    const std::string got = client.Drain(150);
    ASSERT_FALSE(got.empty());
    EXPECT_EQ(static_cast<std::uint8_t>(got[0]), 0xA5);
    client.Send(TextFrame("!M"));
    EXPECT_EQ(Text(ReadFrame(client).value_or(FrameAnswer{})), "!C- 02,03S 3 1 SIM READY");
  }
  ::kill(pid, SIGTERM);
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  // True only if the process ended by itself: SIGTERM has to be handled, since its default action
  // would show as death by signal.
  EXPECT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

}  // namespace
