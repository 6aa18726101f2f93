// The password window: filtering of what is typed, enter and change mode with their checks
// and messages, and the five-minute memory on a manual clock.
#include "TPASSDLG.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Database.h"
#include "Language.h"
#include "ModalWindows.h"
#include "TestDatabase.h"

namespace {

// Sends each character as the keyboard would, with its text.
void Type(QLineEdit* edit, const QString& text)
{
    // Sends one press and release pair per character. sendEvent delivers synchronously, so the
    // edit has already taken or refused the text when Type returns, and a test can check it
    // without running an event loop.
    for (QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(edit, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(edit, &release);
    }
}

// Each test gets its own window, translator and manual clock. The lambdas set up here record beeps
// and messages in the fixture, so a test reads the counters instead of watching the screen.
class PasswordDlgTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string error;
        db_ = vistel::db::Database::OpenReadOnly(VISTEL_LANGUAGE_DATABASE, &error);
        // A fatal failure in SetUp makes gtest skip the test body, so no test runs with a null
        // db_, which the next line dereferences.
        ASSERT_TRUE(db_) << error;
        translator_ = std::make_unique<Translate>(*db_);
        de_ = languages_.addAction("&Deutsch");
        de_->setObjectName("LanguageItem_DE");
        de_->setCheckable(true);
        de_->setChecked(true);
        en_ = languages_.addAction("&Englisch");
        en_->setObjectName("LanguageItem_EN");
        translator_->LoadTables(nullptr, &languages_);

        auto timer = std::make_unique<ManualTimer>();
        // The raw pointer has to be taken before the move, because timer is empty afterwards. The
        // window then owns the clock, so clock_ is usable only as long as dlg_ lives.
        clock_ = timer.get();
        dlg_ = std::make_unique<TPASSDLG>(nullptr, std::move(timer));
        dlg_->Beep = [this] { ++beeps_; };
        // The lambda looks up dlg_ when it is called, not when it is set, so it translates
        // whichever window the fixture holds then.
        translator_->TranslateAll = [this] { translator_->TranslateForm(dlg_.get()); };

        // The hook answers a message with mrOk at once, so no second modal window waits for a
        // click while a test is running. The two expectations hold for each message in this suite:
        // an error with a single OK button.
        vistel::ui::SetMessageHook([this](const vistel::ui::MessageRecord& r) {
            messages_.push_back(KeyOf(r.text));
            EXPECT_EQ(r.type, vistel::ui::DialogType::Error);
            EXPECT_EQ(r.buttonNames, QStringList{"OK"});
            return int(vistel::ui::mrOk);
        });
    }
    // The hook was set through a free function and captures this, so it would outlive the fixture.
    // It must be removed before the members are destroyed.
    void TearDown() override { vistel::ui::SetMessageHook({}); }

    // Maps a translated message back to its key, so expectations don't depend on the language.
    // Unknown text comes back with a leading "?", which never equals a key and shows the actual
    // wording in the failure output.
    std::string KeyOf(const QString& text) const
    {
        for (const char* key : {"TEXT_006", "TEXT_029"})
            if (text == translator_->Text(key)) return key;
        return "?" + text.toStdString();
    }

    // Shows the window modally, fills the edits, clicks OK; a window that stays open is
    // then cancelled. Returns the modal result; `openAfterOk` tells whether OK was refused.
    int EnterAndConfirm(const QString& password, const QString& newPassword = {}, const QString& again = {},
                        bool* openAfterOk = nullptr)
    {
        // The timer can fire only once an event loop runs, which here is the loop inside
        // ShowModal. It must therefore be started before that call. Capturing by reference works
        // because this function is still waiting in ShowModal when the lambda runs.
        QTimer::singleShot(0, [&] {
            // setText bypasses the filter for typed input, so a case can hand over any text, and
            // the checks behind OK are tested on their own.
            dlg_->PasswordEdit()->setText(password);
            dlg_->NewPasswordEdit()->setText(newPassword);
            dlg_->NewPasswordAgainEdit()->setText(again);
            QTest::mouseClick(dlg_->OKBtn(), Qt::LeftButton);
            // Has to be read before Cancel is clicked, since that closes the window in either case
            // and the difference between accepted and refused would be lost.
            const bool open = dlg_->isVisible();
            if (openAfterOk) *openAfterOk = open;
            // Without this click a refused OK would leave the modal loop running and the test
            // would hang.
            if (open) QTest::mouseClick(dlg_->CancelBtn(), Qt::LeftButton);
        });
        return dlg_->ShowModal();
    }

