// The control against a host that calls it with extreme values and edits the diagram from
// inside its event handlers: every answer stays sound and no id names a dead object.
#include <climits>
#include <map>

#include <QPainter>
#include <QPrinter>
#include <QProcess>
#include <QTest>

#include "TeskHost.h"

using namespace teskhost;

namespace {

// Event ids and method ids overlap, so the direction decides the meaning: 14 arriving at the sink
// is kOnLostSelection, and 14 passed to Call is kDeleteSelected.
constexpr int kOnDelete = 4, kOnGainedSelection = 6, kOnLostSelection = 14;
constexpr int kDeleteSelected = 14, kDeleteNode = 20, kDeleteContents = 120, kSelect = 76, kSelectExtend = 77,
              kIsNode = 38, kIsLink = 42, kZoomSetScale = 64, kGetSelectionCount = 67, kGetSelection = 68,
              kLayout = 78, kNodeCount = 114, kGetNode = 115;

// Adds the layout call with one fixed set of arguments and a check of the whole control that the
// tests run after each disturbance.
class TeskRobust : public TeskHost {
protected:
    void Layout()
    {
        Call(kLayout, {Variant::I2(100), Variant::I2(25), Variant::I2(3), Variant::I2(1), Variant::I2(2),
                       Variant::I2(2), Variant::I2(4), Variant::I2(0)});
    }
    // Every selected object is a live node or link, and every node the document holds
    // answers as one.
    void ExpectSound()
    {
        const int count = I(kGetSelectionCount);
        for (int i = 0; i < count; ++i) {
            const int id = I(kGetSelection, {Variant::I4(i)});
            EXPECT_TRUE(I(kIsNode, {Variant::I4(id)}) || I(kIsLink, {Variant::I4(id)})) << "selected " << id;
        }
        for (int i = 0; i < I(kNodeCount); ++i) EXPECT_TRUE(I(kIsNode, {Variant::I4(I(kGetNode, {Variant::I4(i)}))}));
        // Both zoom changes make the view work through its objects again, and ending at 100 leaves
        // the scale where the next case expects it. The grab then paints everything, so an object
        // that died without being removed from the view would be touched here and not in some
        // later test.
        EXPECT_EQ(I(kZoomSetScale, {Variant::I4(150)}), 150);
        EXPECT_EQ(I(kZoomSetScale, {Variant::I4(100)}), 100);
        QApplication::processEvents();
        embed->Widget()->grab();
    }
};

}  // namespace

TEST_F(TeskRobust, EventsOfADeletedObjectNameItsOwnIdAndThatIdDiesWithIt)
{
    struct Case {
        const char* name;
        int dispid;
    } cases[] = {{"DeleteSelected", kDeleteSelected}, {"DeleteNode", kDeleteNode}, {"DeleteContents", kDeleteContents}};
    for (const Case& c : cases) {
        Call(kDeleteContents, {});
        // The survivor is created first, so that n carries the newest id and n + 1 is the next one
        // that could be given out.
        const int keep = Node();
        const int n = Node();
        ASSERT_EQ(I(kSelect, {Variant::I4(n)}), 1);
        sink.log.clear();
        std::vector<int> liveInHandler;
        sink.react = [&](int dispid) {
            // Asks about the id from inside the event, while the deletion is still going on. This
            // relies on the sink adding the event to its log before it calls react, so that back()
            // is the event being handled.
            if (dispid == kOnLostSelection) liveInHandler.push_back(I(kIsNode, {Variant::I4(sink.log.back().second[0])}));
        };
        if (c.dispid == kDeleteNode)
            Call(kDeleteNode, {Variant::I4(n)});
        else
            Call(c.dispid, {});
        sink.react = nullptr;
        int lost = 0;
        for (auto& [dispid, args] : sink.log)
            if (dispid == kOnLostSelection) {
                ++lost;
                EXPECT_EQ(args[0], n) << c.name << ": the event names the node by its own id";
            }
        // One event is expected for the one selected node, whichever of the three ways deletes it.
        EXPECT_EQ(lost, 1) << c.name;
        for (int live : liveInHandler) EXPECT_EQ(live, 0) << c.name << ": a dying node is no node to the host";
        EXPECT_FALSE(I(kIsNode, {Variant::I4(n)})) << c.name;
        // If the control had looked up an id for the node after dropping its old one, that id
        // would be n + 1 and would now name a dying object.
        EXPECT_FALSE(I(kIsNode, {Variant::I4(n + 1)})) << c.name << ": no id was made for the dying node";
        // DeleteContents takes the second node along, so its survival is checked only for the
        // other two calls.
        if (c.dispid != kDeleteContents) {
            EXPECT_TRUE(I(kIsNode, {Variant::I4(keep)})) << c.name;
        }
        const int next = Node();
        EXPECT_GT(next, n) << c.name << ": ids are never reused";
        ExpectSound();
    }
}

