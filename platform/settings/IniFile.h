#pragma once
// The settings file in the INI format: "[Section]" lines and "Key=Value" lines. Section
// and key names are compared without regard to ASCII letter case, as the program writes
// "Lastfiles" where it reads "LastFiles". The file is read once when the object is made;
// writes change the copy in memory until UpdateFile() puts it back on disk. Lines that
// are not entries (comments, blank lines) are kept where they stand.
#include <string>
#include <utility>
#include <vector>

namespace vistel::settings {

class IniFile {
public:
    // Reads `path` when it exists; a missing or unreadable file gives an empty settings set.
    explicit IniFile(std::string path);

    const std::string& FileName() const { return path_; }

    std::string ReadString(const std::string& section, const std::string& key, const std::string& defaultValue) const;
    // A decimal number, or hexadecimal with "0x" or "$"; anything else gives the default.
    int ReadInteger(const std::string& section, const std::string& key, int defaultValue) const;
    // "0" is false, any other number true; no number gives the default.
    bool ReadBool(const std::string& section, const std::string& key, bool defaultValue) const;

    void WriteString(const std::string& section, const std::string& key, const std::string& value);
    void WriteInteger(const std::string& section, const std::string& key, int value);
    void WriteBool(const std::string& section, const std::string& key, bool value);

    bool SectionExists(const std::string& section) const;
    bool ValueExists(const std::string& section, const std::string& key) const;
    // Keys and values of a section in file order (first spelling of a key that repeats).
    std::vector<std::pair<std::string, std::string>> ReadSectionValues(const std::string& section) const;
    void EraseSection(const std::string& section);
    void DeleteKey(const std::string& section, const std::string& key);

    // True when the copy in memory differs from what was read or last written.
    bool Modified() const { return modified_; }
    // Writes the settings when they changed: a new file beside the old one, flushed and
    // renamed over it, so a failure leaves the old file whole. False on failure.
    bool UpdateFile();

private:
    struct Line {
        std::string key;    // empty for a line that is no entry
        std::string value;  // the value, or the whole line when it is no entry
        bool entry = false;
    };
    struct Section {
        std::string name;  // empty for the lines before the first section
        std::vector<Line> lines;
    };

    void Parse(const std::string& text);
    const Section* FindSection(const std::string& name) const;
    Section* FindSection(const std::string& name);
    static const Line* FindLine(const Section& section, const std::string& key);
    std::string Render() const;

    std::string path_;
    std::vector<Section> sections_;
    bool modified_ = false;
};

}  // namespace vistel::settings
