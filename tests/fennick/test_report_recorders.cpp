// The tests' recorders of the controller's reports are destroyed while other
// threads still report: a camera's heartbeat and login threads report until
// the camera is closed, and a case ends as soon as what it waits for holds
// (after a removal, hundreds of cameras report online just then). A report
// under way when its recorder goes must not touch the recorder.
#include "fake_sdk.h"

#include "support/net_states.h"
#include "support/step_log.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <memory>
#include <new>
#include <thread>

#if defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define VANTREL_THREAD_SANITIZER 1
#endif
#endif
#if defined(__SANITIZE_THREAD__)
#define VANTREL_THREAD_SANITIZER 1
#endif

namespace {

constexpr int kRounds = 400;

// Builds a recorder, waits until it has recorded a report of the reporting
// thread, destroys it and overwrites its memory at once, then frees the
// memory: a report still writing into the recorder finds garbage (or freed
// memory, which the sanitizer builds report).
template <typename Recorder, typename Count>
void DestroyWhileReporting(FennickApp& app, Count count)
{
    for (int round = 0; round < kRounds; ++round) {
        std::unique_ptr<unsigned char[]> memory(new unsigned char[sizeof(Recorder)]);
        auto* recorder = new (memory.get()) Recorder(&app);
        while (count(*recorder) == 0)
            std::this_thread::yield();
        recorder->~Recorder();
        std::memset(memory.get(), 0xA5, sizeof(Recorder));
    }
}

}  // namespace

TEST(ReportRecorders, DestroyedWhileAnotherThreadReports)
{
#if defined(VANTREL_THREAD_SANITIZER)
    // The hand-over between connect, disconnect and a delivery under way
    // happens inside Qt's own library, which ThreadSanitizer does not see:
    // it would report the recorders' entries as raced. AddressSanitizer
    // and the plain build run this test.
    GTEST_SKIP() << "Qt's signal delivery is not instrumented";
#endif
    FennickApp app;
    QObject window;
    app.SetMainWnd(&window);
    const QString mac = QStringLiteral("00:1A:00:00:00:01");
    std::atomic<bool> stop{false};
    std::thread reporter([&] {
        while (!stop.load()) {
            app.OnNetStates(mac, 1, 1);
            app.OnFactoryStates(mac, FactoryStep::Login, kLoginStateOnline, nullptr, 0);
        }
    });

    DestroyWhileReporting<NetStates>(app, [](NetStates& r) { return r.all().size(); });
    DestroyWhileReporting<StepLog>(app, [](StepLog& r) { return r.all().size(); });
    DestroyWhileReporting<ReportLog>(app, [](ReportLog& r) { return r.entries().size(); });

    // A recorder made now still sees both kinds of report.
    ReportLog last(&app);
    while (last.count(true, 1, 1) == 0 || last.count(false, StepNumber(FactoryStep::Login), 1) == 0)
        std::this_thread::yield();
    stop.store(true);
    reporter.join();
}
