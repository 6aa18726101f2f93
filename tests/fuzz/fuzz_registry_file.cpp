// The registry's hive files: any text parses into keys without reading outside it, and
// every key found opens again by its own path from a hive file on disk.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "FuzzInput.h"
#include "Registry.h"

using namespace vistel::registry;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    for (Hive hive : {Hive::LocalMachine, Hive::CurrentUser, Hive::ClassesRoot}) {
        const auto keys = ParseHive(text, hive);
        for (const KeyData& key : keys)
            for (const Value& value : key.values)
                if (value.kind == Value::Kind::Dword && !value.text.empty())
                    std::abort();  // a DWORD carries no text
    }

    static const bool folderSet = [] {
        SetRegistryFolder(fuzz::ScratchFolder());
        return true;
    }();
    (void)folderSet;
    fuzz::WriteScratchFile(std::string(HiveName(Hive::CurrentUser)) + ".reg", text);
    const auto keys = ParseHive(text, Hive::CurrentUser);
    for (const KeyData& data : keys) {
        auto key = Key::OpenReadOnly(Hive::CurrentUser, "\\" + data.path);
        if (!key)
            std::abort();  // a key the parser listed is found by its path
        for (const Value& value : key->Values()) {
            const Value* found = key->Find(value.name);
            if (!found)
                std::abort();
            (void)key->ReadString(value.name);
            (void)key->ReadDword(value.name);
        }
        (void)key->ReadString("LangId");
        (void)key->ReadDword("MutingEnabled");
    }
    return 0;
}
