// Images to and from Base64.
#include "widgets_base/imagebase64.h"

#include "core_base/base64helper.h"

#include <QColor>
#include <QImage>

#include <gtest/gtest.h>

#include <cstdlib>

// Encodes a plain 40x24 picture and decodes it through both the QByteArray and the QString
// variants, then gives the decoders input that holds no complete image and expects a null image
// back.
TEST(ImageBase64, RoundTripThroughJpeg)
{
    QImage image(40, 24, QImage::Format_RGB32);
    image.fill(QColor(200, 40, 60));
    const QByteArray b64 = ImageBase64::imageToBase64x(image);
    ASSERT_FALSE(b64.isEmpty());
    EXPECT_TRUE(QByteArray::fromBase64(b64).startsWith("\xFF\xD8")) << "JPEG data";
    EXPECT_EQ(ImageBase64::imageToBase64(image), QString::fromLatin1(b64));

    for (const QImage& back : {ImageBase64::base64ToImagex(b64),
                               ImageBase64::base64ToImage(QString::fromLatin1(b64))}) {
        ASSERT_FALSE(back.isNull());
        EXPECT_EQ(back.size(), image.size());
        const QColor c = back.pixelColor(20, 12);
        // JPEG is lossy, so each channel may be off by up to 12: red passes from 188 to 212.
        EXPECT_LE(std::abs(c.red() - 200), 12);
        EXPECT_LE(std::abs(c.green() - 40), 12);
        EXPECT_LE(std::abs(c.blue() - 60), 12);
    }
}

TEST(ImageBase64, NotAnImageGivesANullImage)
{
    EXPECT_TRUE(ImageBase64::base64ToImage(QString()).isNull());
    EXPECT_TRUE(ImageBase64::base64ToImage("!!! not base64 !!!").isNull());
    // Valid Base64, but the decoded bytes are plain text, so it is the image decoding that has to
    // reject them.
    EXPECT_TRUE(ImageBase64::base64ToImage(Base64Helper::textToBase64("hello")).isNull());
    EXPECT_TRUE(ImageBase64::base64ToImagex(QByteArray("/9j/4AAQ")).isNull()); // a cut JPEG head
    EXPECT_TRUE(ImageBase64::imageToBase64(QImage()).isEmpty());
}
