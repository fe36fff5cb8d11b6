/*
 * Turns wireless and memory card replies into records and, for the settings, back into XML. The
 * access point, station and card codecs are declared as field tables that pair a reader with a
 * writer, where None marks a value that is never sent. The scan and station lists are walked by
 * hand, one array slot per child element, and the record's count is set after the walk.
 */
#include "params_wireless.h"

#include "paramfields.h"
#include "paramio.h"

#include <cstdio>

namespace NETSDK {

using namespace paramio;

namespace {

// A hardware address "%x:%x:%x:%x:%x:%x", stored only when all six numbers
// were read.
void ReadMac(Element* e, uint8_t (&mac)[6])
{
    // A missing attribute leaves mac as it was, so a caller can't tell from here whether an
    // address was stored.
    std::string text;
    if (!Attr(e, "mac", text))
        return;
    unsigned int b[6] = {};
    // %x needs unsigned int targets, hence the wider array before the bytes. "1a:2B:3:0:ff:10"
    // gives 1A 2B 03 00 FF 10, while "1a:2B:3" converts three numbers and is dropped whole, so mac
    // never holds half an address.
    if (std::sscanf(text.c_str(), "%x:%x:%x:%x:%x:%x", &b[0], &b[1], &b[2], &b[3], &b[4],
                    &b[5]) != 6)
        return;
    for (int i = 0; i < 6; ++i)
        mac[i] = static_cast<uint8_t>(b[i]);
}

}  // namespace

// --- Access point ------------------------------------------------------------------------

// The number of stations is the camera's: read, never written. A reply
// without the element empties the texts.
VANTREL_CODEC_ELEMENT(
    CParamWifiAP, _ZVK_WIFI_AP_MODE_CFG_S, kUtf8Head, "</root>",
    ReadsMissing(Elem("wifiap", "root/wifiap", kFields, " />\n")),
    VANTREL_FIELDS(UInt, U, on, channel),
    VANTREL_FIELD(connectnum, UInt, None),
    VANTREL_FIELD(gateway, Ip, Ip),
    VANTREL_FIELD(ssid, TextAlways, Esc),
    VANTREL_FIELD(pwd, Password, Password))

// --- Station -------------------------------------------------------------------------------

// The connection status is the camera's: read, never written. A reply
// without the element empties the texts.
VANTREL_CODEC_ELEMENT(
    CParamWifiSTA, _ZVK_WIFI_STA_MODE_CFG_S, kUtf8Head, "</root>",
    ReadsMissing(Elem("wifista", "root/wifista", kFields, " >\n", "</wifista>\n")),
    VANTREL_FIELDS(UInt, U, on, authtype, pairwise, watchap),
    VANTREL_FIELD(ssid, TextAlways, Esc),
    VANTREL_FIELD(pwd, Password, Password),
    VANTREL_FIELD(ipdhcp, UInt, U),
    VANTREL_FIELDS(Ip, Ip, ip, submask, gateway),
    VANTREL_FIELD(dnsdhcp, UInt, U),
    VANTREL_FIELDS(Ip, Ip, dns1, dns2),
    VANTREL_FIELD(status, UInt, None))

// --- Scan list -------------------------------------------------------------------------------

ZVK_RESULT CParamWifiScan::Read(TARVIK::CHXml& xml, Record& record, unsigned long channel,
                                unsigned long id)
{
    // The limit passed here keeps i inside record.aps; access points beyond it are left out.
    // Neither the channel nor the id argument affects what is read.
    const int n = ForEachChild(xml, nullptr, "root/ap", ZVK_MAX_WIFI_SCAN, [&](int i, Element* e) {
        _ZVK_WIFI_SCAN_AP_INFO_S& ap = record.aps[i];
        ReadTextAlways(e, "ssid", ap.ssid);
        ReadMac(e, ap.mac);
        ReadUInt(e, "strength", ap.strength);
        // This is the attribute of the scanned access point, not the method's argument of the same
        // name.
        ReadUInt(e, "channel", ap.channel);
        ReadUInt(e, "wpatype", ap.wpatype);
        ReadUInt(e, "cipher", ap.cipher);
    });
    // Slots from count upward are not touched here, so users of the record must stop at count.
    record.count = static_cast<uint32_t>(n);
    return ZVK_OK;
}

// --- Connected stations -----------------------------------------------------------------------

ZVK_RESULT CParamWifiApConnect::Read(TARVIK::CHXml& xml, Record& record, unsigned long channel,
                                     unsigned long id)
{
    // Same walk as the scan list, with the stations' own limit. A station whose address can't be
    // parsed still takes its slot and is counted.
    const int n =
        ForEachChild(xml, nullptr, "root/connect", ZVK_MAX_WIFI_STATION, [&](int i, Element* e) {
            ReadIp(e, "ipaddr", record.stations[i].ipaddr);
            ReadMac(e, record.stations[i].mac);
        });
    record.count = static_cast<uint32_t>(n);
    return ZVK_OK;
}

// --- Memory card -------------------------------------------------------------------------------

VANTREL_CODEC_ELEMENT(
    CParamStorage, _ZVK_STORAGE_CFG_S, kUtf8Head, "",
    Elem("sd", "root/sd", kFields, nullptr),
    VANTREL_FIELDS(UInt, None, total, free, formate))

}  // namespace NETSDK
