// The protocol adapter in front of the monitor: request frames in, answer frames out,
// over the same monitor state as the line protocol.
#include "SimCore.h"

#include <algorithm>

namespace sim {

namespace {

constexpr std::uint8_t kMark = 'T';
constexpr std::uint8_t kErrorMark = 'u';
constexpr std::uint8_t kRead = 0x01;
constexpr std::uint8_t kText = 0x02;
constexpr std::uint8_t kTeach = 0x0D;
constexpr std::uint8_t kWrite = 0x0E;
constexpr std::size_t kMaxPayload = 253;
constexpr std::size_t kBlock = 64;
constexpr std::size_t kImageBase = 0x1000;
// Only the part of the image the PC reads is mapped; a read past it is the PC's mistake.
constexpr std::size_t kReadableEnd = kImageBase + kReadSize;
// Listing pieces are short so that the PC has to join lines split across pieces.
constexpr std::size_t kListingPiece = 40;
constexpr std::uint8_t kTeachRunning = 13;
constexpr std::uint8_t kGarbage = 0xA5;
// A request whose bytes stop coming is dropped, so the next 'T' starts a fresh frame.
constexpr auto kFrameGap = std::chrono::milliseconds(200);

std::uint8_t Sum(const std::uint8_t* p, std::size_t n) {
  unsigned sum = 0;
  for (std::size_t i = 0; i < n; ++i) sum += p[i];
  return static_cast<std::uint8_t>(sum);
}

bool StartsWith(std::string_view s, std::string_view prefix) {
  return s.substr(0, prefix.size()) == prefix;
}

bool TeachError(std::uint8_t status) { return status >= 2 && status != 6; }

class AdapterDialect final : public DialectHandler {
 public:
  explicit AdapterDialect(MonitorSim::Impl& core) : c_(core) {}

  void OnByte(std::uint8_t b) override {
    const auto now = Clock::now();
    if (!rx_.empty() && now - last_byte_ >= kFrameGap) rx_.clear();
    if (rx_.empty()) {
      if (b != kMark) return;  // noise between frames
      first_ = now;
    }
    last_byte_ = now;
    rx_.push_back(b);
    if (rx_.size() == 2 && rx_[1] > kMaxPayload) {
      // Without a usable length the end of the frame cannot be found: refuse at once.
      rx_.clear();
      Error(kFrameErrorLength, 0);
      return;
    }
    if (rx_.size() < 2 || rx_.size() < std::size_t{rx_[1]} + 3) return;
    Frame(now);
  }

  Clock::time_point Tick(Clock::time_point now) override {
    while (!out_.empty() && out_.front().due <= now) {
      c_.SendRaw(out_.front().bytes);
      out_.pop_front();
    }
    if (!rx_.empty() && now - last_byte_ >= kFrameGap) rx_.clear();
    auto next = Clock::time_point::max();
    if (!out_.empty()) next = out_.front().due;
    if (!rx_.empty()) next = std::min(next, last_byte_ + kFrameGap);
    return next;
  }

 private:
  struct Outgoing {
    Clock::time_point due;
    std::string bytes;
  };

  bool Config() const { return c_.s.state == MonitorState::Configuration; }

  void Frame(Clock::time_point now) {
    const std::size_t n = rx_[1];
    const std::vector<std::uint8_t> p(rx_.begin() + 2, rx_.begin() + 2 + static_cast<long>(n));
    const bool sum_ok = Sum(rx_.data(), n + 2) == rx_[n + 2];
    rx_.clear();

    ReceivedFrame f;
    f.payload = p;
    f.function = n > 0 ? p[0] : 0;
    if ((f.function == kRead || f.function == kWrite) && n >= 3) {
      f.address = p[1] | p[2] << 8;
      f.length = n - 3;
    } else {
      f.length = n > 0 ? n - 1 : 0;
    }
    f.sum_ok = sum_ok;
    f.first = first_;
    f.last = now;
    c_.LogFrame(std::move(f));

    const std::uint8_t fn = n > 0 ? p[0] : 0;
    if (!sum_ok) return Error(kFrameErrorSum, fn);
    if (n == 0) return Error(kFrameErrorLength, 0);
    if (fn != kWrite) writing_ = false;
    switch (fn) {
      case kRead: return Read(p);
      case kWrite: return Write(p);
      case kText: return Text(p);
      case kTeach: return Teach(p);
      default: return Error(kFrameErrorFunction, fn);
    }
  }

