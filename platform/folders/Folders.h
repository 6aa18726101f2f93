#pragma once
// Where the program finds its data. The folders are derived from the executable's own
// location, so a build tree runs without being installed: <build>/bin/Vistel3 finds
// <build>/share/... just as /usr/bin/Vistel3 finds /usr/share/....
//
// Every folder text ends with '/'; an empty text means the folder cannot be determined.
#include <cstdint>
#include <optional>
#include <string>

namespace vistel::folders {

// The vendor's part below both application-data folders.
inline constexpr char kVendorSubfolder[] = "Kalmoor/Vistel/3.05/";

// The running program file (resolved through /proc/self/exe); empty when unknown.
std::string ExecutablePath();

// The folder part of a path: everything up to and including the last '/'.
std::string FolderOf(const std::string& path);

// <prefix>/ of an executable <prefix>/bin/<name>.
std::string InstallPrefix(const std::string& executablePath);

// Common application data: $VISTEL_COMMON_DATA_DIR when set, else <prefix>/share/.
std::string CommonDataBase(const std::string& executablePath);

// The user's application data: $XDG_CONFIG_HOME when it is an absolute path, else
// $HOME/.config/ when HOME is absolute.
std::string UserDataBase();

// Bitmaps, help, manuals, user icons and DEFAULT.ASI: <prefix>/share/vistel3/.
std::string ProgramFolder(const std::string& executablePath);

// What an installation writes at run time (the registry files, the staging folder, the
// files the staging tool puts in place): /var/lib/vistel3/ for a program under /usr, else
// <root>/var/lib/vistel3/ for <root>/usr/, else <prefix>/var/lib/vistel3/, so a build tree
// keeps its own.
std::string StateFolder(const std::string& executablePath);

// Creates the folder and its missing parents. False when that fails or something other
// than a folder is in the way.
bool CreateFolders(const std::string& folder);

// Modification time in nanoseconds since the epoch; none for a missing file.
std::optional<std::int64_t> FileTime(const std::string& path);

// The entry of `folder` named `name`, compared without regard to ASCII letter case (an exact
// match wins); the full path, or empty when there is none. Names of the installation are
// spelled differently by different tools, which Windows never noticed.
std::string FindIgnoringCase(const std::string& folder, const std::string& name);

}  // namespace vistel::folders
