#include "video/ffmpegthread.h"

#include "video/ffmpegsync.h"
#include "video/ffmpegthread_p.h"

#include <QTimer>

FFmpegThread::FFmpegThread(QObject* parent) : QThread(parent), d(new Private)
{
    setObjectName(QStringLiteral("FFmpegThread"));
    saveTimer = new QTimer(this);
    seekTimer = new QTimer(this);
    audioSync = new FFmpegSync;
    videoSync = new FFmpegSync;
}
FFmpegThread::~FFmpegThread()
{
    stopWait(5000);
    delete audioSync;
    delete videoSync;
}
void FFmpegThread::setRenderNode(QString) {}
QString FFmpegThread::getRenderNode() { return QString(); }
void FFmpegThread::setSoftwareRestartHandler(std::function<void(FFmpegThread*)>) {}
int FFmpegThread::getLastError() const { return d->lastError; }
bool FFmpegThread::isAuthError(int) { return false; }
void FFmpegThread::forceDecodeErrors(int) {}
qint64 FFmpegThread::getDecodeErrorCount() const { return 0; }
bool FFmpegThread::stopWait(int timeoutMs) { stop(); return wait(timeoutMs); }
void FFmpegThread::deleteWhenFinished() { deleteLater(); }
QString FFmpegThread::getUrl() const { return QString(); }
QString FFmpegThread::getHardware() const { return QString(); }
bool FFmpegThread::getCallback() const { return false; }
int FFmpegThread::getReadTime() const { return 0; }
int FFmpegThread::getCheckTime() const { return 0; }
qint64 FFmpegThread::getStartTime() const { return 0; }
QDateTime FFmpegThread::getLastTime() const { return QDateTime(); }
bool FFmpegThread::getTryOpen() const { return false; }
bool FFmpegThread::getTryRead() const { return false; }
bool FFmpegThread::getTryStop() const { return false; }
bool FFmpegThread::getIsRtsp() const { return false; }
bool FFmpegThread::getIsUsbCamera() const { return false; }
int FFmpegThread::getVideoWidth() const { return 0; }
int FFmpegThread::getVideoHeight() const { return 0; }
bool FFmpegThread::IsMjpegFormat() const { return false; }
bool FFmpegThread::getChangeHardwareFlag() const { return false; }
QString FFmpegThread::getChangeHardwareName() const { return QString(); }
bool FFmpegThread::getIsInit() const { return false; }
bool FFmpegThread::getIsPlaying() const { return false; }
bool FFmpegThread::getOnlyAudio() const { return false; }
qint64 FFmpegThread::getLength() const { return 0; }
qint64 FFmpegThread::getPosition() const { return 0; }
float FFmpegThread::getRate() const { return 1.0f; }
void FFmpegThread::setRate(float) {}
int FFmpegThread::getRotate() const { return 0; }
QString FFmpegThread::getFormatName() const { return QString(); }
bool FFmpegThread::getIsPause() const { return false; }
bool FFmpegThread::getRecordOpen() const { return false; }
QString FFmpegThread::getFileName() const { return QString(); }
bool FFmpegThread::getSaveFile() const { return false; }
bool FFmpegThread::getSaveMp4() const { return false; }
int FFmpegThread::getSaveInterval() const { return 0; }
bool FFmpegThread::getPlayAudio() const { return false; }
bool FFmpegThread::getPlayRepeat() const { return false; }
FFmpegThread::ImageFlag FFmpegThread::getImageFlag() const { return ImageFlag_Fast; }
int FFmpegThread::getInterval() const { return 1; }
double FFmpegThread::getVideoFps() const { return 0; }
void FFmpegThread::free(AVPacket*) {}
void FFmpegThread::free(AVFrame*) {}
int FFmpegThread::getVolume() const { return 0; }
bool FFmpegThread::getMuted() const { return false; }
void FFmpegThread::setUrl(QString) {}
void FFmpegThread::setHardware(QString) {}
void FFmpegThread::setTransport(QString) {}
void FFmpegThread::setImageFlag(FFmpegThread::ImageFlag) {}
void FFmpegThread::setCallback(bool) {}
void FFmpegThread::setReadTime(int) {}
void FFmpegThread::setCheckTime(int) {}
void FFmpegThread::setCheckConn(bool) {}
void FFmpegThread::setPlayRepeat(bool) {}
void FFmpegThread::setPlayAudio(bool) {}
void FFmpegThread::setMultiMode(bool, int, int) {}
void FFmpegThread::setInterval(int) {}
void FFmpegThread::setVideoFps(double) {}
void FFmpegThread::setSleepTime(int) {}
void FFmpegThread::setWidget(QWidget*) {}
void FFmpegThread::setChangeHardwareFlag(bool) {}
void FFmpegThread::setChangeHardwareName(QString) {}
void FFmpegThread::setOption(const char*, const char*) {}
void FFmpegThread::play() {}
void FFmpegThread::stop() { d->tryStop = true; }
void FFmpegThread::pause() {}
void FFmpegThread::next() {}
void FFmpegThread::setPosition(qint64) {}
void FFmpegThread::setPosition() {}
void FFmpegThread::setSaveFile(bool) {}
void FFmpegThread::setSaveMp4(bool) {}
void FFmpegThread::setSaveInterval(int) {}
void FFmpegThread::setSavePath(QString) {}
void FFmpegThread::setFileFlag(QString) {}
void FFmpegThread::setFileName(QString) {}
void FFmpegThread::setSaveTime(QDateTime) {}
void FFmpegThread::initSaveFileName() {}
void FFmpegThread::initSave() {}
void FFmpegThread::startSave() {}
void FFmpegThread::stopSave() {}
void FFmpegThread::saveVideo() {}
void FFmpegThread::saveVideoMp4(QString) {}
void FFmpegThread::saveVideoH264(QString) {}
void FFmpegThread::closeVideo() {}
void FFmpegThread::closeVideoMp4() {}
void FFmpegThread::closeVideoH264() {}
void FFmpegThread::snap() {}
bool FFmpegThread::snapEx(QString) { return true; }
void FFmpegThread::setVolume(int) {}
void FFmpegThread::setMuted(bool) {}
void FFmpegThread::setVolumeEx(int) {}
void FFmpegThread::run() { emit receivePlayError(); emit receivePlayFinsh(); }
