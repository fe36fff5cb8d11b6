// The configuration tab on a fake device library: the device tree follows
// discovery, login and Refresh; a click selects and checks one camera,
// applies its gates and returns to its remembered pages; the page that was
// shown is left (it closes its preview and stops its pollers) before a form
// reads.
// Pages are recording forms (their log says what the tab asked of each) or
// the placeholders the program shows until a form exists.
#include "tabrig.h"

#include "params/cameramove.h"
#include "params/formparamplaceholder.h"
#include "params/formparamptz.h"
#include "params/formparamptztrack.h"
#include "params/paramgates.h"

#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <algorithm>
#include <initializer_list>

#include <gtest/gtest.h>

using params::Group;
using params::Page;

namespace {

// Each page's name in the logs: its enumerator.
const char* const kNames[params::kPageCount] = {
#define VANTREL_PAGE(page, ...) #page,
#include "params/parampagelist.h"
#undef VANTREL_PAGE
};

// A form that writes what the tab asks of it into a shared log.
class RecordingForm : public ParamForm
{
public:
    RecordingForm(Page page, QStringList* log, QStringList* keys, QWidget* parent)
        : ParamForm(parent), m_name(QLatin1String(kNames[int(page)])), m_keys(keys)
    {
        connect(this, &ParamForm::RequestParam, this, [this, log]() { log->append(m_name + " read"); });
        connect(this, &ParamForm::CloseVideo, this, [this, log]() { log->append(m_name + " close"); });
        connect(this, &ParamForm::StopPoller, this, [this, log]() { log->append(m_name + " stop"); });
    }
    void UpdateMac(const QString& mac) override
    {
        ParamForm::UpdateMac(mac);
        m_keys->append(m_name);
    }

private:
    QString m_name;
    QStringList* m_keys;
};

// The logs exist before the tab builds its forms.
struct Logs
{
    QStringList log;
    QStringList keys;
};

struct RecordingRig : Logs, TabRig
{
    RecordingRig()
        : TabRig([this](const params::PageRow& row, QWidget* parent) -> ParamForm* {
              return new RecordingForm(row.page, &log, &keys, parent);
          })
    {
        // Every form built up front (the tab builds a form when its page
        // first shows), so that each one is there to take the key.
        for (const params::PageRow& row : params::kPages)
            tab->form(row.page);
        log.clear();
    }
};

QString Join(const QStringList& l) { return l.join(QStringLiteral(", ")); }

// A group's titles as the page list builds it, without the pages named,
// joined by "|" (RecordingRig::titles).
QString Listed(Group group, std::initializer_list<Page> without = {})
{
    QStringList out;
    for (const params::PageRow& row : params::kPages)
        if (row.group == group && std::find(without.begin(), without.end(), row.page) == without.end())
            out << params::Title(row.title);
    return out.join('|');
}

// What a page that is left does: its own preview closes, its own pollers stop.
QString Left(const char* page)
{
    return QStringLiteral("%1 close, %1 stop").arg(QLatin1String(page));
}

int Requests(FormTabParam* tab, Page page)
{
    auto* form = qobject_cast<FormParamPlaceholder*>(tab->form(page));
    return form ? form->RequestCount() : -1;
}

}  // namespace

// ---------------------------------------------------------------------------
// Construction

TEST(ParamTab, GroupsAndPagesAsBuilt)
{
    // The program's own forms.
    TabRig rig{FormTabParam::FormMaker()};
    FormTabParam* tab = rig.tab.get();
    QTabWidget* groups = tab->GroupTabs();
    ASSERT_EQ(groups->count(), 11);
    QStringList titles;
    for (int i = 0; i < groups->count(); ++i)
        titles << groups->tabText(i);
    EXPECT_EQ(Join(titles), QStringLiteral("Information, Time and Network, Media Setup, Trigger, Schedule Setup, "
                                           "Alarm Setup, Services Security, PTZ, Account, Storage, Maintenance"));
    // Each group's pages in the order and under the titles of the page list.
    for (int g = 0; g < params::kGroupCount; ++g)
        EXPECT_EQ(rig.titles(Group(g)), Listed(Group(g))) << params::kGroups[g].title;
    int pages = 0;
    for (int g = 0; g < params::kGroupCount; ++g) {
        QTabWidget* w = tab->PageTabs(Group(g));
        EXPECT_EQ(w->objectName(), QLatin1String(params::kGroups[g].tabsName));
        EXPECT_TRUE(w->documentMode());
        EXPECT_EQ(w->currentIndex(), 0);
        pages += w->count();
    }
    EXPECT_EQ(pages, params::kPageCount);
    // Every form is a descendant of the tab; a row without a form of its
    // own shows a placeholder titled like its tab.
    for (const params::PageRow& row : params::kPages) {
        ParamForm* form = tab->form(row.page);
        ASSERT_NE(form, nullptr) << row.title;
        EXPECT_TRUE(tab->isAncestorOf(form));
        EXPECT_EQ(tab->PageTabs(row.group)->tabText(tab->PageTabs(row.group)->indexOf(form)),
                  QLatin1String(row.title));
        auto* placeholder = qobject_cast<FormParamPlaceholder*>(form);
        EXPECT_EQ(placeholder == nullptr, row.factory != nullptr) << row.title;
        if (!placeholder)
            continue;
        EXPECT_EQ(placeholder->Page(), row.page);
        EXPECT_EQ(placeholder->findChild<QLabel*>(QStringLiteral("label_title"))->text(), QLatin1String(row.title));
    }
    // The tree: the root alone, hidden header, the Refresh button.
    EXPECT_EQ(tab->DeviceTree()->topLevelItemCount(), 1);
    EXPECT_EQ(tab->RootItem()->text(0), QStringLiteral("Device List"));
    EXPECT_EQ(tab->RootItem()->data(0, Qt::UserRole).toString(), QStringLiteral("root"));
    EXPECT_EQ(int(tab->RootItem()->flags()), 33);
    EXPECT_TRUE(tab->DeviceTree()->header()->isHidden());
    EXPECT_EQ(tab->RefreshButton()->text(), QStringLiteral("Refresh"));
    EXPECT_TRUE(tab->CurrentMac().isEmpty());
}

