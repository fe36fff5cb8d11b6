#include "parampages.h"

#include "formparamaccount.h"
#include "formparamalarmcenter.h"
#include "formparamaudio.h"
#include "formparamautomaintain.h"
#include "formparamdate.h"
#include "formparamddns.h"
#include "formparamdeviceinfo.h"
#include "formparamdigitalzoom.h"
#include "formparamface.h"
#include "formparamftp.h"
#include "formparamhttps.h"
#include "formparamimg.h"
#include "formparamio.h"
#include "formparamipfiltering.h"
#include "formparamlcd.h"
#include "formparammask.h"
#include "formparammobileview.h"
#include "formparammotion.h"
#include "formparamnas.h"
#include "formparamnetwork.h"
#include "formparamonvif.h"
#include "formparamosd.h"
#include "formparampid.h"
#include "formparamplatform.h"
#include "formparamport.h"
#include "formparamptz.h"
#include "formparamptzsetup.h"
#include "formparamreboot.h"
#include "formparamreset.h"
#include "formparamroi.h"
#include "formparamrtmp.h"
#include "formparamrtp.h"
#include "formparamrtsp.h"
#include "formparamschedule.h"
#include "formparamsd.h"
#include "formparamsmart.h"
#include "formparamsmtp.h"
#include "formparamspecialpreset.h"
#include "formparamstitch.h"
#include "formparamtrigger.h"
#include "formparamuart.h"
#include "formparamvideo.h"
#include "formparamwifi.h"
#include "formparamwifiap.h"

#include <QCoreApplication>

#include <algorithm>
#include <iterator>

