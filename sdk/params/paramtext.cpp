#include "paramtext.h"

#include "core_base/chstring.h"

#include <iconv.h>

#include <cctype>
#include <cstring>

namespace NETSDK {
namespace paramtext {

namespace {

// The bytes a leading byte takes into its character, as a reader of UTF-8
// counts them (paramio::Utf8Boundary): C2-DF 2, E0-EF 3, F0-F4 4, else 1.
std::size_t CharacterLength(unsigned char b)
{
    return (b >= 0xC2 && b <= 0xDF) ? 2 : (b >= 0xE0 && b <= 0xEF) ? 3 : (b >= 0xF0 && b <= 0xF4) ? 4 : 1;
}

bool StartsNoCase(const char* text, const char* prefix)
{
    for (; *prefix; ++text, ++prefix)
        if (std::tolower(static_cast<unsigned char>(*text)) != *prefix)
            return false;
    return true;
}

bool Blank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// The value of the "encoding" of a declaration from its first character to
// its end; false when it names none.
bool EncodingOf(const char* at, const char* end, std::string& name)
{
    for (const char* p = at; p + 8 <= end; ++p) {
        if (!StartsNoCase(p, "encoding"))
            continue;
        p += 8;
        while (p < end && Blank(*p))
            ++p;
        if (p >= end || *p != '=')
            return false;
        ++p;
        while (p < end && Blank(*p))
            ++p;
        if (p >= end || (*p != '"' && *p != '\''))
            return false;
        const char quote = *p++;
        const char* close = static_cast<const char*>(std::memchr(p, quote, std::size_t(end - p)));
        if (!close)
            return false;
        name.assign(p, std::size_t(close - p));
        return true;
    }
    return false;
}

bool NamesUtf8(const std::string& encoding)
{
    return encoding.empty() || StartsNoCase(encoding.c_str(), "utf-8")
           || StartsNoCase(encoding.c_str(), "utf8");
}

// What decides the reply's reading, as TinyXML's document parse decides it:
// a byte-order mark, else the first declaration among the nodes before the
// root element. declared: it has such a declaration; encoding: its name.
Reading Examine(const std::string& body, bool& declared, std::string& encoding)
{
    declared = false;
    encoding.clear();
    const char* p = body.c_str();
    if (std::strncmp(p, "\xEF\xBB\xBF", 3) == 0)
        return Reading::Utf8;
    for (;;) {
        while (Blank(*p))
            ++p;
        if (*p != '<')
            return Reading::Bytes;
        if (StartsNoCase(p, "<?xml")) {
            const char* end = std::strchr(p, '>');
            if (!end)
                end = p + std::strlen(p);
            declared = true;
            EncodingOf(p + 5, end, encoding);
            return NamesUtf8(encoding) ? Reading::Utf8 : Reading::Bytes;
        }
        const char* close = nullptr;
        if (std::strncmp(p, "<!--", 4) == 0) {
            close = std::strstr(p + 4, "-->");
            if (close)
                close += 3;
        } else if (p[1] == '!' || p[1] == '?') {
            close = std::strchr(p, '>');
            if (close)
                ++close;
        }
        if (!close)
            return Reading::Bytes;
        p = close;
    }
}

// Parses a character reference at p ("&#digits;" or "&#xhex;", as a reader
// takes them): its number and length; false when it is not one.
bool Reference(const char* p, const char* end, unsigned long& number, std::size_t& length)
{
    if (end - p < 4 || p[0] != '&' || p[1] != '#')
        return false;
    const bool hex = p[2] == 'x';
    const char* q = p + (hex ? 3 : 2);
    number = 0;
    int digits = 0;
    for (; q < end; ++q, ++digits) {
        const char c = *q;
        unsigned value;
        if (c >= '0' && c <= '9')
            value = unsigned(c - '0');
        else if (hex && c >= 'a' && c <= 'f')
            value = unsigned(c - 'a' + 10);
        else if (hex && c >= 'A' && c <= 'F')
            value = unsigned(c - 'A' + 10);
        else
            break;
        if (digits >= 7)
            return false;
        number = number * (hex ? 16 : 10) + value;
    }
    if (digits == 0 || q >= end || *q != ';')
        return false;
    length = std::size_t(q + 1 - p);
    return true;
}

// The bytes of a character in the encoding cd converts to; false when it
// has none, or bytes that are not a text's (below 0x40 or DEL, which could
// read as markup, or a first byte below 0x80).
bool Convert(iconv_t cd, unsigned long number, std::string& out)
{
    unsigned char in[4] = {static_cast<unsigned char>(number), static_cast<unsigned char>(number >> 8),
                           static_cast<unsigned char>(number >> 16), 0};
    char bytes[16];
    char* from = reinterpret_cast<char*>(in);
    std::size_t fromLeft = sizeof in;
    char* to = bytes;
    std::size_t toLeft = sizeof bytes;
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    if (iconv(cd, &from, &fromLeft, &to, &toLeft) == static_cast<std::size_t>(-1) || fromLeft != 0)
        return false;
    const std::size_t n = std::size_t(to - bytes);
    if (n == 0 || static_cast<unsigned char>(bytes[0]) < 0x80)
        return false;
    for (std::size_t i = 0; i < n; ++i) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        if (b < 0x40 || b == 0x7F)
            return false;
    }
    out.assign(bytes, n);
    return true;
}

// The end of the section that starts at p when it is one whose text is
// taken as it stands (CDATA, a comment, a declaration or instruction), else
// null.
const char* RawSectionEnd(const char* p, const char* end)
{
    const auto until = [&](const char* from, const char* mark) -> const char* {
        const std::size_t n = std::strlen(mark);
        for (const char* q = from; q + n <= end; ++q)
            if (std::memcmp(q, mark, n) == 0)
                return q + n;
        return end;
    };
    if (end - p >= 9 && std::memcmp(p, "<![CDATA[", 9) == 0)
        return until(p + 9, "]]>");
    if (end - p >= 4 && std::memcmp(p, "<!--", 4) == 0)
        return until(p + 4, "-->");
    if (end - p >= 2 && p[1] == '?')
        return until(p + 2, "?>");
    return nullptr;
}

bool HexAfterSign(const char* text)
{
    while (std::isspace(static_cast<unsigned char>(*text)))
        ++text;
    if (*text == '+' || *text == '-')
        ++text;
    return text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
}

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

// One byte as an attribute value or element text carries it: tab, line
// feed and carriage return as references (a reader would take them as
// blanks), the rest as XmlEscape writes it.
void AppendEscaped(unsigned char c, std::string& out)
{
    switch (c) {
    case '\t': out += "&#9;"; break;
    case '\n': out += "&#10;"; break;
    case '\r': out += "&#13;"; break;
    default: AppendXmlEscaped(static_cast<char>(c), out); break;
    }
}

}  // namespace

Reading ReadingOf(const std::string& body)
{
    bool declared = false;
    std::string encoding;
    return Examine(body, declared, encoding);
}

bool DeclaresUtf8(std::string_view head)
{
    const std::size_t end = head.find("?>");
    std::string encoding;
    const std::string decl(head.substr(0, end));
    return !EncodingOf(decl.c_str(), decl.c_str() + decl.size(), encoding) || NamesUtf8(encoding);
}

namespace {
thread_local bool tUtf8Document = true;
}  // namespace

DocumentScope::DocumentScope(std::string_view head) : m_outer(tUtf8Document)
{
    tUtf8Document = DeclaresUtf8(head);
}

DocumentScope::~DocumentScope()
{
    tUtf8Document = m_outer;
}

bool Utf8Document()
{
    return tUtf8Document;
}

std::string Escape(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    const bool utf8 = tUtf8Document;
    AppendCameraText(text, utf8 ? Reading::Utf8 : Reading::Bytes, utf8, Form::Value, out);
    return out;
}

bool DecodeLegacyReferences(std::string& body)
{
    bool declared = false;
    std::string encoding;
    if (body.find("&#") == std::string::npos
        || Examine(body, declared, encoding) != Reading::Bytes || !declared || encoding.empty())
        return false;
    const iconv_t cd = iconv_open(encoding.c_str(), "UTF-32LE");
    if (cd == reinterpret_cast<iconv_t>(-1))
        return false;
    std::string out;
    out.reserve(body.size());
    bool changed = false;
    const char* p = body.c_str();
    const char* end = p + std::strlen(p);
    std::string bytes;
    while (p < end) {
        if (*p == '<') {
            if (const char* skip = RawSectionEnd(p, end)) {
                out.append(p, std::size_t(skip - p));
                p = skip;
                continue;
            }
        } else if (*p == '&') {
            unsigned long number = 0;
            std::size_t length = 0;
            if (Reference(p, end, number, length) && number >= 0x80 && number <= 0x10FFFF
                && Convert(cd, number, bytes)) {
                out += bytes;
                p += length;
                changed = true;
                continue;
            }
        }
        out += *p++;
    }
    iconv_close(cd);
    if (changed)
        body.swap(out);
    return changed;
}

bool Plain(std::string_view text)
{
    for (char c : text)
        if (!kPlainByte.is[static_cast<unsigned char>(c)])
            return false;
    return true;
}

void AppendCameraText(std::string_view text, Reading reading, bool utf8Document, Form form,
                      std::string& out)
{
    const std::size_t start = out.size();
    if (form == Form::Cdata) {
        // A section is read as it stands; "]]>" would end it.
        for (std::size_t i = 0; i < text.size(); ++i) {
            const auto c = static_cast<unsigned char>(text[i]);
            if (Uncarried(c))
                continue;
            out += static_cast<char>(c);
            if (c == '>' && out.size() >= start + 3 && out.compare(out.size() - 3, 3, "]]>") == 0)
                out.replace(out.size() - 3, 3, "]]]]><![CDATA[>");
        }
        return;
    }
    // Bytes a leading byte took go as they stood only to a reader that
    // takes them so again: one of UTF-8.
    const bool asTheyStood = reading == Reading::Utf8 && utf8Document;
    for (std::size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        const std::size_t length = asTheyStood ? CharacterLength(c) : 1;
        if (length == 1) {
            AppendEscaped(c, out);
            ++i;
            continue;
        }
        if (text.size() - i < length)
            break;   // a character its end cut short (no reader took it so)
        // The reader took these bytes as they stood: they go so, as one
        // character again. A character that holds a quote or "<" (which
        // would end the value for a reader that does not take them into
        // it), a carriage return (which a reader turns into a line feed) or
        // a byte XML cannot carry is left out whole: changed, the leading
        // byte would take other bytes after it into itself.
        bool whole = true;
        for (std::size_t k = 1; k < length; ++k) {
            const auto b = static_cast<unsigned char>(text[i + k]);
            whole = whole && b != '\'' && b != '<' && b != '\r' && !Uncarried(b);
        }
        if (whole)
            out.append(text.data() + i, length);
        i += length;
    }
    if (utf8Document) {
        // A character whose leading byte announces more bytes than follow
        // would take the quote that closes the value.
        std::size_t k = start;
        while (k < out.size()) {
            const std::size_t length = CharacterLength(static_cast<unsigned char>(out[k]));
            if (length > out.size() - k) {
                out.resize(k);
                break;
            }
            k += length;
        }
    }
}

uint32_t ToUInt(const char* text)
{
    if (!text)
        return 0;
    return TARVIK::CHString::StringToUInt(text, HexAfterSign(text) ? 16 : 10);
}

int32_t ToInt(const char* text)
{
    if (!text)
        return 0;
    return static_cast<int32_t>(TARVIK::CHString::StringToInt(text, HexAfterSign(text) ? 16 : 10));
}

}  // namespace paramtext
}  // namespace NETSDK
