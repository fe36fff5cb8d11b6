// The video widget with its liveness check on, against each of the
// simulator's RTSP faults and a wrong password: what the window shows while
// the fault holds, and that it plays again once the fault is cleared. The
// cases run side by side, one window on a camera of its own each, so the
// whole table takes about as long as its slowest case.
#include "player_window.h"
#include "video_lab.h"

#include <QElapsedTimer>
#include <QStringList>

#include <iterator>
#include <memory>
#include <vector>

using namespace videolab;

namespace {

// What a window shows while its fault holds.
enum class During
{
    NoPicture,   // not one picture since the window opened
    Stops,       // pictures stop coming (a reconnection may show one more)
    PlaysOn,     // pictures keep coming (the decoder conceals the damage)
    Resized,     // pictures of another size come
    Reconnects,  // the stream is opened again and plays in between
    OpenFails,   // the opening fails, no picture
};

struct FaultCase
{
    const char* name;
    int stream;
    QJsonObject fault;          // the camera's switches (empty: none)
    bool beforeOpen;            // switched on before the window opens
    During during;
    QSize faultSize;            // During::Resized
    const char* password;       // the window's password (null: the camera's)
    const char* stateText;      // the window's state text (null: not checked)
    int checkTimeMs = 3000;     // longest opening
};

const char* kWrongPassword = "not-admin123";

std::vector<FaultCase> Cases()
{
    return {
        {"rtsp_stall", 2, {{"rtsp_stall", true}}, false, During::Stops, {}, nullptr, nullptr},
        {"rtsp_silent", 2, {{"rtsp_silent", true}}, true, During::NoPicture, {}, nullptr, nullptr},
        {"rtsp_garbage", 2, {{"rtsp_garbage", true}}, false, During::PlaysOn, {}, nullptr, ""},
        {"rtsp_resize sub to 1920x1080", 2, {{"rtsp_resize", true}}, false, During::Resized, QSize(1920, 1080),
         nullptr, ""},
        {"rtsp_resize main to 640x360", 1, {{"rtsp_resize", true}}, false, During::Resized, QSize(640, 360),
         nullptr, ""},
        {"rtsp_drop 2 s", 2, {{"rtsp_drop", 2}}, true, During::Reconnects, {}, nullptr, nullptr},
        {"rtsp_delay_ms 6000", 2, {{"rtsp_delay_ms", 6000}}, true, During::OpenFails, {}, nullptr,
         "Connection failed", 2000},
        {"wrong password", 2, {}, true, During::OpenFails, {}, kWrongPassword, "Authentication failed"},
        {"rtsp_code 503", 1, {{"rtsp_code", 503}}, true, During::OpenFails, {}, nullptr, "Connection failed"},
    };
}

QSize StreamSize(int stream)
{
    return stream == 1 ? QSize(1920, 1080) : stream == 2 ? QSize(640, 360) : QSize(320, 180);
}

// A camera of its own per case (the first eight have at least two streams;
// 9 has one).
constexpr int kFaultCameras[] = {5, 7, 8, 10, 11, 12, 13, 15, 9};

struct Running
{
    FaultCase c;
    int camera;
    std::unique_ptr<PlayerWindow> win;
    long faultPictures = 0;  // pictures when the fault was switched on
    long settledPictures = 0;  // pictures once a stopped stream had time to stop
    // State texts seen while the fault held (the liveness check's reopening
    // clears the text for as long as the new opening takes).
    QStringList texts;
};

// Notes the window's state text when it is new.
void NoteText(Running& r)
{
    const QString text = (*r.win)->getStateText();
    if (!text.isEmpty() && !r.texts.contains(text))
        r.texts << text;
}

}  // namespace