namespace params {


const PageRow kPages[kPageCount] = {
    {Page::DeviceInfo, Group::Information, QT_TRANSLATE_NOOP("FormTabParam", "Information"), nullptr, &MakeForm<FormParamDeviceInfo>},

    {Page::Network, Group::TimeNetwork, QT_TRANSLATE_NOOP("FormTabParam", "IP Address"), nullptr, &MakeForm<FormParamNetwork>},
    {Page::Port, Group::TimeNetwork, QT_TRANSLATE_NOOP("FormTabParam", "Ports"), nullptr, &MakeForm<FormParamPort>},
    {Page::Date, Group::TimeNetwork, QT_TRANSLATE_NOOP("FormTabParam", "Date and Time"), nullptr, &MakeForm<FormParamDate>},
    {Page::Ddns, Group::TimeNetwork, QT_TRANSLATE_NOOP("FormTabParam", "DDNS"), nullptr, &MakeForm<FormParamDdns>},
    {Page::Smtp, Group::TimeNetwork, QT_TRANSLATE_NOOP("FormTabParam", "SMTP"), nullptr, &MakeForm<FormParamSmtp>},
    {Page::AlarmCenter, Group::TimeNetwork, QT_TRANSLATE_NOOP("FormTabParam", "AlarmCenter"), nullptr, &MakeForm<FormParamAlarmCenter>},
    {Page::Uart, Group::TimeNetwork, QT_TRANSLATE_NOOP("FormTabParam", "RS485"), nullptr, &MakeForm<FormParamUart>},
    {Page::Https, Group::TimeNetwork, QT_TRANSLATE_NOOP("FormTabParam", "HTTPS"), nullptr, &MakeForm<FormParamHttps>},
    {Page::IpFiltering, Group::TimeNetwork, QT_TRANSLATE_NOOP("FormTabParam", "IP Address Filtering"), nullptr, &MakeForm<FormParamIpFiltering>},
    {Page::WifiAp, Group::TimeNetwork, QT_TRANSLATE_NOOP("FormTabParam", "WIFIAP"), nullptr, &MakeForm<FormParamWifiAp>},
    {Page::Wifi, Group::TimeNetwork, QT_TRANSLATE_NOOP("FormTabParam", "WIFI"), nullptr, &MakeForm<FormParamWifi>},

    {Page::Video, Group::Media, QT_TRANSLATE_NOOP("FormTabParam", "Video Setup"), nullptr, &MakeForm<FormParamVideo>},
    {Page::Img, Group::Media, QT_TRANSLATE_NOOP("FormTabParam", "Image Setup"), nullptr, &MakeForm<FormParamImg>},
    {Page::Audio, Group::Media, QT_TRANSLATE_NOOP("FormTabParam", "Audio Setup"), nullptr, &MakeForm<FormParamAudio>},
    {Page::Osd, Group::Media, QT_TRANSLATE_NOOP("FormTabParam", "OSD"), nullptr, &MakeForm<FormParamOsd>},
    {Page::Mask, Group::Media, QT_TRANSLATE_NOOP("FormTabParam", "Privacy Mask"), nullptr, &MakeForm<FormParamMask>},
    {Page::Roi, Group::Media, QT_TRANSLATE_NOOP("FormTabParam", "ROI"), nullptr, &MakeForm<FormParamRoi>},
    {Page::Stitch, Group::Media, QT_TRANSLATE_NOOP("FormTabParam", "Stitch"), nullptr, &MakeForm<FormParamStitch>},

    {Page::Trigger, Group::Trigger, QT_TRANSLATE_NOOP("FormTabParam", "Trigger"), nullptr, &MakeForm<FormParamTrigger>},

    {Page::Schedule, Group::Schedule, QT_TRANSLATE_NOOP("FormTabParam", "Schedule Setup"), nullptr, &MakeForm<FormParamSchedule>},

    {Page::Motion, Group::Alarm, QT_TRANSLATE_NOOP("FormTabParam", "Motion Detection"), nullptr, &MakeForm<FormParamMotion>},
    {Page::IO, Group::Alarm, QT_TRANSLATE_NOOP("FormTabParam", "Digital I/O Alarm"), nullptr, &MakeForm<FormParamIO>},
    {Page::Smart, Group::Alarm, QT_TRANSLATE_NOOP("FormTabParam", "Human Vehicle"), QT_TRANSLATE_NOOP("FormTabParam", "Human Vehicle Detection"), &MakeForm<FormParamSmart>},
    {Page::Lcd, Group::Alarm, QT_TRANSLATE_NOOP("FormTabParam", "Cross Line Detection"), nullptr, &MakeForm<FormParamLcd>},
    {Page::Pid, Group::Alarm, QT_TRANSLATE_NOOP("FormTabParam", "Perimeter Protection"), nullptr, &MakeForm<FormParamPid>},
    {Page::Face, Group::Alarm, QT_TRANSLATE_NOOP("FormTabParam", "Face Detection"), nullptr, &MakeForm<FormParamFace>},

    {Page::Onvif, Group::Platform, QT_TRANSLATE_NOOP("FormTabParam", "ONVIF"), nullptr, &MakeForm<FormParamOnvif>},
    {Page::Rtsp, Group::Platform, QT_TRANSLATE_NOOP("FormTabParam", "RTSP"), nullptr, &MakeForm<FormParamRtsp>},
    {Page::Rtp, Group::Platform, QT_TRANSLATE_NOOP("FormTabParam", "RTP"), nullptr, &MakeForm<FormParamRtp>},
    {Page::Rtmp, Group::Platform, QT_TRANSLATE_NOOP("FormTabParam", "RTMP"), nullptr, &MakeForm<FormParamRtmp>},
    {Page::MobileView, Group::Platform, QT_TRANSLATE_NOOP("FormTabParam", "P2P Mobile View"), QT_TRANSLATE_NOOP("FormTabParam", "Mobile View"), &MakeForm<FormParamMobileView>},
    {Page::Hik, Group::Platform, QT_TRANSLATE_NOOP("FormTabParam", "HIK"), nullptr, &MakeForm<FormParamHik>},
    {Page::Meari, Group::Platform, QT_TRANSLATE_NOOP("FormTabParam", "MEARI"), nullptr, &MakeForm<FormParamMeari>},

    {Page::Ptz, Group::Ptz, QT_TRANSLATE_NOOP("FormTabParam", "PTZ Control"), nullptr, &MakeForm<FormParamPtz>},
    {Page::PtzSetup, Group::Ptz, QT_TRANSLATE_NOOP("FormTabParam", "PTZ Setup"), nullptr, &MakeForm<FormParamPtzSetup>},
    {Page::DigitalZoom, Group::Ptz, QT_TRANSLATE_NOOP("FormTabParam", "Digital Zoom"), nullptr, &MakeForm<FormParamDigitalZoom>},
    {Page::SpecialPreset, Group::Ptz, QT_TRANSLATE_NOOP("FormTabParam", "Special Preset"), nullptr, &MakeForm<FormParamSpecialPreset>},

    {Page::Account, Group::Account, QT_TRANSLATE_NOOP("FormTabParam", "Account"), nullptr, &MakeForm<FormParamAccount>},

    {Page::Sd, Group::Storage, QT_TRANSLATE_NOOP("FormTabParam", "TF Card"), QT_TRANSLATE_NOOP("FormTabParam", "SD"), &MakeForm<FormParamSd>},
    {Page::Ftp, Group::Storage, QT_TRANSLATE_NOOP("FormTabParam", "FTP"), nullptr, &MakeForm<FormParamFtp>},
    {Page::Nas, Group::Storage, QT_TRANSLATE_NOOP("FormTabParam", "NAS"), nullptr, &MakeForm<FormParamNas>},

    {Page::Reboot, Group::Maintenance, QT_TRANSLATE_NOOP("FormTabParam", "Reboot"), nullptr, &MakeForm<FormParamReboot>},
    {Page::Reset, Group::Maintenance, QT_TRANSLATE_NOOP("FormTabParam", "Reset"), nullptr, &MakeForm<FormParamReset>},
    {Page::AutoMaintain, Group::Maintenance, QT_TRANSLATE_NOOP("FormTabParam", "Scheduled Restart"), nullptr, &MakeForm<FormParamAutoMaintain>},
};

// Field 9 of the remembered positions belongs to the PTZ control form's own
// inner tabs, so the groups after "PTZ" are shifted by one.
const GroupRow kGroups[kGroupCount] = {
    {Group::Information, QT_TRANSLATE_NOOP("FormTabParam", "Information"), "tab_devideInfo", "tabWidget_deviceInfoCfg", 1},
    {Group::TimeNetwork, QT_TRANSLATE_NOOP("FormTabParam", "Time and Network"), "tab_deviceManage", "tabWidget_deviceManageCfg", 2},
    {Group::Media, QT_TRANSLATE_NOOP("FormTabParam", "Media Setup"), "tab_meidaCfg", "tabWidget_mediaCfg", 3},
    {Group::Trigger, QT_TRANSLATE_NOOP("FormTabParam", "Trigger"), "tab_trigger", "tabWidget_triggerCfg", 4},
    {Group::Schedule, QT_TRANSLATE_NOOP("FormTabParam", "Schedule Setup"), "tab_schedule", "tabWidget_scheduleCfg", 5},
    {Group::Alarm, QT_TRANSLATE_NOOP("FormTabParam", "Alarm Setup"), "tab_alarm", "tabWidget_alarmCfg", 6},
    {Group::Platform, QT_TRANSLATE_NOOP("FormTabParam", "Services Security"), "tab_platform", "tabWidget_platform", 7},
    {Group::Ptz, QT_TRANSLATE_NOOP("FormTabParam", "PTZ"), "tab_ptz", "tabWidget_ptz", 8},
    {Group::Account, QT_TRANSLATE_NOOP("FormTabParam", "Account"), "tab_account", "tabWidget_accountCfg", 10},
    {Group::Storage, QT_TRANSLATE_NOOP("FormTabParam", "Storage"), "tab_storage", "tabWidget_storage", 11},
    {Group::Maintenance, QT_TRANSLATE_NOOP("FormTabParam", "Maintenance"), "tab_maintenance", "tabWidget_maintenance", 12},
};


const Page kVideoPages[6] = {Page::Img, Page::Osd, Page::Mask, Page::Roi, Page::Stitch, Page::Ptz};

const Page kPollerPages[8] = {Page::Sd,   Page::Nas, Page::Smtp,    Page::WifiAp,
                              Page::Wifi, Page::Ftp, Page::Trigger, Page::MobileView};

const Page kKeyOrder[kPageCount] = {
    Page::DeviceInfo, Page::Network,     Page::Port,          Page::Date,        Page::Ddns,
    Page::Smtp,       Page::AlarmCenter, Page::Uart,          Page::Https,       Page::IpFiltering,
    Page::WifiAp,     Page::Wifi,        Page::Video,         Page::Img,         Page::Audio,
    Page::Osd,        Page::Mask,        Page::Roi,           Page::Stitch,      Page::DigitalZoom,
    Page::SpecialPreset, Page::Onvif,    Page::Rtsp,          Page::Rtp,         Page::Rtmp,
    Page::MobileView, Page::Hik,         Page::Meari,         Page::Trigger,     Page::Schedule,
    Page::Motion,     Page::IO,          Page::Smart,         Page::Lcd,         Page::Pid,
    Page::Face,       Page::Ptz,         Page::PtzSetup,      Page::Account,     Page::Sd,
    Page::Ftp,        Page::Nas,         Page::Reboot,        Page::Reset,       Page::AutoMaintain,
};

bool HasVideo(Page page)
{
    return std::find(std::begin(kVideoPages), std::end(kVideoPages), page) != std::end(kVideoPages);
}

bool HasPoller(Page page)
{
    return std::find(std::begin(kPollerPages), std::end(kPollerPages), page) != std::end(kPollerPages);
}

QString Title(const char* source)
{
    return QCoreApplication::translate("FormTabParam", source);
}

QString ReinsertTitle(Page page)
{
    const PageRow& row = RowOf(page);
    return Title(row.reinsertTitle ? row.reinsertTitle : row.title);
}

}  // namespace params
