// The pages of the configuration tab: eleven tab groups and the 45 parameter
// forms they hold, each page declared once, in VANTREL_PARAM_PAGES below.
//
// VANTREL_PARAM_PAGES(X) calls X once per page, in creation order (group by
// group, and within a group in the order of its tabs):
//
//   X(page, group, title, reinsertTitle, form, keyStage, leaves)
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
// The list expands into the Page enum, kPageCount, kPages and kKeyOrder;
// the tab (formtabparam.h) takes everything from those. What else a new
// page touches: docs/DEVELOPING.md, "A new page: the checklist".
#pragma once

#include <QString>
#include <QtGlobal>

#include <array>

class FennickApp;
class ParamForm;
class QWidget;

#define VANTREL_PARAM_PAGES(X) \
    X(DeviceInfo, Information, QT_TRANSLATE_NOOP("FormTabParam", "Information"), nullptr, FormParamDeviceInfo, 0, None) \
    \
    X(Network, TimeNetwork, QT_TRANSLATE_NOOP("FormTabParam", "IP Address"), nullptr, FormParamNetwork, 0, None) \
    X(Port, TimeNetwork, QT_TRANSLATE_NOOP("FormTabParam", "Ports"), nullptr, FormParamPort, 0, None) \
    X(Date, TimeNetwork, QT_TRANSLATE_NOOP("FormTabParam", "Date and Time"), nullptr, FormParamDate, 0, None) \
    X(Ddns, TimeNetwork, QT_TRANSLATE_NOOP("FormTabParam", "DDNS"), nullptr, FormParamDdns, 0, None) \
    X(Smtp, TimeNetwork, QT_TRANSLATE_NOOP("FormTabParam", "SMTP"), nullptr, FormParamSmtp, 0, Stops) \
    X(AlarmCenter, TimeNetwork, QT_TRANSLATE_NOOP("FormTabParam", "AlarmCenter"), nullptr, FormParamAlarmCenter, 0, None) \
    X(Uart, TimeNetwork, QT_TRANSLATE_NOOP("FormTabParam", "RS485"), nullptr, FormParamUart, 0, None) \
    X(Https, TimeNetwork, QT_TRANSLATE_NOOP("FormTabParam", "HTTPS"), nullptr, FormParamHttps, 0, None) \
    X(IpFiltering, TimeNetwork, QT_TRANSLATE_NOOP("FormTabParam", "IP Address Filtering"), nullptr, FormParamIpFiltering, 0, None) \
    X(WifiAp, TimeNetwork, QT_TRANSLATE_NOOP("FormTabParam", "WIFIAP"), nullptr, FormParamWifiAp, 0, Stops) \
    X(Wifi, TimeNetwork, QT_TRANSLATE_NOOP("FormTabParam", "WIFI"), nullptr, FormParamWifi, 0, Stops) \
    \
    X(Video, Media, QT_TRANSLATE_NOOP("FormTabParam", "Video Setup"), nullptr, FormParamVideo, 0, None) \
    X(Img, Media, QT_TRANSLATE_NOOP("FormTabParam", "Image Setup"), nullptr, FormParamImg, 0, Preview) \
    X(Audio, Media, QT_TRANSLATE_NOOP("FormTabParam", "Audio Setup"), nullptr, FormParamAudio, 0, None) \
    X(Osd, Media, QT_TRANSLATE_NOOP("FormTabParam", "OSD"), nullptr, FormParamOsd, 0, Preview) \
    X(Mask, Media, QT_TRANSLATE_NOOP("FormTabParam", "Privacy Mask"), nullptr, FormParamMask, 0, Preview) \
    X(Roi, Media, QT_TRANSLATE_NOOP("FormTabParam", "ROI"), nullptr, FormParamRoi, 0, Preview) \
    X(Stitch, Media, QT_TRANSLATE_NOOP("FormTabParam", "Stitch"), nullptr, FormParamStitch, 0, Preview) \
    \
    X(Trigger, Trigger, QT_TRANSLATE_NOOP("FormTabParam", "Trigger"), nullptr, FormParamTrigger, 2, Stops) \
    \
    X(Schedule, Schedule, QT_TRANSLATE_NOOP("FormTabParam", "Schedule Setup"), nullptr, FormParamSchedule, 2, None) \
    \
    X(Motion, Alarm, QT_TRANSLATE_NOOP("FormTabParam", "Motion Detection"), nullptr, FormParamMotion, 2, None) \
    X(IO, Alarm, QT_TRANSLATE_NOOP("FormTabParam", "Digital I/O Alarm"), nullptr, FormParamIO, 2, None) \
    X(Smart, Alarm, QT_TRANSLATE_NOOP("FormTabParam", "Human Vehicle"), QT_TRANSLATE_NOOP("FormTabParam", "Human Vehicle Detection"), FormParamSmart, 2, None) \
    X(Lcd, Alarm, QT_TRANSLATE_NOOP("FormTabParam", "Cross Line Detection"), nullptr, FormParamLcd, 2, None) \
    X(Pid, Alarm, QT_TRANSLATE_NOOP("FormTabParam", "Perimeter Protection"), nullptr, FormParamPid, 2, None) \
    X(Face, Alarm, QT_TRANSLATE_NOOP("FormTabParam", "Face Detection"), nullptr, FormParamFace, 2, None) \
    \
    X(Onvif, Platform, QT_TRANSLATE_NOOP("FormTabParam", "ONVIF"), nullptr, FormParamOnvif, 1, None) \
    X(Rtsp, Platform, QT_TRANSLATE_NOOP("FormTabParam", "RTSP"), nullptr, FormParamRtsp, 1, None) \
    X(Rtp, Platform, QT_TRANSLATE_NOOP("FormTabParam", "RTP"), nullptr, FormParamRtp, 1, None) \
    X(Rtmp, Platform, QT_TRANSLATE_NOOP("FormTabParam", "RTMP"), nullptr, FormParamRtmp, 1, None) \
    X(MobileView, Platform, QT_TRANSLATE_NOOP("FormTabParam", "P2P Mobile View"), QT_TRANSLATE_NOOP("FormTabParam", "Mobile View"), FormParamMobileView, 1, Stops) \
    X(Hik, Platform, QT_TRANSLATE_NOOP("FormTabParam", "HIK"), nullptr, FormParamHik, 1, None) \
    X(Meari, Platform, QT_TRANSLATE_NOOP("FormTabParam", "MEARI"), nullptr, FormParamMeari, 1, None) \
    \
    X(Ptz, Ptz, QT_TRANSLATE_NOOP("FormTabParam", "PTZ Control"), nullptr, FormParamPtz, 3, Preview) \
    X(PtzSetup, Ptz, QT_TRANSLATE_NOOP("FormTabParam", "PTZ Setup"), nullptr, FormParamPtzSetup, 3, None) \
    X(DigitalZoom, Ptz, QT_TRANSLATE_NOOP("FormTabParam", "Digital Zoom"), nullptr, FormParamDigitalZoom, 0, None) \
    X(SpecialPreset, Ptz, QT_TRANSLATE_NOOP("FormTabParam", "Special Preset"), nullptr, FormParamSpecialPreset, 0, None) \
    \
    X(Account, Account, QT_TRANSLATE_NOOP("FormTabParam", "Account"), nullptr, FormParamAccount, 3, None) \
    \
    X(Sd, Storage, QT_TRANSLATE_NOOP("FormTabParam", "TF Card"), QT_TRANSLATE_NOOP("FormTabParam", "SD"), FormParamSd, 3, Stops) \
    X(Ftp, Storage, QT_TRANSLATE_NOOP("FormTabParam", "FTP"), nullptr, FormParamFtp, 3, Stops) \
    X(Nas, Storage, QT_TRANSLATE_NOOP("FormTabParam", "NAS"), nullptr, FormParamNas, 3, Stops) \
    \
    X(Reboot, Maintenance, QT_TRANSLATE_NOOP("FormTabParam", "Reboot"), nullptr, FormParamReboot, 3, None) \
    X(Reset, Maintenance, QT_TRANSLATE_NOOP("FormTabParam", "Reset"), nullptr, FormParamReset, 3, None) \
    X(AutoMaintain, Maintenance, QT_TRANSLATE_NOOP("FormTabParam", "Scheduled Restart"), nullptr, FormParamAutoMaintain, 3, None) \
    /* end of the list */

