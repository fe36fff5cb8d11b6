// NETSDK::CBroadCastObj (module type 5): configuration by UDP broadcast
// addressed by MAC. It wraps the caller's XML into a discovery-format packet
// and sends it on the SDK's shared set of per-interface broadcast sockets.
// There is no login and no reply; ZVK_EVENT_IPCONFIG reports that the module
// opened (state 0) and that a packet left (state 1) or could not leave (-1).
#pragma once

#include "netbase.h"

#include <functional>

namespace NETSDK {

class CBroadCastObj : public CNetBase
{
public:
    // openSockets: opens the SDK's shared set of broadcast sockets (the
    // registry's); send: sends one datagram on that set, returning how many
    // sockets sent it whole. Without them the module sends nothing.
    using OpenSockets = std::function<void()>;
    using SendDatagram = std::function<int(const char* data, int length, int extra)>;
    explicit CBroadCastObj(ModuleSetup setup = ModuleSetup(), OpenSockets openSockets = nullptr,
                           SendDatagram send = nullptr);
    ~CBroadCastObj() override;

    // Address, port and credentials are not used. Stores the context, opens
    // the UDP socket set and raises state 0 before returning 0.
    ZVK_RESULT OpenModule(const char* ip, unsigned short port, const char* user,
                          const char* password, void* context) override;
    // Nothing to release: the socket set stays open. Returns 0.
    ZVK_RESULT CloseModule() override;

    // Builds the packet and sends it once on every socket of the set; then
    // raises state 1 (some socket sent it whole: result 0) or -1 (none did:
    // ZVK_ERR_NO_CONNECTION). A refused document (ZVK_ERR_GENERAL) raises
    // nothing. After raising the event this touches nothing of the module,
    // so the callback may close it.
    ZVK_RESULT SetBroadCastParam(void* xml, int configType, const char* mac, int extra,
                                 int encrypt);

    // Raises ZVK_EVENT_IPCONFIG with this handle, the context and state.
    void NotifyEvent(int state);

protected:
    void run() override;

private:
    const OpenSockets m_openSockets;
    const SendDatagram m_send;
};

}  // namespace NETSDK
