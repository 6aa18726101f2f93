// Online diagnosis from the Monitor menu against the simulated monitor, once per link kind:
// the monitor's states reach the model's accessors and the display, the end of protective
// operation switches the diagnosis off, and no monitor command runs beside it.
//
// With VISTEL_DIAGNOSIS_SCREENSHOTS=<folder> the running diagnosis is saved as a PNG there.
#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "Asitools.h"
#include "Form.h"
#include "ImageBuilder.h"
#include "MainWindowTestAccess.h"
#include "MessageBox.h"
#include "MonitorSim.h"
#include "MonitorStatus.h"
#include "OASiKonfiguration.h"
#include "ProgramFolder.h"
#include "QuietMainWindow.h"
#include "TDatenDlg.h"
#include "THauptFenster.h"
#include "TWorkingWindowForm.h"
#include "TempFolder.h"

namespace fs = std::filesystem;

namespace {

enum class LinkKind { Direct, Adapter };
constexpr int kPort = 7;

std::string KindName(const testing::TestParamInfo<LinkKind>& info)
{
    return info.param == LinkKind::Adapter ? "Adapter" : "Direct";
}

class Diagnosis : public testing::TestWithParam<LinkKind> {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(sim_.Start());
        sim_.SetDialect(Adapter() ? sim::Dialect::Adapter : sim::Dialect::Text);
        sim_.SetStreamInterval(std::chrono::milliseconds(20));
        program_folder::LayOutOnPort(root_, kPort, sim_.DevicePath(), Adapter());
        // The symbols of the build, state symbols included.
        fs::create_directories(root_ / "prefix/share/vistel3");
        fs::create_directory_symlink(VISTEL_BUILT_BITMAPS, root_ / "prefix/share/vistel3/BITMAPS");
        vistel::ui::SetMessageHook([this](const vistel::ui::MessageRecord& m) {
            messages_.push_back(m.text);
            return int(vistel::ui::mrOk);
        });
        window_ = program_folder::Start(root_);
        ASSERT_TRUE(window_);
        ASSERT_TRUE(ShowQuiet(window_));
        window_->MonitorEntries.showDiagnosisAll = [this, show = window_->MonitorEntries.showDiagnosisAll] {
            ++shown_;
            if (show)
                show();
        };

        // The configuration in the monitor is the one loaded: its CRC heads the status block.
        const std::string file = root_ / "plant.WQ3";
        const ConfigurationImage image = ImageBuilder().Devices(6).SafeSlavesInUse().Build();
        std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(image.data()), 4096);
        ASSERT_TRUE(window_->OpenConfigurationFile(QString::fromStdString(file), false));
        crc_ = Model().GetImageCrc(false);
        sim_.SetState(sim::MonitorState::Protective);
        sim_.SetDiagnosisStream(true);
        Block(0x09, 0x07);
    }
    void TearDown() override
    {
        program_folder::End(kPort);
        sim_.Stop();
    }

    bool Adapter() const { return GetParam() == LinkKind::Adapter; }
    OASiKonfiguration& Model() { return *window_->Configuration; }
    QAction* Item(const char* name) const { return window_->Item(QLatin1String(name)); }
    // OSSD 1 state at byte 20, the state of the first block (device index 32) at byte 65.
    void Block(std::uint8_t ossd, std::uint8_t device)
    {
        sim::StatusBlock block{};
        block[0] = std::uint8_t(crc_);
        block[1] = std::uint8_t(crc_ >> 8);
        block[20] = ossd;
        block[1 + 2 * 32] = device;
        sim_.SetStatusBlock(block);
    }
    // Lets the window run until `done` holds.
    bool RunUntil(const std::function<bool()>& done, int ms = 10000)
    {
        for (int waited = 0; waited < ms; waited += 20) {
            if (done())
                return true;
            QTest::qWait(20);
        }
        return done();
    }
    int OssdFirst()
    {
        int first = 0, second = 0, third = 0;
        Model().GetOssdState(0, first, second, third);
        return first;
    }
    void StartFromTheMenu()
    {
        window_->MonitorMenuClick(window_->findChild<QMenu*>(QStringLiteral("MonitorMenu"))->menuAction());
        ASSERT_TRUE(Item("DiagnoseItem")->isEnabled());
        Item("DiagnoseItem")->trigger();
        ASSERT_TRUE(MainWindowTestAccess::DiagnoseAnzeige(*window_)->isActive());
    }

    sim::MonitorSim sim_;
    TempFolder root_;
    QPointer<THauptFenster> window_;
    std::vector<QString> messages_;
    std::uint16_t crc_ = 0;
    int shown_ = 0;
};

