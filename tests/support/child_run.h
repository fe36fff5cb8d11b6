// This test program run again as a child, to run one test of its own in a
// process that may end as the program ends (the tests of the program's end):
// the child gets the caller's environment with the given variables, on the
// offscreen platform unless told otherwise, and none of this run's
// GoogleTest shard.
#pragma once

#include <QCoreApplication>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>

#include <utility>
#include <vector>

struct ChildRun
{
    bool finished = false;   // within the bound (else it was killed)
    QProcess::ExitStatus status = QProcess::CrashExit;
    int code = -1;
};

// Runs the test named by filter in a child and waits at most ms for its
// end; its output goes to the caller's. The bound only ends a hung child:
// a sanitized build on a busy machine starts slowly.
inline ChildRun RunThisProgramAs(const QString& filter, const std::vector<std::pair<QString, QString>>& variables,
                                 int ms = 180000, bool offscreen = true)
{
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const auto& v : variables)
        env.insert(v.first, v.second);
    if (offscreen)
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    // The child runs the one test it is named: not a shard of this run's.
    env.remove(QStringLiteral("GTEST_TOTAL_SHARDS"));
    env.remove(QStringLiteral("GTEST_SHARD_INDEX"));
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::ForwardedChannels);
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_filter=") + filter, QStringLiteral("--gtest_color=no")});
    ChildRun run;
    if (!child.waitForStarted(10000))
        return run;
    run.finished = child.waitForFinished(ms);
    if (!run.finished) {
        child.kill();
        child.waitForFinished(5000);
        return run;
    }
    run.status = child.exitStatus();
    run.code = child.exitCode();
    return run;
}
