// A save's write for every type a read keeps the camera's texts of, against
// the codec's own write of the same record in the same turn: as a save makes
// it, after a read of the camera's reply, untouched, with one edit, with
// every value edited, and with a value of every list entry edited.
//
// The camera's reply is the codec's write of a record of printable bytes,
// every number spelled with a leading zero (so that every value the read
// takes has a text of the camera's: what the write has to put back is as
// much as it can be). Each turn reads the reply (not timed), sets the edit,
// then times the write (BuildWrite) with the step after a write the camera
// took (WriteTaken), and the codec's OnXmlSearial of the same record right
// before or after it (alternating), so both meet the same caches. Nothing
// leaves the process.
//
//   build/bench/bench_sdk_saves [rounds] [saves-per-round] [type...]
//
// Per type and edit it prints the median ratio of the rounds and the
// median time of one save's write and of the codec's write, in
// microseconds.
#include "sdk/paramobj.h"
#include "sdk/params/baseparam.h"
#include "sdk/params/paramtable.h"

#include "core_base/chxml.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point a, Clock::time_point b)
{
    return std::chrono::duration<double>(b - a).count();
}

double Median(std::vector<double> v)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

std::string Write(NETSDK::CBaseParam& codec, const unsigned char* record, unsigned long channel)
{
    std::string out;
    try {
        if (codec.OnXmlSearial(record, out, channel, 0) != ZVK_OK)
            return std::string();
    } catch (...) {
        return std::string();
    }
    return out;
}

// The document with every attribute value that is a decimal number spelled
// with a leading zero, as a camera may spell it.
std::string CameraSpelling(const std::string& doc)
{
    std::string out;
    out.reserve(doc.size() + doc.size() / 8);
    for (std::size_t i = 0; i < doc.size(); ++i) {
        out += doc[i];
        if (doc[i] == '\'' && i > 0 && doc[i - 1] == '=') {
            std::size_t end = i + 1;
            while (end < doc.size() && doc[end] >= '0' && doc[end] <= '9')
                ++end;
            if (end > i + 1 && end < doc.size() && doc[end] == '\'')
                out += '0';
        }
    }
    return out;
}

// The elements of a document in document order: for each, its values
// (its name, attributes and text, not its children) and whether it is one
// entry of a list (a sibling of the same name stands beside it).
struct Elements
{
    std::vector<std::string> values;
    std::vector<bool> entry;
};

Elements ElementsOf(const std::string& doc)
{
    Elements out;
    TARVIK::CHXml xml;
    if (!xml.LoadFromText(doc.c_str()))
        return out;
    std::vector<TiXmlElement*> stack{xml.GetRootElement()};
    while (!stack.empty()) {
        TiXmlElement* e = stack.back();
        stack.pop_back();
        if (!e)
            continue;
        std::string v = e->Value();
        for (const TiXmlAttribute* a = e->FirstAttribute(); a; a = a->Next())
            v += std::string(" ") + a->Name() + "=" + a->Value();
        if (const char* t = e->GetText())
            v += std::string("#") + t;
        out.values.push_back(v);
        int same = 0;
        if (TiXmlNode* parent = e->Parent())
            for (TiXmlElement* c = parent->FirstChildElement(e->Value()); c;
                 c = c->NextSiblingElement(e->Value()))
                ++same;
        out.entry.push_back(same > 1);
        std::vector<TiXmlElement*> children;
        for (TiXmlElement* c = e->FirstChildElement(); c; c = c->NextSiblingElement())
            children.push_back(c);
        for (auto it = children.rbegin(); it != children.rend(); ++it)
            stack.push_back(*it);
    }
    return out;
}

// The three edits of a record read: the bytes each changes.
struct Edits
{
    std::vector<std::size_t> one;       // a byte that changes one value
    std::vector<std::size_t> every;     // every byte that changes a value
    std::vector<std::size_t> entries;   // a byte for each list entry, changing it alone
};

// Finds, byte by byte, what changes which element of the codec's write.
Edits FindEdits(NETSDK::CBaseParam& codec, const std::vector<unsigned char>& written,
                unsigned long channel)
{
    Edits edits;
    const Elements base = ElementsOf(Write(codec, written.data(), channel));
    const std::vector<std::string>& before = base.values;
    const std::vector<bool>& entry = base.entry;
    std::vector<bool> entryHit(before.size(), false);
    std::vector<unsigned char> probe = written;
    for (std::size_t b = 0; b < probe.size(); ++b) {
        probe[b] ^= 0x01;
        const std::vector<std::string> after =
            ElementsOf(Write(codec, probe.data(), channel)).values;
        probe[b] ^= 0x01;
        if (after.size() != before.size())
            continue;   // the edit changes the document's shape (an entry left out)
        std::vector<std::size_t> changed;
        for (std::size_t i = 0; i < after.size(); ++i)
            if (after[i] != before[i])
                changed.push_back(i);
        if (changed.empty())
            continue;
        edits.every.push_back(b);
        if (changed.size() == 1) {
            if (edits.one.empty())
                edits.one.push_back(b);
            if (entry[changed[0]] && !entryHit[changed[0]]) {
                entryHit[changed[0]] = true;
                edits.entries.push_back(b);
            }
        }
    }
    return edits;
}

