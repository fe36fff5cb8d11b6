// Helpers of the codec tests: load a reply, run a codec over it.
#pragma once

#include "sdk/params/baseparam.h"
#include "sdk/params/zvkparams.h"

#include "core_base/chxml.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <type_traits>

namespace paramtest {

inline const char kUtf8[] = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<root>\n";
inline const char kGbk[] = "<?xml version=\"1.0\" encoding=\"GBK\"?>\n<root>\n";

// A record of type R with every byte set to fill.
template <class R>
R Filled(unsigned char fill)
{
    static_assert(std::is_trivially_copyable<R>::value, "plain record");
    R r;
    std::memset(static_cast<void*>(&r), fill, sizeof r);
    return r;
}

template <class R>
bool SameBytes(const R& a, const R& b)
{
    return std::memcmp(&a, &b, sizeof(R)) == 0;
}

// Parses text through the codec's virtual slot; fails the test when the text
// is not XML.
inline ZVK_RESULT Parse(NETSDK::CBaseParam& codec, const std::string& text, void* record,
                      unsigned long channel = 0, unsigned long id = 0)
{
    TARVIK::CHXml xml;
    EXPECT_TRUE(xml.LoadFromText(text.c_str(), true)) << text;
    return codec.OnXmlParse(xml, record, channel, id, 0);
}

// Writes through the virtual slot and returns the document.
inline std::string Write(NETSDK::CBaseParam& codec, const void* record, unsigned long channel = 0,
                         unsigned long id = 0, ZVK_RESULT* result = nullptr)
{
    std::string out;
    const ZVK_RESULT r = codec.OnXmlSearial(record, out, channel, id);
    if (result)
        *result = r;
    return out;
}

// A reply document holding the given body under root.
inline std::string Reply(const std::string& body)
{
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?><root>" + body + "</root>";
}

}  // namespace paramtest

namespace paramtest {

// parse(write(record)) into a zeroed record equals the record once the fields
// the document does not carry are cleared by mask.
template <class Codec, class R, class Mask>
void ExpectRoundTrip(const R& record, Mask mask, unsigned long channel = 0, unsigned long id = 0)
{
    Codec codec;
    ZVK_RESULT result = 1;
    const std::string doc = Write(codec, &record, channel, id, &result);
    ASSERT_EQ(result, 0u);
    R back = Filled<R>(0);
    ASSERT_EQ(Parse(codec, doc, &back, channel, id), 0u) << doc;
    R expected = record;
    mask(expected);
    EXPECT_TRUE(SameBytes(back, expected)) << doc;
}

template <class R>
void NoMask(R&)
{
}

}  // namespace paramtest
