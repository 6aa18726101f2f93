// Simulated safety monitor on a pseudo-terminal: the test peer of the monitor link.
//
// It owns the master side of a pty pair and answers on it as a monitor in
// configuration mode or protective operation would. Tests open DevicePath()
// like a COM port. Everything is settable while it runs; every received byte,
// line and frame is logged with its time so tests can check pacing and sequences.
//
// Text dialect, what it answers (every line it sends ends with CR LF):
//   "!M"      configuration: "!C" V|- " " MM,mm variant " " hw " " uart " " text1 " " text2
//             (e.g. "!C- 02,03S 3 1 SIM READY"); protective: "!U"; neither: "!N"
//   "!N"      "!N" ("!U" in protective operation)
//   "!R"      208 records of 16 bytes (image 0..3327, address = offset), the end record
//             ":00000001FF", then "!X"; each record goes out after the ACK of the one before,
//             a NAK repeats it
//   "!RC"     the same for the code tables: 8 records at 3072..3199, end record, "!X"
//   "!W"pw    "!O" (then records: ACK, or NAK when malformed, beyond 4096 bytes or by fault;
//             "!O" takes the image over and answers "!X"); wrong password "!N"
//   "!L"      STX line, listing lines, "VALIDATED: name date" when released, ETX line
//   "!S"pw    stop lines, "!O", state configuration; wrong password "!N"
//   "!G"      configuration: "!O", state protective; otherwise "!N"
//   "!P"o;n;n "!O" and the password changes; wrong old or differing new ones "!N"
//   "!V"n;p;d "VALIDATED: n d" and the configuration is released; wrong password "!N"
//             (a lone "!O" line, which leads a first release attempt, is not answered)
//   "!T"pw    teach info lines, 8 records of the code tables at 0..127, end record, "!X";
//             with teach error lines set: info lines, error lines, "!N"
//   "!Q"      records at 0 and 16 of the detected slaves, end record, "!X"
//   "!X"      abort: ends any dialogue, answered "!X"; other "!" commands: "!N"
//   "!W", "!P", "!V", "!T" outside configuration mode: "%Error 1, 0, 0".
// In protective operation with the diagnosis stream on, it sends record sets by itself
// (status record of 160 bytes at 0, image records at 4096 + 16k, extra records, end record)
// and answers nothing but "!S", which it answers between two records.
//
// Adapter dialect: the protocol adapter in front of the same monitor. It answers request
// frames 'T' n payload sum (sum = 8-bit sum of all bytes before it) with a frame of the
// same form, or with the error answer 'u' code function sum (4 bytes; codes kFrameError*).
// Bytes before a 'T' are ignored; a frame left incomplete for 200 ms is dropped.
//   0x01 lo hi          read: 0x01 + the 64 bytes from the address (low byte first). Memory:
//                       0x0000..0x0FFF the status block (160 bytes, firmware in bytes 2, 3;
//                       zeros after it), 0x1000 + k image byte k for k < 3328 (so 0x1C00 holds
//                       the code tables); a read running past 0x1D00 is an error
//   0x0E lo hi data     write 1..64 bytes of the download at image offset lo hi (< 4096); the
//                       first write after any other frame starts the download from the image
//   0x0E                commit: the download (if any) becomes the image, not released
//   0x02 text           text command without CR LF, answered 0x02 + text without CR LF:
//                       "!M" "!N" "!G" "!P" "!V" "!X" as above; "!S"pw "!O" or "!N" (no stop
//                       lines); "!Q" 64 upper-case hex digits of the detected slaves; "!L"
//                       restarts the listing and answers its first piece, an empty text the
//                       next piece (at most 40 characters, never past a LF; each line with
//                       CR LF, "VALIDATED: ..." last when released), then empty answers;
//                       other commands "!N"; scripts apply (lines joined with CR LF, none =
//                       no answer frame)
//   0x0D pw             teach: 0x0D + 31 status bytes, one per address 1..31; the first
//                       SetTeachBusyAnswers() answers say 13 (running) everywhere, then the
//                       SetTeachStatus() bytes; when none of those is an error (2 or more,
//                       but not 6) the taught codes go into the code tables
//   0x0D '!'            closes the teach, answered like the last teach frame
// Write, commit and teach outside configuration mode, and a teach with a wrong password,
// get the error answer kFrameErrorRefused. Memory reads work in every state: behind the
// adapter nothing streams, the PC builds the diagnosis stream from memory.
//
// Defaults: configuration mode, not released, password "0000", firmware 2.03, variant 'S',
// hardware 3, UART 1, status words "SIM" "READY", image all zero but byte 0 (layout 2),
// diagnosis stream off, no faults, full speed, text dialect; teach status all 0 (taught).
#pragma once

