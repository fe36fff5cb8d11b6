/*
 * Reads and writes a numbered address list as text lines and gathers built-in sample addresses by
 * kind. readUrls() fills a list whose length the caller has set, and writeUrls() stores the
 * entries that are not empty under their indexes. getUrls() tests the kind bits one by one and
 * passes the matching tables through AppendAll() to appendUrl(), which drops repeats.
 */
#include "video/videourl.h"

#include <QFile>
#include <QTextStream>

namespace {

// The samples by kind. Hosts are cameras 0 to 7 of the test network
// (198.18.1.1 to 198.18.1.8, see tools/camsim/README.md); nothing here holds
// a user name, password or a real access token.
const char* const kStreamSamples[] = {
    // Four path conventions of RTSP cameras, main then sub stream each.
    "rtsp://198.18.1.1:554/media/video1",
    "rtsp://198.18.1.1:554/media/video2",
    "rtsp://198.18.1.2:554/Streaming/Channels/101?transportmode=unicast&profile=Profile_2",
    "rtsp://198.18.1.2:554/Streaming/Channels/102?transportmode=unicast&profile=Profile_2",
    "rtsp://198.18.1.3:554/cam/realmonitor?channel=1&subtype=0&unicast=true&proto=Onvif",
    "rtsp://198.18.1.3:554/cam/realmonitor?channel=1&subtype=1&unicast=true&proto=Onvif",
    "rtsp://198.18.1.4:554/stream0",
    "rtsp://198.18.1.4:554/stream1",
    // HTTP Live Streaming playlists: a 20-digit channel code, and a
    // placeholder 32-digit access token.
    "http://198.18.1.5:280/gb28181/34020000001320000001.m3u8",
    "https://198.18.1.6/openlive/0123456789abcdef0123456789abcdef.hd.m3u8",
};

const char* const kFileSamples[] = {
    "http://198.18.1.7/Video/2024/01/15/mp4/240115100000000001.mp4",
    "http://198.18.1.7/Video/2024/01/15/mp4/240115100000000002.mp4",
    "http://198.18.1.7/Video/2024/02/20/mp4/240220100000000003.mp4",
    "http://198.18.1.7/Video/2024/03/05/mp4/240305100000000004.mp4",
    "http://198.18.1.7/Video/2024/04/18/mp4/240418100000000005.mp4",
};

const char* const kSongSamples[] = {
    "http://198.18.1.8/song/media/outer/url?id=1001.mp3",
    "http://198.18.1.8/song/media/outer/url?id=1002.mp3",
    "http://198.18.1.8/song/media/outer/url?id=1003.mp3",
};

const char* const kDeviceSamples[] = {
    "/dev/video0",
    "/dev/video1",
};

// Taking the array by reference lets the compiler deduce its length N, so a table can grow without
// a count to update.
template <size_t N>
void AppendAll(QStringList& urls, const char* const (&samples)[N])
{
    for (const char* sample : samples)
        VideoUrl::appendUrl(urls, QString::fromLatin1(sample));
}

}  // namespace

bool VideoUrl::readUrls(const QString& fileName, QStringList& urls)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return false;
    // The list's length bounds the accepted indexes, so an empty list takes nothing from the file.
    const int count = urls.size();
    QTextStream in(&file);
    in.setCodec("UTF-8");
    QString line;
    while (in.readLineInto(&line)) {
        line = line.trimmed();
        line.remove(QLatin1Char('\r'));
        line.remove(QLatin1Char('\n'));
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        // Empty parts are kept, so "3," gives two parts and empties entry 3, while "3,a,b" gives
        // three and is skipped.
        const QStringList parts = line.split(QLatin1Char(','), Qt::KeepEmptyParts);
        if (parts.size() != 2)
            continue;
        const int index = parts.at(0).toInt();  // not a number: 0
        if (index >= 0 && index < count)
            urls[index] = parts.at(1);
    }
    file.close();
    return true;
}

bool VideoUrl::writeUrls(const QString& fileName, const QStringList& urls)
{
    QFile file(fileName);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text))
        return false;
    QTextStream out(&file);
    out.setCodec("UTF-8");
    for (int i = 0; i < urls.size(); ++i) {
        // Empty entries leave a gap in the numbers: "a", "", "b" is written as "0,a" and "2,b".
        // Reading that back leaves entry 1 as the caller had it, so start from empty entries to
        // get the same list.
        if (!urls.at(i).isEmpty())
            out << QString::number(i) << ',' << urls.at(i) << '\n';
    }
    // Pushes the stream's buffered text to the file, so that a failed write shows in the status
    // checked next.
    out.flush();
    const bool written = out.status() == QTextStream::Ok && file.error() == QFileDevice::NoError;
    file.close();
    // Closing can still fail, so the error is looked at again; the result from before the close is
    // kept in written and must hold too.
    return written && file.error() == QFileDevice::NoError;
}

QStringList VideoUrl::getUrls(int type)
{
    QStringList urls;
    // The bits are tested independently, so type 5 gives the ten stream samples followed by the
    // three songs.
    if (type & Streams)
        AppendAll(urls, kStreamSamples);
    if (type & Files)
        AppendAll(urls, kFileSamples);
    if (type & Songs)
        AppendAll(urls, kSongSamples);
    if (type & Devices)
        AppendAll(urls, kDeviceSamples);
    return urls;
}

void VideoUrl::appendUrl(QStringList& urls, const QString& url)
{
    if (!urls.contains(url, Qt::CaseSensitive))
        urls.append(url);
}
