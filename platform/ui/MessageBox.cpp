/*
 * Builds a message dialog from a set of button bits and turns a click into a modal result. One
 * static table drives the button row: the constructor takes names, captions and results from it,
 * and ResultOf finds a result again through the button's object name. Execute chooses how the
 * answer comes about: a hook or the environment switch answers without showing the box, a box with
 * buttons runs modally, and one without stays up for a fixed time. The hook sits in one slot
 * shared by the whole process.
 */
#include "MessageBox.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "Form.h"

namespace vistel::ui {

namespace {

// The name becomes the button's objectName and is the key for ResultOf. The caption is just the
// starting text, so translating it does not change the result.
struct ButtonSpec {
    MessageButton bit;
    const char* name;
    const char* caption;
    int result;
};

// The order of the button row.
const ButtonSpec kButtons[] = {
    {mbYes, "Yes", "&Yes", mrYes},
    {mbNo, "No", "&No", mrNo},
    {mbOK, "OK", "OK", mrOk},
    {mbCancel, "Cancel", "Cancel", mrCancel},
    {mbAbort, "Abort", "&Abort", mrAbort},
    {mbRetry, "Retry", "&Retry", mrRetry},
    {mbIgnore, "Ignore", "&Ignore", mrIgnore},
    {mbHelp, "Help", "&Help", mrNone},
};

// The static is created on the first call, so a hook can be set from another file's static
// initialiser without depending on initialisation order.
MessageHook& Hook()
{
    static MessageHook hook;
    return hook;
}

// Just the exact value "1" switches this on; unset, empty or "true" do not. The environment is
// read on each call, so a change counts from the next box.
bool MessagesToStderr()
{
    const char* v = std::getenv("VISTEL_MESSAGES_TO_STDERR");
    return v && std::strcmp(v, "1") == 0;
}

QString DefaultCaption(DialogType type)
{
    switch (type) {
        case DialogType::Warning: return QStringLiteral("Warnung");
        case DialogType::Error: return QStringLiteral("Fehler");
        case DialogType::Information: return QStringLiteral("Information");
        case DialogType::Confirmation: return QStringLiteral("Bestätigen");
        case DialogType::Custom: break;
    }
    return ApplicationTitle();
}

}  // namespace

MessageBox::MessageBox(const QString& text, DialogType type, MessageButtons buttons, QWidget* parent)
    : QDialog(parent), type_(type)
{
    setObjectName(QStringLiteral("MessageDialog"));
    setWindowTitle(DefaultCaption(type));

    auto* top = new QHBoxLayout;
    // SP_CustomBase serves as the mark for "no icon": a Custom box keeps it and gets no image
    // label.
    QStyle::StandardPixmap icon = QStyle::SP_CustomBase;
    switch (type) {
        case DialogType::Warning: icon = QStyle::SP_MessageBoxWarning; break;
        case DialogType::Error: icon = QStyle::SP_MessageBoxCritical; break;
        case DialogType::Information: icon = QStyle::SP_MessageBoxInformation; break;
        case DialogType::Confirmation: icon = QStyle::SP_MessageBoxQuestion; break;
        case DialogType::Custom: break;
    }
    if (icon != QStyle::SP_CustomBase) {
        auto* image = new QLabel(this);
        image->setObjectName(QStringLiteral("Image"));
        const int size = style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, this);
        image->setPixmap(style()->standardIcon(icon, nullptr, this).pixmap(size, size));
        image->setAlignment(Qt::AlignTop);
        top->addWidget(image);
        top->addSpacing(10);
    }
    text_ = new QLabel(text, this);
    text_->setObjectName(QStringLiteral("Message"));
    // With QLabel's automatic format, a text that looks like markup would be rendered as rich
    // text.
    text_->setTextFormat(Qt::PlainText);
    text_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // Long texts wrap at a readable width; short ones keep one line.
    int widest = 0;
    for (const QString& line : text.split('\n')) widest = qMax(widest, text_->fontMetrics().horizontalAdvance(line));
    // The widest single line decides: two lines of 300 pixels stay as they are, one of 500 turns
    // wrapping on for the whole label.
    if (widest > 480) {
        text_->setWordWrap(true);
        text_->setMinimumWidth(480);
    }
    top->addWidget(text_, 1);

    auto* row = new QHBoxLayout;
    row->addStretch();
    for (const ButtonSpec& spec : kButtons) {
        // The table sets the order, not the caller: mbCancel | mbYes still gives Yes, then Cancel.
        if (!(buttons & spec.bit)) continue;
        auto* b = new QPushButton(QString::fromUtf8(spec.caption), this);
        b->setObjectName(QString::fromLatin1(spec.name));
        // Push buttons in a dialog are auto-default, so the one with focus would take over Enter
        // from the default chosen below.
        b->setAutoDefault(false);
        const int result = spec.result;
        // Help carries mrNone and gets no connection, so clicking it leaves the box open.
        if (result != mrNone) connect(b, &QPushButton::clicked, this, [this, result] { done(result); });
        row->addWidget(b);
        buttons_.push_back(b);
    }
    row->addStretch();

