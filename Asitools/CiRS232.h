#pragma once
// The link to the monitor as the protocol sees it: open, close, send a text, receive one
// line, time-outs. Every operation does nothing by default (results 0), so a link
// overrides what it supports.
#include <functional>
#include <string>

namespace asi {

class CiRS232 {
public:
    // Receives every line sent (">" first) and received; never given a password.
    using TraceCallback = std::function<void(const std::string&)>;

    virtual ~CiRS232() = default;

    // portText "COM<n>"; stop bits 0 count as 1.
    virtual int Init(const char* portText, int baudRate, char parity, int dataBits, int stopBits,
                     int charTimeoutMs, int lineTimeoutMs, TraceCallback trace)
    {
        (void)portText, (void)baudRate, (void)parity, (void)dataBits, (void)stopBits;
        (void)charTimeoutMs, (void)lineTimeoutMs, (void)trace;
        return 0;
    }
    // 0 open (or already open), -1 failure.
    virtual int Open() { return 0; }
    // Closes only when `close` is true and the port is open (0); otherwise -1 and the port
    // stays as it is. Commands end with Close(false) so the port stays open between them.
    virtual int Close(bool close) { (void)close; return 0; }
    // length 0: the text up to its terminating zero; delayMs > 0: one character at a time.
    // 0 sent, -1 failure.
    virtual int Send(const char* text, int length = 0, int delayMs = 0)
    {
        (void)text, (void)length, (void)delayMs;
        return 0;
    }
    // Reads up to and including `terminator` into buffer (size characters and a zero).
    // 0 line received, -1 time-out or failure, -2 buffer full (the rest comes next call).
    virtual int ReceiveLine(char* buffer, int size, char terminator)
    {
        (void)buffer, (void)size, (void)terminator;
        return 0;
    }
    virtual void SetReadTimeout(int ms) { (void)ms; }
    virtual void SetStringTimeout(int ms) { (void)ms; }
    virtual void SetBaudRate(int baud) { (void)baud; }
    virtual void SetParity(char parity) { (void)parity; }
    virtual void SetPort(int number) { (void)number; }
    virtual int GetReadTimeout() const { return 0; }
    virtual int GetStringTimeout() const { return 0; }
    virtual int GetBaudRate() const { return 0; }
    virtual char GetParity() const { return 0; }
    virtual bool IsOpen() const { return false; }
    virtual void SetDiagnosisMode(bool on, bool imageComplete) { (void)on, (void)imageComplete; }
};

}  // namespace asi
