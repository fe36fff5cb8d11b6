#include "netchannel.h"

#include <string.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <new>
#include <thread>

namespace NETSDK {

// The base library's TCP client cannot see the SDK's result names; its one
// failure code is the SDK's general failure, and the SDK passes it on as such.
static_assert(TARVIK::kTcpClientFailure == ZVK_ERR_GENERAL,
              "the TCP client's failure is ZVK_ERR_GENERAL");

namespace {

using Clock = std::chrono::steady_clock;

// Time-outs from 2^31 on wait without limit (the socket layer's rule).
bool unlimited(unsigned long timeout)
{
    return timeout > static_cast<unsigned long>(INT_MAX);
}

}  // namespace

ZVK_RESULT TransportResult(TransportStatus status)
{
    switch (status) {
    case TransportStatus::Moved:
        return ZVK_OK;
    case TransportStatus::TimedOut:
        return ZVK_ERR_TRANSPORT_TIMEOUT;
    case TransportStatus::NotConnected:
        return ZVK_ERR_NO_CONNECTION;
    case TransportStatus::BadPacket:
        return ZVK_ERR_GENERAL;
    case TransportStatus::Failed:
    default:
        return ZVK_ERR_TRANSPORT;
    }
}

CNetChannel::~CNetChannel() = default;

// ---------------------------------------------------------------------------
// CAppTcpClient

CAppTcpClient::CAppTcpClient() = default;

CAppTcpClient::~CAppTcpClient()
{
    DisConnect();
}

ZVK_RESULT CAppTcpClient::_OpenChannel(const TARVIK::NetAddr& address, unsigned long timeout,
                                       ConnectMode mode)
{
    m_connecting = false;
    if (mode == ConnectMode::Deferred) {
        if (ConnectDeferred(address) != 0)
            return ZVK_ERR_GENERAL;
        m_connecting = true;
        const long long wait = unlimited(timeout) ? 24LL * 3600 * 1000 : (long long)timeout;
        m_connectDeadline = Clock::now() + std::chrono::milliseconds(wait);
        return ZVK_OK;
    }
    return Connect(address, timeout) == 0 ? ZVK_OK : ZVK_ERR_GENERAL;
}

void CAppTcpClient::_CloseChannel()
{
    m_connecting = false;
    DisConnect();
}

IoResult CAppTcpClient::_SendPacket(const char* data, unsigned long length,
                                    unsigned short attempts, unsigned long timeout)
{
    if (!data || length == 0 || length > static_cast<unsigned long>(INT_MAX))
        return TransportStatus::Failed;
    if (attempts == 0)
        attempts = 1;
    // The time the camera may take no byte at all before the send gives up;
    // a connection still being made has until its own deadline.
    const auto stallLimit = std::chrono::milliseconds(
        unlimited(timeout) ? 0 : static_cast<long long>(timeout) * attempts);
    std::size_t sent = 0;
    auto lastProgress = Clock::now();
    while (sent < length) {
        unsigned long wait = timeout;
        if (!unlimited(timeout)) {
            auto until = lastProgress + stallLimit;
            if (m_connecting)
                until = std::max(until, m_connectDeadline);
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now()).count();
            if (left <= 0)
                return m_connecting ? TransportStatus::NotConnected : TransportStatus::TimedOut;
            if (m_connecting || static_cast<unsigned long>(left) < wait)
                wait = static_cast<unsigned long>(left);
            if (wait == 0)
                wait = 1;
        }
        const int r = SendData(data + sent, length - sent, wait);
        if (r > 0) {
            sent += std::size_t(r);
            m_connecting = false;
            lastProgress = Clock::now();
            continue;
        }
        if (r == -2) {
            // Writable a moment ago but full again, or the wait ran out:
            // try again until the stall limit.
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            continue;
        }
        // Error, closed connection, or no connection; on a connection that
        // never carried a byte, the connection itself failed.
        return m_connecting ? TransportStatus::NotConnected : TransportStatus::Failed;
    }
    return IoResult::Bytes(length);
}

IoResult CAppTcpClient::_SendPacket(const _PACKET_HEAD_S* head, const char* data,
                                    unsigned long length, unsigned short attempts,
                                    unsigned long timeout)
{
    if (!head)
        return TransportStatus::Failed;
    unsigned char wire[kBinHeadSize];
    EncodePacketHead(*head, wire);
    const std::vector<const char*> pieces{reinterpret_cast<const char*>(wire), data};
    const std::vector<unsigned long> lengths{kBinHeadSize, data ? length : 0};
    return _SendPacket(pieces, lengths, attempts, timeout);
}

IoResult CAppTcpClient::_SendPacket(const std::vector<const char*>& pieces,
                                    const std::vector<unsigned long>& lengths,
                                    unsigned short attempts, unsigned long timeout)
{
    const std::size_t count = std::min(pieces.size(), lengths.size());
    unsigned long long total = 0;
    for (std::size_t i = 0; i < count; ++i)
        if (pieces[i])
            total += lengths[i];
    if (total == 0 || total > static_cast<unsigned long long>(INT_MAX))
        return TransportStatus::Failed;
    char* buffer = new (std::nothrow) char[std::size_t(total) + 1];
    if (!buffer)
        return TransportStatus::Failed;
    std::size_t at = 0;
    for (std::size_t i = 0; i < count; ++i) {
        if (!pieces[i] || lengths[i] == 0)
            continue;
        std::memcpy(buffer + at, pieces[i], lengths[i]);
        at += lengths[i];
    }
    const IoResult r = _SendPacket(buffer, static_cast<unsigned long>(total), attempts, timeout);
    // The pieces may hold a login body or a request with the session id.
    explicit_bzero(buffer, std::size_t(total));
    delete[] buffer;
    return r;
}

IoResult CAppTcpClient::_RecvPacket(char* buffer, unsigned long length, unsigned short attempts,
                                    unsigned long timeout)
{
    if (!buffer || length == 0)
        return TransportStatus::Failed;
    if (length > static_cast<unsigned long>(INT_MAX))
        length = INT_MAX;
    if (attempts == 0)
        attempts = 1;
    IoResult r = TransportStatus::Failed;
    for (unsigned short i = 0; i < attempts; ++i) {
        const int n = RecvData(buffer, length, timeout);
        if (n > 0)
            r = IoResult::Bytes(std::size_t(n));
        else
            return n == -2 ? TransportStatus::TimedOut : TransportStatus::Failed;
    }
    return r;
}

}  // namespace NETSDK
