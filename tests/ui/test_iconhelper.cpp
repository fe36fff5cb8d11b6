// Icon fonts: which helper serves a code point, the FontAwesome font from the
// resources, and glyphs painted into transparent pixmaps.
#include "ui/iconhelper.h"

#include <QFontDatabase>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <gtest/gtest.h>

namespace {

// Puts the static index back when the test's scope ends, also when an ASSERT leaves it early. It
// has to be declared before the first setIconFontIndex() of a test, since it saves the value it
// finds on construction.
struct IndexRestorer
{
    int saved = IconHelper::s_iconFontIndex;
    ~IndexRestorer() { IconHelper::setIconFontIndex(saved); }
};

} // namespace

TEST(IconHelper, RoutingByIndexAndCodePoint)
{
    IndexRestorer restore;
    IconHelper::initFont();
    // The pointers are copied after initFont(), which creates the helpers.
    IconHelper* const ali = IconHelper::s_iconFontAliBaBa;
    IconHelper* const awesome = IconHelper::s_iconFontAwesome;
    IconHelper* const awesome6 = IconHelper::s_iconFontAwesome6;
    IconHelper* const weather = IconHelper::s_iconFontWeather;
    // Index -1 chooses by code point. The rows sit on both sides of each limit: 0xE502 to 0xE792
    // and 0xE8D6 to 0xEA5C go to ali with their ends included, while 0xE501, 0xE793, 0xE8D5 and
    // 0xEA5D go to awesome. Indexes 0 to 3 name a helper whatever the code point, and an index
    // with no helper of its own, such as 7, falls back to awesome.
    struct
    {
        int index;
        int icon;
        IconHelper* expected;
    } cases[] = {
        {-1, 0xE502, ali},     {-1, 0xE792, ali},     {-1, 0xE8D6, ali},     {-1, 0xEA5C, ali},
        {-1, 0xE501, awesome}, {-1, 0xE793, awesome}, {-1, 0xE8D5, awesome}, {-1, 0xEA5D, awesome},
        {-1, 0xF00D, awesome}, {-1, 0xEA60, awesome},
        {0, 0xF00D, ali},      {1, 0xE502, awesome},  {1, 0xEA5C, awesome},  {2, 0xF00D, awesome6},
        {3, 0xE900, weather},  {7, 0xE502, awesome},
    };
    for (const auto& c : cases) {
        // Code points are printed in hexadecimal so that a failed row can be found in the table.
        SCOPED_TRACE(testing::Message() << "index " << c.index << " icon " << std::hex << c.icon);
        IconHelper::setIconFontIndex(c.index);
        EXPECT_EQ(IconHelper::getIconHelper(c.icon), c.expected);
    }
}

TEST(IconHelper, FontsAreCreatedOnce)
{
    IconHelper::initFont();
    IconHelper* const before = IconHelper::s_iconFontAwesome;
    // A second call must keep the same object, because callers may hold the pointer from the
    // first.
    IconHelper::initFont();
    EXPECT_EQ(IconHelper::s_iconFontAwesome, before);
    EXPECT_EQ(IconHelper::getIconFontAwesome().family(), "FontAwesome");
    EXPECT_EQ(IconHelper::getIconFontAwesome().hintingPreference(), QFont::PreferNoHinting);
    // No file for the other three: they keep the default font.
    EXPECT_NE(IconHelper::getIconFontAliBaBa().family(), "iconfont");
    EXPECT_NE(IconHelper::getIconFontAwesome6().family(), "Font Awesome 6 Pro Regular");
    // FontAwesome 4.7 has the title bar's glyphs.
    QFontMetrics metrics(IconHelper::getIconFontAwesome());
    for (uint glyph : {0xF00Du, 0xF096u, 0xF068u, 0xF0C9u, 0xF2D2u, 0xF04Du, 0xF060u, 0xF063u})
        EXPECT_TRUE(metrics.inFontUcs4(glyph)) << std::hex << glyph;
}

