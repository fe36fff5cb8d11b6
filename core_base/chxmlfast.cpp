#include "chxmlfast.h"

#include "chxml.h"

#include <cctype>
#include <cstring>

namespace TARVIK {

namespace {

// The parse buffer ends with this many zero bytes. TinyXML steps over a
// multi-byte UTF-8 sequence as a whole, also when the text ends inside it, and
// then looks at the byte after it; the padding keeps every such look inside
// the buffer and makes it read as the end of the text.
constexpr std::size_t kPadding = 16;

// TinyXML keeps the row and column where each node began in a protected
// member of its base class; this opens it to the reader.
struct LocationAccess : TiXmlBase
{
    static TiXmlCursor TiXmlBase::*Member() { return &LocationAccess::location; }
};

// Character classes of the reader.
enum : unsigned char {
    kNameStart = 1,  // a letter or '_'
    kNameChar = 2,   // a letter, a digit, '_', '-', '.' or ':'
    kPlainText = 4,  // printable ASCII but '<' and '&': copied as it is
    kSpace = 8,      // ' ', TAB, LF: the white space the reader condenses
    kOneColumn = 16, // ASCII but TAB and LF: one column wherever it stands
};

struct CharClasses
{
    unsigned char table[256] = {};
    constexpr CharClasses()
    {
        for (int c = 0x21; c < 0x7F; ++c)
            if (c != '<' && c != '&')
                table[c] |= kPlainText;
        for (int c = 'a'; c <= 'z'; ++c)
            table[c] |= kNameStart | kNameChar;
        for (int c = 'A'; c <= 'Z'; ++c)
            table[c] |= kNameStart | kNameChar;
        for (int c = '0'; c <= '9'; ++c)
            table[c] |= kNameChar;
        table[int('_')] |= kNameStart | kNameChar;
        table[int('-')] |= kNameChar;
        table[int('.')] |= kNameChar;
        table[int(':')] |= kNameChar;
        for (int c = 0; c < 0x80; ++c)
            if (c != '\t' && c != '\n')
                table[c] |= kOneColumn;
        table[int(' ')] |= kSpace;
        table[int('\t')] |= kSpace;
        table[int('\n')] |= kSpace;
    }
};

constexpr CharClasses kClasses;

inline bool Is(char c, unsigned char cls)
{
    return (kClasses.table[static_cast<unsigned char>(c)] & cls) != 0;
}

// TinyXML's white space test (TiXmlBase::IsWhiteSpace).
inline bool TinyWhiteSpace(char c)
{
    return std::isspace(static_cast<unsigned char>(c)) || c == '\n' || c == '\r';
}

// Reads one document; every member function returns false where the text
// leaves the simple shape, and the caller then empties the document.
class SimpleReader
{
public:
    SimpleReader(TiXmlDocument& document, const char* buffer)
        : m_document(document), m_p(buffer), m_stamp(buffer), m_tab(document.TabSize())
    {
    }

    bool Read()
    {
        // Without condensing TinyXML keeps the white space around texts;
        // without a tab size it stamps no positions. Both are left to it.
        if (!TiXmlBase::IsWhiteSpaceCondensed() || m_tab < 1)
            return false;
        SkipSpace();
        if (std::strncmp(m_p, "<?xml", 5) == 0 && Is(m_p[5], kSpace)) {
            if (!ReadDeclaration())
                return false;
        }
        for (;;) {
            SkipSpace();
            if (*m_p == '\0')
                break;
            if (*m_p != '<')
                return false;
            if (IsCommentStart()) {
                if (!ReadComment(m_document))
                    return false;
            } else if (Is(m_p[1], kNameStart)) {
                if (!ReadElement(m_document))
                    return false;
            } else {
                return false;
            }
        }
        if (!m_document.FirstChild())
            return false;
        // TiXmlDocument::Parse stamps the document at the start of the text.
        TiXmlCursor start;
        start.row = 0;
        start.col = 0;
        Place(m_document, start);
        return true;
    }

private:
    void SkipSpace()
    {
        while (Is(*m_p, kSpace))
            ++m_p;
    }

    bool IsCommentStart() const { return m_p[1] == '!' && m_p[2] == '-' && m_p[3] == '-'; }

