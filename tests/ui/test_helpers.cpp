// Start-up, screen and auxiliary helpers.
#include "support_ui.h"

#include "ui/appdata.h"
#include "ui/quihelper.h"

#include <QDir>
#include <QIcon>
#include <QImage>
#include <QTemporaryDir>
#include <QFile>
#include <QFontDatabase>
#include <QFontInfo>
#include <QRegularExpression>
#include <QSet>
#include <QStandardPaths>
#include <QTextEdit>
#include <gtest/gtest.h>

#include <cmath>

TEST(AppData, CheckRatioAtTheWidthThreshold)
{
    // Each row gives the screen width, the form's size before the call and the size expected after
    // it. From 1440 on, 1200x750 becomes 1200x800, a 3:2 shape. The same shape for a width of 1300
    // would be 866 high, less than the 900 already there, so that row stays as it is.
    struct
    {
        int width;
        int w0, h0;
        int w, h;
    } cases[] = {
        {1439, 1200, 750, 1200, 750}, {1440, 1200, 750, 1200, 800}, {1920, 1200, 750, 1200, 800},
        {800, 1200, 750, 1200, 750},  {1440, 1300, 900, 1300, 900}, // only raised, never lowered
    };
    // The sizes are static and shared with other tests. The checks in the loop are EXPECTs, which
    // do not leave the test, so the restoring lines below are reached even when a row does not
    // match.
    const int savedW = AppData::FormWidth, savedH = AppData::FormHeight;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.width);
        AppData::FormWidth = c.w0;
        AppData::FormHeight = c.h0;
        AppData::checkRatio(c.width);
        EXPECT_EQ(AppData::FormWidth, c.w);
        EXPECT_EQ(AppData::FormHeight, c.h);
    }
    AppData::FormWidth = savedW;
    AppData::FormHeight = savedH;
    EXPECT_EQ(AppData::TitleFlag, "V3.0.0.73_20250717");
}

