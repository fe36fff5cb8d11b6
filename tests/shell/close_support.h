// The main window's close on a controller over the fake device library:
// cameras logged in, a window on them, and the helpers the close tests
// share (a camera's gate, the close's bound, the log's lines).
#pragma once

#include "qt_wait.h"
#include "fennick/fake_sdk.h"

#include "fennick/appconfig.h"
#include "fennick/applog.h"
#include "fennick/credentialstore.h"
#include "fennick/fennickapp.h"
#include "params/paramform.h"
#include "shell/mainwindow.h"
#include "ui/framelesswindow.h"
#include "ui/programends.h"
#include "ui/titlebar.h"

#include <QTest>
#include <QWindow>
#include "ui/quihelper.h"

#include <QFile>
#include <QSemaphore>
#include <QTest>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace closetest {


inline QString MacOf(int n)
{
    return QStringLiteral("00:1A:00:00:00:%1").arg(n, 2, 16, QLatin1Char('0')).toUpper();
}

inline std::string IpOf(int n)
{
    return "10.0.0." + std::to_string(n);
}

// A controller on the fake library with n cameras logged in, and the main
// window on it; framed: inside the program's frameless window, shown, as
// the program shows it (the frame owns the main window then).
struct CloseShell
{
    FakeSdk sdk;
    MemoryCredentialStore store;
    QTemporaryDir documents;
    FennickApp app;
    std::unique_ptr<FramelessWindow> frame;
    std::unique_ptr<MainWindow> window;

    explicit CloseShell(int cameras, bool framed = false)
    {
        VantrelInitResources();
        AppConfig::SetCredentialStore(&store);
        AppConfig::ConfigFile = documents.filePath(QStringLiteral("config.ini"));
        sdk.fill = [](int type, void* record) {
            if (type == ZVK_CFG_SYSINFO) {
                static_cast<_ZVK_SYS_INFO_S*>(record)->streamnum = 2;
                static_cast<_ZVK_SYS_INFO_S*>(record)->channelnum = 1;
            }
        };
        app.Init(FennickApp::kEnglish, documents.path());
        // The ends without the user reach this window, as in the program.
        ProgramEnds::install([this](ProgramEnds::End end) { window->endUnattended(end); });
        if (framed) {
            frame = std::make_unique<FramelessWindow>();
            window = std::make_unique<MainWindow>(frame->contentParent(), &app);
            frame->setContent(window.get());
            frame->show();
            EXPECT_TRUE(QTest::qWaitForWindowExposed(frame.get()));
        } else {
            window = std::make_unique<MainWindow>(nullptr, &app);
        }
        for (int i = 1; i <= cameras; ++i) {
            _ZVK_EVENT_DEVICE_INFO_EX r = FakeReply(i);
            app.OnSearchEvent(&r, 0);
        }
        EXPECT_TRUE(WaitFor([&] {
            const DeviceObjectList objects = app.Objects();
            if (objects.size() != cameras)
                return false;
            for (const auto& o : objects)
                if (!o->IsDeviceOpen())
                    return false;
            return true;
        }));
    }
    ~CloseShell()
    {
        ProgramEnds::uninstall();
        MainWindow::setProcessEnd(nullptr);
        window.reset();
        frame.reset();
        app.UnInit();
        AppConfig::SetCredentialStore(nullptr);
        AppConfig::ConfigFile = QStringLiteral("config.ini");
    }
    int writes(int n)
    {
        QMutexLocker l(&sdk.lock);
        auto it = sdk.writesByIp.find(IpOf(n));
        return it == sdk.writesByIp.end() ? 0 : it->second;
    }
};

// A page whose save goes to the camera in focus alone.
class FocusSaveForm : public ParamForm
{
public:
    using ParamForm::ParamForm;
    void SaveToFocus() { Save(m_scheme, SaveTo::At({}).Focus()); }

protected:
    void Load() override { Read(m_scheme); }

private:
    ParamRecord<ZVK_CFG_REBOOT_SCHEME> m_scheme;
};

// Whether the program's log file holds text.
inline bool LogHolds(const QString& path, const QString& text)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) && QString::fromLatin1(f.readAll()).contains(text);
}

