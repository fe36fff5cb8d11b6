// The state of FFmpegThread, shared by its sources and by FFmpegSync: the
// control flags and the settings, then one part each for the input, video
// decoding, audio and the recording.
// The settings are one PlayerSettings value behind settingsMutex; flags and
// numbers of the run that one thread writes while another reads are
// atomics; the run's texts are guarded by textMutex; the recording and the
// sound output by their parts' own locks.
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
    // The one value: written by the object's thread (the setters), read by
    // the decode thread when it opens and, for what applies while playing
    // (interval, picture scaler, recording switches, sound on or off), when
    // it uses it. The decode thread writes back what an opening decides
    // (software decoding after a failed device, pictures converted, no
    // recording of an input that cannot be recorded). Volume and mute are
    // the AudioPlayer's, live; the value keeps their last setting.
    mutable QMutex settingsMutex;
    PlayerSettings settings;

    // The whole value.
    PlayerSettings current() const
    {
        QMutexLocker locker(&settingsMutex);
        return settings;
    }
    // One field of it.
    template <typename T>
    T get(T PlayerSettings::*field) const
    {
        QMutexLocker locker(&settingsMutex);
        return settings.*field;
    }
    // Changes the value under its lock.
    template <typename F>
    void edit(F change)
    {
        QMutexLocker locker(&settingsMutex);
        change(settings);
    }

    // ---- The run's own (from the address and the stream, not settings)
    mutable QMutex textMutex;  // formatName, input.inputReader
    QString formatName;
    // The picture size: the stream's once open; before, the one multiMode
    // or the device's address ("device|WxH|fps") gave, which a device is
    // opened at.
    std::atomic<int> videoWidth{640};
    std::atomic<int> videoHeight{480};
    // A device's capture rate from its address (0: its own).
    std::atomic<int> frameRate{0};
    QPointer<QWidget> widget;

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
