// PicturePaintPacer: the video windows' repaints for new pictures, grouped.
//
// Each new picture of a video window asks for a repaint of the window. With
// the live view's 25 windows that is over 600 repaints a second, and each
// repaint costs the same whatever it paints: under X11 the window's whole
// picture waits until the display server has copied the previous one, and
// is then handed to it again. The pacer paints the first picture at once
// and starts a period of kPeriodMs; the windows that ask during the period
// are repainted together when it ends, and the next period starts. With
// nothing asked in a period, the next picture is painted at once again, so
// a single window (a picture every 40 ms) is never delayed, and a busy live
// view is painted about 60 times a second.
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

class QWidget;

class PicturePaintPacer : public QObject
{
    Q_OBJECT

public:
    static constexpr int kPeriodMs = 16;

    // Repaints the widget now, or with the others at the end of the period.
    static void Update(QWidget* widget);
    // Windows waiting for the end of the period (for tests).
    static int Waiting();
    // The period's length (tests lengthen it, so a slow machine cannot end
    // a period between two of their steps).
    static void SetPeriodMs(int ms);
    static int PeriodMs();

    // A window whose mailbox tells it of a picture by calling `take` (a
    // method without arguments). While the pacer collects, its mailbox tells
    // nobody, and the pacer calls `take` at the end of the period instead.
    // False (nothing registered) off the GUI thread or without an
    // application: the mailbox must then always tell the window itself.
    static bool AddPictureSource(QObject* receiver, const QMetaMethod& take);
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

    struct Source
    {
        QPointer<QObject> receiver;
        QMetaMethod take;
    };

    QTimer m_period;
    QVector<QPointer<QWidget>> m_waiting;
    QVector<Source> m_sources;
    bool m_taking = false;
    static std::atomic<bool> s_collecting;
    static QPointer<PicturePaintPacer> s_instance;
};
