#include "Registry.h"

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <sstream>
#include <strings.h>

namespace vistel::registry {

namespace {

std::mutex gMutex;
std::string gFolder;

// An empty view may carry no pointer at all, which the C library must never see.
bool SameText(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && (a.empty() || ::strncasecmp(a.data(), b.data(), a.size()) == 0);
}

std::string_view Trim(std::string_view s)
{
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r'))
        s.remove_suffix(1);
    return s;
}

std::string_view StripSlashes(std::string_view s)
{
    while (!s.empty() && s.front() == '\\')
        s.remove_prefix(1);
    while (!s.empty() && s.back() == '\\')
        s.remove_suffix(1);
    return s;
}

// A quoted text at the start of `s` with \\ and \" escapes; `s` moves past it.
std::optional<std::string> QuotedText(std::string_view& s)
{
    if (s.empty() || s.front() != '"')
        return std::nullopt;
    std::string out;
    for (std::size_t i = 1; i < s.size(); ++i) {
        const char c = s[i];
        if (c == '\\' && i + 1 < s.size()) {
            out += s[++i];
        } else if (c == '"') {
            s.remove_prefix(i + 1);
            return out;
        } else {
            out += c;
        }
    }
    return std::nullopt;
}

std::optional<Value> ParseValueLine(std::string_view line)
{
    Value v;
    if (line.front() == '@') {
        line.remove_prefix(1);
    } else {
        auto name = QuotedText(line);
        if (!name)
            return std::nullopt;
        v.name = *name;
    }
    line = Trim(line);
    if (line.empty() || line.front() != '=')
        return std::nullopt;
    line = Trim(line.substr(1));
    if (!line.empty() && line.front() == '"') {
        auto text = QuotedText(line);
        if (!text || !Trim(line).empty())
            return std::nullopt;
        v.kind = Value::Kind::String;
        v.text = *text;
    } else if (line.size() > 6 && SameText(line.substr(0, 6), "dword:")) {
        const std::string_view digits = line.substr(6);
        std::uint32_t n = 0;
        const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), n, 16);
        if (ec != std::errc() || end != digits.data() + digits.size() || digits.size() > 8)
            return std::nullopt;
        v.kind = Value::Kind::Dword;
        v.dword = n;
    } else if (line == "-") {
        return std::nullopt;  // a deletion entry removes nothing from what we read
    } else {
        v.kind = Value::Kind::Other;
        v.text = std::string(line);
    }
    return v;
}

std::string Quoted(std::string_view s)
{
    std::string out = "\"";
    for (char c : s) {
        if (c == '\\' || c == '"')
            out += '\\';
        out += c;
    }
    return out + "\"";
}

}  // namespace

std::string FormatHive(const std::vector<KeyData>& keys, Hive hive)
{
    std::string out;
    for (const KeyData& k : keys) {
        out += "\n[";
        out += HiveName(hive);
        if (!k.path.empty())
            out += "\\" + k.path;
        out += "]\n";
        for (const Value& v : k.values) {
            out += v.name.empty() ? std::string("@") : Quoted(v.name);
            out += '=';
            switch (v.kind) {
            case Value::Kind::String:
                out += Quoted(v.text);
                break;
            case Value::Kind::Dword: {
                char digits[16];
                std::snprintf(digits, sizeof digits, "dword:%08x", static_cast<unsigned>(v.dword));
                out += digits;
                break;
            }
            case Value::Kind::Other:
                out += v.text;  // "hex:...", "hex(2):..." as read, its line breaks joined
                break;
            }
            out += '\n';
        }
    }
    return out;
}

const char* HiveName(Hive hive)
{
    switch (hive) {
        case Hive::LocalMachine: return "HKEY_LOCAL_MACHINE";
        case Hive::CurrentUser: return "HKEY_CURRENT_USER";
        case Hive::ClassesRoot: return "HKEY_CLASSES_ROOT";
    }
    return "";
}

void SetRegistryFolder(const std::string& folder)
{
    std::lock_guard lock(gMutex);
    gFolder = folder;
}

