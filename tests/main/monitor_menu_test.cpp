// The Monitor menu against the simulated monitor: the status query that enables it, the
// automatic link switch, the download's preconditions and follow-up questions, the release
// gate, the password memory and the whole road from status to stop. Message boxes are
// answered by a script keyed by their text; the password and progress windows are the
// program's own, answered as a user would.
//
// With VISTEL_MENU_SCREENSHOTS=<folder> the end-to-end road grabs the open Monitor menu
// and the progress window of the download into PNG files there.
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPainter>
#include <QPixmap>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "Asitools.h"
#include "Form.h"
#include "ImageBuilder.h"
#include "IniFile.h"
#include "MainWindowTestAccess.h"
#include "MessageBox.h"
#include "ModalWindows.h"
#include "ModelTestAccess.h"
#include "MonitorSim.h"
#include "MonitorStatus.h"
#include "OASiKonfiguration.h"
#include "ProgramFolder.h"
#include "QuietMainWindow.h"
#include "THauptFenster.h"
#include "TCheckConfigDlg.h"
#include "TPASSDLG.h"
#include "TProgressDlg.h"
#include "TempFolder.h"

namespace fs = std::filesystem;

namespace {

// Drives a real main window against a simulated monitor and checks what the window, the model and
// the simulator hold afterwards. The fixture starts the simulator, lays out a program folder that
// points at its device and opens the window. Tests then set the simulator's state, trigger menu
// commands and compare the recorded messages, commits and received lines. Modal windows are
// answered from two sides: message boxes through the hook that ends in `Answer`, the password and
// progress windows through a `User` object that lives in the test's scope. The link kind is the
// test parameter, and a second suite name over the same fixture runs on the direct link alone.
enum class LinkKind { Direct, Adapter };

// The port number for which the program folder is laid out in `SetUp` and ended in `TearDown`;
// both calls have to name the same one.
constexpr int kPort = 6;
// Given to the simulator in `SetUp` and typed by `User` by default, so a command that asks for a
// password succeeds unless a test changes one of the two sides.
constexpr const char* kPassword = "4711";

// Becomes the suffix of the test names, which GoogleTest requires to be unique within an
// instantiation and made of letters, digits and underscores.
std::string KindName(const testing::TestParamInfo<LinkKind>& info)
{
    return info.param == LinkKind::Adapter ? "Adapter" : "Direct";
}

// Empty when the variable is not set; the screenshot steps test for that and are then skipped,
// including their waiting and slowed link.
QString ScreenshotFolder() { return qEnvironmentVariable("VISTEL_MENU_SCREENSHOTS"); }

// Answers the password window and watches the progress window while they run modally.
class User : public ModalWindowUser {
public:
    QString password = QString::fromLatin1(kPassword);  // empty: Cancel
    QString newPassword;                                 // typed twice in change mode
    int passwordWindows = 0;
    // Titles in the order they appeared, with repeats in a row collapsed: a download followed by
    // the protocol query gives two entries, however often the window was looked at.
    QStringList progressCaptions;
    QString progressShot;  // file for a picture of the progress window once it moves

private:
    // Counts the window before deciding how to answer, so a cancelled one is counted as well.
    // Tests use the counter to tell whether a remembered password spared the question.
    void AnswerPassword() override
    {
        ++passwordWindows;
        if (password.isEmpty()) {
            QTest::mouseClick(PASSDLG->CancelBtn(), Qt::LeftButton);
        } else {
            // The field is emptied first because typed keys are added to whatever text it already
            // holds.
            PASSDLG->PasswordEdit()->clear();
            QTest::keyClicks(PASSDLG->PasswordEdit(), password);
            // The visibility of the second field tells change mode from a plain password question,
            // so the same user serves both without being told which one comes.
            if (PASSDLG->NewPasswordEdit()->isVisible()) {
                QTest::keyClicks(PASSDLG->NewPasswordEdit(), newPassword);
                QTest::keyClicks(PASSDLG->NewPasswordAgainEdit(), newPassword);
            }
            QTest::mouseClick(PASSDLG->OKBtn(), Qt::LeftButton);
        }
    }
    void WatchProgress() override
    {
        if (progressCaptions.isEmpty() || progressCaptions.last() != ProgressDlg->windowTitle())
            progressCaptions << ProgressDlg->windowTitle();
        // Waits until the bar has passed 20, so the picture shows a transfer under way and not the
        // empty bar of its start.
        if (!progressShot.isEmpty() && ProgressDlg->ProgressBar()->value() > 20) {
            // The progress window is a window of its own and would be missing from a grab of the
            // main window. It is therefore painted on top, with its screen position converted to
            // main window coordinates.
            QPixmap shot = HauptFenster->grab();
            QPainter painter(&shot);
            painter.drawPixmap(HauptFenster->mapFromGlobal(ProgressDlg->frameGeometry().topLeft()),
                               ProgressDlg->grab());
            // The painter has to let go of the pixmap before it is saved.
            painter.end();
            shot.save(progressShot);
            // Clearing the path makes this a single picture; later looks at the same window skip
            // the block.
            progressShot.clear();
        }
    }
};

class MonitorMenu : public testing::TestWithParam<LinkKind> {
protected:
    // The order matters: the simulator must run before its device path can be written into the
    // settings, and the message hook must be in place before the program starts, so that a box
    // shown during the start is answered too.
    void SetUp() override
    {
        ASSERT_TRUE(sim_.Start());
        // Simulator and settings begin with the same kind of link. Tests of the automatic switch
        // change the simulator's side afterwards.
        sim_.SetDialect(Adapter() ? sim::Dialect::Adapter : sim::Dialect::Text);
        sim_.SetPassword(kPassword);
        settings_ = program_folder::LayOutOnPort(root_, kPort, sim_.DevicePath(), Adapter());
        vistel::ui::SetMessageHook([this](const vistel::ui::MessageRecord& m) { return Answer(m); });

        window_ = program_folder::Start(root_);
        ASSERT_TRUE(window_ && PASSDLG && ProgressDlg);
        // The password window's five minutes run on the test's clock.
        delete PASSDLG;
        // The dialog takes ownership of the timer while `clock_` keeps a plain pointer for
        // advancing it. That pointer is valid as long as this dialog exists, so a test that
        // replaces `PASSDLG` must replace `clock_` as well.
        auto timer = std::make_unique<ManualTimer>();
        clock_ = timer.get();
        PASSDLG = new TPASSDLG(nullptr, std::move(timer));
        // The test plants are no complete safety configurations; the check has its own case.
        MainWindowTestAccess::NoConfigCheck(*window_) = 1;
        // Beeps are counted instead of sounded; tests use the count to tell a reported link
        // failure from a quiet refresh.
        ASSERT_TRUE(ShowQuiet(window_, [this] { ++beeps_; }));
    }

