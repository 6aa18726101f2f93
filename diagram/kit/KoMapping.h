#pragma once
// The kit's mapping between logical units (100 per centimetre, y up) and device pixels,
// and the drawing context every object draws through. The painter never carries a
// y-flipping transform: Qt would mirror text and images, so points are mapped here and
// drawn in device space.
#include <vector>

#include <QFont>
#include <QImage>
#include <QPainter>
#include <QRect>

#include "KoTypes.h"

class QPaintDevice;

namespace kit {

enum class KoDeviceKind { Screen, Printer, Metafile };

// A printer by its paint-device type, a metafile by its paint engine (SVG, picture).
KoDeviceKind KoDeviceKindOf(const QPaintDevice* device);

class KoMapping {
public:
    // Screen mapping at `zoom` percent: 32 pixels per centimetre at 100 %.
    static KoMapping Screen(int zoom, int scrollX = 0, int scrollY = 0);
    // One centimetre of paper per 100 units on a device of the given resolution.
    static KoMapping Printer(double dpiX, double dpiY, int zoom = 100);
    // Like a printer mapping, for vector output at the screen scale of 100 %.
    static KoMapping Metafile(int zoom = 100);

    int Zoom() const { return m_zoom; }
    KoDeviceKind Kind() const { return m_kind; }
    bool IsPrinting() const { return m_kind != KoDeviceKind::Screen; }
    double ScaleX() const { return m_sx; }
    double ScaleY() const { return m_sy; }
    QPoint Scroll() const { return {m_scrollX, m_scrollY}; }
    void SetScroll(int x, int y) { m_scrollX = x, m_scrollY = y; }
    // Shifts the device origin, as an off-screen bitmap of part of the window needs.
    void Offset(int dx, int dy) { m_scrollX += dx, m_scrollY += dy; }

    QPoint ToDevice(int x, int y) const;
    QPoint ToDevice(KoPoint p) const { return ToDevice(p.x, p.y); }
    KoPoint ToLogical(int px, int py) const;
    KoPoint ToLogical(QPoint p) const { return ToLogical(p.x(), p.y()); }
    // Normalised device rectangle with exclusive right and bottom edges, as GDI fills it.
    QRect ToDevice(const KoRect& r) const;
    KoRect ToLogical(const QRect& r) const;
    int WidthToDevice(int w) const;
    int HeightToDevice(int h) const;
    int WidthToLogical(int px) const;
    int HeightToLogical(int py) const;

private:
    int m_zoom = 100;
    KoDeviceKind m_kind = KoDeviceKind::Screen;
    double m_sx = 0.32;
    double m_sy = 0.32;
    int m_scrollX = 0;
    int m_scrollY = 0;
};

// What a GDI pen or brush selected into a context describes.
struct KoPen {
    bool null = false;
    int style = KoPsSolid;
    int width = 0;  // logical units; 0 is one pixel
    COLORREF color = 0;
};
struct KoBrush {
    bool null = false;
    COLORREF color = 0xFFFFFF;
};

KoPen KoStockPen(int index);
KoBrush KoStockBrush(int index);

// A font whose cell height (ascent + descent) is `cellPixels`, as a positive lfHeight asks.
QFont KoCellFont(const QString& face, int cellPixels, int weight, bool italic, bool underline,
                 bool antialias = false);

// The painter, the mapping and the pen, brush and text state that GDI keeps in a device
// context. Objects select into it and draw with the GDI-like operations below.
class DrawContext {
public:
    DrawContext(QPainter& painter, const KoMapping& mapping);

    QPainter& Painter() { return m_p; }
    const KoMapping& Map() const { return m_map; }
    KoDeviceKind Kind() const { return m_map.Kind(); }
    int Zoom() const { return m_map.Zoom(); }
    bool IsPrinter() const { return Kind() == KoDeviceKind::Printer; }
    bool IsMetafile() const { return Kind() == KoDeviceKind::Metafile; }

    KoPen SelectPen(const KoPen& pen);
    KoBrush SelectBrush(const KoBrush& brush);
    const KoPen& Pen() const { return m_pen; }
    const KoBrush& Brush() const { return m_brush; }
    COLORREF SetTextColor(COLORREF c);
    COLORREF SetBkColor(COLORREF c);
    bool SetBkOpaque(bool opaque);
    COLORREF TextColor() const { return m_textColor; }
    COLORREF BkColor() const { return m_bkColor; }
    bool BkOpaque() const { return m_bkOpaque; }

    // GDI Rectangle: interior in the brush, outline inside the exclusive device rectangle.
    void Rectangle(const KoRect& r);
    void RectangleDevice(const QRect& d);
    void FillRect(const KoRect& r, COLORREF color);
    void FillDeviceRect(const QRect& r, COLORREF color);
    void Polyline(const std::vector<KoPoint>& pts);
    void PolyBezier(const std::vector<KoPoint>& pts);
    void Line(KoPoint a, KoPoint b);
    void Polygon(const std::vector<KoPoint>& pts);
    // Stretches `source` of the image onto the logical rectangle without smoothing.
    void StretchImage(const KoRect& target, const QImage& image, const QRect& source);

    QPen DevicePen(const KoPen& pen) const;

private:
    QPainter& m_p;
    KoMapping m_map;
    KoPen m_pen;
    KoBrush m_brush;
    COLORREF m_textColor = 0;
    COLORREF m_bkColor = 0xFFFFFF;
    bool m_bkOpaque = true;
};

}  // namespace kit
