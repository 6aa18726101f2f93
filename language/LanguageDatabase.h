#pragma once
// Opening the language database at program start.
#include <QString>

#include <memory>

namespace vistel::db {
class Database;
}

// The database file in the common data folder.
inline constexpr char kLanguageDatabaseFile[] = "SPRACHEN3.MDB";

// Opens the language database of `commonDataFolder` (the folder that holds it, "" when it
// could not be determined) read-only. Without it the program cannot show a single text:
// "Could not open data source file" (caption "SPRACHEN3.MDB"), then the process ends with 1.
std::unique_ptr<vistel::db::Database> OpenLanguageDatabase(const QString& commonDataFolder);

// Shows a start-up failure in a plain box and ends the process with exit code 1.
[[noreturn]] void EndStart(const QString& text, const QString& caption);
