// The Debian package built from this build tree, checked with lintian, installed, upgraded,
// removed and purged on this machine. It changes the system, so it runs only as root with
// dpkg, only when no vistel3 package is installed already, and removes everything again,
// also after a failure.
#include "RtfReader.h"
#include "TermsTable.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <sstream>
#include <string>

namespace fs = std::filesystem;

namespace {

const char* const kLanguages[] = {"de", "en", "es", "fr", "it", "ja", "se"};
// Manuals written below the program folder turn up again below the state folder, as the remove
// test checks. The tests may therefore name the same file by either path.
const fs::path kProgram = "/usr/share/vistel3";
const fs::path kCommon = "/usr/share/Kalmoor";
const fs::path kState = "/var/lib/vistel3";
const fs::path kStaging = kState / "VISTEL.INSTALL.TEMP";
// No test expects this folder to appear. It is checked for absence and removed in TearDown.
const fs::path kOldStaging = "/usr/share/VISTEL.INSTALL.TEMP";
const char kQuestion[] = "vistel3/accept-terms";

// exitCode stays -1 until a tool has run and becomes -2 when the process crashed or was killed.
// out holds standard output and error output in one text, so it can be shown whole when a check
// fails.
struct Result {
    int exitCode = -1;
    QString out;
};

// Without this setting debconf could stop an installation to wait for an answer. The prompt test
// replaces the value with "readline".
QProcessEnvironment Environment()
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("DEBIAN_FRONTEND", "noninteractive");
    return env;
}

// Runs one program to its end and never throws on a failing exit code; callers check the Result
// themselves. The input is handed over in full at the start, so it suits tools that read prepared
// answers.
Result RunTool(const QString& program, const QStringList& arguments,
               const QProcessEnvironment& env = Environment(), const QByteArray& input = {})
{
    QProcess p;
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(program, arguments);
    p.write(input);
    // Gives the tool an end of file after the input. A program that reads until then would
    // otherwise wait until the timeout.
    p.closeWriteChannel();
    Result r;
    // After two minutes the process is killed. The second wait collects its end, so that
    // exitStatus reports a crash and the result becomes -2.
    if (!p.waitForFinished(120000)) {
        p.kill();
        p.waitForFinished();
    }
    r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -2;
    r.out = QString::fromUtf8(p.readAll());
    return r;
}

std::string Read(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Opening a file follows links, so writing to a path that leads through a link changes the file
// behind it and leaves the link in place.
void Write(const fs::path& path, const std::string& content)
{
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary | std::ios::trunc) << content;
}

bool PackageInstalled()
{
    // Anything but "not-installed" leaves something of the package on the machine.
    const QString status = RunTool("dpkg-query", {"-W", "-f=${Status}", "vistel3"}).out.trimmed();
    // "install ok installed" gives true and "unknown ok not-installed" gives false, which is why
    // the second test is needed. A package that was removed but not purged reports "deinstall ok
    // config-files" and also gives false.
    return status.endsWith("installed") && !status.endsWith("not-installed");
}

// The text differs for each language, so a manual that ends up in the wrong language folder is
// noticed.
std::string SiteManual(const char* language) { return std::string("%PDF site manual ") + language; }

// The site puts its manuals into the program folder, where the program reads them.
void SupplyManuals()
{
    for (const char* language : kLanguages)
        Write(kProgram / "Manuals" / language / "ASi_Sicherheitsmonitor_HW.pdf", SiteManual(language));
}

// Every file, link and folder below `dir`.
std::set<std::string> Entries(const fs::path& dir)
{
    // Links are listed but not entered, so files that are reached only through a link to another
    // folder do not appear. A missing folder gives an empty set.
    std::set<std::string> entries;
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(dir, ec); !ec && it != fs::recursive_directory_iterator(); it.increment(ec))
        entries.insert(it->path().string());
    return entries;
}

