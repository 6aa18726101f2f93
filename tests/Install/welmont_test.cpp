// The custom action called the way the host program calls it (loaded from libWelmont.so,
// a session handle with the properties), with the terms dialog driven on the offscreen
// platform; and the host program itself for the results that show no dialog.
#include "CLicenseDlg.h"
#include "CustomActionHost.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>

namespace {

// Holds the one QApplication that the widgets and timers of these tests need, from before the
// first test until after the last.
class QtEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        // QApplication keeps referring to argc and argv for as long as it lives, so they are
        // static and outlast this function.
        static int argc = 1;
        static char name[] = "welmont_tests";
        static char* argv[] = {name, nullptr};
        app_ = new QApplication(argc, argv);
    }
    void TearDown() override { delete app_; }

private:
    QApplication* app_ = nullptr;
};
// The initialiser runs before main, which registers the environment in time for the test run.
// googletest takes ownership of the object, so nothing here deletes it.
const auto* const kQt = ::testing::AddGlobalTestEnvironment(new QtEnvironment);

using Properties = std::map<std::string, std::string>;

// The strings are copied into the map, so a temporary such as std::string(300, 'x').c_str() may be
// passed. Tests that need a property to be missing erase it from the result.
Properties Props(const char* oem, const char* language, const char* product = "Vistel3 Konfigurator")
{
    return {{"ProductName", product}, {"ZR_LANGID", language}, {"OEMID", oem}};
}

enum class Answer { Accept, Cancel, Escape, NextWithoutAgreeing, AgreeThenDisagreeThenClose };

// Filled in by the timer callback while the dialog is open, and read by the tests after the action
// has returned.
struct Seen {
    bool shown = false;
    // Starts as true, the opposite of what the tests expect, so a dialog that was not examined
    // cannot pass the check.
    bool nextEnabledAtStart = true;
    bool nextEnabledAfterAgree = false;
    QString caption;
    QString text;
};

// The dialog is created inside the action, which gives back just a result code, so it is looked up
// among the top-level widgets. One that exists but is not yet visible counts as absent, and the
// timer tries again.
QWidget* OpenDialog()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == "CLicenseDlg" && w->isVisible())
            return w;
    return nullptr;
}

// Answers the dialog once it is open, the way a user would.
QTimer* AnswerWhenShown(Answer answer, Seen& seen)
{
    // The caller is stuck inside the action while the dialog is open, so the answer has to come
    // from a timer that the dialog's own event loop fires. It repeats every 20 ms until a dialog
    // is found. seen is captured by reference and has to outlive the timer.
    auto* timer = new QTimer;
    QObject::connect(timer, &QTimer::timeout, [timer, answer, &seen] {
        QWidget* dialog = OpenDialog();
        if (dialog == nullptr)
            return;
        // Stopped before anything is clicked, so a click that lets the event loop run cannot
        // answer the dialog twice. deleteLater is needed because the timer is still emitting the
        // signal that runs this lambda.
        timer->stop();
        timer->deleteLater();
        seen.shown = true;
        seen.caption = dialog->windowTitle();
        // The controls are found by object name, so a renamed control in the dialog has to be
        // renamed here as well.
        seen.text = dialog->findChild<QTextEdit*>("terms")->toPlainText();
        auto* next = dialog->findChild<QPushButton*>("next");
        auto* agree = dialog->findChild<QRadioButton*>("agree");
        seen.nextEnabledAtStart = next->isEnabled();
        switch (answer) {
        case Answer::Accept:
            agree->click();
            seen.nextEnabledAfterAgree = next->isEnabled();
            next->click();
            break;
        case Answer::Cancel:
            dialog->findChild<QPushButton*>("cancel")->click();
            break;
        case Answer::Escape: {
            // sendEvent handles the key before it returns, so the event can live on the stack and
            // the dialog needs no keyboard focus.
            QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
            QApplication::sendEvent(dialog, &press);
            break;
        }
        case Answer::NextWithoutAgreeing:
            next->click();  // disabled: nothing happens
            // Still visible means that Next did nothing, and Cancel then ends the dialog. Had Next
            // worked, the dialog would be gone and the result would not be the 1602 the test
            // expects.
            if (dialog->isVisible())
                dialog->findChild<QPushButton*>("cancel")->click();
            break;
        case Answer::AgreeThenDisagreeThenClose:
            agree->click();
            dialog->findChild<QRadioButton*>("disagree")->click();
            // Read after the switch back to disagree: Next must be disabled again, so the click
            // below has no effect and close() is what ends the dialog.
            seen.nextEnabledAfterAgree = next->isEnabled();
            next->click();
            dialog->close();
            break;
        }
    });
    timer->start(20);
    return timer;
}

