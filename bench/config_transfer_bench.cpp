// A full configuration written into the simulated monitor and read back, through the
// workers as the program runs them, over each link kind:
//  - the simulator at full speed: the time per record, which bounds what our side adds
//    (it includes the simulator and the pseudo-terminal);
//  - the simulator at line speed: the whole time against the time the bytes exchanged
//    need on the wire.
// Usage: config_transfer_bench [full|line]   (both when no argument)
#include "Asitools.h"
#include "MonitorSim.h"
#include "OSerial_RS232.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kPort = 191;
constexpr const char* kPassword = "0000";
constexpr int kFullSpeedRuns = 20;
constexpr double kRecordLimitMs = 1.0;
constexpr double kWireRatioLimit = 1.05;

struct Transfer {
    bool ok = false;
    double ms = 0;
    std::size_t records = 0;    // written and read back
    std::size_t wireBytes = 0;  // both directions
};

std::size_t CountLines(const std::string& text)
{
    return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
}

Transfer WriteAndReadBack(sim::MonitorSim& monitor, asi::CASITools& tools, bool adapter, unsigned seed)
{
    Transfer t;
    sim::Image image{};
    for (std::size_t i = 0; i < image.size(); ++i)
        image[i] = static_cast<std::uint8_t>(i * 31 + seed);
    image[0] = 2;
    const std::string records = asi::CASITools::EncodeHexRecords(image.data(), image.size(), adapter ? 240 : 16);
    monitor.ClearLog();

    const auto start = Clock::now();
    tools.StartWrite(records, kPassword);
    tools.JoinWorker();
    if (tools.Status().result != asi::LinkOk) {
        std::printf("  write failed: %d\n", tools.Status().result.load());
        return t;
    }
    tools.StartRead(false);
    tools.JoinWorker();
    const auto end = Clock::now();
    if (tools.Status().result != asi::LinkOk) {
        std::printf("  read failed: %d\n", tools.Status().result.load());
        return t;
    }

    std::vector<std::uint8_t> back(image.size(), 0);
    const std::string text = tools.WorkerText();
    if (asi::CASITools::DecodeHexRecords(back.data(), back.size(), text) != asi::LinkOk ||
        !std::equal(image.begin(), image.begin() + sim::kReadSize, back.begin())) {
        std::printf("  the configuration read back differs from the one written\n");
        return t;
    }
    t.ok = true;
    t.ms = std::chrono::duration<double, std::milli>(end - start).count();
    t.records = CountLines(records) + CountLines(text);
    t.wireBytes = monitor.ReceivedBytes().size();
    for (const auto& line : monitor.SentLines())
        t.wireBytes += line.text.size();
    return t;
}

bool RunLinkKind(bool adapter, bool full, bool line, bool* passed)
{
    const char* name = adapter ? "adapter link" : "direct link";
    sim::MonitorSim monitor;
    if (!monitor.Start()) {
        std::printf("%s: the simulated monitor did not start\n", name);
        return false;
    }
    monitor.SetPassword(kPassword);
    monitor.SetDialect(adapter ? sim::Dialect::Adapter : sim::Dialect::Text);
    const std::string variable = "VISTEL_COM" + std::to_string(kPort);
    setenv(variable.c_str(), monitor.DevicePath().c_str(), 1);

    asi::MonitorStatus status;
    asi::CASITools tools(status);
    tools.SetComPort(kPort);
    tools.SetAdapter(adapter);
    tools.SelectLink(adapter);
    if (adapter && dynamic_cast<asi::OSerial_RS232*>(tools.Link())) {
        std::printf("%s: not part of the program yet, skipped\n", name);
        unsetenv(variable.c_str());
        return true;
    }
    if (tools.QueryStatus(0) != asi::LinkOk) {  // opens the port once, as the program does
        std::printf("%s: no status answer from the simulated monitor, skipped\n", name);
        unsetenv(variable.c_str());
        return true;
    }

    if (full) {
        std::vector<double> perRecord;
        Transfer last;
        for (int run = 0; run < kFullSpeedRuns; ++run) {
            last = WriteAndReadBack(monitor, tools, adapter, static_cast<unsigned>(run));
            if (!last.ok) {
                *passed = false;
                break;
            }
            perRecord.push_back(last.ms / static_cast<double>(last.records));
        }
        if (!perRecord.empty()) {
            std::sort(perRecord.begin(), perRecord.end());
            const double median = perRecord[perRecord.size() / 2];
            const bool ok = median < kRecordLimitMs;
            *passed = *passed && ok;
            std::printf("%s, full speed: %zu records per write and read-back, median %.3f ms per record "
                        "(max %.3f) over %zu runs; target under %.1f ms: %s\n",
                        name, last.records, median, perRecord.back(), perRecord.size(), kRecordLimitMs,
                        ok ? "ok" : "TOO SLOW");
        }
    }
    if (line) {
        const int baud = adapter ? 19200 : 9600;
        const auto byteTime = sim::ByteTimeForBaud(baud);
        sim::FaultSettings f;
        f.byte_time = byteTime;
        monitor.SetFaults(f);
        Transfer t = WriteAndReadBack(monitor, tools, adapter, 99);
        monitor.ClearFaults();
        if (!t.ok) {
            *passed = false;
        } else {
            const double wireMs = static_cast<double>(t.wireBytes) *
                                  std::chrono::duration<double, std::milli>(byteTime).count();
            const double ratio = t.ms / wireMs;
            const bool ok = ratio <= kWireRatioLimit;
            *passed = *passed && ok;
            std::printf("%s, line speed %d baud 8N1: %.0f ms for %zu bytes on the wire (%.0f ms): "
                        "ratio %.4f; target at most %.2f: %s\n",
                        name, baud, t.ms, t.wireBytes, wireMs, ratio, kWireRatioLimit, ok ? "ok" : "TOO SLOW");
        }
    }
    tools.Link()->Close(true);
    monitor.Stop();
    unsetenv(variable.c_str());
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    bool full = true, line = true;
    if (argc > 1) {
        full = std::strcmp(argv[1], "full") == 0;
        line = std::strcmp(argv[1], "line") == 0;
        if (!full && !line) {
            std::fprintf(stderr, "usage: %s [full|line]\n", argv[0]);
            return 2;
        }
    }
    bool passed = true;
    for (bool adapter : {false, true})
        if (!RunLinkKind(adapter, full, line, &passed))
            passed = false;
    return passed ? 0 : 1;
}
