// The live view: 25 windows, their addresses, drag swap, right-click menu,
// snapshots and recording.
#include "formparamvideoview.h"


#include "ffmpegwidgetcontainer.h"
#include "video/rtspurlconfig.h"
#include "videobox.h"
#include "videoffmpeg.h"

#include "fennick/appconfig.h"
#include "fennick/fennickapp.h"
#include "ui/quihelper.h"

#include <QCloseEvent>
#include <QCursor>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QMenu>
#include <QMouseEvent>
#include <QUrl>
#include <QVBoxLayout>


// ---------------------------------------------------------------------------
// Desktop and file names

namespace video {

namespace {

// Holds the one replaceable opener of the process. The reference lets SetDesktopOpener assign to
// the same object that OpenDesktopUrl later reads; it is empty until something is set.
DesktopOpener& Opener()
{
    static DesktopOpener opener;
    return opener;
}

}  // namespace

void SetDesktopOpener(DesktopOpener opener) { Opener() = std::move(opener); }

// The opener set through SetDesktopOpener takes the call instead of the desktop. With an empty one
// the address goes to QDesktopServices, so setting an empty opener brings the normal behaviour
// back.
void OpenDesktopUrl(const QUrl& url)
{
    if (Opener())
        Opener()(url);
    else
        QDesktopServices::openUrl(url);
}

// 5 March 2024, 14:07:09 gives "20240305_140709". The stamp is no finer than a second, so names
// that must differ within one second need something more, as LiveRecordFile adds.
QString LiveTimeStamp(const QDateTime& at) { return at.toString(QStringLiteral("yyyyMMdd_HHmmss")); }

QString LiveSnapFolder(const QString& documents) { return QStringLiteral("%1/Vantrel/snap").arg(documents); }

// windowNumber counts from 1, so callers pass the list index plus one. Window 7 gives
// "Ch7_20240305_140709.jpg" in the snapshot folder.
QString LiveSnapFile(const QString& documents, int windowNumber, const QDateTime& at)
{
    return QStringLiteral("%1/Ch%2_%3.jpg").arg(LiveSnapFolder(documents)).arg(windowNumber).arg(LiveTimeStamp(at));
}

QString LiveRecordRoot(const QString& documents) { return QStringLiteral("%1/Vantrel/record").arg(documents); }

// One folder per day below LiveRecordRoot, for example "record/2024-03-05". Both functions spell
// out the root path, so a change to it has to be made in both.
QString LiveRecordFolder(const QString& documents, const QDate& day)
{
    return QStringLiteral("%1/Vantrel/record/%2").arg(documents, day.toString(QStringLiteral("yyyy-MM-dd")));
}

// Returns the first name that `taken` does not claim: "<stamp>.mp4", then "<stamp>_1.mp4",
// "<stamp>_2.mp4" and so on. An empty `taken` accepts the plain name unchecked. The search ends
// only when `taken` answers false, so it must not claim every name.
QString LiveRecordFile(const QString& folder, const QDateTime& at, const std::function<bool(const QString&)>& taken)
{
    const QString base = QStringLiteral("%1/%2").arg(folder, LiveTimeStamp(at));
    QString name = base + QStringLiteral(".mp4");
    for (int n = 1; taken && taken(name); ++n)
        name = QStringLiteral("%1_%2.mp4").arg(base).arg(n);
    return name;
}

}  // namespace video

namespace {

// The view's window state before it went full screen (one for the process).
Qt::WindowStates g_stateBeforeFullScreen = Qt::WindowNoState;

// A list of derived pointers does not convert to a list of base pointers, so it is copied item by
// item. The order is kept and no ownership moves.
QWidgetList AsWidgets(const QList<FFmpegWidgetContainer*>& windows)
{
    QWidgetList list;
    for (FFmpegWidgetContainer* w : windows)
        list.append(w);
    return list;
}

}  // namespace

// ---------------------------------------------------------------------------
// Construction

