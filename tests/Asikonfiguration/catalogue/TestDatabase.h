/*
 * Ties a temporary SQLite file to the life of an object: the constructor picks the path, Write
 * fills the file, Path names it for the loader, and the destructor deletes it. Write closes its
 * own connection before it returns, so a reader can open the file afterwards.
 */
#pragma once
// Writes a small "devices" table into a fresh SQLite file for the catalogue tests.
#include <sqlite3.h>
#include <unistd.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace catalogue_test {

using Cell = std::optional<std::string>;

class TestDatabase {
public:
    explicit TestDatabase(const std::string& name)
        : path_(std::filesystem::temp_directory_path() / (name + "-" + std::to_string(::getpid()) + ".db"))
    {
        // A file left by an earlier run would make CREATE TABLE fail.
        std::filesystem::remove(path_);
    }
    ~TestDatabase() { std::filesystem::remove(path_); }

    std::string Path() const { return path_.string(); }

    // Creates the table with these columns and rows; an empty optional is NULL.
    bool Write(const std::string& table, const std::vector<std::string>& columns,
               const std::vector<std::vector<Cell>>& rows) const
    {
        sqlite3* db = nullptr;
        if (sqlite3_open(path_.c_str(), &db) != SQLITE_OK) {
            // SQLite usually hands out a handle even when opening fails, and it has to be closed
            // too.
            sqlite3_close(db);
            return false;
        }
        // The quotes are needed because a column may be named like an SQL keyword, such as Group.
        std::string create = "CREATE TABLE \"" + table + "\" (";
        std::string insert = "INSERT INTO \"" + table + "\" VALUES (";
        for (std::size_t i = 0; i < columns.size(); ++i) {
            create += (i ? ", \"" : "\"") + columns[i] + "\"";
            insert += i ? ", ?" : "?";
        }
        bool ok = sqlite3_exec(db, (create + ")").c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
        sqlite3_stmt* statement = nullptr;
        ok = ok && sqlite3_prepare_v2(db, (insert + ")").c_str(), -1, &statement, nullptr) == SQLITE_OK;
        for (const auto& row : rows) {
            if (!ok)
                break;
            // A statement that has been stepped must be reset before new values can be bound.
            sqlite3_reset(statement);
            for (std::size_t i = 0; i < columns.size(); ++i) {
                const int position = static_cast<int>(i) + 1;
                // Short rows are filled up with NULL.
                if (i >= row.size() || !row[i])
                    sqlite3_bind_null(statement, position);
                else
                    sqlite3_bind_text(statement, position, row[i]->c_str(), -1, SQLITE_TRANSIENT);
            }
            ok = sqlite3_step(statement) == SQLITE_DONE;
        }
        // Finalizing comes before closing, as an open statement keeps the connection busy; a null
        // statement is allowed.
        sqlite3_finalize(statement);
        sqlite3_close(db);
        return ok;
    }

private:
    std::filesystem::path path_;
};

}  // namespace catalogue_test
