// FFmpegWidget: playback. The decode thread, its signals, opening and
// closing, reconnects and the liveness check, the picture path of the paint
// and the geometry of the renderers.
#include "ffmpegwidget.h"

#include "ffmpegthread.h"
#include "nv12widget.h"
#include "picturemailbox.h"
#include "picturepaintpacer.h"
#include "rtspurlconfig.h"
#include "yuvwidget.h"

#include <QDir>
#include <QEvent>
#include <QGuiApplication>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QPainter>
#include <QTimer>

extern "C" {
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
    flowPanel->raise();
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
            AVFrame* own = frame ? av_frame_clone(frame) : nullptr;
            if (!own)
                return;
            QMetaObject::invokeMethod(
                this,
                [this, own] {
                    AVFrame* f = own;
                    updateFrame(f);
                    av_frame_free(&f);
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
    image = QImage();
    pictureSize = QSize();
    update();
}

void FFmpegWidget::reopenOn(const QString& url, int delayOpen)
{
    close();
    setUrl(url);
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
            full.save(fileName, "jpg");
        return;
    }
    setProperty("fileName", fileName);
    thread->snap();
}

void FFmpegWidget::startSave()
{
    saveStatus = true;
    thread->initSave();
}

void FFmpegWidget::stopSave()
{
    saveStatus = false;
    thread->stopSave();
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
// Pass-through

void FFmpegWidget::setPlayerSettings(const PlayerSettings& settings)
{
    playerSettings = settings;
    thread->setSettings(settings);
}

// The one-value setters: the field of the kept settings, then the thread.
void FFmpegWidget::setUrl(const QString& url)
{
    playerSettings.url = url;
    thread->setUrl(url);
}
void FFmpegWidget::setHardware(const QString& hardware)
{
    playerSettings.hardware = hardware;
    thread->setHardware(hardware);
}
void FFmpegWidget::setTransport(const QString& transport)
{
    playerSettings.transport = transport;
    thread->setTransport(transport);
}
void FFmpegWidget::setImageFlag(int imageFlag)
{
    playerSettings.imageFlag = imageFlag;
    thread->setImageFlag(FFmpegThread::ImageFlag(imageFlag));
}
void FFmpegWidget::setOption(const char* key, const char* value)
{
    if (!key || !value)
        return;
    playerSettings.options.append(qMakePair(QByteArray(key), QByteArray(value)));
    thread->setOption(key, value);
}
void FFmpegWidget::setCallback(bool callback)
{
    playerSettings.callback = callback;
    thread->setCallback(callback);
}
void FFmpegWidget::setReadTime(int readTime)
{
    playerSettings.readTime = readTime;
    thread->setReadTime(readTime);
}
void FFmpegWidget::setCheckTime(int checkTime)
{
    playerSettings.checkTime = checkTime;
    thread->setCheckTime(checkTime);
}
void FFmpegWidget::setCheckConn(bool checkConn)
{
    playerSettings.checkConn = checkConn;
    thread->setCheckConn(checkConn);
}
void FFmpegWidget::setPlayRepeat(bool playRepeat)
{
    playerSettings.playRepeat = playRepeat;
    thread->setPlayRepeat(playRepeat);
}
void FFmpegWidget::setPlayAudio(bool playAudio)
{
    playerSettings.playAudio = playAudio;
    thread->setPlayAudio(playAudio);
}
void FFmpegWidget::setMultiMode(bool multiMode, int videoWidth, int videoHeight)
{
    playerSettings.multiMode = multiMode;
    playerSettings.multiWidth = videoWidth;
    playerSettings.multiHeight = videoHeight;
    thread->setMultiMode(multiMode, videoWidth, videoHeight);
}
void FFmpegWidget::setInterval(int interval)
{
    if (interval > 0)
        playerSettings.interval = interval;
    thread->setInterval(interval);
}
void FFmpegWidget::setVideoFps(int videoFps)
{
    if (videoFps > 0)
        playerSettings.videoFps = double(videoFps);
    thread->setVideoFps(double(videoFps));
}
void FFmpegWidget::setSleepTime(int sleepTime)
{
    if (sleepTime > 0)
        playerSettings.sleepTime = sleepTime;
    thread->setSleepTime(sleepTime);
}
void FFmpegWidget::setChangeHardwareFlag(bool bFlag)
{
    playerSettings.changeHardwareFlag = bFlag;
    thread->setChangeHardwareFlag(bFlag);
}
void FFmpegWidget::setChangeHardwareName(const QString& hardwareName)
{
    playerSettings.changeHardwareName = hardwareName;
    thread->setChangeHardwareName(hardwareName);
}
void FFmpegWidget::setPosition(qlonglong position)
{
    thread->setPosition(qint64(position));
}
void FFmpegWidget::setRate(float rate)
{
    thread->setRate(rate);
}
void FFmpegWidget::setMuted(bool muted)
{
    playerSettings.muted = muted;
    thread->setMuted(muted);
}
void FFmpegWidget::setVolume(int volume)
{
    playerSettings.volume = qBound(0, volume, 100);
    thread->setVolume(volume);
}
void FFmpegWidget::setSaveMp4(bool saveMp4)
{
    playerSettings.saveMp4 = saveMp4;
    thread->setSaveMp4(saveMp4);
}
void FFmpegWidget::setSaveFile(bool saveFile)
{
    playerSettings.saveFile = saveFile;
    thread->setSaveFile(saveFile);
}
void FFmpegWidget::setSaveInterval(int saveInterval)
{
    playerSettings.saveInterval = saveInterval;
    thread->setSaveInterval(saveInterval);
}
void FFmpegWidget::setFileFlag(const QString& fileFlag)
{
    playerSettings.fileFlag = fileFlag;
    thread->setFileFlag(fileFlag);
}
void FFmpegWidget::setFileName(const QString& fileName)
{
    playerSettings.fileName = fileName;
    thread->setFileName(fileName);
}
void FFmpegWidget::setSaveTime(const QDateTime& saveTime)
{
    playerSettings.saveTime = saveTime;
    thread->setSaveTime(saveTime);
}
void FFmpegWidget::setSavePath(const QString& savePath)
{
    QDir dir(savePath);
    if (!savePath.isEmpty() && !dir.exists())
        QDir().mkdir(savePath);
    playerSettings.savePath = savePath;
    thread->setSavePath(savePath);
}

QString FFmpegWidget::getUrl() const { return thread->getUrl(); }
QDateTime FFmpegWidget::getLastTime() const { return thread->getLastTime(); }
bool FFmpegWidget::getCallback() const { return thread->getCallback(); }
bool FFmpegWidget::getIsPlaying() const { return thread->getIsPlaying(); }
bool FFmpegWidget::getIsRtsp() const { return thread->getIsRtsp(); }
bool FFmpegWidget::getIsUsbCamera() const { return thread->getIsUsbCamera(); }
int FFmpegWidget::getVideoWidth() const { return thread->getVideoWidth(); }
int FFmpegWidget::getVideoHeight() const { return thread->getVideoHeight(); }
qint64 FFmpegWidget::getLength() const { return thread->getLength(); }
qint64 FFmpegWidget::getPosition() const { return thread->getPosition(); }
double FFmpegWidget::getRate() const { return thread->getRate(); }
bool FFmpegWidget::getMuted() const { return thread->getMuted(); }
int FFmpegWidget::getVolume() const { return thread->getVolume(); }
QString FFmpegWidget::getHardware() const { return thread->getHardware(); }
bool FFmpegWidget::getChangeHardwareFlag() const { return thread->getChangeHardwareFlag(); }
QString FFmpegWidget::getChangeHardwareName() const { return thread->getChangeHardwareName(); }

// ---------------------------------------------------------------------------
// The decode thread's signals

void FFmpegWidget::playStart()
{
    // The stream that plays: a reconnect continues on it unless a caller
    // names another stream from now on.
    const RtspUrlConfig played(thread->getUrl());
    playedStreamId = thread->getUrl().startsWith(QLatin1String("rtsp://"), Qt::CaseInsensitive) &&
                             !withStream(thread->getUrl(), played.getStream()).isEmpty()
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
    stateText = FFmpegThread::isAuthError(thread->getLastError()) ? tr("Authentication failed")
                                                                  : tr("Connection failed");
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
        setHardware(thread->getChangeHardwareName());
        open();
        setChangeHardwareFlag(false);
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
        av_frame_free(&picture.frame);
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
    PicturePaintPacer::update(this);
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
    picture.save(property("fileName").toString(), "jpg");
}

QString FFmpegWidget::withStream(const QString& url, int stream)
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
    saveStatus = false;
    thread->stopSave();
    const int stream = !lastStreamIdSetSince && playedStreamId > 0 ? playedStreamId : lastStreamId;
    reopenOn(withStream(url, stream), 100);
}

void FFmpegWidget::checkVideo()
{
    const QDateTime now = QDateTime::currentDateTime();
    if (thread->getLastTime().secsTo(now) < timeout)
        return;
    reopenOn(thread->getUrl(), 100);
}

// ---------------------------------------------------------------------------
// Painting and geometry

bool FFmpegWidget::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == paintWidget && event->type() == QEvent::Paint) {
        QPainter painter(paintWidget);
        painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
        if (thread->getIsInit()) {
            if (drawImage) {
                drawImg(painter, image);
                drawOverlays(painter);
            }
        } else {
            if (image.isNull()) {
                if (!isDrag)
                    drawBg(painter);
            } else {
                drawImg(painter, image);
            }
            drawOverlays(painter);
        }
    }
    return QWidget::eventFilter(watched, event);
}

