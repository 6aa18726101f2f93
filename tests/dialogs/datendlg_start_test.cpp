// The catalogue form in a child process: without the table "devices" the program shows its
// message and ends with exit code 1.
#include <QProcess>
#include <QProcessEnvironment>

#include <gtest/gtest.h>

#include "TestDatabase.h"

using catalogue_test::Cell;
using catalogue_test::TestDatabase;

namespace {

struct ChildRun {
    int exitCode = -1;
    QString out, err;
};

ChildRun Start(const std::string& database)
{
    QProcess p;
    auto env = QProcessEnvironment::systemEnvironment();
    env.insert("VISTEL_MESSAGES_TO_STDERR", "1");
    env.insert("QT_QPA_PLATFORM", "offscreen");
    p.setProcessEnvironment(env);
    p.start(VISTEL_DATENDLG_PROBE, {QString::fromStdString(database)});
    EXPECT_TRUE(p.waitForFinished(60000));
    ChildRun r;
    r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -2;
    r.out = QString::fromUtf8(p.readAllStandardOutput());
    r.err = QString::fromUtf8(p.readAllStandardError());
    return r;
}

TEST(CatalogueFormStart, MissingTableEndsTheProgram)
{
    TestDatabase withTable("datendlg-start-ok");
    ASSERT_TRUE(withTable.Write("devices", {"Group", "Type", "IconIndex"}, {{Cell("20"), Cell("21"), Cell("9")}}));
    TestDatabase withoutTable("datendlg-start-missing");
    ASSERT_TRUE(withoutTable.Write("trans", {"Item", "DE"}, {{Cell("OKBtn"), Cell("OK")}}));

    const ChildRun ok = Start(withTable.Path());
    EXPECT_EQ(ok.exitCode, 0) << ok.err.toStdString();
    EXPECT_TRUE(ok.out.contains("started 9"));

    for (const std::string& path : {withoutTable.Path(), std::string("/nonexistent/SPRACHEN3.MDB")}) {
        SCOPED_TRACE(path);
        const ChildRun failed = Start(path);
        EXPECT_EQ(failed.exitCode, 1);
        EXPECT_TRUE(failed.err.contains("Could not open File:  devices")) << failed.err.toStdString();
        EXPECT_FALSE(failed.out.contains("started"));
    }
}

}  // namespace
