// The key test: every text key that the program's sources use must have a German and an
// English text in the built language database.
//
// How the sources name a text key (language/TextKey.h), and so what this test finds:
//   TextKey("YesBtn")     a key of "trans"   (the argument is one string literal)
//   HintKey("StartItem")  a key of "hints"
//   any string literal that is exactly a key of a numbered family ("TEXT_030", "ERROR_012",
//   "CE_021", "ERRNUM_005": the family name, "_" and three digits), or of the named
//   families "ADDR_CONF_..." and "ASSIGN_OSSD1"/"ASSIGN_OSSD2": a key of "trans".
// Comments, raw strings and character literals are skipped; any other literal is ordinary
// text and never a key. Keys built at run time (formats such as "ICON_%04d", a tree's name
// and "_0") are checked family by family with every member the program can ask for, and a
// key format in the sources that no family here stands for fails the test.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "Database.h"

namespace fs = std::filesystem;

namespace {

struct KeyUse {
    std::string key;
    bool hints = false;
    int line = 0;
    bool operator==(const KeyUse& o) const { return key == o.key && hints == o.hints && line == o.line; }
};

void PrintTo(const KeyUse& k, std::ostream* os) { *os << (k.hints ? "hints:" : "trans:") << k.key << "@" << k.line; }

bool IsIdent(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

bool IsFamilyKey(const std::string& s)
{
    static const std::regex family(
        "(TEXT|ERROR|CE|ERRNUM)_[0-9]{3}|ADDR_CONF_[A-Z]+(_[A-Z]+)*|ASSIGN_OSSD[12]");
    return std::regex_match(s, family);
}

// The name of the marker call a literal at [start, end) is the only argument of, or "".
std::string MarkerAround(const std::string& src, std::size_t start, std::size_t end)
{
    std::size_t a = start;
    while (a > 0 && std::isspace(static_cast<unsigned char>(src[a - 1]))) --a;
    if (a == 0 || src[a - 1] != '(') return "";
    --a;
    while (a > 0 && std::isspace(static_cast<unsigned char>(src[a - 1]))) --a;
    std::size_t b = a;
    while (b > 0 && IsIdent(src[b - 1])) --b;
    const std::string name = src.substr(b, a - b);
    if (name != "TextKey" && name != "HintKey") return "";
    std::size_t c = end;
    while (c < src.size() && std::isspace(static_cast<unsigned char>(src[c]))) ++c;
    return c < src.size() && src[c] == ')' ? name : "";
}

std::vector<KeyUse> ScanKeys(const std::string& src, std::vector<std::string>* malformed = nullptr)
{
    std::vector<KeyUse> keys;
    int line = 1;
    std::size_t i = 0;
    auto advance = [&](std::size_t to) {
        for (; i < to && i < src.size(); ++i)
            if (src[i] == '\n') ++line;
    };
    while (i < src.size()) {
        const char c = src[i];
        const char next = i + 1 < src.size() ? src[i + 1] : '\0';
        if (c == '/' && next == '/') {
            advance(src.find('\n', i) == std::string::npos ? src.size() : src.find('\n', i));
        } else if (c == '/' && next == '*') {
            const std::size_t close = src.find("*/", i + 2);
            advance(close == std::string::npos ? src.size() : close + 2);
        } else if (c == 'R' && next == '"' && (i == 0 || !IsIdent(src[i - 1]) || src[i - 1] == '8' ||
                                                src[i - 1] == 'L' || src[i - 1] == 'u' || src[i - 1] == 'U')) {
            const std::size_t open = src.find('(', i + 2);
            if (open == std::string::npos) break;
            const std::string terminator = ")" + src.substr(i + 2, open - i - 2) + "\"";
            const std::size_t close = src.find(terminator, open);
            advance(close == std::string::npos ? src.size() : close + terminator.size());
        } else if (c == '\'') {
            // A quote inside a number is a digit separator (1'000), not a character literal.
            std::size_t t = i;
            while (t > 0 && IsIdent(src[t - 1])) --t;
            if (t < i && std::isdigit(static_cast<unsigned char>(src[t]))) {
                advance(i + 1);
                continue;
            }
            std::size_t j = i + 1;
            while (j < src.size() && src[j] != '\'' && src[j] != '\n') j += src[j] == '\\' ? 2 : 1;
            advance(j + 1);
        } else if (c == '"') {
            const int at = line;
            std::string text;
            std::size_t j = i + 1;
            while (j < src.size() && src[j] != '"' && src[j] != '\n') {
                if (src[j] == '\\' && j + 1 < src.size()) {
                    text += '\\';
                    text += src[j + 1];
                    j += 2;
                } else {
                    text += src[j++];
                }
            }
            const std::string marker = MarkerAround(src, i, j + 1);
            if (!marker.empty()) {
                static const std::regex keyShape("[A-Za-z0-9_]+");
                if (std::regex_match(text, keyShape))
                    keys.push_back({text, marker == "HintKey", at});
                else if (malformed)
                    malformed->push_back(text);
            } else if (IsFamilyKey(text)) {
                keys.push_back({text, false, at});
            }
            advance(j + 1);
        } else {
            advance(i + 1);
        }
    }
    return keys;
}

TEST(TextKeyScannerTest, FindsMarkedAndFamilyKeysAndNothingElse)
{
    const std::string src = R"src(// "TEXT_001" in a comment is no use
/* TextKey("InComment") "ERROR_001" */
auto a = Text(TextKey("OKBtn"));
auto b = Lookup(Table::Hints, HintKey( "StartItem" ), "");
ShowMessage("ERROR_012");
const char* s = "ERROR IN CONFIGURATION";
const char* f = "ERRNUM_%03d"; const char* g = "TEXT_0301"; const char* h = "TEXT_";
const char* r = R"x(TextKey("Raw") "TEXT_002")x";
char q = '"'; const char* after = "CE_021";
int n = 1'000; const char* t = "ASSIGN_OSSD2";
const char* e = "say \"TEXT_003\"";
auto u = Text("YesBtn"); auto v = TextKey("two" "parts"); auto w = MyTextKey("Other");
auto x = "ADDR_CONF_USED_NTC_AB"; auto y = "ADDR_CONF_"; auto z = TextKey("with space");
)src";
    std::vector<std::string> malformed;
    const std::vector<KeyUse> found = ScanKeys(src, &malformed);
    const std::vector<KeyUse> expected = {
        {"OKBtn", false, 3},  {"StartItem", true, 4},  {"ERROR_012", false, 5},
        {"CE_021", false, 9}, {"ASSIGN_OSSD2", false, 10}, {"ADDR_CONF_USED_NTC_AB", false, 13},
    };
    EXPECT_EQ(found, expected);
    EXPECT_EQ(malformed, std::vector<std::string>{"with space"});
}

std::string Lower(std::string s)
{
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// Key (lower case) -> German and English text of one table of the built database.
std::map<std::string, std::pair<std::string, std::string>> Texts(const vistel::db::Database& db, const char* table)
{
    std::map<std::string, std::pair<std::string, std::string>> texts;
    const auto t = db.ReadTable(table);
    EXPECT_TRUE(t) << table;
    if (!t) return texts;
    const int de = t->ColumnIndex("DE");
    const int en = t->ColumnIndex("EN");
    EXPECT_EQ(de, 1) << table;
    EXPECT_EQ(en, 2) << table;
    if (de < 0 || en < 0) return texts;
    for (const auto& row : t->rows)
        if (row[0]) texts.emplace(Lower(*row[0]), std::pair{row[de].value_or(""), row[en].value_or("")});
    return texts;
}

class BuiltTextsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string error;
        db_ = vistel::db::Database::OpenReadOnly(VISTEL_LANGUAGE_DATABASE, &error);
        ASSERT_TRUE(db_) << VISTEL_LANGUAGE_DATABASE << ": " << error;
        trans_ = Texts(*db_, "trans");
        hints_ = Texts(*db_, "hints");
    }