  void Read(const std::vector<std::uint8_t>& p) {
    if (p.size() != 3) return Error(kFrameErrorLength, kRead);
    const std::size_t address = p[1] | p[2] << 8;
    if (address + kBlock > kReadableEnd) return Error(kFrameErrorAddress, kRead);
    const StatusBlock status = c_.CurrentStatusBlock();
    std::vector<std::uint8_t> out{kRead};
    for (std::size_t a = address; a < address + kBlock; ++a) {
      if (a >= kImageBase) out.push_back(c_.s.image[a - kImageBase]);
      else out.push_back(a < status.size() ? status[a] : 0);
    }
    Answer(kRead, out);
  }

  void Write(const std::vector<std::uint8_t>& p) {
    if (p.size() == 1) {  // commit
      if (!Config()) return Error(kFrameErrorRefused, kWrite);
      if (writing_) c_.s.image = download_;
      writing_ = false;
      c_.s.validated = false;  // a new configuration is not released
      ++c_.commits;
      return Answer(kWrite, {kWrite});
    }
    if (p.size() < 4 || p.size() > 3 + kBlock) return Error(kFrameErrorLength, kWrite);
    const std::size_t address = p[1] | p[2] << 8;
    const std::size_t count = p.size() - 3;
    if (address + count > kImageSize) return Error(kFrameErrorAddress, kWrite);
    if (!Config()) return Error(kFrameErrorRefused, kWrite);
    if (!writing_) {
      download_ = c_.s.image;
      writing_ = true;
    }
    std::copy(p.begin() + 3, p.end(), download_.begin() + static_cast<long>(address));
    Answer(kWrite, {kWrite});
  }

  void Text(const std::vector<std::uint8_t>& p) {
    const std::string cmd(p.begin() + 1, p.end());
    std::string answer;
    if (auto lines = c_.TakeScript(cmd)) {
      if (lines->empty()) return;  // scripted silence: no answer frame at all
      for (std::size_t i = 0; i < lines->size(); ++i) answer += (i ? "\r\n" : "") + (*lines)[i];
    } else {
      answer = Command(cmd);
    }
    answer.resize(std::min(answer.size(), kMaxPayload - 1));
    std::vector<std::uint8_t> out(answer.size() + 1, kText);
    std::copy(answer.begin(), answer.end(), out.begin() + 1);
    Answer(kText, out);
  }

  std::string Command(const std::string& cmd) {
    auto& s = c_.s;
    if (cmd.empty()) return NextPiece();
    if (auto answer = c_.ShortAnswer(cmd)) return *answer;
    if (cmd == "!L") {
      listing_.clear();
      for (const auto& l : s.listing) listing_ += l + "\r\n";
      if (s.validated)
        listing_ += "VALIDATED: " + s.validation_name + " " + s.validation_date + "\r\n";
      listing_pos_ = 0;
      return NextPiece();
    }
    if (StartsWith(cmd, "!S")) {
      if (cmd.substr(2) != s.password) return "!N";
      s.state = MonitorState::Configuration;
      return "!O";
    }
    if (cmd == "!Q") {
      static const char hex[] = "0123456789ABCDEF";
      std::string out;
      for (const auto b : s.slaves) {
        out += hex[b >> 4];
        out += hex[b & 0x0F];
      }
      return out;
    }
    return "!N";
  }

  std::string NextPiece() {
    if (listing_pos_ >= listing_.size()) return "";
    std::string piece = listing_.substr(listing_pos_, kListingPiece);
    const auto lf = piece.find('\n');
    if (lf != std::string::npos) piece.resize(lf + 1);
    listing_pos_ += piece.size();
    return piece;
  }

