// What the video player's lab suite shares: the simulated cameras' stream
// addresses, the RTSP fault switches of the simulator (cleared at the end of
// a case, also when it fails), this process's threads, descriptors and
// memory, and ffprobe's view of a file.
//
// The suite runs inside the test network with the simulator serving RTSP
// on its first cameras (tools/lab/lab run --rtsp K); outside it every case
// fails in SetUp with a message.
#pragma once

#include "qt_wait.h"
#include "sdk_lab/camsim_control.h"

#include "video/rtspurlconfig.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace videolab {

// The cameras the lab started with RTSP ($VANTREL_LAB_RTSP, set by the
// suite's ctest entry; at least 1 is assumed when it is missing).
inline int rtspCameras()
{
    const char* v = std::getenv("VANTREL_LAB_RTSP");
    const int n = v ? std::atoi(v) : 0;
    return n > 0 ? n : 1;
}

inline const char* kUser = "admin";
inline const char* kPassword = "admin123";

// The address of camera index's stream (1 main 1920x1080, 2 sub 640x360,
// 3 320x180) on channel 1, with the camera's login unless one is given.
inline QString streamUrl(int index, int stream, const QString& user = QString::fromLatin1(kUser),
                         const QString& password = QString::fromLatin1(kPassword))
{
    const QJsonObject cam = camsim::camera(index);
    return BuildStreamUrl(user, password, cam.value(QLatin1String("ip")).toString(),
                          cam.value(QLatin1String("rtsp_port")).toInt(554), 1, stream);
}

// ---------------------------------------------------------------------------
// This process

// Entries of a /proc/self folder ("task": threads, "fd": open descriptors).
inline int procEntries(const char* folder)
{
    return int(QDir(QStringLiteral("/proc/self/%1").arg(QLatin1String(folder)))
                   .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System)
                   .size());
}
inline int threadCount() { return procEntries("task"); }
inline int fdCount() { return procEntries("fd"); }

// Resident memory (VmRSS) in KiB, -1 when unreadable.
inline long rssKiB()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.compare(0, 6, "VmRSS:") == 0)
            return std::atol(line.c_str() + 6);
    return -1;
}

// The open descriptors as their targets (for a message when they grew).
inline QStringList fdTargets()
{
    QStringList out;
    const QDir dir(QStringLiteral("/proc/self/fd"));
    for (const QString& name : dir.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System))
        out << name + QStringLiteral(" -> ") + QFile::symLinkTarget(dir.filePath(name));
    return out;
}

// ---------------------------------------------------------------------------
// ffprobe

struct ProbeStream
{
    QString type;  // "video", "audio"
    QString codec;
    int width = 0;
    int height = 0;
    double startTime = -1;
    double duration = -1;
};

struct Probe
{
    bool ok = false;
    QString error;
    QString formatName;
    double startTime = -1;
    double duration = -1;
    std::vector<ProbeStream> streams;

    const ProbeStream* first(const char* type) const
    {
        for (const ProbeStream& s : streams)
            if (s.type == QLatin1String(type))
                return &s;
        return nullptr;
    }
};

// ffprobe's view of a file or address (streams and container), bounded by
// timeoutMs.
inline Probe probe(const QString& what, int timeoutMs = 20000)
{
    Probe p;
    QProcess proc;
    proc.start(QStringLiteral("ffprobe"),
               {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-show_entries"),
                QStringLiteral("stream=codec_type,codec_name,width,height,start_time,duration:"
                               "format=format_name,start_time,duration"),
                QStringLiteral("-of"), QStringLiteral("json"), what});
    if (!proc.waitForFinished(timeoutMs)) {
        proc.kill();
        proc.waitForFinished(2000);
        p.error = QStringLiteral("ffprobe did not finish");
        return p;
    }
    const QJsonObject doc = QJsonDocument::fromJson(proc.readAllStandardOutput()).object();
    p.error = QString::fromLocal8Bit(proc.readAllStandardError()).trimmed();
    const auto number = [](const QJsonValue& v) {
        bool ok = false;
        const double d = v.toString().toDouble(&ok);
        return ok ? d : -1.0;
    };
    const QJsonObject format = doc.value(QLatin1String("format")).toObject();
    p.formatName = format.value(QLatin1String("format_name")).toString();
    p.startTime = number(format.value(QLatin1String("start_time")));
    p.duration = number(format.value(QLatin1String("duration")));
    for (const QJsonValue& v : doc.value(QLatin1String("streams")).toArray()) {
        const QJsonObject o = v.toObject();
        ProbeStream s;
        s.type = o.value(QLatin1String("codec_type")).toString();
        s.codec = o.value(QLatin1String("codec_name")).toString();
        s.width = o.value(QLatin1String("width")).toInt();
        s.height = o.value(QLatin1String("height")).toInt();
        s.startTime = number(o.value(QLatin1String("start_time")));
        s.duration = number(o.value(QLatin1String("duration")));
        p.streams.push_back(s);
    }
    p.ok = proc.exitStatus() == QProcess::NormalExit && proc.exitCode() == 0 && !p.streams.empty();
    return p;
}

// ---------------------------------------------------------------------------
// The fixture

class VideoLab : public ::testing::Test
{
public:
    static bool InLab() { return std::getenv("VANTREL_LAB_CAMSIM") != nullptr; }

protected:
    void SetUp() override
    {
        if (!InLab())
            GTEST_FAIL() << "run inside the test network: tools/lab/lab run --rtsp K ...";
    }
    void TearDown() override
    {
        for (auto it = m_cleanups.rbegin(); it != m_cleanups.rend(); ++it)
            (*it)();
        for (int i : m_faulted)
            camsim::clearFaults(i);
        for (int i : m_audio)
            camsim::postJson("/cameras/" + std::to_string(i) + "/identity",
                             QJsonObject{{QStringLiteral("rtsp_audio"), false}});
    }
    // Runs at the end of the case, also when it fails (last added first).
    void atEnd(std::function<void()> f) { m_cleanups.push_back(std::move(f)); }
    // Fault switches on camera index (null switches one off); all of the
    // camera's are cleared at the end of the case.
    void faults(int index, const QJsonObject& f)
    {
        m_faulted.push_back(index);
        camsim::setFaults(index, f);
    }
    // The camera's streams carry the audio track (for paths set up from
    // now on); switched off at the end of the case.
    void audio(int index)
    {
        m_audio.push_back(index);
        camsim::postJson("/cameras/" + std::to_string(index) + "/identity",
                         QJsonObject{{QStringLiteral("rtsp_audio"), true}});
    }

private:
    std::vector<int> m_faulted;
    std::vector<int> m_audio;
    std::vector<std::function<void()>> m_cleanups;
};

}  // namespace videolab
