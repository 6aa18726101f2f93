/*
 * Wraps a COM diagram control in typed C++ methods, each of which packs its arguments into
 * variants and invokes one dispatch id. Create makes a new control with its window, while Attach
 * takes over an existing one; either must come before the other calls, and Advise then connects an
 * event sink. Everything passes through Call, which stores the outcome in m_last, and the small
 * helpers below it turn the result into a plain value. Release drops the sink and all interfaces,
 * after which the object can be used again with Create or Attach.
 */
#include "TTesk.h"

#include "TTeskEvents.h"

using namespace vistel::com;

namespace {
// These helpers fix the variant type of each argument. The choice between I2 and I4 belongs to the
// control's interface, so keep it when changing a wrapper.
Variant I2(short v) { return Variant::I2(v); }
Variant I4(std::int32_t v) { return Variant::I4(v); }
Variant B(bool v) { return Variant::Bool(v); }
// Text goes out as UTF-16. A null QString becomes an empty string here, not a null one; CopyToFile
// treats that case itself.
Variant S(const QString& s) { return Variant::Str(s.toStdU16String()); }
Variant D(IDispatch* d) { return Variant::Disp(d); }
// The variant holds the address of the caller's variable, which must therefore outlive the call;
// the control can write its answer there.
Variant R(std::int32_t& v) { return Variant::RefI4(&v); }
}  // namespace

TTesk::~TTesk() { Release(); }

bool TTesk::Create(QWidget* parent)
{
    // A second call keeps the existing control and ignores the new parent. Call Release first to
    // get a fresh one.
    if (m_disp) return true;
    m_last = CoCreateInstance(ClassId, IID_IDispatch, reinterpret_cast<void**>(&m_disp));
    if (!Succeeded(m_last) || !m_disp) {
        // With the pointer cleared, a later Create tries again instead of reporting success.
        m_disp = nullptr;
        return false;
    }
    void* p = nullptr;
    // QueryInterface hands out a counted reference, so m_embed and m_points each need their own
    // Release besides that of m_disp.
    if (Succeeded(m_disp->QueryInterface(IID_IEmbeddedControl, &p))) m_embed = static_cast<IEmbeddedControl*>(p);
    p = nullptr;
    if (Succeeded(m_disp->QueryInterface(IID_IConnectionPointContainer, &p)))
        m_points = static_cast<IConnectionPointContainer*>(p);
    // A control without the embedding interface can't get a window and counts as a failure.
    // Missing connection points don't stop Create; they only make Advise return false later.
    m_last = m_embed ? m_embed->CreateControlWindow(parent) : E_NOINTERFACE;
    if (!Succeeded(m_last)) {
        // Release leaves m_last alone, so the reason for the failure can still be read afterwards.
        Release();
        return false;
    }
    return true;
}

void TTesk::Attach(IDispatch* control)
{
    // Whatever was held before goes first, including the event connection, so a sink must be
    // advised again after Attach. A null control just leaves the wrapper empty.
    Release();
    if (!control) return;
    // This reference balances the one given up in Release; the caller keeps its own.
    control->AddRef();
    m_disp = control;
    void* p = nullptr;
    // Unlike Create, this makes no control window. Both interfaces are optional here, and without
    // the embedding one Widget returns null.
    if (Succeeded(m_disp->QueryInterface(IID_IEmbeddedControl, &p))) m_embed = static_cast<IEmbeddedControl*>(p);
    p = nullptr;
    if (Succeeded(m_disp->QueryInterface(IID_IConnectionPointContainer, &p)))
        m_points = static_cast<IConnectionPointContainer*>(p);
}

QWidget* TTesk::Widget() const { return m_embed ? m_embed->Widget() : nullptr; }

