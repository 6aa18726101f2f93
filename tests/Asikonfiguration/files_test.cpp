/*
 * Exercises reading, writing and checksumming of configuration images through OASiKonfiguration
 * against real files in a temporary folder. A test builds an image with ImageBuilder, writes it or
 * assigns it to the model, runs one file operation and compares the model, the bytes on disk or
 * the folder's listing with an expected image worked out separately. Successful loads and saves
 * must leave the model unmodified. Failed ones must return 6 and change nothing, which
 * ModelWithHistory checks by walking a prepared undo history.
 */
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>

#include "AsiCrc.h"
#include "ImageBuilder.h"
#include "OASiKonfiguration.h"
#include "RecordingHost.h"
#include "TempFolder.h"

namespace {

// Returns an empty vector when the file can't be opened, so a comparison with an image then fails
// instead of throwing.
std::vector<std::uint8_t> ReadBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Turns an image into the same type as ReadBytes gives, so that one comparison covers the file's
// length as well as its content.
std::vector<std::uint8_t> Bytes(const ConfigurationImage& image)
{
    return {image.begin(), image.end()};
}

// A model with an undo history of three states, standing at the middle one (undo and redo
// both possible) and modified against the file it was loaded from.
struct ModelWithHistory {
    // Must stand before the model: the model is given its address, and members are destroyed in
    // reverse order, so the host outlives the model.
    RecordingHost host;
    OASiKonfiguration model{&host};
    // states[0] is the image as loaded, states[1] has byte 100 set to 1, and states[2] has byte
    // 101 set to 2 as well.
    ConfigurationImage states[3];

    explicit ModelWithHistory(const TempFolder& folder)
    {
        // The constructor leaves loaded.WQ3 behind in the folder, so tests that list the folder
        // must expect it. A second fixture in the same folder just writes it again.
        const std::string loaded = folder / "loaded.WQ3";
        // A muting device: a write would change the derived bits.
        ImageBuilder().Devices(3).Device(3, kTypeMuting, 0, ossd::kOne).Bytes(80, "Band").WriteFile(loaded);
        EXPECT_EQ(model.ReadConfigurationFile(loaded), 0);
        states[0] = model.Image();
        model.Image()[100] = 1;
        model.SaveUndoStep();
        states[1] = model.Image();
        model.Image()[101] = 2;
        model.SaveUndoStep();
        states[2] = model.Image();
        // Steps back from states[2] to states[1], which leaves one undo step and one redo step
        // open.
        model.Undo();
    }

    // Everything a failed operation must leave as it was.
    void ExpectUntouched() const
    {
        // Redo and Undo change the model, hence the cast; it is valid as long as the fixture
        // object itself isn't declared const. The walk ends at states[0], so this check can run
        // only once per fixture: a second call would already fail on the first comparison.
        auto& m = const_cast<OASiKonfiguration&>(model);
        EXPECT_EQ(m.Image(), states[1]);
        EXPECT_TRUE(m.IsModified());
        EXPECT_FALSE(m.IsLegacyTarget());
        // ASSERT_ leaves only this method, not the calling test, so a missing undo or redo step
        // ends the walk here and the caller carries on.
        ASSERT_TRUE(m.CanUndo());
        ASSERT_TRUE(m.CanRedo());
        m.Redo();
        EXPECT_EQ(m.Image(), states[2]);
        EXPECT_FALSE(m.CanRedo());
        m.Undo();
        m.Undo();
        EXPECT_EQ(m.Image(), states[0]);
        EXPECT_FALSE(m.CanUndo());
        // Back at the loaded state the model must count as unmodified again, which shows that the
        // failed operation did not move the reference that IsModified compares with.
        EXPECT_FALSE(m.IsModified());
    }
};

}  // namespace

