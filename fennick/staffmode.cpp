/*
 * Turns hardware addresses into Base64 codes and looks them up in a list of codes; the addresses
 * are handed in, so the check works on any list and not just on what LocalHardwareAddresses finds.
 */
#include "staffmode.h"

#include <QNetworkInterface>

QString StaffCode(const QString& hardwareAddress)
{
    if (hardwareAddress.isEmpty())
        return QString();
    return QString::fromLatin1(hardwareAddress.toUtf8().toBase64());
}

StaffFlags CheckStaffMode(const QStringList& hardwareAddresses, const QStringList& staffList,
                          const QString& special)
{
    StaffFlags flags;
    for (const QString& address : hardwareAddresses) {
        const QString code = StaffCode(address);
        if (code.isEmpty())
            continue;
        for (const QString& entry : staffList) {
            if (entry != code)
                continue;
            // The entry equals the code here, so special has to be given as a Base64 code too, not
            // as an address.
            if (!special.isEmpty() && entry == special)
                flags.specialMac = true;
            flags.administrator = true;
            // Ends the search for this address only; a later address can still set specialMac.
            break;
        }
    }
    return flags;
}

QStringList LocalHardwareAddresses()
{
    QStringList addresses;
    const auto interfaces = QNetworkInterface::allInterfaces();
    for (const QNetworkInterface& nic : interfaces)
        addresses << nic.hardwareAddress();
    return addresses;
}
