#pragma once
// The start assistant: what to do first after the program starts (diagnosis, a new
// configuration, opening a file, reading the monitor), with the options the monitor's
// status rules out disabled, and whether to ask again at the next start.
#include <QString>

#include <functional>

#include "TOKDialogs.h"

class QCheckBox;
class QGroupBox;
class QPlainTextEdit;
class QPushButton;
class QShowEvent;

namespace vistel::ui {
class RadioGroup;
}

// The assistant's options, in the order of its radio buttons.
enum StartOption : int {
    kStartDiagnosis = 0,
    kStartNewConfiguration = 1,
    kStartOpenFile = 2,
    kStartReadMonitor = 3,
};
inline constexpr int kStartOptionCount = 4;
// Bit n set: option n is ruled out by the result of the status query before the assistant
// (0 configuration mode, 6 protective operation, anything else: no usable answer).
unsigned DisabledStartOptions(int statusResult);

class TSTARTDLG : public TOKHelpRightDlg {
    Q_OBJECT
public:
    static constexpr int kHelpContext = 1000;
    static constexpr const char* kHelpFile = "StartAssistent.htm";

    explicit TSTARTDLG(QWidget* owner = nullptr);

    vistel::ui::RadioGroup* STARTDLG_RG_OPTIONEN = nullptr;
    QGroupBox* GB_VERSIONSINFO = nullptr;
    QPlainTextEdit* M_VERSION = nullptr;
    QPushButton* VersionBtn = nullptr;
    QCheckBox* STARTDLG_CB_SHOW = nullptr;

    // The check mark of the main window's "Startassistent verwenden": read when the form
    // shows, written back by OK.
    bool ShowAtStart = true;
    // The main window's ManualFolder and VersionInfoFile.
    QString ManualFolder;
    QString VersionInfoFile;
    // THauptFenster::OpenDocument.
    std::function<void(const QString& file)> OpenDocument;

    // Enables every option, then disables those the status result rules out. A checked
    // option that goes off gives its place to the new configuration.
    void DisableOptionsForStatus(int statusResult);
    int ChosenOption() const;
    // The version note found in the manual folder (letter case ignored); empty when missing.
    QString VersionNotePath() const { return versionNote_; }

    void FormShow();
    void OKBtnClick();
    void VersionBtnClick();

protected:
    void showEvent(QShowEvent* event) override;
    bool CanClose(int result) override;

private:
    QString versionNote_;
};

// The assistant of the run, made by the first call.
TSTARTDLG* STARTDLG();
// Shows the assistant modally, centred on `mainForm`, after disabling the options that the
// status result rules out. On OK `showAtStart` takes the check box and `option` the chosen
// option. The modal result: 1 OK, 2 cancelled.
int ExecuteStartDlg(QWidget* mainForm, int statusResult, const QString& manualFolder, const QString& versionInfoFile,
                    std::function<void(const QString& file)> openDocument, bool& showAtStart, int& option);