// While the widget's background is a solid fill and no OpenGL renderer
// shows, the widget fills its background itself (paintEvent), only where
// the picture painted over it leaves it visible: Qt's own fill would write
// every pixel of the widget once more for each picture.
void FFmpegWidget::updatePaintOpacity()
{
    const QBrush fill = palette().brush(backgroundRole());
    const bool renderers = yuvWidget && (yuvWidget->isVisible() || nv12Widget->isVisible());
    const bool own = autoFillBackground() && fill.style() == Qt::SolidPattern && fill.isOpaque() && !renderers;
    if (testAttribute(Qt::WA_OpaquePaintEvent) != own)
        setAttribute(Qt::WA_OpaquePaintEvent, own);
}

// The widget's fill (see updatePaintOpacity), left out where the surface
// over the widget paints a picture pixel for pixel.
void FFmpegWidget::fillBackground(QPainter& painter) const
{
    const bool picture = thread->getIsInit() ? drawImage : !image.isNull();
    const QRect covered = picture ? pictureRect(image) : QRect();
    painter.save();
    if (covered.isValid())
        painter.setClipRegion(QRegion(rect()).subtracted(QRegion(covered)));
    painter.fillRect(rect(), palette().brush(backgroundRole()));
    painter.restore();
}

// Where drawImg() draws this picture pixel for pixel (an opaque picture made
// at the size painted), else an empty rectangle (a picture scaled while
// painting).
QRect FFmpegWidget::pictureRect(const QImage& img) const
{
    // (A picture with transparency lets what lies under it show.)
    if (img.isNull() || img.hasAlphaChannel())
        return QRect();
    const int w = width(), h = height(), b = borderWidth;
    const qreal ratio = paintWidget ? paintWidget->devicePixelRatioF() : devicePixelRatioF();
    if (img.devicePixelRatio() != ratio)
        return QRect();
    const auto exact = [ratio](const QImage& picture, const QSize& logical) {
        return qAbs(picture.width() - qRound(logical.width() * ratio)) <= 1 &&
               qAbs(picture.height() - qRound(logical.height() * ratio)) <= 1;
    };
    QPoint at;
    if (fillImage) {
        const QRect target(b / 2, b / 2, w - b, h - b);
        if (!exact(img, target.size()))
            return QRect();
        at = target.topLeft();
    } else {
        const QSize size = img.size().scaled(w - b, h - b, Qt::KeepAspectRatio);
        if (size.isEmpty() || !exact(img, size))
            return QRect();
        at = QPoint((w - 1) / 2 - size.width() / 2, (h - 1) / 2 - size.height() / 2);
    }
    // The image's own size in the widget's pixels: whole pixels only.
    const QSize logical(int(img.width() / ratio), int(img.height() / ratio));
    return QRect(at, logical);
}

