#pragma once
// The progress window of a running monitor worker. It polls the shared status every 100 ms,
// shows the worker's progress, sets the abort flag when the user cancels and closes itself
// once the worker reports done. It never touches the worker: everything goes through
// MonitorStatus.
//
// Use, with the worker already started (the caption names the running command):
//     ProgressDlg->setWindowTitle(hintOfTheCommand);
//     const int result = ProgressDlg->Execute(tools.IsAdapter());
#include "Form.h"
#include "MonitorStatus.h"

class QProgressBar;
class QPushButton;
class QShowEvent;
class QHideEvent;
class QTimer;

class TProgressDlg : public vistel::ui::ModalForm {
    Q_OBJECT
public:
    static constexpr int kTickMs = 100;
    static constexpr int kMaximum = 100;

    explicit TProgressDlg(asi::MonitorStatus& status = asi::GlobalMonitorStatus(), QWidget* parent = nullptr);
    // The shared status this window watches.
    const asi::MonitorStatus& Status() const { return status_; }

    // The link the worker talks over. On the direct text link many lines carry no progress,
    // so the bar creeps while the value stands still; on the adapter it does not.
    void SetAdapterLink(bool adapter) { adapterLink_ = adapter; }
    bool IsAdapterLink() const { return adapterLink_; }

    // Shows the window modally until the worker has set done and returns the worker's
    // result code (the result field of the status).
    int Execute(bool adapterLink);

    // Sets the abort flag; the window stays open until the worker has ended.
    void AbortBtnClick();
    // One poll of the status: bar, creep, and closing once done.
    void UpDateTimer();

    QProgressBar* ProgressBar() const { return progressBar_; }
    QPushButton* AbortBtn() const { return abortBtn_; }
    QTimer* UpDate() const { return upDate_; }
    int LastPosition() const { return lastPosition_; }

protected:
    void showEvent(QShowEvent* event) override;  // FormShow
    void hideEvent(QHideEvent* event) override;  // FormClose
    // Only a finished worker lets the window close.
    bool CanClose(int result) override;
    // Esc and the window manager's close act as "Abbrechen".
    void reject() override;

private:
    asi::MonitorStatus& status_;
    QProgressBar* progressBar_;
    QPushButton* abortBtn_;
    QTimer* upDate_;
    int lastPosition_ = 0;
    bool adapterLink_ = false;
};

// The instance of the run; the main window creates it at start.
extern TProgressDlg* ProgressDlg;
