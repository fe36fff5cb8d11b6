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
// (weak password). Between checks the thread sleeps on a condition until the
// next check is due; stopping, re-arming and a timer restart wake it.
//
// A module is made with its ModuleSetup: the SDK time-out (connect time-out
// and reply deadline of its exchanges) and the sink of its events. It reads
// no global state for either.
//
// Channels. Each module owns up to two connections:
//  - the request channel, used by logins, logouts, every CGI request, talk
//    and upload. A CGI exchange holds it from ChannelConnect to
//    ChannelDisConnect; an exchange of another thread waits in
//    ChannelConnect until it is free (at most kChannelWaitMs). Each single
//    step (connect, send, receive, close) runs under the request lock.
//  - the keep-alive channel, used only by the heartbeat's keep-alive, so that
//    a keep-alive never waits behind a running request.
// A CGI exchange opens its connection without waiting for it: the socket is
// non-blocking from its creation and the request's send completes the
// connection (connect, send, wait, receive, close: six system calls for a
// usual reply). Binary channels are connected in full before their first
// packet.
//
// The authid, the password and the login digest are never logged.
#pragma once

#include "httpframe.h"
#include "netchannel.h"
#include "packethead.h"
#include "zvknet.h"

#include <QThread>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

namespace NETSDK {

// Receives a module's events: the event code and the record's address (valid
// during the call only). Called on the raising thread with no SDK lock held.
using EventSink = std::function<void(unsigned code, const void* record)>;

// What a module is made with.
struct ModuleSetup
{
    static constexpr unsigned kDefaultTimeoutMs = 5000;
    unsigned timeoutMs = kDefaultTimeoutMs;  // connect time-out and reply deadline
    EventSink events;                        // empty: events are dropped
};

// Whether a received body is a whole document for the caller: the exchange
// may end on it without waiting for the close (a reply without
// Content-Length on a connection the camera keeps open).
using BodyComplete = bool (*)(const char* body, std::size_t size);

// A body that is a complete XML document: after the optional declaration,
// comments and processing instructions, one root element that is closed
// (its end tag, or an empty-element tag), followed by nothing but blanks.
bool IsCompleteXmlDocument(const char* body, std::size_t size);

// One CGI request and how its reply is read.
struct HttpRequest
{
    std::string target;              // path and query, e.g. "/cgi/auth.cgi?act=auth&data=..."
    const char* body = nullptr;      // POST body (sent with a Content-Length), null for a GET
    std::size_t bodyLength = 0;
    std::size_t replyLimit = 24576;  // head and body of the reply together
    unsigned replyTimeoutMs = 0;     // deadline of the reply; 0 = the module's time-out
    unsigned short sendAttempts = 1; // the send's stall bound: attempts x time-out
    unsigned sendTimeoutMs = 500;
    unsigned short port = 0;         // connection port; 0 = GetConnPort()
    bool keepChannel = false;        // keep the request channel open after a good reply
                                     // (several requests of one exchange); closed on failure
    bool oneDeadline = false;        // the reply deadline bounds the whole exchange,
                                     // connection included
    bool ownConnection = false;      // a connection of its own instead of the request
                                     // channel: runs beside the module's other exchanges
    // Without a Content-Length, a body this accepts ends the reply at once
    // (null: the body runs to the close or the deadline).
    BodyComplete complete = nullptr;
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

    explicit CNetBase(unsigned int mode, ModuleSetup setup = ModuleSetup());
    // Stops the heartbeat (bounded wait), closes the channels and wipes the
    // secrets. It sends nothing: the logout belongs to CloseModule.
    ~CNetBase() override;

    CNetBase(const CNetBase&) = delete;
    CNetBase& operator=(const CNetBase&) = delete;

    // ---- module operations (overridden by the module classes)

