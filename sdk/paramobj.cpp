#include "paramobj.h"

#include "replycode.h"

#include "chstring.h"
#include "chxml.h"
#include "httpframe.h"
#include "netapp.h"
#include "sdk/params/baseparam.h"
#include "sdk/params/paramability.h"
#include "sdk/params/paramtable.h"

#include <algorithm>
#include <cstring>
#include <ctime>
#include <iterator>
#include <memory>

namespace NETSDK {

namespace {

// Write column: the read path with "?get=" turned into "?set=".
const char kSet[] = "set";

#define ROW(type, read, write, file) {type, read, write, file, nullptr}

// The configuration type table. Write: kSet, an explicit path, or null.
// Export file: a name, "" (fetched, nothing written), or null (no export).
const ConfigTypeEntry kTypes[] = {
    ROW(0, "/cgi/devicemanage.cgi?get=sysinfo", nullptr, ""),
    ROW(1, "/cgi/devicemanage.cgi?get=deviceinfo", kSet, "sys.def"),
    ROW(2, "/cgi/network.cgi?get=time", kSet, ""),
    ROW(3, "/cgi/media.cgi?get=video", kSet, "video.def"),
    ROW(4, "/cgi/media.cgi?get=audio", kSet, "audio.def"),
    ROW(5, "/cgi/media.cgi?get=osd", kSet, "osd.def"),
    ROW(6, "/cgi/media.cgi?get=img", kSet, "img.def"),
    ROW(7, "/cgi/media.cgi?get=mask", kSet, "mask.def"),
    ROW(8, "/cgi/media.cgi?get=roi", kSet, "roi.def"),
    ROW(9, "/cgi/event.cgi?get=motion", kSet, "motion.def"),
    ROW(10, "/cgi/media.cgi?get=awb", kSet, "awb.def"),
    ROW(11, "/cgi/media.cgi?get=awb", kSet, "awb.def"),
    ROW(12, "/cgi/media.cgi?get=ae", kSet, "ae.def"),
    ROW(13, "/cgi/media.cgi?get=isp", kSet, "isp.def"),
    ROW(14, "/cgi/media.cgi?get=isp", kSet, "isp.def"),
    ROW(17, "/cgi/media.cgi?get=stitch", kSet, "stitch.def"),
    ROW(25, "/cgi/network.cgi?get=net", kSet, "net.def"),
    ROW(26, "/cgi/network.cgi?get=ddns", kSet, "ddns.def"),
    ROW(27, "/cgi/network.cgi?get=eth", kSet, "eth.def"),
    ROW(28, "/cgi/network.cgi?get=ntp", kSet, "ntp.def"),
    ROW(29, "/cgi/network.cgi?get=ftp", kSet, "ftp.def"),
    ROW(30, "/cgi/network.cgi?get=smtp", kSet, "smtp.def"),
    ROW(31, "/cgi/network.cgi?get=uart", kSet, "uart.def"),
    ROW(32, "/cgi/network.cgi?get=alarm_center", kSet, "alarmcenter.def"),
    ROW(33, "/cgi/network.cgi?get=nas", kSet, "nas.def"),
    ROW(35, "/cgi/network.cgi?get=oem_eth", kSet, nullptr),
    ROW(36, "/cgi/network.cgi?get=https", kSet, nullptr),
    ROW(37, "/cgi/network.cgi?get=ipfilter", kSet, "ipfilter.def"),
    ROW(38, "/cgi/network.cgi?get=wifiap", kSet, "wifiap.def"),
    ROW(39, "/cgi/network.cgi?get=wifista", kSet, "wifista.def"),
    ROW(50, "/cgi/event.cgi?get=action", kSet, "action.def"),
    ROW(51, "/cgi/event.cgi?get=scheme", kSet, "scheme.def"),
    ROW(52, "/cgi/event.cgi?get=alarm_io", kSet, "io.def"),
    ROW(53, "/cgi/media.cgi?get=awb", kSet, "awb.def"),
    ROW(54, "/cgi/devicemanage.cgi?get=user", "/cgi/devicemanage.cgi?act=user_edit", "user.def"),
    ROW(55, "/cgi/event.cgi?get=scheme", kSet, "scheme.def"),
    ROW(59, "/cgi/event.cgi?get=alarm_do", kSet, "docfg.def"),
    ROW(60, "/cgi/devicemanage.cgi?get=reboot_scheme", kSet, nullptr),
    ROW(75, "/cgi/network.cgi?get=onvif", kSet, "onvif.def"),
    ROW(76, "/cgi/network.cgi?get=rtsp", kSet, "rtsp.def"),
    ROW(78, "/cgi/network.cgi?get=rtp", kSet, "rtp.def"),
    // 79 and 125 have no export of their own (they are not exported).
    ROW(79, "/cgi/network.cgi?get=mobile", kSet, nullptr),
    ROW(80, "/cgi/network.cgi?get=rtmp", kSet, "rtmp.def"),
    ROW(81, "/cgi/network.cgi?get=hik", kSet, "hik.def"),
    ROW(82, "/cgi/network.cgi?get=meari", kSet, "meari.def"),
    // 100 is written and exported only; it has no read request.
    {100, nullptr, "/cgi/ai.cgi?set=perimeter", "perimeter.def", "/cgi/ai.cgi?get=perimeter"},
    ROW(101, "/cgi/ai.cgi?get=perimeter", kSet, "perimeter.def"),
    ROW(102, "/cgi/ai.cgi?get=linecrossing", kSet, "linecrossing.def"),
    ROW(105, "/cgi/ai.cgi?get=perimeterintrusion", kSet, "perimeterintrusion.def"),
    ROW(106, "/cgi/ai.cgi?get=face", kSet, "face.def"),
    ROW(125, "/cgi/ptz.cgi?get=ptz", kSet, nullptr),
    ROW(126, "/cgi/ptz.cgi?get=preset", "/cgi/ptz.cgi?act=preset_add", nullptr),
    ROW(127, "/cgi/ptz.cgi?get=tour", "/cgi/ptz.cgi?act=tour_add", nullptr),
    ROW(128, "/cgi/ptz.cgi?get=track", nullptr, nullptr),
    ROW(136, "/cgi/media.cgi?get=digitptz", kSet, "digitptz.def"),
    ROW(170, "/cgi/storage.cgi?get=sd", nullptr, nullptr),
    ROW(171, "/cgi/event.cgi?act=alarm_voice_file_list", nullptr, nullptr),
    ROW(172, "/cgi/network.cgi?get=onvifex", kSet, "sysinfo.ini"),
    ROW(173, "/cgi/network.cgi?get=mobile_cuid", nullptr, nullptr),
    ROW(174, "/cgi/devicemanage.cgi?get=sysmodule", nullptr, nullptr),
    ROW(175, "/cgi/network.cgi?get=ftp_test", nullptr, nullptr),
    ROW(176, "/cgi/network.cgi?get=smtp_test", nullptr, nullptr),
    ROW(177, "/cgi/devicemanage.cgi?get=resource_monitor", nullptr, nullptr),
    ROW(178, "/cgi/ability.cgi?ability=sys_cap_all", nullptr, nullptr),
    ROW(179, "/cgi/network.cgi?act=user_links", nullptr, nullptr),
    ROW(180, "/cgi/event.cgi?act=https_file_list", nullptr, nullptr),
    ROW(181, "/cgi/storage.cgi?get=nasinfo", nullptr, nullptr),
    ROW(182, "/cgi/ai.cgi?get=faceex", kSet, "face.def"),
    ROW(183, "/cgi/ai.cgi?get=perimeter_def", nullptr, nullptr),
    ROW(184, "/cgi/ai.cgi?get=linecrossing_def", nullptr, nullptr),
    ROW(185, "/cgi/ai.cgi?get=perimeterintrusion_def", nullptr, nullptr),
    ROW(186, "/cgi/ai.cgi?get=face_def", nullptr, nullptr),
    ROW(187, "/cgi/ai.cgi?get=workingstatus", kSet, nullptr),
    ROW(188,
        "/cgi/ability.cgi?ability=max_ai_vg_rule,max_ai_region_rule,max_ai_pv_rule,"
        "max_ai_face_rule",
        nullptr, nullptr),
    ROW(189, "/cgi/event.cgi?act=oem_file_list", nullptr, nullptr),
    ROW(190, "/cgi/ptz.cgi?get=ptz_type", nullptr, nullptr),
    ROW(191, "/cgi/network.cgi?get=wifi_apconnect", nullptr, nullptr),
    ROW(192, "/cgi/network.cgi?get=wifi_scan", nullptr, nullptr),
};

#undef ROW

// The request documents of types 179 and 180.
const char kUserLinkDocument[] =
    "<?xml version=\"1.0\"?><root><userlink  channel=\"0xff\" from=\"0xff\" /></root>";

std::string HttpsFileDocument(unsigned long id)
{
    return "<?xml version=\"1.0\"?><root><file type='" + std::to_string(id) + "' /></root>";
}

long long NowSeconds()
{
    return static_cast<long long>(std::time(nullptr));
}

// The text as a C string would hold it: up to its first zero byte.
std::string UpToZero(const std::string& text)
{
    const std::size_t zero = text.find('\0');
    return zero == std::string::npos ? text : text.substr(0, zero);
}

}  // namespace

const ConfigTypeEntry* FindConfigType(int32_t type)
{
    const ConfigTypeEntry* end = std::end(kTypes);
    const ConfigTypeEntry* it = std::lower_bound(
        std::begin(kTypes), end, type,
        [](const ConfigTypeEntry& e, int32_t t) { return e.type < t; });
    return (it != end && it->type == type) ? it : nullptr;
}

const ConfigTypeEntry* ConfigTypeEntries(std::size_t& count)
{
    count = std::size(kTypes);
    return kTypes;
}

const char* ExportRequestPath(const ConfigTypeEntry& entry)
{
    if (!entry.exportFile)
        return nullptr;
    return entry.exportPath ? entry.exportPath : entry.readPath;
}

CParamObj::CParamObj(ModuleSetup setup) : CNetBase(NET_MODULE_PARAM, std::move(setup)) {}

CParamObj::~CParamObj() = default;

// ---------------------------------------------------------------------------
// Request texts

std::string CParamObj::ReadTarget(int32_t type, unsigned long id, const std::string& authid,
                                  long long seconds)
{
    const ConfigTypeEntry* entry = FindConfigType(type);
    if (!entry || !entry->readPath)
        return std::string();
    std::string data;
    if (type == ZVK_CFG_USER_LINK)
        data = PercentEncode(kUserLinkDocument);
    else if (type == ZVK_CFG_HTTPS_FILE)
        data = PercentEncode(HttpsFileDocument(id));
    else
        data = std::to_string(seconds);
    std::string target = std::string(entry->readPath) + "&data=" + data + "&auth=" + authid;
    if (target.size() > kReadRequestSize - 1)
        return std::string();
    return target;
}

std::string CParamObj::WriteTarget(int32_t type, const std::string& document,
                                   const std::string& authid)
{
    const ConfigTypeEntry* entry = FindConfigType(type);
    if (!entry || !entry->writePath)
        return std::string();
    std::string path;
    if (entry->writePath == kSet) {
        path = entry->readPath;
        const std::size_t get = path.find("?get=");
        if (get == std::string::npos)
            return std::string();
        path.replace(get, 5, "?set=");
    } else {
        path = entry->writePath;
    }
    std::string target = path + "&auth=" + authid + "&data=" + PercentEncode(document);
    if (target.size() > kWriteRequestSize - 1)
        return std::string();
    return target;
}

std::string CParamObj::AbilityTarget(const _ZVK_CAPABILITY_HEAD_S& head, const char* request,
                                     const std::string& authid, long long seconds)
{
    std::string list;
    for (uint16_t code : head.type) {
        if (code == 0)
            continue;
        const char* name = AbilityName(code);
        if (!name)
            return std::string();
        if (!list.empty())
            list += ',';
        list += name;
    }
    const std::string data = request ? PercentEncode(request) : std::to_string(seconds);
    std::string target = "/cgi/ability.cgi?ability=" + list + "&ch=" + std::to_string(head.channel)
                         + "&stream=" + std::to_string(head.stream) + "&data=" + data
                         + "&auth=" + authid;
    if (target.size() > kAbilityRequestSize - 1)
        return std::string();
    return target;
}

std::string CParamObj::ExportTarget(const ConfigTypeEntry& entry, const std::string& authid,
                                    long long seconds)
{
    const char* path = ExportRequestPath(entry);
    if (!path)
        return std::string();
    std::string target = std::string(path) + "&data=" + std::to_string(seconds) + "&auth=" + authid;
    if (target.size() > kReadRequestSize - 1)
        return std::string();
    return target;
}

// ---------------------------------------------------------------------------
// Replies

uint32_t CParamObj::DecodeReply(CBaseParam& codec, const std::string& body, void* record,
                                unsigned long channel, unsigned long id, unsigned long reserved)
{
    TARVIK::CHXml xml;
    if (!xml.LoadFromText(UpToZero(body).c_str()))
        return static_cast<uint32_t>(ZVK_ERR_GENERAL);
    const uint32_t result = codec.OnXmlParse(xml, record, channel, id, reserved);
    // A camera that refuses a read (an expired login, a bad argument)
    // answers with its code alone; the codec finds nothing to read and
    // would report success over an untouched record.
    int32_t code = 0;
    if (result == 0 && ReadReplyCode(xml, code) && code != 0)
        return static_cast<uint32_t>(code);
    return result;
}

int32_t CParamObj::WriteResult(const std::string& body, bool& hasCode)
{
    hasCode = false;
    TARVIK::CHXml xml;
    if (!xml.LoadFromText(UpToZero(body).c_str()) || !xml.GetElement("root/code"))
        return ZVK_ERR_GENERAL;
    hasCode = true;
    int32_t code = 0;
    return ReadReplyCode(xml, code) ? code : ZVK_ERR_GENERAL;
}

int CParamObj::Request(const std::string& target, std::size_t replyLimit, bool keepChannel,
                       HttpReply& reply)
{
    HttpRequest request;
    request.target = target;
    request.replyLimit = replyLimit;
    request.complete = IsCompleteXmlDocument;
    request.sendAttempts = 1;
    request.sendTimeoutMs = 500;
    request.keepChannel = keepChannel;
    return HttpExchange(request, reply);
}

// ---------------------------------------------------------------------------
// Operations

uint32_t CParamObj::GetParam(_ZVK_CONFIG_TYPE_E type, void* record, unsigned long channel,
                             unsigned long id)
{
    try {
        if (!record)
            return static_cast<uint32_t>(ZVK_ERR_GENERAL);
        const std::string authid = GetAuthId();
        if (authid.empty())
            return static_cast<uint32_t>(ZVK_ERR_GENERAL);
        const ConfigTypeEntry* entry = FindConfigType(type);
        if (!entry || !entry->readPath)
            return static_cast<uint32_t>(ZVK_ERR_GENERAL);
        std::unique_ptr<CBaseParam> codec(CreateCodec(type));
        if (!codec)
            return static_cast<uint32_t>(ZVK_ERR_GENERAL);
        const std::string target = ReadTarget(type, id, authid, NowSeconds());
        if (target.empty())
            return static_cast<uint32_t>(ZVK_ERR_GENERAL);
        HttpReply reply;
        const int r = Request(target, kReadReplySize - 1, false, reply);
        if (r != ZVK_OK)
            return static_cast<uint32_t>(r);
        return DecodeReply(*codec, reply.Body(), record, channel, id, 0);
    } catch (...) {
        return static_cast<uint32_t>(ZVK_ERR_EXCEPTION);
    }
}

uint32_t CParamObj::SetParam(_ZVK_CONFIG_TYPE_E type, void* record, unsigned long channel,
                             unsigned long id)
{
    try {
        if (!record)
            return static_cast<uint32_t>(ZVK_ERR_GENERAL);
        const std::string authid = GetAuthId();
        if (authid.empty())
            return static_cast<uint32_t>(ZVK_ERR_GENERAL);
        const ConfigTypeEntry* entry = FindConfigType(type);
        if (!entry || !entry->writePath)
            return static_cast<uint32_t>(ZVK_ERR_GENERAL);
        std::string document;
        {
            std::unique_ptr<CBaseParam> codec(CreateCodec(type));
            if (!codec)
                return static_cast<uint32_t>(ZVK_ERR_GENERAL);
            const uint32_t built = codec->OnXmlSearial(record, document, channel, id);
            if (built != 0)
                return built;
        }
        const std::string target = WriteTarget(type, document, authid);
        if (target.empty())
            return static_cast<uint32_t>(ZVK_ERR_GENERAL);
        HttpReply reply;
        const int r = Request(target, kWriteReplySize - 1, false, reply);
        if (r != ZVK_OK)
            return static_cast<uint32_t>(r);
        bool hasCode = false;
        const int32_t code = WriteResult(reply.Body(), hasCode);
        if (hasCode)
            ResetHeartBeatTimer();
        return static_cast<uint32_t>(code);
    } catch (...) {
        return static_cast<uint32_t>(ZVK_ERR_EXCEPTION);
    }
}

uint32_t CParamObj::GetCapability(_ZVK_CAPABILITY_HEAD_S* head, char* buffer, unsigned long size,
                                  char* request)
{
    try {
        if (!head || !buffer)
            return static_cast<uint32_t>(ZVK_ERR_GENERAL);
        const std::string authid = GetAuthId();
        if (authid.empty())
            return static_cast<uint32_t>(ZVK_ERR_GENERAL);
        const std::string target = AbilityTarget(*head, request, authid, NowSeconds());
        if (target.empty())
            return static_cast<uint32_t>(ZVK_ERR_GENERAL);
        CParamAbility codec;
        HttpReply reply;
        const int r = Request(target, kReadReplySize - 1, false, reply);
        if (r != ZVK_OK)
            return static_cast<uint32_t>(r);
        return DecodeReply(codec, reply.Body(), buffer, head->channel,
                           static_cast<unsigned long>(reinterpret_cast<std::uintptr_t>(head)), size);
    } catch (...) {
        return static_cast<uint32_t>(ZVK_ERR_EXCEPTION);
    }
}

}  // namespace NETSDK
