// The working windows as circuit diagrams through the real diagram control: the diagram of a
// configuration, links drawn with the mouse turned into the same model changes as tree drops,
// refused links that leave the image alone, the diagnosis colours of the simulated monitor's
// states, and the printout.
//
// With VISTEL_SCREENSHOT_DIR set, pictures of the windows and of a printed page land there.
#include <QAction>
#include <QApplication>
#include <QFile>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPrinter>
#include <QProcess>
#include <QTest>
#include <QTreeWidgetItemIterator>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>

#include "ConfigurationPrintHooks.h"
#include "DiagramFixture.h"
#include "ImageBuilder.h"
#include "MainWindowFixture.h"
#include "MainWindowTestAccess.h"
#include "MonitorSim.h"
#include "OASiKonfiguration.h"
#include "TDatenDlg.h"
#include "TDeviceDlg.h"
#include "TTesk.h"
#include "TWorkingWindowForm.h"
#include "TreeDrag.h"

namespace {

// Two inputs into an OR gate, a second gate, a start block and an output on OSSD 1. The
// inputs act on no circuit of their own: they are only inputs.
ImageBuilder Plant()
{
    ImageBuilder b;
    b.Device(0, 20, 0, 0).Name(0, 4, "In A");
    b.Device(1, 20, 0, 0).Name(1, 4, "In B");
    // Bytes 8 and 9 are a gate's two inputs, each holding 32 plus the source's slot: 32 is In A
    // and 33 is In B. OR 2 below reads In B alone and keeps its second input free, which the link
    // tests rely on.
    b.Device(2, 40).Name(2, 14, "OR 1").RecordByte(2, 8, 32).RecordByte(2, 9, 33);
    b.Device(3, 40).Name(3, 14, "OR 2").RecordByte(3, 8, 33);
    b.Device(4, 80).Name(4, 28, "Start");
    b.Device(5, 102).Name(5, 40, "Output");
    return b;
}

}  // namespace

TEST_F(DiagramTest, AConfigurationDrawsOneNodePerShownBlockWithEveryInputLinkOnce)
{
    THauptFenster* w = Open(Plant());
    TWorkingWindowForm* form = Ossd1(w);
    ASSERT_NE(form, nullptr);
    ASSERT_NE(form->Nodara, nullptr) << "the control is registered in the test's registry";
    ASSERT_TRUE(form->ShowsDiagram());
    TTesk& t = *form->Nodara;
    OASiKonfiguration& m = *w->Configuration;
    // Gates, start, output, the AND of the circuit, and each input once per gate it feeds.
    EXPECT_EQ(t.GetNodeCount(), 4 + 1 + 3);
    // Three input links, the gates into the AND, the AND and the start into the output.
    EXPECT_EQ(t.GetLinkCount(), 3 + 2 + 2);
    // Tallies the nodes by type. A type that does not occur reads as 0 from the map, so the check
    // for type 2 needs no lookup of its own.
    std::map<int, int> types;
    for (int i = 0; i < t.GetNodeCount(); ++i)
        ++types[t.GetNodeType(t.GetNode(i))];
    EXPECT_EQ(types[1], 1) << "one implicit AND";
    EXPECT_EQ(types[2], 0) << "one start block needs no OR";

    // Every input byte of a gate is one link from a node of that input into the gate's port.
    for (int slot : {2, 3}) {
        const std::int32_t gate = NodeOf(w, form, slot);
        ASSERT_NE(gate, 0);
        EXPECT_EQ(t.GetInports(gate), 2) << "basic range: two inputs";
        const DeviceRecord& r = *m.GetDevice(slot);
        for (int port = 0; port < 2; ++port) {
            // Port 0 reads byte 8 and port 1 byte 9; 0 means an unused input. For OR 2 the bytes
            // are 33 and 0, so port 0 must come from slot 33 - 32 = 1 and port 1 must have no
            // source.
            const int value = r[port == 0 ? 8 : 9];
            const OTreeNodeData* from = form->NodePayload(t.GetConnectionTo(gate, port));
            if (value == 0)
                EXPECT_EQ(from, nullptr) << slot << " " << port;
            else
                EXPECT_TRUE(from && from->Record == m.GetDevice(value - 32)) << slot << " " << port;
        }
    }
    // The output takes the AND on port 0 and the start block on port 1.
    const std::int32_t output = NodeOf(w, form, 5);
    EXPECT_EQ(t.GetInports(output), 2);
    // The AND is drawn for the circuit and has no slot in the plant, so it is recognised by its
    // node type, while the start block is found by its slot.
    EXPECT_EQ(t.GetNodeType(t.GetConnectionTo(output, 0)), 1);
    EXPECT_EQ(t.GetConnectionTo(output, 1), NodeOf(w, form, 4));
    // An input's link names the block it feeds.
    const std::int32_t link = t.GetConnectionLink(NodeOf(w, form, 2), 0);
    // The label gives the fed block as 32 plus its slot: OR 1 stands in slot 2, hence 34.
    ASSERT_EQ(t.GetLinkLabelCount(link), 1);
    EXPECT_EQ(t.GetTextString(t.GetLinkLabel(link, 0)), QStringLiteral("-> [34]"));
    // The top label is the name alone.
    EXPECT_EQ(t.GetLabel(NodeOf(w, form, 2), false), QStringLiteral("\"OR 1\""));
    Screenshot(w, QStringLiteral("working_window_diagram"));
    // Puts the configuration beside the pictures. QFile::copy does not overwrite, so a plant.WQ3
    // from an earlier run stays as it is.
    if (const QByteArray folder = qgetenv("VISTEL_SCREENSHOT_DIR"); !folder.isEmpty())
        QFile::copy(QString::fromStdString(root_ / "work.WQ3"), QString::fromLocal8Bit(folder) + QStringLiteral("/plant.WQ3"));

    // Back to the tree and to the diagram again: the view follows, the diagram is rebuilt.
    form->SetViewMode(0);
    EXPECT_FALSE(form->ShowsDiagram());
    form->SetViewMode(1);
    // The same 4 + 1 + 3 nodes as at first: the second build replaces the old nodes and does not
    // add to them.
    EXPECT_EQ(t.GetNodeCount(), 8);
}

