// Runs the media, event, PTZ, wireless and service codecs over arbitrary
// replies.
//
// Input: byte 0 picks the codec (a configuration type of the media codec
// table, any other value an entry by index); byte 1 gives the channel (bits
// 0-1), the id (bits 2-4) and, in bit 7, a record pre-filled with the bytes
// of the input instead of zeros, so that writes meet texts without a
// terminating zero and out-of-range numbers; the rest is the reply body. The
// record is allocated at its exact size so that any access beyond it is
// caught. Parsing twice gives the same record; what a zeroed record read is
// written back, and the written document must load again.
#include "sdk/params/baseparam.h"
#include "sdk/params/paramtable_media.h"

#include "chxml.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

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

    std::size_t count = 0;
    const NETSDK::CodecEntry* entries = NETSDK::MediaCodecEntries(count);
    const NETSDK::CodecEntry* entry = &entries[selector % count];
    for (std::size_t i = 0; i < count; ++i)
        if (entries[i].type == selector)
            entry = &entries[i];

    const std::size_t recordSize = entry->recordSize;
    const bool raw = (param & 0x80) != 0;
    std::unique_ptr<NETSDK::CBaseParam> codec(entry->create());
    std::unique_ptr<unsigned char[]> record(new unsigned char[recordSize]);
    for (std::size_t i = 0; i < recordSize; ++i)
        record[i] = raw ? data[i % size] : 0;
    const unsigned long channel = param & 0x3;
    const unsigned long id = (param >> 2) & 0x7;

    const uint32_t result = codec->OnXmlParse(xml, record.get(), channel, id, 0);
    std::vector<unsigned char> once(record.get(), record.get() + recordSize);
    codec->OnXmlParse(xml, record.get(), channel, id, 0);
    if (std::memcmp(once.data(), record.get(), recordSize) != 0)
        std::abort();
    if (result != 0)
        return 0;

    std::string out;
    if (codec->OnXmlSearial(record.get(), out, channel, id) != 0 || out.empty())
        return 0;
    if (raw)
        return 0;  // arbitrary bytes need not make a loadable document
    TARVIK::CHXml again;
    if (!again.LoadFromText(out.c_str(), true))
        std::abort();
    return 0;
}
