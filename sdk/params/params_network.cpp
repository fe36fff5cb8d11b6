#include "params_network.h"

#include "paramio.h"

#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <vector>

namespace NETSDK {

using namespace paramio;

// --- Ports -------------------------------------------------------------------

ZVK_RESULT CParamNet::Read(TARVIK::CHXml& xml, Record& record, unsigned long channel,
                           unsigned long id)
{
    Element* port = xml.GetElement("root/net/port");
    ReadUInt(port, "listen", record.listen);
    ReadUInt(port, "oldlisten", record.oldlisten);
    ReadUInt(port, "http", record.http);
    ReadUInt(port, "update", record.update);
    ReadUInt(port, "https", record.https);
    ReadAtoi(xml.GetElement("root/net/multicast"), "port", record.multicast_port);
    Element* net = xml.GetElement("root/net");
    ReadAtoi(net, "broken_detect", record.broken_detect);
    ReadIp(net, "broken_ip", record.broken_ip);
    ReadAtoi(net, "multicast_ttl", record.multicast_ttl);
    return ZVK_OK;
}

ZVK_RESULT CParamNet::Write(const Written& r, std::string& out, unsigned long channel,
                            unsigned long id)
{
    out = kUtf8Head;
    out += "<net" + A("multicast_ttl", U(r.multicast_ttl)) + ">\n";
    out += "<port" + A("listen", U(r.listen)) + A("http", U(r.http)) + A("update", U(r.update)) +
           A("https", U(r.https)) + " />\n";
    out += "</net>\n";
    out += "</root>\n";
    return ZVK_OK;
}

// --- Wired interface ---------------------------------------------------------------

ZVK_RESULT CParamEth::Read(TARVIK::CHXml& xml, Record& record, unsigned long channel,
                           unsigned long id)
{
    if (Element* eth = xml.GetElement("root/eth")) {
        ReadUInt(eth, "ondhcp", record.ondhcp);
        ReadIp(eth, "ip", record.ip);
        ReadIp(eth, "submask", record.submask);
        ReadIp(eth, "gateway", record.gateway);
        ReadUInt(eth, "dhcp_mode", record.dhcp_mode, 10);
        ReadUInt(eth, "dhcp_fixed_time", record.dhcp_fixed_time, 10);
        ReadTextAlways(eth, "ip6", record.ip6);
        ReadTextAlways(eth, "submask6", record.submask6);
        ReadTextAlways(eth, "gateway6", record.gateway6);
        ReadTextAlways(eth, "hostname", record.hostname);
    }
    Element* dns = xml.GetElement("root/eth/dns");
    ReadUInt(dns, "ondhcp", record.dns_ondhcp);
    ReadIp(dns, "dns1", record.dns1);
    ReadIp(dns, "dns2", record.dns2);
    return ZVK_OK;
}

ZVK_RESULT CParamEth::Write(const Written& r, std::string& out, unsigned long channel,
                            unsigned long id)
{
    out = kUtf8Head;
    out += "<eth" + A("ondhcp", U(r.ondhcp)) + A("ip", Ip(r.ip)) + A("submask", Ip(r.submask)) +
           A("gateway", Ip(r.gateway)) + A("ip6", Esc(r.ip6)) + A("submask6", Esc(r.submask6)) +
           A("gateway6", Esc(r.gateway6)) + A("hostname", Esc(r.hostname)) +
           A("dhcp_mode", U(r.dhcp_mode)) + A("dhcp_fixed_time", U(r.dhcp_fixed_time)) + " >\n";
    out += "<dns" + A("ondhcp", U(r.dns_ondhcp)) + A("dns1", Ip(r.dns1)) + A("dns2", Ip(r.dns2)) +
           " />\n";
    out += "</eth>\n";
    out += "</root>";
    return ZVK_OK;
}

// --- Maker's hardware address ----------------------------------------------------------

ZVK_RESULT CParamOemEth::Read(TARVIK::CHXml& xml, Record& record, unsigned long channel,
                              unsigned long id)
{
    std::string mac;
    if (Attr(xml.GetElement("root/oemeth"), "mac", mac))
        CHString::StringToMacEx(mac.c_str(), record.mac);
    return ZVK_OK;
}

ZVK_RESULT CParamOemEth::Write(const Written& r, std::string& out, unsigned long channel,
                               unsigned long id)
{
    out = kUtf8Head;
    out += "<oemeth" + A("mac", CHString::MacToString(r.mac)) + " >\n";
    out += "</oemeth>\n";
    out += "</root>";
    return ZVK_OK;
}

// --- Address filter ----------------------------------------------------------------------

ZVK_RESULT CParamIpFilter::Read(TARVIK::CHXml& xml, Record& record, unsigned long channel,
                                unsigned long id)
{
    Element* filter = xml.GetElement("root/ipfilter");
    ReadUInt(filter, "open", record.open);
    ReadUInt(filter, "type", record.type);
    ForEachIndexed(xml, "root/ipfilter/filter", "id", ZVK_MAX_IPFILTER,
                   [&](uint32_t id, Element* e) {
                       // An address text is at most 47 characters; the rest of the entry is
                       // not touched by a read.
                       const std::string addr = CHXml::GetAttribute(e, "ipaddr");
                       CopyText(record.filter[id].ipaddr, 48, addr.data(), addr.size());
                   });
    return ZVK_OK;
}

ZVK_RESULT CParamIpFilter::Write(const Written& r, std::string& out, unsigned long channel,
                                 unsigned long id)
{
    out = kUtf8Head;
    out += "<ipfilter" + A("open", U(r.open)) + A("type", U(r.type)) + ">\n";
    for (uint32_t i = 0; i < ZVK_MAX_IPFILTER; ++i)
        out += "<filter" + A("id", U(i)) + A("ipaddr", Esc(r.filter[i].ipaddr)) + " />\n";
    out += "</ipfilter>\n";
    out += "</root>\n";
    return ZVK_OK;
}

// --- Serial port -----------------------------------------------------------------------------

ZVK_RESULT CParamUart::Read(TARVIK::CHXml& xml, Record& record, unsigned long channel,
                            unsigned long id)
{
    ForEachOnChannel(xml, "root/uart", channel, {MissingCh::Channel0}, [&](Element* e) {
        ReadUInt(e, "buadrate", record.buadrate);
        ReadUInt(e, "databit", record.databit);
        ReadUInt(e, "stopbit", record.stopbit);
        ReadUInt(e, "parity", record.parity);
        ReadUInt(e, "flowctrl", record.flowctrl);
        ReadTextAlways(e, "devname", record.devname);
        ReadUInt(e, "gpio", record.gpio);
        ReadUInt(e, "useptz", record.useptz);
    });
    return ZVK_OK;
}

ZVK_RESULT CParamUart::Write(const Written& r, std::string& out, unsigned long channel,
                             unsigned long id)
{
    out = kUtf8Head;
    out += "<uart" + A("ch", U(static_cast<uint32_t>(channel))) + A("databit", U(r.databit)) +
           A("stopbit", U(r.stopbit)) + A("parity", U(r.parity)) + A("flowctrl", U(r.flowctrl)) +
           A("buadrate", U(r.buadrate)) + A("devname", Esc(r.devname)) + A("gpio", U(r.gpio)) +
           A("useptz", U(r.useptz)) + "/>\n";
    out += "</root>\n";
    return ZVK_OK;
}

// --- Dynamic DNS -----------------------------------------------------------------------

ZVK_RESULT CParamDdns::Read(TARVIK::CHXml& xml, Record& record, unsigned long channel,
                            unsigned long id)
{
    Element* e = xml.GetElement("root/ddns");
    if (!e)
        return ZVK_OK;
    ReadUInt(e, "on", record.on);
    ReadUInt(e, "type", record.type);
    ReadText(e, "account", record.account);
    ReadUInt(e, "port", record.port);
    ReadText(e, "name", record.name);
    std::string pwd;
    if (Attr(e, "pwd", pwd))
        CBaseParam::DecodePassword(pwd, record.pwd, sizeof record.pwd);
    ReadUInt(e, "times", record.times);
    return ZVK_OK;
}

ZVK_RESULT CParamDdns::Write(const Written& r, std::string& out, unsigned long channel,
                             unsigned long id)
{
    std::string doc = kUtf8Head;
    doc += "<ddns" + A("on", U(r.on)) + A("type", U(r.type)) + A("account", Esc(r.account)) +
           A("port", U(r.port)) + A("name", Esc(r.name)) + A("pwd", Password(r.pwd)) +
           A("times", U(r.times)) + " />\n";
    doc += "</root>\n";
    out = doc;
    return ZVK_OK;
}

// --- FTP ---------------------------------------------------------------------------------

ZVK_RESULT CParamFtp::Read(TARVIK::CHXml& xml, Record& record, unsigned long channel,
                           unsigned long id)
{
    ForEachOnChannel(xml, "root/ftp", channel, {MissingCh::Skip}, [&](Element* e) {
        ReadTextAlways(e, "url", record.url);
        ReadTextAlways(e, "user", record.user);
        ReadPassword(e, "psw", record.psw);
        ReadUInt(e, "port", record.port);
        ReadTextAlways(e, "path", record.path);
    });
    return ZVK_OK;
}

ZVK_RESULT CParamFtp::Write(const Written& r, std::string& out, unsigned long channel,
                            unsigned long id)
{
    std::string doc = kUtf8Head;
    doc += "<ftp" + A("ch", U(static_cast<uint32_t>(channel))) + A("url", Esc(r.url)) +
           A("user", Esc(r.user)) + A("psw", Password(r.psw)) + A("port", U(r.port)) +
           A("path", Esc(r.path)) + " >\n";
    doc += "</ftp>\n";
    doc += "</root>\n";
    out = doc;
    return ZVK_OK;
}

// --- E-mail ------------------------------------------------------------------------------

ZVK_RESULT CParamSmtp::Read(TARVIK::CHXml& xml, Record& record, unsigned long channel,
                            unsigned long id)
{
    ForEachOnChannel(xml, "root/smtp", channel, {MissingCh::Skip}, [&](Element* e) {
        ReadTextAlways(e, "hub", record.hub);
        ReadTextAlways(e, "addr", record.addr);
        ReadTextAlways(e, "user", record.user);
        ReadPassword(e, "psw", record.psw);
        ReadTextAlways(e, "recipient_addr", record.recipient_addr);
        ReadUInt(e, "port", record.port);
        ReadTextAlways(e, "title", record.title);
        ReadUInt(e, "enable_ssl", record.enable_ssl);
    });
    return ZVK_OK;
}

ZVK_RESULT CParamSmtp::Write(const Written& r, std::string& out, unsigned long channel,
                             unsigned long id)
{
    std::string doc = kUtf8Head;
    doc += "<smtp" + A("ch", U(static_cast<uint32_t>(channel))) + A("hub", Esc(r.hub)) +
           A("addr", Esc(r.addr)) + A("user", Esc(r.user)) + A("psw", Password(r.psw)) +
           A("recipient_addr", Esc(r.recipient_addr)) + A("port", U(r.port)) +
           A("title", Esc(r.title)) + A("enable_ssl", U(r.enable_ssl)) + " >\n";
    doc += "</smtp>\n";
    doc += "</root>\n";
    out = doc;
    return ZVK_OK;
}

// --- Test outcomes -------------------------------------------------------------------------

ZVK_RESULT CParamFtpTest::Read(TARVIK::CHXml& xml, Record& record, unsigned long channel,
                               unsigned long id)
{
    // Only a number is a status: a text the codec cannot read is no result
    // yet (0 would read as success).
    ReadWholeUInt(xml.GetElement("root/ftptest"), "status", record.status);
    return ZVK_OK;
}

ZVK_RESULT CParamSmtpTest::Read(TARVIK::CHXml& xml, Record& record, unsigned long channel,
                                unsigned long id)
{
    // As the FTP test's: only a number is a status.
    ReadWholeUInt(xml.GetElement("root/smtptest"), "status", record.status);
    return ZVK_OK;
}

// --- Alarm centre ----------------------------------------------------------------------------

ZVK_RESULT CParamAlarmCenter::Read(TARVIK::CHXml& xml, Record& record, unsigned long channel,
                                   unsigned long id)
{
    Element* e = xml.GetElement("root/alarmcenter");
    if (!e)
        return ZVK_OK;
    // The record is packed: its fields are read through locals.
    uint8_t open = 0;
    if (ReadUInt(e, "open", open))
        record.open = open;
    uint16_t port = 0;
    if (ReadUInt(e, "port", port, 10))
        record.port = port;
    ReadText(e, "domain", record.domain);
    return ZVK_OK;
}

ZVK_RESULT CParamAlarmCenter::Write(const Written& r, std::string& out, unsigned long channel,
                                    unsigned long id)
{
    const uint16_t port = r.port;
    std::string doc = kUtf8Head;
    doc += "<alarmcenter" + A("open", U(r.open)) + A("port", U(port)) + A("domain", Esc(r.domain)) +
           " />\n";
    doc += "</root>";
    out = doc;
    return ZVK_OK;
}

// --- Network storage ---------------------------------------------------------------------------

ZVK_RESULT CParamNas::Read(TARVIK::CHXml& xml, Record& record, unsigned long channel,
                           unsigned long id)
{
    // Only channel 0 holds the share.
    ForEachOnChannel(xml, "root/nas", 0, {MissingCh::Skip}, [&](Element* e) {
        ReadTextAlways(e, "server", record.server);
        ReadTextAlways(e, "path", record.path);
        ReadUInt(e, "file_system", record.file_system);
    });
    return ZVK_OK;
}

ZVK_RESULT CParamNas::Write(const Written& r, std::string& out, unsigned long channel,
                            unsigned long id)
{
    std::string doc = kUtf8Head;
    doc += "<nas" + A("ch", "0") + A("server", Esc(r.server)) + A("path", Esc(r.path)) +
           A("file_system", U(r.file_system)) + " >\n";
    doc += "</nas>\n";
    doc += "</root>\n";
    out = doc;
    return ZVK_OK;
}

ZVK_RESULT CParamNasInfo::Read(TARVIK::CHXml& xml, Record& record, unsigned long channel,
                               unsigned long id)
{
    Element* e = xml.GetElement("root/nas");
    record.total = CHString::StringToUInt(CHXml::GetAttribute(e, "total"), 10);
    record.free = CHString::StringToUInt(CHXml::GetAttribute(e, "free"), 10);
    return ZVK_OK;
}

// --- HTTPS -------------------------------------------------------------------------------------

ZVK_RESULT CParamHttps::Read(TARVIK::CHXml& xml, Record& record, unsigned long channel,
                             unsigned long id)
{
    Element* e = xml.GetElement("root/https");
    ReadText(e, "crt_path", record.crt_path);
    ReadText(e, "key_path", record.key_path);
    ReadText(e, "key_pwd_path", record.key_pwd_path);
    return ZVK_OK;
}

ZVK_RESULT CParamHttps::Write(const Written& r, std::string& out, unsigned long channel,
                              unsigned long id)
{
    std::string doc = kUtf8Head;
    doc += "<https" + A("crt_path", Esc(r.crt_path)) + A("key_path", Esc(r.key_path)) +
           A("key_pwd_path", Esc(r.key_pwd_path)) + ">\n";
    doc += "</https>\n";
    doc += "</root>\n";
    out = doc;
    return ZVK_OK;
}

ZVK_RESULT CParamHttpsFile::Read(TARVIK::CHXml& xml, Record& record, unsigned long channel,
                                 unsigned long id)
{
    ForEachChild(xml, nullptr, "root/file", ZVK_MAX_HTTPS_FILE, [&](int i, Element* e) {
        if (ReadText(e, "name", record.file[i].name))
            record.file[i].valid = 1;
    });
    return ZVK_OK;
}

// --- ONVIF ---------------------------------------------------------------------

ZVK_RESULT CParamOnvif::Read(TARVIK::CHXml& xml, Record& record, unsigned long channel,
                             unsigned long id)
{
    Element* e = xml.GetElement("root/onvif");
    if (!e)
        return ZVK_OK;
    ReadUInt(e, "on", record.on);
    ReadUInt(e, "enabletalk", record.enabletalk);
    ReadUInt(e, "synctime", record.synctime);
    ReadUInt(e, "syncparam", record.syncparam);
    ReadUInt(e, "enablemeta", record.enablemeta);
    ReadUInt(e, "authorized", record.authorized);
    ReadUInt(e, "compatiblemode", record.compatiblemode);
    ReadTextAlways(e, "companyname", record.companyname);
    ReadTextAlways(e, "hostname", record.hostname);
    ReadTextAlways(e, "location", record.location);
    ReadIp(e, "wlanip", record.wlanip);
    return ZVK_OK;
}

ZVK_RESULT CParamOnvif::Write(const Written& r, std::string& out, unsigned long channel,
                              unsigned long id)
{
    out = kGbkHead;
    out += "<onvif" + A("on", U(r.on)) + A("enabletalk", U(r.enabletalk)) +
           A("synctime", U(r.synctime)) + A("syncparam", U(r.syncparam)) +
           A("enablemeta", U(r.enablemeta)) + A("authorized", U(r.authorized)) +
           A("compatiblemode", U(r.compatiblemode)) + A("companyname", Esc(r.companyname)) +
           A("hostname", Esc(r.hostname)) + A("location", Esc(r.location)) +
           A("wlanip", Ip(r.wlanip)) + " />\n";
    out += "</root>\n";
    return ZVK_OK;
}

// --- ONVIF identity ------------------------------------------------------------

ZVK_RESULT CParamOnvifEx::Read(TARVIK::CHXml& xml, Record& record, unsigned long channel,
                               unsigned long id)
{
    Element* e = xml.GetElement("root/onvif");
    if (!e)
        return ZVK_OK;
    ReadTextAlways(e, "manufacturer", record.manufacturer);
    ReadTextAlways(e, "hardware_name", record.hardware_name);
    ReadTextAlways(e, "firmware", record.firmware);
    ReadTextAlways(e, "hardware_id", record.hardware_id);
    return ZVK_OK;
}

ZVK_RESULT CParamOnvifEx::Write(const Written& r, std::string& out, unsigned long channel,
                                unsigned long id)
{
    out = kGbkHead;
    out += "<onvif";
    auto optional = [&](const char* name, const std::string& value) {
        if (!value.empty())
            out += A(name, EscapeText(value));
    };
    optional("manufacturer", FieldText(r.manufacturer));
    optional("hardware_name", FieldText(r.hardware_name));
    optional("hardware_id", FieldText(r.hardware_id));
    out += " />\n";
    out += "</root>\n";
    return ZVK_OK;
}

// --- RTSP ------------------------------------------------------------------------

ZVK_RESULT CParamRtsp::Read(TARVIK::CHXml& xml, Record& record, unsigned long channel,
                            unsigned long id)
{
    Element* e = xml.GetElement("root/rtsp");
    ReadUInt(e, "port", record.port);
    ReadUInt(e, "rtspsport", record.rtspsport);
    ReadUInt(e, "authorized", record.authorized);
    ReadUInt(e, "mtu", record.mtu);
    ReadText(e, "videoflag", record.videoflag);
    ReadText(e, "audioflag", record.audioflag);
    ReadText(e, "audiobackflag", record.audiobackflag);
    return ZVK_OK;
}

ZVK_RESULT CParamRtsp::Write(const Written& r, std::string& out, unsigned long channel,
                             unsigned long id)
{
    out = kUtf8Head;
    out += "<rtsp" + A("port", U(r.port)) + A("rtspsport", U(r.rtspsport)) +
           A("authorized", U(r.authorized)) + A("mtu", U(r.mtu)) +
           A("videoflag", Esc(r.videoflag)) + A("audioflag", Esc(r.audioflag)) +
           A("audiobackflag", Esc(r.audiobackflag)) + " />\n";
    out += "</root>\n";
    return ZVK_OK;
}

// --- RTP ---------------------------------------------------------------------------

ZVK_RESULT CParamRtp::Read(TARVIK::CHXml& xml, Record& record, unsigned long channel,
                           unsigned long id)
{
    Element* e = xml.GetElement("root/rtp");
    ReadUInt(e, "enable", record.enable);
    ReadUInt(e, "streamid", record.streamid);
    ReadUInt(e, "rtpport", record.rtpport);
    ReadText(e, "url", record.url);
    ReadUInt(e, "mtu", record.mtu);
    return ZVK_OK;
}

ZVK_RESULT CParamRtp::Write(const Written& r, std::string& out, unsigned long channel,
                            unsigned long id)
{
    out = kUtf8Head;
    out += "<rtp" + A("enable", U(r.enable)) + A("streamid", U(r.streamid)) +
           A("rtpport", U(r.rtpport)) + A("url", Esc(r.url)) + A("mtu", U(r.mtu)) + " />\n";
    out += "</root>";
    return ZVK_OK;
}

// --- RTMP ----------------------------------------------------------------------------

ZVK_RESULT CParamRTMP::Read(TARVIK::CHXml& xml, Record& record, unsigned long channel,
                            unsigned long id)
{
    ReadUInt(xml.GetElement("root/rtmp"), "on", record.on);
    ElementList list(xml, "root/rtmp/url");
    for (int i = 0; i < list.Count(); ++i) {
        Element* e = list.At(i);
        std::string chText;
        std::string typeText;
        if (!Attr(e, "ch", chText) || !Attr(e, "streamtype", typeText))
            continue;
        const int32_t ch = static_cast<int32_t>(CHString::StringToUInt(chText, 0));
        const int32_t type = static_cast<int32_t>(CHString::StringToUInt(typeText, 0));
        if (ch < 0 || type < 0 || ch >= ZVK_MAX_RTMP_CHANNEL || type >= ZVK_MAX_RTMP_STREAM)
            continue;
        const std::string port = CHXml::GetAttribute(e, "port");
        const std::string url = "rtmp://" + CHXml::GetAttribute(e, "serverip") + ":" +
                                S(static_cast<int32_t>(CHString::StringToUInt(port, 0))) + "/" +
                                CHXml::GetAttribute(e, "appname") + "/" +
                                CHXml::GetAttribute(e, "streamid");
        CopyText(record.url[ch][type].url, url);
    }
    return ZVK_OK;
}

namespace {

// Pieces between every occurrence of sep, empty pieces included.
std::vector<std::string> SplitAll(const std::string& text, char sep)
{
    std::vector<std::string> pieces;
    std::size_t from = 0;
    for (;;) {
        const std::size_t at = text.find(sep, from);
        if (at == std::string::npos) {
            pieces.push_back(text.substr(from));
            return pieces;
        }
        pieces.push_back(text.substr(from, at - from));
        from = at + 1;
    }
}

// One push address taken apart: "rtmp://" (any 7 characters), the host part
// (server with an optional ":" and port) up to the first "/", the stream id
// after the last "/", and the application name between them. The camera's
// own application names may hold "/" ("live/main"), so the name takes every
// "/" between the host and the stream id.
struct PushAddress
{
    std::string server;
    int port = 0;
    std::string app;
    std::string stream;
};

// Whether a stored address filled its field: the camera's address was longer
// and was cut when it was read (the read cuts on a character boundary, which
// can leave up to three bytes unused before a multi-byte character).
bool LooksCut(const char* field, std::size_t width)
{
    const std::size_t length = strnlen(field, width);
    if (length + 1 >= width)
        return true;
    if (length == 0 || length + 4 < width)
        return false;
    return static_cast<unsigned char>(field[length - 1]) >= 0x80;
}

enum class Split
{
    Parts,   // a holds the address's parts
    Empty,   // no address: empty parts and port 0
    Keep,    // not an address this codec can take apart: not sent
};

Split SplitPushAddress(const char* field, std::size_t width, PushAddress& a)
{
    const std::string url = FieldText(field, width);
    if (url.empty())
        return Split::Empty;
    if (url.size() < 7)
        throw std::out_of_range("push address shorter than its prefix");
    const std::string rest = url.substr(7);
    if (rest.empty())
        return Split::Empty;
    const std::size_t first = rest.find('/');
    const std::size_t last = rest.rfind('/');
    // A read and the page both give a host part ("server:port"); without one,
    // or without a "/" between application and stream id, the address is
    // not one of theirs.
    if (first == std::string::npos || first == 0 || first == last || LooksCut(field, width))
        return Split::Keep;
    const std::string host = rest.substr(0, first);
    a.app = rest.substr(first + 1, last - first - 1);
    a.stream = rest.substr(last + 1);
    const std::vector<std::string> hostParts = SplitAll(host, ':');
    if (hostParts.size() == 2) {
        a.server = hostParts[0];
        a.port = std::atoi(hostParts[1].c_str());
    } else {
        a.server = host;
        a.port = 1935;
    }
    return Split::Parts;
}

}  // namespace

ZVK_RESULT CParamRTMP::Write(const Written& r, std::string& out, unsigned long channel,
                             unsigned long id)
{
    std::string doc = kGbkHead;
    doc += "<rtmp" + A("on", U(r.on)) + ">\n";
    // Only the main and sub streams of channel 0 are written. An address
    // that cannot be taken apart into its parts (or that was cut on
    // reading) is left out, so the camera keeps it as it has it, instead of
    // being replaced by empty parts.
    for (int type = 1; type <= 2; ++type) {
        PushAddress a;
        const auto& field = r.url[0][type].url;
        if (SplitPushAddress(field, sizeof field, a) == Split::Keep)
            continue;
        doc += "<url" + A("ch", "0") + A("streamtype", S(type)) +
               A("serverip", EscapeText(a.server)) + A("port", S(a.port)) +
               A("appname", EscapeText(a.app)) + A("streamid", EscapeText(a.stream)) + " />";
    }
    doc += "</rtmp>\n";
    doc += "</root>";
    out = doc;
    return ZVK_OK;
}

// --- Mobile view -----------------------------------------------------------------------

ZVK_RESULT CParamMobile::Read(TARVIK::CHXml& xml, Record& record, unsigned long channel,
                              unsigned long id)
{
    Element* e = xml.GetElement("root/mobile");
    if (!e)
        return ZVK_OK;
    ReadUInt(e, "on", record.on);
    ReadUInt(e, "sendalarm", record.sendalarm);
    ReadTextAlways(e, "cuid", record.cuid);
    return ZVK_OK;
}

ZVK_RESULT CParamMobile::Write(const Written& r, std::string& out, unsigned long channel,
                               unsigned long id)
{
    out = kGbkHead;
    out += "<mobile" + A("on", U(r.on)) + " />\n";
    out += "</root>\n";
    return ZVK_OK;
}

ZVK_RESULT CParamMobileCUID::Read(TARVIK::CHXml& xml, Record& record, unsigned long channel,
                                  unsigned long id)
{
    CopyText(record.cuid, xml.GetText("root/cuid"));
    return ZVK_OK;
}

// --- Hik and Meari platforms ---------------------------------------------------------------

ZVK_RESULT CParamHik::Read(TARVIK::CHXml& xml, Record& record, unsigned long channel,
                           unsigned long id)
{
    Element* e = xml.GetElement("root/hik");
    ReadUInt(e, "on", record.on);
    ReadUInt(e, "authorized", record.authorized);
    ReadUInt(e, "port", record.port);
    ReadUInt(e, "dataport", record.dataport);
    return ZVK_OK;
}

ZVK_RESULT CParamHik::Write(const Written& r, std::string& out, unsigned long channel,
                            unsigned long id)
{
    out = kUtf8Head;
    out += "<hik" + A("on", U(r.on)) + A("authorized", U(r.authorized)) + A("port", U(r.port)) +
           A("dataport", U(r.dataport)) + " />\n";
    out += "</root>";
    return ZVK_OK;
}

ZVK_RESULT CParamMeari::Read(TARVIK::CHXml& xml, Record& record, unsigned long channel,
                             unsigned long id)
{
    Element* e = xml.GetElement("root/meari");
    ReadUInt(e, "on", record.on);
    ReadUInt(e, "authorized", record.authorized);
    ReadUInt(e, "port", record.port);
    return ZVK_OK;
}

ZVK_RESULT CParamMeari::Write(const Written& r, std::string& out, unsigned long channel,
                              unsigned long id)
{
    out = kUtf8Head;
    out += "<meari" + A("on", U(r.on)) + A("authorized", U(r.authorized)) + A("port", U(r.port)) +
           " />\n";
    out += "</root>";
    return ZVK_OK;
}

}  // namespace NETSDK