    // Members are destroyed in reverse order of declaration: dlg_ goes before translator_, and
    // translator_ before the database it was built on. Keep that order when adding members.
    std::unique_ptr<vistel::db::Database> db_;
    std::unique_ptr<Translate> translator_;
    QMenu languages_;
    QAction* de_ = nullptr;
    QAction* en_ = nullptr;
    ManualTimer* clock_ = nullptr;
    std::unique_ptr<TPASSDLG> dlg_;
    int beeps_ = 0;
    std::vector<std::string> messages_;
};

// One row: the text and caret position before typing, the characters typed, and the text, caret
// and number of beeps expected afterwards.
struct FilterCase {
    const char* name;
    QString before;
    int caret;
    QString typed;
    QString after;
    int caretAfter;
    int beeps;
};

TEST_F(PasswordDlgTest, TypingKeepsOnlyAsciiLettersAndDigits)
{
    // A refused character beeps, leaves the caret where it was and doesn't stop the ones after it:
    // "1" with the euro sign and "2" typed gives "12", caret 2, one beep. Running into the length
    // limit is silent: of ten letters eight stay, with 0 beeps.
    const FilterCase cases[] = {
        {"letters and digits", "", 0, "Ab3xY9", "Ab3xY9", 6, 0},
        {"hyphen between two letters", "ac", 1, "-", "ac", 1, 1},
        {"hyphen at the end", "ab", 2, "-", "ab", 2, 1},
        {"separator of the command line", "ab", 2, ";", "ab", 2, 1},
        {"blank", "ab", 1, " ", "ab", 1, 1},
        {"underscore", "", 0, "a_b", "ab", 2, 1},
        {"umlaut", "", 0, "\u00e4b", "b", 1, 1},
        {"sharp s", "x", 1, "\u00df", "x", 1, 1},
        {"non-Latin letter", "", 0, "\u0436", "", 0, 1},
        {"non-Latin digit", "", 0, "\u0663", "", 0, 1},
        {"euro sign", "1", 1, "\u20ac2", "12", 2, 1},
        {"at most 8 characters", "", 0, "abcdefghij", "abcdefgh", 8, 0},
    };
    for (const FilterCase& c : cases) {
        SCOPED_TRACE(c.name);
        QLineEdit* edit = dlg_->PasswordEdit();
        edit->setText(c.before);
        // Must follow setText, which moves the caret to the end. The hyphen case needs it at 1,
        // between "a" and "c".
        edit->setCursorPosition(c.caret);
        // All rows share one window, so the count has to start again for each.
        beeps_ = 0;
        Type(edit, c.typed);
        EXPECT_EQ(edit->text(), c.after);
        EXPECT_EQ(edit->cursorPosition(), c.caretAfter);
        EXPECT_EQ(beeps_, c.beeps);
    }
}

TEST_F(PasswordDlgTest, PastedTextIsFilteredAndTheCaretStaysBehindIt)
{
    QLineEdit* edit = dlg_->PasswordEdit();
    edit->setText("xy");
    edit->setCursorPosition(1);
    // The insertion is filtered as one piece: "a-b c" loses the hyphen and the blank but beeps
    // once, not twice. Three characters remain, so the caret moves from 1 to 1 + 3 = 4.
    edit->insert("a-b c");
    EXPECT_EQ(edit->text(), "xabcy");
    EXPECT_EQ(edit->cursorPosition(), 4);
    EXPECT_EQ(beeps_, 1);
}

TEST_F(PasswordDlgTest, AllThreeEditsAreFiltered)
{
    // The first argument chooses enter mode (true) or change mode (false), the second whether OK
    // checks the length. Change mode is needed here because it shows all three edits.
    dlg_->Prepare(false, true);
    for (QLineEdit* edit : {dlg_->PasswordEdit(), dlg_->NewPasswordEdit(), dlg_->NewPasswordAgainEdit()}) {
        SCOPED_TRACE(edit->objectName().toStdString());
        Type(edit, "ab-c");
        EXPECT_EQ(edit->text(), "abc");
        EXPECT_EQ(edit->maxLength(), 8);
        EXPECT_EQ(edit->echoMode(), QLineEdit::Password);
    }
    EXPECT_EQ(beeps_, 3);
}

