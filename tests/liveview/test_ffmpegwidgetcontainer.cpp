// The live view's window frame, offscreen: the video widget's place (whole
// frame or original scale), every forwarded control reaching the video
// widget, focus, the right-click menu's entries and marks by stream and
// channel count, and full screen by double click and Escape with the other
// windows paused and resumed. Addresses point at 127.0.0.1 ports where
// nothing listens, or at a small file made with the ffmpeg program.
#include "video/ffmpegthread.h"
#include "liveview/ffmpegwidgetcontainer.h"
#include "liveview/videoffmpeg.h"

#include "qt_wait.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QProcess>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QVBoxLayout>

#include <memory>
#include <ostream>
#include <vector>

#include <gtest/gtest.h>

inline void PrintTo(const QRect& r, std::ostream* os)
{
    *os << "(" << r.x() << ", " << r.y() << ", " << r.width() << ", " << r.height() << ")";
}

namespace {

// An RTSP address on a loopback port where nothing listens.
QString DeadAddress(int stream)
{
    static const int port = [] {
        QTcpServer probe;
        probe.listen(QHostAddress::LocalHost, 0);
        return int(probe.serverPort());
    }();
    return QString("rtsp://admin:admin123@127.0.0.1:%1/media/live/1/%2").arg(port).arg(stream);
}

TEST(FFmpegWidgetContainerLayout, VideoRectTable)
{
    struct Case
    {
        QSize video, frame;
        bool scale;
        QRect want;
    } cases[] = {
        {{1920, 1080}, {400, 400}, true, {0, 87, 400, 225}},
        {{1920, 1080}, {800, 300}, true, {133, 0, 533, 300}},
        {{704, 576}, {500, 300}, true, {67, 0, 366, 300}},
        {{1920, 1080}, {400, 400}, false, {0, 0, 400, 400}},
        {{0, 1080}, {400, 400}, true, {0, 0, 400, 400}},      // size not known yet
        {{1920, 0}, {400, 400}, true, {0, 0, 400, 400}},
        {{640, 360}, {640, 360}, true, {0, 0, 640, 360}},
        {{1920, 1080}, {0, 0}, true, {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.video.width() << "x" << c.video.height() << " in " << c.frame.width()
                                        << "x" << c.frame.height());
        EXPECT_EQ(FFmpegWidgetContainer::VideoRect(c.video, c.frame, c.scale), c.want);
    }
}

class ContainerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // As in the live view: the view holds an inner frame that holds the
        // grid of windows.
        view = std::make_unique<QWidget>();
        auto* outer = new QVBoxLayout(view.get());
        inner = new QWidget(view.get());
        outer->addWidget(inner);
        auto* cells = new QVBoxLayout(inner);
        for (int i = 0; i < 4; ++i) {
            auto* frame = new FFmpegWidgetContainer(inner);
            frame->setObjectName(QString("video%1").arg(i));
            cells->addWidget(frame);
            frames.append(frame);
        }
        view->resize(400, 800);
        view->show();
        QApplication::setActiveWindow(view.get());
        VideoFFmpeg::Instance()->setWidgets(frames);
    }
    void TearDown() override
    {
        VideoFFmpeg::Instance()->setWidgets(QList<FFmpegWidgetContainer*>());
        for (FFmpegWidgetContainer* frame : frames)
            frame->setParent(nullptr);
        qDeleteAll(frames);
        frames.clear();
        view.reset();
    }

    static void DoubleClick(QWidget* target, Qt::MouseButton button = Qt::LeftButton)
    {
        const QPointF at(10, 10);
        QMouseEvent event(QEvent::MouseButtonDblClick, at, at, target->mapToGlobal(QPoint(10, 10)), button, button,
                          Qt::NoModifier);
        QApplication::sendEvent(target, &event);
    }
    static void Key(QWidget* target, int key)
    {
        QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier);
        QApplication::sendEvent(target, &event);
    }
    static bool Paused(FFmpegWidgetContainer* frame) { return frame->getVideoWiget()->property("isPause").toBool(); }

    std::unique_ptr<QWidget> view;
    QWidget* inner = nullptr;
    QList<FFmpegWidgetContainer*> frames;
};

