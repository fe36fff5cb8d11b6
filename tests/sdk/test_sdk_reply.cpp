// Reading discovery replies: plain and RC4-coded bodies into the record, and
// every kind of malformed datagram dropped without touching the record.
#include "packet_reference.h"

#include "sdk/discoverypacket.h"
#include "sdk/sdksettings.h"
#include "sdk/zvknet.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

using namespace NETSDK;

namespace {

// Builds discovery replies with the ref helpers, hands them to ParseSearchReply and checks both
// the status and the bytes of the record. Well-formed replies go through parse(), which supplies
// the keys below, and cover full, partial, out-of-range, overlong and oddly encoded attributes.
// Damaged ones come from a table that patches or shortens one valid datagram at fixed offsets.
// Invalid marks a datagram refused for its heads, lengths or key, while NoRecord marks one whose
// body was reached but gave no usable device. The tests share only constants, so they can run in
// any order.
const PacketKeys kKeys{"QX_DUNE", "mo_bilten_faq"};

// The values are picked to show conversion errors: the MAC mixes upper and lower case hex digits,
// the ports 60000 and 60001 exceed a signed 16-bit range, and ExternalType 70000 exceeds an
// unsigned one. expectFullRecord() repeats these values, so change both together.
const char kFullReply[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
    "<MulticastReply MacAddress=\"00:1a:2B:3c:4D:5e\" OriginMacAddress=\"02:00:00:00:00:09\""
    " DeviceIp=\"198.18.1.7\" Submask=\"255.255.0.0\" Gateway=\"198.18.0.1\""
    " DNS1=\"8.8.8.8\" DNS2=\"8.8.4.4\" HttpPort=\"80\" Port=\"60000\" UpdatePort=\"60001\""
    " DeviceType=\"3\" DeviceName=\"Camera 7\" DeviceId=\"ID0007\" SN=\"SN-0007\""
    " SoftwareVer=\"V1.0.4.3-build:20250707000000\" MachineType=\"IPC-B2\""
    " MachineInfo=\"info text\" RunningTime=\"123456\" AFVer=\"AF 1.2\""
    " AllSubNetOnvif=\"1\" FactoryFlag=\"2\" IsStitchMode=\"1\" ChannelNum=\"4\""
    " InnerVideoIn=\"2\" FaceType=\"5\" ExternalType=\"70000\" PtzTypeName=\"ptz-x\""
    " Nic=\"1\" DHCP1=\"1\" DHCP2=\"0\"/>";

// The MacAddress is there because a reply without a usable one gives NoRecord, which would hide
// the attribute under test. The caller's attributes must already be escaped XML, as they are
// pasted in unchanged.
std::string replyWith(const std::string& attributes)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><r MacAddress=\"00:11:22:33:44:55\" "
           + attributes + "/>";
}

ReplyStatus parse(const std::vector<std::uint8_t>& d, _ZVK_EVENT_DEVICE_INFO_EX& rec)
{
    return ParseSearchReply(d.data(), long(d.size()), kKeys, &rec);
}

// OemMacFlag has no attribute of its own in kFullReply; it is 1 because OriginMacAddress is
// present.
void expectFullRecord(const _ZVK_EVENT_DEVICE_INFO_EX& r)
{
    const std::uint8_t mac[6] = {0x00, 0x1A, 0x2B, 0x3C, 0x4D, 0x5E};
    const std::uint8_t origin[6] = {0x02, 0, 0, 0, 0, 0x09};
    EXPECT_EQ(0, std::memcmp(r.MacAddress, mac, 6));
    EXPECT_EQ(0, std::memcmp(r.OriginMacAddress, origin, 6));
    EXPECT_EQ(r.OemMacFlag, 1);
    EXPECT_STREQ(r.DeviceIp, "198.18.1.7");
    EXPECT_STREQ(r.Submask, "255.255.0.0");
    EXPECT_STREQ(r.Gateway, "198.18.0.1");
    EXPECT_STREQ(r.DNS1, "8.8.8.8");
    EXPECT_STREQ(r.DNS2, "8.8.4.4");
    EXPECT_EQ(r.HttpPort, 80);
    EXPECT_EQ(r.Port, 60000);
    EXPECT_EQ(r.UpdatePort, 60001);
    EXPECT_EQ(r.DeviceType, 3);
    EXPECT_STREQ(r.DeviceName, "Camera 7");
    EXPECT_STREQ(r.DeviceId, "ID0007");
    EXPECT_STREQ(r.SN, "SN-0007");
    EXPECT_STREQ(r.SoftwareVer, "V1.0.4.3-build:20250707000000");
    EXPECT_STREQ(r.MachineType, "IPC-B2");
    EXPECT_STREQ(r.MachineInfo, "info text");
    EXPECT_EQ(r.RunningTime, 123456u);
    EXPECT_STREQ(r.AFVer, "AF 1.2");
    EXPECT_EQ(r.AllSubNetOnvif, 1);
    EXPECT_EQ(r.FactoryFlag, 2);
    EXPECT_EQ(r.IsStitchMode, 1);
    EXPECT_EQ(r.ChannelNum, 4);
    EXPECT_EQ(r.InnerVideoIn, 2);
    EXPECT_EQ(r.FaceType, 5);
    EXPECT_EQ(r.ExternalType, 70000u);
    EXPECT_STREQ(r.PtzTypeName, "ptz-x");
    EXPECT_EQ(r.Nic, 1);
    EXPECT_EQ(r.DHCP1, 1);
    EXPECT_EQ(r.DHCP2, 0);
}

}  // namespace

