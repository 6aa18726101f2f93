/*
 * Checks the read-only database class against real SQLite files. Tests that need a database build
 * it through the plain sqlite3 API and close that connection before Database::OpenReadOnly sees
 * the file, so the class under test has no part in making its own input. The failure test offers a
 * missing file, a text file and a folder instead. The fixture gives each test a fresh folder and
 * removes it afterwards.
 */
#include "Database.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;
using vistel::db::Database;

namespace {

class DatabaseTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Test name and process id together keep parallel runs out of each other's folder;
        // leftovers of an earlier process with the same id are cleared below.
        dir_ = fs::temp_directory_path() /
               ("db_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "_" +
                std::to_string(getpid()));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    fs::path Make(const std::string& sql)
    {
        const fs::path p = dir_ / "test.db";
        sqlite3* db = nullptr;
        sqlite3_open(p.c_str(), &db);
        char* msg = nullptr;
        // EXPECT and not ASSERT, because the ASSERT macros return without a value and this
        // function has to return a path.
        EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &msg), SQLITE_OK) << (msg ? msg : "");
        sqlite3_free(msg);
        sqlite3_close(db);
        return p;
    }

    fs::path dir_;
};

TEST_F(DatabaseTest, ReadsColumnsAndCellsInStoredOrder)
{
    // The items go in as Z, A, M, so a reader that sorted them would be caught.
    auto path = Make(
        "CREATE TABLE trans (Item TEXT, DE TEXT, EN TEXT, Num INTEGER);"
        "INSERT INTO trans VALUES ('Z', 'zwölf', NULL, 12);"
        "INSERT INTO trans VALUES ('A', '', 'empty DE', NULL);"
        "INSERT INTO trans VALUES ('M', 'mit\nZeile', 'x', -3);");
    auto db = Database::OpenReadOnly(path.string());
    ASSERT_TRUE(db);
    auto t = db->ReadTable("trans");
    ASSERT_TRUE(t);
    EXPECT_EQ(t->columns, (std::vector<std::string>{"Item", "DE", "EN", "Num"}));
    using Row = std::vector<std::optional<std::string>>;
    ASSERT_EQ(t->rows.size(), 3u);
    // Cells arrive as text whatever their column type: the integer 12 is read as "12".
    EXPECT_EQ(t->rows[0], (Row{"Z", "zwölf", std::nullopt, "12"}));
    // An empty text stays an empty text; only SQL NULL has no value.
    EXPECT_EQ(t->rows[1], (Row{"A", "", "empty DE", std::nullopt}));
    EXPECT_EQ(t->rows[2], (Row{"M", "mit\nZeile", "x", "-3"}));
    // The lookup ignores case and counts from 0, so "en" finds EN at 2; -1 means no such column.
    EXPECT_EQ(t->ColumnIndex("en"), 2);
    EXPECT_EQ(t->ColumnIndex("FR"), -1);
}

TEST_F(DatabaseTest, TablesAreFoundIgnoringCaseAndMissingOnesGiveNoValue)
{
    // Both names work only if the reader quotes them: Group is an SQL keyword, and the other table
    // is really called we"ird, its quote doubled in SQL. ReadTable gets the plain name.
    auto path = Make("CREATE TABLE Devices (\"Group\" INTEGER); CREATE TABLE \"we\"\"ird\" (a);"
                     "INSERT INTO \"we\"\"ird\" VALUES (1);");
    auto db = Database::OpenReadOnly(path.string());
    ASSERT_TRUE(db);
    EXPECT_TRUE(db->HasTable("devices"));
    EXPECT_FALSE(db->HasTable("hints"));
    EXPECT_FALSE(db->ReadTable("hints"));
    // An empty table still gives a result with its columns, unlike the missing table above, which
    // gives none.
    auto empty = db->ReadTable("DEVICES");
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->columns, std::vector<std::string>{"Group"});
    EXPECT_TRUE(empty->rows.empty());
    auto weird = db->ReadTable("we\"ird");
    ASSERT_TRUE(weird);
    EXPECT_EQ(weird->rows.size(), 1u);
}

TEST_F(DatabaseTest, OpeningFailsWithAReasonAndCreatesNothing)
{
    std::string error;
    EXPECT_FALSE(Database::OpenReadOnly((dir_ / "missing.db").string(), &error));
    EXPECT_FALSE(error.empty());
    // SQLite creates a missing file on a plain open, so this guards the read-only open mode.
    EXPECT_FALSE(fs::exists(dir_ / "missing.db"));

    // SQLite does not look at the content when it merely opens a file, so a refusal here needs a
    // first read within OpenReadOnly.
    std::ofstream(dir_ / "text.db") << "this is not a database, just some text that is long enough";
    error.clear();
    EXPECT_FALSE(Database::OpenReadOnly((dir_ / "text.db").string(), &error));
    EXPECT_FALSE(error.empty());

    EXPECT_FALSE(Database::OpenReadOnly(dir_.string(), &error));
}

TEST_F(DatabaseTest, TheFileStaysUnchanged)
{
    auto path = Make("CREATE TABLE trans (Item TEXT); INSERT INTO trans VALUES ('A');");
    const auto before = fs::last_write_time(path);
    const auto size = fs::file_size(path);
    {
        // The inner scope destroys the database object first, so the checks below also cover
        // anything written on closing.
        auto db = Database::OpenReadOnly(path.string());
        ASSERT_TRUE(db);
        ASSERT_TRUE(db->ReadTable("trans"));
    }
    EXPECT_EQ(fs::last_write_time(path), before);
    EXPECT_EQ(fs::file_size(path), size);
    EXPECT_FALSE(fs::exists(path.string() + "-journal"));
}

}  // namespace
