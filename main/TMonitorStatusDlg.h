#pragma once
// The monitor's last status answer: hardware, firmware and variant, UART and release state.
// The main window shows it modally when the status bar is clicked in configuration mode.
#include <QPointer>
#include <QString>

#include <functional>

#include "Form.h"
#include "MonitorStatus.h"

class QGroupBox;
class QLabel;
class QPushButton;
class QShowEvent;

class TMonitorStatusDlg : public vistel::ui::ModalForm {
    Q_OBJECT
public:
    static constexpr int kHelpContext = 11000;

    // `status`: where the last answer is read (the model's status in the program).
    explicit TMonitorStatusDlg(QWidget* owner = nullptr, asi::MonitorStatus* status = nullptr);

    QPushButton* OKButton = nullptr;
    QGroupBox* GroupBox1 = nullptr;
    QLabel* LB_HARDWARE_P = nullptr;
    QLabel* LB_HARDWARE = nullptr;
    QLabel* LB_FIRMWARE_P = nullptr;
    QLabel* LB_FIRMWARE = nullptr;
    QLabel* LB_UART_P = nullptr;
    QLabel* LB_UART = nullptr;
    QLabel* LB_KONFIG_P = nullptr;
    QLabel* LB_KONFIG = nullptr;

    void SetStatus(asi::MonitorStatus* status) { status_ = status; }
    // Fills the value labels from the status; runs whenever the window is shown.
    void FormShow();
    void ShowValues(const asi::MonitorStatusValues& values);

    // The text of a key (default: the program's language service, else the key itself).
    std::function<QString(const QString& key)> Text;

protected:
    void showEvent(QShowEvent* event) override;

private:
    QString KeyText(const char* key) const;
    asi::MonitorStatus* status_;
};

// Shows the status window of the run centred on `owner`, made by the first call.
void ShowMonitorStatusDlg(QWidget* owner, asi::MonitorStatus& status);
extern QPointer<TMonitorStatusDlg> MonitorStatusDlg;
