#pragma once
// A pseudo-terminal pair for tests: the code under test opens the slave as a COM port
// (VISTEL_COM<n>), the test plays the other end on the master.
#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace testpty {

class Pty {
public:
    Pty();
    ~Pty();
    Pty(const Pty&) = delete;
    Pty& operator=(const Pty&) = delete;

    bool Ok() const { return master_ >= 0; }
    int Master() const { return master_; }
    const std::string& SlavePath() const { return slavePath_; }
    // Makes COM n this pty for the code under test.
    void MapToPort(int n) const;
    void Write(std::string_view bytes) const;
    // Everything that arrives until `count` bytes came or nothing came for quietMs.
    std::string Read(std::size_t count, int quietMs) const;
    // Reads up to and including `terminator`; what came when timeoutMs ran out otherwise.
    std::string ReadUntil(char terminator, int timeoutMs) const;
    void CloseMaster();
    // Waits until `count` bytes written to the master can be read at the slave end, which
    // the tty moves them to on its own time; false when timeoutMs ran out first.
    bool WaitReceivable(std::size_t count, int timeoutMs) const;

private:
    int master_ = -1;
    int slave_ = -1;  // held open so the master stays usable while the port is closed
    std::string slavePath_;
};

// Answers every line (up to LF) received on a pty from a thread of its own.
class LinePeer {
public:
    using Answer = std::function<std::string(const std::string& line)>;
    LinePeer(Pty& pty, Answer answer);
    ~LinePeer();
    std::vector<std::string> Lines() const;

private:
    void Run();
    Pty& pty_;
    Answer answer_;
    std::atomic<bool> stop_{false};
    mutable std::mutex mutex_;
    std::vector<std::string> lines_;
    std::thread thread_;
};

// Unsets VISTEL_COM<n> when it goes out of scope.
struct PortMapping {
    explicit PortMapping(int n) : number(n) {}
    ~PortMapping();
    int number;
};

double MsSince(std::chrono::steady_clock::time_point t);

}  // namespace testpty
