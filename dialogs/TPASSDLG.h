#pragma once
// The password window: asks for the monitor password (enter mode) or for the old password
// and a new one twice (change mode). A password confirmed with OK stays remembered for five
// minutes, so the commands in that time need no dialog; it is forgotten when the time runs
// out, when the monitor refuses it and at program end.
//
// Use by a command that needs the password:
//     PASSDLG->Prepare(true, true);              // enter mode, at least 4 characters
//     if (PASSDLG->IsRemembered()) PASSDLG->RestartValidity();
//     else if (PASSDLG->ShowModal() != mrOk) return;
//     ... PASSDLG->Password() ...
// Only ASCII letters and digits can be typed, so a password never carries a separator or a
// control character into a command line.
#include <QString>

#include <functional>
#include <memory>

#include "Form.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QShowEvent;

class TPASSDLG : public vistel::ui::ModalForm {
    Q_OBJECT
public:
    static constexpr int kValidMs = 300000;
    static constexpr int kMaxLength = 8;
    static constexpr int kMinLength = 4;
    static constexpr int kHelpContext = 6000;

    // The clock of the five minutes: a one-shot timer. The window uses a Qt timer; tests
    // put a manual one in its place.
    class ValidityTimer {
    public:
        virtual ~ValidityTimer() = default;
        // Calls `expired` once, `ms` from now; an earlier start is dropped.
        virtual void Start(int ms, std::function<void()> expired) = 0;
        virtual void Stop() = 0;
        virtual bool IsActive() const = 0;
    };

    explicit TPASSDLG(QWidget* parent = nullptr, std::unique_ptr<ValidityTimer> timer = {});
    // Forgets the password, whatever the timer says.
    ~TPASSDLG() override;

    // Enter mode shows the password edit only; change mode adds the new password twice.
    // Empties the new-password edits, lays the buttons out below the last visible edit.
    void Prepare(bool enterMode, bool checkLength);
    bool IsEnterMode() const { return enterMode_; }
    bool ChecksLength() const { return checkLength_; }

    // ShowModal() (of the form) gives mrOk with the texts in the edits or mrCancel; a refused
    // input shows its message and keeps the window open.
    QString Password() const;
    QString NewPassword() const;
    QString NewPasswordAgain() const;

    // A password confirmed within the last five minutes is at hand.
    bool IsRemembered() const;
    // A command used the remembered password: it lives another five minutes.
    void RestartValidity();
    // Remembers `password` for five minutes (after a successful change or a release).
    void Remember(const QString& password);
    // Forgets the password and stops the clock (time run out, or refused by the monitor).
    void ValidTimer();

    void OKBtnClick();
    // Keeps only the ASCII letters and digits of what the user typed into `edit`.
    void CheckInput(QLineEdit* edit);

    // Sounds when typed characters are refused (default: the system beep).
    std::function<void()> Beep;

    QLabel* PASSDLG_Label1() const { return label1_; }
    QLabel* PASSDLG_Label2() const { return label2_; }
    QLabel* PASSDLG_Label3() const { return label3_; }
    QLineEdit* PasswordEdit() const { return password_; }
    QLineEdit* NewPasswordEdit() const { return newPassword_; }
    QLineEdit* NewPasswordAgainEdit() const { return newPasswordAgain_; }
    QPushButton* OKBtn() const { return okBtn_; }
    QPushButton* CancelBtn() const { return cancelBtn_; }

protected:
    void showEvent(QShowEvent* event) override;  // FormShow
    bool CanClose(int result) override;          // FormClose

private:
    QLineEdit* NewEdit(const char* name);
    void ShowError(const char* key);
    void Wipe();

    std::unique_ptr<ValidityTimer> valid_;
    QLabel* label1_;
    QLabel* label2_;
    QLabel* label3_;
    QLineEdit* password_;
    QLineEdit* newPassword_;
    QLineEdit* newPasswordAgain_;
    QPushButton* okBtn_;
    QPushButton* cancelBtn_;
    bool enterMode_ = true;
    bool checkLength_ = true;
};

// The instance of the run; the main window creates it at start.
extern TPASSDLG* PASSDLG;
