// The monitor's line protocol on the direct link: commands in, status, records and
// acknowledgements out, and the diagnosis stream while in protective operation.
#include "SimCore.h"

#include <algorithm>

namespace sim {

namespace {

// Sent and compared as whole lines: HandleLine strips the line end first, so an acknowledgement
// counts only when it is alone on its line.
const std::string kAck = "\x06";
const std::string kNak = "\x15";
// Answer to a command the monitor will not carry out in its present state.
const std::string kWrongState = "%Error 1, 0, 0";

// The loops below copy this many bytes at every step without a shorter last record, so the sizes
// they walk must be multiples of it. The 128 bytes of the code tables make 8 records.
constexpr std::size_t kRecordBytes = 16;
// Longer than any pause inside a line the PC sends (25 ms between the bytes of a stop).
constexpr auto kLineGap = std::chrono::milliseconds(200);
// How many blocks BuildSet cycles through; based on kReadSize, the range "!R" sends, not on
// kImageSize.
constexpr int kImageBlocks = static_cast<int>(kReadSize / kRecordBytes);

// substr clamps to the length of s, so a line shorter than the prefix simply compares unequal.
bool StartsWith(std::string_view s, std::string_view prefix) {
  return s.substr(0, prefix.size()) == prefix;
}

// One record to send. It holds its own copy of the bytes, so a sequence under way does not change
// when the image does.
struct Item {
  std::uint16_t address;
  std::vector<std::uint8_t> data;
  std::uint8_t type;
};

// In the layout of FormatRecord this is ":00000001FF": the sum is 1, and its two's complement is
// FF.
Item EndRecord() { return {0, {}, 1}; }

// Two outputs share one handler. OnByte collects lines and answers them according to mode_, while
// Tick sends the diagnosis stream from set_, independently of mode_.
class TextDialect final : public DialectHandler {
 public:
  explicit TextDialect(MonitorSim::Impl& core) : c_(core) {}

  void OnByte(std::uint8_t b) override {
    // A line whose bytes stopped coming is noise (frames of the adapter link, say): the
    // next byte starts a fresh line.
    const auto now = Clock::now();
    if (!line_.empty() && now - last_byte_ >= kLineGap) line_.clear();
    last_byte_ = now;
    line_.push_back(static_cast<char>(b));
    if (b == '\n') {
      // Taking the line out first leaves line_ empty for the next byte, whichever way HandleLine
      // returns.
      std::string l;
      l.swap(line_);
      HandleLine(l);
    }
  }

  // Queues at most one record per call. max() means no timed wake-up is wanted, either because
  // nothing streams or because output is still queued.
  Clock::time_point Tick(Clock::time_point now) override {
    if (!Streaming()) {
      // Drops a half-sent set, so a stream that resumes begins with a new status block and without
      // a pause. block_ is kept, so the image blocks carry on where they were.
      set_.clear();
      set_pos_ = 0;
      next_set_ = now;
      return Clock::time_point::max();
    }
    // One line at a time, so answers ("!O" to a stop) slip in between records.
    if (!c_.OutputIdle()) return Clock::time_point::max();
    if (set_.empty()) {
      if (now < next_set_) return next_set_;
      BuildSet();
      set_pos_ = 0;
    }
    // set_ has at least one entry here, since BuildSet always appends the end record.
    const Item& it = set_[set_pos_];
    std::string rec = c_.SequenceRecord(it.address, it.data.data(), it.data.size(),
                                        static_cast<int>(set_pos_), it.type);
    const bool cut = c_.faults.cut_set_record == static_cast<int>(set_pos_);
    if (cut) {
      // The monitor stops in the middle of a line; its next set runs into the half line.
      rec.resize(rec.size() / 2);
      // One cut per setting. The line end goes with the second half: of the 45 characters
      // FormatRecord writes for 16 bytes, 22 remain.
      c_.faults.cut_set_record = -1;
    }
    c_.SendRaw(rec);
    // A cut drops the rest of the set. The pause runs from the moment the last record is queued.
    if (cut || ++set_pos_ == set_.size()) {
      set_.clear();
      next_set_ = now + c_.s.stream_interval;
      return next_set_;
    }
    return now;
  }

 private:
  // Sequence waits for an acknowledgement after each record sent; Write takes records until "!O".
  // Any other unscripted line ends either mode and is then treated as a command.
  enum class Mode { Idle, Sequence, Write };

  bool Streaming() const { return c_.s.state == MonitorState::Protective && c_.s.stream; }

