#pragma once
// What one record set of the diagnosis stream fills: five buffers by record address, the
// marks of the monitor image's 16-byte blocks, and the firmware the status record names.
#include <array>
#include <bitset>
#include <cstddef>
#include <cstdint>

namespace asi {

struct DiagnosisBuffers {
    static constexpr std::size_t kStatusSize = 160;
    static constexpr std::size_t kImageSize = 4096;
    static constexpr std::size_t kThirdSize = 96;
    static constexpr std::size_t kFourthSize = 16;
    static constexpr std::size_t kFifthSize = 32;
    static constexpr std::size_t kImageBlocks = 208;  // 3328 bytes the monitor sends
    static constexpr std::size_t kBlockSize = 16;

    std::array<std::uint8_t, kStatusSize> status{};
    std::array<std::uint8_t, kImageSize> image{};
    std::array<std::uint8_t, kThirdSize> third{};
    std::array<std::uint8_t, kFourthSize> fourth{};
    std::array<std::uint8_t, kFifthSize> fifth{};
    std::bitset<kImageBlocks> marks;
    bool imageComplete = false;
    double firmware = -1;  // none yet
};

// The caller's buffers a good record set is copied into (any of them may be null).
struct DiagnosisTargets {
    std::uint8_t* status = nullptr;
    std::uint8_t* image = nullptr;
    std::uint8_t* third = nullptr;
    std::uint8_t* fourth = nullptr;
    std::uint8_t* fifth = nullptr;
};

}  // namespace asi
