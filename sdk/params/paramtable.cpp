#include "paramtable.h"

#include "paramai.h"
#include "paramnetwork.h"
#include "paramstream.h"
#include "paramsys.h"
#include "paramtable_media.h"
#include "paramtime.h"
#include "paramuser.h"

#include <algorithm>
#include <iterator>

namespace NETSDK {

namespace {

template <class Codec>
CBaseParam* Make()
{
    return new Codec;
}

#define ROW(type, codec, record) {type, #codec, sizeof(record), &Make<codec>}

// Sorted by type.
const CodecEntry kEntries[] = {
    ROW(ZVK_CFG_SYSINFO, CParamSys, _ZVK_SYS_INFO_S),
    ROW(ZVK_CFG_DEVICEINFO, CParamDeviceInfo, _ZVK_DEVICE_S),
    ROW(ZVK_CFG_TIME, CParamTime, _ZVK_TIME_S),
    ROW(ZVK_CFG_NET, CParamNet, _ZVK_NET_CFG_S),
    ROW(ZVK_CFG_ETH, CParamEth, _ZVK_ETH_CFG_S),
    ROW(ZVK_CFG_NTP, CParamNtp, _ZVK_NTP_CFG_S),
    ROW(ZVK_CFG_UART, CParamUart, _ZVK_UART_CFG_S),
    ROW(ZVK_CFG_OEM_ETH, CParamOemEth, _ZVK_OEM_ETH_CFG_S),
    ROW(ZVK_CFG_IPFILTER, CParamIpFilter, _ZVK_IPFILTER_CFG_S),
    ROW(ZVK_CFG_USER, CParamUser, _ZVK_USER_CFG_S),
    ROW(ZVK_CFG_REBOOT_SCHEME, CParamRebootScheme, _ZVK_REBOOT_SCHEME_CFG_S),
    ROW(ZVK_CFG_ONVIF, CParamOnvif, _ZVK_PLATFORM_ONVIF_S),
    ROW(ZVK_CFG_RTSP, CParamRtsp, _ZVK_RTSP_CFG_S),
    ROW(ZVK_CFG_RTP, CParamRtp, _ZVK_RTP_CFG_S),
    ROW(ZVK_CFG_MOBILE, CParamMobile, _ZVK_PLATFORM_MOBILE_S),
    ROW(ZVK_CFG_RTMP, CParamRTMP, _ZVK_PLATFORM_RTMP_S),
    ROW(ZVK_CFG_HIK, CParamHik, _ZVK_PLATFORM_HIK_S),
    ROW(ZVK_CFG_MEARI, CParamMeari, _ZVK_PLATFORM_MEARI_S),
    ROW(ZVK_CFG_PERIMETER_100, CParamPerimeter, _ZVK_AI_PERIMETER_S),
    ROW(ZVK_CFG_PERIMETER, CParamPerimeter, _ZVK_AI_PERIMETER_S),
    ROW(ZVK_CFG_LINECROSSING, CParamLineCrossing, _ZVK_AI_LINE_CROSSING_S),
    ROW(ZVK_CFG_PERIMETER_INTRUSION, CParamPerimeterIntrusion, _ZVK_AI_PERIMETER_INTRUSION_S),
    ROW(ZVK_CFG_FACE, CParamFace, _ZVK_AI_FACE_S),
    ROW(ZVK_CFG_ONVIFEX, CParamOnvifEx, _ZVK_ONVIFEX_CFG_S),
    ROW(ZVK_CFG_MOBILE_CUID, CParamMobileCUID, _ZVK_MOBILE_CUID_CFG_S),
    ROW(ZVK_CFG_SYSMODULE, CParamSysModule, _ZVK_SYSMODULE_INFO_S),
    ROW(ZVK_CFG_RESOURCE_MONITOR, CParamResourceMonitor, _ZVK_RESOURCE_MONITOR_INFO_S),
    ROW(ZVK_CFG_SYS_CAPABILITY, CParamSysCapability, _ZVK_CAPABILITY_SYS_MODULE_S),
    ROW(ZVK_CFG_USER_LINK, CParamUserLink, _ZVK_USER_LINK_S),
    ROW(ZVK_CFG_FACE_EX, CParamFace, _ZVK_AI_FACE_S),
    ROW(ZVK_CFG_PERIMETER_DEF, CParamPerimeter, _ZVK_AI_PERIMETER_S),
    ROW(ZVK_CFG_LINECROSSING_DEF, CParamLineCrossing, _ZVK_AI_LINE_CROSSING_S),
    ROW(ZVK_CFG_PERIMETER_INTRUSION_DEF, CParamPerimeterIntrusion, _ZVK_AI_PERIMETER_INTRUSION_S),
    ROW(ZVK_CFG_FACE_DEF, CParamFace, _ZVK_AI_FACE_S),
    ROW(ZVK_CFG_AI_WORKING_STATUS, CParamWorkingStatus, _ZVK_AI_MODULE_STATUS_INFO_S),
    ROW(ZVK_CFG_AI_AREA_RULE_NUM, CParamAiAreaRuleNum, _ZVK_AI_AREA_RULE_NUM_S),
    ROW(ZVK_CFG_OEM_FILES, CParamOemFiles, _ZVK_OEMFILES_CFG_S),
};

#undef ROW

// The entry of the type in a table sorted by type, or null.
const CodecEntry* Search(const CodecEntry* begin, std::size_t count, int32_t type)
{
    const CodecEntry* end = begin + count;
    const CodecEntry* it = std::lower_bound(
        begin, end, type, [](const CodecEntry& e, int32_t t) { return e.type < t; });
    return (it != end && it->type == type) ? it : nullptr;
}

}  // namespace

const CodecEntry* FindCodec(int32_t type)
{
    if (const CodecEntry* e = Search(kEntries, std::size(kEntries), type))
        return e;
    std::size_t count = 0;
    const CodecEntry* media = MediaCodecEntries(count);
    return Search(media, count, type);
}

CBaseParam* CreateCodec(int32_t type)
{
    const CodecEntry* e = FindCodec(type);
    return e ? e->create() : nullptr;
}

std::size_t CodecRecordSize(int32_t type)
{
    const CodecEntry* e = FindCodec(type);
    return e ? e->recordSize : 0;
}

const CodecEntry* CodecEntries(std::size_t& count)
{
    count = std::size(kEntries);
    return kEntries;
}

}  // namespace NETSDK
