#pragma once
// The link through the monitor's protocol adapter. The adapter does not carry the text
// protocol; it answers short binary frames (read 64 bytes of monitor memory, write up to
// 64 bytes, pass one text command, teach). This link turns each command line of the text
// protocol into frames and hands back the lines a monitor on the direct link would have
// sent: some it answers itself, reads and the diagnosis stream it builds from monitor
// memory, and a download it collects from the records and writes block by block.
#include "CiRS232.h"
#include "LinkPort.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace asi {

class CProxy_rs232 : public CiRS232 {
public:
    using Bytes = std::vector<std::uint8_t>;

    static constexpr int kBaudRate = 19200;
    static constexpr int kQueueSize = 1000;
    static constexpr int kByteTimeoutMs = 500;     // first and each further byte of an answer
    static constexpr int kAttempts = 2;            // of every frame
    static constexpr std::size_t kMaxPayload = 253;
    static constexpr std::size_t kBlockSize = 64;  // of memory reads and writes
    static constexpr int kMinRecordLineSize = 522; // buffer a generated record needs
    static constexpr std::size_t kImageSize = 4096;
    static constexpr std::size_t kReadSize = 3328;          // image bytes the monitor holds
    static constexpr std::size_t kCodeTableOffset = 3072;   // in the image
    static constexpr std::size_t kCodeTableSize = 128;
    static constexpr std::size_t kStatusBlockSize = 160;
    static constexpr unsigned kImageAddress = 0x1000;       // image byte k at 0x1000 + k
    static constexpr unsigned kCodeTableAddress = 0x1C00;
    static constexpr int kWaitLoopMs = 10000;               // "!Q" busy and teach running

    // Frame results: kFrameRetry is worth another attempt, kFrameFailed is not.
    enum FrameResult : int { kFrameOk = 0, kFrameRetry = 1, kFrameFailed = 2 };

    // What the emulation is doing between two lines.
    enum class Mode : std::uint8_t {
        Commands = 0,
        ConfigurationRead = 1,
        Write = 2,
        Listing = 3,
        TeachLines = 4,
        CodeTableRecords = 5,
        SlaveListRecords = 6,
    };

    CProxy_rs232() = default;
    ~CProxy_rs232() override;  // closes the port
    CProxy_rs232(const CProxy_rs232&) = delete;
    CProxy_rs232& operator=(const CProxy_rs232&) = delete;

    // --- the line interface ---
    // Only the port number is taken ("COM<n>"; -1 for any other text).
    int Init(const char* portText, int baudRate, char parity, int dataBits, int stopBits,
             int charTimeoutMs, int lineTimeoutMs, TraceCallback trace) override;
    // Starts a command: the emulation goes back to plain commands. Opens the port (19200,
    // 8N1) when it is closed.
    int Open() override;
    int Close(bool close) override;
    // Interprets one command line; length and delay do not matter behind the adapter.
    int Send(const char* text, int length = 0, int delayMs = 0) override;
    // The answer of the last command, or the next line the emulation produces. Generated
    // record lines need a buffer of kMinRecordLineSize characters.
    int ReceiveLine(char* buffer, int size, char terminator) override;
    void SetReadTimeout(int) override {}
    void SetStringTimeout(int) override {}
    void SetBaudRate(int) override {}
    void SetParity(char) override {}
    void SetPort(int number) override { port_ = number; }
    int GetReadTimeout() const override { return 500; }
    int GetStringTimeout() const override { return 1000; }
    int GetBaudRate() const override { return kBaudRate; }
    char GetParity() const override { return 'n'; }
    bool IsOpen() const override { return com_.IsOpen(); }
    void SetDiagnosisMode(bool on, bool imageComplete) override;

    int Port() const { return port_; }
    // How long "!Q" asks again while the adapter is busy, and a teach while it runs.
    void SetWaitLimitMs(int ms) { waitLimitMs_ = ms; }
    Mode CurrentMode() const { return mode_; }

