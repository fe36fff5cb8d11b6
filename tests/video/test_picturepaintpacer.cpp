// The video windows' repaints for new pictures: the first at once, those
// asked during a period together at its end, and at once again after a
// quiet period; and the pictures themselves, taken by the pacer while it
// collects instead of each waking the window.
#include "qt_wait.h"
#include "video/picturemailbox.h"
#include "video/picturepaintpacer.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QTest>
#include <QThread>
#include <QWidget>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

struct Window : QWidget
{
    int paints = 0;
    void paintEvent(QPaintEvent*) override { ++paints; }
};

// A window fed by a mailbox, as a video window is: its slot takes the
// waiting picture and asks the pacer for a repaint.
class FedWindow : public QWidget
{
    Q_OBJECT
public:
    PictureMailbox box;
    int calls = 0;   // the slot was called (told by the mailbox, or by the pacer)
    int taken = 0;   // and found a picture
    int paints = 0;
    FedWindow() { box.attach(this, "takePicture"); }
    ~FedWindow() override { box.detach(); }
    void paintEvent(QPaintEvent*) override { ++paints; }
    void post()
    {
        PictureMailbox::Picture p;
        p.image = QImage(4, 4, QImage::Format_RGB32);
        p.source = QSize(4, 4);
        box.post(p);
    }
public slots:
    void takePicture()
    {
        ++calls;
        PictureMailbox::Picture p;
        if (!box.take(&p))
            return;
        ++taken;
        PicturePaintPacer::Update(this);
    }
};

// Two windows side by side in a shown top-level window.
template <class W>
struct TwoWindows
{
    QWidget top;
    W* first = new W;
    W* second = new W;
    TwoWindows()
    {
        auto* layout = new QHBoxLayout(&top);
        layout->addWidget(first);
        layout->addWidget(second);
        top.resize(400, 100);
        top.show();
    }
};

// A quiet period passes: nothing waits, and the next picture is painted at
// once.
void letThePeriodEnd()
{
    // A period that ended with nobody waiting is the quiet one: the pacer
    // no longer collects.
    ASSERT_TRUE(WaitFor(
        [] { return PicturePaintPacer::Waiting() == 0 && !PicturePaintPacer::Collecting(); },
        5000))
        << "the pacer's period never ended quietly";
}

// A long period while a test runs: its steps take far less.
struct LongPeriod
{
    LongPeriod() { PicturePaintPacer::SetPeriodMs(400); }
    ~LongPeriod() { PicturePaintPacer::SetPeriodMs(0); }
};

}  // namespace

TEST(PicturePaintPacer, TheFirstPictureIsPaintedAtOnceAndTheRestOfThePeriodTogether)
{
    LongPeriod period;
    QWidget top;
    auto* layout = new QHBoxLayout(&top);
    std::vector<Window*> windows;
    for (int i = 0; i < 4; ++i) {
        windows.push_back(new Window);
        layout->addWidget(windows.back());
    }
    top.resize(400, 100);
    top.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&top));
    ASSERT_TRUE(WaitFor([&] { return windows[3]->paints > 0; }, 2000));
    letThePeriodEnd();
    for (Window* w : windows)
        w->paints = 0;

    // The first is painted at the next turn of the event loop.
    PicturePaintPacer::Update(windows[0]);
    EXPECT_EQ(PicturePaintPacer::Waiting(), 0);
    QCoreApplication::processEvents();
    EXPECT_EQ(windows[0]->paints, 1);

    // The others (and the first again, twice) wait for the period's end.
    PicturePaintPacer::Update(windows[1]);
    PicturePaintPacer::Update(windows[2]);
    PicturePaintPacer::Update(windows[0]);
    PicturePaintPacer::Update(windows[0]);
    EXPECT_EQ(PicturePaintPacer::Waiting(), 3);
    QCoreApplication::processEvents();
    EXPECT_EQ(windows[1]->paints, 0);
    EXPECT_EQ(windows[2]->paints, 0);

    ASSERT_TRUE(WaitFor([&] { return windows[1]->paints > 0 && windows[2]->paints > 0; }, 2000));
    QCoreApplication::processEvents();
    EXPECT_EQ(windows[0]->paints, 2);
    EXPECT_EQ(windows[1]->paints, 1);
    EXPECT_EQ(windows[2]->paints, 1);
    EXPECT_EQ(windows[3]->paints, 0);

    // After a quiet period the next picture is painted at once again.
    letThePeriodEnd();
    PicturePaintPacer::Update(windows[3]);
    EXPECT_EQ(PicturePaintPacer::Waiting(), 0);
    QCoreApplication::processEvents();
    EXPECT_EQ(windows[3]->paints, 1);
    letThePeriodEnd();
}

TEST(PicturePaintPacer, AWindowClosedWhileItWaitsIsLeftOut)
{
    LongPeriod period;
    TwoWindows<Window> windows;
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&windows.top));
    letThePeriodEnd();

    PicturePaintPacer::Update(windows.first);
    PicturePaintPacer::Update(windows.second);
    ASSERT_EQ(PicturePaintPacer::Waiting(), 1);
    delete windows.second;
    // The period ends without it; nothing waits any more.
    EXPECT_TRUE(WaitFor([] { return PicturePaintPacer::Waiting() == 0; }, 2000));
    PicturePaintPacer::Update(nullptr);
    letThePeriodEnd();
}

