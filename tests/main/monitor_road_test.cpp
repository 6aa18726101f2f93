// The road of a configuration through the main window, on each link kind: written into the
// simulated monitor while the password window asks and the progress window shows, read
// back into the model and compared; a cancelled write or read leaves the model as it was
// and the monitor answering. The windows are the program's own, answered as a user would.
//
// With VISTEL_ROAD_SCREENSHOTS=<folder> (and a real display) the road slows the line and
// captures the screen while the password window and the progress window show.
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "Asitools.h"
#include "Form.h"
#include "ImageBuilder.h"
#include "MainWindowTestAccess.h"
#include "MessageBox.h"
#include "ModalWindows.h"
#include "MonitorSim.h"
#include "MonitorStatus.h"
#include "OASiKonfiguration.h"
#include "ProgramFolder.h"
#include "THauptFenster.h"
#include "TPASSDLG.h"
#include "TProgressDlg.h"
#include "TempFolder.h"

namespace fs = std::filesystem;

namespace {

enum class LinkKind { Direct, Adapter };

constexpr int kPort = 5;
constexpr const char* kPassword = "4711";

std::string KindName(const testing::TestParamInfo<LinkKind>& info)
{
    return info.param == LinkKind::Adapter ? "Adapter" : "Direct";
}

QString ScreenshotFolder() { return qEnvironmentVariable("VISTEL_ROAD_SCREENSHOTS"); }

// Plays the user while the modal windows run: types the password into the password window
// and confirms it (or cancels it when there is none), notes the progress window and, when
// asked, presses its "Abbrechen" once the transfer is under way.
class User : public ModalWindowUser {
public:
    explicit User(QString shotSuffix) : shotSuffix_(std::move(shotSuffix)) {}

    QString password;             // typed into the password window; empty: Cancel
    bool cancelTransfer = false;  // press "Abbrechen" in the progress window

    int passwordWindows = 0;  // times the password window came up
    bool progressShown = false;
    QString progressCaption;
    bool cancelled = false;

    void Forget()
    {
        passwordWindows = 0;
        progressShown = false;
        progressCaption.clear();
        cancelled = false;
    }

private:
    void AnswerPassword() override
    {
        ++passwordWindows;
        Shoot(PASSDLG, QStringLiteral("password"));
        if (password.isEmpty()) {
            QTest::mouseClick(PASSDLG->CancelBtn(), Qt::LeftButton);
            return;
        }
        QTest::keyClicks(PASSDLG->PasswordEdit(), password);
        QTest::mouseClick(PASSDLG->OKBtn(), Qt::LeftButton);
    }

    void WatchProgress() override
    {
        progressShown = true;
        progressCaption = ProgressDlg->windowTitle();
        if (!shotProgress_ && asi::GlobalMonitorStatus().progress > 0) {
            shotProgress_ = true;
            Shoot(ProgressDlg, QStringLiteral("progress"));
        }
        if (cancelTransfer && !cancelled && asi::GlobalMonitorStatus().progress > 0) {
            cancelled = true;
            QTest::mouseClick(ProgressDlg->AbortBtn(), Qt::LeftButton);
        }
    }

    // The whole screen, once per window kind, after the window has been painted.
    void Shoot(QWidget* window, const QString& what)
    {
        const QString folder = ScreenshotFolder();
        if (folder.isEmpty() || shot_.contains(what))
            return;
        shot_ << what;
        QTest::qWait(400);
        if (!window->isVisible())
            return;
        QProcess::execute(QStringLiteral("import"),
                          {QStringLiteral("-window"), QStringLiteral("root"),
                           folder + QLatin1Char('/') + what + QLatin1Char('-') + shotSuffix_ + QStringLiteral(".png")});
    }

    QString shotSuffix_;
    QStringList shot_;
    bool shotProgress_ = false;
};

// The program as it starts: settings that pick COM 5 and the link kind, COM 5 mapped to the
// simulated monitor, the main window shown with its dialogs.
class MonitorRoad : public testing::TestWithParam<LinkKind> {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(sim_.Start());
        sim_.SetDialect(Adapter() ? sim::Dialect::Adapter : sim::Dialect::Text);
        sim_.SetPassword(kPassword);
        program_folder::LayOutOnPort(root_, kPort, sim_.DevicePath(), Adapter());
        vistel::ui::SetMessageHook([this](const vistel::ui::MessageRecord& m) {
            messages_.push_back(m.text);
            return int(vistel::ui::mrOk);
        });

