// The small dialogs: release, code entry, conflict notice, start assistant, about box, the
// check messages and the address view.
#include <QCheckBox>
#include <QDir>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "DialogHost.h"
#include "Form.h"
#include "ImageBuilder.h"
#include "MessageBox.h"
#include "OASiKonfiguration.h"
#include "TAdressInfoDlg.h"
#include "TCheckConfigDlg.h"
#include "TCodeEditDlg.h"
#include "TConflictDlg.h"
#include "TFreigabeDlg.h"
#include "TInfoDialog.h"
#include "TPASSDLG.h"
#include "TSTARTDLG.h"

using namespace vistel::ui;

namespace {

// Message boxes answered and recorded instead of shown.
class SmallDialogsTest : public ::testing::Test {
protected:
    // Starts from default services, so that a callback set by one test cannot reach the next. The
    // hook writes into this fixture and returns `answer` as the button pressed.
    void SetUp() override
    {
        DialogServices() = DialogHost{};
        SetMessageHook([this](const MessageRecord& m) {
            messages.push_back(m.text);
            return answer;
        });
    }
    void TearDown() override
    {
        // The hook holds a pointer to this fixture, and callbacks in the services may hold
        // references to locals of the test, so both go before the fixture is destroyed.
        SetMessageHook({});
        DialogServices() = DialogHost{};
    }
    // The texts of the message boxes in the order they came up.
    QStringList messages;
    int answer = mrOk;
};

// Replaces the password window's clock, so that a test decides when the validity ends. `started`
// holds the running time in milliseconds and is -1 while stopped, which is also what IsActive
// looks at.
class ManualTimer : public TPASSDLG::ValidityTimer {
public:
    void Start(int ms, std::function<void()> expired) override
    {
        started = ms;
        expired_ = std::move(expired);
    }
    void Stop() override { started = -1; }
    bool IsActive() const override { return started >= 0; }
    void Expire()
    {
        // Marked as stopped before the callback runs, so a callback that starts the timer again is
        // not undone afterwards.
        started = -1;
        if (expired_) expired_();
    }
    int started = -1;

private:
    std::function<void()> expired_;
};

// --- Release -------------------------------------------------------------------------------

TEST_F(SmallDialogsTest, ReleaseOkChecksNameAndReservedPassword)
{
    struct Case {
        const char* name;
        const char* password;
        int result;
        QStringList messages;
    };
    // A name needs two characters, and the reserved password is refused in upper case only:
    // "KELPA" fails where "kelpa" passes. A refused OK leaves the modal result at mrNone.
    const Case cases[] = {
        {"A", "abcd", mrNone, {"TEXT_030"}},
        {"AB", "abcd", mrOk, {}},
        {"", "", mrNone, {"TEXT_030"}},
        {"Meier", "KELPA", mrNone, {"TEXT_061"}},
        {"A", "KELPA", mrNone, {"TEXT_030", "TEXT_061"}},  // both checks run
        {"Meier", "kelpa", mrOk, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name + std::string("/") + c.password);
        messages.clear();
        TFreigabeDlg dlg;
        // A marker that tells "RememberPassword was not called" from "called with an empty text".
        QString remembered = QStringLiteral("none");
        dlg.RememberPassword = [&](const QString& p) { remembered = p; };
        dlg.show();
        dlg.E_NAME->setText(QString::fromLatin1(c.name));
        dlg.E_PASSWORT->setText(QString::fromLatin1(c.password));
        dlg.OKBtn->click();
        EXPECT_EQ(dlg.ModalResult(), c.result);
        EXPECT_EQ(dlg.isVisible(), c.result != mrOk);  // a refused OK keeps the dialog open
        EXPECT_EQ(messages, c.messages);
        EXPECT_EQ(remembered, c.result == mrOk ? QString::fromLatin1(c.password) : QStringLiteral("none"));
    }
}

TEST_F(SmallDialogsTest, ReleaseFieldsTakeAtMostEightLettersOrDigits)
{
    TFreigabeDlg dlg;
    int beeps = 0;
    dlg.Beep = [&] { ++beeps; };
    dlg.show();
    for (QLineEdit* edit : {dlg.E_NAME, dlg.E_PASSWORT}) {
        SCOPED_TRACE(edit->objectName().toStdString());
        beeps = 0;
        edit->setFocus();
        // Eleven characters are typed and eight stay. The beep counter is not reset afterwards, so
        // the count of 3 below also shows that the three surplus characters make no sound.
        QTest::keyClicks(edit, QStringLiteral("ab12cdefXYZ"));
        EXPECT_EQ(edit->text(), QStringLiteral("ab12cdef"));
        edit->clear();
        QTest::keyClicks(edit, QStringLiteral("ab"));
        // Placed between the two letters, so that a cursor which jumps to the end after the
        // refused character would be noticed (2 instead of 1).
        edit->setCursorPosition(1);
        QTest::keyClicks(edit, QStringLiteral("-"));
        EXPECT_EQ(edit->text(), QStringLiteral("ab"));
        EXPECT_EQ(edit->cursorPosition(), 1);
        QTest::keyClicks(edit, QStringLiteral(";"));
        // Sent as an event with its text, because the key click helpers work from ASCII characters
        // and there is none for this letter.
        QTest::sendKeyEvent(QTest::Click, edit, Qt::Key_unknown, QStringLiteral("ä"), Qt::NoModifier);
        EXPECT_EQ(edit->text(), QStringLiteral("ab"));
        // One beep each for "-", ";" and the umlaut.
        EXPECT_EQ(beeps, 3);
    }
    EXPECT_EQ(dlg.E_PASSWORT->echoMode(), QLineEdit::Password);

    std::vector<int> topics;
    DialogServices().ShowHelpTopic = [&](int t) { topics.push_back(t); };
    QTest::keyClick(dlg.E_NAME, Qt::Key_F1);
    EXPECT_EQ(topics, std::vector<int>{7000});
}

TEST_F(SmallDialogsTest, ReleaseShowsEmptyFieldsBesideTheProtocol)
{
    TFreigabeDlg dlg;
    dlg.ProtocolLines = {QStringLiteral("CONFIGURATION 1"), QStringLiteral("CRC 0x1234")};
    // Old contents are put in before show to prove that showing clears them.
    dlg.E_NAME->setText(QStringLiteral("old"));
    dlg.E_PASSWORT->setText(QStringLiteral("old"));
    dlg.show();
    EXPECT_TRUE(dlg.E_NAME->text().isEmpty());
    EXPECT_TRUE(dlg.E_PASSWORT->text().isEmpty());
    ASSERT_NE(dlg.ProtocolView(), nullptr);
    EXPECT_TRUE(dlg.ProtocolView()->isVisible());
    EXPECT_TRUE(dlg.ProtocolView()->Memo()->isReadOnly());
    EXPECT_EQ(dlg.ProtocolView()->Memo()->toPlainText(), QStringLiteral("CONFIGURATION 1\nCRC 0x1234"));
    dlg.CancelBtn->click();
    EXPECT_EQ(dlg.ModalResult(), mrCancel);
    // The view belongs to the release dialog's run: it disappears with the dialog, although Cancel
    // was pressed in the other window.
    EXPECT_FALSE(dlg.ProtocolView()->isVisible());

    // A protocol window of the program's own takes the place of the view.
    TFreigabeDlg other;
    QWidget* beside = nullptr;
    // With this callback set, the dialog passes itself as the window to stand beside and creates
    // no view, so ProtocolView stays null.
    other.ShowProtocol = [&](QWidget* w) { beside = w; };
    other.show();
    EXPECT_EQ(beside, &other);
    EXPECT_EQ(other.ProtocolView(), nullptr);
}

TEST_F(SmallDialogsTest, ReleasePasswordIsRememberedByThePasswordWindow)
{
    auto timer = std::make_unique<ManualTimer>();
    // Kept before the ownership moves into the password window. The pointer is good as long as
    // `passwords` lives.
    ManualTimer* clock = timer.get();
    TPASSDLG passwords(nullptr, std::move(timer));
    // The release dialog finds the password window through this global. The old value is put back
    // at the end, because `passwords` is a local and would leave the global dangling.
    TPASSDLG* saved = PASSDLG;
    PASSDLG = &passwords;

    QString name, password;
    // Queued before the modal call below, which blocks: the timer fires inside the dialog's own
    // event loop, when FreigabeDlg() already gives the dialog being shown.
    QTimer::singleShot(0, [] {
        TFreigabeDlg* dlg = FreigabeDlg();
        dlg->E_NAME->setText(QStringLiteral("Meier"));
        dlg->E_PASSWORT->setText(QStringLiteral("geheim1"));
        dlg->OKBtn->click();
    });
    EXPECT_EQ(ExecuteFreigabeDlg(nullptr, {}, name, password), mrOk);
    EXPECT_EQ(name, QStringLiteral("Meier"));
    EXPECT_EQ(password, QStringLiteral("geheim1"));
    EXPECT_TRUE(passwords.IsRemembered());
    EXPECT_EQ(passwords.Password(), QStringLiteral("geheim1"));
    EXPECT_EQ(clock->started, TPASSDLG::kValidMs);
    // The release dialog keeps no copy of it.
    EXPECT_TRUE(FreigabeDlg()->E_PASSWORT->text().isEmpty());
    // Ends the validity at once; the window must then have forgotten the password without any real
    // time passing.
    clock->Expire();
    EXPECT_FALSE(passwords.IsRemembered());

    QTimer::singleShot(0, [] { FreigabeDlg()->CancelBtn->click(); });
    // Cancel must leave the caller's variables alone, so they get a recognisable value first.
    name = password = QStringLiteral("kept");
    EXPECT_EQ(ExecuteFreigabeDlg(nullptr, {}, name, password), mrCancel);
    EXPECT_EQ(name, QStringLiteral("kept"));
    EXPECT_FALSE(passwords.IsRemembered());
    PASSDLG = saved;
}

// --- Code entry ----------------------------------------------------------------------------

TEST_F(SmallDialogsTest, CodeEntryShowsAndReadsEightHexCharacters)
{
    TCodeEditDlg dlg;
    dlg.SetAddress(17);
    // Decimal for 0x12345678, which makes the digits in the text easy to compare. The code is
    // unsigned and shown in upper case, filled up with zeros to eight places: 0xAB becomes
    // 000000AB.
    dlg.SetCode(305419896);
    EXPECT_EQ(dlg.ST_SAFE_ADR->text(), QStringLiteral("17"));
    EXPECT_EQ(dlg.CodeText(), QStringLiteral("12345678"));
    EXPECT_EQ(dlg.GetCode(), 305419896u);
    dlg.SetCode(0xAB);
    EXPECT_EQ(dlg.CodeText(), QStringLiteral("000000AB"));

    QTimer::singleShot(0, [&] {
        // Fewer than eight characters are accepted too and read as the low digits: CAFE gives
        // 0x0000CAFE.
        dlg.ME_CODE->setText(QStringLiteral("CAFE"));
        dlg.OKBtn->click();
    });
    EXPECT_EQ(dlg.ShowModal(), mrOk);
    EXPECT_EQ(dlg.GetCode(), 0xCAFEu);

    // Has a leading zero digit, so the OK path below also proves that an unchanged code survives
    // the way to text and back.
    std::uint32_t code = 0x0F0F0F0F;
    QTimer::singleShot(0, [] { CodeEditDlg()->CancelBtn->click(); });
    EXPECT_EQ(ExecuteCodeEditDlg(5, code), mrCancel);
    EXPECT_EQ(code, 0x0F0F0F0Fu);
    QTimer::singleShot(0, [] { CodeEditDlg()->OKBtn->click(); });
    EXPECT_EQ(ExecuteCodeEditDlg(5, code), mrOk);
    EXPECT_EQ(code, 0x0F0F0F0Fu);
}

// A refused character has three effects: the old text returns, the field turns red and OK is
// switched off. The next valid character has to take back the last two.
TEST_F(SmallDialogsTest, CodeEntryUndoesANonHexCharacterAndDisablesOk)
{
    TCodeEditDlg dlg;
    int beeps = 0;
    dlg.Beep = [&] { ++beeps; };
    dlg.SetCode(0x12345678);
    dlg.show();
    dlg.ME_CODE->setFocus();
    dlg.ME_CODE->setCursorPosition(5);
    QTest::keyClicks(dlg.ME_CODE, QStringLiteral("G"));
    EXPECT_EQ(beeps, 1);
    EXPECT_EQ(dlg.CodeText(), QStringLiteral("12345678"));
    EXPECT_FALSE(dlg.OKBtn->isEnabled());
    EXPECT_EQ(dlg.ME_CODE->palette().color(QPalette::Base), QColor(Qt::red));

    // A hexadecimal character is taken (upper case) and makes OK usable again.
    dlg.ME_CODE->setCursorPosition(5);
    QTest::keyClicks(dlg.ME_CODE, QStringLiteral("a"));
    EXPECT_EQ(beeps, 1);
    // The new character overwrites and does not insert, so the length stays eight. The expected
    // text has it in the first place, 1 becoming A, although the cursor was set to 5 before.
    EXPECT_EQ(dlg.CodeText(), QStringLiteral("A2345678"));
    EXPECT_EQ(dlg.GetCode(), 0xA2345678u);
    EXPECT_TRUE(dlg.OKBtn->isEnabled());
    EXPECT_NE(dlg.ME_CODE->palette().color(QPalette::Base), QColor(Qt::red));
}

// --- Conflict notice -----------------------------------------------------------------------

TEST_F(SmallDialogsTest, ConflictNoticeShowsTheCollidingWordsAndShrinks)
{
    OASiKonfiguration model;
    model.Image() = ImageBuilder()
                        .Device(2, kTypeEdmTwoSlaves)
                        .RecordByte(2, 4, 9)
                        .RecordByte(2, 6, 0x80 | 12)    // A slave 12
                        .RecordByte(2, 7, 0x04 | 0x08 | 2)  // Out-2, inverted
                        .RecordByte(2, 14, 0xC0 | 5)    // B slave 5
                        .RecordByte(2, 15, 1)           // In-1
                        .Build();
    const DeviceRecord* record = model.GetDevice(2);
    TConflictDlg dlg;
    int waited = 0;
    dlg.Wait = [&](int ms) { waited += ms; };
    // Measured before the first ShowConflict, because that call moves the group boxes.
    const int safeTop = dlg.GB_SAFE_ADR->y();
    const int stdTop = dlg.GB_STD_ADR->y();
    const int std2Top = dlg.GB_STD_ADR2->y();
    // Distances from top to top, so they include the gap below a box. These are the amounts by
    // which the boxes further down move up when one is hidden.
    const int safeH = stdTop - safeTop;
    const int stdH = std2Top - stdTop;
    // The height with all three boxes; the shorter forms are worked out from it.
    const int full = dlg.DesignHeight();

    struct Case {
        int flags;
        bool safe, standard, second;
        int stdTop, std2Top, height;
    };
    // Hidden boxes close up. With flag 2 the safe box is gone, so the first standard box moves up
    // by safeH, and the height also loses the second standard box: full - safeH - stdH. With flag
    // 1 both standard boxes go, hence 2 * stdH; the second one counts as tall as the first.
    const Case cases[] = {
        {7, true, true, true, stdTop, std2Top, full},
        {2, false, true, false, stdTop - safeH, std2Top - safeH, full - safeH - stdH},
        {1, true, false, false, stdTop, std2Top - stdH, full - 2 * stdH},
        {4, false, false, true, stdTop - safeH, std2Top - safeH - stdH, full - safeH - stdH},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flags);
        waited = 0;
        // The notice has no answer to give: it comes back with mrCancel after the wait and stays
        // open without being modal. The same dialog runs through all cases, so a layout shrunk by
        // one case must be restored by the next.
        EXPECT_EQ(dlg.ShowConflict(&model, record, c.flags), mrCancel);
        EXPECT_EQ(waited, TConflictDlg::kShowMs);
        EXPECT_TRUE(dlg.isVisible());
        EXPECT_FALSE(dlg.isModal());
        EXPECT_EQ(dlg.GB_SAFE_ADR->isVisibleTo(&dlg), c.safe);
        EXPECT_EQ(dlg.GB_STD_ADR->isVisibleTo(&dlg), c.standard);
        EXPECT_EQ(dlg.GB_STD_ADR2->isVisibleTo(&dlg), c.second);
        // The position of a hidden box does not matter and is not checked, although the table
        // carries a number for it.
        if (c.standard) {
            EXPECT_EQ(dlg.GB_STD_ADR->y(), c.stdTop);
        }
        if (c.second) {
            EXPECT_EQ(dlg.GB_STD_ADR2->y(), c.std2Top);
        }
        EXPECT_EQ(dlg.height(), c.height);
        EXPECT_EQ(dlg.ST_SAFE_ADR->text(), c.safe ? QStringLiteral("9") : QString());
        // Hidden again so that the visibility check of the next case proves a new show.
        dlg.hide();
    }
    // The texts of the words: kind, address, bit and inversion.
    dlg.ShowConflict(&model, record, 7);
    EXPECT_EQ(dlg.LB_ADR_MESSAGE->text(), QStringLiteral("TEXT_082"));  // no language service: the key
    EXPECT_EQ(dlg.ST_STD_ADR->text(), QStringLiteral("12"));
    EXPECT_TRUE(dlg.RB_ASLAVE->isChecked());
    // Byte 7 is 0x04 | 0x08 | 2: the parts give output, inverted and bit 2. Byte 15 is just 1,
    // which reads as input bit 1 without inversion.
    EXPECT_EQ(dlg.ST_BIT_ADR->text(), QStringLiteral("Out-2"));
    EXPECT_TRUE(dlg.CB_INVERT->isChecked());
    EXPECT_EQ(dlg.ST_STD_ADR2->text(), QStringLiteral("5"));
    EXPECT_TRUE(dlg.RB_BSLAVE2->isChecked());
    EXPECT_EQ(dlg.ST_BIT_ADR2->text(), QStringLiteral("In-1"));
    EXPECT_FALSE(dlg.CB_INVERT2->isChecked());
    EXPECT_FALSE(dlg.RB_ASLAVE->isEnabled());
    dlg.hide();

