// Start-up, screen and auxiliary helpers.
#include "support_ui.h"

#include "ui/appdata.h"
#include "ui/quihelper.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QStandardPaths>
#include <QTextEdit>
#include <gtest/gtest.h>

#include <cmath>

TEST(AppData, CheckRatioAtTheWidthThreshold)
{
    struct
    {
        int width;
        int w0, h0;
        int w, h;
    } cases[] = {
        {1439, 1200, 750, 1200, 750}, {1440, 1200, 750, 1200, 800}, {1920, 1200, 750, 1200, 800},
        {800, 1200, 750, 1200, 750},  {1440, 1300, 900, 1300, 900}, // only raised, never lowered
    };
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
    const QRect area = QUIHelper::getScreenRect(true);
    EXPECT_EQ(w.pos(), QPoint(area.x() + area.width() / 2 - 150, area.y() + area.height() / 2 - 50));
}

TEST(QUIHelper, OneScreenIsIndexZero)
{
    if (QGuiApplication::screens().size() == 1) {
        EXPECT_EQ(QUIHelper::getScreenIndex(), 0);
    }
    EXPECT_EQ(QUIHelper::deskWidth(), QUIHelper::getScreenRect(true).width());
    EXPECT_GT(QUIHelper::getScreenRatio(true), 0.0);
}

TEST(QUIHelper, DateTimeText)
{
    const QString text = QUIHelper::getDateTime();
    EXPECT_TRUE(QRegularExpression("^\\d{8}_\\d{6}$").match(text).hasMatch()) << text.toStdString();
    const QTime now = QTime::currentTime();
    const QTime shown = QTime::fromString(text.right(6), "hhmmss");
    EXPECT_LE(qAbs(shown.secsTo(now)), 2);
}

