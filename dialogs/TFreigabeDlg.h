#pragma once
// The release dialog: the name of the release and the monitor password, each at most eight
// ASCII letters or digits, so neither can carry a separator into a command line. While it
// is shown the configuration protocol stands beside it, so the user releases what he read.
#include <QString>
#include <QStringList>

#include <functional>

#include "Form.h"

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QKeyEvent;
class QShowEvent;

// A read-only window with the lines of the configuration protocol; stands in for the
// protocol window where the program has none.
class TFreigabeProtocolView : public QWidget {
    Q_OBJECT
public:
    explicit TFreigabeProtocolView(QWidget* owner = nullptr);
    void SetLines(const QStringList& lines);
    QPlainTextEdit* Memo() const { return memo_; }

private:
    QPlainTextEdit* memo_;
};

class TFreigabeDlg : public vistel::ui::ModalForm {
    Q_OBJECT
public:
    static constexpr int kHelpContext = 7000;
    static constexpr const char* kHelpFile = "Freigabe.htm";
    static constexpr int kMaxLength = 8;
    static constexpr int kMinNameLength = 2;
    // A password the monitor keeps for itself.
    static constexpr const char* kReservedPassword = "KELPA";

    explicit TFreigabeDlg(QWidget* owner = nullptr);

    QPlainTextEdit* Memo1 = nullptr;
    QLabel* Label2 = nullptr;
    QLineEdit* E_NAME = nullptr;
    QLabel* Label1 = nullptr;
    QLineEdit* E_PASSWORT = nullptr;
    QPushButton* OKBtn = nullptr;
    QPushButton* CancelBtn = nullptr;

    // The protocol shown beside the dialog. Without ShowProtocol the dialog's own view
    // shows ProtocolLines.
    QStringList ProtocolLines;
    std::function<void(QWidget* beside)> ShowProtocol;
    TFreigabeProtocolView* ProtocolView() const { return protocolView_; }
    // Takes the password after OK as the remembered monitor password (default: the
    // password window's, which then lives another five minutes).
    std::function<void(const QString& password)> RememberPassword;
    // Sounds when a typed character is refused (default: the system beep).
    std::function<void()> Beep;

    void FormShow();
    // Keeps only the ASCII letters and digits the user typed into `edit`.
    void CheckInput(QLineEdit* edit);
    void OKBtnClick();

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;  // F1: the release's help topic
    bool CanClose(int result) override;  // FormClose

private:
    TFreigabeProtocolView* protocolView_ = nullptr;
};

// The dialog of the run, made by the first call.
TFreigabeDlg* FreigabeDlg();
// Shows the release dialog modally beside the protocol `protocolLines`; on OK `name` and
// `password` hold what was entered. The modal result: 1 OK, 2 cancelled.
int ExecuteFreigabeDlg(QWidget* mainForm, const QStringList& protocolLines, QString& name, QString& password);