TEST_F(PasswordDlgTest, TextSetByTheProgramIsNotFiltered)
{
    dlg_->PasswordEdit()->setText("ab-c");
    EXPECT_EQ(dlg_->Password(), "ab-c");
    EXPECT_EQ(beeps_, 0);
}

TEST_F(PasswordDlgTest, EnterModeShowsThePasswordOnly)
{
    // Leftovers from an earlier change are planted here, so that the empty strings expected below
    // prove that Prepare clears the edits it hides.
    dlg_->NewPasswordEdit()->setText("old1");
    dlg_->NewPasswordAgainEdit()->setText("old1");
    dlg_->Prepare(true, true);
    EXPECT_TRUE(dlg_->IsEnterMode());
    EXPECT_FALSE(dlg_->PASSDLG_Label1()->isHidden());
    EXPECT_FALSE(dlg_->PasswordEdit()->isHidden());
    // isHidden reports whether a widget itself was hidden. isVisible would be false for all of
    // them here, because the window has not been shown.
    for (QWidget* w : {static_cast<QWidget*>(dlg_->PASSDLG_Label2()), static_cast<QWidget*>(dlg_->PASSDLG_Label3()),
                       static_cast<QWidget*>(dlg_->NewPasswordEdit()),
                       static_cast<QWidget*>(dlg_->NewPasswordAgainEdit())})
        EXPECT_TRUE(w->isHidden()) << w->objectName().toStdString();
    EXPECT_EQ(dlg_->NewPassword(), "");
    EXPECT_EQ(dlg_->NewPasswordAgain(), "");
    const QRect edit = dlg_->PasswordEdit()->geometry();
    const int margin = edit.left();
    EXPECT_EQ(dlg_->OKBtn()->geometry().top(), edit.top() + edit.height() + margin);
    EXPECT_EQ(dlg_->CancelBtn()->geometry().top(), dlg_->OKBtn()->geometry().top());
    // QRect::bottom is top + height - 1, so the + 1 gives the first pixel below the button: top 10
    // and height 20 give bottom 29 and edge 30. The window ends one margin below that edge.
    EXPECT_EQ(dlg_->height(), dlg_->OKBtn()->geometry().bottom() + 1 + margin);
}

TEST_F(PasswordDlgTest, ChangeModeAddsTheNewPasswordTwice)
{
    dlg_->Prepare(false, true);
    EXPECT_FALSE(dlg_->IsEnterMode());
    for (QWidget* w : {static_cast<QWidget*>(dlg_->PASSDLG_Label2()), static_cast<QWidget*>(dlg_->PASSDLG_Label3()),
                       static_cast<QWidget*>(dlg_->NewPasswordEdit()),
                       static_cast<QWidget*>(dlg_->NewPasswordAgainEdit())})
        EXPECT_FALSE(w->isHidden()) << w->objectName().toStdString();
    // The same layout rule as in enter mode, now measured from the last of the three edits: the
    // buttons follow one margin below it and the window grows accordingly.
    const QRect last = dlg_->NewPasswordAgainEdit()->geometry();
    const int margin = last.left();
    EXPECT_EQ(dlg_->OKBtn()->geometry().top(), last.top() + last.height() + margin);
    EXPECT_EQ(dlg_->height(), dlg_->OKBtn()->geometry().bottom() + 1 + margin);
    // Every control lies inside the window, in the order label, edit, label, edit, ...
    EXPECT_LT(dlg_->PASSDLG_Label1()->geometry().bottom(), dlg_->PasswordEdit()->geometry().top());
    EXPECT_LT(dlg_->PasswordEdit()->geometry().bottom(), dlg_->PASSDLG_Label2()->geometry().top());
    EXPECT_LT(dlg_->PASSDLG_Label2()->geometry().bottom(), dlg_->NewPasswordEdit()->geometry().top());
    EXPECT_LT(dlg_->NewPasswordEdit()->geometry().bottom(), dlg_->PASSDLG_Label3()->geometry().top());
    EXPECT_LE(dlg_->CancelBtn()->geometry().right(), dlg_->width() - margin);
}

