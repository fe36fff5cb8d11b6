// The transport of a module's exchanges with its camera: the abstract
// NETSDK::CNetChannel and its one implementation, the TCP client
// NETSDK::CAppTcpClient.
//
// The byte-moving operations report an IoResult: the number of bytes moved,
// or a TransportStatus. Transport states are not result codes: they never
// mix with ZVK_RESULT values inside the SDK; TransportResult turns one into
// the public value where the C interface passes it on (-1, -2).
// Time-outs are in milliseconds. An attempt count of 0 means 1.
#pragma once

#include "core_base/chtcpclient.h"
#include "packethead.h"
#include "zvknet.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace NETSDK {

// Why a transfer moved no bytes.
enum class TransportStatus : std::int32_t
{
    Moved = 0,         // bytes were moved
    Failed = -1,       // error, a connection the camera closed, or no channel
    TimedOut = -2,     // a wait ran out (the channel stays usable)
    NotConnected = -3, // the connection was never made (refused, or not in time)
    BadPacket = -4     // a binary packet that is not one (wrong magic, too long)
};

// The public value of a transport state (zvknet.h): ZVK_ERR_TRANSPORT for
// Failed, ZVK_ERR_TRANSPORT_TIMEOUT for TimedOut, ZVK_ERR_NO_CONNECTION for
// NotConnected, ZVK_ERR_GENERAL for BadPacket, ZVK_OK for Moved.
ZVK_RESULT TransportResult(TransportStatus status);

// The outcome of one transfer: bytes moved (> 0), or the state that ended it.
class IoResult
{
public:
    constexpr IoResult(TransportStatus status) noexcept : m_status(status) {}
    static constexpr IoResult Bytes(std::size_t count) noexcept
    {
        IoResult r(TransportStatus::Moved);
        r.m_bytes = count;
        return r;
    }
    constexpr bool Ok() const noexcept { return m_status == TransportStatus::Moved; }
    constexpr std::size_t Count() const noexcept { return m_bytes; }
    constexpr TransportStatus Status() const noexcept { return m_status; }

    friend constexpr bool operator==(IoResult r, TransportStatus s) noexcept
    {
        return r.m_status == s;
    }
    friend constexpr bool operator!=(IoResult r, TransportStatus s) noexcept { return !(r == s); }
    // Equal to a byte count: exactly that many bytes were moved.
    friend constexpr bool operator==(IoResult r, int count) noexcept
    {
        return r.Ok() && count > 0 && r.m_bytes == std::size_t(count);
    }

private:
    std::size_t m_bytes = 0;
    TransportStatus m_status;
};

// How a channel is opened.
enum class ConnectMode
{
    Confirmed,  // connected within the time-out before the open returns
    Deferred    // one short exchange: the connection is started, and the
                // first send completes it within the open's time-out (a
                // refusal or no answer gives NotConnected there)
};

class CNetChannel
{
public:
    virtual ~CNetChannel();

    // Sends all length bytes: Bytes(length) once every byte is out. The send
    // waits at most timeout ms for the socket to take more bytes; after
    // attempts such waits in a row without progress it gives up with
    // TimedOut, so a camera that stops reading cannot hold it for ever.
    // Failed for an error, a closed connection, or a length that is not
    // above 0 as a signed 32-bit number.
    virtual IoResult _SendPacket(const char* data, unsigned long length, unsigned short attempts,
                                 unsigned long timeout) = 0;
    // The 24-byte head in wire order and then length bytes of data, as one
    // piece; null data with length 0 sends the head alone.
    virtual IoResult _SendPacket(const _PACKET_HEAD_S* head, const char* data,
                                 unsigned long length, unsigned short attempts,
                                 unsigned long timeout) = 0;
    // The pieces (pointer i with length i, for i below the smaller of the two
    // sizes; empty pieces skipped) copied into one buffer and sent together
    // (the buffer is wiped before it is released). Failed also when that
    // buffer cannot be had.
    virtual IoResult _SendPacket(const std::vector<const char*>& pieces,
                                 const std::vector<unsigned long>& lengths,
                                 unsigned short attempts, unsigned long timeout) = 0;
    // attempts receives of at most length bytes into the start of buffer,
    // each waiting at most timeout ms; a receive that moves nothing ends at
    // once. Returns the last outcome.
    virtual IoResult _RecvPacket(char* buffer, unsigned long length, unsigned short attempts,
                                 unsigned long timeout) = 0;
    // Connects to address within timeout ms: ZVK_OK, or ZVK_ERR_GENERAL.
    virtual ZVK_RESULT _OpenChannel(const TARVIK::NetAddr& address, unsigned long timeout,
                                    ConnectMode mode = ConnectMode::Confirmed) = 0;
    virtual void _CloseChannel() = 0;
};

class CAppTcpClient : public TARVIK::CHTcpClient, public CNetChannel
{
public:
    CAppTcpClient();
    ~CAppTcpClient() override;

    IoResult _SendPacket(const char* data, unsigned long length, unsigned short attempts,
                         unsigned long timeout) override;
    IoResult _SendPacket(const _PACKET_HEAD_S* head, const char* data, unsigned long length,
                         unsigned short attempts, unsigned long timeout) override;
    IoResult _SendPacket(const std::vector<const char*>& pieces,
                         const std::vector<unsigned long>& lengths, unsigned short attempts,
                         unsigned long timeout) override;
    IoResult _RecvPacket(char* buffer, unsigned long length, unsigned short attempts,
                         unsigned long timeout) override;
    ZVK_RESULT _OpenChannel(const TARVIK::NetAddr& address, unsigned long timeout,
                            ConnectMode mode = ConnectMode::Confirmed) override;
    void _CloseChannel() override;

private:
    // A deferred connection not yet proven by a sent byte, and its deadline.
    bool m_connecting = false;
    std::chrono::steady_clock::time_point m_connectDeadline;
};

}  // namespace NETSDK
