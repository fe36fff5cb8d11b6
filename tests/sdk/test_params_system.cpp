/*
 * Feeds short XML replies to the system, device, time and account codecs and compares the record
 * bytes they leave, then serialises records and compares the text. Reads work on a record the
 * caller passes in, so most tests preset fields first and then tell a field that was kept from one
 * that was reset or cut. Several tests parse more than once into the same record, and their later
 * checks depend on what the earlier parse left there. The table tests go one level up: they look
 * codecs up by type number, create them through the table and check the result that each gives for
 * a null record.
 */
#include "test_params_util.h"
#include "core_base/chstring.h"
#include "sdk/params/params_system.h"
#include "sdk/params/paramsettings.h"
#include "sdk/params/paramtable.h"

#include <cstring>
#include <memory>

// System information, device information, module, load and capabilities.
namespace sys_codecs {

using namespace NETSDK;
using namespace paramtest;

namespace {

// --- System information ---------------------------------------------------------

TEST(ParamSys, ReadsEveryFieldByName)
{
    CParamSys codec;
    auto rec = Filled<_ZVK_SYS_INFO_S>(0);
    // Numbers come both in decimal and with a 0x prefix, so this codec has to take the base from
    // the text. externaltype is the largest unsigned 32-bit value and language_list has bit 31
    // set: a conversion that saturates at a signed 32-bit limit would turn both into 0x7FFFFFFF.
    const std::string reply = Reply(
        "<sysinfo id='ID01' machinetype='IPC-X' serial='SN9' channelnum='1' streamnum='3' "
        "alarmin='2' alarmout='1' rs232='0' rs485='1' enable_ain='1' enable_talk='1' disknum='1' "
        "language='0x19' hardflip='1' lenstype='2' sensortype='0x1234' facetype='7' "
        "externaltype='4294967295' odm='100' hwplatform='5' hwplatform_child='6' "
        "hardware_version='3' video_offline_mode='1' language_list='0x80000001' inner_vi='1' "
        "wifi='1'/>");
    EXPECT_EQ(Parse(codec, reply, &rec), 0u);
    EXPECT_STREQ(rec.id, "ID01");
    EXPECT_STREQ(rec.machinetype, "IPC-X");
    EXPECT_STREQ(rec.serial, "SN9");
    EXPECT_EQ(rec.channelnum, 1);
    EXPECT_EQ(rec.streamnum, 3);
    EXPECT_EQ(rec.alarmin, 2);
    EXPECT_EQ(rec.rs485, 1);
    EXPECT_EQ(rec.language, 0x19);
    // 0x1234 does not fit in one byte, so this check fails if the field is ever narrowed to the 8
    // bits that channelnum has.
    EXPECT_EQ(rec.sensortype, 0x1234);
    EXPECT_EQ(rec.facetype, 7);
    EXPECT_EQ(rec.externaltype, 0xFFFFFFFFu);
    EXPECT_EQ(rec.odm, 100u);
    EXPECT_EQ(rec.hwplatform_child, 6);
    EXPECT_EQ(rec.language_list, 0x80000001u);
    EXPECT_EQ(rec.wifi, 1);
}

// A partial reply is merged into the record: a missing attribute and an empty text both leave the
// old value, while a numeric attribute that is present is stored even when its text holds no
// number.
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
    // 300 - 256 = 44: there is no clamping to 255 and no error, so a caller cannot see from the
    // result that the value was too large.
    EXPECT_EQ(rec.channelnum, 44);        // 300 cut to 8 bits
    EXPECT_EQ(rec.streamnum, 9);          // missing: kept
    EXPECT_STREQ(rec.serial, "old");      // empty: kept
    // Of the 40 characters 15 are kept and a zero follows them, so the field can be used as a C
    // string even after a cut.
    EXPECT_EQ(std::string(rec.id), std::string(15, 'i'));
    EXPECT_EQ(rec.lenstype, 0);           // no digits read as 0

