#pragma once
// Windows-1252: bytes below 0x80 and from 0xA0 stand for the same code points; the bytes
// 0x80..0x9F stand for the code points of this table.
namespace vistel::codepage {

// 0 marks the five bytes the code page leaves unassigned.
inline constexpr char16_t kCp1252High[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,
};

// The code point of a byte; U+FFFD for an unassigned one.
constexpr char16_t Cp1252ToUnicode(unsigned char byte)
{
    if (byte < 0x80 || byte >= 0xA0)
        return byte;
    const char16_t u = kCp1252High[byte - 0x80];
    return u != 0 ? u : char16_t(0xFFFD);
}

// The byte of a code point; -1 when the code page has none.
constexpr int UnicodeToCp1252(char16_t u)
{
    if (u < 0x80 || (u >= 0xA0 && u <= 0xFF))
        return u;
    for (int i = 0; i < 32; ++i)
        if (kCp1252High[i] != 0 && kCp1252High[i] == u)
            return 0x80 + i;
    return -1;
}

}  // namespace vistel::codepage