TEST(SearchReply, PlainBodyFillsEveryField)
{
    _ZVK_EVENT_DEVICE_INFO_EX rec;
    ASSERT_EQ(parse(ref::reply(kFullReply, false), rec), ReplyStatus::Record);
    expectFullRecord(rec);
}

TEST(SearchReply, CodedBodyFillsEveryField)
{
    // Both ends of the 16-bit key range and a value between them. The key is printed on failure to
    // tell the rounds apart.
    for (std::uint16_t key : {0x0000, 0x5a3c, 0xffff}) {
        _ZVK_EVENT_DEVICE_INFO_EX rec;
        ASSERT_EQ(parse(ref::reply(kFullReply, true, key), rec), ReplyStatus::Record) << key;
        expectFullRecord(rec);
    }
}

// The second member of PacketKeys unlocks the body key carried in the datagram, and that key in
// turn unlocks the body. Only this member differs between the two calls. The second call accepts
// any status but Record, since a wrongly decoded key may fail at the key or later at the body.
TEST(SearchReply, ReplacedKeyKeyDecodesCameraOfThatKey)
{
    ref::Datagram g;
    g.coding = 3;
    g.command = 23;
    g.bodyKey = 0x4242;
    g.keyKey = "site-key";
    g.body = kFullReply;
    _ZVK_EVENT_DEVICE_INFO_EX rec;
    const auto d = ref::build(g);
    EXPECT_EQ(ParseSearchReply(d.data(), long(d.size()), PacketKeys{"QX_DUNE", "site-key"}, &rec),
              ReplyStatus::Record);
    // Under the built-in key the body decodes to garbage: no record.
    EXPECT_NE(parse(d, rec), ReplyStatus::Record);
}

TEST(SearchReply, MissingAttributesLeaveZeros)
{
    _ZVK_EVENT_DEVICE_INFO_EX rec;
    // Filling the record with 0x5A first proves that the parser clears it, instead of relying on
    // the caller. The comparison below spans the whole struct, so any padding must be zeroed too.
    std::memset(&rec, 0x5A, sizeof rec);
    ASSERT_EQ(parse(ref::reply(replyWith("DeviceName=\"\""), false), rec), ReplyStatus::Record);
    _ZVK_EVENT_DEVICE_INFO_EX zero;
    std::memset(&zero, 0, sizeof zero);
    const std::uint8_t mac[6] = {0x00, 0x11, 0x22, 0x33, 0x44, 0x55};
    std::memcpy(zero.MacAddress, mac, 6);
    EXPECT_EQ(0, std::memcmp(&rec, &zero, sizeof rec));
}

