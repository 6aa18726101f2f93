#include "Folders.h"

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <string_view>
#include <strings.h>
#include <system_error>

namespace fs = std::filesystem;

namespace vistel::folders {

namespace {

std::string WithSlash(std::string path)
{
    if (!path.empty() && path.back() != '/')
        path += '/';
    return path;
}

std::string AbsoluteEnv(const char* name)
{
    const char* value = std::getenv(name);
    if (value == nullptr || value[0] != '/')
        return {};
    return WithSlash(value);
}

}  // namespace

std::string ExecutablePath()
{
    std::error_code ec;
    fs::path p = fs::read_symlink("/proc/self/exe", ec);
    return ec ? std::string() : p.string();
}

std::string FolderOf(const std::string& path)
{
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string InstallPrefix(const std::string& executablePath)
{
    std::string bin = FolderOf(executablePath);  // <prefix>/bin/
    if (bin.size() < 2)
        return {};
    bin.pop_back();
    const std::string prefix = FolderOf(bin);
    return prefix;
}

std::string CommonDataBase(const std::string& executablePath)
{
    if (const char* dir = std::getenv("VISTEL_COMMON_DATA_DIR"); dir != nullptr && *dir != '\0')
        return WithSlash(dir);
    const std::string prefix = InstallPrefix(executablePath);
    return prefix.empty() ? std::string() : prefix + "share/";
}

std::string UserDataBase()
{
    // A relative XDG_CONFIG_HOME is invalid and to be ignored.
    if (std::string config = AbsoluteEnv("XDG_CONFIG_HOME"); !config.empty())
        return config;
    if (std::string home = AbsoluteEnv("HOME"); !home.empty())
        return home + ".config/";
    return {};
}

std::string ProgramFolder(const std::string& executablePath)
{
    const std::string prefix = InstallPrefix(executablePath);
    return prefix.empty() ? std::string() : prefix + "share/vistel3/";
}

std::string StateFolder(const std::string& executablePath)
{
    const std::string prefix = InstallPrefix(executablePath);
    if (prefix.empty())
        return {};
    constexpr std::string_view usr = "/usr/";
    const std::string root = prefix.ends_with(usr) ? prefix.substr(0, prefix.size() - usr.size() + 1) : prefix;
    return root + "var/lib/vistel3/";
}

bool CreateFolders(const std::string& folder)
{
    if (folder.empty())
        return false;
    std::error_code ec;
    fs::create_directories(folder, ec);
    return fs::is_directory(folder, ec);
}

std::optional<std::int64_t> FileTime(const std::string& path)
{
    struct stat st{};
    if (::stat(path.c_str(), &st) != 0)
        return std::nullopt;
    return static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec;
}

std::string FindIgnoringCase(const std::string& folder, const std::string& name)
{
    std::error_code ec;
    const fs::path exact = fs::path(folder) / name;
    if (fs::exists(exact, ec))
        return exact.string();
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
        if (::strcasecmp(it->path().filename().c_str(), name.c_str()) == 0)
            return it->path().string();
    return {};
}

}  // namespace vistel::folders
