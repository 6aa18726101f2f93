// The staging tool run as a program from a temporary installation: <root>/usr/sbin/Brisko
// with the package's files in <root>/usr/share/vistel3/, its program folder (the state
// folder) <root>/var/lib/vistel3/ and its staging folder <root>/var/lib/vistel3/VISTEL.INSTALL.TEMP.
#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>

namespace fs = std::filesystem;

namespace {

using Tree = std::map<std::string, std::string>;

// These seven manuals and the two bitmaps make up the nine files the tool handles. The order
// counts for the tests on partial copying: they rely on "es" being handled before "fr", and on
// "it" coming after it.
const char* const kManualLanguages[] = {"de", "en", "es", "fr", "it", "ja", "se"};

// The path is relative so that one name serves under the program folder, under the staging folder
// and as a key in a Snapshot. For "de" it is "Manuals/de/ASi_Sicherheitsmonitor_HW.pdf".
std::string Manual(const char* language)
{
    return std::string("Manuals/") + language + "/ASi_Sicherheitsmonitor_HW.pdf";
}

// Missing parent folders are made first because an ofstream does not create them. An existing file
// is truncated, so a test can call this again to replace content that SetUp wrote.
void Write(const fs::path& path, const std::string& content)
{
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << content;
}

// A file that is missing or cannot be opened reads as an empty string. A comparison with non-empty
// text therefore also fails when the file is not there.
std::string Read(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Every entry below `dir`: files with their content, links as "-> target", folders as "/".
Tree Snapshot(const fs::path& dir)
{
    Tree tree;
    std::error_code ec;
    // symlink_status looks at the entry itself. A folder that does not exist gives an empty tree,
    // which InstallFailures takes to mean that nothing was staged.
    if (!fs::exists(fs::symlink_status(dir, ec)))
        return tree;
    // The iterator does not descend into links to folders unless told to, so content outside `dir`
    // stays out of the result. With the error_code overloads an unreadable folder ends the walk
    // instead of throwing.
    for (auto it = fs::recursive_directory_iterator(dir, ec); !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
        const std::string rel = fs::relative(it->path(), dir).string();
        // The link test has to come first: is_directory follows links and would report a link to a
        // folder as a folder.
        if (it->is_symlink())
            tree[rel] = "-> " + fs::read_symlink(it->path()).string();
        else if (it->is_directory())
            tree[rel] = "/";
        else
            tree[rel] = Read(it->path());
    }
    return tree;
}

// Builds a new installation under /tmp for each test and runs the copied tool there as a separate
// process. InstallFailures also calls TearDown and SetUp between its cases, so SetUp assigns every
// member anew and both must stay repeatable within one test.
class Brisko : public ::testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp writes the generated name over the six X characters, so this must be a writable
        // array and not a pointer to a literal.
        char pattern[] = "/tmp/brisko-test-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        root = pattern;
        fs::create_directories(root / "usr/sbin");
        // Run passes no folder to the tool. The place of this copy below the root is what ties it
        // to the temporary tree.
        fs::copy_file(BRISKO_PROGRAM, root / "usr/sbin/Brisko");
        fs::permissions(root / "usr/sbin/Brisko", fs::perms::owner_all);
        shipped = root / "usr/share/vistel3";
        program = root / "var/lib/vistel3";
        staging = program / "VISTEL.INSTALL.TEMP";
        // The shipped copies at the names the tool sets aside, the bitmap folder in the
        // program's spelling, and fixture manuals.
        Write(shipped / "background.bmp", "new background");
        Write(shipped / "info.bmp", "new info");
        // The unusual capitals let the install test see whether existing names are kept.
        // ICON_0001.bmp is not one of the nine files and must survive an uninstall.
        Write(program / "BITMAPS/BackGround.BMP", "old background");
        Write(program / "BITMAPS/ICON_0001.bmp", "symbol");
        for (const char* language : kManualLanguages)
            Write(program / Manual(language), std::string("%PDF-1.4 manual ") + language);
        env = QProcessEnvironment::systemEnvironment();
        // A value inherited from the calling shell would send the tool to a folder outside the
        // temporary tree. Tests that need the variable insert it into env themselves.
        env.remove("VISTEL_COMMON_DATA_DIR");
    }
    void TearDown() override
    {
        // The error_code overload keeps the cleanup from throwing, and a root that is already gone
        // is no error. remove_all deletes links themselves and not what they point to, which
        // matters for the tests that plant links.
        std::error_code ec;
        fs::remove_all(root, ec);
    }

