// The video player (FFmpegWidget with its decode thread) on a simulated
// camera's RTSP stream, against FFmpeg's own tools on the same stream in the
// same run:
//
//   flock /tmp/vantrel-lab.lock tools/lab/lab run --cameras 1 --rtsp 1 -- \
//     xvfb-run -a -n 5 -s "-screen 0 1920x1080x24 -nolisten tcp" \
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
//    On the image path, the players a user would start instead, each in a
//    960x540 window on the same display server, measured as the reference
//    is (steady first, then the same seconds), each decoding with one
//    thread as ours does: `ffplay -an -threads 1 -rtsp_transport
//    tcp -x 960 -y 540` (SDL's software renderer and no OpenGL window
//    surface, SDL_RENDER_DRIVER=software SDL_FRAMEBUFFER_ACCELERATION=0:
//    under Xvfb SDL's OpenGL would be Mesa's software rasteriser, whose
//    compiled shaders took a third of ffplay's CPU) and `mpv --no-config
//    --hwdec=no --vd-lavc-threads=1 --vo=x11 --no-audio --geometry=960x540`, each scaling as
//    ours does (the exact half by area averaging, kPlayerScale, before its
//    output, which then scales nothing), and only on a display numbered
//    below 10 (mpv's X11 output takes any other for a remote one and never
//    uses shared memory, where ours does; its log tells which); their CPU
//    (/proc/<pid>/stat, every thread), the display server's beside it, and
//    the pictures they displayed: the stream's 25 a second over the media
//    time they played (ffplay's clock in its status line, mpv's time-pos
//    through its IPC socket) less the pictures they dropped (ffplay's fd=,
//    mpv's frame-drop-count and decoder-frame-drop-count). Ours is set
//    against each per displayed picture (ours: the pictures the window
//    painted, paint events of its drawing surface; the pictures it took
//    are printed beside them).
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
#include <sys/socket.h>
#include <sys/un.h>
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

// ---------------------------------------------------------------------------
// The players a user would start instead

constexpr double kStreamFps = 25.0;

// The players' scaling, as ours does it: the 1920x1080 picture to the
// 960x540 window at its exact half by area averaging (ours takes 2 x 2
// means), before the players' own conversion to the screen's format, which
// then scales nothing.
constexpr const char* kPlayerScale = "scale=960:540:flags=area";

// The X display's number from DISPLAY (":5", ":5.0"), -1 without one.
int displayNumber()
{
    const char* display = std::getenv("DISPLAY");
    const char* colon = display ? std::strrchr(display, ':') : nullptr;
    return colon && colon[1] >= '0' && colon[1] <= '9' ? std::atoi(colon + 1) : -1;
}

// A player running in a window of its own, with what it reported so far.
class Player
{
public:
    struct Sample
    {
        bool ok = false;
        double cpuS = 0;      // the player, every thread
        double mediaS = 0;    // media time played
        long dropped = 0;     // pictures dropped
        bench::Clock::time_point at;
    };

    ~Player() { stop(); }

    bool startFfplay(const std::string& url)
    {
        m_kind = Kind::Ffplay;
        // One decoding thread, as ours decodes a 1080p stream (-threads is
        // the decoder's option here).
        return spawn({"ffplay", "-hide_banner", "-loglevel", "error", "-stats", "-an", "-threads", "1",
                      "-rtsp_transport", "tcp", "-x", "960", "-y", "540", "-vf", kPlayerScale, "-window_title", "ffplay", url},
                     {"SDL_RENDER_DRIVER=software", "SDL_FRAMEBUFFER_ACCELERATION=0", "SDL_AUDIODRIVER=dummy"});
    }

    bool startMpv(const std::string& url)
    {
        m_kind = Kind::Mpv;
        m_socket = "/tmp/vantrel-bench-mpv-" + std::to_string(::getpid()) + ".sock";
        m_log = "/tmp/vantrel-bench-mpv-" + std::to_string(::getpid()) + ".log";
        ::unlink(m_socket.c_str());
        ::unlink(m_log.c_str());
        return spawn({"mpv", "--no-config", "--hwdec=no", "--vd-lavc-threads=1", "--vo=x11", "--no-audio",
                      "--geometry=960x540",
                      std::string("--vf=lavfi=[") + kPlayerScale + "]", "--rtsp-transport=tcp", "--really-quiet",
                      "--log-file=" + m_log, "--input-ipc-server=" + m_socket, url},
                     {});
    }

