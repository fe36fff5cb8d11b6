#include "params_wireless.h"

#include "paramio.h"

#include <cstdio>

namespace NETSDK {

using namespace paramio;

namespace {

// A hardware address "%x:%x:%x:%x:%x:%x", stored only when all six numbers
// were read.
void ReadMac(Element* e, uint8_t (&mac)[6])
{
    std::string text;
    if (!Attr(e, "mac", text))
        return;
    unsigned int b[6] = {};
    if (std::sscanf(text.c_str(), "%x:%x:%x:%x:%x:%x", &b[0], &b[1], &b[2], &b[3], &b[4],
                    &b[5]) != 6)
        return;
    for (int i = 0; i < 6; ++i)
        mac[i] = static_cast<uint8_t>(b[i]);
}

}  // namespace

// --- Access point ------------------------------------------------------------------------

ZVK_RESULT CParamWifiAP::Read(TARVIK::CHXml& xml, Record& record, unsigned long channel,
                              unsigned long id)
{
    Element* e = xml.GetElement("root/wifiap");
    ReadUInt(e, "on", record.on);
    ReadUInt(e, "channel", record.channel);
    ReadUInt(e, "connectnum", record.connectnum);
    ReadIp(e, "gateway", record.gateway);
    ReadTextAlways(e, "ssid", record.ssid);
    ReadPassword(e, "pwd", record.pwd);
    return ZVK_OK;
}

ZVK_RESULT CParamWifiAP::Write(const Written& r, std::string& out, unsigned long channel,
                               unsigned long id)
{
    std::string doc = kUtf8Head;
    doc += "<wifiap" + A("on", U(r.on)) + A("channel", U(r.channel)) + A("gateway", Ip(r.gateway)) +
           A("ssid", Esc(r.ssid)) + A("pwd", Password(r.pwd)) + " />\n";
    doc += "</root>";
    out = doc;
    return ZVK_OK;
}

// --- Station -------------------------------------------------------------------------------

ZVK_RESULT CParamWifiSTA::Read(TARVIK::CHXml& xml, Record& record, unsigned long channel,
                               unsigned long id)
{
    Element* e = xml.GetElement("root/wifista");
    ReadUInt(e, "on", record.on);
    ReadUInt(e, "authtype", record.authtype);
    ReadUInt(e, "pairwise", record.pairwise);
    ReadUInt(e, "watchap", record.watchap);
    ReadUInt(e, "ipdhcp", record.ipdhcp);
    ReadUInt(e, "dnsdhcp", record.dnsdhcp);
    ReadUInt(e, "status", record.status);
    ReadIp(e, "ip", record.ip);
    ReadIp(e, "submask", record.submask);
    ReadIp(e, "gateway", record.gateway);
    ReadIp(e, "dns1", record.dns1);
    ReadIp(e, "dns2", record.dns2);
    ReadTextAlways(e, "ssid", record.ssid);
    ReadPassword(e, "pwd", record.pwd);
    return ZVK_OK;
}

ZVK_RESULT CParamWifiSTA::Write(const Written& r, std::string& out, unsigned long channel,
                                unsigned long id)
{
    std::string doc = kUtf8Head;
    doc += "<wifista" + A("on", U(r.on)) + A("authtype", U(r.authtype)) +
           A("pairwise", U(r.pairwise)) + A("watchap", U(r.watchap)) + A("ssid", Esc(r.ssid)) +
           A("pwd", Password(r.pwd)) + A("ipdhcp", U(r.ipdhcp)) + A("ip", Ip(r.ip)) +
           A("submask", Ip(r.submask)) + A("gateway", Ip(r.gateway)) + A("dnsdhcp", U(r.dnsdhcp)) +
           A("dns1", Ip(r.dns1)) + A("dns2", Ip(r.dns2)) + " >\n";
    doc += "</wifista>\n";
    doc += "</root>";
    out = doc;
    return ZVK_OK;
}

// --- Scan list -------------------------------------------------------------------------------

ZVK_RESULT CParamWifiScan::Read(TARVIK::CHXml& xml, Record& record, unsigned long channel,
                                unsigned long id)
{
    const int n = ForEachChild(xml, nullptr, "root/ap", ZVK_MAX_WIFI_SCAN, [&](int i, Element* e) {
        _ZVK_WIFI_SCAN_AP_INFO_S& ap = record.aps[i];
        ReadTextAlways(e, "ssid", ap.ssid);
        ReadMac(e, ap.mac);
        ReadUInt(e, "strength", ap.strength);
        ReadUInt(e, "channel", ap.channel);
        ReadUInt(e, "wpatype", ap.wpatype);
        ReadUInt(e, "cipher", ap.cipher);
    });
    record.count = static_cast<uint32_t>(n);
    return ZVK_OK;
}

// --- Connected stations -----------------------------------------------------------------------

ZVK_RESULT CParamWifiApConnect::Read(TARVIK::CHXml& xml, Record& record, unsigned long channel,
                                     unsigned long id)
{
    const int n =
        ForEachChild(xml, nullptr, "root/connect", ZVK_MAX_WIFI_STATION, [&](int i, Element* e) {
            ReadIp(e, "ipaddr", record.stations[i].ipaddr);
            ReadMac(e, record.stations[i].mac);
        });
    record.count = static_cast<uint32_t>(n);
    return ZVK_OK;
}

// --- Memory card -------------------------------------------------------------------------------

ZVK_RESULT CParamStorage::Read(TARVIK::CHXml& xml, Record& record, unsigned long channel,
                               unsigned long id)
{
    Element* e = xml.GetElement("root/sd");
    ReadUInt(e, "total", record.total);
    ReadUInt(e, "free", record.free);
    ReadUInt(e, "formate", record.formate);
    return ZVK_OK;
}

#undef READER_FORWARD

}  // namespace NETSDK
