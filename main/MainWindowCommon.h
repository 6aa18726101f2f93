#pragma once
// Conversions that the main window's source files share.
#include <QFile>
#include <QString>

#include <string>

namespace mainwindow {

inline std::string Path(const QString& path) { return QFile::encodeName(path).toStdString(); }
inline QString FromPath(const std::string& path) { return QFile::decodeName(QByteArray::fromStdString(path)); }
inline std::string Utf8(const QString& text) { return text.toStdString(); }
inline QString FromUtf8(const std::string& text) { return QString::fromStdString(text); }

constexpr char kSettingsFile[] = "VISTEL.INI";
constexpr char kVendorKey[] = "\\SOFTWARE\\Kalmoor\\Vistel\\3.05";

}  // namespace mainwindow
