// The live view's window manager: its schedule on a fixed clock (openings,
// liveness checks, restarts and their grace), the accepted setting ranges,
// closing, snapshots by index and the decoder change on the GUI thread.
#include "liveview/videoffmpeg.h"

#include <QCoreApplication>
#include <QSignalSpy>
#include <QTest>
#include <QThread>
#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <vector>

namespace {

// A window that records what the manager asks of it. Its last packet time
// is the time its "decode thread" was made (open or restart) unless a test
// says packets arrive.
class FakeWindow : public LiveWindow
{
public:
    // Keeps the address of the clock, not its value, so a window made at the start stamps its
    // later openings and restarts with the time the test has moved to.
    explicit FakeWindow(const QDateTime* clock) : m_clock(clock) {}

    void setUrl(const QString& u) override { url = u; }
    void setSupportStreamNum(int n) override { streams = n; }
    void setSupportChannelNum(int n) override { channels = n; }
    void setCaption(const QString& text) override { caption = text; }
    void setSaveFile(bool s) override { saveFile = s; }
    void setSavePath(const QString& p) override { savePath = p; }
    void setSaveInterval(int i) override { saveInterval = i; }
    void setFileName(const QString& f) override { fileName = f; }
    void open() override
    {
        ++opens;
        openedAt = *m_clock;
        lastTime = *m_clock;
    }
    // Leaves lastTime and url as they were; a test sees a close only through this counter.
    void close() override { ++closes; }
    void restart(const QString& u, int delay) override
    {
        restarts.push_back(*m_clock);
        restartUrls.push_back(u);
        restartDelay = delay;
        lastTime = *m_clock;
    }
    QDateTime getLastTime() const override { return lastTime; }
    void setBgText(const QString& t) override { bgText = t; }
    void setLastStreamId(int s) override { lastStream = s; }
    void snap(const QString& f) override { snaps.push_back(f); }
    bool getChangeHardwareFlag() const override { return changeFlag.load(); }
    void stopSave() override { ++stopSaves; }
    // The fake is not a QObject, so it has none to hand out.
    QObject* object() const override { return nullptr; }

    const QDateTime* m_clock;
    QString url, caption, savePath, fileName, bgText;
    // The -1 values mark settings the manager has not passed on yet, so a test can tell them from
    // a real 0.
    int streams = -1, channels = -1, saveInterval = -1, lastStream = -1;
    bool saveFile = false;
    int opens = 0, closes = 0, stopSaves = 0, restartDelay = -1;
    QDateTime openedAt, lastTime;
    std::vector<QDateTime> restarts;
    std::vector<QString> restartUrls;
    std::vector<QString> snaps;
    // Atomic because a decoder change is asked for on another thread than the one where the test
    // sets the flag.
    std::atomic<bool> changeFlag{false};
};

// The recording test spells this moment out in its expected folder and file name, so the two must
// change together.
const QDateTime kStart(QDate(2026, 3, 1), QTime(12, 0, 0));

// A manager on a fixed clock with n fake windows; URLs at the given indexes.
struct Rig
{
    // Declared first and so destroyed last: every window holds a pointer to it, and the manager
    // reads it through the lambda set in the constructor. Both bind to this Rig's address, so a
    // Rig must stay where it was made.
    QDateTime clock = kStart;
    // The windows outlive the manager (its destructor closes them).
    std::vector<std::unique_ptr<FakeWindow>> windows;
    VideoFFmpeg manager;

