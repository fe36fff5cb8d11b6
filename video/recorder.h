// Recorder: the recording of one decode thread, without re-encoding: an MP4
// file through FFmpeg's "mov" muxer, or a raw H.264 (Annex B) file beside a
// raw AAC file with ADTS headers.
//
// The MP4 file is fragmented (movflags frag_keyframe+empty_moov+
// default_base_moof): its head describes the streams without samples, and
// each key frame starts a fragment (its own index, then its samples) written
// as it completes. A file cut at any point (a full disk, a killed process,
// a power cut) plays up to its last complete fragment; the trailer that a
// normal end writes only adds the fragments' index, and the players find
// the duration from the fragments. A recording starts at a key frame: video
// packets before the first key frame, and audio packets before it, are not
// written.
//
// Every write is checked (each packet, the trailer, the file's close): one
// that fails closes the recording at once (no trailer after a failed write)
// and keeps why (takeFailure()); the writer's caller then stops recording.
//
// A recording never reads the input's format context: the streams'
// parameters are copied when the input opens (captureStreams) and let go
// when it closes (endInput). Every call into the muxer or the files holds
// the recorder's one lock, whichever thread makes it (the GUI thread opens,
// switches and closes; the decoding threads write), so a writer never
// meets a half-opened or closed file. What to record (the file name, MP4
// or raw, segments) is the decode thread's choice, from its settings.
#pragma once

#include <QFile>
#include <QMutex>
#include <QString>

#include <atomic>
#include <cstdint>

extern "C" {
#include <libavutil/rational.h>
}

struct AVBSFContext;
struct AVCodecContext;
struct AVCodecParameters;
struct AVFormatContext;
struct AVPacket;
struct AVStream;

class Recorder
{
public:
    Recorder() = default;
    ~Recorder();
    Recorder(const Recorder&) = delete;
    Recorder& operator=(const Recorder&) = delete;

    // ---- The input (decode thread)
    // What a recording needs of the streams, copied at opening: the input's
    // video and audio streams (index -1: none). An elementary stream read
    // from memory has no format context: `video` and `videoTimeBase` give
    // its parameters then. `audioRate` is the audio decoder's rate (0: the
    // stream's). An http address of an MP4 file records its video alone.
    struct Streams
    {
        const AVFormatContext* input = nullptr;
        int videoIndex = -1;
        int audioIndex = -1;
        const AVCodecParameters* video = nullptr;
        AVRational videoTimeBase{0, 1};
        int audioRate = 0;
        bool httpMp4 = false;
    };
    void captureStreams(const Streams& streams);
    // The input is open: an MP4 recording may open from now on.
    void setInputOpen(bool open);
    // The input closes: the recording is closed and the copies let go.
    void endInput();

    // ---- Files (any thread)
    // An MP4 recording into fileName (closing any other), when the input is
    // open and has video: Opened (the header is written), InputNotOpen
    // (nothing done: the input still opens), or Failed (no video, or the
    // file or its header could not be written).
    enum class Mp4Open
    {
        Opened,
        InputNotOpen,
        Failed,
    };
    Mp4Open openMp4(const QString& fileName);
    // Whether the input is open (setInputOpen).
    bool isInputOpen() const;
    // A raw H.264 recording into fileName (closing any other) and, with
    // `withAudio` and an audio stream, the AAC beside it (".aac" suffix).
    void openRaw(const QString& fileName, bool withAudio);
    // The segment switch: openMp4 or openRaw while the writers wait.
    void switchTo(const QString& fileName, bool mp4, bool withAudio);
    // Each close writes what is left (the MP4 trailer) and keeps a failure
    // to write it (takeFailure()).
    void close();
    void closeMp4();
    void closeRaw();
    // An MP4 header was written, or raw files started.
    bool isOpen() const { return m_open.load(); }
    // A segment switch runs.
    bool isSwitching() const { return m_switching.load(); }

    // ---- Writers (decode or pacing thread)
    // Each returns false when the write failed: the recording is closed
    // then, and takeFailure() says why. A packet that is not written (no
    // recording open, another stream, before the first key frame) is no
    // failure.
    // A packet of the video or audio stream into the MP4 file.
    bool writeMp4(const AVPacket* packet);
    // A packet of the video stream into the raw H.264 file (Annex B).
    bool writeH264(const AVPacket* packet);
    // A packet of the AAC stream into the raw AAC file, with an ADTS header.
    bool writeAdts(const AVPacket* packet);

    // ---- Failures (any thread)
    // Why a recording's file could not be written: FFmpeg's error code
    // (AVERROR(errno) for the raw files' writes; 0 when unknown) and the
    // system's words for it.
    struct Failure
    {
        int code = 0;
        QString text;
        bool isSet() const { return code != 0 || !text.isEmpty(); }
    };
    // The failure of the last write, open or close since the last call
    // (empty when there was none); each failure is taken once.
    Failure takeFailure();

private:
    void releaseStreamsLocked();
    void closeLocked();
    void closeRawLocked();
    void closeMp4Locked();
    void openMp4Locked(const QString& fileName);
    void openRawLocked(const QString& fileName, bool withAudio);
    // A write failed: the failure kept (the first one), the recording closed
    // without writing more.
    void failLocked(const Failure& failure);
    void failLocked(int code);
    // One raw file's write of size bytes; false (the recording closed) when
    // it failed.
    bool writeRawLocked(QFile& file, const char* data, qint64 size);

    mutable QMutex m_mutex;
    std::atomic<bool> m_open{false};
    std::atomic<bool> m_switching{false};
    bool m_inputOpen = false;
    AVFormatContext* m_output = nullptr;
    AVStream* m_outVideo = nullptr;
    AVStream* m_outAudio = nullptr;
    AVCodecContext* m_aac = nullptr;
    int64_t m_firstVideoPts = 0;
    int64_t m_firstAudioPts = 0;
    bool m_firstVideoSet = false;
    bool m_firstAudioSet = false;
    bool m_headerWritten = false;
    // The MP4 file's first key frame was written (nothing is before it).
    bool m_keyWritten = false;
    Failure m_failure;
    QFile m_videoFile;
    QFile m_audioFile;
    AVBSFContext* m_annexb = nullptr;
    // Copies of the input streams' parameters.
    AVCodecParameters* m_videoPar = nullptr;
    AVCodecParameters* m_audioPar = nullptr;
    AVRational m_videoTb{0, 1};
    AVRational m_audioTb{0, 1};
    int m_audioRate = 0;
    bool m_httpMp4 = false;
    int m_videoIndex = -1;
    int m_audioIndex = -1;
};
