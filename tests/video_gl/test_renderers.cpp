// The OpenGL frame renderers drawn for real (X server, Mesa): colour bars in
// YUV 4:2:0, 4:2:2, NV12 and RGB are handed to the renderers as decoded
// frames or raw planes, the framebuffer is read back and every bar is
// compared with the colour the renderer's conversion gives for the bar's
// bytes. The upper half of each picture holds the bars, the lower half a
// flat grey, so a picture drawn upside down fails too.
#include "video/nv12widget.h"
#include "video/rgbwidget.h"
#include "video/yuvwidget.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QOpenGLContext>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

extern "C" {
#include <libavutil/frame.h>
#include <libavutil/pixfmt.h>
}

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <vector>

namespace {

using Rgb = std::array<int, 3>;

// The renderers' conversions (full range): R, G, B rows of
// rgb = M * (y, u - 0.5, v - 0.5).
struct Matrix {
    double m[3][3];
};
constexpr Matrix kYuvMatrix{{{1.0, 0.0, 1.540}, {1.0, -0.138, -0.459}, {1.0, 1.816, 0.0}}};
constexpr Matrix kNv12Matrix{{{1.0, 0.0, 1.4075}, {1.0, -0.3455, -0.7169}, {1.0, 1.779, 0.0}}};

// 75 % colour bars: white, yellow, cyan, green, magenta, red, blue, black.
const std::array<Rgb, 8> kBars = {{{191, 191, 191},
                                   {191, 191, 0},
                                   {0, 191, 191},
                                   {0, 191, 0},
                                   {191, 0, 191},
                                   {191, 0, 0},
                                   {0, 0, 191},
                                   {0, 0, 0}}};
constexpr quint8 kGreyY = 128, kGreyC = 128;  // the lower half
constexpr int kTolerance = 4;

struct Yuv {
    quint8 y, u, v;
};

double Det(const double a[3][3])
{
    return a[0][0] * (a[1][1] * a[2][2] - a[1][2] * a[2][1]) - a[0][1] * (a[1][0] * a[2][2] - a[1][2] * a[2][0]) +
           a[0][2] * (a[1][0] * a[2][1] - a[1][1] * a[2][0]);
}

quint8 Byte(double value)
{
    return quint8(std::clamp(std::lround(value * 255.0), 0L, 255L));
}

// The bytes that a renderer with this matrix turns into the colour (Cramer's rule).
Yuv BytesFor(const Rgb& rgb, const Matrix& matrix)
{
    const double target[3] = {rgb[0] / 255.0, rgb[1] / 255.0, rgb[2] / 255.0};
    const double det = Det(matrix.m);
    double solved[3];
    for (int column = 0; column < 3; ++column) {
        double a[3][3];
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c)
                a[r][c] = c == column ? target[r] : matrix.m[r][c];
        solved[column] = Det(a) / det;
    }
    return {Byte(solved[0]), Byte(solved[1] + 0.5), Byte(solved[2] + 0.5)};
}

// The colour a renderer with this matrix shows for the bytes.
Rgb ColourOf(const Yuv& yuv, const Matrix& matrix)
{
    const double in[3] = {yuv.y / 255.0, yuv.u / 255.0 - 0.5, yuv.v / 255.0 - 0.5};
    Rgb out{};
    for (int r = 0; r < 3; ++r)
        out[r] = Byte(matrix.m[r][0] * in[0] + matrix.m[r][1] * in[1] + matrix.m[r][2] * in[2]);
    return out;
}

int BarOf(int x, int width)
{
    return std::min(7, x * 8 / width);
}

// Fills a picture's planes with the bars: Y at full size, chroma at the
// given subsampling (each chroma sample takes the bar of its left luma
// pixel). `nv12`: one interleaved U/V plane.
struct Planes {
    quint8* y;
    int lineY;
    quint8* u;
    int lineU;
    quint8* v;  // NV12: unused
    int lineV;
};

