// The configuration check: the run, the finding lines and the rules every block family uses.
#include <algorithm>
#include <cstdio>
#include <initializer_list>
#include <utility>

#include "AddressRule.h"
#include "ConfigCheckRules.h"

namespace {

bool IsOneOf(int value, std::initializer_list<int> values)
{
    return std::find(values.begin(), values.end(), value) != values.end();
}

}  // namespace

// --- Entry points of the model -------------------------------------------------------------

int OASiKonfiguration::CheckConfiguration(std::vector<std::string>* memo)
{
    // The rule object lives for one run only; what it collects is kept in the model, where
    // ReportCheckError reads it.
    ConfigCheck check(*this, ConfigCheck::HostOf(*this));
    return check.Run(memo);
}

void OASiKonfiguration::ReportCheckError(int number, int address)
{
    // Set before the memo is looked at, so a run without a memo still returns the right result.
    m_checkFailed = true;
    if (!m_checkMemo)
        return;
    const IConfigCheckHost* host = ConfigCheck::HostOf(*this);
    // Without a host the key itself takes the place of the text, so lines are still produced.
    const auto text = [host](const std::string& key) { return host ? host->Text(key) : key; };

    char head[32];
    // Finding 7 gives the head "E007:" with a tab, and the text key ERRNUM_007.
    std::snprintf(head, sizeof head, "E%03d:\t", number);
    char key[32];
    std::snprintf(key, sizeof key, "ERRNUM_%03d", number);
    std::string line = head;
    if (number == check::kFewAddresses) {
        line += text("CE_018");
    } else if (number == check::kBadSlaveCode ||
               (number >= check::kStandardSlaveUnused && number <= check::kABSlaveUnused)) {
        line += text("L_ADRESSE") + " " + std::to_string(address) + " " + text(key);
    } else if (number == check::kTooManyDevices) {
        line += text(key);
    } else if (number == check::kBadIndexTable) {
        line += text("CE_063");
    } else {
        line += text("CE_001");
        // The device is set only while a slot is being checked. Findings about the header or the
        // whole configuration therefore carry no block index or kind.
        if (m_checkDevice) {
            const std::size_t name = image::kNameTable + static_cast<std::size_t>(m_checkSlot) * image::kNameRecordSize;
            // The symbol is stored low byte first: bytes 0x34 0x12 read as 0x1234.
            const int symbol = m_image[name] | m_image[name + 1] << 8;
            const std::string kind = host ? host->DeviceKindText(symbol, *m_checkDevice) : std::string();
            // Users see device indices, not slots: slot 3 appears as 35.
            line += ": [" + std::to_string(m_checkSlot + image::kFirstDeviceIndex) + "]\t[" + kind + "]";
        }
        line += "\t" + text(key);
    }
    m_checkMemo->push_back(std::move(line));
}

// --- Framework ------------------------------------------------------------------------------

const IConfigCheckHost* ConfigCheck::HostOf(const OASiKonfiguration& model)
{
    // The model's own check host goes first. The cast yields null when the model host does not
    // implement the interface, so every user of the result has to allow for null.
    if (model.m_checkHost)
        return model.m_checkHost;
    return dynamic_cast<const IConfigCheckHost*>(model.m_host);
}

ConfigCheck::ConfigCheck(OASiKonfiguration& model, const IConfigCheckHost* host)
    : m_model(model), m_image(model.m_image), m_host(host)
{
}

bool ConfigCheck::Layout1() const
{
    // The image in memory is always layout 2; a configuration for old monitors is marked by
    // the model's flag and goes out as layout 1.
    return m_model.IsLegacyTarget() || m_image[image::kLayout] == 1;
}

