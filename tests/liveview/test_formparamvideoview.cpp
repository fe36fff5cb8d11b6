// The live view: the windows' stream addresses and counts from the five
// lists, a stream or channel switch that the window manager keeps across its
// restarts, the right-click menu's entries and marks, detaching, and the
// snapshot and recording names and folders. The window manager's windows are
// recorded instead of opened, so no decode thread starts for them.
#include "liveview/formparamvideoview.h"

#include "video/ffmpegwidget.h"
#include "liveview/ffmpegwidgetcontainer.h"
#include "video/rtspurlconfig.h"
#include "liveview/videobox.h"
#include "liveview/videoffmpeg.h"

#include "fennick/appconfig.h"
#include "fennick/fennickapp.h"
#include "fennick/videoconfig.h"

#include "inert_live_window.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QGridLayout>
#include <QMenu>
#include <QMouseEvent>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUrl>

#include <gtest/gtest.h>

#include <map>
#include <memory>

namespace {

// What the manager did to one window: addresses and counts reach the frame's
// video widget; opening, closing and restarting are only counted.
struct WindowLog
{
    // The fixture's map creates a log on first use, so the counts start from zero. They keep
    // adding up through a test, which is why tests that update the cameras more than once check
    // for at least one call, not an exact number.
    int opens = 0;
    int closes = 0;
    // Addresses in call order, newest last, so the switch test can read the latest with last().
    QList<QString> restarts;
    QStringList snaps;
};

// The manager gets this object through a unique_ptr and owns it, while the log belongs to the
// fixture. Only a raw pointer links them, so the log must outlive the window.
class RecordingWindow : public InertWindow
{
public:
    RecordingWindow(FFmpegWidget* video, WindowLog* log) : InertWindow(video), m_log(log) {}
    void open() override { ++m_log->opens; }
    void close() override { ++m_log->closes; }
    // The second argument is ignored; the tests compare only the address a restart was asked for.
    void restart(const QString& url, int) override { m_log->restarts.append(url); }
    void snap(const QString& f) override { m_log->snaps.append(f); }

private:
    WindowLog* m_log;
};

// One second before midnight, so a mix-up of date and time shows in the names: the stamp is
// 20260504_235959 and the day folder 2026-05-04. Adding 10.5 seconds moves a clock on to
// 00:00:09.5 of the next day.
const QDateTime kNow(QDate(2026, 5, 4), QTime(23, 59, 59));

class LiveViewTest : public ::testing::Test
{
protected:
    // The settings, the login and the window maker are in place before the view is built, so
    // nothing the view does on the way up can meet the defaults of another test or open a real
    // window.
    void SetUp() override
    {
        RegisterVideoConfig();
        AppConfig::ResetToDefaults();
        // The configuration file lies in the temporary folder, so what a test writes disappears
        // with the fixture.
        AppConfig::ConfigFile = dir.filePath("config.ini");
        // The password holds '@', ':' and '#', which separate parts of a URL. An address that
        // carried them unescaped would not parse back to the same password.
        theApp.SetAuth("admin", "p@ss:w#rd");
        // The manager is a singleton and keeps this lambda, which captures the fixture, until
        // TearDown replaces it. logs[frame] creates the entry if needed, and a std::map never
        // moves its elements, so the pointer stays valid while further windows are added.
        VideoFFmpeg::Instance()->setWindowMaker([this](QWidget* frame) -> std::unique_ptr<LiveWindow> {
            return std::make_unique<RecordingWindow>(VideoFFmpeg::VideoWidgetOf(frame), &logs[frame]);
        });
        view = std::make_unique<FormParamVideoView>();
        view->setDocumentsFolder(dir.path());
        view->setClock([] { return kNow; });
    }
    // The view goes first, while the maker and the logs it may still reach exist. After that the
    // hooks in the process-wide objects are cleared, because they refer to the fixture or to a
    // test's local variables.
    void TearDown() override
    {
        view.reset();
        VideoFFmpeg::Instance()->setWindowMaker(nullptr);
        // The switch test clears its clock itself, but a failed ASSERT leaves that test early;
        // this line then removes the lambda for the tests that follow.
        VideoFFmpeg::Instance()->setClock(nullptr);
        AppConfig::ResetToDefaults();
        // An empty opener replaces the one from the folder test, which holds a reference to a
        // local list.
        video::SetDesktopOpener({});
    }
    // The index counts from 0, while the snapshot names count from 1: window(0) writes Ch1 and
    // window(3) writes Ch4.
    FFmpegWidgetContainer* window(int i) const { return view->windows().at(i); }
    // Looks the log up by the frame's address. A window without an entry gets a fresh log of
    // zeros, so a test may ask for any window, even one the manager did nothing to.
    WindowLog& log(int i) { return logs[window(i)]; }
    // Gives window i the keyboard focus, as a click does.
    void focus(int i)
    {
        // Qt gives the keyboard focus only to a widget in the active window, so the view is shown
        // and activated before setFocus. The events are then processed so that the focus change
        // has arrived when the caller goes on.
        view->show();
        QApplication::setActiveWindow(view.get());
        window(i)->setFocus(Qt::OtherFocusReason);
        QApplication::processEvents();
    }

