/*
 * Owns at most one heap-allocated socket and passes sends and receives through to it. Both ways of
 * connecting drop a leftover socket, prepare the new one in a local variable and store it only on
 * success, so pointer and flag change together. Data moves only between a successful connect and
 * DisConnect.
 */
#include "chtcpclient.h"

#include <new>

namespace TARVIK {

namespace {

constexpr int kRecvBufferSize = 0x100000;  // 1 MiB

}  // namespace

CHTcpClient::CHTcpClient() : m_socket(nullptr), m_connected(false) {}

CHTcpClient::~CHTcpClient() {}

int32_t CHTcpClient::Connect(const NetAddr& addr, unsigned long timeoutMs)
{
    if (m_connected)
        return 0;
    // A socket left from an earlier attempt is replaced, never leaked.
    DisConnect();

    hSocket* sock = new (std::nothrow) hSocket(1, 1);
    if (sock == nullptr)
        return kTcpClientFailure;
    // 5000 stays 5000, while 4294967295 becomes -1.
    const int timeout = static_cast<int>(static_cast<uint32_t>(timeoutMs));
    // The buffer size is set before connecting because TCP agrees its window scale during the
    // handshake.
    if (!sock->open() || !sock->setRecvBufferSize(kRecvBufferSize)
        || !sock->connect(addr, timeout)) {
        sock->close();
        delete sock;
        return kTcpClientFailure;
    }
    m_socket = sock;
    m_connected = true;
    return 0;
}

int32_t CHTcpClient::ConnectDeferred(const NetAddr& addr)
{
    if (m_connected)
        return 0;
    DisConnect();
    hSocket* sock = new (std::nothrow) hSocket(1, 1);
    if (sock == nullptr)
        return kTcpClientFailure;
    if (!sock->OpenNonBlocking() || sock->ConnectStart(addr) < 0) {
        sock->close();
        delete sock;
        return kTcpClientFailure;
    }
    m_socket = sock;
    // Set while the handshake may still be running, so a later Connect returns 0 without waiting
    // for it.
    m_connected = true;
    return 0;
}

int32_t CHTcpClient::DisConnect()
{
    if (m_socket != nullptr) {
        m_socket->close();
        delete m_socket;
        // Cleared so that a repeated call skips close and delete.
        m_socket = nullptr;
    }
    m_connected = false;
    return 0;
}

int32_t CHTcpClient::SendData(const char* data, unsigned long len, unsigned long timeoutMs)
{
    if (m_socket == nullptr || !m_connected)
        return kTcpClientFailure;
    return m_socket->send(data, static_cast<unsigned>(len),
                          static_cast<int>(static_cast<uint32_t>(timeoutMs)));
}

int32_t CHTcpClient::RecvData(char* buf, unsigned long len, unsigned long timeoutMs)
{
    if (m_socket == nullptr || !m_connected)
        return kTcpClientFailure;
    return m_socket->recv(buf, static_cast<unsigned>(len),
                          static_cast<int>(static_cast<uint32_t>(timeoutMs)), false);
}

}  // namespace TARVIK