#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace sim {

using Clock = std::chrono::steady_clock;

constexpr std::size_t kImageSize = 4096;        // configuration image
constexpr std::size_t kStatusBlockSize = 160;   // status block sent at address 0 of a diagnosis set
constexpr std::size_t kReadSize = 3328;         // image bytes "!R" hands out and the stream carries
constexpr std::size_t kCodeTableOffset = 3072;  // code tables inside the image
constexpr std::size_t kCodeTableSize = 128;     // code tables read by "!RC" and produced by "!T"
constexpr std::size_t kSlaveListSize = 32;      // "!Q": one code per AS-i address 0..31

using Image = std::array<std::uint8_t, kImageSize>;
using StatusBlock = std::array<std::uint8_t, kStatusBlockSize>;
using SlaveList = std::array<std::uint8_t, kSlaveListSize>;

// What the monitor is doing; decides the answer to "!M".
enum class MonitorState {
  Configuration,  // "!M" -> "!C..." status line, "!N" -> "!N"
  Protective,     // "!M" -> "!U" (or nothing while the diagnosis stream runs)
  Neither,        // "!M" -> "!N", "!N" -> "!N"
};

// How bytes on the line are interpreted; both dialects share the monitor's state.
enum class Dialect {
  Text,     // the line protocol of the direct link
  Adapter,  // the protocol adapter's binary frames
};

// Error codes of the adapter's 'u' answer (its second byte; the third is the function code).
constexpr std::uint8_t kFrameErrorSum = 0x01;       // the request's sum is wrong
constexpr std::uint8_t kFrameErrorLength = 0x02;    // length byte or payload size wrong
constexpr std::uint8_t kFrameErrorFunction = 0x03;  // unknown function code
constexpr std::uint8_t kFrameErrorAddress = 0x04;   // address outside the memory
constexpr std::uint8_t kFrameErrorRefused = 0x05;   // wrong state or password

// One decoded text record (":" LL AAAA TT data CC).
struct Record {
  std::uint16_t address = 0;        // AAAA
  std::uint8_t type = 0;            // TT
  std::vector<std::uint8_t> data;   // LL bytes
};

// Record text with CR LF, upper-case hex, checksum = two's complement of the byte sum.
std::string FormatRecord(std::uint16_t address, const std::uint8_t* data, std::size_t count,
                         std::uint8_t type = 0);
// Parses one record line (CR LF optional); nullopt unless well-formed with byte sum 0 mod 256.
std::optional<Record> ParseRecord(std::string_view line);

// Fault settings. Each takes effect from SetFaults() on; the "once" kinds are spent
// after they fired (Faults() then shows them cleared). Records, NAKs and the lines before
// an answer belong to the text dialect, the frame faults to the adapter dialect; silence
// and byte time apply to both.
struct FaultSettings {
  int silence_after_lines = -1;       // send this many more lines, then nothing at all (-1 off)
  int bad_checksum_record = -1;       // index (0-based) of the record in the next sequence sent
                                      // (read, code tables, teach, slaves, one diagnosis set)
                                      // that goes out with a wrong checksum (-1 off)
  int bad_checksum_times = 1;         // how many sends of that record are bad (1 or 2)
  int cut_set_record = -1;            // index (0-based) of the record of the next diagnosis set
                                      // that goes out only half (no line end); the set ends
                                      // there and the next one follows after the interval
  int nak_record = -1;                // index (0-based) of the record of the next write to NAK
  int nak_times = 1;                  // how many times that record is NAKed (1 or 2)
  std::vector<std::string> lines_before;  // lines sent before the next matching answer, once
                                          // (CR LF added unless a line ends with LF)
  std::string lines_before_command;   // prefix of the command they precede ("" = any command)
  int long_line_length = 0;           // >0: a line of this many characters (CR LF included)
                                      // goes out before the next matching answer, once
  std::string long_line_command;      // prefix of the command it precedes ("" = any command)
  std::chrono::nanoseconds byte_time{0};  // time of one byte on the line, both directions
                                          // (0 = as fast as the pty goes)
  // Adapter dialect: each counts down the next answer frames it spoils (0 off); they
  // combine on one frame. Silence above counts answer frames as lines.
  int frame_bad_sum = 0;              // answers that go out with a wrong sum
  int frame_truncated = 0;            // answers cut after their first half
  int frame_garbage_first = 0;        // answers preceded by one garbage byte (0xA5)
  int frame_late = 0;                 // answers held back by frame_late_by
  std::chrono::milliseconds frame_late_by{800};  // delay of a late answer
  int frame_fault_function = -1;      // only answers to this function code count (-1 all)
};