// The non-empty paragraphs of the edition's terms text in one language, as the RTF reader reads them.
QStringList TermsParagraphs(const char* language)
{
    // The edition chooses the row and the language the entry in it. An unknown combination gives
    // an empty list, which the caller checks for before comparing.
    const char* const* pieces = welmont::FindTerms(welmont::RowOfEdition(VISTEL_PACKAGE_OEM_ID), language);
    if (pieces == nullptr)
        return {};
    QString rtf;
    // Unused slots in the array are null and are skipped. The pieces are joined before reading, so
    // that the reader sees one RTF document and not separate fragments.
    for (int i = 0; i < welmont::kMaxPieces; ++i)
        if (pieces[i] != nullptr)
            rtf += QString::fromLatin1(pieces[i]);
    const QString plain = QString::fromStdU16String(welmont::ReadRtf(rtf.toStdU16String()).PlainText());
    QStringList paragraphs;
    // Blank lines are dropped and the rest trimmed, which is the form LongDescription returns too:
    // "A", an empty line and " B " give the two entries "A" and "B".
    for (const QString& line : plain.split('\n'))
        if (!line.trimmed().isEmpty())
            paragraphs << line.trimmed();
    return paragraphs;
}

// The text lines of a template field's long description ("Description" or
// "Description-de.UTF-8"), without the short description and the blank " ." lines.
QStringList LongDescription(const QString& templates, const QString& field)
{
    QStringList lines;
    bool inside = false;
    for (const QString& line : templates.split('\n')) {
        // The colon keeps "Description" from matching "Description-de.UTF-8:". The rest of this
        // line is the short description, so it is skipped.
        if (line.startsWith(field + ":")) {
            inside = true;
            continue;
        }
        if (!inside)
            continue;
        // Continuation lines begin with a blank. The first line that does not is the next field or
        // the gap between two templates, and ends the description.
        if (!line.startsWith(' '))
            break;
        if (line != " .")
            lines << line.trimmed();
    }
    return lines;
}

// The package is built once for the suite, while each test installs it into the running system and
// cleans up after itself. The flag `active` separates a test that may change the machine from one
// that was skipped and must leave it as it is.
class Package : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // Returns without building when the tools or the rights are missing. SetUp repeats the
        // same condition and turns it into a skip for each test.
        if (::geteuid() != 0 || QStandardPaths::findExecutable("dpkg").isEmpty() ||
            QStandardPaths::findExecutable("cpack").isEmpty())
            return;
        folder = std::make_unique<QTemporaryDir>();
        built = RunTool("cpack", {"-G", "DEB", "-B", folder->path(), "--config", VISTEL_BUILD_DIR "/CPackConfig.cmake"});
        const QStringList debs = QDir(folder->path()).entryList({"vistel3_*.deb"}, QDir::Files);
        // Exactly one package file is accepted. In any other case deb stays empty and SetUp fails
        // with the output of cpack.
        if (built.exitCode == 0 && debs.size() == 1)
            deb = folder->filePath(debs.front());
    }
    // Deleting the temporary folder also deletes the package file, so this must wait until the
    // last test has run.
    static void TearDownTestSuite() { folder.reset(); }

    void SetUp() override
    {
        if (::geteuid() != 0 || QStandardPaths::findExecutable("dpkg").isEmpty() ||
            QStandardPaths::findExecutable("cpack").isEmpty())
            GTEST_SKIP() << "the package test installs into the system: it runs only as root with dpkg and cpack";
        // Any trace of the package, even a state folder that was left behind, skips the test,
        // because TearDown would delete these folders.
        if (PackageInstalled() || fs::exists("/usr/bin/Vistel3") || fs::exists("/usr/sbin/Brisko") ||
            fs::exists(fs::symlink_status(kOldStaging)) || fs::exists(kProgram) || fs::exists(kState))
            GTEST_SKIP() << "vistel3 is installed on this machine already; the test leaves it alone";
        ASSERT_FALSE(deb.isEmpty()) << built.out.toStdString();
        // Set only after all the guards. TearDown also runs after a skip or a failed assertion in
        // SetUp, and without this flag it would delete the data of an existing installation.
        active = true;
        ForgetAnswers();
    }

    void TearDown() override
    {
        if (!active)
            return;
        // Purging comes first, while the package's scripts can still work with their folders. The
        // deletions after it clear what a failed installation or the test itself left.
        if (PackageInstalled())
            RunTool("dpkg", {"--purge", "vistel3"});
        std::error_code ec;
        fs::remove_all(kState, ec);
        fs::remove_all(kProgram, ec);
        fs::remove_all(kOldStaging, ec);
        ForgetAnswers();
    }

    // Clears the answers debconf stores for the package, so that one accepted or declined in an
    // earlier run does not decide the next installation.
    static void ForgetAnswers() { RunTool("debconf-communicate", {"vistel3"}, Environment(), "PURGE\n"); }

    // Installing the same package file over an installed one runs the maintainer scripts as for an
    // upgrade. The tests use a second call for that.
    static Result Install(const QProcessEnvironment& env = Environment()) { return RunTool("dpkg", {"-i", deb}, env); }

    // A control file of the package ("templates", "config", ...).
    static QString ControlFile(const QString& name)
    {
        // The control files are unpacked into a temporary folder that vanishes on return, so the
        // content is read before. A file that is not in the package gives an empty string, which
        // the callers assert against.
        QTemporaryDir control;
        RunTool("dpkg-deb", {"-e", deb, control.path()});
        QFile f(control.filePath(name));
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }

    static inline std::unique_ptr<QTemporaryDir> folder;
    static inline Result built;
    static inline QString deb;
    bool active = false;
};

