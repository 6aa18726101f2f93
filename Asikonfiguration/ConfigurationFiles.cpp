// Layouts, CRC, the empty configuration and configuration files.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "AsiCrc.h"
#include "OASiKonfiguration.h"

namespace {

std::atomic<unsigned> g_tempCounter{0};

void StoreCrc(ConfigurationImage& target, std::size_t length)
{
    const std::uint16_t crc = asi::Crc16Kermit(target.data(), length);
    target[image::kCrc] = static_cast<std::uint8_t>(crc);
    target[image::kCrc + 1] = static_cast<std::uint8_t>(crc >> 8);
}

void Fill(ConfigurationImage& target, std::size_t from, std::size_t to, std::uint8_t value = 0)
{
    std::memset(target.data() + from, value, to - from);
}

class Fd {
public:
    explicit Fd(int fd) : m_fd(fd) {}
    ~Fd()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int get() const { return m_fd; }
    // Close and report whether the last buffered writes made it.
    bool Close()
    {
        const int fd = m_fd;
        m_fd = -1;
        return ::close(fd) == 0;
    }

private:
    int m_fd;
};

// Reads up to `size` bytes; returns the count, or -1 on a read error.
long ReadFully(int fd, std::uint8_t* buffer, std::size_t size)
{
    std::size_t total = 0;
    while (total < size) {
        const ssize_t n = ::read(fd, buffer + total, size - total);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return -1;
        }
        if (n == 0)
            break;
        total += static_cast<std::size_t>(n);
    }
    return static_cast<long>(total);
}

bool WriteFully(int fd, const std::uint8_t* data, std::size_t size)
{
    std::size_t total = 0;
    while (total < size) {
        const ssize_t n = ::write(fd, data + total, size - total);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        if (n == 0)
            return false;
        total += static_cast<std::size_t>(n);
    }
    return true;
}

// Opens a regular file for reading; never blocks on a FIFO or a device.
int OpenRegularFile(const std::string& fileName)
{
    const int fd = ::open(fileName.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return -1;
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// Writes straight into something that is not a regular file (a device such as /dev/null
// or /dev/full): renaming over it would replace the device itself.
bool WriteToDevice(const std::string& path, const ConfigurationImage& data)
{
    Fd fd(::open(path.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY));
    if (fd.get() < 0)
        return false;
    if (!WriteFully(fd.get(), data.data(), data.size()))
        return false;
    if (::fsync(fd.get()) != 0 && errno != EINVAL && errno != EROFS)
        return false;
    return fd.Close();
}

// Writes a new file beside the target and renames it over the target, so that the old
// file stays intact until the new one is complete on disk.
bool WriteReplacing(const std::string& target, const ConfigurationImage& data)
{
    const std::size_t slash = target.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : target.substr(0, slash);
    // Shortened so that the temporary name stays within the file-name limit.
    const std::string base = (slash == std::string::npos ? target : target.substr(slash + 1)).substr(0, 200);

    struct stat old {};
    const bool hadFile = ::stat(target.c_str(), &old) == 0;

    std::string temporary;
    int raw = -1;
    for (int attempt = 0; attempt < 100 && raw < 0; ++attempt) {
        temporary = folder + "/." + base + "." + std::to_string(::getpid()) + "." +
                    std::to_string(g_tempCounter++) + ".tmp";
        raw = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (raw < 0 && errno != EEXIST)
            return false;
    }
    if (raw < 0)
        return false;

    Fd fd(raw);
    bool ok = WriteFully(fd.get(), data.data(), data.size()) && ::fsync(fd.get()) == 0;
    if (ok && hadFile)
        ::fchmod(fd.get(), old.st_mode & 07777);  // keep the old file's permissions
    ok = fd.Close() && ok;
    if (ok)
        ok = ::rename(temporary.c_str(), target.c_str()) == 0;
    if (!ok) {
        ::unlink(temporary.c_str());
        return false;
    }
    // Make the rename itself durable; a folder that refuses fsync still has the file.
    Fd dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.get() >= 0)
        ::fsync(dir.get());
    return true;
}

}  // namespace

