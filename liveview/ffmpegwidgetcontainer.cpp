/*
 * Hosts one video widget inside a bordered frame, fits the picture into it and lets a double click
 * switch the pair between the grid and full screen. Mouse and focus events that land on the video
 * widget arrive through an event filter, so both widgets act as one. Going to full screen and back
 * closes the player and restarts it on another stream of the same address, while the container
 * itself turns into a window and later back into a child. The context menu is built afresh from
 * the player's state, with callbacks that the caller supplies.
 */
#include "ffmpegwidgetcontainer.h"

#include "videoffmpeg.h"

#include <QEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QScreen>
#include <QWindow>

FFmpegWidgetContainer::FFmpegWidgetContainer(QWidget* parent)
    : QWidget(parent)
{
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    videoWidget = new FFmpegWidget(this);
    videoWidget->installEventFilter(this);
    videoWidget->setWindowDelegate(true);
    videoWidget->setParentWindow(this);
    // Where the video widget does not fill itself (the live view's style
    // sheet turns its fill off) it shows the frame: it paints the frame
    // there itself, so that its pictures do not repaint the frame beneath.
    videoWidget->setBackdrop([this](QPainter& painter) {
        // The painter's origin is the video widget's corner, but paintBackdrop() draws in the
        // container's coordinates. With the video widget at (0, 50) the shift is (0, -50), so the
        // container's row 50 lands on the widget's row 0.
        painter.save();
        painter.translate(-videoWidget->pos());
        paintBackdrop(painter);
        painter.restore();
    });
    // An automatic connection queues the call when the signal is emitted from another thread, so
    // the geometry changes only in the container's own thread.
    connect(this, &FFmpegWidgetContainer::TriggerResizeEvent, this, &FFmpegWidgetContainer::onTriggerResizeEvent,
            Qt::AutoConnection);
}

FFmpegWidgetContainer::~FFmpegWidgetContainer()
{
    // The decode thread ends (bounded wait) before the widget goes with us.
    videoWidget->close();
}

bool FFmpegWidgetContainer::isFocus() const { return hasFocus() || videoWidget->hasFocus(); }

void FFmpegWidgetContainer::onTriggerResizeEvent()
{
    // Old and new size are the same: the frame has not changed, only the fit is worked out again
    // from the video's current dimensions.
    QResizeEvent event(size(), size());
    resizeEvent(&event);
}

// Centres the video in the frame with its ratio kept. An 800x400 video in a 400x300 frame has
// ratio 2 against 1.33, so the width is filled and the result is 400x200 at (0, 50). A 400x400
// video there fills the height instead: 300x300 at (50, 0).
QRect FFmpegWidgetContainer::VideoRect(const QSize& video, const QSize& frame, bool originalScale)
{
    const int w = frame.width();
    const int h = frame.height();
    // Without a known video size the whole frame is used; the same test keeps the divisions below
    // from a zero height.
    if (!originalScale || video.width() <= 0 || video.height() <= 0 || w <= 0 || h <= 0)
        return QRect(0, 0, w, h);
    // Single precision, truncated, as the picture's ratio against the
    // frame's decides which side is filled.
    const float picture = float(video.width()) / float(video.height());
    const float cell = float(w) / float(h);
    int vw = w;
    int vh = h;
    if (picture > cell)
        vh = int(float(w) / picture);
    else
        vw = int(picture * float(h));
    return QRect((w - vw) / 2, (h - vh) / 2, vw, vh);
}

void FFmpegWidgetContainer::layoutVideo()
{
    videoWidget->setGeometry(
        VideoRect(QSize(videoWidget->getVideoWidth(), videoWidget->getVideoHeight()), size(), originalScale));
}

void FFmpegWidgetContainer::resizeEvent(QResizeEvent* event)
{
    layoutVideo();
    QWidget::resizeEvent(event);
}

// paintBackdrop() draws the same picture by other means, so a change to the colours or the border
// here has to be made there too.
void FFmpegWidgetContainer::paintFrame(QPainter& painter) const
{
    painter.save();
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    painter.fillRect(0, 0, width(), height(), Qt::black);
    painter.setPen(QPen(hasFocus() ? m_focusColor : m_normalColor, borderWidth));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(0, 0, width(), height());
    painter.restore();
}

