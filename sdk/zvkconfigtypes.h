// The configuration types of ZVKNET_GetParam / ZVKNET_SetParam: one row per
// type, the only place where a type is described.
//
// VANTREL_ZVK_CONFIG_TYPES(X) calls X once per type, in ascending type order:
//
//   X(type, record, entries, writes, codec, read, write, exportFile, exportRequest,
//     noElement, keep)
//
//   type           the _ZVK_CONFIG_TYPE_E value
//   record         the record the codec fills and writes (sdk/params/zvkparams*.h)
//   entries        1: a read fills one record; N: a read fills an array of N
//                  records (the caller zeroes it first)
//   writes         WHOLE: a write sends the record (or the whole array);
//                  ENTRY: a write sends one entry of the array
//   codec          the codec class (sdk/params), one object per request; its
//                  base names the result its untyped slots report
//   read           CGI path of a read, or nullptr: the type is not read
//   write          CGI path of a write, or nullptr: the type is not written
//   exportFile     file an export writes, "" fetched without a file, nullptr
//                  not exported
//   exportRequest  request of an export when it is not the read path, else nullptr
//   noElement      what a reply holding no element of the type (an empty root,
//                  a code of 0 alone) gives:
//                  FAILS  a failed read: the type's record is written back by a
//                         form, which must never take blanks for the camera's
//                         values (DECISIONS 10);
//                  READS  a good read, as the type's codec says: the record
//                         keeps what the caller handed in, or takes the
//                         defaults the codec gives a value the camera does
//                         not state (rule counts of 4, a share of no
//                         capacity, an empty mobile id); the type is only
//                         read, and a camera that does not state it is
//                         answered so. A reply of elements that are not the
//                         type's is still a failed read;
//                  LIST   a list the camera may hold none of: an empty list,
//                         whatever else the reply holds;
//                  UNSTATED  a good read that leaves the record as handed in
//                         (a camera that does not state its AI working
//                         state); a write of it then sends only what the
//                         caller changed, never the blanks it was not told
//   keep           what a read keeps of the camera's own texts for the
//                  writes that follow (sdk/params/paramkeep.h):
//                  KEEP     the camera's text of each value the codec reads:
//                           a write is the codec's document, with the
//                           camera's text wherever the caller left the
//                           value as read;
//                           (a write of one entry of a list, the entry of the
//                           read its codec names: CBaseParam::WrittenEntry);
//                  NOKEEP   nothing: the type is not written, or its write
//                           sends one entry of a list that does not tell which
//                           entry of the read it is (DECISIONS 16)
//
// The SDK expands the list into its dispatch table (sdk/params/paramtable.cpp)
// and the typed access of the application into ConfigRecord<T>
// (sdk/zvkconfig.hpp). Adding a type is adding its row here (and its codec).
#pragma once

