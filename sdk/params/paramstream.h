// Streaming services and outside platforms: ONVIF (types 75 and 172), RTSP
// (76), RTP multicast (78), mobile view (79, 173), RTMP push (80) and the Hik
// (81) and Meari (82) platforms. None of these codecs uses the channel or id.
#pragma once

#include "sdk/params/baseparam.h"
#include "sdk/params/zvkparams.h"

#include <string>

namespace NETSDK {

// "root/onvif"; written with the "GBK" declaration.
VANTREL_PARAM_CODEC(CParamOnvif, _ZVK_PLATFORM_ONVIF_S);
// The identity the camera reports to ONVIF clients ("root/onvif"; "GBK").
VANTREL_PARAM_CODEC(CParamOnvifEx, _ZVK_ONVIFEX_CFG_S);
// "root/rtsp".
VANTREL_PARAM_CODEC(CParamRtsp, _ZVK_RTSP_CFG_S);
// "root/rtp".
VANTREL_PARAM_CODEC(CParamRtp, _ZVK_RTP_CFG_S);
// "root/rtmp" with its "url" children ("GBK"). Both slots report 0 whatever
// happened; a null record reads and writes nothing. A stored address of 1 to
// 6 characters cannot be taken apart: the write throws std::out_of_range,
// which the dispatcher reports as an exception.
VANTREL_PARAM_CODEC(CParamRTMP, _ZVK_PLATFORM_RTMP_S);
// "root/mobile" ("GBK"); only "on" is written.
VANTREL_PARAM_CODEC(CParamMobile, _ZVK_PLATFORM_MOBILE_S);
// "root/hik".
VANTREL_PARAM_CODEC(CParamHik, _ZVK_PLATFORM_HIK_S);
// "root/meari".
VANTREL_PARAM_CODEC(CParamMeari, _ZVK_PLATFORM_MEARI_S);

// The text of "root/cuid"; read only (write slot: 0, nothing written).
class CParamMobileCUID : public CBaseParam
{
public:
    uint32_t OnXmlParse(TARVIK::CHXml& xml, void* record, unsigned long channel, unsigned long id,
                        unsigned long reserved) override;
    uint32_t OnXmlSearial(const void* record, std::string& out, unsigned long channel,
                          unsigned long id) override;
    uint32_t OnXmlParse(TARVIK::CHXml& xml, _ZVK_MOBILE_CUID_CFG_S* record);
};

}  // namespace NETSDK
