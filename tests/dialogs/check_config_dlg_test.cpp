// The window of the configuration check's findings.
#include <QApplication>
#include <QPlainTextEdit>
#include <QScrollBar>

#include <gtest/gtest.h>

#include "ConfigCheck.h"
#include "OASiKonfiguration.h"
#include "TCheckConfigDlg.h"

namespace {

// Pins the names, the German caption, the scrolling setup and the help context number, so a change
// to any of them has to be made here as well.
TEST(CheckConfigDlgTest, IsOneReadOnlyMemoUnderItsCaption)
{
    TCheckConfigDlg dlg;
    EXPECT_EQ(dlg.objectName(), QStringLiteral("CheckConfigDlg"));
    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("Konfigurationsfehlermeldungen"));
    ASSERT_NE(dlg.Memo, nullptr);
    EXPECT_EQ(dlg.Memo->objectName(), QStringLiteral("Memo"));
    EXPECT_TRUE(dlg.Memo->isReadOnly());
    EXPECT_EQ(dlg.Memo->lineWrapMode(), QPlainTextEdit::NoWrap);
    EXPECT_EQ(dlg.Memo->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    EXPECT_EQ(dlg.Memo->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    EXPECT_EQ(TCheckConfigDlg::kHelpContext, 5000);
}

TEST(CheckConfigDlgTest, ShowsTheLinesOfTheLastCheckWithoutBlocking)
{
    OASiKonfiguration model;  // a new configuration: too few addresses, no channels, no slaves
    TCheckConfigDlg dlg;
    // The leftover line proves that the check replaces the list: the comparison of the whole text
    // below would fail if the findings were appended to it.
    dlg.Lines() = {"stale"};
    ASSERT_EQ(model.CheckConfiguration(&dlg.Lines()), check::kResultFindings);
    dlg.ShowFindings();
    EXPECT_TRUE(dlg.isVisible());
    EXPECT_FALSE(dlg.isModal());
    // One finding per text line, with tabs between its fields, in the order E000, E009, E059 and
    // without a line break at the end.
    EXPECT_EQ(dlg.Memo->toPlainText(),
              QStringLiteral("E000:\tCE_018\nE009:\tCE_001\tERRNUM_009\nE059:\tCE_001\tERRNUM_059"));

    // A later check that finds nothing leaves an empty memo when the window shows again.
    dlg.hide();
    dlg.Lines().clear();
    // Plain show() is used here instead of ShowFindings(), so the memo has to take over the
    // current lines on this path too.
    dlg.show();
    EXPECT_TRUE(dlg.Memo->toPlainText().isEmpty());
}

TEST(CheckConfigDlgTest, KeepsTextsOutsideLatin1)
{
    TCheckConfigDlg dlg;
    // The lines are byte strings, in which the umlaut takes two bytes as UTF-8; decoding byte by
    // byte would show two wrong characters.
    dlg.Lines() = {"E029:\tFehler: [35]\t[Tür]\tNicht verwendete Daten"};
    dlg.ShowFindings();
    EXPECT_EQ(dlg.Memo->toPlainText(), QStringLiteral("E029:\tFehler: [35]\t[Tür]\tNicht verwendete Daten"));
}

}  // namespace
