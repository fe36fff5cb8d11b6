// NETSDK::CTalkObj (module type 3): talk-back audio to the camera's speaker
// over the binary packet protocol on the camera's talk port. Opening sends a
// talk-open packet (103) and waits for the camera's answer; audio then goes
// out as packets 202 without replies; closing ends the connection. Events 9
// (opened, before ZVKNET_OpenModule returns) and 10 (closed) report it.
#pragma once

#include "netbase.h"

namespace NETSDK {

class CTalkObj : public CNetBase
{
public:
    CTalkObj();
    ~CTalkObj() override;

    // No login: user and password are not used, and the module's stored
    // address and port stay unset. Connects to ip:port (the talk port),
    // sends the talk open and waits for its answer (SDK time-out). 0 with
    // event 9; ZVK_ERR_NO_CONNECTION when the connect fails; the send result
    // when the packet could not go out; the answer's result field when the
    // camera refuses; ZVK_ERR_NOT_PROVIDED when no whole answer came.
    int OpenModule(const char* ip, unsigned short port, const char* user, const char* password,
                   void* context) override;
    // Closes the connection and raises event 10; 0.
    int CloseModule() override;

    // One audio frame as packet 202 (the data as the caller framed it), no
    // reply awaited. 0 when sent, and also for null data, length 0 or no
    // connection (nothing is sent); a failed send returns its result (0 or
    // below) and closes the connection.
    int SendTalkData(const char* data, unsigned long length);

    // Raises event 9 (closed false) or 10 (closed true).
    void NotifyEvent(bool closed);
};

}  // namespace NETSDK