FormParamVideoView::FormParamVideoView(QWidget* parent)
    : QWidget(parent), m_manager(VideoFFmpeg::Instance()), m_clock([] { return QDateTime::currentDateTime(); })
{
    setObjectName(QStringLiteral("FormParamVideoView"));
    setWindowTitle(QStringLiteral("Form"));
    resize(704, 576);
    m_verticalLayout = new QVBoxLayout(this);
    m_verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
    m_verticalLayout->setSpacing(0);
    m_verticalLayout->setContentsMargins(0, 0, 0, 0);
    m_frame = new QFrame(this);
    m_frame->setObjectName(QStringLiteral("frame"));
    m_frame->setFrameShape(QFrame::NoFrame);
    m_frame->setFrameShadow(QFrame::Sunken);
    m_verticalLayout->addWidget(m_frame);
    m_verticalLayout2 = new QVBoxLayout(m_frame);
    m_verticalLayout2->setObjectName(QStringLiteral("verticalLayout_2"));
    m_verticalLayout2->setSpacing(0);
    m_verticalLayout2->setContentsMargins(0, 0, 0, 0);
    m_gridLayout = new QGridLayout();
    m_gridLayout->setObjectName(QStringLiteral("gridLayout"));
    m_gridLayout->setSpacing(1);
    m_gridLayout->setContentsMargins(0, 0, 0, 0);
    m_verticalLayout2->addLayout(m_gridLayout);

    // InitForm has to come first: InitMenu hands the windows it makes, and the grid layout made
    // above, to the layout object.
    InitForm();
    InitMenu();
    connect(this, &FormParamVideoView::fullScreen, this, &FormParamVideoView::slot_fullScreen);
    m_pressed = false;
}

// UnInit may already have run through closeEvent or OnCloseWindow, so it has to bear a second run.
// The windows are still alive here, because Qt deletes child widgets after this body.
FormParamVideoView::~FormParamVideoView() { UnInit(); }

// Reads the configuration on each call, so a changed IsHWDecode reaches a window the next time its
// settings are written, in UpdateInfo or switchDecoder.
QString FormParamVideoView::DecoderName()
{
    return AppConfig::IsHWDecode ? QStringLiteral("videotoolbox") : QStringLiteral("none");
}

void FormParamVideoView::setClock(Clock clock)
{
    // An empty clock is replaced by the system time, so m_clock can be called without a check.
    m_clock = clock ? std::move(clock) : Clock([] { return QDateTime::currentDateTime(); });
}

QList<QString> FormParamVideoView::emptyUrls() const
{
    // One empty entry per window, so that the list lines up by index with m_windows when it goes
    // to the manager.
    QList<QString> urls;
    for (int i = 0; i < kWindowCount; ++i)
        urls.append(QString());
    return urls;
}

QString FormParamVideoView::documents() const
{
    // A folder set in m_documents takes precedence over the public documents folder. Snapshot and
    // recording paths are all built on this result.
    return m_documents.isEmpty() ? theApp.GetPublicDocumentsPath() : m_documents;
}

void FormParamVideoView::InitForm()
{
    m_frame->setStyleSheet(QStringLiteral("border:0px solid #000000;"));
    const VideoConfig& config = AppConfig::VideoConfig0;
    // Captions and object names count from 1 while m_windows counts from 0: "video1" and "CH 1"
    // belong to m_windows[0].
    for (int i = 1; i <= kWindowCount; ++i) {
        auto* window = new FFmpegWidgetContainer(this);
        // The video widget covers its frame and gets the mouse events first, so the filter is
        // needed on both; eventFilter deals with the double reporting this can cause.
        window->getVideoWiget()->installEventFilter(this);
        window->installEventFilter(this);
        window->setBorderWidth(2);
        window->setBgText(tr("CH %1").arg(i));
        window->setObjectName(QStringLiteral("video%1").arg(i));
        window->setCopyImage(false);
        window->setFillImage(config.fillImage);
        window->setOriginalScale(AppConfig::IsOriginalScale);
        window->setCPUDecoder(false);
        // The decode thread's settings, as one value.
        PlayerSettings settings = window->playerSettings();
        // `settings` is a copy of what the widget already has, so fields not assigned here keep
        // their values. Nothing reaches the widget until setPlayerSettings below.
        settings.callback = config.callback;
        settings.hardware = DecoderName();
        settings.transport = config.transport;
        settings.imageFlag = config.imageFlag;
        settings.checkTime = config.checkTime;
        // Sound stays off until UpdateInfo gives the window an address and applies
        // AppConfig::IsOpenAudio.
        settings.playAudio = false;
        window->setPlayerSettings(settings);
        // The place in this list is the window's index everywhere else: in the address and count
        // lists, in the manager's snap calls and in the snapshot's Ch number.
        m_windows.append(window);
    }
    m_manager->setUrls(emptyUrls());
    m_manager->setWidgets(m_windows);
    m_manager->setVideoCount(kWindowCount);
    m_manager->setOpenInterval(0);
    // Below the manager's accepted ranges: its 10 s and 5 s stay in force.
    m_manager->setTimeout(2);
    m_manager->setCheckInterval(2);
}

