// Shared reading and writing rules of the configuration codecs.
//
// Reading: each helper that stores a camera's text into a field notes the
// text for the writes that follow (paramkeep.h), so that a field the caller
// leaves as read goes back as the camera sent it.
//
// Reading: an attribute that is missing or empty leaves its field unchanged
// (unless a codec says otherwise); numbers are converted with
// paramtext::ToUInt (decimal, leading zeros included, or "0x.."
// hexadecimal; "-1" gives all bits set) unless stated, and their low bits
// stored into the field's width; texts are copied into their fixed field
// with a terminating zero, cut on a UTF-8 character boundary when they do
// not fit.
//
// Writing: every text taken from a record is read up to its first zero byte
// or the end of its field and escaped for XML before it is inserted.
#pragma once

#include "sdk/params/baseparam.h"
#include "sdk/params/paramkeep.h"
#include "sdk/params/paramtext.h"

#include "core_base/chstring.h"
#include "core_base/chxml.h"
#include "sdk/xmlescape.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <cctype>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace NETSDK {
namespace paramio {

using Element = TARVIK::CHXmlElement;
using TARVIK::CHString;
using TARVIK::CHXml;

// The declaration and opening root line of a request document.
inline const char kUtf8Head[] = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<root>\n";
inline const char kGbkHead[] = "<?xml version=\"1.0\" encoding=\"GBK\"?>\n<root>\n";

// --- Texts -----------------------------------------------------------------

// The length of the first n bytes of text without a character that the end
// cuts short. Characters are taken as a reader of UTF-8 takes them: a leading
// byte C2-DF starts 2 bytes, E0-EF 3, F0-F4 4, every other byte stands alone
// (so bytes that are not UTF-8 are kept as they are). When the last
// character's leading byte announces more bytes than are left, that
// character is dropped: otherwise a reader would take the next byte (such as
// the closing quote of an attribute) as part of it.
inline std::size_t Utf8Boundary(const char* text, std::size_t n)
{
    std::size_t k = 0;
    while (k < n) {
        const unsigned char b = static_cast<unsigned char>(text[k]);
        const std::size_t len = (b >= 0xC2 && b <= 0xDF)   ? 2
                                : (b >= 0xE0 && b <= 0xEF) ? 3
                                : (b >= 0xF0 && b <= 0xF4) ? 4
                                                           : 1;
        if (len > n - k)
            return k;
        k += len;
    }
    return n;
}

// Copies len bytes of text (fewer when it does not fit) into a field of
// width bytes, zero-filling the rest; at most width - 1 bytes are kept, and a
// cut never splits a UTF-8 character. Returns the number of bytes kept.
inline std::size_t CopyText(char* field, std::size_t width, const char* text, std::size_t len)
{
    if (!field || width == 0)
        return 0;
    if (!text)
        len = 0;
    std::size_t n = len;
    if (n > width - 1)
        n = Utf8Boundary(text, width - 1);
    if (n > 0)
        std::memcpy(field, text, n);
    std::memset(field + n, 0, width - n);
    return n;
}

template <std::size_t N>
inline std::size_t CopyText(char (&field)[N], const std::string& text)
{
    return CopyText(field, N, text.data(), text.size());
}

// The text of a field: up to its first zero byte or its end, without a
// UTF-8 character cut short at its end (which would swallow the closing
// quote of the attribute it goes into).
inline std::string FieldText(const char* field, std::size_t width)
{
    const std::size_t len = strnlen(field, width);
    return std::string(field, Utf8Boundary(field, len));
}

template <std::size_t N>
inline std::string FieldText(const char (&field)[N])
{
    return FieldText(field, N);
}

// A text escaped for an attribute value or element text of the document
// being written (paramtext::Escape): "&", "<", ">", quotes, tab, line feed
// and carriage return as references (a reader turns the last three into
// blanks where they stand as they are, and the camera sends them so);
// control characters, which XML cannot carry, left out. In a UTF-8
// document a character a leading byte begins goes as it stands, and one
// that the end cuts short is dropped, so the value can never swallow the
// quote that closes it; in another encoding (GBK) every byte is its own.
inline std::string EscapeText(const std::string& text)
{
    return paramtext::Escape(text);
}

// The text of a field escaped for an attribute value or element text.
template <std::size_t N>
inline std::string Esc(const char (&field)[N])
{
    return EscapeText(FieldText(field, N));
}

// --- Numbers ---------------------------------------------------------------

template <class T>
inline void StoreLow(T& field, uint32_t value)
{
    static_assert(std::is_integral<T>::value, "integer field");
    field = static_cast<T>(value);
}

// The attribute's value when it is present and not empty.
inline bool Attr(Element* e, const char* name, std::string& value)
{
    value = CHXml::GetAttribute(e, name);
    return !value.empty();
}

// paramtext::ToUInt(text) (base 0) or StringToUInt(text, base), low bits
// into the field.
template <class T>
inline bool ReadUInt(Element* e, const char* name, T& field, int base = 0)
{
    std::string text;
    if (!Attr(e, name, text))
        return false;
    StoreLow(field, base == 0 ? paramtext::ToUInt(text) : CHString::StringToUInt(text, base));
    keep::Note(keep::Of(field), text);
    return true;
}

// As ReadUInt (base 0), but only a text that is a number as a whole
// (decimal digits, or "0x" and hexadecimal digits) is read: anything else
// ("abc", "1x", "-1", an empty text) leaves the field as it is and returns
// false. For the values where a text read as 0 would mean something (a test
// status, where 0 is success).
inline bool WholeNumber(const std::string& text)
{
    if (text.empty())
        return false;
    const bool hex = text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
    for (std::size_t i = hex ? 2 : 0; i < text.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (!(hex ? std::isxdigit(c) : std::isdigit(c)))
            return false;
    }
    return true;
}

template <class T>
inline bool ReadWholeUInt(Element* e, const char* name, T& field)
{
    std::string text;
    if (!Attr(e, name, text) || !WholeNumber(text))
        return false;
    StoreLow(field, paramtext::ToUInt(text));
    keep::Note(keep::Of(field), text);
    return true;
}

// paramtext::ToInt(text) (base 0) or StringToInt(text, base), low bits
// into the field.
template <class T>
inline bool ReadInt(Element* e, const char* name, T& field, int base = 0)
{
    std::string text;
    if (!Attr(e, name, text))
        return false;
    StoreLow(field, static_cast<uint32_t>(base == 0 ? paramtext::ToInt(text)
                                                    : CHString::StringToInt(text, base)));
    keep::Note(keep::Of(field), text);
    return true;
}

// C atoi (decimal only, stops at the first non-digit), low bits into the field.
template <class T>
inline bool ReadAtoi(Element* e, const char* name, T& field)
{
    std::string text;
    if (!Attr(e, name, text))
        return false;
    StoreLow(field, static_cast<uint32_t>(std::atoi(text.c_str())));
    keep::Note(keep::Of(field), text);
    return true;
}

inline bool ReadFloat(Element* e, const char* name, float& field)
{
    std::string text;
    if (!Attr(e, name, text))
        return false;
    field = CHString::StringToFloat(text);
    keep::Note(keep::Of(field), text);
    return true;
}

// An IPv4 text (String2IP: an invalid text gives 0xFFFFFFFF).
inline bool ReadIp(Element* e, const char* name, uint32_t& field)
{
    std::string text;
    if (!Attr(e, name, text))
        return false;
    field = CHString::String2IP(text);
    keep::Note(keep::Of(field), text);
    return true;
}

// A text copied only when present and not empty.
template <std::size_t N>
inline bool ReadText(Element* e, const char* name, char (&field)[N])
{
    std::string text;
    if (!Attr(e, name, text))
        return false;
    CopyText(field, text);
    keep::Note(keep::Text(field), text);
    return true;
}

// A text copied whether or not present: a missing one empties the field.
template <std::size_t N>
inline void ReadTextAlways(Element* e, const char* name, char (&field)[N])
{
    const std::string text = CHXml::GetAttribute(e, name);
    CopyText(field, text);
    if (!text.empty())
        keep::Note(keep::Text(field), text);
}

// --- Element selection -------------------------------------------------------

// What an element without a "ch" attribute (or with an empty one) means.
enum class MissingCh
{
    Skip,      // it belongs to no channel: skipped
    Channel0,  // it belongs to channel 0
};

// How the text of "ch" is turned into a number.
enum class ChDigits
{
    CNotation,  // paramtext::ToUInt (decimal, or "0x.." hexadecimal)
    Decimal,    // C atoi: decimal digits up to the first other character
};

// Which elements of a path belong to the caller's channel: how "ch" is read,
// what a missing "ch" means and, where the codec selects by a second
// attribute ("id", "stream"), that attribute and its value (an element
// without it is skipped).
struct ChannelRule
{
    MissingCh missing;
    ChDigits digits = ChDigits::CNotation;
    const char* also = nullptr;
    unsigned long alsoValue = 0;
};

// A number read from an element as the camera's channel texts are read,
// compared with a caller's channel: the value is taken as signed 32 bits and
// widened, so "-1" matches the channel (unsigned long)-1.
inline bool SameChannel(uint32_t value, unsigned long channel)
{
    return static_cast<unsigned long>(static_cast<long>(static_cast<int32_t>(value))) == channel;
}

inline uint32_t ChannelNumber(const std::string& text, ChDigits digits)
{
    return digits == ChDigits::Decimal ? static_cast<uint32_t>(std::atoi(text.c_str()))
                                       : paramtext::ToUInt(text);
}

// The elements a path selects, in document order, released on destruction.
class ElementList
{
public:
    ElementList(CHXml& xml, const char* path, TARVIK::CHXmlNode* context = nullptr)
        : m_list(xml.GetElements(path, context))
    {
    }
    ~ElementList() { CHXml::FreeNodeList(m_list); }
    ElementList(const ElementList&) = delete;
    ElementList& operator=(const ElementList&) = delete;

