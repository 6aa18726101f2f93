#include "CProxy_rs232.h"

#include "HexRecords.h"
#include "LineText.h"

#include "ComPort.h"
#include "LinkPort.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>

namespace asi {
namespace {

using Clock = std::chrono::steady_clock;

constexpr std::uint8_t kMark = 'T';
constexpr std::uint8_t kErrorMark = 'u';
constexpr std::uint8_t kFnRead = 0x01;
constexpr std::uint8_t kFnText = 0x02;
constexpr std::uint8_t kFnTeach = 0x0D;
constexpr std::uint8_t kFnWrite = 0x0E;
constexpr std::size_t kTeachAnswerSize = 32;  // function code and one status per address 1..31
constexpr std::size_t kMaxArgument = 256;     // command texts and passwords are shorter
constexpr std::size_t kConfigurationRecord = 240;
constexpr std::size_t kSlaveRecord = 16;
constexpr std::size_t kReadChunk = 256;       // image bytes read ahead of the records
constexpr std::size_t kDiagnosisImageStep = 64;
constexpr std::size_t kDrainSize = 256;
constexpr std::uint8_t kTeachRunning = 13;

constexpr const char* kAck = "\x06\r\n";
constexpr const char* kRefused = "!N\r\n";
constexpr const char* kEndRecord = ":00000001FF\r\n";

// Frames and texts that carry a password are cleared before their memory is given back.
void Wipe(void* p, std::size_t n)
{
    volatile auto* v = static_cast<volatile unsigned char*>(p);
    while (n--)
        *v++ = 0;
}

void Wipe(CProxy_rs232::Bytes& bytes)
{
    Wipe(bytes.data(), bytes.size());
    bytes.clear();
}

double MsSince(Clock::time_point t)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - t).count();
}

using text::HexDigit;
using text::WithoutLineEnd;

// A command text ends at its line end.
std::string_view CommandPart(std::string_view text)
{
    return text.substr(0, text.find_first_of("\r\n"));
}

// Code and detail of the error line a teach status stands for; false for a taught address.
bool TeachError(std::uint8_t status, unsigned address, unsigned* code, unsigned* detail)
{
    *code = 20;
    switch (status) {
    case 0: case 1: case 6: return false;
    case 3: case 7: case 10: *detail = 3; return true;
    case 4: case 8: *detail = 4; return true;
    case 5: case 9: *detail = 5; return true;
    case 11: *detail = 7; return true;
    case 12: *code = 22; *detail = address; return true;  // a code table another address uses
    default: *detail = 1; return true;                    // 2 and 13 to 255
    }
}

}  // namespace

CProxy_rs232::~CProxy_rs232()
{
    CProxy_rs232::Close(true);  // not virtual here: the object is going
}

int CProxy_rs232::Init(const char* portText, int, char, int, int, int, int, TraceCallback)
{
    port_ = PortNumberOf(portText);
    return 0;
}

int CProxy_rs232::Open()
{
    imageComplete_ = false;
    diagnosisOn_ = false;
    imageRead_ = false;
    diagnosisPosition_ = kStatusPosition;
    pollCounter_ = 0;
    readOffset_ = 0;
    mode_ = Mode::Commands;
    pending_.clear();
    listingJoined_.clear();
    return com_.Open(port_, kBaudRate, kQueueSize);
}

int CProxy_rs232::Close(bool close)
{
    return close ? com_.Close() : -1;
}

int CProxy_rs232::Reopen()
{
    return com_.Reopen(port_, kBaudRate, kQueueSize);
}

void CProxy_rs232::SetDiagnosisMode(bool on, bool imageComplete)
{
    if (on && !diagnosisOn_) {
        diagnosisPosition_ = kStatusPosition;
        pollCounter_ = 0;
        readOffset_ = 0;
        imageRead_ = false;
    }
    diagnosisOn_ = on;
    imageComplete_ = imageComplete;
}

// --- frames ---

