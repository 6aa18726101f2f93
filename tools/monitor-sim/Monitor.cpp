// What the monitor does with the commands both dialects carry the same way.
#include "SimCore.h"

#include <algorithm>
#include <cstdio>

namespace sim {

namespace {

// Answer to a command the monitor will not carry out in its present state.
const char kWrongState[] = "%Error 1, 0, 0";

// substr clamps to the length of s, so an input shorter than the prefix compares unequal instead
// of throwing. An empty prefix matches everything.
bool StartsWith(std::string_view s, std::string_view prefix) {
  return s.substr(0, prefix.size()) == prefix;
}

// Keeps empty fields, so n separators give n + 1 parts: "a;;b" gives "a", "", "b", and an empty
// input gives one empty part. The field count checks in ShortAnswer rely on this.
std::vector<std::string> Split(std::string_view s, char sep) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  for (;;) {
    const auto p = s.find(sep, start);
    parts.emplace_back(s.substr(start, p == std::string_view::npos ? p : p - start));
    if (p == std::string_view::npos) return parts;
    start = p + 1;
  }
}

}  // namespace

std::string MonitorSim::Impl::StatusLine() const {
  // The PC overwrites the character between major and minor with '.', so any
  // separator does; ',' makes sure it really does.
  char fw[32];
  // Version 2, 3 comes out as "02,03"; the buffer holds two ints of full length.
  std::snprintf(fw, sizeof fw, "%02d,%02d", s.fw_major, s.fw_minor);
  std::string line = std::string("!C") + (s.validated ? 'V' : '-') + ' ' + fw;
  if (s.variant != '\0') line += s.variant;
  line += ' ' + std::to_string(s.hardware) + ' ' + std::to_string(s.uart) + ' ' + s.text1 + ' ' +
          s.text2;
  return line;
}

StatusBlock MonitorSim::Impl::CurrentStatusBlock() const {
  // Works on a copy, so the stored block keeps its own bytes 2 and 3 while the answer follows the
  // firmware setting.
  StatusBlock status = s.status_block;
  status[2] = static_cast<std::uint8_t>(s.fw_major);
  status[3] = static_cast<std::uint8_t>(s.fw_minor);
  return status;
}

// nullopt means the command is not handled here, which differs from a refusal such as "!N".
// Commands without arguments must match exactly; "!P" and "!V" match by prefix.
std::optional<std::string> MonitorSim::Impl::ShortAnswer(std::string_view cmd) {
  const bool config = s.state == MonitorState::Configuration;
  if (cmd == "!M") {
    if (config) return StatusLine();
    return s.state == MonitorState::Protective ? "!U" : "!N";
  }
  if (cmd == "!N") return s.state == MonitorState::Protective ? "!U" : "!N";
  if (cmd == "!G") {
    if (!config) return "!N";
    s.state = MonitorState::Protective;
    return "!O";
  }
  if (StartsWith(cmd, "!P")) {
    const auto f = Split(cmd.substr(2), ';');
    // The state is tested before the field count, so a malformed command outside configuration
    // gets the wrong-state answer.
    if (!config) return kWrongState;
    if (f.size() != 3) return "%Error 2, 0, 0";
    // "!P0000;1234;1234" splits into old, new and repeated password. "!P0000;;" also has three
    // fields, two of them equal, and is refused by the test for an empty new password.
    if (f[0] != s.password || f[1] != f[2] || f[1].empty()) return "!N";
    s.password = f[1];
    return "!O";
  }
  if (StartsWith(cmd, "!V")) {
    const auto f = Split(cmd.substr(2), ';');
    if (!config) return kWrongState;
    if (f.size() != 3) return "%Error 2, 0, 0";
    // Here the password is the middle field, between name and date.
    if (f[1] != s.password) return "!N";
    s.validated = true;
    s.validation_name = f[0];
    s.validation_date = f[2];
    return "VALIDATED: " + f[0] + " " + f[2];
  }
  if (cmd == "!X") return "!X";
  return std::nullopt;
}

std::optional<MonitorSim::TeachRound> MonitorSim::Impl::TakeTeachRound() {
  if (s.teach_rounds.empty()) return std::nullopt;
  // The round must be moved out before pop_front destroys it.
  MonitorSim::TeachRound round = std::move(s.teach_rounds.front());
  s.teach_rounds.pop_front();
  // The codes are learned even when the round also carries errors. A short table overwrites just
  // its first bytes, a long one is cut at kCodeTableSize.
  if (round.codes)
    std::copy_n(round.codes->begin(), std::min(round.codes->size(), kCodeTableSize),
                s.image.begin() + kCodeTableOffset);
  return round;
}

void MonitorSim::Impl::LearnCodes() {
  // Without taught codes the tables in the image stay as they are.
  if (!s.taught_codes) return;
  std::copy_n(s.taught_codes->begin(), std::min(s.taught_codes->size(), kCodeTableSize),
              s.image.begin() + kCodeTableOffset);
}

}  // namespace sim
