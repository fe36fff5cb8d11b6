// The application core inside the test network: one controller for the
// whole program, started once with discovery running, and the helpers the
// lab cases share (the simulator's control interface, waits that keep the
// Qt event loop turning, recorders of the controller's signals).
#pragma once

#include "sdk_lab/camsim_control.h"

#include "fennick/deviceupgradethread.h"
#include "fennick/fennickapp.h"

#include <QCryptographicHash>
#include <QDateTime>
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
#include <map>
#include <memory>
#include <set>

namespace fennicklab {

using namespace camsim;

inline int EnvInt(const char* name)
{
    const char* v = std::getenv(name);
    return v ? std::atoi(v) : 0;
}

inline QString MacOf(int index)
{
    return camera(index).value(QLatin1String("mac")).toString().toUpper();
}

inline bool WaitQt(const std::function<bool()>& cond, int ms)
{
    QElapsedTimer t;
    t.start();
    while (!cond() && t.elapsed() < ms)
        QTest::qWait(20);
    return cond();
}

// Seconds since 1970 on the machine's clock, as the simulator writes the
// times of its request log.
inline double WallSeconds()
{
    return double(QDateTime::currentMSecsSinceEpoch()) / 1000.0;
}

// The records of a camera's request log of one operation ("login",
// "keep_alive", "logout") since a time.
inline std::vector<QJsonObject> OpRecords(int index, const char* op, double since = 0)
{
    std::vector<QJsonObject> out;
    for (const QJsonObject& r : requests(index, since))
        if (r.value(QLatin1String("op")).toString() == QLatin1String(op))
            out.push_back(r);
    return out;
}

// Online and offline reports (NetResult type 1), recorded on the emitting
// thread with the time they were made.
struct NetStates
{
    struct Entry
    {
        QString mac;
        int state;
        double time;
    };
    QObject context;
    QMutex lock;
    std::vector<Entry> entries;

    explicit NetStates(FennickApp* app)
    {
        QObject::connect(app, &FennickApp::NetResult, &context,
                         [this](QString mac, int type, int state) {
                             if (type != 1)
                                 return;
                             QMutexLocker l(&lock);
                             entries.push_back(Entry{mac, state, WallSeconds()});
                         },
                         Qt::DirectConnection);
    }
    std::vector<Entry> all()
    {
        QMutexLocker l(&lock);
        return entries;
    }
    // The states reported for one camera, in order.
    std::vector<int> of(const QString& mac)
    {
        std::vector<int> out;
        for (const Entry& e : all())
            if (e.mac == mac)
                out.push_back(e.state);
        return out;
    }
};

// Step reports, recorded on the emitting thread.
struct Steps
{
    struct Entry
    {
        QString mac;
        int step;
        int state;
    };
    QObject context;
    QMutex lock;
    std::vector<Entry> entries;

    explicit Steps(FennickApp* app)
    {
        QObject::connect(app, &FennickApp::FactoryResult, &context,
                         [this](QString mac, int step, int state, QString) {
                             QMutexLocker l(&lock);
                             entries.push_back(Entry{mac, step, state});
                         },
                         Qt::DirectConnection);
    }
    std::vector<Entry> all()
    {
        QMutexLocker l(&lock);
        return entries;
    }
};

class FennickLab : public ::testing::Test
{
public:
    static void SetUpTestSuite()
    {
        if (!std::getenv("VANTREL_LAB_CAMSIM"))
            return;
        s_documents = new QTemporaryDir;
        s_window = new QObject;
        s_app = new FennickApp;
        s_app->Init(FennickApp::kEnglish, s_documents->path());
        s_app->SetMainWnd(s_window);
        s_app->SetAuth("admin", "admin123");
        // Replies arrive on the discovery threads; counted from before the
        // first of them starts.
        QObject::connect(s_app, &FennickApp::SearchResult, s_window, [](QString) { ++s_found; },
                         Qt::DirectConnection);
        s_app->StartSearch(true);
        s_clock.start();
    }
    static void TearDownTestSuite()
    {
        if (!s_app)
            return;
        QElapsedTimer t;
        t.start();
        s_app->UnInit();
        std::printf("shut-down with %d cameras: %lld ms\n", s_cameras, (long long)t.elapsed());
        delete s_app;
        delete s_window;
        delete s_documents;
        s_app = nullptr;
    }

protected:
    void SetUp() override
    {
        if (!std::getenv("VANTREL_LAB_CAMSIM"))
            GTEST_FAIL() << "run inside the test network: tools/lab/lab run --cameras 512 "
                            "--other-subnet 4 -- " << "test_fennick_lab";
        // The second subnet's cameras answer discovery, but no route leads
        // to them: they are registered and keep trying to log in.
        s_main = EnvInt("VANTREL_LAB_CAMERAS");
        s_cameras = s_main + EnvInt("VANTREL_LAB_OTHER_CAMERAS");
        ASSERT_GE(s_main, 48);   // the cases use cameras 0 to 47
        ASSERT_TRUE(WaitQt([] { return s_app->ObjectCount() == s_cameras && openCount() == s_main; },
                           60000))
            << "registered " << s_app->ObjectCount() << ", open " << openCount();
        if (!s_reported) {
            s_reported = true;
            std::printf("%d cameras registered, %d open: %lld ms after the search began\n",
                        s_cameras, s_main, (long long)s_clock.elapsed());
        }
    }
    void TearDown() override
    {
        for (int i : m_faulted)
            clearFaults(i);
        for (auto it = m_cleanups.rbegin(); it != m_cleanups.rend(); ++it)
            (*it)();
    }
    // Runs at the end of the case, also when it fails (last added first).
    void atEnd(std::function<void()> f) { m_cleanups.push_back(std::move(f)); }
    void faults(int index, const QJsonObject& f)
    {
        m_faulted.push_back(index);
        setFaults(index, f);
    }
    static int openCount()
    {
        int n = 0;
        for (const auto& o : s_app->Objects())
            n += o->IsDeviceOpen() ? 1 : 0;
        return n;
    }
    static int loginCount(int index)
    {
        int n = 0;
        for (const QJsonObject& r : requests(index))
            n += r.value(QLatin1String("op")).toString() == QLatin1String("login") ? 1 : 0;
        return n;
    }

    static inline FennickApp* s_app = nullptr;
    static inline QObject* s_window = nullptr;
    static inline QTemporaryDir* s_documents = nullptr;
    static inline int s_cameras = 0;
    static inline int s_main = 0;
    static inline bool s_reported = false;
    static inline std::atomic<int> s_found{0};
    static inline QElapsedTimer s_clock;
    std::vector<int> m_faulted;
    std::vector<std::function<void()>> m_cleanups;
};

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