// The pixels of paintFrame() with plain fills: the border's stroke, as wide
// as borderWidth (an even number of pixels) and centred on the frame's
// edge, covers its inner half fully (the outermost borderWidth / 2 pixels)
// and nothing further in.
// Stroking the outline with antialiasing costs about ten times as much, and
// this is painted under every picture.
void FFmpegWidgetContainer::paintBackdrop(QPainter& painter) const
{
    const int w = width(), h = height(), ring = borderWidth / 2;
    painter.fillRect(0, 0, w, h, Qt::black);
    const QColor border = hasFocus() ? m_focusColor : m_normalColor;
    // A black border is already there after the fill above.
    if (ring <= 0 || border == QColor(Qt::black))
        return;
    painter.fillRect(0, 0, w, ring, border);
    painter.fillRect(0, h - ring, w, ring, border);
    // The sides run only between the top and bottom strips, so no corner is painted twice. With
    // ring 2 and height 300 they start at row 2 and are 296 rows high.
    painter.fillRect(0, ring, ring, h - 2 * ring, border);
    painter.fillRect(w - ring, ring, ring, h - 2 * ring, border);
}

void FFmpegWidgetContainer::paintEvent(QPaintEvent* event)
{
    {
        // The inner scope ends this painter before the base class handler runs, as a widget may
        // have only one active painter at a time.
        QPainter painter(this);
        paintFrame(painter);
    }
    QWidget::paintEvent(event);
}

void FFmpegWidgetContainer::mousePressEvent(QMouseEvent* event) { QWidget::mousePressEvent(event); }
void FFmpegWidgetContainer::mouseReleaseEvent(QMouseEvent* event) { QWidget::mouseReleaseEvent(event); }
void FFmpegWidgetContainer::mouseMoveEvent(QMouseEvent* event) { QWidget::mouseMoveEvent(event); }

void FFmpegWidgetContainer::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && !videoWidget->getUrl().isEmpty())
        toggleFullScreen();
    QWidget::mouseDoubleClickEvent(event);
}

// Returns false for the events it acts on, so the video widget still receives them.
bool FFmpegWidgetContainer::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == videoWidget) {
        if (event->type() == QEvent::MouseButtonDblClick) {
            auto* mouse = static_cast<QMouseEvent*>(event);
            if (mouse->button() == Qt::LeftButton && !videoWidget->getUrl().isEmpty())
                toggleFullScreen();
            return false;
        }
        if (event->type() == QEvent::FocusIn) {
            // Focus moves to the container, because the Escape key is handled here and the border
            // colour follows the container's own focus.
            setFocus(Qt::OtherFocusReason);
            return false;
        }
    }
    return QWidget::eventFilter(watched, event);
}

QString FFmpegWidgetContainer::onStream(int stream) const
{
    return FFmpegWidget::WithStream(videoWidget->getUrl(), stream);
}

void FFmpegWidgetContainer::holdOthers(bool hold) { VideoFFmpeg::Instance()->holdOthers(videoWidget, hold); }

void FFmpegWidgetContainer::toggleFullScreen()
{
    // The screen of the application's active window, taken before the change.
    if (QScreen* screen = FFmpegWidget::FullScreenTarget(this))
        setGeometry(screen->geometry());

    const bool wasFullScreen = fullScreen;
    fullScreen = !fullScreen;
    if (!wasFullScreen) {
        holdOthers(true);
        // The new address is derived from the current one before the player is closed. Full screen
        // plays stream 1.
        const QString url = onStream(1);
        videoWidget->stopSave();
        videoWidget->close();
        videoWidget->setBgText(tr("Loading..."));
        videoWidget->restart(url, 100);
        QWidget* host = parentWidget() ? parentWidget()->parentWidget() : nullptr;
        if (host)
            host->hide();
        // Changing the window flags hides the widget, so it has to be shown again afterwards. The
        // parent stays the same, which lets leaveFullScreen() find the same host to show.
        setWindowFlags(Qt::Window);
        showFullScreen();
        setFocus(Qt::OtherFocusReason);
    } else {
        leaveFullScreen();
    }
}

// Undoes the steps of toggleFullScreen(): the hold on the others ends, the player restarts on the
// stream that getLastSteramId() reports, and the host comes back. With an empty address there is
// nothing to restart, but the window is still restored.
void FFmpegWidgetContainer::leaveFullScreen()
{
    holdOthers(false);
    if (!videoWidget->getUrl().isEmpty()) {
        const QString url = onStream(videoWidget->getLastSteramId());
        videoWidget->stopSave();
        videoWidget->close();
        videoWidget->restart(url, 100);
    }
    // This type lacks the window bit, so the container is embedded in its parent again.
    setWindowFlags(Qt::SubWindow);
    showNormal();
    QWidget* host = parentWidget() ? parentWidget()->parentWidget() : nullptr;
    if (host)
        host->show();
    // Escape comes here without passing through toggleFullScreen(), so the flag must be cleared
    // here as well.
    fullScreen = false;
    setFocus(Qt::OtherFocusReason);
}