    // The program is ended while the simulated monitor still runs, and the simulator is stopped
    // after it.
    void TearDown() override
    {
        program_folder::End(kPort);
        sim_.Stop();
    }

    bool Adapter() const { return GetParam() == LinkKind::Adapter; }
    OASiKonfiguration& Model() { return *window_->Configuration; }
    asi::CASITools& Tools() { return *window_->Tools(); }
    QString Text(const char* key) const { return window_->Translator.Text(QLatin1String(key)); }
    QAction* Item(const char* name) const { return window_->Item(QLatin1String(name)); }
    // Text of one status line panel. The tests read panel 2, where the monitor's state or the link
    // error appears.
    QString Panel(int i) const { return MainWindowTestAccess::StatusPanels(*window_)[i]->text(); }

    // The message's key among those the monitor commands show; its text when none.
    std::string KeyOf(const QString& text) const
    {
        // A key must be listed here before a test can script or expect it by name. The texts come
        // from the window's translator, so the comparison does not depend on the language.
        static const char* keys[] = {"ERROR_000", "ERROR_004", "ERROR_005", "ERROR_006", "ERROR_007", "ERROR_009",
                                     "ERROR_012", "ERROR_013", "ERROR_020", "ERROR_022", "TEXT_007",  "TEXT_014",  "TEXT_020",
                                     "TEXT_021",  "TEXT_022",  "CE_021",    "CE_022"};
        // Compares beginnings because some messages carry more after the translated text, such as
        // the release line after TEXT_020. The first match wins, so a text that begins with
        // another listed text would have to stand before it.
        for (const char* key : keys)
            if (text.startsWith(Text(key)))
                return key;
        // An unlisted message is its own key. An unexpected box thus shows up readably in a failed
        // comparison, and a test can still script it by its full text, as the one for saving the
        // protocol does.
        return text.toStdString();
    }
    // Stands in for the user at message boxes: it records the key and the full text, then returns
    // the scripted button. A message without a script gets mrOk, except for the question about
    // unsaved changes.
    int Answer(const vistel::ui::MessageRecord& m)
    {
        const std::string key = KeyOf(m.text);
        messages_.push_back(key);
        texts_.push_back(m.text);
        auto it = answers_.find(key);
        if (it != answers_.end() && !it->second.empty()) {
            const int answer = it->second.front();
            // The last answer stays in the queue and is repeated. With yes, yes, no the third
            // question gets no, and so would a fourth; a single entry answers that message for the
            // rest of the test.
            if (it->second.size() > 1)
                it->second.pop_front();
            return answer;
        }
        // Unsaved changes are given up when the next configuration comes.
        return key == "TEXT_007" ? int(vistel::ui::mrNo) : int(vistel::ui::mrOk);
    }
    // Replaces the queue of this key instead of adding to it, so a test can change its mind
    // between two commands.
    void Answers(const std::string& key, std::deque<int> answers) { answers_[key] = std::move(answers); }

    // Opens `image` as a configuration file: the program then counts it as loaded.
    void Load(const ConfigurationImage& image, const char* name = "plant.WQ3")
    {
        const std::string file = root_ / name;
        // The stream is a temporary, destroyed at the end of the statement. The file is therefore
        // written out and closed before the program opens it below.
        std::ofstream(file, std::ios::binary | std::ios::trunc)
            .write(reinterpret_cast<const char*>(image.data()), std::streamsize(image.size()));
        // An ASSERT returns without a value, so `Load` has to stay void. A failure leaves `Load`
        // alone; the calling test goes on after it.
        ASSERT_TRUE(window_->OpenConfigurationFile(QString::fromStdString(file), false));
    }
    // Six safety inputs on six safe addresses: every gate of the download lets it through.
    static ImageBuilder Plant() { return std::move(ImageBuilder().Devices(6).SafeSlavesInUse()); }

