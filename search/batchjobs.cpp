#include "batchjobs.h"

#include "core_base/chstring.h"
#include "fennick/threadend.h"
#include "fennick/fennickapp.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QMutexLocker>
#include <QRegularExpression>

#include <algorithm>
#include <cstring>

namespace {

// Step-3 states of the address assignment.
constexpr int kSent = 1;
constexpr int kNotSent = -1;

// The spare argument of SetBroadcastParam for command 25 (the SDK does not
// read it).
constexpr int kIpConfigExtra = 2;

QByteArray Ip(quint32 value)
{
    return QByteArray::fromStdString(TARVIK::CHString::IP2String(value));
}

QByteArray Num(unsigned value)
{
    return QByteArray::fromStdString(TARVIK::CHString::UIntToString(value));
}

}  // namespace

// ---------------------------------------------------------------------------
// CBatchJob

CBatchJob::CBatchJob(FennickApp* app, QObject* parent)
    : QThread(parent), m_app(app ? app : &theApp)
{
}

CBatchJob::~CBatchJob()
{
    StopAndWait();
}

bool CBatchJob::StartThread(const QStringList& macs)
{
    if (isRunning())
        return false;
    m_macs = macs;
    m_stop.store(false);
    start(QThread::InheritPriority);
    return true;
}

void CBatchJob::Stop()
{
    m_stop.store(true);
    QMutexLocker lock(&m_pauseLock);
    m_pauseWake.wakeAll();
}

void CBatchJob::StopAndWait()
{
    Stop();
    fennick::WaitThreadEnd(*this, kEndWaitMs, "a batch job");
}

bool CBatchJob::pause(unsigned long ms)
{
    if (ms == 0)
        return !stopping();
    QDeadlineTimer deadline(qint64(ms), Qt::PreciseTimer);
    QMutexLocker lock(&m_pauseLock);
    while (!stopping() && !deadline.hasExpired())
        m_pauseWake.wait(&m_pauseLock, deadline);
    return !stopping();
}

void CBatchJob::run()
{
    const QString name = busyName();
    m_app->BeginBusy(name);
    const bool broadcast = usesBroadcast();
    if (broadcast)
        m_app->OpenUdpSocket();
    for (int i = 0; i < m_macs.size() && !stopping(); ++i) {
        if (serve(i, m_macs.at(i)) && !pause(pauseMs()))
            break;
    }
    if (broadcast)
        m_app->CloseUdpSocket();
    m_app->EndBusy(name);
}

namespace {

// The search tab's button text of a tool, in the tab's translation.
QString ToolName(const char* buttonText)
{
    return QCoreApplication::translate("FormTabSearch", buttonText);
}

}  // namespace

// ---------------------------------------------------------------------------
// Broadcast commands

CBroadcastJob::CBroadcastJob(BroadcastKind kind, FennickApp* app, QObject* parent)
    : CBatchJob(app, parent), m_kind(kind)
{
}

bool CBroadcastJob::StartThread(QStringList macs)
{
    std::sort(macs.begin(), macs.end());
    return CBatchJob::StartThread(macs);
}

int CBroadcastJob::Command(BroadcastKind kind)
{
    switch (kind) {
    case BroadcastKind::Reset:
        return ZVK_BROADCAST_RESET;
    case BroadcastKind::Reboot:
        return ZVK_BROADCAST_REBOOT;
    case BroadcastKind::AllSubnetOn:
    case BroadcastKind::AllSubnetOff:
        return ZVK_BROADCAST_ALLSUBNET_ONVIF;
    }
    return 0;
}

int CBroadcastJob::Step(BroadcastKind kind)
{
    switch (kind) {
    case BroadcastKind::Reset:
        return 8;
    case BroadcastKind::Reboot:
        return 9;
    case BroadcastKind::AllSubnetOn:
        return 10;
    case BroadcastKind::AllSubnetOff:
        return 11;
    }
    return 0;
}

bool CBroadcastJob::IsMacText(const QString& mac)
{
    static const QRegularExpression pattern(
        QStringLiteral("\\A(?:[0-9A-F]{2}:){5}[0-9A-F]{2}\\z"));
    return pattern.match(mac).hasMatch();
}

QByteArray CBroadcastJob::Body(BroadcastKind kind, const QString& mac)
{
    // The MAC is the registry's key: hexadecimal digits and colons only, so
    // it needs no escaping inside the attribute.
    const QByteArray m = mac.toLatin1();
    QByteArray body;
    switch (kind) {
    case BroadcastKind::Reset:
        body = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<root>\n";
        body += "<reset mac='" + m + "' filter=''" + " module=''" + " reboot='1'" + " />\n";
        break;
    case BroadcastKind::Reboot:
        body = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<root>\n";
        body += "<reboot mac='" + m + "'/>\n";
        break;
    case BroadcastKind::AllSubnetOn:
    case BroadcastKind::AllSubnetOff:
        body = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<root>\n";
        body += "<allsubnetonvif mac='" + m + "' mode='"
                + (kind == BroadcastKind::AllSubnetOn ? "1" : "0") + "'/>\n";
        break;
    }
    body += "</root>\n";
    return body;
}

QString CBroadcastJob::busyName() const
{
    switch (m_kind) {
    case BroadcastKind::Reset:
        return ToolName("Batch Reset");
    case BroadcastKind::Reboot:
        return ToolName("Batch Reboot");
    case BroadcastKind::AllSubnetOn:
    case BroadcastKind::AllSubnetOff:
        return ToolName("All Subnet");
    }
    return QString();
}

