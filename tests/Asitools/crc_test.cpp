/*
 * Compares what asi::Crc16Kermit computes over short texts with fixed expected values.
 */
#include "AsiCrc.h"

#include <gtest/gtest.h>

#include <cstring>

TEST(Crc16Kermit, CheckValueAndEdges)
{
    struct Case { const char* text; std::uint16_t crc; };
    const Case cases[] = {
        {"123456789", 0x2189},
        {"", 0x0000},
        {"A", 0x538D},
    };
    for (const auto& c : cases) {
        auto bytes = reinterpret_cast<const std::uint8_t*>(c.text);
        // strlen keeps the terminating zero out of the checksum: "A" is one byte.
        EXPECT_EQ(asi::Crc16Kermit(bytes, std::strlen(c.text)), c.crc) << c.text;
    }
}
