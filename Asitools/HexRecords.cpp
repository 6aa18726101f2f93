#include "HexRecords.h"

#include "LineText.h"

namespace asi::hex {
namespace {

void AppendHex(std::string& out, unsigned value, int digits)
{
    static const char hex[] = "0123456789ABCDEF";
    for (int d = digits - 1; d >= 0; --d)
        out.push_back(hex[(value >> (4 * d)) & 0xF]);
}

}  // namespace

bool ParseRecord(std::string_view line, Record* out)
{
    std::string_view body = text::WithoutLineEnd(line);
    if (body.empty() || body[0] != ':')
        return false;
    body.remove_prefix(1);
    if (body.size() % 2 != 0 || body.size() < 10 || body.size() / 2 > out->bytes.size())
        return false;
    const std::size_t n = body.size() / 2;
    for (std::size_t i = 0; i < n; ++i) {
        const int hi = text::HexDigit(body[2 * i]), lo = text::HexDigit(body[2 * i + 1]);
        if (hi < 0 || lo < 0)
            return false;
        out->bytes[i] = static_cast<std::uint8_t>(hi * 16 + lo);
    }
    if (n != static_cast<std::size_t>(out->bytes[0]) + 5)
        return false;
    out->count = out->bytes[0];
    out->address = static_cast<std::size_t>(out->bytes[1]) << 8 | out->bytes[2];
    out->sum = 0;
    for (std::size_t i = 0; i < n; ++i)
        out->sum += out->bytes[i];
    return true;
}

bool NextLine(std::string_view text, std::size_t* pos, std::string_view* line)
{
    const std::size_t lf = text.find('\n', *pos);
    if (lf == std::string_view::npos)
        return false;
    *line = text.substr(*pos, lf + 1 - *pos);
    *pos = lf + 1;
    return true;
}

void AppendRecord(std::string& out, const std::uint8_t* data, std::size_t count, unsigned address,
                  unsigned type)
{
    address &= 0xFFFF;
    unsigned sum = static_cast<unsigned>(count) + (address >> 8) + (address & 0xFF) + type;
    out.push_back(':');
    AppendHex(out, static_cast<unsigned>(count), 2);
    AppendHex(out, address, 4);
    AppendHex(out, type, 2);
    for (std::size_t i = 0; i < count; ++i) {
        AppendHex(out, data[i], 2);
        sum += data[i];
    }
    AppendHex(out, (0x100 - (sum & 0xFF)) & 0xFF, 2);
    out += "\r\n";
}

}  // namespace asi::hex
