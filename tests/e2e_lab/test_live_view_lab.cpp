// The live view end to end: the program started as main() starts it, in a
// test network of 32 simulated cameras that all serve RTSP, the view opened
// from the search tab's "Video" menu and driven with mouse input, every
// window's picture watched as it arrives.
//
// In order (each case builds on the one before):
//   1. "5x5" with 25 checked cameras of three streams: every window plays
//      the camera's stream 2 and shows a picture;
//   2. "3x3" with five one-channel cameras and one two-channel camera: seven
//      windows, the two channels side by side, all playing; a double click
//      on a row shows that camera alone; the host's own close button
//      closes the view, and "2x2" then opens it again, all four playing;
//   3. stream faults on five windows' cameras: the stalled window shows no
//      fresh picture, the window whose camera no longer takes the password
//      shows "Authentication failed" after the manager's restart, the
//      dropped window reconnects after each hang-up, the resized stream
//      shows its new size, the garbled one plays on (the decoder conceals);
//      all five play again once the faults are cleared, and the other 20
//      windows never stop (no gap of 5 s);
//   4. "Screenshot all videos" after a drag swap: one picture per window,
//      named by window number; two windows recording within one second
//      write two playable MP4 files;
//   5. full screen on one window pauses the others and resumes them on the
//      way back; closing the view stops every recording and leaves the
//      window manager without windows; the documents folder holds no
//      password, login digest or session id.
#include "program_lab.h"
#include "live_view_lab.h"

#include "qt_wait.h"

#include "search/formtabsearch.h"
#include "ui/framelesswindow.h"
#include "ui/titlebar.h"
#include "video/ffmpegthread.h"
#include "video/ffmpegwidget.h"
#include "liveview/ffmpegwidgetcontainer.h"
#include "liveview/formparamvideoview.h"
#include "liveview/videobox.h"
#include "liveview/videoffmpeg.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMenu>
#include <QMutex>
#include <QMutexLocker>
#include <QPointer>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QStandardItemModel>
#include <QTimer>
#include <QTreeView>
#include <QUrl>

#include <algorithm>
#include <map>
#include <memory>
#include <vector>

using namespace camsim;

namespace {

// Cameras (simulator indices). The simulator's profile by index (i % 5):
// streams 3, 2, 3, 3, 1 (streamnum 4, 3, 4, 4, 2). The 5x5 grid: the 25
// cameras of three streams or two below 31 (each plays stream 2); the 3x3
// grid: the five one-stream cameras below 25 and the two-channel camera 31.
constexpr int kTwoChannel = 31;
const std::vector<int> kSingles = {4, 9, 14, 19, 24};

std::vector<int> GridCameras()
{
    std::vector<int> out;
    for (int i = 0; i < 31; ++i)
        if (i % 5 != 4)
            out.push_back(i);
    return out;
}

// The bound of a first picture: 25 decoders starting at once on a loaded
// machine.
constexpr int kFirstPictureMs = 60000;

const char* const kLogin = "admin123";

FormParamVideoView* View() { return ProgramLab::SearchTab()->videoView(); }

FFmpegWidget* VideoOf(int window)
{
    FormParamVideoView* view = View();
    if (!view || window < 0 || window >= view->windows().size())
        return nullptr;
    return view->windows().at(window)->getVideoWiget();
}

bool ShowsPicture(int window)
{
    FFmpegWidget* w = VideoOf(window);
    return w && !w->getShownImage().isNull();
}

// Picks the entry `text` of the pop-up menu that opens next (the "Video"
// button's menu runs in its own event loop), with the keyboard as a user
// does; a menu without it is closed.
void PickFromNextPopup(const QString& text, int tries = 50)
{
    QTimer::singleShot(100, [text, tries] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu) {
            if (tries > 0)
                PickFromNextPopup(text, tries - 1);
            return;
        }
        for (QAction* action : menu->actions()) {
            if (action->text() == text) {
                menu->setActiveAction(action);
                QTest::keyClick(menu, Qt::Key_Return);
                return;
            }
        }
        ADD_FAILURE() << "no menu entry " << text.toStdString();
        menu->close();
    });
}

void ChooseVideoMenu(const char* entry)
{
    PickFromNextPopup(QString::fromLatin1(entry));
    ProgramLab::Click(ProgramLab::TabButton("pushButton_videoWin"));
}

