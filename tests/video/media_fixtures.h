// Media for the decode-thread tests, generated once per test program with
// the ffmpeg command-line tool into a temporary folder (tiny files: lavfi
// test patterns, low resolution, a few seconds), and small loopback peers:
// an HTTP server that streams a file slowly (a live input without a
// duration), and RTSP peers that hang or refuse the credentials.
#pragma once

#include "loopback.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <csignal>

#include <atomic>
#include <chrono>
#include <cstring>
#include <functional>
#include <ostream>
#include <string>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

namespace media {

// Runs a tool with arguments; its exit code (-1 when it did not finish
// within the bound).
inline int Run(const QString& program, const QStringList& args, QByteArray* out = nullptr, int ms = 60000)
{
    QProcess p;
    p.setProcessChannelMode(out ? QProcess::SeparateChannels : QProcess::MergedChannels);
    p.start(program, args);
    if (!p.waitForStarted(10000)) {
        return -1;
    }
    if (!p.waitForFinished(ms)) {
        p.kill();
        p.waitForFinished(5000);
        return -1;
    }
    if (out) {
        *out = p.readAllStandardOutput();
    }
    return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
}

inline bool HaveTools()
{
    return !QStandardPaths::findExecutable(QStringLiteral("ffmpeg")).isEmpty() &&
           !QStandardPaths::findExecutable(QStringLiteral("ffprobe")).isEmpty();
}

inline int Ffmpeg(const QStringList& args)
{
    QStringList all{QStringLiteral("-hide_banner"), QStringLiteral("-loglevel"), QStringLiteral("error"),
                    QStringLiteral("-y")};
    all += args;
    return Run(QStringLiteral("ffmpeg"), all);
}

// ffprobe's answer for one entry list, as "key=value" lines.
inline QString Probe(const QString& file, const QStringList& args)
{
    QByteArray out;
    QStringList all{QStringLiteral("-v"), QStringLiteral("error")};
    all += args;
    all << file;
    if (Run(QStringLiteral("ffprobe"), all, &out) != 0) {
        return QString();
    }
    return QString::fromUtf8(out).trimmed();
}

// The generated files, made on first use.
class Files
{
public:
    static Files& instance()
    {
        static Files files;
        return files;
    }

    bool ok() const { return ok_; }
    QString dir() const { return dir_.path(); }
    QString path(const char* name) const { return dir_.filePath(QString::fromLatin1(name)); }

    // 160x120 H.264 (10 fps, no B-frames, a key frame a second) with mono
    // 44.1 kHz AAC, 2.9 s.
    QString plain() const { return path("plain.mp4"); }
    // A raw H.264 stream: 160x120 for 1 s, then 96x64 for 1 s.
    QString resize() const { return path("resize.h264"); }
    // plain's video as raw H.264 with bytes overwritten after its first
    // key frame.
    QString corrupt() const { return path("corrupt.h264"); }
    // MP3 (mono 44.1 kHz, 1.5 s) with a 64x48 PNG cover.
    QString mp3Cover() const { return path("cover.mp3"); }
    // MPEG-TS, 160x120 H.264 with mono 22.05 kHz AAC, 3 s, for live
    // streaming over HTTP.
    QString liveTs() const { return path("live.ts"); }
    // The same as FLV (raw AAC, length-prefixed H.264), without a duration
    // in its metadata.
    QString liveFlv() const { return path("live.flv"); }
    // 2.9 s of 160x120 MJPEG in AVI, no audio.
    QString mjpeg() const { return path("mjpeg.avi"); }

private:
    Files()
    {
        if (!HaveTools() || !dir_.isValid()) {
            return;
        }
        const QString lavfiVideo = QStringLiteral("testsrc=size=160x120:rate=10");
        const QStringList h264{QStringLiteral("-c:v"),    QStringLiteral("libx264"),  QStringLiteral("-preset"),
                               QStringLiteral("ultrafast"), QStringLiteral("-bf"),    QStringLiteral("0"),
                               QStringLiteral("-g"),        QStringLiteral("10"),     QStringLiteral("-pix_fmt"),
                               QStringLiteral("yuv420p")};
        ok_ = true;
        ok_ &= Ffmpeg(QStringList{"-f", "lavfi", "-i", lavfiVideo, "-f", "lavfi", "-i",
                                  "sine=frequency=440:sample_rate=44100", "-t", "2.9", "-ac", "1"} +
                      h264 + QStringList{"-c:a", "aac", "-b:a", "32k", plain()}) == 0;
        ok_ &= Ffmpeg(QStringList{"-f", "lavfi", "-i", lavfiVideo, "-t", "1"} + h264 +
                      QStringList{"-bsf:v", "h264_mp4toannexb", "-f", "h264", path("a.h264")}) == 0;
        ok_ &= Ffmpeg(QStringList{"-f", "lavfi", "-i", "testsrc=size=96x64:rate=10", "-t", "1"} + h264 +
                      QStringList{"-f", "h264", path("b.h264")}) == 0;
        ok_ &= Concat({path("a.h264"), path("b.h264")}, resize());
        ok_ &= Ffmpeg(QStringList{"-i", plain(), "-an", "-c:v", "copy", "-bsf:v", "h264_mp4toannexb", "-f", "h264",
                                  path("clean.h264")}) == 0;
        ok_ &= Corrupt(path("clean.h264"), corrupt());
        ok_ &= Ffmpeg(QStringList{"-f", "lavfi", "-i", "testsrc=size=64x48", "-frames:v", "1", path("cover.png")}) ==
               0;
        ok_ &= Ffmpeg(QStringList{"-f",   "lavfi",  "-i",   "sine=frequency=330:sample_rate=44100",
                                  "-i",   path("cover.png"), "-t", "1.5",
                                  "-map", "0:a",    "-map", "1:v",
                                  "-ac",  "1",      "-c:a", "libmp3lame",
                                  "-c:v", "png",    "-disposition:v", "attached_pic",
                                  "-id3v2_version", "3",    mp3Cover()}) == 0;
        ok_ &= Ffmpeg(QStringList{"-f", "lavfi", "-i", lavfiVideo, "-f", "lavfi", "-i",
                                  "sine=frequency=440:sample_rate=22050", "-t", "3", "-ac", "1"} +
                      h264 + QStringList{"-c:a", "aac", "-b:a", "32k", "-f", "mpegts", liveTs()}) == 0;
        ok_ &= Ffmpeg(QStringList{"-i", liveTs(), "-c", "copy", "-bsf:a", "aac_adtstoasc", "-flvflags",
                                  "no_duration_filesize", "-f", "flv", liveFlv()}) == 0;
        ok_ &= Ffmpeg(QStringList{"-f", "lavfi", "-i", lavfiVideo, "-t", "2.9", "-c:v", "mjpeg", "-q:v", "10",
                                  mjpeg()}) == 0;
    }