bool TTesk::Advise(TTeskEvents* sink)
{
    if (!m_points) return false;
    // There is at most one connection at a time: the old sink is disconnected before the new one
    // is tried, so a failed Advise doesn't bring the old one back.
    if (m_cookie) m_points->Unadvise(m_cookie);
    m_cookie = 0;
    // A null sink means disconnect only, and that counts as success.
    if (!sink) return true;
    m_last = m_points->Advise(EventsId, sink, &m_cookie);
    return Succeeded(m_last);
}

void TTesk::Release()
{
    if (m_points) {
        // The sink must be disconnected while the connection point container is still held. A
        // cookie of 0 stands for no connection.
        if (m_cookie) m_points->Unadvise(m_cookie);
        m_points->Release();
    }
    if (m_embed) m_embed->Release();
    if (m_disp) m_disp->Release();
    // Clearing the members makes a repeated Release harmless, which matters because the destructor
    // calls it again.
    m_points = nullptr;
    m_embed = nullptr;
    m_disp = nullptr;
    m_cookie = 0;
}

Variant TTesk::Call(std::int32_t dispid, std::vector<Variant> args, InvokeKind kind)
{
    Variant result;
    if (!m_disp) {
        // Without a control the wrappers don't crash: the result stays an empty variant and m_last
        // holds E_UNEXPECTED.
        m_last = E_UNEXPECTED;
        return result;
    }
    // Each call overwrites m_last, so check it before making the next one.
    m_last = m_disp->Invoke(dispid, kind, args, &result);
    return result;
}

std::int32_t TTesk::CallI4(std::int32_t dispid, std::vector<Variant> args)
{
    // A result that can't be read as an integer becomes 0. Since 0 may also be a real answer, only
    // m_last tells whether the call itself failed.
    return Call(dispid, std::move(args)).AsI4().value_or(0);
}
bool TTesk::CallBool(std::int32_t dispid, std::vector<Variant> args)
{
    // False likewise covers both a real "no" and a call that gave no boolean.
    return Call(dispid, std::move(args)).AsBool().value_or(false);
}
QString TTesk::CallStr(std::int32_t dispid, std::vector<Variant> args)
{
    // The result is read back as UTF-8, which fromStdString expects.
    return QString::fromStdString(Call(dispid, std::move(args)).Utf8());
}
// Properties differ from methods only in the invoke kind. GetI4 and Put must be used for them, as
// CallI4 relies on the default kind of Call.
std::int32_t TTesk::GetI4(std::int32_t dispid) { return Call(dispid, {}, InvokeKind::PropertyGet).AsI4().value_or(0); }
void TTesk::Put(std::int32_t dispid, Variant v) { Call(dispid, {v}, InvokeKind::PropertyPut); }

