#include "netbase.h"

#include "chxml.h"
#include "encrypt.h"
#include "netapp.h"
#include "netchannel.h"
#include "replycode.h"
#include "xmlescape.h"

#include <QString>

#include <arpa/inet.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <vector>

namespace NETSDK {

namespace {

using Clock = std::chrono::steady_clock;

bool usableText(const char* text)
{
    return text && text[0] != '\0';
}

bool isIpv4(const char* ip)
{
    in_addr addr;
    return ip && ::inet_pton(AF_INET, ip, &addr) == 1;
}

// Overwrites a secret before its memory is released.
void wipe(std::string& text)
{
    std::fill(text.begin(), text.end(), '\0');
    text.clear();
}

void wipe(void* data, std::size_t size)
{
    volatile unsigned char* p = static_cast<volatile unsigned char*>(data);
    while (size--)
        *p++ = 0;
}

long long msLeft(Clock::time_point deadline)
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
}

// The reply XML of the login family: percent-decoded body.
bool loadReply(TARVIK::CHXml& xml, const std::string& body)
{
    std::string text = PercentDecode(body);
    const bool loaded = xml.LoadFromText(text.c_str());
    wipe(text);  // a login reply holds the session id
    return loaded;
}

// Clears a secret-bearing text when the scope ends, whichever way it ends.
struct WipeOnExit
{
    std::string& text;
    ~WipeOnExit() { wipe(text); }
};

// root/code of a reply that has one; a code that cannot be read is a
// failure, never 0.
int codeOf(TARVIK::CHXml& xml)
{
    int32_t code = 0;
    return ReadReplyCode(xml, code) ? code : ZVK_ERR_GENERAL;
}

const char kXmlHead[] = "<?xml version='1.0'?>";

}  // namespace

CNetBase::CNetBase(unsigned int mode) : m_mode(mode) {}

CNetBase::~CNetBase()
{
    m_heartBeatRunning = false;
    m_heartBeatTimer.EndTick_I();
    if (isRunning() && QThread::currentThread() != this)
        wait(kHeartBeatStopWaitMs);
    try {
        Logout();
    } catch (...) {
    }
    m_context = nullptr;
    DisconnectSlot(m_request);
    DisconnectSlot(m_keepAlive);
    wipe(m_password);
    std::lock_guard<std::mutex> guard(m_authLock);
    wipe(m_authId);
}

// ---------------------------------------------------------------------------
// Module operations

int CNetBase::OpenModule(const char* ip, unsigned short port, const char* user,
                         const char* password, void* context)
{
    if (!usableText(ip) || !usableText(user) || !usableText(password) || port == 0)
        return ZVK_ERR_GENERAL;
    if (context)
        m_context = context;
    m_ip = ip;
    m_user = user;
    wipe(m_password);
    m_password = password;
    UpdateConnPort(port);
    return Login();
}

int CNetBase::CloseModule()
{
    CloseHeartBeat();
    Logout();
    m_context = nullptr;
    return ZVK_OK;
}

int CNetBase::OpenHeartBeat()
{
    m_heartBeatRunning = true;
    m_heartBeatTimer.BeginTick_I(m_heartBeatPeriod.load(), true);
    start();
    return ZVK_OK;
}

int CNetBase::CloseHeartBeat()
{
    m_heartBeatRunning = false;
    m_heartBeatTimer.EndTick_I();
    if (isRunning() && QThread::currentThread() != this)
        wait(kHeartBeatStopWaitMs);
    return ZVK_OK;
}

int CNetBase::UpdateConnPort(unsigned short port)
{
    std::lock_guard<std::mutex> guard(m_portLock);
    m_port = port;
    return ZVK_OK;
}

unsigned short CNetBase::GetConnPort()
{
    std::lock_guard<std::mutex> guard(m_portLock);
    return m_port;
}

int CNetBase::OnThreadBegin()
{
    return ZVK_OK;
}

int CNetBase::OnThreadEnd()
{
    return Logout();
}

