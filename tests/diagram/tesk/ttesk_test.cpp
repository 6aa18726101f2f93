// The host's wrapper calls each member by the dispatch id and argument types of the
// control's interface, and its sink hands each event to the handler of that name.
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "TTesk.h"
#include "TTeskEvents.h"

using namespace vistel::com;

namespace {

// Records the dispatch id, kind and argument types of every call.
class RecordingDispatch : public IDispatch {
public:
    // The wrapper under test is handed this object directly through Attach, so no other interface
    // has to be offered.
    HRESULT QueryInterface(const Guid&, void**) override { return E_NOINTERFACE; }
    std::uint32_t AddRef() override { return ++refs; }
    // Reaching zero frees nothing, since the object lives on the test's stack; the count is kept
    // just so the test can compare it at the end.
    std::uint32_t Release() override { return --refs; }
    // Notes what was asked for instead of carrying it out: by-reference arguments are recorded by
    // type and not written to.
    HRESULT Invoke(std::int32_t dispid, InvokeKind kind, std::span<Variant> args, Variant* result) override
    {
        last = dispid;
        lastKind = kind;
        // The list survives from one call to the next, so without this a call with no arguments
        // would show the previous call's types.
        types.clear();
        for (auto& a : args) types.push_back(a.Type());
        // The same number answers whatever was called; a caller that wants no result passes null.
        if (result) *result = Variant::I4(41);
        return S_OK;
    }
    // Starts at one for the reference the test itself holds.
    std::uint32_t refs = 1;
    int last = 0;
    InvokeKind lastKind = InvokeKind::Method;
    std::vector<VarType> types;
};

}  // namespace