    // "" when the key has both texts, else what is missing.
    std::string Missing(const std::string& key, bool hints) const
    {
        const auto& texts = hints ? hints_ : trans_;
        const char* table = hints ? "hints" : "trans";
        const auto it = texts.find(Lower(key));
        if (it == texts.end()) return "\"" + key + "\" is not in " + table;
        std::string missing;
        if (it->second.first.empty()) missing += "\"" + key + "\" has no German text in " + table;
        if (it->second.second.empty())
            missing += (missing.empty() ? "\"" : "; \"") + key + "\" has no English text in " + table;
        return missing;
    }

    std::unique_ptr<vistel::db::Database> db_;
    std::map<std::string, std::pair<std::string, std::string>> trans_, hints_;
};

TEST_F(BuiltTextsTest, EveryKeyTheSourcesUseHasGermanAndEnglish)
{
    const fs::path root = VISTEL_SOURCE_DIR;
    const char* folders[] = {"Asikonfiguration", "Asitools", "language", "main", "dialogs", "diagram", "platform", "Install"};
    const std::set<std::string> extensions = {".h", ".hpp", ".cpp", ".cc", ".cxx"};
    std::vector<std::string> faults;
    std::set<std::string> seen;
    for (const char* folder : folders) {
        std::error_code ec;
        if (!fs::is_directory(root / folder, ec)) continue;
        for (auto it = fs::recursive_directory_iterator(root / folder, ec); it != fs::recursive_directory_iterator();
             it.increment(ec)) {
            if (!it->is_regular_file() || !extensions.count(it->path().extension().string())) continue;
            std::ifstream in(it->path(), std::ios::binary);
            std::stringstream text;
            text << in.rdbuf();
            const std::string where = fs::relative(it->path(), root).string();
            std::vector<std::string> malformed;
            for (const KeyUse& use : ScanKeys(text.str(), &malformed)) {
                seen.insert(use.key);
                const std::string missing = Missing(use.key, use.hints);
                if (!missing.empty()) faults.push_back(where + ":" + std::to_string(use.line) + ": " + missing);
            }
            for (const std::string& m : malformed) faults.push_back(where + ": \"" + m + "\" is not a text key");
        }
    }
    // The scan itself must see the keys of the language service, or it looks in the wrong place.
    EXPECT_TRUE(seen.count("mtError") && seen.count("ShowHintTranslate")) << "scanned " << root;
    std::string report;
    for (const std::string& f : faults) report += f + "\n";
    EXPECT_TRUE(faults.empty()) << report;
}