TEST_F(Package, PassesLintian)
{
    ASSERT_FALSE(QStandardPaths::findExecutable("lintian").isEmpty()) << "lintian is part of the test's tools";
    // The limit of 0 makes lintian print every occurrence of a tag, so a failure shows the full
    // list.
    const Result lint = RunTool("lintian", {"--fail-on", "error,warning", "--tag-display-limit", "0", deb});
    EXPECT_EQ(lint.exitCode, 0) << lint.out.toStdString();
    // A second check, independent of the exit code. The multiline option lets ^ match at the start
    // of each line and not only at the start of the whole output.
    EXPECT_FALSE(lint.out.contains(QRegularExpression("^[EW]: ", QRegularExpression::MultilineOption)))
        << lint.out.toStdString();
}

TEST_F(Package, BuildsInstallsUpgradesAndRemoves)
{
    const Result contents = RunTool("dpkg-deb", {"-c", deb});
    ASSERT_EQ(contents.exitCode, 0);
    for (const char* path : {"./usr/bin/Vistel3", "./usr/sbin/Brisko", "./usr/share/applications/vistel3.desktop",
                             "./usr/share/icons/hicolor/48x48/apps/vistel3.png", "./usr/share/vistel3/background.bmp",
                             "./usr/share/vistel3/info.bmp", "./usr/share/vistel3/DEFAULT.ASI",
                             "./usr/share/vistel3/BITMAPS/ICON_0001.bmp", "./usr/share/Kalmoor/Vistel/3.05/VISTEL.INI"})
        EXPECT_TRUE(contents.out.contains(QString(" ") + path + "\n") || contents.out.contains(QString(" ") + path + " -> "))
            << path;
    EXPECT_FALSE(contents.out.contains("_tests")) << "test programs do not belong in the package";
    const Result info = RunTool("dpkg-deb", {"-I", deb});
    for (const char* script : {"preinst", "postinst", "prerm", "postrm"})
        EXPECT_TRUE(info.out.contains(script)) << script;
    // The dot does not match a line end, so the library has to be named on the Depends line
    // itself.
    EXPECT_TRUE(info.out.contains(QRegularExpression("Depends:.*libqt6widgets6")));

    // Install: the staging tool puts the shipped bitmaps where the program finds them.
    const Result installed = Install();
    ASSERT_EQ(installed.exitCode, 0) << installed.out.toStdString();
    EXPECT_EQ(Read(kProgram / "BITMAPS/background.bmp"), Read(kProgram / "background.bmp"));
    EXPECT_EQ(Read(kProgram / "BITMAPS/info.bmp"), Read(kProgram / "info.bmp"));
    EXPECT_FALSE(fs::exists(kStaging));

    // The menu entry starts the installed program.
    QFile desktop("/usr/share/applications/vistel3.desktop");
    ASSERT_TRUE(desktop.open(QIODevice::ReadOnly));
    // Captures only the first word after "Exec=", which leaves out any arguments in the menu
    // entry.
    const auto exec = QRegularExpression("^Exec=(\\S+)", QRegularExpression::MultilineOption).match(QString::fromUtf8(desktop.readAll()));
    ASSERT_TRUE(exec.hasMatch());
    EXPECT_EQ(exec.captured(1), "/usr/bin/Vistel3");
    {
        // The program gets an empty home folder, so neither the settings of the calling user nor
        // changes to them play a part. The offscreen platform lets it start without a display.
        QTemporaryDir home;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("HOME", home.path());
        env.insert("XDG_CONFIG_HOME", home.path());
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.insert("VISTEL_MESSAGES_TO_STDERR", "1");
        env.remove("VISTEL_COMMON_DATA_DIR");
        env.remove("VISTEL_REGISTRY_DIR");
        QProcess vistel;
        vistel.setProcessEnvironment(env);
        vistel.setProcessChannelMode(QProcess::MergedChannels);
        vistel.start(exec.captured(1), {});
        ASSERT_TRUE(vistel.waitForStarted());
        // Still running after a few seconds means it got past its start-up checks.
        EXPECT_FALSE(vistel.waitForFinished(4000)) << vistel.readAll().toStdString();
        // The program must be gone before the upgrade and the purge that follow.
        vistel.kill();
        vistel.waitForFinished();
    }

    // An upgrade: the files set aside before it are the ones in place after it; the program
    // folder shows the manuals the site supplied.
    SupplyManuals();
    // Marks the shipped file of the installed package. The upgrade sets this text aside before the
    // new files are unpacked, so afterwards it must stand in BITMAPS, while info.bmp in the
    // program folder is the packaged one again.
    std::ofstream(kProgram / "info.bmp", std::ios::trunc) << "info of the version before";
    const Result upgraded = Install();
    ASSERT_EQ(upgraded.exitCode, 0) << upgraded.out.toStdString();
    // Checked besides the exit code of dpkg, because an installation can succeed as a whole
    // although the staging tool reported a failure.
    EXPECT_FALSE(upgraded.out.contains("ended with")) << upgraded.out.toStdString();  // the staging tool succeeded
    EXPECT_EQ(Read(kProgram / "BITMAPS/info.bmp"), "info of the version before");
    EXPECT_NE(Read(kProgram / "info.bmp"), "info of the version before");
    for (const char* language : kLanguages)
        EXPECT_EQ(Read(kProgram / "Manuals" / language / "ASi_Sicherheitsmonitor_HW.pdf"), SiteManual(language));
    EXPECT_FALSE(fs::exists(kStaging));

    const Result removed = RunTool("dpkg", {"--purge", "vistel3"});
    ASSERT_EQ(removed.exitCode, 0) << removed.out.toStdString();
    EXPECT_FALSE(PackageInstalled());
    EXPECT_FALSE(fs::exists("/usr/bin/Vistel3"));
}

