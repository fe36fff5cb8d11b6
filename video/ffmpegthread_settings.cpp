// The decode thread's settings: the getters, the one-field setters and
// the settings as one value (PlayerSettings). Everything here runs on the
// thread that owns the object, before play() unless said otherwise; the
// decode thread reads the values at its next opening (volume and mute at
// once).
#include "video/ffmpegthread.h"

#include "video/ffmpegthread_p.h"

#include <QDebug>

// ---- Getters

QString FFmpegThread::getUrl() const
{
    QMutexLocker locker(&d->textMutex);
    return d->url;
}
QString FFmpegThread::getHardware() const
{
    QMutexLocker locker(&d->textMutex);
    return d->hardware;
}
bool FFmpegThread::getCallback() const { return d->callback; }
int FFmpegThread::getReadTime() const { return d->demux.readTime(); }
int FFmpegThread::getCheckTime() const { return d->demux.checkTime(); }
qint64 FFmpegThread::getStartTime() const { return d->demux.startTime(); }
QDateTime FFmpegThread::getLastTime() const { return QDateTime::fromMSecsSinceEpoch(d->demux.lastTimeMs()); }
bool FFmpegThread::getTryOpen() const { return d->demux.tryOpen(); }
bool FFmpegThread::getTryRead() const { return d->demux.tryRead(); }
bool FFmpegThread::getTryStop() const { return d->tryStop; }
bool FFmpegThread::getIsRtsp() const { return d->isRtsp; }
bool FFmpegThread::getIsUsbCamera() const { return d->isUsbCamera; }
int FFmpegThread::getVideoWidth() const { return d->videoWidth; }
int FFmpegThread::getVideoHeight() const { return d->videoHeight; }
bool FFmpegThread::IsMjpegFormat() const { return d->input.mjpegFormat; }
bool FFmpegThread::getChangeHardwareFlag() const { return d->changeHardwareFlag; }
QString FFmpegThread::getChangeHardwareName() const
{
    QMutexLocker locker(&d->textMutex);
    return d->changeHardwareName;
}
bool FFmpegThread::getIsInit() const { return d->multiMode || d->isInit; }
bool FFmpegThread::getIsPlaying() const { return d->multiMode || isRunning(); }
bool FFmpegThread::getOnlyAudio() const { return !d->multiMode && d->input.videoIndex < 0; }
qint64 FFmpegThread::getLength() const { return d->input.duration * 1000; }
qint64 FFmpegThread::getPosition() const { return 0; }
float FFmpegThread::getRate() const { return 1.0f; }
void FFmpegThread::setRate(float) {}
int FFmpegThread::getRotate() const { return d->input.rotate; }
QString FFmpegThread::getFormatName() const
{
    QMutexLocker locker(&d->textMutex);
    return d->formatName;
}
bool FFmpegThread::getIsPause() const { return d->isPause; }
bool FFmpegThread::getRecordOpen() const { return d->recorder.isOpen(); }
QString FFmpegThread::getFileName() const
{
    QMutexLocker locker(&d->textMutex);
    return d->fileName;
}
bool FFmpegThread::getSaveFile() const { return d->saveFile; }
bool FFmpegThread::getSaveMp4() const { return d->saveMp4; }
int FFmpegThread::getSaveInterval() const { return d->saveInterval; }
bool FFmpegThread::getPlayAudio() const { return d->playAudio; }
bool FFmpegThread::getPlayRepeat() const { return d->playRepeat; }
FFmpegThread::ImageFlag FFmpegThread::getImageFlag() const { return ImageFlag(d->imageFlag.load()); }
int FFmpegThread::getInterval() const { return d->interval; }
double FFmpegThread::getVideoFps() const { return d->videoFps; }

void FFmpegThread::free(AVPacket* packet)
{
    if (packet) {
        av_packet_free(&packet);
    }
}

void FFmpegThread::free(AVFrame* frame)
{
    if (frame) {
        av_frame_free(&frame);
    }
}

// ---- Settings

PlayerSettings FFmpegThread::settings() const
{
    PlayerSettings s;
    {
        QMutexLocker locker(&d->textMutex);
        s.url = d->url;
        s.transport = d->transport;
        s.options = d->extraOptions;
        s.hardware = d->hardware;
        s.changeHardwareName = d->changeHardwareName;
        s.savePath = d->savePath;
        s.fileFlag = d->fileFlag;
        s.fileName = d->fileName;
        s.saveTime = d->saveTime;
    }
    s.readTime = d->demux.readTime();
    s.checkTime = d->demux.checkTime();
    s.checkConn = d->checkConn;
    s.playRepeat = d->playRepeat;
    s.imageFlag = d->imageFlag;
    s.callback = d->callback;
    s.multiMode = d->multiMode;
    s.multiWidth = d->videoWidth;
    s.multiHeight = d->videoHeight;
    s.interval = d->interval;
    s.videoFps = d->videoFps;
    s.sleepTime = d->sleepTime;
    s.changeHardwareFlag = d->changeHardwareFlag;
    s.playAudio = d->playAudio;
    s.volume = d->audio.volume();
    s.muted = d->audio.muted();
    s.saveFile = d->saveFile;
    s.saveMp4 = d->saveMp4;
    s.saveInterval = d->saveInterval;
    return s;
}