TEST_F(ContainerTest, ConstructionHoldsOneDelegatingVideoWidget)
{
    FFmpegWidgetContainer* frame = frames[0];
    FFmpegWidget* video = frame->getVideoWiget();
    ASSERT_NE(video, nullptr);
    EXPECT_EQ(video->parentWidget(), frame);
    EXPECT_TRUE(video->hasWindowDelegate());
    EXPECT_EQ(video->getParentWindow(), frame);
    EXPECT_EQ(frame->focusPolicy(), Qt::StrongFocus);
    EXPECT_TRUE(frame->hasMouseTracking());
    EXPECT_EQ(frame->frameBorderWidth(), 2);
    EXPECT_EQ(frame->normalColor(), QColor("#000000"));
    EXPECT_EQ(frame->focusColor(), QColor("#FF0000"));
    EXPECT_FALSE(frame->isOriginalScale());
    EXPECT_FALSE(frame->isFullScreenShown());
    EXPECT_EQ(video->geometry(), frame->rect());
}

// The background text and the state text of a failed opening stand in white
// on the frame's black fill, also when the skin gives dark text.
TEST_F(ContainerTest, TextsAreWhiteOnTheBlackFill)
{
    FFmpegWidgetContainer* frame = frames[1];
    FFmpegWidget* video = frame->getVideoWiget();
    QPalette dark = video->palette();
    dark.setColor(QPalette::WindowText, Qt::black);
    dark.setColor(QPalette::Window, Qt::black);
    dark.setColor(QPalette::Base, Qt::black);
    video->setPalette(dark);
    const auto brightest = [video]() {
        // What the widget paints (its background black as well).
        QImage picture(video->size(), QImage::Format_RGB32);
        picture.fill(Qt::black);
        video->render(&picture, QPoint(), QRegion(), QWidget::DrawChildren);
        int best = 0;
        for (int y = picture.height() / 4; y < picture.height() * 3 / 4; ++y)
            for (int x = picture.width() / 4; x < picture.width() * 3 / 4; ++x)
                best = qMax(best, qGray(picture.pixel(x, y)));
        return best;
    };
    frame->setBgText(QString());
    EXPECT_LT(brightest(), 40) << "no text: the black fill only";
    frame->setBgText("CH 2");
    EXPECT_GT(brightest(), 200) << "background text";
    frame->updatePlayerSettings([&](PlayerSettings& s) { s.url = DeadAddress(1); });
    frame->open();
    ASSERT_TRUE(WaitFor([video] { return !video->getStateText().isEmpty(); }, 15000));
    EXPECT_GT(brightest(), 200) << "state text";
    frame->setBgText(QString());
    video->close();
    EXPECT_LT(brightest(), 40) << "closed, no text: the black fill only";
}

