// Paged printing of the diagram: the page grid by scale mode, the header, the page
// segments of a foreign painter, and a 3 x 2 printout to PDF.
#include <QFile>
#include <QPdfWriter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "ControlFixtures.h"

using namespace ctltest;

namespace {

// An A4 portrait PDF writer without margins of its own.
std::unique_ptr<QPdfWriter> A4(const QString& path)
{
    auto w = std::make_unique<QPdfWriter>(path);
    w->setPageSize(QPageSize(QPageSize::A4));
    w->setPageMargins(QMarginsF(0, 0, 0, 0));
    w->setResolution(300);
    return w;
}

int PdfPageCount(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return -1;
    const QByteArray data = f.readAll();
    int n = 0;
    // Looks for page objects in the raw bytes. A following s means /Type /Pages, the page tree,
    // and is not counted. The step of 11 is the length of the search text.
    for (qsizetype at = 0; (at = data.indexOf("/Type /Page", at)) >= 0; at += 11)
        if (data.mid(at + 11, 1) != "s") ++n;
    return n;
}

// Nodes at the corners of a w x h logical extent.
void Spread(ControlFixture& f, int w, int h)
{
    // The order of creation matters: the first test takes the first and the fourth node as
    // opposite corners. The margins of 300 and 200 keep a node of 60 x 40 pixels inside the
    // extent.
    f.AddNode(100, -100);
    f.AddNode(w - 300, -100);
    f.AddNode(100, -(h - 200));
    f.AddNode(w - 300, -(h - 200));
}

}  // namespace

TEST(TeskPrint, ThreeByTwoPagesGoToPdfInRowOrder)
{
    QTemporaryDir dir;
    ControlFixture f;
    // The usable page is 1900 x about 2800 units at 100 %.
    Spread(f, 5200, 4400);
    // Objects 0 and 3 are the top left and bottom right nodes, so the link between them runs
    // across the whole page grid.
    CXNode* a = dynamic_cast<CXNode*>(f.doc.Objects().front());
    CXNode* b = dynamic_cast<CXNode*>(*std::next(f.doc.Objects().begin(), 3));
    f.Link(a, 0, b, 0);
    f.view.SetPrintTitle("Circuit OSSD 1");
    f.view.SetPrintHeaderCell("Project", 0, 0);
    f.view.SetPrintHeaderCell("Kalmoor test", 0, 1);
    const QString path = dir.filePath("grid.pdf");
    {
        // The inner scope destroys the writer, so the file is complete before its pages are
        // counted.
        auto pdf = A4(path);
        // 5200 units on pages 1900 wide need three columns, and 4400 on about 2800 need two rows:
        // six pages.
        EXPECT_EQ(f.view.PrintAll(0, *pdf), 6);
    }
    EXPECT_EQ(f.view.PageColumns, 3);
    EXPECT_EQ(f.view.PageRows, 2);
    EXPECT_EQ(PdfPageCount(path), 6);
    EXPECT_EQ(f.view.GetZoom(), 100) << "the screen zoom comes back";
    // The temporary directory disappears with the test; a path in this variable keeps a copy of
    // the printout to look at.
    if (qEnvironmentVariableIsSet("TESK_PRINT_KEEP")) QFile::copy(path, qEnvironmentVariable("TESK_PRINT_KEEP"));
}

TEST(TeskPrint, ScaleModesShrinkOnlyWhatDoesNotFit)
{
    struct Case {
        int mode, w, h, zoom;
        bool shrinks;
        // Compared just in the rows that do not shrink. The 0 in the others is a filler, since
        // their zoom depends on the page size: there it has to be below 1.0 and the printout has
        // to fit on one page.
        double printZoom;
    } cases[] = {
        {2, 1000, 1000, 100, false, 1.0},  // narrower than the page: 100 %
        {4, 1000, 1000, 100, false, 1.0},
        {1, 1000, 1000, 200, false, 2.0},  // the screen zoom even beyond the page
        {2, 6000, 1000, 100, true, 0},
        {3, 1000, 9000, 100, true, 0},
        {4, 6000, 9000, 100, true, 0},
        {0, 6000, 9000, 100, false, 1.0},
    };
    for (const Case& c : cases) {
        QTemporaryDir dir;
        ControlFixture f;
        Spread(f, c.w, c.h);
        f.view.SetZoom(c.zoom);
        auto pdf = A4(dir.filePath("m.pdf"));
        const int pages = f.view.PrintAll(c.mode, *pdf);
        if (c.shrinks) {
            EXPECT_LT(f.view.PrintZoom, 1.0) << c.mode;
            EXPECT_EQ(pages, 1) << c.mode;
        } else {
            EXPECT_DOUBLE_EQ(f.view.PrintZoom, c.printZoom) << c.mode;
        }
        EXPECT_EQ(f.view.GetZoom(), c.zoom);
    }
}

TEST(TeskPrint, HeaderCellsRaiseTheLineCountAndOutsideCellsAreIgnored)
{
    ControlFixture f;
    // The count is the highest row used plus one, so row 3 alone makes four lines although rows 0
    // to 2 are empty.
    f.view.SetPrintHeaderCell("x", 3, 0);
    EXPECT_EQ(f.view.HeaderLineCount, 4);
    // Row 10, column 2 and row -1 each lie just outside the grid. Row 10 would have raised the
    // count to 11 had it been accepted.
    f.view.SetPrintHeaderCell("y", 10, 0);
    f.view.SetPrintHeaderCell("y", 0, 2);
    f.view.SetPrintHeaderCell("y", -1, 0);
    EXPECT_EQ(f.view.HeaderLineCount, 4);
    f.view.SetPrintTitle("t");
    // A new title resets the header lines, so the title has to be set before the cells, as the PDF
    // test above does.
    EXPECT_EQ(f.view.HeaderLineCount, 0);
}

TEST(TeskPrint, PageSegmentsCountTheSameOnEveryCallAndAnEmptyDiagramPrintsOnePage)
{
    QTemporaryDir dir;
    ControlFixture f;
    Spread(f, 5200, 4400);
    for (int i = 0; i < 10; ++i) f.view.SetPrintHeaderCell("line", i, 0);
    auto pdf = A4(dir.filePath("seg.pdf"));
    QPainter painter(pdf.get());
    int segments = 0;
    // The bound of 20 keeps the loop finite should PrintPage go on returning true.
    for (int s = 0; s < 20; ++s) {
        // The writer already starts on a first page, so a new one is needed from the second
        // segment on.
        if (s) pdf->newPage();
        ++segments;
        // PrintPage returns false with the last segment, not after it, which is why the segment is
        // counted before the call.
        if (!f.view.PrintPage(painter, *pdf, 0, s, 7)) break;
    }
    painter.end();
    EXPECT_EQ(segments, f.view.PageColumns * f.view.PageRows);
    EXPECT_EQ(f.view.PageNumberOverride, 7);

    ControlFixture empty;
    auto pdf2 = A4(dir.filePath("empty.pdf"));
    EXPECT_EQ(empty.view.PrintAll(4, *pdf2), 1);
}
