// The sound devices of Qt Multimedia behind small interfaces. The program
// does not link Qt Multimedia (and the sound system's libraries under it):
// its implementation is the module vantrel_audio_qt (video/audio_qt/),
// loaded when sound is first played or recorded, so that the start-up does
// not load it. The module is looked for next to the program only (the build
// puts a copy beside each program and test program that may load it).
//
// No Qt object of this layer crosses into the module and back: the
// interfaces are plain classes, and everything with signals (AudioSource,
// the sink's thread) stays in the video layer.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <functional>
#include <memory>

// The default output device in push mode. Every call is made on the one
// thread that opened it (it is a QAudioOutput underneath).
class AudioOutputDevice
{
public:
    virtual ~AudioOutputDevice() = default;
    // Starts the output for the format (signed little-endian PCM); false when
    // there is no output device, it cannot play the format or did not start.
    virtual bool open(int sampleRate, int channels, int sampleBytes, qreal volume) = 0;
    virtual qint64 bytesFree() const = 0;
    virtual qint64 write(const char* data, qint64 len) = 0;
    virtual void setVolume(qreal volume) = 0;
    virtual void stop() = 0;
};

// The default input device in pull mode, 8000 Hz mono signed 16-bit. Made,
// used and destroyed on one thread with an event loop (the capture thread).
class AudioInputDevice
{
public:
    virtual ~AudioInputDevice() = default;
    // Starts recording; readyRead runs (on this thread) when sound waits.
    // False with error set when there is nothing to record from.
    virtual bool start(std::function<void()> readyRead, QString* error) = 0;
    virtual qint64 read(char* data, qint64 maxLen) = 0;
    virtual void stop() = 0;
};

// Plays a sound file held in memory (the formats the media player knows);
// on the GUI thread.
class AudioFilePlayer
{
public:
    virtual ~AudioFilePlayer() = default;
    // Stops what plays and plays the bytes.
    virtual void play(const QByteArray& file) = 0;
    virtual void stop() = 0;
};

// What the module gives.
class AudioBackend
{
public:
    virtual ~AudioBackend() = default;
    virtual std::unique_ptr<AudioOutputDevice> createOutput() = 0;
    virtual std::unique_ptr<AudioInputDevice> createInput() = 0;
    virtual std::unique_ptr<AudioFilePlayer> createFilePlayer() = 0;
};

// The module's one entry point (extern "C"): the backend, owned by the
// module, alive until the process ends.
#define VANTREL_AUDIO_BACKEND_ENTRY "vantrel_audio_backend"
using AudioBackendEntry = AudioBackend* (*)();

// The backend, the module loaded on the first call (thread-safe); null when
// it cannot be loaded, with the reason in *error (and logged once).
AudioBackend* LoadAudioBackend(QString* error = nullptr);

// Whether the module was looked for and could not be loaded: the sound
// features then say so where the user looks.
bool AudioBackendFailed();

// The backend of the module at path, loaded now (for tests); null with the
// reason in *error.
AudioBackend* LoadAudioBackendFrom(const QString& path, QString* error);

// For tests: the only place the first LoadAudioBackend() looks (before the
// first use; empty: beside the program).
void SetAudioModulePathForTest(const QString& path);
// For tests: the next LoadAudioBackend() looks again (a module loaded
// before stays loaded).
void ForgetAudioBackendForTest();

// The places LoadAudioBackend() looks, in order.
QStringList AudioModuleCandidates();