// Each case pairs an event with an edit that the host makes while the control is in the middle of
// changing its selection. What the single calls answer is left open; the check is that the control
// still agrees with itself afterwards.
TEST_F(TeskRobust, HandlersThatEditTheDiagramInsideSelectionEventsLeaveItSound)
{
    enum Edit { Clear, ClearAndZoom, DeleteOther, Relayout, SelectOther, DeleteSelectedNow };
    struct Case {
        int event;
        Edit edit;
    } cases[] = {{kOnLostSelection, Clear},      {kOnGainedSelection, ClearAndZoom}, {kOnLostSelection, DeleteOther},
                 {kOnGainedSelection, DeleteOther}, {kOnLostSelection, Relayout},   {kOnGainedSelection, Relayout},
                 {kOnLostSelection, SelectOther}, {kOnGainedSelection, SelectOther}, {kOnGainedSelection, DeleteSelectedNow},
                 {kOnLostSelection, DeleteSelectedNow}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "event " << c.event << " edit " << c.edit);
        // The diagram is built with no handler attached, so that the edit starts only with the
        // calls under test.
        sink.react = nullptr;
        Call(kDeleteContents, {});
        const int a = Node(), b = Node(2, 1), other = Node();
        I(34, {Variant::I4(a), Variant::I4(b), Variant::I4(0)});
        I(34, {Variant::I4(other), Variant::I4(b), Variant::I4(0)});
        Layout();
        // With a selected beforehand, selecting b has to take the selection away from a, which
        // gives the lost and the gained event each a chance to fire.
        ASSERT_EQ(I(kSelect, {Variant::I4(a)}), 1);
        int depth = 0;
        sink.react = [&](int dispid) {
            // The edit raises selection events of its own, and without the depth check SelectOther
            // or DeleteSelectedNow could call itself without end. The counter goes back to 0
            // afterwards, so the edit is repeated at the next matching event of the outer calls.
            if (dispid != c.event || depth > 0) return;
            ++depth;
            switch (c.edit) {
            case Clear: Call(kDeleteContents, {}); break;
            case ClearAndZoom:
                Call(kDeleteContents, {});
                Call(kZoomSetScale, {Variant::I4(200)});
                break;
            case DeleteOther: Call(kDeleteNode, {Variant::I4(other)}); break;
            case Relayout: Layout(); break;
            case SelectOther: I(kSelect, {Variant::I4(other)}); break;
            case DeleteSelectedNow: Call(kDeleteSelected, {}); break;
            }
            --depth;
        };
        // From here on the ids may already be dead: after Clear, for example, b and other name
        // nothing. The calls go on regardless, as a host that does not follow its own edits would.
        I(kSelect, {Variant::I4(b)});
        I(kSelectExtend, {Variant::I4(other)});
        Call(kZoomSetScale, {Variant::I4(120)});
        Layout();
        Call(kDeleteSelected, {});
        Call(kSelect, {Variant::I4(a)});
        sink.react = nullptr;
        ExpectSound();
    }
}