    // Members are destroyed in reverse order, so the folder is removed last, after the view and
    // the logs.
    QTemporaryDir dir;
    std::map<QWidget*, WindowLog> logs;
    std::unique_ptr<FormParamVideoView> view;
};

struct ListCase
{
    // Also steers the data: the test looks at the first letter to choose the addresses, so
    // renaming a case can change what it tests.
    const char* name;
    int cameras;            // addresses given
    QList<int> streamNums;  // per camera (cycled)
    QList<int> channels;    // channel number per camera (cycled)
    // Entries beyond the number of windows are dropped: 30 cameras fill 25 windows.
    int filled;             // windows with an address
};

// The cases run on the same view, so each update must also wipe the one before: after the four
// cameras of the first case, the second fills two windows and the other two must be empty again.
TEST_F(LiveViewTest, UpdateInfoBuildsOneAddressPerWindow)
{
    const ListCase cases[] = {
        {"streams 1 to 4", 4, {1, 2, 3, 4}, {1}, 4},
        {"a two-channel camera", 2, {3}, {1, 2}, 2},
        {"more than 25 entries", 30, {2}, {1}, 25},
    };
    for (const ListCase& c : cases) {
        SCOPED_TRACE(c.name);
        QList<QString> ips;
        QList<int> ports, streams, channelNums, channels;
        for (int i = 0; i < c.cameras; ++i) {
            // A name starting with 'a' gives each entry the same address, so the two entries are
            // channels 1 and 2 of one camera. The other cases count up from 198.18.0.1.
            ips.append(c.name[0] == 'a' ? QStringLiteral("198.18.0.9") : QStringLiteral("198.18.0.%1").arg(i + 1));
            ports.append(554);
            // The modulo repeats a short list: one stream number serves all 30 entries, and {1, 2}
            // alternates between the channels.
            streams.append(c.streamNums.at(i % c.streamNums.size()));
            channelNums.append(1);
            channels.append(c.channels.at(i % c.channels.size()));
        }
        view->UpdateInfoEx(ips, ports, streams, channelNums, channels);
        const QList<QString> urls = VideoFFmpeg::Instance()->getUrls();
        // The sizes are asserted, not just expected, because the loop below reads each index up to
        // the window count.
        ASSERT_EQ(urls.size(), FormParamVideoView::kWindowCount);
        ASSERT_EQ(view->streamCounts().size(), FormParamVideoView::kWindowCount);
        for (int i = 0; i < FormParamVideoView::kWindowCount; ++i) {
            SCOPED_TRACE(i);
            if (i < c.filled) {
                // A camera with more than two streams opens on stream 2, the others on stream 1:
                // counts of 1, 2, 3 and 4 give streams 1, 1, 2 and 2.
                const int expectedStream = streams.at(i) > 2 ? 2 : 1;
                EXPECT_EQ(urls.at(i), BuildStreamUrl("admin", "p@ss:w#rd", ips.at(i), 554, channels.at(i), expectedStream));
                // Reading the address back checks the escaping apart from BuildStreamUrl, which
                // made the expected value above and would repeat its own mistake there.
                const RtspUrlConfig parsed(urls.at(i));
                EXPECT_EQ(parsed.getPassword(), QStringLiteral("p@ss:w#rd"));
                EXPECT_EQ(parsed.getStream(), expectedStream);
                // The view keeps the count it was given, say 4, and not the stream it chose from
                // it.
                EXPECT_EQ(view->streamCounts().at(i), streams.at(i));
                EXPECT_EQ(window(i)->getUrl(), urls.at(i));
                EXPECT_EQ(window(i)->getLastSteramId(), streams.at(i) < 3 ? 1 : 2);
                EXPECT_EQ(window(i)->getVideoWiget()->getBgText(), FormParamVideoView::tr("Loading..."));
                EXPECT_GE(log(i).opens, 1);
            } else {
                EXPECT_TRUE(urls.at(i).isEmpty());
                EXPECT_EQ(view->streamCounts().at(i), 0);
                // An empty window has no streams but still counts one channel.
                EXPECT_EQ(view->channelCounts().at(i), 1);
                EXPECT_TRUE(window(i)->getUrl().isEmpty());
            }
        }
    }
}

TEST_F(LiveViewTest, AddressesOnlyForStrictIpv4AndValidPorts)
{
    // One good entry, then three that must each leave their window empty: an octet with a leading
    // zero, which some parsers read as octal, a host name, and port 0.
    view->UpdateInfo({"198.18.0.1", "198.18.0.010", "evil.example", "198.18.0.4"}, {554, 554, 554, 0}, {2, 2, 2, 2},
                     {1, 1, 1, 1}, {1, 1, 1, 1});
    const QList<QString> urls = VideoFFmpeg::Instance()->getUrls();
    EXPECT_FALSE(urls.at(0).isEmpty());
    EXPECT_TRUE(urls.at(1).isEmpty());
    EXPECT_TRUE(urls.at(2).isEmpty());
    EXPECT_TRUE(urls.at(3).isEmpty());
    // A refused address stops before the manager: the window is not even opened.
    EXPECT_EQ(log(1).opens, 0);
}

TEST_F(LiveViewTest, UpdateInfoExReplacesTheCameras)
{
    view->UpdateInfo({"198.18.0.1", "198.18.0.2", "198.18.0.3"}, {554, 554, 554}, {3, 3, 3}, {1, 1, 1}, {1, 1, 1});
    // Shorter than the list before and with another port, so a leftover from the first call would
    // show in window 0 or in window 1.
    view->UpdateInfoEx({"198.18.0.7"}, {8554}, {2}, {1}, {1});
    const QList<QString> urls = VideoFFmpeg::Instance()->getUrls();
    EXPECT_EQ(RtspUrlConfig(urls.at(0)).getHost(), QStringLiteral("198.18.0.7"));
    EXPECT_TRUE(urls.at(1).isEmpty());
    EXPECT_TRUE(window(1)->getUrl().isEmpty());
    EXPECT_GE(log(1).closes, 1);  // the manager stopped the old cameras
    // The software decoder is marked in each window, with or without a camera.
    for (FFmpegWidgetContainer* w : view->windows())
        EXPECT_TRUE(w->getCPUDecoder());
}

struct SwitchCase
{
    const char* name;
    // A pointer to the slot lets the table choose which one is called; the test calls it on the
    // view with ->*.
    void (FormParamVideoView::*slot)();
    // Expected after the switch. A stream switch must leave the channel at 1, and the channel
    // switch must leave the stream at the 2 it started with.
    int channel;
    int stream;
};

TEST_F(LiveViewTest, StreamOrChannelSwitchIsKeptAcrossTheManagersRestart)
{
    const SwitchCase cases[] = {
        {"main stream", &FormParamVideoView::slot_changeMainStream, 1, 1},
        {"third stream", &FormParamVideoView::slot_changeThirdStream, 1, 3},
        {"channel 2", &FormParamVideoView::slot_changeChannel_2, 2, 2},
    };
    for (const SwitchCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The manager reads this variable through the lambda's reference, so assigning to it moves
        // the manager's time without waiting.
        QDateTime clock = kNow;
        VideoFFmpeg::Instance()->setClock([&clock] { return clock; });
        // With four streams the window starts on stream 2, so moving to stream 1 or 3 is a real
        // change. Two channels make channel 2 available.
        view->UpdateInfoEx({"127.0.0.1", "198.18.0.2"}, {9, 554}, {4, 4}, {2, 2}, {1, 1});
        focus(0);
        ASSERT_EQ(view->focusedWindow(), window(0));
        (view.get()->*c.slot)();
        // Read straight after the slot, before any restart, to have the address the restart must
        // repeat.
        const QString moved = VideoFFmpeg::Instance()->getUrls().at(0);
        const RtspUrlConfig parsed(moved);
        EXPECT_EQ(parsed.getChannel(), c.channel);
        EXPECT_EQ(parsed.getStream(), c.stream);
        EXPECT_EQ(parsed.getPassword(), QStringLiteral("p@ss:w#rd"));
        EXPECT_EQ(window(0)->getVideoWiget()->getBgText(), FormParamVideoView::tr("Loading..."));
        window(0)->close();
        // The silent window is restarted by the manager with the moved address.
        log(0).restarts.clear();
        // Pumping by hand with the clock 10.5 seconds on, and no picture received, is enough for
        // the manager to restart the window.
        clock = kNow.addMSecs(10500);
        VideoFFmpeg::Instance()->pump();
        // Asserted because last() must not be called on an empty list.
        ASSERT_FALSE(log(0).restarts.isEmpty());
        EXPECT_EQ(log(0).restarts.last(), moved);
        // value(0) gives an empty string when the list is empty, where at(0) would stop the run.
        EXPECT_EQ(RtspUrlConfig(log(1).restarts.value(0)).getStream(), 2) << "the other window keeps its stream";
        // The local clock ends with this pass of the loop, so the singleton must let go of the
        // lambda before then.
        VideoFFmpeg::Instance()->setClock(nullptr);
    }
}

TEST_F(LiveViewTest, WithoutFocusTheSwitchesChangeNothing)
{
    // Three streams put the window on stream 2, so a switch to the main stream that went through
    // would alter the address.
    view->UpdateInfo({"198.18.0.1"}, {554}, {3}, {1}, {1});
    const QList<QString> before = VideoFFmpeg::Instance()->getUrls();
    // Any window may hold the focus, so it is taken from the view and from each window before the
    // assertion confirms that none has it.
    view->clearFocus();
    for (FFmpegWidgetContainer* w : view->windows())
        w->clearFocus();
    ASSERT_EQ(view->focusedWindow(), nullptr);
    view->slot_changeMainStream();
    view->slot_changeCPUDecoder();
    EXPECT_EQ(VideoFFmpeg::Instance()->getUrls(), before);
}

struct MenuCase
{
    // The menu offers one entry fewer than the count: 2 gives only the main stream, 4 gives main,
    // sub and third.
    int streams;
    int channels;
    // Counts from 1 and decides the mark: 1 marks the main stream, 3 the third.
    int lastStream;
    QStringList streamEntries;
    QString checkedStream;
    bool channelMenu;
};

// Compares the exact text and skips plain entries. The result belongs to the menu passed in, and
// is null if no submenu has that title.
QMenu* SubMenu(QMenu* menu, const QString& title)
{
    for (QAction* a : menu->actions())
        if (a->menu() && a->text() == title)
            return a->menu();
    return nullptr;
}

TEST_F(LiveViewTest, MenuOffersTheWindowsStreamsAndChannels)
{
    const MenuCase cases[] = {
        {2, 1, 1, {"Main stream"}, "Main stream", false},
        {3, 1, 2, {"Main stream", "Sub stream"}, "Sub stream", false},
        {4, 2, 3, {"Main stream", "Sub stream", "Third stream"}, "Third stream", true},
        {4, 2, 1, {"Main stream", "Sub stream", "Third stream"}, "Main stream", true},
    };
    for (const MenuCase& c : cases) {
        SCOPED_TRACE(c.streams);
        // The numbers are set on the window directly, so the menu can be tested without giving it
        // a camera.
        FFmpegWidgetContainer* w = window(0);
        w->setSupportStreamNum(c.streams);
        w->setSupportChannelNum(c.channels);
        w->setLastStreamId(c.lastStream);
        // The caller owns the menu that buildMenu returns.
        std::unique_ptr<QMenu> menu(view->buildMenu(w));
        QStringList titles;
        for (QAction* a : menu->actions())
            if (a->menu())
                titles << a->text();
        // The comparison covers the order too: the channel submenu, if there is one, stands
        // between Stream and Decoder.
        QStringList expectedTitles{"SnapShot", "Record", "Stream"};
        if (c.channelMenu)
            expectedTitles << "Channel";
        expectedTitles << "Decoder";
        EXPECT_EQ(titles, expectedTitles);
        QStringList entries;
        QString checked;
        for (QAction* a : SubMenu(menu.get(), "Stream")->actions()) {
            entries << a->text();
            if (a->isChecked())
                checked = a->text();
        }
        EXPECT_EQ(entries, c.streamEntries);
        EXPECT_EQ(checked, c.checkedStream);
        QMenu* record = SubMenu(menu.get(), "Record");
        EXPECT_TRUE(record->actions().at(0)->isEnabled());   // not recording: start
        EXPECT_FALSE(record->actions().at(1)->isEnabled());  // and no stop
    }
}

// Counts the pop-up menus that show and closes each one as soon as it is up,
// as a user who dismisses it does (the menu runs in its own event loop).
// The window under the menu is active again once the menu has gone, as a
// desktop's window manager makes it (the offscreen platform leaves no window
// active after a pop-up: its deactivation is let through first).
class MenuCounter : public QObject
{
public:
    // A filter on the application sees the events of every widget, so the menu is caught even
    // though the view creates it inside its own handler.
    explicit MenuCounter(QWidget* under) : m_under(under) { qApp->installEventFilter(this); }
    ~MenuCounter() override { qApp->removeEventFilter(this); }
    int shown = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* menu = qobject_cast<QMenu*>(watched);
        // Only a menu that is a window of its own counts as a pop-up.
        if (event->type() == QEvent::Show && menu && menu->isWindow()) {
            ++shown;
            QWidget* under = m_under;
            // The zero timer fires once the menu's event loop runs, after the Show event has been
            // handled. With the menu as context the call is dropped if the menu is deleted first,
            // and the lambda copies the widget pointer so that it does not need the counter.
            QTimer::singleShot(0, menu, [menu, under] {
                menu->close();
                QCoreApplication::processEvents();
                QApplication::setActiveWindow(under);
            });
        }
        // The event is only observed; returning true would keep the menu from receiving it.
        return false;
    }

private:
    QWidget* m_under;
};

