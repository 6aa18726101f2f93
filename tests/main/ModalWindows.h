#pragma once
// Test stand-ins around the modal password and progress windows: a clock for the password
// window's five minutes, and a user who answers the windows while they run modally.
#include <QObject>
#include <QTimer>

#include <functional>

#include "TPASSDLG.h"
#include "TProgressDlg.h"

// A one-shot timer driven by the test: Advance() moves its time on.
class ManualTimer : public TPASSDLG::ValidityTimer {
public:
    void Start(int ms, std::function<void()> expired) override
    {
        deadline_ = now_ + ms;
        expired_ = std::move(expired);
    }
    void Stop() override { deadline_ = -1; }
    bool IsActive() const override { return deadline_ >= 0; }
    void Advance(long long ms)
    {
        now_ += ms;
        if (deadline_ >= 0 && now_ >= deadline_) {
            deadline_ = -1;
            expired_();
        }
    }

private:
    long long now_ = 0;
    long long deadline_ = -1;
    std::function<void()> expired_;
};

// Looks every 5 ms for the password window, else the progress window, and hands the one that
// is shown to the test's user. A look that runs the event loop is not entered again.
class ModalWindowUser {
public:
    ModalWindowUser()
    {
        timer_.setInterval(5);
        QObject::connect(&timer_, &QTimer::timeout, [this] { Tick(); });
        timer_.start();
    }
    virtual ~ModalWindowUser() = default;
    ModalWindowUser(const ModalWindowUser&) = delete;
    ModalWindowUser& operator=(const ModalWindowUser&) = delete;

protected:
    virtual void AnswerPassword() = 0;
    virtual void WatchProgress() = 0;

private:
    void Tick()
    {
        if (busy_)
            return;
        busy_ = true;
        if (PASSDLG && PASSDLG->isVisible())
            AnswerPassword();
        else if (ProgressDlg && ProgressDlg->isVisible())
            WatchProgress();
        busy_ = false;
    }

    QTimer timer_;
    bool busy_ = false;
};