// A page's form is built when the page first shows, at its tab's place and
// under its title, with the key of the camera selected; the other pages
// keep a stand-in that reads nothing.
TEST(ParamTab, FormsAreBuiltWhenTheirPageFirstShows)
{
    TabRig rig;
    FormTabParam* tab = rig.tab.get();
    // Only the page shown at first: Information.
    for (const params::PageRow& row : params::kPages)
        EXPECT_EQ(tab->IsBuilt(row.page), row.page == Page::DeviceInfo) << row.title;
    const QString a = rig.add(1, FullProfile());
    rig.click(a);
    EXPECT_FALSE(tab->IsBuilt(Page::Sd));
    QTabWidget* storage = tab->PageTabs(Group::Storage);
    QWidget* standIn = storage->widget(1);
    tab->GroupTabs()->setCurrentIndex(9);
    EXPECT_TRUE(tab->IsBuilt(Page::Sd));
    EXPECT_FALSE(tab->IsBuilt(Page::Ftp));
    EXPECT_EQ(storage->currentWidget(), tab->form(Page::Sd));
    EXPECT_EQ(Requests(tab, Page::Sd), 1);
    EXPECT_EQ(tab->form(Page::Sd)->Mac(), a);
    // Asked for, a form is built without reading, in its stand-in's place;
    // the page shown stays.
    ParamForm* ftp = tab->form(Page::Ftp);
    EXPECT_TRUE(tab->IsBuilt(Page::Ftp));
    EXPECT_EQ(storage->indexOf(ftp), 1);
    EXPECT_EQ(storage->indexOf(standIn), -1);
    EXPECT_EQ(storage->tabText(1), QStringLiteral("FTP"));
    EXPECT_EQ(storage->currentIndex(), 0);
    EXPECT_EQ(Requests(tab, Page::Ftp), 0);
    EXPECT_EQ(ftp->Mac(), a);
    EXPECT_EQ(rig.titles(Group::Storage), QStringLiteral("TF Card|FTP|NAS"));
    // The group's page stack is its parent from the start.
    EXPECT_EQ(ftp->parentWidget(), storage->currentWidget()->parentWidget());
    // Shown for the first time: built and read.
    storage->setCurrentIndex(2);
    EXPECT_TRUE(tab->IsBuilt(Page::Nas));
    EXPECT_EQ(Requests(tab, Page::Nas), 1);
    EXPECT_EQ(rig.titles(Group::Storage), QStringLiteral("TF Card|FTP|NAS"));
}

// Every form the tab builds is handed the tab's store of remembered
// positions, whatever its type (the PTZ form keeps its inner tab there).
TEST(ParamTab, EveryBuiltFormIsHandedTheTabsPositions)
{
    class PositionsForm : public ParamForm
    {
    public:
        using ParamForm::ParamForm;
        void SetPositions(std::shared_ptr<params::TabPositions> positions) override { handed = positions.get(); }
        params::TabPositions* handed = nullptr;
    };
    TabRig rig{[](const params::PageRow& row, QWidget* parent) -> ParamForm* {
        if (row.page == Page::Nas)
            return new PositionsForm(parent);
        return new FormParamPlaceholder(row.page, params::Title(row.title), parent);
    }};
    auto* nas = static_cast<PositionsForm*>(rig.tab->form(Page::Nas));
    EXPECT_EQ(nas->handed, &rig.tab->Positions());
}

// ---------------------------------------------------------------------------
// The device tree

TEST(ParamTabTree, FollowsDiscoveryAndLogin)
{
    TabRig rig;
    FormTabParam* tab = rig.tab.get();
    const QString a = rig.add(1, FullProfile());
    const QString b = rig.add(2, FullProfile());
    QTreeWidgetItem* root = tab->RootItem();
    ASSERT_EQ(root->childCount(), 2);
    EXPECT_EQ(root->child(0)->text(0), QStringLiteral("10.0.0.1"));
    EXPECT_EQ(root->child(1)->text(0), QStringLiteral("10.0.0.2"));
    EXPECT_EQ(root->child(0)->data(0, Qt::UserRole).toString(), a);
    EXPECT_EQ(root->child(0)->icon(0).cacheKey(), FormTabParam::DeviceIcon(true).cacheKey());
    EXPECT_TRUE(root->isExpanded());

    // Logged out and in again: the icon follows.
    rig.app.OnNetStates(b, 1, 0);
    QCoreApplication::processEvents();
    EXPECT_EQ(root->child(1)->icon(0).cacheKey(), FormTabParam::DeviceIcon(false).cacheKey());
    rig.app.OnNetStates(b, 1, 1);
    QCoreApplication::processEvents();
    EXPECT_EQ(root->child(1)->icon(0).cacheKey(), FormTabParam::DeviceIcon(true).cacheKey());

    // A second reply makes no second item; a new address changes the text.
    _ZVK_EVENT_DEVICE_INFO_EX r = FakeReply(1);
    rig.app.OnSearchEvent(&r, 0);
    QCoreApplication::processEvents();
    ASSERT_EQ(root->childCount(), 2);
    std::snprintf(r.DeviceIp, sizeof r.DeviceIp, "10.0.9.9");
    rig.app.OnSearchEvent(&r, 0);
    QCoreApplication::processEvents();
    ASSERT_EQ(root->childCount(), 2);
    EXPECT_EQ(root->child(0)->text(0), QStringLiteral("10.0.9.9"));

    // The camera's second card does not replace the first card's address.
    r.Nic = 1;
    std::snprintf(r.DeviceIp, sizeof r.DeviceIp, "10.1.9.9");
    rig.app.OnSearchEvent(&r, 0);
    QCoreApplication::processEvents();
    EXPECT_TRUE(rig.app.QueryObject(a)->ExistDoubleNicInfo());
    EXPECT_EQ(root->child(0)->text(0), QStringLiteral("10.0.9.9"));

    // A camera the controller does not know changes nothing, and nothing
    // removes one item.
    tab->OnSearchResult(MacOf(77));
    tab->OnNetEvent(a, 0);
    tab->OnNetEvent(MacOf(77), 1);
    tab->OnRemoveDevice(a);
    ASSERT_EQ(root->childCount(), 2);
    EXPECT_EQ(root->child(0)->icon(0).cacheKey(), FormTabParam::DeviceIcon(false).cacheKey());
}