void CloseView()
{
    if (!View())
        return;
    ChooseVideoMenu("Close");
    EXPECT_TRUE(WaitFor([] { return View() == nullptr; }, 10000)) << "the live view did not close";
}

// Triggers the entry `text` of a window's right-click menu (the view's
// slots act on the focused window, so the window gets the focus first).
bool TriggerWindowEntry(int window, const QString& text)
{
    return TriggerLiveViewEntry(View(), window, text);
}

// Watches the pictures of the view's windows: the time of each window's
// last fresh picture (a new shown image) and the longest gap between two.
class PictureWatch
{
public:
    explicit PictureWatch(int windows) : m_keys(windows, 0), m_last(windows, 0), m_gap(windows, 0)
    {
        m_clock.start();
        QObject::connect(&m_timer, &QTimer::timeout, [this] { poll(); });
        m_timer.start(100);
        poll();
    }
    void poll()
    {
        const qint64 now = m_clock.elapsed();
        for (int i = 0; i < int(m_keys.size()); ++i) {
            FFmpegWidget* w = VideoOf(i);
            const QImage image = w ? w->getShownImage() : QImage();
            const qint64 key = image.isNull() ? 0 : image.cacheKey();
            if (key != 0 && key != m_keys[i]) {
                m_keys[i] = key;
                m_last[i] = now;
            }
            m_gap[i] = std::max(m_gap[i], now - m_last[i]);
        }
    }
    // Forgets the gaps so far (the watch of the others starts now).
    void resetGaps()
    {
        const qint64 now = m_clock.elapsed();
        for (std::size_t i = 0; i < m_gap.size(); ++i) {
            m_last[i] = std::max(m_last[i], now - 1);
            m_gap[i] = 0;
        }
    }
    qint64 sinceFresh(int window) const { return m_clock.elapsed() - m_last[window]; }
    qint64 longestGap(int window) const { return m_gap[window]; }
    // A fresh picture within ms.
    bool freshWithin(int window, int ms)
    {
        const qint64 key = m_keys[window];
        return WaitFor([this, window, key] {
            poll();
            return m_keys[window] != key && m_keys[window] != 0;
        }, ms);
    }

private:
    QElapsedTimer m_clock;
    QTimer m_timer;
    std::vector<qint64> m_keys;
    std::vector<qint64> m_last;
    std::vector<qint64> m_gap;
};

QString Documents() { return theApp.GetPublicDocumentsPath(); }

// The program's messages (Qt's message handler, every thread): the ones
// that carry a secret are kept, the rest passed on unchanged.
QMutex g_leakLock;
QStringList g_leaks;
QtMessageHandler g_previousHandler = nullptr;
int g_messages = 0;

bool HoldsSecret(const QByteArray& text)
{
    return text.contains(kLogin) || text.contains(loginDigest("admin", kLogin))
        || text.contains(QByteArray("authid"));
}

void LeakWatch(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    {
        QMutexLocker lock(&g_leakLock);
        ++g_messages;
        if (HoldsSecret(message.toUtf8()))
            g_leaks.append(message.left(200));
    }
    if (g_previousHandler)
        g_previousHandler(type, context, message);
}

// The window (list index) that plays camera index; -1 when none does. The
// windows follow the table's row order, not the simulator's.
int WindowOf(int camera)
{
    FormParamVideoView* view = View();
    if (!view)
        return -1;
    const QString host = addressOf(camera);
    for (int i = 0; i < view->windows().size(); ++i)
        if (QUrl(view->windows().at(i)->getUrl()).host() == host)
            return i;
    return -1;
}

std::vector<int> Range(int from, int to)
{
    std::vector<int> out;
    for (int i = from; i < to; ++i)
        out.push_back(i);
    return out;
}

}  // namespace

class LiveViewLab : public ProgramLab
{
public:
    static void SetUpTestSuite()
    {
        ProgramOptions o;
        o.prepareCameras = [] { postJson("/cameras/" + std::to_string(kTwoChannel) + "/identity", {{"channels", 2}}); };
        g_previousHandler = qInstallMessageHandler(LeakWatch);
        StartProgram(o);
    }
    static void TearDownTestSuite() { StopProgram(); }

protected:
    void SetUp() override
    {
        ProgramLab::SetUp();
        ASSERT_GE(MainCameras(), 32);
    }
};

