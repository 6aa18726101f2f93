#pragma once
// Reads the table "devices" of the language database into a DeviceCatalogue.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Database.h"
#include "DeviceCatalogue.h"

namespace catalogue {

inline constexpr const char* kTableName = "devices";

// Integer value of a column in one row; 0 for NULL, a missing column, no row or a cell
// that is not a whole number.
int ReadIntField(const vistel::db::Table& table, const std::vector<std::optional<std::string>>* row,
                 std::string_view column);

// Every row of the table in stored order. No value when the table is missing or unreadable.
std::optional<DeviceCatalogue> LoadDeviceCatalogue(const vistel::db::Database& database);

// Opens the database file read-only and loads the catalogue; the reason on failure.
std::optional<DeviceCatalogue> LoadDeviceCatalogue(const std::string& databasePath, std::string* error);

}  // namespace catalogue