int ConfigCheck::Run(std::vector<std::string>* memo)
{
    // The derived flags are brought up to date before any rule reads the image, since the rules
    // compare against them, as with the door-lock bit of the EDM records.
    m_model.UpdateDerivedFlags();
    const int highestSlot = Layout1() ? image::kLayout1Slots - 1 : image::kSlots - 1;

    m_model.m_checkFailed = false;
    m_model.m_checkMemo = memo;
    if (memo)
        memo->clear();
    // All state of the previous run is cleared. Old accumulator bits would satisfy or break
    // channel rules, and old seen marks would hide unused slaves.
    m_model.m_checkRecord = DeviceRecord{};
    m_model.m_seenCircuit1.fill(0);
    m_model.m_seenCircuit2.fill(0);
    m_model.m_ossdAccumulators.fill(0);
    m_model.m_checkSlot = -1;
    m_model.m_checkDevice = nullptr;

    HeaderRules();
    if (m_model.CountUsedAddresses() < 5)
        Report(check::kFewAddresses);
    const int used = m_image[image::kDeviceCount];
    // An excessive count is reported, but the loop below is bounded by the layout, so it never
    // reads past the device table.
    if (used > (Layout1() ? image::kLayout1Slots : image::kSlots))
        Report(check::kTooManyDevices);
    // With 10 used slots the highest index is 32 + 10 - 1 = 41.
    m_highestIndex = used + image::kFirstDeviceIndex - 1;

    // Slots must be checked in ascending order: the accumulators then hold only the channels of
    // earlier blocks, which is what the rules on block order rely on.
    for (int slot = 0; slot <= highestSlot; ++slot)
        CheckSlot(slot);

    // From here on findings belong to no block, so the slot context is dropped before the
    // remaining rules report.
    m_model.m_checkSlot = -1;
    m_model.m_checkDevice = nullptr;
    m_record = nullptr;

    // These rules judge what the slot pass has gathered, such as channel masks and seen slaves,
    // and give wrong findings if they run before it.
    ChannelAssignment();
    SlaveTables();
    DeactivationArea();
    IndexTable();

    // The memo belongs to the caller; the model must not keep it past the run.
    m_model.m_checkMemo = nullptr;
    return m_model.m_checkFailed ? check::kResultFindings : 0;
}

void ConfigCheck::CheckSlot(int slot)
{
    auto* record = reinterpret_cast<DeviceRecord*>(m_image.data() + image::kDeviceTable +
                                                   static_cast<std::size_t>(slot) * image::kRecordSize);
    // Two views of the record are kept. Rules read the original through m_record and zero the
    // bytes they account for in the copy m_checkRecord, so reading a byte after it was consumed
    // still gives its value.
    m_record = record;
    m_model.m_checkRecord = *record;
    m_model.m_checkSlot = slot;
    m_model.m_checkDevice = record;
    m_ownIndex = slot + image::kFirstDeviceIndex;
    // The catalogue row belongs to one record; kept over, it would judge this block by the limits
    // of another.
    m_row.reset();

    // Slots past the device count get no rules, so nothing is consumed and each nonzero byte in
    // them becomes a finding.
    if (slot < m_image[image::kDeviceCount])
        DispatchRules(record->Type());
    // Whatever no rule took must be 0, in empty slots too.
    for (std::uint8_t byte : m_model.m_checkRecord.bytes) {
        if (byte != 0)
            Report(check::kUnusedByte);
    }
}

