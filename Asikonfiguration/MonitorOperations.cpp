// The model's monitor operations: the download image, taking over what the monitor sends,
// the status snapshot, the diagnosis accessors and the one table of result messages.
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <memory>
#include <thread>

#include "AsiCrc.h"
#include "OASiKonfiguration.h"

namespace {

// Carries configurations, commands and status between the model and a monitor through m_tools.
// Long operations start a worker, wait for it in WaitForWorker and hand the outcome to
// ReportResult, which shows the message and clears the stored result; short commands skip the
// wait. Uploads and taught code tables are decoded into a copy and taken over only on success. The
// worker reports through m_monitorStatus, so its result is read after the join. The diagnosis
// getters read m_diagnosisStatus, which StartDiagnosis clears before it passes the buffer to
// m_tools.
constexpr std::size_t kRecordLengthAdapter = 240;
constexpr std::size_t kRecordLengthDirect = 16;
constexpr double kLayout2Firmware = 2.0;
// From this firmware on the release date carries the time of day too.
constexpr double kReleaseTimeFirmware = 0.04;
constexpr std::size_t kCodeTablesSize = 32 * image::kCodeTableSize;

// System-signal states of the status block, by the signal number's low four bits.
constexpr int kSignalByte[16] = {-1, -1, 16, 24, 17, 25, 18, 26, 19, 27, -1, -1, -1, -1, -1, -1};
constexpr int kSignalOn = 0;
constexpr int kSignalOff = 64;

// Overwrites a secret before its memory is given back.
void Wipe(std::string& text)
{
    // Writes through a volatile pointer cannot be dropped as dead stores, although nobody reads
    // the text again. clear() has to follow the loop because the loop needs the old length.
    volatile char* p = text.data();
    for (std::size_t i = 0; i < text.size(); ++i)
        p[i] = 0;
    text.clear();
}

bool IsTwoChannelInput(int type)
{
    return type == kTypeForcedInput || type == kTypeDependentInput || type == kTypeIndependentInput ||
           type == kTypeSlowActionInput || type == kTypeFilteredInput;
}

}  // namespace

void IModelHost::RunProgress(asi::MonitorStatus& status, bool /*adapterLink*/)
{
    WaitForWorkerDone(status);
}

// Polls every 2 ms and has no timeout of its own, so it returns only when done gets set.
void WaitForWorkerDone(const asi::MonitorStatus& status)
{
    // Every worker sets done when it ends, also after a failure or a refused start.
    while (!status.done)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
}

void OASiKonfiguration::SetClock(std::function<LocalTime()> clock)
{
    m_clock = std::move(clock);
}

LocalTime OASiKonfiguration::Now() const
{
    if (m_clock)
        return m_clock();
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    // tm_year counts from 1900 and tm_mon from 0: March 2024 arrives as 124 and 2 and leaves as
    // 2024 and 3.
    return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min};
}

// Blocks until the worker has ended and returns its result. The callers come here only after their
// start call returned LinkOk; after a refused start they keep the start's own result instead.
int OASiKonfiguration::WaitForWorker()
{
    if (m_host)
        m_host->RunProgress(m_monitorStatus, m_tools->IsAdapter());
    else
        WaitForWorkerDone(m_monitorStatus);
    // The result is final only once the worker has returned.
    m_tools->JoinWorker();
    return m_monitorStatus.result;
}

// --- Result messages ---------------------------------------------------------------------

