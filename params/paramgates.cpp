/*
 * Decides which configuration pages a camera shows. GateInputsOf gathers the camera's records into
 * one GateInputs, and each row of kGates pairs its pages with a rule that is given only that copy.
 * The tab positions are counted from kGroupOfPage, which is filled from the page list, so moving a
 * row there moves the place a page returns to.
 */
#include "paramgates.h"

#include "fennick/deviceobject.h"
#include "fennick/hcommon.h"

#include <cstring>

namespace params {

namespace {

template <std::size_t N>
QString FieldText(const char (&field)[N])
{
    // qstrnlen stops at the first zero byte or after N bytes, so a field filled to its end without
    // a terminator is not read past.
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

// Indexes into GateInputs::ai in the order of abilities 300 to 303: kAiFace is 2 and reads the
// answer to 302.
enum Ai
{
    kAiVg,
    kAiRegion,
    kAiFace,
    kAiPv,
};

// The lambda captures nothing, which is what lets it convert to the plain function pointer in
// GateRow::rule.
#define ANSWERED(field) [](const GateInputs& in) { return Answered(in, in.cap.field); }

// Each page's group, in the order of the page list.
constexpr Group kGroupOfPage[] = {
#define VANTREL_PAGE(page, group, ...) Group::group,
#include "parampagelist.h"
#undef VANTREL_PAGE
};
// int(page) is used as an index into the array, so it needs one entry per enumerator in the same
// order; this checks the count.
static_assert(sizeof kGroupOfPage / sizeof kGroupOfPage[0] == kPageCount, "one group per page");

// A gated page goes back where the tab creates it: its place among its
// group's pages in the page list.
constexpr GatePage InPlace(Page page)
{
    // Https has seven TimeNetwork pages before it, Network to Uart, so its place is 7; DeviceInfo
    // belongs to another group and adds nothing.
    int place = 0;
    for (int i = 0; i < int(page); ++i)
        place += kGroupOfPage[i] == kGroupOfPage[int(page)] ? 1 : 0;
    return GatePage{page, place};
}

// A gated page that goes back after every page of its group (an index no
// tab reaches: the tab widget appends it).
constexpr GatePage AtGroupEnd(Page page)
{
    // The Ptz group has four pages, so DigitalZoom gets 4, one beyond the last index, 3, that a
    // full group uses.
    int count = 0;
    for (const Group group : kGroupOfPage)
        count += group == kGroupOfPage[int(page)] ? 1 : 0;
    return GatePage{page, count};
}

}  // namespace

GateInputs GateInputsOf(DeviceObject& camera)
{
    GateInputs in;
    // Holding one pointer means all three records come from the same cache object, which stays
    // alive while they are copied.
    const std::shared_ptr<const LoginCache> cache = camera.Cache();
    in.cap = cache->sysCap;
    in.sys = cache->sysInfo;
    in.machineType = FieldText(cache->sysModule.machine_type);
    for (int i = 0; i < 4; ++i) {
        int32_t value = 0;
        int count = 0;
        // A failed query leaves the 0 that ai started with, and the four rules reading ai turn 0
        // into Hide, not Keep.
        if (camera.GetAbilityEx(300 + i, 0, 0, 0, &value, &count) == ZVK_OK)
            in.ai[i] = value;
    }
    _ZVK_EVENT_DEVICE_INFO_EX search;
    // Zeroed so that SoftwareVer reads as an empty text if the call fills nothing in.
    std::memset(&search, 0, sizeof search);
    camera.GetSearchInfo(&search);
    in.firmware = FieldText(search.SoftwareVer);
    return in;
}

// Row order matters for MobileView, which two rows name: ShowMobile comes after ShowMobiled, so
// its Show or Hide is the later decision, while its Keep leaves the machine-type rule's result
// standing.
const GateRow kGates[kGateCount] = {
    {"ShowRs485", {InPlace(Page::Uart)}, 1, [](const GateInputs& in) { return Of(in.sys.rs485 != 0); }},
    {"ShowHttps", {InPlace(Page::Https)}, 1, ANSWERED(sys_cap_https)},
    {"ShowPdVd", {InPlace(Page::Smart)}, 1, [](const GateInputs& in) { return Of(in.ai[kAiPv] != 0); }},
    {"ShowLcd", {InPlace(Page::Lcd)}, 1, [](const GateInputs& in) { return Of(in.ai[kAiVg] != 0); }},
    {"ShowPid", {InPlace(Page::Pid)}, 1, [](const GateInputs& in) { return Of(in.ai[kAiRegion] != 0); }},
    {"ShowFace", {InPlace(Page::Face)}, 1, [](const GateInputs& in) { return Of(in.ai[kAiFace] != 0); }},
    {"ShowMobiled", {InPlace(Page::MobileView)}, 1,
     [](const GateInputs& in) { return Of(!in.machineType.contains(QLatin1String("KXR-31"))); }},
    {"ShowNas", {InPlace(Page::Nas)}, 1,
     [](const GateInputs& in) {
         // The last term hides the page only when the camera answered without sys_cap_nas; with no
         // answer the other three terms decide. A set flag does not outweigh them: hwplatform 29
         // still gives Hide.
         return Of(!in.machineType.contains(QLatin1String("KXM")) && !in.machineType.contains(QLatin1String("KXR"))
                   && in.sys.hwplatform != 29 && !(in.cap.valid && !in.cap.sys_cap_nas));
     }},
    {"ShowMeari", {InPlace(Page::Meari)}, 1,
     [](const GateInputs& in) { return Of(HasMeari(in.sys, in.cap)); }},
    {"ShowMotion", {InPlace(Page::Motion)}, 1, ANSWERED(sys_cap_vmotion)},
    {"ShowDdns", {InPlace(Page::Ddns)}, 1, ANSWERED(sys_cap_ddns)},
    {"ShowRtp", {InPlace(Page::Rtp)}, 1, ANSWERED(sys_cap_rtp)},
    {"ShowFtp", {InPlace(Page::Ftp)}, 1, ANSWERED(sys_cap_ftp)},
    {"ShowSmtp", {InPlace(Page::Smtp)}, 1, ANSWERED(sys_cap_smtp)},
    {"ShowRtsp", {InPlace(Page::Rtsp)}, 1, ANSWERED(sys_cap_rtsp)},
    {"ShowRtmp", {InPlace(Page::Rtmp)}, 1, ANSWERED(sys_cap_rtmp)},
    {"ShowHik", {InPlace(Page::Hik)}, 1, ANSWERED(sys_cap_hik)},
    {"ShowOnvif", {InPlace(Page::Onvif)}, 1, ANSWERED(sys_cap_onvif)},
    {"ShowMobile", {InPlace(Page::MobileView)}, 1, ANSWERED(sys_cap_mobile)},
    {"ShowStitch", {InPlace(Page::Stitch)}, 1, ANSWERED(sys_cap_stitchcfg)},
    // Put back after the pages that follow it at construction.
    {"ShowDigitalZoom", {AtGroupEnd(Page::DigitalZoom)}, 1,
     [](const GateInputs& in) { return Of(in.cap.sys_cap_digitptz != 0); }},
    {"ShowSpecialPreset", {InPlace(Page::SpecialPreset)}, 1,
     [](const GateInputs& in) { return Of(in.sys.externaltype != 0); }},
    {"ShowIpFilter", {InPlace(Page::IpFiltering)}, 1, ANSWERED(sys_cap_ip_filter)},
    // Both pages with one decision; a camera that did not answer loses them.
    {"ShowWifi", {InPlace(Page::WifiAp), InPlace(Page::Wifi)}, 2,
     [](const GateInputs& in) {
         // A set flag is not enough: both pages stay hidden when IsSupportWifi turns the firmware
         // text down.
         return Of(in.cap.valid && in.cap.sys_cap_wifi && HCommon::IsSupportWifi(in.firmware));
     }},
    {"ShowSDCard", {InPlace(Page::Sd)}, 1,
     [](const GateInputs& in) {
         // Gives the same result as ANSWERED(sys_cap_sdcard), written out in full.
         if (!in.cap.valid)
             return GateDecision::Keep;
         return Of(in.cap.sys_cap_sdcard != 0);
     }},
};

#undef ANSWERED

}  // namespace params