CProxy_rs232::Bytes CProxy_rs232::BuildFrame(const Bytes& payload)
{
    Bytes frame;
    if (payload.size() > kMaxPayload)
        return frame;
    frame.reserve(payload.size() + 3);
    frame.push_back(kMark);
    frame.push_back(static_cast<std::uint8_t>(payload.size()));
    frame.insert(frame.end(), payload.begin(), payload.end());
    unsigned sum = 0;
    for (auto b : frame)
        sum += b;
    frame.push_back(static_cast<std::uint8_t>(sum));
    return frame;
}

int CProxy_rs232::SendRaw(const Bytes& frame)
{
    // An answer still arriving from an earlier request is not the answer to this one.
    int purges = 0;
    while (!com_.IsOpen() || ComPortPurge(com_.Slot(), 1) != ComOk) {
        if (++purges > 2 || Reopen() != 0)
            return -1;
    }
    int count = static_cast<int>(frame.size());
    int status = ComPortWrite(com_.Slot(), frame.data(), count);
    if (status == ComIoError) {
        if (Reopen() != 0)
            return -1;
        status = ComPortWrite(com_.Slot(), frame.data(), count);
    }
    return status == ComOk ? 0 : -1;
}

// The number of bytes that came, each within kByteTimeoutMs of the one before.
int CProxy_rs232::ReadRaw(std::uint8_t* buffer, int count)
{
    int got = 0;
    int status = ComPortReadBlock(com_.Slot(), buffer, count, &got, kByteTimeoutMs, kByteTimeoutMs);
    if (status == ComIoError) {
        if (Reopen() != 0)
            return 0;
        got = 0;
        ComPortReadBlock(com_.Slot(), buffer, count, &got, kByteTimeoutMs, kByteTimeoutMs);
    }
    return got;
}

// Reads until the line has been silent for kByteTimeoutMs, so a broken answer does not
// leak into the next one.
void CProxy_rs232::Drain()
{
    std::uint8_t sink[kDrainSize];
    int got = 0;
    if (com_.IsOpen())
        ComPortRead(com_.Slot(), sink, static_cast<int>(sizeof sink), &got, kByteTimeoutMs);
}

int CProxy_rs232::TransactFrame(const Bytes& payload, Bytes* answer)
{
    answer->clear();
    if (payload.size() > kMaxPayload)
        return kFrameFailed;
    Bytes frame = BuildFrame(payload);
    int sent = SendRaw(frame);
    Wipe(frame);
    if (sent != 0)
        return kFrameFailed;

    std::uint8_t head[2] = {};
    if (ReadRaw(head, 2) != 2)
        return kFrameRetry;
    if (head[0] == kErrorMark) {
        std::uint8_t rest[2];
        ReadRaw(rest, 2);
        return kFrameFailed;
    }
    if (head[0] != kMark) {
        Drain();
        return kFrameRetry;
    }
    const std::size_t n = head[1];
    if (n > kMaxPayload) {
        Drain();
        return kFrameFailed;
    }
    std::uint8_t body[kMaxPayload + 1];
    if (ReadRaw(body, static_cast<int>(n + 1)) != static_cast<int>(n + 1))
        return kFrameRetry;
    unsigned sum = head[0] + head[1];
    for (std::size_t i = 0; i < n; ++i)
        sum += body[i];
    if ((sum & 0xFF) != body[n])
        return kFrameRetry;
    answer->assign(body, body + n);
    return kFrameOk;
}

int CProxy_rs232::TransactFrameRetry(const Bytes& payload, Bytes* answer)
{
    int result = TransactFrame(payload, answer);
    for (int attempt = 1; attempt < kAttempts && result == kFrameRetry; ++attempt) {
        result = TransactFrame(payload, answer);
        // The first answer may still come late, after this one; it must not be taken for
        // the answer of the next request.
        if (result == kFrameOk)
            Drain();
    }
    return result;
}

// The payload may carry a password: it is cleared as soon as the frame has gone.
int CProxy_rs232::TransactTextFrame(std::uint8_t function, std::string_view text, Bytes* answer)
{
    std::string_view part = CommandPart(text);
    if (part.size() >= kMaxArgument)
        return kFrameFailed;
    Bytes payload;
    payload.reserve(part.size() + 1);
    payload.push_back(function);
    payload.insert(payload.end(), part.begin(), part.end());
    int result = TransactFrameRetry(payload, answer);
    Wipe(payload);
    return result;
}

