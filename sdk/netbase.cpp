#include "netbase.h"

#include "core_base/chxml.h"
#include "core_base/encrypt.h"
#include "netchannel.h"
#include "replycode.h"
#include "xmlescape.h"

#include <QString>

#include <arpa/inet.h>
#include <string.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <memory>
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

// Overwrites a secret before its memory is released (explicit_bzero: a
// write the compiler does not drop as dead).
void wipe(std::string& text)
{
    if (!text.empty())
        explicit_bzero(&text[0], text.size());
    text.clear();
}

void wipe(void* data, std::size_t size)
{
    if (data && size)
        explicit_bzero(data, size);
}

// The most one receive of a reply takes.
constexpr std::size_t kReceivePieceSize = 65536;

// This thread's receive buffer for replies (kReceivePieceSize bytes), made at
// its first use and released when the thread ends. A reply is read into it
// and copied into the reply; the caller wipes what it received.
char* ThreadReceiveBuffer()
{
    thread_local const std::unique_ptr<char[]> buffer(new char[kReceivePieceSize]);
    return buffer.get();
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
ZVK_RESULT codeOf(TARVIK::CHXml& xml)
{
    int32_t code = 0;
    return ReadReplyCode(xml, code) ? code : ZVK_ERR_GENERAL;
}

const char kXmlHead[] = "<?xml version='1.0'?>";

// The target of a session request of auth.cgi (query: "act=auth",
// "set=keep_alive", ...): its document, one element under the root holding
// value, goes as the data argument. The document is wiped once encoded (it
// holds a digest or a session id).
std::string AuthTarget(const char* query, const char* element, const std::string& value)
{
    std::string document = std::string(kXmlHead) + "<root><" + element + ">" + XmlEscape(value)
                           + "</" + element + "></root>";
    std::string target = std::string("/cgi/auth.cgi?") + query + "&data=" + PercentEncode(document);
    wipe(document);
    return target;
}

bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\0';
}

bool isNameChar(char c)
{
    return c != '>' && c != '/' && !isBlank(c);
}

// The calling thread's sent notice (CNetBase::SetSentNotice).
struct SentNotice
{
    void (*notice)(void*) = nullptr;
    void* context = nullptr;
};
thread_local SentNotice t_sentNotice;

}  // namespace

bool IsCompleteXmlDocument(const char* body, std::size_t size)
{
    if (!body)
        return false;
    std::size_t i = 0;
    // Declaration, processing instructions, comments and blanks before the
    // root element.
    for (;;) {
        while (i < size && isBlank(body[i]))
            ++i;
        if (i + 1 >= size || body[i] != '<')
            return false;
        if (body[i + 1] == '?' || body[i + 1] == '!') {
            const char* end = body[i + 1] == '?' ? "?>" : ">";
            if (body[i + 1] == '!' && i + 3 < size && body[i + 2] == '-' && body[i + 3] == '-')
                end = "-->";
            const std::size_t endLength = std::strlen(end);
            std::size_t j = i + 2;
            while (j + endLength <= size && std::memcmp(body + j, end, endLength) != 0)
                ++j;
            if (j + endLength > size)
                return false;
            i = j + endLength;
            continue;
        }
        break;
    }
    // The root's name.
    const std::size_t nameStart = i + 1;
    std::size_t nameEnd = nameStart;
    while (nameEnd < size && isNameChar(body[nameEnd]))
        ++nameEnd;
    if (nameEnd == nameStart || nameEnd >= size)
        return false;
    // The document ends with the root's end tag, or is the root alone as an
    // empty-element tag.
    std::size_t last = size;
    while (last > nameEnd && isBlank(body[last - 1]))
        --last;
    if (last < 2 || body[last - 1] != '>')
        return false;
    const std::size_t nameLength = nameEnd - nameStart;
    if (last >= nameLength + 3) {
        std::size_t k = last - 1;  // at '>'
        while (k > 0 && isBlank(body[k - 1]))
            --k;
        if (k >= nameLength + 2 && std::memcmp(body + k - nameLength, body + nameStart, nameLength) == 0
            && body[k - nameLength - 1] == '/' && body[k - nameLength - 2] == '<'
            && k - nameLength - 2 > nameEnd)
            return true;
    }
    // "<root .../>" as the whole document: its first '>' is the last one.
    const char* close = static_cast<const char*>(std::memchr(body + nameEnd, '>', last - nameEnd));
    return close && std::size_t(close - body) == last - 1 && body[last - 2] == '/';
}

