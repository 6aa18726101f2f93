#include "IniFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <charconv>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <strings.h>

namespace vistel::settings {

namespace {

bool SameName(const std::string& a, const std::string& b) { return ::strcasecmp(a.c_str(), b.c_str()) == 0; }

std::string Trim(const std::string& s)
{
    const auto first = s.find_first_not_of(" \t\r");
    if (first == std::string::npos)
        return {};
    const auto last = s.find_last_not_of(" \t\r");
    return s.substr(first, last - first + 1);
}

// One pair of enclosing quotes is not part of the value.
std::string Unquote(const std::string& s)
{
    if (s.size() >= 2 && (s.front() == '"' || s.front() == '\'') && s.back() == s.front())
        return s.substr(1, s.size() - 2);
    return s;
}

bool ParseInteger(const std::string& text, int& out)
{
    std::string s = Trim(text);
    bool negative = false;
    if (!s.empty() && (s[0] == '-' || s[0] == '+')) {
        negative = s[0] == '-';
        s.erase(0, 1);
    }
    int base = 10;
    if (s.size() > 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) {
        base = 16;
        s.erase(0, 2);
    } else if (s.size() > 1 && s[0] == '$') {
        base = 16;
        s.erase(0, 1);
    }
    // The sign stands in front only once; from_chars would take a second one.
    if (s.empty() || s[0] == '-')
        return false;
    long long value = 0;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value, base);
    if (ec != std::errc() || end != s.data() + s.size())
        return false;
    if (negative)
        value = -value;
    // Any 32-bit pattern is a value: "$FFFFFFFF" reads as -1, like "-1".
    if (value < -2147483648LL || value > 4294967295LL)
        return false;
    out = static_cast<int>(static_cast<unsigned>(value & 0xFFFFFFFFLL));
    return true;
}

}  // namespace

IniFile::IniFile(std::string path) : path_(std::move(path))
{
    sections_.push_back(Section{});  // the lines before the first section
    std::ifstream in(path_, std::ios::binary);
    if (!in)
        return;
    std::ostringstream text;
    text << in.rdbuf();
    Parse(text.str());
}

void IniFile::Parse(const std::string& text)
{
    std::istringstream in(text);
    std::string raw;
    bool first = true;
    while (std::getline(in, raw)) {
        if (first && raw.compare(0, 3, "\xEF\xBB\xBF") == 0)
            raw.erase(0, 3);
        first = false;
        if (!raw.empty() && raw.back() == '\r')
            raw.pop_back();
        const std::string line = Trim(raw);
        if (line.size() >= 2 && line.front() == '[') {
            const auto close = line.find(']');
            if (close != std::string::npos) {
                sections_.push_back(Section{Trim(line.substr(1, close - 1)), {}});
                continue;
            }
        }
        const auto eq = line.find('=');
        if (line.empty() || line[0] == ';' || line[0] == '#' || eq == std::string::npos || eq == 0) {
            sections_.back().lines.push_back(Line{{}, raw, false});
            continue;
        }
        sections_.back().lines.push_back(Line{Trim(line.substr(0, eq)), Unquote(Trim(line.substr(eq + 1))), true});
    }
}

const IniFile::Section* IniFile::FindSection(const std::string& name) const
{
    for (const Section& s : sections_)
        if (!s.name.empty() && SameName(s.name, name))
            return &s;
    return nullptr;
}

IniFile::Section* IniFile::FindSection(const std::string& name)
{
    return const_cast<Section*>(static_cast<const IniFile*>(this)->FindSection(name));
}

const IniFile::Line* IniFile::FindLine(const Section& section, const std::string& key)
{
    for (const Line& l : section.lines)
        if (l.entry && SameName(l.key, key))
            return &l;
    return nullptr;
}

std::string IniFile::ReadString(const std::string& section, const std::string& key,
                                const std::string& defaultValue) const
{
    const Section* s = FindSection(section);
    const Line* l = s ? FindLine(*s, key) : nullptr;
    return l ? l->value : defaultValue;
}

