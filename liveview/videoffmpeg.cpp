// The live view's window manager: schedule, lists and the decoder change.
#include "videoffmpeg.h"

#include "video/ffmpegthread.h"
#include "video/ffmpegwidget.h"

#include <QColor>
#include <QCoreApplication>
#include <QDir>
#include <QMetaObject>
#include <QMutexLocker>
#include <QThread>

#include <algorithm>

namespace {

// The start delay of the liveness check and the fixed grace after a (re)start.
constexpr int kCheckStartDelayMs = 500;
// secsTo() drops the fraction, so a mark at 12:00:00.000 still holds the window back at
// 12:00:09.900 (9 whole seconds) and lets it go at 12:00:10.000.
constexpr int kRestartGraceSeconds = 9;  // "more than 9 whole seconds"
constexpr int kRestartDelayMs = 100;

// Stored with release once the object is complete and read with acquire, so a thread that sees the
// pointer also sees a finished manager. The lock below covers creation alone.
std::atomic<VideoFFmpeg*> g_instance{nullptr};
QMutex g_instanceLock;

// Runs as a Qt post routine while the application object is being destroyed. The handler goes
// first because it calls Instance(), which would build a new manager once the pointer is null.
void DeleteInstance()
{
    // No decode thread asks a manager that is gone.
    FFmpegThread::setSoftwareRestartHandler({});
    delete g_instance.exchange(nullptr);
}

// A live-view window as the manager drives it: every call goes to the
// window's video widget (the frame forwards the same calls unchanged).
class WidgetWindow : public LiveWindow
{
public:
    WidgetWindow(QWidget* frame, FFmpegWidget* video) : m_frame(frame), m_video(video) {}

    void setUrl(const QString& url) override { edit([&url](PlayerSettings& s) { s.url = url; }); }
    void setSupportStreamNum(int count) override { m_video->setSupportStreamNum(count); }
    void setSupportChannelNum(int count) override { m_video->setSupportChannelNum(count); }
    void setCaption(const QString& text) override
    {
        m_video->setOSD1Visible(true);
        m_video->setOSD1FontSize(18);
        m_video->setOSD1Text(text);
        m_video->setOSD1Color(QColor(Qt::yellow));
        m_video->setOSD1Format(static_cast<unsigned char>(0));    // plain text
        m_video->setOSD1Position(static_cast<unsigned char>(2));  // right-top
    }
    void setSaveFile(bool save) override { edit([save](PlayerSettings& s) { s.saveFile = save; }); }
    void setSavePath(const QString& path) override { edit([&path](PlayerSettings& s) { s.savePath = path; }); }
    void setSaveInterval(int interval) override { edit([interval](PlayerSettings& s) { s.saveInterval = interval; }); }
    void setFileName(const QString& fileName) override { edit([&fileName](PlayerSettings& s) { s.fileName = fileName; }); }
    void open() override { m_video->open(); }
    void close() override { m_video->close(); }
    void restart(const QString& url, int delayMs) override { m_video->restart(url, delayMs); }
    QDateTime getLastTime() const override { return m_video->getLastTime(); }
    void setBgText(const QString& text) override { m_video->setBgText(text); }
    void setLastStreamId(int stream) override { m_video->setLastStreamId(stream); }
    void snap(const QString& fileName) override { m_video->snap(fileName); }
    bool getChangeHardwareFlag() const override { return m_video->getChangeHardwareFlag(); }
    void stopSave() override { m_video->stopSave(); }
    // Returns the video widget, not the frame, so the guard in the manager's list follows the
    // object that receives the calls.
    QObject* object() const override { return m_video; }

private:
    // Some callers capture their argument by reference, so the change has to run before
    // updatePlayerSettings() returns.
    void edit(const std::function<void(PlayerSettings&)>& change) { m_video->updatePlayerSettings(change); }

    QWidget* m_frame;
    FFmpegWidget* m_video;
};

}  // namespace

