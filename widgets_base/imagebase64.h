// ImageBase64: images to and from Base64 text (texts: Base64Helper in the
// base library).
#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

class ImageBase64
{
public:
    ImageBase64() = delete;

    // The image saved as "JPG" (default quality) in memory, then Base64.
    static QByteArray imageToBase64x(const QImage& image);
    static QString imageToBase64(const QImage& image);

    // Base64 decoded, then loaded with the format detected from the data; a
    // null image when the data is not a readable image.
    static QImage base64ToImagex(const QByteArray& data);
    static QImage base64ToImage(const QString& data);
};