// Runs release on a thread of its own once the log file holds text (the
// close has said what it did with its writes), or after 60 s.
inline std::thread ReleaseOnLog(const QString& text, std::function<void()> release)
{
    const QString path = AppLog::LogFilePath();
    return std::thread([path, text, release] {
        for (int i = 0; i < 6000 && !LogHolds(path, text); ++i)
            QThread::msleep(10);
        release();
    });
}

// Opens a gate for good when the test ends, whatever became of it (a
// camera call held at the gate never outlives the test).
// How the program's close comes: the user's three ways (the main window's
// own close, the title bar's close button, the desktop's close of the
// frame's native window: a framed shell), and the two ends without the
// user: SIGTERM sent to the process, and the display's loss as Qt meets it
// (its warning on the GUI thread while the X connection is broken; here the
// connection counts as broken while it is said).
enum class CloseKind
{
    Window,
    TitleButton,
    Desktop,
    Terminated,
    DisplayLost,
};
constexpr int kCloseKinds = 5;

inline const char* NameOf(CloseKind kind)
{
    switch (kind) {
    case CloseKind::Window:
        return "the main window's close";
    case CloseKind::TitleButton:
        return "the title bar's button";
    case CloseKind::Desktop:
        return "the desktop's close";
    case CloseKind::Terminated:
        return "SIGTERM";
    case CloseKind::DisplayLost:
        break;
    }
    return "the display's loss";
}

// Whether nobody is asked: no question, no report box (the log has it).
inline bool Unattended(CloseKind kind)
{
    return kind == CloseKind::Terminated || kind == CloseKind::DisplayLost;
}

// The status the process ends with.
inline int EndStatus(CloseKind kind)
{
    return kind == CloseKind::DisplayLost ? 1 : 0;
}

// Qt's last word before its exit when the X connection broke.
inline void LoseTheDisplay()
{
    ProgramEnds::setDisplayCheck([] { return true; });
    qWarning("The X11 connection broke (error 1). Did the X11 server die?");
    ProgramEnds::setDisplayCheck(nullptr);
}

// Closes the program the given way; returns once the close has ended (the
// process end was called) or, for the user's ways, once the close call
// returned (a question answered No keeps the program).
inline void CloseAs(CloseShell& s, CloseKind kind)
{
    switch (kind) {
    case CloseKind::Window:
        s.window->close();
        break;
    case CloseKind::TitleButton:
        QTest::mouseClick(s.frame->titleBar()->closeButton(), Qt::LeftButton);
        break;
    case CloseKind::Desktop:
        s.frame->windowHandle()->close();
        break;
    case CloseKind::Terminated:
        // The signal goes through the program's pipe to the GUI thread.
        ::raise(SIGTERM);
        EXPECT_TRUE(WaitFor([&] { return s.window->closeEnded(); }, 120000)) << "the close after SIGTERM";
        break;
    case CloseKind::DisplayLost:
        LoseTheDisplay();
        break;
    }
}

// The ways taken in turn by round.
inline CloseKind CloseKindOf(int round)
{
    return CloseKind(round % kCloseKinds);
}

// Compatible name: the ways in turn by round.
inline void CloseAsTheUser(CloseShell& s, int round)
{
    CloseAs(s, CloseKindOf(round));
}

// What the process end saw (it is replaced while this lives): how often it
// was called, with which status, and each camera's writes then.
struct EndWatch
{
    int ends = 0;
    int status = -1;
    std::vector<int> writesAtEnd;
    EndWatch(CloseShell& s, int cameras)
    {
        MainWindow::setProcessEnd([this, &s, cameras](int end) {
            ++ends;
            status = end;
            for (int n = 1; n <= cameras; ++n)
                writesAtEnd.push_back(s.writes(n));
        });
    }
    ~EndWatch() { MainWindow::setProcessEnd(nullptr); }
    EndWatch(const EndWatch&) = delete;
    EndWatch& operator=(const EndWatch&) = delete;
};

struct GateOpener
{
    std::shared_ptr<QSemaphore> gate;
    ~GateOpener() { gate->release(1000); }
};

// The close's wait for the pages' writes, as a test sets it, back to the
// program's own when the test ends.
struct WritesWait
{
    explicit WritesWait(int ms) { MainWindow::setWritesWait(ms); }
    ~WritesWait() { MainWindow::setWritesWait(0); }
};


}  // namespace closetest
