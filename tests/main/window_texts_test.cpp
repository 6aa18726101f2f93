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
#include "TBMDLG.h"
#include "TFreigabeDlg.h"
#include "TInfoDialog.h"
#include "WindowWalk.h"

namespace fs = std::filesystem;

namespace {

class WindowTextsTest : public MainWindowFixture {
protected:
    THauptFenster* ShowIn(const char* language)
    {
        Registry(std::string("\"LangId\"=\"") + language + "\"\n");
        return Show();
    }

    // Runs `open`, which shows a modal window, and returns the German texts that every
    // window on the screen then shows besides the main window; the modal window is closed.
    QStringList GermanWhileOpen(THauptFenster* w, const std::function<void()>& open)
    {
        const QSet<QString> german = window_walk::GermanOnlyTexts(VISTEL_LANGUAGE_DATABASE);
        EXPECT_FALSE(german.isEmpty());
        QStringList found;
        QTimer::singleShot(0, [&] {
            for (QWidget* top : QApplication::topLevelWidgets())
                if (top != w && top->isVisible())
                    for (const QString& text : window_walk::GermanTextsOf(top, german))
                        found << top->objectName() + QStringLiteral(": ") + text;
            if (QWidget* modal = QApplication::activeModalWidget()) {
                Screenshot(modal, modal->objectName() + QLatin1Char('_') + w->Translator.LanguageCode());
                modal->close();
            }
        });
        open();
        return found;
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

TEST_F(WindowTextsTest, WindowsInEnglishShowNoGermanText)
{
    THauptFenster* w = ShowIn("EN");
    ASSERT_EQ(w->Translator.LanguageCode(), QStringLiteral("EN"));
    // 29 February 2024, 13:05.
    for (const auto& [offset, value] : std::vector<std::pair<int, int>>{{4, 20}, {5, 24}, {6, 2}, {7, 29}, {8, 13}, {9, 5}})
        w->Configuration->Image()[offset] = static_cast<std::uint8_t>(value);
    const struct {
        const char* window;
        std::function<void()> open;
    } cases[] = {
        {"about box", [w] { w->HelpAbout(); }},
        {"release with its protocol", [w] {
             QString name, password;
             ExecuteFreigabeDlg(w, {QStringLiteral("IDENT: \"x\"")}, name, password);
         }},
        {"bus information", [w] {
             CreateBusInfoDialog(w);
             BMDLG->Execute(w->Configuration.get(), false, false);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.window);
        const QStringList german = GermanWhileOpen(w, c.open);
        EXPECT_TRUE(german.isEmpty()) << german.join(QLatin1Char('|')).toStdString();
    }
    ASSERT_NE(BMDLG, nullptr);
    EXPECT_EQ(BMDLG->LB_DOWNLOAD_TIME->text(), QStringLiteral("29.February 2024  /  13:05"));
    EXPECT_TRUE(InfoDialog()->INFO_Memo1->toPlainText().contains(QStringLiteral(VISTEL_PROGRAM_VERSION)));
    EXPECT_EQ(InfoDialog()->windowTitle(), w->Translator.Text(QStringLiteral("InfoDialog")));
    DestroyBusInfoDialog();
}

// Pictures of the about box and of the refusal of a sync time not above the stabilisation
// time, as the message box shows it; kept where VISTEL_SCREENSHOT_DIR names a folder.
class WindowPictures : public WindowTextsTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(WindowPictures, AboutBoxAndSyncTimeMessage)
{
    THauptFenster* w = ShowIn(GetParam());
    GermanWhileOpen(w, [w] { w->HelpAbout(); });
    vistel::ui::MessageBox box(w->Translator.Text(QStringLiteral("TEXT_003")) + QStringLiteral("!\n") +
                                   w->Translator.Text(QStringLiteral("SYNC_NOT_ABOVE_STABILISATION")),
                               vistel::ui::DialogType::Error, vistel::ui::mbOK, w);
    w->Translator.TranslateDialog(&box, vistel::ui::DialogType::Error, 0);
    box.show();
    QCoreApplication::processEvents();
    Screenshot(&box, QStringLiteral("sync_message_") + QLatin1String(GetParam()));
    box.hide();
}

INSTANTIATE_TEST_SUITE_P(Languages, WindowPictures, ::testing::Values("DE", "EN"));

}  // namespace
