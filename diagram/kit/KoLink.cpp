/*
 * Routes a stroke between two ports, fits arrowheads to its ends and handles selection and
 * removal. Route asks the ports for end points and angles, builds the points and calls
 * RecomputeBounds, which also shortens the line under each arrowhead. The stored end points may
 * therefore differ from the port points, so the arrowheads are computed from GetHeadPoint and
 * GetTailPoint. A link registers with its ports on construction and must leave them before it goes
 * away.
 */
#include "KoLink.h"

#include <algorithm>
#include <cmath>

#include "KoAppMixIn.h"
#include "KoPort.h"
#include "KoSelection.h"
#include "KoViewCore.h"

namespace kit {

namespace {
// One size shared by all links.
int g_arrowheadSize = 50;
// A stub's basic length is a third of the distance between the ends, held between 12 and 45: a
// distance of 90 gives 30, 600 gives 45 and 0 gives 12.
constexpr int kStubMin = 12;
constexpr int kStubMax = 45;
constexpr int kStubDivisor = 3;

int RoundHalfUp(double v) { return int(std::floor(v + 0.5)); }

// Where segment a-b crosses c-d strictly inside both, if it does.
bool CrossStrictly(KoPoint a, KoPoint b, KoPoint c, KoPoint d, KoPoint& at)
{
    const double rx = b.x - a.x, ry = b.y - a.y, sx = d.x - c.x, sy = d.y - c.y;
    const double den = rx * sy - ry * sx;
    // Parallel or zero-length segments have no single crossing point, and this also avoids a
    // division by zero.
    if (den == 0) return false;
    const double t = ((c.x - a.x) * sy - (c.y - a.y) * sx) / den;
    const double u = ((c.x - a.x) * ry - (c.y - a.y) * rx) / den;
    // t and u are the positions along a-b and c-d. Values of 0 or 1 are end points and do not
    // count.
    if (t <= 0 || t >= 1 || u <= 0 || u >= 1) return false;
    at = {RoundHalfUp(a.x + t * rx), RoundHalfUp(a.y + t * ry)};
    return true;
}
}  // namespace

int CKoLink::ArrowheadSize() { return g_arrowheadSize; }
void CKoLink::SetArrowheadSize(int size) { g_arrowheadSize = KoClampWidth(size); }

CKoLink::CKoLink() = default;

CKoLink::CKoLink(CKoPort* from, CKoPort* to) : CKoStroke(1), m_from(from), m_to(to)
{
    if (m_from) m_from->AddLink(this);
    if (m_to) m_to->AddLink(this);
    SetMovable(false);
    // During construction this runs CKoLink's own Route, not an override, so a derived class has
    // to route again in its constructor.
    Route();
}

CKoLink::~CKoLink()
{
    // The ports hold this link, so it signs off from both here. After Unlink the pointers are null
    // and nothing is removed twice.
    if (m_from) m_from->RemoveLink(this);
    if (m_to) m_to->RemoveLink(this);
    m_from = m_to = nullptr;
}

void CKoLink::CopyTo(CKoObject& copy) const
{
    CKoStroke::CopyTo(copy);
    auto& l = static_cast<CKoLink&>(copy);
    // The ports are not copied: the copy stays unattached, and its Route leaves the points alone.
    l.m_arrowAtTail = m_arrowAtTail;
    l.m_arrowAtHead = m_arrowAtHead;
}

void CKoLink::SetArrowheads(bool tail, bool head)
{
    m_arrowAtTail = tail;
    m_arrowAtHead = head;
    Route();
}

KoPoint CKoLink::GetHeadPoint() const
{
    // The port is asked first because the stored last point may have been moved back to the
    // arrowhead's rear edge.
    if (m_to) return m_to->GetToLinkPoint();
    return GetPointCount() ? GetPoint(GetPointCount() - 1) : KoPoint{};
}

KoPoint CKoLink::GetTailPoint() const
{
    if (m_from) return m_from->GetFromLinkPoint();
    return GetPoint(0);
}

KoPoint CKoLink::GetHeadBasePoint() const
{
    const int n = GetPointCount();
    if (n < 2) return GetPoint(0);
    if (n == 2) return GetPoint(0);
    // A stub of length 0 makes the last two points equal. Going one point further back still gives
    // the arrowhead a direction.
    if (GetPoint(n - 1) == GetPoint(n - 2)) return GetPoint(n - 3);
    return GetPoint(n - 2);
}

KoPoint CKoLink::GetTailBasePoint() const
{
    const int n = GetPointCount();
    if (n < 2) return GetPoint(0);
    if (n == 2) return GetPoint(1);
    if (GetPoint(0) == GetPoint(1)) return GetPoint(2);
    return GetPoint(1);
}

void CKoLink::Route()
{
    // Without both ports there is nothing to route between, and the existing points stay.
    if (!m_from || !m_to) return;
    const KoPoint s = m_from->GetFromLinkPoint();
    const int a = m_from->GetFromAngle();
    const KoPoint e = m_to->GetToLinkPoint();
    const int b = m_to->GetToAngle();
    ClearPoints();
    AddPoint(s.x, s.y);
    const int dy = std::clamp(std::abs(s.y - e.y) / kStubDivisor, kStubMin, kStubMax);
    const int dx = std::clamp(std::abs(s.x - e.x) / kStubDivisor, kStubMin, kStubMax);
    // Horizontal stubs also respect the port's stub length or, under an arrowhead, the pen width
    // plus 75. With dx 30 and pen width 1, an arrowhead makes the stub 76.
    const int fromStub = std::max(dx, m_arrowAtTail ? GetPenWidth() + 75 : m_from->GetStubLength());
    const int toStub = std::max(dx, m_arrowAtHead ? GetPenWidth() + 75 : m_to->GetStubLength());
    // Angles are in degrees with y upwards, so 90 leaves the port towards larger y. Any other
    // angle adds no stub, so a route has two to four points.
    switch (a) {
    case 0: AddPoint(s.x + fromStub, s.y); break;
    case 90: AddPoint(s.x, s.y + dy); break;
    case 180: AddPoint(s.x - fromStub, s.y); break;
    case 270: AddPoint(s.x, s.y - dy); break;
    default: break;
    }
    switch (b) {
    case 0: AddPoint(e.x + toStub, e.y); break;
    case 90: AddPoint(e.x, e.y + dy); break;
    case 180: AddPoint(e.x - toStub, e.y); break;
    case 270: AddPoint(e.x, e.y - dy); break;
    default: break;
    }
    AddPoint(e.x, e.y);
    RecomputeBounds();
}

std::vector<KoPoint> CKoLink::ArrowTriangle(KoPoint base, KoPoint tip, int w, int size)
{
    double len = std::hypot(double(tip.x - base.x), double(tip.y - base.y));
    // Equal points would divide by zero; with 1 the direction becomes zero and the triangle
    // collapses onto the tip.
    if (len == 0) len = 1;
    const double ux = (tip.x - base.x) / len, uy = (tip.y - base.y) / len;
    const double nx = -uy, ny = ux;
    // Twenty degrees, with pi taken as 3.1415.
    const int h = RoundHalfUp(std::tan(0.34905555555555556) * (w + size) + w);
    const double bx = tip.x - (w + size) * ux, by = tip.y - (w + size) * uy;
    // Base (0,0), tip (100,0), pen width 0 and size 50 give h 18 and the corners (50,18) and
    // (50,-18).
    return {tip,
            {RoundHalfUp(bx + h * nx), RoundHalfUp(by + h * ny)},
            {RoundHalfUp(bx - h * nx), RoundHalfUp(by - h * ny)}};
}

void CKoLink::RecomputeBounds()
{
    if (GetPointCount() == 0) return;
    auto& pts = MutablePoints();
    // Port points first, so a shortening from an earlier arrowhead does not stay.
    if (m_arrowAtTail && m_from) pts.front() = GetTailPoint();
    if (m_arrowAtHead && m_to) pts.back() = GetHeadPoint();
    CKoStroke::RecomputeBounds();
    KoRect bounds = GetBoundingRect();
    // The arrowheads stick out beyond the stroke, so their corners have to widen the bounds as
    // well.
    auto grow = [&](const std::vector<KoPoint>& tri) {
        for (const KoPoint& p : tri) bounds = bounds.United({p.x, p.y, p.x, p.y});
    };
    const int n = GetPointCount();
    if (m_arrowAtHead && n >= 2) {
        const auto tri = ArrowTriangle(GetHeadBasePoint(), GetHeadPoint(), GetPenWidth(), g_arrowheadSize);
        grow(tri);
        KoPoint at;
        // Ends the line where it meets the rear edge of the triangle, so that a thick pen does not
        // cover the tip. In the example of ArrowTriangle the end moves from (100,0) to (50,0). A
        // last segment too short to reach that edge keeps its end.
        if (CrossStrictly(pts[size_t(n - 2)], pts[size_t(n - 1)], tri[1], tri[2], at)) pts.back() = at;
    }
    if (m_arrowAtTail && n >= 2) {
        const auto tri = ArrowTriangle(GetTailBasePoint(), GetTailPoint(), GetPenWidth(), g_arrowheadSize);
        grow(tri);
        KoPoint at;
        if (CrossStrictly(pts[1], pts[0], tri[1], tri[2], at)) pts.front() = at;
    }
    // An end without an arrowhead reaches the port again, even if an earlier arrowhead had
    // shortened it.
    if (!m_arrowAtTail && m_from) pts.front() = GetTailPoint();
    if (!m_arrowAtHead && m_to) pts.back() = GetHeadPoint();
    // Stored like a stroke's bounds: the points decide the rectangle, not the reverse.
    StoreBounds(bounds);
}

void CKoLink::DrawArrowhead(DrawContext& dc, KoPoint base, KoPoint tip)
{
    if (base == tip) return;
    const auto tri = ArrowTriangle(base, tip, GetPenWidth(), g_arrowheadSize);
    KoPen old = dc.Pen();
    // A custom pen would draw a thick or patterned outline; a pen of width 0 in the same colour
    // keeps the triangle's shape.
    if (GetPen() == KoCustom) dc.SelectPen(KoPen{false, KoPsInsideFrame, 0, GetPenColor()});
    const KoSelectedBrush brush = SelectBrush(dc);
    dc.Polygon(tri);
    RestoreBrush(dc, brush);
    dc.SelectPen(old);
}

bool CKoLink::DrawObject(DrawContext& dc)
{
    if (!IsVisible()) return true;
    CKoStroke::DrawObject(dc);
    if (m_arrowAtHead) DrawArrowhead(dc, GetHeadBasePoint(), GetHeadPoint());
    if (m_arrowAtTail) DrawArrowhead(dc, GetTailBasePoint(), GetTailPoint());
    return true;
}

void CKoLink::AddSelectionHandles(CKoSelection& selection)
{
    if (IsResizable()) {
        const int n = GetPointCount();
        if (n == 2) {
            for (int i = 0; i < 2; ++i) selection.AddHandle(this, GetPoint(i).x, GetPoint(i).y, 9 + i, true);
        } else {
            // The end points get no handles here. The handle number is 9 plus the point index, so
            // a route of four points has handles 10 and 11.
            for (int i = 1; i <= n - 2; ++i)
                selection.AddHandle(this, GetPoint(i).x, GetPoint(i).y, 9 + i, true);
        }
        return;
    }
    CKoViewCore* view = selection.GetView();
    const bool primary = selection.GetPrimary() == this;
    SetHighlightColor(primary ? view->GetPrimarySelectionColor() : view->GetSecondarySelectionColor());
    // A link that cannot be resized shows its selection as a highlight 10 units wider than its
    // pen; RemoveSelectionHandles sets that width back to 0.
    SetHighlightWidth(GetPenWidth() + 10);
}

void CKoLink::RemoveSelectionHandles(CKoSelection& selection)
{
    if (IsResizable())
        selection.RemoveHandles(this);
    else
        SetHighlightWidth(0);
}

bool CKoLink::ResizeByHandle(const KoMapping&, CKoViewCore* view, KoRect&, int x, int y, int handle, int,
                             int, int)
{
    // Dragging a handle draws the link anew from the port at the other end.
    CKoPort* port = handle == 10 ? m_to : m_from;
    // The port was read beforehand because the link no longer exists after this call; nothing
    // below may touch a member.
    Destroy();
    if (view && port) view->StartLink(port, x, y);
    return false;
}

void CKoLink::Unlink()
{
    if (m_from) m_from->RemoveLink(this);
    if (m_to) m_to->RemoveLink(this);
    // Cleared before Destroy, so that the destructor does not sign off from the ports a second
    // time.
    m_from = m_to = nullptr;
    Destroy();
}

void CKoLink::Destroy() { KoDestroy(this); }

}  // namespace kit
