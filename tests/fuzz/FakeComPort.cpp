// The COM-port driver for the adapter link's fuzz target: one port whose received bytes are
// the fuzz input, answered at once, so a frame that never completes times out without
// waiting. Linked in place of the real driver.
#include "FakeComPort.h"

#include <algorithm>
#include <cstring>

namespace fakeport {
namespace {

std::string_view gBytes;
std::size_t gPos = 0;
bool gOpen = false;
std::size_t gWritten = 0;

int Take(std::uint8_t* buffer, int count, int* received)
{
    const std::size_t n = std::min<std::size_t>(count < 0 ? 0 : static_cast<std::size_t>(count), gBytes.size() - gPos);
    if (n > 0)
        std::memcpy(buffer, gBytes.data() + gPos, n);
    gPos += n;
    if (received)
        *received = static_cast<int>(n);
    return n == static_cast<std::size_t>(count) ? asi::ComOk : asi::ComTimeout;
}

}  // namespace

void Feed(std::string_view bytes)
{
    gBytes = bytes;
    gPos = 0;
    gOpen = false;
    gWritten = 0;
}

std::size_t BytesWritten() { return gWritten; }

}  // namespace fakeport

namespace asi {

using namespace fakeport;

int ComPortOpen(int* slot, int, int, const char* mode, int queueSize)
{
    if (!slot || !mode || queueSize <= 0)
        return ComSetupFailed;
    *slot = 0;
    gOpen = true;
    return ComOk;
}

int ComPortClose(int slot)
{
    if (slot != 0 || !gOpen)
        return ComBadSlot;
    gOpen = false;
    return ComOk;
}

int ComPortWrite(int slot, const std::uint8_t* bytes, int count)
{
    if (slot != 0 || !gOpen)
        return ComBadSlot;
    if (!bytes || count < 0)
        return ComIoError;
    volatile std::uint8_t sink = 0;
    for (int i = 0; i < count; ++i)
        sink = sink ^ bytes[i];  // the sanitizer sees a frame read past its end
    gWritten += static_cast<std::size_t>(count);
    return ComOk;
}

int ComPortWriteBytes(int slot, const std::uint8_t* bytes, int count) { return ComPortWrite(slot, bytes, count); }

int ComPortWaitWrite(int slot, int) { return slot == 0 && gOpen ? ComOk : ComBadSlot; }

int ComPortRead(int slot, std::uint8_t* buffer, int count, int* received, int)
{
    if (received)
        *received = 0;
    if (slot != 0 || !gOpen)
        return ComBadSlot;
    return Take(buffer, count, received);
}

int ComPortReadByte(int slot, std::uint8_t* buffer, int timeoutMs)
{
    int received = 0;
    return ComPortRead(slot, buffer, 1, &received, timeoutMs);
}

int ComPortReadBlock(int slot, std::uint8_t* buffer, int count, int* received, int firstTimeoutMs, int)
{
    return ComPortRead(slot, buffer, count, received, firstTimeoutMs);
}

int ComPortPurge(int slot, int selector)
{
    // Nothing is dropped: the input stands for what arrives after each request.
    if (selector != 0 && selector != 1)
        return ComBadPurge;
    return slot == 0 && gOpen ? ComOk : ComBadSlot;
}

int ComPortHandle(int slot) { return slot == 0 && gOpen ? 0 : -1; }

void ComPortRelease(int, int) { gOpen = false; }

}  // namespace asi
