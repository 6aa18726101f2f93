// Text records as the monitor writes and checks them. Deliberately self-contained:
// the link code has its own codec, and the two must not share a mistake.
#include "MonitorSim.h"

namespace sim {

namespace {

constexpr char kHex[] = "0123456789ABCDEF";

void PutByte(std::string& out, std::uint8_t b) {
  out.push_back(kHex[b >> 4]);
  out.push_back(kHex[b & 0x0F]);
}

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

}  // namespace

std::string FormatRecord(std::uint16_t address, const std::uint8_t* data, std::size_t count,
                         std::uint8_t type) {
  std::string out;
  out.reserve(13 + 2 * count);
  out.push_back(':');
  const auto len = static_cast<std::uint8_t>(count);
  const auto hi = static_cast<std::uint8_t>(address >> 8);
  const auto lo = static_cast<std::uint8_t>(address & 0xFF);
  unsigned sum = len + hi + lo + type;
  PutByte(out, len);
  PutByte(out, hi);
  PutByte(out, lo);
  PutByte(out, type);
  for (std::size_t i = 0; i < count; ++i) {
    PutByte(out, data[i]);
    sum += data[i];
  }
  PutByte(out, static_cast<std::uint8_t>(-sum & 0xFF));
  out += "\r\n";
  return out;
}

std::optional<Record> ParseRecord(std::string_view line) {
  if (!line.empty() && line.back() == '\n') line.remove_suffix(1);
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  // ":" LL AAAA TT CC at the least, and whole byte pairs after the mark.
  if (line.size() < 11 || line[0] != ':' || (line.size() - 1) % 2 != 0) return std::nullopt;
  std::vector<std::uint8_t> bytes;
  bytes.reserve((line.size() - 1) / 2);
  unsigned sum = 0;
  for (std::size_t i = 1; i + 1 < line.size(); i += 2) {
    const int h = HexValue(line[i]);
    const int l = HexValue(line[i + 1]);
    if (h < 0 || l < 0) return std::nullopt;
    bytes.push_back(static_cast<std::uint8_t>(h * 16 + l));
    sum += bytes.back();
  }
  if (bytes.size() != 5u + bytes[0] || (sum & 0xFF) != 0) return std::nullopt;
  Record r;
  r.address = static_cast<std::uint16_t>(bytes[1] << 8 | bytes[2]);
  r.type = bytes[3];
  r.data.assign(bytes.begin() + 4, bytes.end() - 1);
  return r;
}

std::chrono::nanoseconds ByteTimeForBaud(int baud) {
  if (baud <= 0) return std::chrono::nanoseconds{0};
  return std::chrono::nanoseconds{10'000'000'000LL / baud};
}

}  // namespace sim
