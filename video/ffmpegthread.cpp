// The decode thread: settings, opening, the read loop and the release of a
// playback run. Video decoding is in ffmpegthread_video.cpp, audio in
// ffmpegthread_audio.cpp, recording in ffmpegthread_save.cpp.
#include "video/ffmpegthread.h"
#include "video/fflib.h"

#include "video/ffmpegsync.h"
#include "video/freedmemory.h"
#include "video/ffmpegthread_p.h"
#include "video/rtspurlconfig.h"

#include <optional>

#include <QCoreApplication>
#include <QDebug>
#include <QEventLoop>
#include <QTcpSocket>
#include <QTimer>
#include <QUrl>
#include <QVariant>

namespace {

QMutex& InitMutex()
{
    static QMutex mutex;
    return mutex;
}
bool g_ffmpegReady = false;

QMutex g_staticMutex;
QString g_renderNode = QStringLiteral("/dev/dri/renderD128");
std::function<void(FFmpegThread*)> g_restartHandler;

QString ErrorText(int code)
{
    char buf[256] = {0};
    FF().av_strerror(code, buf, sizeof(buf));
    return QString::fromUtf8(buf);
}

}  // namespace

QString FFmpegThreadErrorText(int code)
{
    return ErrorText(code);
}

FFmpegThread::FFmpegThread(QObject* parent) : QThread(parent), d(new Private)
{
    d->decoder = &d->video.decoder;
    setObjectName(QStringLiteral("FFmpegThread"));
    qRegisterMetaType<AVFrame*>("AVFrame*");
    qRegisterMetaType<QList<float>>("QList<float>");

    d->demux.touch();
    // A fresh thread records into the program's folder, without an end.
    PlayerSettings& s = d->settings;
    s.savePath = QCoreApplication::applicationDirPath();
    s.fileName = QStringLiteral("%1/%2_%3.mp4")
                     .arg(s.savePath, s.fileFlag,
                          QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd-HH-mm-ss")));
    s.saveTime = QDateTime::fromString(QStringLiteral("1970-01-01 00:00:00"), QStringLiteral("yyyy-MM-dd HH:mm:ss"));

    saveTimer = new QTimer(this);
    saveTimer->setInterval(60000);
    connect(saveTimer, &QTimer::timeout, this, &FFmpegThread::saveVideo);
    seekTimer = new QTimer(this);
    seekTimer->setInterval(100);
    connect(seekTimer, &QTimer::timeout, this, [this]() { setPosition(); });

    audioSync = new FFmpegSync;
    videoSync = new FFmpegSync;
    audioSync->setType(0);
    videoSync->setType(1);
    audioSync->setThread(this);
    videoSync->setThread(this);
    connect(audioSync, &FFmpegSync::filePositionReceive, this, &FFmpegThread::filePositionReceive);
    connect(videoSync, &FFmpegSync::filePositionReceive, this, &FFmpegThread::filePositionReceive);

}

FFmpegThread::~FFmpegThread()
{
    saveTimer->stop();
    seekTimer->stop();
    if (isRunning() && !stopWait(5000)) {
        qWarning() << "FFmpegThread destroyed while its run has not ended";
    }
    delete audioSync;
    delete videoSync;
    releaseMemoryDecoder();
}

// ---- Statics

void FFmpegThread::setRenderNode(QString renderNode)
{
    QMutexLocker locker(&g_staticMutex);
    g_renderNode = renderNode;
}

QString FFmpegThread::getRenderNode()
{
    QMutexLocker locker(&g_staticMutex);
    return g_renderNode;
}

void FFmpegThread::setSoftwareRestartHandler(std::function<void(FFmpegThread*)> handler)
{
    QMutexLocker locker(&g_staticMutex);
    g_restartHandler = std::move(handler);
}

bool FFmpegThread::LoadFFmpeg()
{
    // The libraries are loaded when the first stream opens, not with the
    // program (fflib.h).
    QMutexLocker locker(&InitMutex());
    if (!g_ffmpegReady) {
        if (!fflib::Load()) {
            return false;
        }
        ffcompat::RegisterAll();
        FF().avformat_network_init();
        FF().av_log_set_level(AV_LOG_QUIET);
        g_ffmpegReady = true;
    }
    return true;
}

bool FFmpegThread::isLibraryError(int error)
{
    return error == kLibraryError;
}

bool FFmpegThread::isAuthError(int error)
{
    return error == AVERROR_HTTP_UNAUTHORIZED || error == AVERROR_HTTP_FORBIDDEN;
}

PictureMailbox* FFmpegThread::mailbox() const
{
    return &d->video.mailbox;
}

int FFmpegThread::getLastError() const
{
    return d->lastError;
}

void FFmpegThread::forceDecodeErrors(int n)
{
    d->video.decoder.forceErrors(n);
    d->memory.h264.forceErrors(n);
    d->memory.own.forceErrors(n);
}

qint64 FFmpegThread::getDecodeErrorCount() const
{
    return d->video.decodeErrorCount;
}

void FFmpegThread::setInputReader(InputReader reader)
{
    QMutexLocker locker(&d->textMutex);
    d->input.inputReader = std::move(reader);
}

void FFmpegThread::countDecodeFailure()
{
    const qint64 n = ++d->video.decodeErrorCount;
    if (n < 30) {
        return;
    }
    d->video.decodeErrorCount = 0;
    d->edit([](PlayerSettings& s) {
        s.changeHardwareFlag = true;
        s.changeHardwareName = QStringLiteral("none");
    });
    std::function<void(FFmpegThread*)> handler;
    {
        QMutexLocker locker(&g_staticMutex);
        handler = g_restartHandler;
    }
    if (handler) {
        handler(this);
    }
    // A window decoding with a hardware device reopens in software at once,
    // so a preview that no window manager watches switches as well.
    if (d->decoder->hardwareActive()) {
        d->input.reopenSoftware = true;
    }
    emit decodeErrorSwitch();
}

// ---- Lifetime

bool FFmpegThread::stopWait(int timeoutMs)
{
    stop();
    return wait(timeoutMs > 0 ? unsigned(timeoutMs) : 0u);
}

void FFmpegThread::deleteWhenFinished()
{
    saveTimer->stop();
    seekTimer->stop();
    setParent(nullptr);
    stop();
    if (!isRunning()) {
        deleteLater();
        return;
    }
    connect(this, &QThread::finished, this, &QObject::deleteLater);
    // finished() may have been emitted between the test and the connection.
    auto* poll = new QTimer(this);
    poll->setInterval(100);
    connect(poll, &QTimer::timeout, this, [this]() {
        if (isFinished()) {
            deleteLater();
        }
    });
    poll->start();
}

// ---- Control

void FFmpegThread::play()
{
    d->needInit = true;
    d->isPause = false;
}

void FFmpegThread::stop()
{
    d->tryStop = true;
}

void FFmpegThread::pause()
{
    if (!d->isRtsp && !d->isUsbCamera && !d->isPause) {
        d->isPause = true;
    }
}

void FFmpegThread::next()
{
    if (!d->isRtsp && !d->isUsbCamera && d->isPause) {
        d->isPause = false;
        audioSync->reset();
        videoSync->reset();
    }
}

void FFmpegThread::setPosition(qint64 position)
{
    if (QThread::currentThread() != thread()) {
        // The debounce timer belongs to the object's thread.
        QMetaObject::invokeMethod(this, [this, position]() { setPosition(position); }, Qt::QueuedConnection);
        return;
    }
    if (!isRunning() || d->isRtsp || d->isUsbCamera) {
        return;
    }
    d->input.position = position;
    seekTimer->stop();
    seekTimer->start();
    d->isPause = true;
    if (parent()) {
        parent()->setProperty("m_bPause", true);
    }
}

void FFmpegThread::setPosition()
{
    if (QThread::currentThread() != thread()) {
        QMetaObject::invokeMethod(this, [this]() { setPosition(); }, Qt::QueuedConnection);
        return;
    }
    seekTimer->stop();
    if (!isRunning() || d->isRtsp || d->isUsbCamera) {
        return;
    }
    // The read loop seeks between two reads (it is paused meanwhile).
    d->input.seekRequest = true;
}

// Decode thread: the seek that setPosition() asked for.
void FFmpegThread::runSeek()
{
    d->input.seekRequest = false;
    audioSync->clear();
    videoSync->clear();
    d->demux.seek(d->input.position);
    if (d->isPause) {
        d->isPause = false;
        audioSync->reset();
        videoSync->reset();
    }
    QMetaObject::invokeMethod(
        this,
        [this]() {
            if (parent()) {
                parent()->setProperty("m_bPause", false);
            }
        },
        Qt::QueuedConnection);
}

// ---- Diagnostics

void FFmpegThread::log(const QString& text) const
{
    const QString flag = d->get(&PlayerSettings::fileFlag);
    qDebug().noquote() << QTime::currentTime().toString(QStringLiteral("HH:mm:ss zzz")) << flag << text;
}

// ---- Opening

bool FFmpegThread::checkConnection()
{
    const QString url = getUrl();
    const QUrl parsed(url);
    const QString host = parsed.host();
    const int port = parsed.port(554);
    QTcpSocket socket;
    QEventLoop loop;
    QTimer timer;
    timer.setSingleShot(true);
    connect(&socket, &QTcpSocket::connected, &loop, &QEventLoop::quit);
    connect(&socket, &QAbstractSocket::errorOccurred, &loop, &QEventLoop::quit);
    connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
    socket.connectToHost(host, quint16(port), QIODevice::ReadWrite, QAbstractSocket::AnyIPProtocol);
    timer.start(qMax(0, d->get(&PlayerSettings::checkTime)));
    if (socket.state() != QAbstractSocket::ConnectedState && socket.state() != QAbstractSocket::UnconnectedState) {
        loop.exec();
    }
    const bool ok = socket.state() == QAbstractSocket::ConnectedState;
    socket.abort();
    if (!ok) {
        qDebug().noquote() << QTime::currentTime().toString(QStringLiteral("HH:mm:ss zzz")) << StreamUrlForLog(url)
                           << "connect error";
    }
    return ok;
}

bool FFmpegThread::init()
{
    if (!LoadFFmpeg()) {
        d->lastError = kLibraryError;
        log(QStringLiteral("FFmpeg libraries could not be loaded: %1")
                .arg(QString::fromLocal8Bit(fflib::LoadError().c_str())));
        return false;
    }
    // The settings as they are now serve the whole opening.
    const PlayerSettings settings = d->current();
    const QString url = settings.url;
    if (url.isEmpty()) {
        d->lastError = AVERROR(EINVAL);
        return false;
    }
    if (settings.checkConn && d->isRtsp && !checkConnection()) {
        d->lastError = AVERROR(ECONNREFUSED);
        return false;
    }
    QElapsedTimer elapsed;
    elapsed.start();
    if (!initInput(initOption(settings))) {
        return false;
    }
    // With what the input's opening decided (a device decodes in software).
    const PlayerSettings opened = d->current();
    if (!initVideo(opened) || !initAudio(opened) || !initOther()) {
        return false;
    }
    d->lastError = 0;
    log(QStringLiteral("初始化完 -> 用时: %1 秒  地址: %2")
            .arg(QString::number(double(elapsed.elapsed()) / 1000.0, 'f', 3), StreamUrlForLog(url)));
    return true;
}

// The input's share of the settings (its request); a device decodes in
// software, every opening converts pictures, an RTMP input records raw
// files.
DemuxInput::Request FFmpegThread::initOption(const PlayerSettings& settings)
{
    DemuxInput::Request request;
    request.url = settings.url;
    request.transport = settings.transport;
    request.options = settings.options;
    request.readTime = settings.readTime;
    request.checkTime = settings.checkTime;
    {
        QMutexLocker locker(&d->textMutex);
        request.reader = d->input.inputReader;
    }
    request.device = d->isUsbCamera;
    if (d->isUsbCamera) {
        request.width = d->videoWidth;
        request.height = d->videoHeight;
        request.frameRate = d->frameRate;
    }
    const bool device = d->isUsbCamera;
    const bool rtmp = request.url.startsWith(QLatin1String("rtmp"), Qt::CaseInsensitive);
    d->edit([device, rtmp](PlayerSettings& s) {
        if (device) {
            s.hardware = QStringLiteral("none");
        }
        s.callback = true;
        if (rtmp) {
            s.saveMp4 = false;
        }
    });
    return request;
}

bool FFmpegThread::initInput(const DemuxInput::Request& request)
{
    const int r = d->demux.open(request, [this](const QString& text) { log(text); });
    if (r < 0) {
        d->lastError = r;
        return false;
    }
    return true;
}

bool FFmpegThread::initOther()
{
    d->input.packet = FF().av_packet_alloc();
    if (!d->input.packet) {
        d->lastError = AVERROR(ENOMEM);
        return false;
    }
    if (d->input.videoIndex >= 0) {
        if (!d->video.decoder.allocFrames()) {
            d->lastError = AVERROR(ENOMEM);
            return false;
        }
        const int source =
            d->video.decoder.hardwareActive() ? int(AV_PIX_FMT_NV12) : int(d->video.decoder.context()->pix_fmt);
        if (source < 0) {
            d->lastError = AVERROR_INVALIDDATA;
            return false;
        }
        log(QStringLiteral("格式信息 -> 源头格式: %1  目标格式: %2").arg(source).arg(int(AV_PIX_FMT_BGRA)));
    }

    const QString url = getUrl();
    const QString formatName = QString::fromUtf8(d->demux.context()->iformat ? d->demux.context()->iformat->name : "");
    {
        QMutexLocker locker(&d->textMutex);
        d->formatName = formatName;
    }
    d->input.useSync = !(formatName == QLatin1String("rtsp") || url.endsWith(QLatin1String(".sdp")) ||
                         d->get(&PlayerSettings::imageFlag) == ImageFlag_RealTime);
    if (formatName == QLatin1String("rm")) {
        d->edit([](PlayerSettings& s) { s.hardware = QStringLiteral("none"); });
    }
    const int64_t durationUs = d->demux.context()->duration;
    d->input.duration = durationUs / 1000000;
    if (!d->isUsbCamera) {
        d->isRtsp = durationUs < 1000000;
    }
    if (!d->isRtsp && !d->isUsbCamera) {
        emit fileLengthReceive(d->input.duration * 1000);
    }
    log(QStringLiteral("文件信息 -> 格式: %1  时长: %2 秒  解码: %3")
            .arg(formatName)
            .arg(d->input.duration.load())
            .arg(getHardware()));
    if (formatName == QLatin1String("mp3")) {
        d->input.videoIndex = -1;
        initMp3();
    }
    const bool httpMp4 = url.startsWith(QLatin1String("http")) && url.endsWith(QLatin1String("mp4"));
    const bool noRecording = d->input.videoIndex < 0 || (!d->isRtsp && !d->isUsbCamera && !httpMp4);
    bool recordingRefused = false;
    d->edit([noRecording, &recordingRefused](PlayerSettings& s) {
        if (noRecording) {
            recordingRefused = s.saveFile;
            s.saveFile = false;
        }
        if (s.hardware == QLatin1String("none")) {
            s.changeHardwareFlag = false;
        }
    });
    captureRecordingParams();
    if (recordingRefused) {
        emit recordingFailed();
    }
    return true;
}

// ---- The read loop

void FFmpegThread::run()
{
    std::optional<video::DecodeRun> counted(std::in_place);
    d->input.isOpened = false;
    d->demux.restartClock();
    while (!d->tryStop) {
        if (d->needInit) {
            if (!init()) {
                emit receivePlayError();
                break;
            }
            startOpenedInput();
            continue;
        }
        if (d->input.reopenSoftware.exchange(false)) {
            // Hardware decoding kept failing: reopen at once in software.
            releaseInput();
            d->edit([](PlayerSettings& s) { s.hardware = QStringLiteral("none"); });
            d->needInit = true;
            d->demux.restartClock();
            continue;
        }
        if (d->input.seekRequest) {
            runSeek();
            continue;
        }
        if (d->isPause) {
            d->demux.touch();
            msleep(1);
            continue;
        }
        if (!d->input.isOpened || !d->demux.context()) {
            break;  // started without play(): nothing to read
        }
        if (videoSync->getPacketCount() > 99 || audioSync->getPacketCount() >= 100) {
            msleep(1);
            continue;
        }

        const int r = d->demux.read(d->input.packet);
        d->lastResult = r;
        if (!takeReadResult(r)) {
            break;
        }
        FF().av_packet_unref(d->input.packet);
    }

    QMetaObject::invokeMethod(this, "stopSave", Qt::QueuedConnection);
    msleep(1);
    releaseInput();
    resetRunState();
    d->audio.closeOutput();
    // The decoder and its pictures are gone: when this was the last run,
    // the memory they freed goes back to the system before the run is
    // reported finished.
    counted.reset();
    emit receivePlayFinsh();
}

// The run's state once init() opened the input: the recording asked for
// meanwhile, the pacing threads, and the start announced.
void FFmpegThread::startOpenedInput()
{
    d->demux.touch();
    d->isInit = d->isInit || d->input.videoIndex >= 0;
    // Open before the recording starts and before the start is
    // announced: a recording asked for while the input opened starts
    // here, one started on receivePlayStart() finds the input open.
    d->input.isOpened = true;
    d->recorder.setInputOpen(true);
    initSave();
    d->needInit = false;
    if (d->input.useSync) {
        audioSync->setTimeBase(d->input.audioTimeBase.num, d->input.audioTimeBase.den);
        videoSync->setTimeBase(d->input.videoTimeBase.num, d->input.videoTimeBase.den);
        audioSync->start();
        videoSync->start();
    }
    emit receivePlayStart();
}

// What the read loop does with a read's result r (its packet in
// d->input.packet): a packet goes to its decoder; a live stream that fails
// three reads in a row asks for a restart; a file at its end, once the
// pacing threads drained it, starts again (playRepeat) or ends. False when
// the loop ends (the packet then released).
bool FFmpegThread::takeReadResult(int r)
{
    if (r >= 0) {
        d->input.readErrorCount = 0;
        if (d->input.packet->stream_index == d->input.videoIndex) {
            decodeVideo(d->input.packet);
        } else if (d->input.packet->stream_index == d->input.audioIndex) {
            decodeAudio(d->input.packet);
        }
    } else if (d->isRtsp) {
        if (++d->input.readErrorCount >= 3) {
            d->input.readErrorCount = 0;
            FF().av_packet_unref(d->input.packet);
            emit restartPlay();
            return false;
        }
    } else if (r == AVERROR_EOF && videoSync->getPacketCount() == 0 && audioSync->getPacketCount() == 0) {
        if (!d->get(&PlayerSettings::playRepeat)) {
            FF().av_packet_unref(d->input.packet);
            return false;
        }
        repeatFromStart();
    } else if (r == AVERROR_EOF) {
        // Packets still queued: let the pacing threads drain them.
        msleep(1);
    }
    return true;
}

// A file played to its end plays again: the pacing threads start over and
// the read loop seeks to the start.
void FFmpegThread::repeatFromStart()
{
    d->input.position = 0;
    audioSync->reset();
    videoSync->reset();
    if (d->input.useSync) {
        audioSync->start();
        videoSync->start();
    }
    d->input.seekRequest = true;
    log(QStringLiteral("repeat %1").arg(StreamUrlForLog(getUrl())));
}

// Everything the run opened, in the order that keeps other threads safe:
// the pacing threads end first (they decode with the codec contexts), the
// recording is closed under its lock, then the decoders and the input go.
void FFmpegThread::releaseInput()
{
    for (FFmpegSync* sync : {audioSync, videoSync}) {
        if (sync->isRunning()) {
            sync->stop();
            sync->quit();
            if (!sync->wait(5000)) {
                log(QStringLiteral("pacing thread did not end"));
            }
        }
        sync->clear();
    }
    d->input.isOpened = false;
    d->recorder.endInput();
    checkRecording();
    d->video.converter.reset();
    d->video.swsWidth = d->video.swsHeight = 0;
    d->video.pool.clear();
    d->video.swsFormat = -1;
    FF().av_packet_free(&d->input.packet);
    d->video.decoder.release();
    d->audio.releaseDecoder();
    d->demux.close();
    d->input.videoIndex = -1;
    d->input.audioIndex = -1;
    d->isInit = false;
}

void FFmpegThread::resetRunState()
{
    d->tryStop = false;
    d->needInit = false;
    d->isPause = false;
    d->isInit = false;
    d->input.isOpened = false;
    d->input.seekRequest = false;
    d->input.reopenSoftware = false;
    d->input.useSync = true;
    d->input.readErrorCount = 0;
    d->video.frameCount = 0;
    d->videoWidth = 640;
    d->videoHeight = 480;
    d->frameRate = 0;
    d->input.rotate = 0;
    d->video.rotateRead = false;
    d->edit([](PlayerSettings& s) { s.videoFps = 0.0; });
}
