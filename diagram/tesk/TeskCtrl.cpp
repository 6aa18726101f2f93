/*
 * Connects a host to one diagram: the document exists from construction, the view only once a
 * control window is created. Objects reach the host as ids, made by IdOf on first use and dropped
 * when the watcher hears that the object is being removed. Events from the view and the objects
 * are turned into argument lists here and go out through Fire to the advised sinks. The canvas
 * size may be loaded before there is a view; it is kept in the control and applied when the window
 * is created.
 */
#include "TeskCtrl.h"

#include <QBuffer>
#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QMimeData>
#include <QSvgGenerator>
#include <QImage>
#include <QMessageBox>
#include <QPainter>
#include <QString>
#include <QWidget>

#include "KoLabeledLink.h"
#include "KoSelection.h"
#include "KoViewCore.h"
#include "TeskIds.h"
#include "TeskLayoutDocument.h"
#include "TeskObjects.h"
#include "TeskPropPage.h"
#include "TeskView.h"

namespace tesk {

using namespace kit;
using namespace vistel::com;

namespace {

int g_live = 0;

}  // namespace

// Keeps the view over the container's client area, its border outside it.
class ViewPlacer : public QObject {
public:
    // The placer is a child of the view, so it is destroyed with it and nobody else has to hold or
    // delete it.
    ViewPlacer(QWidget* parent, QWidget* view) : QObject(view), m_parent(parent), m_view(view)
    {
        parent->installEventFilter(this);
        Place();
    }
    // A parent of 400 by 300 gives the view 402 by 302 at (-1, -1), so one pixel on each side is
    // cut off by the parent.
    void Place() { m_view->setGeometry(-1, -1, m_parent->width() + 2, m_parent->height() + 2); }
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        if (watched == m_parent && e->type() == QEvent::Resize) Place();
        // Returning false lets the parent handle its own resize as well.
        return false;
    }

private:
    QWidget* m_parent;
    QWidget* m_view;
};

// Hears the document's removals so handles never outlive their objects.
class CTeskCtrl::Watcher : public CKoViewCore {
public:
    explicit Watcher(CTeskCtrl& c) : m_c(c) {}
    void OnUpdate(CKoViewCore*, int hint, CKoObject* object) override
    {
        if (hint == KoHintRemoved && object) m_c.ObjectLeaving(object);
    }

private:
    CTeskCtrl& m_c;
};

int CTeskCtrl::LiveCount() { return g_live; }

CTeskCtrl::CTeskCtrl() : m_document(std::make_unique<CKoDocument>())
{
    ++g_live;
    m_watcher = std::make_unique<Watcher>(*this);
    // Attached here rather than with the view, so that removals are heard even while the control
    // has no window.
    m_watcher->AttachDocument(m_document.get());
}

// The order matters. The sinks go first, so nothing below can call the host. The document is
// emptied while the watcher still listens, so ids are dropped with their objects, and the watcher
// is detached before the document it watches is destroyed.
CTeskCtrl::~CTeskCtrl()
{
    for (auto& [cookie, sink] : m_sinks) sink->Release();
    m_sinks.clear();
    if (m_view) {
        // Cuts the view's way back before it is deleted. After the last Release the count is 0,
        // and an event fired now would take it to 1 and back to 0 in Fire and start a second
        // delete.
        m_view->Control = nullptr;
        delete m_view;
        m_view = nullptr;
    }
    m_document->DeleteContents();
    m_watcher->AttachDocument(nullptr);
    m_document.reset();
    --g_live;
}

// The result is nulled before the lookup, so a refused interface leaves null behind. IUnknown,
// IDispatch and the control's own dispatch id give the same pointer, as COM identity requires. The
// casts are needed because each base lies at its own address within the object.
HRESULT CTeskCtrl::QueryInterface(const Guid& iid, void** out)
{
    if (!out) return E_POINTER;
    *out = nullptr;
    if (iid == IID_IUnknown || iid == IID_IDispatch || iid == ids::kDispatchId)
        *out = static_cast<IDispatch*>(this);
    else if (iid == IID_IConnectionPointContainer)
        *out = static_cast<IConnectionPointContainer*>(this);
    else if (iid == IID_IEmbeddedControl)
        *out = static_cast<IEmbeddedControl*>(this);
    else
        return E_NOINTERFACE;
    // The caller receives its own reference and must release it.
    AddRef();
    return S_OK;
}

