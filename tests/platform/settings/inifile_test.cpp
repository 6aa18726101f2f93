// The settings file: names without regard to case, numbers, the round trip through the disk.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "IniFile.h"
#include "TempFolder.h"

using vistel::settings::IniFile;

namespace {

// Binary mode gives the bytes as they stand on disk, CR included. A file that cannot be opened
// gives an empty string, so a comparison with expected text fails instead of throwing.
std::string Slurp(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// The stream is a temporary, so it is flushed and closed at the end of the statement, and an
// IniFile opened on the next line sees the whole text. Earlier content is replaced.
void Spit(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

}  // namespace

TEST(IniFileTest, SectionsAndKeysIgnoreCase)
{
    TempFolder dir;
    // The text mixes CRLF and LF line ends and puts blanks around the 3. Neither the CR nor the
    // blanks may reach the values read below.
    Spit(dir / "VISTEL.INI", "[LastFiles]\r\nFile0=/a/b.WQ3\r\n[Options]\nComPort = 3 \nLanguage=LanguageItem_EN\n");
    IniFile ini(dir / "VISTEL.INI");
    EXPECT_EQ(ini.ReadString("Lastfiles", "FILE0", ""), "/a/b.WQ3");
    EXPECT_EQ(ini.ReadInteger("OPTIONS", "comport", 1), 3);
    EXPECT_TRUE(ini.SectionExists("lastfiles"));
    EXPECT_TRUE(ini.ValueExists("options", "LANGUAGE"));

    // Writing under another spelling changes the entry that is there, adds no second one.
    ini.WriteString("Lastfiles", "file0", "/c.WQ3");
    ini.WriteInteger("options", "COMPORT", 2);
    ASSERT_TRUE(ini.UpdateFile());
    const std::string text = Slurp(dir / "VISTEL.INI");
    // find() does regard case: a hit on "Lastfiles" would mean that the spelling of the caller had
    // replaced or joined the "[LastFiles]" of the file.
    EXPECT_EQ(text.find("Lastfiles"), std::string::npos) << text;
    EXPECT_NE(text.find("File0=/c.WQ3"), std::string::npos) << text;
    // The rewritten entry keeps the key's spelling from the file but loses the blanks around the
    // equals sign: "ComPort = 3 " becomes "ComPort=2".
    EXPECT_NE(text.find("ComPort=2"), std::string::npos) << text;
}

TEST(IniFileTest, NumbersAndBooleans)
{
    TempFolder dir;
    // Hexadecimal comes in two spellings: 0x1F is 16 + 15 = 31, $10 is 16. With one minus taken
    // off, "lowest" would still read as the smallest 64-bit number, which has no positive
    // counterpart to negate to, so a second sign must be refused before any negation.
    Spit(dir / "a.ini", "[O]\ndec=31\nneg=-4\nhex=0x1F\ndollar=$10\nword=abc\nhalf=12x\nempty=\nzero=0\nquoted=\"7\"\n"
                        "twice=--5\nlowest=--9223372036854775808\nhexsign=0x-5\n");
    IniFile ini(dir / "a.ini");
    // The default 99 equals none of the stored numbers, so a row that expects 99 proves the
    // fallback. "half" shows that leading digits are not enough, "zero" that a stored 0 is not
    // taken for a missing value.
    struct Case {
        const char* key;
        int expected;
    } cases[] = {{"dec", 31}, {"neg", -4}, {"hex", 31}, {"dollar", 16}, {"word", 99},
                 {"half", 99}, {"empty", 99}, {"missing", 99}, {"zero", 0}, {"quoted", 7},
                 {"twice", 99}, {"lowest", 99}, {"hexsign", 99}};  // one sign, in front only
    for (const Case& c : cases)
        EXPECT_EQ(ini.ReadInteger("O", c.key, 99), c.expected) << c.key;
    // Here and on the next line the default is the opposite of the expected answer, so it cannot
    // pass for the stored value. 31 counts as true, not just 1.
    EXPECT_FALSE(ini.ReadBool("O", "zero", true));
    EXPECT_TRUE(ini.ReadBool("O", "dec", false));
    EXPECT_TRUE(ini.ReadBool("O", "word", true)) << "no number gives the default";
}

TEST(IniFileTest, RoundTripKeepsCommentsOrderAndUntouchedFiles)
{
    TempFolder dir;
    const std::string original = "; master copy\n[Window]\nLeft=10\n\n[Options]\n; which port\nComPort=1\n";
    Spit(dir / "s.ini", original);
    {
        // This object lives only in the inner block, so the comparison after it also covers
        // whatever its destruction does to the file.
        IniFile ini(dir / "s.ini");
        EXPECT_FALSE(ini.Modified());
        ini.WriteInteger("Options", "ComPort", 1);  // the same value changes nothing
        EXPECT_FALSE(ini.Modified());
        ASSERT_TRUE(ini.UpdateFile());
        EXPECT_EQ(Slurp(dir / "s.ini"), original);

        // Top must land straight after Left=10, before the blank line that ends the section, and
        // the new [Paths] section gets a blank line in front of it.
        ini.WriteInteger("Window", "Top", 20);
        ini.WriteString("Paths", "UserIcons", "/usr/share/vistel3/UserIcons/");
        ini.WriteBool("Options", "Assistent", false);
        ASSERT_TRUE(ini.UpdateFile());
    }
    // Everything else stands as it stood; new keys join their sections, a new section
    // comes last.
    EXPECT_EQ(Slurp(dir / "s.ini"),
              "; master copy\n[Window]\nLeft=10\nTop=20\n\n[Options]\n; which port\nComPort=1\nAssistent=0\n\n"
              "[Paths]\nUserIcons=/usr/share/vistel3/UserIcons/\n");
    IniFile again(dir / "s.ini");
    EXPECT_EQ(again.ReadInteger("Window", "Left", 0), 10);
    EXPECT_EQ(again.ReadInteger("Window", "Top", 0), 20);
    EXPECT_EQ(again.ReadString("Paths", "UserIcons", ""), "/usr/share/vistel3/UserIcons/");
    // False is stored as 0. The default is true, so only the stored entry can make this pass.
    EXPECT_FALSE(again.ReadBool("Options", "Assistent", true));
    EXPECT_EQ(again.ReadInteger("Options", "ComPort", 0), 1);
    EXPECT_FALSE(std::filesystem::exists(dir / "s.ini.new"));
}

TEST(IniFileTest, SectionValuesEraseAndDelete)
{
    TempFolder dir;
    Spit(dir / "h.ini", "[files]\nf1=Help.pdf\nF1=Other.pdf\nf2=Two.pdf\n[LastFiles]\nFile0=a\nFile1=b\n");
    IniFile ini(dir / "h.ini");
    const auto files = ini.ReadSectionValues("FILES");
    // Three lines give two pairs, because f1 and F1 are the same key.
    ASSERT_EQ(files.size(), 2u);
    EXPECT_EQ(files[0], (std::pair<std::string, std::string>("f1", "Help.pdf"))) << "the first of a repeated key wins";
    EXPECT_EQ(files[1].first, "f2");
    ini.DeleteKey("files", "F2");
    EXPECT_FALSE(ini.ValueExists("files", "f2"));
    ini.EraseSection("lastfiles");
    EXPECT_FALSE(ini.SectionExists("LastFiles"));
    // Nothing has called UpdateFile, so the deletions still count as unsaved.
    EXPECT_TRUE(ini.Modified());
}

TEST(IniFileTest, MissingFileAndFailedWrite)
{
    TempFolder dir;
    // A missing file is no error: the object starts empty, reads fall back to their defaults, and
    // UpdateFile creates the file.
    IniFile missing(dir / "none.ini");
    EXPECT_EQ(missing.ReadString("Options", "Language", "LanguageItem_DE"), "LanguageItem_DE");
    missing.WriteString("Options", "Language", "LanguageItem_EN");
    ASSERT_TRUE(missing.UpdateFile());
    EXPECT_EQ(IniFile(dir / "none.ini").ReadString("Options", "Language", ""), "LanguageItem_EN");

    // A target that cannot be replaced (a folder in its place) reports the failure and
    // leaves no stray file; a folder that does not exist fails as well.
    std::filesystem::create_directory(dir / "taken.ini");
    IniFile taken(dir / "taken.ini");
    taken.WriteString("Options", "Language", "LanguageItem_FR");
    EXPECT_FALSE(taken.UpdateFile());
    // After a failed write the object still counts as changed, so the caller can tell that its
    // values have not reached the disk.
    EXPECT_TRUE(taken.Modified());
    EXPECT_TRUE(std::filesystem::is_directory(dir / "taken.ini"));
    EXPECT_FALSE(std::filesystem::exists(dir / "taken.ini.new"));
    // UpdateFile does not create missing parent folders.
    IniFile nowhere(dir / "no/such/folder.ini");
    nowhere.WriteString("Options", "Language", "LanguageItem_FR");
    EXPECT_FALSE(nowhere.UpdateFile());
}

TEST(IniFileTest, ValuesCannotStartEntriesOfTheirOwn)
{
    TempFolder dir;
    IniFile ini(dir / "n.ini");
    // Written as it stands, this value would put a [Options] header and a ReadOnly entry on lines
    // of their own.
    ini.WriteString("LastFiles", "File0", "/tmp/a\n[Options]\nReadOnly=1");
    ASSERT_TRUE(ini.UpdateFile());
    // A second object has to parse the file again; the first could answer from what it holds in
    // memory.
    IniFile again(dir / "n.ini");
    EXPECT_FALSE(again.ValueExists("Options", "ReadOnly"));
    EXPECT_FALSE(again.SectionExists("Options"));
}