TEST(TTeskWrapper, EachMemberCallsItsDispatchIdWithItsArgumentTypes)
{
    // Declared before the wrapper, so it is destroyed after it and the attached pointer stays
    // valid for the wrapper's whole life.
    RecordingDispatch fake;
    TTesk t;
    t.Attach(&fake);
    // Targets for the by-reference parameters. The fake leaves them alone; what counts is that
    // they arrive as ByRefI4.
    std::int32_t a = 0, b = 0, c = 0;
    using VT = VarType;
    // One row per method. The lambdas capture the locals by reference and run in the loop below,
    // not while the table is built.
    struct Case {
        std::function<void()> call;
        // Signed, because AboutBox has the negative id -552.
        int dispid;
        // Expected types in the order of the C++ parameters: SetLabel(1, "x", true) must arrive as
        // I4, Bstr, Bool.
        std::vector<VT> types;
    } cases[] = {
        {[&] { t.DeleteContents(); }, 120, {}},
        {[&] { t.AddIPictureDispNodeNaturalSize(1, 2, nullptr, 2, 1, 1, 0); }, 123,
         {VT::I2, VT::I2, VT::Dispatch, VT::I4, VT::I2, VT::I2, VT::I2}},
        {[&] { t.SetLabel(1, "x", true); }, 23, {VT::I4, VT::Bstr, VT::Bool}},
        {[&] { t.AddUserData(1, 2); }, 15, {VT::I4, VT::I4}},
        {[&] { t.SetNodeType(1, 2); }, 132, {VT::I4, VT::I4}},
        {[&] { t.LinkNodes(1, 2, 3); }, 34, {VT::I4, VT::I4, VT::I4}},
        {[&] { t.AddLinkLabel(1, "x", false); }, 44, {VT::I4, VT::Bstr, VT::Bool}},
        {[&] { t.PerformLayeredLayout(100, 25, 3, 1, 2, 2, 4, 0); }, 78, std::vector<VT>(8, VT::I2)},
        {[&] { t.GetLinkCount(); }, 116, {}},
        {[&] { t.GetLink(0); }, 117, {VT::I4}},
        {[&] { t.AutoStrokeLink(1); }, 122, {VT::I4}},
        {[&] { t.ZoomSetScale(100); }, 64, {VT::I4}},
        {[&] { t.ZoomGetScale(); }, 65, {}},
        {[&] { t.GetNodeCount(); }, 114, {}},
        {[&] { t.GetNode(0); }, 115, {VT::I4}},
        {[&] { t.GetUserData(1); }, 18, {VT::I4}},
        {[&] { t.SelectNode(1); }, 37, {VT::I4}},
        {[&] { t.ScrollToNode(1); }, 83, {VT::I4}},
        {[&] { t.SetBorder(1, 2, 3, 4); }, 124, {VT::I4, VT::I4, VT::I4, VT::I4}},
        {[&] { t.GetBorderColor(1); }, 126, {VT::I4}},
        {[&] { t.GetBorderWidth(1); }, 127, {VT::I4}},
        {[&] { t.GetNodeType(1); }, 133, {VT::I4}},
        {[&] { t.GetInports(1); }, 134, {VT::I4}},
        {[&] { t.GetConnectionTo(1, 0); }, 135, {VT::I4, VT::I4}},
        {[&] { t.GetNodeAt(1, 2); }, 121, {VT::I2, VT::I2}},
        {[&] { t.GetPrimarySelectedNode(); }, 36, {}},
        {[&] { t.SelectClear(0); }, 93, {VT::I4}},
        {[&] { t.IsNode(1); }, 38, {VT::I4}},
        {[&] { t.IsLink(1); }, 42, {VT::I4}},
        {[&] { t.Select(1); }, 76, {VT::I4}},
        {[&] { t.DeleteSelected(); }, 14, {}},
        {[&] { t.GetLinkSelectionCount(); }, 86, {}},
        {[&] { t.GetLinkSelection(0); }, 87, {VT::I4}},
        {[&] { t.GetLinkFromNode(1); }, 98, {VT::I4}},
        {[&] { t.GetLinkToNode(1); }, 99, {VT::I4}},
        {[&] { t.DeleteLink(1); }, 21, {VT::I4}},
        {[&] { t.GetConnectedNode(1, 0); }, 17, {VT::I4, VT::I4}},
        {[&] { t.GetInputPortIndex(1, 2); }, 136, {VT::I4, VT::I4}},
        {[&] { t.GetSelectionCount(); }, 67, {}},
        {[&] { t.SetNodeDraggableDefault(false); }, 106, {VT::Bool}},
        {[&] { t.SetLabelEditableDefault(false); }, 104, {VT::Bool}},
        {[&] { t.SetPrintTitleText("t"); }, 130, {VT::Bstr}},
        {[&] { t.SetPrintHeaderText("t", 1, 0); }, 131, {VT::Bstr, VT::I2, VT::I2}},
        {[&] { t.PrintToDC(1, 4, 0, 1); }, 142, {VT::I4, VT::I4, VT::I4, VT::I4}},
        {[&] { t.GetPortIndexAt(1, 2, a, b); }, 137, {VT::I2, VT::I2, VT::ByRefI4, VT::ByRefI4}},
        {[&] { t.SetNodePrimarySelectionColor(1, 2, 3, 4, a, b, c); }, 94,
         {VT::I4, VT::I4, VT::I4, VT::I4, VT::ByRefI4, VT::ByRefI4, VT::ByRefI4}},
        {[&] { t.SetLinkWeight(1, 2.5); }, 89, {VT::I4, VT::R8}},
        {[&] { t.GetOutputConnectionTo(1, 0); }, 141, {VT::I4, VT::I4}},
        {[&] { t.GetUnconnectedInputDockfield(1); }, 139, {VT::I4}},
        {[&] { t.AboutBox(); }, -552, {}},
    };
    for (const Case& k : cases) {
        // No row uses id 0, so a member that fails to reach Invoke shows up as 0 instead of
        // passing on the id left by the row before.
        fake.last = 0;
        k.call();
        EXPECT_EQ(fake.last, k.dispid);
        // The id is added to the message because all rows fail at the same source line.
        EXPECT_EQ(fake.types, k.types) << k.dispid;
        EXPECT_EQ(fake.lastKind, InvokeKind::Method) << k.dispid;
    }
    // 41 is the fake's fixed answer, so this proves that the result is carried back to the caller.
    EXPECT_EQ(t.GetNodeCount(), 41);
    // Properties stand outside the table because its loop expects the kind Method for every row.
    t.SetGridStyle(0);
    EXPECT_EQ(fake.last, 8);
    EXPECT_EQ(fake.lastKind, InvokeKind::PropertyPut);
    t.GetBackColor();
    EXPECT_EQ(fake.last, 12);
    EXPECT_EQ(fake.lastKind, InvokeKind::PropertyGet);
    t.SetMultiSelect(false);
    EXPECT_EQ(fake.last, 140);
    t.Release();
    // Back to the test's own reference: the wrapper gave up what it took and no more.
    EXPECT_EQ(fake.refs, 1u);
}

