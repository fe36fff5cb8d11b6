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

AudioCapture::AudioCapture(QObject* parent)
    : QThread(parent)
{
}

AudioCapture::~AudioCapture()
{
    if (!close()) {
        // A QThread must not be destroyed while it runs: its overrun was
        // logged by close(), and it no longer reaches the callback.
        wait();
    }
}

void AudioCapture::open()
{
    if (isRunning() || opened.load())
        return;
    opened.store(true);
    delivered.store(0);
    cutOff.store(false);
    {
        QMutexLocker lock(&errorMutex);
        error.clear();
    }
    start();
}

bool AudioCapture::close()
{
    bool ended = true;
    if (isRunning()) {
        quit();
        ended = wait(QDeadlineTimer(qint64(closeWaitMs)));
        if (!ended) {
            // Taken after the flag: a block being handed over finishes
            // first, and none follows.
            cutOff.store(true);
            QMutexLocker lock(&callbackMutex);
            qWarning("the talk capture did not end within %lu ms; its blocks are dropped",
                     closeWaitMs);
        }
    }
    opened.store(false);
    return ended;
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
    QMutexLocker lock(&errorMutex);
    return error;
}

void AudioCapture::run()
{
    std::unique_ptr<AudioSource> source;
    {
        QMutexLocker lock(&g_factoryMutex);
        source = g_factory ? g_factory() : MakeMicrophoneSource();
    }
    if (!source) {
        source = MakeNullAudioSource();
    }
    const DataCallback function = callback;
    void* const user = callbackUser;
    connect(source.get(), &AudioSource::block, source.get(),
            [this, function, user](const QByteArray& pcm) {
                if (pcm.isEmpty() || !function)
                    return;
                QMutexLocker lock(&callbackMutex);
                if (cutOff.load())
                    return;
                delivered.fetch_add(1);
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
            QMutexLocker lock(&errorMutex);
            error = why.isEmpty() ? QStringLiteral("no input device") : why;
        }
        source.reset();
        opened.store(false);
        emit captureEnded();
        return;
    }
    exec();
    // Released here, once, on the thread that made it.
    source->stop();
    source.reset();
    if (ended) {
        opened.store(false);
        emit captureEnded();
    }
}
