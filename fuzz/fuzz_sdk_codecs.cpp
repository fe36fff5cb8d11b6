// Runs the configuration codecs over arbitrary replies.
//
// Input: byte 0 picks the codec (a configuration type served by the main
// codec table, 255 the ability codec, any other value an entry by index), byte 1
// the channel and, for the ability codec, the stream and the buffer size;
// the rest is the reply body. The record is allocated at its exact size so
// that any write beyond it is caught. Whatever was read is written back, and
// the written document must load again: every text is escaped.
#include "sdk/params/baseparam.h"
#include "sdk/params/paramability.h"
#include "sdk/params/paramtable.h"
#include "sdk/params/zvkparams.h"

#include "chxml.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

void FuzzAbility(TARVIK::CHXml& xml, uint8_t param)
{
    // Every code the codec handles, over two heads, and a buffer that is
    // sometimes too small.
    static const uint16_t codes[] = {1,   2,   3,   4,   5,   6,   7,   8,   9,   10,
                                     11,  12,  13,  20,  21,  27,  100, 101, 102, 103,
                                     104, 105, 106, 107, 108, 109, 112, 113, 115, 213,
                                     214, 215, 300, 301, 302, 303, 304, 305, 14,  0};
    _ZVK_CAPABILITY_HEAD_S head;
    std::memset(&head, 0, sizeof head);
    const std::size_t first = (param & 0x40) ? 8 : 0;
    for (std::size_t i = 0; i < 32; ++i)
        head.type[i] = codes[first + i];
    head.stream = param & 0x3;
    const std::size_t size = (param & 0x80) ? 64 : 2048;
    std::unique_ptr<unsigned char[]> buffer(new unsigned char[size]);
    std::memset(buffer.get(), 0, size);
    NETSDK::CParamAbility codec;
    codec.OnXmlParse(xml, buffer.get(), 0, reinterpret_cast<unsigned long>(&head), size);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    if (size < 2 || size > 32768)
        return 0;
    const uint8_t selector = data[0];
    const uint8_t param = data[1];
    const std::string body(reinterpret_cast<const char*>(data + 2), size - 2);

    TARVIK::CHXml xml;
    if (!xml.LoadFromText(body.c_str(), true))
        return 0;

    if (selector == 255) {
        FuzzAbility(xml, param);
        return 0;
    }

    std::size_t count = 0;
    const NETSDK::CodecEntry* entries = NETSDK::CodecEntries(count);
    const NETSDK::CodecEntry* entry = &entries[selector % count];
    for (std::size_t i = 0; i < count; ++i)
        if (entries[i].type == selector)
            entry = &entries[i];

    std::unique_ptr<NETSDK::CBaseParam> codec(entry->create());
    std::unique_ptr<unsigned char[]> record(new unsigned char[entry->recordSize]);
    std::memset(record.get(), 0, entry->recordSize);
    const unsigned long channel = param & 0x3;
    const uint32_t result = codec->OnXmlParse(xml, record.get(), channel, 0, 0);
    // Parsing twice gives the same record.
    std::vector<unsigned char> once(record.get(), record.get() + entry->recordSize);
    codec->OnXmlParse(xml, record.get(), channel, 0, 0);
    if (std::memcmp(once.data(), record.get(), entry->recordSize) != 0)
        std::abort();
    if (result != 0 && result != 0x81F05u)
        return 0;

    std::string out;
    try {
        if (codec->OnXmlSearial(record.get(), out, channel, 0) != 0)
            return 0;
    } catch (const std::out_of_range&) {
        return 0;   // a push address too short to take apart
    }
    if (out.empty())
        return 0;   // read-only codec
    TARVIK::CHXml again;
    if (!again.LoadFromText(out.c_str(), true))
        std::abort();
    return 0;
}
