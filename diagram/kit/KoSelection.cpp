/*
 * Keeps the list of selected objects and the handles drawn for them. A selection change updates
 * m_objects first and then calls the object, which comes back through AddHandle or AddFocusHandle;
 * the order matters because those pick the primary or secondary colour by comparing with
 * GetPrimary. Handles come from the app's pool when it has one, are listed in m_handles and passed
 * to the view; RemoveHandles takes the same way back to the pool. Calls out to objects can change
 * the lists, so loops over the selection hold objects through KoWatch and look them up again
 * before use.
 */
#include "KoSelection.h"

#include <algorithm>

#include "KoAppMixIn.h"
#include "KoViewCore.h"

namespace kit {

// ---- CKoHandle -------------------------------------------------------------------------

CKoHandle::CKoHandle(const KoRect& r, int cursor) : CKoRectangle(r), m_cursor(cursor)
{
    // Handles start unpickable; AddHandle turns picking on for numbers other than 0.
    SetSelectable(false);
}

CKoHandle::CKoHandle(int left, int top, int width, int height, int cursor)
    : CKoRectangle(left, top, width, height), m_cursor(cursor)
{
    SetSelectable(false);
}

void CKoHandle::CopyTo(CKoObject& copy) const
{
    CKoRectangle::CopyTo(copy);
    auto& h = static_cast<CKoHandle&>(copy);
    h.m_cursor = m_cursor;
    h.m_number = m_number;
    h.m_pixelSquare = m_pixelSquare;
    h.m_anchor = m_anchor;
    h.m_halfSize = m_halfSize;
}

void CKoHandle::Recycle(const KoRect& r, int cursor)
{
    // A pooled handle keeps nothing of its previous owner's pen, brush or flags.
    ResetPenAndBrush();
    SetFlags(30);
    SetSelectable(false);
    m_owner = nullptr;
    m_number = 0;
    m_cursor = cursor;
    // m_anchor and m_halfSize may stay stale: drawing and hit testing read them only when this
    // flag is set, and AddHandle fills in all three together.
    m_pixelSquare = false;
    SetBoundingRect(r);
}

// Opposite numbers share a cursor: 1 and 5 both give 7. Numbers from 9 up, which strokes use for
// their points, give 0, so OnMouseOver answers false for them.
int CKoHandle::CursorForNumber(int number)
{
    switch (number) {
    case 0: return 5;
    case 1: case 5: return 7;
    case 2: case 6: return 10;
    case 3: case 7: return 8;
    case 4: case 8: return 9;
    default: return 0;
    }
}

bool CKoHandle::DrawObject(DrawContext& dc)
{
    if (dc.IsPrinter()) return true;
    if (!m_pixelSquare) return CKoRectangle::DrawObject(dc);
    if (!IsVisible()) return true;
    // The square is placed in pixels so it is the same size at every zoom.
    const QPoint c = dc.Map().ToDevice(m_anchor);
    // One centre pixel plus m_halfSize on each side: a half size of 2 gives a square of 5 by 5
    // pixels.
    const QRect square(c.x() - m_halfSize, c.y() - m_halfSize, 2 * m_halfSize + 1, 2 * m_halfSize + 1);
    const KoSelectedPen pen = SelectPen(dc);
    const KoSelectedBrush brush = SelectBrush(dc);
    dc.RectangleDevice(square);
    RestoreBrush(dc, brush);
    RestorePen(dc, pen);
    return true;
}

// Tests px and py against the same pixel square that DrawObject paints; the logical x and y matter
// only to a handle that is a plain rectangle.
bool CKoHandle::PtInObject(const KoMapping& map, int x, int y, int px, int py) const
{
    if (!m_pixelSquare) return CKoRectangle::PtInObject(map, x, y, px, py);
    const QPoint c = map.ToDevice(m_anchor);
    return std::abs(px - c.x()) <= m_halfSize && std::abs(py - c.y()) <= m_halfSize;
}

bool CKoHandle::OnMouseOver(const KoMouse& m)
{
    if (m_cursor == 0) return false;
    KoApp().SetStandardCursor(m_cursor, m.view ? m.view->CursorWindow() : nullptr);
    return true;
}

// ---- CKoSelection ----------------------------------------------------------------------

CKoSelection::CKoSelection(CKoViewCore* view) : m_view(view), m_handleSize(KoApp().GetHandleSize()) {}

CKoSelection::~CKoSelection()
{
    // The view empties the selection before it goes; handles left here return to the pool.
    for (CKoHandle* h : m_handles) {
        if (m_view) m_view->RemoveViewObject(h);
        KoApp().PushHandle(h);
    }
}

// Handles are added and removed by the objects, which may tell the host, whose handlers
// may change the selection or the document before they return: every step below looks
// again at what is left instead of holding on to what it saw.

bool CKoSelection::Usable(const KoWatch& watch) const
{
    CKoObject* o = watch.Get();
    return o && !o->HasFlag(KoRemoving);
}

CKoObject* CKoSelection::Select(CKoObject* object)
{
    if (!object) return nullptr;
    // The watch is taken before Unselect, whose handlers may delete the target or select it again;
    // both cases are checked before it is added.
    const KoWatch target(object->GetSelectionTarget());
    Unselect(nullptr);
    if (!Usable(target) || IsSelected(target.Get())) return target.Get();
    // In front, so the object is already the primary when its handles choose a colour.
    m_objects.push_front(target.Get());
    target.Get()->AddSelectionHandles(*this);
    return target.Get();
}

// Adds at the back, so the primary stays unless the list was empty. When nothing is added, the
// argument itself comes back, not its selection target.
CKoObject* CKoSelection::Extend(CKoObject* object)
{
    if (!object) return nullptr;
    const KoWatch target(object->GetSelectionTarget());
    if (IsSelected(object) || !Usable(target)) return object;
    m_objects.push_back(target.Get());
    target.Get()->AddSelectionHandles(*this);
    return target.Get();
}

// The object leaves the list before its handles go, so a handler that runs during the removal no
// longer finds it there.
void CKoSelection::Drop(CKoObject* object)
{
    m_objects.remove(object);
    object->RemoveSelectionHandles(*this);
}

void CKoSelection::Unselect(CKoObject* object)
{
    if (object) {
        // An object that is not in the list itself is ignored; unlike Select, no selection target
        // is looked up.
        if (std::find(m_objects.begin(), m_objects.end(), object) != m_objects.end()) Drop(object);
        return;
    }
    // Only what was selected when this began: a handler that selects anew keeps it.
    for (const KoWatch& w : KoWatchAll(m_objects)) {
        CKoObject* o = w.Get();
        if (!o || std::find(m_objects.begin(), m_objects.end(), o) == m_objects.end()) continue;
        Drop(o);
    }
}

void CKoSelection::Toggle(CKoObject* object)
{
    if (!object) return;
    CKoObject* t = object->GetSelectionTarget();
    if (!t) return;
    if (std::find(m_objects.begin(), m_objects.end(), t) != m_objects.end()) {
        const bool wasPrimary = t == GetPrimary();
        Drop(t);
        if (wasPrimary && !m_objects.empty()) {
            // The new primary's handles are made again so they take the primary colour.
            const KoWatch p(GetPrimary());
            p.Get()->RemoveSelectionHandles(*this);
            // Taking the handles away may have deleted p or changed the primary, so both are
            // checked again.
            if (p && p.Get() == GetPrimary()) p.Get()->AddSelectionHandles(*this);
        }
        return;
    }
    m_objects.push_back(t);
    t->AddSelectionHandles(*this);
}

// True also for a part whose selection target is in the list.
bool CKoSelection::IsSelected(CKoObject* object) const
{
    if (!object) return false;
    if (std::find(m_objects.begin(), m_objects.end(), object) != m_objects.end()) return true;
    CKoObject* t = object->GetSelectionTarget();
    return t && t != object && std::find(m_objects.begin(), m_objects.end(), t) != m_objects.end();
}

void CKoSelection::HideHandles(CKoObject* object)
{
    if (object) {
        object->HideSelectionHandles(*this);
        return;
    }
    for (const KoWatch& w : KoWatchAll(m_objects))
        if (CKoObject* o = w.Get(); o && IsSelected(o)) o->HideSelectionHandles(*this);
}

void CKoSelection::ShowHandles(CKoObject* object)
{
    // Handles already shown are taken away first, so a show never doubles them.
    if (object) {
        // Only an object in the list itself gets handles here, whereas HideHandles passes a given
        // object on unchecked.
        if (std::find(m_objects.begin(), m_objects.end(), object) == m_objects.end()) return;
        RemoveHandles(object);
        object->ShowSelectionHandles(*this);
        return;
    }
    for (const KoWatch& w : KoWatchAll(m_objects)) {
        CKoObject* o = w.Get();
        if (!o || std::find(m_objects.begin(), m_objects.end(), o) == m_objects.end()) continue;
        RemoveHandles(o);
        o->ShowSelectionHandles(*this);
    }
}

CKoHandle* CKoSelection::TakeHandle(const KoRect& r, int cursor)
{
    if (CKoHandle* h = KoApp().PopHandle()) {
        h->Recycle(r, cursor);
        return h;
    }
    return new CKoHandle(r, cursor);
}

CKoHandle* CKoSelection::AddFocusHandle(CKoObject* object)
{
    if (!object) return nullptr;
    // A frame 5 units outside the object. Its pixel-square flag stays false, so it is drawn as an
    // ordinary rectangle in logical units.
    CKoHandle* h = TakeHandle(object->GetBoundingRect().Inflated(5), 0);
    h->SetSelectable(false);
    h->m_number = 0;
    h->m_owner = object;
    h->SetPen(KoCustom);
    h->SetPenColor(object == GetPrimary() ? m_view->GetPrimarySelectionColor()
                                          : m_view->GetSecondarySelectionColor());
    h->SetPenWidth(4);
    h->SetBrush(KoNullBrush);
    m_handles.push_front(h);
    m_view->AddViewObject(h);
    return h;
}

CKoHandle* CKoSelection::AddHandle(CKoObject* object, int x, int y, int number, bool filled)
{
    if (!object) return nullptr;
    const KoMapping map = m_view->ClientMapping();
    const QPoint p = map.ToDevice(x, y);
    const int s = m_handleSize;
    // The logical rectangle covers the square at the current zoom; drawing and hit testing use the
    // anchor instead, so they keep their pixel size when the zoom changes.
    const KoRect r = map.ToLogical(QRect(p.x() - s, p.y() - s, 2 * s + 1, 2 * s + 1));
    CKoHandle* h = TakeHandle(r, CKoHandle::CursorForNumber(number));
    h->m_owner = object;
    h->m_number = number;
    h->m_pixelSquare = true;
    h->m_anchor = {x, y};
    h->m_halfSize = s;
    h->SetSelectable(number != 0);
    h->SetPenColor(KoApp().DefaultPenColor);
    h->SetPenWidth(1);
    if (filled) {
        h->SetBrush(KoCustom);
        h->SetBrushColor(object == GetPrimary() ? m_view->GetPrimarySelectionColor()
                                                : m_view->GetSecondarySelectionColor());
    } else {
        h->SetBrush(KoNullBrush);
    }
    m_handles.push_front(h);
    m_view->AddViewObject(h);
    return h;
}

void CKoSelection::RemoveHandles(CKoObject* object)
{
    for (auto it = m_handles.begin(); it != m_handles.end();) {
        CKoHandle* h = *it;
        if (h->m_owner != object) {
            ++it;
            continue;
        }
        // Erased before the view is told, and erase gives the next position, so the loop does not
        // depend on the removed entry.
        it = m_handles.erase(it);
        m_view->RemoveViewObject(h);
        h->SetBoundingRectRaw(KoRect{});
        h->m_owner = nullptr;
        KoApp().PushHandle(h);
    }
}

void CKoSelection::SetHandlesVisible(CKoObject* object, bool visible)
{
    for (CKoHandle* h : m_handles)
        if (h->m_owner == object) h->SetVisible(visible);
}

}  // namespace kit
