// The progress window against a fake worker: the bar (creep on the direct link, truncation,
// full bar), cancel that waits for the worker, and the window closing itself once done.
#include "TProgressDlg.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

#include "Database.h"
#include "Language.h"

namespace {

using namespace std::chrono_literals;

// A worker as the monitor link runs one: advances the progress, watches the abort flag,
// and sets result and done at its end. The test decides when a cancelled worker may end.
class FakeWorker {
public:
    struct Script {
        double step = 1.0;
        int steps = 50;                 // steps until it ends by itself; < 0: only by abort
        bool holdAfterAbort = false;    // wait for Release() before ending a cancelled run
    };

    FakeWorker(asi::MonitorStatus& status, Script script) : status_(status), script_(script)
    {
        thread_ = std::thread([this] { Run(); });
    }
    ~FakeWorker()
    {
        // Whatever the test did, the thread ends.
        status_.abort.store(1);
        Release();
        thread_.join();
    }
    bool SawAbort() const { return sawAbort_.load(); }
    void Release() { released_.store(true); }

private:
    void Run()
    {
        for (int i = 0; script_.steps < 0 || i < script_.steps; ++i) {
            if (status_.abort.load()) break;
            status_.progress.store(status_.progress.load() + script_.step);
            std::this_thread::sleep_for(1ms);
        }
        const bool aborted = status_.abort.load() != 0;
        sawAbort_.store(aborted);
        if (aborted && script_.holdAfterAbort)
            while (!released_.load()) std::this_thread::sleep_for(1ms);
        status_.result.store(aborted ? 5 : 0);
        status_.done.store(1);
    }

    asi::MonitorStatus& status_;
    Script script_;
    std::atomic<bool> sawAbort_{false};
    std::atomic<bool> released_{false};
    std::thread thread_;
};

// Runs `step` every few milliseconds while the dialog runs its modal loop; a generous
// watchdog ends a window that never closes, so a fault fails the test instead of hanging it.
struct ModalDriver {
    QTimer poll;
    QTimer watchdog;
    bool timedOut = false;