    // mpv's X11 output: whether it could put its pictures through shared
    // memory. It takes a display numbered 10 or more for a remote one
    // ("=> remote display" in its log) and then never uses shared memory
    // ("Not using SHM"). 1 local, 0 not, -1 when its log does not tell.
    int mpvUsedShm() const
    {
        std::ifstream in(m_log);
        std::string line;
        int local = -1;
        while (std::getline(in, line)) {
            if (line.find("Not using SHM") != std::string::npos
                || line.find("Shared memory not supported") != std::string::npos
                || line.find("=> remote display") != std::string::npos)
                return 0;
            if (line.find("=> local display") != std::string::npos)
                local = 1;
        }
        return local;
    }

    // Waits until the player has played settleS of media time; false when it
    // ended or did not within boundS.
    bool waitPlaying(double settleS, double boundS)
    {
        const auto deadline = bench::Clock::now() + std::chrono::duration<double>(boundS);
        while (bench::Clock::now() < deadline) {
            const Sample s = sample();
            if (s.ok && s.mediaS >= settleS)
                return true;
            if (!alive())
                return false;
            ::usleep(100000);
        }
        return false;
    }

    Sample sample()
    {
        Sample s;
        s.at = bench::Clock::now();
        s.cpuS = bench::pidCpuS(m_pid);
        if (s.cpuS < 0)
            return s;
        if (m_kind == Kind::Ffplay) {
            pumpStatus();
            s.ok = m_clockS > 0;
            s.mediaS = m_clockS;
            s.dropped = m_dropped;
        } else {
            double t = 0, vo = 0, dec = 0;
            s.ok = mpvProperty("time-pos", &t) && mpvProperty("frame-drop-count", &vo)
                   && mpvProperty("decoder-frame-drop-count", &dec);
            s.mediaS = t;
            s.dropped = long(vo + dec);
        }
        return s;
    }

    // Keeps the player's status pipe from filling while time passes.
    void pumpFor(double seconds)
    {
        const auto end = bench::Clock::now() + std::chrono::duration<double>(seconds);
        while (bench::Clock::now() < end) {
            if (m_kind == Kind::Ffplay)
                pumpStatus();
            ::usleep(50000);
        }
    }

    bool alive() const { return m_pid > 0 && ::kill(m_pid, 0) == 0 && bench::pidCpuS(m_pid) >= 0; }

    void stop()
    {
        if (m_pid > 0) {
            ::kill(m_pid, SIGKILL);
            int status = 0;
            ::waitpid(m_pid, &status, 0);
            m_pid = -1;
        }
        if (m_fd >= 0)
            ::close(m_fd), m_fd = -1;
        if (m_ipc >= 0)
            ::close(m_ipc), m_ipc = -1;
        if (!m_socket.empty())
            ::unlink(m_socket.c_str());
    }

    // After stop(): the player's log, if it kept one.
    void removeLog()
    {
        if (!m_log.empty())
            ::unlink(m_log.c_str());
    }

private:
    enum class Kind { Ffplay, Mpv };

    bool spawn(const std::vector<std::string>& argv, const std::vector<std::string>& extraEnv)
    {
        std::vector<char*> args;
        for (const std::string& a : argv)
            args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        std::vector<std::string> envText(extraEnv);
        for (char** e = environ; *e; ++e)
            envText.push_back(*e);
        std::vector<char*> env;
        for (std::string& e : envText)
            env.push_back(&e[0]);
        env.push_back(nullptr);
        int fds[2] = {-1, -1};
        if (::pipe2(fds, O_CLOEXEC) != 0)
            return false;
        posix_spawn_file_actions_t actions;
        ::posix_spawn_file_actions_init(&actions);
        ::posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
        ::posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        ::posix_spawn_file_actions_adddup2(&actions, fds[1], 2);
        const int rc = ::posix_spawnp(&m_pid, args[0], &actions, nullptr, args.data(), env.data());
        ::posix_spawn_file_actions_destroy(&actions);
        ::close(fds[1]);
        if (rc != 0) {
            m_pid = -1;
            ::close(fds[0]);
            return false;
        }
        m_fd = fds[0];
        ::fcntl(m_fd, F_SETFL, ::fcntl(m_fd, F_GETFL) | O_NONBLOCK);
        return true;
    }