std::string RegistryFolder()
{
    std::string folder;
    if (const char* dir = std::getenv("VISTEL_REGISTRY_DIR"); dir != nullptr && *dir != '\0') {
        folder = dir;
    } else {
        std::lock_guard lock(gMutex);
        folder = gFolder;
    }
    if (!folder.empty() && folder.back() != '/')
        folder += '/';
    return folder;
}

std::string HiveFile(Hive hive)
{
    const std::string folder = RegistryFolder();
    return folder.empty() ? std::string() : folder + HiveName(hive) + ".reg";
}

std::vector<KeyData> ParseHive(std::string_view text, Hive hive)
{
    if (text.substr(0, 3) == "\xEF\xBB\xBF")
        text.remove_prefix(3);
    std::vector<KeyData> keys;
    int current = -1;  // index: the vector grows while we parse
    const std::string_view hiveName = HiveName(hive);
    std::size_t pos = 0;
    while (pos < text.size()) {
        // A line ending in '\' goes on in the next one (long binary values).
        std::string line;
        for (;;) {
            std::size_t end = text.find('\n', pos);
            if (end == std::string_view::npos)
                end = text.size();
            std::string_view part = Trim(text.substr(pos, end - pos));
            pos = end + 1;
            const bool more = !part.empty() && part.back() == '\\' && (line.empty() ? part.front() != '[' : true);
            if (more)
                part.remove_suffix(1);
            line += part;
            if (!more || pos >= text.size())
                break;
        }
        std::string_view l = Trim(line);
        if (l.empty() || l.front() == ';')
            continue;
        if (l.front() == '[') {
            current = -1;
            if (l.back() != ']' || l.size() < 3 || l[1] == '-')
                continue;
            std::string_view path = l.substr(1, l.size() - 2);
            const auto slash = path.find('\\');
            if (!SameText(path.substr(0, slash), hiveName))
                continue;
            const std::string_view below = slash == std::string_view::npos ? std::string_view() : StripSlashes(path.substr(slash));
            for (std::size_t i = 0; i < keys.size(); ++i)
                if (SameText(keys[i].path, below))
                    current = static_cast<int>(i);
            if (current < 0) {
                keys.push_back(KeyData{std::string(below), {}});
                current = static_cast<int>(keys.size()) - 1;
            }
            continue;
        }
        if (current < 0 || (l.front() != '"' && l.front() != '@'))
            continue;
        auto value = ParseValueLine(l);
        if (!value)
            continue;
        bool replaced = false;
        for (Value& old : keys[current].values)
            if (SameText(old.name, value->name)) {
                value->name = old.name;  // the first spelling stays
                old = *value;
                replaced = true;
            }
        if (!replaced)
            keys[current].values.push_back(*value);
    }
    return keys;
}

std::optional<Key> Key::OpenReadOnly(Hive hive, std::string_view path)
{
    const std::string file = HiveFile(hive);
    if (file.empty())
        return std::nullopt;
    std::ifstream in(file, std::ios::binary);
    if (!in)
        return std::nullopt;
    std::ostringstream text;
    text << in.rdbuf();
    const std::string_view wanted = StripSlashes(path);
    for (KeyData& k : ParseHive(text.str(), hive))
        if (SameText(k.path, wanted))
            return Key(std::move(k));
    return std::nullopt;
}

const Value* Key::Find(std::string_view name) const
{
    for (const Value& v : data_.values)
        if (SameText(v.name, name))
            return &v;
    return nullptr;
}

std::optional<std::string> Key::ReadString(std::string_view name) const
{
    const Value* v = Find(name);
    if (v == nullptr || v->kind != Value::Kind::String)
        return std::nullopt;
    return v->text;
}

std::optional<std::uint32_t> Key::ReadDword(std::string_view name) const
{
    const Value* v = Find(name);
    if (v == nullptr || v->kind != Value::Kind::Dword)
        return std::nullopt;
    return v->dword;
}

}  // namespace vistel::registry