void OASiKonfiguration::NewConfiguration()
{
    m_image.fill(0);
    m_conversion.fill(0);
    m_renumber.fill(0);
    m_linkMarks.fill(0);

    m_image[image::kLayout] = 2;
    m_image[image::kAlwaysOne] = 1;
    m_image[image::kProgramStamp] = 2;
    m_image[image::kProgramStamp + 1] = 3;
    m_image[image::kOutputMode] = kOutputModeIndependent;
    if (m_host && m_host->DiagnosisIndexOffsetSetting() > 0) {
        m_image[image::kIndexOffset] = 32;
        Fill(m_image, image::kIndexTable, image::kIndexTable + image::kIndexTableSize, 1);
    }
    MarkSaved();

    m_editImage = nullptr;
    m_outputCache = {};
    m_editOutputCache = {};
    m_inputSlaveOutputAddress = 0;
    m_addressOssds.fill(0);
    m_nextUserSlot = 0;
    m_nextUserValue = -1;
}

int OASiKonfiguration::ConvertImageLayout(ConfigurationImage& source, ConfigurationImage& target)
{
    const std::size_t records = image::kLayout1Slots * image::kRecordSize;
    const std::size_t names = image::kLayout1Slots * image::kNameRecordSize;
    if (source[image::kLayout] == 1) {
        target = source;
        Fill(source, image::kDeviceTable, image::kSlaveTable2);
        std::memcpy(source.data() + image::kDeviceTable, target.data() + image::kDeviceTable, records);
        std::memcpy(source.data() + image::kNameTable, target.data() + image::kLayout1NameTable, names);
        source[0] = 2;
        source[1] = 1;
        source[2] = 2;
        source[3] = 3;
        StoreCrc(source, image::kCrcLengthLayout2);
    } else if (source[image::kLayout] == 2) {
        target = source;
        Fill(target, image::kDeviceTable, image::kCrcLengthLayout2);
        std::memcpy(target.data() + image::kDeviceTable, source.data() + image::kDeviceTable, records);
        std::memcpy(target.data() + image::kLayout1NameTable, source.data() + image::kNameTable, names);
        target[0] = 1;
        target[1] = 1;
        target[2] = 2;
        target[3] = 1;
        StoreCrc(target, image::kCrcLengthLayout1);
    }
    return 0;
}

namespace {

// CRC of a read image in `buffer`, converted with `work` as the second buffer.
std::uint16_t ConvertedCrc(ConfigurationImage& buffer, ConfigurationImage& work, bool layout1)
{
    const std::uint8_t layout = buffer[image::kLayout];
    if (layout != 1 && layout != 2)
        return 0;  // not a configuration: no layout to sum
    OASiKonfiguration::ConvertImageLayout(buffer, work);
    if (layout1)
        return asi::Crc16Kermit(work.data(), image::kCrcLengthLayout1);
    return asi::Crc16Kermit(buffer.data(), image::kCrcLengthLayout2);
}

}  // namespace

std::uint16_t OASiKonfiguration::GetImageCrc(bool layout1)
{
    if (m_image[image::kLayout] == 1) {
        // Summing must not convert the model's own image in place.
        auto copy = std::make_unique<ConfigurationImage>(m_image);
        return ConvertedCrc(*copy, m_conversion, layout1);
    }
    return ConvertedCrc(m_image, m_conversion, layout1);
}

std::uint16_t OASiKonfiguration::GetFileCrc(const std::string& fileName, bool layout1)
{
    Fd fd(OpenRegularFile(fileName));
    if (fd.get() < 0)
        return 0;
    auto buffer = std::make_unique<ConfigurationImage>();
    if (ReadFully(fd.get(), buffer->data(), buffer->size()) != static_cast<long>(image::kSize))
        return 0;
    auto work = std::make_unique<ConfigurationImage>();
    return ConvertedCrc(*buffer, *work, layout1);
}

std::string OASiKonfiguration::FindFileByCrc(const std::vector<std::string>* fileNames,
                                             std::uint16_t crc, bool layout1)
{
    if (!fileNames || crc == 0)
        return {};
    for (const std::string& name : *fileNames)
        if (GetFileCrc(name, layout1) == crc)
            return name;
    return {};
}