int CNetBase::OnThreadRun()
{
    return ZVK_ERR_NOT_PROVIDED;
}

void CNetBase::SetHeartBeatPeriod(unsigned periodMs)
{
    m_heartBeatPeriod = periodMs;
}

void CNetBase::ResetHeartBeatTimer()
{
    m_heartBeatTimer.Reset_I();
}

void CNetBase::run()
{
    // The fail count belongs to this thread alone; a new start begins at 0.
    int failCount = 0;
    try {
        OnThreadBegin();
        while (m_heartBeatRunning.load()) {
            if (m_heartBeatTimer.IsOntime_I()) {
                OnCheckStatus(failCount);
                m_heartBeatTimer.Reset_I();
            }
            QThread::msleep(20);
        }
        OnThreadEnd();
    } catch (...) {
        // Nothing may unwind out of the thread.
    }
}

// The decision rule of one check:
//  1. CGI modes ask the camera (keep-alive): 0 reports at once, 0x81F03
//     logs in again at once.
//  2. Other failures (not the weak password) are counted silently while the
//     count is at most 1.
//  3. 0x81F03 and 0x81F06 then log in again;
//  4. so does a module without authid (binary modes); otherwise the result
//     is reported.
//  5. Log in again by mode.
//  6. Report: weak password: count 0, event 13; success: count 0, event 2;
//     then, with failures counted, event 3.
int CNetBase::OnCheckStatus(int& failCount)
{
    int r = ZVK_ERR_GENERAL;
    bool relogin = false;
    bool decided = false;
    if (m_mode == NET_MODULE_PARAM || m_mode == NET_MODULE_DEVICE_MANAGE) {
        r = KeepAlive();
        if (r == ZVK_OK)
            decided = true;  // to step 4
        else if (r == ZVK_DEV_RELOGIN) {
            relogin = true;
            decided = true;
        }
    }
    if (!decided) {
        if (r != ZVK_DEV_WEAK_PASSWORD && failCount <= 1) {
            ++failCount;
            return r;
        }
        if (r == ZVK_DEV_RELOGIN || r == ZVK_DEV_RELOGIN_LATER)
            relogin = true;
    }
    if (!relogin && GetAuthId().empty())
        relogin = true;
    if (relogin)
        r = Login();

    if (r == ZVK_DEV_WEAK_PASSWORD) {
        failCount = 0;
        NotifyLogon(ZVK_EVENT_WEAK_PASSWORD);
    } else if (r == ZVK_OK) {
        failCount = 0;
        NotifyLogon(ZVK_EVENT_ONLINE);
    }
    if (failCount > 0)
        NotifyLogon(ZVK_EVENT_OFFLINE);
    return r;
}

void CNetBase::NotifyLogon(unsigned code)
{
    _ZVK_EVENT_LOGON_INFO info;
    std::memset(&info, 0, sizeof info);
    info.module = static_cast<void*>(this);
    info.port = GetConnPort();
    info.context = m_context.load();
    theNetApp.DispatchMsg(code, &info);
}

std::string CNetBase::GetAuthId() const
{
    std::lock_guard<std::mutex> guard(m_authLock);
    return m_authId;
}

void CNetBase::SetAuthId(const std::string& authid)
{
    std::lock_guard<std::mutex> guard(m_authLock);
    wipe(m_authId);
    m_authId = authid;
}

// ---------------------------------------------------------------------------
// Session by mode

int CNetBase::Login()
{
    switch (m_mode) {
    case NET_MODULE_PARAM:
    case NET_MODULE_DEVICE_MANAGE:
        return LoginCgi();
    case NET_MODULE_TALK:
    case NET_MODULE_UPLOAD: {
        int r = LoginSDK();
        if (r == ZVK_OK)
            r = KeepAliveSDK();
        return r;
    }
    default:
        return ZVK_ERR_GENERAL;
    }
}

