#include "sdk/params/paramkeep.h"

#include "sdk/xmlescape.h"
#include "sdk/params/paramio.h"

#include <algorithm>
#include <iterator>
#include <cstring>

#include <string.h>

namespace NETSDK {

bool IsSecretAttribute(std::string_view name)
{
    for (const char* secret : {"pwd", "psw", "oldpwd", "newpwd", "password"})
        if (name == secret)
            return true;
    return false;
}

void WipeBytes(std::vector<unsigned char>& bytes)
{
    if (!bytes.empty())
        explicit_bzero(bytes.data(), bytes.size());
}

void WipeText(std::string& text)
{
    if (!text.empty())
        explicit_bzero(&text[0], text.size());
    text.clear();
}

namespace {

// A member's place and compare rule, without its address.
struct Shape
{
    uint16_t size;
    uint8_t shift;
    uint8_t bits;
    keep::Compare compare;
};

Shape ShapeOf(const keep::Member& m)
{
    return Shape{m.size, m.shift, m.bits, m.compare};
}

uint64_t Word(const unsigned char* at, uint16_t size)
{
    uint64_t w = 0;
    std::memcpy(&w, at, size < sizeof w ? size : sizeof w);
    return w;
}

uint64_t Mask(const Shape& s)
{
    return s.bits >= 64 ? ~uint64_t(0) : ((uint64_t(1) << s.bits) - 1) << s.shift;
}

// Whether the member holds the same value at a and at b.
bool Same(const Shape& s, const unsigned char* a, const unsigned char* b)
{
    if (s.bits)
        return (Word(a, s.size) & Mask(s)) == (Word(b, s.size) & Mask(s));
    switch (s.compare) {
    case keep::Compare::Text:
    case keep::Compare::Zero: {
        // As a writer takes a text field (paramio::FieldText): up to its
        // first zero, without a character its end cuts short; a password
        // up to its first zero.
        const auto* ta = reinterpret_cast<const char*>(a);
        const auto* tb = reinterpret_cast<const char*>(b);
        std::size_t la = strnlen(ta, s.size), lb = strnlen(tb, s.size);
        if (s.compare == keep::Compare::Text) {
            la = paramio::Utf8Boundary(ta, la);
            lb = paramio::Utf8Boundary(tb, lb);
        }
        return la == lb && std::memcmp(a, b, la) == 0;
    }
    case keep::Compare::Float:
    case keep::Compare::Percent: {
        float x, y;
        std::memcpy(&x, a, sizeof x);
        std::memcpy(&y, b, sizeof y);
        if (s.compare == keep::Compare::Percent) {
            x /= 100;
            y /= 100;
        }
        return std::memcmp(&x, &y, sizeof x) == 0 || paramio::F(x) == paramio::F(y);
    }
    default:
        break;
    }
    switch (s.size) {
    case 1:
        return *a == *b;
    case 2: {
        uint16_t x, y;
        std::memcpy(&x, a, 2);
        std::memcpy(&y, b, 2);
        return x == y;
    }
    case 4: {
        uint32_t x, y;
        std::memcpy(&x, a, 4);
        std::memcpy(&y, b, 4);
        return x == y;
    }
    case 8: {
        uint64_t x, y;
        std::memcpy(&x, a, 8);
        std::memcpy(&y, b, 8);
        return x == y;
    }
    default:
        return std::memcmp(a, b, s.size) == 0;
    }
}

// The member's value at `from` copied to `to`.
void CopyMember(const Shape& s, unsigned char* to, const unsigned char* from)
{
    if (s.bits) {
        const uint64_t mask = Mask(s);
        const uint64_t w = (Word(to, s.size) & ~mask) | (Word(from, s.size) & mask);
        std::memcpy(to, &w, s.size < sizeof w ? s.size : sizeof w);
        return;
    }
    std::memcpy(to, from, s.size);
}

// Where a member stands in a record at base of size bytes; false when it
// is not inside it.
bool OffsetIn(const void* base, std::size_t size, const keep::Member& m, uint32_t& offset)
{
    const auto b = reinterpret_cast<std::uintptr_t>(base);
    const auto at = reinterpret_cast<std::uintptr_t>(m.at);
    if (!base || !m.at || m.size == 0 || at < b || at - b > size || size - (at - b) < m.size)
        return false;
    offset = static_cast<uint32_t>(at - b);
    return true;
}

// --- The record packed: runs of zero bytes left out ---------------------------

void PutCount(std::string& out, std::size_t n)
{
    do {
        unsigned char b = n & 0x7F;
        n >>= 7;
        if (n)
            b |= 0x80;
        out += static_cast<char>(b);
    } while (n);
}

std::size_t GetCount(const std::string& in, std::size_t& at)
{
    std::size_t n = 0;
    for (int shift = 0; at < in.size(); shift += 7) {
        const auto b = static_cast<unsigned char>(in[at++]);
        n |= std::size_t(b & 0x7F) << shift;
        if (!(b & 0x80))
            break;
    }
    return n;
}

uint64_t Load8(const unsigned char* at)
{
    uint64_t w;
    std::memcpy(&w, at, 8);
    return w;
}

// The zero bytes of w: bit 7 of each byte that is zero, no other bit.
uint64_t ZeroBytes(uint64_t w)
{
    const uint64_t low7 = 0x7F7F7F7F7F7F7F7Full;
    return ~(((w & low7) + low7) | w | low7);
}

std::string Pack(const unsigned char* record, std::size_t size)
{
    // Made in the thread's scratch, then copied at its own size.
    thread_local std::string tOut;
    std::string& out = tOut;
    out.clear();
    std::size_t i = 0;
    while (i < size) {
        std::size_t zeros = 0;
        while (i + zeros + 8 <= size && Load8(record + i + zeros) == 0)
            zeros += 8;
        while (i + zeros < size && record[i + zeros] == 0)
            ++zeros;
        i += zeros;
        std::size_t bytes = 0;
        // A run of bytes ends at four zero bytes in a row.
        while (i + bytes < size) {
            std::size_t at = i + bytes;
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
            // Eight bytes at a time (byte k of the word at bits 8k to 8k + 7).
            if (at + 8 <= size) {
                const uint64_t zero = ZeroBytes(Load8(record + at));
                // The first of four zero bytes in a row inside the word.
                const uint64_t four = zero & (zero >> 8) & (zero >> 16) & (zero >> 24);
                if (four) {
                    bytes = at + std::size_t(__builtin_ctzll(four)) / 8 - i;
                    break;
                }
                // Else such a row can start only in the zero bytes that end
                // the word (fewer than four), going on into the next.
                const uint64_t nonzero = ~zero & 0x8080808080808080ull;
                const std::size_t tail = std::size_t(__builtin_clzll(nonzero)) / 8;
                if (tail && at + 8 - tail + 4 <= size
                    && std::memcmp(record + at + 8 - tail, "\0\0\0\0", 4) == 0) {
                    bytes = at + 8 - tail - i;
                    break;
                }
                bytes += 8;
                continue;
            }
#endif
            if (record[at] == 0 && at + 4 <= size
                && std::memcmp(record + at, "\0\0\0\0", 4) == 0)
                break;
            ++bytes;
        }
        PutCount(out, zeros);
        PutCount(out, bytes);
        out.append(reinterpret_cast<const char*>(record + i), bytes);
        i += bytes;
    }
    std::string packed(out);
    explicit_bzero(&out[0], out.size());
    return packed;
}

void Unpack(const std::string& packed, unsigned char* record, std::size_t size)
{
    std::memset(record, 0, size);
    std::size_t at = 0, i = 0;
    while (at < packed.size() && i <= size) {
        i += GetCount(packed, at);
        const std::size_t bytes = GetCount(packed, at);
        if (i + bytes > size || at + bytes > packed.size())
            break;
        std::memcpy(record + i, packed.data() + at, bytes);
        at += bytes;
        i += bytes;
    }
}

bool Before(const KeptRead::Text& a, uint32_t offset, uint16_t sub)
{
    return a.offset < offset || (a.offset == offset && a.sub < sub);
}

}  // namespace

// ---------------------------------------------------------------------------
// Reading

struct ReadScope::Note
{
    uint32_t offset;
    uint16_t sub;
    Shape shape;
    uint32_t at;       // the text in the pool
    uint32_t length;
    uint32_t held;     // the member's bytes when the text was stored, in held
    uint64_t word;     // or here, for a member of up to 8 bytes
};

struct ReadScope::State
{
    const unsigned char* base;
    std::size_t size;
    std::vector<Note> notes;
    std::string pool;
    std::string held;
    bool stated = false;
};

namespace {
thread_local ReadScope::State* tRead = nullptr;
thread_local WriteScope::State* tWrite = nullptr;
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
}  // namespace

ReadScope::ReadScope(const void* record, std::size_t size) : m_outer(nullptr)
{
    if (tSpareRead) {
        m_state = std::move(tSpareRead);
        m_state->base = static_cast<const unsigned char*>(record);
        m_state->size = size;
        m_state->stated = false;
    } else {
        m_state.reset(new State{static_cast<const unsigned char*>(record), size, {}, {}, {}});
    }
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
                   + m_state->held.capacity() <= kSpareReadBytes)
        tSpareRead = std::move(m_state);
}

