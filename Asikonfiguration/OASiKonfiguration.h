#pragma once
// The configuration model: owns the one configuration image of the program run, its work
// copies, the model flags and the caches. Windows and dialogs read and change the
// configuration through it, several of them through pointers into the image.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "Asitools.h"
#include "ConfigurationImage.h"
#include "ModelHost.h"
#include "StStatus.h"
#include "UndoManager.h"

class IConfigCheckHost;

// Filled by the diagnosis reader.
struct DiagnosisStatusBlock {
    std::uint8_t bytes[160];
};

// Local date and time, as the download stamp and the release date need them.
struct LocalTime {
    int year = 0;
    int month = 0;   // 1 to 12
    int day = 0;
    int hour = 0;
    int minute = 0;
};

class OASiKonfiguration {
public:
    // Result codes of the file operations.
    static constexpr int kResultOk = 0;
    static constexpr int kResultFailed = 6;

    explicit OASiKonfiguration(IModelHost* host = nullptr);
    // `status`: where the model's CASITools and its workers report (tests pass their own).
    OASiKonfiguration(IModelHost* host, asi::MonitorStatus& status);
    virtual ~OASiKonfiguration();
    OASiKonfiguration(const OASiKonfiguration&) = delete;
    OASiKonfiguration& operator=(const OASiKonfiguration&) = delete;

    // The one model of the program run (the last one constructed and not yet destroyed).
    static OASiKonfiguration* Current();

    IModelHost* Host() const { return m_host; }
    void SetHost(IModelHost* host) { m_host = host; }

    // The image itself; dialogs edit it in place. Never reallocated.
    ConfigurationImage& Image() { return m_image; }
    const ConfigurationImage& Image() const { return m_image; }

    // --- Records ---------------------------------------------------------------------
    DeviceRecord* GetDevice(int slot);
    const DeviceRecord* GetDevice(int slot) const;
    DeviceNameRecord* GetDeviceName(int slot);
    const DeviceNameRecord* GetDeviceName(int slot) const;
    // Slot of a pointer into the device table, -1 for any other pointer.
    int GetSlot(const DeviceRecord* record) const;
    int GetDeviceIndex(const DeviceRecord* record) const;
    // Effective type: a deactivated device answers with its saved type.
    int GetType(const DeviceRecord* record) const;
    int GetTypeAt(int slot) const;
    int GetSavedType(const DeviceRecord* record) const;
    std::uint8_t* GetSavedTypeAt(int slot);
    int GetCategory(const DeviceRecord* record) const;
    int CountCategory(int category) const;
    int CountCategoryOnOssd(int category, std::uint16_t mask) const;
    int CountTypeOnOssd(int type, std::uint16_t mask) const;
    DeviceRecord* FindOutputOfOssd(std::uint16_t mask);
    bool HasInputReleasedDoorLock() const;
    int GetDeviceCount() const;
    int CountDevices();

    // --- Header ----------------------------------------------------------------------
    AsiAddressWord* GetGlobalSignal(int which);
    int GetOutputMode() const;
    int GetMonitorBaseAddress() const;
    void SetMonitorBaseAddress(int address);
    int GetMonitorAddressCount() const;
    void SetMonitorAddressCount(int count);
    int GetFlags() const;
    void SetFlags(int flags);
    std::string GetTitle() const;
    void SetTitle(const char* title);
    void SetTitle(const std::string& title) { SetTitle(title.c_str()); }
    std::string GetDownloadTimeText() const;
    int GetIndexOffset() const;
    void SetIndexOffset(int offset);
    bool HasIndexTable() const;
    int GetIndexOfDevice(const DeviceRecord* record) const;

    // --- User blocks -----------------------------------------------------------------
    int GetUserSymbolAt(int slot) const;
    int GetUserSymbol(const DeviceRecord* record) const;
    void SetUserSymbolAt(int slot, int symbol);
    void SetUserSymbol(const DeviceRecord* record, int symbol);
    const UserIcon* GetUserIconAt(int slot) const;
    const UserIcon* GetUserIcon(const DeviceRecord* record) const;
    void UserSymbolChanged() {}