TEST_P(Diagnosis, MonitorStatesReachTheAccessorsAndTheDisplay)
{
    StartFromTheMenu();
    EXPECT_TRUE(Item("DiagnoseItem")->isChecked());
    EXPECT_TRUE(window_->windowTitle().contains(window_->Translator.Text(QStringLiteral("TEXT_008"))));
    ASSERT_TRUE(RunUntil([&] { return shown_ > 0 && OssdFirst() == 8; }));
    int first = 0, second = 0, third = 0;
    EXPECT_EQ(Model().GetOssdState(0, first, second, third), 0x09);
    EXPECT_EQ(second, 0);
    EXPECT_EQ(third, OASiKonfiguration::kStateNone);
    EXPECT_EQ(Model().GetDeviceState(Model().GetDevice(0)), 0x07);
    EXPECT_EQ(Model().GetMonitorCrc(), crc_);
    EXPECT_FALSE(Item("WriteItem")->isEnabled());
    EXPECT_FALSE(window_->ComPortMenu()->menuAction()->isEnabled());

    Block(0x06, 0x01);
    ASSERT_TRUE(RunUntil([&] { return OssdFirst() == 4; }));
    EXPECT_EQ(Model().GetDeviceState(Model().GetDevice(0)), 0x01);
    // Panel 2 shows what the line brings, one line at a time, and a blank between two sets;
    // at 9600 baud a set lasts long enough to see its lines. (Behind the adapter a set's
    // lines are formed from memory all at once, so there the blank follows at once.)
    if (!Adapter()) {
        sim::FaultSettings line;
        line.byte_time = sim::ByteTimeForBaud(9600);
        sim_.SetFaults(line);
        ASSERT_TRUE(RunUntil(
            [&] { return MainWindowTestAccess::StatusPanels(*window_)[2]->text().startsWith(QLatin1Char(':')); },
            5000));
        sim_.ClearFaults();
    }
    const QString folder = qEnvironmentVariable("VISTEL_DIAGNOSIS_SCREENSHOTS");
    if (!folder.isEmpty())
        window_->grab().save(folder + QStringLiteral("/diagnosis-%1.png").arg(Adapter() ? "adapter" : "direct"));
    EXPECT_TRUE(messages_.empty());

    // No monitor command runs beside it: refused at once, with a message, never a hang.
    const auto t0 = std::chrono::steady_clock::now();
    EXPECT_EQ(Model().UploadConfiguration(), asi::LinkProtocolError);
    EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::seconds(1));
    EXPECT_EQ(messages_.size(), 1u);
    EXPECT_TRUE(MainWindowTestAccess::DiagnoseAnzeige(*window_)->isActive());

    Item("DiagnoseItem")->trigger();
    EXPECT_FALSE(MainWindowTestAccess::DiagnoseAnzeige(*window_)->isActive());
    EXPECT_FALSE(Model().Tools().WorkerBusy());
    EXPECT_TRUE(window_->ComPortMenu()->menuAction()->isEnabled());
}

TEST_P(Diagnosis, MonitorLeavingProtectiveOperationEndsTheDiagnosis)
{
    StartFromTheMenu();
    ASSERT_TRUE(RunUntil([&] { return OssdFirst() == 8; }));
    sim_.SetState(sim::MonitorState::Configuration);
    // The reader's status query finds configuration mode: off without the link-lost box.
    ASSERT_TRUE(RunUntil([&] { return !MainWindowTestAccess::DiagnoseAnzeige(*window_)->isActive(); }));
    EXPECT_FALSE(Item("DiagnoseItem")->isChecked());
    EXPECT_TRUE(messages_.empty());
    EXPECT_FALSE(Model().Tools().WorkerBusy());
    // The menu refreshes from the status the reader found.
    window_->MonitorMenuClick(window_->findChild<QMenu*>(QStringLiteral("MonitorMenu"))->menuAction());
    EXPECT_TRUE(Item("ReadItem")->isEnabled());
}