struct OkCase {
    const char* name;
    bool enterMode;
    bool checkLength;
    QString password, newPassword, again;
    std::vector<std::string> messages;
    int result;  // mrOk, or mrCancel after the refused OK was followed by Abbrechen
};

TEST_F(PasswordDlgTest, OkChecksThePasswordsOfEachMode)
{
    using vistel::ui::mrCancel;
    using vistel::ui::mrOk;
    // The rows also fix the order of the checks. "xyz" against "xy" is both different and too
    // short, yet only TEXT_006 is expected, so the comparison comes before the length and one
    // refusal gives one message. Without the length check even an empty password is accepted.
    const OkCase cases[] = {
        {"download: 4 characters", true, true, "abcd", "", "", {}, mrOk},
        {"download: 8 characters", true, true, "abcd1234", "", "", {}, mrOk},
        {"download: 3 characters", true, true, "abc", "", "", {"TEXT_029"}, mrCancel},
        {"download: empty", true, true, "", "", "", {"TEXT_029"}, mrCancel},
        {"stop: 1 character", true, false, "a", "", "", {}, mrOk},
        {"stop: empty", true, false, "", "", "", {}, mrOk},
        {"change: accepted", false, true, "abcd", "wxyz", "wxyz", {}, mrOk},
        {"change: new of 3 repeated", false, true, "abcd", "xyz", "xyz", {"TEXT_029"}, mrCancel},
        {"change: new passwords differ", false, true, "abcd", "wxyz1", "wxyz2", {"TEXT_006"}, mrCancel},
        {"change: differ and short", false, true, "abcd", "xyz", "xy", {"TEXT_006"}, mrCancel},
        {"change: old password short", false, true, "abc", "wxyz", "wxyz", {"TEXT_029"}, mrCancel},
        {"change: case matters", false, true, "abcd", "Wxyz", "wxyz", {"TEXT_006"}, mrCancel},
    };
    for (const OkCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Drops what the previous row left remembered. Cancel keeps a remembered password, so
        // without this call "abcd1234" from the second row would survive the refused third row and
        // break its check for an empty password.
        dlg_->ValidTimer();
        dlg_->Prepare(c.enterMode, c.checkLength);
        messages_.clear();
        bool openAfterOk = false;
        const int result = EnterAndConfirm(c.password, c.newPassword, c.again, &openAfterOk);
        EXPECT_EQ(messages_, c.messages);
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(openAfterOk, c.result != mrOk);
        if (c.result == mrOk) {
            EXPECT_EQ(dlg_->Password(), c.password);
            EXPECT_EQ(dlg_->NewPassword(), c.newPassword);
            EXPECT_EQ(dlg_->NewPasswordAgain(), c.again);
        } else {
            // A refused and then cancelled entry leaves nothing behind.
            EXPECT_EQ(dlg_->Password(), "");
            EXPECT_EQ(dlg_->NewPassword(), "");
            EXPECT_FALSE(dlg_->IsRemembered());
        }
    }
}

TEST_F(PasswordDlgTest, RefusedInputCanBeCorrectedInTheOpenWindow)
{
    dlg_->Prepare(true, true);
    int okClicks = 0;
    QTimer::singleShot(0, [&] {
        Type(dlg_->PasswordEdit(), "ab");
        QTest::mouseClick(dlg_->OKBtn(), Qt::LeftButton);
        ++okClicks;
        // Works only if the refusal left "ab" and the caret alone: the new characters are appended
        // and make "abcd", which has the required four.
        Type(dlg_->PasswordEdit(), "cd");
        QTest::keyClick(dlg_->PasswordEdit(), Qt::Key_Return);  // OK is the default button
        ++okClicks;
    });
    EXPECT_EQ(dlg_->ShowModal(), vistel::ui::mrOk);
    EXPECT_EQ(okClicks, 2);
    EXPECT_EQ(messages_, std::vector<std::string>{"TEXT_029"});
    EXPECT_EQ(dlg_->Password(), "abcd");
}

