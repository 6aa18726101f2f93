#pragma once
// The catalogue of function-block types: one row per entry of the table "devices", with the
// limits of each block's parameters. Plain lookups for the dialogs and the configuration check.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// Catalogue record of one block type, as the dialogs and the check read it.
struct StDeviceData {
    std::int32_t IconIndex = -1;  // -1: no row found
    std::int32_t Group = 0;
    std::int32_t Type = 0;
    std::int32_t SubType = 0;
    std::uint8_t Test = 0;  // 0 not offered, 1 fixed, 2 changeable
    std::uint8_t Ack = 0;
    std::uint8_t Time = 0;
    std::int32_t Min = 0;
    std::int32_t Max = 0;
    std::int32_t Value = 0;
    std::int32_t P01_min = 0;
    std::int32_t P01_max = 0;
    std::int32_t P01_value = 0;
    std::int32_t P02_min = 0;
    std::int32_t P02_max = 0;
    std::int32_t P02_value = 0;
    std::int32_t P03_min = 0;
    std::int32_t P03_max = 0;
    std::int32_t P03_value = 0;
};

// One row of the table as read; empty cells are 0.
struct DeviceRow {
    StDeviceData Data;              // Data.IconIndex is the row's own symbol number
    std::int32_t IconIndex1 = 0;    // second key under which the lookups find the row
};

// Catalogue groups that the catalogue tree files entries under.
namespace catalogue {
inline constexpr int kGroupMonitoring = 20;
inline constexpr int kGroupLogic = 40;
inline constexpr int kGroupEdm = 60;
inline constexpr int kGroupStart = 80;
inline constexpr int kGroupOutput = 100;
inline constexpr int kGroupDiagnosis = 130;
inline constexpr int kGroupSystem = 200;
bool IsTreeGroup(int group);

// Integer columns read from the table, in the order of StDeviceData after IconIndex1.
extern const char* const kColumns[20];
}  // namespace catalogue

class DeviceCatalogue {
public:
    // A closed catalogue: every lookup gives its "no table" answer.
    DeviceCatalogue() = default;
    // An open catalogue over these rows, in table order (order decides every first match).
    explicit DeviceCatalogue(std::vector<DeviceRow> rows) : rows_(std::move(rows)), open_(true) {}

    bool IsOpen() const { return open_; }
    const std::vector<DeviceRow>& Rows() const { return rows_; }

    // First row whose IconIndex or IconIndex1 is iconKey and whose Type is type.
    // Every field 0 and IconIndex -1 when there is none.
    StDeviceData GetDeviceData(int iconKey, int type) const;
    // Largest IconIndex of all rows; 0 for an empty or closed catalogue.
    int GetMaxIconIndex() const;
    // IconIndex of the first row whose IconIndex1 is iconKey and whose Type is type; iconKey otherwise.
    int GetPrimaryIconIndex(int iconKey, int type) const;
    // Replaces the list by the Type numbers (decimal) of the rows with this key and group.
    // A closed catalogue leaves the list as it is and answers false.
    bool GetTypesOfGroup(int iconKey, int group, std::vector<std::string>& list) const;

private:
    std::vector<DeviceRow> rows_;
    bool open_ = false;
};
