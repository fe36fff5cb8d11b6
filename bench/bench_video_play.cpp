// The video player (FFmpegWidget with its decode thread) on a simulated
// camera's RTSP stream, against FFmpeg's own tools on the same stream in the
// same run:
//
//   flock /tmp/vantrel-lab.lock tools/lab/lab run --cameras 1 --rtsp 1 -- \
//     xvfb-run -a -s "-screen 0 1920x1080x24 -nolisten tcp" \
//     env QT_QPA_PLATFORM=xcb build/bench/bench_video_play [seconds [rounds [reconnects]]] \
//     [--image | --gl]
//
// 1. CPU: one 960x540 window playing the main stream (1920x1080, 25 fps) for
//    the given seconds (default 30), counted from its first picture: this
//    process's user + system time (getrusage) as % of one core, and per
//    thread (/proc/self/task/<id>/stat: the GUI thread paints, the decode
//    thread reads, decodes and converts, the decoder's own worker threads
//    decode); against `ffmpeg -threads 1 -rtsp_transport tcp -i <url> -an
//    -f null -` in its steady state: started and left to probe the stream
//    and decode steadily (2 s after its first frame, its rate over the last
//    second within 15 % of the second before; frames from `-progress`), then
//    its CPU (/proc/<pid>/stat) and decoded frames sampled at the start and
//    the end of a window of the same seconds. The ratio compares the CPU
//    per decoded picture (ours: the pictures the decode thread handed to
//    the window, taken or replaced in the mailbox) and, beside it, the CPU
//    over the window; the display server's CPU (the Xvfb of this display)
//    over our window is given apart.
//    Both ways of drawing, one after the other (--image or --gl: one of
//    them): the decode thread converting each picture to the window's size
//    (the image path), and the OpenGL renderer drawing the decoded frame
//    (under Xvfb that is Mesa's software rasteriser, so the OpenGL figure
//    there is the fallback's, not a graphics card's). Where the time goes:
//    the conversion of one picture (a 1920x1080 YUV 4:2:0 picture to BGRA
//    at the window's size through PictureConverter with the fast filter,
//    as the decode thread converts) is timed on its own and multiplied by
//    the pictures shown, and set against swscale's one-step conversion
//    (its scaled path straight to BGRA) for a few sizes; the pictures the
//    window took and those replaced in its mailbox before it could.
// 2. Time to the first picture (median of the rounds, default 10): ours
//    from open() until the widget painted the first picture (the paint
//    event of its drawing surface after the first delivered picture);
//    ffplay `-fflags nobuffer -an -rtsp_transport tcp -vf showinfo` from
//    its start until its showinfo filter reports the first picture (the
//    picture has left the decoder and goes to the display queue); ffplay is
//    then killed. `-t 0.04 -autoexit` (one frame, then exit) cannot be
//    used on this stream: the camera's time stamps start at 2 s, so ffplay
//    counts every packet outside the 0.04 s it was asked to play, shows
//    nothing and never reaches an end of file. Once more with the player's
//    own probing limits (-probesize 50000 -analyzeduration 100000), since
//    ffplay's default probing takes seconds. Its process start-up is
//    included, ours is not (the widget exists before open()). And `ffmpeg
//    -frames:v 1 -f null -` from start to exit (no display at all; its
//    default probing of up to 5 s included).
// 3. Memory: RSS after the first open (playing 3 s) and after the given
//    reconnects (default 100: open, first picture, close), and the threads
//    and open descriptors before and after.
//
// Only inside the test network: anywhere else it prints "skipped" and exits 0.
#include "bench_util.h"
#include "lab_util.h"
#include "video_bench_util.h"

#include "video/ffmpegthread.h"
#include "video/ffmpegwidget.h"
#include "video/pictureconverter.h"
#include "video/picturemailbox.h"
#include "video/rtspurlconfig.h"

extern "C" {
#include <libavutil/frame.h>
#include <libavutil/pixfmt.h>
#include <libswscale/swscale.h>
}

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEvent>
#include <QImage>
#include <QTest>

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

