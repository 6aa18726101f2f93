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

#include "Form.h"
#include "MessageBox.h"
#include "THauptFenster.h"
#include "TempFolder.h"

class MainWindowFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        namespace fs = std::filesystem;
        const std::string common = root_ / "common/Kalmoor/Vistel/3.05/";
        fs::create_directories(common);
        fs::copy_file(VISTEL_LANGUAGE_DATABASE, common + "SPRACHEN3.MDB");
        fs::copy_file(VISTEL_MASTER_SETTINGS, common + "VISTEL.INI");
        fs::create_directories(root_ / "registry");
        fs::create_directories(root_ / "dev");
        fs::create_directories(root_ / "prefix/bin");
        std::ofstream(root_ / "prefix/bin/Vistel3") << "program";
        ::setenv("VISTEL_COMMON_DATA_DIR", (root_ / "common").c_str(), 1);
        ::setenv("XDG_CONFIG_HOME", (root_ / "config").c_str(), 1);
        ::setenv("VISTEL_REGISTRY_DIR", (root_ / "registry").c_str(), 1);
        vistel::ui::SetMessageHook([this](const vistel::ui::MessageRecord& m) {
            messages_.push_back(m);
            return answer_;
        });
    }

    void TearDown() override
    {
        DestroyApplicationForms();
        vistel::ui::SetMessageHook({});
        for (const char* name : {"VISTEL_COMMON_DATA_DIR", "XDG_CONFIG_HOME", "VISTEL_REGISTRY_DIR"})
            ::unsetenv(name);
    }

    void Registry(const std::string& values)
    {
        std::ofstream(root_ / "registry/HKEY_LOCAL_MACHINE.reg")
            << "Windows Registry Editor Version 5.00\n\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\Kalmoor\\Vistel\\3.05]\n"
            << values;
    }

    THauptFenster* Start(QStringList arguments = {})
    {
        THauptFenster::StartOptions options;
        options.programFile = QString::fromStdString(root_ / "prefix/bin/Vistel3");
        options.arguments = arguments;
        options.scanRoots.dev = root_ / "dev";
        options.scanRoots.sysTty = root_ / "dev";
        CreateApplicationForms(options);
        return HauptFenster;
    }

    // Starts and shows the window, as the first showing translates it.
    THauptFenster* Show()
    {
        THauptFenster* window = Start();
        window->show();
        // The start assistant is no part of these tests.
        window->StartTimer->stop();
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
