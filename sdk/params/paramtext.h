// The camera's texts on their way in and back out.
//
// A reply is read as TinyXML reads it: in UTF-8 when it starts with a
// byte-order mark or its declaration (before the root element) names UTF-8
// or no encoding; otherwise byte by byte. Read in UTF-8, a byte that leads
// a multi-byte character takes the bytes after it into that character as
// they stand, entities and quotes included ("\xE3&amp;" gives the bytes
// E3 & a, then "mp;"); read byte by byte, a character reference gives the
// low byte of its number.
//
// A camera's text that goes back (paramkeep.h) is written so that a reader
// of the camera's kind reads what the camera sent: where its reply was read
// in UTF-8 and the document declares UTF-8, the bytes a leading byte took
// go back as they stood in the reply; a reference in a reply of another
// encoding was turned into that encoding's bytes before the reply was read
// (DecodeLegacyReferences), and those bytes go back. Nothing goes that XML cannot carry (control
// characters but tab, line feed and carriage return), and in a UTF-8
// document no character is cut short at the end (it would take the quote
// that closes its value).
//
// Numbers in replies are decimal, leading zeros included ("08", "010000");
// "0x" starts a hexadecimal number. A sign and leading blanks are taken as
// strtoul takes them ("-1" gives all bits set).
#pragma once

#include "sdk/xmlescape.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace NETSDK {
namespace paramtext {

// How a reply's texts were read.
enum class Reading : uint8_t
{
    Utf8,    // a leading byte takes its character's bytes as they stand
    Bytes,   // each byte alone (another encoding, or none declared)
};

// The reading of a reply's text (up to its first zero byte).
Reading ReadingOf(const std::string& body);

// Whether a document head (a request's declaration line) declares UTF-8.
bool DeclaresUtf8(std::string_view head);

// While it lives, the texts written on this thread go into a document with
// that head: in UTF-8 (the default) or another encoding.
class DocumentScope
{
public:
    explicit DocumentScope(std::string_view head);
    ~DocumentScope();
    DocumentScope(const DocumentScope&) = delete;
    DocumentScope& operator=(const DocumentScope&) = delete;

private:
    bool m_outer;
};

// Whether the document being written on this thread declares UTF-8.
bool Utf8Document();

// A text of the record escaped for an attribute value or an element's text
// of the document being written: a reader of its encoding reads the
// record's bytes back (AppendCameraText, as read in UTF-8 where the
// document declares it, else byte by byte).
std::string Escape(std::string_view text);

// In a reply whose declaration names an encoding other than UTF-8, every
// character reference above 127 outside CDATA sections and comments
// ("&#20320;", "&#x4F60;") is replaced by that character's bytes in the
// declared encoding, where the encoding has them (which a reader of the
// reply would otherwise cut to their low byte). True when body changed.
bool DecodeLegacyReferences(std::string& body);

// How a text goes into a document.
enum class Form : uint8_t
{
    Value,   // an attribute value or an element's text
    Cdata,   // a CDATA section's content
};

// Appends to out what makes a reader take text, read from a reply as
// `reading` says, back as the camera sent it, in a document that declares
// UTF-8 (utf8Document) or another encoding.
void AppendCameraText(std::string_view text, Reading reading, bool utf8Document, Form form,
                      std::string& out);

// Whether text needs nothing of AppendCameraText: letters, digits and
// ". : - + _ /" alone.
bool Plain(std::string_view text);

// Whether a byte is one XML cannot carry in any form (a control character
// other than tab, line feed and carriage return).
inline bool Uncarried(unsigned char c)
{
    return !XmlCarries(c);
}

// A camera's number: decimal (leading zeros included) or, after "0x",
// hexadecimal; leading blanks and a sign as strtoul takes them; the low 32
// bits of what it gives. A text without digits gives 0.
uint32_t ToUInt(const char* text);
inline uint32_t ToUInt(const std::string& text)
{
    return ToUInt(text.c_str());
}
// The same as a signed number (strtol: a value beyond 32 bits gives its low
// bits as strtol's long does).
int32_t ToInt(const char* text);
inline int32_t ToInt(const std::string& text)
{
    return ToInt(text.c_str());
}

}  // namespace paramtext
}  // namespace NETSDK
