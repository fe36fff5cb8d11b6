#include "netchannel.h"

#include "zvknet.h"

#include <openssl/crypto.h>

#include <chrono>
#include <climits>
#include <cstring>
#include <new>
#include <thread>

namespace NETSDK {

namespace {

using Clock = std::chrono::steady_clock;

// Time-outs from 2^31 on wait without limit (the socket layer's rule).
bool unlimited(unsigned long timeout)
{
    return timeout > static_cast<unsigned long>(INT_MAX);
}

}  // namespace

// ---------------------------------------------------------------------------
// CNetChannel: nothing is provided by the interface itself.

CNetChannel::~CNetChannel() = default;

int CNetChannel::_SendPacket(const char*, unsigned long, unsigned short, unsigned long)
{
    return ZVK_ERR_NOT_PROVIDED;
}

int CNetChannel::_SendPacket(const _PACKET_HEAD_S*, const char*, unsigned long, unsigned short,
                             unsigned long)
{
    return ZVK_ERR_NOT_PROVIDED;
}

int CNetChannel::_SendPacket(const std::vector<const char*>&, const std::vector<unsigned long>&,
                             unsigned short, unsigned long)
{
    return ZVK_ERR_NOT_PROVIDED;
}

int CNetChannel::_RecvPacket(char*, unsigned long, unsigned short, unsigned long)
{
    return ZVK_ERR_NOT_PROVIDED;
}

int CNetChannel::_RecvExPacket(char*, unsigned long, unsigned short, unsigned long)
{
    return ZVK_ERR_NOT_PROVIDED;
}

int CNetChannel::_OpenChannel(const TARVIK::NetAddr&, unsigned long)
{
    return ZVK_ERR_NOT_PROVIDED;
}

void CNetChannel::_CloseChannel() {}

// ---------------------------------------------------------------------------
// CAppTcpClient

CAppTcpClient::CAppTcpClient() = default;

CAppTcpClient::~CAppTcpClient()
{
    DisConnect();
}

int CAppTcpClient::_OpenChannel(const TARVIK::NetAddr& address, unsigned long timeout)
{
    return Connect(address, timeout) == 0 ? ZVK_OK : ZVK_ERR_GENERAL;
}

void CAppTcpClient::_CloseChannel()
{
    DisConnect();
}

int CAppTcpClient::_SendPacket(const char* data, unsigned long length, unsigned short attempts,
                               unsigned long timeout)
{
    const std::int32_t total = static_cast<std::int32_t>(length);
    if (!data || total <= 0 || length > static_cast<unsigned long>(INT_MAX))
        return -1;
    if (attempts == 0)
        attempts = 1;
    // The time the camera may take no byte at all before the send gives up.
    const auto stallLimit = std::chrono::milliseconds(
        unlimited(timeout) ? 0 : static_cast<long long>(timeout) * attempts);
    std::size_t sent = 0;
    auto lastProgress = Clock::now();
    while (sent < std::size_t(total)) {
        unsigned long wait = timeout;
        if (!unlimited(timeout)) {
            const auto stalled = Clock::now() - lastProgress;
            if (stalled >= stallLimit)
                return -2;
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(stallLimit - stalled).count();
            if (static_cast<unsigned long>(left) < wait)
                wait = static_cast<unsigned long>(left);
            if (wait == 0)
                wait = 1;
        }
        const int r = SendData(data + sent, std::size_t(total) - sent, wait);
        if (r > 0) {
            sent += std::size_t(r);
            lastProgress = Clock::now();
            continue;
        }
        if (r == -2) {
            // Writable a moment ago but full again, or the wait ran out:
            // try again until the stall limit.
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            continue;
        }
        return -1;  // error, closed connection, or no connection
    }
    return total;
}

int CAppTcpClient::_SendPacket(const _PACKET_HEAD_S* head, const char* data, unsigned long length,
                               unsigned short attempts, unsigned long timeout)
{
    if (!head)
        return -1;
    unsigned char wire[kBinHeadSize];
    EncodePacketHead(*head, wire);
    const std::vector<const char*> pieces{reinterpret_cast<const char*>(wire), data};
    const std::vector<unsigned long> lengths{kBinHeadSize, data ? length : 0};
    return _SendPacket(pieces, lengths, attempts, timeout);
}

int CAppTcpClient::_SendPacket(const std::vector<const char*>& pieces,
                               const std::vector<unsigned long>& lengths, unsigned short attempts,
                               unsigned long timeout)
{
    const std::size_t count = std::min(pieces.size(), lengths.size());
    unsigned long long total = 0;
    for (std::size_t i = 0; i < count; ++i)
        if (pieces[i])
            total += lengths[i];
    if (total == 0 || total > static_cast<unsigned long long>(INT_MAX))
        return -1;
    char* buffer = new (std::nothrow) char[std::size_t(total) + 1];
    if (!buffer)
        return ZVK_ERR_GENERAL;
    std::size_t at = 0;
    for (std::size_t i = 0; i < count; ++i) {
        if (!pieces[i] || lengths[i] == 0)
            continue;
        std::memcpy(buffer + at, pieces[i], lengths[i]);
        at += lengths[i];
    }
    const int r = _SendPacket(buffer, static_cast<unsigned long>(total), attempts, timeout);
    // The pieces may hold a login body or a request with the session id.
    OPENSSL_cleanse(buffer, std::size_t(total));
    delete[] buffer;
    return r;
}

int CAppTcpClient::_RecvPacket(char* buffer, unsigned long length, unsigned short attempts,
                               unsigned long timeout)
{
    if (!buffer || length == 0)
        return -1;
    if (length > static_cast<unsigned long>(INT_MAX))
        length = INT_MAX;
    if (attempts == 0)
        attempts = 1;
    int r = -1;
    for (unsigned short i = 0; i < attempts; ++i) {
        r = RecvData(buffer, length, timeout);
        if (r == TARVIK::kTcpClientFailure)
            r = -1;  // no connection
        if (r <= 0)
            return r;
    }
    return r;
}

int CAppTcpClient::_RecvExPacket(char*, unsigned long, unsigned short, unsigned long)
{
    return 0;
}

}  // namespace NETSDK
