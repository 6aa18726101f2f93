#include "Cp1252.h"

#include "Cp1252Table.h"

#include <cstring>

namespace vistel::ui {

namespace {

std::optional<char> ByteOf(QChar c)
{
    const int b = codepage::UnicodeToCp1252(c.unicode());
    if (b < 0)
        return std::nullopt;
    return static_cast<char>(b);
}

}  // namespace

QString FromCp1252(const char* bytes, std::size_t size)
{
    QString text;
    for (std::size_t i = 0; i < size && bytes[i] != 0; ++i) {
        text += QChar(codepage::Cp1252ToUnicode(static_cast<unsigned char>(bytes[i])));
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
