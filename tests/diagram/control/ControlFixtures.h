/*
 * Gives a test a document, an 800 x 600 view and an event target wired together, with helpers that
 * add nodes and links and send mouse events. The mouse events go straight to the viewport and are
 * handled before the helper returns, so a test can look at the recorded events on the next line.
 * Objects are placed in logical units with y growing upwards, whereas the mouse works in client
 * pixels; Px and PxCentre lead from one to the other. A QApplication must exist before a fixture
 * is built.
 */
#pragma once
// A shown control view on the offscreen platform with a recording event target, a
// picture made from an image, and node builders.
#include <functional>
#include <string>
#include <vector>

#include <QApplication>
#include <QMouseEvent>

#include "KoDocument.h"
#include "TeskEvents.h"
#include "TeskObjects.h"
#include "TeskView.h"

namespace ctltest {

using namespace kit;
using namespace tesk;

// A member of the fixture and not a heap object, so Release just counts down and does not delete.
// The count starts at 1 for the fixture itself.
class ImagePicture : public KoPicture {
public:
    explicit ImagePicture(QImage image) : m_image(std::move(image)) {}
    void AddRef() override { ++refs; }
    void Release() override { --refs; }
    bool Image(QImage& out) const override
    {
        out = m_image;
        return !m_image.isNull();
    }
    int refs = 1;

private:
    QImage m_image;
};

// Records every event as text; answers the by-reference events from settable values.
class RecordingTarget : public CTeskEventTarget {
public:
    void ObjectEvent(TeskEventId id, CKoObject* o) override { Add(id, o); }
    void PointEvent(TeskEventId id, int x, int y) override { Add(id, nullptr, x, y); }
    void ObjectPointEvent(TeskEventId id, CKoObject* o, int x, int y) override { Add(id, o, x, y); }
    void LinkCreate(CTeskLink* link, CXNode* from, CXNode* to) override
    {
        Add(EvOnLinkCreate, link);
        lastFrom = from, lastTo = to;
        // Called after the event and both end nodes are stored, so the callback can already look
        // at them.
        if (onLinkCreate) onLinkCreate(link);
    }
    void PreSelect(CKoObject* o, int& enable) override
    {
        Add(EvOnPreSelect, o);
        // A negative preSelect leaves enable as the caller set it; 0 or more overrides it.
        if (preSelect >= 0) enable = preSelect;
    }
    void ValidLink(CXNode*, CXNode*, int& valid) override
    {
        Add(EvOnValidLink, nullptr);
        valid = validLink;
    }
    void ValidSourcePort(CXNode* n, int& valid) override
    {
        Add(EvOnValidSourcePort, n);
        valid = validSource;
    }
    void ContextClickPort(int index, CXNode* node, int type, int x, int y) override
    {
        Add(EvOnContextClickPort, node, x, y);
        portIndex = index, portType = type;
    }
    void PostBirdsEyeView() override { Add(EvOnPostBirdsEyeView, nullptr); }
    void Help(CXNode* node) override { Add(EvOnHelp, node); }

    int Count(TeskEventId id) const
    {
        int n = 0;
        for (const auto& e : events) n += e.id == id;
        return n;
    }
    struct Event {
        TeskEventId id;
        CKoObject* object;
        int x, y;
    };
    std::vector<Event> events;
    int preSelect = -1;
    int validLink = 1;
    int validSource = 1;
    // -2 means that no context click has arrived yet, which keeps that state apart from an index
    // or type of 0 or -1.
    int portIndex = -2, portType = -2;
    CXNode* lastFrom = nullptr;
    CXNode* lastTo = nullptr;
    std::function<void(CTeskLink*)> onLinkCreate;

private:
    void Add(TeskEventId id, CKoObject* o, int x = 0, int y = 0) { events.push_back({id, o, x, y}); }
};

class ControlDoc : public CKoDocument {
public:
    // Destroys the objects while the document is still intact and, in the fixture, before the
    // picture they point to.
    ~ControlDoc() override { DeleteContents(); }
};

struct ControlFixture {
    // The picture outlives the document whose nodes hold it.
    ImagePicture picture{MakeImage()};
    ControlDoc doc;
    TeskView view;
    RecordingTarget target;

    ControlFixture()
    {
        view.resize(800, 600);
        view.show();
        QApplication::processEvents();
        view.SetDocument(&doc);
        view.OnInitialUpdate();
        view.SetZoom(100);
        doc.SetCanvasSize(9000, 6000);
        // Attached last, so whatever the set-up steps above cause is not recorded and a test
        // starts with an empty event list.
        view.Control = &target;
    }
    // Members go in reverse order, the target before the view, so the view has to let go of the
    // target first.
    ~ControlFixture() { view.Control = nullptr; }

    static QImage MakeImage()
    {
        QImage img(40, 30, QImage::Format_RGB32);
        img.fill(QColor(200, 230, 255));
        return img;
    }

    // A node whose picture's top-left is (x, y) in logical units, cx x cy pixels.
    CXNode* AddNode(int x, int y, int cx = 60, int cy = 40, int in = 1, int out = 1, int help = 0)
    {
        auto* node = new CXNode;
        doc.AddObject(node, true);
        node->Initialize(x, y, cx, cy, &picture, 2, in, out, help);
        // Initialize takes the size in pixels, SetSize in logical units; 192 pixels, for instance,
        // are 600 units.
        node->SetSize(PixelsToUnitsX(cx), PixelsToUnitsY(cy));
        return node;
    }
    CTeskLink* Link(CXNode* from, int out, CXNode* to, int in, bool multi = false)
    {
        // out and in go straight into operator[], so the nodes must have been built with enough
        // ports.
        auto* link = new CTeskLink(from->OutputPorts[size_t(out)], to->InputPorts[size_t(in)], multi);
        doc.AddObject(link, true);
        return link;
    }

    QPoint Px(KoPoint p) const { return view.DocToClient(p); }
    // y grows upwards, so the centre lies below top by half the height: top -100 and height 40
    // give -120. The QPoint holds logical units here, not pixels.
    static QPoint Centre(const KoRect& r) { return {r.left + r.Width() / 2, r.top - r.Height() / 2}; }
    QPoint PxCentre(const CKoObject* o) const
    {
        const QPoint c = Centre(o->GetBoundingRect().Normalized());
        return Px(KoPoint{c.x(), c.y()});
    }

    void Send(QEvent::Type type, Qt::MouseButton button, Qt::MouseButtons buttons, QPoint at)
    {
        // button is the one that changed and buttons those held afterwards. That is why a press
        // names the button twice, a move has NoButton with the held one, and a release leaves
        // buttons empty.
        QMouseEvent e(type, QPointF(at), view.viewport()->mapToGlobal(QPointF(at)), button, buttons,
                      Qt::NoModifier);
        QApplication::sendEvent(view.viewport(), &e);
    }
    void RightDrag(QPoint from, QPoint to)
    {
        Send(QEvent::MouseButtonPress, Qt::RightButton, Qt::RightButton, from);
        Send(QEvent::MouseMove, Qt::NoButton, Qt::RightButton, to);
        Send(QEvent::MouseButtonRelease, Qt::RightButton, Qt::NoButton, to);
    }
    void LeftClick(QPoint at)
    {
        Send(QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, at);
        Send(QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton, at);
    }
};

}  // namespace ctltest