TEST_F(PasswordDlgTest, ShowingPutsTheFocusIntoThePassword)
{
    dlg_->Prepare(false, true);
    // The focus is first put on another edit, so the test can pass only if showing the window
    // moves it.
    dlg_->NewPasswordAgainEdit()->setFocus();
    QWidget* focus = nullptr;
    QTimer::singleShot(0, [&] {
        // The window's own focusWidget is asked, not the application's, so the result doesn't
        // depend on the window being active on the desktop.
        focus = dlg_->focusWidget();
        QTest::mouseClick(dlg_->CancelBtn(), Qt::LeftButton);
    });
    EXPECT_EQ(dlg_->ShowModal(), vistel::ui::mrCancel);
    EXPECT_EQ(focus, dlg_->PasswordEdit());
}

TEST_F(PasswordDlgTest, PasswordIsForgottenFiveMinutesAfterOk)
{
    dlg_->Prepare(true, true);
    ASSERT_EQ(EnterAndConfirm("abcd"), vistel::ui::mrOk);
    EXPECT_TRUE(dlg_->IsRemembered());
    // Checks the limit to the millisecond: one before the end the password is still there, and the
    // next step removes it.
    clock_->Advance(TPASSDLG::kValidMs - 1);
    EXPECT_TRUE(dlg_->IsRemembered());
    EXPECT_EQ(dlg_->Password(), "abcd");
    clock_->Advance(1);
    EXPECT_FALSE(dlg_->IsRemembered());
    EXPECT_EQ(dlg_->Password(), "");
}

TEST_F(PasswordDlgTest, ChangeModeForgetsTheNewPasswordsToo)
{
    dlg_->Prepare(false, true);
    ASSERT_EQ(EnterAndConfirm("abcd", "wxyz", "wxyz"), vistel::ui::mrOk);
    clock_->Advance(TPASSDLG::kValidMs);
    EXPECT_EQ(dlg_->Password(), "");
    EXPECT_EQ(dlg_->NewPassword(), "");
    EXPECT_EQ(dlg_->NewPasswordAgain(), "");
}

TEST_F(PasswordDlgTest, OkWhileRememberedKeepsTheEarlierStart)
{
    dlg_->Prepare(true, true);
    ASSERT_EQ(EnterAndConfirm("abcd"), vistel::ui::mrOk);
    // 200000 + 100000 ms are five minutes counted from the first OK. If the second OK had
    // restarted the period, 200000 ms would be left and "efgh" would still be there.
    clock_->Advance(200000);
    ASSERT_EQ(EnterAndConfirm("efgh"), vistel::ui::mrOk);
    clock_->Advance(100000);
    EXPECT_FALSE(dlg_->IsRemembered());
    EXPECT_EQ(dlg_->Password(), "");
}

TEST_F(PasswordDlgTest, UseOfTheRememberedPasswordGivesItAnotherFiveMinutes)
{
    dlg_->Prepare(true, true);
    ASSERT_EQ(EnterAndConfirm("abcd"), vistel::ui::mrOk);
    clock_->Advance(200000);
    // Unlike a second OK, this call starts a full period again, so the password lasts until 200000
    // + kValidMs after the OK.
    dlg_->RestartValidity();
    clock_->Advance(TPASSDLG::kValidMs - 1);
    EXPECT_TRUE(dlg_->IsRemembered());
    clock_->Advance(1);
    EXPECT_FALSE(dlg_->IsRemembered());
    // Nothing remembered: a restart brings nothing back.
    dlg_->RestartValidity();
    EXPECT_FALSE(dlg_->IsRemembered());
}

TEST_F(PasswordDlgTest, RememberTakesANewPasswordForFiveMinutes)
{
    dlg_->Prepare(false, true);
    ASSERT_EQ(EnterAndConfirm("abcd", "wxyz", "wxyz"), vistel::ui::mrOk);
    clock_->Advance(100000);
    // Replaces the old password, empties both new-password edits and starts a new period. With the
    // old period still running, the password would be gone 100000 ms too early for the check
    // below.
    dlg_->Remember("wxyz");
    EXPECT_EQ(dlg_->Password(), "wxyz");
    EXPECT_EQ(dlg_->NewPassword(), "");
    EXPECT_EQ(dlg_->NewPasswordAgain(), "");
    clock_->Advance(TPASSDLG::kValidMs - 1);
    EXPECT_TRUE(dlg_->IsRemembered());
    clock_->Advance(1);
    EXPECT_EQ(dlg_->Password(), "");
}

