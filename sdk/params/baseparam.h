// Base of the configuration codecs.
//
// A codec turns the camera's XML reply for one configuration type into a
// fixed-layout record (sdk/params/zvkparams.h) and a record into the request
// document that writes it. Codecs hold no state: the dispatcher makes one
// object per request, calls OnXmlParse (possibly again when more of the reply
// arrived) or OnXmlSearial once, and deletes it. Any number of codecs may work
// at the same time on different threads.
#pragma once

#include "chxml.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace NETSDK {

class CBaseParam
{
public:
    CBaseParam() = default;
    virtual ~CBaseParam();

    // Fills the record from the loaded reply. 0: the document was taken
    // (also when it held nothing for this record, which then keeps its
    // contents); 0x81F05: an AI detection the camera does not support; any
    // other value: the reply is taken as incomplete. The base body returns
    // 0x80008F01.
    virtual uint32_t OnXmlParse(TARVIK::CHXml& xml, void* record, unsigned long channel,
                                unsigned long id, unsigned long reserved);

    // Replaces out with the whole request document for the record; 0 on
    // success. The base body returns 0x80008F01.
    virtual uint32_t OnXmlSearial(const void* record, std::string& out, unsigned long channel,
                                  unsigned long id);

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

// Result codes of the codecs.
constexpr uint32_t kParamOk = 0;
constexpr uint32_t kParamErrGeneral = 0x80008F01u;
// The camera's own "not supported" answer to an AI detection read.
constexpr uint32_t kParamNotSupported = 0x81F05u;


// Declares a codec class whose virtual slots forward to typed members that
// take the record (the channel and id unused).
#define VANTREL_PARAM_CODEC(Class, Record)                                                   \
    class Class : public CBaseParam                                                          \
    {                                                                                        \
    public:                                                                                  \
        uint32_t OnXmlParse(TARVIK::CHXml& xml, void* record, unsigned long channel,         \
                            unsigned long id, unsigned long reserved) override;              \
        uint32_t OnXmlSearial(const void* record, std::string& out, unsigned long channel,   \
                              unsigned long id) override;                                    \
        uint32_t OnXmlParse(TARVIK::CHXml& xml, Record* record);                             \
        uint32_t OnXmlSearial(std::string& out, const Record* record);                       \
    }


}  // namespace NETSDK
