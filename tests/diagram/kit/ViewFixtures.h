/*
 * Supplies a grid view that is really shown, plus a builder for nodes with ports, so tests can act
 * out mouse gestures in logical units. The helpers convert points with the view's current mapping
 * and call its handlers directly, without the event queue. Hook answers are set before a gesture
 * and the records read after it.
 */
#pragma once
// A shown grid view on the offscreen platform that records the hooks it is called with,
// and mouse helpers that press, move and release at logical points.
#include <QApplication>

#include "KitFixtures.h"
#include "KoGridView.h"
#include "KoLink.h"
#include "KoPort.h"
#include "KoSelection.h"

namespace kittest {

class TestView : public CKoGridView {
public:
    explicit TestView(CKoDocument* doc, int zoom = 100)
    {
        // Sizing, showing and handling the pending events come first, so the document is attached
        // to a view whose geometry is settled.
        resize(400, 300);
        show();
        QApplication::processEvents();
        SetDocument(doc);
        SetZoom(zoom);
        // Time stands still at now until a test changes it, so nothing depends on the real clock.
        TickCount = [this] { return now; };
    }
    void LinkNotCreated(CKoPort* from, CKoPort* to) override { notCreated.push_back({from, to}); }
    // Without a function set, every link is accepted.
    bool ValidLink(CKoPort* from, CKoPort* to) override { return validLink ? validLink(from, to) : true; }
    void OnBackgroundClick(int x, int y) override { backgroundClicks.push_back({x, y}); }
    bool CanAcceptDrop(CKoView* s, CKoObject* p, QPoint at) override
    {
        return acceptDrops || CKoGridView::CanAcceptDrop(s, p, at);
    }

    void InvalidateAll(bool erase) override
    {
        // Repaints during construction count too, so tests reset this before measuring.
        ++repaintsAll;
        CKoGridView::InvalidateAll(erase);
    }

    QPoint Px(int x, int y) const { return DocToClient(KoPoint{x, y}); }
    void Down(int x, int y, unsigned flags = 0) { ButtonDownAt(Px(x, y), flags | KoKeyLButton); }
    void Move(int x, int y, unsigned flags = 0) { PointerMoveAt(Px(x, y), flags | KoKeyLButton); }
    // The button is no longer held at the release, so its flag is left out here.
    void Up(int x, int y, unsigned flags = 0) { ButtonUpAt(Px(x, y), flags); }
    void Click(int x, int y, unsigned flags = 0)
    {
        Down(x, y, flags);
        Up(x, y, flags);
    }
    void Drag(int x0, int y0, int x1, int y1, unsigned flags = 0)
    {
        Down(x0, y0, flags);
        Move((x0 + x1) / 2, (y0 + y1) / 2, flags);
        Move(x1, y1, flags);
        Up(x1, y1, flags);
    }

    qint64 now = 0;
    int repaintsAll = 0;
    bool acceptDrops = false;
    std::function<bool(CKoPort*, CKoPort*)> validLink;
    std::vector<std::pair<CKoPort*, CKoPort*>> notCreated;
    std::vector<KoPoint> backgroundClicks;
};

// A node: an area with a body and ports at its left and right.
struct TestNode {
    // These pointers own nothing; the area belongs to the document.
    CKoArea* area;
    CKoRectangle* body;
    CKoPort* in;
    CKoPort* out;
};

inline TestNode AddTestNode(CKoDocument& doc, int x, int y, int w = 200, int h = 150)
{
    auto* area = new CKoArea;
    auto* body = new CKoRectangle(x, y, w, h);
    body->SetSelectable(false);
    // With the default width, the input port starts 50 left of the body and the output port at x +
    // 200, its right edge.
    auto* in = new CKoPort(KoPoint{x - 50, y - 50}, -1, 5, 5, 0);
    in->SetStyle(0);
    auto* out = new CKoPort(KoPoint{x + w, y - 50}, -1, 3, 3, 0);
    out->SetStyle(0);
    area->AddChildTail(body, false);
    area->AddChildTail(in, false);
    area->AddChildTail(out, false);
    doc.AddObject(area);
    return {area, body, in, out};
}

}  // namespace kittest
