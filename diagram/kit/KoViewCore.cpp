/*
 * Keeps what one view holds of a diagram: the selection, the view's own objects, the text edit in
 * progress and a count of nested requests to hide the handles. Attaching registers the view with a
 * document, whose changes arrive as hints in OnUpdate and end in the invalidation hooks that a
 * window overrides. HideHandlesDuring and ShowHandlesAfter call the document instead, and the
 * count they share decides whether OnUpdate acts on handle hints. Those two calls have to be
 * paired, or the handles stay hidden.
 */
#include "KoViewCore.h"

#include "KoAppMixIn.h"
#include "KoDocument.h"
#include "KoSelection.h"
#include "KoText.h"
#include "KoTextEdit.h"

namespace kit {

CKoViewCore::CKoViewCore() : m_selection(std::make_unique<CKoSelection>(this)) {}

// Derived parts are already gone here, so a virtual call that comes back to the view reaches the
// core's own version of the hook.
CKoViewCore::~CKoViewCore()
{
    if (m_activeEdit) {
        m_activeEdit->Discard();
        m_activeEdit = nullptr;
    }
    if (m_document) m_document->RemoveView(this);
    m_selection->Unselect(nullptr);
    while (!m_viewObjects.empty()) {
        CKoObject* o = m_viewObjects.front();
        m_viewObjects.pop_front();
        // pop_front has just made the object's stored position invalid, so the object is unlinked
        // before it is deleted.
        o->m_list = nullptr;
        o->m_view = nullptr;
        delete o;
    }
    m_selection.reset();
}

void CKoViewCore::SetActiveEdit(CKoTextEdit* edit)
{
    m_activeEdit = edit;
    if (!edit) m_editEnded = true;
}

void CKoViewCore::EndActiveEdit()
{
    if (!m_activeEdit) return;
    if (CKoText* text = m_activeEdit->GetText()) text->EndEdit(this);
    m_activeEdit = nullptr;
}

void CKoViewCore::AttachDocument(CKoDocument* document)
{
    if (m_document == document) return;
    if (m_document) m_document->RemoveView(this);
    m_document = document;
    if (m_document) m_document->AddView(this);
}

COLORREF CKoViewCore::GetPrimarySelectionColor() const { return KoApp().GetPrimarySelectionColor(); }
COLORREF CKoViewCore::GetSecondarySelectionColor() const { return KoApp().GetSecondarySelectionColor(); }

void CKoViewCore::ClearSelection() { m_selection->Unselect(nullptr); }

void CKoViewCore::HideHandlesDuring()
{
    // The document is asked before the count goes up, because OnUpdate ignores a hide hint once
    // the count is above 0. Two nested pairs count 1, 2, 1, 0 and reach the document on the first
    // and last call only.
    if (m_handleHide == 0 && m_document) m_document->HideHandles(nullptr);
    ++m_handleHide;
}

void CKoViewCore::ShowHandlesAfter()
{
    if (m_handleHide > 0) --m_handleHide;
    if (m_handleHide == 0 && m_document) m_document->ShowHandles(nullptr);
}

void CKoViewCore::InvalidateObject(CKoObject* object)
{
    if (!m_initialised || !object) return;
    const bool erase = object->HasFlag(KoEraseOnUpdate) && !KoApp().OffscreenPaint;
    // One pixel more on every side: pens and handles reach the rectangle's edge.
    InvalidateClient(DocToClient(object->GetBoundingRect()).adjusted(-1, -1, 2, 2), erase);
    if (object->HasFlag(KoPreviousRectPending))
        InvalidateClient(DocToClient(KoApp().PreviousRect).adjusted(-1, -1, 2, 2), !KoApp().OffscreenPaint);
}

void CKoViewCore::OnUpdate(CKoViewCore*, int hint, CKoObject* object)
{
    switch (hint) {
    case KoHintObject: InvalidateObject(object); break;
    case KoHintAll: InvalidateAll(true); break;
    case KoHintClearSelection: ClearSelection(); break;
    case KoHintRemoved:
        if (object) {
            m_selection->Unselect(object);
            if (m_activeEdit && m_activeEdit->GetText() == object) {
                // The text leaves the document: its editor goes without committing.
                CKoTextEdit* edit = m_activeEdit;
                m_activeEdit = nullptr;
                edit->Discard();
                ShowHandlesAfter();
            }
            ForgetObject(object);
            // The rectangle and flags are still read here, so the object has to be alive while
            // this hint is handled.
            InvalidateObject(object);
        }
        break;
    case KoHintHideHandles:
        if (m_handleHide <= 0) m_selection->HideHandles(object);
        break;
    case KoHintShowHandles:
        if (m_handleHide <= 0) m_selection->ShowHandles(object);
        break;
    case KoHintCanvasSize: RefreshZoom(); break;
    case KoHintPaintNow: UpdateWindow(); break;
    default: break;
    }
}

// Until it is removed again, the object belongs to the view, whose destructor deletes it. Add an
// object once only: it can remember just one list position.
void CKoViewCore::AddViewObject(CKoObject* object)
{
    if (!object) return;
    object->m_view = this;
    m_viewObjects.push_back(object);
    object->m_list = &m_viewObjects;
    object->m_pos = std::prev(m_viewObjects.end());
    object->Invalidate(false);
}

void CKoViewCore::RemoveViewObject(CKoObject* object)
{
    if (!object || object->m_view != this) return;
    // The old place is invalidated while the object still has its view and rectangle. Removal does
    // not delete, so ownership goes back to the caller.
    object->SetEraseOnUpdate(true);
    OnUpdate(nullptr, KoHintObject, object);
    if (object->m_list == &m_viewObjects) {
        m_viewObjects.erase(object->m_pos);
        object->m_list = nullptr;
    }
    object->m_view = nullptr;
}

CKoObject* CKoViewCore::PickViewObject(const KoMapping& map, int x, int y, bool selectableOnly) const
{
    const QPoint p = map.ToDevice(x, y);
    // Runs from the back, so the object added last is found first.
    for (auto it = m_viewObjects.rbegin(); it != m_viewObjects.rend(); ++it) {
        CKoObject* o = *it;
        if (!o->IsVisible() || !o->PtInObject(map, x, y, p.x(), p.y())) continue;
        auto* area = dynamic_cast<CKoArea*>(o);
        if (area) {
            if (CKoObject* hit = area->PickChild(map, x, y, selectableOnly)) return hit;
        }
        // Reached for an area when none of its children was hit. An object that may not be
        // selected lets the search go on to those beneath it.
        if (!selectableOnly || o->IsSelectable()) return o;
    }
    return nullptr;
}

}  // namespace kit
