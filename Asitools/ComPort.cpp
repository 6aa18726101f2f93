#include "ComPort.h"

#include "SerialPorts.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

namespace asi {
namespace {

using Clock = std::chrono::steady_clock;

// Longest single wait inside reads and write waits, so a slot never sleeps long unchecked.
constexpr int kPollSliceMs = 200;
constexpr int kPendingWriteWaitMs = 1000;

struct Slot {
    int fd = -1;
    std::vector<std::uint8_t> pending;  // bytes of a started write not yet taken by the device
    std::size_t pendingOffset = 0;
    bool writePending = false;
};

// Slots are owned by one link each; the lock only guards taking and freeing them.
std::mutex gTableMutex;
Slot gSlots[kComPortSlots];

double MsSince(Clock::time_point t)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - t).count();
}

Slot* OpenSlot(int slot)
{
    if (slot < 0 || slot >= kComPortSlots || gSlots[slot].fd < 0)
        return nullptr;
    return &gSlots[slot];
}

bool ParseMode(const char* mode, int* dataBits, char* parity, int* stopBits)
{
    if (!mode || std::strlen(mode) != 3)
        return false;
    if (mode[0] < '4' || mode[0] > '8')
        return false;
    char p = static_cast<char>(mode[1] & ~0x20);  // upper case
    if (p != 'E' && p != 'M' && p != 'N' && p != 'O')
        return false;
    if (mode[2] != '1' && mode[2] != '2')
        return false;
    *dataBits = mode[0] - '0';
    *parity = p;
    *stopBits = mode[2] - '0';
    return true;
}

bool BaudToSpeed(int baud, speed_t* speed)
{
    static const struct { int baud; speed_t speed; } table[] = {
        {50, B50}, {75, B75}, {110, B110}, {134, B134}, {150, B150}, {200, B200}, {300, B300},
        {600, B600}, {1200, B1200}, {1800, B1800}, {2400, B2400}, {4800, B4800},
        {9600, B9600}, {19200, B19200}, {38400, B38400}, {57600, B57600},
        {115200, B115200}, {230400, B230400}, {460800, B460800}, {500000, B500000},
        {576000, B576000}, {921600, B921600}, {1000000, B1000000}, {1152000, B1152000},
        {1500000, B1500000}, {2000000, B2000000},
    };
    for (const auto& e : table)
        if (e.baud == baud) {
            *speed = e.speed;
            return true;
        }
    return false;
}

// Modem lines: a pseudo-terminal has none, which is not a fault of the set-up.
bool SetModemLine(int fd, unsigned long request, int line)
{
    if (::ioctl(fd, request, &line) == 0)
        return true;
    return errno == ENOTTY || errno == EINVAL || errno == ENOTSUP;
}

bool SetUp(int fd, int baud, int dataBits, char parity, int stopBits)
{
    static const tcflag_t sizes[] = {0, 0, 0, 0, 0, CS5, CS6, CS7, CS8};
    if (dataBits < 5)
        return false;  // termios has no 4-bit characters
    speed_t speed;
    if (!BaudToSpeed(baud, &speed))
        return false;
    if (::tcflush(fd, TCIOFLUSH) != 0)
        return false;

    termios t{};
    if (::tcgetattr(fd, &t) != 0)
        return false;
    ::cfmakeraw(&t);
    t.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF | IXANY | INPCK | ISTRIP | IGNPAR | PARMRK);
    t.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB | PARODD | CMSPAR | CSTOPB | CRTSCTS | HUPCL);
    t.c_cflag |= sizes[dataBits] | CLOCAL | CREAD;
    switch (parity) {
    case 'E': t.c_cflag |= PARENB; break;
    case 'O': t.c_cflag |= PARENB | PARODD; break;
    case 'M': t.c_cflag |= PARENB | PARODD | CMSPAR; break;
    default: break;
    }
    if (parity != 'N')
        t.c_iflag |= INPCK;
    if (stopBits == 2)
        t.c_cflag |= CSTOPB;
    // A read returns at once with what has arrived; waiting is done with poll().
    t.c_cc[VMIN] = 0;
    t.c_cc[VTIME] = 0;
    if (::cfsetispeed(&t, speed) != 0 || ::cfsetospeed(&t, speed) != 0)
        return false;
    if (::tcsetattr(fd, TCSANOW, &t) != 0)
        return false;

    return SetModemLine(fd, TIOCMBIC, TIOCM_RTS) && SetModemLine(fd, TIOCMBIS, TIOCM_DTR);
}

