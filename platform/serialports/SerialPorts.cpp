#include "SerialPorts.h"

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <optional>
#include <set>
#include <system_error>

extern char** environ;

namespace vistel::serialports {
namespace {

namespace fs = std::filesystem;

constexpr const char* kEnvPrefix = "VISTEL_COM";

std::mutex gMutex;
std::optional<std::vector<SerialPort>> gScan;  // last scan
std::map<int, std::string> gSettings;            // settings entries

// A port number from text that is all digits, 1 or more; nullopt otherwise.
std::optional<int> ParsePortNumber(std::string_view text)
{
    int n = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), n);
    if (ec != std::errc() || end != text.data() + text.size() || n < 1)
        return std::nullopt;
    return n;
}

// A device answers when it opens without blocking and has terminal attributes.
bool Answers(const std::string& path)
{
    int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    termios t{};
    bool ok = ::tcgetattr(fd, &t) == 0;
    ::close(fd);
    return ok;
}

// Legacy 8250 ports are always present as nodes; their sysfs type says whether a UART
// sits behind one (0 = none), so most need not be opened at all.
bool LegacyPortHasUart(const ScanRoots& roots, const std::string& name)
{
    std::ifstream in(roots.sysTty + "/" + name + "/type");
    int type = -1;
    if (!(in >> type))
        return true;  // unknown: let the open decide
    return type != 0;
}

// Names "<prefix><digits>" in a folder, ordered by their number.
std::vector<std::string> NumberedDevices(const std::string& dir, const std::string& prefix)
{
    std::vector<std::pair<int, std::string>> found;
    std::error_code ec;
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        std::string name = it->path().filename().string();
        if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0)
            continue;
        int n = 0;
        std::string_view digits(name.data() + prefix.size(), name.size() - prefix.size());
        auto [p, e] = std::from_chars(digits.data(), digits.data() + digits.size(), n);
        if (e != std::errc() || p != digits.data() + digits.size())
            continue;
        found.emplace_back(n, name);
    }
    std::sort(found.begin(), found.end());
    std::vector<std::string> names;
    for (auto& f : found)
        names.push_back(f.second);
    return names;
}

std::string Canonical(const std::string& path)
{
    std::error_code ec;
    fs::path p = fs::canonical(path, ec);
    return ec ? path : p.string();
}

std::map<int, std::string> EnvironmentOverrides()
{
    std::map<int, std::string> result;
    for (char** e = environ; e && *e; ++e) {
        std::string_view entry(*e);
        if (entry.compare(0, std::strlen(kEnvPrefix), kEnvPrefix) != 0)
            continue;
        auto eq = entry.find('=');
        if (eq == std::string_view::npos)
            continue;
        auto number = ParsePortNumber(entry.substr(std::strlen(kEnvPrefix), eq - std::strlen(kEnvPrefix)));
        std::string_view value = entry.substr(eq + 1);
        if (number && !value.empty())
            result[*number] = std::string(value);
    }
    return result;
}

std::optional<std::string> OverrideFor(int number)
{
    std::string name = kEnvPrefix + std::to_string(number);
    if (const char* value = std::getenv(name.c_str()); value && *value)
        return std::string(value);
    std::lock_guard lock(gMutex);
    if (auto it = gSettings.find(number); it != gSettings.end() && !it->second.empty())
        return it->second;
    return std::nullopt;
}

}  // namespace

std::vector<SerialPort> ScanSerialPorts(const ScanRoots& roots)
{
    std::vector<std::string> paths;
    std::set<std::string> seen;  // canonical devices already listed

    std::vector<std::string> links;
    std::error_code ec;
    for (fs::directory_iterator it(roots.dev + "/serial/by-id", ec), end; !ec && it != end; it.increment(ec))
        links.push_back(it->path().string());
    std::sort(links.begin(), links.end());
    for (const auto& link : links) {
        std::string target = Canonical(link);
        if (seen.count(target) || !Answers(link))
            continue;
        seen.insert(target);
        paths.push_back(link);
    }

    for (const char* prefix : {"ttyUSB", "ttyACM", "ttyS"}) {
        for (const auto& name : NumberedDevices(roots.dev, prefix)) {
            std::string path = roots.dev + "/" + name;
            std::string target = Canonical(path);
            if (seen.count(target))
                continue;
            if (std::strcmp(prefix, "ttyS") == 0 && !LegacyPortHasUart(roots, name))
                continue;
            if (!Answers(path))
                continue;
            seen.insert(target);
            paths.push_back(path);
        }
    }

    std::vector<SerialPort> ports;
    for (std::size_t i = 0; i < paths.size(); ++i)
        ports.push_back({static_cast<int>(i + 1), paths[i]});
    return ports;
}

std::vector<SerialPort> ListSerialPorts(const ScanRoots& roots)
{
    std::vector<SerialPort> scan = ScanSerialPorts(roots);
    std::map<int, std::string> merged;
    for (const auto& p : scan)
        merged[p.number] = p.path;
    {
        std::lock_guard lock(gMutex);
        gScan = scan;
        for (const auto& [n, path] : gSettings)
            if (!path.empty())
                merged[n] = path;
    }
    for (const auto& [n, path] : EnvironmentOverrides())
        merged[n] = path;
    std::vector<SerialPort> result;
    for (auto& [n, path] : merged)
        result.push_back({n, path});
    return result;
}

std::string DevicePathForPort(int number)
{
    if (number < 1)
        return {};
    if (auto path = OverrideFor(number))
        return *path;
    std::lock_guard lock(gMutex);
    if (!gScan)
        gScan = ScanSerialPorts();
    for (const auto& p : *gScan)
        if (p.number == number)
            return p.path;
    return {};
}

void SetPortOverrides(const std::map<int, std::string>& overrides)
{
    std::lock_guard lock(gMutex);
    gSettings = overrides;
}

}  // namespace vistel::serialports