std::shared_ptr<KeptRead> ReadScope::Kept()
{
    State& s = *m_state;
    std::vector<KeptRead::Text> texts;
    texts.reserve(s.notes.size());
    for (const Note& n : s.notes) {
        // A member that a later step of the read changed (another element
        // of the channel without that attribute, a hook) no longer holds
        // what this text gave.
        const auto* held = n.shape.size <= sizeof n.word
                               ? reinterpret_cast<const unsigned char*>(&n.word)
                               : reinterpret_cast<const unsigned char*>(s.held.data()) + n.held;
        if (!Same(n.shape, s.base + n.offset, held))
            continue;
        texts.push_back(KeptRead::Text{n.offset, n.sub, n.at, n.length});
    }
    // By member; of texts stored into one member the last (the one whose
    // value the member holds).
    // (A later text stands later in the pool: "at" orders texts of one
    // member as the read stored them.)
    const auto order = [](const KeptRead::Text& a, const KeptRead::Text& b) {
        return a.offset != b.offset ? a.offset < b.offset
                                    : a.sub != b.sub ? a.sub < b.sub : a.at < b.at;
    };
    // A read notes its members in a few runs of ascending places (the
    // element's fields, then each list a hook reads): the runs are merged.
    auto sorted = std::is_sorted_until(texts.begin(), texts.end(), order);
    if (sorted != texts.end()) {
        std::vector<KeptRead::Text> merged;
        merged.reserve(texts.size());
        while (sorted != texts.end()) {
            const auto run = std::is_sorted_until(sorted, texts.end(), order);
            merged.clear();
            std::merge(texts.begin(), sorted, sorted, run, std::back_inserter(merged), order);
            std::copy(merged.begin(), merged.end(), texts.begin());
            sorted = run;
        }
    }
    std::size_t n = 0;
    for (std::size_t i = 0; i < texts.size(); ++i) {
        if (i + 1 < texts.size() && texts[i + 1].offset == texts[i].offset
            && texts[i + 1].sub == texts[i].sub)
            continue;
        texts[n++] = texts[i];
    }
    texts.resize(n);
    // The texts kept at their own size (the read reserved room for more).
    KeptRead::Pool pool(new std::string(s.pool.data(), s.pool.size()), WipePool);
    texts.shrink_to_fit();
    auto kept = std::make_shared<KeptRead>(s.base, s.size, std::move(pool), std::move(texts));
    kept->m_stated = s.stated || !kept->m_texts.empty();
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
    ReadScope::State* s = tRead;
    uint32_t offset = 0;
    if (s && OffsetIn(s->base, s->size, member, offset))
        s->stated = true;
}