    // Nothing to tell: nothing shown, no wait.
    waited = 0;
    // No flags, no model or no record each end the call before the dialog is shown; the result is
    // the same mrCancel as after a real notice.
    EXPECT_EQ(dlg.ShowConflict(&model, record, 0), mrCancel);
    EXPECT_EQ(dlg.ShowConflict(nullptr, record, 2), mrCancel);
    EXPECT_EQ(dlg.ShowConflict(&model, nullptr, 2), mrCancel);
    EXPECT_EQ(waited, 0);
    EXPECT_FALSE(dlg.isVisible());
}

// --- Start assistant -----------------------------------------------------------------------

TEST_F(SmallDialogsTest, StartAssistantDisablesWhatTheMonitorStatusRulesOut)
{
    struct Case {
        int status;
        bool enabled[kStartOptionCount];
    };
    // The columns follow the option order. Status 0 rules out the first option and 6 the last; the
    // other values tried, -1 among them, rule out both.
    const Case cases[] = {
        {0, {false, true, true, true}},   // configuration mode
        {6, {true, true, true, false}},   // protective operation
        {1, {false, true, true, false}},  // no answer
        {9, {false, true, true, false}},
        {-1, {false, true, true, false}},
    };
    // One dialog serves all cases, so each call must also enable again what the previous status
    // had ruled out: the last option goes off at 6 after being on at 0, the first comes on.
    TSTARTDLG dlg;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.status);
        dlg.DisableOptionsForStatus(c.status);
        for (int i = 0; i < kStartOptionCount; ++i)
            EXPECT_EQ(dlg.STARTDLG_RG_OPTIONEN->ItemButton(i)->isEnabled(), c.enabled[i]) << i;
    }
    // A last choice that is now ruled out never runs: the new configuration takes its place.
    dlg.DisableOptionsForStatus(6);
    // Available at status 6 but not at 0, so the call below has to move the choice. Opening a file
    // is possible at either status and therefore stays chosen at 1.
    dlg.STARTDLG_RG_OPTIONEN->SetItemIndex(kStartDiagnosis);
    dlg.DisableOptionsForStatus(0);
    EXPECT_EQ(dlg.ChosenOption(), kStartNewConfiguration);
    dlg.STARTDLG_RG_OPTIONEN->SetItemIndex(kStartOpenFile);
    dlg.DisableOptionsForStatus(1);
    EXPECT_EQ(dlg.ChosenOption(), kStartOpenFile);
}