// Every forwarded setter reaches the video widget; the getters read it.
TEST_F(ContainerTest, ControlsAreForwarded)
{
    FFmpegWidgetContainer* f = frames[1];
    FFmpegWidget* w = f->getVideoWiget();
    QImage picture(8, 8, QImage::Format_RGB32);
    picture.fill(Qt::green);

    f->setOSD1Visible(true);
    f->setOSD1FontSize(18);
    f->setOSD1Text("one");
    f->setOSD1Color(Qt::yellow);
    f->setOSD1Image(picture);
    f->setOSD1Format(FFmpegWidgetContainer::OSDFormat_Date);
    f->setOSD1Position(FFmpegWidgetContainer::OSDPosition_Right_Top);
    EXPECT_TRUE(w->getOSD1Visible());
    EXPECT_EQ(w->getOSD1FontSize(), 18);
    EXPECT_EQ(w->getOSD1Text(), "one");
    EXPECT_EQ(w->getOSD1Color(), QColor(Qt::yellow));
    EXPECT_EQ(w->getOSD1Image(), picture);
    EXPECT_EQ(w->getOSD1Format(), FFmpegWidget::OSDFormat_Date);
    EXPECT_EQ(w->getOSD1Position(), FFmpegWidget::OSDPosition_Right_Top);
    f->setOSD1Format(uchar(4));
    f->setOSD1Position(uchar(3));
    EXPECT_EQ(w->getOSD1Format(), FFmpegWidget::OSDFormat_Image);
    EXPECT_EQ(w->getOSD1Position(), FFmpegWidget::OSDPosition_Right_Bottom);

    f->setOSD2Visible(true);
    f->setOSD2FontSize(12);
    f->setOSD2Text("two");
    f->setOSD2Color(Qt::cyan);
    f->setOSD2Image(picture);
    f->setOSD2Format(FFmpegWidgetContainer::OSDFormat_Time);
    f->setOSD2Position(FFmpegWidgetContainer::OSDPosition_Left_Bottom);
    EXPECT_TRUE(w->getOSD2Visible());
    EXPECT_EQ(w->getOSD2FontSize(), 12);
    EXPECT_EQ(w->getOSD2Text(), "two");
    EXPECT_EQ(w->getOSD2Color(), QColor(Qt::cyan));
    EXPECT_EQ(w->getOSD2Image(), picture);
    EXPECT_EQ(w->getOSD2Format(), FFmpegWidget::OSDFormat_Time);
    EXPECT_EQ(w->getOSD2Position(), FFmpegWidget::OSDPosition_Left_Bottom);
    f->setOSD2Format(uchar(3));
    f->setOSD2Position(uchar(0));
    EXPECT_EQ(w->getOSD2Format(), FFmpegWidget::OSDFormat_DateTime);
    EXPECT_EQ(w->getOSD2Position(), FFmpegWidget::OSDPosition_Left_Top);

    f->setCopyImage(true);
    f->setFillImage(true);
    f->setDBClickFullWndFlag(false);
    f->setBgText("CH 2");
    f->setBorderWidth(5);
    f->updatePlayerSettings([&](PlayerSettings& s) {
        s.callback = true;
        s.checkTime = 7000;
        s.playAudio = true;
    });
    EXPECT_TRUE(w->getCopyImage());
    EXPECT_TRUE(w->getFillImage());
    EXPECT_FALSE(w->getDBClickFullWndFlag());
    EXPECT_EQ(w->getBgText(), "CH 2");
    EXPECT_EQ(w->getBorderWidth(), 5);
    EXPECT_EQ(f->frameBorderWidth(), 2);
    EXPECT_TRUE(w->getCallback());
    EXPECT_EQ(w->getThread()->getCheckTime(), 7000);
    EXPECT_TRUE(w->getThread()->getPlayAudio());
    f->updatePlayerSettings([&](PlayerSettings& s) { s.hardware = "none"; });
    EXPECT_EQ(w->getHardware(), "none");

    f->updatePlayerSettings([&](PlayerSettings& s) { s.url = DeadAddress(2); });
    EXPECT_EQ(w->getUrl(), DeadAddress(2));
    EXPECT_EQ(f->getUrl(), DeadAddress(2));
    f->setSupportStreamNum(4);
    f->setSupportChannelNum(2);
    f->setLastStreamId(3);
    f->setLastChannelId(2);
    EXPECT_EQ(w->getSupportStreamNum(), 4);
    EXPECT_EQ(f->getSupportStreamNum(), 4);
    EXPECT_EQ(w->getSupportChannelNum(), 2);
    EXPECT_EQ(f->getSupportChannelNum(), 2);
    EXPECT_EQ(w->getLastSteramId(), 3);
    EXPECT_EQ(f->getLastSteramId(), 3);
    EXPECT_EQ(w->getLastChannelId(), 2);
    EXPECT_EQ(f->getLastChannelId(), 2);

    f->updatePlayerSettings([&](PlayerSettings& s) {
        s.changeHardwareFlag = true;
        s.changeHardwareName = "none";
    });
    EXPECT_TRUE(w->getChangeHardwareFlag());
    EXPECT_TRUE(f->getChangeHardwareFlag());
    EXPECT_EQ(f->getChangeHardwareName(), "none");
    f->updatePlayerSettings([&](PlayerSettings& s) { s.changeHardwareFlag = false; });
    EXPECT_FALSE(f->getChangeHardwareFlag());

    f->updatePlayerSettings([&](PlayerSettings& s) {
        s.saveFile = true;
        s.saveInterval = 60;
        s.fileName = "/tmp/x.mp4";
    });
    EXPECT_TRUE(w->getThread()->getSaveFile());
    EXPECT_EQ(w->getThread()->getSaveInterval(), 60);
    EXPECT_EQ(w->getThread()->getFileName(), "/tmp/x.mp4");
    EXPECT_FALSE(f->getSaveStatus());

    f->pause();
    EXPECT_TRUE(Paused(f));
    f->next();
    EXPECT_FALSE(Paused(f));

    // restart: the new address at once, opened later; close stops it.
    f->restart(DeadAddress(1), 50);
    EXPECT_EQ(f->getUrl(), DeadAddress(1));
    f->close();
    EXPECT_FALSE(w->getIsPlaying());
}