TEST_F(Package, RemoveKeepsWhatTheSiteSuppliedAndPurgeLeavesNothing)
{
    ASSERT_EQ(Install().exitCode, 0);
    SupplyManuals();
    // The manuals are now in place, so this time they pass through staging and must come back
    // unchanged.
    ASSERT_EQ(Install().exitCode, 0);  // an upgrade runs every script once more

    const Result removed = RunTool("dpkg", {"--remove", "vistel3"});
    ASSERT_EQ(removed.exitCode, 0) << removed.out.toStdString();
    // dpkg prints such a warning when it cannot remove a folder because files are left in it.
    EXPECT_FALSE(removed.out.contains("not empty")) << removed.out.toStdString();
    EXPECT_FALSE(fs::exists("/usr/bin/Vistel3"));
    // Read through the state folder, because the paths through the program folder are not expected
    // to last after the removal.
    for (const char* language : kLanguages)
        EXPECT_EQ(Read(kState / "Manuals" / language / "ASi_Sicherheitsmonitor_HW.pdf"), SiteManual(language)) << language;

    const Result purged = RunTool("dpkg", {"--purge", "vistel3"});
    ASSERT_EQ(purged.exitCode, 0) << purged.out.toStdString();
    EXPECT_FALSE(purged.out.contains("not empty")) << purged.out.toStdString();
    for (const fs::path& left : {kState, kProgram, kCommon, kOldStaging})
        EXPECT_FALSE(fs::exists(fs::symlink_status(left))) << left;
    EXPECT_EQ(RunTool("debconf-show", {"vistel3"}).out.trimmed(), "") << "the package's debconf answers go with it";
}