    // The copy is taken after the first parse, so the byte comparison covers the values just read
    // as well as the fields that no check here names.
    auto before = rec;
    EXPECT_EQ(Parse(codec, Reply("<other/>"), &rec), 0u);
    EXPECT_TRUE(SameBytes(rec, before));
    // A null record is an error, whereas a reply without the sysinfo element counts as success. A
    // return of 0 therefore does not prove that anything was read.
    EXPECT_EQ(codec.OnXmlParse(*std::make_unique<TARVIK::CHXml>(), nullptr, 0, 0, 0),
              ZVK_ERR_GENERAL);
}

// Codecs without a write form answer in two ways. System and module information report success and
// leave the output alone; capability and load return ZVK_ERR_GENERAL. A caller that gets 0 still
// has to check whether any text was produced.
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
    EXPECT_EQ(cap.OnXmlSearial(&a, out, 0, 0), ZVK_ERR_GENERAL);
    EXPECT_EQ(load.OnXmlSearial(&a, out, 0, 0), ZVK_ERR_GENERAL);
}

// This codec reads the same sysinfo element as CParamSys, but from the attribute machine_type with
// an underscore, where CParamSys reads machinetype. The two spellings are not interchangeable.
TEST(ParamSysModule, ReadsMachineTypeWhenPresent)
{
    CParamSysModule codec;
    auto rec = Filled<_ZVK_SYSMODULE_INFO_S>(0);
    std::strcpy(rec.machine_type, "keep");
    EXPECT_EQ(Parse(codec, Reply("<sysinfo machine_type=''/>"), &rec), 0u);
    EXPECT_STREQ(rec.machine_type, "keep");
    // The entity is decoded before the copy, so the limit of 63 characters tested next applies to
    // the decoded text and not to its longer XML form.
    EXPECT_EQ(Parse(codec, Reply("<sysinfo machine_type='M2-&amp;-X'/>"), &rec), 0u);
    EXPECT_STREQ(rec.machine_type, "M2-&-X");
    EXPECT_EQ(Parse(codec, Reply("<sysinfo machine_type='" + std::string(70, 'm') + "'/>"), &rec),
              0u);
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
    // The first part of the dotted address goes into the top byte: 192, 168, 1, 10 are 0xC0, 0xA8,
    // 0x01, 0x0A. The number is thus independent of the byte order of the machine.
    EXPECT_EQ(rec.ip, 0xC0A8010Au);
    EXPECT_EQ(rec.submask, 0xFFFFFF00u);
    EXPECT_EQ(rec.gateway, 0xC0A80101u);
    EXPECT_EQ(rec.listen_port, 30001);
    // With the base taken from the text, "080" would count as octal and stop at the 8, giving 0.
    // The ports differ in this from the numbers of CParamSys, where a 0x prefix is understood.
    EXPECT_EQ(rec.http_port, 80);      // base 10
    EXPECT_EQ(rec.update_port, 0);     // base 10: "0x10" reads as 0
    EXPECT_STREQ(rec.id, "D1");
    EXPECT_STREQ(rec.version, "V1.0.4.3");
    EXPECT_STREQ(rec.serial, "S1");
}

// Unlike CParamSys, this codec does not merge. Missing texts become empty, missing ports 0 and
// missing addresses 0xFFFFFFFF, so a caller that wants to keep old values has to save them before
// the read. The MAC address is the exception and survives text that cannot be used.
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
    // The old bytes 1 to 6 would expose a partial write: a reader that stored each part as it went
    // would leave 00 11 22 33 44 06 here.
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
    // The address is set only to show that it does not reach the document, since the name is the
    // one attribute sent.
    rec.ip = 0x01020304;
    // Starting from 1 makes the later check for 0 meaningful: the value must have been stored by
    // the call.
    ZVK_RESULT r = 1;
    EXPECT_EQ(Write(codec, &rec, 0, 0, &r),
              "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<root>\n"
              "<deviceinfo name='Cam 1'>\n</deviceinfo>\n</root>\n");
    EXPECT_EQ(r, 0u);
    std::string out = "kept";
    EXPECT_EQ(codec.OnXmlSearial(nullptr, out, 0, 0), ZVK_ERR_GENERAL);
}

TEST(ParamDeviceInfo, NameIsEscapedAndReadsBack)
{
    CParamDeviceInfo codec;
    auto rec = Filled<_ZVK_DEVICE_S>(0);
    // Written raw, the quote after Cam would close the name attribute and the rest would be read
    // as an ip attribute of its own. The ampersand and the angle brackets would break the document
    // as well.
    const char hostile[] = "Cam' ip='10.0.0.9 & <x>";
    std::strcpy(rec.name, hostile);
    const std::string doc = Write(codec, &rec);
    EXPECT_EQ(doc.find("ip='10"), std::string::npos);
    auto back = Filled<_ZVK_DEVICE_S>(0);
    EXPECT_EQ(Parse(codec, doc, &back), 0u);
    EXPECT_STREQ(back.name, hostile);
    // The reply carries no ip attribute, so the reset value appears. Any other number would mean
    // that part of the name had been taken for an address.
    EXPECT_EQ(back.ip, 0xFFFFFFFFu);
}

