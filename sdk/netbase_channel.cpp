// The module base's connections (netbase.h): the slots of the request and
// keep-alive channels, the one CGI exchange, its framing and the binary
// packets.
#include "netbase.h"

#include "netbase_text.h"
#include "netchannel.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <memory>
#include <vector>

namespace NETSDK {

using namespace netbase;

namespace {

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

// ---------------------------------------------------------------------------
// Connection slots

ZVK_RESULT CNetBase::ConnectSlot(ChannelSlot& slot, const char* ip, unsigned short port,
                                 unsigned timeoutMs, bool exclusive, ConnectMode mode)
{
    if (!UsableText(ip) || port == 0 || !IsIpv4(ip))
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
        ~PieceWiper() { Wipe(piece, used); }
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