    // ffplay's status line: "<clock> M-V: <diff> fd=<dropped> aq=... vq=...",
    // rewritten after a carriage return.
    void pumpStatus()
    {
        char buffer[4096];
        ssize_t n;
        while (m_fd >= 0 && (n = ::read(m_fd, buffer, sizeof buffer)) > 0)
            m_text.append(buffer, std::size_t(n));
        std::size_t end;
        while ((end = m_text.find_first_of("\r\n")) != std::string::npos) {
            const std::string line = m_text.substr(0, end);
            m_text.erase(0, end + 1);
            const std::size_t fd = line.find("fd=");
            if (fd == std::string::npos || line.find("M-V:") == std::string::npos)
                continue;
            const double clock = std::atof(line.c_str());
            if (clock > 0)
                m_clockS = clock;
            m_dropped = std::atol(line.c_str() + fd + 3);
        }
    }

    // A property of mpv through its JSON IPC socket, as a number.
    bool mpvProperty(const char* name, double* value)
    {
        if (m_ipc < 0) {
            m_ipc = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
            sockaddr_un address{};
            address.sun_family = AF_UNIX;
            std::snprintf(address.sun_path, sizeof address.sun_path, "%s", m_socket.c_str());
            if (::connect(m_ipc, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
                ::close(m_ipc);
                m_ipc = -1;
                return false;
            }
        }
        const int id = ++m_request;
        const std::string request = std::string("{\"command\":[\"get_property\",\"") + name
                                    + "\"],\"request_id\":" + std::to_string(id) + "}\n";
        if (::write(m_ipc, request.data(), request.size()) != ssize_t(request.size()))
            return false;
        const std::string tag = "\"request_id\":" + std::to_string(id);
        const auto deadline = bench::Clock::now() + std::chrono::seconds(2);
        while (bench::Clock::now() < deadline) {
            std::size_t end;
            while ((end = m_ipcText.find('\n')) != std::string::npos) {
                const std::string line = m_ipcText.substr(0, end);
                m_ipcText.erase(0, end + 1);
                if (line.find(tag) == std::string::npos)
                    continue;
                const std::size_t data = line.find("\"data\":");
                if (data == std::string::npos || line.find("\"error\":\"success\"") == std::string::npos)
                    return false;
                *value = std::atof(line.c_str() + data + 7);
                return true;
            }
            pollfd p{m_ipc, POLLIN, 0};
            if (::poll(&p, 1, 100) != 1)
                continue;
            char buffer[4096];
            const ssize_t n = ::read(m_ipc, buffer, sizeof buffer);
            if (n <= 0)
                return false;
            m_ipcText.append(buffer, std::size_t(n));
        }
        return false;
    }

    Kind m_kind = Kind::Ffplay;
    pid_t m_pid = -1;
    int m_fd = -1;
    std::string m_text;
    double m_clockS = 0;
    long m_dropped = 0;
    std::string m_socket;
    std::string m_log;
    int m_ipc = -1;
    std::string m_ipcText;
    int m_request = 0;
};

struct PlayerResult
{
    bool ok = false;
    double pct = -1, cpuS = 0, wallS = 0, xPct = -1;
    double shown = 0;   // pictures displayed over the window
    long dropped = 0;
    int shm = -1;       // mpv: its pictures through shared memory (1), not (0), unknown (-1)
};

// One player in its steady state (6 s of media time reached), over `seconds`.
PlayerResult measurePlayer(bool mpv, const std::string& url, int seconds, pid_t xServer)
{
    PlayerResult r;
    Player player;
    if (!(mpv ? player.startMpv(url) : player.startFfplay(url)) || !player.waitPlaying(6.0, 60.0))
        return r;
    const double x0 = xServer > 0 ? bench::pidCpuS(xServer) : -1;
    const Player::Sample a = player.sample();
    player.pumpFor(double(seconds));
    const Player::Sample b = player.sample();
    const double x1 = xServer > 0 ? bench::pidCpuS(xServer) : -1;
    player.stop();
    if (mpv)
        r.shm = player.mpvUsedShm();
    player.removeLog();
    if (!a.ok || !b.ok)
        return r;
    r.ok = true;
    r.wallS = bench::seconds(a.at, b.at);
    r.cpuS = b.cpuS - a.cpuS;
    r.pct = 100.0 * r.cpuS / r.wallS;
    r.xPct = x0 >= 0 && x1 >= 0 ? 100.0 * (x1 - x0) / r.wallS : -1;
    r.dropped = b.dropped - a.dropped;
    r.shown = (b.mediaS - a.mediaS) * kStreamFps - double(r.dropped);
    return r;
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
    widget.updatePlayerSettings([&url](PlayerSettings& s) {
        s.url = url;
        s.hardware = QStringLiteral("none");
        s.transport = QStringLiteral("tcp");
    });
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
        const long painted0 = watch.painted();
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
        const long painted = watch.painted() - painted0;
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
            // The players a user would start instead, in a window of the
            // same size on the same display server.
            // Ours by the pictures painted (paint events of the window's
            // drawing surface after its first picture), as the players count
            // the pictures they displayed; the pictures taken beside it.
            const double oursPerShown = painted > 0 ? 1e3 * cpu / double(painted) : -1;
            std::printf("   ours per picture painted: %.2f ms (%ld painted, %.1f/s; %ld taken, %.1f/s); with the "
                        "display server: %.2f ms\n",
                        oursPerShown, painted, double(painted) / wall, shown, double(shown) / wall,
                        painted > 0 && xPct >= 0 ? (cpu + xPct * wall / 100.0) * 1e3 / double(painted) : -1.0);
            double best = -1;
            // mpv takes a display numbered 10 or more for a remote one and
            // then sends every picture through the socket, where ours uses
            // the server's shared memory: no like-for-like race there.
            const int display = displayNumber();
            if (display < 0 || display >= 10)
                std::printf("   players not run: display %s is numbered 10 or more (or unknown), where mpv's X11 "
                            "output never uses shared memory; run under xvfb-run -n 5 (a display below 10)\n",
                            std::getenv("DISPLAY") ? std::getenv("DISPLAY") : "(none)");
            else
                std::printf("   players on display :%d, scaled as ours (-vf %s)\n", display, kPlayerScale);
            for (const bool mpv : {false, true}) {
                if (display < 0 || display >= 10)
                    break;
                const char* name = mpv ? "mpv --hwdec=no --vd-lavc-threads=1 --vo=x11" : "ffplay -threads 1 (SDL software renderer)";
                const PlayerResult p = measurePlayer(mpv, urlText, seconds, xServer);
                if (!p.ok) {
                    std::printf("   %s: did not play steadily within 60 s\n", name);
                    continue;
                }
                if (mpv)
                    std::printf("   mpv's X11 output, shared memory: %s\n",
                                p.shm == 1 ? "yes (local display)" : p.shm == 0 ? "NO" : "not told by its log");
                const double per = p.shown > 0 ? 1e3 * p.cpuS / p.shown : -1;
                if (per > 0 && (best < 0 || per < best))
                    best = per;
                std::printf("   %s: %.1f %% of a core (%.2f s CPU in %.1f s), %.0f pictures displayed (%.1f/s), "
                            "%ld dropped, %.2f ms CPU per displayed picture (with the display server at %.1f %%: "
                            "%.2f ms); ours / it: %.2f (with the display server: %.2f)\n",
                            name, p.pct, p.cpuS, p.wallS, p.shown, p.shown / p.wallS, p.dropped, per, p.xPct,
                            p.shown > 0 ? (p.cpuS + p.xPct * p.wallS / 100.0) * 1e3 / p.shown : -1.0,
                            per > 0 ? oursPerShown / per : -1.0,
                            per > 0 && p.xPct >= 0 && xPct >= 0
                                ? ((cpu + xPct * wall / 100.0) * 1e3 / double(painted))
                                      / ((p.cpuS + p.xPct * p.wallS / 100.0) * 1e3 / p.shown)
                                : -1.0);
            }
            std::printf("   ratio ours / the better player, CPU per displayed picture: %.2f (goal: at most 1.0)\n",
                        best > 0 ? oursPerShown / best : -1.0);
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