    int Count() const { return CHXml::GetElementCount(m_list); }
    Element* At(int i) const { return CHXml::GetElement(m_list, i); }

private:
    TARVIK::CHXmlNodeList* m_list;
};

// The position rule of the list records: calls apply(i, e) for the first
// room elements that the path selects (below owner, or from the document
// root when owner is null), by position (i from 0); later ones are ignored.
// Returns the number applied.
template <class Apply>
int ForEachChild(CHXml& xml, Element* owner, const char* path, int room, Apply apply)
{
    ElementList list(xml, path, owner);
    const int n = list.Count() < room ? list.Count() : room;
    for (int i = 0; i < n; ++i)
        apply(i, list.At(i));
    return n;
}

// The index rule of the list records: calls apply(index, e) for the first
// element of the path whose attribute `name` ("ch" or "id", a number as
// paramtext::ToUInt reads it) is that index below room, in document order.
// An element without the attribute (or with an empty one), with an index
// beyond the array or one an earlier element named is skipped.
template <class Apply>
void ForEachIndexed(CHXml& xml, const char* path, const char* name, uint32_t room, Apply apply)
{
    ElementList list(xml, path);
    std::vector<bool> taken(room, false);
    for (int i = 0; i < list.Count(); ++i) {
        Element* e = list.At(i);
        std::string text;
        if (!Attr(e, name, text))
            continue;
        const uint32_t index = paramtext::ToUInt(text);
        if (index < room && !taken[index]) {
            taken[index] = true;
            apply(index, e);
        }
    }
}

// A password attribute (enciphered hexadecimal text) into its plain field; a
// missing or empty one empties the field.
template <std::size_t N>
void ReadPassword(Element* e, const char* name, char (&field)[N])
{
    std::string hex = CHXml::GetAttribute(e, name);
    CBaseParam::DecodePassword(hex, field, N);
    if (!hex.empty())
        keep::Note(keep::Text(field), hex);
    WipeText(hex);
}

// --- Writing -----------------------------------------------------------------

// A password field as the camera expects it: enciphered hexadecimal text.
template <std::size_t N>
std::string Password(const char (&field)[N])
{
    return CBaseParam::RC4Encode(field, N);
}

// The channel argument as written into "ch".
inline std::string Ch(unsigned long channel)
{
    return CHString::UIntToString(static_cast<uint32_t>(channel));
}

// The one attribute writer of the request documents: a blank, the name, and
// the value in single quotes. Every attribute of a written element goes
// through it, constant ones included. The value is passed as it goes on the
// wire, made by one of the value helpers: a number's text (U, S, F, Ip, Ch), a
// text escaped for XML (Esc for a record field, EscapeText for any other
// text) or a password enciphered as hexadecimal text (Password), or the
// camera's own text of the value as the keep gives it (keep::Cameras).
inline std::string A(const char* name, std::string_view value)
{
    std::string out;
    out.reserve(4 + std::strlen(name) + value.size());
    out += ' ';
    out += name;
    out += "='";
    out += value;
    out += '\'';
    return out;
}

inline std::string A(const char* name, const std::string& value)
{
    return A(name, std::string_view(value));
}

inline std::string A(const char* name, const char* value)
{
    return A(name, std::string_view(value));
}

// The value text of a member in the document being written: the camera's
// own text where the member is as the read gave it, else own (paramkeep.h).
template <class T>
std::string K(const T& member, std::string own)
{
    return keep::Value(keep::Of(member), std::move(own));
}

inline std::string U(uint32_t value)
{
    return CHString::UIntToString(value);
}

// Whether text is U(value), without making that text.
inline bool IsU(std::string_view text, uint32_t value)
{
    char digits[10];
    std::size_t n = 0;
    do {
        digits[n++] = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value);
    if (text.size() != n)
        return false;
    for (std::size_t i = 0; i < n; ++i)
        if (text[i] != digits[n - 1 - i])
            return false;
    return true;
}

inline std::string S(int32_t value)
{
    return CHString::IntToString(value);
}

inline std::string F(float value)
{
    return CHString::FloatToString(value);
}

inline std::string Ip(uint32_t value)
{
    return CHString::IP2String(value);
}

// The one channel match of the codecs: calls apply(e) for every element of
// the path that belongs to the channel by the rule, in document order, so
// that for an attribute present in several the last one wins. Returns the
// number of elements applied.
template <class Apply>
int ForEachOnChannel(CHXml& xml, const char* path, unsigned long channel,
                     const ChannelRule& rule, Apply apply)
{
    ElementList list(xml, path);
    int applied = 0;
    for (int i = 0; i < list.Count(); ++i) {
        Element* e = list.At(i);
        const std::string ch = CHXml::GetAttribute(e, "ch");
        if (ch.empty() && rule.missing == MissingCh::Skip)
            continue;
        if (!SameChannel(ChannelNumber(ch, rule.digits), channel))
            continue;
        std::string also;
        if (rule.also
            && (!Attr(e, rule.also, also)
                || !SameChannel(paramtext::ToUInt(also), rule.alsoValue)))
            continue;
        apply(e);
        ++applied;
    }
    return applied;
}

}  // namespace paramio
}  // namespace NETSDK
