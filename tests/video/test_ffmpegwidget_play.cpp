// The video widget's player side, offscreen and without a network: files
// made with the ffmpeg program in a temporary folder, and small RTSP peers on
// 127.0.0.1 (one that refuses the login, one that never answers). Opening,
// the picture path, the state texts, a bounded close, full screen, the
// floating panel, drops, the decoder change through the window manager and
// the stream a reconnect continues on.
#include "video/ffmpegthread.h"
#include "video/ffmpegwidget.h"
#include "video/motiongrideditor.h"
#include "video/picturemailbox.h"
#include "video/polygoneditor.h"
#include "video/recteditor.h"
#include "video/rtspurlconfig.h"

#include "qt_wait.h"

#include <QDateTime>
#include <QApplication>
#include <QDropEvent>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QProcess>
#include <QScreen>
#include <QPushButton>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QUrl>

#include <atomic>
#include <functional>
#include <ostream>
#include <memory>
#include <thread>

#include <gtest/gtest.h>

// Values in test messages as text.
inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}
inline void PrintTo(const QColor& color, std::ostream* os)
{
    *os << color.name(QColor::HexArgb).toStdString();
}

namespace {

// ---- Media and peers ----------------------------------------------------------

// A folder of test media for the whole program run, made once.
class Media
{
public:
    static Media& Get()
    {
        static Media media;
        return media;
    }
    // 4 s of solid red, 320 x 240, MPEG-4 part 2 in MP4.
    QString redClip() const { return dir.filePath("red.mp4"); }
    // 1920 x 1080 solid blue PNG.
    QString bluePicture() const { return dir.filePath("blue.png"); }
    QString missing() const { return dir.filePath("missing.mp4"); }
    bool ok() const { return made; }

private:
    Media()
    {
        QImage blue(1920, 1080, QImage::Format_RGB32);
        blue.fill(QColor(0, 0, 255));
        blue.save(bluePicture());
        QProcess ffmpeg;
        ffmpeg.start("ffmpeg", {"-v", "error", "-y", "-f", "lavfi", "-i", "color=c=red:size=320x240:rate=25", "-t",
                                "4", "-c:v", "mpeg4", "-q:v", "2", "-pix_fmt", "yuv420p", redClip()});
        made = ffmpeg.waitForFinished(60000) && ffmpeg.exitCode() == 0 && QFile::exists(redClip());
    }
    QTemporaryDir dir;
    bool made = false;
};

// A port on 127.0.0.1 where nothing listens.
quint16 ClosedPort()
{
    QTcpServer server;
    server.listen(QHostAddress::LocalHost, 0);
    return server.serverPort();
}

// An RTSP peer on 127.0.0.1: answers OPTIONS, refuses every DESCRIBE with
// 401 (asking for a Basic login); or, with silent set, accepts connections
// and never answers.
class RtspPeer : public QObject
{
public:
    explicit RtspPeer(bool silentPeer = false) : silent(silentPeer)
    {
        server.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* socket = server.nextPendingConnection()) {
                ++connections;
                if (silent)
                    continue;
                QObject::connect(socket, &QTcpSocket::readyRead, this, [this, socket] { serve(socket); });
            }
        });
    }
    quint16 port() const { return server.serverPort(); }
    QString url(int stream = 2) const
    {
        return BuildStreamUrl("admin", "secret", "127.0.0.1", port(), 1, stream);
    }
    int connections = 0;
    int refused = 0;

private:
    void serve(QTcpSocket* socket)
    {
        buffer[socket] += socket->readAll();
        for (;;) {
            QByteArray& data = buffer[socket];
            const int end = data.indexOf("\r\n\r\n");
            if (end < 0)
                return;
            const QByteArray head = data.left(end);
            data.remove(0, end + 4);
            QByteArray cseq = "0";
            for (const QByteArray& line : head.split('\n'))
                if (line.toLower().startsWith("cseq:"))
                    cseq = line.mid(5).trimmed();
            QByteArray reply;
            if (head.startsWith("OPTIONS")) {
                reply = "RTSP/1.0 200 OK\r\nCSeq: " + cseq +
                        "\r\nPublic: OPTIONS, DESCRIBE, SETUP, PLAY, TEARDOWN\r\n\r\n";
            } else if (head.startsWith("DESCRIBE")) {
                ++refused;
                reply = "RTSP/1.0 401 Unauthorized\r\nCSeq: " + cseq +
                        "\r\nWWW-Authenticate: Basic realm=\"camera\"\r\n\r\n";
            } else {
                reply = "RTSP/1.0 455 Method Not Valid in This State\r\nCSeq: " + cseq + "\r\n\r\n";
            }
            socket->write(reply);
        }
    }
    bool silent;
    QTcpServer server;
    QHash<QTcpSocket*, QByteArray> buffer;
};