TEST_F(LiveViewLab, FiveByFiveShowsEveryCamerasStreamTwo)
{
    UncheckAll();
    ASSERT_TRUE(CheckRows(GridCameras()));
    QElapsedTimer t;
    t.start();
    ChooseVideoMenu("5x5");
    ASSERT_TRUE(WaitFor([] { return View() != nullptr; }, 5000));
    FormParamVideoView* view = View();
    EXPECT_EQ(view->GetVideoBox()->shownIndexes().size(), 25);
    // Every window plays its camera's stream 2 (three streams offered).
    QSet<QString> hosts;
    for (int i = 0; i < 25; ++i) {
        const QString url = view->windows().at(i)->getUrl();
        EXPECT_TRUE(url.endsWith(QLatin1String("/media/live/1/2"))) << i << ": " << url.toStdString();
        hosts.insert(QUrl(url).host());
        EXPECT_GE(view->streamCounts().value(i), 3) << i;
    }
    EXPECT_EQ(hosts.size(), 25);
    const bool all = WaitFor([] {
        for (int i = 0; i < 25; ++i)
            if (!ShowsPicture(i))
                return false;
        return true;
    }, kFirstPictureMs);
    for (int i = 0; i < 25; ++i)
        EXPECT_TRUE(ShowsPicture(i)) << "window " << i + 1 << " shows no picture, state '"
                                     << VideoOf(i)->getStateText().toStdString() << "'";
    ASSERT_TRUE(all);
    std::printf("25 windows showed their first picture after %lld ms\n", (long long)t.elapsed());
    // Stream 2 is 640x360; each picture is made at the size its window
    // paints it (the widget less its border of 2; a picture made before the
    // last layout change is followed by one of the new size).
    const auto painted = [](FFmpegWidget* w) {
        const qreal ratio = w->devicePixelRatioF();
        return QSize(qRound((w->width() - 2) * ratio), qRound((w->height() - 2) * ratio));
    };
    WaitFor([&painted] {
        for (int i = 0; i < 25; ++i)
            if (VideoOf(i)->getShownImage().size() != painted(VideoOf(i)))
                return false;
        return true;
    }, 10000);
    for (int i = 0; i < 25; ++i) {
        FFmpegWidget* w = VideoOf(i);
        EXPECT_EQ(w->getPictureSize(), QSize(640, 360)) << i;
        EXPECT_EQ(w->getShownImage().size(), painted(w)) << i;
    }
}

