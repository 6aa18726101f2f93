/*
 * Turns the user's mouse, keyboard and print actions on a diagram into calls on the host object
 * held in Control, and lets the host veto some of them. Screen positions are converted to logical
 * units before picking, and events to the host carry client pixels again; logical y grows upward,
 * so the drawing lies at negative y. The left button runs through the base view with host calls
 * around it, while the right button ends either as a context click or as a zoom rectangle.
 * Printing measures the header first, then fixes zoom and page grid, then draws page by page, and
 * puts the screen zoom back at the end.
 */
#include "TeskView.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include <QCursor>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>

#include "KoDocument.h"
#include "KoLabeledLink.h"
#include "KoSelection.h"
#include "TeskEvents.h"
#include "TeskObjects.h"

namespace tesk {

using namespace kit;

namespace {

// Registry of live views, filled by the constructor and emptied by the destructor. Being a
// function-local static, it is built on first use.
std::vector<TeskView*>& AllViews()
{
    static std::vector<TeskView*> views;
    return views;
}

// The node or link an object under the mouse stands for.
CXNode* NodeOf(CKoObject* o)
{
    // The walk starts at the object itself, so a node answers itself and a port or other part
    // answers the node that encloses it.
    for (; o; o = o->GetParent())
        if (auto* n = dynamic_cast<CXNode*>(o)) return n;
    return nullptr;
}

// A link's label stands for its link. The answer is null when the label's link, or the object
// itself, is no CTeskLink.
CTeskLink* LinkOf(CKoObject* o)
{
    if (auto* label = dynamic_cast<CKoLinkText*>(o)) return dynamic_cast<CTeskLink*>(label->GetLink());
    return dynamic_cast<CTeskLink*>(o);
}

// Runs f on each object of the document, nested ones included. The position has already moved on
// when f sees the object; without a document nothing happens.
template <class F>
void ForEachDeep(CKoDocument* doc, F f)
{
    if (!doc) return;
    for (auto pos = doc->GetFirstPosition(); pos;)
        if (CKoObject* o = doc->GetNextDeep(pos)) f(o);
}

}  // namespace

// Null has two meanings here: the view is no TeskView, or it is one that has no host attached yet.
CTeskEventTarget* ControlOf(const CKoViewCore* view)
{
    auto* v = dynamic_cast<const TeskView*>(view);
    return v ? v->Control : nullptr;
}

TeskView::TeskView(QWidget* parent) : CKoGridView(parent)
{
    AllViews().push_back(this);
    EnsurePortGlyphs();
}

// A view must leave the registry before it dies, or FirstViewOf would go on comparing and
// returning a dangling pointer.
TeskView::~TeskView()
{
    auto& views = AllViews();
    views.erase(std::remove(views.begin(), views.end(), this), views.end());
}

TeskView* TeskView::FirstViewOf(const CKoDocument* document)
{
    // Without this test a null document would match the first view that shows no document at all.
    if (!document) return nullptr;
    for (TeskView* v : AllViews())
        if (v->GetDocument() == document) return v;
    return nullptr;
}

// ---- hit tests -------------------------------------------------------------------------------

CXNode* TeskView::NodeAtPoint(int x, int y)
{
    const KoPoint l = ClientToDoc(QPoint(x, y));
    return dynamic_cast<CXNode*>(PickObject(l.x, l.y, true));
}

// Answers the port's index within its own side of the node, or -1. The lookup goes through
// PickPort, so with AllowUserLinksDefault off it finds no port anywhere. porttype is set as soon
// as a port is hit, even when the index then comes out as -1.
int TeskView::PortIndexAtPoint(int x, int y, CXNode*& node, int& porttype)
{
    node = nullptr;
    porttype = 0;
    const KoPoint l = ClientToDoc(QPoint(x, y));
    CKoPort* port = PickPort(l.x, l.y);
    if (!port) return -1;
    porttype = port->IsOutput() ? 1 : 0;
    auto* parent = dynamic_cast<CXNode*>(port->GetParent());
    if (!parent) return -1;
    const int index = port->IsOutput() ? parent->IndexOfOutputPort(port) : parent->IndexOfInputPort(port);
    // A help port is in neither array: no index, and no node either.
    if (index >= 0) node = parent;
    return index;
}

// ---- layout --------------------------------------------------------------------------------

void TeskView::NormalizeAfterLayout(int layerSpacing, int columnSpacing)
{
    // Shifts the diagram so that its box starts layerSpacing from the left and columnSpacing below
    // y = 0. With a box of left 200, top 300, right 500, bottom -100 and spacings 50 and 40, dx is
    // -150 and dy is -340; the top lands at -40, the bottom at -440, and the canvas becomes 350 by
    // 440.
    CKoDocument* doc = GetDocument();
    if (!doc) return;
    const std::list<CKoObject*> objects = doc->Objects();
    bool any = false;
    KoRect box;
    for (CKoObject* o : objects) {
        const KoRect r = o->GetBoundingRect().Normalized();
        box = any ? box.United(r) : r;
        any = true;
    }
    // Done before the empty check, so a diagram without objects ends with a canvas of zero size.
    doc->SetCanvasSize(0, 0);
    if (!any) return;
    const int dx = layerSpacing - box.left, dy = -box.top - columnSpacing;
    // Links and their labels follow their nodes; moving them as well would move them twice.
    for (CKoObject* o : objects) {
        if (dynamic_cast<CKoLink*>(o) || dynamic_cast<CKoLinkText*>(o)) continue;
        const KoRect r = o->GetBoundingRect();
        o->SetBoundingRect(r.left + dx, r.top + dy, r.right + dx, r.bottom + dy);
    }
    // Routes are computed only once every node has its final place; rerouting inside the loop
    // above would use ends that still move.
    for (CKoObject* o : doc->Objects())
        if (auto* link = dynamic_cast<CKoLink*>(o)) link->Reroute();
    doc->SetCanvasSize(std::abs(layerSpacing + box.Width()), std::abs(box.bottom + dy));
}

// ---- defaults --------------------------------------------------------------------------------

void TeskView::ApplyArrowAtHeadDefault(bool on)
{
    ArrowAtHeadDefault = on;
    ForEachDeep(GetDocument(), [on](CKoObject* o) {
        // The link's own tail setting is passed back in, so only the head changes.
        if (auto* l = dynamic_cast<CTeskLink*>(o)) l->SetArrowheads(l->ArrowAtTail(), on);
    });
}

void TeskView::ApplyArrowAtTailDefault(bool on)
{
    ArrowAtTailDefault = on;
    ForEachDeep(GetDocument(), [on](CKoObject* o) {
        // The mirror case: the head keeps what the link has and only the tail changes.
        if (auto* l = dynamic_cast<CTeskLink*>(o)) l->SetArrowheads(on, l->ArrowAtHead());
    });
}

// Governs node labels built later only; existing link labels keep theirs.
void TeskView::ApplyLabelEditableDefault(bool on) { LabelEditableDefault = on; }

void TeskView::ApplyNodeDraggableDefault(bool on)
{
    // The default is stored and the nodes already in the document are switched as well, so old and
    // new nodes agree.
    NodeDraggableDefault = on;
    ForEachDeep(GetDocument(), [on](CKoObject* o) {
        if (auto* n = dynamic_cast<CXNode*>(o)) n->SetMovable(on);
    });
}

void TeskView::ApplyNodeResizableDefault(bool on)
{
    NodeResizableDefault = on;
    ForEachDeep(GetDocument(), [on](CKoObject* o) {
        if (auto* n = dynamic_cast<CXNode*>(o)) n->SetResizable(on);
    });
}

// Set the title before the header cells: it drops the line count to zero, so cells set earlier are
// no longer printed.
void TeskView::SetPrintTitle(const QString& text)
{
    PrintTitle = text;
    HeaderLineCount = 0;
}

void TeskView::SetPrintHeaderCell(const QString& text, int line, int column)
{
    const unsigned l = std::uint16_t(line), c = std::uint16_t(column);
    if (l > 9 || c > 1) return;
    PrintHeader[l][c] = text;
    HeaderLineCount = std::max(HeaderLineCount, int(l) + 1);
}

// ---- kit view operations ---------------------------------------------------------------------

void TeskView::OnLeftButtonDown(unsigned flags, int px, int py, int lx, int ly)
{
    // The base class handles the press first; the host hears of it only if the point then holds no
    // object.
    CKoGridView::OnLeftButtonDown(flags, px, py, lx, ly);
    if (!PickObject(lx, ly, false))
        if (Control) Control->PointEvent(EvOnButtonDownBackground, px, py);
}

void TeskView::OnLeftButtonUp(unsigned flags, int px, int py, int lx, int ly)
{
    CKoObject* o = PickObject(lx, ly, false);
    if (!o) {
        CKoGridView::OnLeftButtonUp(flags, px, py, lx, ly);
        if (Control) Control->PointEvent(EvOnButtonUpBackground, px, py);
        return;
    }
    // The release is about to select something, so the host is asked first. Parts of a node are
    // offered as the node and labels as their link; other objects are not offered at all.
    if (m_mode == ModePressed || m_mode == ModeBand) {
        CKoObject* target = NodeOf(o);
        if (!target) target = LinkOf(o);
        if (target && Control) {
            int enable = 1;
            Control->PreSelect(target, enable);
            // A veto skips the base handler, so everything it would have wound up is undone here:
            // capture, rubber band, mode and pressed object. Leaving one out would carry the old
            // drag over into the next mouse move.
            if (enable == 0) {
                ReleaseCapture();
                HideOutline(m_band, m_bandVisible);
                m_mode = ModeIdle;
                m_pressed = nullptr;
                return;
            }
        }
    }
    // A link drag that ends at the port it started from counts as a click on that port, so the
    // owner of the port is selected before the base class finishes the drag.
    if (m_mode == ModeLink && m_sourcePort && FindNearestPort(lx, ly, -1) == m_sourcePort)
        if (CKoObject* parent = m_sourcePort->GetParent()) GetSelection().Select(parent);
    CKoGridView::OnLeftButtonUp(flags, px, py, lx, ly);
}

void TeskView::OnBackgroundClick(int x, int y)
{
    // The base class passes logical coordinates here, while the host expects client pixels.
    const QPoint p = DocToClient(KoPoint{x, y});
    if (Control) Control->PointEvent(EvOnClickBackground, p.x(), p.y());
    CKoGridView::OnBackgroundClick(x, y);
}

bool TeskView::OnDoubleClickBackground(int x, int y)
{
    // The answer is the base class's alone; the host's event does not alter it.
    const bool handled = CKoGridView::OnDoubleClickBackground(x, y);
    if (!PickObject(x, y, false) && Control) {
        const QPoint p = DocToClient(KoPoint{x, y});
        Control->PointEvent(EvOnDblClickBackground, p.x(), p.y());
    }
    return handled;
}

CKoPort* TeskView::PickPort(int x, int y)
{
    // This switch hides ports from every caller, not just from link drawing: PortIndexAtPoint then
    // answers -1, and a right click on a port is reported for whatever ContextClick picks next.
    if (!AllowUserLinksDefault) return nullptr;
    return dynamic_cast<CKoPort*>(PickObject(x, y, false));
}

bool TeskView::ValidSourcePort(CKoPort* port)
{
    if (!port || !port->IsOutput()) return false;
    // Starts as a refusal, so a view without a host accepts no source port.
    int valid = 0;
    if (Control) Control->ValidSourcePort(dynamic_cast<CXNode*>(port->GetParent()), valid);
    return valid > 0;
}

bool TeskView::ValidTargetPort(CKoPort* port)
{
    if (!port || port->IsOutput()) return false;
    return port->CanAcceptLink();
}

bool TeskView::ValidLink(CKoPort* from, CKoPort* to)
{
    // Also starts as a refusal. A missing end reaches the host as a null node, and a missing
    // target is turned down afterwards by ValidTargetPort.
    int valid = 0;
    if (Control)
        Control->ValidLink(from ? dynamic_cast<CXNode*>(from->GetParent()) : nullptr,
                           to ? dynamic_cast<CXNode*>(to->GetParent()) : nullptr, valid);
    // The host was asked about every port; only ports that can take the link count.
    return valid > 0 && ValidTargetPort(to);
}

CKoLink* TeskView::CreateLink(CKoPort* from, CKoPort* to)
{
    CKoDocument* doc = GetDocument();
    if (!doc || !from || !to || !to->CanAcceptLink()) return nullptr;
    auto* link = new CTeskLink(from, to, false);
    link->SetArrowheads(ArrowAtTailDefault, ArrowAtHeadDefault);
    doc->AddObject(link, true);
    // Registered before the host is called, because ForgetObject clears m_creating when this very
    // link goes away. Returning the local pointer instead could hand out a deleted link; this way
    // the caller gets null.
    m_creating = link;
    if (Control)
        Control->LinkCreate(link, dynamic_cast<CXNode*>(from->GetParent()), dynamic_cast<CXNode*>(to->GetParent()));
    // The host may have removed the link (or the whole diagram) in its handler.
    CKoLink* alive = m_creating;
    m_creating = nullptr;
    return alive;
}

void TeskView::BirdsEyeViewEnded()
{
    if (Control) Control->PostBirdsEyeView();
}

void TeskView::ForgetObject(CKoObject* object)
{
    // Keeps CreateLink from returning a link that was removed during the host's LinkCreate call.
    if (m_creating && (object == m_creating)) m_creating = nullptr;
    CKoGridView::ForgetObject(object);
}

// ---- window messages ---------------------------------------------------------------------------

void TeskView::mousePressEvent(QMouseEvent* e)
{
    // A right press only records where it happened. Whether it becomes a zoom or a context click
    // is settled by later moves and the release.
    if (e->button() == Qt::RightButton) {
        RButtonDown = true;
        RButtonPoint = e->position().toPoint();
        return;
    }
    if (e->button() == Qt::MiddleButton) return;
    CKoGridView::mousePressEvent(e);
}

void TeskView::mouseMoveEvent(QMouseEvent* e)
{
    const QPoint p = e->position().toPoint();
    // The zoom starts once the mouse is more than 5 pixels away on either axis: a shift of 5 still
    // ends as a context click, 6 opens the rectangle. The m_zoomRect test keeps it from starting
    // twice.
    if (RMBZoomEnabled && RButtonDown && !m_zoomRect && m_mode != ModeBirdsEye &&
        (std::abs(p.x() - RButtonPoint.x()) > 5 || std::abs(p.y() - RButtonPoint.y()) > 5)) {
        BeginBirdsEyeView(false);
        // Converted after the bird's eye view has begun, because EndZoomRectangle converts the
        // other corner under that view too and both must share one mapping. The rectangle starts
        // at the current point, not at the original press.
        m_press = m_current = ClientToDoc(p);
        Capture();
        m_zoomRect = true;
        ShowOutline(m_lastTrack, m_trackDrawn, KoRect{m_press.x, m_press.y, m_press.x, m_press.y});
        return;
    }
    CKoGridView::mouseMoveEvent(e);
}

void TeskView::mouseReleaseEvent(QMouseEvent* e)
{
    if (e->button() != Qt::RightButton) {
        CKoGridView::mouseReleaseEvent(e);
        return;
    }
    const QPoint p = e->position().toPoint();
    if (m_zoomRect) {
        EndZoomRectangle(p);
        return;
    }
    ContextClick(p);
}

void TeskView::EndZoomRectangle(QPoint p)
{
    m_zoomRect = false;
    RButtonDown = false;
    HideOutline(m_lastTrack, m_trackDrawn);
    const QSize client = viewport()->size();
    // With the mouse captured the release may lie outside the window, so it is pulled to the
    // nearest edge. The inner max keeps the upper bound from falling below 0 in an empty window,
    // which std::clamp does not allow.
    const QPoint far(std::clamp(p.x(), 0, std::max(0, client.width() - 1)),
                     std::clamp(p.y(), 0, std::max(0, client.height() - 1)));
    const KoPoint a = m_press, b = ClientToDoc(far);
    // The width holds; the height follows from the client area's aspect ratio.
    const int w = std::abs(b.x - a.x);
    const int ch = client.height() == 0 ? 1 : client.height();
    const int cw = std::max(1, client.width());
    // The product is formed in 64 bits so that a wide rectangle cannot overflow. A width of 400 in
    // an 800 by 600 window gives a height of 300.
    const int h = int(static_cast<long long>(w) * ch / cw);
    const int left = std::min(a.x, b.x);
    // The press point stays a corner whichever way the drag went. With a.y = -500 and h = 300,
    // dragging up covers -200 to -500 and dragging down covers -500 to -800.
    const int top = b.y >= a.y ? a.y + h : a.y;
    ReleaseCapture();
    EndBirdsEyeViewWith(KoRect{left, top, left + w, top - h});
    m_mode = ModeIdle;
    ReleaseCapture();
}

void TeskView::ContextClick(QPoint p)
{
    // Cleared first, so that moves after the release cannot start a zoom.
    RButtonDown = false;
    setFocus(Qt::MouseFocusReason);
    const KoPoint l = ClientToDoc(p);
    // Ports are tried first, since the pick below would report the node around them. Unlike
    // PortIndexAtPoint, a port found in neither array is still reported, with index -1.
    if (CKoPort* port = PickPort(l.x, l.y)) {
        if (auto* node = dynamic_cast<CXNode*>(port->GetParent())) {
            const int index = port->IsOutput() ? node->IndexOfOutputPort(port) : node->IndexOfInputPort(port);
            if (Control) Control->ContextClickPort(index, node, port->IsOutput() ? 1 : 0, p.x(), p.y());
            return;
        }
    }
    CKoObject* o = PickObject(l.x, l.y, true);
    if (!Control) return;
    // Links go before nodes because LinkOf also accepts a label, which makes a click on the label
    // count for its link.
    if (CTeskLink* link = o ? LinkOf(o) : nullptr)
        Control->ObjectPointEvent(EvOnContextClickLink, link, p.x(), p.y());
    else if (auto* node = dynamic_cast<CXNode*>(o))
        Control->ObjectPointEvent(EvOnContextClickNode, node, p.x(), p.y());
    else
        Control->PointEvent(EvOnContextClickBackground, p.x(), p.y());
}

void TeskView::HelpRequest()
{
    // Help follows the mouse pointer, not the selection. Away from any node the host is still
    // called, with a null node.
    const QPoint p = viewport()->mapFromGlobal(QCursor::pos());
    const KoPoint l = ClientToDoc(p);
    auto* node = dynamic_cast<CXNode*>(PickObject(l.x, l.y, true));
    if (Control) Control->Help(node);
}

void TeskView::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_F1) {
        HelpRequest();
        return;
    }
    CKoGridView::keyPressEvent(e);
    // Set after the base class has handled the key, so this cursor is the one that stays during a
    // link drag.
    if (m_mode == ModeLink) viewport()->setCursor(Qt::DragLinkCursor);
}

