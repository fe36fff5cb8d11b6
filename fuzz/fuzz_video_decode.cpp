// A camera's stream through the decode thread's path: opening from memory
// (the H.264 elementary stream cut into its NAL units as a camera's RTSP
// stream delivers them, or any container FFmpeg's probing finds), decoding,
// the conversion of every picture for a window through its mailbox (at the
// picture's own size or fitted into a window's box) and to the images of
// receiveImage, following size and format changes, and the recording of the
// packets into an MP4 file or a raw H.264 file.
//
// Input: one byte of settings, then the stream.
//   bits 0, 4 and 5: all set = MP4 recording, else raw H.264 (the
//          recording is opened with the input; an MP4 one costs several
//          times a raw one, so an eighth of the settings take it)
//   bit 1: every second picture only (interval 2)
//   bit 2: 1 = the container format probed, 0 = an H.264 elementary stream
//   bit 3: 1 = the window's box is 200x120 with the aspect ratio kept,
//          0 = pictures at their own size
// One decode thread object serves every input (FFmpegThread::decodeMemory):
// the decoder, scaler and image pool are made once, so an input costs about
// its own decoding. Pictures are decoded as soon as read (no pacing).
// Checks: every picture has a positive size and owns its pixels, the
// recording is closed at the input's end, no sanitizer report.
#include "fuzz_cheap_inputs.h"
#include "video/audiosink.h"
#include "video/ffmpegthread.h"
#include "video/picturemailbox.h"

extern "C" {
#include <libavutil/cpu.h>
#include <libavutil/mem.h>
}

#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QObject>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

void CheckImage(const QImage& image)
{
    if (image.isNull() || image.width() <= 0 || image.height() <= 0) {
        abort();
    }
    // Touch the last row: the image owns all of its pixels.
    volatile uchar last = image.constScanLine(image.height() - 1)[image.bytesPerLine() - 1];
    (void)last;
}

// The window side of the mailbox: takes the waiting picture when told.
class Window : public QObject
{
    Q_OBJECT
public:
    explicit Window(PictureMailbox* mailbox) : m_mailbox(mailbox) {}

public slots:
    void takePicture()
    {
        PictureMailbox::Picture picture;
        if (!m_mailbox->take(&picture)) {
            return;
        }
        if (picture.frame) {
            abort();  // this window asked for images, not frames
        }
        CheckImage(picture.image);
    }

private:
    PictureMailbox* m_mailbox;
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
FFmpegThread* g_thread = nullptr;
Window* g_window = nullptr;

void DropMessages(QtMsgType, const QMessageLogContext&, const QString&) {}

void SetUp()
{
    static int argc = 1;
    static char name[] = "fuzz_video_decode";
    static char* argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
    qInstallMessageHandler(DropMessages);
    // One decoding thread: the fuzzer runs one input at a time anyway.
    av_cpu_force_count(1);
    // No single block over 64 MB (a 4K picture's image is 35 MB): a
    // container's mutated counts would otherwise have FFmpeg's demuxers
    // allocate and clear hundreds of megabytes for one input, seconds under
    // AddressSanitizer. A refused block fails that input's opening or
    // picture, as too little memory would.
    av_max_alloc(size_t(64) << 20);
    SetAudioSinkFactory([]() { return std::make_unique<NullSink>(); });
    // Recordings on a memory file system where there is one.
    g_dir = QDir(QStringLiteral("/dev/shm")).exists()
                ? new QTemporaryDir(QStringLiteral("/dev/shm/fuzz_video_decode-XXXXXX"))
                : new QTemporaryDir;

    g_thread = new FFmpegThread;
    g_thread->updateSettings([](PlayerSettings& s) {
        s.url = QStringLiteral("rtsp://127.0.0.1/fuzz");
        s.imageFlag = FFmpegThread::ImageFlag_RealTime;
        s.fileName = g_dir->filePath(QStringLiteral("rec.mp4"));
        s.saveFile = true;
    });
    QObject::connect(g_thread, &FFmpegThread::receiveImage, g_thread, &CheckImage, Qt::DirectConnection);
    g_window = new Window(g_thread->mailbox());
    g_thread->mailbox()->attach(g_window, "takePicture");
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
    g_thread->updateSettings([flags](PlayerSettings& s) {
        s.saveMp4 = (flags & 0x31) == 0x31;
        s.interval = (flags & 2) ? 2 : 1;
    });
    PictureMailbox::Target target;
    if (flags & 8) {
        target.box = QSize(200, 120);
        target.keepAspect = true;
    }
    g_thread->mailbox()->setTarget(target);

    g_thread->decodeMemory(data + 1, size - 1, (flags & 4) == 0);
    if (g_thread->getRecordOpen()) {
        abort();  // the input's end closes the recording
    }
    // The window takes what waits; nothing of this input reaches the next.
    QCoreApplication::sendPostedEvents(g_window, QEvent::MetaCall);
    g_thread->mailbox()->clear();
    QCoreApplication::removePostedEvents(g_thread);
    return 0;
}

#include "fuzz_video_decode.moc"