namespace {

// ---------------------------------------------------------------------------
// The conversion of one picture, alone

// A YUV 4:2:0 picture of this size with a pattern in every plane.
AVFrame* PatternFrame(int width, int height)
{
    AVFrame* frame = ::av_frame_alloc();
    frame->format = AV_PIX_FMT_YUV420P;
    frame->width = width;
    frame->height = height;
    if (::av_frame_get_buffer(frame, 0) < 0) {
        ::av_frame_free(&frame);
        return nullptr;
    }
    for (int p = 0; p < 3; ++p) {
        const int w = p ? width / 2 : width, h = p ? height / 2 : height;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                frame->data[p][y * frame->linesize[p] + x] = uint8_t((x * 7) ^ (y * 3) ^ (p << 6));
    }
    return frame;
}

// As the decode thread converts (PictureConverter, fast filter): a
// picture of width x height to the shown size, the median of the rounds.
double conversionUs(int width, int height, int outWidth, int outHeight, int rounds)
{
    AVFrame* frame = PatternFrame(width, height);
    if (!frame)
        return -1;
    PictureConverter converter;
    QImage image = PictureConverter::MakeImage(QSize(outWidth, outHeight));
    std::vector<double> times;
    for (int r = 0; r < rounds && !image.isNull(); ++r) {
        const auto a = bench::Clock::now();
        if (!converter.convert(frame, &image, PictureConverter::Filter::Fast))
            break;
        times.push_back(bench::seconds(a, bench::Clock::now()) * 1e6);
    }
    ::av_frame_free(&frame);
    return times.empty() ? -1 : bench::median(times);
}

// The reference: swscale's scaled path straight to BGRA in one step (fast
// bilinear, an even width written, every second, fourth or eighth line read
// of a picture shown at half its height or less), as the player converted
// before the two steps.
double oneStepUs(int width, int height, int outWidth, int outHeight, int rounds)
{
    AVFrame* frame = PatternFrame(width, height);
    if (!frame)
        return -1;
    outWidth = (outWidth + 1) & ~1;
    int step = 1;
    while (step < 8 && height / (step * 2) >= outHeight)
        step *= 2;
    SwsContext* sws = ::sws_getContext(width, height / step, AV_PIX_FMT_YUV420P, outWidth, outHeight,
                                       AV_PIX_FMT_BGRA, SWS_FAST_BILINEAR, nullptr, nullptr, nullptr);
    std::vector<uint8_t> bgra(std::size_t(outWidth) * outHeight * 4);
    const int srcStride[4] = {frame->linesize[0] * step, frame->linesize[1] * step, frame->linesize[2] * step, 0};
    uint8_t* dst[4] = {bgra.data(), nullptr, nullptr, nullptr};
    const int dstStride[4] = {outWidth * 4, 0, 0, 0};
    std::vector<double> times;
    for (int r = 0; sws && r < rounds; ++r) {
        const auto a = bench::Clock::now();
        ::sws_scale(sws, frame->data, srcStride, 0, height / step, dst, dstStride);
        times.push_back(bench::seconds(a, bench::Clock::now()) * 1e6);
    }
    ::sws_freeContext(sws);
    ::av_frame_free(&frame);
    return times.empty() ? -1 : bench::median(times);
}

using bench::ChildRun;
std::string loadAverage()
{
    std::ifstream in("/proc/loadavg");
    std::string a, b, c;
    in >> a >> b >> c;
    return a + " " + b + " " + c;
}

using bench::entries;
using bench::runChild;
using bench::serveFor;
using bench::serveUntil;
using bench::threadsCpu;
using bench::Watch;

}  // namespace

