// The server's entry points: the class factory, unloading, and registration of the class,
// its programmatic id, type library and component categories in the classes registry.
#include <dlfcn.h>

#include <string>

#include "Com.h"
#include "TeskCtrl.h"
#include "TeskIds.h"

using namespace vistel::com;

namespace {

// References held on factories, summed over all Factory objects. DllCanUnloadNow answers S_FALSE
// while it is above zero, so each increment in AddRef needs its counterpart in Release.
int g_locks = 0;

// Hands out controls to a host that came through DllGetClassObject. It starts with no references
// and lives on the heap: whoever creates it must call AddRef before using it, because the Release
// that brings the count back to zero deletes it.
class Factory : public IClassFactory {
public:
    HRESULT QueryInterface(const Guid& iid, void** out) override
    {
        if (!out) return E_POINTER;
        *out = nullptr;
        // *out is already null here, so a refused interface does not leave an old pointer with the
        // caller.
        if (iid != IID_IClassFactory && iid != IID_IUnknown) return E_NOINTERFACE;
        *out = this;
        AddRef();
        return S_OK;
    }
    std::uint32_t AddRef() override
    {
        ++g_locks;
        return ++m_refs;
    }
    std::uint32_t Release() override
    {
        --g_locks;
        // The new count is copied first, since m_refs is gone once the object has deleted itself.
        const std::uint32_t n = --m_refs;
        if (n == 0) delete this;
        return n;
    }
    HRESULT CreateInstance(const Guid& iid, void** out) override
    {
        // Tested before the control is made, so a null out creates nothing.
        if (!out) return E_POINTER;
        auto* ctrl = new tesk::CTeskCtrl;
        const HRESULT hr = ctrl->QueryInterface(iid, out);
        ctrl->Release();
        return hr;
    }

private:
    std::uint32_t m_refs = 0;
};

// Asks the loader which file holds the address of this very function, and so finds the module's
// own path. An empty result means the lookup failed; DllRegisterServer then stops before its first
// write.
std::string ModulePath()
{
    Dl_info info{};
    if (dladdr(reinterpret_cast<void*>(&ModulePath), &info) && info.dli_fname) return info.dli_fname;
    return {};
}

const char* const kCatScripting = "{7DD95801-9882-11CF-9FA9-00AA006C42C4}";
const char* const kCatInitializing = "{7DD95802-9882-11CF-9FA9-00AA006C42C4}";

std::string Clsid() { return std::string("CLSID\\") + tesk::ids::kClassId; }

}  // namespace

extern "C" __attribute__((visibility("default"))) HRESULT DllGetClassObject(const char* clsid, const char* iid, void** out)
{
    if (!out) return E_POINTER;
    *out = nullptr;
    // The comparison is character by character, so the braces and upper-case digits of kClassId
    // must match.
    if (!clsid || std::string(clsid) != tesk::ids::kClassId) return CLASS_E_CLASSNOTAVAILABLE;
    auto* f = new Factory;
    // This reference holds the factory while QueryInterface runs. On success the count goes 1, 2,
    // 1 and the caller owns the last one; with an unsupported iid it goes 1, 0 and Release deletes
    // the factory. A null iid asks for IClassFactory.
    f->AddRef();
    const HRESULT hr = f->QueryInterface(iid ? iid : IID_IClassFactory, out);
    f->Release();
    return hr;
}

extern "C" __attribute__((visibility("default"))) HRESULT DllCanUnloadNow()
{
    return tesk::CTeskCtrl::LiveCount() == 0 && g_locks == 0 ? S_OK : S_FALSE;
}

extern "C" __attribute__((visibility("default"))) HRESULT DllRegisterServer()
{
    const std::string lib = std::string("TypeLib\\") + tesk::ids::kLibId + "\\2.2";
    const std::string path = ModulePath();
    if (path.empty()) return SELFREG_E_TYPELIB;
    if (!Succeeded(classes::SetValue(lib, "", "Tesk OLE Control module")) ||
        !Succeeded(classes::SetValue(lib + "\\409\\linux", "", path)))
        return SELFREG_E_TYPELIB;
    const std::string c = Clsid();
    // The chain stops at the first write that fails, and ok carries that result past the property
    // page to the one check below.
    bool ok = Succeeded(classes::SetValue(c, "", "Nodara")) &&
              Succeeded(classes::SetValue(c + "\\InprocServer32", "", path)) &&
              Succeeded(classes::SetValue(c + "\\InprocServer32", "ThreadingModel", "Apartment")) &&
              Succeeded(classes::SetValue(c + "\\ProgID", "", tesk::ids::kProgId)) &&
              Succeeded(classes::SetValue(c + "\\MiscStatus", "", "131473")) &&
              Succeeded(classes::SetValue(c + "\\TypeLib", "", tesk::ids::kLibId)) &&
              Succeeded(classes::SetValue(c + "\\Version", "", "2.2")) &&
              Succeeded(classes::SetValue(c + "\\Control", "", "")) &&
              Succeeded(classes::SetValue(c + "\\Insertable", "", "")) &&
              Succeeded(classes::SetValue(std::string(tesk::ids::kProgId), "", "Nodara")) &&
              Succeeded(classes::SetValue(std::string(tesk::ids::kProgId) + "\\CLSID", "", tesk::ids::kClassId));
    const std::string page = std::string("CLSID\\") + tesk::ids::kPropPageId;
    ok = ok && Succeeded(classes::SetValue(page, "", "Nodara Property Page")) &&
         Succeeded(classes::SetValue(page + "\\InprocServer32", "", path));
    if (!ok) return SELFREG_E_CLASS;
    // Categories: failures here leave the class registered and are not reported.
    const std::pair<const char*, const char*> cats[] = {{kCatScripting, "Controls that are safely scriptable"},
                                                        {kCatInitializing, "Controls safely initializable from persistent data"}};
    // The class is linked to a category only after the category's own description has been
    // written.
    for (const auto& [id, text] : cats)
        if (Succeeded(classes::SetValue(std::string("Component Categories\\") + id, "409", text)))
            classes::SetValue(c + "\\Implemented Categories\\" + id, "", "");
    return S_OK;
}

extern "C" __attribute__((visibility("default"))) HRESULT DllUnregisterServer()
{
    // The type library goes first, so a failure there returns before the class keys are touched.
    // The descriptions under Component Categories are not removed.
    if (!Succeeded(classes::DeleteTree(std::string("TypeLib\\") + tesk::ids::kLibId))) return SELFREG_E_TYPELIB;
    if (!Succeeded(classes::DeleteTree(Clsid())) || !Succeeded(classes::DeleteTree(tesk::ids::kProgId)) ||
        !Succeeded(classes::DeleteTree(std::string("CLSID\\") + tesk::ids::kPropPageId)))
        return SELFREG_E_CLASS;
    return S_OK;
}