    // Runs the tool to its end with the environment in env as it stands at the call, so a test
    // must change env before calling. The result is the exit code, or -2 after a crash, which
    // matches neither the 0 nor the 255 the tests expect.
    int Run(const QStringList& arguments)
    {
        QProcess p;
        p.setProcessEnvironment(env);
        p.start(QString::fromStdString((root / "usr/sbin/Brisko").string()), arguments);
        // EXPECT is used here because the ASSERT macros return without a value and cannot stand in
        // a function that returns int.
        EXPECT_TRUE(p.waitForFinished(30000));
        EXPECT_TRUE(p.readAllStandardOutput().isEmpty());  // the tool shows nothing
        return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -2;
    }

    fs::path root, shipped, program, staging;
    QProcessEnvironment env;
};

TEST_F(Brisko, SwitchesOtherThanTheThreeDoNothingAndSucceed)
{
    const Tree before = Snapshot(root);
    // The switch must match exactly and stand alone. Lower or upper case throughout, a trailing
    // blank, a missing or different first character, or a second argument, even an empty one,
    // turns the call into one that does nothing and still exits with 0.
    const QStringList cases[] = {{}, {"/install"}, {"/TMPFOLDER"}, {"/Install", ""}, {"/Install "},
                                 {"/Install", "/Uninstall"}, {"Install"}, {"-Install"}};
    for (const QStringList& arguments : cases) {
        SCOPED_TRACE(arguments.join('|').toStdString());
        EXPECT_EQ(Run(arguments), 0);
        EXPECT_EQ(Snapshot(root), before);
    }
}

TEST_F(Brisko, SetsTheNineFilesAsideInAFreshPrivateFolder)
{
    // A leftover from an earlier run. The comparison of the whole tree below fails if the tool
    // only adds to an existing staging folder instead of starting afresh.
    Write(staging / "stale/left.txt", "from an earlier run");
    ASSERT_EQ(Run({"/TmpFolder"}), 0);
    // Snapshot lists folders too, so the complete result has 17 entries: two bitmaps, the Manuals
    // folder, seven language folders and seven manuals.
    Tree expected = {{"background.bmp", "new background"}, {"info.bmp", "new info"}, {"Manuals", "/"}};
    for (const char* language : kManualLanguages) {
        expected[std::string("Manuals/") + language] = "/";
        expected[Manual(language)] = std::string("%PDF-1.4 manual ") + language;
    }
    EXPECT_EQ(Snapshot(staging), expected);
    struct stat st {};
    ASSERT_EQ(::lstat(staging.c_str(), &st), 0);
    // The mask includes the set-id and sticky bits, so the mode must be exactly 0700 with none of
    // them set.
    EXPECT_EQ(st.st_mode & 07777, 0700u);
    EXPECT_EQ(st.st_uid, ::geteuid());
}

// The choice is made file by file: info.bmp exists in both places and comes from the state folder,
// while background.bmp exists only among the shipped files and is still found there.
TEST_F(Brisko, AFileInTheStateFolderWinsOverTheShippedOne)
{
    Write(program / "info.bmp", "info of this site");
    ASSERT_EQ(Run({"/TmpFolder"}), 0);
    EXPECT_EQ(Read(staging / "info.bmp"), "info of this site");
    EXPECT_EQ(Read(staging / "background.bmp"), "new background");
}

// With the French manual gone, the files before it stay staged and the ones after it are not
// tried. The partial staging folder is not rolled back; the second case of InstallFailures starts
// from such a state.
TEST_F(Brisko, SettingAsideStopsAtTheFirstMissingFile)
{
    fs::remove(program / Manual("fr"));
    EXPECT_EQ(Run({"/TmpFolder"}), 255);
    EXPECT_TRUE(fs::exists(staging / "info.bmp"));
    EXPECT_TRUE(fs::exists(staging / Manual("es")));
    EXPECT_FALSE(fs::exists(staging / Manual("fr")));
    EXPECT_FALSE(fs::exists(staging / Manual("it")));
}