    // Checks and stores the camera's address, port, credentials and context,
    // then logs in by mode (1, 2: CGI login; 3, 4: binary login and
    // keep-alive). ZVK_ERR_GENERAL for a null or empty IP, user or password,
    // or port 0. ZVK_DEV_WEAK_PASSWORD counts as opened.
    virtual ZVK_RESULT OpenModule(const char* ip, unsigned short port, const char* user,
                                  const char* password, void* context);
    // Stops the heartbeat (whose end logs out), logs out if that has not
    // happened, and forgets the context; 0. One logout per close, at most one
    // time-out long.
    virtual ZVK_RESULT CloseModule();
    // Starts the heartbeat thread, or re-arms a running one; its first check
    // runs at once. 0.
    ZVK_RESULT OpenHeartBeat();
    // Stops the heartbeat and waits for its thread (whose end logs the module
    // out) at most kHeartBeatStopWaitMs; 0. From the heartbeat thread itself
    // it only asks it to stop.
    ZVK_RESULT CloseHeartBeat();
    // At the program's exit: the heartbeat is asked to stop without a wait,
    // and neither it nor anything later logs out or raises an event.
    void Abandon();
    bool IsAbandoned() const { return m_abandoned.load(); }
    // Later connections (requests and keep-alives) use this port. 0.
    virtual ZVK_RESULT UpdateConnPort(unsigned short port);
    virtual unsigned short GetConnPort();
    // One session check with the decision rule of the heartbeat; failCount
    // is the heartbeat's count of failing checks (the heartbeat thread keeps
    // its own). Raises events 2, 3 and 13. Returns the check's result.
    virtual ZVK_RESULT OnCheckStatus(int& failCount);

    unsigned int GetMode() const { return m_mode; }
    // The module's SDK time-out in ms.
    unsigned GetTimeout() const { return m_timeoutMs; }
    void* GetContext() const { return m_context.load(); }
    const std::string& GetDeviceIp() const { return m_ip; }
    // A copy of the current authid (empty: not logged in over CGI).
    std::string GetAuthId() const;

    // ---- session
    virtual ZVK_RESULT Login();
    virtual ZVK_RESULT Logout();
    virtual ZVK_RESULT KeepAlive();
    ZVK_RESULT LoginCgi();
    ZVK_RESULT KeepAliveCgi();
    // The camera's root/code; ZVK_ERR_GENERAL without an authid or for a
    // reply without a code. The authid is forgotten when the logout is sent,
    // whatever its outcome: a later logout sends nothing.
    ZVK_RESULT LogoutCgi();
    ZVK_RESULT LoginSDK();
    ZVK_RESULT KeepAliveSDK();
    ZVK_RESULT LogoutSDK();

    // Interval of the heartbeat's checks (kHeartBeatPeriodMs unless changed);
    // takes effect at the next OpenHeartBeat.
    void SetHeartBeatPeriod(unsigned periodMs);
    // Postpones the next check by a full interval (a write whose reply
    // carried root/code proved the session alive); wakes the heartbeat.
    void ResetHeartBeatTimer();
    // When the heartbeat's next check is due.
    std::chrono::steady_clock::time_point NextCheckTime();

    // ---- request channel (each step takes the request lock)

    // ZVK_ERR_NO_CONNECTION for an IP that is not a dotted IPv4 address, port
    // 0, a failed connect (SDK time-out) or a wait for another thread's
    // exchange that ran out. 0 when the channel is open already for this
    // thread's exchange or held by the module (binary channel).
    ZVK_RESULT ChannelConnect(const char* ip, unsigned short port);
    // The GET head for path (Host: the module's IP and connection port),
    // sent whole: 0, ZVK_ERR_NO_CONNECTION for no IP or port 0,
    // ZVK_ERR_GENERAL for an unusable path, a head over kRequestHeadSize - 1
    // bytes, no channel or a failed send. With RecvHttpReply, the steps of
    // HttpExchange for a channel opened by ChannelConnect.
    ZVK_RESULT SendHttpPacket(const char* path, unsigned int length, unsigned short attempts,
                              unsigned long timeout);
    // Reads one whole reply (see httpframe.h) within limit bytes and one
    // deadline of timeoutMs: 0 with the reply; ZVK_ERR_NO_CONNECTION when
    // nothing arrived (or no channel); ZVK_ERR_GENERAL for a reply without
    // head end, one over the limit, an unreadable Content-Length, or a body
    // cut short of its Content-Length. Without a Content-Length the body
    // runs to the close, or until complete accepts it; a camera that keeps
    // the connection open past the deadline gives the body received by then.
    ZVK_RESULT RecvHttpReply(std::size_t limit, unsigned timeoutMs, HttpReply& reply,
                             BodyComplete complete = nullptr);
    ZVK_RESULT ChannelDisConnect();
    bool HasChannel();