void FFmpegThread::setSettings(const PlayerSettings& s)
{
    setUrl(s.url);
    setTransport(s.transport);
    setReadTime(s.readTime);
    setCheckTime(s.checkTime);
    setCheckConn(s.checkConn);
    setPlayRepeat(s.playRepeat);
    {
        QMutexLocker locker(&d->textMutex);
        d->extraOptions = s.options;
    }
    setHardware(s.hardware);
    setImageFlag(ImageFlag(s.imageFlag));
    setCallback(s.callback);
    if (s.multiMode) {
        setMultiMode(true, s.multiWidth, s.multiHeight);
    } else {
        d->multiMode = false;
    }
    setInterval(s.interval);
    setVideoFps(s.videoFps);
    setSleepTime(s.sleepTime);
    setChangeHardwareFlag(s.changeHardwareFlag);
    setChangeHardwareName(s.changeHardwareName);
    setPlayAudio(s.playAudio);
    setVolume(s.volume);
    setMuted(s.muted);
    setSaveFile(s.saveFile);
    setSaveMp4(s.saveMp4);
    setSaveInterval(s.saveInterval);
    if (!s.savePath.isEmpty()) {
        setSavePath(s.savePath);
    }
    setFileFlag(s.fileFlag);
    if (!s.fileName.isEmpty()) {
        setFileName(s.fileName);
    }
    if (s.saveTime.isValid()) {
        setSaveTime(s.saveTime);
    }
}

void FFmpegThread::setUrl(QString url)
{
    QMutexLocker locker(&d->textMutex);
    d->url = url;
    if (url.isEmpty()) {
        return;
    }
    d->isRtsp = url.startsWith(QLatin1String("rtsp"), Qt::CaseInsensitive) ||
                url.startsWith(QLatin1String("rtmp"), Qt::CaseInsensitive) ||
                url.startsWith(QLatin1String("http"), Qt::CaseInsensitive);
    d->isUsbCamera = url.startsWith(QLatin1String("video")) || url.startsWith(QLatin1String("/dev/"));
    // A device may carry its capture size and rate: "device|WxH|fps".
    if (url.contains(QLatin1Char('|')) && url.contains(QLatin1Char('x'))) {
        const QStringList parts = url.split(QLatin1Char('|'));
        if (parts.size() >= 2) {
            d->url = parts.at(0);
            const QStringList size = parts.at(1).split(QLatin1Char('x'));
            d->videoWidth = size.value(0).toInt();
            d->videoHeight = size.value(1).toInt();
            locker.unlock();
            log(QStringLiteral("调整尺寸 %1").arg(parts.at(1)));
            if (parts.size() >= 3) {
                d->frameRate = parts.at(2).toInt();
                log(QStringLiteral("调整帧率 %1").arg(d->frameRate.load()));
            }
        }
    }
}

void FFmpegThread::setHardware(QString hardware)
{
    QMutexLocker locker(&d->textMutex);
    d->hardware = hardware;
}
void FFmpegThread::setTransport(QString transport)
{
    QMutexLocker locker(&d->textMutex);
    d->transport = transport;
}
void FFmpegThread::setImageFlag(FFmpegThread::ImageFlag imageFlag) { d->imageFlag = int(imageFlag); }
void FFmpegThread::setCallback(bool callback) { d->callback = callback; }
void FFmpegThread::setReadTime(int readTime) { d->demux.setReadTime(readTime); }
void FFmpegThread::setCheckTime(int checkTime) { d->demux.setCheckTime(checkTime); }
void FFmpegThread::setCheckConn(bool checkConn) { d->checkConn = checkConn; }
void FFmpegThread::setPlayRepeat(bool playRepeat) { d->playRepeat = playRepeat; }
void FFmpegThread::setPlayAudio(bool playAudio) { d->playAudio = playAudio; }
void FFmpegThread::setMultiMode(bool multiMode, int videoWidth, int videoHeight)
{
    d->multiMode = multiMode;
    d->videoWidth = videoWidth;
    d->videoHeight = videoHeight;
}
void FFmpegThread::setInterval(int interval)
{
    if (interval > 0) {
        d->interval = interval;
        d->video.frameCount = 0;
    }
}
void FFmpegThread::setVideoFps(double videoFps)
{
    if (videoFps > 0) {
        d->videoFps = videoFps;
    }
}
void FFmpegThread::setSleepTime(int sleepTime)
{
    if (sleepTime > 0) {
        d->sleepTime = sleepTime;
    }
}
void FFmpegThread::setWidget(QWidget* widget)
{
    if (widget) {
        d->widget = widget;
    }
}
void FFmpegThread::setChangeHardwareFlag(bool bFlag) { d->changeHardwareFlag = bFlag; }
void FFmpegThread::setChangeHardwareName(QString hardwareName)
{
    QMutexLocker locker(&d->textMutex);
    d->changeHardwareName = hardwareName;
}
void FFmpegThread::setOption(const char* key, const char* value)
{
    if (!key || !value) {
        return;
    }
    QMutexLocker locker(&d->textMutex);
    d->extraOptions.append(qMakePair(QByteArray(key), QByteArray(value)));
}

