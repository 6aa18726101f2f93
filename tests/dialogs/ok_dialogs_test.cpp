// The small base forms: their buttons and results, help, and the text of owner-drawn cells.
#include <QImage>
#include <QPainter>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <vector>

#include "DialogHost.h"
#include "TOKDialogs.h"

using namespace vistel::ui;

namespace {

TEST(OKDialogsTest, ButtonsEndTheFormsWithTheirResults)
{
    TOKRightDlg right;
    EXPECT_EQ(right.windowTitle(), QStringLiteral("Dialog"));
    EXPECT_TRUE(right.OKBtn->isDefault());
    // ShowModal does not return until the form has a result, so the click is queued first; a zero
    // timer fires once an event loop runs.
    QTimer::singleShot(0, [&] { right.OKBtn->click(); });
    EXPECT_EQ(right.ShowModal(), mrOk);

    TOKBottomDlg bottom;
    EXPECT_EQ(bottom.CancelBtn->text(), QStringLiteral("Abbrechen"));
    QTimer::singleShot(0, [&] { bottom.CancelBtn->click(); });
    EXPECT_EQ(bottom.ShowModal(), mrCancel);
}

TEST(OKDialogsTest, HelpButtonAndF1OpenTheFormsTopic)
{
    std::vector<int> topics;
    // The handler holds a reference to the local vector, while DialogServices outlives this test.
    // It is therefore put back to an empty DialogHost at the end, or a later help request would
    // write to a dead vector.
    DialogServices().ShowHelpTopic = [&](int t) { topics.push_back(t); };
    TOKHelpRightDlg dlg;
    EXPECT_EQ(dlg.HelpContext, 99);
    EXPECT_FALSE(dlg.MissingData);
    EXPECT_EQ(dlg.BitListOffset, 0);
    // Changed from the default 99, so the recorded topics prove that the value is read when help
    // is asked for.
    dlg.HelpContext = 6100;
    QTimer::singleShot(0, [&] {
        dlg.HelpBtn->click();
        QTest::keyClick(&dlg, Qt::Key_F1);
        dlg.CancelBtn->click();
    });
    EXPECT_EQ(dlg.ShowModal(), mrCancel);
    EXPECT_EQ(topics, (std::vector<int>{6100, 6100}));
    DialogServices() = DialogHost{};
}

TEST(OKDialogsTest, CellTextIsCentredAsABlockOfLines)
{
    // A fixed 10 per character, with a line height of 16 passed below, keeps the expected
    // positions independent of installed fonts.
    const auto width = [](const QString& s) { return 10 * static_cast<int>(s.size()); };
    struct Case {
        QRect cell;
        int alignment;
        const char* text;
        std::vector<std::pair<int, int>> lines;  // (x, top) per line
    };
    // Alignment 5 centres as 2 does, each line by its own width: "a" starts at (10 + 110 - 10) / 2
    // = 55 and "bc" at (10 + 110 - 20) / 2 = 50. A block taller than its cell gets a negative top:
    // (0 + 10 - 48) / 2 = -19.
    const Case cases[] = {
        {QRect(0, 0, 100, 40), 0, "abc", {{2, 12}}},                  // (0 + 40 - 16) / 2
        {QRect(0, 0, 100, 40), 1, "abc", {{68, 12}}},                 // 100 - 2 - 30
        {QRect(0, 0, 100, 40), 2, "abc", {{35, 12}}},                 // (0 + 100 - 30) / 2
        {QRect(10, 20, 100, 40), 0, "a\r\nbc", {{12, 24}, {12, 40}}}, // (20 + 60 - 32) / 2
        {QRect(10, 20, 100, 40), 5, "a\r\nbc", {{55, 24}, {50, 40}}},
        {QRect(0, 0, 50, 10), 0, "x\r\ny\r\nz", {{2, -19}, {2, -3}, {2, 13}}},  // taller than the cell
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const auto lines = LayOutCellText(c.cell, c.alignment, QString::fromLatin1(c.text), 16, width);
        ASSERT_EQ(lines.size(), c.lines.size());
        for (std::size_t i = 0; i < lines.size(); ++i) {
            EXPECT_EQ(lines[i].x, c.lines[i].first);
            EXPECT_EQ(lines[i].top, c.lines[i].second);
            EXPECT_EQ(lines[i].rect, c.cell);
        }
    }
}

TEST(OKDialogsTest, CellTextStaysInsideItsCell)
{
    QImage canvas(200, 60, QImage::Format_RGB32);
    canvas.fill(Qt::white);
    {
        // The inner scope ends the painter before the pixels are read.
        QPainter painter(&canvas);
        painter.setPen(Qt::black);
        TOKHelpRightDlg::DrawCellText(&painter, QRect(50, 10, 40, 20), 0,
                                      QStringLiteral("WWWWWWWWWWWW\r\nWWWWWWWWWWWW\r\nWWWWWWWW"));
    }
    bool inside = false;
    for (int y = 0; y < canvas.height(); ++y)
        for (int x = 0; x < canvas.width(); ++x)
            if (canvas.pixelColor(x, y) != QColor(Qt::white)) {
                EXPECT_TRUE(x >= 50 && x < 90 && y >= 10 && y < 30) << x << "," << y;
                // Without this flag the test would also pass if nothing had been drawn.
                inside = true;
                // One stray pixel is enough; going on would report every further one.
                if (!(x >= 50 && x < 90 && y >= 10 && y < 30))
                    return;
            }
    EXPECT_TRUE(inside);
}

}  // namespace