void keep::Note(const Member& member, std::string_view text)
{
    ReadScope::State* s = tRead;
    uint32_t offset = 0;
    if (!s || !OffsetIn(s->base, s->size, member, offset))
        return;
    const auto at = static_cast<uint32_t>(s->pool.size());
    s->pool.append(text.data(), text.size());
    ReadScope::Note n{offset, member.sub, ShapeOf(member), at,
                      static_cast<uint32_t>(text.size()), 0, 0};
    if (member.size <= sizeof n.word) {
        std::memcpy(&n.word, s->base + offset, member.size);
    } else {
        n.held = static_cast<uint32_t>(s->held.size());
        s->held.append(reinterpret_cast<const char*>(s->base) + offset, member.size);
    }
    s->notes.push_back(n);
}

// ---------------------------------------------------------------------------
// What a read kept

KeptRead::KeptRead(const unsigned char* record, std::size_t size, Pool pool,
                   std::vector<Text> texts)
    : m_packed(Pack(record, size)), m_size(size), m_pool(std::move(pool)),
      m_texts(std::move(texts))
{
}

KeptRead::~KeptRead()
{
    // The record may hold passwords (the pool wipes itself).
    WipeText(m_packed);
}

std::vector<unsigned char> KeptRead::Record() const
{
    std::vector<unsigned char> record(m_size, 0);
    Unpack(m_packed, record.data(), m_size);
    return record;
}