QColor Center(const QImage& picture)
{
    return picture.pixelColor(picture.width() / 2, picture.height() / 2);
}

// For people to look at: the picture into the folder named by
// VANTREL_VIDEO_SHOTS.
void Shot(const QImage& picture, const QString& name)
{
    const QString shots = qEnvironmentVariable("VANTREL_VIDEO_SHOTS");
    if (!shots.isEmpty())
        picture.save(shots + "/" + name + ".png");
}

bool IsRed(const QColor& c)
{
    return c.red() > 200 && c.green() < 60 && c.blue() < 60;
}

// ---- Fixture ---------------------------------------------------------------------

class PlayTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Media::Get().ok()) << "the ffmpeg program makes the test clip";
        w = std::make_unique<FFmpegWidget>();
        w->resize(400, 300);
        w->show();
    }
    void TearDown() override
    {
        w.reset();
    }

    void Send(FFmpegWidget* target, QEvent::Type type, QPointF at, Qt::MouseButton button)
    {
        const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button);
        QMouseEvent event(type, at, at, QPointF(target->mapToGlobal(QPoint(0, 0))) + at, button, held,
                          Qt::NoModifier);
        QApplication::sendEvent(target, &event);
    }
    // As Qt delivers one: press, release, double click, release.
    void DoubleClick(FFmpegWidget* target, Qt::MouseButton button = Qt::LeftButton)
    {
        const QPointF at(20, 20);
        Send(target, QEvent::MouseButtonPress, at, button);
        Send(target, QEvent::MouseButtonRelease, at, button);
        Send(target, QEvent::MouseButtonDblClick, at, button);
        Send(target, QEvent::MouseButtonRelease, at, button);
    }
    void Key(FFmpegWidget* target, int key)
    {
        QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier);
        QApplication::sendEvent(target, &event);
    }

    std::unique_ptr<FFmpegWidget> w;
};

// ---- Opening and the picture --------------------------------------------------

TEST_F(PlayTest, OpensAFileAndPaintsItsPicture)
{
    QSignalSpy started(w.get(), &FFmpegWidget::receivePlayStart);
    w->updatePlayerSettings([&](PlayerSettings& s) { s.url = Media::Get().redClip(); });
    w->open();
    ASSERT_TRUE(WaitFor([&] { return started.count() == 1; }, 10000));
    ASSERT_TRUE(WaitFor([&] { return !w->getShownImage().isNull(); }, 10000)) << "a picture arrives";
    EXPECT_TRUE(w->getIsPlaying());
    EXPECT_TRUE(w->getStateText().isEmpty());
    const QImage shown = w->grab().toImage();
    Shot(shown, "playing");
    EXPECT_TRUE(IsRed(Center(shown))) << Center(shown).name().toStdString();
    EXPECT_TRUE(IsRed(shown.pixelColor(5, 5))) << "fillImage: the picture fills the widget";
    // A snapshot while pictures are shown is the shown picture, saved at once.
    QTemporaryDir snaps;
    const QString snapFile = snaps.filePath("snap.jpg");
    w->snap(snapFile);
    const QImage saved(snapFile);
    ASSERT_FALSE(saved.isNull());
    EXPECT_EQ(saved.size(), QSize(320, 240));
    EXPECT_TRUE(IsRed(Center(saved)));

    QElapsedTimer t;
    t.start();
    w->close();
    EXPECT_LT(t.elapsed(), FFmpegWidget::kCloseWaitMs);
    EXPECT_FALSE(w->getIsPlaying());
    EXPECT_TRUE(w->getShownImage().isNull());
}

// A snapshot into a folder that cannot be written (here one that does not
// exist) is said in the window, with the folder, and the window's signal
// says it too; the next snapshot that is saved takes the notice away.
TEST_F(PlayTest, ASnapshotThatCannotBeSavedIsSaidInTheWindow)
{
    QSignalSpy started(w.get(), &FFmpegWidget::receivePlayStart);
    QSignalSpy notSaved(w.get(), &FFmpegWidget::snapshotNotSaved);
    w->updatePlayerSettings([&](PlayerSettings& s) { s.url = Media::Get().redClip(); });
    w->open();
    ASSERT_TRUE(WaitFor([&] { return started.count() == 1; }, 10000));
    ASSERT_TRUE(WaitFor([&] { return !w->getShownImage().isNull(); }, 10000)) << "a picture arrives";

    QTemporaryDir snaps;
    const QString folder = snaps.filePath("no-such-folder");
    w->snap(folder + "/snap.jpg");
    const QString notice = QStringLiteral("Snapshot could not be saved: the folder %1 cannot be written").arg(folder);
    EXPECT_EQ(w->getSnapshotNotice(), notice);
    ASSERT_EQ(notSaved.count(), 1);
    EXPECT_EQ(notSaved.at(0).at(0).toString(), notice);
    Shot(w->grab().toImage(), "snapshot-not-saved");

    const QString file = snaps.filePath("snap.jpg");
    w->snap(file);
    EXPECT_FALSE(QImage(file).isNull());
    EXPECT_TRUE(w->getSnapshotNotice().isEmpty());
    EXPECT_EQ(notSaved.count(), 1);
    w->close();
}

