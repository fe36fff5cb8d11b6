// NETSDK::CUploadObj (module type 4): firmware upload over the binary packet
// protocol on the camera's update port. Opening logs in with binary packets
// with the user and password the caller passes (the application hands in the
// upgrade login, see ZVKNET_GetUpgradeLogin); UploadFile then sends the ".dev" package and follows
// the camera while it writes it, raising event 6 along the way:
//   stage 1: the package is being sent (percent 0-100, once per 1 MiB piece);
//   stage 2: the camera reports its progress (its own percent);
//   stage 0: the camera finished (raised when its 403 arrives and again after
//            the acknowledgement went out).
#pragma once

#include "netbase.h"

#include <cstdint>
#include <mutex>

class QFile;

namespace NETSDK {

class CUploadObj : public CNetBase
{
public:
    static constexpr std::size_t kPieceSize = 1048576;
    // A piece is read from the file and sent in chunks of this size.
    static constexpr std::size_t kSendChunkSize = 65536;
    static constexpr unsigned kPrepareWaitMs = 20000;
    static constexpr unsigned kDevicePhaseMs = 300000;
    static constexpr std::size_t kReplyBufferSize = 4096;
    static constexpr std::size_t kReplyBufferFull = 4048;

    explicit CUploadObj(ModuleSetup setup = ModuleSetup());
    ~CUploadObj() override;

    // Binary login and keep-alive; their failure is returned;
    // ZVK_ERR_GENERAL when no connection is left after them.
    ZVK_RESULT OpenModule(const char* ip, unsigned short port, const char* user,
                          const char* password, void* context) override;
    // The heartbeat's check, left out while an upload runs: the upload holds
    // the connection from its first packet to its last, and a login of the
    // heartbeat would land inside the firmware stream. A check that runs
    // when an upload begins is finished first.
    ZVK_RESULT OnCheckStatus(int& failCount) override;

    // Uploads the package at path (UTF-8) on the calling thread; context
    // goes into every event. 0 when the camera wrote it and the
    // acknowledgement went out; otherwise:
    //   ZVK_ERR_FILE_OPEN   the file cannot be opened or read in full, or it
    //                       is larger than 4 GiB - 1 (the packet's length field)
    //   ZVK_ERR_FILE_SHORT  shorter than its 48-byte head
    //   ZVK_ERR_FILE_MAGIC  the head does not begin with "ABUF"
    //   ZVK_ERR_UPLOAD_SEND sending 712, the head with the first piece or a
    //                       later piece failed
    //   ZVK_ERR_GENERAL     no 712 answer within 20 s, no 403 within 300 s, a
    //                       receive error or closed connection, a malformed
    //                       reply, the reply buffer full, null path
    //   camera code         a reply (the 712 answer included) carried a
    //                       non-zero result
    //   ZVK_ERR_TRANSPORT, ZVK_ERR_TRANSPORT_TIMEOUT
    //                       the final acknowledgement could not be sent
    // ZVK_ERR_GENERAL as well when another upload or a heartbeat check kept
    // the connection for longer than kChannelWaitMs.
    ZVK_RESULT UploadFile(const char* path, void* context);

    // Raises event 6 with the context, stage and percent.
    void NotifyEvent(void* context, int stage, int percent);

private:
    // Receives once into the reply buffer after the pending bytes.
    IoResult ReceiveReplies(unsigned char* buffer, std::size_t& pending);
    ZVK_RESULT Upload(const char* path, void* context);
    // Upload's phases, each ZVK_OK or the upload's failure: the camera made
    // ready (712; what else arrives stays in the reply buffer), the package
    // sent (704), and the camera's progress followed until it is done (403).
    ZVK_RESULT Prepare(unsigned char* replies, std::size_t& pending);
    ZVK_RESULT SendPackage(QFile& file, qint64 fileSize, void* context);
    ZVK_RESULT FollowDevicePhase(unsigned char* replies, std::size_t& pending, void* context);

    // Held by an upload for its whole exchange, and by a heartbeat check.
    std::timed_mutex m_sessionLock;
};

}  // namespace NETSDK
