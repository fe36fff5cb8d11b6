// DeviceObject (deviceobject.h): its life and login thread, the discovery
// record, its small state and the firmware upgrade. The login's steps and
// the ability cache are in deviceobject_login.cpp, the calls through the
// camera's modules and the SDK's events in deviceobject_modules.cpp.
#include "deviceobject.h"

#include "mactext.h"

#include <QDeadlineTimer>
#include <QMutexLocker>

#include <cerrno>
#include <cstring>

#ifdef Q_OS_LINUX
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>
#endif

namespace {

constexpr unsigned long kLoginPauseMs = 1000;
// How much nicer than the GUI thread the login threads run. When hundreds of cameras are found at
// once, as many login threads are runnable together; at the GUI thread's
// own weight they kept it waiting for a processor for hundreds of
// milliseconds while the table filled. A few steps lower, they yield to it
// and still take every processor left idle.
constexpr int kLoginNiceSteps = 5;

}  // namespace

DeviceObject::DeviceObject(DeviceEvents* events, QObject* parent)
    : QThread(parent), m_events(events), m_cache(std::make_shared<LoginCache>()),
      m_upgrade(this, events)
{
}

DeviceObject::~DeviceObject()
{
    Close();
}

// ---------------------------------------------------------------------------
// Life and login

void DeviceObject::SetAuth(const QString& user, const QString& password)
{
    QMutexLocker lock(&m_authLock);
    m_user = user;
    m_password = password;
}

QString DeviceObject::GetUser() const
{
    QMutexLocker lock(&m_authLock);
    return m_user;
}

QString DeviceObject::GetPassword() const
{
    QMutexLocker lock(&m_authLock);
    return m_password;
}

void DeviceObject::SetPassword(const QString& password)
{
    {
        QMutexLocker lock(&m_authLock);
        m_password = password;
        m_unconfirmedPassword.clear();
    }
    // The session held now was opened with the old password (and the SDK's
    // heartbeat would log in again with it): log out and in again.
    m_onlineReported.store(false);
    StartThread();
}

void DeviceObject::SetPasswordUnconfirmed(const QString& password)
{
    {
        QMutexLocker lock(&m_authLock);
        m_unconfirmedPassword = password;
    }
    m_onlineReported.store(false);
    StartThread();
}

QString DeviceObject::UnconfirmedPassword() const
{
    QMutexLocker lock(&m_authLock);
    return m_unconfirmedPassword;
}

void DeviceObject::StartThread()
{
    m_attemptFailed.store(false);
    m_loginPending.store(true);
    m_run.store(true);
    m_loginWanted.store(true);
    std::lock_guard<std::mutex> lock(m_threadLock);
    if (!m_threadActive) {
        // A thread that has just decided to end only returns from run.
        wait(QDeadlineTimer(5000));
        m_threadActive = true;
        start(QThread::InheritPriority);
    }
}

bool DeviceObject::SetRunState(bool run)
{
    m_run.store(run);
    std::lock_guard<std::mutex> lock(m_threadLock);
    m_wake.notify_all();
    if (!run && !m_closed.load() && !m_threadActive) {
        wait(QDeadlineTimer(5000));
        m_threadActive = true;
        start(QThread::InheritPriority);
    }
    return true;
}

void DeviceObject::sleepBetweenPasses(unsigned long ms)
{
    std::unique_lock<std::mutex> lock(m_threadLock);
    if (m_run.load())
        m_wake.wait_for(lock, std::chrono::milliseconds(ms));
}

void DeviceObject::run()
{
#ifdef Q_OS_LINUX
    // Per thread on Linux: the thread's id as the "process"; the main
    // (GUI) thread's id is the process's.
    errno = 0;
    const int gui = ::getpriority(PRIO_PROCESS, id_t(::getpid()));
    if (errno == 0)
        ::setpriority(PRIO_PROCESS, id_t(::syscall(SYS_gettid)), qMin(19, gui + kLoginNiceSteps));
#endif
    for (;;) {
        while (m_loginPending.load()) {
            loop();
            if (m_loginPending.load())
                sleepBetweenPasses(kLoginPauseMs);
        }
        if (!m_run.load()) {
            m_upgrade.CloseUpgrade();
            logout();
        }
        std::lock_guard<std::mutex> lock(m_threadLock);
        if (m_loginPending.load() || (!m_run.load() && !m_closed.load()))
            continue;
        m_threadActive = false;
        return;
    }
}

void DeviceObject::loop()
{
    if (!m_loginWanted.load())
        return;
    logout();
    if (!m_run.load()) {
        m_loginPending.store(false);
        return;
    }
    // The first attempt of a login run says that it is logging in; a
    // failure is said only after an attempt failed, and the attempts that
    // follow it leave "failed" standing until one succeeds.
    if (notify() && !m_attemptFailed.load())
        m_events->OnFactoryStates(MacText(), FactoryStep::Login, kLoginStateLoggingIn, nullptr,
                                  0);
    const ZVK_RESULT r = Open();
    if (r == ZVK_OK) {
        m_attemptFailed.store(false);
        m_loginWanted.store(false);
        m_loginPending.store(false);
        return;
    }
    if (r == kLoginStopped || !m_run.load())
        return;
    m_attemptFailed.store(true);
    if (notify()) {
        // The cause travels with the report (its code, 4 bytes in memory
        // order), so the search table can say why the login failed.
        const quint32 code = quint32(r);
        m_events->OnFactoryStates(MacText(), FactoryStep::Login, kLoginStateFailed, &code,
                                  int(sizeof code));
    }
}

