// The 25 capability gates as a table over what a camera answered at login:
// each row starts from a camera that answered the capability query with
// nothing set, changes a few inputs, and names what one gate decides.
#include "params/paramgates.h"
#include "params/parampages.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

using params::GateDecision;
using params::GateInputs;

namespace {

// One step above kWifiThreshold, in the last version number (4.4 against 4.3) and in the build
// stamp. Rows built on Answered() therefore pass the firmware test of the Wi-Fi rule, and only the
// fields a row changes decide its result.
constexpr const char* kNewFirmware = "V1.0.4.4-build:20250801000000";
// The row that uses this text expects Hide, which pins the comparison as strictly newer: equal is
// not enough. The row only tests that edge while this text equals the threshold used by the rule.
constexpr const char* kWifiThreshold = "V1.0.4.3-build:20250707000000";

// Fields not set here keep what GateInputs gives them on construction. Rows such as "https clear"
// or "external type 0" change nothing and expect Hide, so they depend on those defaults being
// zero.
GateInputs Answered()
{
    GateInputs in;
    in.cap.valid = 1;
    in.firmware = QString::fromLatin1(kNewFirmware);
    // Contains none of KXR-31, KXR or KXM, so the model rules stay out of the way unless a row
    // sets its own model.
    in.machineType = QStringLiteral("IPC-B12");
    return in;
}

GateInputs Unanswered()
{
    // Built from Answered() so that the flag is the only difference. A row pair such as "https
    // set" and "https unanswered" then shows the effect of the flag alone.
    GateInputs in = Answered();
    in.cap.valid = 0;
    return in;
}

// Looks a gate up by text and returns a reference into kGates, so the tests read the real row and
// not a copy.
const params::GateRow& Gate(const std::string& name)
{
    for (const params::GateRow& g : params::kGates)
        if (name == g.name)
            return g;
    // ADD_FAILURE records the error and carries on. The fatal macros return without a value, so
    // they can't be used in a function that returns a reference.
    ADD_FAILURE() << "no gate " << name;
    // Only there to have something to return. After a misspelt gate name the caller goes on to
    // check the first gate, so further mismatches may follow from the same typo.
    return params::kGates[0];
}

// Turns a decision into a word so a failed comparison prints "hide" against "keep" instead of raw
// enum values. Whatever is neither Show nor Hide reads as "keep".
const char* Name(GateDecision d)
{
    return d == GateDecision::Show ? "show" : d == GateDecision::Hide ? "hide" : "keep";
}

struct Case
{
    const char* what;
    // A builder rather than a stored value: it runs when the row is checked, so each row gets
    // fresh inputs and can't disturb another.
    std::function<GateInputs()> inputs;
    const char* gate;
    GateDecision expected;
};

// Takes the inputs by value, so the change is made to a private copy that is then returned. This
// lets a row be written as one expression.
GateInputs With(GateInputs in, const std::function<void(GateInputs&)>& change)
{
    change(in);
    return in;
}

}  // namespace

TEST(ParamGates, EveryGateInCallingOrder)
{
    // ShowMobiled comes before ShowMobile, and both act on the MobileView page, so their order
    // matters: the later decision can override the earlier one, while a Keep leaves it standing.
    const char* const order[] = {"ShowRs485",  "ShowHttps", "ShowPdVd",   "ShowLcd",    "ShowPid",
                                 "ShowFace",   "ShowMobiled", "ShowNas",  "ShowMeari",  "ShowMotion",
                                 "ShowDdns",   "ShowRtp",   "ShowFtp",    "ShowSmtp",   "ShowRtsp",
                                 "ShowRtmp",   "ShowHik",   "ShowOnvif",  "ShowMobile", "ShowStitch",
                                 "ShowDigitalZoom", "ShowSpecialPreset", "ShowIpFilter", "ShowWifi",
                                 "ShowSDCard"};
    // Has to be fatal: the loop indexes order[] by kGateCount, and a 26th gate would read past the
    // end of the 25 names.
    ASSERT_EQ(params::kGateCount, 25);
    for (int i = 0; i < params::kGateCount; ++i)
        EXPECT_STREQ(params::kGates[i].name, order[i]);
}

