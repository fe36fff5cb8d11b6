/*
 * Carries network, address and serial port settings between XML text and plain records, one class
 * for each group of settings. A parse looks up elements by their path from root and fills the
 * caller's record in place. It fails only for a null record: elements that are not found still end
 * in kParamOk, so the result does not tell whether a value was given. The typed OnXmlSearial
 * methods replace out with kUtf8Head and append their elements; they write only the closing root
 * tag, so that head has to open root. The two directions share nothing but the element and
 * attribute names, which have to stay in step.
 */
#include "paramnetwork.h"

#include "paramio.h"

namespace NETSDK {

using namespace paramio;

// --- Ports -------------------------------------------------------------------

VANTREL_PARAM_FORWARD(CParamNet, _ZVK_NET_CFG_S)

uint32_t CParamNet::OnXmlParse(TARVIK::CHXml& xml, _ZVK_NET_CFG_S* record)
{
    if (!record)
        return kParamErrGeneral;
    // The element goes to the readers unchecked, so they have to cope with a reply that lacks it;
    // the same holds for multicast and net below.
    Element* port = xml.GetElement("root/net/port");
    ReadUInt(port, "listen", record->listen);
    ReadUInt(port, "oldlisten", record->oldlisten);
    ReadUInt(port, "http", record->http);
    ReadUInt(port, "update", record->update);
    ReadUInt(port, "https", record->https);
    ReadAtoi(xml.GetElement("root/net/multicast"), "port", record->multicast_port);
    Element* net = xml.GetElement("root/net");
    ReadAtoi(net, "broken_detect", record->broken_detect);
    ReadIp(net, "broken_ip", record->broken_ip);
    ReadAtoi(net, "multicast_ttl", record->multicast_ttl);
    return kParamOk;
}

// Writes less than the parse reads: oldlisten, the multicast port, broken_detect and broken_ip do
// not go into the text, so a record parsed from this output does not get them back.
uint32_t CParamNet::OnXmlSearial(std::string& out, const _ZVK_NET_CFG_S* r)
{
    if (!r)
        return kParamErrGeneral;
    out = kUtf8Head;
    out += "<net multicast_ttl='" + U(r->multicast_ttl) + "'>\n";
    out += "<port listen='" + U(r->listen) + "' http='" + U(r->http) + "' update='" +
           U(r->update) + "' https='" + U(r->https) + "' />\n";
    out += "</net>\n";
    out += "</root>\n";
    return kParamOk;
}

// --- Wired interface ---------------------------------------------------------------

VANTREL_PARAM_FORWARD(CParamEth, _ZVK_ETH_CFG_S)

uint32_t CParamEth::OnXmlParse(TARVIK::CHXml& xml, _ZVK_ETH_CFG_S* record)
{
    if (!record)
        return kParamErrGeneral;
    // Without an eth element the interface fields keep what the caller had put in the record.
    if (Element* eth = xml.GetElement("root/eth")) {
        ReadUInt(eth, "ondhcp", record->ondhcp);
        ReadIp(eth, "ip", record->ip);
        ReadIp(eth, "submask", record->submask);
        ReadIp(eth, "gateway", record->gateway);
        ReadUInt(eth, "dhcp_mode", record->dhcp_mode, 10);
        ReadUInt(eth, "dhcp_fixed_time", record->dhcp_fixed_time, 10);
        ReadTextAlways(eth, "ip6", record->ip6);
        ReadTextAlways(eth, "submask6", record->submask6);
        ReadTextAlways(eth, "gateway6", record->gateway6);
        ReadTextAlways(eth, "hostname", record->hostname);
    }
    // eth and dns both have an ondhcp attribute. This one has its own field, dns_ondhcp, so
    // neither overwrites the other.
    Element* dns = xml.GetElement("root/eth/dns");
    ReadUInt(dns, "ondhcp", record->dns_ondhcp);
    ReadIp(dns, "dns1", record->dns1);
    ReadIp(dns, "dns2", record->dns2);
    return kParamOk;
}

uint32_t CParamEth::OnXmlSearial(std::string& out, const _ZVK_ETH_CFG_S* r)
{
    if (!r)
        return kParamErrGeneral;
    out = kUtf8Head;
    // The values stand in single quotes, where a bare quote would end the attribute, so the free
    // texts go through Esc.
    out += "<eth ondhcp='" + U(r->ondhcp) + "' ip='" + Ip(r->ip) + "' submask='" + Ip(r->submask) +
           "' gateway='" + Ip(r->gateway) + "' ip6='" + Esc(r->ip6) + "' submask6='" +
           Esc(r->submask6) + "' gateway6='" + Esc(r->gateway6) + "' hostname='" +
           Esc(r->hostname) + "' dhcp_mode='" + U(r->dhcp_mode) + "' dhcp_fixed_time='" +
           U(r->dhcp_fixed_time) + "' >\n";
    out += "<dns ondhcp='" + U(r->dns_ondhcp) + "' dns1='" + Ip(r->dns1) + "' dns2='" +
           Ip(r->dns2) + "' />\n";
    // eth is closed only after dns, because the parse looks for root/eth/dns.
    out += "</eth>\n";
    out += "</root>";
    return kParamOk;
}

// --- Maker's hardware address ----------------------------------------------------------

VANTREL_PARAM_FORWARD(CParamOemEth, _ZVK_OEM_ETH_CFG_S)

uint32_t CParamOemEth::OnXmlParse(TARVIK::CHXml& xml, _ZVK_OEM_ETH_CFG_S* record)
{
    if (!record)
        return kParamErrGeneral;
    std::string mac;
    // The text is converted only when the attribute was found; otherwise record->mac stays as the
    // caller set it.
    if (Attr(xml.GetElement("root/oemeth"), "mac", mac))
        CHString::StringToMacEx(mac.c_str(), record->mac);
    return kParamOk;
}

uint32_t CParamOemEth::OnXmlSearial(std::string& out, const _ZVK_OEM_ETH_CFG_S* r)
{
    if (!r)
        return kParamErrGeneral;
    out = kUtf8Head;
    out += "<oemeth mac='" + CHString::MacToString(r->mac) + "' >\n";
    out += "</oemeth>\n";
    out += "</root>";
    return kParamOk;
}

// --- Address filter ----------------------------------------------------------------------

uint32_t CParamIpFilter::OnXmlParse(TARVIK::CHXml& xml, void* record, unsigned long,
                                    unsigned long, unsigned long)
{
    return OnXmlParse(xml, static_cast<_ZVK_IPFILTER_CFG_S*>(record));
}

uint32_t CParamIpFilter::OnXmlSearial(const void* record, std::string& out, unsigned long,
                                      unsigned long)
{
    OnXmlSearial(out, static_cast<const _ZVK_IPFILTER_CFG_S*>(record));
    return kParamOk;
}

// Places addresses by their id, not by their order in the list: an entry with id='2' goes to
// filter[2] even when it comes first. Slots that no entry names keep what the record held, and of
// two entries with the same id the later one stays.
uint32_t CParamIpFilter::OnXmlParse(TARVIK::CHXml& xml, _ZVK_IPFILTER_CFG_S* record)
{
    if (!record)
        return kParamErrGeneral;
    Element* filter = xml.GetElement("root/ipfilter");
    ReadUInt(filter, "open", record->open);
    ReadUInt(filter, "type", record->type);
    ElementList list(xml, "root/ipfilter/filter");
    for (int i = 0; i < list.Count(); ++i) {
        Element* e = list.At(i);
        std::string idText;
        if (!Attr(e, "id", idText))
            continue;
        const uint32_t id = CHString::StringToUInt(idText, 0);
        // The id comes from the text and indexes a fixed array, so the last one taken is
        // ZVK_MAX_IPFILTER - 1. An entry beyond it is passed over and the rest are still read.
        if (id >= ZVK_MAX_IPFILTER)
            continue;
        // An address text is at most 47 characters; the rest of the entry is
        // not touched by a read.
        const std::string addr = CHXml::GetAttribute(e, "ipaddr");
        CopyText(record->filter[id].ipaddr, 48, addr.data(), addr.size());
    }
    return kParamOk;
}

uint32_t CParamIpFilter::OnXmlSearial(std::string& out, const _ZVK_IPFILTER_CFG_S* r)
{
    if (!r)
        return kParamErrGeneral;
    out = kUtf8Head;
    out += "<ipfilter open='" + U(r->open) + "' type='" + U(r->type) + "'>\n";
    // Each slot goes out under its own index, empty ones too, so the parse finds the same slot
    // again and an address cleared in the record is sent as cleared.
    for (uint32_t i = 0; i < ZVK_MAX_IPFILTER; ++i)
        out += "<filter id='" + U(i) + "' ipaddr='" + Esc(r->filter[i].ipaddr) + "' />\n";
    out += "</ipfilter>\n";
    out += "</root>\n";
    return kParamOk;
}

// --- Serial port -----------------------------------------------------------------------------

uint32_t CParamUart::OnXmlParse(TARVIK::CHXml& xml, void* record, unsigned long channel,
                                unsigned long, unsigned long)
{
    // Of the three numbers only the first, the channel, is used. The cast checks nothing: record
    // has to point to a _ZVK_UART_CFG_S.
    return OnXmlParse(xml, static_cast<_ZVK_UART_CFG_S*>(record), channel);
}

uint32_t CParamUart::OnXmlSearial(const void* record, std::string& out, unsigned long channel,
                                  unsigned long)
{
    return OnXmlSearial(out, static_cast<const _ZVK_UART_CFG_S*>(record), channel);
}

// Does not stop at the first matching element, so if several match the channel, the later ones are
// read into the same fields. If none matches, the record is untouched and the result is still
// kParamOk.
uint32_t CParamUart::OnXmlParse(TARVIK::CHXml& xml, _ZVK_UART_CFG_S* record,
                                unsigned long channel)
{
    if (!record)
        return kParamErrGeneral;
    ElementList list(xml, "root/uart");
    for (int i = 0; i < list.Count(); ++i) {
        Element* e = list.At(i);
        if (!ChannelMatches(CHString::StringToUInt(CHXml::GetAttribute(e, "ch"), 0), channel))
            continue;
        // This attribute name is spelled the same way in the text written below; changing it on
        // one side only would lose the value.
        ReadUInt(e, "buadrate", record->buadrate);
        ReadUInt(e, "databit", record->databit);
        ReadUInt(e, "stopbit", record->stopbit);
        ReadUInt(e, "parity", record->parity);
        ReadUInt(e, "flowctrl", record->flowctrl);
        ReadTextAlways(e, "devname", record->devname);
        ReadUInt(e, "gpio", record->gpio);
        ReadUInt(e, "useptz", record->useptz);
    }
    return kParamOk;
}

uint32_t CParamUart::OnXmlSearial(std::string& out, const _ZVK_UART_CFG_S* r,
                                  unsigned long channel)
{
    if (!r)
        return kParamErrGeneral;
    out = kUtf8Head;
    // unsigned long can be wider than 32 bits, and the cast keeps the low 32: a channel of
    // 0x100000001 would go out as 1.
    out += "<uart ch='" + U(static_cast<uint32_t>(channel)) + "' databit='" + U(r->databit) +
           "' stopbit='" + U(r->stopbit) + "' parity='" + U(r->parity) + "' flowctrl='" +
           U(r->flowctrl) + "' buadrate='" + U(r->buadrate) + "' devname='" + Esc(r->devname) +
           "' gpio='" + U(r->gpio) + "' useptz='" + U(r->useptz) + "'/>\n";
    out += "</root>\n";
    return kParamOk;
}

}  // namespace NETSDK