// Sets up the grid arrangement; the right-click menu is made afresh by buildMenu each time. The
// type, layout and windows are given before show_video_all, which needs them to place the windows.
void FormParamVideoView::InitMenu()
{
    m_videoBox = new VideoBox(this);
    connect(m_videoBox, &VideoBox::changeVideo, this, &FormParamVideoView::changeVideo);
    m_videoBox->setVideoType(AppConfig::VideoType);
    m_videoBox->setLayout(m_gridLayout);
    m_videoBox->setWidgets(AsWidgets(m_windows));
    m_videoBox->show_video_all();
}

// ---------------------------------------------------------------------------
// Cameras

void FormParamVideoView::UpdateInfo(QList<QString> ips, QList<int> ports, QList<int> streamNums,
                                    QList<int> channelNums, QList<int> channels)
{
    m_streamNums.clear();
    m_channelNums.clear();
    QList<QString> urls;
    for (int i = 0; i < kWindowCount; ++i) {
        // With 4 addresses, windows 0 to 3 get a camera and 4 to 24 an empty address; addresses
        // past the 25th are ignored. The other lists may be shorter than ips, since value() yields
        // 0 for a missing entry.
        if (i < ips.size()) {
            const int streamCount = streamNums.value(i);
            // A camera with three or more streams starts on stream 2, one with fewer on stream 1.
            // The setLastStreamId call below repeats this rule, and the two must change together.
            const int stream = streamCount > 2 ? 2 : 1;
            urls.append(CameraStreamUrl(ips.at(i), ports.value(i), channels.value(i), stream));
            m_streamNums.append(streamCount);
            m_channelNums.append(channelNums.value(i));
        } else {
            urls.append(QString());
            m_streamNums.append(0);
            m_channelNums.append(1);
        }
    }
    // Addresses and counts go to the manager before start(), so that it starts from the new lists
    // and not from the previous ones.
    m_manager->setUrls(urls);
    m_manager->setSupportStreamNum(m_streamNums);
    m_manager->setSupportChannelNum(m_channelNums);
    m_manager->start();
    for (int i = 0; i < m_windows.size(); ++i) {
        FFmpegWidgetContainer* window = m_windows.at(i);
        // Windows without an address are passed over; their caption, settings and remembered
        // stream stay as they were.
        if (window->getUrl().isEmpty())
            continue;
        window->setLastStreamId(m_streamNums.value(i) < 3 ? 1 : 2);
        window->setLastChannelId(1);
        window->updatePlayerSettings([](PlayerSettings& s) {
            s.hardware = DecoderName();
            s.playAudio = AppConfig::IsOpenAudio;
        });
        window->setBgText(tr("Loading..."));
    }
}

// Every window: recording stopped, back on stream 2, software decoding.
void FormParamVideoView::resetWindows()
{
    for (FFmpegWidgetContainer* window : m_windows)
        window->stopSave();
    for (FFmpegWidgetContainer* window : m_windows)
        window->setLastStreamId(2);
    for (FFmpegWidgetContainer* window : m_windows)
        window->setCPUDecoder(true);
}

