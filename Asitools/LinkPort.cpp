#include "LinkPort.h"

#include "ComPort.h"

#include <charconv>
#include <cstring>

namespace asi {

int PortNumberOf(const char* portText)
{
    if (!portText || std::strncmp(portText, "COM", 3) != 0)
        return -1;
    const char* digits = portText + 3;
    int n = 0;
    auto [end, ec] = std::from_chars(digits, digits + std::strlen(digits), n);
    return ec == std::errc() && end != digits ? n : -1;
}

int LinkPort::Open(int port, int baud, int queueSize)
{
    if (slot_ >= 0)
        return 0;
    int slot = -1;
    if (ComPortOpen(&slot, port, baud, "8N1", queueSize) != ComOk)
        return -1;
    if (ComPortPurge(slot, 1) != ComOk) {
        ComPortClose(slot);
        return -1;
    }
    slot_ = slot;
    return 0;
}

int LinkPort::Close()
{
    if (slot_ < 0)
        return -1;
    ComPortClose(slot_);
    slot_ = -1;
    return 0;
}

int LinkPort::Reopen(int port, int baud, int queueSize)
{
    Close();
    return Open(port, baud, queueSize);
}

}  // namespace asi