std::uint32_t CTeskCtrl::AddRef() { return ++m_refs; }

std::uint32_t CTeskCtrl::Release()
{
    // The count is kept in a local, because no member may be read once the object has deleted
    // itself.
    const std::uint32_t n = --m_refs;
    if (n == 0) delete this;
    return n;
}

// Accepts only the events id or plain IDispatch. The sink is held by a reference until Unadvise or
// the destructor gives it back.
HRESULT CTeskCtrl::Advise(const Guid& iid, IDispatch* sink, std::uint32_t* cookie)
{
    if (!sink || !cookie) return E_POINTER;
    if (iid != ids::kEventsId && iid != IID_IDispatch) return E_NOINTERFACE;
    sink->AddRef();
    *cookie = m_nextCookie++;
    m_sinks[*cookie] = sink;
    return S_OK;
}

// A cookie works once: the entry is erased, so a second call with it returns E_FAIL and releases
// nothing.
HRESULT CTeskCtrl::Unadvise(std::uint32_t cookie)
{
    auto it = m_sinks.find(cookie);
    if (it == m_sinks.end()) return E_FAIL;
    it->second->Release();
    m_sinks.erase(it);
    return S_OK;
}

HRESULT CTeskCtrl::CreateControlWindow(QWidget* parent)
{
    // A repeated call succeeds without doing anything; the view stays with its first parent.
    if (m_view) return S_OK;
    m_view = new TeskView(parent);
    m_view->setObjectName("TeskView");
    m_view->SetDocument(m_document.get());
    m_view->SetZoom(100, 1.0);
    if (parent) new ViewPlacer(parent, m_view);
    m_view->OnInitialUpdate();
    // Set only after the initial update, so the view cannot reach the control, and through it the
    // host, while it is being set up.
    m_view->Control = this;
    m_view->show();
    // Brings in the size stored so far, including one that Load read before there was a view.
    ApplyCanvasSize(CanvasWidth, CanvasHeight);
    return S_OK;
}

QWidget* CTeskCtrl::Widget() const { return m_view; }

void CTeskCtrl::ApplyCanvasSize(int width, int height)
{
    // Without a view nothing is applied. The caller's values stay in CanvasWidth and CanvasHeight
    // until CreateControlWindow applies them.
    if (!m_view) return;
    m_document->SetCanvasSize(PixelsToUnitsX(width), PixelsToUnitsY(height));
    m_view->SetZoom(m_view->GetZoom(), 0.8);
}

// The page edits its own copies, so cancelling changes nothing and still returns S_OK. Accepting
// with both sizes unchanged does not mark the control modified.
HRESULT CTeskCtrl::DoVerb(int verb)
{
    if (verb != OLEIVERB_PROPERTIES) return E_NOTIMPL;
    CTeskPropPage page(m_view);
    page.CanvasWidth = CanvasWidth;
    page.CanvasHeight = CanvasHeight;
    page.Exchange();
    if (page.exec() != QDialog::Accepted) return S_OK;
    if (page.CanvasWidth != CanvasWidth || page.CanvasHeight != CanvasHeight) {
        CanvasWidth = page.CanvasWidth;
        CanvasHeight = page.CanvasHeight;
        OnCanvasSizeChanged();
    }
    return S_OK;
}

