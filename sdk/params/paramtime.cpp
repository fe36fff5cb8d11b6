/*
 * Turns the camera's clock, NTP and scheduled restart settings from XML into fixed records and
 * back. Parsing looks up the setting's element below root and copies its attributes into the
 * caller's record; writing builds a complete document as text under the same element names.
 * Callers that hold an untyped record go through a cast to the typed overload, which does the
 * work. These methods keep nothing between calls, and both directions refuse a null record before
 * they touch the record or the output.
 */
#include "paramtime.h"

#include "paramio.h"

#include <cstdlib>

namespace NETSDK {

using namespace paramio;

// --- Date and time ----------------------------------------------------------

VANTREL_PARAM_FORWARD(CParamTime, _ZVK_TIME_S)

uint32_t CParamTime::OnXmlParse(TARVIK::CHXml& xml, _ZVK_TIME_S* record)
{
    if (!record)
        return kParamErrGeneral;
    Element* e = xml.GetElement("root/time");
    std::string text;
    // The record holds years since 1900 in eight bits: "2024" is stored as 124, and 1900 to 2155
    // is the range that survives the cast. When Attr gives false the year stays as handed in.
    if (Attr(e, "year", text))
        record->year = static_cast<uint8_t>(CHString::StringToUInt(text, 0) - 1900u);
    ReadUInt(e, "month", record->month);
    ReadUInt(e, "day", record->day);
    ReadUInt(e, "week", record->week);
    ReadUInt(e, "hour", record->hour);
    ReadUInt(e, "minute", record->minute);
    // The mask keeps the low six bits: 59 passes unchanged, while 75 would become 11.
    if (Attr(e, "second", text))
        record->second = CHString::StringToUInt(text, 0) & 0x3F;
    // The result says only that there was a record to fill, not which attributes the reply held.
    return kParamOk;
}

uint32_t CParamTime::OnXmlSearial(std::string& out, const _ZVK_TIME_S* r)
{
    if (!r)
        return kParamErrGeneral;
    // The camera speaks full years: the stored year less 1900 gets 1900 back.
    out = kUtf8Head;
    // A stored 124 goes out as 2024. The week that parsing reads is not sent.
    out += "<time year='" + U(r->year + 1900u) + "' month='" + U(r->month) + "' day='" +
           U(r->day) + "' hour='" + U(r->hour) + "' minute='" + U(r->minute) + "' second='" +
           U(r->second) + "' />\n";
    out += "</root>\n";
    return kParamOk;
}

// --- NTP and daylight saving -----------------------------------------------------

uint32_t CParamNtp::OnXmlParse(TARVIK::CHXml& xml, void* record, unsigned long, unsigned long,
                               unsigned long)
{
    // The cast checks nothing, so record must point to a _ZVK_NTP_CFG_S. A null stays null and is
    // refused by the typed overload.
    return OnXmlParse(xml, static_cast<_ZVK_NTP_CFG_S*>(record));
}

uint32_t CParamNtp::OnXmlSearial(const void* record, std::string& out, unsigned long,
                                 unsigned long)
{
    return OnXmlSearial(out, static_cast<const _ZVK_NTP_CFG_S*>(record));
}

// Fills b in place, one end of the daylight saving period; a null element leaves it as it was.
void CParamNtp::ReadSummerTime(TARVIK::CHXml&, TARVIK::CHXmlElement* element,
                               _ZVK_SUMMER_TIME_S& b)
{
    if (!element)
        return;
    ReadUInt(element, "month", b.month);
    ReadUInt(element, "week_index", b.week_index);
    ReadUInt(element, "week", b.week);
    ReadUInt(element, "hour", b.hour);
    ReadUInt(element, "minute", b.minute);
}

// Writes the attributes ReadSummerTime reads. The name becomes the tag unescaped, so it must be a
// valid XML name.
std::string CParamNtp::GetSummerTimeXmlstr(const char* name, _ZVK_SUMMER_TIME_S b)
{
    return std::string("<") + name + " month='" + U(b.month) + "' week_index='" +
           U(b.week_index) + "' week='" + U(b.week) + "' hour='" + U(b.hour) + "' minute='" +
           U(b.minute) + "'/>\n";
}

uint32_t CParamNtp::OnXmlParse(TARVIK::CHXml& xml, _ZVK_NTP_CFG_S* record)
{
    if (!record)
        return kParamErrGeneral;
    Element* ntp = xml.GetElement("root/ntp");
    ReadUInt(ntp, "on", record->on);
    std::string text;
    // atof takes a sign and a fraction, so "-3.5" gives -3.5; text that does not start with a
    // number gives 0.
    if (Attr(ntp, "timezone", text))
        record->timezone = static_cast<float>(std::atof(text.c_str()));
    ReadUInt(ntp, "reftime", record->reftime);
    ReadText(ntp, "server", record->server);
    ReadUInt(ntp, "clientindex", record->clientindex);
    ReadUInt(ntp, "ntpport", record->ntpport);

    Element* summer = xml.GetElement("root/ntp/summer");
    ReadUInt(summer, "on", record->summer_on);
    ReadUInt(summer, "advancetime", record->advancetime);
    // Both periods are looked up relative to summer, so without that element begin and end stay as
    // handed in.
    if (summer) {
        ReadSummerTime(xml, xml.GetElement("begin", summer), record->begin);
        ReadSummerTime(xml, xml.GetElement("end", summer), record->end);
    }
    return kParamOk;
}

uint32_t CParamNtp::OnXmlSearial(std::string& out, const _ZVK_NTP_CFG_S* r)
{
    if (!r)
        return kParamErrGeneral;
    // Assigning drops whatever out held. The root element is closed below but not opened here, so
    // the head has to bring its opening tag.
    out = kUtf8Head;
    // The server is the one free text among numbers and goes through Esc. The ntp tag stays open
    // so that summer nests inside it, where parsing looks for it.
    out += "<ntp on='" + U(r->on) + "' timezone='" + F(r->timezone) + "' reftime='" +
           U(r->reftime) + "' server='" + Esc(r->server) + "' clientindex='" + U(r->clientindex) +
           "' ntpport='" + U(r->ntpport) + "'>\n";
    out += "<summer on='" + U(r->summer_on) + "' advancetime='" + U(r->advancetime) + "'>\n";
    out += GetSummerTimeXmlstr("begin", r->begin);
    out += GetSummerTimeXmlstr("end", r->end);
    out += "</summer>\n";
    out += "</ntp>\n";
    out += "</root>\n";
    return kParamOk;
}

// --- Scheduled restart -------------------------------------------------------------

VANTREL_PARAM_FORWARD(CParamRebootScheme, _ZVK_REBOOT_SCHEME_CFG_S)

uint32_t CParamRebootScheme::OnXmlParse(TARVIK::CHXml& xml, _ZVK_REBOOT_SCHEME_CFG_S* record)
{
    if (!record)
        return kParamErrGeneral;
    Element* e = xml.GetElement("root/rebootscheme");
    ReadUInt(e, "on", record->on);
    ReadUInt(e, "everyday", record->everyday);
    ReadUInt(e, "week", record->week);
    ReadUInt(e, "hour", record->hour);
    ReadUInt(e, "minute", record->minute);
    ReadUInt(e, "second", record->second);
    return kParamOk;
}

uint32_t CParamRebootScheme::OnXmlSearial(std::string& out, const _ZVK_REBOOT_SCHEME_CFG_S* r)
{
    if (!r)
        return kParamErrGeneral;
    out = kUtf8Head;
    out += "<rebootscheme on='" + U(r->on) + "' everyday='" + U(r->everyday) + "' week='" +
           U(r->week) + "' hour='" + U(r->hour) + "' minute='" + U(r->minute) + "' second='" +
           U(r->second) + "'>\n";
    out += "</rebootscheme>\n";
    out += "</root>\n";
    return kParamOk;
}

}  // namespace NETSDK