// The view watches both a window and its video widget, and a press the video
// widget leaves goes on to the window: one right press still opens one menu,
// whether it lands on the picture or on the window's border; a press with the
// left button also held opens none.
TEST_F(LiveViewTest, OneRightPressOpensOneMenu)
{
    view->UpdateInfo({"198.18.0.1"}, {554}, {3}, {1}, {1});
    focus(0);
    FFmpegWidget* video = window(0)->getVideoWiget();
    ASSERT_TRUE(video->isVisible());
    {
        // Each press has its own block, so its counter starts at zero and the previous filter is
        // already gone.
        MenuCounter menus(view.get());
        QTest::mousePress(video, Qt::RightButton, {}, video->rect().center());
        QTest::mouseRelease(video, Qt::RightButton, {}, video->rect().center());
        EXPECT_EQ(menus.shown, 1) << "a press on the picture";
    }
    // The focus must be back on the window after the menu, because the menu's actions work on the
    // focused window.
    EXPECT_EQ(view->focusedWindow(), window(0));
    {
        MenuCounter menus(view.get());
        // The corner of the frame lies outside the picture, so this press reaches the window
        // directly.
        QTest::mousePress(window(0), Qt::RightButton, {}, QPoint(0, 0));
        QTest::mouseRelease(window(0), Qt::RightButton, {}, QPoint(0, 0));
        EXPECT_EQ(menus.shown, 1) << "a press on the border";
    }
    {
        MenuCounter menus(view.get());
        // QTest::mousePress names a single button, so the event is built by hand: the right button
        // caused it, and both are in the set of buttons held.
        QMouseEvent both(QEvent::MouseButtonPress, video->rect().center(), video->mapToGlobal(video->rect().center()),
                         Qt::RightButton, Qt::LeftButton | Qt::RightButton, Qt::NoModifier);
        QApplication::sendEvent(video, &both);
        EXPECT_EQ(menus.shown, 0) << "left and right held";
    }
    EXPECT_EQ(view->focusedWindow(), window(0));
}

