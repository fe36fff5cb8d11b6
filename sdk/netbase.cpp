// The module base (netbase.h): the module's operations, its heartbeat,
// events and session id. Its sessions are in netbase_session.cpp, its
// connections in netbase_channel.cpp.
#include "netbase.h"

#include "netbase_text.h"

#include <chrono>
#include <cstring>

namespace NETSDK {

using namespace netbase;

CNetBase::CNetBase(unsigned int mode, ModuleSetup setup)
    : m_mode(mode),
      m_timeoutMs(setup.timeoutMs ? setup.timeoutMs : ModuleSetup::kDefaultTimeoutMs),
      m_events(std::move(setup.events))
{
}

CNetBase::~CNetBase()
{
    {
        std::lock_guard<std::mutex> guard(m_beatLock);
        m_beatRunning = false;
    }
    m_beatWake.notify_all();
    if (isRunning() && QThread::currentThread() != this)
        wait(kHeartBeatStopWaitMs);
    m_context = nullptr;
    DisconnectSlot(m_request);
    DisconnectSlot(m_keepAlive);
    Wipe(m_password);
    std::lock_guard<std::mutex> guard(m_authLock);
    Wipe(m_authId);
}

// ---------------------------------------------------------------------------
// Module operations

ZVK_RESULT CNetBase::OpenModule(const char* ip, unsigned short port, const char* user,
                                const char* password, void* context)
{
    if (!UsableText(ip) || !UsableText(user) || !UsableText(password) || port == 0)
        return ZVK_ERR_GENERAL;
    if (context)
        m_context = context;
    m_ip = ip;
    m_user = user;
    Wipe(m_password);
    m_password = password;
    UpdateConnPort(port);
    return Login();
}

ZVK_RESULT CNetBase::CloseModule()
{
    CloseHeartBeat();
    // Nothing goes out when the heartbeat's end has logged out already.
    Logout();
    m_context = nullptr;
    return ZVK_OK;
}

ZVK_RESULT CNetBase::OpenHeartBeat()
{
    if (m_abandoned.load())
        return ZVK_OK;
    {
        std::lock_guard<std::mutex> guard(m_beatLock);
        m_beatRunning = true;
        m_nextCheck = Clock::now();  // the first check at once
    }
    m_beatWake.notify_all();
    start();  // nothing when the thread runs already
    return ZVK_OK;
}

ZVK_RESULT CNetBase::CloseHeartBeat()
{
    {
        std::lock_guard<std::mutex> guard(m_beatLock);
        m_beatRunning = false;
    }
    m_beatWake.notify_all();
    if (isRunning() && QThread::currentThread() != this)
        wait(kHeartBeatStopWaitMs);
    return ZVK_OK;
}

void CNetBase::Abandon()
{
    m_abandoned = true;
    {
        std::lock_guard<std::mutex> guard(m_beatLock);
        m_beatRunning = false;
    }
    m_beatWake.notify_all();
}

ZVK_RESULT CNetBase::UpdateConnPort(unsigned short port)
{
    std::lock_guard<std::mutex> guard(m_portLock);
    m_port = port;
    return ZVK_OK;
}

unsigned short CNetBase::GetConnPort()
{
    std::lock_guard<std::mutex> guard(m_portLock);
    return m_port;
}

void CNetBase::SetHeartBeatPeriod(unsigned periodMs)
{
    m_heartBeatPeriod = periodMs;
}

void CNetBase::ResetHeartBeatTimer()
{
    SetNextCheckTime(Clock::now() + std::chrono::milliseconds(m_heartBeatPeriod.load()));
}

void CNetBase::SetNextCheckTime(std::chrono::steady_clock::time_point when)
{
    {
        std::lock_guard<std::mutex> guard(m_beatLock);
        m_nextCheck = when;
    }
    m_beatWake.notify_all();
}

std::chrono::steady_clock::time_point CNetBase::NextCheckTime()
{
    std::lock_guard<std::mutex> guard(m_beatLock);
    return m_nextCheck;
}

void CNetBase::run()
{
    // The fail count belongs to this thread alone; a new start begins at 0.
    int failCount = 0;
    try {
        std::unique_lock<std::mutex> lock(m_beatLock);
        while (m_beatRunning) {
            const Clock::time_point now = Clock::now();
            if (now < m_nextCheck) {
                // Sleeps until the check is due, or until a stop, a re-arm or
                // a timer restart changes the schedule.
                m_beatWake.wait_until(lock, m_nextCheck);
                continue;
            }
            lock.unlock();
            OnCheckStatus(failCount);
            lock.lock();
            m_nextCheck = Clock::now() + std::chrono::milliseconds(m_heartBeatPeriod.load());
        }
        lock.unlock();
        // The end of the heartbeat logs out (not at the program's exit).
        if (!m_abandoned.load())
            Logout();
    } catch (...) {
        // Nothing may unwind out of the thread.
    }
}

// The decision rule of one check:
//  1. CGI modes ask the camera (keep-alive): 0 reports at once, 0x81F03
//     logs in again at once.
//  2. Other failures (not the weak password) are counted silently while the
//     count is at most 1.
//  3. 0x81F03 and 0x81F06 then log in again;
//  4. so does a module without authid (binary modes); otherwise the result
//     is reported.
//  5. Log in again by mode.
//  6. Report: weak password: count 0, event 13; success: count 0, event 2;
//     then, with failures counted, event 3.
ZVK_RESULT CNetBase::OnCheckStatus(int& failCount)
{
    ZVK_RESULT r = ZVK_ERR_GENERAL;
    bool relogin = false;
    bool decided = false;
    if (m_mode == NET_MODULE_PARAM || m_mode == NET_MODULE_DEVICE_MANAGE) {
        r = KeepAlive();
        if (r == ZVK_OK)
            decided = true;  // to step 4
        else if (r == ZVK_DEV_RELOGIN) {
            relogin = true;
            decided = true;
        }
    }
    if (!decided) {
        if (r != ZVK_DEV_WEAK_PASSWORD && failCount <= 1) {
            ++failCount;
            return r;
        }
        if (r == ZVK_DEV_RELOGIN || r == ZVK_DEV_RELOGIN_LATER)
            relogin = true;
    }
    if (!relogin && GetAuthId().empty())
        relogin = true;
    if (relogin)
        r = Login();

    if (r == ZVK_DEV_WEAK_PASSWORD) {
        failCount = 0;
        NotifyLogon(ZVK_EVENT_WEAK_PASSWORD);
    } else if (r == ZVK_OK) {
        failCount = 0;
        NotifyLogon(ZVK_EVENT_ONLINE);
    }
    if (failCount > 0)
        NotifyLogon(ZVK_EVENT_OFFLINE);
    return r;
}

void CNetBase::RaiseEvent(unsigned code, const void* record)
{
    if (m_abandoned.load() || !m_events)
        return;
    try {
        m_events(code, record);
    } catch (...) {
        // An exception of the program must not unwind through SDK threads.
    }
}

void CNetBase::NotifyLogon(unsigned code)
{
    _ZVK_EVENT_LOGON_INFO info;
    std::memset(&info, 0, sizeof info);
    info.module = static_cast<void*>(this);
    info.port = GetConnPort();
    info.context = m_context.load();
    RaiseEvent(code, &info);
}

std::string CNetBase::GetAuthId() const
{
    std::lock_guard<std::mutex> guard(m_authLock);
    return m_authId;
}

void CNetBase::SetAuthId(const std::string& authid)
{
    std::lock_guard<std::mutex> guard(m_authLock);
    Wipe(m_authId);
    m_authId = authid;
}

}  // namespace NETSDK
