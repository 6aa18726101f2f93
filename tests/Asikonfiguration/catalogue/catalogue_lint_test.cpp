// Lint over the shipped catalogue: the rows the program and the dialogs rely on, and limits
// under which a block inserted with its catalogue defaults passes the configuration check.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>

#include "CatalogueLoader.h"
#include "Database.h"
#include "DeviceCatalogue.h"

namespace {

// Loads the shipped database once for the whole suite and shares it among the tests, which only
// read it. The statics are owning raw pointers, set in SetUpTestSuite and freed in
// TearDownTestSuite.
class ShippedCatalogue : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        std::string error;
        database_ = vistel::db::Database::OpenReadOnly(VISTEL_TEST_DATABASE, &error).release();
        // A failed assertion leaves just this function, with catalogue_ still null; SetUp turns
        // that into a failure of each test.
        ASSERT_NE(database_, nullptr) << error;
        auto loaded = catalogue::LoadDeviceCatalogue(*database_);
        ASSERT_TRUE(loaded);
        catalogue_ = new DeviceCatalogue(std::move(*loaded));
    }
    static void TearDownTestSuite()
    {
        delete catalogue_;
        delete database_;
        // Cleared so that a repeated run of the suite in the same process starts from null
        // pointers again.
        catalogue_ = nullptr;
        database_ = nullptr;
    }
    void SetUp() override
    {
        // A fatal failure in SetUp keeps the test body from running, where Rows() would
        // dereference the null pointer.
        ASSERT_NE(catalogue_, nullptr);
    }

    static const std::vector<DeviceRow>& Rows() { return catalogue_->Rows(); }
    // The pointers lead into the shared catalogue and stay valid until the suite is torn down.
    // They keep the catalogue order.
    static std::vector<const StDeviceData*> RowsOfType(int type)
    {
        std::vector<const StDeviceData*> found;
        for (const DeviceRow& row : Rows())
            if (row.Data.Type == type)
                found.push_back(&row.Data);
        return found;
    }
    // Names the row in failure messages by the two values that form its lookup key.
    static std::string Describe(const StDeviceData& d)
    {
        return "row (IconIndex " + std::to_string(d.IconIndex) + ", Type " + std::to_string(d.Type) + ")";
    }

    static vistel::db::Database* database_;
    static DeviceCatalogue* catalogue_;
};
vistel::db::Database* ShippedCatalogue::database_ = nullptr;
DeviceCatalogue* ShippedCatalogue::catalogue_ = nullptr;

// Type 23 is left out on purpose of the run from 20 to 25: it is the activation switch, not one of
// the kinds that share a two-channel symbol.
bool IsTwoChannel(int type)
{
    return type == 20 || type == 21 || type == 22 || type == 24 || type == 25 || type == 30;
}

// Types whose check tests bytes 10-11 against the row's Min/Max. Every other type leaves
// bytes 10-11 unconsumed, so nothing may write a default time there.
bool UsesMainTime(int type)
{
    static const std::set<int> types = {21, 24, 26, 29, 30, 43, 44, 45, 60, 61, 62, 63, 66, 100, 102, 103, 104};
    return types.count(type) != 0;
}

// ReadIntField answers 0 for a column that is missing, so a lost or renamed column would otherwise
// look like a column of zeros.
TEST_F(ShippedCatalogue, TableHasEveryColumn)
{
    auto table = database_->ReadTable(catalogue::kTableName);
    ASSERT_TRUE(table);
    for (const char* column : catalogue::kColumns)
        EXPECT_GE(table->ColumnIndex(column), 0) << column;
}

