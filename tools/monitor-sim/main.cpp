// monitor-sim: runs the simulated monitor as a process. Prints the device to open on
// stdout (one line) and answers on it until SIGTERM or SIGINT.
#include "MonitorSim.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include <pthread.h>

namespace {

// Values in parentheses are the defaults. They are set elsewhere, several of them in Settings and
// the status words also in main, so a changed default has to be changed here too.
const char kUsage[] =
    "usage: monitor-sim [options]\n"
    "  --dialect text|adapter              line protocol or adapter frames (text)\n"
    "  --state config|protective|neither   monitor state (config)\n"
    "  --validated                         configuration released\n"
    "  --password TEXT                     monitor password (0000)\n"
    "  --firmware MAJOR.MINOR              firmware version (2.03)\n"
    "  --variant LETTER                    variant letter (S); 'none' for no letter\n"
    "  --hardware N, --uart N              numbers of the status line\n"
    "  --text1 WORD, --text2 WORD          status words of the status line\n"
    "  --image FILE                        configuration image (4096 bytes)\n"
    "  --code-tables FILE                  code tables (128 bytes, image offset 3072)\n"
    "  --listing FILE                      body lines of the listing\n"
    "  --slaves HEX                        64 hex digits: detected slaves\n"
    "  --stop-line TEXT                    line before the stop answer (repeatable)\n"
    "  --teach-error TEXT                  teach fails with this line (repeatable)\n"
    "  --stream                            diagnosis stream in protective operation\n"
    "  --stream-records N                  image records per diagnosis set (16)\n"
    "  --stream-interval MS                pause between diagnosis sets (20)\n"
    "  --baud N                            run at the speed of an 8N1 line of N baud\n"
    "  --byte-time-us N                    time per byte in microseconds\n"
    "  --silence-after N                   send N lines, then nothing\n"
    "  --bad-checksum INDEX[,TIMES]        record INDEX of the next sequence is bad\n"
    "  --cut-set INDEX                     the next diagnosis set stops half-way through record INDEX\n"
    "  --nak INDEX[,TIMES]                 NAK record INDEX of the next write\n"
    "  --line-before TEXT                  line before the next answer (repeatable)\n"
    "  --lines-before-command PREFIX       ... before the answer to this command only\n"
    "  --long-line N                       an N-character line before the next answer\n"
    "  --long-line-command PREFIX          ... before the answer to this command only\n"
    "  --frame-bad-sum N                   adapter: next N answers with a wrong sum\n"
    "  --frame-truncated N                 adapter: next N answers cut in half\n"
    "  --frame-garbage N                   adapter: next N answers after a garbage byte\n"
    "  --frame-late N[,MS]                 adapter: next N answers MS late (800)\n"
    "  --frame-fault-function CODE         adapter: faults hit only this function (decimal)\n";

// Exit code 2 marks a bad command line, as opposed to 1 when the terminal cannot be opened. Being
// noreturn, it can end a branch that would otherwise have to produce a value.
[[noreturn]] void Fail(const std::string& msg) {
  std::cerr << "monitor-sim: " << msg << "\n" << kUsage;
  std::exit(2);
}

// The whole text must be a decimal number: "12x" stops at the x and fails. The empty text needs
// its own check, because strtol ends on its terminator just as it does after a good number. A sign
// is accepted.
int ToInt(const std::string& v) {
  char* end = nullptr;
  const long n = std::strtol(v.c_str(), &end, 10);
  if (v.empty() || *end != '\0') Fail("not a number: " + v);
  return static_cast<int>(n);
}

// "3" gives {3, 1} and "3,5" gives {3, 5}. "3," fails, since the part after the comma is empty.
std::pair<int, int> IndexTimes(const std::string& v) {
  const auto comma = v.find(',');
  if (comma == std::string::npos) return {ToInt(v), 1};
  return {ToInt(v.substr(0, comma)), ToInt(v.substr(comma + 1))};
}

// Returns -1 for anything that is not a hex digit, which the caller must test before combining two
// digits.
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

}  // namespace