// Changes the cameras of a view that is already playing: it empties the addresses, stops the
// manager, resets every window and then fills everything again through UpdateInfo. UpdateInfo
// alone does not stop what is running.
void FormParamVideoView::UpdateInfoEx(QList<QString> ips, QList<int> ports, QList<int> streamNums,
                                      QList<int> channelNums, QList<int> channels)
{
    m_streamNums.clear();
    m_channelNums.clear();
    for (FFmpegWidgetContainer* window : m_windows)
        window->updatePlayerSettings([](PlayerSettings& s) { s.url.clear(); });
    m_manager->stop();
    m_manager->setUrls(emptyUrls());
    // Both count lists are empty at this point; UpdateInfo refills them with one entry per window.
    m_manager->setSupportStreamNum(m_streamNums);
    m_manager->setSupportChannelNum(m_channelNums);
    resetWindows();
    UpdateInfo(ips, ports, streamNums, channelNums, channels);
}

void FormParamVideoView::changeVideo(int type, const QString& videoType, bool videoMax)
{
    Q_UNUSED(type);
    Q_UNUSED(videoMax);
    // The arrangement is saved at once, and InitMenu reads it back when the next view is built.
    AppConfig::VideoType = videoType;
    AppConfig::writeConfig();
}

// ---------------------------------------------------------------------------
// Focus, menu and the stream, channel and decoder switches

FFmpegWidgetContainer* FormParamVideoView::focusedWindow() const
{
    // Only one widget holds the keyboard focus, so the first hit is the only one. The result is
    // null when the focus is outside the windows, and callers must check for that.
    for (FFmpegWidgetContainer* window : m_windows)
        if (window->isFocus())
            return window;
    return nullptr;
}