unsigned long CBroadcastJob::pauseMs() const
{
    return m_kind == BroadcastKind::Reset || m_kind == BroadcastKind::Reboot ? 100 : 150;
}

bool CBroadcastJob::serve(int, const QString& mac)
{
    const QSharedPointer<DeviceObject> camera = IsMacText(mac) ? app()->QueryObject(mac) : nullptr;
    if (!camera) {
        app()->OnFactoryStates(mac, Step(m_kind), 0, nullptr, 0);
        return false;
    }
    QByteArray body = Body(m_kind, mac);
    const QByteArray macText = mac.toLatin1();
    const ZVK_RESULT sent =
        camera->SetBroadcastParam(body.data(), Command(m_kind), macText.constData(), 0);
    app()->OnFactoryStates(mac, Step(m_kind), sent == ZVK_OK ? 1 : 0, nullptr, 0);
    return true;
}

// ---------------------------------------------------------------------------
// Firmware upgrade

bool CUpgradeThread::StartThread(const QString& path, QStringList macs)
{
    if (isRunning())
        return false;
    m_path = path;
    std::sort(macs.begin(), macs.end());
    return CBatchJob::StartThread(macs);
}

QString CUpgradeThread::busyName() const
{
    return ToolName("Upgrade Firmware");
}

bool CUpgradeThread::serve(int, const QString& mac)
{
    const QSharedPointer<DeviceObject> camera = app()->QueryObject(mac);
    if (!camera || !camera->IsDeviceOpen())
        return false;
    camera->OpenUpgrade();
    camera->Upgrade(m_path);
    return true;
}

// ---------------------------------------------------------------------------
// Address assignment

bool CIPConfigThread::StartThread(const QStringList& macs, const QVector<quint32>& addresses,
                                  const _ZVK_ETH_CFG_S& eth)
{
    if (isRunning() || addresses.size() != macs.size())
        return false;
    m_addresses = addresses;
    m_eth = eth;
    return CBatchJob::StartThread(macs);
}

QString CIPConfigThread::busyName() const
{
    return ToolName("Config IP");
}

QByteArray CIPConfigThread::Body(const QString& mac, quint32 address, const _ZVK_ETH_CFG_S& eth)
{
    QByteArray body = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<root>\n";
    body += "<eth mac='" + mac.toLatin1() + "' ondhcp='" + Num(eth.ondhcp) + "' ip='" + Ip(address)
            + "' submask='" + Ip(eth.submask) + "' gateway='" + Ip(eth.gateway) + "'>\n";
    body += "<dns ondhcp='" + Num(eth.dns_ondhcp) + "' dns1='" + Ip(eth.dns1) + "' dns2='"
            + Ip(eth.dns2) + "'/>\n";
    body += "</eth>\n</root>\n";
    return body;
}

bool CIPConfigThread::serve(int index, const QString& mac)
{
    FennickApp* const a = app();
    QSharedPointer<DeviceObject> camera = CBroadcastJob::IsMacText(mac) ? a->QueryObject(mac)
                                                                        : nullptr;
    if (!camera || !camera->IsDeviceOpen()) {
        a->OnFactoryStates(mac, 3, kNotSent, nullptr, 0);
        return false;
    }
    const quint32 address = m_addresses.at(index);
    _ZVK_EVENT_DEVICE_INFO_EX moved;
    camera->GetSearchInfo(&moved);
    // The camera's own reports (login, broadcast progress) go quiet; this
    // job reports the camera itself.
    camera->SetNeedNotifyUiLogonStatus(false);

    QByteArray body = Body(mac, address, m_eth);
    const QByteArray macText = mac.toLatin1();
    const ZVK_RESULT sent =
        camera->SetBroadcastParam(body.data(), ZVK_BROADCAST_IPCONFIG, macText.constData(),
                                  kIpConfigExtra);
    if (sent != ZVK_OK) {
        // Not sent: the camera keeps its address and its registry entry.
        camera->SetNeedNotifyUiLogonStatus(true);
        if (camera->IsDeviceOpen())
            a->OnNetStates(mac, 1, 1);
        a->OnFactoryStates(mac, 3, kNotSent, nullptr, 0);
        return true;
    }
    a->OnFactoryStates(mac, 3, kSent, nullptr, 0);

    // The discovery record at the new address (mask, gateway and DNS keep
    // the camera's old values until it answers discovery there).
    const std::string ip = TARVIK::CHString::IP2String(address);
    std::memset(moved.DeviceIp, 0, sizeof moved.DeviceIp);
    std::memcpy(moved.DeviceIp, ip.data(), std::min(ip.size(), sizeof moved.DeviceIp - 1));
    moved.DHCP1 = m_eth.ondhcp;
    camera->SetSearchInfo(&moved, 0);
    // The camera's own login goes with it: a camera added by address with
    // its own user, password and port, or whose password was changed, logs
    // in at its new address as it did at the old one.
    const QString user = camera->GetUser();
    const QString password = camera->GetPassword();
    const int port = int(camera->LoginPortOverride());
    camera.reset();
    // A new camera object logs in at the new address and updates the row.
    a->RemoveObjEx(mac);
    a->OnSearchEvent(&moved, port, user, password);
    return true;
}
