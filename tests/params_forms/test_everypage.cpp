// Every page of the configuration tab, untouched: the camera holds records
// whose values no control offers (a choice the list lacks, a level beyond a
// slider, a flag of 2 under a check box, a stream beyond the offered ones, a
// text filling its whole field, points left unset), the page is opened and
// saved without a touch, and every record written equals the record read,
// byte for byte, but for the fields a page always sets (each listed below
// with the protocol's reason).
#include "forms_support.h"

#include "params/parampages.h"
#include "sdk/params/paramtable.h"

#include "core_base/chxml.h"

#include <QAbstractButton>

#include <cstddef>
#include <memory>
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

// A record of type the camera could send with values no control offers:
// every byte kByte, written by the type's own codec and read back by it, so
// that it holds what the wire carries (texts fill their whole field up to
// their terminator, counts are within their arrays, fields the wire does
// not carry are 0); then the fix-ups of its type.
std::vector<char> Hostile(int type)
{
    const std::size_t size = RecordSize(type);
    const std::size_t entry = WriteSize(type);
    std::vector<char> out(size, 0);
    std::unique_ptr<NETSDK::CBaseParam> codec(NETSDK::CreateCodec(type));
    for (std::size_t at = 0; codec && entry > 0 && at + entry <= size; at += entry) {
        const std::vector<char> pattern(entry, kByte);
        std::string document;
        try {
            if (codec->OnXmlSearial(pattern.data(), document, 0, at / entry) != ZVK_OK)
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
    UnsetPoints(type, out);
    return out;
}

// A field a page always sets, whatever was read.
struct Always
{
    int type;
    std::size_t offset, size;
    const char* why;
};
#define VANTREL_FIELD(T, field) offsetof(T, field), sizeof(T::field)

// One step of a page's round trip: what is done before a button is clicked.
struct Step
{
    std::function<void(QWidget&)> before;
    const char* button;
};

struct PageCase
{
    Page page;
    // Empty: the page has no save (commands, lists and tests only).
    std::vector<Step> steps;
    std::vector<Always> always;
    // Records to store besides the page's own reads (capabilities...).
    std::function<void(FormsSdk&)> script;
};

const Step kSave{{}, "pushButton_save"};

std::vector<PageCase> Pages()
{
    std::vector<PageCase> rows;
    for (int i = 0; i < params::kPageCount; ++i)
        rows.push_back(PageCase{Page(i), {kSave}, {}, {}});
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

TEST(EveryPage, UntouchedSaveWritesWhatWasRead)
{
    NoPlay noPlay;
    for (const PageCase& c : Pages()) {
        const params::PageRow& row = params::RowOf(c.page);
        SCOPED_TRACE(row.title);
        ASSERT_NE(row.factory, nullptr);
        // Which records the page reads: its reads on an empty camera.
        std::set<std::tuple<int, unsigned long, unsigned long>> keys;
        {
            FormsFixture f(1, c.script);
            std::unique_ptr<ParamForm> form(row.factory(nullptr, &f.app));
            f.show(*form, 1);
            WaitIdle(*form);
            for (const auto& r : f.sdk.reads())
                if (r.type != ZVK_CFG_SYSINFO)
                    keys.insert({r.type, r.channel, r.index});
        }
        std::map<std::tuple<int, unsigned long, unsigned long>, std::vector<char>> stored;
        FormsFixture f(1, [&](FormsSdk& sdk) {
            if (c.script)
                c.script(sdk);
            for (const auto& k : keys) {
                stored[k] = Hostile(std::get<0>(k));
                sdk.PutBytes(IpOf(1), std::get<0>(k), stored[k], std::get<1>(k), std::get<2>(k));
            }
        });
        std::unique_ptr<ParamForm> form(row.factory(nullptr, &f.app));
        f.show(*form, 1);
        WaitIdle(*form);
        f.sdk.clearLog();
        for (const Step& s : c.steps) {
            if (s.before)
                s.before(*form);
            Click(*form, s.button);
        }
        const auto writes = f.sdk.writes();
        if (!c.steps.empty())
            EXPECT_FALSE(writes.empty()) << "nothing written; boxes: " << f.boxes.joined().toStdString()
                                         << "; tip: " << TipText(*form).toStdString();
        for (const auto& w : writes) {
            std::size_t offset = 0;
            const std::vector<char>* read = ReadFor(stored, w, &offset);
            ASSERT_NE(read, nullptr) << "type " << w.type << " written but not read";
            std::vector<char> expected(read->begin() + std::ptrdiff_t(offset),
                                       read->begin() + std::ptrdiff_t(offset + w.bytes.size()));
            std::vector<char> sent = w.bytes;
            for (const Always& a : c.always) {
                if (a.type != w.type)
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
}
