#include "netbase.h"

namespace NETSDK {

namespace {

bool usableText(const char* text)
{
    return text && text[0] != '\0';
}

}  // namespace

CNetBase::CNetBase(unsigned int mode) : m_mode(mode) {}

CNetBase::~CNetBase()
{
    m_heartBeatRunning = false;
    if (isRunning())
        wait();
    m_context = nullptr;
}

int CNetBase::OpenModule(const char* ip, unsigned short port, const char* user,
                         const char* password, void* context)
{
    if (!usableText(ip) || !usableText(user) || !usableText(password) || port == 0)
        return ZVK_ERR_GENERAL;
    if (context)
        m_context = context;
    m_ip = ip;
    m_user = user;
    m_password = password;
    UpdateConnPort(port);
    return Login();
}

int CNetBase::CloseModule()
{
    CloseHeartBeat();
    Logout();
    m_context = nullptr;
    return ZVK_OK;
}

int CNetBase::OpenHeartBeat()
{
    m_heartBeatRunning = true;
    start();
    return ZVK_OK;
}

int CNetBase::CloseHeartBeat()
{
    m_heartBeatRunning = false;
    if (isRunning() && QThread::currentThread() != this)
        wait();
    return ZVK_OK;
}

int CNetBase::UpdateConnPort(unsigned short port)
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

void CNetBase::run()
{
    // The session checks run here once the session layer provides them.
}

int CNetBase::Login()
{
    return ZVK_ERR_NOT_PROVIDED;
}

int CNetBase::Logout()
{
    return ZVK_ERR_NOT_PROVIDED;
}

}  // namespace NETSDK
