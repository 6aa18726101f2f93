// The client end of the simulator's pty for its tests: a few lines of termios,
// independent of the link code, with just enough framing for the adapter dialect.
#pragma once

#include <cstdint>
#include <fcntl.h>
#include <optional>
#include <poll.h>
#include <string>
#include <termios.h>
#include <unistd.h>
#include <vector>

namespace simtest {

// A few lines of termios: the other end of the line, independent of the link code.
class RawClient {
 public:
  explicit RawClient(const std::string& path) {
    fd_ = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (fd_ < 0) return;
    termios t{};
    ::tcgetattr(fd_, &t);
    ::cfmakeraw(&t);
    ::tcsetattr(fd_, TCSANOW, &t);
  }
  ~RawClient() {
    if (fd_ >= 0) ::close(fd_);
  }
  bool ok() const { return fd_ >= 0; }

  void Send(const std::string& s) {
    std::size_t done = 0;
    while (done < s.size()) {
      const ssize_t n = ::write(fd_, s.data() + done, s.size() - done);
      if (n > 0) done += static_cast<std::size_t>(n);
      else WaitFor(POLLOUT, 1000);
    }
  }

  // One non-blocking write; adds what went out to `written`, false when the line is full.
  bool TrySend(const std::string& s, std::size_t& written) {
    const ssize_t n = ::write(fd_, s.data(), s.size());
    if (n > 0) written += static_cast<std::size_t>(n);
    return n == static_cast<ssize_t>(s.size());
  }

  // One line up to LF; nullopt when none completes in time.
  std::optional<std::string> Line(int timeout_ms = 3000) {
    for (;;) {
      const auto lf = buf_.find('\n');
      if (lf != std::string::npos) {
        std::string line = buf_.substr(0, lf + 1);
        buf_.erase(0, lf + 1);
        return line;
      }
      if (!WaitFor(POLLIN, timeout_ms)) return std::nullopt;
      char tmp[4096];
      const ssize_t n = ::read(fd_, tmp, sizeof tmp);
      if (n <= 0) return std::nullopt;
      buf_.append(tmp, static_cast<std::size_t>(n));
    }
  }

  std::string Ask(const std::string& cmd) {
    Send(cmd);
    return Line().value_or("<none>");
  }

  // Exactly `n` bytes; nullopt when they do not all arrive in time.
  std::optional<std::string> Bytes(std::size_t n, int timeout_ms = 3000) {
    while (buf_.size() < n) {
      if (!WaitFor(POLLIN, timeout_ms)) return std::nullopt;
      char tmp[4096];
      const ssize_t got = ::read(fd_, tmp, sizeof tmp);
      if (got <= 0) return std::nullopt;
      buf_.append(tmp, static_cast<std::size_t>(got));
    }
    std::string out = buf_.substr(0, n);
    buf_.erase(0, n);
    return out;
  }

  // Everything that arrives until the line has been quiet for `quiet_ms` (the first byte
  // may take up to `first_ms`).
  std::string Drain(int quiet_ms, int first_ms = 3000) {
    std::string out;
    out.swap(buf_);
    while (WaitFor(POLLIN, out.empty() ? first_ms : quiet_ms)) {
      char tmp[4096];
      const ssize_t got = ::read(fd_, tmp, sizeof tmp);
      if (got <= 0) break;
      out.append(tmp, static_cast<std::size_t>(got));
    }
    return out;
  }

  // True when nothing at all arrives within the time (a silence check, never a speed check).
  bool Quiet(int ms) {
    if (!buf_.empty()) return false;
    return !WaitFor(POLLIN, ms);
  }

 private:
  bool WaitFor(short events, int timeout_ms) {
    pollfd p{fd_, events, 0};
    return ::poll(&p, 1, timeout_ms) > 0 && (p.revents & events);
  }
  int fd_ = -1;
  std::string buf_;
};

inline std::uint8_t ByteSum(const std::string& bytes) {
  unsigned sum = 0;
  for (const char c : bytes) sum += static_cast<std::uint8_t>(c);
  return static_cast<std::uint8_t>(sum);
}

// A request frame: 'T', payload length, payload, 8-bit sum of everything before it.
inline std::string Frame(const std::vector<std::uint8_t>& payload) {
  std::string f{'T', static_cast<char>(payload.size())};
  f.append(payload.begin(), payload.end());
  f.push_back(static_cast<char>(ByteSum(f)));
  return f;
}

// A text-command request frame.
inline std::string TextFrame(const std::string& text) {
  std::vector<std::uint8_t> p{0x02};
  p.insert(p.end(), text.begin(), text.end());
  return Frame(p);
}

// One answer of the adapter, as the PC would take it apart.
struct FrameAnswer {
  bool error = false;                 // a 'u' answer
  std::vector<std::uint8_t> payload;  // 'T': the payload; 'u': error code, function code
};

// Reads one answer: a 'T' frame with a right sum, or a 'u' answer with a right sum;
// nullopt for anything else or nothing in time.
inline std::optional<FrameAnswer> ReadFrame(RawClient& c, int timeout_ms = 3000) {
  const auto head = c.Bytes(2, timeout_ms);
  if (!head) return std::nullopt;
  std::optional<std::string> rest;
  FrameAnswer a;
  if ((*head)[0] == 'u') {
    rest = c.Bytes(2, timeout_ms);
    if (!rest || ByteSum(*head + rest->substr(0, 1)) != static_cast<std::uint8_t>((*rest)[1]))
      return std::nullopt;
    a.error = true;
    a.payload = {static_cast<std::uint8_t>((*head)[1]), static_cast<std::uint8_t>((*rest)[0])};
    return a;
  }
  if ((*head)[0] != 'T') return std::nullopt;
  const std::size_t n = static_cast<std::uint8_t>((*head)[1]);
  rest = c.Bytes(n + 1, timeout_ms);
  if (!rest || ByteSum(*head + rest->substr(0, n)) != static_cast<std::uint8_t>(rest->back()))
    return std::nullopt;
  a.payload.assign(rest->begin(), rest->begin() + static_cast<long>(n));
  return a;
}

// The simulator as a child process with the given options; it prints the device path
// to use as its first line.
struct SimProcess {
  pid_t pid = -1;
  std::string path;
};

inline SimProcess SpawnSimulator(std::vector<const char*> options) {
  SimProcess sp;
  int out[2];
  if (::pipe(out) != 0) return sp;
  options.insert(options.begin(), MONITOR_SIM_EXE);
  options.push_back(nullptr);
  sp.pid = ::fork();
  if (sp.pid == 0) {
    ::dup2(out[1], 1);
    ::close(out[0]);
    ::close(out[1]);
    ::execv(MONITOR_SIM_EXE, const_cast<char* const*>(options.data()));
    ::_exit(127);
  }
  ::close(out[1]);
  char c;
  while (sp.pid > 0 && ::read(out[0], &c, 1) == 1 && c != '\n') sp.path += c;
  ::close(out[0]);
  return sp;
}

}  // namespace simtest

