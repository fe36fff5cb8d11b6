// The application controller alone inside the test network, for the lab
// suites of the layers above the SDK (no main window): one FennickApp per
// suite with a throwaway documents folder, a stand-in window so that it
// reports, and discovery running; the camera counts the lab was started
// with; waits that keep the Qt event loop turning; clean-ups that run at
// the end of a case also when it fails. The simulator's control interface
// is camsim_control.h.
//
//   class SearchBatchLab : public ControllerLab
//   {
//   public:
//       static void SetUpTestSuite() { StartController(); }
//       static void TearDownTestSuite() { StopController(); }
//   protected:
//       void SetUp() override
//       {
//           if (!InLab())
//               GTEST_FAIL() << "run inside the test network: tools/lab/lab run ...";
//           ASSERT_TRUE(WaitRegistry(AllCameras(), MainCameras()));
//       }
//   };
#pragma once

#include "qt_wait.h"
#include "sdk_lab/camsim_control.h"

#include "fennick/fennickapp.h"

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <vector>

struct ControllerOptions
{
    // The login the controller is given for the cameras it finds.
    QString user = QStringLiteral("admin");
    QString password = QStringLiteral("admin123");
    // Runs after the controller is set up and before the first discovery:
    // simulator set-up, signal connections that must see the first replies.
    std::function<void(FennickApp*)> beforeSearch;
};

class ControllerLab : public ::testing::Test
{
public:
    static bool InLab() { return std::getenv("VANTREL_LAB_CAMSIM") != nullptr; }

    // Starts the controller with discovery running (outside the lab it
    // does nothing; the cases then fail in their SetUp).
    static void StartController(const ControllerOptions& options = ControllerOptions())
    {
        if (!InLab())
            return;
        s_documents = new QTemporaryDir;
        s_window = new QObject;
        s_app = new FennickApp;
        s_app->Init(FennickApp::kEnglish, s_documents->path());
        s_app->SetMainWnd(s_window);
        s_app->SetAuth(options.user, options.password);
        if (options.beforeSearch)
            options.beforeSearch(s_app);
        s_app->StartSearch(true);
    }
    // Shuts the controller down; returns how long its UnInit took (ms).
    static qint64 StopController()
    {
        if (!s_app)
            return 0;
        QElapsedTimer t;
        t.start();
        s_app->UnInit();
        const qint64 took = t.elapsed();
        delete s_app;
        delete s_window;
        delete s_documents;
        s_app = nullptr;
        s_window = nullptr;
        s_documents = nullptr;
        return took;
    }

    static int MainCameras() { return camsim::mainCameras(); }
    static int AllCameras() { return camsim::allCameras(); }

    static int openCount()
    {
        int n = 0;
        for (const auto& o : s_app->Objects())
            n += o->IsDeviceOpen() ? 1 : 0;
        return n;
    }
    // Logins in camera index's request log.
    static int loginCount(int index) { return int(camsim::opRecords(index, "login").size()); }
    // Whether the camera's object is registered and logged in.
    static bool isOpen(int index)
    {
        const auto o = s_app->QueryObject(camsim::macOf(index));
        return o && o->IsDeviceOpen();
    }

    // Waits until the registry holds registered cameras and open of them are
    // logged in.
    static ::testing::AssertionResult WaitRegistry(int registered, int open, int ms = 60000)
    {
        if (WaitFor([&] { return s_app->ObjectCount() == registered && openCount() == open; }, ms))
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure()
               << "registered " << s_app->ObjectCount() << " of " << registered << ", open "
               << openCount() << " of " << open;
    }
    // Waits until each of these cameras is logged in.
    static ::testing::AssertionResult WaitOpen(const std::vector<int>& indices, int ms = 60000)
    {
        if (WaitFor([&] {
                for (int i : indices)
                    if (!isOpen(i))
                        return false;
                return true;
            },
                   ms))
            return ::testing::AssertionSuccess();
        auto failure = ::testing::AssertionFailure() << "not logged in:";
        for (int i : indices)
            if (!isOpen(i))
                failure << ' ' << i;
        return failure;
    }

protected:
    void TearDown() override
    {
        for (int i : m_faulted)
            camsim::clearFaults(i);
        for (auto it = m_cleanups.rbegin(); it != m_cleanups.rend(); ++it)
            (*it)();
    }
    // Runs at the end of the case, also when it fails (last added first).
    void atEnd(std::function<void()> f) { m_cleanups.push_back(std::move(f)); }
    // Fault switches on camera index, cleared at the end of the case.
    void faults(int index, const QJsonObject& f)
    {
        m_faulted.push_back(index);
        camsim::setFaults(index, f);
    }

    static inline FennickApp* s_app = nullptr;
    static inline QObject* s_window = nullptr;
    static inline QTemporaryDir* s_documents = nullptr;

private:
    std::vector<int> m_faulted;
    std::vector<std::function<void()>> m_cleanups;
};
