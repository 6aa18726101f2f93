// The configuration printed as text: a fixture configuration drawn on a recording canvas and
// read back as text lines, its sections, rows and page breaks checked; and the same printout
// as a PDF file, read with pdftotext and rendered with pdftoppm.
#include <QApplication>
#include <QPrinter>
#include <QProcess>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "ConfigurationPrint.h"
#include "ImageBuilder.h"
#include "OASiKonfiguration.h"
#include "TempFolder.h"

namespace {

// With 100 pixels per inch and a line height that ignores the font, the expected positions can be
// worked out by hand: a margin of 60 is 0.6 inch.
constexpr int kPpi = 100;
constexpr int kLine = 12;

// A page of 8.27 x 11.69 inch at 100 pixels per inch; text is recorded, not drawn.
class RecordingCanvas : public PrintCanvas {
public:
    struct Item {
        int page, x, y;
        QString text;
    };
    // Kept in drawing order, and each item carries the page it was drawn on. The page break test
    // relies on this order when it compares the addresses of items.
    std::vector<Item> items;
    std::vector<std::tuple<int, int, int>> rules;  // page, y, right end
    std::vector<std::pair<int, QRect>> images;
    // Starts at 1 and grows with each NewPage, so after printing it is the number of pages.
    int page = 1;
    bool begun = false, ended = false;
    QString title;
    // A font and size the printout doesn't use itself, so a test can see that they are restored at
    // the end.
    QString font = QStringLiteral("Arial");
    double size = 10;
    std::vector<QString> fontsUsed;
    QSize pageSize{827, 1169};

    bool BeginDoc(const QString& t) override { begun = true, title = t; return true; }
    void EndDoc() override { ended = true; }
    void NewPage() override { ++page; }
    QSize PageSize() const override { return pageSize; }
    int PixelsPerInch() const override { return kPpi; }
    // Logs each change as "family size", so a test can check the order of fonts as well as the
    // last one.
    void SetFont(const QString& family, double points) override
    {
        font = family, size = points;
        fontsUsed.push_back(family + QLatin1Char(' ') + QString::number(points));
    }
    QString FontName() const override { return font; }
    double FontSize() const override { return size; }
    int TextHeight(const QString&) const override { return kLine; }
    void TextOut(int x, int y, const QString& text) override { items.push_back({page, x, y, text}); }
    // Only the height and the right end are kept; the left end and the second y are dropped, so a
    // test can't check them here.
    void Line(int, int y, int x2, int) override { rules.emplace_back(page, y, x2); }
    void DrawImage(const QRect& target, const QImage&) override { images.emplace_back(page, target); }

