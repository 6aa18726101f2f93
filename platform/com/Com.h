#pragma once
// The component layer: class ids, the automation variant, a dispatch interface invoked by
// dispatch id, event sinks, class factories, and object creation by class id through the
// registry and dlopen. Arguments of Invoke are in natural order (first argument first).
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <variant>
#include <vector>

class QImage;
class QPainter;
class QPaintDevice;
class QWidget;

namespace vistel::com {

using HRESULT = std::int32_t;
constexpr HRESULT S_OK = 0;
constexpr HRESULT S_FALSE = 1;
constexpr HRESULT E_NOTIMPL = std::int32_t(0x80004001u);
constexpr HRESULT E_NOINTERFACE = std::int32_t(0x80004002u);
constexpr HRESULT E_POINTER = std::int32_t(0x80004003u);
constexpr HRESULT E_FAIL = std::int32_t(0x80004005u);
constexpr HRESULT E_UNEXPECTED = std::int32_t(0x8000FFFFu);
constexpr HRESULT DISP_E_MEMBERNOTFOUND = std::int32_t(0x80020003u);
constexpr HRESULT DISP_E_TYPEMISMATCH = std::int32_t(0x80020005u);
constexpr HRESULT DISP_E_OVERFLOW = std::int32_t(0x8002000Au);
constexpr HRESULT DISP_E_EXCEPTION = std::int32_t(0x80020009u);
constexpr HRESULT DISP_E_BADPARAMCOUNT = std::int32_t(0x8002000Eu);
constexpr HRESULT RPC_E_WRONG_THREAD = std::int32_t(0x8001010Eu);
constexpr HRESULT CLASS_E_CLASSNOTAVAILABLE = std::int32_t(0x80040111u);
constexpr HRESULT REGDB_E_CLASSNOTREG = std::int32_t(0x80040154u);
constexpr HRESULT SELFREG_E_TYPELIB = std::int32_t(0x80040200u);
constexpr HRESULT SELFREG_E_CLASS = std::int32_t(0x80040201u);

inline bool Succeeded(HRESULT hr) { return hr >= 0; }

// Class and interface ids in their text form "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}".
using Guid = std::string;
extern const Guid IID_IUnknown;
extern const Guid IID_IDispatch;
extern const Guid IID_IClassFactory;
extern const Guid IID_IConnectionPointContainer;
extern const Guid IID_IPicture;

class IUnknown {
public:
    virtual HRESULT QueryInterface(const Guid& iid, void** out) = 0;
    virtual std::uint32_t AddRef() = 0;
    virtual std::uint32_t Release() = 0;

protected:
    virtual ~IUnknown() = default;
};

class IDispatch;

enum class VarType { Empty, I2, I4, R8, Bool, Bstr, Dispatch, ByRefI4 };

// A BSTR keeps null apart from empty.
struct Bstr {
    std::optional<std::u16string> text;
    friend bool operator==(const Bstr&, const Bstr&) = default;
};

class Variant {
public:
    Variant() = default;
    static Variant I2(std::int16_t v) { return Variant(VarType::I2, v); }
    static Variant I4(std::int32_t v) { return Variant(VarType::I4, v); }
    static Variant R8(double v);
    static Variant Bool(bool v) { return Variant(VarType::Bool, v ? -1 : 0); }
    static Variant Str(std::u16string s);
    static Variant Str(const std::string& utf8);
    static Variant NullStr();
    static Variant Disp(IDispatch* d);
    static Variant RefI4(std::int32_t* p);

    VarType Type() const { return m_type; }
    // Automation coercion: I2 and I4 into each other, booleans from any integer.
    std::optional<std::int32_t> AsI4() const;
    std::optional<std::int16_t> AsI2() const;
    std::optional<double> AsR8() const;
    std::optional<bool> AsBool() const;
    std::optional<Bstr> AsBstr() const;
    IDispatch* AsDispatch() const;
    std::int32_t* AsRefI4() const;
    // The value as UTF-8 (empty for null or non-strings).
    std::string Utf8() const;

