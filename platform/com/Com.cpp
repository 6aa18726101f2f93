#include "Com.h"

#include <dlfcn.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <mutex>
#include <sstream>

#include <QImage>
#include <QString>

#include "Registry.h"

namespace vistel::com {

const Guid IID_IUnknown = "{00000000-0000-0000-C000-000000000046}";
const Guid IID_IDispatch = "{00020400-0000-0000-C000-000000000046}";
const Guid IID_IClassFactory = "{00000001-0000-0000-C000-000000000046}";
const Guid IID_IConnectionPointContainer = "{B196B284-BAB4-101A-B69C-00AA00341D07}";
const Guid IID_IPicture = "{7BF80980-BF32-101A-8BBB-00AA00300CAB}";
const Guid IID_IEmbeddedControl = "{6B1E7E0A-3C54-4D8E-9A61-2F0B7C1D5E06}";

namespace {

std::string Lower(std::string s)
{
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return s;
}

}  // namespace

// ---- Variant -----------------------------------------------------------------------------

Variant Variant::R8(double v)
{
    Variant r(VarType::R8, 0);
    r.m_real = v;
    return r;
}

Variant Variant::Str(std::u16string s)
{
    Variant r(VarType::Bstr, 0);
    r.m_str.text = std::move(s);
    return r;
}

Variant Variant::Str(const std::string& utf8) { return Str(QString::fromStdString(utf8).toStdU16String()); }

Variant Variant::NullStr() { return Variant(VarType::Bstr, 0); }

Variant Variant::Disp(IDispatch* d)
{
    Variant r(VarType::Dispatch, 0);
    r.m_disp = d;
    return r;
}

Variant Variant::RefI4(std::int32_t* p)
{
    Variant r(VarType::ByRefI4, 0);
    r.m_ref = p;
    return r;
}

std::optional<std::int32_t> Variant::AsI4() const
{
    switch (m_type) {
    case VarType::I2:
    case VarType::I4:
    case VarType::Bool: return m_int;
    case VarType::ByRefI4: return m_ref ? std::optional<std::int32_t>(*m_ref) : std::nullopt;
    default: return std::nullopt;
    }
}

std::optional<std::int16_t> Variant::AsI2() const
{
    const auto v = AsI4();
    if (!v || *v < -32768 || *v > 32767) return std::nullopt;
    return std::int16_t(*v);
}

std::optional<double> Variant::AsR8() const
{
    if (m_type == VarType::R8) return m_real;
    if (const auto v = AsI4()) return double(*v);
    return std::nullopt;
}

std::optional<bool> Variant::AsBool() const
{
    if (const auto v = AsI4()) return *v != 0;
    return std::nullopt;
}

std::optional<Bstr> Variant::AsBstr() const
{
    if (m_type != VarType::Bstr) return std::nullopt;
    return m_str;
}

IDispatch* Variant::AsDispatch() const { return m_type == VarType::Dispatch ? m_disp : nullptr; }
std::int32_t* Variant::AsRefI4() const { return m_type == VarType::ByRefI4 ? m_ref : nullptr; }

std::string Variant::Utf8() const
{
    if (m_type != VarType::Bstr || !m_str.text) return {};
    return QString::fromStdU16String(*m_str.text).toStdString();
}

bool operator==(const Variant& a, const Variant& b)
{
    return a.m_type == b.m_type && a.m_int == b.m_int && a.m_real == b.m_real && a.m_str == b.m_str &&
           a.m_disp == b.m_disp && a.m_ref == b.m_ref;
}

// ---- type information ------------------------------------------------------------------------

const MemberInfo* TypeInfo::Find(std::int32_t dispid, InvokeKind kind) const
{
    for (const MemberInfo& m : members)
        if (m.dispid == dispid && m.kind == kind) return &m;
    return nullptr;
}

std::optional<std::int32_t> TypeInfo::IdOfName(const std::string& name) const
{
    const std::string n = Lower(name);
    for (const MemberInfo& m : members)
        if (Lower(m.name) == n) return m.dispid;
    return std::nullopt;
}

// ---- pictures ----------------------------------------------------------------------------

namespace {

class ImagePicture : public IDispatch, public IPicture {
public:
    explicit ImagePicture(const QImage& image) : m_image(image) {}
    HRESULT QueryInterface(const Guid& iid, void** out) override
    {
        if (!out) return E_POINTER;
        *out = nullptr;
        if (iid == IID_IPicture)
            *out = static_cast<IPicture*>(this);
        else if (iid == IID_IDispatch || iid == IID_IUnknown)
            *out = static_cast<IDispatch*>(this);
        else
            return E_NOINTERFACE;
        ++m_refs;
        return S_OK;
    }
    std::uint32_t AddRef() override { return ++m_refs; }
    std::uint32_t Release() override
    {
        const std::uint32_t n = --m_refs;
        if (n == 0) delete this;
        return n;
    }
    HRESULT Invoke(std::int32_t, InvokeKind, std::span<Variant>, Variant*) override { return DISP_E_MEMBERNOTFOUND; }
    bool Image(QImage& out) const override
    {
        out = m_image;
        return !m_image.isNull();
    }
    // 96 pixels per inch: one pixel is 2540 / 96 HIMETRIC, rounded so that the way back to
    // pixels gives the same count.
    std::int32_t WidthHimetric() const override { return std::int32_t((m_image.width() * 2540LL + 48) / 96); }
    std::int32_t HeightHimetric() const override { return std::int32_t((m_image.height() * 2540LL + 48) / 96); }

private:
    QImage m_image;
    std::uint32_t m_refs = 1;
};

}  // namespace

IDispatch* CreatePictureFromImage(const QImage& image) { return new ImagePicture(image); }

// ---- paint targets ---------------------------------------------------------------------------

namespace {
std::mutex g_targetsLock;
std::map<std::int32_t, PaintTarget> g_targets;
std::int32_t g_nextTarget = 1;
}  // namespace

std::int32_t RegisterPaintTarget(const PaintTarget& target)
{
    std::lock_guard lock(g_targetsLock);
    const std::int32_t token = g_nextTarget++;
    g_targets[token] = target;
    return token;
}

void UnregisterPaintTarget(std::int32_t token)
{
    std::lock_guard lock(g_targetsLock);
    g_targets.erase(token);
}

std::optional<PaintTarget> FindPaintTarget(std::int32_t token)
{
    std::lock_guard lock(g_targetsLock);
    auto it = g_targets.find(token);
    if (it == g_targets.end()) return std::nullopt;
    return it->second;
}

// ---- the classes registry ------------------------------------------------------------------------

namespace classes {

namespace {

using registry::Hive;
using registry::KeyData;

std::vector<KeyData> Load()
{
    std::ifstream in(registry::HiveFile(Hive::ClassesRoot), std::ios::binary);
    if (!in) return {};
    std::stringstream ss;
    ss << in.rdbuf();
    return registry::ParseHive(ss.str(), Hive::ClassesRoot);
}

HRESULT Store(const std::vector<KeyData>& keys)
{
    const std::string path = registry::HiveFile(Hive::ClassesRoot);
    const std::string temp = path + ".tmp";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        if (!out) return E_FAIL;
        out << registry::FormatHive(keys, Hive::ClassesRoot);
        out.flush();
        if (!out) return E_FAIL;
    }
    if (std::rename(temp.c_str(), path.c_str()) != 0) {
        std::remove(temp.c_str());
        return E_FAIL;
    }
    return S_OK;
}

bool SameKey(const std::string& a, const std::string& b) { return Lower(a) == Lower(b); }

}  // namespace

HRESULT SetValue(const std::string& key, const std::string& name, const std::string& value)
{
    std::vector<KeyData> keys = Load();
    auto it = std::find_if(keys.begin(), keys.end(), [&](const KeyData& k) { return SameKey(k.path, key); });
    if (it == keys.end()) {
        keys.push_back({key, {}});
        it = keys.end() - 1;
    }
    auto v = std::find_if(it->values.begin(), it->values.end(), [&](const registry::Value& x) { return SameKey(x.name, name); });
    registry::Value val{name, registry::Value::Kind::String, value, 0};
    if (v == it->values.end())
        it->values.push_back(val);
    else
        *v = val;
    return Store(keys);
}

std::optional<std::string> GetValue(const std::string& key, const std::string& name)
{
    for (const KeyData& k : Load())
        if (SameKey(k.path, key))
            for (const auto& v : k.values)
                if (SameKey(v.name, name) && v.kind == registry::Value::Kind::String) return v.text;
    return std::nullopt;
}

bool KeyExists(const std::string& key)
{
    for (const KeyData& k : Load())
        if (SameKey(k.path, key)) return true;
    return false;
}

HRESULT DeleteTree(const std::string& key)
{
    std::vector<KeyData> keys = Load();
    const std::string prefix = Lower(key) + "\\";
    keys.erase(std::remove_if(keys.begin(), keys.end(),
                              [&](const KeyData& k) {
                                  const std::string p = Lower(k.path);
                                  return p == Lower(key) || p.rfind(prefix, 0) == 0;
                              }),
               keys.end());
    return Store(keys);
}

}  // namespace classes

