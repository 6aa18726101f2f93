/*
 * Tests the device catalogue and its loader on a small table with known contents. The fixture
 * writes kRows into a temporary database, loads it and hands the catalogue to the lookup tests,
 * whose expected values can be read off those rows. The remaining tests cover the record layout, a
 * catalogue without a table, failing loads and the reading of single cells. Row order is part of
 * the test data, because lookups take the first match and lists keep the stored order.
 */
#include <gtest/gtest.h>

#include <cstddef>

#include "CatalogueLoader.h"
#include "DeviceCatalogue.h"
#include "TestDatabase.h"

using catalogue_test::Cell;
using catalogue_test::TestDatabase;

namespace {

// Columns in the order of the rows below; "" in a row is an empty (NULL) cell.
const std::vector<std::string> kColumns = {
    "Group",   "Type",    "SubType",   "IconIndex", "IconIndex1", "Test",      "Ack",
    "Time",    "Min",     "Max",       "Value",     "P01_min",    "P01_max",   "P01_value",
    "P02_min", "P02_max", "P02_value", "P03_min",   "P03_max",    "P03_value", "Note",
};

// An empty string becomes an empty optional, which TestDatabase stores as NULL. An empty text cell
// therefore cannot be written this way.
std::vector<Cell> Row(std::initializer_list<const char*> cells)
{
    std::vector<Cell> row;
    for (const char* cell : cells)
        row.push_back(*cell ? Cell(cell) : std::nullopt);
    return row;
}

// Each group of rows serves a lookup rule. Key 9 occurs in groups 20 and 50 and as the alias of
// symbol 12. The row of key 63 has no limits, so an answer with limits must come from key 48. Key
// 59 has a type 22 after its type 21 to show where its list ends. The last row holds a cell that
// is no number and two with signs.
const std::vector<std::vector<Cell>> kRows = {
    //   Group Type Sub Icon Icon1 Test Ack Time Min  Max   Value P01...........   P02..........   P03..........  Note
    Row({"20", "21", "1", "9", "", "2", "2", "2", "20", "6000", "600", "", "", "", "", "", "", "", "", "", "door"}),
    Row({"20", "20", "1", "9", "", "2", "2", "0", "", "", "", "", "", "", "", "", "", "", "", "", "door forced"}),
    Row({"20", "30", "0", "12", "9", "2", "2", "2", "20", "6000", "600", "20", "2000", "200", "", "", "", "20", "2000",
         "200", "door, own symbol"}),
    Row({"20", "22", "0", "9", "", "2", "2", "0", "", "", "", "", "", "", "", "", "", "", "", "", "door independent"}),
    Row({"50", "21", "1", "9", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "other group"}),
    Row({"60", "62", "0", "48", "", "", "", "2", "10", "1000", "60", "", "", "", "", "", "", "", "", "", "EDM"}),
    Row({"60", "62", "0", "63", "", "", "", "2", "", "", "", "", "", "", "", "", "", "", "", "", "EDM ?"}),
    Row({"20", "20", "1", "59", "", "2", "2", "0", "", "", "", "", "", "", "", "", "", "", "", "", "legacy"}),
    Row({"20", "21", "1", "59", "", "2", "2", "2", "", "", "", "", "", "", "", "", "", "", "", "", "legacy, stop"}),
    Row({"20", "22", "0", "59", "", "2", "2", "0", "", "", "", "", "", "", "", "", "", "", "", "", "after stop"}),
    Row({"40", "45", "0", "23", "", "0", "0", "2", "200", "60000", "30000", "0", "6000", "0", "0", "1000", "500",
         "0", "1000", "500", "muting"}),
    Row({"40", "43", "1", "20", "", "", "", "2", "x", "+7", "-3", "", "", "", "", "", "", "", "", "", "odd cells"}),
};

// Writes and loads the table anew for each test, so no test depends on another. The file goes when
// db_ is destroyed.
class CatalogueFromDatabase : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(db_.Write("devices", kColumns, kRows));
        std::string error;
        auto loaded = catalogue::LoadDeviceCatalogue(db_.Path(), &error);
        // Fatal, so that a failed load is reported once with its message and the lookups do not
        // run on a closed catalogue.
        ASSERT_TRUE(loaded) << error;
        catalogue_ = std::move(*loaded);
    }

    TestDatabase db_{"catalogue-lookups"};
    DeviceCatalogue catalogue_;
};