TEST_F(LiveViewTest, DetachingLeavesTheManagerWithoutWindows)
{
    view->UpdateInfo({"198.18.0.1", "198.18.0.2"}, {554, 554}, {2, 2}, {1, 1}, {1, 1});
    // The manager knows each window of the view, not just the two with a camera.
    EXPECT_EQ(VideoFFmpeg::Instance()->getWidgets<QWidget>().size(), FormParamVideoView::kWindowCount);
    view->show();
    view->close();  // refused: the view hides and detaches
    EXPECT_TRUE(view->isHidden());
    EXPECT_TRUE(VideoFFmpeg::Instance()->getWidgets<QWidget>().isEmpty());
    EXPECT_TRUE(VideoFFmpeg::Instance()->windows().isEmpty());
    for (const QString& url : VideoFFmpeg::Instance()->getUrls())
        EXPECT_TRUE(url.isEmpty());
    // Readable after the manager has let the windows go, because the fixture holds the log.
    EXPECT_GE(log(0).closes, 1);
    for (FFmpegWidgetContainer* w : view->windows())
        EXPECT_TRUE(w->getUrl().isEmpty());
}

TEST_F(LiveViewTest, LayoutChangeIsWrittenAtOnce)
{
    view->GetVideoBox()->setVideoType("1_9");
    view->GetVideoBox()->show_video(9, 0);
    EXPECT_EQ(AppConfig::VideoType, QStringLiteral("1_9"));
    QSettings written(AppConfig::ConfigFile, QSettings::IniFormat);
    // allKeys returns names with their group in front, so searching the joined text finds the key
    // in whatever group it was written.
    EXPECT_TRUE(written.allKeys().join(',').contains("VideoType"));
}