TEST(QUIHelper, NewDir)
{
    QTemporaryDir tmp;
    const QString absolute = tmp.path() + "/a/b/c";
    QUIHelper::newDir(absolute);
    EXPECT_TRUE(QDir(absolute).exists());
    QUIHelper::newDir(absolute); // existing: left alone
    EXPECT_TRUE(QDir(absolute).exists());
    const QString bare = QString("vantrel_newdir_test_%1").arg(QCoreApplication::applicationPid());
    QUIHelper::newDir(bare);
    EXPECT_TRUE(QDir(QUIHelper::appPath() + "/" + bare).exists());
    QDir(QUIHelper::appPath() + "/" + bare).removeRecursively();
    EXPECT_EQ(QUIHelper::getPublicDocumentsPath(), QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
}

TEST(QUIHelper, RandomValueRanges)
{
    struct
    {
        int min, max;
        bool withMin, withMax;
        QSet<int> allowed;
    } cases[] = {
        {1, 3, true, true, {1, 2, 3}}, {1, 3, false, false, {2}}, {1, 3, true, false, {1, 2}}, {1, 3, false, true, {2, 3}},
        {5, 5, true, true, {5}},
    };
    for (const auto& c : cases) {
        QSet<int> seen;
        for (int i = 0; i < 300; ++i) {
            const int v = int(QUIHelper::getRandValue(c.min, c.max, c.withMin, c.withMax));
            EXPECT_TRUE(c.allowed.contains(v)) << v;
            seen.insert(v);
        }
        EXPECT_EQ(seen, c.allowed);
    }
    for (int i = 0; i < 200; ++i) {
        const float f = QUIHelper::getRandFloat(10, 5);
        EXPECT_GE(f, 10.0f);
        EXPECT_LE(f, 14.95f + 1e-4f);
        const double steps = (f - 10.0) / 0.05;
        EXPECT_NEAR(steps, std::round(steps), 1e-3);
    }
    EXPECT_TRUE(QUIHelper::getRandPoint(0, 1, 2, 3, 4).isEmpty());
    const QStringList points = QUIHelper::getRandPoint(5, 120.5f, 30.25f, 0.1f, 0.2f);
    ASSERT_EQ(points.size(), 5);
    for (const QString& p : points)
        EXPECT_TRUE(QRegularExpression("^-?\\d+\\.\\d{8},-?\\d+\\.\\d{8}$").match(p).hasMatch()) << p.toStdString();
    EXPECT_EQ(QUIHelper::getUuid().size(), 36);
    EXPECT_FALSE(QUIHelper::getUuid().contains('{'));
}

TEST(QUIHelper, ColourTable)
{
    const QStringList names = QUIHelper::getColorNames();
    ASSERT_EQ(names.size(), 15);
    EXPECT_EQ(names.first(), "#00b0b4");
    EXPECT_EQ(names.last(), "#faaa14");
    EXPECT_TRUE(QUIHelper::getColorList().contains(QUIHelper::getRandColor()));
}

TEST(QUIHelper, ChecksumsAndText)
{
    EXPECT_EQ(QUIHelper::getOrCode(QByteArray("\x01\x02\x04", 3)), 0x07);
    EXPECT_EQ(QUIHelper::getOrCode(QByteArray()), 0);
    EXPECT_EQ(QUIHelper::getCheckCode(QByteArray("\x80\x80\x05", 3)), 0x05);
    EXPECT_EQ(QUIHelper::getCheckCode(QByteArray(1000, '\x01')), 0xE8);
    EXPECT_EQ(QUIHelper::getCheckCode(QByteArray()), 0);

    EXPECT_EQ(QUIHelper::cutString("short", 10, 2, 2, "..."), "short");
    EXPECT_EQ(QUIHelper::cutString("averyverylongname.txt", 8, 3, 2, "~"), "ave~me");
    EXPECT_EQ(QUIHelper::cutString("name.ext", 8, 3, 2, "~"), "name");

    for (char key : {char(5), char(42), char(126), char(127), char(-1)}) {
        const QString text = "Hello, camera 42!";
        EXPECT_EQ(QUIHelper::getXorEncryptDecrypt(QUIHelper::getXorEncryptDecrypt(text, key), key), text);
    }
    EXPECT_EQ(QUIHelper::getXorEncryptDecrypt("A", char(200)), QString(QChar(ushort('A' ^ 127))));
    EXPECT_EQ(QUIHelper::getXorEncryptDecrypt("@String(AB)", char(1)), QString("@C"));
}

TEST(QUIHelper, CheckIniFile)
{
    QTemporaryDir tmp;
    struct
    {
        const char* content;
        bool ok;
    } cases[] = {
        {"", false}, {"key=\n", false}, {"key=value\nno equals sign\n", true}, {"a=b=c\nx=1\n", true},
        {"[Group]\r\nkey=\r\n", false},
    };
    for (const auto& c : cases) {
        const QString path = tmp.path() + "/f.ini";
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(c.content);
        f.close();
        EXPECT_EQ(QUIHelper::checkIniFile(path), c.ok) << c.content;
    }
    EXPECT_FALSE(QUIHelper::checkIniFile(tmp.path() + "/missing.ini"));
}

TEST(QUIHelper, CenterRectModes)
{
    const QRect widget(0, 0, 104, 104); // room 100 x 100 with a border of 2
    // Around QRect::center(), (51, 51) here.
    EXPECT_EQ(QUIHelper::getCenterRect({50, 20}, widget, 2, 0), QRect(26, 41, 50, 20));
    EXPECT_EQ(QUIHelper::getCenterRect({200, 100}, widget, 2, 0), QRect(1, 26, 100, 50));
    EXPECT_EQ(QUIHelper::getCenterRect({50, 25}, widget, 2, 1), QRect(1, 26, 100, 50));
    EXPECT_EQ(QUIHelper::getCenterRect({50, 25}, widget, 2, 2), QRect(1, 1, 100, 100));
}

TEST(QUIHelper, AppendMsg)
{
    QTextEdit edit;
    int count = 0;
    const QString line = QUIHelper::appendMsg(&edit, 3, "a\r\nb", 2, count);
    EXPECT_TRUE(line.contains(QString::fromUtf8("错误: ab"))) << line.toStdString();
    EXPECT_TRUE(line.startsWith(QString::fromUtf8("时间[")));
    EXPECT_EQ(count, 1);
    QUIHelper::appendMsg(&edit, 9, "x", 2, count);
    EXPECT_EQ(count, 2);
    QUIHelper::appendMsg(&edit, 0, "y", 2, count); // at the maximum: cleared first
    EXPECT_EQ(count, 1);
    EXPECT_EQ(edit.document()->blockCount(), 1);
    EXPECT_TRUE(QUIHelper::appendMsg(&edit, 0, "z", 2, count, false, true).isEmpty());
    EXPECT_EQ(count, 1);
    EXPECT_TRUE(QUIHelper::appendMsg(&edit, 0, "z", 2, count, true).isEmpty());
    EXPECT_EQ(count, 0);
    EXPECT_EQ(QUIHelper::showMessageBox("nothing", 5), 0);
}

TEST(QUIHelper, FontAndSubstitute)
{
    QUIHelper::setFont(13);
    EXPECT_EQ(qApp->font().family(), "MicroSoft Yahei");
    EXPECT_EQ(qApp->font().pixelSize(), 13);
    EXPECT_TRUE(QFont::substitutes("MicroSoft Yahei").contains("WenQuanYi Micro Hei", Qt::CaseInsensitive));
}
