// The monitor's answers on the text protocol: the reply classifier, the status answer
// parser and the short commands and the read dialogue that take lines from the monitor.
// Any lines give one of the documented results and touch nothing outside the buffers.
//
// Input: a flag byte, then the lines the monitor sends, each ending in LF. A line that
// starts with byte 1 arrives as a piece of an over-long line, one that starts with byte 2
// is silence (time-out).
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "Asitools.h"
#include "FuzzInput.h"
#include "ScriptedLink.h"

using asi::CASITools;
using asi::ReplyCode;

namespace {

struct Line {
    int rc;
    std::string text;
};

std::vector<Line> Lines(std::string_view text)
{
    std::vector<Line> lines;
    std::size_t pos = 0;
    while (pos < text.size() && lines.size() < 400) {
        std::size_t end = text.find('\n', pos);
        end = end == std::string_view::npos ? text.size() : end + 1;
        std::string line(text.substr(pos, end - pos));
        pos = end;
        int rc = 0;
        if (!line.empty() && (line[0] == '\x01' || line[0] == '\x02')) {
            rc = line[0] == '\x01' ? -2 : -1;
            line.erase(0, 1);
        }
        lines.push_back({rc, std::move(line)});
    }
    return lines;
}

// A protocol object whose monitor answers with the lines, from the first one on.
std::unique_ptr<CASITools> Talking(asi::MonitorStatus& status, const std::vector<Line>& lines, bool adapter,
                                   testlink::RecordingHost& host)
{
    auto tools = std::make_unique<CASITools>(status, &host);
    auto link = std::make_unique<testlink::ScriptedLink>();
    for (const Line& l : lines)
        link->Result(l.rc, l.text);
    tools->SetLink(std::move(link));
    tools->SetAdapter(adapter);
    return tools;
}

bool KnownResult(int r)
{
    switch (r) {
    case asi::LinkOk: case asi::LinkNoRecord: case asi::LinkTargetTooSmall: case asi::LinkBadRecord:
    case asi::LinkNotOpen: case asi::LinkAborted: case asi::LinkProtocolError: case asi::LinkMonitorError:
    case asi::LinkPasswordRefused: case asi::LinkStartRefused: case asi::LinkUnknownVariant:
    case asi::LinkNoAnswer: case asi::LinkNoReply: case asi::LinkLineTooLong:
        return true;
    default:
        return false;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::Input in(data, size);
    const std::uint8_t flags = in.Byte();
    const bool adapter = flags & 1;
    const std::vector<Line> lines = Lines(in.Rest());
    asi::MonitorStatus status;
    testlink::RecordingHost host;

    {
        CASITools tools(status, &host);
        for (const Line& l : lines) {
            const ReplyCode code = tools.ClassifyReply(l.text);
            if (static_cast<int>(code) < 0 || static_cast<int>(code) > 14)
                std::abort();
        }
    }

    auto tools = Talking(status, lines, adapter, host);
    const int result = tools->QueryStatus(flags & 2 ? 100 : 0, false, flags & 4);
    if (!KnownResult(result) || status.result != result)
        std::abort();
    const char variant = status.variant;
    if (tools->QueryStatus(0, true) != result || status.variant != variant)
        std::abort();  // the snapshot answers as the live query did
    (void)status.StatusText1();
    (void)status.StatusText2();
    (void)status.ErrorText();

    if (!KnownResult(Talking(status, lines, adapter, host)->ProbeMonitor()))
        std::abort();
    if (!KnownResult(Talking(status, lines, adapter, host)->StartMonitor()))
        std::abort();
    if (!KnownResult(Talking(status, lines, adapter, host)->ChangePassword("alt1", "neu2")))
        std::abort();
    std::string answer;
    if (!KnownResult(Talking(status, lines, adapter, host)->Validate("Name", "pass", "202612311200", &answer, flags & 8)))
        std::abort();
    std::uint8_t slaves[32];
    std::uint8_t kept[32];
    for (int i = 0; i < 32; ++i)
        slaves[i] = kept[i] = static_cast<std::uint8_t>(i * 3);
    const int read = Talking(status, lines, adapter, host)->ReadDetectedSlaves(slaves);
    if (!KnownResult(read) || (read != asi::LinkOk && std::memcmp(slaves, kept, sizeof slaves) != 0))
        std::abort();  // a failed query leaves the caller's table as it was

    // The read dialogue on its worker thread.
    auto reader = Talking(status, lines, adapter, host);
    if (reader->StartRead(flags & 16) == asi::LinkOk) {
        reader->JoinWorker();
        if (!status.done || !KnownResult(status.result))
            std::abort();
        const std::string text = reader->WorkerText();
        std::vector<std::uint8_t> image(4096);
        (void)CASITools::DecodeHexRecords(image.data(), image.size(), text);
    }
    return 0;
}