struct Call {
    unsigned result = 0;
    Seen seen;
};

Call CallAction(const Properties& properties, Answer answer = Answer::Accept)
{
    Call call;
    // Started before the call, because RunCustomAction does not return while the dialog is open.
    // The QPointer becomes null once deleteLater has taken effect, so the delete further down
    // cannot free the timer twice. Without that delete, a waiting timer could fire in a later test
    // and write to a Seen that no longer exists.
    QPointer<QTimer> timer = AnswerWhenShown(answer, call.seen);
    std::string error;
    const auto result = welmont_host::RunCustomAction(WELMONT_LIBRARY, "ShowDisclaimers", properties, &error);
    EXPECT_TRUE(result.has_value()) << error;
    // 9999 marks a call that gave no result, and differs from the results the tests expect (0,
    // 1602 and 1603).
    call.result = result.value_or(9999);
    delete timer.data();  // a call that showed nothing left it waiting
    return call;
}

TEST(Welmont, ShowsTheTermsOfEachLanguageAndAcceptsOnlyAfterIAgree)
{
    struct Case {
        const char* language;
        const char* title;
    };
    // SE is a known code that shows the English terms. An unknown code such as XX, tested further
    // down, opens no dialog at all.
    const Case cases[] = {{"EN", "Terms of Use"}, {"DE", "Nutzungsbedingungen"}, {"ES", "Condiciones de uso"},
                          {"FR", "Conditions d\u2019utilisation"}, {"IT", "Condizioni d\u2019uso"},
                          {"JA", "\u4f7f\u7528\u6761\u4ef6"}, {"SE", "Terms of Use"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language);
        const Call call = CallAction(Props("MELDRAN", c.language));
        EXPECT_EQ(call.result, 0u);
        ASSERT_TRUE(call.seen.shown);
        EXPECT_EQ(call.seen.caption, "Vistel3 Konfigurator");
        EXPECT_TRUE(call.seen.text.startsWith(QString::fromUtf8(c.title))) << call.seen.text.toStdString();
        EXPECT_FALSE(call.seen.nextEnabledAtStart);
        EXPECT_TRUE(call.seen.nextEnabledAfterAgree);
    }
}

TEST(Welmont, EveryOtherEndOfTheDialogDeclines)
{
    const std::pair<const char*, Answer> cases[] = {
        {"Cancel", Answer::Cancel},
        {"Esc", Answer::Escape},
        {"Next without I Agree", Answer::NextWithoutAgreeing},
        {"agreed, then disagreed and closed", Answer::AgreeThenDisagreeThenClose},
    };
    for (const auto& [label, answer] : cases) {
        SCOPED_TRACE(label);
        const Call call = CallAction(Props("MELDRAN", "DE"), answer);
        EXPECT_TRUE(call.seen.shown);
        // Tells something about the last case alone, where the button was enabled and must be
        // disabled again. The other three answers leave the field at its initial false.
        EXPECT_FALSE(call.seen.nextEnabledAfterAgree);
        // Declining has its own result, apart from 0 for accepted terms and 1603 for unusable
        // properties.
        EXPECT_EQ(call.result, 1602u);
    }
}

TEST(Welmont, ResultsWithoutADialog)
{
    struct Case {
        const char* label;
        Properties properties;
        unsigned result;
    };
    Properties noLanguage = Props("MELDRAN", "DE");
    noLanguage.erase("ZR_LANGID");
    Properties noEdition = Props("MELDRAN", "DE");
    noEdition.erase("OEMID");
    // An edition or language without texts gives 0, so setup goes on without a question, and the
    // lookup is case-sensitive: meldran and de find nothing. 1603 is expected when a property is
    // missing or the product name is empty or 300 characters long.
    const Case cases[] = {
        {"edition without texts", Props("KORVA", "DE"), 0},
        {"first edition has no texts", Props("TAVERIN", "EN"), 0},
        {"edition in lower case is unknown", Props("meldran", "DE"), 0},
        {"unknown edition", Props("OTHER", "EN"), 0},
        {"unknown language", Props("MELDRAN", "XX"), 0},
        {"language in lower case", Props("MELDRAN", "de"), 0},
        {"empty product name", Props("MELDRAN", "DE", ""), 1603},
        {"product name too long for the buffer", Props("MELDRAN", "DE", std::string(300, 'x').c_str()), 1603},
        {"language missing", noLanguage, 1603},
        {"edition missing", noEdition, 1603},
        {"no properties at all", {}, 1603},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // Cancel is the answer so that a dialog opened by mistake is closed and fails the test,
        // instead of being accepted with a 0 that some rows expect.
        const Call call = CallAction(c.properties, Answer::Cancel);
        EXPECT_EQ(call.result, c.result);
        EXPECT_FALSE(call.seen.shown);
    }
}

