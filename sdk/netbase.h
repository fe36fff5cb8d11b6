// NETSDK::CNetBase: the base of every SDK module. A module is bound to one
// camera (or, for configuration by broadcast, to the local networks); its
// address is the handle the program passes back to every per-module call.
//
// The base holds the camera's address, credentials, connection port and the
// caller's context, and the camera session:
//  - configuration and command modules (modes 1 and 2) log in over the
//    camera's CGI interface ("/cgi/auth.cgi") and receive a session id (the
//    authid) that every later CGI request carries;
//  - talk and upload modules (modes 3 and 4) log in with binary packets on a
//    connection that stays open until the module closes.
// The module object is also its heartbeat thread: once opened with
// OpenHeartBeat it checks the session every 3000 ms, logs in again when the
// camera has dropped it, and reports events 2 (online), 3 (offline) and 13
// (weak password).
//
// Channels. Each module owns up to two connections:
//  - the request channel, used by logins, logouts, every CGI request, talk
//    and upload. A CGI exchange holds it from ChannelConnect to
//    ChannelDisConnect; an exchange of another thread waits in
//    ChannelConnect until it is free (at most kChannelWaitMs). Each single
//    step (connect, send, receive, close) runs under the request lock.
//  - the keep-alive channel, used only by the heartbeat's keep-alive, so that
//    a keep-alive never waits behind a running request.
//
// The authid, the password and the login digest are never logged.
#pragma once

#include "delay.h"
#include "httpframe.h"
#include "packethead.h"
#include "zvknet.h"

#include <QThread>

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <string>
#include <thread>

namespace NETSDK {

class CNetChannel;

// One CGI request and how its reply is read.
struct HttpRequest
{
    std::string target;              // path and query, e.g. "/cgi/auth.cgi?act=auth&data=..."
    const char* body = nullptr;      // POST body (sent with a Content-Length), null for a GET
    std::size_t bodyLength = 0;
    std::size_t replyLimit = 24576;  // head and body of the reply together
    unsigned replyTimeoutMs = 5000;  // one deadline for the whole reply
    unsigned short sendAttempts = 1; // the send's stall bound: attempts x time-out
    unsigned sendTimeoutMs = 500;
    unsigned short port = 0;         // connection port; 0 = GetConnPort()
    bool keepChannel = false;        // keep the request channel open after a good reply
                                     // (several requests of one exchange); closed on failure
};

class CNetBase : public QThread
{
public:
    static constexpr unsigned kHeartBeatPeriodMs = 3000;
    // Longest wait for the heartbeat thread to end after it was asked to
    // stop (a check in progress finishes first).
    static constexpr unsigned kHeartBeatStopWaitMs = 10000;
    // Longest authid accepted from a camera.
    static constexpr std::size_t kMaxAuthIdLength = 128;
    // Longest wait in ChannelConnect for another thread's exchange.
    static constexpr unsigned kChannelWaitMs = 120000;
    // Head buffers (including a terminating zero) of requests and keep-alives.
    static constexpr std::size_t kRequestHeadSize = 20480;
    static constexpr std::size_t kKeepAliveHeadSize = 8192;

    explicit CNetBase(unsigned int mode);
    ~CNetBase() override;

    CNetBase(const CNetBase&) = delete;
    CNetBase& operator=(const CNetBase&) = delete;

    // ---- module operations (overridden by the module classes)

    // Checks and stores the camera's address, port, credentials and context,
    // then logs in by mode (1, 2: CGI login; 3, 4: binary login and
    // keep-alive). ZVK_ERR_GENERAL for a null or empty IP, user or password,
    // or port 0. ZVK_DEV_WEAK_PASSWORD counts as opened.
    virtual int OpenModule(const char* ip, unsigned short port, const char* user,
                           const char* password, void* context);
    // Stops the heartbeat, logs out and forgets the context; 0.
    virtual int CloseModule();
    // Starts the heartbeat thread; its first check runs at once. 0.
    virtual int OpenHeartBeat();
    // Stops the heartbeat and waits for its thread (whose end logs the module
    // out) at most kHeartBeatStopWaitMs; 0. From the heartbeat thread itself
    // it only asks it to stop.
    virtual int CloseHeartBeat();
    // Later connections (requests and keep-alives) use this port. 0.
    virtual int UpdateConnPort(unsigned short port);
    virtual unsigned short GetConnPort();
    virtual int OnThreadBegin();
    // Logs out.
    virtual int OnThreadEnd();
    // One session check with the decision rule of the heartbeat; failCount
    // is the heartbeat's count of failing checks (the heartbeat thread keeps
    // its own). Raises events 2, 3 and 13. Returns the check's result.
    virtual int OnCheckStatus(int& failCount);
    virtual int OnThreadRun();

