/*
 * Converts images to Base64 text of their JPEG encoding and back; JPEG is lossy, so a round trip
 * does not keep exact pixels.
 */
#include "imagebase64.h"

#include <QBuffer>

QByteArray ImageBase64::imageToBase64x(const QImage& image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPG");
    return bytes.toBase64();
}

QString ImageBase64::imageToBase64(const QImage& image)
{
    return QString::fromLatin1(imageToBase64x(image));
}

QImage ImageBase64::base64ToImagex(const QByteArray& data)
{
    QImage image;
    // Data that cannot be decoded leaves a null image.
    image.loadFromData(QByteArray::fromBase64(data));
    return image;
}

QImage ImageBase64::base64ToImage(const QString& data)
{
    return base64ToImagex(data.toUtf8());
}