TEST(IconHelper, GlyphAsTextOfLabelsAndButtons)
{
    IndexRestorer restore;
    // Index 1 fixes the FontAwesome helper, so the result does not depend on the ranges by code
    // point.
    IconHelper::setIconFontIndex(1);
    QLabel label;
    QPushButton button;
    IconHelper::setIcon(&label, 0xF110, 18);
    IconHelper::setIcon(&button, 0xF00D, 14);
    EXPECT_EQ(label.text(), QString(QChar(0xF110)));
    EXPECT_EQ(label.font().family(), "FontAwesome");
    EXPECT_EQ(label.font().pixelSize(), 18);
    EXPECT_EQ(button.text(), QString(QChar(0xF00D)));
    EXPECT_EQ(button.font().pixelSize(), 14);
}

TEST(IconHelper, TransparentPixmapsWithTheGlyphInItsColour)
{
    IndexRestorer restore;
    IconHelper::setIconFontIndex(1);
    const QColor colour("#DC1E1E");
    for (int glyph : {0xF04D, 0xF060, 0xF061, 0xF062, 0xF063, 0xF067, 0xF068}) {
        SCOPED_TRACE(glyph);
        // The glyph is 14 pixels high in a 15x15 pixmap. The size is asserted next because the
        // loops read pixels up to (14, 14).
        const QPixmap pix = IconHelper::getPixmap(colour, glyph, 14, 15, 15, Qt::AlignCenter);
        ASSERT_EQ(pix.size(), QSize(15, 15));
        // ARGB32 stores colours not multiplied by their alpha, so a pixel can be compared directly
        // with the requested colour.
        const QImage image = pix.toImage().convertToFormat(QImage::Format_ARGB32);
        EXPECT_EQ(qAlpha(image.pixel(0, 0)), 0);
        EXPECT_EQ(qAlpha(image.pixel(14, 14)), 0);
        int opaque = 0;
        for (int y = 0; y < 15; ++y)
            for (int x = 0; x < 15; ++x) {
                const QRgb p = image.pixel(x, y);
                // Smoothed edge pixels are partly transparent and may be rounded, so the colour is
                // compared on fully opaque ones.
                if (qAlpha(p) == 255) {
                    ++opaque;
                    EXPECT_EQ(QColor(p).rgb(), colour.rgb());
                }
            }
        // Without this count an empty pixmap would pass, since the colour check above would never
        // run.
        EXPECT_GT(opaque, 4);
    }
    QPushButton button;
    IconHelper::setPixmap(&button, colour, 0xF067, 14, 15, 15, Qt::AlignCenter);
    EXPECT_FALSE(button.icon().isNull());
}

TEST(IconHelper, NavigationStyleNeedsOneCodePointPerButton)
{
    QWidget panel;
    panel.setObjectName("panel");
    // Declared after the panel, so they are destroyed before it and take themselves off its list
    // of children. In the other order the panel would delete objects that live on the stack.
    QPushButton a(&panel), b(&panel);
    IconHelper::StyleColor style;
    // Three code points for two buttons: the call must change nothing at all, neither the sheet
    // nor an icon.
    IconHelper::setStyle(&panel, QList<QPushButton*>{&a, &b}, QList<int>{0xF00D, 0xF068, 0xF096}, style);
    EXPECT_TRUE(panel.styleSheet().isEmpty());
    EXPECT_TRUE(a.icon().isNull());
    // setChecked() has no effect on a button that is not checkable, so this comes first.
    a.setCheckable(true);
    a.setChecked(true);
    IconHelper::setStyle(&panel, QList<QPushButton*>{&a, &b}, QList<int>{0xF00D, 0xF068}, style);
    // The selector is built from the panel's object name set above. The match is on exact text, so
    // even a changed space in the generated sheet fails it.
    EXPECT_TRUE(panel.styleSheet().contains("QWidget#panel{background:#292F38;}"));
    // The border of 3 pixels and the padding of 3 on the left add up to the 6 of padding on the
    // right.
    EXPECT_TRUE(panel.styleSheet().contains("border-width:0px 0px 0px 3px;padding-left:3px;padding-right:6px;"));
    EXPECT_FALSE(a.icon().isNull());
    EXPECT_EQ(a.iconSize(), QSize(15, 15));
}
