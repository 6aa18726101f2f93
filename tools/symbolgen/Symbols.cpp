/*
 * Paints the 24 x 24 block symbols in memory and returns them as QImage values. Draw looks a
 * number up in a table of drawing functions and passes the hit, or a placeholder, to Paint, which
 * supplies a white image and a painter without smoothing. Table entries are put together from the
 * helper shapes; these leave their pen and brush set on the painter and cover what is beneath
 * them, so the order of calls within an entry matters. Variant works on a finished symbol, greying
 * it before it adds a mark. DrawNamed and DrawState reach Paint with drawings of their own.
 */
#include "Symbols.h"

#include <QPainter>
#include <QPainterPath>
#include <QPolygon>

#include <functional>
#include <iterator>
#include <map>

namespace symbols {
namespace {

// A small fixed palette keeps the symbols legible at 24 pixels and close to 16 colours.
const QColor kBlack(0, 0, 0);
const QColor kDark(64, 64, 64);
const QColor kGrey(128, 128, 128);
const QColor kLight(192, 192, 192);
const QColor kRed(208, 0, 0);
const QColor kYellow(255, 216, 0);
const QColor kFolder(240, 192, 64);
const QColor kGreen(0, 160, 0);
const QColor kBlue(0, 64, 192);
const QColor kOrange(255, 128, 0);
const QColor kBrown(139, 90, 43);

QImage Blank()
{
    QImage image(kSize, kSize, QImage::Format_RGB32);
    // A new QImage holds arbitrary pixels, so the fill is needed. Its white is also the background
    // that Variant later recognises.
    image.fill(Qt::white);
    return image;
}

// A 5 x 7 pixel font of the few characters the symbols use, so that the drawings do not
// depend on the fonts of the build machine.
struct Glyph {
    char32_t character;
    // Rows run from top to bottom, five characters each, with '#' for a set pixel. Text reads
    // columns 0 to 4 without checking the length, so a row must not be shorter.
    const char* rows[7];
};
const Glyph kGlyphs[] = {
    {U'0', {".###.", "#...#", "#..##", "#.#.#", "##..#", "#...#", ".###."}},
    {U'1', {"..#..", ".##..", "..#..", "..#..", "..#..", "..#..", ".###."}},
    {U'2', {".###.", "#...#", "....#", "...#.", "..#..", ".#...", "#####"}},
    {U'A', {".###.", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"}},
    {U'D', {"####.", "#...#", "#...#", "#...#", "#...#", "#...#", "####."}},
    {U'E', {"#####", "#....", "#....", "####.", "#....", "#....", "#####"}},
    {U'F', {"#####", "#....", "#....", "####.", "#....", "#....", "#...."}},
    {U'H', {"#...#", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"}},
    {U'K', {"#...#", "#..#.", "#.#..", "##...", "#.#..", "#..#.", "#...#"}},
    {U'M', {"#...#", "##.##", "#.#.#", "#.#.#", "#...#", "#...#", "#...#"}},
    {U'N', {"#...#", "##..#", "#.#.#", "#..##", "#...#", "#...#", "#...#"}},
    {U'Q', {".###.", "#...#", "#...#", "#...#", "#.#.#", "#..#.", ".##.#"}},
    {U'R', {"####.", "#...#", "#...#", "####.", "#.#..", "#..#.", "#...#"}},
    {U'S', {".####", "#....", "#....", ".###.", "....#", "....#", "####."}},
    {U'V', {"#...#", "#...#", "#...#", "#...#", "#...#", ".#.#.", "..#.."}},
    {U'Y', {"#...#", "#...#", ".#.#.", "..#..", "..#..", "..#..", "..#.."}},
    {U'i', {"..#..", ".....", ".##..", "..#..", "..#..", "..#..", ".###."}},
    {U'&', {".##..", "#..#.", "#.#..", ".#...", "#.#.#", "#..#.", ".##.#"}},
    {U'\u2265', {".#...", "..#..", "...#.", "..#..", ".#...", ".....", "#####"}},
    {U'?', {".###.", "#...#", "....#", "...#.", "..#..", ".....", "..#.."}},
    {U'|', {"..#..", "..#..", "..#..", "..#..", "..#..", "..#..", "..#.."}},
};

// Searches from front to back; a character without an entry yields nullptr and Text leaves its
// cell blank. A label with a new character therefore needs a new entry in kGlyphs.
const Glyph* FindGlyph(char32_t c)
{
    for (const Glyph& g : kGlyphs)
        if (g.character == c)
            return &g;
    return nullptr;
}

// Draws the text centred in the rectangle, twice the size when it is large and fits.
void Text(QPainter& p, const QRect& rect, const QString& text, int pixelSize, const QColor& colour, bool = true)
{
    const QList<uint> characters = text.toUcs4();
    const int count = static_cast<int>(characters.size());
    // A cell is six pixels wide, five for the glyph and one for the gap, and the gap after the
    // last character is taken off again. One, two and three characters are 5, 11 and 17 pixels
    // wide at scale 1, and 10, 22 and 34 at scale 2.
    auto widthAt = [count](int scale) { return count * 6 * scale - scale; };
    // pixelSize merely permits doubling from 10 upwards; the doubled text must also fit the
    // rectangle. In Logic, "&" with size 11 needs 10 x 14 of 18 x 20 pixels and is doubled, while
    // "≥1" with size 10 would need a width of 22 and stays at scale 1.
    const int scale = pixelSize >= 10 && widthAt(2) <= rect.width() && 14 <= rect.height() ? 2 : 1;
    // For that doubled "&" in QRect(3, 2, 18, 20), x is 3 + (18 - 10) / 2 = 7 and y is 2 + (20 -
    // 14) / 2 = 5.
    int x = rect.left() + (rect.width() - widthAt(scale)) / 2;
    const int y = rect.top() + (rect.height() - 7 * scale) / 2;
    for (uint c : characters) {
        if (const Glyph* glyph = FindGlyph(static_cast<char32_t>(c))) {
            for (int row = 0; row < 7; ++row)
                for (int column = 0; column < 5; ++column)
                    if (glyph->rows[row][column] == '#')
                        p.fillRect(QRect(x + column * scale, y + row * scale, scale, scale), colour);
        }
        // The position moves on even when no glyph was found, which keeps the text in step with
        // the width computed from count.
        x += 6 * scale;
    }
}

// With a 1 pixel pen, drawRect covers one column and one row more than the rectangle states:
// QRect(3, 2, 17, 19) reaches from column 3 to 20 and from row 2 to 21. This is why Logic centres
// its text in QRect(3, 2, 18, 20).
void Box(QPainter& p, const QRect& rect, const QColor& border, const QColor& fill = Qt::white)
{
    p.setPen(QPen(border, 1));
    p.setBrush(fill);
    p.drawRect(rect);
}

// A normally closed contact between y = 2 and y = 21 at column x.
void Contact(QPainter& p, int x, const QColor& colour = kBlack)
{
    p.setPen(QPen(colour, 2));
    p.drawLine(x, 2, x, 8);
    p.drawLine(x, 15, x, 21);
    // The slanted line ends beside the upper stub, at (x + 1, 8), so the path looks closed.
    // OpenContact ends its blade four columns to the left of the stub instead.
    p.drawLine(x - 3, 15, x + 1, 8);
}

// A normally open contact, the relay contact of an output.
void OpenContact(QPainter& p, int x, int top, int bottom, const QColor& colour = kBlack)
{
    p.setPen(QPen(colour, 2));
    // For top 3 and bottom 20, mid is 11: the stubs run from 3 to 8 and from 14 to 20, and the
    // blade from (x, 14) to (x - 4, 8).
    const int mid = (top + bottom) / 2;
    p.drawLine(x, top, x, mid - 3);
    p.drawLine(x, mid + 3, x, bottom);
    p.drawLine(x, mid + 3, x - 4, mid - 3);
}

void Clock(QPainter& p, int cx, int cy, int r)
{
    p.setPen(QPen(kBlack, 1));
    p.setBrush(Qt::white);
    p.drawEllipse(QPoint(cx, cy), r, r);
    // The hands stop two pixels short of the rim, so r has to be greater than 2.
    p.drawLine(cx, cy, cx, cy - r + 2);
    p.drawLine(cx, cy, cx + r - 2, cy);
}

// Marks of the signal source of a block, drawn at the lower right corner.
void SlaveMark(QPainter& p, int x, int y)
{
    // Border included, the mark covers columns x to x + 7 and rows y to y + 6. Placed at (16, 17)
    // it ends exactly at column and row 23, the last ones of the image.
    Box(p, QRect(x, y, 7, 6), kBlack, kYellow);
    p.fillRect(QRect(x + 1, y + 4, 6, 2), kBlack);
}
void MonitorInputMark(QPainter& p, int x, int y)
{
    Box(p, QRect(x, y, 7, 6), kDark, kLight);
    // The circle is outlined with the dark pen that Box left behind; just the brush changes.
    p.setBrush(Qt::white);
    p.drawEllipse(QPoint(x + 3, y + 3), 2, 2);
}
void SafeMark(QPainter& p, int x, int y)
{
    Box(p, QRect(x, y, 7, 6), kBlack, kYellow);
    p.fillRect(QRect(x + 2, y + 2, 4, 3), kRed);
}

void Folder(QPainter& p, bool open)
{
    p.setPen(QPen(kBrown, 1));
    p.setBrush(kFolder);
    p.drawPolygon(QPolygon({QPoint(2, 6), QPoint(8, 6), QPoint(10, 8), QPoint(21, 8), QPoint(21, 19), QPoint(2, 19)}));
    if (open) {
        p.setBrush(QColor(255, 224, 128));
        p.drawPolygon(QPolygon({QPoint(5, 11), QPoint(23, 11), QPoint(20, 19), QPoint(2, 19)}));
    }
}

void Unused(QPainter& p)
{
    p.setPen(QPen(kLight, 1, Qt::DotLine));
    p.setBrush(Qt::NoBrush);
    p.drawRect(3, 3, 17, 17);
    Text(p, QRect(0, 0, kSize, kSize), QStringLiteral("?"), 12, kLight);
}

// Two-channel pictograms: two contacts and what ties them together.
void TwoContacts(QPainter& p, int left, int right)
{
    // Afterwards the pen is black and 2 pixels wide, so an entry that links the contacts sets its
    // own pen first.
    Contact(p, left);
    Contact(p, right);
}

void Logic(QPainter& p, const QString& text, int size = 11)
{
    Box(p, QRect(3, 2, 17, 19), kBlue);
    Text(p, QRect(3, 2, 18, 20), text, size, kBlack);
}

void Start(QPainter& p, const QString& letter)
{
    p.setPen(QPen(kGreen.darker(150), 1));
    p.setBrush(kGreen);
    p.drawPolygon(QPolygon({QPoint(2, 3), QPoint(12, 10), QPoint(2, 17)}));
    // The rectangle is 14 pixels high, exactly what a doubled glyph needs; one row less and Text
    // would fall back to the small size. It ends at row 14, which leaves room for the marks that
    // start at row 17.
    Text(p, QRect(11, 1, 12, 14), letter, 11, kBlack);
}

void Contactor(QPainter& p, const QString& text)
{
    Box(p, QRect(2, 0, 15, 17), kDark, QColor(220, 230, 255));
    // A single "K" is doubled, but "K2" would need 22 pixels where there are 16, so it is drawn
    // small.
    Text(p, QRect(2, 1, 16, 16), text, 10, kBlue);
    // Feedback loop back to the monitor.
    p.setPen(QPen(kBlack, 1));
    p.drawLine(9, 18, 9, 21);
    p.drawLine(9, 21, 2, 21);
    p.drawLine(2, 21, 4, 19);
    p.drawLine(2, 21, 4, 23);
}

void Output(QPainter& p, const QString& category, bool twoRelays)
{
    Box(p, QRect(1, 1, 21, 21), kOrange);
    OpenContact(p, 7, 3, 20);
    if (twoRelays)
        OpenContact(p, 13, 3, 20);
    // This rectangle is 13 pixels high, one too few for doubled text, so the digit is drawn at 5 x
    // 7 from (15, 12), to the right of the second contact.
    Text(p, QRect(12, 9, 11, 13), category, 10, kRed);
}

void Padlock(QPainter& p)
{
    p.setPen(QPen(kDark, 2));
    p.setBrush(Qt::NoBrush);
    // drawArc counts in sixteenths of a degree, counter-clockwise from three o'clock, so this is
    // the upper half of the ellipse. The two lines lengthen its ends down to row 11, and the body,
    // painted afterwards from row 10, covers where they stop.
    p.drawArc(QRect(4, 2, 10, 12), 0, 180 * 16);
    p.drawLine(4, 8, 4, 11);
    p.drawLine(14, 8, 14, 11);
    p.setPen(QPen(kBrown, 1));
    p.setBrush(kOrange);
    p.drawRect(2, 10, 14, 11);
    p.fillRect(QRect(8, 13, 2, 5), kBlack);
}

void LightGrid(QPainter& p, bool muted)
{
    p.fillRect(QRect(2, 2, 4, 20), kDark);
    p.fillRect(QRect(18, 2, 4, 20), kDark);
    p.setPen(QPen(muted ? kLight : kRed, 1, muted ? Qt::DashLine : Qt::SolidLine));
    // Four beams, at y = 5, 9, 13 and 17. They span columns 6 to 17, exactly the gap between the
    // posts at 2 to 5 and 18 to 21.
    for (int y = 5; y <= 19; y += 4)
        p.drawLine(6, y, 17, y);
}

void Signal(QPainter& p, const QString& text, const QColor& fill)
{
    p.setPen(QPen(kDark, 1));
    p.setBrush(fill);
    p.drawRoundedRect(QRect(1, 4, 21, 15), 3, 3);
    Text(p, QRect(1, 4, 22, 16), text, 9, kBlack);
}

// A step signal at the bottom: rising (on delay) or falling (off delay).
void Step(QPainter& p, bool rising)
{
    p.setPen(QPen(kBlack, 1));
    // Image rows count downwards, so the low level has the larger y. A rising step runs along row
    // 20 to column 17, up to row 15 and on to column 21; a falling one swaps the two rows.
    const int low = 20, high = 15;
    p.drawLine(13, rising ? low : high, 17, rising ? low : high);
    p.drawLine(17, low, 17, high);
    p.drawLine(17, rising ? high : low, 21, rising ? high : low);
}

using Drawing = std::function<void(QPainter&)>;

// The table is built on the first call and kept from then on, so iterators into it stay valid.
// Numbers without an entry, such as 3 or 40, end up as the placeholder in Draw. Each number must
// be listed once: the map holds one entry per key and does not report a duplicate.
const std::map<int, Drawing>& Drawings()
{
    static const std::map<int, Drawing> drawings = {
        {0, [](QPainter& p) { Folder(p, false); }},
        {1, [](QPainter& p) { Folder(p, false); }},
        {2, [](QPainter& p) { Folder(p, true); }},
        // Emergency stop: red mushroom on a yellow disc.
        {4, [](QPainter& p) {
             p.setPen(QPen(kBlack, 1));
             p.setBrush(kYellow);
             p.drawEllipse(QPoint(11, 11), 10, 10);
             p.setBrush(kRed);
             p.drawEllipse(QPoint(11, 11), 6, 6);
         }},
        // Safety door: a door ajar in its frame.
        {5, [](QPainter& p) {
             p.setPen(QPen(kDark, 2));
             p.setBrush(Qt::NoBrush);
             p.drawRect(3, 2, 17, 20);
             p.setPen(QPen(kBrown.darker(130), 1));
             p.setBrush(kBrown);
             p.drawPolygon(QPolygon({QPoint(4, 3), QPoint(14, 6), QPoint(14, 23), QPoint(4, 21)}));
             p.fillRect(QRect(11, 12, 2, 3), kYellow);
         }},
        {6, [](QPainter& p) {
             TwoContacts(p, 7, 17);
             // The dashed link at row 12 runs from lever to lever; they cross that row near
             // columns 5.7 and 15.7.
             p.setPen(QPen(kBlue, 1, Qt::DashLine));
             p.drawLine(5, 12, 15, 12);
         }},
        {7, [](QPainter& p) {
             TwoContacts(p, 7, 17);
             p.setPen(QPen(kBlue, 1));
             p.drawLine(9, 10, 13, 10);
             p.drawLine(9, 13, 13, 13);
         }},
        {8, [](QPainter& p) { LightGrid(p, false); }},
        // Two-channel safety switch: a position switch with its plunger and two contacts.
        {9, [](QPainter& p) {
             Box(p, QRect(4, 8, 15, 14), kBlack, kYellow);
             p.setPen(QPen(kBlack, 1));
             p.drawLine(11, 4, 11, 8);
             p.setBrush(kGrey);
             p.drawEllipse(QPoint(11, 3), 2, 2);
             p.setPen(QPen(kBlack, 2));
             p.drawLine(8, 12, 8, 19);
             p.drawLine(15, 12, 15, 19);
         }},
        // Safe input module: a yellow module with the red mark of a safe slave.
        {10, [](QPainter& p) {
             Box(p, QRect(3, 2, 17, 19), kBlack, kYellow);
             // The bar fills the inside of the box from row 16 down, and the doubled letter takes
             // rows 2 to 15 above it.
             p.fillRect(QRect(4, 16, 16, 5), kBlack);
             Text(p, QRect(3, 1, 18, 16), QStringLiteral("S"), 12, kRed);
         }},
        {11, [](QPainter& p) { TwoContacts(p, 6, 18); }},
        // Activation switch: a key.
        {12, [](QPainter& p) {
             p.setPen(QPen(kBlack, 1));
             p.setBrush(kYellow);
             p.drawEllipse(QPoint(7, 11), 5, 5);
             p.setBrush(Qt::white);
             p.drawEllipse(QPoint(6, 11), 1, 1);
             p.setPen(QPen(kBlack, 2));
             p.drawLine(12, 11, 21, 11);
             p.drawLine(18, 11, 18, 15);
             p.drawLine(21, 11, 21, 14);
         }},
        // Button: a green push button on its base.
        {13, [](QPainter& p) {
             Box(p, QRect(3, 15, 17, 6), kDark, kLight);
             p.setPen(QPen(kBlack, 1));
             p.setBrush(kGreen);
             p.drawEllipse(QPoint(11, 10), 7, 6);
         }},
        // Zero-sequence detection: a zero over a code sequence.
        {14, [](QPainter& p) {
             Text(p, QRect(0, 0, kSize, 16), QStringLiteral("0"), 14, kBlue);
             p.setPen(QPen(kBlack, 1));
             p.drawPolyline(QPolygon({QPoint(2, 21), QPoint(6, 21), QPoint(6, 17), QPoint(10, 17), QPoint(10, 21),
                                      QPoint(14, 21), QPoint(14, 17), QPoint(21, 17)}));
         }},
        // Monitor input: a terminal of the monitor.
        {15, [](QPainter& p) {
             Box(p, QRect(2, 4, 19, 15), kDark, kLight);
             p.setPen(QPen(kBlack, 1));
             p.setBrush(Qt::white);
             p.drawEllipse(QPoint(7, 11), 3, 3);
             p.drawLine(5, 13, 9, 9);
             Text(p, QRect(11, 4, 11, 15), QStringLiteral("Y"), 11, kBlack);
         }},
        // Muting restart: a circular arrow around an M.
        {16, [](QPainter& p) {
             p.setPen(QPen(kGreen, 2));
             p.setBrush(Qt::NoBrush);
             // The arc starts at twelve o'clock and runs 300 degrees counter-clockwise, ending at
             // two o'clock. The arrowhead sits at its start and points into the open 60 degrees,
             // so the ring reads as turning clockwise.
             p.drawArc(QRect(2, 2, 19, 19), 90 * 16, 300 * 16);
             p.setBrush(kGreen);
             p.drawPolygon(QPolygon({QPoint(11, 0), QPoint(15, 2), QPoint(11, 5)}));
             Text(p, QRect(2, 3, 20, 18), QStringLiteral("M"), 10, kOrange);
         }},
        {17, [](QPainter& p) { Logic(p, QStringLiteral("≥1"), 10); }},
        {18, [](QPainter& p) { Logic(p, QStringLiteral("&")); }},
        {19, [](QPainter& p) { Logic(p, QStringLiteral("RS"), 9); }},
        {20, [](QPainter& p) {
             // The clock ends at row 14 and the step begins at row 15, so the two do not overlap.
             Clock(p, 8, 8, 6);
             Step(p, true);
         }},
        {21, [](QPainter& p) {
             Clock(p, 8, 8, 6);
             Step(p, false);
         }},
        // Pulse on a positive edge: an edge and the pulse it makes.
        {22, [](QPainter& p) {
             p.setPen(QPen(kBlack, 1));
             p.drawPolyline(QPolygon({QPoint(1, 10), QPoint(6, 10), QPoint(6, 3), QPoint(10, 3)}));
             p.setPen(QPen(kBlue, 2));
             p.drawPolyline(QPolygon({QPoint(5, 21), QPoint(10, 21), QPoint(10, 13), QPoint(15, 13), QPoint(15, 21),
                                      QPoint(21, 21)}));
             p.setPen(QPen(kRed, 1));
             p.drawLine(6, 6, 8, 8);
             p.drawLine(6, 6, 4, 8);
         }},
        {23, [](QPainter& p) {
             LightGrid(p, true);
             Text(p, QRect(5, 2, 14, 20), QStringLiteral("M"), 13, kOrange);
         }},
        {24, [](QPainter& p) {
             Box(p, QRect(3, 4, 17, 15), kGrey);
             Text(p, QRect(3, 4, 18, 16), QStringLiteral("1|0"), 9, kDark);
         }},
        {25, [](QPainter& p) { Contactor(p, QStringLiteral("K")); }},
        {26, [](QPainter& p) { Contactor(p, QStringLiteral("K2")); }},
        {27, [](QPainter& p) {
             Contactor(p, QStringLiteral("K2"));
             SlaveMark(p, 16, 17);
         }},
        {28, [](QPainter& p) { Start(p, QStringLiteral("A")); }},
        {29, [](QPainter& p) {
             Start(p, QStringLiteral("M"));
             SlaveMark(p, 15, 17);
         }},
        {30, [](QPainter& p) {
             Start(p, QStringLiteral("M"));
             MonitorInputMark(p, 15, 17);
         }},
        {31, [](QPainter& p) {
             Start(p, QStringLiteral("M"));
             SafeMark(p, 15, 17);
         }},
        {32, [](QPainter& p) {
             Start(p, QStringLiteral("E"));
             SlaveMark(p, 15, 17);
         }},
        {33, [](QPainter& p) {
             Start(p, QStringLiteral("E"));
             MonitorInputMark(p, 15, 17);
         }},
        {34, [](QPainter& p) { Output(p, QStringLiteral("0"), false); }},
        {35, [](QPainter& p) { Output(p, QStringLiteral("1"), false); }},
        {36, [](QPainter& p) { Output(p, QStringLiteral("1"), true); }},
        {37, [](QPainter& p) {
             // The white face of the clock hides a part of the padlock body, so the padlock has to
             // come first.
             Padlock(p);
             Clock(p, 18, 17, 5);
         }},
        {38, [](QPainter& p) {
             Padlock(p);
             p.setPen(QPen(kGreen, 2));
             p.drawLine(15, 17, 22, 17);
             p.drawLine(15, 17, 18, 14);
             p.drawLine(15, 17, 18, 20);
         }},
        // Safe actuator diagnostics: a valve and the diagnosis it reports.
        {39, [](QPainter& p) {
             p.setPen(QPen(kBlack, 1));
             p.setBrush(kBlue);
             p.drawPolygon(QPolygon({QPoint(2, 5), QPoint(11, 10), QPoint(2, 15)}));
             p.drawPolygon(QPolygon({QPoint(20, 5), QPoint(11, 10), QPoint(20, 15)}));
             p.drawLine(11, 10, 11, 19);
             Text(p, QRect(12, 13, 11, 11), QStringLiteral("D"), 9, kRed);
         }},
        {41, [](QPainter& p) { Signal(p, QStringLiteral("0"), QColor(255, 180, 180)); }},
        {42, [](QPainter& p) { Signal(p, QStringLiteral("1"), QColor(170, 230, 170)); }},
        // Inversion mark: the left half beside an inverted input.
        {43, [](QPainter& p) {
             p.setPen(QPen(kBlack, 2));
             // The line ends at column 14, the left edge of the circle with centre 18 and radius
             // 4.
             p.drawLine(1, 11, 14, 11);
             p.setPen(QPen(kBlack, 1));
             p.setBrush(Qt::white);
             p.drawEllipse(QPoint(18, 11), 4, 4);
         }},
        {46, [](QPainter& p) {
             TwoContacts(p, 7, 17);
             p.setPen(QPen(kBlue, 1));
             p.drawPolyline(QPolygon({QPoint(8, 12), QPoint(10, 10), QPoint(12, 13), QPoint(14, 10), QPoint(16, 12)}));
         }},
        {47, [](QPainter& p) {
             TwoContacts(p, 7, 17);
             p.setPen(QPen(kBlue, 1));
             p.drawLine(8, 12, 15, 12);
             p.drawLine(15, 12, 13, 10);
             p.drawLine(15, 12, 13, 14);
         }},
        {48, [](QPainter& p) {
             Contactor(p, QStringLiteral("K"));
             SlaveMark(p, 16, 17);
         }},
        {49, [](QPainter& p) { Signal(p, QStringLiteral("Q1"), kLight); }},
        {50, [](QPainter& p) { Signal(p, QStringLiteral("Q2"), kLight); }},
        {51, [](QPainter& p) { Signal(p, QStringLiteral("N1"), kLight); }},
        {52, [](QPainter& p) { Signal(p, QStringLiteral("N2"), kLight); }},
        {53, [](QPainter& p) { Signal(p, QStringLiteral("S1"), kLight); }},
        {54, [](QPainter& p) { Signal(p, QStringLiteral("S2"), kLight); }},
        {55, [](QPainter& p) { Signal(p, QStringLiteral("V1"), kLight); }},
        {56, [](QPainter& p) { Signal(p, QStringLiteral("V2"), kLight); }},
        {57, [](QPainter& p) { Signal(p, QStringLiteral("DH"), kLight); }},
        {58, [](QPainter& p) { Signal(p, QStringLiteral("FE"), kLight); }},
        // The legacy forced switch: a position switch whose contacts are tied.
        {59, [](QPainter& p) {
             Box(p, QRect(4, 8, 15, 14), kBlack, kYellow);
             p.setPen(QPen(kBlack, 1));
             p.drawLine(11, 4, 11, 8);
             p.setBrush(kGrey);
             p.drawEllipse(QPoint(11, 3), 2, 2);
             p.setPen(QPen(kBlack, 2));
             p.drawLine(8, 12, 8, 19);
             p.drawLine(15, 12, 15, 19);
             // Up to here the shapes equal those of number 9; the dashed tie is what tells the two
             // symbols apart.
             p.setPen(QPen(kBlue, 1, Qt::DashLine));
             p.drawLine(8, 15, 15, 15);
         }},
        // EDM with operational switching: the feedback of two slaves.
        {63, [](QPainter& p) {
             Contactor(p, QStringLiteral("K"));
             // The upper mark fills rows 10 to 16 and the lower one rows 17 to 23, so they stack
             // without overlapping.
             SlaveMark(p, 16, 10);
             SlaveMark(p, 16, 17);
         }},
    };
    return drawings;
}

QImage Paint(const Drawing& drawing)
{
    QImage image = Blank();
    QPainter painter(&image);
    // With smoothing on, edges would blend into the background, giving extra colours and
    // near-white pixels that the exact test for white in Variant would not skip.
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setRenderHint(QPainter::TextAntialiasing, false);
    drawing(painter);
    return image;
}

}  // namespace

QImage Draw(int number)
{
    const auto& drawings = Drawings();
    const auto it = drawings.find(number);
    // An unlisted number is no error. The conditional yields a temporary Drawing, which lives
    // until Paint returns.
    return Paint(it != drawings.end() ? it->second : Drawing(Unused));
}

QImage Variant(const QImage& symbol, char variant)
{
    // Every variant is the symbol greyed out: a deactivated block, or the constant it became.
    QImage image = symbol.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y) {
        // image may still share its pixels with the caller's symbol, but the non-const scanLine
        // detaches it first, so the original is not changed. The cast relies on the four bytes per
        // pixel of Format_RGB32.
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            if ((line[x] & 0x00FFFFFF) == 0x00FFFFFF)
                continue;
            // Maps brightness to the upper half of the scale, 128 to 255, which halves the
            // contrast. Black gives 128; kRed has a qGray of 71 and becomes 128 + 35 = 163.
            const int grey = 128 + qGray(line[x]) / 2;
            line[x] = qRgb(grey, grey, grey);
        }
    }
    // The marks are painted after the greying, or they would lose their colours as well.
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing, false);
    if (variant == 'D') {
        p.setPen(QPen(kDark, 2));
        p.drawLine(2, 21, 21, 2);
    } else {
        // A character other than 'D' and 'G' is treated like 'R'.
        const QColor colour = variant == 'G' ? kGreen : kRed;
        p.setPen(QPen(colour, 2));
        p.setBrush(Qt::NoBrush);
        p.drawRect(1, 1, kSize - 2, kSize - 2);
        // Clears columns 14 to 20 and rows 13 to 21. The digit, small because its rectangle is 13
        // pixels high, starts at (15, 14) and so gets a white margin of one pixel all round.
        p.fillRect(QRect(14, 13, 7, 9), Qt::white);
        Text(p, QRect(12, 11, 12, 13), variant == 'G' ? QStringLiteral("1") : QStringLiteral("0"), 10, colour);
    }
    return image;
}

// Names are compared exactly, including case. Whatever is not matched, "UNBEKANNT" included, ends
// at the red question mark, so a misspelt name gives a picture and not an error.
QImage DrawNamed(const QString& name)
{
    if (name == QLatin1String("ICON_ASI")) {
        return Paint([](QPainter& p) {
            p.setPen(QPen(kBlack, 1));
            p.setBrush(kYellow);
            p.drawRect(1, 6, 21, 11);
            Text(p, QRect(1, 6, 22, 12), QStringLiteral("ASi"), 9, kBlack);
        });
    }
    if (name == QLatin1String("AND"))
        return Paint([](QPainter& p) { Logic(p, QStringLiteral("&")); });
    return Paint([](QPainter& p) {
        Box(p, QRect(3, 3, 17, 17), kRed);
        Text(p, QRect(3, 3, 18, 18), QStringLiteral("?"), 13, kRed);
    });
}

QImage DrawState(int stateClass)
{
    // A lamp per class: no state grey, ok green, warning yellow, off red; class 0 stays blank.
    static const QColor lamps[] = {Qt::white, kGrey, kGreen, kYellow, kRed};
    // Negative and too large classes give the blank image too, which keeps the index below within
    // lamps. A new class needs an entry in lamps as well as a higher kStateClasses.
    if (stateClass <= 0 || stateClass >= int(std::size(lamps)))
        return Blank();
    const QColor lamp = lamps[stateClass];
    // The reference to lamp holds because Paint runs the drawing before it returns.
    return Paint([&](QPainter& p) {
        p.setPen(QPen(kBlack, 1));
        p.setBrush(lamp);
        p.drawEllipse(QRect(4, 4, 15, 15));
        p.setPen(Qt::NoPen);
        p.setBrush(lamp.lighter(160));
        p.drawEllipse(QRect(8, 7, 5, 4));
    });
}

}  // namespace symbols
