#include "OSerial_RS232.h"

#include "ComPort.h"
#include "LinkPort.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <thread>

namespace asi {
namespace {

using Clock = std::chrono::steady_clock;

// Commands whose arguments are secrets or release data.
bool CarriesSecret(std::string_view line)
{
    static const char* const commands[] = {"!W", "!S", "!P", "!V", "!T"};
    for (const char* c : commands)
        if (line.size() > 2 && line.compare(0, 2, c) == 0 && line[2] != '\r' && line[2] != '\n')
            return true;
    return false;
}

}  // namespace

std::string MaskedForTrace(const std::string& text)
{
    std::string out;
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t end = text.find('\n', pos);
        end = end == std::string::npos ? text.size() : end + 1;
        std::string_view line(text.data() + pos, end - pos);
        if (CarriesSecret(line)) {
            out.append(line.substr(0, 2));
            out.append("***");
            std::size_t body = line.find_first_of("\r\n");
            if (body != std::string_view::npos)
                out.append(line.substr(body));
        } else {
            out.append(line);
        }
        pos = end;
    }
    return out;
}

OSerial_RS232::OSerial_RS232(int lineTimeoutMs) : lineTimeoutMs_(lineTimeoutMs) {}

OSerial_RS232::~OSerial_RS232()
{
    OSerial_RS232::Close(true);  // not virtual here: the object is going
}

int OSerial_RS232::Init(const char* portText, int baudRate, char parity, int dataBits, int stopBits,
                        int charTimeoutMs, int lineTimeoutMs, TraceCallback trace)
{
    port_ = PortNumberOf(portText);
    baudRate_ = baudRate;
    parity_ = parity;
    dataBits_ = dataBits;
    stopBits_ = stopBits == 0 ? 1 : stopBits;
    charTimeoutMs_ = charTimeoutMs;
    lineTimeoutMs_ = lineTimeoutMs;
    trace_ = std::move(trace);
    return 0;
}

int OSerial_RS232::Open()
{
    // The mode is always 8N1; the parity, data-bit and stop-bit fields are only kept.
    return com_.Open(port_, baudRate_, inQueueSize_);
}

int OSerial_RS232::Close(bool close)
{
    return close ? com_.Close() : -1;
}

int OSerial_RS232::Reopen()
{
    return com_.Reopen(port_, baudRate_, inQueueSize_);
}

// One write with one close, reopen and retry after an I/O error.
int OSerial_RS232::WriteOnce(const char* bytes, int count)
{
    auto data = reinterpret_cast<const std::uint8_t*>(bytes);
    int status = ComPortWriteBytes(com_.Slot(), data, count);
    if (status == ComIoError) {
        if (Reopen() != 0)
            return -1;
        status = ComPortWriteBytes(com_.Slot(), data, count);
    }
    return status == ComOk ? 0 : -1;
}

int OSerial_RS232::Send(const char* text, int length, int delayMs)
{
    if (!text)
        return -1;
    int count = length > 0 ? length : static_cast<int>(std::strlen(text));
    if (!com_.IsOpen())
        return -1;
    // Whatever the monitor sent before this command is not its answer.
    ComPortPurge(com_.Slot(), 1);
    if (delayMs > 0) {
        for (int i = 0; i < count; ++i) {
            if (WriteOnce(text + i, 1) != 0)
                return -1;
            std::this_thread::sleep_for(std::chrono::milliseconds(delayMs));
        }
    } else if (count > 0 && WriteOnce(text, count) != 0) {
        return -1;
    }
    if (length == 0 && trace_)
        trace_(">" + MaskedForTrace(text));
    return 0;
}

int OSerial_RS232::ReceiveLine(char* buffer, int size, char terminator)
{
    if (!buffer || size < 1 || size > inQueueSize_)
        return -1;
    buffer[0] = 0;
    if (!com_.IsOpen())
        return -1;

    auto start = Clock::now();
    auto elapsedMs = [&] {
        return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    };
    int stored = 0;
    bool terminated = false;
    bool failed = false;
    while (!terminated && stored < size) {
        // The character time-out is the longest single wait; the line time-out ends the line.
        int wait = std::max(0, std::min(charTimeoutMs_, lineTimeoutMs_ - static_cast<int>(elapsedMs())));
        std::uint8_t c = 0;
        int status = ComPortReadByte(com_.Slot(), &c, wait);
        if (status == ComIoError) {
            if (Reopen() != 0) {
                failed = true;
                break;
            }
            status = ComPortReadByte(com_.Slot(), &c, wait);
        }
        if (status == ComOk) {
            buffer[stored++] = static_cast<char>(c);
            terminated = static_cast<char>(c) == terminator;
        } else if (status != ComTimeout) {
            failed = true;
            break;
        }
        if (!terminated && elapsedMs() >= lineTimeoutMs_)
            break;
    }
    buffer[stored] = 0;
    if (terminated) {
        if (trace_)
            trace_(std::string(buffer, stored));
        return 0;
    }
    if (!failed && stored >= size)
        return -2;
    return -1;
}

}  // namespace asi
