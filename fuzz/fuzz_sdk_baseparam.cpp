// The codecs' shared reading rules (sdk/params/paramio.h, baseparam.h) over
// arbitrary XML: every attribute of every element (at most 256 elements) is
// read as each kind of field the codecs have.
//
// Checks:
//  - text fields of every width end with a zero byte, a text that does not
//    fit is cut on a UTF-8 character boundary, and the text a writer takes
//    from a field never ends in a character cut short; nothing is written
//    past a field (fields are separate allocations of their exact size);
//  - a missing or empty attribute leaves a field as it was;
//  - an escaped text holds no raw "<", ">", quote or apostrophe, and every
//    "&" starts one of the five entities or a reference of a tab or a line
//    break, but inside a character a leading byte begins, which stands as
//    it stood and never holds a quote, "<" or a carriage return; no control
//    character XML cannot carry;
//  - numbers are decimal, leading zeros included;
//  - a password enciphered and deciphered again is the text itself;
//  - the hexadecimal password reader never writes past its field.
#include "sdk/params/baseparam.h"
#include "sdk/params/paramio.h"
#include "sdk/params/paramtext.h"

#include "core_base/chxml.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

namespace {

using namespace NETSDK::paramio;

void Check(bool condition)
{
    if (!condition)
        std::abort();
}

// A field of N bytes on the heap, pre-filled.
template <std::size_t N>
struct Field
{
    std::unique_ptr<char[]> bytes{new char[N]};
    Field() { std::memset(bytes.get(), 'Z', N); bytes[N - 1] = '\0'; }
    char (&ref())[N] { return *reinterpret_cast<char(*)[N]>(bytes.get()); }
};

// The text ends on a whole UTF-8 character (as Utf8Boundary counts them).
bool WholeCharacters(const char* text, std::size_t n)
{
    return Utf8Boundary(text, n) == n;
}

template <std::size_t N>
void ReadTexts(Element* e, const char* name)
{
    Field<N> f;
    const std::string before(f.bytes.get(), N);
    const bool present = ReadText(e, name, f.ref());
    if (!present) {
        Check(std::string(f.bytes.get(), N) == before);
    } else {
        const std::size_t len = strnlen(f.bytes.get(), N);
        Check(len < N);
        const std::string value = CHXml::GetAttribute(e, name);
        // A text that did not fit is cut on a character boundary.
        if (len < strnlen(value.c_str(), value.size()))
            Check(WholeCharacters(f.bytes.get(), len));
        Check(value.compare(0, len, f.bytes.get(), len) == 0);
        Check(f.bytes[N - 1] == '\0');
    }
    Field<N> g;
    ReadTextAlways(e, name, g.ref());
    Check(strnlen(g.bytes.get(), N) < N);
    const std::string text = FieldText(g.ref());
    Check(WholeCharacters(text.data(), text.size()));
    const std::string escaped = Esc(g.ref());
    Check(WholeCharacters(escaped.data(), escaped.size()));
    for (std::size_t k = 0; k < escaped.size(); ++k) {
        const char c = escaped[k];
        // A character a leading byte begins stands as it stood (a reader of
        // UTF-8 takes its bytes as they are), but never holds a quote, "<"
        // or a carriage return.
        const auto lead = static_cast<unsigned char>(c);
        const std::size_t unit = (lead >= 0xC2 && lead <= 0xDF)   ? 2
                                 : (lead >= 0xE0 && lead <= 0xEF) ? 3
                                 : (lead >= 0xF0 && lead <= 0xF4) ? 4
                                                                  : 1;
        if (unit > 1) {
            Check(k + unit <= escaped.size());
            for (std::size_t u = 1; u < unit; ++u)
                Check(escaped[k + u] != '\'' && escaped[k + u] != '<' && escaped[k + u] != '\r'
                      && NETSDK::XmlCarries(static_cast<unsigned char>(escaped[k + u])));
            k += unit - 1;
            continue;
        }
        Check(c != '<' && c != '>' && c != '\'' && c != '"');
        Check(c != '\t' && c != '\n' && c != '\r');   // written as references
        Check(static_cast<unsigned char>(c) >= 0x20);    // XML cannot carry the others
        if (c == '&') {
            const std::string rest = escaped.substr(k, 6);
            Check(rest.rfind("&amp;", 0) == 0 || rest.rfind("&lt;", 0) == 0
                  || rest.rfind("&gt;", 0) == 0 || rest.rfind("&apos;", 0) == 0
                  || rest.rfind("&quot;", 0) == 0 || rest.rfind("&#9;", 0) == 0
                  || rest.rfind("&#10;", 0) == 0 || rest.rfind("&#13;", 0) == 0);
        }
    }
}

template <class T>
void ReadNumbers(Element* e, const char* name)
{
    const T start = static_cast<T>(0x5A5A5A5Au);
    T a = start, b = start, c = start;
    const bool present = ReadUInt(e, name, a);
    ReadInt(e, name, b);
    ReadAtoi(e, name, c);
    if (!present) {
        Check(a == start && b == start && c == start);
    } else {
        // Decimal, leading zeros included; "0x" hexadecimal.
        const std::string text = CHXml::GetAttribute(e, name);
        Check(a == static_cast<T>(NETSDK::paramtext::ToUInt(text)));
        if (!text.empty() && text.size() < 10 && text.find_first_not_of("0123456789") == std::string::npos)
            Check(a == static_cast<T>(std::strtoul(text.c_str(), nullptr, 10)));
    }
}

void ReadAttribute(Element* e, const char* name)
{
    ReadNumbers<uint8_t>(e, name);
    ReadNumbers<uint16_t>(e, name);
    ReadNumbers<uint32_t>(e, name);
    float f = 1.5f;
    ReadFloat(e, name, f);
    uint32_t ip = 7;
    ReadIp(e, name, ip);
    uint32_t ch = 0;
    if (ReadUInt(e, name, ch)) {
        (void)SameChannel(ch, 0);
        (void)SameChannel(ch, 0xFFFFFFFFul);
    }
    ReadTexts<1>(e, name);
    ReadTexts<4>(e, name);
    ReadTexts<32>(e, name);
    ReadTexts<64>(e, name);

    // The attribute as an enciphered password, into fields of two widths.
    const std::string value = CHXml::GetAttribute(e, name);
    for (std::size_t width : {std::size_t(8), std::size_t(66)}) {
        std::unique_ptr<char[]> field(new char[width]);
        std::memset(field.get(), 'Q', width);
        const int n = NETSDK::CBaseParam::DecodePassword(value, field.get(), width);
        Check(n >= 0 && std::size_t(n) < width);
        Check(field[std::size_t(n)] == '\0');
    }
    // And as a plain password: enciphered, then deciphered again.
    const std::size_t plainLen = std::min<std::size_t>(strnlen(value.c_str(), value.size()), 256);
    const std::string hex = NETSDK::CBaseParam::RC4Encode(value.c_str(), plainLen);
    Check(hex.size() == 2 * plainLen);
    if (plainLen > 0) {
        std::string bytes(plainLen, '\0');
        for (std::size_t k = 0; k < plainLen; ++k)
            bytes[k] = static_cast<char>(std::strtoul(hex.substr(2 * k, 2).c_str(), nullptr, 16));
        char out[300];
        const int n = NETSDK::CBaseParam::RC4Decode(bytes.data(), int(plainLen), out, sizeof out);
        Check(std::size_t(n) == plainLen);
        Check(std::memcmp(out, value.data(), plainLen) == 0);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    if (size > 16384)
        return 0;
    const std::string text(reinterpret_cast<const char*>(data), size);
    TARVIK::CHXml xml;
    if (!xml.LoadFromText(text.c_str(), true))
        return 0;
    Element* root = xml.GetRootElement();
    if (!root)
        return 0;
    // Depth-first over the elements, as the codecs' paths reach them.
    int visited = 0;
    Element* e = root;
    while (e && visited < 256) {
        ++visited;
        for (const TiXmlAttribute* a = e->FirstAttribute(); a; a = a->Next())
            ReadAttribute(e, a->Name());
        ReadAttribute(e, "missing");
        if (Element* child = e->FirstChildElement()) {
            e = child;
            continue;
        }
        while (e && e != root && !e->NextSiblingElement())
            e = e->Parent() ? e->Parent()->ToElement() : nullptr;
        if (!e || e == root)
            break;
        e = e->NextSiblingElement();
    }
    // The element paths of the codecs: "root/<name>" lists, and the channel
    // rule over them: every rule applies only elements of the list, at most
    // as many as it holds, and an element without "ch" only where the rule
    // counts it as channel 0.
    for (Element* c = root->FirstChildElement(); c; c = c->NextSiblingElement()) {
        const std::string path = std::string("root/") + c->Value();
        ElementList list(xml, path.c_str());
        for (int i = 0; i < list.Count() && i < 64; ++i)
            Check(list.At(i) != nullptr);
        const ChannelRule rules[] = {{MissingCh::Skip},
                                     {MissingCh::Channel0},
                                     {MissingCh::Channel0, ChDigits::Decimal},
                                     {MissingCh::Skip, ChDigits::CNotation, "id", 1}};
        for (const ChannelRule& rule : rules) {
            for (unsigned long channel : {0ul, 1ul, 0xFFFFFFFFul}) {
                const int applied = ForEachOnChannel(xml, path.c_str(), channel, rule, [&](Element* e) {
                    Check(e != nullptr);
                    if (CHXml::GetAttribute(e, "ch").empty())
                        Check(rule.missing == MissingCh::Channel0 && channel == 0);
                });
                Check(applied >= 0 && applied <= list.Count());
            }
        }
        break;
    }
    return 0;
}