int IniFile::ReadInteger(const std::string& section, const std::string& key, int defaultValue) const
{
    int value = 0;
    return ParseInteger(ReadString(section, key, {}), value) ? value : defaultValue;
}

bool IniFile::ReadBool(const std::string& section, const std::string& key, bool defaultValue) const
{
    return ReadInteger(section, key, defaultValue ? 1 : 0) != 0;
}

void IniFile::WriteString(const std::string& section, const std::string& key, const std::string& value)
{
    // Names and values are single lines; a line break would start an entry of its own.
    auto clean = [](std::string s) {
        for (char& c : s)
            if (c == '\n' || c == '\r')
                c = ' ';
        return s;
    };
    Section* s = FindSection(section);
    if (s == nullptr) {
        // A blank line parts a new section from the one before.
        Section& last = sections_.back();
        if (!last.lines.empty() && (last.lines.back().entry || !Trim(last.lines.back().value).empty()))
            last.lines.push_back(Line{{}, {}, false});
        sections_.push_back(Section{clean(section), {}});
        s = &sections_.back();
    }
    const std::string v = clean(value);
    if (Line* l = const_cast<Line*>(FindLine(*s, key))) {
        if (l->value != v) {
            l->value = v;
            modified_ = true;
        }
        return;
    }
    // After the section's last entry, before the blank lines that part it from the next.
    auto at = s->lines.end();
    while (at != s->lines.begin() && !(at - 1)->entry && Trim((at - 1)->value).empty())
        --at;
    s->lines.insert(at, Line{clean(key), v, true});
    modified_ = true;
}

void IniFile::WriteInteger(const std::string& section, const std::string& key, int value)
{
    WriteString(section, key, std::to_string(value));
}

void IniFile::WriteBool(const std::string& section, const std::string& key, bool value)
{
    WriteString(section, key, value ? "1" : "0");
}

bool IniFile::SectionExists(const std::string& section) const { return FindSection(section) != nullptr; }

bool IniFile::ValueExists(const std::string& section, const std::string& key) const
{
    const Section* s = FindSection(section);
    return s && FindLine(*s, key);
}

std::vector<std::pair<std::string, std::string>> IniFile::ReadSectionValues(const std::string& section) const
{
    std::vector<std::pair<std::string, std::string>> result;
    const Section* s = FindSection(section);
    if (s == nullptr)
        return result;
    for (const Line& l : s->lines)
        if (l.entry && FindLine(*s, l.key) == &l)
            result.emplace_back(l.key, l.value);
    return result;
}

void IniFile::EraseSection(const std::string& section)
{
    for (auto it = sections_.begin(); it != sections_.end();)
        if (!it->name.empty() && SameName(it->name, section)) {
            it = sections_.erase(it);
            modified_ = true;
        } else {
            ++it;
        }
}

void IniFile::DeleteKey(const std::string& section, const std::string& key)
{
    for (Section& s : sections_) {
        if (s.name.empty() || !SameName(s.name, section))
            continue;
        for (auto it = s.lines.begin(); it != s.lines.end();) {
            if (it->entry && SameName(it->key, key)) {
                it = s.lines.erase(it);
                modified_ = true;
            } else {
                ++it;
            }
        }
    }
}

std::string IniFile::Render() const
{
    std::string out;
    for (const Section& s : sections_) {
        if (!s.name.empty())
            out += '[' + s.name + "]\n";
        for (const Line& l : s.lines)
            out += (l.entry ? l.key + '=' + l.value : l.value) + '\n';
    }
    return out;
}

bool IniFile::UpdateFile()
{
    if (!modified_)
        return true;
    const std::string temp = path_ + ".new";
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    const std::string text = Render();
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n <= 0) {
            ::close(fd);
            ::unlink(temp.c_str());
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    const bool synced = ::fsync(fd) == 0;
    if (::close(fd) != 0 || !synced || std::rename(temp.c_str(), path_.c_str()) != 0) {
        ::unlink(temp.c_str());
        return false;
    }
    modified_ = false;
    return true;
}

}  // namespace vistel::settings
