#include "parampages.h"

#include <QCoreApplication>

#include <algorithm>
#include <iterator>

namespace params {

#define TR(text) QT_TRANSLATE_NOOP("FormTabParam", text)

const PageRow kPages[kPageCount] = {
    {Page::DeviceInfo, Group::Information, TR("Information"), nullptr, nullptr},

    {Page::Network, Group::TimeNetwork, TR("IP Address"), nullptr, nullptr},
    {Page::Port, Group::TimeNetwork, TR("Ports"), nullptr, nullptr},
    {Page::Date, Group::TimeNetwork, TR("Date and Time"), nullptr, nullptr},
    {Page::Ddns, Group::TimeNetwork, TR("DDNS"), nullptr, nullptr},
    {Page::Smtp, Group::TimeNetwork, TR("SMTP"), nullptr, nullptr},
    {Page::AlarmCenter, Group::TimeNetwork, TR("AlarmCenter"), nullptr, nullptr},
    {Page::Uart, Group::TimeNetwork, TR("RS485"), nullptr, nullptr},
    {Page::Https, Group::TimeNetwork, TR("HTTPS"), nullptr, nullptr},
    {Page::IpFiltering, Group::TimeNetwork, TR("IP Address Filtering"), nullptr, nullptr},
    {Page::WifiAp, Group::TimeNetwork, TR("WIFIAP"), nullptr, nullptr},
    {Page::Wifi, Group::TimeNetwork, TR("WIFI"), nullptr, nullptr},

    {Page::Video, Group::Media, TR("Video Setup"), nullptr, nullptr},
    {Page::Img, Group::Media, TR("Image Setup"), nullptr, nullptr},
    {Page::Audio, Group::Media, TR("Audio Setup"), nullptr, nullptr},
    {Page::Osd, Group::Media, TR("OSD"), nullptr, nullptr},
    {Page::Mask, Group::Media, TR("Privacy Mask"), nullptr, nullptr},
    {Page::Roi, Group::Media, TR("ROI"), nullptr, nullptr},
    {Page::Stitch, Group::Media, TR("Stitch"), nullptr, nullptr},

    {Page::Trigger, Group::Trigger, TR("Trigger"), nullptr, nullptr},

    {Page::Schedule, Group::Schedule, TR("Schedule Setup"), nullptr, nullptr},

    {Page::Motion, Group::Alarm, TR("Motion Detection"), nullptr, nullptr},
    {Page::IO, Group::Alarm, TR("Digital I/O Alarm"), nullptr, nullptr},
    {Page::Smart, Group::Alarm, TR("Human Vehicle"), TR("Human Vehicle Detection"), nullptr},
    {Page::Lcd, Group::Alarm, TR("Cross Line Detection"), nullptr, nullptr},
    {Page::Pid, Group::Alarm, TR("Perimeter Protection"), nullptr, nullptr},
    {Page::Face, Group::Alarm, TR("Face Detection"), nullptr, nullptr},

    {Page::Onvif, Group::Platform, TR("ONVIF"), nullptr, nullptr},
    {Page::Rtsp, Group::Platform, TR("RTSP"), nullptr, nullptr},
    {Page::Rtp, Group::Platform, TR("RTP"), nullptr, nullptr},
    {Page::Rtmp, Group::Platform, TR("RTMP"), nullptr, nullptr},
    {Page::MobileView, Group::Platform, TR("P2P Mobile View"), TR("Mobile View"), nullptr},
    {Page::Hik, Group::Platform, TR("HIK"), nullptr, nullptr},
    {Page::Meari, Group::Platform, TR("MEARI"), nullptr, nullptr},

    {Page::Ptz, Group::Ptz, TR("PTZ Control"), nullptr, nullptr},
    {Page::PtzSetup, Group::Ptz, TR("PTZ Setup"), nullptr, nullptr},
    {Page::DigitalZoom, Group::Ptz, TR("Digital Zoom"), nullptr, nullptr},
    {Page::SpecialPreset, Group::Ptz, TR("Special Preset"), nullptr, nullptr},

    {Page::Account, Group::Account, TR("Account"), nullptr, nullptr},

    {Page::Sd, Group::Storage, TR("TF Card"), TR("SD"), nullptr},
    {Page::Ftp, Group::Storage, TR("FTP"), nullptr, nullptr},
    {Page::Nas, Group::Storage, TR("NAS"), nullptr, nullptr},

    {Page::Reboot, Group::Maintenance, TR("Reboot"), nullptr, nullptr},
    {Page::Reset, Group::Maintenance, TR("Reset"), nullptr, nullptr},
    {Page::AutoMaintain, Group::Maintenance, TR("Scheduled Restart"), nullptr, nullptr},
};

// Field 9 of the remembered positions belongs to the PTZ control form's own
// inner tabs, so the groups after "PTZ" are shifted by one.
const GroupRow kGroups[kGroupCount] = {
    {Group::Information, TR("Information"), "tab_devideInfo", "tabWidget_deviceInfoCfg", 1},
    {Group::TimeNetwork, TR("Time and Network"), "tab_deviceManage", "tabWidget_deviceManageCfg", 2},
    {Group::Media, TR("Media Setup"), "tab_meidaCfg", "tabWidget_mediaCfg", 3},
    {Group::Trigger, TR("Trigger"), "tab_trigger", "tabWidget_triggerCfg", 4},
    {Group::Schedule, TR("Schedule Setup"), "tab_schedule", "tabWidget_scheduleCfg", 5},
    {Group::Alarm, TR("Alarm Setup"), "tab_alarm", "tabWidget_alarmCfg", 6},
    {Group::Platform, TR("Services Security"), "tab_platform", "tabWidget_platform", 7},
    {Group::Ptz, TR("PTZ"), "tab_ptz", "tabWidget_ptz", 8},
    {Group::Account, TR("Account"), "tab_account", "tabWidget_accountCfg", 10},
    {Group::Storage, TR("Storage"), "tab_storage", "tabWidget_storage", 11},
    {Group::Maintenance, TR("Maintenance"), "tab_maintenance", "tabWidget_maintenance", 12},
};

#undef TR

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
