#include "uploadobj.h"

#include "devhead.h"

#include <QFile>
#include <QString>

#include <chrono>
#include <cstring>
#include <memory>
#include <new>
#include <thread>
#include <vector>

namespace NETSDK {

namespace {

using Clock = std::chrono::steady_clock;

void pause(int ms)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

// Removes size bytes at offset from the pending bytes of buffer.
void consume(unsigned char* buffer, std::size_t& pending, std::size_t offset, std::size_t size)
{
    std::memmove(buffer + offset, buffer + offset + size, pending - offset - size);
    pending -= size;
}

}  // namespace

CUploadObj::CUploadObj(ModuleSetup setup) : CNetBase(NET_MODULE_UPLOAD, std::move(setup)) {}

CUploadObj::~CUploadObj()
{
    CloseHeartBeat();
}

ZVK_RESULT CUploadObj::OpenModule(const char* ip, unsigned short port, const char* user,
                                  const char* password, void* context)
{
    const ZVK_RESULT r = CNetBase::OpenModule(ip, port, user, password, context);
    if (r != ZVK_OK)
        return r;
    return HasChannel() ? ZVK_OK : ZVK_ERR_GENERAL;
}

ZVK_RESULT CUploadObj::OnCheckStatus(int& failCount)
{
    std::unique_lock<std::timed_mutex> hold(m_sessionLock, std::try_to_lock);
    if (!hold)
        return ZVK_OK;  // an upload runs: its own traffic shows the session
    return CNetBase::OnCheckStatus(failCount);
}

void CUploadObj::NotifyEvent(void* context, int stage, int percent)
{
    _ZVK_EVENT_UPDATE_INFO info;
    std::memset(&info, 0, sizeof info);
    info.context = context;
    info.percent = percent;
    info.stage = stage;
    RaiseEvent(ZVK_EVENT_UPDATE, &info);
}

IoResult CUploadObj::ReceiveReplies(unsigned char* buffer, std::size_t& pending)
{
    const IoResult r = RecvSDKPacket(reinterpret_cast<char*>(buffer) + pending,
                                     kReplyBufferSize - pending, 1, 500);
    if (r.Ok())
        pending += r.Count();
    return r;
}

ZVK_RESULT CUploadObj::UploadFile(const char* path, void* context)
{
    if (!path)
        return ZVK_ERR_GENERAL;
    std::unique_lock<std::timed_mutex> hold(m_sessionLock,
                                            std::chrono::milliseconds(kChannelWaitMs));
    if (!hold)
        return ZVK_ERR_GENERAL;
    return Upload(path, context);
}

ZVK_RESULT CUploadObj::Upload(const char* path, void* context)
{
    QFile file(QString::fromUtf8(path));
    // Read straight into the send buffer, without the file's own buffer.
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        return ZVK_ERR_FILE_OPEN;
    unsigned char head[kDevHeadSize];
    const qint64 headRead = file.read(reinterpret_cast<char*>(head), qint64(kDevHeadSize));
    if (headRead < 0)
        return ZVK_ERR_FILE_OPEN;
    DevHead devHead;
    const ZVK_RESULT checked = CheckDevHead(head, std::size_t(headRead), &devHead);
    if (checked != ZVK_OK)
        return checked;
    const qint64 fileSize = file.size();
    // The packet announces the size in 32 bits: a larger package would be
    // announced wrong and then sent whole.
    if (fileSize < qint64(kDevHeadSize) || quint64(fileSize) > kDevMaxFileSize)
        return ZVK_ERR_FILE_OPEN;

    std::vector<unsigned char> replies(kReplyBufferSize);
    std::size_t pending = 0;

    if (devHead.prepare) {
        const ZVK_RESULT prepared = Prepare(replies.data(), pending);
        if (prepared != ZVK_OK)
            return prepared;
    }
    const ZVK_RESULT sent = SendPackage(file, fileSize, context);
    if (sent != ZVK_OK)
        return sent;
    const ZVK_RESULT installed = FollowDevicePhase(replies.data(), pending, context);
    if (installed != ZVK_OK)
        return installed;

    // Acknowledge: the camera then restarts with the new firmware.
    pause(200);
    const _PACKET_HEAD_S ack = MakePacketHead(kCmdUpgradeDone, 0, 0);
    const IoResult r = SendSDKPacket(&ack, nullptr, 0, 5, 500);
    if (!r.Ok())
        return TransportResult(r.Status());
    NotifyEvent(context, 0, 0);
    return ZVK_OK;
}

ZVK_RESULT CUploadObj::Prepare(unsigned char* replies, std::size_t& pending)
{
    // Prepare: the camera answers 712 when it is ready. The answer is taken
    // out of the buffer; anything else received before it stays there for
    // the device phase.
    const _PACKET_HEAD_S prepare = MakePacketHead(kCmdUpgradePrepare, 0, kRequestResult);
    if (!SendSDKPacket(&prepare, nullptr, 0, 5, 500).Ok())
        return ZVK_ERR_UPLOAD_SEND;
    const auto until = Clock::now() + std::chrono::milliseconds(kPrepareWaitMs);
    bool prepared = false;
    while (!prepared) {
        const IoResult r = ReceiveReplies(replies, pending);
        if (!r.Ok() && r != TransportStatus::TimedOut)
            return ZVK_ERR_GENERAL;
        std::size_t offset = 0;
        while (!prepared) {
            PacketRecord record;
            const PacketScan scan = ScanPacket(replies + offset, pending - offset,
                                               kReplyBufferSize - kBinHeadSize, &record);
            if (scan == PacketScan::Malformed)
                return ZVK_ERR_GENERAL;
            if (scan == PacketScan::NeedMore)
                break;
            if (record.head.command == kCmdUpgradePrepare) {
                consume(replies, pending, offset, record.size);
                if (record.head.result != ZVK_OK)
                    return record.head.result;  // the camera will not take it
                prepared = true;
            } else {
                offset += record.size;
            }
        }
        if (prepared)
            break;
        if (pending >= kReplyBufferFull || Clock::now() >= until)
            return ZVK_ERR_GENERAL;
        pause(10);
    }
    return ZVK_OK;
}

ZVK_RESULT CUploadObj::SendPackage(QFile& file, qint64 fileSize, void* context)
{
    // Send: one packet 704 whose body is the whole file, in 1 MiB pieces.
    if (!file.seek(0))
        return ZVK_ERR_FILE_OPEN;
    const std::uint32_t size = static_cast<std::uint32_t>(fileSize);
    // Each piece is read and handed over in chunks through one small buffer
    // (the stream the camera receives is the same): no megabyte of fresh
    // memory to fault in, zero or copy per upload. The packet's head goes out
    // with the first chunk, right in front of it in the buffer. The package
    // is no secret, so nothing needs wiping.
    const _PACKET_HEAD_S dataHead = MakePacketHead(kCmdUpgradeData, size, kRequestResult);
    const std::unique_ptr<char[]> buffer(new (std::nothrow) char[kBinHeadSize + kSendChunkSize]);
    if (!buffer)
        return ZVK_ERR_GENERAL;
    EncodePacketHead(dataHead, reinterpret_cast<unsigned char*>(buffer.get()));
    char* const chunk = buffer.get() + kBinHeadSize;
    std::uint64_t remaining = size;
    bool first = true;
    int percent = 0;
    while (remaining > 0) {
        const std::size_t n = std::size_t(std::min<std::uint64_t>(remaining, kPieceSize));
        for (std::size_t sent = 0; sent < n;) {
            const std::size_t c = std::min(n - sent, kSendChunkSize);
            if (file.read(chunk, qint64(c)) != qint64(c))
                return ZVK_ERR_FILE_OPEN;
            const IoResult r = first ? SendSDKPacket(buffer.get(), kBinHeadSize + c, 5, 500)
                                     : SendSDKPacket(chunk, c, 5, 500);
            if (!r.Ok())
                return ZVK_ERR_UPLOAD_SEND;
            first = false;
            sent += c;
        }
        remaining -= n;
        NotifyEvent(context, 1, percent);
        pause(20);
        percent = int((1.0f - float(remaining) / float(size)) * 100.0f);
    }
    file.close();
    NotifyEvent(context, 1, 100);
    return ZVK_OK;
}

ZVK_RESULT CUploadObj::FollowDevicePhase(unsigned char* replies, std::size_t& pending, void* context)
{
    // Device phase: progress records (402) until the camera is done (403).
    const auto until = Clock::now() + std::chrono::milliseconds(kDevicePhaseMs);
    bool done = false;
    while (!done) {
        if (Clock::now() >= until) {
            pause(200);
            return ZVK_ERR_GENERAL;
        }
        // Records that arrived earlier are handled before the next receive.
        while (!done) {
            PacketRecord record;
            const PacketScan scan = ScanPacket(replies, pending,
                                               kReplyBufferSize - kBinHeadSize, &record);
            if (scan == PacketScan::Malformed)
                return ZVK_ERR_GENERAL;
            if (scan == PacketScan::NeedMore)
                break;
            consume(replies, pending, 0, record.size);
            if (record.head.result != ZVK_OK)
                return record.head.result;
            if (record.head.command == kCmdUpgradeProgress) {
                NotifyEvent(context, 2, static_cast<std::int32_t>(record.word));
            } else if (record.head.command == kCmdUpgradeDone) {
                NotifyEvent(context, 0, 0);
                done = true;
            }
        }
        if (done)
            break;
        if (pending >= kReplyBufferFull)
            return ZVK_ERR_GENERAL;
        const IoResult r = ReceiveReplies(replies, pending);
        if (!r.Ok() && r != TransportStatus::TimedOut)
            return ZVK_ERR_GENERAL;
        pause(10);
    }
    return ZVK_OK;
}

}  // namespace NETSDK
