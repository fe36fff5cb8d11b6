// Base of the configuration codecs.
//
// A codec turns the camera's XML reply for one configuration type into a
// fixed-layout record (sdk/params/zvkparams.h) and a record into the request
// document that writes it. Codecs hold no state: the dispatcher makes one
// object per request, calls OnXmlParse (possibly again when more of the reply
// arrived) or OnXmlSearial once, and deletes it. Any number of codecs may work
// at the same time on different threads.
//
// Every configuration codec derives from CTypedParam<Record, Policy>, which
// owns the untyped slots: the casts, the null checks and what the slots
// report (ResultPolicy). A codec writes only its Read and, if it writes, its
// Write.
#pragma once

#include "core_base/chxml.h"
#include "sdk/zvknet.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace NETSDK {

class CBaseParam
{
public:
    CBaseParam() = default;
    virtual ~CBaseParam();

    // Fills the record from the loaded reply. ZVK_OK: the document was
    // taken (also when it held nothing for this record, which then keeps its
    // contents); ZVK_DEV_NOT_SUPPORTED: an AI detection the camera does not
    // support; any other value: the reply is taken as incomplete. The base
    // body returns ZVK_ERR_GENERAL.
    virtual ZVK_RESULT OnXmlParse(TARVIK::CHXml& xml, void* record, unsigned long channel,
                                  unsigned long id, unsigned long reserved);

    // Replaces out with the whole request document for the record; ZVK_OK on
    // success. The base body returns ZVK_ERR_GENERAL.
    virtual ZVK_RESULT OnXmlSearial(const void* record, std::string& out, unsigned long channel,
                                    unsigned long id);

    // Whether a read selects the camera's element by the id (an image
    // profile, a stream's regions): a read at one id then fills the record
    // of that id alone. Every other codec's read fills the same record
    // whatever the id.
    virtual bool ReadsById() const { return false; }

    // For a write that sends one entry of what a read fills: the entry of
    // the read a write at that channel and id sends, or -1 when the write
    // does not tell (an entry that names its own place, such as a preset's
    // id the user may change).
    virtual int WrittenEntry(unsigned long channel, unsigned long id) const { return -1; }

    // --- Password fields ------------------------------------------------
    // The camera expects a password as the lowercase hexadecimal text of its
    // RC4 encipherment under the field key (ParamSettings::FieldKey).

    // The hexadecimal text of the password held in a field of width bytes:
    // the text up to its first zero byte or the field's end, at most 256
    // bytes. An empty password gives the empty text.
    static std::string RC4Encode(const char* field, std::size_t width);

    // Deciphers count bytes (at most 256) and copies the result up to its
    // first zero byte into out, at most outSize - 1 bytes, cut on a UTF-8
    // character boundary, followed by a zero. Returns the number of bytes
    // copied; 0 (out emptied) for null data or a count of 0 or less.
    static int RC4Decode(const char* bytes, int count, char* out, std::size_t outSize);

    // A password attribute as the camera sends it (hexadecimal text) into a
    // field: at most 256 bytes are decoded, the deciphered text is copied
    // as RC4Decode does. Returns the number of bytes copied.
    static int DecodePassword(const std::string& hex, char* field, std::size_t width);

    // Largest password in bytes that the cipher functions take.
    static constexpr std::size_t kMaxPasswordBytes = 256;
};

// What the untyped slots of a codec report.
enum class ResultPolicy
{
    Passed,        // both slots pass the typed result on
    WriteZero,     // the read is passed on; the write slot reports 0
    Zero,          // both slots report 0 whatever the typed operation returned
    ReadOnly,      // no write: the write slot reports 0 and leaves the text
    ReadOnlyBase,  // no write: the write slot is the base body (ZVK_ERR_GENERAL)
};

// The typed base of a configuration codec.
//
// Record is what a read fills: a record, or an array of records
// (Entry[N]) for the types whose read fills a list. Written is what a write
// takes: the record itself, or one Entry of such an array. The slots turn
// the untyped pointer into a reference (a null record gives ZVK_ERR_GENERAL
// before the typed operation, reported as the policy says) and never touch
// more than sizeof(Record) or sizeof(Written) bytes.
template <class Record_, ResultPolicy Policy = ResultPolicy::Passed, class Written_ = Record_>
class CTypedParam : public CBaseParam
{
public:
    using Record = Record_;
    using Written = Written_;
    static constexpr ResultPolicy kPolicy = Policy;
    static constexpr bool kWrites =
        Policy != ResultPolicy::ReadOnly && Policy != ResultPolicy::ReadOnlyBase;

    ZVK_RESULT OnXmlParse(TARVIK::CHXml& xml, void* record, unsigned long channel,
                          unsigned long id, unsigned long) final
    {
        const ZVK_RESULT r =
            record ? Read(xml, *static_cast<Record*>(record), channel, id) : ZVK_ERR_GENERAL;
        return Policy == ResultPolicy::Zero ? ZVK_OK : r;
    }

    ZVK_RESULT OnXmlSearial(const void* record, std::string& out, unsigned long channel,
                            unsigned long id) final
    {
        if (Policy == ResultPolicy::ReadOnly)
            return ZVK_OK;
        if (Policy == ResultPolicy::ReadOnlyBase)
            return CBaseParam::OnXmlSearial(record, out, channel, id);
        const ZVK_RESULT r = record ? Write(*static_cast<const Written*>(record), out, channel, id)
                                    : ZVK_ERR_GENERAL;
        return Policy == ResultPolicy::Passed ? r : ZVK_OK;
    }

    // The typed read: fills record from the loaded reply (channel and id as
    // the dispatcher passed them; a codec that has no use for them ignores
    // them).
    virtual ZVK_RESULT Read(TARVIK::CHXml& xml, Record& record, unsigned long channel,
                            unsigned long id) = 0;

    // The typed write: replaces out with the request document. Read-only
    // codecs keep this body, which their slot never reaches.
    virtual ZVK_RESULT Write(const Written& record, std::string& out, unsigned long channel,
                             unsigned long id)
    {
        return ZVK_ERR_GENERAL;
    }
};

}  // namespace NETSDK