namespace {
// Counts the paint events of one widget.
class PaintCounter : public QObject
{
public:
    int paints = 0;
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() == QEvent::Paint)
            ++paints;
        return QObject::eventFilter(o, e);
    }
};
}  // namespace

// While pictures play the widget fills only what the picture leaves (Qt's
// fill of the whole widget is off): what reaches the screen is the picture
// with the widget's fill in the strip it leaves, as the widget renders it.
TEST_F(PlayTest, PicturesRepaintOnlyTheSurfaceAndReachTheScreen)
{
    for (const bool fill : {true, false}) {
        SCOPED_TRACE(fill ? "filled" : "at the picture's ratio");
        w->setFillImage(fill);
        w->resize(400, 200);
        QWidget* surface = nullptr;
        for (QWidget* child : w->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
            if (child->geometry() == w->rect() && child->isVisible())
                surface = child;
        ASSERT_NE(surface, nullptr);
        PaintCounter own, over;
        w->installEventFilter(&own);
        surface->installEventFilter(&over);
        QSignalSpy arrived(w.get(), &FFmpegWidget::pictureArrived);
        w->updatePlayerSettings([&](PlayerSettings& s) { s.url = Media::Get().redClip(); });
        w->open();
        ASSERT_TRUE(WaitFor([&] { return arrived.count() >= 5 && over.paints >= 5 && own.paints >= 5; }, 10000));
        EXPECT_TRUE(w->testAttribute(Qt::WA_OpaquePaintEvent));

        const QImage screen = QGuiApplication::primaryScreen()->grabWindow(w->winId()).toImage();
        ASSERT_FALSE(screen.isNull());
        Shot(screen, QString("screen-%1").arg(fill));
        EXPECT_TRUE(IsRed(Center(screen))) << Center(screen).name().toStdString();
        // The strip the picture leaves (the border, or the sides at the
        // picture's ratio) shows the widget's fill.
        const QColor base = w->palette().color(w->backgroundRole());
        const QPoint strip = fill ? QPoint(screen.width() - 1, screen.height() / 2) : QPoint(2, screen.height() / 2);
        EXPECT_EQ(screen.pixelColor(strip), base) << screen.pixelColor(strip).name().toStdString();
        EXPECT_EQ(screen, w->grab().toImage()) << "the screen shows what the widget renders";
        w->removeEventFilter(&own);
        surface->removeEventFilter(&over);
        w->close();
    }
}

// Pictures are made by the decode thread at the size the widget paints
// them (the widget less its border; at the picture's ratio unless filled),
// follow a resize, and keep the decoded size apart; a snapshot is at the
// stream's own size whatever the widget's.
TEST_F(PlayTest, PicturesAreMadeAtThePaintedSize)
{
    struct Case
    {
        bool fill;
        QSize widget;
    };
    const Case cases[] = {{true, {400, 300}}, {false, {400, 300}}, {true, {161, 97}}, {false, {161, 97}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.fill ? "filled " : "fitted ") << c.widget.width() << "x"
                                        << c.widget.height());
        w->resize(c.widget);
        w->setFillImage(c.fill);
        w->updatePlayerSettings([&](PlayerSettings& s) {
            s.url = Media::Get().redClip();
            s.playRepeat = true;
        });
        w->open();
        const QSize box = c.widget - QSize(1, 1);  // border 1
        const QSize expected = c.fill ? box : QSize(320, 240).scaled(box, Qt::KeepAspectRatio);
        ASSERT_TRUE(WaitFor([&] { return w->getShownImage().size() == expected; }, 10000))
            << "shown " << w->getShownImage().width() << "x" << w->getShownImage().height();
        EXPECT_EQ(w->getPictureSize(), QSize(320, 240));
        const QImage shown = w->getShownImage();
        EXPECT_TRUE(IsRed(Center(shown)));
        // Odd widths are converted one pixel wider into spare room: the last
        // column is picture too.
        EXPECT_TRUE(IsRed(shown.pixelColor(shown.width() - 1, shown.height() / 2)));
        EXPECT_TRUE(IsRed(shown.pixelColor(0, shown.height() - 1)));
        EXPECT_TRUE(IsRed(Center(w->grab().toImage())));

        QTemporaryDir snaps;
        const QString snapFile = snaps.filePath("snap.jpg");
        w->snap(snapFile);
        EXPECT_EQ(QImage(snapFile).size(), QSize(320, 240)) << "a snapshot is at the stream's size";
        w->close();
    }
}

