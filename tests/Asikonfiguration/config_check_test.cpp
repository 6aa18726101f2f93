// The configuration check: the run, the finding lines, every finding number against its
// nearest correct neighbour, the catalogue's own blocks, layout-1 limits and crafted images.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "CatalogueRows.h"
#include "ConfigCheck.h"
#include "ModelTestAccess.h"
#include "OASiKonfiguration.h"
#include "RecordingHost.h"

namespace {

// The function-local static loads the catalogue on first use and keeps it until the program ends.
// GoogleTest makes a new fixture, and so a new host, for each test, and they all share this one
// copy.
const DeviceCatalogue& Shipped()
{
    static const DeviceCatalogue catalogue = ShippedCatalogue(VISTEL_CATALOGUE_TSV);
    return catalogue;
}

// Muting is enabled unless a configuration says otherwise.
struct FakeCheckHost : CatalogueCheckHost {
    // The flag set here is a starting value: Run overwrites it from the configuration, while tests
    // that build their own model keep muting enabled.
    FakeCheckHost() : CatalogueCheckHost(Shipped(), true) {}
};

// One device as the tests write it: the 16 bytes of its record and the key, which Build stores in
// the name table and not in the record.
struct Block {
    std::array<std::uint8_t, 16> r{};
    std::uint16_t key = 0;

    // Sets one record byte and returns the block so that calls can be chained. The position must
    // be 0 to 15, and a value above 255 loses its upper bits. When the chain starts from a
    // temporary, the result has to be copied in the same statement, because the returned reference
    // ends with the temporary.
    Block& B(int byte, int value)
    {
        r[static_cast<std::size_t>(byte)] = static_cast<std::uint8_t>(value);
        return *this;
    }
    // The mask is stored low byte first, in bytes 2 and 3.
    Block& Mask(std::uint16_t mask) { return B(2, mask & 0xFF).B(3, mask >> 8); }
    // Ticks are stored low byte first: 600 is 0x0258, so byte 10 becomes 0x58 and byte 11 becomes
    // 0x02.
    Block& Time(int ticks) { return B(10, ticks & 0xFF).B(11, ticks >> 8); }
    // Standard slave word: address, bit, output bit, kind (0 single, 2 A, 3 B).
    Block& Word(int byte, int address, int bit = 0, bool output = false, int kind = 0)
    {
        // The kind goes into the top two bits above the address, and an output bit adds 4 to the
        // bit number. Address 3 with kind 2 gives 0x83, and output bit 1 gives 5 in the following
        // byte.
        return B(byte, address | kind << 6).B(byte + 1, bit | (output ? 4 : 0));
    }
};

// Fills the parts common to the blocks here; times, links and slave words are added by chaining
// and stay zero otherwise.
Block Make(int type, int byte1, std::uint16_t mask, std::uint16_t key)
{
    Block b;
    b.B(0, type).B(1, byte1).Mask(mask);
    b.key = key;
    return b;
}

// A configuration as blocks in slot order plus what goes around them.
struct Config {
    // The position in this vector is the slot, and the device index used in links and finding
    // lines is the slot plus 32.
    std::vector<Block> blocks;
    // Build copies this first, so the device count and the records and keys of used slots are
    // overwritten even if they were set here. Such bytes have to be changed through raw.
    ConfigurationImage header{};  // everything but the device and name tables
    bool legacy = false;
    bool enhanced = true;
    bool muting = true;
    std::vector<std::function<void(ConfigurationImage&)>> raw;  // crafted bytes, applied last

    // An index below 32 turns into a huge position through the cast, so at() throws instead of
    // touching a wrong block. The reference is valid until blocks are inserted or removed.
    Block& At(int index) { return blocks.at(static_cast<std::size_t>(index - 32)); }
    // Later blocks move up by one index, but links stored in the records are not adjusted.
    // Inserting at 35 moves the OR gate of Reference to 36, and a link meant for a moved block
    // must be set again by the caller.
    void Insert(int index, const Block& b) { blocks.insert(blocks.begin() + (index - 32), b); }
    // Later blocks move down by one index, and as with inserting, their links keep the old
    // numbers.
    void Remove(int index) { blocks.erase(blocks.begin() + (index - 32)); }
    // Enters a slave code for an address in the table of circuit 1 or 2. Code 0 takes the address
    // out again, and a second call for the same address replaces the first.
    void Slave(int address, int code, bool circuit2 = false)
    {
        header[(circuit2 ? image::kSlaveTable2 : image::kSlaveTable1) + static_cast<std::size_t>(address)] =
            static_cast<std::uint8_t>(code);
    }
    void Raw(std::function<void(ConfigurationImage&)> f) { raw.push_back(std::move(f)); }

