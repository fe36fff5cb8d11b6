// Recording of the decode thread from a live input (an HTTP stream without
// a length on 127.0.0.1): an MP4 file started while the input plays, and
// the raw H.264 + ADTS AAC pair opened with the input; the files are
// checked with ffprobe.
#include "video/audiosink.h"
#include "video/ffmpegthread.h"

#include "media_fixtures.h"
#include "qt_wait.h"

#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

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

class Recording : public ::testing::Test
{
protected:
    // GTEST_SKIP returns from here at once, so a skipped test never installs the sink factory; a
    // skip or a failed ASSERT in SetUp also keeps the test body from running.
    void SetUp() override
    {
        if (!media::Files::instance().ok()) {
            GTEST_SKIP() << "ffmpeg/ffprobe not available";
        }
        SetAudioSinkFactory([]() { return std::make_unique<NullSink>(); });
        ASSERT_TRUE(out.isValid());
    }
    // GoogleTest runs TearDown after a skipped SetUp too, so the factory is reset on that path as
    // well.
    void TearDown() override { SetAudioSinkFactory(nullptr); }

    // GoogleTest builds a new fixture for each test, so each one records into its own folder,
    // which is removed together with its files when the fixture goes.
    QTemporaryDir out;
    media::Files& files = media::Files::instance();
};

// Owns one decode thread and counts its start and finish signals. parent comes first because
// members are initialised in order of declaration and the thread's initialiser is handed its
// address.
struct Recorder {
    QObject parent;
    FFmpegThread* thread = new FFmpegThread(&parent);
    int starts = 0;
    int finishes = 0;
    Recorder()
    {
        // parent is the context object, so a signal emitted on another thread is queued to the
        // thread parent lives in. The counters are therefore plain ints, and they change only
        // while the test's thread handles events.
        QObject::connect(thread, &FFmpegThread::receivePlayStart, &parent, [this]() { ++starts; });
        QObject::connect(thread, &FFmpegThread::receivePlayFinsh, &parent, [this]() { ++finishes; });
    }
    // A failed ASSERT returns from the test body early, so the stop belongs here. It runs before
    // parent is destroyed, while the connections are still in place.
    ~Recorder() { thread->stopWait(10000); }
};

// Reads chosen fields of the streams that match an ffprobe specifier such as "v" or "a".
// noprint_wrappers drops the section lines and leaves plain key=value lines, which the tests
// compare as one string.
QString Entries(const QString& file, const char* select, const char* entries)
{
    return media::Probe(file, {QStringLiteral("-select_streams"), QString::fromLatin1(select),
                               QStringLiteral("-show_entries"), QString::fromLatin1(entries), QStringLiteral("-of"),
                               QStringLiteral("default=noprint_wrappers=1")});
}

// MP4: started on the play start of a live input; video and audio, both
// starting at 0.
TEST_F(Recording, Mp4FromALiveInput)
{
    // Declared before the Recorder, so it is destroyed after it: the thread has stopped reading by
    // the time the server goes away.
    media::LoopbackServer server(media::ServeFileSlowly(files.liveTs(), 2500));
    Recorder r;
    const QString file = out.filePath(QStringLiteral("rec.mp4"));
    // Only the file name is given here. saveFile is left alone, because this test turns recording
    // on while the input is already playing.
    r.thread->updateSettings([&](PlayerSettings& s) {
        s.url = QStringLiteral("http://127.0.0.1:%1/live.ts").arg(server.port());
        s.imageFlag = FFmpegThread::ImageFlag_RealTime;
        s.fileName = file;
    });
    r.thread->play();
    r.thread->start();
    ASSERT_TRUE(WaitFor([&]() { return r.starts > 0; }));
    // The flag is set before initSave(), and getRecordOpen() is asked directly afterwards without
    // waiting: the recording must be open when initSave() returns.
    r.thread->updateSettings([&](PlayerSettings& s) { s.saveFile = true; });
    r.thread->initSave();
    EXPECT_TRUE(r.thread->getRecordOpen());
    // The probes below need a completed MP4, so they wait for the end of the input; by then the
    // thread must have closed the recording itself.
    ASSERT_TRUE(WaitFor([&]() { return r.finishes > 0; }, 15000));
    EXPECT_FALSE(r.thread->getRecordOpen());

    ASSERT_TRUE(QFileInfo::exists(file));
    EXPECT_EQ(Entries(file, "v", "stream=codec_name,width,height"),
              QStringLiteral("codec_name=h264\nwidth=160\nheight=120"));
    EXPECT_EQ(Entries(file, "a", "stream=codec_name,sample_rate,channels"),
              QStringLiteral("codec_name=aac\nsample_rate=22050\nchannels=1"));
    // Recording began part-way through the input, so a start near 0 shows that the stamps count
    // from the recording's own beginning. "start_time=" has 11 characters, hence mid(11) for the
    // number.
    const QString start = Entries(file, "v", "stream=start_time");
    ASSERT_TRUE(start.startsWith(QStringLiteral("start_time=")));
    EXPECT_NEAR(start.mid(11).toDouble(), 0.0, 0.001);
    // -count_packets makes ffprobe read the packets instead of trusting a header, and csv=p=0
    // prints the bare number. How much is recorded depends on timing, so only a lower bound is
    // checked; empty output converts to 0 and fails it.
    const QString frames = media::Probe(file, {QStringLiteral("-count_packets"), QStringLiteral("-select_streams"),
                                               QStringLiteral("v"), QStringLiteral("-show_entries"),
                                               QStringLiteral("stream=nb_read_packets"), QStringLiteral("-of"),
                                               QStringLiteral("csv=p=0")});
    EXPECT_GE(frames.toInt(), 10);
    const QString audioPackets = media::Probe(
        file, {QStringLiteral("-count_packets"), QStringLiteral("-select_streams"), QStringLiteral("a"),
               QStringLiteral("-show_entries"), QStringLiteral("stream=nb_read_packets"), QStringLiteral("-of"),
               QStringLiteral("csv=p=0")});
    EXPECT_GE(audioPackets.toInt(), 10);
    // The audio decodes (its headers were stripped, its configuration built).
    QByteArray decoded;
    EXPECT_EQ(media::Run(QStringLiteral("ffmpeg"),
                         {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-i"), file,
                          QStringLiteral("-map"), QStringLiteral("0:a"), QStringLiteral("-f"), QStringLiteral("null"),
                          QStringLiteral("-")},
                         &decoded),
              0);
}

