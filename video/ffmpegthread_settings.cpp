// The decode thread's settings: one PlayerSettings value, the getters, and
// the one-field setters that edit the value. Everything here runs on the
// thread that owns the object, before play() unless said otherwise; the
// decode thread takes the value when it opens (and hands each part its
// share), and reads what applies while playing as it goes: the interval,
// the scaler, the recording switches and the sound (volume and mute at
// once, through the sound output).
#include "video/ffmpegthread.h"
#include "video/fflib.h"

#include "video/ffmpegthread_p.h"

#include <QDebug>

// ---- Getters

QString FFmpegThread::getUrl() const { return d->get(&PlayerSettings::url); }
QString FFmpegThread::getHardware() const { return d->get(&PlayerSettings::hardware); }
bool FFmpegThread::getCallback() const { return d->get(&PlayerSettings::callback); }
int FFmpegThread::getReadTime() const { return d->get(&PlayerSettings::readTime); }
int FFmpegThread::getCheckTime() const { return d->get(&PlayerSettings::checkTime); }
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
bool FFmpegThread::getChangeHardwareFlag() const { return d->get(&PlayerSettings::changeHardwareFlag); }
QString FFmpegThread::getChangeHardwareName() const { return d->get(&PlayerSettings::changeHardwareName); }
bool FFmpegThread::getIsInit() const { return d->get(&PlayerSettings::multiMode) || d->isInit; }
bool FFmpegThread::getIsPlaying() const { return d->get(&PlayerSettings::multiMode) || isRunning(); }
bool FFmpegThread::getOnlyAudio() const { return !d->get(&PlayerSettings::multiMode) && d->input.videoIndex < 0; }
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
QString FFmpegThread::getFileName() const { return d->get(&PlayerSettings::fileName); }
bool FFmpegThread::getSaveFile() const { return d->get(&PlayerSettings::saveFile); }
bool FFmpegThread::getSaveMp4() const { return d->get(&PlayerSettings::saveMp4); }
int FFmpegThread::getSaveInterval() const { return d->get(&PlayerSettings::saveInterval); }
bool FFmpegThread::getPlayAudio() const { return d->get(&PlayerSettings::playAudio); }
bool FFmpegThread::getPlayRepeat() const { return d->get(&PlayerSettings::playRepeat); }
FFmpegThread::ImageFlag FFmpegThread::getImageFlag() const { return ImageFlag(d->get(&PlayerSettings::imageFlag)); }
int FFmpegThread::getInterval() const { return d->get(&PlayerSettings::interval); }
double FFmpegThread::getVideoFps() const { return d->get(&PlayerSettings::videoFps); }

void FFmpegThread::free(AVPacket* packet)
{
    if (packet) {
        ff().av_packet_free(&packet);
    }
}

void FFmpegThread::free(AVFrame* frame)
{
    if (frame) {
        ff().av_frame_free(&frame);
    }
}

// ---- Settings

PlayerSettings FFmpegThread::settings() const
{
    PlayerSettings s = d->current();
    s.volume = d->audio.volume();
    s.muted = d->audio.muted();
    return s;
}

void FFmpegThread::setSettings(const PlayerSettings& s)
{
    d->edit([&s](PlayerSettings& own) {
        // What the one-field setters refuse keeps the thread's own.
        const PlayerSettings kept = own;
        own = s;
        if (!s.multiMode) {
            own.multiWidth = kept.multiWidth;
            own.multiHeight = kept.multiHeight;
        }
        if (s.interval <= 0) {
            own.interval = kept.interval;
        }
        if (s.videoFps <= 0) {
            own.videoFps = kept.videoFps;
        }
        if (s.sleepTime <= 0) {
            own.sleepTime = kept.sleepTime;
        }
        if (s.savePath.isEmpty()) {
            own.savePath = kept.savePath;
        }
        if (s.fileName.isEmpty()) {
            own.fileName = kept.fileName;
        }
        if (!s.saveTime.isValid()) {
            own.saveTime = kept.saveTime;
        }
    });
    // What follows from the value: the kind of input, the picture size of
    // multiMode, the interval's count and the sound output's volume.
    setUrl(s.url);
    if (s.multiMode) {
        d->videoWidth = s.multiWidth;
        d->videoHeight = s.multiHeight;
    }
    if (s.interval > 0) {
        d->video.frameCount = 0;
    }
    d->audio.setVolume(s.volume);
    d->audio.setMuted(s.muted);
}

