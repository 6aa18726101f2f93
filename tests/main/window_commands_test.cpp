// The main window's tool-bar commands on its working windows, through the real diagram
// control: the zoom buttons act on the active window by the steps of Ctrl + wheel; the printer
// set up from the File menu serves the printouts after it.
#include <QAction>
#include <QApplication>
#include <QPageLayout>
#include <QPrinter>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTest>
#include <QToolButton>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "ConfigurationPrintHooks.h"
#include "ImageBuilder.h"
#include "MainWindowFixture.h"
#include "MainWindowTestAccess.h"
#include "TTesk.h"
#include "TWorkingWindowForm.h"

namespace {

// A two-circuit configuration is opened in a real main window, and commands are then triggered
// through its buttons, menu items and popup handlers. The control library is registered in SetUp,
// ahead of opening any diagram. Zoom is checked by driving one working window with the tool bar
// and the other with wheel events, then comparing their state. For printing, the hooks
// SetUpPrinter and ChoosePrinter take the place of a user's choices and record what the printer
// was set to.
class WindowCommands : public MainWindowFixture {
protected:
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        const std::string cmd = std::string(TESK_REGSVR) + " " + TESK_LIBRARY + " >/dev/null";
        // A fatal failure in SetUp makes googletest skip the test body, so no test runs without
        // the registered control.
        ASSERT_EQ(std::system(cmd.c_str()), 0);
    }

    // A configuration with a block on each circuit, in diagram view.
    THauptFenster* OpenTwoCircuits()
    {
        ImageBuilder b;
        // One device goes on each circuit, so that both window lookups, 0x00FF and 0xFF00, have
        // something to find.
        b.Device(0, 21, 0, ossd::kOne).RecordByte(0, 4, 3).Name(0, 4, "Not-Halt");
        b.Device(1, 21, 0, ossd::kTwo).RecordByte(1, 4, 4).Name(1, 4, "Tuer");
        b.Byte(image::kOutputMode, 2);
        const std::string file = root_ / "work.WQ3";
        b.WriteFile(file);
        THauptFenster* w = Show();
        w->resize(1200, 850);
        // Set before the file is opened, and with an or, so the other view flags stay as they are.
        w->ViewFlags |= THauptFenster::kViewDiagram;
        // EXPECT is needed here: googletest's ASSERT macros return without a value and do not
        // compile in a function that returns a pointer.
        EXPECT_TRUE(w->OpenConfigurationFile(QString::fromStdString(file), false));
        QCoreApplication::processEvents();
        return w;
    }

    // Qt gives the viewport of a scroll area this object name, so it can be found without knowing
    // the control's classes. The first match wins; null means there is none. The form must already
    // have its Nodara.
    static QWidget* Viewport(TWorkingWindowForm* form)
    {
        for (QWidget* child : form->Nodara->Widget()->findChildren<QWidget*>())
            if (child->objectName() == QLatin1String("qt_scrollarea_viewport"))
                return child;
        return nullptr;
    }

    static void CtrlWheel(TWorkingWindowForm* form, bool out)
    {
        QWidget* vp = Viewport(form);
        ASSERT_NE(vp, nullptr);
        const QPointF at(vp->width() / 2.0, vp->height() / 2.0);
        // An angle delta of 120 is one notch of a usual wheel; negative turns it towards the user,
        // which zooms out.
        QWheelEvent wheel(at, vp->mapToGlobal(at), {}, QPoint(0, out ? -120 : 120), Qt::NoButton,
                          Qt::ControlModifier, Qt::NoScrollPhase, false);
        // sendEvent delivers at once and leaves ownership with the caller, so the event may live
        // on the stack and the zoom can be read on return.
        QApplication::sendEvent(vp, &wheel);
    }
};

