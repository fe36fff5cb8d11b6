// The write side of the keep (paramkeep.h): a write takes the camera's texts
// of what the caller left as read, and says what the camera holds once it
// took the write.
#include "sdk/params/paramkeep.h"

#include "sdk/params/paramkeep_record.h"

#include <algorithm>
#include <cstring>
#include <iterator>

#include <string.h>

namespace NETSDK {

using namespace keeprecord;

namespace {

// A list entry or an optional part being written.
struct Frame
{
    std::size_t outLength;
    std::size_t sentLength;
    std::size_t takenLength;
    bool changed;
    bool plain;    // written as the codec writes it: no camera texts
    bool keyed;    // an entry the camera names by a key: its texts value by value
    bool part;     // a part left out when nothing of it changed
    bool camera;   // a camera text went into it
    bool hinted;   // plain because its bytes changed: written again if no value did
};

}  // namespace

struct WriteScope::State
{
    const KeptRead* kept = nullptr;
    const unsigned char* base = nullptr;
    std::size_t size = 0;
    uint32_t shift = 0;   // where the written record stands in the kept one
    bool unstated = false;
    std::vector<Written> sent;
    std::vector<Frame> frames;
    std::size_t cursor = 0;   // the kept text after the one taken last
    // The kept texts that do not go (sorted), and those that went.
    std::vector<Key> refused;
    std::vector<Key> taken;
    // The record the read gave, unpacked; keptBase is the written record's
    // part of it.
    std::vector<unsigned char> keptRecord;
    const unsigned char* keptBase = nullptr;
    // One bit for each 8 bytes of the record: set where the record written
    // differs from the one the read gave. A member all of whose bytes are
    // in clear blocks holds what the read gave, whatever its compare rule.
    std::vector<uint64_t> dirty;

    // Whether the bytes [offset, offset + n) all stand in clear blocks.
    bool Clear(uint32_t offset, uint16_t n) const
    {
        const std::size_t last = (std::size_t(offset) + n - 1) >> 3;
        for (std::size_t b = offset >> 3; b <= last; ++b)
            if ((dirty[b >> 6] >> (b & 63)) & 1)
                return false;
        return true;
    }

    // Whether the member at offset holds what the read gave.
    bool AsRead(const keep::Member& m, uint32_t offset) const
    {
        return kept
               && (Clear(offset, m.size) || Same(ShapeOf(m), base + offset, keptBase + offset));
    }

    bool Refused(uint32_t offset, uint16_t sub) const
    {
        return !refused.empty()
               && std::binary_search(refused.begin(), refused.end(), Key(offset, sub));
    }

    // Whether what is written now goes as the codec writes it: an entry
    // written anew, or one edited from here on (its earlier values went as
    // the codec writes them, or it is written again).
    bool Plain() const
    {
        if (frames.empty())
            return false;
        const Frame& f = frames.back();
        return f.plain || (f.changed && !f.keyed && !f.part);
    }

    void Changed()
    {
        if (!frames.empty())
            frames.back().changed = true;
    }

    void Replaced(uint32_t keptOffset, const keep::Member& m, uint16_t sub, uint16_t subs = 1)
    {
        sent.push_back(Written{keptOffset, m.size, sub, subs, m.shift, m.bits,
                               m.compare == keep::Compare::Zero});
    }

