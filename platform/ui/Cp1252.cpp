#include "Cp1252.h"

#include <cstring>

namespace vistel::ui {

namespace {

// 0x80..0x9F; 0 marks the five bytes the code page leaves unassigned.
constexpr char16_t kHigh[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,
};

std::optional<char> ByteOf(QChar c)
{
    const char16_t u = c.unicode();
    if (u < 0x80 || (u >= 0xA0 && u <= 0xFF))
        return static_cast<char>(u);
    for (int i = 0; i < 32; ++i)
        if (kHigh[i] != 0 && kHigh[i] == u)
            return static_cast<char>(0x80 + i);
    return std::nullopt;
}

}  // namespace

QString FromCp1252(const char* bytes, std::size_t size)
{
    QString text;
    for (std::size_t i = 0; i < size && bytes[i] != 0; ++i) {
        const unsigned char b = static_cast<unsigned char>(bytes[i]);
        if (b >= 0x80 && b < 0xA0)
            text += QChar(kHigh[b - 0x80] != 0 ? kHigh[b - 0x80] : char16_t(0xFFFD));
        else
            text += QChar(char16_t(b));
    }
    return text;
}

QString FromCp1252(const std::string& bytes) { return FromCp1252(bytes.data(), bytes.size()); }

std::optional<std::string> ToCp1252(const QString& text)
{
    std::string bytes;
    bytes.reserve(text.size());
    for (QChar c : text) {
        const std::optional<char> b = ByteOf(c);
        if (!b)
            return std::nullopt;
        bytes += *b;
    }
    return bytes;
}

bool IsCp1252(QChar c) { return c.unicode() != 0 && ByteOf(c).has_value(); }

QValidator::State Cp1252Validator::validate(QString& input, int&) const
{
    for (QChar c : input)
        if (!IsCp1252(c))
            return Invalid;
    return Acceptable;
}

}  // namespace vistel::ui
