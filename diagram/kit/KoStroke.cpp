/*
 * Keeps a point list and a bounding rectangle in step, in both directions. RecomputeBounds
 * measures the points and stores the rectangle raw, so the points stay put; when the rectangle is
 * moved from outside, GeometryChanged shifts the points after it. AddPoint and SetPoint touch only
 * the list, so a caller has to run RecomputeBounds afterwards. Point i is dragged by handle number
 * 9 + i, and the hit test walks the segments with KoSegmentHit.
 */
#include "KoStroke.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "KoAppMixIn.h"
#include "KoSelection.h"

namespace kit {

// For a = (0, 0), b = (100, 50), the point (40, 25) and tolerance 10, offset is 40 and k runs from
// 30 to 50; the step k = 30 gives (30, 15), which is 10 away in both directions and hits. Two
// equal end points never hit.
bool KoSegmentHit(KoPoint a, KoPoint b, int x, int y, int tolerance)
{
    const long long dx = (long long)b.x - a.x, dy = (long long)b.y - a.y;
    const long long n = std::max(std::abs(dx), std::abs(dy));
    if (n == 0) return false;
    // Along the major axis the points step by one unit, so only the few steps whose major
    // coordinate lies within the tolerance can hit: a long segment costs no more.
    const bool alongX = std::abs(dx) >= std::abs(dy);
    const long long step = (alongX ? dx : dy) > 0 ? 1 : -1;
    const long long offset = ((alongX ? x : y) - (long long)(alongX ? a.x : a.y)) * step;
    const long long first = std::max(0LL, offset - tolerance), last = std::min(n - 1, offset + tolerance);
    for (long long k = first; k <= last; ++k) {
        const long long px = a.x + std::llround(double(k) * double(dx) / double(n));
        const long long py = a.y + std::llround(double(k) * double(dy) / double(n));
        if (std::abs(px - x) <= tolerance && std::abs(py - y) <= tolerance) return true;
    }
    return false;
}

CKoStroke::CKoStroke(int penWidth)
{
    SetPenWidth(penWidth);
}

void CKoStroke::CopyTo(CKoObject& copy) const
{
    CKoDrawable::CopyTo(copy);
    auto& s = static_cast<CKoStroke&>(copy);
    s.m_pointsStay = m_pointsStay;
    s.m_highlightWidth = m_highlightWidth;
    s.m_highlightColor = m_highlightColor;
    s.m_bezier = m_bezier;
    s.m_points = m_points;
}

void CKoStroke::SetPoint(int index, int x, int y)
{
    if (index < 0 || index >= GetPointCount()) return;
    m_points[size_t(index)] = {x, y};
}

KoPoint CKoStroke::GetPoint(int index) const
{
    if (index < 0 || index >= GetPointCount()) return {0, 0};
    return m_points[size_t(index)];
}

void CKoStroke::StoreBounds(const KoRect& r)
{
    // The old rectangle is lost once the raw write is done, so it is parked in the app state, and
    // the flag marks it as pending only until Invalidate returns.
    KoApp().PreviousRect = GetBoundingRect();
    SetPreviousRectPending(true);
    SetBoundingRectRaw(r);
    Invalidate(false);
    SetPreviousRectPending(false);
}

void CKoStroke::RecomputeBounds()
{
    // Without points there is nothing to measure; the rectangle stays.
    if (m_points.empty()) return;
    int minX = m_points[0].x, maxX = minX, minY = m_points[0].y, maxY = minY;
    for (const KoPoint& p : m_points) {
        minX = std::min(minX, p.x), maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y), maxY = std::max(maxY, p.y);
    }
    // Pen width 1 without a highlight gives a margin of 4, so points (0, 0) and (100, 50) yield
    // left -4, top 54, right 104, bottom -4; top is the larger y.
    const int m = std::max(GetPenWidth() + 3, m_highlightWidth);
    StoreBounds({minX - m, maxY + m, maxX + m, minY - m});
}

// Only the shift of the top left corner counts: resizing does not scale the points.
void CKoStroke::GeometryChanged(const KoRect& previous)
{
    if (m_pointsStay) return;
    const int dx = GetBoundingRect().left - previous.left, dy = GetBoundingRect().top - previous.top;
    for (KoPoint& p : m_points) p.x += dx, p.y += dy;
}

bool CKoStroke::PtInObject(const KoMapping& map, int x, int y, int px, int py) const
{
    if (m_bezier) return CKoDrawable::PtInObject(map, x, y, px, py);
    // The quick rectangle test must not turn away a point the segment test accepts: it
    // reaches the hit tolerance beyond the rectangle, plus a pixel.
    const int tx = map.WidthToDevice(10) + 1, ty = map.HeightToDevice(10) + 1;
    const QRect r = map.ToDevice(GetBoundingRect()).adjusted(-tx, -ty, tx, ty);
    if (!r.contains(px, py)) return false;
    // The last segment starts two before the end: three points give segments 0 and 1. The extra
    // bounds checks hold the loop inside the list if an override answers a wider range.
    const int last = GetHitPointEnd() - 2;
    for (int i = std::max(0, GetFirstHitPoint()); i <= last && i + 1 < GetPointCount(); ++i)
        if (KoSegmentHit(m_points[size_t(i)], m_points[size_t(i + 1)], x, y, 10)) return true;
    return false;
}

void CKoStroke::DrawPoints(DrawContext& dc) const
{
    if (m_bezier)
        dc.PolyBezier(m_points);
    else
        dc.Polyline(m_points);
}

bool CKoStroke::DrawObject(DrawContext& dc)
{
    if (m_highlightWidth > 0) {
        const KoPen old = dc.SelectPen(KoPen{false, KoPsSolid, m_highlightWidth, m_highlightColor});
        DrawPoints(dc);
        dc.SelectPen(old);
    }
    const KoSelectedPen pen = SelectPen(dc);
    DrawPoints(dc);
    RestorePen(dc, pen);
    return true;
}

bool CKoStroke::ResizeByHandle(const KoMapping&, CKoViewCore*, KoRect&, int x, int y, int handle, int,
                               int, int)
{
    // Handle 11 moves point 2. A number below 9 gives a negative index, which SetPoint ignores.
    SetPoint(handle - 9, x, y);
    RecomputeBounds();
    Invalidate(true);
    return false;
}

void CKoStroke::AddSelectionHandles(CKoSelection& selection)
{
    if (!IsResizable()) {
        selection.AddFocusHandle(this);
        return;
    }
    for (int i = 0; i < GetPointCount(); ++i)
        selection.AddHandle(this, m_points[size_t(i)].x, m_points[size_t(i)].y, 9 + i, true);
}

void CKoStroke::SetHighlightWidth(int width)
{
    width = KoClampWidth(width);
    // A narrower highlight can shrink the rectangle, so the old area is invalidated while it is
    // still known.
    if (width < m_highlightWidth) Invalidate(true);
    m_highlightWidth = width;
    if (!m_points.empty()) {
        RecomputeBounds();
        Invalidate(true);
    }
}

void CKoStroke::SetHighlightColor(COLORREF color)
{
    m_highlightColor = color;
    Invalidate(true);
}

}  // namespace kit