TEST_F(ContainerTest, VideoWidgetFocusGoesToTheFrame)
{
    FFmpegWidgetContainer* frame = frames[2];
    frame->getVideoWiget()->setFocus(Qt::MouseFocusReason);
    EXPECT_TRUE(frame->hasFocus());
    EXPECT_TRUE(frame->isFocus());
    EXPECT_FALSE(frames[0]->isFocus());
    frames[0]->setFocus();
    EXPECT_FALSE(frame->isFocus());
    EXPECT_TRUE(frames[0]->isFocus());
}

// The menu by stream count (the system information's streamnum: streams + 1),
// channel count, last stream and channel, decoder and recording state.
TEST_F(ContainerTest, PopMenuEntriesAndMarks)
{
    struct Case
    {
        int streams, channels, lastStream, lastChannel;
        bool cpu;
        QStringList streamEntries;
        QString checkedStream;     // empty: none checked
        bool channelMenu;
        QString checkedChannel;
    } cases[] = {
        {2, 1, 1, 1, false, {"Main stream"}, "Main stream", false, ""},
        {2, 1, 2, 1, false, {"Main stream"}, "", false, ""},
        {3, 1, 2, 1, true, {"Main stream", "Sub stream"}, "Sub stream", false, ""},
        {3, 2, 1, 2, false, {"Main stream", "Sub stream"}, "Main stream", true, "Channel_2"},
        {4, 2, 3, 1, true, {"Main stream", "Sub stream", "Third stream"}, "Third stream", true, "Channel_1"},
        {4, 2, 2, 2, false, {"Main stream", "Sub stream", "Third stream"}, "Sub stream", true, "Channel_2"},
        {4, 1, 5, 1, false, {"Main stream", "Sub stream", "Third stream"}, "Sub stream", false, ""},
        {0, 0, 2, 1, false, {"Main stream"}, "", false, ""},
    };
    FFmpegWidgetContainer* frame = frames[3];
    // With a hardware decoder named, the software flag is the one set.
    frame->updatePlayerSettings([&](PlayerSettings& s) { s.hardware = "vaapi"; });
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "streams " << c.streams << " channels " << c.channels << " last "
                                        << c.lastStream << "/" << c.lastChannel);
        frame->setSupportStreamNum(c.streams);
        frame->setSupportChannelNum(c.channels);
        frame->setLastStreamId(c.lastStream);
        frame->setLastChannelId(c.lastChannel);
        frame->setCPUDecoder(c.cpu);
        std::unique_ptr<QMenu> menu(frame->createPopMenu({}));
        EXPECT_EQ(menu->parent(), nullptr);
        EXPECT_TRUE(menu->windowFlags() & Qt::NoDropShadowWindowHint);

        QStringList top;
        for (QAction* a : menu->actions())
            top << (a->isSeparator() ? QString("|") : a->text());
        QStringList want = {"SnapShot", "|", "Record", "|", "Stream"};
        if (c.channelMenu)
            want << "Channel";
        want << "|" << "Decoder" << "|";
        EXPECT_EQ(top, want);

        auto sub = [&](const QString& title) -> QMenu* {
            for (QAction* a : menu->actions())
                if (a->text() == title)
                    return a->menu();
            return nullptr;
        };
        auto texts = [](QMenu* m) {
            QStringList out;
            for (QAction* a : m->actions())
                out << a->text();
            return out;
        };
        auto checked = [](QMenu* m) {
            QString out;
            for (QAction* a : m->actions())
                if (a->isChecked())
                    out += a->text();
            return out;
        };
        EXPECT_EQ(texts(sub("SnapShot")),
                  QStringList({"Screenshot current video", "Screenshot all videos", "Open screenshot directory"}));
        EXPECT_EQ(texts(sub("Record")), QStringList({"Start recording MP4", "Record stop", "Open video directory"}));
        EXPECT_TRUE(sub("Record")->actions()[0]->isEnabled());
        EXPECT_FALSE(sub("Record")->actions()[1]->isEnabled());
        EXPECT_EQ(texts(sub("Stream")), c.streamEntries);
        EXPECT_EQ(checked(sub("Stream")), c.checkedStream);
        for (QAction* a : sub("Stream")->actions())
            EXPECT_TRUE(a->isCheckable());
        if (c.channelMenu) {
            EXPECT_EQ(texts(sub("Channel")), QStringList({"Channel_1", "Channel_2"}));
            EXPECT_EQ(checked(sub("Channel")), c.checkedChannel);
        }
        EXPECT_EQ(texts(sub("Decoder")), QStringList({"CPU", "GPU"}));
        EXPECT_EQ(checked(sub("Decoder")), c.cpu ? "CPU" : "GPU");
    }
}