TEST(ParamTabTree, LoginBeforeTheFirstReplyMakesNoItem)
{
    TabRig rig;
    const QString a = rig.add(1, FullProfile());
    // A second tab that has not heard of the camera yet.
    FormTabParam other(nullptr, &rig.app);
    other.OnNetEvent(a, 1);
    EXPECT_EQ(other.RootItem()->childCount(), 0);
    other.OnSearchResult(a);
    ASSERT_EQ(other.RootItem()->childCount(), 1);
    EXPECT_EQ(other.RootItem()->child(0)->icon(0).cacheKey(), FormTabParam::DeviceIcon(false).cacheKey());
}

TEST(ParamTabTree, RefreshEmptiesTheTreeAndSearchesAgain)
{
    TabRig rig;
    FormTabParam* tab = rig.tab.get();
    const QString a = rig.add(1, FullProfile());
    rig.add(2, FullProfile());
    rig.click(a);
    const int stops = rig.sdk.searchStops.load();
    const int searches = rig.sdk.searches.load();

    tab->RefreshButton()->click();
    // Discovery stopped at once; the button waits for the clean-up.
    EXPECT_EQ(rig.sdk.searchStops.load(), stops + 1);
    EXPECT_FALSE(tab->RefreshButton()->isEnabled());
    EXPECT_EQ(tab->RootItem()->childCount(), 2);
    ASSERT_TRUE(WaitFor([&] { return tab->RefreshButton()->isEnabled(); }, 2000));
    EXPECT_EQ(tab->RootItem()->childCount(), 0);
    EXPECT_EQ(rig.app.ObjectCount(), 0);
    EXPECT_TRUE(rig.app.GetModelFocusMacAddr().isEmpty());
    EXPECT_EQ(rig.sdk.searches.load(), searches + 1);
    EXPECT_TRUE(rig.app.IsSearchStopTimerActive());
    // The forms keep the key of a camera that is gone.
    EXPECT_EQ(tab->CurrentMac(), a);
    EXPECT_EQ(tab->form(Page::Date)->Mac(), a);

    // The new discovery fills the tree in reply order.
    rig.add(2, FullProfile());
    rig.add(1, FullProfile());
    ASSERT_EQ(tab->RootItem()->childCount(), 2);
    EXPECT_EQ(tab->RootItem()->child(0)->text(0), QStringLiteral("10.0.0.2"));
    EXPECT_EQ(tab->RootItem()->child(1)->text(0), QStringLiteral("10.0.0.1"));
}

// ---------------------------------------------------------------------------
// Selection

TEST(ParamTabSelect, ClickMakesTheCameraTheFocusAndTheOnlyCheckedOne)
{
    RecordingRig rig;
    FormTabParam* tab = rig.tab.get();
    const QString a = rig.add(1, FullProfile());
    const QString b = rig.add(2, FullProfile());
    rig.app.SetCheckedFlagAll(true);
    rig.log.clear();

    rig.click(b);
    EXPECT_EQ(rig.app.GetModelFocusMacAddr(), b);
    EXPECT_EQ(rig.app.GetCheckedCount(), 1);
    EXPECT_TRUE(rig.app.QueryObject(b)->IsChecked());
    EXPECT_EQ(tab->CurrentMac(), b);
    // Every form has the key, in the hand-over order; the form on the
    // remembered page (Information) reads, after the page shown was left.
    QStringList order;
    for (Page p : params::kKeyOrder)
        order << QLatin1String(kNames[int(p)]);
    EXPECT_EQ(Join(rig.keys), Join(order));
    for (const params::PageRow& row : params::kPages)
        EXPECT_EQ(tab->form(row.page)->Mac(), b);
    EXPECT_EQ(Join(rig.log), Left("DeviceInfo") + ", DeviceInfo read");

    // The root does nothing at all, also not to the focus.
    rig.log.clear();
    rig.keys.clear();
    emit tab->DeviceTree()->itemClicked(tab->RootItem(), 0);
    EXPECT_EQ(rig.app.GetModelFocusMacAddr(), b);
    EXPECT_TRUE(rig.log.isEmpty());
    EXPECT_TRUE(rig.keys.isEmpty());

    // A camera whose object is gone changes the focus alone.
    rig.app.RemoveObj(a);
    QCoreApplication::processEvents();
    ASSERT_NE(tab->DeviceItem(a), nullptr);
    rig.click(a);
    EXPECT_EQ(rig.app.GetModelFocusMacAddr(), a);
    EXPECT_EQ(tab->CurrentMac(), b);
    EXPECT_TRUE(rig.app.QueryObject(b)->IsChecked());
    EXPECT_TRUE(rig.log.isEmpty());
}