    // Whether the kept read holds a text of the member at keptOffset.
    bool HasTexts(uint32_t keptOffset) const
    {
        const std::vector<KeptRead::Text>& texts = kept->m_texts;
        const auto it = std::lower_bound(texts.begin(), texts.end(), Key(keptOffset, 0),
                                         [](const KeptRead::Text& t, const Key& k) {
                                             return Before(t, k.first, k.second);
                                         });
        return it != texts.end() && it->offset == keptOffset;
    }
};

namespace {

thread_local WriteScope::State* tWrite = nullptr;
// The storage of the thread's last write scope, used again by its next (a
// save then takes no room of the allocator for the kept record, the blocks
// and the entries being written). Kept only up to a size.
thread_local std::unique_ptr<WriteScope::State> tSpareWrite;
constexpr std::size_t kSpareWriteBytes = 64 * 1024;

// The blocks of 8 bytes in which the record at `now` differs from `was`
// (size bytes each).
void MarkDirty(const unsigned char* now, const unsigned char* was, std::size_t size,
               std::vector<uint64_t>& dirty)
{
    const std::size_t blocks = (size + 7) / 8;
    dirty.assign((blocks + 63) / 64, 0);
    std::size_t b = 0;
    for (; (b + 1) * 8 <= size; ++b) {
        uint64_t x, y;
        std::memcpy(&x, now + b * 8, 8);
        std::memcpy(&y, was + b * 8, 8);
        if (x != y)
            dirty[b >> 6] |= uint64_t(1) << (b & 63);
    }
    if (b < blocks && std::memcmp(now + b * 8, was + b * 8, size - b * 8) != 0)
        dirty[b >> 6] |= uint64_t(1) << (b & 63);
}

// The member's place in the written record, or false outside a scope or
// the record.
WriteScope::State* Scope(const keep::Member& member, uint32_t& offset)
{
    WriteScope::State* s = tWrite;
    return s && OffsetIn(s->base, s->size, member, offset) ? s : nullptr;
}

// The bytes a text takes in a request once percent-encoded (letters, digits
// and "-._~" stay as they are).
std::size_t EncodedLength(std::string_view text)
{
    std::size_t n = 0;
    for (char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        const bool plain = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z')
                           || (c >= 'A' && c <= 'Z') || c == '-' || c == '.' || c == '_'
                           || c == '~';
        n += plain ? 1 : 3;
    }
    return n;
}

// The camera's text as it goes back.
void Escaped(const WriteScope::State& s, std::string_view text, keep::Escape escape,
             std::string& out)
{
    out.clear();
    if (paramtext::Plain(text)) {
        out.append(text.data(), text.size());
        return;
    }
    paramtext::AppendCameraText(text, s.kept->Reading(), paramtext::Utf8Document(),
                                escape == keep::Escape::Cdata ? paramtext::Form::Cdata
                                                              : paramtext::Form::Value,
                                out);
}

}  // namespace

WriteScope::WriteScope(const KeptRead* kept, const void* record, std::size_t size,
                       bool unstated, uint32_t keptOffset)
    : m_outer(nullptr)
{
    if (tSpareWrite)
        m_state = std::move(tSpareWrite);
    else
        m_state.reset(new State);
    State& s = *m_state;
    s.kept = kept && kept->Size() >= size && kept->Size() - size >= keptOffset ? kept : nullptr;
    s.base = static_cast<const unsigned char*>(record);
    s.size = size;
    s.shift = keptOffset;
    s.unstated = false;
    s.cursor = 0;
    s.refused.clear();
    s.taken.clear();
    if (s.kept) {
        s.keptRecord.resize(s.kept->Size());
        Unpack(s.kept->m_packed, s.keptRecord.data(), s.kept->Size());
        s.keptBase = s.keptRecord.data() + keptOffset;
        MarkDirty(s.base, s.keptBase, size, s.dirty);
        s.unstated = unstated && !s.kept->Stated();
    }
    s.sent.reserve(32);
    m_outer = tWrite;
    tWrite = m_state.get();
}

WriteScope::~WriteScope()
{
    tWrite = m_outer;
    State& s = *m_state;
    // The record may hold passwords.
    if (!s.keptRecord.empty())
        explicit_bzero(s.keptRecord.data(), s.keptRecord.size());
    s.keptRecord.clear();
    s.keptBase = nullptr;
    s.sent.clear();
    s.frames.clear();
    s.refused.clear();
    s.taken.clear();
    s.kept = nullptr;
    if (!tSpareWrite
        && s.keptRecord.capacity() + s.dirty.capacity() * sizeof(uint64_t)
                   + s.sent.capacity() * sizeof(Written) + s.frames.capacity() * sizeof(Frame)
                   + s.taken.capacity() * sizeof(s.taken[0])
               <= kSpareWriteBytes)
        tSpareWrite = std::move(m_state);
}

void WriteScope::Refuse(std::vector<Key> texts)
{
    std::sort(texts.begin(), texts.end());
    m_state->refused = std::move(texts);
}

std::vector<std::pair<WriteScope::Key, std::size_t>> WriteScope::Taken() const
{
    const State& s = *m_state;
    std::vector<std::pair<Key, std::size_t>> taken;
    taken.reserve(s.taken.size());
    std::string escaped;
    for (const Key& k : s.taken) {
        std::string_view camera;
        if (!s.kept || !s.kept->Find(k.first, k.second, camera))
            continue;
        Escaped(s, camera, keep::Escape::Text, escaped);
        taken.emplace_back(k, EncodedLength(escaped));
    }
    return taken;
}

std::vector<WriteScope::Key> WriteScope::Uncarried() const
{
    const State& s = *m_state;
    std::vector<Key> out;
    for (const Key& k : s.taken) {
        std::string_view camera;
        if (!s.kept || !s.kept->Find(k.first, k.second, camera))
            continue;
        if (std::any_of(camera.begin(), camera.end(),
                        [](char c) { return paramtext::Uncarried(static_cast<unsigned char>(c)); }))
            out.push_back(k);
    }
    return out;
}

std::vector<WriteScope::Written> WriteScope::Sent()
{
    return std::move(m_state->sent);
}

std::shared_ptr<KeptRead> WriteScope::After(const KeptRead& kept, const void* record,
                                            const std::vector<Written>& sent,
                                            uint32_t keptOffset)
{
    // The kept record, unpacked into the thread's scratch (wiped after).
    thread_local std::vector<unsigned char> tNow;
    std::vector<unsigned char>& now = tNow;
    now.assign(kept.m_size, 0);
    Unpack(kept.m_packed, now.data(), kept.m_size);
    const auto* from = static_cast<const unsigned char*>(record);
    std::vector<KeptRead::Text> texts;
    texts.reserve(kept.m_texts.size());
    for (const Written& w : sent)
        if (w.offset >= keptOffset && w.offset + w.size <= now.size())
            CopyMember(Shape{w.size, w.shift, w.bits, keep::Compare::Bytes}, now.data() + w.offset,
                       from + (w.offset - keptOffset));
    // What went as the codec wrote it is the camera's now: its texts go.
    // The writes come in a few runs of ascending places.
    std::vector<const Written*> replaced;
    replaced.reserve(sent.size());
    for (const Written& w : sent)
        replaced.push_back(&w);
    const auto before = [](const Written* a, const Written* b) {
        return a->offset != b->offset ? a->offset < b->offset : a->sub < b->sub;
    };
    if (!std::is_sorted(replaced.begin(), replaced.end(), before))
        std::sort(replaced.begin(), replaced.end(), before);
    auto r = replaced.begin();
    for (const KeptRead::Text& t : kept.m_texts) {
        while (r != replaced.end()
               && ((*r)->offset < t.offset
                   || ((*r)->offset == t.offset && (*r)->sub + (*r)->subs <= t.sub)))
            ++r;
        // The first write at or after the text that ends after it: the
        // text is replaced when that write's subs hold it.
        bool gone = false;
        for (auto q = r; q != replaced.end() && (*q)->offset == t.offset && (*q)->sub <= t.sub; ++q)
            gone = gone || t.sub < (*q)->sub + (*q)->subs;
        if (!gone)
            texts.push_back(t);
    }
    auto after = std::make_shared<KeptRead>(now.data(), now.size(), kept.m_pool, std::move(texts));
    WipeBytes(now);
    after->m_stated = kept.m_stated;
    after->m_reading = kept.m_reading;
    // A password the caller set is the camera's now, though no text of its
    // own is kept.
    after->m_known = kept.m_known;
    for (const Written& w : sent)
        if (w.secret)
            after->m_known.emplace_back(w.offset, w.sub);
    std::sort(after->m_known.begin(), after->m_known.end());
    after->m_known.erase(std::unique(after->m_known.begin(), after->m_known.end()),
                         after->m_known.end());
    return after;
}

bool keep::Camera(const Member& member, std::string& out, Escape escape)
{
    uint32_t offset = 0;
    WriteScope::State* s = Scope(member, offset);
    if (!s)
        return false;
    const bool changed = !s->AsRead(member, offset);
    if (changed)
        s->Changed();
    const uint32_t at = offset + s->shift;
    std::string_view camera;
    const bool held = !changed && s->kept->Find(at, member.sub, camera, s->cursor);
    if (held && !s->Plain() && !s->Refused(at, member.sub)) {
        // The camera holds it as it is: nothing to note for After.
        Escaped(*s, camera, escape, out);
        s->taken.emplace_back(at, member.sub);
        if (!s->frames.empty())
            s->frames.back().camera = true;
        return true;
    }
    // The codec's text goes. After a taken write the camera holds it: a
    // value the caller changed, or one whose own text an entry written
    // anew (or a request too long for the camera's text) replaced. (A value
    // as read without a text of the camera's is one the camera wrote as the
    // codec does, or never sent.)
    if (changed || held)
        s->Replaced(at, member, member.sub);
    return false;
}

uint32_t keep::Cameras(const Member& member, int count, std::string_view* out,
                       std::string* scratch, Escape escape)
{
    uint32_t offset = 0;
    WriteScope::State* s = Scope(member, offset);
    if (count <= 0 || count > 32 || !s)
        return 0;
    const int first = member.sub;
    const uint32_t at = offset + s->shift;
    if (!s->AsRead(member, offset)) {
        // Changed: every value goes as the codec writes it (see Camera).
        s->Changed();
        s->Replaced(at, member, uint16_t(first), uint16_t(count));
        return 0;
    }
    const KeptRead& kept = *s->kept;
    if (!kept.m_pool)
        return 0;
    // The member's texts stand one after the other, by sub: from the first
    // at or after (at, first), those below first + count are the values
    // that have one.
    const std::vector<KeptRead::Text>& texts = kept.m_texts;
    std::size_t i = s->cursor;
    if (!(i <= texts.size() && (i == 0 || Before(texts[i - 1], at, uint16_t(first)))
          && (i == texts.size() || !Before(texts[i], at, uint16_t(first)))))
        i = std::size_t(std::lower_bound(texts.begin(), texts.end(),
                                         std::make_pair(at, uint16_t(first)),
                                         [](const KeptRead::Text& t, const WriteScope::Key& k) {
                                             return Before(t, k.first, k.second);
                                         })
                        - texts.begin());
    const bool plain = s->Plain();
    const std::string_view pool(*kept.m_pool);
    uint32_t held = 0;
    for (; i < texts.size() && texts[i].offset == at && texts[i].sub < first + count; ++i) {
        const KeptRead::Text& t = texts[i];
        if (plain || s->Refused(at, t.sub)) {
            // The codec's text replaces the camera's.
            s->Replaced(at, member, t.sub);
            continue;
        }
        const int k = t.sub - first;
        out[k] = pool.substr(t.at, t.length);
        if (!paramtext::Plain(out[k])) {
            Escaped(*s, out[k], escape, scratch[k]);
            out[k] = scratch[k];
        }
        s->taken.emplace_back(at, t.sub);
        held |= uint32_t(1) << k;
    }
    s->cursor = i;
    if (held && !s->frames.empty())
        s->frames.back().camera = true;
    return held;
}

std::string keep::Value(const Member& member, std::string own, Escape escape)
{
    std::string camera;
    if (Camera(member, camera, escape))
        return camera;
    return own;
}

bool keep::Secret(const Member& member, std::string& value)
{
    uint32_t offset = 0;
    WriteScope::State* s = Scope(member, offset);
    std::string_view camera;
    if (s && s->kept && s->AsRead(member, offset)
        && !s->kept->Find(offset + s->shift, member.sub, camera)
        && !s->kept->Known(offset + s->shift, member.sub)) {
        WipeText(value);
        return false;   // never sent, never typed: the camera keeps its own
    }
    std::string own = std::move(value);
    value = Value(member, own);
    WipeText(own);
    return true;
}

void keep::Omitted(const Member& member, int count)
{
    uint32_t offset = 0;
    WriteScope::State* s = Scope(member, offset);
    if (!s || !s->kept)
        return;
    // An entry the read gave left out as the read gave it, without texts
    // of the camera's, leaves nothing behind.
    const uint32_t at = offset + s->shift;
    if (s->AsRead(member, offset) && !s->HasTexts(at))
        return;
    s->Replaced(at, member, member.sub, uint16_t(count));
}

bool keep::BytesChanged(const void* at, std::size_t size)
{
    uint32_t offset = 0;
    WriteScope::State* s = tWrite;
    return s && s->kept && size > 0 && size <= 0xFFFF
           && OffsetIn(s->base, s->size, keep::Bytes(at, size), offset)
           && !s->Clear(offset, static_cast<uint16_t>(size))
           && std::memcmp(s->base + offset, s->keptBase + offset, size) != 0;
}

void keep::EntryBegin(std::string& out, bool keyed, bool changed)
{
    WriteScope::State* s = tWrite;
    if (!s)
        return;
    // An entry whose bytes changed is most likely edited: written as the
    // codec writes it from its start, it is written once.
    const bool hinted = changed && !keyed && s->kept && !s->Plain();
    s->frames.push_back(Frame{out.size(), s->sent.size(), s->taken.size(), false,
                              s->Plain() || hinted, keyed, false, false, hinted});
}

bool keep::EntryEnd(std::string& out)
{
    WriteScope::State* s = tWrite;
    if (!s || s->frames.empty())
        return false;
    const Frame f = s->frames.back();
    s->frames.pop_back();
    if (!s->frames.empty()) {
        Frame& outer = s->frames.back();
        outer.changed = outer.changed || f.changed;
        outer.camera = outer.camera || f.camera;
    }
    // An entry edited in any value goes as the codec writes it, whole: from
    // its first edited value on it went so; a camera text before that one
    // makes it go again. One written so for its changed bytes whose values
    // all turned out as read goes again with the camera's texts.
    if (f.hinted && !f.changed) {
        out.resize(f.outLength);
        s->sent.resize(f.sentLength);
        s->taken.resize(f.takenLength);
        s->frames.push_back(Frame{out.size(), s->sent.size(), s->taken.size(), false, false,
                                  f.keyed, false, false, false});
        return true;
    }
    if (!f.changed || f.plain || f.keyed || !f.camera)
        return false;
    out.resize(f.outLength);
    s->sent.resize(f.sentLength);
    s->taken.resize(f.takenLength);
    s->frames.push_back(Frame{out.size(), s->sent.size(), s->taken.size(), false, true, false,
                              false, false, false});
    return true;
}

void keep::PartBegin(std::string& out)
{
    WriteScope::State* s = tWrite;
    if (!s || !s->unstated)
        return;
    s->frames.push_back(Frame{out.size(), s->sent.size(), s->taken.size(), false, s->Plain(),
                              false, true, false, false});
}

void keep::PartEnd(std::string& out)
{
    WriteScope::State* s = tWrite;
    if (!s || !s->unstated || s->frames.empty())
        return;
    const Frame f = s->frames.back();
    s->frames.pop_back();
    if (f.changed) {
        if (!s->frames.empty()) {
            s->frames.back().changed = true;
            s->frames.back().camera = s->frames.back().camera || f.camera;
        }
        return;
    }
    // The camera stated nothing of it and the caller changed nothing.
    out.resize(f.outLength);
    s->sent.resize(f.sentLength);
    s->taken.resize(f.takenLength);
}

}  // namespace NETSDK