void ConfigCheck::DispatchRules(int type)
{
    // Deactivated blocks skip Start, so the order rules for start and output blocks do not apply
    // to them.
    if (type == kTypeDeactivated) {
        DeactivatedRules();
        return;
    }
    Start();
    // Without a host muting counts as off, and muting blocks are then reported as unknown types.
    const bool muting = m_host && m_host->IsMutingEnabled();
    switch (type) {
    case kTypeForcedInput:
    case kTypeDependentInput:
    case kTypeIndependentInput:
        TwoChannelInputRules(type);
        break;
    case kTypeActivationSwitch:
    case kTypeButton:
        SwitchAndButtonRules(type);
        break;
    case kTypeSlowActionInput:
        SlowActionRules();
        break;
    case kTypePriorityInput:
    case kTypeZeroSequence:
        SingleSafeSlaveRules(type);
        break;
    case kTypeMonitorInput:
        MonitorInputRules();
        break;
    case kTypeFilteredInput:
        FilteredInputRules();
        break;
    case kTypeOrGate:
    case kTypeAndGate:
        GateRules(type);
        break;
    case kTypeFlipFlop:
        FlipFlopRules();
        break;
    case kTypeDelayTimer:
    case kTypeEdgeToPulse:
        TimerRules(type);
        break;
    case kTypeNoOperation:
        NoOperationRules();
        break;
    case kTypeMutingRestart:
        if (muting)
            MutingRestartRules();
        else
            Report(check::kUnknownType);
        break;
    case kTypeMuting:
        if (muting)
            MutingRules();
        else
            Report(check::kUnknownType);
        break;
    case kTypeEdm:
    case kTypeEdmBySlave:
    case kTypeEdmTwoSlaves:
        EdmRules(type);
        break;
    case kTypeEdmChannelTwo:
    case kTypeEdmChannelTwoBySlave:
        EdmChannelTwoRules(type);
        break;
    case kTypeAutoStart:
    case kTypeManualStartBySlave:
    case kTypeManualStartByMonitorInput:
    case kTypeManualStartBySafeInput:
    case kTypeEnableStartBySlave:
    case kTypeEnableStartByMonitorInput:
        StartRules(type);
        break;
    case kTypeOutputDelayedRelay:
    case kTypeOutputStop0:
    case kTypeOutputTwoRelays:
    case kTypeDoorLock:
    case kTypeDoorLockDelayedRelay:
        OutputRules(type);
        break;
    case kTypeActuatorDiagnostics:
        ActuatorDiagnosticsRules();
        break;
    default:
        Report(check::kUnknownType);
        break;
    }
}

std::optional<int> ConfigCheck::TypeOfIndex(int index) const
{
    // Link values come from files and the monitor: only indices of the table are looked up.
    if (index < image::kFirstDeviceIndex || index >= image::kFirstDeviceIndex + image::kSlots)
        return std::nullopt;
    const std::size_t slot = static_cast<std::size_t>(index - image::kFirstDeviceIndex);
    return m_image[image::kDeviceTable + slot * image::kRecordSize];
}

bool ConfigCheck::DoorLockExists() const
{
    // The same slots the derived flags search before they set the door-lock bit of the EDM
    // records, so that bit and this answer never disagree.
    for (int slot = 0; slot < image::kSlots; ++slot) {
        if (m_image[image::kDeviceTable + static_cast<std::size_t>(slot) * image::kRecordSize] == kTypeDoorLock)
            return true;
    }
    return false;
}

// --- Shared rules ---------------------------------------------------------------------------

void ConfigCheck::Start()
{
    Consume(0);
    const int type = Byte(0);
    if (type == kTypeDeactivated)
        return;
    // The order of blocks is judged by type number: once a start block has been accumulated, a
    // type below the start types may not follow, and likewise for outputs. Start runs before the
    // block's own rules, so a block is never measured against its own mask.
    if (Acc(kStart) != 0 && type < kTypeAutoStart)
        Report(check::kAfterStart);
    if (Acc(kOutput) != 0 && type < kTypeOutputDelayedRelay)
        Report(check::kAfterOutput);
}

void ConfigCheck::Layout2()
{
    if (Layout1() || m_image[image::kLayout] <= 1)
        Report(check::kNeedsLayout2OrEnhanced);
}

void ConfigCheck::Enhanced()
{
    if (!m_model.IsEnhancedRange())
        Report(check::kNeedsLayout2OrEnhanced);
}

