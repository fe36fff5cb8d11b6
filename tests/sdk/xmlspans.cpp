// A document taken apart into its elements, with where each piece stands in
// its text: what the keep tests compare documents by.
#include "xmlspans.h"

#include <cstdlib>
#include <cstring>

// ---------------------------------------------------------------------------
// Taking a document apart

namespace {

bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// Quotes and '<' do not end a name: they stay in it, and IsXmlName then refuses the whole name.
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

// Expects a code point from 1 to 0x10FFFF, which Decode checks before calling. Each further byte
// carries six bits: 0xE9 gives 0xC0 | 3 and 0x80 | 0x29, the bytes C3 A9.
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

// Goes over the text once and never looks again at what it has written, so "&amp;lt;" becomes
// "&lt;" and not "<".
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
            // The distance limit keeps a stray "&#" from pairing with a semicolon far off in the
            // text; "&#x10FFFF;" has its semicolon 9 past the ampersand and still fits.
            if (end != std::string::npos && end - i <= 10) {
                const bool hex = text[i + 2] == 'x' || text[i + 2] == 'X';
                const std::string digits = text.substr(i + (hex ? 3 : 2), end - i - (hex ? 3 : 2));
                char* stop = nullptr;
                const unsigned long cp = std::strtoul(digits.c_str(), &stop, hex ? 16 : 10);
                // The digits must be used up to the last one, so "&#12z;" is not taken as 12. Zero
                // and values past the Unicode range are refused as well.
                if (!digits.empty() && stop && *stop == '\0' && cp > 0 && cp <= 0x10FFFF) {
                    AppendUtf8(out, cp);
                    i = end + 1;
                    done = true;
                }
            }
        }
        // Whatever was not recognised stays as written: only the ampersand is copied here, and the
        // scan goes on with the character after it.
        if (!done)
            out += text[i++];
    }
    return out;
}

// Makes one pass from left to right, with a stack of the indices of the elements still open. A
// start tag appends a node, and its end tag later fills in where the content and the element end.
// After a false return the nodes are not to be used: they may be incomplete or from an earlier
// document.
bool XmlSpans::Parse(const std::string& doc)
{
    // Spans are stored as uint32_t, so each offset, the one past the last character included, has
    // to fit.
    if (doc.size() >= UINT32_MAX)
        return false;
    // Only the address is kept: the caller's string must stay alive and unchanged for Value, Raw
    // and Content too.
    m_text = &doc;
    m_nodes.clear();
    // Each element starts with a '<', so their count is an upper bound for the nodes.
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
        // Comments and CDATA must be tested before the general "<!" case, which stops at the first
        // '>' and would end inside them. Tags within either are passed over and make no nodes.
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
            // An end tag can close only the innermost open element, so "<a><b></a>" is refused.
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
        // Parents are held as indices, which stay valid when the vector grows; -1 marks the root.
        node.parent = stack.empty() ? -1 : stack.back();
        node.attrsEnd = k;
        for (;;) {
            // Where the blanks start serves twice: if none follow, another attribute is refused,
            // as in "<a b='1'c='2'>", and otherwise it becomes the start of the attribute's span.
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
            // When no '<' follows at all, find returns npos, which is larger than any end, so the
            // value passes.
            if (!IsXmlName(a.name) || doc.find('<', a.begin) < end)
                return false;   // a name or a value a reader may refuse
            // In "<a b='1'>" the value begins at 6 with length 1 and the attribute spans 2 to 8;
            // cutting that span out leaves "<a>".
            a.attrBegin = blankAt;
            a.attrEnd = end + 1;
            for (const Attr& other : node.attrs)
                if (other.name == a.name)
                    return false;   // an attribute given twice is no document
            // Marks just the element itself; the pass at the end of Parse carries the mark up to
            // its ancestors.
            node.secret = node.secret || NETSDK::IsSecretAttribute(a.name);
            node.attrs.push_back(a);
            k = end + 1;
            node.attrsEnd = k;
        }
        node.tagEnd = k;
        // The size before the push is the new node's own index. A parent therefore has a lower
        // index than its children, and the backward pass over the marks relies on this to climb
        // through several levels in one go. That pass stops before index 0, as the root has no
        // parent.
        const int index = int(m_nodes.size());
        if (node.parent >= 0)
            m_nodes[std::size_t(node.parent)].children.push_back(index);
        // No end tag will come to fill these in; with both equal to tagEnd, Content returns an
        // empty string.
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
    // Refuses text without an element, and elements still open when the text ends.
    if (m_nodes.empty() || !stack.empty())
        return false;
    // A password inside an element marks the elements around it too.
    for (std::size_t n = m_nodes.size(); n-- > 1;)
        if (m_nodes[n].secret)
            m_nodes[std::size_t(m_nodes[n].parent)].secret = true;
    return true;
}



// Compares names exactly, case included. Parse refuses duplicates, so the first match is the only
// one. The pointer leads into the node list and is invalid after the next Parse.
const XmlSpans::Attr* XmlSpans::Find(int node, std::string_view name) const
{
    for (const Attr& a : At(node).attrs)
        if (a.name == name)
            return &a;
    return nullptr;
}

// Decodes a copy of the value on each call, while Raw gives the same span undecoded.
std::string XmlSpans::Value(const Attr& a) const
{
    return Decode(m_text->substr(a.begin, a.length));
}

// Child tags, comments and entities are included undecoded: "<a>x<b/></a>" gives "x<b/>".
std::string XmlSpans::Content(int node) const
{
    const Node& e = At(node);
    return m_text->substr(e.tagEnd, e.contentEnd - e.tagEnd);
}


