#include "TMonitorStatusDlg.h"

#include <QGroupBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

#include <charconv>

#include "Language.h"

QPointer<TMonitorStatusDlg> MonitorStatusDlg;

namespace {

// The version as the monitor states it, with "." whatever the locale.
QString VersionText(double version)
{
    char buffer[32];
    const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, version);
    if (error != std::errc())
        return QStringLiteral("0");
    QString text = QString::fromLatin1(buffer, int(end - buffer));
    text.replace(QLatin1Char(','), QLatin1Char('.'));
    return text;
}

}  // namespace

TMonitorStatusDlg::TMonitorStatusDlg(QWidget* owner, asi::MonitorStatus* status)
    : ModalForm(owner), status_(status ? status : &asi::GlobalMonitorStatus())
{
    setObjectName(QStringLiteral("MonitorStatusDlg"));
    setWindowTitle(QStringLiteral("Monitor Statusinformationen"));
    setProperty("HelpContext", kHelpContext);
    QFont font(QStringLiteral("Tahoma"));
    font.setPixelSize(11);
    setFont(font);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    auto* layout = new QVBoxLayout(this);
    GroupBox1 = new QGroupBox(this);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    auto* grid = new QGridLayout(GroupBox1);
    grid->setHorizontalSpacing(12);
    auto row = [&](int r, QLabel*& caption, const char* captionName, const char* captionText, QLabel*& value,
                   const char* valueName) {
        caption = new QLabel(QString::fromUtf8(captionText), GroupBox1);
        caption->setObjectName(QLatin1String(captionName));
        value = new QLabel(QStringLiteral("-"), GroupBox1);
        value->setObjectName(QLatin1String(valueName));
        value->setMinimumWidth(220);
        grid->addWidget(caption, r, 0);
        grid->addWidget(value, r, 1);
    };
    row(0, LB_HARDWARE_P, "LB_HARDWARE_P", "Hardware:", LB_HARDWARE, "LB_HARDWARE");
    row(1, LB_FIRMWARE_P, "LB_FIRMWARE_P", "Firmware:", LB_FIRMWARE, "LB_FIRMWARE");
    row(2, LB_UART_P, "LB_UART_P", "UART:", LB_UART, "LB_UART");
    row(3, LB_KONFIG_P, "LB_KONFIG_P", "Konfiguration:", LB_KONFIG, "LB_KONFIG");
    layout->addWidget(GroupBox1);

    OKButton = new QPushButton(QStringLiteral("OK"), this);
    OKButton->setObjectName(QStringLiteral("OKButton"));
    OKButton->setDefault(true);
    SetButtonResult(OKButton, vistel::ui::mrOk);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(OKButton);
    buttons->addStretch();
    layout->addLayout(buttons);
    setSizeGripEnabled(false);
}

QString TMonitorStatusDlg::KeyText(const char* key) const
{
    const QString k = QLatin1String(key);
    if (Text)
        return Text(k);
    return GlobalTranslator ? GlobalTranslator->Text(k) : k;
}

void TMonitorStatusDlg::ShowValues(const asi::MonitorStatusValues& v)
{
    if (v.hardwareKind == -1)
        LB_HARDWARE->setText(KeyText("TEXT_077"));
    else if (v.hardwareKind == 0)
        LB_HARDWARE->setText(KeyText(TextKey("COB_ART_0")));
    else if (v.hardwareKind == 1)
        LB_HARDWARE->setText(KeyText(TextKey("COB_ART_1")));

    QString firmware = VersionText(v.firmware) + QStringLiteral(" / ");
    switch (v.variant) {
        case 'S': firmware += KeyText("TEXT_078"); break;
        case 'E': firmware += KeyText("TEXT_079"); break;
        case '?': firmware += KeyText("TEXT_080"); break;
        default: firmware += QLatin1Char('-'); break;
    }
    firmware += QStringLiteral(" / ") + QString::fromLatin1(v.statusText1.c_str());
    LB_FIRMWARE->setText(firmware);

    LB_UART->setText(v.uart == -1 ? KeyText("TEXT_077") : QString::number(v.uart));
    LB_KONFIG->setText(KeyText(v.validated ? "TEXT_051" : "TEXT_052") + QStringLiteral(" / ") +
                       QString::fromLatin1(v.statusText2.c_str()));
}

void TMonitorStatusDlg::FormShow() { ShowValues(status_->Load()); }

void TMonitorStatusDlg::showEvent(QShowEvent* event)
{
    FormShow();
    adjustSize();
    ModalForm::showEvent(event);
}

void ShowMonitorStatusDlg(QWidget* owner, asi::MonitorStatus& status)
{
    if (!MonitorStatusDlg) {
        MonitorStatusDlg = new TMonitorStatusDlg(owner, &status);
        if (GlobalTranslator)
            GlobalTranslator->TranslateForm(MonitorStatusDlg);
    }
    MonitorStatusDlg->SetStatus(&status);
    MonitorStatusDlg->adjustSize();
    if (owner)
        MonitorStatusDlg->move(owner->geometry().center() - MonitorStatusDlg->rect().center());
    MonitorStatusDlg->ShowModal();
}
