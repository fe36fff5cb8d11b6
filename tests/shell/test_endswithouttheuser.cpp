// The ends of the program that come without its user, in a program of its
// own (this test program run again as a child, started as main() starts
// it): SIGTERM, SIGHUP and the display's loss as Qt meets it (its warning
// while the X connection is broken, then exit(1)). Meanwhile a thread logs
// the device library's socket failures without pause, as a camera's login
// thread does when its cameras go, and a firmware upgrade runs. Each end
// closes the program as its close does: the settings written, the upgrade
// stopped and named in the log, no question, no crash, the process ending
// with its status (0 after a signal, 1 after the display's loss).
#include "child_run.h"
#include "fennick/fake_sdk.h"

#include "vantrelstartup.h"

#include "fennick/appconfig.h"
#include "fennick/applog.h"
#include "fennick/credentialstore.h"
#include "fennick/fennickapp.h"
#include "ui/programends.h"

#include <QApplication>
#include <QFile>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <string>
#include <thread>

#include <unistd.h>

namespace {

const char* const kChildVariable = "VANTREL_SHELL_END_CHILD";

// Logs a new camera's socket failure without pause until the process ends.
void LogWithoutPause()
{
    std::thread([] {
        for (unsigned n = 0;; ++n) {
            const std::string peer = "198.18." + std::to_string((n >> 8) & 0xFF) + "." + std::to_string(n & 0xFF);
            AppLog::LogSocketError(104, "Connection reset by peer", "recv", peer.c_str(), 80);
        }
    }).detach();
}

// The end the child is to meet.
void End(const QString& how)
{
    if (how == QLatin1String("SIGTERM")) {
        ::kill(::getpid(), SIGTERM);
    } else if (how == QLatin1String("SIGHUP")) {
        ::kill(::getpid(), SIGHUP);
    } else {
        // As Qt's X11 platform ends when its connection broke.
        ProgramEnds::setDisplayCheck([] { return true; });
        qWarning("The X11 connection broke (error 1). Did the X11 server die?");
        std::exit(1);
    }
}

QString LogText(const QString& documents)
{
    QFile f(documents + "/Vantrel/log/Vantrel.log");
    return f.open(QIODevice::ReadOnly) ? QString::fromLatin1(f.readAll()) : QString();
}

}  // namespace

// The child half of the next test: the program's start-up, an upgrade
// running, a thread logging, then the end named by the parent.
TEST(EndsWithoutTheUser, Child)
{
    const QStringList spec = qEnvironmentVariable(kChildVariable).split(QLatin1Char('|'));
    if (spec.size() != 2)
        GTEST_SKIP() << "runs as the child of EndsWithoutTheUser.EachEndClosesAsTheCloseDoes";
    static FakeSdk sdk;
    static MemoryCredentialStore store;
    AppConfig::SetCredentialStore(&store);
    VantrelOptions options;
    options.documentsPath = spec[0];
    options.hardwareAddresses = QStringList();
    StartVantrel(options);
    const QString how = spec[1];
    QTimer::singleShot(500, [how] {
        theApp.BeginBusy(QStringLiteral("Firmware upgrade"));
        LogWithoutPause();
        QThread::msleep(20);
        End(how);
    });
    qApp->exec();
    // Reaching this line means the end did not end the process.
    std::_Exit(3);
}

TEST(EndsWithoutTheUser, EachEndClosesAsTheCloseDoes)
{
    const struct
    {
        const char* how;
        int status;
        const char* name;   // in the log
    } cases[] = {
        {"SIGTERM", 0, "SIGTERM"},
        {"SIGHUP", 0, "SIGHUP"},
        {"display", 1, "the display was lost"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        QTemporaryDir documents;
        ASSERT_TRUE(documents.isValid());
        const ChildRun run = RunThisProgramAs(QStringLiteral("EndsWithoutTheUser.Child"),
                                              {{kChildVariable, documents.path() + "|" + c.how}});
        ASSERT_TRUE(run.finished) << "the program did not end";
        EXPECT_EQ(run.status, QProcess::NormalExit) << "the program crashed or was killed";
        EXPECT_EQ(run.code, c.status);
        QSettings written(documents.path() + "/Vantrel/config.ini", QSettings::IniFormat);
        EXPECT_EQ(written.value("BaseConfig/IsMax").toString(), QStringLiteral("true")) << "the settings written";
        const QString log = LogText(documents.path());
        EXPECT_TRUE(log.contains(
            QStringLiteral("Closing without asking: %1; Firmware upgrade is running and is stopped").arg(c.name)))
            << log.toStdString();
        EXPECT_TRUE(log.contains(QStringLiteral("198.18.0.0:80: recv failed"))) << "the thread logged";
    }
}
