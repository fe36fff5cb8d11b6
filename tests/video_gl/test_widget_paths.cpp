// The video widget's two ways of drawing the decode thread's pictures, on a
// real X server with Mesa: images converted by the thread to the painted
// size, and decoded frames drawn by the OpenGL renderer. On both the
// picture fills the widget, an overlay editor draws over it, a snapshot is
// at the stream's own size and closing empties the widget.
#include "video/ffmpegthread.h"
#include "video/ffmpegwidget.h"
#include "video/recteditor.h"
#include "video/picturemailbox.h"
#include "video/yuvwidget.h"

#include "qt_wait.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QOpenGLContext>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

bool IsBlue(const QColor& c)
{
    return c.blue() > 180 && c.red() < 70 && c.green() < 70;
}
bool IsRed(const QColor& c)
{
    return c.red() > 180 && c.green() < 70 && c.blue() < 70;
}

// A red pixel within two pixels of (x, y): the mask outline is 2 wide.
bool RedNear(const QImage& image, int x, int y)
{
    for (int dy = -2; dy <= 2; ++dy)
        for (int dx = -2; dx <= 2; ++dx)
            if (image.valid(x + dx, y + dy) && IsRed(image.pixelColor(x + dx, y + dy)))
                return true;
    return false;
}

class WidgetPaths : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        clip = new QString(dir().filePath("blue.mp4"));
        QProcess ffmpeg;
        ffmpeg.start("ffmpeg", {"-y", "-v", "error", "-f", "lavfi", "-i", "color=c=blue:s=320x240:r=25", "-t", "4",
                                "-c:v", "mpeg4", "-q:v", "2", "-pix_fmt", "yuv420p", *clip});
        made = ffmpeg.waitForFinished(60000) && ffmpeg.exitCode() == 0;
    }
    static QTemporaryDir& dir()
    {
        static QTemporaryDir d;
        return d;
    }
    void SetUp() override
    {
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            GTEST_SKIP() << "no X server: platform '" << QGuiApplication::platformName().toStdString() << "'";
        QOpenGLContext probe;
        if (!probe.create() || probe.format().profile() == QSurfaceFormat::CoreProfile)
            GTEST_SKIP() << "no OpenGL context of the compatibility kind on this display";
        ASSERT_TRUE(made) << "the ffmpeg program makes the test clip";
    }

    static QString* clip;
    static bool made;
};
QString* WidgetPaths::clip = nullptr;
bool WidgetPaths::made = false;

TEST_F(WidgetPaths, ImagesAndOpenGLFramesShowThePictureUnderTheOverlays)
{
    struct Case
    {
        const char* name;
        int mode;
        bool gl;
    };
    const Case cases[] = {{"image", FFmpegWidget::RenderImage, false}, {"opengl", FFmpegWidget::RenderOpenGL, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QWidget window;
        window.resize(420, 320);
        auto* w = new FFmpegWidget(&window);
        w->setGeometry(10, 10, 400, 300);
        w->updatePlayerSettings([](PlayerSettings& s) {
            s.hardware = QStringLiteral("none");
            s.playRepeat = true;
        });
        w->setFillImage(true);
        w->setRenderMode(c.mode);
        // The rectangle editor: a red outline from 25 % to 75 % of the widget.
        w->rectEditor().setOn(true);
        w->rectEditor().setRotateAndMirror(0, 0);
        w->rectEditor().setArea(25, 25, 50, 50);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window, 5000));
        long arrived = 0;
        QObject::connect(w, &FFmpegWidget::pictureArrived, w, [&arrived] { ++arrived; });

        w->updatePlayerSettings([&](PlayerSettings& s) { s.url = *clip; });
        w->open();
        ASSERT_TRUE(WaitFor([&] { return arrived >= 10; }, 15000)) << "pictures arrive";
        EXPECT_EQ(w->getOpenGLPictures(), c.gl);
        EXPECT_EQ(w->getPictureSize(), QSize(320, 240));
        auto* renderer = w->findChild<YuvWidget*>();
        if (c.gl) {
            ASSERT_NE(renderer, nullptr) << "the renderer was made";
            EXPECT_TRUE(renderer->isVisible());
            EXPECT_TRUE(w->getShownImage().isNull()) << "no image is converted on the OpenGL path";
            EXPECT_EQ(renderer->geometry(), QRect(0, 0, 399, 299)) << "the renderer fills the painted box";
            const QImage drawn = renderer->grabFramebuffer();
            ASSERT_FALSE(drawn.isNull());
            EXPECT_TRUE(IsBlue(drawn.pixelColor(drawn.width() / 2, drawn.height() / 2)))
                << drawn.pixelColor(drawn.width() / 2, drawn.height() / 2).name().toStdString();
        } else {
            EXPECT_TRUE(renderer == nullptr || !renderer->isVisible());
            EXPECT_EQ(w->getShownImage().size(), QSize(399, 299)) << "converted at the painted size";
            const QImage shown = w->grab().toImage();
            EXPECT_TRUE(IsBlue(shown.pixelColor(200, 100)));
        }
        // The overlay is drawn over the picture on both paths.
        const QImage shown = w->grab().toImage();
        EXPECT_TRUE(RedNear(shown, 100, 150)) << "the mask's left edge";
        EXPECT_TRUE(RedNear(shown, 300, 150)) << "the mask's right edge";
        if (!qEnvironmentVariableIsEmpty("VANTREL_VIDEO_SHOTS"))
            window.grab().save(qEnvironmentVariable("VANTREL_VIDEO_SHOTS") + "/path-" + c.name + ".png");

        // A snapshot is the stream's own size on both paths.
        QTemporaryDir snaps;
        const QString file = snaps.filePath("snap.jpg");
        w->snap(file);
        const QImage snap(file);
        ASSERT_EQ(snap.size(), QSize(320, 240));
        EXPECT_TRUE(IsBlue(snap.pixelColor(160, 120)));

        w->close();
        EXPECT_TRUE(w->getShownImage().isNull());
        if (renderer)
            EXPECT_FALSE(renderer->isVisible()) << "closing hides the renderer";
        EXPECT_EQ(arrived + w->getThread()->mailbox()->dropped(), w->getThread()->mailbox()->posted());
    }
}

}  // namespace
