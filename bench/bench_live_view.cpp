// The live view's load: the program's own live view (FormParamVideoView in
// its frameless host, laid out 5x5 by its VideoBox, its 25 windows opened by
// the window manager VideoFFmpeg) on 25 simulated cameras, against 25 FFmpeg
// processes on the same streams in the same run, one phase after the other:
//
//   flock /tmp/vantrel-lab.lock tools/lab/lab run --cameras 32 --rtsp 32 --
//     xvfb-run -a -n 5 -s "-screen 0 1920x1080x24 -nolisten tcp"
//     env QT_QPA_PLATFORM=xcb build/bench/bench_live_view [seconds] [--main | --main-only] [--cycles N] [--allocator-default]
//     [--pacer-ms N]
//   (one command line)
//
// The view is built as the search tab builds it: the view's host window
// (FramelessWindow) with the program's default style sheet, UpdateInfo with
// the cameras' addresses (RTSP port 554, channel 1), then the layout "1_25"
// with 25 windows shown; the host is sized 1900x1040. The view picks each
// window's stream from the camera's stream count as the program does (more
// than 2 streams: stream 2, else stream 1), so the sub-stream phase hands it
// a count of 3 and the main-stream phase a count of 2.
//
// For each phase (default 60 s, at least 5):
// - ours: from the start of the view's windows until every window painted
//   its first picture (the paint event after its first delivered picture),
//   then for the given seconds this process's user + system time
//   (getrusage) as % of one core, split by thread name (the GUI thread
//   paints, the decode threads read, decode and convert), the pictures the
//   decode threads handed to the windows (taken + replaced in the
//   mailboxes) and the CPU per such picture; the display server's CPU (the
//   Xvfb of this display, found through /proc) over the same seconds, in a
//   column of its own; threads and RSS while playing;
// - the floor, the figure ours is held against: per stream one bare thread
//   of this process that reads and decodes the stream as a window's decode
//   thread does (the player's demuxer options and decoder settings) and
//   converts every picture with the windows' own converter
//   (PictureConverter: the same two steps, every fourth line scaled as YUV
//   planes, then turned into RGB) to the size the windows' pictures had,
//   straight into a picture of its tile in the floor's own window
//   (FloorPainter: one raster window at the view's place, no widget, no
//   mailbox, no queued call per picture), which the GUI thread paints and
//   flushes to the display server once per frame interval of the streams.
//   Sampled 3 s after each thread's first picture over a window of the same
//   seconds (thread CPU clocks, the conversion's share apart; the process's
//   CPU and the display server's beside them). The headline is ours with
//   the display server's CPU over its window against the floor's cost of
//   ours' own work with its display server: every decoded picture read and
//   decoded, those ours converted converted (a picture still waiting to be
//   painted is not converted again), those ours' windows took painted and
//   copied by the display server. Beside it the same without the painting
//   on either side, per decoded picture, and what ours pays beyond the
//   floor by thread (the GUI thread, the decode threads beyond the floor,
//   the rest);
// - decode only: 25 `ffmpeg -threads 1 -rtsp_transport tcp -i <url> -an
//   -f null -` at once, each reporting its decoded frames (`-progress`).
//   Their start-up and stream probing are left out: once every one decodes
//   steadily (2 s after its first frame and its rate over the last second
//   within 15 % of the second before), their CPU (/proc/<pid>/stat) and
//   frames are sampled at the start and the end of a window of the same
//   seconds; ours and the floor per picture over theirs per frame;
// - the simulator's CPU (its processes' utime + stime from /proc) over each
//   window, since it serves all streams on the same machine.
// With --main the same once more with the 25 main streams (1920x1080);
// --main-only runs that phase alone. Each phase also gives each window's
// pictures taken and painted, the slowest window's pictures per second and
// the machine's load average at the start and end of its window (the
// machine may be shared).
//
// A phase that measured the lab rather than the program is not a result:
// when the simulator used 90 % of a core or more (one Python process serves
// every stream) while the decode threads got fewer than 90 % of the
// stream's 25 pictures a second, or when the floor or the reference's
// ffmpeg decoded fewer than that (the streams did not come at their rate),
// the phase says so and the program ends with status 3 after its report.
// The side that fell short is named: decode threads that decoded at the
// stream's rate while the windows took fewer, or decode threads behind a
// simulator with time to spare, are ours falling short, and a result.
//
// Idle windows: the view shown with its 25 windows before any stream, and
// again after the last close, for 10 s each: this process's CPU, the
// display server's, the RSS; against a bare QtWidgets program showing a
// window of the host's size with 25 plain tiles for the same seconds
// (bench_startup_bare --idle-grid).
//
// --pacer-ms N fixes the windows' paint period (PicturePaintPacer) instead
// of the streams' (three quarters of the shortest frame interval).
//
// Memory: RSS as a user sees it (top's RES: VmRSS, whole) at the start and
// with the view shown before the windows open, while they play, 1 s after
// they close (each phase), then the last phase's windows opened and closed
// again in cycles (--cycles N, default 10: every first picture, 2 s of
// playing, the close, 1 s), after each close the RSS with, beside it, the
// resident pages of FFmpeg's libraries (loaded by the first stream and kept:
// the floor a close can come down to) and of the decode threads' arenas.
// The goal: no growth over the cycles, the arenas given back. Last, the
// resident memory by kind of mapping (/proc/self/smaps) against the view
// shown, and the RSS after an explicit malloc_trim(0) of the bench itself
// with the allocator's own figures (mallinfo2).
// The process sets the allocator as the
// program does (video::PlaceLargeBlocksApart); --allocator-default leaves
// glibc's dynamic thresholds, for a comparison in the same build.
//
// Cameras by profile (index % 5) have 3, 2, 3, 3 or 1 streams; stream 2
// exists on every camera but the single-stream ones, so of 32 cameras the
// first 25 with index % 5 != 4 are used.
//
// Only inside the test network: anywhere else it prints "skipped" and exits 0.
#include "bench_util.h"
#include "lab_util.h"
#include "video_bench_util.h"

#include "fennick/appconfig.h"
#include "fennick/fennickapp.h"
#include "liveview/ffmpegwidgetcontainer.h"
#include "liveview/formparamvideoview.h"
#include "liveview/videobox.h"
#include "liveview/videoffmpeg.h"
#include "ui/framelesswindow.h"
#include "ui/quiconfig.h"
#include "ui/quihelper.h"
#include "video/ffmpegthread.h"
#include "video/ffmpegwidget.h"
#include "video/freedmemory.h"
#include "video/pictureconverter.h"
#include "video/picturepaintpacer.h"
#include "video/picturemailbox.h"
#include "video/rtspurlconfig.h"

#include "video/fflib.h"

#include <QApplication>
#include <QBackingStore>
#include <QPainter>
#include <QWindow>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

#include <malloc.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <thread>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <mutex>
#include <set>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kWindows = 25;
// The simulator's streams: 25 pictures a second.
constexpr double kStreamFps = 25.0;
// Below this share of the stream's rate the streams did not come in time.
constexpr double kDeliveredShare = 0.9;
// The simulator's CPU, % of one core, from which it is taken as saturated.
constexpr double kSimulatorSaturatedPct = 90.0;