HRESULT CTeskCtrl::Draw(std::int32_t paintTarget, int left, int top, int right, int bottom)
{
    const auto target = FindPaintTarget(paintTarget);
    if (!target || !target->painter) return E_POINTER;
    QPainter& p = *target->painter;
    // right and bottom are exclusive, while this QRect constructor takes an inclusive corner: left
    // 10 and right 110 cover pixels 10 to 109, a width of 100.
    const QRect bounds(QPoint(left, top), QPoint(right - 1, bottom - 1));
    if (m_view) {
        // A printer is known by its device type, not by its resolution.
        const bool printer = target->device && KoDeviceKindOf(target->device) == KoDeviceKind::Printer;
        KoMapping map = KoMapping::Screen(m_view->GetZoom());
        if (printer && target->device) {
            const auto m = TeskView::MetricsOf(*target->device);
            // PrintZoom scales the resolution and is also passed as a percentage: 600 dpi at 0.5
            // gives 300 and 50.
            map = KoMapping::Printer(m.dpiX * m_view->PrintZoom, m.dpiY * m_view->PrintZoom,
                                     int(m_view->PrintZoom * 100));
        }
        map.Offset(-left, -top);
        p.save();
        p.setClipRect(bounds);
        m_view->OnDraw(p, map, bounds);
        p.restore();
    }
    // The frame comes after the diagram, so it lies on top, and it is drawn even without a view.
    // Each save has its restore, which leaves the caller's painter as it was.
    p.save();
    p.setPen(Qt::black);
    p.setBrush(Qt::NoBrush);
    p.drawRect(bounds);
    p.restore();
    return S_OK;
}

HRESULT CTeskCtrl::Save(PropertyBag& bag) const
{
    bag["_Version"] = Variant::I4(0x20002);
    bag["CanvasWidth"] = Variant::I4(CanvasWidth);
    bag["CanvasHeight"] = Variant::I4(CanvasHeight);
    return S_OK;
}

HRESULT CTeskCtrl::Load(const PropertyBag& bag)
{
    // A missing entry and one that has no I4 value both yield the fallback. The fallbacks equal
    // the members' initial values.
    auto get = [&](const char* name, std::int32_t fallback) {
        auto it = bag.find(name);
        return it == bag.end() ? fallback : it->second.AsI4().value_or(fallback);
    };
    CanvasWidth = get("CanvasWidth", 3000);
    CanvasHeight = get("CanvasHeight", 1500);
    // Called directly instead of through OnCanvasSizeChanged, so that loading does not mark the
    // control modified.
    ApplyCanvasSize(CanvasWidth, CanvasHeight);
    return S_OK;
}

void CTeskCtrl::ShowMessage(const QString& text)
{
    // Modal, one per call, gone when the call returns. Without a shown window there is
    // nobody to answer it: the caller's result alone tells the host.
    if (!m_view || !m_view->window()->isVisible()) return;
    QMessageBox box(QMessageBox::NoIcon, "Nodara", text, QMessageBox::Ok, m_view);
    box.setObjectName("TeskMessage");
    box.exec();
}

// Unlike ShowMessage this does not ask for a visible window; without a view the box simply has no
// parent.
void CTeskCtrl::ShowAboutBox()
{
    QMessageBox box(QMessageBox::Information, "Nodara", "Nodara, Version 2.2", QMessageBox::Ok, m_view);
    box.setObjectName("TeskAbout");
    box.exec();
}

// To be called after CanvasWidth or CanvasHeight has been set. The control counts as modified even
// when there is no view to resize.
void CTeskCtrl::OnCanvasSizeChanged()
{
    ApplyCanvasSize(CanvasWidth, CanvasHeight);
    if (m_view) m_view->viewport()->update();
    m_modified = true;
}

namespace {

// Renders the view's client area into an SVG in 0.1 mm.
QByteArray RenderSvg(TeskView& view, const QString& title, const QString& description)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QSvgGenerator svg;
    svg.setOutputDevice(&buffer);
    const QSize client = view.viewport()->size();
    svg.setSize(client);
    svg.setViewBox(QRect(QPoint(0, 0), client));
    svg.setTitle(title);
    svg.setDescription(description);
    QPainter p(&svg);
    view.OnDraw(p, view.ClientMapping(), QRect(QPoint(0, 0), client));
    // The SVG generator completes its output when painting ends, so the buffer must not be read
    // before this.
    p.end();
    return buffer.data();
}

}  // namespace