TEST_F(PasswordDlgTest, RefusalByTheMonitorForgetsAtOnce)
{
    dlg_->Prepare(true, true);
    ASSERT_EQ(EnterAndConfirm("abcd"), vistel::ui::mrOk);
    // Calling the expiry handler directly has the same effect as the time running out, and it must
    // also stop the clock, so that no pending expiry hits a password entered later.
    dlg_->ValidTimer();
    EXPECT_FALSE(dlg_->IsRemembered());
    EXPECT_EQ(dlg_->Password(), "");
    EXPECT_FALSE(clock_->IsActive());
}

TEST_F(PasswordDlgTest, CancelRemembersNothingButKeepsARememberedPassword)
{
    dlg_->Prepare(true, true);
    QTimer::singleShot(0, [&] {
        Type(dlg_->PasswordEdit(), "abcd");
        QTest::keyClick(dlg_.get(), Qt::Key_Escape);
    });
    EXPECT_EQ(dlg_->ShowModal(), vistel::ui::mrCancel);
    EXPECT_EQ(dlg_->Password(), "");
    EXPECT_FALSE(dlg_->IsRemembered());

    // Second half: now a password is remembered, and cancelling the next showing must leave both
    // it and its period alone.
    ASSERT_EQ(EnterAndConfirm("abcd"), vistel::ui::mrOk);
    QTimer::singleShot(0, [&] { QTest::mouseClick(dlg_->CancelBtn(), Qt::LeftButton); });
    EXPECT_EQ(dlg_->ShowModal(), vistel::ui::mrCancel);
    EXPECT_TRUE(dlg_->IsRemembered());
    EXPECT_EQ(dlg_->Password(), "abcd");
}

TEST_F(PasswordDlgTest, ProgramEndForgetsThePassword)
{
    dlg_->Prepare(true, true);
    ASSERT_EQ(EnterAndConfirm("abcd"), vistel::ui::mrOk);
    ASSERT_TRUE(dlg_->IsRemembered());
    // The end of the application's event loop is the end of the program.
    QTimer::singleShot(0, [] { QCoreApplication::quit(); });
    QApplication::exec();
    EXPECT_FALSE(dlg_->IsRemembered());
    EXPECT_EQ(dlg_->Password(), "");
    EXPECT_FALSE(clock_->IsActive());
}

TEST_F(PasswordDlgTest, FormLooksAsGivenAndIsTranslated)
{
    EXPECT_EQ(dlg_->objectName(), "PASSDLG");
    EXPECT_EQ(dlg_->windowTitle(), "Paßwort-Dialog");
    EXPECT_EQ(dlg_->property("HelpContext").toInt(), 6000);
    EXPECT_EQ(dlg_->PASSDLG_Label1()->text(), "Passwort eingeben:");
    EXPECT_EQ(dlg_->PASSDLG_Label2()->text(), "Neues Passwort eingeben:");
    EXPECT_EQ(dlg_->PASSDLG_Label3()->text(), "Neues Passwort wiederholen:");
    EXPECT_EQ(dlg_->OKBtn()->text(), "OK");
    EXPECT_TRUE(dlg_->OKBtn()->isDefault());
    EXPECT_EQ(dlg_->CancelBtn()->text(), "Abbrechen");
    EXPECT_EQ(dlg_->Password(), "");

    // The language change reaches this window through the TranslateAll lambda from SetUp.
    // Switching back afterwards shows that the German texts can be restored after a translation.
    translator_->LanguageItemClick(en_, nullptr);
    EXPECT_EQ(dlg_->windowTitle(), "Password");
    EXPECT_EQ(dlg_->PASSDLG_Label1()->text(), "Enter password:");
    EXPECT_EQ(dlg_->PASSDLG_Label2()->text(), "Enter new password:");
    EXPECT_EQ(dlg_->PASSDLG_Label3()->text(), "Repeat new password:");
    EXPECT_EQ(dlg_->CancelBtn()->text(), "Cancel");
    translator_->LanguageItemClick(de_, nullptr);
    EXPECT_EQ(dlg_->windowTitle(), "Paßwort-Dialog");
    EXPECT_EQ(dlg_->CancelBtn()->text(), "Abbrechen");
}

}  // namespace
