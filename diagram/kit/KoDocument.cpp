/*
 * Keeps the ordered list of top-level objects and tells the registered views about changes through
 * hints. A listed object carries m_list and m_pos, which prove its membership and give its place
 * without a search, so the list and these two fields must change together. Insert is the common
 * path for additions, and RemoveObject tells the views before it unlinks. Picking runs from the
 * end of the list, so later objects win over earlier ones. Destroying the document only detaches
 * the objects, while DeleteContents destroys them.
 */
#include "KoDocument.h"

#include <algorithm>

#include <QGuiApplication>
#include <QPalette>

#include "KoAppMixIn.h"
#include "KoViewCore.h"

namespace kit {

CKoDocument::CKoDocument()
{
    m_unit = KoApp().UnitsPerCentimetre;
    m_canvasWidth = 21 * m_unit;
    m_canvasHeight = 28 * m_unit;
    m_lineWidth = m_lineHeight = 3 * m_unit;
    // Multiplying before halving keeps the half centimetre: with 100 units, 21 * 100 / 2 is 1050,
    // while 21 / 2 first would lead to 1000.
    m_minExtentWidth = 21 * m_unit / 2;
    m_minExtentHeight = 28 * m_unit / 2;
    m_background = KoApp().MapColor(SystemWindowColor());
}

CKoDocument::~CKoDocument()
{
    // The objects outlive the list; they must not reach back into a dead document.
    for (CKoObject* o : m_objects) {
        o->m_list = nullptr;
        o->SetDocument(nullptr);
    }
    for (CKoViewCore* v : m_views) v->DocumentGone();
}

COLORREF CKoDocument::SystemWindowColor()
{
    // Without an application object there is no palette to follow, so the answer is white.
    if (!QGuiApplication::instance()) return 0xFFFFFF;
    return KoColorRef(QGuiApplication::palette().color(QPalette::Base));
}

// The object must be in no other list: m_list and m_pos are simply overwritten, and an older entry
// would stay behind.
CKoDocument::Position CKoDocument::Insert(std::list<CKoObject*>::iterator where, CKoObject* object,
                                          bool invalidate)
{
    if (!object) return nullptr;
    object->m_parent = nullptr;
    auto pos = m_objects.insert(where, object);
    object->m_list = &m_objects;
    object->m_pos = pos;
    object->SetDocument(this);
    m_modified = true;
    if (invalidate) object->Invalidate(false);
    return object;
}

CKoDocument::Position CKoDocument::AddObject(CKoObject* object, bool invalidate)
{
    return Insert(m_objects.end(), object, invalidate);
}

CKoDocument::Position CKoDocument::AddObjectHead(CKoObject* object, bool invalidate)
{
    return Insert(m_objects.begin(), object, invalidate);
}

CKoDocument::Position CKoDocument::InsertObjectAfter(Position position, CKoObject* object)
{
    // No position, or one that is not a top-level object here, such as an area's child, means the
    // end of the list.
    if (!position || position->m_list != &m_objects) return AddObject(object, true);
    return Insert(std::next(position->m_pos), object, true);
}

CKoDocument::Position CKoDocument::FindObject(CKoObject* object) const
{
    return (object && object->m_list == &m_objects) ? object : nullptr;
}

void CKoDocument::RemoveObject(CKoObject* object)
{
    if (!object || object->GetDocument() != this || object->HasFlag(KoRemoving)) return;
    // The views' handlers may reach back into the document meanwhile (the host's event
    // handlers run synchronously); the flag keeps them from removing it a second time.
    object->SetFlag(KoRemoving, true);
    object->SetEraseOnUpdate(true);
    // Sent before the unlinking, so the handlers still see the object's parent and document.
    UpdateAllViews(KoHintRemoved, object);
    if (CKoArea* parent = object->GetParent()) {
        parent->RemoveChild(object);
    } else if (object->m_list == &m_objects) {
        m_objects.erase(object->m_pos);
        object->m_list = nullptr;
    }
    object->SetDocument(nullptr);
    object->SetFlag(KoRemoving, false);
}

void CKoDocument::DeleteObject(CKoObject* object)
{
    // An object under removal is still in use by the outer RemoveObject, so it must not be
    // destroyed here.
    if (!object || object->HasFlag(KoRemoving)) return;
    RemoveObject(object);
    delete object;
}

CKoObject* CKoDocument::GetNext(Position& position) const
{
    CKoObject* o = position;
    if (!o) return nullptr;
    // The position moves on before the answer, so the caller may take the returned object out and
    // continue.
    position = o->NextSibling();
    return o;
}

CKoObject* CKoDocument::GetNextDeep(Position& position) const
{
    CKoObject* o = position;
    if (!o) return nullptr;
    auto* area = dynamic_cast<CKoArea*>(o);
    if (area && !area->Children().empty()) {
        position = area->Children().front();
        return o;
    }
    CKoObject* at = o;
    position = at->NextSibling();
    // After a last child the walk climbs until an ancestor has a next sibling. For an area A with
    // children B and C, followed by D, the order is A, B, C, D.
    while (!position && at->GetParent()) {
        at = at->GetParent();
        position = at->NextSibling();
    }
    return o;
}

CKoObject* CKoDocument::PickObject(const KoMapping& map, int x, int y, bool selectableOnly) const
{
    const QPoint p = map.ToDevice(x, y);
    for (auto it = m_objects.rbegin(); it != m_objects.rend(); ++it) {
        CKoObject* o = *it;
        if (!o->IsVisible() || !o->PtInObject(map, x, y, p.x(), p.y())) continue;
        auto* area = dynamic_cast<CKoArea*>(o);
        if (area) {
            if (CKoObject* hit = area->PickChild(map, x, y, selectableOnly)) return hit;
        }
        // An area whose children were not hit counts only if it is selectable itself, even when
        // selectableOnly is false. Otherwise the search goes on to the objects beneath.
        if (o->IsSelectable() || (!selectableOnly && !area)) return o;
    }
    return nullptr;
}

// Y grows upwards, so content below the origin has negative bottoms and the lowest one gives the
// height. With the default minimums, a right edge of 1300 and a bottom of -900 give 1300 by 1400.
KoSize CKoDocument::GetExtent() const
{
    int right = 0, bottom = 0;
    for (CKoObject* o : m_objects) {
        right = std::max(right, o->GetBoundingRect().right);
        bottom = std::min(bottom, o->GetBoundingRect().bottom);
    }
    return {std::max(right, m_minExtentWidth), std::max(std::abs(bottom), m_minExtentHeight)};
}

void CKoDocument::EnsureCanvasSize(int x, int y)
{
    bool changed = false;
    // Growth leaves one unit to spare: x = 2500 makes the width 2600 when the unit is 100.
    if (x > m_canvasWidth) m_canvasWidth = x + m_unit, changed = true;
    if (y > m_canvasHeight) m_canvasHeight = y + m_unit, changed = true;
    if (changed) UpdateAllViews(KoHintCanvasSize, nullptr);
}

void CKoDocument::SetCanvasSize(int width, int height)
{
    m_canvasWidth = width;
    m_canvasHeight = height;
    UpdateAllViews(KoHintCanvasSize, nullptr);
}

void CKoDocument::SetBackgroundColor(COLORREF color)
{
    m_background = KoApp().MapColor(color);
    m_backgroundFollowsSystem = false;
    UpdateAllViews(KoHintAll, nullptr);
}

void CKoDocument::OnSysColorChange()
{
    if (!m_backgroundFollowsSystem) return;
    m_background = KoApp().MapColor(SystemWindowColor());
    UpdateAllViews(KoHintAll, nullptr);
}

void CKoDocument::DeleteContents()
{
    // Taken out before deletion, so every view hears hint 5 while the object is whole.
    // Only what was there at the start goes: objects a handler adds meanwhile stay, and an
    // object another removal is taking out is left to that removal.
    for (const KoWatch& w : KoWatchAll(m_objects)) {
        CKoObject* o = w.Get();
        if (!o || o->m_list != &m_objects || o->HasFlag(KoRemoving)) continue;
        RemoveObject(o);
        // The handlers run by RemoveObject may have destroyed the object, so the watch is asked
        // again.
        if (w) delete o;
    }
}

void CKoDocument::ClearAll()
{
    DeleteContents();
    // RemoveObject leaves the modified flag alone, so it is set here.
    SetModifiedFlag(true);
    UpdateAllViews(KoHintAll, nullptr);
}

void CKoDocument::AddView(CKoViewCore* view)
{
    if (view && std::find(m_views.begin(), m_views.end(), view) == m_views.end()) m_views.push_back(view);
}

void CKoDocument::RemoveView(CKoViewCore* view)
{
    m_views.erase(std::remove(m_views.begin(), m_views.end(), view), m_views.end());
}

void CKoDocument::UpdateAllViews(int hint, CKoObject* object)
{
    // Iterates over a copy, because a view may register or unregister while it handles the hint.
    const std::vector<CKoViewCore*> views = m_views;
    for (CKoViewCore* v : views) v->OnUpdate(nullptr, hint, object);
}

}  // namespace kit