// The flag reports that the attribute is present, not that it is readable: "zz" gives flag 1 with
// an all-zero address. The second parse reuses the record holding 1, so the flag must also be
// reset when the attribute is absent.
TEST(SearchReply, OriginMacFlagFollowsTheAttribute)
{
    _ZVK_EVENT_DEVICE_INFO_EX rec;
    ASSERT_EQ(parse(ref::reply(replyWith("OriginMacAddress=\"zz\""), false), rec),
              ReplyStatus::Record);
    EXPECT_EQ(rec.OemMacFlag, 1);
    const std::uint8_t zero[6] = {0, 0, 0, 0, 0, 0};
    EXPECT_EQ(0, std::memcmp(rec.OriginMacAddress, zero, 6));

    ASSERT_EQ(parse(ref::reply(replyWith(""), false), rec), ReplyStatus::Record);
    EXPECT_EQ(rec.OemMacFlag, 0);
}

TEST(SearchReply, NumbersAreTruncatedToTheirFields)
{
    _ZVK_EVENT_DEVICE_INFO_EX rec;
    ASSERT_EQ(parse(ref::reply(replyWith("HttpPort=\"65616\" DHCP1=\"257\" DeviceType=\"-1\""
                                         " RunningTime=\"0x10\" ExternalType=\"4294967295\""
                                         " ChannelNum=\"300\" Port=\"12abc\" UpdatePort=\"abc\""),
                               false),
                    rec),
              ReplyStatus::Record);
    EXPECT_EQ(rec.HttpPort, 80);          // 65616 mod 65536
    EXPECT_EQ(rec.DHCP1, 1);              // 257 mod 256
    EXPECT_EQ(rec.DeviceType, 0xFFFF);    // -1
    EXPECT_EQ(rec.RunningTime, 16u);      // C notation
    EXPECT_EQ(rec.ExternalType, 0xFFFFFFFFu);
    EXPECT_EQ(rec.ChannelNum, 44);        // 300 mod 256
    EXPECT_EQ(rec.Port, 12);
    EXPECT_EQ(rec.UpdatePort, 0);

    // 4294967297 is 2^32 + 1, so it must be read in more than 32 bits and then cut. A 32-bit
    // conversion that stops at its maximum would give 4294967295 instead of 1.
    ASSERT_EQ(parse(ref::reply(replyWith("RunningTime=\"4294967297\""), false), rec),
              ReplyStatus::Record);
    EXPECT_EQ(rec.RunningTime, 1u);  // low 32 bits
}

// Each text keeps one byte for its ending zero: 40 characters become 31, 16 become 15 and 300
// become 127. An overlong text is shortened and the reply still counts as a Record. DeviceIp is
// cut like any other text, with no check that it is an address.
TEST(SearchReply, TextsAreBoundedByTheirFields)
{
    _ZVK_EVENT_DEVICE_INFO_EX rec;
    const std::string longName(40, 'n');
    const std::string longIp = "198.168.100.1001";  // 16 characters
    ASSERT_EQ(parse(ref::reply(replyWith("DeviceName=\"" + longName + "\" DeviceIp=\"" + longIp
                                         + "\" AFVer=\"" + std::string(300, 'a') + "\""),
                               false),
                    rec),
              ReplyStatus::Record);
    EXPECT_EQ(std::string(rec.DeviceName), std::string(31, 'n'));
    EXPECT_EQ(std::string(rec.DeviceIp), longIp.substr(0, 15));
    EXPECT_EQ(std::string(rec.AFVer), std::string(127, 'a'));
    EXPECT_EQ(rec.DeviceName[31], 0);
}

