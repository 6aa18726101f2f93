/*
 * Sends command lines over a link object, sorts the reply lines into classes and turns the status
 * answer into fields of MonitorStatus. In a command, Transact sends, ReadLine fills receive_, and
 * ClassifyReply copies that line to lastReply_ and picks the class that QueryStatus acts on. These
 * buffers and the quiet flag are shared by the commands, so one thread at a time may run one.
 * SetLink takes the same claim as the workers before it swaps the link. The record encoder and
 * decoder are static and touch none of this state.
 */
#include "Asitools.h"

#include "HexRecords.h"
#include "LineText.h"

#include "CProxy_rs232.h"
#include "DiagnoseThread.h"
#include "OSerial_RS232.h"

#include <charconv>
#include <cstring>

namespace asi {
namespace {

std::atomic<CASITools*> gInstance{nullptr};

constexpr const char* kStatusCommand = "!M\r\n";
constexpr const char* kProbeCommand = "!N\r\n";
constexpr int kProbeLineSize = 32;
constexpr int kAdapterStatusAttempts = 4;
constexpr std::size_t kInfoPrefix = 6;  // "%INFO " before the text of an information line

using text::WithoutLineEnd;

// Reads the longest numeric prefix and ignores what follows: "04.10S" gives 4.1 as a double. On
// failure *value keeps its old content, so callers can preset a default.
template <typename T>
bool ParseNumber(std::string_view text, T* value)
{
    T v{};
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (ec != std::errc() || end == text.data())
        return false;
    *value = v;
    return true;
}

}  // namespace

// adapter_ is still true at this point, so the first link is a CProxy_rs232 until SelectLink or
// SetLink replaces it.
CASITools::CASITools(MonitorStatus& status, IAsiToolsHost* host)
    : status_(status), host_(host), lineTimeoutSetting_(OSerial_RS232::kDefaultLineTimeoutMs)
{
    link_ = CreateLink(adapter_);
    link_->SetPort(comPort_);
    gInstance = this;
}

CASITools::~CASITools()
{
    // The diagnosis and the worker both use link_, so both must have ended before it is destroyed
    // below.
    StopDiagnosis();
    // A worker still talking to the monitor ends at its next step.
    if (worker_.joinable()) {
        // Set before the join, which would otherwise last as long as the whole dialogue.
        status_.abort = 1;
        worker_.join();
    }
    link_.reset();
    CASITools* self = this;
    // Clears the pointer only if it still names this object; an instance created later stays
    // registered.
    gInstance.compare_exchange_strong(self, nullptr);
}

CASITools* CASITools::Instance()
{
    return gInstance;
}

// The plug-in point of the link kinds.
std::unique_ptr<CiRS232> CASITools::CreateLink(bool adapter) const
{
    if (adapter)
        return std::make_unique<CProxy_rs232>();
    return std::make_unique<OSerial_RS232>(lineTimeoutSetting_);
}

bool CASITools::SelectLink(bool adapter)
{
    // Built before the link is claimed: if SetLink refuses, just this new object is destroyed and
    // the current link stays.
    auto link = CreateLink(adapter);
    link->SetPort(comPort_);
    return SetLink(std::move(link));
}

bool CASITools::SetLink(std::unique_ptr<CiRS232> link)
{
    // The link must not go away under a worker or the diagnosis thread.
    if (!ClaimLink())
        return false;
    // A null link is accepted as well; the commands test link_ before they use it.
    if (link_)
        link_->Close(true);
    link_ = std::move(link);
    ReleaseLink();
    return true;
}

void CASITools::ShowStatusText(int panel, const std::string& text)
{
    // The pointer is loaded once, so a SetHost(nullptr) between the test and the call cannot turn
    // it into null.
    if (IAsiToolsHost* host = host_)
        host->SetStatusText(panel, text);
}

void CASITools::Beep()
{
    if (quiet_)
        return;
    if (IAsiToolsHost* host = host_)
        host->Beep();
}

void CASITools::ResetStatus()
{
    status_.progress = 0;
    // A cancel request set before this point is dropped; it counts only once the command has
    // begun.
    status_.abort = 0;
    status_.done = 0;
    status_.result = 0;
    status_.SetErrorText({});
    status_.state = StateUnknown;
    status_.validated = 0;
    status_.variant = 'S';
    status_.hardwareKind = -1;
    status_.uart = -1;
    status_.SetStatusTexts("-", "-");
    status_.imageComplete = 0;
    if (status_.TakeFirstReset())
        status_.firmware = 0;
}

bool CASITools::IsSafeArgument(std::string_view text)
{
    for (char c : text) {
        // Without the cast, bytes from 0x80 up would be negative where char is signed and would be
        // refused as control characters. An empty text passes.
        auto u = static_cast<unsigned char>(c);
        if (c == ';' || u < 0x20 || u == 0x7F)
            return false;
    }
    return true;
}

int CASITools::ReadLine(int size)
{
    if (!link_)
        return -1;
    // A read that stores nothing then leaves an empty line, not the previous reply.
    receive_[0] = 0;
    return link_->ReceiveLine(receive_, size, '\n');
}

// One whole line; of an over-long line only its last piece (the one with the LF) is kept.
int CASITools::ReadLine()
{
    int rc = ReadLine(kMaxLineLength);
    while (rc == -2)
        rc = ReadLine(kMaxLineLength);
    return rc;
}

ReplyCode CASITools::Transact(const std::string& command)
{
    if (!link_)
        return ReplyCode::NoReply;
    // An empty command sends nothing and just waits for the next answer.
    if (!command.empty() && link_->Send(command.c_str(), 0, 0) != 0)
        return ReplyCode::NoReply;
    if (ReadLine() != 0)
        return ReplyCode::NoReply;
    ReplyCode cls = ClassifyReply();

    // An error line that comes first is returned at once; the allowance applies after an
    // information or other line. Info, Error, Ok thus gives Ok, while the 101st error line in such
    // a run is returned as Error.
    int errorsAllowed = kMaxErrorLines;
    while (cls == ReplyCode::Info || cls == ReplyCode::Other) {
        // A monitor that keeps talking must not hold a cancelled operation for ever.
        if (status_.abort)
            return ReplyCode::NoReply;
        if (ReadLine() != 0)
            return ReplyCode::NoReply;
        cls = ClassifyReply();
        if (cls == ReplyCode::Error && errorsAllowed > 0) {
            --errorsAllowed;
            cls = ReplyCode::Info;  // already in the error text; read on to the answer
        }
    }
    return cls;
}

ReplyCode CASITools::ClassifyReply(std::string_view line)
{
    std::size_t n = std::min<std::size_t>(line.size(), kMaxLineLength);
    std::memcpy(receive_, line.data(), n);
    // The terminator always fits, as n is at most one less than the buffer size. A zero byte
    // inside the line ends it early when it is classified.
    receive_[n] = 0;
    return ClassifyReply();
}

ReplyCode CASITools::ClassifyReply()
{
    // Guarantees that the copy below stops inside the buffer, whatever the link stored.
    receive_[kMaxLineLength] = 0;
    lastReply_.assign(receive_);
    const std::string& line = lastReply_;
    const std::size_t len = line.size();

    // These marks may stand anywhere in the line and win over the prefixes tested further down.
    // The length includes the line end, so "%E 1" with CR LF has 6 characters, skips this block
    // and ends as Other.
    if (len > 7) {
        if (auto p = line.find("%I"); p != std::string::npos) {
            std::string_view text = WithoutLineEnd(line);
            // "%INFO ready" shows "ready". With nothing behind the prefix the panel gets an empty
            // text; the test also keeps substr from throwing on a position past the end.
            std::size_t from = p + kInfoPrefix;
            ShowStatusText(0, from < text.size() ? std::string(text.substr(from)) : std::string());
            return ReplyCode::Info;
        }
        if (line.find("%E") != std::string::npos) {
            status_.AppendErrorText(line);
            return ReplyCode::Error;
        }
        // These lines replace the error text, where "%E" lines add to it, and they beep unless the
        // query is quiet.
        if (line.find("%S") != std::string::npos || line.find("%F") != std::string::npos) {
            Beep();
            status_.SetErrorText(line);
            return ReplyCode::Error;
        }
        if (line.find("VALIDATED") != std::string::npos)
            return ReplyCode::Ok;
    }
    // A record without data bytes has 11 characters plus CR LF, 13 in all, so anything shorter
    // cannot be one.
    if (len > 12 && line[0] == ':') {
        hex::Record record;
        if (!hex::ParseRecord(line, &record))
            return ReplyCode::BadRecord;
        return hex::SumAccepted(record.sum) ? ReplyCode::Record : ReplyCode::BadRecord;
    }
    // Three is the length of an acknowledgement line: the control character, CR and LF.
    if (len >= 3) {
        if (line.compare(0, 2, "!O") == 0) return ReplyCode::Ok;
        if (line.compare(0, 2, "!N") == 0) return ReplyCode::Refused;
        if (line.compare(0, 2, "!X") == 0) return ReplyCode::End;
        if (line.compare(0, 2, "!U") == 0) return ReplyCode::Protective;
        if (line.compare(0, 2, "!C") == 0) return ReplyCode::Configuration;
        if (line[0] == '\x15') return ReplyCode::Nak;
        if (line[0] == '\x06') return ReplyCode::Ack;
        return ReplyCode::Other;
    }
    if (len == 2)
        return line == "\r\n" ? ReplyCode::Info : ReplyCode::Error;
    return ReplyCode::Info;
}

std::string CASITools::EncodeHexRecords(const std::uint8_t* bytes, std::size_t length,
                                        std::size_t recordLength)
{
    std::string out;
    // The length limit keeps the highest record offset at 0xFFFF, even with one byte per record.
    if (recordLength < 1 || recordLength > 255 || length > 0x10000 || (!bytes && length))
        return out;
    // Rounds up: 20 bytes at 16 per record make two records, 16 bytes at offset 0 and 4 at offset
    // 16, the second marked as last. Length 0 gives an empty text.
    std::size_t records = length / recordLength + (length % recordLength ? 1 : 0);
    out.reserve(records * (11 + 2 * recordLength + 2));
    for (std::size_t r = 0; r < records; ++r) {
        std::size_t offset = r * recordLength;
        std::size_t count = std::min(recordLength, length - offset);
        hex::AppendRecord(out, bytes + offset, count, static_cast<unsigned>(offset), r + 1 == records ? 1 : 0);
    }
    return out;
}

int CASITools::DecodeHexRecords(std::uint8_t* target, std::size_t size, std::string_view text)
{
    // Text without any LF counts as holding no record, even if it starts like one.
    if (text.empty() || text.find('\n') == std::string_view::npos)
        return LinkNoRecord;
    std::size_t stored = 0;
    std::size_t pos = 0;
    std::string_view line;
    while (hex::NextLine(text, &pos, &line)) {
        // Checked whole before anything is stored, so a corrupt record leaves no trace.
        hex::Record record;
        if (!hex::ParseRecord(line, &record) || !hex::SumAccepted(record.sum))
            return LinkBadRecord;
        for (std::size_t j = 0; j < record.count; ++j) {
            // Tested per byte: with size 16, a record of 8 bytes at address 12 fills 12 to 15 and
            // then fails. What was stored up to there stays, so a caller that needs all or nothing
            // must decode into a copy. The stored count also limits records that overlap.
            if (!target || stored >= size || record.address + j >= size)
                return LinkTargetTooSmall;
            target[record.address + j] = record.Data()[j];
            ++stored;
        }
    }
    return LinkOk;
}

int CASITools::QueryStatus(int timeoutMs, bool useSnapshot, bool quiet)
{
    // The diagnosis reader owns the link and the status while it runs; the monitor is
    // streaming then, which is protective operation.
    if (diagnosisActive_ && !DiagnoseThread::OnReaderThread())
        return LinkProtocolError;
    // Answers without touching the link; the status gets the values and the result of the last
    // live query back.
    if (useSnapshot && snapshotValid_) {
        status_.Store(snapshot_);
        return snapshotResult_;
    }
    // Puts the old quiet flag back on every return below.
    struct QuietScope {
        bool& flag;
        bool old;
        ~QuietScope() { flag = old; }
    } quietScope{quiet_, quiet_};
    quiet_ = quiet;

    // Failures are kept too, so a later snapshot query can repeat LinkNotOpen, for example.
    auto finish = [this](int result) {
        status_.result = result;
        snapshot_ = status_.Load();
        snapshotResult_ = result;
        snapshotValid_ = true;
        return result;
    };

    ResetStatus();
    if (!link_ || link_->Open() != 0)
        return finish(LinkNotOpen);

    int oldCharTimeout = 0, oldLineTimeout = 0;
    // Both time-outs are saved here and restored once the answer is in, before the probe below can
    // run.
    if (timeoutMs >= 1) {
        oldCharTimeout = link_->GetReadTimeout();
        oldLineTimeout = link_->GetStringTimeout();
        link_->SetReadTimeout(timeoutMs);
        link_->SetStringTimeout(timeoutMs);
    }
    // ParseStatusLine only sets this flag, so a block from an earlier answer must be cleared
    // first.
    downloadBlocked_ = false;

    ReplyCode cls = Transact(kStatusCommand);
    // Silence alone is retried, and only with a time-out from the caller: one query plus up to
    // three repeats.
    if (adapter_ && timeoutMs >= 1)
        for (int attempt = 1; attempt < kAdapterStatusAttempts && cls == ReplyCode::NoReply; ++attempt)
            cls = Transact(kStatusCommand);
    if (cls == ReplyCode::Other || cls == ReplyCode::Info)
        cls = Transact({});

    if (timeoutMs >= 1) {
        link_->SetReadTimeout(oldCharTimeout);
        link_->SetStringTimeout(oldLineTimeout);
    }

    int result = LinkOk;
    switch (cls) {
    case ReplyCode::Configuration:
        status_.state = StateConfiguration;
        result = LinkOk;
        // The parser writes to position 6 and relies on this length. A shorter answer still counts
        // as configuration mode, with the other fields at their reset values.
        if (lastReply_.size() > 9) {
            ParseStatusLine(lastReply_);
            if (status_.variant == '?')
                result = LinkUnknownVariant;
        }
        break;
    case ReplyCode::Protective:
        status_.state = StateProtective;
        result = LinkProtocolError;
        break;
    default:
        ShowStatusText(1, {});
        if (cls == ReplyCode::NoReply) {
            result = LinkNoReply;
        } else if (cls == ReplyCode::Error) {
            result = LinkMonitorError;
        } else if (cls == ReplyCode::Refused) {
            // Neither mode: the probe tells whether a monitor in configuration mode is there.
            status_.firmware = 0;
            if (ProbeMonitor() == 0) {
                status_.state = StateConfiguration;
                result = LinkOk;
            } else {
                status_.state = StateProtective;
                result = LinkProtocolError;
            }
        } else {
            // Any other class is an answer the status query does not expect; its number
            // would read as an unrelated result code.
            result = LinkProtocolError;
        }
        break;
    }
    // Overrides the result chosen above when the last line was a record, good or bad.
    if (status_.state == StateUnknown && !lastReply_.empty() && lastReply_[0] == ':') {
        // Records instead of an answer: the monitor is streaming its diagnosis.
        status_.state = StateProtective;
        result = LinkProtocolError;
    }
    link_->Close(false);
    return finish(result);
}

// "!C<V> MM.mm<variant> <hardware> <uart> <text1> <text2>", blank separated.
void CASITools::ParseStatusLine(std::string line)
{
    // Defaults for fields the answer leaves out. The line is a copy, so changing its separator
    // leaves lastReply_ as received.
    status_.validated = 0;
    status_.firmware = 0;
    status_.variant = 'S';
    status_.hardwareKind = -1;
    status_.uart = -1;
    std::string text1 = "-", text2 = "-";

    // The monitor writes the version with another separator; it reads as a number with ".".
    line[6] = '.';
    {
        std::string_view shown(line);
        shown.remove_prefix(1);
        shown = shown.substr(0, shown.find_first_of("\r\n"));
        ShowStatusText(1, std::string(shown));
    }

    // LF is no separator here, so it stays at the front or end of a token and marks line changes.
    // "!CV 04,10S 3 1 a b" gives validated 1, firmware 4.1, variant 'S', hardware 3, uart 1 and
    // the texts "a" and "b".
    int index = 0;
    std::size_t pos = 0;
    while (pos < line.size()) {
        std::size_t start = line.find_first_not_of(" \r", pos);
        if (start == std::string::npos)
            break;
        std::size_t end = line.find_first_of(" \r", start);
        if (end == std::string::npos)
            end = line.size();
        std::string_view token(line.data() + start, end - start);
        pos = end;

        if (token[0] == '\n') {
            // A further line of the answer beginning with B blocks downloads.
            if (adapter_ && token.size() > 1 && token[1] == 'B')
                downloadBlocked_ = true;
            ++index;
            continue;
        }
        // A token that is just LF was handled above, so this one cannot become empty.
        if (token.back() == '\n')
            token.remove_suffix(1);
        switch (index) {
        case 0:
            status_.validated = token.size() > 2 && token[2] == 'V' ? 1 : 0;
            break;
        case 1: {
            double firmware = 0;
            if (ParseNumber(token, &firmware))
                status_.firmware = firmware;
            // The variant is the sixth character, right behind "04.10"; a shorter token gives '-'.
            status_.variant = token.size() >= 6 ? token[5] : '-';
            break;
        }
        case 2: {
            int v;
            if (ParseNumber(token, &v))
                status_.hardwareKind = v;
            break;
        }
        case 3: {
            int v;
            if (ParseNumber(token, &v))
                status_.uart = v;
            break;
        }
        case 4: text1 = std::string(token); break;
        case 5: text2 = std::string(token); break;
        default: break;
        }
        ++index;
    }
    status_.SetStatusTexts(text1, text2);
}

int CASITools::ProbeMonitor()
{
    if (!link_)
        return -1;
    // Opens the link if needed and closes it at the end, even when the caller had it open.
    if (!link_->IsOpen() && link_->Open() != 0)
        return -1;
    int result = -1;
    if (link_->Send(kProbeCommand, 0, 0) == 0) {
        int rc = ReadLine(kProbeLineSize);
        if (rc == -1) {
            result = -1;
        } else if (std::strncmp(receive_, "!N", 2) == 0 && rc == 0) {
            result = 0;
        } else {
            // Any other first line is dropped and the next one decides, so even an error line in
            // first place is not reported by itself.
            rc = ReadLine(kMaxLineLength);
            if (rc != 0)
                result = rc;
            else
                result = ClassifyReply() == ReplyCode::Error ? LinkMonitorError : LinkProtocolError;
        }
    }
    link_->Close(false);
    return result;
}

}  // namespace asi