    // The one CGI exchange: connect (module IP, request.port or
    // GetConnPort()), send the head (GET, or POST with the body), read the
    // framed reply, close the channel (unless keepChannel and the reply is
    // good). 0 with the reply, or the failure code of the step that failed
    // (ZVK_ERR_NO_CONNECTION when the connection could not be made).
    ZVK_RESULT HttpExchange(const HttpRequest& request, HttpReply& reply);
    // The calling thread's notice for its next exchange whose request has
    // been sent whole (ZVKNET_SetSentNotice); null clears it.
    static void SetSentNotice(void (*notice)(void*), void* context);

    // ---- binary packets on the request channel
    // Head and body as one piece. A failure closes and destroys the channel;
    // Failed without a channel.
    IoResult SendSDKPacket(const _PACKET_HEAD_S* head, const char* data, unsigned long length,
                           unsigned short attempts, unsigned long timeout);
    // Plain bytes (a body whose head went earlier), same results.
    IoResult SendSDKPacket(const char* data, unsigned long length, unsigned short attempts,
                           unsigned long timeout);
    // One receive: bytes, TimedOut (the channel stays), or Failed (the
    // channel is closed and destroyed; also without a channel).
    IoResult RecvSDKPacket(char* buffer, unsigned long length, unsigned short attempts,
                           unsigned long timeout);
    // Reads one whole packet within timeoutMs: its head (with the right
    // magic) and its body (at most maxBody bytes; kept in body when given).
    // Moved; TimedOut when no whole packet arrived in time; Failed when the
    // connection closed first or there is no channel; BadPacket for a wrong
    // magic or a longer body (the channel is then closed).
    TransportStatus RecvSDKReply(_PACKET_HEAD_S* head, std::string* body, std::size_t maxBody,
                                 unsigned timeoutMs);

    // Parses a CGI login reply body (percent-decoded first); on success
    // stores the authid. Results as LoginCgi.
    ZVK_RESULT ParseLoginReply(const std::string& body);

protected:
    void run() override;

    // Raises an event through the module's sink (nothing once abandoned).
    void RaiseEvent(unsigned code, const void* record);
    // Raises a login-state event (2, 3, 13) for this module.
    void NotifyLogon(unsigned code);
    void SetAuthId(const std::string& authid);
    // Moves the heartbeat's next check (and wakes it).
    void SetNextCheckTime(std::chrono::steady_clock::time_point when);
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
    ZVK_RESULT ConnectSlot(ChannelSlot& slot, const char* ip, unsigned short port,
                           unsigned timeoutMs, bool exclusive, ConnectMode mode);
    void CloseSlotLocked(ChannelSlot& slot);
    ZVK_RESULT DisconnectSlot(ChannelSlot& slot);
    ZVK_RESULT SendHeadSlot(ChannelSlot& slot, const std::string& path, long long contentLength,
                            const char* body, std::size_t bodyLength, std::size_t headSize,
                            unsigned short attempts, unsigned long timeout);
    IoResult RecvSlot(ChannelSlot& slot, char* buffer, unsigned long length,
                      unsigned short attempts, unsigned long timeout);
    ZVK_RESULT RecvReplySlot(ChannelSlot& slot, std::size_t limit, unsigned timeoutMs,
                             HttpReply& reply, BodyComplete complete);
    ZVK_RESULT Exchange(ChannelSlot& slot, unsigned connectTimeoutMs, std::size_t headSize,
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
    const unsigned m_timeoutMs;
    const EventSink m_events;
    std::atomic<void*> m_context{nullptr};

private:
    // The heartbeat's schedule, under m_beatLock; m_beatWake wakes it.
    std::mutex m_beatLock;
    std::condition_variable m_beatWake;
    bool m_beatRunning = false;
    std::chrono::steady_clock::time_point m_nextCheck;
    std::atomic<unsigned> m_heartBeatPeriod{kHeartBeatPeriodMs};
    std::atomic<bool> m_abandoned{false};
};

}  // namespace NETSDK
