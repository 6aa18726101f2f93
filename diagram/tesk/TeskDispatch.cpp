// The dispatch interface of the control: one table of members with their dispatch ids and
// argument types; a generic layer checks count and types before a member runs.

#include <climits>
#include <optional>

#include "KoLabeledLink.h"
#include "KoSelection.h"
#include "TeskCtrl.h"
#include "TeskLayoutDocument.h"
#include "TeskObjects.h"
#include "TeskView.h"

namespace tesk {

using namespace kit;
using namespace vistel::com;

namespace {

using VT = VarType;
// Short names for the argument and result types in the member table. NONE stands there as the
// result type of members that return nothing; no member takes it as an argument.
constexpr VT I2 = VT::I2, I4 = VT::I4, R8 = VT::R8, BOOL_ = VT::Bool, BSTR = VT::Bstr, DISP = VT::Dispatch,
             REF = VT::ByRefI4, NONE = VT::Empty;

// Strings come in through UTF-8 and go out as UTF-16, so every text argument and text result
// crosses between the host's and Qt's string types in these two helpers.
QString Q(const Variant& v) { return QString::fromStdString(v.Utf8()); }
Variant S(const QString& s) { return Variant::Str(s.toStdU16String()); }

// A picture's natural size in screen pixels; none when the diagram cannot hold it.
std::optional<QSize> NaturalSize(const IPicture& pic)
{
    // HIMETRIC counts 2540 units to the inch and the pixels here are 96 to the inch. The sums are
    // done in long long so that the multiplication by 96 cannot overflow an int. Example: 2645
    // units give (253920 + 1270) / 2540 = 100 pixels, where plain truncation would give 99.
    const long long wh = pic.WidthHimetric(), hh = pic.HeightHimetric();
    // Negative sizes go out before the division, because adding half the divisor rounds correctly
    // only for values from zero up.
    if (wh < 0 || hh < 0) return std::nullopt;
    // Rounded: a size that came from pixels goes back to the same pixels.
    const long long w = (wh * 96 + 1270) / 2540, h = (hh * 96 + 1270) / 2540;
    // The limit is tested on the wide values; only after it has passed may they be narrowed to int
    // for the QSize below.
    if (!FitsDiagram(w) || !FitsDiagram(h)) return std::nullopt;
    return QSize(int(w), int(h));
}

// Lets the diagram hold a COM picture as a KoPicture. The adapter has a reference count of its own
// and keeps exactly one reference on the COM object, which it gives back when its own count
// reaches zero.
class ComPicture : public KoPicture {
public:
    // Takes over the reference the caller got from QueryInterface and adds none. After this the
    // caller must not release the COM pointer itself, only the adapter.
    explicit ComPicture(IPicture* p) : m_p(p) {}
    void AddRef() override { ++m_refs; }
    void Release() override
    {
        // The count is a plain int, so AddRef and Release have to stay on one thread. No member
        // may be touched after the delete.
        if (--m_refs == 0) delete this;
    }
    bool Image(QImage& out) const override { return m_p->Image(out); }

private:
    // Private, so that the adapter can neither live on the stack nor be deleted from outside;
    // Release is the way to end it.
    ~ComPicture() override { m_p->Release(); }
    IPicture* m_p;
    // Starts at one for the creator, who must call Release once after handing the picture on.
    // Skipping that call would keep the adapter and the COM picture alive for good.
    int m_refs = 1;
};

}  // namespace

// What a handler gets for one call: the control, the arguments and the place for the result. It
// owns none of them and lives on the stack of Invoke, so a handler must not keep a reference to
// it.
struct Dispatcher {
    CTeskCtrl& c;
    // The caller's own values, not copies. By-reference entries among them are the second way,
    // next to r, for a handler to return something.
    std::span<Variant> a;
    // Null when the caller does not want a result.
    Variant* r;

    // Nothing checks the index here. A handler may read only as many arguments as its table row
    // declares, because Invoke has compared the count with that row. The fallback of zero covers a
    // value that does not convert.
    std::int32_t I(size_t i) const { return a[i].AsI4().value_or(0); }
    bool B(size_t i) const { return a[i].AsBool().value_or(false); }
    double D(size_t i) const { return a[i].AsR8().value_or(0); }
    QString T(size_t i) const { return Q(a[i]); }
    // Turns the handle in argument i into an object. The typed variants below cast this result, so
    // they give null for a missing object and for one of the wrong class alike, and handlers need
    // one test for both.
    CKoObject* O(size_t i) const { return c.ObjectOf(I(i)); }
    CXNode* N(size_t i) const { return dynamic_cast<CXNode*>(O(i)); }
    CTeskLink* L(size_t i) const { return dynamic_cast<CTeskLink*>(O(i)); }
    CKoDrawable* Dr(size_t i) const { return dynamic_cast<CKoDrawable*>(O(i)); }
    CKoText* Tx(size_t i) const { return dynamic_cast<CKoText*>(O(i)); }
    TeskView* V() const { return c.View(); }
    CKoDocument* Doc() const { return c.Document(); }
    void Ret(Variant v) const
    {
        // Handlers return their value without asking whether anybody wants it; without a result
        // slot it is dropped here.
        if (r) *r = std::move(v);
    }
    void RetI(std::int32_t v) const { Ret(Variant::I4(v)); }
    void RetB(bool v) const { Ret(Variant::Bool(v)); }
    // Handlers pass null here when they found nothing, as GetNodeLabel does for a node without
    // that label, so IdOf has to accept null.
    std::int32_t Id(CKoObject* o) const { return c.IdOf(o); }

    template <class T>
    std::vector<T*> All() const
    {
        // The list is built anew on each call by walking the whole document, in the order of that
        // walk. An index into it, as GetNode and GetLink use, holds only until objects are added
        // or removed, and a host loop over GetNode walks the document once per step.
        std::vector<T*> out;
        // GetNextDeep moves pos on as it returns the object; the loop ends when pos runs out.
        for (auto pos = Doc()->GetFirstPosition(); pos;)
            if (auto* o = dynamic_cast<T*>(Doc()->GetNextDeep(pos))) out.push_back(o);
        return out;
    }
    // Without a view there is no mapping, so the pixel values are taken as document coordinates
    // unchanged.
    KoPoint ClientToDoc(int x, int y) const { return V() ? V()->ClientToDoc(QPoint(x, y)) : KoPoint{x, y}; }