// Every entry calls its own function, with its own argument.
TEST_F(ContainerTest, PopMenuEntriesCallTheirFunctions)
{
    FFmpegWidgetContainer* frame = frames[0];
    frame->setSupportStreamNum(4);
    frame->setSupportChannelNum(2);
    QStringList calls;
    FFmpegWidgetContainer::MenuActions actions;
    actions.snapOne = [&] { calls << "snap one"; };
    actions.snapAll = [&] { calls << "snap all"; };
    actions.openSnapFolder = [&] { calls << "snap folder"; };
    actions.startRecording = [&] { calls << "record"; };
    actions.stopRecording = [&] { calls << "stop"; };
    actions.openRecordFolder = [&] { calls << "record folder"; };
    actions.stream = [&](int stream) { calls << QString("stream %1").arg(stream); };
    actions.channel = [&](int channel) { calls << QString("channel %1").arg(channel); };
    actions.cpuDecoder = [&](bool cpu) { calls << QString("cpu %1").arg(cpu); };
    std::unique_ptr<QMenu> menu(frame->createPopMenu(actions));
    int entries = 0;
    for (QAction* top : menu->actions()) {
        if (!top->menu())
            continue;
        for (QAction* entry : top->menu()->actions()) {
            ++entries;
            entry->setEnabled(true);
            entry->trigger();
        }
    }
    EXPECT_EQ(entries, 13);
    EXPECT_EQ(calls, (QStringList{"snap one", "snap all", "snap folder", "record", "stop", "record folder", "stream 1",
                                  "stream 2", "stream 3", "channel 1", "channel 2", "cpu 1", "cpu 0"}));

    // A menu without functions: its entries do nothing.
    std::unique_ptr<QMenu> inert(frame->createPopMenu({}));
    for (QAction* top : inert->actions())
        if (top->menu())
            for (QAction* entry : top->menu()->actions())
                entry->trigger();
    EXPECT_EQ(calls.size(), 13);
}

TEST_F(ContainerTest, DoubleClickWithoutAddressOrWithOtherButtonDoesNothing)
{
    FFmpegWidgetContainer* frame = frames[1];
    const QRect before = frame->geometry();
    DoubleClick(frame);
    DoubleClick(frame->getVideoWiget());
    EXPECT_FALSE(frame->isFullScreenShown());
    frame->updatePlayerSettings([&](PlayerSettings& s) { s.url = DeadAddress(2); });
    DoubleClick(frame, Qt::RightButton);
    DoubleClick(frame->getVideoWiget(), Qt::MiddleButton);
    EXPECT_FALSE(frame->isFullScreenShown());
    EXPECT_EQ(frame->geometry(), before);
    EXPECT_FALSE(frame->isWindow());
    for (FFmpegWidgetContainer* other : frames)
        EXPECT_FALSE(Paused(other));
}

// Double click into full screen on the main stream with the others paused,
// out again on the last stream with the others resumed; the same by Escape.
TEST_F(ContainerTest, FullScreenAndBack)
{
    for (const bool viaVideoWidget : {false, true}) {
        for (const bool escape : {false, true}) {
            SCOPED_TRACE(testing::Message() << (viaVideoWidget ? "on the video widget" : "on the frame")
                                            << (escape ? ", back by Escape" : ", back by double click"));
            FFmpegWidgetContainer* frame = frames[2];
            for (FFmpegWidgetContainer* f : frames) {
                f->updatePlayerSettings([&](PlayerSettings& s) { s.url = DeadAddress(2); });
                f->setLastStreamId(2);
            }
            QWidget* target = viaVideoWidget ? static_cast<QWidget*>(frame->getVideoWiget()) : frame;
            DoubleClick(target);
            EXPECT_TRUE(frame->isFullScreenShown());
            EXPECT_TRUE(frame->isWindow());
            EXPECT_TRUE(view->isHidden());
            EXPECT_EQ(frame->getUrl(), DeadAddress(1));
            EXPECT_EQ(frame->getVideoWiget()->getBgText(), "Loading...");
            for (FFmpegWidgetContainer* other : frames)
                EXPECT_EQ(Paused(other), other != frame) << other->objectName().toStdString();

            if (escape) {
                Key(frame, Qt::Key_Escape);
            } else {
                DoubleClick(target);
            }
            EXPECT_FALSE(frame->isFullScreenShown());
            EXPECT_FALSE(frame->isWindow());
            EXPECT_EQ(frame->windowFlags() & Qt::WindowType_Mask, Qt::SubWindow);
            EXPECT_FALSE(view->isHidden());
            EXPECT_TRUE(frame->isVisible());
            EXPECT_EQ(frame->getUrl(), DeadAddress(2));
            for (FFmpegWidgetContainer* other : frames)
                EXPECT_FALSE(Paused(other));
            frame->close();
        }
    }
}

