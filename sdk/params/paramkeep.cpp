#include "sdk/params/paramkeep.h"

#include "sdk/params/baseparam.h"
#include "sdk/params/paramio.h"

#include "core_base/chxml.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <map>
#include <set>

namespace NETSDK {

namespace {

// One value of a document: an attribute, or an element's own text.
struct Item
{
    std::string place;
    std::string name;
    std::size_t begin;   // the value's bytes in the document, as they stand
    std::size_t length;
    std::size_t attrBegin;  // the attribute with its leading blank (attributes only)
    std::size_t attrEnd;
};

// The attributes that tell like elements apart (as a camera merges a
// written element into the one it holds).
const char* const kIdentifying[] = {"ch", "id", "stream", "streamid", "profile"};

bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

bool IsNameEnd(char c)
{
    return IsBlank(c) || c == '=' || c == '>' || c == '/' || c == '\0';
}

struct Frame
{
    std::string place;
    std::map<std::string, int> ranks;   // like children seen so far
    int texts = 0;
};

// The values of a document, in document order; false when it is not a
// document this reader can take apart (every one the codecs write is).
bool Scan(const std::string& doc, std::vector<Item>& items,
          std::map<std::string, std::size_t>* places = nullptr)
{
    items.clear();
    std::vector<Frame> stack(1);
    const std::size_t n = doc.size();
    std::size_t i = 0;
    bool sawRoot = false;
    while (i < n) {
        if (doc[i] != '<') {
            const std::size_t end = std::min(doc.find('<', i), n);
            if (stack.size() > 1) {
                bool blank = true;
                for (std::size_t k = i; k < end && blank; ++k)
                    blank = IsBlank(doc[k]);
                if (!blank) {
                    Frame& top = stack.back();
                    items.push_back({top.place, "#text" + std::to_string(top.texts++), i, end - i,
                                     std::string::npos, std::string::npos});
                }
            }
            i = end;
            continue;
        }
        if (doc.compare(i, 4, "<!--") == 0) {
            const std::size_t end = doc.find("-->", i + 4);
            if (end == std::string::npos)
                return false;
            i = end + 3;
            continue;
        }
        if (doc.compare(i, 9, "<![CDATA[") == 0) {
            const std::size_t end = doc.find("]]>", i + 9);
            if (end == std::string::npos)
                return false;
            i = end + 3;
            continue;
        }
        if (doc.compare(i, 2, "<?") == 0) {
            const std::size_t end = doc.find("?>", i + 2);
            if (end == std::string::npos)
                return false;
            i = end + 2;
            continue;
        }
        if (doc.compare(i, 2, "<!") == 0) {
            const std::size_t end = doc.find('>', i + 2);
            if (end == std::string::npos)
                return false;
            i = end + 1;
            continue;
        }
        if (doc.compare(i, 2, "</") == 0) {
            const std::size_t end = doc.find('>', i + 2);
            if (end == std::string::npos || stack.size() < 2)
                return false;
            stack.pop_back();
            i = end + 1;
            continue;
        }
        // A start tag: its name, then its attributes.
        std::size_t k = i + 1;
        while (k < n && !IsNameEnd(doc[k]))
            ++k;
        const std::string name = doc.substr(i + 1, k - i - 1);
        if (name.empty())
            return false;
        struct Attr
        {
            std::string name;
            std::size_t begin, length, attrBegin, attrEnd;
        };
        std::vector<Attr> attrs;
        bool closed = false;
        for (;;) {
            const std::size_t blankAt = k;
            while (k < n && IsBlank(doc[k]))
                ++k;
            if (k >= n)
                return false;
            if (doc[k] == '>') {
                ++k;
                break;
            }
            if (doc[k] == '/') {
                if (k + 1 >= n || doc[k + 1] != '>')
                    return false;
                k += 2;
                closed = true;
                break;
            }
            const std::size_t nameAt = k;
            while (k < n && !IsNameEnd(doc[k]))
                ++k;
            const std::string attr = doc.substr(nameAt, k - nameAt);
            while (k < n && IsBlank(doc[k]))
                ++k;
            if (attr.empty() || k >= n || doc[k] != '=')
                return false;
            ++k;
            while (k < n && IsBlank(doc[k]))
                ++k;
            if (k >= n || (doc[k] != '\'' && doc[k] != '"'))
                return false;
            const char quote = doc[k];
            const std::size_t valueAt = k + 1;
            const std::size_t end = doc.find(quote, valueAt);
            if (end == std::string::npos)
                return false;
            attrs.push_back({attr, valueAt, end - valueAt, blankAt, end + 1});
            k = end + 1;
        }
        if (stack.size() == 1) {
            if (sawRoot)
                return false;   // a second root
            sawRoot = true;
        }
        std::string segment = name + "[";
        for (const char* id : kIdentifying)
            for (const Attr& a : attrs)
                if (a.name == id)
                    segment += a.name + "=" + KeptValues::Decode(doc.substr(a.begin, a.length)) + ";";
        segment += "]";
        Frame& parent = stack.back();
        const std::string place =
            parent.place + "/" + segment + "#" + std::to_string(parent.ranks[segment]++);
        for (const Attr& a : attrs)
            items.push_back({place, a.name, a.begin, a.length, a.attrBegin, a.attrEnd});
        if (places)
            places->emplace(place, i + 1 + name.size());   // where an attribute may go in
        if (!closed) {
            Frame f;
            f.place = place;
            stack.push_back(std::move(f));
        }
        i = k;
    }
    return sawRoot && stack.size() == 1;
}

// Whether XML 1.0 can carry every character of text (as a reference where
// it cannot stand as it is): only tab, line feed and carriage return of the
// control characters.
bool Sendable(const std::string& text)
{
    for (char c : text) {
        const auto b = static_cast<unsigned char>(c);
        if (b < 0x20 && b != '\t' && b != '\n' && b != '\r')
            return false;
    }
    return true;
}

void AppendUtf8(std::string& out, unsigned long cp)
{
    if (cp < 0x80) {
        out += char(cp);
    } else if (cp < 0x800) {
        out += char(0xC0 | (cp >> 6));
        out += char(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += char(0xE0 | (cp >> 12));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    } else {
        out += char(0xF0 | (cp >> 18));
        out += char(0x80 | ((cp >> 12) & 0x3F));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    }
}

}  // namespace

std::string KeptValues::Decode(const std::string& text)
{
    static const struct
    {
        const char* entity;
        char c;
    } named[] = {{"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'}, {"&apos;", '\''}, {"&quot;", '"'}};
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        if (text[i] != '&') {
            out += text[i++];
            continue;
        }
        bool done = false;
        for (const auto& e : named) {
            const std::size_t len = std::strlen(e.entity);
            if (text.compare(i, len, e.entity) == 0) {
                out += e.c;
                i += len;
                done = true;
                break;
            }
        }
        if (!done && text.compare(i, 2, "&#") == 0) {
            const std::size_t end = text.find(';', i + 2);
            if (end != std::string::npos && end - i <= 10) {
                const bool hex = text[i + 2] == 'x' || text[i + 2] == 'X';
                const std::string digits = text.substr(i + (hex ? 3 : 2), end - i - (hex ? 3 : 2));
                char* stop = nullptr;
                const unsigned long cp = std::strtoul(digits.c_str(), &stop, hex ? 16 : 10);
                if (!digits.empty() && stop && *stop == '\0' && cp > 0 && cp <= 0x10FFFF) {
                    AppendUtf8(out, cp);
                    i = end + 1;
                    done = true;
                }
            }
        }
        if (!done)
            out += text[i++];
    }
    return out;
}

bool KeptValues::Values(const std::string& document, std::map<std::string, std::string>& values)
{
    values.clear();
    std::vector<Item> items;
    if (!Scan(document, items))
        return false;
    for (const Item& item : items)
        values[item.place + "@" + item.name] = Decode(document.substr(item.begin, item.length));
    return true;
}

bool KeptValues::IsSecret(const std::string& name)
{
    for (const char* secret : {"pwd", "psw", "oldpwd", "newpwd", "password"})
        if (name == secret)
            return true;
    return false;
}

bool KeptValues::Bits::Holds(const unsigned char* record) const
{
    for (std::size_t i = 0; i < mask.size(); ++i)
        if ((record[offset + i] & mask[i]) != value[i])
            return false;
    return true;
}

void KeptValues::Bits::Flip(unsigned char* record) const
{
    for (std::size_t i = 0; i < mask.size(); ++i)
        record[offset + i] ^= mask[i];
}

namespace {

// Overwrites a copy of a reply (it may hold password fields) before its
// memory is released.
void Wipe(std::string& text)
{
    volatile char* p = text.empty() ? nullptr : &text[0];
    for (std::size_t i = 0; i < text.size(); ++i)
        p[i] = 0;
    text.clear();
}

struct WipeOnExit
{
    std::string& text;
    ~WipeOnExit() { Wipe(text); }
};

// Probes a field of any kind takes as another value: small numbers, an
// address, milliseconds a field holds as seconds, hardware addresses.
const char* const kProbes[] = {"1", "2", "10.1.2.3", "7000", "123456", "02-03-04-05-06-07",
                               "0A-0B-0C-0D-0E-0F"};

bool Identifying(const std::string& name)
{
    for (const char* id : kIdentifying)
        if (name == id)
            return true;
    return false;
}

std::string KeyOf(const Item& item)
{
    return item.place + "@" + item.name;
}

// The codec's write of record, or "" when it refused or threw.
std::string WriteOf(CBaseParam& codec, const unsigned char* record, unsigned long channel,
                    unsigned long id)
{
    std::string out;
    try {
        if (codec.OnXmlSearial(record, out, channel, id) != ZVK_OK)
            out.clear();
    } catch (...) {
        out.clear();
    }
    return out;
}

// Where a document written from a changed record differs from document a
// (its items ia): the one value that changed, by index into ia, or npos.
// A value goes to one place when a's and b's values differ in that one
// place alone, or when the change makes b leave out (or add) one element
// whole, the element at place, which holds an attribute named name in a
// (a weekly segment switched off is not written): that attribute. Any
// other difference, or b no document, gives npos.
std::size_t OnePlace(const std::string& a, const std::vector<Item>& ia, const std::string& b,
                     const std::string& place, const std::string& name)
{
    constexpr std::size_t none = std::string::npos;
    std::vector<Item> ib;
    if (b.empty() || !Scan(b, ib))
        return none;
    if (ib.size() == ia.size()) {
        std::size_t changed = none;
        bool same = true;
        for (std::size_t k = 0; k < ia.size() && same; ++k) {
            if (ia[k].place != ib[k].place || ia[k].name != ib[k].name) {
                same = false;
                break;
            }
            if (a.compare(ia[k].begin, ia[k].length, b, ib[k].begin, ib[k].length) != 0) {
                if (changed != none)
                    return none;
                changed = k;
            }
        }
        if (same)
            return changed;
    }
    if (place.empty())
        return none;
    // The shape changed: only the element at place may have gone or come,
    // and every other value stays as it was.
    std::map<std::string, std::pair<std::size_t, std::size_t>> byKey;   // a's span, b's span
    for (const Item& x : ia)
        byKey[KeyOf(x)].first = std::size_t(&x - ia.data()) + 1;
    for (const Item& y : ib)
        byKey[KeyOf(y)].second = std::size_t(&y - ib.data()) + 1;
    std::size_t at = none;
    for (const auto& kv : byKey) {
        const std::size_t ka = kv.second.first, kb = kv.second.second;
        if (ka && kb) {
            if (a.compare(ia[ka - 1].begin, ia[ka - 1].length, b, ib[kb - 1].begin,
                          ib[kb - 1].length) != 0)
                return none;
            continue;
        }
        const Item& x = ka ? ia[ka - 1] : ib[kb - 1];
        if (x.place != place)
            return none;
        if (ka && x.name == name)
            at = ka - 1;
    }
    if (at == none)
        return none;
    // The whole element went or came, not some of its values.
    for (const Item& x : ia)
        if (x.place == place && byKey[KeyOf(x)].second)
            return none;
    return at;
}

}  // namespace

KeptValues KeptValues::Of(CBaseParam& codec, const std::string& reply, const void* before,
                          const void* read, std::size_t size, unsigned long channel,
                          unsigned long id, bool leaveOut)
{
    KeptValues kept;
    kept.m_ids.push_back(id);
    if (!before || !read || size == 0)
        return kept;
    const auto* initial = static_cast<const unsigned char*>(before);
    const std::vector<unsigned char> record(static_cast<const unsigned char*>(read),
                                            static_cast<const unsigned char*>(read) + size);
    std::vector<Item> items;
    std::map<std::string, std::size_t> elements;   // place -> where an attribute goes in
    TARVIK::CHXml xml;
    if (!Scan(reply, items, &elements) || !xml.LoadFromText(reply.c_str()))
        return kept;
    for (const auto& e : elements)
        kept.m_places.insert(e.first);
    for (const Item& item : items)
        kept.m_replied.insert(KeyOf(item));

    // The ids a write of this record may use: those whose read of the reply
    // fills the same record (a reply of every stream, written one stream at
    // a time).
    for (unsigned long other = 0; other < 8; ++other) {
        if (other == id)
            continue;
        std::vector<unsigned char> again(initial, initial + size);
        if (codec.OnXmlParse(xml, again.data(), channel, other, 0) == ZVK_OK && again == record)
            kept.m_ids.push_back(other);
    }

    // The codec's writes of the record at those ids.
    struct Doc
    {
        unsigned long id;
        std::string text;
        std::vector<Item> items;
    };
    std::vector<Doc> docs;
    for (unsigned long writeId : kept.m_ids) {
        Doc doc{writeId, WriteOf(codec, record.data(), channel, writeId), {}};
        if (doc.text.empty() || !Scan(doc.text, doc.items))
            continue;
        bool same = false;
        for (const Doc& d : docs)
            same = same || d.text == doc.text;
        if (!same)
            docs.push_back(std::move(doc));
    }
    if (docs.empty())
        return kept;
    // Element@attribute names with every value the writes hold under them.
    auto nameOf = [](const Item& item) {
        const std::size_t slash = item.place.rfind('/');
        const std::size_t open = item.place.find('[', slash);
        return item.place.substr(slash + 1, open - slash - 1) + "@" + item.name;
    };
    std::set<std::pair<std::string, std::string>> writtenAs;
    for (const Doc& d : docs)
        for (const Item& w : d.items)
            writtenAs.insert({nameOf(w), Decode(d.text.substr(w.begin, w.length))});

    // Values the record cannot hold: where each goes, by probing.
    int probes = 0;
    for (const Item& r : items) {
        if (Identifying(r.name) || IsSecret(r.name))
            continue;
        const std::string camera = Decode(reply.substr(r.begin, r.length));
        const bool sendable = Sendable(camera);
        // A value the write holds as read under its own name holds it
        // where the value went, or another value of that name is the same
        // (a renumbered segment's day): written as it stands either way.
        if (sendable && writtenAs.count({nameOf(r), camera}))
            continue;
        if (++probes > kMaxProbes)
            break;
        // Where the value goes: the place whose value follows two probes
        // (a value that picks an entry, such as a stream type, moves the
        // entry's values instead and follows none), or the element a probe
        // leaves out whole at the reply's place (a weekly segment's switch).
        const Doc* where = nullptr;
        std::size_t at = 0;
        std::string firstValue;
        int follows = 0;          // probes whose value came out at that place
        bool wentWhole = false;   // a probe left the element out whole
        std::vector<unsigned char> fieldMask(size, 0);
        for (const char* probe : kProbes) {
            std::string changed = reply;
            WipeOnExit wipeChanged{changed};
            changed.replace(r.begin, r.length, probe);
            TARVIK::CHXml other;
            if (!other.LoadFromText(changed.c_str()))
                continue;
            std::vector<unsigned char> alt(initial, initial + size);
            if (codec.OnXmlParse(other, alt.data(), channel, id, 0) != ZVK_OK || alt == record)
                continue;   // the probe reads as the value did, or the value is not read
            bool found = false;
            for (const Doc& d : docs) {
                if (where && &d != where)
                    continue;
                const std::string altDoc = WriteOf(codec, alt.data(), channel, d.id);
                const std::size_t k = OnePlace(d.text, d.items, altDoc, r.place, r.name);
                if (k == std::string::npos || (where && k != at))
                    continue;
                std::vector<Item> altItems;
                Scan(altDoc, altItems);
                if (altItems.size() != d.items.size()) {
                    wentWhole = true;
                } else {
                    const std::string value = altDoc.substr(altItems[k].begin, altItems[k].length);
                    if (follows > 0 && value == firstValue)
                        continue;   // does not follow the probe
                    firstValue = value;
                    ++follows;
                }
                where = &d;
                at = k;
                found = true;
                break;
            }
            if (!found)
                continue;
            for (std::size_t i = 0; i < size; ++i)
                fieldMask[i] |= static_cast<unsigned char>(record[i] ^ alt[i]);
            if (wentWhole || follows >= 2)
                break;
        }
        if (!wentWhole && follows < 2)
            where = nullptr;
        Bits bits;
        if (where) {
            // The field's bits: all that the probes changed.
            std::size_t first = size, last = 0;
            for (std::size_t i = 0; i < size; ++i)
                if (fieldMask[i]) {
                    first = std::min(first, i);
                    last = i;
                }
            bits.offset = first;
            for (std::size_t i = first; i <= last && first < size; ++i) {
                bits.mask.push_back(fieldMask[i]);
                bits.value.push_back(static_cast<unsigned char>(record[i] & fieldMask[i]));
            }
        }
        if (!where)
            continue;   // goes nowhere, or to several places: written as the record holds it
        const Item& w = where->items[at];
        if (IsSecret(w.name) || Identifying(w.name))
            continue;
        const std::string written = Decode(where->text.substr(w.begin, w.length));
        if (sendable && written == camera)
            continue;   // the record holds it
        if (!sendable && w.attrBegin == std::string::npos)
            continue;   // an element's text cannot be left out
        Value v;
        v.kind = sendable ? Kind::Text : Kind::Unsendable;
        v.place = w.place;
        v.name = w.name;
        v.bits = std::move(bits);
        v.read = paramio::EscapeText(camera);
        v.written = written;
        kept.m_values.push_back(std::move(v));
    }

    // What the reply did not carry: an attribute the write holds in an
    // element the reply held without it, whose field the read left as the
    // caller handed it in (a read into a record of zeros and one into a
    // record of ones leave its bits apart; a field the codec sets for a
    // missing attribute, such as a segment's hour, is the codec's value and
    // is written). The field is found as a value's is: the attribute put
    // into the reply's element with a probe, read, and followed into the
    // write.
    if (leaveOut) {
        std::vector<unsigned char> zeros(size, 0x00), ones(size, 0xFF);
        codec.OnXmlParse(xml, zeros.data(), channel, id, 0);
        codec.OnXmlParse(xml, ones.data(), channel, id, 0);
        const Doc& doc = docs.front();
        int lacking = 0;
        for (std::size_t k = 0; k < doc.items.size(); ++k) {
            const Item& w = doc.items[k];
            const auto element = elements.find(w.place);
            if (w.attrBegin == std::string::npos || Identifying(w.name) || IsSecret(w.name)
                || element == elements.end() || kept.m_replied.count(KeyOf(w)))
                continue;
            if (++lacking > kMaxProbes)
                break;
            std::string firstValue;
            int follows = 0;
            std::vector<unsigned char> fieldMask(size, 0);
            for (const char* probe : kProbes) {
                std::string changed = reply;
                WipeOnExit wipeChanged{changed};
                changed.insert(element->second, " " + w.name + "='" + probe + "'");
                TARVIK::CHXml other;
                if (!other.LoadFromText(changed.c_str()))
                    continue;
                std::vector<unsigned char> alt(initial, initial + size);
                if (codec.OnXmlParse(other, alt.data(), channel, id, 0) != ZVK_OK || alt == record)
                    continue;
                const std::string altDoc = WriteOf(codec, alt.data(), channel, doc.id);
                std::vector<Item> altItems;
                if (OnePlace(doc.text, doc.items, altDoc, std::string(), std::string()) != k
                    || !Scan(altDoc, altItems))
                    continue;
                const std::string value = altDoc.substr(altItems[k].begin, altItems[k].length);
                if (follows > 0 && value == firstValue)
                    continue;
                firstValue = value;
                ++follows;
                for (std::size_t i = 0; i < size; ++i)
                    fieldMask[i] |= static_cast<unsigned char>(record[i] ^ alt[i]);
                if (follows >= 2)
                    break;
            }
            if (follows < 2)
                continue;
            // Every bit of the field as the caller handed it in.
            Value v;
            v.kind = Kind::Uncarried;
            v.place = w.place;
            v.name = w.name;
            v.written = Decode(doc.text.substr(w.begin, w.length));
            bool uncarried = true;
            std::size_t first = size, last = 0;
            for (std::size_t i = 0; i < size; ++i) {
                if (!fieldMask[i])
                    continue;
                uncarried = uncarried
                            && (fieldMask[i] & static_cast<unsigned char>(zeros[i] ^ ones[i]))
                                   == fieldMask[i];
                first = std::min(first, i);
                last = i;
            }
            if (!uncarried || first == size)
                continue;
            v.bits.offset = first;
            for (std::size_t i = first; i <= last; ++i) {
                v.bits.mask.push_back(fieldMask[i]);
                v.bits.value.push_back(static_cast<unsigned char>(record[i] & fieldMask[i]));
            }
            kept.m_values.push_back(std::move(v));
        }
    }
    return kept;
}

bool KeptValues::empty() const
{
    for (const Value& v : m_values)
        if (!v.gone)
            return false;
    return true;
}

KeptValues::Outcome KeptValues::Restore(CBaseParam& codec, const void* record, std::size_t size,
                                        unsigned long channel, unsigned long id,
                                        std::string& document) const
{
    Outcome outcome;
    if (m_values.empty() || !record)
        return outcome;
    std::vector<Item> items;
    if (!Scan(document, items))
        return outcome;
    const auto* bytes = static_cast<const unsigned char*>(record);
    struct Edit
    {
        std::size_t begin, length;
        std::string text;
    };
    std::vector<Edit> edits;
    std::set<std::size_t> done;   // items already edited
    auto leaveOut = [&](std::size_t k) {
        const Item& item = items[k];
        // Only an attribute an element of the reply lacked: an element the
        // reply did not hold at all (a schedule, a weekly segment it did
        // not list) goes as the record holds it.
        if (item.attrBegin == std::string::npos || Identifying(item.name)
            || !m_places.count(item.place) || m_replied.count(KeyOf(item))
            || !done.insert(k).second)
            return;
        edits.push_back({item.attrBegin, item.attrEnd - item.attrBegin, std::string()});
        ++outcome.leftOut;
    };
    for (const Value& v : m_values) {
        if (v.bits.offset + v.bits.mask.size() > size)
            continue;
        std::vector<std::size_t> differ;
        const std::size_t index = std::size_t(&v - m_values.data());
        if (v.gone)
            continue;
        if (v.kind != Kind::Uncarried) {
            if (!v.bits.Holds(bytes)) {
                outcome.edited.push_back(index);
                continue;   // edited: the record's value goes
            }
            std::vector<unsigned char> changed(bytes, bytes + size);
            v.bits.Flip(changed.data());
            const std::size_t k = OnePlace(document, items,
                                           WriteOf(codec, changed.data(), channel, id), v.place,
                                           v.name);
            if (k == std::string::npos)
                continue;
            differ.assign(1, k);
            const Item& item = items[k];
            if (Decode(document.substr(item.begin, item.length)) != v.written) {
                outcome.edited.push_back(index);
                continue;   // the field holds another value: the user's
            }
            if (v.kind == Kind::Text) {
                if (!done.insert(differ[0]).second)
                    continue;
                edits.push_back({item.begin, item.length, v.read});
                ++outcome.restored;
            } else if (item.attrBegin != std::string::npos && done.insert(differ[0]).second) {
                edits.push_back({item.attrBegin, item.attrEnd - item.attrBegin, std::string()});
                ++outcome.leftOut;
            }
            continue;
        }
        // An attribute the reply did not carry: left out while its field
        // is as read.
        if (!v.bits.Holds(bytes)) {
            outcome.edited.push_back(index);
            continue;
        }
        std::vector<unsigned char> changed(bytes, bytes + size);
        v.bits.Flip(changed.data());
        const std::size_t k = OnePlace(document, items, WriteOf(codec, changed.data(), channel, id),
                                       std::string(), std::string());
        if (k == std::string::npos || items[k].place != v.place || items[k].name != v.name)
            continue;
        if (Decode(document.substr(items[k].begin, items[k].length)) != v.written) {
            outcome.edited.push_back(index);
            continue;   // the user set it
        }
        leaveOut(k);
    }
    // From the end, so that the places before stay where they are.
    std::sort(edits.begin(), edits.end(),
              [](const Edit& a, const Edit& b) { return a.begin > b.begin; });
    for (const Edit& e : edits)
        document.replace(e.begin, e.length, e.text);
    return outcome;
}

void KeptValues::Forget(const Outcome& sent, const void* record, std::size_t size)
{
    // The camera holds the user's values of the fields sent edited.
    for (std::size_t index : sent.edited)
        if (index < m_values.size())
            m_values[index].gone = true;
}

}  // namespace NETSDK
