// The state of FFmpegThread, shared by its sources and by FFmpegSync: the
// control flags and the settings, then one part each for the input, video
// decoding, audio and the recording.
// Flags and numbers that one thread writes while another reads are atomics;
// texts are guarded by textMutex; the recording by recordMutex; the sound
// output by audioMutex.
#pragma once

#include "video/audioplayer.h"
#include "video/demuxinput.h"
#include "video/ffcompat.h"
#include "video/ffmpegthread.h"
#include "video/picturemailbox.h"
#include "video/pictureconverter.h"
#include "video/recorder.h"
#include "video/videodecoder.h"

#include <QByteArray>
#include <QDateTime>
#include <QFile>
#include <QMutex>
#include <QPair>
#include <QPointer>
#include <QString>
#include <QVector>

#include <atomic>
#include <memory>

struct FFmpegThread::Private {
    // ---- Control flags
    std::atomic<bool> tryStop{false};
    std::atomic<bool> needInit{false};
    std::atomic<bool> isPause{false};
    std::atomic<bool> isSnap{false};
    std::atomic<bool> isRtsp{false};
    std::atomic<bool> isUsbCamera{false};
    std::atomic<bool> isInit{false};

    // ---- Timing and counters
    std::atomic<int> lastResult{0};
    std::atomic<int> lastError{0};

    // ---- Settings
    mutable QMutex textMutex;
    QString url;
    QString hardware = QStringLiteral("none");
    QString transport = QStringLiteral("tcp");
    QString changeHardwareName = QStringLiteral("none");
    QString formatName;
    QString savePath;
    QString fileFlag = QStringLiteral("Ch1");
    QString fileName;
    QDateTime saveTime;
    QVector<QPair<QByteArray, QByteArray>> extraOptions;

    std::atomic<int> imageFlag{0};
    std::atomic<bool> callback{false};
    std::atomic<bool> checkConn{false};
    std::atomic<bool> playRepeat{false};
    std::atomic<bool> playAudio{true};
    std::atomic<bool> multiMode{false};
    std::atomic<int> videoWidth{640};
    std::atomic<int> videoHeight{480};
    std::atomic<int> frameRate{0};
    std::atomic<double> videoFps{0.0};
    std::atomic<int> interval{1};
    std::atomic<int> sleepTime{0};
    std::atomic<bool> changeHardwareFlag{false};
    QPointer<QWidget> widget;
    std::atomic<bool> saveFile{false};
    std::atomic<bool> saveMp4{true};
    std::atomic<int> saveInterval{0};

    // The input and its demuxer, bounded by the stop flag and its clock.
    DemuxInput demux{&tryStop};

    // The streams of the current run (decode thread) and the read loop's own
    // state.
    struct Input {
        int readErrorCount = 0;
        FFmpegThread::InputReader inputReader;  // textMutex
        std::atomic<int> videoIndex{-1};
        std::atomic<int> audioIndex{-1};
        int64_t videoStartTime = 0;
        int64_t audioStartTime = 0;
        AVRational videoTimeBase{0, 1};
        AVRational audioTimeBase{0, 1};
        std::atomic<qint64> duration{-1};
        std::atomic<int> rotate{0};
        std::atomic<bool> mjpegFormat{false};
        std::atomic<bool> isOpened{false};
        AVPacket* packet = nullptr;
        std::atomic<bool> useSync{true};
        std::atomic<qint64> position{0};
        std::atomic<bool> seekRequest{false};
        std::atomic<bool> reopenSoftware{false};
        // Packets come from decodeMemory(): decoded as read, never paced.
        bool fromMemory = false;
    } input;

    // What decodeMemory() keeps from one input to the next (the calling
    // thread's): the H.264 decoder for inputs without codec set-up, made
    // once; an input of another codec decodes with `own`, for that input.
    struct Memory {
        VideoDecoder h264;
        VideoDecoder own;
        AVPacket* packet = nullptr;
        AVCodecParameters* par = nullptr;  // of an elementary stream: H.264 video
        int decoded = 0;  // decode steps of the current input that succeeded
    } memory;

    // The decoder the video steps use: the run's (video.decoder), or one of
    // decodeMemory()'s while it decodes an input.
    VideoDecoder* decoder = nullptr;

    // Video decoding and pictures (decode or video pacing thread).
    struct Video {
        std::atomic<int> frameCount{0};
        std::atomic<qint64> decodeErrorCount{0};
        VideoDecoder decoder;  // a run's
        PictureConverter converter;
        int swsWidth = 0;
        int swsHeight = 0;
        int swsFormat = -1;
        bool rotateRead = false;
        // Pictures for the window: its mailbox, and the images converted into
        // (reused once nobody else holds them).
        PictureMailbox mailbox;
        PictureImagePool pool;
    } video;

    // The sound: decoder, resampler, output and volume.
    AudioPlayer audio;

    // The recording (its own lock).
    Recorder recorder;
};
