// The display options: the settings shown, edited and taken over on OK only.
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

#include "Form.h"
#include "TAnzeigeDlg.h"

namespace {

// Runs the dialog on `settings`; `user` acts on the shown dialog, then the dialog ends with `result`.
int RunDialog(TAnzeigeDlg& dialog, DisplaySettings& settings, const std::function<void(TAnzeigeDlg&)>& user, int result)
{
    // Has to be queued before Execute, which returns only once the dialog has ended. The timer
    // fires in the dialog's own event loop, so the user's part runs on the filled dialog.
    // Capturing by reference works because the locals live until Execute returns.
    QTimer::singleShot(0, &dialog, [&] {
        if (user)
            user(dialog);
        if (result == vistel::ui::mrOk)
            dialog.OKBtn->click();
        else
            dialog.CancelBtn->click();
    });
    return dialog.Execute(settings);
}

// Blanks are skipped wherever they stand, so "1 5" reads as 15. Text without digits, with any
// other character, or with a number too large for an int gives the fallback, not a partial value
// such as 1 for "1x".
TEST(DisplayOptions, ReadMaskedNumberJoinsTheDigitsAroundBlanks)
{
    const struct {
        const char* text;
        int fallback;
        int expected;
    } cases[] = {{"1 5", 100, 15}, {"", 100, 100}, {"   ", 50, 50}, {"250", 100, 250},
                 {"  7", 50, 7},   {"1x", 100, 100}, {"99999999999", 100, 100}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(TAnzeigeDlg::ReadMaskedNumber(QString::fromLatin1(c.text), c.fallback), c.expected);
    }
    // The cast picks the overload that takes an edit field; a null field gives the fallback as
    // well.
    EXPECT_EQ(TAnzeigeDlg::ReadMaskedNumber(static_cast<const QLineEdit*>(nullptr), 50), 50);
}

TEST(DisplayOptions, ShowsTheSettingsAndTakesThemOverOnOk)
{
    TAnzeigeDlg dialog;
    // The values are the view flags, tree level, horizontal and vertical raster and printer scale
    // mode. 0x400 stands for a raster of the user's own, which is why the default box has to be
    // unchecked and the raster fields enabled.
    DisplaySettings settings{0x1000 | 0x400 | 0x100 | 0x8 | 0x2, 3, 120, 70, 2};
    // Gathered into one flag while the dialog is open and checked after it has closed.
    bool shownRight = false;
    const int result = RunDialog(
        dialog, settings,
        [&](TAnzeigeDlg& d) {
            shownRight = d.PC_OPTIONS->currentWidget() == d.TS_DISPLAY && !d.CB_INDEX->isChecked() &&
                         d.CB_ADRESSE->isChecked() && !d.CB_USER_NAME->isChecked() && d.CB_NAME->isChecked() &&
                         d.CB_PLAN->isChecked() && !d.CB_RASTER_DEFAULT->isChecked() && d.ME_RASTER_X->isEnabled() &&
                         d.ME_RASTER_X->text() == QStringLiteral("120") && d.ME_RASTER_Y->text() == QStringLiteral("70") &&
                         d.RG_ZOOM->ItemIndex() == 2;
            d.CB_INDEX->setChecked(true);
            d.CB_PLAN->setChecked(false);
            // A blank inside the number and an emptied field go through ReadMaskedNumber on OK:
            // the first is stored as 15, the second as the vertical default of 50.
            d.ME_RASTER_X->setText(QStringLiteral("1 5"));
            d.ME_RASTER_Y->clear();
            d.RG_ZOOM->SetItemIndex(0);
        },
        vistel::ui::mrOk);
    EXPECT_EQ(result, vistel::ui::mrOk);
    EXPECT_TRUE(shownRight);
    // Exactly the bits of the dialog: 0x1000 from the settings file goes.
    EXPECT_EQ(settings.ViewFlags, 0x400u | 0x8u | 0x2u | 0x1u);
    EXPECT_EQ(settings.RasterHor, 15);
    EXPECT_EQ(settings.RasterVer, 50);
    // OK replaces the tree level of 3 with 0xFFFF, although the test changes nothing that belongs
    // to it.
    EXPECT_EQ(settings.TreeLevel, 0xFFFF);
    EXPECT_EQ(settings.PrinterScaleMode, 0);
}

TEST(DisplayOptions, DefaultRasterStoresItsValuesAndCancelKeepsEverything)
{
    TAnzeigeDlg dialog;
    DisplaySettings settings{0x400 | 0x1000, 5, 140, 90, 4};
    bool disabledWithDefaults = false;
    RunDialog(dialog, settings,
        [&](TAnzeigeDlg& d) {
            d.ME_RASTER_X->setText(QStringLiteral("300"));
            // Checking the default box overwrites the 300 just typed with 100 and 50 and locks
            // both fields, so OK stores the defaults and not the typed value or the old 140 and
            // 90.
            d.CB_RASTER_DEFAULT->click();
            disabledWithDefaults = !d.ME_RASTER_X->isEnabled() && !d.ME_RASTER_Y->isEnabled() &&
                                   d.ME_RASTER_X->text() == QStringLiteral("100") &&
                                   d.ME_RASTER_Y->text() == QStringLiteral("50");
        },
        vistel::ui::mrOk);
    EXPECT_TRUE(disabledWithDefaults);
    // 0x400 goes because the default raster is now in use, and 0x1000 because it is no bit of this
    // dialog, which leaves 0.
    EXPECT_EQ(settings.ViewFlags, 0u);
    EXPECT_EQ(settings.RasterHor, 100);
    EXPECT_EQ(settings.RasterVer, 50);

    DisplaySettings kept{0x1F | 0x1000, 5, 140, 90, 3};
    const DisplaySettings before = kept;
    // The same dialog object runs again, now with other settings. One box is changed before
    // Cancel, so that an edit written through too early would show in the flags.
    EXPECT_EQ(RunDialog(dialog, kept, [](TAnzeigeDlg& d) { d.CB_INDEX->setChecked(false); }, vistel::ui::mrCancel),
              vistel::ui::mrCancel);
    EXPECT_EQ(kept.ViewFlags, before.ViewFlags);
    EXPECT_EQ(kept.TreeLevel, before.TreeLevel);
    EXPECT_EQ(kept.RasterHor, before.RasterHor);
    EXPECT_EQ(kept.PrinterScaleMode, before.PrinterScaleMode);

    // Pictures are saved only if the variable names a folder; otherwise this part is skipped. The
    // run ends with Cancel, and both tabs are grabbed while the dialog is open.
    if (const QString shots = qEnvironmentVariable("VISTEL_PROTOCOL_SCREENSHOTS"); !shots.isEmpty()) {
        DisplaySettings shown{0x1F | 0x400 | 0x100, 0xFFFF, 120, 60, 4};
        RunDialog(dialog, shown,
            [&](TAnzeigeDlg& d) {
                d.grab().save(shots + QStringLiteral("/anzeige_display.png"));
                d.PC_OPTIONS->setCurrentWidget(d.TS_PRINTER);
                d.grab().save(shots + QStringLiteral("/anzeige_printer.png"));
            },
            vistel::ui::mrCancel);
    }
}

}  // namespace