    // --- Slave tables ----------------------------------------------------------------
    int GetSlaveUsage(int address, int circuit2) const;
    int CountUsedAddresses() const;
    int CountABSlaves() const;

    // --- Model flags and saved state -------------------------------------------------
    bool IsLegacyTarget() const { return m_legacyTarget; }
    bool IsEnhancedRange() const { return m_enhancedRange != 0; }
    // Program stamp minus this program's; above 0 means a newer program wrote the image.
    int CompareProgramStamp() const;
    bool IsModified() const;
    void MarkSaved();
    void SaveBackup();
    void RestoreBackup();

    // --- Layouts, CRC, files ---------------------------------------------------------
    void NewConfiguration();
    // Layout 1 -> 2 in place (target gets the original), layout 2 -> 1 into the target.
    static int ConvertImageLayout(ConfigurationImage& source, ConfigurationImage& target);
    std::uint16_t GetImageCrc(bool layout1);
    static std::uint16_t GetFileCrc(const std::string& fileName, bool layout1);
    static std::string FindFileByCrc(const std::vector<std::string>* fileNames, std::uint16_t crc,
                                     bool layout1);
    int ReadConfigurationFile(const std::string& fileName);
    int WriteConfigurationFile(const std::string& fileName);
    void UpdateDerivedFlags();
    static void UpdateDerivedFlags(ConfigurationImage& target);

    // --- Slave tables and address use ------------------------------------------------
    // Per address: bit 0 used as a safe address, bit 1 used as a standard address.
    using AddressUseMap = std::array<std::uint8_t, 32>;
    // The 32 code tables of a teach buffer (4 bytes per address).
    using CodeTableBuffer = std::array<std::uint8_t, 32 * image::kCodeTableSize>;

    // Derives both slave tables of `target` (the model's image when none) from its devices.
    void RebuildSlaveTable(ConfigurationImage* target = nullptr, AddressUseMap* map = nullptr);
    static void MarkSlaveUsage(SlaveTable* table, AsiAddressWord word, int kind);
    // Address of the AS-i output's input slave, as the last rebuild found it (bits 0-4),
    // and its circuit-2 bit (0 or 32).
    int GetOutputSlaveAddress() const { return m_inputSlaveOutputAddress & 0x1F; }
    int GetOutputSlaveB() const { return m_inputSlaveOutputAddress & 0x20; }
    bool IsSafeAddressShared(int address, int slot) const;
    int CountStandardAddressUse(AsiAddressWord word, const ConfigurationImage* target = nullptr) const;
    static int BitAddressCollision(AsiAddressWord x, AsiAddressWord y);
    int CountBitAddressUse(AsiAddressWord word, const ConfigurationImage* target = nullptr) const;
    // Fills the address/OSSD table from the devices of one catalogue row.
    void CollectAddressOssds(int key, int kind);
    std::uint32_t GetAddressOssds(int address) const;
    // The device's addresses as the trees show them, e.g. "[#12 / #3B, In-2*]".
    std::string GetAddressText(int slot) const;

    // --- AS-i output of the monitor ----------------------------------------------------
    // The accessors work on the bound image: a dialog's copy while one is bound, else the model's.
    void SetEditImage(ConfigurationImage* editImage);
    DeviceRecord* FindOutputDevice();
    int GetOutputAddress();
    void SetOutputAddress(int address);
    int GetOutputKind();
    void SetOutputKind(int kind);
    bool GetOutputSecondCircuit();
    void SetOutputSecondCircuit(bool circuit2);
    void RefreshOutputSettings();

    // --- Code tables ----------------------------------------------------------------------
    void ClearCodeTables(CodeTableBuffer* buffer = nullptr);
    void ClearCodeTable(int address, CodeTableBuffer* buffer = nullptr);
    // 0 for a valid taught table, 255 for an untaught one, else the fault bits.
    int CheckCodeTable(int address) const;
    int GetCodeTableKind(int address) const;

