// Texts from outside that the video layer reads: stream addresses (a URL
// list, a window's address) parsed by RtspUrlConfig and rebuilt on another
// stream, the camera's motion-area text handed to the video widget's
// motion grid editor, and the same bytes as a URL list file
// (VideoUrl::readUrls).
//
// Checks: a rebuilt address is empty or names the same host, port and login
// when parsed again; the motion grid always reads back as 792 characters; a
// URL list read keeps the list's length, and written and read again gives
// back every non-empty entry at its index and leaves the others alone.
#include "video/ffmpegwidget.h"
#include "video/motiongrideditor.h"
#include "video/rtspurlconfig.h"
#include "video/videourl.h"

#include <QApplication>
#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>
#include <QUrl>

#include <sanitizer/lsan_interface.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

FFmpegWidget* g_widget = nullptr;
QTemporaryDir* g_dir = nullptr;

void setUp()
{
    static int argc = 1;
    static char name[] = "fuzz_video_text";
    static char* argv[] = {name, nullptr};
    qputenv("QT_QPA_PLATFORM", "offscreen");
    new QApplication(argc, argv);
    g_widget = new FFmpegWidget;
    g_widget->resize(440, 360);
    g_dir = new QTemporaryDir;
}

void CheckUrlList(const QByteArray& bytes, int length)
{
    const QString input = g_dir->filePath("input.txt");
    const QString output = g_dir->filePath("output.txt");
    {
        QFile file(input);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
            std::abort();
    }
    QStringList urls;
    for (int i = 0; i < length; ++i)
        urls << QStringLiteral("before%1").arg(i);
    if (!VideoUrl::readUrls(input, urls) || urls.size() != length)
        std::abort();
    for (const QString& url : urls)
        if (url.contains(QLatin1Char(',')) || url.contains(QLatin1Char('\n')) || url.contains(QLatin1Char('\r')))
            std::abort();

    if (!VideoUrl::writeUrls(output, urls))
        std::abort();
    QStringList again;
    for (int i = 0; i < length; ++i)
        again << QStringLiteral("kept%1").arg(i);
    if (!VideoUrl::readUrls(output, again) || again.size() != length)
        std::abort();
    for (int i = 0; i < length; ++i)
        if (again[i] != (urls[i].isEmpty() ? QStringLiteral("kept%1").arg(i) : urls[i]))
            std::abort();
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
    g_widget->motionGridEditor().setText(bytes.constData());
    if (g_widget->motionGridEditor().text().size() != 792)
        std::abort();

    // The same bytes as a URL list file, read into a list of 0 to 15 entries.
    CheckUrlList(bytes, data[0] >> 4);
    return 0;
}
