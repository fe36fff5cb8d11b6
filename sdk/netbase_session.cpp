// The module base's sessions (netbase.h): the CGI login, keep-alive and
// logout, and the binary login family.
#include "netbase.h"

#include "core_base/chxml.h"
#include "core_base/encrypt.h"
#include "netbase_text.h"
#include "netchannel.h"
#include "replycode.h"
#include "xmlescape.h"

#include <QString>

#include <cstring>
#include <string>

namespace NETSDK {

using namespace netbase;

namespace {

// The reply XML of the login family: percent-decoded body.
bool loadReply(TARVIK::CHXml& xml, const std::string& body)
{
    std::string text = PercentDecode(body);
    const bool loaded = xml.LoadFromText(text.c_str());
    Wipe(text);  // a login reply holds the session id
    return loaded;
}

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
    Wipe(document);
    return target;
}

}  // namespace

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
    Wipe(credentials);
    HttpRequest request;
    request.target = AuthTarget("act=auth", "encrypt", digest);
    Wipe(digest);
    request.replyLimit = 1024;
    request.complete = IsCompleteXmlDocument;
    HttpReply reply;
    const ZVK_RESULT r = HttpExchange(request, reply);
    Wipe(request.target);
    WipeOnExit replyGuard{reply.data};
    if (r != ZVK_OK)
        return r;
    std::string body = reply.Body();
    const ZVK_RESULT parsed = ParseLoginReply(body);
    Wipe(body);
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
            Wipe(authid);
            return ZVK_ERR_GENERAL;
        }
        SetAuthId(authid);
        Wipe(authid);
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
        Wipe(body, sizeof body);
        return connected;
    }
    const _PACKET_HEAD_S head = MakePacketHead(kCmdLogin, kLoginBodySize, kRequestResult);
    const IoResult sent =
        SendSDKPacket(&head, reinterpret_cast<const char*>(body), kLoginBodySize, 1, 30000);
    Wipe(body, sizeof body);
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

}  // namespace NETSDK
