// The names of alarm actions and schedules: counted fields of 16 bytes of
// UTF-8, zero-padded when shorter and without a terminating zero when all 16
// are used. A name is never cut: one that does not fit is refused.
#pragma once

#include "sdk/zvkconfig.hpp"

#include <QByteArray>
#include <QString>

#include <cstring>

namespace alarmname {

constexpr int kBytes = ZVK_NAME_LEN;

inline QString Get(const char (&field)[ZVK_NAME_LEN])
{
    return QString::fromUtf8(field, int(strnlen(field, ZVK_NAME_LEN)));
}

inline bool Fits(const QString& name)
{
    return name.toUtf8().size() <= kBytes;
}

// Writes name when it fits; false (field unchanged) when it does not.
inline bool Put(char (&field)[ZVK_NAME_LEN], const QString& name)
{
    const QByteArray bytes = name.toUtf8();
    if (bytes.size() > kBytes)
        return false;
    std::memset(field, 0, ZVK_NAME_LEN);
    std::memcpy(field, bytes.constData(), std::size_t(bytes.size()));
    return true;
}

}  // namespace alarmname
