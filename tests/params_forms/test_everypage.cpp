// Every page of the configuration tab, untouched: the camera holds records
// whose values no control offers (a choice the list lacks, a level beyond a
// slider, a flag of 2 under a check box, a stream beyond the offered ones, a
// text filling its whole field, points left unset), the page is opened and
// saved without a touch, and every record written equals the record read,
// byte for byte, but for the fields a page always sets (each listed below
// with the protocol's reason).
#include "forms_support.h"

#include "params/ipv4text.h"
#include "params/formparammotion.h"
#include "params/formparamnetwork.h"
#include "params/formparamport.h"
#include "params/formparamweektime.h"
#include "params/parameditors.h"
#include "params/parampages.h"
#include "params/weekgrid.h"
#include "sdk/paramobj.h"
#include "sdk/params/paramtable.h"

#include "core_base/chxml.h"
#include "forms/camerapoller.h"
#include "forms/camerapopup.h"
#include "ui/framelesswindow.h"
#include "ui/quiconfig.h"
#include "ui/tiplabel.h"

#include <QAbstractButton>
#include <QAbstractSlider>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QRadioButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QStyle>
#include <QValidator>

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <numeric>
#include <random>
#include <set>

namespace {

using params::Page;

// The byte the hostile records are made of: 101 is beyond every 0-100
// slider, in no choice list, a flag that is neither 0 nor 1, and "e" in a
// text.
constexpr char kByte = 0x65;

// Points of the detection records: unset (-1, -1), as a camera leaves the
// points of a rule it does not use.
void UnsetPoints(int type, std::vector<char>& bytes)
{
    auto unset = [](_ZVK_AI_POINT_S& p) { p = {-1, -1}; };
    switch (type) {
    case ZVK_CFG_PERIMETER: {
        auto& r = *reinterpret_cast<_ZVK_AI_PERIMETER_S*>(bytes.data());
        for (auto& polygon : r.polygon)
            for (auto& p : polygon.point)
                unset(p);
        break;
    }
    case ZVK_CFG_PERIMETER_INTRUSION: {
        auto& r = *reinterpret_cast<_ZVK_AI_PERIMETER_INTRUSION_S*>(bytes.data());
        for (auto& area : r.polygon)
            for (auto& p : area.point)
                unset(p);
        break;
    }
    case ZVK_CFG_LINECROSSING: {
        auto& r = *reinterpret_cast<_ZVK_AI_LINE_CROSSING_S*>(bytes.data());
        for (auto& line : r.line) {
            unset(line.start_point);
            unset(line.end_point);
        }
        break;
    }
    case ZVK_CFG_FACE:
    case ZVK_CFG_FACE_EX: {
        auto& r = *reinterpret_cast<_ZVK_AI_FACE_S*>(bytes.data());
        for (auto& rule : r.polygon)
            for (auto& p : rule.point)
                unset(p);
        break;
    }
    default:
        break;
    }
}

// A record's IPv4 field holding text's address.
void Address(uint32_t& field, const char* text)
{
    ipv4text::Parse(QString::fromLatin1(text), &field);
}

// What makes an entry of a type one a camera holds before the codec carries
// it: the entries a list page shows are in use, each of a kind the page
// knows; addresses are addresses and the ports of one camera differ.
void Prepare(int type, char* entry, int n)
{
    switch (type) {
    case ZVK_CFG_ACTION: {
        auto& a = *reinterpret_cast<_ZVK_ACTION_S*>(entry);
        a.valid = 1;
        a.action_type = uint8_t(1 + n % 7);
        a.action_name[0] = char('A' + n);   // names differ
        break;
    }
    case ZVK_CFG_ETH: {
        auto& e = *reinterpret_cast<_ZVK_ETH_CFG_S*>(entry);
        Address(e.ip, "192.168.1.101");
        Address(e.submask, "255.255.255.0");
        Address(e.gateway, "192.168.1.1");
        Address(e.dns1, "192.168.1.2");
        Address(e.dns2, "192.168.1.3");
        std::snprintf(e.ip6, sizeof e.ip6, "2001:db8::65");
        std::snprintf(e.submask6, sizeof e.submask6, "64");
        std::snprintf(e.gateway6, sizeof e.gateway6, "2001:db8::1");
        break;
    }
    case ZVK_CFG_WIFI_STA: {
        auto& w = *reinterpret_cast<_ZVK_WIFI_STA_MODE_CFG_S*>(entry);
        Address(w.ip, "192.168.1.101");
        Address(w.submask, "255.255.255.0");
        Address(w.gateway, "192.168.1.1");
        Address(w.dns1, "192.168.1.2");
        Address(w.dns2, "192.168.1.3");
        break;
    }
    case ZVK_CFG_NET: {
        auto& r = *reinterpret_cast<_ZVK_NET_CFG_S*>(entry);
        r.listen = 10101;
        r.http = 10102;
        r.update = 10103;
        r.https = 10104;
        break;
    }
    case ZVK_CFG_RTSP: {
        auto& r = *reinterpret_cast<_ZVK_RTSP_CFG_S*>(entry);
        r.port = 10105;
        r.rtspsport = 10106;
        break;
    }
    case ZVK_CFG_RTP:
        std::snprintf(reinterpret_cast<_ZVK_RTP_CFG_S*>(entry)->url,
                      sizeof _ZVK_RTP_CFG_S::url, "239.1.1.101");
        break;
    case ZVK_CFG_MASK:
        for (_ZVK_AREA_S& a : reinterpret_cast<_ZVK_MASK_CFG_S*>(entry)->area)
            a = {10, 20, 30, 40};   // percent of the picture
        break;
    case ZVK_CFG_ROI:
        for (_ZVK_AREA_S& a : reinterpret_cast<_ZVK_ROI_CFG_S*>(entry)->area)
            a = {10, 20, 30, 40};
        break;
    case ZVK_CFG_NTP:
        reinterpret_cast<_ZVK_NTP_CFG_S*>(entry)->timezone = 13.75f;   // no zone of the list
        break;
    default:
        break;
    }
}

// A record of type the camera could send with values no control offers:
// every byte kByte (then Prepare), written by the type's own codec and read
// back by it, so that it holds what the wire carries (texts fill their
// whole field up to their terminator, counts are within their arrays,
// fields the wire does not carry are 0); its points are then left unset.
// A record of type as the camera's wire carries it: each entry's bytes made
// by pattern (its index given), written by the type's own codec and read
// back by it (texts fill their field up to their terminator, counts are
// within their arrays, fields the wire does not carry are 0).
std::vector<char> ThroughCodec(int type, const std::function<void(std::vector<char>&, int)>& pattern)
{
    const std::size_t size = RecordSize(type);
    const std::size_t entry = WriteSize(type);
    std::vector<char> out(size, 0);
    std::unique_ptr<NETSDK::CBaseParam> codec(NETSDK::CreateCodec(type));
    for (std::size_t at = 0; codec && entry > 0 && at + entry <= size; at += entry) {
        std::vector<char> bytes(entry, 0);
        pattern(bytes, int(at / entry));
        Prepare(type, bytes.data(), int(at / entry));
        std::string document;
        try {
            // A list type's entry is written at its own slot (the channel).
            if (codec->OnXmlSearial(bytes.data(), document, size == entry ? 0 : at / entry, 0) != ZVK_OK)
                continue;
        } catch (const std::exception&) {
            continue;
        }
        TARVIK::CHXml xml;
        if (document.empty() || !xml.LoadFromText(document.c_str(), true))
            continue;
        std::vector<char> read(size, 0);
        codec->OnXmlParse(xml, read.data(), 0, at / entry, 0);
        // A list type's document names one entry: it lands where the read
        // puts it, or in the first entry.
        const char* from = read.data() + at;
        if (std::all_of(from, from + entry, [](char c) { return c == 0; }))
            from = read.data();
        std::copy(from, from + entry, out.begin() + std::ptrdiff_t(at));
        if (size == entry)
            break;
    }
    return out;
}

// A record of type the camera could send with values no control offers:
// every byte kByte (then Prepare), through the codec; its points are then
// left unset.
std::vector<char> Hostile(int type)
{
    std::vector<char> out =
        ThroughCodec(type, [](std::vector<char>& bytes, int) { std::fill(bytes.begin(), bytes.end(), kByte); });
    UnsetPoints(type, out);
    return out;
}

// A field a page always sets, whatever was read (only in the entries
// `when` accepts, when given).
struct Always
{
    int type;
    std::size_t offset, size;
    const char* why;
    std::function<bool(const char* entry)> when;
};
#define VANTREL_FIELD(T, field) offsetof(T, field), sizeof(((T*)nullptr)->field)

// One step of a page's round trip: what is done before a button is clicked.
struct Step
{
    std::function<void(QWidget&)> before;
    const char* button;
};

struct PageCase
{
    Page page;
    // Empty: the page has no Save (commands, lists or controls that apply
    // at once), named in `why`.
    std::vector<Step> steps;
    std::vector<Always> always;
    // What the camera has besides the page's records (serial ports, alarm
    // inputs).
    std::function<void(FormsSdk&)> script;
    const char* why = nullptr;
    // Fields a page still changes although the user did not touch them: a
    // known fault of that page, named here until its page is mended (they
    // are left out of the comparison like the fields above).
    std::vector<Always> open = {};
};

const Step kSave{{}, "pushButton_save"};

// The page's tip, when it has one.
QString ShownTip(QWidget& form)
{
    auto* tip = form.findChild<QLabel*>(QStringLiteral("label_tipMessage"));
    return tip ? tip->text() : QString();
}

bool ActionOf(const char* entry, int type)
{
    return reinterpret_cast<const _ZVK_ACTION_S*>(entry)->action_type == type;
}

// Each action of the list opened in the editor and saved untouched. The
// first step (the one the model's saves take) opens the first action only
// when the editor shows none: a save of the model sends the action open,
// with what the user edited there.
std::vector<Step> EveryAction()
{
    std::vector<Step> steps;
    for (int n = 0; n < ZVK_MAX_ACTION; ++n) {
        const QByteArray edit = QStringLiteral("pushButton_edit%1").arg(n).toLatin1();
        steps.push_back({[edit, n](QWidget& w) {
                             auto* open = w.findChild<QWidget*>(QStringLiteral("widget_addArea"));
                             if (n == 0 && open && !open->isHidden())
                                 return;
                             if (auto* b = w.findChild<QAbstractButton*>(QString::fromLatin1(edit)))
                                 b->click();
                         },
                         "pushButton_modSubmit"});
    }
    return steps;
}

// The schedule list saves names, switches and action links: it sends each
// schedule without its week (zero segments), and the camera keeps the week
// of a schedule written without one; the schedule editor writes the week.
std::vector<Always> ScheduleWeeks()
{
    std::vector<Always> weeks;
    for (std::size_t n = 0; n < ZVK_MAX_SCHEME; ++n)
        weeks.push_back({ZVK_CFG_SCHEME, n * sizeof(_ZVK_SCHEME_CFG_S) + offsetof(_ZVK_SCHEME_CFG_S, segment),
                         sizeof(_ZVK_SCHEME_CFG_S::segment), "the week stays the camera's"});
    return weeks;
}

// The pages whose round trip is other than one click on their Save
// ("pushButton_save"); every other page of the list has just that.
std::vector<PageCase> SpecialPages()
{
    using A = _ZVK_ACTION_S;
    const PageCase rows[] = {
        {Page::Uart, {kSave}, {}, [](FormsSdk& sdk) { sdk.sysInfo = [](_ZVK_SYS_INFO_S& s) { s.rs485 = 1; }; }},
        {Page::Video, {{{}, "pushButton_save_encode"}, {{}, "pushButton_save_vi"}}},
        {Page::Img, {}, {}, {}, "each control applies at once; the buttons reset groups to defaults"},
        {Page::Trigger,
         EveryAction(),
         {
             {ZVK_CFG_ACTION, VANTREL_FIELD(A, dev_chn),
              "an action runs on the camera's own channel"},
             {ZVK_CFG_ACTION, VANTREL_FIELD(A, prepare_second),
              "an action starts without a preparation time"},
             {ZVK_CFG_ACTION, VANTREL_FIELD(A, param.snap.num),
              "a snapshot action takes one picture per trigger",
              [](const char* e) { return ActionOf(e, 1); }},
             {ZVK_CFG_ACTION, VANTREL_FIELD(A, param.alarm_do.status),
              "a relay action switches the output; the camera keeps its state",
              [](const char* e) { return ActionOf(e, 4); }},
             {ZVK_CFG_ACTION, VANTREL_FIELD(A, action_millisec),
              "a reboot action lasts the minute the camera needs",
              [](const char* e) { return ActionOf(e, 5); }},
             {ZVK_CFG_ACTION, VANTREL_FIELD(A, param.light.status),
              "a light action switches the light on",
              [](const char* e) { return ActionOf(e, 6); }},
         }},
        {Page::Schedule, {kSave}, ScheduleWeeks()},
        {Page::IO, {kSave}, {}, [](FormsSdk& sdk) {
             sdk.sysInfo = [](_ZVK_SYS_INFO_S& s) {
                 s.alarmin = 1;
                 s.alarmout = 1;
             };
         }},
        {Page::Ptz, {}, {}, {}, "PTZ commands only"},
        {Page::SpecialPreset, {}, {}, {}, "preset calls only"},
        {Page::Account, {}, {}, {}, "accounts are added, changed and deleted through their editor"},
        {Page::Sd, {}, {}, {}, "the format command only"},
        {Page::Reboot, {}, {}, {}, "the reboot command only"},
        {Page::Reset, {}, {}, {}, "the reset command only"},
    };
    return std::vector<PageCase>(std::begin(rows), std::end(rows));
}

// Every page of the list, in its order.
std::vector<PageCase> Pages()
{
    const std::vector<PageCase> special = SpecialPages();
    std::vector<PageCase> rows;
    for (const params::PageRow& row : params::kPages) {
        const auto it = std::find_if(special.begin(), special.end(),
                                     [&](const PageCase& c) { return c.page == row.page; });
        rows.push_back(it != special.end() ? *it : PageCase{row.page, {kSave}});
    }
    return rows;
}

// The stored record a write went to, as the page read it.
const std::vector<char>* ReadFor(const std::map<std::tuple<int, unsigned long, unsigned long>, std::vector<char>>& stored,
                                 const FormsSdk::Write& w, std::size_t* offset)
{
    *offset = 0;
    const std::size_t size = RecordSize(w.type), entry = WriteSize(w.type);
    if (entry < size) {
        // One entry of a list: its slot is the write's channel.
        for (const auto& s : stored) {
            if (std::get<0>(s.first) == w.type) {
                *offset = std::size_t(w.channel) * entry;
                return *offset + entry <= size ? &s.second : nullptr;
            }
        }
        return nullptr;
    }
    auto it = stored.find({w.type, w.channel, w.index});
    if (it != stored.end())
        return &it->second;
    for (const auto& s : stored)
        if (std::get<0>(s.first) == w.type)
            return &s.second;
    return nullptr;
}

}  // namespace

// The table holds every page once, in the page table's order.
TEST(EveryPage, TableHoldsEveryPage)
{
    // Each special page is named once.
    std::set<Page> special;
    for (const PageCase& c : SpecialPages())
        EXPECT_TRUE(special.insert(c.page).second) << int(c.page);
    const std::vector<PageCase> rows = Pages();
    ASSERT_EQ(int(rows.size()), params::kPageCount);
    for (int i = 0; i < params::kPageCount; ++i) {
        EXPECT_EQ(rows[std::size_t(i)].page, Page(i)) << i;
        EXPECT_TRUE(!rows[std::size_t(i)].steps.empty() || rows[std::size_t(i)].why) << i;
    }
}

namespace {

using Key = std::tuple<int, unsigned long, unsigned long>;

// A form of the round trip, shown on camera 1 and read.
struct Subject
{
    std::function<CameraForm*(FennickApp*)> make;
    std::function<void(FormsFixture&, CameraForm&)> show;
};

void ShowPage(FormsFixture& f, CameraForm& form)
{
    f.show(static_cast<ParamForm&>(form), 1);
    WaitIdle(form);
}

void ShowPopup(FormsFixture& f, CameraForm& form)
{
    f.checkOnly(1);
    static_cast<CameraPopup&>(form).UpdateInfo(MacOf(1), 0);
    FormsFixture::settle();
    EXPECT_TRUE(WaitIdle(form));
    FormsFixture::settle();
}

// The round trip of one form: the records it reads are made hostile, the
// steps run untouched, and every write is compared with what was read.
void RoundTrip(const Subject& subject, const PageCase& c)
{
    // The form shows a camera of zeros first (which records it reads),
    // then the camera's records change and the form reads them again (a
    // Refresh): what it shows now, untouched, goes back as read.
    FormsFixture f(1, c.script);
    std::unique_ptr<CameraForm> form(subject.make(&f.app));
    subject.show(f, *form);
    std::set<Key> keys;
    for (const auto& r : f.sdk.reads())
        if (r.type != ZVK_CFG_SYSINFO)
            keys.insert({r.type, r.channel, r.index});
    std::map<Key, std::vector<char>> stored;
    for (const auto& k : keys) {
        stored[k] = Hostile(std::get<0>(k));
        f.sdk.PutBytes(IpOf(1), std::get<0>(k), stored[k], std::get<1>(k), std::get<2>(k));
    }
    subject.show(f, *form);
    f.sdk.clearLog();
    for (const Step& s : c.steps) {
        if (s.before)
            s.before(*form);
        if (!form->findChild<QAbstractButton*>(QString::fromLatin1(s.button))) {
            std::string names;
            for (QAbstractButton* b : form->findChildren<QAbstractButton*>())
                names += " " + b->objectName().toStdString();
            ADD_FAILURE() << "no button " << s.button << "; buttons:" << names;
            continue;
        }
        Click(*form, s.button);
        if (c.steps.size() > 1) {
            // The next step starts from the camera's records again (the
            // fake camera keeps a list's written entry as the list).
            for (const auto& k : stored)
                f.sdk.PutBytes(IpOf(1), std::get<0>(k.first), k.second, std::get<1>(k.first),
                               std::get<2>(k.first));
            subject.show(f, *form);
        }
    }
    const auto writes = f.sdk.writes();
    EXPECT_FALSE(writes.empty()) << "nothing written; boxes: " << f.boxes.joined().toStdString()
                                 << "; tip: " << ShownTip(*form).toStdString();
    for (const auto& w : writes) {
        std::size_t offset = 0;
        const std::vector<char>* read = ReadFor(stored, w, &offset);
        ASSERT_NE(read, nullptr) << "type " << w.type << " written but not read";
        std::vector<char> expected(read->begin() + std::ptrdiff_t(offset),
                                   read->begin() + std::ptrdiff_t(offset + w.bytes.size()));
        std::vector<char> sent = w.bytes;
        std::vector<Always> masked = c.always;
        masked.insert(masked.end(), c.open.begin(), c.open.end());
        for (const Always& a : masked) {
            if (a.type != w.type || (a.when && !a.when(expected.data())))
                continue;
            std::fill_n(expected.begin() + std::ptrdiff_t(a.offset), a.size, 0);
            std::fill_n(sent.begin() + std::ptrdiff_t(a.offset), a.size, 0);
        }
        std::string diff;
        for (std::size_t i = 0; i < sent.size() && diff.size() < 400; ++i) {
            if (sent[i] != expected[i])
                diff += " @" + std::to_string(i) + ":" + std::to_string(int(expected[i])) + "->"
                        + std::to_string(int(sent[i]));
        }
        EXPECT_TRUE(diff.empty()) << "type " << w.type << " at " << w.channel << "/" << w.index
                                  << " (record offset " << offset << "):" << diff;
    }
}

template <class Popup>
CameraForm* MakePopup(FennickApp* app)
{
    return new Popup(nullptr, app);
}

// What an editor of the registry (params/parameditorlist.h) needs besides
// its row: the fields its save always sets, what the camera must have, a
// step before its saving click, and whether its save adds an entry (a
// preset, a tour: what it writes is the new entry, never what was read).
struct EditorCase
{
    const char* form;
    std::vector<Always> always = {};
    std::function<void(FormsSdk&)> script = {};
    std::function<void(QWidget&)> before = {};
    const char* adds = nullptr;
};

// The schedules other than the one the schedule editor shows (the first):
// its save sends them without their weeks (their segments switched off),
// and the camera keeps the week of a schedule written without one.
std::vector<Always> OtherScheduleWeeks()
{
    std::vector<Always> weeks = ScheduleWeeks();
    weeks.erase(weeks.begin());
    for (Always& w : weeks)
        w.why = "another schedule's week stays the camera's";
    return weeks;
}

// The editors whose save is other than a click on their row's button that
// writes what they read: the schedule editor, and the entries a PTZ list
// adds. The week editors write the days whose rows the user changed (an
// untouched week goes back as read); the points of the rules the camera
// left unset stay unset.
std::vector<EditorCase> EditorCases()
{
    return {
        {"FormParamScheduleTime", OtherScheduleWeeks()},
        {"FormParamPtzPreset", {}, {}, {}, "a preset the user names and adds"},
        {"FormParamPtzTour",
         {},
         {},
         [](QWidget& w) {
             if (auto* b = w.findChild<QAbstractButton*>(QStringLiteral("pushButton_persetIdAdd")))
                 b->click();
         },
         "a tour the user puts together and adds"},
    };
}

// The case of an editor of the registry: its row of EditorCases(), else a
// click on its saving button that writes what it read.
EditorCase CaseOf(const params::EditorRow& row)
{
    for (const EditorCase& c : EditorCases())
        if (std::string(c.form) == row.form)
            return c;
    return EditorCase{row.form};
}

// The subject of a page of the table: its form made by the page's factory.
Subject PageSubject(Page page)
{
    const auto factory = params::RowOf(page).factory;
    return {[factory](FennickApp* app) -> CameraForm* { return factory(nullptr, app); }, &ShowPage};
}

// Every page and pop-up with a Save: its name, how it is made and shown,
// and its row of the table.
struct Saving
{
    std::string name;
    Subject subject;
    PageCase round;
    bool popup = false;            // shown with UpdateInfo
    const char* adds = nullptr;    // its save adds an entry (why)
};

// The subject of an editor of the registry: a pop-up shown on its camera
// and channel, or a page's inner form shown as a page.
Subject EditorSubject(const params::EditorRow& row, bool* popup)
{
    const params::EditorFactory factory = row.factory;
    *popup = row.meta->inherits(&CameraPopup::staticMetaObject);
    return {[factory](FennickApp* app) { return factory(nullptr, app); },
            *popup ? &ShowPopup : &ShowPage};
}

std::vector<Saving> SavingForms()
{
    std::vector<Saving> out;
    for (const PageCase& c : Pages()) {
        if (!c.steps.empty())
            out.push_back({params::RowOf(c.page).title, PageSubject(c.page), c});
    }
    for (const params::EditorRow& row : params::kEditors) {
        const EditorCase e = CaseOf(row);
        bool popup = false;
        Subject subject = EditorSubject(row, &popup);
        PageCase round{row.opener, {Step{e.before, row.save}}, e.always, e.script};
        out.push_back({row.form, subject, round, popup, e.adds});
    }
    return out;
}

}  // namespace

