#include "params_ptz.h"

#include "paramfields.h"
#include "paramio.h"

namespace NETSDK {

using namespace paramio;

// --- Settings ------------------------------------------------------------------------------

// Every "ptz" element of the reply is read (the last value of an attribute
// wins); the write names channel 0. The watch time goes in milliseconds and
// is kept in seconds.
VANTREL_CODEC_ELEMENT(
    CParamPtz, _ZVK_PTZ_CFG_S, kUtf8Head, "</root>\n",
    Every(Elem("ptz", "root/ptz", kFields, "/>")),
    VANTREL_CONST("ch", "0"),
    VANTREL_FIELDS(UInt, U, address, protocol, uart_no, watchenable, watchaction),
    VANTREL_FIELD(watchtime, Millis, Millis),
    VANTREL_FIELDS(UInt, U, watchactiontype, poweractiontype, poweraction, sensortype, powertime,
                   zoompos, panpos, tiltpos, memoryoperatetype, memoryoperate, autotrackenable,
                   targetlostreturntime))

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

// A read fills every tour the camera numbers by "id" (its id is not read)
// with its points by position, and marks a tour with a point valid; a write
// sends one tour, with the points in use.
namespace tour {
using R = _ZVK_PTZ_TOUR_S;
constexpr fields::Field kTour[] = {VANTREL_FIELD(id, None, U)};

void ReadPoints(CHXml& xml, Element* e, void* record, uint32_t k)
{
    R& t = static_cast<R*>(record)[k];
    const int read = ForEachChild(xml, e, "point", ZVK_MAX_TOUR_POINT, [&](int j, Element* p) {
        ReadInt(p, "used", t.points[j].used);
        ReadInt(p, "preset_index", t.points[j].preset_index);
        ReadInt(p, "timein_terval", t.points[j].timein_terval);
    });
    if (read > 0)
        t.valid = 1;
}

void WritePoints(const void* record, uint32_t k, std::string& out)
{
    for (const _ZVK_TOUR_POINT_S& p : static_cast<const R*>(record)[k].points)
        if (p.used)
            out += "<point" + A("used", "1") + A("preset_index", U(p.preset_index)) +
                   A("timein_terval", U(p.timein_terval)) + "/>";
}

constexpr fields::ElementDecl kElements[] = {
    Hooked(EntryOf(List(Elem("tour", "root/tour", kTour, ">", "</tour>"), ZVK_MAX_TOUR, "id",
                        fields::Entries::One),
                   sizeof(R)),
           ReadPoints, WritePoints),
};
}  // namespace tour
VANTREL_CODEC_TABLE(CParamTour, kUtf8Head, tour::kElements, "</root>")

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

VANTREL_CODEC_ELEMENT(
    CParamDigitPtz, _ZVK_DIGIT_PTZ_CFG_S, kUtf8Head, "</root>\n",
    OnChannel(Elem("digitptz", "root/digitptz", kFields, ">\n", "</digitptz>\n"),
              {MissingCh::Skip}),
    VANTREL_REQUEST("ch", Channel),
    VANTREL_FIELDS(UInt, U, enable, multiple))

}  // namespace NETSDK
