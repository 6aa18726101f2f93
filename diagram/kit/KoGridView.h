#pragma once
// A view with a background grid: origin, cell size, a skew of every odd column, a drawing
// style, the object spot put on grid points, and snapping of moves and resizes.
#include <vector>

#include "KoView.h"

namespace kit {

class CKoGridView : public CKoView {
    Q_OBJECT
public:
    explicit CKoGridView(QWidget* parent = nullptr);

    virtual void SetGridOrigin(int x, int y);
    virtual KoPoint GetGridOrigin() const { return {m_originX, m_originY}; }
    // Widths and heights of 0 or less are refused: the grid keeps its value.
    virtual bool SetGridWidth(int w);
    virtual int GetGridWidth() const { return m_cellWidth; }
    virtual bool SetGridHeight(int h);
    virtual int GetGridHeight() const { return m_cellHeight; }
    virtual void SetGridSkew(int s);
    virtual int GetGridSkew() const { return m_skew; }
    virtual KoPoint GetGridPoint(int row, int column) const;
    virtual void SetGridStyle(int s);
    virtual int GetGridStyle() const { return m_style; }
    virtual void SetGridObjectSpot(int spot);
    virtual int GetGridObjectSpot() const { return m_objectSpot; }
    virtual void SetGridSnapMove(int v);
    virtual int GetGridSnapMove() const { return m_snapMove; }
    virtual void SetGridSnapResize(int v);
    virtual int GetGridSnapResize() const { return m_snapResize; }
    virtual void SnapObject(CKoObject* object, int spot);
    virtual void SnapObjectToGrid(CKoObject* object) { SnapObject(object, m_objectSpot); }
    virtual void SnapAll(int spot);
    virtual void SnapAllToGrid() { SnapAll(m_objectSpot); }
    virtual void GridChanged(int what);
    virtual KoPoint FindSnapPoint(CKoObject* object, int x, int y);

    KoPoint NearestGridPoint(int x, int y) const;

    void DrawBackground(DrawContext& dc, const KoRect& clip) override;
    void MoveSelectionBy(int dx, int dy, int x, int y, int event) override;
    void EndMoveFeedback() override;
    void ResizeWithHandle(int x, int y, int event) override;

private:
    int SnapToColumn(int x) const;
    int SnapToRow(int y) const;

    int m_originX = 100;
    int m_originY = -100;
    int m_cellWidth = 200;
    int m_cellHeight = 200;
    int m_skew = 0;
    int m_style = 0;
    int m_objectSpot = 1;
    int m_snapMove = 0;
    int m_snapResize = 0;
    std::vector<KoPoint> m_startPoints;
    bool m_haveStartPoints = false;
};

}  // namespace kit