// Wire time of one 8N1 byte (10 bits) at the given baud rate.
std::chrono::nanoseconds ByteTimeForBaud(int baud);

// A byte the simulator received, with the time it was read from the pty.
struct ReceivedByte {
  std::uint8_t value = 0;   // the byte
  Clock::time_point time;   // when it was read
};

// A line the simulator received (up to and including LF), with the times of its first and last byte.
struct ReceivedLine {
  std::string text;         // the line, CR LF included
  Clock::time_point first;  // time of its first byte
  Clock::time_point last;   // time of its LF
};

// A frame the adapter dialect received (well-formed or with a wrong sum).
struct ReceivedFrame {
  std::vector<std::uint8_t> payload;  // as received, function code first
  std::uint8_t function = 0;          // payload[0] (0 for an empty payload)
  int address = -1;                   // address of a read or write frame, else -1
  std::size_t length = 0;             // bytes after function code and address
                                      // (write data, command text; 0 for a commit)
  bool sum_ok = true;                 // its sum was right (else answered 'u')
  Clock::time_point first;            // time of its 'T'
  Clock::time_point last;             // time of its sum byte
};

// A line the simulator sent.
struct SentLine {
  std::string text;         // the line as sent, CR LF included
  Clock::time_point time;   // when it was queued for sending
};

class MonitorSim {
 public:
  MonitorSim();
  ~MonitorSim();  // stops and joins the thread, closes the pty
  MonitorSim(const MonitorSim&) = delete;
  MonitorSim& operator=(const MonitorSim&) = delete;

  // --- life cycle ---
  bool Start();                   // opens the pty pair and starts the thread; false on failure
  void Stop();                    // ends the thread (joined) and closes the pty; idempotent
  bool Running() const;           // the thread runs
  std::string DevicePath() const; // slave device to open as the COM port (after Start)

  // --- monitor identity and state ---
  void SetDialect(Dialect d);                   // text lines or adapter frames (drops a
                                                // dialogue in progress and a partial line)
  Dialect GetDialect() const;                   // current dialect
  void SetState(MonitorState s);                // configuration / protective / neither
  MonitorState State() const;                   // current state ("!G" and "!S" change it)
  void SetValidated(bool v);                    // configuration released ("!C" then reads "!CV")
  bool Validated() const;                       // released flag ("!V" sets it, a write clears it)
  void SetFirmware(int major, int minor);       // firmware version, e.g. 2, 3 for 2.03
  void SetVariant(char v);                      // variant letter ('S', 'E', '?'; '\0' for none)
  void SetHardwareKind(int h);                  // hardware kind number of the status line
  void SetUart(int u);                          // UART number of the status line
  void SetStatusTexts(std::string t1, std::string t2);  // two status words (no blanks)
  void SetPassword(std::string pw);             // password of "!W", "!S", "!T", "!V", "!P"
  std::string Password() const;                 // current password ("!P" changes it)
  std::string ValidationName() const;           // name of the last "!V"
  std::string ValidationDate() const;           // date of the last "!V"

