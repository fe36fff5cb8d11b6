// FFmpegWidget: playback. The decode thread, its signals, opening and
// closing, reconnects and the liveness check, and the pictures taken from
// the thread (ffmpegwidget_paint.cpp paints them).
#include "ffmpegwidget.h"
#include "video/fflib.h"

#include "ffmpegthread.h"
#include "nv12widget.h"
#include "picturemailbox.h"
#include "picturepaintpacer.h"
#include "rtspurlconfig.h"
#include "yuvwidget.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImageWriter>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QTimer>

#include <cerrno>

extern "C" {
#include <libavutil/error.h>
#include <libavutil/frame.h>
}

// ---------------------------------------------------------------------------
// The decode thread

void FFmpegWidget::initThread()
{
    isDrag = false;
    makeThread();

    paintWidget = new QWidget(this);
    paintWidget->installEventFilter(this);
    parentWindow = nullptr;
}

void FFmpegWidget::ensureRenderers()
{
    // Made when raw frames are first shown: an OpenGL child switches the
    // whole window to composed painting, which only the raw path needs.
    if (yuvWidget)
        return;
    yuvWidget = new YuvWidget(this);
    yuvWidget->hide();
    nv12Widget = new Nv12Widget(this);
    nv12Widget->hide();
    paintWidget->raise();
    placeRenderers();
}

void FFmpegWidget::stopThread()
{
    if (!thread->isRunning())
        return;
    if (thread->stopWait(kCloseWaitMs))
        return;
    replaceThread();
}

void FFmpegWidget::replaceThread()
{
    // The thread is still inside a blocking call: let it go. Nothing of it
    // reaches this widget any more, and it is deleted once it has ended.
    FFmpegThread* old = thread;
    disconnect(old, nullptr, this, nullptr);
    old->mailbox()->detach();
    old->deleteWhenFinished();
    makeThread();
    thread->setSettings(playerSettings);
}

void FFmpegWidget::makeThread()
{
    const bool first = thread == nullptr;
    thread = new FFmpegThread(this);
    if (first)
        playerSettings = thread->settings();
    thread->setWidget(this);
    // Automatic connections: the signals arrive queued on the GUI thread, in
    // this order. A failed opening sets the state text before the widget
    // tells its own listeners.
    connect(thread, &FFmpegThread::receivePlayStart, this, &FFmpegWidget::receivePlayStart);
    connect(thread, &FFmpegThread::receivePlayError, this, &FFmpegWidget::playError);
    connect(thread, &FFmpegThread::recordingFailed, this, &FFmpegWidget::recordingNotStarted);
    connect(thread, &FFmpegThread::recordingStopped, this, &FFmpegWidget::recordingBroke);
    connect(thread, &FFmpegThread::receivePlayFinsh, this, &FFmpegWidget::receivePlayFinsh);
    connect(thread, &FFmpegThread::receivePlayStart, this, &FFmpegWidget::playStart);
    connect(thread, &FFmpegThread::receivePlayFinsh, this, &FFmpegWidget::playFinsh);
    connect(thread, &FFmpegThread::restartPlay, this, &FFmpegWidget::restartPlay);
    connect(thread, &FFmpegThread::snapImage, this, &FFmpegWidget::snapImage);
    // Pictures wait in the thread's mailbox, converted to the size this
    // widget paints at; the widget is told when one waits.
    thread->mailbox()->attach(this, "takePicture");
    updatePictureTarget();
    connect(thread, &FFmpegThread::fileLengthReceive, this, &FFmpegWidget::fileLengthReceive);
    connect(thread, &FFmpegThread::filePositionReceive, this, &FFmpegWidget::filePositionReceive);
    connect(thread, &FFmpegThread::fileVolumeReceive, this, &FFmpegWidget::fileVolumeReceive);
    // The frame is the thread's, valid only while the signal is emitted: the
    // widget's signal is raised on the decode thread too.
    connect(thread, &FFmpegThread::receiveFrame, this, &FFmpegWidget::receiveFrame, Qt::DirectConnection);
    // A raw frame stays the thread's: it is referenced on the decode thread
    // and the reference is shown (and released) on the GUI thread.
    connect(
        thread, &FFmpegThread::receiveFrame, this,
        [this](AVFrame* frame) {
            AVFrame* own = frame ? FF().av_frame_clone(frame) : nullptr;
            if (!own)
                return;
            QMetaObject::invokeMethod(
                this,
                [this, own] {
                    AVFrame* f = own;
                    updateFrame(f);
                    FF().av_frame_free(&f);
                },
                Qt::QueuedConnection);
        },
        Qt::DirectConnection);
    // The picture size became known or changed: the window frame lays the
    // widget out again.
    connect(thread, &FFmpegThread::videoSizeChanged, this, &FFmpegWidget::triggerResizeEvent);
}

