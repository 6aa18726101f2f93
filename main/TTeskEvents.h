#pragma once
// The host's sink of the diagram control's events: each event, by its dispatch id, goes
// to the handler of the same name when one is set. By-reference arguments are passed as
// int references; what a handler leaves in them goes back to the control.
#include <cstdint>
#include <functional>

#include "Com.h"

class TTeskEvents : public vistel::com::IDispatch {
public:
    using I4 = std::int32_t;
    std::function<void(I4 node, I4 userdata)> OnClick, OnDblClick, OnLabelEdited, OnGainedSelection, OnButtonDown,
        OnButtonUp;
    std::function<void(I4 node, I4 userdata)> OnDelete;
    std::function<void(I4 link, I4 userdata)> OnDblClickLink, OnLinkGainedSelection, OnButtonDownLink, OnButtonUpLink,
        OnClickLink;
    std::function<void(I4 id, I4 userdata)> OnLostSelection;
    std::function<void(I4 x, I4 y)> OnContextClickBackground, OnClickBackground, OnDblClickBackground,
        OnButtonDownBackground, OnButtonUpBackground;
    std::function<void(I4 node, I4 userdata, I4 x, I4 y)> OnContextClickNode, OnContextClickLink, OnMouseMoveOverNode;
    std::function<void(I4 link, I4 index, I4 userdata)> OnLinkLabelEdited;
    std::function<void(I4 link, I4 fromnode, I4 tonode)> OnLinkCreate;
    std::function<void(I4 node, I4 userdata, I4& enabledelete)> OnPreDelete;
    std::function<void(I4 object, I4 userdata, I4& enableselect)> OnPreSelect;
    std::function<void()> OnPostBirdsEyeView;
    std::function<void(I4 fromnode, I4 tonode, I4& valid)> OnValidLink;
    std::function<void(I4 fromnode, I4& valid)> OnValidSourcePort;
    std::function<void(I4 portindex, I4 node, I4 userdata, I4 porttype, I4 x, I4 y)> OnContextClickPort;
    std::function<void(I4 node)> OnHelp;

    vistel::com::HRESULT QueryInterface(const vistel::com::Guid& iid, void** out) override;
    // The sink belongs to its owner; counting only keeps the interface whole.
    std::uint32_t AddRef() override { return ++m_refs; }
    std::uint32_t Release() override { return --m_refs; }
    vistel::com::HRESULT Invoke(std::int32_t dispid, vistel::com::InvokeKind kind, std::span<vistel::com::Variant> args,
                                vistel::com::Variant* result) override;

private:
    std::uint32_t m_refs = 1;
};