    friend bool operator==(const Variant& a, const Variant& b);

private:
    Variant(VarType t, std::int32_t i) : m_type(t), m_int(i) {}
    VarType m_type = VarType::Empty;
    std::int32_t m_int = 0;
    double m_real = 0;
    Bstr m_str;
    IDispatch* m_disp = nullptr;
    std::int32_t* m_ref = nullptr;
};

enum class InvokeKind { Method = 1, PropertyGet = 2, PropertyPut = 4 };

// One member of a dispatch interface as its type information lists it.
struct MemberInfo {
    std::int32_t dispid;
    const char* name;
    InvokeKind kind;
    VarType result;
    std::vector<VarType> args;
};

struct TypeInfo {
    std::string name;
    std::vector<MemberInfo> members;
    const MemberInfo* Find(std::int32_t dispid, InvokeKind kind) const;
    // Case-insensitive, as automation looks names up.
    std::optional<std::int32_t> IdOfName(const std::string& name) const;
};

class IDispatch : public IUnknown {
public:
    virtual HRESULT Invoke(std::int32_t dispid, InvokeKind kind, std::span<Variant> args, Variant* result) = 0;
    virtual const TypeInfo* GetTypeInfo() const { return nullptr; }
};

// Where a control keeps its event sinks.
class IConnectionPointContainer : public IUnknown {
public:
    virtual HRESULT Advise(const Guid& iid, IDispatch* sink, std::uint32_t* cookie) = 0;
    virtual HRESULT Unadvise(std::uint32_t cookie) = 0;
};

class IClassFactory : public IUnknown {
public:
    virtual HRESULT CreateInstance(const Guid& iid, void** out) = 0;
};

// The persisted properties of a control, by name.
using PropertyBag = std::map<std::string, Variant>;

// What a container needs of a control beyond dispatch: its window inside a parent widget,
// its verbs, drawing into the container's paint target, and its persisted properties.
extern const Guid IID_IEmbeddedControl;
constexpr int OLEIVERB_PROPERTIES = -7;
class IEmbeddedControl : public IUnknown {
public:
    // Creates the control's window as a child of `parent`, filling it.
    virtual HRESULT CreateControlWindow(QWidget* parent) = 0;
    virtual QWidget* Widget() const = 0;
    virtual HRESULT DoVerb(int verb) = 0;
    // Draws the control into a registered paint target within the device rectangle.
    virtual HRESULT Draw(std::int32_t paintTarget, int left, int top, int right, int bottom) = 0;
    virtual HRESULT Save(PropertyBag& bag) const = 0;
    // Missing entries take their defaults.
    virtual HRESULT Load(const PropertyBag& bag) = 0;
};

// The picture interface a host's picture object offers: its bitmap and its size in
// HIMETRIC (0.01 mm).
class IPicture : public IUnknown {
public:
    virtual bool Image(QImage& out) const = 0;
    virtual std::int32_t WidthHimetric() const = 0;
    virtual std::int32_t HeightHimetric() const = 0;
};

// A picture object made from an image, as OleCreatePictureIndirect would make one.
// The image's pixels count at 96 dots per inch. The caller holds one reference.
IDispatch* CreatePictureFromImage(const QImage& image);

// Paint targets: a painter and its device behind a 32-bit token, so a device context
// crosses the dispatch interface as an I4.
struct PaintTarget {
    QPainter* painter = nullptr;
    QPaintDevice* device = nullptr;
    bool isPrinter = false;
};
std::int32_t RegisterPaintTarget(const PaintTarget& target);
void UnregisterPaintTarget(std::int32_t token);
std::optional<PaintTarget> FindPaintTarget(std::int32_t token);

// The registry below HKEY_CLASSES_ROOT as servers write it: keys are paths like
// "CLSID\{...}\InprocServer32", the default value has the empty name.
namespace classes {
HRESULT SetValue(const std::string& key, const std::string& name, const std::string& value);
std::optional<std::string> GetValue(const std::string& key, const std::string& name = {});
bool KeyExists(const std::string& key);
// Removes the key and everything below it.
HRESULT DeleteTree(const std::string& key);
}  // namespace classes

// A class id from "{...}" or a programmatic id through "<ProgID>\CLSID".
std::optional<Guid> ClassIdFrom(const std::string& classOrProgId);

// Creation by class id: the registry names the shared library, which is loaded once
// (dlopen) and asked for its class factory.
HRESULT CoCreateInstance(const Guid& clsid, const Guid& iid, void** out);
// Unloads every loaded server library that answers S_OK to DllCanUnloadNow.
void CoFreeUnusedLibraries();
// Number of server libraries loaded now.
int LoadedLibraryCount();

// The entry points of a server library.
using DllGetClassObjectFn = HRESULT (*)(const char* clsid, const char* iid, void** out);
using DllCanUnloadNowFn = HRESULT (*)();
using DllRegisterServerFn = HRESULT (*)();

}  // namespace vistel::com