void OASiKonfiguration::ReportResult(int result)
{
    // Stays null for results that pass without a message, namely success and kResultCheckFailed.
    const char* key = nullptr;
    std::string detail;
    switch (result) {
    case asi::LinkOk:
    case kResultCheckFailed:
        break;
    case asi::LinkNoReply: key = "ERROR_006"; break;
    case asi::LinkNoRecord: key = "ERROR_001"; break;
    case asi::LinkTargetTooSmall: key = "ERROR_002"; break;
    case asi::LinkBadRecord: key = "ERROR_003"; break;
    case asi::LinkNotOpen: key = "ERROR_004"; break;
    case asi::LinkAborted: key = "ERROR_005"; break;
    case asi::LinkProtocolError: key = "ERROR_000"; break;
    case asi::LinkMonitorError: {
        // The first marker found decides: a reply holding both %E and %S is reported as ERROR_010.
        // The reply itself is appended in every case. It must be read here, before the stored
        // result is cleared at the end.
        const std::string reply = m_monitorStatus.ErrorText();
        if (reply.find("%E") != std::string::npos)
            key = "ERROR_010";
        else if (reply.find("%S") != std::string::npos || reply.find("%F") != std::string::npos)
            key = "ERROR_011";
        else
            key = "";
        detail = "\n\n" + reply;
        break;
    }
    case asi::LinkPasswordRefused: key = "ERROR_012"; break;
    case asi::LinkStartRefused: key = "ERROR_014"; break;
    case kResultNotForMonitor: key = "ERROR_020"; break;
    case asi::LinkUnknownVariant: key = "ERROR_025"; break;
    // A code without a text of its own is shown as its number, so that it can still be told apart.
    default:
        key = "ERROR_008";
        detail = std::to_string(result);
        break;
    }
    if (key && m_host)
        m_host->ShowMessage(key, MessageType::Error, msgbutton::kOK, detail);
    // The next command asks for the password again.
    if (result == asi::LinkPasswordRefused && m_host)
        m_host->ForgetPassword();
    // Cleared last so that a later operation does not find an old failure here. Callers return
    // their own copy of the result, which this does not touch.
    m_monitorStatus.result = 0;
}

// --- Download --------------------------------------------------------------------------

bool OASiKonfiguration::FitsLayout1()
{
    // What the conversion would drop: slots 32 to 47, the deactivation area, circuit 2.
    for (int slot = image::kLayout1Slots; slot < image::kSlots; ++slot)
        if (GetDevice(slot))
            return false;
    for (std::size_t i = image::kSavedTypes; i < image::kCrcLengthLayout2; ++i)
        if (m_image[i] != 0)
            return false;
    // Enhanced types, deactivated devices, more than 32 devices, the AS-i output.
    if (GetRequiredRange() != kRangeBasic)
        return false;
    // What a monitor before 2.0 would misread.
    if (CountABSlaves() > 0 || HasIndexTable() || GetMonitorAddressCount() == 2)
        return false;
    // Only the low five bits of the two global signal bytes count; a byte of 0x20 would pass.
    if ((m_image[image::kGlobalSignalHalt] & 0x1F) != 0 || (m_image[image::kGlobalSignalUnlock] & 0x1F) != 0)
        return false;
    for (int slot = 0; slot < image::kLayout1Slots; ++slot) {
        const DeviceRecord* record = GetDevice(slot);
        if (!record)
            continue;
        const int type = record->Type();
        if (IsTwoChannelInput(type) && (*record)[1] == 13)
            return false;
        if (type == kTypeDoorLock && ((*record)[6] & 0x1F) != 0)
            return false;
        // LinkOffsets fills in where this record type keeps its links and returns how many there
        // are; the array has room for six.
        int offsets[6];
        const int links = LinkOffsets(record, offsets);
        for (int i = 0; i < links; ++i) {
            // Values from 10 up to, but not including, kFirstDeviceIndex are refused. A link value
            // of 9 passes, and so does a link to a device, whose index starts at
            // kFirstDeviceIndex.
            const int value = (*record)[offsets[i]];
            if (value >= 10 && value < image::kFirstDeviceIndex)
                return false;
        }
    }
    return true;
}

// Stamps the open configuration itself. DownloadConfiguration uses the other overload on a copy,
// so that a failed transfer leaves no trace.
int OASiKonfiguration::BuildDownloadImage(std::string& records)
{
    return BuildDownloadImage(m_image, records);
}