TEST_F(ShippedCatalogue, EveryRowIsWellFormed)
{
    // GetDeviceData looks rows up by symbol key and type, so the second of two equal pairs could
    // never be reached.
    std::set<std::pair<int, int>> keys;
    for (const DeviceRow& row : Rows()) {
        const StDeviceData& d = row.Data;
        SCOPED_TRACE(Describe(d));
        EXPECT_TRUE(catalogue::IsTreeGroup(d.Group) || d.Group == 0) << "group " << d.Group;
        // Key 0 would match every row without an alias; the help topic number holds three digits.
        EXPECT_GE(d.IconIndex, 1);
        EXPECT_LE(d.IconIndex, 999);
        EXPECT_TRUE(keys.insert({d.IconIndex, d.Type}).second) << "symbol key used twice for one type";
        EXPECT_LE(d.Test, 2);
        EXPECT_LE(d.Ack, 2);
        EXPECT_LE(d.Time, 2);
        // Each triple is minimum, maximum, default. One unit is 5 ms, as 20 units make 100 ms.
        // Together the four checks demand 0 <= min <= default <= max <= 65534: 20, 6000, 600
        // passes, and so does an unused triple of zeros.
        const std::int32_t triples[4][3] = {{d.Min, d.Max, d.Value},
                                           {d.P01_min, d.P01_max, d.P01_value},
                                           {d.P02_min, d.P02_max, d.P02_value},
                                           {d.P03_min, d.P03_max, d.P03_value}};
        for (const auto& t : triples) {
            EXPECT_GE(t[0], 0);
            EXPECT_LE(t[1], 0xFFFE) << "a 16-bit time; 0xFFFF means infinite";
            EXPECT_LE(t[0], t[2]) << "default below the minimum";
            EXPECT_LE(t[2], t[1]) << "default above the maximum";
        }
        // The main time and its option must agree both ways: a tested time has to be editable, and
        // an untested one must stay at 0 with no option.
        if (UsesMainTime(d.Type)) {
            EXPECT_NE(d.Time, 0) << "the check tests this time: the dialog must offer it";
        } else {
            EXPECT_EQ(d.Time, 0) << "a time option would write bytes 10-11, which the check never consumes";
            EXPECT_EQ(d.Value, 0);
            EXPECT_EQ(d.Min, 0);
        }
    }
}

TEST_F(ShippedCatalogue, AliasesAreUnambiguous)
{
    // A lookup by an alias must not meet another row's own key of the same type first or later.
    std::set<std::pair<int, int>> own;
    // The own keys are gathered in a pass of their own, because an alias may also clash with a row
    // further down.
    for (const DeviceRow& row : Rows())
        own.insert({row.Data.IconIndex, row.Data.Type});
    std::set<std::pair<int, int>> aliases;
    for (const DeviceRow& row : Rows()) {
        // 0 stands for no alias; without this skip, rows of one type without alias would be
        // reported as duplicates.
        if (row.IconIndex1 == 0)
            continue;
        SCOPED_TRACE(Describe(row.Data));
        // A row of type 30 with alias 9 forbids a row (9, 30), but not a row (9, 21), since the
        // type is part of the key.
        EXPECT_EQ(own.count({row.IconIndex1, row.Data.Type}), 0u);
        EXPECT_TRUE(aliases.insert({row.IconIndex1, row.Data.Type}).second);
    }
}

TEST_F(ShippedCatalogue, FixedSymbolsAreNoBlockKeys)
{
    // Folders, the subgroup pictograms and the inversion mark have fixed places in the image list;
    // 41 and 42 are the pictures of the static signals.
    const std::set<int> fixed = {0, 1, 2, 3, 6, 7, 11, 43, 46, 47};
    for (const DeviceRow& row : Rows()) {
        SCOPED_TRACE(Describe(row.Data));
        EXPECT_EQ(fixed.count(row.Data.IconIndex), 0u);
        if (row.Data.IconIndex == 41 || row.Data.IconIndex == 42) {
            EXPECT_EQ(row.Data.Type, 200);
            // The two static signals are tied to their pictures: 42 to signal 1, and 41 to signal
            // 17, which is 1 + 16.
            EXPECT_EQ(row.Data.SubType, row.Data.IconIndex == 42 ? 1 : 17);
        }
    }
    EXPECT_GE(catalogue_->GetMaxIconIndex(), 47) << "symbols 46 and 47 must be loaded from files";
}

