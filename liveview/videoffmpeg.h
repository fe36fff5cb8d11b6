// VideoFFmpeg: the live view's window manager, one object for the process.
//
// It holds, per window, the stream address, the number of streams and
// channels the camera offers and an optional caption; it opens the windows
// all at once (opening interval 0) or one after another; every check period
// it restarts a window that has received no packet for the time-out; it
// closes the windows, takes snapshots by window index, and has a window
// whose decoding keeps failing reopened with the software decoder.
//
// Schedule (defaults): time-out 10 s (accepted 5-59), check period 5 s
// (accepted 5-60), opening interval 1000 ms (accepted 0-2000); values
// outside the ranges are ignored. The first check runs one period after a
// 500 ms start delay, so 5.5 s after start(); a window is not restarted
// again within 10 s of its last (re)start, whatever the time-out. The
// schedule reads an injectable clock; one single-shot timer wakes the
// manager when the next step is due and pump() runs every due step, so tests
// drive the schedule with a fixed clock and pump().
//
// Threads: the manager, its timer and every slot belong to the GUI thread
// (an instance first asked for on another thread is moved there at once).
// The one call for other threads is restart2CPUDecode(): a decode thread
// that keeps failing asks for it, and it posts a queued request that closes,
// on the GUI thread, every window whose decoder-change mark is set; the
// window reopens itself with the software decoder once its decode thread
// has ended. So the wait for a decode thread never runs on a decode thread,
// and no extra thread exists that could outlive the manager. The window list
// is read and replaced under a lock, so getWidgets() is safe from any thread.
//
// The windows are the live view's frames (FFmpegWidgetContainer), each
// holding one FFmpegWidget as its child, to which it forwards every call the
// manager makes; a plain FFmpegWidget, or any widget holding one as a direct
// child, may stand as a window too. The manager drives each window's video
// widget and keeps the frames as guarded pointers, so a window destroyed
// meanwhile is skipped. A window that cannot open shows its widget's state
// text ("Authentication failed", "Connection failed") and is restarted every
// 10 s like any silent window.
#pragma once

#include <QDateTime>
#include <QList>
#include <QMutex>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QWidget>

#include <atomic>
#include <functional>
#include <memory>
#include <vector>

class FFmpegWidget;
class FFmpegWidgetContainer;

// One window as the manager drives it. The live view's windows are
// FFmpegWidgetContainer frames (VideoFFmpeg::setWidgets wraps each); tests
// hand the manager their own.
class LiveWindow
{
public:
    virtual ~LiveWindow() = default;

    virtual void setUrl(const QString& url) = 0;
    virtual void setSupportStreamNum(int count) = 0;
    virtual void setSupportChannelNum(int count) = 0;
    // Caption 1: visible, font size 18, yellow, plain text, right-top.
    virtual void setCaption(const QString& text) = 0;
    virtual void setSaveFile(bool save) = 0;
    virtual void setSavePath(const QString& path) = 0;
    virtual void setSaveInterval(int interval) = 0;
    virtual void setFileName(const QString& fileName) = 0;
    virtual void open() = 0;
    // Stops the stream and waits for the window's decode thread.
    virtual void close() = 0;
    // Closes, takes the address and opens again delayMs later.
    virtual void restart(const QString& url, int delayMs) = 0;
    // When the window's decode thread was made, opened its input or read a
    // packet, whichever came last.
    virtual QDateTime getLastTime() const = 0;
    virtual void setBgText(const QString& text) = 0;
    virtual void setLastStreamId(int stream) = 0;
    virtual void snap(const QString& fileName) = 0;
    // The decode thread asked for software decoding.
    virtual bool getChangeHardwareFlag() const = 0;
    virtual void stopSave() = 0;
    // The Qt object behind the window (its lifetime decides whether the
    // manager may still touch it); null when it has none.
    virtual QObject* object() const = 0;
};

class VideoFFmpeg : public QObject
{
    Q_OBJECT

public:
    using Clock = std::function<QDateTime()>;
    // How setWidgets drives a frame (default: every call goes to the frame's
    // video widget).
    using WindowMaker = std::function<std::unique_ptr<LiveWindow>(QWidget*)>;

    // The one manager; made on the first call. The program makes it on the
    // GUI thread at start-up; a first call from another thread moves the new
    // object to the application's thread.
    static VideoFFmpeg* Instance();

    // A manager of its own (tests); the program uses Instance().
    explicit VideoFFmpeg(QObject* parent = nullptr);
    // Closes the windows with an address when the window list matches the
    // window count; windows already destroyed are skipped.
    ~VideoFFmpeg() override;

    // The clock the schedule reads (default: the current local date-time).
    void setClock(Clock clock);
    QDateTime now() const;

    // ---- Settings and lists
    int getTimeout() const { return timeout; }
    int getOpenInterval() const { return openInterval; }
    int getCheckInterval() const { return checkInterval; }
    int getVideoCount() const { return videoCount; }
    QList<int> getSupportStreamNum() const { return streamNumList; }
    QList<int> getSupportChannelNum() const { return channelNumList; }