struct Figure
{
    double ratio = 0, saveUs = 0, ownUs = 0;
};

// rounds x n saves of the written record with the edit's bytes changed.
Figure Measure(const NETSDK::ConfigTypeEntry& e, const std::string& reply, std::size_t entry,
               const std::vector<std::size_t>& bytes, int rounds, int n)
{
    NETSDK::CParamObj module;
    std::unique_ptr<NETSDK::CBaseParam> codec(NETSDK::CreateCodec(e.type));
    const auto type = static_cast<_ZVK_CONFIG_TYPE_E>(e.type);
    std::vector<unsigned char> record(e.recordSize, 0);
    std::string document, own;
    std::vector<double> ratios, saves, owns;
    for (int round = 0; round < rounds; ++round) {
        double saveS = 0, ownS = 0;
        for (int i = 0; i < n; ++i) {
            std::fill(record.begin(), record.end(), 0);
            module.TakeReply(type, reply, record.data(), entry, 0);
            unsigned char* written = record.data() + entry * e.writeSize;
            for (std::size_t b : bytes)
                written[b] ^= static_cast<unsigned char>(0x01 + (i & 1) * 0x02);
            const bool ownFirst = (i & 1) != 0;
            if (ownFirst) {
                const auto t0 = Clock::now();
                codec->OnXmlSearial(written, own, entry, 0);
                ownS += Seconds(t0, Clock::now());
            }
            const auto t0 = Clock::now();
            NETSDK::CParamObj::WriteNote note;
            module.BuildWrite(type, written, entry, 0, document, note);
            module.WriteTaken(std::move(note));
            saveS += Seconds(t0, Clock::now());
            if (!ownFirst) {
                const auto t1 = Clock::now();
                codec->OnXmlSearial(written, own, entry, 0);
                ownS += Seconds(t1, Clock::now());
            }
        }
        ratios.push_back(saveS / ownS);
        saves.push_back(saveS / n * 1e6);
        owns.push_back(ownS / n * 1e6);
    }
    return Figure{Median(ratios), Median(saves), Median(owns)};
}

}  // namespace

int main(int argc, char** argv)
{
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    const int n = argc > 2 ? std::max(1, std::atoi(argv[2])) : 2000;
    std::vector<int> only;
    for (int i = 3; i < argc; ++i)
        only.push_back(std::atoi(argv[i]));
    std::size_t count = 0;
    const NETSDK::ConfigTypeEntry* entries = NETSDK::ConfigTypeEntries(count);
    std::printf("%-4s %-26s %-8s %7s %9s %9s\n", "", "type", "edit", "ratio", "save us", "codec us");
    for (std::size_t t = 0; t < count; ++t) {
        const NETSDK::ConfigTypeEntry& e = entries[t];
        if (!e.readPath || !e.writePath || e.keep == NETSDK::KeepTexts::NOKEEP
            || (!only.empty() && std::find(only.begin(), only.end(), e.type) == only.end()))
            continue;
        std::mt19937 rng(unsigned(e.type));
        std::vector<unsigned char> source(e.recordSize);
        for (auto& b : source)
            b = rng() % 4 == 0 ? 0 : static_cast<unsigned char>(0x20 + rng() % 0x5F);
        const std::size_t entry = e.recordSize == e.writeSize ? 0 : 1;
        std::unique_ptr<NETSDK::CBaseParam> codec(NETSDK::CreateCodec(e.type));
        const std::string doc = Write(*codec, source.data() + entry * e.writeSize, entry);
        if (doc.empty())
            continue;
        const std::string reply = CameraSpelling(doc);
        // The record as the read gives it, whose bytes the edits change.
        NETSDK::CParamObj reader;
        std::vector<unsigned char> record(e.recordSize, 0);
        if (reader.TakeReply(static_cast<_ZVK_CONFIG_TYPE_E>(e.type), reply, record.data(), entry,
                             0)
            != ZVK_OK)
            continue;
        const std::vector<unsigned char> written(record.begin() + entry * e.writeSize,
                                                 record.begin() + (entry + 1) * e.writeSize);
        const Edits edits = FindEdits(*codec, written, entry);
        const std::vector<std::size_t> none;
        const struct
        {
            const char* name;
            const std::vector<std::size_t>& bytes;
        } kinds[] = {{"none", none},
                     {"one", edits.one},
                     {"every", edits.every},
                     {"entries", edits.entries}};
        for (const auto& k : kinds) {
            if (k.bytes.empty() && &k.bytes != &none)
                continue;
            const Figure f = Measure(e, reply, entry, k.bytes, rounds, n);
            std::printf("%-4d %-26s %-8s %7.2f %9.2f %9.2f\n", e.type, e.codec, k.name, f.ratio, f.saveUs,
                        f.ownUs);
            std::fflush(stdout);
        }
    }
    return 0;
}