        window_ = program_folder::Start(root_);
        ASSERT_TRUE(window_ && PASSDLG && ProgressDlg);
        window_->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window_));
        ASSERT_EQ(Tools().IsAdapter(), Adapter());
        ASSERT_EQ(Tools().ComPort(), kPort);
        if (!ScreenshotFolder().isEmpty())
            LineSpeed(38400);
    }

    void TearDown() override
    {
        program_folder::End(kPort);
        sim_.Stop();
    }

    bool Adapter() const { return GetParam() == LinkKind::Adapter; }
    OASiKonfiguration& Model() { return *window_->Configuration; }
    asi::CASITools& Tools() { return *window_->Tools(); }
    QString Text(const char* key) const { return window_->Translator.Text(QLatin1String(key)); }
    QString Hint(const char* item) const { return window_->Item(QLatin1String(item))->statusTip(); }
    // Slows the line, so that a transfer lasts long enough to cancel it.
    void LineSpeed(int baud)
    {
        sim::FaultSettings f;
        f.byte_time = sim::ByteTimeForBaud(baud);
        sim_.SetFaults(f);
    }

    sim::MonitorSim sim_;
    TempFolder root_;
    QPointer<THauptFenster> window_;
    std::vector<QString> messages_;
};

TEST_P(MonitorRoad, WrittenConfigurationComesBackFromTheMonitor)
{
    ImageBuilder builder;
    builder.Devices(6).SafeSlavesInUse().Bytes(image::kTitle, "Line 3 guard");
    Model().Image() = builder.Build();
    Model().MarkSaved();
    // The download's layout follows the firmware of the last status answer.
    ASSERT_EQ(Model().QueryStatus(0), 0);

    User user(Adapter() ? QStringLiteral("adapter") : QStringLiteral("direct"));
    user.password = QString::fromLatin1(kPassword);
    ASSERT_EQ(window_->DownloadWithPassword(), 0);
    EXPECT_EQ(user.passwordWindows, 1);
    EXPECT_TRUE(user.progressShown);
    EXPECT_EQ(user.progressCaption, Hint("WriteItem"));
    EXPECT_TRUE(messages_.empty());
    EXPECT_EQ(sim_.CommitCount(), 1);
    const ConfigurationImage written = Model().Image();
    const sim::Image inMonitor = sim_.GetImage();
    EXPECT_TRUE(std::equal(inMonitor.begin(), inMonitor.end(), written.begin()));

    // Read back into an empty model: what the monitor hands out is what was written.
    Model().NewConfiguration();
    ASSERT_NE(Model().GetTitle(), "Line 3 guard");
    user.Forget();
    ASSERT_EQ(window_->UploadFromMonitor(), 0);
    EXPECT_EQ(user.passwordWindows, 0);
    EXPECT_TRUE(user.progressShown);
    EXPECT_EQ(user.progressCaption, Hint("ReadItem"));
    EXPECT_TRUE(messages_.empty());
    EXPECT_TRUE(std::equal(written.begin(), written.begin() + sim::kReadSize, Model().Image().begin()));
    EXPECT_EQ(Model().GetTitle(), "Line 3 guard");
    EXPECT_FALSE(Model().IsModified());

    // Within its five minutes the password is used again without asking.
    user.Forget();
    user.password.clear();
    ASSERT_EQ(window_->DownloadWithPassword(), 0);
    EXPECT_EQ(user.passwordWindows, 0);
    EXPECT_EQ(sim_.CommitCount(), 2);
    for (QLabel* panel : MainWindowTestAccess::StatusPanels(*window_))
        EXPECT_FALSE(panel->text().contains(QLatin1String(kPassword)));

    // The program's end forgets it.
    EXPECT_TRUE(PASSDLG->IsRemembered());
    window_->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(window_.isNull());
    EXPECT_FALSE(PASSDLG->IsRemembered());
    EXPECT_TRUE(PASSDLG->Password().isEmpty());
}

