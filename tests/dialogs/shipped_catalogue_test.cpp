// The shipped catalogue with the shipped symbols: every entry gets its pictures.
#include <QAction>
#include <QActionGroup>
#include <QDir>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <gtest/gtest.h>

#include "Database.h"
#include "Form.h"
#include "Language.h"
#include "TDatenDlg.h"

namespace {

// Checks the device library tree against the shipped database and bitmaps. The first test loads
// the symbols into image lists, lets the form combine them and then walks the tree to see that the
// pictures each entry points to are really drawn. The second switches the language on a live form
// and compares the captions of the group nodes. Both tell groups from entries by the node data,
// which is null for a group. Bitmaps are found without regard to case, so the folder also works on
// a case-sensitive file system; a missing one yields a null image.
QImage LoadBitmap(const QDir& folder, const QString& name)
{
    for (const QString& entry : folder.entryList(QDir::Files))
        if (entry.compare(name, Qt::CaseInsensitive) == 0)
            return QImage(folder.filePath(entry));
    return QImage();
}

// Fills the symbol lists from the bitmap folder the way the main window loads them.
void LoadSymbols(const TDatenDlg& form, ImageList& symbols, ImageList& variants)
{
    const QDir folder(QStringLiteral(VISTEL_TEST_BITMAPS));
    // The highest index is included. Every symbol adds one picture to the first list and three to
    // the second, in the order D, G, R, so the variants of symbol i start at 3 * i. A new suffix
    // or a skipped symbol would shift all that follow.
    for (int i = 0; i <= form.GetMaxIconIndex(); ++i) {
        symbols.Add(LoadBitmap(folder, QString::asprintf("ICON_%04d.bmp", i)));
        for (char suffix : {'D', 'G', 'R'})
            variants.Add(LoadBitmap(folder, QString::asprintf("ICON_%04d%c.bmp", i, suffix)));
    }
    // Has to come last, behind the numbered symbols, so that their positions still equal their
    // icon numbers.
    symbols.Add(LoadBitmap(folder, QStringLiteral("AND.bmp")));
}

// True as soon as one pixel that is not fully transparent lies in the half starting at x0. For a
// combined picture 48 wide, x0 is 0 for the left half and 24 for the right. A null image has no
// rows and gives false.
bool HalfDrawn(const QImage& image, int x0)
{
    for (int y = 0; y < image.height(); ++y)
        for (int x = x0; x < x0 + image.width() / 2; ++x)
            if (qAlpha(image.pixel(x, y)) != 0)
                return true;
    return false;
}

TEST(ShippedCatalogueTree, EveryEntryHasItsPictures)
{
    for (bool muting : {false, true}) {
        SCOPED_TRACE(muting ? "muting enabled" : "muting disabled");
        TDatenDlg::Options options;
        options.mutingEnabled = muting;
        // FAIL inside the callback leaves only the lambda; it marks the test as failed while the
        // form carries on.
        options.openFailed = [](const QString& message) { FAIL() << message.toStdString(); };
        auto database = vistel::db::Database::OpenReadOnly(VISTEL_TEST_DATABASE);
        ASSERT_NE(database, nullptr);
        TDatenDlg form(database.get(), options);
        // Combined pictures are 48 by 24, two symbols of 24 side by side; the offset 24 used below
        // depends on this size.
        ImageList symbols, variants, states, combined(48, 24);
        LoadSymbols(form, symbols, variants);
        // Placeholders only: four copies of the first symbol fill the state list, whose pictures
        // are not examined here.
        for (int i = 0; i < 4; ++i)
            states.Add(symbols.Image(0));
        form.SetImageLists(&symbols, &variants, &states, &combined, QStringLiteral(VISTEL_TEST_BITMAPS));
        // Needs the lists handed over just before; the indexes checked in the loop refer to the
        // pictures it combines.
        form.BuildImageLists();
        ASSERT_FALSE(symbols.Image(symbols.Count() - 1).isNull()) << "ICON_ASI";

        int entries = 0;
        for (QTreeWidgetItemIterator it(form.TV_AUSWAHL()); *it; ++it) {
            // The cast relies on every node with data being a catalogue entry; group nodes return
            // null and are skipped.
            const auto* entry = static_cast<const CatalogueEntryData*>(TDatenDlg::NodeData(*it));
            if (!entry)
                continue;
            ++entries;
            const int type = entry->TemplateRecord.bytes[0];
            SCOPED_TRACE("type " + std::to_string(type) + ", symbol " + std::to_string(entry->TemplateName.Key()));
            EXPECT_FALSE(symbols.Image(vistel::ui::ImageIndex(*it)).isNull());
            // Type 200 has a combined picture with both halves drawn but no variants, so it is
            // finished here, before the variant check would fail on the -1.
            if (type == 200) {
                ASSERT_GE(entry->ImageIndex, 0);
                EXPECT_EQ(entry->VariantIndex, -1);
                const QImage image = combined.Image(entry->ImageIndex);
                EXPECT_TRUE(HalfDrawn(image, 0));
                EXPECT_TRUE(HalfDrawn(image, 24));
                continue;
            }
            ASSERT_GE(entry->VariantIndex, 0) << "a deactivated block shows its disabled symbol";
            // The variants lie one behind the other from VariantIndex on. One drawn half is
            // enough, since not every type fills both.
            for (int k = 0; k < 3; ++k) {
                const QImage variant = combined.Image(entry->VariantIndex + k);
                EXPECT_TRUE(HalfDrawn(variant, 0) || HalfDrawn(variant, 24));
            }
            // For these types the combined picture must have both halves drawn, so type 21 is
            // checked left and right. The others need only their tree symbol and the three
            // variants.
            const bool twoHalves = (type >= 20 && type <= 25) || type == 28 || type == 30 || type == 100
                                   || type == 101 || type == 104;
            if (twoHalves) {
                ASSERT_GE(entry->ImageIndex, 0);
                const QImage image = combined.Image(entry->ImageIndex);
                EXPECT_TRUE(HalfDrawn(image, 0)) << "left half";
                EXPECT_TRUE(HalfDrawn(image, 24)) << "right half";
            }
        }
        // Keeps the test from passing on an empty or nearly empty tree, where the loop would have
        // nothing to check.
        EXPECT_GT(entries, 50);
    }
}

// Every group node reads the group it holds, in both languages, whichever groups the
// program leaves out of the device library.
TEST(ShippedCatalogueTree, GroupNodesShowTheirOwnGroupInEveryLanguage)
{
    struct Language {
        const char* item;
        QStringList groups;  // the 15 group nodes in tree order
    };
    // Both lists must keep the tree order and the same length, as the captions are compared by
    // position.
    const Language languages[] = {
        {"LanguageItem_DE",
         {"Überwachungsbausteine", "zweikanalig zwangsgeführt", "zweikanalig abhängig",
          "zweikanalig abhängig mit Entprellung", "zweikanalig abhängig mit Türschwingungstoleranz",
          "zweikanalig bedingt abhängig", "zweikanalig unabhängig", "Verknüpfungsbausteine", "Muting-Bausteine",
          "EDM-Bausteine", "Start-Bausteine", "Ausgabe-Bausteine", "Diagnose-Bausteine", "Systembausteine",
          "Anwenderbausteine"}},
        {"LanguageItem_EN",
         {"Monitoring blocks", "two-channel forced", "two-channel dependent", "two-channel dependent with debounce",
          "two-channel dependent with door oscillation tolerance", "two-channel conditionally dependent",
          "two-channel independent", "Logic blocks", "Muting blocks", "EDM blocks", "Start blocks", "Output blocks",
          "Diagnosis blocks", "System blocks", "User blocks"}},
    };
    auto database = vistel::db::Database::OpenReadOnly(VISTEL_TEST_DATABASE);
    ASSERT_NE(database, nullptr);
    // The main window's part of a language switch: its name and the language menu.
    QMainWindow window;
    // The object names matter here: the language items are found by them further down.
    window.setObjectName("HauptFenster");
    QMenu* menu = window.menuBar()->addMenu("&Sprache");
    menu->setObjectName("ExtrasLanguageItem");
    auto* group = new QActionGroup(&window);
    for (const char* name : {"LanguageItem_DE", "LanguageItem_EN"}) {
        QAction* item = menu->addAction(name);
        item->setObjectName(name);
        item->setCheckable(true);
        group->addAction(item);
    }
    // Starts with German checked, before the translator is given the menu.
    menu->actions().first()->setChecked(true);
    Translate translator(*database);
    translator.LoadTables(nullptr, menu);

    // Four combinations of the two options with two languages each. Every one must show all 15
    // captions, so an option that leaves out blocks must not shift the captions of the groups
    // behind them.
    for (bool muting : {false, true}) {
        for (bool enhanced : {false, true}) {
            SCOPED_TRACE(std::string(muting ? "muting" : "no muting") + (enhanced ? ", enhanced" : ", basic"));
            TDatenDlg::Options options;
            options.mutingEnabled = muting;
            options.text = [&](const QString& key) { return translator.Lookup(Translate::Table::Trans, key, key); };
            options.openFailed = [](const QString& message) { FAIL() << message.toStdString(); };
            TDatenDlg form(database.get(), options);
            translator.CatalogueState = [=] { return Translate::CatalogueOptions{muting, enhanced}; };
            // Holds a reference to the form of this pass, while the translator outlives it. Both
            // callbacks are therefore set anew for each form, and a language switch may only be
            // triggered inside the pass.
            translator.TranslateAll = [&] { translator.TranslateForm(&form); };
            for (const Language& language : languages) {
                SCOPED_TRACE(language.item);
                // Both languages run on the same form, so the English pass also shows that the
                // German captions are replaced and not just filled in once.
                translator.LanguageItemClick(window.findChild<QAction*>(language.item), &window);
                QStringList groups;
                for (QTreeWidgetItemIterator it(form.TV_AUSWAHL()); *it; ++it)
                    if (!TDatenDlg::NodeData(*it))
                        groups << (*it)->text(0);
                // Joined into one string, so that a failure shows the whole order at once and a
                // missing or additional group is noticed as well.
                EXPECT_EQ(groups.join(" | ").toStdString(), language.groups.join(" | ").toStdString());
            }
        }
    }
}

}  // namespace