TEST_F(ContainerTest, EscapeOutsideFullScreenAndOtherKeysChangeNothing)
{
    FFmpegWidgetContainer* frame = frames[0];
    frame->updatePlayerSettings([&](PlayerSettings& s) { s.url = DeadAddress(2); });
    Key(frame, Qt::Key_Escape);
    Key(frame, Qt::Key_A);
    EXPECT_FALSE(frame->isFullScreenShown());
    EXPECT_EQ(frame->getUrl(), DeadAddress(2));
    EXPECT_FALSE(frame->isWindow());
}

// An address that is no camera stream address is reopened unchanged.
TEST_F(ContainerTest, FullScreenKeepsOtherAddresses)
{
    FFmpegWidgetContainer* frame = frames[1];
    frame->updatePlayerSettings([&](PlayerSettings& s) { s.url = "/nonexistent/clip.mp4"; });
    DoubleClick(frame);
    EXPECT_TRUE(frame->isFullScreenShown());
    EXPECT_EQ(frame->getUrl(), "/nonexistent/clip.mp4");
    DoubleClick(frame);
    EXPECT_EQ(frame->getUrl(), "/nonexistent/clip.mp4");
    frame->close();
}

// Original scale follows the size the decode thread reports.
TEST_F(ContainerTest, OriginalScaleFollowsThePictureSize)
{
    QTemporaryDir dir;
    const QString clip = dir.filePath("wide.mp4");
    QProcess ffmpeg;
    ffmpeg.start("ffmpeg", {"-v", "error", "-y", "-f", "lavfi", "-i", "color=c=red:size=1920x1080:rate=25", "-t", "2",
                            "-c:v", "mpeg4", "-pix_fmt", "yuv420p", clip});
    if (!ffmpeg.waitForFinished(60000) || ffmpeg.exitCode() != 0)
        GTEST_SKIP() << "no ffmpeg program";
    auto frame = std::make_unique<FFmpegWidgetContainer>();
    frame->resize(400, 400);
    frame->show();
    frame->setOriginalScale(true);
    EXPECT_EQ(frame->getVideoWiget()->geometry(), QRect(0, 0, 400, 400));
    frame->updatePlayerSettings([&](PlayerSettings& s) { s.url = clip; });
    frame->open();
    ASSERT_TRUE(WaitFor([&] { return frame->getVideoWiget()->geometry() == QRect(0, 87, 400, 225); }, 10000))
        << testing::PrintToString(frame->getVideoWiget()->geometry());
    // Switching original scale off takes effect at the next resize.
    frame->setOriginalScale(false);
    EXPECT_EQ(frame->getVideoWiget()->geometry(), QRect(0, 87, 400, 225));
    frame->resize(500, 300);
    EXPECT_EQ(frame->getVideoWiget()->geometry(), QRect(0, 0, 500, 300));
    frame->setOriginalScale(true);
    emit frame->TriggerResizeEvent();
    EXPECT_EQ(frame->getVideoWiget()->geometry(), QRect(0, 9, 500, 281));
    frame->close();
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

// A 4:3 clip (solid red, 320 x 240, 10 s) made with the ffmpeg program, or
// an empty string.
QString RedClip(const QTemporaryDir& dir)
{
    const QString clip = dir.filePath("red43.mp4");
    QProcess ffmpeg;
    ffmpeg.start("ffmpeg", {"-v", "error", "-y", "-f", "lavfi", "-i", "color=c=red:size=320x240:rate=25", "-t", "10",
                            "-c:v", "mpeg4", "-q:v", "2", "-pix_fmt", "yuv420p", clip});
    if (!ffmpeg.waitForFinished(60000) || ffmpeg.exitCode() != 0)
        return QString();
    return clip;
}

// A frame as the live view holds it: in a host whose style sheet gives
// every widget in it a border (which turns the video widget's own fill off).
struct StyledFrame
{
    StyledFrame()
    {
        host.setStyleSheet(QStringLiteral("border:0px solid #000000;"));
        frame = new FFmpegWidgetContainer(&host);
        frame->setGeometry(0, 0, 400, 200);
        host.resize(400, 200);
        frame->setBorderWidth(2);
        frame->setCopyImage(false);
        host.show();
        QApplication::setActiveWindow(&host);
    }
    QWidget host;
    FFmpegWidgetContainer* frame = nullptr;
};
}  // namespace

