// The recording's MP4 file as it lies on disk, whatever ends it: fragmented,
// so that a file cut at any byte after its first fragment plays up to there
// (checked with ffprobe at random cuts); its duration still known to ffprobe
// after a normal end; its first picture a key frame; and a write that fails
// (the file size limit of the process standing for a full disk) closes the
// recording at once, says why, and leaves what was written playable. The
// packets come from a stream file read here with FFmpeg and are handed to
// the Recorder as the decode thread hands them.
#include "video/fflib.h"
#include "video/recorder.h"

#include "media_fixtures.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <random>
#include <vector>


extern "C" {
#include <libavformat/avformat.h>
}

namespace {

// A stream as the cameras send it: H.264 (a key frame every half second) and
// AAC in MPEG-TS, 8 s.
const QString& StreamFile()
{
    static QTemporaryDir dir;
    static const QString file = dir.filePath(QStringLiteral("camera.ts"));
    static const bool made =
        media::Ffmpeg({"-f", "lavfi", "-i", "testsrc=size=160x120:rate=10", "-f", "lavfi", "-i",
                       "sine=frequency=440:sample_rate=22050", "-t", "8", "-ac", "1", "-c:v", "libx264", "-preset",
                       "ultrafast", "-bf", "0", "-g", "5", "-pix_fmt", "yuv420p", "-c:a", "aac", "-b:a", "32k", "-f",
                       "mpegts", file}) == 0;
    static const QString none;
    return made ? file : none;
}

// What a recording of the stream came to.
struct Recorded
{
    bool opened = false;
    int packets = 0;        // handed to the recorder
    int refusedAt = -1;     // the packet whose write failed, or -1
    Recorder::Failure failure;
};

// Records the stream file into out (MP4, or raw H.264 and AAC), from its
// packet `from` on; `during` runs before each packet (the limit set, ...).
Recorded Record(const QString& out, bool mp4, int from = 0, const std::function<void(int)>& during = {})
{
    Recorded result;
    AVFormatContext* input = nullptr;
    const QByteArray name = StreamFile().toUtf8();
    if (avformat_open_input(&input, name.constData(), nullptr, nullptr) < 0)
        return result;
    avformat_find_stream_info(input, nullptr);
    Recorder recorder;
    Recorder::Streams streams;
    streams.input = input;
    streams.videoIndex = av_find_best_stream(input, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    streams.audioIndex = av_find_best_stream(input, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
    recorder.captureStreams(streams);
    recorder.setInputOpen(true);
    if (mp4) {
        result.opened = recorder.openMp4(out) == Recorder::Mp4Open::Opened;
    } else {
        recorder.openRaw(out, true);
        result.opened = recorder.isOpen();
    }
    AVPacket* packet = av_packet_alloc();
    for (int n = 0; result.opened && av_read_frame(input, packet) >= 0; ++n) {
        if (n >= from) {
            if (during)
                during(result.packets);
            bool ok = true;
            if (mp4)
                ok = recorder.writeMp4(packet);
            else if (packet->stream_index == streams.videoIndex)
                ok = recorder.writeH264(packet);
            else
                ok = recorder.writeAdts(packet);
            if (!ok && result.refusedAt < 0)
                result.refusedAt = result.packets;
            ++result.packets;
        }
        av_packet_unref(packet);
    }
    av_packet_free(&packet);
    recorder.close();
    result.failure = recorder.takeFailure();
    recorder.endInput();
    avformat_close_input(&input);
    return result;
}

// The top-level boxes of an MP4 file: type and end offset, in order.
std::vector<std::pair<QByteArray, qint64>> TopBoxes(const QByteArray& data)
{
    std::vector<std::pair<QByteArray, qint64>> boxes;
    qint64 at = 0;
    while (at + 8 <= data.size()) {
        const auto* p = reinterpret_cast<const uchar*>(data.constData() + at);
        qint64 size = (qint64(p[0]) << 24) | (qint64(p[1]) << 16) | (qint64(p[2]) << 8) | qint64(p[3]);
        if (size == 1 && at + 16 <= data.size()) {
            size = 0;
            for (int i = 8; i < 16; ++i)
                size = (size << 8) | p[i];
        }
        if (size < 8)
            break;
        boxes.emplace_back(data.mid(int(at) + 4, 4), at + size);
        at += size;
    }
    return boxes;
}

// The video frames ffprobe decodes from a file, or -1 when it cannot read it.
int DecodedFrames(const QString& file)
{
    const QString out = media::Probe(file, {"-count_frames", "-select_streams", "v", "-show_entries",
                                            "stream=nb_read_frames", "-of", "csv=p=0"});
    bool ok = false;
    const int frames = out.toInt(&ok);
    return ok ? frames : -1;
}

QByteArray ReadAll(const QString& file)
{
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool WriteAll(const QString& file, const QByteArray& data)
{
    QFile f(file);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(data) == data.size();
}

class RecorderFiles : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!media::HaveTools())
            GTEST_SKIP() << "ffmpeg/ffprobe not available";
        ASSERT_TRUE(fflib::Load()) << fflib::LoadError();
        ASSERT_FALSE(StreamFile().isEmpty()) << "the stream file";
        ASSERT_TRUE(dir.isValid());
    }
    QTemporaryDir dir;
};

}  // namespace