TEST(ParamTabSelect, TabBecomingCurrentTakesTheFocusElseTheFirstCamera)
{
    RecordingRig rig;
    FormTabParam* tab = rig.tab.get();
    const QString a = rig.add(1, FullProfile());
    const QString b = rig.add(2, FullProfile());

    // No focus: the first camera, checked and selected, not made the focus;
    // and again the next time.
    for (int round = 0; round < 2; ++round) {
        rig.app.SetCheckedFlagAll(false);
        rig.log.clear();
        tab->SetTreeDefaultIndex();
        EXPECT_EQ(tab->DeviceTree()->currentItem(), tab->DeviceItem(a));
        EXPECT_TRUE(rig.app.QueryObject(a)->IsChecked());
        EXPECT_EQ(rig.app.GetCheckedCount(), 1);
        EXPECT_TRUE(rig.app.GetModelFocusMacAddr().isEmpty());
        EXPECT_EQ(tab->CurrentMac(), a);
        EXPECT_EQ(Join(rig.log), Left("DeviceInfo") + ", DeviceInfo read");
    }
    // The focus.
    rig.app.SetCheckedFlagAll(false);
    rig.app.SetModelFocusMacAddr(b);
    tab->SetTreeDefaultIndex();
    EXPECT_EQ(tab->DeviceTree()->currentItem(), tab->DeviceItem(b));
    EXPECT_TRUE(rig.app.QueryObject(b)->IsChecked());
    EXPECT_EQ(tab->CurrentMac(), b);
    // A focus without an item selects and checks nothing.
    rig.app.SetCheckedFlagAll(false);
    rig.app.SetModelFocusMacAddr(MacOf(9));
    rig.log.clear();
    tab->SetTreeDefaultIndex();
    EXPECT_EQ(rig.app.GetCheckedCount(), 0);
    EXPECT_EQ(tab->CurrentMac(), b);
    EXPECT_TRUE(rig.log.isEmpty());
}

// ---------------------------------------------------------------------------
// Tab changes: what is stopped and closed, in which order, and who reads

TEST(ParamTabChanges, StopAndCloseOrder)
{
    RecordingRig rig;
    FormTabParam* tab = rig.tab.get();
    const QString a = rig.add(1, FullProfile());
    rig.click(a);
    struct Step
    {
        const char* what;
        std::function<void()> act;
        QString log;
    };
    QTabWidget* groups = tab->GroupTabs();
    const std::vector<Step> steps = {
        {"click on the selected camera again", [&] { rig.click(a); }, Left("DeviceInfo") + ", DeviceInfo read"},
        {"to Time and Network", [&] { groups->setCurrentIndex(1); }, Left("DeviceInfo") + ", Network read"},
        {"Time and Network: Ports", [&] { rig.pages(Group::TimeNetwork)->setCurrentIndex(1); }, Left("Network") + ", Port read"},
        {"Time and Network: SMTP", [&] { rig.pages(Group::TimeNetwork)->setCurrentIndex(4); }, Left("Port") + ", Smtp read"},
        {"to Media Setup", [&] { groups->setCurrentIndex(2); }, Left("Smtp") + ", Video read"},
        {"Media Setup: Audio", [&] { rig.pages(Group::Media)->setCurrentIndex(2); }, Left("Video") + ", Audio read"},
        {"Media Setup: Image", [&] { rig.pages(Group::Media)->setCurrentIndex(1); }, Left("Audio") + ", Img read"},
        {"to PTZ", [&] { groups->setCurrentIndex(7); }, Left("Img") + ", Ptz read"},
        {"PTZ: Special Preset", [&] { rig.pages(Group::Ptz)->setCurrentIndex(3); }, Left("Ptz") + ", SpecialPreset read"},
        {"to Services Security", [&] { groups->setCurrentIndex(6); }, Left("SpecialPreset") + ", Onvif read"},
        {"Services Security: Mobile View", [&] { rig.pages(Group::Platform)->setCurrentIndex(4); }, Left("Onvif") + ", MobileView read"},
        {"Services Security: HIK", [&] { rig.pages(Group::Platform)->setCurrentIndex(5); }, Left("MobileView") + ", Hik read"},
        {"to Storage", [&] { groups->setCurrentIndex(9); }, Left("Hik") + ", Sd read"},
        {"Storage: NAS", [&] { rig.pages(Group::Storage)->setCurrentIndex(2); }, Left("Sd") + ", Nas read"},
        {"to Alarm Setup", [&] { groups->setCurrentIndex(5); }, Left("Nas") + ", Motion read"},
        {"Alarm Setup: Face", [&] { rig.pages(Group::Alarm)->setCurrentIndex(5); }, Left("Motion") + ", Face read"},
        {"to Maintenance", [&] { groups->setCurrentIndex(10); }, Left("Face") + ", Reboot read"},
        {"Maintenance: Scheduled Restart", [&] { rig.pages(Group::Maintenance)->setCurrentIndex(2); }, Left("Reboot") + ", AutoMaintain read"},
        {"to Account", [&] { groups->setCurrentIndex(8); }, Left("AutoMaintain") + ", Account read"},
        {"to Trigger", [&] { groups->setCurrentIndex(3); }, Left("Account") + ", Trigger read"},
        {"to Schedule Setup", [&] { groups->setCurrentIndex(4); }, Left("Trigger") + ", Schedule read"},
        // Back to a group: its remembered page reads.
        {"back to Storage", [&] { groups->setCurrentIndex(9); }, Left("Schedule") + ", Nas read"},
        {"the same camera again", [&] { rig.click(a); }, Left("Nas") + ", Nas read"},
        // The tab hidden: the page shown is left, nothing reads; shown
        // again, the page reads.
        {"the tab hidden", [&] { tab->LeavePage(); }, Left("Nas")},
        {"the tab hidden again", [&] { tab->LeavePage(); }, QString()},
        {"the tab shown", [&] { tab->SetTreeDefaultIndex(); }, QStringLiteral("Nas read")},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        rig.log.clear();
        step.act();
        EXPECT_EQ(Join(rig.log).toStdString(), step.log.toStdString());
    }
    // Nothing read because of the key alone.
    rig.log.clear();
    rig.keys.clear();
    tab->SetTreeDefaultIndex();
    EXPECT_EQ(rig.keys.size(), params::kPageCount);
    EXPECT_EQ(rig.log.count(QStringLiteral("Nas read")), 1);
    EXPECT_EQ(rig.log.filter(QStringLiteral(" read")).size(), 1);
}

