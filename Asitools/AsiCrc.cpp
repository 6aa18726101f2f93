/*
 * Computes a table-free CRC bit by bit; 0x8408 is 0x1021 bit-reversed for right shifts, and empty
 * input gives 0.
 */
#include "AsiCrc.h"

namespace asi {

std::uint16_t Crc16Kermit(const std::uint8_t* data, std::size_t length)
{
    std::uint16_t crc = 0;
    for (std::size_t i = 0; i < length; ++i) {
        crc ^= data[i];
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 1) ? static_cast<std::uint16_t>((crc >> 1) ^ 0x8408) : static_cast<std::uint16_t>(crc >> 1);
    }
    return crc;
}

}  // namespace asi