VideoFFmpeg* VideoFFmpeg::Instance()
{
    if (VideoFFmpeg* manager = g_instance.load(std::memory_order_acquire))
        return manager;
    QMutexLocker lock(&g_instanceLock);
    // A second look under the lock: another thread may have made the manager between the first
    // load and this point.
    if (VideoFFmpeg* manager = g_instance.load(std::memory_order_acquire))
        return manager;
    auto* manager = new VideoFFmpeg();
    if (QCoreApplication* app = QCoreApplication::instance()) {
        // The manager, its timer and its queued requests belong to the GUI
        // thread, whoever asks first.
        if (manager->thread() != app->thread())
            manager->moveToThread(app->thread());
        // Qt calls the routine from the application object's destructor, so the windows are closed
        // while the program can still wait for them.
        qAddPostRoutine(DeleteInstance);
    }
    // A decode thread whose decoding keeps failing asks for the change here.
    FFmpegThread::setSoftwareRestartHandler([](FFmpegThread*) {
        if (VideoFFmpeg* manager = VideoFFmpeg::Instance())
            manager->restart2CPUDecode();
    });
    // The handler above is already active here. A decode thread calling it now waits at the lock
    // in Instance() and then finds this pointer.
    g_instance.store(manager, std::memory_order_release);
    return manager;
}

VideoFFmpeg::VideoFFmpeg(QObject* parent)
    : QObject(parent), savePath(QCoreApplication::applicationDirPath()), m_clock([] {
          return QDateTime::currentDateTime();
      })
{
    // A member object is not a child by itself. As a child the timer follows moveToThread();
    // otherwise it would stay on the thread that made the manager.
    m_timer.setParent(this);
    // One shot per wake: pump() ends in armTimer(), which sets the next one from the due times.
    m_timer.setSingleShot(true);
    // Qt's default coarse timer may be off by about 5 percent, which is 50 ms on a 1000 ms opening
    // interval.
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, &VideoFFmpeg::pump);
    // While any video widget is full screen the other windows pause.
    connect(FullScreenRelay::Instance(), &FullScreenRelay::changed, this,
            [this](FFmpegWidget* widget, bool full) { holdOthers(widget, full); });
}

VideoFFmpeg::~VideoFFmpeg()
{
    m_timer.stop();
    if (!countMatches())
        return;
    for (int i = 0; i < videoCount; ++i)
        if (!urlAt(i).isEmpty())
            if (LiveWindow* window = windowAt(i))
                window->close();
}

void VideoFFmpeg::setClock(Clock clock)
{
    // An empty function brings the default clock back. Due times already set stay as they are and
    // are compared with the new clock.
    m_clock = clock ? std::move(clock) : Clock([] { return QDateTime::currentDateTime(); });
}

QDateTime VideoFFmpeg::now() const { return m_clock(); }

// ---------------------------------------------------------------------------
// Settings and lists

void VideoFFmpeg::setTimeout(int value)
{
    if (value >= 5 && value <= 59)
        timeout = value;
}

void VideoFFmpeg::setOpenInterval(int value)
{
    if (value >= 0 && value <= 2000)
        openInterval = value;
}

void VideoFFmpeg::setCheckInterval(int value)
{
    if (value < 5 || value > 60)
        return;
    checkInterval = value;
    // A running check continues with the new period from now.
    if (m_nextCheckAt.isValid()) {
        // With the check due at 12:00:05, a period of 20 set at 12:00:03 moves it to 12:00:23. A
        // stopped schedule has no due time and is not started here.
        m_nextCheckAt = now().addMSecs(qint64(checkInterval) * 1000);
        armTimer();
    }
}

void VideoFFmpeg::setVideoCount(int value) { videoCount = value; }
void VideoFFmpeg::setSaveVideo(bool value) { saveVideo = value; }
void VideoFFmpeg::setSaveVideoInterval(int value) { saveVideoInterval = value; }
void VideoFFmpeg::setSavePath(const QString& value) { savePath = value; }

// A changed address reaches a running window when the liveness check restarts it, since
// checkVideo() reads this list anew; otherwise at the next start().
void VideoFFmpeg::setUrls(const QList<QString>& urls) { videoUrls = urls; }
QList<QString> VideoFFmpeg::getUrls() const { return videoUrls; }
void VideoFFmpeg::setSupportStreamNum(const QList<int>& list) { streamNumList = list; }
void VideoFFmpeg::setSupportChannelNum(const QList<int>& list) { channelNumList = list; }
void VideoFFmpeg::setNames(const QList<QString>& names) { videoNames = names; }