TEST(ParamTabChanges, WithoutACameraNothingReads)
{
    RecordingRig rig;
    FormTabParam* tab = rig.tab.get();
    rig.log.clear();
    tab->GroupTabs()->setCurrentIndex(9);
    // The page shown is left; the remembered page is not looked up.
    EXPECT_EQ(Join(rig.log), Left("DeviceInfo"));
    // The group's own page change still runs (the page reads with no key).
    rig.pages(Group::Storage)->setCurrentIndex(1);
    EXPECT_EQ(Join(rig.log), Left("DeviceInfo") + ", Ftp read");
    rig.log.clear();
    tab->CloseAllVieo();
    EXPECT_EQ(Join(rig.log), Left("Ftp"));
}

TEST(ParamTabChanges, FirstPageOfAGroupAfterAGateRemovedItsFirstForm)
{
    RecordingRig rig;
    FormTabParam* tab = rig.tab.get();
    CameraProfile noMotion = FullProfile();
    noMotion.cap.sys_cap_vmotion = 0;
    const QString a = rig.add(1, noMotion);
    rig.click(a);
    ASSERT_EQ(rig.titles(Group::Alarm).split('|').first(), QStringLiteral("Digital I/O Alarm"));
    rig.log.clear();
    tab->GroupTabs()->setCurrentIndex(5);
    EXPECT_EQ(rig.log.last(), QStringLiteral("IO read"));
}

// ---------------------------------------------------------------------------
// Gates on the tab

TEST(ParamTabGates, PagesFollowTheSelectedCamera)
{
    TabRig rig;
    FormTabParam* tab = rig.tab.get();
    const QString full = rig.add(1, FullProfile());
    const QString bare = rig.add(2, BareProfile());
    const QString never = rig.add(3, UnansweredProfile());

    rig.click(full);
    const QString fullNetwork = Listed(Group::TimeNetwork);
    EXPECT_EQ(rig.titles(Group::TimeNetwork), fullNetwork);
    EXPECT_EQ(rig.titles(Group::Storage), Listed(Group::Storage));

    // Answered with nothing set: every gated page goes; the pages that are
    // never gated stay, the groups that are never gated keep theirs.
    rig.click(bare);
    const QString bareNetwork =
        Listed(Group::TimeNetwork, {Page::Ddns, Page::Smtp, Page::Uart, Page::Https, Page::IpFiltering,
                                    Page::WifiAp, Page::Wifi});
    EXPECT_EQ(rig.titles(Group::TimeNetwork), bareNetwork);
    EXPECT_EQ(rig.titles(Group::Media), Listed(Group::Media, {Page::Stitch}));
    EXPECT_EQ(rig.titles(Group::Alarm),
              Listed(Group::Alarm, {Page::Motion, Page::Smart, Page::Lcd, Page::Pid, Page::Face}));
    EXPECT_EQ(rig.titles(Group::Platform), Listed(Group::Platform, {Page::Onvif, Page::Rtsp, Page::Rtp, Page::Rtmp,
                                                                    Page::MobileView, Page::Hik, Page::Meari}));
    EXPECT_EQ(rig.titles(Group::Ptz), Listed(Group::Ptz, {Page::DigitalZoom, Page::SpecialPreset}));
    EXPECT_EQ(rig.titles(Group::Storage), Listed(Group::Storage, {Page::Sd, Page::Ftp, Page::Nas}));
    EXPECT_EQ(rig.titles(Group::Maintenance), Listed(Group::Maintenance));

    // Never answered: what needs the answer stays as the previous camera
    // left it; Wi-Fi stays away; NAS, MEARI and mobile view follow model
    // and platform; the others decide both ways.
    rig.click(never);
    EXPECT_EQ(rig.titles(Group::TimeNetwork), bareNetwork);
    EXPECT_EQ(rig.titles(Group::Platform), QStringLiteral("Mobile View|MEARI"));
    EXPECT_EQ(rig.titles(Group::Storage), QStringLiteral("NAS"));

    // Back to the full camera: every page is back, three under other
    // titles, each at its gate's position in the order the gates run, so
    // groups can differ from their order at construction.
    rig.click(full);
    EXPECT_EQ(rig.titles(Group::TimeNetwork), fullNetwork);
    EXPECT_EQ(rig.titles(Group::Alarm), QStringLiteral("Motion Detection|Digital I/O Alarm|Human Vehicle "
                                                       "Detection|Cross Line Detection|Perimeter Protection|Face "
                                                       "Detection"));
    EXPECT_EQ(rig.titles(Group::Platform), QStringLiteral("ONVIF|Mobile View|RTSP|MEARI|RTMP|RTP|HIK"));
    EXPECT_EQ(rig.titles(Group::Ptz), QStringLiteral("PTZ Control|PTZ Setup|Digital Zoom|Special Preset"));
    EXPECT_EQ(rig.titles(Group::Storage), QStringLiteral("SD|NAS|FTP"));
    EXPECT_EQ(rig.titles(Group::Media),
              QStringLiteral("Video Setup|Image Setup|Audio Setup|OSD|Privacy Mask|ROI|Stitch"));

    // The same capabilities twice change no page.
    QStringList before;
    for (int g = 0; g < params::kGroupCount; ++g)
        before << rig.titles(Group(g));
    rig.click(full);
    QStringList after;
    for (int g = 0; g < params::kGroupCount; ++g)
        after << rig.titles(Group(g));
    EXPECT_EQ(before, after);

    // A removed page's form lives on and keeps getting the key.
    rig.click(bare);
    EXPECT_EQ(tab->PageTabs(Group::Storage)->indexOf(tab->form(Page::Ftp)), -1);
    EXPECT_EQ(tab->form(Page::Ftp)->Mac(), bare);
    EXPECT_TRUE(tab->isAncestorOf(tab->form(Page::Ftp)));
}