namespace {

// A picture object that reports any size in HIMETRIC.
class SizedPicture : public IDispatch, public IPicture {
public:
    SizedPicture(std::int32_t w, std::int32_t h) : m_w(w), m_h(h) {}
    // The casts matter because each base has its own address within the object. A request for
    // IUnknown is answered with the IDispatch side each time, so that repeated queries give the
    // same pointer, as COM identity demands.
    HRESULT QueryInterface(const Guid& iid, void** out) override
    {
        *out = nullptr;
        if (iid == IID_IPicture)
            *out = static_cast<IPicture*>(this);
        else if (iid == IID_IDispatch || iid == IID_IUnknown)
            *out = static_cast<IDispatch*>(this);
        else
            return E_NOINTERFACE;
        ++refs;
        return S_OK;
    }
    std::uint32_t AddRef() override { return ++refs; }
    // Only counts and does not delete, because the tests keep these objects on the stack.
    std::uint32_t Release() override { return --refs; }
    HRESULT Invoke(std::int32_t, InvokeKind, std::span<Variant>, Variant*) override { return DISP_E_MEMBERNOTFOUND; }
    // The pixels stay 4 by 4 whatever size is reported, so a picture that claims INT_MAX costs no
    // memory.
    bool Image(QImage& out) const override
    {
        out = QImage(4, 4, QImage::Format_RGB32);
        out.fill(Qt::gray);
        return true;
    }
    std::int32_t WidthHimetric() const override { return m_w; }
    std::int32_t HeightHimetric() const override { return m_h; }
    std::uint32_t refs = 1;

private:
    std::int32_t m_w, m_h;
};

}  // namespace

// Arguments come as 32-bit integers where the parameter has 16 bits. They must be refused before
// anything is created, so the node count is checked after every call.
TEST_F(TeskRobust, SixteenBitArgumentsOutsideTheirRangeAreRefusedAndNothingIsBuilt)
{
    const int n = Node();
    // Cutting off the upper bits would let many of these through unnoticed: 65536 and 1 << 20
    // would become 0, 70000 would become 4464, and 2147483647 would become -1. DISP_E_OVERFLOW
    // shows that the range is checked instead.
    struct Case {
        int dispid;
        std::vector<Variant> args;
    } cases[] = {
        {123, {Variant::I4(10), Variant::I4(10), Variant::Disp(picture), Variant::I4(2), Variant::I4(2147483647),
               Variant::I2(1), Variant::I2(0)}},
        {123, {Variant::I4(10), Variant::I4(10), Variant::Disp(picture), Variant::I4(2), Variant::I2(1),
               Variant::I4(-32769), Variant::I2(0)}},
        {123, {Variant::I4(40000), Variant::I4(10), Variant::Disp(picture), Variant::I4(2), Variant::I2(1),
               Variant::I2(1), Variant::I2(0)}},
        {79, {Variant::I4(10), Variant::I4(10), Variant::I4(32768), Variant::I4(10), Variant::Disp(picture),
              Variant::I4(2)}},
        {13, {Variant::I4(10), Variant::I4(-40000), Variant::I4(10), Variant::I4(10), Variant::Str("")}},
        {121, {Variant::I4(70000), Variant::I4(10)}},
        {131, {Variant::Str("x"), Variant::I4(65536), Variant::I2(0)}},
        {78, {Variant::I2(100), Variant::I2(25), Variant::I2(3), Variant::I2(1), Variant::I2(2), Variant::I2(2),
              Variant::I4(1 << 20), Variant::I2(0)}},
    };
    for (auto& c : cases) {
        HRESULT hr = S_OK;
        Call(c.dispid, c.args, &hr);
        EXPECT_EQ(hr, DISP_E_OVERFLOW) << c.dispid;
        EXPECT_EQ(I(kNodeCount), 1) << c.dispid;
    }
    HRESULT hr = E_FAIL;
    // The counterpart at the edge: 32767 is the largest 16-bit value and passes as a number of
    // inputs, which brings the node count from 1 to 2.
    Call(123, {Variant::I4(10), Variant::I4(10), Variant::Disp(picture), Variant::I4(2), Variant::I4(32767),
               Variant::I2(1), Variant::I2(0)}, &hr);
    EXPECT_EQ(hr, S_OK) << "the edges of the range are values of the type";
    EXPECT_EQ(I(kNodeCount), 2);

    // A picture larger than a diagram can hold: the node is not built, and none is left.
    const int width = I(28, {Variant::I4(n)});
    // Too wide, too high and negative are tried apart, so that a check on only one of the two
    // dimensions does not pass.
    for (auto size : {std::pair{INT_MAX, 1000}, std::pair{1000, INT_MAX}, std::pair{-1000, 1000}}) {
        SizedPicture huge(size.first, size.second);
        EXPECT_EQ(I(123, {Variant::I2(10), Variant::I2(10), Variant::Disp(&huge), Variant::I4(2), Variant::I2(1),
                          Variant::I2(1), Variant::I2(0)}),
                  0);
        // Replacing a picture is a second way in for the same sizes, next to creating a node with
        // it.
        Call(82, {Variant::I4(n), Variant::Disp(&huge)});
        EXPECT_EQ(I(28, {Variant::I4(n)}), width) << "the node keeps its picture";
        EXPECT_EQ(I(kNodeCount), 2);
    }
    ExpectSound();
}

