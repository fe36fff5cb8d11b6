// The talk capture's end: close() waits for the capture thread with a
// bound; a source whose stop hangs past it leaves close() with "not ended",
// and from then on no block reaches the callback, also one the source
// sends while it stops. A source that stops at once ends within the bound.
// Neither the destructor nor the next open() waits for a thread that
// overran: it ends on its own, apart.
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
    std::atomic<bool> stopEnded{false};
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
        m_hang->stopEnded.store(true);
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

// The destructor of a capture whose thread overruns close()'s bound does
// not wait for it: it returns while the source's stop still hangs; the
// thread, cut off from the callback, ends on its own and then goes. Nothing
// is destroyed while it runs.
TEST_F(AudioCaptureClose, DestructorLeavesAnOverrunThreadToEndOnItsOwn)
{
    Hang hang;
    hang.hangs.store(true);
    SetAudioSourceFactory([&hang]() { return std::make_unique<HangingSource>(&hang); });
    auto capture = std::make_unique<AudioCapture>();
    capture->setCloseWaitMs(100);
    capture->setCaptureAudioDataCB(&Count, &hang);
    capture->open();
    ASSERT_TRUE(QTest::qWaitFor([&] { return hang.received.load() >= 1; }, 20000));
    capture.reset();
    EXPECT_TRUE(hang.stopping.load());
    EXPECT_FALSE(hang.stopEnded.load()) << "the destructor returned while the stop still hangs";
    EXPECT_GE(AudioCapture::OverrunThreads(), 1) << "the thread is left to end on its own";
    const int atClose = hang.received.load();
    hang.release.store(true);
    EXPECT_TRUE(QTest::qWaitFor([] { return AudioCapture::OverrunThreads() == 0; }, 20000))
        << "the thread goes once it has ended";
    EXPECT_TRUE(hang.stopEnded.load());
    EXPECT_EQ(hang.received.load(), atClose) << "no block after the close";
}

// After a close that overran, the next open() starts a capture of its own,
// which delivers while the old thread still hangs.
TEST_F(AudioCaptureClose, OpenAfterAnOverrunStartsANewCapture)
{
    Hang hang;
    hang.hangs.store(true);
    std::atomic<int> made{0};
    SetAudioSourceFactory([&hang, &made]() {
        made.fetch_add(1);
        return std::make_unique<HangingSource>(&hang);
    });
    AudioCapture capture;
    capture.setCloseWaitMs(100);
    capture.setCaptureAudioDataCB(&Count, &hang);
    capture.open();
    ASSERT_TRUE(QTest::qWaitFor([&] { return hang.received.load() >= 1; }, 20000));
    EXPECT_FALSE(capture.close());
    hang.hangs.store(false);   // the next source stops at once
    EXPECT_TRUE(capture.open());
    EXPECT_TRUE(capture.isOpen());
    const int atOpen = hang.received.load();
    EXPECT_TRUE(QTest::qWaitFor([&] { return hang.received.load() >= atOpen + 3; }, 20000))
        << "the new capture delivers";
    EXPECT_EQ(made.load(), 2);
    EXPECT_TRUE(capture.close());
    hang.release.store(true);
    EXPECT_TRUE(QTest::qWaitFor([] { return AudioCapture::OverrunThreads() == 0; }, 20000));
}