std::optional<Guid> ClassIdFrom(const std::string& classOrProgId)
{
    if (!classOrProgId.empty() && classOrProgId.front() == '{') return classOrProgId;
    return classes::GetValue(classOrProgId + "\\CLSID");
}

// ---- loading servers --------------------------------------------------------------------------

namespace {

struct Loaded {
    std::string path;
    void* handle;
};
std::vector<Loaded>& Libraries()
{
    static std::vector<Loaded> libs;
    return libs;
}

}  // namespace

HRESULT CoCreateInstance(const Guid& clsid, const Guid& iid, void** out)
{
    if (!out) return E_POINTER;
    *out = nullptr;
    const auto path = classes::GetValue("CLSID\\" + clsid + "\\InprocServer32");
    if (!path || path->empty()) return REGDB_E_CLASSNOTREG;
    auto& libs = Libraries();
    auto it = std::find_if(libs.begin(), libs.end(), [&](const Loaded& l) { return l.path == *path; });
    void* handle = nullptr;
    if (it != libs.end()) {
        handle = it->handle;
    } else {
        handle = dlopen(path->c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!handle) return REGDB_E_CLASSNOTREG;
        libs.push_back({*path, handle});
    }
    auto get = reinterpret_cast<DllGetClassObjectFn>(dlsym(handle, "DllGetClassObject"));
    if (!get) return CLASS_E_CLASSNOTAVAILABLE;
    IClassFactory* factory = nullptr;
    HRESULT hr = get(clsid.c_str(), IID_IClassFactory.c_str(), reinterpret_cast<void**>(&factory));
    if (!Succeeded(hr) || !factory) return Succeeded(hr) ? CLASS_E_CLASSNOTAVAILABLE : hr;
    hr = factory->CreateInstance(iid, out);
    factory->Release();
    return hr;
}

void CoFreeUnusedLibraries()
{
    auto& libs = Libraries();
    for (auto it = libs.begin(); it != libs.end();) {
        auto can = reinterpret_cast<DllCanUnloadNowFn>(dlsym(it->handle, "DllCanUnloadNow"));
        if (can && can() == S_OK) {
            dlclose(it->handle);
            it = libs.erase(it);
        } else {
            ++it;
        }
    }
}

int LoadedLibraryCount() { return int(Libraries().size()); }

}  // namespace vistel::com
