#include "LangDbBuilder.h"

#include <sqlite3.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <system_error>
#include <vector>

namespace vistel::langdb {

namespace fs = std::filesystem;

namespace {

enum class Kind { Keyed, Numbers };

struct TableSpec {
    const char* name;
    Kind kind;
    // Columns of the table when no source file exists.
    std::vector<std::string> defaultColumns;
};

const std::vector<TableSpec>& Tables()
{
    static const std::vector<TableSpec> tables = {
        {"trans", Kind::Keyed, {"Item", "DE", "EN"}},
        {"hints", Kind::Keyed, {"Item", "DE", "EN"}},
        {"devices",
         Kind::Numbers,
         {"Group", "Type", "SubType", "IconIndex", "IconIndex1", "Test", "Ack", "Time", "Min", "Max", "Value",
          "P01_min", "P01_max", "P01_value", "P02_min", "P02_max", "P02_value", "P03_min", "P03_max", "P03_value"}},
    };
    return tables;
}

using Cell = std::optional<std::string>;

struct Row {
    std::string where;  // "file:line" for messages
    std::vector<Cell> cells;
};

struct TableData {
    std::vector<std::string> columns;
    std::vector<Row> rows;
};

std::string Lower(std::string s)
{
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

bool ValidUtf8(const std::string& s)
{
    std::size_t i = 0;
    while (i < s.size()) {
        const auto c = static_cast<unsigned char>(s[i]);
        int extra;
        unsigned min;
        if (c < 0x80) { ++i; continue; }
        if ((c & 0xE0) == 0xC0) { extra = 1; min = 0x80; }
        else if ((c & 0xF0) == 0xE0) { extra = 2; min = 0x800; }
        else if ((c & 0xF8) == 0xF0) { extra = 3; min = 0x10000; }
        else return false;
        if (i + extra >= s.size()) return false;
        unsigned cp = c & (0x3F >> extra);
        for (int k = 1; k <= extra; ++k) {
            const auto d = static_cast<unsigned char>(s[i + k]);
            if ((d & 0xC0) != 0x80) return false;
            cp = (cp << 6) | (d & 0x3F);
        }
        if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
        i += extra + 1;
    }
    return true;
}

// Undoes the escapes of a cell; false on an unknown escape.
bool Unescape(const std::string& raw, std::string* out)
{
    out->clear();
    for (std::size_t i = 0; i < raw.size(); ++i) {
        if (raw[i] != '\\') { *out += raw[i]; continue; }
        if (i + 1 == raw.size()) return false;
        switch (raw[++i]) {
            case 'n': *out += '\n'; break;
            case 't': *out += '\t'; break;
            case '\\': *out += '\\'; break;
            default: return false;
        }
    }
    return true;
}

std::vector<std::string> SplitTabs(const std::string& line)
{
    std::vector<std::string> cells;
    std::size_t start = 0;
    for (;;) {
        const std::size_t tab = line.find('\t', start);
        cells.push_back(line.substr(start, tab == std::string::npos ? std::string::npos : tab - start));
        if (tab == std::string::npos) break;
        start = tab + 1;
    }
    return cells;
}

class Builder {
public:
    bool Failed() const { return !errors_.empty(); }
    std::string Errors() const { return errors_; }

    void Fail(const std::string& where, const std::string& what) { errors_ += where + ": " + what + "\n"; }

    // Reads one source file into the table; the first file fixes the columns.
    void ReadFile(const TableSpec& spec, const fs::path& file, TableData* table, bool first)
    {
        std::ifstream in(file, std::ios::binary);
        std::stringstream buffer;
        buffer << in.rdbuf();
        if (!in) {
            Fail(file.string(), "cannot be read");
            return;
        }
        std::string text = buffer.str();
        if (text.rfind("\xEF\xBB\xBF", 0) == 0) text.erase(0, 3);
        if (!ValidUtf8(text)) {
            Fail(file.string(), "is not valid UTF-8");
            return;
        }
        std::vector<std::string> lines;
        {
            std::size_t start = 0;
            while (start < text.size()) {
                std::size_t nl = text.find('\n', start);
                if (nl == std::string::npos) nl = text.size();
                std::string line = text.substr(start, nl - start);
                if (!line.empty() && line.back() == '\r') line.pop_back();
                lines.push_back(std::move(line));
                start = nl + 1;
            }
        }
        if (lines.empty() || lines[0].empty()) {
            Fail(file.string() + ":1", "the first line must name the columns");
            return;
        }
        const std::vector<std::string> header = SplitTabs(lines[0]);
        if (!CheckHeader(spec, file.string() + ":1", header)) return;
        if (first) {
            table->columns = header;
        } else if (header != table->columns) {
            Fail(file.string() + ":1", "the columns differ from those of the table's other files");
            return;
        }
        for (std::size_t n = 1; n < lines.size(); ++n) {
            if (lines[n].empty()) continue;
            const std::string where = file.string() + ":" + std::to_string(n + 1);
            const std::vector<std::string> raw = SplitTabs(lines[n]);
            if (raw.size() > header.size()) {
                Fail(where, std::to_string(raw.size()) + " cells, but the table has " +
                                std::to_string(header.size()) + " columns");
                continue;
            }
            Row row{where, {}};
            bool ok = true;
            for (std::size_t c = 0; c < header.size(); ++c) {
                if (c >= raw.size() || raw[c].empty()) {
                    row.cells.emplace_back();
                    continue;
                }
                std::string value;
                if (!Unescape(raw[c], &value)) {
                    Fail(where, "unknown escape in column \"" + header[c] + "\" (use \\n, \\t or \\\\)");
                    ok = false;
                }
                row.cells.emplace_back(std::move(value));
            }
            if (ok) table->rows.push_back(std::move(row));
        }
    }

    void CheckKeys(const TableData& table)
    {
        std::map<std::string, std::string> seen;  // lower-case key -> where
        for (const Row& row : table.rows) {
            if (!row.cells[0]) {
                Fail(row.where, "the key is empty");
                continue;
            }
            auto [it, inserted] = seen.emplace(Lower(*row.cells[0]), row.where);
            if (!inserted) Fail(row.where, "key \"" + *row.cells[0] + "\" is already defined at " + it->second);
        }
    }

    bool CheckHeader(const TableSpec& spec, const std::string& where, const std::vector<std::string>& header)
    {
        if (spec.kind == Kind::Keyed && header.size() < 2) {
            Fail(where, "a key column and at least one language column are needed");
            return false;
        }
        std::map<std::string, int> names;
        for (const std::string& name : header) {
            if (name.empty()) {
                Fail(where, "a column has no name");
                return false;
            }
            if (++names[Lower(name)] > 1) {
                Fail(where, "column \"" + name + "\" appears twice");
                return false;
            }
        }
        return true;
    }

private:
    std::string errors_;
};

std::string Quote(const std::string& name)
{
    std::string q = "\"";
    for (char c : name) {
        if (c == '"') q += '"';
        q += c;
    }
    return q + "\"";
}

std::optional<long long> WholeNumber(const std::string& s)
{
    const char* begin = s.data();
    const char* end = s.data() + s.size();
    if (begin != end && *begin == '+') ++begin;
    long long v = 0;
    auto [p, ec] = std::from_chars(begin, end, v);
    if (ec != std::errc() || p != end || begin == end) return std::nullopt;
    return v;
}

class Writer {
public:
    explicit Writer(const fs::path& path)
    {
        if (sqlite3_open_v2(path.string().c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) !=
            SQLITE_OK)
            Note("cannot create " + path.string());
    }
    ~Writer() { sqlite3_close(db_); }

    bool Exec(const std::string& sql)
    {
        char* msg = nullptr;
        if (sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &msg) != SQLITE_OK) {
            Note(std::string(msg ? msg : "SQLite error") + " in: " + sql);
            sqlite3_free(msg);
            return false;
        }
        return true;
    }

    bool WriteTable(const TableSpec& spec, const TableData& data)
    {
        const char* type = spec.kind == Kind::Keyed ? " TEXT" : " INTEGER";
        std::string create = "CREATE TABLE " + Quote(spec.name) + " (";
        std::string insert = "INSERT INTO " + Quote(spec.name) + " VALUES (";
        for (std::size_t c = 0; c < data.columns.size(); ++c) {
            create += (c ? ", " : "") + Quote(data.columns[c]) + type;
            insert += c ? ", ?" : "?";
        }
        if (!Exec(create + ")")) return false;
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db_, (insert + ")").c_str(), -1, &st, nullptr) != SQLITE_OK) {
            Note(sqlite3_errmsg(db_));
            return false;
        }
        bool ok = true;
        for (const Row& row : data.rows) {
            sqlite3_reset(st);
            for (std::size_t c = 0; c < row.cells.size(); ++c) {
                const int i = static_cast<int>(c) + 1;
                const Cell& cell = row.cells[c];
                std::optional<long long> number;
                if (cell && spec.kind == Kind::Numbers) number = WholeNumber(*cell);
                if (!cell)
                    sqlite3_bind_null(st, i);
                else if (number)
                    sqlite3_bind_int64(st, i, *number);
                else
                    sqlite3_bind_text(st, i, cell->data(), static_cast<int>(cell->size()), SQLITE_TRANSIENT);
            }
            if (sqlite3_step(st) != SQLITE_DONE) {
                Note(row.where + ": " + sqlite3_errmsg(db_));
                ok = false;
                break;
            }
        }
        sqlite3_finalize(st);
        if (ok && spec.kind == Kind::Keyed) {
            // Index names are global in SQLite, so each table's "ItemIndex" carries the table's name.
            ok = Exec("CREATE UNIQUE INDEX " + Quote(std::string(spec.name) + "_ItemIndex") + " ON " +
                      Quote(spec.name) + " (" + Quote(data.columns[0]) + " COLLATE NOCASE)");
        }
        return ok;
    }