    // --- frames ---
    // 'T', length, payload, 8-bit sum of all bytes before it. Empty for a payload that does
    // not fit a frame.
    static Bytes BuildFrame(const Bytes& payload);
    // One request and its answer payload.
    int TransactFrame(const Bytes& payload, Bytes* answer);
    // kAttempts attempts while the failure is worth a retry.
    int TransactFrameRetry(const Bytes& payload, Bytes* answer);
    // A frame of the function code and the text up to its line end, with kAttempts attempts.
    int TransactTextFrame(std::uint8_t function, std::string_view text, Bytes* answer);
    // The command text up to its first CR; the answer text, with CR LF when lineEnd.
    int PassTextCommand(std::string_view text, std::string* answer, bool lineEnd);
    // count bytes of monitor memory from address into target, 64 at a time.
    int ReadMemory(std::uint8_t* target, unsigned address, std::size_t count);
    // Writes the collected download from the emulation offset up to the parsed end: only
    // whole 64-byte blocks, unless commit, which writes the rest and then commits.
    int WriteMemoryBlocks(bool commit);
    // One teach frame with the password (up to its CR); fills the teach status.
    int TeachCommand(std::string_view password);
    // Closes the teach.
    int TeachPoll();

    // --- records ---
    // ":" LL AAAA "00" data CC CR LF in upper case, as the text protocol writes them.
    static std::string FormatHexRecord(const std::uint8_t* data, std::size_t count, unsigned address);
    // Stores the records of text into buffer[0..kImageSize). 0, 1 no record, 2 beyond the
    // buffer, 3 a bad record (byte sum not 0, or not a record); nothing of a bad or
    // too-long record is stored. *parsedEnd: address + count of the last record stored.
    static int ParseHexLines(std::uint8_t* buffer, std::string_view text, std::size_t* parsedEnd);

    // The emulation's copy of monitor memory: the status block at 0, image byte k at
    // kImageSize + k (so a diagnosis image record's address is its mirror position).
    const std::array<std::uint8_t, 2 * kImageSize>& Mirror() const { return mirror_; }
    const std::array<std::uint8_t, 32>& TeachStatus() const { return teachStatus_; }

private:
    static constexpr std::size_t kEndOffset = kImageSize;        // the end record comes next
    static constexpr std::size_t kEndDone = kImageSize + 1;      // the end record went out
    static constexpr int kStatusPosition = 0;
    static constexpr int kImagePosition = 4096;
    static constexpr int kImagePositionEnd = 7424;
    static constexpr int kEndPosition = 8192;
    static constexpr int kPollEvery = 10;  // diagnosis lines between two "!M" polls

    int Reopen();
    int SendRaw(const Bytes& frame);
    int ReadRaw(std::uint8_t* buffer, int count);
    void Drain();

    void SetPending(std::string line) { pending_ = std::move(line); }
    void SetNoAnswer() { pending_ = kNoAnswer; }
    void Refuse();
    int PassOn(std::string_view text);
    int SendCommand(std::string_view text);
    int SendWriteLine(std::string_view text);
    int StartSlaveList();
    int StartTeach(std::string_view password);

    int ReceiveGenerated(char* buffer, int size);
    std::string NextRecordOf(const std::uint8_t* data, std::size_t size, std::size_t recordLength);
    std::string NextConfigurationRecord();
    std::string NextCodeTableRecord();
    std::string NextSlaveListRecord();
    std::string NextTeachLine();
    std::string NextDiagnosisRecord();
    int ReadImageUpTo(std::size_t end);
    int NextListingLine(std::string* line, int size);
    int NextDiagnosisLine(std::string* line);

    static constexpr const char* kNoAnswer = "?";

    int port_ = 1;
    int waitLimitMs_ = kWaitLoopMs;
    LinkPort com_;
    bool imageComplete_ = false;
    bool diagnosisOn_ = false;
    bool imageRead_ = false;
    int diagnosisPosition_ = 0;
    int pollCounter_ = 0;
    std::array<std::uint8_t, 2 * kImageSize> mirror_{};
    std::array<std::uint8_t, 32> teachStatus_{};
    std::array<std::uint8_t, 32> slaveList_{};
    std::size_t emulationOffset_ = 0;
    std::size_t readOffset_ = 0;
    std::size_t parsedEnd_ = 0;
    Mode mode_ = Mode::Commands;
    std::string pending_;
    bool codeTablesRead_ = false;
    std::string listingJoined_;
};

}  // namespace asi