void FFmpegWidget::drawImg(QPainter& painter, const QImage& img) const
{
    if (img.isNull())
        return;
    const int w = width(), h = height(), b = borderWidth;
    const qreal ratio = paintWidget ? paintWidget->devicePixelRatioF() : devicePixelRatioF();
    // A picture the decode thread made at the size painted is drawn pixel
    // for pixel; any other (a still image, or a picture made before a
    // resize) is scaled here.
    const auto exact = [ratio](const QImage& picture, const QSize& logical) {
        return qAbs(picture.width() - qRound(logical.width() * ratio)) <= 1 &&
               qAbs(picture.height() - qRound(logical.height() * ratio)) <= 1;
    };
    if (fillImage) {
        // Scaled to fit, then stretched into the rectangle: the picture
        // stretched into it, drawn in one smooth step.
        const QRect target(b / 2, b / 2, w - b, h - b);
        if (exact(img, target.size()) && img.devicePixelRatio() == ratio) {
            painter.drawImage(target.topLeft(), img);
            return;
        }
        painter.drawImage(target, img);
        return;
    }
    const QSize size = img.size().scaled(w - b, h - b, Qt::KeepAspectRatio);
    if (size.isEmpty())
        return;
    const QPoint at((w - 1) / 2 - size.width() / 2, (h - 1) / 2 - size.height() / 2);
    if (exact(img, size) && img.devicePixelRatio() == ratio) {
        painter.drawImage(at, img);
        return;
    }
    const QImage scaled = img.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    painter.drawImage(at, scaled);
}

