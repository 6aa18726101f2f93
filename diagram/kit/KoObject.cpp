/*
 * Implements the geometry, ownership and drawing shared by diagram objects, by areas that hold
 * children and by shapes with a pen and brush. The y axis points up, so a rectangle's bottom is
 * its top minus its height. SetBoundingRect is the usual way to move or resize: it tells the views
 * first, then the object, then the parent area. An area in turn shifts or scales its children, and
 * refits itself when a child leaves its rectangle. An object stores its list and its position
 * there, so list, iterator and parent pointer must change together.
 */
#include "KoObject.h"

#include <cmath>

#include "KoAppMixIn.h"
#include "KoDocument.h"
#include "KoSelection.h"
#include "KoViewCore.h"

namespace kit {

// ---- CKoObject -------------------------------------------------------------------------

CKoObject::CKoObject() = default;
CKoObject::CKoObject(const KoRect& r) : m_rect(r) {}
// A point becomes a rectangle of zero width and height.
CKoObject::CKoObject(KoPoint p) : m_rect{p.x, p.y, p.x, p.y} {}
CKoObject::CKoObject(int left, int top, int width, int height)
    : m_rect{left, top, left + width, top - height}
{
}

// The token turns false first, so a KoWatch stops handing out the pointer before the removal calls
// reach other code. The derived parts are already gone here and virtual calls resolve to the base
// class, which is why KoDestroy unhooks the object beforehand.
CKoObject::~CKoObject()
{
    if (m_life) *m_life = false;
    // Normally KoDestroy took the object out already; this keeps no list holding a dead
    // pointer when an owner deletes it directly.
    if (m_document) {
        m_document->RemoveObject(this);
    } else if (m_parent) {
        m_parent->RemoveChild(this);
    }
    if (m_view) m_view->RemoveViewObject(this);
    // RemoveChild clears m_list, so a child taken out above is not erased a second time here.
    if (m_list) {
        m_list->erase(m_pos);
        m_list = nullptr;
    }
}

std::shared_ptr<const bool> CKoObject::LifeToken() const
{
    // Created on first request, so an unwatched object costs no allocation. The shared bool
    // outlives the object while a watcher holds it, which lets the destructor leave its answer
    // behind.
    if (!m_life) m_life = std::make_shared<bool>(true);
    return m_life;
}

CKoObject* CKoObject::Clone() const
{
    // NewSame chooses the class and CopyTo fills it. CopyTo overrides cast the copy to their own
    // class, so NewSame must return that class or one derived from it.
    CKoObject* copy = NewSame();
    CopyTo(*copy);
    return copy;
}

void CKoObject::CopyTo(CKoObject& copy) const
{
    // Parent, document, view and list position stay unset: the copy belongs nowhere until it is
    // added.
    copy.m_rect = m_rect;
    copy.m_flags = m_flags;
}

void CKoObject::GeometryChanged(const KoRect&) {}
void CKoObject::ChildGeometryChanged(CKoObject*) {}

void CKoObject::SetSize(int width, int height)
{
    SetBoundingRect(m_rect.left, m_rect.top, m_rect.left + width, m_rect.top - height);
}

KoPoint CKoObject::GetSpotLocation(int spot) const
{
    const int w = m_rect.Width(), h = m_rect.Height();
    // Integer halves drop the fraction: a width of 25 puts the middle 12 units from the left edge.
    const int mx = m_rect.left + w / 2, my = m_rect.top - h / 2;
    const int rx = m_rect.left + w, by = m_rect.top - h;
    switch (spot) {
    case 0: return {mx, my};
    case 1: return {m_rect.left, m_rect.top};
    case 2: return {mx, m_rect.top};
    case 3: return {rx, m_rect.top};
    case 4: return {rx, my};
    case 5: return {rx, by};
    case 6: return {mx, by};
    case 7: return {m_rect.left, by};
    case 8: return {m_rect.left, my};
    default: return {m_rect.left, m_rect.top};
    }
}

void CKoObject::SetLocation(int x, int y)
{
    SetBoundingRect(x, y, x + (m_rect.right - m_rect.left), y + (m_rect.bottom - m_rect.top));
}

bool CKoObject::PtInObject(const KoMapping&, int x, int y, int, int) const
{
    // All four edges count as inside, so even a zero-size object can be hit at its exact point.
    return m_rect.left <= x && x <= m_rect.right && m_rect.bottom <= y && y <= m_rect.top;
}

// An object in a document reports to all its views; one flagged as a view object, or without a
// document, reports to its owning view. With neither, as for a fresh clone, nothing happens.
void CKoObject::Invalidate(bool erase)
{
    if (m_document && !(m_flags & KoViewObjectFlag)) {
        // An area announces its own new rectangle before it moves its children, so their separate
        // updates are dropped.
        if (m_parent && m_parent->HasFlag(KoMovingChildren)) return;
        SetFlag(KoEraseOnUpdate, erase);
        if (!m_document->UpdatesSuspended()) m_document->UpdateAllViews(KoHintObject, this);
    } else if (m_view) {
        SetFlag(KoEraseOnUpdate, erase);
        m_view->OnUpdate(nullptr, KoHintObject, this);
    }
}

bool CKoObject::DrawObject(DrawContext& dc)
{
    // COLORREF keeps red in the low byte, so 0x0000FF is pure red.
    const KoPen old = dc.SelectPen(KoPen{false, KoPsSolid, 0, 0x0000FF});
    const KoRect& r = m_rect;
    dc.Polyline({{r.left, r.top}, {r.right, r.top}, {r.right, r.bottom}, {r.left, r.bottom}, {r.left, r.top}});
    dc.Line({r.left, r.top}, {r.right, r.bottom});
    dc.Line({r.left, r.bottom}, {r.right, r.top});
    dc.SelectPen(old);
    return true;
}

// Moves the sides that belong to the handle in the caller's tracked rectangle; handle numbers
// equal the spots that AddSelectionHandles registers. The object keeps its own rectangle until the
// button is released.
bool CKoObject::ResizeByHandle(const KoMapping&, CKoViewCore*, KoRect& t, int x, int y, int handle,
                               int event, int minWidth, int minHeight)
{
    const KoRect old = t;
    bool l = false, tp = false, rt = false, b = false;
    switch (handle) {
    case 1: t.left = x, t.top = y, l = tp = true; break;
    case 2: t.top = y, tp = true; break;
    case 3: t.right = x, t.top = y, rt = tp = true; break;
    case 4: t.right = x, rt = true; break;
    case 5: t.right = x, t.bottom = y, rt = b = true; break;
    case 6: t.bottom = y, b = true; break;
    case 7: t.left = x, t.bottom = y, l = b = true; break;
    case 8: t.left = x, l = true; break;
    default: break;
    }
    // A side dragged too far stops at the minimum distance from the opposite one, which stays
    // fixed. With left 0, right 100 and minWidth 20, handle 8 at x 95 leaves a width of 5, so left
    // becomes 80.
    if (l && t.right - t.left < minWidth) t.left = old.right - minWidth;
    if (rt && t.right - t.left < minWidth) t.right = old.left + minWidth;
    // Bottom minus top is the negative height. With top 100, bottom 0 and minHeight 20, handle 2
    // at y 10 gives -10, which is above -20, so top becomes 20.
    if (tp && t.bottom - t.top > -minHeight) t.top = old.bottom + minHeight;
    if (b && t.bottom - t.top > -minHeight) t.bottom = old.top - minHeight;
    if (event == KoButtonUp) SetBoundingRect(t);
    return true;
}

void CKoObject::AddSelectionHandles(CKoSelection& selection)
{
    if (!IsResizable()) {
        selection.AddFocusHandle(this);
        return;
    }
    for (int spot : {1, 3, 5, 7}) {
        const KoPoint p = GetSpotLocation(spot);
        selection.AddHandle(this, p.x, p.y, spot, true);
    }
    if (!HasFlag(KoCornerHandlesOnly)) {
        for (int spot : {2, 4, 6, 8}) {
            const KoPoint p = GetSpotLocation(spot);
            selection.AddHandle(this, p.x, p.y, spot, true);
        }
    }
}

void CKoObject::RemoveSelectionHandles(CKoSelection& selection) { selection.RemoveHandles(this); }

void CKoObject::SetBoundingRect(int left, int top, int right, int bottom)
{
    if (m_rect == KoRect{left, top, right, bottom}) return;
    const KoRect previous = m_rect;
    // The old rectangle is published in the app state for the Invalidate call below, and the
    // pending flag marks that time. GeometryChanged has to come later: it may move children, and
    // each child that moves overwrites PreviousRect.
    KoApp().PreviousRect = previous;
    SetFlag(KoPreviousRectPending, true);
    m_rect = {left, top, right, bottom};
    Invalidate(false);
    SetFlag(KoPreviousRectPending, false);
    GeometryChanged(previous);
    if (m_parent) m_parent->ChildGeometryChanged(this);
}

void CKoObject::SetVisible(bool visible)
{
    if (visible == IsVisible()) return;
    SetFlag(KoVisible, visible);
    // Hiding asks for an erase, because what lay behind the object must show again.
    Invalidate(!visible);
}

// Shifts the whole rectangle by the gap between the spot and its target, keeping the size. With
// left 0, top 0, width 100 and height 40, spot 5 is (100, -40); sending it to (200, -100) shifts
// by (100, -60), so left becomes 100 and top -60.
void CKoObject::SetSpotLocation(int spot, int x, int y, int dx, int dy)
{
    const KoPoint p = GetSpotLocation(spot);
    const int ox = x + dx - p.x, oy = y + dy - p.y;
    if (ox == 0 && oy == 0) return;
    SetBoundingRect(m_rect.left + ox, m_rect.top + oy, m_rect.right + ox, m_rect.bottom + oy);
}

void CKoObject::SetSpotLocationTo(int spot, const CKoObject& other, int otherSpot, int dx, int dy)
{
    const KoPoint p = other.GetSpotLocation(otherSpot);
    SetSpotLocation(spot, p.x, p.y, dx, dy);
}

void CKoObject::SetLocationOffset(int x, int y, int dx, int dy)
{
    const int w = m_rect.right - m_rect.left, h = m_rect.bottom - m_rect.top;
    SetBoundingRect(x + dx, y + dy, x + dx + w, y + dy + h);
}

CKoObject* CKoObject::TopLevel()
{
    CKoObject* o = this;
    while (o->m_parent) o = o->m_parent;
    return o;
}

CKoObject* CKoObject::NextSibling() const
{
    // m_pos has a meaning only while m_list is set.
    if (!m_list) return nullptr;
    auto next = std::next(m_pos);
    return next == m_list->end() ? nullptr : *next;
}

// ---- CKoArea ---------------------------------------------------------------------------

CKoArea::CKoArea() = default;

// The area owns its children. Each one is unlinked and loses its parent before the delete, so its
// destructor does not call back into RemoveChild. Views hear of the removal while the child is
// still whole and still knows its document.
CKoArea::~CKoArea()
{
    while (!m_children.empty()) {
        CKoObject* child = m_children.front();
        m_children.pop_front();
        child->m_list = nullptr;
        child->m_parent = nullptr;
        if (child->m_document) {
            child->m_document->UpdateAllViews(KoHintRemoved, child);
            child->SetDocument(nullptr);
        }
        delete child;
    }
}

// A deep copy: each child is cloned by its own class, and adding at the tail keeps the drawing
// order. The new area has no document yet, so these additions send no update to document views.
CKoObject* CKoArea::Clone() const
{
    auto* copy = static_cast<CKoArea*>(CKoObject::Clone());
    for (CKoObject* child : m_children) copy->AddChildTail(child->Clone(), true);
    return copy;
}

void CKoArea::CopyTo(CKoObject& copy) const
{
    CKoObject::CopyTo(copy);
    static_cast<CKoArea&>(copy).m_selectsForChildren = m_selectsForChildren;
}

// The child must not be in another list, because its stored list and position are overwritten
// here. Invalidate comes last, as it reaches the views through the document set just before.
void CKoArea::AddChild(CKoObject* child, bool head, bool invalidate)
{
    if (!child) return;
    child->m_parent = this;
    auto pos = m_children.insert(head ? m_children.begin() : m_children.end(), child);
    child->m_list = &m_children;
    child->m_pos = pos;
    child->SetDocument(GetDocument());
    ChildGeometryChanged(child);
    if (invalidate) child->Invalidate(true);
}

void CKoArea::AddChildHead(CKoObject* child, bool invalidate) { AddChild(child, true, invalidate); }
void CKoArea::AddChildTail(CKoObject* child, bool invalidate) { AddChild(child, false, invalidate); }

void CKoArea::RemoveChild(CKoObject* child)
{
    // An iterator may be erased only from its own list, so a child held elsewhere is ignored. The
    // rectangle is not refitted here; the flag leaves that to the next drawing.
    if (!child || child->m_parent != this || child->m_list != &m_children) return;
    m_children.erase(child->m_pos);
    child->m_list = nullptr;
    child->m_parent = nullptr;
    m_needsRecompute = 1;
}

// Growth is handled at once and shrinking is put off: a child that moves inward only sets the
// flag, and DrawObject refits the area later.
void CKoArea::ChildGeometryChanged(CKoObject* child)
{
    m_needsRecompute = 1;
    if (!GetBoundingRect().Contains(child->GetBoundingRect())) RecomputeBoundingRect();
}

bool CKoArea::RecomputeBoundingRect()
{
    m_needsRecompute = 0;
    // An empty area keeps its last rectangle.
    if (m_children.empty()) return false;
    KoRect u = m_children.front()->GetBoundingRect();
    for (CKoObject* c : m_children) u = u.United(c->GetBoundingRect());
    const bool changed = !(u == GetBoundingRect());
    // Stored raw, because SetBoundingRect would call GeometryChanged and shift the children again.
    SetBoundingRectRaw(u);
    // The canvas extends downward while y points up, so a bottom of -300 asks for a height of 300.
    if (GetDocument()) GetDocument()->EnsureCanvasSize(u.right, -u.bottom);
    return changed;
}

// With an unchanged size all children shift by the same amount; otherwise their offsets from the
// top-left corner are scaled.
void CKoArea::GeometryChanged(const KoRect& previous)
{
    if (m_children.empty()) return;
    SetFlag(KoMovingChildren, true);
    // Taken before the loop: a child's move can make the area recompute its rectangle.
    const KoRect now = GetBoundingRect();
    const int w0 = previous.Width(), h0 = previous.Height();
    const int w1 = now.Width(), h1 = now.Height();
    if (w0 == w1 && h0 == h1) {
        const int dx = now.left - previous.left, dy = now.top - previous.top;
        const std::list<CKoObject*> children = m_children;
        for (CKoObject* c : children) {
            const KoRect r = c->GetBoundingRect();
            c->SetBoundingRect(r.left + dx, r.top + dy, r.right + dx, r.bottom + dy);
        }
        SetFlag(KoMovingChildren, false);
        return;
    }
    // A zero old width or height gives no ratio, so that axis keeps a scale of 1.
    const float sx = w0 == 0 ? 1.0f : float(w1) / float(w0);
    const float sy = h0 == 0 ? 1.0f : float(h1) / float(h0);
    const std::list<CKoObject*> children = m_children;
    for (CKoObject* c : children) {
        const KoRect r = c->GetBoundingRect();
        // The offset from the old corner is scaled and applied to the new one. If the width grows
        // from 100 to 150, sx is 1.5 and a child 5 units in lands at 7, as the conversion drops
        // the fraction. A child that is not resizable moves likewise but keeps its size.
        const int left = now.left + int(std::abs(r.left - previous.left) * sx);
        const int top = now.top - int(sy * std::abs(r.top - previous.top));
        int w = r.Width(), h = r.Height();
        if (c->IsResizable()) {
            w = int(w * sx);
            h = int(sy * h);
        }
        c->SetBoundingRect(left, top, left + w, top - h);
    }
    SetFlag(KoMovingChildren, false);
    // Dropped fractions and fixed-size children can leave a union that differs from the requested
    // rectangle, so the area fits itself to its children again.
    RecomputeBoundingRect();
}

void CKoArea::SetDocument(CKoDocument* document)
{
    CKoObject::SetDocument(document);
    for (CKoObject* child : m_children) {
        // Sent before the child's document pointer is cleared, since the views are reached through
        // it. Nested areas repeat this for their own children.
        if (!document && child->GetDocument()) child->GetDocument()->UpdateAllViews(KoHintRemoved, child);
        child->SetDocument(document);
    }
}

bool CKoArea::DrawObject(DrawContext& dc)
{
    // Done before the visibility test, so a hidden area is refitted too.
    if (m_needsRecompute) RecomputeBoundingRect();
    if (!IsVisible()) return true;
    for (CKoObject* child : m_children) child->DrawObject(dc);
    return true;
}

// Walks the children in reverse drawing order, so the one drawn on top wins. A nested area is
// searched first; without a hit inside, that area itself is the candidate.
CKoObject* CKoArea::PickChild(const KoMapping& map, int x, int y, bool selectableOnly)
{
    const QPoint p = map.ToDevice(x, y);
    for (auto it = m_children.rbegin(); it != m_children.rend(); ++it) {
        CKoObject* child = *it;
        if (!child->IsVisible() || !child->PtInObject(map, x, y, p.x(), p.y())) continue;
        if (auto* area = dynamic_cast<CKoArea*>(child)) {
            if (CKoObject* hit = area->PickChild(map, x, y, selectableOnly)) return hit;
        }
        if (!selectableOnly || child->IsSelectable()) return child;
        // A child that is not selectable passes the pick to the nearest enclosing area that
        // selects for its children, even one outside this area. If there is none, the search goes
        // on with the children underneath.
        for (CKoArea* a = child->GetParent(); a; a = a->GetParent())
            if (a->GetSelectsForChildren()) return a;
    }
    return nullptr;
}

// ---- CKoDrawable -----------------------------------------------------------------------

COLORREF CKoDrawable::DefaultPenColor() { return KoApp().DefaultPenColor; }
COLORREF CKoDrawable::DefaultBrushColor() { return KoApp().DefaultBrushColor; }

void CKoDrawable::CopyTo(CKoObject& copy) const
{
    CKoObject::CopyTo(copy);
    auto& d = static_cast<CKoDrawable&>(copy);
    d.m_penId = m_penId;
    d.m_penStyle = m_penStyle;
    d.m_penWidth = m_penWidth;
    d.m_brushId = m_brushId;
    d.m_penColor = m_penColor;
    d.m_brushColor = m_brushColor;
}

void CKoDrawable::ResetPenAndBrush()
{
    m_penId = KoBlackPen;
    m_penStyle = KoPsSolid;
    m_penWidth = 0;
    m_brushId = KoWhiteBrush;
    m_penColor = KoApp().DefaultPenColor;
    m_brushColor = KoApp().DefaultBrushColor;
}

int CKoDrawable::SetPen(int id)
{
    const int old = m_penId;
    if (id != old) {
        Invalidate(true);
        m_penId = id;
    }
    return old;
}

int CKoDrawable::SetBrush(int id)
{
    const int old = m_brushId;
    if (id != old) {
        Invalidate(true);
        m_brushId = id;
    }
    return old;
}

int CKoDrawable::SetPenStyle(int style)
{
    const int old = m_penStyle;
    if (style != old) {
        Invalidate(true);
        m_penStyle = style;
    }
    // A wide pen stays inside the object's rectangle.
    if (m_penWidth > 1) m_penStyle = KoPsInsideFrame;
    return old;
}

int CKoDrawable::SetPenWidth(int width)
{
    width = KoClampWidth(width);
    const int old = m_penWidth;
    if (width != old) {
        Invalidate(true);
        m_penWidth = width;
        // The new width is already stored, so SetPenStyle sees it. Going back to 1 leaves the
        // inside-frame style in place.
        if (width > 1) SetPenStyle(KoPsInsideFrame);
    }
    return old;
}

COLORREF CKoDrawable::SetPenColor(COLORREF c)
{
    const COLORREF old = m_penColor;
    const COLORREF mapped = KoApp().MapColor(c);
    // Compared after mapping, so a different request that maps to the stored colour causes no
    // update.
    if (mapped != old) {
        Invalidate(true);
        m_penColor = mapped;
    }
    return old;
}

COLORREF CKoDrawable::SetBrushColor(COLORREF c)
{
    const COLORREF old = m_brushColor;
    const COLORREF mapped = KoApp().MapColor(c);
    if (mapped != old) {
        Invalidate(true);
        m_brushColor = mapped;
    }
    return old;
}

// A custom pen object is borrowed and filled from this object's fields before it is selected. A
// stock pen is selected as it comes and stays selected after the drawing.
KoSelectedPen CKoDrawable::SelectPen(DrawContext& dc)
{
    KoSelectedPen sel;
    sel.object = KoApp().GetPen(m_penId);
    if (!sel.object) return sel;  // the same stock pen is still selected
    if (m_penId == KoCustom) {
        sel.object->pen = KoPen{false, m_penStyle, m_penWidth, m_penColor};
        sel.object->created = true;
    }
    sel.previous = dc.SelectPen(sel.object->pen);
    sel.selected = true;
    return sel;
}

// The previous pen goes back into the context before the release, so the context no longer uses
// the borrowed one. m_penId must not change between SelectPen and this call, because it decides
// whether anything is released.
void CKoDrawable::RestorePen(DrawContext& dc, const KoSelectedPen& sel)
{
    if (m_penId != KoCustom || !sel.object) return;
    if (sel.selected) dc.SelectPen(sel.previous);
    KoApp().ReleasePen(sel.object, KoCustom);
}

// Follows the same borrowing rules as SelectPen.
KoSelectedBrush CKoDrawable::SelectBrush(DrawContext& dc)
{
    KoSelectedBrush sel;
    sel.object = KoApp().GetBrush(m_brushId);
    if (!sel.object) return sel;
    if (m_brushId == KoCustom) {
        sel.object->brush = KoBrush{false, m_brushColor};
        sel.object->created = true;
    }
    sel.previous = dc.SelectBrush(sel.object->brush);
    sel.selected = true;
    return sel;
}

void CKoDrawable::RestoreBrush(DrawContext& dc, const KoSelectedBrush& sel)
{
    if (m_brushId != KoCustom || !sel.object) return;
    if (sel.selected) dc.SelectBrush(sel.previous);
    KoApp().ReleaseBrush(sel.object, KoCustom);
}

bool CKoDrawable::DrawObject(DrawContext& dc)
{
    if (!IsVisible()) return true;
    const KoSelectedPen pen = SelectPen(dc);
    const KoSelectedBrush brush = SelectBrush(dc);
    dc.Rectangle(GetBoundingRect());
    RestoreBrush(dc, brush);
    RestorePen(dc, pen);
    return true;
}

// ---- destruction -----------------------------------------------------------------------

void KoDestroy(CKoObject* object)
{
    // An object on its way out of the document is destroyed by whoever took it out.
    if (!object || object->HasFlag(KoRemoving)) return;
    // Removal happens while the object is still whole, so virtual calls on it reach its own class.
    // The parent is asked directly only when there is no document.
    if (CKoDocument* doc = object->GetDocument())
        doc->RemoveObject(object);
    else if (CKoArea* parent = object->GetParent())
        parent->RemoveChild(object);
    if (CKoViewCore* view = object->GetOwningView()) view->RemoveViewObject(object);
    delete object;
}

}  // namespace kit