int CProxy_rs232::PassTextCommand(std::string_view text, std::string* answer, bool lineEnd)
{
    answer->clear();
    Bytes reply;
    int result = TransactTextFrame(kFnText, text, &reply);
    if (result != kFrameOk)
        return result;
    if (reply.empty() || reply[0] != kFnText)
        return kFrameFailed;
    auto end = std::find(reply.begin() + 1, reply.end(), std::uint8_t{0});
    answer->assign(reply.begin() + 1, end);
    if (lineEnd)
        *answer += "\r\n";
    return kFrameOk;
}

int CProxy_rs232::ReadMemory(std::uint8_t* target, unsigned address, std::size_t count)
{
    for (std::size_t done = 0; done < count; done += kBlockSize) {
        unsigned at = address + static_cast<unsigned>(done);
        if (at > 0xFFFF)
            return kFrameFailed;
        Bytes request{kFnRead, static_cast<std::uint8_t>(at & 0xFF), static_cast<std::uint8_t>(at >> 8)};
        Bytes reply;
        int result = TransactFrameRetry(request, &reply);
        if (result != kFrameOk)
            return result;
        if (reply.size() != kBlockSize + 1 || reply[0] != kFnRead)
            return kFrameFailed;
        std::size_t n = std::min(kBlockSize, count - done);
        std::memcpy(target + done, reply.data() + 1, n);
    }
    return kFrameOk;
}

int CProxy_rs232::WriteMemoryBlocks(bool commit)
{
    Bytes reply;
    while (emulationOffset_ < parsedEnd_) {
        std::size_t missing = parsedEnd_ - emulationOffset_;
        if (!commit && missing < kBlockSize)
            break;
        std::size_t n = std::min(kBlockSize, missing);
        const std::uint8_t* data = mirror_.data() + kImageSize + emulationOffset_;
        Bytes request;
        request.reserve(3 + n);
        request.push_back(kFnWrite);
        request.push_back(static_cast<std::uint8_t>(emulationOffset_ & 0xFF));
        request.push_back(static_cast<std::uint8_t>(emulationOffset_ >> 8));
        request.insert(request.end(), data, data + n);
        int result = TransactFrameRetry(request, &reply);
        if (result != kFrameOk)
            return result;
        if (reply.size() != 1 || reply[0] != kFnWrite)
            return kFrameFailed;
        emulationOffset_ += n;
    }
    if (commit) {
        int result = TransactFrameRetry(Bytes{kFnWrite}, &reply);
        if (result != kFrameOk)
            return result;
        if (reply.size() != 1 || reply[0] != kFnWrite)
            return kFrameFailed;
    }
    return kFrameOk;
}

int CProxy_rs232::TeachCommand(std::string_view password)
{
    Bytes reply;
    int result = TransactTextFrame(kFnTeach, password, &reply);
    if (result != kFrameOk)
        return result;
    if (reply.size() != kTeachAnswerSize || reply[0] != kFnTeach)
        return kFrameFailed;
    teachStatus_[0] = 0;
    std::copy(reply.begin() + 1, reply.end(), teachStatus_.begin() + 1);
    return kFrameOk;
}

int CProxy_rs232::TeachPoll()
{
    Bytes reply;
    int result = TransactFrameRetry(Bytes{kFnTeach, '!'}, &reply);
    if (result != kFrameOk)
        return result;
    if (reply.size() != kTeachAnswerSize || reply[0] != kFnTeach)
        return kFrameFailed;
    return kFrameOk;
}

// --- records ---

std::string CProxy_rs232::FormatHexRecord(const std::uint8_t* data, std::size_t count, unsigned address)
{
    std::string out;
    if (count > 255 || (!data && count))
        return out;
    out.reserve(13 + 2 * count);
    hex::AppendRecord(out, data, count, address, 0);
    return out;
}