    // Common part of AddIPictureDispNode and AddIPictureDispNodeNaturalSize. With natural set, cx
    // and cy are ignored and the picture's own pixel size is used. Returns the new node's handle,
    // or 0 when the picture's size is refused or the node could not be set up.
    std::int32_t AddPictureNode(int x, int y, IDispatch* disp, int border, int in, int out, int help, int cx, int cy,
                                bool natural) const
    {
        const KoPoint l = ClientToDoc(x, y);
        IPicture* pic = nullptr;
        void* p = nullptr;
        // A successful QueryInterface hands over a counted reference. From here each path must
        // either release it or give it to a ComPicture.
        if (disp && Succeeded(disp->QueryInterface(IID_IPicture, &p))) pic = static_cast<IPicture*>(p);
        int w = 0, h = 0;
        // A missing picture is reported but does not stop the call: the node is still made, with a
        // null picture and a natural size of 0 by 0.
        if (!pic) {
            c.ShowMessage("CXNode::Initialize unable to QueryInterface for IPicture");
        } else if (const auto size = NaturalSize(*pic)) {
            w = size->width();
            h = size->height();
        } else {
            // No adapter owns the picture yet, so its reference is given back directly. Nothing
            // has been added to the document at this point.
            pic->Release();
            return 0;
        }
        auto* node = new CXNode;
        // kp carries the creator's reference, which both the normal path and the catch block below
        // have to release.
        KoPicture* kp = pic ? new ComPicture(pic) : nullptr;
        Doc()->AddObject(node, true);
        // The node is in the document before it is initialized. The watch follows it from here, so
        // the code can tell afterwards whether it still exists instead of relying on the raw
        // pointer.
        const KoWatch watch(node);
        bool ok = false;
        try {
            ok = node->Initialize(l.x, l.y, w, h, kp, border, in, out, help);
            if (ok) {
                // Example: a picture of 2540 by 1270 HIMETRIC has w = 96 and h = 48, and these
                // replace the zeros that the natural-size member passes for cx and cy.
                if (natural) cx = w, cy = h;
                // cx and cy are in pixels, while the node's size is in the diagram's units.
                node->SetSize(PixelsToUnitsX(cx), PixelsToUnitsY(cy));
            }
        } catch (...) {
            // Out of memory half way: the half-built node goes, the host gets the error.
            if (kp) kp->Release();
            // Goes through the watch, as the node may already be gone. The exception then travels
            // on to Invoke, which turns it into an error code.
            KoDestroy(watch.Get());
            throw;
        }
        // Drops the creator's reference on success and on failure alike; from here the picture
        // lives on only through references that others took.
        if (kp) kp->Release();
        if (!ok || !watch) {
            KoDestroy(watch.Get());
            return 0;
        }
        return Id(node);
    }