TEST_F(Brisko, PutsTheStagedFilesInPlaceUnderTheProgramsSpellingAndRemovesTheStagingFolder)
{
    ASSERT_EQ(Run({"/TmpFolder"}), 0);
    // Changed after staging, so the check further down can tell a restored manual from one that
    // was merely left alone.
    Write(program / Manual("ja"), "replaced by the upgrade");
    ASSERT_EQ(Run({"/Install"}), 0);
    EXPECT_FALSE(fs::exists(fs::symlink_status(staging)));
    // The bitmap folder and the background keep the names they had; info is new.
    EXPECT_EQ(Read(program / "BITMAPS/BackGround.BMP"), "new background");
    EXPECT_EQ(Read(program / "BITMAPS/info.bmp"), "new info");
    // On a file system that distinguishes case, a tool that ignored the existing spelling would
    // make a second folder beside BITMAPS.
    EXPECT_FALSE(fs::exists(program / "Bitmaps"));
    EXPECT_EQ(Read(program / Manual("ja")), "%PDF-1.4 manual ja");
    // The expected mode is 0644: installed files are readable for other users although the staging
    // folder they came from is 0700.
    EXPECT_EQ(fs::status(program / "BITMAPS/info.bmp").permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::others_read);
}

TEST_F(Brisko, InstallFailures)
{
    // The prepare functions capture the fixture and read its paths only when called, so they work
    // on the tree that SetUp has just made. stagingKept says whether the staging folder exists
    // after the failed run.
    struct Case {
        const char* label;
        std::function<void()> prepare;
        bool stagingKept;
    };
    const Case cases[] = {
        // Nothing staged: nothing may change.
        {"no staging folder", [] {}, false},
        // Files after the missing one were never staged, so nothing is lost by removing it.
        {"staged manual missing",
         [this] {
             ASSERT_EQ(Run({"/TmpFolder"}), 0);
             for (const char* language : {"fr", "it", "ja", "se"})
                 fs::remove(staging / Manual(language));
         },
         false},
        // A target folder that is not there is not made; the staged files stay staged.
        {"target folder missing",
         [this] {
             ASSERT_EQ(Run({"/TmpFolder"}), 0);
             fs::remove_all(program / "Manuals/it");
         },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // Each case needs an untouched tree. On the first pass this discards the one that the test
        // framework had already set up.
        TearDown();
        SetUp();
        c.prepare();
        const Tree stagedBefore = Snapshot(staging);
        const Tree programBefore = Snapshot(program);
        EXPECT_EQ(Run({"/Install"}), 255);
        EXPECT_EQ(fs::exists(staging), c.stagingKept);
        if (c.stagingKept) {
            // The staged files are still complete after the failure, including the background that
            // already reached its target, so installing has to copy them and not move them.
            EXPECT_EQ(Snapshot(staging), stagedBefore);
        }
        // Only the first case has nothing staged. In the other two the background is staged and
        // comes before the file or folder that causes the failure, so it is already in place.
        if (stagedBefore.empty()) {
            EXPECT_EQ(Snapshot(program), programBefore);
        } else {
            EXPECT_EQ(Read(program / "BITMAPS/BackGround.BMP"), "new background");  // copied before the failure
        }
    }
}

// The bitmap that does not belong to the nine files, the emptied language folders and the shipped
// copies must all remain. The second run finds nothing to delete and still returns 0.
TEST_F(Brisko, UninstallDeletesTheInstalledFilesOnlyAndAlwaysSucceeds)
{
    ASSERT_EQ(Run({"/TmpFolder"}), 0);
    ASSERT_EQ(Run({"/Install"}), 0);
    EXPECT_EQ(Run({"/Uninstall"}), 0);
    EXPECT_EQ(Snapshot(program / "BITMAPS"), (Tree{{"ICON_0001.bmp", "symbol"}}));
    for (const char* language : kManualLanguages) {
        EXPECT_FALSE(fs::exists(program / Manual(language)));
        EXPECT_TRUE(fs::is_directory(program / "Manuals" / language));
    }
    EXPECT_TRUE(fs::exists(shipped / "background.bmp"));
    EXPECT_EQ(Run({"/Uninstall"}), 0);  // already gone
}

TEST_F(Brisko, UnknownCommonDataFolderTouchesNothing)
{
    // A relative path is refused with 255. The last check makes sure it was not resolved against
    // the folder of the program either.
    env.insert("VISTEL_COMMON_DATA_DIR", "relative/common");
    ASSERT_EQ(Run({"/TmpFolder"}), 255);
    const Tree before = Snapshot(root);
    EXPECT_EQ(Run({"/TmpFolder"}), 255);
    EXPECT_EQ(Run({"/Install"}), 255);
    EXPECT_EQ(Snapshot(root), before);
    EXPECT_FALSE(fs::exists(root / "usr/sbin/relative"));
}

TEST_F(Brisko, CommonDataFolderFromTheEnvironment)
{
    const fs::path common = root / "common";
    fs::create_directories(common);
    env.insert("VISTEL_COMMON_DATA_DIR", QString::fromStdString(common.string()));
    // The manuals exist only in the usual state folder here, yet staging succeeds: the variable
    // moves the staging folder, while the sources are still found in their old place.
    ASSERT_EQ(Run({"/TmpFolder"}), 0);
    EXPECT_TRUE(fs::exists(common / "VISTEL.INSTALL.TEMP/info.bmp"));
    EXPECT_FALSE(fs::exists(staging));
}

// A staging folder somebody else prepared is refused before anything is deleted or copied.
TEST_F(Brisko, RefusesAStagingFolderThatIsALinkOrBelongsToAnotherUser)
{
    const fs::path victim = root / "victim";
    Write(victim / "precious.txt", "keep me");
    // Carries the name of a staged file, so an /Install that followed the link would find
    // something to copy and the change would show.
    Write(victim / "background.bmp", "planted");
    struct Case {
        const char* label;
        std::function<void()> plant;
    };
    std::vector<Case> cases = {{"symbolic link", [&] { fs::create_directory_symlink(victim, staging); }},
                               {"link to a missing folder", [&] { fs::create_directory_symlink(root / "nowhere", staging); }},
                               {"plain file", [&] { Write(staging, "a file"); }}};
    // Only root can give a folder to another user, so this case is added only then.
    if (::geteuid() == 0)
        cases.push_back({"folder of another user", [&] {
                             fs::create_directory(staging);
                             Write(staging / "background.bmp", "planted");
                             ASSERT_EQ(::chown(staging.c_str(), 65534, 65534), 0);
                         }});
    else
        std::printf("[ SKIPPED  ] a folder of another user needs root to plant\n");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        std::error_code ec;
        fs::remove_all(staging, ec);
        fs::remove(staging, ec);
        c.plant();
        // Taken after planting and over the whole root, so it covers the staging entry, the victim
        // folder and the program folder in one comparison.
        const Tree before = Snapshot(root);
        EXPECT_EQ(Run({"/TmpFolder"}), 255);
        EXPECT_EQ(Run({"/Install"}), 255);
        EXPECT_EQ(Snapshot(root), before);
    }
}

