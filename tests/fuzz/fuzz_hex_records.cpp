// The text records of the monitor protocol, both codecs (the protocol's and the adapter
// link's): any text decodes without writing outside the target, a bad record stores
// nothing, and encoding then decoding gives back the bytes.
#include <cstdint>
#include <cstdlib>
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "Asitools.h"
#include "CProxy_rs232.h"
#include "FuzzInput.h"

using asi::CASITools;
using asi::CProxy_rs232;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::Input in(data, size);
    const bool roundTrip = in.Bool();
    const std::size_t targetSize = in.Range(0, 5000);

    if (!roundTrip) {
        const std::string_view text = in.Rest();
        // Exactly the target, so that the sanitizer sees any byte past its end.
        std::vector<std::uint8_t> target(targetSize, 0xA5);
        const int result = CASITools::DecodeHexRecords(target.empty() ? nullptr : target.data(), target.size(), text);
        if (result < asi::LinkOk || result > asi::LinkBadRecord)
            std::abort();
        // Only the records before a bad one are stored: a text that is one bad record
        // leaves the target untouched.
        if (result == asi::LinkBadRecord && text.find('\n') == text.size() - 1)
            for (std::uint8_t b : target)
                if (b != 0xA5)
                    std::abort();

        std::vector<std::uint8_t> image(CProxy_rs232::kImageSize, 0xA5);
        std::size_t end = 0;
        const int parsed = CProxy_rs232::ParseHexLines(image.data(), text, &end);
        if (parsed < 0 || parsed > 3 || end > CProxy_rs232::kImageSize)
            std::abort();
        (void)CProxy_rs232::ParseHexLines(nullptr, text, nullptr);
        return 0;
    }

    // Encoding: any bytes, any record length the protocol allows, decode to the same bytes.
    const std::size_t recordLength = in.Range(0, 256);
    const std::string_view rest = in.Rest();
    const std::vector<std::uint8_t> bytes(rest.begin(), rest.end());
    if (bytes.size() > 0x10000)
        return 0;  // more than the 16-bit record addresses reach
    const std::string records = CASITools::EncodeHexRecords(bytes.data(), bytes.size(), recordLength);
    if (recordLength < 1 || recordLength > 255) {
        if (!records.empty())
            std::abort();
        return 0;
    }
    if (bytes.empty()) {
        if (CASITools::DecodeHexRecords(nullptr, 0, records) != asi::LinkNoRecord)
            std::abort();
        return 0;
    }
    std::vector<std::uint8_t> decoded(bytes.size());
    if (CASITools::DecodeHexRecords(decoded.data(), decoded.size(), records) != asi::LinkOk || decoded != bytes)
        std::abort();
    // Every line is a record the classifier accepts.
    asi::MonitorStatus status;
    CASITools tools(status);
    for (std::size_t pos = 0; pos < records.size();) {
        const std::size_t lf = records.find('\n', pos);
        if (tools.ClassifyReply(std::string_view(records).substr(pos, lf + 1 - pos)) != asi::ReplyCode::Record)
            std::abort();
        pos = lf + 1;
    }

    // The adapter's records: one record at any address inside the image.
    const std::size_t count = std::min<std::size_t>(bytes.size(), 255);
    const unsigned address = static_cast<unsigned>(targetSize % (CProxy_rs232::kImageSize - count + 1));
    const std::string line = CProxy_rs232::FormatHexRecord(bytes.data(), count, address);
    std::vector<std::uint8_t> image(CProxy_rs232::kImageSize);
    std::size_t end = 0;
    if (CProxy_rs232::ParseHexLines(image.data(), line, &end) != 0 || end != address + count ||
        std::memcmp(image.data() + address, bytes.data(), count) != 0)
        std::abort();
    return 0;
}