TEST(ParamTabGates, StorageWithoutFtpAndSdThenEverything)
{
    TabRig rig;
    CameraProfile noFtpSd = FullProfile();
    noFtpSd.cap.sys_cap_ftp = 0;
    noFtpSd.cap.sys_cap_sdcard = 0;
    const QString a = rig.add(1, noFtpSd);
    const QString b = rig.add(2, FullProfile());
    rig.click(a);
    EXPECT_EQ(rig.titles(Group::Storage), QStringLiteral("NAS"));
    rig.click(b);
    EXPECT_EQ(rig.titles(Group::Storage), QStringLiteral("SD|NAS|FTP"));
}

TEST(ParamTabGates, DigitalZoomGoesBackAfterSpecialPreset)
{
    TabRig rig;
    CameraProfile noZoom = FullProfile();
    noZoom.cap.sys_cap_digitptz = 0;
    const QString a = rig.add(1, noZoom);
    const QString b = rig.add(2, FullProfile());
    rig.click(a);
    EXPECT_EQ(rig.titles(Group::Ptz), QStringLiteral("PTZ Control|PTZ Setup|Special Preset"));
    rig.click(b);
    EXPECT_EQ(rig.titles(Group::Ptz), QStringLiteral("PTZ Control|PTZ Setup|Special Preset|Digital Zoom"));
}

TEST(ParamTabGates, MobileViewOfAKxr31Model)
{
    TabRig rig;
    CameraProfile kxr = FullProfile();
    kxr.machine = "KXR-31";
    CameraProfile kxrNever = UnansweredProfile();
    kxrNever.machine = "KXR-31";
    const QString a = rig.add(1, kxr);
    const QString b = rig.add(2, kxrNever);
    rig.click(a);
    EXPECT_NE(rig.pages(Group::Platform)->indexOf(rig.tab->form(Page::MobileView)), -1);
    rig.click(b);
    EXPECT_EQ(rig.pages(Group::Platform)->indexOf(rig.tab->form(Page::MobileView)), -1);
}

TEST(ParamTabGates, UnansweredKeepsAPageThePreviousCameraLost)
{
    TabRig rig;
    CameraProfile noHttps = FullProfile();
    noHttps.cap.sys_cap_https = 0;
    const QString a = rig.add(1, noHttps);
    const QString b = rig.add(2, UnansweredProfile());
    rig.click(a);
    EXPECT_EQ(rig.pages(Group::TimeNetwork)->indexOf(rig.tab->form(Page::Https)), -1);
    rig.click(b);
    EXPECT_EQ(rig.pages(Group::TimeNetwork)->indexOf(rig.tab->form(Page::Https)), -1);
}

TEST(ParamTabGates, RemovingTheCurrentPageMakesNoFormRead)
{
    TabRig rig;
    FormTabParam* tab = rig.tab.get();
    CameraProfile noFtp = FullProfile();
    noFtp.cap.sys_cap_ftp = 0;
    const QString a = rig.add(1, FullProfile());
    const QString b = rig.add(2, noFtp);
    rig.click(a);
    // Storage shows FTP; then Information again.
    tab->GroupTabs()->setCurrentIndex(9);
    rig.pages(Group::Storage)->setCurrentIndex(1);
    tab->GroupTabs()->setCurrentIndex(0);
    const int nas = Requests(tab, Page::Nas);
    const int sd = Requests(tab, Page::Sd);
    rig.click(b);
    EXPECT_EQ(rig.pages(Group::Storage)->indexOf(tab->form(Page::Ftp)), -1);
    EXPECT_EQ(Requests(tab, Page::Nas), nas);
    EXPECT_EQ(Requests(tab, Page::Sd), sd);
    // Nothing was recorded either: camera a still remembers FTP.
    EXPECT_EQ(rig.positions(a).tabWidget_storage, 1);
}

// ---------------------------------------------------------------------------
// Remembered positions

