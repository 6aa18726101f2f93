// The settings file: any file reads without faults, every value reads back as a number or
// a flag, and what the program writes comes back the same after the file was saved.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "FuzzInput.h"
#include "IniFile.h"

using vistel::settings::IniFile;

namespace {

// Names and values as a reread gives them unchanged: printable, no quotes, no outer blanks.
bool Plain(const std::string& s)
{
    if (s.empty() || s.front() == ' ' || s.back() == ' ')
        return false;
    for (unsigned char c : s)
        if (c < 0x20 || c > 0x7E || c == '"' || c == '\'')
            return false;
    return true;
}

// Names as the program writes them: plain, and nothing that reads as a comment, a section
// header or a value.
bool Writable(const std::string& s)
{
    return Plain(s) && s.find_first_of("=]") == std::string::npos && s.front() != ';' && s.front() != '#' &&
           s.front() != '[';
}

// A name the program could write, from the input's bytes.
std::string Name(fuzz::Input& in)
{
    static const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789_.-";
    std::string s;
    const int n = in.Range(1, 12);
    for (int i = 0; i < n; ++i)
        s += kAlphabet[in.Byte() % (sizeof kAlphabet - 1)];
    return s;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // The first part is the file, the rest drives the writes.
    fuzz::Input in(data, size);
    const std::string_view file = in.Bytes(in.Word());
    const std::string path = fuzz::WriteScratchFile("VISTEL.INI", file);

    // Sections and keys the file names, found roughly; lookups must answer for any name.
    std::vector<std::string> sections = {"Options", "Window", "LastFiles", "ASiIndex", ""};
    std::vector<std::string> keys = {"Language", "File0", "TreeMode", ""};
    std::size_t pos = 0;
    while (pos < file.size()) {
        std::size_t end = file.find('\n', pos);
        if (end == std::string_view::npos)
            end = file.size();
        const std::string line(file.substr(pos, end - pos));
        pos = end + 1;
        if (!line.empty() && line.front() == '[')
            sections.push_back(line.substr(1, line.find(']') == std::string::npos ? std::string::npos : line.find(']') - 1));
        else if (line.find('=') != std::string::npos)
            keys.push_back(line.substr(0, line.find('=')));
        if (sections.size() + keys.size() > 200)
            break;
    }

    IniFile ini(path);
    for (const std::string& s : sections) {
        (void)ini.SectionExists(s);
        for (const auto& [key, value] : ini.ReadSectionValues(s)) {
            if (!ini.ValueExists(s, key) || ini.ReadString(s, key, "\x01") != value)
                std::abort();  // a listed value is found by its key
            (void)ini.ReadInteger(s, key, -7);
            (void)ini.ReadBool(s, key, true);
        }
        for (const std::string& k : keys) {
            (void)ini.ReadInteger(s, k, 3);
            (void)ini.ReadBool(s, k, false);
        }
    }

    // Writes as the program makes them.
    std::vector<std::pair<std::string, std::string>> written;
    while (!in.Empty()) {
        std::string section = in.Bool() ? sections[in.Byte() % sections.size()] : std::string();
        std::string key = in.Bool() ? keys[in.Byte() % keys.size()] : std::string();
        if (!Writable(section))
            section = Name(in);
        if (!Writable(key))
            key = Name(in);
        switch (in.Byte() % 5) {
        case 0: {
            const std::string value = Name(in);
            ini.WriteString(section, key, value);
            if (ini.ReadString(section, key, {}) != value)
                std::abort();
            break;
        }
        case 1: {
            const int value = static_cast<int>(in.Word() | in.Word() << 16);
            ini.WriteInteger(section, key, value);
            if (ini.ReadInteger(section, key, value ^ 1) != value)
                std::abort();
            break;
        }
        case 2: {
            const bool value = in.Bool();
            ini.WriteBool(section, key, value);
            if (ini.ReadBool(section, key, !value) != value)
                std::abort();
            break;
        }
        case 3:
            ini.DeleteKey(section, key);
            if (ini.ValueExists(section, key))
                std::abort();
            break;
        case 4:
            ini.EraseSection(section);
            if (ini.SectionExists(section))
                std::abort();
            break;
        }
    }
    ini.WriteString("Fuzz", "Saved", "1");  // so that the file is written
    if (!ini.UpdateFile())
        std::abort();

    // The saved file gives back every plain value of the sections listed above.
    IniFile reread(path);
    sections.push_back("Fuzz");
    for (const std::string& s : sections) {
        if (!Plain(s))
            continue;
        for (const auto& [key, value] : ini.ReadSectionValues(s))
            if (Plain(key) && Plain(value) && reread.ReadString(s, key, "\x01") != value)
                std::abort();
    }
    return 0;
}