    // Enter takes OK, else Yes, else the first button.
    QPushButton* def = nullptr;
    for (auto* b : buttons_)
        if (b->objectName() == "OK") def = b;
    for (auto* b : buttons_)
        if (!def && b->objectName() == "Yes") def = b;
    // Abort, Retry and Ignore together get here and make Abort the default. Without buttons def
    // stays null.
    if (!def && !buttons_.isEmpty()) def = buttons_.front();
    if (def) {
        def->setDefault(true);
        def->setFocus();
    }

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addSpacing(12);
    layout->addLayout(row);
    // The window follows its size hint: the user cannot resize it, and it adapts when a caption or
    // the text changes later.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

int MessageBox::ResultOf(const QPushButton* button)
{
    for (const ButtonSpec& spec : kButtons)
        if (button->objectName() == spec.name) return spec.result;
    return mrNone;
}

// The base class would finish with 0, which is mrNone here.
void MessageBox::reject()
{
    // Closing the window answers Cancel, whatever the buttons.
    done(mrCancel);
}

// Escape must not reach the base class, which would reject the dialog and so answer Cancel even in
// a Yes/No box. There it clicks No and gives 7.
void MessageBox::keyPressEvent(QKeyEvent* event)
{
    if (event->key() != Qt::Key_Escape) {
        QDialog::keyPressEvent(event);
        return;
    }
    // Escape takes Cancel, else No, else OK; with none of them it does nothing.
    for (const char* name : {"Cancel", "No", "OK"})
        for (auto* b : buttons_)
            if (b->objectName() == name) {
                b->click();
                return;
            }
}

QString MessageBox::Text() const { return text_->text(); }

int MessageBox::Execute()
{
    // What a box answers when nobody can click: its first button, Yes without buttons.
    int first = mrYes;
    for (auto* b : buttons_) {
        // Help is passed over because its result is mrNone, so a box with Help alone also answers
        // Yes.
        const int r = ResultOf(b);
        if (r != mrNone) {
            first = r;
            break;
        }
    }
    if (Hook() || MessagesToStderr()) {
        if (MessagesToStderr()) {
            std::fprintf(stderr, "message: caption \"%s\" text \"%s\"\n", windowTitle().toUtf8().constData(),
                         Text().toUtf8().constData());
            std::fflush(stderr);
        }
        // With both the hook and the switch active, the line is printed and the hook still gives
        // the answer.
        if (!Hook()) return first;
        MessageRecord record{windowTitle(), Text(), type_, {}, {}};
        for (auto* b : buttons_) {
            record.buttonNames << b->objectName();
            record.buttonCaptions << b->text();
        }
        return Hook()(record);
    }

    if (!buttons_.isEmpty()) {
        setModal(true);
        return exec();
    }
    // Nothing to click: show, paint at once, keep it up while ignoring input, count as Yes.
    setModal(false);
    show();
    raise();
    repaint();
    QElapsedTimer shown;
    shown.start();
    // Coarse timers may fire a little early; the box stays its full time.
    for (qint64 left = kButtonlessMessageMs; left > 0; left = kButtonlessMessageMs - shown.elapsed()) {
        // The time left comes from the elapsed clock: a timer that fires after 1998 ms leaves 2 ms
        // and one more short wait.
        QEventLoop wait;
        QTimer::singleShot(static_cast<int>(left), Qt::PreciseTimer, &wait, &QEventLoop::quit);
        wait.exec(QEventLoop::ExcludeUserInputEvents);
    }
    hide();
    return mrYes;
}

void SetMessageHook(MessageHook hook) { Hook() = std::move(hook); }

void ShowSystemMessage(const QString& text, const QString& caption)
{
    // The cast gives null both without an application object and with a plain QCoreApplication. Qt
    // aborts when a widget is created without a QApplication.
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) {
        // No windows yet: the message still reaches whoever started the program.
        std::fprintf(stderr, "%s: %s\n", caption.toUtf8().constData(), text.toUtf8().constData());
        return;
    }
    MessageBox box(text, DialogType::Custom, mbOK);
    // Replaces the application title that Custom received in the constructor. It must come before
    // Execute, which hands the window title to stderr and the hook.
    box.setWindowTitle(caption);
    box.Execute();
}

}  // namespace vistel::ui