TEST_F(LiveViewLab, ThreeByThreeWithTwoChannelsAndDoubleClickOnARow)
{
    CloseView();
    UncheckAll();
    std::vector<int> cameras = kSingles;
    cameras.push_back(kTwoChannel);
    ASSERT_TRUE(CheckRows(cameras));
    ChooseVideoMenu("3x3");
    ASSERT_TRUE(WaitFor([] { return View() != nullptr; }, 5000));
    FormParamVideoView* view = View();
    EXPECT_EQ(view->GetVideoBox()->shownIndexes().size(), 9);
    // Seven windows with an address, in table row order; the two-channel
    // camera's channels 1 and 2 in neighbouring windows.
    std::vector<int> filled;
    int channelOne = -1;
    const QString twoHost = addressOf(kTwoChannel);
    for (int i = 0; i < view->windows().size(); ++i) {
        const QString url = view->windows().at(i)->getUrl();
        if (url.isEmpty())
            continue;
        filled.push_back(i);
        if (QUrl(url).host() == twoHost && url.endsWith(QLatin1String("/media/live/1/2")))
            channelOne = i;
    }
    ASSERT_EQ(filled.size(), 7u);
    EXPECT_EQ(filled.back(), 6);
    ASSERT_GE(channelOne, 0) << "no window plays channel 1 of the two-channel camera";
    ASSERT_LT(channelOne + 1, view->windows().size());
    const QString next = view->windows().at(channelOne + 1)->getUrl();
    EXPECT_EQ(QUrl(next).host(), twoHost);
    EXPECT_TRUE(next.endsWith(QLatin1String("/media/live/2/2"))) << next.toStdString();
    EXPECT_TRUE(WaitFor([] {
        for (int i = 0; i < 7; ++i)
            if (!ShowsPicture(i))
                return false;
        return true;
    }, kFirstPictureMs));
    for (int i = 0; i < 7; ++i)
        EXPECT_TRUE(ShowsPicture(i)) << "window " << i + 1;
    // The two channels show different pictures.
    if (ShowsPicture(channelOne) && ShowsPicture(channelOne + 1))
        EXPECT_NE(VideoOf(channelOne)->getShownImage(), VideoOf(channelOne + 1)->getShownImage());

    // A double click on a one-channel camera's row: that camera alone.
    auto* table = qobject_cast<QTreeView*>(SearchTab()->deviceTable());
    ASSERT_NE(table, nullptr);
    const QModelIndex cell = SearchTab()->model()->index(Row(kSingles[2]), FormTabSearch::ColIp);
    table->scrollTo(cell);
    const QPoint at = table->visualRect(cell).center();
    QTest::mousePress(table->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseRelease(table->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(table->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseRelease(table->viewport(), Qt::LeftButton, {}, at);
    ASSERT_TRUE(WaitFor([] { return View() != nullptr; }, 5000));
    view = View();
    ASSERT_TRUE(WaitFor([view] { return view->GetVideoBox()->shownIndexes().size() == 1; }, 5000));
    const int shown = view->GetVideoBox()->shownIndexes().value(0);
    EXPECT_EQ(QUrl(view->windows().at(shown)->getUrl()).host(), addressOf(kSingles[2]));
    int withUrl = 0;
    for (FFmpegWidgetContainer* w : view->windows())
        withUrl += w->getUrl().isEmpty() ? 0 : 1;
    EXPECT_EQ(withUrl, 1);
    EXPECT_TRUE(WaitFor([shown] { return ShowsPicture(shown); }, kFirstPictureMs));
}

TEST_F(LiveViewLab, HostCloseButtonClosesTheViewAndTheMenuShowsVideoAgain)
{
    // The view of the double-clicked row, closed by its host's own close
    // button: the host goes with the view and the window manager keeps no
    // window.
    FormParamVideoView* view = View();
    ASSERT_NE(view, nullptr);
    QPointer<QWidget> host(view->window());
    auto* frameless = qobject_cast<FramelessWindow*>(host.data());
    ASSERT_NE(frameless, nullptr);
    ASSERT_TRUE(frameless->isVisible());
    Click(frameless->titleBar()->closeButton());
    ASSERT_TRUE(WaitFor([host] { return host.isNull() && View() == nullptr; }, 10000))
        << "the host window stayed after its close button";
    int left = 0;
    for (FFmpegWidgetContainer* w : VideoFFmpeg::Instance()->getWidgets())
        left += w ? 1 : 0;
    EXPECT_EQ(left, 0) << "the window manager still holds windows";

    // "2x2" opens it again: a shown view in a shown host, four windows that
    // play as the first time.
    UncheckAll();
    ASSERT_TRUE(CheckRows({kSingles[0], kSingles[1], kSingles[3], kSingles[4]}));
    ChooseVideoMenu("2x2");
    ASSERT_TRUE(WaitFor([] { return View() != nullptr; }, 5000));
    view = View();
    EXPECT_TRUE(view->window()->isVisible());
    EXPECT_TRUE(view->isVisible());
    EXPECT_EQ(view->GetVideoBox()->shownIndexes().size(), 4);
    EXPECT_TRUE(WaitFor([] {
        for (int i = 0; i < 4; ++i)
            if (!ShowsPicture(i))
                return false;
        return true;
    }, kFirstPictureMs));
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(ShowsPicture(i) && VideoOf(i)->isVisible()) << "window " << i + 1;
}

TEST_F(LiveViewLab, FaultedWindowsStopAndPlayAgainTheOthersNeverStop)
{
    CloseView();
    UncheckAll();
    ASSERT_TRUE(CheckRows(GridCameras()));
    // Before the view opens: the drop acts on sessions that PLAY while it is
    // set.
    setFaults(1, {{"rtsp_drop", 4}});
    ChooseVideoMenu("5x5");
    ASSERT_TRUE(WaitFor([] { return View() != nullptr; }, 5000));
    // The windows of cameras 0 to 3 and 5: stall, drop, password, resize,
    // garbage.
    std::vector<int> w;
    for (int camera : {0, 1, 2, 3, 5}) {
        w.push_back(WindowOf(camera));
        ASSERT_GE(w.back(), 0) << "camera " << camera;
    }
    const auto faulted = [&w](int window) { return std::find(w.begin(), w.end(), window) != w.end(); };
    // The dropped window's openings (the first one and each reconnection).
    int dropStarts = 0;
    QObject counter;
    QObject::connect(VideoOf(w[1]), &FFmpegWidget::receivePlayStart, &counter, [&dropStarts] { ++dropStarts; });
    PictureWatch watch(25);
    ASSERT_TRUE(WaitFor([&w] {
        for (int i = 0; i < 25; ++i)
            if (i != w[1] && !ShowsPicture(i))
                return false;
        return true;
    }, kFirstPictureMs));
    // Faults on playing streams; camera 2 stalls and no longer takes the
    // program's password, so the manager's restart meets the refusal.
    const QJsonObject users = camera(2).value(QLatin1String("users")).toObject();
    ASSERT_FALSE(users.isEmpty());
    setFaults(0, {{"rtsp_stall", true}});
    setFaults(2, {{"rtsp_stall", true}});
    postJson("/cameras/2/identity", {{"users", QJsonObject{{"admin", "Other#pass77"}}}});
    setFaults(3, {{"rtsp_resize", true}});
    setFaults(5, {{"rtsp_garbage", true}});
    watch.resetGaps();
    QElapsedTimer since;
    since.start();
    // The stalled window gets no fresh picture; the dropped one loses its
    // connection 4 s after PLAY.
    EXPECT_TRUE(WaitFor([&watch, &w] { return watch.sinceFresh(w[0]) > 4000; }, 15000)) << "window 1 kept playing";
    // The dropped connection: the camera hangs up 4 s after each PLAY and
    // the window reconnects at once (a gap of some 0.4 s), so it opens
    // again and again while the fault is set.
    EXPECT_TRUE(WaitFor([&dropStarts] { return dropStarts >= 3; }, 20000))
        << "the dropped window opened " << dropStarts << " times";
    // The resized stream shows the new size (stream 2 becomes 1920x1080).
    const bool resized = WaitFor([&w] { return VideoOf(w[3])->getPictureSize() == QSize(1920, 1080); }, 15000);
    std::printf("faults: resize shown %s; drop: %d openings, longest gap %lld ms, state '%s'; garbage: longest gap %lld ms, "
                "state '%s'\n",
                resized ? "yes" : "no", dropStarts, (long long)watch.longestGap(w[1]),
                VideoOf(w[1])->getStateText().toStdString().c_str(), (long long)watch.longestGap(w[4]),
                VideoOf(w[4])->getStateText().toStdString().c_str());
    EXPECT_TRUE(resized) << "the resized stream's new size was never shown";
    EXPECT_TRUE(WaitFor([&w] { return VideoOf(w[2])->getStateText() == QLatin1String("Authentication failed"); }, 30000))
        << "window 3: state '" << VideoOf(w[2])->getStateText().toStdString() << "'";
    while (since.elapsed() < 12000)
        QTest::qWait(100);

    // Cleared: every faulted window plays again within the restarts.
    for (int camera : {0, 1, 2, 3, 5})
        clearFaults(camera);
    postJson("/cameras/2/identity", {{"users", users}});
    QElapsedTimer back;
    back.start();
    for (int i : w) {
        EXPECT_TRUE(WaitFor([&watch, i] { return ShowsPicture(i) && watch.sinceFresh(i) < 500; }, 40000))
            << "window " << i + 1 << " does not play again, state '" << VideoOf(i)->getStateText().toStdString()
            << "'";
    }
    std::printf("faulted windows played again within %lld ms of the clear\n", (long long)back.elapsed());
    EXPECT_TRUE(VideoOf(w[2])->getStateText().isEmpty()) << VideoOf(w[2])->getStateText().toStdString();
    EXPECT_TRUE(WaitFor([&w] { return VideoOf(w[3])->getPictureSize() == QSize(640, 360); }, 15000));
    // The others never stopped.
    for (int i = 0; i < 25; ++i)
        if (!faulted(i))
            EXPECT_LT(watch.longestGap(i), 5000) << "window " << i + 1 << " stopped";
}

TEST_F(LiveViewLab, ScreenshotsAfterADragSwapAndTwoRecordings)
{
    FormParamVideoView* view = View();
    ASSERT_NE(view, nullptr);
    ASSERT_EQ(view->GetVideoBox()->shownIndexes().size(), 25);
    // The drag: window 1 onto window 7.
    FFmpegWidgetContainer* w1 = view->windows().at(0);
    FFmpegWidgetContainer* w7 = view->windows().at(6);
    const QPoint from = w1->mapTo(view, w1->rect().center());
    const QPoint to = w7->mapTo(view, w7->rect().center());
    QTest::mousePress(view, Qt::LeftButton, {}, from);
    QTest::mouseMove(view, to);
    QTest::mouseRelease(view, Qt::LeftButton, {}, to);
    QTest::qWait(200);
    // Window 1 sits in window 7's cell (row 1, column 1) and back.
    const auto cell = [view](FFmpegWidgetContainer* window) {
        int row = -1, column = -1, rs = 0, cs = 0;
        view->gridLayout()->getItemPosition(view->gridLayout()->indexOf(window), &row, &column, &rs, &cs);
        return QPoint(column, row);
    };
    EXPECT_EQ(cell(w1), QPoint(1, 1));
    EXPECT_EQ(cell(w7), QPoint(0, 0));

    const QString folder = video::LiveSnapFolder(Documents());
    QDir(folder).removeRecursively();
    ASSERT_TRUE(TriggerWindowEntry(0, QStringLiteral("Screenshot all videos")));
    // One picture per window, named by its number, whatever cell it sits in.
    const auto snaps = [folder] {
        return QDir(folder).entryList({QStringLiteral("*.jpg")}, QDir::Files, QDir::Name);
    };
    EXPECT_TRUE(WaitFor([&] { return snaps().size() >= 25; }, 20000))
        << snaps().join(' ').toStdString() << " in " << folder.toStdString() << " (exists: " << QDir(folder).exists()
        << ")";
    QTest::qWait(500);
    const QStringList files = snaps();
    for (int n = 1; n <= 25; ++n) {
        const QStringList mine = files.filter(QRegularExpression(QStringLiteral("^Ch%1_\\d{8}_\\d{6}\\.jpg$").arg(n)));
        ASSERT_EQ(mine.size(), 1) << "window " << n << ": " << files.join(' ').toStdString();
        QImage image(QDir(folder).filePath(mine.first()));
        EXPECT_FALSE(image.isNull()) << mine.first().toStdString();
    }

    // Two windows start recording within one second: two files.
    QElapsedTimer t;
    t.start();
    ASSERT_TRUE(TriggerWindowEntry(10, QStringLiteral("Start recording MP4")));
    ASSERT_TRUE(TriggerWindowEntry(11, QStringLiteral("Start recording MP4")));
    EXPECT_LT(t.elapsed(), 1000);
    const QStringList records = view->recordFiles();
    ASSERT_EQ(records.size(), 2);
    EXPECT_NE(records.at(0), records.at(1));
    EXPECT_TRUE(WaitFor([view] { return view->windows().at(10)->getSaveStatus() && view->windows().at(11)->getSaveStatus(); },
                        5000));
    QTest::qWait(4000);
    ASSERT_TRUE(TriggerWindowEntry(10, QStringLiteral("Record stop")));
    ASSERT_TRUE(TriggerWindowEntry(11, QStringLiteral("Record stop")));
    EXPECT_TRUE(WaitFor([view] { return !view->windows().at(10)->getSaveStatus() && !view->windows().at(11)->getSaveStatus(); },
                        5000));
    for (const QString& file : records) {
        Probe p;
        WaitFor([&] {
            p = ProbeFile(file);
            return p.ok;
        }, 10000);
        EXPECT_TRUE(p.ok) << file.toStdString();
        EXPECT_EQ(p.codec, QLatin1String("h264")) << file.toStdString();
        EXPECT_GT(p.duration, 1.0) << file.toStdString();
    }
}

// 30 failed decode steps in a row (forced through the decode thread's test
// hook) move that one window to software decoding: the window manager closes
// it on the GUI thread and it plays again; the others play on.
TEST_F(LiveViewLab, AForcedDecodeFailureMovesOnlyThatWindowToSoftware)
{
    FormParamVideoView* view = View();
    ASSERT_NE(view, nullptr);
    const int marked = 9;
    FFmpegWidgetContainer* frame = view->windows().at(marked);
    PictureWatch watch(25);
    ASSERT_TRUE(watch.freshWithin(marked, 15000)) << "window " << marked + 1 << " does not play";
    QList<int> closed;
    bool done = false;
    const QMetaObject::Connection connection =
        QObject::connect(VideoFFmpeg::Instance(), &VideoFFmpeg::decoderChangeDone, [&](const QList<int>& windows) {
            closed = windows;
            done = true;
        });
    watch.resetGaps();
    frame->getVideoWiget()->getThread()->forceDecodeErrors(30);
    const bool changed = WaitFor([&] { return done; }, 20000);
    QObject::disconnect(connection);
    ASSERT_TRUE(changed) << "no decoder change after 30 failed decode steps";
    ASSERT_EQ(closed.size(), 1);
    const QList<FFmpegWidgetContainer*> windows = VideoFFmpeg::Instance()->getWidgets<FFmpegWidgetContainer>();
    ASSERT_LT(closed.first(), windows.size());
    EXPECT_EQ(windows.at(closed.first()), frame) << "another window was moved";
    EXPECT_TRUE(frame->getVideoWiget()->getCPUDecoder());
    EXPECT_TRUE(watch.freshWithin(marked, 30000)) << "the window did not play again in software";
    for (int i = 0; i < 25; ++i) {
        if (i != marked)
            EXPECT_LT(watch.longestGap(i), 5000) << "window " << i + 1 << " stopped";
    }
}

TEST_F(LiveViewLab, FullScreenPausesTheOthersAndClosingStopsEverything)
{
    FormParamVideoView* view = View();
    ASSERT_NE(view, nullptr);
    PictureWatch watch(25);
    const int full = 12;
    FFmpegWidgetContainer* frame = view->windows().at(full);
    QTest::mouseDClick(frame->getVideoWiget(), Qt::LeftButton, {}, frame->getVideoWiget()->rect().center());
    ASSERT_TRUE(WaitFor([frame] { return frame->isFullScreenShown(); }, 5000));
    QTest::qWait(1500);  // the others' last pictures in flight
    watch.resetGaps();
    QTest::qWait(3000);
    for (int i = 0; i < 25; ++i) {
        if (i == full)
            continue;
        EXPECT_GT(watch.sinceFresh(i), 2500) << "window " << i + 1 << " kept playing behind the full screen";
    }
    EXPECT_TRUE(watch.freshWithin(full, 5000)) << "the full-screen window does not play";
    // Back into the cell: the others play on.
    QTest::mouseDClick(frame->getVideoWiget(), Qt::LeftButton, {}, frame->getVideoWiget()->rect().center());
    ASSERT_TRUE(WaitFor([frame] { return !frame->isFullScreenShown(); }, 5000));
    for (int i = 0; i < 25; ++i)
        EXPECT_TRUE(watch.freshWithin(i, 15000)) << "window " << i + 1 << " did not resume";

    // A recording running when the view closes is finished.
    ASSERT_TRUE(TriggerWindowEntry(3, QStringLiteral("Start recording MP4")));
    const QString record = view->recordFiles().last();
    // Long enough for a key frame or two (the simulator's clips carry one
    // a second or so).
    QTest::qWait(4000);
    QPointer<FormParamVideoView> guard(view);
    QList<QPointer<FFmpegWidgetContainer>> frames;
    for (FFmpegWidgetContainer* w : view->windows())
        frames.append(w);
    CloseView();
    EXPECT_TRUE(guard.isNull());
    for (const QPointer<FFmpegWidgetContainer>& w : frames)
        EXPECT_TRUE(w.isNull() || !w->getSaveStatus());
    int left = 0;
    for (FFmpegWidgetContainer* w : VideoFFmpeg::Instance()->getWidgets())
        left += w ? 1 : 0;
    EXPECT_EQ(left, 0) << "the window manager still holds windows";
    const Probe p = ProbeFile(record);
    EXPECT_TRUE(p.ok) << record.toStdString();
    EXPECT_GT(p.duration, 1.0);

    // No secret in the documents folder: the login password, its digest,
    // the session ids the simulator handed out.
    {
        QMutexLocker lock(&g_leakLock);
        EXPECT_GT(g_messages, 0) << "the program's messages were not seen";
        EXPECT_TRUE(g_leaks.isEmpty()) << "messages with a secret: " << g_leaks.join(QLatin1String(" | ")).toStdString();
        std::printf("%d messages of the program checked\n", g_messages);
    }
    QDirIterator it(Documents(), QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    int scanned = 0;
    while (it.hasNext()) {
        QFile f(it.next());
        if (!f.open(QIODevice::ReadOnly))
            continue;
        const QByteArray data = f.readAll();
        ++scanned;
        EXPECT_FALSE(HoldsSecret(data)) << f.fileName().toStdString() << " holds a secret";
    }
    std::printf("%d files of the documents folder scanned\n", scanned);
}