TEST_F(Package, RunTimeStateLivesUnderVarLib)
{
    ASSERT_EQ(Install().exitCode, 0);
    SupplyManuals();
    // The second installation runs with manuals present, so the check of /usr also covers what
    // staging and putting back write during an upgrade.
    const Result upgraded = Install();
    ASSERT_EQ(upgraded.exitCode, 0) << upgraded.out.toStdString();

    // Below /usr there is nothing but the package's own files.
    const QStringList listed = RunTool("dpkg", {"-L", "vistel3"}).out.split('\n', Qt::SkipEmptyParts);
    std::set<std::string> owned;
    for (const QString& path : listed)
        owned.insert(path.toStdString());
    // Entries does not enter links, so state that is reached from the program folder through a
    // link is not taken for a file written there.
    for (const fs::path& dir : {kProgram, kCommon})
        for (const std::string& entry : Entries(dir))
            EXPECT_TRUE(owned.count(entry)) << entry << " was written at run time";
    EXPECT_FALSE(fs::exists(fs::symlink_status(kOldStaging)));

    // The registry, the bitmaps the staging tool put in place and the manuals are state.
    EXPECT_NE(Read(kState / "HKEY_CLASSES_ROOT.reg").find("TESK.TeskCtrl.2"), std::string::npos);
    // The folder is spelled Bitmaps in the state folder and BITMAPS in the program folder. Both
    // paths must give the content of the shipped file.
    EXPECT_EQ(Read(kState / "Bitmaps/background.bmp"), Read(kProgram / "background.bmp"));
    EXPECT_EQ(Read(kProgram / "BITMAPS/background.bmp"), Read(kProgram / "background.bmp"));
    EXPECT_EQ(Read(kProgram / "Manuals/de/ASi_Sicherheitsmonitor_HW.pdf"), SiteManual("de"));
}

