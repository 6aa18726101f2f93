#pragma once
// The direct link: the text protocol unchanged on the COM port, 9600 baud, 8N1.
#include "CiRS232.h"
#include "LinkPort.h"

namespace asi {

class OSerial_RS232 : public CiRS232 {
public:
    static constexpr int kDefaultLineTimeoutMs = 1000;  // setting "StringTimeout"
    static constexpr int kQueueSize = 65536;

    // lineTimeoutMs: the user's "StringTimeout" setting, read by the caller.
    explicit OSerial_RS232(int lineTimeoutMs = kDefaultLineTimeoutMs);
    ~OSerial_RS232() override;  // closes the port
    OSerial_RS232(const OSerial_RS232&) = delete;
    OSerial_RS232& operator=(const OSerial_RS232&) = delete;

    int Init(const char* portText, int baudRate, char parity, int dataBits, int stopBits,
             int charTimeoutMs, int lineTimeoutMs, TraceCallback trace) override;
    int Open() override;
    int Close(bool close) override;
    int Send(const char* text, int length = 0, int delayMs = 0) override;
    int ReceiveLine(char* buffer, int size, char terminator) override;
    void SetReadTimeout(int ms) override { charTimeoutMs_ = ms; }
    void SetStringTimeout(int ms) override { lineTimeoutMs_ = ms; }
    void SetBaudRate(int baud) override { baudRate_ = baud; }
    void SetParity(char parity) override { parity_ = parity; }
    void SetPort(int number) override { port_ = number; }
    int GetReadTimeout() const override { return charTimeoutMs_; }
    int GetStringTimeout() const override { return lineTimeoutMs_; }
    int GetBaudRate() const override { return baudRate_; }
    char GetParity() const override { return parity_; }
    bool IsOpen() const override { return com_.IsOpen(); }
    int Port() const { return port_; }

private:
    int Reopen();
    int WriteOnce(const char* bytes, int count);

    int port_ = 1;
    LinkPort com_;
    int inQueueSize_ = kQueueSize;
    int outQueueSize_ = kQueueSize;
    int baudRate_ = 9600;
    char parity_ = 'n';
    int dataBits_ = 8;
    int stopBits_ = 1;
    int charTimeoutMs_ = 200;
    int lineTimeoutMs_;
    TraceCallback trace_;
};

// The trace text of a sent command: the arguments of the commands that carry a password
// or release data are masked, so no trace or log ever shows them.
std::string MaskedForTrace(const std::string& text);

}  // namespace asi
