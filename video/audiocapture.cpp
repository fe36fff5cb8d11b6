#include "audiocapture.h"

#include "video/audiodevice.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QIODevice>
#include <QMutexLocker>
#include <QTimer>

#include <cstring>

namespace {

QMutex g_factoryMutex;
AudioSourceFactory g_factory;

class MicrophoneSource final : public AudioSource
{
public:
    bool start(QString* error) override
    {
        AudioBackend* backend = LoadAudioBackend(error);
        if (!backend) {
            return false;
        }
        input = backend->createInput();
        if (!input) {
            *error = QStringLiteral("no input device");
            return false;
        }
        // The device lives on this (the capture) thread: read it here.
        return input->start([this]() { readBlock(); }, error);
    }
    void stop() override
    {
        if (input)
            input->stop();
        stopped = true;
    }

private:
    void readBlock()
    {
        if (!input || stopped)
            return;
        for (;;) {
            QByteArray pcm(AudioCapture::kBlockBytes, '\0');
            const qint64 n = input->read(pcm.data(), pcm.size());
            if (n <= 0)
                return;
            pcm.truncate(int(n & ~qint64(1)));  // whole samples
            if (!pcm.isEmpty())
                emit block(pcm);
            if (n < AudioCapture::kBlockBytes)
                return;
        }
    }

    std::unique_ptr<AudioInputDevice> input;
    bool stopped = false;
};

class NullSource final : public AudioSource
{
public:
    bool start(QString* error) override
    {
        *error = QStringLiteral("no input device");
        return false;
    }
    void stop() override {}
};

// The PCM of a file in blocks at a pace.
class FileSource final : public AudioSource
{
public:
    FileSource(const QString& path, int blockBytes, int intervalMs)
        : path(path), blockBytes(qBound(2, blockBytes & ~1, AudioCapture::kBlockBytes)), intervalMs(intervalMs)
    {
    }
    bool start(QString* error) override
    {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) {
            *error = QStringLiteral("cannot open the audio file");
            return false;
        }
        // At most 8 MiB: about nine minutes of talk.
        if (!TalkPcmOf(file.read(8 << 20), &data, error))
            return false;
        timer = new QTimer(this);
        timer->setInterval(intervalMs);
        connect(timer, &QTimer::timeout, this, &FileSource::next);
        timer->start();
        return true;
    }
    void stop() override
    {
        if (timer)
            timer->stop();
    }

private:
    void next()
    {
        if (offset >= data.size()) {
            timer->stop();
            emit finished();
            return;
        }
        const int n = qMin(blockBytes, data.size() - offset) & ~1;
        if (n <= 0) {
            offset = data.size();
            return;
        }
        emit block(data.mid(offset, n));
        offset += n;
    }

    QString path;
    int blockBytes;
    int intervalMs;
    QByteArray data;
    int offset = 0;
    QTimer* timer = nullptr;
};

quint32 Le32(const char* p)
{
    return quint32(uchar(p[0])) | quint32(uchar(p[1])) << 8 | quint32(uchar(p[2])) << 16 |
           quint32(uchar(p[3])) << 24;
}

quint16 Le16(const char* p)
{
    return quint16(uchar(p[0]) | uchar(p[1]) << 8);
}

}  // namespace

bool TalkPcmOf(const QByteArray& bytes, QByteArray* pcm, QString* error)
{
    if (bytes.size() < 12 || !bytes.startsWith("RIFF") || bytes.mid(8, 4) != "WAVE") {
        *pcm = bytes;
        return true;
    }
    qint64 at = 12;
    bool formatOk = false;
    while (at + 8 <= bytes.size()) {
        const QByteArray id = bytes.mid(int(at), 4);
        const quint32 size = Le32(bytes.constData() + at + 4);
        const qint64 body = at + 8;
        if (qint64(size) > bytes.size() - body) {
            if (id == "data" && formatOk) {
                *pcm = bytes.mid(int(body));  // a streamed file: the rest is data
                return true;
            }
            break;
        }
        if (id == "fmt " && size >= 16) {
            const char* f = bytes.constData() + body;
            formatOk = Le16(f) == 1 && Le16(f + 2) == 1 && Le32(f + 4) == quint32(AudioCapture::kSampleRate) &&
                       Le16(f + 14) == 16;
        } else if (id == "data") {
            if (!formatOk)
                break;
            *pcm = bytes.mid(int(body), int(size));
            return true;
        }
        at = body + qint64(size) + qint64(size & 1);
    }
    *error = QStringLiteral("the audio file is not 8000 Hz mono 16-bit PCM");
    return false;
}

void SetAudioSourceFactory(AudioSourceFactory factory)
{
    QMutexLocker lock(&g_factoryMutex);
    g_factory = std::move(factory);
}

std::unique_ptr<AudioSource> MakeMicrophoneSource()
{
    return std::make_unique<MicrophoneSource>();
}

std::unique_ptr<AudioSource> MakeNullAudioSource()
{
    return std::make_unique<NullSource>();
}

std::unique_ptr<AudioSource> MakeFileAudioSource(const QString& path, int blockBytes, int intervalMs)
{
    return std::make_unique<FileSource>(path, blockBytes, intervalMs);
}