// Each case stores one extreme value in a fresh diagram and then runs the same sequence of
// routing, layout, mouse input and painting over it. A loop that depends on the value shows up as
// a call that does not return.
TEST_F(TeskRobust, ExtremeCoordinatesSizesAndWidthsAreClampedAndEveryCallReturns)
{
    enum Kind { Position, BorderAndLayout, TextSize, Arrowhead, PenWidth, Border, Size, LinkPen };
    struct Case {
        Kind kind;
        int value;
    } cases[] = {{Position, INT_MAX},     {Position, INT_MIN},   {BorderAndLayout, INT_MIN}, {BorderAndLayout, INT_MAX},
                 {TextSize, 100000},      {TextSize, INT_MAX},   {TextSize, INT_MIN},        {Arrowhead, INT_MAX},
                 {Arrowhead, INT_MIN},    {PenWidth, INT_MAX},   {PenWidth, INT_MIN},        {Border, INT_MAX},
                 {Border, INT_MIN},       {Size, INT_MAX},       {Size, INT_MIN},            {LinkPen, INT_MAX}};
    QWidget* vp = Viewport();
    ASSERT_NE(vp, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << c.kind << " value " << c.value);
        Call(kDeleteContents, {});
        const int a = Node(), b = Node(2, 1);
        const int link = I(34, {Variant::I4(a), Variant::I4(b), Variant::I4(0)});
        const int label = I(66, {Variant::I4(a), Variant::Bool(false)});
        Call(23, {Variant::I4(a), Variant::Str("Label"), Variant::Bool(false)});
        switch (c.kind) {
        case Position: Call(24, {Variant::I4(a), Variant::I4(c.value), Variant::I4(c.value)}); break;
        case BorderAndLayout: {
            // This node gets the extreme value as its border when it is created, and it is linked
            // to b so that the layout has to place it among the others.
            const int n = I(79, {Variant::I2(10), Variant::I2(10), Variant::I2(40), Variant::I2(30),
                                 Variant::Disp(picture), Variant::I4(c.value)});
            I(34, {Variant::I4(n), Variant::I4(b), Variant::I4(1)});
            Layout();
            break;
        }
        case TextSize:
            Call(60, {Variant::I4(label), Variant::I4(c.value)});
            // Reads back what was stored: asking for INT_MAX must leave a size of at most
            // 16777216. The absolute value lets the sign be either.
            EXPECT_LE(std::abs(I(61, {Variant::I4(label)})), 1 << 24);
            break;
        case Arrowhead:
            Call(95, {Variant::I4(c.value)});
            Call(100, {Variant::Bool(true)});
            Call(102, {Variant::Bool(true)});
            // Routes the link at once, while the extreme arrowhead size and both switches are in
            // force.
            Call(122, {Variant::I4(link)});
            break;
        case PenWidth: Call(49, {Variant::I4(link), Variant::I4(c.value)}); break;
        case Border: Call(124, {Variant::I4(a), Variant::I4(0), Variant::I4(c.value), Variant::I4(0)}); break;
        case Size: Call(25, {Variant::I4(a), Variant::I4(c.value), Variant::I4(c.value)}); break;
        case LinkPen:
            I(43, {Variant::I4(b), Variant::I4(a), Variant::I4(0), Variant::I4(c.value), Variant::I4(0), Variant::I4(0),
                   Variant::I4(0)});
            break;
        }
        // Storing the value is only half of the test. Routing, layout, hit testing and painting
        // are where it enters additions and products that could overflow, so every kind passes
        // through all of them.
        Call(122, {Variant::I4(link)});
        Layout();
        QTest::mouseClick(vp, Qt::LeftButton, {}, QPoint(200, 200));
        QTest::mouseMove(vp, QPoint(30, 30));
        I(121, {Variant::I2(30), Variant::I2(30)});
        Call(63, {});
        ExpectSound();
        // Dispid 95 takes no handle, so its value belongs to no object and clearing the diagram
        // does not reset it. Without this call the arrowhead cases would leak into the later ones.
        Call(95, {Variant::I4(50)});
    }
}

