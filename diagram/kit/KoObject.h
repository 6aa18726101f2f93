#pragma once
// The kit's object protocol: the base object with geometry, flags and the virtual
// operations the document, the view and the selection drive; the composite area; the pen
// and brush carrier; the plain rectangle.
#include <cstdint>
#include <list>
#include <memory>
#include <vector>

#include "KoMapping.h"
#include "KoTypes.h"

namespace kit {

class CKoArea;
class CKoDocument;
class CKoSelection;
class CKoViewCore;
struct KoPenObject;
struct KoBrushObject;

// The arguments of every mouse operation.
struct KoMouse {
    unsigned flags = 0;
    int px = 0, py = 0;  // client pixels
    int lx = 0, ly = 0;  // logical units
    const KoMapping* map = nullptr;
    CKoViewCore* view = nullptr;
};

class CKoObject {
public:
    CKoObject();
    explicit CKoObject(const KoRect& r);
    explicit CKoObject(KoPoint p);
    CKoObject(int left, int top, int width, int height);
    virtual ~CKoObject();
    CKoObject(const CKoObject&) = delete;
    CKoObject& operator=(const CKoObject&) = delete;

    // A new object of the same class with this one's attributes; not placed anywhere.
    virtual CKoObject* Clone() const;
    virtual void GeometryChanged(const KoRect& previous);
    virtual void ChildGeometryChanged(CKoObject* child);
    virtual void MoveFinished() {}
    virtual void SetSize(int width, int height);
    virtual void ResizeTo(int width, int height) { SetSize(width, height); }
    virtual KoPoint GetLocation() const { return {m_rect.left, m_rect.top}; }
    // Spots 0 centre, 1..8 clockwise from top-left; any other spot answers (left, top).
    virtual KoPoint GetSpotLocation(int spot) const;
    virtual void SetLocation(int x, int y);
    virtual bool PtInObject(const KoMapping& map, int x, int y, int px, int py) const;
    virtual void Invalidate(bool erase);
    virtual bool IsVisible() const { return (m_flags & KoVisible) != 0; }
    virtual void SetDocument(CKoDocument* document) { m_document = document; }
    // Red frame with both diagonals: a class that draws nothing of its own shows up.
    virtual bool DrawObject(DrawContext& dc);
    virtual bool ResizeByHandle(const KoMapping& map, CKoViewCore* view, KoRect& tracked, int x,
                                int y, int handle, int event, int minWidth, int minHeight);
    virtual CKoObject* GetSelectionTarget() { return this; }
    virtual void AddSelectionHandles(CKoSelection& selection);
    virtual void RemoveSelectionHandles(CKoSelection& selection);
    virtual void HideSelectionHandles(CKoSelection& selection) { RemoveSelectionHandles(selection); }
    virtual void ShowSelectionHandles(CKoSelection& selection) { AddSelectionHandles(selection); }
    virtual bool OnMouseOver(const KoMouse&) { return false; }
    virtual bool OnClick(const KoMouse&) { return false; }
    virtual bool OnDoubleClick(const KoMouse&) { return false; }
    // True captures the rest of the press.
    virtual bool OnButtonDown(const KoMouse&) { return false; }
    virtual bool OnMouseLeave(const KoMouse&) { return false; }
    virtual bool OnMouseEnter(const KoMouse&) { return false; }
    virtual bool OnButtonUp(const KoMouse&) { return false; }
    virtual bool OnTimer(CKoViewCore*) { return false; }
    // True gives the point at which a grid view places the object instead of a grid point.
    virtual bool SnapPoint(CKoViewCore*, KoPoint&, int, int) { return false; }

    void SetBoundingRect(int left, int top, int right, int bottom);
    void SetBoundingRect(const KoRect& r) { SetBoundingRect(r.left, r.top, r.right, r.bottom); }
    void SetBoundingRectWH(int left, int top, int width, int height)
    {
        SetBoundingRect(left, top, left + width, top - height);
    }
    void SetBoundingRectRaw(const KoRect& r) { m_rect = r; }
    const KoRect& GetBoundingRect() const { return m_rect; }
    int Width() const { return m_rect.Width(); }
    int Height() const { return m_rect.Height(); }

