/*
 * Reads the camera's XML replies about the device itself into fixed records, and describes the
 * documents that set its name, clock, NTP, restart schedule and password. Two styles are used. The
 * hand-written Read methods look up elements themselves and return ZVK_OK even when nothing was
 * found, so a caller learns of missing data only from the record. The others are field tables,
 * where each entry pairs a reader with a writer and None leaves out one direction. System
 * information and capabilities share FieldSpec rows and StoreBytes, which write into a record by
 * offset.
 */
#include "params_system.h"

#include "paramfields.h"
#include "paramio.h"

#include <cstddef>
#include <cstdlib>
#include <cstring>

namespace NETSDK {

using namespace paramio;
using fields::Field;

namespace {

// One field of a record read by name: a text of size bytes, or a number
// whose low bits fill size bytes.
struct FieldSpec
{
    // Serves both as the attribute or element name looked up in the reply and, through the macros
    // below, as the member's own name.
    const char* name;
    // Counted from the start of the record the row was made for; a row used with another record
    // type would write to the wrong place.
    std::size_t offset;
    // For a number this must be 1, 2 or 4, the widths StoreBytes handles.
    std::size_t size;
    bool text;
};

// Narrows the value to the field's width before copying, so the low bits are kept whatever the
// byte order of the machine. With a one-byte field, 300 is stored as 44 (300 - 256). Copying
// through memcpy avoids writing through a pointer of the wrong type, as the record is known here
// only by address.
void StoreBytes(void* record, const FieldSpec& f, uint32_t value)
{
    auto* at = static_cast<unsigned char*>(record) + f.offset;
    switch (f.size) {
    case 1: {
        const uint8_t v = static_cast<uint8_t>(value);
        std::memcpy(at, &v, 1);
        break;
    }
    case 2: {
        const uint16_t v = static_cast<uint16_t>(value);
        std::memcpy(at, &v, 2);
        break;
    }
    default:
        std::memcpy(at, &value, 4);
        break;
    }
}

// One word yields the name, offset and width, so they cannot drift apart. It also means that
// renaming a member of the record changes the attribute that is looked up.
#define SYS_NUM(f) {#f, offsetof(_ZVK_SYS_INFO_S, f), sizeof(_ZVK_SYS_INFO_S::f), false}
#define SYS_TEXT(f) {#f, offsetof(_ZVK_SYS_INFO_S, f), sizeof(_ZVK_SYS_INFO_S::f), true}

// The order of the rows does not affect the result, as each one fills its own member. A new row
// also needs the count asserted below to be raised.
const FieldSpec kSysFields[] = {
    SYS_TEXT(id),          SYS_TEXT(machinetype),     SYS_TEXT(serial),
    SYS_NUM(channelnum),   SYS_NUM(streamnum),        SYS_NUM(alarmin),
    SYS_NUM(alarmout),     SYS_NUM(rs232),            SYS_NUM(rs485),
    SYS_NUM(enable_ain),   SYS_NUM(enable_talk),      SYS_NUM(disknum),
    SYS_NUM(language),     SYS_NUM(hardflip),         SYS_NUM(lenstype),
    SYS_NUM(sensortype),   SYS_NUM(facetype),         SYS_NUM(externaltype),
    SYS_NUM(odm),          SYS_NUM(hwplatform),       SYS_NUM(hwplatform_child),
    SYS_NUM(hardware_version), SYS_NUM(video_offline_mode), SYS_NUM(language_list),
    SYS_NUM(inner_vi),     SYS_NUM(wifi),
};

#undef SYS_NUM
#undef SYS_TEXT

// Like SYS_NUM but for the capability record, whose rows are all numbers; these rows must never be
// used with _ZVK_SYS_INFO_S.
#define CAP(f) {#f, offsetof(_ZVK_CAPABILITY_SYS_MODULE_S, f), \
                sizeof(_ZVK_CAPABILITY_SYS_MODULE_S::f), false}

// The 49 capability elements in the order they are read.
const FieldSpec kCapFields[] = {
    CAP(sys_cap_rotate),      CAP(sys_cap_mirror),        CAP(sys_cap_vmotion),
    CAP(sys_cap_vilost),      CAP(sys_cap_netbroken),     CAP(sys_cap_sensorcrop),
    CAP(sys_cap_ptzcfg),      CAP(sys_cap_triggeract),    CAP(sys_cap_ipv6),
    CAP(sys_cap_pppoe),       CAP(sys_cap_ddns),          CAP(sys_cap_rtp),
    CAP(sys_cap_8021x),       CAP(sys_cap_upnp),          CAP(sys_cap_qos),
    CAP(sys_cap_ip_filter),   CAP(sys_cap_wifi),          CAP(sys_cap_bluetooth),
    CAP(sys_cap_gps),         CAP(sys_cap_wiegand),       CAP(sys_cap_vpn),
    CAP(sys_cap_security),    CAP(sys_cap_ftp),           CAP(sys_cap_nas),
    CAP(sys_cap_smtp),        CAP(sys_cap_snmp),          CAP(sys_cap_rtsp),
    CAP(sys_cap_rtmp),        CAP(sys_cap_ntp),           CAP(sys_cap_https),
    CAP(sys_cap_meari),       CAP(sys_cap_hik),           CAP(sys_cap_gb28181),
    CAP(sys_cap_gb1400),      CAP(sys_cap_onvif),         CAP(sys_cap_mobile),
    CAP(sys_cap_mqtt),        CAP(sys_cap_stitchcfg),     CAP(sys_cap_sdcard),
    CAP(sys_cap_audioaec),    CAP(sys_cap_video_pal_ntsc), CAP(sys_cap_shutterlist_extend),
    CAP(sys_cap_denoise_level_num), CAP(sys_cap_digitptz), CAP(sys_cap_digitptz_level_num),
    CAP(sys_cap_webtype),     CAP(sys_cap_wdr_level),     CAP(sys_cap_stitch_distance_min),
    CAP(sys_cap_stitch_distance_max),
};

#undef CAP

// Stops the build when a row is dropped or added without the count being changed on purpose.
static_assert(sizeof kCapFields / sizeof kCapFields[0] == 49, "49 capability elements");
static_assert(sizeof kSysFields / sizeof kSysFields[0] == 26, "26 system information fields");

}  // namespace

