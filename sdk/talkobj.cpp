/*
 * Runs a talk session over one channel. OpenModule connects, sends the open packet and raises the
 * opened event only after a reply with result 0; a failure after the connect closes the channel
 * first. SendTalkData then writes frames under the request lock and drops the channel when a send
 * fails, after which further frames are skipped with ZVK_OK.
 */
#include "talkobj.h"

#include "netchannel.h"

#include <climits>
#include <cstring>

namespace NETSDK {

CTalkObj::CTalkObj(ModuleSetup setup) : CNetBase(NET_MODULE_TALK, std::move(setup)) {}

CTalkObj::~CTalkObj()
{
    // Stopped in this body because, once it ends, a virtual call such as Login no longer reaches
    // this class's override.
    CloseHeartBeat();
}

ZVK_RESULT CTalkObj::OpenModule(const char* ip, unsigned short port, const char* user,
                                const char* password, void* context)
{
    (void)user;
    (void)password;
    const ZVK_RESULT connected = ChannelConnect(ip, port);
    if (connected != ZVK_OK)
        return connected;
    m_ip = ip;
    UpdateConnPort(port);
    if (context)
        m_context = context;
    unsigned char body[kTalkOpenBodySize];
    BuildTalkOpenBody(body);
    const _PACKET_HEAD_S head = MakePacketHead(kCmdTalkOpen, kTalkOpenBodySize, kRequestResult);
    const IoResult sent =
        SendSDKPacket(&head, reinterpret_cast<const char*>(body), kTalkOpenBodySize, 1, 200);
    if (!sent.Ok()) {
        ChannelDisConnect();
        return TransportResult(sent.Status());
    }
    _PACKET_HEAD_S reply;
    if (RecvSDKReply(&reply, nullptr, 4096, GetTimeout()) != TransportStatus::Moved) {
        ChannelDisConnect();
        return kRequestResult;  // no answer: the request's own result field
    }
    if (reply.result != ZVK_OK) {
        ChannelDisConnect();
        return reply.result;
    }
    ReleaseChannelOwner();
    NotifyEvent(false);
    return ZVK_OK;
}

ZVK_RESULT CTalkObj::CloseModule()
{
    CloseHeartBeat();
    ChannelDisConnect();
    NotifyEvent(true);
    return ZVK_OK;
}

ZVK_RESULT CTalkObj::Login()
{
    return HasChannel() ? ZVK_OK : ZVK_ERR_NO_CONNECTION;
}

ZVK_RESULT CTalkObj::Logout()
{
    return ZVK_OK;
}

ZVK_RESULT CTalkObj::SendTalkData(const char* data, unsigned long length)
{
    if (!data || length == 0)
        return ZVK_OK;
    std::lock_guard<std::mutex> guard(m_request.lock);
    if (!m_request.channel)
        return ZVK_OK;
    // Head and data together must fit in an int. An oversized frame is refused before a byte goes
    // out, so the channel stays open.
    if (length > static_cast<unsigned long>(INT_MAX) - kBinHeadSize)
        return ZVK_ERR_TRANSPORT;
    const _PACKET_HEAD_S head =
        MakePacketHead(kCmdTalkData, static_cast<std::uint32_t>(length), kRequestResult);
    const IoResult r = m_request.channel->_SendPacket(&head, data, length, 1, 500);
    if (r.Ok())
        return ZVK_OK;
    // Part of the packet may already be in the stream, and a next head would land inside its body,
    // so the channel cannot be reused.
    CloseSlotLocked(m_request);
    return TransportResult(r.Status());
}

void CTalkObj::NotifyEvent(bool closed)
{
    _ZVK_EVENT_TALK_INFO info;
    std::memset(&info, 0, sizeof info);
    // Converted to CNetBase* before void*, so a receiver must cast back to CNetBase*, not to
    // CTalkObj*.
    info.module = static_cast<void*>(static_cast<CNetBase*>(this));
    info.context = m_context.load();
    RaiseEvent(closed ? ZVK_EVENT_TALK_CLOSE : ZVK_EVENT_TALK_OPEN, &info);
}

}  // namespace NETSDK
