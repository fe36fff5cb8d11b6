#include "sdk/params/paramkeep.h"

#include "sdk/params/baseparam.h"

#include "core_base/chstring.h"
#include "core_base/chxml.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <map>

#include <string.h>

namespace NETSDK {

// ---------------------------------------------------------------------------
// Taking a document apart

namespace {

bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

bool IsNameEnd(char c)
{
    return IsBlank(c) || c == '=' || c == '>' || c == '/' || c == '\0';
}

// A name as a camera writes it: an ASCII letter, "_" or ":" first, then
// also digits, "." and "-". A reader may pass over other names in one
// document (its encoding unknown) and refuse them in another (declared
// UTF-8): a reply with such a name is written as the codec writes it.
bool IsXmlName(std::string_view name)
{
    if (name.empty())
        return false;
    for (std::size_t i = 0; i < name.size(); ++i) {
        const auto c = static_cast<unsigned char>(name[i]);
        const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'
                            || c == ':';
        const bool more = (c >= '0' && c <= '9') || c == '.' || c == '-';
        if (!(letter || (i > 0 && more)))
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

std::string XmlSpans::Decode(const std::string& text)
{
    if (text.find('&') == std::string::npos)
        return text;
    static const struct
    {
        const char* entity;
        std::size_t length;
        char c;
    } named[] = {{"&amp;", 5, '&'}, {"&lt;", 4, '<'}, {"&gt;", 4, '>'}, {"&apos;", 6, '\''},
                 {"&quot;", 6, '"'}};
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        if (text[i] != '&') {
            out += text[i++];
            continue;
        }
        bool done = false;
        for (const auto& e : named) {
            if (text.compare(i, e.length, e.entity) == 0) {
                out += e.c;
                i += e.length;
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

bool XmlSpans::Parse(const std::string& doc)
{
    if (doc.size() >= UINT32_MAX)
        return false;
    m_text = &doc;
    m_nodes.clear();
    m_nodes.reserve(std::size_t(std::count(doc.begin(), doc.end(), '<')));
    std::vector<int> stack;
    const std::size_t n = doc.size();
    std::size_t i = 0;
    while (i < n) {
        if (doc[i] != '<') {
            const std::size_t next = doc.find('<', i);
            i = next == std::string::npos ? n : next;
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
            if (end == std::string::npos || stack.empty())
                return false;
            std::size_t k = i + 2;
            while (k < end && !IsNameEnd(doc[k]))
                ++k;
            Node& open = m_nodes[std::size_t(stack.back())];
            if (std::string_view(doc).substr(i + 2, k - i - 2) != open.name)
                return false;
            open.contentEnd = i;
            open.end = end + 1;
            stack.pop_back();
            i = end + 1;
            continue;
        }
        // A start tag: its name, then its attributes.
        std::size_t k = i + 1;
        while (k < n && !IsNameEnd(doc[k]))
            ++k;
        if (k == i + 1)
            return false;
        if (stack.empty() && !m_nodes.empty())
            return false;   // a second root
        Node node;
        node.name = std::string_view(doc).substr(i + 1, k - i - 1);
        if (!IsXmlName(node.name))
            return false;
        node.attrs.reserve(4);
        node.open = i;
        node.parent = stack.empty() ? -1 : stack.back();
        node.attrsEnd = k;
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
                node.selfClosing = true;
                break;
            }
            if (k == blankAt)
                return false;   // attributes are set apart by blanks
            const std::size_t nameAt = k;
            while (k < n && !IsNameEnd(doc[k]))
                ++k;
            Attr a;
            a.name = std::string_view(doc).substr(nameAt, k - nameAt);
            while (k < n && IsBlank(doc[k]))
                ++k;
            if (a.name.empty() || k >= n || doc[k] != '=')
                return false;
            ++k;
            while (k < n && IsBlank(doc[k]))
                ++k;
            if (k >= n || (doc[k] != '\'' && doc[k] != '"'))
                return false;
            const char quote = doc[k];
            const std::size_t end = doc.find(quote, k + 1);
            if (end == std::string::npos)
                return false;
            a.begin = k + 1;
            a.length = end - k - 1;
            if (!IsXmlName(a.name) || doc.find('<', a.begin) < end)
                return false;   // a name or a value a reader may refuse
            a.attrBegin = blankAt;
            a.attrEnd = end + 1;
            for (const Attr& other : node.attrs)
                if (other.name == a.name)
                    return false;   // an attribute given twice is no document
            node.secret = node.secret || IsSecretAttribute(a.name);
            node.attrs.push_back(a);
            k = end + 1;
            node.attrsEnd = k;
        }
        node.tagEnd = k;
        const int index = int(m_nodes.size());
        if (node.parent >= 0)
            m_nodes[std::size_t(node.parent)].children.push_back(index);
        if (node.selfClosing) {
            node.contentEnd = k;
            node.end = k;
        }
        const bool closed = node.selfClosing;
        m_nodes.push_back(std::move(node));
        if (!closed)
            stack.push_back(index);
        i = k;
    }
    if (m_nodes.empty() || !stack.empty())
        return false;
    // A password inside an element marks the elements around it too.
    for (std::size_t n = m_nodes.size(); n-- > 1;)
        if (m_nodes[n].secret)
            m_nodes[std::size_t(m_nodes[n].parent)].secret = true;
    return true;
}

namespace {

// How many leading bytes of a and b (n bytes each) are the same.
std::size_t SameLength(const char* a, const char* b, std::size_t n)
{
    std::size_t i = 0;
    for (; i + 8 <= n; i += 8) {
        uint64_t x, y;
        std::memcpy(&x, a + i, 8);
        std::memcpy(&y, b + i, 8);
        if (x != y)
            break;
    }
    while (i < n && a[i] == b[i])
        ++i;
    return i;
}

}  // namespace

bool XmlSpans::Edited(const XmlSpans& before, const std::string& text)
{
    // The elements are copied over those of an earlier call, whose storage
    // is used again; they are cleared only when the text is refused.
    m_text = &text;
    if (!before.m_text || before.m_nodes.empty() || text.size() >= UINT32_MAX) {
        m_nodes.clear();
        return false;
    }
    auto refused = [this] {
        m_nodes.clear();
        return false;
    };
    const std::string& old = *before.m_text;
    const std::vector<Node>& nodes = before.m_nodes;

    // The values that changed: where each ends in before's text, and how
    // far the text from there on has moved (all changes so far).
    struct Change
    {
        std::size_t end;
        std::ptrdiff_t shift;
    };
    constexpr int kMost = 16;
    Change changes[kMost];
    int count = 0;
    std::size_t i0 = 0, i1 = 0;
    for (;;) {
        const std::size_t same =
            SameLength(old.data() + i0, text.data() + i1, std::min(old.size() - i0, text.size() - i1));
        i0 += same;
        i1 += same;
        if (i0 == old.size() && i1 == text.size())
            break;
        if (i0 >= old.size() || count == kMost)
            return refused();
        // The element whose start tag or text holds the first difference:
        // the last one that opens at or before it.
        const auto next = std::upper_bound(nodes.begin(), nodes.end(), i0,
                                           [](std::size_t at, const Node& e) { return at < e.open; });
        if (next == nodes.begin())
            return refused();
        const Node& e = *(next - 1);
        std::size_t end0 = std::string::npos;
        char stop = '<';
        for (const Attr& a : e.attrs)
            if (a.begin <= i0 && i0 <= a.begin + a.length) {
                end0 = a.begin + a.length;
                stop = old[a.begin - 1];   // the value's quote
                break;
            }
        if (end0 == std::string::npos && e.children.empty() && !e.selfClosing && e.tagEnd <= i0
            && i0 <= e.contentEnd
            && !std::memchr(old.data() + e.tagEnd, '<', e.contentEnd - e.tagEnd))
            end0 = e.contentEnd;
        if (end0 == std::string::npos)
            return refused();
        // The new value runs to the first character that ends it.
        const std::size_t end1 = text.find(stop, i1);
        if (end1 == std::string::npos
            || (stop != '<' && std::memchr(text.data() + i1, '<', end1 - i1)))
            return refused();
        changes[count] = {end0, std::ptrdiff_t(end1) - std::ptrdiff_t(end0)};
        ++count;
        i0 = end0;
        i1 = end1;
    }

    // An offset at or past a changed value's end moves with it; a value's
    // own beginning (which is its end when it was empty) does not.
    const std::size_t first = count > 0 ? changes[0].end : old.size() + 1;
    auto moved = [&](std::size_t at) {
        if (at < first)
            return uint32_t(at);
        std::ptrdiff_t shift = 0;
        for (int k = 0; k < count && changes[k].end <= at; ++k)
            shift = changes[k].shift;
        return uint32_t(std::ptrdiff_t(at) + shift);
    };
    auto movedBegin = [&](std::size_t at) {
        if (at <= first)
            return uint32_t(at);
        std::ptrdiff_t shift = 0;
        for (int k = 0; k < count && changes[k].end < at; ++k)
            shift = changes[k].shift;
        return uint32_t(std::ptrdiff_t(at) + shift);
    };
    auto view = [&](std::string_view name) {
        return std::string_view(text.data() + moved(std::size_t(name.data() - old.data())),
                                name.size());
    };
    m_nodes = nodes;
    if (count == 0) {
        // The same text: the same spans, the names viewed in this text.
        for (Node& e : m_nodes) {
            e.name = view(e.name);
            for (Attr& a : e.attrs)
                a.name = view(a.name);
        }
        return true;
    }
    // An element that opens past the last change moves as a whole.
    const std::size_t last = changes[count - 1].end;
    const std::ptrdiff_t shift = changes[count - 1].shift;
    const char* const from = old.data();
    const char* const to = text.data() + shift;
    for (Node& e : m_nodes) {
        if (e.open > last) {
            e.name = std::string_view(to + (e.name.data() - from), e.name.size());
            e.open = uint32_t(e.open + shift);
            e.attrsEnd = uint32_t(e.attrsEnd + shift);
            e.tagEnd = uint32_t(e.tagEnd + shift);
            e.contentEnd = uint32_t(e.contentEnd + shift);
            e.end = uint32_t(e.end + shift);
            for (Attr& a : e.attrs) {
                a.name = std::string_view(to + (a.name.data() - from), a.name.size());
                a.begin = uint32_t(a.begin + shift);
                a.attrBegin = uint32_t(a.attrBegin + shift);
                a.attrEnd = uint32_t(a.attrEnd + shift);
            }
            continue;
        }
        e.name = view(e.name);
        e.open = moved(e.open);
        e.attrsEnd = moved(e.attrsEnd);
        e.tagEnd = movedBegin(e.tagEnd);
        e.contentEnd = moved(e.contentEnd);
        e.end = moved(e.end);
        for (Attr& a : e.attrs) {
            a.name = view(a.name);
            const uint32_t begin = movedBegin(a.begin);
            a.length = moved(a.begin + a.length) - begin;
            a.begin = begin;
            a.attrBegin = moved(a.attrBegin);
            a.attrEnd = moved(a.attrEnd);
        }
    }
    return true;
}

const XmlSpans::Attr* XmlSpans::Find(int node, std::string_view name) const
{
    for (const Attr& a : At(node).attrs)
        if (a.name == name)
            return &a;
    return nullptr;
}

std::string XmlSpans::Value(const Attr& a) const
{
    return Decode(m_text->substr(a.begin, a.length));
}

std::string XmlSpans::Content(int node) const
{
    const Node& e = At(node);
    return m_text->substr(e.tagEnd, e.contentEnd - e.tagEnd);
}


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

// ---------------------------------------------------------------------------
// Pairing the codec's elements with the camera's

namespace {

// The identifying attributes of the type's own elements below the root.
const char* const kRootIdentity[] = {"ch", "id", "stream"};

// The attributes of the type's own elements that the protocol sets on
// every write (the identifying ones, and the OSD's "key", always 0): they
// go as the codec writes them.
const char* const kProtocolAttributes[] = {"ch", "id", "stream", "key"};

// List entries the camera tells apart by attributes (below their parent).
struct KeyedList
{
    const char* parent;
    const char* child;
    std::vector<const char*> keys;
};
const KeyedList kKeyedLists[] = {
    {"video", "venc", {"streamid"}},
    {"ipfilter", "filter", {"id"}},
    {"rtmp", "url", {"ch", "streamtype"}},
};

const KeyedList* KeyedListOf(std::string_view parent, std::string_view child)
{
    for (const KeyedList& k : kKeyedLists)
        if (parent == k.parent && child == k.child)
            return &k;
    return nullptr;
}

bool IsProtocolAttribute(std::string_view name)
{
    for (const char* id : kProtocolAttributes)
        if (name == id)
            return true;
    return false;
}

// A text that is the same in both documents, as far as pairing goes: the
// number it reads as, or the text itself when it reads as none.
std::string KeyText(const XmlSpans& d, const XmlSpans::Attr* a)
{
    if (!a)
        return std::string();
    const std::string value = d.Value(*a);
    if (value.empty())
        return value;
    return std::to_string(TARVIK::CHString::StringToUInt(value, 0));
}

// What a write does with one of the camera's elements (or one of the
// codec's that the camera did not send).
struct Pair
{
    int e0 = -1;   // the element of the write of the kept record, or -1
    int e1 = -1;   // the element of the write of the new record, or -1
};

enum class Mode
{
    Document,   // the request document
    Kept,       // what is kept once the camera took the write
};

// Whether two entries of the codec's writes hold the same, but for the
// attribute skip (their slot number).
bool SameContent(const XmlSpans& a, int na, const XmlSpans& b, int nb, const char* skip)
{
    const XmlSpans::Node& x = a.At(na);
    const XmlSpans::Node& y = b.At(nb);
    if (!skip)
        return a.WholeView(na).substr(x.attrsEnd - x.open)
                   == b.WholeView(nb).substr(y.attrsEnd - y.open)
               && x.attrs.size() == y.attrs.size() && [&] {
                      for (std::size_t i = 0; i < x.attrs.size(); ++i)
                          if (x.attrs[i].name != y.attrs[i].name
                              || a.RawView(x.attrs[i]) != b.RawView(y.attrs[i]))
                              return false;
                      return true;
                  }();
    std::size_t i = 0, j = 0;
    for (;;) {
        while (i < x.attrs.size() && x.attrs[i].name == skip)
            ++i;
        while (j < y.attrs.size() && y.attrs[j].name == skip)
            ++j;
        if (i == x.attrs.size() || j == y.attrs.size())
            break;
        if (x.attrs[i].name != y.attrs[j].name || a.RawView(x.attrs[i]) != b.RawView(y.attrs[j]))
            return false;
        ++i;
        ++j;
    }
    if (i != x.attrs.size() || j != y.attrs.size())
        return false;
    return a.WholeView(na).substr(x.attrsEnd - x.open) == b.WholeView(nb).substr(y.attrsEnd - y.open);
}

// Identity of a root child: name and identifying attributes, compared as
// numbers where both documents carry them.
bool RootCompatible(const XmlSpans& a, int na, const XmlSpans& b, int nb)
{
    if (a.At(na).name != b.At(nb).name)
        return false;
    for (const char* id : kRootIdentity) {
        const XmlSpans::Attr* x = a.Find(na, id);
        const XmlSpans::Attr* y = b.Find(nb, id);
        if (x && y && a.RawView(*x) != b.RawView(*y) && KeyText(a, x) != KeyText(b, y))
            return false;
    }
    return true;
}

// Where the content of one of the type's own elements stands in the
// document of an untouched write (the camera's element r paired with the
// kept record's element e0), and the values its emission counted.
struct ContentMemo
{
    int r = -1;
    int e0 = -1;
    std::size_t begin = 0;
    std::size_t length = 0;
    int changed = 0;
};

class Editor
{
public:
    Editor(const XmlSpans& r, const XmlSpans& w0, const XmlSpans& w1, bool sendAll)
        : m_r(r), m_w0(w0), m_w1(w1), m_sendAll(sendAll)
    {
    }

    // The untouched write notes where each of the type's elements' content
    // stands in its document.
    void Remember(std::vector<ContentMemo>& memo) { m_remember = &memo; }
    // A write whose new document has the kept write's elements (same
    // elements and attributes, index for index: XmlSpans::Edited) takes
    // the content of a type's element whose codec text did not change from
    // the untouched document: planned and emitted from the same texts, it
    // is the same.
    void Recall(const std::vector<ContentMemo>& memo, const std::string& untouched)
    {
        m_recall = &memo;
        m_untouched = &untouched;
    }

    // Pairs the root's children; false when none of the codec's elements
    // is the camera's.
    bool PairRoot();
    std::string Document();
    std::string Kept();
    int Changed() const { return m_changed; }

private:
    struct Plan
    {
        // For each of the camera's children, in order: its pair, or
        // (-1, -1) with keep telling whether it goes as sent.
        std::vector<Pair> pairs;
        std::vector<char> keep;      // unknown to the codec: goes as sent
        std::vector<char> retained;  // not written by the codec: kept, not sent
        // The codec's new entries, each after the camera's child at that
        // index (-1: at the end of the content).
        std::vector<std::pair<int, int>> added;
    };
    Plan PlanChildren(int r, int e0, int e1, bool root);
    void PlanName(Plan& plan, int r, std::string_view name, const std::vector<int>& c0,
                  const std::vector<int>& c1, bool root);
    void EmitElement(int r, int e0, int e1, bool root, Mode mode, std::string& out);
    void EmitContent(int r, int e0, int e1, bool root, Mode mode, std::string& out);
    void EmitAttributes(int r, int e0, int e1, bool root, const char* slotKey, Mode mode,
                        std::string& out);

    const XmlSpans& m_r;
    const XmlSpans& m_w0;
    const XmlSpans& m_w1;
    const ContentMemo* Recalled(int r, int e0, int e1) const;

    bool m_sendAll;
    int m_changed = 0;
    Plan m_root;
    std::vector<ContentMemo>* m_remember = nullptr;
    const std::vector<ContentMemo>* m_recall = nullptr;
    const std::string* m_untouched = nullptr;
};

const ContentMemo* Editor::Recalled(int r, int e0, int e1) const
{
    if (!m_recall || m_sendAll || e0 < 0 || e1 != e0)
        return nullptr;
    for (const ContentMemo& m : *m_recall)
        if (m.r == r && m.e0 == e0)
            return m_w0.ContentView(e0) == m_w1.ContentView(e1) ? &m : nullptr;
    return nullptr;
}

Editor::Plan Editor::PlanChildren(int r, int e0, int e1, bool root)
{
    Plan plan;
    const std::vector<int>& rc = m_r.At(r).children;
    plan.pairs.assign(rc.size(), Pair());
    plan.keep.assign(rc.size(), 1);
    plan.retained.assign(rc.size(), 0);
    static const std::vector<int> none;
    const std::vector<int>& c0 = e0 >= 0 ? m_w0.At(e0).children : none;
    const std::vector<int>& c1 = e1 >= 0 ? m_w1.At(e1).children : none;

    // The names the codec writes here: the camera's elements of another
    // name are unknown to it and go as sent.
    std::vector<std::string_view> names;
    for (int c : c0)
        if (std::find(names.begin(), names.end(), m_w0.At(c).name) == names.end())
            names.push_back(m_w0.At(c).name);
    for (int c : c1)
        if (std::find(names.begin(), names.end(), m_w1.At(c).name) == names.end())
            names.push_back(m_w1.At(c).name);
    for (std::string_view name : names)
        PlanName(plan, r, name, c0, c1, root);
    return plan;
}

void Editor::PlanName(Plan& plan, int r, std::string_view name, const std::vector<int>& c0,
                      const std::vector<int>& c1, bool root)
{
    const std::vector<int>& rc = m_r.At(r).children;
    std::vector<int> rs, w0s, w1s;   // indexes into rc / node ids
    for (std::size_t k = 0; k < rc.size(); ++k)
        if (m_r.At(rc[k]).name == name)
            rs.push_back(int(k));
    for (int c : c0)
        if (m_w0.At(c).name == name)
            w0s.push_back(c);
    for (int c : c1)
        if (m_w1.At(c).name == name)
            w1s.push_back(c);
    for (int k : rs) {
        plan.keep[std::size_t(k)] = 0;
        plan.retained[std::size_t(k)] = 1;
    }
    const KeyedList* keyed = root ? nullptr : KeyedListOf(m_r.At(r).name, name);
    const char* slotKey = nullptr;   // the codec's slot number of a slot list
    std::vector<int> r0(w0s.size(), -1);   // w0 entry -> index into rc
    std::vector<int> p1(w1s.size(), -1);   // w1 entry -> index into w0s (-2: placed)
    std::vector<std::string> kr, k0, k1;
    std::vector<char> taken(rs.size(), 0);

    if (root) {
        // The type's own elements: the last compatible one of the camera's
        // for each of the codec's.
        for (std::size_t i = 0; i < w0s.size(); ++i) {
            int best = -1;
            for (std::size_t j = 0; j < rs.size(); ++j)
                if (!taken[j] && RootCompatible(m_w0, w0s[i], m_r, rc[std::size_t(rs[j])]))
                    best = int(j);
            if (best < 0 && rs.size() == 1 && w0s.size() == 1 && !taken[0])
                best = 0;
            if (best >= 0) {
                taken[std::size_t(best)] = 1;
                r0[i] = rs[std::size_t(best)];
            }
        }
        std::vector<char> used(w0s.size(), 0);
        for (std::size_t i = 0; i < w1s.size(); ++i) {
            // The same place first (the writes hold one element a channel).
            if (i < w0s.size() && !used[i] && RootCompatible(m_w1, w1s[i], m_w0, w0s[i])) {
                used[i] = 1;
                p1[i] = int(i);
                continue;
            }
            for (std::size_t j = 0; j < w0s.size(); ++j)
                if (!used[j] && RootCompatible(m_w1, w1s[i], m_w0, w0s[j])) {
                    used[j] = 1;
                    p1[i] = int(j);
                    break;
                }
        }
    } else {
        // Keys: a keyed list's attributes; a slot list's slot (the codec's
        // "id", or its order; the camera's order).
        auto key = [&](const XmlSpans& d, int node, int position, bool camera) {
            std::string k;
            if (keyed) {
                for (const char* a : keyed->keys) {
                    const XmlSpans::Attr* attr = d.Find(node, a);
                    if (!attr)
                        return std::string("\x02");   // no key: not an entry the codec reads
                    k += KeyText(d, attr) + ";";
                }
                return k;
            }
            if (!camera) {
                // The codec numbers its entries in plain decimal.
                if (const XmlSpans::Attr* id = d.Find(node, "id"))
                    return std::string(d.RawView(*id));
            }
            return std::to_string(position);
        };
        if (!keyed) {
            bool numbered = !w0s.empty() || !w1s.empty();
            for (int c : w0s)
                numbered = numbered && m_w0.Find(c, "id");
            for (int c : w1s)
                numbered = numbered && m_w1.Find(c, "id");
            if (numbered)
                slotKey = "id";
        }
        kr.resize(rs.size());
        k0.resize(w0s.size());
        k1.resize(w1s.size());
        for (std::size_t j = 0; j < rs.size(); ++j)
            kr[j] = key(m_r, rc[std::size_t(rs[j])], int(j), true);
        for (std::size_t i = 0; i < w0s.size(); ++i)
            k0[i] = key(m_w0, w0s[i], int(i), false);
        for (std::size_t i = 0; i < w1s.size(); ++i)
            k1[i] = key(m_w1, w1s[i], int(i), false);
        for (std::size_t i = 0; i < w0s.size(); ++i) {
            // Mostly the entry at the same place.
            if (i < rs.size() && !taken[i] && kr[i] == k0[i] && kr[i] != "\x02") {
                taken[i] = 1;
                r0[i] = rs[i];
                continue;
            }
            for (std::size_t j = 0; j < rs.size(); ++j)
                if (!taken[j] && kr[j] == k0[i] && kr[j] != "\x02") {
                    taken[j] = 1;
                    r0[i] = rs[j];
                    break;
                }
        }
        std::vector<char> used(w0s.size(), 0);
        if (keyed) {
            for (std::size_t i = 0; i < w1s.size(); ++i)
                for (std::size_t j = 0; j < w0s.size(); ++j)
                    if (!used[j] && k1[i] == k0[j]) {
                        used[j] = 1;
                        p1[i] = int(j);
                        break;
                    }
        } else {
            // Same slot and content (mostly the entry at the same place,
            // unchanged); then the same content wherever it now sits; then
            // the same slot.
            for (std::size_t i = 0; i < w1s.size() && i < w0s.size(); ++i)
                if (k1[i] == k0[i] && m_w0.WholeView(w0s[i]) == m_w1.WholeView(w1s[i])) {
                    used[i] = 1;
                    p1[i] = int(i);
                }
            for (int pass = 0; pass < 3; ++pass)
                for (std::size_t i = 0; i < w1s.size(); ++i) {
                    if (p1[i] >= 0)
                        continue;
                    for (std::size_t j = 0; j < w0s.size(); ++j) {
                        if (used[j])
                            continue;
                        const bool sameKey = k1[i] == k0[j];
                        if ((pass == 2 && sameKey)
                            || (pass < 2 && (pass == 1 || sameKey)
                                && SameContent(m_w1, w1s[i], m_w0, w0s[j], slotKey))) {
                            used[j] = 1;
                            p1[i] = int(j);
                            break;
                        }
                    }
                }
        }
        // A new entry at the slot of a camera entry the codec did not write
        // (a segment switched on): that entry, edited.
        for (std::size_t i = 0; i < w1s.size(); ++i) {
            if (p1[i] >= 0)
                continue;
            for (std::size_t j = 0; j < rs.size(); ++j) {
                if (taken[j] || kr[j] != k1[i])
                    continue;
                taken[j] = 1;
                plan.pairs[std::size_t(rs[j])] = Pair{-1, w1s[i]};
                plan.retained[std::size_t(rs[j])] = 0;
                p1[i] = -2;
                break;
            }
        }
    }

    // The camera's entries the codec writes: edited, or left out when the
    // new write drops them.
    std::vector<int> w0ToW1(w0s.size(), -1);
    for (std::size_t i = 0; i < w1s.size(); ++i)
        if (p1[i] >= 0)
            w0ToW1[std::size_t(p1[i])] = w1s[i];
    for (std::size_t i = 0; i < w0s.size(); ++i) {
        if (r0[i] < 0)
            continue;
        plan.retained[std::size_t(r0[i])] = 0;
        if (w0ToW1[i] >= 0)
            plan.pairs[std::size_t(r0[i])] = Pair{w0s[i], w0ToW1[i]};
        else
            ++m_changed;   // removed: neither sent nor kept
    }
    // The codec's entries the camera did not send: written whole when new
    // or changed (or when every attribute goes), else left out.
    int after = -1;
    for (int k : rs)
        after = std::max(after, k);
    std::vector<int> inserts;
    for (std::size_t i = 0; i < w1s.size(); ++i) {
        if (p1[i] == -2)
            continue;
        bool write = true;
        if (p1[i] >= 0) {
            const std::size_t j = std::size_t(p1[i]);
            if (r0[j] >= 0)
                continue;   // edited in place
            write = m_sendAll || m_w0.WholeView(w0s[j]) != m_w1.WholeView(w1s[i]);
        }
        if (write)
            inserts.push_back(int(i));
    }
    if (!inserts.empty() && !keyed && !root && slotKey == nullptr) {
        // A list in slot order: every entry from the camera's count up to
        // the last one written goes, so that the order stays the slots'.
        const std::size_t last = std::size_t(inserts.back());
        inserts.clear();
        for (std::size_t i = rs.size(); i <= last && i < w1s.size(); ++i)
            if (p1[i] != -2 && (p1[i] < 0 || r0[std::size_t(p1[i])] < 0))
                inserts.push_back(int(i));
    }
    for (int i : inserts) {
        plan.added.push_back({after, w1s[std::size_t(i)]});
        ++m_changed;
    }
}

void Editor::EmitAttributes(int r, int e0, int e1, bool root, const char* slotKey, Mode mode,
                            std::string& out)
{
    const XmlSpans::Node& rn = m_r.At(r);
    const std::string& text = m_r.Text();
    out.append(text, rn.open, rn.attrs.empty() ? rn.attrsEnd - rn.open
                                               : rn.attrs.front().attrBegin - rn.open);
    auto setValue = [&](const XmlSpans::Attr& a, std::string_view raw) {
        out.append(text, a.attrBegin, a.begin - a.attrBegin);
        out.append(raw.data(), raw.size());
        out.append(text, a.begin + a.length, a.attrEnd - a.begin - a.length);
    };
    auto keepAttr = [&](const XmlSpans::Attr& a) {
        out.append(text, a.attrBegin, a.attrEnd - a.attrBegin);
    };
    // Whether the codec's text of an attribute changed between its writes
    // (with no write of the kept record: whether it differs from the
    // camera's decoded text).
    auto changed = [&](const XmlSpans::Attr& a1, const XmlSpans::Attr* mine) {
        if (e0 < 0)
            return !mine || m_r.Value(*mine) != m_w1.Value(a1);
        const XmlSpans::Attr* a0 = m_w0.Find(e0, a1.name);
        return !a0 || m_w0.RawView(*a0) != m_w1.RawView(a1);
    };
    for (const XmlSpans::Attr& a : rn.attrs) {
        const XmlSpans::Attr* a1 = m_w1.Find(e1, a.name);
        if (!a1) {
            if (IsSecretAttribute(a.name) && mode == Mode::Document)
                continue;   // a secret goes out only when set
            keepAttr(a);
            continue;
        }
        if (root && IsProtocolAttribute(a.name)) {
            // The protocol's: as the codec writes it.
            if (m_r.RawView(a) != m_w1.RawView(*a1) && m_r.Value(a) != m_w1.Value(*a1))
                setValue(a, m_w1.RawView(*a1));
            else
                keepAttr(a);
            continue;
        }
        if (slotKey && a.name == slotKey) {
            // A slot number the codec renumbers.
            const XmlSpans::Attr* a0 = e0 >= 0 ? m_w0.Find(e0, a.name) : nullptr;
            if (!a0 || m_w0.RawView(*a0) != m_w1.RawView(*a1))
                setValue(a, m_w1.RawView(*a1));
            else
                keepAttr(a);
            continue;
        }
        if (changed(*a1, &a)) {
            setValue(a, m_w1.RawView(*a1));
            ++m_changed;
        } else if (IsSecretAttribute(a.name) && mode == Mode::Document) {
            continue;
        } else {
            keepAttr(a);
        }
    }
    // What the codec writes and the camera did not send.
    for (const XmlSpans::Attr& a1 : m_w1.At(e1).attrs) {
        if (m_r.Find(r, a1.name))
            continue;
        bool write;
        if (root && IsProtocolAttribute(a1.name)) {
            write = true;
        } else if (slotKey && a1.name == slotKey) {
            const XmlSpans::Attr* a0 = e0 >= 0 ? m_w0.Find(e0, a1.name) : nullptr;
            write = !a0 || m_w0.RawView(*a0) != m_w1.RawView(a1);
        } else {
            const bool secret = IsSecretAttribute(a1.name);
            const bool edited = e0 >= 0 && changed(a1, nullptr);
            write = edited || (e0 < 0 && !secret) || (m_sendAll && !secret);
            if (edited)
                ++m_changed;
        }
        if (write) {
            out += ' ';
            out.append(a1.name.data(), a1.name.size());
            out += "='";
            const std::string_view raw = m_w1.RawView(a1);
            out.append(raw.data(), raw.size());
            out += '\'';
        }
    }
}

void Editor::EmitElement(int r, int e0, int e1, bool root, Mode mode, std::string& out)
{
    const XmlSpans::Node& rn = m_r.At(r);
    const std::string& text = m_r.Text();
    // An entry the codec writes as it wrote it goes as the camera sent it
    // (but a password, which goes only when set).
    if (!root && e0 >= 0 && !(rn.secret && mode == Mode::Document) && !m_sendAll
        && m_w0.WholeView(e0) == m_w1.WholeView(e1)) {
        out.append(text, rn.open, rn.end - rn.open);
        return;
    }
    // The slot number of an entry of a numbered slot list.
    const char* slotKey = nullptr;
    if (!root && rn.parent >= 0) {
        if (!KeyedListOf(m_r.At(rn.parent).name, rn.name) && m_w1.Find(e1, "id"))
            slotKey = "id";
    }
    EmitAttributes(r, e0, e1, root, slotKey, mode, out);

    std::string content;
    ContentMemo* noted = nullptr;
    const bool leaf = rn.children.empty() && m_w1.At(e1).children.empty()
                      && (e0 < 0 || m_w0.At(e0).children.empty());
    if (leaf) {
        const std::string_view mine = m_r.ContentView(r);
        const std::string_view theirs = m_w1.ContentView(e1);
        const bool edited = e0 >= 0 ? m_w0.ContentView(e0) != theirs : mine != theirs;
        if (edited) {
            content.assign(theirs.data(), theirs.size());
            ++m_changed;
        } else {
            content.assign(mine.data(), mine.size());
        }
    } else {
        // The type's own elements in the request document: their content
        // as the untouched write emitted it when the codec's text of it is
        // the same, and noted for that when this is the untouched write.
        const bool memo = root && mode == Mode::Document && !m_sendAll;
        const ContentMemo* known = memo ? Recalled(r, e0, e1) : nullptr;
        if (known) {
            content.assign(*m_untouched, known->begin, known->length);
            m_changed += known->changed;
        } else {
            const int before = m_changed;
            EmitContent(r, e0, e1, false, mode, content);
            if (memo && m_remember && e0 >= 0 && e1 == e0) {
                ContentMemo m;
                m.r = r;
                m.e0 = e0;
                m.length = content.size();
                m.changed = m_changed - before;
                m_remember->push_back(m);
                noted = &m_remember->back();
            }
        }
    }
    auto putContent = [&] {
        if (noted)
            noted->begin = out.size();
        out += content;
    };
    if (rn.selfClosing && content.empty()) {
        out.append(text, rn.attrsEnd, rn.end - rn.attrsEnd);
        return;
    }
    if (rn.selfClosing) {
        // The camera's empty element gets content: written open and closed.
        out.append(text, rn.attrsEnd, rn.tagEnd - 2 - rn.attrsEnd);
        out += '>';
        putContent();
        out += "</";
        out.append(rn.name.data(), rn.name.size());
        out += '>';
        return;
    }
    out.append(text, rn.attrsEnd, rn.tagEnd - rn.attrsEnd);
    putContent();
    out.append(text, rn.contentEnd, rn.end - rn.contentEnd);
}

void Editor::EmitContent(int r, int e0, int e1, bool root, Mode mode, std::string& out)
{
    const XmlSpans::Node& rn = m_r.At(r);
    const std::string& text = m_r.Text();
    const Plan plan = root ? m_root : PlanChildren(r, e0, e1, false);
    std::size_t at = rn.tagEnd;
    auto emitAddedAfter = [&](int index) {
        for (const auto& added : plan.added)
            if (added.first == index) {
                if (root && mode == Mode::Document)
                    out += "\n";
                const std::string_view whole = m_w1.WholeView(added.second);
                out.append(whole.data(), whole.size());
                if (mode == Mode::Kept || !root)
                    out += "\n";
            }
    };
    for (std::size_t k = 0; k < rn.children.size(); ++k) {
        const int child = rn.children[k];
        const XmlSpans::Node& cn = m_r.At(child);
        const Pair& p = plan.pairs[k];
        const bool edit = p.e1 >= 0;
        const bool copy = plan.keep[k] || (mode == Mode::Kept && plan.retained[k]);
        if (root && mode == Mode::Document) {
            // The document holds the type's elements alone, one a line.
            if (edit) {
                out += "\n";
                EmitElement(child, p.e0, p.e1, true, mode, out);
            }
        } else {
            if (edit || copy)
                out.append(text, at, cn.open - at);   // the text before it
            if (edit)
                EmitElement(child, p.e0, p.e1, root, mode, out);
            else if (copy)
                out.append(text, cn.open, cn.end - cn.open);
        }
        at = cn.end;
        if (!plan.added.empty())
            emitAddedAfter(int(k));
    }
    if (!(root && mode == Mode::Document))
        out.append(text, at, rn.contentEnd - at);
    if (!plan.added.empty())
        emitAddedAfter(-1);
}

bool Editor::PairRoot()
{
    m_root = PlanChildren(XmlSpans::kRoot, XmlSpans::kRoot, XmlSpans::kRoot, true);
    for (const Pair& p : m_root.pairs)
        if (p.e1 >= 0)
            return true;
    return false;
}

std::string Editor::Document()
{
    std::string out;
    out.reserve(m_r.Text().size() + m_w1.Text().size() / 4);
    const std::string& w1 = m_w1.Text();
    const XmlSpans::Node& root = m_w1.At(XmlSpans::kRoot);
    out.append(w1, 0, root.tagEnd);
    EmitContent(XmlSpans::kRoot, XmlSpans::kRoot, XmlSpans::kRoot, true, Mode::Document, out);
    out += "\n";
    out.append(w1, root.contentEnd, std::string::npos);
    return out;
}

std::string Editor::Kept()
{
    std::string out;
    const std::string& r = m_r.Text();
    const XmlSpans::Node& root = m_r.At(XmlSpans::kRoot);
    out.append(r, 0, root.tagEnd);
    EmitContent(XmlSpans::kRoot, XmlSpans::kRoot, XmlSpans::kRoot, true, Mode::Kept, out);
    out.append(r, root.contentEnd, std::string::npos);
    return out;
}

// Whether a reader takes the document. The camera's bytes are copied as
// they stand, but under the codec's declaration, which may read them
// otherwise than the reply's did (bytes that are no UTF-8, a reference a
// lenient reader passed over): a document that holds other than plain
// ASCII text is loaded once to be sure.
bool Readable(const std::string& document)
{
    // Eight bytes at a time: any with its high bit set, or any that is
    // '&' (a zero byte after the exclusive or with eight of them).
    const char* text = document.data();
    const std::size_t n = document.size();
    constexpr uint64_t kOnes = 0x0101010101010101ull;
    constexpr uint64_t kHighs = 0x8080808080808080ull;
    constexpr uint64_t kAmps = kOnes * uint64_t('&');
    bool plain = true;
    std::size_t i = 0;
    for (; i + 8 <= n; i += 8) {
        uint64_t w;
        std::memcpy(&w, text + i, 8);
        const uint64_t amp = w ^ kAmps;
        if ((w & kHighs) || ((amp - kOnes) & ~amp & kHighs)) {
            plain = false;
            break;
        }
    }
    for (; plain && i < n; ++i)
        if (static_cast<unsigned char>(text[i]) >= 0x80 || text[i] == '&')
            plain = false;
    if (plain)
        return true;
    TARVIK::CHXml xml;
    return xml.LoadFromText(document.c_str());
}

// The codec's write of a record, or "" when it refuses or throws.
std::string WriteOf(CBaseParam& codec, const void* record, unsigned long channel,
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

}  // namespace

// ---------------------------------------------------------------------------
// What a read keeps

namespace {

void PutCount(std::string& out, std::size_t n)
{
    // Seven bits a byte, the high bit set on every byte but the last.
    while (n >= 0x80) {
        out += char(0x80 | (n & 0x7F));
        n >>= 7;
    }
    out += char(n);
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

std::string Pack(const unsigned char* record, std::size_t size)
{
    std::string out;
    std::size_t i = 0;
    while (i < size) {
        std::size_t zeros = 0;
        while (i + zeros < size && record[i + zeros] == 0)
            ++zeros;
        i += zeros;
        std::size_t bytes = 0;
        // A run of bytes ends at four zero bytes in a row.
        while (i + bytes < size) {
            if (record[i + bytes] == 0 && i + bytes + 4 <= size
                && std::memcmp(record + i + bytes, "\0\0\0\0", 4) == 0)
                break;
            ++bytes;
        }
        PutCount(out, zeros);
        PutCount(out, bytes);
        out.append(reinterpret_cast<const char*>(record + i), bytes);
        i += bytes;
    }
    return out;
}

}  // namespace

KeptRead::KeptRead(const std::string& reply, const void* record, std::size_t size,
                   unsigned long channel, unsigned long id)
    : m_reply(reply.c_str()),   // as the codec read it: up to its first zero byte
      m_packed(Pack(static_cast<const unsigned char*>(record), size)),
      m_size(size),
      m_channel(channel),
      m_id(id)
{
}

// The kept reply and the codec's write of the kept record at one id, taken
// apart once for the writes that follow.
struct KeptRead::Parsed
{
    unsigned long id = 0;
    bool ok = false;
    std::string reply;      // the kept reply, with stand-ins for elements it lacks
    std::string before;     // the codec's write of the kept record
    std::string untouched;  // the document of an untouched write
    std::vector<ContentMemo> memo;   // where its elements' contents stand in it
    XmlSpans r, w0;
    // The spans of the latest write, their storage used again by the next.
    XmlSpans w1;

    ~Parsed()
    {
        WipeText(reply);
        WipeText(before);
        WipeText(untouched);
    }
};

KeptRead::Edit::~Edit()
{
    WipeText(document);
    WipeText(written);
}

KeptRead::~KeptRead()
{
    // The reply and the record may hold passwords.
    WipeText(m_reply);
    WipeText(m_packed);
}

void KeptRead::DropWriteCache() const
{
    m_parsed.clear();
}

KeptRead::Parsed* KeptRead::ParsedFor(CBaseParam& codec, unsigned long id) const
{
    for (const auto& p : m_parsed)
        if (p->id == id)
            return p.get();
    auto p = std::make_unique<Parsed>();
    p->id = id;
    {
        std::vector<unsigned char> kept = Record();
        p->before = WriteOf(codec, kept.data(), m_channel, id);
        WipeBytes(kept);
    }
    p->reply = m_reply;
    if (!p->before.empty() && p->r.Parse(p->reply) && p->w0.Parse(p->before)) {
        // A type's element the camera did not send at all (a read that is
        // good without it): an empty one of the camera's stands for it, so
        // that a write sends only what changed.
        std::string stated;
        for (int c : p->w0.At(XmlSpans::kRoot).children) {
            bool held = false;
            for (int k : p->r.At(XmlSpans::kRoot).children)
                held = held || p->r.At(k).name == p->w0.At(c).name;
            if (held)
                continue;
            stated += "<" + std::string(p->w0.At(c).name);
            for (const char* name : kRootIdentity)
                if (const XmlSpans::Attr* a = p->w0.Find(c, name))
                    stated += std::string(" ") + name + "='" + p->w0.Raw(*a) + "'";
            stated += "/>";
        }
        p->ok = true;
        if (!stated.empty()) {
            const XmlSpans::Node root = p->r.At(XmlSpans::kRoot);
            if (root.selfClosing)
                p->reply.replace(root.attrsEnd, root.end - root.attrsEnd,
                                 ">" + stated + "</" + std::string(root.name) + ">");
            else
                p->reply.insert(root.contentEnd, stated);
            p->ok = p->r.Parse(p->reply);
        }
        if (p->ok) {
            Editor editor(p->r, p->w0, p->w0, false);
            editor.Remember(p->memo);
            p->ok = editor.PairRoot();
            if (p->ok)
                p->untouched = editor.Document();
            p->ok = p->ok && Readable(p->untouched);
        }
    }
    m_parsed.push_back(std::move(p));
    return m_parsed.back().get();
}

std::size_t KeptRead::WriteCacheFootprint() const
{
    std::size_t bytes = 0;
    for (const auto& p : m_parsed) {
        bytes += sizeof(Parsed) + p->reply.capacity() + p->before.capacity()
                 + p->untouched.capacity() + p->memo.capacity() * sizeof(ContentMemo);
        for (const XmlSpans* d : {&p->r, &p->w0, &p->w1})
            for (const XmlSpans::Node& n : d->Nodes())
                bytes += sizeof(n) + n.attrs.capacity() * sizeof(XmlSpans::Attr)
                         + n.children.capacity() * sizeof(int);
    }
    return bytes;
}

std::vector<unsigned char> KeptRead::Record() const
{
    std::vector<unsigned char> record(m_size, 0);
    std::size_t at = 0, i = 0;
    while (at < m_packed.size() && i <= m_size) {
        i += GetCount(m_packed, at);
        const std::size_t bytes = GetCount(m_packed, at);
        if (i + bytes > m_size || at + bytes > m_packed.size())
            break;
        std::memcpy(record.data() + i, m_packed.data() + at, bytes);
        at += bytes;
        i += bytes;
    }
    return record;
}

std::size_t KeptRead::Footprint() const
{
    return sizeof(*this) + m_reply.capacity() + m_packed.capacity() + WriteCacheFootprint();
}

bool KeptRead::Write(CBaseParam& codec, const void* record, std::size_t size,
                     unsigned long channel, unsigned long id, bool sendAll, Edit& edit) const
{
    if (!record || size != m_size || channel != m_channel)
        return false;
    Parsed* p = ParsedFor(codec, id);
    if (!p->ok)
        return false;
    edit.written = WriteOf(codec, record, channel, id);
    if (edit.written.empty())
        return false;
    edit.id = id;
    edit.sendAll = sendAll;
    if (edit.written == p->before && !sendAll) {
        edit.document = p->untouched;
        edit.changed = 0;
        return true;
    }
    // The new write is mostly the kept one with a value or two changed.
    XmlSpans& w1 = p->w1;
    const bool edited = w1.Edited(p->w0, edit.written);
    if (!edited && !w1.Parse(edit.written))
        return false;
    Editor editor(p->r, p->w0, w1, sendAll);
    if (edited)
        editor.Recall(p->memo, p->untouched);
    if (!editor.PairRoot())
        return false;
    edit.document = editor.Document();
    edit.changed = editor.Changed();
    return Readable(edit.document);
}

std::shared_ptr<KeptRead> KeptRead::After(CBaseParam& codec, const Edit& edit) const
{
    Parsed* p = ParsedFor(codec, edit.id);
    XmlSpans w1;
    if (!p->ok || (!w1.Edited(p->w0, edit.written) && !w1.Parse(edit.written)))
        return nullptr;
    Editor editor(p->r, p->w0, w1, edit.sendAll);
    if (!editor.PairRoot())
        return nullptr;
    std::string kept = editor.Kept();
    TARVIK::CHXml xml;
    if (!xml.LoadFromText(kept.c_str())) {
        WipeText(kept);
        return nullptr;
    }
    std::vector<unsigned char> record = Record();
    std::shared_ptr<KeptRead> after;
    if (codec.OnXmlParse(xml, record.data(), m_channel, m_id, 0) == ZVK_OK)
        after = std::make_shared<KeptRead>(kept, record.data(), record.size(), m_channel, m_id);
    WipeBytes(record);
    WipeText(kept);
    return after;
}

}  // namespace NETSDK