TEST_F(DiagramTest, ALinkDrawnWithCtrlChangesTheImageAsTheTreeDropDoesInOneUndoStep)
{
    THauptFenster* w = Open(Plant());
    TWorkingWindowForm* form = Ossd1(w);
    ASSERT_TRUE(form && form->Nodara);
    OASiKonfiguration& m = *w->Configuration;
    // Clearing the history and saving one step makes the current image the state that the undo
    // below returns to. Without it, the steps from opening the file could blur the count.
    m.ClearUndo();
    m.SaveUndoStep();
    const std::vector<std::uint8_t> before = Bytes(w);

    // The tree: In A (under OR 1) dropped with Ctrl onto OR 2, as its second input.
    form->SetViewMode(0);
    // The drag calls receive the source tree and the target, not the dragged node, so the dragged
    // node is made the current item first.
    form->TV_OSSD->setCurrentItem(TreeNodeOf(w, form, 0, 2));
    ASSERT_TRUE(form->TV_DragOver(form->TV_OSSD, TreeNodeOf(w, form, 3, 1), Qt::ControlModifier));
    form->TV_DragDrop(form->TV_OSSD, TreeNodeOf(w, form, 3, 1), Qt::ControlModifier);
    const std::vector<std::uint8_t> byTree = Bytes(w);
    ASSERT_NE(byTree, before);
    // The second input of OR 2 now holds 32 + 0, the slot of In A.
    EXPECT_EQ(m.GetDevice(3)->bytes[9], 32);
    w->EditUndoItemClick();
    // Both ways must start from the same bytes, or comparing their results would say nothing.
    ASSERT_EQ(Bytes(w), before);

    // The diagram: the same link drawn with Ctrl held.
    form->SetViewMode(1);
    form = Ossd1(w);
    // Ctrl goes down on the window itself besides being passed with the mouse events, so the
    // application's own modifier state agrees with what the events say. It is released right after
    // the link is drawn.
    QTest::keyPress(w->windowHandle(), Qt::Key_Control, Qt::ControlModifier);
    DrawLink(form, NodeOf(w, form, 0), NodeOf(w, form, 3), 1, Qt::ControlModifier);
    QTest::keyRelease(w->windowHandle(), Qt::Key_Control, Qt::NoModifier);
    const std::vector<std::uint8_t> byDiagram = Bytes(w);
    EXPECT_EQ(byDiagram, byTree);
    const OTreeNodeData* fed = form->NodePayload(form->Nodara->GetConnectionTo(NodeOf(w, form, 3), 1));
    EXPECT_TRUE(fed && fed->Record == w->Configuration->GetDevice(0)) << "the redrawn diagram";
    w->EditUndoItemClick();
    EXPECT_EQ(Bytes(w), before) << "one undo step";
}

