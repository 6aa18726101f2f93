// Opening a configuration of 48 blocks with every working window shown as a circuit diagram,
// through the real diagram control: from the open command until every window has drawn
// its diagram. Target: at most 0.1 s. Runs with its own folders and registry, offscreen
// unless a display is named. Exit code 0 when the target holds.
//
// working_window_diagram_bench [RUNS]
#include <QApplication>
#include <QMdiSubWindow>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "ImageBuilder.h"
#include "MainWindowTestAccess.h"
#include "OASiKonfiguration.h"
#include "THauptFenster.h"
#include "TTesk.h"
#include "TWorkingWindowForm.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
constexpr double kLimitMs = 100.0;

// 30 inputs into 15 gates that act on both output circuits, one start block for both and
// an output on each: two windows of 48 nodes each.
ImageBuilder FullConfiguration()
{
    // Slots 0 to 29 hold the inputs, 30 to 44 the gates, 45 the start block, 46 and 47 the
    // outputs: 48 in all.
    ImageBuilder b;
    for (int slot = 0; slot < 30; ++slot)
        b.Device(slot, 20, 0, 0).Name(slot, 4, "Input");
    for (int gate = 0; gate < 15; ++gate) {
        const int slot = 30 + gate;
        // Bytes 8 and 9 take two successive values per gate: 32 and 33 for the first, 60 and 61
        // for the last. No value occurs twice.
        b.Device(slot, 40, 0, 0xFFFF).Name(slot, 14, "Gate").RecordByte(slot, 8, std::uint8_t(32 + 2 * gate));
        b.RecordByte(slot, 9, std::uint8_t(33 + 2 * gate));
    }
    // 0xFFFF, here as at the gates, covers the 0x00FF and 0xFF00 of the two outputs below.
    b.Device(45, 80, 0, 0xFFFF).Name(45, 28, "Start");
    b.Device(46, 102, 0, 0x00FF).Name(46, 40, "Output 1");
    b.Device(47, 102, 0, 0xFF00).Name(47, 40, "Output 2");
    return b;
}

}  // namespace

int main(int argc, char** argv)
{
    // Must happen before the QApplication is made, which picks its platform then. A value already
    // in the environment wins.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 10;
    // The process id keeps runs at the same time out of each other's folders.
    const fs::path root = fs::temp_directory_path() / ("ww_diagram_bench_" + std::to_string(::getpid()));
    const fs::path common = root / "common/Kalmoor/Vistel/3.05";
    fs::create_directories(common);
    fs::create_directories(root / "registry");
    fs::create_directories(root / "dev");
    fs::create_directories(root / "prefix/bin");
    fs::copy_file(VISTEL_LANGUAGE_DATABASE, common / "SPRACHEN3.MDB");
    fs::copy_file(VISTEL_MASTER_SETTINGS, common / "VISTEL.INI");
    std::ofstream(root / "prefix/bin/Vistel3") << "program";
    ::setenv("VISTEL_COMMON_DATA_DIR", (root / "common").c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", (root / "config").c_str(), 1);
    ::setenv("VISTEL_REGISTRY_DIR", (root / "registry").c_str(), 1);
    // The registration runs as a child process and inherits the environment, so the registry
    // folder has to be set before it. Exit code 2 marks a failed preparation, as against 1 for a
    // missed target.
    const std::string regsvr = std::string(TESK_REGSVR) + " " + TESK_LIBRARY + " >/dev/null";
    if (std::system(regsvr.c_str()) != 0) {
        std::fprintf(stderr, "the diagram control could not be registered\n");
        return 2;
    }
    const std::string file = (root / "full.WQ3").string();
    FullConfiguration().WriteFile(file);

    QApplication app(argc, argv);
    THauptFenster::StartOptions options;
    options.programFile = QString::fromStdString((root / "prefix/bin/Vistel3").string());
    // Both roots point to the empty folder made above, so the scan does not depend on the devices
    // of the machine.
    options.scanRoots.dev = root / "dev";
    options.scanRoots.sysTty = root / "dev";
    CreateApplicationForms(options);
    THauptFenster* w = HauptFenster;
    w->resize(1200, 850);
    w->show();
    // With the timer stopped, its work cannot fall into a measured run.
    MainWindowTestAccess::StartTimer(*w)->stop();
    // Handles what showing the main window has queued, so the first run does not pay for it.
    QCoreApplication::processEvents();
    w->ViewFlags |= THauptFenster::kViewDiagram;

    std::vector<double> times;
    int nodes = 0, windows = 0;
    bool allDiagrams = true;
    for (int run = 0; run < runs; ++run) {
        // Closing the windows of the run before, and handling the events this leaves, comes ahead
        // of the clock, so only opening is measured.
        w->CloseAllWorkingWindows();
        QCoreApplication::processEvents();
        const auto start = Clock::now();
        if (!w->OpenConfigurationFile(QString::fromStdString(file), false)) {
            std::fprintf(stderr, "the configuration could not be opened\n");
            return 2;
        }
        // Drawing waits in the event queue after the open call returns, so the clock stops only
        // when these events are handled.
        QCoreApplication::processEvents();
        times.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        // The counts start again in each run and the report shows the last one's. allDiagrams is
        // not reset: one window without a diagram in any run misses the target.
        nodes = 0;
        windows = 0;
        for (TWorkingWindowForm* form : w->WorkingWindowForms()) {
            ++windows;
            allDiagrams = allDiagrams && form->ShowsDiagram();
            if (form->Nodara)
                nodes += form->Nodara->GetNodeCount();
        }
    }
    std::sort(times.begin(), times.end());
    // For the default 10 runs this is the sixth fastest.
    const double median = times[times.size() / 2];
    std::printf("open 48 blocks, %d windows as diagrams (%d nodes): median %.1f ms, best %.1f ms, worst %.1f ms over %d runs\n",
                windows, nodes, median, times.front(), times.back(), runs);
    std::printf("target %.0f ms: %s\n", kLimitMs, median <= kLimitMs && allDiagrams ? "met" : "MISSED");
    // The forms have to go while the QApplication still exists, and before their files are
    // removed.
    DestroyApplicationForms();
    // With an error code remove_all does not throw on a file error, so leftovers cannot change the
    // exit code.
    std::error_code ignored;
    fs::remove_all(root, ignored);
    return median <= kLimitMs && allDiagrams ? 0 : 1;
}
