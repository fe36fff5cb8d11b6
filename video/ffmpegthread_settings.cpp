// The decode thread's settings: one PlayerSettings value, changed as a
// whole or by a function that edits it, and the getters. Everything here
// runs on the thread that owns the object, before play() unless said
// otherwise; the decode thread takes the value when it opens (and hands
// each part its share), and reads what applies while playing as it goes:
// the interval, the scaler, the recording switches and the sound (volume
// and mute at once, through the sound output).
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
        FF().av_packet_free(&packet);
    }
}

void FFmpegThread::free(AVFrame* frame)
{
    if (frame) {
        FF().av_frame_free(&frame);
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

void FFmpegThread::updateSettings(const std::function<void(PlayerSettings&)>& change)
{
    PlayerSettings before;
    PlayerSettings after;
    d->edit([&](PlayerSettings& own) {
        before = own;
        change(own);
        own.keepValid(before);
        after = own;
    });
    // What follows from the change: the kind of input, the picture size of
    // multiMode, the interval's count and the sound output.
    if (after.url != before.url) {
        classifyUrl(after.url);
    }
    if (after.multiMode &&
        (!before.multiMode || after.multiWidth != before.multiWidth || after.multiHeight != before.multiHeight)) {
        d->videoWidth = after.multiWidth;
        d->videoHeight = after.multiHeight;
    }
    if (after.interval != before.interval) {
        d->video.frameCount = 0;
    }
    if (after.volume != d->audio.volume()) {
        d->audio.setVolume(after.volume);
    }
    if (after.muted != d->audio.muted()) {
        d->audio.setMuted(after.muted);
    }
}

void FFmpegThread::setSettings(const PlayerSettings& s)
{
    updateSettings([&s](PlayerSettings& own) {
        // A whole value from a widget leaves the thread's own recording
        // names and end, and its multiMode size, where it has none.
        const PlayerSettings kept = own;
        own = s;
        if (!s.multiMode) {
            own.multiWidth = kept.multiWidth;
            own.multiHeight = kept.multiHeight;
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
}

void FFmpegThread::classifyUrl(const QString& url)
{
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

void FFmpegThread::setWidget(QWidget* widget)
{
    if (widget) {
        d->widget = widget;
    }
}
