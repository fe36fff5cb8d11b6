// The search tab's live view: which rows reach it (checked, logged in, a
// strict dotted IPv4 address, an RTSP port 1-65535; a forged address never
// receives the login), the windows a camera takes, the "Video" menu, the
// double click, closing, and the three playback check boxes. The view's
// windows are recorded by the window manager instead of opened.
#include "search_support.h"

#include "qt_wait.h"

#include "fennick/videoconfig.h"

#include "liveview/ffmpegwidgetcontainer.h"
#include "liveview/formparamvideoview.h"
#include "video/rtspurlconfig.h"
#include "liveview/videobox.h"
#include "liveview/videoffmpeg.h"
#include "video/ffmpegwidget.h"
#include "ui/framelesswindow.h"
#include "ui/titlebar.h"

#include "inert_live_window.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QMenu>
#include <QPushButton>
#include <QSettings>
#include <QTimer>
#include <QTreeView>

#include <map>

namespace {

// A camera of the table: its discovery address text, what its login reads
// (channels, streams, RTSP port), whether its row is checked.
struct Camera
{
    int n;
    const char* ip;
    int channels;
    int streams;
    int rtspPort;
    bool checked;
};

// Cameras 1-3 qualify; 4 and 5 carry a forged address text, 6 has no RTSP
// port, 7 is not checked.
const Camera kCameras[] = {
    {1, "127.0.0.1", 1, 3, 554, true},  {2, "127.0.0.2", 0, 2, 8554, true}, {3, "127.0.0.3", 2, 4, 554, true},
    {4, "127.0.0.04", 1, 2, 554, true}, {5, "127.0.0.5:80", 1, 2, 554, true}, {6, "127.0.0.6", 1, 2, 0, true},
    {7, "127.0.0.7", 1, 2, 554, false},
};

struct LiveViewFixture : SearchFixture
{
    LiveViewFixture()
    {
        RegisterVideoConfig();
        theApp.SetAuth("admin", "S3cret#1");
        VideoFFmpeg::Instance()->setWindowMaker([](QWidget* frame) -> std::unique_ptr<LiveWindow> {
            return std::make_unique<InertWindow>(VideoFFmpeg::VideoWidgetOf(frame));
        });
        sdk.fillFor = [](const std::string& ip, int type, void* record) {
            for (const Camera& c : kCameras) {
                if (ip != c.ip)
                    continue;
                if (type == ZVK_CFG_SYSINFO) {
                    static_cast<_ZVK_SYS_INFO_S*>(record)->channelnum = uint8_t(c.channels);
                    static_cast<_ZVK_SYS_INFO_S*>(record)->streamnum = uint8_t(c.streams);
                } else if (type == ZVK_CFG_RTSP) {
                    static_cast<_ZVK_RTSP_CFG_S*>(record)->port = uint16_t(c.rtspPort);
                }
            }
        };
        tab->resize(1400, 600);
        tab->show();
        for (const Camera& c : kCameras) {
            discover(c.n, c.ip);
            EXPECT_TRUE(WaitFor([&] {
                const auto o = app.QueryObject(MacOf(c.n));
                return o && o->IsDeviceOpen();
            })) << c.ip;
            tab->OnNetEvent(MacOf(c.n), 1);
            setCheckState(MacOf(c.n), c.checked ? Qt::Checked : Qt::Unchecked);
        }
    }
    ~LiveViewFixture()
    {
        if (QWidget* host = tab->videoViewHost()) {
            host->close();
            EXPECT_TRUE(WaitFor([&] { return !tab->videoViewHost(); }));
        }
        VideoFFmpeg::Instance()->setWindowMaker(nullptr);
    }
    QList<QString> urls() const { return VideoFFmpeg::Instance()->getUrls(); }
    QStringList hosts() const
    {
        QStringList out;
        for (const QString& url : urls())
            if (!url.isEmpty())
                out << RtspUrlConfig(url).getHost() + "/" + QString::number(RtspUrlConfig(url).getChannel());
        return out;
    }
    void doubleClick(int n)
    {
        const QModelIndex index = model()->index(tab->rowOfMac(MacOf(n)), FormTabSearch::ColSn);
        QMetaObject::invokeMethod(tab.get(), "on_treeView_doubleClicked", Qt::DirectConnection,
                                  Q_ARG(QModelIndex, index));
    }
};

TEST(SearchLiveView, OnlyCheckedValidRowsGiveWindows)
{
    LiveViewFixture f;
    const FormTabSearch::LiveViewLists lists = f.tab->checkedLiveViewLists();
    EXPECT_EQ(lists.ips, (QList<QString>{"127.0.0.1", "127.0.0.2", "127.0.0.3", "127.0.0.3"}));
    EXPECT_EQ(lists.ports, (QList<int>{554, 8554, 554, 554}));
    EXPECT_EQ(lists.streamNums, (QList<int>{3, 2, 4, 4}));
    EXPECT_EQ(lists.channelNums, (QList<int>{1, 0, 1, 1}));
    EXPECT_EQ(lists.channels, (QList<int>{1, 1, 1, 2}));

    // One row at a time, as the double click takes it.
    struct Case
    {
        int n;
        bool taken;
        int windows;
        QList<int> channelNums;
    };
    const Case cases[] = {
        {1, true, 1, {1}}, {2, true, 1, {1}}, {3, true, 2, {1, 1}}, {4, false, 0, {}},
        {5, false, 0, {}}, {6, false, 0, {}}, {7, true, 1, {1}},
    };
    for (const Case& c : cases) {
        FormTabSearch::LiveViewLists one;
        EXPECT_EQ(f.tab->appendLiveViewRow(f.tab->rowOfMac(MacOf(c.n)), false, one), c.taken) << c.n;
        EXPECT_EQ(one.ips.size(), c.windows) << c.n;
        EXPECT_EQ(one.channelNums, c.channelNums) << c.n;
    }
}

TEST(SearchLiveView, VideoMenuOpensTheViewForTheCheckedRows)
{
    LiveViewFixture f;
    QStringList entries;
    QTimer::singleShot(0, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu)
            return;
        QAction* chosen = nullptr;
        for (QAction* a : menu->actions()) {
            entries << QStringLiteral("%1:%2:%3").arg(a->text(), a->property("id").toString(), a->objectName());
            if (a->text() == "3x3")
                chosen = a;
        }
        menu->close();
        if (chosen)
            chosen->trigger();
    });
    f.tab->findChild<QPushButton*>("pushButton_videoWin")->click();
    EXPECT_EQ(entries, (QStringList{"Close::", "1:1:1_4", "2x2:4:1_4", "3x3:9:1_9", "4x4:16:1_16", "5x5:25:1_25"}));
    ASSERT_NE(f.tab->videoView(), nullptr);
    ASSERT_NE(f.tab->videoViewHost(), nullptr);
    EXPECT_EQ(f.tab->videoViewHost()->windowTitle(), QStringLiteral("Video Window"));
    EXPECT_FALSE(f.tab->videoViewHost()->isModal());
    EXPECT_EQ(f.hosts(), (QStringList{"127.0.0.1/1", "127.0.0.2/1", "127.0.0.3/1", "127.0.0.3/2"}));
    for (const QString& url : f.urls())
        EXPECT_FALSE(url.contains("127.0.0.04") || url.contains("127.0.0.5") || url.contains("127.0.0.6"));
    EXPECT_EQ(RtspUrlConfig(f.urls().at(0)).getPassword(), QStringLiteral("S3cret#1"));
    EXPECT_EQ(f.tab->videoView()->GetVideoBox()->getVideoType(), QStringLiteral("1_9"));

    // An open view keeps its cameras; only the layout changes.
    const QList<QString> before = f.urls();
    f.setCheckState(MacOf(1), Qt::Unchecked);
    f.tab->openVideoView(4, "1_4");
    EXPECT_EQ(f.urls(), before);
    EXPECT_EQ(f.tab->videoView()->GetVideoBox()->getVideoType(), QStringLiteral("1_4"));

    // "Close": the host goes and both pointers return to null.
    QMetaObject::invokeMethod(f.tab.get(), "slot_closeVideoView", Qt::DirectConnection);
    ASSERT_TRUE(WaitFor([&] { return !f.tab->videoViewHost() && !f.tab->videoView(); }));
    EXPECT_TRUE(VideoFFmpeg::Instance()->getWidgets<QWidget>().isEmpty());
    // "Close" without a view does nothing.
    QMetaObject::invokeMethod(f.tab.get(), "slot_closeVideoView", Qt::DirectConnection);
}