TEST_F(SmallDialogsTest, StartAssistantVersionNoteAndShowAtStart)
{
    QTemporaryDir manuals;
    ASSERT_TRUE(manuals.isValid());
    QStringList opened;
    // Starts as true and the option as -1, so that a value written by OK and a value left alone by
    // Cancel can both be recognised.
    bool showAtStart = true;
    int option = -1;

    // No note: the button is off.
    QTimer::singleShot(0, [] {
        // The same dialog object is used by ExecuteStartDlg, whose event loop runs this lambda.
        TSTARTDLG* dlg = STARTDLG();
        EXPECT_FALSE(dlg->VersionBtn->isEnabled());
        EXPECT_TRUE(dlg->STARTDLG_CB_SHOW->isChecked());
        dlg->STARTDLG_CB_SHOW->setChecked(false);
        dlg->STARTDLG_RG_OPTIONEN->ItemButton(kStartOpenFile)->click();
        dlg->OKBtn->click();
    });
    // Records the file instead of opening a viewer. It is passed to both runs, so the one entry
    // checked at the end also shows that the first run opened nothing.
    auto open = [&](const QString& f) { opened << f; };
    EXPECT_EQ(ExecuteStartDlg(nullptr, 0, manuals.path(), QStringLiteral("version.pdf"), open, showAtStart, option),
              mrOk);
    EXPECT_FALSE(showAtStart);
    EXPECT_EQ(option, kStartOpenFile);

    // The note is found whatever its letter case, and opened by the button.
    QFile note(manuals.filePath(QStringLiteral("VERSION.PDF")));
    ASSERT_TRUE(note.open(QIODevice::WriteOnly));
    note.close();
    QTimer::singleShot(0, [] {
        TSTARTDLG* dlg = STARTDLG();
        EXPECT_TRUE(dlg->VersionBtn->isEnabled());
        EXPECT_FALSE(dlg->STARTDLG_CB_SHOW->isChecked());
        dlg->VersionBtn->click();
        // Set just before Cancel: the change is visible in the dialog but must not reach
        // `showAtStart`, which is still false from the first run.
        dlg->STARTDLG_CB_SHOW->setChecked(true);
        dlg->CancelBtn->click();
    });
    option = -1;
    EXPECT_EQ(ExecuteStartDlg(nullptr, 6, manuals.path(), QStringLiteral("version.pdf"), open, showAtStart, option),
              mrCancel);
    EXPECT_EQ(opened, QStringList{note.fileName()});
    EXPECT_FALSE(showAtStart);  // cancel keeps the check mark
    EXPECT_EQ(option, -1);
}