    // The order matters: header, then blocks, then the device count, then the raw changes. Since
    // those run last, they can set a count that contradicts the blocks or write into slots that
    // hold no block.
    ConfigurationImage Build() const
    {
        ConfigurationImage img = header;
        for (std::size_t i = 0; i < blocks.size(); ++i) {
            // Records are 16 bytes apart and name entries 32 bytes apart, both counted by slot.
            // The key takes the first two bytes of the name entry, low byte first.
            std::copy(blocks[i].r.begin(), blocks[i].r.end(), img.begin() + image::kDeviceTable + i * 16);
            img[image::kNameTable + i * 32] = static_cast<std::uint8_t>(blocks[i].key);
            img[image::kNameTable + i * 32 + 1] = static_cast<std::uint8_t>(blocks[i].key >> 8);
        }
        img[image::kDeviceCount] = static_cast<std::uint8_t>(blocks.size());
        for (const auto& f : raw)
            f(img);
        return img;
    }
};

// Gives a header with an output mode but no devices and no slaves. Run as it is, it already has
// findings, so the reference configurations add what is missing.
Config BaseHeader(int mode)
{
    Config c;
    c.header.fill(0);
    c.header[0] = 2;
    c.header[1] = 1;
    c.header[2] = 2;
    c.header[3] = 3;
    c.header[image::kOutputMode] = static_cast<std::uint8_t>(mode);
    return c;
}

// Two independent OSSDs, nothing to find:
// [32] input OSSD 1, [33] input OSSD 2, [34] activation switch, [35] OR of 32 and 34,
// [36] EDM, [37] [38] manual starts, [39] [40] outputs.
Config Reference()
{
    // Each block's place is part of what makes this clean: inputs and logic, then EDM, then
    // starts, then outputs. OSSD 2 gets its safety from input 33 alone, since the switch and the
    // OR gate are on OSSD 1, so moving 33 to OSSD 1 is enough to provoke finding 13.
    Config c = BaseHeader(kOutputModeIndependent);
    Block in1 = Make(kTypeDependentInput, 1, ossd::kOne, 4).B(4, 1).Time(600);
    Block in2 = Make(kTypeDependentInput, 1, ossd::kTwo, 4).B(4, 2).Time(600);
    Block sw = Make(kTypeActivationSwitch, 0, ossd::kOne, 12).Word(6, 3);
    Block gate = Make(kTypeOrGate, 0, ossd::kOne, 17).B(8, 32).B(9, 34);
    Block edm = Make(kTypeEdm, 0, ossd::kOne, 25).Time(60);
    // Both starts read the same slave at address 4, by different bits. Replacing one of them
    // therefore leaves the address in use.
    Block start1 = Make(kTypeManualStartBySlave, 0, ossd::kOne, 29).Word(6, 4, 0);
    Block start2 = Make(kTypeManualStartBySlave, 0, ossd::kTwo, 29).Word(6, 4, 1);
    Block out1 = Make(kTypeOutputStop0, 0, ossd::kOne, 34);
    Block out2 = Make(kTypeOutputStop0, 0, ossd::kTwo, 34);
    c.blocks = {in1, in2, sw, gate, edm, start1, start2, out1, out2};
    c.Slave(1, kSlaveSafe);
    c.Slave(2, kSlaveSafe);
    c.Slave(3, kSlaveStandard);
    c.Slave(4, kSlaveStandard);
    // No block uses address 5. It brings the number of addresses to five, below which finding 0
    // arises, and the "present" code keeps it from being reported as a slave nobody uses.
    c.Slave(5, kSlaveStandardPresent);
    return c;
}

// Two dependent OSSDs: [32] input, [33] switch, [34] EDM channel two, [35] start, [36] output.
Config DependentReference()
{
    // The single output on OSSD 1 serves the dependent pair, so no block carries the mask of OSSD
    // 2. Addresses 5 and 6 are there to reach five entries, because only 1, 3 and 4 are used.
    Config c = BaseHeader(kOutputModeDependent);
    c.blocks = {
        Make(kTypeDependentInput, 1, ossd::kOne, 4).B(4, 1).Time(600),
        Make(kTypeActivationSwitch, 0, ossd::kOne, 12).Word(6, 3),
        Make(kTypeEdmChannelTwo, 0, ossd::kOne, 26).Time(60),
        Make(kTypeManualStartBySlave, 0, ossd::kOne, 29).Word(6, 4),
        Make(kTypeOutputTwoRelays, 0, ossd::kOne, 36).Time(200),
    };
    c.Slave(1, kSlaveSafe);
    c.Slave(3, kSlaveStandard);
    c.Slave(4, kSlaveStandard);
    c.Slave(5, kSlaveStandardPresent);
    c.Slave(6, kSlaveStandardPresent);
    return c;
}

// One OSSD: [32] input, [33] switch, [34] start, [35] output.
Config SingleReference()
{
    // There is no EDM here, so the start follows the switch directly. As in the dependent
    // reference, addresses 5 and 6 fill up the count of five.
    Config c = BaseHeader(kOutputModeSingle);
    c.blocks = {
        Make(kTypeDependentInput, 1, ossd::kOne, 4).B(4, 1).Time(600),
        Make(kTypeActivationSwitch, 0, ossd::kOne, 12).Word(6, 3),
        Make(kTypeManualStartBySlave, 0, ossd::kOne, 29).Word(6, 4),
        Make(kTypeOutputStop0, 0, ossd::kOne, 34),
    };
    c.Slave(1, kSlaveSafe);
    c.Slave(3, kSlaveStandard);
    c.Slave(4, kSlaveStandard);
    c.Slave(5, kSlaveStandardPresent);
    c.Slave(6, kSlaveStandardPresent);
    return c;
}

// The reference with a muting pair: [35] muting restart by input 32, [36] muting on the
// sensors at address 6 bits 0 and 1; the OR gate moves to [37].
Config MutingReference()
{
    // The OR gate's links to 32 and 34 stay right after the insertions, because both targets stand
    // before slot 35. The EDM, starts and outputs each move up by two.
    Config c = Reference();
    Block restart = Make(kTypeMutingRestart, 1, ossd::kNone, 16).B(8, 32).Time(30000);
    restart.B(15, 20).B(13, 200).B(12, 20).B(4, 200);
    // Byte 8 links the safety input and byte 9 the restart block, so the restart has to stand at
    // 35. Pointing byte 9 at 34 instead gives finding 74.
    Block muting = Make(kTypeMuting, 0, ossd::kOne, 23).B(8, 32).B(9, 35).Word(6, 6, 0).Time(30000);
    muting.B(14, 125).B(15, 125);
    // The restart goes in first. The muting block then takes 36, directly behind the restart it
    // links to.
    c.Insert(35, restart);
    c.Insert(36, muting);
    c.Slave(6, kSlaveStandard);
    return c;
}

// What one run gives back. The result starts at -1, a value the check itself is not expected to
// return, and numbers repeats a finding as often as it was reported.
struct Outcome {
    int result = -1;
    std::vector<std::string> lines;
    std::vector<int> numbers;  // sorted
};

class ConfigCheckTest : public ::testing::Test {
protected:
    // Checks one configuration with a new model, so nothing in the model carries over between
    // runs. The host is shared within a test, which is why its muting flag is set each time.
    Outcome Run(const Config& c)
    {
        OASiKonfiguration model;
        host.muting = c.muting;
        model.SetCheckHost(&host);
        model.Image() = c.Build();
        // The flags are written directly instead of through SetFunctionRange. That call refuses
        // legacy together with enhanced, and a Config with legacy set still has enhanced true by
        // default.
        OASiKonfigurationTestAccess::SetLegacyTarget(model, c.legacy);
        OASiKonfigurationTestAccess::SetEnhancedRange(model, c.enhanced);
        Outcome o;
        o.result = model.CheckConfiguration(&o.lines);
        // A line begins like "E029:", so three characters from position 1 give "029" and the
        // number 29.
        for (const std::string& line : o.lines)
            o.numbers.push_back(std::stoi(line.substr(1, 3)));
        // Sorting makes the comparison independent of the order in which the findings were
        // reported, while their counts still have to match.
        std::sort(o.numbers.begin(), o.numbers.end());
        return o;
    }
    // Joins the lines so that a failed expectation prints the findings themselves and not just
    // their numbers.
    static std::string Show(const Outcome& o)
    {
        std::string s;
        for (const std::string& line : o.lines)
            s += line + "\n";
        return s;
    }

