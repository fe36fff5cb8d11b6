/*
 * Converts between the camera's XML and fixed records for streaming services and platform links.
 * The typed readers look up an element under root and copy its values; the typed writers start
 * from a head constant, append one element and close root. A null record is refused before
 * anything is touched, except in the RTMP codec, which answers with success. That codec also
 * reshapes its data: the reader joins server, port, application and stream id into one address,
 * and the writer takes it apart through SplitPushAddress and SplitAll, so both must agree on the
 * layout.
 */
#include "paramstream.h"

#include "paramio.h"

#include <cstdlib>
#include <stdexcept>
#include <vector>

namespace NETSDK {

using namespace paramio;

// --- ONVIF ---------------------------------------------------------------------

VANTREL_PARAM_FORWARD(CParamOnvif, _ZVK_PLATFORM_ONVIF_S)

uint32_t CParamOnvif::OnXmlParse(TARVIK::CHXml& xml, _ZVK_PLATFORM_ONVIF_S* record)
{
    if (!record)
        return kParamErrGeneral;
    Element* e = xml.GetElement("root/onvif");
    // A reply without the element counts as success and leaves the record as the caller had it.
    // The return has to come before the ReadTextAlways calls, which assign their texts even when
    // the attribute is missing.
    if (!e)
        return kParamOk;
    ReadUInt(e, "on", record->on);
    ReadUInt(e, "enabletalk", record->enabletalk);
    ReadUInt(e, "synctime", record->synctime);
    ReadUInt(e, "syncparam", record->syncparam);
    ReadUInt(e, "enablemeta", record->enablemeta);
    ReadUInt(e, "authorized", record->authorized);
    ReadUInt(e, "compatiblemode", record->compatiblemode);
    ReadTextAlways(e, "companyname", record->companyname);
    ReadTextAlways(e, "hostname", record->hostname);
    ReadTextAlways(e, "location", record->location);
    ReadIp(e, "wlanip", record->wlanip);
    return kParamOk;
}

uint32_t CParamOnvif::OnXmlSearial(std::string& out, const _ZVK_PLATFORM_ONVIF_S* r)
{
    // Tested before out is assigned, so a refused write leaves the caller's text as it was.
    if (!r)
        return kParamErrGeneral;
    // Assignment, not appending: whatever out held before is dropped, and the pieces that follow
    // build on the head.
    out = kGbkHead;
    // Texts go through Esc because the attributes are delimited by single quotes; a bare quote in
    // a company name would end its value early.
    out += "<onvif on='" + U(r->on) + "' enabletalk='" + U(r->enabletalk) + "' synctime='" +
           U(r->synctime) + "' syncparam='" + U(r->syncparam) + "' enablemeta='" +
           U(r->enablemeta) + "' authorized='" + U(r->authorized) + "' compatiblemode='" +
           U(r->compatiblemode) + "' companyname='" + Esc(r->companyname) + "' hostname='" +
           Esc(r->hostname) + "' location='" + Esc(r->location) + "' wlanip='" + Ip(r->wlanip) +
           "' />\n";
    out += "</root>\n";
    return kParamOk;
}

// --- ONVIF identity ------------------------------------------------------------

VANTREL_PARAM_FORWARD(CParamOnvifEx, _ZVK_ONVIFEX_CFG_S)

uint32_t CParamOnvifEx::OnXmlParse(TARVIK::CHXml& xml, _ZVK_ONVIFEX_CFG_S* record)
{
    if (!record)
        return kParamErrGeneral;
    Element* e = xml.GetElement("root/onvif");
    if (!e)
        return kParamOk;
    ReadTextAlways(e, "manufacturer", record->manufacturer);
    ReadTextAlways(e, "hardware_name", record->hardware_name);
    // The firmware text travels one way: it is read here, but the writer below leaves it out.
    ReadTextAlways(e, "firmware", record->firmware);
    ReadTextAlways(e, "hardware_id", record->hardware_id);
    return kParamOk;
}

uint32_t CParamOnvifEx::OnXmlSearial(std::string& out, const _ZVK_ONVIFEX_CFG_S* r)
{
    if (!r)
        return kParamErrGeneral;
    out = kGbkHead;
    out += "<onvif";
    // Appends to out through the captured reference and leaves out an attribute whose text is
    // empty, so the camera is not sent an empty value for it. With manufacturer "A1" and the other
    // two empty, the element becomes <onvif manufacturer='A1' />.
    auto optional = [&](const char* name, const std::string& value) {
        if (!value.empty())
            out += std::string(" ") + name + "='" + EscapeText(value) + "'";
    };
    optional("manufacturer", FieldText(r->manufacturer));
    optional("hardware_name", FieldText(r->hardware_name));
    optional("hardware_id", FieldText(r->hardware_id));
    out += " />\n";
    out += "</root>\n";
    return kParamOk;
}

// --- RTSP ------------------------------------------------------------------------

VANTREL_PARAM_FORWARD(CParamRtsp, _ZVK_RTSP_CFG_S)

uint32_t CParamRtsp::OnXmlParse(TARVIK::CHXml& xml, _ZVK_RTSP_CFG_S* record)
{
    if (!record)
        return kParamErrGeneral;
    // There is no early return for a missing element as in the ONVIF readers: the pointer goes to
    // the read helpers as it is, and the result is kParamOk either way.
    Element* e = xml.GetElement("root/rtsp");
    ReadUInt(e, "port", record->port);
    ReadUInt(e, "rtspsport", record->rtspsport);
    ReadUInt(e, "authorized", record->authorized);
    ReadUInt(e, "mtu", record->mtu);
    ReadText(e, "videoflag", record->videoflag);
    ReadText(e, "audioflag", record->audioflag);
    ReadText(e, "audiobackflag", record->audiobackflag);
    return kParamOk;
}

uint32_t CParamRtsp::OnXmlSearial(std::string& out, const _ZVK_RTSP_CFG_S* r)
{
    if (!r)
        return kParamErrGeneral;
    out = kUtf8Head;
    // The writer names the same seven attributes as the reader, so a field added to one side has
    // to be added to the other or it is lost when a record is read and sent back.
    out += "<rtsp port='" + U(r->port) + "' rtspsport='" + U(r->rtspsport) + "' authorized='" +
           U(r->authorized) + "' mtu='" + U(r->mtu) + "' videoflag='" + Esc(r->videoflag) +
           "' audioflag='" + Esc(r->audioflag) + "' audiobackflag='" + Esc(r->audiobackflag) +
           "' />\n";
    out += "</root>\n";
    return kParamOk;
}

// --- RTP ---------------------------------------------------------------------------

VANTREL_PARAM_FORWARD(CParamRtp, _ZVK_RTP_CFG_S)

uint32_t CParamRtp::OnXmlParse(TARVIK::CHXml& xml, _ZVK_RTP_CFG_S* record)
{
    if (!record)
        return kParamErrGeneral;
    Element* e = xml.GetElement("root/rtp");
    ReadUInt(e, "enable", record->enable);
    ReadUInt(e, "streamid", record->streamid);
    ReadUInt(e, "rtpport", record->rtpport);
    ReadText(e, "url", record->url);
    ReadUInt(e, "mtu", record->mtu);
    return kParamOk;
}

uint32_t CParamRtp::OnXmlSearial(std::string& out, const _ZVK_RTP_CFG_S* r)
{
    if (!r)
        return kParamErrGeneral;
    out = kUtf8Head;
    out += "<rtp enable='" + U(r->enable) + "' streamid='" + U(r->streamid) + "' rtpport='" +
           U(r->rtpport) + "' url='" + Esc(r->url) + "' mtu='" + U(r->mtu) + "' />\n";
    // Closed without a line break, unlike the RTSP document above.
    out += "</root>";
    return kParamOk;
}

// --- RTMP ----------------------------------------------------------------------------

uint32_t CParamRTMP::OnXmlParse(TARVIK::CHXml& xml, void* record, unsigned long, unsigned long,
                                unsigned long)
{
    OnXmlParse(xml, static_cast<_ZVK_PLATFORM_RTMP_S*>(record));
    return kParamOk;
}

uint32_t CParamRTMP::OnXmlSearial(const void* record, std::string& out, unsigned long,
                                  unsigned long)
{
    // The typed result is dropped, but an exception from an address that cannot be split still
    // passes through to the caller.
    OnXmlSearial(out, static_cast<const _ZVK_PLATFORM_RTMP_S*>(record));
    return kParamOk;
}

uint32_t CParamRTMP::OnXmlParse(TARVIK::CHXml& xml, _ZVK_PLATFORM_RTMP_S* record)
{
    if (!record)
        return kParamOk;
    ReadUInt(xml.GetElement("root/rtmp"), "on", record->on);
    // Addresses are matched by the indices each child carries and not by its position. Slots that
    // no child names keep their previous content, and when two children name the same slot the
    // later one wins.
    ElementList list(xml, "root/rtmp/url");
    for (int i = 0; i < list.Count(); ++i) {
        Element* e = list.At(i);
        std::string chText;
        std::string typeText;
        // Without both indices there is no slot to store into, so the child is skipped and the
        // rest of the list is still read.
        if (!Attr(e, "ch", chText) || !Attr(e, "streamtype", typeText))
            continue;
        // The signed conversion turns values above the int32_t range negative, 4294967295 into -1
        // for example, which is why the check that follows also tests for less than zero.
        const int32_t ch = static_cast<int32_t>(CHString::StringToUInt(chText, 0));
        const int32_t type = static_cast<int32_t>(CHString::StringToUInt(typeText, 0));
        // Both values index record->url directly, so this check has to stand before the copy;
        // without it a number sent by the camera could write outside the array.
        if (ch < 0 || type < 0 || ch >= ZVK_MAX_RTMP_CHANNEL || type >= ZVK_MAX_RTMP_STREAM)
            continue;
        const std::string port = CHXml::GetAttribute(e, "port");
        // Server "host1", port "1935", application "live" and stream id "s1" are joined as
        // host1:1935/live/s1 behind the prefix. The port passes through a number, so leading zeros
        // disappear. The writer's splitter depends on exactly this order of separators.
        const std::string url = "rtmp://" + CHXml::GetAttribute(e, "serverip") + ":" +
                                S(static_cast<int32_t>(CHString::StringToUInt(port, 0))) + "/" +
                                CHXml::GetAttribute(e, "appname") + "/" +
                                CHXml::GetAttribute(e, "streamid");
        CopyText(record->url[ch][type].url, url);
    }
    return kParamOk;
}

namespace {

// Pieces between every occurrence of sep, empty pieces included.
std::vector<std::string> SplitAll(const std::string& text, char sep)
{
    std::vector<std::string> pieces;
    std::size_t from = 0;
    // Yields one piece more than there are separators: "a//b" gives "a", "" and "b", and an empty
    // text gives a single empty piece. The callers rely on this when they judge an address by its
    // number of pieces.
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

// One push address taken apart: "rtmp://" (any 7 characters), server with an
// optional ":" and port, "/", application, "/", stream id.
struct PushAddress
{
    std::string server;
    // Zero, with the three texts empty, is the result for an address that is absent or does not
    // have the expected form.
    int port = 0;
    std::string app;
    std::string stream;
};

// Drops the prefix, splits the rest at "/" and then the first piece at ":". An empty address, a
// bare prefix or a wrong number of pieces gives the default PushAddress; only a text too short to
// hold the prefix throws.
PushAddress SplitPushAddress(const std::string& url)
{
    PushAddress a;
    if (url.empty())
        return a;
    // Exactly seven characters pass this test and leave an empty rest, which gives the default
    // result below.
    if (url.size() < 7)
        throw std::out_of_range("push address shorter than its prefix");
    const std::string rest = url.substr(7);
    if (rest.empty())
        return a;
    const std::vector<std::string> pieces = SplitAll(rest, '/');
    // Exactly three pieces are required. "host1/live" has two and "host1/live/a/b" has four, so
    // both come back with empty texts and port 0, not partly filled.
    if (pieces.size() != 3)
        return a;
    a.app = pieces[1];
    a.stream = pieces[2];
    const std::vector<std::string> host = SplitAll(pieces[0], ':');
    // Two pieces mean one colon, so "host1:8000" gives host1 and 8000. With no colon, or more than
    // one, the whole piece becomes the server and the port is 1935, the usual RTMP port.
    if (host.size() == 2) {
        a.server = host[0];
        // std::atoi gives 0 for a text that does not start with a number, so "host1:" ends with
        // port 0 and not with 1935.
        a.port = std::atoi(host[1].c_str());
    } else {
        a.server = pieces[0];
        a.port = 1935;
    }
    return a;
}

}  // namespace

uint32_t CParamRTMP::OnXmlSearial(std::string& out, const _ZVK_PLATFORM_RTMP_S* r)
{
    if (!r)
        return kParamOk;
    // Built in a local text because SplitPushAddress may throw half way; out is assigned only once
    // the document is complete, so a failed write leaves it unchanged.
    std::string doc = kGbkHead;
    doc += "<rtmp on='" + U(r->on) + "'>\n";
    // Only the main and sub streams of channel 0 are written.
    for (int type = 1; type <= 2; ++type) {
        // An unset address still produces its url element, with empty texts and port 0, so both
        // stream types are present in every document written. A stored host1/live/s1 behind the
        // prefix goes out with port 1935 filled in.
        const PushAddress a = SplitPushAddress(FieldText(r->url[0][type].url));
        doc += "<url ch='0' streamtype='" + S(type) + "' serverip='" + EscapeText(a.server) +
               "' port='" + S(a.port) + "' appname='" + EscapeText(a.app) + "' streamid='" +
               EscapeText(a.stream) + "' />";
    }
    doc += "</rtmp>\n";
    doc += "</root>";
    out = doc;
    return kParamOk;
}

// --- Mobile view -----------------------------------------------------------------------

VANTREL_PARAM_FORWARD(CParamMobile, _ZVK_PLATFORM_MOBILE_S)

uint32_t CParamMobile::OnXmlParse(TARVIK::CHXml& xml, _ZVK_PLATFORM_MOBILE_S* record)
{
    if (!record)
        return kParamErrGeneral;
    Element* e = xml.GetElement("root/mobile");
    // Leaving here keeps the stored cuid when the reply has no mobile element; ReadTextAlways
    // below would assign it regardless.
    if (!e)
        return kParamOk;
    ReadUInt(e, "on", record->on);
    ReadUInt(e, "sendalarm", record->sendalarm);
    ReadTextAlways(e, "cuid", record->cuid);
    return kParamOk;
}

uint32_t CParamMobile::OnXmlSearial(std::string& out, const _ZVK_PLATFORM_MOBILE_S* r)
{
    if (!r)
        return kParamErrGeneral;
    out = kGbkHead;
    out += "<mobile on='" + U(r->on) + "' />\n";
    out += "</root>\n";
    return kParamOk;
}

uint32_t CParamMobileCUID::OnXmlParse(TARVIK::CHXml& xml, void* record, unsigned long,
                                      unsigned long, unsigned long)
{
    return OnXmlParse(xml, static_cast<_ZVK_MOBILE_CUID_CFG_S*>(record));
}

uint32_t CParamMobileCUID::OnXmlSearial(const void*, std::string&, unsigned long, unsigned long)
{
    // Reports success without touching out, so a caller cannot tell from the result that no
    // document was made.
    return kParamOk;
}

uint32_t CParamMobileCUID::OnXmlParse(TARVIK::CHXml& xml, _ZVK_MOBILE_CUID_CFG_S* record)
{
    if (!record)
        return kParamErrGeneral;
    // The value is the content of the element, not an attribute. The copy runs without asking
    // whether the element exists, so the field is assigned on every successful read.
    CopyText(record->cuid, xml.GetText("root/cuid"));
    return kParamOk;
}

// --- Hik and Meari platforms ---------------------------------------------------------------

VANTREL_PARAM_FORWARD(CParamHik, _ZVK_PLATFORM_HIK_S)

uint32_t CParamHik::OnXmlParse(TARVIK::CHXml& xml, _ZVK_PLATFORM_HIK_S* record)
{
    if (!record)
        return kParamErrGeneral;
    // The element is not tested, as in the RTSP reader; a reply without it still ends in kParamOk.
    Element* e = xml.GetElement("root/hik");
    ReadUInt(e, "on", record->on);
    ReadUInt(e, "authorized", record->authorized);
    ReadUInt(e, "port", record->port);
    ReadUInt(e, "dataport", record->dataport);
    return kParamOk;
}

uint32_t CParamHik::OnXmlSearial(std::string& out, const _ZVK_PLATFORM_HIK_S* r)
{
    if (!r)
        return kParamErrGeneral;
    out = kUtf8Head;
    // All four values are plain numbers, so nothing here needs escaping, and the set matches what
    // the reader takes in.
    out += "<hik on='" + U(r->on) + "' authorized='" + U(r->authorized) + "' port='" +
           U(r->port) + "' dataport='" + U(r->dataport) + "' />\n";
    out += "</root>";
    return kParamOk;
}

VANTREL_PARAM_FORWARD(CParamMeari, _ZVK_PLATFORM_MEARI_S)

uint32_t CParamMeari::OnXmlParse(TARVIK::CHXml& xml, _ZVK_PLATFORM_MEARI_S* record)
{
    if (!record)
        return kParamErrGeneral;
    // Same pattern as the Hik codec but without a data port; the two records are separate types,
    // so a change to one does not reach the other.
    Element* e = xml.GetElement("root/meari");
    ReadUInt(e, "on", record->on);
    ReadUInt(e, "authorized", record->authorized);
    ReadUInt(e, "port", record->port);
    return kParamOk;
}

uint32_t CParamMeari::OnXmlSearial(std::string& out, const _ZVK_PLATFORM_MEARI_S* r)
{
    if (!r)
        return kParamErrGeneral;
    out = kUtf8Head;
    out += "<meari on='" + U(r->on) + "' authorized='" + U(r->authorized) + "' port='" +
           U(r->port) + "' />\n";
    out += "</root>";
    return kParamOk;
}

}  // namespace NETSDK