// --- About box -----------------------------------------------------------------------------

QImage Filled(QColor colour)
{
    // One colour throughout, so a single pixel is enough to tell which picture is shown.
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

TEST_F(SmallDialogsTest, AboutBoxRotatesTheLogosAndFallsBackToTheBackground)
{
    QTemporaryDir program;
    ASSERT_TRUE(QDir(program.path()).mkdir(QStringLiteral("bitmaps")));  // any letter case
    const QString folder = program.filePath(QStringLiteral("bitmaps"));
    // The two logos differ in the case of their names and endings on purpose; the lookup must find
    // both. There is no number 02, which ends the rotation.
    ASSERT_TRUE(Filled(Qt::red).save(folder + QStringLiteral("/FIRMA_00.bmp"), "BMP"));
    ASSERT_TRUE(Filled(Qt::blue).save(folder + QStringLiteral("/firma_01.BMP"), "BMP"));

    TInfoDialog dlg;
    dlg.ProgramFolder = program.path();
    dlg.BackgroundPicture = [] { return QPixmap::fromImage(Filled(Qt::green)); };
    auto logo = [&] { return dlg.FirmenLogo->pixmap().toImage().pixelColor(0, 0); };
    // Showing takes the first step itself: logo 00 appears and the counter goes to 1, before the
    // timer has fired once.
    dlg.show();  // one step at once
    EXPECT_TRUE(dlg.LogoTimer->isActive());
    EXPECT_EQ(dlg.LogoTimer->interval(), 1000);
    EXPECT_EQ(logo(), QColor(Qt::red));
    EXPECT_EQ(dlg.MonitorImage->pixmap().toImage().pixelColor(0, 0), QColor(Qt::green));
    EXPECT_TRUE(dlg.INFO_Memo2->isVisibleTo(&dlg));

    struct Step {
        QColor shown;
        int counter;
    };
    // Continues from counter 1. Step one shows 01 and counts to 2. Step two finds no 02, so the
    // blue logo stays and the counter returns to 0. Steps three and four show 00 and 01 again.
    const Step steps[] = {{Qt::blue, 2}, {Qt::blue, 0}, {Qt::red, 1}, {Qt::blue, 2}};
    for (const Step& s : steps) {
        dlg.LogoTimerTimer();
        EXPECT_EQ(logo(), s.shown);
        EXPECT_EQ(dlg.LogoCounter(), s.counter);
    }
    dlg.OKButton->click();
    EXPECT_EQ(dlg.ModalResult(), mrOk);
    // The timer must not run on behind a closed dialog.
    EXPECT_FALSE(dlg.LogoTimer->isActive());

    // "Info.BMP" wins over the background; the counter goes on from where it was.
    ASSERT_TRUE(Filled(Qt::yellow).save(folder + QStringLiteral("/INFO.bmp"), "BMP"));
    // With an OEM id set, the second memo is hidden; without one it was visible above.
    dlg.OemId = QStringLiteral("MELDRAN");
    dlg.show();
    EXPECT_EQ(dlg.MonitorImage->pixmap().toImage().pixelColor(0, 0), QColor(Qt::yellow));
    EXPECT_EQ(dlg.LogoCounter(), 0);  // counter 2 was not found
    EXPECT_FALSE(dlg.INFO_Memo2->isVisibleTo(&dlg));
}

// --- Check messages and the address view ----------------------------------------------------

TEST_F(SmallDialogsTest, CheckMessagesTakeListedLinesAndOpenTheirHelp)
{
    std::vector<int> topics;
    DialogServices().ShowHelpTopic = [&](int t) { topics.push_back(t); };
    TCheckConfigDlg dlg;
    // The findings go into the memo line by line with their tabs kept, and the window opens
    // without a separate show.
    dlg.ShowFindings(QStringList{QStringLiteral("E009:\tCE_001"), QStringLiteral("E059:\tTür")});
    EXPECT_TRUE(dlg.isVisible());
    EXPECT_EQ(dlg.Memo->toPlainText(), QStringLiteral("E009:\tCE_001\nE059:\tTür"));
    QTest::keyClick(dlg.Memo, Qt::Key_F1);
    EXPECT_EQ(topics, std::vector<int>{5000});
}

TEST_F(SmallDialogsTest, AddressViewListsTheUsageKeysOfBothCircuits)
{
    struct Case {
        int code;
        const char* key;
    };
    // Codes without a meaning of their own get the text "not defined", here 13 just after the last
    // low code and 254 just before the monitor's 255.
    const Case cases[] = {{0, "ADDR_CONF_EMPTY"},       {2, "ADDR_CONF_USED_SCIN"},  {11, "ADDR_CONF_USED_NTC_AB"},
                          {12, "ADDR_CONF_OUTPUT_SCIN"}, {255, "ADDR_CONF_MONITOR"},  {13, "not defined"},
                          {254, "not defined"}};
    for (const Case& c : cases) EXPECT_STREQ(AddressUsageKey(static_cast<std::uint8_t>(c.code)), c.key) << c.code;

    OASiKonfiguration model;
    // The third argument puts address 31 into the second circuit, which is why it is looked up in
    // ListBox2 below.
    model.Image() = ImageBuilder().Slave(3, 2).Slave(31, 255, true).Build();
    TAdressInfoDlg dlg;
    // A refresh of a hidden dialog must do nothing; here no model is bound yet either.
    dlg.Timer1Timer();  // not shown: nothing
    EXPECT_EQ(dlg.ListBox1->count(), 0);
    dlg.Bind(&model);
    dlg.show();
    dlg.Timer1Timer();
    // One row per address from 0 to 31, so the row index is the address. Numbers are filled up to
    // two places, hence the blank in " 3".
    ASSERT_EQ(dlg.ListBox1->count(), 32);
    ASSERT_EQ(dlg.ListBox2->count(), 32);
    EXPECT_EQ(dlg.ListBox1->item(3)->text(), QStringLiteral(" 3: ADDR_CONF_USED_SCIN"));
    EXPECT_EQ(dlg.ListBox2->item(31)->text(), QStringLiteral("31: ADDR_CONF_MONITOR"));
}

}  // namespace