TEST_P(Diagnosis, LinkThatCannotOpenEndsTheDiagnosisWithItsMessage)
{
    window_->MonitorMenuClick(window_->findChild<QMenu*>(QStringLiteral("MonitorMenu"))->menuAction());
    ASSERT_TRUE(Item("DiagnoseItem")->isEnabled());
    Model().Tools().Link()->Close(true);
    ::setenv(("VISTEL_COM" + std::to_string(kPort)).c_str(), (root_ / "dev/none").c_str(), 1);
    Item("DiagnoseItem")->trigger();
    ASSERT_TRUE(RunUntil([&] { return !MainWindowTestAccess::DiagnoseAnzeige(*window_)->isActive(); }, 3000));
    ASSERT_EQ(messages_.size(), 1u);
    EXPECT_TRUE(messages_[0].startsWith(window_->Translator.Text(QStringLiteral("ERROR_004"))));
}

TEST_P(Diagnosis, TheLibraryWindowIsAwayWhileTheDiagnosisRuns)
{
    QWidget* library = MainWindowTestAccess::DeviceLibrary(*window_);
    ASSERT_NE(library, nullptr);
    QAction* docked = Item("WindowDockedViewItem");
    ASSERT_NE(docked, nullptr);
    // Docked and floating alike: gone while the diagnosis runs, back when it ends.
    for (const bool floating : {false, true}) {
        if (floating) {
            docked->setChecked(false);
            window_->WindowDockedViewClick();
            ASSERT_TRUE(library->isWindow());
        }
        ASSERT_TRUE(library->isVisible()) << floating;
        StartFromTheMenu();
        EXPECT_FALSE(library->isVisible()) << floating;
        EXPECT_FALSE(docked->isEnabled()) << floating;
        Item("DiagnoseItem")->trigger();
        ASSERT_FALSE(MainWindowTestAccess::DiagnoseAnzeige(*window_)->isActive());
        EXPECT_TRUE(library->isVisible()) << floating;
        EXPECT_TRUE(docked->isEnabled()) << floating;
    }
}

// An image as it looks on a white tree; none looks like a blank symbol.
QImage OnWhite(const QImage& image)
{
    QImage flat(image.isNull() ? QSize(48, 24) : image.size(), QImage::Format_RGB32);
    flat.fill(Qt::white);
    QPainter(&flat).drawImage(0, 0, image);
    return flat;
}

// Whether a tree node shows `state` in front of `symbol`, each at its full size.
testing::AssertionResult Shows(const QTreeWidgetItem* node, const QImage& state, const QImage& symbol)
{
    const QImage icon = OnWhite(node->icon(0).pixmap(QSize(72, 24)).toImage());
    if (icon.size() != QSize(72, 24))
        return testing::AssertionFailure() << "icon of " << icon.width() << " x " << icon.height();
    if (icon.copy(0, 0, 24, 24) != OnWhite(state))
        return testing::AssertionFailure() << "another state image";
    if (icon.copy(24, 0, 48, 24) != OnWhite(symbol))
        return testing::AssertionFailure() << "another symbol";
    return testing::AssertionSuccess();
}

// In tree view every block shows the state image of its class, and the OSSD window's root
// the class of the circuit's third code beside the pair of its first two.
TEST_P(Diagnosis, TreeViewShowsTheStateImages)
{
    Block(0x09, 0x40);  // OSSD 1 codes (8, 0, none); the first block red
    StartFromTheMenu();
    ASSERT_TRUE(RunUntil([&] { return shown_ > 1 && Model().GetDeviceState(Model().GetDevice(0)) == 0x40; }));

    // Class 0 shows nothing; classes 1 to 4 are four different symbols, each pair of 1 to 3
    // combined into one picture of its own.
    const ImageList& states = MainWindowTestAccess::StateImageList(*window_);
    ASSERT_EQ(states.Count(), 5);
    QList<QImage> seen;
    for (int c = 1; c <= 4; ++c) {
        ASSERT_EQ(states.Image(c).size(), QSize(24, 24)) << c;
        EXPECT_FALSE(seen.contains(states.Image(c))) << c;
        seen << states.Image(c);
    }
    seen.clear();
    for (int first = 1; first <= 3; ++first)
        for (int second = 1; second <= 3; ++second) {
            const QImage pair =
                MainWindowTestAccess::KonfigImageList(*window_).Image(DatenDlg->GetStateImage(first, second));
            ASSERT_EQ(pair.size(), QSize(48, 24)) << first << second;
            EXPECT_FALSE(seen.contains(pair)) << first << second;
            seen << pair;
        }

    TWorkingWindowForm* form = window_->FindWorkingWindow(0x00FF, false);
    ASSERT_NE(form, nullptr);
    ASSERT_FALSE(form->ShowsDiagram());
    QTreeWidgetItem* root = form->Root();
    ASSERT_NE(root, nullptr);
    QTreeWidgetItem* block = root->child(0);
    ASSERT_EQ(PayloadOf(block)->Record, Model().GetDevice(0));
    const auto symbol = [&](const QTreeWidgetItem* node) {
        return MainWindowTestAccess::KonfigImageList(*window_).Image(vistel::ui::ImageIndex(node));
    };
    EXPECT_TRUE(Shows(block, states.Image(4), symbol(block)));
    // The first code (8) blinks between grey and yellow, the second (0) is green.
    const int pair = vistel::ui::ImageIndex(root);
    EXPECT_TRUE(pair == DatenDlg->GetStateImage(1, 2) || pair == DatenDlg->GetStateImage(3, 2)) << pair;
    EXPECT_TRUE(Shows(root, states.Image(1), symbol(root)));
    const QString folder = qEnvironmentVariable("VISTEL_DIAGNOSIS_SCREENSHOTS");
    if (!folder.isEmpty())
        window_->grab().save(folder + QStringLiteral("/diagnosis-tree-%1.png").arg(Adapter() ? "adapter" : "direct"));

    // Off: the symbols alone again, the root without a picture.
    Item("DiagnoseItem")->trigger();
    EXPECT_EQ(OnWhite(block->icon(0).pixmap(QSize(72, 24)).toImage()), OnWhite(symbol(block)));
    EXPECT_TRUE(root->icon(0).isNull());
}

