// Runs every codec of the configuration type table over arbitrary replies,
// and writes records filled from the input.
//
// Input: byte 0 picks the codec (a configuration type of the table, 255 the
// ability codec, any other value a row by index); byte 1 gives the channel
// (bits 0-1) and the id (bits 2-4), for the ability codec the stream (bits
// 0-1), the second head (bit 6) and a small buffer (bit 7); the rest is the
// reply body. Records are allocated at their exact size so that any access
// beyond them is caught.
//
// For each codec:
//  - a zeroed record is read twice from the reply: the second read gives the
//    same record; what a taken reply filled is written back, and the written
//    document must load again (every text is escaped);
//  - a record filled from the input bytes is read from the reply (a read
//    into a record that already holds arbitrary values);
//  - a record filled from the input bytes (texts without a terminating zero,
//    numbers out of every range) is written: the writer stays inside the
//    record whatever it holds;
//  - a write that takes the reply's own texts (sdk/params/paramkeep.h),
//    untouched and with a record from the input bytes, leaves documents that
//    load, and the untouched one carries the codec's elements alone; with
//    every camera text it took refused (a request too long), it is the
//    codec's document again.
// The reply is read as the module reads it: its character references in
// another encoding than UTF-8 first turned into that encoding's bytes.
#include "sdk/params/baseparam.h"
#include "sdk/params/paramability.h"
#include "sdk/params/paramkeep.h"
#include "sdk/params/paramtable.h"
#include "sdk/params/paramtext.h"
#include "sdk/params/zvkparams.h"

#include "core_base/chxml.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// The element and attribute names of a document in order (the texts
// between tags and the attribute values left out, and the password
// attributes, which a write leaves out where the camera sent none).
std::string Elements(const std::string& doc)
{
    std::string names;
    std::size_t i = 0;
    while ((i = doc.find('<', i)) != std::string::npos) {
        if (doc.compare(i, 9, "<![CDATA[") == 0) {
            const std::size_t end = doc.find("]]>", i);
            if (end == std::string::npos)
                return names;
            i = end + 3;
            continue;
        }
        std::size_t j = i + 1;
        while (j < doc.size() && doc[j] != ' ' && doc[j] != '>' && doc[j] != '/' && doc[j] != '\n')
            names += doc[j++];
        while (j < doc.size() && doc[j] != '>') {
            if (doc[j] == ' ' || doc[j] == '\n' || doc[j] == '\t' || doc[j] == '/' || doc[j] == '?') {
                ++j;
                continue;
            }
            std::string name;
            while (j < doc.size() && doc[j] != '=' && doc[j] != '>' && doc[j] != ' ')
                name += doc[j++];
            if (j < doc.size() && doc[j] == '=' && j + 1 < doc.size()) {
                const char quote = doc[j + 1];
                const std::size_t end = doc.find(quote, j + 2);
                if (end == std::string::npos)
                    return names;
                j = end + 1;
            }
            if (!NETSDK::IsSecretAttribute(name))
                names += " " + name;
        }
        names += '\n';
        i = j;
    }
    return names;
}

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

// A record of the given size on the heap, zeroed or filled from the input.
std::unique_ptr<unsigned char[]> Record(std::size_t size, const uint8_t* data, std::size_t len,
                                        bool fill)
{
    std::unique_ptr<unsigned char[]> record(new unsigned char[size]);
    for (std::size_t i = 0; i < size; ++i)
        record[i] = fill ? data[i % len] : 0;
    return record;
}

