// NETSDK::CNetBase: the base of every SDK module. A module is bound to one
// camera (or, for configuration by broadcast, to the local networks); its
// address is the handle the program passes back to every per-module call.
//
// The module object is also its heartbeat thread. The base holds the camera's
// address, credentials, connection port and the caller's context; the
// session (login, keep-alive, heartbeat checks) is provided by the session
// layer, and until a mode has one its open returns ZVK_ERR_NOT_PROVIDED.
#pragma once

#include "zvknet.h"

#include <QThread>

#include <atomic>
#include <mutex>
#include <string>

namespace NETSDK {

class CNetBase : public QThread
{
public:
    explicit CNetBase(unsigned int mode);
    ~CNetBase() override;

    CNetBase(const CNetBase&) = delete;
    CNetBase& operator=(const CNetBase&) = delete;

    // Checks and stores the camera's address, port, credentials and context,
    // then logs in by mode. ZVK_ERR_GENERAL for a null or empty IP, user or
    // password, or port 0.
    virtual int OpenModule(const char* ip, unsigned short port, const char* user,
                           const char* password, void* context);
    // Stops the heartbeat, logs out and forgets the context; 0.
    virtual int CloseModule();
    virtual int OpenHeartBeat();
    virtual int CloseHeartBeat();
    virtual int UpdateConnPort(unsigned short port);
    virtual unsigned short GetConnPort();

    unsigned int GetMode() const { return m_mode; }
    void* GetContext() const { return m_context.load(); }

protected:
    void run() override;

    // The login of this module's mode; ZVK_ERR_NOT_PROVIDED until the
    // session layer provides one.
    virtual int Login();
    virtual int Logout();

    std::string m_ip;
    std::string m_user;
    std::string m_password;
    std::mutex m_portLock;
    unsigned short m_port = 80;
    const unsigned int m_mode;
    std::atomic<bool> m_heartBeatRunning{false};
    std::atomic<void*> m_context{nullptr};
};

}  // namespace NETSDK
