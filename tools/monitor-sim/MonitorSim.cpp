// Simulator core: the pty, its thread, line-speed pacing, faults common to all dialects, logs.
#include "SimCore.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

namespace sim {

namespace {

bool StartsWith(std::string_view s, std::string_view prefix) {
  return s.substr(0, prefix.size()) == prefix;
}

// Tests for LF alone, so a line ending in a bare LF goes out unchanged, and an empty line becomes
// CR LF.
std::string WithLineEnd(std::string line) {
  if (line.empty() || line.back() != '\n') line += "\r\n";
  return line;
}

timespec ToTimespec(Clock::duration d) {
  // A deadline already past becomes a zero timeout, because ppoll rejects negative times.
  if (d < Clock::duration::zero()) d = Clock::duration::zero();
  const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(d).count();
  timespec ts;
  ts.tv_sec = static_cast<time_t>(ns / 1'000'000'000);
  ts.tv_nsec = static_cast<long>(ns % 1'000'000'000);
  return ts;
}

// The logs keep their newest entries only, so a simulator left streaming for hours
// does not grow without bound; tests stay far below these.
constexpr std::size_t kMaxLoggedBytes = 1u << 20;
constexpr std::size_t kMaxLoggedLines = 1u << 16;

// Drops the oldest quarter in one go, so the costly shift of a vector's front happens rarely. With
// max 65536, entry 65537 removes 16384 and leaves 49153. Callers hold the mutex.
template <class T>
void Trim(std::vector<T>& log, std::size_t max) {
  if (log.size() > max) log.erase(log.begin(), log.begin() + static_cast<long>(max / 4));
}

// While no one holds the slave open the master reports a hang-up on every poll;
// look again after this pause instead of spinning.
constexpr auto kHangupPause = std::chrono::milliseconds(2);

}  // namespace

// ---------------------------------------------------------------- helpers for dialects

void MonitorSim::Impl::SendLine(std::string line) {
  SendRaw(WithLineEnd(std::move(line)));
}

// Queues the bytes as one unit: one call uses up one step of the silence countdown and makes one
// log entry, whatever its length. The caller holds the mutex; the bytes leave later, in
// WriteOutput.
void MonitorSim::Impl::SendRaw(const std::string& bytes) {
  // Zero means silent, a negative value means no limit, and a positive one counts down per call.
  // Silenced output is dropped and not logged.
  if (silence_left == 0) return;
  if (silence_left > 0) --silence_left;
  // A byte reaches the other end one byte time after it starts, so on an idle line the
  // first byte is written one byte time from now.
  const auto now = Clock::now();
  // With bytes still queued the due time stays, so the new ones follow without a gap.
  if (tx_queue.empty()) tx_next_due = std::max(tx_next_due, now + faults.byte_time);
  tx_queue.insert(tx_queue.end(), bytes.begin(), bytes.end());
  tx_lines.push_back({bytes, now});
  Trim(tx_lines, kMaxLoggedLines);
}

// The long line goes out first, then the lines before, then the answer. Each passes through
// SendRaw and so counts against the silence limit. A fault whose command prefix does not match
// stays armed for a later answer.
void MonitorSim::Impl::Reply(std::string_view cmd, const std::vector<std::string>& lines) {
  if (faults.long_line_length > 0 && StartsWith(cmd, faults.long_line_command)) {
    // The length includes CR LF, hence the minimum of 2: a length of 10 gives 8 characters plus
    // the line end.
    const int n = std::max(faults.long_line_length, 2);
    SendRaw(std::string(static_cast<std::size_t>(n - 2), 'X') + "\r\n");
    faults.long_line_length = 0;
    faults.long_line_command.clear();
  }
  if (!faults.lines_before.empty() && StartsWith(cmd, faults.lines_before_command)) {
    for (auto& l : faults.lines_before) SendLine(l);
    faults.lines_before.clear();
    faults.lines_before_command.clear();
  }
  for (const auto& l : lines) SendLine(l);
}

// The oldest matching script wins. An empty vector is a valid result and means silence, whereas
// nullopt means no script applies and the command is to be carried out.
std::optional<std::vector<std::string>> MonitorSim::Impl::TakeScript(std::string_view cmd) {
  for (auto it = scripts.begin(); it != scripts.end(); ++it) {
    if (!StartsWith(cmd, it->prefix)) continue;
    // Copied before the erase below, which destroys the entry.
    auto lines = it->lines;
    // A negative count is never decremented, so such a script stays until ClearScripts.
    if (it->times > 0 && --it->times == 0) scripts.erase(it);
    return lines;
  }
  return std::nullopt;
}

std::string MonitorSim::Impl::SequenceRecord(std::uint16_t address, const std::uint8_t* data,
                                             std::size_t count, int index, std::uint8_t type) {
  std::string rec = FormatRecord(address, data, count, type);
  if (faults.bad_checksum_record == index && bad_left > 0) {
    // Shift the checksum by 0x10: the byte sum becomes 0x10, neither 0 nor 1.
    const std::size_t cc = rec.size() - 4;
    // The record ends in two checksum digits, CR and LF, so size - 4 is the high digit. The lookup
    // needs upper-case hex, as FormatRecord writes it.
    const char* hex = "0123456789ABCDEF";
    const char* p = std::strchr(hex, rec[cc]);
    // 'F' wraps to '0'. In ":00000001FF" the checksum FF becomes 0F, and 01 + 0F gives the sum
    // 0x10.
    rec[cc] = hex[((p - hex) + 1) % 16];
    // After the last bad send the fault disarms itself, so the next repeat of the record goes out
    // correct.
    if (--bad_left == 0) faults.bad_checksum_record = -1;
  }
  return rec;
}

// Notify lets WaitForFrames look at the log again. The caller holds the mutex.
void MonitorSim::Impl::LogFrame(ReceivedFrame f) {
  rx_frames.push_back(std::move(f));
  Trim(rx_frames, kMaxLoggedLines);
  Notify();
}

// Each true result uses up one NAK, so the repeated record is accepted once nak_left has run out.
bool MonitorSim::Impl::TakeNak(int index) {
  if (faults.nak_record != index || nak_left <= 0) return false;
  if (--nak_left == 0) faults.nak_record = -1;
  return true;
}

// ---------------------------------------------------------------- thread

void MonitorSim::Impl::Wake() {
  // The pipe is closed before Start and after Stop; then there is no thread to wake, and settings
  // can still be changed.
  if (wake[1] >= 0) {
    const char c = 0;
    // The result can be ignored: if the non-blocking pipe is full, a wake-up is already pending.
    [[maybe_unused]] auto n = ::write(wake[1], &c, 1);
  }
}

// Reads until the master has nothing left, logging each byte and queueing it with its arrival
// time. The dialect sees the bytes later, through ProcessInput. The mutex is taken per chunk, not
// held during the read.
void MonitorSim::Impl::ReadMaster(bool& hup) {
  std::uint8_t buf[4096];
  for (;;) {
    const ssize_t n = ::read(master, buf, sizeof buf);
    if (n > 0) {
      const auto now = Clock::now();
      std::lock_guard lock(mu);
      for (ssize_t i = 0; i < n; ++i) {
        rx_bytes.push_back({buf[i], now});
        // Frames are binary: a 0x0A in them ends no line, so they have a log of their own.
        if (dialect == Dialect::Text) {
          if (rx_partial.empty()) rx_partial_first = now;
          rx_partial.push_back(static_cast<char>(buf[i]));
          if (buf[i] == '\n') {
            rx_lines.push_back({std::move(rx_partial), rx_partial_first, now});
            // A moved-from string has an unspecified value, so it must be cleared before the next
            // line starts.
            rx_partial.clear();
            Trim(rx_lines, kMaxLoggedLines);
          }
        }
        // On an emulated line a byte is complete one byte time after the line is free for it.
        auto arrival = now;
        // With a byte time of 1 ms, three bytes read together at 0 ms on an idle line arrive at 1,
        // 2 and 3 ms. Without a byte time they arrive at once.
        if (faults.byte_time.count() > 0)
          arrival = std::max(now, rx_last_arrival) + faults.byte_time;
        rx_last_arrival = arrival;
        rx_pending.emplace_back(buf[i], arrival);
      }
      Trim(rx_bytes, kMaxLoggedBytes);
      Notify();
      continue;
    }
    if (n < 0 && (errno == EINTR)) continue;
    // The normal way out: the non-blocking master is empty for now.
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return;
    hup = true;  // EIO: the slave side is closed
    return;
  }
}

// Hands the dialect the bytes whose arrival time has come and stops at the first that is still on
// the line. Runs with the mutex held, so the handler may use the shared state directly.
void MonitorSim::Impl::ProcessInput(Clock::time_point now) {
  while (!rx_pending.empty() && rx_pending.front().second <= now) {
    const auto b = rx_pending.front().first;
    rx_pending.pop_front();
    handler->OnByte(b);
  }
}

// Writes as many queued bytes as the line speed and the pty allow, without ever blocking. Runs
// with the mutex held.
void MonitorSim::Impl::WriteOutput(Clock::time_point now) {
  while (!tx_queue.empty()) {
    std::size_t count = tx_queue.size();
    if (faults.byte_time.count() > 0) {
      if (now < tx_next_due) return;
      // Counts the bytes whose time has come. With a byte time of 1 ms, a due time of 10 ms and
      // now at 12.5 ms, that is 1 + 2 = 3 bytes.
      const auto due = 1 + (now - tx_next_due) / faults.byte_time;
      count = std::min<std::size_t>(count, static_cast<std::size_t>(due));
    }
    std::uint8_t buf[4096];
    count = std::min(count, sizeof buf);
    std::copy_n(tx_queue.begin(), count, buf);
    const ssize_t n = ::write(master, buf, count);
    if (n < 0) {
      if (errno == EINTR) continue;
      // The pty is full; the bytes stay queued and the due time does not move.
      if (errno == EAGAIN || errno == EWOULDBLOCK) return;
      // Slave closed: like bytes on a line nobody listens to, they are gone.
      tx_queue.clear();
      break;
    }
    tx_queue.erase(tx_queue.begin(), tx_queue.begin() + n);
    // Advances from the old due time rather than from now, so late wake-ups do not add up to a
    // slower line.
    if (faults.byte_time.count() > 0) tx_next_due += faults.byte_time * n;
    // A short write means the pty took what it could; the rest waits for the next pass.
    if (static_cast<std::size_t>(n) < count) return;
  }
  // Also reached when nothing was queued, so a waiter in WaitForOutputDrained notices that the
  // received bytes have been processed.
  if (tx_queue.empty()) Notify();
}

// Each pass handles due input, output and timers under the mutex, then sleeps in ppoll without it
// until the earliest deadline, a wake-up or pty activity. The mutex must be free while sleeping,
// or the public methods would block.
void MonitorSim::Impl::Run() {
  bool hup = false;
  Clock::time_point hup_until{};
  while (!stop.load()) {
    const auto now = Clock::now();
    // Upper limit of the sleep when nothing else is due.
    Clock::time_point next = now + std::chrono::milliseconds(200);
    bool want_out = false;
    {
      std::lock_guard lock(mu);
      ProcessInput(now);
      // Sends the answers to the input just processed before Tick runs; the second call sends what
      // Tick queued.
      WriteOutput(now);
      next = std::min(next, handler->Tick(now));
      WriteOutput(now);
      if (!rx_pending.empty()) next = std::min(next, rx_pending.front().second);
      if (!tx_queue.empty()) {
        // A byte due later needs a timed sleep. Asking for POLLOUT here would return at once and
        // spin, since the pty is usually writable.
        if (faults.byte_time.count() > 0 && tx_next_due > now)
          next = std::min(next, tx_next_due);
        else
          want_out = true;
      }
    }
    // While paused POLLIN is not requested, so bytes stay in the pty and back up there. Hang-ups
    // are still reported.
    pollfd fds[2] = {{wake[0], POLLIN, 0}, {master, paused.load() ? short{0} : short{POLLIN}, 0}};
    if (want_out) fds[1].events |= POLLOUT;
    if (hup) {
      if (now < hup_until) {
        fds[1].fd = -1;  // ignored by poll
        next = std::min(next, hup_until);
      } else {
        hup = false;
      }
    }
    // Measured from a fresh time, because the work above has used up part of the wait.
    const timespec ts = ToTimespec(next - Clock::now());
    const int rc = ::ppoll(fds, 2, &ts, nullptr);
    // After a failed ppoll, for example one interrupted by a signal, revents holds nothing usable.
    if (rc < 0) continue;
    if (fds[0].revents & POLLIN) {
      char drain[64];
      // One pass swallows all pending wake-ups. The loop ends because the read end is
      // non-blocking.
      while (::read(wake[0], drain, sizeof drain) > 0) {
      }
    }
    if (fds[1].fd >= 0 && fds[1].revents) {
      if (fds[1].revents & POLLIN) ReadMaster(hup);
      // If data and a hang-up come together, the data is read first; ReadMaster then sets hup
      // itself when the read fails.
      if ((fds[1].revents & (POLLHUP | POLLERR)) && !(fds[1].revents & POLLIN)) hup = true;
      if (hup) hup_until = Clock::now() + kHangupPause;
    }
  }
}

// ---------------------------------------------------------------- API

MonitorSim::MonitorSim() : impl_(std::make_unique<Impl>()) {
  impl_->s.image[0] = 2;  // layout 2
  impl_->s.listing = {"CONFIGURATION PROTOCOL", "IDENT: \"MONITOR-SIM\"", "END OF PROTOCOL"};
  // The handler exists from construction on, because Change calls it even before Start.
  impl_->handler = MakeTextDialect(*impl_);
}

MonitorSim::~MonitorSim() { Stop(); }

// Calling it while running changes nothing and returns true. Every failure path closes the master
// again, so Start can be retried.
bool MonitorSim::Start() {
  auto& d = *impl_;
  if (d.running.load()) return true;
  // O_NONBLOCK is what lets ReadMaster and WriteOutput stop at EAGAIN instead of blocking the
  // thread while it holds the mutex.
  const int m = ::posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK);
  if (m < 0) return false;
  char* name = nullptr;
  if (::grantpt(m) != 0 || ::unlockpt(m) != 0 || (name = ::ptsname(m)) == nullptr) {
    ::close(m);
    return false;
  }
  termios t{};
  // Raw mode turns off echo and line-end translation, which would alter binary frames and send
  // output back as input.
  if (::tcgetattr(m, &t) == 0) {
    ::cfmakeraw(&t);
    ::tcsetattr(m, TCSANOW, &t);
  }
  if (::pipe(d.wake) != 0) {
    ::close(m);
    return false;
  }
  // Both ends are non-blocking: the drain loop in Run must end, and Wake must not block its
  // caller.
  for (int fd : d.wake) ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
  ::fcntl(m, F_SETFD, FD_CLOEXEC);
  ::fcntl(d.wake[0], F_SETFD, FD_CLOEXEC);
  ::fcntl(d.wake[1], F_SETFD, FD_CLOEXEC);
  // The descriptors and flags must be set before the thread starts, since Run uses them at once.
  // stop needs the reset because a previous Stop leaves it true.
  d.master = m;
  d.device = name;
  d.stop = false;
  d.running = true;
  d.thread = std::thread([&d] { d.Run(); });
  return true;
}

// The thread is joined before the descriptors are closed; otherwise Run could poll or read a
// closed or reused one. The logs and settings survive, so they can be read afterwards.
void MonitorSim::Stop() {
  auto& d = *impl_;
  if (!d.running.load()) return;
  d.stop = true;
  d.Wake();
  if (d.thread.joinable()) d.thread.join();
  ::close(d.master);
  ::close(d.wake[0]);
  ::close(d.wake[1]);
  // Turns later calls of Wake into no-ops.
  d.master = d.wake[0] = d.wake[1] = -1;
  d.running = false;
  // Unsent and unprocessed bytes are discarded, and the notification releases anyone in
  // WaitForOutputDrained.
  std::lock_guard lock(d.mu);
  d.tx_queue.clear();
  d.rx_pending.clear();
  d.Notify();
}

bool MonitorSim::Running() const { return impl_->running.load(); }

std::string MonitorSim::DevicePath() const { return impl_->device; }

namespace {
// Common path of the setters: changes the settings and tells the dialect under one lock, so the
// thread never sees half a change. The wake-up makes the change take effect now rather than at the
// next timeout, and comes after unlocking so the thread does not wake into a held mutex.
template <class F>
void Change(MonitorSim::Impl& d, F&& f) {
  {
    std::lock_guard lock(d.mu);
    f(d.s);
    d.handler->OnSettingsChanged();
  }
  d.Wake();
}
}  // namespace

void MonitorSim::SetDialect(Dialect dl) {
  {
    std::lock_guard lock(impl_->mu);
    // Selecting the current dialect again leaves a dialogue in progress untouched.
    if (dl == impl_->dialect) return;
    impl_->dialect = dl;
    impl_->rx_partial.clear();
    // Replaced under the mutex, so never while Run is inside OnByte or Tick. Bytes still in
    // rx_pending go to the new handler.
    impl_->handler = dl == Dialect::Adapter ? MakeAdapterDialect(*impl_) : MakeTextDialect(*impl_);
  }
  impl_->Wake();
}
Dialect MonitorSim::GetDialect() const {
  std::lock_guard lock(impl_->mu);
  return impl_->dialect;
}

void MonitorSim::SetState(MonitorState st) { Change(*impl_, [&](Settings& s) { s.state = st; }); }
MonitorState MonitorSim::State() const {
  std::lock_guard lock(impl_->mu);
  return impl_->s.state;
}
void MonitorSim::SetValidated(bool v) { Change(*impl_, [&](Settings& s) { s.validated = v; }); }
bool MonitorSim::Validated() const {
  std::lock_guard lock(impl_->mu);
  return impl_->s.validated;
}
void MonitorSim::SetFirmware(int major, int minor) {
  // Both numbers change in one step, so no answer can mix an old major with a new minor version.
  Change(*impl_, [&](Settings& s) {
    s.fw_major = major;
    s.fw_minor = minor;
  });
}
void MonitorSim::SetVariant(char v) { Change(*impl_, [&](Settings& s) { s.variant = v; }); }
void MonitorSim::SetHardwareKind(int h) { Change(*impl_, [&](Settings& s) { s.hardware = h; }); }
void MonitorSim::SetUart(int u) { Change(*impl_, [&](Settings& s) { s.uart = u; }); }
void MonitorSim::SetStatusTexts(std::string t1, std::string t2) {
  Change(*impl_, [&](Settings& s) {
    s.text1 = std::move(t1);
    s.text2 = std::move(t2);
  });
}
void MonitorSim::SetPassword(std::string pw) {
  Change(*impl_, [&](Settings& s) { s.password = std::move(pw); });
}
std::string MonitorSim::Password() const {
  std::lock_guard lock(impl_->mu);
  return impl_->s.password;
}
std::string MonitorSim::ValidationName() const {
  std::lock_guard lock(impl_->mu);
  return impl_->s.validation_name;
}
std::string MonitorSim::ValidationDate() const {
  std::lock_guard lock(impl_->mu);
  return impl_->s.validation_date;
}

void MonitorSim::SetImage(const Image& image) {
  Change(*impl_, [&](Settings& s) { s.image = image; });
}
Image MonitorSim::GetImage() const {
  std::lock_guard lock(impl_->mu);
  return impl_->s.image;
}
void MonitorSim::SetCodeTables(const std::vector<std::uint8_t>& codes) {
  Change(*impl_, [&](Settings& s) {
    // Only the first kCodeTableSize bytes count; a shorter vector leaves the rest of the tables
    // unchanged.
    std::copy_n(codes.begin(), std::min(codes.size(), kCodeTableSize),
                s.image.begin() + kCodeTableOffset);
  });
}
void MonitorSim::SetTaughtCodes(const std::vector<std::uint8_t>& codes) {
  Change(*impl_, [&](Settings& s) { s.taught_codes = codes; });
}
void MonitorSim::SetDetectedSlaves(const SlaveList& slaves) {
  Change(*impl_, [&](Settings& s) { s.slaves = slaves; });
}
void MonitorSim::SetListing(std::vector<std::string> lines) {
  Change(*impl_, [&](Settings& s) { s.listing = std::move(lines); });
}
void MonitorSim::SetStopLines(std::vector<std::string> lines) {
  Change(*impl_, [&](Settings& s) { s.stop_lines = std::move(lines); });
}
void MonitorSim::SetTeachInfoLines(std::vector<std::string> lines) {
  Change(*impl_, [&](Settings& s) { s.teach_info = std::move(lines); });
}
void MonitorSim::SetTeachErrorLines(std::vector<std::string> lines) {
  Change(*impl_, [&](Settings& s) { s.teach_errors = std::move(lines); });
}
void MonitorSim::SetTeachStatus(const SlaveList& status) {
  Change(*impl_, [&](Settings& s) { s.teach_status = status; });
}
void MonitorSim::ScriptTeach(std::vector<TeachRound> rounds) {
  Change(*impl_, [&](Settings& s) { s.teach_rounds.assign(rounds.begin(), rounds.end()); });
}
void MonitorSim::SetTeachBusyAnswers(int n) {
  Change(*impl_, [&](Settings& s) { s.teach_busy_answers = std::max(n, 0); });
}
void MonitorSim::SetDiagnosisStream(bool on) { Change(*impl_, [&](Settings& s) { s.stream = on; }); }
// Bytes 2 and 3 of the block are replaced by the firmware version when CurrentStatusBlock builds
// the block.
void MonitorSim::SetStatusBlock(const StatusBlock& block) {
  Change(*impl_, [&](Settings& s) { s.status_block = block; });
}
void MonitorSim::SetStreamImageRecords(int per_set) {
  Change(*impl_, [&](Settings& s) { s.stream_image_records = std::max(per_set, 0); });
}
void MonitorSim::SetStreamExtraRecords(std::vector<Record> records) {
  Change(*impl_, [&](Settings& s) { s.stream_extra = std::move(records); });
}
void MonitorSim::SetStreamInterval(std::chrono::milliseconds gap) {
  Change(*impl_, [&](Settings& s) { s.stream_interval = gap; });
}

void MonitorSim::Script(std::string prefix, std::vector<std::string> lines, int times) {
  // Zero is ignored here because TakeScript would never count it down and so would treat it as
  // unlimited.
  if (times == 0) return;
  std::lock_guard lock(impl_->mu);
  impl_->scripts.push_back({std::move(prefix), std::move(lines), times});
}
void MonitorSim::ClearScripts() {
  std::lock_guard lock(impl_->mu);
  impl_->scripts.clear();
}

// Copies the settings and rearms the countdowns, so setting the same faults again starts them
// afresh.
void MonitorSim::SetFaults(const FaultSettings& f) {
  {
    std::lock_guard lock(impl_->mu);
    auto& d = *impl_;
    d.faults = f;
    d.silence_left = f.silence_after_lines;
    // An armed fault fires at least once, even with a times value of 0; an index of -1 gives a
    // count of 0.
    d.bad_left = f.bad_checksum_record >= 0 ? std::max(f.bad_checksum_times, 1) : 0;
    d.nak_left = f.nak_record >= 0 ? std::max(f.nak_times, 1) : 0;
    if (f.byte_time.count() == 0) {
      // At full speed nothing may wait for an arrival time from the slower line. The clock's epoch
      // lies in the past, so ProcessInput takes these bytes on its next pass.
      for (auto& p : d.rx_pending) p.second = Clock::time_point{};
    }
  }
  impl_->Wake();
}
FaultSettings MonitorSim::Faults() const {
  std::lock_guard lock(impl_->mu);
  return impl_->faults;
}
// Sending resumes after a silence, but lines dropped meanwhile are not sent later.
void MonitorSim::ClearFaults() { SetFaults(FaultSettings{}); }
void MonitorSim::SendNow(const std::string& bytes) {
  {
    std::lock_guard lock(impl_->mu);
    // The bytes take the normal path: paced, logged as one entry and subject to the silence fault.
    impl_->SendRaw(bytes);
  }
  impl_->Wake();
}
void MonitorSim::PauseReading(bool paused) {
  impl_->paused = paused;
  // The thread must leave ppoll to poll with the new event mask. Bytes already read are still
  // processed during a pause.
  impl_->Wake();
}

std::vector<ReceivedByte> MonitorSim::ReceivedBytes() const {
  std::lock_guard lock(impl_->mu);
  return impl_->rx_bytes;
}
std::vector<ReceivedLine> MonitorSim::ReceivedLines() const {
  std::lock_guard lock(impl_->mu);
  return impl_->rx_lines;
}
std::vector<ReceivedFrame> MonitorSim::ReceivedFrames() const {
  std::lock_guard lock(impl_->mu);
  return impl_->rx_frames;
}
std::vector<SentLine> MonitorSim::SentLines() const {
  std::lock_guard lock(impl_->mu);
  return impl_->tx_lines;
}
std::vector<Record> MonitorSim::WrittenRecords() const {
  std::lock_guard lock(impl_->mu);
  return impl_->written;
}
int MonitorSim::CommitCount() const {
  std::lock_guard lock(impl_->mu);
  return impl_->commits;
}
// The commit count, a partly received line and the queues are kept.
void MonitorSim::ClearLog() {
  std::lock_guard lock(impl_->mu);
  impl_->rx_bytes.clear();
  impl_->rx_lines.clear();
  impl_->rx_frames.clear();
  impl_->tx_lines.clear();
  impl_->written.clear();
}

// count is the total size of the log, not the number of further lines, so lines already there can
// satisfy it at once. After ClearLog counting starts from zero.
bool MonitorSim::WaitForLines(std::size_t count, std::chrono::milliseconds timeout) const {
  std::unique_lock lock(impl_->mu);
  return impl_->cv.wait_for(lock, timeout, [&] { return impl_->rx_lines.size() >= count; });
}

bool MonitorSim::WaitForFrames(std::size_t count, std::chrono::milliseconds timeout) const {
  std::unique_lock lock(impl_->mu);
  return impl_->cv.wait_for(lock, timeout, [&] { return impl_->rx_frames.size() >= count; });
}

// Also waits for received bytes the dialect has not seen yet, since they may still cause an
// answer. Bytes not yet read from the pty are not counted.
bool MonitorSim::WaitForOutputDrained(std::chrono::milliseconds timeout) const {
  std::unique_lock lock(impl_->mu);
  return impl_->cv.wait_for(lock, timeout, [&] {
    return impl_->tx_queue.empty() && impl_->rx_pending.empty();
  });
}

}  // namespace sim
