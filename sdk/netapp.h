// NETSDK::CNetApp: the SDK's one global object (theNetApp). It owns the
// registry of open modules, the event callback, the SDK time-out and the
// shared set of UDP broadcast sockets. The C functions of zvknet.h forward
// to it.
#pragma once

#include "zvknet.h"

#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

namespace TARVIK {
class hSocket;
}

namespace NETSDK {

class CNetBase;

class CNetApp
{
public:
    CNetApp();
    // At the program's exit: closes no module (the program closes its own)
    // and waits on nothing. Modules still registered are abandoned: no
    // logout, no event, their heartbeat asked to stop; each is destroyed when
    // its thread has ended already, else left to the ending process. Sockets
    // still open are released with the set.
    ~CNetApp();

    CNetApp(const CNetApp&) = delete;
    CNetApp& operator=(const CNetApp&) = delete;

    // ---- events
    ZVK_RESULT SetEventCallback(ZVKNET_EVENT_CALLBACK callback);
    // Calls the callback (if any) on this thread with the record's address.
    // Callers hold no SDK lock. Returns 0.
    ZVK_RESULT DispatchMsg(unsigned int code, const void* record);

    // ---- modules
    // Makes the module of the type with this registry's time-out and event
    // dispatch (null for an unknown type), opens it and registers it.
    ZVK_RESULT OpenModule(int type, const char* ip, unsigned short port, const char* user,
                          const char* password, void* context, void** handle);
    // Unregisters and closes the module: later calls with the handle fail.
    // The object itself is destroyed when the last call still running on it
    // returns. ZVK_ERR_GENERAL for a null handle or one that is not open
    // (closed already).
    ZVK_RESULT CloseModule(void* handle);
    // The module behind an open handle, held for as long as the caller keeps
    // the pointer; null for a null, unknown or closed handle. Every function
    // that takes a handle goes through here.
    std::shared_ptr<CNetBase> Acquire(const void* handle);
    // Runs fn(module) on the module behind handle, held for the call: a
    // null, unknown or closed handle gives ZVK_ERR_GENERAL, an exception
    // onException (nothing of C++ unwinds past it).
    template <class Fn>
    ZVK_RESULT OnModule(const void* handle, ZVK_RESULT onException, Fn&& fn) noexcept
    {
        try {
            const std::shared_ptr<CNetBase> held = Acquire(handle);
            if (!held)
                return ZVK_ERR_GENERAL;
            return fn(*held);
        } catch (...) {
            return onException;
        }
    }
    ZVK_RESULT UpdateServerPort(void* handle, unsigned short port);
    ZVK_RESULT OpenHeartBeat(void* handle);
    ZVK_RESULT CloseHeartBeat(void* handle);

    // Registers a module: the registry owns it from then on.
    void AddModuleToList(CNetBase* module);
    // Registers a module whose owner is the given pointer (whatever its
    // deleter): a module made by the program itself.
    void RegisterModule(std::shared_ptr<CNetBase> module);
    // Unregisters the module (destroyed once no call holds it); nothing when
    // it is not registered.
    void RemoveModuleToList(CNetBase* module);
    bool IsModuleOpen(const void* handle);
    std::size_t ModuleCount();
    // Modules let go while their heartbeat thread still ran (closed from
    // their own event, or a check that outlasted the stop bound): each is
    // destroyed once its thread has ended, at a later registry operation or
    // at exit.
    std::size_t RetiredCount();
    // Destroys the retired modules whose thread has ended.
    void SweepRetired();

    // SDK time-out in ms, handed to every module made here.
    unsigned int GetTimeout() const { return m_timeout; }

    // ---- UDP broadcast socket set
    // One socket per local IPv4 address, broadcast enabled, bound to the
    // address with any port (an address that cannot be bound gets none).
    // Does nothing when the set is open. Returns 0.
    ZVK_RESULT OpenUdpSocket();
    // Closes every socket and clears the set. Returns 0.
    ZVK_RESULT CloseUdpSocket();
    // Sends the datagram to 255.255.255.255:60005 on every socket of the set.
    // Returns the number of sockets that sent it whole (0 when none did or
    // the set is empty), or -1 for null data or a length of 0 or less.
    int SendUdpData(const char* data, int length, int extra);
    std::size_t UdpSocketCount();

    // A new module of the type, made with this registry's time-out and
    // event dispatch; null for an unknown type.
    CNetBase* CreateModule(int type);

private:
    // Destroys a module whose last holder let it go: its heartbeat is
    // stopped (bounded wait); a thread still running (it is the caller's own
    // thread, or its check outlasted the bound) puts the module on the
    // retired list instead, for a QThread is never destroyed while it runs.
    // An abandoned module (at exit) is never waited for.
    static void Dispose(CNetBase* module);

    std::mutex m_retiredLock;
    std::vector<CNetBase*> m_retired;

    std::mutex m_registryLock;
    std::map<const void*, std::shared_ptr<CNetBase>> m_modules;
    const unsigned int m_timeout = 5000;
    std::atomic<ZVKNET_EVENT_CALLBACK> m_callback{nullptr};
    std::vector<std::unique_ptr<TARVIK::hSocket>> m_udpSockets;
    bool m_udpOpened = false;
    std::mutex m_udpLock;
};

extern CNetApp theNetApp;

}  // namespace NETSDK
