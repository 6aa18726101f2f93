#pragma once
// The monitor's text protocol: command lines out, reply lines classified, byte images as
// hexadecimal text records and back, the status answer parsed into MonitorStatus.
// Lines travel through the link object, never through the port directly.
#include "AsiToolsHost.h"
#include "CiRS232.h"
#include "DiagnosisBuffers.h"
#include "MonitorStatus.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

namespace asi {

class DiagnoseThread;

// Acknowledgement lines, sent by both sides after each record.
inline constexpr const char* kAckLine = "\x06\r\n";
inline constexpr const char* kNakLine = "\x15\r\n";

// Class of one received line.
enum class ReplyCode : int {
    Record = 0,         // valid text record
    BadRecord = 1,      // record with a bad byte sum (or not a well-formed record)
    Error = 2,          // "%E", "%S", "%F" line, or two characters other than CR LF
    NoReply = 3,        // the link failed or timed out
    Ok = 4,             // "!O", or a line containing "VALIDATED"
    Nak = 5,
    Ack = 6,
    Refused = 8,        // "!N"
    End = 9,            // "!X"
    Info = 10,          // "%I" line, empty line, single character, bare CR LF
    Other = 11,
    Protective = 13,    // "!U"
    Configuration = 14, // "!C"
};

// Result of a monitor operation; the model turns each into its message.
enum LinkResult : int {
    LinkOk = 0,
    LinkNoRecord = 1,          // the text holds no record
    LinkTargetTooSmall = 2,    // more data than the target holds
    LinkBadRecord = 3,         // a record with a bad checksum or form
    LinkNotOpen = 4,           // the link could not be opened
    LinkProtocolError = 6,     // an answer that fits no expected case; refused argument
    LinkMonitorError = 8,      // the monitor answered with an error line
    LinkAborted = 5,           // cancelled by the user (abort flag)
    LinkPasswordRefused = 9,   // the monitor answered "!N" to a password
    LinkStartRefused = 10,     // the monitor answered "!N" to "!G"
    LinkUnknownVariant = 12,   // the status answer names variant '?'
    LinkNoAnswer = 255,        // no reply to a short command that reads a single line
    LinkNoReply = -1,
    LinkLineTooLong = -2,      // the reply line did not fit the receive buffer
};

class CASITools {
public:
    static constexpr int kReceiveBufferSize = 4096;
    static constexpr int kMaxLineLength = kReceiveBufferSize - 1;
    static constexpr int kMaxErrorLines = 100;  // error lines skipped after information lines

    // Creates the link object; sets the instance pointer of the run.
    explicit CASITools(MonitorStatus& status = GlobalMonitorStatus(), IAsiToolsHost* host = nullptr);
    ~CASITools();  // destroys the link (which closes its port); clears the instance pointer
    CASITools(const CASITools&) = delete;
    CASITools& operator=(const CASITools&) = delete;

    static CASITools* Instance();

    // --- link and settings ---
    void SetHost(IAsiToolsHost* host) { host_ = host; }
    // Closes and destroys the current link and creates the one of the given kind with the
    // kept COM port number. The caller sets the adapter flag to the same value.
    // Refused (false, nothing changes) while a worker or the diagnosis uses the link.
    bool SelectLink(bool adapter);
    // Puts a link of the caller's in place of the current one (closed and destroyed).
    // Refused like SelectLink.
    bool SetLink(std::unique_ptr<CiRS232> link);
    CiRS232* Link() const { return link_.get(); }
    // The COM port number the next link gets; an open link keeps its port until closed.
    void SetComPort(int number) { comPort_ = number; }
    int ComPort() const { return comPort_; }
    void SetAdapter(bool adapter) { adapter_ = adapter; }
    bool IsAdapter() const { return adapter_; }
    // The user's "StringTimeout" setting, given to every direct link created from now on.
    void SetLineTimeoutSetting(int ms) { lineTimeoutSetting_ = ms; }
    // Set by the status query when the answer blocks downloads.
    bool IsDownloadBlocked() const { return downloadBlocked_; }
    MonitorStatus& Status() { return status_; }