// Writes the record; the document, or "" when the codec refused or threw
// (a push address too short to take apart).
std::string Write(NETSDK::CBaseParam& codec, const unsigned char* record, unsigned long channel,
                  unsigned long id)
{
    std::string out;
    try {
        if (codec.OnXmlSearial(record, out, channel, id) != ZVK_OK)
            return std::string();
    } catch (const std::out_of_range&) {
        return std::string();
    }
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    if (size < 2 || size > 32768)
        return 0;
    const uint8_t selector = data[0];
    const uint8_t param = data[1];
    std::string body(reinterpret_cast<const char*>(data + 2), size - 2);
    NETSDK::paramtext::DecodeLegacyReferences(body);

    TARVIK::CHXml xml;
    const bool loaded = xml.LoadFromText(body.c_str(), true);

    if (selector == 255) {
        if (loaded)
            FuzzAbility(xml, param);
        return 0;
    }

    std::size_t count = 0;
    const NETSDK::ConfigTypeEntry* entries = NETSDK::ConfigTypeEntries(count);
    const NETSDK::ConfigTypeEntry* entry = NETSDK::FindConfigType(selector);
    if (!entry)
        entry = &entries[selector % count];
    std::unique_ptr<NETSDK::CBaseParam> codec(entry->create());
    const unsigned long channel = param & 0x3;
    const unsigned long id = (param >> 2) & 0x7;

    // A record filled from the input, written whatever it holds.
    {
        auto filled = Record(entry->writeSize, data, size, true);
        Write(*codec, filled.get(), channel, id);
    }
    if (!loaded)
        return 0;

    // A read into a record that holds arbitrary values.
    {
        auto filled = Record(entry->recordSize, data, size, true);
        codec->OnXmlParse(xml, filled.get(), channel, id, 0);
    }

    // A read into a zeroed record is repeatable, and what it filled is
    // written as a document that loads.
    auto record = Record(entry->recordSize, data, size, false);
    std::shared_ptr<NETSDK::KeptRead> kept;
    ZVK_RESULT result;
    {
        NETSDK::ReadScope scope(record.get(), entry->recordSize,
                                NETSDK::paramtext::ReadingOf(body));
        result = codec->OnXmlParse(xml, record.get(), channel, id, 0);
        kept = scope.Kept();
    }
    const std::vector<unsigned char> once(record.get(), record.get() + entry->recordSize);
    codec->OnXmlParse(xml, record.get(), channel, id, 0);
    if (std::memcmp(once.data(), record.get(), entry->recordSize) != 0)
        std::abort();
    if (result != ZVK_OK && result != ZVK_DEV_NOT_SUPPORTED)
        return 0;
    const std::string out = Write(*codec, record.get(), channel, id);
    if (out.empty())
        return 0;   // refused, or a codec without a write
    TARVIK::CHXml again;
    if (!again.LoadFromText(out.c_str(), true))
        std::abort();
    // The write with the camera's texts: untouched, it is the codec's
    // document with other value texts (as many elements, the same names);
    // with every camera text refused, it is the codec's document; with the
    // record changed to what the input holds, it loads. A write of one
    // entry of a list takes the entry its codec names.
    if (entry->keep == NETSDK::KeepTexts::NOKEEP || entry->recordSize % entry->writeSize != 0)
        return 0;
    uint32_t offset = 0;
    if (entry->recordSize != entry->writeSize) {
        const int at = codec->WrittenEntry(channel, id);
        if (at < 0 || (std::size_t(at) + 1) * entry->writeSize > entry->recordSize)
            return 0;
        offset = static_cast<uint32_t>(std::size_t(at) * entry->writeSize);
    }
    const unsigned char* written = record.get() + offset;
    const std::string own = Write(*codec, written, channel, id);
    if (own.empty())
        return 0;
    std::string untouched;
    std::vector<NETSDK::WriteScope::Written> sent;
    std::vector<NETSDK::WriteScope::Key> taken;
    {
        NETSDK::WriteScope scope(kept.get(), written, entry->writeSize, false, offset);
        untouched = Write(*codec, written, channel, id);
        sent = scope.Sent();
        for (const auto& t : scope.Taken())
            taken.push_back(t.first);
    }
    TARVIK::CHXml back;
    if (untouched.empty() || !back.LoadFromText(untouched.c_str(), true))
        std::abort();
    if (Elements(untouched) != Elements(own))
        std::abort();
    NETSDK::WriteScope::After(*kept, written, sent, offset);
    {
        NETSDK::WriteScope scope(kept.get(), written, entry->writeSize, false, offset);
        scope.Refuse(taken);
        const std::string refused = Write(*codec, written, channel, id);
        if (Elements(refused) != Elements(own) || !scope.Taken().empty())
            std::abort();
    }
    auto changed = Record(entry->writeSize, data, size, true);
    std::string edited;
    {
        NETSDK::WriteScope scope(kept.get(), changed.get(), entry->writeSize, true, offset);
        edited = Write(*codec, changed.get(), channel, id);
        sent = scope.Sent();
    }
    if (!edited.empty()) {
        TARVIK::CHXml loaded;
        if (!loaded.LoadFromText(edited.c_str(), true))
            std::abort();
        NETSDK::WriteScope::After(*kept, changed.get(), sent, offset);
    }
    return 0;
}
