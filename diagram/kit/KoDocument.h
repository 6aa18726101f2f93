#pragma once
// One diagram: the top-level objects, the canvas, the zoom limits, the background, and the
// update hints that go to every view.
#include <list>
#include <vector>

#include "KoObject.h"

namespace kit {

class CKoViewCore;

class CKoDocument {
public:
    // The next object an iteration returns; none at the end.
    using Position = CKoObject*;

    CKoDocument();
    virtual ~CKoDocument();
    CKoDocument(const CKoDocument&) = delete;
    CKoDocument& operator=(const CKoDocument&) = delete;

    Position AddObject(CKoObject* object, bool invalidate = true);
    Position AddObjectHead(CKoObject* object, bool invalidate = true);
    Position InsertObjectAfter(Position position, CKoObject* object);
    Position FindObject(CKoObject* object) const;
    // Takes the object (a top-level one or an area's child) out of the document without
    // destroying it; its parent is cleared.
    void RemoveObject(CKoObject* object);
    void DeleteObject(CKoObject* object);
    void HideHandles(CKoObject* object = nullptr) { UpdateAllViews(KoHintHideHandles, object); }
    void ShowHandles(CKoObject* object = nullptr) { UpdateAllViews(KoHintShowHandles, object); }
    void PaintNow() { UpdateAllViews(KoHintPaintNow, nullptr); }

    Position GetFirstPosition() const { return m_objects.empty() ? nullptr : m_objects.front(); }
    // Answers the object at the position and advances it; a none position answers none.
    CKoObject* GetNext(Position& position) const;
    // Depth first over areas: an area, then its children, then its next sibling.
    CKoObject* GetNextDeep(Position& position) const;

    CKoObject* PickObject(const KoMapping& map, int x, int y, bool selectableOnly) const;
    KoSize GetExtent() const;
    void EnsureCanvasSize(int x, int y);
    void SetBackgroundColor(COLORREF color);
    void OnSysColorChange();
    void DeleteContents();
    // The clear-all command.
    void ClearAll();
    bool CanClearAll() const { return !m_objects.empty(); }

    void AddView(CKoViewCore* view);
    void RemoveView(CKoViewCore* view);
    void UpdateAllViews(int hint, CKoObject* object);

    bool IsModified() const { return m_modified; }
    void SetModifiedFlag(bool modified = true) { m_modified = modified; }
    int GetCanvasWidth() const { return m_canvasWidth; }
    int GetCanvasHeight() const { return m_canvasHeight; }
    // The control sets the canvas and announces the change with hint 8.
    void SetCanvasSize(int width, int height);
    int GetScrollLineWidth() const { return m_lineWidth; }
    int GetScrollLineHeight() const { return m_lineHeight; }
    int GetMinimumZoom() const { return 2; }
    int GetMaximumZoom() const { return 5000; }
    int GetCoordinateLimit() const { return 2147483647; }
    int GetUnit() const { return m_unit; }
    COLORREF GetBackgroundColor() const { return m_background; }
    bool BackgroundFollowsSystem() const { return m_backgroundFollowsSystem; }
    CKoViewCore* GetPaintingView() const { return m_paintingView; }
    void SetPaintingView(CKoViewCore* view) { m_paintingView = view; }
    bool UpdatesSuspended() const { return m_updatesSuspended; }
    void SetUpdatesSuspended(bool on) { m_updatesSuspended = on; }
    const std::list<CKoObject*>& Objects() const { return m_objects; }

private:
    Position Insert(std::list<CKoObject*>::iterator where, CKoObject* object, bool invalidate);
    static COLORREF SystemWindowColor();

    std::list<CKoObject*> m_objects;
    std::vector<CKoViewCore*> m_views;
    bool m_modified = false;
    int m_unit = 100;
    int m_canvasWidth = 2100;
    int m_canvasHeight = 2800;
    int m_lineWidth = 300;
    int m_lineHeight = 300;
    int m_minExtentWidth = 1050;
    int m_minExtentHeight = 1400;
    CKoViewCore* m_paintingView = nullptr;
    COLORREF m_background = 0xFFFFFF;
    bool m_backgroundFollowsSystem = true;
    bool m_updatesSuspended = false;
};

}  // namespace kit
