#pragma once
// What a view is to the document and the objects, without a window: the mapping of client
// pixels, the view's own objects (handles, tracking objects), the selection, the handle
// hiding counter and the reactions to the document's update hints. The scrolling window
// derives from it and supplies the invalidation hooks.
#include <list>
#include <memory>

#include <QRect>

#include "KoObject.h"

class QWidget;

namespace kit {

class CKoDocument;
class CKoSelection;
class CKoPort;
class CKoTextEdit;

class CKoViewCore {
public:
    CKoViewCore();
    virtual ~CKoViewCore();
    CKoViewCore(const CKoViewCore&) = delete;
    CKoViewCore& operator=(const CKoViewCore&) = delete;

    // Registers with the document for its update hints (none detaches).
    void AttachDocument(CKoDocument* document);
    CKoDocument* GetDocument() const { return m_document; }
    CKoSelection& GetSelection() { return *m_selection; }

    int GetZoom() const { return m_zoom; }
    // The mapping of the window's client pixels at the current zoom and scroll position.
    virtual KoMapping ClientMapping() const { return KoMapping::Screen(m_zoom, m_scroll.x(), m_scroll.y()); }
    QPoint DocToClient(KoPoint p) const { return ClientMapping().ToDevice(p); }
    KoPoint ClientToDoc(QPoint p) const { return ClientMapping().ToLogical(p); }
    QRect DocToClient(const KoRect& r) const { return ClientMapping().ToDevice(r); }
    KoRect ClientToDoc(const QRect& r) const { return ClientMapping().ToLogical(r); }

    virtual void OnUpdate(CKoViewCore* sender, int hint, CKoObject* object);

    void AddViewObject(CKoObject* object);
    void RemoveViewObject(CKoObject* object);
    CKoObject* PickViewObject(const KoMapping& map, int x, int y, bool selectableOnly) const;
    const std::list<CKoObject*>& ViewObjects() const { return m_viewObjects; }

    virtual COLORREF GetPrimarySelectionColor() const;
    virtual COLORREF GetSecondarySelectionColor() const;
    virtual void ClearSelection();
    virtual void HideHandlesDuring();
    virtual void ShowHandlesAfter();
    int HandleHideCount() const { return m_handleHide; }
    void SetHandleHideCount(int n) { m_handleHide = n; }

    bool IsInitialised() const { return m_initialised; }
    virtual void OnInitialUpdate() { m_initialised = true; }
    // The document is being destroyed while the view still shows it.
    void DocumentGone() { m_document = nullptr; }

    // Window hooks; the headless core does nothing.
    virtual void InvalidateClient(const QRect& pixels, bool erase) { (void)pixels, (void)erase; }
    virtual void InvalidateAll(bool erase) { (void)erase; }
    virtual void UpdateWindow() {}
    virtual void RefreshZoom() {}
    virtual QWidget* CursorWindow() { return nullptr; }
    // The widget an in-place editor is a child of; none without a window.
    virtual QWidget* EditorParent() { return nullptr; }
    // None also marks that an edit just ended, so the press that ended it does nothing more.
    virtual void SetActiveEdit(CKoTextEdit* edit);
    CKoTextEdit* GetActiveEdit() const { return m_activeEdit; }
    virtual void EndActiveEdit();
    bool EditEnded() const { return m_editEnded; }
    void SetEditEnded(bool on) { m_editEnded = on; }
    // Starts drawing a link from the port (the window's mouse machine does it).
    virtual bool StartLink(CKoPort* port, int x, int y) { (void)port, (void)x, (void)y; return false; }

protected:
    // Hint 5: the view drops every reference it holds to the object.
    virtual void ForgetObject(CKoObject* object) { (void)object; }
    void InvalidateObject(CKoObject* object);

    int m_zoom = 100;
    QPoint m_scroll;
    bool m_initialised = false;

private:
    CKoDocument* m_document = nullptr;
    std::unique_ptr<CKoSelection> m_selection;
    std::list<CKoObject*> m_viewObjects;
    int m_handleHide = 0;
    CKoTextEdit* m_activeEdit = nullptr;
    bool m_editEnded = false;
};

}  // namespace kit
