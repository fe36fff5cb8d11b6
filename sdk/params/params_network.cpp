#include "params_network.h"

#include "paramfields.h"
#include "paramio.h"

#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <vector>

namespace NETSDK {

using namespace paramio;
using fields::Field;

// --- Ports -------------------------------------------------------------------

namespace net {
using R = _ZVK_NET_CFG_S;
constexpr Field kNet[] = {
    VANTREL_FIELD(multicast_ttl, Atoi, U),
    VANTREL_FIELD(broken_detect, Atoi, None),
    VANTREL_FIELD(broken_ip, Ip, None),
};
constexpr Field kPort[] = {
    VANTREL_FIELD(listen, UInt, U), VANTREL_FIELD(oldlisten, UInt, None),
    VANTREL_FIELD(http, UInt, U),   VANTREL_FIELD(update, UInt, U),
    VANTREL_FIELD(https, UInt, U),
};
constexpr Field kMulticast[] = {VANTREL_FIELD_AS("port", multicast_port, Atoi, None)};
constexpr fields::ElementDecl kElements[] = {
    Elem("net", "root/net", kNet, ">\n", "</net>\n"),
    Elem("port", "port", kPort, " />\n", "", 0),
    Elem("multicast", "multicast", kMulticast, nullptr, "", 0),
};
}  // namespace net
VANTREL_CODEC_TABLE(CParamNet, kUtf8Head, net::kElements, "</root>\n")

// --- Wired interface ---------------------------------------------------------------

namespace eth {
using R = _ZVK_ETH_CFG_S;
constexpr Field kEth[] = {
    VANTREL_FIELD(ondhcp, UInt, U),
    VANTREL_FIELDS(Ip, Ip, ip, submask, gateway),
    VANTREL_FIELDS(TextAlways, Esc, ip6, submask6, gateway6, hostname),
    VANTREL_FIELDS(UInt10, U, dhcp_mode, dhcp_fixed_time),
};
constexpr Field kDns[] = {
    VANTREL_FIELD_AS("ondhcp", dns_ondhcp, UInt, U),
    VANTREL_FIELDS(Ip, Ip, dns1, dns2),
};
constexpr fields::ElementDecl kElements[] = {
    Elem("eth", "root/eth", kEth, " >\n", "</eth>\n"),
    Elem("dns", "dns", kDns, " />\n", "", 0),
};
}  // namespace eth
VANTREL_CODEC_TABLE(CParamEth, kUtf8Head, eth::kElements, "</root>")

// --- Maker's hardware address ----------------------------------------------------------

namespace oemeth {
using R = _ZVK_OEM_ETH_CFG_S;
constexpr Field kOemEth[] = {VANTREL_FIELD(mac, MacDashes, Mac)};
constexpr fields::ElementDecl kElements[] = {
    Elem("oemeth", "root/oemeth", kOemEth, " >\n", "</oemeth>\n"),
};
}  // namespace oemeth
VANTREL_CODEC_TABLE(CParamOemEth, kUtf8Head, oemeth::kElements, "</root>")

// --- Address filter ----------------------------------------------------------------------

namespace ipfilter {
using R = _ZVK_IPFILTER_CFG_S;
constexpr Field kFilter[] = {
    VANTREL_FIELDS(UInt, U, open, type),
};
// An entry is told apart by its "id"; an address text is at most 47
// characters, and the rest of the entry is not touched by a read.
constexpr Field kEntry[] = {
    VANTREL_REQUEST("id", Index),
    ReadAtMost(VANTREL_ENTRY(filter, ipaddr, TextAlways, Esc), 48),
};
constexpr fields::ElementDecl kElements[] = {
    Elem("ipfilter", "root/ipfilter", kFilter, ">\n", "</ipfilter>\n"),
    List(Elem("filter", "filter", kEntry, " />\n", "", 0), ZVK_MAX_IPFILTER, "id"),
};
}  // namespace ipfilter
VANTREL_CODEC_TABLE(CParamIpFilter, kUtf8Head, ipfilter::kElements, "</root>\n")

// --- Serial port -----------------------------------------------------------------------------

VANTREL_CODEC_ELEMENT(
    CParamUart, _ZVK_UART_CFG_S, kUtf8Head, "</root>\n",
    OnChannel(Elem("uart", "root/uart", kFields, "/>\n"), {MissingCh::Channel0}),
    VANTREL_REQUEST("ch", Channel),
    VANTREL_FIELDS(UInt, U, databit, stopbit, parity, flowctrl, buadrate),
    VANTREL_FIELD(devname, TextAlways, Esc),
    VANTREL_FIELDS(UInt, U, gpio, useptz))

// --- Dynamic DNS -----------------------------------------------------------------------

VANTREL_CODEC_ELEMENT(
    CParamDdns, _ZVK_DDNS_CFG_S, kUtf8Head, "</root>\n",
    Elem("ddns", "root/ddns", kFields, " />\n"),
    VANTREL_FIELDS(UInt, U, on, type),
    VANTREL_FIELD(account, Text, Esc),
    VANTREL_FIELD(port, UInt, U),
    VANTREL_FIELD(name, Text, Esc),
    VANTREL_FIELD(pwd, PasswordIfSent, Password),
    VANTREL_FIELD(times, UInt, U))

// --- FTP ---------------------------------------------------------------------------------

VANTREL_CODEC_ELEMENT(
    CParamFtp, _ZVK_FTP_CFG_S, kUtf8Head, "</root>\n",
    OnChannel(Elem("ftp", "root/ftp", kFields, " >\n", "</ftp>\n"), {MissingCh::Skip}),
    VANTREL_REQUEST("ch", Channel),
    VANTREL_FIELDS(TextAlways, Esc, url, user),
    VANTREL_FIELD(psw, Password, Password),
    VANTREL_FIELD(port, UInt, U),
    VANTREL_FIELD(path, TextAlways, Esc))

// --- E-mail ------------------------------------------------------------------------------

VANTREL_CODEC_ELEMENT(
    CParamSmtp, _ZVK_SMTP_CFG_S, kUtf8Head, "</root>\n",
    OnChannel(Elem("smtp", "root/smtp", kFields, " >\n", "</smtp>\n"), {MissingCh::Skip}),
    VANTREL_REQUEST("ch", Channel),
    VANTREL_FIELDS(TextAlways, Esc, hub, addr, user),
    VANTREL_FIELD(psw, Password, Password),
    VANTREL_FIELD(recipient_addr, TextAlways, Esc),
    VANTREL_FIELD(port, UInt, U),
    VANTREL_FIELD(title, TextAlways, Esc),
    VANTREL_FIELD(enable_ssl, UInt, U))

// --- Test outcomes -------------------------------------------------------------------------

// Only a number is a status: a text the codec cannot read is no result yet
// (0 would read as success).
namespace ftptest {
using R = _ZVK_FTP_TEST_INFO_S;
constexpr Field kStatus[] = {VANTREL_FIELD(status, Whole, None)};
constexpr fields::ElementDecl kElements[] = {Elem("ftptest", "root/ftptest", kStatus, nullptr)};
}  // namespace ftptest
VANTREL_CODEC_TABLE(CParamFtpTest, kUtf8Head, ftptest::kElements, "")

namespace smtptest {
using R = _ZVK_SMTP_TEST_INFO_S;
constexpr Field kStatus[] = {VANTREL_FIELD(status, Whole, None)};
constexpr fields::ElementDecl kElements[] = {Elem("smtptest", "root/smtptest", kStatus, nullptr)};
}  // namespace smtptest
VANTREL_CODEC_TABLE(CParamSmtpTest, kUtf8Head, smtptest::kElements, "")

// --- Alarm centre ----------------------------------------------------------------------------

// The record is packed: its members are read and written through copies.
VANTREL_CODEC_ELEMENT(
    CParamAlarmCenter, _ZVK_ALARM_CENTER_CFG_S, kUtf8Head, "</root>",
    Elem("alarmcenter", "root/alarmcenter", kFields, " />\n"),
    VANTREL_FIELD(open, UInt, U),
    VANTREL_FIELD(port, UInt10, U),
    VANTREL_FIELD(domain, Text, Esc))

// --- Network storage ---------------------------------------------------------------------------

// Only channel 0 holds the share.
VANTREL_CODEC_ELEMENT(
    CParamNas, _ZVK_NAS_CFG_S, kUtf8Head, "</root>\n",
    OnChannel(Elem("nas", "root/nas", kFields, " >\n", "</nas>\n"), {MissingCh::Skip}, true),
    VANTREL_CONST("ch", "0"),
    VANTREL_FIELDS(TextAlways, Esc, server, path),
    VANTREL_FIELD(file_system, UInt, U))

ZVK_RESULT CParamNasInfo::Read(TARVIK::CHXml& xml, Record& record, unsigned long channel,
                               unsigned long id)
{
    Element* e = xml.GetElement("root/nas");
    record.total = CHString::StringToUInt(CHXml::GetAttribute(e, "total"), 10);
    record.free = CHString::StringToUInt(CHXml::GetAttribute(e, "free"), 10);
    return ZVK_OK;
}

// --- HTTPS -------------------------------------------------------------------------------------

VANTREL_CODEC_ELEMENT(
    CParamHttps, _ZVK_HTTPS_CFG_S, kUtf8Head, "</root>\n",
    Elem("https", "root/https", kFields, ">\n", "</https>\n"),
    VANTREL_FIELDS(Text, Esc, crt_path, key_path, key_pwd_path))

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

VANTREL_CODEC_ELEMENT(
    CParamOnvif, _ZVK_PLATFORM_ONVIF_S, kGbkHead, "</root>\n",
    Elem("onvif", "root/onvif", kFields, " />\n"),
    VANTREL_FIELDS(UInt, U, on, enabletalk, synctime, syncparam, enablemeta, authorized,
                   compatiblemode),
    VANTREL_FIELDS(TextAlways, Esc, companyname, hostname, location),
    VANTREL_FIELD(wlanip, Ip, Ip))

// --- ONVIF identity ------------------------------------------------------------

// The firmware is the camera's own: read, never written; an empty text is
// left out of a write.
VANTREL_CODEC_ELEMENT(
    CParamOnvifEx, _ZVK_ONVIFEX_CFG_S, kGbkHead, "</root>\n",
    Elem("onvif", "root/onvif", kFields, " />\n"),
    VANTREL_FIELDS(TextAlways, EscIfSet, manufacturer, hardware_name),
    VANTREL_FIELD(firmware, TextAlways, None),
    VANTREL_FIELD(hardware_id, TextAlways, EscIfSet))

// --- RTSP ------------------------------------------------------------------------

VANTREL_CODEC_ELEMENT(
    CParamRtsp, _ZVK_RTSP_CFG_S, kUtf8Head, "</root>\n",
    Elem("rtsp", "root/rtsp", kFields, " />\n"),
    VANTREL_FIELDS(UInt, U, port, rtspsport, authorized, mtu),
    VANTREL_FIELDS(Text, Esc, videoflag, audioflag, audiobackflag))

// --- RTP ---------------------------------------------------------------------------

VANTREL_CODEC_ELEMENT(
    CParamRtp, _ZVK_RTP_CFG_S, kUtf8Head, "</root>",
    Elem("rtp", "root/rtp", kFields, " />\n"),
    VANTREL_FIELDS(UInt, U, enable, streamid, rtpport),
    VANTREL_FIELD(url, Text, Esc),
    VANTREL_FIELD(mtu, UInt, U))

// --- RTMP ----------------------------------------------------------------------------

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

// The push addresses are not attributes of their own: a read joins the
// parts of each "url" element (numbered by "ch" and "streamtype") into its
// address; a write takes the addresses of the main and sub streams of
// channel 0 apart. An address that cannot be taken apart into its parts (or
// that was cut on reading) is left out, so the camera keeps it as it has it,
// instead of being replaced by empty parts.
void ReadPushAddresses(CHXml& xml, Element* rtmp, void* record, uint32_t)
{
    _ZVK_PLATFORM_RTMP_S& r = *static_cast<_ZVK_PLATFORM_RTMP_S*>(record);
    // The addresses of the element read, the first of each channel and
    // stream type.
    ElementList list(xml, "url", rtmp);
    bool taken[ZVK_MAX_RTMP_CHANNEL][ZVK_MAX_RTMP_STREAM] = {};
    for (int i = 0; i < list.Count(); ++i) {
        Element* e = list.At(i);
        std::string chText;
        std::string typeText;
        if (!Attr(e, "ch", chText) || !Attr(e, "streamtype", typeText))
            continue;
        const int32_t ch = static_cast<int32_t>(paramtext::ToUInt(chText));
        const int32_t type = static_cast<int32_t>(paramtext::ToUInt(typeText));
        if (ch < 0 || type < 0 || ch >= ZVK_MAX_RTMP_CHANNEL || type >= ZVK_MAX_RTMP_STREAM
            || taken[ch][type])
            continue;
        taken[ch][type] = true;
        const std::string parts[] = {CHXml::GetAttribute(e, "serverip"),
                                     CHXml::GetAttribute(e, "port"),
                                     CHXml::GetAttribute(e, "appname"),
                                     CHXml::GetAttribute(e, "streamid")};
        const std::string url = "rtmp://" + parts[0] + ":" +
                                S(static_cast<int32_t>(paramtext::ToUInt(parts[1]))) + "/" +
                                parts[2] + "/" + parts[3];
        auto& field = r.url[ch][type].url;
        CopyText(field, url);
        // The address is one value of four texts: while it is as read, its
        // parts go back as the camera sent them.
        for (uint16_t p = 0; p < 4; ++p)
            if (!parts[p].empty())
                keep::Note(keep::Text(field, uint16_t(p + 1)), parts[p]);
    }
}

void WritePushAddresses(const void* record, uint32_t, std::string& out)
{
    const _ZVK_PLATFORM_RTMP_S& r = *static_cast<const _ZVK_PLATFORM_RTMP_S*>(record);
    for (int type = 1; type <= 2; ++type) {
        PushAddress a;
        const auto& field = r.url[0][type].url;
        if (SplitPushAddress(field, sizeof field, a) == Split::Keep)
            continue;
        keep::Entry(out, [&] {
            auto part = [&](uint16_t p, std::string own) {
                return keep::Value(keep::Text(field, p), std::move(own));
            };
            out += "<url" + A("ch", "0") + A("streamtype", S(type)) +
                   A("serverip", part(1, EscapeText(a.server))) + A("port", part(2, S(a.port))) +
                   A("appname", part(3, EscapeText(a.app))) +
                   A("streamid", part(4, EscapeText(a.stream))) + " />";
        });
    }
}

}  // namespace