int CProxy_rs232::ParseHexLines(std::uint8_t* buffer, std::string_view text, std::size_t* parsedEnd)
{
    if (text.empty() || text.find('\n') == std::string_view::npos)
        return 1;
    std::size_t pos = 0;
    std::string_view line;
    while (hex::NextLine(text, &pos, &line)) {
        hex::Record record;
        if (!hex::ParseRecord(line, &record) || (record.sum & 0xFF) != 0)
            return 3;
        if (!buffer || record.address + record.count > kImageSize)
            return 2;
        std::memcpy(buffer + record.address, record.Data(), record.count);
        if (parsedEnd)
            *parsedEnd = record.address + record.count;
    }
    return 0;
}

// --- commands ---

void CProxy_rs232::Refuse()
{
    SetPending(kRefused);
    mode_ = Mode::Commands;
}

// A text command for the monitor; its answer is the answer of the command.
int CProxy_rs232::PassOn(std::string_view text)
{
    std::string answer;
    int result = PassTextCommand(text, &answer, true);
    if (result == kFrameOk) {
        SetPending(std::move(answer));
        return 0;
    }
    SetNoAnswer();
    return result == kFrameRetry ? 0 : -1;
}

int CProxy_rs232::Send(const char* text, int length, int)
{
    if (!text || !com_.IsOpen())
        return -1;
    pending_.clear();
    std::string_view line(text, length > 0 ? static_cast<std::size_t>(length) : std::strlen(text));

    switch (mode_) {
    case Mode::ConfigurationRead:
    case Mode::CodeTableRecords:
    case Mode::SlaveListRecords:
        if (!line.empty() && line[0] == '\x06') {
            if (emulationOffset_ >= kEndDone) {
                SetPending("!X\r\n");
                mode_ = Mode::Commands;
            }
            return 0;
        }
        Refuse();
        return 0;
    case Mode::Write:
        return SendWriteLine(line);
    case Mode::TeachLines:
        Refuse();
        return 0;
    case Mode::Listing: {
        // A new command ends the listing; the dialogues themselves cannot be nested in it.
        mode_ = Mode::Commands;
        std::string_view command = CommandPart(line);
        if (command.size() >= 2 && command[0] == '!' && command[1] != '\0' &&
            std::strchr("LQRTW", command[1])) {
            Refuse();
            return 0;
        }
        return SendCommand(line);
    }
    case Mode::Commands:
        break;
    }
    return SendCommand(line);
}

int CProxy_rs232::SendCommand(std::string_view text)
{
    std::string_view command = CommandPart(text);
    if (command.size() < 2 || command[0] != '!') {
        Refuse();
        return 0;
    }
    switch (command[1]) {
    case 'G':
    case 'M':
    case 'P':
    case 'S':
    case 'V':
        return PassOn(command);
    case 'O':
        // The first release attempt: "!O" and the "!V" line in one transmission.
        if (text.substr(0, 4) == "!O\r\n" && text.substr(4, 2) == "!V")
            return PassOn(text.substr(4));
        Refuse();
        return 0;
    case 'N':
        // The adapter has no "!N"; the status query answers for it.
        return PassOn("!M");
    case 'W':
        // The adapter's write frames carry no password, so the link takes it itself; it
        // never leaves the PC.
        SetPending("!O\r\n");
        mode_ = Mode::Write;
        emulationOffset_ = 0;
        parsedEnd_ = 0;
        return 0;
    case 'R':
        if (command == "!R" || command == "!RC") {
            mode_ = Mode::ConfigurationRead;
            emulationOffset_ = readOffset_ = command == "!RC" ? kCodeTableOffset : 0;
            return 0;
        }
        Refuse();
        return 0;
    case 'L': {
        std::string ignored;
        int result = PassTextCommand("!L", &ignored, true);
        if (result != kFrameOk) {
            SetNoAnswer();
            return result == kFrameRetry ? 0 : -1;
        }
        emulationOffset_ = 0;
        listingJoined_.clear();
        SetPending("\x02\r\n");
        mode_ = Mode::Listing;
        return 0;
    }
    case 'Q':
        return StartSlaveList();
    case 'T':
        return StartTeach(command.substr(2));
    default:
        Refuse();
        return 0;
    }
}