// Pictures report their size in HIMETRIC, so pixels are converted there and back. At 96 dots per
// inch 1 pixel is 26.46 units; kept as 26 it returns as 0.98, which must be rounded to 1 and not
// cut to 0. The odd sizes, 1 and 97 by 13, are there for this.
TEST_F(TeskRobust, PictureNodesKeepThePicturesSizeInPixels)
{
    const QSize sizes[] = {{60, 40}, {32, 32}, {48, 32}, {1, 1}, {97, 13}, {640, 480}};
    for (const QSize& s : sizes) {
        QImage image(s, QImage::Format_RGB32);
        image.fill(Qt::white);
        IDispatch* pic = CreatePictureFromImage(image);
        const int n = I(123, {Variant::I2(10), Variant::I2(10), Variant::Disp(pic), Variant::I4(2), Variant::I2(1),
                              Variant::I2(1), Variant::I2(0)});
        EXPECT_EQ(QSize(I(28, {Variant::I4(n)}), I(29, {Variant::I4(n)})), s) << "natural size";
        // The same picture put into an existing node must give the same size as a node created
        // with it.
        const int m = Node();
        Call(82, {Variant::I4(m), Variant::Disp(pic)});
        EXPECT_EQ(QSize(I(28, {Variant::I4(m)}), I(29, {Variant::I4(m)})), s) << "replaced picture";
        pic->Release();
    }
}