// In the live view the video widget, though its own fill is off, paints
// every pixel of its rectangle: the picture, and where the picture leaves
// it (the bars at the picture's ratio, the ring under the frame's border)
// the frame's fill and border, pixel for pixel as the frame paints them.
// It tells Qt so: the window looks exactly as when the frame showed through.
TEST(FFmpegWidgetContainerPaint, VideoPaintsTheFrameWhereThePictureLeavesIt)
{
    QTemporaryDir dir;
    const QString clip = RedClip(dir);
    if (clip.isEmpty())
        GTEST_SKIP() << "no ffmpeg program";
    struct Case
    {
        bool fill;
        bool focus;
        bool originalScale;
    } cases[] = {
        {false, false, false}, {false, true, false}, {true, false, false}, {true, true, false}, {false, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "fill " << c.fill << ", focus " << c.focus << ", original scale "
                                        << c.originalScale);
        StyledFrame styled;
        FFmpegWidgetContainer* frame = styled.frame;
        FFmpegWidget* video = frame->getVideoWiget();
        frame->setFillImage(c.fill);
        frame->setOriginalScale(c.originalScale);
        if (c.focus)
            frame->setFocus(Qt::OtherFocusReason);
        else
            frame->clearFocus();
        ASSERT_TRUE(WaitFor([&] { return frame->hasFocus() == c.focus; }, 5000));
        QSignalSpy arrived(video, &FFmpegWidget::pictureArrived);
        frame->updatePlayerSettings([&](PlayerSettings& s) { s.url = clip; });
        frame->open();
        ASSERT_TRUE(WaitFor([&] { return arrived.count() >= 5; }, 10000));
        if (c.originalScale)
            ASSERT_TRUE(WaitFor([&] { return video->geometry() == QRect(67, 0, 266, 200); }, 5000))
                << testing::PrintToString(video->geometry());
        EXPECT_FALSE(video->autoFillBackground()) << "the style sheet turns the widget's fill off";
        EXPECT_TRUE(video->testAttribute(Qt::WA_OpaquePaintEvent));

        // What the video widget paints by itself, over a colour no pixel has.
        QImage own(video->size(), QImage::Format_ARGB32_Premultiplied);
        own.fill(QColor(0, 255, 255));
        video->render(&own, QPoint(), QRegion(), QWidget::DrawChildren);
        const QImage withBackdrop = frame->grab().toImage();

        // As before: the widget paints the picture only, the frame shows
        // through.
        video->setBackdrop({});
        EXPECT_FALSE(video->testAttribute(Qt::WA_OpaquePaintEvent));
        const QImage shownThrough = frame->grab().toImage();
        ASSERT_EQ(shownThrough.size(), QSize(400, 200));
        EXPECT_EQ(withBackdrop, shownThrough);
        const QImage under = shownThrough.copy(video->geometry()).convertToFormat(own.format());
        EXPECT_EQ(own, under);
        int differ = 0;
        for (int y = 0; y < own.height(); ++y)
            for (int x = 0; x < own.width(); ++x)
                differ += own.pixel(x, y) != under.pixel(x, y);
        EXPECT_EQ(differ, 0);
        // The picture (red, as converted), and at the picture's ratio the
        // frame's border and its black fill beside it.
        const QColor centre = shownThrough.pixelColor(200, 100);
        EXPECT_TRUE(centre.red() > 240 && centre.green() < 16 && centre.blue() < 16) << centre.name().toStdString();
        if (!c.fill && !c.originalScale) {
            EXPECT_EQ(shownThrough.pixelColor(0, 100), c.focus ? QColor(Qt::red) : QColor(Qt::black));
            EXPECT_EQ(shownThrough.pixelColor(20, 100), QColor(Qt::black));
        }
        frame->close();
    }
}

