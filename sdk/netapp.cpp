#include "netapp.h"

#include "broadcastobj.h"
#include "devicemanageobj.h"
#include "discoverypacket.h"
#include "core_base/hsocket.h"
#include "netbase.h"
#include "paramobj.h"
#include "sdksettings.h"
#include "searchobj.h"
#include "talkobj.h"
#include "uploadobj.h"

#include <cstdint>
#include <new>

namespace NETSDK {

// The SDK's globals, in this order: the discovery controller is destroyed
// first (its workers dispatch through theNetApp).
CNetApp theNetApp;
CSearchObj theSearchObj;

namespace {

// Modules whose heartbeat thread still ran at the program's exit: left as
// they are (a QThread is never destroyed while it runs) and reachable from
// here, for the process ends around them.
std::vector<CNetBase*>* g_leftAtExit = nullptr;

}  // namespace

CNetApp::CNetApp() = default;

CNetApp::~CNetApp()
{
    // At exit the SDK closes no module: the program closes its own. Modules
    // still registered are abandoned (no logout, no event, their heartbeat
    // asked to stop without a wait) and destroyed only when their thread has
    // ended already; nothing here waits on the network.
    m_callback.store(nullptr);
    std::map<const void*, std::shared_ptr<CNetBase>> modules;
    {
        std::lock_guard<std::mutex> guard(m_registryLock);
        modules.swap(m_modules);
    }
    for (auto& entry : modules)
        entry.second->Abandon();
    modules.clear();
    std::vector<CNetBase*> retired;
    {
        std::lock_guard<std::mutex> guard(m_retiredLock);
        retired.swap(m_retired);
    }
    for (CNetBase* module : retired) {
        module->Abandon();
        if (module->isRunning()) {
            if (!g_leftAtExit)
                g_leftAtExit = new (std::nothrow) std::vector<CNetBase*>;
            if (g_leftAtExit)
                g_leftAtExit->push_back(module);
        } else {
            delete module;
        }
    }
}

CNetBase* CNetApp::CreateModule(int type)
{
    ModuleSetup setup;
    setup.timeoutMs = m_timeout;
    setup.events = [this](unsigned code, const void* record) { DispatchMsg(code, record); };
    switch (type) {
    case NET_MODULE_BROADCAST:
        return new CBroadCastObj(
            std::move(setup), [this] { OpenUdpSocket(); },
            [this](const char* data, int length, int extra) {
                return SendUdpData(data, length, extra);
            });
    case NET_MODULE_TALK:
        return new CTalkObj(std::move(setup));
    case NET_MODULE_UPLOAD:
        return new CUploadObj(std::move(setup));
    case NET_MODULE_PARAM:
        return new CParamObj(std::move(setup));
    case NET_MODULE_DEVICE_MANAGE:
        return new CDeviceManageObj(std::move(setup));
    default:
        return nullptr;
    }
}

void CNetApp::Dispose(CNetBase* module)
{
    if (!module)
        return;
    if (module->IsAbandoned()) {
        // At exit: asked to stop, never waited for.
        if (module->isRunning()) {
            try {
                std::lock_guard<std::mutex> guard(theNetApp.m_retiredLock);
                theNetApp.m_retired.push_back(module);
            } catch (...) {
            }
            return;
        }
        delete module;
        return;
    }
    try {
        // Stops the heartbeat and waits for it, bounded; from the heartbeat
        // thread itself only asks it to stop (its end logs the module out).
        module->CloseHeartBeat();
    } catch (...) {
    }
    if (module->isRunning()) {
        try {
            std::lock_guard<std::mutex> guard(theNetApp.m_retiredLock);
            theNetApp.m_retired.push_back(module);
        } catch (...) {
            // No room to keep it: left alone rather than destroyed running.
        }
        return;
    }
    delete module;
    theNetApp.SweepRetired();
}

void CNetApp::SweepRetired()
{
    std::vector<CNetBase*> finished;
    {
        std::lock_guard<std::mutex> guard(m_retiredLock);
        auto keep = m_retired.begin();
        for (auto it = m_retired.begin(); it != m_retired.end(); ++it) {
            if ((*it)->isFinished() || !(*it)->isRunning())
                finished.push_back(*it);
            else
                *keep++ = *it;
        }
        m_retired.erase(keep, m_retired.end());
    }
    // Destroyed outside the lock: a destructor may log out.
    for (CNetBase* module : finished)
        delete module;
}

std::size_t CNetApp::RetiredCount()
{
    std::lock_guard<std::mutex> guard(m_retiredLock);
    return m_retired.size();
}

ZVK_RESULT CNetApp::SetEventCallback(ZVKNET_EVENT_CALLBACK callback)
{
    if (callback)
        m_callback.store(callback);
    return ZVK_OK;
}

ZVK_RESULT CNetApp::DispatchMsg(unsigned int code, const void* record)
{
    const ZVKNET_EVENT_CALLBACK callback = m_callback.load();
    if (!callback)
        return ZVK_OK;
    try {
        callback(code, static_cast<long>(reinterpret_cast<std::intptr_t>(record)));
    } catch (...) {
        // An exception of the program must not unwind through SDK threads.
    }
    return ZVK_OK;
}

ZVK_RESULT CNetApp::OpenModule(int type, const char* ip, unsigned short port, const char* user,
                        const char* password, void* context, void** handle)
{
    if (type < NET_MODULE_PARAM || type > NET_MODULE_BROADCAST || !handle)
        return ZVK_ERR_GENERAL;
    SweepRetired();
    CNetBase* module = nullptr;
    ZVK_RESULT result = ZVK_ERR_GENERAL;
    try {
        module = CreateModule(type);
        if (!module)
            return ZVK_ERR_GENERAL;
        result = module->OpenModule(ip, port, user, password, context);
    } catch (...) {
        delete module;
        return ZVK_ERR_GENERAL;
    }
    if (result == ZVK_OK || result == ZVK_DEV_WEAK_PASSWORD) {
        try {
            AddModuleToList(module);  // the registry owns it from here, even on failure
        } catch (...) {
            return ZVK_ERR_GENERAL;
        }
        *handle = static_cast<void*>(module);
        return result;
    }
    delete module;
    return result;
}

ZVK_RESULT CNetApp::CloseModule(void* handle)
{
    if (!handle)
        return ZVK_ERR_GENERAL;
    std::shared_ptr<CNetBase> module;
    {
        std::lock_guard<std::mutex> guard(m_registryLock);
        auto it = m_modules.find(handle);
        if (it == m_modules.end())
            return ZVK_ERR_GENERAL;  // not open: closed already
        module = std::move(it->second);
        m_modules.erase(it);
    }
    ZVK_RESULT result = ZVK_OK;
    try {
        // No registry lock is held here: closes of several modules (each
        // waiting at most one time-out for its logout) run in parallel.
        module->CloseModule();
    } catch (...) {
        result = ZVK_ERR_GENERAL;
    }
    // Destroyed here, or by the last call still running on it (retired
    // when that is its own heartbeat thread).
    module.reset();
    SweepRetired();
    return result;
}

std::shared_ptr<CNetBase> CNetApp::Acquire(const void* handle)
{
    if (!handle)
        return nullptr;
    std::lock_guard<std::mutex> guard(m_registryLock);
    auto it = m_modules.find(handle);
    return it == m_modules.end() ? nullptr : it->second;
}

ZVK_RESULT CNetApp::UpdateServerPort(void* handle, unsigned short port)
{
    return OnModule(handle, ZVK_ERR_GENERAL, [&](CNetBase& module) { return module.UpdateConnPort(port); });
}

ZVK_RESULT CNetApp::OpenHeartBeat(void* handle)
{
    return OnModule(handle, ZVK_ERR_GENERAL, [&](CNetBase& module) { return module.OpenHeartBeat(); });
}

ZVK_RESULT CNetApp::CloseHeartBeat(void* handle)
{
    return OnModule(handle, ZVK_ERR_GENERAL, [&](CNetBase& module) { return module.CloseHeartBeat(); });
}

void CNetApp::AddModuleToList(CNetBase* module)
{
    if (!module)
        return;
    RegisterModule(std::shared_ptr<CNetBase>(module, &CNetApp::Dispose));
}

void CNetApp::RegisterModule(std::shared_ptr<CNetBase> module)
{
    if (!module)
        return;
    const void* key = static_cast<const void*>(module.get());
    std::shared_ptr<CNetBase> replaced;
    {
        std::lock_guard<std::mutex> guard(m_registryLock);
        std::shared_ptr<CNetBase>& entry = m_modules[key];
        replaced.swap(entry);
        entry = std::move(module);
    }
    // A module let go here is disposed of outside the registry lock.
    replaced.reset();
}

void CNetApp::RemoveModuleToList(CNetBase* module)
{
    if (!module)
        return;
    std::shared_ptr<CNetBase> found;
    {
        std::lock_guard<std::mutex> guard(m_registryLock);
        auto it = m_modules.find(static_cast<const void*>(module));
        if (it == m_modules.end())
            return;
        found = std::move(it->second);
        m_modules.erase(it);
    }
    found.reset();
}

bool CNetApp::IsModuleOpen(const void* handle)
{
    std::lock_guard<std::mutex> guard(m_registryLock);
    return m_modules.count(handle) != 0;
}

std::size_t CNetApp::ModuleCount()
{
    std::lock_guard<std::mutex> guard(m_registryLock);
    return m_modules.size();
}

ZVK_RESULT CNetApp::OpenUdpSocket()
{
    std::lock_guard<std::mutex> guard(m_udpLock);
    if (m_udpOpened)
        return ZVK_OK;
    for (const LocalAddress& address : SdkSettings::LocalAddresses()) {
        if (address.ip == "127.0.0.1")
            continue;
        auto socket = std::make_unique<TARVIK::hSocket>(1, 2);
        if (!socket->open())
            continue;
        socket->setBroadcast(true);
        // A socket that is not bound to its address would send through the
        // default route and count as sent: it is dropped.
        if (!socket->bind(address.ip.c_str()))
            continue;
        m_udpSockets.push_back(std::move(socket));
    }
    m_udpOpened = true;
    return ZVK_OK;
}

ZVK_RESULT CNetApp::CloseUdpSocket()
{
    std::lock_guard<std::mutex> guard(m_udpLock);
    for (auto& socket : m_udpSockets)
        socket->close();
    m_udpSockets.clear();
    m_udpOpened = false;
    return ZVK_OK;
}

int CNetApp::SendUdpData(const char* data, int length, int extra)
{
    (void)extra;
    if (!data || length <= 0)
        return -1;
    std::lock_guard<std::mutex> guard(m_udpLock);
    int whole = 0;
    for (auto& socket : m_udpSockets) {
        if (socket->sendTo(data, unsigned(length), kLimitedBroadcast, kSearchRequestPort) == length)
            ++whole;
    }
    return whole;
}

std::size_t CNetApp::UdpSocketCount()
{
    std::lock_guard<std::mutex> guard(m_udpLock);
    return m_udpSockets.size();
}

}  // namespace NETSDK
