#include "paramgates.h"

#include "fennick/deviceobject.h"
#include "fennick/hcommon.h"

#include <cstring>

namespace params {

namespace {

template <std::size_t N>
QString FieldText(const char (&field)[N])
{
    return QString::fromUtf8(field, int(qstrnlen(field, N)));
}

GateDecision Of(bool shown)
{
    return shown ? GateDecision::Show : GateDecision::Hide;
}

// A capability flag that counts only when the camera answered the
// capability query.
GateDecision Answered(const GateInputs& in, uint8_t flag)
{
    if (!in.cap.valid)
        return GateDecision::Keep;
    return Of(flag != 0);
}

enum Ai
{
    kAiVg,
    kAiRegion,
    kAiFace,
    kAiPv,
};

#define ANSWERED(field) [](const GateInputs& in) { return Answered(in, in.cap.field); }

}  // namespace

GateInputs GateInputsOf(DeviceObject& camera)
{
    GateInputs in;
    const std::shared_ptr<const LoginCache> cache = camera.Cache();
    in.cap = cache->sysCap;
    in.sys = cache->sysInfo;
    in.machineType = FieldText(cache->sysModule.machine_type);
    for (int i = 0; i < 4; ++i) {
        int32_t value = 0;
        int count = 0;
        if (camera.GetAbilityEx(300 + i, 0, 0, 0, &value, &count) == ZVK_OK)
            in.ai[i] = value;
    }
    _ZVK_EVENT_DEVICE_INFO_EX search;
    std::memset(&search, 0, sizeof search);
    camera.GetSearchInfo(&search);
    in.firmware = FieldText(search.SoftwareVer);
    return in;
}

const GateRow kGates[kGateCount] = {
    {"ShowRs485", {{Page::Uart, 6}}, 1, [](const GateInputs& in) { return Of(in.sys.rs485 != 0); }},
    {"ShowHttps", {{Page::Https, 7}}, 1, ANSWERED(sys_cap_https)},
    {"ShowPdVd", {{Page::Smart, 2}}, 1, [](const GateInputs& in) { return Of(in.ai[kAiPv] != 0); }},
    {"ShowLcd", {{Page::Lcd, 3}}, 1, [](const GateInputs& in) { return Of(in.ai[kAiVg] != 0); }},
    {"ShowPid", {{Page::Pid, 4}}, 1, [](const GateInputs& in) { return Of(in.ai[kAiRegion] != 0); }},
    {"ShowFace", {{Page::Face, 5}}, 1, [](const GateInputs& in) { return Of(in.ai[kAiFace] != 0); }},
    {"ShowMobiled", {{Page::MobileView, 4}}, 1,
     [](const GateInputs& in) { return Of(!in.machineType.contains(QLatin1String("KXR-31"))); }},
    {"ShowNas", {{Page::Nas, 2}}, 1,
     [](const GateInputs& in) {
         return Of(!in.machineType.contains(QLatin1String("KXM")) && !in.machineType.contains(QLatin1String("KXR"))
                   && in.sys.hwplatform != 29 && !(in.cap.valid && !in.cap.sys_cap_nas));
     }},
    {"ShowMeari", {{Page::Meari, 6}}, 1,
     [](const GateInputs& in) { return Of(HasMeari(in.sys, in.cap)); }},
    {"ShowMotion", {{Page::Motion, 0}}, 1, ANSWERED(sys_cap_vmotion)},
    {"ShowDdns", {{Page::Ddns, 3}}, 1, ANSWERED(sys_cap_ddns)},
    {"ShowRtp", {{Page::Rtp, 2}}, 1, ANSWERED(sys_cap_rtp)},
    {"ShowFtp", {{Page::Ftp, 1}}, 1, ANSWERED(sys_cap_ftp)},
    {"ShowSmtp", {{Page::Smtp, 4}}, 1, ANSWERED(sys_cap_smtp)},
    {"ShowRtsp", {{Page::Rtsp, 1}}, 1, ANSWERED(sys_cap_rtsp)},
    {"ShowRtmp", {{Page::Rtmp, 3}}, 1, ANSWERED(sys_cap_rtmp)},
    {"ShowHik", {{Page::Hik, 5}}, 1, ANSWERED(sys_cap_hik)},
    {"ShowOnvif", {{Page::Onvif, 0}}, 1, ANSWERED(sys_cap_onvif)},
    {"ShowMobile", {{Page::MobileView, 4}}, 1, ANSWERED(sys_cap_mobile)},
    {"ShowStitch", {{Page::Stitch, 6}}, 1, ANSWERED(sys_cap_stitchcfg)},
    // Put back after the pages that follow it at construction.
    {"ShowDigitalZoom", {{Page::DigitalZoom, 6}}, 1,
     [](const GateInputs& in) { return Of(in.cap.sys_cap_digitptz != 0); }},
    {"ShowSpecialPreset", {{Page::SpecialPreset, 3}}, 1,
     [](const GateInputs& in) { return Of(in.sys.externaltype != 0); }},
    {"ShowIpFilter", {{Page::IpFiltering, 8}}, 1, ANSWERED(sys_cap_ip_filter)},
    // Both pages with one decision; a camera that did not answer loses them.
    {"ShowWifi", {{Page::WifiAp, 9}, {Page::Wifi, 10}}, 2,
     [](const GateInputs& in) {
         return Of(in.cap.valid && in.cap.sys_cap_wifi && HCommon::IsSupportWifi(in.firmware));
     }},
    {"ShowSDCard", {{Page::Sd, 0}}, 1,
     [](const GateInputs& in) {
         if (!in.cap.valid)
             return GateDecision::Keep;
         return Of(in.cap.sys_cap_sdcard != 0);
     }},
};

#undef ANSWERED

}  // namespace params
