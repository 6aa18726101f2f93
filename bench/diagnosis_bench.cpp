// The diagnosis reader against the line.
//  1. Full speed: the reader on a link that has every line ready at once, so all the time
//     is the reader's own (reading, showing, decoding and handing over). Target: below
//     0.1 ms per record.
//  2. Emulated 9600 baud on the direct link against the simulated monitor: from the end
//     record's last byte on the line to the set being handed over, and when the window's
//     200 ms timer would show it. Target: every set shown at the first tick after its end
//     record, that is within one tick.
// Exit code 0 when both targets hold.
#include "Asitools.h"
#include "CProxy_rs232.h"
#include "MonitorSim.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

constexpr const char* kEnd = ":00000001FF\r\n";
constexpr double kRecordLimitMs = 0.1;
constexpr auto kTick = 200ms;

// Hands out one record set after the other, without waiting.
class ReadyLink : public asi::CiRS232 {
public:
    ReadyLink()
    {
        std::vector<std::uint8_t> status(160, 0x11);
        status[2] = 2;
        status[3] = 3;
        lines_.push_back(asi::CProxy_rs232::FormatHexRecord(status.data(), status.size(), 0));
        std::vector<std::uint8_t> block(16, 0x5A);
        for (unsigned k = 0; k < 16; ++k)
            lines_.push_back(asi::CProxy_rs232::FormatHexRecord(block.data(), 16, 4096 + 16 * k));
        lines_.push_back(asi::CProxy_rs232::FormatHexRecord(block.data(), 16, 0x4000));
        lines_.push_back(kEnd);
    }
    int Open() override { return 0; }
    int ReceiveLine(char* buffer, int, char) override
    {
        const std::string& line = lines_[next_];
        next_ = (next_ + 1) % lines_.size();
        std::memcpy(buffer, line.c_str(), line.size() + 1);
        ++records;
        return 0;
    }
    std::atomic<long> records{0};

private:
    std::vector<std::string> lines_;
    std::size_t next_ = 0;
};

bool FullSpeed()
{
    asi::MonitorStatus status;
    asi::CASITools tools(status);
    auto owned = std::make_unique<ReadyLink>();
    ReadyLink* link = owned.get();
    tools.SetLink(std::move(owned));
    std::vector<std::uint8_t> statusBlock(160), image(4096), third(96), fourth(16), fifth(32);
    const auto start = Clock::now();
    tools.StartDiagnosis(statusBlock.data(), image.data(), third.data(), fourth.data(), fifth.data());
    long shown = 0;
    while (Clock::now() - start < 2s) {
        shown += tools.CopyDiagnosisBuffers() ? 1 : 0;
        std::this_thread::sleep_for(kTick / 20);
    }
    const long records = link->records;
    const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    const int result = status.diagnosisResult;  // the stop ends the set in progress with 6
    tools.StopDiagnosis();
    const double perRecord = ms / static_cast<double>(records);
    std::printf("full speed: %ld records in %.0f ms, %.4f ms per record (target < %.1f), result %d, %ld copies taken\n",
                records, ms, perRecord, kRecordLimitMs, result, shown);
    return perRecord < kRecordLimitMs && result == asi::LinkOk && statusBlock[0] == 0x11;
}

bool LineSpeed()
{
    constexpr int kPort = 191;
    sim::MonitorSim monitor;
    if (!monitor.Start()) {
        std::printf("9600 baud: the simulated monitor did not start\n");
        return false;
    }
    setenv(("VISTEL_COM" + std::to_string(kPort)).c_str(), monitor.DevicePath().c_str(), 1);
    sim::FaultSettings line;
    line.byte_time = sim::ByteTimeForBaud(9600);
    monitor.SetFaults(line);
    monitor.SetState(sim::MonitorState::Protective);
    monitor.SetDiagnosisStream(true);
    monitor.SetStreamInterval(50ms);

    asi::MonitorStatus status;
    asi::CASITools tools(status);
    tools.SetComPort(kPort);
    tools.SetAdapter(false);
    tools.SelectLink(false);
    std::vector<std::uint8_t> statusBlock(160), image(4096), third(96), fourth(16), fifth(32);
    tools.StartDiagnosis(statusBlock.data(), image.data(), third.data(), fourth.data(), fifth.data());

    // The end record is queued when the line before it has gone out; its last byte is on
    // the line 13 byte times later.
    const auto endOnLine = 13 * line.byte_time;
    const auto start = Clock::now();
    auto nextTick = start + kTick;
    std::vector<double> decodeMs, shownMs;
    Clock::time_point pendingEnd{};
    bool pending = false;
    while (Clock::now() - start < 8s) {
        std::this_thread::sleep_for(1ms);
        const auto now = Clock::now();
        if (now >= nextTick) {
            if (pending) {
                shownMs.push_back(std::chrono::duration<double, std::milli>(now - pendingEnd).count());
                pending = false;
            }
            nextTick += kTick;
        }
        if (!tools.CopyDiagnosisBuffers())
            continue;
        Clock::time_point end{};
        for (const sim::SentLine& l : monitor.SentLines())
            if (l.text == kEnd && l.time + endOnLine <= now)
                end = l.time + endOnLine;
        decodeMs.push_back(std::chrono::duration<double, std::milli>(now - end).count());
        pendingEnd = end;
        pending = true;
    }
    tools.StopDiagnosis();
    monitor.Stop();
    if (decodeMs.empty()) {
        std::printf("9600 baud: no record set came\n");
        return false;
    }
    const double worstDecode = *std::max_element(decodeMs.begin(), decodeMs.end());
    const double worstShown = shownMs.empty() ? 0 : *std::max_element(shownMs.begin(), shownMs.end());
    std::printf("9600 baud: %zu sets; end record to handed over at most %.1f ms; to shown by the 200 ms timer at "
                "most %.1f ms (target <= %lld + %.1f)\n",
                decodeMs.size(), worstDecode, worstShown, static_cast<long long>(kTick.count()), worstDecode);
    // Shown at the first tick after its end: never more than one tick plus the hand-over.
    return worstDecode < 20 && worstShown <= static_cast<double>(kTick.count()) + worstDecode;
}

}  // namespace

int main()
{
    const bool fast = FullSpeed();
    const bool slow = LineSpeed();
    std::printf("%s\n", fast && slow ? "targets met" : "TARGETS MISSED");
    return fast && slow ? 0 : 1;
}