VANTREL_CODEC_ELEMENT(
    CParamRTMP, _ZVK_PLATFORM_RTMP_S, kGbkHead, "</root>",
    Hooked(Elem("rtmp", "root/rtmp", kFields, ">\n", "</rtmp>\n"), ReadPushAddresses,
           WritePushAddresses),
    VANTREL_FIELD(on, UInt, U))

// --- Mobile view -----------------------------------------------------------------------

// Only the switch is written; the alarm flag and the id are the camera's.
VANTREL_CODEC_ELEMENT(
    CParamMobile, _ZVK_PLATFORM_MOBILE_S, kGbkHead, "</root>\n",
    Elem("mobile", "root/mobile", kFields, " />\n"),
    VANTREL_FIELD(on, UInt, U),
    VANTREL_FIELD(sendalarm, UInt, None),
    VANTREL_FIELD(cuid, TextAlways, None))

ZVK_RESULT CParamMobileCUID::Read(TARVIK::CHXml& xml, Record& record, unsigned long channel,
                                  unsigned long id)
{
    CopyText(record.cuid, xml.GetText("root/cuid"));
    return ZVK_OK;
}

// --- Hik and Meari platforms ---------------------------------------------------------------

VANTREL_CODEC_ELEMENT(
    CParamHik, _ZVK_PLATFORM_HIK_S, kUtf8Head, "</root>",
    Elem("hik", "root/hik", kFields, " />\n"),
    VANTREL_FIELDS(UInt, U, on, authorized, port, dataport))

VANTREL_CODEC_ELEMENT(
    CParamMeari, _ZVK_PLATFORM_MEARI_S, kUtf8Head, "</root>",
    Elem("meari", "root/meari", kFields, " />\n"),
    VANTREL_FIELDS(UInt, U, on, authorized, port))

}  // namespace NETSDK
