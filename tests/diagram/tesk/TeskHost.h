#pragma once
// A host of the control: registered on a temporary registry, created by class id, driven
// by raw dispatch ids, its events received by a recording sink.
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include <QApplication>
#include <QImage>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include "Com.h"

namespace teskhost {

using namespace vistel::com;

inline const char* const kClsid = "{6B1E7E0A-3C54-4D8E-9A61-2F0B7C1D5E02}";
inline const char* const kEvents = "{6B1E7E0A-3C54-4D8E-9A61-2F0B7C1D5E04}";
inline const char* const kCategory = "Component Categories\\{7DD95801-9882-11CF-9FA9-00AA006C42C4}";

inline int RegSvr(bool unregister)
{
    const std::string cmd = std::string(TESK_REGSVR) + (unregister ? " -u " : " ") + TESK_LIBRARY;
    return std::system(cmd.c_str());
}

// Logs every event with its arguments; answers by-reference arguments from a table.
class RecordingSink : public IDispatch {
public:
    HRESULT QueryInterface(const Guid&, void**) override { return E_NOINTERFACE; }
    std::uint32_t AddRef() override { return ++refs; }
    std::uint32_t Release() override { return --refs; }
    HRESULT Invoke(std::int32_t dispid, InvokeKind, std::span<Variant> args, Variant*) override
    {
        std::vector<int> values;
        for (auto& a : args) values.push_back(a.AsI4().value_or(0));
        log.push_back({dispid, values});
        for (auto& a : args)
            if (std::int32_t* p = a.AsRefI4())
                if (answer) *p = answer(dispid, Count(dispid));
        if (react) react(dispid);
        return S_OK;
    }
    int Count(int dispid) const
    {
        int n = 0;
        for (auto& e : log) n += e.first == dispid;
        return n;
    }
    std::vector<int> Ids() const
    {
        std::vector<int> ids;
        for (auto& e : log) ids.push_back(e.first);
        return ids;
    }
    std::uint32_t refs = 1;
    std::vector<std::pair<int, std::vector<int>>> log;
    // Answer to the n-th (from 1) event of a dispatch id with a by-reference argument.
    std::function<int(int dispid, int nth)> answer;
    std::function<void(int dispid)> react;
};

// Answers the control's modal message boxes as a user would, the moment they open, and
// keeps their texts; a box that never opens is never waited for.
struct ModalBoxes {
    std::vector<QString> texts;
    // Runs call; every modal box it opens is read and closed at once.
    template <class F>
    void During(F&& call)
    {
        QObject guard;
        QTimer poll;
        poll.setInterval(0);
        QObject::connect(&poll, &QTimer::timeout, &guard, [this] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                texts.push_back(box->text());
                box->done(QMessageBox::Ok);
            }
        });
        poll.start();
        call();
        poll.stop();
    }
    // Top-level message boxes still on screen.
    static int Open()
    {
        int n = 0;
        for (QWidget* w : QApplication::topLevelWidgets()) n += qobject_cast<QMessageBox*>(w) && w->isVisible();
        return n;
    }
};

class TeskHost : public ::testing::Test {
protected:
    void SetUp() override
    {
        qputenv("VISTEL_REGISTRY_DIR", dir.path().toUtf8());
        ASSERT_EQ(RegSvr(false), 0);
        ASSERT_EQ(CoCreateInstance(kClsid, IID_IDispatch, reinterpret_cast<void**>(&ctl)), S_OK);
        parent.resize(800, 600);
        parent.show();
        void* p = nullptr;
        ASSERT_EQ(ctl->QueryInterface(IID_IEmbeddedControl, &p), S_OK);
        embed = static_cast<IEmbeddedControl*>(p);
        ASSERT_EQ(embed->CreateControlWindow(&parent), S_OK);
        QApplication::processEvents();
        p = nullptr;
        ASSERT_EQ(ctl->QueryInterface(IID_IConnectionPointContainer, &p), S_OK);
        points = static_cast<IConnectionPointContainer*>(p);
        ASSERT_EQ(points->Advise(kEvents, &sink, &cookie), S_OK);
        QImage image(48, 32, QImage::Format_RGB32);
        image.fill(QColor(190, 220, 255));
        picture = CreatePictureFromImage(image);
    }
    void TearDown() override
    {
        if (picture) picture->Release();
        if (points) {
            points->Unadvise(cookie);
            points->Release();
        }
        if (embed) embed->Release();
        if (ctl) ctl->Release();
        CoFreeUnusedLibraries();
    }

    Variant Call(int dispid, std::vector<Variant> args, HRESULT* hr = nullptr, InvokeKind kind = InvokeKind::Method)
    {
        Variant r;
        const HRESULT h = ctl->Invoke(dispid, kind, args, &r);
        if (hr) *hr = h;
        return r;
    }
    int I(int dispid, std::vector<Variant> args = {}) { return Call(dispid, std::move(args)).AsI4().value_or(-99); }
    int Node(int in = 1, int out = 1)
    {
        return I(123, {Variant::I2(10), Variant::I2(10), Variant::Disp(picture), Variant::I4(2), Variant::I2(short(in)),
                       Variant::I2(short(out)), Variant::I2(0)});
    }
    // The host's diagram: three nodes, two links into the third, laid out.
    std::vector<int> Diagram()
    {
        Call(120, {});
        std::vector<int> nodes;
        for (int i = 0; i < 3; ++i) {
            const int n = Node(i == 2 ? 2 : 1, 1);
            Call(23, {Variant::I4(n), Variant::Str("Block " + std::to_string(i)), Variant::Bool(true)});
            Call(15, {Variant::I4(n), Variant::I4(100 + i)});
            Call(132, {Variant::I4(n), Variant::I4(7)});
            nodes.push_back(n);
        }
        const int l1 = I(34, {Variant::I4(nodes[0]), Variant::I4(nodes[2]), Variant::I4(1 << 28)});
        I(34, {Variant::I4(nodes[1]), Variant::I4(nodes[2]), Variant::I4(0)});
        I(44, {Variant::I4(l1), Variant::Str("x"), Variant::Bool(false)});
        Call(78, {Variant::I2(100), Variant::I2(25), Variant::I2(3), Variant::I2(1), Variant::I2(2), Variant::I2(2),
                  Variant::I2(4), Variant::I2(0)});
        for (int i = 0; i < I(116); ++i) Call(122, {Variant::I4(I(117, {Variant::I4(i)}))});
        return nodes;
    }
    // Client pixels of a node's picture's top-left corner and size.
    QRect PictureRect(int node)
    {
        const QPoint scroll(0, 0);
        return QRect(I(26, {Variant::I4(node)}), I(27, {Variant::I4(node)}), I(28, {Variant::I4(node)}),
                     I(29, {Variant::I4(node)}));
    }
    QWidget* Viewport() { return embed->Widget()->findChild<QWidget*>("qt_scrollarea_viewport"); }

    QTemporaryDir dir;
    QWidget parent;
    IDispatch* ctl = nullptr;
    IEmbeddedControl* embed = nullptr;
    IConnectionPointContainer* points = nullptr;
    IDispatch* picture = nullptr;
    RecordingSink sink;
    std::uint32_t cookie = 0;
};

}  // namespace teskhost
