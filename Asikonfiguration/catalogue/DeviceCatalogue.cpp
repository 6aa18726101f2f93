#include "DeviceCatalogue.h"

namespace catalogue {

const char* const kColumns[20] = {
    "Group",   "Type",    "SubType",   "IconIndex", "IconIndex1", "Test",      "Ack",
    "Time",    "Min",     "Max",       "Value",     "P01_min",    "P01_max",   "P01_value",
    "P02_min", "P02_max", "P02_value", "P03_min",   "P03_max",    "P03_value",
};

bool IsTreeGroup(int group)
{
    switch (group) {
    case kGroupMonitoring:
    case kGroupLogic:
    case kGroupEdm:
    case kGroupStart:
    case kGroupOutput:
    case kGroupDiagnosis:
    case kGroupSystem:
        return true;
    default:
        return false;
    }
}

}  // namespace catalogue

namespace {

// EDM blocks for operational switching carry the symbol "?" (63) but share the limits of the
// plain EDM on a standard slave (48).
constexpr int kOperationalSwitchingKey = 63;
constexpr int kEdmStandardSlaveKey = 48;
constexpr int kEdmStandardSlaveType = 62;

// The legacy two-channel key: only its forced kind is offered.
constexpr int kLegacyTwoChannelKey = 59;
constexpr int kForcedTwoChannelType = 20;

bool Matches(const DeviceRow& row, int iconKey)
{
    return row.Data.IconIndex == iconKey || row.IconIndex1 == iconKey;
}

}  // namespace

StDeviceData DeviceCatalogue::GetDeviceData(int iconKey, int type) const
{
    if (iconKey == kOperationalSwitchingKey && type == kEdmStandardSlaveType)
        iconKey = kEdmStandardSlaveKey;
    if (open_) {
        for (const DeviceRow& row : rows_) {
            if (Matches(row, iconKey) && row.Data.Type == type)
                return row.Data;
        }
    }
    StDeviceData none{};
    none.IconIndex = -1;
    return none;
}

int DeviceCatalogue::GetMaxIconIndex() const
{
    int maximum = 0;
    if (open_) {
        for (const DeviceRow& row : rows_) {
            if (row.Data.IconIndex > maximum)
                maximum = row.Data.IconIndex;
        }
    }
    return maximum;
}

int DeviceCatalogue::GetPrimaryIconIndex(int iconKey, int type) const
{
    if (open_) {
        for (const DeviceRow& row : rows_) {
            if (row.IconIndex1 == iconKey && row.Data.Type == type)
                return row.Data.IconIndex;
        }
    }
    return iconKey;
}

bool DeviceCatalogue::GetTypesOfGroup(int iconKey, int group, std::vector<std::string>& list) const
{
    if (!open_)
        return false;
    list.clear();
    for (const DeviceRow& row : rows_) {
        if (!Matches(row, iconKey) || row.Data.Group != group)
            continue;
        // Under the legacy key nothing but the forced kind may be chosen; the list stops
        // before the first other kind.
        if (row.Data.IconIndex == kLegacyTwoChannelKey && row.Data.Type != kForcedTwoChannelType)
            break;
        list.push_back(std::to_string(row.Data.Type));
    }
    return true;
}