void PaintBars(const Planes& p, int width, int height, int chromaW, int chromaH, bool nv12, const Matrix& matrix)
{
    for (int row = 0; row < height; ++row)
        for (int x = 0; x < width; ++x)
            p.y[row * p.lineY + x] = row < height / 2 ? BytesFor(kBars[BarOf(x, width)], matrix).y : kGreyY;
    const int rowScale = (chromaH == height) ? 1 : 2;
    for (int row = 0; row < chromaH; ++row)
        for (int x = 0; x < chromaW; ++x) {
            const bool upper = row * rowScale < height / 2;
            const Yuv bar = BytesFor(kBars[BarOf(x * 2, width)], matrix);
            const quint8 u = upper ? bar.u : kGreyC, v = upper ? bar.v : kGreyC;
            if (nv12) {
                p.u[row * p.lineU + 2 * x] = u;
                p.u[row * p.lineU + 2 * x + 1] = v;
            } else {
                p.u[row * p.lineU + x] = u;
                p.v[row * p.lineV + x] = v;
            }
        }
}

struct FrameDeleter {
    void operator()(AVFrame* f) const { av_frame_free(&f); }
};
using FramePtr = std::unique_ptr<AVFrame, FrameDeleter>;

// A decoded-frame look-alike with FFmpeg's own buffers (line sizes padded to
// 64 bytes), holding the bars.
FramePtr MakeBarsFrame(AVPixelFormat format, int width, int height, const Matrix& matrix)
{
    FramePtr frame(av_frame_alloc());
    frame->format = format;
    frame->width = width;
    frame->height = height;
    if (av_frame_get_buffer(frame.get(), 64) < 0)
        return nullptr;
    const bool nv12 = format == AV_PIX_FMT_NV12;
    const bool full = format == AV_PIX_FMT_YUV422P;
    const Planes planes{frame->data[0], frame->linesize[0], frame->data[1], frame->linesize[1],
                        frame->data[2], frame->linesize[2]};
    PaintBars(planes, width, height, width / 2, full ? height : height / 2, nv12, matrix);
    return frame;
}

// A raw 4:2:0 or NV12 picture in one tightly packed buffer (line sizes 0).
std::vector<quint8> MakeBarsRaw(int width, int height, bool nv12, const Matrix& matrix)
{
    std::vector<quint8> buffer(size_t(width) * height * 3 / 2);
    quint8* y = buffer.data();
    quint8* u = y + width * height;
    quint8* v = u + (width / 2) * (height / 2);
    const Planes planes{y, width, u, nv12 ? width : width / 2, v, width / 2};
    PaintBars(planes, width, height, width / 2, height / 2, nv12, matrix);
    return buffer;
}

QString PicturesDir()
{
    const QString dir = QStringLiteral(VANTREL_GL_PICTURES);
    QDir().mkpath(dir);
    return dir;
}

// Compares each bar of the upper half and the grey of the lower half.
void CheckBars(const QImage& picture, const Matrix& matrix, const QString& name)
{
    ASSERT_FALSE(picture.isNull()) << name.toStdString();
    picture.save(PicturesDir() + "/" + name + ".png");
    const int w = picture.width(), h = picture.height();
    for (int bar = 0; bar < 8; ++bar) {
        const QPoint at((2 * bar + 1) * w / 16, h / 4);
        const QColor seen = picture.pixelColor(at);
        const Rgb want = ColourOf(BytesFor(kBars[bar], matrix), matrix);
        EXPECT_NEAR(seen.red(), want[0], kTolerance) << name.toStdString() << " bar " << bar;
        EXPECT_NEAR(seen.green(), want[1], kTolerance) << name.toStdString() << " bar " << bar;
        EXPECT_NEAR(seen.blue(), want[2], kTolerance) << name.toStdString() << " bar " << bar;
    }
    const Rgb grey = ColourOf({kGreyY, kGreyC, kGreyC}, matrix);
    for (int column = 0; column < 4; ++column) {
        const QColor seen = picture.pixelColor((2 * column + 1) * w / 8, 3 * h / 4);
        EXPECT_NEAR(seen.red(), grey[0], kTolerance) << name.toStdString() << " lower half";
        EXPECT_NEAR(seen.green(), grey[1], kTolerance) << name.toStdString() << " lower half";
        EXPECT_NEAR(seen.blue(), grey[2], kTolerance) << name.toStdString() << " lower half";
    }
}

void CheckFlat(const QImage& picture, const QColor& colour, const QString& name)
{
    ASSERT_FALSE(picture.isNull());
    picture.save(PicturesDir() + "/" + name + ".png");
    for (int y = 0; y < picture.height(); y += picture.height() / 7 + 1)
        for (int x = 0; x < picture.width(); x += picture.width() / 7 + 1)
            ASSERT_EQ(picture.pixelColor(x, y).rgb(), colour.rgb()) << name.toStdString() << " at " << x << "," << y;
}

