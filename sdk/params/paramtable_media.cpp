/*
 * Ties each configuration type value listed here to a codec: its class name as text, the bytes of
 * the record it fills and a function that makes one. The rows are constant data, and
 * MediaCodecEntries hands out the array together with its length for a caller to search. No codec
 * exists until a caller runs a row's function, so reading the table allocates nothing.
 */
#include "paramtable_media.h"

#include "paramaction.h"
#include "paramdetect.h"
#include "paramimage.h"
#include "paramosd.h"
#include "paramptz.h"
#include "paramservice.h"
#include "paramvideo.h"
#include "paramwireless.h"

#include <iterator>

namespace NETSDK {

namespace {

// The address of a constructor cannot be taken, so each codec class gets this wrapper. Every
// instance has the same signature and fits one plain function pointer in a row.
template <class Codec>
CBaseParam* Make()
{
    // Each call gives a separate object that the caller owns. The codec is not told which type it
    // serves: the three AWB values all share Make<CParamAWB>.
    return new Codec;
}

// Name and factory come from the same argument and cannot drift apart: CParamFtp gives "CParamFtp"
// and &Make<CParamFtp>. The size is given by hand and must match what that codec fills, times the
// entry count for a list.
#define ROW(type, codec, size) {type, #codec, size, &Make<codec>}

// Sorted by type.
const CodecEntry kEntries[] = {
    ROW(ZVK_CFG_VIDEO, CParamVideo, sizeof(_ZVK_VIDEO_CFG_S)),
    ROW(ZVK_CFG_AUDIO, CParamAudio, sizeof(_ZVK_AUDIO_CFG_S)),
    ROW(ZVK_CFG_OSD, CParamOsd, sizeof(_ZVK_OSD_CFG_S)),
    ROW(ZVK_CFG_IMG, CParamImg, sizeof(_ZVK_IMG_CFG_S)),
    ROW(ZVK_CFG_MASK, CParamMask, sizeof(_ZVK_MASK_CFG_S)),
    ROW(ZVK_CFG_ROI, CParamRoi, sizeof(_ZVK_ROI_CFG_S)),
    ROW(ZVK_CFG_MOTION, CParamMotion, sizeof(_ZVK_MOTION_CFG_S)),
    ROW(ZVK_CFG_AWB, CParamAWB, sizeof(_ZVK_AWB_CFG_S)),
    ROW(ZVK_CFG_AWB_11, CParamAWB, sizeof(_ZVK_AWB_CFG_S)),
    ROW(ZVK_CFG_AE, CParamAE, sizeof(_ZVK_AE_CFG_S)),
    ROW(ZVK_CFG_ISP_13, CParamIsp, sizeof(_ZVK_ISP_CFG_S)),
    ROW(ZVK_CFG_ISP, CParamIsp, sizeof(_ZVK_ISP_CFG_S)),
    ROW(ZVK_CFG_STITCH, CParamStitch, sizeof(_ZVK_STITCH_CFG_S)),
    ROW(ZVK_CFG_DDNS, CParamDdns, sizeof(_ZVK_DDNS_CFG_S)),
    ROW(ZVK_CFG_FTP, CParamFtp, sizeof(_ZVK_FTP_CFG_S)),
    ROW(ZVK_CFG_SMTP, CParamSmtp, sizeof(_ZVK_SMTP_CFG_S)),
    ROW(ZVK_CFG_ALARM_CENTER, CParamAlarmCenter, sizeof(_ZVK_ALARM_CENTER_CFG_S)),
    ROW(ZVK_CFG_NAS, CParamNas, sizeof(_ZVK_NAS_CFG_S)),
    ROW(ZVK_CFG_HTTPS, CParamHttps, sizeof(_ZVK_HTTPS_CFG_S)),
    ROW(ZVK_CFG_WIFI_AP, CParamWifiAP, sizeof(_ZVK_WIFI_AP_MODE_CFG_S)),
    ROW(ZVK_CFG_WIFI_STA, CParamWifiSTA, sizeof(_ZVK_WIFI_STA_MODE_CFG_S)),
    ROW(ZVK_CFG_ACTION, CParamAction, ZVK_MAX_ACTION * sizeof(_ZVK_ACTION_S)),
    ROW(ZVK_CFG_SCHEME, CParamScheme, ZVK_MAX_SCHEME * sizeof(_ZVK_SCHEME_CFG_S)),
    ROW(ZVK_CFG_ALARM_IO, CParamIO, sizeof(_ZVK_DI_CFG_S)),
    ROW(ZVK_CFG_AWB_53, CParamAWB, sizeof(_ZVK_AWB_CFG_S)),
    ROW(ZVK_CFG_SCHEME_55, CParamScheme, ZVK_MAX_SCHEME * sizeof(_ZVK_SCHEME_CFG_S)),
    ROW(ZVK_CFG_ALARM_DO, CParamDoAlarm, sizeof(_ZVK_DO_ALARM_CFG_S)),
    ROW(ZVK_CFG_PTZ, CParamPtz, sizeof(_ZVK_PTZ_CFG_S)),
    ROW(ZVK_CFG_PRESET, CParamPreset, ZVK_MAX_PRESET * sizeof(_ZVK_PRESET_CFG_S)),
    ROW(ZVK_CFG_TOUR, CParamTour, ZVK_MAX_TOUR * sizeof(_ZVK_PTZ_TOUR_S)),
    ROW(ZVK_CFG_TRACK, CParamTrack, ZVK_MAX_TRACK * sizeof(_TRACK_S)),
    ROW(ZVK_CFG_DIGIT_PTZ, CParamDigitPtz, sizeof(_ZVK_DIGIT_PTZ_CFG_S)),
    ROW(ZVK_CFG_STORAGE, CParamStorage, sizeof(_ZVK_STORAGE_CFG_S)),
    ROW(ZVK_CFG_VOICE_FILE, CParamVoiceFile, sizeof(_ZVK_VOICEFILE_CFG_S)),
    ROW(ZVK_CFG_FTP_TEST, CParamFtpTest, sizeof(_ZVK_FTP_TEST_INFO_S)),
    ROW(ZVK_CFG_SMTP_TEST, CParamSmtpTest, sizeof(_ZVK_SMTP_TEST_INFO_S)),
    ROW(ZVK_CFG_HTTPS_FILE, CParamHttpsFile, sizeof(_ZVK_HTTPSFILE_CFG_S)),
    ROW(ZVK_CFG_NAS_INFO, CParamNasInfo, sizeof(_ZVK_NAS_INFO_CFG_S)),
    ROW(ZVK_CFG_PTZ_TYPE, CParamPtzType, sizeof(_ZVK_PTZ_TYPE_S)),
    ROW(ZVK_CFG_WIFI_AP_CONNECT, CParamWifiApConnect, sizeof(_ZVK_WIFI_AP_CONNECT)),
    ROW(ZVK_CFG_WIFI_SCAN, CParamWifiScan, sizeof(_ZVK_WIFI_SCAN)),
};

#undef ROW

}  // namespace

const CodecEntry* MediaCodecEntries(std::size_t& count)
{
    // Taken from the array itself, so an added row is counted without another edit.
    count = std::size(kEntries);
    // The array has static storage: the pointer stays good after the call and must not be deleted.
    return kEntries;
}

}  // namespace NETSDK