TEST(ParamTabPositions, TwoCamerasKeepTheirOwnPages)
{
    TabRig rig;
    FormTabParam* tab = rig.tab.get();
    const QString a = rig.add(1, FullProfile());
    const QString b = rig.add(2, FullProfile());
    QTabWidget* groups = tab->GroupTabs();

    // A camera selected for the first time opens on Information.
    rig.click(a);
    EXPECT_EQ(groups->currentIndex(), 0);
    EXPECT_EQ(Requests(tab, Page::DeviceInfo), 1 + 1);   // its first adding, then a
    groups->setCurrentIndex(6);
    rig.pages(Group::Platform)->setCurrentIndex(1);   // RTSP
    const _TABWIDGET_INFO_S aInfo = rig.positions(a);
    EXPECT_EQ(aInfo.tabWidget_param, 6);
    EXPECT_EQ(aInfo.tabWidget_platform, 1);

    rig.click(b);
    // b starts from zero: Information, while Services Security stays on RTSP.
    EXPECT_EQ(groups->currentIndex(), 0);
    groups->setCurrentIndex(9);
    rig.pages(Group::Storage)->setCurrentIndex(2);   // NAS
    EXPECT_EQ(rig.positions(b).tabWidget_param, 9);
    EXPECT_EQ(rig.positions(b).tabWidget_storage, 2);
    // Changing b's pages never touches a's record.
    const _TABWIDGET_INFO_S aNow = rig.positions(a);
    EXPECT_EQ(std::memcmp(&aInfo, &aNow, sizeof aInfo), 0) << "a's record changed";

    // Meanwhile the Storage group was moved for a: a's record decides.
    rig.click(a);
    EXPECT_EQ(groups->currentIndex(), 6);
    EXPECT_EQ(rig.pages(Group::Platform)->currentIndex(), 1);
    const int rtsp = Requests(tab, Page::Rtsp);
    groups->setCurrentIndex(9);
    EXPECT_EQ(rig.pages(Group::Storage)->currentIndex(), 0);   // a never chose a Storage page
    rig.click(b);
    EXPECT_EQ(groups->currentIndex(), 9);
    EXPECT_EQ(rig.pages(Group::Storage)->currentIndex(), 2);
    EXPECT_EQ(Requests(tab, Page::Rtsp), rtsp);

    // Field layout: groups after PTZ skip field 9, the PTZ form's own.
    groups->setCurrentIndex(10);
    rig.pages(Group::Maintenance)->setCurrentIndex(2);
    groups->setCurrentIndex(7);
    rig.pages(Group::Ptz)->setCurrentIndex(1);
    const _TABWIDGET_INFO_S bInfo = rig.positions(b);
    EXPECT_EQ(bInfo.tabWidget_maintenance, 2);
    EXPECT_EQ(bInfo.tabWidget_ptz, 1);
    EXPECT_EQ(bInfo.FormParamPtz, 0);
    EXPECT_EQ(bInfo.tabWidget_param, 7);
}

// A remembered page that the selected camera's group lacks leaves the group
// on the page it shows, and that page reads for the selected camera (it
// never goes on showing the previous camera's values).
TEST(ParamTabPositions, APageTheGroupLostKeepsThePageShownAndReadsIt)
{
    TabRig rig;
    FormTabParam* tab = rig.tab.get();
    CameraProfile bare = BareProfile();
    const QString a = rig.add(1, FullProfile());
    const QString b = rig.add(2, bare);
    rig.click(a);
    tab->GroupTabs()->setCurrentIndex(1);
    rig.pages(Group::TimeNetwork)->setCurrentIndex(10);   // WIFI
    tab->GroupTabs()->setCurrentIndex(0);
    rig.click(b);
    // b has no Wi-Fi pages; give b the same remembered position.
    _TABWIDGET_INFO_S info = rig.positions(b);
    info.tabWidget_param = 1;
    info.tabWidget_deviceManageCfg = 10;
    tab->Positions().Set(b, info);
    const int current = rig.pages(Group::TimeNetwork)->currentIndex();
    Page shownPage = Page::Network;
    for (const params::PageRow& row : params::kPages)
        if (row.group == Group::TimeNetwork && rig.pages(Group::TimeNetwork)->indexOf(tab->form(row.page)) == current)
            shownPage = row.page;
    const int reads = Requests(tab, shownPage);
    rig.click(b);
    EXPECT_EQ(tab->GroupTabs()->currentIndex(), 1);
    EXPECT_EQ(rig.pages(Group::TimeNetwork)->currentIndex(), current);
    EXPECT_EQ(Requests(tab, shownPage), reads + 1);

    // So does a camera change onto a group whose remembered page is out of
    // range: camera a, then b again.
    rig.click(a);
    const int before = Requests(tab, shownPage);
    rig.click(b);
    EXPECT_EQ(rig.pages(Group::TimeNetwork)->currentIndex(), current);
    EXPECT_EQ(Requests(tab, shownPage), before + 1);
}

TEST(ParamTabPositions, NotRecordedWhileTheCameraIsNotListed)
{
    TabRig rig;
    FormTabParam* tab = rig.tab.get();
    const QString a = rig.add(1, FullProfile());
    rig.click(a);
    tab->GroupTabs()->setCurrentIndex(5);
    tab->RefreshButton()->click();
    ASSERT_TRUE(WaitFor([&] { return tab->RefreshButton()->isEnabled(); }, 2000));
    // Listed again with a new camera object whose record starts at zero;
    // the changes before that were not recorded anywhere.
    tab->GroupTabs()->setCurrentIndex(2);
    rig.add(1, FullProfile());
    EXPECT_EQ(rig.positions(a).tabWidget_param, 0);
    tab->GroupTabs()->setCurrentIndex(3);
    EXPECT_EQ(rig.positions(a).tabWidget_param, 3);
}