    unsigned int GetMode() const { return m_mode; }
    void* GetContext() const { return m_context.load(); }
    const std::string& GetDeviceIp() const { return m_ip; }
    // A copy of the current authid (empty: not logged in over CGI).
    std::string GetAuthId() const;
    bool IsHeartBeatRunning() const { return m_heartBeatRunning.load(); }

    // ---- session
    virtual int Login();
    virtual int Logout();
    virtual int KeepAlive();
    int LoginCgi();
    int KeepAliveCgi();
    // The camera's root/code (0: logged out, authid cleared); ZVK_ERR_GENERAL
    // without an authid or for a reply without a code.
    int LogoutCgi();
    int LoginSDK();
    int KeepAliveSDK();
    int LogoutSDK();

    // Interval of the heartbeat's checks (kHeartBeatPeriodMs unless changed);
    // takes effect at the next OpenHeartBeat.
    void SetHeartBeatPeriod(unsigned periodMs);
    // Postpones the next check by a full interval (a write whose reply
    // carried root/code proved the session alive).
    void ResetHeartBeatTimer();

    // ---- request channel (each step takes the request lock)

    // ZVK_ERR_NO_CONNECTION for an IP that is not a dotted IPv4 address, port
    // 0, a failed connect (SDK time-out) or a wait for another thread's
    // exchange that ran out. 0 when the channel is open already for this
    // thread's exchange or held by the module (binary channel).
    int ChannelConnect(const char* ip, unsigned short port);
    // The GET head for path (Host: the module's IP and connection port),
    // sent whole: 0, ZVK_ERR_NO_CONNECTION for no IP or port 0,
    // ZVK_ERR_GENERAL for an unusable path, a head over kRequestHeadSize - 1
    // bytes, no channel or a failed send.
    int SendHttpPacket(const char* path, unsigned int length, unsigned short attempts,
                       unsigned long timeout);
    // One receive: the byte count or the transport's -1 / -2;
    // ZVK_ERR_GENERAL for a null buffer or length 0, ZVK_ERR_NO_CONNECTION
    // without a channel.
    int RecvHttpPacket(char* buffer, unsigned long length, unsigned short attempts,
                       unsigned long timeout);
    // Raw bytes (a request body after its head), sent whole: 0 or
    // ZVK_ERR_GENERAL.
    int SendHttpPacketEx(const char* data, unsigned long length, unsigned short attempts,
                         unsigned long timeout);
    // Reads one whole reply (see httpframe.h) within limit bytes and one
    // deadline of timeoutMs: 0 with the reply; ZVK_ERR_NO_CONNECTION when
    // nothing arrived (or no channel); ZVK_ERR_GENERAL for a reply without
    // head end, one over the limit, an unreadable Content-Length, or a body
    // cut short of its Content-Length. Without a Content-Length the body
    // runs to the close; a camera that keeps the connection open past the
    // deadline gives the body received by then.
    int RecvHttpReply(std::size_t limit, unsigned timeoutMs, HttpReply& reply);
    int ChannelDisConnect();
    // Installs a channel (the module then owns it) when none is installed.
    bool AttachTrans(CNetChannel* channel);
    // Forgets the channel without closing it.
    void DetachTrans();
    bool HasChannel();

