/*
 * Adds a grid to the view: it draws the grid and snaps moved or resized objects to it. Columns
 * count to the right from the origin and rows count downwards, while y itself grows upwards, so a
 * higher row has a smaller y. Drawing and point snapping share GetGridPoint, which applies the
 * skew. Moving goes through FindSnapPoint, where an object may offer its own point before the grid
 * is asked, while resizing snaps single coordinates through SnapToColumn and SnapToRow. A live
 * snapping drag keeps start points from its first move until EndMoveFeedback.
 */
#include "KoGridView.h"

#include <cmath>

#include "KoAppMixIn.h"
#include "KoDocument.h"
#include "KoSelection.h"

namespace kit {

CKoGridView::CKoGridView(QWidget* parent) : CKoView(parent)
{
    const int unit = KoApp().UnitsPerCentimetre;
    m_cellWidth = m_cellHeight = 2 * unit;
}

void CKoGridView::SetGridOrigin(int x, int y)
{
    if (x == m_originX && y == m_originY) return;
    m_originX = x, m_originY = y;
    GridChanged(0);
}

bool CKoGridView::SetGridWidth(int w)
{
    // The width is a divisor when snapping and the step of the drawing loops, so zero would divide
    // by zero or loop without end. True means the value is acceptable, even if nothing changed.
    if (w <= 0) return false;
    if (w != m_cellWidth) {
        m_cellWidth = w;
        GridChanged(0);
    }
    return true;
}

bool CKoGridView::SetGridHeight(int h)
{
    if (h <= 0) return false;
    if (h != m_cellHeight) {
        m_cellHeight = h;
        GridChanged(0);
    }
    return true;
}

void CKoGridView::SetGridSkew(int s)
{
    if (s == m_skew) return;
    m_skew = s;
    GridChanged(0);
}

void CKoGridView::SetGridStyle(int s)
{
    if (s == m_style) return;
    m_style = s;
    GridChanged(1);
}

void CKoGridView::SetGridObjectSpot(int spot)
{
    if (spot == m_objectSpot) return;
    m_objectSpot = spot;
    GridChanged(2);
}

void CKoGridView::SetGridSnapMove(int v)
{
    if (v == m_snapMove) return;
    m_snapMove = v;
    GridChanged(3);
}

void CKoGridView::SetGridSnapResize(int v)
{
    if (v == m_snapResize) return;
    m_snapResize = v;
    GridChanged(3);
}

// Odd columns are shifted up by the skew. With origin 0, 200 unit cells and a skew of 50, row 1 of
// column 3 lies at (600, -150).
KoPoint CKoGridView::GetGridPoint(int row, int column) const
{
    return {m_originX + column * m_cellWidth, m_originY + ((column & 1) ? m_skew : 0) - row * m_cellHeight};
}

void CKoGridView::GridChanged(int what)
{
    // Only geometry (0) and style (1) alter what is drawn; the object spot (2) and the snap modes
    // (3) need no repaint.
    if (what == 0 || what == 1) InvalidateAll(true);
}

// Compares the grid points around the position by squared distance. With origin 0, 200 unit cells
// and no skew, (250, -330) tries columns 1 and 2 with rows 1 and 2 and answers (200, -400). Left
// of the origin or above the first row the index is held at 0, as the grid extends only right and
// down.
KoPoint CKoGridView::NearestGridPoint(int x, int y) const
{
    const int c0 = (x - m_originX) / m_cellWidth;
    const int cols[2] = {c0 < 0 ? 0 : c0, c0 < 0 ? 0 : c0 + 1};
    KoPoint best{};
    float bestD = 0;
    bool first = true;
    for (int c : cols) {
        const int skew = (c & 1) ? m_skew : 0;
        // The row is worked out per column, since the skew puts odd columns at other heights.
        const int r0 = (m_originY + skew - y) / m_cellHeight;
        const int rows[2] = {r0 < 0 ? 0 : r0, r0 < 0 ? 0 : r0 + 1};
        for (int r : rows) {
            const KoPoint p = GetGridPoint(r, c);
            const float dx = float(p.x - x), dy = float(p.y - y);
            const float d = dx * dx + dy * dy;
            // Earlier candidates win ties.
            if (first || d < bestD) {
                best = p;
                bestD = d;
                first = false;
            }
        }
    }
    return best;
}

KoPoint CKoGridView::FindSnapPoint(CKoObject* object, int x, int y)
{
    KoPoint own;
    if (object && object->SnapPoint(this, own, x, y)) return own;
    return NearestGridPoint(x, y);
}

void CKoGridView::SnapObject(CKoObject* object, int spot)
{
    if (!object) return;
    const KoPoint p = object->GetSpotLocation(spot);
    const KoPoint q = FindSnapPoint(object, p.x, p.y);
    object->SetSpotLocation(spot, q.x, q.y);
}

void CKoGridView::SnapAll(int spot)
{
    CKoDocument* doc = GetDocument();
    if (!doc) return;
    // Walks a copy of the list, so changes to the document's list during snapping do not disturb
    // the loop. Handles are left where they are.
    for (CKoObject* o : std::list<CKoObject*>(doc->Objects()))
        if (!dynamic_cast<CKoHandle*>(o)) SnapObject(o, spot);
}

void CKoGridView::DrawBackground(DrawContext& dc, const KoRect& clip)
{
    CKoDocument* doc = GetDocument();
    if (!doc || m_style <= 0 || m_style > 3) return;
    const int u = KoApp().UnitsPerCentimetre / 100;
    const int cw = doc->GetCanvasWidth(), ch = doc->GetCanvasHeight();
    const KoPen old = dc.Pen();
    // Full lines fit only an unskewed grid; style 3 with a skew falls through to the large crosses
    // below.
    if (m_style == 3 && m_skew == 0) {
        dc.SelectPen(KoPen{false, KoPsDot, 0, 0});
        const int top = std::min(m_originY, clip.top);
        const int bottom = std::max(clip.bottom, -ch);
        for (int c = 0; m_originX + c * m_cellWidth < cw; ++c) {
            const int x = m_originX + c * m_cellWidth;
            if (x > clip.right) break;
            if (x < clip.left) continue;
            dc.Line({x, top}, {x, bottom});
        }
        const int left = std::max(m_originX, clip.left);
        const int right = std::min(cw, clip.right);
        for (int r = 0; m_originY - r * m_cellHeight > -ch; ++r) {
            const int y = m_originY - r * m_cellHeight;
            // Rows run downwards, so the first one below the clip ends the loop, while those above
            // it are merely skipped.
            if (y < clip.bottom) break;
            if (y > clip.top) continue;
            dc.Line({left, y}, {right, y});
        }
        dc.SelectPen(old);
        return;
    }
    // Half the arm length of a cross. The clip tests include it, so a cross whose centre lies just
    // outside the clip still gets its visible arm drawn.
    const int half = (m_style == 1 ? 3 : 15) * u;
    dc.SelectPen(KoPen{false, KoPsSolid, 0, 0});
    for (int c = 0; m_originX + c * m_cellWidth < cw; ++c) {
        const int x = m_originX + c * m_cellWidth;
        if (x - half > clip.right) break;
        if (x + half < clip.left) continue;
        for (int r = 0;; ++r) {
            const KoPoint p = GetGridPoint(r, c);
            if (p.y <= -ch) break;
            if (p.y + half < clip.bottom) break;
            if (p.y - half > clip.top) continue;
            dc.Line({p.x, p.y + half}, {p.x, p.y - half});
            dc.Line({p.x - half, p.y}, {p.x + half, p.y});
        }
    }
    dc.SelectPen(old);
}

void CKoGridView::MoveSelectionBy(int dx, int dy, int x, int y, int event)
{
    // Mode 1 snaps at each mouse move; other nonzero modes move freely and snap only when the
    // button is released.
    const bool live = event == KoMouseMove && m_snapMove == 1;
    const std::list<CKoObject*> selected = GetSelection().Objects();
    if (live && !m_haveStartPoints) {
        m_startPoints.clear();
        for (CKoObject* o : selected) m_startPoints.push_back(o->GetSpotLocation(m_objectSpot));
        m_haveStartPoints = true;
    }
    size_t i = 0;
    for (CKoObject* o : selected) {
        // Counted before the movable test, because start points are stored for unmovable objects
        // too and the indexes must match. The selection must keep its order during the drag for
        // the same reason.
        const size_t index = i++;
        if (!o->IsMovable()) continue;
        if (live && index < m_startPoints.size()) {
            const KoPoint start = m_startPoints[index];
            // The target comes from the start point plus the whole pointer travel since the press,
            // not from the snapped location, so small steps add up. A start x of 200, a press at
            // 210 and a pointer at 390 ask for 380, which a 200 unit grid turns into 400.
            const KoPoint target = FindSnapPoint(o, x + start.x - m_press.x, y + start.y - m_press.y);
            if (!(target == o->GetSpotLocation(m_objectSpot))) o->SetSpotLocation(m_objectSpot, target.x, target.y);
            continue;
        }
        if (dx != 0 || dy != 0) o->SetLocationOffset(o->GetBoundingRect().left, o->GetBoundingRect().top, dx, dy);
        if (event == KoButtonUp && m_snapMove != 0) SnapObjectToGrid(o);
    }
    if (event == KoButtonUp && m_snapMove == 1) EndMoveFeedback();
}

void CKoGridView::EndMoveFeedback()
{
    // Without this the next live drag would place objects from the old start points.
    m_startPoints.clear();
    m_haveStartPoints = false;
}

// With origin 0 and a width of 200, x = 290 lies between 200 and 400 and gives 200, while 300
// gives 400.
int CKoGridView::SnapToColumn(int x) const
{
    const int c0 = (x - m_originX) / m_cellWidth;
    const int a = m_originX + (c0 < 0 ? 0 : c0) * m_cellWidth;
    const int b = a + m_cellWidth;
    if (c0 < 0) return a;
    // Equal distances take the right one.
    return std::abs(x - a) < std::abs(b - x) ? a : b;
}

int CKoGridView::SnapToRow(int y) const
{
    const int r0 = (m_originY - y) / m_cellHeight;
    const int a = m_originY - (r0 < 0 ? 0 : r0) * m_cellHeight;
    const int b = a - m_cellHeight;
    if (r0 < 0) return a;
    // Equal distances take the lower one.
    return std::abs(y - a) < std::abs(b - y) ? a : b;
}

void CKoGridView::ResizeWithHandle(int x, int y, int event)
{
    const bool snap = (event == KoMouseMove && m_snapResize == 1) || (event == KoButtonUp && m_snapResize != 0);
    if (snap && m_pressed && m_pressed->IsResizable()) {
        switch (m_handleNumber) {
        // Handles 2 and 6 snap only y, 4 and 8 only x, and the odd ones both; the base class then
        // resizes to the adjusted point.
        case 2: case 6: y = SnapToRow(y); break;
        case 4: case 8: x = SnapToColumn(x); break;
        case 1: case 3: case 5: case 7: x = SnapToColumn(x), y = SnapToRow(y); break;
        default: break;
        }
    }
    CKoView::ResizeWithHandle(x, y, event);
}

}  // namespace kit