// Finishes target for the monitor and encodes it as hex records. The order matters: time stamp,
// derived flags and OSSD flags first, then the checksum, then the encoding. A change to target
// after the checksum could make the monitor's check fail. On kResultNotForMonitor target is
// unchanged and records is empty.
int OASiKonfiguration::BuildDownloadImage(ConfigurationImage& target, std::string& records)
{
    records.clear();
    const bool layout2Monitor = m_monitorStatus.firmware >= kLayout2Firmware;
    // Refused before anything changes: the stamp would claim a download that never was.
    if (!layout2Monitor && (!m_legacyTarget || !FitsLayout1()))
        return kResultNotForMonitor;

    const LocalTime now = Now();
    std::uint8_t* stamp = target.data() + image::kDownloadTime;
    // The year takes two bytes, century first: 2024 is stored as 20 and 24.
    stamp[0] = static_cast<std::uint8_t>(now.year / 100);
    stamp[1] = static_cast<std::uint8_t>(now.year % 100);
    stamp[2] = static_cast<std::uint8_t>(now.month);
    stamp[3] = static_cast<std::uint8_t>(now.day);
    stamp[4] = static_cast<std::uint8_t>(now.hour);
    stamp[5] = static_cast<std::uint8_t>(now.minute);
    target[image::kProgramStamp] = 2;
    target[image::kProgramStamp + 1] = 3;

    UpdateDerivedFlags(target);

    // The monitor switches off the OSSDs that no device drives.
    std::uint8_t& flags = target[image::kOptionFlags];
    // Both bits are cleared first, because target may still carry them from an earlier download
    // with another output mode.
    flags = static_cast<std::uint8_t>(flags & ~(image::kFlagOssd1Unused | image::kFlagOssd2Unused));
    if (target[image::kOutputMode] == kOutputModeSingle) {
        flags |= image::kFlagOssd2Unused;
    } else if (target[image::kOutputMode] == kOutputModeIndependent) {
        // Collects the OSSD masks of all slots, low byte in record[2] and high byte in record[3].
        // Only an exact match marks the other OSSD as unused; if devices drive both, or none
        // drives any, neither flag is set.
        std::uint16_t masks = 0;
        for (int slot = 0; slot < image::kSlots; ++slot) {
            const std::uint8_t* record = target.data() + image::kDeviceTable + slot * image::kRecordSize;
            masks = static_cast<std::uint16_t>(masks | record[2] | record[3] << 8);
        }
        if (masks == ossd::kOne)
            flags |= image::kFlagOssd2Unused;
        else if (masks == ossd::kTwo)
            flags |= image::kFlagOssd1Unused;
    }

    const std::uint16_t crc = asi::Crc16Kermit(target.data(), image::kCrcLengthLayout2);
    // Low byte first: a checksum of 0x12AB is stored as AB, 12. GetMonitorCrc reads the monitor's
    // value in the same order.
    target[image::kCrc] = static_cast<std::uint8_t>(crc);
    target[image::kCrc + 1] = static_cast<std::uint8_t>(crc >> 8);

    if (layout2Monitor) {
        const std::size_t length = m_tools->IsAdapter() ? kRecordLengthAdapter : kRecordLengthDirect;
        records = asi::CASITools::EncodeHexRecords(target.data(), target.size(), length);
    } else {
        // An older monitor gets the converted image, and the short record length whatever the link
        // is.
        ConvertImageLayout(target, m_conversion);
        records = asi::CASITools::EncodeHexRecords(m_conversion.data(), m_conversion.size(), kRecordLengthDirect);
    }
    // Encoding that yields nothing counts as a failure, so no empty download is started.
    return records.empty() ? asi::LinkProtocolError : asi::LinkOk;
}

// Builds, sends and waits, and goes on only while each step returns LinkOk. The result is the
// first failure, or LinkOk once the worker has finished the transfer.
int OASiKonfiguration::DownloadConfiguration(std::string password)
{
    // Stamped in a copy: only a download that took place leaves its time in the image.
    auto sent = std::make_unique<ConfigurationImage>(m_image);
    std::string records;
    int result = BuildDownloadImage(*sent, records);
    if (result == asi::LinkOk) {
        result = m_tools->StartWrite(std::move(records), std::move(password));
        if (result == asi::LinkOk)
            result = WaitForWorker();
        if (result == asi::LinkOk)
            m_image = *sent;
    }
    // If the image was refused, the password was not moved into StartWrite and still holds its
    // text here.
    Wipe(password);
    ReportResult(result);
    return result;
}

// --- Upload ------------------------------------------------------------------------------

int OASiKonfiguration::UploadConfiguration()
{
    // With a refused start there is no worker to leave a result, so the code is stored by hand.
    // TakeUploadedConfiguration takes the outcome from m_monitorStatus and not from a parameter.
    int result = m_tools->StartRead(false);
    if (result == asi::LinkOk)
        WaitForWorker();
    else
        m_monitorStatus.result = result;
    return TakeUploadedConfiguration(m_tools->WorkerText());
}

