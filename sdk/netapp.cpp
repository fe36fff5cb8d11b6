#include "netapp.h"

#include "broadcastobj.h"
#include "devicemanageobj.h"
#include "discoverypacket.h"
#include "hsocket.h"
#include "netbase.h"
#include "paramobj.h"
#include "sdksettings.h"
#include "searchobj.h"
#include "talkobj.h"
#include "uploadobj.h"

#include <cstdint>

namespace NETSDK {

// The SDK's globals, in this order: the discovery controller is destroyed
// first (its workers dispatch through theNetApp).
CNetApp theNetApp;
CSearchObj theSearchObj;

namespace {

// The class of each module type.
CNetBase* CreateModule(int type)
{
    switch (type) {
    case NET_MODULE_BROADCAST:
        return new CBroadCastObj;
    case NET_MODULE_TALK:
        return new CTalkObj;
    case NET_MODULE_UPLOAD:
        return new CUploadObj;
    case NET_MODULE_PARAM:
        return new CParamObj;
    case NET_MODULE_DEVICE_MANAGE:
        return new CDeviceManageObj;
    default:
        return nullptr;
    }
}

}  // namespace

CNetApp::CNetApp() = default;

CNetApp::~CNetApp() = default;

int CNetApp::SetEventCallback(ZVKNET_EVENT_CALLBACK callback)
{
    if (callback)
        m_callback.store(callback);
    return ZVK_OK;
}

int CNetApp::DispatchMsg(unsigned int code, const void* record)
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

int CNetApp::OpenModule(int type, const char* ip, unsigned short port, const char* user,
                        const char* password, void* context, void** handle)
{
    if (type < NET_MODULE_PARAM || type > NET_MODULE_BROADCAST || !handle)
        return ZVK_ERR_GENERAL;
    CNetBase* module = nullptr;
    int result = ZVK_ERR_GENERAL;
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
        AddModuleToList(module);
        *handle = static_cast<void*>(module);
        return result;
    }
    delete module;
    return result;
}

int CNetApp::CloseModule(void* handle)
{
    if (!handle)
        return ZVK_ERR_GENERAL;
    CNetBase* module = nullptr;
    {
        std::lock_guard<std::mutex> guard(m_registryLock);
        auto it = m_modules.find(handle);
        if (it == m_modules.end())
            return ZVK_ERR_GENERAL;  // not open: closed already
        module = it->second;
        m_modules.erase(it);
    }
    int result = ZVK_OK;
    try {
        module->CloseModule();
    } catch (...) {
        result = ZVK_ERR_GENERAL;
    }
    delete module;
    return result;
}

int CNetApp::UpdateServerPort(void* handle, unsigned short port)
{
    if (!handle)
        return ZVK_ERR_GENERAL;
    return static_cast<CNetBase*>(handle)->UpdateConnPort(port);
}

int CNetApp::OpenHeartBeat(void* handle)
{
    if (!handle)
        return ZVK_ERR_GENERAL;
    try {
        return static_cast<CNetBase*>(handle)->OpenHeartBeat();
    } catch (...) {
        return ZVK_ERR_GENERAL;
    }
}

int CNetApp::CloseHeartBeat(void* handle)
{
    if (!handle)
        return ZVK_ERR_GENERAL;
    try {
        return static_cast<CNetBase*>(handle)->CloseHeartBeat();
    } catch (...) {
        return ZVK_ERR_GENERAL;
    }
}

void CNetApp::AddModuleToList(CNetBase* module)
{
    if (!module)
        return;
    std::lock_guard<std::mutex> guard(m_registryLock);
    m_modules[static_cast<void*>(module)] = module;
}

void CNetApp::RemoveModuleToList(CNetBase* module)
{
    if (!module)
        return;
    CNetBase* found = nullptr;
    {
        std::lock_guard<std::mutex> guard(m_registryLock);
        auto it = m_modules.find(static_cast<void*>(module));
        if (it == m_modules.end())
            return;
        found = it->second;
        m_modules.erase(it);
    }
    delete found;
}

bool CNetApp::IsModuleOpen(const void* handle)
{
    std::lock_guard<std::mutex> guard(m_registryLock);
    return m_modules.count(const_cast<void*>(handle)) != 0;
}

std::size_t CNetApp::ModuleCount()
{
    std::lock_guard<std::mutex> guard(m_registryLock);
    return m_modules.size();
}

int CNetApp::OpenUdpSocket()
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
        socket->bind(address.ip.c_str());
        m_udpSockets.push_back(std::move(socket));
    }
    m_udpOpened = true;
    return ZVK_OK;
}

int CNetApp::CloseUdpSocket()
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