namespace {

// The class of each page's form, by the page list's own rows.
const char* const kPageForms[] = {
#define VANTREL_PAGE(page, group, title, reinsertTitle, form, keyStage, leaves) #form,
#include "params/parampagelist.h"
#undef VANTREL_PAGE
};

// The forms derived from CameraForm that are neither a page nor an editor
// of the registry: each writes no configuration record, for the reason
// given (their commands, reads and lists have tests of their own).
const std::map<std::string, const char*>& FormsThatWriteNothing()
{
    static const std::map<std::string, const char*> forms = {
        {"FormParamWifiScan", "lists the access points in reach; the pick goes into the WIFI page"},
        {"FormParamWifiApConnect", "lists the stations of the camera's access point (read only)"},
        {"FormParamPtzTrack", "tracks are recorded, called and deleted by commands"},
        {"FormParamPlaceholder", "a stand-in page of the tab's tests; reads nothing"},
        {"FormParamUpgrade", "uploads firmware through the controller"},
        {"FormParamInformation", "shows a camera's information and load"},
        {"FormParamCustomer", "holds the custom-file tabs"},
        {"FormParamCustomerSysinfo", "uploads a custom file by command"},
        {"FormParamCustomerPtzPreset", "uploads a custom file by command"},
        {"FormParamCustomerOem", "uploads and deletes custom files by command"},
        {"FormParamTalk", "talks to the camera"},
    };
    return forms;
}

// Every class the headers of params/, search/ and forms/ declare, with its
// bases (template arguments left out).
std::map<std::string, std::vector<std::string>> DeclaredClasses(const QString& root)
{
    std::map<std::string, std::vector<std::string>> out;
    static const QRegularExpression declaration(
        QStringLiteral(R"(\bclass\s+(\w+)\s*(?:final\s*)?:\s*([^{;]+)\{)"));
    static const QRegularExpression access(QStringLiteral(R"(\b(?:public|protected|private|virtual)\b)"));
    static const QRegularExpression arguments(QStringLiteral(R"(<[^<>]*>)"));
    for (const char* folder : {"params", "search", "forms"}) {
        const QDir dir(root + QLatin1Char('/') + QLatin1String(folder));
        for (const QString& name : dir.entryList({QStringLiteral("*.h")}, QDir::Files)) {
            QFile file(dir.filePath(name));
            if (!file.open(QIODevice::ReadOnly))
                continue;
            const QString text = QString::fromUtf8(file.readAll());
            auto it = declaration.globalMatch(text);
            while (it.hasNext()) {
                const QRegularExpressionMatch m = it.next();
                QString bases = m.captured(2);
                while (bases.contains(arguments))
                    bases.remove(arguments);
                bases.remove(access);
                std::vector<std::string>& list = out[m.captured(1).toStdString()];
                for (const QString& b : bases.split(QLatin1Char(','), Qt::SkipEmptyParts))
                    list.push_back(b.trimmed().toStdString());
            }
        }
    }
    return out;
}

// Whether a source file of the three folders that defines members of form
// (the text "form::") saves a record.
bool SourceSaves(const QString& root, const std::string& form)
{
    static const QRegularExpression saves(QStringLiteral(R"(\b(?:Save|SaveLatest|SaveWith)\s*\()"));
    const QString members = QString::fromStdString(form) + QStringLiteral("::");
    for (const char* folder : {"params", "search", "forms"}) {
        const QDir dir(root + QLatin1Char('/') + QLatin1String(folder));
        for (const QString& name : dir.entryList({QStringLiteral("*.cpp")}, QDir::Files)) {
            QFile file(dir.filePath(name));
            if (!file.open(QIODevice::ReadOnly))
                continue;
            const QString text = QString::fromUtf8(file.readAll());
            if (text.contains(members) && text.contains(saves))
                return true;
        }
    }
    return false;
}

}  // namespace

// Every form the code has is driven: each class derived from CameraForm in
// params/, search/ and forms/ that no other class derives from is the form
// of a page of the list, an editor of the registry (each driven like a page
// by the tests of this file), or one named as writing nothing, whose source
// indeed saves nothing. A new saving pop-up, editor or inner form fails
// here until it is in the registry (params/parameditorlist.h).
TEST(EveryPage, EveryFormThatSavesIsDriven)
{
#ifndef VANTREL_SOURCE_DIR
    GTEST_SKIP() << "the source tree is not known";
#else
    const QString root = QStringLiteral(VANTREL_SOURCE_DIR);
    const auto classes = DeclaredClasses(root);
    ASSERT_TRUE(classes.count("CameraPopup")) << "the headers were not found under " << root.toStdString();
    // The classes derived from CameraForm, and which of them are bases.
    std::set<std::string> forms{"CameraForm"}, bases;
    for (bool grew = true; grew;) {
        grew = false;
        for (const auto& c : classes)
            for (const std::string& b : c.second)
                if (forms.count(b)) {
                    bases.insert(b);
                    grew |= forms.insert(c.first).second;
                }
    }
    std::set<std::string> pages(std::begin(kPageForms), std::end(kPageForms));
    std::set<std::string> editors;
    for (const params::EditorRow& row : params::kEditors) {
        EXPECT_TRUE(editors.insert(row.form).second) << row.form << " twice in the registry";
        EXPECT_STREQ(row.meta->className(), row.form) << "the registry's class has its own Q_OBJECT";
        EXPECT_TRUE(row.meta->inherits(&CameraForm::staticMetaObject)) << row.form;
    }
    const auto& nothing = FormsThatWriteNothing();
    std::set<std::string> leaves;
    for (const std::string& form : forms) {
        if (bases.count(form))
            continue;
        leaves.insert(form);
        const int named = int(pages.count(form)) + int(editors.count(form)) + int(nothing.count(form));
        EXPECT_EQ(named, 1) << form << " derives from CameraForm: a page of the list, an editor of "
                            << "params/parameditorlist.h, or one that writes nothing (named "
                            << named << " times)";
        if (nothing.count(form))
            EXPECT_FALSE(SourceSaves(root, form))
                << form << " is named as writing nothing, but its source saves: put it in the registry";
    }
    for (const std::string& form : pages)
        EXPECT_TRUE(leaves.count(form)) << "page form " << form << " not found as a leaf of CameraForm";
    for (const std::string& form : editors)
        EXPECT_TRUE(leaves.count(form)) << "editor " << form << " not found as a leaf of CameraForm";
    for (const auto& n : nothing)
        EXPECT_TRUE(leaves.count(n.first)) << n.first << " is named but no longer exists";
    // The classes the pages and editors are found among: the scan reads them.
    EXPECT_GE(leaves.size(), std::size_t(params::kPageCount - 1 + params::kEditorCount));
#endif
}

TEST(EveryPage, UntouchedSaveWritesWhatWasRead)
{
    NoPlay noPlay;
    for (const PageCase& c : Pages()) {
        if (c.steps.empty())
            continue;
        const params::PageRow& row = params::RowOf(c.page);
        SCOPED_TRACE(row.title);
        ASSERT_NE(row.factory, nullptr);
        RoundTrip(PageSubject(c.page), c);
    }
}

TEST(EveryPage, UntouchedPopupSaveWritesWhatWasRead)
{
    NoPlay noPlay;
    for (const params::EditorRow& row : params::kEditors) {
        const EditorCase e = CaseOf(row);
        if (e.adds)
            continue;   // it writes the entry the user made
        SCOPED_TRACE(row.form);
        bool popup = false;
        RoundTrip(EditorSubject(row, &popup), {row.opener, {Step{e.before, row.save}}, e.always, e.script});
    }
}

// A reply that carries no rules (the camera left them unset): the week
// pop-ups and the cross-line page send the rules' points back unset
// (-1, -1), never as the corner (0, 0).
TEST(EveryPage, OmittedPointsStayUnset)
{
    NoPlay noPlay;
    struct Case
    {
        const char* name;
        int type;
        std::size_t rules;   // where the rules start: the reply ends there
        std::function<CameraForm*(FennickApp*)> make;
        std::function<void(FormsFixture&, CameraForm&)> show;
        std::function<std::vector<_ZVK_AI_POINT_S>(const char*)> points;
    };
    auto areaPoints = [](std::size_t at, std::size_t areaSize, std::size_t pointsAt) {
        return [=](const char* r) {
            std::vector<_ZVK_AI_POINT_S> out;
            for (std::size_t a = 0; a < ZVK_MAX_AI_AREA; ++a) {
                const auto* p = reinterpret_cast<const _ZVK_AI_POINT_S*>(r + at + a * areaSize + pointsAt);
                out.insert(out.end(), p, p + ZVK_MAX_AI_POINT);
            }
            return out;
        };
    };
    auto lines = [](const char* r) {
        std::vector<_ZVK_AI_POINT_S> out;
        for (const _ZVK_CROSSING_LINE_S& l : reinterpret_cast<const _ZVK_AI_LINE_CROSSING_S*>(r)->line) {
            out.push_back(l.start_point);
            out.push_back(l.end_point);
        }
        return out;
    };
    auto page = [](Page p) {
        return [p](FennickApp* app) -> CameraForm* { return params::RowOf(p).factory(nullptr, app); };
    };
    const Case cases[] = {
        {"perimeter week", ZVK_CFG_PERIMETER_INTRUSION, offsetof(_ZVK_AI_PERIMETER_INTRUSION_S, polygon),
         &MakePopup<FormParamPidTime>, &ShowPopup,
         areaPoints(offsetof(_ZVK_AI_PERIMETER_INTRUSION_S, polygon), sizeof(_ZVK_AI_INTRUSION_AREA_S),
                    offsetof(_ZVK_AI_INTRUSION_AREA_S, point))},
        {"face week", ZVK_CFG_FACE_EX, offsetof(_ZVK_AI_FACE_S, polygon), &MakePopup<FormParamFaceTime>,
         &ShowPopup,
         areaPoints(offsetof(_ZVK_AI_FACE_S, polygon), sizeof(_ZVK_AI_FACE_RULE_S),
                    offsetof(_ZVK_AI_FACE_RULE_S, point))},
        {"cross-line week", ZVK_CFG_LINECROSSING, offsetof(_ZVK_AI_LINE_CROSSING_S, line),
         &MakePopup<FormParamLcdTime>, &ShowPopup, lines},
        {"cross-line page", ZVK_CFG_LINECROSSING, offsetof(_ZVK_AI_LINE_CROSSING_S, line),
         page(Page::Lcd), &ShowPage, lines},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<char> reply = Hostile(c.type);
        reply.resize(c.rules);
        FormsFixture f(1, [&](FormsSdk& sdk) {
            for (int type : {ZVK_CFG_FACE, ZVK_CFG_FACE_EX})
                if (type == c.type)
                    sdk.PutBytes(IpOf(1), type, reply);
            if (c.type != ZVK_CFG_FACE_EX)
                sdk.PutBytes(IpOf(1), c.type, reply);
        });
        std::unique_ptr<CameraForm> form(c.make(&f.app));
        c.show(f, *form);
        f.sdk.clearLog();
        Click(*form, "pushButton_save");
        std::vector<FormsSdk::Write> raw;
        for (const auto& w : f.sdk.writes())
            if (w.type == c.type || (c.type == ZVK_CFG_FACE_EX && w.type == ZVK_CFG_FACE))
                raw.push_back(w);
        ASSERT_EQ(raw.size(), 1u) << f.boxes.joined().toStdString();
        for (const _ZVK_AI_POINT_S& p : c.points(raw[0].bytes.data())) {
            EXPECT_EQ(p.x, -1);
            EXPECT_EQ(p.y, -1);
        }
    }
}

// Every page and pop-up with a Save, its write answered by a failure (a
// refusal code of the camera, a reply the SDK could not take as done, a
// time-out): the page says so (never "success", never nothing) and writes
// nothing more after the failed write.
TEST(EveryPage, FailedSaveSaysSoAndWritesNothingMore)
{
    NoPlay noPlay;
    struct Failure
    {
        const char* name;
        ZVK_RESULT result;
    };
    const Failure failures[] = {
        {"refused by the camera", ZVK_RESULT(0x81F0A)},
        {"reply without a result", ZVK_ERR_GENERAL},
        {"timed out", ZVK_ERR_TRANSPORT_TIMEOUT},
    };
    for (const Saving& saving : SavingForms()) {
        const PageCase& c = saving.round;
        for (const Failure& failure : failures) {
            SCOPED_TRACE(saving.name + ": " + failure.name);
            std::set<Key> keys;
            FormsFixture f(1, [&](FormsSdk& sdk) {
                if (c.script)
                    c.script(sdk);
            });
            std::unique_ptr<CameraForm> form(saving.subject.make(&f.app));
            saving.subject.show(f, *form);
            // What the page read, as a camera would hold it.
            for (const auto& r : f.sdk.reads())
                if (r.type != ZVK_CFG_SYSINFO)
                    keys.insert({r.type, r.channel, r.index});
            for (const auto& k : keys)
                f.sdk.PutBytes(IpOf(1), std::get<0>(k), Hostile(std::get<0>(k)), std::get<1>(k),
                               std::get<2>(k));
            saving.subject.show(f, *form);
            f.sdk.writeResult[IpOf(1)] = failure.result;
            f.sdk.clearLog();
            f.boxes.boxes.clear();
            const Step& step = c.steps.front();
            if (step.before)
                step.before(*form);
            Click(*form, step.button);
            EXPECT_EQ(f.sdk.writes().size(), 1u)
                << "one write, and nothing after its failure; boxes: " << f.boxes.joined().toStdString()
                << "; tip: " << ShownTip(*form).toStdString();
            const QString tip = ShownTip(*form);
            EXPECT_NE(tip, "Configuration success!");
            EXPECT_TRUE(!tip.isEmpty() || !f.boxes.boxes.isEmpty()) << "the failure is shown";
        }
    }
}

// Replies that deliver no record: the SDK fails the read of every type (the
// lists a camera may hold none of excepted, each with its reason, and a
// reply of no element to a type that is only read), and
// every page and pop-up, its reads failing so, says that it could not read,
// never shows success, and writes nothing on Save.
TEST(EveryPage, ReplyWithoutItsRecordIsAFailedRead)
{
    NoPlay noPlay;
    const std::string decl = "<?xml version=\"1.0\" encoding=\"utf-8\"?>";
    const struct
    {
        const char* name;
        std::string body;
    } replies[] = {
        {"empty root", decl + "<root></root>"},
        {"code alone", decl + "<root><code>0</code></root>"},
        {"cut short", decl + "<root><osd ch='0' name_on='1' name='ca"},
        {"another element", decl + "<root><unknown on='1' port='80' name='x'/></root>"},
    };
    // The lists a camera may hold none of: an empty answer is an empty list.
    const std::map<int, const char*> emptyLists = {
        {ZVK_CFG_PRESET, "a camera without presets"},
        {ZVK_CFG_TOUR, "a camera without tours"},
        {ZVK_CFG_TRACK, "a camera without tracks"},
        {ZVK_CFG_VOICE_FILE, "no sound file uploaded"},
        {ZVK_CFG_HTTPS_FILE, "no certificate file uploaded"},
        {ZVK_CFG_OEM_FILES, "no custom file uploaded"},
        {ZVK_CFG_WIFI_SCAN, "no access point in reach"},
        {ZVK_CFG_WIFI_AP_CONNECT, "no client on the camera's access point"},
    };
    // What the SDK makes of each reply, type by type.
    std::map<std::pair<int, std::string>, ZVK_RESULT> results;
    std::size_t count = 0;
    const NETSDK::ConfigTypeEntry* entries = NETSDK::ConfigTypeEntries(count);
    for (std::size_t i = 0; i < count; ++i) {
        const NETSDK::ConfigTypeEntry& e = entries[i];
        if (!e.readPath)
            continue;
        EXPECT_EQ(NETSDK::CParamObj::MayAnswerEmpty(e.type), emptyLists.count(e.type) == 1) << e.type;
        for (const auto& reply : replies) {
            SCOPED_TRACE(std::string(reply.name) + " of type " + std::to_string(e.type));
            std::unique_ptr<NETSDK::CBaseParam> codec(e.create());
            std::vector<char> record(std::max<std::size_t>(e.recordSize, 1), 0);
            const ZVK_RESULT r = NETSDK::CParamObj::DecodeReply(*codec, reply.body, record.data(), 0,
                                                                0, 0, e.type);
            results[{e.type, reply.name}] = r;
            const bool cut = std::string(reply.name) == "cut short";
            if (emptyLists.count(e.type) && !cut)
                continue;
            // A type that is only read answers no element as its codec
            // says (the type table's noElement column).
            const std::string name = reply.name;
            if ((e.noElement == NETSDK::NoElement::READS
                 || e.noElement == NETSDK::NoElement::UNSTATED)
                && (name == "empty root" || name == "code alone")) {
                EXPECT_EQ(r, ZVK_OK);
                continue;
            }
            // A type that is only read has no request document whose names
            // tell its elements from another type's: the element is another
            // type's when the codec reads nothing of it.
            EXPECT_NE(r, ZVK_OK);
        }
    }
    const QString failed = QStringLiteral("Failed to get parameters!");
    for (const Saving& saving : SavingForms()) {
        const PageCase& c = saving.round;
        // The types the form reads.
        std::set<int> types;
        {
            FormsFixture f(1, [&](FormsSdk& sdk) {
                if (c.script)
                    c.script(sdk);
            });
            std::unique_ptr<CameraForm> form(saving.subject.make(&f.app));
            saving.subject.show(f, *form);
            for (const auto& r : f.sdk.reads())
                if (r.type != ZVK_CFG_SYSINFO && !emptyLists.count(r.type))
                    types.insert(r.type);
        }
        if (types.empty())
            continue;   // it reads only lists that may be empty
        // Replies the SDK fails alike fail the form's reads alike: each
        // outcome runs once.
        std::set<std::map<int, ZVK_RESULT>> ran;
        for (const auto& reply : replies) {
            std::map<int, ZVK_RESULT> outcome;   // the reads that fail
            for (int type : types)
                if (results[{type, reply.name}] != ZVK_OK)
                    outcome[type] = results[{type, reply.name}];
            if (outcome.empty() || !ran.insert(outcome).second)
                continue;
            SCOPED_TRACE(saving.name + ": " + reply.name);
            FormsFixture f(1, [&](FormsSdk& sdk) {
                if (c.script)
                    c.script(sdk);
            });
            // After the camera opened (its login reads some of the types).
            for (const auto& failing : outcome)
                f.sdk.FailRead(IpOf(1), failing.first, failing.second);
            std::unique_ptr<CameraForm> form(saving.subject.make(&f.app));
            saving.subject.show(f, *form);
            EXPECT_TRUE(ShownTip(*form) == failed || f.boxes.joined().contains(failed))
                << "tip: " << ShownTip(*form).toStdString()
                << "; boxes: " << f.boxes.joined().toStdString();
            f.sdk.clearLog();
            const Step& step = c.steps.front();
            if (step.before)
                step.before(*form);
            Click(*form, step.button);
            for (const auto& w : f.sdk.writes())
                EXPECT_EQ(outcome.count(w.type), 0u) << "a record not read was written: " << w.type;
            EXPECT_NE(ShownTip(*form), "Configuration success!");
        }
    }
}

