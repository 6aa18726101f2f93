#pragma once
// The control object: owns the diagram document and its view, answers the dispatch
// interface by dispatch id, keeps the 32-bit handles of its objects and fires the events
// to the host's sinks.
#include <map>
#include <optional>
#include <thread>

#include <QString>
#include <memory>
#include <unordered_map>
#include <vector>

#include "Com.h"
#include "KoDocument.h"
#include "TeskEvents.h"

namespace tesk {

class TeskView;

class CTeskCtrl : public vistel::com::IDispatch,
                  public vistel::com::IConnectionPointContainer,
                  public vistel::com::IEmbeddedControl,
                  public CTeskEventTarget {
public:
    CTeskCtrl();
    ~CTeskCtrl() override;

    // IUnknown (one count for all faces).
    vistel::com::HRESULT QueryInterface(const vistel::com::Guid& iid, void** out) override;
    std::uint32_t AddRef() override;
    std::uint32_t Release() override;
    vistel::com::HRESULT Invoke(std::int32_t dispid, vistel::com::InvokeKind kind,
                                std::span<vistel::com::Variant> args, vistel::com::Variant* result) override;
    const vistel::com::TypeInfo* GetTypeInfo() const override;
    vistel::com::HRESULT Advise(const vistel::com::Guid& iid, vistel::com::IDispatch* sink,
                                std::uint32_t* cookie) override;
    vistel::com::HRESULT Unadvise(std::uint32_t cookie) override;
    vistel::com::HRESULT CreateControlWindow(QWidget* parent) override;
    QWidget* Widget() const override;
    vistel::com::HRESULT DoVerb(int verb) override;
    vistel::com::HRESULT Draw(std::int32_t paintTarget, int left, int top, int right, int bottom) override;
    vistel::com::HRESULT Save(vistel::com::PropertyBag& bag) const override;
    vistel::com::HRESULT Load(const vistel::com::PropertyBag& bag) override;
    // The control's own messages: a modal box owned by the control's window, none without one.
    void ShowMessage(const QString& text);
    void ShowAboutBox();

    // Events from the objects and the view.
    void ObjectEvent(TeskEventId id, kit::CKoObject* object) override;
    void PointEvent(TeskEventId id, int x, int y) override;
    void ObjectPointEvent(TeskEventId id, kit::CKoObject* object, int x, int y) override;
    void LinkCreate(CTeskLink* link, CXNode* from, CXNode* to) override;
    void PreSelect(kit::CKoObject* object, int& enable) override;
    void ValidLink(CXNode* from, CXNode* to, int& valid) override;
    void ValidSourcePort(CXNode* from, int& valid) override;
    void ContextClickPort(int index, CXNode* node, int portType, int x, int y) override;
    void PostBirdsEyeView() override;
    void Help(CXNode* node) override;

    // Handles: ids from 1, never reused, gone with their object.
    std::int32_t IdOf(kit::CKoObject* object);
    kit::CKoObject* ObjectOf(std::int32_t id) const;
    void ForgetIds(kit::CKoObject* object);
    void ObjectLeaving(kit::CKoObject* object);

    kit::CKoDocument* Document() const { return m_document.get(); }
    TeskView* View() const { return m_view; }

    std::int32_t CanvasWidth = 3000;
    std::int32_t CanvasHeight = 1500;
    void ApplyCanvasSize(int width, int height);

    void OnCanvasSizeChanged();
    void MarkModified() { m_modified = true; }
    bool IsModified() const { return m_modified; }
    // The whole view as SVG and PNG on the clipboard, or as an SVG file.
    void CopyToClipboard();
    bool CopyToFile(const QString& filename, const std::optional<vistel::com::Bstr>& description);
    void FireRaw(TeskEventId id, std::vector<vistel::com::Variant> args) { Fire(id, std::move(args)); }

    static int LiveCount();

private:
    class Watcher;
    void Fire(TeskEventId id, std::vector<vistel::com::Variant> args);
    std::int32_t UserValueOf(kit::CKoObject* object) const;
    void CollectIds(kit::CKoObject* object, std::vector<std::int32_t>& out) const;

    std::uint32_t m_refs = 1;
    // Apartment threading: only the creating thread may call in.
    std::thread::id m_thread = std::this_thread::get_id();
    std::unique_ptr<kit::CKoDocument> m_document;
    std::unique_ptr<Watcher> m_watcher;
    TeskView* m_view = nullptr;
    std::map<std::int32_t, kit::CKoObject*> m_objects;
    std::unordered_map<const kit::CKoObject*, std::int32_t> m_ids;
    std::int32_t m_nextId = 1;
    std::map<std::uint32_t, vistel::com::IDispatch*> m_sinks;
    std::uint32_t m_nextCookie = 1;
    bool m_modified = false;

    friend struct Dispatcher;
};

}  // namespace tesk