// CPU seconds of the calling thread.
double ThreadCpuS()
{
    timespec t{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

// The floor's painting: the pictures the floor's threads converted, drawn
// into one top-level window of the view's size at the places of the view's
// 25 video areas and handed to the display server as Qt hands the view's:
// a backing store of a raster window (no widget), painted over the
// region of the pictures that came and flushed (under X11 a shared-memory
// image put), so that the display server does for the floor the same copy
// per picture that it does for ours. Each thread converts into one of its
// tile's three images, never the one waiting or the one being painted; the
// newest waits (an older one still waiting is replaced and counted), and
// the GUI thread paints every waiting picture at once once per frame
// interval of the streams (a timer of 1000 / 25 ms): the fewest passes that
// show every picture, each picture copied once into the window's picture
// and once by the display server.
class FloorPainter : public QObject
{
public:
    FloorPainter(const QRect& geometry, const std::vector<QRect>& tiles, const QSize& pictureSize)
        : m_tiles(tiles.size())
    {
        m_window.setSurfaceType(QSurface::RasterSurface);
        m_window.setFlags(Qt::Window | Qt::FramelessWindowHint);
        m_window.setGeometry(geometry);
        m_store = std::make_unique<QBackingStore>(&m_window);
        for (std::size_t i = 0; i < tiles.size(); ++i) {
            m_tiles[i].rect = QRect(tiles[i].topLeft(), pictureSize);
            for (QImage& image : m_tiles[i].images) {
                image = PictureConverter::MakeImage(pictureSize);
                image.fill(Qt::black);
            }
        }
        m_window.show();
        m_store->resize(geometry.size());
        m_period.setTimerType(Qt::PreciseTimer);
        m_period.setInterval(int(1000 / kStreamFps));
        QObject::connect(&m_period, &QTimer::timeout, this, [this] { paintWaiting(); });
        m_period.start();
    }
    ~FloorPainter() override { m_window.hide(); }

    bool exposed() const { return m_window.isExposed(); }

    // Any thread: the buffer to convert the next picture of a tile into.
    uint8_t* buffer(int tile, int* index)
    {
        Tile& t = m_tiles[std::size_t(tile)];
        std::lock_guard<std::mutex> lock(t.mutex);
        int free = 0;
        while (free == t.waiting || free == t.painting)
            ++free;
        *index = free;
        return t.images[free].bits();
    }
    // Any thread: that buffer holds a picture now.
    void post(int tile, int index)
    {
        Tile& t = m_tiles[std::size_t(tile)];
        {
            std::lock_guard<std::mutex> lock(t.mutex);
            if (t.waiting >= 0)
                ++t.replaced;
            t.waiting = index;
        }
    }

    long painted() const { return m_painted.load(); }
    long passes() const { return m_passes.load(); }

private:
    struct Tile
    {
        std::mutex mutex;
        QRect rect;
        QImage images[3];
        int waiting = -1;
        int painting = -1;
        long replaced = 0;
    };

    void paintWaiting()
    {
        std::vector<std::pair<std::size_t, int>> taken;
        QRegion region;
        for (std::size_t i = 0; i < m_tiles.size(); ++i) {
            Tile& t = m_tiles[i];
            std::lock_guard<std::mutex> lock(t.mutex);
            if (t.waiting < 0)
                continue;
            t.painting = t.waiting;
            t.waiting = -1;
            taken.push_back({i, t.painting});
            region += t.rect;
        }
        if (taken.empty() || !m_window.isExposed())
            return release(taken);
        m_store->beginPaint(region);
        {
            QPainter painter(m_store->paintDevice());
            for (const auto& [tile, index] : taken)
                painter.drawImage(m_tiles[tile].rect.topLeft(), m_tiles[tile].images[index]);
        }
        m_store->endPaint();
        m_store->flush(region);
        m_painted += long(taken.size());
        ++m_passes;
        release(taken);
    }
    void release(const std::vector<std::pair<std::size_t, int>>& taken)
    {
        for (const auto& entry : taken) {
            Tile& t = m_tiles[entry.first];
            std::lock_guard<std::mutex> lock(t.mutex);
            t.painting = -1;
        }
    }

    QWindow m_window;
    std::unique_ptr<QBackingStore> m_store;
    std::vector<Tile> m_tiles;
    QTimer m_period;
    std::atomic<long> m_painted{0}, m_passes{0};
};

// The floor of the windows' work: per stream one thread of this process
// that does what a window's decode thread does for each picture and nothing
// else: it reads the stream (FFmpeg's RTSP demuxer over TCP with the
// player's options: buffer_size, the socket time-out, max_delay, the
// probing limits), decodes it with the player's decoder settings (one
// thread up to 1080p, low delay, the fast flag) and converts every picture
// with the windows' own converter (PictureConverter, the fast filter) to the
// size the window's pictures had. No Qt: no mailbox, no queued call, no
// paint, no image pool. Each thread counts its pictures and its CPU
// (CLOCK_THREAD_CPUTIME_ID), the conversion's apart. FFmpeg is called
// through the player's table (video/fflib.h), loaded at the first stream as
// in the program, so the memory before opening holds none of it.
class ConvertingFloor
{
public:
    struct Stream
    {
        std::string url;
        QSize size;  // the size the window's pictures were converted to
        FloorPainter* painter = nullptr;  // where its pictures are painted (none: not painted)
        int tile = -1;
    };
    struct Sample
    {
        double cpuS = 0;      // summed over the threads
        double convertS = 0;  // of it, in PictureConverter::convert
        long frames = 0;
        int alive = 0;
        bench::Clock::time_point at;
    };

    ~ConvertingFloor() { stop(); }

    void start(const std::vector<Stream>& streams)
    {
        m_workers.clear();
        for (std::size_t i = 0; i < streams.size(); ++i)
            m_workers.push_back(std::make_unique<Worker>());
        for (std::size_t i = 0; i < streams.size(); ++i)
            m_workers[i]->thread = std::thread([this, i, s = streams[i]] { run(*m_workers[i], s); });
    }

    // Every thread converted pictures for at least settleS after its first;
    // false when one failed or boundS passed first.
    bool waitSteady(double settleS, double boundS)
    {
        const auto start = bench::Clock::now();
        for (;;) {
            bool all = true;
            const double now = bench::seconds(m_epoch, bench::Clock::now());
            for (const auto& w : m_workers) {
                if (w->failed.load())
                    return false;
                const double first = w->firstS.load();
                if (first < 0 || now - first < settleS)
                    all = false;
            }
            if (all)
                return true;
            if (bench::seconds(start, bench::Clock::now()) > boundS)
                return false;
            // The painted pictures are painted on the GUI thread.
            bench::serveFor(20);
        }
    }

    Sample sample() const
    {
        Sample s;
        s.at = bench::Clock::now();
        for (const auto& w : m_workers) {
            if (w->failed.load())
                continue;
            s.cpuS += double(w->cpuNs.load()) / 1e9;
            s.convertS += double(w->convertNs.load()) / 1e9;
            s.frames += w->frames.load();
            ++s.alive;
        }
        return s;
    }

    long failedConversions() const
    {
        long n = 0;
        for (const auto& w : m_workers)
            n += w->failedConversions.load();
        return n;
    }

    void stop()
    {
        m_stop = true;
        for (const auto& w : m_workers)
            if (w->thread.joinable())
                w->thread.join();
        m_workers.clear();
        m_stop = false;
    }

private:
    struct Worker
    {
        std::thread thread;
        std::atomic<long> frames{0};
        std::atomic<long long> cpuNs{0}, convertNs{0};
        std::atomic<double> firstS{-1};
        std::atomic<bool> failed{false};
        std::atomic<long> failedConversions{0};
    };

    static int Interrupt(void* opaque) { return static_cast<std::atomic<bool>*>(opaque)->load() ? 1 : 0; }

    void run(Worker& w, const Stream& stream)
    {
        const double cpu0 = ThreadCpuS();
        AVFormatContext* ctx = FF().avformat_alloc_context();
        AVCodecContext* codec = nullptr;
        AVPacket* packet = FF().av_packet_alloc();
        AVFrame* frame = FF().av_frame_alloc();
        PictureConverter converter;
        size_t capacity = PictureConverter::BufferBytes(stream.size);
        uint8_t* out = static_cast<uint8_t*>(FF().av_malloc(capacity));
        bool ok = ctx && packet && frame && out;
        int index = -1;
        pthread_setname_np(pthread_self(), "floor");
        if (ok) {
            ctx->interrupt_callback.callback = Interrupt;
            ctx->interrupt_callback.opaque = &m_stop;
            ctx->probesize = 50000;
            ctx->max_analyze_duration = 100000;
            AVDictionary* options = nullptr;
            FF().av_dict_set(&options, "buffer_size", "12000000", 0);
            FF().av_dict_set(&options, "rtsp_transport", "tcp", 0);
            FF().av_dict_set(&options, "timeout", "3000000", 0);
            FF().av_dict_set(&options, "max_delay", "1000000", 0);
            ok = FF().avformat_open_input(&ctx, stream.url.c_str(), nullptr, &options) >= 0;
            FF().av_dict_free(&options);
            ok = ok && FF().avformat_find_stream_info(ctx, nullptr) >= 0;
            index = ok ? FF().av_find_best_stream(ctx, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0) : -1;
            ok = ok && index >= 0;
        }
        if (ok) {
            const AVStream* st = ctx->streams[index];
            const AVCodec* decoder = FF().avcodec_find_decoder(st->codecpar->codec_id);
            codec = decoder ? FF().avcodec_alloc_context3(decoder) : nullptr;
            ok = codec && FF().avcodec_parameters_to_context(codec, st->codecpar) >= 0;
            if (ok) {
                codec->pkt_timebase = st->time_base;
                codec->flags |= AV_CODEC_FLAG_LOW_DELAY | AV_CODEC_FLAG_GLOBAL_HEADER;
                codec->flags2 |= AV_CODEC_FLAG2_FAST;
                codec->thread_count =
                    qint64(st->codecpar->width) * st->codecpar->height > 1920 * 1088 ? 0 : 1;
                ok = FF().avcodec_open2(codec, decoder, nullptr) >= 0;
            }
        }
        double convertS = 0;
        while (ok && !m_stop.load()) {
            if (FF().av_read_frame(ctx, packet) < 0)
                break;
            if (packet->stream_index != index) {
                FF().av_packet_unref(packet);
                continue;
            }
            const int sent = FF().avcodec_send_packet(codec, packet);
            FF().av_packet_unref(packet);
            if (sent < 0 && sent != AVERROR(EAGAIN))
                continue;
            while (FF().avcodec_receive_frame(codec, frame) == 0) {
                const double c0 = ThreadCpuS();
                const QSize size = PictureConverter::ConversionSize(QSize(frame->width, frame->height), stream.size,
                                                                    PictureConverter::Filter::Fast, frame->format);
                // The window's size as the decode thread takes it (the
                // same cheap sizes for a half or a quarter).
                if (PictureConverter::BufferBytes(size) > capacity) {
                    FF().av_free(out);
                    capacity = PictureConverter::BufferBytes(size);
                    out = static_cast<uint8_t*>(FF().av_malloc(capacity));
                }
                // Painted: straight into a picture of the window's tile
                // (made at the size the windows' pictures had).
                int image = -1;
                uint8_t* target = stream.painter && size == stream.size ? stream.painter->buffer(stream.tile, &image)
                                                                        : out;
                const bool converted = target && converter.convert(frame, size, PictureConverter::Filter::Fast, target);
                if (!converted)
                    w.failedConversions.fetch_add(1);
                else if (image >= 0)
                    stream.painter->post(stream.tile, image);
                const double c1 = ThreadCpuS();
                FF().av_frame_unref(frame);
                convertS += c1 - c0;
                if (w.frames.fetch_add(1) == 0)
                    w.firstS = bench::seconds(m_epoch, bench::Clock::now());
                w.convertNs = (long long)(convertS * 1e9);
                w.cpuNs = (long long)((c1 - cpu0) * 1e9);
            }
        }
        if (!m_stop.load())
            w.failed = true;
        FF().av_free(out);
        FF().av_frame_free(&frame);
        FF().av_packet_free(&packet);
        FF().avcodec_free_context(&codec);
        FF().avformat_close_input(&ctx);
    }

    std::vector<std::unique_ptr<Worker>> m_workers;
    std::atomic<bool> m_stop{false};
    const bench::Clock::time_point m_epoch = bench::Clock::now();
};

struct PhaseResult
{
    int shown = 0;            // windows that painted a picture
    double allShownMs = -1;   // start of the windows to the last window's first painted picture
    double medianShownMs = -1;
    double oursPct = -1;      // this process over the window, % of a core
    double oursCpuS = 0;
    double oursWallS = 0;
    long pictures = 0;        // pictures the windows took over the window
    long decoded = 0;         // pictures handed to the windows: taken + replaced
    double xPct = -1;         // the display server over the window, % of a core
    int threads = 0;
    long rssKiB = 0;
    std::map<std::string, std::pair<double, int>> byName;  // CPU s and threads
    double camsimOursPct = -1;
    double refPct = -1;       // the 25 ffmpeg in their steady state, % of a core
    double refCpuS = 0;
    double refWallS = 0;
    long refFrames = 0;
    int refAlive = 0;
    double refSteadyS = -1;   // start of the processes until all decoded steadily
    double xRefPct = -1;
    double camsimRefPct = -1;
    double minWindowRate = 0; // pictures per second of the slowest window
    long dropped = 0;         // pictures replaced in the mailboxes over the window
    std::vector<long> taken, painted, replaced;  // per window over the window
    long rssAfterCloseKiB = 0;
    std::string loadBefore, loadAfter, refLoadBefore, refLoadAfter;
    long converted = 0;       // pictures the decode threads converted (decoded less skipped)
    QSize pictureSize;        // the size the windows' pictures were converted to
    // The floor (ConvertingFloor): the same decode and conversion in bare
    // threads of this process, steady, over as many seconds.
    double floorCpuS = 0, floorConvertS = 0, floorWallS = 0, floorSteadyS = -1, camsimFloorPct = -1;
    long floorFrames = 0, floorFailedConversions = 0;
    // Its painting (FloorPainter): this process's CPU over the floor's
    // window (the threads and the GUI thread that paints), of it the GUI
    // thread's; the pictures painted and the paint passes; the display
    // server's CPU meanwhile.
    double floorProcessCpuS = 0, floorGuiCpuS = 0, xFloorPct = -1;
    long floorPainted = 0, floorPasses = 0;
    long paintedAll = 0;      // ours: paint events of the windows' pictures over the window
    int pacerMs = 0;          // the windows' paint period while they played
    int floorAlive = 0;
    std::string floorLoadBefore, floorLoadAfter;
};

std::string LoadAverage()
{
    std::ifstream in("/proc/loadavg");
    std::string a, b, c;
    in >> a >> b >> c;
    return a + " " + b + " " + c;
}

double cpuOf(pid_t pid) { return pid > 0 ? bench::pidCpuS(pid) : -1; }

// With reference, the two references follow ours on the same streams:
// 25 ffmpeg that only decode, and the floor that decodes and converts as
// the windows do (ConvertingFloor).
PhaseResult runPhase(FormParamVideoView& view, std::vector<std::unique_ptr<bench::Watch>>& watches,
                     const std::vector<int>& cameras, int stream, int seconds, pid_t xServer,
                     bool reference = true)
{
    PhaseResult r;
    QList<QString> ips;
    QList<int> ports, streamNums, channelNums, channels;
    for (int i = 0; i < kWindows; ++i) {
        ips.append(QString::fromStdString(bench::cameraIp(cameras[std::size_t(i)])));
        ports.append(554);
        // The view plays stream 2 of a camera with more than two streams,
        // else stream 1.
        streamNums.append(stream == 2 ? 3 : 2);
        channelNums.append(1);
        channels.append(1);
    }
    for (const auto& w : watches)
        w->reset();
    const std::vector<int> camsim = bench::simulatorPids();

    // Ours: the view's windows start (the manager opens them all at once),
    // wait for every first picture, then measure.
    const auto opened = bench::Clock::now();
    view.UpdateInfoEx(ips, ports, streamNums, channelNums, channels);
    view.GetVideoBox()->setVideoType(QStringLiteral("1_25"));
    view.GetVideoBox()->show_video(kWindows, 0);
    bench::serveUntil(
        [&] {
            for (const auto& w : watches)
                if (!w->paintedAfterPicture)
                    return false;
            return true;
        },
        30000);
    std::vector<double> firsts;
    for (const auto& w : watches)
        if (w->paintedAfterPicture)
            firsts.push_back(bench::seconds(opened, w->paintedAt) * 1000);
    r.shown = int(firsts.size());
    const QList<FFmpegWidgetContainer*> windows = view.windows();
    std::vector<std::string> urls;
    for (int i = 0; i < kWindows; ++i) {
        FFmpegWidget* w = windows.at(i)->getVideoWiget();
        urls.push_back(w->getUrl().toStdString());
        if (watches[std::size_t(i)]->paintedAfterPicture)
            continue;
        // A window without a picture: what it shows instead and the decode
        // thread's last error.
        const QString state = w->getStateText();
        std::printf("  window %d (%s) without a picture after %.1f s: %s, last error %d, thread %s\n", i + 1,
                    bench::cameraIp(cameras[std::size_t(i)]).c_str(), bench::seconds(opened, bench::Clock::now()),
                    state.isEmpty() ? "no state text" : state.toUtf8().constData(), w->getThread()->getLastError(),
                    w->getThread()->isRunning() ? "running" : "ended");
    }
    if (!firsts.empty()) {
        r.allShownMs = *std::max_element(firsts.begin(), firsts.end());
        r.medianShownMs = bench::median(firsts);
    }
    auto skippedNow = [&] {
        long n = 0;
        for (FFmpegWidgetContainer* c : windows)
            n += long(c->getVideoWiget()->getThread()->mailbox()->skipped());
        return n;
    };
    auto droppedNow = [&] {
        std::vector<long> d;
        for (FFmpegWidgetContainer* c : windows)
            d.push_back(long(c->getVideoWiget()->getThread()->mailbox()->dropped()));
        return d;
    };
    long pictures0 = 0;
    std::vector<long> perWindow0, painted0;
    for (const auto& w : watches) {
        pictures0 += w->pictures;
        perWindow0.push_back(w->pictures);
        painted0.push_back(w->painted());
    }
    const std::vector<long> dropped0 = droppedNow();
    const long skipped0 = skippedNow();
    r.loadBefore = LoadAverage();

    const auto threadsBefore = bench::threadsCpu();
    const double camsim0 = bench::processesCpuS(camsim);
    const double x0 = cpuOf(xServer);
    const double cpu0 = bench::processCpuS();
    const auto t0 = bench::Clock::now();
    bench::serveFor(seconds * 1000);
    r.oursWallS = bench::seconds(t0, bench::Clock::now());
    r.oursCpuS = bench::processCpuS() - cpu0;
    // The period as it stood at the window's end (the streams' intervals
    // are known by then; the first pictures after opening come in a burst).
    r.pacerMs = PicturePaintPacer::PeriodMs();
    const double x1 = cpuOf(xServer);
    const double camsimUsed = bench::processesCpuS(camsim) - camsim0;
    const auto threadsAfter = bench::threadsCpu();
    r.threads = int(threadsAfter.size());
    r.rssKiB = bench::statusField("VmRSS:");
    r.minWindowRate = 1e9;
    const std::vector<long> dropped1 = droppedNow();
    const long skipped = skippedNow() - skipped0;
    // The size the windows' pictures were converted to (the floor converts
    // to the same).
    for (FFmpegWidgetContainer* c : windows)
        if (!c->getVideoWiget()->getShownImage().isNull())
            r.pictureSize = c->getVideoWiget()->getShownImage().size();
    for (std::size_t i = 0; i < watches.size(); ++i) {
        r.pictures += watches[i]->pictures;
        r.minWindowRate = std::min(r.minWindowRate, double(watches[i]->pictures - perWindow0[i]) / r.oursWallS);
        r.taken.push_back(watches[i]->pictures - perWindow0[i]);
        r.painted.push_back(watches[i]->painted() - painted0[i]);
        r.paintedAll += r.painted.back();
        r.replaced.push_back(dropped1[i] - dropped0[i]);
        r.dropped += r.replaced.back();
    }
    r.pictures -= pictures0;
    r.decoded = r.pictures + r.dropped;
    r.converted = r.decoded - skipped;
    r.loadAfter = LoadAverage();
    r.oursPct = 100.0 * r.oursCpuS / r.oursWallS;
    r.xPct = (x0 >= 0 && x1 >= 0) ? 100.0 * (x1 - x0) / r.oursWallS : -1;
    r.camsimOursPct = camsim.empty() ? -1 : 100.0 * camsimUsed / r.oursWallS;
    const pid_t self = ::getpid();
    for (const auto& [tid, after] : threadsAfter) {
        const auto before = threadsBefore.find(tid);
        const double used = after.cpuS - (before == threadsBefore.end() ? 0.0 : before->second.cpuS);
        auto& slot = r.byName[tid == self ? "(GUI) " + after.name : after.name];
        slot.first += used;
        slot.second += 1;
    }
    VideoFFmpeg::Instance()->stop();
    bench::serveFor(1000);
    r.rssAfterCloseKiB = bench::statusField("VmRSS:");
    if (!reference)
        return r;

    // The reference that only decodes: 25 ffmpeg at once on the same
    // streams; sampled in their steady state over as many seconds.
    [&] {
        bench::SteadyReference ref;
        std::vector<std::vector<std::string>> commands;
        for (const std::string& url : urls) {
            commands.push_back({"ffmpeg", "-nostdin", "-v", "error", "-threads", "1", "-rtsp_transport", "tcp",
                                "-i", url, "-an", "-f", "null", "-"});
        }
        const auto started = bench::Clock::now();
        ref.start(commands);
        if (!ref.waitSteady(2.0, 60.0)) {
            std::printf("  the reference did not decode steadily within 60 s\n");
            return;
        }
        r.refSteadyS = bench::seconds(started, bench::Clock::now());
        r.refLoadBefore = LoadAverage();
        const double camsim1 = bench::processesCpuS(camsim);
        const double xr0 = cpuOf(xServer);
        const bench::SteadyReference::Sample a = ref.sample();
        ref.pumpFor(double(seconds));
        const bench::SteadyReference::Sample b = ref.sample();
        const double xr1 = cpuOf(xServer);
        r.refLoadAfter = LoadAverage();
        r.refWallS = bench::seconds(a.at, b.at);
        r.refCpuS = b.cpuS - a.cpuS;
        r.refFrames = b.frames - a.frames;
        r.refAlive = std::min(a.alive, b.alive);
        r.refPct = 100.0 * r.refCpuS / r.refWallS;
        r.xRefPct = (xr0 >= 0 && xr1 >= 0) ? 100.0 * (xr1 - xr0) / r.refWallS : -1;
        r.camsimRefPct = camsim.empty() ? -1 : 100.0 * (bench::processesCpuS(camsim) - camsim1) / r.refWallS;
        if (a.alive != ref.count() || b.alive != ref.count())
            std::printf("  %d of %d reference processes alive at the start, %d at the end of the window\n", a.alive,
                        ref.count(), b.alive);
    }();

    // The floor: the same decode and conversion in bare threads of this
    // process, steady (3 s after each thread's first picture), then as many
    // seconds.
    [&] {
        if (r.pictureSize.isEmpty()) {
            std::printf("  no window showed a picture: no size for the floor to convert to\n");
            return;
        }
        // Painted where ours' pictures were: the view's host window's
        // place, each picture at its window's video area.
        QWidget* host = view.window();
        std::vector<QRect> tiles;
        for (FFmpegWidgetContainer* c : windows) {
            FFmpegWidget* w = c->getVideoWiget();
            tiles.push_back(QRect(w->mapTo(host, QPoint(0, 0)), w->size()));
        }
        FloorPainter painter(host->geometry(), tiles, r.pictureSize);
        bench::serveUntil([&] { return painter.exposed(); }, 5000);
        ConvertingFloor floor;
        std::vector<ConvertingFloor::Stream> streams;
        for (std::size_t i = 0; i < urls.size(); ++i)
            streams.push_back({urls[i], r.pictureSize, &painter, int(i)});
        const auto started = bench::Clock::now();
        floor.start(streams);
        if (!floor.waitSteady(3.0, 60.0)) {
            std::printf("  the floor did not convert steadily within 60 s (a stream failed or never came)\n");
            return;
        }
        r.floorSteadyS = bench::seconds(started, bench::Clock::now());
        r.floorLoadBefore = LoadAverage();
        const double camsim2 = bench::processesCpuS(camsim);
        const double xf0 = cpuOf(xServer);
        const double process0 = bench::processCpuS();
        const double gui0 = ThreadCpuS();
        const long painted0 = painter.painted(), passes0 = painter.passes();
        const ConvertingFloor::Sample a = floor.sample();
        bench::serveFor(seconds * 1000);
        const ConvertingFloor::Sample b = floor.sample();
        r.floorGuiCpuS = ThreadCpuS() - gui0;
        r.floorProcessCpuS = bench::processCpuS() - process0;
        r.floorPainted = painter.painted() - painted0;
        r.floorPasses = painter.passes() - passes0;
        const double xf1 = cpuOf(xServer);
        r.floorLoadAfter = LoadAverage();
        r.floorWallS = bench::seconds(a.at, b.at);
        r.floorCpuS = b.cpuS - a.cpuS;
        r.floorConvertS = b.convertS - a.convertS;
        r.floorFrames = b.frames - a.frames;
        r.floorAlive = std::min(a.alive, b.alive);
        r.floorFailedConversions = floor.failedConversions();
        r.xFloorPct = (xf0 >= 0 && xf1 >= 0) ? 100.0 * (xf1 - xf0) / r.floorWallS : -1;
        floor.stop();
        r.camsimFloorPct = camsim.empty() ? -1 : 100.0 * (bench::processesCpuS(camsim) - camsim2) / r.floorWallS;
    }();
    return r;
}

void printPhase(const char* title, const PhaseResult& r)
{
    const double oursPerPicture = r.decoded > 0 ? 1e3 * r.oursCpuS / double(r.decoded) : -1;
    const double refPerFrame = r.refFrames > 0 ? 1e3 * r.refCpuS / double(r.refFrames) : -1;
    std::printf("\n%s\n", title);
    std::printf("  %-48s %10s %12s %10s\n", "", "ours", "25x ffmpeg", "X server");
    std::printf("  %-48s %9.1f%% %11.1f%% %9.1f%%\n", "CPU over the window, % of one core", r.oursPct, r.refPct,
                r.xPct);
    std::printf("  %-48s %10.2f %12.2f\n", "CPU per decoded picture, ms", oursPerPicture, refPerFrame);
    std::printf("  %-48s %10.2f\n", "ratio ours / ffmpeg, CPU per decoded picture",
                refPerFrame > 0 ? oursPerPicture / refPerFrame : -1.0);
    std::printf("  %-48s %10.2f\n", "ratio ours / ffmpeg, CPU over the window",
                r.refPct > 0 ? r.oursPct / r.refPct : -1.0);
    std::printf("  %-48s %10.2f\n", "ratio ours + X server / ffmpeg, over the window",
                r.refPct > 0 && r.xPct >= 0 ? (r.oursPct + r.xPct) / r.refPct : -1.0);
    std::printf("  %-48s %10.1f %12.1f\n", "decoded pictures per second", double(r.decoded) / r.oursWallS,
                r.refWallS > 0 ? double(r.refFrames) / r.refWallS : -1.0);
    // The floor: the same decode and conversion without the window.
    const double floorPer = r.floorFrames > 0 ? 1e3 * r.floorCpuS / double(r.floorFrames) : -1;
    const double floorConvertPer = r.floorFrames > 0 ? 1e3 * r.floorConvertS / double(r.floorFrames) : -1;
    std::printf("  the floor: %d threads here, each reading, decoding and converting one stream as the windows do "
                "(PictureConverter to %dx%d, the fast filter), no widget; the pictures painted into one raster "
                "window at the windows' places\n",
                r.floorAlive, r.pictureSize.width(), r.pictureSize.height());
    std::printf("  %-48s %10.1f%%\n", "  floor CPU over the window, % of one core",
                r.floorWallS > 0 ? 100.0 * r.floorCpuS / r.floorWallS : -1.0);
    std::printf("  %-48s %10.2f  (read and decode %.2f, conversion %.2f)\n", "  floor CPU per picture, ms", floorPer,
                floorPer - floorConvertPer, floorConvertPer);
    std::printf("  %-48s %10.1f  (%ld conversions failed)\n", "  floor pictures per second",
                r.floorWallS > 0 ? double(r.floorFrames) / r.floorWallS : -1.0, r.floorFailedConversions);
    std::printf("  %-48s %9.1f%%\n", "  simulator's CPU over the floor's window", r.camsimFloorPct);
    std::printf("  %-48s %9.1f%%\n", "  X server over the floor's window", r.xFloorPct);
    std::printf("  %-48s %10.0f\n", "  start to all steady, ms", r.floorSteadyS * 1000);
    std::printf("  %-48s %s -> %s\n", "  load average, the floor's window", r.floorLoadBefore.c_str(),
                r.floorLoadAfter.c_str());
    // Ours converts only the pictures a window will paint (a picture still
    // waiting is not converted again: skipped); the floor converts every
    // one. The floor's cost of ours' own work: every decoded picture read
    // and decoded, the converted ones converted.
    const double floorSameWorkS = r.floorFrames > 0 ? 1e-3 * ((floorPer - floorConvertPer) * double(r.decoded) +
                                                              floorConvertPer * double(r.converted))
                                                    : -1;
    // With the painting and the display server on both sides: the floor's
    // painting per picture painted (its process beyond the threads' read,
    // decode and conversion, and the display server meanwhile) for each
    // picture ours' windows took, and ours with the display server's CPU
    // over its window.
    const double xOursS = r.xPct >= 0 ? r.xPct * r.oursWallS / 100.0 : -1;
    const double xFloorS = r.xFloorPct >= 0 ? r.xFloorPct * r.floorWallS / 100.0 : -1;
    const double floorPaintS = r.floorProcessCpuS - r.floorCpuS;
    const double floorPaintPer = r.floorPainted > 0 && xFloorS >= 0 ? (floorPaintS + xFloorS) / double(r.floorPainted)
                                                                    : -1;
    const double floorWholeS = floorSameWorkS > 0 && floorPaintPer >= 0
                                   ? floorSameWorkS + floorPaintPer * double(r.pictures)
                                   : -1;
    std::printf("  %-48s %10.2f  (goal: at most 1.15; the floor's %.2f s for ours' %ld decoded, %ld converted, "
                "%ld painted)\n",
                "RATIO ours + X server / floor + X server", floorWholeS > 0 && xOursS >= 0 ? (r.oursCpuS + xOursS) / floorWholeS : -1.0,
                floorWholeS, r.decoded, r.converted, r.pictures);
    std::printf("  %-48s %10.2f  ms per picture painted: the floor's GUI thread %.3f, its other threads %.3f, the X "
                "server %.3f (%ld pictures in %ld passes)\n",
                "  floor painting per picture, X server included", floorPaintPer * 1e3,
                r.floorPainted > 0 ? 1e3 * r.floorGuiCpuS / double(r.floorPainted) : -1.0,
                r.floorPainted > 0 ? 1e3 * (floorPaintS - r.floorGuiCpuS) / double(r.floorPainted) : -1.0,
                r.floorPainted > 0 ? 1e3 * xFloorS / double(r.floorPainted) : -1.0, r.floorPainted, r.floorPasses);
    std::printf("  %-48s %10.2f  ms per picture taken (%ld pictures, %ld paint events; the windows' paint period "
                "%d ms)\n",
                "  ours: the X server", r.pictures > 0 && xOursS >= 0 ? 1e3 * xOursS / double(r.pictures) : -1.0,
                r.pictures, r.paintedAll, r.pacerMs);
    std::printf("  %-48s %10.2f  (the floor's %.2f s for ours' %ld decoded, %ld converted)\n",
                "ratio ours / floor, the same work without painting", floorSameWorkS > 0 ? r.oursCpuS / floorSameWorkS : -1.0,
                floorSameWorkS, r.decoded, r.converted);
    std::printf("  %-48s %10.2f\n", "ratio ours / floor, CPU per decoded picture",
                floorPer > 0 ? oursPerPicture / floorPer : -1.0);
    std::printf("  %-48s %10.2f\n", "ratio ours / decode only (25 ffmpeg), per picture",
                refPerFrame > 0 ? oursPerPicture / refPerFrame : -1.0);
    std::printf("  %-48s %10.2f\n", "ratio floor / decode only (25 ffmpeg), per picture",
                refPerFrame > 0 && floorPer > 0 ? floorPer / refPerFrame : -1.0);
    // What ours pays over the floor, per decoded picture, by thread: the
    // GUI thread (queue, paint), the decode threads beyond the floor's
    // work (the mailbox, the image pool, the decoder's pooled buffers, the
    // thread's own loop), the rest.
    if (r.decoded > 0 && floorPer > 0) {
        double gui = 0, decode = 0, other = 0;
        for (const auto& [name, use] : r.byName) {
            if (name.rfind("(GUI)", 0) == 0)
                gui += use.first;
            else if (name.rfind("FFmpegThread", 0) == 0)
                decode += use.first;
            else
                other += use.first;
        }
        const double n = double(r.decoded);
        const double floorSameWorkPer = 1e3 * floorSameWorkS / n;
        std::printf("  %-48s %10.2f  = GUI thread %.2f + decode threads over the floor %.2f (theirs %.2f) + other "
                    "threads %.2f\n",
                    "ours over the floor's same work per picture, ms", oursPerPicture - floorSameWorkPer,
                    1e3 * gui / n, 1e3 * decode / n - floorSameWorkPer, 1e3 * decode / n, 1e3 * other / n);
        std::printf("  %-48s %10ld of %ld decoded (the rest skipped: a picture still waited to be painted)\n",
                    "  pictures ours converted", r.converted, r.decoded);
    }
    std::printf("  %-48s %10s %11.1f%%\n", "X server while the reference runs", "", r.xRefPct);
    std::printf("  %-48s %9.1f%% %11.1f%%\n", "simulator's CPU over the window", r.camsimOursPct, r.camsimRefPct);
    std::printf("  %-48s %10.1f %12.1f\n", "measured seconds", r.oursWallS, r.refWallS);
    std::printf("  %-48s %10.2f %12.2f\n", "CPU seconds", r.oursCpuS, r.refCpuS);
    std::printf("  %-48s %10d %12d\n", "windows with a picture / ffmpeg decoding", r.shown, r.refAlive);
    std::printf("  %-48s %10.0f %12.0f\n", "start to all painted / all steady, ms", r.allShownMs,
                r.refSteadyS * 1000);
    std::printf("  %-48s %10.0f\n", "start to first paint, median of windows, ms", r.medianShownMs);
    std::printf("  %-48s %10.1f  (%.1f per window)\n", "pictures taken by the windows per second",
                double(r.pictures) / r.oursWallS, double(r.pictures) / r.oursWallS / kWindows);
    std::printf("  %-48s %10.1f  (min window %.1f taken/s)\n", "pictures replaced in mailboxes per second",
                double(r.dropped) / r.oursWallS, r.minWindowRate);
    std::printf("  %-48s %s -> %s\n", "load average, ours' window", r.loadBefore.c_str(), r.loadAfter.c_str());
    std::printf("  %-48s %s -> %s\n", "load average, the reference's window", r.refLoadBefore.c_str(),
                r.refLoadAfter.c_str());
    std::printf("  %-48s %10d\n", "threads while playing", r.threads);
    std::printf("  %-48s %10ld\n", "RSS while playing, KiB", r.rssKiB);
    std::printf("  %-48s %10ld\n", "RSS 1 s after the windows closed, KiB", r.rssAfterCloseKiB);
    std::printf("  per window over the window (taken / painted / replaced, pictures):\n   ");
    for (std::size_t i = 0; i < r.taken.size(); ++i)
        std::printf(" %zu:%ld/%ld/%ld%s", i + 1, r.taken[i], r.painted[i], r.replaced[i],
                    (i + 1) % 5 == 0 ? "\n   " : "");
    std::printf("\n");
    std::printf("  ours by thread name (%% of a core; threads):\n");
    std::vector<std::pair<double, std::string>> order;
    for (const auto& [name, use] : r.byName)
        order.push_back({use.first, name});
    std::sort(order.rbegin(), order.rend());
    for (const auto& [used, name] : order)
        if (used >= 0.002 * r.oursWallS)
            std::printf("    %-28s %6.1f %%  (%d)\n", name.c_str(), 100.0 * used / r.oursWallS,
                        r.byName.at(name).second);
}

// Whether the phase's streams came at their rate; else which side fell
// short (printed). The simulator is blamed only when the pictures did not
// reach the decode threads at the stream's rate while it was saturated;
// windows that decoded at the rate but took fewer fell short themselves
// (their GUI side), and that is a result.
bool delivered(const PhaseResult& r, bool withReference)
{
    const double floor = kDeliveredShare * kStreamFps;
    const double ours = r.oursWallS > 0 ? double(r.decoded) / r.oursWallS / kWindows : 0;
    const double taken = r.oursWallS > 0 ? double(r.pictures) / r.oursWallS / kWindows : 0;
    const double ref = r.refWallS > 0 ? double(r.refFrames) / r.refWallS / kWindows : 0;
    const double floorRate = r.floorWallS > 0 ? double(r.floorFrames) / r.floorWallS / kWindows : 0;
    // The floor's bare threads are the witness of the streams: when they
    // too got fewer pictures than the stream's rate, the streams did not
    // come (a saturated simulator, or a machine too loaded to run it).
    const bool floorShort = withReference && r.floorWallS > 0 && floorRate < floor;
    bool ok = true;
    if (ours < floor && (r.camsimOursPct >= kSimulatorSaturatedPct || floorShort)) {
        std::printf("  NOT A RESULT: the decode threads got and decoded %.1f pictures a second each, of the stream's "
                    "%.0f, with the simulator at %.1f %% of a core%s\n",
                    ours, kStreamFps, r.camsimOursPct,
                    floorShort ? " and the floor short of the rate too: the streams did not come at their rate"
                               : " (saturated)");
        ok = false;
    } else if (ours < floor) {
        std::printf("  OURS FELL SHORT: the decode threads decoded %.1f pictures a second each, of the stream's "
                    "%.0f, with the simulator at %.1f %% of a core (below saturation) and the floor at %.1f\n",
                    ours, kStreamFps, r.camsimOursPct, floorRate);
    }
    if (ours >= floor && taken < floor) {
        std::printf("  OURS FELL SHORT: the decode threads decoded %.1f pictures a second each (the stream's "
                    "rate), the windows took only %.1f of them: the GUI side fell behind, not the simulator\n",
                    ours, taken);
    }
    if (withReference && r.floorWallS > 0 && floorRate < floor) {
        std::printf("  NOT A RESULT: the floor converted %.1f pictures a second per stream, of the stream's %.0f "
                    "(the simulator at %.1f %% of a core): the streams did not come at their rate\n",
                    floorRate, kStreamFps, r.camsimFloorPct);
        ok = false;
    } else if (withReference && r.floorWallS <= 0) {
        std::printf("  NOT A RESULT: the floor never converted steadily: no floor to set ours against\n");
        ok = false;
    }
    if (withReference && ref < floor) {
        if (r.refWallS > 0)
            std::printf("  NOT A RESULT: the reference decoded %.1f frames a second per stream, of the stream's %.0f "
                        "(the simulator at %.1f %% of a core): the streams did not come at their rate\n",
                        ref, kStreamFps, r.camsimRefPct);
        else
            std::printf("  NOT A RESULT: the reference never decoded steadily: no floor to set ours against\n");
        ok = false;
    }
    return ok;
}

void printMemory(const char* when)
{
    const struct mallinfo2 m = ::mallinfo2();
    std::printf("  %-44s RSS %7ld KiB (anonymous %ld, files %ld); allocator: %6.1f MB from the system in "
                "arenas, %6.1f MB of it free, %6.1f MB mapped apart\n",
                when, bench::statusField("VmRSS:"), bench::statusField("RssAnon:"), bench::statusField("RssFile:"),
                double(m.arena) / 1e6, double(m.fordblks) / 1e6, double(m.hblkhd) / 1e6);
}

// One mapping of /proc/self/smaps: its range, permissions, file and the
// resident and anonymous (private, written) KiB.
struct Mapping
{
    unsigned long start = 0, end = 0;
    std::string perms, path;
    long rssKiB = 0, anonKiB = 0;
};

std::vector<Mapping> readMappings()
{
    std::vector<Mapping> out;
    std::ifstream in("/proc/self/smaps");
    std::string line;
    while (std::getline(in, line)) {
        unsigned long a = 0, b = 0;
        char perms[8] = {};
        // A mapping's head starts with its range; a field's line with its name.
        if (std::sscanf(line.c_str(), "%lx-%lx %7s", &a, &b, perms) == 3) {
            Mapping m;
            m.start = a, m.end = b, m.perms = perms;
            // The path is the sixth field, if any.
            int field = 0;
            size_t i = 0;
            while (field < 5 && i < line.size()) {
                while (i < line.size() && line[i] != ' ')
                    ++i;
                while (i < line.size() && line[i] == ' ')
                    ++i;
                ++field;
            }
            m.path = i < line.size() ? line.substr(i) : std::string();
            out.push_back(m);
            continue;
        }
        if (out.empty())
            continue;
        long v = 0;
        if (std::sscanf(line.c_str(), "Rss: %ld kB", &v) == 1)
            out.back().rssKiB = v;
        else if (std::sscanf(line.c_str(), "Anonymous: %ld kB", &v) == 1)
            out.back().anonKiB = v;
    }
    return out;
}

// Resident memory by what holds it: the files mapped before the windows
// opened, those mapped since (FFmpeg's libraries and their codec
// libraries, loaded with the first stream), the main heap, the threads'
// stacks (a writable mapping right after its guard page), the other
// threads' allocator arenas (mappings aligned to the arenas' 64 MiB) and
// other anonymous mappings (large blocks mapped apart, Qt's and the
// display's shared images, the libraries' own).
struct MemoryKinds
{
    std::map<std::string, long> kib;
    std::map<std::string, int> count;
};

MemoryKinds memoryKinds(const std::set<std::string>& filesBefore)
{
    MemoryKinds k;
    const std::vector<Mapping> maps = readMappings();
    const unsigned long arenaAlign = 64ul << 20;
    for (size_t i = 0; i < maps.size(); ++i) {
        const Mapping& m = maps[i];
        std::string kind;
        if (!m.path.empty() && m.path[0] == '/') {
            kind = filesBefore.count(m.path) ? "files mapped before opening" : "files mapped since";
            if (m.anonKiB > 0) {
                k.kib[kind + ", written (relocations, data)"] += m.anonKiB;
            }
            k.kib[kind] += m.rssKiB - m.anonKiB;
            continue;
        }
        if (m.path == "[heap]")
            kind = "main heap";
        else if (m.path == "[stack]")
            kind = "main stack";
        else if (!m.path.empty())
            kind = "other (" + m.path + ")";
        else if (m.perms == "---p")
            kind = "guard and reserve";
        else if (m.start % arenaAlign == 0 && m.perms == "rw-p")
            kind = "thread arenas";
        else if (i > 0 && maps[i - 1].perms == "---p" && maps[i - 1].end == m.start &&
                 maps[i - 1].end - maps[i - 1].start <= 65536 && m.perms == "rw-p")
            kind = "thread stacks";
        else
            kind = "other anonymous";
        k.kib[kind] += m.rssKiB;
        k.count[kind] += 1;
    }
    return k;
}

std::set<std::string> mappedFiles()
{
    std::set<std::string> files;
    for (const Mapping& m : readMappings())
        if (!m.path.empty() && m.path[0] == '/')
            files.insert(m.path);
    return files;
}

void printMemoryKinds(const char* when, const MemoryKinds& before, const MemoryKinds& now)
{
    std::printf("  RSS by kind, %s (KiB; before opening in brackets; mappings):\n", when);
    std::set<std::string> keys;
    for (const auto& e : before.kib)
        keys.insert(e.first);
    for (const auto& e : now.kib)
        keys.insert(e.first);
    for (const std::string& key : keys) {
        const auto b = before.kib.find(key);
        const auto n = now.kib.find(key);
        const auto c = now.count.find(key);
        std::printf("    %-52s %8ld (%ld)%s\n", key.c_str(), n == now.kib.end() ? 0 : n->second,
                    b == before.kib.end() ? 0 : b->second,
                    c == now.count.end() ? "" : (" " + std::to_string(c->second)).c_str());
    }
}

// Idle windows: CPU (% of a core) over kIdleSeconds, the display server's,
// the RSS at the end.
constexpr int kIdleSeconds = 10;

struct IdleFigures
{
    double cpuPct = -1;
    double xPct = -1;
    long rssKiB = -1;
};

IdleFigures measureIdle(pid_t xServer)
{
    IdleFigures f;
    const double cpu0 = bench::processCpuS();
    const double x0 = cpuOf(xServer);
    const auto t0 = bench::Clock::now();
    bench::serveFor(kIdleSeconds * 1000);
    const double wall = bench::seconds(t0, bench::Clock::now());
    f.cpuPct = 100.0 * (bench::processCpuS() - cpu0) / wall;
    const double x1 = cpuOf(xServer);
    f.xPct = x0 >= 0 && x1 >= 0 ? 100.0 * (x1 - x0) / wall : -1;
    f.rssKiB = bench::statusField("VmRSS:");
    return f;
}

// The bare QtWidgets program beside this one, idle with 25 tiles in a window
// of the given size.
IdleFigures bareIdleFloor(const QSize& size)
{
    IdleFigures f;
    char self[4096];
    const ssize_t n = ::readlink("/proc/self/exe", self, sizeof self - 1);
    if (n <= 0)
        return f;
    self[n] = 0;
    std::string bare(self);
    bare = bare.substr(0, bare.rfind('/') + 1) + "bench_startup_bare";
    const std::string command = bare + " --idle-grid 25 " + std::to_string(size.width()) + "x" +
                                std::to_string(size.height()) + " " + std::to_string(kIdleSeconds) + " 2>/dev/null";
    std::FILE* p = ::popen(command.c_str(), "r");
    if (!p)
        return f;
    char line[256];
    while (std::fgets(line, sizeof line, p))
        std::sscanf(line, "idle_floor rss_kib=%ld cpu_pct=%lf", &f.rssKiB, &f.cpuPct);
    ::pclose(p);
    return f;
}

}  // namespace

int main(int argc, char** argv)
{
    std::string why;
    if (!bench::insideLabNetwork(why)) {
        std::printf("bench_live_view: skipped (%s); it runs only inside the test network:\n"
                    "  tools/lab/lab run --cameras 32 --rtsp 32 -- xvfb-run -a env QT_QPA_PLATFORM=xcb "
                    "build/bench/bench_live_view [seconds] [--main | --main-only] [--cycles N] [--allocator-default]\n",
                    why.c_str());
        return 0;
    }
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    int seconds = 60;
    bool mainToo = false;
    bool subToo = true;
    int cycles = 10;
    int pacerMs = 0;
    bool largeApart = true;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--allocator-default") == 0)
            largeApart = false;
        else if (std::strcmp(argv[i], "--pacer-ms") == 0 && i + 1 < argc)
            pacerMs = std::max(1, std::atoi(argv[++i]));
        else if (std::strcmp(argv[i], "--cycles") == 0 && i + 1 < argc)
            cycles = std::max(1, std::atoi(argv[++i]));
        else if (std::strcmp(argv[i], "--main") == 0)
            mainToo = true;
        else if (std::strcmp(argv[i], "--main-only") == 0)
            mainToo = true, subToo = false;
        else if (std::atoi(argv[i]) > 0)
            seconds = std::max(5, std::atoi(argv[i]));
    }

    // As the program starts (app/main.cpp), unless the run compares with
    // the allocator's own thresholds.
    if (largeApart)
        video::PlaceLargeBlocksApart();
    std::printf("allocator: %s\n", largeApart ? "blocks of 256 KiB and more mapped apart (as the program)"
                                              : "glibc's dynamic thresholds (--allocator-default)");
    QUIHelper::initMain(true);
    QApplication app(argc, argv);
    // --pacer-ms: the windows' paint period other than the program's.
    if (pacerMs > 0)
        PicturePaintPacer::SetPeriodMs(pacerMs);
    std::printf("the windows' paint period: %s\n",
                pacerMs > 0 ? (std::to_string(pacerMs) + " ms (--pacer-ms)").c_str()
                            : "the streams' (three quarters of the shortest frame interval)");
    // The view writes its layout to the settings: a throwaway file.
    QTemporaryDir settings;
    AppConfig::ConfigFile = settings.filePath(QStringLiteral("config.ini"));
    theApp.SetAuth(QStringLiteral("admin"), QStringLiteral("admin123"));
    QUIConfig::ReadUIConfig(0);
    std::vector<int> cameras;
    for (int i = 0; int(cameras.size()) < kWindows; ++i)
        if (i % 5 != 4)
            cameras.push_back(i);
    const pid_t xServer = bench::displayServerPid();

    const long rss0 = bench::statusField("VmRSS:");
    const int threads0 = bench::entries("/proc/self/task");
    const std::set<std::string> files0 = mappedFiles();
    // The view in its host, as the search tab opens it.
    FramelessWindow host;
    host.setWindowTitle(QStringLiteral("Video Window"));
    auto* view = new FormParamVideoView;
    host.setContent(view);
    host.resize(1900, 1040);
    view->GetVideoBox()->setVideoType(QStringLiteral("1_25"));
    view->GetVideoBox()->show_video(kWindows, 0);
    host.show();
    host.removeOptionBtn();
    if (!QTest::qWaitForWindowExposed(&host, 5000))
        std::printf("the window was not exposed within 5 s\n");
    std::vector<std::unique_ptr<bench::Watch>> watches;
    for (FFmpegWidgetContainer* c : view->windows())
        watches.push_back(std::make_unique<bench::Watch>(c->getVideoWiget()));
    bench::serveFor(500);

    // Before opening: the view shown with its 25 empty windows, as the user
    // sees it before the streams start. The memory after closing is held
    // against this.
    const long shownRss = bench::statusField("VmRSS:");
    const long shownAnon = bench::statusField("RssAnon:");
    const MemoryKinds shownKinds = memoryKinds(files0);
    FFmpegWidget* first = view->windows().first()->getVideoWiget();
    std::printf("live view: the program's view, 25 windows (video area %dx%d), cameras", first->width(),
                first->height());
    for (int c : cameras)
        std::printf(" %d", c);
    std::printf("; decoder %s; %d s per window; display server pid %d; at the start: %d threads, RSS %ld KiB; "
                "the view shown, before opening: RSS %ld KiB (anonymous %ld)\n",
                FormParamVideoView::DecoderName().toUtf8().constData(), seconds, int(xServer), threads0, rss0,
                shownRss, shownAnon);

    // Idle: the view shown with its 25 windows before any stream, as the
    // user has it open: this process's CPU and the display server's over
    // kIdleSeconds, and the RSS; the floor a bare QtWidgets program showing
    // a window of the host's size with 25 plain tiles
    // (bench_startup_bare --idle-grid), the same seconds.
    const IdleFigures idleBefore = measureIdle(xServer);
    const IdleFigures idleFloor = bareIdleFloor(host.size());
    std::printf("idle, 25 windows shown before opening, %d s: CPU %.3f %% of a core (X server %.3f %%), RSS %ld KiB; "
                "the floor (a bare QtWidgets window of %dx%d with 25 tiles, the same seconds): CPU %.3f %%, RSS %ld "
                "KiB; load %s\n",
                kIdleSeconds, idleBefore.cpuPct, idleBefore.xPct, idleBefore.rssKiB, host.width(), host.height(),
                idleFloor.cpuPct, idleFloor.rssKiB, LoadAverage().c_str());

    bool results = true;
    if (subToo) {
        const PhaseResult sub = runPhase(*view, watches, cameras, 2, seconds, xServer);
        printPhase("25 sub-streams (640x360, 25 fps)", sub);
        results = delivered(sub, true) && results;
    }
    if (mainToo) {
        const PhaseResult main = runPhase(*view, watches, cameras, 1, seconds, xServer);
        printPhase("25 main streams (1920x1080, 25 fps)", main);
        results = delivered(main, true) && results;
    }
    VideoFFmpeg::Instance()->stop();
    bench::serveFor(500);
    std::printf("\nafter closing: %d threads, RSS %ld KiB\n", bench::entries("/proc/self/task"),
                bench::statusField("VmRSS:"));

    // The last phase's windows opened and closed again, cycle after cycle
    // (each: every window's first picture, 2 s of playing, the close, 1 s):
    // what stays after a close, and whether it grows from cycle to cycle.
    const int stream = mainToo ? 1 : 2;
    // The headline is the RSS as a user sees it (top's RES, VmRSS), whole;
    // beside it the resident pages of FFmpeg's libraries (the files mapped
    // since the view was shown, and what of them was written), which stay
    // loaded once the first stream opened: the floor of what a close can
    // give back. The goal: no growth from cycle to cycle, the decode
    // threads' arenas given back.
    std::printf("\nmemory (the %s streams; RSS as top shows it; the view shown, before opening: %ld KiB)\n",
                mainToo ? "main" : "sub", shownRss);
    std::printf("  %-8s %14s %14s %22s %18s %s\n", "cycle", "playing KiB", "closed KiB", "of it FFmpeg's libraries",
                "thread arenas KiB", "windows with a picture");
    std::vector<long> closedRss;
    for (int c = 1; c <= cycles; ++c) {
        const PhaseResult again = runPhase(*view, watches, cameras, stream, 2, xServer, false);
        const MemoryKinds kinds = memoryKinds(files0);
        auto kibOf = [](const MemoryKinds& k, const char* key) {
            const auto it = k.kib.find(key);
            return it == k.kib.end() ? 0L : it->second;
        };
        auto kib = [&](const char* key) { return kibOf(kinds, key); };
        // The files mapped since the view was shown (the display's and
        // Qt's plugins came before it): FFmpeg's libraries and theirs.
        const char* since = "files mapped since";
        const char* sinceWritten = "files mapped since, written (relocations, data)";
        const long libraries =
            kib(since) + kib(sinceWritten) - kibOf(shownKinds, since) - kibOf(shownKinds, sinceWritten);
        closedRss.push_back(again.rssAfterCloseKiB);
        std::printf("  %-8d %14ld %14ld %22ld %18ld %d\n", c, again.rssKiB, again.rssAfterCloseKiB, libraries,
                    kib("thread arenas"), again.shown);
    }
    if (!closedRss.empty()) {
        const long last = closedRss.back();
        const long firstClose = closedRss.front();
        const long high = *std::max_element(closedRss.begin(), closedRss.end());
        const long low = *std::min_element(closedRss.begin(), closedRss.end());
        std::printf("  RSS 1 s after the close: %ld KiB after cycle 1, %ld KiB after cycle %d (range %ld-%ld); "
                    "growth from the first cycle to the last: %+ld KiB (goal: none beyond the cycles' scatter)\n",
                    firstClose, last, cycles, low, high, last - firstClose);
    }
    bench::serveFor(2000);
    printMemory("closed, 3 s later");
    const IdleFigures idleAfter = measureIdle(xServer);
    std::printf("  idle, the 25 windows closed after playing, %d s: CPU %.3f %% of a core (X server %.3f %%), RSS %ld "
                "KiB (the floor above: CPU %.3f %%, RSS %ld KiB)\n",
                kIdleSeconds, idleAfter.cpuPct, idleAfter.xPct, idleAfter.rssKiB, idleFloor.cpuPct,
                idleFloor.rssKiB);
    printMemoryKinds("closed, 3 s later, against the view shown before opening", shownKinds, memoryKinds(files0));
    ::malloc_trim(0);
    printMemory("after the bench's own malloc_trim(0)");
    std::printf("  threads after closing: %d (before opening: %d)\n", bench::entries("/proc/self/task"), threads0);
    if (!results)
        std::printf("\nFAILED: a phase measured the lab, not the program (above); its figures are not a "
                    "result\n");
    std::fflush(stdout);
    std::_Exit(results ? 0 : 3);
}