TEST(ModelFiles, ReadsALayout1File)
{
    TempFolder folder;
    const std::string path = folder / "ALT.ASI";
    ImageBuilder builder(1);
    builder.Devices(32).SafeSlavesInUse().Bytes(80, "Altanlage").Bytes(3072, "\x12\x34").Byte(4094, 9);
    builder.WriteFile(path);
    const ConfigurationImage file = builder.Build();

    RecordingHost host;
    OASiKonfiguration model(&host);
    // Gives the model a change and an undo step of its own, so the checks below show that loading
    // discards both.
    model.Image()[300] = 1;
    model.SaveUndoStep();
    ASSERT_EQ(model.ReadConfigurationFile(path), 0);

    const ConfigurationImage& image = model.Image();
    EXPECT_EQ(image[0], 2);
    EXPECT_EQ(image[1], 1);
    EXPECT_EQ(image[2], 2);
    EXPECT_EQ(image[3], 3);
    // The first 32 device records, 16 bytes each, lie at 512 in both layouts.
    EXPECT_EQ(std::memcmp(image.data() + 512, file.data() + 512, 512), 0);
    // Layout 2 has 48 device slots, so its device table ends at 512 + 48 * 16 = 1280 and the names
    // start there. In layout 1 the table ends at 512 + 32 * 16 = 1024, so the 1024 bytes of names
    // move up by 256.
    EXPECT_EQ(std::memcmp(image.data() + 1280, file.data() + 1024, 1024), 0);
    for (int slot = 32; slot < 48; ++slot)
        EXPECT_EQ(model.GetDevice(slot), nullptr) << slot;
    EXPECT_EQ(model.GetDeviceName(31)->Name(), "device 31");
    EXPECT_EQ(image[3072], 0x12);
    EXPECT_EQ(image[4094], 9);
    // The CRC is stored low byte first at 4090 and covers the first 3072 bytes of the converted
    // image, not the 2048 that count in layout 1.
    EXPECT_EQ(image[4090] | image[4091] << 8, asi::Crc16Kermit(image.data(), 3072));
    EXPECT_EQ(model.GetTitle(), "Altanlage");
    EXPECT_TRUE(model.IsLegacyTarget());
    EXPECT_FALSE(model.IsModified());
    EXPECT_FALSE(model.CanUndo());
    EXPECT_FALSE(model.CanRedo());
    // The host's last notification must report that neither undo nor redo is possible.
    EXPECT_EQ(host.undoCommands.back(), std::make_pair(false, false));
}

// Slave tables that do not match the devices are rebuilt on reading; the CRC stored for the
// converted layout must cover the rebuilt bytes, and the rebuild is no user change.
TEST(ModelFiles, ALayout1FileWithStaleSlaveTablesGetsTheCrcOfWhatWasRead)
{
    TempFolder folder;
    const std::string path = folder / "STALE.ASI";
    // Slave 20 is marked safe to make the table disagree with the devices, and the CRC bytes are
    // wrong on purpose, so a value carried over from the file would be noticed.
    ImageBuilder(1).Devices(5).Slave(20, kSlaveSafe).Byte(4090, 0xAA).Byte(4091, 0x55).WriteFile(path);

    OASiKonfiguration model;
    ASSERT_EQ(model.ReadConfigurationFile(path), 0);
    const ConfigurationImage& image = model.Image();
    // These two are ASSERTs because the CRC check proves nothing about the order of rebuilding and
    // summing unless the tables really changed.
    ASSERT_EQ(image[image::kSlaveTable1 + 1], kSlaveSafe) << "the tables were rebuilt";
    ASSERT_EQ(image[image::kSlaveTable1 + 20], kSlaveSafePresent);
    EXPECT_EQ(image[4090] | image[4091] << 8, asi::Crc16Kermit(image.data(), 3072));
    EXPECT_FALSE(model.IsModified());
    EXPECT_EQ(model.GetImageCrc(false), asi::Crc16Kermit(image.data(), 3072));

    // A layout-2 file keeps the CRC it brought: reading does not test or mend it.
    ImageBuilder(2).Devices(5).Byte(4090, 0xAA).Byte(4091, 0x55).WriteFile(folder / "stale.WQ3");
    ASSERT_EQ(model.ReadConfigurationFile(folder / "stale.WQ3"), 0);
    EXPECT_EQ(model.Image()[4090], 0xAA);
    EXPECT_EQ(model.Image()[4091], 0x55);
    EXPECT_FALSE(model.IsModified());
}