int CNetBase::Logout()
{
    switch (m_mode) {
    case NET_MODULE_PARAM:
    case NET_MODULE_DEVICE_MANAGE:
        return LogoutCgi();
    case NET_MODULE_TALK:
    case NET_MODULE_UPLOAD:
        return LogoutSDK();
    default:
        return ZVK_ERR_GENERAL;
    }
}

int CNetBase::KeepAlive()
{
    if (m_mode == NET_MODULE_PARAM || m_mode == NET_MODULE_DEVICE_MANAGE)
        return KeepAliveCgi();
    return ZVK_ERR_GENERAL;
}

// ---------------------------------------------------------------------------
// CGI login family

int CNetBase::LoginCgi()
{
    // The digest of "user:password", each byte taken as one Latin-1
    // character; the password itself never travels.
    std::string credentials = m_user + ":" + m_password;
    std::string digest =
        Encrypt::textToMD5(QString::fromLatin1(credentials.data(), int(credentials.size())))
            .toStdString();
    wipe(credentials);
    std::string xml = std::string(kXmlHead) + "<root><encrypt>" + XmlEscape(digest)
                      + "</encrypt></root>";
    wipe(digest);
    HttpRequest request;
    request.target = "/cgi/auth.cgi?act=auth&data=" + PercentEncode(xml);
    wipe(xml);
    request.replyLimit = 1024;
    request.replyTimeoutMs = theNetApp.GetTimeout();
    HttpReply reply;
    const int r = HttpExchange(request, reply);
    wipe(request.target);
    WipeOnExit replyGuard{reply.data};
    if (r != ZVK_OK)
        return r;
    std::string body = reply.Body();
    const int parsed = ParseLoginReply(body);
    wipe(body);
    return parsed;
}

int CNetBase::ParseLoginReply(const std::string& body)
{
    TARVIK::CHXml xml;
    if (!loadReply(xml, body))
        return ZVK_ERR_GENERAL;
    const bool hasCode = xml.GetElement("root/code") != nullptr;
    std::string authid;
    if (xml.GetElement("root/authid") && xml.GetTextEx(authid, "root/authid")) {
        // The id goes into every later request line unchanged: only a plain
        // token of bounded length is taken.
        if (!IsPlainToken(authid, kMaxAuthIdLength)) {
            wipe(authid);
            return ZVK_ERR_GENERAL;
        }
        SetAuthId(authid);
        wipe(authid);
        return hasCode ? codeOf(xml) : ZVK_OK;
    }
    return hasCode ? codeOf(xml) : ZVK_ERR_GENERAL;
}

int CNetBase::KeepAliveCgi()
{
    const std::string authid = GetAuthId();
    if (authid.empty())
        return ZVK_ERR_GENERAL;
    HttpRequest request;
    WipeOnExit targetGuard{request.target};
    std::string document = std::string(kXmlHead) + "<root><authid>" + XmlEscape(authid)
                           + "</authid></root>";
    request.target = "/cgi/auth.cgi?set=keep_alive&data=" + PercentEncode(document);
    wipe(document);
    request.replyLimit = 2048;
    request.replyTimeoutMs = 1000;
    HttpReply reply;
    const int r = Exchange(m_keepAlive, 500, kKeepAliveHeadSize, request, reply);
    if (r != ZVK_OK)
        return r;
    TARVIK::CHXml xml;
    if (!loadReply(xml, reply.Body()))
        return ZVK_ERR_GENERAL;
    if (!xml.GetElement("root/code"))
        return ZVK_OK;
    const int code = codeOf(xml);
    return code;
}

