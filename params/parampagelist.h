// The page list of the configuration tab: one row per page, in creation
// order (group by group, and within a group in the order of its tabs), each
// row under the header of its form. Everything the program and its tests
// know of the pages comes from here (parampages.h).
//
// Each page is two lines: the header of its form, then its row. This file
// is read more than once and has no include guard; whoever reads it
// defines VANTREL_PAGE(page, group, title, reinsertTitle, form, keyStage,
// leaves), and parampages.h defines VANTREL_PAGE_FORM(header), which names
// <QtGlobal> (already read: nothing) in every reading but the one at the
// top of parampages.cpp, where it names the form's header. (A conditional
// #include would not do: lupdate follows every #include it can read,
// whatever the conditions around it, and would file the forms' texts under
// params::Page; it does not follow a computed one.)
//
//   page           the Page enumerator
//   group          the Group whose tab widget holds the page
//   title          the tab's title at creation, QT_TRANSLATE_NOOP in the
//                  context "FormTabParam" (translated when shown)
//   reinsertTitle  the title a capability gate puts it back with
//                  (paramgates.h), or nullptr: the same
//   form           the ParamForm class that is the page, built with
//                  (parent, controller) when the page is first shown
//   keyStage       when the page is handed the selected camera's key: stage
//                  0 first, then 1, 2 and 3; pages of one stage in row order
//   leaves         what the page ends itself when it is left
//                  (ParamForm::Leave): None, Preview (a live preview) or
//                  Stops (a background poller, test or sound); descriptive,
//                  for tests and tools
//
// A new page: docs/DEVELOPING.md, "A new page: the checklist".

#include VANTREL_PAGE_FORM("formparamdeviceinfo.h")
VANTREL_PAGE(DeviceInfo, Information, QT_TRANSLATE_NOOP("FormTabParam", "Information"), nullptr, FormParamDeviceInfo, 0, None)

#include VANTREL_PAGE_FORM("formparamnetwork.h")
VANTREL_PAGE(Network, TimeNetwork, QT_TRANSLATE_NOOP("FormTabParam", "IP Address"), nullptr, FormParamNetwork, 0, None)
#include VANTREL_PAGE_FORM("formparamport.h")
VANTREL_PAGE(Port, TimeNetwork, QT_TRANSLATE_NOOP("FormTabParam", "Ports"), nullptr, FormParamPort, 0, None)
#include VANTREL_PAGE_FORM("formparamdate.h")
VANTREL_PAGE(Date, TimeNetwork, QT_TRANSLATE_NOOP("FormTabParam", "Date and Time"), nullptr, FormParamDate, 0, None)
#include VANTREL_PAGE_FORM("formparamddns.h")
VANTREL_PAGE(Ddns, TimeNetwork, QT_TRANSLATE_NOOP("FormTabParam", "DDNS"), nullptr, FormParamDdns, 0, None)
#include VANTREL_PAGE_FORM("formparamsmtp.h")
VANTREL_PAGE(Smtp, TimeNetwork, QT_TRANSLATE_NOOP("FormTabParam", "SMTP"), nullptr, FormParamSmtp, 0, Stops)
#include VANTREL_PAGE_FORM("formparamalarmcenter.h")
VANTREL_PAGE(AlarmCenter, TimeNetwork, QT_TRANSLATE_NOOP("FormTabParam", "AlarmCenter"), nullptr, FormParamAlarmCenter, 0, None)
#include VANTREL_PAGE_FORM("formparamuart.h")
VANTREL_PAGE(Uart, TimeNetwork, QT_TRANSLATE_NOOP("FormTabParam", "RS485"), nullptr, FormParamUart, 0, None)
#include VANTREL_PAGE_FORM("formparamhttps.h")
VANTREL_PAGE(Https, TimeNetwork, QT_TRANSLATE_NOOP("FormTabParam", "HTTPS"), nullptr, FormParamHttps, 0, None)
#include VANTREL_PAGE_FORM("formparamipfiltering.h")
VANTREL_PAGE(IpFiltering, TimeNetwork, QT_TRANSLATE_NOOP("FormTabParam", "IP Address Filtering"), nullptr, FormParamIpFiltering, 0, None)
#include VANTREL_PAGE_FORM("formparamwifiap.h")
VANTREL_PAGE(WifiAp, TimeNetwork, QT_TRANSLATE_NOOP("FormTabParam", "WIFIAP"), nullptr, FormParamWifiAp, 0, Stops)
#include VANTREL_PAGE_FORM("formparamwifi.h")
VANTREL_PAGE(Wifi, TimeNetwork, QT_TRANSLATE_NOOP("FormTabParam", "WIFI"), nullptr, FormParamWifi, 0, Stops)

