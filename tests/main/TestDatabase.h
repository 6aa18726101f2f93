/*
 * Gives the running test an empty folder of its own and builds a fresh SQLite file from a script,
 * reporting SQLite's error text when the script fails.
 */
#pragma once
// Small language databases for tests, written with plain SQL.
#include <sqlite3.h>

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>

inline std::filesystem::path TestFolder()
{
    // This is null outside a running test, so call it from a test body or SetUp().
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    auto dir = std::filesystem::temp_directory_path() /
               ("vistel_" + std::string(info->test_suite_name()) + "_" + info->name() + "_" +
                std::to_string(getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}

inline void WriteDatabase(const std::filesystem::path& path, const std::string& sql)
{
    std::filesystem::remove(path);
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    char* msg = nullptr;
    const int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &msg);
    // Copied and closed before the assertion, because a failing ASSERT_EQ leaves the function at
    // once.
    std::string error = msg ? msg : "";
    sqlite3_free(msg);
    sqlite3_close(db);
    ASSERT_EQ(rc, SQLITE_OK) << error;
}

#include <QString>
#include <ostream>

// Readable QStrings in failure messages.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
