// FFmpegWidget: the decode thread's settings, kept for a replacement thread
// and passed on, and the thread's state read back.
#include "ffmpegwidget.h"

#include "ffmpegthread.h"

#include <QDir>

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
