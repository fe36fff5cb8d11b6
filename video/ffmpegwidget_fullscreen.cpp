// FFmpegWidget: what the user does to the widget outside the editors. The
// full-screen switch (double click, Escape) and drops.
#include "ffmpegwidget.h"

#include "ffmpegthread.h"

#include <QApplication>
#include <QDropEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QScreen>
#include <QTimer>
#include <QTreeWidget>
#include <QUrl>

// ---------------------------------------------------------------------------
// Full screen

FullScreenRelay* FullScreenRelay::Instance()
{
    // Created at the first call and not deleted here, so widgets destroyed late can still emit
    // through it.
    static FullScreenRelay* relay = new FullScreenRelay;
    return relay;
}

void FFmpegWidget::announceFullScreen(bool full)
{
    emit fullScreenChanged(full);
    // The relay carries the widget along, so one connection can follow the switches of several
    // widgets.
    emit FullScreenRelay::Instance()->changed(this, full);
}

QScreen* FFmpegWidget::FullScreenTarget(const QWidget* widget)
{
    QScreen* screen = nullptr;
    // The active window may stand on another monitor than the widget; its screen wins. The result
    // is null only when Qt knows no screen, so callers test it.
    if (QWidget* active = QApplication::activeWindow())
        screen = active->screen();
    if (!screen && widget)
        screen = widget->screen();
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    return screen;
}

bool FFmpegWidget::switchFullScreen(QMouseEvent*)
{
    const QString url = thread->getUrl();
    if (url.isEmpty())
        return false;

    if (QScreen* screen = FullScreenTarget(this))
        setGeometry(screen->geometry());

    // The flag turns before the announcement goes out; the old value picks the direction.
    const bool wasFullScreen = fullScreen;
    fullScreen = !fullScreen;
    if (!wasFullScreen)
        enterFullScreen(url);
    else
        leaveFullScreen(url);
    return true;
}

void FFmpegWidget::enterFullScreen(const QString& url)
{
    announceFullScreen(true);
    endRecording();
    close();
    // close() has emptied stateText and image, so drawBg() falls back to this text unless a
    // background image is set.
    bgText = tr("Loading...");
    update();
    reopenOn(WithStream(url, 1), 100);

    QWidget* grand = parentWidget() ? parentWidget()->parentWidget() : nullptr;
    if (grand)
        grand->hide();
    // Changing the flags hides the widget, so the show call has to follow.
    setWindowFlags(Qt::Window);
    showFullScreen();
    setFocus(Qt::OtherFocusReason);
}

void FFmpegWidget::leaveFullScreen(const QString& url)
{
    announceFullScreen(false);
    // Escape passes the address unchecked: with an empty one only the window is restored.
    if (!url.isEmpty()) {
        endRecording();
        reopenOn(WithStream(url, lastStreamId), 100);
    }

    setWindowFlags(Qt::SubWindow);
    showNormal();
    QWidget* grand = parentWidget() ? parentWidget()->parentWidget() : nullptr;
    if (grand)
        grand->show();
    setFocus(Qt::OtherFocusReason);
}

void FFmpegWidget::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape && fullScreen) {
        leaveFullScreen(thread->getUrl());
        fullScreen = false;
        setFocus(Qt::OtherFocusReason);
    }
    releaseKeyboard();
}

// ---------------------------------------------------------------------------
// Drops

void FFmpegWidget::dragEnterEvent(QDragEnterEvent*)
{
    // The drag is left unaccepted.
}

void FFmpegWidget::dropEvent(QDropEvent* event)
{
    // Set before close(): while it holds, playFinsh() returns early and the background text is not
    // painted.
    isDrag = true;
    QTimer::singleShot(1000, this, &FFmpegWidget::clearDrag);

    QString url;
    const QMimeData* data = event->mimeData();
    if (data && data->hasUrls() && !data->urls().isEmpty()) {
        url = data->urls().first().toLocalFile();
    } else if (data && data->hasFormat(QStringLiteral("application/x-qabstractitemmodeldatalist"))) {
        // A source that is no QTreeWidget, or a top-level item, leaves the address empty and the
        // drop ignored.
        auto* tree = qobject_cast<QTreeWidget*>(event->source());
        QTreeWidgetItem* item = tree ? tree->currentItem() : nullptr;
        if (item && item->parent())
            url = item->data(0, Qt::UserRole).toString();
    }
    if (url.isEmpty())
        return;
    close();
    // open() takes the address from the thread, so it has to be stored first.
    updatePlayerSettings([&url](PlayerSettings& s) { s.url = url; });
    emit fileDrag(url);
    open();
}