    static bool Concat(const QStringList& parts, const QString& to)
    {
        QFile out(to);
        if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            return false;
        }
        for (const QString& part : parts) {
            QFile in(part);
            if (!in.open(QIODevice::ReadOnly)) {
                return false;
            }
            out.write(in.readAll());
        }
        return true;
    }

    // Overwrites a few bytes every 997 bytes after the first 2000 (the
    // parameter sets and the first key frame stay whole).
    static bool Corrupt(const QString& from, const QString& to)
    {
        QFile in(from);
        if (!in.open(QIODevice::ReadOnly)) {
            return false;
        }
        QByteArray data = in.readAll();
        for (int i = 2000; i + 4 < data.size(); i += 997) {
            data[i] = char(0xA5);
            data[i + 1] = char(i & 0xFF);
            data[i + 2] = 0;
        }
        QFile out(to);
        return out.open(QIODevice::WriteOnly | QIODevice::Truncate) && out.write(data) == data.size();
    }

    QTemporaryDir dir_;
    bool ok_ = false;
};

// The loopback server of the test support: each accepted connection is
// handed to a Serve function, which gets the socket and the stop flag.
using testsupport::LoopbackServer;

// Accepts and never answers.
inline void ServeSilence(int fd, const std::atomic<bool>& stop)
{
    while (!stop) {
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, 20) > 0) {
            char buf[512];
            if (::recv(fd, buf, sizeof(buf), 0) <= 0) {
                return;
            }
        }
    }
}

// Answers every RTSP request with 401 and a Basic challenge.
inline void ServeUnauthorized(int fd, const std::atomic<bool>& stop)
{
    for (int i = 0; i < 8 && !stop; ++i) {
        const std::string head = testsupport::readHead(fd, 3000, &stop);
        if (head.empty()) {
            return;
        }
        std::string cseq = "1";
        const size_t at = head.find("CSeq:");
        if (at != std::string::npos) {
            const size_t end = head.find("\r\n", at);
            cseq = head.substr(at + 5, end - at - 5);
            while (!cseq.empty() && cseq.front() == ' ') {
                cseq.erase(cseq.begin());
            }
        }
        const std::string reply = "RTSP/1.0 401 Unauthorized\r\nCSeq: " + cseq +
                                  "\r\nWWW-Authenticate: Basic realm=\"camera\"\r\nContent-Length: 0\r\n\r\n";
        testsupport::sendAll(fd, reply);
    }
}

// Streams a file as an HTTP answer without a length, spread over spreadMs,
// then closes (or, with thenSilence, keeps the connection open and sends
// nothing more): a live input without a duration.
inline LoopbackServer::Serve ServeFileSlowly(const QString& file, int spreadMs, bool thenSilence = false)
{
    return [file, spreadMs, thenSilence](int fd, const std::atomic<bool>& stop) {
        if (testsupport::readHead(fd, 10000, &stop).empty()) {
            return;
        }
        QFile f(file);
        if (!f.open(QIODevice::ReadOnly)) {
            return;
        }
        const QByteArray data = f.readAll();
        const char head[] = "HTTP/1.0 200 OK\r\nContent-Type: application/octet-stream\r\nConnection: close\r\n\r\n";
        testsupport::sendAll(fd, head, sizeof(head) - 1);
        const int chunks = 60;
        const int chunk = (data.size() + chunks - 1) / chunks;
        for (int i = 0; i < chunks && !stop; ++i) {
            const int from = i * chunk;
            if (from >= data.size()) {
                break;
            }
            testsupport::sendAll(fd, data.constData() + from, size_t(qMin(chunk, data.size() - from)));
            std::this_thread::sleep_for(std::chrono::milliseconds(spreadMs / chunks));
        }
        if (thenSilence) {
            ServeSilence(fd, stop);
        }
    };
}

// The process's file size limit while it lives: a write past it fails with
// EFBIG (as one on a full disk fails with ENOSPC) and the file is cut there.
// Set for a whole test process: a test sets it around the writes it means.
class FileSizeLimit
{
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &m_before);
        m_signal = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = m_before;
        limit.rlim_cur = bytes;
        m_set = setrlimit(RLIMIT_FSIZE, &limit) == 0;
    }
    ~FileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &m_before);
        std::signal(SIGXFSZ, m_signal);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;
    bool set() const { return m_set; }

private:
    rlimit m_before{};
    void (*m_signal)(int) = nullptr;
    bool m_set = false;
};

}  // namespace media

// Readable QStrings in test failures.
inline void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}