TEST(PicturePaintPacer, WhileItCollectsThePacerTakesThePicturesAndNoMailboxWakesItsWindow)
{
    LongPeriod period;
    TwoWindows<FedWindow> windows;
    FedWindow* a = windows.first;
    FedWindow* b = windows.second;
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&windows.top));
    ASSERT_TRUE(WaitFor([&] { return b->paints > 0; }, 2000));
    letThePeriodEnd();
    ASSERT_FALSE(PicturePaintPacer::Collecting());

    // Not collecting: the first picture tells its window at once.
    a->post();
    QCoreApplication::processEvents();
    EXPECT_EQ(a->calls, 1);
    EXPECT_EQ(a->taken, 1);
    EXPECT_TRUE(PicturePaintPacer::Collecting()) << "its repaint started a period";

    // During the period the mailboxes tell nobody: no call reaches either
    // window, however many pictures come.
    a->post();
    b->post();
    b->post();
    QCoreApplication::processEvents();
    EXPECT_EQ(a->calls, 1);
    EXPECT_EQ(b->calls, 0);
    a->paints = b->paints = 0;

    // At its end the pacer takes both (b's latest only) and paints them.
    ASSERT_TRUE(WaitFor([&] { return a->taken == 2 && b->taken == 1; }, 2000));
    EXPECT_EQ(b->box.dropped(), 1);
    ASSERT_TRUE(WaitFor([&] { return a->paints > 0 && b->paints > 0; }, 2000));

    // A quiet period ends the collecting; the next picture tells its window
    // at once again.
    letThePeriodEnd();
    EXPECT_FALSE(PicturePaintPacer::Collecting());
    const int before = b->calls;
    b->post();
    QCoreApplication::processEvents();
    EXPECT_EQ(b->calls, before + 1);
    EXPECT_EQ(b->taken, 2);
    letThePeriodEnd();

    // Off the GUI thread no window becomes a source: its mailbox would
    // always tell it.
    bool added = true;
    QThread* other = QThread::create([&] {
        added = PicturePaintPacer::AddPictureSource(a, a->metaObject()->method(
                                                           a->metaObject()->indexOfSlot("takePicture()")));
    });
    other->start();
    other->wait();
    delete other;
    EXPECT_FALSE(added);
}

// The period follows the streams: three quarters of the shortest frame
// interval known, within the shortest and the longest period.
TEST(PicturePaintPacer, ThePeriodFollowsTheShortestFrameInterval)
{
    const int shortest = PicturePaintPacer::kPeriodMs, longest = PicturePaintPacer::kLongestPeriodMs;
    const struct
    {
        QVector<qint64> intervalsUs;
        int periodMs;
    } cases[] = {
        {{}, shortest},                  // no source
        {{0, 0}, shortest},              // none known yet
        {{40000}, 30},                   // 25 pictures a second
        {{40000, 0, 33333}, 24},         // the shortest known counts: 30 a second
        {{66666, 40000}, 30},            // 15 and 25 a second
        {{16666}, shortest},             // 60 a second: no shorter than the shortest period
        {{200000}, longest},             // 5 a second: no longer than the longest
    };
    for (const auto& c : cases)
        EXPECT_EQ(PicturePaintPacer::PeriodForIntervals(c.intervalsUs), c.periodMs)
            << c.intervalsUs.size() << " intervals, the first " << (c.intervalsUs.isEmpty() ? 0 : c.intervalsUs[0]);
}

// Each mailbox measures the interval between the pictures its decode thread
// delivers; the pacer's period follows its windows' mailboxes, unless a fixed
// period is set.
TEST(PicturePaintPacer, ThePeriodFollowsTheWindowsMailboxes)
{
    TwoWindows<FedWindow> windows;
    FedWindow* a = windows.first;
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&windows.top));
    EXPECT_EQ(a->box.frameIntervalUs(), 0);
    EXPECT_EQ(PicturePaintPacer::PeriodMs(), PicturePaintPacer::kPeriodMs) << "no interval known";
    // Two pictures at least 100 ms apart (a gap of over a second, which a
    // very busy machine might make of it, is left out).
    a->post();
    QThread::msleep(100);
    a->post();
    const qint64 us = a->box.frameIntervalUs();
    EXPECT_TRUE(us >= 100000 || us == 0) << us;
    EXPECT_EQ(PicturePaintPacer::PeriodMs(),
              PicturePaintPacer::PeriodForIntervals({us, windows.second->box.frameIntervalUs()}));
    if (us > 0)
        EXPECT_EQ(PicturePaintPacer::PeriodMs(), PicturePaintPacer::kLongestPeriodMs);
    {
        LongPeriod fixed;
        EXPECT_EQ(PicturePaintPacer::PeriodMs(), 400);
    }
    EXPECT_EQ(PicturePaintPacer::PeriodMs(),
              PicturePaintPacer::PeriodForIntervals({us, windows.second->box.frameIntervalUs()}));
    letThePeriodEnd();
}

#include "test_picturepaintpacer.moc"