// Expects the outcome of the read in m_monitorStatus.result and decodes records only if that is
// LinkOk. On any failure m_image stays as it is, and the failure is reported once, at the end.
int OASiKonfiguration::TakeUploadedConfiguration(std::string_view records)
{
    int result = m_monitorStatus.result;
    if (result == asi::LinkOk) {
        // Into a copy: only a complete, well-formed read replaces the open configuration.
        auto received = std::make_unique<ConfigurationImage>(m_image);
        result = asi::CASITools::DecodeHexRecords(received->data(), received->size(), records);
        const std::uint8_t layout = (*received)[image::kLayout];
        if (result == asi::LinkOk && layout != 1 && layout != 2)
            result = asi::LinkProtocolError;  // not a configuration
        if (result == asi::LinkOk) {
            m_image = *received;
            TakeOverLoadedImage();
            MarkSaved();
        }
    }
    ReportResult(result);
    return result;
}

// Replaces the open configuration with the image the diagnosis has received. StartDiagnosis fills
// that image with zeros, so before anything has arrived its layout byte is 0 and the call is
// refused. Unlike an upload it shows no message and does not mark the configuration as saved.
int OASiKonfiguration::TakeDiagnosisImage()
{
    TakeDiagnosisRecords();
    const std::uint8_t layout = m_diagnosisImage[image::kLayout];
    if (layout != 1 && layout != 2)
        return asi::LinkProtocolError;
    m_image = m_diagnosisImage;
    TakeOverLoadedImage();
    return asi::LinkOk;
}

// --- Other worker commands -------------------------------------------------------------------

int OASiKonfiguration::RequestProtocol(std::string& text)
{
    text.clear();
    int result = m_tools->StartProtocol();
    if (result == asi::LinkOk) {
        result = WaitForWorker();
        // Handed over even if the worker failed, so the caller may get a partial text; after a
        // refused start it stays empty.
        text = m_tools->WorkerText();
    }
    ReportResult(result);
    return result;
}

int OASiKonfiguration::StopMonitor(std::string password)
{
    int result = m_tools->StartStop(std::move(password));
    if (result == asi::LinkOk)
        result = WaitForWorker();
    Wipe(password);
    ReportResult(result);
    return result;
}

// With report false no message appears and m_monitorStatus.result is not cleared; the caller then
// has to deal with the returned code.
int OASiKonfiguration::TeachCodeTables(std::string password, bool report)
{
    int result = m_tools->StartTeach(std::move(password));
    Wipe(password);
    if (result == asi::LinkOk)
        result = WaitForWorker();
    if (result == asi::LinkOk) {
        // The records address the 128 bytes of the code tables from 0.
        std::uint8_t* tables = m_image.data() + image::kCodeTables;
        std::uint8_t taught[kCodeTablesSize];
        // The copy starts from the present tables, and the result goes back only after the
        // decoding succeeded. A bad record halfway through thus leaves the image's tables
        // untouched.
        std::memcpy(taught, tables, sizeof taught);
        result = asi::CASITools::DecodeHexRecords(taught, sizeof taught, m_tools->WorkerText());
        if (result == asi::LinkOk)
            std::memcpy(tables, taught, sizeof taught);
    }
    if (report)
        ReportResult(result);
    return result;
}

// --- Short commands ------------------------------------------------------------------------

int OASiKonfiguration::StartMonitor()
{
    const int result = m_tools->StartMonitor();
    ReportResult(result);
    return result;
}

// The host gets the new password only after the monitor accepted it. It is wiped after
// RememberPassword, which receives a view of this very string.
int OASiKonfiguration::ChangePassword(std::string oldPassword, std::string newPassword)
{
    const int result = m_tools->ChangePassword(oldPassword, newPassword);
    Wipe(oldPassword);
    ReportResult(result);
    if (result == asi::LinkOk && m_host)
        m_host->RememberPassword(newPassword);
    Wipe(newPassword);
    return result;
}

