// System information, device information, module, load and capabilities.
#include "test_params_util.h"

#include "sdk/params/paramsys.h"
#include "sdk/params/paramtable.h"
#include "sdk/params/paramtable_media.h"

#include <cstring>
#include <memory>

using namespace NETSDK;
using namespace paramtest;

namespace {

// --- System information ---------------------------------------------------------

TEST(ParamSys, ReadsEveryFieldByName)
{
    CParamSys codec;
    // The record starts out zeroed, so any nonzero value checked below must have come from the
    // reply.
    auto rec = Filled<_ZVK_SYS_INFO_S>(0);
    const std::string reply = Reply(
        "<sysinfo id='ID01' machinetype='IPC-X' serial='SN9' channelnum='1' streamnum='3' "
        "alarmin='2' alarmout='1' rs232='0' rs485='1' enable_ain='1' enable_talk='1' disknum='1' "
        "language='0x19' hardflip='1' lenstype='2' sensortype='0x1234' facetype='7' "
        "externaltype='4294967295' odm='100' hwplatform='5' hwplatform_child='6' "
        "hardware_version='3' video_offline_mode='1' language_list='0x80000001' inner_vi='1' "
        "wifi='1'/>");
    // Numbers here are accepted in both decimal and prefixed hex: `0x19` and `0x1234` are read as
    // hex, while `100` is read as decimal. The largest 32-bit value, 4294967295, must arrive whole
    // as 0xFFFFFFFF, and 0x80000001 must keep its top bit.
    EXPECT_EQ(Parse(codec, reply, &rec), 0u);
    EXPECT_STREQ(rec.id, "ID01");
    EXPECT_STREQ(rec.machinetype, "IPC-X");
    EXPECT_STREQ(rec.serial, "SN9");
    EXPECT_EQ(rec.channelnum, 1);
    EXPECT_EQ(rec.streamnum, 3);
    EXPECT_EQ(rec.alarmin, 2);
    EXPECT_EQ(rec.rs485, 1);
    EXPECT_EQ(rec.language, 0x19);
    EXPECT_EQ(rec.sensortype, 0x1234);
    EXPECT_EQ(rec.facetype, 7);
    EXPECT_EQ(rec.externaltype, 0xFFFFFFFFu);
    EXPECT_EQ(rec.odm, 100u);
    EXPECT_EQ(rec.hwplatform_child, 6);
    EXPECT_EQ(rec.language_list, 0x80000001u);
    EXPECT_EQ(rec.wifi, 1);
}

// Parsing merges into the caller's record instead of rebuilding it, so whatever the record held
// before the call matters. Old values are planted first to tell "kept" from "set to zero".
TEST(ParamSys, MissingAttributesKeepAndNumbersAreCut)
{
    CParamSys codec;
    auto rec = Filled<_ZVK_SYS_INFO_S>(0);
    std::strcpy(rec.serial, "old");
    rec.streamnum = 9;
    EXPECT_EQ(Parse(codec, Reply("<sysinfo channelnum='300' serial='' id='" +
                                 std::string(40, 'i') + "' lenstype='abc'/>"),
                    &rec),
              0u);
    // 300 is 0x12C, and the low byte 0x2C is 44.
    EXPECT_EQ(rec.channelnum, 44);        // 300 cut to 8 bits
    EXPECT_EQ(rec.streamnum, 9);          // missing: kept
    EXPECT_STREQ(rec.serial, "old");      // empty: kept
    // Forty characters are cut to 15, which leaves room for the terminator.
    EXPECT_EQ(std::string(rec.id), std::string(15, 'i'));
    EXPECT_EQ(rec.lenstype, 0);           // no digits read as 0

    // A reply with no `sysinfo` element still succeeds, and the record must stay identical byte
    // for byte, not just in the fields named above.
    auto before = rec;
    EXPECT_EQ(Parse(codec, Reply("<other/>"), &rec), 0u);
    EXPECT_TRUE(SameBytes(rec, before));
    // A null record is answered with the error code 0x80008F01, even though the document object
    // passed along was never loaded.
    EXPECT_EQ(codec.OnXmlParse(*std::make_unique<TARVIK::CHXml>(), nullptr, 0, 0, 0),
              0x80008F01u);
}

// Two kinds of codec that write nothing are told apart here. The first pair reports success and
// leaves the output string alone; the second pair returns 0x80008F01. A caller therefore cannot
// take a 0 result as proof that a request body was produced.
TEST(ParamSys, ReadOnlySlotsWriteNothing)
{
    CParamSys sys;
    CParamSysModule module;
    _ZVK_SYS_INFO_S a{};
    _ZVK_SYSMODULE_INFO_S b{};
    std::string out = "untouched";
    EXPECT_EQ(sys.OnXmlSearial(&a, out, 0, 0), 0u);
    EXPECT_EQ(module.OnXmlSearial(&b, out, 0, 0), 0u);
    EXPECT_EQ(out, "untouched");

    CParamSysCapability cap;
    CParamResourceMonitor load;
    EXPECT_EQ(cap.OnXmlSearial(&a, out, 0, 0), 0x80008F01u);
    EXPECT_EQ(load.OnXmlSearial(&a, out, 0, 0), 0x80008F01u);
}

TEST(ParamSysModule, ReadsMachineTypeWhenPresent)
{
    CParamSysModule codec;
    auto rec = Filled<_ZVK_SYSMODULE_INFO_S>(0);
    std::strcpy(rec.machine_type, "keep");
    // An empty attribute counts as absent, so the earlier text survives.
    EXPECT_EQ(Parse(codec, Reply("<sysinfo machine_type=''/>"), &rec), 0u);
    EXPECT_STREQ(rec.machine_type, "keep");
    // The entity is decoded before the copy, so `&amp;` takes up one character in the field.
    EXPECT_EQ(Parse(codec, Reply("<sysinfo machine_type='M2-&amp;-X'/>"), &rec), 0u);
    EXPECT_STREQ(rec.machine_type, "M2-&-X");
    EXPECT_EQ(Parse(codec, Reply("<sysinfo machine_type='" + std::string(70, 'm') + "'/>"), &rec),
              0u);
    // Seventy characters are cut to 63 plus the terminator.
    EXPECT_EQ(std::strlen(rec.machine_type), 63u);
}

// --- Device information -----------------------------------------------------------

TEST(ParamDeviceInfo, ReadsEverything)
{
    CParamDeviceInfo codec;
    auto rec = Filled<_ZVK_DEVICE_S>(0);
    EXPECT_EQ(Parse(codec,
                    Reply("<deviceinfo name='Cam 1' mac_addr='00:1a:2B:3c:4d:5e' ip='192.168.1.10' "
                          "submask='255.255.255.0' gateway='192.168.1.1' listen_port='30001' "
                          "http_port='080' update_port='0x10' id='D1' version='V1.0.4.3' "
                          "serial='S1'/>"),
                    &rec),
              0u);
    EXPECT_STREQ(rec.name, "Cam 1");
    const uint8_t mac[6] = {0x00, 0x1A, 0x2B, 0x3C, 0x4D, 0x5E};
    EXPECT_EQ(std::memcmp(rec.mac_addr, mac, 6), 0);
    EXPECT_EQ(rec.ip, 0xC0A8010Au);
    EXPECT_EQ(rec.submask, 0xFFFFFF00u);
    EXPECT_EQ(rec.gateway, 0xC0A80101u);
    EXPECT_EQ(rec.listen_port, 30001);
    // The leading zero matters: with automatic base detection `080` would be taken as octal and
    // stop at the 8, giving 0. The ports therefore follow a different rule from the numbers of
    // CParamSys, which accept hex.
    EXPECT_EQ(rec.http_port, 80);      // base 10
    EXPECT_EQ(rec.update_port, 0);     // base 10: "0x10" reads as 0
    EXPECT_STREQ(rec.id, "D1");
    EXPECT_STREQ(rec.version, "V1.0.4.3");
    EXPECT_STREQ(rec.serial, "S1");
}

// This codec works the opposite way to CParamSys: an absent attribute overwrites what the record
// held. Text becomes empty, ports become 0 and addresses become 0xFFFFFFFF. The MAC given here is
// present but malformed, and that leaves the old bytes in place.
TEST(ParamDeviceInfo, MissingAttributesAreReset)
{
    CParamDeviceInfo codec;
    auto rec = Filled<_ZVK_DEVICE_S>(0);
    std::strcpy(rec.name, "old");
    std::strcpy(rec.version, "old");
    const uint8_t mac[6] = {1, 2, 3, 4, 5, 6};
    std::memcpy(rec.mac_addr, mac, 6);
    rec.ip = 1;
    rec.http_port = 80;
    EXPECT_EQ(Parse(codec, Reply("<deviceinfo mac_addr='00:11:22:33:44'/>"), &rec), 0u);
    EXPECT_STREQ(rec.name, "");
    EXPECT_STREQ(rec.version, "");
    EXPECT_EQ(std::memcmp(rec.mac_addr, mac, 6), 0);  // five parts: unchanged
    EXPECT_EQ(rec.ip, 0xFFFFFFFFu);
    EXPECT_EQ(rec.http_port, 0);

    // Even a reply without the element resets them.
    std::strcpy(rec.name, "x");
    EXPECT_EQ(Parse(codec, Reply("<other/>"), &rec), 0u);
    EXPECT_STREQ(rec.name, "");
    EXPECT_EQ(rec.gateway, 0xFFFFFFFFu);
}

TEST(ParamDeviceInfo, WritesTheNameAlone)
{
    CParamDeviceInfo codec;
    auto rec = Filled<_ZVK_DEVICE_S>(0);
    std::strcpy(rec.name, "Cam 1");
    // The address is set so that the exact comparison below also proves it is left out of the
    // written document.
    rec.ip = 0x01020304;
    // Starting from 1 makes the later check for 0 meaningful, since the result must really have
    // been stored.
    uint32_t r = 1;
    EXPECT_EQ(Write(codec, &rec, 0, 0, &r),
              "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<root>\n"
              "<deviceinfo name='Cam 1'>\n</deviceinfo>\n</root>\n");
    EXPECT_EQ(r, 0u);
    std::string out = "kept";
    EXPECT_EQ(codec.OnXmlSearial(nullptr, out, 0, 0), 0x80008F01u);
}

TEST(ParamDeviceInfo, NameIsEscapedAndReadsBack)
{
    CParamDeviceInfo codec;
    auto rec = Filled<_ZVK_DEVICE_S>(0);
    // The text holds a quote that would end the name attribute early and open an `ip` attribute,
    // plus an ampersand and angle brackets. At 23 characters it fits the 32-byte field, so the
    // round trip can be compared in full.
    const char hostile[] = "Cam' ip='10.0.0.9 & <x>";
    std::strcpy(rec.name, hostile);
    const std::string doc = Write(codec, &rec);
    EXPECT_EQ(doc.find("ip='10"), std::string::npos);
    auto back = Filled<_ZVK_DEVICE_S>(0);
    EXPECT_EQ(Parse(codec, doc, &back), 0u);
    EXPECT_STREQ(back.name, hostile);
    // No address was written, so the reader must fall back to its reset value. Any other number
    // would mean part of the name had been parsed as an attribute.
    EXPECT_EQ(back.ip, 0xFFFFFFFFu);
}

TEST(ParamDeviceInfo, UnterminatedNameIsReadToItsWidth)
{
    CParamDeviceInfo codec;
    // Filling with 'z' leaves no terminator anywhere in the record, so the writer has to stop at
    // the field's width by itself.
    auto rec = Filled<_ZVK_DEVICE_S>('z');
    const std::string doc = Write(codec, &rec);
    // The closing quote right after 32 letters shows that nothing from the neighbouring fields was
    // picked up.
    EXPECT_NE(doc.find("name='" + std::string(32, 'z') + "'>"), std::string::npos);
    auto back = Filled<_ZVK_DEVICE_S>(0);
    Parse(codec, doc, &back);
    // Reading back loses one letter, because the reader reserves the last of the 32 bytes for the
    // terminator.
    EXPECT_EQ(std::string(back.name), std::string(31, 'z'));
}

TEST(ParamDeviceInfo, MacText)
{
    const unsigned char mac[6] = {0x00, 0x1A, 0x2B, 0x3C, 0x4D, 0x5E};
    // Each byte becomes two uppercase digits with its leading zero kept, so 0x00 prints as `00`.
    EXPECT_EQ(macToString(mac), "00:1A:2B:3C:4D:5E");
}

// --- Capabilities -------------------------------------------------------------------

TEST(ParamSysCapability, RotateAloneSetsValidAndTheTwoDefaults)
{
    CParamSysCapability codec;
    auto rec = Filled<_ZVK_CAPABILITY_SYS_MODULE_S>(0);
    // A nonzero web type is planted to show that this field has no default: when its element is
    // missing, the old value stays.
    rec.sys_cap_webtype = 7;
    EXPECT_EQ(Parse(codec, Reply("<sys_cap_rotate>1</sys_cap_rotate>"), &rec), 0u);
    // Comparing the whole record, not single fields, also catches any other field being touched.
    auto expected = Filled<_ZVK_CAPABILITY_SYS_MODULE_S>(0);
    expected.sys_cap_rotate = 1;
    expected.valid = 1;
    expected.sys_cap_sdcard = 1;
    expected.sys_cap_audioaec = 1;
    expected.sys_cap_webtype = 7;
    EXPECT_TRUE(SameBytes(rec, expected));
}

TEST(ParamSysCapability, WithoutRotateValidStays)
{
    CParamSysCapability codec;
    auto rec = Filled<_ZVK_CAPABILITY_SYS_MODULE_S>(0);
    EXPECT_EQ(Parse(codec,
                    Reply("<sys_cap_wifi>1</sys_cap_wifi><sys_cap_webtype>0x2</sys_cap_webtype>"
                          "<sys_cap_sdcard>0</sys_cap_sdcard><sys_cap_ptzcfg>-1</sys_cap_ptzcfg>"
                          "<sys_cap_onvif>257</sys_cap_onvif>"
                          "<sys_cap_stitch_distance_max>zz</sys_cap_stitch_distance_max>"),
                    &rec),
              0u);
    EXPECT_EQ(rec.valid, 0);
    EXPECT_EQ(rec.sys_cap_wifi, 1);
    EXPECT_EQ(rec.sys_cap_webtype, 2);
    // An explicit 0 wins over the default of 1, which applies only when the element is missing, as
    // with the audio field on the next line.
    EXPECT_EQ(rec.sys_cap_sdcard, 0);
    EXPECT_EQ(rec.sys_cap_audioaec, 1);
    // The wide fields are signed, so -1 comes through unchanged.
    EXPECT_EQ(rec.sys_cap_ptzcfg, -1);
    EXPECT_EQ(rec.sys_cap_onvif, 1);   // low 8 bits of 257
    EXPECT_EQ(rec.sys_cap_stitch_distance_max, 0);

    // valid is never cleared.
    rec.valid = 1;
    EXPECT_EQ(Parse(codec, Reply("<sys_cap_rotate></sys_cap_rotate>"), &rec), 0u);
    EXPECT_EQ(rec.valid, 1);
}

// The two name lists must follow the declaration order of the record's fields, because the checks
// below step through memory instead of naming members. Adding a capability means extending the
// matching list and its loop bound of 37 or 12 together.
TEST(ParamSysCapability, EveryElementReachesItsField)
{
    // Each element gets a distinct value; every field must hold its own.
    static const char* const names[] = {
        "sys_cap_rotate", "sys_cap_mirror", "sys_cap_vmotion", "sys_cap_vilost",
        "sys_cap_netbroken", "sys_cap_sensorcrop", "sys_cap_triggeract", "sys_cap_ipv6",
        "sys_cap_pppoe", "sys_cap_ddns", "sys_cap_rtp", "sys_cap_8021x", "sys_cap_upnp",
        "sys_cap_qos", "sys_cap_ip_filter", "sys_cap_wifi", "sys_cap_bluetooth", "sys_cap_gps",
        "sys_cap_wiegand", "sys_cap_vpn", "sys_cap_security", "sys_cap_ftp", "sys_cap_nas",
        "sys_cap_smtp", "sys_cap_snmp", "sys_cap_rtsp", "sys_cap_rtmp", "sys_cap_ntp",
        "sys_cap_https", "sys_cap_meari", "sys_cap_hik", "sys_cap_gb28181", "sys_cap_gb1400",
        "sys_cap_onvif", "sys_cap_mobile", "sys_cap_mqtt", "sys_cap_stitchcfg"};
    static const char* const wide[] = {
        "sys_cap_ptzcfg", "sys_cap_sdcard", "sys_cap_audioaec", "sys_cap_video_pal_ntsc",
        "sys_cap_shutterlist_extend", "sys_cap_denoise_level_num", "sys_cap_digitptz",
        "sys_cap_digitptz_level_num", "sys_cap_webtype", "sys_cap_wdr_level",
        "sys_cap_stitch_distance_min", "sys_cap_stitch_distance_max"};
    std::string body;
    // Values run from 10 to 46, so each fits in one byte and differs from the rest.
    for (int i = 0; i < 37; ++i)
        body += std::string("<") + names[i] + ">" + std::to_string(10 + i) + "</" + names[i] + ">";
    // Values run from 1000 to 1011, beyond what a byte can hold, so a field cut to 8 bits would
    // show up.
    for (int i = 0; i < 12; ++i)
        body += std::string("<") + wide[i] + ">" + std::to_string(1000 + i) + "</" + wide[i] + ">";
    CParamSysCapability codec;
    auto rec = Filled<_ZVK_CAPABILITY_SYS_MODULE_S>(0);
    ASSERT_EQ(Parse(codec, Reply(body), &rec), 0u);
    // This relies on the 37 byte-sized fields lying next to each other, starting at
    // `sys_cap_rotate`; the 12 words further down are walked the same way from `sys_cap_ptzcfg`.
    const uint8_t* bytes = &rec.sys_cap_rotate;
    for (int i = 0; i < 37; ++i)
        EXPECT_EQ(bytes[i], 10 + i) << names[i];
    EXPECT_EQ(rec.valid, 1);
    const int32_t* words = &rec.sys_cap_ptzcfg;
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(words[i], 1000 + i) << wide[i];
}

// --- Load -------------------------------------------------------------------------------

TEST(ParamResourceMonitor, FloatAndDecimal)
{
    CParamResourceMonitor codec;
    _ZVK_RESOURCE_MONITOR_INFO_S rec{1.0f, 5};
    EXPECT_EQ(Parse(codec, Reply("<resource cpu_occupy='12.5' mem_free='12.5'/>"), &rec), 0u);
    EXPECT_FLOAT_EQ(rec.cpu_occupy, 12.5f);
    // The same text gives 12.5 in the float field but 12 here, as the whole-number read stops at
    // the point.
    EXPECT_EQ(rec.mem_free, 12);
    EXPECT_EQ(Parse(codec, Reply("<resource mem_free='010'/>"), &rec), 0u);
    // Read in base 10, the leading zero has no effect; octal would have given 8. The missing CPU
    // attribute keeps its earlier value.
    EXPECT_EQ(rec.mem_free, 10);
    EXPECT_FLOAT_EQ(rec.cpu_occupy, 12.5f);
}

// --- The table --------------------------------------------------------------------------

TEST(ParamTable, SortedUniqueAndEveryCodecIsMade)
{
    std::size_t count = 0;
    const CodecEntry* entries = CodecEntries(count);
    // An empty table would let the loop below pass without checking anything, so the test stops
    // here.
    ASSERT_GT(count, 0u);
    for (std::size_t i = 0; i < count; ++i) {
        if (i > 0) {
            // Strictly increasing types prove both the order and the absence of duplicates in one
            // check.
            EXPECT_LT(entries[i - 1].type, entries[i].type);
        }
        // Comparing addresses shows that the lookup returns the table's own entry, not merely an
        // equal one.
        EXPECT_EQ(FindCodec(entries[i].type), &entries[i]);
        // The caller owns the codec it is given, so the smart pointer frees it on each pass.
        std::unique_ptr<CBaseParam> codec(CreateCodec(entries[i].type));
        EXPECT_NE(codec, nullptr) << entries[i].codec;
        EXPECT_GT(CodecRecordSize(entries[i].type), 0u);
        // A null record is refused by every codec that reads.
        TARVIK::CHXml xml;
        ASSERT_TRUE(xml.LoadFromText("<root/>", true));
        const uint32_t r = codec->OnXmlParse(xml, nullptr, 0, 0, 0);
        // A result of 0 is also accepted, for codecs that do not read a record at all.
        EXPECT_TRUE(r == 0x80008F01u || r == 0u) << entries[i].codec;
    }
}

TEST(ParamTable, LookUps)
{
    EXPECT_STREQ(FindCodec(ZVK_CFG_SYSINFO)->codec, "CParamSys");
    EXPECT_EQ(CodecRecordSize(ZVK_CFG_DEVICEINFO), sizeof(_ZVK_DEVICE_S));
    // The three unserved types cover a gap inside the range, a value just past its end and a
    // negative one.
    EXPECT_EQ(FindCodec(34), nullptr);
    EXPECT_EQ(FindCodec(193), nullptr);
    EXPECT_EQ(FindCodec(-1), nullptr);
    // An unknown type gives a null codec and a record size of 0, so callers can test either before
    // going on.
    EXPECT_EQ(CreateCodec(34), nullptr);
    EXPECT_EQ(CodecRecordSize(34), 0u);
}

TEST(ParamTable, MediaTypesAreFoundToo)
{
    std::size_t own = 0;
    std::size_t media = 0;
    const CodecEntry* a = CodecEntries(own);
    const CodecEntry* b = MediaCodecEntries(media);
    for (std::size_t i = 0; i < media; ++i) {
        EXPECT_EQ(FindCodec(b[i].type), &b[i]) << b[i].codec;
        // A type present in both tables would be ambiguous to look up, so each pair is compared.
        for (std::size_t j = 0; j < own; ++j)
            EXPECT_NE(a[j].type, b[i].type) << "served twice: " << a[j].type;
    }
    // Every type of either table and nothing outside 0-192.
    int served = 0;
    for (int type = -1; type <= 256; ++type) {
        served += FindCodec(type) != nullptr;
        if (type < 0 || type > 192) {
            EXPECT_EQ(FindCodec(type), nullptr) << type;
        }
    }
    // The sum matches only if every entry of both tables has its own type within the scanned
    // range; a duplicate would be counted once and leave the total short.
    EXPECT_EQ(served, int(own + media));
}

}  // namespace