TEST(SearchLiveView, DoubleClickShowsThatCameraOnly)
{
    LiveViewFixture f;
    // Forged addresses, no RTSP port: nothing opens.
    for (int n : {4, 5, 6}) {
        f.doubleClick(n);
        EXPECT_EQ(f.tab->videoViewHost(), nullptr) << n;
    }
    f.doubleClick(3);
    ASSERT_NE(f.tab->videoView(), nullptr);
    EXPECT_EQ(f.hosts(), (QStringList{"127.0.0.3/1", "127.0.0.3/2"}));
    EXPECT_EQ(f.tab->videoView()->GetVideoBox()->getVideoType(), QStringLiteral("1_4"));
    FormParamVideoView* view = f.tab->videoView();
    // A second double click (an unchecked row counts too) replaces the cameras.
    f.doubleClick(7);
    EXPECT_EQ(f.tab->videoView(), view);
    EXPECT_EQ(f.hosts(), (QStringList{"127.0.0.7/1"}));
    // A forged row while the view is open changes nothing.
    f.doubleClick(4);
    EXPECT_EQ(f.hosts(), (QStringList{"127.0.0.7/1"}));
}

// Picks `entry` of the "Video" button's menu, as a user does.
void ChooseVideoEntry(LiveViewFixture& f, const QString& entry)
{
    QTimer::singleShot(0, [entry] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu)
            return;
        QAction* chosen = nullptr;
        for (QAction* a : menu->actions())
            if (a->text() == entry)
                chosen = a;
        menu->close();
        if (chosen)
            chosen->trigger();
    });
    f.tab->findChild<QPushButton*>("pushButton_videoWin")->click();
}