    bool Ok() const { return errors_.empty() && db_; }
    const std::string& Errors() const { return errors_; }

private:
    void Note(const std::string& s) { errors_ += s + "\n"; }
    sqlite3* db_ = nullptr;
    std::string errors_;
};

}  // namespace

bool BuildLanguageDatabase(const fs::path& sourceDir, const fs::path& outputPath, std::string* error)
{
    Builder builder;
    std::error_code ec;
    if (!fs::is_directory(sourceDir, ec)) builder.Fail(sourceDir.string(), "is not a folder");

    // A folder that names no table would lose its rows without a word.
    if (!builder.Failed()) {
        for (const auto& entry : fs::directory_iterator(sourceDir, ec)) {
            const std::string name = entry.path().filename().string();
            const bool known = std::any_of(Tables().begin(), Tables().end(),
                                           [&](const TableSpec& t) { return name == t.name; });
            if (entry.is_directory() && !known) builder.Fail(entry.path().string(), "is not a table of the database");
        }
    }

    std::vector<TableData> tables;
    for (const TableSpec& spec : Tables()) {
        TableData data;
        std::vector<fs::path> files;
        const fs::path dir = sourceDir / spec.name;
        if (fs::is_directory(dir, ec)) {
            for (const auto& entry : fs::directory_iterator(dir, ec))
                if (entry.is_regular_file() && entry.path().extension() == ".tsv") files.push_back(entry.path());
        }
        std::sort(files.begin(), files.end(),
                  [](const fs::path& a, const fs::path& b) { return a.filename() < b.filename(); });
        for (std::size_t i = 0; i < files.size(); ++i) builder.ReadFile(spec, files[i], &data, i == 0);
        if (files.empty()) data.columns = spec.defaultColumns;
        if (spec.kind == Kind::Keyed) builder.CheckKeys(data);
        tables.push_back(std::move(data));
    }
    if (builder.Failed()) {
        if (error) *error = builder.Errors();
        return false;
    }

    const fs::path temp = outputPath.string() + ".tmp";
    fs::remove(temp, ec);
    bool ok;
    std::string writeErrors;
    {
        Writer writer(temp);
        ok = writer.Ok() && writer.Exec("BEGIN");
        for (std::size_t i = 0; ok && i < tables.size(); ++i) ok = writer.WriteTable(Tables()[i], tables[i]);
        ok = ok && writer.Exec("COMMIT");
        writeErrors = writer.Errors();
    }
    if (ok) {
        fs::rename(temp, outputPath, ec);
        if (ec) {
            ok = false;
            writeErrors += "cannot replace " + outputPath.string() + ": " + ec.message() + "\n";
        }
    }
    if (!ok) {
        fs::remove(temp, ec);
        if (error) *error = writeErrors;
    }
    return ok;
}

}  // namespace vistel::langdb