TEST(ParamGates, DecisionsOverTheLoginCaches)
{
    using D = GateDecision;
    // Values such as 2 for hik and rs485, 3 for ai[0] and 7 for externaltype check that any of
    // these non-zero values counts as set, not just 1. ShowWifi differs from the other rules that
    // need the answered flag: unanswered gives Hide, not Keep. ShowDigitalZoom reads a capability
    // field but ignores the flag. Model names match as case-sensitive parts of the text, so
    // "A-KXM-2" hides NAS and "kxm" doesn't.
    const std::vector<Case> table = {
        // Rules that need the answered flag keep the page without it.
        {"https set", [] { return With(Answered(), [](GateInputs& i) { i.cap.sys_cap_https = 1; }); }, "ShowHttps", D::Show},
        {"https clear", [] { return Answered(); }, "ShowHttps", D::Hide},
        {"https unanswered", [] { return With(Unanswered(), [](GateInputs& i) { i.cap.sys_cap_https = 1; }); }, "ShowHttps", D::Keep},
        {"motion unanswered", [] { return Unanswered(); }, "ShowMotion", D::Keep},
        {"motion set", [] { return With(Answered(), [](GateInputs& i) { i.cap.sys_cap_vmotion = 1; }); }, "ShowMotion", D::Show},
        {"ddns clear", [] { return Answered(); }, "ShowDdns", D::Hide},
        {"rtp set", [] { return With(Answered(), [](GateInputs& i) { i.cap.sys_cap_rtp = 1; }); }, "ShowRtp", D::Show},
        {"ftp clear", [] { return Answered(); }, "ShowFtp", D::Hide},
        {"smtp unanswered", [] { return Unanswered(); }, "ShowSmtp", D::Keep},
        {"rtsp set", [] { return With(Answered(), [](GateInputs& i) { i.cap.sys_cap_rtsp = 1; }); }, "ShowRtsp", D::Show},
        {"rtmp clear", [] { return Answered(); }, "ShowRtmp", D::Hide},
        {"hik set", [] { return With(Answered(), [](GateInputs& i) { i.cap.sys_cap_hik = 2; }); }, "ShowHik", D::Show},
        {"onvif clear", [] { return Answered(); }, "ShowOnvif", D::Hide},
        {"stitch set", [] { return With(Answered(), [](GateInputs& i) { i.cap.sys_cap_stitchcfg = 1; }); }, "ShowStitch", D::Show},
        {"ip filter unanswered", [] { return Unanswered(); }, "ShowIpFilter", D::Keep},
        {"sd card 0", [] { return Answered(); }, "ShowSDCard", D::Hide},
        {"sd card 1", [] { return With(Answered(), [](GateInputs& i) { i.cap.sys_cap_sdcard = 1; }); }, "ShowSDCard", D::Show},
        {"sd card unanswered", [] { return With(Unanswered(), [](GateInputs& i) { i.cap.sys_cap_sdcard = 1; }); }, "ShowSDCard", D::Keep},
        // Rules of the system information, the abilities and the model
        // decide both ways whatever the capability record holds.
        {"rs485 0 unanswered", [] { return Unanswered(); }, "ShowRs485", D::Hide},
        {"rs485 2", [] { return With(Unanswered(), [](GateInputs& i) { i.sys.rs485 = 2; }); }, "ShowRs485", D::Show},
        {"ai_pv", [] { return With(Unanswered(), [](GateInputs& i) { i.ai[3] = 1; }); }, "ShowPdVd", D::Show},
        {"ai_pv 0, others set", [] { return With(Answered(), [](GateInputs& i) { i.ai[0] = i.ai[1] = i.ai[2] = 1; }); }, "ShowPdVd", D::Hide},
        {"ai_vg", [] { return With(Answered(), [](GateInputs& i) { i.ai[0] = 3; }); }, "ShowLcd", D::Show},
        {"ai_region 0", [] { return Answered(); }, "ShowPid", D::Hide},
        {"ai_face", [] { return With(Answered(), [](GateInputs& i) { i.ai[2] = 1; }); }, "ShowFace", D::Show},
        {"digital zoom unanswered", [] { return With(Unanswered(), [](GateInputs& i) { i.cap.sys_cap_digitptz = 1; }); }, "ShowDigitalZoom", D::Show},
        {"digital zoom 0", [] { return Answered(); }, "ShowDigitalZoom", D::Hide},
        {"external type", [] { return With(Unanswered(), [](GateInputs& i) { i.sys.externaltype = 7; }); }, "ShowSpecialPreset", D::Show},
        {"external type 0", [] { return Answered(); }, "ShowSpecialPreset", D::Hide},
        // Mobile view: the model rule first, the capability has the last word.
        {"KXR-31 model", [] { return With(Answered(), [](GateInputs& i) { i.machineType = "IPC-KXR-31A"; }); }, "ShowMobiled", D::Hide},
        {"kxr-31 is another model", [] { return With(Answered(), [](GateInputs& i) { i.machineType = "ipc-kxr-31"; }); }, "ShowMobiled", D::Show},
        {"KXR-31 with mobile", [] { return With(Answered(), [](GateInputs& i) { i.machineType = "KXR-31"; i.cap.sys_cap_mobile = 1; }); }, "ShowMobile", D::Show},
        {"KXR-31 unanswered", [] { return With(Unanswered(), [](GateInputs& i) { i.machineType = "KXR-31"; i.cap.sys_cap_mobile = 1; }); }, "ShowMobile", D::Keep},
        // NAS: models, platform 29, and a capability answered clear.
        {"nas unanswered", [] { return Unanswered(); }, "ShowNas", D::Show},
        {"nas answered clear", [] { return Answered(); }, "ShowNas", D::Hide},
        {"nas answered set", [] { return With(Answered(), [](GateInputs& i) { i.cap.sys_cap_nas = 1; }); }, "ShowNas", D::Show},
        {"nas KXM", [] { return With(Unanswered(), [](GateInputs& i) { i.machineType = "A-KXM-2"; }); }, "ShowNas", D::Hide},
        {"nas KXR", [] { return With(Unanswered(), [](GateInputs& i) { i.machineType = "KXR"; }); }, "ShowNas", D::Hide},
        {"nas kxm lower case", [] { return With(Unanswered(), [](GateInputs& i) { i.machineType = "kxm"; }); }, "ShowNas", D::Show},
        {"nas platform 29", [] { return With(Unanswered(), [](GateInputs& i) { i.sys.hwplatform = 29; }); }, "ShowNas", D::Hide},
        {"nas platform 29, set", [] { return With(Answered(), [](GateInputs& i) { i.sys.hwplatform = 29; i.cap.sys_cap_nas = 1; }); }, "ShowNas", D::Hide},
        // MEARI: platform 29 and a capability answered clear.
        {"meari unanswered", [] { return Unanswered(); }, "ShowMeari", D::Show},
        {"meari answered clear", [] { return Answered(); }, "ShowMeari", D::Hide},
        {"meari answered set", [] { return With(Answered(), [](GateInputs& i) { i.cap.sys_cap_meari = 1; }); }, "ShowMeari", D::Show},
        {"meari platform 29", [] { return With(Unanswered(), [](GateInputs& i) { i.sys.hwplatform = 29; }); }, "ShowMeari", D::Hide},
        // Wi-Fi: answered, the capability and firmware strictly newer than the threshold.
        {"wifi", [] { return With(Answered(), [](GateInputs& i) { i.cap.sys_cap_wifi = 1; }); }, "ShowWifi", D::Show},
        {"wifi at the threshold", [] { return With(Answered(), [](GateInputs& i) { i.cap.sys_cap_wifi = 1; i.firmware = kWifiThreshold; }); }, "ShowWifi", D::Hide},
        {"wifi older firmware", [] { return With(Answered(), [](GateInputs& i) { i.cap.sys_cap_wifi = 1; i.firmware = "V1.0.3.27-build:20250601120000"; }); }, "ShowWifi", D::Hide},
        {"wifi clear", [] { return Answered(); }, "ShowWifi", D::Hide},
        {"wifi unanswered", [] { return With(Unanswered(), [](GateInputs& i) { i.cap.sys_cap_wifi = 1; }); }, "ShowWifi", D::Hide},
        {"wifi no firmware text", [] { return With(Answered(), [](GateInputs& i) { i.cap.sys_cap_wifi = 1; i.firmware.clear(); }); }, "ShowWifi", D::Hide},
    };
    for (const Case& c : table) {
        // All rows fail on the same source line, so the trace is what tells which one it was.
        SCOPED_TRACE(c.what);
        // Calls the rule directly, one gate at a time, so no other gate affects the result. For
        // "wifi at the threshold", the builder replaces 4.4 with 4.3, the rule returns Hide, and
        // "hide" is compared with "hide".
        EXPECT_STREQ(Name(Gate(c.gate).rule(c.inputs())), Name(c.expected));
    }
}

