// PlayerSettings: everything a video window hands its decode thread before
// it plays, as one value. The window frame (FFmpegWidgetContainer) passes it
// to its widget, the widget keeps it and gives it to each decode thread it
// makes (a thread that had to be let go is replaced by a fresh one with the
// same value). Both change it in one way: a function that edits the value
// (updatePlayerSettings on the widget, updateSettings on the thread), or the
// whole value at once.
//
// Defaults are those of a fresh decode thread. The thread holds one such
// value behind a lock and hands each of its parts its share when it opens
// (the input its address, transport, options and time limits; the decoder
// the device; the sound whether it plays), so most fields take effect at
// the next opening. Read while playing, and so at once: interval, imageFlag,
// callback, playAudio and the recording's switches; volume and muted go to
// the sound output at once.
#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QPair>
#include <QString>
#include <QVector>

struct PlayerSettings
{
    // ---- Input
    QString url;
    QString transport = QStringLiteral("tcp");      // RTSP transport: "tcp" or "udp"
    int readTime = 8000;                             // ms a live read may take
    int checkTime = 10000;                           // ms opening and probing may take
    bool checkConn = false;                          // TCP pre-check of an RTSP address
    bool playRepeat = false;                         // a file starts again at its end
    // FFmpeg options added to every opening, in order.
    QVector<QPair<QByteArray, QByteArray>> options;

    // ---- Decoding and pictures
    QString hardware = QStringLiteral("none");       // "none", "videotoolbox" (the platform's), ...
    int imageFlag = 0;                               // FFmpegThread::ImageFlag
    bool callback = false;                           // converted pictures (true) or raw frames
    bool multiMode = false;
    int multiWidth = 640;
    int multiHeight = 480;
    int interval = 1;                                // every interval-th picture is shown
    double videoFps = 0.0;                           // 0: the stream's own rate
    int sleepTime = 0;
    bool changeHardwareFlag = false;                 // reopen with changeHardwareName at the run's end
    QString changeHardwareName = QStringLiteral("none");

    // ---- Sound
    bool playAudio = true;
    int volume = 100;
    bool muted = false;

    // ---- Recording
    bool saveFile = false;
    bool saveMp4 = true;
    int saveInterval = 0;                            // minutes per file, 0: one file
    QString savePath;                                // "": the program's folder
    QString fileFlag = QStringLiteral("Ch1");
    QString fileName;                                // "": made from savePath, fileFlag and the time
    QDateTime saveTime;                              // the recording stops then (invalid: never)

    // What the player refuses, put back after a change from `before`: an
    // interval, frame rate or sleep time that is not positive keeps the
    // earlier one, and the volume is bounded to 0..100.
    void keepValid(const PlayerSettings& before)
    {
        if (interval <= 0)
            interval = before.interval;
        if (videoFps <= 0)
            videoFps = before.videoFps;
        if (sleepTime <= 0)
            sleepTime = before.sleepTime;
        volume = qBound(0, volume, 100);
    }
};