// ---------------------------------------------------------------------------
// Playback control

void FFmpegWidget::open()
{
    openTimer->stop();
    stateText.clear();
    image = QImage();
    update();

    // A still image is shown without the decode thread.
    const QString url = thread->getUrl();
    QImage still;
    if (!url.isEmpty() && !url.contains(QStringLiteral("://")) && still.load(url)) {
        image = still;
        update();
        return;
    }
    if (thread->isRunning())
        return;
    runOnlyAudio = false;
    glPictures = renderMode == RenderOpenGL || (renderMode == RenderAuto && HardwareOpenGL());
    updatePictureTarget();
    thread->play();
    thread->start();
    if (checkLive)
        timerCheck->start();
    setProperty("isPause", false);
}

void FFmpegWidget::close()
{
    openTimer->stop();
    timerCheck->stop();
    stopThread();
    thread->mailbox()->clear();
    if (glPictures)
        hideRenderers();
    stateText.clear();
    recordNotice.clear();
    image = QImage();
    pictureSize = QSize();
    noticesChanged();
}

void FFmpegWidget::reopenOn(const QString& url, int delayOpen)
{
    close();
    updatePlayerSettings([&url](PlayerSettings& s) { s.url = url; });
    if (isDrag)
        emit fileDrag(url);
    if (delayOpen <= 0)
        open();
    else
        openTimer->start(delayOpen);
}

void FFmpegWidget::restart(const QString& url, int delayOpen)
{
    reopenOn(url, delayOpen);
}

void FFmpegWidget::clear()
{
    image = QImage();
    update();
}

void FFmpegWidget::pause()
{
    if (property("isPause").toBool())
        return;
    thread->pause();
    setProperty("isPause", true);
}

void FFmpegWidget::next()
{
    if (!property("isPause").toBool())
        return;
    thread->next();
    setProperty("isPause", false);
}

void FFmpegWidget::snap(const QString& fileName)
{
    if (thread->getCallback()) {
        // The picture at the stream's own size, from the latest decoded
        // frame; the shown picture when there is none (a still image).
        QImage full = thread->mailbox()->fullPicture();
        if (full.isNull())
            full = image;
        if (!full.isNull())
            saveSnapshot(full, fileName);
        return;
    }
    setProperty("fileName", fileName);
    thread->snap();
}

void FFmpegWidget::startSave()
{
    if (!recordNotice.isEmpty()) {
        recordNotice.clear();
        noticesChanged();
    }
    // The status is the user's request; a start that fails takes it back
    // (recordingNotStarted), also when it fails right here.
    saveStatus = true;
    thread->initSave();
}

void FFmpegWidget::stopSave()
{
    endRecording();
}

void FFmpegWidget::endRecording()
{
    // Ended for good: the settings no longer ask for a recording, so no
    // later opening of the stream (a reconnect, full screen) starts one.
    saveStatus = false;
    updatePlayerSettings([](PlayerSettings& s) { s.saveFile = false; });
    thread->stopSave();
}

void FFmpegWidget::recordingNotStarted()
{
    if (!saveStatus)
        return;
    endRecording();
    recordNotice = tr("Recording could not start");
    noticesChanged();
    emit recordingFailed();
}

