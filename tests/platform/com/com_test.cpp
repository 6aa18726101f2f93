// The component layer on its own: variant coercion, the classes registry file, creation
// by class id through a toy server library, events with a by-reference answer, unloading,
// paint-target tokens and picture objects.
#include <dlfcn.h>
#include <fstream>
#include <iterator>

#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "Com.h"
#include "Registry.h"

using namespace vistel::com;

namespace {

// The last creation attempt goes by this id directly, so it needs no lookup of a program name
// after the server has unregistered.
const char* const kToyClass = "{0F0E0D0C-0000-4000-8000-00000000A001}";

// Event sink that lives on the test's stack. AddRef and Release keep no count and free nothing, so
// the sink must outlive its connection: Unadvise has to come before it leaves scope.
class Answering : public IDispatch {
public:
    HRESULT QueryInterface(const Guid&, void**) override { return E_NOINTERFACE; }
    std::uint32_t AddRef() override { return 1; }
    std::uint32_t Release() override { return 1; }
    // Notes the event's number, then writes the answer through the second argument, but only if
    // there are exactly two and that one is a by-reference integer. Any other call still returns
    // S_OK with nothing written.
    HRESULT Invoke(std::int32_t dispid, InvokeKind, std::span<Variant> a, Variant*) override
    {
        seen = dispid;
        if (a.size() == 2 && a[1].AsRefI4()) *a[1].AsRefI4() = answer;
        return S_OK;
    }
    int seen = 0;
    int answer = 0;
};

// Register and unregister exports share one signature, so one function type serves both. A missing
// export gives -1, which cannot pass for S_OK.
int CallToy(void* lib, const char* name)
{
    auto fn = reinterpret_cast<DllRegisterServerFn>(dlsym(lib, name));
    return fn ? fn() : -1;
}

}  // namespace

TEST(ComVariant, CoercesLikeAutomation)
{
    EXPECT_EQ(Variant::I2(-5).AsI4(), -5);
    // 70000 is above the 16-bit limit of 32767, so the result is empty instead of a truncated
    // 4464.
    EXPECT_EQ(Variant::I4(70000).AsI2(), std::nullopt);
    EXPECT_EQ(Variant::I4(12).AsI2(), 12);
    // Automation's true is -1, all bits set, while any nonzero integer such as 3 reads back as
    // true.
    EXPECT_EQ(Variant::Bool(true).AsI4(), -1);
    EXPECT_EQ(Variant::I4(3).AsBool(), true);
    EXPECT_EQ(Variant::I4(0).AsBool(), false);
    EXPECT_EQ(Variant::I4(2).AsR8(), 2.0);
    EXPECT_EQ(Variant::Str("x").AsI4(), std::nullopt);
    // A fraction is neither rounded nor cut off: 1.5 has no integer form here.
    EXPECT_EQ(Variant::R8(1.5).AsI4(), std::nullopt);
    EXPECT_EQ(Variant::Str("Grüße").Utf8(), "Grüße");
    EXPECT_FALSE(Variant::NullStr().AsBstr()->text.has_value()) << "null stays apart from empty";
    EXPECT_TRUE(Variant::Str("").AsBstr()->text.has_value());
    std::int32_t v = 4;
    // The variant holds the address of v, so AsRefI4 returns that same pointer and AsI4 reads the
    // 4 through it.
    const Variant ref = Variant::RefI4(&v);
    EXPECT_EQ(ref.AsRefI4(), &v);
    EXPECT_EQ(ref.AsI4(), 4);
}

TEST(ComClasses, ValuesSurviveTheFileAndTreesGoAsAWhole)
{
    QTemporaryDir dir;
    qputenv("VISTEL_REGISTRY_DIR", dir.path().toUtf8());
    EXPECT_FALSE(classes::GetValue("CLSID\\{A}").has_value());
    // The empty name is the key's default value. Quotes and a backslash in the data check that
    // escaping survives the file.
    ASSERT_EQ(classes::SetValue("CLSID\\{A}\\InprocServer32", "", "/opt/x \"y\"\\lib.so"), S_OK);
    ASSERT_EQ(classes::SetValue("CLSID\\{A}\\InprocServer32", "ThreadingModel", "Apartment"), S_OK);
    ASSERT_EQ(classes::SetValue("CLSID\\{B}", "", "other"), S_OK);
    // Key paths match whatever their case.
    EXPECT_EQ(classes::GetValue("clsid\\{a}\\inprocserver32").value_or(""), "/opt/x \"y\"\\lib.so");
    EXPECT_EQ(classes::GetValue("CLSID\\{A}\\InprocServer32", "ThreadingModel").value_or(""), "Apartment");
    ASSERT_EQ(classes::DeleteTree("CLSID\\{A}"), S_OK);
    EXPECT_FALSE(classes::KeyExists("CLSID\\{A}\\InprocServer32"));
    EXPECT_EQ(classes::GetValue("CLSID\\{B}").value_or(""), "other");
    // Text already in braces passes through without being registered; an unknown program name
    // gives nothing.
    EXPECT_EQ(ClassIdFrom("{X}").value_or(""), "{X}");
    EXPECT_FALSE(ClassIdFrom("No.Such.1").has_value());
}