int CProxy_rs232::SendWriteLine(std::string_view text)
{
    std::string_view line = WithoutLineEnd(text);
    if (line == "!O") {
        mode_ = Mode::Commands;
        if (WriteMemoryBlocks(true) == kFrameOk) {
            SetPending("!X\r\n");
            return 0;
        }
        SetNoAnswer();
        return -1;
    }
    if (line == WithoutLineEnd(kEndRecord)) {
        SetPending(kAck);
        return 0;
    }

    // Every record must continue the download: bytes below the emulation offset have gone
    // to the monitor already, and a gap would write bytes no record carried.
    std::size_t end = parsedEnd_;
    std::size_t pos = 0;
    std::string_view recordLine;
    while (hex::NextLine(text, &pos, &recordLine)) {
        hex::Record record;
        if (!hex::ParseRecord(recordLine, &record) || (record.sum & 0xFF) != 0 ||
            record.address + record.count > kImageSize) {
            Refuse();
            return 0;
        }
        if (record.count > 0) {
            if (record.address < emulationOffset_ || record.address > end) {
                Refuse();
                return 0;
            }
            end = std::max(end, record.address + record.count);
        }
    }
    std::size_t ignored = 0;
    if (ParseHexLines(mirror_.data() + kImageSize, text, &ignored) != 0) {
        Refuse();
        return 0;
    }
    parsedEnd_ = end;
    if (WriteMemoryBlocks(false) != kFrameOk) {
        SetNoAnswer();
        return -1;
    }
    SetPending(kAck);
    return 0;
}

int CProxy_rs232::StartSlaveList()
{
    auto start = Clock::now();
    for (;;) {
        std::string answer;
        int result = PassTextCommand("!Q", &answer, false);
        if (result != kFrameOk) {
            SetNoAnswer();
            return result == kFrameRetry ? 0 : -1;
        }
        if (answer == "!O") {  // still busy
            if (MsSince(start) >= waitLimitMs_) {
                Refuse();
                return 0;
            }
            continue;
        }
        if (answer.size() != 2 * slaveList_.size()) {
            Refuse();
            return 0;
        }
        for (std::size_t i = 0; i < slaveList_.size(); ++i) {
            int hi = HexDigit(answer[2 * i]), lo = HexDigit(answer[2 * i + 1]);
            if (hi < 0 || lo < 0) {
                Refuse();
                return 0;
            }
            slaveList_[i] = static_cast<std::uint8_t>(hi * 16 + lo);
        }
        emulationOffset_ = 0;
        mode_ = Mode::SlaveListRecords;
        SetPending(NextSlaveListRecord());
        return 0;
    }
}

int CProxy_rs232::StartTeach(std::string_view password)
{
    auto start = Clock::now();
    int result = kFrameOk;
    for (;;) {
        result = TeachCommand(password);
        if (result != kFrameOk)
            break;
        if (std::none_of(teachStatus_.begin() + 1, teachStatus_.end(),
                         [](std::uint8_t s) { return s == kTeachRunning; }))
            break;
        // A teach still running when the time is up is reported like the monitor reports
        // it: an error line per address still running. A bare "!N" would read as a
        // refused password.
        if (MsSince(start) >= waitLimitMs_)
            break;
    }
    int poll = TeachPoll();
    if (result == kFrameRetry) {
        SetNoAnswer();
        return 0;
    }
    if (result != kFrameOk || poll != kFrameOk) {
        Refuse();
        return 0;
    }
    emulationOffset_ = 0;
    mode_ = Mode::TeachLines;
    return 0;
}

// --- lines ---

int CProxy_rs232::ReceiveLine(char* buffer, int size, char)
{
    if (!com_.IsOpen() || !buffer || size < 1)
        return -1;
    buffer[0] = 0;
    if (!pending_.empty()) {
        std::string line;
        line.swap(pending_);
        if (std::string_view(line) == kNoAnswer || line.size() > static_cast<std::size_t>(size))
            return -1;
        std::memcpy(buffer, line.data(), line.size());
        buffer[line.size()] = 0;
        return 0;
    }
    if (size < kMinRecordLineSize)
        return -1;
    return ReceiveGenerated(buffer, size);
}

