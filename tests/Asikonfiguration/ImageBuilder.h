/*
 * Each setter writes straight into one image and returns the builder, so calls chain and a later
 * call overwrites the bytes of an earlier one. The layout given at construction selects the name
 * table and how many slots are counted, 32 or 48. Device keeps the device count in step with the
 * records, while Byte, Bytes and RecordByte write without recounting. Build returns a reference to
 * the builder's own image, so copy it if it must outlive the builder.
 */
#pragma once
// Builds configuration images byte by byte for the tests, in layout 1 or 2.
#include <cstring>
#include <fstream>
#include <string>
#include <string_view>

#include "ConfigurationImage.h"

class ImageBuilder {
public:
    explicit ImageBuilder(int layout = 2) : m_layout(layout)
    {
        // Layout 2 starts with the bytes 2, 1, 2, 3, as a new model does; layout 1 differs at
        // offsets 0 and 3.
        m_image.fill(0);
        m_image[0] = static_cast<std::uint8_t>(layout);
        m_image[1] = 1;
        m_image[2] = 2;
        m_image[3] = layout == 1 ? 1 : 3;
        m_image[image::kOutputMode] = 1;
    }

    ImageBuilder& Byte(std::size_t offset, std::uint8_t value)
    {
        m_image.at(offset) = value;
        return *this;
    }
    ImageBuilder& Bytes(std::size_t offset, std::string_view bytes)
    {
        // The caller keeps offset plus length within the image: memcpy has no range check like the
        // at() in Byte.
        std::memcpy(m_image.data() + offset, bytes.data(), bytes.size());
        return *this;
    }
    ImageBuilder& Device(int slot, std::uint8_t type, std::uint8_t byte1 = 0, std::uint16_t mask = ossd::kOne)
    {
        std::uint8_t* record = Record(slot);
        record[0] = type;
        record[1] = byte1;
        // Low byte first: a mask of 0x1234 is stored as 0x34, 0x12.
        record[2] = static_cast<std::uint8_t>(mask);
        record[3] = static_cast<std::uint8_t>(mask >> 8);
        Recount();
        return *this;
    }
    ImageBuilder& RecordByte(int slot, int byte, std::uint8_t value)
    {
        Record(slot)[byte] = value;
        return *this;
    }
    ImageBuilder& Name(int slot, std::uint16_t key, std::string_view name)
    {
        std::uint8_t* record = m_image.data() + NameTable() + slot * image::kNameRecordSize;
        record[0] = static_cast<std::uint8_t>(key);
        record[1] = static_cast<std::uint8_t>(key >> 8);
        // At most 30 bytes fit behind the two key bytes. A shorter name leaves the bytes after it
        // as they were, which is zero in a fresh image.
        std::memcpy(record + 2, name.data(), std::min<std::size_t>(name.size(), 30));
        return *this;
    }
    // A deactivated device: type 1 with its real type kept in the saved pair.
    ImageBuilder& Deactivated(int slot, std::uint8_t savedType, std::uint8_t savedByte1,
                              std::uint8_t value = kDeactivatedFalse, std::uint16_t mask = ossd::kOne)
    {
        Device(slot, kTypeDeactivated, value, mask);
        m_image[image::kSavedTypes + 2 * slot] = savedType;
        m_image[image::kSavedTypes + 2 * slot + 1] = savedByte1;
        // Counts calls, not slots, so call this once per slot.
        ++m_image[image::kDeactivatedCount];
        return *this;
    }
    ImageBuilder& Slave(int address, std::uint8_t code, bool circuit2 = false)
    {
        m_image[(circuit2 ? image::kSlaveTable2 : image::kSlaveTable1) + address] = code;
        return *this;
    }
    // Devices of the given types in slots 0, 1, ...
    ImageBuilder& Devices(int count, std::uint8_t type = kTypeForcedInput)
    {
        for (int slot = 0; slot < count; ++slot) {
            Device(slot, type, 0, ossd::kOne);
            // Keeps the value within 1 to 31: slot 30 gets 31 and slot 31 starts again at 1.
            RecordByte(slot, 4, static_cast<std::uint8_t>(slot % 31 + 1));
            Name(slot, static_cast<std::uint16_t>(1000 + slot), "device " + std::to_string(slot));
        }
        return *this;
    }

    // Circuit-1 code 2 at the safe address of every safety input, as a rebuild of the
    // slave tables leaves it: such an image reads back from a file unchanged.
    ImageBuilder& SafeSlavesInUse()
    {
        // Reads the records as they stand, so call it after the devices and their addresses are
        // set.
        for (int slot = 0; slot < (m_layout == 1 ? 32 : 48); ++slot)
            if (Record(slot)[0] == kTypeForcedInput && Record(slot)[4] != 0)
                m_image[image::kSlaveTable1 + (Record(slot)[4] & 0x1F)] = kSlaveSafe;
        return *this;
    }

    const ConfigurationImage& Build() const { return m_image; }

    void WriteFile(const std::string& path, std::size_t size = image::kSize) const
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        // A size below kSize cuts the file short; a larger one appends 0x5A bytes after the image.
        for (std::size_t i = 0; i < size; ++i)
            out.put(static_cast<char>(i < image::kSize ? m_image[i] : 0x5A));
    }

private:
    std::size_t NameTable() const { return m_layout == 1 ? image::kLayout1NameTable : image::kNameTable; }
    std::uint8_t* Record(int slot) { return m_image.data() + image::kDeviceTable + slot * image::kRecordSize; }
    void Recount()
    {
        int count = 0;
        // The comparison adds 0 or 1 per slot. Scanning the whole table keeps the count right when
        // a device is replaced or its type set to 0.
        for (int slot = 0; slot < (m_layout == 1 ? 32 : 48); ++slot)
            count += Record(slot)[0] != 0;
        m_image[image::kDeviceCount] = static_cast<std::uint8_t>(count);
    }

    int m_layout;
    ConfigurationImage m_image;
};
