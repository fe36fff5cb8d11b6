// IPv4 addresses as the Wi-Fi forms show and take them: dotted decimal text,
// the value with its first octet in the most significant byte (as the
// records hold it). A part is decimal without leading zeros ("010" is no
// part: the camera's parser would read it as octal), and the whole text
// must be the address (no blanks, no fifth part).
#pragma once

#include <QRegularExpression>
#include <QString>

#include <cstdint>

namespace ipv4text {

inline QString Show(uint32_t ip)
{
    return QStringLiteral("%1.%2.%3.%4")
        .arg(ip >> 24)
        .arg((ip >> 16) & 0xFF)
        .arg((ip >> 8) & 0xFF)
        .arg(ip & 0xFF);
}

// Whether text is an address; its value in ip when it is.
inline bool Parse(const QString& text, uint32_t* ip = nullptr)
{
    static const QRegularExpression address(QRegularExpression::anchoredPattern(
        QStringLiteral("(25[0-5]|2[0-4][0-9]|1[0-9][0-9]|[1-9]?[0-9])"
                       "(\\.(25[0-5]|2[0-4][0-9]|1[0-9][0-9]|[1-9]?[0-9])){3}")));
    if (!address.match(text).hasMatch())
        return false;
    if (ip) {
        uint32_t value = 0;
        for (const QString& part : text.split(QLatin1Char('.')))
            value = (value << 8) | uint32_t(part.toUInt());
        *ip = value;
    }
    return true;
}

// A host address: not 0.x, 127.x, multicast (224-239.x), 0.0.0.0 or
// 255.255.255.255.
inline bool IsHost(uint32_t ip)
{
    const uint32_t first = ip >> 24;
    return ip != 0 && ip != 0xFFFFFFFFu && first != 0 && first != 127 && (first < 224 || first > 239);
}

// A mask: one bits from the top down, at least one of each.
inline bool IsMask(uint32_t mask)
{
    if (mask == 0 || mask == 0xFFFFFFFFu)
        return false;
    const uint32_t inverted = ~mask;
    return (inverted & (inverted + 1)) == 0;
}

}  // namespace ipv4text
