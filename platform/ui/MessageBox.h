#pragma once
// The program's message box: a dialog type, a set of buttons named after their result
// ("Yes", "No", "OK", "Cancel", "Abort", "Retry", "Ignore", "Help") so the language service
// can translate them by name, and a box without buttons that shows itself for 2000 ms and
// counts as Yes.
//
// Test hooks: SetMessageHook() answers every box in the process without showing it.
// With the environment variable VISTEL_MESSAGES_TO_STDERR=1 a box prints
//     message: caption "<caption>" text "<text>"
// to stderr and answers at once with its first button (OK for a system message, Yes for a
// box without buttons), so a child process never waits for a click.
#include <QDialog>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class QKeyEvent;
class QLabel;
class QPushButton;

namespace vistel::ui {

enum class DialogType { Warning, Error, Information, Confirmation, Custom };

enum MessageButton : unsigned {
    mbYes = 1u << 0,
    mbNo = 1u << 1,
    mbOK = 1u << 2,
    mbCancel = 1u << 3,
    mbAbort = 1u << 4,
    mbRetry = 1u << 5,
    mbIgnore = 1u << 6,
    mbHelp = 1u << 7,
};
using MessageButtons = unsigned;
inline constexpr MessageButtons mbYesNo = mbYes | mbNo;
inline constexpr MessageButtons mbYesNoCancel = mbYes | mbNo | mbCancel;
inline constexpr MessageButtons mbOKCancel = mbOK | mbCancel;

// How long a box without buttons stays on screen.
inline constexpr int kButtonlessMessageMs = 2000;

class MessageBox : public QDialog {
    Q_OBJECT
public:
    MessageBox(const QString& text, DialogType type, MessageButtons buttons, QWidget* parent = nullptr);

    DialogType Type() const { return type_; }
    QString Text() const;
    // The buttons in component order (the order of the button row).
    const QList<QPushButton*>& Buttons() const { return buttons_; }

    // Modal with buttons: the result of the button clicked (closing the box gives 2, Cancel).
    // Without buttons: shown without modality for 2000 ms, then hidden; 6 (Yes).
    int Execute();

protected:
    void reject() override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    static int ResultOf(const QPushButton* button);
    DialogType type_;
    QLabel* text_;
    QList<QPushButton*> buttons_;
};

// What a hook sees of a box that is about to be shown.
struct MessageRecord {
    QString caption;
    QString text;
    DialogType type = DialogType::Custom;
    QStringList buttonNames;     // component names, in order
    QStringList buttonCaptions;  // the captions as they would show
};
// Returns the box's result instead of showing it. An empty hook shows boxes again.
using MessageHook = std::function<int(const MessageRecord&)>;
void SetMessageHook(MessageHook hook);

// A plain box with an OK button, for failures before the language service exists.
void ShowSystemMessage(const QString& text, const QString& caption);

}  // namespace vistel::ui
