#pragma once
// The configuration model: owns the one configuration image of the program run, its work
// copies, the model flags and the caches. Windows and dialogs read and change the
// configuration through it, several of them through pointers into the image.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "ConfigurationImage.h"
#include "ModelHost.h"
#include "StStatus.h"
#include "UndoManager.h"

// Filled by the diagnosis reader.
struct DiagnosisStatusBlock {
    std::uint8_t bytes[160];
};

class OASiKonfiguration {
public:
    // Result codes of the file operations.
    static constexpr int kResultOk = 0;
    static constexpr int kResultFailed = 6;

    explicit OASiKonfiguration(IModelHost* host = nullptr);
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

    struct AsiOutputCache {
        std::int32_t address = 0;
        std::int32_t kind = 0;
        std::uint8_t circuit2 = 0;
    };

    IModelHost* m_host;

    ConfigurationImage m_image{};
    ConfigurationImage m_conversion{};      // layout-1 target and scratch of the other direction
    ConfigurationImage m_baseline{};        // as last loaded or saved
    ConfigurationImage m_backupImage{};     // teaching keeps image and baseline here
    ConfigurationImage m_backupBaseline{};

    // Link renumbering: one delta per slot.
    std::array<std::int32_t, image::kSlots> m_renumber{};

    // Configuration check state.
    DeviceRecord m_checkRecord{};           // working copy; rules consume its bytes
    std::array<std::uint8_t, 32> m_seenCircuit1{};
    std::array<std::uint8_t, 32> m_seenCircuit2{};
    std::array<std::uint16_t, 6> m_ossdAccumulators{};
    int m_checkSlot = -1;
    DeviceRecord* m_checkDevice = nullptr;
    std::vector<std::string>* m_checkMemo = nullptr;

    bool m_legacyTarget = false;
    std::uint8_t m_enhancedRange = 1;       // one byte: undo covers it with the image
    bool m_undoSuspended = false;
    std::unique_ptr<MultiUndoManager> m_undo;

    // Per address the OSSDs of the devices that use it (address lists of the dialogs).
    std::array<std::uint32_t, 32> m_addressOssds{};

    // AS-i output settings: of the model's image and of a dialog's bound copy.
    AsiOutputCache m_outputCache;
    AsiOutputCache m_editOutputCache;
    std::uint8_t* m_editImage = nullptr;
    std::int32_t m_inputSlaveOutputAddress = 0;

    // Diagnosis buffers.
    DiagnosisStatusBlock m_diagnosisStatus{};
    ConfigurationImage m_diagnosisImage{};
    std::array<std::uint8_t, 96> m_diagnosisBlock96{};
    std::array<std::uint8_t, 16> m_diagnosisBlock16{};
    std::array<std::uint8_t, 32> m_diagnosisBlock32{};

    StStatus m_status;
    bool m_statusValid = false;
    int m_lastStatusResult = 0;
};