    // --- Function range -------------------------------------------------------------------
    static constexpr int kRangeBasic = 1;
    static constexpr int kRangeBasicDeactivated = 2;
    static constexpr int kRangeEnhanced = 3;
    static bool IsEnhancedType(const DeviceRecord* record);
    static int GetDeviceRange(const DeviceRecord* record);
    int GetRequiredRange();
    // 0 when taken; 1 to 3 when refused (the model has shown why).
    int SetFunctionRange(bool legacy, bool enhanced);

    // --- Device table editing ---------------------------------------------------------------
    int FindInsertPosition(const DeviceRecord& record, int wanted) const;
    // `slot` is the wanted slot and receives the one used; nothing happens when the table is full.
    void InsertDevice(const DeviceRecord& record, const DeviceNameRecord& name, int& slot);
    void ReplaceDevice(const DeviceRecord& record, const DeviceNameRecord& name, int slot);
    void DeleteDevice(const DeviceRecord* record);
    void DeleteSlot(int slot);
    bool MoveDevice(const DeviceRecord* record, const DeviceRecord* target);
    // Moves device index `from` to index `to`, dragging along its inputs (down) or its users
    // (up). `list` carries device indices that are renumbered with the move. A failed move
    // changes nothing.
    bool MoveSlot(int from, int to, std::vector<std::int32_t>* list = nullptr, bool quiet = false);
    bool CanMoveDevice(const DeviceRecord* record, const DeviceRecord* target);
    bool TryMoveSlot(int from, int to);
    // Reactivation answers its conflict bits (0 none), everything else -1.
    int ToggleActive(const DeviceRecord* record);
    int ToggleActiveAt(int slot);
    void DeactivateDevice(int slot, DeviceRecord* record = nullptr);
    // Bit 0 safe address, bit 1 standard word, bit 2 second word of type 66 in use elsewhere.
    int ReactivateDevice(int slot, DeviceRecord* record = nullptr);

    // --- Input links ------------------------------------------------------------------------
    void UnlinkEverywhere(int slot);
    void RemoveLinkTo(DeviceRecord* record, int index, int position = -1);
    void RemoveInput(DeviceRecord* record, int position, bool clearOnly = false);
    void SetInput(DeviceRecord* record, int position, int value);
    // True when the value found a free position.
    bool AddInput(DeviceRecord* record, int value, int positionHint = 0);
    void SwapInputs(DeviceRecord* record, int a, int b);
    int CountInputs(const DeviceRecord* record) const;
    void UpdateGateInputCount(DeviceRecord* record);
    int HighestInputLink(int fromSlot, int toSlot) const;
    int FindUserInRange(int fromSlot, int toSlot, int slot) const;
    bool IsUsedAsInput(int fromSlot, int toSlot, int slot) const { return FindUserInRange(fromSlot, toSlot, slot) >= 0; }
    int FindNextUserOf(int value);

    // --- Renumbering --------------------------------------------------------------------------
    void ClearRenumberTable() { m_renumber.fill(0); }
    void ApplyRenumbering(bool quiet = false);
    void RenumberLinks(int slot, int delta, bool quiet = false);
    void ClearLinkMarks();
    void ShiftIndexTable(int kind, int slot, int targetSlot = 0);
    void SwapOssds();
    void SetOutputMode(int mode);

    // --- Monitor operations -----------------------------------------------------------
    // Result codes are those of asi::LinkResult, plus the model's own below.
    static constexpr int kResultCheckFailed = 7;     // the configuration check found errors
    static constexpr int kResultNotForMonitor = 11;  // firmware below 2.0 cannot take this configuration
    // Display codes of the diagnosis accessors.
    static constexpr int kStateNone = 96;