void CTeskCtrl::CopyToClipboard()
{
    if (!m_view || !QGuiApplication::clipboard()) {
        ShowMessage("Error creating metafile");
        return;
    }
    auto* data = new QMimeData;
    data->setData("image/svg+xml", RenderSvg(*m_view, "Nodara", "Farrowdale Software"));
    data->setImageData(m_view->viewport()->grab().toImage());
    // The clipboard takes ownership of data, so it is not deleted here.
    QGuiApplication::clipboard()->setMimeData(data);
}

bool CTeskCtrl::CopyToFile(const QString& filename, const std::optional<vistel::com::Bstr>& description)
{
    if (!m_view || filename.isEmpty()) return false;
    QString title = "Nodara", text = "Farrowdale Software";
    if (description && description->text) {
        // The two parts of a description are separated by a NUL.
        const QString d = QString::fromStdU16String(*description->text);
        // The description comes first and the title second. Without a NUL the second section is
        // empty, and so is the title: the default is not kept.
        text = d.section(QChar(0), 0, 0);
        title = d.section(QChar(0), 1, 1);
    }
    QFile f(filename);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
    const QByteArray bytes = RenderSvg(*m_view, title, text);
    // A short write or a failed flush counts as failure, though the file has by then been
    // truncated.
    return f.write(bytes) == bytes.size() && f.flush();
}

// ---- handles ---------------------------------------------------------------------------------

std::int32_t CTeskCtrl::IdOf(CKoObject* object)
{
    if (!object) return 0;
    // Looked up before the checks below, so an object that is being removed still yields the id it
    // already has. 0 stands for no object and is never handed out, as ids start at 1.
    auto it = m_ids.find(object);
    if (it != m_ids.end()) return it->second;
    // No id is made for an object outside the diagram or on its way out of it.
    if (object->GetDocument() != m_document.get() || object->HasFlag(KoRemoving)) return 0;
    const std::int32_t id = m_nextId++;
    m_ids[object] = id;
    m_objects[id] = object;
    return id;
}

CKoObject* CTeskCtrl::ObjectOf(std::int32_t id) const
{
    auto it = m_objects.find(id);
    return it == m_objects.end() ? nullptr : it->second;
}

void CTeskCtrl::ObjectLeaving(CKoObject* object)
{
    // Hears the removal before the views do. The host learns of the lost selection while
    // the object still has its id, but that id no longer finds it: a handler sees a node
    // that is gone, and cannot remove it a second time. Then the id goes for good.
    std::vector<std::int32_t> dying;
    CollectIds(object, dying);
    // Only the way from id to object is cut here. m_ids keeps its entry, so events fired by
    // Unselect can still name the object while ObjectOf returns null.
    for (std::int32_t id : dying) m_objects.erase(id);
    if (m_view) m_view->GetSelection().Unselect(object);
    ForgetIds(object);
}

// Walks the object and, for areas, the whole tree below it. An object without an id adds nothing,
// but its children are still visited.
void CTeskCtrl::CollectIds(CKoObject* object, std::vector<std::int32_t>& out) const
{
    if (!object) return;
    if (auto it = m_ids.find(object); it != m_ids.end()) out.push_back(it->second);
    if (auto* area = dynamic_cast<CKoArea*>(object))
        for (CKoObject* child : area->Children()) CollectIds(child, out);
}

void CTeskCtrl::ForgetIds(CKoObject* object)
{
    // The object is still whole when its removal is announced: drop it and everything
    // below it, without touching any other entry.
    if (!object) return;
    if (auto it = m_ids.find(object); it != m_ids.end()) {
        // When called from ObjectLeaving the id is already gone from this map; erasing it again
        // does nothing.
        m_objects.erase(it->second);
        m_ids.erase(it);
    }
    if (auto* area = dynamic_cast<CKoArea*>(object))
        for (CKoObject* child : area->Children()) ForgetIds(child);
}

// Null and objects of other types give 0, which a host cannot tell from a stored 0.
std::int32_t CTeskCtrl::UserValueOf(CKoObject* object) const
{
    if (auto* n = dynamic_cast<CXNode*>(object)) return n->UserData;
    if (auto* l = dynamic_cast<CTeskLink*>(object)) return l->UserData;
    return 0;
}