TEST_F(BuiltTextsTest, TheKeyFamiliesOfTheLanguageServiceHaveTheirTexts)
{
    std::vector<std::pair<std::string, bool>> keys;  // key, in hints
    char buffer[16];
    for (int n = 0; n <= 89; ++n) {
        if (n == 5 || n == 32 || n == 62 || n == 66) continue;
        std::snprintf(buffer, sizeof buffer, "TEXT_%03d", n);
        keys.emplace_back(buffer, false);
    }
    for (int n = 0; n <= 27; ++n) {
        if (n == 21 || n == 23) continue;
        std::snprintf(buffer, sizeof buffer, "ERROR_%03d", n);
        keys.emplace_back(buffer, false);
    }
    for (const char* k : {"CE_001", "CE_013", "CE_018", "CE_021", "CE_022", "CE_063", "ADDR_CONF_EMPTY",
                          "ADDR_CONF_MONITOR", "ADDR_CONF_NOTUSED_NTC", "ADDR_CONF_NOTUSED_SCIN",
                          "ADDR_CONF_NOTUSED_SCINOUT", "ADDR_CONF_NOTUSED_SCOUT", "ADDR_CONF_OUTPUT_SCIN",
                          "ADDR_CONF_OUTPUT_SCOUT", "ADDR_CONF_USED_NTC", "ADDR_CONF_USED_NTC_A",
                          "ADDR_CONF_USED_NTC_AB", "ADDR_CONF_USED_NTC_B", "ADDR_CONF_USED_SCIN",
                          "ADDR_CONF_USED_SCINOUT", "ASSIGN_OSSD1", "ASSIGN_OSSD2", "mtError", "mtInformation",
                          "mtConfirmation", "YesBtn", "NoBtn", "AktivBtn", "NeutralBtn", "CancelBtn", "HelpBtn",
                          "OKBtn", "HauptFenster", "ExtrasLanguageItem", "LanguageItem_DE", "LanguageItem_EN"})
        keys.emplace_back(k, false);
    for (const char* k : {"ShowHintTranslate", "StartItem", "ExtrasLanguageItem", "LanguageItem_DE", "LanguageItem_EN"})
        keys.emplace_back(k, true);
    std::string report;
    for (const auto& [key, hints] : keys) {
        const std::string missing = Missing(key, hints);
        if (!missing.empty()) report += missing + "\n";
    }
    EXPECT_EQ(report, "");
    EXPECT_EQ(keys.size(), 86u + 26u + 36u + 5u);
}

// Literals that build a key with a number ("ICON_%04d"), as the sources write them.
std::set<std::string> KeyFormats(const std::string& src)
{
    static const std::regex format("\"([A-Z][A-Za-z0-9]*_)+%0?[0-9]*d\"");
    std::set<std::string> found;
    for (auto it = std::sregex_iterator(src.begin(), src.end(), format); it != std::sregex_iterator(); ++it)
        found.insert(it->str().substr(1, it->str().size() - 2));
    return found;
}

