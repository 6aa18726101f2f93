#pragma once
// Read-only access to an SQLite database file: whole tables as text cells.
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace vistel::db {

struct Table {
    std::vector<std::string> columns;
    // One entry per row, one cell per column; no value for an SQL NULL.
    std::vector<std::vector<std::optional<std::string>>> rows;

    // Index of a column by name, ignoring case; -1 when absent.
    int ColumnIndex(const std::string& name) const;
};

class Database {
public:
    // Opens the file read-only; never creates it. Empty result and a reason on failure.
    static std::unique_ptr<Database> OpenReadOnly(const std::string& path, std::string* error = nullptr);
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    bool HasTable(const std::string& name) const;
    // All rows in their stored order (rowid). No value when the table is missing or unreadable.
    // Table names are the program's constants, never user input; they are quoted anyway.
    std::optional<Table> ReadTable(const std::string& name) const;

private:
    explicit Database(void* handle) : handle_(handle) {}
    void* handle_;
};

}  // namespace vistel::db
