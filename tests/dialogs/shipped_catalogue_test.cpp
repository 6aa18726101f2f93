// The shipped catalogue with the shipped symbols: every entry gets its pictures.
#include <QDir>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <gtest/gtest.h>

#include "Database.h"
#include "Form.h"
#include "TDatenDlg.h"

namespace {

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
    for (int i = 0; i <= form.GetMaxIconIndex(); ++i) {
        symbols.Add(LoadBitmap(folder, QString::asprintf("ICON_%04d.bmp", i)));
        for (char suffix : {'D', 'G', 'R'})
            variants.Add(LoadBitmap(folder, QString::asprintf("ICON_%04d%c.bmp", i, suffix)));
    }
    symbols.Add(LoadBitmap(folder, QStringLiteral("AND.bmp")));
}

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
        options.openFailed = [](const QString& message) { FAIL() << message.toStdString(); };
        auto database = vistel::db::Database::OpenReadOnly(VISTEL_TEST_DATABASE);
        ASSERT_NE(database, nullptr);
        TDatenDlg form(database.get(), options);
        ImageList symbols, variants, states, combined(48, 24);
        LoadSymbols(form, symbols, variants);
        for (int i = 0; i < 4; ++i)
            states.Add(symbols.Image(0));
        form.SetImageLists(&symbols, &variants, &states, &combined, QStringLiteral(VISTEL_TEST_BITMAPS));
        form.BuildImageLists();
        ASSERT_FALSE(symbols.Image(symbols.Count() - 1).isNull()) << "ICON_ASI";

        int entries = 0;
        for (QTreeWidgetItemIterator it(form.TV_AUSWAHL()); *it; ++it) {
            const auto* entry = static_cast<const CatalogueEntryData*>(TDatenDlg::NodeData(*it));
            if (!entry)
                continue;
            ++entries;
            const int type = entry->TemplateRecord.bytes[0];
            SCOPED_TRACE("type " + std::to_string(type) + ", symbol " + std::to_string(entry->TemplateName.Key()));
            EXPECT_FALSE(symbols.Image(vistel::ui::ImageIndex(*it)).isNull());
            if (type == 200) {
                ASSERT_GE(entry->ImageIndex, 0);
                EXPECT_EQ(entry->VariantIndex, -1);
                const QImage image = combined.Image(entry->ImageIndex);
                EXPECT_TRUE(HalfDrawn(image, 0));
                EXPECT_TRUE(HalfDrawn(image, 24));
                continue;
            }
            ASSERT_GE(entry->VariantIndex, 0) << "a deactivated block shows its disabled symbol";
            for (int k = 0; k < 3; ++k) {
                const QImage variant = combined.Image(entry->VariantIndex + k);
                EXPECT_TRUE(HalfDrawn(variant, 0) || HalfDrawn(variant, 24));
            }
            const bool twoHalves = (type >= 20 && type <= 25) || type == 28 || type == 30 || type == 100
                                   || type == 101 || type == 104;
            if (twoHalves) {
                ASSERT_GE(entry->ImageIndex, 0);
                const QImage image = combined.Image(entry->ImageIndex);
                EXPECT_TRUE(HalfDrawn(image, 0)) << "left half";
                EXPECT_TRUE(HalfDrawn(image, 24)) << "right half";
            }
        }
        EXPECT_GT(entries, 50);
    }
}

}  // namespace
