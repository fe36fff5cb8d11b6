// VideoFFmpeg: the live view's window manager, one object for the process
// (Instance()). It holds the live view's window frames and has a window whose
// decoding keeps failing reopened with the software decoder.
//
// The manager lives on the GUI thread: the first video widget makes it there
// (Instance() called first from another thread moves it to the GUI thread).
// restart2CPUDecode() may be called from any thread (a decode thread that
// keeps failing): it posts one request to the GUI thread, where the windows
// whose decode thread is marked for a decoder change stop recording and are
// closed; each then reopens with the decoder asked for when its decode thread
// has ended. So the wait for a decode thread never runs on a decode thread.
//
// The windows are the live view's frames (FFmpegWidgetContainer), each
// holding one FFmpegWidget as its child; a plain FFmpegWidget may stand as a
// window too. The manager keeps them as guarded pointers, so a window
// destroyed meanwhile is skipped.
#pragma once

#include <QList>
#include <QMutex>
#include <QObject>
#include <QPointer>
#include <QWidget>

#include <atomic>

class FFmpegWidget;
class FFmpegWidgetContainer;

class VideoFFmpeg : public QObject
{
    Q_OBJECT
public:
    static VideoFFmpeg* Instance();

    // Replaces the window list (GUI thread).
    template <class Frame>
    void setWidgets(const QList<Frame*>& videoWidgets)
    {
        QList<QPointer<QWidget>> frames;
        for (Frame* frame : videoWidgets)
            frames.append(QPointer<QWidget>(frame));
        setFrames(frames);
    }
    // A copy of the window list (windows destroyed meanwhile are null).
    template <class Frame = FFmpegWidgetContainer>
    QList<Frame*> getWidgets() const
    {
        QList<Frame*> out;
        for (const QPointer<QWidget>& frame : frames())
            out.append(static_cast<Frame*>(frame.data()));
        return out;
    }
    // The video widget of each window that still exists, in list order.
    QList<FFmpegWidget*> getVideoWidgets() const;

public slots:
    // Any thread: has the windows marked for a decoder change closed (and so
    // reopened with the new decoder) on the GUI thread. A request made while
    // one is pending is not queued again.
    void restart2CPUDecode();

private slots:
    void closeMarkedWindows();

private:
    VideoFFmpeg();
    void setFrames(const QList<QPointer<QWidget>>& frames);
    QList<QPointer<QWidget>> frames() const;
    static FFmpegWidget* videoWidgetOf(QWidget* frame);

    mutable QMutex mutex;   // guards videoWidgets
    QList<QPointer<QWidget>> videoWidgets;
    std::atomic<bool> requestPending{false};
};