TEST_F(DiagramTest, ABlockDraggedFromTheCatalogueOntoAGateIsInsertedAsItsInputInOneUndoStep)
{
    THauptFenster* w = Open(Plant());
    TWorkingWindowForm* form = Ossd1(w);
    ASSERT_TRUE(form && form->ShowsDiagram());
    OASiKonfiguration& m = *w->Configuration;
    m.ClearUndo();
    m.SaveUndoStep();
    const int count = m.GetDeviceCount();

    QTreeWidget* catalogue = DatenDlg->TV_AUSWAHL();
    QTreeWidgetItem* entry = nullptr;
    // Stops at the first entry of type 20 that has a record; group nodes without one are passed
    // over.
    for (QTreeWidgetItemIterator it(catalogue); *it && !entry; ++it)
        if (const OTreeNodeData* d = PayloadOf(*it); d && d->Record && d->Record->Type() == 20)
            entry = *it;
    ASSERT_NE(entry, nullptr);
    TreeDrag::Watch(catalogue, *w);
    // Without a parent the catalogue is a window of its own. It starts at x = 1300 and the main
    // window ends at 1200, so neither covers the other during the drag.
    catalogue->setParent(nullptr);
    catalogue->setGeometry(1300, 0, 300, 400);
    catalogue->show();
    // visualItemRect gives a usable rectangle only for an item that is laid out and visible, so
    // the tree is expanded and scrolled to the entry before the positions are taken.
    catalogue->expandAll();
    catalogue->scrollToItem(entry);
    w->setGeometry(0, 0, 1200, 850);
    QCoreApplication::processEvents();

    const std::int32_t node = NodeOf(w, form, 3);
    ASSERT_NE(node, 0);
    TTesk& t = *form->Nodara;
    QWidget* vp = Viewport(form);
    ASSERT_NE(vp, nullptr);
    const QPoint centre(t.GetXPos(node) + t.GetWidth(node) / 2, t.GetYPos(node) + t.GetHeight(node) / 2);
    QWidget* source = catalogue->viewport();
    const QPoint from = catalogue->visualItemRect(entry).center();
    // The widget where the button went down keeps receiving the mouse events until the release, so
    // the target in the diagram is expressed in the catalogue's coordinates, by way of the screen.
    const QPoint to = source->mapFromGlobal(vp->mapToGlobal(centre));
    QTest::mousePress(source, Qt::LeftButton, {}, from);
    // A short move of 20 pixels starts the drag before the pointer jumps to the target.
    QTest::mouseMove(source, from + QPoint(20, 0));
    QTest::mouseMove(source, to);
    // Checked while the button is still down, since the mode belongs to the running drag. Over a
    // gate it is assign, where a drop on the tree's root inserts.
    EXPECT_EQ(form->DropMode, TWorkingWindowForm::kAssign);
    QTest::mouseRelease(source, Qt::LeftButton, {}, to);
    QCoreApplication::processEvents();
    catalogue->hide();

    ASSERT_EQ(m.GetDeviceCount(), count + 1) << "the catalogue's input was dropped";
    // OR 2: the gate fed by In B alone before.
    int gateSlot = -1;
    // The insertion moves slots, so the gate is searched for by content. Type 40 with 33 in byte 8
    // fits OR 2 alone, as OR 1 has 32 there. In B keeps slot 1, so its number 33 stays valid.
    for (int slot = 0; slot < m.GetDeviceCount(); ++slot)
        if (m.GetDevice(slot)->Type() == 40 && m.GetDevice(slot)->bytes[8] == 33)
            gateSlot = slot;
    // The gate must have a slot before it, because gateSlot - 1 is used as an index below. With
    // the gate moved from slot 3 to 4, the new block is in slot 3 and byte 9 holds 32 + 4 - 1 =
    // 35.
    ASSERT_GE(gateSlot, 1);
    // The new block stands before the gate and feeds its second input.
    EXPECT_EQ(m.GetDevice(gateSlot)->bytes[9], 32 + gateSlot - 1);
    EXPECT_EQ(m.GetDevice(gateSlot - 1)->Type(), 20);
    form = Ossd1(w);
    ASSERT_TRUE(form && form->ShowsDiagram());
    const OTreeNodeData* fed = form->NodePayload(form->Nodara->GetConnectionTo(NodeOf(w, form, gateSlot), 1));
    EXPECT_TRUE(fed && fed->Record == m.GetDevice(gateSlot - 1)) << "the redrawn diagram";
    w->EditUndoItemClick();
    EXPECT_EQ(m.GetDeviceCount(), count) << "one undo step";
    // After the undo OR 2 is back in slot 3 with its second input free.
    EXPECT_EQ(m.GetDevice(3)->bytes[9], 0);
}

