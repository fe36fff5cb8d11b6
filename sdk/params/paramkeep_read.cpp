// The read side of the keep (paramkeep.h): the texts a read notes and what
// it keeps of them.
#include "sdk/params/paramkeep.h"

#include "sdk/params/paramkeep_record.h"

#include <algorithm>
#include <cstring>
#include <iterator>

namespace NETSDK {

using namespace keeprecord;

namespace {

// What a note says of its member.
enum class Said : uint8_t
{
    Text,     // the text in the pool
    Stated,   // the codec's own text (none kept): an earlier text no longer holds
};

}  // namespace

struct ReadScope::Note
{
    uint32_t offset;
    uint16_t sub;
    Said said;
    Shape shape;
    uint32_t at;       // the text in the pool
    uint32_t length;
    uint32_t held;     // the member's bytes when the text was stored, in held
    uint64_t word;     // or here, for a member of up to 8 bytes
};

struct ReadScope::State
{
    const unsigned char* base = nullptr;
    std::size_t size = 0;
    std::vector<Note> notes;
    std::string pool;
    std::string held;
    bool stated = false;
    paramtext::Reading reading = paramtext::Reading::Utf8;
    // Two bits per byte of the record, at the offset of each member the
    // read touched: bit 0 given a value (noted or stated), bit 1 given a
    // text.
    std::vector<uint64_t> touched;