TEST(StDeviceData, FieldsInTableOrder)
{
    // Dialogs keep copies of the record; the fields keep the order and widths of the catalogue.
    EXPECT_LT(offsetof(StDeviceData, IconIndex), offsetof(StDeviceData, Group));
    EXPECT_LT(offsetof(StDeviceData, SubType), offsetof(StDeviceData, Test));
    EXPECT_LT(offsetof(StDeviceData, Time), offsetof(StDeviceData, Min));
    EXPECT_LT(offsetof(StDeviceData, Value), offsetof(StDeviceData, P01_min));
    EXPECT_LT(offsetof(StDeviceData, P02_value), offsetof(StDeviceData, P03_min));
    // The options take one byte, the times four; a maximum such as 60000 would not fit into a
    // signed 16-bit field.
    EXPECT_EQ(sizeof(StDeviceData::Test), 1u);
    EXPECT_EQ(sizeof(StDeviceData::P03_value), 4u);
}

TEST_F(CatalogueFromDatabase, ReadsEveryRowInStoredOrder)
{
    // Has to stop the test on a wrong count, as the lines below index the rows.
    ASSERT_EQ(catalogue_.Rows().size(), kRows.size());
    EXPECT_TRUE(catalogue_.IsOpen());
    EXPECT_EQ(catalogue_.Rows()[0].Data.Type, 21);
    EXPECT_EQ(catalogue_.Rows()[2].IconIndex1, 9);
    EXPECT_EQ(catalogue_.Rows()[4].Data.Group, 50);
}