    void SetVisible(bool visible);
    void SetSelectable(bool on) { SetFlag(KoSelectable, on); }
    void SetMovable(bool on) { SetFlag(KoMovable, on); }
    void SetResizable(bool on) { SetFlag(KoResizable, on); }
    void SetPreviousRectPending(bool on) { SetFlag(KoPreviousRectPending, on); }
    void SetMovingChildren(bool on) { SetFlag(KoMovingChildren, on); }
    void SetEraseOnUpdate(bool on) { SetFlag(KoEraseOnUpdate, on); }
    bool IsSelectable() const { return (m_flags & KoSelectable) != 0; }
    bool IsMovable() const { return (m_flags & KoMovable) != 0; }
    bool IsResizable() const { return (m_flags & KoResizable) != 0; }
    std::uint16_t GetFlags() const { return m_flags; }
    void SetFlags(std::uint16_t flags) { m_flags = flags; }
    void SetFlag(std::uint16_t bit, bool on) { m_flags = on ? (m_flags | bit) : (m_flags & ~bit); }
    bool HasFlag(std::uint16_t bit) const { return (m_flags & bit) != 0; }

    void SetSpotLocation(int spot, int x, int y, int dx = 0, int dy = 0);
    void SetSpotLocationTo(int spot, const CKoObject& other, int otherSpot, int dx = 0, int dy = 0);
    void SetLocationOffset(int x, int y, int dx, int dy);

    CKoArea* GetParent() const { return m_parent; }
    CKoDocument* GetDocument() const { return m_document; }
    CKoViewCore* GetOwningView() const { return m_view; }
    void SetOwningView(CKoViewCore* view) { m_view = view; }
    // The outermost area holding the object, or the object itself.
    CKoObject* TopLevel();

    // The next object in the same list (document, area or view), none at the end.
    CKoObject* NextSibling() const;

    // A token that turns false when the object is destroyed (see KoWatch).
    std::shared_ptr<const bool> LifeToken() const;

protected:
    // The class's own empty instance for Clone; every class that can be cloned overrides it.
    virtual CKoObject* NewSame() const { return new CKoObject; }
    // Copies this object's attributes; subclasses call the base first.
    virtual void CopyTo(CKoObject& copy) const;

private:
    friend class CKoArea;
    friend class CKoDocument;
    friend class CKoViewCore;

    KoRect m_rect;
    CKoArea* m_parent = nullptr;
    CKoDocument* m_document = nullptr;
    CKoViewCore* m_view = nullptr;
    std::uint16_t m_flags = 30;
    // Where the object sits in its list, so iteration and removal need no search.
    std::list<CKoObject*>* m_list = nullptr;
    std::list<CKoObject*>::iterator m_pos;
    mutable std::shared_ptr<bool> m_life;
};

// Watches an object across calls that may run the host's event handlers: afterwards it
// tells whether the object still exists.
class KoWatch {
public:
    KoWatch() = default;
    explicit KoWatch(CKoObject* object) : m_object(object), m_life(object ? object->LifeToken() : nullptr) {}
    CKoObject* Get() const { return m_life && *m_life ? m_object : nullptr; }
    explicit operator bool() const { return Get() != nullptr; }

private:
    CKoObject* m_object = nullptr;
    std::shared_ptr<const bool> m_life;
};

// Watches of every object of a list, taken before a loop that may run event handlers.
inline std::vector<KoWatch> KoWatchAll(const std::list<CKoObject*>& objects)
{
    return std::vector<KoWatch>(objects.begin(), objects.end());
}

class CKoArea : public CKoObject {
public:
    CKoArea();
    ~CKoArea() override;