    // Packs the choice of ports into sel: bits 0-7 pick the input port, 8-15 the output port and
    // 16-23 the help port; bit 24 makes the link end at the help port instead of the input port,
    // and bit 28 goes to the link's constructor as a flag. Example: 0x0305 joins output 3 to input
    // 5, and 0x01020300 joins output 3 to help port 2.
    std::int32_t LinkNodes(CXNode* from, CXNode* to, std::int32_t sel) const
    {
        // Unknown handles and handles of other objects arrive as null and end here, as does a link
        // from a node to itself.
        if (!from || !to || from == to) return 0;
        // Masking after the shift keeps just the eight wanted bits, also when sel is negative and
        // the shift brings in sign bits.
        CTeskPort* out = from->FindOutputPort((sel >> 8) & 0xFF);
        CTeskPort* in = (sel & (1 << 24)) ? to->FindFreeHelpPort((sel >> 16) & 0xFF) : to->FindFreeInputPort(sel & 0xFF);
        // Both ports are looked up before the link is created, so a failed search leaves the
        // document unchanged.
        if (!out || !in) return 0;
        auto* link = new CTeskLink(out, in, (sel & (1 << 28)) != 0);
        Doc()->AddObject(link, true);
        return Id(link);
    }
};

using Handler = void (*)(Dispatcher&);
// One row of the table: the description the host can read and the code that runs. Keeping them
// together means the type check and the handler are driven by the same row.
struct Entry {
    MemberInfo info;
    Handler run;
};

// Each row becomes a lambda without captures, which is what lets it convert to the plain function
// pointer in Entry. The body is taken as variadic arguments because its commas would otherwise
// split it. A return inside a body leaves that handler only.
#define M(id, name, res, args, ...) {{id, name, InvokeKind::Method, res, args}, [](Dispatcher & d) { (void)d; __VA_ARGS__; }}
// A property read has no arguments and gives its value through the result.
#define PG(id, name, type, ...) {{id, name, InvokeKind::PropertyGet, type, {}}, [](Dispatcher & d) { (void)d; __VA_ARGS__; }}
// A property write has one argument, the new value, which its handler reads as argument 0. It
// shares the id with the matching read; the kind tells them apart.
#define PP(id, name, type, ...) {{id, name, InvokeKind::PropertyPut, NONE, {type}}, [](Dispatcher & d) { (void)d; __VA_ARGS__; }}
// The parentheses of A(...) keep the commas of an argument list together while it passes through
// M; a bare brace list would be split into several macro arguments. A() gives the empty list.
#define A(...) std::vector<VT>{__VA_ARGS__}

// Built on the first call and shared by all controls. Invoke runs the first row whose id and kind
// both match, so a second row with the same pair would never be reached. Row order also becomes
// the member order in the type info.
static const std::vector<Entry>& Table()
{
    static const std::vector<Entry> table = {
        // Nodes.
        M(13, "AddNode", I4, A(I2, I2, I2, I2, BSTR), {
            auto* n = new CXNode;
            d.Doc()->AddObject(n, true);
            d.RetI(d.Id(n));
        }),
        M(79, "AddIPictureDispNode", I4, A(I2, I2, I2, I2, DISP, I4),
          d.RetI(d.AddPictureNode(d.I(0), d.I(1), d.a[4].AsDispatch(), d.I(5), 1, 1, 0, d.I(2), d.I(3), false))),
        M(123, "AddIPictureDispNodeNaturalSize", I4, A(I2, I2, DISP, I4, I2, I2, I2),
          d.RetI(d.AddPictureNode(d.I(0), d.I(1), d.a[2].AsDispatch(), d.I(3), d.I(4), d.I(5), d.I(6), 0, 0, true))),
        M(82, "SetIPictureDisp", NONE, A(I4, DISP), {
            CXNode* n = d.N(0);
            void* p = nullptr;
            IDispatch* disp = d.a[1].AsDispatch();
            if (!n || !disp || !Succeeded(disp->QueryInterface(IID_IPicture, &p))) return;
            auto* pic = static_cast<IPicture*>(p);
            const auto size = NaturalSize(*pic);
            if (!size) {
                // The size was refused before an adapter existed, so the reference from
                // QueryInterface is released here. The node keeps the picture it had.
                pic->Release();
                return;
            }
            KoPicture* kp = new ComPicture(pic);
            n->SetPicture(kp, size->width(), size->height());
            kp->Release();
        }),
        M(20, "DeleteNode", NONE, A(I4), if (CKoObject* o = d.O(0); o && !o->GetParent()) KoDestroy(o)),
        M(21, "DeleteLink", NONE, A(I4), if (CKoObject* o = d.O(0); o && !o->GetParent()) KoDestroy(o)),
        M(120, "DeleteContents", NONE, A(), d.Doc()->DeleteContents()),
        M(15, "AddUserData", NONE, A(I4, I4), if (CXNode* n = d.N(0)) n->UserData = d.I(1)),
        M(18, "GetUserData", I4, A(I4), d.RetI(d.N(0) ? d.N(0)->UserData : 0)),
        M(132, "SetNodeType", NONE, A(I4, I4), if (CXNode* n = d.N(0)) n->NodeType = d.I(1)),
        M(133, "GetNodeType", I4, A(I4), d.RetI(d.N(0) ? d.N(0)->NodeType : 0)),
        M(22, "GetLabel", BSTR, A(I4, BOOL_), {
            CXNode* n = d.N(0);
            // True picks the bottom label, false the top one, the same way round as in
            // GetNodeLabel. Either pointer can be null.
            CTeskText* t = n ? (d.B(1) ? n->BottomLabel : n->TopLabel) : nullptr;
            // An unknown node, a missing label and an empty label all read as an empty string.
            d.Ret(S(t ? t->GetText() : QString()));
        }),
        M(23, "SetLabel", NONE, A(I4, BSTR, BOOL_), if (CXNode* n = d.N(0)) n->SetLabelText(d.T(1), d.B(2))),
        M(66, "GetNodeLabel", I4, A(I4, BOOL_), {
            CXNode* n = d.N(0);
            CTeskText* t = n ? (d.B(1) ? n->BottomLabel : n->TopLabel) : nullptr;
            d.RetI(d.Id(t));
        }),
        M(24, "SetPosition", NONE, A(I4, I4, I4), {
            CXNode* n = d.N(0);
            if (!n || !d.V()) return;
            const QPoint scroll = d.V()->ScrollPosition();
            auto client = [](long long v) { return int(std::clamp<long long>(v, INT_MIN, INT_MAX)); };
            const KoPoint l = d.ClientToDoc(client((long long)d.I(1) - scroll.x()), client((long long)d.I(2) - scroll.y()));
            d.Doc()->HideHandles(n);
            n->MovePictureTo(l.x, l.y);
            d.Doc()->ShowHandles(n);
        }),
        M(25, "SetSize", NONE, A(I4, I4, I4), if (CXNode* n = d.N(0)) n->SetSize(PixelsToUnitsX(d.I(1)), PixelsToUnitsY(d.I(2)))),
        M(26, "GetXPos", I4, A(I4), {
            CXNode* n = d.N(0);
            // Positions are seen by the host as client pixels plus scroll offset, the reverse of
            // SetPosition, which subtracts the offset. With a scroll of 30, setting 100 places the
            // picture at client 70, and reading gives 70 + 30 = 100, apart from rounding in the
            // mapping. The 0 returned without node or view is also a possible position.
            d.RetI(n && d.V() ? d.V()->DocToClient(n->GetPictureLocation()).x() + d.V()->ScrollPosition().x() : 0);
        }),
        M(27, "GetYPos", I4, A(I4), {
            CXNode* n = d.N(0);
            d.RetI(n && d.V() ? d.V()->DocToClient(n->GetPictureLocation()).y() + d.V()->ScrollPosition().y() : 0);
        }),
        M(28, "GetWidth", I4, A(I4), {
            CXNode* n = d.N(0);
            d.RetI(n && d.V() ? d.V()->ClientMapping().WidthToDevice(n->GetPictureSize().cx) : 0);
        }),
        M(29, "GetHeight", I4, A(I4), {
            CXNode* n = d.N(0);
            d.RetI(n && d.V() ? d.V()->ClientMapping().HeightToDevice(n->GetPictureSize().cy) : 0);
        }),
        M(124, "SetBorder", NONE, A(I4, I4, I4, I4), if (CXNode* n = d.N(0)) n->SetBorder(COLORREF(d.I(1)), d.I(2), d.I(3))),
        M(125, "SetBGColor", NONE, A(I4, I4), if (CXNode* n = d.N(0)) n->SetBGColor(COLORREF(d.I(1)))),
        M(126, "GetBorderColor", I4, A(I4), d.RetI(d.N(0) ? std::int32_t(d.N(0)->BorderColor) : 0)),
        M(127, "GetBorderWidth", I4, A(I4), d.RetI(d.N(0) ? d.N(0)->BorderWidth : 0)),
        M(128, "GetBGColor", I4, A(I4), d.RetI(d.N(0) ? std::int32_t(d.N(0)->BgColor) : 0)),
        M(129, "GetBorderPenStyle", I4, A(I4), d.RetI(d.N(0) ? d.N(0)->BorderPenStyle : 0)),
        M(134, "GetInports", I4, A(I4), d.RetI(d.N(0) ? int(d.N(0)->InputPorts.size()) : 0)),
        M(138, "SetUnconnectedInputDockfield", NONE, A(I4, BOOL_), if (CXNode* n = d.N(0)) n->SetUnconnectedInputDockfield(d.B(1))),
        M(139, "GetUnconnectedInputDockfield", BOOL_, A(I4), d.RetB(d.N(0) && d.N(0)->Dockfield)),
        M(83, "ScrollToNode", NONE, A(I4), if (d.V() && d.N(0)) d.V()->ScrollToShow(d.N(0))),
        // Connections.
        M(34, "LinkNodes", I4, A(I4, I4, I4), d.RetI(d.LinkNodes(d.N(0), d.N(1), d.I(2)))),
        M(43, "LinkNodesEx", I4, A(I4, I4, I4, I4, I4, I4, I4), {
            const std::int32_t id = d.LinkNodes(d.N(0), d.N(1), d.I(2));
            // The pen is set only when the handle leads to a link. After a failed LinkNodes the id
            // is 0, which is then returned as the result.
            if (auto* l = dynamic_cast<CTeskLink*>(d.c.ObjectOf(id))) {
                l->SetPenWidth(d.I(3));
                l->SetPenStyle(d.I(4));
                l->SetPenColor(COLORREF(d.I(5)));
            }
            d.RetI(id);
        }),
        M(17, "GetConnectedNode", I4, A(I4, I4), d.RetI(d.N(0) ? d.Id(d.N(0)->GetInputSourceNode(d.I(1))) : 0)),
        M(135, "GetConnectionTo", I4, A(I4, I4), d.RetI(d.N(0) ? d.Id(d.N(0)->GetInputSourceNode(d.I(1))) : 0)),
        M(141, "GetOutputConnectionTo", I4, A(I4, I4), d.RetI(d.N(0) ? d.Id(d.N(0)->GetOutputTargetNode(d.I(1))) : 0)),
        M(19, "GetConnectionLink", I4, A(I4, I4), d.RetI(d.N(0) ? d.Id(d.N(0)->GetInputLink(d.I(1))) : 0)),
        M(136, "GetInputPortIndex", I4, A(I4, I4), {
            CXNode* n = d.N(0);
            CTeskLink* l = d.L(1);
            // The port holding the link is found first, then its position among the inputs. A
            // wrong handle gives -1 and not 0, because 0 would look like the first port.
            d.RetI(n && l ? n->IndexOfInputPort(n->FindInputPortOfLink(l)) : -1);
        }),
        M(16, "GetConnectedNodeCount", I4, A(I4), d.RetI(0)),
        M(137, "GetPortIndexAt", I4, A(I2, I2, REF, REF), {
            std::int32_t* outnode = d.a[2].AsRefI4();
            std::int32_t* type = d.a[3].AsRefI4();
            CXNode* node = nullptr;
            int porttype = 0;
            const int index = d.V() ? d.V()->PortIndexAtPoint(d.I(0), d.I(1), node, porttype) : -1;
            if (outnode) *outnode = d.Id(node);
            if (type) *type = porttype;
            d.RetI(index);
        }),
        M(121, "GetNodeAt", I4, A(I2, I2), d.RetI(d.V() ? d.Id(d.V()->NodeAtPoint(d.I(0), d.I(1))) : 0)),
        // Links and their labels.
        M(98, "GetLinkFromNode", I4, A(I4), {
            CTeskLink* l = d.L(0);
            // A port belongs to the node that is its parent. A missing port gives 0 directly; a
            // parent of another class becomes null in the cast and goes through Id.
            d.RetI(l && l->GetFromPort() ? d.Id(dynamic_cast<CXNode*>(l->GetFromPort()->GetParent())) : 0);
        }),
        M(99, "GetLinkToNode", I4, A(I4), {
            CTeskLink* l = d.L(0);
            d.RetI(l && l->GetToPort() ? d.Id(dynamic_cast<CXNode*>(l->GetToPort()->GetParent())) : 0);
        }),
        M(80, "AddLinkUserData", NONE, A(I4, I4), if (CTeskLink* l = d.L(0)) l->UserData = d.I(1)),
        M(81, "GetLinkUserData", I4, A(I4), d.RetI(d.L(0) ? d.L(0)->UserData : 0)),
        M(69, "SetLinkArrowheads", NONE, A(I4, I4), if (CTeskLink* l = d.L(0)) l->SetArrowheads(d.I(1) & 1, d.I(1) & 2)),
        M(70, "GetLinkArrowheads", I4, A(I4), {
            CTeskLink* l = d.L(0);
            // Bit 0 stands for the tail and bit 1 for the head, as SetLinkArrowheads reads them,
            // so a link with both arrows gives 3.
            d.RetI(l ? (l->ArrowAtTail() ? 1 : 0) | (l->ArrowAtHead() ? 2 : 0) : 0);
        }),
        M(89, "SetLinkWeight", NONE, A(I4, R8), if (CTeskLink* l = d.L(0)) l->Weight = d.D(1)),
        M(90, "SetLinkMinLengthMultiplier", NONE, A(I4, I4), if (CTeskLink* l = d.L(0)) l->MinLengthMultiplier = d.I(1)),
        M(122, "AutoStrokeLink", NONE, A(I4), {
            // The class is checked too: a node handle is no link to route.
            if (CTeskLink* l = d.L(0)) {
                l->Route();
                if (d.V()) d.V()->UpdateWindow();
            }
        }),
        M(44, "AddLinkLabel", I4, A(I4, BSTR, BOOL_), {
            CTeskLink* l = d.L(0);
            if (!l) return d.RetI(0);
            CKoLinkText* t = l->CreateLabel(d.T(1), d.B(2));
            l->AddLabel(t);
            d.RetI(d.Id(t));
        }),
        M(45, "DeleteLinkLabel", NONE, A(I4), if (auto* t = dynamic_cast<CKoLinkText*>(d.O(0))) KoDestroy(t)),
        M(46, "GetLinkLabelCount", I4, A(I4), d.RetI(d.L(0) ? int(d.L(0)->Labels().size()) : 0)),
        M(47, "GetLinkLabel", I4, A(I4, I4), {
            CTeskLink* l = d.L(0);
            const int i = d.I(1);
            d.RetI(l && i >= 0 && i < int(l->Labels().size()) ? d.Id(l->Labels()[size_t(i)]) : 0);
        }),
        // Drawing attributes.
        M(48, "SetPenColor", NONE, A(I4, I4), if (auto* o = d.Dr(0)) o->SetPenColor(COLORREF(d.I(1)))),
        M(49, "SetPenWidth", NONE, A(I4, I4), if (auto* o = d.Dr(0)) o->SetPenWidth(d.I(1))),
        M(50, "SetPenStyle", NONE, A(I4, I4), if (auto* o = d.Dr(0)) o->SetPenStyle(d.I(1))),
        M(51, "GetPenColor", I4, A(I4), d.RetI(d.Dr(0) ? std::int32_t(d.Dr(0)->GetPenColor()) : 0)),
        M(52, "GetPenWidth", I4, A(I4), d.RetI(d.Dr(0) ? d.Dr(0)->GetPenWidth() : 0)),
        M(53, "GetPenStyle", I4, A(I4), d.RetI(d.Dr(0) ? d.Dr(0)->GetPenStyle() : 0)),
        M(54, "SetBrushColor", NONE, A(I4, I4), if (auto* o = d.Dr(0)) o->SetBrushColor(COLORREF(d.I(1)))),
        M(55, "GetBrushColor", I4, A(I4), d.RetI(d.Dr(0) ? std::int32_t(d.Dr(0)->GetBrushColor()) : 0)),
        M(56, "SetTextColor", NONE, A(I4, I4), if (auto* t = d.Tx(0)) t->SetTextColor(COLORREF(d.I(1)))),
        M(57, "GetTextColor", I4, A(I4), d.RetI(d.Tx(0) ? std::int32_t(d.Tx(0)->GetTextColor()) : 0)),
        M(58, "SetTextFont", NONE, A(I4, BSTR), if (auto* t = d.Tx(0)) t->SetFaceName(d.T(1))),
        M(59, "GetTextFont", BSTR, A(I4), d.Ret(S(d.Tx(0) ? d.Tx(0)->GetFaceName() : QString()))),
        M(60, "SetTextSize", NONE, A(I4, I4), if (auto* t = d.Tx(0)) t->SetFontHeight(d.I(1))),
        M(61, "GetTextSize", I4, A(I4), d.RetI(d.Tx(0) ? d.Tx(0)->GetFontHeight() : 0)),
        M(71, "GetTextString", BSTR, A(I4), d.Ret(S(d.Tx(0) ? d.Tx(0)->GetText() : QString()))),
        M(72, "SetTextString", NONE, A(I4, BSTR), if (auto* t = d.Tx(0)) t->SetText(d.T(1))),
        // Selection.
        M(76, "Select", I4, A(I4), {
            // The selection belongs to the view, so without one there is nothing to select in or
            // to count.
            if (!d.V()) return d.RetI(0);
            CKoObject* o = d.O(0);
            // Only a node or link without a parent is selected. Since one of the casts succeeded
            // for the same handle, o is not null here. For anything else the selection stays as it
            // was and the result is simply its present count.
            if ((d.N(0) || d.L(0)) && !o->GetParent()) d.V()->GetSelection().Select(o);
            d.RetI(d.V()->GetSelection().GetCount());
        }),
        M(77, "SelectExtend", I4, A(I4), {
            if (!d.V()) return d.RetI(0);
            if (d.N(0) || d.L(0)) d.V()->GetSelection().Extend(d.O(0));
            d.RetI(d.V()->GetSelection().GetCount());
        }),
        M(37, "SelectNode", NONE, A(I4), if (d.V() && d.N(0)) d.V()->GetSelection().Select(d.N(0))),
        M(93, "SelectClear", NONE, A(I4), {
            if (!d.V()) return;
            // Handle 0 clears the whole selection; another handle takes just that object out, and
            // one that leads to no object changes nothing.
            if (d.I(0) == 0)
                d.V()->ClearSelection();
            else if (CKoObject* o = d.O(0))
                d.V()->GetSelection().Unselect(o);
        }),
        M(36, "GetPrimarySelectedNode", I4, A(), d.RetI(d.V() ? d.Id(dynamic_cast<CXNode*>(d.V()->GetSelection().GetPrimary())) : 0)),
        M(88, "IsSelected", BOOL_, A(I4), d.RetB(d.V() && d.O(0) && d.V()->GetSelection().IsSelected(d.O(0)))),
        M(67, "GetSelectionCount", I4, A(), d.RetI(d.V() ? d.V()->GetSelection().GetCount() : 0)),
        M(68, "GetSelection", I4, A(I4), {
            const int i = d.I(0);
            // The index has to be checked before the iterator is moved, as stepping past the end
            // is undefined.
            if (!d.V() || i < 0 || i >= d.V()->GetSelection().GetCount()) return d.RetI(0);
            // The selection is stepped through from the start rather than indexed. The order
            // covers all selected objects; GetNodeSelection and GetLinkSelection count only their
            // own class.
            d.RetI(d.Id(*std::next(d.V()->GetSelection().Objects().begin(), i)));
        }),
        M(84, "GetNodeSelectionCount", I4, A(), {
            int n = 0;
            if (d.V())
                for (CKoObject* o : d.V()->GetSelection().Objects()) n += dynamic_cast<CXNode*>(o) != nullptr;
            d.RetI(n);
        }),
        M(85, "GetNodeSelection", I4, A(I4), {
            int i = d.I(0);
            if (d.V() && i >= 0)
                for (CKoObject* o : d.V()->GetSelection().Objects())
                    if (dynamic_cast<CXNode*>(o) && i-- == 0) return d.RetI(d.Id(o));
            d.RetI(0);
        }),
        M(86, "GetLinkSelectionCount", I4, A(), {
            int n = 0;
            if (d.V())
                for (CKoObject* o : d.V()->GetSelection().Objects()) n += dynamic_cast<CTeskLink*>(o) != nullptr;
            d.RetI(n);
        }),
        M(87, "GetLinkSelection", I4, A(I4), {
            int i = d.I(0);
            if (d.V() && i >= 0)
                for (CKoObject* o : d.V()->GetSelection().Objects())
                    if (dynamic_cast<CTeskLink*>(o) && i-- == 0) return d.RetI(d.Id(o));
            d.RetI(0);
        }),
        M(14, "DeleteSelected", NONE, A(), {
            if (!d.V()) return;
            // The host may rebuild the diagram in its handlers: delete what was selected
            // when the command began, by handle, and only what is still there.
            std::vector<std::int32_t> ids;
            for (CKoObject* o : d.V()->GetSelection().Objects()) ids.push_back(d.Id(o));
            for (std::int32_t id : ids) {
                // Looked up again in each round, because the events fired for earlier objects, or
                // their deletion, may have removed this one too.
                CKoObject* o = d.c.ObjectOf(id);
                if (!o) continue;
                const bool node = dynamic_cast<CXNode*>(o), link = dynamic_cast<CTeskLink*>(o);
                // Read before the object is destroyed, since the delete event below still reports
                // it. The static casts rest on the dynamic casts just above. Objects that are
                // neither node nor link report -1.
                std::int32_t user = node ? static_cast<CXNode*>(o)->UserData : link ? static_cast<CTeskLink*>(o)->UserData : -1;
                if (node || link) {
                    std::int32_t enable = 1;
                    // The host gets a pointer to the local variable and can write 0 to refuse, so
                    // the event has to be handled before FireRaw returns.
                    d.c.FireRaw(EvOnPreDelete, {Variant::I4(id), Variant::I4(user), Variant::RefI4(&enable)});
                    // A refusal ends the whole command, not just this object. With three selected
                    // and a refusal at the second, the first is already deleted and the other two
                    // stay.
                    if (enable == 0) return;
                    // The handler may have deleted the object itself, which would leave the old
                    // pointer dangling. In that case no delete event is fired from here.
                    o = d.c.ObjectOf(id);
                    if (!o) continue;
                }
                KoDestroy(o);
                // Fired after the object is gone, so the host receives numbers it can match with
                // its own data, not a handle it could still use. Objects other than nodes and
                // links get this event without the one before it.
                d.c.FireRaw(EvOnDelete, {Variant::I4(id), Variant::I4(user)});
            }
        }),
        M(94, "SetNodePrimarySelectionColor", NONE, A(I4, I4, I4, I4, REF, REF, REF), {
            CXNode* n = d.N(0);
            if (!n) return;
            const COLORREF old = n->PrimaryHandleColor;
            n->PrimaryHandleColor = KoRgb(d.I(1), d.I(2), d.I(3));
            if (auto* p = d.a[4].AsRefI4()) *p = int(old & 0xFF);
            if (auto* p = d.a[5].AsRefI4()) *p = int((old >> 8) & 0xFF);
            if (auto* p = d.a[6].AsRefI4()) *p = int((old >> 16) & 0xFF);
        }),
        M(96, "SetNodeSecondarySelectionColor", NONE, A(I4, I4, I4, I4, REF, REF, REF), {
            CXNode* n = d.N(0);
            if (!n) return;
            const COLORREF old = n->SecondaryHandleColor;
            n->SecondaryHandleColor = KoRgb(d.I(1), d.I(2), d.I(3));
            if (auto* p = d.a[4].AsRefI4()) *p = int(old & 0xFF);
            if (auto* p = d.a[5].AsRefI4()) *p = int((old >> 8) & 0xFF);
            if (auto* p = d.a[6].AsRefI4()) *p = int((old >> 16) & 0xFF);
        }),
        // Enumeration.
        M(112, "GetObjectCount", I4, A(), d.RetI(int(d.All<CXNode>().size() + d.All<CTeskLink>().size()))),
        M(113, "GetObject", I4, A(I4), {
            std::vector<CKoObject*> all;
            for (auto pos = d.Doc()->GetFirstPosition(); pos;)
                if (CKoObject* o = d.Doc()->GetNextDeep(pos); dynamic_cast<CXNode*>(o) || dynamic_cast<CTeskLink*>(o))
                    all.push_back(o);
            const int i = d.I(0);
            d.RetI(i >= 0 && i < int(all.size()) ? d.Id(all[size_t(i)]) : 0);
        }),
        M(114, "GetNodeCount", I4, A(), d.RetI(int(d.All<CXNode>().size()))),
        M(115, "GetNode", I4, A(I4), {
            const auto all = d.All<CXNode>();
            const int i = d.I(0);
            d.RetI(i >= 0 && i < int(all.size()) ? d.Id(all[size_t(i)]) : 0);
        }),
        M(116, "GetLinkCount", I4, A(), d.RetI(int(d.All<CTeskLink>().size()))),
        M(117, "GetLink", I4, A(I4), {
            const auto all = d.All<CTeskLink>();
            const int i = d.I(0);
            d.RetI(i >= 0 && i < int(all.size()) ? d.Id(all[size_t(i)]) : 0);
        }),
        M(38, "IsNode", BOOL_, A(I4), d.RetB(d.N(0) != nullptr)),
        M(42, "IsLink", BOOL_, A(I4), d.RetB(d.L(0) != nullptr)),
        // Zoom and view.
        M(64, "ZoomSetScale", I4, A(I4), {
            if (!d.V()) return d.RetI(0);
            d.V()->SetZoom(d.I(0), 0.8);
            d.RetI(d.V()->GetZoom());
        }),
        M(65, "ZoomGetScale", I4, A(), d.RetI(d.V() ? d.V()->GetZoom() : 0)),
        M(63, "ZoomToFit", I4, A(), {
            if (!d.V()) return d.RetI(0);
            d.V()->ZoomToFitMinimum(6);
            // Read back from the view, so the host learns the zoom that was really set. The other
            // zoom commands answer the same way.
            d.RetI(d.V()->GetZoom());
        }),
        M(62, "ZoomToFitSelection", I4, A(), {
            if (!d.V()) return d.RetI(0);
            d.V()->ZoomToFitSelection();
            d.RetI(d.V()->GetZoom());
        }),
        M(91, "ZoomBirdsEyeView", NONE, A(BOOL_), if (d.V()) d.V()->BeginBirdsEyeView(d.B(0))),
        M(92, "ZoomBirdsEyeViewCancel", NONE, A(), if (d.V()) d.V()->EndBirdsEyeView(true)),
        M(97, "EnableRMBZoom", NONE, A(BOOL_), if (d.V()) d.V()->RMBZoomEnabled = d.B(0)),
        // Defaults.
        M(100, "SetArrowAtHeadDefault", NONE, A(BOOL_), if (d.V()) d.V()->ApplyArrowAtHeadDefault(d.B(0))),
        M(101, "GetArrowAtHeadDefault", BOOL_, A(), d.RetB(d.V() && d.V()->ArrowAtHeadDefault)),
        M(102, "SetArrowAtTailDefault", NONE, A(BOOL_), if (d.V()) d.V()->ApplyArrowAtTailDefault(d.B(0))),
        M(103, "GetArrowAtTailDefault", BOOL_, A(), d.RetB(d.V() && d.V()->ArrowAtTailDefault)),
        M(104, "SetLabelEditableDefault", NONE, A(BOOL_), if (d.V()) d.V()->ApplyLabelEditableDefault(d.B(0))),
        M(105, "GetLabelEditableDefault", BOOL_, A(), d.RetB(d.V() && d.V()->LabelEditableDefault)),
        M(106, "SetNodeDraggableDefault", NONE, A(BOOL_), if (d.V()) d.V()->ApplyNodeDraggableDefault(d.B(0))),
        M(107, "GetNodeDraggableDefault", BOOL_, A(), d.RetB(d.V() && d.V()->NodeDraggableDefault)),
        M(108, "SetNodeResizableDefault", NONE, A(BOOL_), if (d.V()) d.V()->ApplyNodeResizableDefault(d.B(0))),
        M(109, "GetNodeResizableDefault", BOOL_, A(), d.RetB(d.V() && d.V()->NodeResizableDefault)),
        M(110, "SetAllowUserLinksDefault", NONE, A(BOOL_), if (d.V()) d.V()->AllowUserLinksDefault = d.B(0)),
        M(111, "GetAllowUserLinksDefault", BOOL_, A(), d.RetB(d.V() && d.V()->AllowUserLinksDefault)),
        M(95, "SetArrowheadSize", NONE, A(I4), CKoLink::SetArrowheadSize(d.I(0))),
        M(118, "SetLabelCharset", NONE, A(I4), if (d.V()) d.V()->LabelCharset = d.I(0)),
        M(119, "SetLabelFaceName", NONE, A(BSTR), if (d.V()) d.V()->LabelFaceName = d.T(0)),
        // Layout, printing, export, about box.
        M(78, "PerformLayeredLayout", NONE, A(I2, I2, I2, I2, I2, I2, I2, I2),
          PerformLayeredLayout(*d.Doc(), d.V(), d.I(0), d.I(1), d.I(2), d.I(3), d.I(4), d.I(5), d.I(6), d.I(7))),
        M(73, "PrintPages", NONE, A(I4), if (d.V()) d.V()->PrintWithScaleMode(d.I(0))),
        M(130, "SetPrintTitleText", NONE, A(BSTR), if (d.V()) d.V()->SetPrintTitle(d.T(0))),
        M(131, "SetPrintHeaderText", NONE, A(BSTR, I2, I2), if (d.V()) d.V()->SetPrintHeaderCell(d.T(0), d.I(1), d.I(2))),
        M(142, "PrintToDC", BOOL_, A(I4, I4, I4, I4), {
            const auto target = FindPaintTarget(d.I(0));
            // PrintPage takes both painter and device by reference, so each must be present before
            // it is dereferenced. An unknown target or a missing view answers false.
            if (!d.V() || !target || !target->painter || !target->device) return d.RetB(false);
            d.RetB(d.V()->PrintPage(*target->painter, *target->device, d.I(1), d.I(2), d.I(3)));
        }),
        M(74, "CopyToClipboard", NONE, A(BOOL_), d.c.CopyToClipboard()),
        M(75, "CopyToFile", BOOL_, A(BOOL_, BSTR, BSTR), d.RetB(d.c.CopyToFile(d.T(1), d.a[2].AsBstr()))),
        M(-552, "AboutBox", NONE, A(), d.c.ShowAboutBox()),
        // Members that answer without doing anything.
        M(30, "AddShapeNodeSimple", I4, A(I4, I4, I4, I4, I4), d.RetI(0)),
        M(31, "AddShapeNode", I4, A(I4, I4, BSTR, I4, I4, I4, I4, I4, I4, BSTR), d.RetI(0)),
        M(32, "SetShapeNodeBGColor", NONE, A(I4, I4), {}),
        M(33, "SetShapeNodeBorder", NONE, A(I4, I4, I4, I4), {}),
        M(35, "SetShapeNodeType", NONE, A(I4, I2, BSTR), {}),
        M(39, "IsShapeNode", BOOL_, A(I4), d.RetB(true)),
        M(40, "GetShapeNodeType", I2, A(I4), d.Ret(Variant::I2(0))),
        M(41, "GetShapeNodeImageFile", BSTR, A(I4), d.Ret(Variant::Str(std::u16string()))),
        // Properties.
        PG(1, "CanvasWidth", I4, d.RetI(d.c.CanvasWidth)),
        PP(1, "CanvasWidth", I4, { d.c.CanvasWidth = d.I(0); d.c.OnCanvasSizeChanged(); }),
        PG(2, "CanvasHeight", I4, d.RetI(d.c.CanvasHeight)),
        PP(2, "CanvasHeight", I4, { d.c.CanvasHeight = d.I(0); d.c.OnCanvasSizeChanged(); }),
        PG(3, "GridOriginX", I4, d.RetI(d.V() ? d.V()->GetGridOrigin().x : 0)),
        PP(3, "GridOriginX", I4, if (d.V()) d.V()->SetGridOrigin(d.I(0), d.V()->GetGridOrigin().y)),
        PG(4, "GridOriginY", I4, d.RetI(d.V() ? d.V()->GetGridOrigin().y : 0)),
        PP(4, "GridOriginY", I4, if (d.V()) d.V()->SetGridOrigin(d.V()->GetGridOrigin().x, d.I(0))),
        PG(5, "GridWidth", I4, d.RetI(d.V() ? d.V()->GetGridWidth() : 0)),
        PP(5, "GridWidth", I4, if (d.V()) d.V()->SetGridWidth(d.I(0))),
        PG(6, "GridHeight", I4, d.RetI(d.V() ? d.V()->GetGridHeight() : 0)),
        PP(6, "GridHeight", I4, if (d.V()) d.V()->SetGridHeight(d.I(0))),
        PG(7, "GridSkew", I4, d.RetI(d.V() ? d.V()->GetGridSkew() : 0)),
        PP(7, "GridSkew", I4, if (d.V()) d.V()->SetGridSkew(d.I(0))),
        PG(8, "GridStyle", I4, d.RetI(d.V() ? d.V()->GetGridStyle() : 0)),
        PP(8, "GridStyle", I4, if (d.V()) d.V()->SetGridStyle(d.I(0))),
        PG(9, "GridObjectSpot", I4, d.RetI(d.V() ? d.V()->GetGridObjectSpot() : 0)),
        PP(9, "GridObjectSpot", I4, if (d.V()) d.V()->SetGridObjectSpot(d.I(0))),
        PG(10, "GridSnapMove", I4, d.RetI(d.V() ? d.V()->GetGridSnapMove() : 0)),
        PP(10, "GridSnapMove", I4, if (d.V()) d.V()->SetGridSnapMove(d.I(0))),
        PG(11, "GridSnapResize", I4, d.RetI(d.V() ? d.V()->GetGridSnapResize() : 0)),
        PP(11, "GridSnapResize", I4, if (d.V()) d.V()->SetGridSnapResize(d.I(0))),
        PG(12, "BackColor", I4, d.RetI(d.Doc() ? std::int32_t(d.Doc()->GetBackgroundColor()) : 0)),
        PP(12, "BackColor", I4, { d.Doc()->SetBackgroundColor(COLORREF(d.I(0))); d.c.MarkModified(); }),
        PG(140, "MultiSelect", BOOL_, d.RetB(d.V() && d.V()->IsMultiSelectAllowed())),
        PP(140, "MultiSelect", BOOL_, if (d.V()) d.V()->SetMultiSelect(d.B(0))),
    };
    // The table is static, so references to its rows stay valid after the return.
    return table;
}

#undef M
#undef PG
#undef PP
#undef A

namespace {

// Tests whether a value can serve as the wanted type, by trying the conversion the handler will
// use later. Whole numbers and booleans share one rule, so a Bool argument also takes a number
// that converts. References are refused for plain values even where the conversion would succeed.
bool FitsType(const Variant& v, VT want)
{
    switch (want) {
    case VT::I2:
    case VT::I4:
    case VT::Bool: return v.AsI4().has_value() && v.Type() != VT::ByRefI4;
    case VT::R8: return v.AsR8().has_value() && v.Type() != VT::ByRefI4;
    // Text is not converted: a number passed for a string is a type mismatch.
    case VT::Bstr: return v.Type() == VT::Bstr;
    // An empty value counts as no object, so handlers with a picture argument must be ready for a
    // null pointer.
    case VT::Dispatch: return v.Type() == VT::Dispatch || v.Type() == VT::Empty;
    // Must be an exact match, because the handler writes through it and a converted copy would
    // lose the output.
    case VT::ByRefI4: return v.Type() == VT::ByRefI4;
    default: return true;
    }
}

// Adds the error code to the yes or no of FitsType and tells a number that is too large from a
// value of the wrong type. For an I2 argument 32767 passes, 32768 gives an overflow and text that
// is no number gives a type mismatch.
HRESULT Fits(const Variant& v, VT want)
{
    // The argument still reaches the handler as it was passed, not shortened to 16 bits, so this
    // range check is what holds an I2 argument to its declared limits.
    if (want == VT::I2 && v.AsI4() && v.Type() != VT::ByRefI4)
        return *v.AsI4() >= INT16_MIN && *v.AsI4() <= INT16_MAX ? S_OK : DISP_E_OVERFLOW;
    return FitsType(v, want) ? S_OK : DISP_E_TYPEMISMATCH;
}

}  // namespace

// Describes the members from the same table that Invoke searches, so the two cannot drift apart.
// The description is built once, shared by all controls and stays valid for the life of the
// program; callers must not free it.
const TypeInfo* CTeskCtrl::GetTypeInfo() const
{
    static const TypeInfo info = [] {
        TypeInfo t;
        t.name = "_DTesk";
        // A property that can be read and written contributes two members with the same id and
        // different kinds.
        for (const Entry& e : Table()) t.members.push_back(e.info);
        return t;
    }();
    return &info;
}

// Runs one member: find the row, check count and types, then call the handler while the control is
// held. Errors found before the handler runs leave the control and the result untouched.
HRESULT CTeskCtrl::Invoke(std::int32_t dispid, InvokeKind kind, std::span<Variant> args, Variant* result)
{
    // Comes first, so that a call from another thread never reaches the control's objects or its
    // unguarded state.
    if (std::this_thread::get_id() != m_thread) return RPC_E_WRONG_THREAD;
    for (const Entry& e : Table()) {
        // The kind has to match as well as the id. Calling id 1 as a method finds nothing,
        // although it exists as a property read and a property write.
        if (e.info.dispid != dispid || e.info.kind != kind) continue;
        // There are no optional arguments: the count must be exact. This is also what makes the
        // handlers' unchecked indexing valid.
        if (args.size() != e.info.args.size()) return DISP_E_BADPARAMCOUNT;
        // A value outside the member's type is refused as the type conversion would.
        for (size_t i = 0; i < args.size(); ++i)
            if (const HRESULT fit = Fits(args[i], e.info.args[i]); fit != S_OK) return fit;
        // Cleared only once all checks have passed. A member that returns nothing leaves it empty
        // instead of showing an old value.
        if (result) *result = Variant();
        // Handlers can fire events, and the host may drop its last reference to the control in one
        // of them. This reference keeps the control alive until the handler has returned.
        AddRef();
        Dispatcher d{*this, args, result};
        HRESULT hr = S_OK;
        try {
            e.run(d);
        } catch (...) {
            hr = DISP_E_EXCEPTION;
        }
        // May destroy the control, so nothing after this line may use its members; hr is a local
        // variable and can still be returned.
        Release();
        return hr;
    }
    return DISP_E_MEMBERNOTFOUND;
}

}  // namespace tesk
