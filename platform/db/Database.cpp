#include "Database.h"

#include <sqlite3.h>

#include <strings.h>

namespace vistel::db {

namespace {
sqlite3* Db(void* h) { return static_cast<sqlite3*>(h); }

std::string QuoteIdentifier(const std::string& name)
{
    std::string q = "\"";
    for (char c : name) {
        if (c == '"') q += '"';
        q += c;
    }
    return q + "\"";
}
}  // namespace

int Table::ColumnIndex(const std::string& name) const
{
    for (std::size_t i = 0; i < columns.size(); ++i)
        if (strcasecmp(columns[i].c_str(), name.c_str()) == 0) return static_cast<int>(i);
    return -1;
}

std::unique_ptr<Database> Database::OpenReadOnly(const std::string& path, std::string* error)
{
    sqlite3* h = nullptr;
    int rc = sqlite3_open_v2(path.c_str(), &h, SQLITE_OPEN_READONLY, nullptr);
    if (rc == SQLITE_OK) {
        // A file that is not a database only fails on first use: ask once now.
        rc = sqlite3_exec(h, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr);
    }
    if (rc != SQLITE_OK) {
        if (error) *error = h ? sqlite3_errmsg(h) : sqlite3_errstr(rc);
        sqlite3_close(h);
        return nullptr;
    }
    return std::unique_ptr<Database>(new Database(h));
}

Database::~Database() { sqlite3_close(Db(handle_)); }

bool Database::HasTable(const std::string& name) const
{
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(Db(handle_), "SELECT 1 FROM sqlite_master WHERE type='table' AND name=?1 COLLATE NOCASE",
                           -1, &st, nullptr) != SQLITE_OK)
        return false;
    sqlite3_bind_text(st, 1, name.c_str(), -1, SQLITE_TRANSIENT);
    bool found = sqlite3_step(st) == SQLITE_ROW;
    sqlite3_finalize(st);
    return found;
}

std::optional<Table> Database::ReadTable(const std::string& name) const
{
    if (!HasTable(name)) return std::nullopt;
    sqlite3_stmt* st = nullptr;
    std::string sql = "SELECT * FROM " + QuoteIdentifier(name) + " ORDER BY rowid";
    if (sqlite3_prepare_v2(Db(handle_), sql.c_str(), -1, &st, nullptr) != SQLITE_OK) return std::nullopt;
    Table t;
    const int n = sqlite3_column_count(st);
    for (int i = 0; i < n; ++i) t.columns.emplace_back(sqlite3_column_name(st, i));
    int rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        auto& row = t.rows.emplace_back();
        row.reserve(n);
        for (int i = 0; i < n; ++i) {
            if (sqlite3_column_type(st, i) == SQLITE_NULL) {
                row.emplace_back();
            } else {
                auto text = reinterpret_cast<const char*>(sqlite3_column_text(st, i));
                row.emplace_back(std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(st, i))));
            }
        }
    }
    sqlite3_finalize(st);
    if (rc != SQLITE_DONE) return std::nullopt;
    return t;
}

}  // namespace vistel::db
