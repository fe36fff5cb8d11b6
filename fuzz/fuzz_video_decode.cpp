// A camera's H.264 stream (Annex B) through the decode thread's whole path:
// probing and opening from memory (a custom reader in place of the
// network), decoding, the conversion of every picture to an image that
// follows size and format changes, and the recording of the packets, into
// an MP4 file or a raw H.264 file.
//
// Input: one byte of settings, then the stream.
//   bit 0: 1 = MP4 recording (started on the play start), 0 = raw H.264
//   bit 1: every second picture only (interval 2)
// Pictures are decoded as soon as read (real time: no pacing).
// Checks: the run ends by itself, every image has a positive size, no
// sanitizer report.
#include "fuzz_cheap_inputs.h"
#include "video/audiosink.h"
#include "video/ffmpegthread.h"

extern "C" {
#include <libavutil/cpu.h>
}

#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

class FuzzThread : public FFmpegThread
{
public:
    using FFmpegThread::run;  // runs on the fuzzer's own thread
};

class NullSink : public AudioSink
{
public:
    bool open(int, int, int) override { return true; }
    qint64 write(const char*, qint64 len) override { return len; }
    void close() override {}
    void setVolume(qreal) override {}
    qreal volume() const override { return 1.0; }
    void setMuted(bool) override {}
    bool isMuted() const override { return false; }
};

QTemporaryDir* g_dir = nullptr;

void DropMessages(QtMsgType, const QMessageLogContext&, const QString&) {}

void SetUp()
{
    static int argc = 1;
    static char name[] = "fuzz_video_decode";
    static char* argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
    qInstallMessageHandler(DropMessages);
    // One decoding thread: the decoder's "auto" thread count would give
    // every input a context per core to allocate, clear and join, and the
    // fuzzer runs one input at a time anyway.
    av_cpu_force_count(1);
    SetAudioSinkFactory([]() { return std::make_unique<NullSink>(); });
    // Recordings on a memory file system where there is one.
    g_dir = QDir(QStringLiteral("/dev/shm")).exists()
                ? new QTemporaryDir(QStringLiteral("/dev/shm/fuzz_video_decode-XXXXXX"))
                : new QTemporaryDir;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    FuzzCheapInputs(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static bool ready = (SetUp(), true);
    (void)ready;
    if (size < 1 || size > 512 * 1024) {
        return 0;
    }
    const uint8_t flags = data[0];
    const uint8_t* stream = data + 1;
    const size_t streamSize = size - 1;
    size_t offset = 0;

    FuzzThread thread;
    thread.setUrl(QStringLiteral("rtsp://127.0.0.1/fuzz"));
    thread.setInputReader([&](uint8_t* buffer, int want) -> int {
        const size_t n = std::min(streamSize - offset, size_t(want));
        if (n == 0) {
            return AVERROR_EOF;
        }
        memcpy(buffer, stream + offset, n);
        offset += n;
        return int(n);
    });
    thread.setImageFlag(FFmpegThread::ImageFlag_RealTime);
    thread.setInterval((flags & 2) ? 2 : 1);
    thread.setReadTime(100);
    thread.setCheckTime(2000);
    const QString file = g_dir->filePath(QStringLiteral("rec.mp4"));
    thread.setFileName(file);
    thread.setSaveMp4((flags & 1) != 0);
    thread.setSaveFile(true);
    if (flags & 1) {
        QObject::connect(
            &thread, &FFmpegThread::receivePlayStart, &thread, [&]() { thread.saveVideoMp4(file); },
            Qt::DirectConnection);
    }
    QObject::connect(
        &thread, &FFmpegThread::receiveImage, &thread,
        [](const QImage& image) {
            if (image.isNull() || image.width() <= 0 || image.height() <= 0) {
                abort();
            }
            // Touch the last row: the image owns all of its pixels.
            volatile uchar last = image.constScanLine(image.height() - 1)[image.bytesPerLine() - 1];
            (void)last;
        },
        Qt::DirectConnection);
    thread.play();
    thread.run();
    if (thread.getRecordOpen()) {
        abort();  // the end of the run closes the recording
    }
    QCoreApplication::removePostedEvents(&thread);
    return 0;
}
