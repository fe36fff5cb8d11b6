#include "base64helper.h"

#include <QBuffer>

QByteArray Base64Helper::imageToBase64x(const QImage& image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPG");
    return bytes.toBase64();
}

QString Base64Helper::imageToBase64(const QImage& image)
{
    return QString::fromLatin1(imageToBase64x(image));
}

QImage Base64Helper::base64ToImagex(const QByteArray& data)
{
    QImage image;
    image.loadFromData(QByteArray::fromBase64(data));
    return image;
}

QImage Base64Helper::base64ToImage(const QString& data)
{
    return base64ToImagex(data.toUtf8());
}

QString Base64Helper::textToBase64(const QString& text)
{
    return QString::fromLatin1(text.toUtf8().toBase64());
}

QString Base64Helper::base64ToText(const QString& data)
{
    const QByteArray bytes = QByteArray::fromBase64(data.toUtf8());
    const int zero = bytes.indexOf('\0');
    return QString::fromUtf8(zero < 0 ? bytes : bytes.left(zero));
}
