// The diagnosis stream: the reader thread, and the decoding of one record set into the
// five buffers by record address.
#include "DiagnoseThread.h"

#include "Asitools.h"
#include "HexRecords.h"
#include "LineText.h"

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <system_error>

namespace asi {
namespace {

constexpr const char* kEndRecordLine = ":00000001FF\r\n";
constexpr int kReaderNiceIncrement = 5;
constexpr int kIdlePollMs = 5;

// Record address regions of the stream.
constexpr std::size_t kStatusLast = 158;
constexpr std::size_t kImageFirst = 4096;
constexpr std::size_t kImageLast = 7422;
constexpr std::size_t kThirdFirst = 0x2000;
constexpr std::size_t kThirdLast = 0x205F;
constexpr std::size_t kFourthFirst = 0x3000;
constexpr std::size_t kFourthLast = 0x300F;
constexpr std::size_t kFifthFirst = 0x4000;
constexpr std::size_t kFifthLast = 0x401F;
// The status record names the firmware when it carries at least this many bytes.
constexpr std::size_t kFirmwareRecord = 16;

thread_local bool tOnReader = false;

void LowerThreadPriority()
{
    const pid_t tid = ::gettid();
    errno = 0;
    const int nice = ::getpriority(PRIO_PROCESS, static_cast<id_t>(tid));
    if (nice == -1 && errno != 0)
        return;
    (void)::setpriority(PRIO_PROCESS, static_cast<id_t>(tid), nice + kReaderNiceIncrement);
}

// Stores what fits of `data` at `offset` of a buffer of `size` bytes.
void StoreClipped(std::uint8_t* buffer, std::size_t size, std::size_t offset, const std::uint8_t* data,
                  std::size_t count)
{
    if (offset >= size)
        return;
    std::memcpy(buffer + offset, data, std::min(count, size - offset));
}

// "%d.%02d" of major and minor, read back as a number: minor 3 is x.03, minor 123 x.123.
double FirmwareNumber(std::uint8_t major, std::uint8_t minor)
{
    char text[16];
    const int n = std::snprintf(text, sizeof text, "%d.%02d", major, minor);
    double value = 0;
    std::from_chars(text, text + n, value);
    return value;
}

}  // namespace

// ------------------------------------------------------------------ the reader thread

DiagnoseThread::DiagnoseThread(CASITools& tools) : tools_(tools)
{
    tools_.status_.diagnosisResult = LinkOk;
    tools_.status_.diagnosisState = StateProtective;
    thread_ = std::thread([this] { Execute(); });
}

DiagnoseThread::~DiagnoseThread()
{
    Terminate();
    WaitFor();
}

void DiagnoseThread::WaitFor()
{
    if (thread_.joinable() && thread_.get_id() != std::this_thread::get_id())
        thread_.join();
}

bool DiagnoseThread::OnReaderThread()
{
    return tOnReader;
}

bool DiagnoseThread::Stopping() const
{
    return terminated_ || !tools_.diagnosisRunning_;
}

void DiagnoseThread::ShowLine()
{
    // Queued by the host, never waited for: a busy window must not hold up the line.
    tools_.ShowStatusText(2, std::string(text::WithoutLineEnd(tools_.receive_)));
}

void DiagnoseThread::BeepThrottled()
{
    const auto now = std::chrono::steady_clock::now();
    if (beeped_ && now - lastBeep_ < std::chrono::milliseconds(kBeepIntervalMs))
        return;
    beeped_ = true;
    lastBeep_ = now;
    if (IAsiToolsHost* host = tools_.host_)
        host->Beep();
}

void DiagnoseThread::Execute()
{
    tOnReader = true;
    LowerThreadPriority();
    MonitorStatus& status = tools_.status_;
    CiRS232* link = tools_.link_.get();
    try {
        if (link && link->Open() == 0) {
            link->SetDiagnosisMode(true, false);
            // The stream was running before we listened: its first set is incomplete, and
            // so is every set whose start went by while the reader was not listening. Only a
            // set read from the line after an end record to its own end record is decoded.
            bool atSetStart = false;
            while (!Stopping() && !atSetStart) {
                if (tools_.ReadLine(CASITools::kMaxLineLength) != 0)
                    break;
                atSetStart = AtEndRecord();
            }
            while (!Stopping()) {
                const bool whole = atSetStart;
                int result = ReadRecordSet(whole, &atSetStart);
                if (result == LinkNoReply && !Stopping()) {
                    BeepThrottled();
                    tools_.QueryStatus(0);
                    // On the direct link the query reads its answer from the stream, so it may
                    // have taken a line of the next set. Behind the adapter the query reopens
                    // the link, which starts its stream over with a whole set.
                    atSetStart = tools_.adapter_ || AtEndRecord();
                    status.diagnosisState = status.state.load();
                    result = LinkNoReply;
                    if (status.diagnosisState == StateConfiguration) {
                        // The monitor has left protective operation: the stream is over.
                        // Behind the adapter memory would still read, and its sets would
                        // hide that from the window; the reader waits for its stop.
                        EndSet(result);
                        while (!Stopping())
                            std::this_thread::sleep_for(std::chrono::milliseconds(kIdlePollMs));
                        break;
                    }
                    link->SetDiagnosisMode(true, false);
                } else if (!whole && result == LinkOk) {
                    continue;  // the rest of a set: nothing was decoded, nothing changes
                }
                EndSet(result);
            }
            link->SetDiagnosisMode(false, false);
            link->Close(false);
        } else {
            // Nothing will ever be read: say so, rather than look like a quiet monitor.
            tools_.diagnosisRunning_ = false;
            status.diagnosisResult = LinkNotOpen;
        }
    } catch (...) {
        // Out of memory while collecting lines: a failure the window reports.
        tools_.diagnosisRunning_ = false;
        status.diagnosisResult = LinkProtocolError;
    }
    tools_.ReleaseLink();
    finished_ = true;
}

void DiagnoseThread::EndSet(int result)
{
    tools_.status_.diagnosisResult = result;
    if (IAsiToolsHost* host = tools_.host_) {
        DiagnosisBuffers shown;
        {
            std::lock_guard lock(tools_.publishedMutex_);
            shown = tools_.published_;
        }
        host->DiagnosisSetEnded(result, shown);
    }
}

bool DiagnoseThread::AtEndRecord() const
{
    return std::strcmp(tools_.receive_, kEndRecordLine) == 0;
}

int DiagnoseThread::ReadRecordSet(bool decode, bool* ended)
{
    std::string& collected = tools_.lastReply_;
    collected.clear();
    tools_.receive_[0] = 0;
    int result = LinkOk;
    for (;;) {
        result = tools_.ReadLine(CASITools::kMaxLineLength);
        if (result == 0) {
            collected += tools_.receive_;
            ShowLine();
        }
        if (Stopping()) {
            result = LinkProtocolError;
            break;
        }
        if (result != 0 || AtEndRecord())
            break;
    }
    *ended = result == LinkOk;
    if (*ended && decode)
        result = tools_.DecodeDiagnosisRecords(collected);
    // The panel is cleared between two sets.
    std::strcpy(tools_.receive_, " ");
    ShowLine();
    return result;
}

// ------------------------------------------------------------------ CASITools: diagnosis

void CASITools::ResetDiagnosisBuffers()
{
    decoding_ = DiagnosisBuffers{};
    std::lock_guard lock(publishedMutex_);
    published_ = DiagnosisBuffers{};
    publishedGeneration_ = 0;
    takenGeneration_ = 0;
}

int CASITools::StartDiagnosis(std::uint8_t* statusBlock, std::uint8_t* image, std::uint8_t* third,
                              std::uint8_t* fourth, std::uint8_t* fifth)
{
    targets_ = {statusBlock, image, third, fourth, fifth};
    // A reader that ended by itself (its link would not open) makes room for a new one.
    if (diagnosis_ && diagnosis_->Finished()) {
        diagnosis_.reset();
        diagnosisActive_ = false;
    }
    if (diagnosis_)
        return LinkOk;
    // Taken here, not by the thread, so no worker can slip in between.
    if (!ClaimLink())
        return LinkProtocolError;
    ResetStatus();
    ResetDiagnosisBuffers();
    diagnosisRunning_ = true;
    diagnosisActive_ = true;
    try {
        diagnosis_ = std::make_unique<DiagnoseThread>(*this);
    } catch (const std::system_error&) {
        diagnosisRunning_ = false;
        diagnosisActive_ = false;
        ReleaseLink();
        return LinkProtocolError;
    }
    return LinkOk;
}

void CASITools::StopDiagnosis()
{
    diagnosisRunning_ = false;
    if (diagnosis_) {
        diagnosis_->Terminate();
        diagnosis_->WaitFor();
        diagnosis_.reset();
    }
    diagnosisActive_ = false;
}

void CASITools::CheckDiagnosisComplete()
{
    if (decoding_.marks.all())
        decoding_.imageComplete = true;
}

int CASITools::DecodeDiagnosisRecords(std::string_view text)
{
    if (text.empty() || text.find('\n') == std::string_view::npos)
        return LinkNoRecord;
    DiagnosisBuffers& d = decoding_;
    int result = LinkOk;
    std::size_t pos = 0;
    std::string_view line;
    while (result == LinkOk && hex::NextLine(text, &pos, &line)) {
        hex::Record record;
        if (!hex::ParseRecord(line, &record) || !hex::SumAccepted(record.sum)) {
            result = LinkBadRecord;
            break;
        }
        const std::size_t count = record.count;
        const std::size_t address = record.address;
        const std::uint8_t* data = record.Data();

        if (address <= kStatusLast) {
            StoreClipped(d.status.data(), d.status.size(), address, data, count);
            if (address == 0 && count >= kFirmwareRecord)
                d.firmware = FirmwareNumber(data[2], data[3]);
        } else if (address >= kImageFirst && address <= kImageLast) {
            if (d.imageComplete)
                continue;
            // Only blocks the record covers whole count as received, so the image can
            // never be complete with a hole in it.
            const std::size_t offset = address - kImageFirst;
            const std::size_t first = (offset + DiagnosisBuffers::kBlockSize - 1) / DiagnosisBuffers::kBlockSize;
            const std::size_t end =
                std::min((offset + count) / DiagnosisBuffers::kBlockSize, DiagnosisBuffers::kImageBlocks);
            for (std::size_t block = first; block < end; ++block)
                d.marks.set(block);
            CheckDiagnosisComplete();
            StoreClipped(d.image.data(), d.image.size(), offset, data, count);
        } else if (address >= kThirdFirst && address <= kThirdLast) {
            StoreClipped(d.third.data(), d.third.size(), address - kThirdFirst, data, count);
        } else if (address >= kFourthFirst && address <= kFourthLast) {
            StoreClipped(d.fourth.data(), d.fourth.size(), address - kFourthFirst, data, count);
        } else if (address >= kFifthFirst && address <= kFifthLast) {
            StoreClipped(d.fifth.data(), d.fifth.size(), address - kFifthFirst, data, count);
        } else {
            result = LinkTargetTooSmall;
        }
    }

    if (result == LinkOk) {
        {
            std::lock_guard lock(publishedMutex_);
            published_ = d;
            ++publishedGeneration_;
        }
        if (d.firmware >= 0)
            status_.firmware = d.firmware;
        // Only after the buffers: whoever sees the flag finds the whole image handed over.
        if (d.imageComplete)
            status_.imageComplete = 1;
    } else {
        // A set that failed part-way is not shown in parts: back to the last good one.
        std::lock_guard lock(publishedMutex_);
        d = published_;
    }
    if (link_)
        link_->SetDiagnosisMode(true, d.imageComplete);
    return result;
}

bool CASITools::CopyDiagnosisBuffers()
{
    std::lock_guard lock(publishedMutex_);
    if (publishedGeneration_ == takenGeneration_)
        return false;
    takenGeneration_ = publishedGeneration_;
    auto copy = [](std::uint8_t* target, const auto& source) {
        if (target)
            std::memcpy(target, source.data(), source.size());
    };
    copy(targets_.status, published_.status);
    copy(targets_.image, published_.image);
    copy(targets_.third, published_.third);
    copy(targets_.fourth, published_.fourth);
    copy(targets_.fifth, published_.fifth);
    return true;
}

}  // namespace asi