TEST_F(Package, AsksForTheTermsOfUseThroughDebconf)
{
    const Result contents = RunTool("dpkg-deb", {"-c", deb});
    for (const char* path : {"./usr/lib/vistel3/libWelmont.so", "./usr/lib/vistel3/welmont_host"})
        EXPECT_TRUE(contents.out.contains(QString(" ") + path + "\n")) << path;

    // The question carries the edition's terms as the RTF reader reads them, in each language.
    const QString templates = ControlFile("templates");
    ASSERT_TRUE(templates.contains(QString("Template: ") + kQuestion)) << templates.toStdString();
    ASSERT_FALSE(ControlFile("config").isEmpty());
    // Links the language key of the terms table with the field in the debconf template. There are
    // six entries: "se" has a manual folder but no description here, and English uses the field
    // without a language suffix.
    const struct {
        const char* key;
        const char* field;
    } languages[] = {{"EN", "Description"}, {"DE", "Description-de.UTF-8"}, {"ES", "Description-es.UTF-8"},
                     {"FR", "Description-fr.UTF-8"}, {"IT", "Description-it.UTF-8"}, {"JA", "Description-ja.UTF-8"}};
    for (const auto& l : languages) {
        SCOPED_TRACE(l.key);
        const QStringList expected = TermsParagraphs(l.key);
        ASSERT_FALSE(expected.isEmpty());
        EXPECT_EQ(LongDescription(templates, l.field), expected);
    }

    // Declined (answered beforehand, as an unattended installation answers): nothing is installed.
    RunTool("debconf-set-selections", {}, Environment(), QByteArray("vistel3 ") + kQuestion + " boolean false\n");
    // The answer alone is not enough. Marking the question as seen makes debconf treat it as
    // already put to the user.
    RunTool("debconf-communicate", {"vistel3"}, Environment(), QByteArray("FSET ") + kQuestion + " seen true\n");
    const Result declined = Install();
    EXPECT_NE(declined.exitCode, 0) << declined.out.toStdString();
    EXPECT_FALSE(PackageInstalled());
    EXPECT_FALSE(fs::exists("/usr/bin/Vistel3"));
    // A refused installation can leave the package partly recorded, so it is purged before the
    // next attempt starts.
    RunTool("dpkg", {"--purge", "vistel3"});

    // Declined at the prompt, on a terminal.
    ForgetAnswers();
    QProcessEnvironment asking = Environment();
    // Overrides the noninteractive setting from Environment, so the question is really printed and
    // the answer is read.
    asking.insert("DEBIAN_FRONTEND", "readline");
    asking.insert("TERM", "dumb");
    // script provides the terminal that the readline frontend needs. Its -e option passes on the
    // exit code of dpkg, without which the refusal would not show in the result, and /dev/null
    // discards the recording.
    const Result refused = RunTool("script", {"-qec", "dpkg -i '" + deb + "'", "/dev/null"}, asking, "no\n");
    EXPECT_NE(refused.exitCode, 0) << refused.out.toStdString();
    // The terminal wraps the paragraphs; the title and the question stand whole.
    EXPECT_TRUE(refused.out.contains(TermsParagraphs("EN").value(0))) << refused.out.toStdString();
    EXPECT_TRUE(refused.out.contains("Do you accept these terms of use?")) << refused.out.toStdString();
    EXPECT_FALSE(fs::exists("/usr/bin/Vistel3"));
    RunTool("dpkg", {"--purge", "vistel3"});

    // Nobody to ask: the installation goes on, as the terms action does without a display.
    ForgetAnswers();
    // Runs noninteractively with no stored answer, unlike the declined case above. A question
    // nobody answered must not count as a refusal.
    const Result unattended = Install();
    EXPECT_EQ(unattended.exitCode, 0) << unattended.out.toStdString();
    EXPECT_TRUE(PackageInstalled());
}

TEST_F(Package, MaintainerScriptsChooseTheirFoldersThemselves)
{
    QTemporaryDir elsewhere;
    const fs::path common = fs::path(elsewhere.path().toStdString()) / "common";
    const fs::path registry = fs::path(elsewhere.path().toStdString()) / "registry";
    fs::create_directories(common);
    fs::create_directories(registry);
    QProcessEnvironment env = Environment();
    // Both variables point to empty folders outside the system. The scripts have to work on their
    // own fixed folders even when the caller's environment names others.
    env.insert("VISTEL_COMMON_DATA_DIR", QString::fromStdString(common.string()));
    env.insert("VISTEL_REGISTRY_DIR", QString::fromStdString(registry.string()));

    const Result installed = Install(env);
    ASSERT_EQ(installed.exitCode, 0) << installed.out.toStdString();
    SupplyManuals();
    // Installed twice so that the scripts of an upgrade are covered as well as those of a first
    // installation.
    const Result upgraded = Install(env);
    ASSERT_EQ(upgraded.exitCode, 0) << upgraded.out.toStdString();
    EXPECT_TRUE(Entries(common).empty());
    EXPECT_TRUE(Entries(registry).empty());
    // The empty folders alone would also be the result if nothing had been registered, so the
    // entry is looked up in the state folder too.
    EXPECT_NE(Read(kState / "HKEY_CLASSES_ROOT.reg").find("TESK.TeskCtrl.2"), std::string::npos);
    EXPECT_EQ(Read(kProgram / "BITMAPS/info.bmp"), Read(kProgram / "info.bmp"));

    // Removal gets the same environment, because unregistering has to find the registry that the
    // installation wrote to and not the one named by the variable.
    const Result removed = RunTool("dpkg", {"--remove", "vistel3"}, env);
    ASSERT_EQ(removed.exitCode, 0) << removed.out.toStdString();
    EXPECT_TRUE(Entries(registry).empty());
    EXPECT_EQ(Read(kState / "HKEY_CLASSES_ROOT.reg").find("TESK.TeskCtrl.2"), std::string::npos)
        << "the control is unregistered where it was registered";
}

}  // namespace
