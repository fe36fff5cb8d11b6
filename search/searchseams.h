// What the search tab takes from the desktop and the operating system,
// behind seams that tests replace: the browser that opens a camera's web
// page and the list of network interfaces.
#pragma once

#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVector>

#include <functional>

namespace search {

// Opens a URL in the desktop's default browser (QDesktopServices::openUrl)
// unless a test installed its own opener. GUI thread.
using UrlOpener = std::function<bool(const QUrl& url)>;
void SetUrlOpener(UrlOpener opener);  // empty: the desktop's browser
bool OpenUrl(const QUrl& url);

// One network interface as the system lists it.
struct NetInterface
{
    QString name;             // human-readable name
    QString hardwareAddress;  // empty for interfaces without one
    bool up = false;
    bool running = false;
    bool loopback = false;
    QStringList ipv4;         // its IPv4 address entries, as dotted text
    QVector<int> ipv4Prefix;  // each entry's network prefix length (missing: unknown)
};
using NetInterfaceSource = std::function<QVector<NetInterface>()>;
void SetNetInterfaceSource(NetInterfaceSource source);  // empty: the system's
QVector<NetInterface> NetInterfaces();

// One entry of the network-card list: the text shown and the address.
struct NetCard
{
    QString text;
    QString address;
};
// The cards discovery can be sent from: every IPv4 entry other than
// 127.0.0.1 of each interface that has a hardware address, is up and
// running and is no loopback, as "[<name>] <address>", in the system's order.
QVector<NetCard> NetCards(const QVector<NetInterface>& interfaces);

// Whether an IPv4 address lies in the subnet of an address entry of an
// interface that is up (loopback included), so that this computer reaches
// it without a router. True as well when that cannot be told: an address
// that is no IPv4 address, an entry of unknown prefix, no entry at all.
bool InLocalSubnet(const QString& address, const QVector<NetInterface>& interfaces);

}  // namespace search
