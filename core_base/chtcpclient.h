// TCP client: one IPv4 stream socket, connected within a time-out, with the
// socket's result conventions passed through (bytes > 0, -1 error or peer
// closed, -2 time-out).
#ifndef TARVIK_CHTCPCLIENT_H
#define TARVIK_CHTCPCLIENT_H

#include <cstdint>

#include "hsocket.h"

namespace TARVIK {

// The SDK's general failure code: returned when there is no connection and
// when a connection attempt fails. As a signed 32-bit value it is negative
// and differs from the socket results -1 and -2.
constexpr int32_t kTcpClientFailure = static_cast<int32_t>(0x80008F01u);

class CHTcpClient
{
public:
    CHTcpClient();
    // Releases nothing: the owner ends the connection with DisConnect().
    virtual ~CHTcpClient();

    CHTcpClient(const CHTcpClient&) = delete;
    CHTcpClient& operator=(const CHTcpClient&) = delete;

    // 0 at once when already connected. Otherwise opens a new socket with a
    // 1 MiB receive buffer and connects it to addr within timeoutMs
    // (narrowed to 32 bits: values from 2^31 up wait without limit).
    // Any failure leaves no socket and returns kTcpClientFailure.
    int32_t Connect(const NetAddr& addr, unsigned long timeoutMs);
    // Connection for one short exchange: a non-blocking socket without
    // socket options, whose connection is started but not awaited (0 started
    // or made; kTcpClientFailure when it failed at once). The first SendData
    // waits for it within its own time-out and reports a refusal as -1.
    int32_t ConnectDeferred(const NetAddr& addr);
    // Closes and deletes the socket; safe to call repeatedly.
    int32_t DisConnect();
    bool IsConnected() const { return m_connected; }

    // The socket's send / receive result, or kTcpClientFailure without a
    // connection.
    int32_t SendData(const char* data, unsigned long len, unsigned long timeoutMs);
    int32_t RecvData(char* buf, unsigned long len, unsigned long timeoutMs);

private:
    hSocket* m_socket;
    bool m_connected;
};

}  // namespace TARVIK

#endif  // TARVIK_CHTCPCLIENT_H
