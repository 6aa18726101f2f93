#pragma once
// A started main window in a folder of its own: a home, a common data folder with the built
// language database and the master settings, an empty registry and device folder. Message
// boxes are answered from `answer_` and logged in `messages_`.
#include <QApplication>
#include <QPointer>
#include <QWidget>
#include <QTimer>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "MainWindowTestAccess.h"
#include "ProgramFolder.h"

class MainWindowFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        program_folder::LayOut(root_);
        vistel::ui::SetMessageHook([this](const vistel::ui::MessageRecord& m) {
            messages_.push_back(m);
            return answer_;
        });
    }

    void TearDown() override { program_folder::End(); }

    void Registry(const std::string& values)
    {
        std::ofstream(root_ / "registry/HKEY_LOCAL_MACHINE.reg")
            << "Windows Registry Editor Version 5.00\n\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\Kalmoor\\Vistel\\3.05]\n"
            << values;
    }

    THauptFenster* Start(QStringList arguments = {}) { return program_folder::Start(root_, arguments); }

    // Starts and shows the window, as the first showing translates it.
    THauptFenster* Show()
    {
        THauptFenster* window = Start();
        window->show();
        // The start assistant is no part of these tests.
        MainWindowTestAccess::StartTimer(*window)->stop();
        QCoreApplication::processEvents();
        return window;
    }

    // With VISTEL_SCREENSHOT_DIR set, a picture of the widget for looking at by hand.
    static void Screenshot(QWidget* widget, const QString& name)
    {
        const QByteArray folder = qgetenv("VISTEL_SCREENSHOT_DIR");
        if (!folder.isEmpty())
            widget->grab().save(QString::fromLocal8Bit(folder) + QLatin1Char('/') + name + QStringLiteral(".png"));
    }

    TempFolder root_;
    std::vector<vistel::ui::MessageRecord> messages_;
    int answer_ = vistel::ui::mrOk;
};