  // Scripts come before the mode, so a scripted line leaves a running sequence or write exactly
  // where it was.
  void HandleLine(const std::string& raw) {
    std::string_view cmd = raw;
    if (!cmd.empty() && cmd.back() == '\n') cmd.remove_suffix(1);
    if (!cmd.empty() && cmd.back() == '\r') cmd.remove_suffix(1);

    if (auto lines = c_.TakeScript(cmd)) {
      c_.Reply(cmd, *lines);
      return;
    }
    if (mode_ == Mode::Sequence) {
      if (cmd == kAck) {
        // pos_ is the record awaiting its acknowledgement, the end record included. "!Q" sends two
        // data records and the end, so the third ACK brings "!X".
        if (++pos_ < seq_.size()) {
          SendItem(cmd);
        } else {
          mode_ = Mode::Idle;
          c_.Reply(cmd, {"!X"});
        }
        return;
      }
      if (cmd == kNak) {
        // pos_ stays put, so the same record goes out again, as often as it is refused.
        SendItem(cmd);
        return;
      }
      mode_ = Mode::Idle;
    } else if (mode_ == Mode::Write) {
      if (StartsWith(cmd, ":")) {
        WriteRecord(cmd);
        return;
      }
      if (cmd == "!O") {
        // Only here does the write reach the image; a write broken off by another command leaves
        // it untouched.
        c_.s.image = staging_;
        c_.s.validated = false;  // a new configuration is not released
        ++c_.commits;
        mode_ = Mode::Idle;
        c_.Reply(cmd, {"!X"});
        return;
      }
      mode_ = Mode::Idle;
    }
    Command(cmd);
  }

  void Command(std::string_view cmd) {
    if (!StartsWith(cmd, "!")) return;  // stray acknowledgements, noise
    auto& s = c_.s;
    const bool config = s.state == MonitorState::Configuration;
    // While streaming the monitor only listens for the stop.
    if (Streaming() && !StartsWith(cmd, "!S")) return;

    if (auto answer = c_.ShortAnswer(cmd)) {
      c_.Reply(cmd, {*answer});
    } else if (cmd == "!RC") {
      std::vector<Item> items;
      for (std::size_t off = 0; off < kCodeTableSize; off += kRecordBytes)
        items.push_back(ImageItem(kCodeTableOffset + off));
      StartSequence(cmd, std::move(items));
    } else if (cmd == "!R") {
      std::vector<Item> items;
      for (std::size_t off = 0; off < kReadSize; off += kRecordBytes)
        items.push_back(ImageItem(off));
      StartSequence(cmd, std::move(items));
    } else if (StartsWith(cmd, "!W")) {
      // The state is checked before the password, so outside configuration even a wrong password
      // gets the state error.
      if (!config) {
        c_.Reply(cmd, {kWrongState});
      } else if (cmd.substr(2) != s.password) {
        c_.Reply(cmd, {"!N"});
      } else {
        // Starting from the current image keeps the bytes that the PC does not write.
        staging_ = s.image;
        write_index_ = 0;
        mode_ = Mode::Write;
        c_.Reply(cmd, {"!O"});
      }
    } else if (cmd == "!O") {
      // Leads the first release attempt in the same transmission; the "!V" line answers.
    } else if (cmd == "!L") {
      std::vector<std::string> lines{"\x02"};
      lines.insert(lines.end(), s.listing.begin(), s.listing.end());
      if (s.validated) lines.push_back("VALIDATED: " + s.validation_name + " " + s.validation_date);
      lines.push_back("\x03");
      c_.Reply(cmd, lines);
    } else if (StartsWith(cmd, "!S")) {
      // Not tied to a state, unlike "!W" and "!T". Leaving Protective is also what ends the
      // stream, since Streaming() then turns false.
      if (cmd.substr(2) != s.password) {
        c_.Reply(cmd, {"!N"});
      } else {
        std::vector<std::string> lines = s.stop_lines;
        lines.push_back("!O");
        s.state = MonitorState::Configuration;
        c_.Reply(cmd, lines);
      }
    } else if (StartsWith(cmd, "!T")) {
      if (!config) {
        c_.Reply(cmd, {kWrongState});
      } else if (cmd.substr(2) != s.password) {
        c_.Reply(cmd, {"!N"});
      } else if (auto round = c_.TakeTeachRound(); round ? !round->error_lines.empty() : !s.teach_errors.empty()) {
        // A scripted round decides by its own error list, even an empty one; the standing
        // teach_errors count only when no round is left.
        const std::vector<std::string>& errors = round ? round->error_lines : s.teach_errors;
        std::vector<std::string> lines = s.teach_info;
        lines.insert(lines.end(), errors.begin(), errors.end());
        lines.push_back("!N");
        c_.Reply(cmd, lines);
      } else {
        // TakeTeachRound has already learned the codes of a round. Learning must come before the
        // items are built, because they copy the tables out of the image.
        if (!round) c_.LearnCodes();
        c_.Reply(cmd, s.teach_info);
        std::vector<Item> items;
        for (std::size_t off = 0; off < kCodeTableSize; off += kRecordBytes) {
          const auto* p = s.image.data() + kCodeTableOffset + off;
          // Addresses count from the start of the tables, so the first is 0; "!RC" sends the same
          // bytes under their image offsets.
          items.push_back({static_cast<std::uint16_t>(off), {p, p + kRecordBytes}, 0});
        }
        StartSequence(cmd, std::move(items));
      }
    } else if (cmd == "!Q") {
      std::vector<Item> items;
      for (std::size_t off = 0; off < kSlaveListSize; off += kRecordBytes) {
        const auto* p = s.slaves.data() + off;
        items.push_back({static_cast<std::uint16_t>(off), {p, p + kRecordBytes}, 0});
      }
      StartSequence(cmd, std::move(items));
    } else {
      c_.Reply(cmd, {"!N"});
    }
  }

