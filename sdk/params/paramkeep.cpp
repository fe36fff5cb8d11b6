// The keep (paramkeep.h): what a good read kept, the record's members as
// the keep compares them, and the record packed. The read side is in
// paramkeep_read.cpp, the write side in paramkeep_write.cpp.
#include "sdk/params/paramkeep.h"

#include "sdk/params/paramio.h"
#include "sdk/params/paramkeep_record.h"

#include <algorithm>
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

namespace keeprecord {

namespace {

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

}  // namespace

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
    case keep::Compare::Millis: {
        uint32_t x = 0, y = 0;
        std::memcpy(&x, a, s.size < sizeof x ? s.size : sizeof x);
        std::memcpy(&y, b, s.size < sizeof y ? s.size : sizeof y);
        return uint32_t(x * 1000u) == uint32_t(y * 1000u);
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

}  // namespace keeprecord

using namespace keeprecord;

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

}  // namespace NETSDK
