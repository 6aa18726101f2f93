// The Debian package built from this build tree, listed, installed, upgraded and removed on
// this machine. It changes the system, so it runs only as root with dpkg, only when no
// vistel3 package is installed already, and removes everything again, also after a failure.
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
#include <sstream>
#include <string>

namespace fs = std::filesystem;

namespace {

const char* const kLanguages[] = {"de", "en", "es", "fr", "it", "ja", "se"};
const fs::path kProgram = "/usr/share/vistel3";
const fs::path kStaging = "/usr/share/VISTEL.INSTALL.TEMP";

struct Result {
    int exitCode = -1;
    QString out;
};

Result RunTool(const QString& program, const QStringList& arguments, int timeoutMs = 120000,
           const QProcessEnvironment& env = QProcessEnvironment::systemEnvironment())
{
    QProcess p;
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(program, arguments);
    Result r;
    if (!p.waitForFinished(timeoutMs)) {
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

bool PackageInstalled()
{
    return RunTool("dpkg-query", {"-W", "-f=${Status}", "vistel3"}).out.contains("installed");
}

class Package : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (::geteuid() != 0 || QStandardPaths::findExecutable("dpkg").isEmpty() ||
            QStandardPaths::findExecutable("cpack").isEmpty())
            GTEST_SKIP() << "the package test installs into the system: it runs only as root with dpkg and cpack";
        if (PackageInstalled() || fs::exists("/usr/bin/Vistel3") || fs::exists("/usr/sbin/Brisko") ||
            fs::exists(fs::symlink_status(kStaging)) || fs::exists(kProgram))
            GTEST_SKIP() << "vistel3 is installed on this machine already; the test leaves it alone";
        ASSERT_TRUE(work.isValid());
        active = true;
    }

    void TearDown() override
    {
        if (!active)
            return;
        if (PackageInstalled())
            RunTool("dpkg", {"--purge", "vistel3"});
        // Folders the test made for the manuals stay behind the staging tool; take them away.
        std::error_code ec;
        fs::remove_all(kProgram / "Manuals", ec);
        fs::remove(kProgram, ec);
        fs::remove_all(kStaging, ec);
    }

    QTemporaryDir work;
    bool active = false;
};

TEST_F(Package, BuildsInstallsUpgradesAndRemoves)
{
    // Build and list.
    const Result built = RunTool("cpack", {"-G", "DEB", "-B", work.path(), "--config", VISTEL_BUILD_DIR "/CPackConfig.cmake"});
    ASSERT_EQ(built.exitCode, 0) << built.out.toStdString();
    const QStringList debs = QDir(work.path()).entryList({"vistel3_*.deb"}, QDir::Files);
    ASSERT_EQ(debs.size(), 1);
    const QString deb = work.filePath(debs.front());

    const Result contents = RunTool("dpkg-deb", {"-c", deb});
    ASSERT_EQ(contents.exitCode, 0);
    for (const char* path : {"./usr/bin/Vistel3", "./usr/sbin/Brisko", "./usr/share/applications/vistel3.desktop",
                             "./usr/share/icons/hicolor/48x48/apps/vistel3.png", "./usr/share/vistel3/background.bmp",
                             "./usr/share/vistel3/info.bmp", "./usr/share/vistel3/DEFAULT.ASI",
                             "./usr/share/vistel3/BITMAPS/ICON_0001.bmp", "./usr/share/Kalmoor/Vistel/3.05/VISTEL.INI"})
        EXPECT_TRUE(contents.out.contains(QString(" ") + path + "\n") || contents.out.endsWith(QString(" ") + path))
            << path;
    EXPECT_FALSE(contents.out.contains("_tests")) << "test programs do not belong in the package";
    const Result info = RunTool("dpkg-deb", {"-I", deb});
    for (const char* script : {"preinst", "postinst", "prerm", "postrm"})
        EXPECT_TRUE(info.out.contains(script)) << script;
    EXPECT_TRUE(info.out.contains(QRegularExpression("Depends:.*libqt6widgets6")));

    // Install: the staging tool puts the shipped bitmaps into the bitmap folder.
    const Result installed = RunTool("dpkg", {"-i", deb});
    ASSERT_EQ(installed.exitCode, 0) << installed.out.toStdString();
    EXPECT_EQ(Read(kProgram / "BITMAPS/background.bmp"), Read(kProgram / "background.bmp"));
    EXPECT_EQ(Read(kProgram / "BITMAPS/info.bmp"), Read(kProgram / "info.bmp"));
    EXPECT_FALSE(fs::exists(kStaging));

    // The menu entry starts the installed program.
    QFile desktop("/usr/share/applications/vistel3.desktop");
    ASSERT_TRUE(desktop.open(QIODevice::ReadOnly));
    const auto exec = QRegularExpression("^Exec=(\\S+)", QRegularExpression::MultilineOption).match(QString::fromUtf8(desktop.readAll()));
    ASSERT_TRUE(exec.hasMatch());
    EXPECT_EQ(exec.captured(1), "/usr/bin/Vistel3");
    {
        QTemporaryDir home;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("HOME", home.path());
        env.insert("XDG_CONFIG_HOME", home.path());
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.insert("VISTEL_MESSAGES_TO_STDERR", "1");
        env.remove("VISTEL_COMMON_DATA_DIR");
        QProcess vistel;
        vistel.setProcessEnvironment(env);
        vistel.setProcessChannelMode(QProcess::MergedChannels);
        vistel.start(exec.captured(1), {});
        ASSERT_TRUE(vistel.waitForStarted());
        // Still running after a few seconds means it got past its start-up checks.
        EXPECT_FALSE(vistel.waitForFinished(4000)) << vistel.readAll().toStdString();
        vistel.kill();
        vistel.waitForFinished();
    }

    // An upgrade: the files set aside before it are the ones in place after it.
    for (const char* language : kLanguages) {
        fs::create_directories(kProgram / "Manuals" / language);
        std::ofstream(kProgram / "Manuals" / language / "ASi_Sicherheitsmonitor_HW.pdf") << "%PDF site manual " << language;
    }
    std::ofstream(kProgram / "info.bmp", std::ios::trunc) << "info of the version before";
    const Result upgraded = RunTool("dpkg", {"-i", deb});
    ASSERT_EQ(upgraded.exitCode, 0) << upgraded.out.toStdString();
    EXPECT_FALSE(upgraded.out.contains("ended with")) << upgraded.out.toStdString();  // the staging tool succeeded
    EXPECT_EQ(Read(kProgram / "BITMAPS/info.bmp"), "info of the version before");
    EXPECT_NE(Read(kProgram / "info.bmp"), "info of the version before");
    for (const char* language : kLanguages)
        EXPECT_EQ(Read(kProgram / "Manuals" / language / "ASi_Sicherheitsmonitor_HW.pdf"),
                  std::string("%PDF site manual ") + language);
    EXPECT_FALSE(fs::exists(kStaging));

    // Removal takes the installed files with it.
    const Result removed = RunTool("dpkg", {"--purge", "vistel3"});
    ASSERT_EQ(removed.exitCode, 0) << removed.out.toStdString();
    EXPECT_FALSE(PackageInstalled());
    EXPECT_FALSE(fs::exists("/usr/bin/Vistel3"));
    EXPECT_FALSE(fs::exists(kProgram / "BITMAPS/background.bmp"));
    EXPECT_FALSE(fs::exists(kProgram / "BITMAPS/info.bmp"));
    for (const char* language : kLanguages)
        EXPECT_FALSE(fs::exists(kProgram / "Manuals" / language / "ASi_Sicherheitsmonitor_HW.pdf"));
    EXPECT_FALSE(fs::exists(kStaging));
}

}  // namespace
