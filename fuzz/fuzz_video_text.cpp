// Texts from outside that the video layer reads: stream addresses (a URL
// list, a window's address) parsed by RtspUrlConfig and rebuilt on another
// stream, and the camera's motion-area text handed to the video widget's
// motion grid (setMDBlock).
//
// Checks: a rebuilt address is empty or names the same host, port and login
// when parsed again; the motion grid always reads back as 792 characters.
#include "video/ffmpegwidget.h"
#include "video/rtspurlconfig.h"

#include <QApplication>
#include <QByteArray>
#include <QUrl>

#include <sanitizer/lsan_interface.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

FFmpegWidget* g_widget = nullptr;

void setUp()
{
    static int argc = 1;
    static char name[] = "fuzz_video_text";
    static char* argv[] = {name, nullptr};
    qputenv("QT_QPA_PLATFORM", "offscreen");
    new QApplication(argc, argv);
    g_widget = new FFmpegWidget;
    g_widget->resize(440, 360);
}

void CheckAddress(const QString& text, int stream)
{
    RtspUrlConfig record(text);
    if (record.getUrl() != text)
        std::abort();
    record.setStream(stream);
    const QString rebuilt = record.getUrl();
    if (rebuilt.isEmpty())
        return;
    RtspUrlConfig again(rebuilt);
    if (again.getUserName() != record.getUserName() || again.getPassword() != record.getPassword() ||
        again.getHost() != record.getHost() || again.getPort() != record.getPort() ||
        again.getChannel() != record.getChannel() || again.getStream() != stream)
        std::abort();
    const QUrl url(rebuilt, QUrl::StrictMode);
    if (!url.isValid() || url.host() != record.getHost() || url.port() != record.getPort() ||
        url.password(QUrl::FullyDecoded) != record.getPassword())
        std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // What Qt allocates and keeps while starting up is not an input's leak.
    __lsan_disable();
    setUp();
    __lsan_enable();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1 || size > 16 * 1024)
        return 0;
    const int stream = data[0] % 8;
    QByteArray bytes(reinterpret_cast<const char*>(data + 1), int(size - 1));

    CheckAddress(QString::fromUtf8(bytes), stream);

    // The motion text as the camera's XML gives it: a NUL-terminated text.
    g_widget->setMDBlock(bytes.constData());
    if (g_widget->getMDBlock().size() != 792)
        std::abort();
    return 0;
}
