#pragma once
// Shows the started main window for the monitor commands, with their beeps going to `beep`
// and their pauses skipped; true once the window is on the screen.
#include <QCoreApplication>
#include <QTest>

#include <functional>
#include <utility>

#include "THauptFenster.h"

inline bool ShowQuiet(THauptFenster* window, std::function<void()> beep = [] {})
{
    window->MonitorEntries.beep = std::move(beep);
    window->MonitorEntries.wait = [](int) {};
    window->show();
    const bool exposed = QTest::qWaitForWindowExposed(window);
    QCoreApplication::processEvents();
    return exposed;
}