// These functions only build names from their arguments, so no fixture is needed and the folders
// named here need not exist.
TEST(LiveViewNames, FileNamesFollowTheClockAndTheWindowNumber)
{
    const QDateTime at(QDate(2026, 5, 4), QTime(23, 59, 59));
    EXPECT_EQ(video::LiveTimeStamp(at), QStringLiteral("20260504_235959"));
    // The number goes into the name as given, so the caller must already count from 1.
    EXPECT_EQ(video::LiveSnapFile("/d", 3, at), QStringLiteral("/d/Vantrel/snap/Ch3_20260504_235959.jpg"));
    EXPECT_EQ(video::LiveRecordFolder("/d", at.date()), QStringLiteral("/d/Vantrel/record/2026-05-04"));
    EXPECT_EQ(video::LiveRecordRoot("/d"), QStringLiteral("/d/Vantrel/record"));
    struct Case
    {
        QStringList taken;
        QString expected;
    };
    // The plain name is tried first, then _1, _2 and so on until one is free. With the plain name
    // and _1 taken the result is _2; with only _1 taken the plain name is still free and is used.
    const Case cases[] = {
        {{}, "/f/20260504_235959.mp4"},
        {{"/f/20260504_235959.mp4"}, "/f/20260504_235959_1.mp4"},
        {{"/f/20260504_235959.mp4", "/f/20260504_235959_1.mp4"}, "/f/20260504_235959_2.mp4"},
        {{"/f/20260504_235959_1.mp4"}, "/f/20260504_235959.mp4"},
    };
    // The lambda stands in for the check whether a file exists, so no files have to be created.
    for (const Case& c : cases)
        EXPECT_EQ(video::LiveRecordFile("/f", at, [&](const QString& n) { return c.taken.contains(n); }), c.expected);
}