void FFmpegWidget::drawBg(QPainter& painter) const
{
    painter.save();
    // In a window frame the text stands on the frame's black fill, whatever
    // text colour the skin gives.
    const QColor text = windowDelegate ? QColor(Qt::white) : palette().color(QPalette::WindowText);
    if (!stateText.isEmpty()) {
        painter.setFont(font());
        painter.setPen(text);
        painter.drawText(rect(), Qt::AlignCenter, stateText);
    } else if (bgImage.isNull()) {
        painter.setFont(font());
        painter.setPen(text);
        painter.drawText(rect(), Qt::AlignCenter, bgText);
    } else {
        const int w = width(), h = height();
        painter.drawImage(QPoint((w - 1) / 2 - bgImage.width() / 2, (h - 1) / 2 - bgImage.height() / 2), bgImage);
    }
    painter.restore();
}

void FFmpegWidget::drawBorder(QPainter& painter) const
{
    painter.save();
    if (borderWidth > 0)
        painter.setPen(QPen(hasFocus() ? focusColor : borderColor, borderWidth));
    else
        painter.setPen(Qt::NoPen);
    if (bgColor != QColor(Qt::transparent))
        painter.setBrush(bgColor);
    else
        painter.setBrush(Qt::NoBrush);
    painter.drawRect(rect());
    painter.restore();
}

void FFmpegWidget::drawOSD(QPainter& painter, bool visible, int fontSize, const QString& text,
                           const QColor& color, const QImage& osdImage, OSDFormat format,
                           OSDPosition position) const
{
    if (!visible)
        return;
    const int w = width(), h = height(), b = borderWidth;
    const QRect area(2 * b, 2 * b, w - 5 * b, h - 5 * b);
    painter.save();
    if (format == OSDFormat_Image) {
        const bool left = position == OSDPosition_Left_Top || position == OSDPosition_Left_Bottom;
        const bool top = position == OSDPosition_Left_Top || position == OSDPosition_Right_Top;
        const int x = left ? 2 * b : w - 5 * b - osdImage.width();
        const int y = top ? 2 * b : h - 5 * b - osdImage.height();
        painter.drawImage(QPoint(x, y), osdImage);
    } else {
        QFont f = font();
        f.setPixelSize(fontSize);
        painter.setFont(f);
        painter.setPen(color);
        Qt::Alignment align;
        switch (position) {
        case OSDPosition_Left_Top: align = Qt::AlignLeft | Qt::AlignTop; break;
        case OSDPosition_Left_Bottom: align = Qt::AlignLeft | Qt::AlignBottom; break;
        case OSDPosition_Right_Top: align = Qt::AlignRight | Qt::AlignTop; break;
        default: align = Qt::AlignRight | Qt::AlignBottom; break;
        }
        const QDateTime now = QDateTime::currentDateTime();
        QString shown = text;
        if (format == OSDFormat_Date)
            shown = now.toString(QStringLiteral("yyyy-MM-dd"));
        else if (format == OSDFormat_Time)
            shown = now.toString(QStringLiteral("HH:mm:ss"));
        else if (format == OSDFormat_DateTime)
            shown = now.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        painter.drawText(area, int(align), shown);
    }
    painter.restore();
}