bool KeptRead::Find(uint32_t offset, uint16_t sub, std::string_view& text) const
{
    const auto it = std::lower_bound(
        m_texts.begin(), m_texts.end(), std::make_pair(offset, sub),
        [](const Text& t, const std::pair<uint32_t, uint16_t>& k) {
            return Before(t, k.first, k.second);
        });
    if (it == m_texts.end() || it->offset != offset || it->sub != sub || !m_pool)
        return false;
    text = std::string_view(*m_pool).substr(it->at, it->length);
    return true;
}

bool KeptRead::Find(uint32_t offset, uint16_t sub, std::string_view& text,
                    std::size_t& cursor) const
{
    if (!m_pool)
        return false;
    // The writes ask in the order the texts stand, mostly: the place after
    // the text found last answers without a search, a hit or a miss.
    auto at = m_texts.begin();
    if (cursor <= m_texts.size()
        && (cursor == 0 || Before(m_texts[cursor - 1], offset, sub))
        && (cursor == m_texts.size() || !Before(m_texts[cursor], offset, sub))) {
        at = m_texts.begin() + long(cursor);
    } else {
        at = std::lower_bound(m_texts.begin(), m_texts.end(), std::make_pair(offset, sub),
                              [](const Text& t, const std::pair<uint32_t, uint16_t>& k) {
                                  return Before(t, k.first, k.second);
                              });
    }
    cursor = std::size_t(at - m_texts.begin());
    if (at == m_texts.end() || at->offset != offset || at->sub != sub)
        return false;
    text = std::string_view(*m_pool).substr(at->at, at->length);
    ++cursor;
    return true;
}

bool KeptRead::Known(uint32_t offset, uint16_t sub) const
{
    return std::binary_search(m_known.begin(), m_known.end(), std::make_pair(offset, sub));
}

std::size_t KeptRead::Footprint() const
{
    // The pool is shared by the reads a write left; each counts it.
    return sizeof(*this) + m_packed.capacity() + m_texts.capacity() * sizeof(Text)
           + m_known.capacity() * sizeof(m_known[0]) + (m_pool ? m_pool->capacity() : 0);
}

// ---------------------------------------------------------------------------
// Writing

namespace {

// A list entry or an optional part being written.
struct Frame
{
    std::size_t outLength;
    std::size_t sentLength;
    bool changed;
    bool plain;   // written as the codec writes it: no camera texts
    bool keyed;   // an entry the camera names by a key: its texts value by value
    bool part;    // a part left out when nothing of it changed
};

}  // namespace

struct WriteScope::State
{
    const KeptRead* kept = nullptr;
    const unsigned char* base = nullptr;
    std::size_t size = 0;
    bool unstated = false;
    std::vector<Written> sent;
    std::vector<Frame> frames;
    std::size_t cursor = 0;   // the kept text after the one taken last
    // The record the read gave, unpacked.
    std::vector<unsigned char> keptRecord;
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
               && (Clear(offset, m.size)
                   || Same(ShapeOf(m), base + offset, keptRecord.data() + offset));
    }
};

namespace {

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

}  // namespace

