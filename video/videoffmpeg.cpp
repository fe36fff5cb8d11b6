/*
 * Keeps the list of live view windows and turns a decode thread's call for software decoding into
 * work on the GUI thread. The constructor registers a handler with FFmpegThread; the handler calls
 * restart2CPUDecode(), which queues closeMarkedWindows(), and that slot closes the marked windows.
 * The list is shared under the mutex, and a single atomic flag merges requests.
 */
#include "videoffmpeg.h"

#include "ffmpegthread.h"
#include "ffmpegwidget.h"

#include <QCoreApplication>
#include <QMutexLocker>
#include <QThread>

#include <mutex>

namespace {

VideoFFmpeg* g_instance = nullptr;
std::once_flag g_once;

void DeleteInstance()
{
    // The handler goes first, as it leads back to the manager. call_once does not run again, so
    // Instance() returns null after the delete.
    FFmpegThread::setSoftwareRestartHandler({});
    delete g_instance;
    g_instance = nullptr;
}

}  // namespace

VideoFFmpeg* VideoFFmpeg::Instance()
{
    std::call_once(g_once, [] {
        g_instance = new VideoFFmpeg;
        QCoreApplication* app = QCoreApplication::instance();
        // Its slots run on the GUI thread, whoever asked first.
        if (app && g_instance->thread() != app->thread())
            g_instance->moveToThread(app->thread());
        qAddPostRoutine(DeleteInstance);
    });
    return g_instance;
}

VideoFFmpeg::VideoFFmpeg() : QObject(nullptr)
{
    // A decode thread whose decoding keeps failing asks for the change here.
    FFmpegThread::setSoftwareRestartHandler([](FFmpegThread*) {
        if (VideoFFmpeg* manager = VideoFFmpeg::Instance())
            manager->restart2CPUDecode();
    });
}

void VideoFFmpeg::setFrames(const QList<QPointer<QWidget>>& frames)
{
    QMutexLocker lock(&mutex);
    videoWidgets = frames;
}

QList<QPointer<QWidget>> VideoFFmpeg::frames() const
{
    QMutexLocker lock(&mutex);
    return videoWidgets;
}

FFmpegWidget* VideoFFmpeg::videoWidgetOf(QWidget* frame)
{
    if (!frame)
        return nullptr;
    if (auto* widget = qobject_cast<FFmpegWidget*>(frame))
        return widget;
    return frame->findChild<FFmpegWidget*>(QString(), Qt::FindDirectChildrenOnly);
}

QList<FFmpegWidget*> VideoFFmpeg::getVideoWidgets() const
{
    QList<FFmpegWidget*> out;
    for (const QPointer<QWidget>& frame : frames())
        if (FFmpegWidget* widget = videoWidgetOf(frame.data()))
            out.append(widget);
    return out;
}

void VideoFFmpeg::restart2CPUDecode()
{
    // exchange() returns the old value, so of several threads asking at once only one posts the
    // call.
    if (requestPending.exchange(true))
        return;
    QMetaObject::invokeMethod(this, "closeMarkedWindows", Qt::QueuedConnection);
}

void VideoFFmpeg::closeMarkedWindows()
{
    // Cleared before the walk, so a request made during it queues another walk. frames() returns a
    // copy, so the mutex is not held while windows close.
    requestPending = false;
    for (const QPointer<QWidget>& frame : frames()) {
        FFmpegWidget* widget = videoWidgetOf(frame.data());
        if (!widget || !widget->getChangeHardwareFlag())
            continue;
        widget->stopSave();
        // Its decode thread ends; the widget then switches the decoder and
        // opens again (FFmpegWidget::playFinsh).
        widget->close();
    }
}