// Options are applied to the monitor or collected first, and the simulator starts only once all
// are read, so a bad option ends the process before any device is printed. Afterwards this thread
// just waits for a signal while the simulator's own thread answers.
int main(int argc, char** argv) {
  sim::MonitorSim monitor;
  sim::FaultSettings faults;
  // Collected during the loop because their setters take a complete list, or both words at once.
  std::vector<std::string> stop_lines, teach_errors;
  std::string text1 = "SIM", text2 = "READY";
  std::optional<std::vector<std::uint8_t>> codes;

  for (int i = 1; i < argc; ++i) {
    const std::string opt = argv[i];
    // Takes the next argument by advancing the loop's own i, so each call consumes one; a branch
    // that needs the value twice must store it. The argument is taken as it is, even with leading
    // dashes: "--text1 --text2" sets the first word to "--text2".
    auto value = [&]() -> std::string {
      if (i + 1 >= argc) Fail("missing value for " + opt);
      return argv[++i];
    };
    if (opt == "--help" || opt == "-h") {
      std::cout << kUsage;
      return 0;
    } else if (opt == "--dialect") {
      const auto v = value();
      if (v == "text") monitor.SetDialect(sim::Dialect::Text);
      else if (v == "adapter") monitor.SetDialect(sim::Dialect::Adapter);
      else Fail("unknown dialect: " + v);
    } else if (opt == "--state") {
      const auto v = value();
      if (v == "config") monitor.SetState(sim::MonitorState::Configuration);
      else if (v == "protective") monitor.SetState(sim::MonitorState::Protective);
      else if (v == "neither") monitor.SetState(sim::MonitorState::Neither);
      else Fail("unknown state: " + v);
    } else if (opt == "--validated") {
      monitor.SetValidated(true);
    } else if (opt == "--password") {
      monitor.SetPassword(value());
    } else if (opt == "--firmware") {
      const auto v = value();
      const auto dot = v.find('.');
      if (dot == std::string::npos) Fail("firmware wants MAJOR.MINOR: " + v);
      // Both parts are read as whole numbers, so "2.03" and "2.3" both give minor 3, while "2.30"
      // gives 30.
      monitor.SetFirmware(ToInt(v.substr(0, dot)), ToInt(v.substr(dot + 1)));
    } else if (opt == "--variant") {
      const auto v = value();
      // The null character stands for a status line without a variant letter.
      if (v == "none") monitor.SetVariant('\0');
      else if (v.size() == 1) monitor.SetVariant(v[0]);
      else Fail("variant is one letter: " + v);
    } else if (opt == "--hardware") {
      monitor.SetHardwareKind(ToInt(value()));
    } else if (opt == "--uart") {
      monitor.SetUart(ToInt(value()));
    } else if (opt == "--text1") {
      text1 = value();
    } else if (opt == "--text2") {
      text2 = value();
    } else if (opt == "--image") {
      const auto path = value();
      std::ifstream in(path, std::ios::binary);
      if (!in) Fail("cannot read " + path);
      // Starts zeroed, so a file shorter than the image leaves zeros at the end; bytes beyond the
      // image size are not read.
      sim::Image image{};
      in.read(reinterpret_cast<char*>(image.data()), static_cast<std::streamsize>(image.size()));
      monitor.SetImage(image);
    } else if (opt == "--code-tables") {
      const auto path = value();
      std::ifstream in(path, std::ios::binary);
      if (!in) Fail("cannot read " + path);
      // Sized and zeroed before reading, with the same effect for short and long files as above.
      // Kept until after the loop; a repeated option replaces the earlier tables.
      codes.emplace(sim::kCodeTableSize);
      in.read(reinterpret_cast<char*>(codes->data()), static_cast<std::streamsize>(codes->size()));
    } else if (opt == "--listing") {
      const auto path = value();
      std::ifstream in(path);
      if (!in) Fail("cannot read " + path);
      std::vector<std::string> lines;
      for (std::string l; std::getline(in, l);) {
        // getline removes only the LF, so a file with CR LF line ends gives the same listing as
        // one with LF.
        if (!l.empty() && l.back() == '\r') l.pop_back();
        lines.push_back(l);
      }
      monitor.SetListing(lines);
    } else if (opt == "--slaves") {
      const auto v = value();
      // Checked before the loop, which reads two characters per byte and relies on them being
      // there.
      if (v.size() != 2 * sim::kSlaveListSize) Fail("slaves wants 64 hex digits");
      sim::SlaveList slaves{};
      for (std::size_t k = 0; k < slaves.size(); ++k) {
        const int h = HexDigit(v[2 * k]), l = HexDigit(v[2 * k + 1]);
        if (h < 0 || l < 0) Fail("not hexadecimal: " + v);
        // High digit first: "1F" becomes 1 * 16 + 15 = 31.
        slaves[k] = static_cast<std::uint8_t>(h * 16 + l);
      }
      monitor.SetDetectedSlaves(slaves);
    } else if (opt == "--stop-line") {
      stop_lines.push_back(value());
    } else if (opt == "--teach-error") {
      teach_errors.push_back(value());
    } else if (opt == "--stream") {
      monitor.SetDiagnosisStream(true);
    } else if (opt == "--stream-records") {
      monitor.SetStreamImageRecords(ToInt(value()));
    } else if (opt == "--stream-interval") {
      monitor.SetStreamInterval(std::chrono::milliseconds(ToInt(value())));
    } else if (opt == "--baud") {
      // Ten bits per byte on the line: 9600 baud gives 1041666 ns. Zero or a negative rate gives a
      // byte time of 0. This is the same field --byte-time-us sets, so the later of the two
      // options wins.
      faults.byte_time = sim::ByteTimeForBaud(ToInt(value()));
    } else if (opt == "--byte-time-us") {
      faults.byte_time = std::chrono::microseconds(ToInt(value()));
    } else if (opt == "--silence-after") {
      faults.silence_after_lines = ToInt(value());
    } else if (opt == "--bad-checksum") {
      // Without ",TIMES" the count is 1, so only one send of that record is bad.
      std::tie(faults.bad_checksum_record, faults.bad_checksum_times) = IndexTimes(value());
    } else if (opt == "--cut-set") {
      faults.cut_set_record = ToInt(value());
    } else if (opt == "--nak") {
      std::tie(faults.nak_record, faults.nak_times) = IndexTimes(value());
    } else if (opt == "--line-before") {
      faults.lines_before.push_back(value());
    } else if (opt == "--lines-before-command") {
      faults.lines_before_command = value();
    } else if (opt == "--long-line") {
      faults.long_line_length = ToInt(value());
    } else if (opt == "--long-line-command") {
      faults.long_line_command = value();
    } else if (opt == "--frame-bad-sum") {
      faults.frame_bad_sum = ToInt(value());
    } else if (opt == "--frame-truncated") {
      faults.frame_truncated = ToInt(value());
    } else if (opt == "--frame-garbage") {
      faults.frame_garbage_first = ToInt(value());
    } else if (opt == "--frame-late") {
      const auto v = value();
      const auto comma = v.find(',');
      // With no comma, find returns npos and substr yields the whole text, so one call covers both
      // forms.
      faults.frame_late = ToInt(v.substr(0, comma));
      // Left alone when no delay is given, so the default of FaultSettings, or that of an earlier
      // --frame-late, stays in force.
      if (comma != std::string::npos)
        faults.frame_late_by = std::chrono::milliseconds(ToInt(v.substr(comma + 1)));
    } else if (opt == "--frame-fault-function") {
      faults.frame_fault_function = ToInt(value());
    } else {
      Fail("unknown option: " + opt);
    }
  }
  // Called even if neither option was given, so the initial values of text1 and text2 above are
  // what the monitor gets by default.
  monitor.SetStatusTexts(text1, text2);
  if (codes) monitor.SetCodeTables(*codes);  // after --image, whatever the order
  // Set only when lines were given; otherwise the monitor keeps its own setting.
  if (!stop_lines.empty()) monitor.SetStopLines(stop_lines);
  if (!teach_errors.empty()) monitor.SetTeachErrorLines(teach_errors);
  // Handed over in one piece, so all fault options are in place before the first byte is
  // exchanged.
  monitor.SetFaults(faults);

  // Block the ending signals before the thread starts, so only sigwait sees them.
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGTERM);
  sigaddset(&set, SIGINT);
  sigaddset(&set, SIGHUP);
  // A new thread inherits the signal mask of its creator, so this must precede Start. A signal
  // that arrives before sigwait stays pending and is picked up there, so an early SIGTERM still
  // ends the process in order.
  pthread_sigmask(SIG_BLOCK, &set, nullptr);

  if (!monitor.Start()) {
    std::cerr << "monitor-sim: cannot open a pseudo-terminal: " << std::strerror(errno) << "\n";
    return 1;
  }
  // endl flushes, which matters here: stdout to a pipe is buffered, and the process now blocks, so
  // a parent waiting for the path would otherwise not see it.
  std::cout << monitor.DevicePath() << std::endl;

  int sig = 0;
  // Takes the signal without running a handler, so Stop is called as ordinary code and may lock
  // and join. Any of the three signals ends the process with exit code 0.
  sigwait(&set, &sig);
  monitor.Stop();
  return 0;
}