// What a capture thread shares with its AudioCapture. Each capture has its
// own, so a thread a close() gave up on keeps its cut-off state while a new
// capture runs.
struct AudioCapture::State
{
    std::atomic<bool> opened{true};
    std::atomic<int> delivered{0};
    // Set by a close() whose wait overran: blocks are dropped from then on.
    // A block is handed to the callback under the lock, so close() knows
    // when none is under way.
    std::atomic<bool> cutOff{false};
    // The capture ended on its own (no input or the source's end).
    std::atomic<bool> endedByItself{false};
    QMutex callbackMutex;
    DataCallback callback = nullptr;
    void* callbackUser = nullptr;
    mutable QMutex errorMutex;
    QString error;
};

namespace {

std::atomic<int> g_overrunThreads{0};

class CaptureThread final : public QThread
{
public:
    explicit CaptureThread(std::shared_ptr<AudioCapture::State> state) : state(std::move(state)) {}

protected:
    void run() override;

private:
    std::shared_ptr<AudioCapture::State> state;
};

void CaptureThread::run()
{
    std::unique_ptr<AudioSource> source;
    {
        QMutexLocker lock(&g_factoryMutex);
        source = g_factory ? g_factory() : MakeMicrophoneSource();
    }
    if (!source) {
        source = MakeNullAudioSource();
    }
    AudioCapture::State* const shared = state.get();
    const AudioCapture::DataCallback function = shared->callback;
    void* const user = shared->callbackUser;
    connect(source.get(), &AudioSource::block, source.get(),
            [shared, function, user](const QByteArray& pcm) {
                if (pcm.isEmpty() || !function)
                    return;
                QMutexLocker lock(&shared->callbackMutex);
                if (shared->cutOff.load())
                    return;
                shared->delivered.fetch_add(1);
                function(pcm.constData(), unsigned(pcm.size()), user);
            },
            Qt::DirectConnection);
    bool ended = false;
    connect(source.get(), &AudioSource::finished, source.get(), [this, &ended]() {
        ended = true;
        quit();
    }, Qt::DirectConnection);

    QString why;
    if (!source->start(&why)) {
        {
            QMutexLocker lock(&shared->errorMutex);
            shared->error = why.isEmpty() ? QStringLiteral("no input device") : why;
        }
        source.reset();
        shared->opened.store(false);
        shared->endedByItself.store(true);
        return;
    }
    exec();
    // Released here, once, on the thread that made it.
    source->stop();
    source.reset();
    if (ended) {
        shared->opened.store(false);
        shared->endedByItself.store(true);
    }
}

// A thread that overran its close(): it deletes itself once it has ended
// (on the thread its object belongs to, when that thread's events run), so
// it is never destroyed while it runs and nobody waits for it.
void DeleteWhenEnded(QThread* thread)
{
    g_overrunThreads.fetch_add(1);
    QObject::connect(thread, &QObject::destroyed, []() { g_overrunThreads.fetch_sub(1); });
    QObject::connect(thread, &QThread::finished, thread, &QObject::deleteLater);
    if (thread->isFinished())
        thread->deleteLater();   // ended meanwhile; a second request is harmless
}

}  // namespace

AudioCapture::AudioCapture(QObject* parent)
    : QObject(parent)
{
}

AudioCapture::~AudioCapture()
{
    // Bounded: a thread that overruns is left to end on its own.
    close();
    delete thread;
}

bool AudioCapture::open()
{
    if (isOpen())
        return true;
    // The last capture's thread has ended (close() or its own end): it goes.
    if (thread) {
        if (!close())
            return false;   // cannot happen: close() let go of an overrun thread
        delete thread;
        thread = nullptr;
    }
    state = std::make_shared<State>();
    state->callback = callback;
    state->callbackUser = callbackUser;
    thread = new CaptureThread(state);
    const quint64 mine = ++generation;
    const std::shared_ptr<State> shared = state;
    connect(thread, &QThread::finished, this, [this, mine, shared]() {
        if (mine == generation && shared->endedByItself.load())
            emit captureEnded();
    }, Qt::QueuedConnection);
    thread->start();
    if (!thread->isRunning() && !thread->isFinished()) {
        QMutexLocker lock(&state->errorMutex);
        state->error = QStringLiteral("the capture thread could not be started");
        state->opened.store(false);
        return false;
    }
    return true;
}

bool AudioCapture::close()
{
    bool ended = true;
    if (thread && thread->isRunning()) {
        thread->quit();
        ended = thread->wait(QDeadlineTimer(qint64(closeWaitMs)));
        if (!ended) {
            // Taken after the flag: a block being handed over finishes
            // first, and none follows.
            state->cutOff.store(true);
            {
                QMutexLocker lock(&state->callbackMutex);
            }
            qWarning("the talk capture did not end within %lu ms; its blocks are dropped and it ends on its own",
                     closeWaitMs);
            thread->disconnect(this);
            overrun = thread;
            DeleteWhenEnded(thread);
            thread = nullptr;
        }
    }
    if (state)
        state->opened.store(false);
    return ended;
}

bool AudioCapture::isOpen() const
{
    return state && state->opened.load();
}

bool AudioCapture::isRunning() const
{
    return (thread && thread->isRunning()) || (overrun && overrun->isRunning());
}

void AudioCapture::setCaptureAudioDataCB(DataCallback function, void* user)
{
    if (function)
        callback = function;
    if (user)
        callbackUser = user;
}

QString AudioCapture::lastError() const
{
    if (!state)
        return QString();
    QMutexLocker lock(&state->errorMutex);
    return state->error;
}

int AudioCapture::blocks() const
{
    return state ? state->delivered.load() : 0;
}

int AudioCapture::OverrunThreads()
{
    return g_overrunThreads.load();
}
