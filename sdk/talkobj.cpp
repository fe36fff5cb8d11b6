#include "talkobj.h"

#include "netapp.h"
#include "netchannel.h"

#include <climits>
#include <cstring>

namespace NETSDK {

CTalkObj::CTalkObj() : CNetBase(NET_MODULE_TALK) {}

CTalkObj::~CTalkObj()
{
    CloseHeartBeat();
}

int CTalkObj::OpenModule(const char* ip, unsigned short port, const char* user,
                         const char* password, void* context)
{
    (void)user;
    (void)password;
    int r = ChannelConnect(ip, port);
    if (r != ZVK_OK)
        return r;
    if (context)
        m_context = context;
    unsigned char body[kTalkOpenBodySize];
    BuildTalkOpenBody(body);
    const _PACKET_HEAD_S head = MakePacketHead(kCmdTalkOpen, kTalkOpenBodySize, kRequestResult);
    r = SendSDKPacket(&head, reinterpret_cast<const char*>(body), kTalkOpenBodySize, 1, 200);
    if (r <= 0) {
        ChannelDisConnect();
        return r;
    }
    _PACKET_HEAD_S reply;
    if (RecvSDKReply(&reply, nullptr, 4096, theNetApp.GetTimeout()) != ZVK_OK) {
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

int CTalkObj::CloseModule()
{
    ChannelDisConnect();
    NotifyEvent(true);
    return ZVK_OK;
}

int CTalkObj::SendTalkData(const char* data, unsigned long length)
{
    if (!data || length == 0)
        return ZVK_OK;
    std::lock_guard<std::mutex> guard(m_request.lock);
    if (!m_request.channel)
        return ZVK_OK;
    if (length > static_cast<unsigned long>(INT_MAX) - kBinHeadSize)
        return -1;
    const _PACKET_HEAD_S head =
        MakePacketHead(kCmdTalkData, static_cast<std::uint32_t>(length), kRequestResult);
    const int r = m_request.channel->_SendPacket(&head, data, length, 1, 500);
    if (r > 0)
        return ZVK_OK;
    CloseSlotLocked(m_request);
    return r;
}

void CTalkObj::NotifyEvent(bool closed)
{
    _ZVK_EVENT_TALK_INFO info;
    std::memset(&info, 0, sizeof info);
    info.module = static_cast<void*>(static_cast<CNetBase*>(this));
    info.context = m_context.load();
    theNetApp.DispatchMsg(closed ? ZVK_EVENT_TALK_CLOSE : ZVK_EVENT_TALK_OPEN, &info);
}

}  // namespace NETSDK