#include VANTREL_PAGE_FORM("formparamvideo.h")
VANTREL_PAGE(Video, Media, QT_TRANSLATE_NOOP("FormTabParam", "Video Setup"), nullptr, FormParamVideo, 0, None)
#include VANTREL_PAGE_FORM("formparamimg.h")
VANTREL_PAGE(Img, Media, QT_TRANSLATE_NOOP("FormTabParam", "Image Setup"), nullptr, FormParamImg, 0, Preview)
#include VANTREL_PAGE_FORM("formparamaudio.h")
VANTREL_PAGE(Audio, Media, QT_TRANSLATE_NOOP("FormTabParam", "Audio Setup"), nullptr, FormParamAudio, 0, None)
#include VANTREL_PAGE_FORM("formparamosd.h")
VANTREL_PAGE(Osd, Media, QT_TRANSLATE_NOOP("FormTabParam", "OSD"), nullptr, FormParamOsd, 0, Preview)
#include VANTREL_PAGE_FORM("formparammask.h")
VANTREL_PAGE(Mask, Media, QT_TRANSLATE_NOOP("FormTabParam", "Privacy Mask"), nullptr, FormParamMask, 0, Preview)
#include VANTREL_PAGE_FORM("formparamroi.h")
VANTREL_PAGE(Roi, Media, QT_TRANSLATE_NOOP("FormTabParam", "ROI"), nullptr, FormParamRoi, 0, Preview)
#include VANTREL_PAGE_FORM("formparamstitch.h")
VANTREL_PAGE(Stitch, Media, QT_TRANSLATE_NOOP("FormTabParam", "Stitch"), nullptr, FormParamStitch, 0, Preview)

#include VANTREL_PAGE_FORM("formparamtrigger.h")
VANTREL_PAGE(Trigger, Trigger, QT_TRANSLATE_NOOP("FormTabParam", "Trigger"), nullptr, FormParamTrigger, 2, Stops)

#include VANTREL_PAGE_FORM("formparamschedule.h")
VANTREL_PAGE(Schedule, Schedule, QT_TRANSLATE_NOOP("FormTabParam", "Schedule Setup"), nullptr, FormParamSchedule, 2, None)

#include VANTREL_PAGE_FORM("formparammotion.h")
VANTREL_PAGE(Motion, Alarm, QT_TRANSLATE_NOOP("FormTabParam", "Motion Detection"), nullptr, FormParamMotion, 2, None)
#include VANTREL_PAGE_FORM("formparamio.h")
VANTREL_PAGE(IO, Alarm, QT_TRANSLATE_NOOP("FormTabParam", "Digital I/O Alarm"), nullptr, FormParamIO, 2, None)
#include VANTREL_PAGE_FORM("formparamsmart.h")
VANTREL_PAGE(Smart, Alarm, QT_TRANSLATE_NOOP("FormTabParam", "Human Vehicle"), QT_TRANSLATE_NOOP("FormTabParam", "Human Vehicle Detection"), FormParamSmart, 2, None)
#include VANTREL_PAGE_FORM("formparamlcd.h")
VANTREL_PAGE(Lcd, Alarm, QT_TRANSLATE_NOOP("FormTabParam", "Cross Line Detection"), nullptr, FormParamLcd, 2, None)
#include VANTREL_PAGE_FORM("formparampid.h")
VANTREL_PAGE(Pid, Alarm, QT_TRANSLATE_NOOP("FormTabParam", "Perimeter Protection"), nullptr, FormParamPid, 2, None)
#include VANTREL_PAGE_FORM("formparamface.h")
VANTREL_PAGE(Face, Alarm, QT_TRANSLATE_NOOP("FormTabParam", "Face Detection"), nullptr, FormParamFace, 2, None)