// A normal end: the file is fragmented (a fragment per key frame, each its
// index then its samples), and ffprobe still reports its duration.
TEST_F(RecorderFiles, AnEndedRecordingIsFragmentedAndKnowsItsDuration)
{
    const QString file = dir.filePath(QStringLiteral("whole.mp4"));
    const Recorded r = Record(file, true);
    ASSERT_TRUE(r.opened);
    EXPECT_EQ(r.refusedAt, -1);
    EXPECT_FALSE(r.failure.isSet()) << r.failure.text.toStdString();
    int fragments = 0;
    for (const auto& box : TopBoxes(ReadAll(file)))
        fragments += box.first == "moof" ? 1 : 0;
    EXPECT_GE(fragments, 12) << "a fragment per key frame (every half second of 8 s)";
    const double duration = media::Probe(file, {"-show_entries", "format=duration", "-of", "csv=p=0"}).toDouble();
    EXPECT_NEAR(duration, 8.0, 0.6);
    EXPECT_GE(DecodedFrames(file), 75);
}

// The file cut at random bytes after its first fragment (a full disk, a
// killed process, a power cut): ffprobe opens each cut, and decodes at
// least every picture of the fragments that lie whole before the cut.
TEST_F(RecorderFiles, AFileCutAfterItsFirstFragmentPlaysUpToTheCut)
{
    const QString file = dir.filePath(QStringLiteral("whole.mp4"));
    ASSERT_TRUE(Record(file, true).opened);
    const QByteArray data = ReadAll(file);
    // Where each fragment ends: after the media data that follows its index.
    std::vector<qint64> ends;
    bool inFragment = false;
    for (const auto& box : TopBoxes(data)) {
        if (box.first == "moof")
            inFragment = true;
        if (box.first == "mdat" && inFragment) {
            ends.push_back(box.second);
            inFragment = false;
        }
    }
    ASSERT_GE(ends.size(), 4u);
    // The pictures of the whole fragments before each fragment's end.
    std::map<qint64, int> framesUpTo;
    auto wholeFrames = [&](qint64 end) {
        auto it = framesUpTo.find(end);
        if (it != framesUpTo.end())
            return it->second;
        const QString part = dir.filePath(QStringLiteral("whole-%1.mp4").arg(end));
        const int frames = WriteAll(part, data.left(int(end))) ? DecodedFrames(part) : -1;
        framesUpTo[end] = frames;
        return frames;
    };
    std::mt19937 random(20260801u);
    std::uniform_int_distribution<qint64> at(ends.front() + 1, data.size() - 1);
    for (int i = 0; i < 12; ++i) {
        const qint64 cut = at(random);
        SCOPED_TRACE(testing::Message() << "cut at byte " << cut << " of " << data.size());
        qint64 whole = ends.front();
        for (qint64 end : ends) {
            if (end <= cut)
                whole = end;
        }
        const QString cutFile = dir.filePath(QStringLiteral("cut.mp4"));
        ASSERT_TRUE(WriteAll(cutFile, data.left(int(cut))));
        const int expected = wholeFrames(whole);
        ASSERT_GT(expected, 0) << "the whole fragments before the cut play";
        EXPECT_GE(DecodedFrames(cutFile), expected);
    }
}

