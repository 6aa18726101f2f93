/*
 * Checks the message box from its button order to the results it returns. Execute blocks while the
 * box is up, so WhenShown queues the action first and the event loop of Execute runs it. With a
 * message hook set, Execute returns the hook's answer and the box never appears.
 */
#include "Form.h"
#include "MessageBox.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

using namespace vistel::ui;

namespace {

QStringList Names(const MessageBox& box)
{
    QStringList names;
    for (auto* b : box.Buttons()) names << b->objectName();
    return names;
}

// Runs `action` on the box once it is shown modally.
void WhenShown(std::function<void(MessageBox*)> action)
{
    // The action is captured by value because the timer fires after WhenShown has returned.
    QTimer::singleShot(0, [action] {
        // Only the first visible box is acted on. If there is none, the test gets a failure of its
        // own.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* box = qobject_cast<MessageBox*>(w); box && box->isVisible()) return action(box);
        ADD_FAILURE() << "no message box shown";
    });
}

TEST(MessageBoxTest, ButtonsAreNamedInTheirFixedOrder)
{
    struct Case {
        MessageButtons buttons;
        QStringList names;
    };
    // The order in which the flags are combined does not matter: mbCancel | mbNo | mbYes still
    // gives Yes, No, Cancel.
    const Case cases[] = {
        {mbOK, {"OK"}},
        {mbYesNo, {"Yes", "No"}},
        {mbCancel | mbNo | mbYes, {"Yes", "No", "Cancel"}},
        {mbHelp | mbOKCancel, {"OK", "Cancel", "Help"}},
        {mbIgnore | mbRetry | mbAbort, {"Abort", "Retry", "Ignore"}},
        {0, {}},
    };
    for (const Case& c : cases) {
        MessageBox box("text", DialogType::Information, c.buttons);
        EXPECT_EQ(Names(box), c.names);
    }
}

TEST(MessageBoxTest, ClickedButtonGivesItsModalResult)
{
    const std::pair<const char*, int> cases[] = {{"Yes", mrYes}, {"No", mrNo}, {"Cancel", mrCancel}};
    for (auto [name, result] : cases) {
        MessageBox box("Speichern?", DialogType::Confirmation, mbYesNoCancel);
        WhenShown([name = QString(name)](MessageBox* b) {
            for (auto* button : b->Buttons())
                if (button->objectName() == name) button->click();
        });
        EXPECT_EQ(box.Execute(), result) << name;
    }
}

TEST(MessageBoxTest, EscapeAndClosingAnswerLikeTheClassLibrary)
{
    struct Case {
        MessageButtons buttons;
        int escape;  // result of the Escape key
    };
    // Escape gives Cancel where that button exists, No for a Yes/No box, and OK when it is the
    // only button.
    for (const Case& c : {Case{mbYesNoCancel, mrCancel}, Case{mbYesNo, mrNo}, Case{mbOK, mrOk}}) {
        MessageBox box("x", DialogType::Error, c.buttons);
        WhenShown([](MessageBox* b) {
            QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
            QApplication::sendEvent(b, &esc);
        });
        EXPECT_EQ(box.Execute(), c.escape);
    }
    // Closing the window differs from Escape: a Yes/No box gives mrCancel, although it has no such
    // button.
    MessageBox box("x", DialogType::Error, mbYesNo);
    WhenShown([](MessageBox* b) { b->close(); });
    EXPECT_EQ(box.Execute(), mrCancel);
}

TEST(MessageBoxTest, BoxWithoutButtonsShowsItselfForTwoSecondsAndCountsAsYes)
{
    MessageBox box("Konfiguration wird geprüft", DialogType::Information, 0);
    bool seenVisible = false;
    QTimer::singleShot(300, [&] { seenVisible = box.isVisible(); });
    QElapsedTimer clock;
    clock.start();
    EXPECT_EQ(box.Execute(), mrYes);
    const qint64 elapsed = clock.elapsed();
    EXPECT_TRUE(seenVisible);
    EXPECT_FALSE(box.isVisible());
    // The lower bound leaves 50 ms for a timer that fires a little early; the upper one only
    // catches a box that hangs.
    EXPECT_GE(elapsed, kButtonlessMessageMs - 50);
    EXPECT_LT(elapsed, 60000);
}

TEST(MessageBoxTest, CaptionFollowsTheTypeAndCustomTakesTheApplicationTitle)
{
    SetApplicationTitle("Konfigurator");
    EXPECT_EQ(MessageBox("x", DialogType::Custom, mbOK).windowTitle(), "Konfigurator");
    EXPECT_EQ(MessageBox("x", DialogType::Error, mbOK).windowTitle(), "Fehler");
}

TEST(MessageBoxTest, HookAnswersWithoutShowing)
{
    MessageRecord seen;
    SetMessageHook([&](const MessageRecord& r) {
        seen = r;
        return mrNo;
    });
    MessageBox box("Löschen?", DialogType::Confirmation, mbYesNo);
    // The hook sees the changed caption, while the object name stays "Yes".
    box.Buttons()[0]->setText("&Ja");
    EXPECT_EQ(box.Execute(), mrNo);
    // The hook holds a reference to the local `seen`, so it must be taken out before this test
    // ends.
    SetMessageHook({});
    EXPECT_EQ(seen.text, "Löschen?");
    EXPECT_EQ(seen.type, DialogType::Confirmation);
    EXPECT_EQ(seen.buttonNames, (QStringList{"Yes", "No"}));
    EXPECT_EQ(seen.buttonCaptions[0], "&Ja");
    EXPECT_FALSE(box.isVisible());
}

}  // namespace