    // The protocol object the model owns; the main window picks its link through it.
    asi::CASITools& Tools() { return *m_tools; }
    asi::MonitorStatus& Status() { return m_monitorStatus; }
    // Where the download stamp and the release date come from (default: the local clock).
    void SetClock(std::function<LocalTime()> clock);

    // Stamps, derived flags and CRC into the image, then the records for the monitor of
    // the last status answer. 0, kResultNotForMonitor (nothing changed), or 6.
    int BuildDownloadImage(std::string& records);
    int DownloadConfiguration(std::string password);
    int UploadConfiguration();
    // Takes the records of a read over; any failure leaves the open configuration as it was.
    int TakeUploadedConfiguration(std::string_view records);
    // The monitor's image captured by the diagnosis; 6 (nothing changed) when it is none.
    int TakeDiagnosisImage();
    int RequestProtocol(std::string& text);
    int StopMonitor(std::string password);
    int StartMonitor();
    int ChangePassword(std::string oldPassword, std::string newPassword);
    // `repeated`: the previous attempt was refused with 9.
    int Validate(const std::string& name, std::string password, std::string& reply, bool repeated);
    // The taught code tables go into the image; messages only with `report`.
    int TeachCodeTables(std::string password, bool report);
    // `useSnapshot`: answer from the last live query (a live query when there was none);
    // `quiet`: no beep and no message.
    int QueryStatus(int timeoutMs, bool useSnapshot = false, bool quiet = false);
    int StartDiagnosis();
    void StopDiagnosis();
    // Copies the last complete record set of the diagnosis into the buffers the accessors
    // below read; true when a newer set came. On the thread that reads the accessors.
    bool TakeDiagnosisRecords();
    void SendAbort();
    // `slaves`: 32 bytes, one code per AS-i address.
    int ReadDetectedSlaves(std::uint8_t* slaves);
    // Shows the message of a result code; the shared result is 0 afterwards.
    void ReportResult(int result);

    // --- Diagnosis state ---------------------------------------------------------------
    std::uint16_t GetMonitorCrc() const;
    void ClearMonitorCrc();
    std::string GetMonitorCrcText() const;
    // OSSD 0 or 1: three display codes; returns the status byte.
    int GetOssdState(int ossd, int& first, int& second, int& third) const;
    int GetDeviceState(const DeviceRecord* record) const;
    int GetSignalState(int signal) const;

    // --- Configuration check ---------------------------------------------------------
    // One line per finding into `memo` (cleared first; none: silent). 7 with findings, else 0.
    int CheckConfiguration(std::vector<std::string>* memo = nullptr);
    // Adds the line of finding `number` (`address`: the slave-table findings) and fails the run.
    void ReportCheckError(int number, int address = -1);
    // Texts, kind texts, catalogue rows and the muting setting of the check. Without one the
    // model host serves when it implements the interface too.
    void SetCheckHost(const IConfigCheckHost* host) { m_checkHost = host; }

    // --- Undo ------------------------------------------------------------------------
    void ClearUndo();
    void SaveUndoStep();
    void Undo();
    void Redo();
    bool CanUndo() const;
    bool CanRedo() const;
    void UpdateUndoCommands();
    void SetUndoSuspended(bool suspended) { m_undoSuspended = suspended; }

private:
    friend struct OASiKonfigurationTestAccess;
    friend class ConfigCheck;

    struct AsiOutputCache {
        std::int32_t address = 0;
        std::int32_t kind = 0;
        std::uint8_t circuit2 = 0;
    };
    // The image and cache set the AS-i output accessors work on.
    struct OutputBinding {
        ConfigurationImage& image;
        AsiOutputCache& cache;
    };
    OutputBinding BoundOutput();
    static DeviceRecord* FindOutputDevice(ConfigurationImage& target);
    // After the whole image was replaced: the model's cache from its image alone.
    void ReloadOutputSettings();

