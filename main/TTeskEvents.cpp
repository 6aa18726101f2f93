/*
 * Unpacks the variants of a numbered event into 32-bit integers and calls the handler set for that
 * number. The call is synchronous, so what a handler writes into a by-reference argument is in
 * place when Invoke returns. An event without a handler still answers S_OK and leaves its
 * arguments as the control sent them.
 */
#include "TTeskEvents.h"

using namespace vistel::com;

HRESULT TTeskEvents::QueryInterface(const Guid& iid, void** out)
{
    if (!out) return E_POINTER;
    *out = nullptr;
    if (iid != IID_IDispatch && iid != IID_IUnknown) return E_NOINTERFACE;
    *out = static_cast<IDispatch*>(this);
    AddRef();
    return S_OK;
}

HRESULT TTeskEvents::Invoke(std::int32_t dispid, InvokeKind, std::span<Variant> a, Variant*)
{
    // A missing or non-integer argument reads as 0, and the handler still runs: OnLinkCreate with
    // two arguments gets tonode 0.
    auto i = [&](size_t k) -> I4 { return k < a.size() ? a[k].AsI4().value_or(0) : 0; };
    // A by-reference answer: the handler works on a local that is written back.
    auto ref = [&](size_t k, auto&& call) {
        // If the argument is no integer reference, the handler starts from 0 and its answer is
        // dropped.
        I4* p = k < a.size() ? a[k].AsRefI4() : nullptr;
        I4 v = p ? *p : 0;
        call(v);
        if (p) *p = v;
    };
    auto two = [&](const std::function<void(I4, I4)>& f) {
        if (f) f(i(0), i(1));
    };
    auto four = [&](const std::function<void(I4, I4, I4, I4)>& f) {
        if (f) f(i(0), i(1), i(2), i(3));
    };
    switch (dispid) {
    case 1: break;  // LButtonDown: declared only
    case 2: two(OnClick); break;
    case 3: two(OnDblClick); break;
    case 4: two(OnDelete); break;
    case 5: two(OnLabelEdited); break;
    case 6: two(OnGainedSelection); break;
    case 7: two(OnDblClickLink); break;
    case 8: two(OnContextClickBackground); break;
    case 9: four(OnContextClickNode); break;
    case 10: four(OnContextClickLink); break;
    case 11: two(OnLinkGainedSelection); break;
    case 12: two(OnClickBackground); break;
    case 13: two(OnDblClickBackground); break;
    case 14: two(OnLostSelection); break;
    case 15:
        if (OnLinkLabelEdited) OnLinkLabelEdited(i(0), i(1), i(2));
        break;
    case 16: two(OnButtonDown); break;
    case 17: two(OnButtonUp); break;
    case 18: two(OnButtonDownLink); break;
    case 19: two(OnButtonUpLink); break;
    case 20: two(OnButtonDownBackground); break;
    case 21: two(OnButtonUpBackground); break;
    case 22: two(OnClickLink); break;
    case 23:
        if (OnLinkCreate) OnLinkCreate(i(0), i(1), i(2));
        break;
    case 24:
        // The handler starts from the control's own value: if 1 comes in and the handler sets 0,
        // then 0 goes back; an untouched value returns as 1.
        if (OnPreDelete) ref(2, [&](I4& v) { OnPreDelete(i(0), i(1), v); });
        break;
    case 25:
        if (OnPreSelect) ref(2, [&](I4& v) { OnPreSelect(i(0), i(1), v); });
        break;
    case 26: four(OnMouseMoveOverNode); break;
    case 27:
        if (OnPostBirdsEyeView) OnPostBirdsEyeView();
        break;
    case 28:
        if (OnValidLink) ref(2, [&](I4& v) { OnValidLink(i(0), i(1), v); });
        break;
    case 29:
        if (OnValidSourcePort) ref(1, [&](I4& v) { OnValidSourcePort(i(0), v); });
        break;
    case 30:
        if (OnContextClickPort) OnContextClickPort(i(0), i(1), i(2), i(3), i(4), i(5));
        break;
    case 31:
        if (OnHelp) OnHelp(i(0));
        break;
    default: return DISP_E_MEMBERNOTFOUND;
    }
    return S_OK;
}
