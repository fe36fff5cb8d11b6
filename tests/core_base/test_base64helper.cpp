// Images and texts to and from Base64.
#include "core_base/base64helper.h"

#include <QColor>
#include <QImage>

#include <gtest/gtest.h>

#include <cstdlib>

TEST(Base64HelperImage, RoundTripThroughJpeg)
{
    QImage image(40, 24, QImage::Format_RGB32);
    image.fill(QColor(200, 40, 60));
    const QByteArray b64 = Base64Helper::imageToBase64x(image);
    ASSERT_FALSE(b64.isEmpty());
    EXPECT_TRUE(QByteArray::fromBase64(b64).startsWith("\xFF\xD8")) << "JPEG data";
    EXPECT_EQ(Base64Helper::imageToBase64(image), QString::fromLatin1(b64));

    for (const QImage& back : {Base64Helper::base64ToImagex(b64),
                               Base64Helper::base64ToImage(QString::fromLatin1(b64))}) {
        ASSERT_FALSE(back.isNull());
        EXPECT_EQ(back.size(), image.size());
        const QColor c = back.pixelColor(20, 12);
        EXPECT_LE(std::abs(c.red() - 200), 12);
        EXPECT_LE(std::abs(c.green() - 40), 12);
        EXPECT_LE(std::abs(c.blue() - 60), 12);
    }
}

TEST(Base64HelperImage, NotAnImageGivesANullImage)
{
    EXPECT_TRUE(Base64Helper::base64ToImage(QString()).isNull());
    EXPECT_TRUE(Base64Helper::base64ToImage("!!! not base64 !!!").isNull());
    EXPECT_TRUE(Base64Helper::base64ToImage(Base64Helper::textToBase64("hello")).isNull());
    EXPECT_TRUE(Base64Helper::base64ToImagex(QByteArray("/9j/4AAQ")).isNull()); // a cut JPEG head
    EXPECT_TRUE(Base64Helper::imageToBase64(QImage()).isEmpty());
}

TEST(Base64HelperText, RoundTripsAndKnownAnswers)
{
    EXPECT_EQ(Base64Helper::textToBase64("hello"), "aGVsbG8=");
    EXPECT_EQ(Base64Helper::base64ToText("aGVsbG8="), "hello");
    EXPECT_EQ(Base64Helper::textToBase64(""), "");
    EXPECT_EQ(Base64Helper::base64ToText(""), "");
    const QString texts[] = {"a", "ab", "abc", QString::fromUtf8("\xE5\xAF\x86\xE7\xA0\x81 caf\xC3\xA9"),
                             "line\nbreak & <tags>"};
    for (const QString& t : texts)
        EXPECT_EQ(Base64Helper::base64ToText(Base64Helper::textToBase64(t)), t) << t.toStdString();
}

TEST(Base64HelperText, DecodedTextEndsAtTheFirstZeroByte)
{
    const QString b64 = QString::fromLatin1(QByteArray("ab\0cd", 5).toBase64());
    EXPECT_EQ(Base64Helper::base64ToText(b64), "ab");
}
