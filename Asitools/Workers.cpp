// The monitor's multi-line dialogues on worker threads, and the short commands that run on
// the calling thread. Workers report through MonitorStatus only; they never wait for the
// user-interface thread.
#include "Asitools.h"

#include <sys/resource.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <string_view>
#include <system_error>

namespace asi {
namespace {

using Clock = std::chrono::steady_clock;

constexpr const char* kModeCommand = "!N\r\n";  // opens every dialogue; its answer is not used
constexpr const char* kReadCommand = "!R\r\n";
constexpr const char* kReadCodeTablesCommand = "!RC\r\n";
constexpr const char* kCommitCommand = "!O\r\n";
constexpr const char* kListingCommand = "!L\r\n";
constexpr const char* kStartCommand = "!G\r\n";
constexpr const char* kSlavesCommand = "!Q\r\n";
constexpr const char* kAbortCommand = "!X\r\n";

constexpr char kListingStart = '\x02';
constexpr char kListingEnd = '\x03';

// The monitor reads slowly in protective operation: the stop line goes out a character at
// a time.
constexpr int kStopCharDelayMs = 25;
constexpr auto kStopAnswerLimit = std::chrono::milliseconds(4000000);
// After the last code table the monitor stores them; give it that time before the next command.
constexpr int kTeachSettleMs = 300;
// On the direct link the bar would jump from full to empty at once; let the user see it full.
constexpr int kListingFullBarPauseMs = 200;
constexpr double kListingStep = 5;
constexpr double kListingWrapAbove = 104;
constexpr double kStopStep = 10;
constexpr double kStopWrapAbove = 109;

// Below the user-interface thread, so the progress window stays responsive.
constexpr int kWorkerNiceIncrement = 5;

void LowerThreadPriority()
{
    const pid_t tid = ::gettid();
    errno = 0;
    int nice = ::getpriority(PRIO_PROCESS, static_cast<id_t>(tid));
    if (nice == -1 && errno != 0)
        return;
    // Not being allowed to is no reason to fail the command.
    (void)::setpriority(PRIO_PROCESS, static_cast<id_t>(tid), nice + kWorkerNiceIncrement);
}

// Overwrites a secret before its memory is given back.
void Wipe(std::string& text)
{
    volatile char* p = text.data();
    for (std::size_t i = 0; i < text.size(); ++i)
        p[i] = 0;
    text.clear();
}

bool Contains(const char* line, char c)
{
    return std::strchr(line, c) != nullptr;
}

}  // namespace

void CASITools::Sleep(int ms)
{
    if (ms > 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

// ------------------------------------------------------------------ worker frame

bool CASITools::BeginWorker()
{
    if (!ClaimLink()) {
        // Someone else talks to the monitor. Leave the status to them, but let the waiting
        // window close with a failure.
        status_.result = LinkProtocolError;
        status_.done = 1;
        return false;
    }
    // The last worker has handed the link back, but may not have returned yet.
    if (worker_.joinable())
        worker_.join();
    ResetStatus();
    std::lock_guard lock(workerTextMutex_);
    workerText_.clear();
    return true;
}

int CASITools::LaunchWorker(Dialogue dialogue)
{
    try {
        worker_ = std::thread([this, dialogue] { RunWorker(dialogue); });
    } catch (const std::system_error&) {
        Wipe(password_);
        records_.clear();
        status_.result = LinkProtocolError;
        ReleaseLink();
        status_.done = 1;
        return LinkProtocolError;
    }
    return LinkOk;
}

int CASITools::StartRead(bool codeTablesOnly)
{
    if (!BeginWorker())
        return LinkProtocolError;
    codeTablesOnly_ = codeTablesOnly;
    return LaunchWorker(Dialogue::Read);
}

int CASITools::StartWithPassword(Dialogue dialogue, std::string password, std::string records)
{
    if (!BeginWorker()) {
        Wipe(password);
        return LinkProtocolError;
    }
    if (!IsSafeArgument(password)) {
        // It would end the command line early or smuggle in another field.
        Wipe(password);
        status_.result = LinkProtocolError;
        ReleaseLink();
        status_.done = 1;
        return LinkProtocolError;
    }
    password_ = std::move(password);
    records_ = std::move(records);
    return LaunchWorker(dialogue);
}

int CASITools::StartWrite(std::string records, std::string password)
{
    return StartWithPassword(Dialogue::Write, std::move(password), std::move(records));
}

int CASITools::StartProtocol()
{
    if (!BeginWorker())
        return LinkProtocolError;
    return LaunchWorker(Dialogue::Protocol);
}

int CASITools::StartStop(std::string password)
{
    return StartWithPassword(Dialogue::Stop, std::move(password), {});
}

int CASITools::StartTeach(std::string password)
{
    return StartWithPassword(Dialogue::Teach, std::move(password), {});
}

std::string CASITools::WorkerText() const
{
    std::lock_guard lock(workerTextMutex_);
    return workerText_;
}

void CASITools::JoinWorker()
{
    if (worker_.joinable() && worker_.get_id() != std::this_thread::get_id())
        worker_.join();
}

void CASITools::RunWorker(Dialogue dialogue)
{
    LowerThreadPriority();
    std::string text;
    int result = LinkNotOpen;
    try {
        if (link_ && link_->Open() == 0) {
            switch (dialogue) {
            case Dialogue::Read: result = ReadDialogue(text); break;
            case Dialogue::Write: result = WriteDialogue(); break;
            case Dialogue::Protocol: result = ProtocolDialogue(text); break;
            case Dialogue::Stop: result = StopDialogue(); break;
            case Dialogue::Teach: result = TeachDialogue(text); break;
            }
            link_->Close(false);
        }
    } catch (...) {
        // Out of memory in the middle of a dialogue: a failure, not the end of the program.
        result = LinkProtocolError;
    }
    Wipe(password_);
    records_.clear();
    records_.shrink_to_fit();
    if (status_.abort)
        result = LinkAborted;
    {
        std::lock_guard lock(workerTextMutex_);
        workerText_ = std::move(text);
    }
    status_.result = result;
    // The link is free before done is seen, so the caller may start the next worker at once.
    ReleaseLink();
    status_.done = 1;
}

double CASITools::ProgressStep(Dialogue dialogue) const
{
    switch (dialogue) {
    case Dialogue::Read: return adapter_ ? 100.0 / 13 : 100.0 / 208;
    case Dialogue::Write: return adapter_ ? 100.0 / 17 : 100.0 / 256;
    case Dialogue::Teach: return adapter_ ? 50 : 12.5;
    case Dialogue::Protocol: return kListingStep;
    case Dialogue::Stop: return kStopStep;
    }
    return 0;
}

void CASITools::AdvanceProgress(double step)
{
    status_.progress = status_.progress + step;
}

// ------------------------------------------------------------------ dialogues

// A record sequence the monitor sends one record per acknowledgement: ACK for a good
// record, NAK for a bad one (which the monitor sends again), "!X" after the last ACK.
// `reply` is the class of the answer to the command that opened the sequence.
int CASITools::ReceiveRecords(ReplyCode reply, std::string& text, double step)
{
    bool first = true;
    bool repeatDue = false;  // a record was answered NAK and has not come again
    for (;;) {
        const char* next = kAckLine;
        switch (reply) {
        case ReplyCode::Record:
            text += lastReply_;
            if (!repeatDue)
                AdvanceProgress(step);
            repeatDue = false;
            break;
        case ReplyCode::BadRecord:
            // The same record bad twice: the line is not fit for the data.
            if (repeatDue)
                return LinkProtocolError;
            repeatDue = true;
            next = kNakLine;
            break;
        case ReplyCode::End:
            // "!X" in place of a record still owed would lose it.
            return first || repeatDue ? LinkProtocolError : LinkOk;
        case ReplyCode::NoReply:
            return LinkNoReply;
        default:
            return LinkProtocolError;
        }
        first = false;
        if (status_.abort)
            return LinkAborted;
        reply = Transact(next);
    }
}

int CASITools::ReadDialogue(std::string& text)
{
    Transact(kModeCommand);
    if (status_.abort)
        return LinkAborted;
    ReplyCode reply = Transact(codeTablesOnly_ ? kReadCodeTablesCommand : kReadCommand);
    return ReceiveRecords(reply, text, ProgressStep(Dialogue::Read));
}

int CASITools::WriteDialogue()
{
    Transact(kModeCommand);
    if (status_.abort)
        return LinkAborted;
    std::string line = "!W" + password_ + "\r\n";
    Wipe(password_);
    ReplyCode reply = Transact(line);
    Wipe(line);
    switch (reply) {
    case ReplyCode::Ok: break;
    case ReplyCode::NoReply: return LinkNoReply;
    case ReplyCode::Refused: return LinkPasswordRefused;
    case ReplyCode::Error: return LinkMonitorError;
    default: return LinkProtocolError;
    }

    const double step = ProgressStep(Dialogue::Write);
    std::size_t pos = 0;
    for (;;) {
        if (status_.abort)
            return LinkAborted;
        std::size_t lf = records_.find('\n', pos);
        if (lf == std::string::npos)
            break;
        // A copy with its own terminating zero: a link may read the text up to the zero.
        const std::string record = records_.substr(pos, lf + 1 - pos);
        pos = lf + 1;

        // The answer to a record is the very next line; nothing is skipped.
        reply = ReplyCode::NoReply;
        if (link_->Send(record.c_str(), 0, 0) == 0 && ReadLine(kMaxLineLength) == 0)
            reply = ClassifyReply();
        if (reply == ReplyCode::Nak) {
            if (status_.abort)
                return LinkAborted;
            reply = Transact(record);
            if (reply == ReplyCode::Ack)
                continue;  // the resend earns no progress step
            return reply == ReplyCode::NoReply ? LinkNoReply : LinkProtocolError;
        }
        if (reply == ReplyCode::Ack) {
            AdvanceProgress(step);
            continue;
        }
        return reply == ReplyCode::NoReply ? LinkNoReply : LinkProtocolError;
    }

    if (status_.abort)
        return LinkAborted;
    reply = Transact(kCommitCommand);
    if (reply == ReplyCode::End)
        return LinkOk;
    return reply == ReplyCode::NoReply ? LinkNoReply : LinkProtocolError;
}

int CASITools::ProtocolDialogue(std::string& text)
{
    if (link_->Send(kListingCommand, 0, 0) != 0)
        return LinkNoReply;
    int rc = ReadLine(kMaxLineLength);
    if (rc != 0)
        return rc;
    if (!Contains(receive_, kListingStart))
        return LinkProtocolError;
    for (;;) {
        if (status_.abort)
            return LinkAborted;
        rc = ReadLine(kMaxLineLength);
        if (rc != 0)
            return rc;
        if (Contains(receive_, kListingEnd))
            return LinkOk;
        text += receive_;
        AdvanceProgress(kListingStep);
        if (status_.progress > kListingWrapAbove) {
            if (!adapter_)
                Sleep(kListingFullBarPauseMs);
            status_.progress = 0;
        }
    }
}

int CASITools::StopDialogue()
{
    std::string line = "!S" + password_ + "\r\n";
    Wipe(password_);
    const int sent = link_->Send(line.c_str(), 0, kStopCharDelayMs);
    Wipe(line);
    if (sent != 0)
        return LinkNoReply;

    // Until the answer comes the monitor may send anything (its diagnosis records too).
    const auto start = Clock::now();
    int rc = -1;
    ReplyCode reply = ReplyCode::NoReply;
    do {
        if (status_.abort)
            return LinkAborted;
        rc = ReadLine(kMaxLineLength);
        AdvanceProgress(kStopStep);
        if (status_.progress > kStopWrapAbove)
            status_.progress = 0;
        if (rc != 0)
            break;
        reply = ClassifyReply();
    } while (reply != ReplyCode::Ok && reply != ReplyCode::Refused &&
             Clock::now() - start < kStopAnswerLimit);

    if (rc == 0 && reply == ReplyCode::Ok)
        return LinkOk;
    if (rc == 0 && reply == ReplyCode::Refused)
        return LinkPasswordRefused;
    return LinkNoReply;
}

int CASITools::TeachDialogue(std::string& text)
{
    Transact(kModeCommand);
    if (status_.abort)
        return LinkAborted;
    // Teaching walks the bus; the monitor answers only when it is through.
    const int oldCharTimeout = link_->GetReadTimeout();
    const int oldLineTimeout = link_->GetStringTimeout();
    link_->SetReadTimeout(teachTimeoutMs_);
    link_->SetStringTimeout(teachTimeoutMs_);
    std::string line = "!T" + password_ + "\r\n";
    Wipe(password_);
    ReplyCode reply = Transact(line);
    Wipe(line);
    link_->SetReadTimeout(oldCharTimeout);
    link_->SetStringTimeout(oldLineTimeout);

    if (reply == ReplyCode::Refused)
        // Error lines before the "!N" mean the monitor found faults; none, the password.
        return status_.ErrorText().empty() ? LinkPasswordRefused : LinkMonitorError;
    if (reply == ReplyCode::Error)
        return LinkMonitorError;
    int result = ReceiveRecords(reply, text, ProgressStep(Dialogue::Teach));
    if (result == LinkOk)
        Sleep(kTeachSettleMs);
    return result;
}

// ------------------------------------------------------------------ short commands

template <typename Body>
int CASITools::ShortCommand(bool reset, Body&& body)
{
    // A worker or the diagnosis owns the link until it ends.
    if (!ClaimLink())
        return LinkProtocolError;
    if (reset)
        ResetStatus();
    int result = LinkNotOpen;
    if (link_ && link_->Open() == 0) {
        result = body();
        link_->Close(false);
    }
    ReleaseLink();
    return result;
}

int CASITools::StartMonitor()
{
    return ShortCommand(true, [this] {
        if (link_->Send(kStartCommand, 0, 0) != 0)
            return static_cast<int>(LinkNoReply);
        int rc = ReadLine(kMaxLineLength);
        if (rc != 0)
            return rc;
        switch (ClassifyReply()) {
        case ReplyCode::Error: return static_cast<int>(LinkMonitorError);
        case ReplyCode::Ok: return static_cast<int>(LinkOk);
        case ReplyCode::Refused: return static_cast<int>(LinkStartRefused);
        default: return static_cast<int>(LinkProtocolError);
        }
    });
}

// The answer of a command that carries a password: one line.
int CASITools::SecretCommandAnswer(std::string& line)
{
    const int sent = link_->Send(line.c_str(), 0, 0);
    Wipe(line);
    if (sent != 0 || ReadLine(kMaxLineLength) != 0)
        return LinkNoAnswer;
    switch (ClassifyReply()) {
    case ReplyCode::Ok: return LinkOk;
    case ReplyCode::Refused: return LinkPasswordRefused;
    case ReplyCode::Error: return LinkMonitorError;
    default: return LinkProtocolError;
    }
}

int CASITools::ChangePassword(const std::string& oldPassword, const std::string& newPassword)
{
    if (!IsSafeArgument(oldPassword) || !IsSafeArgument(newPassword))
        return LinkProtocolError;
    return ShortCommand(true, [&] {
        std::string line = "!P" + oldPassword + ";" + newPassword + ";" + newPassword + "\r\n";
        return SecretCommandAnswer(line);
    });
}

int CASITools::Validate(const std::string& name, const std::string& password, const std::string& date,
                        std::string* answer, bool repeatedAttempt)
{
    if (!IsSafeArgument(name) || !IsSafeArgument(password) || !IsSafeArgument(date))
        return LinkProtocolError;
    return ShortCommand(true, [&] {
        // The first attempt leaves a dialogue the monitor may still be in; both lines go
        // out in one transmission.
        std::string line = repeatedAttempt ? std::string() : std::string(kCommitCommand);
        line += "!V" + name + ";" + password + ";" + date + "\r\n";
        int result = SecretCommandAnswer(line);
        if (result == LinkOk && answer)
            *answer = lastReply_;
        return result;
    });
}

int CASITools::ReadDetectedSlaves(std::uint8_t* target)
{
    constexpr std::size_t kSlaves = 32;
    if (!target)
        return LinkProtocolError;
    return ShortCommand(true, [&] {
        lastReply_.clear();
        Transact(kModeCommand);
        const int oldCharTimeout = link_->GetReadTimeout();
        const int oldLineTimeout = link_->GetStringTimeout();
        link_->SetReadTimeout(slavesTimeoutMs_);
        link_->SetStringTimeout(slavesTimeoutMs_);
        ReplyCode reply = Transact(kSlavesCommand);
        link_->SetReadTimeout(oldCharTimeout);
        link_->SetStringTimeout(oldLineTimeout);
        if (reply != ReplyCode::Record)
            return static_cast<int>(reply == ReplyCode::NoReply ? LinkNoAnswer : LinkProtocolError);
        std::string records = lastReply_;
        reply = Transact(kAckLine);
        if (reply != ReplyCode::Record)
            return static_cast<int>(reply == ReplyCode::NoReply ? LinkNoAnswer : LinkProtocolError);
        records += lastReply_;
        // Decoded into a copy: the caller's codes change only when all of them came.
        std::uint8_t codes[kSlaves];
        std::memcpy(codes, target, kSlaves);
        const int decoded = DecodeHexRecords(codes, kSlaves, records);
        if (Transact(kAckLine) != ReplyCode::Record)  // the end record
            return static_cast<int>(LinkProtocolError);
        if (Transact(kAckLine) != ReplyCode::End)
            return static_cast<int>(LinkProtocolError);
        if (decoded != LinkOk)
            return static_cast<int>(LinkProtocolError);
        std::memcpy(target, codes, kSlaves);
        return static_cast<int>(LinkOk);
    });
}

int CASITools::SendAbort()
{
    return ShortCommand(false, [this] {
        Transact(kAbortCommand);
        return static_cast<int>(LinkOk);
    });
}

}  // namespace asi