int OASiKonfiguration::ReadConfigurationFile(const std::string& fileName)
{
    // Everything is checked in a scratch buffer first: a bad file changes nothing.
    auto scratch = std::make_unique<std::array<std::uint8_t, image::kSize + 1>>();
    {
        Fd fd(OpenRegularFile(fileName));
        if (fd.get() < 0)
            return kResultFailed;
        if (ReadFully(fd.get(), scratch->data(), scratch->size()) != static_cast<long>(image::kSize))
            return kResultFailed;
    }
    const std::uint8_t layout = (*scratch)[image::kLayout];
    if (layout != 1 && layout != 2)
        return kResultFailed;

    std::memcpy(m_image.data(), scratch->data(), image::kSize);
    TakeOverLoadedImage();
    RebuildSlaveTable();
    // The conversion summed the tables as the file had them; the rebuild may have changed them.
    if (layout == 1)
        StoreCrc(m_image, image::kCrcLengthLayout2);
    MarkSaved();
    return kResultOk;
}

// A whole image just read (file, monitor) in either layout: convert it, then derive the
// AS-i output settings and the function range from its devices, in that order. The output
// cache starts afresh: what the previous configuration left there must not decide the range.
void OASiKonfiguration::TakeOverLoadedImage()
{
    m_legacyTarget = m_image[image::kLayout] < 2;
    ConvertImageLayout(m_image, m_conversion);
    ReloadOutputSettings();
    const bool enhanced = GetRequiredRange() == kRangeEnhanced;
    m_enhancedRange = enhanced ? 1 : 0;
    if (enhanced && m_legacyTarget) {
        m_legacyTarget = false;
        m_image[image::kLayout] = 2;
    }
}

int OASiKonfiguration::WriteConfigurationFile(const std::string& fileName)
{
    if (fileName.empty())
        return kResultFailed;
    // The derived bits go into a copy; the model changes only once the file is safe.
    auto data = std::make_unique<ConfigurationImage>(m_image);
    UpdateDerivedFlags(*data);

    std::string target = fileName;
    struct stat info {};
    if (::lstat(target.c_str(), &info) == 0 && S_ISLNK(info.st_mode)) {
        // Replace the file the link points at, not the link.
        char resolved[PATH_MAX];
        if (!::realpath(target.c_str(), resolved))
            return kResultFailed;
        target = resolved;
    }
    bool ok;
    if (::stat(target.c_str(), &info) == 0 && !S_ISREG(info.st_mode))
        ok = !S_ISDIR(info.st_mode) && WriteToDevice(target, *data);
    else
        ok = WriteReplacing(target, *data);
    if (!ok)
        return kResultFailed;

    m_image = *data;
    MarkSaved();
    return kResultOk;
}

void OASiKonfiguration::UpdateDerivedFlags()
{
    UpdateDerivedFlags(m_image);
}

void OASiKonfiguration::UpdateDerivedFlags(ConfigurationImage& target)
{
    // Deactivated devices count by their type byte 1, not by their saved type.
    bool muting = false;
    bool doorLock = false;
    for (int slot = 0; slot < image::kSlots; ++slot) {
        const std::uint8_t type = target[image::kDeviceTable + slot * image::kRecordSize];
        muting = muting || type == kTypeMutingRestart || type == kTypeMuting;
        doorLock = doorLock || type == kTypeDoorLock;
    }
    std::uint8_t& derived = target[image::kDerivedFlags];
    derived = static_cast<std::uint8_t>(muting ? derived | image::kDerivedMuting
                                               : derived & ~image::kDerivedMuting);
    for (int slot = 0; slot < image::kSlots; ++slot) {
        std::uint8_t* record = target.data() + image::kDeviceTable + slot * image::kRecordSize;
        if (record[0] == kTypeEdmChannelTwo || record[0] == kTypeEdmChannelTwoBySlave)
            record[1] = static_cast<std::uint8_t>(doorLock ? record[1] | 0x02 : record[1] & ~0x02);
    }
}
