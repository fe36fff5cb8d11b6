// The page table: one row per form in creation order, the groups with their
// remembered-position fields, and the orders the tab hands out keys, closes
// previews and stops pollers in.
#include "params/parampages.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <set>

using params::Group;
using params::Page;

TEST(ParamPages, RowsStandInCreationOrderGroupByGroup)
{
    int lastGroup = 0;
    int perGroup[params::kGroupCount] = {};
    for (int i = 0; i < params::kPageCount; ++i) {
        const params::PageRow& row = params::kPages[i];
        EXPECT_EQ(int(row.page), i) << row.title;
        EXPECT_GE(int(row.group), lastGroup) << row.title;
        lastGroup = int(row.group);
        ++perGroup[int(row.group)];
        EXPECT_NE(row.title, nullptr);
    }
    // Every group holds pages; which ones, and their titles, the list says.
    for (int g = 0; g < params::kGroupCount; ++g)
        EXPECT_GT(perGroup[g], 0) << params::kGroups[g].title;
    // The pages the program offers. The one number a new page changes in
    // the tests: the list (params/parampagelist.h) must have grown on
    // purpose.
    EXPECT_EQ(params::kPageCount, 45);
}

TEST(ParamPages, ReinsertTitles)
{
    EXPECT_EQ(params::ReinsertTitle(Page::Sd), QStringLiteral("SD"));
    EXPECT_EQ(params::ReinsertTitle(Page::MobileView), QStringLiteral("Mobile View"));
    EXPECT_EQ(params::ReinsertTitle(Page::Smart), QStringLiteral("Human Vehicle Detection"));
    EXPECT_EQ(params::ReinsertTitle(Page::Ftp), QStringLiteral("FTP"));
    int renamed = 0;
    for (const params::PageRow& row : params::kPages)
        renamed += row.reinsertTitle ? 1 : 0;
    EXPECT_EQ(renamed, 3);
}

TEST(ParamPages, RememberedFieldsSkipThePtzFormsOwn)
{
    std::set<int> fields;
    for (int g = 0; g < params::kGroupCount; ++g) {
        EXPECT_EQ(int(params::kGroups[g].group), g);
        fields.insert(params::kGroups[g].remembered);
        EXPECT_EQ(params::kGroups[g].remembered, g <= 7 ? g + 1 : g + 2) << params::kGroups[g].title;
    }
    EXPECT_EQ(fields.size(), 11u);
    EXPECT_EQ(fields.count(0), 0u);
    EXPECT_EQ(fields.count(9), 0u);
}

TEST(ParamPages, KeyOrderCoversEveryFormOnce)
{
    std::set<Page> seen(std::begin(params::kKeyOrder), std::end(params::kKeyOrder));
    EXPECT_EQ(seen.size(), size_t(params::kPageCount));
    // Alarm centre before RS485, the two PTZ extras after Stitch.
    const auto at = [](Page p) {
        return std::find(std::begin(params::kKeyOrder), std::end(params::kKeyOrder), p) - std::begin(params::kKeyOrder);
    };
    EXPECT_LT(at(Page::AlarmCenter), at(Page::Uart));
    EXPECT_EQ(at(Page::DigitalZoom), at(Page::Stitch) + 1);
    EXPECT_EQ(at(Page::SpecialPreset), at(Page::Stitch) + 2);
    // The maintenance pages last, in row order (after every other page the
    // program has today; a later page of the last stage may follow them).
    EXPECT_EQ(at(Page::Reset), at(Page::Reboot) + 1);
    EXPECT_EQ(at(Page::AutoMaintain), at(Page::Reset) + 1);
    EXPECT_EQ(at(Page::Reboot), at(Page::Nas) + 1);
    // By key stage, and within a stage in row order.
    for (int i = 1; i < params::kPageCount; ++i) {
        const params::PageRow& before = params::RowOf(params::kKeyOrder[std::size_t(i - 1)]);
        const params::PageRow& after = params::RowOf(params::kKeyOrder[std::size_t(i)]);
        EXPECT_TRUE(before.keyStage < after.keyStage
                    || (before.keyStage == after.keyStage && int(before.page) < int(after.page)))
            << before.title << " before " << after.title;
    }
}

TEST(ParamPages, PreviewAndPollerForms)
{
    int videos = 0;
    int pollers = 0;
    for (const params::PageRow& row : params::kPages) {
        videos += params::HasVideo(row.page) ? 1 : 0;
        pollers += params::HasPoller(row.page) ? 1 : 0;
    }
    EXPECT_EQ(videos, 6);
    EXPECT_EQ(pollers, 8);
    EXPECT_TRUE(params::HasVideo(Page::Ptz));
    EXPECT_FALSE(params::HasVideo(Page::Video));
    EXPECT_TRUE(params::HasPoller(Page::Trigger));
    EXPECT_FALSE(params::HasPoller(Page::Schedule));
}