// The pages' test buttons: a refused test command says so and nothing more
// is sent; an accepted one whose polled reply carries no status is "no
// result yet" (never a success) while it lasts.
TEST(EveryPage, TestButtonsSayOnlyWhatHappened)
{
    struct Case
    {
        Page page;
        const char* success;
        const char* failure;
        bool busyStays;   // the "testing" tip stays while no result came
    };
    const Case cases[] = {
        {Page::Ftp, "Ftp test success!", "Ftp test failure!", true},
        {Page::Smtp, "Smtp test success!", "Smtp test failure!", true},
    };
    for (const Case& c : cases) {
        for (bool refused : {true, false}) {
            SCOPED_TRACE(std::string(params::RowOf(c.page).title) + (refused ? ": refused" : ": no status"));
            FormsFixture f(1);
            std::unique_ptr<ParamForm> form(params::RowOf(c.page).factory(nullptr, &f.app));
            f.show(*form, 1);
            if (refused)
                f.sdk.writeResult[IpOf(1)] = ZVK_RESULT(0x81F0A);
            f.sdk.clearLog();
            // Without a refusal, a tip that passes goes 1 ms after it
            // showed: once the poll has answered, only a tip that stays can
            // be seen.
            if (!refused)
                for (TipLabel* t : form->findChildren<TipLabel*>())
                    t->SetShowMs(1);
            // No test record stored: the poll's reply carries no status.
            Find<QAbstractButton>(*form, "pushButton_test")->click();
            EXPECT_TRUE(FormsFixture::settle());
            if (!refused) {
                auto* poller = form->findChild<CameraPoller*>();
                ASSERT_TRUE(poller);
                EXPECT_TRUE(WaitFor([&] { return poller->Rounds() >= 1; }, 20000)) << "the poll's answer";
                EXPECT_TRUE(FormsFixture::settle());
            }
            EXPECT_EQ(f.sdk.commands().size(), 1u);
            EXPECT_TRUE(f.sdk.writes().empty());
            const QString tip = ShownTip(*form);
            EXPECT_NE(tip, c.success);
            if (refused)
                EXPECT_EQ(tip, c.failure);
            else if (c.busyStays)
                EXPECT_FALSE(tip.isEmpty()) << "the test is still shown under way";
            emit form->StopPoller();
            WaitIdle(*form);
        }
    }
}

// The order of a save's refusals on every page and pop-up with a Save: a
// field's own refusal (range, width, format) comes before any question and
// before "Please check the device!", and a question answered "Yes" never
// leads to a write that a field then refuses.
//
// Every editable field is typed full of nines (too long for a text, beyond
// a number's range, not an address). Saved first with no camera checked,
// then with the camera checked and every question answered "Yes": when the
// second save refuses a field (it writes nothing and says why), the first
// said the same refusal, and never "Please check the device!". Neither
// writes anything then; a page whose fields all take the nines writes only
// in the second save.
TEST(EveryPage, FieldRefusalsComeFirst)
{
    NoPlay noPlay;
    const QString checkDevice = QStringLiteral("Please check the device!");
    int refusing = 0;
    for (const Saving& saving : SavingForms()) {
        const PageCase& c = saving.round;
        SCOPED_TRACE(saving.name);
        FormsFixture f(1, [&](FormsSdk& sdk) {
            if (c.script)
                c.script(sdk);
        });
        std::unique_ptr<CameraForm> form(saving.subject.make(&f.app));
        saving.subject.show(f, *form);
        for (QLineEdit* edit : form->findChildren<QLineEdit*>()) {
            if (!edit->isEnabled() || edit->isReadOnly() || !edit->isVisibleTo(form.get()))
                continue;
            edit->selectAll();
            QTest::keyClicks(edit, QStringLiteral("9").repeated(300));
        }
        const Step& step = c.steps.front();
        // What a save said: its boxes, then the tip it left.
        auto said = [&]() {
            QStringList out = f.boxes.messages();
            const QString tip = ShownTip(*form);
            if (!tip.isEmpty())
                out << tip;
            return out;
        };
        auto clearTip = [&]() {
            if (auto* tip = form->findChild<QLabel*>(QStringLiteral("label_tipMessage")))
                tip->clear();
        };

        // No camera checked.
        f.checkOnly(0);
        f.sdk.clearLog();
        f.boxes.clear();
        clearTip();
        if (step.before)
            step.before(*form);
        Click(*form, step.button);
        const QStringList first = said();
        EXPECT_TRUE(f.sdk.writes().empty()) << "written with no camera checked";

        // The camera checked, every question answered "Yes".
        f.checkOnly(1);
        f.sdk.clearLog();
        f.boxes.clear();
        clearTip();
        if (step.before)
            step.before(*form);
        Click(*form, step.button);
        const QStringList second = said();
        if (!f.sdk.writes().empty())
            continue;   // every field took the nines
        if (saving.adds && second.isEmpty() && first.isEmpty())
            continue;   // nothing to add (a tour without a preset): the button does nothing
        ++refusing;
        ASSERT_FALSE(second.isEmpty()) << "a save that writes nothing says why";
        const QString refusal = second.last();
        EXPECT_FALSE(first.contains(checkDevice))
            << "\"" << checkDevice.toStdString() << "\" before the field's refusal \""
            << refusal.toStdString() << "\"; first: " << first.join(" | ").toStdString();
        EXPECT_TRUE(first.contains(refusal))
            << "first: " << first.join(" | ").toStdString() << "; second: "
            << second.join(" | ").toStdString();
    }
    // The nines are refused on most pages: the table tests something.
    EXPECT_GE(refusing, 15);
}

// ---------------------------------------------------------------------------
// The model: what the user edited is what goes out
//
// Each saving form (every page of the list with a Save, every editor of the
// registry) is opened on two cameras made from random records: the fake
// camera makes each record the first time it is read, through the type's
// codec, from the seed and the record's place (type, channel, index), so
// every block, stream and channel holds one; its bytes are of a few kinds
// (in and out of every control's range, texts filling their field, unset
// points, zeros meaning unset), the capabilities of one camera all on, of
// another random or mostly off. The form is driven through a random
// sequence of user actions: an edit of one control through its user signal,
// saves the camera accepts, refuses, fails or lets time out, a refresh, a
// refresh whose reads fail, a switch to the other camera (also while an
// older read's reply is still on its way), leaving the page and coming
// back, the page's test or reset command.
//
// The oracle:
// - a save with no edit since the form last read or sent its records writes
//   each record as the camera holds it (but the fields the page always
//   sets), from the camera shown;
// - nothing is written of a type whose last read failed;
// - every write and command goes to the camera shown;
// - a save the camera did not accept never leaves "Configuration success!";
// - a second, quiet run of the same sequence without the saves the camera
//   did not accept (a late reply's switch taken as a plain switch) shows the
//   same controls at the end and writes, save by save, exactly what the noisy
//   run's accepted saves wrote: a refusal, a failure, a time-out or a late
//   reply changes nothing of the edits or of what goes out.
//
// The seeds are fixed (VANTREL_MODEL_SEEDS=n runs n of them); each form and
// seed is a test of its own, spread over the suite's shards. A failing case
// prints its seed and its actions.

namespace {

// The byte kinds of a record: a mode biases them (0 random, 1 capabilities
// and switches all on, 2 mostly zero: off or unset).
std::vector<char> RandomRecord(int type, std::mt19937& rng, int mode = 0)
{
    static const char kBytes[] = {0, 1, 2, 3, 7, 20, 50, 0x65, char(0xFF), 'a', 'Z', '5'};
    std::uniform_int_distribution<std::size_t> pick(0, sizeof kBytes - 1);
    std::vector<char> out = ThroughCodec(type, [&](std::vector<char>& bytes, int) {
        for (char& c : bytes) {
            const unsigned roll = unsigned(rng() % 4);
            if (mode == 1 && roll < 2)
                c = roll == 0 ? 1 : char(0xFF);
            else if (mode == 2 && roll < 3)
                c = 0;
            else
                c = kBytes[pick(rng)];
        }
    });
    if (rng() % 2)
        UnsetPoints(type, out);
    return out;
}

// The controls of a form a user can change now, in the form's own order.
std::vector<QWidget*> Editables(QWidget& form)
{
    std::vector<QWidget*> out;
    for (QWidget* w : form.findChildren<QWidget*>()) {
        if (!w->isEnabled() || !w->isVisibleTo(&form) || !w->window()->isAncestorOf(w))
            continue;
        if (auto* e = qobject_cast<QLineEdit*>(w)) {
            if (!e->isReadOnly() && !qobject_cast<QAbstractSpinBox*>(w->parentWidget())
                && !qobject_cast<QComboBox*>(w->parentWidget()))
                out.push_back(w);
        } else if (auto* c = qobject_cast<QComboBox*>(w)) {
            if (c->count() > 1)
                out.push_back(w);
        } else if (auto* b = qobject_cast<QAbstractButton*>(w)) {
            if (b->isCheckable() && (qobject_cast<QCheckBox*>(w) || qobject_cast<QRadioButton*>(w)))
                out.push_back(w);
        } else if ((qobject_cast<QAbstractSlider*>(w) && !qobject_cast<QScrollBar*>(w))
                   || qobject_cast<QSpinBox*>(w) || qobject_cast<QDateTimeEdit*>(w)) {
            out.push_back(w);   // a scroll bar is no field; a time is (a week's row)
        }
    }
    return out;
}

// A time edit's time as a user sets it: hours and minutes, the day's
// minute m (of 1440).
QTime MinuteOfDay(int m)
{
    m = ((m % 1440) + 1440) % 1440;
    return QTime(m / 60, m % 60);
}

// What the controls show: name and value of each.
std::vector<std::string> Shown(QWidget& form)
{
    std::vector<std::string> out;
    for (QWidget* w : Editables(form)) {
        std::string v = w->objectName().toStdString() + "=";
        if (auto* e = qobject_cast<QLineEdit*>(w))
            v += e->text().toStdString();
        else if (auto* c = qobject_cast<QComboBox*>(w))
            v += std::to_string(c->currentIndex());
        else if (auto* b = qobject_cast<QAbstractButton*>(w))
            v += b->isChecked() ? "on" : "off";
        else if (auto* s = qobject_cast<QAbstractSlider*>(w))
            v += std::to_string(s->value());
        else if (auto* s = qobject_cast<QSpinBox*>(w))
            v += std::to_string(s->value());
        else if (auto* t = qobject_cast<QDateTimeEdit*>(w))
            v += t->time().toString(QStringLiteral("HH:mm")).toStdString();
        out.push_back(v);
    }
    return out;
}

// One action of a sequence.
struct Action
{
    enum Kind
    {
        Edit,           // control (its place among Editables) takes value
        Accepted,       // a save the camera accepts
        Refused,        // a save the camera refuses
        Failed,         // a save without a result
        TimedOut,       // a save the camera does not answer in time
        Refresh,        // the form reads again ("Refresh", or the page shown again)
        FailedRefresh,  // the same, every read failing
        Switch,         // the other camera is shown
        LateSwitch,     // a refresh whose replies wait, the other camera, then the replies
        LeaveBack,      // the page is left and shown again
        Command,        // the page's test or reset button
    } kind;
    int control = 0;
    int value = 0;

    // A save the camera does not accept, or a late reply: the quiet run
    // leaves it out (a late switch is a switch there).
    bool Noise() const { return kind == Refused || kind == Failed || kind == TimedOut; }

