/*
 * Turns a caller's XML into one broadcast datagram and reports progress by event. OpenModule
 * prepares the sockets through one injected function, and SetBroadCastParam builds a packet and
 * hands it to the other. Both report through NotifyEvent, which sends the context saved at opening
 * along with the state.
 */
#include "broadcastobj.h"

#include "discoverypacket.h"
#include "sdksettings.h"

namespace NETSDK {

CBroadCastObj::CBroadCastObj(ModuleSetup setup, OpenSockets openSockets, SendDatagram send)
    : CNetBase(NET_MODULE_BROADCAST, std::move(setup)),
      m_openSockets(std::move(openSockets)),
      m_send(std::move(send))
{
}

CBroadCastObj::~CBroadCastObj() = default;

ZVK_RESULT CBroadCastObj::OpenModule(const char* ip, unsigned short port, const char* user,
                                     const char* password, void* context)
{
    (void)ip;
    (void)port;
    (void)user;
    (void)password;
    // Stored before the event below, because NotifyEvent loads it to fill in the event record.
    m_context = context;
    if (m_openSockets)
        m_openSockets();
    NotifyEvent(ZVK_IPCONFIG_OPENED);
    return ZVK_OK;
}

ZVK_RESULT CBroadCastObj::CloseModule()
{
    return ZVK_OK;
}

ZVK_RESULT CBroadCastObj::SetBroadCastParam(void* xml, int configType, const char* mac,
                                            int extra, int encrypt)
{
    std::vector<std::uint8_t> packet;
    const ZVK_RESULT built =
        BuildBroadcastPacket(static_cast<const char*>(xml), configType, mac, encrypt != 0,
                             SdkSettings::TypeByte(), DrawPacketRandom(), SdkSettings::Keys(),
                             packet);
    if (built != ZVK_OK)
        return built;
    // With no send function the count is 0, so the call ends like one where no socket sent: failed
    // event, ZVK_ERR_NO_CONNECTION.
    const int sent =
        m_send ? m_send(reinterpret_cast<const char*>(packet.data()), int(packet.size()), extra)
               : 0;
    const ZVK_RESULT result = sent > 0 ? ZVK_OK : ZVK_ERR_NO_CONNECTION;
    // The callback may close and destroy this module: nothing after this.
    NotifyEvent(sent > 0 ? ZVK_IPCONFIG_SENT : ZVK_IPCONFIG_FAILED);
    return result;
}

void CBroadCastObj::NotifyEvent(int state)
{
    // A local record: the pointer given to RaiseEvent is good only until this method returns.
    _ZVK_EVENT_IPCONFIG_INFO info{};
    info.module = static_cast<CNetBase*>(this);
    info.context = m_context.load();
    info.state = state;
    RaiseEvent(ZVK_EVENT_IPCONFIG, &info);
}

void CBroadCastObj::run()
{
    // No session to watch.
}

}  // namespace NETSDK