TEST_F(LiveViewTest, TwoRecordingsInOneSecondWriteTwoFiles)
{
    view->UpdateInfo({"198.18.0.1", "198.18.0.2"}, {554, 554}, {2, 2}, {1, 1}, {1, 1});
    const QString day = dir.path() + "/Vantrel/record/2026-05-04";
    // The slots act on the focused window, so the focus moves before each start. The fixed clock
    // gives both recordings the same stamp, and the second must fall back to _1.
    focus(0);
    view->slot_startSaveMP4();
    focus(1);
    view->slot_startSaveMP4();
    EXPECT_EQ(view->recordFiles(), (QStringList{day + "/20260504_235959.mp4", day + "/20260504_235959_1.mp4"}));
    EXPECT_TRUE(QDir(day).exists());
    // Window 1 still has the focus and is stopped first; window 0 needs the focus again for its
    // own stop.
    view->slot_stopSave();
    focus(0);
    view->slot_stopSave();
}

TEST_F(LiveViewTest, SnapshotsAreNamedByTheWindowsOwnNumberAfterADragSwap)
{
    AppConfig::VideoType = "1_4";
    // The layout setting must be there when the view is built, so the view from SetUp is replaced.
    // It is destroyed first because a plain assignment would build the new view while the old one
    // was still attached to the manager.
    view.reset();
    view = std::make_unique<FormParamVideoView>();
    // The folder and the clock belong to the view, so the new one needs them set again.
    view->setDocumentsFolder(dir.path());
    view->setClock([] { return kNow; });
    view->UpdateInfo({"198.18.0.1", "198.18.0.2", "198.18.0.3", "198.18.0.4"}, {554, 554, 554, 554}, {2, 2, 2, 2},
                     {1, 1, 1, 1}, {1, 1, 1, 1});
    view->resize(400, 400);
    // The layout gives the windows their places only once the view is shown and the events are
    // processed; the drag below reads those places.
    view->show();
    QApplication::processEvents();
    ASSERT_EQ(view->GetVideoBox()->getVideoType(), QStringLiteral("1_4"));
    // Drag the first window onto the third cell (row 1, column 0).
    const QPoint from = window(0)->geometry().center();
    const QPoint to = window(2)->geometry().center();
    QTest::mousePress(view.get(), Qt::LeftButton, Qt::NoModifier, from);
    QTest::mouseRelease(view.get(), Qt::LeftButton, Qt::NoModifier, to);
    QApplication::processEvents();
    // The -1 start values match no cell, so a position that was never filled in fails the check.
    // QPoint takes the column first: (0, 1) is column 0, row 1.
    int row = -1, column = -1, rs = 0, cs = 0;
    view->gridLayout()->getItemPosition(view->gridLayout()->indexOf(window(0)), &row, &column, &rs, &cs);
    EXPECT_EQ(QPoint(column, row), QPoint(0, 1));
    view->gridLayout()->getItemPosition(view->gridLayout()->indexOf(window(2)), &row, &column, &rs, &cs);
    EXPECT_EQ(QPoint(column, row), QPoint(0, 0));
    // The drag swaps cells in the layout only. Names follow the manager's order, so window 0 still
    // writes Ch1 from the third cell.
    EXPECT_EQ(VideoFFmpeg::Instance()->getWidgets<QWidget>().at(0), window(0)) << "the manager keeps its order";

    focus(0);
    view->snapshot_video_one();
    EXPECT_EQ(log(0).snaps, QStringList{dir.path() + "/Vantrel/snap/Ch1_20260504_235959.jpg"});
    view->snapshot_video_all();
    int written = 0;
    for (int i = 0; i < FormParamVideoView::kWindowCount; ++i)
        written += log(i).snaps.size();
    // One picture from the single snapshot and four from the snapshot of all windows, five in
    // total.
    EXPECT_EQ(written, 1 + 4) << "windows without a camera write nothing";
    EXPECT_EQ(log(3).snaps, QStringList{dir.path() + "/Vantrel/snap/Ch4_20260504_235959.jpg"});
}