void FFmpegWidget::recordingBroke(int code, const QString& text)
{
    // Ended for good, as a stop does: the menu offers a new start.
    if (saveStatus)
        endRecording();
    recordNotice = tr("Recording stopped: %1").arg(WriteFailureText(code, text));
    noticesChanged();
    emit recordingStopped(recordNotice);
}

QString FFmpegWidget::WriteFailureText(int code, const QString& text)
{
    switch (code) {
    case AVERROR(ENOSPC):
    case AVERROR(EDQUOT):
        return tr("the disk is full");
    case AVERROR(EFBIG):
        return tr("the file is too large");
    case AVERROR(EACCES):
    case AVERROR(EPERM):
    case AVERROR(EROFS):
        return tr("the folder cannot be written");
    case AVERROR(EIO):
        return tr("the disk reported an error");
    default:
        break;
    }
    return text.isEmpty() ? tr("the file could not be written") : text;
}

bool FFmpegWidget::setCPUDecoder(bool bCPUDecoder)
{
    cpuDecoder = bCPUDecoder;
    return true;
}

bool FFmpegWidget::getCPUDecoder() const
{
    return thread->getHardware() == QLatin1String("none") ? true : cpuDecoder;
}

void FFmpegWidget::triggerResizeEvent()
{
    // Any thread: the frame's signal is raised on the frame's own thread.
    if (parentWindow)
        QMetaObject::invokeMethod(parentWindow, "TriggerResizeEvent", Qt::QueuedConnection);
}

void FFmpegWidget::setLastStreamId(int nStreamId)
{
    lastStreamId = nStreamId;
    lastStreamIdSetSince = true;
}

QImage FFmpegWidget::getImage()
{
    thread->snap();
    // On the OpenGL path no image is shown: the latest frame converted.
    return image.isNull() ? thread->mailbox()->fullPicture() : image.copy();
}

QPixmap FFmpegWidget::getPixmap()
{
    return grab();
}

// ---------------------------------------------------------------------------
// The decode thread's signals

void FFmpegWidget::playStart()
{
    // The stream that plays: a reconnect continues on it unless a caller
    // names another stream from now on.
    const RtspUrlConfig played(thread->getUrl());
    playedStreamId = thread->getUrl().startsWith(QLatin1String("rtsp://"), Qt::CaseInsensitive) &&
                             !WithStream(thread->getUrl(), played.getStream()).isEmpty()
                         ? played.getStream()
                         : 0;
    lastStreamIdSetSince = false;

    runOnlyAudio = thread->getOnlyAudio();
    if (runOnlyAudio || thread->getCallback())
        return;
    // Raw frames: the renderers show them.
    ensureRenderers();
    timerUpdate->start();
    if (thread->getHardware() == QLatin1String("none"))
        yuvWidget->show();
    else
        nv12Widget->show();
    if (!fillImage) {
        setAutoFillBackground(true);
        QPalette pal = palette();
        pal.setColor(QPalette::All, QPalette::Window, Qt::black);
        setPalette(pal);
    }
    updatePaintOpacity();
    resizeEvent(nullptr);
}

void FFmpegWidget::playError()
{
    const int error = thread->getLastError();
    if (FFmpegThread::isLibraryError(error)) {
        stateText = tr("FFmpeg libraries could not be loaded: %1").arg(QString::fromLocal8Bit(fflib::LoadError().c_str()));
    } else {
        stateText = FFmpegThread::isAuthError(error) ? tr("Authentication failed") : tr("Connection failed");
    }
    // A recording asked for while the stream connected never started.
    recordingNotStarted();
    update();
    emit receivePlayError();
}