TEST_F(DiagramTest, RefusedOrUnconfirmedLinksLeaveTheImageAsItWas)
{
    // The numbers are slots of the plant and a port of the target. The first three links are
    // refused for what they connect; the last one goes to the free input of OR 2 and fails only
    // because the dialog cannot be confirmed.
    const struct {
        const char* what;
        int from, to, port;
        bool readOnly;  // the block dialog cannot be confirmed
    } cases[] = {
        {"into a gate without a free input", 1, 2, 1, false},
        {"from the start block", 4, 3, 1, false},
        {"into the output without free inputs", 0, 5, 0, false},
        {"moved out of its gate, dialog not confirmed", 0, 3, 1, true},
    };
    // One window serves all cases, so each case also depends on the ones before it having left the
    // image alone.
    THauptFenster* w = Open(Plant());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TWorkingWindowForm* form = Ossd1(w);
        ASSERT_TRUE(form && form->Nodara);
        MainWindowTestAccess::ReadOnlyMode(*w) = c.readOnly ? 1 : 0;
        const std::vector<std::uint8_t> before = Bytes(w);
        const int links = form->Nodara->GetLinkCount();
        const std::int32_t from = NodeOf(w, form, c.from);
        const std::int32_t to = NodeOf(w, form, c.to);
        QWidget* vp = Viewport(form);
        const QPoint a = PortPoint(form, from, 0, true);
        QPoint b = PortPoint(form, to, c.port, false);
        // PortPoint answers (-1, -1) when there is no such port. The link is then let go 3 pixels
        // left of the target, at half its height.
        if (b == QPoint(-1, -1))
            b = QPoint(form->Nodara->GetXPos(to) - 3, form->Nodara->GetYPos(to) + form->Nodara->GetHeight(to) / 2);
        if (a != QPoint(-1, -1)) {
            QTest::mousePress(vp, Qt::LeftButton, {}, a);
            QTest::mouseMove(vp, (a + b) / 2);
            // This move is built by hand so that it reports the left button as held, as a real
            // move during a drag does.
            QMouseEvent move(QEvent::MouseMove, QPointF(b), vp->mapToGlobal(QPointF(b)), Qt::NoButton,
                             Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(vp, &move);
            QTest::mouseRelease(vp, Qt::LeftButton, {}, b);
            QCoreApplication::processEvents();
        }
        EXPECT_EQ(Bytes(w), before);
        // The link shown while drawing must be gone as well, not just absent from the image.
        EXPECT_EQ(form->Nodara->GetLinkCount(), links);
    }
    MainWindowTestAccess::ReadOnlyMode(*w) = 0;
}

