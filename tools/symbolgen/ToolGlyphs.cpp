/*
 * Renders the toolbar glyphs by name, at a requested pixel size and on a transparent background.
 * Draw finds the name in a table of drawing functions, scales a smoothing painter from the kSize
 * grid to the image and runs the function on it. The functions build on a few shared shapes and
 * set pen and brush as they go, so later shapes cover earlier ones. Names lists the table's keys,
 * and Disabled turns a finished glyph into its pale form without using the table.
 */
#include "ToolGlyphs.h"

#include <QPainter>
#include <QPainterPath>

#include <functional>
#include <map>

namespace toolglyphs {

namespace {

const QColor kInk(40, 40, 48);
const QColor kPaper(252, 252, 246);
const QColor kBlue(40, 100, 190);
const QColor kGreen(30, 150, 60);
const QColor kRed(200, 40, 40);
const QColor kYellow(240, 200, 60);
const QColor kGrey(150, 150, 160);

// Widths are in drawing units and grow with the painter's scale. The round caps lengthen a line by
// half its width at either end and let drawPoint leave a round dot, such as the one on the i of
// MonitorButton.
QPen Pen(const QColor& c, double w = 1.2) { return QPen(c, w, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin); }

void Page(QPainter& p, QRectF r)
{
    // The upper right corner is cut off by 4 units and the polyline below adds the fold, so r has
    // to be wider and higher than 4.
    QPainterPath page;
    page.moveTo(r.left(), r.top());
    page.lineTo(r.right() - 4, r.top());
    page.lineTo(r.right(), r.top() + 4);
    page.lineTo(r.right(), r.bottom());
    page.lineTo(r.left(), r.bottom());
    page.closeSubpath();
    p.setPen(Pen(kInk));
    p.setBrush(kPaper);
    p.drawPath(page);
    p.drawPolyline(QPolygonF({QPointF(r.right() - 4, r.top()), QPointF(r.right() - 4, r.top() + 4),
                              QPointF(r.right(), r.top() + 4)}));
}

void Floppy(QPainter& p, QRectF r)
{
    p.setPen(Pen(kInk));
    p.setBrush(kBlue);
    p.drawRoundedRect(r, 1, 1);
    p.setBrush(kPaper);
    // For the 14 x 14 floppy at (3, 3) this field is 8 wide and 14 * 0.38 = 5.32 high. The grey
    // one below is 6 wide and ends one unit above the lower edge; r has to be wider than 8 for it
    // to have a width.
    p.drawRect(QRectF(r.left() + 3, r.top() + 1, r.width() - 6, r.height() * 0.38));
    p.setBrush(kGrey);
    p.drawRect(QRectF(r.left() + 4, r.bottom() - r.height() * 0.38, r.width() - 8, r.height() * 0.38 - 1));
}

void Window(QPainter& p, QRectF r, const QColor& title = kBlue)
{
    p.setPen(Pen(kInk, 1.0));
    p.setBrush(kPaper);
    p.drawRect(r);
    p.setBrush(title);
    p.drawRect(QRectF(r.left(), r.top(), r.width(), 3));
}

void Arrow(QPainter& p, bool clockwise)
{
    // A bent arrow: going back (undo) or forward (redo) over a step.
    QPainterPath arc;
    // Angles are degrees counter-clockwise from three o'clock. Redo starts at the left and runs
    // clockwise over the top to 20 degrees below the right side, near (15.6, 12.4); undo mirrors
    // this. arcMoveTo comes first because arcTo would otherwise join the arc to the origin with a
    // line.
    const QRectF box(4, 5, 12, 11);
    if (clockwise) {
        arc.arcMoveTo(box, 180);
        arc.arcTo(box, 180, -200);
    } else {
        arc.arcMoveTo(box, 0);
        arc.arcTo(box, 0, 200);
    }
    p.setPen(Pen(kBlue, 2.2));
    p.setBrush(Qt::NoBrush);
    p.drawPath(arc);
    p.setPen(Qt::NoPen);
    p.setBrush(kBlue);
    // tip is the end of the arc, around which the head is laid out, and not a corner of it. dir
    // flips the horizontal offsets, so the two heads are mirror images.
    const QPointF tip = arc.currentPosition();
    const double dir = clockwise ? -1 : 1;
    p.drawPolygon(QPolygonF({tip + QPointF(dir * 4.5, -1.0), tip + QPointF(-dir * 1.0, -4.5),
                             tip + QPointF(-dir * 1.5, 3.5)}));
}

void Magnifier(QPainter& p, bool plus)
{
    p.setPen(Pen(kInk, 2.4));
    // The handle is drawn first: it starts just inside the rim, which crosses the diagonal at
    // about 12.7, and the lens then covers its end.
    p.drawLine(QPointF(12.5, 12.5), QPointF(18, 18));
    p.setPen(Pen(kInk, 1.4));
    p.setBrush(QColor(210, 230, 250));
    p.drawEllipse(QPointF(8.5, 8.5), 6, 6);
    p.setPen(Pen(kInk, 1.8));
    p.drawLine(QPointF(5.5, 8.5), QPointF(11.5, 8.5));
    if (plus)
        p.drawLine(QPointF(8.5, 5.5), QPointF(8.5, 11.5));
}

void Badge(QPainter& p, const QString& letter)
{
    p.setPen(Pen(kInk, 1.0));
    p.setBrush(kBlue);
    p.drawEllipse(QPointF(10, 10), 8.5, 8.5);
    QFont font;
    font.setBold(true);
    // The size is in drawing units and scales with the painter. Just weight and size are set, so
    // the shape of the letter depends on the application's default font.
    font.setPixelSize(13);
    p.setFont(font);
    p.setPen(Qt::white);
    p.drawText(QRectF(0, 0, 20, 20), Qt::AlignCenter, letter);
}

using Drawing = std::function<void(QPainter&)>;

// Built on the first call and kept from then on. The map sorts by name, so the order of the
// entries here has no effect; a new glyph needs just one more entry.
const std::map<QString, Drawing>& Drawings()
{
    static const std::map<QString, Drawing> drawings = {
        {QStringLiteral("NewButton"),
         [](QPainter& p) {
             Page(p, QRectF(4, 2, 12, 16));
             p.setPen(Pen(kYellow.darker(130), 1.6));
             p.drawLine(QPointF(14, 13), QPointF(14, 19));
             p.drawLine(QPointF(11, 16), QPointF(17, 16));
         }},
        {QStringLiteral("OpenButton"),
         [](QPainter& p) {
             p.setPen(Pen(kInk));
             p.setBrush(kYellow.darker(115));
             p.drawPolygon(QPolygonF({QPointF(2, 5), QPointF(7, 5), QPointF(9, 7), QPointF(16, 7), QPointF(16, 16),
                                      QPointF(2, 16)}));
             p.setBrush(kYellow);
             p.drawPolygon(QPolygonF({QPointF(2, 16), QPointF(5, 10), QPointF(19, 10), QPointF(16, 16)}));
         }},
        {QStringLiteral("SaveButton"), [](QPainter& p) { Floppy(p, QRectF(3, 3, 14, 14)); }},
        {QStringLiteral("SaveAsButton"),
         [](QPainter& p) {
             Floppy(p, QRectF(1.5, 1.5, 13, 13));
             // A pen for the new name.
             p.setPen(Pen(kInk, 1.0));
             p.setBrush(kYellow);
             p.drawPolygon(QPolygonF({QPointF(10, 17), QPointF(17, 10), QPointF(19, 12), QPointF(12, 19),
                                      QPointF(9.5, 19.5)}));
         }},
        {QStringLiteral("PrintButton"),
         [](QPainter& p) {
             // Painted from back to front: the upper sheet, the body over its lower edge, then the
             // lower sheet over the body.
             Page(p, QRectF(5, 2, 10, 8));
             p.setPen(Pen(kInk));
             p.setBrush(kGrey);
             p.drawRoundedRect(QRectF(2, 8, 16, 7), 1.5, 1.5);
             p.setBrush(kPaper);
             p.drawRect(QRectF(5, 13, 10, 5));
             p.setPen(Pen(kGreen, 1.5));
             p.drawPoint(QPointF(15.5, 10.5));
         }},
        {QStringLiteral("UndoButton"), [](QPainter& p) { Arrow(p, false); }},
        {QStringLiteral("RedoButton"), [](QPainter& p) { Arrow(p, true); }},
        {QStringLiteral("CheckButton"),
         [](QPainter& p) {
             // A list checked off.
             Page(p, QRectF(3, 2, 12, 16));
             p.setPen(Pen(kGrey, 1.0));
             for (double y : {6.0, 9.0, 12.0})
                 p.drawLine(QPointF(5.5, y), QPointF(12.5, y));
             p.setPen(Pen(kGreen, 2.4));
             p.drawPolyline(QPolygonF({QPointF(9, 13), QPointF(12, 17), QPointF(18.5, 8)}));
         }},
        {QStringLiteral("MonitorButton"),
         [](QPainter& p) {
             // The monitor on its bus, with an information mark.
             p.setPen(Pen(kInk));
             p.setBrush(kYellow);
             p.drawRect(QRectF(3, 2, 11, 11));
             p.setPen(Qt::NoPen);
             p.setBrush(kGreen);
             p.drawEllipse(QPointF(6, 5), 1.3, 1.3);
             p.setBrush(kRed);
             p.drawEllipse(QPointF(9.5, 5), 1.3, 1.3);
             p.setPen(Pen(kInk, 1.6));
             p.drawLine(QPointF(8.5, 13), QPointF(8.5, 17));
             p.drawLine(QPointF(1, 17), QPointF(19, 17));
             p.setPen(Pen(kBlue, 1.8));
             p.drawLine(QPointF(17, 6), QPointF(17, 12));
             p.drawPoint(QPointF(17, 3.2));
         }},
        {QStringLiteral("DeviceIndexButton"),
         [](QPainter& p) {
             // A numbered table: block to diagnosis index.
             p.setPen(Pen(kInk, 1.0));
             p.setBrush(kPaper);
             p.drawRect(QRectF(2, 2, 16, 16));
             p.drawLine(QPointF(8, 2), QPointF(8, 18));
             for (double y : {6.0, 10.0, 14.0})
                 p.drawLine(QPointF(2, y), QPointF(18, y));
             p.setPen(Pen(kBlue, 1.4));
             p.drawLine(QPointF(5, 6.8), QPointF(5, 9.2));
             p.drawLine(QPointF(4, 11), QPointF(6, 11));
             p.drawLine(QPointF(6, 11), QPointF(4, 13.2));
             p.drawLine(QPointF(4, 13.2), QPointF(6, 13.2));
             p.setPen(Pen(kGreen, 1.4));
             // Each line lies midway between two row lines, for example at 8 between 6 and 10,
             // level with the digits 1 and 2 in the first two of these rows.
             for (double y : {8.0, 12.0, 16.0})
                 p.drawLine(QPointF(10, y), QPointF(16, y));
         }},
        {QStringLiteral("AnzeigeButton"),
         [](QPainter& p) {
             // How blocks are shown: an eye over a labelled node.
             QPainterPath eye;
             eye.moveTo(1.5, 8);
             // A quadratic curve gets halfway to its control point: from y = 8 with the control at
             // -1 the upper lid peaks at 3.5, and the lower one reaches 12.5. The iris, from 5 to
             // 11, fits between them.
             eye.quadTo(10, -1, 18.5, 8);
             eye.quadTo(10, 17, 1.5, 8);
             p.setPen(Pen(kInk, 1.2));
             p.setBrush(kPaper);
             p.drawPath(eye);
             p.setBrush(kBlue);
             p.drawEllipse(QPointF(10, 8), 3, 3);
             p.setPen(Pen(kGrey, 1.4));
             p.drawLine(QPointF(4, 16), QPointF(16, 16));
             p.drawLine(QPointF(4, 19), QPointF(12, 19));
         }},
        {QStringLiteral("DiagnoseButton"),
         [](QPainter& p) {
             // Live signals: a pulse trace on a screen.
             p.setPen(Pen(kInk, 1.0));
             p.setBrush(QColor(20, 40, 30));
             p.drawRoundedRect(QRectF(1.5, 3, 17, 14), 1.5, 1.5);
             p.setPen(Pen(QColor(90, 230, 110), 1.5));
             p.setBrush(Qt::NoBrush);
             p.drawPolyline(QPolygonF({QPointF(3, 11), QPointF(6.5, 11), QPointF(8, 6), QPointF(10.5, 15),
                                       QPointF(12.5, 9), QPointF(14, 11), QPointF(17, 11)}));
         }},
        {QStringLiteral("StartStopButton"),
         [](QPainter& p) {
             p.setPen(Pen(kGreen.darker(140), 1.0));
             p.setBrush(kGreen);
             p.drawPolygon(QPolygonF({QPointF(5, 3), QPointF(17, 10), QPointF(5, 17)}));
         }},
        {QStringLiteral("StopButton"),
         [](QPainter& p) {
             p.setPen(Pen(kRed.darker(140), 1.0));
             p.setBrush(kRed);
             p.drawRoundedRect(QRectF(4, 4, 12, 12), 1.5, 1.5);
         }},
        {QStringLiteral("WindowNewButton"),
         [](QPainter& p) {
             Window(p, QRectF(2, 3, 13, 11));
             p.setPen(Pen(kGreen, 2.0));
             p.drawLine(QPointF(15, 12), QPointF(15, 19));
             p.drawLine(QPointF(11.5, 15.5), QPointF(18.5, 15.5));
         }},
        {QStringLiteral("CascadeButton"),
         [](QPainter& p) {
             // Each window lies 3 units to the right of and 3.5 below the one before and covers
             // part of it, so the last call gives the front window.
             Window(p, QRectF(1.5, 1.5, 11, 9));
             Window(p, QRectF(4.5, 5, 11, 9));
             Window(p, QRectF(7.5, 8.5, 11, 9));
         }},
        {QStringLiteral("TileHorizontalButton"),
         [](QPainter& p) {
             Window(p, QRectF(2, 1.5, 16, 8));
             Window(p, QRectF(2, 10.5, 16, 8));
         }},
        {QStringLiteral("TileVerticalButton"),
         [](QPainter& p) {
             Window(p, QRectF(1.5, 2, 8, 16));
             Window(p, QRectF(10.5, 2, 8, 16));
         }},
        {QStringLiteral("ZoomInButton"), [](QPainter& p) { Magnifier(p, true); }},
        {QStringLiteral("ZoomOutButton"), [](QPainter& p) { Magnifier(p, false); }},
        {QStringLiteral("HelpButton"), [](QPainter& p) { Badge(p, QStringLiteral("?")); }},
        {QStringLiteral("HelpAboutButton"), [](QPainter& p) { Badge(p, QStringLiteral("i")); }},
    };
    return drawings;
}

}  // namespace

QStringList Names()
{
    // The names come in the sort order of the map, from AnzeigeButton to ZoomOutButton.
    QStringList names;
    for (const auto& [name, drawing] : Drawings())
        names << name;
    return names;
}

QImage Draw(const QString& name, int size)
{
    const auto it = Drawings().find(name);
    // An unknown name or a size below 1 gives a null image and not a placeholder, so a caller can
    // tell by isNull.
    if (it == Drawings().end() || size <= 0)
        return {};
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    // The division has to be in floating point: with integers a size below kSize would scale to 0,
    // and one and a half times kSize would scale to 1.
    p.scale(size / double(kSize), size / double(kSize));
    it->second(p);
    p.end();
    return image;
}

QImage Disabled(const QImage& glyph)
{
    // Draw delivers premultiplied pixels, whose colours may not exceed their alpha; plain ARGB32
    // lets grey and alpha be set independently. The caller's glyph is not changed, and a null
    // glyph gives a null result.
    QImage out = glyph.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < out.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < out.width(); ++x) {
            const QRgb c = line[x];
            // Light grey, a third as opaque: plainly not ready, still recognisable.
            const int grey = 150 + qGray(c) * 90 / 255;
            // Grey lies between 150 and 240: kInk has a qGray of 41 and becomes 150 + 14 = 164. An
            // opaque pixel ends with alpha 255 * 35 / 100 = 89, and a fully transparent one keeps
            // 0, so the background stays invisible.
            line[x] = qRgba(grey, grey, grey, qAlpha(c) * 35 / 100);
        }
    }
    return out;
}

}  // namespace toolglyphs