void FFmpegWidget::placeRenderers()
{
    const int w = width(), h = height(), b = borderWidth;
    if (flowPanel)
        flowPanel->setGeometry(b, b, w - 2 * b, 20);
    QRect r(b / 2, b / 2, w - b, h - b);
    const int vw = thread ? thread->getVideoWidth() : 0;
    const int vh = thread ? thread->getVideoHeight() : 0;
    if (!fillImage && vw > 0 && vh > 0) {
        const QSize s = QSize(vw, vh).scaled(w - 2 * (b / 2), h - 2 * (b / 2), Qt::KeepAspectRatio);
        r = QRect((w - 1) / 2 - s.width() / 2, (h - 1) / 2 - s.height() / 2, s.width(), s.height());
    }
    if (yuvWidget) {
        yuvWidget->clear();
        yuvWidget->setGeometry(r);
        nv12Widget->clear();
        nv12Widget->setGeometry(r);
    }
    if (paintWidget)
        paintWidget->setGeometry(0, 0, w, h);
}

// ---------------------------------------------------------------------------
// Properties that repaint

void FFmpegWidget::setBorderWidth(int width)
{
    borderWidth = width;
    updatePictureTarget();
    update();
}
void FFmpegWidget::setFillImage(bool on)
{
    fillImage = on;
    updatePictureTarget();
}
void FFmpegWidget::setBorderColor(const QColor& color)
{
    borderColor = color;
    update();
}
void FFmpegWidget::setFocusColor(const QColor& color)
{
    focusColor = color;
    update();
}
void FFmpegWidget::setBgColor(const QColor& color)
{
    bgColor = color;
    update();
}
void FFmpegWidget::setBgText(const QString& text)
{
    bgText = text;
    update();
}
void FFmpegWidget::setBgImage(const QImage& picture)
{
    bgImage = picture;
    update();
}
void FFmpegWidget::setOSD1Visible(bool visible)
{
    osd1Visible = visible;
    update();
}
void FFmpegWidget::setOSD1FontSize(int size)
{
    osd1FontSize = size;
    update();
}
void FFmpegWidget::setOSD1Text(const QString& text)
{
    osd1Text = text;
    update();
}
void FFmpegWidget::setOSD1Color(const QColor& color)
{
    osd1Color = color;
    update();
}
void FFmpegWidget::setOSD1Format(OSDFormat format)
{
    osd1Format = format;
    update();
}
void FFmpegWidget::setOSD1Position(OSDPosition position)
{
    osd1Position = position;
    update();
}
void FFmpegWidget::setOSD2Visible(bool visible)
{
    osd2Visible = visible;
    update();
}
void FFmpegWidget::setOSD2FontSize(int size)
{
    osd2FontSize = size;
    update();
}
void FFmpegWidget::setOSD2Text(const QString& text)
{
    osd2Text = text;
    update();
}
void FFmpegWidget::setOSD2Color(const QColor& color)
{
    osd2Color = color;
    update();
}
void FFmpegWidget::setOSD2Image(const QImage& picture)
{
    osd2Image = picture;
    update();
}
void FFmpegWidget::setOSD2Format(OSDFormat format)
{
    osd2Format = format;
    update();
}
void FFmpegWidget::setOSD2Position(OSDPosition position)
{
    osd2Position = position;
    update();
}
