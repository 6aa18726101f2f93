// A toy in-process server for the component layer's tests: one class with three methods
// (Add, Echo, Ask) where Ask fires event 1 with a by-reference answer and returns it.
#include <dlfcn.h>

#include <map>
#include <string>

#include "Com.h"

using namespace vistel::com;

namespace {

const char* const kToyClass = "{0F0E0D0C-0000-4000-8000-00000000A001}";
// Number of living Toy objects, changed by their constructor and destructor alone. DllCanUnloadNow
// reads it; the static factory is not counted.
int g_live = 0;

class Toy : public IDispatch, public IConnectionPointContainer {
public:
    Toy() { ++g_live; }
    ~Toy() override { --g_live; }
    // Clears *out first, so a refused interface leaves null behind. The casts matter because the
    // two base classes sit at different addresses inside the object, and a void pointer must hold
    // the address of the base that the caller will cast back to.
    HRESULT QueryInterface(const Guid& iid, void** out) override
    {
        *out = nullptr;
        if (iid == IID_IDispatch || iid == IID_IUnknown)
            *out = static_cast<IDispatch*>(this);
        else if (iid == IID_IConnectionPointContainer)
            *out = static_cast<IConnectionPointContainer*>(this);
        else
            return E_NOINTERFACE;
        // This reference belongs to the caller, who gives it back with Release.
        AddRef();
        return S_OK;
    }
    std::uint32_t AddRef() override { return ++m_refs; }
    std::uint32_t Release() override
    {
        // The count is copied because m_refs is gone once the object has deleted itself.
        const std::uint32_t n = --m_refs;
        if (n == 0) delete this;
        return n;
    }
    HRESULT Invoke(std::int32_t dispid, InvokeKind, std::span<Variant> a, Variant* r) override
    {
        switch (dispid) {
        case 1:
            if (a.size() != 2) return DISP_E_BADPARAMCOUNT;
            if (!a[0].AsI4() || !a[1].AsI4()) return DISP_E_TYPEMISMATCH;
            *r = Variant::I4(*a[0].AsI4() + *a[1].AsI4());
            return S_OK;
        case 2:
            if (a.size() != 1) return DISP_E_BADPARAMCOUNT;
            *r = a[0];
            return S_OK;
        case 3: {
            // Without sinks Ask returns this 1. Sinks run in cookie order and share the variable,
            // so if two of them write 5 and then 9, the result is 9.
            std::int32_t answer = 1;
            for (auto& [cookie, sink] : m_sinks) {
                // RefI4 carries the address of the local answer, which is valid only during this
                // call. The result pointer is null because the reply comes back through that
                // reference.
                std::vector<Variant> args{Variant::I4(7), Variant::RefI4(&answer)};
                sink->Invoke(1, InvokeKind::Method, args, nullptr);
            }
            *r = Variant::I4(answer);
            return S_OK;
        }
        default: return DISP_E_MEMBERNOTFOUND;
        }
    }
    HRESULT Advise(const Guid&, IDispatch* sink, std::uint32_t* cookie) override
    {
        *cookie = m_next++;
        m_sinks[*cookie] = sink;
        return S_OK;
    }
    // erase gives the number of entries removed, so an unknown cookie or a second Unadvise with
    // the same one yields E_FAIL.
    HRESULT Unadvise(std::uint32_t cookie) override { return m_sinks.erase(cookie) ? S_OK : E_FAIL; }

private:
    // A new object starts out owned by its creator; CreateInstance gives up that reference.
    std::uint32_t m_refs = 1;
    std::map<std::uint32_t, IDispatch*> m_sinks;
    std::uint32_t m_next = 1;
};

// Lives as a static in DllGetClassObject, so AddRef and Release have nothing to count and answer a
// constant.
class ToyFactory : public IClassFactory {
public:
    HRESULT QueryInterface(const Guid&, void** out) override
    {
        *out = this;
        return S_OK;
    }
    std::uint32_t AddRef() override { return 1; }
    std::uint32_t Release() override { return 1; }
    HRESULT CreateInstance(const Guid& iid, void** out) override
    {
        auto* t = new Toy;
        const HRESULT hr = t->QueryInterface(iid, out);
        // Drops the creation reference. After a successful query the count goes from 2 to 1 and
        // the caller owns the object; after a refused one it goes from 1 to 0 and the object is
        // deleted.
        t->Release();
        return hr;
    }
};

std::string Self()
{
    Dl_info info{};
    // Looks up the module that contains this very function, which gives the path of the library
    // and not of the program that loaded it. If the lookup fails, the zeroed info leads to an
    // empty string.
    dladdr(reinterpret_cast<void*>(&Self), &info);
    return info.dli_fname ? info.dli_fname : "";
}

}  // namespace

extern "C" __attribute__((visibility("default"))) HRESULT DllGetClassObject(const char* clsid, const char*, void** out)
{
    static ToyFactory factory;
    if (std::string(clsid) != kToyClass) return CLASS_E_CLASSNOTAVAILABLE;
    *out = &factory;
    return S_OK;
}

extern "C" __attribute__((visibility("default"))) HRESULT DllCanUnloadNow() { return g_live == 0 ? S_OK : S_FALSE; }

extern "C" __attribute__((visibility("default"))) HRESULT DllRegisterServer()
{
    const std::string key = std::string("CLSID\\") + kToyClass;
    if (!Succeeded(classes::SetValue(key + "\\InprocServer32", "", Self()))) return SELFREG_E_CLASS;
    return classes::SetValue("Toy.Server.1\\CLSID", "", kToyClass);
}

extern "C" __attribute__((visibility("default"))) HRESULT DllUnregisterServer()
{
    classes::DeleteTree(std::string("CLSID\\") + kToyClass);
    return classes::DeleteTree("Toy.Server.1");
}