// The argument k narrows the allowed masks: 0 for none, 1 or 2 for that channel, 4 for exactly one
// of the two. Any other k accepts all four masks.
void ConfigCheck::MaskRule(int k)
{
    Consume(2);
    Consume(3);
    const std::uint16_t mask = Mask();
    bool ok = IsOneOf(mask, {ossd::kNone, ossd::kOne, ossd::kTwo, ossd::kBoth});
    switch (k) {
    case 0: ok = ok && mask == ossd::kNone; break;
    case 1: ok = ok && mask == ossd::kOne; break;
    case 2: ok = ok && mask == ossd::kTwo; break;
    case 4: ok = ok && (mask == ossd::kOne || mask == ossd::kTwo); break;
    default: break;
    }
    if (!ok)
        Report(check::kBadMask);
}

void ConfigCheck::ModeRequired(int mode)
{
    if (OutputMode() != mode)
        Report(check::kModeRequired);
}

void ConfigCheck::ModeForbidden(int mode)
{
    if (OutputMode() == mode)
        Report(check::kModeForbidden);
}

void ConfigCheck::Hardware()
{
    if (OutputMode() == kOutputModeSingle)
        Report(check::kNeedsHardware);
}

void ConfigCheck::SafetyPresent()
{
    // One shared channel is enough to pass. A block with an empty mask always fails, as it shares
    // none.
    if ((Mask() & Acc(kSafety)) == 0)
        Report(check::kNoSafety);
}

void ConfigCheck::StartPresent()
{
    if ((Mask() & Acc(kStart)) == 0)
        Report(check::kNoStart);
}

void ConfigCheck::NoAutoStart()
{
    // The reverse of the rules above: a single shared channel is already a finding.
    if ((Mask() & Acc(kAutoStart)) != 0)
        Report(check::kAfterAutoStart);
}

void ConfigCheck::NoAutoStartWithEdm()
{
    if ((Mask() & Acc(kLimitedEdm)) != 0)
        Report(check::kAutoStartWithEdm);
}

void ConfigCheck::OneOutput()
{
    // The test has to come before the accumulation; the other way round the block would collide
    // with its own mask.
    if ((Mask() & Acc(kOutput)) != 0)
        Report(check::kSecondOutput);
    Accumulate(kOutput);
}

void ConfigCheck::SafeAddress()
{
    Consume(4);
    const int address = Byte(4);
    // The range test comes first because the byte can hold up to 255 and the table has 32 entries.
    // An accepted address is marked as seen, which keeps SlaveTables from reporting it as unused.
    if (address > 31 || m_image[image::kSlaveTable1 + static_cast<std::size_t>(address)] != kSlaveSafe)
        Report(check::kBadSafeAddress);
    else
        m_model.m_seenCircuit1[static_cast<std::size_t>(address)] = kSlaveSafe;
}

void ConfigCheck::Link(int byte)
{
    Consume(byte);
    const int value = Byte(byte);
    // Small values name system signals, larger ones a device. A block may refer only to a lower
    // index than its own: in slot 3, with index 35, a link to 34 is accepted and 35 itself is
    // reported. This rules out loops between blocks.
    if (value >= kSystemSignalCount) {
        if (value > (Layout1() ? 63 : 79))
            Report(check::kLinkOutOfRange);
        else if (value < m_ownIndex)
            Constant(value);
        else
            Report(check::kLinkNotBelow);
        return;
    }
    if (Layout1() && value >= 10)
        Report(check::kSignalLayout1);
    const int layout = m_image[image::kLayout];
    if (layout != 2 && layout != 3)
        Report(check::kBadLayout);
    if (!IsSystemSignalUsable(value))
        Report(check::kUnusableSignal);
}

void ConfigCheck::Constant(int index)
{
    // Only no-operation and deactivated blocks hand on a fixed value, so links to other types, or
    // to an index outside the table, end here without a finding.
    const std::optional<int> type = TypeOfIndex(index);
    if (!type || (*type != kTypeNoOperation && *type != kTypeDeactivated))
        return;
    const std::size_t slot = static_cast<std::size_t>(index - image::kFirstDeviceIndex);
    // Byte 1 of the linked record holds the constant. The finding is reported for the block that
    // has the link, not for the one that holds the value.
    const int value = m_image[image::kDeviceTable + slot * image::kRecordSize + 1];
    if (value != kDeactivatedFalse && value != kDeactivatedTrue)
        Report(check::kBadConstant);
}

