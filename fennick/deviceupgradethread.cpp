#include "deviceupgradethread.h"

#include "deviceevents.h"
#include "deviceobject.h"
#include "sdkseam.h"

#include <QDeadlineTimer>
#include <QMutexLocker>

QMutex UpdateThreadCountManager::s_objMutex;
QWaitCondition UpdateThreadCountManager::s_released;
int UpdateThreadCountManager::s_nCount = 0;

void UpdateThreadCountManager::request()
{
    QMutexLocker lock(&s_objMutex);
    ++s_nCount;
}

void UpdateThreadCountManager::release()
{
    QMutexLocker lock(&s_objMutex);
    --s_nCount;
    s_released.wakeAll();
}

void UpdateThreadCountManager::WaitForRelease(unsigned long ms)
{
    QMutexLocker lock(&s_objMutex);
    s_released.wait(&s_objMutex, ms);
}

int UpdateThreadCountManager::getCount()
{
    QMutexLocker lock(&s_objMutex);
    return s_nCount;
}

bool UpdateThreadCountManager::TryRequest(int limit)
{
    QMutexLocker lock(&s_objMutex);
    if (limit > 0 && s_nCount >= limit)
        return false;
    ++s_nCount;
    return true;
}

namespace {
constexpr unsigned long kSlotPollMs = 20;
}

DeviceUpgradeThread::DeviceUpgradeThread(DeviceObject* owner, DeviceEvents* events,
                                         QObject* parent)
    : QThread(parent), m_owner(owner), m_events(events)
{
}

DeviceUpgradeThread::~DeviceUpgradeThread()
{
    // The owner's Close has waited already; a thread that still runs is cut
    // off and waited for, never destroyed running.
    if (!CloseUpgrade()) {
        CancelUpload();
        wait();
    }
}

int DeviceUpgradeThread::OpenUpgrade(const QString& mac, const char* ip, unsigned short port,
                                     const char* user, const char* password)
{
    if (isRunning())
        return 0;
    m_mac = mac;
    m_ip = ip ? ip : "";
    m_port = port;
    m_user = user ? user : "";
    m_password = password ? password : "";
    return 0;
}

int DeviceUpgradeThread::UpgradeInfo(const QString& path)
{
    if (isRunning())
        return 0;
    m_path = path;
    m_cancelled.store(false);
    m_running.store(true);
    start(QThread::InheritPriority);
    return 0;
}

bool DeviceUpgradeThread::CloseUpgrade(unsigned long waitMs)
{
    m_running.store(false);
    // An upload that has begun runs to its end; the library bounds each of
    // its phases, and a cancelled one ends at its next send or receive.
    if (isRunning() && !wait(QDeadlineTimer(qint64(waitMs))))
        return false;
    closeModule();
    return true;
}

void DeviceUpgradeThread::StopUpgrade()
{
    m_running.store(false);
}

void DeviceUpgradeThread::CancelUpload()
{
    m_cancelled.store(true);
    m_running.store(false);
    // The upload thread finds its connection gone at its next send or
    // receive (the library keeps the module alive while the upload uses
    // it).
    if (isRunning())
        closeModule();
}

void DeviceUpgradeThread::closeModule()
{
    if (void* m = m_module.exchange(nullptr))
        fennick::Sdk().CloseModule(m);
}

void DeviceUpgradeThread::report(int state, const void* bytes, int length)
{
    m_events->OnFactoryStates(m_mac, FactoryStep::Upgrade, state, bytes, length);
}

ZVK_RESULT DeviceUpgradeThread::onNetUpdate(const QString& path)
{
    return fennick::Sdk().Upload(m_module.load(), path.toUtf8().constData(), this);
}

void DeviceUpgradeThread::OnUpdateEvent(const _ZVK_EVENT_UPDATE_INFO* record)
{
    if (!record)
        return;
    switch (record->stage) {
    case 1:
    case 2:
        report(record->stage, &record->percent, int(sizeof record->percent));
        break;
    default:
        report(record->stage);
        break;
    }
}

void DeviceUpgradeThread::run()
{
    // 1. Wait for a slot; the limit is read anew each time, and a negative
    // one counts as no limit, like 0.
    bool slot = false;
    while (m_running.load()) {
        if (UpdateThreadCountManager::TryRequest(m_events->UpgradeThreadMax())) {
            slot = true;
            break;
        }
        // Bounded: the limit may also change (it is read anew) or the
        // upload be cancelled.
        UpdateThreadCountManager::WaitForRelease(kSlotPollMs);
    }
    if (!slot) {
        report(kUpgradeCancelled);
        return;
    }

    report(kUpgradePreparing);
    char user[64] = {};
    char password[64] = {};
    fennick::Sdk().GetUpgradeLogin(user, sizeof user, password, sizeof password);
    void* module = nullptr;
    const ZVK_RESULT opened = fennick::Sdk().OpenModule(NET_MODULE_UPLOAD, m_ip.c_str(), m_port,
                                                        user, password, this, &module);
    if (opened != ZVK_OK) {
        report(opened);
        if (module)
            fennick::Sdk().CloseModule(module);
    } else {
        m_module.store(module);
        if (m_cancelled.load()) {
            report(kUpgradeCancelled);
            closeModule();
        } else if (!m_owner->IsRegistered()) {
            report(kUpgradeCameraGone);
            closeModule();
        } else {
            m_owner->SetUpgradeStatus(true);
            m_owner->CloseHeartBeat();
            report(kUpgradeSending);
            const ZVK_RESULT r = onNetUpdate(m_path);
            if (m_cancelled.load() && r != ZVK_OK) {
                // Cut off on purpose: no failure of the camera.
                report(kUpgradeCancelled);
            } else {
                if (r != ZVK_OK)
                    m_events->WriteUpgradeFailure(QString::fromStdString(m_ip), m_mac, r);
                report(r);
            }
            closeModule();
            m_owner->SetUpgradeStatus(false);
            m_owner->OpenHeartBeat();
        }
    }
    m_running.store(false);
    UpdateThreadCountManager::release();
}