TEST(ComClasses, WritingAValueKeepsTheOtherValuesWithTheirTypes)
{
    QTemporaryDir dir;
    qputenv("VISTEL_REGISTRY_DIR", dir.path().toUtf8());
    const std::string file = vistel::registry::HiveFile(vistel::registry::Hive::ClassesRoot);
    // The temporary stream closes at the end of this statement, so the text is on disk before
    // SetValue runs.
    std::ofstream(file) << "[HKEY_CLASSES_ROOT\\Other]\n\"Bin\"=hex:01,02\n\"Flags\"=dword:00000010\n";
    ASSERT_EQ(classes::SetValue("CLSID\\{A}", "", "x"), S_OK);
    std::ifstream in(file);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("\"Bin\"=hex:01,02\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\"Flags\"=dword:00000010\n"), std::string::npos) << text;
}

TEST(ComServer, CreateInvokeFireUnregisterAndUnload)
{
    QTemporaryDir dir;
    qputenv("VISTEL_REGISTRY_DIR", dir.path().toUtf8());
    // The test's own handle keeps the exports callable after the component layer drops its copy.
    // LoadedLibraryCount does not include this handle.
    void* lib = dlopen(TOY_SERVER, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(lib, nullptr);
    ASSERT_EQ(CallToy(lib, "DllRegisterServer"), S_OK);

    IDispatch* toy = nullptr;
    ASSERT_EQ(CoCreateInstance(*ClassIdFrom("Toy.Server.1"), IID_IDispatch, reinterpret_cast<void**>(&toy)), S_OK);
    EXPECT_EQ(LoadedLibraryCount(), 1);
    // Mixed widths on purpose: a 16-bit 2 plus a 32-bit 40 gives 42.
    std::vector<Variant> args{Variant::I2(2), Variant::I4(40)};
    Variant r;
    EXPECT_EQ(toy->Invoke(1, InvokeKind::Method, args, &r), S_OK);
    EXPECT_EQ(r.AsI4(), 42);
    std::vector<Variant> one{Variant::Str("x")};
    EXPECT_EQ(toy->Invoke(1, InvokeKind::Method, one, &r), DISP_E_BADPARAMCOUNT);
    EXPECT_EQ(toy->Invoke(9, InvokeKind::Method, {}, &r), DISP_E_MEMBERNOTFOUND);

    void* p = nullptr;
    ASSERT_EQ(toy->QueryInterface(IID_IConnectionPointContainer, &p), S_OK);
    auto* points = static_cast<IConnectionPointContainer*>(p);
    Answering sink;
    std::uint32_t cookie = 0;
    ASSERT_EQ(points->Advise(IID_IDispatch, &sink, &cookie), S_OK);
    // Two different answers show that the result follows the sink on every call. Method 3 raises
    // event 1, which is the number the sink records.
    for (int answer : {0, 5}) {
        sink.answer = answer;
        EXPECT_EQ(toy->Invoke(3, InvokeKind::Method, {}, &r), S_OK);
        EXPECT_EQ(sink.seen, 1);
        EXPECT_EQ(r.AsI4(), answer) << "the by-reference answer comes back";
    }
    // Disconnecting and releasing the container leaves toy as the test's only reference, so its
    // Release below lets the library go.
    points->Unadvise(cookie);
    points->Release();

    CoFreeUnusedLibraries();
    EXPECT_EQ(LoadedLibraryCount(), 1) << "an object still lives";
    toy->Release();
    CoFreeUnusedLibraries();
    EXPECT_EQ(LoadedLibraryCount(), 0);

    ASSERT_EQ(CallToy(lib, "DllUnregisterServer"), S_OK);
    dlclose(lib);
    IDispatch* none = nullptr;
    EXPECT_EQ(CoCreateInstance(kToyClass, IID_IDispatch, reinterpret_cast<void**>(&none)), REGDB_E_CLASSNOTREG);
}

TEST(ComObjects, PaintTargetsAndPictures)
{
    // The third field is what isPrinter reports. Removing t1 must not depend on t2, which stays
    // registered until later.
    const std::int32_t t1 = RegisterPaintTarget({nullptr, nullptr, true});
    const std::int32_t t2 = RegisterPaintTarget({nullptr, nullptr, false});
    EXPECT_NE(t1, t2);
    ASSERT_TRUE(FindPaintTarget(t1).has_value());
    EXPECT_TRUE(FindPaintTarget(t1)->isPrinter);
    UnregisterPaintTarget(t1);
    EXPECT_FALSE(FindPaintTarget(t1).has_value());
    EXPECT_FALSE(FindPaintTarget(12345).has_value());
    UnregisterPaintTarget(t2);

    IDispatch* pic = CreatePictureFromImage(QImage(96, 48, QImage::Format_RGB32));
    void* p = nullptr;
    ASSERT_EQ(pic->QueryInterface(IID_IPicture, &p), S_OK);
    auto* ip = static_cast<IPicture*>(p);
    // HIMETRIC units are hundredths of a millimetre, 2540 to the inch, so 48 pixels at 96 per inch
    // give 1270.
    EXPECT_EQ(ip->WidthHimetric(), 2540) << "96 pixels are one inch";
    EXPECT_EQ(ip->HeightHimetric(), 1270);
    QImage out;
    EXPECT_TRUE(ip->Image(out));
    EXPECT_EQ(out.size(), QSize(96, 48));
    // Drops only the reference QueryInterface added; pic still holds its own and can be queried
    // once more.
    ip->Release();
    EXPECT_EQ(pic->QueryInterface(IID_IClassFactory, &p), E_NOINTERFACE);
    pic->Release();
}