void DeviceObject::logout()
{
    if (m_closed.load())
        return;
    if (void* module = m_module.exchange(nullptr)) {
        fennick::Sdk().CloseModule(module);
        m_open.store(false);
        m_weak.store(false);
    }
    m_closed.store(true);
}

void DeviceObject::Logout()
{
    logout();
}

bool DeviceObject::Close(unsigned long waitMs)
{
    m_run.store(false);
    m_loginPending.store(false);
    {
        std::lock_guard<std::mutex> lock(m_threadLock);
        m_wake.notify_all();
    }
    // Neither thread may be destroyed running: false when one of them did
    // not end in time.
    if (!m_upgrade.CloseUpgrade(waitMs))
        return false;
    if (!wait(QDeadlineTimer(qint64(waitMs))))
        return false;
    logout();
    // The talk and broadcast modules end with the camera object as well:
    // their events name this object.
    CloseTalk();
    CloseBroadcast();
    return true;
}

void DeviceObject::OpenHeartBeat()
{
    if (void* module = m_module.load())
        fennick::Sdk().OpenHeartBeat(module);
}

void DeviceObject::CloseHeartBeat()
{
    if (void* module = m_module.load())
        fennick::Sdk().CloseHeartBeat(module);
}


// ---------------------------------------------------------------------------
// Discovery record

bool DeviceObject::takeRecord(const _ZVK_EVENT_DEVICE_INFO_EX* record)
{
    // Called with the search lock held.
    if (!m_nic0Seen && record->Nic == 0)
        m_nic0Seen = true;
    if (record->Nic == 1)
        m_nic1Seen = true;
    return !(record->Nic == 1 && m_nic0Seen);
}

int DeviceObject::SetSearchInfo(const _ZVK_EVENT_DEVICE_INFO_EX* record, int port)
{
    if (!record)
        return -1;
    QMutexLocker lock(&m_searchLock);
    if (takeRecord(record)) {
        m_search = *record;
        if (port != 0)
            m_portOverride = unsigned(port);
    }
    return 0;
}

int DeviceObject::OnChangeSearchInfo(const _ZVK_EVENT_DEVICE_INFO_EX* record, int port)
{
    if (!record)
        return -1;
    bool moved = false;
    {
        QMutexLocker lock(&m_searchLock);
        if (!takeRecord(record))
            return 0;
        moved = std::memcmp(record->DeviceIp, m_search.DeviceIp, sizeof m_search.DeviceIp) != 0;
        m_search = *record;
        if (port != 0)
            m_portOverride = unsigned(port);
    }
    if (moved) {
        m_onlineReported.store(false);
        StartThread();
    }
    return 0;
}

int DeviceObject::GetSearchInfo(_ZVK_EVENT_DEVICE_INFO_EX* out) const
{
    if (!out)
        return -1;
    QMutexLocker lock(&m_searchLock);
    *out = m_search;
    return 0;
}

QString DeviceObject::MacText() const
{
    QMutexLocker lock(&m_searchLock);
    return toStdMacString(m_search.MacAddress);
}

QString DeviceObject::GetDeviceID() const
{
    return MacText();
}

QString DeviceObject::GetOriginMac() const
{
    QMutexLocker lock(&m_searchLock);
    return toStdMacString(m_search.OemMacFlag ? m_search.OriginMacAddress
                                                          : m_search.MacAddress);
}

bool DeviceObject::IsSupportOemMac() const
{
    QMutexLocker lock(&m_searchLock);
    return m_search.OemMacFlag != 0;
}

bool DeviceObject::ExistDoubleNicInfo() const
{
    QMutexLocker lock(&m_searchLock);
    return m_nic0Seen && m_nic1Seen;
}

unsigned DeviceObject::LoginPortOverride() const
{
    QMutexLocker lock(&m_searchLock);
    return m_portOverride;
}

void DeviceObject::SetNeedNotifyUiLogonStatus(bool on)
{
    m_notify.store(on);
    if (!on)
        m_events->OnNetStates(MacText(), 1, 0);
}

// ---------------------------------------------------------------------------
// Small state

void DeviceObject::SetCheckedFlag(bool on)
{
    QMutexLocker lock(&m_checkedLock);
    m_checked = on;
}

bool DeviceObject::IsChecked() const
{
    QMutexLocker lock(&m_checkedLock);
    return m_checked;
}

int DeviceObject::SetConfigStatusInfo(int code)
{
    m_configStatus.store(code);
    return 0;
}

// ---------------------------------------------------------------------------
// Firmware upgrade

int DeviceObject::OpenUpgrade()
{
    const ModuleTarget target = moduleTarget();
    return m_upgrade.OpenUpgrade(toStdMacString(target.record.MacAddress), target.ip,
                                 Cache()->net.update, target.user.constData(),
                                 target.password.constData());
}

int DeviceObject::Upgrade(const QString& path)
{
    return m_upgrade.UpgradeInfo(path);
}

void DeviceObject::CloseUpgrade()
{
    m_upgrade.CloseUpgrade();
}

void DeviceObject::StopUpgrade()
{
    m_upgrade.StopUpgrade();
}

void DeviceObject::CancelUpgrade()
{
    m_upgrade.CancelUpload();
}
