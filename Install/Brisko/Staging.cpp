#include "Staging.h"

#include <dirent.h>
#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string_view>
#include <vector>

namespace brisko {

const char* const kStagingNames[kFileCount] = {
    "background.bmp",
    "info.bmp",
    "Manuals/de/ASi_Sicherheitsmonitor_HW.pdf",
    "Manuals/en/ASi_Sicherheitsmonitor_HW.pdf",
    "Manuals/es/ASi_Sicherheitsmonitor_HW.pdf",
    "Manuals/fr/ASi_Sicherheitsmonitor_HW.pdf",
    "Manuals/it/ASi_Sicherheitsmonitor_HW.pdf",
    "Manuals/ja/ASi_Sicherheitsmonitor_HW.pdf",
    "Manuals/se/ASi_Sicherheitsmonitor_HW.pdf",
};

const char* const kInstalledNames[kFileCount] = {
    "Bitmaps/background.bmp",
    "Bitmaps/info.bmp",
    "Manuals/de/ASi_Sicherheitsmonitor_HW.pdf",
    "Manuals/en/ASi_Sicherheitsmonitor_HW.pdf",
    "Manuals/es/ASi_Sicherheitsmonitor_HW.pdf",
    "Manuals/fr/ASi_Sicherheitsmonitor_HW.pdf",
    "Manuals/it/ASi_Sicherheitsmonitor_HW.pdf",
    "Manuals/ja/ASi_Sicherheitsmonitor_HW.pdf",
    "Manuals/se/ASi_Sicherheitsmonitor_HW.pdf",
};

namespace {

class Fd {
public:
    explicit Fd(int fd = -1) : fd_(fd) {}
    Fd(Fd&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
    Fd& operator=(Fd&& other) noexcept
    {
        if (this != &other) {
            Reset();
            fd_ = other.fd_;
            other.fd_ = -1;
        }
        return *this;
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    ~Fd() { Reset(); }
    int get() const { return fd_; }
    bool valid() const { return fd_ >= 0; }

private:
    void Reset()
    {
        if (fd_ >= 0)
            ::close(fd_);
        fd_ = -1;
    }
    int fd_;
};

constexpr int kDirFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

// A deeper staging tree than this was not made by us; stop rather than recurse on.
constexpr int kMaxDepth = 16;

std::vector<std::string> SplitPath(std::string_view relative)
{
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (start <= relative.size()) {
        const std::size_t slash = relative.find('/', start);
        const std::size_t end = slash == std::string_view::npos ? relative.size() : slash;
        if (end > start)
            parts.emplace_back(relative.substr(start, end - start));
        start = end + 1;
    }
    return parts;
}

std::vector<std::string> EntryNames(int dirfd)
{
    std::vector<std::string> names;
    const int copy = ::fcntl(dirfd, F_DUPFD_CLOEXEC, 0);
    if (copy < 0)
        return names;
    DIR* dir = ::fdopendir(copy);
    if (dir == nullptr) {
        ::close(copy);
        return names;
    }
    ::rewinddir(dir);
    while (const dirent* entry = ::readdir(dir)) {
        const std::string_view name = entry->d_name;
        if (name != "." && name != "..")
            names.emplace_back(name);
    }
    ::closedir(dir);
    return names;
}

// The entry of the folder spelled `name` without regard to letter case (an exact match
// wins); empty when there is none. The program reads these files under other spellings.
std::string FindIgnoringCase(int dirfd, const std::string& name)
{
    struct stat st {};
    if (::fstatat(dirfd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0)
        return name;
    for (const std::string& entry : EntryNames(dirfd))
        if (::strcasecmp(entry.c_str(), name.c_str()) == 0)
            return entry;
    return {};
}

// The folder holding `relative` below `root`, each step found ignoring case and opened
// without following links; `leaf` gets the file's name as it exists, else as given.
Fd OpenParentIgnoringCase(int root, const std::string& relative, std::string& leaf)
{
    std::vector<std::string> parts = SplitPath(relative);
    if (parts.empty())
        return Fd();
    Fd current(::fcntl(root, F_DUPFD_CLOEXEC, 0));
    for (std::size_t i = 0; current.valid() && i + 1 < parts.size(); ++i) {
        const std::string found = FindIgnoringCase(current.get(), parts[i]);
        if (found.empty())
            return Fd();
        current = Fd(::openat(current.get(), found.c_str(), kDirFlags));
    }
    if (!current.valid())
        return Fd();
    leaf = FindIgnoringCase(current.get(), parts.back());
    if (leaf.empty())
        leaf = parts.back();
    return current;
}

// The same below the staging folder, whose names are our own and exact.
Fd OpenParentExact(int root, const std::string& relative, std::string& leaf)
{
    std::vector<std::string> parts = SplitPath(relative);
    if (parts.empty())
        return Fd();
    Fd current(::fcntl(root, F_DUPFD_CLOEXEC, 0));
    for (std::size_t i = 0; current.valid() && i + 1 < parts.size(); ++i)
        current = Fd(::openat(current.get(), parts[i].c_str(), kDirFlags));
    leaf = parts.back();
    return current;
}

// A regular file opened for reading, never through a link; a FIFO must not block us.
Fd OpenSource(int dirfd, const std::string& name)
{
    Fd fd(::openat(dirfd, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    struct stat st {};
    if (!fd.valid() || ::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode))
        return Fd();
    return fd;
}

bool WriteAll(int fd, const char* data, std::size_t size)
{
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

// Copies the open source into a new file beside the target and renames it over the
// target: an existing file is replaced, and a link in the target's place is replaced
// rather than written through.
bool CopyInto(int source, int targetDir, const std::string& targetName, mode_t mode)
{
    static unsigned counter = 0;
    const std::string temporary =
        ".brisko-" + std::to_string(::getpid()) + "-" + std::to_string(++counter) + ".tmp";
    Fd target(::openat(targetDir, temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode));
    if (!target.valid())
        return false;
    bool ok = true;
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(source, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            ok = false;
            break;
        }
        if (n == 0)
            break;
        if (!WriteAll(target.get(), buffer, static_cast<std::size_t>(n))) {
            ok = false;
            break;
        }
    }
    ok = ok && ::fchmod(target.get(), mode) == 0 && ::fsync(target.get()) == 0;
    target = Fd();
    ok = ok && ::renameat(targetDir, temporary.c_str(), targetDir, targetName.c_str()) == 0;
    if (!ok)
        ::unlinkat(targetDir, temporary.c_str(), 0);
    return ok;
}

void RemoveContents(int dirfd, int depth)
{
    for (const std::string& name : EntryNames(dirfd)) {
        struct stat st {};
        if (::fstatat(dirfd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0)
            continue;
        if (S_ISDIR(st.st_mode)) {
            if (depth < kMaxDepth) {
                Fd sub(::openat(dirfd, name.c_str(), kDirFlags));
                if (sub.valid())
                    RemoveContents(sub.get(), depth + 1);
            }
            ::unlinkat(dirfd, name.c_str(), AT_REMOVEDIR);
        } else {
            // A link is removed itself, never what it points to.
            ::unlinkat(dirfd, name.c_str(), 0);
        }
    }
}

enum class Staging { Missing, Refused, Open };

// Opens the staging folder, refusing one that is not a plain folder of our own user.
Staging OpenStaging(int base, Fd& staging)
{
    struct stat st {};
    if (::fstatat(base, kStagingFolderName, &st, AT_SYMLINK_NOFOLLOW) != 0)
        return errno == ENOENT ? Staging::Missing : Staging::Refused;
    if (!S_ISDIR(st.st_mode) || st.st_uid != ::geteuid())
        return Staging::Refused;
    staging = Fd(::openat(base, kStagingFolderName, kDirFlags));
    struct stat opened {};
    if (!staging.valid() || ::fstat(staging.get(), &opened) != 0 || opened.st_dev != st.st_dev ||
        opened.st_ino != st.st_ino || opened.st_uid != ::geteuid()) {
        staging = Fd();
        return Staging::Refused;
    }
    return Staging::Open;
}

// Deletes the staging tree; true when no staging folder is left.
bool DeleteStaging(int base)
{
    Fd staging;
    switch (OpenStaging(base, staging)) {
    case Staging::Missing: return true;
    case Staging::Refused: return false;
    case Staging::Open: break;
    }
    RemoveContents(staging.get(), 0);
    staging = Fd();
    return ::unlinkat(base, kStagingFolderName, AT_REMOVEDIR) == 0;
}

Fd OpenFolder(const std::string& path)
{
    return Fd(::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
}

std::string WithSlash(std::string path)
{
    if (!path.empty() && path.back() != '/')
        path += '/';
    return path;
}

std::string ParentFolder(const std::string& path)
{
    // "/a/b/c" -> "/a/b/"; nothing above the root.
    const auto slash = path.rfind('/');
    if (slash == std::string::npos || slash == 0)
        return {};
    return path.substr(0, slash + 1);
}

}  // namespace

Folders FindFolders()
{
    Folders folders;
    char link[4096];
    const ssize_t n = ::readlink("/proc/self/exe", link, sizeof link - 1);
    if (n <= 0)
        return folders;
    const std::string executable(link, static_cast<std::size_t>(n));
    if (executable.front() != '/')
        return folders;
    const std::string binFolder = ParentFolder(executable);            // <prefix>/bin/
    if (binFolder.size() < 2)
        return folders;
    const std::string prefix = ParentFolder(binFolder.substr(0, binFolder.size() - 1));
    if (prefix.empty())
        return folders;
    // State belongs in /var, not in /usr, which may be read-only.
    constexpr std::string_view usr = "/usr/";
    folders.program = (prefix.ends_with(usr) ? prefix.substr(0, prefix.size() - usr.size() + 1) : prefix) + "var/lib/vistel3/";
    folders.shipped = prefix + "share/vistel3/";
    if (const char* dir = std::getenv("VISTEL_COMMON_DATA_DIR"); dir != nullptr && *dir != '\0')
        folders.commonData = dir[0] == '/' ? WithSlash(dir) : std::string();
    else
        folders.commonData = folders.program;
    return folders;
}

bool SetAside(const Folders& folders)
{
    Fd base = OpenFolder(folders.commonData);
    if (!base.valid())
        return false;
    {
        Fd existing;
        if (OpenStaging(base.get(), existing) == Staging::Refused)
            return false;
    }
    DeleteStaging(base.get());  // failures here show up when the folder is made again

    if (::mkdirat(base.get(), kStagingFolderName, 0700) != 0)
        return false;
    Fd staging;
    if (OpenStaging(base.get(), staging) != Staging::Open || ::fchmod(staging.get(), 0700) != 0)
        return false;

    bool creating = true;
    for (int i = 0; creating && i < kFileCount; ++i) {
        std::vector<std::string> parts = SplitPath(kStagingNames[i]);
        Fd current(::fcntl(staging.get(), F_DUPFD_CLOEXEC, 0));
        for (std::size_t k = 0; creating && k + 1 < parts.size(); ++k) {
            if (::mkdirat(current.get(), parts[k].c_str(), 0700) != 0 && errno != EEXIST)
                creating = false;
            else if (!(current = Fd(::openat(current.get(), parts[k].c_str(), kDirFlags))).valid())
                creating = false;
        }
    }

    Fd program = OpenFolder(folders.program);
    Fd shipped = OpenFolder(folders.shipped);
    if (!program.valid() && !shipped.valid())
        return false;
    for (int i = 0; i < kFileCount; ++i) {
        std::string sourceName, targetName;
        Fd sourceDir = program.valid() ? OpenParentIgnoringCase(program.get(), kStagingNames[i], sourceName) : Fd();
        struct stat st {};
        if (shipped.valid() && (!sourceDir.valid() || (::fstatat(sourceDir.get(), sourceName.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 && errno == ENOENT)))
            sourceDir = OpenParentIgnoringCase(shipped.get(), kStagingNames[i], sourceName);
        Fd targetDir = OpenParentExact(staging.get(), kStagingNames[i], targetName);
        if (!sourceDir.valid() || !targetDir.valid())
            return false;
        Fd source = OpenSource(sourceDir.get(), sourceName);
        if (!source.valid() || !CopyInto(source.get(), targetDir.get(), targetName, 0600))
            return false;
    }
    return true;
}

bool PutInPlace(const Folders& folders)
{
    Fd base = OpenFolder(folders.commonData);
    if (!base.valid())
        return false;
    Fd staging;
    if (OpenStaging(base.get(), staging) != Staging::Open)
        return false;  // nothing staged, or not ours: change nothing

    Fd program = OpenFolder(folders.program);
    int copied = 0;
    for (; program.valid() && copied < kFileCount; ++copied) {
        std::string sourceName, targetName;
        Fd sourceDir = OpenParentExact(staging.get(), kStagingNames[copied], sourceName);
        Fd source = sourceDir.valid() ? OpenSource(sourceDir.get(), sourceName) : Fd();
        Fd targetDir = source.valid() ? OpenParentIgnoringCase(program.get(), kInstalledNames[copied], targetName) : Fd();
        if (!targetDir.valid() || !CopyInto(source.get(), targetDir.get(), targetName, 0644))
            break;
    }
    const bool allCopied = copied == kFileCount;
    // The staging folder stays while it holds the only copy of a file that was not put back.
    bool stranded = false;
    for (int i = copied; !stranded && i < kFileCount; ++i) {
        std::string name;
        Fd dir = OpenParentExact(staging.get(), kStagingNames[i], name);
        stranded = dir.valid() && OpenSource(dir.get(), name).valid();
    }
    staging = Fd();
    const bool removed = !stranded && DeleteStaging(base.get());
    return allCopied && removed;
}

bool RemoveInstalled(const Folders& folders)
{
    Fd program = OpenFolder(folders.program);
    if (!program.valid())
        return true;
    for (const char* installed : kInstalledNames) {
        std::string leaf;
        Fd dir = OpenParentIgnoringCase(program.get(), installed, leaf);
        struct stat st {};
        if (dir.valid() && ::fstatat(dir.get(), leaf.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && !S_ISDIR(st.st_mode))
            ::unlinkat(dir.get(), leaf.c_str(), 0);
    }
    return true;
}

}  // namespace brisko
