// The document opener: which reader, and that the file reaches it as one argument.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "Opener.h"
#include "TempFolder.h"

using namespace vistel::opener;

namespace {

// A reader that writes its arguments, one per line, to <folder>/args and then a done mark.
std::string FakeReader(const TempFolder& dir, const std::string& name)
{
    const std::string path = dir / name;
    // The script writes to args.tmp and renames it at the end, so args appears only when complete.
    // The quoted "$@" keeps each argument whole, spaces included.
    std::ofstream(path) << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > " << dir / "args.tmp"
                        << "\nmv " << dir / "args.tmp" << " " << dir / "args" << "\n";
    ::chmod(path.c_str(), 0755);
    return path;
}

// The reader runs detached; its file appears when it has finished.
std::string ArgumentsSeen(const TempFolder& dir)
{
    // Waits at most 500 times 10 ms, about 5 seconds. If the reader has not finished by then, the
    // file cannot be opened and the result is an empty string.
    for (int i = 0; i < 500 && ::access((dir / "args").c_str(), F_OK) != 0; ++i)
        ::usleep(10000);
    std::ifstream in(dir / "args");
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

}  // namespace

TEST(OpenerTest, FindsTheConfiguredReaderOrTheDesktopOpener)
{
    TempFolder dir;
    const std::string reader = FakeReader(dir, "reader");
    const std::string xdg = FakeReader(dir, "xdg-open");
    std::ofstream(dir / "plain") << "not executable";
    // Copied before PATH changes, because the text behind getenv may not survive setenv.
    const std::string oldPath = std::getenv("PATH") ? std::getenv("PATH") : "";
    ::setenv("PATH", ("relative:" + dir.path()).c_str(), 1);
    // PATH now holds a relative entry and the test folder alone, so an xdg-open installed on the
    // machine cannot be picked.
    EXPECT_EQ(FindReader(reader), reader);
    EXPECT_EQ(FindReader("reader"), reader) << "a bare name is looked up on PATH";
    EXPECT_EQ(FindReader(""), xdg);
    EXPECT_EQ(FindReader(dir / "plain"), xdg) << "not executable";
    EXPECT_EQ(FindReader("sub/reader"), xdg) << "relative paths depend on the working folder";
    ::setenv("PATH", "/nonexistent", 1);
    // With neither a configured reader nor xdg-open on PATH, the answer is an empty string.
    EXPECT_EQ(FindReader(""), "");
    ::setenv("PATH", oldPath.c_str(), 1);
}

TEST(OpenerTest, TheFileIsOneArgumentAndNoShellSeesIt)
{
    TempFolder dir;
    const std::string reader = FakeReader(dir, "reader");
    // A shell would split this name at the spaces and the semicolon and run the touch command,
    // leaving a file called pwned.
    const std::string file = dir.path() + "/a \"b\" $(touch " + dir.path() + "/pwned); c.pdf";
    std::string error;
    ASSERT_TRUE(OpenDocument(reader, file, &error)) << error;
    // The fake reader prints one line per argument, so a single line equal to the name proves that
    // it arrived whole.
    EXPECT_EQ(ArgumentsSeen(dir), file + "\n");
    // Checked after the reader has finished, when any such file would already exist; access gives
    // non-zero if it does not.
    EXPECT_NE(::access((dir / "pwned").c_str(), F_OK), 0);
}

TEST(OpenerTest, FailuresAreReported)
{
    TempFolder dir;
    std::string error;
    // With neither a reader nor a document to start, OpenDocument must fail and say why.
    EXPECT_FALSE(OpenDocument("", "x.pdf", &error));
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(OpenDocument(dir / "missing", "x.pdf", &error));
    EXPECT_FALSE(OpenDocument(FakeReader(dir, "reader"), "", &error));
    // An executable the kernel cannot run.
    std::ofstream(dir / "garbage") << "\x7f" "ELF garbage";
    ::chmod((dir / "garbage").c_str(), 0755);
    // The file has the execute permission but only the first bytes of an ELF program, so a check
    // of permissions passes and the failure shows only when the kernel tries to start it.
    EXPECT_FALSE(OpenDocument(dir / "garbage", "x.pdf", &error));
}