TEST(ParamGates, PagesAndPositions)
{
    // gate -> its pages.
    const std::vector<std::pair<const char*, std::vector<params::Page>>> table = {
        {"ShowRs485", {params::Page::Uart}},
        {"ShowPdVd", {params::Page::Smart}},
        {"ShowMobiled", {params::Page::MobileView}},
        {"ShowMobile", {params::Page::MobileView}},
        {"ShowDigitalZoom", {params::Page::DigitalZoom}},
        {"ShowSpecialPreset", {params::Page::SpecialPreset}},
        {"ShowWifi", {params::Page::WifiAp, params::Page::Wifi}},
        {"ShowSDCard", {params::Page::Sd}},
    };
    for (const auto& row : table) {
        SCOPED_TRACE(row.first);
        const params::GateRow& gate = Gate(row.first);
        // Fatal because the loop below indexes the expected pages by gate.pageCount. A mismatch
        // ends the whole test, leaving the later rows unchecked.
        ASSERT_EQ(gate.pageCount, int(row.second.size()));
        // Compares by index, so order counts too: ShowWifi must list WifiAp before Wifi.
        for (int i = 0; i < gate.pageCount; ++i)
            EXPECT_EQ(gate.pages[i].page, row.second[i]);
    }
}

// Where a gated page goes back follows from the page list: its place among
// its group's rows (the tab's index at creation), or, for Digital Zoom,
// after every page of its group. Counted here from the rows themselves.
TEST(ParamGates, PositionsFollowThePageList)
{
    // Counts the earlier rows of the same group, using the Page value as an index into kPages.
    // With groups A, A, B, A, the page at index 3 has two A rows before it and gets place 2.
    auto placeInGroup = [](params::Page page) {
        int place = 0;
        for (int i = 0; i < int(page); ++i)
            place += params::kPages[i].group == params::RowOf(page).group ? 1 : 0;
        return place;
    };
    // Counts the whole table, the page itself included, so the result is one more than the highest
    // place in that group.
    auto groupSize = [](params::Page page) {
        int count = 0;
        for (const params::PageRow& row : params::kPages)
            count += row.group == params::RowOf(page).group ? 1 : 0;
        return count;
    };
    for (const params::GateRow& gate : params::kGates) {
        SCOPED_TRACE(gate.name);
        // The bounds are checked before gate.pages is indexed, and a gate without pages would
        // otherwise pass with nothing compared.
        ASSERT_GE(gate.pageCount, 1);
        ASSERT_LE(gate.pageCount, 2);
        for (int i = 0; i < gate.pageCount; ++i) {
            const params::GatePage& p = gate.pages[i];
            // In a group of four the places run from 0 to 3, so Digital Zoom needs a position of 4
            // or more. The std::string makes this a comparison of text; two char pointers would
            // compare addresses.
            if (std::string(gate.name) == "ShowDigitalZoom")
                EXPECT_GE(p.position, groupSize(p.page));
            else
                EXPECT_EQ(p.position, placeInGroup(p.page));
        }
    }
}
