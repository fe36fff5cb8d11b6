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

// ---- Names and control

void FFmpegThread::initSaveFileName()
{
    const PlayerSettings settings = d->current();
    const QString savePath = settings.savePath;
    const QString fileFlag = settings.fileFlag;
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
    d->edit([&name](PlayerSettings& s) { s.fileName = name; });
}

void FFmpegThread::initSave()
{
    // The recording's share of the settings, as they are when it starts.
    const PlayerSettings settings = d->current();
    if (!settings.saveFile) {
        return;
    }
    // An MP4 file needs the input's streams: asked for while the input still
    // opens, the recording starts when it has opened (run() calls this again
    // then, before the start is announced), so the file is written whole.
    if (settings.saveMp4 && !d->recorder.isInputOpen()) {
        return;
    }
    if (settings.saveInterval > 0) {
        initSaveFileName();
        QMetaObject::invokeMethod(this, "startSave", Qt::AutoConnection);
    }
    if (!settings.saveMp4) {
        saveVideoH264(getFileName());
        return;
    }
    if (d->recorder.openMp4(getFileName()) == Recorder::Mp4Open::Failed) {
        // Never a recording shown as running that writes nothing; a later
        // opening of the input records nothing either.
        d->edit([](PlayerSettings& s) { s.saveFile = false; });
        stopSave();
        emit recordingFailed();
    }
}

void FFmpegThread::startSave()
{
    // The timer belongs to the object's thread.
    if (QThread::currentThread() != thread()) {
        QMetaObject::invokeMethod(this, "startSave", Qt::QueuedConnection);
        return;
    }
    const int saveInterval = d->get(&PlayerSettings::saveInterval);
    if (saveInterval > 0) {
        saveTimer->start(saveInterval * 1000);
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
    const PlayerSettings settings = d->current();
    d->recorder.switchTo(settings.fileName, settings.saveMp4, settings.playAudio);
    checkRecording();
}

void FFmpegThread::saveVideoMp4(QString fileName)
{
    d->recorder.openMp4(fileName);
}

void FFmpegThread::saveVideoH264(QString fileName)
{
    d->recorder.openRaw(fileName, d->get(&PlayerSettings::playAudio));
}

void FFmpegThread::closeVideo()
{
    d->recorder.close();
    checkRecording();
}

void FFmpegThread::closeVideoMp4()
{
    d->recorder.closeMp4();
    checkRecording();
}

void FFmpegThread::closeVideoH264()
{
    d->recorder.closeRaw();
    checkRecording();
}

void FFmpegThread::checkRecording()
{
    const Recorder::Failure failure = d->recorder.takeFailure();
    if (!failure.isSet()) {
        return;
    }
    // Stopped for good: a later opening of the input records nothing.
    d->edit([](PlayerSettings& s) { s.saveFile = false; });
    stopSave();
    emit recordingStopped(failure.code, failure.text);
}

// ---- Snapshots

void FFmpegThread::snap()
{
    if (!d->get(&PlayerSettings::callback)) {
        d->isSnap = true;
    }
}

bool FFmpegThread::snapEx(QString)
{
    return true;
}
