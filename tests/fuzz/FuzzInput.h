#pragma once
// Helpers of the fuzz targets: the input read as a stream of choices, and a scratch folder
// of the process for targets whose parser reads files.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

namespace fuzz {

// Takes values from the front of the input; an exhausted input answers zeros.
class Input {
public:
    Input(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}

    bool Empty() const { return pos_ >= size_; }
    std::size_t Remaining() const { return size_ - pos_; }

    std::uint8_t Byte() { return pos_ < size_ ? data_[pos_++] : 0; }
    bool Bool() { return Byte() & 1; }
    std::uint16_t Word() { return static_cast<std::uint16_t>(Byte() | Byte() << 8); }
    // A value in [low, high].
    int Range(int low, int high)
    {
        const unsigned span = static_cast<unsigned>(high - low) + 1;
        return low + static_cast<int>(Word() % span);
    }
    // Up to `n` bytes.
    std::string_view Bytes(std::size_t n)
    {
        n = n < Remaining() ? n : Remaining();
        std::string_view out(reinterpret_cast<const char*>(data_ + pos_), n);
        pos_ += n;
        return out;
    }
    // A length byte, then that many bytes.
    std::string_view Text() { return Bytes(Byte()); }
    std::string_view Rest() { return Bytes(Remaining()); }

private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t pos_ = 0;
};

// A folder of this process, made on first use and removed at exit.
inline const std::string& ScratchFolder()
{
    static const std::string folder = [] {
        const char* tmp = std::getenv("TMPDIR");
        std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/vistel-fuzz-XXXXXX";
        if (!::mkdtemp(pattern.data()))
            std::abort();
        static std::string removal;
        removal = pattern;
        std::atexit([] {
            std::error_code ignored;
            std::filesystem::remove_all(removal, ignored);
        });
        return pattern;
    }();
    return folder;
}

// Writes `bytes` to `name` in the scratch folder and gives its path.
inline std::string WriteScratchFile(const std::string& name, std::string_view bytes)
{
    const std::string path = ScratchFolder() + "/" + name;
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f)
        std::abort();
    if (!bytes.empty() && std::fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size())
        std::abort();
    std::fclose(f);
    return path;
}

}  // namespace fuzz