// The live view is up: a shown view in a shown host, its windows the window
// manager's, its cameras the ones given.
void ExpectShownView(LiveViewFixture& f, const QStringList& hosts)
{
    FormParamVideoView* view = f.tab->videoView();
    QWidget* host = f.tab->videoViewHost();
    ASSERT_NE(view, nullptr);
    ASSERT_NE(host, nullptr);
    EXPECT_TRUE(host->isVisible());
    EXPECT_TRUE(view->isVisible());
    EXPECT_EQ(view->window(), host);
    EXPECT_EQ(VideoFFmpeg::Instance()->getWidgets(), view->windows());
    EXPECT_EQ(f.hosts(), hosts);
    int shown = 0;
    for (FFmpegWidgetContainer* w : view->windows())
        shown += w->isVisible() ? 1 : 0;
    EXPECT_GE(shown, 1);
}

// The host's close button (the title bar's X) closes the live view: the
// host goes with the view, every stream stops and the window manager keeps
// no window. A later "Video" layout or double click opens the view again as
// the first time.
TEST(SearchLiveView, HostCloseButtonClosesTheViewAndItOpensAgain)
{
    LiveViewFixture f;
    const QStringList checked{"127.0.0.1/1", "127.0.0.2/1", "127.0.0.3/1", "127.0.0.3/2"};
    const auto clickClose = [&f] {
        auto* host = qobject_cast<FramelessWindow*>(f.tab->videoViewHost());
        ASSERT_NE(host, nullptr);
        QTest::mouseClick(host->titleBar()->closeButton(), Qt::LeftButton);
        ASSERT_TRUE(WaitFor([&f] { return !f.tab->videoViewHost() && !f.tab->videoView(); }))
            << "the host stayed after its close button";
        EXPECT_TRUE(VideoFFmpeg::Instance()->getWidgets<QWidget>().isEmpty());
        for (const QString& url : f.urls())
            EXPECT_TRUE(url.isEmpty());
    };

    ChooseVideoEntry(f, "2x2");
    ExpectShownView(f, checked);
    clickClose();

    ChooseVideoEntry(f, "2x2");
    ExpectShownView(f, checked);
    EXPECT_EQ(f.tab->videoView()->GetVideoBox()->shownIndexes().size(), 4);
    clickClose();

    f.doubleClick(1);
    ExpectShownView(f, {"127.0.0.1/1"});
    EXPECT_EQ(f.tab->videoView()->GetVideoBox()->shownIndexes().size(), 1);
}

TEST(SearchLiveView, CheckBoxesWriteTheirSettingAtOnce)
{
    SearchFixture f;
    struct Case
    {
        QCheckBox* box;
        bool* setting;
        const char* key;
    };
    const Case cases[] = {
        {f.tab->findChild<QCheckBox*>("checkBox_hwDecode"), &AppConfig::IsHWDecode, "IsHWDecode"},
        {f.tab->findChild<QCheckBox*>("checkBox_openAudio"), &AppConfig::IsOpenAudio, "IsOpenAudio"},
        {f.tab->findChild<QCheckBox*>("checkBox_originalScale"), &AppConfig::IsOriginalScale, "IsOriginalScale"},
    };
    f.tab->show();
    for (const Case& c : cases) {
        const bool before = *c.setting;
        EXPECT_EQ(c.box->isChecked(), before) << c.key;
        c.box->click();
        EXPECT_EQ(*c.setting, !before) << c.key;
        QSettings written(AppConfig::ConfigFile, QSettings::IniFormat);
        EXPECT_EQ(written.value(QStringLiteral("BaseConfig/%1").arg(c.key)).toBool(), !before) << c.key;
    }
}

}  // namespace