void VideoFFmpeg::setFrames(const QList<QWidget*>& frames)
{
    // Runs parallel to the frames. A frame without a video widget gets a null entry, so window,
    // address and name keep the same index.
    std::vector<std::unique_ptr<LiveWindow>> owned;
    QList<LiveWindow*> windows;
    for (QWidget* frame : frames) {
        FFmpegWidget* video = VideoWidgetOf(frame);
        if (!frame)
            owned.push_back(nullptr);
        else if (m_windowMaker)
            owned.push_back(m_windowMaker(frame));
        else if (video)
            owned.push_back(std::make_unique<WidgetWindow>(frame, video));
        else
            owned.push_back(nullptr);
        // The raw pointer stays valid when the vector grows or is swapped, because the adapter
        // itself does not move.
        windows.append(owned.back().get());
    }
    setWindows(windows, frames);
    // The old adapters go only after the new list is in place.
    std::swap(m_ownedWindows, owned);
}

QList<QWidget*> VideoFFmpeg::frames() const
{
    QMutexLocker lock(&m_windowLock);
    QList<QWidget*> out;
    // A destroyed frame comes out as null instead of being dropped, so the positions still match
    // the window indexes.
    for (const QPointer<QWidget>& frame : m_frames)
        out.append(frame.data());
    return out;
}

FFmpegWidget* VideoFFmpeg::VideoWidgetOf(QWidget* frame)
{
    if (!frame)
        return nullptr;
    if (auto* widget = qobject_cast<FFmpegWidget*>(frame))
        return widget;
    // The search goes one level deep: a video widget nested further down is not found, and
    // setFrames() then stores a null window.
    return frame->findChild<FFmpegWidget*>(QString(), Qt::FindDirectChildrenOnly);
}

QList<FFmpegWidget*> VideoFFmpeg::getVideoWidgets() const
{
    QList<FFmpegWidget*> out;
    for (QWidget* frame : frames())
        if (FFmpegWidget* widget = VideoWidgetOf(frame))
            out.append(widget);
    return out;
}

// Works through the frames, so windows given to setWindows() without frames are not paused. A null
// `except` pauses or resumes all widgets found.
void VideoFFmpeg::holdOthers(const FFmpegWidget* except, bool hold)
{
    for (FFmpegWidget* widget : getVideoWidgets()) {
        if (widget == except)
            continue;
        if (hold)
            widget->pause();
        else
            widget->next();
    }
}

void VideoFFmpeg::setWindowMaker(WindowMaker maker) { m_windowMaker = std::move(maker); }

void VideoFFmpeg::setWindows(const QList<LiveWindow*>& windows, const QList<QWidget*>& frames)
{
    // The list is built before the lock is taken, so object() runs unlocked and a reader on
    // another thread waits just for the swap.
    std::vector<Slot> entries;
    entries.reserve(size_t(windows.size()));
    for (LiveWindow* window : windows) {
        Slot s;
        s.window = window;
        if (QObject* object = window ? window->object() : nullptr) {
            s.guard = object;
            // Tells a window whose object has died from one that never had a Qt object. The guard
            // is null in both cases, but the latter stays usable.
            s.guarded = true;
        }
        entries.push_back(s);
    }
    QMutexLocker lock(&m_windowLock);
    m_slots.swap(entries);
    m_frames.clear();
    for (QWidget* frame : frames)
        m_frames.append(frame);
}

// Gives the pointers as set, without the guard test of windowAt(): an entry whose widget is gone
// is still non-null here.
QList<LiveWindow*> VideoFFmpeg::windows() const
{
    QMutexLocker lock(&m_windowLock);
    QList<LiveWindow*> list;
    for (const Slot& s : m_slots)
        list.append(s.window);
    return list;
}

// The lock ends with the lookup, before the caller uses the window. The mutex is not recursive, so
// a window call made under it that came back to the list would deadlock.
LiveWindow* VideoFFmpeg::windowAt(int index) const
{
    QMutexLocker lock(&m_windowLock);
    if (index < 0 || size_t(index) >= m_slots.size())
        return nullptr;
    const Slot& s = m_slots[size_t(index)];
    if (s.guarded && s.guard.isNull())
        return nullptr;
    return s.window;
}

// An index outside the list gives an empty address, so a short address list acts like windows
// without a camera.
QString VideoFFmpeg::urlAt(int index) const { return videoUrls.value(index); }

