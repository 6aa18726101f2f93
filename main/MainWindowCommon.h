#pragma once
// Conversions that the main window's source files share.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>

#include <filesystem>
#include <string>

namespace mainwindow {

inline std::string Path(const QString& path) { return QFile::encodeName(path).toStdString(); }
inline QString FromPath(const std::string& path) { return QFile::decodeName(QByteArray::fromStdString(path)); }
inline std::string Utf8(const QString& text) { return text.toStdString(); }
inline QString FromUtf8(const std::string& text) { return QString::fromStdString(text); }

// Whether two paths name one file, as the file system decides: the same file reached by
// two spellings, never two files whose names differ only in case.
inline bool SameFile(const QString& a, const QString& b)
{
    if (a == b)
        return true;
    std::error_code ec;
    if (std::filesystem::equivalent(Path(a), Path(b), ec))
        return true;
    return QDir::cleanPath(QFileInfo(a).absoluteFilePath()) == QDir::cleanPath(QFileInfo(b).absoluteFilePath());
}

constexpr char kSettingsFile[] = "VISTEL.INI";
constexpr char kVendorKey[] = "\\SOFTWARE\\Kalmoor\\Vistel\\3.05";

}  // namespace mainwindow