TEST(ParamDeviceInfo, UnterminatedNameIsReadToItsWidth)
{
    CParamDeviceInfo codec;
    // Filling the whole record with 'z' leaves no terminating zero in the name, so the writer has
    // to stop at the field width of 32. The read then keeps 31 characters to make room for the
    // zero, which means such a name loses its last character on a round trip.
    auto rec = Filled<_ZVK_DEVICE_S>('z');
    const std::string doc = Write(codec, &rec);
    EXPECT_NE(doc.find("name='" + std::string(32, 'z') + "'>"), std::string::npos);
    auto back = Filled<_ZVK_DEVICE_S>(0);
    Parse(codec, doc, &back);
    EXPECT_EQ(std::string(back.name), std::string(31, 'z'));
}

TEST(ParamDeviceInfo, MacText)
{
    const unsigned char mac[6] = {0x00, 0x1A, 0x2B, 0x3C, 0x4D, 0x5E};
    // Bytes are written as two upper-case digits, so 0x00 gives "00". Reading is more lenient and
    // took the lower-case digits of the same address in the test above.
    EXPECT_EQ(macToString(mac), "00:1A:2B:3C:4D:5E");
}

// --- Capabilities -------------------------------------------------------------------

TEST(ParamSysCapability, RotateAloneSetsValidAndTheTwoDefaults)
{
    CParamSysCapability codec;
    auto rec = Filled<_ZVK_CAPABILITY_SYS_MODULE_S>(0);
    // webtype starts at 7 to show that a missing element normally keeps its field. Only sdcard and
    // audioaec are different: without their elements they become 1.
    rec.sys_cap_webtype = 7;
    EXPECT_EQ(Parse(codec, Reply("<sys_cap_rotate>1</sys_cap_rotate>"), &rec), 0u);
    // The expected record is built in full and compared byte by byte, so a stray write to a field
    // that nobody thought of also fails. Both records start zero-filled, which keeps padding bytes
    // equal.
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
    // The reply holds valid elements but no rotate, and that alone decides: valid reports that
    // sys_cap_rotate was seen, not that capabilities were read.
    EXPECT_EQ(rec.valid, 0);
    EXPECT_EQ(rec.sys_cap_wifi, 1);
    EXPECT_EQ(rec.sys_cap_webtype, 2);
    // An explicit 0 wins over the default of 1, while audioaec, which has no element here, still
    // gets that default. The default therefore depends on presence and not on the value.
    EXPECT_EQ(rec.sys_cap_sdcard, 0);
    EXPECT_EQ(rec.sys_cap_audioaec, 1);
    EXPECT_EQ(rec.sys_cap_ptzcfg, -1);
    EXPECT_EQ(rec.sys_cap_onvif, 1);   // low 8 bits of 257
    EXPECT_EQ(rec.sys_cap_stitch_distance_max, 0);

    // valid is never cleared.
    rec.valid = 1;
    EXPECT_EQ(Parse(codec, Reply("<sys_cap_rotate></sys_cap_rotate>"), &rec), 0u);
    EXPECT_EQ(rec.valid, 1);
}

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
    // Both lists follow the order of the record's fields, because the checks below walk memory
    // from the first field of each group. A field that is inserted or moved in the record needs
    // the same change here, and the loop counts 37 and 12 must match the list lengths.
    static const char* const wide[] = {
        "sys_cap_ptzcfg", "sys_cap_sdcard", "sys_cap_audioaec", "sys_cap_video_pal_ntsc",
        "sys_cap_shutterlist_extend", "sys_cap_denoise_level_num", "sys_cap_digitptz",
        "sys_cap_digitptz_level_num", "sys_cap_webtype", "sys_cap_wdr_level",
        "sys_cap_stitch_distance_min", "sys_cap_stitch_distance_max"};
    std::string body;
    // The values 10 to 46 fit in one byte and avoid 0 and 1, so neither an unset field nor a
    // default can pass for a value that was read.
    for (int i = 0; i < 37; ++i)
        body += std::string("<") + names[i] + ">" + std::to_string(10 + i) + "</" + names[i] + ">";
    // The values 1000 to 1011 need more than 8 bits. A field cut to a byte would hold 232 instead
    // of 1000.
    for (int i = 0; i < 12; ++i)
        body += std::string("<") + wide[i] + ">" + std::to_string(1000 + i) + "</" + wide[i] + ">";
    CParamSysCapability codec;
    auto rec = Filled<_ZVK_CAPABILITY_SYS_MODULE_S>(0);
    ASSERT_EQ(Parse(codec, Reply(body), &rec), 0u);
    // Indexing from the first field works only while the 37 one-byte fields lie next to each
    // other. The same holds for the twelve 32-bit fields that start at sys_cap_ptzcfg.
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
    // mem_free is an integer, so its conversion stops at the dot and drops the fraction instead of
    // rounding. The "010" in the next reply gives 10 and not 8, which shows that the base is fixed
    // at 10.
    EXPECT_EQ(rec.mem_free, 12);
    EXPECT_EQ(Parse(codec, Reply("<resource mem_free='010'/>"), &rec), 0u);
    EXPECT_EQ(rec.mem_free, 10);
    EXPECT_FLOAT_EQ(rec.cpu_occupy, 12.5f);
}