void FFmpegWidget::playFinsh()
{
    // (The thread has released its streams by now: whether the run had
    // video was noted when it started.)
    if (runOnlyAudio || isDrag)
        return;
    if (thread->getCallback() || !yuvWidget) {
        image = QImage();
        if (glPictures)
            hideRenderers();
    } else {
        image = QImage();
        update();
        timerUpdate->stop();
        if (thread->getHardware() == QLatin1String("none")) {
            yuvWidget->clear();
            yuvWidget->hide();
        } else {
            nv12Widget->clear();
            nv12Widget->hide();
        }
        if (!fillImage)
            setAutoFillBackground(false);
    }
    updatePaintOpacity();
    // Decoding kept failing (or the live view switched the decoder): reopen
    // with the decoder asked for.
    if (thread->getChangeHardwareFlag() && !thread->isRunning()) {
        const QString hardware = thread->getChangeHardwareName();
        updatePlayerSettings([&hardware](PlayerSettings& s) { s.hardware = hardware; });
        open();
        updatePlayerSettings([](PlayerSettings& s) { s.changeHardwareFlag = false; });
    }
}

void FFmpegWidget::takePicture()
{
    PictureMailbox::Picture picture;
    if (!thread->mailbox()->take(&picture))
        return;
    if (picture.frame) {
        pictureSize = picture.source;
        emit pictureArrived();
        showGlFrame(picture.frame);
        FF().av_frame_free(&picture.frame);
        return;
    }
    if (picture.image.isNull())
        return;
    pictureSize = picture.source;
    emit pictureArrived();
    emit receiveImage(picture.image);
    // A picture the renderers cannot draw comes as an image: it is painted
    // instead of them.
    if (glPictures && yuvWidget && (yuvWidget->isVisible() || nv12Widget->isVisible()))
        hideRenderers();
    updateImage(picture.image);
}

void FFmpegWidget::showGlFrame(AVFrame* frame)
{
    if (!drawImage || property("isPause").toBool() || !isVisible() || !thread->getIsPlaying())
        return;
    ensureRenderers();
    const bool nv12 = frame->format == AV_PIX_FMT_NV12;
    GlFrameWidget* shown = nv12 ? static_cast<GlFrameWidget*>(nv12Widget) : yuvWidget;
    GlFrameWidget* other = nv12 ? static_cast<GlFrameWidget*>(yuvWidget) : nv12Widget;
    if (other->isVisible()) {
        other->clear();
        other->hide();
    }
    // Placed first: placing empties the renderers.
    if (!shown->isVisible()) {
        placeRenderers();
        shown->show();
        updatePaintOpacity();
    }
    const bool ok = nv12 ? nv12Widget->showFrame(frame) : yuvWidget->showFrame(frame);
    if (!ok)
        return;
    image = QImage();
}

void FFmpegWidget::hideRenderers()
{
    if (!yuvWidget)
        return;
    yuvWidget->clear();
    yuvWidget->hide();
    nv12Widget->clear();
    nv12Widget->hide();
    updatePaintOpacity();
}

bool FFmpegWidget::HardwareOpenGL()
{
    static const bool hardware = [] {
        const QString platform = QGuiApplication::platformName();
        if (platform == QLatin1String("offscreen") || platform == QLatin1String("minimal") ||
            platform == QLatin1String("vnc"))
            return false;
        QOpenGLContext context;
        if (!context.create() || context.format().profile() == QSurfaceFormat::CoreProfile)
            return false;
        QOffscreenSurface surface;
        surface.setFormat(context.format());
        surface.create();
        if (!surface.isValid() || !context.makeCurrent(&surface))
            return false;
        const auto* text = reinterpret_cast<const char*>(context.functions()->glGetString(GL_RENDERER));
        const QString renderer = QString::fromLatin1(text ? text : "").toLower();
        context.doneCurrent();
        // Mesa's rasterisers draw on the processor: images are cheaper then.
        return !renderer.isEmpty() && !renderer.contains(QLatin1String("llvmpipe")) &&
               !renderer.contains(QLatin1String("softpipe")) && !renderer.contains(QLatin1String("swrast")) &&
               !renderer.contains(QLatin1String("software"));
    }();
    return hardware;
}

