#include "TPASSDLG.h"

#include <QApplication>
#include <QFont>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QTimer>

#include <algorithm>

#include "Controls.h"
#include "Language.h"
#include "MessageBox.h"
#include "TextKey.h"

TPASSDLG* PASSDLG = nullptr;

namespace {

constexpr int kMargin = 8;       // left margin of the edits, also between the rows
constexpr int kClientWidth = 241;
constexpr int kButtonWidth = 75;
constexpr int kButtonHeight = 25;

class QtValidityTimer : public TPASSDLG::ValidityTimer {
public:
    QtValidityTimer()
    {
        timer_.setObjectName(QStringLiteral("Valid"));
        timer_.setSingleShot(true);
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            if (expired_) expired_();
        });
    }
    void Start(int ms, std::function<void()> expired) override
    {
        expired_ = std::move(expired);
        timer_.start(ms);
    }
    void Stop() override { timer_.stop(); }
    bool IsActive() const override { return timer_.isActive(); }

private:
    QTimer timer_;
    std::function<void()> expired_;
};

// Empties an edit and overwrites the last copy of its text, so the secret does not linger
// in freed memory.
void WipeEdit(QLineEdit* edit)
{
    QString old = edit->text();
    edit->clear();
    std::fill(old.begin(), old.end(), QChar(u'\0'));
}

}  // namespace

TPASSDLG::TPASSDLG(QWidget* parent, std::unique_ptr<ValidityTimer> timer)
    : ModalForm(parent), valid_(timer ? std::move(timer) : std::make_unique<QtValidityTimer>())
{
    setObjectName(QString::fromLatin1(TextKey("PASSDLG")));
    setWindowTitle(QStringLiteral("Paßwort-Dialog"));
    setProperty("HelpContext", kHelpContext);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    QFont font(QStringLiteral("Tahoma"));
    font.setPixelSize(11);
    setFont(font);
    Beep = [] { QApplication::beep(); };

    label1_ = new QLabel(QStringLiteral("Passwort eingeben:"), this);
    label1_->setObjectName(QString::fromLatin1(TextKey("PASSDLG_Label1")));
    password_ = NewEdit("Password");
    label2_ = new QLabel(QStringLiteral("Neues Passwort eingeben:"), this);
    label2_->setObjectName(QString::fromLatin1(TextKey("PASSDLG_Label2")));
    newPassword_ = NewEdit("NewPassword");
    label3_ = new QLabel(QStringLiteral("Neues Passwort wiederholen:"), this);
    label3_->setObjectName(QString::fromLatin1(TextKey("PASSDLG_Label3")));
    newPasswordAgain_ = NewEdit("NewPasswordAgain");

    // Label above edit, rows a margin apart.
    const int labelHeight = label1_->sizeHint().height();
    const int editHeight = password_->sizeHint().height();
    const int editWidth = kClientWidth - 2 * kMargin;
    int top = kMargin;
    for (auto [label, edit] : {std::pair{label1_, password_}, std::pair{label2_, newPassword_},
                               std::pair{label3_, newPasswordAgain_}}) {
        label->setBuddy(edit);  // names the edit for a screen reader
        label->setGeometry(kMargin, top, editWidth, labelHeight);
        top += labelHeight + 2;
        edit->setGeometry(kMargin, top, editWidth, editHeight);
        top += editHeight + kMargin;
    }

    okBtn_ = new QPushButton(QStringLiteral("OK"), this);
    okBtn_->setObjectName(QString::fromLatin1(TextKey("OKBtn")));
    okBtn_->setDefault(true);
    connect(okBtn_, &QPushButton::clicked, this, &TPASSDLG::OKBtnClick);
    cancelBtn_ = new QPushButton(QStringLiteral("Abbrechen"), this);
    cancelBtn_->setObjectName(QString::fromLatin1(TextKey("CancelBtn")));
    cancelBtn_->setAutoDefault(false);
    SetButtonResult(cancelBtn_, vistel::ui::mrCancel);

    // The design-time text of the password edit is never used.
    password_->clear();
    Prepare(true, true);

    // At program end nothing of the password stays in memory.
    if (QCoreApplication::instance())
        connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, this, &TPASSDLG::ValidTimer);
}

TPASSDLG::~TPASSDLG() { ValidTimer(); }