    // ---- Tests and diagnostics
    // Number of liveness passes run since this object was made.
    int checkCount() const { return m_checks; }
    // When the next opening and the next check are due (null: none).
    QDateTime nextOpenAt() const { return m_nextOpenAt; }
    QDateTime nextCheckAt() const { return m_nextCheckAt; }
    bool isOpening() const { return m_nextOpenAt.isValid(); }
    // The manager's windows as set (setWidgets wraps the frames).
    QList<LiveWindow*> windows() const;
    // Replaces how setWidgets drives its frames (null: the default), for
    // tests that watch what the manager does to a view's windows.
    void setWindowMaker(WindowMaker maker);
    // Replaces the windows with the given ones (not owned); frames, when
    // given, are what getWidgets() returns.
    void setWindows(const QList<LiveWindow*>& windows, const QList<QWidget*>& frames = {});

    // Replaces the window list (GUI thread): the live view's frames, or
    // widgets holding a video widget.
    template <class Frame>
    void setWidgets(const QList<Frame*>& videoWidgets)
    {
        QList<QWidget*> frames;
        for (Frame* frame : videoWidgets)
            frames.append(frame);
        setFrames(frames);
    }
    // A copy of the window list, any thread (windows destroyed meanwhile are
    // null).
    template <class Frame = FFmpegWidgetContainer>
    QList<Frame*> getWidgets() const
    {
        QList<Frame*> out;
        for (QWidget* frame : frames())
            out.append(static_cast<Frame*>(frame));
        return out;
    }
    // The video widget of each window that still exists, in list order.
    QList<FFmpegWidget*> getVideoWidgets() const;
    // The video widget a frame drives (the frame itself or its direct child).
    static FFmpegWidget* VideoWidgetOf(QWidget* frame);
    // Pauses (hold) or resumes every window's video widget but `except`.
    // The manager does it whenever a video widget of the program announces
    // full screen (FullScreenRelay); a window frame that handles full
    // screen itself calls it.
    void holdOthers(const FFmpegWidget* except, bool hold);

public slots:
    void setTimeout(int timeout);
    void setOpenInterval(int openInterval);
    void setCheckInterval(int checkInterval);
    void setVideoCount(int videoCount);
    void setSaveVideo(bool saveVideo);
    void setSaveVideoInterval(int saveVideoInterval);
    void setSavePath(const QString& savePath);

    void setUrls(const QList<QString>& videoUrls);
    QList<QString> getUrls() const;
    void setSupportStreamNum(const QList<int>& streamNumList);
    void setSupportChannelNum(const QList<int>& channelNumList);
    void setNames(const QList<QString>& videoNames);

    // Hands every window its settings, opens them (at once or one per
    // opening interval) and starts the liveness check.
    void start();
    // Stops opening and checking and closes every window; lists stay.
    void stop();
    void open(int index);
    void close(int index);
    void snap(int index, const QString& fileName);

    // Any thread: asks for the windows marked for software decoding to be
    // closed (they reopen with the software decoder). A request while one
    // is pending is the same request.
    void restart2CPUDecode();

    // Runs every step of the schedule that is due by the clock (openings,
    // then a liveness pass) and arms the timer for the next one.
    void pump();

signals:
    // The decoder-change request ran: the indexes of the windows it closed.
    void decoderChangeDone(QList<int> closed);

private slots:
    void closeMarkedWindows();

private:
    struct Slot
    {
        LiveWindow* window = nullptr;
        QPointer<QObject> guard;
        bool guarded = false;
    };

    void setFrames(const QList<QWidget*>& frames);
    QList<QWidget*> frames() const;
    // The window at index when it still exists; null otherwise.
    LiveWindow* windowAt(int index) const;
    QString urlAt(int index) const;
    bool countMatches() const;
    void openVideo();
    void checkVideo();
    void armTimer();

    QList<QString> videoUrls;
    QList<int> streamNumList;
    QList<int> channelNumList;
    QList<QString> videoNames;
    QList<QDateTime> restartMarks;
    int timeout = 10;
    int openInterval = 1000;
    int checkInterval = 5;
    int videoCount = 25;
    bool saveVideo = false;
    int saveVideoInterval = 0;
    QString savePath;
    int openIndex = 0;

    // The windows; the lock guards them and the frames against a reader on
    // another thread.
    mutable QMutex m_windowLock;
    std::vector<Slot> m_slots;
    QList<QPointer<QWidget>> m_frames;
    std::vector<std::unique_ptr<LiveWindow>> m_ownedWindows;

    WindowMaker m_windowMaker;
    Clock m_clock;
    QTimer m_timer;
    QDateTime m_nextOpenAt;
    QDateTime m_nextCheckAt;
    int m_checks = 0;
    std::atomic<bool> m_decoderChangePending{false};
};