    CKoObject* Clone() const override;
    void GeometryChanged(const KoRect& previous) override;
    void ChildGeometryChanged(CKoObject* child) override;
    void SetDocument(CKoDocument* document) override;
    bool DrawObject(DrawContext& dc) override;

    virtual CKoObject* PickChild(const KoMapping& map, int x, int y, bool selectableOnly);
    virtual void SetSelectsForChildren(int value) { m_selectsForChildren = value; }
    virtual int GetSelectsForChildren() const { return m_selectsForChildren; }
    virtual bool RecomputeBoundingRect();

    void AddChildHead(CKoObject* child, bool invalidate);
    void AddChildTail(CKoObject* child, bool invalidate);
    // Takes the child out of the list without destroying it; its parent is cleared.
    void RemoveChild(CKoObject* child);
    const std::list<CKoObject*>& Children() const { return m_children; }
    bool NeedsRecompute() const { return m_needsRecompute != 0; }

protected:
    CKoObject* NewSame() const override { return new CKoArea; }
    void CopyTo(CKoObject& copy) const override;

private:
    void AddChild(CKoObject* child, bool head, bool invalidate);

    std::list<CKoObject*> m_children;
    int m_selectsForChildren = 1;
    int m_needsRecompute = 1;
};

// A pen and a brush selected into a context for one drawing; RestorePen puts things back.
struct KoSelectedPen {
    KoPenObject* object = nullptr;
    KoPen previous;
    bool selected = false;
};
struct KoSelectedBrush {
    KoBrushObject* object = nullptr;
    KoBrush previous;
    bool selected = false;
};

class CKoDrawable : public CKoObject {
public:
    CKoDrawable() = default;
    explicit CKoDrawable(const KoRect& r) : CKoObject(r) {}
    CKoDrawable(int left, int top, int width, int height) : CKoObject(left, top, width, height) {}

    bool DrawObject(DrawContext& dc) override;

    virtual KoSelectedPen SelectPen(DrawContext& dc);
    virtual void RestorePen(DrawContext& dc, const KoSelectedPen& pen);
    virtual KoSelectedBrush SelectBrush(DrawContext& dc);
    virtual void RestoreBrush(DrawContext& dc, const KoSelectedBrush& brush);

    int SetPen(int id);
    int SetPenStyle(int style);
    int SetPenWidth(int width);
    int SetBrush(int id);
    COLORREF SetPenColor(COLORREF c);
    COLORREF SetBrushColor(COLORREF c);
    int GetPen() const { return m_penId; }
    int GetPenStyle() const { return m_penStyle; }
    int GetPenWidth() const { return m_penWidth; }
    int GetBrush() const { return m_brushId; }
    COLORREF GetPenColor() const { return m_penColor; }
    COLORREF GetBrushColor() const { return m_brushColor; }

protected:
    CKoObject* NewSame() const override { return new CKoDrawable; }
    void CopyTo(CKoObject& copy) const override;
    // Stores pen and brush fields without an update (handle recycling).
    void ResetPenAndBrush();

private:
    int m_penId = KoBlackPen;
    int m_penStyle = KoPsSolid;
    int m_penWidth = 0;
    int m_brushId = KoWhiteBrush;
    // Pen and brush colours start from the app state's defaults.
    COLORREF m_penColor = DefaultPenColor();
    COLORREF m_brushColor = DefaultBrushColor();

    static COLORREF DefaultPenColor();
    static COLORREF DefaultBrushColor();
};

class CKoRectangle : public CKoDrawable {
public:
    CKoRectangle() = default;
    explicit CKoRectangle(const KoRect& r) : CKoDrawable(r) {}
    CKoRectangle(int left, int top, int width, int height) : CKoDrawable(left, top, width, height) {}

protected:
    CKoObject* NewSame() const override { return new CKoRectangle; }
};

// Takes the object out of wherever it is (document, area, view) and destroys it, so no
// update reaches a view from a half-destroyed object.
void KoDestroy(CKoObject* object);

}  // namespace kit
