#include "broadcastobj.h"

#include "discoverypacket.h"
#include "netapp.h"
#include "sdksettings.h"

namespace NETSDK {

CBroadCastObj::CBroadCastObj() : CNetBase(NET_MODULE_BROADCAST) {}

CBroadCastObj::~CBroadCastObj() = default;

int CBroadCastObj::OpenModule(const char* ip, unsigned short port, const char* user,
                              const char* password, void* context)
{
    (void)ip;
    (void)port;
    (void)user;
    (void)password;
    m_context = context;
    theNetApp.OpenUdpSocket();
    NotifyEvent(ZVK_IPCONFIG_OPENED);
    return ZVK_OK;
}

int CBroadCastObj::CloseModule()
{
    return ZVK_OK;
}

int CBroadCastObj::SetBroadCastParam(void* xml, int configType, const char* mac, int extra,
                                     int encrypt)
{
    std::vector<std::uint8_t> packet;
    const int built =
        BuildBroadcastPacket(static_cast<const char*>(xml), configType, mac, encrypt != 0,
                             SdkSettings::TypeByte(), DrawPacketRandom(), SdkSettings::Keys(),
                             packet);
    if (built != ZVK_OK)
        return built;
    const int sent = theNetApp.SendUdpData(reinterpret_cast<const char*>(packet.data()),
                                           int(packet.size()), extra);
    const int result = sent > 0 ? ZVK_OK : ZVK_ERR_NO_CONNECTION;
    // The callback may close and destroy this module: nothing after this.
    NotifyEvent(sent > 0 ? ZVK_IPCONFIG_SENT : ZVK_IPCONFIG_FAILED);
    return result;
}

void CBroadCastObj::NotifyEvent(int state)
{
    _ZVK_EVENT_IPCONFIG_INFO info{};
    info.module = static_cast<CNetBase*>(this);
    info.context = m_context.load();
    info.state = state;
    theNetApp.DispatchMsg(ZVK_EVENT_IPCONFIG, &info);
}

void CBroadCastObj::run()
{
    // No session to watch.
}

}  // namespace NETSDK
