// The program's ends without its user, end to end: the program (this test
// program run again as a child, started as main() starts it, in the test
// network with four simulated cameras that serve RTSP, on Xvfb) records
// each camera's stream in the live view, then its display is lost (the X
// server cuts the program's connection, as `xdotool windowkill` or the end
// of a session does), or it gets SIGTERM. Each end closes the program as its
// close does: the process ends with its status (1 after the display's loss,
// as Qt's own end has it; 0 after SIGTERM), without a crash; every
// recording is a whole MP4 file that ffprobe reads with its duration; the
// settings are written; the log names the end.
#include "program_lab.h"

#include "child_run.h"
#include "live_view_lab.h"

#include "qt_wait.h"

#include "liveview/ffmpegwidgetcontainer.h"
#include "liveview/formparamvideoview.h"
#include "search/formtabsearch.h"
#include "shell/mainwindow.h"
#include "ui/framelesswindow.h"
#include "video/ffmpegwidget.h"

#include "fennick/appconfig.h"
#include "fennick/applog.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMenu>
#include <QProcess>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <xcb/xcb.h>

#include <csignal>
#include <memory>

#include <unistd.h>

namespace {

const char* const kChildVariable = "VANTREL_ENDS_CHILD";
constexpr int kCameras = 4;

FormParamVideoView* View() { return ProgramLab::SearchTab()->videoView(); }

// The X server cuts the program's own connection (the client that made the
// frame's window), as a window manager's "kill" or the end of the session
// does.
bool CutTheDisplay(WId window)
{
    xcb_connection_t* other = xcb_connect(nullptr, nullptr);
    if (!other || xcb_connection_has_error(other))
        return false;
    xcb_kill_client(other, quint32(window));
    const bool sent = xcb_flush(other) > 0;
    xcb_disconnect(other);
    return sent;
}

QString DataFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) + QStringLiteral("/Vantrel");
}

}  // namespace

// The child: the program, its four recordings, then the end named by the
// parent (its first argument: "display" or "SIGTERM"); the recordings' files
// go to the file named second.
TEST(EndsLabChild, Run)
{
    const QStringList spec = qEnvironmentVariable(kChildVariable).split(QLatin1Char('|'));
    if (spec.size() != 2)
        GTEST_SKIP() << "runs as the child of EndsLab.*";
    ProgramOptions options;
    // The close writes it anew (the window is maximised): only the close.
    options.settings = {{QStringLiteral("BaseConfig/IsMax"), false}};
    ProgramLab::StartProgram(options);
    ASSERT_NE(ProgramLab::Main(), nullptr);
    // The program's own end from here on.
    MainWindow::setProcessEnd(nullptr);
    std::vector<int> cameras;
    for (int i = 0; i < kCameras; ++i)
        cameras.push_back(i);
    ASSERT_TRUE(ProgramLab::CheckRows(cameras));
    ProgramLab::SearchTab()->openVideoView(kCameras, QStringLiteral("1_4"));
    FormParamVideoView* view = View();
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(WaitFor([view] {
        for (int i = 0; i < kCameras; ++i)
            if (view->windows().at(i)->getVideoWiget()->getShownImage().isNull())
                return false;
        return true;
    }, 60000)) << "every window plays";
    for (int i = 0; i < kCameras; ++i)
        ASSERT_TRUE(TriggerLiveViewEntry(view, i, QStringLiteral("Start recording MP4"))) << "window " << i + 1;
    {
        QFile out(spec[1]);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(view->openRecordings().join(QLatin1Char('\n')).toUtf8());
    }
    ASSERT_EQ(view->openRecordings().size(), kCameras);
    // Some seconds of each stream.
    QTest::qWait(5000);
    if (spec[0] == QLatin1String("display")) {
        ASSERT_TRUE(CutTheDisplay(ProgramLab::Frame()->winId()));
    } else {
        ::kill(::getpid(), SIGTERM);
    }
    // The end comes from the event loop (Qt meets the broken connection
    // there, the signal's pipe is read there).
    QTest::qWait(120000);
    ADD_FAILURE() << "the program did not end";
    std::_Exit(3);
}

class EndsLab : public ::testing::TestWithParam<const char*>
{
};

TEST_P(EndsLab, EndsAsItsCloseDoesAndEveryRecordingIsWhole)
{
    const QString how = QString::fromLatin1(GetParam());
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString list = dir.filePath(QStringLiteral("records.txt"));
    const QString config = DataFolder() + QStringLiteral("/config.ini");

    const ChildRun run = RunThisProgramAs(QStringLiteral("EndsLabChild.Run"), {{kChildVariable, how + "|" + list}},
                                          400000, false);
    ASSERT_TRUE(run.finished) << "the program did not end";
    EXPECT_EQ(run.status, QProcess::NormalExit) << "the program crashed or was killed";
    EXPECT_EQ(run.code, how == QLatin1String("display") ? 1 : 0);

    QFile listed(list);
    ASSERT_TRUE(listed.open(QIODevice::ReadOnly)) << "the child named no recording";
    const QStringList records = QString::fromUtf8(listed.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    EXPECT_EQ(records.size(), kCameras);
    for (const QString& file : records) {
        const Probe p = ProbeFile(file);
        EXPECT_TRUE(p.ok) << file.toStdString();
        EXPECT_EQ(p.codec, QLatin1String("h264")) << file.toStdString();
        EXPECT_GT(p.duration, 2.0) << file.toStdString();
    }
    // The close writes the settings, the maximised window's state with them.
    const QSettings settings(config, QSettings::IniFormat);
    EXPECT_EQ(settings.value(QStringLiteral("BaseConfig/IsMax")).toString(), QStringLiteral("true"))
        << "the settings were written";
    QFile log(DataFolder() + QStringLiteral("/log/Vantrel.log"));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QString said = QString::fromLatin1(log.readAll());
    EXPECT_TRUE(said.contains(QStringLiteral("Closing without asking: %1")
                                  .arg(how == QLatin1String("display") ? QStringLiteral("the display was lost")
                                                                       : QStringLiteral("SIGTERM"))));
}

INSTANTIATE_TEST_SUITE_P(Ends, EndsLab, ::testing::Values("display", "SIGTERM"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             return std::string(info.param) == "display" ? std::string("DisplayLost")
                                                                         : std::string("Sigterm");
                         });
