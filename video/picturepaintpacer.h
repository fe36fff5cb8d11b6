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
// GUI thread only; one pacer serves every window of the process (the
// application object owns it).
#pragma once

#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QVector>

class QWidget;

class PicturePaintPacer : public QObject
{
    Q_OBJECT

public:
    static constexpr int kPeriodMs = 16;

    // Repaints the widget now, or with the others at the end of the period.
    static void update(QWidget* widget);
    // Windows waiting for the end of the period (for tests).
    static int waiting();
    // The period's length (tests lengthen it, so a slow machine cannot end
    // a period between two of their steps).
    static void setPeriodMs(int ms);
    static int periodMs();

private:
    explicit PicturePaintPacer(QObject* parent);
    static PicturePaintPacer* instance();
    void endPeriod();

    QTimer m_period;
    QVector<QPointer<QWidget>> m_waiting;
};