TEST(SearchReply, TextsAreCutOnCharacterBoundaries)
{
    // 16 two-byte characters: 32 bytes do not fit in 31; the cut keeps 15
    // whole characters (30 bytes), never half of one.
    std::string name;
    for (int i = 0; i < 16; ++i)
        name += "\xC3\xA9";  // é
    _ZVK_EVENT_DEVICE_INFO_EX rec;
    ASSERT_EQ(parse(ref::reply(replyWith("DeviceName=\"x" + name + "\""), false), rec),
              ReplyStatus::Record);
    // "x" + 15 characters = 31 bytes fit exactly.
    EXPECT_EQ(std::strlen(rec.DeviceName), 31u);
    // Without the leading x the 31-byte limit falls inside the sixteenth character, so its first
    // byte must be dropped as well.
    ASSERT_EQ(parse(ref::reply(replyWith("DeviceName=\"" + name + "\""), false), rec),
              ReplyStatus::Record);
    EXPECT_EQ(std::strlen(rec.DeviceName), 30u);
    EXPECT_EQ(std::string(rec.DeviceName), name.substr(0, 30));
}

TEST(SearchReply, AfverControlAndNonAsciiCharactersBecomeOneBlank)
{
    _ZVK_EVENT_DEVICE_INFO_EX rec;
    // The replaced characters are one, two, three and four bytes long, so a blank per byte would
    // fail. The tab is written as &#9; because an XML parser turns a literal tab in an attribute
    // into a blank by itself. The literals are split because c, d and e are hex digits and would
    // otherwise extend the preceding \x escape.
    ASSERT_EQ(parse(ref::reply(replyWith("AFVer=\"a&#9;b\xC3\xA9" "c\xE4\xB8\xAD" "d\xF0\x9F\x98\x80" "e\""),
                               false),
                    rec),
              ReplyStatus::Record);
    EXPECT_STREQ(rec.AFVer, "a b c d e");
}

TEST(SearchReply, IllFormedUtf8IsReplacedNotCopied)
{
    _ZVK_EVENT_DEVICE_INFO_EX rec;
    // The byte 0xFF never occurs in UTF-8. It becomes U+FFFD, the three bytes EF BF BD, and the
    // text after it is kept.
    ASSERT_EQ(parse(ref::reply(replyWith("DeviceName=\"a\xFF" "b\""), false), rec),
              ReplyStatus::Record);
    EXPECT_STREQ(rec.DeviceName, "a\xEF\xBF\xBD" "b");
}

TEST(SearchReply, BodyEndsAtItsFirstZeroAndTrailingBytesAreIgnored)
{
    std::string body = replyWith("DeviceName=\"cam\"");
    body.push_back('\0');
    body += "garbage after the zero";
    auto d = ref::reply(body, false);
    // These bytes are added after the datagram is built, so its length fields do not count them.
    // Surplus bytes are accepted, whereas a datagram one byte short is Invalid.
    d.insert(d.end(), 50, 0xEE);  // bytes beyond the body
    _ZVK_EVENT_DEVICE_INFO_EX rec;
    ASSERT_EQ(parse(d, rec), ReplyStatus::Record);
    EXPECT_STREQ(rec.DeviceName, "cam");
}

// ---------------------------------------------------------------------------
// Malformed datagrams

