/*
 * Opens the language database read-only and hands ownership to the caller; a null result ends the
 * process through a message box, so callers need no null check.
 */
#include "LanguageDatabase.h"

#include <QDir>

#include <cstdlib>

#include "Database.h"
#include "MessageBox.h"

void EndStart(const QString& text, const QString& caption)
{
    vistel::ui::ShowSystemMessage(text, caption);
    std::exit(1);
}

std::unique_ptr<vistel::db::Database> OpenLanguageDatabase(const QString& commonDataFolder)
{
    std::unique_ptr<vistel::db::Database> database;
    if (!commonDataFolder.isEmpty()) {
        const QString path = QDir(commonDataFolder).filePath(QLatin1String(kLanguageDatabaseFile));
        database = vistel::db::Database::OpenReadOnly(QFile::encodeName(path).toStdString());
    }
    // Covers an empty folder name, where no open was tried, as well as an open that returned null.
    if (!database)
        EndStart(QStringLiteral("Could not open data source file"), QLatin1String(kLanguageDatabaseFile));
    return database;
}