// The store itself: zero for a camera never recorded, one field at a time
// (a negative index as 0) or a whole record, each camera apart; the PTZ
// form's inner tab is field 9.
TEST(ParamTabPositions, StoreByMac)
{
    params::TabPositions store;
    const QString a = MacOf(1);
    const QString b = MacOf(2);
    const _TABWIDGET_INFO_S zero{};
    _TABWIDGET_INFO_S got = store.Of(a);
    EXPECT_EQ(std::memcmp(&got, &zero, sizeof got), 0);
    store.SetField(a, 8, 3);
    store.SetField(a, 9, 2);
    store.SetField(a, 0, -1);
    EXPECT_EQ(store.Of(a).tabWidget_ptz, 3);
    EXPECT_EQ(store.Of(a).FormParamPtz, 2);
    EXPECT_EQ(store.Field(a, 9), 2);
    EXPECT_EQ(store.Field(a, 0), 0);
    got = store.Of(b);
    EXPECT_EQ(std::memcmp(&got, &zero, sizeof got), 0);
    _TABWIDGET_INFO_S whole{};
    whole.tabWidget_param = 9;
    whole.tabWidget_storage = 2;
    store.Set(b, whole);
    got = store.Of(b);
    EXPECT_EQ(std::memcmp(&got, &whole, sizeof got), 0);
    EXPECT_EQ(store.Of(a).tabWidget_ptz, 3);
    store.Clear();
    got = store.Of(a);
    EXPECT_EQ(std::memcmp(&got, &zero, sizeof got), 0);
}

// A camera made again at a new HTTP port (one object per MAC, the old one
// disposed of) comes back to the group and page it was left at.
TEST(ParamTabPositions, KeptWhenTheCameraIsMadeAgain)
{
    TabRig rig;
    FormTabParam* tab = rig.tab.get();
    const QString a = rig.add(1, FullProfile());
    const QString b = rig.add(2, FullProfile());
    QTabWidget* groups = tab->GroupTabs();
    rig.click(a);
    groups->setCurrentIndex(6);
    rig.pages(Group::Platform)->setCurrentIndex(1);   // RTSP
    const _TABWIDGET_INFO_S before = rig.positions(a);
    const DeviceObject* old = rig.app.QueryObject(a).data();
    ASSERT_TRUE(cameramove::Move(rig.app, a, cameramove::Place{QString(), 8080}));
    const QSharedPointer<DeviceObject> made = rig.app.QueryObject(a);
    ASSERT_TRUE(made);
    EXPECT_NE(made.data(), old);
    const _TABWIDGET_INFO_S after = rig.positions(a);
    EXPECT_EQ(std::memcmp(&before, &after, sizeof before), 0);
    rig.click(b);
    EXPECT_EQ(groups->currentIndex(), 0);
    rig.click(a);
    EXPECT_EQ(groups->currentIndex(), 6);
    EXPECT_EQ(rig.pages(Group::Platform)->currentIndex(), 1);
    // And changes go on being recorded for it.
    groups->setCurrentIndex(9);
    EXPECT_EQ(rig.positions(a).tabWidget_param, 9);
}

// The tab's PTZ form remembers its inner tab in the tab's store, per camera.
TEST(ParamTabPositions, ThePtzFormsInnerTabInTheTabsStore)
{
    TabRig rig{FormTabParam::FormMaker()};
    FormTabParam* tab = rig.tab.get();
    const QString a = rig.add(1, FullProfile());
    rig.click(a);
    auto* ptz = qobject_cast<FormParamPtz*>(tab->form(Page::Ptz));
    ASSERT_NE(ptz, nullptr);
    EXPECT_EQ(&ptz->Positions(), &tab->Positions());
    auto* inner = ptz->findChild<QTabWidget*>(QStringLiteral("tabWidget"));
    ASSERT_NE(inner, nullptr);
    inner->setCurrentIndex(2);
    EXPECT_EQ(rig.positions(a).FormParamPtz, 2);
    EXPECT_EQ(rig.positions(a).tabWidget_ptz, 0);
    EXPECT_TRUE(WaitFor([&] { return !ptz->TrackForm()->IsBusy(); }, 20000));
}

// The program's own forms: a page whose read is still on its way when the
// user moves to another group drops the answer (the tab tells it it was
// left); staying on the page, the same answer fills it.
TEST(ParamTabChanges, APageLeftDropsItsLateAnswer)
{
    for (bool leave : {false, true}) {
        SCOPED_TRACE(leave);
        TabRig rig{FormTabParam::FormMaker()};
        const QString a = rig.add(1, FullProfile());
        const auto profileFill = rig.sdk.fillFor;
        rig.sdk.fillFor = [profileFill](const std::string& ip, int type, void* record) {
            if (profileFill)
                profileFill(ip, type, record);
            if (type == ZVK_CFG_DEVICEINFO)
                std::strcpy(static_cast<_ZVK_DEVICE_S*>(record)->name, "Late answer");
        };
        rig.sdk.readDelayMs = 400;
        rig.click(a);   // Information: the device information page reads
        auto* name = rig.tab->findChild<QLineEdit*>(QStringLiteral("lineEdit_deviceName"));
        ASSERT_NE(name, nullptr);
        if (leave)
            rig.tab->GroupTabs()->setCurrentIndex(10);   // Maintenance, before the answer
        auto* form = qobject_cast<ParamForm*>(name->window()->findChild<ParamForm*>(
            QStringLiteral("FormParamDeviceInfo")));
        ASSERT_NE(form, nullptr);
        EXPECT_TRUE(WaitFor([&] { return !form->IsBusy(); }, 20000));
        rig.sdk.readDelayMs = 0;
        QTest::qWait(600);   // the delayed answer has arrived by now either way
        EXPECT_EQ(name->text(), leave ? QString() : QStringLiteral("Late answer"));
    }
}