    // --- protocol ---
    // Start of every command: clears MonitorStatus (the firmware only the first time).
    void ResetStatus();
    // Sends `command` as given (CR LF included; nothing is sent when empty) and returns the
    // class of the first decisive reply line, which stays in the receive buffer and the
    // last reply text. Information and other lines are skipped; error lines that follow
    // them are collected into the error text (up to kMaxErrorLines) and skipped too.
    ReplyCode Transact(const std::string& command);
    // Classifies the line in the receive buffer.
    ReplyCode ClassifyReply();
    // Puts `line` into the receive buffer (at most kMaxLineLength characters) and classifies it.
    ReplyCode ClassifyReply(std::string_view line);
    // Text records of `length` bytes, `recordLength` (1..255) bytes each; the last one has
    // type "01". Empty for an impossible record length or more than 64 KiB.
    static std::string EncodeHexRecords(const std::uint8_t* bytes, std::size_t length,
                                        std::size_t recordLength);
    // Stores the data of the records in `text` at their addresses in target[0..size).
    // LinkOk, LinkNoRecord, LinkTargetTooSmall or LinkBadRecord; never writes beyond size,
    // and never stores anything of a bad record.
    static int DecodeHexRecords(std::uint8_t* target, std::size_t size, std::string_view text);
    // The status query "!M". timeoutMs 0 keeps the link's time-outs. useSnapshot: answer
    // from the last live query without sending anything (a live query when there was
    // none). quiet: no beep. While the diagnosis reader runs, a query from any other
    // thread sends nothing and gives LinkProtocolError (the monitor is streaming).
    int QueryStatus(int timeoutMs, bool useSnapshot = false, bool quiet = false);
    // 0 when a monitor answers "!N" with "!N"; 8 for an error line, 6 for another answer,
    // the link's failure code otherwise.
    int ProbeMonitor();

    // Passwords, release names and dates go into command lines only when this holds:
    // no ";" (the field separator), CR, LF or other control characters.
    static bool IsSafeArgument(std::string_view text);

    // --- long dialogues, each on a worker thread of its own ---
    // Each resets MonitorStatus and starts its worker, which reports progress, done and
    // result there and watches the abort flag. Only one worker (or the diagnosis) talks to
    // the monitor at a time: a start while WorkerBusy() is refused with result
    // LinkProtocolError and done set, and nothing else of the status is touched (it belongs
    // to the one that runs). A password with ";" or control characters is refused the same
    // way before anything is sent. Returns 0 when the worker runs, else that result.
    // After done, WorkerText() holds what the read, teach and listing workers received.
    int StartRead(bool codeTablesOnly);
    // `records`: the text of EncodeHexRecords.
    int StartWrite(std::string records, std::string password);
    int StartProtocol();
    int StartStop(std::string password);
    int StartTeach(std::string password);
    // The records of the last read or teach, the lines of the last listing; a copy, so it
    // may be taken while the next worker runs.
    std::string WorkerText() const;
    // Waits until the last worker has ended (done is set by then).
    void JoinWorker();

    // A worker or the diagnosis thread holds the link.
    bool WorkerBusy() const { return workerBusy_; }
    // Takes the link for a thread of the caller's (the diagnosis); false when it is taken.
    bool ClaimLink() { return !workerBusy_.exchange(true); }
    void ReleaseLink() { workerBusy_ = false; }

    // --- short commands on the calling thread; they return the result and leave the
    // result field of MonitorStatus alone. While WorkerBusy() they send nothing and give
    // LinkProtocolError, as they do for an argument with ";" or control characters ---
    int StartMonitor();                                             // "!G"
    int ChangePassword(const std::string& oldPassword, const std::string& newPassword);  // "!P"
    // `date`: "yyyymmddhhnn" or "yyyymmdd". The first attempt leads with an "!O" line.
    int Validate(const std::string& name, const std::string& password, const std::string& date,
                 std::string* answer, bool repeatedAttempt);       // "!V"
    // One code per AS-i address 0..31 into target; target is left as it was on failure.
    int ReadDetectedSlaves(std::uint8_t* target);                   // "!Q"
    // "!X": ends whatever dialogue the monitor is in. Its answer is not evaluated.
    int SendAbort();
    static void Sleep(int ms);