    explicit Rig(int count = 25, QList<int> withUrl = {0})
    {
        manager.setClock([this] { return clock; });
        QList<LiveWindow*> list;
        QList<QString> urls;
        for (int i = 0; i < count; ++i) {
            windows.push_back(std::make_unique<FakeWindow>(&clock));
            list.append(windows.back().get());
            // An index without an address still gets an empty entry. The list therefore stays as
            // long as the window list, and position i means window i in both.
            urls.append(withUrl.contains(i) ? QStringLiteral("rtsp://127.0.0.1:554/media/live/1/%1").arg(i) : QString());
        }
        manager.setWindows(list);
        // Has to equal the number of windows given above, or start() and stop() do nothing.
        manager.setVideoCount(count);
        manager.setUrls(urls);
        manager.setSupportStreamNum(QList<int>(QVector<int>(count, 3).toList()));
        manager.setSupportChannelNum(QList<int>(QVector<int>(count, 1).toList()));
    }
    // Moves the clock to start + ms and runs what is due.
    void at(qint64 ms)
    {
        // Counts from kStart, not from the previous call: at(5500) followed by at(10500) moves the
        // clock by 5 s, not by 10.5 s.
        clock = kStart.addMSecs(ms);
        manager.pump();
    }
    FakeWindow& w(int i) { return *windows[size_t(i)]; }
};

TEST(VideoFFmpegSchedule, LiveViewSettingsOpenAllAtOnceAndCheckFrom5500ms)
{
    Rig rig(25, {0, 1, 7});
    rig.manager.setOpenInterval(0);
    rig.manager.setTimeout(2);        // the live view's request: ignored
    rig.manager.setCheckInterval(2);  // the same
    rig.manager.start();
    // With an interval of 0 the windows open inside start() itself; no pump is needed first.
    EXPECT_EQ(rig.w(0).opens, 1);
    EXPECT_EQ(rig.w(1).opens, 1);
    EXPECT_EQ(rig.w(7).opens, 1);
    EXPECT_EQ(rig.w(2).opens, 0);
    EXPECT_EQ(rig.w(2).url, QString());
    EXPECT_EQ(rig.w(7).url, QStringLiteral("rtsp://127.0.0.1:554/media/live/1/7"));
    EXPECT_EQ(rig.w(7).streams, 3);
    EXPECT_EQ(rig.w(7).channels, 1);
    EXPECT_FALSE(rig.manager.isOpening());

    rig.at(5499);
    EXPECT_EQ(rig.manager.checkCount(), 0);
    rig.at(5500);
    EXPECT_EQ(rig.manager.checkCount(), 1);
    // The windows have been silent for 5.5 s here, less than the 10 s time-out that stays in force
    // because the 2 above was refused.
    EXPECT_TRUE(rig.w(0).restarts.empty());
    // Window 1 keeps receiving packets, windows 0 and 7 are silent.
    rig.w(1).lastTime = kStart.addMSecs(10000);
    rig.at(10499);
    EXPECT_EQ(rig.manager.checkCount(), 1);
    rig.at(10500);
    EXPECT_EQ(rig.manager.checkCount(), 2);
    // Windows 0 and 7 last had a packet time at their opening, 10.5 s ago, and are restarted.
    // Window 1 was heard 0.5 s ago and is left alone.
    ASSERT_EQ(rig.w(0).restarts.size(), 1u);
    EXPECT_EQ(rig.w(0).restarts[0], kStart.addMSecs(10500));
    EXPECT_EQ(rig.w(0).restartUrls[0], rig.w(0).url);
    EXPECT_EQ(rig.w(0).restartDelay, 100);
    EXPECT_EQ(rig.w(7).restarts.size(), 1u);
    EXPECT_TRUE(rig.w(1).restarts.empty());
}

TEST(VideoFFmpegSchedule, UnreachableWindowRestartsEvery10sAfterItsGrace)
{
    Rig rig(4, {2});
    rig.manager.setOpenInterval(0);
    rig.manager.setTimeout(5);  // a small time-out does not shorten the grace
    rig.manager.start();
    // Checks at 5.5, 10.5, 15.5, 20.5, 25.5, 30.5 s.
    std::vector<qint64> restartsAt;
    for (qint64 t = 5500; t <= 30500; t += 5000) {
        // Comparing the count before and after each step ties a restart to the check that caused
        // it.
        const size_t before = rig.w(2).restarts.size();
        rig.at(t);
        if (rig.w(2).restarts.size() > before)
            restartsAt.push_back(t);
    }
    // Opened at 0, the window is 5.5 s old at the first check and is spared despite the 5 s
    // time-out; at 10.5 s it is restarted. The restart renews lastTime, so at 15.5 s only 5 s have
    // passed, and at 20.5 s exactly 10 s, which is enough for the next one.
    EXPECT_EQ(restartsAt, (std::vector<qint64>{10500, 20500, 30500}));
    EXPECT_EQ(rig.manager.checkCount(), 6);
}

TEST(VideoFFmpegSchedule, OpeningIntervalOpensOnePerTickAndSkipsEmptyWindows)
{
    Rig rig(6, {0, 3});
    rig.manager.setOpenInterval(1000);
    rig.manager.start();
    // The first opening waits for a full interval; start() opens nothing by itself unless the
    // interval is 0.
    EXPECT_EQ(rig.w(0).opens + rig.w(3).opens, 0);
    EXPECT_TRUE(rig.manager.isOpening());
    rig.at(1000);
    EXPECT_EQ(rig.w(0).opens, 1);
    EXPECT_EQ(rig.w(3).opens, 0);
    rig.at(2000);
    // Windows 1 and 2 have no address and use up no tick, so window 3 opens on the second tick
    // rather than the fourth.
    EXPECT_EQ(rig.w(3).opens, 1);
    // Still opening although the last window has been opened: the phase ends only on the next
    // tick, at 3000 ms, which finds nothing left.
    EXPECT_TRUE(rig.manager.isOpening());
    rig.at(3000);
    EXPECT_FALSE(rig.manager.isOpening());
    EXPECT_EQ(rig.w(0).opens, 1);
    EXPECT_EQ(rig.w(3).opens, 1);
}

TEST(VideoFFmpegSchedule, NoCheckWhileWindowsAreStillOpening)
{
    QList<int> all;
    for (int i = 0; i < 25; ++i)
        all.append(i);
    Rig rig(25, all);
    rig.manager.setOpenInterval(2000);
    rig.manager.start();
    // The check would first run at 5.5 s; the last window opens at 50 s.
    rig.at(5500);
    EXPECT_EQ(rig.manager.checkCount(), 0);
    EXPECT_TRUE(rig.manager.isOpening());
    // A single pump has to catch up on the ticks missed by the jump. Two windows were due by 5.5
    // s, and the other 23 fall due from 6 s to 50 s.
    rig.at(50000);
    EXPECT_EQ(rig.w(24).opens, 1);
    rig.at(52000);
    EXPECT_FALSE(rig.manager.isOpening());
    rig.at(55500);
    // Asks only that checks run once the opening is over, and leaves open how many have run by
    // now.
    EXPECT_GE(rig.manager.checkCount(), 1);
}

struct RangeCase
{
    const char* name;
    void (VideoFFmpeg::*set)(int);
    int (VideoFFmpeg::*get)() const;
    int value;
    // For a refused value this is the manager's default: time-out 10, opening interval 1000, check
    // interval 5.
    int expected;
};

TEST(VideoFFmpegSchedule, OutOfRangeSettingsAreIgnored)
{
    // The cases sit on the edges: a time-out is taken from 5 to 59, with 60 already refused, while
    // the opening interval takes both 0 and 2000 and the check interval still takes 60.
    const RangeCase cases[] = {
        {"timeout 60", &VideoFFmpeg::setTimeout, &VideoFFmpeg::getTimeout, 60, 10},
        {"timeout 4", &VideoFFmpeg::setTimeout, &VideoFFmpeg::getTimeout, 4, 10},
        {"timeout 2", &VideoFFmpeg::setTimeout, &VideoFFmpeg::getTimeout, 2, 10},
        {"timeout 5", &VideoFFmpeg::setTimeout, &VideoFFmpeg::getTimeout, 5, 5},
        {"timeout 59", &VideoFFmpeg::setTimeout, &VideoFFmpeg::getTimeout, 59, 59},
        {"open -1", &VideoFFmpeg::setOpenInterval, &VideoFFmpeg::getOpenInterval, -1, 1000},
        {"open 2001", &VideoFFmpeg::setOpenInterval, &VideoFFmpeg::getOpenInterval, 2001, 1000},
        {"open 0", &VideoFFmpeg::setOpenInterval, &VideoFFmpeg::getOpenInterval, 0, 0},
        {"open 2000", &VideoFFmpeg::setOpenInterval, &VideoFFmpeg::getOpenInterval, 2000, 2000},
        {"check 2", &VideoFFmpeg::setCheckInterval, &VideoFFmpeg::getCheckInterval, 2, 5},
        {"check 61", &VideoFFmpeg::setCheckInterval, &VideoFFmpeg::getCheckInterval, 61, 5},
        {"check 60", &VideoFFmpeg::setCheckInterval, &VideoFFmpeg::getCheckInterval, 60, 60},
    };
    for (const RangeCase& c : cases) {
        // A new manager for each case, so that a refused value shows the default and not what an
        // earlier case had set.
        VideoFFmpeg manager;
        (manager.*c.set)(c.value);
        EXPECT_EQ((manager.*c.get)(), c.expected) << c.name;
    }
}

TEST(VideoFFmpegSchedule, CheckPeriodOf60sIsUsed)
{
    Rig rig(2, {0});
    rig.manager.setOpenInterval(0);
    rig.manager.setCheckInterval(60);
    rig.manager.start();
    // The first check comes one period plus 500 ms after the start: 60 s gives 60500 ms, as the
    // default 5 s gives 5500 ms.
    EXPECT_EQ(rig.manager.nextCheckAt(), kStart.addMSecs(60500));
    rig.at(60499);
    EXPECT_EQ(rig.manager.checkCount(), 0);
    rig.at(60500);
    EXPECT_EQ(rig.manager.checkCount(), 1);
    // By this check the window has been silent for 60.5 s, so the very first check restarts it.
    EXPECT_EQ(rig.w(0).restarts.size(), 1u);
}

TEST(VideoFFmpegSchedule, StartAndStopNeedTheWindowCount)
{
    Rig rig(4, {0});
    // Five windows announced but four given: start() then opens nothing and schedules no check,
    // which shows as an invalid nextCheckAt(), and stop() closes nothing.
    rig.manager.setVideoCount(5);
    rig.manager.setOpenInterval(0);
    rig.manager.start();
    EXPECT_EQ(rig.w(0).opens, 0);
    EXPECT_FALSE(rig.manager.nextCheckAt().isValid());
    rig.manager.stop();
    EXPECT_EQ(rig.w(0).closes, 0);
}

TEST(VideoFFmpeg, StopClosesWindowsWithAddressAndKeepsTheList)
{
    Rig rig(4, {0, 2});
    rig.manager.setOpenInterval(0);
    rig.manager.start();
    rig.manager.stop();
    EXPECT_EQ(rig.w(0).closes, 1);
    EXPECT_EQ(rig.w(2).closes, 1);
    EXPECT_EQ(rig.w(1).closes, 0);
    // The text shown counts windows from 1, while the stream id on the next line is the index from
    // 0: window 2 gets "CH 3" and id 2.
    EXPECT_EQ(rig.w(2).bgText, QStringLiteral("CH 3"));
    EXPECT_EQ(rig.w(2).lastStream, 2);
    EXPECT_EQ(rig.manager.getUrls().value(2), QStringLiteral("rtsp://127.0.0.1:554/media/live/1/2"));
    EXPECT_FALSE(rig.manager.nextCheckAt().isValid());
    // Nothing is checked any more.
    rig.at(60000);
    EXPECT_EQ(rig.manager.checkCount(), 0);
}

TEST(VideoFFmpeg, OpenCloseAndSnapByIndexNeedAnAddress)
{
    Rig rig(3, {1});
    rig.manager.open(0);
    rig.manager.close(0);
    rig.manager.snap(0, "/tmp/a.jpg");
    rig.manager.snap(7, "/tmp/b.jpg");  // no such window
    // None of the three counters can be negative, so a sum of 0 proves each of them is 0.
    EXPECT_EQ(rig.w(0).opens + rig.w(0).closes + int(rig.w(0).snaps.size()), 0);
    // Opening by index works without start(); an address in the list is enough.
    rig.manager.open(1);
    rig.manager.snap(1, "/tmp/c.jpg");
    EXPECT_EQ(rig.w(1).opens, 1);
    EXPECT_EQ(rig.w(1).snaps, std::vector<QString>{"/tmp/c.jpg"});
}

TEST(VideoFFmpeg, CaptionsGoToTheFirstWindowsOnly)
{
    Rig rig(5, {0, 1, 2, 3, 4});
    rig.manager.setOpenInterval(0);
    // Three names for five windows: each name goes to the window at its position, and windows 3
    // and 4 keep an empty caption.
    rig.manager.setNames({"a", "b", "c"});
    rig.manager.start();
    EXPECT_EQ(rig.w(0).caption, "a");
    EXPECT_EQ(rig.w(2).caption, "c");
    EXPECT_EQ(rig.w(3).caption, QString());
}

TEST(VideoFFmpeg, RecordingEveryWindowNamesOneFilePerWindow)
{
    // Made before the rig, so the folder is removed only after the manager and its windows are
    // gone.
    QTemporaryDir dir;
    Rig rig(2, {1});
    rig.manager.setOpenInterval(0);
    rig.manager.setSaveVideo(true);
    rig.manager.setSavePath(dir.path());
    rig.manager.start();
    EXPECT_TRUE(rig.w(1).saveFile);
    EXPECT_EQ(rig.w(1).savePath, dir.path());
    // The file name is built from the manager's clock, not the system's, and numbers windows from
    // 1, so index 1 becomes Ch2.
    EXPECT_EQ(rig.w(1).fileName, dir.path() + "/2026-03-01/Ch2_2026-03-01-12-00-00.mp4");
    // The fake window writes nothing, so the folder of the day must have been made by the manager.
    EXPECT_TRUE(QDir(dir.path() + "/2026-03-01").exists());
}

TEST(VideoFFmpegDecoderChange, MarkedWindowsAreClosedOnTheManagersThread)
{
    Rig rig(10, {0, 7, 8});
    rig.manager.setOpenInterval(0);
    rig.manager.start();
    // Windows 0 and 8 have addresses and are open too; only the flag sets window 7 apart, so they
    // must stay open.
    rig.w(7).changeFlag = true;
    // Listens before the request is made, so the signal cannot be missed.
    QSignalSpy done(&rig.manager, &VideoFFmpeg::decoderChangeDone);
    // Asked for twice from a decode thread: one request.
    std::unique_ptr<QThread> decoder(QThread::create([&] {
        rig.manager.restart2CPUDecode();
        rig.manager.restart2CPUDecode();
    }));
    decoder->start();
    ASSERT_TRUE(decoder->wait(5000));
    // The asking thread has ended and this thread has not served events since, so a close seen
    // here could only have come from the asking thread.
    EXPECT_EQ(rig.w(7).closes, 0);  // nothing happens on the asking thread
    ASSERT_TRUE(done.wait(5000));
    // Gives a second, unmerged request the chance to be served; without this the count of 1 could
    // pass too early.
    QCoreApplication::processEvents();
    EXPECT_EQ(done.count(), 1);
    EXPECT_EQ(done.at(0).at(0).value<QList<int>>(), QList<int>{7});
    EXPECT_EQ(rig.w(7).closes, 1);
    EXPECT_EQ(rig.w(7).stopSaves, 1);
    EXPECT_EQ(rig.w(0).closes, 0);
    EXPECT_EQ(rig.w(8).closes, 0);
}

TEST(VideoFFmpegDecoderChange, WithoutWindowsARequestClosesNothing)
{
    VideoFFmpeg manager;
    QSignalSpy done(&manager, &VideoFFmpeg::decoderChangeDone);
    // With no windows at all the request still ends in the signal, carrying an empty list, so
    // whoever waits for it is not left waiting.
    manager.restart2CPUDecode();
    ASSERT_TRUE(done.wait(5000));
    EXPECT_TRUE(done.at(0).at(0).value<QList<int>>().isEmpty());
}

TEST(VideoFFmpeg, InstanceMadeOnAnotherThreadBelongsToTheApplicationThread)
{
    // The program makes it on the GUI thread at start-up; whoever comes first,
    // the object lives on the application's thread.
    VideoFFmpeg* fromThread = nullptr;
    std::unique_ptr<QThread> other(QThread::create([&] { fromThread = VideoFFmpeg::Instance(); }));
    other->start();
    ASSERT_TRUE(other->wait(5000));
    ASSERT_NE(fromThread, nullptr);
    EXPECT_EQ(fromThread, VideoFFmpeg::Instance());
    // The thread that made the object has already ended; an object left belonging to it would
    // never have its queued calls or timers served.
    EXPECT_EQ(fromThread->thread(), QCoreApplication::instance()->thread());
}

TEST(VideoFFmpeg, EmptyWindowListLeavesTheManagerWithoutWindows)
{
    Rig rig(3, {0});
    // The count set by the rig stays 3 while the list is now empty, and this mismatch is what
    // makes start() below do nothing.
    rig.manager.setWindows({});
    EXPECT_TRUE(rig.manager.windows().isEmpty());
    EXPECT_TRUE(rig.manager.getWidgets<QWidget>().isEmpty());
    rig.manager.setOpenInterval(0);
    rig.manager.start();  // the count no longer matches: nothing opens
    EXPECT_EQ(rig.w(0).opens, 0);
}

}  // namespace
