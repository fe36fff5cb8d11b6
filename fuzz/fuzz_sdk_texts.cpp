// The camera's texts on their way in and back out (sdk/params/paramtext.h),
// over arbitrary bytes.
//
// Input: byte 0 says how the text was read (bit 0: byte by byte, else in
// UTF-8), whether the document it goes back into declares UTF-8 (bit 1
// clear) and whether it goes into a CDATA section (bit 2); the rest is the
// text, and also a reply.
//
//  - A text written back never ends the value it stands in: the document
//    built around it loads, with one element that carries one attribute
//    (or one CDATA text) and nothing else.
//  - A reply's references turned into its encoding's bytes leave none that
//    a second pass would turn (a reply is read once, whatever it holds).
//  - The reading of a reply and its numbers are read without fault.
#include "sdk/params/paramtext.h"

#include "core_base/chxml.h"

#include <cstdint>
#include <cstdlib>
#include <string>

using namespace NETSDK;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    if (size < 1 || size > 65536)
        return 0;
    const uint8_t flags = data[0];
    const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
    const auto reading = (flags & 1) ? paramtext::Reading::Bytes : paramtext::Reading::Utf8;
    const bool utf8Document = !(flags & 2);
    const auto form = (flags & 4) ? paramtext::Form::Cdata : paramtext::Form::Value;

    std::string out;
    paramtext::AppendCameraText(text, reading, utf8Document, form, out);
    if (out.find('\0') != std::string::npos)
        std::abort();
    for (char c : out)
        if (paramtext::Uncarried(static_cast<unsigned char>(c)))
            std::abort();
    const std::string head = utf8Document ? "<?xml version=\"1.0\" encoding=\"utf-8\"?>"
                                          : "<?xml version=\"1.0\" encoding=\"GBK\"?>";
    const std::string doc = form == paramtext::Form::Cdata
                                ? head + "<a><![CDATA[" + out + "]]></a>"
                                : head + "<a v='" + out + "'></a>";
    TARVIK::CHXml xml;
    if (!xml.LoadFromText(doc.c_str()))
        std::abort();
    TiXmlElement* a = xml.GetRootElement();
    if (!a || a->NextSiblingElement() || a->FirstChildElement())
        std::abort();
    if (form == paramtext::Form::Value) {
        if (!a->FirstAttribute() || a->FirstAttribute()->Next() || a->FirstChild())
            std::abort();
    } else if (a->FirstAttribute()) {
        std::abort();
    }

    std::string reply = text;
    if (paramtext::DecodeLegacyReferences(reply) && paramtext::DecodeLegacyReferences(reply))
        std::abort();
    (void)paramtext::ReadingOf(text);
    (void)paramtext::ToUInt(text);
    (void)paramtext::ToInt(text);
    return 0;
}