void TeskView::keyReleaseEvent(QKeyEvent* e)
{
    CKoGridView::keyReleaseEvent(e);
    if (m_mode == ModeLink) viewport()->setCursor(Qt::PointingHandCursor);
}

// ---- printing ----------------------------------------------------------------------------------

TeskView::PageMetrics TeskView::MetricsOf(const QPaintDevice& device)
{
    PageMetrics m;
    // Pages are measured in 0.1 mm, so a width of 210 mm gives pw = 2100. A device reporting no
    // size counts as 1 mm, which keeps the divisions below defined.
    const int wmm = std::max(1, device.widthMM()), hmm = std::max(1, device.heightMM());
    m.pw = wmm * 10;
    m.ph = hmm * 10;
    m.dpiX = device.width() * 25.4 / wmm;
    m.dpiY = device.height() * 25.4 / hmm;
    return m;
}

KoMapping TeskView::PrintMapping(const PageMetrics& m, double originX, double originY) const
{
    // One logical unit prints as 0.1 mm times the print zoom; the window origin is the
    // logical point at the page's top-left corner.
    KoMapping map = KoMapping::Printer(m.dpiX * PrintZoom, m.dpiY * PrintZoom, int(std::lround(PrintZoom * 100)));
    // The scroll is in device pixels, hence the scaling; y changes sign because logical y grows
    // upward and device y downward.
    map.SetScroll(int(std::lround(originX * map.ScaleX())), int(std::lround(-originY * map.ScaleY())));
    return map;
}

