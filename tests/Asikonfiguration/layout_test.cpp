#include <gtest/gtest.h>

#include <cstring>

#include "AsiCrc.h"
#include "ImageBuilder.h"
#include "ModelTestAccess.h"
#include "OASiKonfiguration.h"

namespace {

std::uint16_t StoredCrc(const ConfigurationImage& image)
{
    return static_cast<std::uint16_t>(image[4090] | image[4091] << 8);
}

std::uint16_t Crc(const ConfigurationImage& image, std::size_t length)
{
    return asi::Crc16Kermit(image.data(), length);
}

bool RangeEquals(const ConfigurationImage& a, std::size_t aFrom, const ConfigurationImage& b,
                 std::size_t bFrom, std::size_t length)
{
    return std::memcmp(a.data() + aFrom, b.data() + bFrom, length) == 0;
}

bool RangeIsZero(const ConfigurationImage& a, std::size_t from, std::size_t to)
{
    for (std::size_t i = from; i < to; ++i)
        if (a[i] != 0)
            return false;
    return true;
}

// A layout-1 image with every byte that layout 1 carries set to something recognisable.
ImageBuilder Layout1Fixture()
{
    ImageBuilder builder(1);
    builder.Devices(32).Bytes(80, "Linie 3").Slave(5, kSlaveSafe).Byte(200, 0x77)
        .Bytes(3072, "\x12\x34\x56\x78").Byte(4095, 0xEE).Byte(4090, 0xAA).Byte(4091, 0xBB);
    return builder;
}

}  // namespace

TEST(ModelCrc, CheckValueThroughTheImageServices)
{
    // The CRC starts at 0, so zero bytes in front of a text do not change it, and it is
    // linear: the CRC of an image with "123456789" at the end of the summed range differs
    // from the CRC of the same image without it by the check value 0x2189.
    OASiKonfiguration model;
    const std::uint16_t plain = model.GetImageCrc(false);
    const std::uint16_t plainLayout1 = model.GetImageCrc(true);
    EXPECT_EQ(plain, Crc(model.Image(), 3072));

    std::memcpy(model.Image().data() + 3072 - 9, "123456789", 9);
    EXPECT_EQ(model.GetImageCrc(false) ^ plain, 0x2189);

    // Layout 1 ends at byte 2047, where the names of slot 31 land: from offset 2295.
    OASiKonfiguration other;
    std::memcpy(other.Image().data() + 2304 - 9, "123456789", 9);
    EXPECT_EQ(other.GetImageCrc(true) ^ plainLayout1, 0x2189);
    EXPECT_EQ(other.GetImageCrc(false), Crc(other.Image(), 3072));

    // Bytes outside the summed ranges do not count.
    OASiKonfiguration third;
    third.Image()[3072] = 1;
    third.Image()[4095] = 1;
    EXPECT_EQ(third.GetImageCrc(false), plain);
    third.Image()[2400] = 1;  // layout 2 only
    EXPECT_EQ(third.GetImageCrc(true), plainLayout1);
    EXPECT_NE(third.GetImageCrc(false), plain);
}

TEST(ModelCrc, ImageServicesLeaveTheImageAlone)
{
    OASiKonfiguration model;
    model.Image() = ImageBuilder().Devices(40).Build();
    const ConfigurationImage before = model.Image();
    model.GetImageCrc(true);
    model.GetImageCrc(false);
    EXPECT_EQ(model.Image(), before);
    // A layout-1 image sums like its file would, without being converted in place.
    const ConfigurationImage layout1 = ImageBuilder(1).Devices(5).Build();
    model.Image() = layout1;
    ConfigurationImage converted = layout1;
    ConfigurationImage original{};
    OASiKonfiguration::ConvertImageLayout(converted, original);
    EXPECT_EQ(model.GetImageCrc(true), Crc(layout1, 2048));
    EXPECT_EQ(model.GetImageCrc(false), Crc(converted, 3072));
    EXPECT_EQ(model.Image(), layout1);
    // Not a configuration: there is no layout to sum.
    model.Image()[0] = 3;
    EXPECT_EQ(model.GetImageCrc(false), 0);
    EXPECT_EQ(model.GetImageCrc(true), 0);
}

