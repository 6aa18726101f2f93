/*
 * Builds the diagram's nodes, ports, links and labels, keeps them in place and reports what
 * happens to them to the host's event target. Initialize creates a node's parts as children and
 * keeps plain pointers to them, which Clone has to find again among the copied children. An
 * invalidated label asks its node for PlaceLabels, which m_placing and LabelsFrozen stop from
 * running inside itself or while the node's geometry changes. Links take their route from their
 * ports and ask the target node how far out to turn. y grows upwards throughout, so a lower place
 * has a smaller y.
 */
#include "TeskObjects.h"

#include <QGuiApplication>
#include <QPainter>
#include <QWidget>

#include "KoAppMixIn.h"
#include "KoDocument.h"
#include "KoSelection.h"
#include "KoViewCore.h"
#include "TeskEvents.h"
#include "TeskView.h"

namespace tesk {

using namespace kit;

namespace {

CTeskEventTarget* ControlOfMouse(const KoMouse& m) { return ControlOf(m.view); }

// The view a document object is shown in: the first view of its document.
TeskView* ViewOfDocument(const CKoDocument* doc) { return doc ? TeskView::FirstViewOf(doc) : nullptr; }

}  // namespace

// ---- glyphs ------------------------------------------------------------------------------

void EnsurePortGlyphs()
{
    static bool made = false;
    // Returning before the flag is set lets a later call try again once the application exists.
    if (made || !QGuiApplication::instance()) return;
    made = true;
    // Two 16-pixel cells: a 10 x 5 bar for input and output ports, a 5 x 10 bar for help ports.
    auto strip = [](QColor fill, QColor edge, bool mask) {
        QImage img(32, 16, QImage::Format_RGB32);
        // The mask is black where the glyph shows and white around it.
        img.fill(mask ? Qt::white : Qt::black);
        QPainter p(&img);
        const QRect cells[2] = {QRect(0, 0, 10, 5), QRect(16, 0, 5, 10)};
        for (const QRect& c : cells) {
            if (mask) {
                p.fillRect(c, Qt::black);
            } else {
                p.fillRect(c, edge);
                // The fill is inset by one pixel, which leaves a one-pixel edge: a 10 x 5 bar has
                // an 8 x 3 core.
                p.fillRect(c.adjusted(1, 1, -1, -1), fill);
            }
        }
        return img;
    };
    const QImage port = strip(QColor(0, 0, 128), QColor(0, 0, 128), false);
    const QImage dock = strip(QColor(255, 255, 0), QColor(192, 0, 0), false);
    const QImage mask = strip(Qt::black, Qt::black, true);
    KoApp().SetPortGlyphs(port, mask, dock, mask);
}

// ---- CTeskText -----------------------------------------------------------------------------

CTeskText::~CTeskText()
{
    if (m_owner) m_owner->ForgetLabel(this);
}

void CTeskText::CopyTo(CKoObject& copy) const
{
    CKoText::CopyTo(copy);
    // The copy points at the source's node for the moment; CXNode::Clone then sets the new owner.
    static_cast<CTeskText&>(copy).m_owner = m_owner;
}

void CTeskText::MakeLogFont(KoLogFont& font) const
{
    CKoText::MakeLogFont(font);
    // A face name set on the view overrides the label's own; a label outside a document, or an
    // empty name, keeps the font the base class made.
    if (const TeskView* view = ViewOfDocument(GetDocument()))
        if (!view->LabelFaceName.isEmpty()) font.faceName = view->LabelFaceName;
}

void CTeskText::Invalidate(bool erase)
{
    CKoText::Invalidate(erase);
    // A change to the label may change its size, so the node places both labels again. If placing
    // a label invalidates it, the call returns here and m_placing in PlaceLabels ends the
    // recursion.
    if (m_owner) m_owner->PlaceLabels();
}

void CTeskText::EndEdit(CKoViewCore* view)
{
    // Both values are read before the base class ends the edit, because the edit control and its
    // view may be gone afterwards. Without an edit in progress no event is sent.
    const bool editing = GetEditControl() != nullptr;
    CKoViewCore* v = view ? view : GetEditingView();
    CKoText::EndEdit(view);
    if (!editing || !m_owner) return;
    CXNode* owner = m_owner;
    owner->PlaceLabels();
    if (CTeskEventTarget* c = ControlOf(v)) c->ObjectEvent(EvOnLabelEdited, owner);
}

// ---- CTeskPort -----------------------------------------------------------------------------

void CTeskPort::CopyTo(CKoObject& copy) const
{
    CKoPort::CopyTo(copy);
    auto& p = static_cast<CTeskPort&>(copy);
    p.PortIndex = PortIndex;
    p.m_dockfield = m_dockfield;
    p.SetOutput(IsOutput() ? 1 : 0);
}

void CTeskPort::SetDockfield(bool on)
{
    m_dockfield = on;
    Invalidate(true);
}

int CTeskPort::GetGlyphPair() const
{
    // Pair 1 is the dockfield glyph, shown only while a port that takes links has none. The flag
    // itself stays set, so the glyph returns when the last link leaves.
    return m_dockfield && !IsOutput() && GetLinks().empty() ? 1 : 0;
}

bool CTeskPort::CanAcceptLink() const
{
    const auto& links = GetLinks();
    // The first link decides for the whole port: if it is a MultiLink, further links are accepted
    // whatever the limit. Otherwise a limit of 1 admits a link only to an empty port.
    if (!links.empty())
        if (auto* first = dynamic_cast<CTeskLink*>(links.front()); first && first->MultiLink) return true;
    return int(links.size()) < GetLinkLimit();
}

void CTeskPort::AddLink(CKoLink* link)
{
    CKoPort::AddLink(link);
    Invalidate(true);
}

void CTeskPort::RemoveLink(CKoLink* link)
{
    CKoPort::RemoveLink(link);
    Invalidate(true);
}

bool CTeskPort::OnMouseOver(const KoMouse& m)
{
    if (m.view)
        if (QWidget* w = m.view->CursorWindow()) w->setCursor(Qt::PointingHandCursor);
    return true;
}

// ---- CTeskLink -----------------------------------------------------------------------------

CTeskLink::CTeskLink(CKoPort* from, CKoPort* to, bool multi) : CKoLabeledLink(from, to), MultiLink(multi)
{
    SetResizable(false);
    SetPen(KoCustom);
    SetBrush(KoBlackBrush);
    SetBrushColor(0x00FFFFFF);
    // Needs both ports, which the base constructor has been given; with either one missing Route
    // returns without setting points.
    Route();
}

void CTeskLink::CopyTo(CKoObject& copy) const
{
    CKoLabeledLink::CopyTo(copy);
    auto& l = static_cast<CTeskLink&>(copy);
    l.UserData = UserData;
    l.MinLengthMultiplier = MinLengthMultiplier;
    l.Weight = Weight;
    l.MultiLink = MultiLink;
}

// Replaces the points with a right-angled route. From (100, 300) to an input at (500, 200) with
// offset 20 it runs through (480, 300) and (480, 200), entering from the left.
void CTeskLink::Route()
{
    CKoPort* from = GetFromPort();
    CKoPort* to = GetToPort();
    if (!from || !to) return;
    const KoPoint s = from->GetFromLinkPoint();
    const KoPoint e = to->GetToLinkPoint();
    ClearPoints();
    AddPoint(s.x, s.y);
    // Help ports are created with spot 2 and are entered vertically, so a single corner straight
    // above or below the port is enough.
    if (to->GetToSpot() == 2) {
        AddPoint(e.x, s.y);
    } else {
        int offset = 10;
        auto* node = dynamic_cast<CXNode*>(to->GetParent());
        // If the port is not among the node's inputs the index is -1, and GetLinkEntryOffset
        // answers with the plain 10.
        if (auto* port = dynamic_cast<CTeskPort*>(to); port && node)
            offset = node->GetLinkEntryOffset(node->IndexOfInputPort(port), s.y);
        const int x = e.x - offset;
        AddPoint(x, s.y);
        AddPoint(x, e.y);
    }
    AddPoint(e.x, e.y);
    RecomputeBounds();
    // PositionLabel reads the first two points, so the route must be complete by now.
    PositionLabels();
}

// The tips stay at the ports (the kit's), so bounds recomputed without a new route do
// not shorten the link a second time.
KoPoint CTeskLink::GetHeadBasePoint() const
{
    const int n = GetPointCount();
    return n >= 2 ? GetPoint(n - 2) : GetPoint(0);
}

KoPoint CTeskLink::GetTailBasePoint() const { return GetPointCount() >= 2 ? GetPoint(1) : GetPoint(0); }

void CTeskLink::PositionLabel(CKoLinkText* label, int index, int count)
{
    (void)index;
    if (!label) return;
    // Only a lone label sits on the link, at the middle of its first segment: between (100, 300)
    // and (480, 300) that is (290, 300).
    if (count != 1) {
        label->SetSpotLocation(1, 0, 0);
        return;
    }
    if (GetPointCount() < 2) return;
    const KoPoint a = GetPoint(0), b = GetPoint(1);
    label->SetSpotLocation(0, a.x + (b.x - a.x) / 2, a.y + (b.y - a.y) / 2);
}

void CTeskLink::LabelEdited(CKoLinkText*, CKoViewCore* view)
{
    if (CTeskEventTarget* c = ControlOf(view)) c->ObjectEvent(EvOnLinkLabelEdited, this);
}

void CTeskLink::AddSelectionHandles(CKoSelection& selection)
{
    // The constructor makes links not resizable, so selection normally shows as a highlight 10
    // wider than the pen instead of handles.
    if (!IsResizable()) {
        SetHighlightColor(0x0000FAFA);
        SetHighlightWidth(GetPenWidth() + 10);
    } else {
        CKoLink::AddSelectionHandles(selection);
    }
    if (CTeskEventTarget* c = ControlOf(selection.GetView())) c->ObjectEvent(EvOnLinkGainedSelection, this);
}

void CTeskLink::RemoveSelectionHandles(CKoSelection& selection)
{
    CKoLink::RemoveSelectionHandles(selection);
    if (CTeskEventTarget* c = ControlOf(selection.GetView())) c->ObjectEvent(EvOnLostSelection, this);
}

// Calls the kit's version directly: hiding handles for a moment is no loss of selection, so the
// host gets no OnLostSelection.
void CTeskLink::HideSelectionHandles(CKoSelection& selection) { CKoLink::RemoveSelectionHandles(selection); }

bool CTeskLink::OnClick(const KoMouse& m)
{
    if (CTeskEventTarget* c = ControlOfMouse(m)) c->ObjectEvent(EvOnClickLink, this);
    return false;
}

bool CTeskLink::OnDoubleClick(const KoMouse& m)
{
    if (CTeskEventTarget* c = ControlOfMouse(m)) c->ObjectEvent(EvOnDblClickLink, this);
    return false;
}

bool CTeskLink::OnButtonDown(const KoMouse& m)
{
    if (CTeskEventTarget* c = ControlOfMouse(m)) c->ObjectEvent(EvOnButtonDownLink, this);
    return false;
}

bool CTeskLink::OnButtonUp(const KoMouse& m)
{
    if (CTeskEventTarget* c = ControlOfMouse(m)) c->ObjectEvent(EvOnButtonUpLink, this);
    return false;
}

// ---- CXNode --------------------------------------------------------------------------------

CXNode::~CXNode()
{
    // The labels die with the children below; they must not call back into this node then.
    if (TopLabel) TopLabel->SetOwner(nullptr);
    if (BottomLabel) BottomLabel->SetOwner(nullptr);
    TopLabel = BottomLabel = nullptr;
    // Catches label children that are no longer TopLabel or BottomLabel but still name this node
    // as owner.
    for (CKoObject* c : Children())
        if (auto* t = dynamic_cast<CTeskText*>(c)) t->SetOwner(nullptr);
    // The lists only point at the ports, so clearing them deletes nothing.
    InputPorts.clear();
    OutputPorts.clear();
    HelpPorts.clear();
}

void CXNode::CopyTo(CKoObject& copy) const
{
    // Copies plain values only. The pointers to frame, picture, labels and ports are left out, as
    // they would lead into the source node; Clone fills them from the copy's own children.
    CKoArea::CopyTo(copy);
    auto& n = static_cast<CXNode&>(copy);
    n.BorderWidth = BorderWidth;
    n.BorderX = BorderX;
    n.BorderY = BorderY;
    n.BorderPenStyle = BorderPenStyle;
    n.BgColor = BgColor;
    n.BorderColor = BorderColor;
    n.NodeType = NodeType;
    n.UserData = UserData;
    n.Dockfield = Dockfield;
    n.SideGrown = SideGrown;
    n.PrimaryHandleColor = PrimaryHandleColor;
    n.SecondaryHandleColor = SecondaryHandleColor;
}

CKoObject* CXNode::Clone() const
{
    auto* copy = static_cast<CXNode*>(CKoArea::Clone());
    // Parts are recognised by type and, where types repeat, by child order: the first rectangle is
    // the frame and the next the marker, the first text is the top label. Initialize adds its
    // children in that order, and a change there must be matched here.
    int rectangles = 0;
    for (CKoObject* c : copy->Children()) {
        if (auto* b = dynamic_cast<CKoBitmap*>(c); b && !copy->Picture) {
            copy->Picture = b;
        } else if (auto* t = dynamic_cast<CTeskText*>(c)) {
            t->SetOwner(copy);
            if (!copy->TopLabel)
                copy->TopLabel = t;
            else if (!copy->BottomLabel)
                copy->BottomLabel = t;
        } else if (auto* p = dynamic_cast<CTeskPort*>(c)) {
            // Output is tested first, then style 1 means a help port; what remains is an input.
            // Pushing in child order keeps each list in its numbering.
            auto& list = p->IsOutput() ? copy->OutputPorts : p->GetStyle() == 1 ? copy->HelpPorts : copy->InputPorts;
            list.push_back(p);
        } else if (auto* r = dynamic_cast<CKoRectangle*>(c)) {
            (rectangles++ == 0 ? copy->Frame : copy->Marker) = r;
        }
    }
    return copy;
}

// Creates a label owned by this node but does not add it to the children; the caller does that.
// Its position is only a start, until PlaceLabels runs.
CTeskText* CXNode::MakeLabel(bool bottom, bool editable)
{
    const KoRect& r = GetBoundingRect();
    const int y = bottom ? r.bottom - (4 + BorderY) : r.top + 4 + BorderY;
    auto* label = new CTeskText(r.left, y, 0, 36, QString(), QString(), 400, false, false, 2, true, editable);
    label->SetOwner(this);
    label->SetSelectable(false);
    label->SetMovable(false);
    label->SetResizable(false);
    return label;
}

bool CXNode::Initialize(int x, int y, int cx, int cy, KoPicture* picture, int borderWidth, int inports,
                        int outports, int helpports)
{
    CKoDocument* doc = GetDocument();
    // The defaults below come from the document's view, so the node must already be in a document;
    // otherwise nothing is created.
    if (!doc) return false;
    EnsurePortGlyphs();
    const TeskView* view = ViewOfDocument(doc);
    const bool draggable = view ? view->NodeDraggableDefault : true;
    const bool editable = view ? view->LabelEditableDefault : true;
    // These two fields have no default value, so they are filled here before a selection can use
    // them.
    PrimaryHandleColor = KoApp().GetPrimarySelectionColor();
    SecondaryHandleColor = KoApp().GetSecondarySelectionColor();

    borderWidth = KoClampWidth(borderWidth);
    BorderWidth = borderWidth;
    BorderX = PixelsToUnitsX(borderWidth);
    BorderY = PixelsToUnitsY(borderWidth);
    inports = std::max(0, inports);
    outports = std::max(0, outports);
    helpports = std::max(0, helpports);
    SetSelectable(true);
    SetMovable(draggable);
    SetResizable(false);

    auto fixed = [](CKoObject* o) {
        o->SetSelectable(false);
        o->SetMovable(false);
        o->SetResizable(false);
    };
    // The frame surrounds the picture by one border on each side. For a picture 32 pixels wide and
    // a border of 2, BorderX is 6 units and the frame is 36 pixels or 113 units wide.
    Frame = new CKoRectangle(x - BorderX, y + BorderY, PixelsToUnitsX(cx + 2 * borderWidth),
                             PixelsToUnitsY(cy + 2 * borderWidth));
    fixed(Frame);
    const KoRect fr = Frame->GetBoundingRect();
    // An empty rectangle two pixels right of the frame; its corner is the anchor for the box that
    // PrintMarkerBox works out.
    Marker = new CKoRectangle(fr.left + fr.Width() + PixelsToUnitsX(2), fr.top, 0, 0);
    fixed(Marker);
    ApplyFramePen();
    AddChildTail(Frame, false);
    AddChildTail(Marker, false);

    Picture = new CKoBitmap(x, y, cx, cy);
    Picture->SetSelectable(false);
    Picture->SetMovable(false);
    Picture->SetPicture(picture, cx, cy);
    AddChildTail(Picture, false);

    const int m = PixelsToUnitsY(5);
    const int w = PixelsToUnitsX(cx), h = PixelsToUnitsY(cy);
    auto addPort = [&](std::vector<CTeskPort*>& list, KoPoint at, int style, int toSpot, int fromSpot, int output) {
        auto* port = new CTeskPort(at, style, toSpot, fromSpot, output);
        // Taken before the push, so PortIndex equals the port's position in its list.
        port->PortIndex = int(list.size());
        port->InitializeGlyph();
        if (!output) port->SetDockfield(Dockfield);
        fixed(port);
        AddChildTail(port, false);
        list.push_back(port);
    };
    // Ports share the picture's height, but never stand closer than a glyph and a gap:
    // then they run on down the side, and the frame grows to hold them.
    const int pitch = PixelsToUnitsY(kPortPitchPixels);
    // Called only inside loops over count ports, so it does not divide by zero. At a height of 100
    // units two ports get 50 each; eight would get 12 and take the pitch of 25 instead.
    auto slot = [&](int count) { return std::max(h / count, pitch); };
    for (int i = 0; i < inports; ++i) {
        const int s = slot(inports);
        // Each port is set near the middle of its slot. With h = 100 and two inputs, m is 16 and
        // the ports stand at y + 8 - 25 = y - 17 and at y - 67.
        addPort(InputPorts, {x - PixelsToUnitsX(10), y + m / 2 - s / 2 - i * s}, 0, 5, 0, 0);
    }
    for (int i = 0; i < outports; ++i) {
        const int s = slot(outports);
        addPort(OutputPorts, {x + w, y + m / 2 - s / 2 - i * s}, 0, 0, 3, 1);
    }
    // Lower means smaller, hence the minimum. Eight inputs at pitch 25 put the last at y - 179,
    // far under a picture ending at y - 100, so the frame is stretched to one border below that
    // port. Help ports are added later and do not count.
    int lowest = fr.bottom;
    for (const auto* ports : {&InputPorts, &OutputPorts})
        for (CTeskPort* port : *ports) lowest = std::min(lowest, port->GetBoundingRect().bottom - BorderY);
    SideGrown = lowest < fr.bottom;
    if (SideGrown) Frame->SetBoundingRect(fr.left, fr.top, fr.right, lowest);
    for (int i = 0; i < helpports; ++i) {
        // Packs the help ports around the middle of the picture. Two of them on a width of 100
        // give g = 12 and offsets of 42 and 54.
        const int g = w / (4 * helpports);
        addPort(HelpPorts, {x + g * (4 * helpports - 1) / 2 + i * g, y + m}, 1, 2, 0, 0);
    }

    TopLabel = MakeLabel(false, editable);
    BottomLabel = MakeLabel(true, editable);
    TopLabel->SetBackgroundMode(false);
    BottomLabel->SetBackgroundMode(false);
    AddChildTail(TopLabel, false);
    AddChildTail(BottomLabel, false);
    RecomputeBoundingRect();
    return true;
}

void CXNode::ApplyFramePen()
{
    for (CKoRectangle* r : {Frame, Marker}) {
        // A node whose parts have not been created yet has null pointers here; the stored values
        // then wait for Initialize.
        if (!r) continue;
        r->SetPen(KoCustom);
        r->SetPenWidth(BorderWidth);
        r->SetPenStyle(BorderPenStyle);
        r->SetPenColor(BorderColor);
        r->SetBrush(KoCustom);
        r->SetBrushColor(BgColor);
    }
}

// Puts the top label above the picture and the bottom label below it, each BorderY + 4 units away;
// with a 2-pixel border that is 10 units. It does nothing until both labels and the picture exist.
void CXNode::PlaceLabels()
{
    if (!TopLabel || !BottomLabel || !Picture || LabelsFrozen || m_placing) return;
    m_placing = true;
    const KoPoint top = Picture->GetSpotLocation(2);
    KoPoint bottom = Picture->GetSpotLocation(6);
    // A frame grown for its ports carries the bottom label below them.
    if (SideGrown && Frame) bottom.y = std::min(bottom.y, Frame->GetBoundingRect().bottom + BorderY);
    TopLabel->SetSpotLocation(6, top.x, top.y + BorderY + 4);
    BottomLabel->SetSpotLocation(2, bottom.x, bottom.y - (BorderY + 4));
    RecomputeBoundingRect();
    if (CKoDocument* doc = GetDocument()) {
        // Taking the handles away and showing them again makes them follow the new bounds.
        doc->HideHandles(this);
        doc->ShowHandles(this);
    }
    m_placing = false;
}

// The size is the picture's, not that of the whole node with its labels and ports.
void CXNode::SetSize(int w, int h)
{
    if (!Picture) return;
    Picture->SetSize(w, h);
    PlaceLabels();
    // Repeated here because PlaceLabels returns early when labels are frozen or one is missing.
    RecomputeBoundingRect();
}

KoPoint CXNode::GetPictureLocation() const
{
    if (!Picture) return {0, 0};
    return {Picture->GetBoundingRect().left, Picture->GetBoundingRect().top};
}

KoSize CXNode::GetPictureSize() const
{
    if (!Picture) return {0, 0};
    return {Picture->Width(), Picture->Height()};
}

void CXNode::MovePictureTo(int x, int y)
{
    const KoPoint p = GetPictureLocation();
    const KoRect& r = GetBoundingRect();
    // Shifts the whole node by the distance the picture has to go. A picture at (100, 200) sent to
    // (150, 180) moves every edge of the node by 50 and -20.
    SetBoundingRect(r.left + x - p.x, r.top + y - p.y, r.right + x - p.x, r.bottom + y - p.y);
}

void CXNode::SetPicture(KoPicture* picture, int w, int h)
{
    if (!Picture) return;
    // The picture's own pixels are the source; the child takes their size in units.
    Picture->SetPicture(picture, w, h);
    Picture->SetSize(PixelsToUnitsX(w), PixelsToUnitsY(h));
    RecomputeBoundingRect();
}

void CXNode::SetLabelText(const QString& text, bool isbottom)
{
    // A reference to the member, so a label created below is stored in the node. Empty text
    // creates no label but does clear an existing one; a label made here is not editable.
    CTeskText*& label = isbottom ? BottomLabel : TopLabel;
    if (!label && !text.isEmpty()) {
        label = MakeLabel(isbottom, false);
        AddChildTail(label, true);
    }
    if (!label) return;
    label->SetText(text);
    PlaceLabels();
}

void CXNode::SetBorder(COLORREF color, int width, int penStyle)
{
    BorderColor = color;
    BorderWidth = KoClampWidth(width);
    width = BorderWidth;
    BorderPenStyle = penStyle;
    ApplyFramePen();
    // Links take the look of the node they leave, so only the output side is restyled; links
    // arriving at the inputs are left alone.
    for (CTeskPort* port : OutputPorts)
        for (CKoLink* link : port->GetLinks()) {
            link->SetPen(KoCustom);
            link->SetPenWidth(width);
            link->SetPenStyle(penStyle);
            link->SetPenColor(color);
            link->SetBrush(KoCustom);
            link->SetBrushColor(BgColor);
        }
    Invalidate(true);
}

void CXNode::SetBGColor(COLORREF color)
{
    BgColor = color;
    ApplyFramePen();
    Invalidate(true);
}

void CXNode::SetUnconnectedInputDockfield(bool on)
{
    Dockfield = on;
    // Connected ports get the flag too, but GetGlyphPair shows it only once their links are gone.
    for (CTeskPort* port : InputPorts) port->SetDockfield(on);
}

CKoLink* CXNode::GetInputLink(int i) const
{
    // A port may hold several links; only the first is returned. An index out of range and an
    // unconnected port both give null.
    if (i < 0 || i >= int(InputPorts.size()) || InputPorts[size_t(i)]->GetLinks().empty()) return nullptr;
    return InputPorts[size_t(i)]->GetLinks().front();
}

CXNode* CXNode::GetInputSourceNode(int i) const
{
    CKoLink* link = GetInputLink(i);
    // Null also when the link has no port at its source end or that port's parent is not a CXNode.
    if (!link || !link->GetFromPort()) return nullptr;
    return dynamic_cast<CXNode*>(link->GetFromPort()->GetParent());
}

CXNode* CXNode::GetOutputTargetNode(int i) const
{
    if (i < 0 || i >= int(OutputPorts.size()) || OutputPorts[size_t(i)]->GetLinks().empty()) return nullptr;
    CKoLink* link = OutputPorts[size_t(i)]->GetLinks().front();
    if (!link->GetToPort()) return nullptr;
    return dynamic_cast<CXNode*>(link->GetToPort()->GetParent());
}

CTeskPort* CXNode::FindInputPortOfLink(const CKoLink* link) const
{
    if (!link) return nullptr;
    for (CTeskPort* port : InputPorts)
        for (CKoLink* l : port->GetLinks())
            if (l == link) return port;
    return nullptr;
}

int CXNode::IndexOfInputPort(const CKoPort* port) const
{
    for (size_t i = 0; i < InputPorts.size(); ++i)
        if (InputPorts[i] == port) return int(i);
    return -1;
}

int CXNode::IndexOfOutputPort(const CKoPort* port) const
{
    for (size_t i = 0; i < OutputPorts.size(); ++i)
        if (OutputPorts[i] == port) return int(i);
    return -1;
}

CTeskPort* CXNode::FindFreeInputPort(int i) const
{
    // The search starts at i and does not wrap: with only port 1 free, i = 2 finds nothing. A
    // negative i starts at 0.
    for (size_t k = size_t(std::max(i, 0)); k < InputPorts.size(); ++k)
        if (InputPorts[k]->GetLinks().empty()) return InputPorts[k];
    return nullptr;
}

CTeskPort* CXNode::FindOutputPort(int i) const
{
    // Unlike the searches for free ports, this returns the port at i even if it already has links.
    const size_t k = size_t(std::max(i, 0));
    return k < OutputPorts.size() ? OutputPorts[k] : nullptr;
}

CTeskPort* CXNode::FindFreeHelpPort(int i) const
{
    for (size_t k = size_t(std::max(i, 0)); k < HelpPorts.size(); ++k)
        if (HelpPorts[k]->GetLinks().empty()) return HelpPorts[k];
    return nullptr;
}

// Tells a link how far left of input port i to turn, so that links to neighbouring ports do not
// run down the same line. y is the height at which the link starts.
int CXNode::GetLinkEntryOffset(int i, int y) const
{
    if (i < 0 || i >= int(InputPorts.size()) || InputPorts[size_t(i)]->GetLinks().empty()) return 10;
    const int portY = InputPorts[size_t(i)]->GetToLinkPoint().y;
    int offset = 10;
    const bool fromAbove = portY < y;
    // Counts connected ports from the side the link comes from, port i included. With three
    // connected inputs, a link from above turns at 20, 30 or 40 units for ports 0, 1 and 2; one
    // from below, or level with the port, at 40, 30 or 20.
    const size_t first = fromAbove ? 0 : size_t(i);
    const size_t last = fromAbove ? size_t(i) : InputPorts.size() - 1;
    for (size_t k = first; k <= last; ++k)
        if (!InputPorts[k]->GetLinks().empty()) offset += 10;
    return offset;
}

void CXNode::ForgetLabel(CTeskText* label)
{
    // Only the label that goes: the other one still belongs to the node.
    if (TopLabel == label) TopLabel = nullptr;
    if (BottomLabel == label) BottomLabel = nullptr;
}

void CXNode::GeometryChanged(const KoRect& previous)
{
    // The labels stay frozen while the base class handles the change, so PlaceLabels does not
    // interfere with children in motion. The earlier value is restored rather than false, which
    // keeps a freeze set by a caller; MoveFinished places the labels afterwards.
    const bool frozen = LabelsFrozen;
    LabelsFrozen = true;
    CKoArea::GeometryChanged(previous);
    LabelsFrozen = frozen;
}

bool CXNode::DrawObject(DrawContext& dc)
{
    if (dc.IsPrinter() && Marker && IsVisible()) dc.Rectangle(PrintMarkerBox());
    return CKoArea::DrawObject(dc);
}

KoRect CXNode::PrintMarkerBox() const
{
    const KoRect& m = Marker->GetBoundingRect();
    // A 40 x 40 box around the marker's height, so a marker at (213, 300) gives left 213, top 305,
    // right 253, bottom 265. Marker must not be null; both callers test it first.
    return KoRect{m.left, m.top + 5, m.left + 40, m.top - 35};
}

KoRect CXNode::PrintExtent() const
{
    KoRect r = GetBoundingRect().Normalized();
    // The box reaches beyond the node's own bounds, so a print area taken from those alone would
    // cut it off.
    return Marker ? r.United(PrintMarkerBox().Normalized()) : r;
}

void CXNode::AddSelectionHandles(CKoSelection& selection)
{
    CKoAppMixIn& app = KoApp();
    // The handle colours belong to the whole application. The node lends its own while the base
    // class adds the handles, then puts the old ones back before the host is told, so other
    // objects keep theirs.
    const COLORREF primary = app.GetPrimarySelectionColor(), secondary = app.GetSecondarySelectionColor();
    if (selection.GetPrimary() == this)
        app.SetPrimarySelectionColor(PrimaryHandleColor);
    else
        app.SetSecondarySelectionColor(SecondaryHandleColor);
    CKoArea::AddSelectionHandles(selection);
    app.SetPrimarySelectionColor(primary);
    app.SetSecondarySelectionColor(secondary);
    if (CTeskEventTarget* c = ControlOf(selection.GetView())) c->ObjectEvent(EvOnGainedSelection, this);
}

void CXNode::RemoveSelectionHandles(CKoSelection& selection)
{
    CKoArea::RemoveSelectionHandles(selection);
    if (CTeskEventTarget* c = ControlOf(selection.GetView())) c->ObjectEvent(EvOnLostSelection, this);
}

// No event, for the same reason as with links: the node stays selected while its handles are
// hidden.
void CXNode::HideSelectionHandles(CKoSelection& selection) { CKoArea::RemoveSelectionHandles(selection); }

bool CXNode::OnMouseOver(const KoMouse& m)
{
    if (CTeskEventTarget* c = ControlOfMouse(m)) c->ObjectPointEvent(EvOnMouseMoveOverNode, this, m.px, m.py);
    return false;
}

bool CXNode::OnClick(const KoMouse& m)
{
    if (CTeskEventTarget* c = ControlOfMouse(m)) c->ObjectEvent(EvOnClick, this);
    // The one mouse handler of the node that returns true; the others report to the host and
    // return false.
    return true;
}

bool CXNode::OnDoubleClick(const KoMouse& m)
{
    if (CTeskEventTarget* c = ControlOfMouse(m)) c->ObjectEvent(EvOnDblClick, this);
    return false;
}

bool CXNode::OnButtonDown(const KoMouse& m)
{
    if (CTeskEventTarget* c = ControlOfMouse(m)) c->ObjectEvent(EvOnButtonDown, this);
    return false;
}

bool CXNode::OnButtonUp(const KoMouse& m)
{
    if (CTeskEventTarget* c = ControlOfMouse(m)) c->ObjectEvent(EvOnButtonUp, this);
    return false;
}

}  // namespace tesk
