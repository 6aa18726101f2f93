#include "TProgressDlg.h"

#include <QFont>
#include <QHideEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QShowEvent>
#include <QTimer>

#include <algorithm>
#include <cmath>

#include "TextKey.h"

TProgressDlg* ProgressDlg = nullptr;

TProgressDlg::TProgressDlg(asi::MonitorStatus& status, QWidget* parent)
    : ModalForm(parent), status_(status)
{
    setObjectName(QString::fromLatin1(TextKey("ProgressDlg")));
    setWindowTitle(QStringLiteral("Fortschrittsanzeige"));
    // A title bar without any buttons: the only way out is "Abbrechen" and the worker's end.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    QFont font(QStringLiteral("Tahoma"));
    font.setPixelSize(11);
    setFont(font);
    setFixedSize(292, 88);

    progressBar_ = new QProgressBar(this);
    progressBar_->setObjectName(QStringLiteral("ProgressBar"));
    progressBar_->setRange(0, kMaximum);
    progressBar_->setValue(0);
    progressBar_->setTextVisible(false);
    progressBar_->setGeometry(16, 16, 260, 18);

    abortBtn_ = new QPushButton(QStringLiteral("Abbrechen"), this);
    abortBtn_->setObjectName(QString::fromLatin1(TextKey("AbortBtn")));
    abortBtn_->setAutoDefault(false);
    abortBtn_->setGeometry((292 - 75) / 2, 50, 75, 25);
    connect(abortBtn_, &QPushButton::clicked, this, &TProgressDlg::AbortBtnClick);

    upDate_ = new QTimer(this);
    upDate_->setObjectName(QStringLiteral("UpDate"));
    upDate_->setInterval(kTickMs);
    connect(upDate_, &QTimer::timeout, this, &TProgressDlg::UpDateTimer);
}

int TProgressDlg::Execute(bool adapterLink)
{
    SetAdapterLink(adapterLink);
    ShowModal();
    return status_.result.load();
}

void TProgressDlg::showEvent(QShowEvent* event)
{
    lastPosition_ = 0;
    progressBar_->setValue(0);
    upDate_->start();
    ModalForm::showEvent(event);
}

void TProgressDlg::hideEvent(QHideEvent* event)
{
    upDate_->stop();
    ModalForm::hideEvent(event);
}

void TProgressDlg::AbortBtnClick() { status_.abort.store(1); }

void TProgressDlg::reject() { AbortBtnClick(); }

bool TProgressDlg::CanClose(int) { return status_.done.load() != 0; }

void TProgressDlg::UpDateTimer()
{
    const double progress = status_.progress.load();
    if (progress == lastPosition_ && !adapterLink_) {
        const int value = progressBar_->value();
        progressBar_->setValue(value >= kMaximum ? 0 : value + 1);
    } else {
        // Clamped to the bar: a value above 100 shows a full bar and is not taken for a
        // standstill, so the bar does not start creeping from 0 again.
        const double clamped = std::isnan(progress) ? 0.0 : std::clamp(progress, 0.0, double(kMaximum));
        lastPosition_ = static_cast<int>(std::trunc(clamped));
        progressBar_->setValue(lastPosition_);
    }
    if (status_.done.load()) SetModalResult(vistel::ui::mrOk);
}