// start(), stop() and the destructor do nothing on a mismatch, so window list and count must be
// set to agree beforehand.
bool VideoFFmpeg::countMatches() const
{
    QMutexLocker lock(&m_windowLock);
    return videoCount >= 0 && m_slots.size() == size_t(videoCount);
}

// ---------------------------------------------------------------------------
// Opening, closing, checking

void VideoFFmpeg::start()
{
    if (!countMatches())
        return;
    // Read once, so the marks, the file names and the first due times share one moment.
    const QDateTime started = now();
    restartMarks.clear();
    for (int i = 0; i < videoCount; ++i) {
        // Appended before the skip below, so mark i belongs to window i even when that window has
        // no camera.
        restartMarks.append(started);
        const QString url = urlAt(i);
        LiveWindow* window = windowAt(i);
        if (url.isEmpty() || !window)
            continue;
        window->setUrl(url);
        // A list shorter than the window count gives 0 here, whereas a missing name leaves the
        // caption untouched.
        window->setSupportStreamNum(streamNumList.value(i));
        window->setSupportChannelNum(channelNumList.value(i));
        if (i < videoNames.size())
            window->setCaption(videoNames.at(i));
        window->setSaveFile(saveVideo);
        window->setSavePath(savePath);
        window->setSaveInterval(saveVideoInterval);
        // Interval 0 is the case where the file name is built here, once per start().
        if (saveVideo && saveVideoInterval == 0) {
            QString dayFolder = QStringLiteral("%1/%2").arg(savePath, started.date().toString("yyyy-MM-dd"));
            // A relative path is placed under the program's folder: "rec" becomes "<program
            // folder>/rec/2024-05-01", while "D:/rec" and "/rec" stay as they are.
            if (!dayFolder.startsWith('/') && !dayFolder.contains(":/"))
                dayFolder = QStringLiteral("%1/%2").arg(QCoreApplication::applicationDirPath(), dayFolder);
            QDir().mkpath(dayFolder);
            window->setFileName(QStringLiteral("%1/Ch%2_%3.mp4")
                                    .arg(dayFolder)
                                    .arg(i + 1)
                                    .arg(started.toString("yyyy-MM-dd-HH-mm-ss")));
        }
        // Opening comes last, when the window has received its settings.
        if (openInterval == 0)
            window->open();
    }
    if (openInterval > 0) {
        openIndex = 0;
        // The first window opens one interval after start(), not at once. With 25 cameras at 1000
        // ms they open at 1 s to 25 s, and the tick at 26 s ends the opening phase.
        m_nextOpenAt = started.addMSecs(openInterval);
    } else {
        m_nextOpenAt = QDateTime();
    }
    m_nextCheckAt = started.addMSecs(kCheckStartDelayMs + qint64(checkInterval) * 1000);
    armTimer();
}

void VideoFFmpeg::stop()
{
    if (!countMatches())
        return;
    // Both due times are cleared before the windows close, so the schedule has nothing left to
    // run.
    m_nextOpenAt = QDateTime();
    m_nextCheckAt = QDateTime();
    m_timer.stop();
    for (int i = 0; i < videoCount; ++i)
        close(i);
}

void VideoFFmpeg::open(int index)
{
    if (urlAt(index).isEmpty())
        return;
    if (LiveWindow* window = windowAt(index))
        window->open();
}

void VideoFFmpeg::close(int index)
{
    if (urlAt(index).isEmpty())
        return;
    if (LiveWindow* window = windowAt(index)) {
        window->close();
        window->setBgText(tr("CH %1").arg(index + 1));
        window->setLastStreamId(2);
    }
}

void VideoFFmpeg::snap(int index, const QString& fileName)
{
    if (urlAt(index).isEmpty())
        return;
    if (LiveWindow* window = windowAt(index))
        window->snap(fileName);
}

void VideoFFmpeg::openVideo()
{
    // Windows without camera cost no tick.
    while (openIndex < videoCount && urlAt(openIndex).isEmpty())
        ++openIndex;
    // Reached on the tick after the last opening. Clearing the due time ends the loop in pump()
    // and lets the liveness check begin.
    if (openIndex >= videoCount) {
        m_nextOpenAt = QDateTime();
        return;
    }
    open(openIndex);
    ++openIndex;
}