// The window takes the latest picture: every picture the thread made was
// either shown or counted as dropped, and no more than one waits.
TEST_F(PlayTest, PicturesTakenOrCountedAsDropped)
{
    long taken = 0;
    QObject::connect(w.get(), &FFmpegWidget::receiveImage, w.get(), [&taken](const QImage&) { ++taken; });
    w->updatePlayerSettings([&](PlayerSettings& s) {
        s.url = Media::Get().redClip();
        s.playRepeat = true;
    });
    w->open();
    ASSERT_TRUE(WaitFor([&] { return taken >= 10; }, 10000)) << "pictures arrive";
    // The GUI thread is held up: pictures pile up in nothing but one slot.
    QThread::msleep(500);
    const PictureMailbox* box = w->getThread()->mailbox();
    EXPECT_GT(box->dropped(), 0) << "pictures made while the window was busy replace each other";
    w->close();
    QCoreApplication::processEvents();
    EXPECT_EQ(taken + box->dropped(), box->posted()) << "taken or dropped, nothing queued";
}

// A 1920 x 1080 picture in a 400 x 300 widget with border 1: filled, it
// covers (0, 0) to (398, 298); centred, it is 399 x 224 from (0, 37).
TEST_F(PlayTest, StillImageGeometry)
{
    struct Case
    {
        bool fill;
        QRect picture;
    };
    const Case cases[] = {{true, QRect(0, 0, 399, 299)}, {false, QRect(0, 37, 399, 224)}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fill);
        w->setFillImage(c.fill);
        w->updatePlayerSettings([&](PlayerSettings& s) { s.url = Media::Get().bluePicture(); });
        w->open();
        EXPECT_FALSE(w->getIsPlaying()) << "a still image needs no decode thread";
        const QImage shown = w->grab().toImage();
        const QColor blue(0, 0, 255);
        EXPECT_EQ(shown.pixelColor(c.picture.topLeft()), blue);
        EXPECT_EQ(shown.pixelColor(c.picture.bottomRight()), blue);
        EXPECT_NE(shown.pixelColor(c.picture.bottomRight() + QPoint(1, 1)), blue);
        if (c.picture.top() > 0)
            EXPECT_NE(shown.pixelColor(200, c.picture.top() - 1), blue);
        w->close();
    }
}

// A paused file keeps its last picture; a second pause changes nothing;
// next() resumes. With drawImage clear pictures are not taken.
TEST_F(PlayTest, PauseNextAndDrawImage)
{
    QSignalSpy started(w.get(), &FFmpegWidget::receivePlayStart);
    w->updatePlayerSettings([&](PlayerSettings& s) {
        s.url = Media::Get().redClip();
        s.playRepeat = true;
    });
    w->open();
    ASSERT_TRUE(WaitFor([&] { return !w->getShownImage().isNull(); }, 10000));
    w->pause();
    EXPECT_TRUE(w->property("isPause").toBool());
    EXPECT_TRUE(w->getThread()->getIsPause());
    w->pause();
    EXPECT_TRUE(w->getThread()->getIsPause());
    const QImage kept = w->getShownImage();
    QTest::qWait(300);
    EXPECT_EQ(w->getShownImage().cacheKey(), kept.cacheKey()) << "pictures are ignored while paused";
    w->next();
    EXPECT_FALSE(w->property("isPause").toBool());
    EXPECT_FALSE(w->getThread()->getIsPause());
    EXPECT_TRUE(WaitFor([&] { return w->getShownImage().cacheKey() != kept.cacheKey(); }, 5000)) << "resumed";
    w->close();

    w->setDrawImage(false);
    started.clear();
    w->open();
    ASSERT_TRUE(WaitFor([&] { return started.count() == 1; }, 10000));
    QTest::qWait(300);
    EXPECT_TRUE(w->getShownImage().isNull());
    EXPECT_FALSE(IsRed(Center(w->grab().toImage())));
    w->close();
}

// getCPUDecoder: true for the software decoder, else what the caller set.
TEST_F(PlayTest, CpuDecoderAnswer)
{
    struct Case
    {
        const char* hardware;
        bool cpu;
        bool answer;
    };
    const Case cases[] = {{"none", false, true}, {"none", true, true}, {"videotoolbox", false, false},
                          {"videotoolbox", true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.hardware << " " << c.cpu);
        w->updatePlayerSettings([&](PlayerSettings& s) { s.hardware = c.hardware; });
        EXPECT_TRUE(w->setCPUDecoder(c.cpu));
        EXPECT_EQ(w->getCPUDecoder(), c.answer);
    }
}

// ---- State texts ------------------------------------------------------------------