// --- System information -------------------------------------------------------

ZVK_RESULT CParamSys::Read(TARVIK::CHXml& xml, Record& record, unsigned long channel,
                           unsigned long id)
{
    Element* e = xml.GetElement("root/sysinfo");
    if (!e)
        return ZVK_OK;
    std::string value;
    for (const FieldSpec& f : kSysFields) {
        // An attribute that is not there leaves its field as the caller passed it in, so defaults
        // set beforehand survive.
        if (!Attr(e, f.name, value))
            continue;
        if (f.text)
            CopyText(reinterpret_cast<char*>(&record) + f.offset, f.size, value.data(),
                     value.size());
        else
            StoreBytes(&record, f, paramtext::ToUInt(value));
    }
    return ZVK_OK;
}

// --- System module --------------------------------------------------------------

ZVK_RESULT CParamSysModule::Read(TARVIK::CHXml& xml, Record& record, unsigned long channel,
                                 unsigned long id)
{
    // This is machine_type with an underscore, a different attribute from the machinetype that
    // CParamSys reads from the same element.
    ReadText(xml.GetElement("root/sysinfo"), "machine_type", record.machine_type);
    return ZVK_OK;
}

// --- Device information -------------------------------------------------------------

// Every field but the hardware address is assigned whether or not the
// element or its attribute is there. Only the name is written.
VANTREL_CODEC_ELEMENT(
    CParamDeviceInfo, _ZVK_DEVICE_S, kUtf8Head, "</root>\n",
    ReadsMissing(Elem("deviceinfo", "root/deviceinfo", kFields, ">\n", "</deviceinfo>\n")),
    VANTREL_FIELD(name, TextAlways, Esc),
    VANTREL_FIELDS(TextAlways, None, id, version, serial),
    VANTREL_FIELD(mac_addr, Mac, None),
    VANTREL_FIELDS(IpAlways, None, ip, gateway, submask),
    VANTREL_FIELDS(UInt10Always, None, listen_port, http_port, update_port))