    // The row and column of now, counted as TiXmlParsingData::Stamp counts
    // them: from the previous stamp on, a tab to the next tab stop, in UTF-8
    // a whole character for one column and the byte-order marks for none.
    TiXmlCursor Stamp(const char* now)
    {
        const auto* p = reinterpret_cast<const unsigned char*>(m_stamp);
        const auto* end = reinterpret_cast<const unsigned char*>(now);
        const bool utf8 = m_encoding == TIXML_ENCODING_UTF8;
        while (p < end) {
            // Most of a reply is a run of one-column characters.
            const unsigned char* run = p;
            while (p < end && (kClasses.table[*p] & kOneColumn))
                ++p;
            m_col += int(p - run);
            if (p >= end)
                break;
            const unsigned char c = *p;
            if (c == '\n') {
                ++m_row;
                m_col = 0;
                ++p;
            } else if (c == '\t') {
                ++p;
                m_col = (m_col / m_tab + 1) * m_tab;
            } else if (c < 0x80 || !utf8) {
                ++p;
                ++m_col;
            } else if (c == 0xEF && p[1] && p[2]) {
                if ((p[1] == 0xBB && p[2] == 0xBF) || (p[1] == 0xBF && (p[2] == 0xBE || p[2] == 0xBF))) {
                    p += 3;
                } else {
                    p += 3;
                    ++m_col;
                }
            } else {
                const int step = TiXmlBase::utf8ByteTable[c];
                p += step > 0 ? step : 1;
                ++m_col;
            }
        }
        m_stamp = now;
        TiXmlCursor cursor;
        cursor.row = m_row;
        cursor.col = m_col;
        return cursor;
    }

    static void Place(TiXmlBase& node, const TiXmlCursor& at) { node.*LocationAccess::Member() = at; }

    // A name: [A-Za-z_][A-Za-z0-9_.:-]*, m_p at its first character.
    bool ReadName(std::string& name)
    {
        if (!Is(*m_p, kNameStart))
            return false;
        const char* start = m_p;
        while (Is(*m_p, kNameChar))
            ++m_p;
        name.assign(start, std::size_t(m_p - start));
        return true;
    }

    // A character beyond ASCII copied as it is. In UTF-8 TinyXML copies a
    // whole character at once, as long as its first byte says, so it must be
    // well-formed; in any other encoding (a GBK reply, a reply without a
    // declaration) TinyXML copies byte by byte. In condensed text every byte
    // must also be no white space to TinyXML.
    bool ReadMultiByte(std::string& out, bool inText)
    {
        if (m_encoding != TIXML_ENCODING_UTF8) {
            if (inText && TinyWhiteSpace(*m_p))
                return false;
            out += *m_p++;
            return true;
        }
        const auto c = static_cast<unsigned char>(*m_p);
        const int n = TiXmlBase::utf8ByteTable[c];
        if (n < 2 || n > 4)
            return false;
        for (int i = 1; i < n; ++i)
            if ((static_cast<unsigned char>(m_p[i]) & 0xC0) != 0x80)
                return false;
        if (inText) {
            for (int i = 0; i < n; ++i)
                if (TinyWhiteSpace(m_p[i]))
                    return false;
        }
        out.append(m_p, std::size_t(n));
        m_p += n;
        return true;
    }

    // An entity, m_p at '&': one of the five standard ones, or a character
    // reference "&#digits;" or "&#xhex;" (lower-case x, as TinyXML wants).
    bool ReadEntity(std::string& out)
    {
        if (m_p[1] == '#') {
            unsigned long ucs = 0;
            const char* q = m_p + 2;
            int digits = 0;
            if (*q == 'x') {
                ++q;
                for (;; ++q, ++digits) {
                    const char c = *q;
                    if (c >= '0' && c <= '9')
                        ucs = ucs * 16 + unsigned(c - '0');
                    else if (c >= 'a' && c <= 'f')
                        ucs = ucs * 16 + unsigned(c - 'a' + 10);
                    else if (c >= 'A' && c <= 'F')
                        ucs = ucs * 16 + unsigned(c - 'A' + 10);
                    else
                        break;
                }
                if (digits > 6)
                    return false;
            } else {
                for (; *q >= '0' && *q <= '9'; ++q, ++digits)
                    ucs = ucs * 10 + unsigned(*q - '0');
                if (digits > 7)
                    return false;
            }
            if (digits == 0 || *q != ';' || ucs == 0)
                return false;
            if (m_encoding == TIXML_ENCODING_UTF8) {
                if (ucs > 0x10FFFF)
                    return false;
                AppendUtf8(out, ucs);
            } else {
                // Without UTF-8 TinyXML keeps the low byte of the number.
                const char c = static_cast<char>(ucs);
                if (c == '\0')
                    return false;
                out += c;
            }
            m_p = q + 1;
            return true;
        }
        static const struct
        {
            const char* text;
            std::size_t length;
            char value;
        } kEntities[] = {{"&amp;", 5, '&'}, {"&lt;", 4, '<'}, {"&gt;", 4, '>'},
                         {"&quot;", 6, '"'}, {"&apos;", 6, '\''}};
        for (const auto& entity : kEntities) {
            if (std::strncmp(m_p, entity.text, entity.length) == 0) {
                out += entity.value;
                m_p += entity.length;
                return true;
            }
        }
        return false;
    }