    ModalDriver(TProgressDlg& dlg, asi::MonitorStatus& status, std::function<void()> step)
    {
        poll.setInterval(5);
        QObject::connect(&poll, &QTimer::timeout, step);
        poll.start();
        watchdog.setSingleShot(true);
        QObject::connect(&watchdog, &QTimer::timeout, [this, &dlg, &status] {
            timedOut = true;
            status.done.store(1);
            dlg.UpDateTimer();
        });
        watchdog.start(60000);
    }
};

class ProgressDlgTest : public ::testing::Test {
protected:
    asi::MonitorStatus status_;
    TProgressDlg dlg_{status_};
};

struct CreepCase {
    const char* name;
    bool adapter;
    std::vector<double> progress;  // the worker's value at each tick
    std::vector<int> bar;          // the bar after that tick
};

TEST_F(ProgressDlgTest, BarFollowsTheProgressAndCreepsOnlyOnTheDirectLink)
{
    const CreepCase cases[] = {
        {"adapter, standing at 0", true, {0, 0, 0}, {0, 0, 0}},
        {"direct, standing at 0", false, {0, 0, 0}, {1, 2, 3}},
        {"fraction is truncated", true, {7.69, 7.69}, {7, 7}},
        {"a fraction is no standstill", false, {7.69, 7.69, 7.69}, {7, 7, 7}},
        {"standstill at a whole number", false, {7.69, 7.0, 7.0, 8.2}, {7, 8, 9, 8}},
        {"adapter at a whole number", true, {12.0, 12.0}, {12, 12}},
        {"above 100 is a full bar", false, {150, 150, 150}, {100, 100, 100}},
        {"adapter above 100", true, {100.4, 250}, {100, 100}},
        {"below 0 is an empty bar", false, {-3.5, -3.5}, {0, 0}},
        {"the read step on the direct link", false, {0.4807692307692308, 0.9615384615384616, 1.4423076923076923},
         {0, 0, 1}},
    };
    for (const CreepCase& c : cases) {
        SCOPED_TRACE(c.name);
        asi::MonitorStatus status;
        TProgressDlg dlg(status);
        dlg.SetAdapterLink(c.adapter);
        std::vector<int> bar;
        for (double p : c.progress) {
            status.progress.store(p);
            dlg.UpDateTimer();
            bar.push_back(dlg.ProgressBar()->value());
        }
        EXPECT_EQ(bar, c.bar);
    }
}

TEST_F(ProgressDlgTest, CreepStartsAgainAtZeroAfterAFullBar)
{
    dlg_.SetAdapterLink(false);
    for (int tick = 1; tick <= 100; ++tick) {
        dlg_.UpDateTimer();
        ASSERT_EQ(dlg_.ProgressBar()->value(), tick);
    }
    dlg_.UpDateTimer();
    EXPECT_EQ(dlg_.ProgressBar()->value(), 0);
    dlg_.UpDateTimer();
    EXPECT_EQ(dlg_.ProgressBar()->value(), 1);
    // The value the creep compares with stays the worker's, not the bar's.
    EXPECT_EQ(dlg_.LastPosition(), 0);
}

TEST_F(ProgressDlgTest, FormLooksAsGiven)
{
    EXPECT_EQ(dlg_.objectName(), "ProgressDlg");
    EXPECT_EQ(dlg_.windowTitle(), "Fortschrittsanzeige");
    EXPECT_EQ(dlg_.size(), QSize(292, 88));
    EXPECT_FALSE(dlg_.windowFlags() & Qt::WindowCloseButtonHint);
    EXPECT_FALSE(dlg_.windowFlags() & Qt::WindowSystemMenuHint);
    EXPECT_EQ(dlg_.AbortBtn()->objectName(), "AbortBtn");
    EXPECT_EQ(dlg_.AbortBtn()->text(), "Abbrechen");
    EXPECT_EQ(dlg_.ProgressBar()->minimum(), 0);
    EXPECT_EQ(dlg_.ProgressBar()->maximum(), 100);
    EXPECT_EQ(dlg_.UpDate()->interval(), 100);
    EXPECT_FALSE(dlg_.UpDate()->isActive());
}

TEST_F(ProgressDlgTest, ShowingResetsTheBarAndStartsPolling)
{
    status_.progress.store(40);
    dlg_.UpDateTimer();
    ASSERT_EQ(dlg_.ProgressBar()->value(), 40);
    status_.progress.store(0);
    dlg_.show();
    EXPECT_EQ(dlg_.ProgressBar()->value(), 0);
    EXPECT_EQ(dlg_.LastPosition(), 0);
    EXPECT_TRUE(dlg_.UpDate()->isActive());
    status_.done.store(1);
    dlg_.UpDateTimer();
    EXPECT_FALSE(dlg_.isVisible());
    EXPECT_FALSE(dlg_.UpDate()->isActive());
}

TEST_F(ProgressDlgTest, WorkerThatEndsClosesTheWindowByItself)
{
    FakeWorker worker(status_, {0.390625, 300, false});
    std::vector<int> seen;
    ModalDriver driver(dlg_, status_, [&] { seen.push_back(dlg_.ProgressBar()->value()); });
    const int result = dlg_.Execute(false);
    EXPECT_FALSE(driver.timedOut);
    EXPECT_EQ(result, 0);
    EXPECT_FALSE(dlg_.isVisible());
    EXPECT_EQ(status_.abort.load(), 0);
    EXPECT_FALSE(dlg_.UpDate()->isActive());
}

TEST_F(ProgressDlgTest, AbbrechenSetsAbortAndWaitsForTheWorker)
{
    FakeWorker worker(status_, {0.5, -1, true});
    bool clicked = false;
    bool openWhileWorkerRan = false;
    ModalDriver driver(dlg_, status_, [&] {
        if (!clicked && dlg_.isVisible()) {
            clicked = true;
            QTest::mouseClick(dlg_.AbortBtn(), Qt::LeftButton);
            EXPECT_EQ(status_.abort.load(), 1);
            return;
        }
        if (clicked && worker.SawAbort() && !openWhileWorkerRan) {
            // The worker has seen the abort but not ended: polls keep the window open.
            dlg_.UpDateTimer();
            dlg_.UpDateTimer();
            openWhileWorkerRan = dlg_.isVisible();
            worker.Release();
        }
    });
    const int result = dlg_.Execute(false);
    EXPECT_FALSE(driver.timedOut);
    EXPECT_TRUE(clicked);
    EXPECT_TRUE(openWhileWorkerRan);
    EXPECT_EQ(result, 5);
    EXPECT_FALSE(dlg_.isVisible());
}

TEST_F(ProgressDlgTest, EscapeAndClosingActAsAbbrechen)
{
    FakeWorker worker(status_, {0.5, -1, true});
    int stage = 0;
    bool openAfterEscape = false;
    bool openAfterClose = false;
    ModalDriver driver(dlg_, status_, [&] {
        if (!dlg_.isVisible()) return;
        if (stage == 0) {
            QTest::keyClick(&dlg_, Qt::Key_Escape);
            openAfterEscape = dlg_.isVisible() && status_.abort.load() == 1;
            stage = 1;
        } else if (stage == 1) {
            status_.abort.store(0);
            dlg_.close();
            openAfterClose = dlg_.isVisible() && status_.abort.load() == 1;
            stage = 2;
            worker.Release();
        }
    });
    dlg_.Execute(true);
    EXPECT_FALSE(driver.timedOut);
    EXPECT_TRUE(openAfterEscape);
    EXPECT_TRUE(openAfterClose);
}

TEST_F(ProgressDlgTest, WorkerDoneBeforeTheWindowShowsClosesAtTheFirstPoll)
{
    // A refused start reports done at once; the window must not wait for ever.
    status_.result.store(6);
    status_.done.store(1);
    ModalDriver driver(dlg_, status_, [] {});
    EXPECT_EQ(dlg_.Execute(true), 6);
    EXPECT_FALSE(driver.timedOut);
}

TEST_F(ProgressDlgTest, TranslatedByComponentNames)
{
    std::string error;
    auto db = vistel::db::Database::OpenReadOnly(VISTEL_LANGUAGE_DATABASE, &error);
    ASSERT_TRUE(db) << error;
    Translate translator(*db);
    QMenu languages;
    QAction* de = languages.addAction("&Deutsch");
    de->setObjectName("LanguageItem_DE");
    de->setCheckable(true);
    de->setChecked(true);
    QAction* en = languages.addAction("&Englisch");
    en->setObjectName("LanguageItem_EN");
    translator.LoadTables(nullptr, &languages);
    translator.TranslateAll = [&] { translator.TranslateForm(&dlg_); };

    translator.LanguageItemClick(en, nullptr);
    EXPECT_EQ(dlg_.windowTitle(), "Progress");
    EXPECT_EQ(dlg_.AbortBtn()->text(), "Cancel");
    translator.LanguageItemClick(de, nullptr);
    EXPECT_EQ(dlg_.windowTitle(), "Fortschrittsanzeige");
    EXPECT_EQ(dlg_.AbortBtn()->text(), "Abbrechen");
}

}  // namespace
