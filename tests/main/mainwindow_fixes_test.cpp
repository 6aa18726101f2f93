// The main window's status panels, recent files, tool-bar glyphs and Qt's own texts in the
// selected language.
#include <QAction>
#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QToolBar>
#include <QToolButton>

#include <gtest/gtest.h>

#include <fstream>
#include <set>

#include "IniFile.h"
#include "MainWindowFixture.h"
#include "MainWindowStatusPanel.h"
#include "MainWindowTestAccess.h"
#include "ToolGlyphs.h"

namespace {

using StatusPanelTest = MainWindowFixture;

// Sets a text too long for the panel and then a short one, so the second half shows that the
// shortening is worked out anew for each text and not kept from the last one.
TEST_F(StatusPanelTest, ATextThatDoesNotFitEndsWithAnEllipsisAndShowsWholeAsTooltip)
{
    THauptFenster* window = Show();
    // The cast gives access to IsElided and ShownText. A null result ends the test here, before
    // the pointer is used.
    auto* panel = dynamic_cast<StatusPanel*>(MainWindowTestAccess::StatusPanels(*window)[0]);
    ASSERT_NE(panel, nullptr);
    const QString longText = QStringLiteral(
        "Konfiguration wird in den Sicherheitsmonitor geschrieben, bitte warten Sie bis zum Ende der Übertragung");
    panel->setText(longText);
    EXPECT_TRUE(panel->IsElided());
    const QString shown = panel->ShownText();
    // The ellipsis is the single character U+2026, so chopped(1) below removes exactly it and the
    // rest must be an unchanged beginning of the long text.
    EXPECT_TRUE(shown.endsWith(QChar(0x2026))) << shown.toStdString();
    EXPECT_TRUE(longText.startsWith(shown.chopped(1))) << shown.toStdString();
    EXPECT_LE(panel->fontMetrics().horizontalAdvance(shown), panel->contentsRect().width());
    // A long text never widens its panel or the window.
    EXPECT_EQ(panel->width(), 250);

    panel->setText(QStringLiteral("Bereit"));
    EXPECT_FALSE(panel->IsElided());
    EXPECT_EQ(panel->ShownText(), QStringLiteral("Bereit"));
}

using RecentFilesTest = MainWindowFixture;

// The list grows from [B] to [b, B]. The third name is the first file by another spelling, so it
// replaces that entry and moves to the top, giving [./B, b] and not three entries.
TEST_F(RecentFilesTest, NamesThatDifferOnlyInCaseAreTwoFilesButOneFileIsOneEntry)
{
    THauptFenster* window = Start();
    const QString folder = QString::fromStdString(root_.path());
    // Two real files with different contents. This needs a file system that tells upper from lower
    // case, or the second stream would overwrite the first file.
    std::ofstream(root_ / "B.WQ3") << "x";
    std::ofstream(root_ / "b.wq3") << "y";
    for (const QString& name : {folder + QStringLiteral("/B.WQ3"), folder + QStringLiteral("/b.wq3"),
                                folder + QStringLiteral("/./B.WQ3")}) {
        window->CurrentFileName = name;
        window->AddRecentFile();
    }
    ASSERT_EQ(MainWindowTestAccess::RecentFiles(*window).size(), 2);
    EXPECT_EQ(MainWindowTestAccess::RecentFiles(*window)[0], folder + QStringLiteral("/./B.WQ3"));
    EXPECT_EQ(MainWindowTestAccess::RecentFiles(*window)[1], folder + QStringLiteral("/b.wq3"));
    // The entry is stored as "/./B.WQ3" and removed by its plain spelling, so the match is by file
    // and not by text.
    window->RemoveRecentFile(folder + QStringLiteral("/B.WQ3"));
    EXPECT_EQ(MainWindowTestAccess::RecentFiles(*window), QStringList{folder + QStringLiteral("/b.wq3")});
}

TEST_F(RecentFilesTest, TheSettingsKeepNamesThatDifferOnlyInCase)
{
    Start();
    const std::string settings = HauptFenster->SettingsFileName().toStdString();
    // The window goes before the settings are edited, so the second start reads what is written
    // below.
    DestroyApplicationForms();
    {
        vistel::settings::IniFile ini(settings);
        ini.WriteString("LastFiles", "File0", root_ / "B.WQ3");
        ini.WriteString("LastFiles", "File1", root_ / "b.wq3");
        // File2 repeats File0. Reading the three entries must give two, in their first order.
        ini.WriteString("LastFiles", "File2", root_ / "B.WQ3");
        ini.UpdateFile();
    }
    THauptFenster* window = Start();
    EXPECT_EQ(MainWindowTestAccess::RecentFiles(*window),
              (QStringList{QString::fromStdString(root_ / "B.WQ3"), QString::fromStdString(root_ / "b.wq3")}));
}

using ToolBarTest = MainWindowFixture;

// Mean alpha from 0 to 255 over the whole image, transparent pixels included: a quarter of the
// pixels opaque gives 63.75. The image must have at least one pixel, as the sum is divided by the
// area.
double MeanAlpha(const QImage& image)
{
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    double sum = 0;
    for (int y = 0; y < argb.height(); ++y)
        for (int x = 0; x < argb.width(); ++x)
            sum += qAlpha(argb.pixel(x, y));
    return sum / (argb.width() * argb.height());
}

// Mean HSV saturation from 0 to 255 over the pixels that are not fully transparent, since the
// empty background would pull the mean down. One red and one grey pixel on a clear background give
// 127.5. A fully transparent image gives 0.
double MeanSaturation(const QImage& image)
{
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    double sum = 0;
    int n = 0;
    for (int y = 0; y < argb.height(); ++y)
        for (int x = 0; x < argb.width(); ++x)
            if (qAlpha(argb.pixel(x, y)) > 0) {
                sum += QColor::fromRgba(argb.pixel(x, y)).hsvSaturation();
                ++n;
            }
    return n ? sum / n : 0;
}

// Compares the glyphs by their pixels and not by their file names, so two buttons that draw the
// same picture are caught.
TEST_F(ToolBarTest, EveryButtonHasAGlyphOfItsOwnAndAVisiblyDisabledLook)
{
    THauptFenster* window = Show();
    window->Button(QStringLiteral("SaveButton"))->setEnabled(true);
    window->Button(QStringLiteral("CheckButton"))->setEnabled(true);
    MainWindowTestAccess::StatusPanels(*window)[0]->setText(QStringLiteral(
        "Konfiguration wird in den Sicherheitsmonitor geschrieben, bitte warten Sie bis zum Ende der Übertragung"));
    Screenshot(window, QStringLiteral("toolbar_de"));
    window->Item(QStringLiteral("LanguageItem_EN"))->trigger();
    MainWindowTestAccess::StatusPanels(*window)[0]->setText(QStringLiteral(
        "The configuration is being written into the safety monitor, please wait for the transfer to end"));
    Screenshot(window, QStringLiteral("toolbar_en"));
    if (!qEnvironmentVariableIsEmpty("VISTEL_SCREENSHOT_DIR")) {
        QList<QToolButton*> all = MainWindowTestAccess::SpeedBar(*window)->findChildren<QToolButton*>();
        // Holds the enabled states in the order of the button list, so the loop after the
        // screenshot can put them back by index.
        QList<bool> was;
        for (QToolButton* b : all) {
            was << b->isEnabled();
            b->setEnabled(true);
        }
        Screenshot(MainWindowTestAccess::SpeedBar(*window), QStringLiteral("toolbar_enabled"));
        for (int i = 0; i < all.size(); ++i) all[i]->setEnabled(was[i]);
    }
    std::set<QByteArray> seen;
    int buttons = 0;
    QStringList names;
    for (QToolButton* button : MainWindowTestAccess::SpeedBar(*window)->findChildren<QToolButton*>()) {
        // Skips the buttons that Qt adds to a tool bar itself, such as the extension arrow; they
        // would upset the count below.
        if (button->objectName().isEmpty() || button->objectName().startsWith(QLatin1String("qt_")))
            continue;
        ++buttons;
        names << button->objectName();
        SCOPED_TRACE(button->objectName().toStdString());
        const QIcon icon = button->icon();
        ASSERT_FALSE(icon.isNull());
        // The icon is asked for both modes directly, so the result does not depend on whether the
        // button is enabled at the moment.
        const QImage normal = icon.pixmap(QSize(20, 20), QIcon::Normal).toImage();
        const QImage disabled = icon.pixmap(QSize(20, 20), QIcon::Disabled).toImage();
        // QByteArray copies the pixels, which it must, because the converted image is a temporary
        // that ends with this statement. The bytes serve as the key in the set.
        QByteArray bits(reinterpret_cast<const char*>(normal.convertToFormat(QImage::Format_ARGB32).constBits()),
                        int(normal.sizeInBytes()));
        EXPECT_TRUE(seen.insert(bits).second) << "glyph shared with another button";
        // A mean above 20 of 255 needs about 8 percent of the area opaque, so an almost empty
        // glyph fails.
        EXPECT_GT(MeanAlpha(normal), 20.0);
        // Disabled glyphs must be less than half as opaque as the normal ones and, by the next
        // check, nearly grey.
        EXPECT_LT(MeanAlpha(disabled), MeanAlpha(normal) * 0.5);
        EXPECT_LT(MeanSaturation(disabled), 10.0);
    }
    // A button added to or taken from the bar must change this number. The names in the message
    // show which one it was.
    EXPECT_EQ(buttons, 21) << "buttons: " << names.join(QLatin1Char(' ')).toStdString();
    // The stop state of the start/stop button has its own glyph too.
    const QImage stop = THauptFenster::ToolGlyph(QStringLiteral("StopButton")).pixmap(20, 20).toImage();
    const QImage start = THauptFenster::ToolGlyph(QStringLiteral("StartStopButton")).pixmap(20, 20).toImage();
    EXPECT_FALSE(stop.isNull());
    EXPECT_NE(stop, start);
}

TEST_F(ToolBarTest, TheGlyphFilesOfTheBuildAreUsedWhenPresent)
{
    std::filesystem::create_directories(root_ / "prefix/share/vistel3/BITMAPS");
    QImage marker(20, 20, QImage::Format_ARGB32);
    marker.fill(QColor(255, 0, 255));
    // The file name is "tool_" and the button's object name in small letters. It is saved before
    // the start, as the icon is read right after it.
    ASSERT_TRUE(marker.save(QString::fromStdString(root_ / "prefix/share/vistel3/BITMAPS/tool_helpbutton.png")));
    THauptFenster* window = Start();
    const QImage shown = window->Button(QStringLiteral("HelpButton"))->icon().pixmap(20, 20).toImage();
    EXPECT_EQ(QColor(shown.pixel(10, 10)), QColor(255, 0, 255));
    EXPECT_EQ(shown.size(), QSize(20, 20));
}

using QtTranslationTest = MainWindowFixture;

// Builds a new box at each call, so the text comes from the translators installed at that moment.
// A box kept from before the switch could still show the old language.
QString CancelText()
{
    QDialogButtonBox box(QDialogButtonBox::Cancel | QDialogButtonBox::Open);
    return box.button(QDialogButtonBox::Cancel)->text();
}

// Goes from German to English and back, so a translator that is not removed, or not installed a
// second time, shows up.
TEST_F(QtTranslationTest, QtsOwnDialogsSpeakTheSelectedLanguageAndSwitchWithIt)
{
    THauptFenster* window = Show();
    EXPECT_TRUE(window->Translator.HasQtTranslations());
    EXPECT_EQ(CancelText(), QStringLiteral("Abbrechen"));
    window->Item(QStringLiteral("LanguageItem_EN"))->trigger();
    EXPECT_EQ(CancelText(), QStringLiteral("Cancel"));
    // Without a matching translation Qt returns the source text, so this equality means that the
    // German texts are gone.
    EXPECT_EQ(QCoreApplication::translate("QFileDialog", "Look in:"), QStringLiteral("Look in:"));
    window->Item(QStringLiteral("LanguageItem_DE"))->trigger();
    EXPECT_EQ(CancelText(), QStringLiteral("Abbrechen"));
    EXPECT_EQ(QCoreApplication::translate("QFileDialog", "Look in:"), QStringLiteral("Suchen in:"));
    if (!qEnvironmentVariableIsEmpty("VISTEL_SCREENSHOT_DIR")) {
        QFileDialog dialog(window);
        // A native dialog would draw its own texts and not those of Qt's translators.
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        dialog.setDirectory(QString::fromStdString(root_.path()));
        dialog.show();
        QApplication::processEvents();
        Screenshot(&dialog, QStringLiteral("filedialog_de"));
    }
}

}  // namespace