  // --- memory ---
  void SetImage(const Image& image);            // configuration image (code tables at 3072)
  Image GetImage() const;                       // current image (a committed write replaces it)
  void SetCodeTables(const std::vector<std::uint8_t>& codes);  // image bytes 3072.. (128)
  void SetTaughtCodes(const std::vector<std::uint8_t>& codes); // what "!T" learns (default:
                                                               // the current code tables)
  void SetDetectedSlaves(const SlaveList& slaves);  // answer of "!Q"
  void SetListing(std::vector<std::string> lines);  // body of "!L" between the STX and ETX lines
  void SetStopLines(std::vector<std::string> lines);  // lines sent before the "!O" of "!S"
  void SetTeachInfoLines(std::vector<std::string> lines);   // "%INFO" lines opening "!T"
  void SetTeachErrorLines(std::vector<std::string> lines);  // non-empty: "!T" sends these
                                                            // "%Error" lines and "!N
  void SetTeachStatus(const SlaveList& status); // adapter teach result per address 1..31
                                                // (index 0 unused; 0, 1, 6 taught)
  void SetTeachBusyAnswers(int n);              // adapter teach frames answered "running" (13)
                                                // before the result"
  // One teach of a scripted sequence: what the next "!T" (adapter: the next teach) reports and
  // learns. Rounds are used up in order; then the standing teach settings above apply again.
  struct TeachRound {
    std::vector<std::string> error_lines;            // text: "%Error" lines, empty = all taught
    SlaveList status{};                              // adapter: status per address 1..31
    std::optional<std::vector<std::uint8_t>> codes;  // code tables learned (errors or not)
  };
  void ScriptTeach(std::vector<TeachRound> rounds);  // replaces the rounds not yet used
  // --- diagnosis stream (protective operation only) ---
  void SetDiagnosisStream(bool on);             // stream record sets while protective
  void SetStatusBlock(const StatusBlock& block);  // status record; bytes 2, 3 = firmware
  void SetStreamImageRecords(int per_set);      // 16-byte image records per set (default 16)
  void SetStreamExtraRecords(std::vector<Record> records);  // further records of each set
  void SetStreamInterval(std::chrono::milliseconds gap);    // pause between sets (default 20)

  // --- scripted answers and faults ---
  // The next `times` command lines that begin with `prefix` get exactly these lines as answer
  // (CR LF added unless a line ends with LF; none = silence); the command itself is not
  // carried out. times < 0: for ever.
  void Script(std::string prefix, std::vector<std::string> lines, int times = 1);
  void ClearScripts();                          // drops all scripted answers
  void SetFaults(const FaultSettings& f);       // replaces the fault settings
  FaultSettings Faults() const;                 // current settings (spent ones cleared)
  void ClearFaults();                           // no faults, full speed
  void SendNow(const std::string& bytes);       // sends these bytes unprompted (junk, stray lines)
  void PauseReading(bool paused);               // stops reading the pty, so the line backs up

  // --- what it received and did (the newest 2^20 bytes and 2^16 lines or frames are kept) ---
  std::vector<ReceivedByte> ReceivedBytes() const;  // every byte read, in order
  std::vector<ReceivedLine> ReceivedLines() const;  // every complete line read in the text
                                                    // dialect, in order (frames are no lines)
  std::vector<ReceivedFrame> ReceivedFrames() const;  // every frame read in the adapter dialect
  std::vector<SentLine> SentLines() const;          // every line (adapter: answer) sent
  std::vector<Record> WrittenRecords() const;       // records accepted (ACKed) in text writes
  int CommitCount() const;                          // writes taken over ("!O" or commit frame)
  void ClearLog();                                  // empties the five logs above
  // Waits until the log holds at least `count` received lines; false on time-out.
  bool WaitForLines(std::size_t count, std::chrono::milliseconds timeout) const;
  // Waits until the log holds at least `count` received frames; false on time-out.
  bool WaitForFrames(std::size_t count, std::chrono::milliseconds timeout) const;
  // Waits until everything queued has been written to the pty; false on time-out.
  bool WaitForOutputDrained(std::chrono::milliseconds timeout) const;

  struct Impl;  // internal

 private:
  std::unique_ptr<Impl> impl_;
};

}  // namespace sim