    std::string Describe() const
    {
        switch (kind) {
        case Edit: return "edit #" + std::to_string(control) + "=" + std::to_string(value);
        case Accepted: return "accepted save";
        case Refused: return "refused save";
        case Failed: return "failed save";
        case TimedOut: return "timed-out save";
        case Refresh: return "refresh";
        case FailedRefresh: return "refresh, reads failing";
        case Switch: return "other camera";
        case LateSwitch: return "other camera, older reply late";
        case LeaveBack: return "leave and come back";
        case Command: return "command";
        }
        return "?";
    }
};

// Applies an edit to the control, as the user's change of it. Returns a
// description of what it did (empty: the control was not there).
std::string ApplyEdit(QWidget& form, const Action& a)
{
    const std::vector<QWidget*> controls = Editables(form);
    if (controls.empty())
        return std::string();
    QWidget* w = controls[std::size_t(a.control) % controls.size()];
    const std::string name = w->objectName().toStdString();
    if (auto* e = qobject_cast<QLineEdit*>(w)) {
        static const char* const kTexts[] = {"1", "7", "80", "128", "5000", "65000", "abc", "x y"};
        const QString text = QString::fromLatin1(kTexts[std::size_t(a.value) % 8]);
        e->setText(text);
        return name + " text " + text.toStdString();
    }
    if (auto* c = qobject_cast<QComboBox*>(w)) {
        const int i = (c->currentIndex() + 1 + a.value % (c->count() - 1)) % c->count();
        c->setCurrentIndex(i);
        return name + " index " + std::to_string(i);
    }
    if (auto* b = qobject_cast<QAbstractButton*>(w)) {
        // A click, as the user's: a radio button only checks.
        if (!qobject_cast<QRadioButton*>(w) || !b->isChecked())
            b->click();
        return name + " clicked";
    }
    if (auto* s = qobject_cast<QAbstractSlider*>(w)) {
        const int span = s->maximum() - s->minimum() + 1;
        s->setValue(s->minimum() + a.value % std::max(span, 1));
        return name + " value " + std::to_string(s->value());
    }
    if (auto* s = qobject_cast<QSpinBox*>(w)) {
        const int span = s->maximum() - s->minimum() + 1;
        s->setValue(s->minimum() + a.value % std::max(span, 1));
        return name + " value " + std::to_string(s->value());
    }
    if (auto* t = qobject_cast<QDateTimeEdit*>(w)) {
        t->setTime(MinuteOfDay(a.value * 7));
        return name + " time " + t->time().toString(QStringLiteral("HH:mm")).toStdString();
    }
    return std::string();
}

// The camera of a seed: its capabilities (all on, random, mostly off, by
// the camera's mode) on top of what the page's own script sets.
int ModeOf(std::uint32_t seed, const std::string& ip)
{
    return int((seed + (ip == IpOf(1) ? 1 : 2)) % 3);
}

void Capabilities(_ZVK_SYS_INFO_S& s, std::uint32_t seed, const std::string& ip)
{
    std::mt19937 rng(seed * 31u + std::uint32_t(ip.back()));
    switch (ModeOf(seed, ip)) {
    case 1:
        s.channelnum = 2;
        s.streamnum = 3;
        s.alarmin = 2;
        s.alarmout = 2;
        s.rs232 = s.rs485 = s.enable_ain = s.enable_talk = s.disknum = s.hardflip = s.inner_vi = 1;
        s.wifi = 0xFF;
        break;
    case 2:
        s.channelnum = 1;
        s.streamnum = 1;
        break;
    default:
        s.channelnum = uint8_t(1 + rng() % 2);
        s.streamnum = uint8_t(1 + rng() % 3);
        s.alarmin = uint8_t(rng() % 3);
        s.alarmout = uint8_t(rng() % 3);
        s.rs232 = uint8_t(rng() % 2);
        s.rs485 = uint8_t(rng() % 2);
        s.enable_ain = uint8_t(rng() % 2);
        s.enable_talk = uint8_t(rng() % 2);
        s.disknum = uint8_t(rng() % 2);
        s.hardflip = uint8_t(rng() % 2);
        s.wifi = uint8_t(rng());
        break;
    }
}

// The record of type at (channel, index) that camera ip holds under seed.
std::vector<char> CameraRecord(std::uint32_t seed, const std::string& ip, int type, unsigned long channel,
                               unsigned long index)
{
    std::seed_seq place{seed, std::uint32_t(ip.back()), std::uint32_t(type), std::uint32_t(channel),
                        std::uint32_t(index)};
    std::mt19937 rng(place);
    return RandomRecord(type, rng, ModeOf(seed, ip));
}

// The buttons of a page that run a command the fake camera answers (a
// test, the defaults of the page's modules).
const char* const kCommandButtons[] = {"pushButton_test", "pushButton_reset"};

QAbstractButton* CommandButton(QWidget& form)
{
    for (const char* name : kCommandButtons)
        if (auto* b = form.findChild<QAbstractButton*>(QString::fromLatin1(name)))
            if (b->isVisibleTo(&form) && b->isEnabled())
                return b;
    return nullptr;
}

// A click and the jobs it started, quicker than Click (the boxes are
// answered within 5 ms).
void Press(QWidget& form, QAbstractButton* button)
{
    if (!button) {
        ADD_FAILURE() << "no button to click";
        return;
    }
    button->click();
    EXPECT_TRUE(FormsFixture::settle()) << "the form's jobs after a click on " << button->objectName().toStdString();
    EXPECT_TRUE(WaitIdle(form)) << "the form's jobs after a click on " << button->objectName().toStdString();
}

struct ModelRun
{
    // The writes of each accepted save (the last one's at the end).
    std::vector<std::vector<FormsSdk::Write>> accepted;
    std::vector<std::string> notes;     // what the actions did
    std::vector<std::string> faults;    // what the oracle found
    std::vector<std::string> shown;     // the controls before the last save
};

std::string Diff(const std::vector<char>& want, const std::vector<char>& sent)
{
    std::string diff;
    for (std::size_t b = 0; b < sent.size() && b < want.size() && diff.size() < 300; ++b)
        if (sent[b] != want[b])
            diff += " @" + std::to_string(b) + ":" + std::to_string(int(want[b])) + "->"
                    + std::to_string(int(sent[b]));
    if (sent.size() != want.size())
        diff += " size " + std::to_string(want.size()) + "->" + std::to_string(sent.size());
    return diff;
}

// The bytes of a write with the fields its page always sets cleared.
std::vector<char> Masked(const PageCase& c, const FormsSdk::Write& w, std::vector<char> bytes,
                         const std::vector<char>& like)
{
    for (const Always& a : c.always) {
        if (a.type != w.type || (a.when && !a.when(like.data())) || a.offset + a.size > bytes.size())
            continue;
        std::fill_n(bytes.begin() + std::ptrdiff_t(a.offset), a.size, 0);
    }
    return bytes;
}

// Cameras of seed behind the fake SDK: the page's own script, then every
// camera's capabilities (what the page needs of them on top) and records
// made from the seed and the camera's address.
void SeededCameras(FormsSdk& sdk, const PageCase& c, std::uint32_t seed)
{
    if (c.script)
        c.script(sdk);
    // The camera's capabilities, then what the page needs of them.
    const std::function<void(_ZVK_SYS_INFO_S&)> page = sdk.sysInfo;
    sdk.sysInfo = {};
    sdk.sysInfoOf = [seed, page](const std::string& ip, _ZVK_SYS_INFO_S& s) {
        Capabilities(s, seed, ip);
        if (page)
            page(s);
    };
    sdk.generate = [seed](const std::string& ip, int type, unsigned long channel, unsigned long index,
                          std::vector<char>& bytes) {
        if (RecordSize(type) == 0)
            return false;
        bytes = CameraRecord(seed, ip, type, channel, index);
        return bytes.size() == RecordSize(type);
    };
    // Every list the pages fill from the camera's abilities has entries.
    sdk.abilityOf = [seed](const std::string& ip, const _ZVK_CAPABILITY_HEAD_S& head, const char* request,
                           char* buffer, unsigned long size) {
        return SeededAbility(seed, ip, head, request, buffer, size);
    };
}

// Opens saving's form on two cameras of seed, runs actions (noise included,
// or not), then one save the camera accepts.
ModelRun RunModel(const Saving& saving, std::uint32_t seed, const std::vector<Action>& actions, bool noise)
{
    ModelRun run;
    const PageCase& c = saving.round;
    FormsFixture f(2, [&](FormsSdk& sdk) { SeededCameras(sdk, c, seed); });
    std::unique_ptr<CameraForm> form(saving.subject.make(&f.app));
    int shown = 1;
    // The form shows camera n and reads it (not waited for when late).
    auto showOn = [&](int n, bool wait) {
        f.checkOnly(n);
        if (saving.popup) {
            static_cast<CameraPopup&>(*form).UpdateInfo(MacOf(n), 0);
        } else {
            form->UpdateMac(MacOf(n));
            emit static_cast<ParamForm&>(*form).RequestParam();
        }
        shown = n;
        if (wait) {
            FormsFixture::settle();
            EXPECT_TRUE(WaitIdle(*form)) << "the form's read";
        }
    };

    const Step& step = c.steps.front();
    bool touched = false;            // edited since the form last read or sent
    std::set<int> readTypes, failedTypes;
    auto note = [&](const std::string& what) { run.notes.push_back(what); };
    auto fault = [&](const std::string& what) { run.faults.push_back(what); };
    // What the last action read and wrote, against the oracle.
    auto check = [&](const std::string& what) {
        for (const auto& r : f.sdk.reads())
            if (r.type != ZVK_CFG_SYSINFO)
                readTypes.insert(r.type);
        for (const auto& w : f.sdk.writes()) {
            if (w.ip != IpOf(shown))
                fault(what + ": type " + std::to_string(w.type) + " written to " + w.ip + ", camera "
                      + IpOf(shown) + " shown");
            if (failedTypes.count(w.type))
                fault(what + ": type " + std::to_string(w.type) + " written after its read failed");
        }
        for (const auto& cmd : f.sdk.commands())
            if (cmd.ip != IpOf(shown))
                fault(what + ": command " + std::to_string(cmd.command) + " sent to " + cmd.ip + ", camera "
                      + IpOf(shown) + " shown");
    };
    auto reads = [&]() {
        // A good read of a type: it may be written again.
        for (const auto& r : f.sdk.reads())
            failedTypes.erase(r.type);
    };
    auto save = [&](ZVK_RESULT result, const std::string& what) {
        {
            QMutexLocker l(&f.sdk.lock);
            if (result == ZVK_OK)
                f.sdk.writeResult.erase(IpOf(shown));
            else
                f.sdk.writeResult[IpOf(shown)] = result;
        }
        const auto before = f.sdk.StoreOf(IpOf(shown));
        f.sdk.clearLog();
        f.boxes.clear();
        if (step.before)
            step.before(*form);
        Press(*form, form->findChild<QAbstractButton*>(QString::fromLatin1(step.button)));
        check(what);
        if (result != ZVK_OK) {
            if (ShownTip(*form) == QStringLiteral("Configuration success!"))
                fault(what + ": \"Configuration success!\" after a save the camera did not accept");
            reads();
            return;
        }
        std::vector<FormsSdk::Write> writes = f.sdk.writes();
        if (!touched && !saving.adds) {
            // Untouched: each record goes back as the camera holds it.
            for (const auto& w : writes) {
                if (WriteSize(w.type) != RecordSize(w.type))
                    continue;   // one entry of a list
                const auto it = before.find(Key{w.type, w.channel, w.index});
                if (it == before.end())
                    continue;
                const std::string diff = Diff(Masked(c, w, it->second, it->second), Masked(c, w, w.bytes, it->second));
                if (!diff.empty())
                    fault(what + ", nothing edited: type " + std::to_string(w.type) + " at "
                          + std::to_string(w.channel) + "/" + std::to_string(w.index) + ":" + diff);
            }
        }
        if (!writes.empty())
            touched = false;
        run.accepted.push_back(std::move(writes));
        reads();
    };

    showOn(1, true);
    check("open");
    reads();

    for (const Action& a : actions) {
        if (a.Noise() && !noise) {
            // What the user does before a save (a tour's point added) is
            // done in the quiet run too.
            if (step.before)
                step.before(*form);
            continue;
        }
        const std::string what = a.Describe();
        f.sdk.clearLog();
        switch (a.kind) {
        case Action::Edit: {
            const std::string did = ApplyEdit(*form, a);
            note(did);
            if (!did.empty())
                touched = true;
            FormsFixture::settle();
            EXPECT_TRUE(WaitIdle(*form));
            check(what);
            reads();
            break;
        }
        case Action::Accepted:
            save(ZVK_OK, what);
            break;
        case Action::Refused:
            save(ZVK_RESULT(0x81F0A), what);
            break;
        case Action::Failed:
            save(ZVK_ERR_GENERAL, what);
            break;
        case Action::TimedOut:
            save(ZVK_ERR_TRANSPORT_TIMEOUT, what);
            break;
        case Action::FailedRefresh:
        case Action::Refresh: {
            const bool failing = a.kind == Action::FailedRefresh;
            if (failing)
                for (int type : readTypes)
                    f.sdk.FailRead(IpOf(shown), type, ZVK_ERR_GENERAL);
            if (auto* b = form->findChild<QAbstractButton*>(QStringLiteral("pushButton_refresh"));
                b && b->isVisibleTo(form.get()) && b->isEnabled())
                Press(*form, b);
            else
                showOn(shown, true);
            check(what);
            if (failing) {
                for (const auto& r : f.sdk.reads())
                    failedTypes.insert(r.type);
                f.sdk.ClearReadFailures();
            } else {
                reads();
            }
            touched = false;
            note(what);
            break;
        }
        case Action::LateSwitch:
            if (noise) {
                f.sdk.readGate.Close();
                if (saving.popup)
                    static_cast<CameraPopup&>(*form).UpdateInfo(MacOf(shown), 0);
                else
                    emit static_cast<ParamForm&>(*form).RequestParam();
                EXPECT_TRUE(QTest::qWaitFor([&] { return f.sdk.readGate.Waiting() > 0; }, 5000))
                    << "the refresh's read";
                showOn(3 - shown, false);
                FormsFixture::settle();
                f.sdk.readGate.Open();
                FormsFixture::settle();
                EXPECT_TRUE(WaitIdle(*form));
            } else {
                showOn(3 - shown, true);
            }
            failedTypes.clear();
            touched = false;
            check(what);
            reads();
            note(what);
            break;
        case Action::Switch:
            showOn(3 - shown, true);
            failedTypes.clear();
            touched = false;
            check(what);
            reads();
            note(what);
            break;
        case Action::LeaveBack:
            if (!saving.popup)
                static_cast<ParamForm&>(*form).Leave();
            FormsFixture::settle();
            showOn(shown, true);
            touched = false;
            check(what);
            reads();
            note(what);
            break;
        case Action::Command: {
            QAbstractButton* b = CommandButton(*form);
            {
                QMutexLocker l(&f.sdk.lock);
                f.sdk.writeResult.erase(IpOf(shown));
            }
            if (b) {
                Press(*form, b);
                if (!saving.popup)
                    emit static_cast<ParamForm&>(*form).StopPoller();
                WaitIdle(*form);
                // A reset reads again, a test keeps the edits: the next
                // save is not taken as untouched.
                touched = true;
            }
            check(what);
            reads();
            note(b ? what + " " + b->objectName().toStdString() : what + ": none");
            break;
        }
        }
    }
    run.shown = Shown(*form);
    save(ZVK_OK, "the last save");
    return run;
}

// The seeds of a run: fixed in CI, more when asked.
int ModelSeeds()
{
    const QByteArray asked = qgetenv("VANTREL_MODEL_SEEDS");
    const int n = asked.isEmpty() ? 2 : asked.toInt();
    return std::max(n, 1);
}

// A random sequence of seed for a form: edits and the other actions in any
// order; one sequence in four edits nothing.
std::vector<Action> Sequence(std::mt19937& rng)
{
    std::vector<Action> actions;
    const bool edits = rng() % 4 != 0;
    const int length = 3 + int(rng() % 7);
    for (int i = 0; i < length; ++i) {
        const int what = int(rng() % 20);
        if (what < 7) {
            if (edits)
                actions.push_back({Action::Edit, int(rng() % 64), int(rng() % 1000)});
        } else if (what < 13) {
            actions.push_back({Action::Kind(Action::Accepted + (what - 7) % 4)});
        } else if (what < 14) {
            actions.push_back({Action::Refresh});
        } else if (what < 15) {
            actions.push_back({Action::FailedRefresh});
        } else if (what < 16) {
            actions.push_back({Action::Switch});
        } else if (what < 17) {
            actions.push_back({Action::LateSwitch});
        } else if (what < 18) {
            actions.push_back({Action::LeaveBack});
        } else if (what < 19) {
            actions.push_back({Action::Command});
        } else {
            actions.push_back({Action::Refused});
        }
    }
    return actions;
}

struct ModelCase
{
    std::size_t form;
    int seed;
};

void PrintTo(const ModelCase& c, std::ostream* os)
{
    *os << "form " << c.form << ", seed " << c.seed;
}

std::vector<ModelCase> ModelCases()
{
    std::vector<ModelCase> out;
    const std::size_t forms = SavingForms().size();
    for (std::size_t i = 0; i < forms; ++i)
        for (int seed = 1; seed <= ModelSeeds(); ++seed)
            out.push_back({i, seed});
    return out;
}

std::string ModelCaseName(const testing::TestParamInfo<ModelCase>& info)
{
    std::string name = SavingForms()[info.param.form].name;
    for (char& ch : name)
        if (!std::isalnum(static_cast<unsigned char>(ch)))
            ch = '_';
    return name + "_seed" + std::to_string(info.param.seed);
}

class WhatTheUserEditedIsWhatGoesOut : public testing::TestWithParam<ModelCase>
{
};

}  // namespace

