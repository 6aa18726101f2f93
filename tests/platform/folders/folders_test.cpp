// Folder discovery from the executable's location and the environment.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "Folders.h"
#include "TempFolder.h"

using namespace vistel::folders;

namespace {

// Sets or unsets an environment variable for one scope.
class EnvScope {
public:
    // A null value means unset. Only the pointer to the name is kept, so the name must outlive the
    // object, as the literals used here do.
    EnvScope(const char* name, const char* value) : name_(name)
    {
        // The old value is copied, since the text behind getenv may change with the next setenv.
        // An unset variable leaves old_ empty, which the destructor tells apart from one set to
        // empty text.
        if (const char* old = std::getenv(name))
            old_ = old;
        if (value)
            ::setenv(name, value, 1);
        else
            ::unsetenv(name);
    }
    ~EnvScope()
    {
        if (old_)
            ::setenv(name_, old_->c_str(), 1);
        else
            ::unsetenv(name_);
    }

private:
    const char* name_;
    std::optional<std::string> old_;
};

}  // namespace

TEST(FoldersTest, DataFoldersFollowTheExecutable)
{
    // Removes any override from the caller's environment, which would otherwise change the
    // expected common folder.
    EnvScope common("VISTEL_COMMON_DATA_DIR", nullptr);
    // The prefix is what stands before bin/ or sbin/, and share/ goes below it. State differs:
    // when the prefix ends in usr/, var/lib lies beside usr, so /tmp/root/usr/ gives
    // /tmp/root/var/lib/vistel3/. Other prefixes, /usr/local/ among them, hold their own var/lib.
    // The program's name plays no part, as Brisko shows, and a path without a folder gives empty
    // results throughout.
    struct Case {
        const char* exe;
        const char* prefix;
        const char* common;
        const char* program;
        const char* state;
    } cases[] = {
        {"/tmp/b-main/bin/Vistel3", "/tmp/b-main/", "/tmp/b-main/share/", "/tmp/b-main/share/vistel3/",
         "/tmp/b-main/var/lib/vistel3/"},
        {"/usr/bin/Vistel3", "/usr/", "/usr/share/", "/usr/share/vistel3/", "/var/lib/vistel3/"},
        {"/usr/sbin/Brisko", "/usr/", "/usr/share/", "/usr/share/vistel3/", "/var/lib/vistel3/"},
        {"/tmp/root/usr/bin/Vistel3", "/tmp/root/usr/", "/tmp/root/usr/share/", "/tmp/root/usr/share/vistel3/",
         "/tmp/root/var/lib/vistel3/"},
        {"/usr/local/bin/Vistel3", "/usr/local/", "/usr/local/share/", "/usr/local/share/vistel3/",
         "/usr/local/var/lib/vistel3/"},
        {"/opt/kalmoor/bin/Vistel3", "/opt/kalmoor/", "/opt/kalmoor/share/", "/opt/kalmoor/share/vistel3/",
         "/opt/kalmoor/var/lib/vistel3/"},
        {"Vistel3", "", "", "", ""},
        {"", "", "", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.exe);
        EXPECT_EQ(InstallPrefix(c.exe), c.prefix);
        EXPECT_EQ(CommonDataBase(c.exe), c.common);
        EXPECT_EQ(ProgramFolder(c.exe), c.program);
        EXPECT_EQ(StateFolder(c.exe), c.state);
    }
    // Nested inside the first scope for the same variable. Destruction runs in reverse, so this
    // one puts back "unset" and the outer one then the original value.
    EnvScope set("VISTEL_COMMON_DATA_DIR", "/srv/common");
    EXPECT_EQ(StateFolder("/usr/bin/Vistel3"), "/var/lib/vistel3/") << "run-time state is not common data";
    // The override is given without a final slash and comes back with one.
    EXPECT_EQ(CommonDataBase("/usr/bin/Vistel3"), "/srv/common/");
    EXPECT_EQ(ProgramFolder("/usr/bin/Vistel3"), "/usr/share/vistel3/") << "the program folder has no override";
}

TEST(FoldersTest, TheRunningProgramIsFound)
{
    const std::string exe = ExecutablePath();
    ASSERT_FALSE(exe.empty());
    EXPECT_TRUE(std::filesystem::exists(exe));
    // FolderOf keeps the final slash, so folder and file name join without a separator.
    EXPECT_EQ(FolderOf(exe) + std::filesystem::path(exe).filename().string(), exe);
    EXPECT_EQ(FolderOf("/a/b/c"), "/a/b/");
    EXPECT_EQ(FolderOf("c"), "");
}

TEST(FoldersTest, UserFolderFromXdgOrHome)
{
    // An absolute XDG value wins and ends in exactly one slash, whether or not it had one. Unset,
    // empty or relative values fall back to .config below HOME; if HOME is unset or relative as
    // well, the result is empty.
    struct Case {
        const char* xdg;
        const char* home;
        const char* expected;
    } cases[] = {
        {"/tmp/x", "/home/u", "/tmp/x/"},
        {"/tmp/x/", "/home/u", "/tmp/x/"},
        {nullptr, "/home/u", "/home/u/.config/"},
        {"relative/dir", "/home/u", "/home/u/.config/"},  // a relative XDG value is ignored
        {"", "/home/u", "/home/u/.config/"},
        {nullptr, nullptr, ""},
        {nullptr, "relative", ""},
    };
    for (const Case& c : cases) {
        // Null pointers are replaced before printing, since a std::string must not be built from
        // null.
        SCOPED_TRACE(std::string(c.xdg ? c.xdg : "(unset)") + " " + (c.home ? c.home : "(unset)"));
        // Declared inside the loop, so both variables are restored before the next case sets its
        // own.
        EnvScope xdg("XDG_CONFIG_HOME", c.xdg);
        EnvScope home("HOME", c.home);
        EXPECT_EQ(UserDataBase(), c.expected);
    }
}

TEST(FoldersTest, CreatesFoldersAndFindsNamesIgnoringCase)
{
    TempFolder dir;
    // None of these levels exists yet, so CreateFolders has to make the parents too.
    const std::string deep = dir / "a/b/Kalmoor/Vistel/3.05/";
    EXPECT_TRUE(CreateFolders(deep));
    EXPECT_TRUE(CreateFolders(deep)) << "an existing folder is fine";
    std::ofstream(dir / "file") << "x";
    EXPECT_FALSE(CreateFolders(dir / "file/sub")) << "a file is in the way";
    // A plain file at the full path itself counts as failure, unlike an existing folder.
    EXPECT_FALSE(CreateFolders(dir / "file"));
    EXPECT_FALSE(CreateFolders(""));

    std::filesystem::create_directory(dir / "Bitmaps");
    std::ofstream(dir / "Bitmaps/BackGround.BMP") << "x";
    // The result carries the spelling found on disk, not the one asked for, so it can be opened on
    // a case-sensitive file system.
    EXPECT_EQ(FindIgnoringCase(dir.path(), "BITMAPS"), dir / "Bitmaps");
    EXPECT_EQ(FindIgnoringCase(dir / "Bitmaps", "background.bmp"), dir / "Bitmaps/BackGround.BMP");
    EXPECT_EQ(FindIgnoringCase(dir.path(), "missing"), "");
    // A missing folder is answered like a missing name, with an empty string.
    EXPECT_EQ(FindIgnoringCase(dir / "nofolder", "x"), "");

    EXPECT_TRUE(FileTime(dir / "file").has_value());
    EXPECT_FALSE(FileTime(dir / "nothing").has_value());
}
