// The rules of the bus page and of the monitor's own addresses, over the dialog's copy.
#include "TBMDLG.h"

#include <string>

namespace bmdlg {

namespace {

// Bus addresses run from 1 to 31. Zero fails here, which is how a base of 0 comes to mean that the
// monitor has no address of its own.
bool OnBus(int address) { return address >= 1 && address <= 31; }

bool ShownStandard(int code)
{
    return code == kSlaveStandard || code == kSlaveStandardPresent || code == kSlaveA || code == kSlaveB ||
           code == kSlaveAB;
}

// This list and ShownStandard must agree with the cases in RowOf that tick a box, because
// ApplyCheck uses them to tell which box a code stands behind.
bool ShownSafe(int code)
{
    return code == kSlaveSafe || code == kSlaveSafeReserved || code == kSlaveSafePresent ||
           code == kSlaveSafeReservedPresent;
}

}  // namespace

void Rebuild(OASiKonfiguration& model, BusCopy& copy)
{
    // Base and count have to be in the image before the rebuild, which gets that same image to
    // work from.
    copy.image[image::kMonitorBaseAddress] = static_cast<std::uint8_t>(copy.base);
    copy.image[image::kMonitorAddressCount] = static_cast<std::uint8_t>(copy.count);
    model.RebuildSlaveTable(&copy.image, &copy.use);
}

// Claims the run from base for the monitor and records in own how each address was claimed, so
// that UnmarkOwnRange can undo it. With no base nothing is touched.
void MarkOwnRange(BusCopy& copy, bool takeFive)
{
    if (!OnBus(copy.base))
        return;
    // A run that passes the end of the bus is cut off: base 30 with count 4 marks only 30 and 31.
    for (int a = copy.base; a < copy.base + copy.count && a <= 31; ++a) {
        std::uint8_t& code = copy.Code(a);
        // With takeFive a standard slave that is merely present also counts as written by the
        // mark, so a later unmark frees its address. Without it that slave is recorded as kept and
        // survives the unmark.
        if (code == kSlaveNone || (takeFive && code == kSlaveStandardPresent)) {
            code = kSlaveStandardPresent;
            copy.own[a] = kOwnWritten;
        } else {
            copy.own[a] = kOwnKept;
        }
    }
}

void UnmarkOwnRange(BusCopy& copy)
{
    // Goes over the whole bus instead of base and count, so old marks are found even when those
    // two have changed since the marking.
    for (int a = 1; a <= 31; ++a) {
        // Only what the mark wrote goes: a slave found at the address stays on the bus.
        if (copy.own[a] == kOwnWritten && copy.Code(a) == kSlaveStandardPresent)
            copy.Code(a) = kSlaveNone;
        copy.own[a] = kOwnNone;
    }
}

// Tells whether the monitor may take an address. A base must be free or hold a standard slave that
// is only present; the addresses after it are judged less strictly.
bool IsUsable(const OASiKonfiguration& model, const BusCopy& copy, int address, bool asBase)
{
    if (!OnBus(address))
        return false;
    const int code = copy.Code(address);
    if (code == kSlaveNone || code == kSlaveStandardPresent)
        return true;
    if (asBase)
        return false;
    if (copy.IsOwn(address))
        return true;
    // A configured standard slave can give way to a simulated address only while the model counts
    // no use of that address in the copy's image.
    return code == kSlaveStandard &&
           model.CountStandardAddressUse(AsiAddressWord{static_cast<std::uint8_t>(address), 0}, &copy.image) == 0;
}

std::vector<int> BaseAddresses(const OASiKonfiguration& model, const BusCopy& copy, int count)
{
    std::vector<int> addresses;
    for (int a = 1; a <= 31; ++a) {
        // Example with count 2 and a safe slave at 5 that is not the monitor's own: 5 fails as a
        // base, 4 fails because its follower is 5, and 3 is offered again.
        bool usable = IsUsable(model, copy, a, true);
        // Addresses past 31 are not asked for.
        for (int k = 1; usable && k < count && a + k <= 31; ++k)
            usable = IsUsable(model, copy, a + k, false);
        if (usable)
            addresses.push_back(a);
    }
    return addresses;
}

// Returns a bit set: 1 when one simulated address fits behind the base, 2 when three fit. Free
// neighbours give 3 at base 28, 1 at base 29 and 0 at base 31. The base itself is only checked for
// range.
int SimulationChoices(const OASiKonfiguration& model, const BusCopy& copy, int base)
{
    if (!OnBus(base))
        return 0;
    int choices = 0;
    if (base + 1 <= 31 && IsUsable(model, copy, base + 1, false))
        choices |= 1;
    if (base + 3 <= 31 && IsUsable(model, copy, base + 1, false) && IsUsable(model, copy, base + 2, false) &&
        IsUsable(model, copy, base + 3, false))
        choices |= 2;
    return choices;
}

// The count includes the base, so simulating 1 or 3 slaves gives 2 or 4 addresses, and any other
// value gives 1.
int CountOfSimulation(int base, int simulated)
{
    if (base == 0)
        return 0;
    return 1 + (simulated == 3 ? 3 : simulated == 1 ? 1 : 0);
}

// The inverse of CountOfSimulation for 1, 2 and 4. A count of 3 has no button and falls back to 0.
int SimulationOfCount(int count) { return count == 2 ? 1 : count == 4 ? 3 : 0; }

void MergeDetected(const OASiKonfiguration& model, BusCopy& copy, const std::uint8_t (&detected)[32])
{
    // The old marks must go first; otherwise the monitor's previous addresses would still look
    // occupied by standard slaves during the merge.
    UnmarkOwnRange(copy);
    for (int a = 1; a <= 31; ++a) {
        std::uint8_t& code = copy.Code(a);
        // Configured slaves keep their codes; a scan result may only replace a free address or one
        // of these two present codes.
        const bool replaceable =
            code == kSlaveNone || code == kSlaveStandardPresent || code == kSlaveSafePresent;
        if (!replaceable)
            continue;
        // Any other detected value leaves the code as it was, so a slave missing from the scan is
        // not removed here.
        if (detected[a] == kSlaveStandard || detected[a] == kSlaveStandardPresent)
            code = kSlaveStandardPresent;
        else if (detected[a] == kSlaveSafe || detected[a] == kSlaveSafePresent)
            code = kSlaveSafePresent;
    }
    // The monitor's own addresses follow each other: a run from its base.
    int candidate = 0;
    int count = 0;
    bool decided = false;
    for (int a = 1; a <= 31; ++a) {
        if (detected[a] != kDetectedMonitor)
            continue;
        if (!decided && candidate == 0) {
            // The first monitor address found settles the matter: if it cannot be a base, or its
            // run breaks later, no other start is tried.
            decided = true;
            if (IsUsable(model, copy, a, true)) {
                candidate = a;
                count = 1;
            }
        } else if (candidate != 0) {
            if (count < 4 && a == candidate + count && IsUsable(model, copy, a, false)) {
                ++count;
            } else {
                // A gap, a fifth address or an unusable one discards the whole run. Detected at 5,
                // 6 and 9, the run 5 to 6 is dropped at 9, and base and count keep their earlier
                // values.
                candidate = 0;
                count = 0;
            }
        }
    }
    if (candidate != 0) {
        copy.base = candidate;
        copy.count = count;
    }
    // Only 1, 2 or 4 addresses exist; the count follows the simulate button it gives.
    copy.count = CountOfSimulation(copy.base, SimulationOfCount(copy.count));
    // Marking comes last because it needs the final count. A run of three, 10 to 12, has been cut
    // to count 1 by now, so only 10 is marked.
    MarkOwnRange(copy);
}

GridRow RowOf(const BusCopy& copy, int address)
{
    GridRow row;
    if (!OnBus(address))
        return row;
    const int stored = copy.Code(address);
    // An own address shows as the monitor only while it holds the standard present code; a
    // different slave kept there is shown as itself.
    row.code = copy.IsOwn(address) && stored == kSlaveStandardPresent ? kCodeMonitor : stored;
    switch (row.code) {
    case kSlaveNone:
        row.enabled = true;
        break;
    case kSlaveStandard:
    case kSlaveA:
    case kSlaveB:
    case kSlaveAB:
        row.standard = true;
        break;
    case kSlaveSafe:
    case kSlaveSafeReserved:
        row.safe = true;
        break;
    case kSlaveStandardPresent:
        row.standard = true;
        row.enabled = true;
        break;
    case kSlaveSafePresent:
    case kSlaveSafeReservedPresent:
        row.safe = true;
        row.enabled = true;
        break;
    case kSlaveOutputActuator:
    case kSlaveOutputActuatorPresent:
    case kSlaveOutputInputSlave:
    case kSlaveOutputInputSlavePresent:
    case kCodeMonitor:
        break;
    default:
        // An unknown code returns before the use bits are looked at, with both boxes unticked and
        // disabled.
        row.keep = true;
        return row;
    }
    // A block that uses the address fixes what kind of slave it is.
    row.safeEnabled = row.enabled && (copy.use[address] & 2) == 0;
    // Bit 1 of use locks the standard box and bit 2 the safe box, so a use of 1 leaves only the
    // safe box changeable and 3 locks both.
    row.standardEnabled = row.enabled && (copy.use[address] & 1) == 0;
    return row;
}

void ApplyCheck(BusCopy& copy, int address, bool safeBox, bool ticked)
{
    if (!OnBus(address))
        return;
    std::uint8_t& code = copy.Code(address);
    // Unticking either box frees the address, whichever kind was stored.
    if (!ticked) {
        code = kSlaveNone;
        return;
    }
    // Unticking the other box clears the code first, so the ticked kind wins.
    if (safeBox ? ShownStandard(code) : ShownSafe(code))
        code = kSlaveNone;
    // Ticking the kind already shown changes nothing, so a configured safe slave is not lowered to
    // a present one.
    if (code == kSlaveNone)
        code = safeBox ? kSlaveSafePresent : kSlaveStandardPresent;
}

std::vector<std::string> SignalAddressItems(const BusCopy& copy, const SignalListQuery& query)
{
    std::vector<std::string> items;
    const bool abKind = query.kind == AsiAddressWord::kASlave || query.kind == AsiAddressWord::kBSlave;
    const bool plainKind = abKind || query.outputList;
    // The first pass reads the codes of circuit 1, the second those of circuit 2.
    for (int table = 0; table < 2; ++table) {
        const bool circuit2 = table == 1;
        for (int i = 1; i <= 31; ++i) {
            // Output lists run downwards from 31 to 1, the others upwards.
            const int n = query.outputList ? 32 - i : i;
            const int code = circuit2 ? copy.Code2(n) : copy.Code(n);
            const std::string number = std::to_string(n);
            const std::string starred = circuit2 ? number + "*" : number;
            // The current address is listed whatever its code, so the selection does not vanish
            // from its own list. The exception is an A or B slave inside the monitor's range,
            // which has to pass the rules below.
            if (n == query.current && circuit2 == query.currentCircuit2 &&
                !(abKind && copy.base != 0 && n >= copy.base && n < copy.base + copy.count)) {
                items.push_back(plainKind ? number : starred);
                continue;
            }
            // Only the base is left out outright; the simulated addresses after it are judged by
            // their codes.
            if (copy.count > 0 && n == copy.base)
                continue;
            switch (code) {
            case kSlaveNone:
                // An output list offers free addresses, and only those of the circuit it was asked
                // for.
                if (query.outputList && circuit2 == query.outputCircuit2)
                    items.push_back(number);
                break;
            case kSlaveStandard:
            case kSlaveStandardPresent:
            case kSlaveA:
            case kSlaveB:
            case kSlaveAB:
                if (!query.outputList)
                    items.push_back(number);
                break;
            case kSlaveSafe:
            case kSlaveOutputInputSlave:
            case kSlaveOutputInputSlavePresent:
                if (!query.outputList && query.kind == AsiAddressWord::kSingle)
                    items.push_back(starred);
                break;
            case kSlaveSafePresent:
                if (!query.outputList && query.kind == AsiAddressWord::kSingle)
                    items.push_back(number);
                break;
            default:
                break;
            }
        }
    }
    return items;
}

OkCheck CheckEntries(const BusCopy& copy, const QString& title)
{
    OkCheck check;
    check.titleMissing = title.isEmpty();
    check.noSlave = true;
    // Stops at the first occupied address that is not the monitor's own, so a bus holding nothing
    // but the monitor still reports noSlave.
    for (int a = 1; a <= 31 && check.noSlave; ++a)
        if (!copy.IsOwn(a) && copy.Code(a) != kSlaveNone)
            check.noSlave = false;
    return check;
}

}  // namespace bmdlg