// Nodes.
std::int32_t TTesk::AddNode(short x, short y, short cx, short cy, const QString& m) { return CallI4(13, {I2(x), I2(y), I2(cx), I2(cy), S(m)}); }
// The numbers in these wrappers are the control's dispatch ids. They are part of its interface and
// follow no order here, so a changed number would address another member. The picture travels as a
// dispatch pointer.
std::int32_t TTesk::AddIPictureDispNode(short x, short y, short cx, short cy, IDispatch* p, std::int32_t b) { return CallI4(79, {I2(x), I2(y), I2(cx), I2(cy), D(p), I4(b)}); }
std::int32_t TTesk::AddIPictureDispNodeNaturalSize(short x, short y, IDispatch* p, std::int32_t b, short i, short o, short h) { return CallI4(123, {I2(x), I2(y), D(p), I4(b), I2(i), I2(o), I2(h)}); }
void TTesk::SetIPictureDisp(std::int32_t n, IDispatch* p) { Call(82, {I4(n), D(p)}); }
void TTesk::DeleteNode(std::int32_t n) { Call(20, {I4(n)}); }
void TTesk::DeleteLink(std::int32_t l) { Call(21, {I4(l)}); }
void TTesk::DeleteContents() { Call(120, {}); }
// The user value is 32 bits wide: an index or key fits, a 64-bit pointer doesn't.
void TTesk::AddUserData(std::int32_t n, std::int32_t u) { Call(15, {I4(n), I4(u)}); }
std::int32_t TTesk::GetUserData(std::int32_t n) { return CallI4(18, {I4(n)}); }
void TTesk::SetNodeType(std::int32_t n, std::int32_t t) { Call(132, {I4(n), I4(t)}); }
std::int32_t TTesk::GetNodeType(std::int32_t n) { return CallI4(133, {I4(n)}); }
QString TTesk::GetLabel(std::int32_t n, bool b) { return CallStr(22, {I4(n), B(b)}); }
void TTesk::SetLabel(std::int32_t n, const QString& l, bool b) { Call(23, {I4(n), S(l), B(b)}); }
std::int32_t TTesk::GetNodeLabel(std::int32_t n, bool b) { return CallI4(66, {I4(n), B(b)}); }
// Positions are 32-bit here, while AddNode and GetNodeAt take 16-bit coordinates; a value above
// 32767 fits only this call.
void TTesk::SetPosition(std::int32_t n, std::int32_t x, std::int32_t y) { Call(24, {I4(n), I4(x), I4(y)}); }
void TTesk::SetSize(std::int32_t n, std::int32_t cx, std::int32_t cy) { Call(25, {I4(n), I4(cx), I4(cy)}); }
std::int32_t TTesk::GetXPos(std::int32_t n) { return CallI4(26, {I4(n)}); }
std::int32_t TTesk::GetYPos(std::int32_t n) { return CallI4(27, {I4(n)}); }
std::int32_t TTesk::GetWidth(std::int32_t n) { return CallI4(28, {I4(n)}); }
std::int32_t TTesk::GetHeight(std::int32_t n) { return CallI4(29, {I4(n)}); }
void TTesk::SetBorder(std::int32_t n, std::int32_t c, std::int32_t w, std::int32_t s) { Call(124, {I4(n), I4(c), I4(w), I4(s)}); }
void TTesk::SetBGColor(std::int32_t n, std::int32_t c) { Call(125, {I4(n), I4(c)}); }
std::int32_t TTesk::GetBorderColor(std::int32_t n) { return CallI4(126, {I4(n)}); }
std::int32_t TTesk::GetBorderWidth(std::int32_t n) { return CallI4(127, {I4(n)}); }
std::int32_t TTesk::GetBGColor(std::int32_t n) { return CallI4(128, {I4(n)}); }
std::int32_t TTesk::GetBorderPenStyle(std::int32_t n) { return CallI4(129, {I4(n)}); }
std::int32_t TTesk::GetInports(std::int32_t n) { return CallI4(134, {I4(n)}); }
void TTesk::SetUnconnectedInputDockfield(std::int32_t n, bool d) { Call(138, {I4(n), B(d)}); }
bool TTesk::GetUnconnectedInputDockfield(std::int32_t n) { return CallBool(139, {I4(n)}); }
void TTesk::ScrollToNode(std::int32_t n) { Call(83, {I4(n)}); }
// Connections.
std::int32_t TTesk::LinkNodes(std::int32_t a, std::int32_t b, std::int32_t s) { return CallI4(34, {I4(a), I4(b), I4(s)}); }
// All seven arguments have the same type, so the compiler won't notice two of them being swapped;
// their order has to match the control's.
std::int32_t TTesk::LinkNodesEx(std::int32_t a, std::int32_t b, std::int32_t s, std::int32_t w, std::int32_t st, std::int32_t c, std::int32_t as) { return CallI4(43, {I4(a), I4(b), I4(s), I4(w), I4(st), I4(c), I4(as)}); }
std::int32_t TTesk::GetConnectedNode(std::int32_t n, std::int32_t i) { return CallI4(17, {I4(n), I4(i)}); }
std::int32_t TTesk::GetConnectionTo(std::int32_t n, std::int32_t i) { return CallI4(135, {I4(n), I4(i)}); }
std::int32_t TTesk::GetOutputConnectionTo(std::int32_t n, std::int32_t o) { return CallI4(141, {I4(n), I4(o)}); }
std::int32_t TTesk::GetConnectionLink(std::int32_t n, std::int32_t i) { return CallI4(19, {I4(n), I4(i)}); }
std::int32_t TTesk::GetInputPortIndex(std::int32_t n, std::int32_t l) { return CallI4(136, {I4(n), I4(l)}); }
std::int32_t TTesk::GetConnectedNodeCount(std::int32_t n) { return CallI4(16, {I4(n)}); }
// The answer comes in three parts: the return value plus node and type, passed by reference.
// Initialise both variables before the call, because without a control they are left untouched.
std::int32_t TTesk::GetPortIndexAt(short x, short y, std::int32_t& node, std::int32_t& type) { return CallI4(137, {I2(x), I2(y), R(node), R(type)}); }
std::int32_t TTesk::GetNodeAt(short x, short y) { return CallI4(121, {I2(x), I2(y)}); }
// Links and their labels.
std::int32_t TTesk::GetLinkFromNode(std::int32_t l) { return CallI4(98, {I4(l)}); }
std::int32_t TTesk::GetLinkToNode(std::int32_t l) { return CallI4(99, {I4(l)}); }
void TTesk::AddLinkUserData(std::int32_t l, std::int32_t u) { Call(80, {I4(l), I4(u)}); }
// Returns 0 when the call fails, so a stored value of 0 can't be told from a failure without
// m_last.
std::int32_t TTesk::GetLinkUserData(std::int32_t l) { return CallI4(81, {I4(l)}); }
void TTesk::SetLinkArrowheads(std::int32_t l, std::int32_t a) { Call(69, {I4(l), I4(a)}); }
std::int32_t TTesk::GetLinkArrowheads(std::int32_t l) { return CallI4(70, {I4(l)}); }
// The weight is the one argument in these wrappers sent as a double.
void TTesk::SetLinkWeight(std::int32_t l, double w) { Call(89, {I4(l), Variant::R8(w)}); }
void TTesk::SetLinkMinLengthMultiplier(std::int32_t l, std::int32_t m) { Call(90, {I4(l), I4(m)}); }
void TTesk::AutoStrokeLink(std::int32_t l) { Call(122, {I4(l)}); }
std::int32_t TTesk::AddLinkLabel(std::int32_t l, const QString& t, bool e) { return CallI4(44, {I4(l), S(t), B(e)}); }
void TTesk::DeleteLinkLabel(std::int32_t l) { Call(45, {I4(l)}); }
std::int32_t TTesk::GetLinkLabelCount(std::int32_t l) { return CallI4(46, {I4(l)}); }
std::int32_t TTesk::GetLinkLabel(std::int32_t l, std::int32_t i) { return CallI4(47, {I4(l), I4(i)}); }
// Drawing attributes.
void TTesk::SetPenColor(std::int32_t id, std::int32_t c) { Call(48, {I4(id), I4(c)}); }
void TTesk::SetPenWidth(std::int32_t id, std::int32_t w) { Call(49, {I4(id), I4(w)}); }
void TTesk::SetPenStyle(std::int32_t id, std::int32_t s) { Call(50, {I4(id), I4(s)}); }
std::int32_t TTesk::GetPenColor(std::int32_t id) { return CallI4(51, {I4(id)}); }
std::int32_t TTesk::GetPenWidth(std::int32_t id) { return CallI4(52, {I4(id)}); }
std::int32_t TTesk::GetPenStyle(std::int32_t id) { return CallI4(53, {I4(id)}); }
void TTesk::SetBrushColor(std::int32_t id, std::int32_t c) { Call(54, {I4(id), I4(c)}); }
std::int32_t TTesk::GetBrushColor(std::int32_t id) { return CallI4(55, {I4(id)}); }
void TTesk::SetTextColor(std::int32_t l, std::int32_t c) { Call(56, {I4(l), I4(c)}); }
std::int32_t TTesk::GetTextColor(std::int32_t l) { return CallI4(57, {I4(l)}); }
void TTesk::SetTextFont(std::int32_t l, const QString& f) { Call(58, {I4(l), S(f)}); }
QString TTesk::GetTextFont(std::int32_t l) { return CallStr(59, {I4(l)}); }
void TTesk::SetTextSize(std::int32_t l, std::int32_t s) { Call(60, {I4(l), I4(s)}); }
std::int32_t TTesk::GetTextSize(std::int32_t l) { return CallI4(61, {I4(l)}); }
QString TTesk::GetTextString(std::int32_t l) { return CallStr(71, {I4(l)}); }
// The text calls take the id of a label, not of the node or link it belongs to; GetNodeLabel and
// GetLinkLabel supply such ids.
void TTesk::SetTextString(std::int32_t l, const QString& s) { Call(72, {I4(l), S(s)}); }
// Selection.
std::int32_t TTesk::Select(std::int32_t id) { return CallI4(76, {I4(id)}); }
std::int32_t TTesk::SelectExtend(std::int32_t id) { return CallI4(77, {I4(id)}); }
void TTesk::SelectNode(std::int32_t n) { Call(37, {I4(n)}); }
void TTesk::SelectClear(std::int32_t o) { Call(93, {I4(o)}); }
std::int32_t TTesk::GetPrimarySelectedNode() { return CallI4(36, {}); }
bool TTesk::IsSelected(std::int32_t o) { return CallBool(88, {I4(o)}); }
std::int32_t TTesk::GetSelectionCount() { return CallI4(67, {}); }
// Pairs with GetSelectionCount, just as the node and link variants below pair with their own
// counts; an index from one list doesn't fit another.
std::int32_t TTesk::GetSelection(std::int32_t i) { return CallI4(68, {I4(i)}); }
std::int32_t TTesk::GetNodeSelectionCount() { return CallI4(84, {}); }
std::int32_t TTesk::GetNodeSelection(std::int32_t i) { return CallI4(85, {I4(i)}); }
std::int32_t TTesk::GetLinkSelectionCount() { return CallI4(86, {}); }
std::int32_t TTesk::GetLinkSelection(std::int32_t i) { return CallI4(87, {I4(i)}); }
void TTesk::DeleteSelected() { Call(14, {}); }
// The last three arguments are passed by reference for the control to fill in. The name or_ has
// its underscore because "or" is an operator keyword in C++.
void TTesk::SetNodePrimarySelectionColor(std::int32_t n, std::int32_t r, std::int32_t g, std::int32_t b, std::int32_t& or_, std::int32_t& og, std::int32_t& ob) { Call(94, {I4(n), I4(r), I4(g), I4(b), R(or_), R(og), R(ob)}); }
void TTesk::SetNodeSecondarySelectionColor(std::int32_t n, std::int32_t r, std::int32_t g, std::int32_t b, std::int32_t& or_, std::int32_t& og, std::int32_t& ob) { Call(96, {I4(n), I4(r), I4(g), I4(b), R(or_), R(og), R(ob)}); }
// Enumeration.
std::int32_t TTesk::GetObjectCount() { return CallI4(112, {}); }
// Objects, nodes and links are enumerated separately, each with its own count. The index is a
// position in that list, and the return value is the id that the other calls take.
std::int32_t TTesk::GetObject(std::int32_t i) { return CallI4(113, {I4(i)}); }
std::int32_t TTesk::GetNodeCount() { return CallI4(114, {}); }
std::int32_t TTesk::GetNode(std::int32_t i) { return CallI4(115, {I4(i)}); }
std::int32_t TTesk::GetLinkCount() { return CallI4(116, {}); }
std::int32_t TTesk::GetLink(std::int32_t i) { return CallI4(117, {I4(i)}); }
bool TTesk::IsNode(std::int32_t n) { return CallBool(38, {I4(n)}); }
bool TTesk::IsLink(std::int32_t l) { return CallBool(42, {I4(l)}); }
// Zoom and view.
std::int32_t TTesk::ZoomSetScale(std::int32_t s) { return CallI4(64, {I4(s)}); }
std::int32_t TTesk::ZoomGetScale() { return CallI4(65, {}); }
std::int32_t TTesk::ZoomToFit() { return CallI4(63, {}); }
std::int32_t TTesk::ZoomToFitSelection() { return CallI4(62, {}); }
void TTesk::ZoomBirdsEyeView(bool f) { Call(91, {B(f)}); }
void TTesk::ZoomBirdsEyeViewCancel() { Call(92, {}); }
void TTesk::EnableRMBZoom(bool e) { Call(97, {B(e)}); }
// Defaults.
void TTesk::SetArrowAtHeadDefault(bool v) { Call(100, {B(v)}); }
bool TTesk::GetArrowAtHeadDefault() { return CallBool(101, {}); }
void TTesk::SetArrowAtTailDefault(bool v) { Call(102, {B(v)}); }
bool TTesk::GetArrowAtTailDefault() { return CallBool(103, {}); }
void TTesk::SetLabelEditableDefault(bool v) { Call(104, {B(v)}); }
bool TTesk::GetLabelEditableDefault() { return CallBool(105, {}); }
void TTesk::SetNodeDraggableDefault(bool v) { Call(106, {B(v)}); }
bool TTesk::GetNodeDraggableDefault() { return CallBool(107, {}); }
void TTesk::SetNodeResizableDefault(bool v) { Call(108, {B(v)}); }
bool TTesk::GetNodeResizableDefault() { return CallBool(109, {}); }
void TTesk::SetAllowUserLinksDefault(bool v) { Call(110, {B(v)}); }
bool TTesk::GetAllowUserLinksDefault() { return CallBool(111, {}); }
void TTesk::SetArrowheadSize(std::int32_t s) { Call(95, {I4(s)}); }
void TTesk::SetLabelCharset(std::int32_t c) { Call(118, {I4(c)}); }
void TTesk::SetLabelFaceName(const QString& f) { Call(119, {S(f)}); }
// Layout, printing, export, about box.
void TTesk::PerformLayeredLayout(short ls, short cs, short d, short cr, short l, short i, short it, short a) { Call(78, {I2(ls), I2(cs), I2(d), I2(cr), I2(l), I2(i), I2(it), I2(a)}); }
void TTesk::PrintPages(std::int32_t m) { Call(73, {I4(m)}); }
void TTesk::SetPrintTitleText(const QString& s) { Call(130, {S(s)}); }
// The text is followed by two 16-bit values, unlike the 32-bit ones used by the printing calls
// around it.
void TTesk::SetPrintHeaderText(const QString& s, short l, short c) { Call(131, {S(s), I2(l), I2(c)}); }
bool TTesk::PrintToDC(std::int32_t h, std::int32_t m, std::int32_t s, std::int32_t n) { return CallBool(142, {I4(h), I4(m), I4(s), I4(n)}); }
void TTesk::CopyToClipboard(bool s) { Call(74, {B(s)}); }
// A null QString for d is sent as a null string and an empty one as an empty string, so the
// control can tell "not given" from "empty".
bool TTesk::CopyToFile(bool s, const QString& f, const QString& d) { return CallBool(75, {B(s), S(f), d.isNull() ? Variant::NullStr() : S(d)}); }
// -552 is the standard COM dispatch id for an about box; negative ids are reserved for such common
// members.
void TTesk::AboutBox() { Call(-552, {}); }
// Members that answer without doing anything.
std::int32_t TTesk::AddShapeNodeSimple(std::int32_t x, std::int32_t y, std::int32_t b, std::int32_t p, std::int32_t s) { return CallI4(30, {I4(x), I4(y), I4(b), I4(p), I4(s)}); }
std::int32_t TTesk::AddShapeNode(std::int32_t x, std::int32_t y, const QString& l, std::int32_t s, std::int32_t b, std::int32_t p, std::int32_t bg, std::int32_t bd, std::int32_t t, const QString& m) { return CallI4(31, {I4(x), I4(y), S(l), I4(s), I4(b), I4(p), I4(bg), I4(bd), I4(t), S(m)}); }
void TTesk::SetShapeNodeBGColor(std::int32_t n, std::int32_t c) { Call(32, {I4(n), I4(c)}); }
void TTesk::SetShapeNodeBorder(std::int32_t n, std::int32_t c, std::int32_t b, std::int32_t p) { Call(33, {I4(n), I4(c), I4(b), I4(p)}); }
void TTesk::SetShapeNodeType(std::int32_t n, short t, const QString& m) { Call(35, {I4(n), I2(t), S(m)}); }
bool TTesk::IsShapeNode(std::int32_t n) { return CallBool(39, {I4(n)}); }
// There is no 16-bit helper, so the result is unpacked here, with 0 as the fallback as in CallI4.
short TTesk::GetShapeNodeType(std::int32_t n) { return Call(40, {I4(n)}).AsI2().value_or(0); }
QString TTesk::GetShapeNodeImageFile(std::int32_t n) { return CallStr(41, {I4(n)}); }

