#pragma once
// One run of the configuration check. The state lives in the model (it is the model's check
// state); this class holds the rules. Shared rules in ConfigCheck.cpp, the header and
// whole-configuration rules in ConfigCheckGlobal.cpp, each block family's rules in
// ConfigCheckRules<Family>.cpp.
#include <cstdint>
#include <optional>

#include "ConfigCheck.h"
#include "OASiKonfiguration.h"

class ConfigCheck {
public:
    ConfigCheck(OASiKonfiguration& model, const IConfigCheckHost* host);
    int Run(std::vector<std::string>* memo);
    // The check host of the model: its own, else the model host when it is one too.
    static const IConfigCheckHost* HostOf(const OASiKonfiguration& model);

private:
    // The six OSSD accumulators: ORs of channel masks.
    enum Accumulator { kSafety, kEdm, kStart, kOutput, kAutoStart, kLimitedEdm };
    // Which catalogue range a time is judged by.
    enum class Range { MinMax, P01, P02, P03 };

    // --- Framework ---
    void CheckSlot(int slot);
    void DispatchRules(int type);
    void Report(int number, int address = -1) { m_model.ReportCheckError(number, address); }
    bool Layout1() const;
    int OutputMode() const { return m_image[image::kOutputMode]; }
    // Byte of the record under check as it stands in the image.
    std::uint8_t Byte(int i) const { return (*m_record)[static_cast<std::size_t>(i)]; }
    std::uint16_t Word(int i) const { return static_cast<std::uint16_t>(Byte(i) | Byte(i + 1) << 8); }
    std::uint16_t Mask() const { return m_record->Mask(); }
    void Consume(int byte) { m_model.m_checkRecord[static_cast<std::size_t>(byte)] = 0; }
    void Accumulate(Accumulator which) { m_model.m_ossdAccumulators[which] |= Mask(); }
    std::uint16_t Acc(Accumulator which) const { return m_model.m_ossdAccumulators[which]; }
    // Type byte of a device index 32..79 that lies in the table, else none.
    std::optional<int> TypeOfIndex(int index) const;
    bool DoorLockExists() const;

    // --- Shared rules ---
    void Start();
    void Layout2();
    void Enhanced();
    void MaskRule(int k);
    void ModeRequired(int mode);
    void ModeForbidden(int mode);
    void Hardware();
    void SafetyPresent();
    void StartPresent();
    void NoAutoStart();
    void NoAutoStartWithEdm();
    void OneOutput();
    void SafeAddress();
    void Link(int byte);
    void Constant(int index);
    // Tests a word; a word of the record (byte given) is consumed: its first byte whole and
    // the low half of its bit descriptor.
    void Address(AsiAddressWord word);
    void AddressField(int byte);
    void Time(unsigned value, Range range, bool infiniteAllowed);
    void Options();

    // --- Header and whole configuration ---
    void HeaderRules();
    void ChannelAssignment();
    void SlaveTables();
    void DeactivationArea();
    void IndexTable();

    // --- Block families ---
    void DeactivatedRules();
    void TwoChannelInputRules(int type);
    void SwitchAndButtonRules(int type);
    void SingleSafeSlaveRules(int type);
    void MonitorInputRules();
    void EnhancedSafeInput();
    void SlowActionRules();
    void FilteredInputRules();
    void GateRules(int type);
    void FlipFlopRules();
    void TimerRules(int type);
    void NoOperationRules();
    void MutingRestartRules();
    void MutingRules();
    void MutingSensors(AsiAddressWord word);
    void EdmRules(int type);
    void EdmChannelTwoRules(int type);
    void StartRules(int type);
    void OutputRules(int type);
    void AsiOutputRule(int type);
    void ActuatorDiagnosticsRules();

    OASiKonfiguration& m_model;
    ConfigurationImage& m_image;
    const IConfigCheckHost* m_host;
    const DeviceRecord* m_record = nullptr;  // original of the record under check
    int m_ownIndex = 0;
    int m_highestIndex = 0;                  // 31 + used slots, for the auxiliary sources
    std::optional<StDeviceData> m_row;       // catalogue row of the record, looked up once
};