// Needs HeaderHeight measured at a print zoom of 1 and SavedZoomForPrint already set. It may
// change the view's zoom, which the callers restore.
void TeskView::BeginPrinting(const PageMetrics& m)
{
    // Both extents start at 0 because the page grid is anchored at the logical origin. Only the
    // reach to the right and downward counts, and downward means negative.
    int right = 0, bottom = 0;
    if (CKoDocument* doc = GetDocument())
        for (CKoObject* o : doc->Objects()) {
            // A node prints its marker box beside its frame.
            auto* node = dynamic_cast<CXNode*>(o);
            const KoRect r = node ? node->PrintExtent() : o->GetBoundingRect().Normalized();
            right = std::max(right, r.right);
            bottom = std::min(bottom, r.bottom);
        }
    // Mode 1 prints at the screen's zoom; the others start from true size, and modes 2, 3 and 4
    // then shrink to the page width, its height or both.
    PrintZoom = ScaleMode == 1 ? SavedZoomForPrint / 100.0 : 1.0;
    const double usableW = m.pw - MarginRight - MarginLeft;
    // The header's height already holds the top margin: the drawing area runs from the
    // header's foot to the bottom margin.
    const double usableH = HeaderHeight + m.ph - MarginBottom;
    // An empty extent needs no shrinking (and must not divide by zero).
    const double hw = right != 0 ? std::min(1.0, (usableW - 5) / std::abs(right)) : 1.0;
    // With a usable width of 1900 and a right edge at 3790, the width factor is 1895 / 3790 = 0.5.
    // The cap at 1 means that fitting never enlarges.
    const double hh = bottom != 0 ? std::min(1.0, (usableH - 5) / std::abs(bottom)) : 1.0;
    double h = 1.0;
    if (ScaleMode == 2) h = hw;
    if (ScaleMode == 3) h = hh;
    if (ScaleMode == 4) h = std::min(hw, hh);
    if (h < 1) {
        SetZoom(int(h * PrintZoom * 100), 0.8);
        // Read back from the view, so that the print uses the zoom actually in force rather than
        // the one asked for.
        PrintZoom = GetZoom() / 100.0;
    }
    // A diagram exactly as wide as whole pages takes no extra blank page.
    auto pages = [](double extent, double usable) {
        // Margins that use up the whole page still yield one page. Otherwise, with 1900 usable, an
        // extent of 3800 gives 2 pages and 3801 gives 3.
        if (usable <= 0) return 1;
        return std::max(1, int(std::ceil(extent / usable - 1e-9)));
    };
    PageColumns = pages(std::abs(PrintZoom * right), usableW);
    PageRows = pages(std::abs(PrintZoom * bottom), usableH);
}