TEST_F(WindowCommands, ZoomButtonsStepTheActiveWindowLikeCtrlWheel)
{
    THauptFenster* w = OpenTwoCircuits();
    TWorkingWindowForm* one = w->FindWorkingWindow(0x00FF, false);
    TWorkingWindowForm* two = w->FindWorkingWindow(0xFF00, false);
    ASSERT_TRUE(one && two && one->Nodara && two->Nodara);
    QToolButton* in = w->Button(QStringLiteral("ZoomInButton"));
    QToolButton* out = w->Button(QStringLiteral("ZoomOutButton"));
    ASSERT_TRUE(in && out);
    ASSERT_TRUE(in->isEnabled() && out->isEnabled());
    // The buttons act on the active window, so window two has to be activated before the first
    // click.
    MainWindowTestAccess::MdiArea(*w)->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(two->Frame()));

    // The buttons on window two, the wheel on window one: the same numbers step by step.
    const bool steps[] = {true, true, false, false, false, false, true};
    // Three steps out and four in leave a net step in, which ends at 125/100. Changing direction
    // midway also shows that steps can be retraced.
    for (const bool zoomOut : steps) {
        QTest::mouseClick(zoomOut ? out : in, Qt::LeftButton);
        CtrlWheel(one, zoomOut);
        EXPECT_EQ(two->GetZoomNumerator(), one->GetZoomNumerator()) << zoomOut;
        EXPECT_EQ(two->GetZoomDenominator(), one->GetZoomDenominator()) << zoomOut;
        // The form's fraction and the control's own scale are compared separately, so a form that
        // counts without zooming its control would differ.
        EXPECT_EQ(two->Nodara->ZoomGetScale(), one->Nodara->ZoomGetScale()) << zoomOut;
    }
    EXPECT_EQ(two->GetZoomNumerator(), 125);
    EXPECT_EQ(two->GetZoomDenominator(), 100);

    // Only the active window zooms.
    MainWindowTestAccess::MdiArea(*w)->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(one->Frame()));
    QTest::mouseClick(in, Qt::LeftButton);
    // Both windows stood at 125/100 after the loop, so 150 against 125 tells which of them took
    // the click.
    EXPECT_EQ(one->GetZoomNumerator(), 150);
    EXPECT_EQ(two->GetZoomNumerator(), 125);
}

// The setup chosen once (landscape, A5) reaches the text printout, the diagram and the
// protocol printed after it.
TEST_F(WindowCommands, ThePrinterSetUpServesTheNextPrintouts)
{
    THauptFenster* w = OpenTwoCircuits();
    QAction* setup = w->Item(QStringLiteral("FilePrintSetupItem"));
    ASSERT_NE(setup, nullptr);
    EXPECT_TRUE(setup->isEnabled());
    int asked = 0;
    SetUpPrinter = [&](QPrinter& printer, QWidget*) {
        ++asked;
        printer.setPageOrientation(QPageLayout::Landscape);
        printer.setPageSize(QPageSize(QPageSize::A5));
        return true;
    };
    setup->trigger();
    // The count proves that the menu item reached the hook; otherwise the layout checks below
    // would have nothing to rest on.
    EXPECT_EQ(asked, 1);

    std::vector<std::pair<QPageLayout::Orientation, QPageSize::PageSizeId>> seen;
    ChoosePrinter = [&](QPrinter& printer, QWidget*) {
        // The layout is recorded as it arrives, before the printer is redirected to a PDF file.
        seen.emplace_back(printer.pageLayout().orientation(), printer.pageLayout().pageSize().id());
        printer.setOutputFormat(QPrinter::PdfFormat);
        // The size is read after the entry was added, so the names run print1.pdf, print2.pdf,
        // print3.pdf and no printout overwrites another.
        printer.setOutputFileName(QString::fromStdString(root_ / ("print" + std::to_string(seen.size()) + ".pdf")));
        return true;
    };
    w->Item(QStringLiteral("FilePrintTextItem"))->trigger();
    w->FindWorkingWindow(0x00FF, false)->PopupPrintClick();
    ASSERT_TRUE(w->MonitorEntries.printProtocol);
    w->MonitorEntries.printProtocol(QStringLiteral("Protokoll"), {QStringLiteral("IDENT: \"x\"")});
    // The hooks refer to the locals asked and seen, so they are emptied while those still exist,
    // and ahead of the size assertion, which may leave the function.
    ChoosePrinter = {};
    SetUpPrinter = {};
    ASSERT_EQ(seen.size(), 3u);
    for (std::size_t i = 0; i < seen.size(); ++i) {
        // An index of 0 in a failure means the text printout, 1 the diagram and 2 the protocol.
        EXPECT_EQ(seen[i].first, QPageLayout::Landscape) << i;
        EXPECT_EQ(seen[i].second, QPageSize::A5) << i;
    }
}

}  // namespace