    static void AppendUtf8(std::string& out, unsigned long ucs)
    {
        if (ucs < 0x80) {
            out += static_cast<char>(ucs);
        } else if (ucs < 0x800) {
            out += static_cast<char>(0xC0 | (ucs >> 6));
            out += static_cast<char>(0x80 | (ucs & 0x3F));
        } else if (ucs < 0x10000) {
            out += static_cast<char>(0xE0 | (ucs >> 12));
            out += static_cast<char>(0x80 | ((ucs >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (ucs & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (ucs >> 18));
            out += static_cast<char>(0x80 | ((ucs >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((ucs >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (ucs & 0x3F));
        }
    }

    // After a name: blanks, "=", blanks and a quoted value, read into out
    // (entities replaced when asked).
    bool ReadAssignedValue(std::string& out, bool entities)
    {
        SkipSpace();
        if (*m_p != '=')
            return false;
        ++m_p;
        SkipSpace();
        const char quote = *m_p;
        if (quote != '"' && quote != '\'')
            return false;
        ++m_p;
        return ReadQuoted(out, quote, entities);
    }

    // A quoted value, m_p after the opening quote; all of its white space
    // is kept. m_p ends after the closing quote.
    bool ReadQuoted(std::string& out, char quote, bool entities)
    {
        out.clear();
        for (;;) {
            const char* start = m_p;
            while (*m_p != quote && (Is(*m_p, kPlainText | kSpace) || *m_p == '<'))
                ++m_p;
            out.append(start, std::size_t(m_p - start));
            const char c = *m_p;
            if (c == quote) {
                ++m_p;
                return true;
            }
            if (!ReadEscapeOrMultiByte(c, out, entities, false))
                return false;
        }
    }

    // At an '&' (a reference, when they are read here) or the first byte of
    // a multi-byte character: reads it into out. False for anything else,
    // and for a reference or character this reader leaves to TinyXML.
    bool ReadEscapeOrMultiByte(char c, std::string& out, bool entities, bool inText)
    {
        if (c == '&')
            return entities && ReadEntity(out);
        if (static_cast<unsigned char>(c) >= 0x80)
            return ReadMultiByte(out, inText);
        return false;
    }

    // An element's text, m_p at its first character (not white space): up
    // to the next '<', every run of white space read as one space, the
    // white space at the end dropped.
    bool ReadText(std::string& out)
    {
        out.clear();
        bool space = false;
        for (;;) {
            const char c = *m_p;
            if (Is(c, kPlainText)) {
                if (space) {
                    out += ' ';
                    space = false;
                }
                const char* start = m_p;
                while (Is(*m_p, kPlainText))
                    ++m_p;
                out.append(start, std::size_t(m_p - start));
            } else if (Is(c, kSpace)) {
                space = true;
                ++m_p;
            } else if (c == '<') {
                return true;
            } else {
                if (space) {
                    out += ' ';
                    space = false;
                }
                if (!ReadEscapeOrMultiByte(c, out, true, true))
                    return false;
            }
        }
    }

    // "<?xml", its version, encoding and standalone, "?>"; m_p at '<'.
    bool ReadDeclaration()
    {
        const char* open = m_p;
        const TiXmlCursor at = Stamp(open);
        m_p += 5;
        std::string version, encoding, standalone;
        for (;;) {
            SkipSpace();
            if (m_p[0] == '?' && m_p[1] == '>') {
                m_p += 2;
                break;
            }
            const char* nameStart = m_p;
            if (!ReadName(m_name))
                return false;
            std::string* field = nullptr;
            if (m_name == "version")
                field = &version;
            else if (m_name == "encoding")
                field = &encoding;
            else if (m_name == "standalone")
                field = &standalone;
            else
                return false;
            Stamp(nameStart);
            if (!ReadAssignedValue(*field, false))
                return false;
        }
        auto* declaration = new TiXmlDeclaration(version, encoding, standalone);
        Place(*declaration, at);
        m_document.LinkEndChild(declaration);
        // The first declaration decides how the rest is read
        // (TiXmlDocument::Parse): UTF-8 when it names none, "UTF-8" or
        // "UTF8" (compared without case, as a prefix), else a legacy one.
        if (encoding.empty() || StartsNoCase(encoding, "utf-8") || StartsNoCase(encoding, "utf8"))
            m_encoding = TIXML_ENCODING_UTF8;
        else
            m_encoding = TIXML_ENCODING_LEGACY;
        return true;
    }

    static bool StartsNoCase(const std::string& text, const char* prefix)
    {
        std::size_t i = 0;
        for (; prefix[i]; ++i) {
            if (i >= text.size())
                return false;
            const auto c = static_cast<unsigned char>(text[i]);
            if (c >= 0x80 || std::tolower(c) != prefix[i])
                return false;
        }
        return true;
    }

    // "<!--", anything, "-->"; m_p at '<'.
    bool ReadComment(TiXmlNode& parent)
    {
        const char* end = std::strstr(m_p + 4, "-->");
        if (!end)
            return false;
        auto* comment = new TiXmlComment();
        comment->SetValue(std::string(m_p + 4, std::size_t(end - (m_p + 4))));
        Place(*comment, Stamp(m_p));
        parent.LinkEndChild(comment);
        m_p = end + 3;
        return true;
    }

    // A text between markup, m_p at its first character.
    bool ReadTextNode(TiXmlNode& parent)
    {
        // TinyXML, in UTF-8, reads a byte-order mark before a text as white
        // space.
        if (static_cast<unsigned char>(*m_p) == 0xEF)
            return false;
        const TiXmlCursor at = Stamp(m_p);
        if (!ReadText(m_value))
            return false;
        // A text that is nothing but white space (from character
        // references) is dropped, as TinyXML drops it.
        for (const char c : m_value) {
            if (!TinyWhiteSpace(c)) {
                auto* text = new TiXmlText(m_value);
                Place(*text, at);
                parent.LinkEndChild(text);
                break;
            }
        }
        return true;
    }

    // An element and everything inside it, m_p at its '<'. The open
    // elements are kept on a stack of their own, so no input nests the
    // calls.
    bool ReadElement(TiXmlNode& top)
    {
        TiXmlElement* open[CHXml::kMaxDepth];
        int depth = 0;
        TiXmlNode* current = &top;
        for (;;) {
            // The start tag; m_p at '<', a name start after it.
            if (depth == CHXml::kMaxDepth)
                return false;
            const TiXmlCursor at = Stamp(m_p);
            ++m_p;
            ReadName(m_name);
            auto* element = new TiXmlElement(m_name);
            Place(*element, at);
            // Linked at once: when the reader gives up, the document's
            // clearing frees it.
            current->LinkEndChild(element);
            bool empty = false;
            for (;;) {
                SkipSpace();
                const char c = *m_p;
                if (c == '/') {
                    if (m_p[1] != '>')
                        return false;
                    m_p += 2;
                    empty = true;
                    break;
                }
                if (c == '>') {
                    ++m_p;
                    break;
                }
                if (!Is(c, kNameStart))
                    return false;
                const TiXmlCursor attributeAt = Stamp(m_p);
                ReadName(m_name);
                if (!ReadAssignedValue(m_value, true))
                    return false;
                const TiXmlAttribute* last = element->LastAttribute();
                element->SetAttribute(m_name, m_value);
                TiXmlAttribute* added = element->LastAttribute();
                // A repeated name sets no new attribute: TinyXML refuses it.
                if (added == last)
                    return false;
                Place(*added, attributeAt);
            }
            if (empty) {
                if (depth == 0)
                    return true;
            } else {
                open[depth++] = element;
                current = element;
            }

            // The content of the innermost open element, up to a child's
            // start tag.
            for (;;) {
                SkipSpace();
                const char c = *m_p;
                if (c != '<') {
                    if (c == '\0' || !ReadTextNode(*current))
                        return false;
                    continue;
                }
                if (m_p[1] == '/') {
                    const std::string& name = current->ValueStr();
                    if (std::strncmp(m_p + 2, name.data(), name.size()) != 0)
                        return false;
                    m_p += 2 + name.size();
                    SkipSpace();
                    if (*m_p != '>')
                        return false;
                    ++m_p;
                    if (--depth == 0)
                        return true;
                    current = open[depth - 1];
                    continue;
                }
                if (IsCommentStart()) {
                    if (!ReadComment(*current))
                        return false;
                    continue;
                }
                if (Is(m_p[1], kNameStart))
                    break;
                return false;
            }
        }
    }

    TiXmlDocument& m_document;
    const char* m_p;
    const char* m_stamp;
    int m_row = 0;
    int m_col = 0;
    const int m_tab;
    TiXmlEncoding m_encoding = TIXML_ENCODING_UNKNOWN;
    std::string m_name;
    std::string m_value;
};

std::string Describe(const TiXmlNode& node)
{
    return "node type " + std::to_string(node.Type()) + " \"" + node.ValueStr() + "\" at "
           + std::to_string(node.Row()) + ":" + std::to_string(node.Column());
}

} // namespace

std::string PrepareXmlText(const char* text, std::size_t len)
{
    if (const void* zero = std::memchr(text, '\0', len))
        len = std::size_t(static_cast<const char*>(zero) - text);
    std::string buffer;
    buffer.reserve(len + kPadding);
    // The runs between CRs are copied whole: a camera's reply usually has no
    // CR at all, and is then one copy.
    std::size_t i = 0;
    while (i < len) {
        const void* cr = std::memchr(text + i, '\r', len - i);
        const std::size_t stop = cr ? std::size_t(static_cast<const char*>(cr) - text) : len;
        buffer.append(text + i, stop - i);
        if (stop == len)
            break;
        buffer.push_back('\n');
        i = stop + 1;
        if (i < len && text[i] == '\n')
            ++i;
    }
    buffer.append(kPadding, '\0');
    return buffer;
}

bool ReadSimpleDocument(TiXmlDocument& document, const char* buffer)
{
    SimpleReader reader(document, buffer);
    if (reader.Read())
        return true;
    document.Clear();
    return false;
}

std::string XmlTreeDifference(const TiXmlNode& a, const TiXmlNode& b)
{
    if (a.Type() != b.Type() || a.ValueStr() != b.ValueStr() || a.Row() != b.Row()
        || a.Column() != b.Column())
        return Describe(a) + " against " + Describe(b);
    if (const TiXmlElement* ea = a.ToElement()) {
        const TiXmlElement* eb = b.ToElement();
        const TiXmlAttribute* x = ea->FirstAttribute();
        const TiXmlAttribute* y = eb->FirstAttribute();
        for (; x && y; x = x->Next(), y = y->Next()) {
            if (x->NameTStr() != y->NameTStr() || x->ValueStr() != y->ValueStr() || x->Row() != y->Row()
                || x->Column() != y->Column())
                return "attribute " + x->NameTStr() + "=\"" + x->ValueStr() + "\" at "
                       + std::to_string(x->Row()) + ":" + std::to_string(x->Column()) + " against "
                       + y->NameTStr() + "=\"" + y->ValueStr() + "\" at " + std::to_string(y->Row())
                       + ":" + std::to_string(y->Column()) + " in " + Describe(a);
        }
        if (x || y)
            return "attribute count in " + Describe(a);
    }
    if (const TiXmlText* ta = a.ToText()) {
        if (ta->CDATA() != b.ToText()->CDATA())
            return "CDATA flag of " + Describe(a);
    }
    if (const TiXmlDeclaration* da = a.ToDeclaration()) {
        const TiXmlDeclaration* db = b.ToDeclaration();
        if (std::strcmp(da->Version(), db->Version()) != 0
            || std::strcmp(da->Encoding(), db->Encoding()) != 0
            || std::strcmp(da->Standalone(), db->Standalone()) != 0)
            return "declaration " + Describe(a);
    }
    const TiXmlNode* x = a.FirstChild();
    const TiXmlNode* y = b.FirstChild();
    for (; x && y; x = x->NextSibling(), y = y->NextSibling()) {
        std::string difference = XmlTreeDifference(*x, *y);
        if (!difference.empty())
            return difference;
    }
    if (x || y)
        return "child count of " + Describe(a) + (x ? ": extra " + Describe(*x) : ": extra " + Describe(*y));
    return std::string();
}

} // namespace TARVIK
