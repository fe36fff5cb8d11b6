// NETSDK::CTalkObj (module type 3): talk-back audio to the camera's speaker
// over the binary packet protocol on the camera's talk port. Opening sends a
// talk-open packet (103) and waits for the camera's answer; audio then goes
// out as packets 202 without replies; closing ends the connection. Events 9
// (opened, before ZVKNET_OpenModule returns) and 10 (closed) report it.
//
// A talk module has no login: its session is the talk channel. A heartbeat
// opened on it sends nothing into the audio stream; its "re-login" only
// reports whether the channel is still open (event 2 while it is, event 3
// once it is gone).
#pragma once

#include "netbase.h"

namespace NETSDK {

class CTalkObj : public CNetBase
{
public:
    explicit CTalkObj(ModuleSetup setup = ModuleSetup());
    ~CTalkObj() override;

    // No login: user and password are not used; the address, the port (the
    // talk port) and the context are kept. Connects to ip:port,
    // sends the talk open and waits for its answer (SDK time-out). 0 with
    // event 9; ZVK_ERR_NO_CONNECTION when the connect fails; the send result
    // when the packet could not go out; the answer's result field when the
    // camera refuses; ZVK_ERR_NOT_PROVIDED when no whole answer came.
    ZVK_RESULT OpenModule(const char* ip, unsigned short port, const char* user,
                          const char* password, void* context) override;
    // Stops a heartbeat, closes the connection and raises event 10; 0.
    ZVK_RESULT CloseModule() override;
    // The talk channel's state: 0 while it is open, ZVK_ERR_NO_CONNECTION
    // once it is gone. Sends nothing.
    ZVK_RESULT Login() override;
    // Nothing to end besides the channel, which CloseModule closes.
    ZVK_RESULT Logout() override;

    // One audio frame as packet 202 (the data as the caller framed it), no
    // reply awaited. 0 when sent, and also for null data, length 0 or no
    // connection (nothing is sent); a failed send returns ZVK_ERR_TRANSPORT
    // or ZVK_ERR_TRANSPORT_TIMEOUT and closes the connection.
    ZVK_RESULT SendTalkData(const char* data, unsigned long length);

    // Raises event 9 (closed false) or 10 (closed true).
    void NotifyEvent(bool closed);
};

}  // namespace NETSDK
