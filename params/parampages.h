// The pages of the configuration tab: eleven tab groups and the 45 parameter
// forms they hold, one row per form.
//
// A row gives the form's group, the title it is created with, the title a
// capability gate gives it when it puts the page back (paramgates.h), and
// the factory that builds the form. Rows stand in creation order: group by
// group, and within a group in the order of its pages. A row whose factory
// is null is shown by a placeholder form (FormParamPlaceholder) that carries
// the row's title until the real form exists; swapping in a form is a change
// of that row's factory alone:
//
//     {Page::Date, Group::TimeNetwork, QT_TRANSLATE_NOOP("FormTabParam", "Date and Time"),
//      nullptr, &MakeForm<FormParamDate>},
//
// Titles are translated in the context "FormTabParam" when they are shown.
#pragma once

#include <QString>

class FennickApp;
class ParamForm;
class QWidget;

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
    DeviceInfo,
    Network,
    Port,
    Date,
    Ddns,
    Smtp,
    AlarmCenter,
    Uart,
    Https,
    IpFiltering,
    WifiAp,
    Wifi,
    Video,
    Img,
    Audio,
    Osd,
    Mask,
    Roi,
    Stitch,
    Trigger,
    Schedule,
    Motion,
    IO,
    Smart,
    Lcd,
    Pid,
    Face,
    Onvif,
    Rtsp,
    Rtp,
    Rtmp,
    MobileView,
    Hik,
    Meari,
    Ptz,
    PtzSetup,
    DigitalZoom,
    SpecialPreset,
    Account,
    Sd,
    Ftp,
    Nas,
    Reboot,
    Reset,
    AutoMaintain,
};
constexpr int kPageCount = 45;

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
    FormFactory factory;        // null: a placeholder showing the title
};

// The 45 rows, indexed by Page.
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

// The six forms with a live preview, in the order they are told to close it.
extern const Page kVideoPages[6];
// The eight forms with a background poller or test, in the order they are
// told to stop it.
extern const Page kPollerPages[8];
// The order in which every form is handed the selected camera's key.
extern const Page kKeyOrder[kPageCount];

inline const PageRow& RowOf(Page page) { return kPages[int(page)]; }
inline const GroupRow& GroupOf(Group group) { return kGroups[int(group)]; }
bool HasVideo(Page page);
bool HasPoller(Page page);

// The title in the current language (context "FormTabParam").
QString Title(const char* source);
QString ReinsertTitle(Page page);

}  // namespace params