// --- The table --------------------------------------------------------------------------

TEST(ParamTable, SortedUniqueAndEveryCodecIsMade)
{
    std::size_t count = 0;
    const ConfigTypeEntry* entries = ConfigTypeEntries(count);
    ASSERT_GT(count, 0u);
    for (std::size_t i = 0; i < count; ++i) {
        if (i > 0) {
            // Strictly rising types prove sorted order and the absence of duplicates in one
            // comparison.
            EXPECT_LT(entries[i - 1].type, entries[i].type);
        }
        // The addresses are compared, not the contents: the lookup has to return the row inside
        // the table itself, so its result stays usable as long as the table does.
        EXPECT_EQ(FindConfigType(entries[i].type), &entries[i]);
        // CreateCodec hands over a new object that the caller has to delete, which the unique_ptr
        // does at the end of each pass.
        std::unique_ptr<CBaseParam> codec(CreateCodec(entries[i].type));
        EXPECT_NE(codec, nullptr) << entries[i].codec;
        EXPECT_GT(CodecRecordSize(entries[i].type), 0u);
        // A null record is refused by every codec that reads.
        TARVIK::CHXml xml;
        ASSERT_TRUE(xml.LoadFromText("<root/>", true));
        const ZVK_RESULT r = codec->OnXmlParse(xml, nullptr, 0, 0, 0);
        // The row's policy decides the answer to a null record: ResultPolicy::Zero rows return
        // ZVK_OK, and the others must not. The next check then limits those others to
        // ZVK_ERR_GENERAL, as this one would accept any error code.
        EXPECT_EQ(r == ZVK_OK, entries[i].policy == ResultPolicy::Zero) << entries[i].codec;
        EXPECT_TRUE(r == ZVK_ERR_GENERAL || r == 0u) << entries[i].codec;
    }
}

TEST(ParamTable, LookUps)
{
    EXPECT_STREQ(FindConfigType(ZVK_CFG_SYSINFO)->codec, "CParamSys");
    EXPECT_EQ(CodecRecordSize(ZVK_CFG_DEVICEINFO), sizeof(_ZVK_DEVICE_S));
    // Three kinds of unknown type are tried: 34 is a gap inside the range, 193 lies just past the
    // last type and -1 below the first. Creating a codec for a gap gives null and its record size
    // is 0, so callers can test either one.
    EXPECT_EQ(FindConfigType(34), nullptr);
    EXPECT_EQ(FindConfigType(193), nullptr);
    EXPECT_EQ(FindConfigType(-1), nullptr);
    EXPECT_EQ(CreateCodec(34), nullptr);
    EXPECT_EQ(CodecRecordSize(34), 0u);
}