#include VANTREL_PAGE_FORM("formparamonvif.h")
VANTREL_PAGE(Onvif, Platform, QT_TRANSLATE_NOOP("FormTabParam", "ONVIF"), nullptr, FormParamOnvif, 1, None)
#include VANTREL_PAGE_FORM("formparamrtsp.h")
VANTREL_PAGE(Rtsp, Platform, QT_TRANSLATE_NOOP("FormTabParam", "RTSP"), nullptr, FormParamRtsp, 1, None)
#include VANTREL_PAGE_FORM("formparamrtp.h")
VANTREL_PAGE(Rtp, Platform, QT_TRANSLATE_NOOP("FormTabParam", "RTP"), nullptr, FormParamRtp, 1, None)
#include VANTREL_PAGE_FORM("formparamrtmp.h")
VANTREL_PAGE(Rtmp, Platform, QT_TRANSLATE_NOOP("FormTabParam", "RTMP"), nullptr, FormParamRtmp, 1, None)
#include VANTREL_PAGE_FORM("formparammobileview.h")
VANTREL_PAGE(MobileView, Platform, QT_TRANSLATE_NOOP("FormTabParam", "P2P Mobile View"), QT_TRANSLATE_NOOP("FormTabParam", "Mobile View"), FormParamMobileView, 1, Stops)
#include VANTREL_PAGE_FORM("formparamplatform.h")
VANTREL_PAGE(Hik, Platform, QT_TRANSLATE_NOOP("FormTabParam", "HIK"), nullptr, FormParamHik, 1, None)
#include VANTREL_PAGE_FORM("formparamplatform.h")
VANTREL_PAGE(Meari, Platform, QT_TRANSLATE_NOOP("FormTabParam", "MEARI"), nullptr, FormParamMeari, 1, None)

#include VANTREL_PAGE_FORM("formparamptz.h")
VANTREL_PAGE(Ptz, Ptz, QT_TRANSLATE_NOOP("FormTabParam", "PTZ Control"), nullptr, FormParamPtz, 3, Preview)
#include VANTREL_PAGE_FORM("formparamptzsetup.h")
VANTREL_PAGE(PtzSetup, Ptz, QT_TRANSLATE_NOOP("FormTabParam", "PTZ Setup"), nullptr, FormParamPtzSetup, 3, None)
#include VANTREL_PAGE_FORM("formparamdigitalzoom.h")
VANTREL_PAGE(DigitalZoom, Ptz, QT_TRANSLATE_NOOP("FormTabParam", "Digital Zoom"), nullptr, FormParamDigitalZoom, 0, None)
#include VANTREL_PAGE_FORM("formparamspecialpreset.h")
VANTREL_PAGE(SpecialPreset, Ptz, QT_TRANSLATE_NOOP("FormTabParam", "Special Preset"), nullptr, FormParamSpecialPreset, 0, None)

#include VANTREL_PAGE_FORM("formparamaccount.h")
VANTREL_PAGE(Account, Account, QT_TRANSLATE_NOOP("FormTabParam", "Account"), nullptr, FormParamAccount, 3, None)

#include VANTREL_PAGE_FORM("formparamsd.h")
VANTREL_PAGE(Sd, Storage, QT_TRANSLATE_NOOP("FormTabParam", "TF Card"), QT_TRANSLATE_NOOP("FormTabParam", "SD"), FormParamSd, 3, Stops)
#include VANTREL_PAGE_FORM("formparamftp.h")
VANTREL_PAGE(Ftp, Storage, QT_TRANSLATE_NOOP("FormTabParam", "FTP"), nullptr, FormParamFtp, 3, Stops)
#include VANTREL_PAGE_FORM("formparamnas.h")
VANTREL_PAGE(Nas, Storage, QT_TRANSLATE_NOOP("FormTabParam", "NAS"), nullptr, FormParamNas, 3, Stops)

#include VANTREL_PAGE_FORM("formparamreboot.h")
VANTREL_PAGE(Reboot, Maintenance, QT_TRANSLATE_NOOP("FormTabParam", "Reboot"), nullptr, FormParamReboot, 3, None)
#include VANTREL_PAGE_FORM("formparamreset.h")
VANTREL_PAGE(Reset, Maintenance, QT_TRANSLATE_NOOP("FormTabParam", "Reset"), nullptr, FormParamReset, 3, None)
#include VANTREL_PAGE_FORM("formparamautomaintain.h")
VANTREL_PAGE(AutoMaintain, Maintenance, QT_TRANSLATE_NOOP("FormTabParam", "Scheduled Restart"), nullptr, FormParamAutoMaintain, 3, None)
