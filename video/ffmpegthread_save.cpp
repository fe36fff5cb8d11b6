// Recording of the decode thread: its settings, file names, segments and
// the snapshot request. The files themselves are the Recorder's
// (video/recorder.h): an MP4 file, or raw H.264 and AAC files, written
// without re-encoding under the recorder's own lock.
#include "video/ffmpegsync.h"
#include "video/ffmpegthread.h"
#include "video/ffmpegthread_p.h"

#include <QCoreApplication>
#include <QDir>
#include <QTimer>

// Decode thread, at opening: what a recording needs of the input.
void FFmpegThread::captureRecordingParams()
{
    Recorder::Streams streams;
    const QString url = getUrl();
    streams.httpMp4 = url.startsWith(QLatin1String("http")) && url.endsWith(QLatin1String("mp4"));
    streams.input = d->demux.context();
    streams.videoIndex = d->input.videoIndex;
    streams.audioIndex = d->input.audioIndex;
    // An elementary stream fed from memory has no format context: its
    // parameters are those decodeMemory() gives it.
    streams.video = d->memory.par;
    streams.videoTimeBase = d->input.videoTimeBase;
    streams.audioRate = d->audio.sampleRate();
    d->recorder.captureStreams(streams);
}

// ---- Settings

void FFmpegThread::setSaveFile(bool saveFile) { d->saveFile = saveFile; }
void FFmpegThread::setSaveMp4(bool saveMp4) { d->saveMp4 = saveMp4; }
void FFmpegThread::setSaveInterval(int saveInterval) { d->saveInterval = saveInterval; }
void FFmpegThread::setSavePath(QString savePath)
{
    QMutexLocker locker(&d->textMutex);
    d->savePath = savePath;
}
void FFmpegThread::setFileFlag(QString fileFlag)
{
    QMutexLocker locker(&d->textMutex);
    d->fileFlag = fileFlag;
}
void FFmpegThread::setFileName(QString fileName)
{
    QMutexLocker locker(&d->textMutex);
    d->fileName = fileName;
}
void FFmpegThread::setSaveTime(QDateTime saveTime)
{
    QMutexLocker locker(&d->textMutex);
    d->saveTime = saveTime;
}

// ---- Names and control

void FFmpegThread::initSaveFileName()
{
    QString savePath;
    QString fileFlag;
    {
        QMutexLocker locker(&d->textMutex);
        savePath = d->savePath;
        fileFlag = d->fileFlag;
    }
    QString folder = QStringLiteral("%1/%2").arg(savePath, QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")));
    if (!folder.startsWith(QLatin1Char('/')) && !folder.contains(QLatin1String(":/"))) {
        folder = QStringLiteral("%1/%2").arg(QCoreApplication::applicationDirPath(), folder);
    }
    QDir dir(folder);
    if (!dir.exists()) {
        dir.mkpath(QStringLiteral("."));
    }
    const QString name = QStringLiteral("%1/%2_%3.mp4")
                             .arg(folder, fileFlag,
                                  QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd-HH-mm-ss")));
    QMutexLocker locker(&d->textMutex);
    d->fileName = name;
}

void FFmpegThread::initSave()
{
    if (!d->saveFile) {
        return;
    }
    if (d->saveInterval > 0) {
        initSaveFileName();
        QMetaObject::invokeMethod(this, "startSave", Qt::AutoConnection);
    }
    if (d->saveMp4) {
        saveVideoMp4(getFileName());
    } else {
        saveVideoH264(getFileName());
    }
}

void FFmpegThread::startSave()
{
    // The timer belongs to the object's thread.
    if (QThread::currentThread() != thread()) {
        QMetaObject::invokeMethod(this, "startSave", Qt::QueuedConnection);
        return;
    }
    if (d->saveInterval > 0) {
        saveTimer->start(d->saveInterval * 1000);
    }
}

void FFmpegThread::stopSave()
{
    closeVideo();
    if (QThread::currentThread() != thread()) {
        QMetaObject::invokeMethod(saveTimer, "stop", Qt::QueuedConnection);
        return;
    }
    if (saveTimer->isActive()) {
        saveTimer->stop();
    }
}

// The segment switch: the next file opens while the writers wait.
void FFmpegThread::saveVideo()
{
    initSaveFileName();
    d->recorder.switchTo(getFileName(), d->saveMp4, d->playAudio);
}

void FFmpegThread::saveVideoMp4(QString fileName)
{
    d->recorder.openMp4(fileName);
}

void FFmpegThread::saveVideoH264(QString fileName)
{
    d->recorder.openRaw(fileName, d->playAudio);
}

void FFmpegThread::closeVideo()
{
    d->recorder.close();
}

void FFmpegThread::closeVideoMp4()
{
    d->recorder.closeMp4();
}

void FFmpegThread::closeVideoH264()
{
    d->recorder.closeRaw();
}

// ---- Snapshots

void FFmpegThread::snap()
{
    if (!d->callback) {
        d->isSnap = true;
    }
}

bool FFmpegThread::snapEx(QString)
{
    return true;
}
