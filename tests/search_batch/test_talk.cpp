// The talk-back pop-up and its microphone capture, with file-fed and silent
// sources (a build machine has no sound card) against the fake device
// library: what each camera's talk channel receives, in which order, and
// the pop-up's teardown while the capture runs.
#include "batch_support.h"

#include "fennick/cameralanes.h"
#include "search/formparamtalk.h"
#include "video/audiocapture.h"
#include "video/audiodevice.h"

#include <QFile>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QDeadlineTimer>
#include <QThread>
#include <QTimer>
#include <QtEndian>

#include <atomic>
#include <memory>

namespace {

// The talk channels: every open, frame and close, by camera address.
class TalkSdk : public BatchSdk
{
public:
    struct Channel
    {
        int opens = 0;
        int closes = 0;
        QByteArray audio;   // the PCM of every frame, in order
        QStringList events; // "open", "data", "close"
    };

    ZVK_RESULT OpenModule(ZVK_MODULE_TYPE type, const char* ip, uint16_t port, const char* user,
                          const char* password, void* context, void** handle) override
    {
        const ZVK_RESULT r = BatchSdk::OpenModule(type, ip, port, user, password, context, handle);
        if (type == NET_MODULE_TALK && r == ZVK_OK) {
            QMutexLocker l(&talkLock);
            Channel& c = channels[ip];
            ++c.opens;
            c.events << "open";
        }
        return r;
    }
    ZVK_RESULT CloseModule(void* handle) override
    {
        const Module m = moduleOf(handle);
        if (m.type == NET_MODULE_TALK) {
            QMutexLocker l(&talkLock);
            Channel& c = channels[m.ip];
            ++c.closes;
            c.events << "close";
        }
        return BatchSdk::CloseModule(handle);
    }
    // Duration of every talk send, in ms (a slow camera).
    std::atomic<int> sendMs{0};

    ZVK_RESULT SendTalkData(void* handle, const char* data, unsigned long length) override
    {
        if (const int ms = sendMs.load())
            QThread::msleep(ms);
        const Module m = moduleOf(handle);
        // A talk frame: 28-byte head (0x7468, PCM 16-bit 8000 Hz, length),
        // then the audio.
        EXPECT_GE(length, 28u);
        if (length >= 28) {
            EXPECT_EQ(qFromLittleEndian<quint16>(data), 0x7468);
            EXPECT_EQ(data[16], 5);
            EXPECT_EQ(data[19], 16);
            EXPECT_EQ(qFromLittleEndian<quint32>(data + 20), 8000u);
            EXPECT_EQ(qFromLittleEndian<quint32>(data + 24), length - 28);
            QMutexLocker l(&talkLock);
            Channel& c = channels[m.ip];
            c.audio.append(data + 28, int(length - 28));
            c.events << "data";
        }
        return BatchSdk::SendTalkData(handle, data, length);
    }
    Channel channel(const std::string& ip)
    {
        QMutexLocker l(&talkLock);
        return channels[ip];
    }
    void clearTalk()
    {
        QMutexLocker l(&talkLock);
        channels.clear();
    }

private:
    QMutex talkLock;
    std::map<std::string, Channel> channels;
};

struct TalkController
{
    TalkSdk sdk;
    FennickApp app;
    QObject window;
    QTemporaryDir documents;