TEST_F(DiagramTest, DeletingALinkOrAnInputNodeUnlinksTheInputInOneUndoStep)
{
    // Each pass opens the program anew and closes its forms at the end, so the second way of
    // deleting starts from an untouched plant.
    for (bool link : {true, false}) {
        SCOPED_TRACE(link ? "link" : "node");
        THauptFenster* w = Open(Plant());
        TWorkingWindowForm* form = Ossd1(w);
        ASSERT_TRUE(form && form->Nodara);
        OASiKonfiguration& m = *w->Configuration;
        m.ClearUndo();
        m.SaveUndoStep();
        const std::vector<std::uint8_t> before = Bytes(w);
        // In B as the input of OR 2.
        const std::int32_t gate = NodeOf(w, form, 3);
        // In B has one node for each gate it feeds. Taking the node through OR 2's port picks the
        // one that belongs to this gate and not the one at OR 1.
        const std::int32_t input = form->Nodara->GetConnectionTo(gate, 0);
        if (link)
            form->Nodara->Select(form->Nodara->GetConnectionLink(gate, 0));
        else
            form->Nodara->SelectNode(input);
        EXPECT_EQ(form->HasSelectedLink(), link);
        // Through Edit > Delete: the diagram has no Delete key of its own.
        for (QMdiSubWindow* sub : MainWindowTestAccess::MdiArea(*w)->subWindowList())
            if (sub->widget() == form)
                MainWindowTestAccess::MdiArea(*w)->setActiveSubWindow(sub);
        // With no tree noted as selected, the command has only the diagram's selection to act on.
        MainWindowTestAccess::SelectedTree(*w) = nullptr;
        w->EditDelete();
        QCoreApplication::processEvents();
        EXPECT_EQ(m.GetDevice(3)->bytes[8], 0) << "OR 2 lost its input";
        // In B itself stays in the table, so the slots do not move and its other use is untouched.
        EXPECT_EQ(m.GetDevice(2)->bytes[9], 33) << "OR 1 keeps it";
        EXPECT_EQ(form->Nodara->GetConnectionTo(NodeOf(w, form, 3), 0), 0) << "the redrawn diagram";
        w->EditUndoItemClick();
        EXPECT_EQ(Bytes(w), before);
        DestroyApplicationForms();
    }
}

TEST_F(DiagramTest, ZoomStepsAndTheCaption)
{
    THauptFenster* w = Open(Plant());
    TWorkingWindowForm* form = Ossd1(w);
    ASSERT_TRUE(form && form->Nodara);
    // Each step starts from the zoom the one before it left. Below 100 % the denominator grows by
    // 25 with the numerator at 100, above it the numerator grows. The scale is the truncated
    // percentage: 100 * 100 / 150 gives 66.
    const struct {
        bool out;
        int numerator, denominator, scale;
    } steps[] = {{true, 100, 125, 80}, {true, 100, 150, 66}, {false, 100, 125, 80},
                 {false, 100, 100, 100}, {false, 125, 100, 125}};
    for (const auto& s : steps) {
        form->ZoomStep(s.out);
        EXPECT_EQ(form->GetZoomNumerator(), s.numerator);
        EXPECT_EQ(form->GetZoomDenominator(), s.denominator);
        EXPECT_EQ(form->Nodara->ZoomGetScale(), s.scale);
    }
    EXPECT_TRUE(form->windowTitle().endsWith(QStringLiteral("(Zoom: 125.0%)"))) << form->windowTitle().toStdString();
    form->OriginalSize();
    EXPECT_EQ(form->Nodara->ZoomGetScale(), 100);
}

TEST(DiagramStates, StopNodesCombineTheirCircuitCodes)
{
    // In these rows 96 gives way to any other code: 4, 1 and 128 win over it, and it is the result
    // only when all three are 96. In the fourth row 0 wins over both 8 and 64.
    const struct {
        int a, b, c, state;
    } cases[] = {{4, 96, 64, 4}, {96, 1, 64, 1}, {96, 96, 96, 96}, {8, 0, 64, 0}, {96, 96, 128, 128}};
    for (const auto& c : cases)
        EXPECT_EQ(TWorkingWindowForm::CombineOssdState(c.a, c.b, c.c), c.state) << c.a << " " << c.b << " " << c.c;
}