void FFmpegWidgetContainer::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape && fullScreen)
        leaveFullScreen();
    // Any keyboard grab is given up on every key press, not only on Escape.
    releaseKeyboard();
    // Not passed on to the parent.
    event->accept();
}

namespace {

// An empty function leaves the entry without a handler. The menu is the connection's context, so
// the stored function goes away with the menu.
QAction* AddEntry(QMenu* menu, const QString& text, std::function<void()> run, bool checkable = false)
{
    QAction* action = menu->addAction(text);
    action->setCheckable(checkable);
    if (run)
        QObject::connect(action, &QAction::triggered, menu, [run = std::move(run)] { run(); });
    return action;
}

// The function with its argument bound; empty when the function is.
template <class Arg>
std::function<void()> Bind(const std::function<void(Arg)>& f, Arg value)
{
    // Wrapping an empty function would give a non-empty one: AddEntry() would connect it, and
    // choosing the entry would throw std::bad_function_call.
    if (!f)
        return {};
    return [f, value] { f(value); };
}

}  // namespace

// The menu has no parent, so the caller has to delete it; its submenus and entries go with it.
// States are read once while building, so a kept menu does not follow later changes.
QMenu* FFmpegWidgetContainer::createPopMenu(const MenuActions& actions) const
{
    auto* menu = new QMenu;
    menu->setWindowFlags(Qt::Popup | Qt::NoDropShadowWindowHint);

    QMenu* snap = menu->addMenu(tr("SnapShot"));
    AddEntry(snap, tr("Screenshot current video"), actions.snapOne);
    AddEntry(snap, tr("Screenshot all videos"), actions.snapAll);
    AddEntry(snap, tr("Open screenshot directory"), actions.openSnapFolder);
    menu->addSeparator();

    QMenu* record = menu->addMenu(tr("Record"));
    const bool saving = getSaveStatus();
    AddEntry(record, tr("Start recording MP4"), actions.startRecording)->setEnabled(!saving);
    AddEntry(record, tr("Record stop"), actions.stopRecording)->setEnabled(saving);
    AddEntry(record, tr("Open video directory"), actions.openRecordFolder);
    menu->addSeparator();

    QMenu* stream = menu->addMenu(tr("Stream"));
    const int streams = getSupportStreamNum();
    QAction* main = AddEntry(stream, tr("Main stream"), Bind(actions.stream, 1), true);
    // Entries depend on the reported number: 3 gives main and sub, 4 adds the third.
    QAction* sub = streams >= 3 ? AddEntry(stream, tr("Sub stream"), Bind(actions.stream, 2), true) : nullptr;
    QAction* third = streams >= 4 ? AddEntry(stream, tr("Third stream"), Bind(actions.stream, 3), true) : nullptr;
    const int last = getLastSteramId();
    QAction* marked = last == 1 ? main : last == 3 ? third : sub;
    // At most one entry is marked. If the last stream has no entry, marked is null and none is.
    // setChecked() does not emit triggered(), so marking runs no callback.
    for (QAction* action : {main, sub, third}) {
        if (action)
            action->setChecked(action == marked);
    }

    if (getSupportChannelNum() >= 2) {
        QMenu* channel = menu->addMenu(tr("Channel"));
        QAction* one = AddEntry(channel, tr("Channel_1"), Bind(actions.channel, 1), true);
        QAction* two = AddEntry(channel, tr("Channel_2"), Bind(actions.channel, 2), true);
        // Any last channel other than 1 marks the second entry.
        const bool first = getLastChannelId() == 1;
        one->setChecked(first);
        two->setChecked(!first);
    }
    menu->addSeparator();

    QMenu* decoder = menu->addMenu(tr("Decoder"));
    const bool cpu = getCPUDecoder();
    // Both entries share one callback, bound to true for CPU and false for GPU.
    AddEntry(decoder, tr("CPU"), Bind(actions.cpuDecoder, true), true)->setChecked(cpu);
    AddEntry(decoder, tr("GPU"), Bind(actions.cpuDecoder, false), true)->setChecked(!cpu);
    menu->addSeparator();
    return menu;
}
