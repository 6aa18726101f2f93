/*
 * Gives a port its glyph, its list of links and the points where links attach. The glyph's pixel
 * size, converted to logical units, sets the port's rectangle. A changed rectangle or spot
 * reroutes the attached links, and each change to the list refreshes the stored answer of
 * CanAcceptLink. Loops over links walk a copy, because a link may alter the list meanwhile.
 */
#include "KoPort.h"

#include <algorithm>

#include "KoAppMixIn.h"
#include "KoLink.h"

namespace kit {

CKoPort::CKoPort() = default;

CKoPort::CKoPort(KoPoint at, int style, int toSpot, int fromSpot, int output)
    : CKoObject(at), m_output(output), m_fromSpot(fromSpot), m_toSpot(toSpot), m_style(style)
{
}

CKoPort::~CKoPort()
{
    // Each link takes itself off both ports and goes; walk a copy of the list.
    const std::vector<CKoLink*> links = m_links;
    // A link already taken off by an earlier Unlink, or listed twice, is looked up in the live
    // list before its pointer is used.
    for (CKoLink* link : links)
        if (std::find(m_links.begin(), m_links.end(), link) != m_links.end()) link->Unlink();
    m_links.clear();
}

void CKoPort::CopyTo(CKoObject& copy) const
{
    CKoObject::CopyTo(copy);
    auto& p = static_cast<CKoPort&>(copy);
    p.m_glyphWidth = m_glyphWidth;
    p.m_glyphHeight = m_glyphHeight;
    p.m_fromSpot = m_fromSpot;
    p.m_toSpot = m_toSpot;
    p.m_style = m_style;
}

void CKoPort::RefreshGlyphSize()
{
    if (m_style < 0) {
        m_glyphWidth = m_glyphHeight = 0;
    } else {
        m_glyphWidth = GetGlyphWidth();
        m_glyphHeight = GetGlyphHeight();
    }
    // Glyph pixels count at the kit's 100 % mapping: 16 pixels are 50 units.
    const KoMapping m = KoMapping::Screen(100);
    // SetSize keeps the top-left corner and, when the size changes, leads through GeometryChanged
    // to a reroute. Heights can convert to negative values because y points up.
    SetSize(m.WidthToLogical(m_glyphWidth), std::abs(m.HeightToLogical(m_glyphHeight)));
}

void CKoPort::InitializeGlyph()
{
    m_style = GetStyle();
    RefreshGlyphSize();
    m_validTarget = 0;
}

void CKoPort::SetStyle(int style)
{
    if (style == m_style) return;
    Invalidate(true);
    m_style = style;
    const int oldW = m_glyphWidth, oldH = m_glyphHeight;
    RefreshGlyphSize();
    // The first update was sent with the old glyph size; a larger glyph needs another.
    if (m_glyphWidth > oldW || m_glyphHeight > oldH) Invalidate(true);
}

// Images lie in pairs, bitmap then mask: pair 3 uses indices 6 and 7.
const QImage* CKoPort::GetGlyphBitmap() const { return KoApp().GlyphImage(2 * GetGlyphPair()); }
const QImage* CKoPort::GetGlyphMask() const { return KoApp().GlyphImage(2 * GetGlyphPair() + 1); }

// Link spots are numbered unlike those of GetSpotLocation: 1 is the centre, then top, right,
// bottom and left. With left 0, top 0 and a size of 50 by 50, the centre is (25, -24) because of
// the added 1.
KoPoint CKoPort::GetLinkPoint(int spot) const
{
    const KoRect& r = GetBoundingRect();
    const int mx = r.left + r.Width() / 2;
    const int my = r.top - r.Height() / 2 + 1;
    switch (spot) {
    case 1: return {mx, my};
    case 2: return {mx, r.top};
    case 3: return {r.right, my};
    case 4: return {mx, r.bottom};
    case 5: return {r.left, my};
    default: return {0, 0};
    }
}

// Degrees run counter-clockwise from the right; the centre has no direction and gives -1.
int CKoPort::GetSpotAngle(int spot) const
{
    switch (spot) {
    case 1: return -1;
    case 2: return 90;
    case 3: return 0;
    case 4: return 270;
    case 5: return 180;
    default: return 0;
    }
}

void CKoPort::AddLink(CKoLink* link)
{
    if (!link) return;
    m_links.push_back(link);
    m_validTarget = CanAcceptLink() ? 1 : 0;
}

void CKoPort::RemoveLink(CKoLink* link)
{
    auto it = std::find(m_links.begin(), m_links.end(), link);
    // An unknown link is ignored, and a link listed twice loses one entry per call.
    if (it != m_links.end()) m_links.erase(it);
    m_validTarget = CanAcceptLink() ? 1 : 0;
}

void CKoPort::RerouteLinks()
{
    const std::vector<CKoLink*> links = m_links;
    for (CKoLink* link : links) link->Reroute();
}

void CKoPort::GeometryChanged(const KoRect&) { RerouteLinks(); }

int CKoPort::SetFromSpot(int spot)
{
    const int old = m_fromSpot;
    if (spot != old) {
        m_fromSpot = spot;
        RerouteLinks();
    }
    return old;
}

int CKoPort::SetToSpot(int spot)
{
    const int old = m_toSpot;
    if (spot != old) {
        m_toSpot = spot;
        RerouteLinks();
    }
    return old;
}

bool CKoPort::DrawObject(DrawContext& dc)
{
    if (!IsVisible() || GetStyle() == -1 || dc.Zoom() < 40) return true;
    const QImage* image = GetGlyphBitmap();
    if (!image) return true;
    const QImage* mask = GetGlyphMask();
    // The offset picks this port's cell from an image that can hold several side by side.
    const QRect cell(GetGlyphOffset(), 0, m_glyphWidth, m_glyphHeight);
    const QImage& source = KoApp().CompositeGlyph(*image, mask);
    QPainter& p = dc.Painter();
    // Only a screen at 100 % draws glyph pixels one to one; other zooms stretch as well.
    if (dc.Zoom() != 100 || dc.Kind() != KoDeviceKind::Screen) {
        // Printers and metafiles get the cell stretched onto the port's rectangle.
        dc.StretchImage(GetBoundingRect(), source, cell);
    } else {
        const QPoint at = dc.Map().ToDevice(GetBoundingRect().left, GetBoundingRect().top);
        p.drawImage(at, source, cell);
    }
    return true;
}

}  // namespace kit
