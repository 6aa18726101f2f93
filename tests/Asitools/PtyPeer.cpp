/*
 * Creates a pseudo-terminal pair and plays the far end of a serial line on its master side, while
 * the code under test opens the slave through the path put in an environment variable. Tests
 * either drive the master directly with the write and read calls, or leave it to a background
 * thread that collects lines and answers them. Both take bytes from the same master, so a byte
 * read by one is gone for the other.
 */
#include "PtyPeer.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>

namespace testpty {

double MsSince(std::chrono::steady_clock::time_point t)
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t).count();
}

Pty::Pty()
{
    char name[256] = {};
    termios raw{};
    ::cfmakeraw(&raw);
    if (::openpty(&master_, &slave_, name, &raw, nullptr) != 0) {
        // With both descriptors at -1 the destructor closes nothing, and the path stays empty.
        master_ = slave_ = -1;
        return;
    }
    slavePath_ = name;
    ::fcntl(master_, F_SETFL, ::fcntl(master_, F_GETFL) | O_NONBLOCK);
    ::fcntl(master_, F_SETFD, FD_CLOEXEC);
    ::fcntl(slave_, F_SETFD, FD_CLOEXEC);
}

Pty::~Pty()
{
    CloseMaster();
    if (slave_ >= 0)
        ::close(slave_);
}

void Pty::CloseMaster()
{
    if (master_ >= 0)
        ::close(master_);
    // Makes a second call harmless, such as the destructor's after a test has hung up the line
    // itself.
    master_ = -1;
}

bool Pty::WaitReceivable(std::size_t count, int timeoutMs) const
{
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        // FIONREAD counts the bytes waiting at the slave without consuming them, so the real
        // reader still gets them all.
        int queued = 0;
        if (::ioctl(slave_, FIONREAD, &queued) == 0 && queued >= 0 && static_cast<std::size_t>(queued) >= count)
            return true;
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
        if (left.count() <= 0)
            return false;
        // Readable as soon as the first bytes are there; the rest follows at once.
        pollfd p{slave_, POLLIN, 0};
        ::poll(&p, 1, static_cast<int>(left.count()));
    }
}

void Pty::MapToPort(int n) const
{
    ::setenv(("VISTEL_COM" + std::to_string(n)).c_str(), slavePath_.c_str(), 1);
}

void Pty::Write(std::string_view bytes) const
{
    std::size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = ::write(master_, bytes.data() + done, bytes.size() - done);
        if (n > 0) {
            done += static_cast<std::size_t>(n);
            continue;
        }
        // The master is non-blocking, so a full buffer gives EAGAIN and the loop waits for room.
        // Other errors drop the rest silently.
        if (n < 0 && errno != EAGAIN && errno != EINTR)
            return;
        pollfd p{master_, POLLOUT, 0};
        ::poll(&p, 1, 50);
    }
}

std::string Pty::Read(std::size_t count, int quietMs) const
{
    std::string out;
    char buf[4096];
    while (out.size() < count) {
        pollfd p{master_, POLLIN, 0};
        // The limit applies to each gap, not the whole read: with count 10 and six bytes followed
        // by silence, those six are returned after quietMs.
        if (::poll(&p, 1, quietMs) <= 0)
            break;
        ssize_t n = ::read(master_, buf, std::min(sizeof buf, count - out.size()));
        if (n <= 0)
            break;
        out.append(buf, static_cast<std::size_t>(n));
    }
    return out;
}

std::string Pty::ReadUntil(char terminator, int timeoutMs) const
{
    std::string out;
    auto start = std::chrono::steady_clock::now();
    while (MsSince(start) < timeoutMs) {
        pollfd p{master_, POLLIN, 0};
        if (::poll(&p, 1, 10) <= 0)
            continue;
        char c;
        // Single-byte reads leave whatever follows the terminator queued for the next call. On
        // time-out the partial text is returned.
        if (::read(master_, &c, 1) != 1)
            continue;
        out.push_back(c);
        if (c == terminator)
            break;
    }
    return out;
}

LinePeer::LinePeer(Pty& pty, Answer answer) : pty_(pty), answer_(std::move(answer))
{
    thread_ = std::thread([this] { Run(); });
}

LinePeer::~LinePeer()
{
    // Run sees the flag after its current poll of at most 10 ms, or once a reply in progress is
    // written.
    stop_ = true;
    thread_.join();
}

std::vector<std::string> LinePeer::Lines() const
{
    std::lock_guard lock(mutex_);
    return lines_;
}

void LinePeer::Run()
{
    std::string line;
    while (!stop_) {
        pollfd p{pty_.Master(), POLLIN, 0};
        if (::poll(&p, 1, 10) <= 0 || !(p.revents & POLLIN))
            continue;
        char buf[512];
        ssize_t n = ::read(pty_.Master(), buf, sizeof buf);
        for (ssize_t i = 0; i < n; ++i) {
            // A line may arrive split over several reads, so its beginning is kept across loop
            // passes until the LF.
            line.push_back(buf[i]);
            if (buf[i] != '\n')
                continue;
            {
                // Stored before the reply goes out, so a test that has received the answer finds
                // its line in Lines(). The lock ends before answer_ runs, which may therefore call
                // Lines() itself.
                std::lock_guard lock(mutex_);
                lines_.push_back(line);
            }
            std::string reply = answer_(line);
            if (!reply.empty())
                pty_.Write(reply);
            line.clear();
        }
    }
}

// Ends the mapping with the scope, so later tests do not inherit the path.
PortMapping::~PortMapping()
{
    ::unsetenv(("VISTEL_COM" + std::to_string(number)).c_str());
}

}  // namespace testpty
