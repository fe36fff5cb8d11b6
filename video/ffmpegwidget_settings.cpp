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

// Applies change to the widget's copy, then hands the same function to the thread, so change must
// bear being run more than once: assigning a setting is fine, counting or toggling in captured
// variables is not.
void FFmpegWidget::updatePlayerSettings(const std::function<void(PlayerSettings&)>& change)
{
    // The state from before the change goes to keepValid() and tells below whether the save path
    // is a new one.
    const PlayerSettings before = playerSettings;
    change(playerSettings);
    playerSettings.keepValid(before);
    const QString& savePath = playerSettings.savePath;
    // Judged on the path that keepValid() left, and done before the thread hears of the change.
    // mkdir() makes a single level: for "a/b" the folder "a" must exist already.
    if (savePath != before.savePath && !savePath.isEmpty() && !QDir(savePath).exists())
        QDir().mkdir(savePath);
    thread->updateSettings(change);
}

void FFmpegWidget::setPosition(qlonglong position)
{
    thread->setPosition(qint64(position));
}
void FFmpegWidget::setRate(float rate)
{
    thread->setRate(rate);
}

// The getters ask the current thread on each call, not playerSettings, so once the thread is
// replaced they answer for the new one.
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
