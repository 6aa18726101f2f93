// The file-backed registry: parsing of the export format and read-only key access.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "Registry.h"
#include "TempFolder.h"

using namespace vistel::registry;

TEST(RegistryTest, ParsesTheExportFormat)
{
    // One text with many special forms: byte order mark, CRLF line ends, a comment, a continued
    // hex line, malformed numbers, a foreign hive, a deletion and a key that returns in other
    // letter case.
    const std::string text =
        "\xEF\xBB\xBFWindows Registry Editor Version 5.00\r\n"
        "\r\n"
        "; written by the installer\r\n"
        "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Kalmoor\\Vistel\\3.05]\r\n"
        "\"OemId\"=\"KORVA\"\r\n"
        "\"MutingEnabled\"=dword:00000001\r\n"
        "\"LangId\"=\"EN\"\r\n"
        "\"Path\"=\"C:\\\\Program Files\\\\\\\"Vistel\\\"\"\r\n"
        "\"Blob\"=hex:01,02,\\\r\n"
        "  03,04\r\n"
        "\"Broken\"=dword:zz\r\n"
        "\"Big\"=dword:123456789\r\n"
        "@=\"default\"\r\n"
        "[HKEY_CURRENT_USER\\Software\\Other]\r\n"
        "\"X\"=\"not ours\"\r\n"
        "[-HKEY_LOCAL_MACHINE\\SOFTWARE\\Gone]\r\n"
        "[hkey_local_machine\\software\\kalmoor\\vistel\\3.05]\r\n"
        "\"langid\"=\"FR\"\r\n";
    const auto keys = ParseHive(text, Hive::LocalMachine);
    ASSERT_EQ(keys.size(), 1u) << "the other hive and the deletion are not keys of this hive";
    const auto& values = keys[0].values;
    // The hive name is cut off, and the path keeps the spelling of its first appearance although
    // the key comes back in lower case.
    EXPECT_EQ(keys[0].path, "SOFTWARE\\Kalmoor\\Vistel\\3.05");
    // Expected values after parsing. The continued hex line is joined without its backslash and
    // indentation, giving hex:01,02,03,04 as text of kind Other. In Path, each escaped backslash
    // or quote becomes a single character. LangId keeps its first spelling but takes the later
    // text.
    struct Case {
        const char* name;
        Value::Kind kind;
        std::string text;
        std::uint32_t dword;
    } cases[] = {
        {"OemId", Value::Kind::String, "KORVA", 0},
        {"MutingEnabled", Value::Kind::Dword, "", 1},
        {"LangId", Value::Kind::String, "FR", 0},  // the later place wins
        {"Path", Value::Kind::String, "C:\\Program Files\\\"Vistel\"", 0},
        {"Blob", Value::Kind::Other, "hex:01,02,03,04", 0},
        {"", Value::Kind::String, "default", 0},
    };
    // Six values remain: zz is not hexadecimal, and 123456789 has nine digits where a DWORD holds
    // at most eight.
    ASSERT_EQ(values.size(), std::size(cases)) << "the malformed DWORDs are skipped";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Value* v = nullptr;
        // Compares names exactly, so a value renamed to the later spelling langid would not be
        // found.
        for (const Value& x : values)
            if (x.name == c.name)
                v = &x;
        // Has to stop the test, since the lines below dereference the pointer.
        ASSERT_NE(v, nullptr);
        EXPECT_EQ(v->kind, c.kind);
        if (c.kind == Value::Kind::Dword)
            EXPECT_EQ(v->dword, c.dword);
        else
            EXPECT_EQ(v->text, c.text);
    }
}