// Reports failures only; on success the caller has the monitor's answer in reply and shows what it
// wants.
int OASiKonfiguration::Validate(const std::string& name, std::string password, std::string& reply,
                                bool repeated)
{
    const LocalTime now = Now();
    char date[32];
    // For 5 March 2024, 14:07, this gives 202403051407, and without the time of day 20240305.
    if (m_monitorStatus.firmware >= kReleaseTimeFirmware)
        std::snprintf(date, sizeof date, "%04d%02d%02d%02d%02d", now.year, now.month, now.day, now.hour,
                      now.minute);
    else
        std::snprintf(date, sizeof date, "%04d%02d%02d", now.year, now.month, now.day);
    const int result = m_tools->Validate(name, password, date, &reply, repeated);
    Wipe(password);
    if (result != asi::LinkOk)
        ReportResult(result);
    return result;
}

// Either asks the monitor or, with useSnapshot and an earlier query to draw on, restores that
// query's answer and returns its result without any traffic. Before the first real query
// useSnapshot has no effect.
int OASiKonfiguration::QueryStatus(int timeoutMs, bool useSnapshot, bool quiet)
{
    if (useSnapshot && m_statusValid) {
        // Only the monitor's last answer comes back. Progress, abort, done, result and the
        // reply text belong to the operation that runs or has just ended: a menu refresh
        // inside the progress window must not take done or the result away from it.
        m_monitorStatus.state = m_status.state;
        m_monitorStatus.validated = m_status.validated;
        m_monitorStatus.firmware = m_status.firmware;
        m_monitorStatus.variant = m_status.variant;
        m_monitorStatus.hardwareKind = m_status.hardwareKind;
        m_monitorStatus.uart = m_status.uart;
        m_monitorStatus.SetStatusTexts(m_status.statusText1, m_status.statusText2);
        m_monitorStatus.imageComplete = m_status.diagnosisImageComplete;
        m_monitorStatus.diagnosisResult = m_status.diagnosisResult;
        m_monitorStatus.diagnosisState = m_status.diagnosisState;
        return m_lastStatusResult;
    }
    const int result = m_tools->QueryStatus(timeoutMs, false, quiet);
    // No link, no monitor, protective operation: the callers handle these themselves.
    if (result != asi::LinkNotOpen && result != asi::LinkProtocolError && result != asi::LinkNoReply) {
        // ReportResult would clear the stored result; a quiet query shows nothing and has to clear
        // it itself.
        if (quiet)
            m_monitorStatus.result = 0;
        else
            ReportResult(result);
    }
    m_lastStatusResult = result;
    // Taken after the clearing above, so the snapshot's result is 0 except for the three codes
    // left to the callers. The returned code is kept apart in m_lastStatusResult for that reason.
    const asi::MonitorStatusValues values = m_monitorStatus.Load();
    m_status.progress = values.progress;
    m_status.abort = values.abort;
    m_status.done = values.done;
    m_status.result = values.result;
    m_status.replyText = values.errorText;
    m_status.state = values.state;
    m_status.validated = values.validated;
    m_status.firmware = values.firmware;
    m_status.variant = values.variant;
    m_status.hardwareKind = values.hardwareKind;
    m_status.uart = values.uart;
    m_status.statusText1 = values.statusText1;
    m_status.statusText2 = values.statusText2;
    m_status.diagnosisImageComplete = values.imageComplete;
    m_status.diagnosisResult = values.diagnosisResult;
    m_status.diagnosisState = values.diagnosisState;
    m_statusValid = true;
    return result;
}

// The reader copies whole buffers of these sizes into the model's.
static_assert(sizeof(DiagnosisStatusBlock::bytes) == asi::DiagnosisBuffers::kStatusSize);
static_assert(std::tuple_size_v<ConfigurationImage> == asi::DiagnosisBuffers::kImageSize);

// Clears the model's five buffers before the reader starts, so that the getters and
// TakeDiagnosisImage do not show data of an earlier session. The pointers go to m_tools, so the
// buffers must outlive the diagnosis.
int OASiKonfiguration::StartDiagnosis()
{
    std::memset(m_diagnosisStatus.bytes, 0, sizeof m_diagnosisStatus.bytes);
    m_diagnosisImage.fill(0);
    m_diagnosisBlock96.fill(0);
    m_diagnosisBlock16.fill(0);
    m_diagnosisBlock32.fill(0);
    const int result = m_tools->StartDiagnosis(m_diagnosisStatus.bytes, m_diagnosisImage.data(),
                                               m_diagnosisBlock96.data(), m_diagnosisBlock16.data(),
                                               m_diagnosisBlock32.data());
    ReportResult(result);
    return result;
}