int main(int argc, char** argv)
{
    std::string why;
    if (!bench::insideLabNetwork(why)) {
        std::printf("bench_video_play: skipped (%s); it runs only inside the test network:\n"
                    "  tools/lab/lab run --cameras 1 --rtsp 1 -- xvfb-run -a env QT_QPA_PLATFORM=xcb "
                    "build/bench/bench_video_play\n",
                    why.c_str());
        return 0;
    }
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    std::vector<int> numbers;
    std::vector<int> modes = {FFmpegWidget::RenderImage, FFmpegWidget::RenderOpenGL};
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--image") == 0)
            modes = {FFmpegWidget::RenderImage};
        else if (std::strcmp(argv[i], "--gl") == 0)
            modes = {FFmpegWidget::RenderOpenGL};
        else
            numbers.push_back(std::atoi(argv[i]));
    }
    const int seconds = numbers.size() > 0 ? std::max(5, numbers[0]) : 30;
    const int rounds = numbers.size() > 1 ? std::max(1, numbers[1]) : 10;
    const int reconnects = numbers.size() > 2 ? std::max(1, numbers[2]) : 100;

    QApplication app(argc, argv);
    const QString url = BuildStreamUrl(QStringLiteral("admin"), QStringLiteral("admin123"),
                                       QString::fromStdString(bench::cameraIp(0)), 554, 1, 1);
    const std::string urlText = url.toStdString();
    std::printf("stream: camera 0, main stream (1920x1080, 25 fps), RTSP over TCP; %d s, %d rounds, "
                "%d reconnects\n",
                seconds, rounds, reconnects);

    const int threads0 = entries("/proc/self/task");
    const int fds0 = entries("/proc/self/fd");

    FFmpegWidget widget;
    widget.resize(960, 540);
    widget.setUrl(url);
    widget.setHardware(QStringLiteral("none"));
    widget.setTransport(QStringLiteral("tcp"));
    widget.setFillImage(true);
    widget.setRenderMode(modes.front());
    widget.show();
    Watch watch(&widget);
    QTest::qWaitForWindowExposed(&widget, 5000);

    // -- 3 (first part). The first open; memory after 3 s of playing.
    const long rssBefore = bench::statusField("VmRSS:");
    widget.open();
    if (!serveUntil([&] { return watch.paintedAfterPicture; }, 20000)) {
        std::printf("no picture within 20 s: the player does not play here\n");
        return 1;
    }
    serveFor(3000);
    const long rssFirst = bench::statusField("VmRSS:");
    const int threadsPlaying = entries("/proc/self/task");
    widget.close();
    serveFor(200);
    const int threadsClosed = entries("/proc/self/task");
    const int fdsClosed = entries("/proc/self/fd");

    // -- 1. CPU of one window against ffmpeg, in the same run, for each way
    // of drawing.
    double refPct = -1, refCpuS = 0, refWallS = 0, refSteadyS = -1;
    long refFrames = 0;
    std::string refLoad;
    const pid_t xServer = bench::displayServerPid();
    for (int mode : modes) {
        widget.setRenderMode(mode);
        watch.reset();
        widget.open();
        serveUntil([&] { return watch.paintedAfterPicture; }, 20000);
        const long pictures0 = watch.pictures;
        const qint64 dropped0 = widget.getThread()->mailbox()->dropped();
        const std::string load0 = loadAverage();
        const auto threadsBefore = threadsCpu();
        const double x0 = xServer > 0 ? bench::pidCpuS(xServer) : -1;
        const double cpu0 = bench::processCpuS();
        const auto t0 = bench::Clock::now();
        serveFor(seconds * 1000);
        const double wall = bench::seconds(t0, bench::Clock::now());
        const double cpu = bench::processCpuS() - cpu0;
        const double x1 = xServer > 0 ? bench::pidCpuS(xServer) : -1;
        const double xPct = x0 >= 0 && x1 >= 0 ? 100.0 * (x1 - x0) / wall : -1;
        const std::string load1 = loadAverage();
        const auto threadsAfter = threadsCpu();
        const long shown = watch.pictures - pictures0;
        const bool gl = widget.getOpenGLPictures();
        const qint64 dropped = widget.getThread()->mailbox()->dropped() - dropped0;
        widget.close();
        serveFor(200);

        if (refPct < 0) {
            // The reference in its steady state, over as many seconds.
            bench::SteadyReference ref;
            const auto started = bench::Clock::now();
            ref.start({{"ffmpeg", "-nostdin", "-v", "error", "-threads", "1", "-rtsp_transport", "tcp", "-i",
                        urlText, "-an", "-f", "null", "-"}});
            if (ref.waitSteady(2.0, 60.0)) {
                refSteadyS = bench::seconds(started, bench::Clock::now());
                const std::string r0 = loadAverage();
                const bench::SteadyReference::Sample a = ref.sample();
                ref.pumpFor(double(seconds));
                const bench::SteadyReference::Sample b = ref.sample();
                refWallS = bench::seconds(a.at, b.at);
                refCpuS = b.cpuS - a.cpuS;
                refFrames = b.frames - a.frames;
                refPct = 100.0 * refCpuS / refWallS;
                refLoad = r0 + " -> " + loadAverage();
            } else {
                std::printf("   the reference did not decode steadily within 60 s\n");
            }
        }
        const double oursPct = 100.0 * cpu / wall;
        const long decoded = shown + long(dropped);
        const double oursPerPicture = decoded > 0 ? 1e3 * cpu / double(decoded) : -1;
        const double refPerFrame = refFrames > 0 ? 1e3 * refCpuS / double(refFrames) : -1;
        std::printf("\n1. CPU, one window playing the main stream, %s\n",
                    gl ? "OpenGL renderer drawing the decoded frames" : "pictures converted to the window's size");
        std::printf("   ours:   %.1f %% of a core (%.2f s CPU in %.1f s), %ld pictures taken (%.1f/s), %lld "
                    "replaced in the mailbox, %.2f ms CPU per picture; load %s -> %s\n",
                    oursPct, cpu, wall, shown, double(shown) / wall, (long long)dropped, oursPerPicture,
                    load0.c_str(), load1.c_str());
        std::printf("   display server (Xvfb) over our window: %.1f %% of a core\n", xPct);
        std::printf("   ffmpeg -threads 1 ... -f null, steady state: %.1f %% of a core (%.2f s CPU in %.1f s, %ld "
                    "frames, %.1f/s, %.2f ms CPU per frame; steady %.1f s after its start; load %s)\n",
                    refPct, refCpuS, refWallS, refFrames, refWallS > 0 ? double(refFrames) / refWallS : -1.0,
                    refPerFrame, refSteadyS, refLoad.c_str());
        std::printf("   ratio ours / ffmpeg, CPU per decoded picture: %.2f (target at most 1.3); CPU over the "
                    "window: %.2f; ours + display server: %.2f\n",
                    refPerFrame > 0 ? oursPerPicture / refPerFrame : -1.0, refPct > 0 ? oursPct / refPct : -1.0,
                    refPct > 0 && xPct >= 0 ? (oursPct + xPct) / refPct : -1.0);
        std::printf("   by thread name (%% of a core over the window; threads):\n");
        const pid_t self = ::getpid();
        std::map<std::string, std::pair<double, int>> byName;
        for (const auto& [tid, after] : threadsAfter) {
            const auto before = threadsBefore.find(tid);
            const double used = after.cpuS - (before == threadsBefore.end() ? 0.0 : before->second.cpuS);
            auto& slot = byName[tid == self ? "(GUI) " + after.name : after.name];
            slot.first += used;
            slot.second += 1;
        }
        for (const auto& [name, use] : byName)
            if (use.first >= 0.002 * wall)
                std::printf("     %-24s %5.1f %%  (%d)\n", name.c_str(), 100.0 * use.first / wall, use.second);
        if (!gl) {
            const QSize target(widget.width() - 1, widget.height() - 1);
            const double convUs = conversionUs(1920, 1080, target.width(), target.height(), 50);
            std::printf("   conversion alone: %.0f us per 1920x1080 picture to %dx%d, x %.1f pictures/s = %.1f %% of "
                        "a core\n",
                        convUs, target.width(), target.height(), double(shown) / wall,
                        convUs * double(shown) / wall / 1e4);
            // The conversion against swscale's one step, each size measured
            // both ways one after the other: the window's, an exact half, a
            // live-view cell's sub-stream.
            const struct
            {
                int width, height, outWidth, outHeight;
            } sizes[] = {{1920, 1080, target.width(), target.height()},
                         {1920, 1080, 960, 540},
                         {640, 360, 378, 206},
                         {640, 360, 366, 206}};
            for (const auto& z : sizes) {
                const double two = conversionUs(z.width, z.height, z.outWidth, z.outHeight, 50);
                const double one = oneStepUs(z.width, z.height, z.outWidth, z.outHeight, 50);
                std::printf("   conversion %dx%d to %dx%d: %.0f us, swscale in one step %.0f us: %.2f\n", z.width,
                            z.height, z.outWidth, z.outHeight, two, one, one > 0 ? two / one : 0.0);
            }
        }
    }
    widget.setRenderMode(modes.front());

    // -- 2. Time to the first picture.
    {
        std::vector<double> ours, ffplay, ffplayProbe, ffmpegFirst;
        for (int r = 0; r < rounds; ++r) {
            watch.reset();
            const auto a = bench::Clock::now();
            widget.open();
            if (serveUntil([&] { return watch.paintedAfterPicture; }, 20000))
                ours.push_back(bench::seconds(a, watch.paintedAt) * 1000);
            widget.close();
            serveFor(100);
            // ffplay's first picture is the first line of the showinfo
            // filter, which sees each picture after decoding, just before
            // it is queued for display; then it is killed (see the top).
            const ChildRun p = runChild({"ffplay", "-v", "verbose", "-nostats", "-fflags", "nobuffer", "-an",
                                         "-rtsp_transport", "tcp", "-vf", "showinfo", urlText},
                                        30, "n:   0");
            if (p.markerS > 0)
                ffplay.push_back(p.markerS * 1000);
            // The same with the player's own probing limits (50000 bytes,
            // 0.1 s).
            const ChildRun q = runChild({"ffplay", "-v", "verbose", "-nostats", "-fflags", "nobuffer", "-an",
                                         "-probesize", "50000", "-analyzeduration", "100000", "-rtsp_transport",
                                         "tcp", "-vf", "showinfo", urlText},
                                        30, "n:   0");
            if (q.markerS > 0)
                ffplayProbe.push_back(q.markerS * 1000);
            else
                std::printf("   ffplay round %d: no first picture (%.1f s, status %d)\n", r, p.wallS, p.status);
            const ChildRun m = runChild({"ffmpeg", "-nostdin", "-v", "error", "-fflags", "nobuffer",
                                         "-rtsp_transport", "tcp", "-i", urlText, "-an", "-frames:v", "1", "-f",
                                         "null", "-"},
                                        30);
            if (m.status == 0)
                ffmpegFirst.push_back(m.wallS * 1000);
            else
                std::printf("   ffmpeg round %d: status %d after %.1f s\n", r, m.status, m.wallS);
        }
        const double o = bench::median(ours), f = bench::median(ffplay), m = bench::median(ffmpegFirst);
        std::printf("\n2. open() to the first painted picture, median of %d\n", rounds);
        std::printf("   ours:   %.0f ms (%zu of %d rounds showed a picture)\n", o, ours.size(), rounds);
        std::printf("   ffplay -fflags nobuffer -an -vf showinfo, start to its first picture: %.0f ms (%zu ok)\n", f,
                    ffplay.size());
        const double q = bench::median(ffplayProbe);
        std::printf("   the same with -probesize 50000 -analyzeduration 100000 (the player's probing): %.0f ms "
                    "(%zu ok), ours / it: %.2f\n",
                    q, ffplayProbe.size(), q > 0 ? o / q : -1.0);
        std::printf("   ffmpeg -frames:v 1 -f null, start to exit: %.0f ms (%zu ok)\n", m, ffmpegFirst.size());
        std::printf("   ratio ours / ffplay: %.2f, ours / ffmpeg: %.2f\n", f > 0 ? o / f : -1.0, m > 0 ? o / m : -1.0);
    }

    // -- 3. Reconnects.
    {
        int shown = 0;
        const auto a = bench::Clock::now();
        for (int i = 0; i < reconnects; ++i) {
            watch.reset();
            widget.open();
            if (serveUntil([&] { return watch.pictures > 0; }, 20000))
                ++shown;
            widget.close();
        }
        const double took = bench::seconds(a, bench::Clock::now());
        serveFor(500);
        const long rssAfter = bench::statusField("VmRSS:");
        std::printf("\n3. memory and resources over %d reconnects (open, first picture, close; %d showed a "
                    "picture; %.1f s)\n",
                    reconnects, shown, took);
        std::printf("   RSS before the first open %ld KiB, after it (3 s playing) %ld KiB, after the reconnects "
                    "%ld KiB: %+ld KiB (%.2f x the first open's)\n",
                    rssBefore, rssFirst, rssAfter, rssAfter - rssFirst,
                    rssFirst > 0 ? double(rssAfter) / double(rssFirst) : -1.0);
        std::printf("   threads: %d at start, %d playing, %d after the first close, %d now\n", threads0,
                    threadsPlaying, threadsClosed, entries("/proc/self/task"));
        std::printf("   open descriptors: %d at start, %d after the first close, %d now\n", fds0, fdsClosed,
                    entries("/proc/self/fd"));
    }
    return 0;
}