// Key lines that name only the hive, or paths that are empty after the hive, are compared
// as empty texts (the sanitizer build catches a null pointer handed to the C library).
TEST(RegistryTest, KeysWithoutAPathBelowTheHive)
{
    // Repeated hive lines, with or without a final backslash, all mean the one key with the empty
    // path, so their values merge and the later one wins: a, then b, leaves b. A real subkey adds
    // a second key behind it. Lines without a hive name give no key, and the value below them is
    // dropped.
    struct Case {
        const char* text;
        std::size_t keys;
        const char* value;  // text of "V" in the first key; "" none
    } cases[] = {
        {"[HKEY_CURRENT_USER]\n[HKEY_CURRENT_USER]\n\"V\"=\"a\"\n", 1, "a"},
        {"[HKEY_CURRENT_USER]\n\"V\"=\"a\"\n[HKEY_CURRENT_USER\\]\n\"V\"=\"b\"\n", 1, "b"},
        {"[HKEY_CURRENT_USER\\\\]\n[HKEY_CURRENT_USER]\n", 1, ""},
        {"[HKEY_CURRENT_USER]\n[HKEY_CURRENT_USER\\Software]\n[HKEY_CURRENT_USER]\n\"V\"=\"c\"\n", 2, "c"},
        {"[]\n[\\]\n[\\\\]\n\"V\"=\"q\"\n", 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const auto keys = ParseHive(c.text, Hive::CurrentUser);
        ASSERT_EQ(keys.size(), c.keys);
        // A case that expects no keys ends here, before keys[0] is touched.
        if (keys.empty())
            continue;
        EXPECT_EQ(keys[0].path, "");
        const Value* v = nullptr;
        for (const Value& x : keys[0].values)
            if (x.name == "V")
                v = &x;
        // An empty expectation means that V must be absent, not that its text is empty.
        if (*c.value == '\0') {
            EXPECT_EQ(v, nullptr);
        } else {
            ASSERT_NE(v, nullptr);
            EXPECT_EQ(v->text, c.value);
        }
    }
    // The empty name and "@" are both the default value; the last one wins.
    const auto keys = ParseHive("[HKEY_CURRENT_USER]\n\"\"=\"x\"\n@=\"y\"\n\"\"=\"z\"\n", Hive::CurrentUser);
    ASSERT_EQ(keys.size(), 1u);
    // Three lines, x, y and z, end up as a single value, so both spellings address the same entry.
    ASSERT_EQ(keys[0].values.size(), 1u);
    EXPECT_EQ(keys[0].values[0].text, "z");
}

TEST(RegistryTest, AHiveWrittenBackReadsAsItWasValueForValue)
{
    // Covers the default value, escaped quotes and backslashes, a DWORD, plain and continued hex,
    // the typed forms hex(2) and hex(7), and an empty text, spread over a key and its subkey.
    const std::string text =
        "[HKEY_CLASSES_ROOT\\CLSID\\{A}]\n"
        "@=\"Nodara\"\n"
        "\"Quoted\"=\"a \\\"b\\\" c:\\\\lib\"\n"
        "\"Count\"=dword:0000002a\n"
        "\"Bin\"=hex:01,02\n"
        "\"Long\"=hex:01,02,\\\n  03,04\n"
        "\"Expand\"=hex(2):25,00,41,00,00,00\n"
        "\"Multi\"=hex(7):61,00,00,00,00,00\n"
        "\"Empty\"=\"\"\n"
        "[HKEY_CLASSES_ROOT\\CLSID\\{A}\\InprocServer32]\n"
        "@=\"/opt/x/lib.so\"\n";
    const auto keys = ParseHive(text, Hive::ClassesRoot);
    // Parse, write, parse again: the second result is compared with the first, so the line breaks
    // of the original text do not matter.
    const auto again = ParseHive(FormatHive(keys, Hive::ClassesRoot), Hive::ClassesRoot);
    // The sizes are asserted here and for the values below because the loops use the same index in
    // both lists; this also makes the order of keys and values part of the check.
    ASSERT_EQ(again.size(), keys.size());
    for (std::size_t k = 0; k < keys.size(); ++k) {
        SCOPED_TRACE(keys[k].path);
        EXPECT_EQ(again[k].path, keys[k].path);
        ASSERT_EQ(again[k].values.size(), keys[k].values.size());
        for (std::size_t i = 0; i < keys[k].values.size(); ++i) {
            const Value& was = keys[k].values[i];
            const Value& now = again[k].values[i];
            SCOPED_TRACE(was.name);
            // All four fields are compared whatever the kind, so the field a kind does not use
            // must survive unchanged too.
            EXPECT_EQ(now.name, was.name);
            EXPECT_EQ(now.kind, was.kind);
            EXPECT_EQ(now.text, was.text);
            EXPECT_EQ(now.dword, was.dword);
        }
    }
    // The round trip alone would accept any spelling that the parser can undo, so this fixes the
    // exact line written for binary data.
    EXPECT_NE(FormatHive(keys, Hive::ClassesRoot).find("\"Bin\"=hex:01,02\n"), std::string::npos);
}

TEST(RegistryTest, OpensKeysOfTheHiveFileReadOnly)
{
    TempFolder dir;
    // Starts with the older REGEDIT4 header. OemId and MutingEnabled have their types swapped on
    // purpose: a number where a string is read, and a string where a number is read.
    std::ofstream(dir / "HKEY_LOCAL_MACHINE.reg") << "REGEDIT4\n\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\Kalmoor\\Vistel\\3.05]\n"
                                                     "\"OemId\"=dword:00000005\n\"MutingEnabled\"=\"1\"\n\"LangId\"=\"EN\"\n";
    // Sets the folder for the whole process. The variable is cleared next because it takes
    // precedence over this setting, as the end of the test shows.
    SetRegistryFolder(dir.path());
    ::unsetenv("VISTEL_REGISTRY_DIR");
    EXPECT_EQ(HiveFile(Hive::LocalMachine), dir / "HKEY_LOCAL_MACHINE.reg");

    // The leading backslash is accepted, and the path is matched without regard to letter case.
    auto key = Key::OpenReadOnly(Hive::LocalMachine, "\\software\\KALMOOR\\Vistel\\3.05");
    ASSERT_TRUE(key.has_value());
    EXPECT_EQ(key->ReadString("langid"), "EN");
    EXPECT_FALSE(key->ReadString("OemId").has_value()) << "a value of another type is ignored";
    EXPECT_FALSE(key->ReadDword("MutingEnabled").has_value());
    EXPECT_FALSE(key->ReadString("Missing").has_value());
    // This path occurs only as the beginning of a longer one. Keys exist by their own line in the
    // file, so parents are not implied.
    EXPECT_FALSE(Key::OpenReadOnly(Hive::LocalMachine, "\\SOFTWARE\\Kalmoor").has_value()) << "no such key";
    EXPECT_FALSE(Key::OpenReadOnly(Hive::CurrentUser, "\\SOFTWARE\\Kalmoor\\Vistel\\3.05").has_value()) << "no hive file";

    // The environment points the program at another folder.
    TempFolder other;
    ::setenv("VISTEL_REGISTRY_DIR", other.path().c_str(), 1);
    // SetRegistryFolder still names the folder that holds this key, so the miss shows that the
    // variable is read at the time of the call and wins.
    EXPECT_FALSE(Key::OpenReadOnly(Hive::LocalMachine, "\\SOFTWARE\\Kalmoor\\Vistel\\3.05").has_value());
    ::unsetenv("VISTEL_REGISTRY_DIR");
    // Clears the process-wide setting so that it does not reach other tests; with neither source
    // left, there is no file name to give.
    SetRegistryFolder("");
    EXPECT_EQ(HiveFile(Hive::LocalMachine), "");
}
