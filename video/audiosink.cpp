/*
 * Plays PCM through an output device that is created, fed and destroyed on a private thread. The
 * caller's write() appends to a byte queue under a mutex, and a 10 ms timer on the private thread
 * moves as much as the device has room for. Opening, closing and volume changes are run on that
 * thread while the caller waits, so the device is touched from one thread only. A replaceable
 * factory decides which sink CreateAudioSink() returns.
 */
#include "video/audiosink.h"

#include "video/audiodevice.h"

#include <QByteArray>
#include <QMutex>
#include <QPointer>
#include <QThread>
#include <QTimer>

namespace {

QMutex g_factoryMutex;
AudioSinkFactory g_factory;

}  // namespace

void SetAudioSinkFactory(AudioSinkFactory factory)
{
    QMutexLocker locker(&g_factoryMutex);
    g_factory = std::move(factory);
}

std::unique_ptr<AudioSink> CreateAudioSink()
{
    // The factory is copied under the lock and called outside it, so it may take its time or
    // install another factory without a deadlock.
    AudioSinkFactory factory;
    {
        QMutexLocker locker(&g_factoryMutex);
        factory = g_factory;
    }
    if (factory) {
        return factory();
    }
    return std::make_unique<QtAudioSink>();
}

// The output and its feeding timer live on the sink's own thread; write()
// only appends to `pending` under the mutex, and the timer moves what the
// output can take.
struct QtAudioSink::Private {
    QThread thread;
    QObject* context = nullptr;  // lives on `thread`
    std::unique_ptr<AudioOutputDevice> output;  // of the sound module
    QTimer* feeder = nullptr;

    mutable QMutex mutex;
    QByteArray pending;
    // Limit of `pending` in bytes, set by open().
    qint64 maxPending = 0;
    qreal volume = 1.0;
    bool muted = false;
    bool opened = false;

    void feed()
    {
        if (!output) {
            return;
        }
        QByteArray chunk;
        {
            // The chunk is cut under the lock but written after it, so write() does not wait for
            // the device. With 9600 bytes pending and 4096 free, 4096 go out and 5504 stay.
            QMutexLocker locker(&mutex);
            const qint64 free = output->bytesFree();
            if (free <= 0 || pending.isEmpty()) {
                return;
            }
            const int n = int(qMin<qint64>(free, pending.size()));
            chunk = pending.left(n);
            pending.remove(0, n);
        }
        output->write(chunk.constData(), chunk.size());
    }

    void applyVolume()
    {
        if (output) {
            // Mute sends gain 0 and leaves `volume` alone, so unmuting restores it.
            output->setVolume(muted ? 0.0 : volume);
        }
    }

    // Waits until f has run, which lets callers capture locals by reference. Calling it on the
    // sink's own thread would deadlock, and so could calling it with the mutex held, since feed()
    // takes that mutex there.
    template <typename F>
    void onThread(F f)
    {
        QMetaObject::invokeMethod(context, f, Qt::BlockingQueuedConnection);
    }
};

QtAudioSink::QtAudioSink() : d(new Private)
{
    d->thread.setObjectName(QStringLiteral("AudioSink"));
    d->context = new QObject;
    d->context->moveToThread(&d->thread);
    QObject::connect(&d->thread, &QThread::finished, d->context, &QObject::deleteLater);
    d->thread.start();
}

QtAudioSink::~QtAudioSink()
{
    // Must come before quit(): close() needs the thread's event loop to run its part.
    close();
    d->thread.quit();
    if (!d->thread.wait(5000)) {
        d->thread.terminate();
        d->thread.wait(1000);
    }
}

bool QtAudioSink::open(int sampleRate, int channels, int sampleBytes)
{
    close();
    bool ok = false;
    d->onThread([&]() {
        AudioBackend* backend = LoadAudioBackend();
        if (!backend) {
            return;  // no sound (the loader said why)
        }
        std::unique_ptr<AudioOutputDevice> output = backend->createOutput();
        if (!output || !output->open(sampleRate, channels, sampleBytes, d->muted ? 0.0 : d->volume)) {
            return;
        }
        d->output = std::move(output);
        // Created inside the call because a QTimer must be started and stopped on the thread it
        // lives on.
        d->feeder = new QTimer;
        d->feeder->setInterval(10);
        QObject::connect(d->feeder, &QTimer::timeout, d->context, [this]() { d->feed(); });
        d->feeder->start();
        ok = true;
    });
    // Only now does write() accept bytes; until here it returns -1.
    QMutexLocker locker(&d->mutex);
    d->opened = ok;
    d->pending.clear();
    // At most one second of sound waits; older samples are dropped.
    d->maxPending = qint64(sampleRate) * channels * sampleBytes;
    return ok;
}

qint64 QtAudioSink::write(const char* data, qint64 len)
{
    QMutexLocker locker(&d->mutex);
    if (!d->opened) {
        return -1;
    }
    if (len <= 0) {
        return 0;
    }
    d->pending.append(data, int(len));
    // The oldest bytes go first. At 48000 Hz stereo 16-bit the limit is 192000: 190000 waiting
    // plus 4096 new drops the first 2096.
    if (d->pending.size() > d->maxPending) {
        d->pending.remove(0, int(d->pending.size() - d->maxPending));
    }
    return len;
}

void QtAudioSink::close()
{
    {
        QMutexLocker locker(&d->mutex);
        if (!d->opened) {
            return;
        }
        // Cleared before the device goes, so a write() during the teardown is refused and a second
        // close() returns early. The lock ends before onThread(), as feed() may be waiting for it.
        d->opened = false;
        d->pending.clear();
    }
    d->onThread([&]() {
        delete d->feeder;
        d->feeder = nullptr;
        if (d->output) {
            d->output->stop();
            d->output.reset();
        }
    });
}

void QtAudioSink::setVolume(qreal volume)
{
    {
        QMutexLocker locker(&d->mutex);
        d->volume = qBound<qreal>(0.0, volume, 1.0);
    }
    // Without an open device this changes nothing there; open() passes the stored gain on.
    d->onThread([&]() { d->applyVolume(); });
}

qreal QtAudioSink::volume() const
{
    QMutexLocker locker(&d->mutex);
    return d->volume;
}

void QtAudioSink::setMuted(bool muted)
{
    {
        QMutexLocker locker(&d->mutex);
        d->muted = muted;
    }
    d->onThread([&]() { d->applyVolume(); });
}

bool QtAudioSink::isMuted() const
{
    QMutexLocker locker(&d->mutex);
    return d->muted;
}
