#include "addthread.h"

#include "core_base/chstring.h"
#include "fennick/mactext.h"
#include "fennick/threadend.h"
#include "fennick/fennickapp.h"
#include "fennick/lanewalk.h"
#include "fennick/sdkseam.h"

#include <QCoreApplication>

#include <algorithm>
#include <cstring>

namespace {

// Copies a camera text field into a record field: up to the first zero,
// never beyond either field, always ending with a zero.
template <std::size_t To, std::size_t From>
void CopyText(char (&to)[To], const char (&from)[From])
{
    std::size_t n = 0;
    while (n < From && n + 1 < To && from[n] != '\0')
        ++n;
    std::memcpy(to, from, n);
    to[n] = '\0';
}

template <std::size_t To>
void CopyText(char (&to)[To], const std::string& from)
{
    const std::size_t n = std::min(from.size(), To - 1);
    std::memcpy(to, from.data(), n);
    to[n] = '\0';
}

}  // namespace

CAddThread::CAddThread(FennickApp* app, QObject* parent)
    : QThread(parent), m_app(app ? app : &theApp)
{
}

CAddThread::~CAddThread()
{
    // Each step of a run (a login, two reads) is bounded by the library's
    // time-outs; the program's close lets a worker that overran its budget
    // go, so this finds it ended. An owner that goes another way waits for
    // the run's end: a QThread is never destroyed while it runs.
    if (!fennick::WaitThreadEnd(*this, kEndWaitMs, "the add worker"))
        wait();
}

int CAddThread::StartThread(const _ZVK_ADDDEVICE_CFG_S* record)
{
    m_accepted = false;
    if (!record || isRunning())
        return 0;
    m_record = *record;
    m_accepted = true;
    m_stop.storeRelease(0);
    start(QThread::InheritPriority);
    return 0;
}

_ZVK_EVENT_DEVICE_INFO_EX CAddThread::BuildRecord(const QString& ip, quint16 port,
                                                 const _ZVK_DEVICE_S& device,
                                                 const _ZVK_SYS_INFO_S& system)
{
    _ZVK_EVENT_DEVICE_INFO_EX r;
    std::memset(&r, 0, sizeof r);
    CopyText(r.DeviceName, device.name);
    CopyText(r.SN, device.serial);
    CopyText(r.SoftwareVer, device.version);
    CopyText(r.MachineType, system.machinetype);
    r.HttpPort = port;
    r.Port = device.listen_port;
    CopyText(r.DeviceIp, ip.toStdString());
    CopyText(r.Gateway, TARVIK::CHString::IP2String(device.gateway));
    CopyText(r.Submask, TARVIK::CHString::IP2String(device.submask));
    std::memcpy(r.MacAddress, device.mac_addr, sizeof r.MacAddress);
    r.MacAddress[0] &= 0xFE;
    return r;
}

QString CAddThread::BusyName()
{
    // The search tab's button text of the tool.
    return QCoreApplication::translate("FormTabSearch", "Add");
}

void CAddThread::run()
{
    m_app->BeginBusy(BusyName());
    const _ZVK_ADDDEVICE_CFG_S record = m_record;
    const QString ip = QString::fromStdString(TARVIK::CHString::IP2String(record.ip));
    // The program's close names the run by the typed address while it lasts.
    fennick::RegisteredCall registered(BusyName(), ip);
    const Outcome result = addCamera(record, ip, registered);
    m_app->EndBusy(BusyName());
    if (result.stopped)
        return;
    emit addFinished(ip, int(result.code), result.mac);
}

CAddThread::Outcome CAddThread::addCamera(const _ZVK_ADDDEVICE_CFG_S& record, const QString& ip,
                                          fennick::RegisteredCall& registered)
{
    const QString user = adddevice::RecordUser(record);
    const QString password = adddevice::RecordPassword(record);
    const QByteArray ipText = ip.toLatin1();
    const QByteArray userText = user.toUtf8();
    const QByteArray passwordText = password.toUtf8();
    const Outcome stopped{ZVK_ERR_GENERAL, QString(), true};
    // The close came first (or the owner stopped the run): nothing is sent.
    if (stopAsked() || !registered.Begin()) {
        registered.End(ZVK_ERR_GENERAL);
        return stopped;
    }

    fennick::SdkBackend& sdk = fennick::Sdk();
    void* module = nullptr;
    ZVK_RESULT result = sdk.OpenModule(NET_MODULE_PARAM, ipText.constData(), record.port,
                                       userText.constData(), passwordText.constData(), this,
                                       &module);
    if (result != ZVK_OK) {
        // A weak-password answer leaves the module open: close it.
        if (result == ZVK_DEV_WEAK_PASSWORD && module)
            sdk.CloseModule(module);
        registered.End(result);
        return Outcome{result, QString(), stopAsked()};
    }
    _ZVK_DEVICE_S device;
    std::memset(&device, 0, sizeof device);
    _ZVK_SYS_INFO_S system;
    std::memset(&system, 0, sizeof system);
    result = stopAsked() ? ZVK_ERR_GENERAL : fennick::ReadConfig<ZVK_CFG_DEVICEINFO>(module, device);
    if (result == ZVK_OK && !stopAsked())
        result = fennick::ReadConfig<ZVK_CFG_SYSINFO>(module, system);
    if (result != ZVK_OK || stopAsked()) {
        sdk.CloseModule(module);
        registered.End(result == ZVK_OK ? ZVK_ERR_GENERAL : result);
        return Outcome{result, QString(), stopAsked()};
    }
    const _ZVK_EVENT_DEVICE_INFO_EX found = BuildRecord(ip, record.port, device, system);
    sdk.CloseModule(module);
    // Stopped meanwhile (the program closes): the camera is not handed to
    // the controller.
    if (stopAsked()) {
        registered.End(ZVK_ERR_GENERAL);
        return stopped;
    }
    m_app->OnSearchEvent(&found, int(record.port), user, password);
    registered.End(ZVK_OK);
    return Outcome{ZVK_OK, toStdMacString(found.MacAddress), false};
}
