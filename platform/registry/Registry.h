#pragma once
// The registry as the program reads it: one text file per hive in the export format
//
//     [HKEY_LOCAL_MACHINE\SOFTWARE\Kalmoor\Vistel\3.05]
//     "LangId"="DE"
//     "MutingEnabled"=dword:00000001
//     @="default value"
//
// named after the hive ("HKEY_LOCAL_MACHINE.reg") in the registry folder: the common data
// folder of the program, or $VISTEL_REGISTRY_DIR when set. Key paths and value names are
// compared without regard to ASCII letter case. The program only reads; the diagram control's
// registration writes its own keys below HKEY_CLASSES_ROOT.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vistel::registry {

enum class Hive { LocalMachine, CurrentUser, ClassesRoot };

// "HKEY_LOCAL_MACHINE" and its siblings.
const char* HiveName(Hive hive);

// The folder the program gives (its common data folder); $VISTEL_REGISTRY_DIR wins.
void SetRegistryFolder(const std::string& folder);
std::string RegistryFolder();
std::string HiveFile(Hive hive);

struct Value {
    enum class Kind { String, Dword, Other };
    std::string name;  // empty for the default value "@"
    Kind kind = Kind::Other;
    std::string text;         // String
    std::uint32_t dword = 0;  // Dword
};

struct KeyData {
    std::string path;  // below the hive, without leading '\', as written
    std::vector<Value> values;
};

// The keys of a hive file's text that belong to `hive`, in file order; malformed lines are
// skipped. A key listed twice gathers the values of both places, the later one winning.
std::vector<KeyData> ParseHive(std::string_view text, Hive hive);

// The text of a hive file holding `keys`, in the format ParseHive reads: every value keeps
// its type, and one of another type than string or DWORD is written as it was read.
std::string FormatHive(const std::vector<KeyData>& keys, Hive hive);

// One key, opened read-only: the values as the hive file held them when it was opened.
class Key {
public:
    // `path` below the hive, e.g. "\SOFTWARE\Kalmoor\Vistel\3.05" (leading '\' optional).
    // None when the hive file or the key does not exist.
    static std::optional<Key> OpenReadOnly(Hive hive, std::string_view path);

    const std::vector<Value>& Values() const { return data_.values; }
    const Value* Find(std::string_view name) const;
    // The value's text when it is a string value; none for a missing value or another type.
    std::optional<std::string> ReadString(std::string_view name) const;
    // The value when it is a DWORD value; none otherwise.
    std::optional<std::uint32_t> ReadDword(std::string_view name) const;

private:
    explicit Key(KeyData data) : data_(std::move(data)) {}
    KeyData data_;
};

}  // namespace vistel::registry
