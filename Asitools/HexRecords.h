#pragma once
// The hexadecimal records of the text protocol, ":" LL AAAA TT data CC and the line end, as
// the links and the diagnosis reader read and write them.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace asi::hex {

constexpr std::size_t kMaxRecordBytes = 255 + 5;  // LL AAAA TT, data, CC

struct Record {
    std::size_t count = 0;    // LL
    std::size_t address = 0;  // AAAA
    unsigned sum = 0;         // of every byte from LL to CC
    std::array<std::uint8_t, kMaxRecordBytes> bytes{};
    const std::uint8_t* Data() const { return bytes.data() + 4; }
};

// ":" followed by exactly LL + 5 hexadecimal pairs and the line end. Anything else (odd or
// non-hex characters, a length that does not fit the line) is no record.
bool ParseRecord(std::string_view line, Record* out);

// The monitor's sums are accepted when 0 or 1 modulo 256.
inline bool SumAccepted(unsigned sum) { return (sum & 0xFF) <= 1; }

// The line starting at *pos up to and including its LF, and *pos moved past it; false when
// no LF follows.
bool NextLine(std::string_view text, std::size_t* pos, std::string_view* line);

// Appends ":" LL AAAA TT data CC CR LF in upper case; the address is taken modulo 0x10000.
void AppendRecord(std::string& out, const std::uint8_t* data, std::size_t count, unsigned address,
                  unsigned type);

}  // namespace asi::hex
