// The application core inside the test network: one controller for the
// whole program, started once with discovery running (ControllerLab,
// sdk_lab/controller_lab.h), and recorders of the controller's signals.
#pragma once

#include "support/net_states.h"
#include "step_log.h"
#include "sdk_lab/controller_lab.h"

#include "fennick/deviceupgradethread.h"
#include "fennick/fennickapp.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QMutex>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <set>

namespace fennicklab {

using namespace camsim;

class FennickLab : public ControllerLab
{
public:
    static void SetUpTestSuite()
    {
        ControllerOptions options;
        // Replies arrive on the discovery threads; counted from before the
        // first of them starts.
        options.beforeSearch = [](FennickApp* app) {
            QObject::connect(app, &FennickApp::SearchResult, s_window, [](QString) { ++s_found; },
                             Qt::DirectConnection);
            s_clock.start();
        };
        StartController(options);
    }
    static void TearDownTestSuite()
    {
        if (!s_app)
            return;
        const qint64 took = StopController();
        std::printf("shut-down with %d cameras: %lld ms\n", s_cameras, (long long)took);
    }

protected:
    void SetUp() override
    {
        if (!InLab())
            GTEST_FAIL() << "run inside the test network: tools/lab/lab run --cameras 512 "
                            "--other-subnet 4 -- " << "test_fennick_lab";
        // The second subnet's cameras answer discovery, but no route leads
        // to them: they are registered and keep trying to log in.
        s_main = MainCameras();
        s_cameras = AllCameras();
        ASSERT_GE(s_main, 48);   // the cases use cameras 0 to 47
        ASSERT_TRUE(WaitRegistry(s_cameras, s_main));
        if (!s_reported) {
            s_reported = true;
            std::printf("%d cameras registered, %d open: %lld ms after the search began\n",
                        s_cameras, s_main, (long long)s_clock.elapsed());
        }
    }

    static inline int s_cameras = 0;
    static inline int s_main = 0;
    static inline bool s_reported = false;
    static inline std::atomic<int> s_found{0};
    static inline QElapsedTimer s_clock;
};

// Serves events until cond holds, at most ms milliseconds, asking cond every
// 50 ms: for conditions that ask the simulator (its request log), which
// WaitFor's 5 ms would flood.
inline bool WaitForSimulator(const std::function<bool()>& cond, int ms)
{
    QElapsedTimer clock;
    clock.start();
    while (!cond()) {
        if (clock.elapsed() > ms)
            return cond();
        QTest::qWait(50);
    }
    return true;
}

// A firmware package of size bytes: the "ABUF" head without the prepare
// flag, then contents that carry no version text (the camera counts its
// version up).
inline bool WriteFirmware(const QString& path, int size)
{
    QByteArray data(size, '\0');
    for (int i = 0; i < data.size(); ++i)
        data[i] = char((i * 31 + (i >> 10)) & 0xFF);
    std::memcpy(data.data(), "ABUF", 4);
    data[25] = 0;
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(data) == data.size();
}


}  // namespace fennicklab