    // One CGI exchange: connect (module IP, request.port or GetConnPort()),
    // send the head (GET, or POST with the body), read the framed reply,
    // close the channel (unless keepChannel and the reply is good).
    // 0 with the reply, or the failure code of the step that failed.
    int HttpExchange(const HttpRequest& request, HttpReply& reply);

    // ---- keep-alive channel (the heartbeat's)
    int KeepAliveChannelConnect(const char* ip, unsigned short port);
    int SendKeepAliveHttpPacket(const char* path, unsigned int length, unsigned short attempts,
                                unsigned long timeout);
    int RecvKeepAliveHttpPacket(char* buffer, unsigned long length, unsigned short attempts,
                                unsigned long timeout);
    int KeepAliveChannelDisConnect();

    // ---- binary packets on the request channel
    // Head and body as one piece: bytes sent, or 0 / below (then the channel
    // is closed and destroyed); -1 without a channel.
    int SendSDKPacket(const _PACKET_HEAD_S* head, const char* data, unsigned long length,
                      unsigned short attempts, unsigned long timeout);
    // Plain bytes (a body whose head went earlier), same results.
    int SendSDKPacket(const char* data, unsigned long length, unsigned short attempts,
                      unsigned long timeout);
    // One receive: bytes, -2 (time-out; the channel stays), or 0 / below
    // (the channel is closed and destroyed); -1 without a channel.
    int RecvSDKPacket(char* buffer, unsigned long length, unsigned short attempts,
                      unsigned long timeout);
    // Reads one whole packet within timeoutMs: its head (with the right
    // magic) and its body (at most maxBody bytes; kept in body when given).
    // 0; -2 when no whole head arrived in time; -1 when the connection
    // closed first or there is no channel; ZVK_ERR_GENERAL for a wrong magic
    // or a longer body (the channel is then closed).
    int RecvSDKReply(_PACKET_HEAD_S* head, std::string* body, std::size_t maxBody,
                     unsigned timeoutMs);

    // Parses a CGI login reply body (percent-decoded first); on success
    // stores the authid. Results as LoginCgi.
    int ParseLoginReply(const std::string& body);

protected:
    void run() override;

    // Raises a login-state event (2, 3, 13) for this module.
    void NotifyLogon(unsigned code);
    void SetAuthId(const std::string& authid);
    // Hands the open request channel to the module: no exchange owns it, so
    // any thread's packet steps and a later ChannelConnect use it.
    void ReleaseChannelOwner();

    // A connection slot: the channel, its lock, and the exchange holding it.
    struct ChannelSlot
    {
        std::mutex lock;
        std::condition_variable released;
        CNetChannel* channel = nullptr;
        std::thread::id owner;  // default id: held by the module, or no channel
    };
    int ConnectSlot(ChannelSlot& slot, const char* ip, unsigned short port, unsigned timeoutMs,
                    bool exclusive);
    void CloseSlotLocked(ChannelSlot& slot);
    int DisconnectSlot(ChannelSlot& slot);
    int SendHeadSlot(ChannelSlot& slot, const std::string& path, long long contentLength,
                     const char* body, std::size_t bodyLength, std::size_t headSize,
                     unsigned short attempts, unsigned long timeout);
    int RecvSlot(ChannelSlot& slot, char* buffer, unsigned long length, unsigned short attempts,
                 unsigned long timeout);
    int RecvReplySlot(ChannelSlot& slot, std::size_t limit, unsigned timeoutMs, HttpReply& reply);
    int Exchange(ChannelSlot& slot, unsigned connectTimeoutMs, std::size_t headSize,
                 const HttpRequest& request, HttpReply& reply);

    ChannelSlot m_request;
    ChannelSlot m_keepAlive;

    std::string m_ip;
    std::string m_user;
    std::string m_password;
    std::mutex m_portLock;
    unsigned short m_port = 80;
    mutable std::mutex m_authLock;
    std::string m_authId;
    const unsigned int m_mode;
    std::atomic<bool> m_heartBeatRunning{false};
    std::atomic<unsigned> m_heartBeatPeriod{kHeartBeatPeriodMs};
    Delay m_heartBeatTimer;
    std::atomic<void*> m_context{nullptr};
};

}  // namespace NETSDK
