#include "discoverypacket.h"

#include "core_base/chstring.h"
#include "core_base/chxml.h"
#include "core_base/encrypt.h"

#include <QString>
#include <QVector>

#include <cstdio>
#include <cstring>

namespace NETSDK {

static_assert(sizeof(_ZVK_EVENT_DEVICE_INFO_EX) == 640, "discovery record layout");

const char kSearchGroup[] = "239.255.255.239";
const char kLimitedBroadcast[] = "255.255.255.255";
const char kSearchRequestBody[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\" ?> "
    "<MulticastRequestCommand DeviceType=\"0\" />";
static_assert(sizeof(kSearchRequestBody) - 1 == 99, "discovery request body length");

namespace {

// Inner head offsets, relative to the start of the inner head.
constexpr int kInnerCommand = 4;
constexpr int kInnerOne = 8;
constexpr int kInnerTag = 9;
constexpr int kInnerBodyKey = 40;
constexpr int kInnerOne2 = 72;
constexpr int kInnerRequestFlag = 73;
constexpr int kInnerBodyLength = 76;

// Outer head offsets.
constexpr int kOuterType = 1;
constexpr int kOuterCoding = 12;
constexpr int kOuterMacTail = 13;
constexpr int kOuterLength = 24;

void putBE32(std::uint8_t* p, std::uint32_t v)
{
    p[0] = std::uint8_t(v >> 24);
    p[1] = std::uint8_t(v >> 16);
    p[2] = std::uint8_t(v >> 8);
    p[3] = std::uint8_t(v);
}

std::uint32_t getBE32(const std::uint8_t* p)
{
    return (std::uint32_t(p[0]) << 24) | (std::uint32_t(p[1]) << 16) | (std::uint32_t(p[2]) << 8)
           | std::uint32_t(p[3]);
}

std::uint32_t getLE32(const std::uint8_t* p)
{
    return (std::uint32_t(p[3]) << 24) | (std::uint32_t(p[2]) << 16) | (std::uint32_t(p[1]) << 8)
           | std::uint32_t(p[0]);
}

// "%04x" of a 16-bit value: exactly four lowercase hexadecimal digits.
void keyText(std::uint16_t value, char out[5])
{
    std::snprintf(out, 5, "%04x", unsigned(value));
}

// RC4 of the four characters of a key text under key, into dst[0..3].
void codeKeyText(std::uint16_t value, const std::string& key, std::uint8_t* dst)
{
    char text[5];
    keyText(value, text);
    TARVIK::CHtRC4 rc4;
    if (!rc4.rc4(text, 4, reinterpret_cast<char*>(dst), key.c_str()))
        std::memset(dst, 0, 4);
}

}  // namespace

PacketRandom DrawPacketRandom()
{
    PacketRandom r;
    r.bodyKey = SdkSettings::Random16();
    r.tag = SdkSettings::Random16();
    return r;
}

std::vector<std::uint8_t> BuildPacket(const PacketFields& fields, const char* body, int bodyLength,
                                      const PacketRandom& random, const PacketKeys& keys)
{
    if (!body || bodyLength < 0)
        bodyLength = 0;
    std::vector<std::uint8_t> out(std::size_t(kPacketHeadSize) + std::size_t(bodyLength), 0);
    std::uint8_t* outer = out.data();
    std::uint8_t* inner = outer + kOuterHeadSize;

    outer[0] = 0xFE;
    outer[kOuterType] = fields.typeByte;
    outer[kOuterCoding] = fields.coding;
    if (fields.macTail)
        std::memcpy(outer + kOuterMacTail, fields.macTail, 3);
    putBE32(outer + kOuterLength, std::uint32_t(kInnerHeadSize + bodyLength));

    inner[0] = std::uint8_t(kInnerMagic);
    inner[1] = std::uint8_t(kInnerMagic >> 8);
    inner[2] = std::uint8_t(kInnerMagic >> 16);
    inner[3] = std::uint8_t(kInnerMagic >> 24);
    putBE32(inner + kInnerCommand, fields.command);
    inner[kInnerOne] = 1;
    codeKeyText(random.tag, keys.tagKey, inner + kInnerTag);
    codeKeyText(random.bodyKey, keys.bodyKeyKey, inner + kInnerBodyKey);
    inner[kInnerOne2] = 1;
    inner[kInnerRequestFlag] = fields.byte73;
    putBE32(inner + kInnerBodyLength, std::uint32_t(bodyLength));

    if (bodyLength > 0) {
        char* dst = reinterpret_cast<char*>(outer + kPacketHeadSize);
        if (fields.coding == kCodingRc4) {
            char bodyKey[5];
            keyText(random.bodyKey, bodyKey);
            TARVIK::CHtRC4 rc4;
            rc4.rc4(body, bodyLength, dst, bodyKey);
        } else {
            std::memcpy(dst, body, std::size_t(bodyLength));
        }
    }
    return out;
}

std::vector<std::uint8_t> BuildSearchRequest(std::uint8_t typeByte, const PacketRandom& random,
                                             const PacketKeys& keys)
{
    PacketFields f;
    f.typeByte = typeByte;
    f.coding = kCodingPlain;
    f.command = kCmdSearchRequest;
    f.byte73 = 1;
    return BuildPacket(f, kSearchRequestBody, int(sizeof(kSearchRequestBody) - 1), random, keys);
}

std::uint32_t BroadcastCommand(int configType)
{
    static const std::uint32_t table[] = {25, 26, 27, 0, 0, 0, 0, 32};
    if (configType < 25 || configType > 32)
        return 0;
    return table[configType - 25];
}

int BuildBroadcastPacket(const char* xml, int configType, const char* mac, bool encrypt,
                         std::uint8_t typeByte, const PacketRandom& random, const PacketKeys& keys,
                         std::vector<std::uint8_t>& out)
{
    if (!xml || !mac)
        return ZVK_ERR_GENERAL;
    // Bounded length: a document longer than the datagram allows is refused,
    // whatever follows in memory.
    const std::size_t length = strnlen(xml, std::size_t(kMaxBroadcastXml) + 1);
    if (length == 0 || length > std::size_t(kMaxBroadcastXml))
        return ZVK_ERR_GENERAL;

    // Bytes 4-6 of the target: only when the text holds six numbers.
    unsigned char macBytes[6] = {0, 0, 0, 0, 0, 0};
    TARVIK::CHString::StringToMac(mac, macBytes);

    PacketFields f;
    f.typeByte = typeByte;
    f.coding = encrypt ? kCodingRc4 : kCodingPlain;
    f.macTail = macBytes + 3;
    f.command = BroadcastCommand(configType);
    f.byte73 = 0;
    out = BuildPacket(f, xml, int(length), random, keys);
    return ZVK_OK;
}

void CopyTextField(char* field, std::size_t size, const std::string& text)
{
    if (!field || size == 0)
        return;
    std::memset(field, 0, size);
    std::size_t n = text.size();
    if (n > size - 1) {
        n = size - 1;
        // Do not split a UTF-8 sequence: back off to the start of the
        // character that the cut would divide.
        while (n > 0 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80)
            --n;
    }
    std::memcpy(field, text.data(), n);
}

namespace {

std::string afverText(const std::string& value)
{
    // One blank for every character outside 0x20-0x7E. ASCII text is one
    // character per byte.
    bool ascii = true;
    for (char c : value)
        ascii = ascii && static_cast<unsigned char>(c) < 0x80;
    if (ascii) {
        std::string out(value);
        for (char& c : out)
            if (c < 0x20 || c > 0x7E)
                c = ' ';
        return out;
    }
    const QVector<uint> codePoints = QString::fromUtf8(value.data(), int(value.size())).toUcs4();
    std::string out;
    out.reserve(std::size_t(codePoints.size()));
    for (uint c : codePoints)
        out.push_back((c >= 0x20 && c <= 0x7E) ? char(c) : ' ');
    return out;
}

}  // namespace

namespace {

// Fills rec from the root element's attributes; attr(name) gives an
// attribute's value, empty when the element has none of that name. Both
// readers of a reply body (the flat scanner and the XML tree) share it, so
// they differ only in how they find the attributes.
template <typename Attr>
void FillDeviceInfo(const Attr& attr, _ZVK_EVENT_DEVICE_INFO_EX* rec)
{
    std::memset(rec, 0, sizeof(*rec));

    std::string v = attr("MacAddress");
    if (!v.empty())
        TARVIK::CHString::StringToMac(v.c_str(), rec->MacAddress);
    v = attr("OriginMacAddress");
    if (!v.empty()) {
        TARVIK::CHString::StringToMac(v.c_str(), rec->OriginMacAddress);
        rec->OemMacFlag = 1;
    }

    struct TextField
    {
        const char* name;
        char* field;
        std::size_t size;
    };
    const TextField texts[] = {
        {"DeviceName", rec->DeviceName, sizeof(rec->DeviceName)},
        {"DeviceId", rec->DeviceId, sizeof(rec->DeviceId)},
        {"DeviceIp", rec->DeviceIp, sizeof(rec->DeviceIp)},
        {"Submask", rec->Submask, sizeof(rec->Submask)},
        {"Gateway", rec->Gateway, sizeof(rec->Gateway)},
        {"DNS1", rec->DNS1, sizeof(rec->DNS1)},
        {"DNS2", rec->DNS2, sizeof(rec->DNS2)},
        {"SN", rec->SN, sizeof(rec->SN)},
        {"MachineType", rec->MachineType, sizeof(rec->MachineType)},
        {"SoftwareVer", rec->SoftwareVer, sizeof(rec->SoftwareVer)},
        {"MachineInfo", rec->MachineInfo, sizeof(rec->MachineInfo)},
        {"PtzTypeName", rec->PtzTypeName, sizeof(rec->PtzTypeName)},
    };
    for (const TextField& t : texts) {
        v = attr(t.name);
        if (!v.empty())
            CopyTextField(t.field, t.size, v);
    }

    // Signed decimal numbers, truncated to the field.
    auto signedNumber = [&](const char* name, auto& field) {
        const std::string s = attr(name);
        if (!s.empty())
            field = static_cast<std::remove_reference_t<decltype(field)>>(
                TARVIK::CHString::StringToInt(s, 10));
    };
    // Unsigned decimal numbers, truncated to the field.
    auto unsignedNumber = [&](const char* name, auto& field) {
        const std::string s = attr(name);
        if (!s.empty())
            field = static_cast<std::remove_reference_t<decltype(field)>>(
                TARVIK::CHString::StringToUInt(s, 10));
    };
    signedNumber("DHCP1", rec->DHCP1);
    signedNumber("DHCP2", rec->DHCP2);
    signedNumber("Port", rec->Port);
    signedNumber("UpdatePort", rec->UpdatePort);
    signedNumber("HttpPort", rec->HttpPort);
    signedNumber("DeviceType", rec->DeviceType);

    v = attr("RunningTime");
    if (!v.empty())
        rec->RunningTime = TARVIK::CHString::StringToUInt(v, 0);  // C notation, low 32 bits

    v = attr("AFVer");
    if (!v.empty())
        CopyTextField(rec->AFVer, sizeof(rec->AFVer), afverText(v));

    unsignedNumber("FactoryFlag", rec->FactoryFlag);
    unsignedNumber("AllSubNetOnvif", rec->AllSubNetOnvif);
    unsignedNumber("ChannelNum", rec->ChannelNum);
    unsignedNumber("InnerVideoIn", rec->InnerVideoIn);
    unsignedNumber("FaceType", rec->FaceType);
    unsignedNumber("ExternalType", rec->ExternalType);
    unsignedNumber("IsStitchMode", rec->IsStitchMode);
    unsignedNumber("Nic", rec->Nic);
}

// ---------------------------------------------------------------------------
// The flat scanner.
//
// A discovery reply is one element with attributes, after an optional
// declaration. The scanner reads exactly that shape, in the grammar the XML
// reader (TinyXML under CHXml) applies to it, and says "not flat" for
// anything else, which then goes to the XML reader. It therefore accepts a
// text only where the reader takes the same steps and lands on the same
// attribute values:
//   - white space is the six ASCII blanks, which the reader skips too;
//   - names are ASCII: [A-Za-z_][A-Za-z0-9_.:-]*;
//   - attribute values are quoted and hold no '&' (entities), so the
//     reader copies them byte for byte; any other byte may appear in them;
//   - a text holding '\r' (which the reader turns into '\n' first) or '&'
//     anywhere, a repeated attribute name (an error for the reader), element
//     content other than white space, or anything after the element but
//     white space is not flat;
//   - the declaration is "<?xml" with only version, encoding and standalone
//     attributes (quoted, no '<' or '>'), closed by "?>".

struct FlatAttribute
{
    const char* name;
    std::size_t nameLength;
    const char* value;
    std::size_t valueLength;
};

constexpr int kMaxFlatAttributes = 64;

class FlatScanner
{
public:
    FlatScanner(const char* text, std::size_t length) : m_p(text), m_end(text + length) {}

    bool Scan()
    {
        if (std::memchr(m_p, '\r', std::size_t(m_end - m_p))
            || std::memchr(m_p, '&', std::size_t(m_end - m_p)))
            return false;
        skipSpace();
        if (startsWith("<?xml")) {
            if (!declaration())
                return false;
            skipSpace();
        }
        if (!element())
            return false;
        skipSpace();
        return m_p == m_end;
    }

    // The value of the attribute called name, empty when there is none.
    std::string Attribute(const char* name) const
    {
        const std::size_t length = std::strlen(name);
        for (int i = 0; i < m_count; ++i) {
            const FlatAttribute& a = m_attributes[i];
            if (a.nameLength == length && std::memcmp(a.name, name, length) == 0)
                return std::string(a.value, a.valueLength);
        }
        return std::string();
    }

private:
    static bool isSpace(char c)
    {
        return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
    }
    static bool isNameStart(char c)
    {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
    }
    static bool isNameChar(char c)
    {
        return isNameStart(c) || (c >= '0' && c <= '9') || c == '-' || c == '.' || c == ':';
    }

    void skipSpace()
    {
        while (m_p < m_end && isSpace(*m_p))
            ++m_p;
    }
    bool startsWith(const char* s) const
    {
        const std::size_t n = std::strlen(s);
        return std::size_t(m_end - m_p) >= n && std::memcmp(m_p, s, n) == 0;
    }
    bool at(char c) const { return m_p < m_end && *m_p == c; }

    // A name at the current place; false when none starts here.
    bool name(const char*& start, std::size_t& length)
    {
        if (!(m_p < m_end && isNameStart(*m_p)))
            return false;
        start = m_p;
        while (m_p < m_end && isNameChar(*m_p))
            ++m_p;
        length = std::size_t(m_p - start);
        return true;
    }

    // name S* '=' S* quoted value.
    bool attribute(FlatAttribute& a)
    {
        if (!name(a.name, a.nameLength))
            return false;
        skipSpace();
        if (!at('='))
            return false;
        ++m_p;
        skipSpace();
        if (!(at('"') || at('\'')))
            return false;
        const char quote = *m_p++;
        const void* close = std::memchr(m_p, quote, std::size_t(m_end - m_p));
        if (!close)
            return false;
        a.value = m_p;
        a.valueLength = std::size_t(static_cast<const char*>(close) - m_p);
        m_p = static_cast<const char*>(close) + 1;
        return true;
    }

    bool declaration()
    {
        m_p += 5;  // "<?xml"
        if (!(at('?') || (m_p < m_end && isSpace(*m_p))))
            return false;
        for (;;) {
            skipSpace();
            if (startsWith("?>")) {
                m_p += 2;
                return true;
            }
            FlatAttribute a{};
            if (!attribute(a))
                return false;
            const std::string key(a.name, a.nameLength);
            if (key != "version" && key != "encoding" && key != "standalone")
                return false;
            if (std::memchr(a.value, '<', a.valueLength) || std::memchr(a.value, '>', a.valueLength))
                return false;
        }
    }

    bool element()
    {
        if (!at('<'))
            return false;
        ++m_p;
        const char* rootName = nullptr;
        std::size_t rootLength = 0;
        if (!name(rootName, rootLength))
            return false;
        for (;;) {
            skipSpace();
            if (at('/')) {
                ++m_p;
                if (!at('>'))
                    return false;
                ++m_p;
                return true;
            }
            if (at('>')) {
                // Only white space, then the end tag of the same name.
                ++m_p;
                skipSpace();
                if (!startsWith("</"))
                    return false;
                m_p += 2;
                if (std::size_t(m_end - m_p) < rootLength
                    || std::memcmp(m_p, rootName, rootLength) != 0)
                    return false;
                m_p += rootLength;
                skipSpace();
                if (!at('>'))
                    return false;
                ++m_p;
                return true;
            }
            if (m_count == kMaxFlatAttributes)
                return false;
            FlatAttribute& a = m_attributes[m_count];
            if (!attribute(a))
                return false;
            for (int i = 0; i < m_count; ++i) {
                const FlatAttribute& b = m_attributes[i];
                if (b.nameLength == a.nameLength && std::memcmp(b.name, a.name, a.nameLength) == 0)
                    return false;
            }
            ++m_count;
        }
    }

    const char* m_p;
    const char* const m_end;
    FlatAttribute m_attributes[kMaxFlatAttributes];
    int m_count = 0;
};

bool isAscii(const char* text, std::size_t length)
{
    for (std::size_t i = 0; i < length; ++i)
        if (static_cast<unsigned char>(text[i]) >= 0x80)
            return false;
    return true;
}

}  // namespace

bool ParseDeviceInfoXml(const char* text, _ZVK_EVENT_DEVICE_INFO_EX* rec)
{
    if (!text || !rec)
        return false;
    TARVIK::CHXml xml;
    if (!xml.LoadFromText(text, true))
        return false;
    TARVIK::CHXmlElement* root = xml.GetRootElement();
    if (!root)
        return false;
    FillDeviceInfo([root](const char* name) { return TARVIK::CHXml::GetAttribute(root, name); },
                   rec);
    return true;
}

bool ScanFlatDeviceInfo(const char* text, std::size_t length, _ZVK_EVENT_DEVICE_INFO_EX* rec)
{
    if (!text || !rec)
        return false;
    FlatScanner scanner(text, length);
    if (!scanner.Scan())
        return false;
    FillDeviceInfo([&scanner](const char* name) { return scanner.Attribute(name); }, rec);
    return true;
}

bool ParseDeviceInfoText(const char* body, std::size_t length, _ZVK_EVENT_DEVICE_INFO_EX* rec)
{
    if (!body || !rec)
        return false;
    // The text ends at its first zero.
    length = strnlen(body, length);
    const char* text = body;
    QByteArray converted;
    if (!isAscii(body, length)) {
        // Read the text as UTF-8 (ill-formed sequences become U+FFFD), so
        // every text field holds well-formed UTF-8.
        converted = QString::fromUtf8(body, int(length)).toUtf8();
        text = converted.constData();
        length = std::size_t(converted.size());
    }
    if (ScanFlatDeviceInfo(text, length, rec))
        return true;
    // Not flat: the XML reader decides, on a zero-terminated copy.
    const std::string copy(text, length);
    return ParseDeviceInfoXml(copy.c_str(), rec);
}

ReplyStatus ParseSearchReply(const std::uint8_t* data, long length, const PacketKeys& keys,
                             _ZVK_EVENT_DEVICE_INFO_EX* record)
{
    // Every test is done in signed 64-bit arithmetic on what arrived; the
    // heads must have arrived whole before any field of them is read.
    if (!data || !record || length < kPacketHeadSize)
        return ReplyStatus::Invalid;
    const std::int64_t received = length;
    const std::uint8_t* outer = data;
    const std::uint8_t* inner = data + kOuterHeadSize;

    const std::uint8_t coding = outer[kOuterCoding];
    if (coding != kCodingPlain && coding != kCodingRc4)
        return ReplyStatus::Invalid;
    if (std::int64_t(getBE32(outer + kOuterLength)) >= received)
        return ReplyStatus::Invalid;
    if (getLE32(inner) != kInnerMagic)
        return ReplyStatus::Invalid;
    const std::int64_t bodyLength = std::int32_t(getBE32(inner + kInnerBodyLength));
    if (bodyLength <= 0)
        return ReplyStatus::Invalid;
    if (getBE32(inner + kInnerCommand) != kCmdSearchReply)
        return ReplyStatus::Invalid;
    if (bodyLength > received - kPacketHeadSize)
        return ReplyStatus::Invalid;

    // The body (it is read as text up to its first zero). Usual replies are
    // decoded on the stack, long ones on the heap.
    char small[kSearchBodyStackSize];
    std::vector<char> large;
    char* body = small;
    if (bodyLength > std::int64_t(sizeof(small))) {
        large.resize(std::size_t(bodyLength));
        body = large.data();
    }
    const char* src = reinterpret_cast<const char*>(data + kPacketHeadSize);
    if (coding == kCodingRc4) {
        char bodyKey[5] = {0, 0, 0, 0, 0};
        TARVIK::CHtRC4 rc4;
        if (keys.bodyKeyKey.empty()
            || !rc4.rc4(reinterpret_cast<const char*>(inner + kInnerBodyKey), 4, bodyKey,
                        keys.bodyKeyKey.c_str()))
            return ReplyStatus::Invalid;
        // The key text ends at its first zero byte; an empty key cannot
        // decode anything.
        if (bodyKey[0] == 0)
            return ReplyStatus::Invalid;
        if (!rc4.rc4(src, int(bodyLength), body, bodyKey))
            return ReplyStatus::Invalid;
    } else {
        std::memcpy(body, src, std::size_t(bodyLength));
    }

    _ZVK_EVENT_DEVICE_INFO_EX rec;
    if (!ParseDeviceInfoText(body, std::size_t(bodyLength), &rec))
        return ReplyStatus::NoRecord;

    // A reply without a hardware address names no camera.
    static const std::uint8_t zeroMac[6] = {0, 0, 0, 0, 0, 0};
    if (std::memcmp(rec.MacAddress, zeroMac, sizeof(zeroMac)) == 0)
        return ReplyStatus::NoRecord;

    std::memcpy(record, &rec, sizeof(rec));
    return ReplyStatus::Record;
}

}  // namespace NETSDK