TEST(ModelLayouts, Layout1To2)
{
    const ConfigurationImage layout1 = Layout1Fixture().Build();
    ConfigurationImage source = layout1;
    ConfigurationImage target{};
    EXPECT_EQ(OASiKonfiguration::ConvertImageLayout(source, target), 0);

    EXPECT_EQ(target, layout1);  // the target keeps the original
    EXPECT_EQ(source[0], 2);
    EXPECT_EQ(source[1], 1);
    EXPECT_EQ(source[2], 2);
    EXPECT_EQ(source[3], 3);
    EXPECT_TRUE(RangeEquals(source, 4, layout1, 4, 512 - 4));
    EXPECT_TRUE(RangeEquals(source, 512, layout1, 512, 32 * 16));     // records of slots 0..31
    EXPECT_TRUE(RangeIsZero(source, 1024, 1280));                     // slots 32..47 empty
    EXPECT_TRUE(RangeEquals(source, 1280, layout1, 1024, 32 * 32));   // their names
    EXPECT_TRUE(RangeIsZero(source, 2304, 3040));                     // no deactivation area
    EXPECT_TRUE(RangeEquals(source, 3040, layout1, 3040, 4090 - 3040));
    EXPECT_TRUE(RangeEquals(source, 4092, layout1, 4092, 4));
    EXPECT_EQ(StoredCrc(source), Crc(source, 3072));
}

TEST(ModelLayouts, Layout2To1KeepsSlots0To31)
{
    ImageBuilder builder;
    builder.Devices(40).Deactivated(40, kTypeEdm, 0).Slave(7, kSlaveOutputActuator, true)
        .Bytes(80, "Anlage").Bytes(3072 + 8, "\x11\x22").Byte(4093, 0x44);
    const ConfigurationImage layout2 = builder.Build();
    ConfigurationImage source = layout2;
    ConfigurationImage target;
    target.fill(0xCC);
    EXPECT_EQ(OASiKonfiguration::ConvertImageLayout(source, target), 0);

    EXPECT_EQ(source, layout2);  // this direction leaves the source alone
    EXPECT_EQ(target[0], 1);
    EXPECT_EQ(target[1], 1);
    EXPECT_EQ(target[2], 2);
    EXPECT_EQ(target[3], 1);
    EXPECT_TRUE(RangeEquals(target, 4, layout2, 4, 512 - 4));
    EXPECT_TRUE(RangeEquals(target, 512, layout2, 512, 32 * 16));
    EXPECT_TRUE(RangeEquals(target, 1024, layout2, 1280, 32 * 32));
    EXPECT_TRUE(RangeIsZero(target, 2048, 3072));  // slots 32..47, deactivation area, circuit 2 gone
    EXPECT_TRUE(RangeEquals(target, 3072, layout2, 3072, 4090 - 3072));
    EXPECT_TRUE(RangeEquals(target, 4092, layout2, 4092, 4));
    EXPECT_EQ(StoredCrc(target), Crc(target, 2048));
}

TEST(ModelLayouts, RoundTripOfALayout1Configuration)
{
    const ConfigurationImage layout1 = Layout1Fixture().Build();
    ConfigurationImage image = layout1;
    ConfigurationImage work{};
    OASiKonfiguration::ConvertImageLayout(image, work);  // to layout 2
    ConfigurationImage back{};
    OASiKonfiguration::ConvertImageLayout(image, back);  // and to layout 1 again
    EXPECT_TRUE(RangeEquals(back, 0, layout1, 0, 4090));
    EXPECT_EQ(StoredCrc(back), Crc(layout1, 2048));
}

TEST(ModelLayouts, UnknownLayoutByteChangesNothing)
{
    for (std::uint8_t layout : {0, 3, 255}) {
        ConfigurationImage source = ImageBuilder().Devices(3).Byte(0, layout).Build();
        const ConfigurationImage before = source;
        ConfigurationImage target;
        target.fill(0x5A);
        const ConfigurationImage targetBefore = target;
        EXPECT_EQ(OASiKonfiguration::ConvertImageLayout(source, target), 0);
        EXPECT_EQ(source, before);
        EXPECT_EQ(target, targetBefore);
    }
}

TEST(ModelLayouts, ImageCrcOfTheLayout1FormUsesTheConversionBuffer)
{
    OASiKonfiguration model;
    model.Image() = ImageBuilder().Devices(12).Build();
    const std::uint16_t crc = model.GetImageCrc(true);
    const ConfigurationImage& conversion = OASiKonfigurationTestAccess::Conversion(model);
    EXPECT_EQ(conversion[0], 1);
    EXPECT_EQ(crc, Crc(conversion, 2048));
    EXPECT_EQ(StoredCrc(conversion), crc);
}
