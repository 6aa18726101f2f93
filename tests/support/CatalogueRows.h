#pragma once
// The shipped catalogue rows, read from the text source the language database is built
// from, and a configuration check host that answers from them. Plain C++: the core tests
// use it as well.
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "ConfigCheck.h"
#include "DeviceCatalogue.h"

inline DeviceCatalogue ShippedCatalogue(const char* path)
{
    std::ifstream in(path);
    std::vector<DeviceRow> rows;
    std::string line;
    std::getline(in, line);  // column names
    while (std::getline(in, line)) {
        std::vector<std::string> cells;
        std::stringstream split(line);
        for (std::string cell; std::getline(split, cell, '\t');)
            cells.push_back(cell);
        cells.resize(21);
        const auto n = [&](std::size_t c) { return cells[c].empty() ? 0 : std::stoi(cells[c]); };
        DeviceRow row;
        StDeviceData& d = row.Data;
        d.Group = n(0);
        d.Type = n(1);
        d.SubType = n(2);
        d.IconIndex = n(3);
        row.IconIndex1 = n(4);
        d.Test = static_cast<std::uint8_t>(n(5));
        d.Ack = static_cast<std::uint8_t>(n(6));
        d.Time = static_cast<std::uint8_t>(n(7));
        d.Min = n(8);
        d.Max = n(9);
        d.Value = n(10);
        d.P01_min = n(11);
        d.P01_max = n(12);
        d.P01_value = n(13);
        d.P02_min = n(14);
        d.P02_max = n(15);
        d.P02_value = n(16);
        d.P03_min = n(17);
        d.P03_max = n(18);
        d.P03_value = n(19);
        rows.push_back(row);
    }
    return DeviceCatalogue(std::move(rows));
}

// Texts are their keys and every kind text is "K", so finding lines can be compared as
// they stand.
class CatalogueCheckHost : public IConfigCheckHost {
public:
    explicit CatalogueCheckHost(const DeviceCatalogue& rows, bool mutingEnabled = false)
        : catalogue(rows), muting(mutingEnabled)
    {
    }
    std::string Text(std::string_view key) const override { return std::string(key); }
    std::string DeviceKindText(int, const DeviceRecord&) const override { return "K"; }
    StDeviceData GetDeviceData(int key, int type) const override { return catalogue.GetDeviceData(key, type); }
    bool IsMutingEnabled() const override { return muting; }

    const DeviceCatalogue& catalogue;
    bool muting;
};
