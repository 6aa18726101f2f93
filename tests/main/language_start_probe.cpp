// Starts the language service the way the program does: language_start_probe <common data folder>.
// Prints "started" when the database and both tables are there.
#include <QApplication>

#include <cstdio>

#include "Database.h"
#include "Language.h"
#include "LanguageDatabase.h"

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    auto database = OpenLanguageDatabase(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString());
    Translate translator(*database);
    translator.LoadTables(nullptr, nullptr);
    std::printf("started %s\n", translator.Text(TextKey("OKBtn")).toUtf8().constData());
    return 0;
}
