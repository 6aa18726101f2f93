// Start failures of the program, run as a child process: each shows its message and ends
// the program with exit code 1 before any window opens.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "ChildProcess.h"
#include "TempFolder.h"

namespace fs = std::filesystem;

namespace {

using test_support::ChildRun;

}  // namespace

// Runs the program once per case and looks for the expected message in the captured error text.
// The common folder stays empty in all three cases, so the database is missing in the second one
// too. That its one message is about the folder shows that the settings folder comes before the
// database.
TEST(MainWindowStartFailureTest, EachFailureShowsItsMessageAndEndsWithCode1)
{
    TempFolder root;
    const fs::path common = root / "common/Kalmoor/Vistel/3.05";
    fs::create_directories(common);
    // A plain file where a folder is needed makes creating "afile/config" fail for every user,
    // which permission bits would not do for root.
    std::ofstream(root / "afile") << "in the way";

    struct Case {
        const char* name;
        const char* xdg;   // XDG_CONFIG_HOME below root; nullptr: unset
        bool home;         // HOME set
        QString message;
    } cases[] = {
        {"no database", "config", true, R"(message: caption "SPRACHEN3.MDB" text "Could not open data source file")"},
        {"settings folder not creatable", "afile/config", true,
         QString(R"(message: caption "%1/afile/config/Kalmoor/Vistel/3.05/" text "Could not create directory")")
             .arg(QString::fromStdString(root.path()))},
        {"no user folder at all", nullptr, false, R"(message: caption "SPRACHEN3.MDB" text "Could not open data source file")"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto env = test_support::ChildEnvironment();
        env.insert("VISTEL_COMMON_DATA_DIR", QString::fromStdString(root / "common"));
        env.insert("VISTEL_REGISTRY_DIR", QString::fromStdString(root.path()));
        // The child starts from a copied environment, so both variables go first and a case adds
        // back what it needs.
        env.remove("XDG_CONFIG_HOME");
        env.remove("HOME");
        if (c.xdg)
            env.insert("XDG_CONFIG_HOME", QString::fromStdString(root / c.xdg));
        if (c.home)
            env.insert("HOME", QString::fromStdString(root.path()));
        const ChildRun r = test_support::RunChild(VISTEL_PROGRAM, {}, env);
        EXPECT_EQ(r.exitCode, 1) << r.err.toStdString();
        EXPECT_NE(r.err.indexOf(c.message), -1) << r.err.toStdString();
        // A count above 1 would mean that the start went on after its first failure.
        EXPECT_EQ(r.err.count("message:"), 1) << "one message, then the end";
    }
}
