// Base64Helper: images and texts to and from Base64 text.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

class Base64Helper
{
public:
    Base64Helper() = delete;

    // The image saved as "JPG" (default quality) in memory, then Base64.
    static QByteArray imageToBase64x(const QImage& image);
    static QString imageToBase64(const QImage& image);

    // Base64 decoded, then loaded with the format detected from the data; a
    // null image when the data is not a readable image.
    static QImage base64ToImagex(const QByteArray& data);
    static QImage base64ToImage(const QString& data);

    // Base64 of the text's UTF-8 bytes.
    static QString textToBase64(const QString& text);
    // The decoded bytes read as UTF-8, up to the first zero byte.
    static QString base64ToText(const QString& data);
};
