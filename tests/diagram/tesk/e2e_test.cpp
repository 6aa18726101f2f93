// The control as a host sees it: registered with the tool on a temporary registry,
// created by class id and programmatic id, driven by raw dispatch ids, its events
// received by a recording sink, and gone again after unregistering.
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include <QApplication>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include "Com.h"
#include "TeskHost.h"

using namespace teskhost;

// Walks one registry through empty, registered and empty again without a fixture, so each group of
// assertions reads the state that the group before it left behind. Moving a step changes what the
// later ones prove.
TEST(TeskRegistration, RegisterCreateByBothIdsUnregisterAndUnload)
{
    QTemporaryDir dir;
    // Set before the first lookup: the temporary directory starts empty, which is why the create
    // that follows has to answer REGDB_E_CLASSNOTREG.
    qputenv("VISTEL_REGISTRY_DIR", dir.path().toUtf8());
    IDispatch* none = nullptr;
    EXPECT_EQ(CoCreateInstance(kClsid, IID_IDispatch, reinterpret_cast<void**>(&none)), REGDB_E_CLASSNOTREG);
    ASSERT_EQ(RegSvr(false), 0);
    ASSERT_EQ(RegSvr(false), 0) << "registering twice is harmless";
    EXPECT_TRUE(classes::KeyExists(kCategory));
    // kCategory + 21 is pointer arithmetic, not concatenation: it skips the first 21 characters of
    // the key path and keeps the tail as the subkey name. If the part in front changes its length,
    // the 21 has to change with it.
    EXPECT_TRUE(classes::KeyExists(std::string("CLSID\\") + kClsid + "\\Implemented Categories\\" + (kCategory + 21)));
    EXPECT_EQ(classes::GetValue(std::string("CLSID\\") + kClsid + "\\InprocServer32").value_or(""), TESK_LIBRARY);
    // Fatal when the id is missing, because the second create below dereferences the same optional
    // without a check.
    ASSERT_EQ(ClassIdFrom("TESK.TeskCtrl.2").value_or(""), kClsid);

    IDispatch* a = nullptr;
    IDispatch* b = nullptr;
    ASSERT_EQ(CoCreateInstance(kClsid, IID_IDispatch, reinterpret_cast<void**>(&a)), S_OK);
    ASSERT_EQ(CoCreateInstance(*ClassIdFrom("TESK.TeskCtrl.2"), IID_IDispatch, reinterpret_cast<void**>(&b)), S_OK);
    EXPECT_NE(a, b);
    ASSERT_NE(a->GetTypeInfo(), nullptr);
    EXPECT_EQ(a->GetTypeInfo()->IdOfName("linknodes").value_or(0), 34);
    Variant r;
    std::vector<Variant> args{Variant::I4(150)};
    // Without a window dispid 64 still returns S_OK, and only the value 0 tells the host that no
    // zoom took effect. In the fixture, where a window exists, the same call with 100 answers 100.
    EXPECT_EQ(a->Invoke(64, InvokeKind::Method, args, &r), S_OK);
    EXPECT_EQ(r.AsI4(), 0) << "no window yet";
    std::vector<Variant> width{Variant::I4(4000)};
    EXPECT_EQ(a->Invoke(1, InvokeKind::PropertyPut, width, nullptr), S_OK) << "canvas before the window";
    // Reading the property back shows that 4000 was stored and not merely accepted, although the
    // control has no window yet.
    EXPECT_EQ(a->Invoke(1, InvokeKind::PropertyGet, {}, &r), S_OK);
    EXPECT_EQ(r.AsI4(), 4000);
    // The two objects are released one at a time to tie the library to both: with b still alive
    // the request to unload must leave the count at 1, and it falls to 0 once b is gone too.
    a->Release();
    CoFreeUnusedLibraries();
    EXPECT_EQ(LoadedLibraryCount(), 1) << "a control still lives";
    b->Release();
    CoFreeUnusedLibraries();
    EXPECT_EQ(LoadedLibraryCount(), 0);

    ASSERT_EQ(RegSvr(true), 0);
    EXPECT_EQ(CoCreateInstance(kClsid, IID_IDispatch, reinterpret_cast<void**>(&none)), REGDB_E_CLASSNOTREG);
    EXPECT_FALSE(ClassIdFrom("TESK.TeskCtrl.2").has_value());
    EXPECT_TRUE(classes::KeyExists(kCategory)) << "the categories stay";

    // A registry that cannot be written: the tool reports the failure.
    QFile blocker(dir.filePath("file"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    // The path runs through a regular file, and no directory can be made beneath one. The write
    // therefore fails whatever rights the test runs with, which a read-only directory would not
    // ensure for a privileged user.
    qputenv("VISTEL_REGISTRY_DIR", dir.filePath("file/sub").toUtf8());
    EXPECT_NE(RegSvr(false), 0);
}

TEST_F(TeskHost, TheHostsCallSequenceBuildsTheDiagramAndAnswersItsQueries)
{
    // The queries below read the same wiring from several sides. Input 1 of n[2] leads back to
    // n[1] through dispids 135 and 17 alike, while n[0] leads forward to n[2] through 141.
    const std::vector<int> n = Diagram();
    for (int id : n) EXPECT_GT(id, 0);
    EXPECT_EQ(I(114), 3);
    EXPECT_EQ(I(116), 2);
    EXPECT_EQ(I(112), 5);
    EXPECT_EQ(I(135, {Variant::I4(n[2]), Variant::I4(1)}), n[1]);
    EXPECT_EQ(I(17, {Variant::I4(n[2]), Variant::I4(1)}), n[1]);
    EXPECT_EQ(I(141, {Variant::I4(n[0]), Variant::I4(0)}), n[2]);
    // Fetches the link at input 1 of n[2] and then inverts the lookup: 136 must turn the link back
    // into port 1, and 98 and 99 must name its two ends, n[1] and n[2].
    const int l2 = I(19, {Variant::I4(n[2]), Variant::I4(1)});
    EXPECT_EQ(I(136, {Variant::I4(n[2]), Variant::I4(l2)}), 1);
    EXPECT_EQ(I(98, {Variant::I4(l2)}), n[1]);
    EXPECT_EQ(I(99, {Variant::I4(l2)}), n[2]);
    EXPECT_EQ(I(18, {Variant::I4(n[1])}), 101);
    EXPECT_EQ(I(133, {Variant::I4(n[1])}), 7);
    EXPECT_EQ(I(134, {Variant::I4(n[2])}), 2);
    EXPECT_EQ(I(16, {Variant::I4(n[2])}), 0);
    EXPECT_EQ(Call(22, {Variant::I4(n[0]), Variant::Bool(true)}).Utf8(), "Block 0");
    // The answer is the scale in force after clamping and not an echo of the argument: asking for
    // 1 gives 2, while 100 lies inside the range and comes back as it is.
    EXPECT_EQ(I(64, {Variant::I4(1)}), 2) << "the minimum zoom";
    EXPECT_EQ(I(64, {Variant::I4(100)}), 100);
    // LinkNodes: same node, taken inputs, a help port that does not exist.
    EXPECT_EQ(I(34, {Variant::I4(n[0]), Variant::I4(n[0]), Variant::I4(0)}), 0);
    EXPECT_EQ(I(34, {Variant::I4(n[1]), Variant::I4(n[2]), Variant::I4(0)}), 0);
    EXPECT_EQ(I(34, {Variant::I4(n[1]), Variant::I4(n[2]), Variant::I4(1 << 24)}), 0);
    // SetPosition and GetXPos agree in canvas pixels.
    Call(24, {Variant::I4(n[0]), Variant::I4(300), Variant::I4(200)});
    EXPECT_EQ(I(26, {Variant::I4(n[0])}), 300);
    EXPECT_EQ(I(27, {Variant::I4(n[0])}), 200);
    parent.resize(700, 500);
    // The view reaches one pixel past its container on every side: it starts at -1, and 700 + 2 =
    // 702 by 500 + 2 = 502.
    EXPECT_EQ(embed->Widget()->geometry(), QRect(-1, -1, 702, 502)) << "the view follows its container";
    if (qEnvironmentVariableIsSet("TESK_SNAPSHOT")) embed->Widget()->grab().save(qEnvironmentVariable("TESK_SNAPSHOT"));
}

TEST_F(TeskHost, BadHandlesGiveNeutralAnswersAndBadCallsAnErrorCode)
{
    const std::vector<int> n = Diagram();
    // Link and label are fetched while the diagram is whole. With them the table covers zero, a
    // number that names nothing, a deleted node, and objects of the wrong kind for the call.
    const int link = I(117, {Variant::I4(0)});
    const int label = I(66, {Variant::I4(n[0]), Variant::Bool(false)});
    Call(20, {Variant::I4(n[1])});  // a deleted handle
    struct Case {
        int dispid;
        int handle;
        // Zero is neutral for these calls except 136, which answers with a port index: there 0
        // would name a real port, so -1 has to stand for none.
        int neutral;
    } cases[] = {{18, 0, 0},       {18, 987654, 0}, {18, n[1], 0}, {18, label, 0}, {18, link, 0},
                 {81, n[0], 0},    {133, link, 0},  {134, 0, 0},   {136, 0, -1},   {98, n[0], 0},
                 {46, n[0], 0},    {38, link, 0},   {42, n[0], 0}, {127, label, 0}, {51, 987654, 0}};
    for (const Case& c : cases) {
        // Starts as a failure, so the check for S_OK cannot pass merely because the call left the
        // variable alone.
        HRESULT hr = E_FAIL;
        std::vector<Variant> args{Variant::I4(c.handle)};
        if (c.dispid == 136) args.push_back(Variant::I4(link));
        const Variant r = Call(c.dispid, args, &hr);
        EXPECT_EQ(hr, S_OK) << c.dispid;
        // The fallback -99 differs from both neutral values, 0 and -1, so an answer that holds no
        // integer at all fails too.
        EXPECT_EQ(r.AsI4().value_or(-99), c.neutral) << c.dispid << " " << c.handle;
    }
    Call(122, {Variant::I4(n[0])});  // a node is no link to route
    HRESULT hr = S_OK;
    // From here on the call itself is wrong rather than the handle, and the host gets an error
    // code for it: too few arguments, an integer where a text belongs, outputs passed by value,
    // and an unknown dispid.
    Call(18, {}, &hr);
    EXPECT_EQ(hr, DISP_E_BADPARAMCOUNT);
    Call(23, {Variant::I4(n[0]), Variant::I4(5), Variant::Bool(true)}, &hr);
    EXPECT_EQ(hr, DISP_E_TYPEMISMATCH);
    Call(137, {Variant::I2(1), Variant::I2(1), Variant::I4(0), Variant::I4(0)}, &hr);
    EXPECT_EQ(hr, DISP_E_TYPEMISMATCH) << "outputs must be by reference";
    Call(5000, {}, &hr);
    EXPECT_EQ(hr, DISP_E_MEMBERNOTFOUND);
    Call(5, {Variant::I4(0)}, &hr, InvokeKind::PropertyPut);
    // The refusal is judged by the value that survives, 200, and not by the result code of the
    // put.
    EXPECT_EQ(Call(5, {}, &hr, InvokeKind::PropertyGet).AsI4(), 200) << "a grid width of 0 is refused";
    // The lambda writes hr by reference, so the thread has to be joined before hr is read.
    std::thread other([&] { Call(114, {}, &hr); });
    other.join();
    EXPECT_EQ(hr, RPC_E_WRONG_THREAD);
}

// Event 24 asks the host before each deletion and event 4 reports it afterwards. An answer of 0 to
// event 24 ends the whole run, not just the deletion of that one node.
TEST_F(TeskHost, DeleteSelectedStopsAtAVetoAndSurvivesAHostThatRebuilds)
{
    struct Case {
        // Counts the questions from 1, so -1 matches none of them. With 2, the first node is asked
        // about and deleted, the second is refused and the third is not reached: one event 4, and
        // 3 - 1 = 2 nodes remain.
        int vetoAt;
        int deletes;
    } cases[] = {{2, 1}, {1, 0}, {-1, 3}};
    for (const Case& c : cases) {
        const std::vector<int> n = Diagram();
        Call(120, {});
        std::vector<int> nodes{Node(), Node(), Node()};
        Call(76, {Variant::I4(nodes[0])});
        I(77, {Variant::I4(nodes[1])});
        EXPECT_EQ(I(77, {Variant::I4(nodes[2])}), 3);
        // Cleared only after the selection stands, so that events raised while building it do not
        // count towards the deletions.
        sink.log.clear();
        sink.answer = [&](int dispid, int nth) { return dispid == 24 && nth == c.vetoAt ? 0 : 1; };
        Call(14, {});
        EXPECT_EQ(sink.Count(4), c.deletes) << c.vetoAt;
        EXPECT_EQ(I(114), 3 - c.deletes);
    }
    // A host that clears the whole diagram in OnDelete: the rest of the old selection is
    // gone, nothing of the new diagram is deleted, nothing is touched twice.
    sink.answer = nullptr;
    Call(120, {});
    std::vector<int> nodes{Node(), Node()};
    Call(76, {Variant::I4(nodes[0])});
    I(77, {Variant::I4(nodes[1])});
    bool rebuilt = false;
    sink.log.clear();
    // The flag lets the handler rebuild once. The fresh node is selected while DeleteSelected is
    // still running, so a loop that read the current selection again would delete it as well; the
    // test expects one event 4 and one remaining node.
    sink.react = [&](int dispid) {
        if (dispid != 4 || rebuilt) return;
        rebuilt = true;
        Call(120, {});
        const int fresh = Node();
        Call(76, {Variant::I4(fresh)});
    };
    Call(14, {});
    // The handler holds references to locals of this test, and the sink outlives them, so it is
    // detached before the test ends.
    sink.react = nullptr;
    EXPECT_EQ(sink.Count(4), 1);
    EXPECT_EQ(I(114), 1) << "the rebuilt diagram stays";
}

TEST_F(TeskHost, AUserDrawnLinkRaisesItsEventsInOrderAndAHostMayClearTheDiagramMeanwhile)
{
    // The same drag runs twice. In the second pass the host empties the diagram inside event 23,
    // while the mouse release that raised the event is still being handled.
    for (bool clearInHandler : {false, true}) {
        Call(120, {});
        const int a = Node(1, 1), b = Node(2, 1);
        Call(24, {Variant::I4(a), Variant::I4(100), Variant::I4(150)});
        Call(24, {Variant::I4(b), Variant::I4(400), Variant::I4(150)});
        const QRect ra = PictureRect(a), rb = PictureRect(b);
        // Output port 0 of a one-output node: right of the picture, at its vertical middle.
        const QPoint from(ra.right() + 4, ra.top() + ra.height() / 2 - 1);
        // Input 0 of a two-input node sits at a quarter of the picture's height, the middle of the
        // upper half. For a picture 32 pixels high that is 8 pixels below its top edge.
        const QPoint to(rb.left() - 6, rb.top() + rb.height() / 4);
        sink.log.clear();
        sink.answer = [](int, int) { return 1; };
        sink.react = [&](int dispid) {
            if (clearInHandler && dispid == 23) Call(120, {});
        };
        QWidget* vp = Viewport();
        ASSERT_NE(vp, nullptr);
        QTest::mousePress(vp, Qt::LeftButton, {}, from);
        QTest::mouseMove(vp, (from + to) / 2);
        // Built by hand so that the move states the left button as held, which is what makes it a
        // drag. The button that caused the event is NoButton, as for any move.
        QMouseEvent move(QEvent::MouseMove, QPointF(to), vp->mapToGlobal(QPointF(to)), Qt::NoButton, Qt::LeftButton,
                         Qt::NoModifier);
        QApplication::sendEvent(vp, &move);
        QTest::mouseRelease(vp, Qt::LeftButton, {}, to);
        sink.react = nullptr;
        std::vector<int> ids;
        for (int id : sink.Ids())
            if (id == 29 || id == 28 || id == 23) ids.push_back(id);
        // Fatal when too few events arrived, because front() and back() need a vector that is not
        // empty.
        ASSERT_GE(ids.size(), 3u);
        EXPECT_EQ(ids.front(), 29);
        // Node a brings 1 + 1 ports and node b 2 + 1, which makes 5. Event 29 must come before all
        // of these and event 23 after them.
        EXPECT_EQ(std::count(ids.begin(), ids.end(), 28), 5) << "once per port of the document";
        EXPECT_EQ(ids.back(), 23);
        if (clearInHandler) {
            EXPECT_EQ(I(114), 0);
            // Clicks into the emptied canvas to show that the view kept nothing of the drag that
            // points to the erased objects.
            QTest::mouseClick(vp, Qt::LeftButton, {}, QPoint(300, 300));
        } else {
            EXPECT_EQ(I(116), 1);
            EXPECT_EQ(I(135, {Variant::I4(b), Variant::I4(0)}), a);
        }
    }
}

TEST_F(TeskHost, PropertiesForwardToTheViewAndTheDocument)
{
    // Each value must lie inside the range of its property, because the loop expects it back
    // unchanged. A clamped or refused value reads back differently, as a grid width of 0 does.
    struct Case {
        int dispid;
        int value;
    } cases[] = {{3, 40}, {4, -40}, {5, 150}, {6, 120}, {7, 3}, {8, 0}, {9, 0}, {10, 1}, {11, 1}, {12, 0x00C0FFEE},
                 {1, 2500}, {2, 1200}};
    for (const Case& c : cases) {
        HRESULT hr = E_FAIL;
        Call(c.dispid, {Variant::I4(c.value)}, &hr, InvokeKind::PropertyPut);
        EXPECT_EQ(hr, S_OK) << c.dispid;
        EXPECT_EQ(Call(c.dispid, {}, &hr, InvokeKind::PropertyGet).AsI4(), c.value) << c.dispid;
    }
    HRESULT hr = E_FAIL;
    Call(140, {Variant::Bool(false)}, &hr, InvokeKind::PropertyPut);
    EXPECT_EQ(Call(140, {}, &hr, InvokeKind::PropertyGet).AsI4(), 0);
}

TEST_F(TeskHost, PrintToDcCountsTheSameSegmentsOnEveryCall)
{
    const std::vector<int> n = Diagram();
    // Moves one block far from the others, so that the diagram at full size cannot fit on one
    // page.
    Call(24, {Variant::I4(n[2]), Variant::I4(2000), Variant::I4(1200)});
    QPdfWriter pdf(dir.filePath("print.pdf"));
    pdf.setPageMargins(QMarginsF(0, 0, 0, 0));
    QPainter painter(&pdf);
    // The paint target travels through the dispatch call as a 32-bit token, since an integer
    // argument cannot carry the pointers.
    const int token = RegisterPaintTarget({&painter, &pdf, true});
    // Prints as a host does: it asks for segment 0, 1, 2 and so on until the control answers that
    // no more follow. Answers of true, true, false make 3. A new page is begun only after true, so
    // no blank page trails, and the limit of 50 ends a run that would not stop by itself.
    auto segments = [&](int mode) {
        int count = 0;
        while (count < 50) {
            ++count;
            const bool more = Call(142, {Variant::I4(token), Variant::I4(mode), Variant::I4(count - 1), Variant::I4(3)})
                                  .AsBool()
                                  .value_or(false);
            if (!more) break;
            pdf.newPage();
        }
        return count;
    };
    const int full = segments(0);
    EXPECT_GT(full, 2) << "at 100 % the diagram takes several pages";
    EXPECT_EQ(segments(0), full) << "the same count on every run";
    EXPECT_EQ(segments(4), 1) << "fitted to one page";
    EXPECT_EQ(I(65), 100) << "the screen zoom stays";
    // The painter is ended before its token is withdrawn. After that the number must count as
    // unknown, and the call answers 0 instead of painting through it.
    painter.end();
    UnregisterPaintTarget(token);
    EXPECT_EQ(I(142, {Variant::I4(token), Variant::I4(0), Variant::I4(0), Variant::I4(0)}), 0) << "unknown token";
}

TEST_F(TeskHost, PersistenceDrawingExportAndAPictureWithoutItsInterface)
{
    PropertyBag bag;
    ASSERT_EQ(embed->Save(bag), S_OK);
    EXPECT_EQ(bag["_Version"].AsI4(), 0x20002);
    EXPECT_EQ(bag["CanvasWidth"].AsI4(), 3000);
    // One entry is changed and one removed, so a single load shows both paths: 1234 is taken from
    // the bag, and the missing height becomes 1500.
    bag["CanvasWidth"] = Variant::I4(1234);
    bag.erase("CanvasHeight");
    ASSERT_EQ(embed->Load(bag), S_OK);
    EXPECT_EQ(Call(1, {}, nullptr, InvokeKind::PropertyGet).AsI4(), 1234);
    EXPECT_EQ(Call(2, {}, nullptr, InvokeKind::PropertyGet).AsI4(), 1500) << "missing entries take their defaults";

    Diagram();
    QImage image(400, 300, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    const int token = RegisterPaintTarget({&painter, &image, false});
    EXPECT_EQ(embed->Draw(token, 10, 10, 390, 290), S_OK);
    painter.end();
    UnregisterPaintTarget(token);
    // The point lies on the left edge of the bounds, x = 10, at half their height, (10 + 290) / 2
    // = 150. The image was filled with white, so black can only come from the drawing.
    EXPECT_EQ(image.pixelColor(10, 150), QColor(Qt::black)) << "the bounds are framed";
    EXPECT_EQ(embed->Draw(987654, 0, 0, 10, 10), E_POINTER);

    const QString plain = dir.filePath("plain.svg"), described = dir.filePath("described.svg");
    EXPECT_TRUE(Call(75, {Variant::Bool(false), Variant::Str(plain.toStdString()), Variant::NullStr()}).AsBool().value_or(false));
    // The description holds two parts with a zero character between them. It is joined from pieces
    // because a literal with the zero inside would be cut there when turned into a string.
    EXPECT_TRUE(Call(75, {Variant::Bool(false), Variant::Str(described.toStdString()),
                          Variant::Str(std::u16string(u"Maker") + char16_t(0) + u"Drawing")})
                    .AsBool()
                    .value_or(false));
    // The directory does not exist, so the export has to answer false. The fallback is true, which
    // makes an answer without a boolean fail as well.
    EXPECT_FALSE(Call(75, {Variant::Bool(false), Variant::Str(dir.filePath("no/such/dir/x.svg").toStdString()),
                           Variant::NullStr()})
                     .AsBool()
                     .value_or(true));
    auto read = [](const QString& path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    };
    EXPECT_TRUE(read(plain).contains("Farrowdale Software"));
    EXPECT_TRUE(read(plain).contains("Nodara"));
    EXPECT_TRUE(read(described).contains("Maker"));
    EXPECT_TRUE(read(described).contains("Drawing"));

    // A dispatch object without the picture interface: one modal message per call, closed
    // before the call returns, and a node with an empty picture.
    RecordingSink notAPicture;
    ModalBoxes boxes;
    for (int call = 1; call <= 3; ++call) {
        int n = 0;
        // The call blocks while its box is open, so it runs inside During, which collects the text
        // of the box.
        boxes.During([&] {
            n = I(123, {Variant::I2(10), Variant::I2(10), Variant::Disp(&notAPicture), Variant::I4(2), Variant::I2(1),
                        Variant::I2(1), Variant::I2(0)});
        });
        EXPECT_GT(n, 0);
        EXPECT_EQ(I(28, {Variant::I4(n)}), 0);
        ASSERT_EQ(int(boxes.texts.size()), call);
        EXPECT_EQ(boxes.texts.back(), "CXNode::Initialize unable to QueryInterface for IPicture");
        // Lets pending events run first, so that a box opened or closed with a delay is seen by
        // the count.
        QApplication::processEvents();
        EXPECT_EQ(ModalBoxes::Open(), 0) << "no box stays behind";
    }
}

// The control is created directly and gets no host window. The call must still succeed for each of
// the three attempts, with no text collected and no box left open.
TEST(TeskWithoutWindow, APictureWithoutItsInterfaceGivesTheErrorAloneWhenNoWindowCanOwnABox)
{
    QTemporaryDir dir;
    qputenv("VISTEL_REGISTRY_DIR", dir.path().toUtf8());
    ASSERT_EQ(RegSvr(false), 0);
    IDispatch* ctl = nullptr;
    ASSERT_EQ(CoCreateInstance(kClsid, IID_IDispatch, reinterpret_cast<void**>(&ctl)), S_OK);
    RecordingSink notAPicture;
    ModalBoxes boxes;
    for (int call = 0; call < 3; ++call)
        boxes.During([&] {
            std::vector<Variant> args{Variant::I2(10), Variant::I2(10), Variant::Disp(&notAPicture), Variant::I4(2),
                                      Variant::I2(1), Variant::I2(1), Variant::I2(0)};
            Variant r;
            EXPECT_EQ(ctl->Invoke(123, InvokeKind::Method, args, &r), S_OK);
        });
    QApplication::processEvents();
    EXPECT_TRUE(boxes.texts.empty());
    EXPECT_EQ(ModalBoxes::Open(), 0);
    ctl->Release();
    CoFreeUnusedLibraries();
}