void OASiKonfiguration::StopDiagnosis()
{
    m_tools->StopDiagnosis();
}

// Brings the reader's latest data into the model's buffers. The state getters below do not fetch
// anything themselves and show what the last call copied.
bool OASiKonfiguration::TakeDiagnosisRecords()
{
    return m_tools->CopyDiagnosisBuffers();
}

void OASiKonfiguration::SendAbort()
{
    m_tools->SendAbort();
}

// The pointer is passed straight on, so the caller's buffer must be large enough for all that
// m_tools writes.
int OASiKonfiguration::ReadDetectedSlaves(std::uint8_t* slaves)
{
    const int result = m_tools->ReadDetectedSlaves(slaves);
    ReportResult(result);
    return result;
}

// --- Diagnosis state -----------------------------------------------------------------------

std::uint16_t OASiKonfiguration::GetMonitorCrc() const
{
    // Low byte first, as the CRC stands in the image.
    return static_cast<std::uint16_t>(m_diagnosisStatus.bytes[0] | m_diagnosisStatus.bytes[1] << 8);
}

// Touches only the two checksum bytes; the device and OSSD states stay. A later
// TakeDiagnosisRecords can bring a value back.
void OASiKonfiguration::ClearMonitorCrc()
{
    m_diagnosisStatus.bytes[0] = 0;
    m_diagnosisStatus.bytes[1] = 0;
}

// Empty without a host or while the diagnosis display is not running. Otherwise four hex digits
// with leading zeros: 0x3F becomes 003F.
std::string OASiKonfiguration::GetMonitorCrcText() const
{
    if (!m_host || !m_host->IsDiagnosisDisplayRunning())
        return {};
    char text[8];
    std::snprintf(text, sizeof text, "%04X", GetMonitorCrc());
    return text;
}

// Splits one status byte into three values and returns the byte itself. Within each pair of bits
// the higher one wins, and a pair with no bit set leaves kStateNone. For 0x2A first is 8, second
// is 1 and third is 128. An ossd other than 0 or 1 returns 0 with all three at kStateNone.
int OASiKonfiguration::GetOssdState(int ossd, int& first, int& second, int& third) const
{
    first = second = third = kStateNone;
    if (ossd != 0 && ossd != 1)
        return 0;
    // Byte 20 belongs to ossd 0 and byte 28 to ossd 1.
    const int state = m_diagnosisStatus.bytes[20 + 8 * ossd];
    if (state & 0x08)
        first = 8;
    else if (state & 0x04)
        first = 4;
    if (state & 0x02)
        second = 1;
    else if (state & 0x01)
        second = 0;
    if (state & 0x20)
        third = 128;
    else if (state & 0x10)
        third = 64;
    return state;
}

// Each index has two bytes in the status block, and the state is the second: index 40 reads byte
// 81. A record without an index gives kStateNone.
int OASiKonfiguration::GetDeviceState(const DeviceRecord* record) const
{
    const int index = GetDeviceIndex(record);
    if (index < 0)
        return kStateNone;
    return m_diagnosisStatus.bytes[1 + 2 * index];
}

// Signal 2 reads byte 16 and is on only if that byte is 255; signal 18 reads the same byte and
// gives the opposite. Signal 1 is constantly on and signal 0 constantly off, as are low numbers
// without a byte in the table. On is 0 and off is 64, so compare with the constants and do not
// test the result as a truth value.
int OASiKonfiguration::GetSignalState(int signal) const
{
    if (signal < 0 || signal >= kSystemSignalCount)
        return kSignalOff;
    const int low = signal & 0x0F;
    int state = kSignalOff;
    if (low == 1)
        state = kSignalOn;
    else if (kSignalByte[low] >= 0)
        state = m_diagnosisStatus.bytes[kSignalByte[low]] == 255 ? kSignalOn : kSignalOff;
    // 16 to 31 are the inverted signals.
    if (signal >= 16)
        state = state == kSignalOn ? kSignalOff : kSignalOn;
    return state;
}
