#pragma once
// The window of the configuration check's findings: one read-only memo that fills the form.
// The check writes its lines into Lines(); the main window shows the window, not modally,
// when the check found errors:
//     if (model->CheckConfiguration(&CheckConfigDlg->Lines()) == 7) CheckConfigDlg->ShowFindings();
#include <QDialog>

#include <string>
#include <vector>

class QPlainTextEdit;
class QShowEvent;

class TCheckConfigDlg : public QDialog {
    Q_OBJECT
public:
    static constexpr int kHelpContext = 5000;
    static constexpr const char* kHelpFile = "KonfigFehler.htm";

    explicit TCheckConfigDlg(QWidget* owner = nullptr);

    QPlainTextEdit* Memo = nullptr;

    // The memo's lines as the check wrote them (UTF-8).
    std::vector<std::string>& Lines() { return lines_; }
    // Puts the lines into the memo and shows the window without blocking the caller.
    void ShowFindings();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void FillMemo();

    std::vector<std::string> lines_;
};
