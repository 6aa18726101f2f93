#pragma once
// Payload of every tree node (main window, working windows, device library). The node owns it.
#include <cstdint>

#include "ConfigurationImage.h"

class TWorkingWindowForm;

class OTreeNodeData {
public:
    OTreeNodeData(DeviceRecord* record, DeviceNameRecord* nameRecord, bool placeholder)
        : Record(record), NameRecord(nameRecord), Placeholder(placeholder ? 1 : 0)
    {
    }
    // The device library copies user-block entries with all their members.
    OTreeNodeData(const OTreeNodeData& other) = default;
    OTreeNodeData& operator=(const OTreeNodeData& other) = default;
    virtual ~OTreeNodeData() = default;

    DeviceRecord* Record = nullptr;          // none for placeholders and system signals
    DeviceNameRecord* NameRecord = nullptr;
    std::int32_t ImageIndex = -1;            // set by the trees; -1 = none
    std::uint8_t Placeholder = 0;            // stands for an empty input position
    std::uint8_t Shifted = 0;                // the device library's mark on user-block entries
    TWorkingWindowForm* Window = nullptr;    // user-block working window that took the node
    void* TreeNode = nullptr;                // the tree node carrying this payload (diagram -> tree)
};