// Finds the ports as a user would, by probing pixels, and not by asking for their positions. The
// larger counts do not fit beside the picture at a usable height, so the ports have to spread
// beyond its edges.
TEST_F(TeskRobust, EveryInputAndOutputHasAPortOfItsOwnUnderTheMouse)
{
    constexpr int kGetPortIndexAt = 137;
    struct Case {
        int inputs, outputs, side;  // side: the block symbol's pixels
    } cases[] = {{1, 1, 32}, {2, 1, 32}, {4, 1, 24}, {4, 1, 32}, {8, 2, 32}, {16, 1, 24}, {40, 6, 32}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.inputs << " inputs, " << c.outputs << " outputs, " << c.side << " pixels");
        Call(kDeleteContents, {});
        QImage symbol(c.side, c.side, QImage::Format_RGB32);
        symbol.fill(Qt::white);
        IDispatch* image = CreatePictureFromImage(symbol);
        const int n = I(123, {Variant::I2(10), Variant::I2(10), Variant::Disp(image), Variant::I4(2),
                              Variant::I2(short(c.inputs)), Variant::I2(short(c.outputs)), Variant::I2(0)});
        image->Release();
        // Moves the node away from the canvas edges, so that the columns beside the picture and
        // above it can be probed.
        Call(24, {Variant::I4(n), Variant::I4(200), Variant::I4(60)});
        const QRect pic = PictureRect(n);
        // Walks down a column beside the picture: which port answers at each pixel.
        auto column = [&](int x, int wantType) {
            std::map<int, std::vector<int>> rows;
            // The range reaches 60 pixels above the picture, and below it 60 plus 12 for each
            // port: with 40 inputs that makes 540 pixels. Ports pushed out of that range would be
            // missing from the count.
            for (int y = pic.top() - 60; y < pic.bottom() + 60 + 12 * std::max(c.inputs, c.outputs); ++y) {
                // Start values that no hit would leave behind: a hit has to overwrite them with
                // the node's id and with 0 for an input or 1 for an output.
                std::int32_t node = 0, type = -1;
                const int index = I(kGetPortIndexAt, {Variant::I2(short(x)), Variant::I2(short(y)), Variant::RefI4(&node),
                                                      Variant::RefI4(&type)});
                if (index < 0) continue;
                EXPECT_EQ(node, n);
                EXPECT_EQ(type, wantType);
                rows[index].push_back(y);
            }
            return rows;
        };
        // Five pixels to the left of the picture only inputs may answer, and five to the right
        // only outputs.
        const auto inputs = column(pic.left() - 5, 0), outputs = column(pic.right() + 5, 1);
        for (auto [count, rows] : {std::pair{c.inputs, inputs}, std::pair{c.outputs, outputs}}) {
            ASSERT_EQ(int(rows.size()), count) << "one port per input or output";
            // Half of INT_MIN and not the whole, because subtracting it from the first row below
            // would otherwise overflow.
            int previousBottom = INT_MIN / 2;
            // The map is sorted by port index, so the loop expects the ports to follow each other
            // downwards in that order.
            for (auto& [index, ys] : rows) {
                EXPECT_GE(int(ys.size()), 4) << "port " << index << " is tall enough to hit";
                // Rows without a gap span exactly as many pixels as they count: 10 to 15 gives 15
                // - 10 + 1 = 6 entries. If another port took a row in between, the span would be
                // larger than the count.
                EXPECT_EQ(ys.back() - ys.front() + 1, int(ys.size())) << "port " << index << " is not cut by another";
                // A difference of 3 means at least two free rows between neighbouring ports.
                EXPECT_GE(ys.front() - previousBottom, 3) << "port " << index << " stands apart from the one before";
                previousBottom = ys.back();
            }
        }
        ExpectSound();
    }
    // All checks are done at this point. What follows only draws a picture and is skipped unless a
    // file name is given for it.
    if (!qEnvironmentVariableIsSet("TESK_SNAPSHOT")) return;
    // A picture of a four-input OR and a twelve-input AND fed by blocks, for the eye.
    Call(kDeleteContents, {});
    auto block = [&](const QString& sign, int inputs, const QString& name) {
        QImage symbol(24, 24, QImage::Format_RGB32);
        symbol.fill(Qt::white);
        QPainter p(&symbol);
        p.drawRect(0, 0, 23, 23);
        p.drawText(symbol.rect(), Qt::AlignCenter, sign);
        p.end();
        IDispatch* image = CreatePictureFromImage(symbol);
        const int n = I(123, {Variant::I2(10), Variant::I2(10), Variant::Disp(image), Variant::I4(2),
                              Variant::I2(short(inputs)), Variant::I2(1), Variant::I2(0)});
        image->Release();
        Call(23, {Variant::I4(n), Variant::Str(name.toStdString()), Variant::Bool(true)});
        return n;
    };
    const int orBlock = block(QString::fromUtf8("\u22651"), 4, "OR"), andBlock = block("&", 12, "AND");
    for (int i = 0; i < 3; ++i) I(34, {Variant::I4(block("E", 1, QString("Input %1").arg(i))), Variant::I4(orBlock), Variant::I4(0)});
    // Uses every second input, 0 to 8, so that free ports show between the connected ones. The OR
    // block then goes into 11, the last of the twelve.
    for (int i = 0; i < 5; ++i) I(34, {Variant::I4(block("E", 1, QString("Switch %1").arg(i))), Variant::I4(andBlock), Variant::I4(i * 2)});
    I(34, {Variant::I4(orBlock), Variant::I4(andBlock), Variant::I4(11)});
    Layout();
    // Routes every link only after the layout, since the layout decides where the ends are.
    for (int i = 0; i < I(116); ++i) Call(122, {Variant::I4(I(117, {Variant::I4(i)}))});
    parent.resize(1000, 900);
    Call(63, {});
    QApplication::processEvents();
    embed->Widget()->grab().save(qEnvironmentVariable("TESK_SNAPSHOT"));
}