    // Every row as "text | text | ..." in the order of the page, top to bottom.
    std::vector<std::string> Lines() const
    {
        // The key orders rows by page and then by y. Only texts with exactly the same y form a
        // row; an offset of one pixel would split it.
        std::map<std::pair<int, int>, std::vector<const Item*>> rows;
        for (const Item& i : items)
            if (!i.text.isEmpty())
                rows[{i.page, i.y}].push_back(&i);
        std::vector<std::string> lines;
        for (auto& [key, row] : rows) {
            // Columns may be drawn in any order, so they are sorted by x before they are joined.
            std::sort(row.begin(), row.end(), [](const Item* a, const Item* b) { return a->x < b->x; });
            std::string line;
            for (const Item* i : row)
                line += (line.empty() ? "" : " | ") + i->text.toStdString();
            lines.push_back(line);
        }
        return lines;
    }
    // Returns the first match in drawing order, or null. The pointer leads into items and becomes
    // invalid as soon as more text is recorded.
    const Item* Find(const QString& text) const
    {
        for (const Item& i : items)
            if (i.text == text)
                return &i;
        return nullptr;
    }
};

// Compares whole rows, so an extra or missing column counts as not found.
bool Holds(const std::vector<std::string>& lines, const std::string& wanted)
{
    return std::find(lines.begin(), lines.end(), wanted) != lines.end();
}

// The text lookup returns the key itself and the time is fixed, so the expected rows are made of
// keys and don't change with language or date.
PrintSources KeySources(bool muting = true)
{
    PrintSources s;
    s.text = [](const QString& key) { return key; };
    s.kindText = [](const DeviceRecord& r, const DeviceNameRecord&) { return QStringLiteral("KIND_%1").arg(r.Type()); };
    s.symbol = [](const DeviceRecord&, const DeviceNameRecord&) {
        QImage image(48, 24, QImage::Format_RGB32);
        image.fill(Qt::blue);
        return image;
    };
    s.systemLabel = [](int signal) { return QStringLiteral("SIGNAL_%1").arg(signal); };
    s.diagnosisType = [](const DeviceRecord&) { return 3; };
    s.now = [] { return QStringLiteral("31.12.2026 12:00:00"); };
    s.mutingEnabled = muting;
    s.logo = ConfigurationPrint::Logo();
    return s;
}

struct Printed {
    RecordingCanvas canvas;
    std::vector<std::string> lines;
};

// Takes a fresh Printed for each printout: the canvas only accumulates, so a second run into the
// same one would mix the rows of both.
void Print(Printed& out, const ConfigurationImage& image, PrintSources sources = KeySources())
{
    OASiKonfiguration model(nullptr);
    model.Image() = image;
    ConfigurationPrint print(out.canvas, std::move(sources));
    print.PrintConfigurationText(model);
    out.lines = out.canvas.Lines();
}

// Slots count from 0 but are printed from 32, so slot 0 appears as [32] and slot 7 as [39]. The
// builder is returned unfinished, so a test can overwrite single bytes before Build.
ImageBuilder Fixture()
{
    ImageBuilder b;
    b.Byte(image::kMonitorBaseAddress, 5).Byte(image::kMonitorAddressCount, 2);
    b.Bytes(image::kTitle, "Werk 3");
    // [32] a forced safety input with start-up test and acknowledgement on slave 12A, Out-1.
    b.Device(0, kTypeForcedInput, 7).RecordByte(0, 4, 9).RecordByte(0, 6, 0x80 | 12).RecordByte(0, 7, 0x05);
    b.Name(0, 4, "NOT-HALT");
    // [33] a dependent input with an infinite synchronisation time.
    b.Device(1, kTypeDependentInput, 1).RecordByte(1, 4, 10).RecordByte(1, 10, 0xFF).RecordByte(1, 11, 0xFF);
    b.Name(1, 4, "TUER");
    // [34] a button without input, [35] an AND gate on [32], system signal 17 and a crafted link.
    b.Device(2, kTypeButton, 0).RecordByte(2, 6, 3).RecordByte(2, 7, 0x08).Name(2, 20, "TASTER");
    // The three links give three kinds of row: 32 names the device in slot 0, 17 is looked up as a
    // system signal, and 200 matches no device here and is printed as the bare number [200].
    b.Device(3, kTypeAndGate, 0).RecordByte(3, 8, 32).RecordByte(3, 9, 17).RecordByte(3, 12, 200);
    b.Name(3, 30, "UND");
    // [36] a TRUE and [37] a FALSE constant.
    b.Device(4, kTypeDeactivated, kDeactivatedTrue).Name(4, 42, "EIN");
    b.Device(5, kTypeDeactivated, kDeactivatedFalse).Name(5, 41, "AUS");
    // [38] a muting block, parallel mode, dynamic enable.
    b.Device(6, kTypeMuting, 0x20).RecordByte(6, 6, 4).RecordByte(6, 7, 0x00).RecordByte(6, 8, 32);
    b.Name(6, 23, "MUTING");
    // [39] an output on OSSD 2 with AS-i output kind 12 on circuit 2, address 7.
    b.Device(7, kTypeOutputDelayedRelay, 0, ossd::kTwo).RecordByte(7, 4, 12).RecordByte(7, 8, 0x20 | 7);
    b.Name(7, 50, "AUSGANG");
    return b;
}

TEST(TextPrintout, HeaderCarriesTheGeneralSectionsAndThePageNumber)
{
    Printed p;
    Print(p, Fixture().Build());
    EXPECT_TRUE(p.canvas.begun && p.canvas.ended);
    EXPECT_EQ(p.canvas.title, QStringLiteral("TEXT_024"));
    // Courier New 8 for the printout, the caller's font afterwards.
    EXPECT_EQ(p.canvas.fontsUsed, (std::vector<QString>{QStringLiteral("Courier New 8"), QStringLiteral("Arial 10")}));

    const RecordingCanvas::Item* number = p.canvas.Find(QStringLiteral("- 1 -"));
    ASSERT_NE(number, nullptr);
    EXPECT_EQ(number->y, 60 - kLine) << "one line above the top margin";
    // In whole pixels, (827 + 50) / 2 is 438, which is the middle at 413 plus 25.
    EXPECT_EQ(number->x, (827 + 50) / 2) << "a quarter inch right of the middle";
    ASSERT_FALSE(p.canvas.images.empty());
    // The rectangle is built from two corners, so QRect counts both as inside. The logo runs from
    // x 677 to 777 and is 100 * 96 / 240 = 40 high, from y 60 to 100.
    EXPECT_EQ(p.canvas.images.front().second, QRect(QPoint(827 - 150, 60), QPoint(827 - 50, 60 + 100 * 96 / 240)));

    for (const char* row : {"TEXT_009 | 31.12.2026 12:00:00", "BMDLG_GB_TITEL: | Werk 3", "TEXT_025: | 5 / 6",
                            "BMDLG_GB_ASI: | BMDLG_RG_AUSWAHL_0", "BMDLG_RG_MODUS: | BMDLG_RG_MODUS_1",
                            "TS_HALT: | -", "TS_FEHLER: | -"})
        EXPECT_TRUE(Holds(p.lines, row)) << row << "\n" << testing::PrintToString(p.lines);

    // The addresses are consecutive from the base: 5 with count 4 gives 5 / 6 / 7 / 8, and a
    // single one has no slash. Base 0 means none and prints "-", although the count is 2.
    const struct {
        int base, count;
        const char* row;
    } bases[] = {{5, 2, "TEXT_025: | 5 / 6"}, {5, 4, "TEXT_025: | 5 / 6 / 7 / 8"}, {0, 2, "TEXT_025: | -"},
                 {9, 1, "TEXT_025: | 9"}};
    for (const auto& c : bases) {
        SCOPED_TRACE(c.row);
        Printed q;
        Print(q, Fixture().Byte(image::kMonitorBaseAddress, c.base).Byte(image::kMonitorAddressCount, c.count).Build());
        EXPECT_TRUE(Holds(q.lines, c.row));
    }
    // Global signals by their address word: 12B In-2 for the halt, 3 Out-0 inverted.
    Printed g;
    Print(g, Fixture()
                 .Byte(image::kGlobalSignalHalt, 0xC0 | 12).Byte(image::kGlobalSignalHalt + 1, 0x02)
                 .Byte(image::kGlobalSignalUnlock, 3).Byte(image::kGlobalSignalUnlock + 1, 0x0C)
                 .Byte(image::kOptionFlags, image::kFlagAllDiagnosisData).Byte(image::kOutputMode, 2)
                 .Build());
    // How the signal bytes are read: 0x80 in the address adds the letter A and 0xC0 the letter B,
    // while a plain 3 has none. In the second byte the low two bits are the number, 4 selects Out
    // instead of In, and 8 gives TEXT_059 instead of TEXT_060. So 0x0C is Out-0 with TEXT_059.
    for (const char* row : {"TS_HALT: | 12B | In-2 | TEXT_060", "TS_FEHLER: | 3 | Out-0 | TEXT_059",
                            "BMDLG_GB_ASI: | BMDLG_RG_AUSWAHL_1", "BMDLG_RG_MODUS: | BMDLG_RG_MODUS_2"})
        EXPECT_TRUE(Holds(g.lines, row)) << row;
}

TEST(TextPrintout, EachBlockHasItsSectionWithItsRows)
{
    Printed p;
    Print(p, Fixture().Build());
    // The rows follow the slots of the fixture. In the last one, the byte 0x20 | 7 is split into
    // circuit 2 and address 7, printed as 7 (ASI-2).
    const char* const rows[] = {
        "[32] | KIND_20", "L_BEZEICHNER | \"NOT-HALT\"", "SFGDLG_L_ART | TEXT_017", "CB_ANLAUFTEST | TEXT_011",
        "CB_VORORT | 12A | Out-1 | TEXT_060", "TEXT_010 | 1", "L_ADRESSE | 9",
        "[33] | KIND_21", "SFGDLG_L_ART | TEXT_019", "CB_ANLAUFTEST | TEXT_012", "CB_VORORT | TEXT_012",
        "L_SYNCZEIT | TEXT_013",
        "L_ADRESSE | 3 | In-0 | TEXT_059", "L_ZEIT | 0.000 s",
        "TEXT_043 1: | [32] - NOT-HALT", "TEXT_043 2: | SIGNAL_17  TEXT_059", "TEXT_043 3: | [200]",
        // The TRUE constant under the key of the TRUE image, the FALSE one likewise.
        "L_WERT | ICON_0042", "L_WERT | ICON_0041",
        "ASSIGN_SCIN: | [32] - NOT-HALT", "L_SENSOR_1 | 4 | In-0 | TEXT_060", "L_SENSOR_2 | 4 | In-1 | TEXT_060",
        "TS_MUTING_MODES: | GB_MODE_PAR", "GB_ENABLE: | RB_ENABLE_DYNAMIC", "L_MUTING_TIMEOUT | 0.000 s",
        "TEXT_010 | 2", "TEXT_000 | 0.000 s", "TEXT_084 | 7 (ASI-2)",
    };
    for (const char* row : rows)
        EXPECT_TRUE(Holds(p.lines, row)) << row;
    // A button whose input link is 0 has no input row; four sensors only in sequence mode.
    for (const char* absent : {"TEXT_044:", "L_SENSOR_3", "TEXT_043 4:"})
        for (const std::string& line : p.lines)
            EXPECT_EQ(line.find(absent), std::string::npos) << line;
    // Every section opens with two rules and carries the block's symbol at 6.5 inch.
    EXPECT_EQ(p.canvas.rules.size(), 2u * 8u);
    // One logo and one symbol for each of the eight blocks.
    EXPECT_EQ(p.canvas.images.size(), 1u + 8u);
    EXPECT_EQ(p.canvas.images.back().second.left(), 650);
    // The symbol is fitted to half an inch, 50 pixels, although the image supplied is 48 wide.
    EXPECT_EQ(p.canvas.images.back().second.width(), 50);

    // Without muting the muting rows and times are left out; its inputs stay.
    Printed off;
    // The same image, printed with muting disabled in the sources, so the missing rows come from
    // that switch alone.
    Print(off, Fixture().Build(), KeySources(false));
    EXPECT_TRUE(Holds(off.lines, "ASSIGN_SCIN: | [32] - NOT-HALT"));
    EXPECT_FALSE(Holds(off.lines, "L_SENSOR_1 | 4 | In-0 | TEXT_060"));
    EXPECT_FALSE(Holds(off.lines, "L_MUTING_TIMEOUT | 0.000 s"));
}

TEST(TextPrintout, OutputsShowTheirAsiOutputAndActivation)
{
    ImageBuilder b;
    b.Device(0, kTypeForcedInput, 1).Name(0, 4, "START");
    // Kind 3 on circuit 1, address 9, unlock by [32] with level 6 (signal 5), restart level 4 (none).
    b.Device(1, kTypeOutputTwoRelays, 0, ossd::kOne).RecordByte(1, 4, 3).RecordByte(1, 8, 9).RecordByte(1, 9, 32)
        .RecordByte(1, 14, 6).RecordByte(1, 12, 32).RecordByte(1, 15, 4).RecordByte(1, 10, 200);
    b.Name(1, 50, "RELAIS");
    Printed single;
    Print(single, b.Build());
    EXPECT_FALSE(Holds(single.lines, "TEXT_083 | 9 (ASI-1)")) << "OSSD 1 alone has no AS-i output";
    Printed dependent;
    // Only the output mode changes between the two printouts, so it alone decides whether the AS-i
    // row appears for an output on OSSD 1.
    Print(dependent, b.Byte(image::kOutputMode, 2).Build());
    EXPECT_TRUE(Holds(dependent.lines, "TEXT_083 | 9 (ASI-1)"));
    // Level 6 is printed as HS_5, one less than the stored byte.
    EXPECT_TRUE(Holds(dependent.lines, "TS_UNLOCK: | [32] - \"START\" -> HS_5"));
    // The 200 stored in byte 10 appears as 1.000 s, which makes one step 5 ms.
    EXPECT_TRUE(Holds(dependent.lines, "TEXT_000 | 1.000 s"));
    // The restart link is set to 32, but its level 4 stands for no signal, so the whole row has to
    // be missing.
    for (const std::string& line : dependent.lines)
        EXPECT_EQ(line.find("TS_RESTART"), std::string::npos) << line;
}

TEST(TextPrintout, ASectionThatDoesNotFitStartsOnANewPage)
{
    ImageBuilder b;
    // Fills 48 slots, printed as [32] to [79]. The address slot % 31 + 1 stays within 1 to 31:
    // slot 30 gets 31 and slot 31 starts again at 1.
    for (int slot = 0; slot < 48; ++slot)
        b.Device(slot, kTypeForcedInput, 7).RecordByte(slot, 4, slot % 31 + 1).Name(slot, 4, "D" + std::to_string(slot));
    Printed p;
    Print(p, b.Build());
    // More than two pages means at least two breaks, so the checks below don't rest on a single
    // one.
    ASSERT_GT(p.canvas.page, 2);
    // Each section lies on one page: its head and its last row share the page.
    for (int slot = 0; slot < 48; ++slot) {
        const QString head = QStringLiteral("[%1]").arg(slot + 32);
        const RecordingCanvas::Item* first = p.canvas.Find(head);
        ASSERT_NE(first, nullptr) << slot;
        const RecordingCanvas::Item* last = nullptr;
        // Finds the last text "1" drawn after this section's head and before the next one. All
        // items lie in one vector, so comparing addresses compares drawing order. Slot 47 has no
        // following head, so Find would return null there and that comparison is skipped.
        for (const auto& i : p.canvas.items)
            if (i.text == QStringLiteral("1") && i.page >= first->page && (!last || &i > last) && &i > first &&
                (slot == 47 || &i < p.canvas.Find(QStringLiteral("[%1]").arg(slot + 33))))
                last = &i;
        ASSERT_NE(last, nullptr) << slot;
        EXPECT_EQ(last->page, first->page) << slot;
        // The lower edge of the text counts, not its y: y + 12 may reach 1109 at most, which is
        // the page height less the margin of 60.
        EXPECT_LE(last->y + kLine, 1169 - 60) << slot;
    }
    // Every page has its header; the first section starts right below the general sections.
    for (int page = 1; page <= p.canvas.page; ++page)
        EXPECT_NE(std::find_if(p.canvas.items.begin(), p.canvas.items.end(),
                               [&](const auto& i) { return i.page == page && i.text == QStringLiteral("- %1 -").arg(page); }),
                  p.canvas.items.end())
            << page;
    const RecordingCanvas::Item* unlock = p.canvas.Find(QStringLiteral("TS_FEHLER:"));
    ASSERT_NE(unlock, nullptr);
    // The gap is two lines and a quarter of a line, 24 + 3 = 27 pixels.
    EXPECT_EQ(p.canvas.Find(QStringLiteral("[32]"))->y, unlock->y + 2 * kLine + kLine / 4);
    // A section that fits goes on where the previous one ended.
    const RecordingCanvas::Item* d0 = p.canvas.Find(QStringLiteral("\"D0\""));
    const RecordingCanvas::Item* h1 = p.canvas.Find(QStringLiteral("[33]"));
    // Guards against the opposite error: a printout that starts a new page for each section would
    // pass the checks above.
    EXPECT_EQ(h1->page, d0->page);
}

TEST(TextPrintout, ProtocolPagesCarryTheIdentityLine)
{
    RecordingCanvas canvas;
    ConfigurationPrint print(canvas, KeySources());
    QStringList lines;
    // Between the margins there are 1169 - 120 = 1049 pixels, at most 87 lines of 12. So 150 lines
    // can't fit on one page but do fit on two.
    for (int i = 0; i < 150; ++i)
        lines << QStringLiteral("LINE %1").arg(i);
    print.PrintProtocol(QStringLiteral("TEXT_023"), QStringLiteral("WERK 3"), lines);
    EXPECT_EQ(canvas.fontsUsed.front(), QStringLiteral("Courier New 9"));
    EXPECT_EQ(canvas.page, 2);
    int idents = 0;
    // The comparison yields 0 or 1, so this counts the identity lines: one for each of the two
    // pages.
    for (const auto& i : canvas.items)
        idents += i.text == QStringLiteral("WERK 3");
    EXPECT_EQ(idents, 2);
    EXPECT_EQ(canvas.Find(QStringLiteral("TEXT_009")), nullptr) << "no general sections";
    EXPECT_EQ(canvas.Find(QStringLiteral("LINE 0"))->x, 100);
    for (const auto& i : canvas.items)
        EXPECT_LE(i.y, 1169 - 60 + kLine) << i.text.toStdString();
}

// Empty when the program isn't found in the search path; callers have to check this before
// starting it.
QString Tool(const char* name) { return QStandardPaths::findExecutable(QLatin1String(name)); }

TEST(TextPrintout, PdfFileReadsBackAsTheConfiguration)
{
    TempFolder root;
    const QString pdf = QString::fromStdString(root / "printout.pdf");
    {
        // Printer and canvas live only in this block, so both are destroyed before the file is
        // read. The file itself lasts as long as root.
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        printer.setPageSize(QPageSize(QPageSize::A4));
        PrinterCanvas canvas(printer);
        OASiKonfiguration model(nullptr);
        ImageBuilder b = Fixture();
        // Adds 32 devices behind the eight of the fixture, printed as [40] to [71], so the file
        // needs a second page and [71] must be the last section found.
        for (int slot = 8; slot < 40; ++slot)
            b.Device(slot, kTypeForcedInput, 3).RecordByte(slot, 4, slot % 31 + 1).Name(slot, 4, "D" + std::to_string(slot));
        model.Image() = b.Build();
        ConfigurationPrint print(canvas, KeySources());
        print.PrintConfigurationText(model);
    }
    // file_size throws if the file doesn't exist, so a missing file fails the test here as well as
    // an empty one.
    ASSERT_TRUE(std::filesystem::file_size(pdf.toStdString()) > 0);
    ASSERT_FALSE(Tool("pdftotext").isEmpty()) << "pdftotext (poppler-utils, which scripts/deps.sh installs) is missing";
    QProcess text;
    // The -layout option keeps the columns side by side, and "-" sends the text to standard
    // output, where the process object collects it.
    text.start(Tool("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    ASSERT_TRUE(text.waitForFinished(30000));
    const QString out = QString::fromUtf8(text.readAllStandardOutput());
    // Single words are searched for, not whole rows, since the number of blanks between columns
    // depends on how pdftotext lays them out.
    for (const char* wanted : {"- 1 -", "- 2 -", "TEXT_024", "[32]", "\"NOT-HALT\"", "CB_VORORT", "12A", "Out-1",
                               "Werk 3", "TEXT_084", "7 (ASI-2)", "[71]"})
        EXPECT_TRUE(out.contains(QLatin1String(wanted))) << wanted;
    // pdftotext ends each page with a form feed, so two of them mean two pages.
    EXPECT_GE(out.count(QLatin1Char('\f')), 2) << "at least two pages";

    // Optional, unlike pdftotext above: without the variable or without pdftoppm the pictures are
    // left out and the test still passes.
    if (const QString shots = qEnvironmentVariable("VISTEL_PROTOCOL_SCREENSHOTS"); !shots.isEmpty() &&
                                                                                 !Tool("pdftoppm").isEmpty()) {
        QProcess render;
        // The last argument is a prefix; pdftoppm adds the page number and the extension, giving
        // one picture per page at 80 dots per inch.
        render.start(Tool("pdftoppm"), {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("80"), pdf,
                                        shots + QStringLiteral("/printout")});
        EXPECT_TRUE(render.waitForFinished(30000));
    }
}

}  // namespace