// Raw mode from FLV (length-prefixed H.264, AAC without headers): an H.264
// Annex B file and an AAC file whose ADTS headers carry the stream's own
// rate (22.05 kHz) and channels (mono), opened with the input.
TEST_F(Recording, RawH264AndAdtsFromALiveInput)
{
    media::LoopbackServer server(media::ServeFileSlowly(files.liveFlv(), 1500));
    Recorder r;
    const QString file = out.filePath(QStringLiteral("raw.mp4"));
    // Both save settings are in place before start(), and the test never calls initSave(): the
    // thread has to open the raw files by itself.
    r.thread->updateSettings([&](PlayerSettings& s) {
        s.url = QStringLiteral("http://127.0.0.1:%1/live.flv").arg(server.port());
        s.imageFlag = FFmpegThread::ImageFlag_RealTime;
        s.fileName = file;
        s.saveMp4 = false;
        s.saveFile = true;
    });
    r.thread->play();
    r.thread->start();
    ASSERT_TRUE(WaitFor([&]() { return r.finishes > 0; }, 15000));

    // The H.264 data stays under the given name, even though that ends in .mp4; the audio goes
    // beside it with the ending replaced, raw.mp4 giving raw.aac.
    const QString aac = out.filePath(QStringLiteral("raw.aac"));
    ASSERT_TRUE(QFileInfo::exists(file));
    ASSERT_TRUE(QFileInfo::exists(aac));
    QFile h264(file);
    ASSERT_TRUE(h264.open(QIODevice::ReadOnly));
    // The expected value needs its explicit length of 4, since the literal begins with a zero byte
    // and would otherwise be taken as empty.
    const QByteArray head = h264.read(4);
    EXPECT_EQ(head, QByteArray("\x00\x00\x00\x01", 4)) << "Annex B start code";
    // The demuxer is forced with -f because the file name says MP4 while the content is raw H.264.
    EXPECT_EQ(media::Probe(file, {QStringLiteral("-f"), QStringLiteral("h264"), QStringLiteral("-show_entries"),
                                  QStringLiteral("stream=codec_name,width,height"), QStringLiteral("-of"),
                                  QStringLiteral("default=noprint_wrappers=1")}),
              QStringLiteral("codec_name=h264\nwidth=160\nheight=120"));
    EXPECT_EQ(media::Probe(aac, {QStringLiteral("-f"), QStringLiteral("aac"), QStringLiteral("-show_entries"),
                                 QStringLiteral("stream=codec_name,sample_rate,channels"), QStringLiteral("-of"),
                                 QStringLiteral("default=noprint_wrappers=1")}),
              QStringLiteral("codec_name=aac\nsample_rate=22050\nchannels=1"));
    QFile adts(aac);
    ASSERT_TRUE(adts.open(QIODevice::ReadOnly));
    // Seven bytes are an ADTS header without a checksum. 0xFF and the upper half of 0xF1 form the
    // 12-bit sync word; the last bit of 0xF1 says that no checksum follows.
    const QByteArray h = adts.read(7);
    ASSERT_EQ(h.size(), 7);
    EXPECT_EQ(uchar(h[0]), 0xFF);
    EXPECT_EQ(uchar(h[1]), 0xF1);
    // Byte 2 holds two profile bits, four index bits, a private bit and the top channel bit. For
    // example 0x5C >> 2 is 0x17, and masked with 0x0F it gives 7.
    EXPECT_EQ((uchar(h[2]) >> 2) & 0x0F, 7) << "sampling-frequency index of 22050 Hz";
    // The three channel bits straddle two bytes: the lowest bit of byte 2 and the top two of byte
    // 3. Mono is 0 and 01, so (0 << 2) | 1 = 1.
    EXPECT_EQ(((uchar(h[2]) & 1) << 2) | (uchar(h[3]) >> 6), 1) << "channel configuration";
}

// A local file never records, whatever saveFile says.
TEST_F(Recording, LocalFileDoesNotRecord)
{
    Recorder r;
    const QString file = out.filePath(QStringLiteral("never.mp4"));
    r.thread->updateSettings([&](PlayerSettings& s) {
        s.url = files.plain();
        s.imageFlag = FFmpegThread::ImageFlag_RealTime;
        s.fileName = file;
        s.saveMp4 = false;
        s.saveFile = true;
    });
    r.thread->play();
    r.thread->start();
    ASSERT_TRUE(WaitFor([&]() { return r.starts > 0; }));
    // The settings above asked for true, so by the play start the thread must have withdrawn the
    // request itself.
    EXPECT_FALSE(r.thread->getSaveFile());
    // The file is looked for only after the end, so one created late in playback would be noticed
    // too.
    ASSERT_TRUE(WaitFor([&]() { return r.finishes > 0; }, 10000));
    EXPECT_FALSE(QFileInfo::exists(file));
}

}  // namespace
