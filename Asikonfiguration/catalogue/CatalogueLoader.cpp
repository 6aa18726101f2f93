/*
 * Turns the rows of a database table into a DeviceCatalogue. The path overload opens the file and
 * hands it to the other overload, which reads the table and converts each row through
 * ReadIntField. Bad cells become 0 and do not stop the load; only a database that cannot be opened
 * or a table that cannot be read leaves the result without a value.
 */
#include "CatalogueLoader.h"

#include <charconv>
#include <memory>

namespace catalogue {

int ReadIntField(const vistel::db::Table& table, const std::vector<std::optional<std::string>>* row,
                 std::string_view column)
{
    if (row == nullptr)
        return 0;
    const int index = table.ColumnIndex(std::string(column));
    if (index < 0 || static_cast<std::size_t>(index) >= row->size())
        return 0;
    const std::optional<std::string>& cell = (*row)[static_cast<std::size_t>(index)];
    if (!cell || cell->empty())
        return 0;
    const char* first = cell->data();
    const char* last = first + cell->size();
    // std::from_chars accepts a minus sign but no plus sign, so "+5" needs this step.
    if (*first == '+')
        ++first;
    int value = 0;
    const auto [end, error] = std::from_chars(first, last, value);
    // The whole cell must be consumed: "12a", "3.5" and numbers too large for int all give 0.
    if (error != std::errc() || end != last)
        return 0;
    return value;
}

std::optional<DeviceCatalogue> LoadDeviceCatalogue(const vistel::db::Database& database)
{
    std::optional<vistel::db::Table> table = database.ReadTable(kTableName);
    if (!table)
        return std::nullopt;
    std::vector<DeviceRow> rows;
    rows.reserve(table->rows.size());
    for (const auto& cells : table->rows) {
        auto field = [&](const char* name) { return ReadIntField(*table, &cells, name); };
        DeviceRow row;
        StDeviceData& d = row.Data;
        d.IconIndex = field("IconIndex");
        d.Group = field("Group");
        d.Type = field("Type");
        d.SubType = field("SubType");
        // The byte fields keep only the low eight bits, so a stored 256 would become 0.
        d.Test = static_cast<std::uint8_t>(field("Test"));
        d.Ack = static_cast<std::uint8_t>(field("Ack"));
        d.Time = static_cast<std::uint8_t>(field("Time"));
        d.Min = field("Min");
        d.Max = field("Max");
        d.Value = field("Value");
        d.P01_min = field("P01_min");
        d.P01_max = field("P01_max");
        d.P01_value = field("P01_value");
        d.P02_min = field("P02_min");
        d.P02_max = field("P02_max");
        d.P02_value = field("P02_value");
        d.P03_min = field("P03_min");
        d.P03_max = field("P03_max");
        d.P03_value = field("P03_value");
        row.IconIndex1 = field("IconIndex1");
        rows.push_back(row);
    }
    // A table without rows still yields a catalogue, just an empty one.
    return DeviceCatalogue(std::move(rows));
}

std::optional<DeviceCatalogue> LoadDeviceCatalogue(const std::string& databasePath, std::string* error)
{
    std::unique_ptr<vistel::db::Database> database = vistel::db::Database::OpenReadOnly(databasePath, error);
    if (!database)
        return std::nullopt;
    std::optional<DeviceCatalogue> result = LoadDeviceCatalogue(*database);
    // The other overload reports no reason, so the text is made here. A failed open has already
    // returned above, and error may be null.
    if (!result && error)
        *error = std::string("no readable table \"") + kTableName + "\" in " + databasePath;
    return result;
}

}  // namespace catalogue
