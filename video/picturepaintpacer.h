// PicturePaintPacer: the video windows' repaints for new pictures, grouped.
//
// Each new picture of a video window asks for a repaint of the window. With
// the live view's 25 windows that is over 600 repaints a second, and each
// repaint costs the same whatever it paints: under X11 the window's whole
// picture waits until the display server has copied the previous one, and
// is then handed to it again. The pacer paints the first picture at once
// and starts a period; the windows that ask during the period are
// repainted together when it ends, and the next period starts. With
// nothing asked in a period, the next picture is painted at once again, so
// a single window (a picture every 40 ms) is never delayed.
//
// The period follows the streams: three quarters of the shortest frame
// interval among the sources' streams (each mailbox measures its own, the
// mean time between its decoded pictures), within kPeriodMs and
// kLongestPeriodMs; kPeriodMs while none is known. So the pictures that
// arrive within one frame interval are painted together, and no source
// gets two pictures within one period (its second would wait, or be
// skipped): a live view of 25 streams at 25 pictures a second is painted
// about 33 times a second instead of 60, each pass the whole view's new
// pictures, and the display server copies them in as many requests
// (bench_live_view: the GUI thread's and the display server's share per
// picture about a third lower).
//
// The pacer also takes the windows' pictures. A decode thread that leaves a
// picture in its window's mailbox tells the window with a queued call, and
// every such call wakes the GUI thread: over 600 wakes a second in the live
// view, each for one picture. While a period runs the pacer is collecting:
// the mailboxes of the windows it knows (their picture sources) then tell
// nobody, and at the period's end the pacer takes the waiting picture of
// every source at once and paints them together. After a quiet period it
// stops collecting (and takes once more what was left meanwhile), so the
// next picture wakes the GUI at once again.
//
// GUI thread only, except Collecting(); one pacer serves every window of the
// process (the application object owns it).
#pragma once

#include <QMetaMethod>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QVector>

#include <atomic>
#include <memory>

class QWidget;

class PicturePaintPacer : public QObject
{
    Q_OBJECT

public:
    // The shortest period and the longest (milliseconds).
    static constexpr int kPeriodMs = 16;
    static constexpr int kLongestPeriodMs = 40;
    // A source's frame interval as its mailbox measures it, microseconds
    // (0: not known yet); shared, so that a mailbox let go on another thread
    // leaves nothing dangling here.
    using FrameInterval = std::shared_ptr<std::atomic<qint64>>;

    // Repaints the widget now, or with the others at the end of the period.
    static void Update(QWidget* widget);
    // Windows waiting for the end of the period (for tests).
    static int Waiting();
    // A fixed period (tests lengthen it, so a slow machine cannot end a
    // period between two of their steps); 0: the period follows the streams
    // again.
    static void SetPeriodMs(int ms);
    // The period the next one starts with.
    static int PeriodMs();
    // The period for frame intervals (microseconds, 0: unknown) of the
    // sources: three quarters of the shortest known, within kPeriodMs and
    // kLongestPeriodMs; kPeriodMs when none is known.
    static int PeriodForIntervals(const QVector<qint64>& intervalsUs);

    // A window whose mailbox tells it of a picture by calling `take` (a
    // method without arguments). While the pacer collects, its mailbox tells
    // nobody, and the pacer calls `take` at the end of the period instead.
    // False (nothing registered) off the GUI thread or without an
    // application: the mailbox must then always tell the window itself.
    // `interval`, when given, is the source's frame interval, which the
    // period follows.
    static bool AddPictureSource(QObject* receiver, const QMetaMethod& take,
                                 FrameInterval interval = FrameInterval());
    static void RemovePictureSource(QObject* receiver);
    // Any thread: a period runs, and at its end the pacer takes the picture
    // of every source. Read by the mailboxes under their own lock.
    static bool Collecting() { return s_collecting.load(); }

private:
    explicit PicturePaintPacer(QObject* parent);
    ~PicturePaintPacer() override;
    // The pacer, made on the GUI thread at its first use; null without an
    // application or (when none has been made yet) off the GUI thread.
    static PicturePaintPacer* Instance();
    static bool OnGuiThread();
    void endPeriod();
    // Calls every source's take (a window with a picture then asks for its
    // repaint, which joins the waiting ones).
    void takePictures();
    void startPeriod();
    int streamPeriodMs() const;

    struct Source
    {
        QPointer<QObject> receiver;
        QMetaMethod take;
        FrameInterval interval;
    };

    QTimer m_period;
    int m_fixedMs = 0;  // SetPeriodMs; 0: the streams
    QVector<QPointer<QWidget>> m_waiting;
    QVector<Source> m_sources;
    bool m_taking = false;
    static std::atomic<bool> s_collecting;
    static QPointer<PicturePaintPacer> s_instance;
};
