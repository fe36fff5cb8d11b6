#include "sdk/params/paramkeep.h"

#include "sdk/params/paramio.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <map>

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
bool Scan(const std::string& doc, std::vector<Item>& items)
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

KeptValues KeptValues::Of(const std::string& reply, const std::string& written)
{
    KeptValues kept;
    std::vector<Item> read, write;
    if (!Scan(reply, read) || !Scan(written, write))
        return kept;
    std::map<std::pair<std::string, std::string>, const Item*> byPlace;
    for (const Item& r : read)
        byPlace.emplace(std::make_pair(r.place, r.name), &r);
    for (const Item& w : write) {
        const auto it = byPlace.find({w.place, w.name});
        if (it == byPlace.end())
            continue;
        const std::string camera = Decode(reply.substr(it->second->begin, it->second->length));
        const std::string record = Decode(written.substr(w.begin, w.length));
        const bool sendable = Sendable(camera);
        if (camera == record && sendable)
            continue;
        Value v;
        v.place = w.place;
        v.name = w.name;
        v.read = paramio::EscapeText(camera);
        v.written = record;
        v.unsendable = !sendable;
        kept.m_values.push_back(std::move(v));
    }
    return kept;
}

int KeptValues::Restore(std::string& document) const
{
    if (m_values.empty())
        return 0;
    std::vector<Item> items;
    if (!Scan(document, items))
        return 0;
    struct Edit
    {
        std::size_t begin, length;
        std::string text;
    };
    std::vector<Edit> edits;
    for (const Item& item : items) {
        for (const Value& v : m_values) {
            if (v.place != item.place || v.name != item.name)
                continue;
            if (Decode(document.substr(item.begin, item.length)) != v.written)
                break;   // edited: the document's value goes
            if (!v.unsendable)
                edits.push_back({item.begin, item.length, v.read});
            else if (item.attrBegin != std::string::npos)
                edits.push_back({item.attrBegin, item.attrEnd - item.attrBegin, std::string()});
            break;
        }
    }
    // From the end, so that the places before stay where they are.
    std::sort(edits.begin(), edits.end(),
              [](const Edit& a, const Edit& b) { return a.begin > b.begin; });
    for (const Edit& e : edits)
        document.replace(e.begin, e.length, e.text);
    return int(edits.size());
}

}  // namespace NETSDK
