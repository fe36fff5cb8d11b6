#include "params_event.h"

#include "paramfields.h"
#include "paramio.h"
#include "paramsegment.h"

#include <cstring>

namespace NETSDK {

using namespace paramio;
using fields::Field;

// --- Alarm actions ---------------------------------------------------------------------

// A read fills every action the camera numbers by "ch"; a write sends one,
// numbered by the request's channel. Action and schedule names are counted
// fields: up to ZVK_NAME_LEN bytes, zero-padded, without a terminating zero
// when full; a longer text is cut on a UTF-8 character boundary.
//
// The parameter block of an action is the child element its type names. It
// is read only from an element that names its type: a block chosen by a type
// left from an earlier element would make a second reading of the same reply
// differ from the first. Type 5 has no parameters; other values are unknown.
namespace action {
using R = _ZVK_ACTION_S;
constexpr Field kType = VANTREL_FIELD(action_type, UInt, U);
constexpr Field kAction[] = {
    VANTREL_REQUEST("ch", Channel),
    VANTREL_FIELD(valid, UInt, U),
    VANTREL_FIELD(action_name, NameAlways, Name),
    kType,
    VANTREL_FIELDS(UInt, U, dev_chn, prepare_second, action_millisec, save_type, ftp_id, smtp_id,
                   act_mode),
};
constexpr Field kSnap[] = {VANTREL_PART_FIELDS(param.snap, UInt, U, num, snap_streamid, interval)};
constexpr Field kRecord[] = {VANTREL_PART_FIELDS(param.record, UInt, U, streamid, audio, timelapse,
                                                 prerectime, timelapse_playfr)};
constexpr Field kPtz[] = {VANTREL_PART_FIELDS(param.ptz, UInt, U, cmd, param1, param2)};
constexpr Field kDo[] = {VANTREL_PART_FIELDS(param.alarm_do, UInt, U, status)};
constexpr Field kLight[] = {VANTREL_PART_FIELDS(param.light, UInt, U, status, light_frequency)};
constexpr Field kVoice[] = {VANTREL_PART_FIELDS(param.voice, UInt, U, num, interval, fileid)};
// A parameter block: a child of the action, there for one action type.
constexpr fields::ElementDecl Block(fields::ElementDecl e, uint32_t type)
{
    return When(EntryOf(e, sizeof(R)), kType, type);
}
constexpr fields::ElementDecl kElements[] = {
    EntryOf(List(Elem("action", "root/action", kAction, ">\n", "</action>\n"), ZVK_MAX_ACTION,
                 "ch", fields::Entries::One),
            sizeof(R)),
    Block(Elem("snap", "snap", kSnap, "/>\n", "", 0), 1),
    Block(Elem("record", "record", kRecord, "/>\n", "", 0), 2),
    Block(Elem("ptz", "ptz", kPtz, "/>\n", "", 0), 3),
    Block(Elem("do", "do", kDo, "/>\n", "", 0), 4),
    Block(Elem("light", "light", kLight, "/>\n", "", 0), 6),
    Block(Elem("voice", "voice", kVoice, "/>\n", "", 0), 7),
};
}  // namespace action
VANTREL_CODEC_TABLE(CParamAction, kUtf8Head, action::kElements, "</root>\n")

// --- Alarm schedules -------------------------------------------------------------------

// Schedules are numbered by "ch"; a write sends all of them.
VANTREL_CODEC_ELEMENT(
    CParamScheme, _ZVK_SCHEME_CFG_S, kUtf8Head, "</root>\n",
    Hooked(EntryOf(List(Elem("scheme", "root/scheme", kFields, ">\n", "</scheme>\n"),
                        ZVK_MAX_SCHEME, "ch"),
                   sizeof(R)),
           ReadSchedule<R>, WriteSchedule<R>),
    VANTREL_REQUEST("ch", Index),
    VANTREL_FIELD(on, UInt, U),
    VANTREL_FIELD(name, Name, Name),
    VANTREL_FIELD(type, UInt, U))

// --- Voice files -------------------------------------------------------------------------

ZVK_RESULT CParamVoiceFile::Read(TARVIK::CHXml& xml, Record& record, unsigned long channel,
                                 unsigned long id)
{
    ForEachChild(xml, nullptr, "root/file", ZVK_MAX_VOICE_FILE, [&](int i, Element* e) {
        if (ReadText(e, "name", record.file[i].name))
            record.file[i].used = 1;
    });
    return ZVK_OK;
}

// --- Motion ------------------------------------------------------------------------

namespace motion {
using R = _ZVK_MOTION_CFG_S;
constexpr Field kMotion[] = {
    VANTREL_REQUEST("ch", Channel),
    VANTREL_FIELDS(UInt, U, on, sensitivity, threshold, persistent),
};

// Whether text is the codec's text of the n bytes at bytes (two upper-case
// hexadecimal digits each, CHString::ByteToHexString), without making it.
bool IsHexOf(const std::string& text, const uint8_t* bytes, std::size_t n)
{
    static const char digits[] = "0123456789ABCDEF";
    if (text.size() != 2 * n)
        return false;
    for (std::size_t i = 0; i < n; ++i)
        if (text[2 * i] != digits[bytes[i] >> 4] || text[2 * i + 1] != digits[bytes[i] & 0x0F])
            return false;
    return true;
}

// The grid, as hexadecimal text: at most its 792 digits are decoded; a
// shorter text changes only the leading bytes.
void ReadMotion(CHXml& xml, Element* e, void* record, uint32_t k)
{
    R& r = *static_cast<R*>(record);
    ReadSchedule<R>(xml, e, record, k);
    const std::string block = xml.GetText("block", e);
    if (!block.empty()) {
        int digits = static_cast<int>(block.size() < 2 * ZVK_MOTION_BLOCK ? block.size()
                                                                          : 2 * ZVK_MOTION_BLOCK);
        CHString::HexStrToByte(block.c_str(), reinterpret_cast<char*>(r.block), digits,
                               sizeof r.block);
        // A grid the camera wrote as the codec writes it needs no text; a
        // shorter one gave the leading cells alone.
        if (IsHexOf(block, r.block, sizeof r.block))
            keep::Stated(keep::Of(r.block));
        else if (digits < 2 * ZVK_MOTION_BLOCK)
            keep::NotePart(keep::Of(r.block), block);
        else
            keep::Note(keep::Of(r.block), block);
    }
}

void WriteMotion(const void* record, uint32_t k, std::string& out)
{
    const R& r = *static_cast<const R*>(record);
    out += "<block>" +
           K(r.block, CHString::ByteToHexString(reinterpret_cast<const char*>(r.block),
                                                sizeof r.block)) +
           "</block>\n";
    WriteSchedule<R>(record, k, out);
}

constexpr fields::ElementDecl kElements[] = {
    Hooked(OnChannel(Elem("motion", "root/motion", kMotion, ">\n", "</motion>\n"),
                     {MissingCh::Skip}),
           ReadMotion, WriteMotion),
};
}  // namespace motion
VANTREL_CODEC_TABLE(CParamMotion, kUtf8Head, motion::kElements, "</root>\n")

// --- Alarm input ---------------------------------------------------------------------

VANTREL_CODEC_ELEMENT(
    CParamIO, _ZVK_DI_CFG_S, kUtf8Head, "</root>\n",
    Hooked(OnChannel(Elem("di", "root/di", kFields, ">\n", "</di>\n"), {MissingCh::Skip}),
           ReadSchedule<R>, WriteSchedule<R>),
    VANTREL_REQUEST("ch", Channel),
    VANTREL_FIELDS(UInt, U, type, on, persistent))

// --- Alarm output ----------------------------------------------------------------------

VANTREL_CODEC_ELEMENT(
    CParamDoAlarm, _ZVK_DO_ALARM_CFG_S, kUtf8Head, "</root>\n",
    OnChannel(Elem("docfg", "root/docfg", kFields, ">\n", "</docfg>\n"), {MissingCh::Skip}),
    VANTREL_REQUEST("ch", Channel),
    VANTREL_FIELD(type, UInt, U))

}  // namespace NETSDK