WriteScope::WriteScope(const KeptRead* kept, const void* record, std::size_t size,
                       bool unstated)
    : m_outer(nullptr)
{
    if (tSpareWrite)
        m_state = std::move(tSpareWrite);
    else
        m_state.reset(new State);
    State& s = *m_state;
    s.kept = kept && kept->Size() == size ? kept : nullptr;
    s.base = static_cast<const unsigned char*>(record);
    s.size = size;
    s.unstated = false;
    s.cursor = 0;
    if (s.kept) {
        s.keptRecord.resize(size);
        Unpack(s.kept->m_packed, s.keptRecord.data(), size);
        MarkDirty(s.base, s.keptRecord.data(), size, s.dirty);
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
    s.sent.clear();
    s.frames.clear();
    s.kept = nullptr;
    if (!tSpareWrite
        && s.keptRecord.capacity() + s.dirty.capacity() * sizeof(uint64_t)
                   + s.sent.capacity() * sizeof(Written) + s.frames.capacity() * sizeof(Frame)
               <= kSpareWriteBytes)
        tSpareWrite = std::move(m_state);
}

std::vector<WriteScope::Written> WriteScope::Sent()
{
    return std::move(m_state->sent);
}

std::shared_ptr<KeptRead> WriteScope::After(const KeptRead& kept, const void* record,
                                            const std::vector<Written>& sent)
{
    std::vector<unsigned char> now = kept.Record();
    const auto* from = static_cast<const unsigned char*>(record);
    std::vector<KeptRead::Text> texts;
    texts.reserve(kept.m_texts.size());
    for (const Written& w : sent)
        if (w.offset + w.size <= now.size())
            CopyMember(Shape{w.size, w.shift, w.bits, keep::Compare::Bytes}, now.data() + w.offset,
                       from + w.offset);
    // What went as the codec wrote it is the camera's now, also where it
    // sent no text of its own (a password set by the caller).
    std::vector<std::pair<uint32_t, uint16_t>> replaced;
    for (const Written& w : sent)
        if (!w.camera)
            replaced.emplace_back(w.offset, w.sub);
    std::sort(replaced.begin(), replaced.end());
    replaced.erase(std::unique(replaced.begin(), replaced.end()), replaced.end());
    auto r = replaced.begin();
    for (const KeptRead::Text& t : kept.m_texts) {
        while (r != replaced.end()
               && (r->first < t.offset || (r->first == t.offset && r->second < t.sub)))
            ++r;
        if (r != replaced.end() && r->first == t.offset && r->second == t.sub)
            continue;
        texts.push_back(t);
    }
    auto after = std::make_shared<KeptRead>(now.data(), now.size(), kept.m_pool, std::move(texts));
    WipeBytes(now);
    after->m_stated = kept.m_stated;
    after->m_known.reserve(kept.m_known.size() + replaced.size());
    std::merge(kept.m_known.begin(), kept.m_known.end(), replaced.begin(), replaced.end(),
               std::back_inserter(after->m_known));
    after->m_known.erase(std::unique(after->m_known.begin(), after->m_known.end()),
                         after->m_known.end());
    return after;
}

namespace {

bool Plain(const WriteScope::State& s)
{
    return !s.frames.empty() && s.frames.back().plain;
}

}  // namespace

namespace {

// The bytes a text may hold to go as it is: letters, digits and
// ". : - + _ /".
struct PlainBytes
{
    bool is[256] = {};
    constexpr PlainBytes()
    {
        for (int c = 0; c < 256; ++c)
            is[c] = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')
                    || c == '.' || c == ':' || c == '-' || c == '+' || c == '_' || c == '/';
    }
};
constexpr PlainBytes kPlainByte;

// A camera's text escaped as the codec escapes: most texts (numbers) need
// nothing and are copied as they are.
// Whether a text goes as it is: letters, digits and ". : - + _ /" alone.
bool AsIs(std::string_view text)
{
    for (char c : text)
        if (!kPlainByte.is[static_cast<unsigned char>(c)])
            return false;
    return true;
}

void Escaped(std::string_view text, keep::Escape escape, std::string& out)
{
    if (AsIs(text)) {
        out.clear();
        out.append(text.data(), text.size());
        return;
    }
    std::string decoded(text);
    if (escape == keep::Escape::Name) {
        out = XmlEscape(decoded);
        out.resize(paramio::Utf8Boundary(out.data(), out.size()));
    } else {
        out = paramio::EscapeText(decoded);
    }
    WipeText(decoded);
}

}  // namespace

bool keep::Camera(const Member& member, std::string& out, Escape escape)
{
    WriteScope::State* s = tWrite;
    uint32_t offset = 0;
    if (!s || !OffsetIn(s->base, s->size, member, offset))
        return false;
    const bool changed = !s->AsRead(member, offset);
    if (changed && !s->frames.empty())
        s->frames.back().changed = true;
    std::string_view camera;
    const bool held = !changed && s->kept->Find(offset, member.sub, camera, s->cursor);
    if (held && !Plain(*s)) {
        // The camera holds it as it is: nothing to note for After.
        Escaped(camera, escape, out);
        return true;
    }
    // The codec's text goes. After a taken write the camera holds it: a
    // value the caller changed, or one whose own text an entry written
    // anew replaced. (A value as read without a text of the camera's is
    // one the camera wrote as the codec does, or never sent.)
    if (changed || held)
        s->sent.push_back(WriteScope::Written{offset, member.size, member.sub, member.shift,
                                              member.bits, false});
    return false;
}

uint32_t keep::Cameras(const Member& member, int count, std::string_view* out,
                       std::string* scratch, Escape escape)
{
    WriteScope::State* s = tWrite;
    uint32_t offset = 0;
    if (count <= 0 || count > 32 || !s || !OffsetIn(s->base, s->size, member, offset))
        return 0;
    const int first = member.sub;
    if (!s->AsRead(member, offset)) {
        // Changed: every value goes as the codec writes it (see Camera).
        if (!s->frames.empty())
            s->frames.back().changed = true;
        for (int i = 0; i < count; ++i)
            s->sent.push_back(WriteScope::Written{offset, member.size, uint16_t(first + i),
                                                  member.shift, member.bits, false});
        return 0;
    }
    const KeptRead& kept = *s->kept;
    if (!kept.m_pool)
        return 0;
    // The member's texts stand one after the other, by sub: from the first
    // at or after (offset, first), those below first + count are the
    // values that have one.
    const std::vector<KeptRead::Text>& texts = kept.m_texts;
    std::size_t at = s->cursor;
    if (!(at <= texts.size() && (at == 0 || Before(texts[at - 1], offset, uint16_t(first)))
          && (at == texts.size() || !Before(texts[at], offset, uint16_t(first)))))
        at = std::size_t(std::lower_bound(texts.begin(), texts.end(),
                                          std::make_pair(offset, uint16_t(first)),
                                          [](const KeptRead::Text& t,
                                             const std::pair<uint32_t, uint16_t>& k) {
                                              return Before(t, k.first, k.second);
                                          })
                         - texts.begin());
    const bool plain = Plain(*s);
    const std::string_view pool(*kept.m_pool);
    uint32_t held = 0;
    for (; at < texts.size() && texts[at].offset == offset && texts[at].sub < first + count;
         ++at) {
        const KeptRead::Text& t = texts[at];
        if (plain) {
            // An entry written anew: the codec's text replaces the camera's.
            s->sent.push_back(WriteScope::Written{offset, member.size, t.sub, member.shift,
                                                  member.bits, false});
            continue;
        }
        const int i = t.sub - first;
        out[i] = pool.substr(t.at, t.length);
        if (!AsIs(out[i])) {
            Escaped(out[i], escape, scratch[i]);
            out[i] = scratch[i];
        }
        held |= uint32_t(1) << i;
    }
    s->cursor = at;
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
    WriteScope::State* s = tWrite;
    uint32_t offset = 0;
    std::string_view camera;
    if (s && s->kept && OffsetIn(s->base, s->size, member, offset) && s->AsRead(member, offset)
        && !s->kept->Find(offset, member.sub, camera) && !s->kept->Known(offset, member.sub)) {
        WipeText(value);
        return false;   // never sent, never typed: the camera keeps its own
    }
    std::string own = std::move(value);
    value = Value(member, own);
    WipeText(own);
    return true;
}

void keep::EntryBegin(std::string& out, bool keyed)
{
    WriteScope::State* s = tWrite;
    if (!s)
        return;
    s->frames.push_back(Frame{out.size(), s->sent.size(), false, Plain(*s), keyed, false});
}

bool keep::EntryEnd(std::string& out)
{
    WriteScope::State* s = tWrite;
    if (!s || s->frames.empty())
        return false;
    const Frame f = s->frames.back();
    s->frames.pop_back();
    if (f.changed && !s->frames.empty())
        s->frames.back().changed = true;
    if (!f.changed || f.plain || f.keyed)
        return false;
    // An entry edited in any value goes as the codec writes it, whole.
    out.resize(f.outLength);
    s->sent.resize(f.sentLength);
    s->frames.push_back(Frame{out.size(), s->sent.size(), false, true, false, false});
    return true;
}

void keep::PartBegin(std::string& out)
{
    WriteScope::State* s = tWrite;
    if (!s || !s->unstated)
        return;
    s->frames.push_back(Frame{out.size(), s->sent.size(), false, Plain(*s), false, true});
}

void keep::PartEnd(std::string& out)
{
    WriteScope::State* s = tWrite;
    if (!s || !s->unstated || s->frames.empty())
        return;
    const Frame f = s->frames.back();
    s->frames.pop_back();
    if (f.changed) {
        if (!s->frames.empty())
            s->frames.back().changed = true;
        return;
    }
    // The camera stated nothing of it and the caller changed nothing.
    out.resize(f.outLength);
    s->sent.resize(f.sentLength);
}

}  // namespace NETSDK