void ClearPending(Slot& s)
{
    std::fill(s.pending.begin(), s.pending.end(), 0);  // may hold a password
    s.pending.clear();
    s.pendingOffset = 0;
    s.writePending = false;
}

// Hands more of the pending write to the device. 0, or ComIoError.
int PumpWrite(Slot& s)
{
    while (s.writePending) {
        std::size_t left = s.pending.size() - s.pendingOffset;
        ssize_t n = ::write(s.fd, s.pending.data() + s.pendingOffset, left);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            if (errno == EAGAIN || errno == EWOULDBLOCK)
                return ComOk;
            return ComIoError;
        }
        s.pendingOffset += static_cast<std::size_t>(n);
        if (s.pendingOffset >= s.pending.size())
            ClearPending(s);
        else if (n == 0)
            return ComOk;
    }
    return ComOk;
}

// Checked only after a read found nothing, so a hang-up cannot hide bytes still queued.
bool Broken(short revents)
{
    return (revents & (POLLERR | POLLHUP | POLLNVAL)) != 0;
}

}  // namespace

int ComPortOpen(int* slot, int port, int baud, const char* mode, int queueSize)
{
    if (slot)
        *slot = -1;
    int dataBits, stopBits;
    char parity;
    if (!ParseMode(mode, &dataBits, &parity, &stopBits))
        return ComBadMode;
    if (port >= 1000 || queueSize <= 0 || !slot)
        return ComSetupFailed;

    std::lock_guard lock(gTableMutex);
    int free = -1;
    for (int i = 0; i < kComPortSlots; ++i)
        if (gSlots[i].fd < 0) {
            free = i;
            break;
        }
    if (free < 0)
        return ComNoFreeSlot;

    std::string path = vistel::serialports::DevicePathForPort(port);
    if (path.empty())
        return ComOpenFailed;
    int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return ComOpenFailed;
    // Not shared: a second open of the same device, here or in another program, fails.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return ComOpenFailed;
    }
    ::ioctl(fd, TIOCEXCL);
    gSlots[free].fd = fd;
    ClearPending(gSlots[free]);
    if (!SetUp(fd, baud, dataBits, parity, stopBits)) {
        ComPortRelease(free, fd);
        return ComSetupFailed;
    }
    *slot = free;
    return ComOk;
}

int ComPortClose(int slot)
{
    std::lock_guard lock(gTableMutex);
    Slot* s = OpenSlot(slot);
    if (!s)
        return ComBadSlot;
    ComPortRelease(slot, s->fd);
    return ComOk;
}

void ComPortRelease(int slot, int handle)
{
    if (slot < 0 || slot >= kComPortSlots)
        return;
    Slot& s = gSlots[slot];
    if (handle >= 0) {
        int dtr = TIOCM_DTR;
        ::ioctl(handle, TIOCMBIC, &dtr);
        ::tcflush(handle, TCIOFLUSH);
        ::ioctl(handle, TIOCNXCL);  // the flag outlives this descriptor on a device kept open
        ::close(handle);
    }
    s.fd = -1;
    ClearPending(s);
}

int ComPortHandle(int slot)
{
    Slot* s = OpenSlot(slot);
    return s ? s->fd : -1;
}

int ComPortWrite(int slot, const std::uint8_t* bytes, int count)
{
    Slot* s = OpenSlot(slot);
    if (!s)
        return ComBadSlot;
    if (s->writePending && ComPortWaitWrite(slot, kPendingWriteWaitMs) != ComOk)
        return ComIoError;
    if (count <= 0)
        return ComOk;
    if (!bytes)
        return ComIoError;

    std::size_t done = 0;
    while (done < static_cast<std::size_t>(count)) {
        ssize_t n = ::write(s->fd, bytes + done, count - done);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            if (errno == EAGAIN || errno == EWOULDBLOCK)
                break;
            return ComIoError;
        }
        if (n == 0)
            break;
        done += static_cast<std::size_t>(n);
    }
    if (done < static_cast<std::size_t>(count)) {
        s->pending.assign(bytes + done, bytes + count);
        s->pendingOffset = 0;
        s->writePending = true;
    }
    return ComOk;
}