    explicit TalkController(int cameras)
    {
        sdk.fill = [](int type, void* record) {
            if (type == ZVK_CFG_SYSINFO) {
                static_cast<_ZVK_SYS_INFO_S*>(record)->streamnum = 2;
                static_cast<_ZVK_SYS_INFO_S*>(record)->channelnum = 1;
            }
        };
        app.Init(FennickApp::kEnglish, documents.path());
        app.SetMainWnd(&window);
        app.SetAuth("admin", "pass");
        for (int i = 1; i <= cameras; ++i) {
            _ZVK_EVENT_DEVICE_INFO_EX r = FakeReply(i);
            app.OnSearchEvent(&r, 0);
        }
        EXPECT_TRUE(WaitFor([&] {
            for (const auto& o : app.Objects())
                if (!o->IsDeviceOpen())
                    return false;
            return int(app.Objects().size()) == cameras;
        }));
    }
    ~TalkController()
    {
        fennick::WaitCallsIdle(10000);
        app.UnInit();
    }
    void check(std::initializer_list<int> cameras)
    {
        for (int n : cameras)
            app.QueryObject(MacOf(n))->SetCheckedFlag(true);
    }
};

// Raw PCM of n bytes: a ramp, so order and gaps show.
QByteArray Ramp(int n)
{
    QByteArray pcm(n, '\0');
    for (int i = 0; i < n; ++i)
        pcm[i] = char(i * 7 + i / 251);
    return pcm;
}

QByteArray Wav(const QByteArray& pcm, quint32 rate, quint16 channels, quint16 bits)
{
    QByteArray out("RIFF");
    auto le32 = [&](quint32 v) { char b[4]; qToLittleEndian(v, b); out.append(b, 4); };
    auto le16 = [&](quint16 v) { char b[2]; qToLittleEndian(v, b); out.append(b, 2); };
    le32(quint32(36 + pcm.size()));
    out.append("WAVEfmt ");
    le32(16);
    le16(1);
    le16(channels);
    le32(rate);
    le32(rate * channels * bits / 8);
    le16(quint16(channels * bits / 8));
    le16(bits);
    out.append("data");
    le32(quint32(pcm.size()));
    out.append(pcm);
    return out;
}

// A microphone whose stop hangs until released (at most 20 s, so a failing
// test cannot hang): blocks every few milliseconds until then.
struct Hang
{
    std::atomic<bool> stopping{false};
    std::atomic<bool> release{false};
    std::atomic<bool> stopEnded{false};
};

class HangingSource final : public AudioSource
{
public:
    explicit HangingSource(Hang* hang) : m_hang(hang) {}
    bool start(QString*) override
    {
        m_timer = new QTimer(this);
        m_timer->setInterval(5);
        connect(m_timer, &QTimer::timeout, this, [this]() { emit block(QByteArray(320, '\0')); });
        m_timer->start();
        return true;
    }
    void stop() override
    {
        m_timer->stop();
        m_hang->stopping.store(true);
        const QDeadlineTimer limit(20000);
        while (!m_hang->release.load() && !limit.hasExpired())
            QThread::msleep(5);
        m_hang->stopEnded.store(true);
    }

private:
    Hang* m_hang;
    QTimer* m_timer = nullptr;
};

class TalkTest : public ::testing::Test
{
protected:
    void TearDown() override { SetAudioSourceFactory(nullptr); }
    QString Write(const QString& name, const QByteArray& bytes)
    {
        const QString path = dir.filePath(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return path;
    }
    void FeedFrom(const QString& path, int intervalMs = 0)
    {
        SetAudioSourceFactory([path, intervalMs] { return MakeFileAudioSource(path, 4096, intervalMs); });
    }
    static QPushButton* Button(QWidget* form, const char* name) { return form->findChild<QPushButton*>(name); }

    QTemporaryDir dir;
};

TEST_F(TalkTest, EveryCheckedCameraReceivesTheRecordingInOrder)
{
    TalkController c(3);
    c.check({1, 3});
    const QByteArray pcm = Ramp(3 * 4096 + 1000);
    FeedFrom(Write("talk.raw", pcm));
    auto form = std::make_unique<FormParamTalk>(nullptr, &c.app);
    EXPECT_TRUE(Button(form.get(), "pushButton_openTalk")->isEnabled());
    EXPECT_FALSE(Button(form.get(), "pushButton_closeTalk")->isEnabled());
    Button(form.get(), "pushButton_openTalk")->click();
    EXPECT_FALSE(Button(form.get(), "pushButton_openTalk")->isEnabled());
    EXPECT_TRUE(Button(form.get(), "pushButton_closeTalk")->isEnabled());
    ASSERT_TRUE(WaitFor([&] { return !form->Capture()->isOpen(); })) << "the file's end ends the capture";
    ASSERT_TRUE(fennick::WaitCallsIdle(10000));
    EXPECT_EQ(form->Capture()->blocks(), 4);
    for (const char* ip : {"10.0.0.1", "10.0.0.3"}) {
        const TalkSdk::Channel ch = c.sdk.channel(ip);
        EXPECT_EQ(ch.audio, pcm) << ip;
        EXPECT_EQ(ch.events, QStringList({"open", "data", "data", "data", "data"})) << ip;
    }
    EXPECT_EQ(c.sdk.channel("10.0.0.2").opens, 0) << "not checked";
    EXPECT_TRUE(form->StateLabel()->text().isEmpty());

    Button(form.get(), "pushButton_closeTalk")->click();
    ASSERT_TRUE(fennick::WaitCallsIdle(10000));
    EXPECT_EQ(c.sdk.channel("10.0.0.1").events.last(), "close");
    EXPECT_TRUE(Button(form.get(), "pushButton_openTalk")->isEnabled());

    // A second talk starts a new capture.
    Button(form.get(), "pushButton_openTalk")->click();
    ASSERT_TRUE(WaitFor([&] { return !form->Capture()->isOpen(); }));
    ASSERT_TRUE(fennick::WaitCallsIdle(10000));
    EXPECT_EQ(c.sdk.channel("10.0.0.1").opens, 2);
    EXPECT_EQ(c.sdk.channel("10.0.0.1").audio, pcm + pcm);
}

TEST_F(TalkTest, NoMicrophoneStillOpensTheChannelsAndSaysSo)
{
    TalkController c(1);
    c.check({1});
    SetAudioSourceFactory([] { return MakeNullAudioSource(); });
    auto form = std::make_unique<FormParamTalk>(nullptr, &c.app);
    Button(form.get(), "pushButton_openTalk")->click();
    ASSERT_TRUE(WaitFor([&] { return !form->StateLabel()->text().isEmpty(); }));
    EXPECT_EQ(form->StateLabel()->textFormat(), Qt::PlainText);
    EXPECT_FALSE(form->Capture()->isOpen());
    EXPECT_TRUE(Button(form.get(), "pushButton_closeTalk")->isEnabled());
    Button(form.get(), "pushButton_closeTalk")->click();
    ASSERT_TRUE(fennick::WaitCallsIdle(10000));
    EXPECT_EQ(c.sdk.channel("10.0.0.1").events, QStringList({"open", "close"}));
}

TEST_F(TalkTest, ClosingThePopupWhileTalkingEndsTheCaptureFirst)
{
    TalkController c(1);
    c.check({1});
    // A long recording delivered every millisecond: still running at the
    // close.
    FeedFrom(Write("long.raw", Ramp(4096 * 400)), 1);
    auto* form = new FormParamTalk(nullptr, &c.app);
    QPointer<AudioCapture> capture = form->Capture();
    Button(form, "pushButton_openTalk")->click();
    ASSERT_TRUE(WaitFor([&] { return capture->blocks() >= 3; }));
    ASSERT_TRUE(capture->isRunning());
    delete form;  // closes the capture (its thread ends) and the channels
    EXPECT_TRUE(capture.isNull());
    ASSERT_TRUE(fennick::WaitCallsIdle(10000));
    const TalkSdk::Channel ch = c.sdk.channel("10.0.0.1");
    EXPECT_EQ(ch.events.first(), "open");
    EXPECT_EQ(ch.events.last(), "close");
    EXPECT_EQ(ch.closes, 1);
    EXPECT_EQ(ch.audio, Ramp(4096 * 400).left(ch.audio.size())) << "a prefix, in order, no gap";
}

// A microphone whose stop hangs past the close's bound: "CloseTalk" returns
// while the stop still hangs (the GUI thread waits for it no longer), the
// next "OpenTalk" records from a capture of its own, and closing the pop-up
// does not wait for the hung thread either; that thread goes once it ends.
TEST_F(TalkTest, AMicrophoneThatHangsInItsStopHoldsNothingUp)
{
    TalkController c(1);
    c.check({1});
    Hang hang;
    const QByteArray pcm = Ramp(2 * 4096);
    const QString path = Write("second.raw", pcm);
    std::atomic<int> made{0};
    SetAudioSourceFactory([&hang, &made, path]() -> std::unique_ptr<AudioSource> {
        if (made.fetch_add(1) == 0)
            return std::make_unique<HangingSource>(&hang);
        return MakeFileAudioSource(path, 4096, 0);
    });
    auto form = std::make_unique<FormParamTalk>(nullptr, &c.app);
    form->Capture()->setCloseWaitMs(100);
    Button(form.get(), "pushButton_openTalk")->click();
    ASSERT_TRUE(WaitFor([&] { return form->Capture()->blocks() >= 2; }, 20000)) << "the first talk records";
    Button(form.get(), "pushButton_closeTalk")->click();
    EXPECT_TRUE(hang.stopping.load());
    EXPECT_FALSE(hang.stopEnded.load()) << "CloseTalk returned while the stop still hangs";
    ASSERT_TRUE(fennick::WaitCallsIdle(10000));
    c.sdk.clearTalk();

    // A new talk: a capture of its own records, and the pop-up says nothing
    // is wrong.
    Button(form.get(), "pushButton_openTalk")->click();
    EXPECT_TRUE(Button(form.get(), "pushButton_closeTalk")->isEnabled());
    ASSERT_TRUE(WaitFor([&] {
        return made.load() == 2 && form->Capture()->blocks() == 2 && !form->Capture()->isOpen();
    }, 20000)) << "the second talk records";
    ASSERT_TRUE(fennick::WaitCallsIdle(10000));
    EXPECT_EQ(c.sdk.channel("10.0.0.1").audio, pcm);
    EXPECT_TRUE(form->StateLabel()->text().isEmpty());
    EXPECT_EQ(made.load(), 2);

    // The hung thread is still there; the pop-up goes without waiting.
    EXPECT_FALSE(hang.stopEnded.load());
    form.reset();
    EXPECT_FALSE(hang.stopEnded.load()) << "the pop-up went while the stop still hangs";
    hang.release.store(true);
    EXPECT_TRUE(WaitFor([] { return AudioCapture::OverrunThreads() == 0; }, 20000))
        << "the hung thread goes once it has ended";
}

// The microphone of the program (no test source) without the sound module:
// the channels open and the pop-up says the module is missing, not that
// there is no microphone.
TEST_F(TalkTest, SaysWhenTheSoundModuleCannotBeLoaded)
{
    struct Restore
    {
        ~Restore()
        {
            SetAudioModulePathForTest(QString());
            ForgetAudioBackendForTest();
        }
    } restore;
    SetAudioModulePathForTest(QStringLiteral("/nonexistent/libvantrel_audio_qt.so"));
    ForgetAudioBackendForTest();
    SetAudioSourceFactory(nullptr);   // the program's microphone
    TalkController c(1);
    c.check({1});
    auto form = std::make_unique<FormParamTalk>(nullptr, &c.app);
    Button(form.get(), "pushButton_openTalk")->click();
    ASSERT_TRUE(WaitFor([&] { return !form->StateLabel()->text().isEmpty(); }, 20000));
    EXPECT_EQ(form->StateLabel()->text(), "The sound module could not be loaded: the cameras receive no sound.");
    Button(form.get(), "pushButton_closeTalk")->click();
    ASSERT_TRUE(fennick::WaitCallsIdle(10000));
    EXPECT_EQ(c.sdk.channel("10.0.0.1").events, QStringList({"open", "close"}));
}

// A camera slower than the microphone: at most kMaxPendingBlocks blocks
// wait, newer ones are dropped; what arrives is whole blocks in order.
TEST_F(TalkTest, ASlowCameraGetsWholeBlocksInOrderAndTheRestIsDropped)
{
    TalkController c(1);
    c.check({1});
    c.sdk.sendMs = 40;
    const int blocks = 40;
    const QByteArray pcm = Ramp(4096 * blocks);
    FeedFrom(Write("fast.raw", pcm));
    auto form = std::make_unique<FormParamTalk>(nullptr, &c.app);
    Button(form.get(), "pushButton_openTalk")->click();
    ASSERT_TRUE(WaitFor([&] { return !form->Capture()->isOpen(); }, 20000));
    ASSERT_TRUE(fennick::WaitCallsIdle(20000));
    EXPECT_EQ(form->Capture()->blocks(), blocks);
    EXPECT_GT(form->DroppedBlocks(), 0);
    const TalkSdk::Channel ch = c.sdk.channel("10.0.0.1");
    EXPECT_EQ(ch.audio.size() / 4096 + form->DroppedBlocks(), blocks);
    EXPECT_EQ(ch.audio.size() % 4096, 0);
    // Each block that arrived is one of the recording's, later ones after
    // earlier ones.
    int last = -1;
    for (int at = 0; at < ch.audio.size(); at += 4096) {
        const QByteArray block = ch.audio.mid(at, 4096);
        int found = -1;
        for (int b = last + 1; b < blocks && found < 0; ++b)
            if (pcm.mid(b * 4096, 4096) == block)
                found = b;
        ASSERT_GT(found, last) << "block at " << at;
        last = found;
    }
    Button(form.get(), "pushButton_closeTalk")->click();
}

TEST_F(TalkTest, CaptureTakesOnly8kMono16BitSound)
{
    const QByteArray pcm = Ramp(5000);
    struct Case
    {
        const char* name;
        QByteArray bytes;
        int blocks;  // -1: refused
    };
    const Case cases[] = {
        {"raw.pcm", pcm, 2},
        {"ok.wav", Wav(pcm, 8000, 1, 16), 2},
        {"fast.wav", Wav(pcm, 16000, 1, 16), -1},
        {"stereo.wav", Wav(pcm, 8000, 2, 16), -1},
        {"bytes.wav", Wav(pcm, 8000, 1, 8), -1},
        {"cut.wav", Wav(pcm, 8000, 1, 16).left(30), -1},
    };
    for (const Case& k : cases) {
        FeedFrom(Write(k.name, k.bytes));
        struct Sink
        {
            QMutex lock;
            QByteArray got;
        } sink;
        AudioCapture capture;
        capture.setCaptureAudioDataCB(
            [](const char* data, unsigned int length, void* user) {
                auto* s = static_cast<Sink*>(user);
                QMutexLocker l(&s->lock);
                s->got.append(data, int(length));
                return 0;
            },
            &sink);
        capture.open();
        ASSERT_TRUE(WaitFor([&] { return !capture.isOpen(); })) << k.name;
        capture.close();
        if (k.blocks < 0) {
            EXPECT_FALSE(capture.lastError().isEmpty()) << k.name;
            EXPECT_EQ(capture.blocks(), 0) << k.name;
        } else {
            EXPECT_TRUE(capture.lastError().isEmpty()) << k.name;
            EXPECT_EQ(capture.blocks(), k.blocks) << k.name;
            EXPECT_EQ(sink.got, pcm) << k.name;
        }
    }
    // A missing file: nothing to record from.
    FeedFrom(dir.filePath("missing.raw"));
    AudioCapture capture;
    capture.open();
    ASSERT_TRUE(WaitFor([&] { return !capture.isOpen(); }));
    EXPECT_FALSE(capture.lastError().isEmpty());
}

}  // namespace