#define VANTREL_ZVK_CONFIG_TYPES(X) \
    X(ZVK_CFG_SYSINFO, _ZVK_SYS_INFO_S, 1, WHOLE, CParamSys, "/cgi/devicemanage.cgi?get=sysinfo", nullptr, "", nullptr, READS, NOKEEP) \
    X(ZVK_CFG_DEVICEINFO, _ZVK_DEVICE_S, 1, WHOLE, CParamDeviceInfo, "/cgi/devicemanage.cgi?get=deviceinfo", "/cgi/devicemanage.cgi?set=deviceinfo", "sys.def", nullptr, FAILS, KEEP) \
    X(ZVK_CFG_TIME, _ZVK_TIME_S, 1, WHOLE, CParamTime, "/cgi/network.cgi?get=time", "/cgi/network.cgi?set=time", "", nullptr, FAILS, KEEP) \
    X(ZVK_CFG_VIDEO, _ZVK_VIDEO_CFG_S, 1, WHOLE, CParamVideo, "/cgi/media.cgi?get=video", "/cgi/media.cgi?set=video", "video.def", nullptr, FAILS, KEEP) \
    X(ZVK_CFG_AUDIO, _ZVK_AUDIO_CFG_S, 1, WHOLE, CParamAudio, "/cgi/media.cgi?get=audio", "/cgi/media.cgi?set=audio", "audio.def", nullptr, FAILS, KEEP) \
    X(ZVK_CFG_OSD, _ZVK_OSD_CFG_S, 1, WHOLE, CParamOsd, "/cgi/media.cgi?get=osd", "/cgi/media.cgi?set=osd", "osd.def", nullptr, FAILS, KEEP) \
    X(ZVK_CFG_IMG, _ZVK_IMG_CFG_S, 1, WHOLE, CParamImg, "/cgi/media.cgi?get=img", "/cgi/media.cgi?set=img", "img.def", nullptr, FAILS, KEEP) \
    X(ZVK_CFG_MASK, _ZVK_MASK_CFG_S, 1, WHOLE, CParamMask, "/cgi/media.cgi?get=mask", "/cgi/media.cgi?set=mask", "mask.def", nullptr, FAILS, KEEP) \
    X(ZVK_CFG_ROI, _ZVK_ROI_CFG_S, 1, WHOLE, CParamRoi, "/cgi/media.cgi?get=roi", "/cgi/media.cgi?set=roi", "roi.def", nullptr, FAILS, KEEP) \
    X(ZVK_CFG_MOTION, _ZVK_MOTION_CFG_S, 1, WHOLE, CParamMotion, "/cgi/event.cgi?get=motion", "/cgi/event.cgi?set=motion", "motion.def", nullptr, FAILS, KEEP) \
    X(ZVK_CFG_AWB, _ZVK_AWB_CFG_S, 1, WHOLE, CParamAWB, "/cgi/media.cgi?get=awb", "/cgi/media.cgi?set=awb", "awb.def", nullptr, FAILS, KEEP) \
    X(ZVK_CFG_AWB_11, _ZVK_AWB_CFG_S, 1, WHOLE, CParamAWB, "/cgi/media.cgi?get=awb", "/cgi/media.cgi?set=awb", "awb.def", nullptr, FAILS, KEEP) \
    X(ZVK_CFG_AE, _ZVK_AE_CFG_S, 1, WHOLE, CParamAE, "/cgi/media.cgi?get=ae", "/cgi/media.cgi?set=ae", "ae.def", nullptr, FAILS, KEEP) \
    X(ZVK_CFG_ISP_13, _ZVK_ISP_CFG_S, 1, WHOLE, CParamIsp, "/cgi/media.cgi?get=isp", "/cgi/media.cgi?set=isp", "isp.def", nullptr, FAILS, KEEP) \
    X(ZVK_CFG_ISP, _ZVK_ISP_CFG_S, 1, WHOLE, CParamIsp, "/cgi/media.cgi?get=isp", "/cgi/media.cgi?set=isp", "isp.def", nullptr, FAILS, KEEP) \
    X(ZVK_CFG_STITCH, _ZVK_STITCH_CFG_S, 1, WHOLE, CParamStitch, "/cgi/media.cgi?get=stitch", "/cgi/media.cgi?set=stitch", "stitch.def", nullptr, FAILS, KEEP) \
    X(ZVK_CFG_NET, _ZVK_NET_CFG_S, 1, WHOLE, CParamNet, "/cgi/network.cgi?get=net", "/cgi/network.cgi?set=net", "net.def", nullptr, FAILS, KEEP) \
    X(ZVK_CFG_DDNS, _ZVK_DDNS_CFG_S, 1, WHOLE, CParamDdns, "/cgi/network.cgi?get=ddns", "/cgi/network.cgi?set=ddns", "ddns.def", nullptr, FAILS, KEEP) \
    X(ZVK_CFG_ETH, _ZVK_ETH_CFG_S, 1, WHOLE, CParamEth, "/cgi/network.cgi?get=eth", "/cgi/network.cgi?set=eth", "eth.def", nullptr, FAILS, KEEP) \
    X(ZVK_CFG_NTP, _ZVK_NTP_CFG_S, 1, WHOLE, CParamNtp, "/cgi/network.cgi?get=ntp", "/cgi/network.cgi?set=ntp", "ntp.def", nullptr, FAILS, KEEP) \
    X(ZVK_CFG_FTP, _ZVK_FTP_CFG_S, 1, WHOLE, CParamFtp, "/cgi/network.cgi?get=ftp", "/cgi/network.cgi?set=ftp", "ftp.def", nullptr, FAILS, KEEP) \
    X(ZVK_CFG_SMTP, _ZVK_SMTP_CFG_S, 1, WHOLE, CParamSmtp, "/cgi/network.cgi?get=smtp", "/cgi/network.cgi?set=smtp", "smtp.def", nullptr, FAILS, KEEP) \
    X(ZVK_CFG_UART, _ZVK_UART_CFG_S, 1, WHOLE, CParamUart, "/cgi/network.cgi?get=uart", "/cgi/network.cgi?set=uart", "uart.def", nullptr, FAILS, KEEP) \
    X(ZVK_CFG_ALARM_CENTER, _ZVK_ALARM_CENTER_CFG_S, 1, WHOLE, CParamAlarmCenter, "/cgi/network.cgi?get=alarm_center", "/cgi/network.cgi?set=alarm_center", "alarmcenter.def", nullptr, FAILS, KEEP) \
    X(ZVK_CFG_NAS, _ZVK_NAS_CFG_S, 1, WHOLE, CParamNas, "/cgi/network.cgi?get=nas", "/cgi/network.cgi?set=nas", "nas.def", nullptr, FAILS, KEEP) \
    X(ZVK_CFG_OEM_ETH, _ZVK_OEM_ETH_CFG_S, 1, WHOLE, CParamOemEth, "/cgi/network.cgi?get=oem_eth", "/cgi/network.cgi?set=oem_eth", nullptr, nullptr, FAILS, KEEP) \
    X(ZVK_CFG_HTTPS, _ZVK_HTTPS_CFG_S, 1, WHOLE, CParamHttps, "/cgi/network.cgi?get=https", "/cgi/network.cgi?set=https", nullptr, nullptr, FAILS, KEEP) \
    X(ZVK_CFG_IPFILTER, _ZVK_IPFILTER_CFG_S, 1, WHOLE, CParamIpFilter, "/cgi/network.cgi?get=ipfilter", "/cgi/network.cgi?set=ipfilter", "ipfilter.def", nullptr, FAILS, KEEP) \
    X(ZVK_CFG_WIFI_AP, _ZVK_WIFI_AP_MODE_CFG_S, 1, WHOLE, CParamWifiAP, "/cgi/network.cgi?get=wifiap", "/cgi/network.cgi?set=wifiap", "wifiap.def", nullptr, FAILS, KEEP) \
    X(ZVK_CFG_WIFI_STA, _ZVK_WIFI_STA_MODE_CFG_S, 1, WHOLE, CParamWifiSTA, "/cgi/network.cgi?get=wifista", "/cgi/network.cgi?set=wifista", "wifista.def", nullptr, FAILS, KEEP) \
    X(ZVK_CFG_ACTION, _ZVK_ACTION_S, ZVK_MAX_ACTION, ENTRY, CParamAction, "/cgi/event.cgi?get=action", "/cgi/event.cgi?set=action", "action.def", nullptr, FAILS, KEEP) \
    X(ZVK_CFG_SCHEME, _ZVK_SCHEME_CFG_S, ZVK_MAX_SCHEME, WHOLE, CParamScheme, "/cgi/event.cgi?get=scheme", "/cgi/event.cgi?set=scheme", "scheme.def", nullptr, FAILS, KEEP) \
    X(ZVK_CFG_ALARM_IO, _ZVK_DI_CFG_S, 1, WHOLE, CParamIO, "/cgi/event.cgi?get=alarm_io", "/cgi/event.cgi?set=alarm_io", "io.def", nullptr, FAILS, KEEP) \
    X(ZVK_CFG_AWB_53, _ZVK_AWB_CFG_S, 1, WHOLE, CParamAWB, "/cgi/media.cgi?get=awb", "/cgi/media.cgi?set=awb", "awb.def", nullptr, FAILS, KEEP) \
    X(ZVK_CFG_USER, _ZVK_USER_CFG_S, 1, WHOLE, CParamUser, "/cgi/devicemanage.cgi?get=user", "/cgi/devicemanage.cgi?act=user_edit", "user.def", nullptr, FAILS, NOKEEP) \
    X(ZVK_CFG_SCHEME_55, _ZVK_SCHEME_CFG_S, ZVK_MAX_SCHEME, WHOLE, CParamScheme, "/cgi/event.cgi?get=scheme", "/cgi/event.cgi?set=scheme", "scheme.def", nullptr, FAILS, KEEP) \
    X(ZVK_CFG_ALARM_DO, _ZVK_DO_ALARM_CFG_S, 1, WHOLE, CParamDoAlarm, "/cgi/event.cgi?get=alarm_do", "/cgi/event.cgi?set=alarm_do", "docfg.def", nullptr, FAILS, KEEP) \
    X(ZVK_CFG_REBOOT_SCHEME, _ZVK_REBOOT_SCHEME_CFG_S, 1, WHOLE, CParamRebootScheme, "/cgi/devicemanage.cgi?get=reboot_scheme", "/cgi/devicemanage.cgi?set=reboot_scheme", nullptr, nullptr, FAILS, KEEP) \
    X(ZVK_CFG_ONVIF, _ZVK_PLATFORM_ONVIF_S, 1, WHOLE, CParamOnvif, "/cgi/network.cgi?get=onvif", "/cgi/network.cgi?set=onvif", "onvif.def", nullptr, FAILS, KEEP) \
    X(ZVK_CFG_RTSP, _ZVK_RTSP_CFG_S, 1, WHOLE, CParamRtsp, "/cgi/network.cgi?get=rtsp", "/cgi/network.cgi?set=rtsp", "rtsp.def", nullptr, FAILS, KEEP) \
    X(ZVK_CFG_RTP, _ZVK_RTP_CFG_S, 1, WHOLE, CParamRtp, "/cgi/network.cgi?get=rtp", "/cgi/network.cgi?set=rtp", "rtp.def", nullptr, FAILS, KEEP) \
    X(ZVK_CFG_MOBILE, _ZVK_PLATFORM_MOBILE_S, 1, WHOLE, CParamMobile, "/cgi/network.cgi?get=mobile", "/cgi/network.cgi?set=mobile", nullptr, nullptr, FAILS, KEEP) \
    X(ZVK_CFG_RTMP, _ZVK_PLATFORM_RTMP_S, 1, WHOLE, CParamRTMP, "/cgi/network.cgi?get=rtmp", "/cgi/network.cgi?set=rtmp", "rtmp.def", nullptr, FAILS, KEEP) \
    X(ZVK_CFG_HIK, _ZVK_PLATFORM_HIK_S, 1, WHOLE, CParamHik, "/cgi/network.cgi?get=hik", "/cgi/network.cgi?set=hik", "hik.def", nullptr, FAILS, KEEP) \
    X(ZVK_CFG_MEARI, _ZVK_PLATFORM_MEARI_S, 1, WHOLE, CParamMeari, "/cgi/network.cgi?get=meari", "/cgi/network.cgi?set=meari", "meari.def", nullptr, FAILS, KEEP) \
    X(ZVK_CFG_PERIMETER_100, _ZVK_AI_PERIMETER_S, 1, WHOLE, CParamPerimeter, nullptr, "/cgi/ai.cgi?set=perimeter", "perimeter.def", "/cgi/ai.cgi?get=perimeter", FAILS, KEEP) \
    X(ZVK_CFG_PERIMETER, _ZVK_AI_PERIMETER_S, 1, WHOLE, CParamPerimeter, "/cgi/ai.cgi?get=perimeter", "/cgi/ai.cgi?set=perimeter", "perimeter.def", nullptr, FAILS, KEEP) \
    X(ZVK_CFG_LINECROSSING, _ZVK_AI_LINE_CROSSING_S, 1, WHOLE, CParamLineCrossing, "/cgi/ai.cgi?get=linecrossing", "/cgi/ai.cgi?set=linecrossing", "linecrossing.def", nullptr, FAILS, KEEP) \
    X(ZVK_CFG_PERIMETER_INTRUSION, _ZVK_AI_PERIMETER_INTRUSION_S, 1, WHOLE, CParamPerimeterIntrusion, "/cgi/ai.cgi?get=perimeterintrusion", "/cgi/ai.cgi?set=perimeterintrusion", "perimeterintrusion.def", nullptr, FAILS, KEEP) \
    X(ZVK_CFG_FACE, _ZVK_AI_FACE_S, 1, WHOLE, CParamFace, "/cgi/ai.cgi?get=face", "/cgi/ai.cgi?set=face", "face.def", nullptr, FAILS, KEEP) \
    X(ZVK_CFG_PTZ, _ZVK_PTZ_CFG_S, 1, WHOLE, CParamPtz, "/cgi/ptz.cgi?get=ptz", "/cgi/ptz.cgi?set=ptz", nullptr, nullptr, FAILS, KEEP) \
    X(ZVK_CFG_PRESET, _ZVK_PRESET_CFG_S, ZVK_MAX_PRESET, ENTRY, CParamPreset, "/cgi/ptz.cgi?get=preset", "/cgi/ptz.cgi?act=preset_add", nullptr, nullptr, LIST, NOKEEP) \
    X(ZVK_CFG_TOUR, _ZVK_PTZ_TOUR_S, ZVK_MAX_TOUR, ENTRY, CParamTour, "/cgi/ptz.cgi?get=tour", "/cgi/ptz.cgi?act=tour_add", nullptr, nullptr, LIST, NOKEEP) \
    X(ZVK_CFG_TRACK, _TRACK_S, ZVK_MAX_TRACK, WHOLE, CParamTrack, "/cgi/ptz.cgi?get=track", nullptr, nullptr, nullptr, LIST, NOKEEP) \
    X(ZVK_CFG_DIGIT_PTZ, _ZVK_DIGIT_PTZ_CFG_S, 1, WHOLE, CParamDigitPtz, "/cgi/media.cgi?get=digitptz", "/cgi/media.cgi?set=digitptz", "digitptz.def", nullptr, FAILS, KEEP) \
    X(ZVK_CFG_STORAGE, _ZVK_STORAGE_CFG_S, 1, WHOLE, CParamStorage, "/cgi/storage.cgi?get=sd", nullptr, nullptr, nullptr, READS, NOKEEP) \
    X(ZVK_CFG_VOICE_FILE, _ZVK_VOICEFILE_CFG_S, 1, WHOLE, CParamVoiceFile, "/cgi/event.cgi?act=alarm_voice_file_list", nullptr, nullptr, nullptr, LIST, NOKEEP) \
    X(ZVK_CFG_ONVIFEX, _ZVK_ONVIFEX_CFG_S, 1, WHOLE, CParamOnvifEx, "/cgi/network.cgi?get=onvifex", "/cgi/network.cgi?set=onvifex", "sysinfo.ini", nullptr, FAILS, KEEP) \
    X(ZVK_CFG_MOBILE_CUID, _ZVK_MOBILE_CUID_CFG_S, 1, WHOLE, CParamMobileCUID, "/cgi/network.cgi?get=mobile_cuid", nullptr, nullptr, nullptr, READS, NOKEEP) \
    X(ZVK_CFG_SYSMODULE, _ZVK_SYSMODULE_INFO_S, 1, WHOLE, CParamSysModule, "/cgi/devicemanage.cgi?get=sysmodule", nullptr, nullptr, nullptr, READS, NOKEEP) \
    X(ZVK_CFG_FTP_TEST, _ZVK_FTP_TEST_INFO_S, 1, WHOLE, CParamFtpTest, "/cgi/network.cgi?get=ftp_test", nullptr, nullptr, nullptr, READS, NOKEEP) \
    X(ZVK_CFG_SMTP_TEST, _ZVK_SMTP_TEST_INFO_S, 1, WHOLE, CParamSmtpTest, "/cgi/network.cgi?get=smtp_test", nullptr, nullptr, nullptr, READS, NOKEEP) \
    X(ZVK_CFG_RESOURCE_MONITOR, _ZVK_RESOURCE_MONITOR_INFO_S, 1, WHOLE, CParamResourceMonitor, "/cgi/devicemanage.cgi?get=resource_monitor", nullptr, nullptr, nullptr, READS, NOKEEP) \
    X(ZVK_CFG_SYS_CAPABILITY, _ZVK_CAPABILITY_SYS_MODULE_S, 1, WHOLE, CParamSysCapability, "/cgi/ability.cgi?ability=sys_cap_all", nullptr, nullptr, nullptr, READS, NOKEEP) \
    X(ZVK_CFG_USER_LINK, _ZVK_USER_LINK_S, 1, WHOLE, CParamUserLink, "/cgi/network.cgi?act=user_links", nullptr, nullptr, nullptr, READS, NOKEEP) \
    X(ZVK_CFG_HTTPS_FILE, _ZVK_HTTPSFILE_CFG_S, 1, WHOLE, CParamHttpsFile, "/cgi/event.cgi?act=https_file_list", nullptr, nullptr, nullptr, LIST, NOKEEP) \
    X(ZVK_CFG_NAS_INFO, _ZVK_NAS_INFO_CFG_S, 1, WHOLE, CParamNasInfo, "/cgi/storage.cgi?get=nasinfo", nullptr, nullptr, nullptr, READS, NOKEEP) \
    X(ZVK_CFG_FACE_EX, _ZVK_AI_FACE_S, 1, WHOLE, CParamFace, "/cgi/ai.cgi?get=faceex", "/cgi/ai.cgi?set=faceex", "face.def", nullptr, FAILS, KEEP) \
    X(ZVK_CFG_PERIMETER_DEF, _ZVK_AI_PERIMETER_S, 1, WHOLE, CParamPerimeter, "/cgi/ai.cgi?get=perimeter_def", nullptr, nullptr, nullptr, READS, NOKEEP) \
    X(ZVK_CFG_LINECROSSING_DEF, _ZVK_AI_LINE_CROSSING_S, 1, WHOLE, CParamLineCrossing, "/cgi/ai.cgi?get=linecrossing_def", nullptr, nullptr, nullptr, READS, NOKEEP) \
    X(ZVK_CFG_PERIMETER_INTRUSION_DEF, _ZVK_AI_PERIMETER_INTRUSION_S, 1, WHOLE, CParamPerimeterIntrusion, "/cgi/ai.cgi?get=perimeterintrusion_def", nullptr, nullptr, nullptr, READS, NOKEEP) \
    X(ZVK_CFG_FACE_DEF, _ZVK_AI_FACE_S, 1, WHOLE, CParamFace, "/cgi/ai.cgi?get=face_def", nullptr, nullptr, nullptr, READS, NOKEEP) \
    X(ZVK_CFG_AI_WORKING_STATUS, _ZVK_AI_MODULE_STATUS_INFO_S, 1, WHOLE, CParamWorkingStatus, "/cgi/ai.cgi?get=workingstatus", "/cgi/ai.cgi?set=workingstatus", nullptr, nullptr, UNSTATED, KEEP) \
    X(ZVK_CFG_AI_AREA_RULE_NUM, _ZVK_AI_AREA_RULE_NUM_S, 1, WHOLE, CParamAiAreaRuleNum, "/cgi/ability.cgi?ability=max_ai_vg_rule,max_ai_region_rule,max_ai_pv_rule,max_ai_face_rule", nullptr, nullptr, nullptr, READS, NOKEEP) \
    X(ZVK_CFG_OEM_FILES, _ZVK_OEMFILES_CFG_S, 1, WHOLE, CParamOemFiles, "/cgi/event.cgi?act=oem_file_list", nullptr, nullptr, nullptr, LIST, NOKEEP) \
    X(ZVK_CFG_PTZ_TYPE, _ZVK_PTZ_TYPE_S, 1, WHOLE, CParamPtzType, "/cgi/ptz.cgi?get=ptz_type", nullptr, nullptr, nullptr, READS, NOKEEP) \
    X(ZVK_CFG_WIFI_AP_CONNECT, _ZVK_WIFI_AP_CONNECT, 1, WHOLE, CParamWifiApConnect, "/cgi/network.cgi?get=wifi_apconnect", nullptr, nullptr, nullptr, LIST, NOKEEP) \
    X(ZVK_CFG_WIFI_SCAN, _ZVK_WIFI_SCAN, 1, WHOLE, CParamWifiScan, "/cgi/network.cgi?get=wifi_scan", nullptr, nullptr, nullptr, LIST, NOKEEP)