// ---- events ----------------------------------------------------------------------------------

void CTeskCtrl::Fire(TeskEventId id, std::vector<Variant> args)
{
    // Handlers may advise, unadvise or release while we fire: work on a copy, held.
    std::vector<IDispatch*> sinks;
    for (auto& [cookie, sink] : m_sinks) {
        sink->AddRef();
        sinks.push_back(sink);
    }
    // Keeps the control alive if a handler gives up the last outside reference. The matching
    // Release may then delete the control, so it has to be the last statement.
    AddRef();
    for (IDispatch* sink : sinks) {
        // Each sink gets its own list, so one handler's changes to the values do not reach the
        // next. By-reference arguments still point to the same integer, so with several sinks the
        // last one to write decides. Invoke's result is ignored, and a failing sink does not stop
        // the others.
        std::vector<Variant> copy = args;
        sink->Invoke(id, InvokeKind::Method, copy, nullptr);
        sink->Release();
    }
    Release();
}

void CTeskCtrl::ObjectEvent(TeskEventId id, CKoObject* object)
{
    // This event carries an extra 0 between the id and the user value, so the user value is third
    // here and second in the other events.
    if (id == EvOnLinkLabelEdited) {
        Fire(id, {Variant::I4(IdOf(object)), Variant::I4(0), Variant::I4(UserValueOf(object))});
        return;
    }
    Fire(id, {Variant::I4(IdOf(object)), Variant::I4(UserValueOf(object))});
}

void CTeskCtrl::PointEvent(TeskEventId id, int x, int y) { Fire(id, {Variant::I4(x), Variant::I4(y)}); }

void CTeskCtrl::ObjectPointEvent(TeskEventId id, CKoObject* object, int x, int y)
{
    Fire(id, {Variant::I4(IdOf(object)), Variant::I4(UserValueOf(object)), Variant::I4(x), Variant::I4(y)});
}

void CTeskCtrl::LinkCreate(CTeskLink* link, CXNode* from, CXNode* to)
{
    Fire(EvOnLinkCreate, {Variant::I4(IdOf(link)), Variant::I4(IdOf(from)), Variant::I4(IdOf(to))});
}

void CTeskCtrl::PreSelect(CKoObject* object, int& enable)
{
    // Handlers write through a pointer to this local, which is valid only during the call. If
    // nobody writes, the caller's value comes back unchanged: 1 stays 1 unless a handler sets 0.
    std::int32_t v = enable;
    Fire(EvOnPreSelect, {Variant::I4(IdOf(object)), Variant::I4(UserValueOf(object)), Variant::RefI4(&v)});
    enable = v;
}

void CTeskCtrl::ValidLink(CXNode* from, CXNode* to, int& valid)
{
    // Same exchange as in PreSelect: the incoming value is the default answer. IdOf may give both
    // nodes their first ids here.
    std::int32_t v = valid;
    Fire(EvOnValidLink, {Variant::I4(IdOf(from)), Variant::I4(IdOf(to)), Variant::RefI4(&v)});
    valid = v;
}

void CTeskCtrl::ValidSourcePort(CXNode* from, int& valid)
{
    std::int32_t v = valid;
    Fire(EvOnValidSourcePort, {Variant::I4(IdOf(from)), Variant::RefI4(&v)});
    valid = v;
}

void CTeskCtrl::ContextClickPort(int index, CXNode* node, int portType, int x, int y)
{
    // The port index leads the list, ahead of the node's id and user value.
    Fire(EvOnContextClickPort, {Variant::I4(index), Variant::I4(IdOf(node)), Variant::I4(UserValueOf(node)),
                                Variant::I4(portType), Variant::I4(x), Variant::I4(y)});
}

void CTeskCtrl::PostBirdsEyeView() { Fire(EvOnPostBirdsEyeView, {}); }

void CTeskCtrl::Help(CXNode* node) { Fire(EvOnHelp, {Variant::I4(IdOf(node))}); }

}  // namespace tesk