namespace {

// The name only labels a failure. The wanted status may also be Record, for an unusual body that
// must still be read.
struct BadCase
{
    const char* name;
    std::vector<std::uint8_t> datagram;
    ReplyStatus want;
};

std::vector<std::uint8_t> validReply()
{
    return ref::reply(kFullReply, false);
}

// Overwrites bytes in place in its own copy, so the size and all other fields stay as they were.
// There is no bounds check: at plus the number of bytes must not exceed the datagram's size.
std::vector<std::uint8_t> with(std::vector<std::uint8_t> d, std::size_t at,
                               std::vector<std::uint8_t> bytes)
{
    std::memcpy(d.data() + at, bytes.data(), bytes.size());
    return d;
}

// The length fields keep their original values and so claim more than is left. Keep n below the
// full size, since a larger one would pad with zeros.
std::vector<std::uint8_t> truncated(std::size_t n)
{
    auto d = validReply();
    d.resize(n);
    return d;
}

// A coded reply whose body key decodes to a text that begins with a zero.
std::vector<std::uint8_t> emptyKeyReply()
{
    auto d = ref::reply(kFullReply, true);
    // RC4 combines each byte with a keystream that depends only on the key and position, so four
    // bytes coded alone can replace the first four of the coded key. That key sits 40 bytes into
    // the inner head, at byte 68. It decodes to a leading zero, hence an empty text, whatever
    // follows.
    const auto coded = ref::rc4("mo_bilten_faq", {0, 'a', 'b', 'c'});
    std::memcpy(d.data() + 28 + 40, coded.data(), 4);
    return d;
}

// Offsets used here: the outer head fills bytes 0 to 27, with the coding at 12 and a length at 24.
// The inner head fills 28 to 107, with the magic at 28, the command at 32 and the body length at
// 104. The body starts at 108. Command and lengths are written highest byte first, so these
// numbers must follow any change of layout.
std::vector<BadCase> badCases()
{
    const std::size_t full = validReply().size();
    std::vector<BadCase> v;
    v.push_back({"empty", {}, ReplyStatus::Invalid});
    v.push_back({"outer_head_only", truncated(28), ReplyStatus::Invalid});
    v.push_back({"29_bytes", truncated(29), ReplyStatus::Invalid});
    v.push_back({"inner_head_cut", truncated(107), ReplyStatus::Invalid});
    v.push_back({"heads_only", truncated(108), ReplyStatus::Invalid});
    v.push_back({"body_cut_short", truncated(full - 1), ReplyStatus::Invalid});
    v.push_back({"coding_1", with(validReply(), 12, {1}), ReplyStatus::Invalid});
    v.push_back({"coding_4", with(validReply(), 12, {4}), ReplyStatus::Invalid});
    // The outer length must be smaller than the number of bytes received. For a datagram of 1000
    // bytes the patch is 0, 0, 3, 232. Only the low 16 bits are written, so full must stay below
    // 65536.
    v.push_back({"outer_length_equals_received",
                 with(validReply(), 24,
                      {0, 0, std::uint8_t(full >> 8), std::uint8_t(full)}),
                 ReplyStatus::Invalid});
    v.push_back({"outer_length_huge", with(validReply(), 24, {0xFF, 0xFF, 0xFF, 0xFF}),
                 ReplyStatus::Invalid});
    v.push_back({"magic_big_endian", with(validReply(), 28, {0x44, 0x22, 0x33, 0x11}),
                 ReplyStatus::Invalid});
    v.push_back({"command_24_request", with(validReply(), 32, {0, 0, 0, 24}),
                 ReplyStatus::Invalid});
    v.push_back({"command_25", with(validReply(), 32, {0, 0, 0, 25}), ReplyStatus::Invalid});
    v.push_back({"body_length_zero", with(validReply(), 104, {0, 0, 0, 0}),
                 ReplyStatus::Invalid});
    // Read as signed 32 bits this is -16, read as unsigned it is 4294967280; either must be
    // refused.
    v.push_back({"body_length_negative", with(validReply(), 104, {0xFF, 0xFF, 0xFF, 0xF0}),
                 ReplyStatus::Invalid});
    // The largest signed 32-bit value: adding the 108 bytes of heads to it in 32 bits would
    // overflow, so a bounds check must not depend on that sum.
    v.push_back({"body_length_max", with(validReply(), 104, {0x7F, 0xFF, 0xFF, 0xFF}),
                 ReplyStatus::Invalid});
    // The body holds full - 108 bytes, so full - 107 claims one too many. With 1000 bytes
    // received, 892 are body and the patch says 893.
    v.push_back({"body_length_one_too_many",
                 with(validReply(), 104,
                      {0, 0, std::uint8_t((full - 107) >> 8), std::uint8_t(full - 107)}),
                 ReplyStatus::Invalid});
    v.push_back({"empty_body_key", emptyKeyReply(), ReplyStatus::Invalid});
    // From here on the heads are intact and only the body varies, so the refusals change from
    // Invalid to NoRecord.
    v.push_back({"not_xml", ref::reply("this is not xml", false), ReplyStatus::NoRecord});
    v.push_back({"blank_body", ref::reply("   \n ", false), ReplyStatus::NoRecord});
    v.push_back({"zero_body", ref::reply(std::string(20, '\0'), false), ReplyStatus::NoRecord});
    v.push_back({"no_mac", ref::reply("<r DeviceIp=\"198.18.1.1\"/>", false),
                 ReplyStatus::NoRecord});
    // An all-zero address counts as no address, like a missing or incomplete one.
    v.push_back({"zero_mac", ref::reply("<r MacAddress=\"00:00:00:00:00:00\"/>", false),
                 ReplyStatus::NoRecord});
    v.push_back({"five_part_mac", ref::reply("<r MacAddress=\"00:11:22:33:44\"/>", false),
                 ReplyStatus::NoRecord});
    v.push_back({"long_element_text",
                 ref::reply("<r MacAddress=\"00:11:22:33:44:55\">" + std::string(1500, 'x') + "</r>",
                            false),
                 ReplyStatus::Record});
    return v;
}

}  // namespace