TEST(ParamTable, EveryServedTypeHasOneRow)
{
    std::size_t count = 0;
    // Only the count is wanted here. Comparing it with the number of hits in the scan also exposes
    // a row whose type lies outside -1 to 256, because such a row is counted by the table but
    // never found by the loop.
    ConfigTypeEntries(count);
    // Every type of the table and nothing outside 0-192.
    std::size_t served = 0;
    for (int type = -1; type <= 256; ++type) {
        served += FindConfigType(type) != nullptr;
        if (type < 0 || type > 192) {
            EXPECT_EQ(FindConfigType(type), nullptr) << type;
        }
    }
    EXPECT_EQ(served, count);
}

}  // namespace

}  // namespace sys_codecs

// Date and time, NTP with daylight saving, scheduled restart.
namespace time_codecs {

using namespace NETSDK;
using namespace paramtest;

namespace {

TEST(ParamTime, RecordKeepsYearLess1900AndTheDocumentTheFullYear)
{
    CParamTime codec;
    auto r = Filled<_ZVK_TIME_S>(0);
    EXPECT_EQ(Parse(codec,
                    Reply("<time year='2024' month='5' day='17' week='5' hour='13' minute='45' "
                          "second='30'/>"),
                    &r),
              0u);
    // 2024 - 1900 = 124, as in the C struct tm. The month does not follow that convention: 5 in
    // the document stays 5 in the record.
    EXPECT_EQ(r.year, 124);
    EXPECT_EQ(r.month, 5);
    EXPECT_EQ(r.day, 17);
    EXPECT_EQ(r.week, 5);
    EXPECT_EQ(r.hour, 13);
    EXPECT_EQ(r.minute, 45);
    EXPECT_EQ(r.second, 30);
    EXPECT_EQ(Write(codec, &r),
              std::string(kUtf8) +
                  "<time year='2024' month='5' day='17' hour='13' minute='45' second='30' />\n"
                  "</root>\n");
    // week is read but not written, so it comes back as 0. The mask clears it in the record before
    // the comparison, and without that the round trip would fail.
    ExpectRoundTrip<CParamTime>(r, [](_ZVK_TIME_S& t) { t.week = 0; });
}

TEST(ParamTime, SecondKeepsTheOtherBits)
{
    CParamTime codec;
    auto r = Filled<_ZVK_TIME_S>(0);
    r.reserved = 0x3FF;
    r.second = 1;
    EXPECT_EQ(Parse(codec, Reply("<time second='75'/>"), &r), 0u);
    // 75 - 64 = 11. The ten set bits in reserved show that the read replaces only the bits of
    // second: a store over a whole shared word would clear them.
    EXPECT_EQ(r.second, 11);        // low 6 bits of 75
    EXPECT_EQ(r.reserved, 0x3FF);   // kept
    const std::string doc = Write(codec, &r);
    EXPECT_NE(doc.find("second='11'"), std::string::npos);
    EXPECT_EQ(doc.find("week"), std::string::npos);
}

TEST(ParamTime, MissingElementOrAttributesKeepTheRecord)
{
    CParamTime codec;
    auto r = Filled<_ZVK_TIME_S>(0);
    r.year = 120;
    r.month = 2;
    const auto before = r;
    EXPECT_EQ(Parse(codec, Reply("<ntp/>"), &r), 0u);
    EXPECT_TRUE(SameBytes(r, before));
    // An empty year is skipped before the 1900 is taken off. Were it converted to 0 first, the
    // stored year would be wrong instead of staying at 120, which means 2020.
    EXPECT_EQ(Parse(codec, Reply("<time year='' month='13'/>"), &r), 0u);
    EXPECT_EQ(r.year, 120);
    EXPECT_EQ(r.month, 13);  // no range test
}

// The five numbers of begin and end are month, week_index, week, hour and minute, as the golden
// text below shows. The tests change single fields of this record and rely on the remaining ones
// to see what a read keeps.
_ZVK_NTP_CFG_S NtpSample()
{
    auto r = Filled<_ZVK_NTP_CFG_S>(0);
    r.on = 1;
    r.clientindex = 2;
    r.summer_on = 1;
    r.reftime = 3;
    r.timezone = -3.5f;
    std::strcpy(r.server, "pool.ntp.org");
    r.begin = {3, 5, 0, 2, 0};
    r.end = {10, 5, 0, 3, 0};
    r.advancetime = 60;
    r.ntpport = 123;
    return r;
}

TEST(ParamNtp, GoldenAndRoundTrip)
{
    CParamNtp codec;
    auto r = NtpSample();
    // The time zone is written with six decimals. -3.5 has an exact binary form, so the text gives
    // back the same float and the round trip can compare without a tolerance.
    EXPECT_EQ(Write(codec, &r),
              std::string(kUtf8) +
                  "<ntp on='1' timezone='-3.500000' reftime='3' server='pool.ntp.org' "
                  "clientindex='2' ntpport='123'>\n"
                  "<summer on='1' advancetime='60'>\n"
                  "<begin month='3' week_index='5' week='0' hour='2' minute='0'/>\n"
                  "<end month='10' week_index='5' week='0' hour='3' minute='0'/>\n"
                  "</summer>\n</ntp>\n</root>\n");
    ExpectRoundTrip<CParamNtp>(r, NoMask<_ZVK_NTP_CFG_S>);
    r.timezone = 8;
    EXPECT_NE(Write(codec, &r).find("timezone='8.000000'"), std::string::npos);
}

TEST(ParamNtp, SummerPartsAreOptional)
{
    CParamNtp codec;
    auto r = NtpSample();
    EXPECT_EQ(Parse(codec, Reply("<ntp on='0' timezone='5.75' server=''/>"), &r), 0u);
    EXPECT_EQ(r.on, 0);
    EXPECT_FLOAT_EQ(r.timezone, 5.75f);
    EXPECT_STREQ(r.server, "pool.ntp.org");   // empty: kept
    EXPECT_EQ(r.summer_on, 1);
    EXPECT_EQ(r.advancetime, 60);
    EXPECT_EQ(r.begin.month, 3);
    EXPECT_EQ(r.end.month, 10);

    // Merging goes down to single attributes: begin gets a new month and week_index but keeps its
    // hour, and end is kept whole because its element is missing.
    EXPECT_EQ(Parse(codec,
                    Reply("<ntp><summer on='0'><begin month='4' week_index='1'/></summer></ntp>"),
                    &r),
              0u);
    EXPECT_EQ(r.summer_on, 0);
    EXPECT_EQ(r.begin.month, 4);
    EXPECT_EQ(r.begin.week_index, 1);
    EXPECT_EQ(r.begin.hour, 2);   // missing: kept
    EXPECT_EQ(r.end.month, 10);   // no end element: kept
}

TEST(ParamNtp, LongServerKeeps63AndIsEscapedOnWrite)
{
    CParamNtp codec;
    auto r = NtpSample();
    EXPECT_EQ(Parse(codec, Reply("<ntp server='" + std::string(70, 's') + "'/>"), &r), 0u);
    EXPECT_EQ(std::string(r.server), std::string(63, 's'));
    std::strcpy(r.server, "a'b");
    // Attributes are delimited by apostrophes, so an apostrophe in the server name has to become
    // an entity or it would end the value after the first letter.
    EXPECT_NE(Write(codec, &r).find("server='a&apos;b'"), std::string::npos);
}

TEST(ParamRebootScheme, GoldenAndRoundTrip)
{
    CParamRebootScheme codec;
    _ZVK_REBOOT_SCHEME_CFG_S r{1, 1, {0, 0}, 3, 4, 5, 6};
    EXPECT_EQ(Write(codec, &r),
              std::string(kUtf8) +
                  "<rebootscheme on='1' everyday='1' week='3' hour='4' minute='5' second='6'>\n"
                  "</rebootscheme>\n</root>\n");
    ExpectRoundTrip<CParamRebootScheme>(r, NoMask<_ZVK_REBOOT_SCHEME_CFG_S>);
    // reserved has no attribute in the document, so it is set only after the round trip, where a
    // non-zero value would be lost. The read that follows must leave it alone.
    r.reserved[0] = 9;
    EXPECT_EQ(Parse(codec, Reply("<rebootscheme on='0' minute='0x1E'/>"), &r), 0u);
    EXPECT_EQ(r.on, 0);
    EXPECT_EQ(r.minute, 30);
    EXPECT_EQ(r.reserved[0], 9);
}

TEST(ParamTimeCodecs, NullRecords)
{
    TARVIK::CHXml xml;
    ASSERT_TRUE(xml.LoadFromText("<root/>", true));
    std::string out = "kept";
    CParamTime a;
    CParamNtp b;
    CParamRebootScheme c;
    // The list type is spelled out because the three addresses have different pointer types, from
    // which no common type would be deduced. All codecs share one output string, so a write by any
    // of them shows in the single check after the loop.
    for (CBaseParam* codec : std::initializer_list<CBaseParam*>{&a, &b, &c}) {
        EXPECT_EQ(codec->OnXmlParse(xml, nullptr, 0, 0, 0), ZVK_ERR_GENERAL);
        EXPECT_EQ(codec->OnXmlSearial(nullptr, out, 0, 0), ZVK_ERR_GENERAL);
    }
    EXPECT_EQ(out, "kept");
}

}  // namespace

}  // namespace time_codecs