TEST_F(VideoLab, EachRtspFaultShowsItsStateAndPlaysAgainWhenCleared)
{
    std::vector<Running> runs;
    const std::vector<FaultCase> cases = Cases();
    ASSERT_LE(cases.size(), std::size(kFaultCameras));
    for (std::size_t i = 0; i < cases.size(); ++i)
        ASSERT_GT(rtspCameras(), kFaultCameras[i]) << "the lab serves RTSP on too few cameras";
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const FaultCase& c = cases[i];
        const int camera = kFaultCameras[i];
        const QString url = c.password ? streamUrl(camera, c.stream, QString::fromLatin1(kUser),
                                                   QString::fromLatin1(c.password))
                                       : streamUrl(camera, c.stream);
        auto win = std::make_unique<PlayerWindow>(url, c.stream);
        (*win)->setCheckLive(true);
        (*win)->setTimeout(3);
        (*win)->updatePlayerSettings([&](PlayerSettings& s) {
            s.readTime = 2000;
            s.checkTime = c.checkTimeMs;
        });
        if (c.password)
            atEnd([camera] {
                camsim::postJson("/cameras/" + std::to_string(camera) + "/identity",
                                 QJsonObject{{QStringLiteral("users"),
                                              QJsonObject{{QStringLiteral("admin"), QStringLiteral("admin123")}}}});
            });
        runs.push_back({c, camera, std::move(win)});
    }
    // The windows close with the case, before TearDown clears the faults.

    for (Running& r : runs) {
        if (r.c.beforeOpen && !r.c.fault.isEmpty())
            faults(r.camera, r.c.fault);
        (*r.win)->open();
    }
    for (Running& r : runs) {
        if (r.c.beforeOpen)
            continue;
        ASSERT_TRUE(r.win->waitPictures(10, 20000)) << r.c.name << ": did not play before the fault";
        r.faultPictures = r.win->pictures;
        faults(r.camera, r.c.fault);
    }

    // While the faults hold: at least 8 s, until every case that must see
    // something has seen it (at most 25 s).
    const auto seen = [](const Running& r) {
        const PlayerWindow& w = *r.win;
        switch (r.c.during) {
        case During::PlaysOn:
            return w.pictures >= r.faultPictures + 50;
        case During::Resized:
            return w.lastSize == r.c.faultSize;
        case During::Reconnects:
            return w.starts >= 2 && w.pictures >= 10;
        case During::OpenFails:
            return w.errors >= 1;
        case During::NoPicture:
        case During::Stops:
            return true;
        }
        return true;
    };
    QElapsedTimer clock;
    clock.start();
    WaitFor([&] { return clock.elapsed() >= 3000; }, 4000);
    for (Running& r : runs)
        r.settledPictures = r.win->pictures;
    WaitFor(
        [&] {
            for (Running& r : runs)
                NoteText(r);
            if (clock.elapsed() < 8000)
                return false;
            for (const Running& r : runs)
                if (!seen(r) || (r.c.stateText && *r.c.stateText && r.texts.isEmpty()))
                    return false;
            return true;
        },
        25000);
    const double observedS = double(clock.elapsed()) / 1000.0;

    for (const Running& r : runs) {
        SCOPED_TRACE(r.c.name);
        const PlayerWindow& w = *r.win;
        EXPECT_TRUE(seen(r)) << "pictures " << w.pictures << " (at the fault " << r.faultPictures << "), size "
                             << w.lastSize.width() << "x" << w.lastSize.height() << ", openings " << w.starts
                             << ", failed openings " << w.errors << ", restarts " << w.restarts;
        if (r.c.stateText && *r.c.stateText)
            EXPECT_EQ(r.texts, QStringList{QString::fromLatin1(r.c.stateText)});
        else if (r.c.stateText)
            EXPECT_EQ(r.texts, QStringList());
        else
            std::printf("[ info ] %s: state texts \"%s\", %ld pictures, %ld openings, %ld failed, %ld restarts\n",
                        r.c.name, qPrintable(r.texts.join(QLatin1String("\", \""))), w.pictures, w.starts, w.errors,
                        w.restarts);
        switch (r.c.during) {
        case During::NoPicture:
        case During::OpenFails:
            EXPECT_EQ(w.pictures, 0);
            EXPECT_FALSE(showsPicture(w.get()));
            break;
        case During::Stops:
            // From 3 s after the fault on, a reconnection may show the
            // stalled stream's one picture now and then, no more.
            EXPECT_LE(w.pictures - r.settledPictures, 5) << "over " << observedS - 3 << " s";
            EXPECT_GE(w.restarts, 1) << "the stalled stream was not given up";
            break;
        default:
            break;
        }
    }

    // Cleared: every window plays again (the liveness check reopens those
    // whose opening failed, every 8 s).
    for (Running& r : runs) {
        if (r.c.password)
            camsim::postJson("/cameras/" + std::to_string(r.camera) + "/identity",
                             QJsonObject{{QStringLiteral("users"),
                                          QJsonObject{{QStringLiteral("admin"), QString::fromLatin1(r.c.password)}}}});
        else
            camsim::clearFaults(r.camera);
        r.faultPictures = r.win->pictures;
    }
    const auto playing = [](const Running& r) {
        return r.win->pictures >= r.faultPictures + 25 && r.win->lastSize == StreamSize(r.c.stream);
    };
    WaitFor(
        [&] {
            for (const Running& r : runs)
                if (!playing(r))
                    return false;
            return true;
        },
        40000);
    for (const Running& r : runs) {
        SCOPED_TRACE(r.c.name);
        EXPECT_TRUE(playing(r)) << "pictures since the clearing " << r.win->pictures - r.faultPictures << ", size "
                                << r.win->lastSize.width() << "x" << r.win->lastSize.height();
        EXPECT_TRUE(showsPicture(r.win->get()));
        EXPECT_EQ((*r.win)->getStateText(), QString());
    }
}
