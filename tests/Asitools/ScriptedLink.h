#pragma once
// Test doubles of the monitor link: a link that replays scripted receive results and
// records what was sent, and a host that records status texts and beeps.
#include "AsiToolsHost.h"
#include "CiRS232.h"

#include <algorithm>
#include <cstring>
#include <deque>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace testlink {

struct ScriptedLinkLog {
    std::vector<std::string> sent;
    std::vector<std::pair<int, int>> timeoutsAtSend;  // character, line time-out of each send
    int opens = 0;
    int closesTrue = 0;
    int closesFalse = 0;
    bool destroyed = false;
};

class ScriptedLink : public asi::CiRS232 {
public:
    explicit ScriptedLink(std::shared_ptr<ScriptedLinkLog> log = std::make_shared<ScriptedLinkLog>())
        : log_(std::move(log)) {}
    ~ScriptedLink() override { log_->destroyed = true; }

    // A received line (rc 0); a piece of an over-long line (rc -2); a failure (rc -1).
    ScriptedLink& Line(std::string text) { return Result(0, std::move(text)); }
    ScriptedLink& Piece(std::string text) { return Result(-2, std::move(text)); }
    ScriptedLink& Silence() { return Result(-1, {}); }
    ScriptedLink& Result(int rc, std::string text)
    {
        script_.push_back({rc, std::move(text)});
        return *this;
    }
    void FailOpen(bool fail) { failOpen_ = fail; }
    void FailSend(bool fail) { failSend_ = fail; }
    std::size_t Unread() const { return script_.size(); }
    ScriptedLinkLog& Log() { return *log_; }

    int Open() override
    {
        ++log_->opens;
        if (failOpen_)
            return -1;
        open_ = true;
        return 0;
    }
    int Close(bool close) override
    {
        ++(close ? log_->closesTrue : log_->closesFalse);
        if (!close || !open_)
            return -1;
        open_ = false;
        return 0;
    }
    int Send(const char* text, int length, int) override
    {
        log_->sent.push_back(length > 0 ? std::string(text, length) : std::string(text));
        log_->timeoutsAtSend.emplace_back(charTimeout_, lineTimeout_);
        return failSend_ ? -1 : 0;
    }
    int ReceiveLine(char* buffer, int size, char) override
    {
        buffer[0] = 0;
        if (script_.empty())
            return -1;  // silence once the script is played
        auto [rc, text] = script_.front();
        script_.pop_front();
        std::size_t n = std::min<std::size_t>(text.size(), static_cast<std::size_t>(size));
        std::memcpy(buffer, text.data(), n);
        buffer[n] = 0;
        return rc;
    }
    void SetReadTimeout(int ms) override { charTimeout_ = ms; }
    void SetStringTimeout(int ms) override { lineTimeout_ = ms; }
    int GetReadTimeout() const override { return charTimeout_; }
    int GetStringTimeout() const override { return lineTimeout_; }
    bool IsOpen() const override { return open_; }

private:
    std::shared_ptr<ScriptedLinkLog> log_;
    std::deque<std::pair<int, std::string>> script_;
    bool open_ = false;
    bool failOpen_ = false;
    bool failSend_ = false;
    int charTimeout_ = 200;
    int lineTimeout_ = 1000;
};

class RecordingHost : public asi::IAsiToolsHost {
public:
    void SetStatusText(int panel, const std::string& text) override { texts.emplace_back(panel, text); }
    void Beep() override { ++beeps; }
    // The last text of a panel; "<none>" when it never got one.
    std::string Panel(int panel) const
    {
        for (auto it = texts.rbegin(); it != texts.rend(); ++it)
            if (it->first == panel)
                return it->second;
        return "<none>";
    }
    std::vector<std::pair<int, std::string>> texts;
    int beeps = 0;
};

}  // namespace testlink