int CNetBase::LogoutCgi()
{
    const std::string authid = GetAuthId();
    if (authid.empty())
        return ZVK_ERR_GENERAL;
    HttpRequest request;
    WipeOnExit targetGuard{request.target};
    std::string document = std::string(kXmlHead) + "<root><authid>" + XmlEscape(authid)
                           + "</authid></root>";
    request.target = "/cgi/auth.cgi?act=auth_logout&data=" + PercentEncode(document);
    wipe(document);
    request.replyLimit = 1024;
    request.replyTimeoutMs = theNetApp.GetTimeout();
    HttpReply reply;
    const int r = HttpExchange(request, reply);
    if (r != ZVK_OK)
        return r;
    TARVIK::CHXml xml;
    if (!loadReply(xml, reply.Body()) || !xml.GetElement("root/code"))
        return ZVK_ERR_GENERAL;
    const int code = codeOf(xml);
    if (code == ZVK_OK) {
        // Only the session just ended is forgotten: a re-login meanwhile
        // keeps its new id.
        std::lock_guard<std::mutex> guard(m_authLock);
        if (m_authId == authid)
            wipe(m_authId);
    }
    return code;
}

// ---------------------------------------------------------------------------
// Binary login family

int CNetBase::LoginSDK()
{
    unsigned char body[kLoginBodySize];
    if (!BuildLoginBody(m_user, m_password, body))
        return ZVK_ERR_GENERAL;
    int r = ChannelConnect(m_ip.c_str(), GetConnPort());
    if (r != ZVK_OK) {
        wipe(body, sizeof body);
        return r;
    }
    const _PACKET_HEAD_S head = MakePacketHead(kCmdLogin, kLoginBodySize, kRequestResult);
    r = SendSDKPacket(&head, reinterpret_cast<const char*>(body), kLoginBodySize, 1, 30000);
    wipe(body, sizeof body);
    if (r <= 0)
        return r;
    _PACKET_HEAD_S reply;
    r = RecvSDKReply(&reply, nullptr, 4096, 30000);
    if (r == ZVK_OK && reply.result == ZVK_OK) {
        ReleaseChannelOwner();
        return ZVK_OK;
    }
    ChannelDisConnect();
    return r != ZVK_OK ? r : reply.result;
}

int CNetBase::KeepAliveSDK()
{
    const _PACKET_HEAD_S head = MakePacketHead(kCmdKeepAlive, 0, 0);
    const int r = SendSDKPacket(&head, nullptr, 0, 1, 200);
    return r < 0 ? r : (r == 0 ? -1 : ZVK_OK);
}

int CNetBase::LogoutSDK()
{
    DisconnectSlot(m_request);
    return ZVK_OK;
}

// ---------------------------------------------------------------------------
// Connection slots

int CNetBase::ConnectSlot(ChannelSlot& slot, const char* ip, unsigned short port,
                          unsigned timeoutMs, bool exclusive)
{
    if (!usableText(ip) || port == 0 || !isIpv4(ip))
        return ZVK_ERR_NO_CONNECTION;
    std::unique_lock<std::mutex> lock(slot.lock);
    const std::thread::id me = std::this_thread::get_id();
    const auto until = Clock::now() + std::chrono::milliseconds(kChannelWaitMs);
    while (slot.channel) {
        if (!exclusive || slot.owner == me || slot.owner == std::thread::id())
            return ZVK_OK;  // this exchange's connection, or the module's
        if (slot.released.wait_until(lock, until) == std::cv_status::timeout && slot.channel)
            return ZVK_ERR_NO_CONNECTION;
    }
    TARVIK::NetAddr address;
    if (!address.setIP(ip))
        return ZVK_ERR_NO_CONNECTION;
    address.setPORT(port);
    address.setIPProtoVer(1);
    auto* channel = new CAppTcpClient;
    if (channel->_OpenChannel(address, timeoutMs) != ZVK_OK) {
        delete static_cast<CNetChannel*>(channel);
        return ZVK_ERR_NO_CONNECTION;
    }
    slot.channel = channel;
    slot.owner = me;
    return ZVK_OK;
}

void CNetBase::CloseSlotLocked(ChannelSlot& slot)
{
    if (slot.channel) {
        slot.channel->_CloseChannel();
        delete slot.channel;
        slot.channel = nullptr;
    }
    slot.owner = std::thread::id();
    slot.released.notify_all();
}

int CNetBase::DisconnectSlot(ChannelSlot& slot)
{
    std::lock_guard<std::mutex> guard(slot.lock);
    CloseSlotLocked(slot);
    return ZVK_OK;
}

