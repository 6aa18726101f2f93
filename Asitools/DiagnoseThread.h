#pragma once
// The reader of the monitor's diagnosis stream. It runs on a thread of its own at lower
// priority from construction until it is asked to terminate (or diagnosis is switched
// off), holding the link for its whole run: record set after record set it reads the
// lines, shows each on status panel 2 and has CASITools decode the set; when the line goes
// silent it beeps (at most every 500 ms) and asks the monitor for its status.
#include <atomic>
#include <chrono>
#include <thread>

namespace asi {

class CASITools;

class DiagnoseThread {
public:
    static constexpr int kBeepIntervalMs = 500;

    // Sets the diagnosis result to 0 and the diagnosis state to 13, then starts running.
    // The caller has taken the link for the reader; the reader hands it back when it ends.
    explicit DiagnoseThread(CASITools& tools);
    ~DiagnoseThread();  // terminates and waits
    DiagnoseThread(const DiagnoseThread&) = delete;
    DiagnoseThread& operator=(const DiagnoseThread&) = delete;

    void Terminate() { terminated_ = true; }
    bool Terminated() const { return terminated_; }
    // Waits until Execute has returned.
    void WaitFor();
    bool Finished() const { return finished_; }
    // The calling thread is a diagnosis reader.
    static bool OnReaderThread();

private:
    void Execute();
    // Reads the lines of one set up to its end record (`ended`) and decodes them when asked.
    int ReadRecordSet(bool decode, bool* ended);
    bool AtEndRecord() const;
    // Stores the result of a set and tells the host what is shown now.
    void EndSet(int result);
    void ShowLine();
    bool Stopping() const;
    void BeepThrottled();

    CASITools& tools_;
    std::atomic<bool> terminated_{false};
    std::atomic<bool> finished_{false};
    std::chrono::steady_clock::time_point lastBeep_{};
    bool beeped_ = false;
    std::thread thread_;  // last: starts once everything above is set
};

}  // namespace asi