TEST_F(BuiltTextsTest, EveryMemberOfAKeyFamilyBuiltAtRunTimeHasItsTexts)
{
    std::vector<std::pair<std::string, bool>> keys;  // key, in hints
    char buffer[32];
    // Catalogue groups: nine groups, numbered by their place in the full catalogue.
    for (int n = 0; n <= 8; ++n) {
        std::snprintf(buffer, sizeof buffer, "TV_AUSWAHL_%d", n);
        keys.emplace_back(buffer, false);
    }
    // Catalogue entries and subgroups by symbol number: every symbol of a catalogue row and
    // the symbols of the two-channel subgroups.
    std::set<int> symbols = {6, 7, 11, 46, 47};
    const auto devices = db_->ReadTable("devices");
    ASSERT_TRUE(devices);
    for (const char* column : {"IconIndex", "IconIndex1"}) {
        const int c = devices->ColumnIndex(column);
        ASSERT_GE(c, 0) << column;
        for (const auto& row : devices->rows)
            if (row[c] && !row[c]->empty() && std::stoi(*row[c]) > 0) symbols.insert(std::stoi(*row[c]));
    }
    for (int symbol : symbols) {
        std::snprintf(buffer, sizeof buffer, "ICON_%04d", symbol);
        keys.emplace_back(buffer, false);
    }
    // Root nodes of the main window's circuit trees: tree name and "_0".
    for (const char* tree : {"TV_NONE", "TV_OSSD1", "TV_OSSD2"}) keys.emplace_back(std::string(tree) + "_0", false);
    // Texts of the configuration check's findings: every number of its finding list.
    {
        std::ifstream in(fs::path(VISTEL_SOURCE_DIR) / "Asikonfiguration/ConfigCheck.h", std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        const std::string src = text.str();
        const std::size_t open = src.find("enum Finding");
        const std::size_t close = open == std::string::npos ? open : src.find("};", open);
        if (open != std::string::npos && close != std::string::npos) {
            const std::string list = src.substr(open, close - open);
            static const std::regex number("=\\s*([0-9]+)\\s*,?");
            for (auto it = std::sregex_iterator(list.begin(), list.end(), number); it != std::sregex_iterator(); ++it) {
                std::snprintf(buffer, sizeof buffer, "ERRNUM_%03d", std::stoi((*it)[1].str()));
                keys.emplace_back(buffer, false);
            }
        }
    }
    // A language item per language column, caption and hint.
    const auto trans = db_->ReadTable("trans");
    ASSERT_TRUE(trans);
    for (std::size_t c = 1; c < trans->columns.size(); ++c)
        for (bool hints : {false, true}) keys.emplace_back("LanguageItem_" + trans->columns[c], hints);

    std::string report;
    for (const auto& [key, hints] : keys) {
        const std::string missing = Missing(key, hints);
        if (!missing.empty()) report += missing + "\n";
    }
    EXPECT_EQ(report, "");

    // A new key format in the sources needs its family here, or its members go unchecked.
    const std::set<std::string> families = {"ICON_%04d", "ERRNUM_%03d"};
    const fs::path root = VISTEL_SOURCE_DIR;
    std::string unknown;
    for (const char* folder : {"Asikonfiguration", "Asitools", "language", "main", "dialogs", "diagram", "platform"}) {
        std::error_code ec;
        if (!fs::is_directory(root / folder, ec)) continue;
        for (auto it = fs::recursive_directory_iterator(root / folder, ec); it != fs::recursive_directory_iterator();
             it.increment(ec)) {
            if (!it->is_regular_file() || (it->path().extension() != ".cpp" && it->path().extension() != ".h")) continue;
            std::ifstream in(it->path(), std::ios::binary);
            std::stringstream text;
            text << in.rdbuf();
            for (const std::string& f : KeyFormats(text.str()))
                if (!families.count(f)) unknown += fs::relative(it->path(), root).string() + ": " + f + "\n";
        }
    }
    EXPECT_EQ(unknown, "") << "key formats without a family in this test";
}

TEST(KeyFormatScannerTest, FindsNumberedKeyFormatsOnly)
{
    const std::string src = R"src(Text(QString::asprintf("ICON_%04d", n)); Key("ERRNUM_%03d");
printf("%d blocks"); Text("TEXT_%s"); Log("Port_%d"); Note("File%d");)src";
    EXPECT_EQ(KeyFormats(src), (std::set<std::string>{"ICON_%04d", "ERRNUM_%03d", "Port_%d"}));
}

}  // namespace
