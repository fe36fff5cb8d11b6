#include "params_event.h"

#include "paramio.h"
#include "paramsegment.h"

#include <cstring>

namespace NETSDK {

using namespace paramio;

namespace {

// Action and schedule names are counted fields: up to ZVK_NAME_LEN bytes,
// zero-padded, without a terminating zero when full. A longer text is cut on
// a UTF-8 character boundary.
void CopyName(char (&field)[ZVK_NAME_LEN], const std::string& text)
{
    char work[ZVK_NAME_LEN + 1];
    CopyText(work, sizeof work, text.data(), text.size());
    std::memcpy(field, work, ZVK_NAME_LEN);
}

std::string NameText(const char (&field)[ZVK_NAME_LEN])
{
    return XmlEscape(FieldText(field, ZVK_NAME_LEN));
}

// An attribute of a child element of e.
template <class T>
void ReadChild(CHXml& xml, Element* e, const char* child, const char* name, T& field)
{
    const std::string text = xml.GetAttribute(child, name, e);
    if (!text.empty())
        StoreLow(field, CHString::StringToUInt(text, 0));
}

}  // namespace

// --- Alarm actions ---------------------------------------------------------------------

ZVK_RESULT CParamAction::Read(TARVIK::CHXml& xml, Record& actions, unsigned long channel,
                              unsigned long id)
{
    ForEachIndexed(xml, "root/action", "ch", ZVK_MAX_ACTION, [&](uint32_t index, Element* e) {
        _ZVK_ACTION_S& a = actions[index];
        ReadUInt(e, "valid", a.valid);
        CopyName(a.action_name, CHXml::GetAttribute(e, "action_name"));
        ReadUInt(e, "action_type", a.action_type);
        ReadUInt(e, "dev_chn", a.dev_chn);
        ReadUInt(e, "prepare_second", a.prepare_second);
        ReadUInt(e, "action_millisec", a.action_millisec);
        ReadUInt(e, "save_type", a.save_type);
        ReadUInt(e, "ftp_id", a.ftp_id);
        ReadUInt(e, "smtp_id", a.smtp_id);
        ReadUInt(e, "act_mode", a.act_mode);
        // The parameter block is read only from an element that names its
        // type: a block chosen by a type left from an earlier element would
        // make a second reading of the same reply differ from the first.
        std::string type;
        if (!Attr(e, "action_type", type))
            return;
        switch (a.action_type) {
        case 1:
            ReadChild(xml, e, "snap", "num", a.param.snap.num);
            ReadChild(xml, e, "snap", "snap_streamid", a.param.snap.snap_streamid);
            ReadChild(xml, e, "snap", "interval", a.param.snap.interval);
            break;
        case 2:
            ReadChild(xml, e, "record", "streamid", a.param.record.streamid);
            ReadChild(xml, e, "record", "audio", a.param.record.audio);
            ReadChild(xml, e, "record", "timelapse", a.param.record.timelapse);
            ReadChild(xml, e, "record", "prerectime", a.param.record.prerectime);
            ReadChild(xml, e, "record", "timelapse_playfr", a.param.record.timelapse_playfr);
            break;
        case 3:
            ReadChild(xml, e, "ptz", "cmd", a.param.ptz.cmd);
            ReadChild(xml, e, "ptz", "param1", a.param.ptz.param1);
            ReadChild(xml, e, "ptz", "param2", a.param.ptz.param2);
            break;
        case 4:
            ReadChild(xml, e, "do", "status", a.param.alarm_do.status);
            break;
        case 6:
            ReadChild(xml, e, "light", "status", a.param.light.status);
            ReadChild(xml, e, "light", "light_frequency", a.param.light.light_frequency);
            break;
        case 7:
            ReadChild(xml, e, "voice", "num", a.param.voice.num);
            ReadChild(xml, e, "voice", "interval", a.param.voice.interval);
            ReadChild(xml, e, "voice", "fileid", a.param.voice.fileid);
            break;
        default:  // 5 has no parameters; other values are unknown
            break;
        }
    });
    return ZVK_OK;
}

ZVK_RESULT CParamAction::Write(const Written& a, std::string& out, unsigned long channel,
                               unsigned long id)
{
    std::string doc = kUtf8Head;
    doc += "<action" + A("ch", U(static_cast<uint32_t>(channel))) + A("valid", U(a.valid)) +
           A("action_name", NameText(a.action_name)) + A("action_type", U(a.action_type)) +
           A("dev_chn", U(a.dev_chn)) + A("prepare_second", U(a.prepare_second)) +
           A("action_millisec", U(a.action_millisec)) + A("save_type", U(a.save_type)) +
           A("ftp_id", U(a.ftp_id)) + A("smtp_id", U(a.smtp_id)) + A("act_mode", U(a.act_mode)) +
           ">\n";
    switch (a.action_type) {
    case 1:
        doc += "<snap" + A("num", U(a.param.snap.num)) +
               A("snap_streamid", U(a.param.snap.snap_streamid)) +
               A("interval", U(a.param.snap.interval)) + "/>\n";
        break;
    case 2:
        doc += "<record" + A("streamid", U(a.param.record.streamid)) +
               A("audio", U(a.param.record.audio)) + A("timelapse", U(a.param.record.timelapse)) +
               A("prerectime", U(a.param.record.prerectime)) +
               A("timelapse_playfr", U(a.param.record.timelapse_playfr)) + "/>\n";
        break;
    case 3:
        doc += "<ptz" + A("cmd", U(a.param.ptz.cmd)) + A("param1", U(a.param.ptz.param1)) +
               A("param2", U(a.param.ptz.param2)) + "/>\n";
        break;
    case 4:
        doc += "<do" + A("status", U(a.param.alarm_do.status)) + "/>\n";
        break;
    case 6:
        doc += "<light" + A("status", U(a.param.light.status)) +
               A("light_frequency", U(a.param.light.light_frequency)) + "/>\n";
        break;
    case 7:
        doc += "<voice" + A("num", U(a.param.voice.num)) +
               A("interval", U(a.param.voice.interval)) + A("fileid", U(a.param.voice.fileid)) +
               "/>\n";
        break;
    default:
        break;
    }
    doc += "</action>\n";
    doc += "</root>\n";
    out = doc;
    return ZVK_OK;
}

// --- Alarm schedules -------------------------------------------------------------------

ZVK_RESULT CParamScheme::Read(TARVIK::CHXml& xml, Record& schemes, unsigned long channel,
                              unsigned long id)
{
    ForEachIndexed(xml, "root/scheme", "ch", ZVK_MAX_SCHEME, [&](uint32_t index, Element* e) {
        _ZVK_SCHEME_CFG_S& s = schemes[index];
        ReadUInt(e, "on", s.on);
        ReadUInt(e, "type", s.type);
        std::string name;
        if (Attr(e, "name", name))
            CopyName(s.name, name);
        ReadSegments(xml, e, s.segment, ZVK_MAX_SEGMENT);
        ReadActions(xml, e, s.action);
    });
    return ZVK_OK;
}

ZVK_RESULT CParamScheme::Write(const Written& schemes, std::string& out, unsigned long channel,
                               unsigned long id)
{
    std::string doc = kUtf8Head;
    for (int i = 0; i < ZVK_MAX_SCHEME; ++i) {
        const _ZVK_SCHEME_CFG_S& s = schemes[i];
        doc += "<scheme" + A("ch", U(uint32_t(i))) + A("on", U(s.on)) +
               A("name", NameText(s.name)) + A("type", U(s.type)) + ">\n";
        doc += GetActionsXmlstr(s.action);
        doc += GetSegmentXmlstr(s.segment, ZVK_MAX_SEGMENT);
        doc += "</scheme>\n";
    }
    doc += "</root>\n";
    out = doc;
    return ZVK_OK;
}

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

namespace {

}  // namespace

// --- Motion ------------------------------------------------------------------------

ZVK_RESULT CParamMotion::Read(TARVIK::CHXml& xml, Record& record, unsigned long channel,
                              unsigned long id)
{
    ForEachOnChannel(xml, "root/motion", channel, {MissingCh::Skip}, [&](Element* e) {
        ReadUInt(e, "on", record.on);
        ReadUInt(e, "sensitivity", record.sensitivity);
        ReadUInt(e, "threshold", record.threshold);
        ReadUInt(e, "persistent", record.persistent);
        ReadSegments(xml, e, record.segment, ZVK_MAX_SEGMENT);
        ReadActions(xml, e, record.action);
        // The grid: at most its 792 digits are decoded; a shorter text
        // changes only the leading bytes.
        const std::string block = xml.GetText("block", e);
        if (!block.empty()) {
            int digits = static_cast<int>(block.size() < 2 * ZVK_MOTION_BLOCK
                                              ? block.size()
                                              : 2 * ZVK_MOTION_BLOCK);
            CHString::HexStrToByte(block.c_str(), reinterpret_cast<char*>(record.block), digits,
                                   sizeof record.block);
        }
    });
    return ZVK_OK;
}

ZVK_RESULT CParamMotion::Write(const Written& r, std::string& out, unsigned long channel,
                               unsigned long id)
{
    std::string doc = kUtf8Head;
    doc += "<motion" + A("ch", Ch(channel)) + A("on", U(r.on)) +
           A("sensitivity", U(r.sensitivity)) + A("threshold", U(r.threshold)) +
           A("persistent", U(r.persistent)) + ">\n";
    doc += "<block>" +
           CHString::ByteToHexString(reinterpret_cast<const char*>(r.block), sizeof r.block) +
           "</block>\n";
    doc += GetActionsXmlstr(r.action);
    doc += GetSegmentXmlstr(r.segment, ZVK_MAX_SEGMENT);
    doc += "</motion>\n";
    doc += "</root>\n";
    out = doc;
    return ZVK_OK;
}

// --- Alarm input ---------------------------------------------------------------------

ZVK_RESULT CParamIO::Read(TARVIK::CHXml& xml, Record& record, unsigned long channel,
                          unsigned long id)
{
    ForEachOnChannel(xml, "root/di", channel, {MissingCh::Skip}, [&](Element* e) {
        ReadUInt(e, "on", record.on);
        ReadUInt(e, "type", record.type);
        ReadUInt(e, "persistent", record.persistent);
        ReadSegments(xml, e, record.segment, ZVK_MAX_SEGMENT);
        ReadActions(xml, e, record.action);
    });
    return ZVK_OK;
}

ZVK_RESULT CParamIO::Write(const Written& r, std::string& out, unsigned long channel,
                           unsigned long id)
{
    std::string doc = kUtf8Head;
    doc += "<di" + A("ch", Ch(channel)) + A("type", U(r.type)) + A("on", U(r.on)) +
           A("persistent", U(r.persistent)) + ">\n";
    doc += GetActionsXmlstr(r.action);
    doc += GetSegmentXmlstr(r.segment, ZVK_MAX_SEGMENT);
    doc += "</di>\n";
    doc += "</root>\n";
    out = doc;
    return ZVK_OK;
}

// --- Alarm output ----------------------------------------------------------------------

ZVK_RESULT CParamDoAlarm::Read(TARVIK::CHXml& xml, Record& record, unsigned long channel,
                               unsigned long id)
{
    ForEachOnChannel(xml, "root/docfg", channel, {MissingCh::Skip},
                     [&](Element* e) { ReadUInt(e, "type", record.type); });
    return ZVK_OK;
}

ZVK_RESULT CParamDoAlarm::Write(const Written& r, std::string& out, unsigned long channel,
                                unsigned long id)
{
    std::string doc = kUtf8Head;
    doc += "<docfg" + A("ch", Ch(channel)) + A("type", U(r.type)) + ">\n";
    doc += "</docfg>\n";
    doc += "</root>\n";
    out = doc;
    return ZVK_OK;
}

#undef ALWAYS_ZERO_FORWARD

}  // namespace NETSDK
