// Creates the catalogue form the way the program does: datendlg_start_probe <database file>.
// Prints "started" when the table "devices" could be read.
#include <QApplication>

#include <cstdio>

#include "Database.h"
#include "TDatenDlg.h"

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    auto database = vistel::db::Database::OpenReadOnly(argc > 1 ? argv[1] : "");
    TDatenDlg form(database.get(), TDatenDlg::Options{});
    std::printf("started %d\n", form.GetMaxIconIndex());
    return 0;
}