// The middle status panel holds the monitor's status line only while the last query found
// one: not after the monitor went into protective operation, not after it fell silent.
TEST_P(Diagnosis, TheStatusPanelShowsWhatTheLastQueryFound)
{
    QMenu* menu = window_->findChild<QMenu*>(QStringLiteral("MonitorMenu"));
    QLabel* panel = MainWindowTestAccess::StatusPanels(*window_)[1];
    const auto query = [&] {
        window_->MonitorMenuClick(menu->menuAction());
        QCoreApplication::processEvents();
        return panel->text();
    };
    sim_.SetState(sim::MonitorState::Configuration);
    const QString line = query();
    ASSERT_FALSE(line.isEmpty());
    EXPECT_TRUE(Item("ReadItem")->isEnabled());

    sim_.SetState(sim::MonitorState::Protective);
    EXPECT_NE(query(), line) << "protective operation";
    EXPECT_TRUE(Item("DiagnoseItem")->isEnabled());

    sim_.SetState(sim::MonitorState::Configuration);
    EXPECT_EQ(query(), line);
    sim::FaultSettings silent;
    silent.silence_after_lines = 0;
    sim_.SetFaults(silent);
    EXPECT_NE(query(), line) << "silent monitor";
    EXPECT_EQ(MainWindowTestAccess::StatusPanels(*window_)[2]->text(),
              window_->Translator.Text(QStringLiteral("ERROR_006")));
}

// A recent file whose stored CRC is the monitor's, but whose slave tables are rebuilt on load
// into another CRC: opened once, then the question which configuration to show.
TEST_P(Diagnosis, AFileFoundByCrcIsOpenedOncePerStart)
{
    const std::string stale = root_ / "stale.WQ3";
    ImageBuilder().Devices(3).WriteFile(stale);
    ASSERT_TRUE(window_->OpenConfigurationFile(QString::fromStdString(stale), false));
    ASSERT_TRUE(window_->OpenConfigurationFile(QString::fromStdString(root_ / "plant.WQ3"), false));
    crc_ = OASiKonfiguration::GetFileCrc(stale, false);
    ASSERT_NE(crc_, Model().GetImageCrc(false));
    Block(0x09, 0x07);

    const QString question = window_->Translator.Text(QStringLiteral("ERROR_013"));
    vistel::ui::SetMessageHook([&](const vistel::ui::MessageRecord& m) {
        messages_.push_back(m.text);
        return int(vistel::ui::mrCancel);
    });
    StartFromTheMenu();
    ASSERT_TRUE(RunUntil([&] { return !messages_.empty(); }, 5000));
    ASSERT_EQ(messages_.size(), 1u);
    EXPECT_EQ(messages_[0], question);
    EXPECT_FALSE(MainWindowTestAccess::DiagnoseAnzeige(*window_)->isActive()) << "Cancel leaves the diagnosis off";
    EXPECT_TRUE(window_->CurrentFileName.endsWith(QStringLiteral("stale.WQ3")));
}

INSTANTIATE_TEST_SUITE_P(BothLinks, Diagnosis, testing::Values(LinkKind::Direct, LinkKind::Adapter), KindName);

}  // namespace
