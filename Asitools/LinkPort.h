#pragma once
// The COM port under a link: opened in mode 8N1 with whatever was received before dropped,
// closed, and opened again after an I/O error.
namespace asi {

// The port number of "COM<n>", -1 for any other text.
int PortNumberOf(const char* portText);

class LinkPort {
public:
    LinkPort() = default;
    ~LinkPort() { Close(); }
    LinkPort(const LinkPort&) = delete;
    LinkPort& operator=(const LinkPort&) = delete;

    // 0 open (or already open), -1 failure.
    int Open(int port, int baud, int queueSize);
    // 0 closed, -1 when it was not open.
    int Close();
    // Closes the port when it is open and opens it again.
    int Reopen(int port, int baud, int queueSize);

    bool IsOpen() const { return slot_ >= 0; }
    int Slot() const { return slot_; }

private:
    int slot_ = -1;
};

}  // namespace asi