TEST_F(Brisko, NeverFollowsLinks)
{
    const fs::path victim = root / "victim";
    Write(victim / "precious.txt", "keep me");

    // Deleting an old staging tree removes a link in it, not what it points to.
    fs::create_directories(staging);
    // The link sits where the tool needs a real folder for the manuals. Following it while
    // clearing would delete precious.txt, and keeping it would send the manuals into the victim
    // folder.
    fs::create_directory_symlink(victim, staging / "Manuals");
    ASSERT_EQ(Run({"/TmpFolder"}), 0);
    EXPECT_EQ(Snapshot(victim), (Tree{{"precious.txt", "keep me"}}));
    EXPECT_TRUE(fs::is_directory(fs::symlink_status(staging / "Manuals")));

    // A link in the place of an installed file is replaced, the file it names is untouched.
    fs::remove(program / "BITMAPS/BackGround.BMP");
    // The old BackGround.BMP is removed first so that the link is the only entry with this name in
    // any spelling, and thus the one the tool has to replace.
    fs::create_symlink(victim / "precious.txt", program / "BITMAPS/background.bmp");
    ASSERT_EQ(Run({"/Install"}), 0);
    EXPECT_EQ(Read(victim / "precious.txt"), "keep me");
    EXPECT_FALSE(fs::is_symlink(program / "BITMAPS/background.bmp"));
    EXPECT_EQ(Read(program / "BITMAPS/background.bmp"), "new background");

    // A shipped file that is a link is not copied.
    fs::remove(program / "info.bmp");
    // A file in the state folder wins over the shipped one, so the tool meets this link first. It
    // must fail there and not fall back to the regular shipped copy.
    fs::create_symlink(victim / "precious.txt", program / "info.bmp");
    EXPECT_EQ(Run({"/TmpFolder"}), 255);
    EXPECT_FALSE(fs::exists(staging / "info.bmp"));

    // Removing installed files removes a link, not its target.
    fs::remove(program / "BITMAPS/info.bmp");
    fs::create_symlink(victim / "precious.txt", program / "BITMAPS/info.bmp");
    EXPECT_EQ(Run({"/Uninstall"}), 0);
    // exists() alone follows links, so symlink_status is needed to see whether the link itself is
    // gone.
    EXPECT_FALSE(fs::exists(fs::symlink_status(program / "BITMAPS/info.bmp")));
    EXPECT_EQ(Read(victim / "precious.txt"), "keep me");
}

}  // namespace
