#pragma once
// A line through a list of points (polyline or Bezier) with an optional wide highlight
// under it, point handles for reshaping and a hit test along its segments.
#include <vector>

#include "KoObject.h"

namespace kit {

class CKoStroke : public CKoDrawable {
public:
    CKoStroke() = default;
    explicit CKoStroke(int penWidth);

    virtual void ClearPoints() { m_points.clear(); }
    virtual void RecomputeBounds();
    virtual int GetFirstHitPoint() const { return 0; }
    virtual int GetHitPointEnd() const { return GetPointCount(); }

    void AddPoint(int x, int y) { m_points.push_back({x, y}); }
    // Indices outside the list change nothing and answer (0, 0).
    void SetPoint(int index, int x, int y);
    KoPoint GetPoint(int index) const;
    int GetPointCount() const { return int(m_points.size()); }
    const std::vector<KoPoint>& Points() const { return m_points; }
    void SetHighlightWidth(int width);
    int GetHighlightWidth() const { return m_highlightWidth; }
    void SetHighlightColor(COLORREF color);
    COLORREF GetHighlightColor() const { return m_highlightColor; }
    void SetPointsStay(bool on) { m_pointsStay = on ? 1 : 0; }
    bool PointsStay() const { return m_pointsStay != 0; }
    void SetBezier(bool on) { m_bezier = on ? 1 : 0; }
    bool IsBezier() const { return m_bezier != 0; }

    void GeometryChanged(const KoRect& previous) override;
    bool PtInObject(const KoMapping& map, int x, int y, int px, int py) const override;
    bool DrawObject(DrawContext& dc) override;
    bool ResizeByHandle(const KoMapping& map, CKoViewCore* view, KoRect& tracked, int x, int y,
                        int handle, int event, int minWidth, int minHeight) override;
    void AddSelectionHandles(CKoSelection& selection) override;

protected:
    CKoObject* NewSame() const override { return new CKoStroke; }
    void CopyTo(CKoObject& copy) const override;
    // Stores a rectangle the points decide, without moving the points, and repaints the
    // old and the new area.
    void StoreBounds(const KoRect& r);
    void DrawPoints(DrawContext& dc) const;
    std::vector<KoPoint>& MutablePoints() { return m_points; }

private:
    int m_pointsStay = 0;
    int m_highlightWidth = 0;
    COLORREF m_highlightColor = 0x00FF00;
    int m_bezier = 0;
    std::vector<KoPoint> m_points;
};

// Whether an integer DDA walk of the segment a to b (b not included) passes within
// `tolerance` units of (x, y) in both x and y.
bool KoSegmentHit(KoPoint a, KoPoint b, int x, int y, int tolerance);

}  // namespace kit
