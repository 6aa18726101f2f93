// What the windows say: titles and names from the image in their code page, help messages
// that name what could not be shown, and every text in the selected language.
#include <QCoreApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTimer>

#include <gtest/gtest.h>

#include <filesystem>

#include "MainWindowFixture.h"
#include "OASiKonfiguration.h"

namespace fs = std::filesystem;

namespace {

class WindowTextsTest : public MainWindowFixture {
protected:
    THauptFenster* ShowIn(const char* language)
    {
        Registry(std::string("\"LangId\"=\"") + language + "\"\n");
        return Show();
    }
};

// "Halle 3 – Prüfstand" as the image holds it: the en dash is byte 0x96 of Windows-1252.
const char kTitleBytes[] = "Halle 3 \x96 Pr\xFC" "fstand";
const QString kTitle = QStringLiteral("Halle 3 \u2013 Pr\u00FCfstand");

TEST_F(WindowTextsTest, TheMainWindowShowsTheTitleInTheImagesCodePage)
{
    THauptFenster* w = Show();
    w->Configuration->SetTitle(kTitleBytes);
    w->UpdateTitle();
    EXPECT_TRUE(w->windowTitle().contains(QStringLiteral(" - [") + kTitle + QLatin1Char(']')))
        << w->windowTitle().toStdString();
}

}  // namespace
