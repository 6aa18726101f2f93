#pragma once
#include <cstddef>
#include <cstdint>

namespace asi {

// CRC-16/KERMIT: polynomial 0x1021 processed LSB first, initial value 0,
// no final XOR. The monitor checks configuration images with it.
std::uint16_t Crc16Kermit(const std::uint8_t* data, std::size_t length);

}  // namespace asi