TEST_F(TeskRobust, FittingTheWholePagePrintsATallDiagramWithItsLastBlockInsideTheFrame)
{
    // The working window's shape: forty inputs into eight AND blocks into one OR, laid
    // out in layers, every block labelled.
    Call(kDeleteContents, {});
    std::vector<int> blocks;
    const int orBlock = Node(8, 1);
    blocks.push_back(orBlock);
    for (int a = 0; a < 8; ++a) {
        const int andBlock = Node(5, 1);
        blocks.push_back(andBlock);
        I(34, {Variant::I4(andBlock), Variant::I4(orBlock), Variant::I4(a)});
        for (int i = 0; i < 5; ++i) {
            const int input = Node(1, 1);
            blocks.push_back(input);
            I(34, {Variant::I4(input), Variant::I4(andBlock), Variant::I4(i)});
        }
    }
    // One OR block and eight groups of one AND block with five inputs: 1 + 8 * 6 = 49.
    ASSERT_EQ(int(blocks.size()), 49);
    // Removes the last input block, which leaves one AND port open and the diagram slightly
    // uneven.
    Call(kDeleteNode, {Variant::I4(blocks.back())});
    blocks.pop_back();
    for (int b : blocks) Call(23, {Variant::I4(b), Variant::Str("Sicherheitseingang"), Variant::Bool(true)});
    Layout();
    // The block drawn lowest green, the one drawn highest blue: on paper both are whole.
    auto byY = [&](int a, int b) { return I(27, {Variant::I4(a)}) < I(27, {Variant::I4(b)}); };
    // Found after the layout, since the positions are not settled before it. The order comes from
    // the y position that dispid 27 reports.
    const int highest = *std::min_element(blocks.begin(), blocks.end(), byY);
    const int lowest = *std::max_element(blocks.begin(), blocks.end(), byY);
    ASSERT_GT(I(27, {Variant::I4(lowest)}) - I(27, {Variant::I4(highest)}), 1500) << "taller than a page";
    for (auto [block, colour] : {std::pair{lowest, QColor(0, 255, 0)}, std::pair{highest, QColor(0, 0, 255)}}) {
        // Both blocks get pictures of the same size, 48 by 32, so on paper the two colours must
        // cover equally many rows. That allows a comparison without knowing the scale of the
        // print.
        QImage filled(48, 32, QImage::Format_RGB32);
        filled.fill(colour);
        IDispatch* image = CreatePictureFromImage(filled);
        Call(82, {Variant::I4(block), Variant::Disp(image)});
        image->Release();
    }

    const QString pdf = dir.filePath("fit.pdf");
    {
        // Printer and painter live in a scope of their own. The painter is destroyed before the
        // printer, and the PDF is complete before it is read below.
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        printer.setPageSize(QPageSize(QPageSize::A4));
        // The coordinates start at the edge of the paper, so any margin on the page comes from the
        // control and not from the printer.
        printer.setFullPage(true);
        QPainter painter(&printer);
        const int token = RegisterPaintTarget({&painter, &printer, true});
        // Mode 4 fits the diagram to one page, so the first segment must already answer that no
        // more follow. The fallback true turns a missing answer into a failure.
        EXPECT_FALSE(Call(142, {Variant::I4(token), Variant::I4(4), Variant::I4(0), Variant::I4(1)}).AsBool().value_or(true))
            << "one page";
        UnregisterPaintTarget(token);
    }
    QProcess render;
    // At 60 dots per inch an A4 page is about 702 rows high. With -singlefile the output is named
    // fit.png without a page number, which is the name loaded below.
    render.start("pdftoppm", {"-r", "60", "-png", "-singlefile", pdf, dir.filePath("fit")});
    ASSERT_TRUE(render.waitForFinished(60000) && render.exitCode() == 0) << "pdftoppm (poppler-utils) renders the PDF";
    const QImage page(dir.filePath("fit.png"));
    if (qEnvironmentVariableIsSet("TESK_PRINT_SNAPSHOT")) page.save(qEnvironmentVariable("TESK_PRINT_SNAPSHOT"));
    ASSERT_FALSE(page.isNull());
    // Rows of the page that show each colour: a block cut by the frame shows fewer.
    auto rows = [&](QRgb want) {
        int n = 0;
        for (int y = 0; y < page.height(); ++y)
            for (int x = 0; x < page.width(); ++x)
                if (const QRgb c = page.pixel(x, y); std::abs(qRed(c) - qRed(want)) < 60 &&
                                                     std::abs(qGreen(c) - qGreen(want)) < 60 &&
                                                     std::abs(qBlue(c) - qBlue(want)) < 60) {
                    ++n;
                    break;
                }
        return n;
    };
    const int green = rows(qRgb(0, 255, 0)), blue = rows(qRgb(0, 0, 255));
    // Keeps the comparison that follows from passing on 0 == 0 when neither colour was printed.
    EXPECT_GT(blue, 3);
    EXPECT_EQ(green, blue) << "the lowest block is printed whole";
    // Nothing is drawn below the frame's bottom margin of 5 mm.
    const int margin = int(5 / 25.4 * 60);
    for (int y = page.height() - margin + 2; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x) ASSERT_EQ(page.pixel(x, y), qRgb(255, 255, 255)) << "row " << y;
}
