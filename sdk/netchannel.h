// The transport of a module's exchanges with its camera: the abstract
// NETSDK::CNetChannel and its one implementation, the TCP client
// NETSDK::CAppTcpClient.
//
// Results of the byte-moving operations: the number of bytes moved (> 0),
// -1 for an error or a connection the camera closed, -2 when a wait ran
// out. Time-outs are in milliseconds. An attempt count of 0 means 1.
#pragma once

#include "chtcpclient.h"
#include "packethead.h"

#include <vector>

namespace NETSDK {

class CNetChannel
{
public:
    virtual ~CNetChannel();

    // Sends all length bytes. Returns length once every byte is out. The
    // send waits at most timeout ms for the socket to take more bytes; after
    // attempts such waits in a row without progress it gives up with -2, so
    // a camera that stops reading cannot hold it for ever. -1 for an error,
    // a closed connection, or a length that is not above 0 as a signed
    // 32-bit number.
    virtual int _SendPacket(const char* data, unsigned long length, unsigned short attempts,
                            unsigned long timeout);
    // The 24-byte head in wire order and then length bytes of data, as one
    // piece; null data with length 0 sends the head alone.
    virtual int _SendPacket(const _PACKET_HEAD_S* head, const char* data, unsigned long length,
                            unsigned short attempts, unsigned long timeout);
    // The pieces (pointer i with length i, for i below the smaller of the two
    // sizes; empty pieces skipped) copied into one buffer and sent together.
    // ZVK_ERR_GENERAL when that buffer cannot be had.
    virtual int _SendPacket(const std::vector<const char*>& pieces,
                            const std::vector<unsigned long>& lengths, unsigned short attempts,
                            unsigned long timeout);
    // attempts receives of at most length bytes into the start of buffer,
    // each waiting at most timeout ms; a result of 0 or below ends at once.
    // Returns the last result.
    virtual int _RecvPacket(char* buffer, unsigned long length, unsigned short attempts,
                            unsigned long timeout);
    // Not used by the camera protocols: 0.
    virtual int _RecvExPacket(char* buffer, unsigned long length, unsigned short attempts,
                              unsigned long timeout);
    // Connects to address within timeout ms: 0, or ZVK_ERR_GENERAL.
    virtual int _OpenChannel(const TARVIK::NetAddr& address, unsigned long timeout);
    virtual void _CloseChannel();
};

class CAppTcpClient : public TARVIK::CHTcpClient, public CNetChannel
{
public:
    CAppTcpClient();
    ~CAppTcpClient() override;

    int _SendPacket(const char* data, unsigned long length, unsigned short attempts,
                    unsigned long timeout) override;
    int _SendPacket(const _PACKET_HEAD_S* head, const char* data, unsigned long length,
                    unsigned short attempts, unsigned long timeout) override;
    int _SendPacket(const std::vector<const char*>& pieces, const std::vector<unsigned long>& lengths,
                    unsigned short attempts, unsigned long timeout) override;
    int _RecvPacket(char* buffer, unsigned long length, unsigned short attempts,
                    unsigned long timeout) override;
    int _RecvExPacket(char* buffer, unsigned long length, unsigned short attempts,
                      unsigned long timeout) override;
    int _OpenChannel(const TARVIK::NetAddr& address, unsigned long timeout) override;
    void _CloseChannel() override;
};

}  // namespace NETSDK