TEST_F(PlayTest, FailedOpeningShowsItsStateTextUntilTheNextAttempt)
{
    RtspPeer refusing;
    struct Case
    {
        const char* what;
        QString url;
        QString text;
    };
    const Case cases[] = {
        {"missing file", Media::Get().missing(), FFmpegWidget::tr("Connection failed")},
        {"nothing listens", BuildStreamUrl("admin", "secret", "127.0.0.1", ClosedPort(), 1, 2),
         FFmpegWidget::tr("Connection failed")},
        {"login refused", refusing.url(), FFmpegWidget::tr("Authentication failed")},
    };
    FFmpegWidget reference;
    reference.resize(w->size());
    reference.show();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QSignalSpy failed(w.get(), &FFmpegWidget::receivePlayError);
        QSignalSpy finished(w.get(), &FFmpegWidget::receivePlayFinsh);
        w->updatePlayerSettings([&](PlayerSettings& s) { s.url = c.url; });
        w->open();
        ASSERT_TRUE(WaitFor([&] { return finished.count() == 1; }, 15000));
        EXPECT_EQ(failed.count(), 1);
        EXPECT_EQ(w->getStateText(), c.text);
        Shot(w->grab().toImage(), QString("state-%1").arg(&c - cases));
        // Painted as the background text is.
        reference.setBgText(c.text);
        EXPECT_EQ(w->grab().toImage(), reference.grab().toImage());
        reference.setBgText(w->getBgText());
        EXPECT_NE(w->grab().toImage(), reference.grab().toImage());

        // The next attempt clears it.
        w->open();
        EXPECT_TRUE(w->getStateText().isEmpty());
        EXPECT_EQ(w->grab().toImage(), reference.grab().toImage()) << "the background text again";
        ASSERT_TRUE(WaitFor([&] { return finished.count() == 2; }, 15000));
        EXPECT_EQ(w->getStateText(), c.text);
        w->close();
        EXPECT_TRUE(w->getStateText().isEmpty());
    }
    EXPECT_GE(refusing.refused, 2);
}

// The decode thread's settings travel as one value: what the widget is
// given (whole or by an edit) is what its thread holds, and what a thread
// made after a close holds too.
TEST_F(PlayTest, SettingsReachTheDecodeThreadAsOneValue)
{
    PlayerSettings s = w->getPlayerSettings();
    s.url = QStringLiteral("rtsp://198.51.100.7:554/media/live/1/2");
    s.transport = QStringLiteral("udp");
    s.hardware = QStringLiteral("videotoolbox");
    s.imageFlag = FFmpegThread::ImageFlag_Bicubic;
    s.readTime = 1234;
    s.checkTime = 4321;
    s.playAudio = false;
    s.playRepeat = true;
    s.interval = 3;
    s.volume = 42;
    s.muted = true;
    s.saveMp4 = false;
    s.saveInterval = 5;
    s.fileFlag = QStringLiteral("Ch7");
    s.options = {{"stimeout", "1"}};
    w->setPlayerSettings(s);
    // One field by an edit.
    w->updatePlayerSettings([](PlayerSettings& own) { own.checkTime = 999; });
    s.checkTime = 999;

    const auto same = [](const PlayerSettings& a, const PlayerSettings& b) {
        EXPECT_EQ(a.url, b.url);
        EXPECT_EQ(a.transport, b.transport);
        EXPECT_EQ(a.hardware, b.hardware);
        EXPECT_EQ(a.imageFlag, b.imageFlag);
        EXPECT_EQ(a.readTime, b.readTime);
        EXPECT_EQ(a.checkTime, b.checkTime);
        EXPECT_EQ(a.playAudio, b.playAudio);
        EXPECT_EQ(a.playRepeat, b.playRepeat);
        EXPECT_EQ(a.interval, b.interval);
        EXPECT_EQ(a.volume, b.volume);
        EXPECT_EQ(a.muted, b.muted);
        EXPECT_EQ(a.saveMp4, b.saveMp4);
        EXPECT_EQ(a.saveInterval, b.saveInterval);
        EXPECT_EQ(a.fileFlag, b.fileFlag);
        EXPECT_EQ(a.options, b.options);
    };
    {
        SCOPED_TRACE("the widget's value");
        same(w->getPlayerSettings(), s);
    }
    {
        SCOPED_TRACE("the thread's value");
        same(w->getThread()->settings(), s);
    }
    // A thread given the value alone holds the same.
    FFmpegThread fresh;
    fresh.setSettings(w->getPlayerSettings());
    {
        SCOPED_TRACE("a fresh thread");
        same(fresh.settings(), s);
    }
}

