// The sound module: the devices of audiodevice.h on Qt Multimedia. Loaded by
// the video layer when sound is first played or recorded; the program itself
// does not link Qt Multimedia.
#include "video/audiodevice.h"

#include <QAudioDeviceInfo>
#include <QAudioFormat>
#include <QAudioInput>
#include <QAudioOutput>
#include <QBuffer>
#include <QIODevice>
#include <QMediaPlayer>

namespace {

// The output object owns the stream that io points to, so the two are set and cleared together;
// while both are null, bytesFree() gives 0 and write() gives -1.
class QtOutputDevice final : public AudioOutputDevice
{
public:
    ~QtOutputDevice() override { stop(); }

    bool open(int sampleRate, int channels, int sampleBytes, qreal volume) override
    {
        // A reopen drops the previous output first, so a failed open() leaves the device closed,
        // not playing in the old format.
        stop();
        const QAudioDeviceInfo info = QAudioDeviceInfo::defaultOutputDevice();
        if (info.isNull()) {
            return false;
        }
        // Starting from the device's preferred format fills every field before the caller's values
        // replace them; sampleBytes 2, for example, becomes a sample size of 16 bits.
        QAudioFormat format = info.preferredFormat();
        format.setCodec(QStringLiteral("audio/pcm"));
        format.setSampleRate(sampleRate);
        format.setSampleSize(sampleBytes * 8);
        format.setChannelCount(channels);
        format.setSampleType(QAudioFormat::SignedInt);
        format.setByteOrder(QAudioFormat::LittleEndian);
        if (!info.isFormatSupported(format)) {
            return false;
        }
        output = new QAudioOutput(info, format);
        output->setVolume(volume);
        io = output->start();
        if (!io) {
            delete output;
            output = nullptr;
            return false;
        }
        return true;
    }
    qint64 bytesFree() const override { return output ? output->bytesFree() : 0; }
    qint64 write(const char* data, qint64 len) override { return io ? io->write(data, len) : -1; }
    void setVolume(qreal volume) override
    {
        if (output) {
            output->setVolume(volume);
        }
    }
    void stop() override
    {
        if (output) {
            output->stop();
            delete output;
            output = nullptr;
        }
        // The stream went with the output deleted above; clearing it makes a late write() return
        // -1 instead of using a dangling pointer.
        io = nullptr;
    }

private:
    QAudioOutput* output = nullptr;
    QIODevice* io = nullptr;
};

// 8000 Hz, mono, signed 16-bit: what a camera's talk channel takes.
QAudioFormat TalkFormat()
{
    // One second in this format is 8000 samples of 2 bytes, 16000 bytes, so a block of 4096 bytes
    // holds 256 ms.
    QAudioFormat format;
    format.setSampleRate(8000);
    format.setChannelCount(1);
    format.setSampleSize(16);
    format.setCodec(QStringLiteral("audio/pcm"));
    format.setByteOrder(QAudioFormat::LittleEndian);
    format.setSampleType(QAudioFormat::SignedInt);
    return format;
}

class QtInputDevice final : public AudioInputDevice
{
public:
    ~QtInputDevice() override
    {
        stop();
        delete input;
    }

    bool start(std::function<void()> readyRead, QString* error) override
    {
        const QAudioDeviceInfo device = QAudioDeviceInfo::defaultInputDevice();
        if (device.isNull()) {
            *error = QStringLiteral("no input device");
            return false;
        }
        const QAudioFormat format = TalkFormat();
        if (!device.isFormatSupported(format)) {
            *error = QStringLiteral("the input device cannot record 8000 Hz mono 16-bit sound");
            return false;
        }
        // When the start below fails, this object is kept and the destructor frees it.
        input = new QAudioInput(device, format);
        stream = input->start();
        if (!stream) {
            *error = QStringLiteral("the input device did not start");
            return false;
        }
        // The direct connection runs the callback on the thread that emits the signal, and with
        // input as its context the connection ends when input is deleted.
        QObject::connect(stream, &QIODevice::readyRead, input, std::move(readyRead), Qt::DirectConnection);
        return true;
    }
    qint64 read(char* data, qint64 maxLen) override { return stream ? stream->read(data, maxLen) : -1; }
    void stop() override
    {
        // The input object outlives stop() and is deleted only in the destructor; with the stream
        // cleared, read() returns -1 from here on.
        if (input) {
            input->stop();
        }
        stream = nullptr;
    }

private:
    QAudioInput* input = nullptr;
    QIODevice* stream = nullptr;
};

class QtFilePlayer final : public AudioFilePlayer
{
public:
    ~QtFilePlayer() override
    {
        // The player reads from the buffer, so it has to go first.
        delete player;
        delete sound;
    }

    void play(const QByteArray& file) override
    {
        if (!player) {
            player = new QMediaPlayer;
        }
        // Playback ends before the buffer it reads from is replaced.
        player->stop();
        delete sound;
        sound = new QBuffer;
        // QBuffer ignores setData() once it is open, so the bytes go in first; the buffer holds
        // its own QByteArray, so the caller's may go.
        sound->setData(file);
        sound->open(QIODevice::ReadOnly);
        // The player does not take ownership of the stream, which is why the buffer is kept in a
        // member for as long as it may be read.
        player->setMedia(QMediaContent(), sound);
        player->play();
    }
    void stop() override
    {
        if (player) {
            player->stop();
        }
    }

private:
    QMediaPlayer* player = nullptr;
    QBuffer* sound = nullptr;
};

class QtBackend final : public AudioBackend
{
public:
    std::unique_ptr<AudioOutputDevice> createOutput() override { return std::make_unique<QtOutputDevice>(); }
    std::unique_ptr<AudioInputDevice> createInput() override { return std::make_unique<QtInputDevice>(); }
    std::unique_ptr<AudioFilePlayer> createFilePlayer() override { return std::make_unique<QtFilePlayer>(); }
};

}  // namespace

extern "C" Q_DECL_EXPORT AudioBackend* vantrel_audio_backend()
{
    // Built on the first call and shared by later ones; it holds no state, as each device it
    // creates carries its own. Callers must not delete it.
    static QtBackend backend;
    return &backend;
}