TEST_F(ShippedCatalogue, TwoChannelKinds)
{
    // Collects the kinds under each row's own IconIndex, without aliases. The vectors keep the
    // catalogue order, which the second loop needs to tell which kind comes first.
    std::map<int, std::vector<int>> kindsByKey;
    for (const DeviceRow& row : Rows()) {
        const StDeviceData& d = row.Data;
        if (!IsTwoChannel(d.Type))
            continue;
        SCOPED_TRACE(Describe(d));
        kindsByKey[d.IconIndex].push_back(d.Type);
        EXPECT_EQ(d.Group, 20);
        // The subtype is fixed by the type; only type 25 has a choice of two. The default branch
        // covers 22, 24 and 30.
        switch (d.Type) {
        case 20:
        case 21:
            EXPECT_EQ(d.SubType, 1);
            break;
        case 25:
            EXPECT_TRUE(d.SubType == 1 || d.SubType == 2);
            EXPECT_EQ(d.Test, 0) << "the check of type 25 reads no options";
            EXPECT_EQ(d.Ack, 0) << "the check of type 25 consumes no acknowledge slave";
            break;
        default:
            EXPECT_EQ(d.SubType, 0);
        }
        if (d.Type == 24 || d.Type == 30) {
            // Byte 13 holds the stabilisation in units of 100 ms and must stay below the sync time.
            EXPECT_GT(d.Value, d.P01_value);
            // 20 units are one 100 ms step of byte 13, so other values could not be stored
            // exactly. A default of 200 gives byte value 10; the largest byte, 255, stands for
            // 5100 units or 25.5 s.
            EXPECT_EQ(d.P01_min % 20, 0);
            EXPECT_EQ(d.P01_value % 20, 0);
            EXPECT_LE(d.P01_max, 255 * 20);
        } else {
            // The stabilisation edit writes byte 13, which these kinds never consume.
            EXPECT_EQ(d.P01_min, 0);
            // Less than one 100 ms step, so the default amounts to no whole step for byte 13.
            EXPECT_LT(d.P01_value, 20);
        }
        if (d.Type == 30) {
            // The dialog accepts stabilisation and tolerance up to 10 s; the check tests both
            // against Min/Max.
            EXPECT_LE(d.Min, d.P01_min);
            EXPECT_LE(d.Min, d.P03_min);
            // 2000 units of 5 ms are the 10 s that the dialog accepts.
            EXPECT_GE(d.Max, 2000);
            EXPECT_GE(d.Max, d.P03_max);
            // The tolerance follows the same 100 ms steps and one-byte limit as the stabilisation.
            EXPECT_EQ(d.P03_min % 20, 0);
            EXPECT_LE(d.P03_max, 255 * 20);
        }
    }
    for (const auto& [key, kinds] : kindsByKey) {
        SCOPED_TRACE("symbol " + std::to_string(key));
        // front() is safe here, as a key gets into the map only together with its first kind.
        const int first = kinds.front();
        EXPECT_TRUE(first == 20 || first == 21 || first == 22) << "the first kind is never removed by the range";
        // Symbol 59 is the exception: the comparison of whole vectors demands exactly one
        // two-channel row for it, of type 20.
        if (key != 59) {
            EXPECT_NE(std::find(kinds.begin(), kinds.end(), 21), kinds.end())
                << "the library offers a two-channel symbol only through its type-21 entry";
        } else {
            EXPECT_EQ(kinds, std::vector<int>{20}) << "the legacy symbol is forced to type 20";
        }
    }
}