const QColor kWindowColour(20, 60, 110);

// A top-level window whose palette the renderers inherit, with the renderer
// filling it, shown on the X server.
template <class Renderer>
class Stage
{
public:
    explicit Stage(QSize size = QSize(320, 180))
    {
        QPalette palette = m_window.palette();
        palette.setColor(QPalette::Window, kWindowColour);
        m_window.setPalette(palette);
        m_window.resize(size);
        m_renderer = new Renderer(&m_window);
        m_renderer->setGeometry(0, 0, size.width(), size.height());
        m_window.show();
        m_exposed = QTest::qWaitForWindowExposed(&m_window, 5000);
    }
    Renderer* operator->() { return m_renderer; }
    Renderer* renderer() { return m_renderer; }
    bool exposed() const { return m_exposed; }
    bool hasContext() const { return m_renderer->context() && m_renderer->context()->isValid(); }
    QImage grab()
    {
        QApplication::processEvents();
        return m_renderer->grabFramebuffer();
    }

private:
    QWidget m_window;
    Renderer* m_renderer = nullptr;
    bool m_exposed = false;
};

// Every case first makes sure the machine gives an OpenGL context of the
// compatibility kind the renderers draw with; without one it is skipped with
// the reason, never passed.
class Renderers : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            GTEST_SKIP() << "no X server: platform '" << QGuiApplication::platformName().toStdString()
                         << "' (run under xvfb-run with QT_QPA_PLATFORM=xcb)";
        QOpenGLContext probe;
        if (!probe.create())
            GTEST_SKIP() << "no OpenGL context can be created on this display";
        const QSurfaceFormat format = probe.format();
        if (format.profile() == QSurfaceFormat::CoreProfile)
            GTEST_SKIP() << "the display gives only a core-profile context "
                         << format.majorVersion() << "." << format.minorVersion();
    }

    template <class Renderer>
    void RequireContext(Stage<Renderer>& stage)
    {
        ASSERT_TRUE(stage.exposed()) << "the window was never shown";
        stage.grab();  // initialises the widget's context
        ASSERT_TRUE(stage.hasContext()) << "the renderer got no OpenGL context";
    }
};

TEST_F(Renderers, YuvDecodedFramesOfChangingSizeAndLayout)
{
    Stage<YuvWidget> stage;
    RequireContext(stage);
    struct Case {
        AVPixelFormat format;
        int width, height;
        bool yuyv;
        const char* name;
    };
    // One widget, frames one after another: the size changes (with odd sizes
    // and padded lines) and 4:2:0 alternates with 4:2:2.
    const Case cases[] = {
        {AV_PIX_FMT_YUV420P, 320, 180, false, "yuv420p_320x180"},
        {AV_PIX_FMT_YUV420P, 200, 120, false, "yuv420p_200x120_padded_lines"},
        {AV_PIX_FMT_YUV422P, 640, 360, true, "yuv422p_640x360"},
        {AV_PIX_FMT_YUV420P, 1281, 721, false, "yuv420p_1281x721_odd"},
        {AV_PIX_FMT_YUVJ420P, 96, 54, false, "yuvj420p_96x54"},
    };
    for (const Case& c : cases) {
        FramePtr frame = MakeBarsFrame(c.format, c.width, c.height, kYuvMatrix);
        ASSERT_TRUE(frame);
        ASSERT_TRUE(stage->showFrame(frame.get())) << c.name;
        // The renderer holds its own reference: the caller's frame may go.
        frame.reset();
        EXPECT_EQ(stage->isYuyv(), c.yuyv) << c.name;
        EXPECT_EQ(stage->frameWidth(), c.width);
        EXPECT_EQ(stage->frameHeight(), c.height);
        CheckBars(stage.grab(), kYuvMatrix, QString("yuv_") + c.name);
    }
}