TEST(Welmont, HostProgramReportsTheResult)
{
    struct Case {
        const char* label;
        QStringList arguments;
        bool withDisplay;
        int exitCode;
        const char* output;
    };
    // Exit code 3 goes with the action result 1603, which is still printed. Exit code 1 means that
    // no action was run, and standard output then stays empty.
    const Case cases[] = {
        {"no text", {"ProductName=P", "ZR_LANGID=DE", "OEMID=KORVA"}, true, 0, "ShowDisclaimers returned 0"},
        {"missing property", {"ProductName=P", "ZR_LANGID=DE"}, true, 3, "ShowDisclaimers returned 1603"},
        {"empty property", {"ProductName=", "ZR_LANGID=DE", "OEMID=MELDRAN"}, true, 3, "ShowDisclaimers returned 1603"},
        // Without any display the terms cannot be shown; setup goes on.
        {"no display", {"ProductName=P", "ZR_LANGID=DE", "OEMID=MELDRAN"}, false, 0, "ShowDisclaimers returned 0"},
        {"no such library", {"--library", "/nonexistent/libWelmont.so", "OEMID=MELDRAN"}, true, 1, ""},
        {"no such entry", {"--entry", "NoSuchAction"}, true, 1, ""},
        {"bad argument", {"not-a-property"}, true, 1, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        if (!c.withDisplay) {
            // The child inherits the environment of the tests, offscreen platform included, so the
            // variables that could give Qt a display are taken out.
            env.remove("QT_QPA_PLATFORM");
            env.remove("DISPLAY");
            env.remove("WAYLAND_DISPLAY");
        }
        QProcess p;
        p.setProcessEnvironment(env);
        p.start(WELMONT_HOST, c.arguments);
        // Nothing in the child process could answer a dialog, so no row may lead to one; a child
        // that hangs fails here after 30 seconds.
        ASSERT_TRUE(p.waitForFinished(30000));
        EXPECT_EQ(p.exitCode(), c.exitCode) << p.readAllStandardError().toStdString();
        EXPECT_EQ(QString::fromUtf8(p.readAllStandardOutput()).trimmed(), c.output);
    }
}

TEST(Welmont, TermsDialogLayout)
{
    welmont::CLicenseDlg dialog("Product", "{\\rtf1{\\b Title}\\par body}");
    EXPECT_EQ(dialog.windowTitle(), "Product");
    EXPECT_FALSE(dialog.Agreed());
    auto* text = dialog.findChild<QTextEdit*>("terms");
    ASSERT_NE(text, nullptr);
    EXPECT_TRUE(text->isReadOnly());
    EXPECT_EQ(text->toPlainText(), "Title\nbody");
    // The first fragment of the first block is the run from the \b group, so this shows that bold
    // gets from the RTF into the text document.
    EXPECT_EQ(text->document()->begin().begin().fragment().charFormat().fontWeight(), QFont::Bold);
    auto* next = dialog.findChild<QPushButton*>("next");
    ASSERT_NE(next, nullptr);
    EXPECT_TRUE(next->isDefault());
    EXPECT_TRUE(dialog.findChild<QRadioButton*>("disagree")->isChecked());
    // Every control lies inside the dialog, below the header band.
    const QRect header = dialog.findChild<QWidget*>("header")->geometry();
    EXPECT_EQ(header.top(), 0);
    EXPECT_EQ(header.width(), dialog.width());
    // geometry() is relative to the parent widget, so just the direct children can be compared
    // with the dialog's own rectangle.
    for (QWidget* child : dialog.findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
        SCOPED_TRACE(child->objectName().toStdString());
        EXPECT_TRUE(dialog.rect().contains(child->geometry()));
        if (child->objectName() != "header") {
            // QRect::bottom() is top + height - 1: for a header 50 pixels high it is 49, and a
            // control right below it starts at 50.
            EXPECT_GE(child->geometry().top(), header.bottom());
        }
    }
}

}  // namespace
