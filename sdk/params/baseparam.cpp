/*
 * Turns passwords into the hexadecimal text the camera exchanges and back, and supplies the
 * refusing default bodies of the two codec operations. Encoding enciphers a bounded field and
 * spells out the bytes; decoding reads the digits into bytes, deciphers them and copies the text
 * into the caller's field. Both directions go through one RC4 helper and one 256-byte limit, which
 * also sizes the work buffers on the stack.
 */
#include "baseparam.h"

#include "paramio.h"
#include "paramsettings.h"

#include "core_base/chstring.h"
#include "core_base/encrypt.h"

#include <cstring>

namespace NETSDK {

CBaseParam::~CBaseParam() = default;

ZVK_RESULT CBaseParam::OnXmlParse(TARVIK::CHXml&, void*, unsigned long, unsigned long,
                                  unsigned long)
{
    return ZVK_ERR_GENERAL;
}

ZVK_RESULT CBaseParam::OnXmlSearial(const void*, std::string&, unsigned long, unsigned long)
{
    return ZVK_ERR_GENERAL;
}

namespace {

// RC4 is its own inverse, so this one call serves enciphering and deciphering alike.
bool Rc4(const unsigned char* in, int len, unsigned char* out)
{
    const std::string key = ParamSettings::FieldKey();
    return Encrypt::Rc4Raw(in, len, out, reinterpret_cast<const unsigned char*>(key.data()),
                           static_cast<int>(key.size()));
}

}  // namespace

std::string CBaseParam::RC4Encode(const char* field, std::size_t width)
{
    if (!field || width == 0)
        return std::string();
    std::size_t len = strnlen(field, width);
    if (len > kMaxPasswordBytes)
        len = kMaxPasswordBytes;
    if (len == 0)
        return std::string();
    unsigned char work[kMaxPasswordBytes] = {};
    if (!Rc4(reinterpret_cast<const unsigned char*>(field), static_cast<int>(len), work))
        return std::string();
    static const char digits[] = "0123456789abcdef";
    std::string hex;
    hex.reserve(2 * len);
    for (std::size_t i = 0; i < len; ++i) {
        // The high half of the byte goes first: 0x3F becomes "3f".
        hex.push_back(digits[work[i] >> 4]);
        hex.push_back(digits[work[i] & 0x0F]);
    }
    return hex;
}

int CBaseParam::RC4Decode(const char* bytes, int count, char* out, std::size_t outSize)
{
    if (!out || outSize == 0)
        return 0;
    if (!bytes || count <= 0) {
        std::memset(out, 0, outSize);
        return 0;
    }
    if (count > static_cast<int>(kMaxPasswordBytes))
        count = static_cast<int>(kMaxPasswordBytes);
    unsigned char work[kMaxPasswordBytes] = {};
    if (!Rc4(reinterpret_cast<const unsigned char*>(bytes), count, work)) {
        std::memset(out, 0, outSize);
        return 0;
    }
    // A password of the full 256 bytes leaves no zero in work, so the search for the end must stop
    // at count.
    const std::size_t len = strnlen(reinterpret_cast<const char*>(work), std::size_t(count));
    return static_cast<int>(
        paramio::CopyText(out, outSize, reinterpret_cast<const char*>(work), len));
}

int CBaseParam::DecodePassword(const std::string& hex, char* field, std::size_t width)
{
    char bytes[kMaxPasswordBytes] = {};
    std::size_t digits = hex.size();
    // Two digits make one byte, so 512 digits fill bytes exactly; the rest of a longer text is
    // ignored.
    if (digits > 2 * kMaxPasswordBytes)
        digits = 2 * kMaxPasswordBytes;
    const int count = TARVIK::CHString::HexStrToByte(hex.c_str(), bytes, static_cast<int>(digits),
                                                     sizeof bytes);
    // When no digit pair was converted, a count of 0 makes this call empty the field.
    return RC4Decode(bytes, count, field, width);
}

}  // namespace NETSDK