  void Teach(const std::vector<std::uint8_t>& p) {
    const std::string arg(p.begin() + 1, p.end());
    if (arg == "!") {
      teaching_ = false;
      return TeachAnswer();
    }
    if (!Config() || arg != c_.s.password) return Error(kFrameErrorRefused, kTeach);
    if (!teaching_) {
      teaching_ = true;
      busy_left_ = c_.s.teach_busy_answers;
      learned_ = false;
      round_ = c_.TakeTeachRound();
    }
    if (busy_left_ > 0) {
      --busy_left_;
      teach_status_.fill(kTeachRunning);
    } else {
      teach_status_ = round_ ? round_->status : c_.s.teach_status;
      if (!round_ && !learned_ && std::none_of(teach_status_.begin() + 1, teach_status_.end(), TeachError)) {
        c_.LearnCodes();
        learned_ = true;
      }
    }
    teach_status_[0] = 0;
    TeachAnswer();
  }

  void TeachAnswer() {
    std::vector<std::uint8_t> out{kTeach};
    out.insert(out.end(), teach_status_.begin() + 1, teach_status_.end());
    Answer(kTeach, out);
  }

  void Answer(std::uint8_t fn, const std::vector<std::uint8_t>& payload) {
    std::string frame;
    frame.push_back(static_cast<char>(kMark));
    frame.push_back(static_cast<char>(payload.size()));
    frame.append(payload.begin(), payload.end());
    frame.push_back(static_cast<char>(
        Sum(reinterpret_cast<const std::uint8_t*>(frame.data()), frame.size())));
    Send(fn, std::move(frame));
  }

  void Error(std::uint8_t code, std::uint8_t fn) {
    std::string frame{static_cast<char>(kErrorMark), static_cast<char>(code),
                      static_cast<char>(fn)};
    frame.push_back(static_cast<char>(
        Sum(reinterpret_cast<const std::uint8_t*>(frame.data()), frame.size())));
    Send(fn, std::move(frame));
  }

  // Applies the armed frame faults and queues the answer behind any held one.
  void Send(std::uint8_t fn, std::string frame) {
    auto& f = c_.faults;
    Clock::duration delay{0};
    if (f.frame_fault_function < 0 || f.frame_fault_function == fn) {
      if (f.frame_bad_sum > 0) {
        --f.frame_bad_sum;
        frame.back() = static_cast<char>(frame.back() ^ 0x5A);
      }
      if (f.frame_truncated > 0) {
        --f.frame_truncated;
        frame.resize(frame.size() / 2);
      }
      if (f.frame_garbage_first > 0) {
        --f.frame_garbage_first;
        frame.insert(frame.begin(), static_cast<char>(kGarbage));
      }
      if (f.frame_late > 0) {
        --f.frame_late;
        delay = f.frame_late_by;
      }
    }
    auto due = Clock::now() + delay;
    if (out_.empty() && delay == Clock::duration::zero()) {
      c_.SendRaw(frame);
      return;
    }
    if (!out_.empty()) due = std::max(due, out_.back().due);
    out_.push_back({due, std::move(frame)});
  }

  MonitorSim::Impl& c_;
  std::vector<std::uint8_t> rx_;
  Clock::time_point first_{};
  Clock::time_point last_byte_{};
  std::deque<Outgoing> out_;

  bool writing_ = false;  // a download is being collected in download_
  Image download_{};

  std::string listing_;
  std::size_t listing_pos_ = 0;

  bool teaching_ = false;
  bool learned_ = false;
  int busy_left_ = 0;
  SlaveList teach_status_{};
  std::optional<MonitorSim::TeachRound> round_;  // the scripted round of this teach
};

}  // namespace

std::unique_ptr<DialectHandler> MakeAdapterDialect(MonitorSim::Impl& core) {
  return std::make_unique<AdapterDialect>(core);
}

}  // namespace sim