void CNetBase::ReleaseChannelOwner()
{
    std::lock_guard<std::mutex> guard(m_request.lock);
    m_request.owner = std::thread::id();
    m_request.released.notify_all();
}

int CNetBase::SendHeadSlot(ChannelSlot& slot, const std::string& path, long long contentLength,
                           const char* body, std::size_t bodyLength, std::size_t headSize,
                           unsigned short attempts, unsigned long timeout)
{
    const unsigned short port = GetConnPort();
    if (m_ip.empty() || port == 0)
        return ZVK_ERR_NO_CONNECTION;
    std::string head;
    WipeOnExit headGuard{head};  // the request line carries the digest or the authid
    if (!BuildRequestHead(head, path, m_ip, port, contentLength, headSize))
        return ZVK_ERR_GENERAL;
    std::lock_guard<std::mutex> guard(slot.lock);
    if (!slot.channel)
        return ZVK_ERR_GENERAL;
    int r;
    if (body && bodyLength) {
        const std::vector<const char*> pieces{head.data(), body};
        const std::vector<unsigned long> lengths{head.size(), bodyLength};
        r = slot.channel->_SendPacket(pieces, lengths, attempts, timeout);
    } else {
        r = slot.channel->_SendPacket(head.data(), head.size(), attempts, timeout);
    }
    return r > 0 ? ZVK_OK : ZVK_ERR_GENERAL;
}

int CNetBase::RecvSlot(ChannelSlot& slot, char* buffer, unsigned long length,
                       unsigned short attempts, unsigned long timeout)
{
    if (!buffer || length == 0)
        return ZVK_ERR_GENERAL;
    std::lock_guard<std::mutex> guard(slot.lock);
    if (!slot.channel)
        return ZVK_ERR_NO_CONNECTION;
    return slot.channel->_RecvPacket(buffer, length, attempts, timeout);
}

int CNetBase::RecvReplySlot(ChannelSlot& slot, std::size_t limit, unsigned timeoutMs,
                            HttpReply& reply)
{
    HttpReplyFramer framer(limit);
    // Room for a usual reply at once: a growing buffer would leave copies
    // of a login reply (the session id) behind in released memory.
    framer.Reply().data.reserve(std::min<std::size_t>(limit, 65536));
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    std::vector<char> piece(std::min<std::size_t>(std::max<std::size_t>(limit, 1), 65536));
    struct PieceWiper
    {
        std::vector<char>& piece;
        ~PieceWiper() { wipe(piece.data(), piece.size()); }
    } pieceWiper{piece};
    HttpReplyFramer::State state = HttpReplyFramer::State::NeedMore;
    while (state == HttpReplyFramer::State::NeedMore) {
        const std::size_t room = framer.Room();
        if (room == 0)
            break;
        const long long left = msLeft(deadline);
        if (left <= 0)
            break;
        const int r = RecvSlot(slot, piece.data(), std::min(room, piece.size()), 1,
                               static_cast<unsigned long>(left));
        if (r > 0) {
            state = framer.Feed(piece.data(), std::size_t(r));
        } else if (r == -2) {
            continue;  // the wait ran out: the loop checks the deadline
        } else {
            // Closed, failed, or no channel: what arrived is all there is.
            state = framer.PeerClosed();
            break;
        }
    }
    reply = std::move(framer.Reply());
    if (state == HttpReplyFramer::State::Complete)
        return ZVK_OK;
    if (state == HttpReplyFramer::State::Oversize || state == HttpReplyFramer::State::BadHead)
        return ZVK_ERR_GENERAL;
    if (reply.data.empty())
        return ZVK_ERR_NO_CONNECTION;
    if (!reply.headLength)
        return ZVK_ERR_GENERAL;
    if (reply.hasContentLength)
        return ZVK_ERR_GENERAL;  // cut short of its length
    // No length, connection still open at the deadline: the body so far.
    return ZVK_OK;
}