void VideoFFmpeg::checkVideo()
{
    // No window is checked while windows are still being opened.
    if (m_nextOpenAt.isValid())
        return;
    // Passes skipped during opening are not counted. In the 25-camera case the checks due from 5.5
    // s to 25.5 s are skipped and the first real one runs at 30.5 s.
    ++m_checks;
    const QDateTime current = now();
    for (int i = 0; i < videoCount; ++i) {
        const QString url = urlAt(i);
        LiveWindow* window = windowAt(i);
        // Marks exist for the windows known at start(); a count raised later must not read past
        // them.
        if (url.isEmpty() || !window || i >= restartMarks.size())
            continue;
        if (restartMarks.at(i).secsTo(current) <= kRestartGraceSeconds)
            continue;
        const QDateTime last = window->getLastTime();
        // A null time counts as silent. With a time-out of 10, a packet 9.9 s old gives 9 and
        // keeps the window, and one 10 s old restarts it.
        if (last.isValid() && last.secsTo(current) < timeout)
            continue;
        window->restart(url, kRestartDelayMs);
        // The new mark opens a fresh grace period. A silent window restarted at 10.5 s is passed
        // over at 15.5 s and restarted at 20.5 s.
        restartMarks[i] = current;
    }
}

void VideoFFmpeg::pump()
{
    // Taken once, so the time spent opening windows does not add further openings to this call.
    const QDateTime current = now();
    while (m_nextOpenAt.isValid() && m_nextOpenAt <= current) {
        // The next opening counts from the due time, not from now, so delays do not add up. Woken
        // at 3.2 s with 1 s due, the loop opens for 1, 2 and 3 s and leaves 4 s.
        const QDateTime due = m_nextOpenAt;
        openVideo();
        if (m_nextOpenAt.isValid())
            m_nextOpenAt = due.addMSecs(std::max(openInterval, 1));
    }
    if (m_nextCheckAt.isValid() && m_nextCheckAt <= current) {
        checkVideo();
        // Missed periods are not made up: one pass, then the next period.
        const qint64 period = qint64(checkInterval) * 1000;
        // Steps along the original grid: a check due at 5.5 s but reached at 17 s runs once and is
        // next due at 20.5 s. The validity test covers a stop() during the pass.
        while (m_nextCheckAt.isValid() && m_nextCheckAt <= current)
            m_nextCheckAt = m_nextCheckAt.addMSecs(period);
    }
    armTimer();
}

void VideoFFmpeg::armTimer()
{
    QDateTime next = m_nextOpenAt;
    if (m_nextCheckAt.isValid() && (!next.isValid() || m_nextCheckAt < next))
        next = m_nextCheckAt;
    if (!next.isValid()) {
        m_timer.stop();
        return;
    }
    // An overdue step gives 0 and fires as soon as the event loop runs.
    const qint64 wait = std::max<qint64>(0, now().msecsTo(next));
    // The cap of one hour keeps the wait within int. Waking early does no harm: pump() finds
    // nothing due and arms the timer again.
    m_timer.start(int(std::min<qint64>(wait, 60 * 60 * 1000)));
}

// ---------------------------------------------------------------------------
// Decoder change

void VideoFFmpeg::restart2CPUDecode()
{
    // Several failing threads lead to one queued call. closeMarkedWindows() clears the flag before
    // it scans, so a window marked after it was passed gets a run of its own.
    if (m_decoderChangePending.exchange(true))
        return;
    // Queued even from the GUI thread, so the caller returns before a window closes. The call goes
    // by name, so closeMarkedWindows must stay a slot.
    QMetaObject::invokeMethod(this, "closeMarkedWindows", Qt::QueuedConnection);
}

void VideoFFmpeg::closeMarkedWindows()
{
    // A request that arrives from here on is a new one.
    m_decoderChangePending.store(false);
    QList<int> closed;
    int count = 0;
    {
        // Held just for the size, because windowAt() takes the same non-recursive lock in the loop
        // below.
        QMutexLocker lock(&m_windowLock);
        count = int(m_slots.size());
    }
    for (int i = 0; i < count; ++i) {
        LiveWindow* window = windowAt(i);
        if (!window || !window->getChangeHardwareFlag())
            continue;
        window->stopSave();
        window->close();
        closed.append(i);
    }
    emit decoderChangeDone(closed);
}