TEST(SearchReply, MalformedDatagramsAreDroppedWithoutHarm)
{
    for (const BadCase& c : badCases()) {
        SCOPED_TRACE(c.name);
        _ZVK_EVENT_DEVICE_INFO_EX rec;
        // The fill pattern makes any stray write visible. The copy is made with memcpy so that
        // padding bytes match as well.
        std::memset(&rec, 0xA5, sizeof rec);
        _ZVK_EVENT_DEVICE_INFO_EX before;
        std::memcpy(&before, &rec, sizeof rec);
        const ReplyStatus got = ParseSearchReply(c.datagram.empty() ? nullptr : c.datagram.data(),
                                                 long(c.datagram.size()), kKeys, &rec);
        EXPECT_EQ(int(got), int(c.want));
        // Tests the status returned, not the one wanted: a Record may change the struct, every
        // other status must leave it untouched.
        if (got != ReplyStatus::Record) {
            EXPECT_EQ(0, std::memcmp(&rec, &before, sizeof rec));
        }
    }
}

// The null datagram comes with a length of 500, so the pointer has to be checked before any byte
// is read. The last call shows that a valid datagram is still refused when there is no record to
// fill.
TEST(SearchReply, NegativeOrHugeLengthsAreRefused)
{
    const auto d = validReply();
    _ZVK_EVENT_DEVICE_INFO_EX rec;
    EXPECT_EQ(ParseSearchReply(d.data(), -1, kKeys, &rec), ReplyStatus::Invalid);
    EXPECT_EQ(ParseSearchReply(d.data(), 0, kKeys, &rec), ReplyStatus::Invalid);
    EXPECT_EQ(ParseSearchReply(nullptr, 500, kKeys, &rec), ReplyStatus::Invalid);
    EXPECT_EQ(ParseSearchReply(d.data(), long(d.size()), kKeys, nullptr), ReplyStatus::Invalid);
}

// The root carries a usable MacAddress, yet no record results: the body has to load as a whole
// before its attributes count. The heads are in order, hence NoRecord and not Invalid.
TEST(SearchReply, DeeplyNestedBodyDoesNotLoad)
{
    std::string body = "<r MacAddress=\"00:11:22:33:44:55\">";
    for (int i = 0; i < 400; ++i)
        body += "<a>";
    _ZVK_EVENT_DEVICE_INFO_EX rec;
    EXPECT_EQ(parse(ref::reply(body, false), rec), ReplyStatus::NoRecord);
}