  Item ImageItem(std::size_t off) const {
    const auto* p = c_.s.image.data() + off;
    return {static_cast<std::uint16_t>(off), {p, p + kRecordBytes}, 0};
  }

  // The appended end record also guarantees that SendItem finds an entry at position 0.
  void StartSequence(std::string_view cmd, std::vector<Item> items) {
    items.push_back(EndRecord());
    seq_ = std::move(items);
    pos_ = 0;
    mode_ = Mode::Sequence;
    SendItem(cmd);
  }

  // cmd is the line that triggered this record: the command for the first one, an ACK or NAK for
  // those after it.
  void SendItem(std::string_view cmd) {
    const Item& it = seq_[pos_];
    c_.Reply(cmd, {c_.SequenceRecord(it.address, it.data.data(), it.data.size(),
                                     static_cast<int>(pos_), it.type)});
  }

  void WriteRecord(std::string_view cmd) {
    const auto rec = ParseRecord(cmd);
    // TakeNak comes last, so only a well-formed record that fits uses up a scheduled NAK. In a
    // 4096-byte image, 8 bytes at 4088 just fit; 16 bytes there do not.
    if (!rec || rec->address + rec->data.size() > kImageSize || c_.TakeNak(write_index_)) {
      c_.Reply(cmd, {kNak});
      return;
    }
    std::copy(rec->data.begin(), rec->data.end(), staging_.begin() + rec->address);
    c_.written.push_back(*rec);
    // Counts accepted records only, so a record repeated after a NAK keeps its index.
    ++write_index_;
    c_.Reply(cmd, {kAck});
  }

  void BuildSet() {
    const auto& s = c_.s;
    const StatusBlock status = c_.CurrentStatusBlock();
    set_.push_back({0, {status.begin(), status.end()}, 0});
    for (int i = 0; i < s.stream_image_records; ++i) {
      const auto off = static_cast<std::size_t>(block_) * kRecordBytes;
      const auto* p = s.image.data() + off;
      // Image blocks are shifted by kImageSize, which keeps them apart from the status block at 0:
      // with 4096 bytes, block 1 is sent as address 4112.
      set_.push_back({static_cast<std::uint16_t>(kImageSize + off), {p, p + kRecordBytes}, 0});
      // Carries over to the next set, so the whole range is covered in turn: with 16 records per
      // set, the first set sends blocks 0 to 15 and the second goes on from there.
      block_ = (block_ + 1) % kImageBlocks;
    }
    for (const auto& r : s.stream_extra) set_.push_back({r.address, r.data, r.type});
    set_.push_back(EndRecord());
  }

  MonitorSim::Impl& c_;
  std::string line_;
  Clock::time_point last_byte_{};
  Mode mode_ = Mode::Idle;
  std::vector<Item> seq_;
  std::size_t pos_ = 0;
  Image staging_{};
  int write_index_ = 0;

  std::vector<Item> set_;
  std::size_t set_pos_ = 0;
  Clock::time_point next_set_{};
  int block_ = 0;
};

}  // namespace

std::unique_ptr<DialectHandler> MakeTextDialect(MonitorSim::Impl& core) {
  return std::make_unique<TextDialect>(core);
}

}  // namespace sim