TEST_F(Renderers, YuvRawPlanesTightlyPackedAndTheWindowColourWhenEmpty)
{
    Stage<YuvWidget> stage(QSize(400, 300));
    RequireContext(stage);
    CheckFlat(stage.grab(), kWindowColour, "yuv_empty");

    const int w = 320, h = 240;
    std::vector<quint8> raw = MakeBarsRaw(w, h, false, kYuvMatrix);
    quint8* y = raw.data();
    quint8* u = y + w * h;
    quint8* v = u + w * h / 4;
    // As the video widget does: the size first, then the planes.
    stage->setFrameSize(w, h);
    stage->updateTextures(y, u, v, 0, 0, 0);
    CheckBars(stage.grab(), kYuvMatrix, "yuv_raw_packed_320x240_in_400x300");

    // A missing plane, or a size of 0, shows the window colour.
    stage->updateTextures(y, nullptr, v, 0, 0, 0);
    CheckFlat(stage.grab(), kWindowColour, "yuv_null_plane");
    stage->updateFrame(0, h, y, u, v, 0, 0, 0);
    CheckFlat(stage.grab(), kWindowColour, "yuv_zero_width");
    stage->updateFrame(w, h, y, u, v, 0, 0, 0);
    CheckBars(stage.grab(), kYuvMatrix, "yuv_raw_again");
    stage->clear();
    EXPECT_EQ(stage->frameWidth(), 0);
    CheckFlat(stage.grab(), kWindowColour, "yuv_cleared");
}

TEST_F(Renderers, Nv12DecodedFramesAndRawPlanes)
{
    Stage<Nv12Widget> stage;
    RequireContext(stage);
    CheckFlat(stage.grab(), kWindowColour, "nv12_empty");
    struct Case {
        int width, height;
        const char* name;
    };
    const Case cases[] = {{320, 180, "320x180"}, {200, 120, "200x120_padded_lines"}, {1280, 720, "1280x720"}};
    for (const Case& c : cases) {
        FramePtr frame = MakeBarsFrame(AV_PIX_FMT_NV12, c.width, c.height, kNv12Matrix);
        ASSERT_TRUE(frame);
        ASSERT_TRUE(stage->showFrame(frame.get())) << c.name;
        frame.reset();
        CheckBars(stage.grab(), kNv12Matrix, QString("nv12_") + c.name);
    }
    // Raw planes, line sizes 0: rows of the texture width.
    const int w = 240, h = 136;
    std::vector<quint8> raw = MakeBarsRaw(w, h, true, kNv12Matrix);
    stage->updateFrame(w, h, raw.data(), raw.data() + w * h, 0, 0);
    CheckBars(stage.grab(), kNv12Matrix, "nv12_raw_packed_240x136");
    stage->clear();
    CheckFlat(stage.grab(), kWindowColour, "nv12_cleared");
}

TEST_F(Renderers, DecodedFramesOfOtherFormatsAreRefused)
{
    Stage<YuvWidget> yuv;
    Stage<Nv12Widget> nv12;
    RequireContext(yuv);
    FramePtr nv12Frame = MakeBarsFrame(AV_PIX_FMT_NV12, 64, 32, kNv12Matrix);
    FramePtr yuvFrame = MakeBarsFrame(AV_PIX_FMT_YUV420P, 64, 32, kYuvMatrix);
    EXPECT_FALSE(yuv->showFrame(nv12Frame.get()));
    EXPECT_FALSE(yuv->showFrame(nullptr));
    EXPECT_FALSE(nv12->showFrame(yuvFrame.get()));
    EXPECT_EQ(yuv->frameWidth(), 0);
    EXPECT_EQ(nv12->frameWidth(), 0);
    CheckFlat(yuv.grab(), kWindowColour, "yuv_refused_format");
}

TEST_F(Renderers, YuvRawFilePlaysToItsEndAndKeepsTheLastPicture)
{
    Stage<YuvWidget> stage;
    RequireContext(stage);
    const int w = 160, h = 90;
    std::vector<quint8> raw = MakeBarsRaw(w, h, false, kYuvMatrix);
    QTemporaryDir dir;
    const QString path = dir.filePath("bars.yuv");
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // One whole frame and half of a second one.
        file.write(reinterpret_cast<const char*>(raw.data()), qint64(raw.size()));
        file.write(reinterpret_cast<const char*>(raw.data()), qint64(raw.size() / 2));
    }
    QSignalSpy finished(stage.renderer(), &YuvWidget::playFinsh);
    stage->setFrameSize(w, h);
    stage->play(path, 25);
    ASSERT_TRUE(finished.wait(3000)) << "playFinsh never came";
    EXPECT_EQ(finished.count(), 1);
    // The half frame overwrote only the upper rows with the same bars.
    CheckBars(stage.grab(), kYuvMatrix, "yuv_file_played");

    // A file that cannot be opened: no signal.
    stage->play(dir.filePath("missing.yuv"), 25);
    QTest::qWait(100);
    EXPECT_EQ(finished.count(), 1);
    stage->stop();
    EXPECT_EQ(finished.count(), 2);
    CheckFlat(stage.grab(), kWindowColour, "yuv_file_stopped");
}