int CProxy_rs232::ReceiveGenerated(char* buffer, int size)
{
    std::string line;
    switch (mode_) {
    case Mode::ConfigurationRead:
        if (emulationOffset_ < kReadSize) {
            std::size_t count = std::min(kConfigurationRecord, kReadSize - emulationOffset_);
            if (ReadImageUpTo(emulationOffset_ + count) != kFrameOk)
                return -1;
        }
        line = NextConfigurationRecord();
        break;
    case Mode::CodeTableRecords:
        if (!codeTablesRead_) {
            int result = ReadMemory(mirror_.data() + kImageSize + kCodeTableOffset, kCodeTableAddress,
                                    kCodeTableSize);
            if (result == kFrameRetry)
                return -1;
            if (result != kFrameOk) {
                line = kRefused;
                mode_ = Mode::Commands;
                break;
            }
            codeTablesRead_ = true;
        }
        line = NextCodeTableRecord();
        break;
    case Mode::SlaveListRecords:
        line = NextSlaveListRecord();
        break;
    case Mode::TeachLines:
        line = NextTeachLine();
        if (line == kRefused)
            mode_ = Mode::Commands;
        break;
    case Mode::Listing:
        if (NextListingLine(&line, size) != 0)
            return -1;
        break;
    case Mode::Commands:
        if (!diagnosisOn_ || NextDiagnosisLine(&line) != 0)
            return -1;
        break;
    case Mode::Write:
        return -1;
    }
    if (line.empty() || line.size() > static_cast<std::size_t>(size))
        return -1;
    std::memcpy(buffer, line.data(), line.size());
    buffer[line.size()] = 0;
    return 0;
}

// Reads the image from the monitor ahead of the records, kReadChunk bytes at a time.
int CProxy_rs232::ReadImageUpTo(std::size_t end)
{
    end = std::min(end, kReadSize);
    while (readOffset_ < end) {
        std::size_t n = std::min(kReadChunk, kReadSize - readOffset_);
        int result = ReadMemory(mirror_.data() + kImageSize + readOffset_,
                                kImageAddress + static_cast<unsigned>(readOffset_), n);
        if (result != kFrameOk)
            return result;
        readOffset_ += n;
    }
    return kFrameOk;
}

// The next record of data[0..size) from the emulation offset; after the last one the end
// record, then nothing.
std::string CProxy_rs232::NextRecordOf(const std::uint8_t* data, std::size_t size, std::size_t recordLength)
{
    const std::size_t o = emulationOffset_;
    if (o < size) {
        const std::size_t count = std::min(recordLength, size - o);
        emulationOffset_ = o + count >= size ? kEndOffset : o + count;
        return FormatHexRecord(data + o, count, static_cast<unsigned>(o));
    }
    if (o == kEndOffset) {
        emulationOffset_ = kEndDone;
        return kEndRecord;
    }
    return {};
}

std::string CProxy_rs232::NextConfigurationRecord()
{
    return NextRecordOf(mirror_.data() + kImageSize, kReadSize, kConfigurationRecord);
}

std::string CProxy_rs232::NextCodeTableRecord()
{
    return NextRecordOf(mirror_.data() + kImageSize + kCodeTableOffset, kCodeTableSize, kConfigurationRecord);
}

std::string CProxy_rs232::NextSlaveListRecord()
{
    return NextRecordOf(slaveList_.data(), slaveList_.size(), kSlaveRecord);
}