// The snapshots' folder cannot be made (a file stands where a folder of
// its path must be): each window whose picture was asked for says so, and
// no snapshot is asked of the manager.
TEST_F(LiveViewTest, ASnapshotFolderThatCannotBeMadeIsSaidInTheWindows)
{
    // A plain file takes the place of the documents folder, and no folder can be created below a
    // file.
    QFile blocker(dir.filePath("blocked"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    view->setDocumentsFolder(blocker.fileName());
    view->UpdateInfo({"198.18.0.1", "198.18.0.2"}, {554, 554}, {2, 2}, {1, 1}, {1, 1});
    const QString notice = QStringLiteral("Snapshot could not be saved: the folder %1/Vantrel/snap cannot be created")
                               .arg(blocker.fileName());
    // Only window 1 is asked first, so an empty notice in window 0 shows that the message goes to
    // the window concerned and not to all.
    focus(1);
    view->snapshot_video_one();
    EXPECT_EQ(window(1)->getVideoWiget()->getSnapshotNotice(), notice);
    EXPECT_TRUE(window(0)->getVideoWiget()->getSnapshotNotice().isEmpty());
    view->snapshot_video_all();
    EXPECT_EQ(window(0)->getVideoWiget()->getSnapshotNotice(), notice);
    EXPECT_TRUE(window(2)->getVideoWiget()->getSnapshotNotice().isEmpty()) << "a window without a camera";
    // For people to look at: the view with the notice in its windows.
    const QString shots = qEnvironmentVariable("VANTREL_VIDEO_SHOTS");
    // Skipped unless the variable names a folder. The result of save() is not checked, so a
    // picture that cannot be written does not fail the test.
    if (!shots.isEmpty()) {
        view->resize(704, 576);
        QApplication::processEvents();
        view->grab().save(shots + QStringLiteral("/snapshot-folder-not-made.png"));
    }
    for (int i = 0; i < FormParamVideoView::kWindowCount; ++i)
        EXPECT_TRUE(log(i).snaps.isEmpty()) << "window " << i;
}

TEST_F(LiveViewTest, FoldersOpenThroughTheDesktopOpener)
{
    QList<QUrl> opened;
    // Collects the addresses instead of opening a file manager on the desktop.
    video::SetDesktopOpener([&](const QUrl& url) { opened.append(url); });
    view->slot_openSnapPath();
    view->slot_openSavePath();
    ASSERT_EQ(opened.size(), 2);
    EXPECT_EQ(opened.at(0), QUrl::fromLocalFile(dir.path() + "/Vantrel/snap"));
    EXPECT_EQ(opened.at(1), QUrl::fromLocalFile(dir.path() + "/Vantrel/record"));
    // The temporary folder started without these, so the slots must have created them before
    // opening them.
    EXPECT_TRUE(QDir(dir.path() + "/Vantrel/snap").exists());
    EXPECT_TRUE(QDir(dir.path() + "/Vantrel/record").exists());
}

TEST_F(LiveViewTest, GpuWithHardwareDecodingOffMeansSoftware)
{
    struct Case
    {
        bool hw;
        void (FormParamVideoView::*slot)();
        QString name;
        bool cpu;
    };
    // In the first case the two results differ on purpose: with hardware decoding off no hardware
    // decoder is named, yet the window keeps the user's choice of GPU, so its CPU mark stays
    // false.
    const Case cases[] = {
        {false, &FormParamVideoView::slot_changeGPUDecoder, "none", false},
        {true, &FormParamVideoView::slot_changeGPUDecoder, "videotoolbox", false},
        {true, &FormParamVideoView::slot_changeCPUDecoder, "none", true},
    };
    view->UpdateInfo({"198.18.0.1"}, {554}, {2}, {1}, {1});
    for (const Case& c : cases) {
        AppConfig::IsHWDecode = c.hw;
        focus(0);
        (view.get()->*c.slot)();
        EXPECT_EQ(window(0)->getVideoWiget()->getChangeHardwareName(), c.name);
        EXPECT_EQ(window(0)->getCPUDecoder(), c.cpu);
        // No decode thread runs here to take up the change, so the flag is cleared by hand before
        // the next case.
        window(0)->updatePlayerSettings([&](PlayerSettings& s) { s.changeHardwareFlag = false; });
    }
}

}  // namespace
