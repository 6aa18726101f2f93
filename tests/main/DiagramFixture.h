#pragma once
// A started main window with the real diagram control, registered in the test's own registry:
// a configuration opened in diagram view, its diagram nodes and ports found by asking the
// control, links drawn with the mouse, and the image as bytes.
#include <QApplication>
#include <QMouseEvent>
#include <QTest>
#include <QTreeWidgetItemIterator>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "ImageBuilder.h"
#include "MainWindowFixture.h"
#include "OASiKonfiguration.h"
#include "TDeviceDlg.h"
#include "TTesk.h"
#include "TWorkingWindowForm.h"

// The block dialog base answering OK without a window.
class QuietDialog : public TDeviceDlg {
protected:
    int ShowDialog() override { return vistel::ui::mrOk; }
};

class DiagramTest : public MainWindowFixture {
protected:
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        const std::string cmd = std::string(TESK_REGSVR) + " " + TESK_LIBRARY + " >/dev/null";
        ASSERT_EQ(std::system(cmd.c_str()), 0);
    }

    THauptFenster* Open(const ImageBuilder& builder, bool diagram = true)
    {
        const std::string file = root_ / "work.WQ3";
        builder.WriteFile(file);
        THauptFenster* w = Show();
        w->resize(1200, 850);
        w->DialogForType = [this](int) { return &dialog_; };
        if (diagram)
            w->ViewFlags |= THauptFenster::kViewDiagram;
        EXPECT_TRUE(w->OpenConfigurationFile(QString::fromStdString(file), false));
        QCoreApplication::processEvents();
        return w;
    }

    static TWorkingWindowForm* Ossd1(THauptFenster* w)
    {
        TWorkingWindowForm* form = w->FindWorkingWindow(0x00FF, false);
        if (form && form->Frame()) {
            form->Frame()->showMaximized();
            QCoreApplication::processEvents();
            form->RebuildTree();
        }
        return form;
    }

    // The diagram node of the block in `slot` (its first node when there are several).
    static std::int32_t NodeOf(THauptFenster* w, TWorkingWindowForm* form, int slot)
    {
        const DeviceRecord* record = w->Configuration->GetDevice(slot);
        TTesk& t = *form->Nodara;
        for (int i = 0; i < t.GetNodeCount(); ++i)
            if (const OTreeNodeData* d = form->NodePayload(t.GetNode(i)); d && d->Record == record)
                return t.GetNode(i);
        return 0;
    }

    static QTreeWidgetItem* TreeNodeOf(THauptFenster* w, TWorkingWindowForm* form, int slot, int level)
    {
        const DeviceRecord* record = w->Configuration->GetDevice(slot);
        for (QTreeWidgetItemIterator it(form->TV_OSSD); *it; ++it) {
            int l = 0;
            for (QTreeWidgetItem* p = (*it)->parent(); p; p = p->parent())
                ++l;
            if (const OTreeNodeData* d = PayloadOf(*it); d && d->Record == record && l == level)
                return *it;
        }
        return nullptr;
    }

    static QWidget* Viewport(TWorkingWindowForm* form)
    {
        for (QWidget* child : form->Nodara->Widget()->findChildren<QWidget*>())
            if (child->objectName() == QLatin1String("qt_scrollarea_viewport"))
                return child;
        return nullptr;
    }

    // A client point over port `port` of `node` (input or output), found by asking the control.
    static QPoint PortPoint(TWorkingWindowForm* form, std::int32_t node, int port, bool output)
    {
        TTesk& t = *form->Nodara;
        const QRect r(t.GetXPos(node), t.GetYPos(node), t.GetWidth(node), t.GetHeight(node));
        for (int y = r.top() - 4; y <= r.bottom() + 4; ++y)
            for (int dx = 0; dx <= 12; ++dx) {
                const int x = output ? r.right() + dx : r.left() - dx;
                std::int32_t hit = 0, type = -1;
                if (t.GetPortIndexAt(static_cast<short>(x), static_cast<short>(y), hit, type) == port && hit == node &&
                    type == (output ? 1 : 0))
                    return {x, y};
            }
        return {-1, -1};
    }

    // Draws a link with the mouse from `from`'s output port 0 to `to`'s input `port`.
    static void DrawLink(TWorkingWindowForm* form, std::int32_t from, std::int32_t to, int port,
                         Qt::KeyboardModifiers modifiers = {})
    {
        QWidget* vp = Viewport(form);
        ASSERT_NE(vp, nullptr);
        const QPoint a = PortPoint(form, from, 0, true);
        const QPoint b = PortPoint(form, to, port, false);
        ASSERT_NE(a, QPoint(-1, -1));
        ASSERT_NE(b, QPoint(-1, -1));
        QTest::mousePress(vp, Qt::LeftButton, modifiers, a);
        QTest::mouseMove(vp, (a + b) / 2);
        QMouseEvent move(QEvent::MouseMove, QPointF(b), vp->mapToGlobal(QPointF(b)), Qt::NoButton, Qt::LeftButton,
                         modifiers);
        QApplication::sendEvent(vp, &move);
        QTest::mouseRelease(vp, Qt::LeftButton, modifiers, b);
        QCoreApplication::processEvents();
    }

    static std::vector<std::uint8_t> Bytes(THauptFenster* w)
    {
        const ConfigurationImage& image = w->Configuration->Image();
        return {image.data(), image.data() + 4096};
    }

    QuietDialog dialog_;
};