// A new picture repaints the video widget alone, not the frame beneath it.
TEST(FFmpegWidgetContainerPaint, PicturesDoNotRepaintTheFrame)
{
    QTemporaryDir dir;
    const QString clip = RedClip(dir);
    if (clip.isEmpty())
        GTEST_SKIP() << "no ffmpeg program";
    StyledFrame styled;
    FFmpegWidgetContainer* frame = styled.frame;
    FFmpegWidget* video = frame->getVideoWiget();
    QSignalSpy arrived(video, &FFmpegWidget::pictureArrived);
    frame->updatePlayerSettings([&](PlayerSettings& s) { s.url = clip; });
    frame->open();
    ASSERT_TRUE(WaitFor([&] { return arrived.count() >= 3; }, 10000));
    QApplication::processEvents();
    PaintCounter framePaints, videoPaints;
    frame->installEventFilter(&framePaints);
    video->installEventFilter(&videoPaints);
    ASSERT_TRUE(WaitFor([&] { return videoPaints.paints >= 20; }, 10000));
    EXPECT_EQ(framePaints.paints, 0) << "over " << videoPaints.paints << " pictures painted";
    frame->removeEventFilter(&framePaints);
    video->removeEventFilter(&videoPaints);
    frame->close();
}

} // namespace

#include "test_ffmpegwidgetcontainer.moc"

// The frame paints its black fill and its border (the outline stroked with a
// pen of the border's width, in the focus colour) pixel for pixel as the
// stroke does; a repaint of a part of it (what each picture of the video
// window asks for) paints that part as a whole repaint does.
TEST(FFmpegWidgetContainerPaint, BorderIsTheStrokedOutlineAndPartsMatchTheWhole)
{
    FFmpegWidgetContainer frame;
    frame.resize(120, 80);
    frame.show();
    QApplication::setActiveWindow(&frame);
    frame.setFocus(Qt::OtherFocusReason);
    ASSERT_TRUE(WaitFor([&] { return frame.hasFocus(); }, 5000));

    QImage whole(frame.size(), QImage::Format_RGB32);
    whole.fill(Qt::blue);
    // The frame's own paint (the video window over it paints its pictures).
    const QWidget::RenderFlags own = QWidget::DrawWindowBackground;
    frame.render(&whole, QPoint(), QRegion(), own);
    EXPECT_EQ(whole.pixelColor(0, 40), QColor(frame.focusColor()));
    EXPECT_EQ(whole.pixelColor(60, 40), QColor(Qt::black));
    // Pixel for pixel the black fill and the outline stroked with an
    // antialiased pen of the border's width centred on the frame's edge.
    QImage stroked(frame.size(), QImage::Format_RGB32);
    {
        QPainter painter(&stroked);
        painter.setRenderHints(QPainter::Antialiasing);
        painter.fillRect(stroked.rect(), Qt::black);
        painter.setPen(QPen(frame.focusColor(), frame.frameBorderWidth()));
        painter.drawRect(0, 0, stroked.width(), stroked.height());
    }
    int unlike = 0;
    for (int y = 0; y < whole.height(); ++y)
        for (int x = 0; x < whole.width(); ++x)
            unlike += whole.pixel(x, y) != stroked.pixel(x, y);
    EXPECT_EQ(unlike, 0);

    const QRect innerRect(10, 10, 100, 60);
    QImage part(frame.size(), QImage::Format_RGB32);
    part.fill(Qt::blue);
    frame.render(&part, innerRect.topLeft(), QRegion(innerRect), own);
    int differing = 0;
    for (int y = innerRect.top(); y <= innerRect.bottom(); ++y)
        for (int x = innerRect.left(); x <= innerRect.right(); ++x)
            differing += part.pixel(x, y) != whole.pixel(x, y);
    EXPECT_EQ(differing, 0);
    EXPECT_EQ(part.pixelColor(0, 40), QColor(Qt::blue));  // outside the repaint: untouched

    const QRect edgeRect(0, 10, 30, 60);
    QImage edge(frame.size(), QImage::Format_RGB32);
    edge.fill(Qt::blue);
    frame.render(&edge, edgeRect.topLeft(), QRegion(edgeRect), own);
    EXPECT_EQ(edge.pixelColor(0, 40), QColor(frame.focusColor()));
    EXPECT_EQ(edge.pixelColor(20, 40), QColor(Qt::black));
}