TEST_P(MonitorRoad, CancelledTransferLeavesModelAndMonitorAsTheyWere)
{
    sim::Image monitor{};
    monitor[0] = 2;
    monitor[700] = 0x66;
    sim_.SetImage(monitor);
    Model().Image() = ImageBuilder().Devices(8).Build();
    Model().MarkSaved();
    Model().SetTitle("unsaved edit");
    const ConfigurationImage before = Model().Image();
    ASSERT_TRUE(Model().IsModified());

    struct Case {
        const char* name;
        bool write;
    } cases[] = {{"write", true}, {"read", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        messages_.clear();
        ASSERT_EQ(Model().QueryStatus(0), 0);
        LineSpeed(Adapter() ? 19200 : 9600);
        User user(QString::fromLatin1(c.name));
        user.password = QString::fromLatin1(kPassword);
        user.cancelTransfer = true;
        EXPECT_EQ(c.write ? window_->DownloadWithPassword() : window_->UploadFromMonitor(), asi::LinkAborted);
        EXPECT_TRUE(user.cancelled);
        EXPECT_EQ(messages_, std::vector<QString>{Text("ERROR_005")});
        EXPECT_EQ(Model().Image(), before);
        EXPECT_TRUE(Model().IsModified());
        EXPECT_EQ(sim_.CommitCount(), 0);
        EXPECT_EQ(sim_.GetImage(), monitor);

        // The monitor answers the next command.
        sim_.ClearFaults();
        EXPECT_EQ(Model().QueryStatus(0), 0);
    }
}

// The adapter's link answers the password itself: a refusal comes only on the direct link.
class MonitorRoadDirect : public MonitorRoad {};

TEST_P(MonitorRoadDirect, RefusedPasswordIsAskedForAgain)
{
    Model().Image() = ImageBuilder().Devices(2).Build();
    ASSERT_EQ(Model().QueryStatus(0), 0);
    User user(QStringLiteral("refused"));
    user.password = QStringLiteral("1111");
    EXPECT_EQ(window_->DownloadWithPassword(), asi::LinkPasswordRefused);
    EXPECT_EQ(messages_, std::vector<QString>{Text("ERROR_012")});
    EXPECT_FALSE(PASSDLG->IsRemembered());
    EXPECT_TRUE(PASSDLG->Password().isEmpty());

    user.Forget();
    user.password = QString::fromLatin1(kPassword);
    EXPECT_EQ(window_->DownloadWithPassword(), 0);
    EXPECT_EQ(user.passwordWindows, 1);
    EXPECT_EQ(sim_.CommitCount(), 1);
}

TEST_P(MonitorRoad, CancelledPasswordWindowSendsNothing)
{
    Model().Image() = ImageBuilder().Devices(2).Build();
    ASSERT_EQ(Model().QueryStatus(0), 0);
    const ConfigurationImage before = Model().Image();
    User user(QStringLiteral("cancelled"));  // no password: the user cancels
    EXPECT_EQ(window_->DownloadWithPassword(), asi::LinkAborted);
    EXPECT_EQ(user.passwordWindows, 1);
    EXPECT_FALSE(user.progressShown);
    EXPECT_TRUE(messages_.empty());
    EXPECT_EQ(Model().Image(), before);
    EXPECT_EQ(sim_.CommitCount(), 0);
}

TEST_P(MonitorRoad, ChangedPasswordIsRememberedForTheNextDownload)
{
    Model().Image() = ImageBuilder().Devices(2).Build();
    ASSERT_EQ(Model().QueryStatus(0), 0);
    ASSERT_EQ(Model().ChangePassword(kPassword, "9876"), 0);
    EXPECT_TRUE(PASSDLG->IsRemembered());
    EXPECT_EQ(PASSDLG->Password(), QStringLiteral("9876"));

    User user(QStringLiteral("changed"));  // no password to type: the window must not come
    EXPECT_EQ(window_->DownloadWithPassword(), 0);
    EXPECT_EQ(user.passwordWindows, 0);
    EXPECT_EQ(sim_.CommitCount(), 1);
}

// An error line of the monitor is shown through the language service, with the text of its
// class when it has one and as it stands when it has none.
TEST_P(MonitorRoad, MonitorErrorLinesAreShownWithTheTextOfTheirClass)
{
    const struct {
        const char* reply;
        const char* key;  // nullptr: no text before the reply
    } cases[] = {{"%Error 1, 0, 0", "ERROR_010"}, {"%S 3", "ERROR_011"}, {"!N 17", nullptr}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reply);
        messages_.clear();
        asi::GlobalMonitorStatus().SetErrorText(c.reply);
        Model().ReportResult(asi::LinkMonitorError);
        const QString expected = (c.key ? Text(c.key) : QString()) + QStringLiteral("\n\n") + QLatin1String(c.reply);
        EXPECT_EQ(messages_, std::vector<QString>{expected});
    }
    // The monitor's CRC is shown only while the diagnosis display runs.
    EXPECT_FALSE(window_->IsDiagnosisDisplayRunning());
    MainWindowTestAccess::DiagnoseAnzeige(*window_)->start();
    EXPECT_TRUE(window_->IsDiagnosisDisplayRunning());
    MainWindowTestAccess::DiagnoseAnzeige(*window_)->stop();
}

INSTANTIATE_TEST_SUITE_P(BothLinks, MonitorRoad, testing::Values(LinkKind::Direct, LinkKind::Adapter), KindName);
INSTANTIATE_TEST_SUITE_P(DirectLink, MonitorRoadDirect, testing::Values(LinkKind::Direct), KindName);

}  // namespace