int CNetBase::Exchange(ChannelSlot& slot, unsigned connectTimeoutMs, std::size_t headSize,
                       const HttpRequest& request, HttpReply& reply)
{
    reply = HttpReply();
    const unsigned short port = request.port ? request.port : GetConnPort();
    int r = ConnectSlot(slot, m_ip.c_str(), port, connectTimeoutMs, &slot == &m_request);
    if (r != ZVK_OK)
        return r;
    struct Closer
    {
        CNetBase* self;
        ChannelSlot& slot;
        bool keep = false;
        ~Closer()
        {
            if (!keep)
                self->DisconnectSlot(slot);
        }
    } closer{this, slot};
    if (request.body && request.bodyLength > 0x7FFFFFFFu)
        return ZVK_ERR_GENERAL;
    r = SendHeadSlot(slot, request.target, request.body ? (long long)request.bodyLength : -1,
                     request.body, request.bodyLength, headSize, request.sendAttempts,
                     request.sendTimeoutMs);
    if (r != ZVK_OK)
        return r;
    r = RecvReplySlot(slot, request.replyLimit, request.replyTimeoutMs, reply);
    closer.keep = r == ZVK_OK && request.keepChannel && !reply.closed;
    return r;
}

// ---------------------------------------------------------------------------
// Request channel

int CNetBase::ChannelConnect(const char* ip, unsigned short port)
{
    return ConnectSlot(m_request, ip, port, theNetApp.GetTimeout(), true);
}

int CNetBase::SendHttpPacket(const char* path, unsigned int length, unsigned short attempts,
                             unsigned long timeout)
{
    if (m_ip.empty() || GetConnPort() == 0)
        return ZVK_ERR_NO_CONNECTION;
    if (!path || length == 0 || !path[0])
        return ZVK_ERR_GENERAL;
    std::string text(path, strnlen(path, length));
    WipeOnExit textGuard{text};
    return SendHeadSlot(m_request, text, -1, nullptr, 0, kRequestHeadSize, attempts, timeout);
}

int CNetBase::RecvHttpPacket(char* buffer, unsigned long length, unsigned short attempts,
                             unsigned long timeout)
{
    return RecvSlot(m_request, buffer, length, attempts, timeout);
}

int CNetBase::SendHttpPacketEx(const char* data, unsigned long length, unsigned short attempts,
                               unsigned long timeout)
{
    std::lock_guard<std::mutex> guard(m_request.lock);
    if (!m_request.channel || !data || length == 0)
        return ZVK_ERR_GENERAL;
    return m_request.channel->_SendPacket(data, length, attempts, timeout) > 0 ? ZVK_OK
                                                                              : ZVK_ERR_GENERAL;
}

int CNetBase::RecvHttpReply(std::size_t limit, unsigned timeoutMs, HttpReply& reply)
{
    return RecvReplySlot(m_request, limit, timeoutMs, reply);
}

int CNetBase::ChannelDisConnect()
{
    return DisconnectSlot(m_request);
}

bool CNetBase::AttachTrans(CNetChannel* channel)
{
    if (!channel)
        return false;
    std::lock_guard<std::mutex> guard(m_request.lock);
    if (m_request.channel)
        return false;
    m_request.channel = channel;
    m_request.owner = std::thread::id();
    return true;
}

void CNetBase::DetachTrans()
{
    std::lock_guard<std::mutex> guard(m_request.lock);
    m_request.channel = nullptr;
    m_request.owner = std::thread::id();
    m_request.released.notify_all();
}

bool CNetBase::HasChannel()
{
    std::lock_guard<std::mutex> guard(m_request.lock);
    return m_request.channel != nullptr;
}

int CNetBase::HttpExchange(const HttpRequest& request, HttpReply& reply)
{
    return Exchange(m_request, theNetApp.GetTimeout(), kRequestHeadSize, request, reply);
}

// ---------------------------------------------------------------------------
// Keep-alive channel