// Looks for at least one fitting row per need. A row outside the tree groups does not count,
// because it would exist without being offered in the tree.
TEST_F(ShippedCatalogue, RowsOtherPartsRelyOn)
{
    struct Need {
        int type;
        int subType;  // -1: any
        int key;      // -1: any
        const char* what;
    };
    // Type 62 is needed twice with the same subtype, so these two entries also name the symbol
    // key, 48 and 63. The other entries leave the key open.
    const Need needs[] = {
        {23, 0, -1, "activation switch"}, {26, 0, -1, "button"}, {27, 0, -1, "zero-sequence detection"},
        {28, 0, -1, "monitor input"}, {29, -1, -1, "muting restart"}, {40, 0, -1, "OR"}, {41, 0, -1, "AND"},
        {42, 0, -1, "flip-flop"}, {43, 1, -1, "on delay"}, {43, 2, -1, "off delay"},
        {44, 2, -1, "pulse on positive edge"}, {45, 0, -1, "muting"}, {60, 0, -1, "EDM"},
        {61, 0, -1, "EDM channel two"}, {62, 0, 48, "EDM by standard slave"},
        {62, 0, 63, "EDM with operational switching"}, {63, 0, -1, "EDM channel two by standard slave"},
        {80, 0, -1, "automatic start"}, {81, 0, -1, "manual start"}, {82, 0, -1, "manual start"},
        {83, 0, -1, "manual start"}, {84, 0, -1, "enable start"}, {85, 0, -1, "enable start"},
        {100, 0, -1, "stop category 1"}, {101, 0, -1, "stop category 0"}, {102, 0, -1, "two relays"},
        {103, -1, -1, "door lock"}, {130, 0, -1, "actuator diagnostics"},
    };
    for (const Need& need : needs) {
        SCOPED_TRACE(need.what);
        bool found = false;
        // There is no early exit: one fitting row is enough, and further rows of the type cannot
        // undo it.
        for (const StDeviceData* d : RowsOfType(need.type)) {
            if ((need.subType < 0 || d->SubType == need.subType) && (need.key < 0 || d->IconIndex == need.key)
                && catalogue::IsTreeGroup(d->Group))
                found = true;
        }
        EXPECT_TRUE(found) << "type " << need.type;
    }
    // These loops judge the rows that exist and pass when there are none. Types 29 and 103 are
    // also demanded by the table above; the constants of type 59 are not.
    for (const StDeviceData* d : RowsOfType(29))
        EXPECT_TRUE(d->SubType == 1 || d->SubType == 2) << "a new muting restart names its source kind";
    for (const StDeviceData* d : RowsOfType(59))
        EXPECT_TRUE(d->SubType == 16 || d->SubType == 32) << "constants are inserted without a dialog";
    for (const StDeviceData* d : RowsOfType(103))
        EXPECT_TRUE(d->SubType == '0' || d->SubType == 'P');
}

TEST_F(ShippedCatalogue, OperationalSwitchingSharesTheEdmLimits)
{
    const StDeviceData edm = catalogue_->GetDeviceData(48, 62);
    // A failed lookup answers with IconIndex -1 and zeros elsewhere; without this stop, zeros
    // would be compared with zeros.
    ASSERT_NE(edm.IconIndex, -1);
    // The dialog turns a block of key 63 into type 66; the check then looks for (63, 66).
    for (const StDeviceData& d : {catalogue_->GetDeviceData(63, 62), catalogue_->GetDeviceData(63, 66)}) {
        SCOPED_TRACE(Describe(d));
        ASSERT_NE(d.IconIndex, -1);
        // The lookup of (63, 62) is answered by the row of key 48, so the first pass checks that
        // redirection. The pair (63, 66) needs a row of its own, and its copied limits can drift
        // apart from those of the EDM row.
        EXPECT_EQ(d.Time, edm.Time);
        EXPECT_EQ(d.Min, edm.Min);
        EXPECT_EQ(d.Max, edm.Max);
        EXPECT_EQ(d.Value, edm.Value);
    }
}