    FakeCheckHost host;
};

std::vector<int> Sorted(std::vector<int> v)
{
    std::sort(v.begin(), v.end());
    return v;
}

// Used for findings that arise once per slot: Times(7, 23) is 23 entries of 7.
std::vector<int> Times(int number, int count)
{
    return std::vector<int>(static_cast<std::size_t>(count), number);
}

// Takes the first list by value and extends that copy. The result is not sorted, so it has to pass
// through Sorted before it is compared with an Outcome.
std::vector<int> Plus(std::vector<int> a, const std::vector<int>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// --- The framework ----------------------------------------------------------------------

TEST_F(ConfigCheckTest, TheReferenceConfigurationsHaveNoFinding)
{
    // These four must have no finding at all. The later cases change one of them and put what
    // appears down to that change, which would mean nothing if the base already had findings.
    for (const Config& c : {Reference(), DependentReference(), SingleReference(), MutingReference()}) {
        const Outcome o = Run(c);
        EXPECT_EQ(o.result, 0) << Show(o);
        EXPECT_TRUE(o.lines.empty()) << Show(o);
    }
}

TEST_F(ConfigCheckTest, AnEmptyConfigurationLacksAddressesChannelsAndSlaves)
{
    // An empty configuration shows that the missing output is reported once, even in the mode with
    // two independent OSSDs.
    const Outcome o = Run(BaseHeader(kOutputModeIndependent));
    EXPECT_EQ(o.result, check::kResultFindings);
    EXPECT_EQ(o.lines, (std::vector<std::string>{"E000:\tCE_018", "E009:\tCE_001\tERRNUM_009", "E059:\tCE_001\tERRNUM_059"}));
}

TEST_F(ConfigCheckTest, LinesNameTheDeviceOnlyWhileOneIsUnderCheck)
{
    // One run collects four kinds of line. Slot 20 lies past the nine used ones and is still
    // looked at, and it is named by index: 20 + 32 gives [52]. The unused slave is named by its
    // address, and the header and index table findings name no device.
    Config c = Reference();
    c.header[image::kOutputMode] = 7;                        // header: no device
    c.Raw([](ConfigurationImage& img) { img[image::kDeviceTable + 20 * 16 + 5] = 1; });  // empty slot 20
    c.Slave(9, kSlaveSafe);                                  // whole configuration, by address
    c.header[image::kIndexTable] = 1;                        // index table without devices in it
    const Outcome o = Run(c);
    EXPECT_EQ(o.lines, (std::vector<std::string>{
                           "E005:\tCE_001\tERRNUM_005",
                           "E029:\tCE_001: [52]\t[K]\tERRNUM_029",
                           "E055:\tL_ADRESSE 9 ERRNUM_055",
                           "E063:\tCE_063",
                       }))
        << Show(o);
}

TEST_F(ConfigCheckTest, WithoutAMemoOnlyTheResultCounts)
{
    OASiKonfiguration model;
    model.SetCheckHost(&host);
    model.Image() = Reference().Build();
    EXPECT_EQ(model.CheckConfiguration(nullptr), 0);
    // Slot 3 is the OR gate [35]. It has two inputs, linked in bytes 8 and 9, so byte 12 must be
    // zero and the 5 gives finding 29.
    model.Image()[image::kDeviceTable + 3 * 16 + 12] = 5;
    EXPECT_EQ(model.CheckConfiguration(nullptr), check::kResultFindings);
    // A memo from an earlier run is cleared by the next one.
    std::vector<std::string> memo = {"old"};
    // The comparison with a single line would fail if "old" were still in front of it.
    EXPECT_EQ(model.CheckConfiguration(&memo), check::kResultFindings);
    EXPECT_EQ(memo, (std::vector<std::string>{"E029:\tCE_001: [35]\t[K]\tERRNUM_029"}));
}

TEST_F(ConfigCheckTest, TheCheckChangesNothingButTheDerivedFlags)
{
    OASiKonfiguration model;
    model.SetCheckHost(&host);
    Config c = DependentReference();
    // The door lock takes the place of the two-relay output in the last slot. It is chosen because
    // it makes the check derive a flag in the EDM block.
    c.At(36) = Make(kTypeDoorLock, kDoorLockByTime, ossd::kOne, 37).Time(800);
    model.Image() = c.Build();
    // The copy is taken before the check so that the one expected change can be applied to it by
    // hand and the whole image compared.
    ConfigurationImage before = model.Image();
    std::vector<std::string> memo;
    EXPECT_EQ(model.CheckConfiguration(&memo), 0) << memo.size();
    // The EDM of channel two learns that a door lock exists; nothing else moves.
    before[image::kDeviceTable + 2 * 16 + 1] |= 0x02;
    EXPECT_EQ(model.Image(), before);
}

TEST_F(ConfigCheckTest, TheModelHostServesWhenItIsACheckHostToo)
{
    // One object serves as both hosts and is given to the constructor alone; SetCheckHost is not
    // called. The expected line shows that the check found it: it contains [K] and there is no
    // finding 28, unlike the run without a host in the next test.
    struct BothHosts : RecordingHost, FakeCheckHost {};
    BothHosts both;
    OASiKonfiguration model(&both);
    Config c = Reference();
    c.At(35).B(12, 5);
    model.Image() = c.Build();
    std::vector<std::string> memo;
    EXPECT_EQ(model.CheckConfiguration(&memo), check::kResultFindings);
    EXPECT_EQ(memo, (std::vector<std::string>{"E029:\tCE_001: [35]\t[K]\tERRNUM_029"}));
}

TEST_F(ConfigCheckTest, WithoutAnyHostTextsAreKeysAndNoTimeCanBeJudged)
{
    OASiKonfiguration model;
    model.Image() = Reference().Build();
    std::vector<std::string> memo;
    // The three findings 28 belong to the blocks of the reference that carry a time: the two
    // inputs and the EDM. Without a catalogue there is nothing to measure their times against, and
    // the symbol in the line stays empty.
    EXPECT_EQ(model.CheckConfiguration(&memo), check::kResultFindings);
    EXPECT_EQ(memo, (std::vector<std::string>{"E028:\tCE_001: [32]\t[]\tERRNUM_028", "E028:\tCE_001: [33]\t[]\tERRNUM_028",
                                              "E028:\tCE_001: [36]\t[]\tERRNUM_028"}));
}

// --- Every finding number against its nearest correct neighbour --------------------------

struct FindingCase {
    // Both configurations are functions, so each use builds a fresh one and a change made for one
    // case cannot reach another.
    const char* name;
    std::function<Config()> bad;
    std::vector<int> expected;  // the findings of `bad`, in any order
    std::function<Config()> good;  // its nearest correct neighbour: no finding at all
};

// The configuration comes in by value, so the change works on a private copy that is then
// returned.
Config With(Config c, const std::function<void(Config&)>& change)
{
    change(c);
    return c;
}

std::vector<FindingCase> FindingCases()
{
    // These four helpers take a change and return a function that builds the reference and applies
    // it. The inner lambda captures f by value because it is called long after the parameter has
    // gone.
    const auto ref = [](std::function<void(Config&)> f) { return [f] { return With(Reference(), f); }; };
    const auto dep = [](std::function<void(Config&)> f) { return [f] { return With(DependentReference(), f); }; };
    const auto one = [](std::function<void(Config&)> f) { return [f] { return With(SingleReference(), f); }; };
    const auto mut = [](std::function<void(Config&)> f) { return [f] { return With(MutingReference(), f); }; };
    const auto nothing = [](Config&) {};
    // An output on the AS-i output, as an actuator at address 7 of circuit 1.
    const auto asiOutput = [](Config& c) {
        // The kind in byte 4 and the slave table have to agree. If the output gets another kind
        // while address 7 keeps its actuator code, that slave counts as unused and finding 54
        // comes in addition, as the case with kind 5 shows.
        c.At(40).B(4, kSlaveOutputActuator).B(8, 7);
        c.Slave(7, kSlaveOutputActuator);
    };
    const auto nop = [](int value) {
        // Inserting at 35 moves the OR gate to 36. Its second input is then linked to the new
        // constant, so that the constant is used.
        return [value](Config& c) {
            c.Insert(35, Make(kTypeNoOperation, value, ossd::kOne, 24));
            c.At(36).B(9, 35);
        };
    };
    // Changes byte 1 alone, so a case with another option differs from its neighbour in that one
    // byte.
    const auto edm61 = [](int byte1) { return [byte1](Config& c) { c.At(34).B(1, byte1); }; };
    const auto edm63 = [](int byte1) {
        // This EDM reads a slave, so address 5 has to change from merely present to a standard
        // slave in use.
        return [byte1](Config& c) {
            c.At(34) = Make(kTypeEdmChannelTwoBySlave, byte1, ossd::kOne, 27).Word(6, 5).Time(60);
            c.Slave(5, kSlaveStandard);
        };
    };
    // A door lock type byte past the used slots: the derived flags and the check both see it.
    const auto strayDoorLock = [](Config& c) { c.Raw([](ConfigurationImage& img) { img[image::kDeviceTable + 20 * 16] = kTypeDoorLock; }); };
    // The same output with an address byte of 64 or more on circuit 2 (bit 5 set).
    const auto asiOutputHighBits = [=](Config& c, int circuit2Code) {
        // 0x67 holds address 7 in its low five bits, the circuit-2 bit 0x20, and 0x40, which makes
        // it 64 or more. The neighbour 0x27 differs in that last bit alone. Address 7 is cleared
        // on circuit 1 because the output now points to circuit 2.
        asiOutput(c);
        c.At(40).B(8, 0x67);
        c.Slave(7, 0);
        c.Slave(6, kSlaveStandardPresent);
        c.Slave(7, circuit2Code, true);
    };
    const auto actuatorDiagnostics = [](Config& c) {
        // The block is appended behind the outputs, at index 41 in Reference. It watches the AS-i
        // output, so without asiOutput it gives finding 75.
        c.blocks.push_back(Make(kTypeActuatorDiagnostics, 0, ossd::kTwo, 39).Word(6, 8));
        c.Slave(8, kSlaveStandard);
    };

    // A row holds a name, the faulty configuration, its exact findings and the nearest neighbour
    // without one. Some faults cannot be had alone: a constant of 0 gives 38 for its value and 19
    // as well. Others repeat a number, such as 49 for both the restart and the muting block when
    // muting is not enabled. Add such companions to the list, because the comparison is exact.
    return {
        {"0 fewer than five addresses", ref([](Config& c) { c.Slave(5, 0); }), {0}, ref(nothing)},
        {"1 enhanced block in the basic range", ref([](Config& c) { c.enhanced = false; c.At(35).B(0, kTypeAndGate); }), {1},
         ref([](Config& c) { c.enhanced = false; })},
        {"1 layout-2 block for an old monitor", ref([=](Config& c) { c.legacy = true; nop(16)(c); }), {1}, ref(nop(16))},
        {"2 layout byte, in the header and for a system signal", ref([](Config& c) { c.header[0] = 0; c.At(35).B(9, 1); }), {2, 2},
         ref([](Config& c) { c.At(35).B(9, 1); })},
        {"3 monitor addresses", ref([](Config& c) { c.header[22] = 2; c.header[21] = 31; }), {3},
         ref([](Config& c) { c.header[22] = 2; c.header[21] = 30; })},
        {"4 option flags with monitor addresses", ref([](Config& c) { c.header[22] = 1; c.header[21] = 10; c.header[20] = 7; }), {4},
         ref([](Config& c) { c.header[22] = 1; c.header[21] = 10; c.header[20] = 6; })},
        {"5 output mode", ref([](Config& c) { c.header[image::kOutputMode] = 3; }), {5}, ref(nothing)},
        {"6 and 12 unit-2 monitor input on one OSSD",
         one([](Config& c) { c.Insert(34, Make(kTypeMonitorInput, 0, ossd::kOne, 15).B(13, 0x85)); }), {6, 12},
         one([](Config& c) { c.Insert(34, Make(kTypeMonitorInput, 0, ossd::kOne, 15).B(13, 0x81)); })},
        {"7 EDM after a start", ref([](Config& c) { std::swap(c.At(36), c.At(37)); }), {7}, ref(nothing)},
        {"8 start after an output", ref([](Config& c) { std::swap(c.At(38), c.At(39)); }), {8}, ref(nothing)},
        {"9 OSSD 2 without output", ref([](Config& c) { c.Remove(40); }), {9}, ref(nothing)},
        {"10 mask of no OSSD pair", ref([](Config& c) { c.At(35).Mask(0x0F0F); }), {10}, ref([](Config& c) { c.At(35).Mask(0xFFFF); })},
        {"10 EDM on both OSSDs", ref([](Config& c) { c.At(36).Mask(0xFFFF); }), {10}, ref(nothing)},
        {"11 two-relay output needs dependent OSSDs",
         ref([](Config& c) { c.At(39) = Make(kTypeOutputTwoRelays, 0, ossd::kOne, 36).Time(200); }), {11},
         ref([](Config& c) { c.At(39) = Make(kTypeOutputDelayedRelay, 0, ossd::kOne, 35).Time(200); })},
        {"12 plain output with dependent OSSDs", dep([](Config& c) { c.At(36) = Make(kTypeOutputStop0, 0, ossd::kOne, 34); }), {12},
         dep(nothing)},
        {"13 start without safety on its OSSD", ref([](Config& c) { c.At(33).Mask(ossd::kOne); }), {13}, ref(nothing)},
        {"14 output without start on its OSSD", ref([](Config& c) { c.Remove(38); }), {14}, ref(nothing)},
        {"15 and 47 second automatic start",
         ref([](Config& c) {
             // The first automatic start replaces the manual one at 37 and the second is inserted
             // behind it. The manual start of OSSD 2 moves to 39 and stays valid.
             c.At(37) = Make(kTypeAutoStart, 0, ossd::kOne, 28);
             c.Insert(38, Make(kTypeAutoStart, 0, ossd::kOne, 28));
         }),
         {15, 47}, ref([](Config& c) { c.At(37) = Make(kTypeAutoStart, 0, ossd::kOne, 28); })},
        {"15 manual start after an automatic one",
         ref([](Config& c) { c.Insert(37, Make(kTypeAutoStart, 0, ossd::kOne, 28)); }), {15},
         ref([](Config& c) { c.At(37) = Make(kTypeAutoStart, 0, ossd::kOne, 28); })},
        {"16 automatic start with limited error lock",
         ref([](Config& c) { c.At(36).B(1, 1); c.At(37) = Make(kTypeAutoStart, 0, ossd::kOne, 28); }), {16},
         ref([](Config& c) { c.At(37) = Make(kTypeAutoStart, 0, ossd::kOne, 28); })},
        {"17 second output on OSSD 1", ref([](Config& c) { c.blocks.push_back(Make(kTypeOutputStop0, 0, ossd::kOne, 34)); }), {17},
         ref(nothing)},
        {"18 safe address of a slave not in use", ref([](Config& c) { c.Slave(1, kSlaveSafePresent); }), {18}, ref(nothing)},
        {"19 and 38 constant with a bad value", ref(nop(0)), {19, 38}, ref(nop(32))},
        {"20 deactivated without saved type",
         ref([](Config& c) {
             // The switch at 34 was the sole user of address 3. Once it is deactivated the slave
             // is set to present, or finding 54 would join in. The count in the header must be 1
             // for the same reason, or finding 22 would appear.
             c.At(34) = Make(kTypeDeactivated, 16, ossd::kOne, 12);
             c.Slave(3, kSlaveStandardPresent);
             c.header[image::kDeactivatedCount] = 1;
         }),
         {20},
         ref([](Config& c) {
             // Saved types take two bytes per slot. Device [34] is slot 2, so its type goes to
             // offset 4, and [36] in the EDM case further down is slot 4 with offset 8.
             c.At(34) = Make(kTypeDeactivated, 16, ossd::kOne, 12);
             c.Slave(3, kSlaveStandardPresent);
             c.header[image::kDeactivatedCount] = 1;
             c.header[image::kSavedTypes + 4] = kTypeActivationSwitch;
         })},
        {"21 saved type of an active device", ref([](Config& c) { c.header[image::kSavedTypes + 1] = 1; }), {21}, ref(nothing)},
        {"22 deactivated count", ref([](Config& c) { c.header[image::kDeactivatedCount] = 1; }), {22}, ref(nothing)},
        {"23 system signal of layout 2 for an old monitor", ref([](Config& c) { c.legacy = true; c.At(35).B(9, 10); }), {23},
         ref([](Config& c) { c.legacy = true; c.At(35).B(9, 9); })},
        {"24 unusable signal 12", ref([](Config& c) { c.At(35).B(9, 12); }), {24}, ref([](Config& c) { c.At(35).B(9, 11); })},
        {"24 signal 0", ref([](Config& c) { c.At(35).B(9, 0); }), {24}, ref(nothing)},
        {"25 link to itself", ref([](Config& c) { c.At(35).B(9, 35); }), {25}, ref(nothing)},
        {"26 link to index 80", ref([](Config& c) { c.At(35).B(9, 80); }), {26}, ref([](Config& c) { c.At(35).B(9, 33); })},
        {"26 link to index 64 for an old monitor", ref([](Config& c) { c.legacy = true; c.At(35).B(9, 64); }), {26},
         ref([](Config& c) { c.legacy = true; })},
        {"27 A slave word on a single slave", ref([](Config& c) { c.At(34).Word(6, 3, 0, false, 2); }), {27},
         ref([](Config& c) { c.At(34).Word(6, 3, 0, false, 2); c.Slave(3, kSlaveA); })},
        {"27 input bit of a safe slave", ref([](Config& c) { c.At(34).Word(6, 1); c.Slave(3, kSlaveStandardPresent); }), {27},
         ref([](Config& c) { c.At(34).Word(6, 1, 0, true); c.Slave(3, kSlaveStandardPresent); })},
        {"28 time below the catalogue's minimum", ref([](Config& c) { c.At(32).Time(19); }), {28}, ref([](Config& c) { c.At(32).Time(20); })},
        {"28 block the catalogue does not know", ref([](Config& c) { c.At(32).key = 999; }), {28}, ref(nothing)},
        {"29 byte 12 of an OR with two inputs", ref([](Config& c) { c.At(35).B(12, 5); }), {29}, ref(nothing)},
        {"29 byte 15 of an OR with four inputs",
         ref([](Config& c) { c.At(35).B(1, 2).B(12, 32).B(13, 33).B(15, 33); }), {29},
         ref([](Config& c) { c.At(35).B(1, 2).B(12, 32).B(13, 33); })},
        {"29 high bits of a bit descriptor", ref([](Config& c) { c.At(34).B(7, 0x10); }), {29}, ref(nothing)},
        {"30 deactivated true after the logic",
         ref([](Config& c) {
             // The deactivated EDM here carries 32 in byte 1, and its neighbour carries 16. Type,
             // saved type and count are the same in both, so finding 30 depends on that value
             // alone.
             c.At(36) = Make(kTypeDeactivated, 32, ossd::kOne, 25).Time(60);
             c.header[image::kSavedTypes + 8] = kTypeEdm;
             c.header[image::kDeactivatedCount] = 1;
         }),
         {30},
         ref([](Config& c) {
             c.At(36) = Make(kTypeDeactivated, 16, ossd::kOne, 25).Time(60);
             c.header[image::kSavedTypes + 8] = kTypeEdm;
             c.header[image::kDeactivatedCount] = 1;
         })},
        {"31 option code 2", ref([](Config& c) { c.At(32).B(1, 2); }), {31}, ref([](Config& c) { c.At(32).B(1, 3); })},
        {"27 acknowledgement without slave", ref([](Config& c) { c.At(32).B(1, 5); }), {27},
         ref([](Config& c) { c.At(32).B(1, 5).Word(6, 4, 2); })},
        {"32 debounce not below the synchronisation time",
         ref([](Config& c) { c.At(32) = Make(kTypeSlowActionInput, 0, ossd::kOne, 5).B(4, 1).Time(600).B(13, 30); }), {32},
         ref([](Config& c) { c.At(32) = Make(kTypeSlowActionInput, 0, ossd::kOne, 5).B(4, 1).Time(600).B(13, 29); })},
        {"32 short-interruption mode 3",
         ref([](Config& c) { c.At(32) = Make(kTypeFilteredInput, 0, ossd::kOne, 5).B(4, 1).Time(600).B(13, 10).B(14, 3).B(15, 10); }),
         {32}, ref([](Config& c) { c.At(32) = Make(kTypeFilteredInput, 0, ossd::kOne, 5).B(4, 1).Time(600).B(13, 10).B(14, 1).B(15, 10); })},
        {"33 priority kind", ref([](Config& c) { c.At(32) = Make(kTypePriorityInput, 3, ossd::kOne, 5).B(4, 1); }), {33},
         ref([](Config& c) { c.At(32) = Make(kTypePriorityInput, 2, ossd::kOne, 5).B(4, 1); })},
        {"34 OR with seven inputs", ref([](Config& c) { c.At(35).B(1, 5).B(12, 32).B(13, 33).B(14, 34); }), {34},
         ref([](Config& c) { c.At(35).B(1, 3).B(12, 32).B(13, 33).B(14, 34); })},
        {"35 AND with seven inputs", ref([](Config& c) { c.At(35).B(0, kTypeAndGate).B(1, 5).B(12, 32).B(13, 33).B(14, 34); }), {35},
         ref([](Config& c) { c.At(35).B(0, kTypeAndGate).B(1, 4).B(12, 32).B(13, 33).B(14, 34).B(15, 34); })},
        {"36 delay kind", ref([](Config& c) { c.At(35) = Make(kTypeDelayTimer, 0, ossd::kOne, 20).B(8, 34).Time(200); }), {36},
         ref([](Config& c) { c.At(35) = Make(kTypeDelayTimer, 1, ossd::kOne, 20).B(8, 34).Time(200); })},
        {"37 pulse kind", ref([](Config& c) { c.At(35) = Make(kTypeEdgeToPulse, 1, ossd::kOne, 22).B(8, 34).Time(200); }), {37},
         ref([](Config& c) { c.At(35) = Make(kTypeEdgeToPulse, 2, ossd::kOne, 22).B(8, 34).Time(200); })},
        {"38 constant value", ref([](Config& c) { c.Insert(35, Make(kTypeNoOperation, 17, ossd::kOne, 24)); }), {38},
         ref([](Config& c) { c.Insert(35, Make(kTypeNoOperation, 16, ossd::kOne, 24)); })},
        {"39 EDM option", ref([](Config& c) { c.At(36).B(1, 2); }), {39}, ref([](Config& c) { c.At(36).B(1, 1); })},
        {"29 door lock past the used slots, the EDM agrees with it", dep([=](Config& c) { strayDoorLock(c); }), {29}, dep(nothing)},
        {"42 EDM channel two option", dep(edm61(4)), {42}, dep(edm61(1))},
        {"43 EDM by slave option",
         ref([](Config& c) { c.At(36) = Make(kTypeEdmBySlave, 2, ossd::kOne, 48).Word(6, 5).Time(60); c.Slave(5, kSlaveStandard); }),
         {43}, ref([](Config& c) { c.At(36) = Make(kTypeEdmBySlave, 1, ossd::kOne, 48).Word(6, 5).Time(60); c.Slave(5, kSlaveStandard); })},
        {"29 door lock past the used slots, the EDM by slave agrees with it", dep([=](Config& c) { edm63(0)(c); strayDoorLock(c); }),
         {29}, dep(edm63(0))},
        {"46 EDM channel two by slave option", dep(edm63(5)), {46}, dep(edm63(1))},
        {"48 door lock by input with safety on OSSD 1 only",
         dep([](Config& c) { c.At(36) = Make(kTypeDoorLock, kDoorLockByInput, ossd::kOne, 38).Time(800); }), {48},
         dep([](Config& c) { c.At(36) = Make(kTypeDoorLock, kDoorLockByTime, ossd::kOne, 37).Time(800); })},
        {"49 reserved EDM code", ref([](Config& c) { c.At(36) = Make(79, 0, 0, 0); }), {49}, ref(nothing)},
        {"49 muting while muting is not enabled", mut([](Config& c) { c.muting = false; }), Plus({49, 49, 54}, Times(29, 16)),
         mut(nothing)},
        {"50 code 4 in circuit 1", ref([](Config& c) { c.Slave(9, kSlaveSafeReserved); }), {50}, ref([](Config& c) { c.Slave(9, kSlaveSafePresent); })},
        {"50 code 7 in circuit 2", ref([](Config& c) { c.Slave(9, kSlaveOutputActuatorPresent, true); }), {50}, ref(nothing)},
        {"53 entry 0 of circuit 1", ref([](Config& c) { c.Slave(0, 1); }), {53}, ref(nothing)},
        {"53 entry 0 of circuit 2", ref([](Config& c) { c.Slave(0, 1, true); }), {53}, ref(nothing)},
        {"54 standard slave nobody uses", ref([](Config& c) { c.Slave(9, kSlaveStandard); }), {54},
         ref([](Config& c) { c.Slave(9, kSlaveStandardPresent); })},
        {"54 circuit-2 input slave without its output", ref([](Config& c) { c.Slave(9, kSlaveOutputInputSlave, true); }), {54},
         ref([](Config& c) {
             // Byte 8 becomes 0x29: address 9 with bit 5 for circuit 2. The output and the
             // circuit-2 entry then name the same slave in the same role, and neither is left
             // over.
             c.At(40).B(4, kSlaveOutputInputSlave).B(8, 9 | 0x20);
             c.Slave(9, kSlaveOutputInputSlave, true);
         })},
        {"55 safe slave nobody uses", ref([](Config& c) { c.Slave(9, kSlaveSafe); }), {55}, ref(nothing)},
        {"56 A slave nobody uses", ref([](Config& c) { c.Slave(9, kSlaveA); }), {56}, ref(nothing)},
        {"57 B slave nobody uses", ref([](Config& c) { c.Slave(9, kSlaveB); }), {57}, ref(nothing)},
        {"58 A/B slave nobody uses", ref([](Config& c) { c.Slave(9, kSlaveAB); }), {58},
         ref([](Config& c) { c.At(34).Word(6, 3, 0, false, 2); c.Slave(3, kSlaveAB); })},
        {"59 standard slave on circuit 2", ref([](Config& c) { c.Slave(9, kSlaveStandard, true); }), {59}, ref(nothing)},
        {"60 more devices than layout 1 holds",
         ref([](Config& c) {
             // The count is raised while the blocks stay at nine, so slots 9 to 31 are used but
             // empty. These 23 slots give findings 7, 8 and 49 each, which makes 70 findings
             // together with the single 60. The change has to be raw because Build writes the
             // count itself.
             c.legacy = true;
             c.Raw([](ConfigurationImage& img) { img[image::kDeviceCount] = 33; });
         }),
         // The used slots past the devices are empty: unknown types behind starts and outputs.
         Plus({60}, Plus(Times(7, 32 - 9), Plus(Times(8, 32 - 9), Times(49, 32 - 9)))), ref([](Config& c) { c.legacy = true; })},
        {"63 index table entry 0", ref([](Config& c) { c.header[image::kIndexTable] = 32; }), {63},
         ref([](Config& c) { std::fill_n(c.header.begin() + image::kIndexTable, 48, 1); c.header[image::kIndexTable] = 40; })},
        {"63 index table entry past the devices in use",
         ref([](Config& c) { std::fill_n(c.header.begin() + image::kIndexTable, 48, 1); c.header[image::kIndexTable + 3] = 41; }), {63},
         ref([](Config& c) { std::fill_n(c.header.begin() + image::kIndexTable, 48, 1); c.header[image::kIndexTable + 3] = 40; })},
        {"64 index offset", ref([](Config& c) { std::fill_n(c.header.begin() + image::kIndexTable, 48, 1); c.header[image::kIndexOffset] = 16; }),
         {64}, ref([](Config& c) { std::fill_n(c.header.begin() + image::kIndexTable, 48, 1); c.header[image::kIndexOffset] = 32; })},
        {"65 monitor input code", ref([](Config& c) { c.Insert(35, Make(kTypeMonitorInput, 0, ossd::kOne, 15).B(13, 0x88)); }), {65},
         ref([](Config& c) { c.Insert(35, Make(kTypeMonitorInput, 0, ossd::kOne, 15).B(13, 0x87)); })},
        {"66, 27 and 54 AS-i output of kind 5", ref([=](Config& c) { asiOutput(c); c.At(40).B(4, 5); }), {27, 29, 54, 66}, ref(asiOutput)},
        {"66 and 27 AS-i output address byte of 64 or more on an empty circuit-2 address",
         ref([=](Config& c) { asiOutputHighBits(c, 0); }), {27, 66},
         ref([=](Config& c) { asiOutputHighBits(c, kSlaveOutputActuator); c.At(40).B(8, 0x27); })},
        {"66 AS-i output address byte of 64 or more, circuit 2 as it should be",
         ref([=](Config& c) { asiOutputHighBits(c, kSlaveOutputActuator); }), {66},
         ref([=](Config& c) { asiOutputHighBits(c, kSlaveOutputActuator); c.At(40).B(8, 0x27); })},
        {"67 AS-i output without address",
         ref([=](Config& c) { asiOutput(c); c.At(40).B(8, 0x20); c.Slave(7, 0); c.Slave(6, kSlaveStandardPresent); }), {29, 67},
         ref([=](Config& c) { asiOutput(c); c.At(40).B(8, 0x27); c.Slave(7, 0); c.Slave(6, kSlaveStandardPresent); c.Slave(7, kSlaveOutputActuator, true); })},
        {"68 auxiliary source is a start", ref([=](Config& c) { asiOutput(c); c.At(40).B(9, 37).B(14, 1); }), {68},
         ref([=](Config& c) { asiOutput(c); c.At(40).B(9, 32).B(14, 1); })},
        {"68 auxiliary source past the devices", ref([=](Config& c) { asiOutput(c); c.At(40).B(12, 41).B(15, 7); }), {68},
         ref([=](Config& c) { asiOutput(c); c.At(40).B(12, 17).B(15, 7); })},
        {"69 level code 4", ref([=](Config& c) { asiOutput(c); c.At(40).B(9, 32).B(14, 4); }), {69},
         ref([=](Config& c) { asiOutput(c); c.At(40).B(9, 32).B(14, 5); })},
        {"70 muting break mode 3", mut([](Config& c) { c.At(36).B(1, 0x30).Word(4, 7); c.Slave(7, kSlaveStandard); }), {70},
         mut([](Config& c) { c.At(36).B(1, 0x10).Word(4, 7); c.Slave(7, kSlaveStandard); })},
        {"71 sequence with two sensors", mut([](Config& c) { c.At(36).B(1, 0x40); }), {71}, mut(nothing)},
        {"72 muting restart kind", mut([](Config& c) { c.At(35).B(1, 3); }), {29, 72},
         mut([](Config& c) { c.At(35).B(1, 2).B(8, 0).Word(6, 8); c.Slave(8, kSlaveStandard); })},
        {"73 option of four sensors", mut([](Config& c) { c.At(36).B(1, 0x83).B(14, 0); }), {73}, mut([](Config& c) { c.At(36).B(1, 0x03).B(14, 0); })},
        {"74 muting without restart", mut([](Config& c) { c.At(36).B(9, 34); }), {74}, mut(nothing)},
        {"75 second sensor slave of a B slave",
         mut([](Config& c) { c.At(36).B(1, 0x04).Word(6, 6, 0, false, 3); c.Slave(6, kSlaveB); }), {75},
         mut([](Config& c) { c.At(36).B(1, 0x04).Word(6, 6, 0, false, 2); c.Slave(6, kSlaveAB); })},
        {"75 actuator diagnostics without the AS-i output", ref(actuatorDiagnostics), {75},
         ref([=](Config& c) { asiOutput(c); actuatorDiagnostics(c); })},
        {"76 diagnosis pattern", ref([=](Config& c) { asiOutput(c); actuatorDiagnostics(c); c.blocks.back().B(9, 0x08); }), {29, 76},
         ref([=](Config& c) { asiOutput(c); actuatorDiagnostics(c); c.blocks.back().B(9, 0x77); })},
    };
}

TEST_F(ConfigCheckTest, EachFindingAgainstItsNearestCorrectNeighbour)
{
    // The faulty configuration must give exactly the listed findings, which also catches extra
    // ones. The neighbour must give none, which ties the finding to the small difference between
    // the two.
    for (const FindingCase& fc : FindingCases()) {
        SCOPED_TRACE(fc.name);
        const Outcome bad = Run(fc.bad());
        EXPECT_EQ(bad.numbers, Sorted(fc.expected)) << Show(bad);
        EXPECT_EQ(bad.result, check::kResultFindings);
        const Outcome good = Run(fc.good());
        EXPECT_EQ(good.numbers, std::vector<int>{}) << Show(good);
        EXPECT_EQ(good.result, 0);
    }
}

TEST_F(ConfigCheckTest, EveryFindingNumberOfTheListIsReachable)
{
    // 40, 41, 44 and 45 cannot arise: the derived flags set the door-lock bit of the EDMs
    // before the rules look at it, and both look for the door lock in the same slots.
    std::map<int, bool> reached;
    // Numbers are collected from the expected lists, without running the check again. That they
    // really arise is shown by the test before this one, so the two belong together.
    for (const FindingCase& fc : FindingCases())
        for (int n : fc.expected)
            reached[n] = true;
    for (int n = 0; n <= 76; ++n) {
        if (n == 51 || n == 52 || n == 61 || n == 62 || n == 40 || n == 41 || n == 44 || n == 45)
            continue;
        // Looking up a number that was not collected creates an entry with false, so a missing
        // finding fails here under its number.
        EXPECT_TRUE(reached[n]) << "finding " << n;
    }
}

TEST_F(ConfigCheckTest, MutingSensorsFollowFromTheFirstSensorWord)
{
    struct SensorCase {
        const char* name;
        // Bit 0x04 in this mode asks for a second sensor slave and bit 0x01 for four sensors, so
        // 0x05 is four sensors spread over two slaves.
        int mode;           // byte 1 of the muting block
        int address, bit;   // the first sensor word
        bool output;
        int kind;
        std::map<int, int> codes;  // slave codes besides those of the reference
        std::vector<int> expected;
    };
    // With a second slave, a single slave at 6 is followed by address 7, while the A half of 6 is
    // followed by the B half of the same address. That is why the code kSlaveAB passes and kSlaveA
    // alone gives finding 27. With four sensors a missing slave is reported twice, once for each
    // of its two sensors.
    const std::vector<SensorCase> cases = {
        {"two sensors: next bit", 0x00, 6, 3, false, 0, {}, {}},
        {"two sensors: first sensor an output bit, second the input bit", 0x00, 6, 0, true, 0, {}, {}},
        {"two sensors: second slave next address", 0x04, 6, 0, false, 0, {{7, kSlaveStandard}}, {}},
        {"two sensors: second slave missing", 0x04, 6, 0, false, 0, {}, {27}},
        {"two sensors: second slave wraps past 31", 0x04, 31, 0, false, 0, {{31, kSlaveStandard}, {6, kSlaveStandardPresent}}, {27}},
        {"two sensors: B half of an A slave", 0x04, 6, 0, false, 2, {{6, kSlaveAB}}, {}},
        {"two sensors: A slave without its B half", 0x04, 6, 0, false, 2, {{6, kSlaveA}}, {27}},
        {"two sensors: second slave of slave type 01", 0x04, 6, 0, false, 1, {}, {27, 75}},
        {"four sensors: next three bits", 0x01, 6, 1, false, 0, {}, {}},
        {"four sensors: first an output bit", 0x01, 6, 0, true, 0, {}, {}},
        {"four sensors: second slave", 0x05, 6, 0, false, 0, {{7, kSlaveStandard}}, {}},
        {"four sensors: second slave missing", 0x05, 6, 0, false, 0, {}, {27, 27}},
        {"four sensors: A and B slave", 0x05, 6, 0, false, 2, {{6, kSlaveAB}}, {}},
        {"four sensors: B slave has no second slave", 0x05, 6, 0, false, 3, {{6, kSlaveAB}}, {75}},
    };
    for (const SensorCase& sc : cases) {
        SCOPED_TRACE(sc.name);
        Config c = MutingReference();
        c.At(36).B(1, sc.mode).Word(6, sc.address, sc.bit, sc.output, sc.kind);
        if (sc.mode & 0x03)
            c.At(36).B(14, 0);  // four sensors have no second time there
        // When the first sensor leaves address 6, nobody uses that slave any more, and a standard
        // slave without a user would add finding 54.
        if (sc.address != 6)
            c.Slave(6, kSlaveStandardPresent);
        // The codes of the case come last so that they can replace what the reference or the line
        // above has set.
        for (auto [address, code] : sc.codes)
            c.Slave(address, code);
        const Outcome o = Run(c);
        EXPECT_EQ(o.numbers, Sorted(sc.expected)) << Show(o);
    }
}

// --- The catalogue's own blocks ---------------------------------------------------------

// A block of a catalogue row placed as the dialogs place a new one: the template record
// (type and subtype), the row's default times, one free address or a link to the first
// input, in a configuration that gives it what it needs around it.
Config PlaceCatalogueBlock(const StDeviceData& row)
{
    // The finished block b and the configuration c are built side by side. Whatever b refers to,
    // such as a slave address or a link, has to exist in c, and the final switch puts b into the
    // slot its category calls for.
    const int type = row.Type;
    Block b = Make(type, row.SubType, ossd::kOne, static_cast<std::uint16_t>(row.IconIndex));
    // A row without a default time leaves bytes 10 and 11 at zero.
    if (row.Value != 0)
        b.Time(row.Value);
    // These types need the mode with dependent OSSDs. In the independent reference the two-relay
    // output, for example, gives finding 11.
    const bool dependentMode = type == kTypeEdmChannelTwo || type == kTypeEdmChannelTwoBySlave ||
                               type == kTypeOutputTwoRelays || type == kTypeDoorLock ||
                               type == kTypeDoorLockDelayedRelay;
    Config c = dependentMode ? DependentReference() : Reference();
    // Block and slave table are changed together, because a safe address nobody uses is finding
    // 55. Neither reference uses address 9.
    const auto safeAddress = [&] { b.B(4, 9); c.Slave(9, kSlaveSafe); };
    // As with the safe address, the word in the block and the code in the table go together. The
    // callers pass 10 and 11, which are free in both references.
    const auto standardWord = [&](int byte, int address) { b.Word(byte, address); c.Slave(address, kSlaveStandard); };
    switch (type) {
    case kTypeForcedInput:
    case kTypeDependentInput:
    case kTypeIndependentInput:
    case kTypePriorityInput:
    case kTypeZeroSequence:
        safeAddress();
        break;
    case kTypeSlowActionInput:
    case kTypeFilteredInput:
        safeAddress();
        // Byte 13 counts in steps of 20 ticks. In the case table 30 steps equal the
        // synchronisation time of 600 and are refused, while 29 steps, or 580, pass.
        b.B(13, row.P01_value / 20);
        break;
    case kTypeActivationSwitch:
        standardWord(6, 10);
        break;
    case kTypeButton:
        standardWord(6, 10);
        b.B(8, 32);
        break;
    case kTypeMonitorInput:
        b.B(13, 0x80);
        break;
    case kTypeMutingRestart:
        // Two of the values need 16 bits and are split low byte first: P03_value into bytes 13 and
        // 14, P01_value into bytes 4 and 5. P02_value goes into both byte 12 and byte 15.
        b.Mask(ossd::kNone).B(8, 32).B(15, row.P02_value).B(12, row.P02_value);
        b.B(13, row.P03_value & 0xFF).B(14, row.P03_value >> 8).B(4, row.P01_value & 0xFF).B(5, row.P01_value >> 8);
        break;
    case kTypeOrGate:
    case kTypeAndGate:
    case kTypeFlipFlop:
        // The gate will stand at 36, so both links point back to the two safety inputs in front of
        // it.
        b.B(8, 32).B(9, 33);
        break;
    case kTypeDelayTimer:
    case kTypeEdgeToPulse:
        b.B(8, 32);
        break;
    case kTypeMuting:
        // Byte 9 already names 36, where the restart block is put further down. The second and
        // third values are stored in quarters to fit one byte: 500 becomes 125.
        b.B(8, 32).B(9, 36).B(12, row.P01_value & 0xFF).B(13, row.P01_value >> 8);
        b.B(14, row.P02_value / 4).B(15, row.P03_value / 4);
        standardWord(6, 10);
        break;
    case kTypeEdmBySlave:
    case kTypeEdmChannelTwoBySlave:
        standardWord(6, 10);
        break;
    case kTypeEdmTwoSlaves:
        // This EDM has a second slave word in bytes 14 and 15, so two different addresses have to
        // be provided.
        standardWord(6, 10);
        standardWord(14, 11);
        break;
    case kTypeManualStartBySlave:
    case kTypeEnableStartBySlave:
        standardWord(6, 10);
        break;
    case kTypeManualStartBySafeInput:
        safeAddress();
        break;
    case kTypeDoorLockDelayedRelay:
        // The value is stored in steps of 200, because a single byte has to hold it.
        b.B(13, row.P01_value / 200);
        break;
    case kTypeActuatorDiagnostics:
        // The mask is changed from OSSD 1 to OSSD 2 because the output it watches, at 40, belongs
        // to OSSD 2.
        b.Mask(ossd::kTwo);
        standardWord(6, 10);
        break;
    default:
        break;
    }

    // The category decides the place. Inputs and logic are inserted before the EDM, whereas an
    // EDM, start or output replaces the existing one, since a second output on the same OSSD would
    // be finding 17.
    switch (CategoryOfType(type)) {
    case kCategoryInput:
        if (type == kTypeMuting) {
            // Its restart block comes first.
            Block restart = Make(kTypeMutingRestart, 1, ossd::kNone, 16).B(8, 32).Time(30000);
            restart.B(15, 20).B(13, 200).B(12, 20).B(4, 200);
            // The restart must take 36 and the muting block 37, which matches the link set in byte
            // 9 above.
            c.Insert(36, restart);
            c.Insert(37, b);
        } else {
            c.Insert(36, b);
        }
        break;
    case kCategoryEdm:
        // The EDM stands at 34 in the dependent reference and at 36 in the independent one.
        c.At(dependentMode ? 34 : 36) = b;
        break;
    case kCategoryStart:
        // The start of OSSD 2 still reads address 4, so replacing this one leaves no unused slave
        // behind.
        c.At(37) = b;
        break;
    case kCategoryOutput:
        if (dependentMode) {
            // The output is replaced before an input may be inserted at 33. The other way round,
            // 36 would already be the start and the output would remain.
            c.At(36) = b;
            if (row.SubType == kDoorLockByInput) {  // unlock by an input on OSSD 2
                // Unlocking by an input needs safety on OSSD 2 as well, and the dependent
                // reference has it on OSSD 1 only. Without this block the result would be finding
                // 48.
                c.Insert(33, Make(kTypeIndependentInput, 0, ossd::kTwo, 4).B(4, 2));
                c.Slave(2, kSlaveSafe);
            }
        } else {
            c.At(39) = b;
        }
        break;
    default:  // the actuator diagnostics watch the monitor's AS-i output
        // The output gets an AS-i address before the diagnostics block is appended, since that
        // block has nothing to watch otherwise.
        c.At(40).B(4, kSlaveOutputActuator).B(8, 7);
        c.Slave(7, kSlaveOutputActuator);
        c.blocks.push_back(b);
        break;
    }
    return c;
}

TEST_F(ConfigCheckTest, EveryCatalogueBlockPlacedWithItsDefaultsGivesNoFinding)
{
    int placed = 0;
    for (const DeviceRow& row : host.catalogue.Rows()) {
        // System signals are rows of the catalogue but not blocks that take a slot, so there is
        // nothing to place.
        if (row.Data.Type == kTypeSystemSignal)
            continue;
        SCOPED_TRACE("type " + std::to_string(row.Data.Type) + " symbol " + std::to_string(row.Data.IconIndex));
        const Outcome o = Run(PlaceCatalogueBlock(row.Data));
        EXPECT_EQ(o.result, 0) << Show(o);
        ++placed;
    }
    // A catalogue that loaded no rows would let the loop pass without checking anything. The lower
    // bound turns that into a failure.
    EXPECT_GT(placed, 50);
}

// --- Layout-1 limits: a configuration kept for monitors below 2.0 ------------------------

TEST_F(ConfigCheckTest, ConfigurationsForOldMonitorsKeepTheLayoutOneLimits)
{
    // Each change is judged twice. An empty list for a current monitor shows that the
    // configuration is sound in itself and that the old layout alone makes it a finding.
    struct LegacyCase {
        const char* name;
        std::function<void(Config&)> change;
        std::vector<int> legacy;   // findings when kept for old monitors
        std::vector<int> current;  // the same configuration for a current monitor
    };
    // A fault may change its number with the layout: link 64 is out of range for an old monitor,
    // finding 26, but for a current one it is a possible index that gives 25. The last case goes
    // the other way, since slot 40 is read for a current monitor only.
    const std::vector<LegacyCase> cases = {
        {"constant of layout 2", [](Config& c) { c.Insert(35, Make(kTypeNoOperation, 16, ossd::kOne, 24)); }, {1}, {}},
        {"acknowledgement always", [](Config& c) { c.At(32).B(1, 13).Word(6, 4, 2); }, {1}, {}},
        {"A slave", [](Config& c) { c.At(34).Word(6, 3, 0, false, 2); c.Slave(3, kSlaveA); }, {1}, {}},
        {"deactivated device",
         [](Config& c) {
             // The saved type, the count and the released slave are all set as they should be,
             // which leaves the layout as the sole reason for finding 1.
             c.At(34) = Make(kTypeDeactivated, 16, ossd::kOne, 12);
             c.Slave(3, kSlaveStandardPresent);
             c.header[image::kDeactivatedCount] = 1;
             c.header[image::kSavedTypes + 4] = kTypeActivationSwitch;
         },
         {1}, {}},
        {"index table", [](Config& c) { std::fill_n(c.header.begin() + image::kIndexTable, 48, 1); }, {1}, {}},
        {"global signal", [](Config& c) { c.header[image::kGlobalSignalHalt] = 4; c.header[image::kGlobalSignalHalt + 1] = 2; }, {1}, {}},
        {"two monitor addresses", [](Config& c) { c.header[22] = 2; c.header[21] = 20; }, {1}, {}},
        {"system signal 10", [](Config& c) { c.At(35).B(9, 10); }, {23}, {}},
        {"link above 63", [](Config& c) { c.At(35).B(9, 64); }, {26}, {25}},
        {"slots past 31 are not looked at", [](Config& c) { c.Raw([](ConfigurationImage& img) { img[image::kDeviceTable + 40 * 16 + 7] = 1; }); },
         {}, {29}},
    };
    for (const LegacyCase& lc : cases) {
        SCOPED_TRACE(lc.name);
        Config c = With(Reference(), lc.change);
        EXPECT_EQ(Run(c).numbers, Sorted(lc.current)) << Show(Run(c));
        // The same object is run again with just this flag changed, so the second list can differ
        // for no other reason.
        c.legacy = true;
        EXPECT_EQ(Run(c).numbers, Sorted(lc.legacy)) << Show(Run(c));
    }
}

TEST_F(ConfigCheckTest, ADoorLockPastTheLayoutOneSlotsStillCountsForTheEdm)
{
    // 33 used slots for an old monitor: the check stops at slot 31, the door lock stands in 32.
    for (int edmType : {kTypeEdmChannelTwo, kTypeEdmChannelTwoBySlave}) {
        SCOPED_TRACE(edmType);
        Config c = DependentReference();
        if (edmType == kTypeEdmChannelTwoBySlave) {
            // The reference already has the EDM without a slave, so just the variant with a slave
            // needs a replacement block and a slave in use at address 5.
            c.At(34) = Make(kTypeEdmChannelTwoBySlave, 0, ossd::kOne, 27).Word(6, 5).Time(60);
            c.Slave(5, kSlaveStandard);
        }
        c.legacy = true;
        // Slot 32 is the first one past the layout-1 limit. The type byte is enough for the door
        // lock to be noticed, so the rest of the record stays zero.
        c.Raw([](ConfigurationImage& img) {
            img[image::kDeviceCount] = 33;
            img[image::kDeviceTable + 32 * 16] = kTypeDoorLock;
        });
        // The empty slots up to 31 give many other findings, so these three numbers are counted
        // one by one instead of comparing the whole list.
        const Outcome o = Run(c);
        EXPECT_EQ(std::count(o.numbers.begin(), o.numbers.end(), check::kTooManyDevices), 1) << Show(o);
        EXPECT_EQ(std::count(o.numbers.begin(), o.numbers.end(), check::kEdmDoorLockMissing), 0) << Show(o);
        EXPECT_EQ(std::count(o.numbers.begin(), o.numbers.end(), check::kEdmSlaveDoorLockMissing), 0) << Show(o);
    }
}

// --- Crafted images --------------------------------------------------------------------

TEST_F(ConfigCheckTest, CraftedImagesAreCheckedWithoutReadingPastTheirTables)
{
    // These configurations have values that would lead past a table if they were used as indices
    // unchecked. Which findings they give is left open; the run has to come back with at least
    // one.
    std::vector<Config> crafted;
    // Every byte 0xFF: the device count, every link and every table entry out of range.
    crafted.push_back(With(Reference(), [](Config& c) { c.Raw([](ConfigurationImage& img) { img.fill(0xFF); }); }));
    // Links in a cycle and to later devices.
    crafted.push_back(With(Reference(), [](Config& c) { c.At(35).B(8, 36).B(9, 35); c.At(40).B(4, 3).B(8, 7).B(9, 79).B(12, 78); }));
    // A device count past the table with links and auxiliary sources beyond the used slots.
    crafted.push_back(With(Reference(), [](Config& c) {
        c.Raw([](ConfigurationImage& img) {
            img[image::kDeviceCount] = 200;
            img[image::kIndexTable] = 255;
            img[image::kIndexOffset] = 32;
        });
    }));
    for (const Config& c : crafted) {
        const Outcome o = Run(c);
        EXPECT_EQ(o.result, check::kResultFindings);
        EXPECT_FALSE(o.lines.empty());
    }

    // Random images, and random bytes in a valid one.
    std::mt19937 random(20261231);
    // The generator starts from a fixed seed, so a failing round can be repeated.
    std::uniform_int_distribution<int> byte(0, 255);
    // Built once and copied in every second round, so changes from earlier rounds do not pile up.
    // The muting reference exercises the muting rules too.
    const ConfigurationImage valid = MutingReference().Build();
    OASiKonfiguration model;
    model.SetCheckHost(&host);
    std::vector<std::string> memo;
    for (int round = 0; round < 2000; ++round) {
        // Even rounds replace the whole image and tend to break many rules at once. Odd rounds
        // alter at most eight bytes of a valid image, so the check gets further into the rules for
        // blocks that are mostly correct.
        if (round % 2 == 0) {
            for (auto& b : model.Image())
                b = static_cast<std::uint8_t>(byte(random));
        } else {
            // Two random numbers make up an offset of at most 255 * 16 + 15 = 4095, and the
            // remainder by the image size keeps it inside the image.
            model.Image() = valid;
            for (int n = 0; n < 8; ++n)
                model.Image()[static_cast<std::size_t>(byte(random) * 16 + byte(random) % 16) % image::kSize] =
                    static_cast<std::uint8_t>(byte(random));
        }
        const int result = model.CheckConfiguration(&memo);
        // The result must be one of the two known values, and the memo must be empty exactly when
        // it is 0. As the memo is reused from round to round, this also fails if an earlier
        // round's lines were left in it.
        ASSERT_TRUE(result == 0 || result == check::kResultFindings);
        ASSERT_EQ(result == 0, memo.empty());
    }
}

}  // namespace