    enum : unsigned { kGiven = 1, kTexted = 2 };
    unsigned Touched(uint32_t offset) const
    {
        const std::size_t bit = std::size_t(offset) * 2;
        return unsigned(touched[bit >> 6] >> (bit & 63)) & 3u;
    }
    void Touch(uint32_t offset, unsigned bits)
    {
        const std::size_t bit = std::size_t(offset) * 2;
        touched[bit >> 6] |= uint64_t(bits) << (bit & 63);
    }
};

namespace {
thread_local ReadScope::State* tRead = nullptr;
// The storage of the thread's last read scope, used again by its next: a
// read then takes no room of the allocator for its notes and texts (after
// the previous reply's tree went, a larger block would first make the
// allocator sort all of that tree's small ones). Kept only up to a size.
thread_local std::unique_ptr<ReadScope::State> tSpareRead;
constexpr std::size_t kSpareReadBytes = 64 * 1024;

void WipePool(std::string* pool)
{
    WipeText(*pool);
    delete pool;
}

// The member's place in the scope's record, or false outside a scope or
// the record.
ReadScope::State* Scope(const keep::Member& member, uint32_t& offset)
{
    ReadScope::State* s = tRead;
    return s && OffsetIn(s->base, s->size, member, offset) ? s : nullptr;
}

void Push(ReadScope::State& s, const keep::Member& member, uint32_t offset, Said said,
          std::string_view text)
{
    const auto at = static_cast<uint32_t>(s.pool.size());
    s.pool.append(text.data(), text.size());
    ReadScope::Note n{offset, member.sub, said, ShapeOf(member), at,
                      static_cast<uint32_t>(text.size()), 0, 0};
    if (member.size <= sizeof n.word) {
        std::memcpy(&n.word, s.base + offset, member.size);
    } else {
        n.held = static_cast<uint32_t>(s.held.size());
        s.held.append(reinterpret_cast<const char*>(s.base) + offset, member.size);
    }
    s.notes.push_back(n);
}

// A note's place and order: the notes of one member stand together, in
// the order the read made them.
struct Pick
{
    uint32_t offset;
    uint16_t sub;
    uint32_t note;
};

bool Sooner(const Pick& a, const Pick& b)
{
    return a.offset != b.offset ? a.offset < b.offset : a.sub < b.sub;
}

}  // namespace

ReadScope::ReadScope(const void* record, std::size_t size, paramtext::Reading reading)
    : m_outer(nullptr)
{
    if (tSpareRead) {
        m_state = std::move(tSpareRead);
        m_state->base = static_cast<const unsigned char*>(record);
        m_state->size = size;
        m_state->stated = false;
    } else {
        m_state.reset(new State());
        m_state->base = static_cast<const unsigned char*>(record);
        m_state->size = size;
    }
    m_state->reading = reading;
    m_state->touched.assign((size * 2 + 63) / 64 + 1, 0);
    // Room for about one value in two bytes of the record, their texts
    // and what the wider ones held.
    const std::size_t values = std::min<std::size_t>(size / 2 + 16, 4096);
    m_state->notes.reserve(values);
    m_state->pool.reserve(values * 4);
    m_state->held.reserve(64);
    m_outer = tRead;
    tRead = m_state.get();
}

ReadScope::~ReadScope()
{
    tRead = m_outer;
    WipeText(m_state->pool);
    WipeText(m_state->held);
    m_state->notes.clear();
    if (!tSpareRead
        && m_state->notes.capacity() * sizeof(Note) + m_state->pool.capacity()
                   + m_state->held.capacity() + m_state->touched.capacity() * sizeof(uint64_t)
               <= kSpareReadBytes)
        tSpareRead = std::move(m_state);
}

std::shared_ptr<KeptRead> ReadScope::Kept()
{
    State& s = *m_state;
    // By member, in the order the read noted them. A read notes its members
    // in a few runs of ascending places (the element's fields, then each
    // list a hook reads): the runs are merged, each merge keeping the order
    // of notes of one member.
    std::vector<Pick> picks;
    picks.reserve(s.notes.size());
    for (uint32_t i = 0; i < s.notes.size(); ++i)
        picks.push_back(Pick{s.notes[i].offset, s.notes[i].sub, i});
    auto sorted = std::is_sorted_until(picks.begin(), picks.end(), Sooner);
    if (sorted != picks.end()) {
        std::vector<Pick> merged;
        merged.reserve(picks.size());
        while (sorted != picks.end()) {
            const auto run = std::is_sorted_until(sorted, picks.end(), Sooner);
            merged.clear();
            std::merge(picks.begin(), sorted, sorted, run, std::back_inserter(merged), Sooner);
            std::copy(merged.begin(), merged.end(), picks.begin());
            sorted = run;
        }
    }
    // Of the notes of one member the last is the member's: a text, kept
    // while the member holds what was stored with it (a later step of the
    // read, another element without that value or a hook, may have changed
    // it), or the codec's own.
    std::vector<KeptRead::Text> texts;
    texts.reserve(picks.size());
    for (std::size_t i = 0; i < picks.size(); ++i) {
        if (i + 1 < picks.size() && picks[i + 1].offset == picks[i].offset
            && picks[i + 1].sub == picks[i].sub)
            continue;
        const Note& n = s.notes[picks[i].note];
        if (n.said != Said::Text)
            continue;
        const auto* held = n.shape.size <= sizeof n.word
                               ? reinterpret_cast<const unsigned char*>(&n.word)
                               : reinterpret_cast<const unsigned char*>(s.held.data()) + n.held;
        if (!Same(n.shape, s.base + n.offset, held))
            continue;
        texts.push_back(KeptRead::Text{n.offset, n.sub, n.at, n.length});
    }
    // The texts kept at their own size (the read reserved room for more).
    KeptRead::Pool pool(new std::string(s.pool.data(), s.pool.size()), WipePool);
    texts.shrink_to_fit();
    auto kept = std::make_shared<KeptRead>(s.base, s.size, std::move(pool), std::move(texts));
    kept->m_stated = s.stated || !kept->m_texts.empty();
    kept->m_reading = s.reading;
    return kept;
}

bool keep::Noting(const void* at)
{
    const ReadScope::State* s = tRead;
    if (!s)
        return false;
    const auto b = reinterpret_cast<std::uintptr_t>(s->base);
    const auto a = reinterpret_cast<std::uintptr_t>(at);
    return a >= b && a - b < s->size;
}

void keep::Stated(const Member& member)
{
    uint32_t offset = 0;
    ReadScope::State* s = Scope(member, offset);
    if (!s)
        return;
    s->stated = true;
    // Only where an element of the read gave the member a text does this
    // one need a note of its own: it ends that text.
    if (s->Touched(offset) & ReadScope::State::kTexted)
        Push(*s, member, offset, Said::Stated, std::string_view());
    s->Touch(offset, ReadScope::State::kGiven);
}

namespace {

// How a reader took the text it notes.
enum class Taken : uint8_t
{
    Value,     // the member's value came from it
    Untaken,   // the reader passed it over (an empty value)
    Part,      // it gave part of the member
};

void NoteAs(const keep::Member& member, std::string_view text, Taken taken)
{
    uint32_t offset = 0;
    ReadScope::State* s = Scope(member, offset);
    if (!s)
        return;
    const unsigned touched = s->Touched(offset);
    if (touched && taken == Taken::Untaken)
        return;   // another element gave the member
    if (touched && taken == Taken::Part) {
        // The member is made of more than this text: the codec's text of
        // the whole goes.
        s->stated = true;
        Push(*s, member, offset, Said::Stated, std::string_view());
        return;
    }
    Push(*s, member, offset, Said::Text, text);
    s->Touch(offset, taken == Taken::Untaken
                         ? ReadScope::State::kTexted
                         : ReadScope::State::kGiven | ReadScope::State::kTexted);
}

}  // namespace

void keep::Note(const Member& member, std::string_view text)
{
    NoteAs(member, text, Taken::Value);
}

void keep::NoteUntaken(const Member& member, std::string_view text)
{
    NoteAs(member, text, Taken::Untaken);
}

void keep::NotePart(const Member& member, std::string_view text)
{
    NoteAs(member, text, Taken::Part);
}

}  // namespace NETSDK