TEST(QUIHelper, CentringTable)
{
    // Width and height are halved separately and each half is rounded down. The first row gives
    // 1920 / 2 - 301 / 2 = 960 - 150 = 810, where (1920 - 301) / 2 would give 809. The last row
    // adds the area's origin: 1920 + 640 - 50 = 2510 and 24 + 500 - 50 = 474.
    struct
    {
        QSize size;
        QRect area;
        QPoint expected;
    } cases[] = {
        {{301, 100}, {0, 0, 1920, 1080}, {810, 490}},
        {{300, 120}, {0, 0, 1920, 1040}, {810, 460}},
        {{2000, 1200}, {0, 0, 1920, 1080}, {-40, -60}}, // not clamped
        {{100, 100}, {1920, 24, 1280, 1000}, {2510, 474}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(QUIHelper::centerPosition(c.size, c.area), c.expected);
    QWidget w;
    w.resize(301, 101);
    QUIHelper::setFormInCenter(&w);
    // The expected place is worked out from the real screen area, so the test holds for any screen
    // size. The 150 and 50 are the rounded-down halves of 301 and 101.
    const QRect area = QUIHelper::getScreenRect(true);
    EXPECT_EQ(w.pos(), QPoint(area.x() + area.width() / 2 - 150, area.y() + area.height() / 2 - 50));
}

TEST(QUIHelper, OneScreenIsIndexZero)
{
    // With several screens the index depends on the machine, so it is checked only where there is
    // a single one.
    if (QGuiApplication::screens().size() == 1) {
        EXPECT_EQ(QUIHelper::getScreenIndex(), 0);
    }
    EXPECT_EQ(QUIHelper::deskWidth(), QUIHelper::getScreenRect(true).width());
    EXPECT_GT(QUIHelper::getScreenRatio(true), 0.0);
}

TEST(QUIHelper, NewDir)
{
    QTemporaryDir tmp;
    const QString absolute = tmp.path() + "/a/b/c";
    QUIHelper::newDir(absolute);
    EXPECT_TRUE(QDir(absolute).exists());
    QUIHelper::newDir(absolute); // existing: left alone
    EXPECT_TRUE(QDir(absolute).exists());
    // A name without a folder is created below appPath(), not in the working directory. The
    // process id keeps test runs going on at the same time from sharing it.
    const QString bare = QString("vantrel_newdir_test_%1").arg(QCoreApplication::applicationPid());
    QUIHelper::newDir(bare);
    EXPECT_TRUE(QDir(QUIHelper::appPath() + "/" + bare).exists());
    // This folder lies outside the temporary one, which removes itself, so it has to be deleted by
    // hand.
    QDir(QUIHelper::appPath() + "/" + bare).removeRecursively();
    EXPECT_EQ(QUIHelper::getPublicDocumentsPath(), QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
}

TEST(QUIHelper, FontAndSubstitute)
{
    QUIHelper::setFont(13);
    // The family where it is installed, else its substitute by name: the
    // same glyphs without Qt searching for the missing family first.
    const bool installed = QFontDatabase().families().contains("MicroSoft Yahei", Qt::CaseInsensitive);
    // family() returns the name that was asked for, while QFontInfo below tells which font was
    // really found. Checking both shows that the substitute is requested by name and is also the
    // one used.
    EXPECT_EQ(qApp->font().family(), installed ? "MicroSoft Yahei" : "WenQuanYi Micro Hei");
    EXPECT_EQ(QFontInfo(qApp->font()).family(), installed ? QFontInfo(QFont("MicroSoft Yahei")).family()
                                                          : QString("WenQuanYi Micro Hei"));
    EXPECT_EQ(qApp->font().pixelSize(), 13);
    // A font asking for the family by name still gets the substitute.
    EXPECT_TRUE(QFont::substitutes("MicroSoft Yahei").contains("WenQuanYi Micro Hei", Qt::CaseInsensitive));
    if (!installed) {
        // This font names the missing family directly, so it can reach the substitute only through
        // Qt's substitution table.
        QFont asked("MicroSoft Yahei");
        asked.setPixelSize(13);
        EXPECT_EQ(QFontInfo(asked).family(), "WenQuanYi Micro Hei");
    }
    // Unhinted: no auto-hinter over the substitute's glyphs; widgets' fonts
    // made from the application's keep it.
    EXPECT_EQ(qApp->font().hintingPreference(), QFont::PreferNoHinting);
    // A default-constructed QFont starts as a copy of the application's font, which is how the
    // hinting choice reaches it.
    QFont bold;
    bold.setBold(true);
    EXPECT_EQ(bold.hintingPreference(), QFont::PreferNoHinting);
}

TEST(QUIHelper, PngIconOfAResourceIsDecodedOnce)
{
    VantrelInitResources();
    const QIcon first = QUIHelper::pngIcon(QStringLiteral(":/ico/vantrel.png"));
    ASSERT_FALSE(first.isNull());
    // Copies of one icon share a cache key, while an icon built a second time gets a new one.
    // Equal keys therefore mean that the second call returned the first icon.
    EXPECT_EQ(QUIHelper::pngIcon(QStringLiteral(":/ico/vantrel.png")).cacheKey(), first.cacheKey());
    // A file is read again: it may have changed.
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("icon.png"));
    QImage red(8, 8, QImage::Format_ARGB32);
    red.fill(Qt::red);
    ASSERT_TRUE(red.save(file, "PNG"));
    // The image is asked for at its own size of 8x8 and PNG keeps colours exactly, so the pixel
    // can be compared without tolerance.
    EXPECT_EQ(QUIHelper::pngIcon(file).pixmap(8, 8).toImage().pixelColor(0, 0), QColor(Qt::red));
    QImage blue = red;
    blue.fill(Qt::blue);
    ASSERT_TRUE(blue.save(file, "PNG"));
    // The path is the same as for the red picture, so an icon kept by file name would still be red
    // here.
    EXPECT_EQ(QUIHelper::pngIcon(file).pixmap(8, 8).toImage().pixelColor(0, 0), QColor(Qt::blue));
    EXPECT_TRUE(QUIHelper::pngIcon(dir.filePath(QStringLiteral("none.png"))).isNull());
}
