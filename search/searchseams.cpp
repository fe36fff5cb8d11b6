/*
 * Lists network interfaces, derives from them the cards to offer and whether an address is on a
 * local subnet, and opens URLs. OpenUrl and NetInterfaces ask an installed replacement first and
 * fall back to Qt when it is empty. NetCards and InLocalSubnet work only on the list they are
 * given, so they behave the same with a system list or a made-up one.
 */
#include "searchseams.h"

#include <QDesktopServices>
#include <QHostAddress>
#include <QNetworkInterface>

namespace search {

namespace {

// A function-local static is built on first use, so an opener can be set at any point of program
// start.
UrlOpener& urlOpener()
{
    static UrlOpener opener;
    return opener;
}

NetInterfaceSource& interfaceSource()
{
    static NetInterfaceSource source;
    return source;
}

QVector<NetInterface> systemInterfaces()
{
    QVector<NetInterface> out;
    const QList<QNetworkInterface> all = QNetworkInterface::allInterfaces();
    for (const QNetworkInterface& nic : all) {
        NetInterface entry;
        entry.name = nic.humanReadableName();
        entry.hardwareAddress = nic.hardwareAddress();
        const QNetworkInterface::InterfaceFlags flags = nic.flags();
        entry.up = flags.testFlag(QNetworkInterface::IsUp);
        entry.running = flags.testFlag(QNetworkInterface::IsRunning);
        entry.loopback = flags.testFlag(QNetworkInterface::IsLoopBack);
        for (const QNetworkAddressEntry& address : nic.addressEntries()) {
            // Address and prefix are appended together, so index i means the same entry in both
            // lists. Qt gives a prefix of -1 when it is unknown. An interface without IPv4 is
            // still listed, with both lists empty.
            if (address.ip().protocol() == QAbstractSocket::IPv4Protocol) {
                entry.ipv4.append(address.ip().toString());
                entry.ipv4Prefix.append(address.prefixLength());
            }
        }
        out.append(entry);
    }
    return out;
}

}  // namespace

void SetUrlOpener(UrlOpener opener) { urlOpener() = std::move(opener); }

bool OpenUrl(const QUrl& url)
{
    if (const UrlOpener& opener = urlOpener())
        return opener(url);
    return QDesktopServices::openUrl(url);
}

void SetNetInterfaceSource(NetInterfaceSource source) { interfaceSource() = std::move(source); }

QVector<NetInterface> NetInterfaces()
{
    if (const NetInterfaceSource& source = interfaceSource())
        return source();
    return systemInterfaces();
}

QVector<NetCard> NetCards(const QVector<NetInterface>& interfaces)
{
    QVector<NetCard> cards;
    for (const NetInterface& nic : interfaces) {
        if (nic.hardwareAddress.isEmpty() || !nic.up || !nic.running || nic.loopback)
            continue;
        for (const QString& address : nic.ipv4) {
            if (address == QLatin1String("127.0.0.1"))
                continue;
            // The two-argument arg replaces both markers in one pass, so a "%2" inside an
            // interface name stays as it is. An interface with two addresses gives two cards.
            cards.append({QStringLiteral("[%1] %2").arg(nic.name, address), address});
        }
    }
    return cards;
}

bool InLocalSubnet(const QString& address, const QVector<NetInterface>& interfaces)
{
    bool ok = false;
    const quint32 target = QHostAddress(address).toIPv4Address(&ok);
    if (!ok)
        return true;
    // Tells "compared and none matched" (false) from "nothing to compare with" (true) at the end.
    bool anyEntry = false;
    for (const NetInterface& nic : interfaces) {
        if (!nic.up)
            continue;
        for (int i = 0; i < nic.ipv4.size(); ++i) {
            const quint32 own = QHostAddress(nic.ipv4.at(i)).toIPv4Address(&ok);
            if (!ok)
                continue;
            anyEntry = true;
            // A list of prefixes shorter than the addresses counts as unknown, like -1, and ends
            // the search with true.
            const int prefix = i < nic.ipv4Prefix.size() ? nic.ipv4Prefix.at(i) : -1;
            if (prefix < 0 || prefix > 32)
                return true;
            // Shifting a 32-bit value by 32 is undefined, hence the separate case for prefix 0,
            // whose zero mask matches every address. Prefix 24 shifts by 8 and gives
            // 255.255.255.0.
            const quint32 mask = prefix == 0 ? 0u : ~quint32(0) << (32 - prefix);
            if ((own & mask) == (target & mask))
                return true;
        }
    }
    return !anyEntry;
}

}  // namespace search