namespace params {

// The tab groups, in first-level order.
enum class Group
{
    Information,
    TimeNetwork,
    Media,
    Trigger,
    Schedule,
    Alarm,
    Platform,
    Ptz,
    Account,
    Storage,
    Maintenance,
};
constexpr int kGroupCount = 11;

// The forms, in creation order (the order of the rows).
enum class Page
{
#define VANTREL_PAGE_ENUM(page, ...) page,
    VANTREL_PARAM_PAGES(VANTREL_PAGE_ENUM)
#undef VANTREL_PAGE_ENUM
};
#define VANTREL_PAGE_ONE(...) +1
constexpr int kPageCount = 0 VANTREL_PARAM_PAGES(VANTREL_PAGE_ONE);
#undef VANTREL_PAGE_ONE

// What a page ends itself when it is left (the list's leaves column).
enum class Leaves
{
    None,
    Preview,
    Stops,
};

// Builds one form with the given parent, on the tab's controller.
using FormFactory = ParamForm* (*)(QWidget* parent, FennickApp* controller);

template <class Form>
ParamForm* MakeForm(QWidget* parent, FennickApp* controller)
{
    return new Form(parent, controller);
}

struct PageRow
{
    Page page;
    Group group;
    const char* title;          // the title the page is created with
    const char* reinsertTitle;  // the title a gate puts it back with; null: the same
    FormFactory factory;        // builds the page's form
    int keyStage;               // when it gets the camera's key (see the list)
    Leaves leaves;              // what it ends itself when left
};

// The rows, indexed by Page.
extern const PageRow kPages[kPageCount];

struct GroupRow
{
    Group group;
    const char* title;      // the first-level tab's title
    const char* pageName;   // object name of the group page
    const char* tabsName;   // object name of its second-level tab widget
    int remembered;         // its field in the camera's remembered tab positions
};

// The eleven groups, indexed by Group.
extern const GroupRow kGroups[kGroupCount];

// The order in which every form is handed the selected camera's key: by
// key stage, and within a stage in row order.
extern const std::array<Page, kPageCount> kKeyOrder;

inline const PageRow& RowOf(Page page) { return kPages[int(page)]; }
inline const GroupRow& GroupOf(Group group) { return kGroups[int(group)]; }
bool HasVideo(Page page);
bool HasPoller(Page page);

// The title in the current language (context "FormTabParam").
QString Title(const char* source);
QString ReinsertTitle(Page page);

}  // namespace params
