// Internals shared by the simulator's core (pty, pacing, logs) and its dialects.
#pragma once

#include "MonitorSim.h"

#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

namespace sim {

struct Settings {
  MonitorState state = MonitorState::Configuration;
  bool validated = false;
  int fw_major = 2;
  int fw_minor = 3;
  char variant = 'S';
  int hardware = 3;
  int uart = 1;
  std::string text1 = "SIM";
  std::string text2 = "READY";
  std::string password = "0000";
  std::string validation_name;
  std::string validation_date;

  Image image{};
  std::optional<std::vector<std::uint8_t>> taught_codes;
  SlaveList slaves{};
  std::vector<std::string> listing;
  std::vector<std::string> stop_lines;
  std::vector<std::string> teach_info = {"%INFO Teach started"};
  std::vector<std::string> teach_errors;
  SlaveList teach_status{};
  int teach_busy_answers = 0;
  std::deque<MonitorSim::TeachRound> teach_rounds;

  bool stream = false;
  StatusBlock status_block{};
  int stream_image_records = 16;
  std::vector<Record> stream_extra;
  std::chrono::milliseconds stream_interval{20};
};

struct ScriptEntry {
  std::string prefix;
  std::vector<std::string> lines;
  int times;
};

// Interprets the bytes of one dialect. Called on the simulator thread with the core's
// mutex held.
class DialectHandler {
 public:
  virtual ~DialectHandler() = default;
  // One received byte, at its (possibly line-speed delayed) arrival.
  virtual void OnByte(std::uint8_t b) = 0;
  // Periodic work (the diagnosis stream); returns when it next wants to run.
  virtual Clock::time_point Tick(Clock::time_point now) = 0;
  // The settings changed from outside (state, stream): drop dialogues that no longer fit.
  virtual void OnSettingsChanged() {}
};

std::unique_ptr<DialectHandler> MakeTextDialect(MonitorSim::Impl& core);
std::unique_ptr<DialectHandler> MakeAdapterDialect(MonitorSim::Impl& core);

struct MonitorSim::Impl {
  // Everything below is guarded by mu except the thread handle and the fds.
  mutable std::mutex mu;
  mutable std::condition_variable cv;

  Settings s;
  FaultSettings faults;
  int silence_left = -1;      // lines still allowed out; -1 unlimited
  int bad_left = 0;           // bad sends left of the faulty record
  int nak_left = 0;           // NAKs left of the faulty record
  std::vector<ScriptEntry> scripts;
  int commits = 0;

  std::vector<ReceivedByte> rx_bytes;
  std::vector<ReceivedLine> rx_lines;
  std::vector<ReceivedFrame> rx_frames;
  std::vector<SentLine> tx_lines;
  std::vector<Record> written;
  std::string rx_partial;
  Clock::time_point rx_partial_first;

  // Received bytes waiting for their arrival time on an emulated line.
  std::deque<std::pair<std::uint8_t, Clock::time_point>> rx_pending;
  Clock::time_point rx_last_arrival;
  std::deque<std::uint8_t> tx_queue;
  Clock::time_point tx_next_due;

  Dialect dialect = Dialect::Text;
  std::unique_ptr<DialectHandler> handler;

  int master = -1;
  int wake[2] = {-1, -1};
  std::string device;
  std::thread thread;
  std::atomic<bool> stop{false};
  std::atomic<bool> running{false};
  std::atomic<bool> paused{false};

  // --- used by dialects (mu held) ---
  // Queues one line (CR LF added unless it ends with LF), subject to silence.
  void SendLine(std::string line);
  // Queues raw bytes, subject to silence as one line.
  void SendRaw(const std::string& bytes);
  // Answer to the received line `cmd`: the armed long line and lines_before first.
  void Reply(std::string_view cmd, const std::vector<std::string>& lines);
  // The scripted answer for `cmd`, if any (consumes one use).
  std::optional<std::vector<std::string>> TakeScript(std::string_view cmd);
  // A record line for a sequence at position `index`, with a bad checksum when the fault says so.
  std::string SequenceRecord(std::uint16_t address, const std::uint8_t* data, std::size_t count,
                             int index, std::uint8_t type = 0);
  // True when the record at `index` of the current write is to be NAKed (consumes one).
  bool TakeNak(int index);
  bool OutputIdle() const { return tx_queue.empty(); }
  // Appends a received frame to its log.
  void LogFrame(ReceivedFrame f);
  // The "!C" status line of configuration mode (no line end).
  std::string StatusLine() const;
  // The status block as memory and the diagnosis stream show it (firmware in bytes 2, 3).
  StatusBlock CurrentStatusBlock() const;
  // One-line answer of the commands both dialects treat alike ("!M", "!N", "!G", "!P",
  // "!V", "!X"), carrying them out; nullopt for any other command.
  std::optional<std::string> ShortAnswer(std::string_view cmd);
  // A successful teach: the taught codes (if set) become the code tables.
  void LearnCodes();
  // The next scripted teach round, if any (consumed); its codes are learned at once.
  std::optional<MonitorSim::TeachRound> TakeTeachRound();

  // --- core ---
  void Run();
  void Wake();
  void ReadMaster(bool& hup);
  void ProcessInput(Clock::time_point now);
  void WriteOutput(Clock::time_point now);
  void Notify() { cv.notify_all(); }
};

}  // namespace sim
