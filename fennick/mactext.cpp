/*
 * Renders raw address bytes as fixed-width text.
 */
#include "mactext.h"

QString toStdMacString(const uint8_t* mac)
{
    if (!mac)
        return QString();
    // Zero padding turns a byte of 10 into 0A.
    return QString::asprintf("%02X:%02X:%02X:%02X:%02X:%02X", mac[0], mac[1], mac[2], mac[3],
                             mac[4], mac[5]);
}
