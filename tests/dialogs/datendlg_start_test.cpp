// The catalogue form in a child process: without the table "devices" the program shows its
// message and ends with exit code 1.

#include <gtest/gtest.h>

#include "ChildProcess.h"
#include "TestDatabase.h"

using catalogue_test::Cell;
using catalogue_test::TestDatabase;

namespace {

using test_support::ChildRun;

// Runs the probe with the database path as its one argument and hands back exit code, standard
// output and error output.
ChildRun Start(const std::string& database)
{
    return test_support::RunChild(VISTEL_DATENDLG_PROBE, {QString::fromStdString(database)});
}

TEST(CatalogueFormStart, MissingTableEndsTheProgram)
{
    // The single row carries IconIndex 9, the highest in its table, so the probe prints "started
    // 9".
    TestDatabase withTable("datendlg-start-ok");
    ASSERT_TRUE(withTable.Write("devices", {"Group", "Type", "IconIndex"}, {{Cell("20"), Cell("21"), Cell("9")}}));
    TestDatabase withoutTable("datendlg-start-missing");
    ASSERT_TRUE(withoutTable.Write("trans", {"Item", "DE"}, {{Cell("OKBtn"), Cell("OK")}}));

    const ChildRun ok = Start(withTable.Path());
    EXPECT_EQ(ok.exitCode, 0) << ok.err.toStdString();
    EXPECT_TRUE(ok.out.contains("started 9"));

    // A readable database without the table and a path without a file must end alike.
    for (const std::string& path : {withoutTable.Path(), std::string("/nonexistent/SPRACHEN3.MDB")}) {
        SCOPED_TRACE(path);
        const ChildRun failed = Start(path);
        EXPECT_EQ(failed.exitCode, 1);
        EXPECT_TRUE(failed.err.contains("Could not open File:  devices")) << failed.err.toStdString();
        // The probe prints only after building the form, so a missing "started" shows that the
        // program ended during construction.
        EXPECT_FALSE(failed.out.contains("started"));
    }
}

}  // namespace