// A renderer moved into another top-level window (as a video window going to
// full screen) gets a new context: what belonged to the old one goes with it,
// and the renderer sets itself up again and draws the frame it holds.
template <class Renderer>
void MoveToNewWindowAndDraw(Stage<Renderer>& stage, const Matrix& matrix, const QString& name)
{
    const QImage before = stage.grab();
    CheckBars(before, matrix, name + "_before_move");
    QWidget other;
    QPalette palette = other.palette();
    palette.setColor(QPalette::Window, kWindowColour);
    other.setPalette(palette);
    other.resize(480, 270);
    Renderer* renderer = stage.renderer();
    QSignalSpy oldContextGoes(renderer->context(), &QOpenGLContext::aboutToBeDestroyed);
    renderer->setParent(&other);
    renderer->setGeometry(0, 0, 480, 270);
    renderer->show();
    other.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&other, 5000));
    QApplication::processEvents();
    ASSERT_TRUE(renderer->context() && renderer->context()->isValid());
    EXPECT_EQ(oldContextGoes.count(), 1) << "the move gave the renderer a new context";
    const QImage after = renderer->grabFramebuffer();
    EXPECT_EQ(after.size(), QSize(480, 270));
    CheckBars(after, matrix, name + "_after_move");
    renderer->clear();
    CheckFlat(renderer->grabFramebuffer(), kWindowColour, name + "_after_move_cleared");
    // The renderer ends with `other`, its new parent.
}

TEST_F(Renderers, RenderersDrawOnInANewTopLevelWindow)
{
    {
        Stage<YuvWidget> stage;
        RequireContext(stage);
        FramePtr frame = MakeBarsFrame(AV_PIX_FMT_YUV420P, 320, 180, kYuvMatrix);
        ASSERT_TRUE(stage->showFrame(frame.get()));
        MoveToNewWindowAndDraw(stage, kYuvMatrix, "yuv");
    }
    {
        Stage<Nv12Widget> stage;
        RequireContext(stage);
        FramePtr frame = MakeBarsFrame(AV_PIX_FMT_NV12, 320, 180, kNv12Matrix);
        ASSERT_TRUE(stage->showFrame(frame.get()));
        MoveToNewWindowAndDraw(stage, kNv12Matrix, "nv12");
    }
}

TEST_F(Renderers, RgbImageAndRawPicture)
{
    Stage<RgbWidget> stage;
    RequireContext(stage);
    QImage bars(256, 128, QImage::Format_RGB32);
    for (int y = 0; y < bars.height(); ++y)
        for (int x = 0; x < bars.width(); ++x) {
            const Rgb c = y < bars.height() / 2 ? kBars[BarOf(x, bars.width())] : Rgb{128, 128, 128};
            bars.setPixelColor(x, y, QColor(c[0], c[1], c[2]));
        }
    stage->setImage(bars);
    EXPECT_EQ(stage->frameType(), 1);
    const QImage seen = stage.grab();
    seen.save(PicturesDir() + "/rgb_image.png");
    for (int bar = 0; bar < 8; ++bar) {
        const QColor c = seen.pixelColor((2 * bar + 1) * seen.width() / 16, seen.height() / 4);
        EXPECT_NEAR(c.red(), kBars[bar][0], kTolerance) << "bar " << bar;
        EXPECT_NEAR(c.green(), kBars[bar][1], kTolerance) << "bar " << bar;
        EXPECT_NEAR(c.blue(), kBars[bar][2], kTolerance) << "bar " << bar;
    }
    EXPECT_NEAR(seen.pixelColor(seen.width() / 2, 3 * seen.height() / 4).red(), 128, kTolerance);
    stage->clear();
    CheckFlat(stage.grab(), kWindowColour, "rgb_cleared");
}

}  // namespace