    sim::MonitorSim sim_;
    TempFolder root_;
    std::string settings_;
    // Turns null by itself when the window is deleted, as can happen in a test that closes it.
    QPointer<THauptFenster> window_;
    // Not owned: the timer belongs to the password window.
    ManualTimer* clock_ = nullptr;
    // Keys and full texts are filled together in `Answer`. Tests often clear the keys alone, so
    // the two lists need not have the same length later; `texts_` is read from its end.
    std::vector<std::string> messages_;
    std::vector<QString> texts_;
    std::map<std::string, std::deque<int>> answers_;
    int beeps_ = 0;
};

// --- Status query and link switch ---------------------------------------------------------

TEST_P(MonitorMenu, StatusQueryEnablesTheCommandsOfTheMonitorState)
{
    Load(Plant().Build());
    // Each row gives the exact set of enabled commands; those not named must be disabled. The
    // first two rows differ in the release alone, and that is what adds StartItem.
    const struct {
        const char* name;
        sim::MonitorState state;
        bool validated;
        std::vector<const char*> enabled;
        const char* panel;
    } cases[] = {
        {"configuration", sim::MonitorState::Configuration, false,
         {"ReadItem", "WriteItem", "TeachItem", "ProtokollItem", "PasswordItem"}, "TEXT_016"},
        {"released", sim::MonitorState::Configuration, true,
         {"ReadItem", "WriteItem", "TeachItem", "ProtokollItem", "StartItem", "PasswordItem"}, "TEXT_016"},
        {"protective", sim::MonitorState::Protective, false, {"DiagnoseItem", "StoppItem"}, "TEXT_015"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        sim_.SetState(c.state);
        sim_.SetValidated(c.validated);
        // Forgets the last command, so each row starts from the same point and not from what the
        // previous row left behind.
        MainWindowTestAccess::LastMonitorItem(*window_) = nullptr;
        // Passing the action of the menu itself stands for opening the menu, which sends the
        // status query. Passing the action of an entry, as further below, does not.
        window_->MonitorMenuClick(window_->findChild<QMenu*>(QStringLiteral("MonitorMenu"))->menuAction());
        // ValidItem is in the list although no row enables it: it has to stay disabled in all
        // three states.
        for (const char* name : {"DiagnoseItem", "ReadItem", "WriteItem", "TeachItem", "ProtokollItem", "ValidItem",
                                 "StartItem", "StoppItem", "PasswordItem"}) {
            // Compares contents through std::string; comparing the two char pointers would compare
            // addresses.
            const bool expected = std::find_if(c.enabled.begin(), c.enabled.end(), [&](const char* e) {
                                      return std::string(e) == name;
                                  }) != c.enabled.end();
            EXPECT_EQ(Item(name)->isEnabled(), expected) << name;
        }
        EXPECT_EQ(Panel(2), Text(c.panel));
        QToolButton* startStop = window_->Button(QStringLiteral("StartStopButton"));
        // The one button serves both commands and its Tag says which: 2 stops, 1 starts, 0 stands
        // here for a disabled button. The released row gives 1, the protective row 2, the plain
        // configuration row 0.
        const int tag = c.state == sim::MonitorState::Protective ? 2 : c.validated ? 1 : 0;
        EXPECT_EQ(startStop->isEnabled(), tag != 0);
        if (tag != 0) {
            // Checked for an enabled button alone, because the tag of a disabled one is not fixed
            // by this test.
            EXPECT_EQ(startStop->property("Tag").toInt(), tag);
        }
        EXPECT_EQ(window_->Button(QStringLiteral("DiagnoseButton"))->isEnabled(), tag == 2);
    }
    // Covers the whole loop: a query that is answered shows no box and gives no beep.
    EXPECT_TRUE(messages_.empty());
    EXPECT_EQ(beeps_, 0);
    EXPECT_TRUE(Item("ProtokollGetItem")->isEnabled());
    EXPECT_TRUE(Item("ProtokollSaveItem")->isEnabled());
    EXPECT_FALSE(Item("ProtokollPrintItem")->isEnabled()) << "no printing layer yet";

    // The status window opens from the status line in configuration mode only, once a click.
    int statusWindows = 0;
    window_->MonitorEntries.showMonitorStatus = [&] { ++statusWindows; };
    // The last row of the table left the monitor in protective operation, which this click relies
    // on.
    QTest::mouseClick(MainWindowTestAccess::StatusPanels(*window_)[2], Qt::LeftButton);
    EXPECT_EQ(statusWindows, 0) << "protective operation";
    sim_.SetState(sim::MonitorState::Configuration);
    // Changing the simulator alone does not reach the window. It learns of the new state through
    // another query, so the click on the panel has to come after it.
    window_->MonitorMenuClick(window_->findChild<QMenu*>(QStringLiteral("MonitorMenu"))->menuAction());
    QTest::mouseClick(MainWindowTestAccess::StatusPanels(*window_)[2], Qt::LeftButton);
    EXPECT_EQ(statusWindows, 1);
    // Back to protective operation, so that the refresh below has a state in which StoppItem is
    // enabled.
    sim_.SetState(sim::MonitorState::Protective);
    window_->MonitorMenuClick(window_->findChild<QMenu*>(QStringLiteral("MonitorMenu"))->menuAction());

    // A change of the diagnosis mode refreshes from the last answer: nothing goes out.
    sim_.ClearLog();
    // Together with the log cleared just before, this proves the refresh works from memory: a
    // status query would leave bytes in the log, while StoppItem must still come out enabled.
    window_->MonitorMenuClick(Item("DiagnoseItem"));
    EXPECT_TRUE(sim_.ReceivedBytes().empty());
    EXPECT_TRUE(Item("StoppItem")->isEnabled());
}

TEST_P(MonitorMenu, SilentLinkSwitchesToTheOtherKindAndKeepsIt)
{
    // The monitor speaks the other kind of link than the settings name.
    sim_.SetDialect(Adapter() ? sim::Dialect::Text : sim::Dialect::Adapter);
    QAction* menu = window_->findChild<QMenu*>(QStringLiteral("MonitorMenu"))->menuAction();
    window_->MonitorMenuClick(menu);
    // The expected kind is the opposite of the test parameter: with settings for the adapter the
    // link ends up direct, and the other way round. The switch succeeds without a beep or a box.
    EXPECT_EQ(Tools().IsAdapter(), !Adapter());
    EXPECT_EQ(Panel(2), Text("TEXT_016"));
    EXPECT_TRUE(Item("ReadItem")->isEnabled());
    EXPECT_EQ(beeps_, 0);
    EXPECT_TRUE(messages_.empty());

    // The next query goes out on the kind that answered, and the close saves it.
    window_->MonitorMenuClick(menu);
    EXPECT_EQ(Tools().IsAdapter(), !Adapter());
    window_->close();
    // Carries out pending deferred deletions at once, since no event loop runs here to do it
    // before the settings file is read.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The value is inverted on purpose, because the link was switched: a run that began with the
    // adapter must find 0, a direct one 1. The default of -1 would reveal a missing entry.
    EXPECT_EQ(vistel::settings::IniFile(settings_).ReadInteger("Options", "ZRProtocol", -1), Adapter() ? 0 : 1);
}

TEST_P(MonitorMenu, NeitherLinkAnsweringKeepsTheKindOfTheSettings)
{
    // Text lines and frames alike go unanswered.
    sim_.SetDialect(sim::Dialect::Text);
    sim_.Script("", {}, -1);
    window_->MonitorMenuClick(window_->findChild<QMenu*>(QStringLiteral("MonitorMenu"))->menuAction());
    // After both kinds failed the program must be back on the one from the settings; otherwise a
    // monitor that is merely switched off would change the user's choice.
    EXPECT_EQ(Tools().IsAdapter(), Adapter());
    EXPECT_EQ(Panel(2), Text("ERROR_006"));
    // One beep for the whole failed query, although two kinds of link were tried.
    EXPECT_EQ(beeps_, 1);
    EXPECT_TRUE(messages_.empty());
    for (const char* name : {"ReadItem", "WriteItem", "StartItem", "StoppItem", "DiagnoseItem"})
        EXPECT_FALSE(Item(name)->isEnabled()) << name;
    // The port menu has to stay usable, as choosing another port is a way out of a dead link.
    EXPECT_TRUE(window_->ComPortMenu()->menuAction()->isEnabled());
    // A quiet refresh neither beeps nor switches.
    window_->MonitorMenuClick(Item("DiagnoseItem"));
    EXPECT_EQ(beeps_, 1);
}

// --- Download -------------------------------------------------------------------------------

// What does not depend on the kind of link runs on the direct one only.
using MonitorGates = MonitorMenu;

TEST_P(MonitorGates, DownloadPreconditions)
{
    // Builds a plant with one device and safe slaves on the addresses 1 to `count`, to test how
    // many addresses the download accepts without asking.
    auto withSlaves = [](int count) {
        ImageBuilder b;
        b.Devices(1);
        for (int a = 1; a <= count; ++a)
            b.Slave(a, kSlaveSafe);
        return b;
    };
    // Each row describes one way through the questions before the transfer. `written` tells
    // whether a commit must follow: answering no to TEXT_014 goes on with the download, while
    // cancel ends it.
    const struct Case {
        const char* name;
        ConfigurationImage image;
        std::map<std::string, std::deque<int>> answers;
        // Runs after the file is loaded, for changes to the window or the model that the image in
        // the row cannot express.
        std::function<void(THauptFenster&, OASiKonfiguration&)> prepare;
        bool fillsAddresses;  // the bus information enters two more addresses
        char variant;
        std::vector<std::string> messages;  // up to the teach question
        int busInformation;
        bool written;
    } cases[] = {
        {"no safety block", ImageBuilder().Device(0, kTypeOutputTwoRelays).Build(), {}, {}, false, 'S', {"ERROR_009"}, 0, false},
        {"few addresses: yes, yes, no", withSlaves(2).Build(),
         {{"TEXT_014", {vistel::ui::mrYes, vistel::ui::mrYes, vistel::ui::mrNo}}}, {}, false, 'S',
         {"TEXT_014", "TEXT_014", "TEXT_014"}, 2, true},
        {"few addresses: cancel", withSlaves(4).Build(), {{"TEXT_014", {vistel::ui::mrCancel}}}, {}, false, 'S',
         {"TEXT_014"}, 0, false},
        {"few addresses filled in", withSlaves(3).Build(), {{"TEXT_014", {vistel::ui::mrYes}}}, {}, true, 'S',
         {"TEXT_014"}, 1, true},
        {"check errors", Plant().Build(), {},
         [](THauptFenster& w, OASiKonfiguration&) { MainWindowTestAccess::NoConfigCheck(w) = 0; }, false, 'S', {}, 0,
         false},
        {"legacy with A/B slaves", Plant().Build(), {},
         [](THauptFenster&, OASiKonfiguration& m) {
             // The two legacy rows differ in their cause but behave alike: the message is shown,
             // gets the default mrOk, and the download still goes through.
             OASiKonfigurationTestAccess::SetLegacyTarget(m, true);
             m.Image()[image::kSlaveTable1 + 20] = kSlaveA;
         },
         false,
         'S', {"CE_021"}, 0, true},
        {"legacy with index table", Plant().Byte(image::kIndexTable, 32).Build(), {},
         [](THauptFenster&, OASiKonfiguration& m) { OASiKonfigurationTestAccess::SetLegacyTarget(m, true); }, false,
         'S', {"CE_022"}, 0, true},
        {"index table, not legacy", Plant().Byte(image::kIndexTable, 32).Build(), {}, {}, false, 'S', {}, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Load(c.image);
        // Cleared after loading, so a question about the unsaved changes of the previous row does
        // not count as one of the download's messages.
        messages_.clear();
        // Replaces all scripts of the previous row. The two general answers have to follow, since
        // this assignment would wipe them out.
        answers_ = c.answers;
        Answers("TEXT_022", {vistel::ui::mrNo});
        Answers("TEXT_021", {vistel::ui::mrCancel});
        int busInformation = 0;
        // Drops the replacements of the previous row, then puts in a wait and a beep that do
        // nothing, so the rows run without delays or sound.
        window_->MonitorEntries = {};
        window_->MonitorEntries.wait = [](int) {};
        window_->MonitorEntries.beep = [] {};
        // Plays the bus information window. In the row that fills addresses, 3 safe slaves plus
        // the two entered at 10 and 11 make 5, and the question does not come again; the row with
        // 4 shows that one fewer still asks.
        window_->MonitorEntries.busInformation = [&] {
            ++busInformation;
            if (c.fillsAddresses)
                for (int a = 10; a < 12; ++a)
                    Model().Image()[image::kSlaveTable1 + a] = kSlaveSafe;
            return int(c.fillsAddresses ? vistel::ui::mrOk : vistel::ui::mrCancel);
        };
        QStringList checkLines;
        window_->MonitorEntries.showCheckMessages = [&](const QStringList& lines) { checkLines = lines; };
        // Switched off anew for each row, because the row with the check errors turns the check on
        // and the window is shared.
        MainWindowTestAccess::NoConfigCheck(*window_) = 1;
        if (c.prepare)
            c.prepare(*window_, Model());
        sim_.SetVariant(c.variant);
        // The simulator counts commits over the whole test, so each row compares with its own
        // starting value.
        const int commits = sim_.CommitCount();
        User user;
        window_->WriteItemClick();
        // Keeps the messages up to the teach question, which comes after the transfer. In a row
        // that stops earlier the question is missing and the whole list is compared.
        std::vector<std::string> before;
        for (const std::string& m : messages_) {
            if (m == "TEXT_022")
                break;
            before.push_back(m);
        }
        EXPECT_EQ(before, c.messages);
        EXPECT_EQ(busInformation, c.busInformation);
        EXPECT_EQ(sim_.CommitCount() - commits, c.written ? 1 : 0);
        // The findings of the check go to the replaced display function and not to a message box,
        // which is why this row expects no messages but looks at the lines.
        if (std::string(c.name) == "check errors") {
            ASSERT_FALSE(checkLines.isEmpty());
            EXPECT_TRUE(checkLines.first().startsWith(QLatin1Char('E'))) << checkLines.first().toStdString();
        }
    }
}

TEST_P(MonitorGates, CheckErrorsShowTheirFindingsInOneWindowAndStopTheDownload)
{
    Load(Plant().Build());
    MainWindowTestAccess::NoConfigCheck(*window_) = 0;
    const int commits = sim_.CommitCount();
    // The second attempt must show its findings in the window of the first. A new window per
    // attempt would make the search below return two.
    for (int attempt = 0; attempt < 2; ++attempt) {
        window_->WriteItemClick();
        const auto windows = window_->findChildren<TCheckConfigDlg*>(QStringLiteral("CheckConfigDlg"));
        ASSERT_EQ(windows.size(), 1);
        TCheckConfigDlg* dialog = windows.first();
        EXPECT_TRUE(dialog->isVisible());
        // Being non-modal lets the user correct the configuration with the findings in view. It is
        // also what lets `WriteItemClick` return here without anyone closing the window.
        EXPECT_FALSE(dialog->isModal());
        ASSERT_FALSE(dialog->Lines().empty());
        // Each finding must take exactly one line of the text field.
        EXPECT_EQ(dialog->Memo->toPlainText().split(QLatin1Char('\n')).size(), int(dialog->Lines().size()));
        EXPECT_TRUE(dialog->Memo->toPlainText().startsWith(QLatin1Char('E')));
        if (!ScreenshotFolder().isEmpty())
            dialog->grab().save(ScreenshotFolder() + QStringLiteral("/check-messages.png"));
    }
    // Neither attempt may have reached the monitor.
    EXPECT_EQ(sim_.CommitCount(), commits);
    EXPECT_TRUE(messages_.empty());
}

TEST_P(MonitorGates, VariantAndFunctionRangeGate)
{
    // Ordered by the range they need, so index r stands for range r + 1; the table of allowed
    // ranges uses the same order.
    const ConfigurationImage ranges[] = {
        Plant().Build(),                                            // 1 basic
        Plant().Deactivated(6, kTypeForcedInput, 0).Build(),        // 2 with a deactivated block
        Plant().Device(6, kTypeButton).Build(),                     // 3 enhanced
    };
    // Variant E takes all three ranges, S the first two, X the first alone. With S, the third
    // image must end in ERROR_020 and no commit, the second in one commit.
    const struct {
        char variant;
        bool allowed[3];
    } cases[] = {{'E', {true, true, true}}, {'S', {true, true, false}}, {'X', {true, false, false}}};
    Answers("TEXT_022", {vistel::ui::mrNo});
    Answers("TEXT_021", {vistel::ui::mrCancel});
    for (const auto& c : cases)
        for (int r = 0; r < 3; ++r) {
            SCOPED_TRACE(std::string("variant ") + c.variant + ", range " + std::to_string(r + 1));
            Load(ranges[r]);
            // Makes sure the image really needs the range it stands for; otherwise the gate would
            // be tested with the wrong input.
            ASSERT_EQ(Model().GetRequiredRange(), r + 1);
            sim_.SetVariant(c.variant);
            messages_.clear();
            const int commits = sim_.CommitCount();
            User user;
            window_->WriteItemClick();
            EXPECT_EQ(sim_.CommitCount() - commits, c.allowed[r] ? 1 : 0);
            // Compares two truth values: ERROR_020 must come first when the range is not allowed,
            // and must not when it is. Checking the commit alone would not tell why a download
            // failed.
            EXPECT_EQ(!messages_.empty() && messages_.front() == "ERROR_020", !c.allowed[r]);
        }
}

TEST_P(MonitorMenu, ReleaseIsOfferedOnlyForACleanUnreleasedProtocol)
{
    // The expectations differ by link in the middle row: after an error in the configuration the
    // direct link offers no release, while the adapter link still does. A protocol that is already
    // released brings no offer on either.
    const struct {
        const char* name;
        std::vector<std::string> listing;
        bool errorShown;
        bool offeredDirect;
        bool offeredAdapter;
    } cases[] = {
        {"clean", {"IDENT: \"LINE 3\"", "OK"}, false, true, true},
        {"error in configuration", {"IDENT: \"LINE 3\"", "ERROR IN CONFIGURATION"}, true, false, true},
        {"already released", {"IDENT: \"LINE 3\"", "VALIDATED: Tester 202612311200"}, false, false, false},
    };
    Load(Plant().Build());
    // No teaching, and the offered release is cancelled, so each row ends after the question this
    // test is about and leaves the monitor unreleased.
    Answers("TEXT_022", {vistel::ui::mrNo});
    Answers("TEXT_021", {vistel::ui::mrCancel});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        sim_.SetListing(c.listing);
        messages_.clear();
        User user;
        window_->WriteItemClick();
        const bool errorShown = std::find(messages_.begin(), messages_.end(), "ERROR_007") != messages_.end();
        const bool offered = std::find(messages_.begin(), messages_.end(), "TEXT_021") != messages_.end();
        EXPECT_EQ(errorShown, c.errorShown);
        EXPECT_EQ(offered, Adapter() ? c.offeredAdapter : c.offeredDirect);
        // The quotation marks of the IDENT line are not part of the name.
        EXPECT_EQ(window_->ProtocolIdent, QStringLiteral("LINE 3"));
        EXPECT_EQ(window_->ProtocolLines.size(), qsizetype(c.listing.size()));
        // The progress window takes its title from the status tip of the command, which shows that
        // the protocol was fetched as part of the download.
        EXPECT_TRUE(user.progressCaptions.contains(Item("ProtokollGetItem")->statusTip()));
    }
}

TEST_P(MonitorMenu, RefusedReleaseAsksAgainAndCancelAbortsTheMonitorDialogue)
{
    Load(Plant().Build());
    int asked = 0;
    // Plays the release window: first a wrong password, then the right one. A third question would
    // be cancelled, so a program that kept asking would fail the count below instead of hanging.
    window_->MonitorEntries.release = [&](QString& name, QString& password) {
        ++asked;
        name = QStringLiteral("Tester");
        password = asked == 1 ? QStringLiteral("1234") : QString::fromLatin1(kPassword);
        return asked <= 2 ? int(vistel::ui::mrOk) : int(vistel::ui::mrCancel);
    };
    Answers("TEXT_020", {vistel::ui::mrNo});
    window_->ValidItemClick();
    EXPECT_EQ(asked, 2);
    // The refusal is reported once, then the accepted release leads straight to the question
    // whether to start.
    EXPECT_EQ(messages_, (std::vector<std::string>{"ERROR_012", "TEXT_020"}));
    EXPECT_TRUE(sim_.Validated());
    EXPECT_EQ(sim_.ValidationName(), "Tester");
    // The start question also shows the release line of the protocol, so the user sees what would
    // be started.
    EXPECT_TRUE(texts_.back().contains(QLatin1String("VALIDATED: Tester")));
    EXPECT_TRUE(texts_.back().endsWith(QStringLiteral("?\n")));
    EXPECT_EQ(MainWindowTestAccess::LastMonitorItem(*window_), nullptr);

    // Refused, then cancelled: the monitor is told to leave the release dialogue.
    asked = 0;
    messages_.clear();
    window_->MonitorEntries.release = [&](QString& name, QString& password) {
        ++asked;
        name = QStringLiteral("Tester");
        password = QStringLiteral("1234");
        return asked == 1 ? int(vistel::ui::mrOk) : int(vistel::ui::mrCancel);
    };
    // Empties the log of the first release, so an abort found below belongs to the second one.
    sim_.ClearLog();
    window_->ValidItemClick();
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(messages_, std::vector<std::string>{"ERROR_012"});
    // The adapter link keeps no release dialogue open and answers the abort itself.
    if (!Adapter()) {
        bool aborted = false;
        for (const sim::ReceivedLine& l : sim_.ReceivedLines())
            aborted = aborted || l.text == "!X\r\n";
        EXPECT_TRUE(aborted);
    }
}

TEST_P(MonitorGates, ProtocolIsSavedAsTxtWithoutOverwritingUnasked)
{
    window_->ProtocolLines = {QStringLiteral("IDENT: \"LINE 3\""), QStringLiteral("OK")};
    // An ending other than TXT is replaced: b.log is written as b.TXT. The question must therefore
    // be about the file that will really be written and not about the one chosen.
    const struct {
        const char* chosen;
        const char* written;
        bool existing;
        int answer;
        bool saved;
    } cases[] = {{"a.TXT", "a.TXT", false, 0, true},
                 {"b.log", "b.TXT", false, 0, true},
                 {"c.log", "c.TXT", true, vistel::ui::mrNo, false},
                 {"d.log", "d.TXT", true, vistel::ui::mrYes, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.chosen);
        const std::string written = root_ / c.written;
        if (c.existing)
            std::ofstream(written) << "older";
        messages_.clear();
        answers_.clear();
        // The question contains the path and has no key in the list of `KeyOf`. Its full text is
        // rebuilt here with the path in place of %s and serves as the key. The rows with answer 0
        // script nothing because no question may come.
        if (c.answer)
            answers_[KeyOf(window_->Translator.Text(QStringLiteral("ProtocolFileExists"))
                               .replace(QStringLiteral("%s"), QString::fromStdString(written)))] = {c.answer};
        EXPECT_EQ(window_->SaveProtocol(QString::fromStdString(root_ / c.chosen)), c.saved);
        EXPECT_EQ(messages_.size(), c.existing ? 1u : 0u);
        // Opened in binary mode so that the CR LF line ends are compared as they stand in the
        // file.
        std::ifstream in(written, std::ios::binary);
        const std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // After a no the old content must be untouched, which also rules out that the file was
        // emptied before the question.
        EXPECT_EQ(content, c.saved ? "IDENT: \"LINE 3\"\r\nOK\r\n" : "older");
    }
}

// --- Password memory -----------------------------------------------------------------------

TEST_P(MonitorMenu, PasswordIsAskedOnceWithinFiveMinutesOfItsLastUse)
{
    Load(Plant().Build());
    // `DownloadWithPassword` is called directly here, without the menu whose opening queries the
    // monitor, so the test makes the status query itself.
    ASSERT_EQ(Model().QueryStatus(0), 0);
    User user;
    ASSERT_EQ(window_->DownloadWithPassword(), 0);
    EXPECT_EQ(user.passwordWindows, 1);
    // Each use gives it five minutes more.
    for (int i = 0; i < 3; ++i) {
        // One millisecond short of the limit, three times over. Counted from the first entry this
        // is almost three full periods, so the password survives only if each download restarts
        // the time.
        clock_->Advance(TPASSDLG::kValidMs - 1);
        ASSERT_EQ(window_->DownloadWithPassword(), 0);
        EXPECT_EQ(user.passwordWindows, 1);
    }
    // A full period without use: the password must be gone from the window itself, not merely
    // marked as expired.
    clock_->Advance(TPASSDLG::kValidMs);
    EXPECT_FALSE(PASSDLG->IsRemembered());
    EXPECT_TRUE(PASSDLG->Password().isEmpty());
    ASSERT_EQ(window_->DownloadWithPassword(), 0);
    EXPECT_EQ(user.passwordWindows, 2);

    // Stop takes a short password, which is not kept for the commands that need four.
    PASSDLG->ValidTimer();
    sim_.SetPassword("12");
    sim_.SetState(sim::MonitorState::Protective);
    // `User` types what the simulator was just given; the two must be changed together.
    user.password = QStringLiteral("12");
    window_->StoppItemClick();
    EXPECT_EQ(user.passwordWindows, 3);
    EXPECT_EQ(sim_.State(), sim::MonitorState::Configuration);
    // A two-character password was good enough for the stop but must not be offered to the next
    // command.
    EXPECT_FALSE(PASSDLG->IsRemembered());
    EXPECT_TRUE(messages_.empty());
}

TEST_P(MonitorMenu, PasswordChangeForgetsTheOldOneAndRemembersTheNew)
{
    Load(Plant().Build());
    ASSERT_EQ(Model().QueryStatus(0), 0);
    User user;
    ASSERT_EQ(window_->DownloadWithPassword(), 0);
    ASSERT_TRUE(PASSDLG->IsRemembered());
    // The window asks for the old password although one is remembered.
    user.newPassword = QStringLiteral("9876");
    window_->PasswordItemClick();
    // The first window belonged to the download, the second to the change.
    EXPECT_EQ(user.passwordWindows, 2);
    EXPECT_EQ(sim_.Password(), "9876");
    EXPECT_TRUE(PASSDLG->IsRemembered());
    EXPECT_EQ(PASSDLG->Password(), QStringLiteral("9876"));
    EXPECT_TRUE(PASSDLG->NewPasswordEdit()->text().isEmpty());
    EXPECT_TRUE(messages_.empty());
    // Proves the new password is the one in use: the simulator now accepts 9876 alone, and no
    // window opened in which it could have been typed.
    ASSERT_EQ(window_->DownloadWithPassword(), 0);
    EXPECT_EQ(user.passwordWindows, 2);
}

TEST_P(MonitorGates, ReadKeepsUnsavedChangesUnlessTheUserGivesThemUp)
{
    Load(Plant().Build());
    // Makes the loaded configuration modified, without which the read would have nothing to ask
    // about.
    Model().SetTitle("edited");
    ASSERT_TRUE(Model().IsModified());
    const ConfigurationImage before = Model().Image();
    Answers("TEXT_007", {vistel::ui::mrCancel});
    sim_.ClearLog();
    window_->ReadItemClick();
    EXPECT_EQ(messages_, std::vector<std::string>{"TEXT_007"});
    EXPECT_EQ(Model().Image(), before);
    EXPECT_FALSE(window_->CurrentFileName.isEmpty());
    // Cancelling must stop the command before the link is used: no read request may be among the
    // received lines.
    for (const sim::ReceivedLine& l : sim_.ReceivedLines())
        EXPECT_NE(l.text.substr(0, 2), "!R");

    // A read that fails gives up nothing either.
    Answers("TEXT_007", {vistel::ui::mrNo});
    // Leaves a read request without a reply. The second read further down succeeds, so this
    // silence does not outlast the failed attempt.
    sim_.Script("!R", {});
    messages_.clear();
    User user;
    window_->ReadItemClick();
    EXPECT_EQ(messages_, (std::vector<std::string>{"TEXT_007", "ERROR_006"}));
    // Although the user gave up the changes, the image must stay until the new one has arrived
    // completely.
    EXPECT_EQ(Model().Image(), before);
    EXPECT_TRUE(window_->CurrentFileName.endsWith(QLatin1String("plant.WQ3")));

    window_->ReadItemClick();
    EXPECT_NE(Model().GetTitle(), "edited");
    EXPECT_FALSE(Model().IsModified());
    // A configuration read from the monitor belongs to no file; keeping the old name would let a
    // later save overwrite plant.WQ3.
    EXPECT_TRUE(window_->CurrentFileName.isEmpty());
}

// --- The whole road ------------------------------------------------------------------------

TEST_P(MonitorMenu, MenuDrivesTheMonitorFromStatusToStop)
{
    ImageBuilder builder = Plant();
    // A title of its own makes the configuration recognisable when it is read back later.
    builder.Bytes(image::kTitle, "Press 4");
    Load(builder.Build());
    // A copy taken before the download, for comparison after the model has been emptied and filled
    // again.
    const ConfigurationImage loaded = Model().Image();
    QMenu* menu = window_->findChild<QMenu*>(QStringLiteral("MonitorMenu"));
    window_->MonitorMenuClick(menu->menuAction());
    EXPECT_EQ(Panel(2), Text("TEXT_016"));
    ASSERT_TRUE(Item("WriteItem")->isEnabled());
    if (!ScreenshotFolder().isEmpty()) {
        menu->popup(window_->mapToGlobal(QPoint(120, 20)));
        // Gives the popup time to appear and be painted before it is grabbed.
        QTest::qWait(300);
        // The open menu drawn where it shows over the window.
        QPixmap shot = window_->grab();
        QPainter painter(&shot);
        painter.drawPixmap(window_->mapFromGlobal(menu->pos()), menu->grab());
        painter.end();
        shot.save(ScreenshotFolder() + QStringLiteral("/monitor-menu-%1.png").arg(Adapter() ? "adapter" : "direct"));
        menu->hide();
    }

    // Write; no teaching; the protocol comes; the release is taken and start declined.
    window_->MonitorEntries.release = [](QString& name, QString& password) {
        name = QStringLiteral("Tester");
        password = QString::fromLatin1(kPassword);
        return int(vistel::ui::mrOk);
    };
    QStringList shown;
    window_->MonitorEntries.showProtocol = [&](const QStringList& lines) { shown = lines; };
    Answers("TEXT_022", {vistel::ui::mrNo});
    Answers("TEXT_021", {vistel::ui::mrOk});
    Answers("TEXT_020", {vistel::ui::mrNo});
    {
        User user;
        if (!ScreenshotFolder().isEmpty()) {
            sim::FaultSettings slow;
            // The simulator sends at the pace of a real line here, so the bar can be caught in
            // mid-transfer. Without screenshots the link runs at full speed to keep the test
            // short.
            slow.byte_time = sim::ByteTimeForBaud(Adapter() ? 19200 : 9600);
            sim_.SetFaults(slow);
            user.progressShot = ScreenshotFolder() + QStringLiteral("/progress-%1.png").arg(Adapter() ? "adapter" : "direct");
        }
        Item("WriteItem")->trigger();
        sim_.ClearFaults();
        EXPECT_EQ(user.passwordWindows, 1);
        // Two transfers under one command, in this order: the configuration goes out, then the
        // protocol comes in, each under its own title.
        EXPECT_EQ(user.progressCaptions,
                  (QStringList{Item("WriteItem")->statusTip(), Item("ProtokollGetItem")->statusTip()}));
    }
    // The order of the whole command: teach, release, start. Each question appears once, and
    // declining the start leaves the monitor in configuration mode.
    EXPECT_EQ(messages_, (std::vector<std::string>{"TEXT_022", "TEXT_021", "TEXT_020"}));
    EXPECT_EQ(sim_.CommitCount(), 1);
    EXPECT_TRUE(sim_.Validated());
    EXPECT_FALSE(shown.isEmpty());
    EXPECT_EQ(sim_.State(), sim::MonitorState::Configuration);

    // Read back into a new configuration.
    Model().NewConfiguration();
    messages_.clear();
    {
        User user;
        Item("ReadItem")->trigger();
        EXPECT_EQ(user.progressCaptions, QStringList{Item("ReadItem")->statusTip()});
    }
    EXPECT_EQ(Model().GetTitle(), "Press 4");
    // Compares the bytes from the device table up to the name table, the part of the image that
    // holds the devices.
    EXPECT_TRUE(std::equal(loaded.begin() + image::kDeviceTable, loaded.begin() + image::kNameTable,
                           Model().Image().begin() + image::kDeviceTable));
    EXPECT_TRUE(window_->CurrentFileName.isEmpty());
    EXPECT_TRUE(window_->ConfigLoaded);

    // Released: start is offered, then stop.
    window_->MonitorMenuClick(menu->menuAction());
    ASSERT_TRUE(Item("StartItem")->isEnabled());
    Item("StartItem")->trigger();
    EXPECT_EQ(sim_.State(), sim::MonitorState::Protective);
    EXPECT_EQ(Panel(2), Text("TEXT_015"));
    EXPECT_TRUE(Item("StoppItem")->isEnabled());
    EXPECT_EQ(window_->Button(QStringLiteral("StartStopButton"))->property("Tag").toInt(), 2);
    {
        User user;
        // Its Tag is 2 after the start, so the same click that would start a released monitor now
        // stops it.
        window_->StartStopButtonClick();
        EXPECT_EQ(user.passwordWindows, 0);  // remembered from the download
        EXPECT_EQ(user.progressCaptions, QStringList{Item("StoppItem")->statusTip()});
    }
    EXPECT_EQ(sim_.State(), sim::MonitorState::Configuration);
    EXPECT_EQ(Panel(2), Text("TEXT_016"));
    EXPECT_FALSE(Item("DiagnoseItem")->isChecked());
}

// --- Diagnosis display ------------------------------------------------------------------------

TEST_P(MonitorGates, DiagnosisThatCannotStartDoesNotLookAsIfItRan)
{
    Load(Plant().Build());
    sim_.SetState(sim::MonitorState::Protective);
    // The query needs the link itself, so it has to come before the link is claimed.
    window_->MonitorMenuClick(window_->findChild<QMenu*>(QStringLiteral("MonitorMenu"))->menuAction());
    ASSERT_TRUE(Item("DiagnoseItem")->isEnabled());
    // The link is taken (as by a worker): the model reports the refusal, and everything stays off.
    ASSERT_TRUE(Tools().ClaimLink());
    Item("DiagnoseItem")->trigger();
    // Given back at once, before the checks, so the link is free again whatever they find.
    Tools().ReleaseLink();
    EXPECT_EQ(messages_, std::vector<std::string>{"ERROR_000"});
    // The display timer, the check marks of entry and button, and the commands that a running
    // diagnosis would lock are looked at one by one, as each is set separately in the window.
    EXPECT_FALSE(MainWindowTestAccess::DiagnoseAnzeige(*window_)->isActive());
    EXPECT_FALSE(Item("DiagnoseItem")->isChecked());
    EXPECT_FALSE(window_->Button(QStringLiteral("DiagnoseButton"))->isChecked());
    EXPECT_TRUE(window_->ComPortMenu()->menuAction()->isEnabled());
    EXPECT_TRUE(Item("FileSaveItem")->isEnabled());
    EXPECT_TRUE(Item("StoppItem")->isEnabled());
}

TEST_P(MonitorGates, LostLinkDuringDiagnosisAsksOnceWithOneDialog)
{
    Load(Plant().Build());
    // A reference into the model: writing to it plays the part of the diagnosis reader, which
    // would leave its result there.
    asi::MonitorStatus& status = Model().Status();
    // The first two rows lose the link in protective operation and ask; cancel keeps the display
    // on, yes turns it off. In the third the monitor was found in configuration mode, so the
    // diagnosis ends without a question.
    const struct {
        const char* name;
        int monitorState;  // as the diagnosis reader's status query found it
        int answer;        // of the link-lost box
        bool asked;
        bool stillOn;
    } cases[] = {{"closed", asi::StateProtective, vistel::ui::mrCancel, true, true},
                 {"confirmed", asi::StateProtective, vistel::ui::mrYes, true, false},
                 {"back in configuration mode", asi::StateConfiguration, vistel::ui::mrYes, false, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        messages_.clear();
        Answers("ERROR_022", {c.answer});
        MainWindowTestAccess::DiagnoseAnzeige(*window_)->start();  // as if the reader ran
        // Set to false so that the true expected below must come from the lost link.
        MainWindowTestAccess::DiagnosisRestart(*window_) = false;
        // Puts something other than zero into the diagnosis data, so that the monitor CRC of 0
        // expected below is more than an untouched start value.
        OASiKonfigurationTestAccess::DiagnosisStatus(Model()).bytes[0] = 0x34;
        status.diagnosisResult = asi::LinkNoReply;
        status.diagnosisState = c.monitorState;
        // Runs one tick by hand instead of waiting for the timer, so exactly one evaluation of the
        // prepared status is tested.
        window_->DiagnoseAnzeigeTimer();
        EXPECT_EQ(messages_, c.asked ? std::vector<std::string>{"ERROR_022"} : std::vector<std::string>{});
        EXPECT_EQ(MainWindowTestAccess::DiagnoseAnzeige(*window_)->isActive(), c.stillOn);
        EXPECT_TRUE(MainWindowTestAccess::DiagnosisRestart(*window_));
        EXPECT_EQ(Model().GetMonitorCrc(), 0);
        if (c.stillOn) {
            EXPECT_FALSE(Item("WriteItem")->isEnabled());
        }
        // The first row leaves the display running; stopping it here keeps a real tick out of the
        // next row.
        MainWindowTestAccess::DiagnoseAnzeige(*window_)->stop();
    }
    // Two rows asked, yet one dialog object exists: it is created once and used again.
    EXPECT_EQ(window_->findChildren<vistel::ui::MessageBox*>(QStringLiteral("LinkLostDialog")).size(), 1);
    status.diagnosisResult = 0;
}

TEST_P(MonitorGates, DiagnosisOfAnotherConfigurationOpensTheRecentFileWithItsCrc)
{
    const std::string inMonitor = root_ / "in-monitor.WQ3";
    // Opening this file first puts it among the recent files; opening the second makes it the
    // current one. The diagnosis can then find the first by its CRC.
    Load(Plant().Bytes(image::kTitle, "in the monitor").Build(), "in-monitor.WQ3");
    Load(Plant().Bytes(image::kTitle, "other").Build(), "other.WQ3");
    ASSERT_EQ(Model().GetTitle(), "other");
    const std::uint16_t crc = OASiKonfiguration::GetFileCrc(inMonitor, false);
    // With equal CRCs the window would have no reason to look for another file and the test would
    // show nothing.
    ASSERT_NE(crc, Model().GetImageCrc(false));
    ASSERT_EQ(Model().QueryStatus(0), 0);  // firmware 2.03: layout 2

    // Low byte first: a CRC of 0x1234 would be stored as 0x34, then 0x12.
    OASiKonfigurationTestAccess::DiagnosisStatus(Model()).bytes[0] = std::uint8_t(crc);
    OASiKonfigurationTestAccess::DiagnosisStatus(Model()).bytes[1] = std::uint8_t(crc >> 8);
    Model().Status().diagnosisResult = 0;
    MainWindowTestAccess::DiagnoseAnzeige(*window_)->start();
    // Marks the diagnosis as just begun, the state in which the tick compares the monitor's CRC
    // with the loaded configuration.
    MainWindowTestAccess::DiagnosisRestart(*window_) = true;
    window_->DiagnoseAnzeigeTimer();
    EXPECT_EQ(Model().GetTitle(), "in the monitor");
    EXPECT_EQ(window_->CurrentFileName, QString::fromStdString(inMonitor));
    // The file was found, so the message ERROR_013 must not appear.
    EXPECT_EQ(std::count(messages_.begin(), messages_.end(), "ERROR_013"), 0);
}

// Each test of this suite runs once per kind of link, and `GetParam` in the fixture returns the
// value given here.
INSTANTIATE_TEST_SUITE_P(BothLinks, MonitorMenu, testing::Values(LinkKind::Direct, LinkKind::Adapter), KindName);
// The alias names the same fixture but forms a suite of its own, so a test moves between one and
// two runs just by the name in its TEST_P.
INSTANTIATE_TEST_SUITE_P(DirectLink, MonitorGates, testing::Values(LinkKind::Direct), KindName);

// --- Diagnosis display ------------------------------------------------------------------------

TEST(DiagnosisDisplay, BorderClassOfEveryState)
{
    // Pairs of state and border class. States 0, 1 and 7 share class 2, and 4 and 8 share class 3;
    // values without a meaning here, such as 2, 255 and -1, fall back to class 0.
    const struct {
        int state;
        int border;
    } cases[] = {{0, 2}, {1, 2}, {7, 2}, {4, 3}, {8, 3}, {64, 4}, {128, 4}, {96, 1}, {2, 0}, {255, 0}, {-1, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(THauptFenster::DiagnosisStateToBorderClass(c.state), c.border) << c.state;
}

TEST(DiagnosisDisplay, BlinkingStatesShowSteadyUnlessTheirClassShows)
{
    // States 1, 8 and 128 are shown as 96 until class 1, the class of 96, is the current one;
    // state 7 is shown as 4 until class 3, the class of 4, is. So 7 in class 2 gives 4, and in
    // class 3 it stays 7. The steady states 0, 4, 64 and 96 come back unchanged.
    const struct {
        int state;
        int currentClass;
        int shown;
    } cases[] = {{1, 0, 96}, {1, 1, 1}, {8, 3, 96}, {8, 1, 8}, {128, 4, 96}, {128, 1, 128},
                 {7, 2, 4},  {7, 3, 7}, {4, 0, 4},  {0, 2, 0}, {64, 4, 64},  {96, 1, 96}};
    for (const auto& c : cases)
        EXPECT_EQ(THauptFenster::NormalizeDiagnosisState(c.state, c.currentClass), c.shown)
            << c.state << " in class " << c.currentClass;
}

}  // namespace
