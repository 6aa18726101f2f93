// The start of the language service in a child process: a missing database or table shows
// its message and ends the process with exit code 1.

#include <filesystem>
#include <fstream>

#include "ChildProcess.h"
#include "TestDatabase.h"

namespace {

using test_support::ChildRun;

ChildRun Start(const QString& folder)
{
    return test_support::RunChild(VISTEL_START_PROBE, {folder});
}

TEST(LanguageStartTest, MissingDatabaseOrTableEndsWithItsMessage)
{
    const auto dir = TestFolder();
    const std::string both = "CREATE TABLE trans (Item TEXT, DE TEXT, EN TEXT);"
                             "INSERT INTO trans VALUES ('OKBtn', 'OK', 'OK');"
                             "CREATE TABLE hints (Item TEXT, DE TEXT, EN TEXT);";
    struct Case {
        const char* name;
        std::string sql;   // empty: no database file
        bool garbage;      // a file that is not a database
        QString message;   // empty: the start succeeds
    };
    const QString noFile = R"(message: caption "SPRACHEN3.MDB" text "Could not open data source file")";
    const Case cases[] = {
        {"no file", "", false, noFile},
        {"not a database", "", true, noFile},
        {"no table trans", "CREATE TABLE hints (Item TEXT, DE TEXT, EN TEXT);", false,
         R"(message: caption " " text "Could not open File:  trans")"},
        {"no table hints", "CREATE TABLE trans (Item TEXT, DE TEXT, EN TEXT);", false,
         R"(message: caption " " text "Could not open File:  hints")"},
        {"both tables", both, false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto folder = dir / c.name;
        std::filesystem::create_directories(folder);
        if (!c.sql.empty()) WriteDatabase(folder / "SPRACHEN3.MDB", c.sql);
        if (c.garbage) std::ofstream(folder / "SPRACHEN3.MDB") << std::string(4096, 'x');
        const ChildRun r = Start(QString::fromStdString(folder.string()));
        if (c.message.isEmpty()) {
            EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
            EXPECT_EQ(r.out.trimmed(), "started OK");
            EXPECT_EQ(r.err.indexOf("message:"), -1) << r.err.toStdString();
        } else {
            EXPECT_EQ(r.exitCode, 1);
            EXPECT_NE(r.err.indexOf(c.message), -1) << r.err.toStdString();
            EXPECT_EQ(r.err.count("message:"), 1) << "one message, then the end";
            EXPECT_EQ(r.out, "");
        }
    }
    std::filesystem::remove_all(dir);
}

TEST(LanguageStartTest, UnknownCommonFolderEndsLikeAMissingFile)
{
    const ChildRun r = Start("");
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.indexOf(R"(caption "SPRACHEN3.MDB" text "Could not open data source file")"), -1);
}

TEST(LanguageStartTest, TheBuiltDatabaseStartsTheService)
{
    const ChildRun r = Start(QString::fromStdString(std::filesystem::path(VISTEL_LANGUAGE_DATABASE).parent_path().string()));
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(r.out.trimmed(), "started OK");
}

}  // namespace