TEST_P(WhatTheUserEditedIsWhatGoesOut, Sequence)
{
    NoPlay noPlay;
    const Saving saving = SavingForms()[GetParam().form];
    const int seed = GetParam().seed;
    std::mt19937 rng(std::uint32_t(seed * 7919 + int(std::hash<std::string>()(saving.name) % 1000)));
    const std::vector<Action> actions = Sequence(rng);
    std::string described;
    for (const Action& a : actions)
        described += " [" + a.Describe() + "]";
    SCOPED_TRACE(saving.name + " seed " + std::to_string(seed) + " (VANTREL_MODEL_SEEDS=" + std::to_string(seed)
                 + "):" + described);

    const ModelRun noisy = RunModel(saving, std::uint32_t(seed), actions, true);
    std::string notes;
    for (const std::string& n : noisy.notes)
        notes += " {" + n + "}";
    for (const std::string& fault : noisy.faults)
        ADD_FAILURE() << fault << "; did:" << notes;

    const bool hasNoise = std::any_of(actions.begin(), actions.end(), [](const Action& a) {
        return a.Noise() || a.kind == Action::LateSwitch;
    });
    if (!hasNoise)
        return;   // the quiet run is the same run
    const ModelRun quiet = RunModel(saving, std::uint32_t(seed), actions, false);
    for (const std::string& n : quiet.notes)
        notes += " {quiet: " + n + "}";
    for (const std::string& fault : quiet.faults)
        ADD_FAILURE() << "quiet run: " << fault;
    // What a save puts into a control by the page's documented rule is no
    // change of the user's edit: the NAS path's leading "/", and IP Address's
    // typed values above their range set to its top at the click (the IPv6
    // prefix to 128, the DHCP fixed time to 48 hours), which a refused save's
    // click does as well.
    auto clampShown = [](std::string& v, const std::string& field, int top) {
        const std::string prefix = field + "=";
        if (v.rfind(prefix, 0) != 0)
            return;
        const std::string digits = v.substr(prefix.size());
        if (!digits.empty() && digits.size() < 10
            && digits.find_first_not_of("0123456789") == std::string::npos && std::stoi(digits) > top)
            v = prefix + std::to_string(top);
    };
    auto shownEdits = [&](std::vector<std::string> shown) {
        for (std::string& v : shown) {
            if (saving.name == "NAS" && v.rfind("lineEdit_path=/", 0) == 0)
                v.erase(std::string("lineEdit_path=").size(), 1);
            if (saving.name == "IP Address") {
                clampShown(v, "lineEdit_ipv6Mask", 128);
                clampShown(v, "lineEdit_dhcpFixTime", 48);
            }
        }
        return shown;
    };
    EXPECT_EQ(shownEdits(noisy.shown), shownEdits(quiet.shown))
        << "the controls at the end differ from a run without the "
                                        << "saves the camera did not accept; did:" << notes;
    ASSERT_EQ(noisy.accepted.size(), quiet.accepted.size());
    for (std::size_t s = 0; s < quiet.accepted.size(); ++s) {
        const auto& sent = noisy.accepted[s];
        const auto& want = quiet.accepted[s];
        EXPECT_EQ(sent.size(), want.size()) << "accepted save " << s << ": writes; did:" << notes;
        for (std::size_t i = 0; i < std::min(sent.size(), want.size()); ++i) {
            const FormsSdk::Write& w = sent[i];
            const FormsSdk::Write& e = want[i];
            EXPECT_EQ(w.type, e.type);
            EXPECT_EQ(w.ip, e.ip);
            EXPECT_EQ(w.channel, e.channel);
            EXPECT_EQ(w.index, e.index);
            const std::string diff = Diff(e.bytes, w.bytes);
            EXPECT_TRUE(diff.empty()) << "accepted save " << s << ", type " << w.type << ":" << diff
                                      << "; did:" << notes;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(EveryPage, WhatTheUserEditedIsWhatGoesOut, testing::ValuesIn(ModelCases()),
                         ModelCaseName);

// ---------------------------------------------------------------------------
// Each edit is the user's own: one control at a time
//
// Each saving form is opened, as above, on random records (each camera of
// the pair in its own mode, so that two seeds cover the three), and every
// control the user can change now is taken in turn:
// - edit and back: set to another value and back to the one shown, then
//   Save: each record written equals the record read, or nothing is written;
// - an edit of that control alone, then Save: what is written differs from
//   the record read only in the fields the control's bindings declare (and
//   those of the controls it changed with it, and the fields the page
//   always sets); a save refused after it is refused by that control's own
//   check (or one spanning it): put back, the next save is taken, for an
//   untouched field never refuses.

namespace {

// What a control shows, to be put back: a text, an item, a state, a value.
struct ShownValue
{
    QString text;
    int index = -1;
    bool checked = false;
    int value = 0;
    QList<QAbstractButton*> checkedRadios;   // the radio buttons checked before
};

ShownValue ValueOf(QWidget& form, QWidget* w)
{
    ShownValue v;
    if (auto* e = qobject_cast<QLineEdit*>(w))
        v.text = e->text();
    else if (auto* c = qobject_cast<QComboBox*>(w)) {
        v.index = c->currentIndex();
        v.text = c->currentText();
    } else if (auto* b = qobject_cast<QAbstractButton*>(w)) {
        v.checked = b->isChecked();
        for (QRadioButton* r : form.findChildren<QRadioButton*>())
            if (r->isChecked())
                v.checkedRadios << r;
    } else if (auto* s = qobject_cast<QAbstractSlider*>(w))
        v.value = s->value();
    else if (auto* s = qobject_cast<QSpinBox*>(w))
        v.value = s->value();
    else if (auto* t = qobject_cast<QDateTimeEdit*>(w))
        v.value = t->time().msecsSinceStartOfDay();
    return v;
}

// Sets w to another value than it shows, as the user's change; false when
// it has none.
bool ChangeControl(QWidget* w, int pick)
{
    if (auto* e = qobject_cast<QLineEdit*>(w)) {
        static const char* const kTexts[] = {"1", "7", "80", "128", "5000", "65000", "abc", "x y", "10.1.2.3"};
        QString text = QString::fromLatin1(kTexts[std::size_t(pick) % 9]);
        if (text == e->text())
            text = QString::fromLatin1(kTexts[std::size_t(pick + 1) % 9]);
        e->setText(text);
        return true;
    }
    if (auto* c = qobject_cast<QComboBox*>(w)) {
        if (c->count() < 2)
            return false;
        c->setCurrentIndex((c->currentIndex() + 1 + pick % (c->count() - 1)) % c->count());
        return true;
    }
    if (auto* b = qobject_cast<QAbstractButton*>(w)) {
        if (qobject_cast<QRadioButton*>(w) && b->isChecked())
            return false;
        b->click();
        return true;
    }
    auto other = [pick](int now, int min, int max) {
        const int span = max - min + 1;
        if (span < 2)
            return now;
        const int v = min + pick % span;
        return v == now ? (v == max ? min : v + 1) : v;
    };
    if (auto* s = qobject_cast<QAbstractSlider*>(w)) {
        const int v = other(s->value(), s->minimum(), s->maximum());
        if (v == s->value())
            return false;
        s->setValue(v);
        return true;
    }
    if (auto* s = qobject_cast<QSpinBox*>(w)) {
        const int v = other(s->value(), s->minimum(), s->maximum());
        if (v == s->value())
            return false;
        s->setValue(v);
        return true;
    }
    if (auto* t = qobject_cast<QDateTimeEdit*>(w)) {
        const int now = t->time().hour() * 60 + t->time().minute();
        t->setTime(MinuteOfDay(other(now, 0, 1439)));
        return true;
    }
    return false;
}

// Puts w back to what it showed, as the user would.
void PutBack(QWidget* w, const ShownValue& v)
{
    if (auto* e = qobject_cast<QLineEdit*>(w)) {
        e->setText(v.text);
    } else if (auto* c = qobject_cast<QComboBox*>(w)) {
        // By its text, else its place; a list that has neither (emptied
        // meanwhile) cannot show it again: a user cannot pick no entry.
        const int byText = c->findText(v.text);
        const int at = byText >= 0 ? byText : v.index;
        if (at >= 0 && at < c->count())
            c->setCurrentIndex(at);
    } else if (qobject_cast<QRadioButton*>(w)) {
        for (QAbstractButton* r : v.checkedRadios)
            if (r && !r->isChecked() && (r->group() == static_cast<QAbstractButton*>(w)->group())
                && r->parentWidget() == w->parentWidget())
                r->click();
    } else if (auto* b = qobject_cast<QAbstractButton*>(w)) {
        if (b->isChecked() != v.checked)
            b->click();
    } else if (auto* s = qobject_cast<QAbstractSlider*>(w)) {
        s->setValue(v.value);
    } else if (auto* s = qobject_cast<QSpinBox*>(w)) {
        s->setValue(v.value);
    } else if (auto* t = qobject_cast<QDateTimeEdit*>(w)) {
        t->setTime(QTime::fromMSecsSinceStartOfDay(v.value));
    }
}

// The fields the bindings of control declare in a record of size bytes, as
// a byte mask; false when one of its rows that stores declares nothing.
bool DeclaredMask(CameraForm& form, const QWidget* control, std::size_t size, std::vector<char>& mask)
{
    bool all = true;
    for (RecordBindingBase* b : form.Watch().Bindings()) {
        if (!b->Binds(control) || b->RecordSize() != size)
            continue;
        all = all && b->DeclaresAll(control);
        for (const auto& range : b->Declared(control))
            for (std::size_t i = range.first; i < range.first + range.second && i < size; ++i)
                mask[i] = 1;
    }
    return all;
}

bool BoundAnywhere(CameraForm& form, const QWidget* control)
{
    for (RecordBindingBase* b : form.Watch().Bindings())
        if (b->Binds(control))
            return true;
    return false;
}

// What a refused save said: its boxes, or the tip (empty: nothing, or a
// success that wrote nothing).
std::string Refusal(FormsFixture& f, QWidget& form)
{
    if (!f.boxes.boxes.empty())
        return f.boxes.joined().toStdString();
    const QString tip = ShownTip(form);
    return tip == QStringLiteral("Configuration success!") ? std::string() : tip.toStdString();
}

// The key a camera gives a write back at: its own, but the video record
// is written at (channel, stream) and read at (channel, 0).
FormsSdk::Key ReadBackAt(const FormsSdk::Write& w)
{
    return FormsSdk::Key{w.ip, w.type, w.channel, w.type == ZVK_CFG_VIDEO ? 0 : w.index};
}

// What the camera makes of a stream's video write: the written head and
// that stream's block go into the record a read at (channel, 0) gives; the
// other streams' blocks stay as the camera has them.
void KeepLikeTheCamera(const FormsSdk::Write& w, std::map<FormsSdk::Key, std::vector<char>>& store)
{
    const FormsSdk::Key at = ReadBackAt(w);
    if (w.type != ZVK_CFG_VIDEO || w.index == std::get<3>(at) || w.index >= ZVK_MAX_VENC)
        return;
    std::vector<char> merged = w.bytes;
    const auto it = store.find(at);
    if (it != store.end() && it->second.size() == merged.size()) {
        using V = _ZVK_VIDEO_CFG_S;
        for (std::size_t k = 0; k < ZVK_MAX_VENC; ++k) {
            const std::size_t from = offsetof(V, venc) + k * sizeof(_ZVK_VIDEO_ENC_S);
            if (k != w.index && from + sizeof(_ZVK_VIDEO_ENC_S) <= merged.size())
                std::copy_n(it->second.begin() + std::ptrdiff_t(from), sizeof(_ZVK_VIDEO_ENC_S),
                            merged.begin() + std::ptrdiff_t(from));
        }
    }
    store[at] = merged;
}

std::vector<std::string> EditFaults(const Saving& saving, std::uint32_t seed)
{
    std::vector<std::string> faults;
    const PageCase& c = saving.round;
    FormsFixture f(2, [&](FormsSdk& sdk) {
        SeededCameras(sdk, c, seed);
        sdk.taken = KeepLikeTheCamera;
    });
    std::unique_ptr<CameraForm> form(saving.subject.make(&f.app));
    const Step& step = c.steps.front();
    std::mt19937 rng(seed * 104729u + std::uint32_t(std::hash<std::string>()(saving.name) % 1000));

    for (int n = 1; n <= 2; ++n) {
        // The form shows camera n, read afresh (left and shown again: what
        // an earlier save began, a move of the camera, is let go).
        auto show = [&]() {
            f.checkOnly(n);
            if (saving.popup) {
                static_cast<CameraPopup&>(*form).UpdateInfo(MacOf(n), 0);
            } else {
                static_cast<ParamForm&>(*form).Leave();
                form->UpdateMac(MacOf(n));
                emit static_cast<ParamForm&>(*form).RequestParam();
            }
            FormsFixture::settle();
            EXPECT_TRUE(WaitIdle(*form)) << "the form's read";
            FormsFixture::settle();
        };
        show();
        const std::string camera = "camera " + std::to_string(n) + " (mode " + std::to_string(ModeOf(seed, IpOf(n)))
                                   + ")";
        // One save: the writes made, and what the cameras held before, by
        // address: a write is compared with what the camera it went to
        // held (an accepted address edit moves camera n, and the form
        // reads and writes it at its new address from then on).
        struct Saved
        {
            std::vector<FormsSdk::Write> writes;
            std::map<FormsSdk::Key, std::vector<char>> before;
        };
        // The tip is cleared first: what a save says is its own, never an
        // earlier save's tip still on screen.
        auto save = [&]() {
            Saved s;
            s.before = f.sdk.Stores();
            f.sdk.clearLog();
            f.boxes.clear();
            if (auto* tip = form->findChild<QLabel*>(QStringLiteral("label_tipMessage")))
                tip->clear();
            if (step.before)
                step.before(*form);
            Press(*form, form->findChild<QAbstractButton*>(QString::fromLatin1(step.button)));
            s.writes = f.sdk.writes();
            return s;
        };
        // Waits until the last save has its outcome: a write, a box or its
        // own tip.
        auto outcome = [&]() {
            EXPECT_TRUE(WaitFor([&] { return !f.sdk.writes().empty() || !f.boxes.boxes.empty()
                                             || !ShownTip(*form).isEmpty(); },
                                20000))
                << "the save's outcome";
        };
        auto settleEdit = [&]() {
            FormsFixture::settle();
            EXPECT_TRUE(WaitIdle(*form));
        };
        // A camera the form cannot save untouched (a read it failed, a
        // record it lacks) has no edit to judge: the model covers it.
        if (save().writes.empty())
            continue;
        show();
        const std::size_t count = Editables(*form).size();
        for (std::size_t i = 0; i < count; ++i) {
            std::vector<QWidget*> now = Editables(*form);
            if (i >= now.size())
                break;
            QPointer<QWidget> w = now[i];
            const std::string name = camera + ", " + w->objectName().toStdString();
            const int pick = int(rng() % 1000);

            // (a) Edit and back.
            const std::map<FormsSdk::Key, std::vector<char>> held = f.sdk.Stores();
            ShownValue shown = ValueOf(*form, w);
            const std::vector<std::string> screen = Shown(*form);
            if (!ChangeControl(w, pick))
                continue;
            settleEdit();
            if (!w)
                continue;   // the edit rebuilt the control (a table's cell)
            PutBack(w, shown);
            settleEdit();
            // A control whose change sets others ("Full-time": the week's
            // rows) puts back only itself: the screen is not the one read.
            if (Shown(*form) == screen) {
                const Saved s = save();
                for (const auto& wr : s.writes) {
                    if (WriteSize(wr.type) != RecordSize(wr.type))
                        continue;   // one entry of a list
                    const auto it = held.find(ReadBackAt(wr));
                    if (it == held.end())
                        continue;
                    const std::string diff =
                        Diff(Masked(c, wr, it->second, it->second), Masked(c, wr, wr.bytes, it->second));
                    if (!diff.empty())
                        faults.push_back(name + " edited and put back: type " + std::to_string(wr.type) + " at "
                                         + std::to_string(wr.channel) + "/" + std::to_string(wr.index)
                                         + " written otherwise than read:" + diff);
                }
            }

            // (b), (c) An edit of the control alone.
            now = Editables(*form);
            if (!w || i >= now.size() || now[i] != w)
                continue;
            shown = ValueOf(*form, w);
            std::vector<std::pair<QPointer<QWidget>, ShownValue>> others;
            for (QWidget* o : now)
                if (o != w)
                    others.emplace_back(o, ValueOf(*form, o));
            if (!ChangeControl(w, pick))
                continue;
            settleEdit();
            if (!w)
                continue;
            // The controls the edit changed with it (a list it refills, a
            // field it fills).
            std::vector<QPointer<QWidget>> changedWith;
            for (const auto& o : others) {
                if (!o.first)
                    continue;
                const ShownValue v = ValueOf(*form, o.first);
                if (v.text != o.second.text || v.index != o.second.index || v.checked != o.second.checked
                    || v.value != o.second.value)
                    changedWith.push_back(o.first);
            }
            Saved s = save();
            if (s.writes.empty()) {
                outcome();
                s.writes = f.sdk.writes();
            }
            if (s.writes.empty()) {
                // Refused (or nothing to write): by this control's check.
                const std::string said = Refusal(f, *form);
                if (!w)
                    continue;
                PutBack(w, shown);
                settleEdit();
                Saved back = save();
                outcome();
                back.writes = f.sdk.writes();
                if (back.writes.empty() && !said.empty() && Refusal(f, *form) == said)
                    faults.push_back(name + ": put back, the save is still refused (\"" + said
                                     + "\"): an untouched field refuses");
                show();
                continue;
            }
            if (!w || !BoundAnywhere(*form, w)) {
                show();
                continue;   // a control the page's own code writes
            }
            for (const auto& wr : s.writes) {
                if (WriteSize(wr.type) != RecordSize(wr.type))
                    continue;
                const auto it = s.before.find(ReadBackAt(wr));
                if (it == s.before.end())
                    continue;
                std::vector<char> mask(wr.bytes.size(), 0);
                if (!DeclaredMask(*form, w, wr.bytes.size(), mask))
                    faults.push_back(name + ": a row of its binding declares no field it writes");
                for (const QPointer<QWidget>& o : changedWith)
                    if (o)
                        DeclaredMask(*form, o, wr.bytes.size(), mask);
                const std::vector<char> want = Masked(c, wr, it->second, it->second);
                const std::vector<char> sent = Masked(c, wr, wr.bytes, it->second);
                std::string outside;
                for (std::size_t b = 0; b < sent.size() && b < want.size() && outside.size() < 200; ++b)
                    if (sent[b] != want[b] && !mask[b])
                        outside += " @" + std::to_string(b);
                if (!outside.empty())
                    faults.push_back(name + ": its edit wrote type " + std::to_string(wr.type)
                                     + " outside the fields it declares:" + outside);
            }
            show();
        }
    }
    return faults;
}

class EditsOfOneControl : public testing::TestWithParam<ModelCase>
{
};

}  // namespace

TEST_P(EditsOfOneControl, AreTheirOwn)
{
    NoPlay noPlay;
    const Saving saving = SavingForms()[GetParam().form];
    const int seed = GetParam().seed;
    SCOPED_TRACE(saving.name + " seed " + std::to_string(seed));
    for (const std::string& fault : EditFaults(saving, std::uint32_t(seed)))
        ADD_FAILURE() << fault;
}

INSTANTIATE_TEST_SUITE_P(EveryPage, EditsOfOneControl, testing::ValuesIn(ModelCases()), ModelCaseName);

// ---------------------------------------------------------------------------
// The same final screen gives the same write
//
// An edit is what a control shows against what it showed when it was last
// filled from the camera; a control put back is no edit, whatever passed
// between. So any sequence of user actions that ends on a given screen
// writes exactly what the shortest sequence reaching that screen writes:
// the form read afresh, just the controls that differ from the read screen
// set to their final values, one Save. When the final screen is the read
// one, that is a save of nothing edited.
//
// Each saving form (as above) is opened on three cameras of random records
// and random abilities (every list filled: the video encoders, sizes, rate
// types and frame rates, the audio lists, the PTZ presets, tours and
// tracks), each camera with its own values and secrets, one or all three
// checked; on a hostile seed the camera in focus holds records no control
// can show. The long run edits two and three controls, puts them back in
// any order, walks the lists that refill one another (the encoder, its
// sizes, their frame rates), opens and closes the page's editor pop-ups,
// shows another camera (and edits there) and comes back, and may end on a
// save whose write the camera holds while Save is clicked again (and a
// control edited meanwhile, then saved). The short run reaches the long
// run's final screen from a fresh form.
//
// The oracle:
// - both runs leave every camera holding the same records, and the last
//   write of each record is the same, written to the same cameras;
// - the short run writes each record as the camera in focus holds it but
//   in the fields the changed controls' bindings declare (and the fields
//   the page always sets): nothing else changes, on any checked camera.
//
// The seeds: VANTREL_SCREEN_SEEDS=n runs n of them (VANTREL_MODEL_SEEDS
// when unset, else 3): seed 1 mod 3 has one camera checked, the others all
// three, and seed 0 mod 3 is hostile.

namespace {

// What a control shows, as text: the text of a line edit, the item (text
// and place) of a list, the state of a button, the value of a slider.
std::string ValueText(QWidget* w)
{
    if (auto* e = qobject_cast<QLineEdit*>(w))
        return "t:" + e->text().toStdString();
    if (auto* c = qobject_cast<QComboBox*>(w))
        return "c:" + c->currentText().toStdString() + "#" + std::to_string(c->currentIndex());
    if (auto* b = qobject_cast<QAbstractButton*>(w))
        return b->isChecked() ? "on" : "off";
    if (auto* s = qobject_cast<QAbstractSlider*>(w))
        return "n:" + std::to_string(s->value());
    if (auto* s = qobject_cast<QSpinBox*>(w))
        return "n:" + std::to_string(s->value());
    if (auto* t = qobject_cast<QDateTimeEdit*>(w))
        return "n:" + std::to_string(t->time().msecsSinceStartOfDay() / 60000);
    return "?";
}

// The screen: each control that holds a value, by its name and rank among
// the controls of that name, and what it shows. A control hidden or greyed
// out now still holds what the user typed there before: it is part of the
// screen (the user sees it again when it is shown), so an edit left in it
// is one too.
using Screen = std::map<std::string, std::string>;

struct Control
{
    std::string name;
    QWidget* widget;
    bool editable;   // the user can change it now (shown, enabled, writable)
};

bool HoldsValue(QWidget* w)
{
    if (qobject_cast<QLineEdit*>(w))
        return !qobject_cast<QAbstractSpinBox*>(w->parentWidget()) && !qobject_cast<QComboBox*>(w->parentWidget());
    if (auto* b = qobject_cast<QAbstractButton*>(w))
        return b->isCheckable() && (qobject_cast<QCheckBox*>(w) || qobject_cast<QRadioButton*>(w));
    return qobject_cast<QComboBox*>(w) || (qobject_cast<QAbstractSlider*>(w) && !qobject_cast<QScrollBar*>(w))
           || qobject_cast<QSpinBox*>(w) || qobject_cast<QDateTimeEdit*>(w);
}

std::vector<Control> Controls(QWidget& form)
{
    std::vector<Control> out;
    const std::vector<QWidget*> now = Editables(form);
    std::map<std::string, int> seen;
    auto* page = qobject_cast<CameraForm*>(&form);
    for (QWidget* w : form.findChildren<QWidget*>()) {
        if (!HoldsValue(w) || !w->window()->isAncestorOf(w))
            continue;
        // A text the page only shows (the computer's clock) is no value.
        if (auto* e = qobject_cast<QLineEdit*>(w); e && e->isReadOnly() && page && !BoundAnywhere(*page, w))
            continue;
        std::string name = w->objectName().toStdString();
        if (name.empty())
            name = w->metaObject()->className();
        out.push_back({name + "/" + std::to_string(seen[name]++), w,
                       std::find(now.begin(), now.end(), w) != now.end()});
    }
    return out;
}

// The controls the user can change now.
std::vector<std::pair<std::string, QWidget*>> EditableControls(QWidget& form)
{
    std::vector<std::pair<std::string, QWidget*>> out;
    for (const Control& c : Controls(form))
        if (c.editable)
            out.emplace_back(c.name, c.widget);
    return out;
}

Screen ScreenOf(QWidget& form)
{
    Screen s;
    for (const Control& c : Controls(form))
        s[c.name] = ValueText(c.widget);
    return s;
}

// The controls two screens show otherwise (or only one of them shows).
std::string ScreenDiff(const Screen& want, const Screen& got)
{
    std::string out;
    for (const auto& w : want) {
        const auto it = got.find(w.first);
        if (it == got.end())
            out += " " + w.first + " (" + w.second + ") not shown;";
        else if (it->second != w.second)
            out += " " + w.first + " " + w.second + " -> " + it->second + ";";
    }
    for (const auto& g : got)
        if (!want.count(g.first))
            out += " " + g.first + " (" + g.second + ") shown besides;";
    return out;
}

// Sets w to what value (a ValueText) says, as the user would.
void SetTo(QWidget* w, const std::string& value)
{
    if (auto* e = qobject_cast<QLineEdit*>(w)) {
        e->setText(QString::fromStdString(value.substr(2)));
    } else if (auto* c = qobject_cast<QComboBox*>(w)) {
        const std::size_t hash = value.rfind('#');
        const QString text = QString::fromStdString(value.substr(2, hash - 2));
        int i = c->findText(text);
        if (i < 0)
            i = std::atoi(value.c_str() + hash + 1);
        if (i >= 0 && i < c->count())
            c->setCurrentIndex(i);
    } else if (auto* b = qobject_cast<QAbstractButton*>(w)) {
        const bool on = value == "on";
        if (!b->isEnabled()) {
            b->setChecked(on);   // greyed out: as it is set once usable again
        } else if (qobject_cast<QRadioButton*>(w)) {
            if (on && !b->isChecked())
                b->click();
        } else if (b->isChecked() != on) {
            b->click();
        }
    } else if (auto* s = qobject_cast<QAbstractSlider*>(w)) {
        s->setValue(std::atoi(value.c_str() + 2));
    } else if (auto* s = qobject_cast<QSpinBox*>(w)) {
        s->setValue(std::atoi(value.c_str() + 2));
    } else if (auto* t = qobject_cast<QDateTimeEdit*>(w)) {
        t->setTime(MinuteOfDay(std::atoi(value.c_str() + 2)));
    }
}

// Sets w to another value than it shows, one a user would type: a number
// near the one shown (an address's last part), a word for a word, a value
// the edit's validator takes. False when it has none.
bool ChangeLikeAUser(QWidget* w, int pick)
{
    auto* e = qobject_cast<QLineEdit*>(w);
    if (!e)
        return ChangeControl(w, pick);
    const QString now = e->text();
    QStringList candidates;
    bool number = false;
    const int n = now.toInt(&number);
    static const QRegularExpression address(QStringLiteral(R"(^(\d+\.\d+\.\d+\.)(\d+)$)"));
    const QRegularExpressionMatch m = address.match(now);
    if (m.hasMatch())
        candidates << m.captured(1) + QString::number(1 + (m.captured(2).toInt() + 1 + pick % 7) % 250);
    if (number)
        candidates << QString::number(n > 1 ? n - 1 - pick % 2 : n + 1 + pick % 3) << QString::number(n + 1);
    candidates << QStringLiteral("v%1").arg(pick % 97) << QString::number(1 + pick % 50) << QStringLiteral("7");
    for (const QString& text : candidates) {
        if (text == now || text.size() > e->maxLength())
            continue;
        if (const QValidator* v = e->validator()) {
            QString t = text;
            int at = 0;
            if (v->validate(t, at) != QValidator::Acceptable)
                continue;
        }
        e->setText(text);
        return true;
    }
    return false;
}

// The buttons of a form that open an editor pop-up (a week, an area, a
// schedule's week).
std::vector<QAbstractButton*> PopupOpeners(QWidget& form, const Saving& saving)
{
    std::vector<QAbstractButton*> out;
    for (QAbstractButton* b : form.findChildren<QAbstractButton*>()) {
        const QString name = b->objectName();
        const bool opener = name == QLatin1String("pushButton_time") || name == QLatin1String("pushButton_area")
                            || (saving.round.page == Page::Schedule && !saving.popup
                                && name.startsWith(QLatin1String("pushButton_edit")));
        if (opener && b->isVisibleTo(&form) && b->isEnabled())
            out.push_back(b);
    }
    return out;
}

// The user's actions of the long run.
struct ScreenAction
{
    enum Kind
    {
        Edits,        // `count` controls changed
        PutBacks,     // the controls edited since the last fill put back, in a random order
        Chain,        // lists that refill one another, changed in order
        Popup,        // an editor pop-up opened and closed
        OtherCamera,  // another camera shown (an edit there), then the first again
        Skin,         // another skin applied to the whole program
    } kind;
    int count = 1;
    std::uint32_t pick = 0;

    std::string Describe() const
    {
        switch (kind) {
        case Edits: return std::to_string(count) + " edited";
        case PutBacks: return "put back";
        case Chain: return "lists in order";
        case Popup: return "pop-up opened and closed";
        case OtherCamera: return "other camera and back";
        case Skin: return "skin switched";
        }
        return "?";
    }
};

// How the long run ends: one save, a held save clicked twice, or a held
// save clicked twice with an edit while it is held (then a save).
enum class Ending
{
    Save,
    HeldTwice,
    HeldEdited,
};

struct ScreenPlan
{
    std::vector<ScreenAction> actions;
    Ending ending = Ending::Save;
    // HeldEdited: Save is clicked again while the save is held (else only
    // once it is over, the edit made meanwhile still on the screen).
    bool clickAgain = true;

    std::string Describe() const
    {
        std::string out;
        for (const ScreenAction& a : actions)
            out += " [" + a.Describe() + "]";
        out += ending == Ending::Save        ? " [save]"
               : ending == Ending::HeldTwice ? " [save held, Save clicked again]"
               : clickAgain                  ? " [save held, an edit, Save clicked again; then save]"
                                             : " [save held, an edit; then save]";
        return out;
    }
};

ScreenPlan PlanOf(std::mt19937& rng)
{
    ScreenPlan plan;
    const int length = 2 + int(rng() % 4);
    for (int i = 0; i < length; ++i) {
        ScreenAction a{ScreenAction::Kind(rng() % 5)};
        a.count = 1 + int(rng() % 3);
        a.pick = rng();
        // Edits come more often than the rest, and put-backs follow them.
        if (rng() % 3 == 0)
            a.kind = ScreenAction::Edits;
        plan.actions.push_back(a);
        if (a.kind == ScreenAction::Edits && rng() % 2)
            plan.actions.push_back({ScreenAction::PutBacks, 1, std::uint32_t(rng())});
    }
    plan.ending = Ending(rng() % 3);
    // A skin switch in one plan of three, drawn last: the plans without it
    // stay the ones they were.
    if (rng() % 3 == 0) {
        const std::size_t at = rng() % (plan.actions.size() + 1);
        plan.actions.insert(plan.actions.begin() + std::ptrdiff_t(at),
                            ScreenAction{ScreenAction::Skin, 1, std::uint32_t(rng())});
    }
    // An edit while a save is held: Save clicked again then, or only once
    // the save is over (the record must be the click's all the same).
    if (plan.ending == Ending::HeldEdited)
        plan.clickAgain = rng() % 2 == 0;
    return plan;
}

int ScreenSeeds()
{
    QByteArray asked = qgetenv("VANTREL_SCREEN_SEEDS");
    if (asked.isEmpty())
        asked = qgetenv("VANTREL_MODEL_SEEDS");
    return std::max(asked.isEmpty() ? 3 : asked.toInt(), 1);
}

bool AllChecked(int seed)
{
    return seed % 3 != 1;
}

bool HostileFocus(int seed)
{
    return seed % 3 == 0;
}

// The lists a camera reports as a camera would: presets with ids of their
// own (1 to 255, no two alike), tours and tracks each in use or not.
void PlausibleLists(int type, std::vector<char>& bytes, std::mt19937& rng)
{
    if (type == ZVK_CFG_PRESET) {
        auto* p = reinterpret_cast<_ZVK_PRESET_CFG_S*>(bytes.data());
        const std::size_t n = bytes.size() / sizeof(_ZVK_PRESET_CFG_S);
        std::vector<int> ids(255);
        std::iota(ids.begin(), ids.end(), 1);
        std::shuffle(ids.begin(), ids.end(), rng);
        const std::size_t used = 1 + rng() % std::max<std::size_t>(n, 1);
        for (std::size_t i = 0; i < n; ++i)
            p[i].id = i < used ? uint8_t(ids[i]) : 0;
    } else if (type == ZVK_CFG_TOUR) {
        auto* t = reinterpret_cast<_ZVK_PTZ_TOUR_S*>(bytes.data());
        for (std::size_t i = 0; i < bytes.size() / sizeof(_ZVK_PTZ_TOUR_S); ++i)
            t[i].valid = uint8_t(rng() % 2);
    } else if (type == ZVK_CFG_TRACK) {
        auto* t = reinterpret_cast<_TRACK_S*>(bytes.data());
        for (std::size_t i = 0; i < bytes.size() / sizeof(_TRACK_S); ++i)
            t[i].valid = uint8_t(rng() % 2);
    }
}

// The three cameras of seed: the model's cameras with lists a camera would
// report, the camera in focus hostile on a hostile seed.
void ScreenCameras(FormsSdk& sdk, const PageCase& c, int seed)
{
    SeededCameras(sdk, c, std::uint32_t(seed));
    sdk.taken = KeepLikeTheCamera;
    const auto random = sdk.generate;
    const bool hostile = HostileFocus(seed);
    sdk.generate = [random, hostile, seed](const std::string& ip, int type, unsigned long channel,
                                           unsigned long index, std::vector<char>& bytes) {
        if (hostile && ip == IpOf(1) && RecordSize(type) != 0) {
            bytes = Hostile(type);
            return bytes.size() == RecordSize(type);
        }
        if (!random(ip, type, channel, index, bytes))
            return false;
        std::seed_seq place{std::uint32_t(seed), std::uint32_t(ip.back()), std::uint32_t(type), 77u};
        std::mt19937 rng(place);
        PlausibleLists(type, bytes, rng);
        return true;
    };
}

// One run of a form on the three cameras of seed.
struct ScreenRun
{
    Screen read, final;
    std::vector<Screen> saves;   // the screen at each save the camera got
    Screen end;                  // the screen once every save is over
    std::vector<FormsSdk::Write> writes;                // every write of the run
    std::map<FormsSdk::Key, std::vector<char>> after;   // what the cameras hold at the end
    std::vector<std::string> notes, faults;
    bool reached = true;
    // After its first save the short run set a control the user could not
    // change then (an editor's row the save closed): it is no sequence a
    // user makes, and nothing is compared.
    bool unreachable = false;
};

// A form on the three cameras, shown as the configuration tab shows it.
struct ScreenBench
{
    const Saving& saving;
    int seed;
    FormsFixture f;
    std::unique_ptr<CameraForm> form;

    ScreenBench(const Saving& s, int seed)
        : saving(s), seed(seed), f(3, [&](FormsSdk& sdk) { ScreenCameras(sdk, s.round, seed); })
    {
        form.reset(saving.subject.make(&f.app));
    }

    void show(int n)
    {
        if (AllChecked(seed))
            f.app.SetCheckedFlagAll(true);
        else
            f.checkOnly(n);
        if (saving.popup) {
            static_cast<CameraPopup&>(*form).UpdateInfo(MacOf(n), 0);
        } else {
            form->UpdateMac(MacOf(n));
            emit static_cast<ParamForm&>(*form).RequestParam();
        }
        idle();
    }
    void idle()
    {
        FormsFixture::settle();
        EXPECT_TRUE(WaitIdle(*form)) << "the form's jobs";
        FormsFixture::settle();
    }
    QAbstractButton* saveButton()
    {
        return form->findChild<QAbstractButton*>(QString::fromLatin1(saving.round.steps.front().button));
    }
    void save()
    {
        f.boxes.clear();
        if (const auto& before = saving.round.steps.front().before)
            before(*form);
        Press(*form, saveButton());
        idle();
    }
};

// The long run: plan's actions, then its ending.
ScreenRun LongRun(const Saving& saving, int seed, const ScreenPlan& plan)
{
    ScreenRun run;
    ScreenBench bench(saving, seed);
    CameraForm& form = *bench.form;
    bench.show(1);
    run.read = ScreenOf(form);
    // The controls edited since the form was last filled, with what they
    // showed then.
    std::map<std::string, ShownValue> edited;
    // What a control shows now, or that it is gone (an edit rebuilt it).
    auto now = [](const QPointer<QWidget>& w) { return w ? ValueText(w) : std::string("(gone)"); };
    // While a save is held the form stays busy: only the events are served.
    auto editSome = [&](int count, std::mt19937& rng, bool held = false) {
        for (int k = 0; k < count; ++k) {
            auto controls = EditableControls(form);
            // While a save is held, an edit of a field: a chooser of the
            // record shown (a channel, a stream) makes the page read, and
            // that read waits behind the held write on the camera's lane,
            // so no screen is settled to compare.
            if (held)
                controls.erase(std::remove_if(controls.begin(), controls.end(),
                                              [&](const auto& c) {
                                                  return !BoundAnywhere(form, c.second)
                                                         && form.Watch().DiffersFromFilled(c.second);
                                              }),
                               controls.end());
            if (controls.empty())
                return;
            const auto& c = controls[rng() % controls.size()];
            const QPointer<QWidget> w = c.second;
            const ShownValue was = ValueOf(form, w);
            const std::string from = ValueText(w);
            const quint64 begun = form.Jobs().JobsBegun();
            if (!ChangeLikeAUser(w, int(rng() % 1000)))
                continue;
            if (held) {
                FormsFixture::settle();
                // A change that asks the camera (a list it refills) waits
                // behind the held write: the screen does not settle until
                // the write is over. Such a change is put back.
                if (form.Jobs().JobsBegun() != begun || form.Jobs().IsReadScheduled()) {
                    PutBack(w, was);
                    FormsFixture::settle();
                    run.notes.push_back(c.first + " " + from + " changed while held asks the camera: put back");
                    continue;
                }
            } else {
                bench.idle();
            }
            edited.emplace(c.first, was);
            run.notes.push_back(c.first + " " + from + " -> " + now(w));
        }
    };
    for (const ScreenAction& a : plan.actions) {
        std::mt19937 rng(a.pick);
        switch (a.kind) {
        case ScreenAction::Edits:
            editSome(a.count, rng);
            break;
        case ScreenAction::PutBacks: {
            std::vector<std::pair<std::string, ShownValue>> back(edited.begin(), edited.end());
            std::shuffle(back.begin(), back.end(), rng);
            for (const auto& b : back) {
                for (const auto& c : EditableControls(form)) {
                    if (c.first != b.first)
                        continue;
                    const QPointer<QWidget> w = c.second;
                    PutBack(w, b.second);
                    bench.idle();
                    run.notes.push_back(c.first + " put back: " + now(w));
                    break;
                }
            }
            break;
        }
        case ScreenAction::Chain: {
            std::vector<std::pair<std::string, QWidget*>> lists;
            for (const auto& c : EditableControls(form))
                if (qobject_cast<QComboBox*>(c.second))
                    lists.push_back(c);
            // The video page's chain where it has one, else three lists in
            // the form's order from a random one.
            static const char* const kChain[] = {"comboBox_encodeType/0", "comboBox_resolution/0",
                                                 "comboBox_frameRate/0"};
            std::vector<std::string> names;
            for (const char* n : kChain)
                for (const auto& l : lists)
                    if (l.first == n)
                        names.push_back(n);
            if (names.empty() && !lists.empty())
                for (std::size_t i = rng() % lists.size(); i < lists.size() && names.size() < 3; ++i)
                    names.push_back(lists[i].first);
            for (const std::string& name : names) {
                for (const auto& c : EditableControls(form)) {
                    if (c.first != name)
                        continue;
                    const QPointer<QWidget> w = c.second;
                    const ShownValue was = ValueOf(form, w);
                    const std::string from = ValueText(w);
                    if (ChangeControl(w, int(rng() % 1000))) {
                        edited.emplace(name, was);
                        bench.idle();
                        run.notes.push_back(name + " " + from + " -> " + now(w));
                    }
                    break;
                }
            }
            break;
        }
        case ScreenAction::Popup: {
            const auto openers = PopupOpeners(form, saving);
            if (openers.empty())
                break;
            QAbstractButton* b = openers[rng() % openers.size()];
            const std::string name = b->objectName().toStdString();
            const QList<FramelessWindow*> before = form.findChildren<FramelessWindow*>();
            b->click();
            bench.idle();
            for (FramelessWindow* host : form.findChildren<FramelessWindow*>()) {
                if (before.contains(host))
                    continue;
                host->close();
                bench.idle();
            }
            run.notes.push_back(name + " opened and closed");
            break;
        }
        case ScreenAction::Skin: {
            // What the skin window does: a sheet and a palette for the
            // whole program (every widget polished again).
            static const char* const sheets[] = {
                "QWidget{background-color:#202124;color:#e8eaed;} QComboBox{color:#8ab4f8;}",
                "QWidget{background-color:#f1f3f4;color:#202124;} QLineEdit{border:1px solid #5f6368;}",
            };
            QUIConfig::UpdateUIConfig(QString::fromLatin1(sheets[a.pick % 2]));
            bench.idle();
            run.notes.push_back("skin switched");
            break;
        }
        case ScreenAction::OtherCamera: {
            bench.show(2 + int(rng() % 2));
            edited.clear();
            editSome(1, rng);
            bench.show(1);
            edited.clear();
            run.notes.push_back("camera 1 again: " + ScreenDiff(run.read, ScreenOf(form)));
            break;
        }
        }
    }
    FormsSdk& sdk = bench.f.sdk;
    sdk.clearLog();
    if (plan.ending == Ending::Save) {
        run.final = ScreenOf(form);
        run.saves.push_back(run.final);
        bench.save();
    } else {
        // The camera holds the save's first call (the write, or the read
        // of a check the page makes before its write: a port in use, the
        // other detections) while Save is clicked again.
        run.final = ScreenOf(form);
        sdk.readGate.Close();
        sdk.writeGate.Close();
        bench.f.boxes.clear();
        if (const auto& before = saving.round.steps.front().before)
            before(form);
        if (QAbstractButton* b = bench.saveButton())
            b->click();
        // Quiet with the gates closed: the save's first call waits at its
        // gate, or the save sent nothing (on a loaded machine the call may
        // still be on its way to the camera's lane when the events are
        // served).
        FormsFixture::settle();
        auto waiting = [&sdk]() { return sdk.readGate.Waiting() + sdk.writeGate.Waiting() > 0; };
        QTest::qWaitFor([&] { return waiting() || !form.IsBusy(); }, 20000);
        const bool held = waiting();
        run.saves.push_back(run.final);
        // What the click left on the screen: a page may set a control as
        // part of its save (PTZ Setup's typed preset id chosen in its
        // list), which is that save, not an edit of the user's.
        const Screen clicked = ScreenOf(form);
        if (held && plan.ending == Ending::HeldEdited) {
            std::mt19937 rng(plan.actions.empty() ? 5u : plan.actions.back().pick + 1);
            editSome(1, rng, true);
            run.final = ScreenOf(form);
        }
        // Save clicked again: the form saves what it shows then. A button
        // the page greyed out while its save runs takes no click.
        // A button the page greyed out while its save runs takes no click:
        // the user clicks it once it is back.
        const bool click = plan.ending != Ending::HeldEdited || plan.clickAgain;
        QAbstractButton* again = bench.saveButton();
        const bool greyed = again && !again->isEnabled();
        // The same button on the same screen is the save already on its
        // way: only a screen the edit changed is a save of its own.
        if (click && again && !greyed && held && plan.ending == Ending::HeldEdited
            && run.final != clicked)
            run.saves.push_back(run.final);
        if (click && again && !greyed)
            again->click();
        FormsFixture::settle();
        sdk.readGate.Open();
        sdk.writeGate.Open();
        bench.idle();
        run.notes.push_back(held ? "save held" : "save not held (nothing written)");
        if ((greyed || !click) && held && plan.ending == Ending::HeldEdited) {
            run.final = ScreenOf(form);
            run.saves.push_back(run.final);
            bench.save();
            run.notes.push_back("Save clicked once it was back");
        }
    }
    run.end = ScreenOf(form);
    run.writes = sdk.writes();
    run.after = sdk.Stores();
    return run;
}

// The short run: the form read afresh, the controls that differ from the
// read screen set to the first target's values, one save; then, where the
// long run saved again after a save the camera took, the same from there.
// It checks what its first save wrote against the bindings of the controls
// it changed.
ScreenRun ShortRun(const Saving& saving, int seed, const Screen& read, const std::vector<Screen>& targets)
{
    ScreenRun run;
    ScreenBench bench(saving, seed);
    CameraForm& form = *bench.form;
    bench.show(1);
    run.read = ScreenOf(form);
    if (run.read != read)
        run.faults.push_back("the same camera read twice shows otherwise:" + ScreenDiff(read, run.read));
    // Sets the first control in the form's order that differs and that the
    // user can change now, and again (a list it refills may then differ),
    // until the screen is target's. A control that differs while hidden or
    // greyed out is set as the user sets it after showing it again (its
    // switch turned on and back off, which is no edit). A control that
    // does not take the value (a radio button is turned off by its
    // neighbour) is left for the next.
    auto reach = [&](const Screen& target, bool afterSave) {
        std::set<std::string> refused;
        for (int round = 0; round < 128; ++round) {
            const Control* next = nullptr;
            const std::vector<Control> controls = Controls(form);
            for (const bool editable : {true, false}) {
                for (const Control& c : controls) {
                    const auto it = target.find(c.name);
                    if (c.editable != editable || it == target.end() || ValueText(c.widget) == it->second
                        || refused.count(c.name + "=" + it->second))
                        continue;
                    next = &c;
                    break;
                }
                if (next)
                    break;
            }
            if (!next)
                break;
            const std::string& value = target.at(next->name);
            const std::string was = ValueText(next->widget);
            if (afterSave && !next->editable)
                run.unreachable = true;
            SetTo(next->widget, value);
            bench.idle();
            run.notes.push_back(next->name + " set to " + value + (next->editable ? "" : " (hidden or greyed)"));
            if (const auto now = Controls(form);
                std::none_of(now.begin(), now.end(), [&](const Control& c) { return c.name == next->name; })
                || ValueText(next->widget) == was)
                refused.insert(next->name + "=" + value);
            else
                refused.clear();
        }
        run.final = ScreenOf(form);
        return run.final == target;
    };
    run.reached = reach(targets.front(), false);
    // The controls that differ from the read screen, and their fields.
    std::vector<QPointer<QWidget>> changed;
    bool bound = true;
    for (const Control& c : Controls(form)) {
        const auto it = read.find(c.name);
        if (it != read.end() && it->second == ValueText(c.widget))
            continue;
        changed.emplace_back(c.widget);
        bound = bound && BoundAnywhere(form, c.widget);
    }
    FormsSdk& sdk = bench.f.sdk;
    const auto before = sdk.Stores();
    sdk.clearLog();
    bench.save();
    run.writes = sdk.writes();
    const std::vector<FormsSdk::Write> first = run.writes;
    // The saves the long run made after one the camera took.
    for (std::size_t t = 1; t < targets.size() && run.reached; ++t) {
        run.reached = reach(targets[t], true);
        bench.save();
        run.writes = sdk.writes();
    }
    run.end = ScreenOf(form);
    run.after = sdk.Stores();
    if (!bound || saving.adds)
        return run;   // a control the page's own code writes, or an entry the user makes
    for (const auto& w : first) {
        if (WriteSize(w.type) != RecordSize(w.type))
            continue;   // one entry of a list
        // The record as the camera in focus holds it; a secret the user
        // did not type goes to each camera as it holds it.
        FormsSdk::Key at = ReadBackAt(w);
        const auto ownIt = before.find(at);
        std::get<0>(at) = IpOf(1);
        const auto it = before.find(at);
        if (it == before.end())
            continue;
        std::vector<char> mask(w.bytes.size(), 0);
        for (const QPointer<QWidget>& c : changed)
            if (c)
                DeclaredMask(form, c, w.bytes.size(), mask);
        const std::vector<char> want = Masked(saving.round, w, it->second, it->second);
        const std::vector<char> sent = Masked(saving.round, w, w.bytes, it->second);
        // A camera not read before the save is read just before its write:
        // it held the record the model camera makes.
        std::vector<char> held;
        if (ownIt != before.end())
            held = ownIt->second;
        else if (sdk.generate)
            sdk.generate(w.ip, w.type, w.channel, std::get<3>(at), held);
        const std::vector<char> own =
            held.size() == want.size() ? Masked(saving.round, w, held, it->second) : want;
        // The camera in focus gets its record as read outside the fields
        // of the changed controls; every other checked camera its own
        // record, never a value of the camera in focus that nobody edited.
        const bool focus = w.ip == IpOf(1);
        const std::vector<char>& base = focus ? want : own;
        std::string outside;
        for (std::size_t b = 0; b < sent.size() && b < base.size() && outside.size() < 300; ++b)
            if (sent[b] != base[b] && !mask[b])
                outside += " @" + std::to_string(b) + ":" + std::to_string(int(base[b])) + "->"
                           + std::to_string(int(sent[b]));
        if (!outside.empty())
            run.faults.push_back("type " + std::to_string(w.type) + " to " + w.ip + " at " + std::to_string(w.channel)
                                 + "/" + std::to_string(w.index) + " written otherwise than "
                                 + (focus ? "" : "its own record ")
                                 + (changed.empty() ? "read (nothing edited)" : "read outside the changed controls")
                                 + ":" + outside);
    }
    return run;
}

class SameFinalScreen : public testing::TestWithParam<ModelCase>
{
};

std::vector<ModelCase> ScreenCases()
{
    std::vector<ModelCase> out;
    const std::size_t forms = SavingForms().size();
    for (std::size_t i = 0; i < forms; ++i)
        for (int seed = 1; seed <= ScreenSeeds(); ++seed)
            out.push_back({i, seed});
    return out;
}

// Whether two records written at key send the same document: bytes the
// type's codec does not write there (another stream's block of the video
// record) never reach the camera.
bool SameOnTheWire(const FormsSdk::Key& key, const std::vector<char>& a, const std::vector<char>& b)
{
    const int type = std::get<1>(key);
    if (a.size() != b.size() || a.size() != WriteSize(type))
        return false;
    std::unique_ptr<NETSDK::CBaseParam> codec(NETSDK::CreateCodec(type));
    if (!codec)
        return false;
    std::string da, db;
    try {
        if (codec->OnXmlSearial(a.data(), da, std::get<2>(key), std::get<3>(key)) != ZVK_OK
            || codec->OnXmlSearial(b.data(), db, std::get<2>(key), std::get<3>(key)) != ZVK_OK)
            return false;
    } catch (const std::exception&) {
        return false;
    }
    return !da.empty() && da == db;
}

std::string KeyText(const FormsSdk::Key& k)
{
    return "type " + std::to_string(std::get<1>(k)) + " to " + std::get<0>(k) + " at " + std::to_string(std::get<2>(k))
           + "/" + std::to_string(std::get<3>(k));
}

// The oracle above over the long run of plan and its shortest sequence.
void SameWriteOf(const Saving& saving, int seed, const ScreenPlan& plan)
{
    SCOPED_TRACE(saving.name + " seed " + std::to_string(seed) + (AllChecked(seed) ? ", three checked" : ", one checked")
                 + (HostileFocus(seed) ? ", hostile" : "") + ":" + plan.Describe());

    const ScreenRun longRun = LongRun(saving, seed, plan);
    // The program's own look again for the short run and the other tests.
    qApp->setStyleSheet(QString());
    qApp->setPalette(qApp->style()->standardPalette());
    QUIConfig::resetApplied();
    const ScreenRun shortRun = ShortRun(saving, seed, longRun.read, longRun.saves);
    std::string did;
    for (const std::string& n : longRun.notes)
        did += " {" + n + "}";
    did += " || short:";
    for (const std::string& n : shortRun.notes)
        did += " {" + n + "}";
    const std::string edits = ScreenDiff(longRun.read, longRun.final);
    for (const std::string& fault : longRun.faults)
        ADD_FAILURE() << fault << "; did:" << did;
    for (const std::string& fault : shortRun.faults)
        ADD_FAILURE() << "the shortest sequence: " << fault << "; final screen against the read one:" << edits
                      << "; did:" << did;
    if (shortRun.unreachable)
        return;
    if (!shortRun.reached) {
        ADD_FAILURE() << "the final screen cannot be reached from the read one by setting the controls that "
                      << "differ:" << ScreenDiff(longRun.final, shortRun.final) << "; did:" << did;
        return;
    }

    // The writes of each record, by camera, in their order, without the
    // fields the page always sets. Each save of the long run's ending
    // writes what the screen showed at its click, as the short run's save
    // of that screen does.
    auto writesOf = [&saving](const std::vector<FormsSdk::Write>& writes) {
        std::map<FormsSdk::Key, std::vector<std::vector<char>>> out;
        for (const auto& w : writes)
            out[FormsSdk::Key{w.ip, w.type, w.channel, w.index}].push_back(
                Masked(saving.round, w, w.bytes, w.bytes));
        return out;
    };
    const auto sent = writesOf(longRun.writes), want = writesOf(shortRun.writes);
    for (const auto& w : want) {
        const auto it = sent.find(w.first);
        if (it == sent.end()) {
            ADD_FAILURE() << KeyText(w.first) << " written by the shortest sequence only; edits:" << edits
                          << "; did:" << did;
            continue;
        }
        if (it->second.size() != w.second.size())
            ADD_FAILURE() << KeyText(w.first) << " written " << it->second.size() << " times, by the shortest "
                          << "sequence " << w.second.size() << " times; edits:" << edits << "; did:" << did;
        for (std::size_t n = 0; n < std::min(w.second.size(), it->second.size()); ++n)
            if (const std::string diff = Diff(w.second[n], it->second[n]);
                !diff.empty() && !SameOnTheWire(w.first, w.second[n], it->second[n]))
                ADD_FAILURE() << KeyText(w.first) << " write " << n + 1
                              << " otherwise than by the shortest sequence (shortest -> long):" << diff
                              << "; edits:" << edits << "; did:" << did;
    }
    for (const auto& s : sent)
        if (!want.count(s.first))
            ADD_FAILURE() << KeyText(s.first) << " written, but not by the shortest sequence; edits:" << edits
                          << "; did:" << did;
    // Once the saves are over both show the same: the end of a save keeps
    // what the user made meanwhile.
    if (const std::string diff = ScreenDiff(shortRun.end, longRun.end); !diff.empty())
        ADD_FAILURE() << "the screen after the saves differs (shortest -> long):" << diff << "; did:" << did;
    // What the cameras hold at the end.
    for (const auto& w : shortRun.after) {
        const auto it = longRun.after.find(w.first);
        if (it != longRun.after.end() && it->second != w.second && !want.count(w.first) && !sent.count(w.first))
            ADD_FAILURE() << KeyText(w.first) << " held otherwise at the end (shortest -> long):"
                          << Diff(w.second, it->second) << "; did:" << did;
    }
}

}  // namespace

TEST_P(SameFinalScreen, GivesTheSameWrite)
{
    NoPlay noPlay;
    const Saving saving = SavingForms()[GetParam().form];
    const int seed = GetParam().seed;
    std::mt19937 rng(std::uint32_t(seed * 15485863 + int(std::hash<std::string>()(saving.name) % 1000)));
    SameWriteOf(saving, seed, PlanOf(rng));
}

INSTANTIATE_TEST_SUITE_P(EveryPage, SameFinalScreen, testing::ValuesIn(ScreenCases()), ModelCaseName);

// An edit made while a save is held
//
// Every saving form (as above, on the seeds of the model) ends on a save the
// camera holds, an edit of the user's while it is held, and Save clicked
// again, after an edit or two of its own: a week editor's rows, the action
// open in the alarm action editor (opened by the save's step), any control
// of a page. The edit made meanwhile is the user's: the read after the save
// shows it again and the next save sends it, so the run gives what the
// shortest sequence to its screens gives (the oracle above).

namespace {

class HeldSaveEdit : public testing::TestWithParam<ModelCase>
{
};

}  // namespace

TEST_P(HeldSaveEdit, IsShownAndSentNext)
{
    NoPlay noPlay;
    const Saving saving = SavingForms()[GetParam().form];
    const int seed = GetParam().seed;
    std::mt19937 rng(std::uint32_t(seed * 7727 + int(std::hash<std::string>()(saving.name) % 1000)));
    ScreenPlan plan;
    plan.actions.push_back({ScreenAction::Edits, 1 + int(rng() % 2), std::uint32_t(rng())});
    plan.ending = Ending::HeldEdited;
    SameWriteOf(saving, seed, plan);
}

INSTANTIATE_TEST_SUITE_P(EveryPage, HeldSaveEdit, testing::ValuesIn(ModelCases()), ModelCaseName);

// ---------------------------------------------------------------------------
// A secret the user did not type stays each camera's own
//
// A save over several checked cameras sends each one the record the form
// shows, but a secret of each camera's own (a service password) goes to
// each as that camera holds it until the user types one. Which fields those
// are the form says itself: the form is opened on three cameras, all
// checked, and saved untouched; the fields a camera besides the one in focus
// then still holds otherwise than the one in focus are the ones kept as
// each camera's own. Then a few controls are taken in turn, each edited
// alone and saved: those fields still go to each camera as it holds them,
// but where the edited control's bindings (or those of the controls it
// changed with it) declare them. Whatever else the user edits, a password
// not typed never goes from one camera to another.

namespace {

// What camera ip held of w's record before a save (stores): its stored
// record, or the one the model camera makes when it was never read.
std::vector<char> HeldBefore(FormsSdk& sdk, const std::map<FormsSdk::Key, std::vector<char>>& stores,
                             const FormsSdk::Write& w, const std::string& ip)
{
    FormsSdk::Key at = ReadBackAt(w);
    std::get<0>(at) = ip;
    const auto it = stores.find(at);
    if (it != stores.end())
        return it->second;
    std::vector<char> made;
    if (sdk.generate)
        sdk.generate(ip, w.type, w.channel, std::get<3>(at), made);
    return made;
}

std::vector<std::string> SecretFaults(const Saving& saving, int seed)
{
    std::vector<std::string> faults;
    // Three cameras checked, none hostile (seed 2 mod 3 of the screen runs).
    ScreenBench bench(saving, 3 * seed - 1);
    CameraForm& form = *bench.form;
    FormsSdk& sdk = bench.f.sdk;
    std::mt19937 rng(std::uint32_t(seed) * 7727u + std::uint32_t(std::hash<std::string>()(saving.name) % 1000));
    bench.show(1);
    if (saving.adds)
        return faults;   // an entry the user makes
    // The bytes the untouched save sent to a camera besides the one in
    // focus as that camera held them, where the one in focus held others:
    // by record and camera.
    std::map<FormsSdk::Key, std::vector<char>> kept;
    {
        const auto before = sdk.Stores();
        sdk.clearLog();
        bench.save();
        for (const auto& w : sdk.writes()) {
            if (w.ip == IpOf(1) || WriteSize(w.type) != RecordSize(w.type))
                continue;
            const std::vector<char> held = HeldBefore(sdk, before, w, w.ip);
            const std::vector<char> inFocus = HeldBefore(sdk, before, w, IpOf(1));
            if (held.size() != w.bytes.size() || inFocus.size() != w.bytes.size())
                continue;
            // Without the fields the page always sets.
            const std::vector<char> sent = Masked(saving.round, w, w.bytes, held);
            const std::vector<char> own = Masked(saving.round, w, held, held);
            const std::vector<char> focus = Masked(saving.round, w, inFocus, held);
            std::vector<char> mask(w.bytes.size(), 0);
            bool any = false;
            for (std::size_t b = 0; b < mask.size(); ++b) {
                if (sent[b] == own[b] && own[b] != focus[b]) {
                    mask[b] = 1;
                    any = true;
                }
            }
            if (any)
                kept[FormsSdk::Key{w.ip, w.type, w.channel, w.index}] = mask;
        }
    }
    if (kept.empty())
        return faults;   // nothing a camera keeps as its own differs
    for (int round = 0; round < 3; ++round) {
        bench.show(1);
        const std::vector<QWidget*> now = Editables(form);
        if (now.empty())
            break;
        QPointer<QWidget> w = now[rng() % now.size()];
        const std::string name = w->objectName().toStdString();
        std::vector<std::pair<QPointer<QWidget>, ShownValue>> rest;
        for (QWidget* o : now)
            if (o != w)
                rest.emplace_back(o, ValueOf(form, o));
        if (!ChangeLikeAUser(w, int(rng() % 1000)))
            continue;
        bench.idle();
        if (!w || !BoundAnywhere(form, w))
            continue;   // a control the page's own code writes
        std::vector<QPointer<QWidget>> changed{w};
        for (const auto& o : rest) {
            if (!o.first)
                continue;
            const ShownValue v = ValueOf(form, o.first);
            if (v.text != o.second.text || v.index != o.second.index || v.checked != o.second.checked
                || v.value != o.second.value)
                changed.push_back(o.first);
        }
        // The fields the changed controls declare at the click (a field
        // chosen by another control, RTMP's address of the stream type
        // shown, is the one shown then, not after the read that follows).
        std::map<std::size_t, std::vector<char>> declared;
        for (const auto& k : kept) {
            std::vector<char>& mask = declared[k.second.size()];
            if (!mask.empty())
                continue;
            mask.assign(k.second.size(), 0);
            for (const QPointer<QWidget>& c : changed)
                if (c)
                    DeclaredMask(form, c, mask.size(), mask);
        }
        const auto before = sdk.Stores();
        sdk.clearLog();
        bench.save();
        for (const auto& wr : sdk.writes()) {
            const auto k = kept.find(FormsSdk::Key{wr.ip, wr.type, wr.channel, wr.index});
            if (k == kept.end())
                continue;
            const std::vector<char> own = HeldBefore(sdk, before, wr, wr.ip);
            if (own.size() != wr.bytes.size() || k->second.size() != wr.bytes.size())
                continue;
            const std::vector<char>& mask = declared[wr.bytes.size()];
            std::string taken;
            for (std::size_t b = 0; b < wr.bytes.size() && taken.size() < 200; ++b)
                if (k->second[b] && !mask[b] && wr.bytes[b] != own[b])
                    taken += " @" + std::to_string(b) + ":" + std::to_string(int(own[b])) + "->"
                             + std::to_string(int(wr.bytes[b]));
            if (!taken.empty())
                faults.push_back(name + " edited: type " + std::to_string(wr.type) + " to " + wr.ip
                                 + " sent otherwise than the camera held the fields an untouched save "
                                 + "keeps as its own:" + taken);
        }
    }
    return faults;
}

class UntypedSecrets : public testing::TestWithParam<ModelCase>
{
};

}  // namespace

TEST_P(UntypedSecrets, StayEachCamerasOwn)
{
    NoPlay noPlay;
    const Saving saving = SavingForms()[GetParam().form];
    const int seed = GetParam().seed;
    SCOPED_TRACE(saving.name + " seed " + std::to_string(seed));
    for (const std::string& fault : SecretFaults(saving, seed))
        ADD_FAILURE() << fault;
}

INSTANTIATE_TEST_SUITE_P(EveryPage, UntypedSecrets, testing::ValuesIn(ModelCases()), ModelCaseName);

// ---------------------------------------------------------------------------
// What a read shows is what it filled
//
// Every fill goes through the fill road (LoadingScope, FillScope), which
// settles what each control shows as its filled value, whether or not the
// control signalled: so once a read is over, no bound control shows
// something else than its filled value (else putting it back to what the
// read showed would count as an edit, and a value shown would not be the
// one judged). Each saving form is read on the cameras of the screen runs,
// then again after a list the user changed refilled the others.

namespace {

std::vector<std::string> UnsettledControls(CameraForm& form, const std::string& when)
{
    std::vector<std::string> faults;
    for (const Control& c : Controls(form)) {
        // A text only shown (a Shown row) is no edit the watch follows.
        if (auto* e = qobject_cast<QLineEdit*>(c.widget); e && e->isReadOnly())
            continue;
        if (BoundAnywhere(form, c.widget) && form.Watch().DiffersFromFilled(c.widget))
            faults.push_back(when + ": " + c.name + " shows " + ValueText(c.widget)
                             + ", not what it was last filled with");
    }
    return faults;
}

// What every list offers, by its name among the form's controls: a list
// that keeps an earlier camera's entries while hidden is seen here even
// when it shows the same pick.
Screen ListsOf(CameraForm& form)
{
    Screen out;
    for (const Control& c : Controls(form)) {
        auto* combo = qobject_cast<QComboBox*>(c.widget);
        if (!combo)
            continue;
        std::string items;
        for (int i = 0; i < combo->count(); ++i)
            items += combo->itemText(i).toStdString() + "|";
        out[c.name + " entries"] = items;
    }
    return out;
}

std::vector<std::string> FillFaults(const Saving& saving, int seed)
{
    ScreenBench bench(saving, seed);
    CameraForm& form = *bench.form;
    bench.show(1);
    std::vector<std::string> faults = UnsettledControls(form, "after the read");
    // Another camera shown, then the first again: the form shows what it
    // showed when it read the first, lists and hidden controls included;
    // nothing of the other camera stays.
    Screen fresh = ScreenOf(form);
    const Screen freshLists = ListsOf(form);
    for (const int other : {2, 3}) {
        bench.show(other);
        bench.show(1);
        if (const std::string diff = ScreenDiff(fresh, ScreenOf(form)) + ScreenDiff(freshLists, ListsOf(form));
            !diff.empty())
            faults.push_back("camera " + std::to_string(other) + " shown, then camera 1 again:" + diff);
    }
    // A list changed and put back refills the lists it drives twice.
    std::mt19937 rng(std::uint32_t(seed) * 3571u + std::uint32_t(std::hash<std::string>()(saving.name) % 1000));
    std::vector<QWidget*> lists;
    for (const auto& c : EditableControls(form))
        if (qobject_cast<QComboBox*>(c.second))
            lists.push_back(c.second);
    if (lists.empty())
        return faults;
    const QPointer<QWidget> w = lists[rng() % lists.size()];
    const ShownValue was = ValueOf(form, w);
    if (!ChangeControl(w, int(rng() % 1000)))
        return faults;
    bench.idle();
    if (!w)
        return faults;
    PutBack(w, was);
    bench.idle();
    if (!w)
        return faults;
    bench.show(1);
    for (const std::string& f : UnsettledControls(form, "read again after " + w->objectName().toStdString()
                                                            + " changed and put back"))
        faults.push_back(f);
    return faults;
}

class ReadScreen : public testing::TestWithParam<ModelCase>
{
};

}  // namespace

TEST_P(ReadScreen, IsTheFilledOne)
{
    NoPlay noPlay;
    const Saving saving = SavingForms()[GetParam().form];
    const int seed = GetParam().seed;
    SCOPED_TRACE(saving.name + " seed " + std::to_string(seed));
    for (const std::string& fault : FillFaults(saving, seed))
        ADD_FAILURE() << fault;
}

INSTANTIATE_TEST_SUITE_P(EveryPage, ReadScreen, testing::ValuesIn(ModelCases()), ModelCaseName);

// ---------------------------------------------------------------------------
// A write the camera took is read again
//
// A camera may keep a value otherwise than it was written (rounded, cut,
// refused in silence): after a write the camera took, every saving form
// reads again, so that it shows what the camera holds and its next
// untouched save writes that back.

namespace {

class TakenWrite : public testing::TestWithParam<ModelCase>
{
};

}  // namespace

TEST_P(TakenWrite, IsReadAgain)
{
    NoPlay noPlay;
    const Saving saving = SavingForms()[GetParam().form];
    const int seed = GetParam().seed;
    SCOPED_TRACE(saving.name + " seed " + std::to_string(seed));
    ScreenBench bench(saving, seed);
    CameraForm& form = *bench.form;
    bench.show(1);
    FormsSdk& sdk = bench.f.sdk;
    std::mt19937 rng(std::uint32_t(seed) * 7919u + 17u);
    // Edits until a save writes something.
    std::vector<FormsSdk::Write> writes;
    for (int attempt = 0; attempt < 8 && writes.empty(); ++attempt) {
        const auto controls = EditableControls(form);
        if (controls.empty())
            break;
        const QPointer<QWidget> w = controls[rng() % controls.size()].second;
        if (!ChangeLikeAUser(w, int(rng() % 1000)))
            continue;
        bench.idle();
        sdk.clearLog();
        bench.save();
        writes = sdk.writes();
    }
    const auto focus = std::find_if(writes.rbegin(), writes.rend(),
                                    [](const FormsSdk::Write& w) { return w.ip == IpOf(1); });
    if (focus == writes.rend())
        return;   // nothing of the form's was written to the camera shown
    // A camera that moves (a new address or HTTP port) is read again by its
    // page once it answers where it went.
    auto* network = qobject_cast<FormParamNetwork*>(&form);
    auto* ports = qobject_cast<FormParamPort*>(&form);
    if ((network && network->IsWaitingForCamera()) || (ports && ports->IsWaitingForCamera()))
        return;
    const auto reads = sdk.reads();
    const bool readAgain = std::any_of(reads.begin(), reads.end(), [&](const FormsSdk::Read& r) {
        return r.ip == focus->ip && r.type == focus->type && r.seq > focus->seq;
    });
    EXPECT_TRUE(readAgain) << "type " << focus->type << " written at " << focus->channel << "/"
                           << focus->index << " and not read again";
}

INSTANTIATE_TEST_SUITE_P(EveryPage, TakenWrite, testing::ValuesIn(ModelCases()), ModelCaseName);

// ---------------------------------------------------------------------------
// A choice of what the page shows, around its saves
//
// A page that shows one of several records in the same controls (a
// channel, a stream: a list bound to no record, whose change shows another
// record) keeps the user's edits of each while another is shown; a save is
// of the record shown at its click, and the read after it shows what was
// saved (or what the user chose meanwhile). Each saving form is opened on
// the cameras of the screen runs (the camera in focus with channels and
// streams on odd seeds, random ones on even seeds), and for each of its
// Save buttons and choosers three sequences run:
// - kept across a choice: every control that holds a value edited, the
//   last in the form's order first (a list that refills or hides others
//   comes after them), then each list set to hide what was edited where
//   one of its entries does; the chooser moved away and back; Save;
// - a choice during a held save: the same edits; the save held by the
//   camera while the chooser is moved away; back once it is over; every
//   edit put back; Save;
// - the choice saved: the chooser on another entry; the same edits; the
//   chooser away and back; the save held while one more control is
//   edited, and Save clicked again.
//
// The oracle:
// - after a save the chooser shows what it showed at the click (the entry
//   picked while the save was held, in the second sequence);
// - a fresh form that sets just the controls that differ to each screen
//   the long run saved, with the same button, writes what the long run
//   wrote, save by save, and ends on the same screen.
//
// The seeds: those of the screen runs (VANTREL_SCREEN_SEEDS).

namespace {

enum class AroundSave
{
    Kept,
    Held,
    Saved,
};

std::string DescribeAround(AroundSave a)
{
    switch (a) {
    case AroundSave::Kept: return "kept across a choice";
    case AroundSave::Held: return "a choice during a held save";
    case AroundSave::Saved: return "the choice saved";
    }
    return "?";
}

// The seed of the screen runs' cameras for a case: the camera in focus has
// two channels and three streams (and records no control can show) on odd
// seeds, random ones on even seeds; all three cameras are checked.
int ChoiceBenchSeed(int seed)
{
    return seed % 2 ? 3 * seed : 3 * seed - 1;
}

bool IsChooser(CameraForm& form, QWidget* w)
{
    return qobject_cast<QComboBox*>(w) && !BoundAnywhere(form, w);
}

// The control named name (as Controls names it) that the user can change
// now, or null.
QWidget* EditableNamed(CameraForm& form, const std::string& name)
{
    for (const auto& c : EditableControls(form))
        if (c.first == name)
            return c.second;
    return nullptr;
}

// What the control named name shows, shown or not.
std::string ShownByName(CameraForm& form, const std::string& name)
{
    for (const Control& c : Controls(form))
        if (c.name == name)
            return ValueText(c.widget);
    return "(gone)";
}

// Moves the chooser to another entry; its entry before in from.
bool MoveChooser(CameraForm& form, const std::string& name, std::uint32_t pick, int* from)
{
    auto* list = qobject_cast<QComboBox*>(EditableNamed(form, name));
    if (!list || list->count() < 2)
        return false;
    *from = list->currentIndex();
    list->setCurrentIndex(int((unsigned(*from) + 1 + pick % unsigned(list->count() - 1)) % unsigned(list->count())));
    return true;
}

void SetChooser(CameraForm& form, const std::string& name, int index)
{
    if (auto* list = qobject_cast<QComboBox*>(EditableNamed(form, name)); list && index < list->count())
        list->setCurrentIndex(index);
}

// Edits every control that holds a value and that the user can change now
// but the choosers, the last in the form's order first (a list that
// refills or hides others is changed after them); then each list is set,
// where one of its first entries does, to hide or grey out more of what
// was edited (such a control still holds the user's edit). asks: the
// controls whose change asked the camera for something.
void EditEveryControl(ScreenBench& bench, std::mt19937& rng, std::map<std::string, ShownValue>& edited,
                      std::set<std::string>& asks, std::vector<std::string>& notes)
{
    CameraForm& form = *bench.form;
    std::vector<std::string> names;
    for (const auto& c : EditableControls(form))
        if (!IsChooser(form, c.second))
            names.push_back(c.first);
    for (auto it = names.rbegin(); it != names.rend(); ++it) {
        const QPointer<QWidget> w = EditableNamed(form, *it);
        if (!w)
            continue;
        const ShownValue was = ValueOf(form, w);
        const std::string from = ValueText(w);
        const quint64 begun = form.Jobs().JobsBegun();
        if (!ChangeLikeAUser(w, int(rng() % 1000)))
            continue;
        if (form.Jobs().JobsBegun() != begun || form.Jobs().IsReadScheduled())
            asks.insert(*it);
        bench.idle();
        edited.emplace(*it, was);
        notes.push_back(*it + " " + from + " -> " + (w ? ValueText(w) : std::string("(gone)")));
    }
    auto hidden = [&]() {
        int n = 0;
        for (const auto& e : edited)
            n += EditableNamed(form, e.first) == nullptr;
        return n;
    };
    for (const std::string& name : names) {
        const QPointer<QComboBox> list = qobject_cast<QComboBox*>(EditableNamed(form, name));
        if (!list)
            continue;
        const ShownValue was = ValueOf(form, list);
        const int at = list->currentIndex();
        int best = hidden(), bestAt = at;
        for (int i = 0; list && i < list->count() && i < 8; ++i) {
            if (i == at)
                continue;
            list->setCurrentIndex(i);
            bench.idle();
            if (const int h = hidden(); h > best) {
                best = h;
                bestAt = i;
            }
        }
        if (!list)
            continue;
        list->setCurrentIndex(bestAt);
        bench.idle();
        if (bestAt != at) {
            edited.emplace(name, was);
            notes.push_back(name + " set to hide edits: " + ValueText(list));
        }
    }
}

// What a user does when the page refuses a field: a number within the
// range the refusal names, else the field as it was (edited: what each
// control showed before the user's edit). Until no binding refuses, or one
// refuses a field the user cannot change now.
void CorrectRefusals(ScreenBench& bench, std::mt19937& rng, const std::map<std::string, ShownValue>& edited,
                     std::vector<std::string>& notes)
{
    CameraForm& form = *bench.form;
    static const QRegularExpression range(QStringLiteral("(-?\\d+)\\D+(-?\\d+)"));
    for (int round = 0; round < 16; ++round) {
        QWidget* where = nullptr;
        QString why;
        for (RecordBindingBase* b : form.Watch().Bindings()) {
            why = b->Verify(&where);
            if (!why.isEmpty())
                break;
        }
        if (why.isEmpty() || !where)
            return;
        std::string name;
        for (const auto& c : EditableControls(form))
            if (c.second == where)
                name = c.first;
        if (name.empty())
            return;
        auto* e = qobject_cast<QLineEdit*>(where);
        const QRegularExpressionMatch m = range.match(why);
        if (e && m.hasMatch() && round < 8) {
            const qint64 lo = m.captured(1).toLongLong(), hi = m.captured(2).toLongLong();
            e->setText(QString::number(lo + qint64(rng() % std::uint64_t(std::max<qint64>(hi - lo + 1, 1)))));
        } else if (edited.count(name)) {
            PutBack(where, edited.at(name));
        } else {
            return;
        }
        bench.idle();
        notes.push_back(name + " refused (" + why.toStdString() + "): " + ShownByName(form, name));
    }
}

// Puts every edited control the user can change now back to what it
// showed before its edit, in the form's order (a list that hides others
// shows them again first).
void PutBackEvery(ScreenBench& bench, const std::map<std::string, ShownValue>& edited, std::vector<std::string>& notes)
{
    CameraForm& form = *bench.form;
    std::vector<std::string> names;
    for (const Control& c : Controls(form))
        if (edited.count(c.name))
            names.push_back(c.name);
    for (const std::string& name : names) {
        const QPointer<QWidget> w = EditableNamed(form, name);
        if (!w)
            continue;
        PutBack(w, edited.at(name));
        bench.idle();
        notes.push_back(name + " put back: " + (w ? ValueText(w) : std::string("(gone)")));
    }
}

// Clicks the form's Save while the camera holds writes: true when a write
// waits at the gate (else the save wrote nothing).
bool HoldSave(ScreenBench& bench)
{
    FormsSdk& sdk = bench.f.sdk;
    sdk.writeGate.Close();
    bench.f.boxes.clear();
    if (const auto& before = bench.saving.round.steps.front().before)
        before(*bench.form);
    if (QAbstractButton* b = bench.saveButton())
        b->click();
    FormsFixture::settle();
    QTest::qWaitFor([&] { return sdk.writeGate.Waiting() > 0 || !bench.form->IsBusy(); }, 20000);
    return sdk.writeGate.Waiting() > 0;
}

void ReleaseSave(ScreenBench& bench)
{
    FormsFixture::settle();
    bench.f.sdk.writeGate.Open();
    bench.idle();
}

// One control edited while a save is held: one bound to a record whose
// change asks the camera nothing (asks: those seen asking; a change that
// does waits behind the held write, and is put back).
bool EditWhileHeld(ScreenBench& bench, std::mt19937& rng, const std::set<std::string>& asks,
                   std::vector<std::string>& notes)
{
    CameraForm& form = *bench.form;
    auto controls = EditableControls(form);
    std::shuffle(controls.begin(), controls.end(), rng);
    for (const auto& c : controls) {
        if (!BoundAnywhere(form, c.second) || asks.count(c.first))
            continue;
        const QPointer<QWidget> w = c.second;
        const ShownValue was = ValueOf(form, w);
        const std::string from = ValueText(w);
        const quint64 begun = form.Jobs().JobsBegun();
        if (!ChangeLikeAUser(w, int(rng() % 1000)))
            continue;
        FormsFixture::settle();
        if (form.Jobs().JobsBegun() != begun || form.Jobs().IsReadScheduled()) {
            PutBack(w, was);
            FormsFixture::settle();
            continue;
        }
        notes.push_back(c.first + " " + from + " -> " + (w ? ValueText(w) : std::string("(gone)")) + " while held");
        return true;
    }
    return false;
}

// The long run of a sequence: the form on the cameras of seed, the
// chooser, the button the form's first step clicks.
ScreenRun ChoiceLongRun(const Saving& saving, int seed, const std::string& chooser, AroundSave kind,
                        std::uint32_t pick)
{
    ScreenRun run;
    ScreenBench bench(saving, seed);
    CameraForm& form = *bench.form;
    FormsSdk& sdk = bench.f.sdk;
    bench.show(1);
    run.read = ScreenOf(form);
    std::mt19937 rng(pick);
    std::map<std::string, ShownValue> edited;
    std::set<std::string> asks;
    auto shows = [&](const std::string& when, const std::string& want) {
        const std::string now = ShownByName(form, chooser);
        if (now != want)
            run.faults.push_back(chooser + " shows " + now + " " + when + ", not " + want);
    };
    int from = -1;
    if (kind == AroundSave::Saved && MoveChooser(form, chooser, rng(), &from)) {
        bench.idle();
        run.notes.push_back(chooser + " -> " + ShownByName(form, chooser));
    }
    EditEveryControl(bench, rng, edited, asks, run.notes);
    CorrectRefusals(bench, rng, edited, run.notes);
    if (kind != AroundSave::Held && MoveChooser(form, chooser, rng(), &from)) {
        bench.idle();
        SetChooser(form, chooser, from);
        bench.idle();
        run.notes.push_back(chooser + " away and back: " + ShownByName(form, chooser));
    }
    sdk.clearLog();
    run.final = ScreenOf(form);
    run.saves.push_back(run.final);
    const std::string atClick = ShownByName(form, chooser);
    if (kind == AroundSave::Kept) {
        bench.save();
        shows("after the save", atClick);
    } else if (kind == AroundSave::Held) {
        const bool held = HoldSave(bench);
        std::string picked = atClick;
        from = -1;
        if (held && MoveChooser(form, chooser, rng(), &from)) {
            FormsFixture::settle();
            picked = ShownByName(form, chooser);
            run.notes.push_back(chooser + " -> " + picked + " while held");
        }
        ReleaseSave(bench);
        run.notes.push_back(held ? "save held" : "save not held (nothing written)");
        shows("after the save held while it was chosen", picked);
        if (from >= 0) {
            SetChooser(form, chooser, from);
            bench.idle();
        }
        PutBackEvery(bench, edited, run.notes);
        CorrectRefusals(bench, rng, edited, run.notes);
        run.final = ScreenOf(form);
        run.saves.push_back(run.final);
        const std::string last = ShownByName(form, chooser);
        bench.save();
        shows("after the last save", last);
    } else {
        const bool held = HoldSave(bench);
        const bool edit = held && EditWhileHeld(bench, rng, asks, run.notes);
        // Save clicked again (the page saves what it shows then); a button
        // the page greyed out while its save runs is clicked once back.
        QAbstractButton* again = bench.saveButton();
        const bool greyed = again && !again->isEnabled();
        if (edit) {
            run.final = ScreenOf(form);
            if (!greyed)
                run.saves.push_back(run.final);
        }
        if (again && !greyed)
            again->click();
        ReleaseSave(bench);
        run.notes.push_back(held ? "save held" : "save not held (nothing written)");
        if (greyed && edit) {
            run.saves.push_back(ScreenOf(form));
            bench.save();
        }
        shows("after the saves", atClick);
    }
    run.end = ScreenOf(form);
    run.writes = sdk.writes();
    run.after = sdk.Stores();
    return run;
}

// The long run's writes against the short run's, one by one, and the
// screens they end on.
std::vector<std::string> SaveBySave(const Saving& saving, const ScreenRun& made, const ScreenRun& shortest)
{
    std::vector<std::string> faults;
    auto key = [](const FormsSdk::Write& w) { return FormsSdk::Key{w.ip, w.type, w.channel, w.index}; };
    const std::size_t n = std::max(made.writes.size(), shortest.writes.size());
    for (std::size_t i = 0; i < n; ++i) {
        const std::string at = "write " + std::to_string(i + 1) + ": ";
        if (i >= made.writes.size()) {
            faults.push_back(at + KeyText(key(shortest.writes[i])) + " by the shortest sequence only");
            continue;
        }
        const FormsSdk::Write& w = made.writes[i];
        if (i >= shortest.writes.size()) {
            faults.push_back(at + KeyText(key(w)) + " by the long run only");
            continue;
        }
        const FormsSdk::Write& e = shortest.writes[i];
        if (key(w) != key(e)) {
            faults.push_back(at + KeyText(key(w)) + ", by the shortest sequence " + KeyText(key(e)));
            continue;
        }
        const std::vector<char> want = Masked(saving.round, e, e.bytes, e.bytes);
        const std::vector<char> sent = Masked(saving.round, w, w.bytes, w.bytes);
        if (const std::string diff = Diff(want, sent); !diff.empty() && !SameOnTheWire(key(w), want, sent))
            faults.push_back(at + KeyText(key(w)) + " otherwise than by the shortest sequence (shortest -> long):"
                             + diff);
    }
    if (const std::string diff = ScreenDiff(shortest.end, made.end); !diff.empty())
        faults.push_back("the screen after the saves differs (shortest -> long):" + diff);
    return faults;
}

// Forms whose save still takes what the user did while it was held: named
// here with what they do until mended (their sequences with a held save
// are left out; the first one runs).
const std::map<std::string, const char*>& HeldSaveOpen()
{
    static const std::map<std::string, const char*> open = {};
    return open;
}

class ChoiceAroundSaves : public testing::TestWithParam<ModelCase>
{
};

}  // namespace

TEST_P(ChoiceAroundSaves, KeepsTheEditsAndShowsWhatWasSaved)
{
    NoPlay noPlay;
    const Saving saving = SavingForms()[GetParam().form];
    const int seed = ChoiceBenchSeed(GetParam().seed);
    // The lists bound to no record whose change makes the form ask the
    // camera (a list that only fills fields, a preset's number, is none).
    std::vector<std::string> choosers;
    {
        ScreenBench bench(saving, seed);
        bench.show(1);
        CameraForm& form = *bench.form;
        std::vector<std::string> lists;
        for (const auto& c : EditableControls(form))
            if (IsChooser(form, c.second))
                lists.push_back(c.first);
        for (const std::string& name : lists) {
            const quint64 begun = form.Jobs().JobsBegun();
            int from = -1;
            if (!MoveChooser(form, name, 0, &from))
                continue;
            const bool asks = form.Jobs().JobsBegun() != begun || form.Jobs().IsReadScheduled();
            bench.idle();
            SetChooser(form, name, from);
            bench.idle();
            if (asks)
                choosers.push_back(name);
        }
    }
    if (choosers.empty())
        return;   // the form shows one record
    // Every Save button of the form, with the step that leads to it.
    std::set<std::string> buttons;
    for (std::size_t step = 0; step < saving.round.steps.size(); ++step) {
        if (!buttons.insert(saving.round.steps[step].button).second)
            continue;
        Saving by = saving;
        std::rotate(by.round.steps.begin(), by.round.steps.begin() + std::ptrdiff_t(step), by.round.steps.end());
        for (const std::string& chooser : choosers) {
            for (const AroundSave kind : {AroundSave::Kept, AroundSave::Held, AroundSave::Saved}) {
                if (kind != AroundSave::Kept && HeldSaveOpen().count(saving.name))
                    continue;
                const std::uint32_t pick = std::uint32_t(seed) * 2246822519u + std::uint32_t(step) * 977u
                                           + std::uint32_t(std::hash<std::string>()(chooser) % 1000) * 31u
                                           + std::uint32_t(kind);
                const std::string what = saving.name + " seed " + std::to_string(GetParam().seed) + ", "
                                         + by.round.steps.front().button + ", " + chooser + ", "
                                         + DescribeAround(kind);
                SCOPED_TRACE(what);
                const ScreenRun made = ChoiceLongRun(by, seed, chooser, kind, pick);
                const ScreenRun shortest = ShortRun(by, seed, made.read, made.saves);
                std::string did;
                for (const std::string& n : made.notes)
                    did += " {" + n + "}";
                did += " || short:";
                for (const std::string& n : shortest.notes)
                    did += " {" + n + "}";
                for (const std::string& fault : made.faults)
                    ADD_FAILURE() << fault << "; did:" << did;
                for (const std::string& fault : shortest.faults)
                    ADD_FAILURE() << "the shortest sequence: " << fault << "; did:" << did;
                if (shortest.unreachable)
                    continue;
                if (!shortest.reached) {
                    ADD_FAILURE() << "a screen saved cannot be reached from the read one by setting the controls "
                                  << "that differ:" << ScreenDiff(made.final, shortest.final) << "; did:" << did;
                    continue;
                }
                for (const std::string& fault : SaveBySave(by, made, shortest))
                    ADD_FAILURE() << fault << "; did:" << did;
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(EveryPage, ChoiceAroundSaves, testing::ValuesIn(ScreenCases()), ModelCaseName);
