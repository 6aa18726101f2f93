#pragma once
// What the monitor link knows about the monitor and the running operation. One instance is
// shared by the protocol workers, the diagnosis thread and the user interface: numbers and
// flags are atomics, texts sit behind a mutex, so any thread may read while another writes.
#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>

namespace asi {

// Monitor states of the status answer.
enum MonitorState : int {
    StateUnknown = 11,
    StateProtective = 13,
    StateConfiguration = 14,
};

// A plain copy of every field, in the order the model's snapshot keeps them.
struct MonitorStatusValues {
    double progress = 0;
    int abort = 0;
    int done = 0;
    int result = 0;
    std::string errorText;
    int state = StateUnknown;
    int validated = 0;
    double firmware = 0;
    char variant = 'S';
    int hardwareKind = -1;
    int uart = -1;
    std::string statusText1 = "-";
    std::string statusText2 = "-";
    std::uint8_t imageComplete = 0;
    int diagnosisResult = 0;
    int diagnosisState = 0;
};

class MonitorStatus {
public:
    std::atomic<double> progress{0};
    std::atomic<int> abort{0};
    std::atomic<int> done{0};
    std::atomic<int> result{0};
    std::atomic<int> state{StateUnknown};
    std::atomic<int> validated{0};
    std::atomic<double> firmware{0};
    std::atomic<char> variant{'S'};
    std::atomic<int> hardwareKind{-1};
    std::atomic<int> uart{-1};
    std::atomic<std::uint8_t> imageComplete{0};
    std::atomic<int> diagnosisResult{0};
    std::atomic<int> diagnosisState{0};

    std::string ErrorText() const;
    void SetErrorText(std::string text);
    void AppendErrorText(const std::string& text);
    std::string StatusText1() const;
    std::string StatusText2() const;
    void SetStatusTexts(std::string text1, std::string text2);

    // Every field at once (the texts consistent with each other).
    MonitorStatusValues Load() const;
    void Store(const MonitorStatusValues& values);

    // The firmware version is cleared by the first reset of a run only; later resets keep
    // the last version known. Returns true the first time.
    bool TakeFirstReset() { return !resetBefore_.exchange(true); }

private:
    mutable std::mutex textMutex_;
    std::string errorText_;
    std::string statusText1_ = "-";
    std::string statusText2_ = "-";
    std::atomic<bool> resetBefore_{false};
};

// The instance of the program run.
MonitorStatus& GlobalMonitorStatus();

}  // namespace asi