QLineEdit* TPASSDLG::NewEdit(const char* name)
{
    auto* edit = new QLineEdit(this);
    edit->setObjectName(QString::fromLatin1(name));
    edit->setMaxLength(kMaxLength);
    edit->setEchoMode(QLineEdit::Password);
    edit->setStyleSheet(QStringLiteral("QLineEdit { lineedit-password-character: 42; }"));
    // Only what the user types is filtered; texts the program sets are already clean.
    connect(edit, &QLineEdit::textEdited, this, [this, edit] { CheckInput(edit); });
    return edit;
}

void TPASSDLG::Prepare(bool enterMode, bool checkLength)
{
    WipeEdit(newPassword_);
    WipeEdit(newPasswordAgain_);
    enterMode_ = enterMode;
    checkLength_ = checkLength;
    for (QWidget* w : {static_cast<QWidget*>(label2_), static_cast<QWidget*>(label3_),
                       static_cast<QWidget*>(newPassword_), static_cast<QWidget*>(newPasswordAgain_)})
        w->setVisible(!enterMode);

    const QLineEdit* last = enterMode ? password_ : newPasswordAgain_;
    const int buttonTop = last->geometry().top() + last->geometry().height() + kMargin;
    const int cancelLeft = kClientWidth - kMargin - kButtonWidth;
    cancelBtn_->setGeometry(cancelLeft, buttonTop, kButtonWidth, kButtonHeight);
    okBtn_->setGeometry(cancelLeft - kMargin - kButtonWidth, buttonTop, kButtonWidth, kButtonHeight);
    setFixedSize(kClientWidth, buttonTop + kButtonHeight + kMargin);
}

QString TPASSDLG::Password() const { return password_->text(); }
QString TPASSDLG::NewPassword() const { return newPassword_->text(); }
QString TPASSDLG::NewPasswordAgain() const { return newPasswordAgain_->text(); }

bool TPASSDLG::IsRemembered() const { return valid_->IsActive() && !password_->text().isEmpty(); }

void TPASSDLG::RestartValidity()
{
    if (!password_->text().isEmpty()) valid_->Start(kValidMs, [this] { ValidTimer(); });
}

void TPASSDLG::Remember(const QString& password)
{
    WipeEdit(password_);
    password_->setText(password);
    // The new password now lives in the password edit only.
    WipeEdit(newPassword_);
    WipeEdit(newPasswordAgain_);
    RestartValidity();
}

void TPASSDLG::ValidTimer()
{
    valid_->Stop();
    Wipe();
}

void TPASSDLG::Wipe()
{
    WipeEdit(password_);
    WipeEdit(newPassword_);
    WipeEdit(newPasswordAgain_);
}

void TPASSDLG::ShowError(const char* key)
{
    if (GlobalTranslator) {
        GlobalTranslator->MessageDialog(GlobalTranslator->Text(QString::fromLatin1(key)), vistel::ui::DialogType::Error,
                                        vistel::ui::mbOK);
        return;
    }
    vistel::ui::MessageBox box(QString::fromLatin1(key), vistel::ui::DialogType::Error, vistel::ui::mbOK, this);
    box.Execute();
}

void TPASSDLG::OKBtnClick()
{
    // One refusal at a time: the first failed check shows its message and keeps the window open.
    int result = vistel::ui::mrOk;
    if (checkLength_ && password_->text().size() < kMinLength) {
        ShowError("TEXT_029");
        result = vistel::ui::mrRetry;
    } else if (!enterMode_ && newPassword_->text() != newPasswordAgain_->text()) {
        ShowError("TEXT_006");
        result = vistel::ui::mrRetry;
    } else if (!enterMode_ && newPassword_->text().size() < kMinLength) {
        ShowError("TEXT_029");
        result = vistel::ui::mrRetry;
    }
    SetModalResult(result);
}

void TPASSDLG::CheckInput(QLineEdit* edit)
{
    vistel::ui::KeepLettersAndDigits(edit, [this] {
        if (Beep)
            Beep();
    });
}

void TPASSDLG::showEvent(QShowEvent* event)
{
    ModalForm::showEvent(event);
    password_->setFocus();
}

bool TPASSDLG::CanClose(int result)
{
    if (result == vistel::ui::mrRetry) return false;
    if (result == vistel::ui::mrOk) {
        // A password that is still remembered keeps its earlier five minutes.
        if (!valid_->IsActive()) valid_->Start(kValidMs, [this] { ValidTimer(); });
        return true;
    }
    // A cancelled entry is not remembered: the next command asks again.
    if (!valid_->IsActive()) Wipe();
    return true;
}
