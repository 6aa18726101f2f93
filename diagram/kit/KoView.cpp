/*
 * Turns Qt events on a scroll area into drawing, zooming, picking and editing of diagram objects.
 * Mouse events become kit flags and logical coordinates and feed a state machine: a press chooses
 * m_mode, moves act on it, and the release or Escape finishes it. SetZoom derives the canvas size
 * and the scroll ranges, and ClientMapping joins zoom and scroll values for painting and hit
 * testing. Shapes of a gesture in progress are plain rectangles painted over the objects.
 * ForgetObject has to run when an object goes away, because the state machine holds bare pointers
 * between events.
 */
#include "KoView.h"

#include <algorithm>
#include <cmath>
#include <set>

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>

#include "KoAppMixIn.h"
#include "KoDocument.h"
#include "KoLink.h"
#include "KoPort.h"
#include "KoSelection.h"
#include "KoText.h"
#include "KoTextEdit.h"

namespace kit {

namespace {

// The callers pass the buttons still held, so the flags of a left release carry no KoKeyLButton. A
// left press with Shift gives 0x0001 | 0x0004 = 0x0005.
unsigned KeyFlags(Qt::KeyboardModifiers m, Qt::MouseButtons b)
{
    unsigned f = 0;
    if (b & Qt::LeftButton) f |= KoKeyLButton;
    if (m & Qt::ShiftModifier) f |= KoKeyShift;
    if (m & Qt::ControlModifier) f |= KoKeyControl;
    return f;
}

// An object counts as its own ancestor, and a null o gives false. ForgetObject relies on both when
// it asks whether a pointer it holds lies inside the tree that is going.
bool IsAncestorOrSelf(const CKoObject* maybeAncestor, const CKoObject* o)
{
    for (const CKoObject* a = o; a; a = a->GetParent())
        if (a == maybeAncestor) return true;
    return false;
}

}  // namespace

CKoView::CKoView(QWidget* parent) : QAbstractScrollArea(parent)
{
    viewport()->setMouseTracking(true);
    // OnDraw fills the exposed area itself, so Qt must not spend a background fill on it first.
    viewport()->setAutoFillBackground(false);
    setFocusPolicy(Qt::StrongFocus);
    m_clock.start();
    // DragScroll reads the time through this function object, so its delays can be driven by
    // another clock than m_clock.
    TickCount = [this] { return m_clock.elapsed(); };
    // This rectangle is not added to a document or to the view's objects, so the destructor
    // deletes it directly. It lends its size and spot arithmetic to the drop feedback.
    m_dragRect = new CKoRectangle(KoRect{0, 0, 100, -100});
    m_dragRect->SetBrush(KoNullBrush);
}

CKoView::~CKoView()
{
    DestroyTemporaryLink();
    delete m_dragRect;
    if (m_birdsFrame) KoDestroy(m_birdsFrame);
    m_birdsFrame = nullptr;
}

void CKoView::SetDocument(CKoDocument* document)
{
    AttachDocument(document);
    OnInitialUpdate();
}

void CKoView::OnInitialUpdate()
{
    SetZoom(m_zoom, 0.8);
    CKoViewCore::OnInitialUpdate();
}

KoMapping CKoView::ClientMapping() const
{
    return KoMapping::Screen(m_zoom, horizontalScrollBar()->value(), verticalScrollBar()->value());
}

QPoint CKoView::ScrollPosition() const
{
    return {horizontalScrollBar()->value(), verticalScrollBar()->value()};
}

void CKoView::ScrollToPosition(QPoint pixels)
{
    horizontalScrollBar()->setValue(pixels.x());
    verticalScrollBar()->setValue(pixels.y());
}

void CKoView::scrollContentsBy(int, int) { viewport()->update(); }

void CKoView::InvalidateClient(const QRect& pixels, bool) { viewport()->update(pixels); }
void CKoView::InvalidateAll(bool) { viewport()->update(); }

void CKoView::UpdateWindow()
{
    if (viewport()->isVisible()) viewport()->repaint();
}

// ---- painting --------------------------------------------------------------------------

void CKoView::paintEvent(QPaintEvent* e)
{
    QPainter p(viewport());
    OnDraw(p, ClientMapping(), e->rect());
    if (GetActiveEdit()) GetActiveEdit()->viewport()->update();
}

void CKoView::OnDraw(QPainter& painter, const KoMapping& map, const QRect& clipPixels)
{
    CKoDocument* doc = GetDocument();
    // Text measures itself in the mapping of the painting view, so the document must know the view
    // for the whole pass. It is reset to null at the end, or later measuring would still go by
    // this view.
    if (doc) doc->SetPaintingView(this);
    // A metafile takes in the whole canvas whatever clip was passed. Its bottom is the negated
    // height because y grows upwards from the canvas's lower edge to its top at 0.
    KoRect clip = map.ToLogical(clipPixels);
    if (map.Kind() == KoDeviceKind::Metafile && doc)
        clip = {0, 0, doc->GetCanvasWidth(), -doc->GetCanvasHeight()};
    DrawContext dc(painter, map);
    // Printers and metafiles get no background fill.
    if (map.Kind() == KoDeviceKind::Screen)
        dc.FillDeviceRect(clipPixels, doc ? doc->GetBackgroundColor() : 0xFFFFFF);
    painter.save();
    DrawBackground(dc, clip);
    KoApp().ResetLastStock();
    if (doc) DrawDocumentObjects(doc, clip, dc);
    DrawViewObjects(clip, dc);
    // Outlines of a gesture go over everything else and only on the screen; a printout or metafile
    // must not show a half-finished drag.
    if (map.Kind() == KoDeviceKind::Screen) DrawOutlines(painter, map);
    painter.restore();
    if (doc) doc->SetPaintingView(nullptr);
}

void CKoView::DrawDocumentObjects(CKoDocument* document, const KoRect& clip, DrawContext& dc)
{
    // Iterating over a copy keeps the loop valid if drawing an object changes the document's list.
    const std::list<CKoObject*> objects = document->Objects();
    for (CKoObject* o : objects)
        if (o->GetBoundingRect().Normalized().Meets(clip)) o->DrawObject(dc);
}

void CKoView::DrawViewObjects(const KoRect& clip, DrawContext& dc)
{
    const std::list<CKoObject*> objects = ViewObjects();
    for (CKoObject* o : objects)
        if (o->GetBoundingRect().Normalized().Meets(clip)) o->DrawObject(dc);
}

void CKoView::DrawOutlines(QPainter& painter, const KoMapping& map)
{
    painter.save();
    QPen pen(KoColor(kOutlineColor));
    // Width 0 is Qt's cosmetic pen, one device pixel wide at any zoom.
    pen.setWidth(0);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    auto outline = [&](const KoRect& r) {
        const QRect d = map.ToDevice(r.Normalized());
        // drawRect with a one-pixel pen covers one pixel more than the size it is given, so a
        // device rectangle 10 wide is passed as 9. The maximum keeps an empty rectangle from going
        // negative.
        painter.drawRect(QRect(d.left(), d.top(), std::max(0, d.width() - 1), std::max(0, d.height() - 1)));
    };
    if (m_bandVisible) outline(m_band);
    if (m_trackingVisible) outline(m_tracking);
    if (m_trackDrawn) outline(m_lastTrack);
    if (m_feedbackVisible) outline(m_feedback);
    painter.restore();
}

void CKoView::InvalidateOutline(const KoRect& r)
{
    // The two extra pixels cover the pen and the rounding from logical to device coordinates;
    // without them a moving outline could leave traces.
    viewport()->update(DocToClient(r.Normalized()).adjusted(-2, -2, 2, 2));
}

// Invalidates the old place before storing the new one, so both get repainted. If r is the slot
// itself the old place is already lost, and the caller has to invalidate it, as ResizeWithHandle
// does with its copy.
void CKoView::ShowOutline(KoRect& slot, bool& visible, const KoRect& r)
{
    if (visible) InvalidateOutline(slot);
    slot = r;
    visible = true;
    InvalidateOutline(slot);
}

void CKoView::HideOutline(KoRect& slot, bool& visible)
{
    if (visible) InvalidateOutline(slot);
    visible = false;
}

// ---- zoom and scrolling ----------------------------------------------------------------

void CKoView::SetZoom(int percent, double pageFraction)
{
    CKoDocument* doc = GetDocument();
    const bool changed = percent != m_zoom;
    if (doc) percent = std::clamp(percent, doc->GetMinimumZoom(), doc->GetMaximumZoom());
    const double unit = doc ? doc->GetUnit() : 100;
    // rx and ry are the pixels one unit takes at 100 %. With a unit of 100, a canvas 2100 wide is
    // 21 units: 672 pixels at 100 % and 336 at 50 %.
    const double rx = 32, ry = 32;
    const double cw = doc ? doc->GetCanvasWidth() : 2100, ch = doc ? doc->GetCanvasHeight() : 2800;
    if (doc) {
        // Keep the zoomed canvas inside the coordinate limit.
        const double limit = doc->GetCoordinateLimit();
        // zx is the percentage at which the canvas width reaches the limit. With width 2100, unit
        // 100 and a limit of 32000 it is 32000 * 100 / 672, about 4761. Canvases under ten units
        // count as ten units, which bounds the result for tiny or empty ones. This cap follows the
        // clamp above, so it has the last word even over the document's minimum.
        const double w = std::max(10 * unit, cw), h = std::max(10 * unit, ch);
        const double zx = 1 / (rx * (w / unit) / 100 / limit), zy = 1 / (ry * (h / unit) / 100 / limit);
        if (zx < percent && zx < doc->GetMaximumZoom()) percent = int(zx);
        if (zy < percent && zy < doc->GetMaximumZoom()) percent = int(zy);
    }
    m_zoom = percent;
    m_total = QSize(int(std::lround(rx * (cw / unit) * m_zoom / 100)), int(std::lround(ry * (ch / unit) * m_zoom / 100)));
    const QSize client = viewport()->size();
    const int pageX = int(client.width() * pageFraction), pageY = int(client.height() * pageFraction);
    // At 100 % the line step comes from the document: 300 logical units at unit 100 make 96
    // pixels. At other zooms it is the part of the client area that a page step leaves over, about
    // a fifth for a page fraction of 0.8.
    if (m_zoom == 100) {
        const double lw = doc ? doc->GetScrollLineWidth() : 300, lh = doc ? doc->GetScrollLineHeight() : 300;
        m_lineX = int(m_zoom * rx * (lw / unit) / 100);
        m_lineY = int(m_zoom * ry * (lh / unit) / 100);
    } else {
        m_lineX = int((1 - pageFraction) * client.width());
        m_lineY = int((1 - pageFraction) * client.height());
    }
    // A canvas 672 wide in a client area of 500 scrolls from 0 to 172; in one of 800 the range
    // collapses to 0 and the canvas stays put.
    horizontalScrollBar()->setRange(0, std::max(0, m_total.width() - client.width()));
    verticalScrollBar()->setRange(0, std::max(0, m_total.height() - client.height()));
    horizontalScrollBar()->setPageStep(std::max(1, pageX));
    verticalScrollBar()->setPageStep(std::max(1, pageY));
    horizontalScrollBar()->setSingleStep(std::max(1, m_lineX));
    verticalScrollBar()->setSingleStep(std::max(1, m_lineY));
    if (changed) {
        // Handles are rebuilt for the new scale.
        HideHandlesDuring();
        ShowHandlesAfter();
        InvalidateAll(!KoApp().OffscreenPaint);
    }
}

void CKoView::resizeEvent(QResizeEvent* e)
{
    QAbstractScrollArea::resizeEvent(e);
    // The scroll ranges and page steps depend on the viewport's size, so they are derived again at
    // the same zoom; as the percentage stays, the handles are left alone.
    SetZoom(m_zoom, 0.8);
}

void CKoView::ZoomToFitMinimum(int minimumPercent)
{
    CKoDocument* doc = GetDocument();
    if (!doc) return;
    const KoSize extent = doc->GetExtent();
    const double unit = doc->GetUnit(), rx = 32, ry = 32;
    // An empty extent keeps 100 %, which also avoids a division by zero. The minimum may exceed
    // the fitting zoom, and then part of the diagram stays outside the view.
    int fit = 100;
    if (extent.cx > 0 && extent.cy > 0)
        fit = int(std::min(unit * (width() / rx) * 100 / extent.cx, unit * (height() / ry) * 100 / extent.cy));
    ScrollToPosition({0, 0});
    SetZoom(std::max(minimumPercent, fit), 0.8);
}

void CKoView::ZoomToRect(const KoRect& rect)
{
    CKoDocument* doc = GetDocument();
    const double unit = doc ? doc->GetUnit() : 100, rx = 32, ry = 32;
    const KoRect n = rect.Normalized();
    const int w = std::max(1, n.Width()), h = std::max(1, n.Height());
    const QSize client = viewport()->size();
    // The tighter direction decides. With a unit of 100, a client area of 640 by 480 and a
    // rectangle of 1000 by 1000, the width allows 200 % and the height 150 %, so 150 is used.
    int zoom = int(std::min(client.width() / rx * unit * 100 / w, unit * (client.height() / ry) * 100 / h));
    zoom = std::max(zoom, 5);
    SetZoom(zoom, 0.8);
    // Has to follow SetZoom, since both the mapping and the scroll ranges depend on it. A client
    // position is the distance from the current scroll position, so adding it brings the corner to
    // the top left, as far as the ranges allow.
    const QPoint corner = DocToClient(KoPoint{rect.left, rect.top});
    ScrollToPosition(ScrollPosition() + corner);
}

void CKoView::ZoomToFitSelection()
{
    const auto& objects = GetSelection().Objects();
    if (objects.empty()) return;
    // The union starts from the first object, because an empty rectangle at 0, 0 would pull the
    // canvas origin into the result.
    KoRect u = objects.front()->GetBoundingRect().Normalized();
    for (CKoObject* o : objects) u = u.United(o->GetBoundingRect().Normalized());
    ZoomToRect(u);
}

void CKoView::ScrollToShow(CKoObject* object)
{
    if (!object) return;
    constexpr int margin = 35;
    const KoRect visible = ClientToDoc(QRect(QPoint(0, 0), viewport()->size()));
    const KoRect r = object->GetBoundingRect().Normalized();
    // Starts from the present corner, so a direction in which the object is already in view does
    // not scroll.
    int top = visible.top, left = visible.left;
    const int height = visible.top - visible.bottom, width = visible.right - visible.left;
    if (r.top > visible.top) {
        top = r.top + margin;
    } else if (r.bottom < visible.bottom) {
        // Brings the lower edge into view with the margin below it. With the view from -100 to
        // -500 and an object from -550 to -600, the new top is -600 - 35 + 400 = -235. An object
        // too tall for the view shows its upper edge instead.
        top = r.bottom - margin + height;
        if (r.top > top) top = r.top + margin;
    }
    if (r.left < visible.left) {
        left = r.left - margin;
    } else if (r.right > visible.right) {
        left = r.right + margin - width;
        if (r.left < left) left = r.left - margin;
    }
    if (top == visible.top && left == visible.left) return;
    ScrollToPosition(ScrollPosition() + DocToClient(KoPoint{left, top}));
}

// ---- birds-eye view ---------------------------------------------------------------------

void CKoView::BeginBirdsEyeView(bool fit)
{
    if (m_mode == ModeBirdsEye) return;
    // Scroll position, visible area and zoom are taken before ZoomToFitMinimum changes them. They
    // are what Escape returns to, and the visible area also sets the size and the proportions of
    // the frame that follows the pointer.
    m_savedScroll = ScrollPosition();
    m_birdsPixels = QRect(QPoint(0, 0), viewport()->size());
    m_birdsLogical = ClientToDoc(m_birdsPixels);
    m_savedZoom = m_zoom;
    if (fit) ZoomToFitMinimum(6);
    m_birdsFrame = new CKoRectangle(m_birdsLogical);
    m_birdsFrame->SetBrush(KoNullBrush);
    m_birdsFrame->SetPen(KoCustom);
    m_birdsFrame->SetPenStyle(KoPsDot);
    AddViewObject(m_birdsFrame);
    UpdateWindow();
    viewport()->setCursor(Qt::CrossCursor);
    m_mode = ModeBirdsEye;
}

void CKoView::EndBirdsEyeView(bool restore)
{
    SetStandardCursor();
    // The frame was handed to the view by AddViewObject, so it goes through KoDestroy instead of a
    // plain delete.
    if (m_birdsFrame) KoDestroy(m_birdsFrame);
    m_birdsFrame = nullptr;
    m_trackDrawn = false;
    if (restore && m_mode == ModeBirdsEye) {
        // Zoom before scroll: the saved position may lie outside the scroll ranges of the overview
        // and would be cut to them.
        SetZoom(m_savedZoom, 0.8);
        ScrollToPosition(m_savedScroll);
    }
    m_mode = ModeIdle;
    viewport()->update();
    BirdsEyeViewEnded();
}

void CKoView::EndBirdsEyeViewAt(KoPoint point)
{
    // Passing false skips the restore, because the old zoom is wanted here together with a new
    // position.
    EndBirdsEyeView(false);
    SetZoom(m_savedZoom, 0.8);
    const int w = m_birdsLogical.Width(), h = m_birdsLogical.Height();
    // Centres the former visible area on the point, held to the canvas's left and top edges. For
    // an area of 800 by 600 and the point 1000, -1000 the corner is 600, -700; for the point 100,
    // -100 it is 0, 0.
    const int left = std::max(0, point.x - w / 2), top = std::min(0, point.y + h / 2);
    ScrollToPosition(ScrollPosition() + DocToClient(KoPoint{left, top}));
}

void CKoView::EndBirdsEyeViewWith(const KoRect& rect)
{
    EndBirdsEyeView(false);
    ZoomToRect(rect);
}

KoRect CKoView::AspectOutline(KoPoint from, KoPoint to) const
{
    const double w = m_birdsLogical.Width(), h = m_birdsLogical.Height() == 0 ? 1 : m_birdsLogical.Height();
    // The width of the drag sets the height, so the outline keeps the proportions of the area seen
    // before; the vertical movement only chooses up or down. With an area of 800 by 400, a drag
    // from 100, -100 to 500, -150 gives a height of 200 and a bottom of -300.
    const int dy = int(std::abs(to.x - from.x) / (w / h));
    const int y1 = to.y >= from.y ? from.y + dy : from.y - dy;
    return KoRect{from.x, from.y, to.x, y1}.Normalized();
}

// ---- keys, activation, edit commands ----------------------------------------------------

void CKoView::keyPressEvent(QKeyEvent* e)
{
    switch (e->key()) {
    case Qt::Key_Escape: EndMouseMode(0, 0, 0); return;
    case Qt::Key_PageUp:
    case Qt::Key_PageDown: {
        const int sign = e->key() == Qt::Key_PageUp ? -1 : 1;
        QScrollBar* bar = (e->modifiers() & Qt::ControlModifier) ? horizontalScrollBar() : verticalScrollBar();
        bar->setValue(bar->value() + sign * bar->pageStep());
        return;
    }
    default: QAbstractScrollArea::keyPressEvent(e);
    }
}

void CKoView::OnActivateView(bool active)
{
    // Handles show only while the window is active; the selection itself stays as it is.
    for (CKoObject* o : GetSelection().Objects()) GetSelection().SetHandlesVisible(o, active);
}

void CKoView::changeEvent(QEvent* e)
{
    QAbstractScrollArea::changeEvent(e);
    if (e->type() == QEvent::ActivationChange) OnActivateView(isActiveWindow());
    if (e->type() == QEvent::PaletteChange && GetDocument()) GetDocument()->OnSysColorChange();
}

bool CKoView::RouteEditCommand(EditCommand command)
{
    CKoTextEdit* edit = GetActiveEdit();
    // False tells the caller that no editor took the command. With an editor open the answer is
    // true even if the command changed nothing.
    if (!edit) return false;
    switch (command) {
    case EditClear: {
        QTextCursor c = edit->textCursor();
        // Without a selection this works like the Delete key and takes the character after the
        // caret. At the end of the text the caret cannot move, so nothing is removed.
        if (!c.hasSelection()) {
            c.movePosition(QTextCursor::NextCharacter, QTextCursor::KeepAnchor);
            edit->setTextCursor(c);
            edit->ensureCursorVisible();
        }
        edit->textCursor().removeSelectedText();
        break;
    }
    case EditCopy: edit->copy(); break;
    case EditCut: edit->cut(); break;
    case EditPaste: edit->paste(); break;
    case EditUndo: edit->undo(); break;
    }
    return true;
}

void CKoView::BringFrameToTop()
{
    if (window()) window()->raise();
}

void CKoView::SetStandardCursor() { KoApp().SetStandardCursor(0, viewport()); }

void CKoView::CloseParent()
{
    if (parentWidget()) parentWidget()->close();
}

// ---- picking -----------------------------------------------------------------------------

CKoObject* CKoView::PickObject(int x, int y, bool selectableOnly)
{
    return GetDocument() ? GetDocument()->PickObject(ClientMapping(), x, y, selectableOnly) : nullptr;
}

CKoHandle* CKoView::PickHandle(int x, int y)
{
    return dynamic_cast<CKoHandle*>(PickViewObject(ClientMapping(), x, y, true));
}

CKoPort* CKoView::PickPort(int x, int y) { return dynamic_cast<CKoPort*>(PickObject(x, y, false)); }

CKoPort* CKoView::FindNearestPort(int x, int y, int maximum)
{
    // Distances are logical units and the maximum itself still counts: a port at 130, -140 is 50
    // away from 100, -100 and is found with a maximum of 50. Ports must be marked as valid
    // targets, which StartLink decides anew for each link.
    if (maximum == -1) maximum = KoApp().PortGravity;
    CKoDocument* doc = GetDocument();
    if (!doc) return nullptr;
    CKoPort* best = nullptr;
    double bestDistance = 0;
    for (auto pos = doc->GetFirstPosition(); pos;) {
        auto* port = dynamic_cast<CKoPort*>(doc->GetNextDeep(pos));
        if (!port || !port->IsValidTarget() || port->IsOutput()) continue;
        const KoPoint p = port->GetToLinkPoint();
        const double d = std::hypot(double(p.x - x), double(p.y - y));
        // Among equal distances the port met last wins.
        if (d <= maximum && (!best || d <= bestDistance)) {
            best = port;
            bestDistance = d;
        }
    }
    return best;
}

void CKoView::SelectInRect(const KoRect& band)
{
    CKoDocument* doc = GetDocument();
    if (!doc) return;
    // A copy is walked, since extending the selection may change what the document holds.
    for (CKoObject* o : std::list<CKoObject*>(doc->Objects())) {
        if (!o->IsVisible() || dynamic_cast<CKoHandle*>(o)) continue;
        auto* area = dynamic_cast<CKoArea*>(o);
        // An area that cannot be selected itself still takes part if it selects on behalf of its
        // children.
        if (!o->IsSelectable() && !(area && area->GetSelectsForChildren())) continue;
        const KoRect r = o->GetBoundingRect().Normalized();
        // The object must lie strictly inside; one that shares an edge with the band is left out.
        // The band has to be normalised, as the comparison takes top for the larger y.
        if (r.left > band.left && r.right < band.right && r.top < band.top && r.bottom > band.bottom)
            GetSelection().Extend(o);
    }
}

CKoLink* CKoView::CreateLink(CKoPort* from, CKoPort* to)
{
    if (!GetDocument()) return nullptr;
    auto* link = new CKoLink(from, to);
    GetDocument()->AddObject(link, true);
    return link;
}

void CKoView::NotifyMoveFinished()
{
    for (CKoObject* o : std::list<CKoObject*>(GetSelection().Objects())) o->MoveFinished();
}

// ---- mouse entry points -------------------------------------------------------------------

KoMouse CKoView::MouseArgs(unsigned flags, int px, int py, int lx, int ly)
{
    // The returned KoMouse points to this one mapping per thread, and the next call overwrites it.
    // Handlers may use it while they run but must not keep it.
    static thread_local KoMapping map;
    map = ClientMapping();
    KoMouse m;
    m.flags = flags;
    m.px = px, m.py = py, m.lx = lx, m.ly = ly;
    m.map = &map;
    m.view = this;
    return m;
}

void CKoView::ButtonDownAt(QPoint pixels, unsigned flags)
{
    m_feedbackVisible = false;
    m_dropTarget = nullptr;
    m_dragRectSized = false;
    m_pressFlags = flags;
    // Cleared before the edit is ended, because OnLeftButtonDown gives up when the flag is set; a
    // flag left from an earlier press would swallow this one.
    SetEditEnded(false);
    // A press outside an open editor ends the edit and does nothing more.
    if (GetActiveEdit()) EndActiveEdit();
    const KoPoint l = ClientToDoc(pixels);
    OnLeftButtonDown(flags, pixels.x(), pixels.y(), l.x, l.y);
}

void CKoView::PointerMoveAt(QPoint pixels, unsigned flags)
{
    const KoPoint l = ClientToDoc(pixels);
    OnPointerMove(flags, pixels.x(), pixels.y(), l.x, l.y);
}

void CKoView::ButtonUpAt(QPoint pixels, unsigned flags)
{
    const KoPoint l = ClientToDoc(pixels);
    OnLeftButtonUp(flags, pixels.x(), pixels.y(), l.x, l.y);
    // Dropped even when the release was ignored for want of a capture, so that no stale pointer
    // survives the press.
    m_pressed = nullptr;
}

void CKoView::DoubleClickAt(QPoint pixels, unsigned flags)
{
    const KoPoint l = ClientToDoc(pixels);
    const KoMouse m = MouseArgs(flags, pixels.x(), pixels.y(), l.x, l.y);
    // Starts at the innermost object, selectable or not, and climbs until one accepts the double
    // click; the background gets it only if none did.
    for (CKoObject* o = PickObject(l.x, l.y, false); o; o = o->GetParent())
        if (o->OnDoubleClick(m)) return;
    OnDoubleClickBackground(l.x, l.y);
}

void CKoView::mousePressEvent(QMouseEvent* e)
{
    if (e->button() != Qt::LeftButton) return;
    // Escape must reach the view while a press is in progress.
    setFocus(Qt::MouseFocusReason);
    ButtonDownAt(e->position().toPoint(), KeyFlags(e->modifiers(), e->buttons()));
}

void CKoView::mouseMoveEvent(QMouseEvent* e)
{
    PointerMoveAt(e->position().toPoint(), KeyFlags(e->modifiers(), e->buttons()));
}

void CKoView::mouseReleaseEvent(QMouseEvent* e)
{
    if (e->button() != Qt::LeftButton) return;
    ButtonUpAt(e->position().toPoint(), KeyFlags(e->modifiers(), e->buttons()));
}

void CKoView::mouseDoubleClickEvent(QMouseEvent* e)
{
    if (e->button() != Qt::LeftButton) return;
    DoubleClickAt(e->position().toPoint(), KeyFlags(e->modifiers(), e->buttons()));
}

// ---- the mouse state machine -----------------------------------------------------------------

void CKoView::OnLeftButtonDown(unsigned flags, int px, int py, int lx, int ly)
{
    if (EditEnded()) return;
    SetHandleHideCount(0);
    m_press = m_current = {lx, ly};
    // 0xFFFF means no scroll direction, so the first move near an edge starts the full delay.
    m_scrollCode = 0xFFFF;
    m_saved.clear();
    const KoMouse m = MouseArgs(flags, px, py, lx, ly);
    if (m_mode == ModeBirdsEye) {
        HideOutline(m_lastTrack, m_trackDrawn);
        Capture();
        ShowOutline(m_lastTrack, m_trackDrawn, KoRect{lx, ly, lx, ly});
        return;
    }
    // Picking goes from handles to ports to selectable objects to the background. A handle sits on
    // the object it resizes, so asking for the object first would make the handle unreachable.
    if (CKoHandle* handle = PickHandle(lx, ly)) {
        Capture();
        m_handleNumber = handle->GetNumber();
        m_pressed = handle->GetOwner();
        // Must come before the first resize step, or Escape would bring back a size that has
        // already changed.
        SaveForCancel();
        m_mode = ModeResize;
        HideHandlesDuring();
        UpdateWindow();
        ResizeWithHandle(lx, ly, KoButtonDown);
        return;
    }
    if (CKoPort* port = PickPort(lx, ly)) {
        viewport()->setCursor(Qt::PointingHandCursor);
        // A port that refuses to start a link falls through and is treated like an ordinary
        // object, so it can still be selected or moved.
        if (StartLink(port, lx, ly)) return;
    }
    if (CKoObject* o = PickObject(lx, ly, true)) {
        m_pressed = o;
        Capture();
        // An object that answers true keeps the mouse for itself, as a button does, and gets enter
        // and leave calls until the release. Otherwise the press waits to become a click or a
        // drag.
        if (o->OnButtonDown(m)) {
            m_mode = ModeCaptured;
            m_inside = true;
            UpdateWindow();
        } else {
            m_mode = ModePressed;
        }
        return;
    }
    if (!m_multiSelect) return;
    // Shift keeps the present selection, and the band then adds to it.
    if (!(flags & KoKeyShift)) ClearSelection();
    if (EditEnded()) return;
    UpdateWindow();
    Capture();
    m_mode = ModeBand;
    ShowOutline(m_band, m_bandVisible, KoRect{lx, ly, lx, ly});
}

void CKoView::OnPointerMove(unsigned flags, int px, int py, int lx, int ly)
{
    const KoMouse m = MouseArgs(flags, px, py, lx, ly);
    if (!m_capture) {
        if (m_mode == ModeBirdsEye) {
            // Without a button down, the outline has the size of the area seen before and follows
            // the pointer, showing what a click there would open.
            const int w = m_birdsLogical.Width(), h = m_birdsLogical.Height();
            const int left = std::max(0, lx - w / 2), top = std::min(0, ly + h / 2);
            ShowOutline(m_lastTrack, m_trackDrawn, KoRect{left, top, left + w, top - h});
            return;
        }
        // View objects are painted over the document's, so they get the pointer first. On both
        // paths the first one to answer true ends the search.
        if (CKoObject* vo = PickViewObject(ClientMapping(), lx, ly, false))
            if (vo->OnMouseOver(m)) return;
        CKoObject* o = PickObject(lx, ly, false);
        if (!o) {
            SetStandardCursor();
            OnMouseOverBackground(lx, ly);
            return;
        }
        for (; o; o = o->GetParent())
            if (o->OnMouseOver(m)) return;
        return;
    }
    switch (m_mode) {
    case ModePressed: {
        if (!m_pressed) break;
        // Both directions must stay under the threshold for the press to remain a click; passing
        // it in one of them starts the drag.
        if (std::abs(lx - m_press.x) < kDragThreshold && std::abs(ly - m_press.y) < kDragThreshold) break;
        if ((flags & KoKeyShift) && m_multiSelect)
            m_pressed = GetSelection().Extend(m_pressed);
        else if (!GetSelection().IsSelected(m_pressed))
            m_pressed = GetSelection().Select(m_pressed);
        if (!m_pressed) break;
        // Where the press lies within the object: a press at 130, -140 on an object with its
        // corner at 100, -100 gives 30, -40. MoveSelectionTo subtracts it, so the object does not
        // jump to the pointer. The same event then falls through and makes the first move.
        m_grab = {m_press.x - m_pressed->GetBoundingRect().left, m_press.y - m_pressed->GetBoundingRect().top};
        SaveForCancel();
        m_mode = ModeMove;
        HideHandlesDuring();
        UpdateWindow();
        [[fallthrough]];
    }
    case ModeMove:
        // Control turns the move into a copying drag, and the mode stays that way until the
        // release even if the key is let go.
        if (flags & KoKeyControl) {
            DragToView(px, py, lx, ly, KoMouseMove);
            m_mode = ModeDrag;
        } else {
            MoveSelectionTo(px, py, lx, ly, KoMouseMove, true);
            UpdateWindow();
        }
        // Such an object does not simply follow the pointer, so the grab offset is taken again
        // from where it now stands.
        if (m_pressed && m_pressed->HasFlag(KoRebaseDragOffset))
            m_grab = {lx - m_pressed->GetBoundingRect().left, ly - m_pressed->GetBoundingRect().top};
        break;
    case ModeResize: ResizeWithHandle(lx, ly, KoMouseMove); break;
    case ModeDrag: DragToView(px, py, lx, ly, KoMouseMove); break;
    case ModeLink: {
        DragScroll(px, py);
        CKoPort* nearest = FindNearestPort(lx, ly, -1);
        // The loose end snaps to the link point of the nearest port and takes over its spot. While
        // the nearest port stays the same nothing is moved; with none in reach the end follows the
        // pointer.
        if (nearest && nearest != m_lastTarget) {
            m_tempPort->SetToSpot(nearest->GetToSpot());
            const KoPoint p = nearest->GetToLinkPoint();
            m_tempPort->SetLocation(p.x, p.y);
        } else if (!nearest) {
            m_tempPort->SetLocation(lx, ly);
            m_tempPort->SetToSpot(1);
        }
        m_lastTarget = nearest;
        break;
    }
    case ModeBand: ShowOutline(m_band, m_bandVisible, KoRect{m_press.x, m_press.y, lx, ly}); break;
    case ModeCaptured: {
        if (!m_pressed) break;
        // m_inside remembers the last state, so enter and leave are sent on a change and not for
        // each move.
        if (PickObject(lx, ly, true) == m_pressed) {
            if (!m_inside) m_pressed->OnMouseEnter(m);
            m_inside = true;
        } else {
            if (m_inside) m_pressed->OnMouseLeave(m);
            m_inside = false;
        }
        UpdateWindow();
        break;
    }
    case ModeBirdsEye: ShowOutline(m_lastTrack, m_trackDrawn, AspectOutline(m_press, {lx, ly})); break;
    default: break;
    }
    m_current = {lx, ly};
}

void CKoView::OnLeftButtonUp(unsigned flags, int px, int py, int lx, int ly)
{
    if (!m_capture) return;
    const KoMouse m = MouseArgs(flags, px, py, lx, ly);
    switch (m_mode) {
    case ModePressed:
        if (!m_pressed) break;
        m_pressed->OnButtonUp(m);
        if (!m_pressed) break;  // the press's object went away meanwhile
        // Shift or Control toggles the object in the selection and sends no click. A plain click
        // selects it alone and offers OnClick to it and then to its parents.
        if ((flags & (KoKeyShift | KoKeyControl)) && m_multiSelect) {
            GetSelection().Toggle(m_pressed);
        } else {
            for (CKoObject* o = GetSelection().Select(m_pressed); o; o = o->GetParent())
                if (o->OnClick(m)) break;
        }
        break;
    case ModeResize:
        ResizeWithHandle(lx, ly, KoButtonUp);
        NotifyMoveFinished();
        ShowHandlesAfter();
        break;
    case ModeMove: {
        if (m_pressed) m_pressed->OnButtonUp(m);
        // Asked before the move, since the object may go away during it and m_pressed then becomes
        // null.
        const bool port = dynamic_cast<CKoPort*>(m_pressed) != nullptr;
        if (m_pressed) MoveSelectionTo(px, py, lx, ly, KoButtonUp, true);
        NotifyMoveFinished();
        ShowHandlesAfter();
        if (port) ClearSelection();
        break;
    }
    case ModeDrag:
        DragToView(px, py, lx, ly, KoButtonUp);
        ShowHandlesAfter();
        break;
    case ModeLink: {
        // The source is kept in a local, and the mode is idle, before the link hooks run, so they
        // find the gesture already over.
        CKoPort* source = m_sourcePort;
        DestroyTemporaryLink();
        m_mode = ModeIdle;
        CKoPort* target = FindNearestPort(lx, ly, -1);
        if (source && target && target != source) {
            m_pressed = CreateLink(source, target);
        } else {
            if (CKoObject* o = PickObject(lx, ly, true)) o->OnButtonUp(m);
            if (source) LinkNotCreated(source, PickPort(lx, ly));
        }
        m_sourcePort = nullptr;
        m_lastTarget = nullptr;
        break;
    }
    case ModeBand:
        HideOutline(m_band, m_bandVisible);
        // m_current still equals the press point if no move came in between, and the band then
        // counts as a click on the background.
        if (!(m_current == m_press))
            SelectInRect(KoRect{m_press.x, m_press.y, m_current.x, m_current.y}.Normalized());
        else
            OnBackgroundClick(m_current.x, m_current.y);
        break;
    case ModeCaptured:
        if (!m_pressed) break;
        if (PickObject(lx, ly, true) == m_pressed) {
            if (!m_inside) m_pressed->OnMouseEnter(m);
            m_inside = true;
        } else {
            if (m_inside) m_pressed->OnMouseLeave(m);
            m_inside = false;
        }
        if (m_pressed) m_pressed->OnButtonUp(m);
        break;
    case ModeBirdsEye: {
        const KoRect track = m_lastTrack;
        // A drag zooms to the outlined rectangle; a plain click returns to the former zoom,
        // centred on the press point.
        const bool moved = !(m_current == m_press);
        HideOutline(m_lastTrack, m_trackDrawn);
        ReleaseCapture();
        if (moved)
            EndBirdsEyeViewWith(track);
        else
            EndBirdsEyeViewAt(m_press);
        break;
    }
    default: break;
    }
    if (m_mode != ModeBirdsEye) m_mode = ModeIdle;
    m_saved.clear();
    ReleaseCapture();
}

void CKoView::EndMouseMode(unsigned, int, int)
{
    switch (m_mode) {
    case ModePressed: break;
    case ModeResize:
        HideOutline(m_tracking, m_trackingVisible);
        RestoreSaved();
        ShowHandlesAfter();
        break;
    case ModeMove:
        RestoreSaved();
        ShowHandlesAfter();
        break;
    case ModeDrag:
        if (m_dropTarget) m_dropTarget->HideDropFeedback();
        m_dropTarget = nullptr;
        RestoreSaved();
        ShowHandlesAfter();
        SetStandardCursor();
        break;
    case ModeLink: {
        CKoPort* source = m_sourcePort;
        DestroyTemporaryLink();
        m_sourcePort = nullptr;
        m_lastTarget = nullptr;
        // Idle is set before the hook, so code called from it does not see a link in progress.
        m_mode = ModeIdle;
        if (source) LinkNotCreated(source, nullptr);
        break;
    }
    case ModeBand: HideOutline(m_band, m_bandVisible); break;
    case ModeCaptured:
        if (m_pressed) {
            const KoMouse m = MouseArgs(0, 0, 0, m_current.x, m_current.y);
            if (m_inside) m_pressed->OnMouseLeave(m);
            // Checked again because OnMouseLeave may remove the object, and ForgetObject then
            // clears m_pressed.
            if (m_pressed) m_pressed->OnButtonUp(m);
        }
        break;
    case ModeBirdsEye:
        HideOutline(m_lastTrack, m_trackDrawn);
        ReleaseCapture();
        EndBirdsEyeView(true);
        break;
    default: break;
    }
    m_mode = ModeIdle;
    m_pressed = nullptr;
    m_saved.clear();
    ReleaseCapture();
}

void CKoView::SaveForCancel()
{
    m_saved.clear();
    auto save = [this](CKoObject* o) {
        Saved s{o, o->GetBoundingRect(), {}, 0};
        if (auto* stroke = dynamic_cast<CKoStroke*>(o)) s.points = stroke->Points();
        if (auto* text = dynamic_cast<CKoText*>(o)) s.fontHeight = text->GetFontHeight();
        m_saved.push_back(std::move(s));
    };
    if (m_mode == ModeIdle && m_pressed && GetSelection().Objects().empty()) {
        save(m_pressed);
        return;
    }
    for (CKoObject* o : GetSelection().Objects()) save(o);
    // The pressed object need not be part of the selection, for instance the owner of a handle; it
    // is added once so that it can be restored too.
    if (m_pressed && std::none_of(m_saved.begin(), m_saved.end(), [&](const Saved& s) { return s.object == m_pressed; }))
        save(m_pressed);
}

void CKoView::RestoreSaved()
{
    for (const Saved& s : m_saved) {
        // The font height goes first, since changing it can resize the text; the saved rectangle
        // set below then has the last word.
        if (auto* text = dynamic_cast<CKoText*>(s.object)) text->SetFontHeight(s.fontHeight);
        if (auto* stroke = dynamic_cast<CKoStroke*>(s.object); stroke && !s.points.empty()) {
            // A stroke is rebuilt from its points, because its bounds follow from them; hence the
            // recompute, and no saved rectangle.
            for (int i = 0; i < int(s.points.size()); ++i) stroke->SetPoint(i, s.points[size_t(i)].x, s.points[size_t(i)].y);
            stroke->RecomputeBounds();
            continue;
        }
        s.object->SetBoundingRect(s.rect);
    }
    m_saved.clear();
    UpdateWindow();
}

void CKoView::ForgetObject(CKoObject* object)
{
    // Whatever the press holds goes with the object, its ancestors included.
    const bool pressedGone = m_pressed && IsAncestorOrSelf(object, m_pressed);
    const bool sourceGone = m_sourcePort && IsAncestorOrSelf(object, m_sourcePort);
    m_saved.erase(std::remove_if(m_saved.begin(), m_saved.end(),
                                 [&](const Saved& s) { return IsAncestorOrSelf(object, s.object); }),
                  m_saved.end());
    if (m_lastTarget && IsAncestorOrSelf(object, m_lastTarget)) m_lastTarget = nullptr;
    // Entries are set to null and not erased, so the index of the loop in StartLink stays right
    // while ValidLink removes objects.
    for (CKoPort*& p : m_validating)
        if (p && IsAncestorOrSelf(object, p)) p = nullptr;
    // A link cannot go on without its source, so the whole gesture ends here, temporary link and
    // capture included.
    if (sourceGone) {
        DestroyTemporaryLink();
        m_sourcePort = nullptr;
        m_lastTarget = nullptr;
        m_mode = ModeIdle;
        ReleaseCapture();
    }
    if (pressedGone) {
        m_pressed = nullptr;
        if (m_mode == ModeResize || m_mode == ModeMove || m_mode == ModeDrag) {
            HideOutline(m_tracking, m_trackingVisible);
            if (m_dropTarget) m_dropTarget->HideDropFeedback();
            m_dropTarget = nullptr;
            ShowHandlesAfter();
        }
        // A band, a link and the birds-eye view do not depend on the pressed object, so they carry
        // on without it.
        if (m_mode != ModeBirdsEye && m_mode != ModeLink && m_mode != ModeBand) {
            m_mode = ModeIdle;
            ReleaseCapture();
        }
    }
}

void CKoView::DestroyTemporaryLink()
{
    // The link first: a port going first would take the link with it.
    if (m_tempLink) KoDestroy(m_tempLink);
    m_tempLink = nullptr;
    // The port was not handed to the view, so it is deleted here; only the link went in by
    // AddViewObject.
    delete m_tempPort;
    m_tempPort = nullptr;
}

bool CKoView::StartLink(CKoPort* port, int x, int y)
{
    // The source is judged before anything is captured or created, so a refusal leaves no state to
    // undo.
    if (!port || !port->LinksMayStart() || !ValidSourcePort(port)) return false;
    Capture();
    m_sourcePort = port;
    m_tempPort = new CKoPort(KoPoint{x, y}, -1, 1, 1, 0);
    m_mode = ModeLink;
    m_tempLink = new CKoLink(port, m_tempPort);
    AddViewObject(m_tempLink);
    m_lastTarget = nullptr;
    // The host answers ValidLink synchronously and may delete nodes meanwhile: the ports
    // are gathered first, and a port that leaves the document is struck off the list.
    m_validating.clear();
    if (CKoDocument* doc = GetDocument()) {
        for (auto pos = doc->GetFirstPosition(); pos;)
            if (auto* p = dynamic_cast<CKoPort*>(doc->GetNextDeep(pos))) m_validating.push_back(p);
    }
    // ValidLink can end the gesture, which stops the loop. It can also shrink the list or strike
    // the port, so both are checked again before the answer is stored.
    for (size_t i = 0; i < m_validating.size() && m_mode == ModeLink; ++i) {
        CKoPort* p = m_validating[i];
        if (!p) continue;
        const bool valid = ValidLink(port, p);
        if (i < m_validating.size() && m_validating[i] == p) p->SetValidTarget(valid);
    }
    m_validating.clear();
    return true;
}

void CKoView::MoveSelectionTo(int px, int py, int lx, int ly, int event, bool dragScroll)
{
    if (dragScroll) DragScroll(px, py);
    CKoDocument* doc = GetDocument();
    if (!doc || !m_pressed) return;
    const int cw = doc->GetCanvasWidth(), ch = doc->GetCanvasHeight();
    int x = lx, y = ly;
    // While dragging, a point off the canvas leaves the objects where they were. A release there
    // is brought back inside: on a canvas of 2100 by 2800, a release at 2500, 50 becomes 2085,
    // -15.
    if (lx <= 0 || ly >= 0 || lx >= cw || std::abs(ly) >= ch) {
        if (event == KoMouseMove) return;
        if (x < 0) x = 15;
        x = std::min(x, cw - 15);
        if (y > 0) y = -15;
        y = std::max(y, 15 - ch);
    }
    // The offset comes from the clamped point, so a release outside the canvas keeps the
    // objects on it.
    const KoRect& r = m_pressed->GetBoundingRect();
    // With the corner at 100, -100, a grab of 30, -40 and the pointer at 230, -240, the offset is
    // 100, -100.
    MoveSelectionBy(x - r.left - m_grab.x, y - r.top - m_grab.y, x, y, event);
}

void CKoView::MoveSelectionBy(int dx, int dy, int, int, int)
{
    if (dx == 0 && dy == 0) return;
    for (CKoObject* o : std::list<CKoObject*>(GetSelection().Objects())) {
        // Objects that cannot move stay behind while the rest of the selection goes.
        if (!o->IsMovable()) continue;
        o->SetLocationOffset(o->GetBoundingRect().left, o->GetBoundingRect().top, dx, dy);
    }
}

void CKoView::ResizeWithHandle(int x, int y, int event)
{
    if (!m_pressed || !m_pressed->IsResizable()) return;
    if (event == KoButtonDown) m_tracking = m_pressed->GetBoundingRect();
    // ResizeByHandle writes the new rectangle into m_tracking, so the old one is kept to have its
    // outline painted over.
    const KoRect copy = m_tracking;
    if (m_pressed->ResizeByHandle(ClientMapping(), this, m_tracking, x, y, m_handleNumber, event, kMinResize,
                                  kMinResize)) {
        if (event != KoButtonDown) InvalidateOutline(copy);
        if (event != KoButtonUp)
            ShowOutline(m_tracking, m_trackingVisible, m_tracking);
        else
            HideOutline(m_tracking, m_trackingVisible);
    } else {
        UpdateWindow();
    }
}

// ---- copying by Ctrl-drag ----------------------------------------------------------------

bool CKoView::CanAcceptDrop(CKoView*, CKoObject*, QPoint) { return false; }

void CKoView::DragToView(int px, int py, int lx, int ly, int event)
{
    if (event == KoButtonUp) {
        DropOnView(px, py, lx, ly);
        return;
    }
    CKoObject* primary = GetSelection().GetPrimary();
    // Sized once per press, from the primary object's width and height; ButtonDownAt clears the
    // flag. The height is negative because y grows upwards.
    if (!m_dragRectSized && primary) {
        m_dragRect->SetBoundingRect(0, 0, primary->Width(), -primary->Height());
        m_dragRectSized = true;
    }
    const QPoint screen = viewport()->mapToGlobal(QPoint(px, py));
    CKoView* target = ViewAtScreen ? ViewAtScreen(screen) : nullptr;
    // ViewAtScreen, when set, replaces the search by widget. The widget under the pointer may be a
    // viewport or another child, so the search climbs to the first view.
    if (!ViewAtScreen) {
        if (viewport()->rect().contains(px, py)) {
            target = this;
        } else {
            for (QWidget* w = QApplication::widgetAt(screen); w && !target; w = w->parentWidget())
                target = qobject_cast<CKoView*>(w);
        }
    }
    // The old feedback goes before the new target is asked, so a view the pointer has left does
    // not keep its outline.
    if (m_dropTarget) m_dropTarget->HideDropFeedback();
    m_dropTarget = nullptr;
    if (target && target->CanAcceptDrop(this, primary, screen)) {
        if (target->ShowDropFeedback(this, m_dragRect->GetBoundingRect(), screen)) {
            m_dropTarget = target;
            SetStandardCursor();
        } else {
            KoApp().SetStandardCursor(6, viewport());
        }
    } else {
        KoApp().SetStandardCursor(11, viewport());
    }
}

void CKoView::DropOnView(int px, int py, int, int)
{
    if (m_dropTarget) m_dropTarget->HideDropFeedback();
    m_dropTarget = nullptr;
    const QPoint screen = viewport()->mapToGlobal(QPoint(px, py));
    CKoView* target = nullptr;
    if (ViewAtScreen) {
        target = ViewAtScreen(screen);
    } else if (viewport()->rect().contains(px, py)) {
        target = this;
    } else {
        for (QWidget* w = QApplication::widgetAt(screen); w && !target; w = w->parentWidget())
            target = qobject_cast<CKoView*>(w);
    }
    SetStandardCursor();
    // No view under the pointer refuses the drop with a beep; a view that declines it does so
    // without a sound.
    if (!target) {
        RefuseDrop();
        return;
    }
    CKoObject* primary = GetSelection().GetPrimary();
    if (target->CanAcceptDrop(this, primary, screen)) target->AcceptDrop(this, primary, screen, m_pressFlags);
}

void CKoView::RefuseDrop() { QApplication::beep(); }

bool CKoView::ShowDropFeedback(CKoView*, const KoRect& dragRect, QPoint screen)
{
    const KoPoint at = ClientToDoc(viewport()->mapFromGlobal(screen));
    m_dragRect->SetBoundingRectRaw(dragRect);
    // The rectangle arrives with the source's size and is moved to the pointer in this view's own
    // coordinates, as the two views may differ in zoom and scroll.
    m_dragRect->SetSpotLocation(0, at.x, at.y);
    ShowOutline(m_feedback, m_feedbackVisible, m_dragRect->GetBoundingRect());
    UpdateWindow();
    return true;
}

void CKoView::HideDropFeedback()
{
    HideOutline(m_feedback, m_feedbackVisible);
    UpdateWindow();
}

void CKoView::AcceptDrop(CKoView* source, CKoObject*, QPoint screen, unsigned)
{
    CKoDocument* doc = GetDocument();
    if (!doc || !source) return;
    KoPoint at = ClientToDoc(viewport()->mapFromGlobal(screen));
    // One copy per top-level object, however many of its parts are selected.
    std::vector<CKoObject*> tops;
    for (CKoObject* o : source->GetSelection().Objects()) {
        CKoObject* top = o->TopLevel();
        if (std::find(tops.begin(), tops.end(), top) == tops.end()) tops.push_back(top);
    }
    for (CKoObject* top : tops) {
        CKoObject* copy = top->Clone();
        // Each copy is placed from the drop point, one step further right and down than the last,
        // so they do not cover each other; distances between the originals are not kept.
        copy->SetSpotLocation(0, at.x, at.y);
        doc->AddObject(copy, true);
        at.x += kCopyOffset;
        at.y -= kCopyOffset;
    }
}

// ---- drag scrolling -----------------------------------------------------------------------

void CKoView::DragScroll(int px, int py)
{
    const QRect client = viewport()->rect();
    const QRect inner = client.adjusted(kDragScrollInset, kDragScrollInset, -kDragScrollInset, -kDragScrollInset);
    int code = 0xFFFF;
    int h = 0, v = 0;
    // Scrolling happens only in the strip between the inner rectangle and the edge; a pointer
    // beyond the view does not scroll it.
    if (client.contains(px, py) && !inner.contains(px, py)) {
        if (px < inner.left()) h = -1;
        else if (px >= inner.left() + inner.width()) h = 1;
        if (py < inner.top()) v = -1;
        else if (py >= inner.top() + inner.height()) v = 1;
        // A direction the scroll bars cannot go counts as none.
        QScrollBar* hb = horizontalScrollBar();
        QScrollBar* vb = verticalScrollBar();
        if ((h < 0 && hb->value() <= hb->minimum()) || (h > 0 && hb->value() >= hb->maximum())) h = 0;
        if ((v < 0 && vb->value() <= vb->minimum()) || (v > 0 && vb->value() >= vb->maximum())) v = 0;
        // Packs both directions into one number: right alone gives 2 | 16 = 18, and up with left
        // gives 0. As 0 is a real direction, 0xFFFF stands for none.
        if (h != 0 || v != 0) code = (h + 1) | ((v + 1) << 4);
    }
    const qint64 now = TickCount();
    // A new direction starts the longer first wait again, so brushing past an edge does not scroll
    // at once.
    if (code != m_scrollCode) {
        m_scrollStart = now;
        m_scrollWait = kDragScrollDelay;
    }
    // After the first step the repeat interval applies. Time is only looked at when a pointer
    // event calls in, so a pointer held still does not scroll.
    if (code != 0xFFFF && now - m_scrollStart > m_scrollWait) {
        horizontalScrollBar()->setValue(horizontalScrollBar()->value() + h * horizontalScrollBar()->singleStep());
        verticalScrollBar()->setValue(verticalScrollBar()->value() + v * verticalScrollBar()->singleStep());
        m_scrollStart = now;
        m_scrollWait = kDragScrollInterval;
    }
    m_scrollCode = code;
}

}  // namespace kit