TEST(TTeskSink, EventsReachTheirHandlersAndByReferenceAnswersGoBack)
{
    TTeskEvents sink;
    // Handlers append to one string, so it shows their order as well as the values they received.
    std::string seen;
    sink.OnDelete = [&](int node, int user) { seen += "D" + std::to_string(node) + "/" + std::to_string(user); };
    // Answers through the reference; the caller's variable starts at 1, so the 0 can come from
    // nowhere but here.
    sink.OnPreDelete = [&](int, int, int& enable) { enable = 0; };
    sink.OnValidSourcePort = [&](int, int& valid) { valid = 1; };
    sink.OnContextClickPort = [&](int index, int node, int, int type, int x, int y) {
        seen += " P" + std::to_string(index) + std::to_string(node) + std::to_string(type) + std::to_string(x + y);
    };
    // Arguments stand in the handler's parameter order: 5 becomes the node and 9 the user value,
    // giving "D5/9".
    std::vector<Variant> del{Variant::I4(5), Variant::I4(9)};
    EXPECT_EQ(sink.Invoke(4, InvokeKind::Method, del, nullptr), S_OK);
    std::int32_t enable = 1, valid = 0;
    // The variant refers to the local variable itself, which therefore has to outlive the Invoke
    // call.
    std::vector<Variant> pre{Variant::I4(5), Variant::I4(9), Variant::RefI4(&enable)};
    sink.Invoke(24, InvokeKind::Method, pre, nullptr);
    std::vector<Variant> src{Variant::I4(5), Variant::RefI4(&valid)};
    sink.Invoke(29, InvokeKind::Method, src, nullptr);
    // Index 1, node 2, an ignored 0, type 1, then x 3 and y 4, whose sum is 7: the handler appends
    // " P1217".
    std::vector<Variant> port{Variant::I4(1), Variant::I4(2), Variant::I4(0), Variant::I4(1), Variant::I4(3), Variant::I4(4)};
    sink.Invoke(30, InvokeKind::Method, port, nullptr);
    EXPECT_EQ(enable, 0);
    EXPECT_EQ(valid, 1);
    EXPECT_EQ(seen, "D5/9 P1217");
    // A known event without a handler still succeeds, and the caller's default answer must stay as
    // it was.
    std::int32_t untouched = 1;
    std::vector<Variant> sel{Variant::I4(5), Variant::I4(9), Variant::RefI4(&untouched)};
    EXPECT_EQ(sink.Invoke(25, InvokeKind::Method, sel, nullptr), S_OK) << "no handler set";
    EXPECT_EQ(untouched, 1);
    // An id that belongs to no event is reported as an error, unlike event 25 above, which merely
    // has no handler.
    EXPECT_EQ(sink.Invoke(99, InvokeKind::Method, {}, nullptr), DISP_E_MEMBERNOTFOUND);
}