std::string macToString(const unsigned char* mac)
{
    // Takes a bare pointer without a length, so the caller must supply a whole hardware address.
    return CHString::MacToString(mac);
}

// --- System capabilities -------------------------------------------------------------

ZVK_RESULT CParamSysCapability::Read(TARVIK::CHXml& xml, Record& record, unsigned long channel,
                                     unsigned long id)
{
    // Both strings live outside the loop so that their buffers are reused over the 49 lookups.
    std::string path;
    std::string text;
    for (const FieldSpec& f : kCapFields) {
        // These two count as present unless the camera says otherwise.
        if (f.offset == offsetof(_ZVK_CAPABILITY_SYS_MODULE_S, sys_cap_sdcard))
            record.sys_cap_sdcard = 1;
        else if (f.offset == offsetof(_ZVK_CAPABILITY_SYS_MODULE_S, sys_cap_audioaec))
            record.sys_cap_audioaec = 1;
        // The lookup has to follow the defaults above: a text of "0" then replaces the preset 1,
        // while an empty one leaves it standing.
        path = "root/";
        path += f.name;
        text = xml.GetText(path.c_str());
        if (text.empty())
            continue;
        // Only the rotation element marks the record valid, and it does so by having a text, even
        // "0". Other capabilities are stored without touching the mark.
        if (f.offset == offsetof(_ZVK_CAPABILITY_SYS_MODULE_S, sys_cap_rotate))
            record.valid = 1;
        // The text is parsed as signed and then cut to the field's width, so -1 ends up as 255 in
        // a one-byte field.
        StoreBytes(&record, f, static_cast<uint32_t>(paramtext::ToInt(text)));
    }
    return ZVK_OK;
}

// --- Load ---------------------------------------------------------------------------

ZVK_RESULT CParamResourceMonitor::Read(TARVIK::CHXml& xml, Record& record, unsigned long channel,
                                       unsigned long id)
{
    Element* e = xml.GetElement("root/resource");
    ReadFloat(e, "cpu_occupy", record.cpu_occupy);
    ReadInt(e, "mem_free", record.mem_free, 10);
    return ZVK_OK;
}

// --- Date and time ----------------------------------------------------------

// The camera speaks full years: its reply to a read carries 2024, and a write
// of the stored byte (124) would set its clock to the year 124. The stored
// year less 1900 gets 1900 back (docs/DECISIONS.md, 16). The weekday is read,
// never written: the camera computes it.
static_assert(sizeof(_ZVK_TIME_S) == 8, "six bytes and a word of seconds");

// The seconds are addressed by place, since offsetof cannot name a bit-field: minute is the sixth
// byte, at offset 5, so the word starts at offset 6. Its low six bits hold 0 to 63, enough for 0
// to 59. The size assertion above guards this layout. As for the year, 2024 is stored as 124 and
// goes out as 2024 again.
VANTREL_CODEC_ELEMENT(
    CParamTime, _ZVK_TIME_S, kUtf8Head, "</root>\n",
    Elem("time", "root/time", kFields, " />\n"),
    VANTREL_FIELD(year, Year, Year),
    VANTREL_FIELDS(UInt, U, month, day),
    VANTREL_FIELD(week, UInt, None),
    VANTREL_FIELDS(UInt, U, hour, minute),
    VANTREL_BITS("second", offsetof(R, minute) + 1, uint16_t, 0, 6, UInt, U))

// --- NTP and daylight saving -----------------------------------------------------