// An edit reaches the thread as the edit, not as the widget's value: what
// the thread made of a field it leaves alone (software decoding after a
// failed device) stays. What the player refuses keeps the earlier value in
// the widget and in the thread alike.
TEST_F(PlayTest, AnEditChangesOnlyTheFieldsItNames)
{
    FFmpegThread* thread = w->getThread();
    w->updatePlayerSettings([](PlayerSettings& s) {
        s.hardware = QStringLiteral("videotoolbox");
        s.interval = 2;
        s.videoFps = 12.5;
        s.sleepTime = 7;
        s.volume = 40;
    });
    // As the thread does when the device cannot be made.
    thread->updateSettings([](PlayerSettings& s) { s.hardware = QStringLiteral("none"); });
    w->updatePlayerSettings([](PlayerSettings& s) { s.fileFlag = QStringLiteral("Ch3"); });
    EXPECT_EQ(thread->settings().hardware, QStringLiteral("none"));
    EXPECT_EQ(thread->settings().fileFlag, QStringLiteral("Ch3"));
    EXPECT_EQ(w->getPlayerSettings().hardware, QStringLiteral("videotoolbox")) << "kept for a fresh thread";

    struct Case {
        const char* what;
        std::function<void(PlayerSettings&)> edit;
        std::function<bool(const PlayerSettings&)> holds;
    };
    const Case cases[] = {
        {"interval 0", [](PlayerSettings& s) { s.interval = 0; },
         [](const PlayerSettings& s) { return s.interval == 2; }},
        {"interval -1", [](PlayerSettings& s) { s.interval = -1; },
         [](const PlayerSettings& s) { return s.interval == 2; }},
        {"frame rate 0", [](PlayerSettings& s) { s.videoFps = 0; },
         [](const PlayerSettings& s) { return s.videoFps == 12.5; }},
        {"sleep 0", [](PlayerSettings& s) { s.sleepTime = 0; },
         [](const PlayerSettings& s) { return s.sleepTime == 7; }},
        {"volume 150", [](PlayerSettings& s) { s.volume = 150; },
         [](const PlayerSettings& s) { return s.volume == 100; }},
        {"volume -5", [](PlayerSettings& s) { s.volume = -5; },
         [](const PlayerSettings& s) { return s.volume == 0; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        w->updatePlayerSettings([](PlayerSettings& s) { s.volume = 40; });
        w->updatePlayerSettings(c.edit);
        EXPECT_TRUE(c.holds(w->getPlayerSettings())) << "the widget's value";
        EXPECT_TRUE(c.holds(thread->settings())) << "the thread's value";
    }
    EXPECT_EQ(thread->getVolume(), 0) << "the sound output follows the value";
}

TEST_F(PlayTest, CloseIsBoundedWhileTheInputHangs)
{
    RtspPeer silent(true);
    w->updatePlayerSettings([&](PlayerSettings& s) { s.url = silent.url(); });
    w->open();
    ASSERT_TRUE(WaitFor([&] { return silent.connections > 0; }, 5000));
    QTest::qWait(300);
    ASSERT_TRUE(w->getIsPlaying()) << "still opening";
    QElapsedTimer t;
    t.start();
    w->close();
    EXPECT_LT(t.elapsed(), FFmpegWidget::kCloseWaitMs + 500);
    EXPECT_FALSE(w->getIsPlaying());
    // The widget opens again at once.
    w->open();
    EXPECT_TRUE(w->getIsPlaying());
    w->close();
}

// The liveness check (every 8 s while checkLive is set) reopens the same
// address once no packet was read for timeout whole seconds.
TEST_F(PlayTest, LivenessCheckReopensASilentStream)
{
    auto checkTimer = [&]() -> QTimer* {
        for (QTimer* t : w->findChildren<QTimer*>(QString(), Qt::FindDirectChildrenOnly))
            if (t->interval() == 8000)
                return t;
        return nullptr;
    };
    ASSERT_NE(checkTimer(), nullptr);
    struct Case
    {
        bool checkLive;
        int timeout;
        bool reopens;
    };
    // Without checkLive (the default) the check never runs.
    {
        RtspPeer silent(true);
        w->updatePlayerSettings([&](PlayerSettings& s) { s.url = silent.url(); });
        w->open();
        EXPECT_FALSE(checkTimer()->isActive());
        w->close();
    }
    const Case cases[] = {{true, 1, true}, {true, 20, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "checkLive " << c.checkLive << ", timeout " << c.timeout);
        RtspPeer silent(true);
        w->setCheckLive(c.checkLive);
        w->setTimeout(c.timeout);
        w->updatePlayerSettings([&](PlayerSettings& s) { s.url = silent.url(); });
        w->open();
        EXPECT_EQ(checkTimer()->isActive(), c.checkLive);
        ASSERT_TRUE(WaitFor([&] { return silent.connections == 1; }, 5000));
        // The check counts whole seconds since the stream's last sign of
        // life: wait until the silence has lasted the shorter time-out.
        ASSERT_TRUE(WaitFor([&] { return w->getLastTime().secsTo(QDateTime::currentDateTime()) >= 1; }, 5000))
            << "a second of silence";
        QMetaObject::invokeMethod(w.get(), "checkVideo");  // a tick of the check
        if (c.reopens) {
            EXPECT_TRUE(WaitFor([&] { return silent.connections == 2; }, 5000)) << "reopened after 100 ms";
            EXPECT_EQ(w->getUrl(), silent.url()) << "on the same address";
        } else {
            QTest::qWait(500);
            EXPECT_EQ(silent.connections, 1);
        }
        w->close();
        EXPECT_FALSE(checkTimer()->isActive());
    }
}

// ---- Full screen ----------------------------------------------------------------------

TEST_F(PlayTest, FullScreenByDoubleClickAndKeys)
{
    const QString url = BuildStreamUrl("admin", "secret", "127.0.0.1", ClosedPort(), 1, 2);
    enum Leave { ByDoubleClick, ByEscape };
    enum Editor { NoEditor, Polygon, Grid, Rectangle, EditingOff };
    struct Case
    {
        const char* what;
        bool dbClick;
        bool delegate;
        Qt::MouseButton button;
        QString url;
        bool switches;
        Leave leave;
        Editor editor = NoEditor;
    };
    const Case cases[] = {
        {"double click, back by double click", true, false, Qt::LeftButton, url, true, ByDoubleClick},
        {"double click, back by Escape", true, false, Qt::LeftButton, url, true, ByEscape},
        {"full screen not allowed", false, false, Qt::LeftButton, url, false, ByEscape},
        {"the frame handles it", true, true, Qt::LeftButton, url, false, ByEscape},
        {"right button", true, false, Qt::RightButton, url, false, ByEscape},
        {"no address", true, false, Qt::LeftButton, QString(), false, ByEscape},
        {"the polygon editor takes it", true, false, Qt::LeftButton, url, false, ByEscape, Polygon},
        {"the motion grid takes it", true, false, Qt::LeftButton, url, false, ByEscape, Grid},
        {"the rectangle editor lets it through", true, false, Qt::LeftButton, url, true, ByDoubleClick, Rectangle},
        {"editing switched off", true, false, Qt::LeftButton, url, false, ByEscape, EditingOff},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QWidget grand;
        auto* parent = new QWidget(&grand);
        auto* video = new FFmpegWidget(parent);
        video->setGeometry(10, 10, 200, 150);
        grand.resize(400, 300);
        grand.show();
        video->setDBClickFullWndFlag(c.dbClick);
        video->setWindowDelegate(c.delegate);
        video->updatePlayerSettings([&](PlayerSettings& s) { s.url = c.url; });
        video->polygonEditor().setOn(c.editor == Polygon);
        video->motionGridEditor().setOn(c.editor == Grid);
        video->rectEditor().setOn(c.editor == Rectangle);
        video->SetDrawAreaStatus(c.editor != EditingOff);
        const QRect before = video->geometry();

        Key(video, Qt::Key_Escape);
        EXPECT_FALSE(video->getFullScreen()) << "Escape in place does nothing";

        DoubleClick(video, c.button);
        EXPECT_EQ(video->getFullScreen(), c.switches);
        EXPECT_EQ(video->isWindow(), c.switches);
        EXPECT_EQ(grand.isHidden(), c.switches);
        if (!c.switches) {
            EXPECT_EQ(video->geometry(), before);
            EXPECT_EQ(video->getUrl(), c.url);
            continue;
        }
        EXPECT_EQ(video->geometry(), video->screen()->geometry());
        EXPECT_EQ(RtspUrlConfig(video->getUrl()).getStream(), 1) << "the main stream";
        EXPECT_EQ(video->getBgText(), FFmpegWidget::tr("Loading..."));

        if (c.leave == ByDoubleClick)
            DoubleClick(video);
        else
            Key(video, Qt::Key_Escape);
        EXPECT_FALSE(video->getFullScreen());
        EXPECT_FALSE(video->isWindow());
        EXPECT_FALSE(grand.isHidden());
        EXPECT_EQ(RtspUrlConfig(video->getUrl()).getStream(), 2) << "back on lastStreamId";
        video->close();
    }
}

// The widget pauses no other window itself: it announces each switch, on
// its own signal and on the process-wide relay, before it reopens its
// stream; a view holding several windows pauses the others.
TEST_F(PlayTest, FullScreenIsAnnounced)
{
    QWidget grand;
    auto* video = new FFmpegWidget(new QWidget(&grand));
    grand.resize(400, 300);
    grand.show();
    video->updatePlayerSettings([&](PlayerSettings& s) {
        s.url = BuildStreamUrl("", "", "127.0.0.1", ClosedPort(), 1, 2);
    });
    QStringList order;
    QObject::connect(video, &FFmpegWidget::fullScreenChanged, [&](bool full) {
        order << QStringLiteral("signal %1 on stream %2").arg(full).arg(RtspUrlConfig(video->getUrl()).getStream());
    });
    QObject::connect(FullScreenRelay::Instance(), &FullScreenRelay::changed, video, [&](FFmpegWidget* who, bool full) {
        order << QStringLiteral("relay %1 %2").arg(who == video).arg(full);
    });
    DoubleClick(video);
    ASSERT_TRUE(video->getFullScreen());
    Key(video, Qt::Key_Escape);
    EXPECT_FALSE(video->getFullScreen());
    EXPECT_EQ(order, (QStringList{"signal 1 on stream 2", "relay 1 1", "signal 0 on stream 1", "relay 1 0"}))
        << "announced before the stream changes";
    video->close();
}

// A window frame: it lays its video widget out again on this signal.
class Frame : public QWidget
{
    Q_OBJECT
signals:
    void TriggerResizeEvent();
};

TEST_F(PlayTest, PictureSizeReachesTheWindowFrame)
{
    Frame frame;
    auto* video = new FFmpegWidget(&frame);
    video->setParentWindow(&frame);
    EXPECT_EQ(video->getParentWindow(), &frame);
    QSignalSpy resize(&frame, &Frame::TriggerResizeEvent);
    // From any thread: raised on the frame's thread.
    std::thread other([video] { video->triggerResizeEvent(); });
    other.join();
    EXPECT_TRUE(WaitFor([&] { return resize.count() == 1; }, 2000));
    // The decode thread reports the picture size when it opens the stream.
    video->updatePlayerSettings([&](PlayerSettings& s) { s.url = Media::Get().redClip(); });
    video->open();
    EXPECT_TRUE(WaitFor([&] { return resize.count() >= 2; }, 10000));
    EXPECT_EQ(video->getVideoWidth(), 320);
    EXPECT_EQ(video->getVideoHeight(), 240);
    video->close();
}

// ---- Drops -------------------------------------------------------------------------------

TEST_F(PlayTest, ADroppedFilePlays)
{
    QSignalSpy dragged(w.get(), &FFmpegWidget::fileDrag);
    QSignalSpy started(w.get(), &FFmpegWidget::receivePlayStart);
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(Media::Get().redClip())});
    QDropEvent drop(QPointF(20, 20), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    // Delivered as the platform's drop would be (QApplication passes a drop
    // on only while a drag of its own runs).
    static_cast<QObject*>(w.get())->event(&drop);
    ASSERT_EQ(dragged.count(), 1);
    EXPECT_EQ(dragged.at(0).at(0).toString(), Media::Get().redClip());
    EXPECT_EQ(w->getUrl(), Media::Get().redClip());
    EXPECT_TRUE(w->getIsDrag());
    EXPECT_TRUE(WaitFor([&] { return started.count() == 1; }, 10000));
    EXPECT_TRUE(WaitFor([&] { return !w->getIsDrag(); }, 3000)) << "cleared a second after the drop";
    w->close();
}

// ---- Reconnect stream ------------------------------------------------------------------

// restartPlay (the decode thread's third failed read) continues on the stream
// that played, unless setLastStreamId was called after it started playing.
TEST_F(PlayTest, ReconnectKeepsTheStreamThatPlayed)
{
    struct Case
    {
        const char* what;
        int playedStream;      // 0: never played
        int setBefore;         // setLastStreamId before playing; 0 none
        int setAfter;          // after it started playing; 0 none
        int expected;
    };
    const Case cases[] = {
        {"main stream played", 1, 0, 0, 1},
        {"third stream played", 3, 0, 0, 3},
        {"set before playing", 1, 3, 0, 1},
        {"set after playing", 1, 0, 3, 3},
        {"set to the stream played", 2, 0, 2, 2},
        {"never played: lastStreamId", 0, 0, 0, 2},
        {"never played, set", 0, 1, 0, 1},
    };
    const quint16 port = ClosedPort();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FFmpegWidget video;
        if (c.setBefore)
            video.setLastStreamId(c.setBefore);
        video.updatePlayerSettings([&](PlayerSettings& s) {
            s.url = BuildStreamUrl("admin", "p:w@d", "127.0.0.1", port, 1, c.playedStream ? c.playedStream : 1);
        });
        if (c.playedStream)
            QMetaObject::invokeMethod(&video, "playStart");  // as the thread reports a start
        if (c.setAfter)
            video.setLastStreamId(c.setAfter);
        QMetaObject::invokeMethod(&video, "restartPlay");
        const RtspUrlConfig now(video.getUrl());
        EXPECT_EQ(now.getStream(), c.expected);
        EXPECT_EQ(now.getPassword(), QString("p:w@d")) << "the login survives";
        video.close();
    }
}

}  // namespace

#include "test_ffmpegwidget_play.moc"