TEST_F(ShippedCatalogue, DoorLocksWithStopCategoryOne)
{
    // Depends on the row order: the flag is set while passing an output row, so a type-104 row
    // that stands before the first one fails.
    bool outputSeen = false;
    for (const DeviceRow& row : Rows()) {
        const StDeviceData& d = row.Data;
        if (d.Type == 100 && d.Group == 100)
            outputSeen = true;
        if (d.Type == 103) {
            SCOPED_TRACE(Describe(d));
            // A type-103 row needs a type-104 row under the same key, or the block would have no
            // catalogue row after the dialog has switched it.
            const StDeviceData stop = catalogue_->GetDeviceData(d.IconIndex, 104);
            ASSERT_NE(stop.IconIndex, -1) << "the door-lock dialog switches the block to type 104";
            EXPECT_EQ(stop.SubType, d.SubType);
            // 200 units of 5 ms are one second.
            EXPECT_EQ(d.Value % 200, 0) << "the lock time is entered in whole seconds";
        }
        if (d.Type == 104) {
            SCOPED_TRACE(Describe(d));
            EXPECT_TRUE(outputSeen) << "its combined image takes the last output symbol before it";
            // Byte 13 holds the lock time in whole seconds.
            EXPECT_EQ(d.P01_min % 200, 0);
            EXPECT_EQ(d.P01_value % 200, 0);
            // 255 s is the longest lock time that fits into the byte, which is 51000 units.
            EXPECT_LE(d.P01_max, 255 * 200);
            // With P01_value 1000 the lock time is 1000 / 200 = 5 s, so the low byte of Value must
            // be 5 too; a Value of 5 or 261 would pass.
            EXPECT_EQ(d.Value & 0xFF, d.P01_value / 200)
                << "either reading of the default lock time gives the same byte 13";
        }
    }
}

TEST_F(ShippedCatalogue, MutingTimes)
{
    for (const StDeviceData* d : RowsOfType(45)) {
        SCOPED_TRACE(Describe(*d));
        // Bytes 14 and 15 hold 20 ms units.
        for (int v : {d->P02_min, d->P02_max, d->P02_value, d->P03_min, d->P03_max, d->P03_value}) {
            // Four units of 5 ms make one 20 ms step: 500 is stored as 125, and 1020 is the
            // largest value a byte can hold.
            EXPECT_EQ(v % 4, 0);
            EXPECT_LE(v, 255 * 4);
        }
    }
    // Checking the maximum is enough, as EveryRowIsWellFormed keeps the default at or below it. A
    // default of 256 would leave 0 in the low byte.
    for (const StDeviceData* d : RowsOfType(29)) {
        SCOPED_TRACE(Describe(*d));
        // Bytes 12 and 15 take the low byte of P02_value and are compared with P02 as they stand.
        EXPECT_LE(d->P02_max, 255);
    }
}

// The table must hold exactly twelve signals: the static pair 1 and 17, and 2 to 11. Comparing the
// sets finds a missing signal as well as an extra one, such as a stored 18.
TEST_F(ShippedCatalogue, SystemSignals)
{
    std::set<int> subTypes;
    for (const StDeviceData* d : RowsOfType(200)) {
        EXPECT_EQ(d->Group, 200);
        EXPECT_TRUE(subTypes.insert(d->SubType).second) << "signal " << d->SubType << " twice";
    }
    std::set<int> expected = {1, 17};
    for (int s = 2; s <= 11; ++s)
        expected.insert(s);
    EXPECT_EQ(subTypes, expected) << "the inverted signals 18 to 27 are derived from 2 to 11";
}

