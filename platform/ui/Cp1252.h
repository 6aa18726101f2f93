#pragma once
// Names and titles in the configuration image are bytes of Windows-1252, the code page of
// existing configuration files. The windows convert at their edge with these functions, so
// a file keeps the same bytes whichever side wrote it.
#include <QString>
#include <QValidator>

#include <cstddef>
#include <optional>
#include <string>

namespace vistel::ui {

// Bytes up to the first zero or `size`, whichever comes first; the five unassigned bytes
// come through as U+FFFD.
QString FromCp1252(const char* bytes, std::size_t size);
QString FromCp1252(const std::string& bytes);
// None when a character has no byte in the code page.
std::optional<std::string> ToCp1252(const QString& text);
bool IsCp1252(QChar c);

// Refuses characters outside the code page as the user types them.
class Cp1252Validator : public QValidator {
public:
    using QValidator::QValidator;
    State validate(QString& input, int& pos) const override;
};

}  // namespace vistel::ui
