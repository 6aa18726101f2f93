#pragma once
// Runs a program of the build as a child process for the start-failure tests: its message
// boxes print caption and text to stderr instead of waiting for a click.
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

namespace test_support {

struct ChildRun {
    int exitCode = -1;  // -2 when the child did not end normally
    QString out, err;
};

inline QProcessEnvironment ChildEnvironment()
{
    auto env = QProcessEnvironment::systemEnvironment();
    env.insert("VISTEL_MESSAGES_TO_STDERR", "1");
    env.insert("QT_QPA_PLATFORM", "offscreen");
    return env;
}

inline ChildRun RunChild(const QString& program, const QStringList& arguments,
                         const QProcessEnvironment& env = ChildEnvironment())
{
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(program, arguments);
    EXPECT_TRUE(p.waitForFinished(60000));
    if (p.state() != QProcess::NotRunning) {
        p.kill();
        p.waitForFinished();
    }
    ChildRun r;
    r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -2;
    r.out = QString::fromUtf8(p.readAllStandardOutput());
    r.err = QString::fromUtf8(p.readAllStandardError());
    return r;
}

}  // namespace test_support