QSize FFmpegWidget::paintBox() const
{
    const qreal ratio = paintWidget ? paintWidget->devicePixelRatioF() : devicePixelRatioF();
    const int b = borderWidth;
    return QSize(qRound(qMax(0, width() - b) * ratio), qRound(qMax(0, height() - b) * ratio));
}

void FFmpegWidget::updatePictureTarget()
{
    if (!thread)
        return;
    PictureMailbox::Target target;
    target.box = paintBox();
    target.keepAspect = !fillImage;
    target.wantFrame = glPictures;
    target.ratio = paintWidget ? paintWidget->devicePixelRatioF() : devicePixelRatioF();
    thread->mailbox()->setTarget(target);
}

void FFmpegWidget::updateImage(const QImage& picture)
{
    if (!drawImage || property("isPause").toBool() || !isVisible() || !thread->getIsPlaying())
        return;
    image = copyImage ? picture.copy() : picture;
    updatePaintOpacity();
    // Grouped with the other video windows' new pictures.
    PicturePaintPacer::Update(this);
}

void FFmpegWidget::updateFrame(AVFrame* frame)
{
    if (!drawImage || property("isPause").toBool() || !frame || !yuvWidget)
        return;
    if (!yuvWidget->isVisible() && !nv12Widget->isVisible())
        return;
    if (!thread->getIsPlaying())
        return;
    // The renderer takes its own reference to the frame's buffers, so the
    // frame may be released by the decode thread meanwhile.
    if (thread->getHardware() == QLatin1String("none"))
        yuvWidget->showFrame(frame);
    else
        nv12Widget->showFrame(frame);
}

void FFmpegWidget::snapImage(const QImage& picture)
{
    if (picture.isNull())
        return;
    saveSnapshot(picture, property("fileName").toString());
}

void FFmpegWidget::saveSnapshot(const QImage& picture, const QString& fileName)
{
    QImageWriter writer(fileName, "jpg");
    if (writer.write(picture)) {
        if (!snapNotice.isEmpty()) {
            snapNotice.clear();
            noticesChanged();
        }
        return;
    }
    // The writer's own words for a file it could not open are its device's:
    // the folder is named instead.
    const QString folder = QDir::toNativeSeparators(QFileInfo(fileName).absolutePath());
    snapshotFailed(writer.error() == QImageWriter::DeviceError
                       ? tr("the folder %1 cannot be written").arg(folder)
                       : writer.errorString());
}

QStringList FFmpegWidget::notices() const
{
    QStringList shown;
    for (const QString& notice : {recordNotice, snapNotice}) {
        if (!notice.isEmpty())
            shown.append(notice);
    }
    return shown;
}

void FFmpegWidget::noticesChanged()
{
    // Painted shortened in a small window: the whole text on the mouse.
    setToolTip(notices().join(QLatin1Char('\n')));
    update();
}

void FFmpegWidget::snapshotFailed(const QString& why)
{
    snapNotice = tr("Snapshot could not be saved: %1").arg(why);
    noticesChanged();
    emit snapshotNotSaved(snapNotice);
}

QString FFmpegWidget::WithStream(const QString& url, int stream)
{
    if (!url.startsWith(QLatin1String("rtsp://"), Qt::CaseInsensitive))
        return url;
    RtspUrlConfig config(url);
    config.setStream(stream);
    const QString rebuilt = config.getUrl();
    // An address that is not a camera's stream address is kept as it is.
    return rebuilt.isEmpty() ? url : rebuilt;
}

void FFmpegWidget::restartPlay()
{
    const QString url = thread->getUrl();
    if (url.isEmpty())
        return;
    endRecording();
    const int stream = !lastStreamIdSetSince && playedStreamId > 0 ? playedStreamId : lastStreamId;
    reopenOn(WithStream(url, stream), 100);
}

void FFmpegWidget::checkVideo()
{
    const QDateTime now = QDateTime::currentDateTime();
    if (thread->getLastTime().secsTo(now) < timeout)
        return;
    reopenOn(thread->getUrl(), 100);
}
