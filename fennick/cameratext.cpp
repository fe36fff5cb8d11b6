#include "cameratext.h"

#include <cstring>

namespace fennick {

namespace {

bool Neutralised(char16_t c)
{
    if (c < 0x20 || (c >= 0x7F && c <= 0x9F))
        return true;  // control characters
    switch (c) {
    case 0x061C:  // Arabic letter mark
    case 0x200B:  // zero width space
    case 0x200C:  // zero width non-joiner
    case 0x200D:  // zero width joiner
    case 0x200E:  // left-to-right mark
    case 0x200F:  // right-to-left mark
    case 0x2028:  // line separator
    case 0x2029:  // paragraph separator
    case 0x2060:  // word joiner
    case 0xFEFF:  // zero width no-break space
        return true;
    default:
        break;
    }
    // Embeddings, overrides and isolates.
    return (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069);
}

}  // namespace

QString ShownCameraText(const QString& text)
{
    QString shown;
    shown.reserve(text.size());
    for (const QChar ch : text) {
        const char16_t c = ch.unicode();
        if (Neutralised(c))
            shown += QLatin1String("\\u")
                     + QString::number(unsigned(c), 16).toUpper().rightJustified(4, QLatin1Char('0'));
        else
            shown += ch;
    }
    return shown;
}

QString ShownCameraText(const char* field, std::size_t width)
{
    if (!field)
        return QString();
    const void* end = std::memchr(field, 0, width);
    const std::size_t n = end ? std::size_t(static_cast<const char*>(end) - field) : width;
    return ShownCameraText(QString::fromUtf8(field, int(n)));
}

QString ShownCameraTextRich(const QString& text)
{
    // A tooltip decides by the text whether it is markup; a paragraph
    // element makes it markup always, and the escaped text inside it reads
    // as the plain text it is.
    return QStringLiteral("<p style='white-space:pre'>") + ShownCameraText(text).toHtmlEscaped()
           + QStringLiteral("</p>");
}

QString PlainTextMessage(const QString& message)
{
    // The paragraph element makes it markup; its style keeps spaces and line
    // breaks as written and still wraps long lines.
    return QStringLiteral("<p style='white-space:pre-wrap'>") + message.toHtmlEscaped()
           + QStringLiteral("</p>");
}

}  // namespace fennick