// Properties.
std::int32_t TTesk::GetCanvasWidth() { return GetI4(1); }
// Reading and writing a property use the same id, and only the invoke kind separates them: id 1
// with PropertyGet reads the canvas width, with PropertyPut it sets it.
void TTesk::SetCanvasWidth(std::int32_t v) { Put(1, I4(v)); }
std::int32_t TTesk::GetCanvasHeight() { return GetI4(2); }
void TTesk::SetCanvasHeight(std::int32_t v) { Put(2, I4(v)); }
std::int32_t TTesk::GetGridOriginX() { return GetI4(3); }
void TTesk::SetGridOriginX(std::int32_t v) { Put(3, I4(v)); }
std::int32_t TTesk::GetGridOriginY() { return GetI4(4); }
void TTesk::SetGridOriginY(std::int32_t v) { Put(4, I4(v)); }
std::int32_t TTesk::GetGridWidth() { return GetI4(5); }
void TTesk::SetGridWidth(std::int32_t v) { Put(5, I4(v)); }
std::int32_t TTesk::GetGridHeight() { return GetI4(6); }
void TTesk::SetGridHeight(std::int32_t v) { Put(6, I4(v)); }
std::int32_t TTesk::GetGridSkew() { return GetI4(7); }
void TTesk::SetGridSkew(std::int32_t v) { Put(7, I4(v)); }
std::int32_t TTesk::GetGridStyle() { return GetI4(8); }
void TTesk::SetGridStyle(std::int32_t v) { Put(8, I4(v)); }
std::int32_t TTesk::GetGridObjectSpot() { return GetI4(9); }
void TTesk::SetGridObjectSpot(std::int32_t v) { Put(9, I4(v)); }
std::int32_t TTesk::GetGridSnapMove() { return GetI4(10); }
void TTesk::SetGridSnapMove(std::int32_t v) { Put(10, I4(v)); }
std::int32_t TTesk::GetGridSnapResize() { return GetI4(11); }
void TTesk::SetGridSnapResize(std::int32_t v) { Put(11, I4(v)); }
std::int32_t TTesk::GetBackColor() { return GetI4(12); }
void TTesk::SetBackColor(std::int32_t v) { Put(12, I4(v)); }
// CallBool would invoke id 140 with the default kind, so this boolean property goes through Call
// directly with PropertyGet.
bool TTesk::GetMultiSelect() { return Call(140, {}, InvokeKind::PropertyGet).AsBool().value_or(false); }
void TTesk::SetMultiSelect(bool v) { Put(140, B(v)); }
