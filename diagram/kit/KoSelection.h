#pragma once
// The view's selection (the head is the primary) and the handles that show it.
#include <list>
#include <vector>

#include "KoObject.h"

namespace kit {

class CKoViewCore;

class CKoHandle : public CKoRectangle {
public:
    CKoHandle() = default;
    CKoHandle(const KoRect& r, int cursor);
    CKoHandle(int left, int top, int width, int height, int cursor);

    bool DrawObject(DrawContext& dc) override;
    bool OnMouseOver(const KoMouse& m) override;
    bool PtInObject(const KoMapping& map, int x, int y, int px, int py) const override;

    CKoObject* GetOwner() const { return m_owner; }
    int GetNumber() const { return m_number; }
    int GetCursor() const { return m_cursor; }
    void SetCursorId(int cursor) { m_cursor = cursor; }
    // A handle that keeps its size in pixels at every zoom: a square of 2s + 1 pixels
    // around a logical point.
    bool IsPixelSquare() const { return m_pixelSquare; }
    KoPoint GetAnchor() const { return m_anchor; }

    // Cursor number of a handle number: size-all, the diagonals, the sides; none above 8.
    static int CursorForNumber(int number);

protected:
    CKoObject* NewSame() const override { return new CKoHandle; }
    void CopyTo(CKoObject& copy) const override;

private:
    friend class CKoSelection;
    // Takes the pooled handle back to a fresh state for a new owner.
    void Recycle(const KoRect& r, int cursor);

    CKoObject* m_owner = nullptr;
    int m_number = 0;
    int m_cursor = 0;
    bool m_pixelSquare = false;
    KoPoint m_anchor;
    int m_halfSize = 2;
};

class CKoSelection {
public:
    explicit CKoSelection(CKoViewCore* view);
    ~CKoSelection();
    CKoSelection(const CKoSelection&) = delete;
    CKoSelection& operator=(const CKoSelection&) = delete;

    CKoObject* Select(CKoObject* object);
    CKoObject* Extend(CKoObject* object);
    void Unselect(CKoObject* object);
    void Toggle(CKoObject* object);
    bool IsSelected(CKoObject* object) const;
    CKoObject* GetPrimary() const { return m_objects.empty() ? nullptr : m_objects.front(); }
    const std::list<CKoObject*>& Objects() const { return m_objects; }
    int GetCount() const { return int(m_objects.size()); }

    void HideHandles(CKoObject* object);
    void ShowHandles(CKoObject* object);
    CKoHandle* AddFocusHandle(CKoObject* object);
    CKoHandle* AddHandle(CKoObject* object, int x, int y, int number, bool filled);
    void RemoveHandles(CKoObject* object);
    void SetHandlesVisible(CKoObject* object, bool visible);
    const std::list<CKoHandle*>& Handles() const { return m_handles; }
    CKoViewCore* GetView() const { return m_view; }

private:
    CKoHandle* TakeHandle(const KoRect& r, int cursor);
    void Drop(CKoObject* object);
    // Still there and not on its way out of the document.
    bool Usable(const KoWatch& watch) const;

    std::list<CKoObject*> m_objects;
    std::list<CKoHandle*> m_handles;
    CKoViewCore* m_view;
    int m_handleSize;
};

}  // namespace kit