CNetBase::CNetBase(unsigned int mode, ModuleSetup setup)
    : m_mode(mode),
      m_timeoutMs(setup.timeoutMs ? setup.timeoutMs : ModuleSetup::kDefaultTimeoutMs),
      m_events(std::move(setup.events))
{
}

CNetBase::~CNetBase()
{
    {
        std::lock_guard<std::mutex> guard(m_beatLock);
        m_beatRunning = false;
    }
    m_beatWake.notify_all();
    if (isRunning() && QThread::currentThread() != this)
        wait(kHeartBeatStopWaitMs);
    m_context = nullptr;
    DisconnectSlot(m_request);
    DisconnectSlot(m_keepAlive);
    wipe(m_password);
    std::lock_guard<std::mutex> guard(m_authLock);
    wipe(m_authId);
}

// ---------------------------------------------------------------------------
// Module operations

ZVK_RESULT CNetBase::OpenModule(const char* ip, unsigned short port, const char* user,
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

ZVK_RESULT CNetBase::CloseModule()
{
    CloseHeartBeat();
    // Nothing goes out when the heartbeat's end has logged out already.
    Logout();
    m_context = nullptr;
    return ZVK_OK;
}

ZVK_RESULT CNetBase::OpenHeartBeat()
{
    if (m_abandoned.load())
        return ZVK_OK;
    {
        std::lock_guard<std::mutex> guard(m_beatLock);
        m_beatRunning = true;
        m_nextCheck = Clock::now();  // the first check at once
    }
    m_beatWake.notify_all();
    start();  // nothing when the thread runs already
    return ZVK_OK;
}

ZVK_RESULT CNetBase::CloseHeartBeat()
{
    {
        std::lock_guard<std::mutex> guard(m_beatLock);
        m_beatRunning = false;
    }
    m_beatWake.notify_all();
    if (isRunning() && QThread::currentThread() != this)
        wait(kHeartBeatStopWaitMs);
    return ZVK_OK;
}

void CNetBase::Abandon()
{
    m_abandoned = true;
    {
        std::lock_guard<std::mutex> guard(m_beatLock);
        m_beatRunning = false;
    }
    m_beatWake.notify_all();
}

ZVK_RESULT CNetBase::UpdateConnPort(unsigned short port)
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

void CNetBase::SetHeartBeatPeriod(unsigned periodMs)
{
    m_heartBeatPeriod = periodMs;
}

void CNetBase::ResetHeartBeatTimer()
{
    SetNextCheckTime(Clock::now() + std::chrono::milliseconds(m_heartBeatPeriod.load()));
}

void CNetBase::SetNextCheckTime(std::chrono::steady_clock::time_point when)
{
    {
        std::lock_guard<std::mutex> guard(m_beatLock);
        m_nextCheck = when;
    }
    m_beatWake.notify_all();
}

std::chrono::steady_clock::time_point CNetBase::NextCheckTime()
{
    std::lock_guard<std::mutex> guard(m_beatLock);
    return m_nextCheck;
}

void CNetBase::run()
{
    // The fail count belongs to this thread alone; a new start begins at 0.
    int failCount = 0;
    try {
        std::unique_lock<std::mutex> lock(m_beatLock);
        while (m_beatRunning) {
            const Clock::time_point now = Clock::now();
            if (now < m_nextCheck) {
                // Sleeps until the check is due, or until a stop, a re-arm or
                // a timer restart changes the schedule.
                m_beatWake.wait_until(lock, m_nextCheck);
                continue;
            }
            lock.unlock();
            OnCheckStatus(failCount);
            lock.lock();
            m_nextCheck = Clock::now() + std::chrono::milliseconds(m_heartBeatPeriod.load());
        }
        lock.unlock();
        // The end of the heartbeat logs out (not at the program's exit).
        if (!m_abandoned.load())
            Logout();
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
ZVK_RESULT CNetBase::OnCheckStatus(int& failCount)
{
    ZVK_RESULT r = ZVK_ERR_GENERAL;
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

void CNetBase::RaiseEvent(unsigned code, const void* record)
{
    if (m_abandoned.load() || !m_events)
        return;
    try {
        m_events(code, record);
    } catch (...) {
        // An exception of the program must not unwind through SDK threads.
    }
}

void CNetBase::NotifyLogon(unsigned code)
{
    _ZVK_EVENT_LOGON_INFO info;
    std::memset(&info, 0, sizeof info);
    info.module = static_cast<void*>(this);
    info.port = GetConnPort();
    info.context = m_context.load();
    RaiseEvent(code, &info);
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

ZVK_RESULT CNetBase::Login()
{
    switch (m_mode) {
    case NET_MODULE_PARAM:
    case NET_MODULE_DEVICE_MANAGE:
        return LoginCgi();
    case NET_MODULE_TALK:
    case NET_MODULE_UPLOAD: {
        ZVK_RESULT r = LoginSDK();
        if (r == ZVK_OK)
            r = KeepAliveSDK();
        return r;
    }
    default:
        return ZVK_ERR_GENERAL;
    }
}

ZVK_RESULT CNetBase::Logout()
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

ZVK_RESULT CNetBase::KeepAlive()
{
    if (m_mode == NET_MODULE_PARAM || m_mode == NET_MODULE_DEVICE_MANAGE)
        return KeepAliveCgi();
    return ZVK_ERR_GENERAL;
}

// ---------------------------------------------------------------------------
// CGI login family

ZVK_RESULT CNetBase::LoginCgi()
{
    // The digest of "user:password", each byte taken as one Latin-1
    // character; the password itself never travels.
    std::string credentials = m_user + ":" + m_password;
    std::string digest =
        Encrypt::textToMD5(QString::fromLatin1(credentials.data(), int(credentials.size())))
            .toStdString();
    wipe(credentials);
    HttpRequest request;
    request.target = AuthTarget("act=auth", "encrypt", digest);
    wipe(digest);
    request.replyLimit = 1024;
    request.complete = IsCompleteXmlDocument;
    HttpReply reply;
    const ZVK_RESULT r = HttpExchange(request, reply);
    wipe(request.target);
    WipeOnExit replyGuard{reply.data};
    if (r != ZVK_OK)
        return r;
    std::string body = reply.Body();
    const ZVK_RESULT parsed = ParseLoginReply(body);
    wipe(body);
    return parsed;
}

ZVK_RESULT CNetBase::ParseLoginReply(const std::string& body)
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

ZVK_RESULT CNetBase::KeepAliveCgi()
{
    const std::string authid = GetAuthId();
    if (authid.empty())
        return ZVK_ERR_GENERAL;
    HttpRequest request;
    WipeOnExit targetGuard{request.target};
    request.target = AuthTarget("set=keep_alive", "authid", authid);
    request.replyLimit = 2048;
    request.replyTimeoutMs = 1000;
    request.complete = IsCompleteXmlDocument;
    HttpReply reply;
    const ZVK_RESULT r = Exchange(m_keepAlive, 500, kKeepAliveHeadSize, request, reply);
    if (r != ZVK_OK)
        return r;
    TARVIK::CHXml xml;
    if (!loadReply(xml, reply.Body()))
        return ZVK_ERR_GENERAL;
    if (!xml.GetElement("root/code"))
        return ZVK_OK;
    return codeOf(xml);
}

ZVK_RESULT CNetBase::LogoutCgi()
{
    // The session id is taken before the logout goes out: whatever the
    // outcome, no later logout of this session is sent (a camera that does
    // not answer costs one deadline, not one per attempt). A re-login
    // meanwhile keeps its new id.
    std::string authid;
    {
        std::lock_guard<std::mutex> guard(m_authLock);
        authid.swap(m_authId);
    }
    WipeOnExit authGuard{authid};
    if (authid.empty())
        return ZVK_ERR_GENERAL;
    HttpRequest request;
    WipeOnExit targetGuard{request.target};
    request.target = AuthTarget("act=auth_logout", "authid", authid);
    request.replyLimit = 1024;
    request.oneDeadline = true;
    request.complete = IsCompleteXmlDocument;
    HttpReply reply;
    const ZVK_RESULT r = HttpExchange(request, reply);
    if (r != ZVK_OK)
        return r;
    TARVIK::CHXml xml;
    if (!loadReply(xml, reply.Body()) || !xml.GetElement("root/code"))
        return ZVK_ERR_GENERAL;
    return codeOf(xml);
}

// ---------------------------------------------------------------------------
// Binary login family

ZVK_RESULT CNetBase::LoginSDK()
{
    unsigned char body[kLoginBodySize];
    if (!BuildLoginBody(m_user, m_password, body))
        return ZVK_ERR_GENERAL;
    const ZVK_RESULT connected = ChannelConnect(m_ip.c_str(), GetConnPort());
    if (connected != ZVK_OK) {
        wipe(body, sizeof body);
        return connected;
    }
    const _PACKET_HEAD_S head = MakePacketHead(kCmdLogin, kLoginBodySize, kRequestResult);
    const IoResult sent =
        SendSDKPacket(&head, reinterpret_cast<const char*>(body), kLoginBodySize, 1, 30000);
    wipe(body, sizeof body);
    if (!sent.Ok())
        return TransportResult(sent.Status());
    _PACKET_HEAD_S reply;
    const TransportStatus got = RecvSDKReply(&reply, nullptr, 4096, 30000);
    if (got == TransportStatus::Moved && reply.result == ZVK_OK) {
        ReleaseChannelOwner();
        return ZVK_OK;
    }
    ChannelDisConnect();
    return got != TransportStatus::Moved ? TransportResult(got) : ZVK_RESULT(reply.result);
}

ZVK_RESULT CNetBase::KeepAliveSDK()
{
    const _PACKET_HEAD_S head = MakePacketHead(kCmdKeepAlive, 0, 0);
    const IoResult r = SendSDKPacket(&head, nullptr, 0, 1, 200);
    return TransportResult(r.Status());
}

ZVK_RESULT CNetBase::LogoutSDK()
{
    DisconnectSlot(m_request);
    return ZVK_OK;
}

// ---------------------------------------------------------------------------
// Connection slots

ZVK_RESULT CNetBase::ConnectSlot(ChannelSlot& slot, const char* ip, unsigned short port,
                                 unsigned timeoutMs, bool exclusive, ConnectMode mode)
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
    if (channel->_OpenChannel(address, timeoutMs, mode) != ZVK_OK) {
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

ZVK_RESULT CNetBase::DisconnectSlot(ChannelSlot& slot)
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

ZVK_RESULT CNetBase::SendHeadSlot(ChannelSlot& slot, const std::string& path,
                                  long long contentLength, const char* body,
                                  std::size_t bodyLength, std::size_t headSize,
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
    IoResult r = TransportStatus::Failed;
    if (body && bodyLength) {
        const std::vector<const char*> pieces{head.data(), body};
        const std::vector<unsigned long> lengths{head.size(), bodyLength};
        r = slot.channel->_SendPacket(pieces, lengths, attempts, timeout);
    } else {
        r = slot.channel->_SendPacket(head.data(), head.size(), attempts, timeout);
    }
    if (r.Ok())
        return ZVK_OK;
    // A deferred connection that was never made: no connection, as a failed
    // connect.
    return r == TransportStatus::NotConnected ? ZVK_ERR_NO_CONNECTION : ZVK_ERR_GENERAL;
}

IoResult CNetBase::RecvSlot(ChannelSlot& slot, char* buffer, unsigned long length,
                            unsigned short attempts, unsigned long timeout)
{
    if (!buffer || length == 0)
        return TransportStatus::Failed;
    std::lock_guard<std::mutex> guard(slot.lock);
    if (!slot.channel)
        return TransportStatus::Failed;
    return slot.channel->_RecvPacket(buffer, length, attempts, timeout);
}

ZVK_RESULT CNetBase::RecvReplySlot(ChannelSlot& slot, std::size_t limit, unsigned timeoutMs,
                                   HttpReply& reply, BodyComplete complete)
{
    // The framer grows the reply's buffer itself and wipes what it leaves
    // (a login reply holds the session id).
    HttpReplyFramer framer(limit);
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    // Receives go to this thread's buffer, reused by every exchange the
    // thread makes: a fresh one per reply was a large allocation each time.
    // It is not cleared before use, and only what the receives wrote into it
    // is wiped after.
    const std::size_t pieceSize = std::min<std::size_t>(std::max<std::size_t>(limit, 1),
                                                        kReceivePieceSize);
    char* const piece = ThreadReceiveBuffer();
    struct PieceWiper
    {
        char* piece;
        std::size_t used = 0;
        ~PieceWiper() { wipe(piece, used); }
    } pieceWiper{piece};
    HttpReplyFramer::State state = HttpReplyFramer::State::NeedMore;
    bool accepted = false;
    while (state == HttpReplyFramer::State::NeedMore) {
        const std::size_t room = framer.Room();
        if (room == 0)
            break;
        const long long left = msLeft(deadline);
        if (left <= 0)
            break;
        const IoResult r = RecvSlot(slot, piece, std::min(room, pieceSize), 1,
                                    static_cast<unsigned long>(left));
        if (r.Ok()) {
            pieceWiper.used = std::max(pieceWiper.used, r.Count());
            state = framer.Feed(piece, r.Count());
            const HttpReply& got = framer.Reply();
            if (state == HttpReplyFramer::State::NeedMore && complete && got.headLength
                && !got.hasContentLength
                && complete(got.data.data() + got.headLength, got.data.size() - got.headLength)) {
                accepted = true;  // a whole document on a connection kept open
                break;
            }
        } else if (r == TransportStatus::TimedOut) {
            continue;  // the wait ran out: the loop checks the deadline
        } else {
            // Closed, failed, or no channel: what arrived is all there is.
            state = framer.PeerClosed();
            break;
        }
    }
    reply = std::move(framer.Reply());
    if (accepted) {
        reply.complete = true;
        return ZVK_OK;
    }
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

void CNetBase::SetSentNotice(void (*notice)(void*), void* context)
{
    t_sentNotice = SentNotice{notice, context};
}

ZVK_RESULT CNetBase::Exchange(ChannelSlot& shared, unsigned connectTimeoutMs,
                              std::size_t headSize, const HttpRequest& request,
                              HttpReply& reply)
{
    // An exchange on a connection of its own has a slot no other thread
    // sees; the authid, address and port it reads are guarded as for any
    // exchange.
    ChannelSlot own;
    ChannelSlot& slot = request.ownConnection ? own : shared;
    reply = HttpReply();
    const auto start = Clock::now();
    const unsigned replyTimeoutMs = request.replyTimeoutMs ? request.replyTimeoutMs : m_timeoutMs;
    if (request.oneDeadline)
        connectTimeoutMs = std::min(connectTimeoutMs, replyTimeoutMs);
    const unsigned short port = request.port ? request.port : GetConnPort();
    // The connection is started here and completed by the head's send.
    ZVK_RESULT r = ConnectSlot(slot, m_ip.c_str(), port, connectTimeoutMs, &slot == &m_request,
                               ConnectMode::Deferred);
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
    if (t_sentNotice.notice) {
        const SentNotice notice = t_sentNotice;
        t_sentNotice = SentNotice();
        notice.notice(notice.context);
    }
    unsigned waitMs = replyTimeoutMs;
    if (request.oneDeadline) {
        const long long spent = std::chrono::duration_cast<std::chrono::milliseconds>(
                                    Clock::now() - start)
                                    .count();
        waitMs = spent >= replyTimeoutMs ? 1 : unsigned(replyTimeoutMs - spent);
    }
    r = RecvReplySlot(slot, request.replyLimit, waitMs, reply, request.complete);
    closer.keep = r == ZVK_OK && request.keepChannel && !reply.closed;
    return r;
}

// ---------------------------------------------------------------------------
// Request channel

ZVK_RESULT CNetBase::ChannelConnect(const char* ip, unsigned short port)
{
    return ConnectSlot(m_request, ip, port, m_timeoutMs, true, ConnectMode::Confirmed);
}

ZVK_RESULT CNetBase::SendHttpPacket(const char* path, unsigned int length,
                                    unsigned short attempts, unsigned long timeout)
{
    if (m_ip.empty() || GetConnPort() == 0)
        return ZVK_ERR_NO_CONNECTION;
    if (!path || length == 0 || !path[0])
        return ZVK_ERR_GENERAL;
    std::string text(path, strnlen(path, length));
    WipeOnExit textGuard{text};
    return SendHeadSlot(m_request, text, -1, nullptr, 0, kRequestHeadSize, attempts, timeout);
}

ZVK_RESULT CNetBase::RecvHttpReply(std::size_t limit, unsigned timeoutMs, HttpReply& reply,
                                   BodyComplete complete)
{
    return RecvReplySlot(m_request, limit, timeoutMs, reply, complete);
}

ZVK_RESULT CNetBase::ChannelDisConnect()
{
    return DisconnectSlot(m_request);
}

bool CNetBase::HasChannel()
{
    std::lock_guard<std::mutex> guard(m_request.lock);
    return m_request.channel != nullptr;
}

ZVK_RESULT CNetBase::HttpExchange(const HttpRequest& request, HttpReply& reply)
{
    return Exchange(m_request, m_timeoutMs, kRequestHeadSize, request, reply);
}

// ---------------------------------------------------------------------------
// Binary packets

IoResult CNetBase::SendSDKPacket(const _PACKET_HEAD_S* head, const char* data,
                                 unsigned long length, unsigned short attempts,
                                 unsigned long timeout)
{
    std::lock_guard<std::mutex> guard(m_request.lock);
    if (!m_request.channel)
        return TransportStatus::Failed;
    const IoResult r = m_request.channel->_SendPacket(head, data, length, attempts, timeout);
    if (!r.Ok())
        CloseSlotLocked(m_request);
    return r;
}

IoResult CNetBase::SendSDKPacket(const char* data, unsigned long length, unsigned short attempts,
                                 unsigned long timeout)
{
    std::lock_guard<std::mutex> guard(m_request.lock);
    if (!m_request.channel)
        return TransportStatus::Failed;
    const IoResult r = m_request.channel->_SendPacket(data, length, attempts, timeout);
    if (!r.Ok())
        CloseSlotLocked(m_request);
    return r;
}

IoResult CNetBase::RecvSDKPacket(char* buffer, unsigned long length, unsigned short attempts,
                                 unsigned long timeout)
{
    std::lock_guard<std::mutex> guard(m_request.lock);
    if (!m_request.channel)
        return TransportStatus::Failed;
    const IoResult r = m_request.channel->_RecvPacket(buffer, length, attempts, timeout);
    if (!r.Ok() && r != TransportStatus::TimedOut)
        CloseSlotLocked(m_request);
    return r;
}

TransportStatus CNetBase::RecvSDKReply(_PACKET_HEAD_S* head, std::string* body,
                                       std::size_t maxBody, unsigned timeoutMs)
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
            return TransportStatus::TimedOut;
        }
        const IoResult r = RecvSDKPacket(wire + got, kBinHeadSize - got, 1,
                                         static_cast<unsigned long>(left));
        if (r == TransportStatus::TimedOut)
            continue;
        if (!r.Ok())
            return TransportStatus::Failed;
        got += r.Count();
    }
    _PACKET_HEAD_S parsed;
    if (!ParsePacketHead(wire, sizeof wire, &parsed) || parsed.length > maxBody) {
        ChannelDisConnect();
        return TransportStatus::BadPacket;
    }
    std::string content(parsed.length, '\0');
    got = 0;
    while (got < parsed.length) {
        const long long left = msLeft(deadline);
        if (left <= 0) {
            ChannelDisConnect();
            return TransportStatus::TimedOut;
        }
        const IoResult r = RecvSDKPacket(&content[got], parsed.length - got, 1,
                                         static_cast<unsigned long>(left));
        if (r == TransportStatus::TimedOut)
            continue;
        if (!r.Ok())
            return TransportStatus::Failed;
        got += r.Count();
    }
    if (head)
        *head = parsed;
    if (body)
        body->swap(content);
    return TransportStatus::Moved;
}

}  // namespace NETSDK