int CNetBase::KeepAliveChannelConnect(const char* ip, unsigned short port)
{
    return ConnectSlot(m_keepAlive, ip, port, 500, false);
}

int CNetBase::SendKeepAliveHttpPacket(const char* path, unsigned int length,
                                      unsigned short attempts, unsigned long timeout)
{
    if (m_ip.empty() || GetConnPort() == 0)
        return ZVK_ERR_NO_CONNECTION;
    if (!path || length == 0 || !path[0])
        return ZVK_ERR_GENERAL;
    std::string text(path, strnlen(path, length));
    WipeOnExit textGuard{text};
    return SendHeadSlot(m_keepAlive, text, -1, nullptr, 0, kKeepAliveHeadSize, attempts, timeout);
}

int CNetBase::RecvKeepAliveHttpPacket(char* buffer, unsigned long length, unsigned short attempts,
                                      unsigned long timeout)
{
    return RecvSlot(m_keepAlive, buffer, length, attempts, timeout);
}

int CNetBase::KeepAliveChannelDisConnect()
{
    return DisconnectSlot(m_keepAlive);
}

// ---------------------------------------------------------------------------
// Binary packets

int CNetBase::SendSDKPacket(const _PACKET_HEAD_S* head, const char* data, unsigned long length,
                            unsigned short attempts, unsigned long timeout)
{
    std::lock_guard<std::mutex> guard(m_request.lock);
    if (!m_request.channel)
        return -1;
    const int r = m_request.channel->_SendPacket(head, data, length, attempts, timeout);
    if (r <= 0)
        CloseSlotLocked(m_request);
    return r;
}

int CNetBase::SendSDKPacket(const char* data, unsigned long length, unsigned short attempts,
                            unsigned long timeout)
{
    std::lock_guard<std::mutex> guard(m_request.lock);
    if (!m_request.channel)
        return -1;
    const int r = m_request.channel->_SendPacket(data, length, attempts, timeout);
    if (r <= 0)
        CloseSlotLocked(m_request);
    return r;
}

int CNetBase::RecvSDKPacket(char* buffer, unsigned long length, unsigned short attempts,
                            unsigned long timeout)
{
    std::lock_guard<std::mutex> guard(m_request.lock);
    if (!m_request.channel)
        return -1;
    const int r = m_request.channel->_RecvPacket(buffer, length, attempts, timeout);
    if (r <= 0 && r != -2)
        CloseSlotLocked(m_request);
    return r;
}

int CNetBase::RecvSDKReply(_PACKET_HEAD_S* head, std::string* body, std::size_t maxBody,
                           unsigned timeoutMs)
{
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    // Exactly the head first, then exactly its body: nothing of a following
    // packet is taken.
    char wire[kBinHeadSize];
    std::size_t got = 0;
    while (got < kBinHeadSize) {
        const long long left = msLeft(deadline);
        if (left <= 0) {
            if (got)
                ChannelDisConnect();  // a packet cut in the middle: the stream is lost
            return -2;
        }
        const int r = RecvSDKPacket(wire + got, kBinHeadSize - got, 1,
                                    static_cast<unsigned long>(left));
        if (r == -2)
            continue;
        if (r <= 0)
            return -1;
        got += std::size_t(r);
    }
    _PACKET_HEAD_S parsed;
    if (!ParsePacketHead(wire, sizeof wire, &parsed) || parsed.length > maxBody) {
        ChannelDisConnect();
        return ZVK_ERR_GENERAL;
    }
    std::string content(parsed.length, '\0');
    got = 0;
    while (got < parsed.length) {
        const long long left = msLeft(deadline);
        if (left <= 0) {
            ChannelDisConnect();
            return -2;
        }
        const int r = RecvSDKPacket(&content[got], parsed.length - got, 1,
                                    static_cast<unsigned long>(left));
        if (r == -2)
            continue;
        if (r <= 0)
            return -1;
        got += std::size_t(r);
    }
    if (head)
        *head = parsed;
    if (body)
        body->swap(content);
    return ZVK_OK;
}

}  // namespace NETSDK
