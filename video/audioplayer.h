// AudioPlayer: the sound of one decode thread. The audio stream's decoder,
// the conversion to interleaved stereo signed 16-bit at the stream's rate,
// and the sound output (an AudioSink, CreateAudioSink) with its volume.
//
// Threads: open(), decode() and the releases run on the decode thread (or
// its audio pacing thread, which the decode thread ends before it releases
// anything); the volume and mute on any thread. The output is guarded by
// its own lock.
#pragma once

#include "video/audiosink.h"

#include <QMutex>
#include <QString>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>

struct AVCodecContext;
struct AVFrame;
struct AVPacket;
struct AVStream;
struct SwrContext;

class AudioPlayer
{
public:
    using Log = std::function<void(const QString&)>;

    AudioPlayer() = default;
    ~AudioPlayer();
    AudioPlayer(const AudioPlayer&) = delete;
    AudioPlayer& operator=(const AudioPlayer&) = delete;

    // Opens the decoder of `stream` and, with `play`, a sound output at the
    // stream's rate (a format the output cannot play leaves the stream
    // without sound). 0, or the FFmpeg error of a decoder that did not open.
    int open(const AVStream* stream, bool play, const Log& log);
    // The decoder is open.
    bool decoderOpen() const { return m_codec != nullptr; }
    // A sound output plays the decoded sound.
    bool outputOpen() const { return m_outputOpen.load(); }
    // The decoder's sample rate (0 without a decoder).
    int sampleRate() const;
    QString decoderName() const;

    // One packet through the decoder into the sound output. Failures stay
    // here: they never count as failed video.
    void decode(AVPacket* packet);

    // The decoder, resampler and buffers go (the output stays open until
    // closeOutput(), so the end of a run closes it last).
    void releaseDecoder();
    // The sound output is closed and let go.
    void closeOutput();

    // ---- Volume: an integer 0 to 100 and a separate mute; the output plays
    // at volume / 100 unless muted.
    int volume() const { return m_volume.load(); }
    bool muted() const { return m_muted.load(); }
    void setVolume(int volume);
    void setMuted(bool muted);

private:
    bool openOutput(int sampleRate, const Log& log);
    void writeFrame();

    AVCodecContext* m_codec = nullptr;
    AVFrame* m_frame = nullptr;
    SwrContext* m_swr = nullptr;
    uint8_t* m_buffer = nullptr;
    std::atomic<bool> m_outputOpen{false};
    std::atomic<int> m_volume{100};
    std::atomic<bool> m_muted{false};
    mutable QMutex m_mutex;  // the output
    std::unique_ptr<AudioSink> m_sink;
};
