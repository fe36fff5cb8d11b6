/*
 * Passes text through UTF-8 bytes both ways, so a text holding a zero character comes back cut
 * before it.
 */
#include "base64helper.h"

#include <QByteArray>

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
