// The microphone of the talk-back pop-up: a thread that records 16-bit mono
// PCM at 8000 Hz (the only format a camera's talk channel takes) and hands
// each block of at most 4096 bytes to a callback.
//
// Where the sound comes from is an AudioSource made on the capture thread by
// the installed factory: Qt Multimedia's default input device in the
// program (MicrophoneSource), a silent or file-fed source in tests and in
// the lab, which have no sound card (SetAudioSourceFactory). The source, its
// device and the callback all run on the capture thread; the callback must
// not block (the talk pop-up posts each block to a worker and returns).
//
// A microphone that cannot record 8000 Hz mono 16-bit is not used (a block
// of another format would play as noise: every talk frame says PCM, 16 bits,
// 8000 Hz); the capture then ends at once with lastError() set.
//
// open() starts a capture thread; close() asks it to stop and waits for it,
// at most closeWaitMs(): the source is stopped and released once, on the
// capture thread. When the thread has not ended within the bound (a sound
// system that hangs in its stop), close() says so, no block reaches the
// callback any more, and the thread is left to end on its own: it deletes
// itself when it ends (it is never destroyed while it runs), and the next
// open() starts a new one. No call of this class waits longer than the
// bound, the destructor included: once close() has returned, its owner may
// go.
#pragma once

#include <QByteArray>
#include <QMutex>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QThread>

#include <atomic>
#include <functional>
#include <memory>

// One source of PCM (8000 Hz, mono, signed 16-bit little-endian). Made,
// started, stopped and destroyed on the capture thread.
class AudioSource : public QObject
{
    Q_OBJECT
public:
    ~AudioSource() override = default;
    // Starts delivering; false (with error set) when there is nothing to
    // record from.
    virtual bool start(QString* error) = 0;
    virtual void stop() = 0;

signals:
    // A block of recorded PCM (at most AudioCapture::kBlockBytes).
    void block(const QByteArray& pcm);
    // The source has nothing more to give (the end of a file).
    void finished();
};

using AudioSourceFactory = std::function<std::unique_ptr<AudioSource>()>;

// Installs the factory every later capture uses; an empty function restores
// the default (MicrophoneSource). Thread-safe.
void SetAudioSourceFactory(AudioSourceFactory factory);

// Qt Multimedia's default input device in pull mode.
std::unique_ptr<AudioSource> MakeMicrophoneSource();
// The talk PCM of a file's bytes: a RIFF/WAVE file must be 8000 Hz, mono,
// 16-bit PCM and gives its "data" chunk (a chunk size past the end, as a
// streamed file has, gives the rest); anything else is raw PCM as it is.
// False (error set) for a WAVE of another format or without data.
bool TalkPcmOf(const QByteArray& bytes, QByteArray* pcm, QString* error);

// No input device: start() fails.
std::unique_ptr<AudioSource> MakeNullAudioSource();
// The PCM of a file (a WAV of 8000 Hz mono 16-bit, or raw PCM of that
// format), in blocks of blockBytes every intervalMs (0: as fast as the event
// loop goes), then finished(). A WAV of another format is refused.
std::unique_ptr<AudioSource> MakeFileAudioSource(const QString& path, int blockBytes = 4096,
                                                 int intervalMs = 256);

class AudioCapture : public QObject
{
    Q_OBJECT
public:
    static constexpr int kSampleRate = 8000;
    static constexpr int kBlockBytes = 4096;
    // How long close() waits for the capture thread: stopping a source
    // takes a few milliseconds.
    static constexpr unsigned long kCloseWaitMs = 3000;

    // (data, length, user); the result is not used. Runs on the capture
    // thread.
    using DataCallback = int (*)(const char*, unsigned int, void*);

    explicit AudioCapture(QObject* parent = nullptr);
    // Closes as close() does (bounded).
    ~AudioCapture() override;

    // Starts a capture thread when no capture is open. False when none could
    // be started (lastError() says why).
    bool open();
    // Stops the capture and waits for its thread, at most closeWaitMs().
    // True when the thread has ended (or never ran); false when it overran
    // the bound: it is then cut off from the callback (none runs after
    // close() returned) and ends on its own, apart from this object.
    bool close();
    // The bound of close() (kCloseWaitMs unless set; tests shorten it).
    void setCloseWaitMs(unsigned long ms) { closeWaitMs = ms; }
    // Started and not ended (by close(), a missing input or the end of the
    // source).
    bool isOpen() const;
    // The capture thread runs: the open one, or the last one a close() gave
    // up on.
    bool isRunning() const;
    // A null argument leaves the stored one unchanged. Set before open().
    void setCaptureAudioDataCB(DataCallback callback, void* user);
    // Why the last capture could not start; empty when it started.
    QString lastError() const;
    // Blocks delivered by the current or last capture.
    int blocks() const;
    // Capture threads that overran a close() and still exist, over every
    // capture (they go once they have ended and the event loop has run).
    static int OverrunThreads();

    struct State;

signals:
    // The capture ended on its own (no input, or the source's end); on the
    // owner's thread.
    void captureEnded();

private:
    unsigned long closeWaitMs = kCloseWaitMs;
    DataCallback callback = nullptr;
    void* callbackUser = nullptr;
    // The open (or last) capture: its thread and what it shares with it.
    QThread* thread = nullptr;
    std::shared_ptr<State> state;
    QPointer<QThread> overrun;   // the last thread a close() gave up on
    quint64 generation = 0;
};