// Accounts, connection counts and customisation file names.
namespace user_codecs {

using namespace NETSDK;
using namespace paramtest;

namespace {

// GoogleTest builds a new object of this class for each TEST_F, so every test starts with a zeroed
// record and cannot see entries left by another.
class ParamUser : public ::testing::Test
{
protected:
    ParamUser() : rec(Filled<_ZVK_USER_CFG_S>(0)) {}
    CParamUser codec;
    _ZVK_USER_CFG_S rec;
};

TEST_F(ParamUser, ReadsEntriesById)
{
    std::strcpy(rec.user[1].name, "one");
    std::strcpy(rec.user[0].newpwd, "untouched");
    // Entries are placed by id and not by position: the second element has id 3 and lands in
    // user[3], and 0x4 is read as 4. The id 9, the missing id and the empty id store nothing in
    // slots 0 to 7. Reading also leaves newpwd alone.
    EXPECT_EQ(Parse(codec,
                    Reply("<user id='0' name='admin' groupid='0' used='1'/>"
                          "<user id='3' name='op' groupid='1' used='1'/>"
                          "<user id='9' name='nine'/>"
                          "<user name='noid'/>"
                          "<user id='' name='emptyid'/>"
                          "<user id='3' groupid='2'/>"
                          "<user id='0x4' name='" + std::string(40, 'n') + "'/>"),
                    &rec),
              0u);
    EXPECT_STREQ(rec.user[0].name, "admin");
    EXPECT_EQ(rec.user[0].used, 1);
    EXPECT_STREQ(rec.user[0].newpwd, "untouched");
    EXPECT_STREQ(rec.user[1].name, "one");
    EXPECT_STREQ(rec.user[3].name, "op");   // the first element of an id is the entry:
    EXPECT_EQ(rec.user[3].groupid, 1);      // a later one of that id is not read
    EXPECT_EQ(std::string(rec.user[4].name), std::string(31, 'n'));
    for (int i : {2, 5, 6, 7})
        EXPECT_STREQ(rec.user[i].name, "") << i;
}

TEST_F(ParamUser, WritesThePasswordChangeOfEntryZero)
{
    std::strcpy(rec.user[0].name, "admin");
    std::strcpy(rec.user[0].newpwd, "12345678");
    // These values differ on purpose from the expected text: the document says groupid 0 and used
    // 1 although the record holds 2 and 0. The name goes out as username while a read expects
    // name, so this document cannot be used for a round trip.
    rec.user[0].groupid = 2;
    rec.user[0].used = 0;
    std::strcpy(rec.user[1].name, "other");
    ZVK_RESULT result = 1;
    EXPECT_EQ(Write(codec, &rec, 0, 0, &result),
              std::string(kUtf8) +
                  "<user username='admin' oldpwd='' newpwd='6879eebf95ba931f' groupid='0' "
                  "used='1' />\n</root>\n");
    EXPECT_EQ(result, 0u);
}

TEST_F(ParamUser, LongPasswordsAreNeitherCutNorOverread)
{
    // A 63-character new password and a 66-byte old one without a zero.
    const std::string newpwd(63, 'N');
    std::memcpy(rec.user[0].newpwd, newpwd.data(), newpwd.size());
    // Without a terminating zero the length has to come from the field size. Each byte becomes two
    // hex digits, so the 66 bytes give 132 digits and the 63-character password gives 126.
    std::memset(rec.user[0].oldpwd, 'O', sizeof rec.user[0].oldpwd);
    std::strcpy(rec.user[0].name, "a'b");
    const std::string doc = Write(codec, &rec);

    TARVIK::CHXml xml;
    ASSERT_TRUE(xml.LoadFromText(doc.c_str(), true));
    EXPECT_EQ(xml.GetAttribute("root/user", "username"), "a'b");
    const std::string oldHex = xml.GetAttribute("root/user", "oldpwd");
    const std::string newHex = xml.GetAttribute("root/user", "newpwd");
    EXPECT_EQ(oldHex.size(), 2 * sizeof rec.user[0].oldpwd);
    EXPECT_EQ(newHex.size(), 2 * newpwd.size());
    // 128 bytes hold either decoded password with its zero. The buffer is used twice, which works
    // here because the second text is longer and covers the first completely.
    char back[128] = {};
    CBaseParam::DecodePassword(newHex, back, sizeof back);
    EXPECT_EQ(std::string(back), newpwd);
    CBaseParam::DecodePassword(oldHex, back, sizeof back);
    EXPECT_EQ(std::string(back), std::string(66, 'O'));
}

TEST_F(ParamUser, NullRecord)
{
    std::string out = "kept";
    EXPECT_EQ(codec.OnXmlSearial(nullptr, out, 0, 0), ZVK_ERR_GENERAL);
    TARVIK::CHXml xml;
    ASSERT_TRUE(xml.LoadFromText("<root/>", true));
    EXPECT_EQ(codec.OnXmlParse(xml, nullptr, 0, 0, 0), ZVK_ERR_GENERAL);
    EXPECT_EQ(out, "kept");
}

TEST(ParamUserLink, CountsAndValid)
{
    CParamUserLink codec;
    _ZVK_USER_LINK_S r{};
    EXPECT_EQ(Parse(codec, Reply("<rtsplink><av>3</av></rtsplink>"), &r), 0u);
    EXPECT_EQ(r.rtsplink, 3);
    // rtsplink alone is stored but leaves valid at 0. The next reply, which has rtmplink among its
    // elements, sets valid and keeps the 3 read here, because it has no rtsplink element.
    EXPECT_EQ(r.valid, 0);

    EXPECT_EQ(Parse(codec,
                    Reply("<rtmplink><av>1</av></rtmplink><netsdklink><av>0x10</av></netsdklink>"
                          "<h5link><av>257</av></h5link><mearilink><av></av></mearilink>"),
                    &r),
              0u);
    EXPECT_EQ(r.valid, 1);
    EXPECT_EQ(r.rtmplink, 1);
    EXPECT_EQ(r.rtsplink, 3);
    EXPECT_EQ(r.netsdklink, 16);
    EXPECT_EQ(r.h5link, 1);
    EXPECT_EQ(r.mearilink, 0);

    std::string out = "kept";
    EXPECT_EQ(codec.OnXmlSearial(&r, out, 0, 0), ZVK_ERR_GENERAL);
    EXPECT_EQ(out, "kept");
}

TEST(ParamOemFiles, SlotsFollowElementsAndStopAt128)
{
    CParamOemFiles codec;
    std::unique_ptr<_ZVK_OEMFILES_CFG_S> r(new _ZVK_OEMFILES_CFG_S);
    // new without parentheses leaves a plain struct uninitialised. The check that slot 1 stays
    // empty depends on these zeros, since its element has no name to store.
    std::memset(r.get(), 0, sizeof *r);
    std::strcpy(r->file[1].name, "");
    // The element without a name still uses up slot 1, so the long name lands in slot 2 and is cut
    // to 63 characters.
    std::string body = "<file name='logo.png'/><file/><file name='" + std::string(70, 'f') + "'/>";
    for (int i = 3; i < 130; ++i)
        body += "<file name='f" + std::to_string(i) + "'/>";
    EXPECT_EQ(Parse(codec, Reply(body), r.get()), 0u);
    EXPECT_STREQ(r->file[0].name, "logo.png");
    EXPECT_STREQ(r->file[1].name, "");
    EXPECT_EQ(std::string(r->file[2].name), std::string(63, 'f'));
    // The reply has 130 elements for 128 slots. f127 fills the last one, and f128 and f129 are
    // dropped: a reader that kept overwriting the last slot would leave f129 here.
    EXPECT_STREQ(r->file[127].name, "f127");

    std::string out = "kept";
    EXPECT_EQ(codec.OnXmlSearial(r.get(), out, 0, 0), 0u);
    EXPECT_EQ(out, "kept");
}

}  // namespace

}  // namespace user_codecs
