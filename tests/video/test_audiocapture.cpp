// The talk capture's end: close() waits for the capture thread with a
// bound; a source whose stop hangs past it leaves close() with "not ended",
// and from then on no block reaches the callback, also one the source
// sends while it stops. A source that stops at once ends within the bound.
#include "video/audiocapture.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>

#include <atomic>
#include <memory>

namespace {

// Blocks every few milliseconds; its stop() waits until released (at most
// 20 s, so a failing test cannot hang) and then sends one more block.
struct Hang
{
    std::atomic<bool> hangs{false};
    std::atomic<bool> release{false};
    std::atomic<bool> stopping{false};
    std::atomic<int> received{0};
};

class HangingSource final : public AudioSource
{
public:
    explicit HangingSource(Hang* hang) : m_hang(hang) {}
    bool start(QString*) override
    {
        m_timer = new QTimer(this);
        m_timer->setInterval(5);
        connect(m_timer, &QTimer::timeout, this, [this]() { emit block(QByteArray(320, '\0')); });
        m_timer->start();
        return true;
    }
    void stop() override
    {
        m_timer->stop();
        if (!m_hang->hangs.load())
            return;
        m_hang->stopping.store(true);
        const QDeadlineTimer limit(20000);
        while (!m_hang->release.load() && !limit.hasExpired())
            QThread::msleep(5);
        emit block(QByteArray(320, '\0'));
    }

private:
    Hang* m_hang;
    QTimer* m_timer = nullptr;
};

int Count(const char*, unsigned int, void* user)
{
    static_cast<Hang*>(user)->received.fetch_add(1);
    return 0;
}

class AudioCaptureClose : public ::testing::Test
{
protected:
    void TearDown() override { SetAudioSourceFactory({}); }
};

}  // namespace

TEST_F(AudioCaptureClose, WaitsWithABoundAndCutsTheCallbackOff)
{
    struct Case
    {
        const char* name;
        bool hangs;
        bool ended;
    };
    const Case cases[] = {
        {"a source that stops at once", false, true},
        {"a source whose stop hangs", true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Hang hang;
        hang.hangs.store(c.hangs);
        SetAudioSourceFactory([&hang]() { return std::make_unique<HangingSource>(&hang); });
        auto capture = std::make_unique<AudioCapture>();
        // A bound the stopping source keeps within on any machine, or one a
        // hanging stop overruns.
        capture->setCloseWaitMs(c.hangs ? 200 : 20000);
        capture->setCaptureAudioDataCB(&Count, &hang);
        capture->open();
        ASSERT_TRUE(QTest::qWaitFor([&] { return hang.received.load() >= 3; }, 20000));
        EXPECT_EQ(capture->close(), c.ended);
        EXPECT_FALSE(capture->isOpen());
        EXPECT_EQ(capture->isRunning(), !c.ended);
        const int atClose = hang.received.load();
        if (c.hangs) {
            EXPECT_TRUE(hang.stopping.load());
            // The source sends its last block while it stops: dropped.
            hang.release.store(true);
            ASSERT_TRUE(QTest::qWaitFor([&] { return !capture->isRunning(); }, 20000));
        }
        EXPECT_EQ(hang.received.load(), atClose) << "no block after close()";
        capture.reset();   // ended: nothing to wait for
        EXPECT_EQ(hang.received.load(), atClose);
    }
}

// The destructor of a capture whose thread overran close()'s bound waits
// for its end instead of destroying a running thread.
TEST_F(AudioCaptureClose, DestructorWaitsForAnOverrunThread)
{
    Hang hang;
    hang.hangs.store(true);
    SetAudioSourceFactory([&hang]() { return std::make_unique<HangingSource>(&hang); });
    auto capture = std::make_unique<AudioCapture>();
    capture->setCloseWaitMs(100);
    capture->setCaptureAudioDataCB(&Count, &hang);
    capture->open();
    ASSERT_TRUE(QTest::qWaitFor([&] { return hang.received.load() >= 1; }, 20000));
    std::atomic<bool> released{false};
    std::unique_ptr<QThread> releaser(QThread::create([&]() {
        const QDeadlineTimer limit(20000);
        while (!hang.stopping.load() && !limit.hasExpired())
            QThread::msleep(5);
        QThread::msleep(300);   // past the bound: the destructor is waiting
        released.store(true);
        hang.release.store(true);
    }));
    releaser->start();
    capture.reset();
    EXPECT_TRUE(released.load()) << "the destructor returned before the thread ended";
    releaser->wait(20000);
}