TEST_F(CatalogueFromDatabase, GetDeviceData)
{
    struct Case {
        int key, type;
        int icon, group, min, max, value;
        const char* what;
    };
    // A miss is expected as icon -1 with zeros. The pair (9, 45) is one, although both numbers
    // occur in the table: key and type have to match in the same row.
    const Case cases[] = {
        {9, 21, 9, 20, 20, 6000, 600, "found by IconIndex"},
        {9, 30, 12, 20, 20, 6000, 600, "found through IconIndex1: the row's own IconIndex"},
        {12, 30, 12, 20, 20, 6000, 600, "the same row by its IconIndex"},
        {9, 20, 9, 20, 0, 0, 0, "empty cells read as 0"},
        {63, 62, 48, 60, 10, 1000, 60, "key 63 of type 62 answers with the row of key 48"},
        {48, 62, 48, 60, 10, 1000, 60, "key 48 itself"},
        {20, 43, 20, 40, 0, 7, -3, "a text cell reads as 0, signs are read"},
        {9, 45, -1, 0, 0, 0, 0, "key and type of different rows"},
        {99, 21, -1, 0, 0, 0, 0, "unknown key"},
        {0, 21, 9, 20, 20, 6000, 600, "an empty IconIndex1 is alias 0: key 0 finds the first row of the type"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const StDeviceData d = catalogue_.GetDeviceData(c.key, c.type);
        EXPECT_EQ(d.IconIndex, c.icon);
        EXPECT_EQ(d.Group, c.group);
        EXPECT_EQ(d.Min, c.min);
        EXPECT_EQ(d.Max, c.max);
        EXPECT_EQ(d.Value, c.value);
        // On a miss the fields outside the case table have to be 0 as well.
        if (c.icon == -1) {
            EXPECT_EQ(d.Type, 0);
            EXPECT_EQ(d.Test, 0);
            EXPECT_EQ(d.P03_value, 0);
        }
    }
}

TEST_F(CatalogueFromDatabase, GetDeviceDataCopiesEveryField)
{
    // The muting row fills most of the time fields, so a field that is left out or swapped shows
    // up.
    const StDeviceData d = catalogue_.GetDeviceData(23, 45);
    EXPECT_EQ(d.Group, 40);
    EXPECT_EQ(d.Type, 45);
    EXPECT_EQ(d.SubType, 0);
    EXPECT_EQ(d.Time, 2);
    EXPECT_EQ(d.Min, 200);
    EXPECT_EQ(d.Max, 60000);
    EXPECT_EQ(d.Value, 30000);
    EXPECT_EQ(d.P01_max, 6000);
    EXPECT_EQ(d.P02_max, 1000);
    EXPECT_EQ(d.P02_value, 500);
    EXPECT_EQ(d.P03_max, 1000);
    EXPECT_EQ(d.P03_value, 500);

    // The muting row has 0 in SubType, Test and Ack, which could not be told from a field that was
    // not copied; the door row has values there.
    const StDeviceData door = catalogue_.GetDeviceData(9, 21);
    EXPECT_EQ(door.SubType, 1);
    EXPECT_EQ(door.Test, 2);
    EXPECT_EQ(door.Ack, 2);
}

TEST_F(CatalogueFromDatabase, OtherLookups)
{
    // The highest key belongs to the row (63, 62), which stands in the middle of the table, so the
    // last row is not enough.
    EXPECT_EQ(catalogue_.GetMaxIconIndex(), 63);
    EXPECT_EQ(catalogue_.GetPrimaryIconIndex(9, 30), 12) << "the row whose alias is the key";
    EXPECT_EQ(catalogue_.GetPrimaryIconIndex(9, 21), 9) << "no alias: the key itself";
    // Key 12 is no row's alias, so it comes back unchanged, although its own row has the alias 9.
    EXPECT_EQ(catalogue_.GetPrimaryIconIndex(12, 30), 12);
}

TEST_F(CatalogueFromDatabase, GetTypesOfGroup)
{
    struct Case {
        int key, group;
        std::vector<std::string> types;
        const char* what;
    };
    // For key 59 the rows are 20, 21, 22: the list ends at 21, so the 22 behind it is not reached
    // either. For key 9 the 30 comes from the row of symbol 12 through its alias.
    const Case cases[] = {
        {9, 20, {"21", "20", "30", "22"}, "catalogue order, aliases included, group 50 left out"},
        {9, 50, {"21"}, "any group is compared"},
        {12, 20, {"30"}, "by the row's own key"},
        {59, 20, {"20"}, "the legacy key stops before its first kind other than 20"},
        {77, 20, {}, "no row: an empty list"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The old entry must be gone afterwards, even when no row matches and the call still
        // returns true.
        std::vector<std::string> list = {"stale"};
        EXPECT_TRUE(catalogue_.GetTypesOfGroup(c.key, c.group, list));
        EXPECT_EQ(list, c.types);
    }
}

// A catalogue without a table differs from an open one without rows: GetTypesOfGroup returns false
// and leaves the caller's list as it was. The other lookups give their usual answers for a miss.
TEST(ClosedCatalogue, AnswersWithoutTable)
{
    const DeviceCatalogue closed;
    EXPECT_FALSE(closed.IsOpen());
    EXPECT_EQ(closed.GetDeviceData(9, 21).IconIndex, -1);
    // The redirection from key 63 to 48 must also end in a plain miss.
    EXPECT_EQ(closed.GetDeviceData(63, 62).IconIndex, -1);
    EXPECT_EQ(closed.GetMaxIconIndex(), 0);
    EXPECT_EQ(closed.GetPrimaryIconIndex(9, 30), 9);
    std::vector<std::string> list = {"kept"};
    EXPECT_FALSE(closed.GetTypesOfGroup(9, 20, list));
    EXPECT_EQ(list, std::vector<std::string>{"kept"});

    const DeviceCatalogue empty(std::vector<DeviceRow>{});
    EXPECT_TRUE(empty.IsOpen());
    EXPECT_EQ(empty.GetMaxIconIndex(), 0);
}

TEST(CatalogueLoader, FailsWithoutFileOrTable)
{
    std::string error;
    EXPECT_FALSE(catalogue::LoadDeviceCatalogue("/nonexistent/SPRACHEN3.MDB", &error));
    EXPECT_FALSE(error.empty());

    TestDatabase db("catalogue-no-table");
    // The file is a valid database with another table, so this load gets past opening it and fails
    // on the missing table.
    ASSERT_TRUE(db.Write("trans", {"Item", "DE"}, {Row({"OKBtn", "OK"})}));
    // Cleared so that the text checked below comes from the second failure.
    error.clear();
    EXPECT_FALSE(catalogue::LoadDeviceCatalogue(db.Path(), &error));
    EXPECT_NE(error.find("devices"), std::string::npos);
}

TEST(CatalogueLoader, ReadIntField)
{
    // The table is built by hand, so the cell reader is tested without a database.
    vistel::db::Table table;
    table.columns = {"Group", "min"};
    const std::vector<Cell> row = {Cell("40"), std::nullopt};
    EXPECT_EQ(catalogue::ReadIntField(table, &row, "group"), 40) << "column names ignore case";
    EXPECT_EQ(catalogue::ReadIntField(table, &row, "Min"), 0) << "NULL";
    EXPECT_EQ(catalogue::ReadIntField(table, &row, "Max"), 0) << "missing column";
    EXPECT_EQ(catalogue::ReadIntField(table, nullptr, "Group"), 0) << "no row";
    const std::vector<Cell> shortRow = {Cell("40")};
    EXPECT_EQ(catalogue::ReadIntField(table, &shortRow, "Min"), 0) << "row shorter than the columns";
    // The whole cell has to be a number: 12abc gives 0, not 12.
    const std::vector<Cell> odd = {Cell("12abc"), Cell("")};
    EXPECT_EQ(catalogue::ReadIntField(table, &odd, "Group"), 0);
    EXPECT_EQ(catalogue::ReadIntField(table, &odd, "Min"), 0);
}

}  // namespace