TEST_F(DiagramTest, PrintingSwitchesTheTreeToTheDiagramAndBackAndFillsSeveralPages)
{
    ImageBuilder b = Plant();
    // Enough blocks for a diagram wider than one page at 100 %.
    for (int slot = 6; slot < 30; ++slot)
        b.Device(slot, 20).Name(slot, 4, "Input");
    THauptFenster* w = Open(b, false);
    w->Configuration->SetMonitorBaseAddress(5);
    TWorkingWindowForm* form = Ossd1(w);
    ASSERT_TRUE(form && form->Nodara);
    ASSERT_FALSE(form->ShowsDiagram());
    w->Configuration->SetMonitorAddressCount(3);
    w->PrinterScaleMode = 0;

    const auto header = form->PrintHeader();
    ASSERT_EQ(header.size(), 9u);
    // Three addresses counted up from the base address 5.
    EXPECT_EQ(header[3].second, QStringLiteral("5 / 6 / 7"));
    EXPECT_EQ(header[6].second, QStringLiteral("-"));
    EXPECT_EQ(header[8].first, form->windowTitle());

    const QString pdf = QString::fromStdString(root_ / "diagram.pdf");
    // Stands in for the printer dialog: it directs the output to a PDF file and returns true, as
    // if confirmed. It captures local variables by reference, so the hook is emptied again right
    // after printing.
    ChoosePrinter = [&](QPrinter& printer, QWidget*) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        return true;
    };
    form->Print();
    ChoosePrinter = {};
    EXPECT_FALSE(form->ShowsDiagram()) << "the tree comes back";
    EXPECT_EQ(form->GetViewMode(), 0);
    QFile file(pdf);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    // The search text "/Type /Page" also matches the page tree's "/Type /Pages", so those hits are
    // taken off. Three pages under one tree node give 4 - 1 = 3.
    EXPECT_GT(bytes.count("/Type /Page") - bytes.count("/Type /Pages"), 1) << "several pages";

    const QByteArray folder = qgetenv("VISTEL_SCREENSHOT_DIR");
    if (!folder.isEmpty())
        QProcess::execute(QStringLiteral("pdftoppm"), {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("60"),
                                                         QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"),
                                                         QStringLiteral("1"), pdf,
                                                         QString::fromLocal8Bit(folder) + QStringLiteral("/printed_page")});
}

// ----------------------------------------------------------------------------------------
// Diagnosis against the simulated monitor

namespace {

// Appears both in the environment variable VISTEL_COM7 and as ComPort in the settings file; the
// two must agree for the program to reach the simulator.
constexpr int kPort = 7;

class DiagramDiagnosisTest : public DiagramTest {
protected:
    void SetUp() override
    {
        // The simulator starts first because its device path goes into the environment variable.
        // The settings are written after the base class has run its own set-up, and before a test
        // opens the program.
        ASSERT_TRUE(sim_.Start());
        sim_.SetDialect(sim::Dialect::Text);
        sim_.SetStreamInterval(std::chrono::milliseconds(20));
        ::setenv(("VISTEL_COM" + std::to_string(kPort)).c_str(), sim_.DevicePath().c_str(), 1);
        DiagramTest::SetUp();
        const std::string user = root_ / "config/Kalmoor/Vistel/3.05/";
        std::filesystem::create_directories(user);
        // The temporary stream is closed at the end of this statement, so the file is complete on
        // disk before the program reads it.
        std::ofstream(user + "VISTEL.INI") << "[Options]\nComPort=" << kPort << "\nZRProtocol=0\nAssistent=0\n";
    }
    void TearDown() override
    {
        // Undone in reverse: the base class tears down first, while the simulator still answers,
        // and only then do the simulator and the variable go.
        DiagramTest::TearDown();
        sim_.Stop();
        ::unsetenv(("VISTEL_COM" + std::to_string(kPort)).c_str());
    }
    // OSSD 1 state at byte 20, the state of device index i at byte 1 + 2 i.
    void States(std::uint8_t ossd, const std::map<int, std::uint8_t>& devices)
    {
        // The block starts zeroed, so a device that is not named reports state 0. The CRC goes in
        // low byte first: 0x1234 becomes 0x34, 0x12. Device bytes have odd positions, so they
        // never touch byte 20; index 34 lands on byte 69.
        sim::StatusBlock block{};
        block[0] = std::uint8_t(crc_);
        block[1] = std::uint8_t(crc_ >> 8);
        block[20] = ossd;
        for (const auto& [index, state] : devices)
            block[1 + 2 * index] = state;
        sim_.SetStatusBlock(block);
    }
    bool RunUntil(const std::function<bool()>& done)
    {
        // Polls every 20 ms for up to 10 seconds. qWait keeps the event loop running, without
        // which the program could not process the stream. The condition is tried once more after
        // the last wait.
        for (int waited = 0; waited < 10000; waited += 20) {
            if (done())
                return true;
            QTest::qWait(20);
        }
        return done();
    }

