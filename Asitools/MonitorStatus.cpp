#include "MonitorStatus.h"

namespace asi {

std::string MonitorStatus::ErrorText() const
{
    std::lock_guard lock(textMutex_);
    return errorText_;
}

void MonitorStatus::SetErrorText(std::string text)
{
    std::lock_guard lock(textMutex_);
    errorText_ = std::move(text);
}

void MonitorStatus::AppendErrorText(const std::string& text)
{
    std::lock_guard lock(textMutex_);
    errorText_ += text;
}

std::string MonitorStatus::StatusText1() const
{
    std::lock_guard lock(textMutex_);
    return statusText1_;
}

std::string MonitorStatus::StatusText2() const
{
    std::lock_guard lock(textMutex_);
    return statusText2_;
}

void MonitorStatus::SetStatusTexts(std::string text1, std::string text2)
{
    std::lock_guard lock(textMutex_);
    statusText1_ = std::move(text1);
    statusText2_ = std::move(text2);
}

MonitorStatusValues MonitorStatus::Load() const
{
    MonitorStatusValues v;
    v.progress = progress;
    v.abort = abort;
    v.done = done;
    v.result = result;
    v.state = state;
    v.validated = validated;
    v.firmware = firmware;
    v.variant = variant;
    v.hardwareKind = hardwareKind;
    v.uart = uart;
    v.imageComplete = imageComplete;
    v.diagnosisResult = diagnosisResult;
    v.diagnosisState = diagnosisState;
    std::lock_guard lock(textMutex_);
    v.errorText = errorText_;
    v.statusText1 = statusText1_;
    v.statusText2 = statusText2_;
    return v;
}

void MonitorStatus::Store(const MonitorStatusValues& v)
{
    progress = v.progress;
    abort = v.abort;
    done = v.done;
    result = v.result;
    state = v.state;
    validated = v.validated;
    firmware = v.firmware;
    variant = v.variant;
    hardwareKind = v.hardwareKind;
    uart = v.uart;
    imageComplete = v.imageComplete;
    diagnosisResult = v.diagnosisResult;
    diagnosisState = v.diagnosisState;
    std::lock_guard lock(textMutex_);
    errorText_ = v.errorText;
    statusText1_ = v.statusText1;
    statusText2_ = v.statusText2;
}

MonitorStatus& GlobalMonitorStatus()
{
    static MonitorStatus status;
    return status;
}

}  // namespace asi