// The emulation offset counts the teach lines: 0 before the first, else the next address.
std::string CProxy_rs232::NextTeachLine()
{
    unsigned code = 0, detail = 0;
    if (emulationOffset_ == 0) {
        emulationOffset_ = 1;
        bool errors = false;
        for (unsigned a = 1; a < teachStatus_.size(); ++a)
            errors = errors || TeachError(teachStatus_[a], a, &code, &detail);
        if (!errors) {
            // Taught: the code tables follow as records.
            mode_ = Mode::CodeTableRecords;
            emulationOffset_ = 0;
            codeTablesRead_ = false;
        }
        return "%INFO Teach started\r\n";
    }
    for (std::size_t a = emulationOffset_; a < teachStatus_.size(); ++a) {
        if (TeachError(teachStatus_[a], static_cast<unsigned>(a), &code, &detail)) {
            emulationOffset_ = a + 1;
            char line[64];
            std::snprintf(line, sizeof line, "%%Error %u, %u, %u\r\n", code, detail,
                          static_cast<unsigned>(a));
            return line;
        }
    }
    emulationOffset_ = teachStatus_.size();
    return kRefused;
}

// The listing comes in pieces that need not end at a line end; they are joined into lines.
int CProxy_rs232::NextListingLine(std::string* line, int size)
{
    for (;;) {
        std::string piece;
        // The first call asks for the listing again: the adapter restarts it on "!L".
        int result = PassTextCommand(emulationOffset_ == 0 ? "!L" : "", &piece, false);
        emulationOffset_ = 1;
        if (result != kFrameOk) {
            mode_ = Mode::Commands;
            listingJoined_.clear();
            return -1;
        }
        if (piece.empty()) {
            mode_ = Mode::Commands;
            if (listingJoined_.empty()) {
                *line = "\x03\r\n";
                return 0;
            }
            // A last line without its line end is still part of the listing.
            *line = std::move(listingJoined_) + "\r\n";
            listingJoined_.clear();
            SetPending("\x03\r\n");
            return line->size() <= static_cast<std::size_t>(size) ? 0 : -1;
        }
        listingJoined_ += piece;
        if (listingJoined_.size() > static_cast<std::size_t>(size)) {
            mode_ = Mode::Commands;
            listingJoined_.clear();
            return -1;
        }
        if (listingJoined_.back() == '\n') {
            *line = std::move(listingJoined_);
            listingJoined_.clear();
            return 0;
        }
    }
}

int CProxy_rs232::NextDiagnosisLine(std::string* line)
{
    if (diagnosisPosition_ == kStatusPosition) {
        if (!imageRead_) {
            // A little of the image with every record set, so the status stays current.
            std::size_t n = std::min(kDiagnosisImageStep, kReadSize - readOffset_);
            if (ReadMemory(mirror_.data() + kImageSize + readOffset_,
                           kImageAddress + static_cast<unsigned>(readOffset_), n) != kFrameOk)
                return -1;
            readOffset_ += n;
            imageRead_ = readOffset_ >= kReadSize;
        }
        if (ReadMemory(mirror_.data(), 0, kStatusBlockSize) != kFrameOk)
            return -1;
    }
    if (pollCounter_ > kPollEvery - 1) {
        // Nothing streams behind the adapter; only a poll tells that the monitor left
        // protective operation.
        pollCounter_ = 0;
        std::string answer;
        if (PassTextCommand("!M", &answer, false) != kFrameOk || answer.compare(0, 2, "!U") != 0) {
            diagnosisOn_ = false;
            return -1;
        }
    }
    *line = NextDiagnosisRecord();
    ++pollCounter_;
    return 0;
}

std::string CProxy_rs232::NextDiagnosisRecord()
{
    int p = diagnosisPosition_;
    if (p == kStatusPosition) {
        diagnosisPosition_ = imageRead_ && !imageComplete_ ? kImagePosition : kEndPosition;
        return FormatHexRecord(mirror_.data(), kStatusBlockSize, 0);
    }
    if (p >= kImagePosition && p < kImagePositionEnd) {
        std::size_t count = std::min<std::size_t>(kConfigurationRecord, kImagePositionEnd - p);
        int next = p + static_cast<int>(count);
        diagnosisPosition_ = next >= kImagePositionEnd ? kEndPosition : next;
        return FormatHexRecord(mirror_.data() + p, count, static_cast<unsigned>(p));
    }
    diagnosisPosition_ = kStatusPosition;
    return kEndRecord;
}

}  // namespace asi