TEST(ModelFiles, ReadsALayout2FileAsItIs)
{
    TempFolder folder;
    const std::string path = folder / "Anlage.WQ3";
    ImageBuilder builder;
    // The slave tables have to agree with the devices here, otherwise reading would rebuild them
    // and the image would differ from the file. Bit 0x02 of byte 27 is a derived bit, which
    // reading leaves as it finds it.
    builder.Devices(48).SafeSlavesInUse().Byte(4090, 0x12).Byte(4091, 0x34).Byte(27, 0x02);  // CRC is not tested
    builder.WriteFile(path);
    OASiKonfiguration model;
    ASSERT_EQ(model.ReadConfigurationFile(path), 0);
    EXPECT_EQ(model.Image(), builder.Build());
    EXPECT_FALSE(model.IsLegacyTarget());
    EXPECT_FALSE(model.IsModified());

    // A legacy file followed by a layout-2 one clears the flag again.
    ImageBuilder(1).Devices(2).WriteFile(folder / "old.ASI");
    ASSERT_EQ(model.ReadConfigurationFile(folder / "old.ASI"), 0);
    EXPECT_TRUE(model.IsLegacyTarget());
    ASSERT_EQ(model.ReadConfigurationFile(path), 0);
    EXPECT_FALSE(model.IsLegacyTarget());
}

TEST(ModelFiles, TextsFromAFileStayInsideTheirFields)
{
    TempFolder folder;
    const std::string path = folder / "voll.WQ3";
    ImageBuilder builder;
    // The title field is 64 bytes long and is filled completely, so its length is the only thing
    // that ends the text.
    builder.Devices(1).Bytes(80, std::string(64, 'T'));  // no terminating zero
    // A name record has 32 bytes, with the text in the last 30, starting at offset 2.
    builder.Bytes(1280 + 2, std::string(30, 'N'));
    builder.WriteFile(path);
    OASiKonfiguration model;
    ASSERT_EQ(model.ReadConfigurationFile(path), 0);
    EXPECT_EQ(model.GetTitle(), std::string(64, 'T'));
    EXPECT_EQ(model.GetDeviceName(0)->Name(), std::string(30, 'N'));
}