    // Hooks of a structural edit, held back while a move may still fail.
    struct PendingHook {
        enum Kind { kShiftUserBlock, kClearShiftMarks, kShiftDeviceSlots } kind;
        DeviceRecord* record;
        int a;      // delta, or the kind of slot shift
        int b = 0;  // slot
        int c = 0;  // second slot
    };
    DeviceRecord* SlotRecord(int slot);
    const DeviceRecord* SlotRecord(int slot) const;
    DeviceNameRecord* SlotName(int slot);
    // Link bytes of a device by its effective type.
    int LinkOffsets(const DeviceRecord* record, int (&offsets)[6]) const;
    void CopySlot(int from, int to);
    void ClearSlot(int slot);
    bool MoveStep(int from, int to, std::vector<std::int32_t>* list, bool quiet);
    void Notify(const PendingHook& hook);
    void ClearLinkMarks(bool notify);
    void AdjustDeactivatedCount(int delta);
    // Shows the progress window until the running worker is done; its result.
    int WaitForWorker();
    // BuildDownloadImage on `target`, a copy of the model's image or the image itself.
    int BuildDownloadImage(ConfigurationImage& target, std::string& records);
    // A layout-1 download carries everything this configuration uses.
    bool FitsLayout1();
    // After the whole image was replaced (file, monitor): layout, flags and caches.
    void TakeOverLoadedImage();
    LocalTime Now() const;

    IModelHost* m_host;

    ConfigurationImage m_image{};
    ConfigurationImage m_conversion{};      // layout-1 target and scratch of the other direction
    ConfigurationImage m_baseline{};        // as last loaded or saved
    ConfigurationImage m_backupImage{};     // teaching keeps image and baseline here
    ConfigurationImage m_backupBaseline{};

    // Link renumbering: one delta per slot, and per slot the record bytes marked in this pass.
    std::array<std::int32_t, image::kSlots> m_renumber{};
    std::array<std::uint16_t, image::kSlots> m_linkMarks{};

    // Configuration check state.
    DeviceRecord m_checkRecord{};           // working copy; rules consume its bytes
    std::array<std::uint8_t, 32> m_seenCircuit1{};
    std::array<std::uint8_t, 32> m_seenCircuit2{};
    std::array<std::uint16_t, 6> m_ossdAccumulators{};
    int m_checkSlot = -1;
    DeviceRecord* m_checkDevice = nullptr;
    std::vector<std::string>* m_checkMemo = nullptr;
    const IConfigCheckHost* m_checkHost = nullptr;
    bool m_checkFailed = false;

    bool m_legacyTarget = false;
    std::uint8_t m_enhancedRange = 1;       // one byte: undo covers it with the image
    bool m_undoSuspended = false;
    std::unique_ptr<MultiUndoManager> m_undo;

    // Per address the OSSDs of the devices that use it (address lists of the dialogs).
    std::array<std::uint32_t, 32> m_addressOssds{};

    // AS-i output settings: of the model's image and of a dialog's bound copy.
    AsiOutputCache m_outputCache;
    AsiOutputCache m_editOutputCache;
    ConfigurationImage* m_editImage = nullptr;
    std::int32_t m_inputSlaveOutputAddress = 0;

    // Structural edits: hooks are collected here instead of sent while a move runs.
    std::vector<PendingHook>* m_pendingHooks = nullptr;
    int m_nextUserSlot = 0;     // where FindNextUserOf goes on
    int m_nextUserValue = -1;   // and what it looked for

    // Diagnosis buffers.
    DiagnosisStatusBlock m_diagnosisStatus{};
    ConfigurationImage m_diagnosisImage{};
    std::array<std::uint8_t, 96> m_diagnosisBlock96{};
    std::array<std::uint8_t, 16> m_diagnosisBlock16{};
    std::array<std::uint8_t, 32> m_diagnosisBlock32{};

    StStatus m_status;
    bool m_statusValid = false;
    int m_lastStatusResult = 0;

    std::function<LocalTime()> m_clock;
    asi::MonitorStatus& m_monitorStatus;
    // Last: it ends its worker before the buffers above go.
    std::unique_ptr<asi::CASITools> m_tools;
};