    // --- diagnosis: the record stream, read on a thread of its own ---
    // Stores the five buffers of the caller (sizes: DiagnosisBuffers) and, unless the link
    // is taken, starts the reader on fresh block marks. 0 when it runs (or already ran);
    // LinkProtocolError when a worker holds the link (nothing else changes then).
    int StartDiagnosis(std::uint8_t* statusBlock, std::uint8_t* image, std::uint8_t* third,
                       std::uint8_t* fourth, std::uint8_t* fifth);
    // Ends the reader and waits for it: at most the current line's time-out.
    void StopDiagnosis();
    bool DiagnosisRunning() const { return diagnosisRunning_; }
    // Decodes one record set. All or nothing: a set that fails leaves the buffers as the
    // last good set left them. Then tells the link whether the image is complete.
    int DecodeDiagnosisRecords(std::string_view text);
    void CheckDiagnosisComplete();
    // On the caller's thread: copies the last good record set into the buffers given to
    // StartDiagnosis; false when no newer set came since the last copy.
    bool CopyDiagnosisBuffers();

    // How long the monitor may think during a teach and the detected-slaves query.
    void SetTeachTimeout(int ms) { teachTimeoutMs_ = ms; }
    void SetSlavesTimeout(int ms) { slavesTimeoutMs_ = ms; }

    // The last classified line; for the thread that runs the command.
    const std::string& LastReply() const { return lastReply_; }
    const char* ReceiveBuffer() const { return receive_; }

private:
    friend class DiagnoseThread;
    enum class Dialogue { Read, Write, Protocol, Stop, Teach };
    bool BeginWorker();
    int LaunchWorker(Dialogue dialogue);
    int StartWithPassword(Dialogue dialogue, std::string password, std::string records);
    void RunWorker(Dialogue dialogue);
    int ReadDialogue(std::string& text);
    int WriteDialogue();
    int ProtocolDialogue(std::string& text);
    int StopDialogue();
    int TeachDialogue(std::string& text);
    int ReceiveRecords(ReplyCode reply, std::string& text, double step);
    template <typename Body>
    int ShortCommand(bool reset, Body&& body);
    int SecretCommandAnswer(std::string& line);
    void AdvanceProgress(double step);
    double ProgressStep(Dialogue dialogue) const;

    std::unique_ptr<CiRS232> CreateLink(bool adapter) const;
    int ReadLine();
    int ReadLine(int size);
    void ShowStatusText(int panel, const std::string& text);
    void Beep();
    void ParseStatusLine(std::string line);

    MonitorStatus& status_;
    std::atomic<IAsiToolsHost*> host_;
    std::unique_ptr<CiRS232> link_;
    int comPort_ = 1;
    bool adapter_ = true;  // the protocol adapter is the default link
    int lineTimeoutSetting_;
    std::atomic<bool> downloadBlocked_{false};
    bool quiet_ = false;
    char receive_[kReceiveBufferSize] = {};
    std::string lastReply_;

    std::atomic<bool> workerBusy_{false};
    std::thread worker_;
    bool codeTablesOnly_ = false;
    std::string records_;   // of a write, consumed record by record
    std::string password_;  // of a write, stop or teach; wiped once sent
    mutable std::mutex workerTextMutex_;
    std::string workerText_;
    int teachTimeoutMs_ = 60000;
    int slavesTimeoutMs_ = 10000;

    bool snapshotValid_ = false;
    int snapshotResult_ = 0;
    MonitorStatusValues snapshot_;

    // Diagnosis: the set being decoded belongs to the reader; the last good one is handed
    // over under the mutex, so a display never sees half a set.
    void ResetDiagnosisBuffers();
    std::unique_ptr<DiagnoseThread> diagnosis_;
    std::atomic<bool> diagnosisRunning_{false};
    std::atomic<bool> diagnosisActive_{false};  // a reader exists (it may have ended)
    DiagnosisTargets targets_;
    DiagnosisBuffers decoding_;
    mutable std::mutex publishedMutex_;
    DiagnosisBuffers published_;
    std::uint64_t publishedGeneration_ = 0;
    std::uint64_t takenGeneration_ = 0;
};

}  // namespace asi