TEST(ModelFiles, BadFilesLeaveTheModelUntouched)
{
    TempFolder folder;
    struct Case {
        const char* what;
        std::function<std::string()> make;
    };
    // The files are made by lambdas that run only when their case is reached, after the fixture
    // has been set up. The size cases show that only 4096 bytes are accepted: one byte less or
    // more is refused.
    const Case cases[] = {
        {"missing", [&] { return folder / "missing.WQ3"; }},
        {"folder", [&] {
             std::filesystem::create_directory(folder / "dir.WQ3");
             return folder / "dir.WQ3";
         }},
        {"fifo", [&] {
             // Opening a FIFO for reading normally blocks until a writer appears, so a reader that
             // simply opened the path would hang here instead of returning an error.
             mkfifo((folder / "fifo.WQ3").c_str(), 0600);
             return folder / "fifo.WQ3";
         }},
        {"dangling link", [&] {
             std::filesystem::create_symlink(folder / "nowhere", folder / "link.WQ3");
             return folder / "link.WQ3";
         }},
        {"empty", [&] { ImageBuilder().WriteFile(folder / "empty.WQ3", 0); return folder / "empty.WQ3"; }},
        {"4095 bytes", [&] { ImageBuilder().WriteFile(folder / "short.WQ3", 4095); return folder / "short.WQ3"; }},
        {"4097 bytes", [&] { ImageBuilder().WriteFile(folder / "long.WQ3", 4097); return folder / "long.WQ3"; }},
        {"5000 bytes", [&] { ImageBuilder().WriteFile(folder / "long.ASI", 5000); return folder / "long.ASI"; }},
        {"layout 0", [&] { ImageBuilder().Byte(0, 0).WriteFile(folder / "l0.WQ3"); return folder / "l0.WQ3"; }},
        {"layout 3", [&] { ImageBuilder().Byte(0, 3).WriteFile(folder / "l3.WQ3"); return folder / "l3.WQ3"; }},
        {"layout 255", [&] { ImageBuilder().Byte(0, 255).WriteFile(folder / "lf.ASI"); return folder / "lf.ASI"; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ModelWithHistory subject(folder);
        // Taken after the fixture is built, since its own load, edits and undo may notify the host
        // too. A failed read must add no notification.
        const auto commandsBefore = subject.host.undoCommands.size();
        EXPECT_EQ(subject.model.ReadConfigurationFile(c.make()), 6);
        EXPECT_EQ(subject.host.undoCommands.size(), commandsBefore);
        subject.ExpectUntouched();
    }
}

TEST(ModelFiles, WriteThenReadChangesOnlyTheDerivedBits)
{
    TempFolder folder;
    const std::string path = folder / "rund.WQ3";
    ImageBuilder builder;
    // Device 4 is an active muting device, so the write sets bit 0x02 in byte 27. The only door
    // lock, device 7, is deactivated, so the write clears bit 0x02 in byte 1 of the EDM in slot 5.
    builder.Devices(4)
        .Device(4, kTypeMuting, 0x21)
        .Device(5, kTypeEdmChannelTwo, 0x03)      // bit 1 set, but no door lock
        .Device(6, kTypeOutputStop0, 0, ossd::kOne)
        .Deactivated(7, kTypeDoorLock, kDoorLockByTime)
        .Byte(27, 0xF1).Byte(28, 0x80)            // other derived bits are kept
        .Bytes(80, "Rundlauf").Byte(4090, 0x55).Byte(4000, 0x66)
        .SafeSlavesInUse();
    const ConfigurationImage original = builder.Build();

    OASiKonfiguration model;
    model.Image() = original;
    // Assigning the image is enough to count as modified; no undo step is needed for that.
    ASSERT_TRUE(model.IsModified());
    ASSERT_EQ(model.WriteConfigurationFile(path), 0);
    EXPECT_FALSE(model.IsModified());
    EXPECT_FALSE(model.CanUndo());

    ConfigurationImage expected = original;
    // 0xF1 with bit 0x02 set gives 0xF3; the other bits of the byte stay.
    expected[27] = 0xF3;
    // Byte 1 of slot 5 goes from 0x03 to 0x01. The CRC bytes are not in the expected changes: a
    // write does not recompute them.
    expected[512 + 5 * 16 + 1] = 0x01;
    // The derived bits must reach the model as well as the file, otherwise the two would differ
    // straight after saving.
    EXPECT_EQ(model.Image(), expected);
    EXPECT_EQ(ReadBytes(path), Bytes(expected));

    OASiKonfiguration reader;
    ASSERT_EQ(reader.ReadConfigurationFile(path), 0);
    EXPECT_EQ(reader.Image(), expected);
    EXPECT_EQ(folder.Entries(), (std::set<std::string>{"rund.WQ3"}));
}

TEST(ModelFiles, DerivedFlags)
{
    struct Case {
        const char* what;
        ImageBuilder image;
        bool muting;
        std::uint8_t edmByte1;  // byte 1 of the EDM in slot 0 afterwards
    };
    // Bit 0x02 in byte 1 of a channel-two EDM, also of the by-slave type, follows whether an
    // active kTypeDoorLock exists: 0x01 becomes 0x03 with one, 0x02 becomes 0x00 without. A plain
    // EDM is left alone, and the delayed-relay type does not count as a door lock.
    const Case cases[] = {
        {"nothing", ImageBuilder().Device(0, kTypeEdmChannelTwo, 0x03), false, 0x01},
        {"muting restart", ImageBuilder().Device(0, kTypeEdmChannelTwo).Device(1, kTypeMutingRestart), true, 0x00},
        {"muting", ImageBuilder().Device(0, kTypeEdmChannelTwo).Device(1, kTypeMuting), true, 0x00},
        {"deactivated muting", ImageBuilder().Device(0, kTypeEdmChannelTwo).Deactivated(1, kTypeMuting, 0), false, 0x00},
        {"door lock", ImageBuilder().Device(0, kTypeEdmChannelTwo, 0x01).Device(1, kTypeDoorLock), false, 0x03},
        {"door lock, EDM by slave", ImageBuilder().Device(0, kTypeEdmChannelTwoBySlave).Device(1, kTypeDoorLock), false, 0x02},
        {"deactivated door lock", ImageBuilder().Device(0, kTypeEdmChannelTwo, 0x02).Deactivated(1, kTypeDoorLock, 'P'), false, 0x00},
        {"plain EDM untouched", ImageBuilder().Device(0, kTypeEdm, 0x02).Device(1, kTypeDoorLock), false, 0x02},
        {"door lock with delayed relay", ImageBuilder().Device(0, kTypeEdmChannelTwo).Device(1, kTypeDoorLockDelayedRelay), false, 0x00},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        OASiKonfiguration model;
        model.Image() = c.image.Build();
        // Bit 0x02 starts set, so without active muting it has to be cleared, 0xFE to 0xFC. Bytes
        // 27 and 30 also carry other bits, which must survive.
        model.Image()[27] = 0xFE;
        model.Image()[30] = 0x40;
        model.UpdateDerivedFlags();
        EXPECT_EQ(model.Image()[27], c.muting ? 0xFE : 0xFC);
        EXPECT_EQ(model.Image()[30], 0x40);
        EXPECT_EQ(model.Image()[512 + 1], c.edmByte1);
    }
}

TEST(ModelFiles, SaveReplacesTheOldFileAndKeepsItsPermissions)
{
    TempFolder folder;
    const std::string path = folder / "alt.WQ3";
    ImageBuilder().Devices(2).WriteFile(path);
    // A mode that a newly created file would not get under the common umask 022, so it survives
    // only if the save carries it over.
    ASSERT_EQ(chmod(path.c_str(), 0640), 0);

    OASiKonfiguration model;
    model.Image() = ImageBuilder().Devices(9).Build();
    ASSERT_EQ(model.WriteConfigurationFile(path), 0);
    EXPECT_EQ(ReadBytes(path), Bytes(model.Image()));
    struct stat info {};
    ASSERT_EQ(stat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0640u);
    EXPECT_EQ(folder.Entries(), (std::set<std::string>{"alt.WQ3"}));

    // Through a symbolic link the file it names is replaced; the link stays.
    std::filesystem::create_symlink(path, folder / "link.WQ3");
    // Changes the content, so the comparison below can tell a new save from the previous one.
    model.SetTitle("neu");
    ASSERT_EQ(model.WriteConfigurationFile(folder / "link.WQ3"), 0);
    EXPECT_TRUE(std::filesystem::is_symlink(folder / "link.WQ3"));
    EXPECT_EQ(ReadBytes(path), Bytes(model.Image()));

    // A name as long as a name can be still gets its temporary file beside it.
    const std::string longName = std::string(251, 'l') + ".WQ3";
    // 251 + 4 = 255 characters is the usual limit for a file name on Linux, so a temporary name
    // made by appending to the target's name would be too long.
    ASSERT_EQ(model.WriteConfigurationFile(folder / longName), 0);
    EXPECT_EQ(ReadBytes(folder / longName), Bytes(model.Image()));
    std::filesystem::remove(folder / longName);

    // A save in the current folder by a bare name.
    const auto cwd = std::filesystem::current_path();
    // A bare name has no folder part, so the save has to work with an empty parent path.
    std::filesystem::current_path(folder.path());
    // EXPECT rather than ASSERT, so that the working directory is put back even if the save fails.
    EXPECT_EQ(model.WriteConfigurationFile("bare.WQ3"), 0);
    std::filesystem::current_path(cwd);
    EXPECT_EQ(ReadBytes(folder / "bare.WQ3"), Bytes(model.Image()));
}

TEST(ModelFiles, FailedSavesLeaveModelAndOldFileAlone)
{
    TempFolder folder;
    ImageBuilder().WriteFile(folder / "plain");
    std::filesystem::create_directory(folder / "sub.WQ3");
    struct Case { const char* what; std::string path; };
    // The cases fail at different stages: a path that cannot be resolved, a target that is a
    // folder, and /dev/full, which can be opened but refuses written data with "no space left".
    const Case cases[] = {
        {"folder does not exist", folder / "none/x.WQ3"},
        {"parent is a regular file", folder / "plain/x.WQ3"},
        {"target is a folder", folder / "sub.WQ3"},
        {"disk full", "/dev/full"},
        {"empty name", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A new fixture for each case, because ExpectUntouched uses up the history. Its muting
        // device also reveals derived bits that were set before the failure and not taken back.
        ModelWithHistory subject(folder);
        EXPECT_EQ(subject.model.WriteConfigurationFile(c.path), 6);
        subject.ExpectUntouched();
    }
    EXPECT_EQ(ReadBytes(folder / "plain"), Bytes(ImageBuilder().Build()));
    EXPECT_EQ(folder.Entries(), (std::set<std::string>{"loaded.WQ3", "plain", "sub.WQ3"}));
}

TEST(ModelFiles, SaveOnAFolderWhereWritesFail)
{
    // A file-size limit makes the write fail for root too, as a full disk would.
    TempFolder folder;
    // The same file the fixture loads, so there is an old version to lose if the save goes wrong.
    const std::string path = folder / "loaded.WQ3";
    // Has to be built before the limit is lowered, because the constructor writes a full file
    // itself.
    ModelWithHistory subject(folder);
    const auto oldFile = ReadBytes(path);

    struct rlimit saved {};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    // Writing past the limit raises SIGXFSZ, which ends the process by default. With the signal
    // ignored, the write returns an error instead.
    const auto oldHandler = signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = saved;
    // Below the 4096 bytes of an image, so part of the data may be written before the error. Only
    // the soft limit is lowered, which lets the process raise it again without privileges.
    small.rlim_cur = 1000;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    // The result is only stored here and checked after the limit and signal handler are restored,
    // so that neither affects the test's own output.
    const int result = subject.model.WriteConfigurationFile(path);
    setrlimit(RLIMIT_FSIZE, &saved);
    signal(SIGXFSZ, oldHandler);

    EXPECT_EQ(result, 6);
    EXPECT_EQ(ReadBytes(path), oldFile);
    EXPECT_EQ(folder.Entries(), (std::set<std::string>{"loaded.WQ3"}));  // no temporary file left
    subject.ExpectUntouched();
}

TEST(ModelFiles, SaveToADeviceWritesStraightIntoIt)
{
    OASiKonfiguration model;
    model.Image()[100] = 1;
    EXPECT_EQ(model.WriteConfigurationFile("/dev/null"), 0);
    EXPECT_FALSE(model.IsModified());
    struct stat info {};
    ASSERT_EQ(stat("/dev/null", &info), 0);
    // A save that renamed a temporary file over the target would leave a regular file here; the
    // character device must still be there.
    EXPECT_TRUE(S_ISCHR(info.st_mode));
}

TEST(ModelFiles, FileCrc)
{
    TempFolder folder;
    ImageBuilder layout2;
    layout2.Devices(40).SafeSlavesInUse().Bytes(80, "CRC");
    ImageBuilder layout1(1);
    layout1.Devices(20).Bytes(80, "CRC alt");
    layout2.WriteFile(folder / "l2.WQ3");
    layout2.WriteFile(folder / "long.WQ3", 5000);
    layout2.WriteFile(folder / "short.WQ3", 4095);
    layout1.WriteFile(folder / "l1.ASI");
    ImageBuilder().Byte(0, 7).WriteFile(folder / "bad.WQ3");

    // Expected sums from the images themselves and their conversions.
    ConfigurationImage l2 = layout2.Build();
    ConfigurationImage l2AsLayout1{};
    // Whichever layout comes in, the first argument ends up as layout 2 and the second receives
    // the layout 1 form. An image that is already layout 2 therefore keeps its sum over 3072
    // bytes.
    OASiKonfiguration::ConvertImageLayout(l2, l2AsLayout1);
    ConfigurationImage l1 = layout1.Build();
    // A copy, because the conversion rewrites its first argument and l1 is still needed as the
    // file holds it.
    ConfigurationImage l1AsLayout2 = l1;
    ConfigurationImage scratch{};
    OASiKonfiguration::ConvertImageLayout(l1AsLayout2, scratch);

    struct Case { std::string name; bool layout1; std::uint16_t crc; };
    // The flag picks the layout to sum in: 2048 bytes for layout 1, 3072 for layout 2, converting
    // first if the file has the other one. Unlike ReadConfigurationFile, GetFileCrc accepts a file
    // that is too long and uses its first 4096 bytes. Short, missing or unknown-layout files give
    // 0.
    const Case cases[] = {
        {"l2.WQ3", false, asi::Crc16Kermit(l2.data(), 3072)},
        {"l2.WQ3", true, asi::Crc16Kermit(l2AsLayout1.data(), 2048)},
        {"long.WQ3", false, asi::Crc16Kermit(l2.data(), 3072)},
        {"short.WQ3", false, 0},
        {"short.WQ3", true, 0},
        {"missing.WQ3", false, 0},
        {"l1.ASI", true, asi::Crc16Kermit(l1.data(), 2048)},  // the file as it was
        {"l1.ASI", false, asi::Crc16Kermit(l1AsLayout2.data(), 3072)},
        {"bad.WQ3", false, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(OASiKonfiguration::GetFileCrc(folder / c.name, c.layout1), c.crc) << c.name << " " << c.layout1;

    // The model's own CRC agrees with the file's once the file is loaded.
    OASiKonfiguration model;
    ASSERT_EQ(model.ReadConfigurationFile(folder / "l2.WQ3"), 0);
    EXPECT_EQ(model.GetImageCrc(false), OASiKonfiguration::GetFileCrc(folder / "l2.WQ3", false));
    EXPECT_EQ(model.GetImageCrc(true), OASiKonfiguration::GetFileCrc(folder / "l2.WQ3", true));
}

TEST(ModelFiles, FindFileByCrc)
{
    TempFolder folder;
    ImageBuilder().Devices(3).WriteFile(folder / "a.WQ3");
    ImageBuilder().Devices(5).WriteFile(folder / "b.WQ3");
    ImageBuilder().Devices(5).WriteFile(folder / "c.WQ3");  // same configuration as b
    // The order matters: the missing file must be passed over, and b must win over c, which has
    // the same CRC, because it comes first.
    const std::vector<std::string> files = {folder / "missing.WQ3", folder / "a.WQ3", folder / "b.WQ3",
                                            folder / "c.WQ3"};
    const std::uint16_t crcB = OASiKonfiguration::GetFileCrc(folder / "b.WQ3", false);
    const std::uint16_t crcBLayout1 = OASiKonfiguration::GetFileCrc(folder / "b.WQ3", true);
    // If both sums were equal, the searches below could not show that the layout flag is
    // respected.
    ASSERT_NE(crcB, crcBLayout1);

    EXPECT_EQ(OASiKonfiguration::FindFileByCrc(&files, crcB, false), folder / "b.WQ3");
    EXPECT_EQ(OASiKonfiguration::FindFileByCrc(&files, crcBLayout1, true), folder / "b.WQ3");
    EXPECT_EQ(OASiKonfiguration::FindFileByCrc(&files, crcBLayout1, false), "");
    // The missing file sums to 0, but CRC 0 never matches.
    EXPECT_EQ(OASiKonfiguration::FindFileByCrc(&files, 0, false), "");
    // A null list and an empty one both give an empty name, the same answer as no match.
    EXPECT_EQ(OASiKonfiguration::FindFileByCrc(nullptr, crcB, false), "");
    const std::vector<std::string> none;
    EXPECT_EQ(OASiKonfiguration::FindFileByCrc(&none, crcB, false), "");
}