bool FormParamVideoView::eventFilter(QObject* watched, QEvent* event)
{
    // Gives the focus to the widget that was double-clicked. The event is not consumed, so the
    // widget still handles the double click itself.
    if (event->type() == QEvent::MouseButtonDblClick) {
        if (auto* widget = qobject_cast<QWidget*>(watched))
            widget->setFocus(Qt::OtherFocusReason);
    } else if (event->type() == QEvent::MouseButtonPress) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        // buttons() lists all buttons held down, so the comparison holds only for the right button
        // alone; a right press while the left one is down opens no menu. The menu is for the
        // focused window, which need not be the watched object.
        if (mouse->buttons() == Qt::RightButton) {
            if (FFmpegWidgetContainer* window = focusedWindow()) {
                PopMenu(window);
                // The press has done its work. Passed on, a press that the
                // video widget leaves reaches its window, which this filter
                // watches too, and the same menu would open a second time.
                return true;
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}

QMenu* FormParamVideoView::buildMenu(FFmpegWidgetContainer* lpWidget)
{
    // The window makes the menu with the entries and marks its own state
    // allows; each entry calls the view's function, which looks the focused
    // window up again.
    FFmpegWidgetContainer::MenuActions actions;
    // Each entry captures this view, so the menu must not outlive it. PopMenu keeps to that by
    // running the menu and then discarding it.
    actions.snapOne = [this] { snapshot_video_one(); };
    actions.snapAll = [this] { snapshot_video_all(); };
    actions.openSnapFolder = [this] { slot_openSnapPath(); };
    actions.startRecording = [this] { slot_startSaveMP4(); };
    actions.stopRecording = [this] { slot_stopSave(); };
    actions.openRecordFolder = [this] { slot_openSavePath(); };
    actions.stream = [this](int stream) { switchStreamOrChannel(Switch::Stream, stream); };
    actions.channel = [this](int channel) { switchStreamOrChannel(Switch::Channel, channel); };
    actions.cpuDecoder = [this](bool cpu) { switchDecoder(cpu); };
    return lpWidget->createPopMenu(actions);
}

void FormParamVideoView::PopMenu(FFmpegWidgetContainer* lpWidget)
{
    if (!lpWidget)
        return;
    QMenu* menu = buildMenu(lpWidget);
    menu->raise();
    // exec() runs its own event loop and returns once the menu is closed. The menu has no parent,
    // so the deleteLater() that follows is what frees it.
    menu->exec(QCursor::pos());
    menu->deleteLater();
}

// Rewrites one part of the focused window's address and reopens the window on it. The other part
// is kept: going from stream 2 to stream 1 leaves the channel as it is. Without a focused window,
// or with an empty address, nothing is reopened.
void FormParamVideoView::switchStreamOrChannel(Switch what, int number)
{
    QList<QString> urls = m_manager->getUrls();
    FFmpegWidgetContainer* window = focusedWindow();
    if (window && !window->getUrl().isEmpty()) {
        RtspUrlConfig config(window->getUrl());
        if (what == Switch::Stream)
            config.setStream(number);
        else
            config.setChannel(number);
        // The old stream is closed before the new number is remembered and the window restarted.
        // The remembered stream is also the one the window returns to after full screen, so it has
        // to follow the switch.
        window->close();
        if (what == Switch::Stream)
            window->setLastStreamId(number);
        else
            window->setLastChannelId(number);
        window->setBgText(tr("Loading..."));
        window->restart(config.getUrl(), 100);
        // The manager's list has to follow the window's new address, or a later setUrls or start
        // would work with the old one. For the fourth window only urls[3] changes. The bounds
        // check covers a list shorter than the windows.
        const int index = m_windows.indexOf(window);
        if (index >= 0 && index < urls.size())
            urls[index] = config.getUrl();
    }
    m_manager->setUrls(urls);
}

void FormParamVideoView::slot_changeMainStream() { switchStreamOrChannel(Switch::Stream, 1); }
void FormParamVideoView::slot_changeSubStream() { switchStreamOrChannel(Switch::Stream, 2); }
void FormParamVideoView::slot_changeThirdStream() { switchStreamOrChannel(Switch::Stream, 3); }
void FormParamVideoView::slot_changeChannel_1() { switchStreamOrChannel(Switch::Channel, 1); }
void FormParamVideoView::slot_changeChannel_2() { switchStreamOrChannel(Switch::Channel, 2); }

void FormParamVideoView::switchDecoder(bool software)
{
    FFmpegWidgetContainer* window = focusedWindow();
    if (!window || window->getUrl().isEmpty())
        return;
    // The wish for another decoder is stored before close(), because the reopening that follows
    // the end of the decode thread depends on it. "none" stands for software decoding, the same
    // name DecoderName gives when hardware decoding is off.
    window->updatePlayerSettings([software](PlayerSettings& s) {
        s.changeHardwareFlag = true;
        s.changeHardwareName = software ? QStringLiteral("none") : DecoderName();
    });
    window->setCPUDecoder(software);
    // The window's video widget reopens with the new decoder once its
    // decode thread has ended.
    window->close();
}

void FormParamVideoView::slot_changeCPUDecoder() { switchDecoder(true); }
void FormParamVideoView::slot_changeGPUDecoder() { switchDecoder(false); }

// ---------------------------------------------------------------------------
// Drag swap

void FormParamVideoView::mousePressEvent(QMouseEvent* event)
{
    // Remembers where a left drag began, in this view's coordinates, the same ones
    // mouseReleaseEvent uses for its end.
    if (event->button() == Qt::LeftButton) {
        m_pressPoint = event->pos();
        m_pressed = true;
    }
    QWidget::mousePressEvent(event);
}

void FormParamVideoView::mouseReleaseEvent(QMouseEvent* event)
{
    // A release counts only if this view saw the left press before it. A click without movement
    // takes the same way, with two nearly equal points.
    if (event->button() == Qt::LeftButton && m_pressed) {
        m_pressed = false;
        m_releasePoint = event->pos();
        swapWindows(m_pressPoint, m_releasePoint);
    }
    QWidget::mouseReleaseEvent(event);
}

void FormParamVideoView::swapWindows(const QPoint& press, const QPoint& release)
{
    // The layout object exchanges the two shown windows under the points
    // (a point on a gap stands for the layout's first window) and lays the
    // grid out again; it reads no window beyond its list.
    m_videoBox->swapWindows(press, release);
}

void FormParamVideoView::mouseDoubleClickEvent(QMouseEvent* event) { QWidget::mouseDoubleClickEvent(event); }
void FormParamVideoView::mouseMoveEvent(QMouseEvent* event) { QWidget::mouseMoveEvent(event); }
void FormParamVideoView::keyReleaseEvent(QKeyEvent* event) { QWidget::keyReleaseEvent(event); }
void FormParamVideoView::showEvent(QShowEvent* event) { QWidget::showEvent(event); }

void FormParamVideoView::closeEvent(QCloseEvent* event)
{
    // Ignoring the event keeps Qt from closing, and so from deleting, the view itself. It is
    // hidden and detached here instead, and the object lives on until its owner deletes it.
    event->ignore();
    hide();
    UnInit();
}

// ---------------------------------------------------------------------------
// Detaching and the other slots

void FormParamVideoView::RefreshGridLayout()
{
    // Hands the same windows again to the layout object and to the manager. Addresses, stream
    // counts and channel counts are left as they are.
    m_videoBox->setWidgets(AsWidgets(m_windows));
    m_videoBox->hide_video_all();
    m_manager->setWidgets(m_windows);
}

void FormParamVideoView::UnInit()
{
    // The manager is left alone when another view has registered its
    // windows meanwhile (a new live view opened before this one went).
    const QList<FFmpegWidgetContainer*> registered = m_manager->getWidgets();
    // An empty registration counts as ours too. That is what an earlier run of UnInit leaves
    // behind, so a second run goes through the same steps again. Otherwise the list must hold the
    // same windows in the same order.
    const bool ours = registered.isEmpty() || registered == m_windows;
    m_streamNums.clear();
    m_channelNums.clear();
    QList<QString> urls;
    // Builds the reset lists index by index while resetting each window: no address, one channel,
    // two streams, with stream 2 and channel 1 remembered.
    for (FFmpegWidgetContainer* window : m_windows) {
        urls.append(QString());
        m_channelNums.append(1);
        m_streamNums.append(2);
        window->setLastStreamId(2);
        window->setLastChannelId(1);
        window->updatePlayerSettings([](PlayerSettings& s) { s.url.clear(); });
    }
    m_videoBox->setWidgets(AsWidgets(m_windows));
    m_videoBox->hide_video_all();
    if (ours) {
        // The windows are registered again before stop(), since after an earlier run the manager's
        // list is empty and stop() would have no windows of this view to work on.
        m_manager->setWidgets(m_windows);
        m_manager->stop();
        m_manager->setUrls(urls);
        m_manager->setSupportStreamNum(m_streamNums);
        m_manager->setSupportChannelNum(m_channelNums);
    }
    // Runs even when the manager belongs to another view, because these windows are still this
    // view's own and their recordings have to end.
    resetWindows();
    // Comes last, after the manager has been stopped: it must not keep pointers to windows that
    // are deleted together with this view.
    if (ours)
        m_manager->setWidgets(QList<QWidget*>());
    // Set before the signal, so a receiver that looks at the view already finds it detached. The
    // signal goes out on each run, the one from the destructor included.
    m_detached = true;
    emit closeWindow();
}

void FormParamVideoView::OnCloseWindow()
{
    hide();
    UnInit();
}

void FormParamVideoView::slot_fullScreen(bool full)
{
    if (full) {
        // Keeps the earlier state, such as maximized, for the way back. Calls are expected in
        // pairs, true and then false; a false with no true before it restores the normal window
        // state.
        g_stateBeforeFullScreen = windowState();
        showFullScreen();
    } else {
        setWindowState(g_stateBeforeFullScreen);
    }
}

void FormParamVideoView::slot_defaultStream()
{
    for (FFmpegWidgetContainer* window : m_windows)
        window->setLastStreamId(2);
}

// Unlike switchDecoder, this requests no decoder change in the settings and closes no window.
void FormParamVideoView::slot_defaultDecoder()
{
    for (FFmpegWidgetContainer* window : m_windows)
        window->setCPUDecoder(true);
}

void FormParamVideoView::play_video_all() { m_manager->start(); }
void FormParamVideoView::full() {}
void FormParamVideoView::poll() {}

// ---------------------------------------------------------------------------
// Snapshots and recording

bool FormParamVideoView::makeSnapFolder(const QList<FFmpegWidgetContainer*>& windows)
{
    const QString folder = video::LiveSnapFolder(documents());
    // mkpath also succeeds when the folder is already there and creates missing parents, so false
    // means the snapshots have nowhere to go.
    if (QDir().mkpath(folder))
        return true;
    // Said in each window whose picture it was for.
    const QString why = tr("the folder %1 cannot be created").arg(QDir::toNativeSeparators(folder));
    for (FFmpegWidgetContainer* window : windows)
        window->snapshotFailed(why);
    return false;
}

void FormParamVideoView::snapshot_video_one()
{
    FFmpegWidgetContainer* window = focusedWindow();
    if (!window || !makeSnapFolder({window}))
        return;
    // focusedWindow returns only members of m_windows, so the index is valid. Index 6 is saved as
    // Ch7.
    const int index = m_windows.indexOf(window);
    m_manager->snap(index, video::LiveSnapFile(documents(), index + 1, m_clock()));
}

void FormParamVideoView::snapshot_video_all()
{
    // Collects the windows with an address, since only these should show the message if the folder
    // cannot be made.
    QList<FFmpegWidgetContainer*> playing;
    for (FFmpegWidgetContainer* window : m_windows) {
        if (!window->getUrl().isEmpty())
            playing.append(window);
    }
    if (!makeSnapFolder(playing))
        return;
    // The request goes to the manager for every index, including windows without an address. The
    // clock is read for each window, so stamps in one round may differ by a second; the Ch number
    // keeps the names apart.
    for (int i = 0; i < m_windows.size(); ++i)
        m_manager->snap(i, video::LiveSnapFile(documents(), i + 1, m_clock()));
}

void FormParamVideoView::slot_openSnapPath()
{
    const QString folder = video::LiveSnapFolder(documents());
    // The folder may not exist before the first snapshot, and the desktop can only open one that
    // does.
    QUIHelper::newDir(folder);
    video::OpenDesktopUrl(QUrl::fromLocalFile(folder));
}

void FormParamVideoView::slot_startSaveMP4()
{
    FFmpegWidgetContainer* window = focusedWindow();
    if (!window)
        return;
    // One reading serves both the day folder and the file name. Two readings around midnight could
    // put a file stamped with the new day into the old day's folder.
    const QDateTime at = m_clock();
    const QString folder = video::LiveRecordFolder(documents(), at.date());
    // A name handed out moments ago may have no file on disk yet, so m_recordNames is checked as
    // well. Two windows started at 14:07:09 thus get "20240305_140709.mp4" and
    // "20240305_140709_1.mp4".
    const QString file = video::LiveRecordFile(folder, at, [this](const QString& name) {
        return m_recordNames.contains(name) || QFileInfo::exists(name);
    });
    QUIHelper::newDir(folder);
    m_recordNames.append(file);
    // The target has to be in the settings before startSave() is called. openRecordings later
    // reads fileName back from here.
    window->updatePlayerSettings([&folder, &file](PlayerSettings& s) {
        s.saveFile = true;
        s.savePath = folder;
        s.fileName = file;
    });
    window->startSave();
}

QStringList FormParamVideoView::openRecordings() const
{
    // Lists the target files of the windows that report a running recording, in window order; the
    // list is empty when none does.
    QStringList files;
    for (FFmpegWidgetContainer* window : m_windows) {
        if (window->getSaveStatus())
            files.append(window->playerSettings().fileName);
    }
    return files;
}

void FormParamVideoView::stopRecordings()
{
    for (FFmpegWidgetContainer* window : m_windows)
        window->stopSave();
}

void FormParamVideoView::slot_stopSave()
{
    if (FFmpegWidgetContainer* window = focusedWindow())
        window->stopSave();
}

void FormParamVideoView::slot_openSavePath()
{
    // Opens the folder above the day folders, so recordings of all days can be reached. It is
    // created first if nothing has been recorded yet.
    const QString folder = video::LiveRecordRoot(documents());
    QUIHelper::newDir(folder);
    video::OpenDesktopUrl(QUrl::fromLocalFile(folder));
}
