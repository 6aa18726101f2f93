#pragma once
// The window of the configuration check's findings: one read-only memo that fills the form.
// The check writes its lines into Lines(); the main window shows the window, not modally,
// when the check found errors:
//     if (model->CheckConfiguration(&CheckConfigDlg->Lines()) == 7) CheckConfigDlg->ShowFindings();
#include <QDialog>
#include <QStringList>

#include <string>
#include <vector>

class QKeyEvent;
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
    // The same for lines the caller already holds.
    void ShowFindings(const QStringList& lines);
    // F1: the window's help topic.
    void FormHelp();

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void FillMemo();

    std::vector<std::string> lines_;
};

// The window of the run, made by the first call; the Monitor menu's check messages go here.
TCheckConfigDlg* CheckConfigDlg();
void ShowCheckMessages(const QStringList& lines);
