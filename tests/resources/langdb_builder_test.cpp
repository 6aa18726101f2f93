/*
 * Builds language databases from small TSV trees and checks what ends up in them. Each test writes
 * its sources below src, runs Build and then reads the finished file through a read-only SQLite
 * connection. Faulty sources must make the build fail with a message that names the place, and
 * must leave an existing database as it was.
 */
#include "LangDbBuilder.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using vistel::langdb::BuildLanguageDatabase;

namespace {

class LangDbBuilderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Test name and process id keep test programs that run at the same time out of each
        // other's folders.
        root_ = fs::temp_directory_path() /
                ("langdb_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) +
                 "_" + std::to_string(getpid()));
        fs::remove_all(root_);
        fs::create_directories(root_ / "src");
    }
    void TearDown() override { fs::remove_all(root_); }

    void Write(const std::string& relative, const std::string& text)
    {
        const fs::path p = root_ / "src" / relative;
        fs::create_directories(p.parent_path());
        std::ofstream(p, std::ios::binary) << text;
    }
    // The database lies beside src, so the sources can be cleared without touching it.
    fs::path Out() const { return root_ / "SPRACHEN3.MDB"; }
    bool Build(std::string* error) { return BuildLanguageDatabase(root_ / "src", Out(), error); }

    // Rows of a query as text; SQL NULL shows as "<null>", and typeof() results as they are.
    std::vector<std::vector<std::string>> Query(const std::string& sql)
    {
        std::vector<std::vector<std::string>> rows;
        sqlite3* db = nullptr;
        EXPECT_EQ(sqlite3_open_v2(Out().c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
        sqlite3_stmt* st = nullptr;
        EXPECT_EQ(sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
        // A statement that failed to prepare is null; the loop is then skipped and the query gives
        // no rows.
        while (st && sqlite3_step(st) == SQLITE_ROW) {
            auto& row = rows.emplace_back();
            for (int i = 0; i < sqlite3_column_count(st); ++i) {
                auto t = reinterpret_cast<const char*>(sqlite3_column_text(st, i));
                row.push_back(sqlite3_column_type(st, i) == SQLITE_NULL ? "<null>" : t);
            }
        }
        // The statement goes first, because sqlite3_close refuses to close a connection that still
        // has one open.
        sqlite3_finalize(st);
        sqlite3_close(db);
        return rows;
    }

    fs::path root_;
};

using Rows = std::vector<std::vector<std::string>>;

TEST_F(LangDbBuilderTest, CellsRowsAndFilesKeepTheirMeaningAndOrder)
{
    // b.tsv is written first but sorts after a.tsv; CRLF, a byte-order mark and a missing
    // trailing cell are what text editors produce.
    Write("trans/b.tsv", "Item\tDE\tEN\nZ_KEY\tzwei\\nZeilen\tTab\\there\nA_LATE\tspät\n");
    // The empty DE cell of M_KEY becomes NULL and the blank line gives no row. In the file the
    // last cell reads \\server, an escaped backslash that is stored as \server.
    Write("trans/a.tsv", "\xEF\xBB\xBFItem\tDE\tEN\r\nM_KEY\t\tEnglish only\r\n\r\nB_KEY\tÄrger\t\\\\server\r\n");
    Write("hints/core.tsv", "Item\tDE\tEN\tFR\nStartItem\tStart\tStart\tDémarrer\n");
    std::string error;
    ASSERT_TRUE(Build(&error)) << error;

    // The row order is that of the file names, then of the lines within a file. A_LATE therefore
    // comes last, although its key sorts first.
    EXPECT_EQ(Query("SELECT Item, DE, EN FROM trans ORDER BY rowid"),
              (Rows{{"M_KEY", "<null>", "English only"},
                    {"B_KEY", "Ärger", "\\server"},
                    {"Z_KEY", "zwei\nZeilen", "Tab\there"},
                    {"A_LATE", "spät", "<null>"}}));
    EXPECT_EQ(Query("SELECT * FROM hints"), (Rows{{"StartItem", "Start", "Start", "Démarrer"}}));
    // The query is not limited to certain tables, so it also shows that devices has no index.
    EXPECT_EQ(Query("SELECT name, tbl_name FROM sqlite_master WHERE type='index' ORDER BY name"),
              (Rows{{"hints_ItemIndex", "hints"}, {"trans_ItemIndex", "trans"}}));
}

TEST_F(LangDbBuilderTest, DevicesStoreWholeNumbersAsIntegers)
{
    // The type is chosen per cell, not per column: in Note, x1 stays text while 1.5 becomes a
    // real. An empty cell is NULL, and +7 is stored as the integer 7.
    Write("devices/catalogue.tsv", "Group\tType\tMin\tNote\n1\t20\t-5\tx1\n2\t\t+7\t1.5\n");
    std::string error;
    ASSERT_TRUE(Build(&error)) << error;
    EXPECT_EQ(Query("SELECT typeof(\"Group\"), typeof(Type), Min, typeof(Min), typeof(Note) FROM devices"),
              (Rows{{"integer", "integer", "-5", "integer", "text"}, {"integer", "null", "7", "integer", "real"}}));
}

TEST_F(LangDbBuilderTest, TablesWithoutSourcesAreCreatedEmpty)
{
    Write("trans/core.tsv", "Item\tDE\tEN\nOKBtn\tOK\tOK\n");
    std::string error;
    ASSERT_TRUE(Build(&error)) << error;
    EXPECT_EQ(Query("SELECT count(*) FROM hints"), (Rows{{"0"}}));
    const Rows columns = Query("SELECT name FROM pragma_table_info('devices')");
    // Without a source file the devices table still has its full set of columns, so they do not
    // depend on a header line.
    ASSERT_EQ(columns.size(), 20u);
    EXPECT_EQ(columns.front()[0], "Group");
    EXPECT_EQ(columns[3][0], "IconIndex");
    EXPECT_EQ(columns.back()[0], "P03_value");
}

// One broken source tree: `files` maps a path below src to its content.
struct Fault {
    const char* name;
    std::map<std::string, std::string> files;
    std::vector<std::string> expected;  // pieces of the error text
};

TEST_F(LangDbBuilderTest, BadSourcesFailWithTheirPlaceAndKeepTheOldDatabase)
{
    const std::string header = "Item\tDE\tEN\n";
    const std::vector<Fault> faults = {
        {"key in two files",
         {{"trans/a.tsv", header + "TEXT_001\ta\ta\n"}, {"trans/b.tsv", header + "X\tx\tx\nTEXT_001\tb\tb\n"}},
         {"b.tsv:3", "TEXT_001", "a.tsv:2"}},
        {"key differing in case", {{"hints/a.tsv", header + "OKBtn\ta\ta\nokbtn\tb\tb\n"}}, {"a.tsv:3", "a.tsv:2"}},
        {"empty key", {{"trans/a.tsv", header + "\ta\tb\n"}}, {"a.tsv:2", "key is empty"}},
        {"too many cells", {{"trans/a.tsv", header + "K\ta\tb\tc\n"}}, {"a.tsv:2", "4 cells"}},
        {"other columns", {{"trans/a.tsv", header}, {"trans/b.tsv", "Item\tEN\tDE\n"}}, {"b.tsv:1", "columns"}},
        {"unknown escape", {{"trans/a.tsv", header + "K\tC:\\Daten\tb\n"}}, {"a.tsv:2", "escape"}},
        {"not UTF-8", {{"trans/a.tsv", header + "K\t\xE4rger\tb\n"}}, {"a.tsv", "UTF-8"}},
        {"no header", {{"trans/a.tsv", ""}}, {"a.tsv:1"}},
        {"column twice", {{"trans/a.tsv", "Item\tDE\tde\n"}}, {"a.tsv:1", "twice"}},
        {"unknown table", {{"device/a.tsv", "Group\n1\n"}}, {"device", "not a table"}},
    };
    for (const Fault& f : faults) {
        SCOPED_TRACE(f.name);
        // Files left from the previous case would add faults of their own.
        fs::remove_all(root_ / "src");
        fs::create_directories(root_ / "src");
        std::ofstream(Out()) << "old";
        for (const auto& [path, text] : f.files) Write(path, text);
        std::string error;
        EXPECT_FALSE(Build(&error));
        for (const std::string& piece : f.expected) EXPECT_NE(error.find(piece), std::string::npos) << error;
        std::ifstream in(Out());
        std::string kept((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_EQ(kept, "old");
        // A failed build must not leave its temporary file beside the database either.
        EXPECT_FALSE(fs::exists(Out().string() + ".tmp"));
    }
}

}  // namespace