void ConfigCheck::AddressField(int byte)
{
    const AsiAddressWord word{Byte(byte), Byte(byte + 1)};
    // The first byte is consumed whole, the second only in its low half. A descriptor of 0x35
    // leaves 0x30 behind, which CheckSlot then reports as an unused byte.
    Consume(byte);
    // Bits 4 to 7 of the bit descriptor are not part of the word: left over, they are found.
    m_model.m_checkRecord[static_cast<std::size_t>(byte + 1)] &= 0xF0;
    Address(word);
}

void ConfigCheck::Address(AsiAddressWord word)
{
    const int address = word.Address();
    // A and B slaves need layout 2, but for address 0 only the address finding is given.
    if (address != 0 && (word.Kind() == AsiAddressWord::kASlave || word.Kind() == AsiAddressWord::kBSlave))
        Layout2();
    if (!IsAddressWordAccepted(m_image, word))
        Report(check::kBadStandardAddress);
    // Address 0 was already refused by the test above; it names no slave to mark as seen.
    if (address == 0)
        return;
    const std::size_t table = word.OnCircuit2() ? image::kSlaveTable2 : image::kSlaveTable1;
    const int code = m_image[table + static_cast<std::size_t>(address)];
    // The mark is the usage code itself, because SlaveTables compares it with the table entry.
    // Output codes are not marked here.
    if (IsOneOf(code, {kSlaveStandard, kSlaveA, kSlaveB, kSlaveAB}))
        m_model.m_seenCircuit1[static_cast<std::size_t>(address)] = static_cast<std::uint8_t>(code);
}

void ConfigCheck::Time(unsigned value, Range range, bool infiniteAllowed)
{
    // The two time bytes are consumed even if the value fails, so a bad time does not produce
    // unused-byte findings as well.
    Consume(10);
    Consume(11);
    // 0xFFFF means no limit where the block allows that, and passes without a catalogue lookup.
    // Elsewhere it is judged like any other number.
    if (infiniteAllowed && value == 0xFFFF)
        return;
    // The row is fetched on the first time of a record and kept for further calls, whichever range
    // they ask for.
    if (!m_row) {
        const std::size_t name = image::kNameTable + static_cast<std::size_t>(m_ownIndex - image::kFirstDeviceIndex) *
                                                         image::kNameRecordSize;
        const int key = m_image[name] | m_image[name + 1] << 8;
        StDeviceData none{};
        m_row = m_host ? m_host->GetDeviceData(key, Byte(0)) : none;
    }
    // A block the catalogue does not know (a foreign file) has no limits to hold: a finding.
    if (m_row->IconIndex == -1) {
        Report(check::kTimeOutOfRange);
        return;
    }
    long minimum = m_row->Min;
    long maximum = m_row->Max;
    switch (range) {
    case Range::P01: minimum = m_row->P01_min; maximum = m_row->P01_max; break;
    case Range::P02: minimum = m_row->P02_min; maximum = m_row->P02_max; break;
    case Range::P03: minimum = m_row->P03_min; maximum = m_row->P03_max; break;
    case Range::MinMax: break;
    }
    const long ticks = static_cast<long>(value);
    // Both limits are inclusive: with limits 1 and 10 the value 10 passes and 11 is reported.
    if (ticks < minimum || ticks > maximum)
        Report(check::kTimeOutOfRange);
}

void ConfigCheck::Options()
{
    Consume(1);
    // Only options 5, 7 and 13 bring a slave address in bytes 6 and 7. With 0 or 3 those bytes are
    // not consumed here, so leftovers in them can surface as unused bytes.
    switch (Byte(1)) {
    case 0:
    case 3:
        break;
    case 5:
    case 7:
    case 13:
        AddressField(6);  // the local-acknowledge slave
        break;
    default:
        Report(check::kBadOptions);
        break;
    }
}
