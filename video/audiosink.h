// The sound output of the decode thread: interleaved signed 16-bit PCM
// pushed as it is decoded. The program plays through QtAudioSink (Qt
// Multimedia's default output device in push mode); tests install a factory
// that returns a sink keeping the PCM, since a build machine has no sound
// card.
#pragma once

#include <QtGlobal>

#include <functional>
#include <memory>

class AudioSink
{
public:
    virtual ~AudioSink() = default;
    // Opens the output for sampleRate Hz, channels interleaved channels and
    // sampleBytes bytes per sample (signed, little-endian). False: the output
    // cannot play that format (the caller plays without sound).
    virtual bool open(int sampleRate, int channels, int sampleBytes) = 0;
    // Queues len bytes of PCM; returns the bytes taken (len, or less when the
    // output drops what it cannot hold), -1 when not open.
    virtual qint64 write(const char* data, qint64 len) = 0;
    // Stops the output and drops what it still holds; open() may follow.
    virtual void close() = 0;
    // Linear gain 0.0 to 1.0 and mute; both may be set before open().
    virtual void setVolume(qreal volume) = 0;
    virtual qreal volume() const = 0;
    virtual void setMuted(bool muted) = 0;
    virtual bool isMuted() const = 0;
};

// Makes the sink of one playback run.
using AudioSinkFactory = std::function<std::unique_ptr<AudioSink>()>;

// Installs the factory used by every later CreateAudioSink(); an empty
// function restores the default (QtAudioSink). Thread-safe.
void SetAudioSinkFactory(AudioSinkFactory factory);

// A new sink from the installed factory (QtAudioSink by default).
std::unique_ptr<AudioSink> CreateAudioSink();

// The default output device of Qt Multimedia in push mode, through the sound
// module (audiodevice.h; without it open() fails). The output device
// lives on a private thread with its own event loop (the backends drive
// their buffers by timers), so open(), write() and close() may be called from
// any one thread at a time; write() hands the bytes over and returns at once.
class QtAudioSink : public AudioSink
{
public:
    QtAudioSink();
    ~QtAudioSink() override;

    bool open(int sampleRate, int channels, int sampleBytes) override;
    qint64 write(const char* data, qint64 len) override;
    void close() override;
    void setVolume(qreal volume) override;
    qreal volume() const override;
    void setMuted(bool muted) override;
    bool isMuted() const override;

private:
    struct Private;
    std::unique_ptr<Private> d;
};
