#include "params_ptz.h"

#include "paramio.h"

namespace NETSDK {

using namespace paramio;

namespace {

}  // namespace

// --- Settings ------------------------------------------------------------------------------

ZVK_RESULT CParamPtz::Read(TARVIK::CHXml& xml, Record& record, unsigned long channel,
                           unsigned long id)
{
    ElementList list(xml, "root/ptz");
    for (int i = 0; i < list.Count(); ++i) {
        Element* e = list.At(i);
        ReadUInt(e, "protocol", record.protocol);
        ReadUInt(e, "address", record.address);
        ReadUInt(e, "uart_no", record.uart_no);
        ReadUInt(e, "watchenable", record.watchenable);
        ReadUInt(e, "watchaction", record.watchaction);
        ReadUInt(e, "watchactiontype", record.watchactiontype);
        uint32_t millisec = 0;
        if (ReadUInt(e, "watchtime", millisec))
            record.watchtime = millisec / 1000;
        ReadUInt(e, "sensortype", record.sensortype);
        ReadUInt(e, "poweractiontype", record.poweractiontype);
        ReadUInt(e, "poweraction", record.poweraction);
        ReadUInt(e, "powertime", record.powertime);
        ReadUInt(e, "zoompos", record.zoompos);
        ReadUInt(e, "panpos", record.panpos);
        ReadUInt(e, "tiltpos", record.tiltpos);
        ReadUInt(e, "memoryoperatetype", record.memoryoperatetype);
        ReadUInt(e, "memoryoperate", record.memoryoperate);
        ReadUInt(e, "autotrackenable", record.autotrackenable);
        ReadUInt(e, "targetlostreturntime", record.targetlostreturntime);
    }
    return ZVK_OK;
}

ZVK_RESULT CParamPtz::Write(const Written& r, std::string& out, unsigned long channel,
                            unsigned long id)
{
    std::string doc = kUtf8Head;
    doc += "<ptz" + A("ch", "0") + A("address", U(r.address)) + A("protocol", U(r.protocol)) +
           A("uart_no", U(r.uart_no)) + A("watchenable", U(r.watchenable)) +
           A("watchaction", U(r.watchaction)) + A("watchtime", U(r.watchtime * 1000u)) +
           A("watchactiontype", U(r.watchactiontype)) + A("poweractiontype", U(r.poweractiontype)) +
           A("poweraction", U(r.poweraction)) + A("sensortype", U(r.sensortype)) +
           A("powertime", U(r.powertime)) + A("zoompos", U(r.zoompos)) + A("panpos", U(r.panpos)) +
           A("tiltpos", U(r.tiltpos)) + A("memoryoperatetype", U(r.memoryoperatetype)) +
           A("memoryoperate", U(r.memoryoperate)) + A("autotrackenable", U(r.autotrackenable)) +
           A("targetlostreturntime", U(r.targetlostreturntime)) + "/>";
    doc += "</root>\n";
    out = doc;
    return ZVK_OK;
}

// --- Presets ---------------------------------------------------------------------------------

ZVK_RESULT CParamPreset::Read(TARVIK::CHXml& xml, Record& presets, unsigned long channel,
                              unsigned long id)
{
    ForEachIndexed(xml, "root/preset", "id", ZVK_MAX_PRESET + 1, [&](uint32_t id, Element* e) {
        if (id < 1)
            return;  // ids count from 1
        _ZVK_PRESET_CFG_S& p = presets[id - 1];
        p.id = static_cast<uint8_t>(id);
        ReadText(e, "name", p.name);
        ReadUInt(e, "chn", p.chn);
        ReadUInt(e, "type", p.type);
    });
    return ZVK_OK;
}

ZVK_RESULT CParamPreset::Write(const Written& p, std::string& out, unsigned long channel,
                               unsigned long id)
{
    std::string doc = kUtf8Head;
    doc += "<preset" + A("id", U(p.id)) + A("name", Esc(p.name)) + " />\n";
    doc += "</root>\n";
    out = doc;
    return ZVK_OK;
}

// --- Tours -------------------------------------------------------------------------------------

ZVK_RESULT CParamTour::Read(TARVIK::CHXml& xml, Record& tours, unsigned long channel,
                            unsigned long id)
{
    ForEachIndexed(xml, "root/tour", "id", ZVK_MAX_TOUR, [&](uint32_t id, Element* e) {
        _ZVK_PTZ_TOUR_S& t = tours[id];
        const int read = ForEachChild(xml, e, "point", ZVK_MAX_TOUR_POINT, [&](int k, Element* p) {
            ReadInt(p, "used", t.points[k].used);
            ReadInt(p, "preset_index", t.points[k].preset_index);
            ReadInt(p, "timein_terval", t.points[k].timein_terval);
        });
        if (read > 0)
            t.valid = 1;
    });
    return ZVK_OK;
}

ZVK_RESULT CParamTour::Write(const Written& t, std::string& out, unsigned long channel,
                             unsigned long id)
{
    std::string doc = kUtf8Head;
    doc += "<tour" + A("id", U(t.id)) + ">";
    for (int k = 0; k < ZVK_MAX_TOUR_POINT; ++k) {
        const _ZVK_TOUR_POINT_S& p = t.points[k];
        if (!p.used)
            continue;
        doc += "<point" + A("used", "1") + A("preset_index", U(p.preset_index)) +
               A("timein_terval", U(p.timein_terval)) + "/>";
    }
    doc += "</tour>";
    doc += "</root>";
    out = doc;
    return ZVK_OK;
}

// --- Tracks and type name ------------------------------------------------------------------------

ZVK_RESULT CParamTrack::Read(TARVIK::CHXml& xml, Record& tracks, unsigned long channel,
                             unsigned long id)
{
    ForEachIndexed(xml, "root/track", "id", ZVK_MAX_TRACK, [&](uint32_t id, Element* e) {
        tracks[id].valid = 1;
        ReadUInt(e, "timein_terval", tracks[id].timein_terval);
    });
    return ZVK_OK;
}

ZVK_RESULT CParamPtzType::Read(TARVIK::CHXml& xml, Record& record, unsigned long channel,
                               unsigned long id)
{
    const std::string name = xml.GetText("root/ptztype");
    if (!name.empty())
        CopyText(record.type_name, name);
    return ZVK_OK;
}

// --- Digital zoom --------------------------------------------------------------------------------

ZVK_RESULT CParamDigitPtz::Read(TARVIK::CHXml& xml, Record& record, unsigned long channel,
                                unsigned long id)
{
    ForEachOnChannel(xml, "root/digitptz", channel, {MissingCh::Skip}, [&](Element* e) {
        ReadUInt(e, "enable", record.enable);
        ReadUInt(e, "multiple", record.multiple);
    });
    return ZVK_OK;
}

ZVK_RESULT CParamDigitPtz::Write(const Written& r, std::string& out, unsigned long channel,
                                 unsigned long id)
{
    std::string doc = kUtf8Head;
    doc += "<digitptz" + A("ch", U(static_cast<uint32_t>(channel))) + A("enable", U(r.enable)) +
           A("multiple", U(r.multiple)) + ">\n";
    doc += "</digitptz>\n";
    doc += "</root>\n";
    out = doc;
    return ZVK_OK;
}

}  // namespace NETSDK
