#pragma once
// Fixtures of the diagnosis tests: record sets as the monitor streams them, and a link that
// hands out lines the test feeds, waiting for them up to its line time-out as a real line
// would.
#include "AsiToolsHost.h"
#include "CProxy_rs232.h"
#include "CiRS232.h"
#include "DiagnosisBuffers.h"

#include <array>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace testdiag {

constexpr const char* kEndRecord = ":00000001FF\r\n";

inline std::string Record(unsigned address, const std::vector<std::uint8_t>& data)
{
    return asi::CProxy_rs232::FormatHexRecord(data.data(), data.size(), address);
}

// A status block with the firmware in bytes 2 and 3 and one marker byte anywhere.
inline std::vector<std::uint8_t> StatusBlock(std::uint8_t major, std::uint8_t minor, std::size_t at = 20,
                                             std::uint8_t value = 0)
{
    std::vector<std::uint8_t> block(asi::DiagnosisBuffers::kStatusSize, 0);
    block[2] = major;
    block[3] = minor;
    block[at] = value;
    return block;
}

// One record set: the given records and the end record.
inline std::string Set(const std::vector<std::string>& records)
{
    std::string text;
    for (const std::string& r : records)
        text += r;
    return text + kEndRecord;
}

// Polls until `done` holds; false when `limit` ran out first.
inline bool WaitUntil(const std::function<bool()>& done, std::chrono::milliseconds limit)
{
    const auto until = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() > until)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// One record set as the reader ended it: its result and what was shown after it.
struct SetEnd {
    int result = 0;
    std::array<std::uint8_t, asi::DiagnosisBuffers::kStatusSize> status{};
    std::array<std::uint8_t, asi::DiagnosisBuffers::kFifthSize> fifth{};
};

// Records what the reader shows, from its thread, for the test's thread to look at.
class LockedHost : public asi::IAsiToolsHost {
public:
    void DiagnosisSetEnded(int result, const asi::DiagnosisBuffers& shown) override
    {
        std::lock_guard lock(mutex_);
        sets_.push_back({result, shown.status, shown.fifth});
        setEnded_.notify_all();
    }
    std::vector<SetEnd> Sets() const
    {
        std::lock_guard lock(mutex_);
        return sets_;
    }
    // Waits until the sets ended so far satisfy `done`; false when `limit` ran out first.
    bool WaitForSets(const std::function<bool(const std::vector<SetEnd>&)>& done, std::chrono::milliseconds limit) const
    {
        std::unique_lock lock(mutex_);
        return setEnded_.wait_for(lock, limit, [&] { return done(sets_); });
    }
    void SetStatusText(int panel, const std::string& text) override
    {
        std::lock_guard lock(mutex_);
        texts_.emplace_back(panel, text);
    }
    void Beep() override
    {
        std::lock_guard lock(mutex_);
        ++beeps_;
    }
    int Beeps() const
    {
        std::lock_guard lock(mutex_);
        return beeps_;
    }
    std::vector<std::pair<int, std::string>> Texts() const
    {
        std::lock_guard lock(mutex_);
        return texts_;
    }
    // The last text of a panel; "<none>" when it never got one.
    std::string Panel(int panel) const
    {
        std::lock_guard lock(mutex_);
        for (auto it = texts_.rbegin(); it != texts_.rend(); ++it)
            if (it->first == panel)
                return it->second;
        return "<none>";
    }

private:
    mutable std::mutex mutex_;
    mutable std::condition_variable setEnded_;
    std::vector<std::pair<int, std::string>> texts_;
    std::vector<SetEnd> sets_;
    int beeps_ = 0;
};

class StreamLink : public asi::CiRS232 {
public:
    explicit StreamLink(int lineTimeoutMs = 300) : lineTimeoutMs_(lineTimeoutMs) {}

