/*
 * Turns the page list into the tables the rest of the tab reads: kPages, kGroups and kKeyOrder.
 * The list is included repeatedly, with VANTREL_PAGE redefined each time, so one row feeds both
 * tables and the Page enum and their order can't drift apart. The key stages are also laid out at
 * compile time, checked, and sorted into kKeyOrder. The small functions at the end answer from a
 * page's row or translate a stored title.
 */
#include "parampages.h"

// Every page's form: this reading of the list takes each row's header.
#undef VANTREL_PAGE_FORM
#define VANTREL_PAGE_FORM(header) header
// Rows vanish in this reading, which leaves just the form headers; MakeForm<form> below needs the
// complete classes.
#define VANTREL_PAGE(...)
#include "parampagelist.h"
#undef VANTREL_PAGE
#undef VANTREL_PAGE_FORM
// Back to the harmless header: the later readings happen inside initializers, where a form's
// header can't be included.
#define VANTREL_PAGE_FORM(header) <QtGlobal>

#include <QCoreApplication>


namespace params {


namespace {

// The stage column alone, as constexpr, because kPages can't be read in a constant expression.
constexpr int kStages[kPageCount] = {
#define VANTREL_PAGE(page, group, title, reinsertTitle, form, keyStage, leaves) keyStage,
#include "parampagelist.h"
#undef VANTREL_PAGE
};
// Every stage is one of the four the key order walks.
constexpr bool StagesKnown()
{
    for (int stage : kStages)
        if (stage < 0 || stage > 3)
            return false;
    return true;
}
// KeyOrder walks stages 0 to 3, so a page with another stage would be left out, and the unfilled
// slot at the end would hold page 0 again.
static_assert(StagesKnown(), "a page's key stage is 0 to 3");

}  // namespace

// Page order, as the enum comes from the same rows; RowOf relies on it to index by Page.
const PageRow kPages[kPageCount] = {
#define VANTREL_PAGE(page, group, title, reinsertTitle, form, keyStage, leaves) \
    {Page::page, Group::group, title, reinsertTitle, &MakeForm<form>, keyStage, Leaves::leaves},
#include "parampagelist.h"
#undef VANTREL_PAGE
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


namespace {

// Rows by key stage, each stage in row order.
constexpr std::array<Page, kPageCount> KeyOrder()
{
    std::array<Page, kPageCount> order{};
    int n = 0;
    // One pass over the pages per stage keeps row order within it: stages 1, 0, 1 give pages 1, 0,
    // 2.
    for (int stage = 0; stage <= 3; ++stage)
        for (int i = 0; i < kPageCount; ++i)
            if (kStages[i] == stage)
                order[n++] = Page(i);
    return order;
}

}  // namespace

const std::array<Page, kPageCount> kKeyOrder = KeyOrder();

bool HasVideo(Page page)
{
    return RowOf(page).leaves == Leaves::Preview;
}

bool HasPoller(Page page)
{
    return RowOf(page).leaves == Leaves::Stops;
}

QString Title(const char* source)
{
    // Looked up on each call, so the stored source text follows a change of language.
    return QCoreApplication::translate("FormTabParam", source);
}

QString ReinsertTitle(Page page)
{
    const PageRow& row = RowOf(page);
    return Title(row.reinsertTitle ? row.reinsertTitle : row.title);
}

}  // namespace params