    sim::MonitorSim sim_;
    // Copied into every status block by States, so it must be set from the opened configuration
    // before the first call.
    std::uint16_t crc_ = 0;
    THauptFenster* w_ = nullptr;
};

}  // namespace

TEST_F(DiagramDiagnosisTest, BordersFollowTheMonitorsStates)
{
    w_ = Open(Plant());
    TWorkingWindowForm* form = Ossd1(w_);
    ASSERT_TRUE(form && form->Nodara);
    crc_ = w_->Configuration->GetImageCrc(false);
    sim_.SetState(sim::MonitorState::Protective);
    sim_.SetDiagnosisStream(true);
    TTesk& t = *form->Nodara;
    // Looks the node up by slot on every call, so the check does not hold on to a node number
    // across a redraw. Yields colour and width together, so one comparison waits for both.
    const auto border = [&](int slot) { return std::pair(t.GetBorderColor(NodeOf(w_, form, slot)), t.GetBorderWidth(NodeOf(w_, form, slot))); };
    const auto andNode = [&] {
        for (int i = 0; i < t.GetNodeCount(); ++i)
            if (t.GetNodeType(t.GetNode(i)) == 1)
                return t.GetNode(i);
        return 0;
    };
    // Both gates green: the AND is green; one gate red: the AND is red.
    States(0x01, {{32, 0}, {33, 0}, {34, 0}, {35, 0}, {36, 0}, {37, 0}});
    // The first status block is set before the diagnosis starts, so the program does not see a
    // block without the right CRC.
    w_->DiagnoseItemClick();
    ASSERT_TRUE(RunUntil([&] { return border(2) == std::pair(0x008000, 10); }));
    EXPECT_EQ(t.GetBackColor(), 0xC0C0C0) << "the diagnosis look";
    EXPECT_EQ(t.GetBorderColor(andNode()), 0x008000);
    States(0x01, {{32, 0}, {33, 0}, {34, 0}, {35, 64}, {36, 0}, {37, 0}});
    // Colours have blue in the high byte and red in the low one, so 0x0000FF is red. Device index
    // 35 is 32 + 3, the slot of OR 2.
    ASSERT_TRUE(RunUntil([&] { return border(3) == std::pair(0x0000FF, 10); }));
    EXPECT_EQ(t.GetBorderColor(andNode()), 0x0000FF);
    // A blinking state alternates the width, state 7 the colour.
    States(0x01, {{34, 1}, {35, 7}});
    // Waiting for width 0 and then for 10 shows a change in both directions; a border that stayed
    // at one width would let one of the waits run out.
    ASSERT_TRUE(RunUntil([&] { return border(2).second == 0; }));
    ASSERT_TRUE(RunUntil([&] { return border(2).second == 10; }));
    std::set<int> colours;
    // Gathers the colours seen until there are two. The return value is not needed, since the
    // comparison below fails if one colour never came.
    RunUntil([&] {
        colours.insert(border(3).first);
        return colours.size() == 2;
    });
    EXPECT_EQ(colours, (std::set<int>{0x008000, 0x00FFFF}));
    Screenshot(w_, QStringLiteral("working_window_diagnosis"));
    // In tree view the nodes carry the class of their state: red (4) for state 64.
    States(0x01, {{34, 0}, {35, 64}});
    form->SetViewMode(0);
    QTreeWidgetItem* gate = nullptr;
    for (QTreeWidgetItemIterator it(form->TV_OSSD); *it; ++it)
        if (const OTreeNodeData* d = PayloadOf(*it); d && d->Record == w_->Configuration->GetDevice(3))
            gate = *it;
    ASSERT_NE(gate, nullptr);
    // The class is stored in the item's data under UserRole + 5. It follows the stream, so it is
    // polled and not read once.
    EXPECT_TRUE(RunUntil([&] { return gate->data(0, Qt::UserRole + 5).toInt() == 4; }));
    form->SetViewMode(1);
    // The same command ends the diagnosis, and the frames return to width 1.
    w_->DiagnoseItemClick();
    EXPECT_EQ(t.GetBorderWidth(NodeOf(w_, form, 2)), 1) << "the look ends with black frames";
}