void FFmpegThread::setUrl(QString url)
{
    d->edit([&url](PlayerSettings& s) { s.url = url; });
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
            d->edit([&parts](PlayerSettings& s) { s.url = parts.at(0); });
            const QStringList size = parts.at(1).split(QLatin1Char('x'));
            d->videoWidth = size.value(0).toInt();
            d->videoHeight = size.value(1).toInt();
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
    d->edit([&](PlayerSettings& s) { s.hardware = hardware; });
}
void FFmpegThread::setTransport(QString transport)
{
    d->edit([&](PlayerSettings& s) { s.transport = transport; });
}
void FFmpegThread::setImageFlag(FFmpegThread::ImageFlag imageFlag)
{
    d->edit([&](PlayerSettings& s) { s.imageFlag = int(imageFlag); });
}
void FFmpegThread::setCallback(bool callback)
{
    d->edit([&](PlayerSettings& s) { s.callback = callback; });
}
void FFmpegThread::setReadTime(int readTime)
{
    d->edit([&](PlayerSettings& s) { s.readTime = readTime; });
}
void FFmpegThread::setCheckTime(int checkTime)
{
    d->edit([&](PlayerSettings& s) { s.checkTime = checkTime; });
}
void FFmpegThread::setCheckConn(bool checkConn)
{
    d->edit([&](PlayerSettings& s) { s.checkConn = checkConn; });
}
void FFmpegThread::setPlayRepeat(bool playRepeat)
{
    d->edit([&](PlayerSettings& s) { s.playRepeat = playRepeat; });
}
void FFmpegThread::setPlayAudio(bool playAudio)
{
    d->edit([&](PlayerSettings& s) { s.playAudio = playAudio; });
}
void FFmpegThread::setMultiMode(bool multiMode, int videoWidth, int videoHeight)
{
    d->edit([&](PlayerSettings& s) {
        s.multiMode = multiMode;
        s.multiWidth = videoWidth;
        s.multiHeight = videoHeight;
    });
    d->videoWidth = videoWidth;
    d->videoHeight = videoHeight;
}
void FFmpegThread::setInterval(int interval)
{
    if (interval > 0) {
        d->edit([&](PlayerSettings& s) { s.interval = interval; });
        d->video.frameCount = 0;
    }
}
void FFmpegThread::setVideoFps(double videoFps)
{
    if (videoFps > 0) {
        d->edit([&](PlayerSettings& s) { s.videoFps = videoFps; });
    }
}
void FFmpegThread::setSleepTime(int sleepTime)
{
    if (sleepTime > 0) {
        d->edit([&](PlayerSettings& s) { s.sleepTime = sleepTime; });
    }
}
void FFmpegThread::setWidget(QWidget* widget)
{
    if (widget) {
        d->widget = widget;
    }
}
void FFmpegThread::setChangeHardwareFlag(bool bFlag)
{
    d->edit([&](PlayerSettings& s) { s.changeHardwareFlag = bFlag; });
}
void FFmpegThread::setChangeHardwareName(QString hardwareName)
{
    d->edit([&](PlayerSettings& s) { s.changeHardwareName = hardwareName; });
}
void FFmpegThread::setOption(const char* key, const char* value)
{
    if (!key || !value) {
        return;
    }
    d->edit([&](PlayerSettings& s) { s.options.append(qMakePair(QByteArray(key), QByteArray(value))); });
}