// The file as it lies on disk while the recording still runs (what a
// killed process or a power cut leaves): each fragment is on disk as soon as
// it is whole, and the file plays up to the last one.
TEST_F(RecorderFiles, TheFileOnDiskWhileRecordingPlaysUpToItsLastFragment)
{
    const QString file = dir.filePath(QStringLiteral("running.mp4"));
    const QString copy = dir.filePath(QStringLiteral("left.mp4"));
    bool copied = false;
    const Recorded r = Record(file, true, 0, [&](int packets) {
        // About five seconds in.
        if (packets == 100 && !copied)
            copied = WriteAll(copy, ReadAll(file));
    });
    ASSERT_TRUE(r.opened);
    ASSERT_TRUE(copied);
    EXPECT_GE(DecodedFrames(copy), 30) << "the fragments completed before the copy";
}

// A recording asked for in the middle of a group of pictures starts at the
// next key frame: its first packet is one, and every picture decodes.
TEST_F(RecorderFiles, ARecordingStartsAtAKeyFrame)
{
    const QString file = dir.filePath(QStringLiteral("late.mp4"));
    // Packets 0-2 are skipped: the first ones handed over are not a key
    // frame's.
    const Recorded r = Record(file, true, 3);
    ASSERT_TRUE(r.opened);
    const QString first = media::Probe(file, {"-select_streams", "v", "-read_intervals", "%+#1", "-show_entries",
                                              "packet=flags", "-of", "csv=p=0"});
    EXPECT_TRUE(first.startsWith(QLatin1Char('K'))) << first.toStdString();
    QProcess decode;
    decode.start(QStringLiteral("ffmpeg"), {"-v", "error", "-i", file, "-f", "null", "-"});
    ASSERT_TRUE(decode.waitForFinished(60000));
    EXPECT_EQ(decode.exitCode(), 0);
    EXPECT_TRUE(decode.readAllStandardError().trimmed().isEmpty()) << "pictures that do not decode";
    const QString packets = media::Probe(file, {"-count_packets", "-select_streams", "v", "-show_entries",
                                                "stream=nb_read_packets", "-of", "csv=p=0"});
    EXPECT_EQ(DecodedFrames(file), packets.toInt());
}

// The disk fills while recording (the process's file size limit refuses
// the writes past it): the write that fails closes the recording at once
// and says why (the file too large here, a full disk on a real one), later
// packets are not written, and the file plays up to where it was cut.
TEST_F(RecorderFiles, AWriteThatFailsClosesTheRecordingAndSaysWhy)
{
    const QString whole = dir.filePath(QStringLiteral("whole.mp4"));
    ASSERT_TRUE(Record(whole, true).opened);
    const qint64 limit = QFileInfo(whole).size() / 2;
    const QString file = dir.filePath(QStringLiteral("full.mp4"));
    Recorded r;
    {
        media::FileSizeLimit full{rlim_t(limit)};
        ASSERT_TRUE(full.set());
        r = Record(file, true);
    }
    ASSERT_TRUE(r.opened);
    EXPECT_GT(r.refusedAt, 0) << "a packet's write failed";
    EXPECT_LT(r.refusedAt, r.packets) << "the failure came with a packet, not at the close";
    EXPECT_EQ(r.failure.code, AVERROR(EFBIG)) << r.failure.text.toStdString();
    EXPECT_FALSE(r.failure.text.isEmpty());
    EXPECT_LE(QFileInfo(file).size(), limit);
    EXPECT_GT(DecodedFrames(file), 10) << "what was written before the disk filled plays";
}

// The same for the raw H.264 and AAC files.
TEST_F(RecorderFiles, ARawWriteThatFailsClosesTheRecordingAndSaysWhy)
{
    const QString file = dir.filePath(QStringLiteral("full.h264"));
    Recorded r;
    {
        media::FileSizeLimit full{16 * 1024};
        ASSERT_TRUE(full.set());
        r = Record(file, false);
    }
    ASSERT_TRUE(r.opened);
    EXPECT_GT(r.refusedAt, 0);
    EXPECT_EQ(r.failure.code, AVERROR(EFBIG)) << r.failure.text.toStdString();
    EXPECT_LE(QFileInfo(file).size(), 16 * 1024);
}