// Distances on paper are divided by the print zoom, so the header keeps its printed size at every
// zoom. A null painter runs the same arithmetic without drawing.
int TeskView::DrawHeader(QPainter* painter, const PageMetrics& m, int page)
{
    const double z = PrintZoom;
    const KoMapping map = PrintMapping(m, 0, 0);
    QFont font(CKoText::DefaultFaceName());
    font.setPixelSize(std::max(1, int(std::lround(3.5 * m.dpiY / 25.4))));
    const QFontMetrics fm(font, painter ? painter->device() : nullptr);
    const int t = int(std::lround(fm.height() / map.ScaleY()));
    const int left = 0, right = int(m.pw / z), top = 0;
    auto text = [&](const QString& s, double x, double y, bool alignRight) {
        if (!painter || s.isEmpty()) return;
        const QPoint at = map.ToDevice(int(x), int(y));
        // The box is wide so that only one edge matters: x is where right-aligned text ends and
        // where other text starts.
        const QRect box = alignRight ? QRect(at.x() - 100000, at.y(), 100000, fm.height())
                                     : QRect(at.x(), at.y(), 100000, fm.height());
        painter->drawText(box, (alignRight ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignTop, s);
    };
    if (painter) {
        painter->save();
        // A painter handed in from outside may carry a clip that would cut the header; save and
        // restore bring it back.
        painter->setClipping(false);
        painter->setFont(font);
        painter->setPen(Qt::black);
    }
    double y = top - MarginTop / z;
    text(PrintTitle, left + MarginLeft / z, y, false);
    const int number = PageNumberOverride > 0 ? PageNumberOverride : page;
    text(QString("- %1 -").arg(number), right - MarginRight / z, y, true);
    const double rule = y - (35 / z + t);
    if (painter)
        painter->drawLine(map.ToDevice(int(left + MarginLeft / z), int(rule)),
                          map.ToDevice(int(right - MarginRight / z), int(rule)));
    y = rule - 25 / z;
    for (int i = 0; i < HeaderLineCount && i < 10; ++i) {
        y -= t;
        text(PrintHeader[size_t(i)][0], left + MarginLeft / z, y, false);
        text(PrintHeader[size_t(i)][1], (left + right) / 2.0, y, false);
    }
    if (painter) painter->restore();
    // With zoom 1, a text height of 41, a top margin of 50 and two header lines, the rule lies at
    // -126, the last line at -233 and the result is -299.
    return int(y - t - 25 / z) - top;
}

void TeskView::PrintOnePage(QPainter& painter, const PageMetrics& m, int page)
{
    // Measured again, since the print zoom may have changed after the first measurement.
    HeaderHeight = DrawHeader(&painter, m, page);
    const double z = PrintZoom;
    // Pages run along a row before going down: with 3 columns, page 5 is the second column of the
    // second row.
    const int c = (page - 1) % PageColumns, r = (page - 1) / PageColumns;
    // The margin is taken off so that logical x = 0 prints at the left margin. With a page of 2100
    // and margins of 150 and 50, column 0 shows 0 to 1900 and column 1 shows 1900 to 3800, with
    // neither gap nor overlap.
    const double ox = ((m.pw - MarginRight - MarginLeft) * double(c) - MarginLeft) / z;
    const double oy = -HeaderHeight - (m.ph / z + HeaderHeight - MarginBottom / z) * r;
    const KoMapping map = PrintMapping(m, ox, oy);
    const KoRect area{int(ox + MarginLeft / z), int(oy + HeaderHeight), int(ox + m.pw / z - MarginRight / z),
                      int(oy - m.ph / z + MarginBottom / z)};
    painter.save();
    DrawContext dc(painter, map);
    dc.SelectPen(KoPen{false, KoPsSolid, 0, 0});
    dc.SelectBrush(KoBrush{true, 0});
    dc.Rectangle(area);
    // Set after the frame is drawn; from here on, objects that reach across pages stay out of the
    // header and margins.
    painter.setClipRect(map.ToDevice(area));
    if (CKoDocument* doc = GetDocument()) {
        doc->SetPaintingView(this);
        DrawDocumentObjects(doc, area, dc);
        doc->SetPaintingView(nullptr);
    }
    painter.restore();
}

int TeskView::PrintAll(int mode, QPaintDevice& device)
{
    // Saved before anything else, because BeginPrinting both reads this value and may change the
    // zoom.
    SavedZoomForPrint = GetZoom();
    ScaleMode = mode;
    // Clears a number left by PrintPage, which would otherwise appear on every page.
    PageNumberOverride = 0;
    const PageMetrics m = MetricsOf(device);
    PrintZoom = 1.0;
    HeaderHeight = DrawHeader(nullptr, m, 1);
    BeginPrinting(m);
    const int count = PageColumns * PageRows;
    QPainter painter(&device);
    auto* paged = dynamic_cast<QPagedPaintDevice*>(&device);
    for (int n = 1; n <= count; ++n) {
        // The device starts on its first page, so a break comes only before the later ones.
        if (n > 1 && paged) paged->newPage();
        PrintOnePage(painter, m, n);
    }
    painter.end();
    SetZoom(SavedZoomForPrint, 0.8);
    return count;
}

void TeskView::PrintWithScaleMode(int mode)
{
    QPrinter printer;
    QPrintDialog dialog(&printer, this);
    // PrintAll reads the page size itself, so it sees the printer as the accepted dialog left it.
    if (dialog.exec() == QDialog::Accepted) PrintAll(mode, printer);
    SetZoom(SavedZoomForPrint > 0 ? SavedZoomForPrint : GetZoom(), 0.8);
}

bool TeskView::PrintPage(QPainter& painter, QPaintDevice& device, int mode, int segment, int pageNumber)
{
    SavedZoomForPrint = GetZoom();
    ScaleMode = mode;
    const PageMetrics m = MetricsOf(device);
    // Every call sizes the grid with the same header, so the caller's page loop sees one
    // page count throughout.
    PageNumberOverride = pageNumber;
    PrintZoom = 1.0;
    HeaderHeight = DrawHeader(nullptr, m, segment + 1);
    BeginPrinting(m);
    const int count = PageColumns * PageRows;
    // Segments count from 0 and pages from 1. A segment outside the grid draws nothing; page
    // breaks are left to the caller, who owns the painter.
    if (segment >= 0 && segment < count) PrintOnePage(painter, m, segment + 1);
    SetZoom(SavedZoomForPrint, 0.8);
    // With 3 pages, segments 0 and 1 answer true and segment 2 answers false, which ends the
    // caller's loop.
    return segment + 1 < count;
}

}  // namespace tesk