    // Lines of `text` (each up to its LF), in order; a tail without LF is half a line that
    // stays pending until the line time-out.
    void Feed(const std::string& text)
    {
        std::lock_guard lock(mutex_);
        std::size_t pos = 0;
        while (pos < text.size()) {
            std::size_t lf = text.find('\n', pos);
            std::size_t end = lf == std::string::npos ? text.size() : lf + 1;
            // A half line goes on with what comes next, as on a real line.
            if (!lines_.empty() && lines_.back().back() != '\n')
                lines_.back() += text.substr(pos, end - pos);
            else
                lines_.push_back(text.substr(pos, end - pos));
            pos = end;
        }
        cv_.notify_all();
    }
    // The answer to every "!M" from now on (empty: none).
    void StatusAnswer(std::string line)
    {
        std::lock_guard lock(mutex_);
        statusAnswer_ = std::move(line);
    }
    void FailOpen(bool fail) { failOpen_ = fail; }
    std::size_t Pending() const
    {
        std::lock_guard lock(mutex_);
        return lines_.size();
    }
    int StatusQueries() const
    {
        std::lock_guard lock(mutex_);
        return statusQueries_;
    }
    // Waits until a reader waits for a whole line (none is there, or only half of one).
    bool WaitForWaitingReader(std::chrono::milliseconds limit) const
    {
        std::unique_lock lock(mutex_);
        return cv_.wait_for(lock, limit, [&] { return waiting_ > 0; });
    }
    // Waits until `count` lines have been read in all.
    bool WaitForLinesRead(int count, std::chrono::milliseconds limit) const
    {
        std::unique_lock lock(mutex_);
        return cv_.wait_for(lock, limit, [&] { return linesRead_ >= count; });
    }
    // Waits until `count` status queries have come; false when `limit` ran out first.
    bool WaitForStatusQueries(int count, std::chrono::milliseconds limit) const
    {
        std::unique_lock lock(mutex_);
        return cv_.wait_for(lock, limit, [&] { return statusQueries_ >= count; });
    }
    std::vector<std::pair<bool, bool>> Modes() const
    {
        std::lock_guard lock(mutex_);
        return modes_;
    }

    int Open() override
    {
        if (failOpen_)
            return -1;
        open_ = true;
        return 0;
    }
    int Close(bool close) override
    {
        if (close)
            open_ = false;
        return close ? 0 : -1;
    }
    bool IsOpen() const override { return open_; }
    int Send(const char* text, int, int) override
    {
        std::lock_guard lock(mutex_);
        if (std::strcmp(text, "!M\r\n") == 0) {
            ++statusQueries_;
            if (!statusAnswer_.empty())
                lines_.push_front(statusAnswer_);
        }
        cv_.notify_all();
        return 0;
    }
    int ReceiveLine(char* buffer, int size, char) override
    {
        buffer[0] = 0;
        std::unique_lock lock(mutex_);
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(lineTimeoutMs_);
        // Half a line waits for its rest like a real one: only a whole line ends the wait.
        while (lines_.empty() || lines_.front().back() != '\n') {
            ++waiting_;
            cv_.notify_all();
            const bool timedOut = cv_.wait_until(lock, until) == std::cv_status::timeout;
            --waiting_;
            if (timedOut) {
                if (!lines_.empty())
                    lines_.pop_front();
                return -1;
            }
        }
        std::string line = std::move(lines_.front());
        lines_.pop_front();
        ++linesRead_;
        cv_.notify_all();
        if (line.size() > static_cast<std::size_t>(size)) {
            std::memcpy(buffer, line.data(), static_cast<std::size_t>(size));
            buffer[size] = 0;
            lines_.push_front(line.substr(static_cast<std::size_t>(size)));
            return -2;
        }
        std::memcpy(buffer, line.data(), line.size());
        buffer[line.size()] = 0;
        return 0;
    }
    int GetStringTimeout() const override { return lineTimeoutMs_; }
    void SetDiagnosisMode(bool on, bool imageComplete) override
    {
        std::lock_guard lock(mutex_);
        modes_.emplace_back(on, imageComplete);
    }

private:
    mutable std::mutex mutex_;
    mutable std::condition_variable cv_;
    std::deque<std::string> lines_;
    std::string statusAnswer_;
    std::vector<std::pair<bool, bool>> modes_;
    int statusQueries_ = 0;
    int waiting_ = 0;
    int linesRead_ = 0;
    int lineTimeoutMs_;
    bool open_ = false;
    bool failOpen_ = false;
};

}  // namespace testdiag
