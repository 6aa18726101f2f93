#pragma once
// Plain value types of the diagram kit: logical points and rectangles (y grows upwards),
// Windows colour values, and the numbers the kit's protocol passes around.
#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include <QColor>

namespace kit {

// 0x00BBGGRR, as the control's interface carries colours.
using COLORREF = std::uint32_t;

constexpr COLORREF KoRgb(int r, int g, int b)
{
    return COLORREF(r & 0xFF) | (COLORREF(g & 0xFF) << 8) | (COLORREF(b & 0xFF) << 16);
}
inline QColor KoColor(COLORREF c)
{
    return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
}
inline COLORREF KoColorRef(const QColor& c) { return KoRgb(c.red(), c.green(), c.blue()); }

struct KoPoint {
    int x = 0;
    int y = 0;
    friend bool operator==(const KoPoint&, const KoPoint&) = default;
};

struct KoSize {
    int cx = 0;
    int cy = 0;
    friend bool operator==(const KoSize&, const KoSize&) = default;
};

// Logical rectangle: top is the larger y in a normalised rectangle.
struct KoRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    int Width() const { return std::abs(right - left); }
    int Height() const { return std::abs(bottom - top); }
    bool Meets(const KoRect& o) const
    {
        return top >= o.bottom && o.top >= bottom && o.right >= left && right >= o.left;
    }
    bool Contains(const KoRect& o) const
    {
        return o.left >= left && o.right <= right && o.top <= top && o.bottom >= bottom;
    }
    KoRect Normalized() const
    {
        KoRect r = *this;
        if (r.left > r.right) std::swap(r.left, r.right);
        if (r.top < r.bottom) std::swap(r.top, r.bottom);
        return r;
    }
    KoRect Inflated(int d) const { return {left - d, top + d, right + d, bottom - d}; }
    KoRect United(const KoRect& o) const
    {
        return {std::min(left, o.left), std::max(top, o.top), std::max(right, o.right),
                std::min(bottom, o.bottom)};
    }
    friend bool operator==(const KoRect&, const KoRect&) = default;
};

// The largest coordinate of a diagram in logical units (about 1.7 km): beyond any drawing,
// and at the largest zoom still a device coordinate, so sums of two never overflow.
constexpr int KoCoordinateLimit = 1 << 24;
constexpr int KoClampCoordinate(long long v)
{
    return int(v < -KoCoordinateLimit ? -KoCoordinateLimit : v > KoCoordinateLimit ? KoCoordinateLimit : v);
}

// The widest pen, border or arrowhead in logical units (one metre); wider ones are cut.
constexpr int KoWidthLimit = 10000;
constexpr int KoClampWidth(int w) { return w < 0 ? 0 : w > KoWidthLimit ? KoWidthLimit : w; }

// Object flag bits.
enum KoFlag : std::uint16_t {
    KoPreviousRectPending = 0x0001,
    KoVisible = 0x0002,
    KoSelectable = 0x0004,
    KoMovable = 0x0008,
    KoResizable = 0x0010,
    KoMovingChildren = 0x0020,
    KoEraseOnUpdate = 0x0040,
    KoCornerHandlesOnly = 0x0080,
    KoViewObjectFlag = 0x0100,
    KoRebaseDragOffset = 0x0200,
    // Set while the document takes the object out; a second removal then does nothing.
    KoRemoving = 0x0400,
};

// Document update hints.
enum KoHint : int {
    KoHintObject = 1,
    KoHintAll = 2,
    KoHintClearSelection = 4,
    KoHintRemoved = 5,
    KoHintHideHandles = 6,
    KoHintShowHandles = 7,
    KoHintCanvasSize = 8,
    KoHintPaintNow = 9,
};

// Mouse events as the protocol names them.
enum KoMouseEvent : int {
    KoMouseMove = 0x0200,
    KoButtonDown = 0x0201,
    KoButtonUp = 0x0202,
};

// Key flags of a mouse message.
enum KoKeyFlag : unsigned {
    KoKeyLButton = 0x0001,
    KoKeyShift = 0x0004,
    KoKeyControl = 0x0008,
};

// Stock object indices.
enum KoStock : int {
    KoWhiteBrush = 0,
    KoLtGrayBrush = 1,
    KoGrayBrush = 2,
    KoDkGrayBrush = 3,
    KoBlackBrush = 4,
    KoNullBrush = 5,
    KoWhitePen = 6,
    KoBlackPen = 7,
    KoNullPen = 8,
    KoCustom = 24,
};

// Pen styles.
enum KoPenStyle : int {
    KoPsSolid = 0,
    KoPsDash = 1,
    KoPsDot = 2,
    KoPsNull = 5,
    KoPsInsideFrame = 6,
};

}  // namespace kit