TEST_F(ShippedCatalogue, EveryKeyHasGermanAndEnglishText)
{
    auto trans = database_->ReadTable("trans");
    ASSERT_TRUE(trans);
    // The languages are found by column name, so their order does not matter; the item key is
    // expected in the first column.
    const int de = trans->ColumnIndex("DE");
    const int en = trans->ColumnIndex("EN");
    ASSERT_GE(de, 0);
    ASSERT_GE(en, 0);
    std::map<std::string, std::pair<std::string, std::string>> texts;
    for (const auto& row : trans->rows) {
        if (!row.empty() && row[0]) {
            std::string key = *row[0];
            // Keys are compared in capitals, so the spelling in the table is free. toupper needs
            // the unsigned char, since a negative char is outside its range.
            std::transform(key.begin(), key.end(), key.begin(), [](unsigned char c) { return std::toupper(c); });
            // NULL becomes an empty text, so an untranslated item is reported by its language
            // below and not as a missing key.
            texts[key] = {row[static_cast<std::size_t>(de)].value_or(""), row[static_cast<std::size_t>(en)].value_or("")};
        }
    }
    // Gathers the keys in a set, since several kinds can share one symbol and its text.
    std::set<std::string> keys;
    for (int n = 0; n <= 8; ++n)
        keys.insert("TV_AUSWAHL_" + std::to_string(n));
    for (int n = 0; n <= 5; ++n)
        keys.insert("TV_AUSWAHL_0_" + std::to_string(n));  // the two-channel subgroups
    char key[16];
    for (int pictogram : {6, 7, 11, 46, 47}) {
        // The number is padded to four digits: 6 gives ICON_0006.
        std::snprintf(key, sizeof key, "ICON_%04d", pictogram);
        keys.insert(key);
    }
    for (const DeviceRow& row : Rows()) {
        // Rows outside the tree groups are not shown there, so they need no text.
        if (catalogue::IsTreeGroup(row.Data.Group)) {
            std::snprintf(key, sizeof key, "ICON_%04d", row.Data.IconIndex);
            keys.insert(key);
        }
    }
    for (const std::string& k : keys) {
        auto it = texts.find(k);
        // Has to be fatal, because the iterator is dereferenced next. The test therefore stops at
        // the first missing key.
        ASSERT_NE(it, texts.end()) << k;
        EXPECT_FALSE(it->second.first.empty()) << k << " DE";
        EXPECT_FALSE(it->second.second.empty()) << k << " EN";
    }
}

// Finds a file in a folder ignoring case, as the program does.
std::filesystem::path FindIgnoringCase(const std::filesystem::path& folder, const std::string& name)
{
    auto lower = [](std::string s) {
        std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
        return s;
    };
    // With the error code, a folder that cannot be opened gives an empty loop and so an empty
    // path, not an exception.
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec))
        if (lower(entry.path().filename().string()) == lower(name))
            return entry.path();
    return {};
}

// Width and height of a BMP file from its header; (0, 0) when it is none.
std::pair<int, int> BitmapSize(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    unsigned char header[26] = {};
    // 26 bytes reach just to the end of the height field. A shorter or unreadable file counts as
    // no bitmap, like one without the BM mark.
    if (!in.read(reinterpret_cast<char*>(header), sizeof header) || header[0] != 'B' || header[1] != 'M')
        return {0, 0};
    // Puts four bytes together with the lowest first: 18 00 00 00 in hex gives 24.
    auto le32 = [&](int at) { return header[at] | header[at + 1] << 8 | header[at + 2] << 16 | header[at + 3] << 24; };
    const int height = le32(22);
    // A BMP stored from top to bottom has a negative height, so the sign is dropped.
    return {le32(18), height < 0 ? -height : height};
}

TEST_F(ShippedCatalogue, EverySymbolHasItsBitmaps)
{
    const std::filesystem::path folder = VISTEL_TEST_BITMAPS;
    char name[32];
    std::vector<std::string> names = {"ICON_ASI.bmp", "AND.bmp"};
    // Runs over every number up to the highest key, including numbers without a row. Each needs
    // the plain picture and its D, G and R variants: 7 stands for ICON_0007.bmp, ICON_0007D.bmp
    // and so on.
    for (int i = 0; i <= catalogue_->GetMaxIconIndex(); ++i) {
        for (const char* suffix : {"", "D", "G", "R"}) {
            std::snprintf(name, sizeof name, "ICON_%04d%s.bmp", i, suffix);
            names.push_back(name);
        }
    }
    for (const std::string& n : names) {
        const std::filesystem::path file = FindIgnoringCase(folder, n);
        ASSERT_FALSE(file.empty()) << n;
        // A file that is no bitmap comes back as (0, 0) and fails here too.
        EXPECT_EQ(BitmapSize(file), std::make_pair(24, 24)) << n;
    }
}

}  // namespace
