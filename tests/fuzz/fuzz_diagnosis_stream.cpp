// Record sets of the diagnosis stream (separated by NUL bytes in the input) to the decoder:
// nothing is written outside its buffers, a set is taken whole or not at all, and a taken
// image stays complete.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string_view>
#include <vector>

#include "Asitools.h"

namespace {

// The decoder needs no line; a reader started on this one ends at once.
class NoLink : public asi::CiRS232 {
public:
    int Open() override { return -1; }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    asi::MonitorStatus status;
    asi::CASITools tools(status);
    tools.SetLink(std::make_unique<NoLink>());
    // Exactly the buffers' sizes, so that the sanitizer sees any byte past their ends.
    std::vector<std::uint8_t> block(160), image(4096), third(96), fourth(16), fifth(32);
    tools.StartDiagnosis(block.data(), image.data(), third.data(), fourth.data(), fifth.data());
    tools.StopDiagnosis();

    const std::string_view input(reinterpret_cast<const char*>(data), size);
    bool complete = false;
    std::size_t pos = 0;
    while (pos <= input.size()) {
        std::size_t end = input.find('\0', pos);
        if (end == std::string_view::npos)
            end = input.size();
        const std::string_view set = input.substr(pos, end - pos);
        pos = end + 1;

        const std::vector<std::uint8_t> before = block;
        const int result = tools.DecodeDiagnosisRecords(set);
        if (result < asi::LinkOk || result > asi::LinkBadRecord)
            std::abort();
        const bool taken = tools.CopyDiagnosisBuffers();
        if (taken != (result == asi::LinkOk))
            std::abort();
        if (!taken && block != before)
            std::abort();
        if (complete && !status.imageComplete)
            std::abort();
        complete = status.imageComplete != 0;
    }
    return 0;
}
