/*
 * Converts between logical units with y upwards and device pixels with y downwards, and draws
 * GDI-like shapes through a QPainter. KoMapping holds scale and scroll; its factories differ in
 * how they set the scale. DrawContext keeps the selected pen, brush and text colours itself, maps
 * each shape to device pixels and sets up the painter just before drawing. Callers select a pen or
 * brush, draw, and select the returned old one again.
 */
#include "KoMapping.h"

#include <cmath>
#include <utility>

#include <QFontMetrics>
#include <QHash>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainterPath>

#include "KoAppMixIn.h"

namespace kit {

namespace {
// Halves go up on both sides of zero: 2.5 becomes 3 and -2.5 becomes -2. Rounding away from zero
// would make the steps around the origin uneven.
int RoundHalfUp(double v) { return int(std::floor(v + 0.5)); }
// A logical coordinate from any device point: inside the diagram's range.
int RoundToCoordinate(double v) { return KoClampCoordinate((long long)std::clamp(std::floor(v + 0.5), -1e12, 1e12)); }
}  // namespace

KoDeviceKind KoDeviceKindOf(const QPaintDevice* device)
{
    // No device counts as the screen.
    if (!device) return KoDeviceKind::Screen;
    if (device->devType() == QInternal::Printer) return KoDeviceKind::Printer;
    if (device->devType() == QInternal::Picture) return KoDeviceKind::Metafile;
    // Vector output is recognised by its engine, since such a device need not report a special
    // device type. PDF counts as a metafile here unless the device calls itself a printer.
    const QPaintEngine* engine = device->paintEngine();
    if (engine && (engine->type() == QPaintEngine::SVG || engine->type() == QPaintEngine::Picture ||
                   engine->type() == QPaintEngine::Pdf))
        return KoDeviceKind::Metafile;
    return KoDeviceKind::Screen;
}

KoMapping KoMapping::Screen(int zoom, int scrollX, int scrollY)
{
    KoMapping m;
    m.m_zoom = zoom;
    m.m_kind = KoDeviceKind::Screen;
    // 32 pixels per 100 units at 100 %; kept in floating point so small zooms stay exact.
    m.m_sx = m.m_sy = zoom * 32.0 / 100.0 / 100.0;
    // The scroll is in device pixels, not in logical units.
    m.m_scrollX = scrollX;
    m.m_scrollY = scrollY;
    return m;
}

KoMapping KoMapping::Printer(double dpiX, double dpiY, int zoom)
{
    KoMapping m;
    m.m_zoom = zoom;
    m.m_kind = KoDeviceKind::Printer;
    // Dots per inch divided by 2.54 are dots per centimetre, which is 100 units: 254 dpi gives one
    // pixel per unit. The zoom is only recorded and does not change the scale.
    m.m_sx = dpiX / 2.54 / 100.0;
    m.m_sy = dpiY / 2.54 / 100.0;
    return m;
}

KoMapping KoMapping::Metafile(int zoom)
{
    // The scale stays that of 100 %, whatever zoom is recorded.
    KoMapping m = Screen(100);
    m.m_zoom = zoom;
    m.m_kind = KoDeviceKind::Metafile;
    return m;
}

QPoint KoMapping::ToDevice(int x, int y) const
{
    // The scroll is subtracted after rounding, so scrolling moves the picture by whole pixels and
    // never changes a shape. At 100 % without scroll, (100,-100) becomes (32,32).
    return {RoundHalfUp(x * m_sx) - m_scrollX, RoundHalfUp(-y * m_sy) - m_scrollY};
}

KoPoint KoMapping::ToLogical(int px, int py) const
{
    // The inverse of ToDevice only up to rounding: at 100 % x 101 maps to pixel 32, which maps
    // back to 100.
    return {RoundToCoordinate((double(px) + m_scrollX) / m_sx), -RoundToCoordinate((double(py) + m_scrollY) / m_sy)};
}

QRect KoMapping::ToDevice(const KoRect& r) const
{
    const QPoint a = ToDevice(r.left, r.top);
    const QPoint b = ToDevice(r.right, r.bottom);
    // The y axis turns over and the rectangle may come with swapped edges, so the corners are
    // sorted here.
    const int x0 = std::min(a.x(), b.x()), x1 = std::max(a.x(), b.x());
    const int y0 = std::min(a.y(), b.y()), y1 = std::max(a.y(), b.y());
    return QRect(x0, y0, x1 - x0, y1 - y0);
}

KoRect KoMapping::ToLogical(const QRect& r) const
{
    const KoPoint a = ToLogical(r.left(), r.top());
    // QRect::right() and bottom() name the last pixel inside; left plus width gives the exclusive
    // edge that ToDevice produced.
    const KoPoint b = ToLogical(r.left() + r.width(), r.top() + r.height());
    return KoRect{a.x, a.y, b.x, b.y}.Normalized();
}

// Lengths take neither scroll nor a change of sign. Small ones can vanish: width 1 at 100 % is
// 0.32 pixels and becomes 0, so pens raise the result to 1.
int KoMapping::WidthToDevice(int w) const { return RoundHalfUp(w * m_sx); }
int KoMapping::HeightToDevice(int h) const { return RoundHalfUp(h * m_sy); }
int KoMapping::WidthToLogical(int px) const { return RoundHalfUp(px / m_sx); }
int KoMapping::HeightToLogical(int py) const { return RoundHalfUp(py / m_sy); }

KoPen KoStockPen(int index)
{
    switch (index) {
    case KoWhitePen: return {false, KoPsSolid, 0, 0xFFFFFF};
    case KoNullPen: return {true, KoPsNull, 0, 0};
    // Any other index gives the black pen.
    default: return {false, KoPsSolid, 0, 0};
    }
}

KoBrush KoStockBrush(int index)
{
    switch (index) {
    case KoWhiteBrush: return {false, 0xFFFFFF};
    case KoLtGrayBrush: return {false, 0xC0C0C0};
    case KoGrayBrush: return {false, 0x808080};
    case KoDkGrayBrush: return {false, 0x404040};
    case KoBlackBrush: return {false, 0};
    // An index not listed gives the null brush, which fills nothing.
    default: return {true, 0};
    }
}

QFont KoCellFont(const QString& face, int cellPixels, int weight, bool italic, bool underline,
                 bool antialias)
{
    // Remembers the pixel size found for a face, cell height, weight and slant, so the search with
    // font metrics runs once for each combination.
    static QHash<QString, int> sizes;
    // Larger cells draw at the largest size: no screen or page shows more of a letter.
    constexpr int kLargestCell = 4096;
    // The lower limit keeps a cell of 0 or less from asking for an invalid pixel size.
    cellPixels = std::clamp(cellPixels, 1, kLargestCell);
    QFont font(face);
    font.setWeight(QFont::Weight(std::clamp(weight <= 0 ? 400 : weight, 1, 1000)));
    font.setItalic(italic);
    font.setUnderline(underline);
    font.setStyleStrategy(antialias ? QFont::PreferDefault : QFont::NoAntialias);
    font.setHintingPreference(QFont::PreferNoHinting);
    // Underline and antialiasing are not in the key: fonts that differ only there share a size.
    const QString key = face + QLatin1Char('/') + QString::number(cellPixels) + QLatin1Char('/') +
                        QString::number(weight) + (italic ? QLatin1String("i") : QLatin1String(""));
    auto it = sizes.constFind(key);
    if (it != sizes.constEnd()) {
        font.setPixelSize(*it);
        return font;
    }
    // The cell height of a font is ascent plus descent; pick the largest pixel size whose
    // cell still fits.
    auto cellOf = [&](int px) {
        font.setPixelSize(px);
        return QFontMetrics(font).height();
    };
    // Cells grow with the pixel size: a bisection finds the largest that fits.
    int px = 1, above = cellPixels + 1;
    // px is the largest size known to fit, above the smallest taken as too large, and they close
    // in until they are neighbours. A cell of 20 starts with 1 and 21 and tries 11 first. Size 1
    // is not measured, so it is the result even if no size fits.
    while (above - px > 1) {
        const int mid = px + (above - px) / 2;
        (cellOf(mid) <= cellPixels ? px : above) = mid;
    }
    sizes.insert(key, px);
    // The last size tried may have been too large, so the chosen one is set again.
    font.setPixelSize(px);
    return font;
}

DrawContext::DrawContext(QPainter& painter, const KoMapping& mapping)
    : m_p(painter), m_map(mapping), m_pen(KoStockPen(KoBlackPen)), m_brush(KoStockBrush(KoWhiteBrush))
{
    // Smoothing is off, so edges and text keep hard pixels and filled rectangles meet without
    // blended seams.
    m_p.setRenderHint(QPainter::Antialiasing, false);
    m_p.setRenderHint(QPainter::TextAntialiasing, false);
    m_p.setRenderHint(QPainter::SmoothPixmapTransform, false);
    // A fresh context has the default pen selected, whatever the last one held.
    KoApp().ResetLastStock();
}

KoPen DrawContext::SelectPen(const KoPen& pen)
{
    KoPen old = m_pen;
    m_pen = pen;
    // The old pen goes back to the caller, who selects it again when done.
    return old;
}

KoBrush DrawContext::SelectBrush(const KoBrush& brush)
{
    KoBrush old = m_brush;
    m_brush = brush;
    return old;
}

COLORREF DrawContext::SetTextColor(COLORREF c) { return std::exchange(m_textColor, c); }
COLORREF DrawContext::SetBkColor(COLORREF c) { return std::exchange(m_bkColor, c); }
bool DrawContext::SetBkOpaque(bool opaque) { return std::exchange(m_bkOpaque, opaque); }

QPen DrawContext::DevicePen(const KoPen& pen) const
{
    if (pen.null || pen.style == KoPsNull) return QPen(Qt::NoPen);
    QPen p(KoColor(pen.color));
    // Width 0 is Qt's one-pixel line. A positive width never drops below one pixel: 10 units at
    // 100 % give 3, 1 unit gives 1.
    p.setWidth(pen.width <= 0 ? 0 : std::max(1, m_map.WidthToDevice(pen.width)));
    // The width is already in device pixels, so no painter transform may scale it again.
    p.setCosmetic(true);
    switch (pen.style) {
    case KoPsDash: p.setStyle(Qt::DashLine); break;
    case KoPsDot: p.setStyle(Qt::DotLine); break;
    default: p.setStyle(Qt::SolidLine); break;
    }
    p.setCapStyle(p.width() > 1 ? Qt::RoundCap : Qt::FlatCap);
    p.setJoinStyle(Qt::RoundJoin);
    return p;
}

void DrawContext::FillDeviceRect(const QRect& r, COLORREF color)
{
    if (r.width() <= 0 || r.height() <= 0) return;
    m_p.fillRect(r, KoColor(color));
}

void DrawContext::FillRect(const KoRect& r, COLORREF color) { FillDeviceRect(m_map.ToDevice(r), color); }

void DrawContext::Rectangle(const KoRect& r) { RectangleDevice(m_map.ToDevice(r)); }

void DrawContext::RectangleDevice(const QRect& d)
{
    // An empty rectangle draws nothing, not even its outline.
    if (d.width() <= 0 || d.height() <= 0) return;
    const bool hasPen = !(m_pen.null || m_pen.style == KoPsNull);
    if (!m_brush.null) {
        // Without a pen GDI leaves the last column and row unfilled.
        FillDeviceRect(hasPen ? d : d.adjusted(0, 0, -1, -1), m_brush.color);
    }
    if (!hasPen) return;
    if (m_pen.style == KoPsDot || m_pen.style == KoPsDash) {
        m_p.setPen(DevicePen(m_pen));
        m_p.setBrush(Qt::NoBrush);
        // Qt draws a one-pixel outline on the row and column just past the given size; one less
        // keeps it inside d.
        m_p.drawRect(QRect(d.left(), d.top(), d.width() - 1, d.height() - 1));
        return;
    }
    // Inside-frame outline: the whole pen lies within the exclusive rectangle.
    const int w = m_pen.width <= 0 ? 1 : std::max(1, m_map.WidthToDevice(m_pen.width));
    const QColor c = KoColor(m_pen.color);
    // When the strips on opposite sides would meet, the pen covers everything: a 10 by 10
    // rectangle with a 5 pixel pen is filled whole.
    if (2 * w >= d.width() || 2 * w >= d.height()) {
        m_p.fillRect(d, c);
        return;
    }
    // Four strips form the outline. For 10 by 10 at (0,0) with w 2, the top takes rows 0 and 1,
    // the bottom rows 8 and 9, and the sides rows 2 to 7, so no corner is painted twice.
    m_p.fillRect(QRect(d.left(), d.top(), d.width(), w), c);
    m_p.fillRect(QRect(d.left(), d.bottom() + 1 - w, d.width(), w), c);
    m_p.fillRect(QRect(d.left(), d.top() + w, w, d.height() - 2 * w), c);
    m_p.fillRect(QRect(d.right() + 1 - w, d.top() + w, w, d.height() - 2 * w), c);
}

void DrawContext::Polyline(const std::vector<KoPoint>& pts)
{
    if (pts.size() < 2) return;
    QPolygon poly;
    poly.reserve(int(pts.size()));
    for (const KoPoint& p : pts) poly << m_map.ToDevice(p);
    m_p.setPen(DevicePen(m_pen));
    m_p.setBrush(Qt::NoBrush);
    m_p.drawPolyline(poly);
}

void DrawContext::PolyBezier(const std::vector<KoPoint>& pts)
{
    if (pts.size() < 4) return;
    QPainterPath path(m_map.ToDevice(pts[0]));
    // After the start point each curve takes two control points and an end point. Points left over
    // are ignored: 8 points give two curves and the last one is unused.
    for (size_t i = 1; i + 2 < pts.size(); i += 3)
        path.cubicTo(m_map.ToDevice(pts[i]), m_map.ToDevice(pts[i + 1]), m_map.ToDevice(pts[i + 2]));
    m_p.setPen(DevicePen(m_pen));
    m_p.setBrush(Qt::NoBrush);
    m_p.drawPath(path);
}

void DrawContext::Line(KoPoint a, KoPoint b) { Polyline({a, b}); }

void DrawContext::Polygon(const std::vector<KoPoint>& pts)
{
    // Fewer than three points enclose no area. The outline closes by itself, so callers need not
    // repeat the first point.
    if (pts.size() < 3) return;
    QPolygon poly;
    for (const KoPoint& p : pts) poly << m_map.ToDevice(p);
    m_p.setPen(DevicePen(m_pen));
    if (m_brush.null)
        m_p.setBrush(Qt::NoBrush);
    else
        m_p.setBrush(KoColor(m_brush.color));
    m_p.drawPolygon(poly);
}

void DrawContext::StretchImage(const KoRect& target, const QImage& image, const QRect& source)
{
    const QRect d = m_map.ToDevice(target);
    // The source rectangle is in image pixels and is not mapped; only the target is.
    if (d.width() <= 0 || d.height() <= 0 || image.isNull()) return;
    m_p.drawImage(d, image, source);
}

}  // namespace kit