int ComPortWriteBytes(int slot, const std::uint8_t* bytes, int count)
{
    return ComPortWrite(slot, bytes, count);
}

int ComPortWaitWrite(int slot, int timeoutMs)
{
    Slot* s = OpenSlot(slot);
    if (!s)
        return ComBadSlot;
    auto start = Clock::now();
    for (;;) {
        if (PumpWrite(*s) != ComOk)
            return ComIoError;
        if (!s->writePending)
            return ComOk;
        double elapsed = MsSince(start);
        if (elapsed > timeoutMs)
            return ComTimeout;
        int wait = std::clamp(static_cast<int>(timeoutMs - elapsed) + 1, 1, kPollSliceMs);
        pollfd p{s->fd, POLLOUT, 0};
        int r = ::poll(&p, 1, wait);
        if (r < 0 && errno != EINTR)
            return ComIoError;
        if (r > 0 && (p.revents & (POLLERR | POLLHUP | POLLNVAL)))
            return ComIoError;
    }
}

int ComPortRead(int slot, std::uint8_t* buffer, int count, int* received, int timeoutMs)
{
    if (received)
        *received = 0;
    Slot* s = OpenSlot(slot);
    if (!s)
        return ComBadSlot;
    if (count <= 0)
        return ComOk;
    if (!buffer)
        return ComIoError;

    int got = 0;
    auto last = Clock::now();
    int status = ComOk;
    for (;;) {
        if (PumpWrite(*s) != ComOk) {
            status = ComIoError;
            break;
        }
        ssize_t n = ::read(s->fd, buffer + got, count - got);
        if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) {
            status = ComIoError;
            break;
        }
        if (n > 0) {
            got += static_cast<int>(n);
            last = Clock::now();
            if (got >= count)
                break;
            continue;  // more may be there already
        }
        double idle = MsSince(last);
        if (idle > timeoutMs) {
            status = ComTimeout;
            break;
        }
        int wait = std::clamp(static_cast<int>(timeoutMs - idle) + 1, 1, kPollSliceMs);
        pollfd p{s->fd, static_cast<short>(POLLIN | (s->writePending ? POLLOUT : 0)), 0};
        int r = ::poll(&p, 1, wait);
        if (r < 0 && errno != EINTR) {
            status = ComIoError;
            break;
        }
        if (r > 0 && Broken(p.revents)) {
            status = ComIoError;
            break;
        }
    }
    if (received)
        *received = got;
    return status;
}

int ComPortReadByte(int slot, std::uint8_t* buffer, int timeoutMs)
{
    int received = 0;
    return ComPortRead(slot, buffer, 1, &received, timeoutMs);
}

int ComPortReadBlock(int slot, std::uint8_t* buffer, int count, int* received, int firstTimeoutMs,
                     int nextTimeoutMs)
{
    if (received)
        *received = 0;
    int first = 0;
    int status = ComPortRead(slot, buffer, count > 0 ? 1 : 0, &first, firstTimeoutMs);
    if (status != ComOk || count <= 1) {
        if (received)
            *received = first;
        return status;
    }
    int rest = 0;
    status = ComPortRead(slot, buffer + 1, count - 1, &rest, nextTimeoutMs);
    if (received)
        *received = first + rest;
    return status;
}

int ComPortPurge(int slot, int selector)
{
    Slot* s = OpenSlot(slot);
    if (!s)
        return ComBadSlot;
    if (selector != 0 && selector != 1)
        return ComBadPurge;
    if (selector == 0)
        ClearPending(*s);
    return ::tcflush(s->fd, selector == 0 ? TCOFLUSH : TCIFLUSH) == 0 ? ComOk : ComIoError;
}

}  // namespace asi