namespace ntp {
namespace boundary {
using R = _ZVK_SUMMER_TIME_S;
// The R of this inner namespace is the boundary record, so these offsets count from the start of
// one boundary and not from the NTP record.
constexpr Field kFields[] = {
    VANTREL_FIELDS(UInt, U, month, week_index, week, hour, minute),
};
}  // namespace boundary
using R = _ZVK_NTP_CFG_S;
constexpr Field kNtp[] = {
    VANTREL_FIELD(on, UInt, U),
    VANTREL_FIELD(timezone, Atof, F),
    VANTREL_FIELD(reftime, UInt, U),
    VANTREL_FIELD(server, Text, Esc),
    VANTREL_FIELDS(UInt, U, clientindex, ntpport),
};
// Both elements have an attribute called "on", so this one is mapped by name to summer_on and does
// not land in the NTP switch.
constexpr Field kSummer[] = {
    VANTREL_FIELD_AS("on", summer_on, UInt, U),
    VANTREL_FIELD(advancetime, UInt, U),
};
// Begin and end share one field list; Within moves it to the offset of the respective member. The
// order of the rows follows the nesting of the document, with summer left open to hold both
// boundaries.
constexpr fields::ElementDecl kElements[] = {
    Elem("ntp", "root/ntp", kNtp, ">\n", "</ntp>\n"),
    Elem("summer", "summer", kSummer, ">\n", "</summer>\n", 0),
    Within(Elem("begin", "begin", boundary::kFields, "/>\n", "", 1), offsetof(R, begin)),
    Within(Elem("end", "end", boundary::kFields, "/>\n", "", 1), offsetof(R, end)),
};
}  // namespace ntp
VANTREL_CODEC_TABLE(CParamNtp, kUtf8Head, ntp::kElements, "</root>\n")

// --- Scheduled restart -------------------------------------------------------------

VANTREL_CODEC_ELEMENT(
    CParamRebootScheme, _ZVK_REBOOT_SCHEME_CFG_S, kUtf8Head, "</root>\n",
    Elem("rebootscheme", "root/rebootscheme", kFields, ">\n", "</rebootscheme>\n"),
    VANTREL_FIELDS(UInt, U, on, everyday, week, hour, minute, second))

// --- Accounts -------------------------------------------------------------------

// A read fills every account the camera numbers by "id"; a write is the
// password change of entry 0: its name as "username", both passwords
// enciphered, group 0, in use.
VANTREL_CODEC_ELEMENT(
    CParamUser, _ZVK_USER_CFG_S, kUtf8Head, "</root>\n",
    List(Elem("user", "root/user", kFields, " />\n"), ZVK_MAX_USER, "id", fields::Entries::One),
    VANTREL_ENTRY(user, name, Text, None),
    VANTREL_ENTRY_AS("username", user, name, None, Esc),
    VANTREL_ENTRIES(user, None, Password, oldpwd, newpwd),
    VANTREL_ENTRIES(user, UInt, None, groupid, used),
    VANTREL_CONST("groupid", "0"),
    VANTREL_CONST("used", "1"))

// --- Connection counts ---------------------------------------------------------------

ZVK_RESULT CParamUserLink::Read(TARVIK::CHXml& xml, Record& record, unsigned long channel,
                                unsigned long id)
{
    // Pairs an element path with the byte that receives its count. The table is built on each call
    // because it points into the caller's record.
    struct Link
    {
        const char* path;
        uint8_t* field;
    };
    const Link links[] = {
        {"root/rtmplink/av", &record.rtmplink},   {"root/rtsplink/av", &record.rtsplink},
        {"root/netsdklink/av", &record.netsdklink}, {"root/h5link/av", &record.h5link},
        {"root/mearilink/av", &record.mearilink},
    };
    for (const Link& link : links) {
        const std::string text = xml.GetText(link.path);
        if (text.empty())
            continue;
        // The RTMP count alone marks the record valid; comparing addresses tells which row is at
        // hand. A reply without it still fills the other counts.
        if (link.field == &record.rtmplink)
            record.valid = 1;
        // The target is a single byte, so a count above 255 cannot be kept whole.
        StoreLow(*link.field, paramtext::ToUInt(text));
    }
    return ZVK_OK;
}

// --- Customisation files ----------------------------------------------------------------

ZVK_RESULT CParamOemFiles::Read(TARVIK::CHXml& xml, Record& record, unsigned long channel,
                                unsigned long id)
{
    // The path starts at the root, hence the null parent. Files are stored by position, up to
    // ZVK_MAX_OEM_FILE; entries past the last file in the reply are not cleared here.
    ForEachChild(xml, nullptr, "root/file", ZVK_MAX_OEM_FILE, [&](int i, Element* e) {
        ReadText(e, "name", record.file[i].name);
    });
    return ZVK_OK;
}

}  // namespace NETSDK
