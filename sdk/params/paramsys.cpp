/*
 * Fills records that describe a camera from its XML. The two large ones, system information and
 * capabilities, are driven by tables: each row gives a member's name, offset and width, and one
 * loop looks the name up in the reply and stores the value through that offset. System information
 * takes attributes of a single element, while each capability is an element of its own. The
 * untyped slots only cast the record and pass it to the typed overload. Only the device
 * information codec has a writer that produces a document.
 */
#include "paramsys.h"

#include "paramio.h"

#include <cstddef>
#include <cstring>

namespace NETSDK {

using namespace paramio;

namespace {

// One field of a record read by name: a text of size bytes, or a number
// whose low bits fill size bytes.
struct FieldSpec
{
    // Serves as both the member's name and the name looked up in the XML.
    const char* name;
    std::size_t offset;
    // The capacity of the array for a text and the width of the member for a number. The stores
    // trust it, so it has to come from sizeof on the same member as the offset.
    std::size_t size;
    bool text;
};

// Writes a number into a member known only by offset and width. Bits that do not fit are dropped:
// 300 stored in one byte becomes 44, and 70000 stored in two bytes becomes 4464.
void StoreBytes(void* record, const FieldSpec& f, uint32_t value)
{
    auto* at = static_cast<unsigned char*>(record) + f.offset;
    switch (f.size) {
    case 1: {
        // Narrowed to the member's own type before copying, so the low bits are kept whatever the
        // byte order; copying the first byte of the 32-bit value would only work on little-endian
        // machines.
        const uint8_t v = static_cast<uint8_t>(value);
        std::memcpy(at, &v, 1);
        break;
    }
    case 2: {
        const uint16_t v = static_cast<uint16_t>(value);
        std::memcpy(at, &v, 2);
        break;
    }
    // Every other width is treated as four bytes, so a numeric row must describe a member of 1, 2
    // or 4 bytes. A narrower one would let this copy run into the next member.
    default:
        std::memcpy(at, &value, 4);
        break;
    }
}

// The member name is turned into the XML name by #f, so renaming a member of the record also
// changes which attribute is read.
#define SYS_NUM(f) {#f, offsetof(_ZVK_SYS_INFO_S, f), sizeof(_ZVK_SYS_INFO_S::f), false}
#define SYS_TEXT(f) {#f, offsetof(_ZVK_SYS_INFO_S, f), sizeof(_ZVK_SYS_INFO_S::f), true}

// Rows are found by name, so their order does not have to follow the record or the reply. A new
// field needs its row here and the count in the assertion below.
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

// Capabilities are all numeric, so there is no text variant; the name becomes the last part of the
// element path.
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

// Stops the build when a row is added or lost without the count being changed on purpose.
static_assert(sizeof kCapFields / sizeof kCapFields[0] == 49, "49 capability elements");
static_assert(sizeof kSysFields / sizeof kSysFields[0] == 26, "26 system information fields");

}  // namespace

// --- System information -------------------------------------------------------

uint32_t CParamSys::OnXmlParse(TARVIK::CHXml& xml, void* record, unsigned long, unsigned long,
                               unsigned long)
{
    return OnXmlParse(xml, static_cast<_ZVK_SYS_INFO_S*>(record));
}

uint32_t CParamSys::OnXmlSearial(const void*, std::string&, unsigned long, unsigned long)
{
    return kParamOk;
}

uint32_t CParamSys::OnXmlParse(TARVIK::CHXml& xml, _ZVK_SYS_INFO_S* record)
{
    if (!record)
        return kParamErrGeneral;
    Element* e = xml.GetElement("root/sysinfo");
    if (!e)
        return kParamOk;
    std::string value;
    for (const FieldSpec& f : kSysFields) {
        // A field whose attribute is missing keeps the caller's value, so a caller that wants
        // defined content has to initialise the record first.
        if (!Attr(e, f.name, value))
            continue;
        // The row carries only an offset, so the array type is gone and the capacity must be
        // passed explicitly from f.size.
        if (f.text)
            CopyText(reinterpret_cast<char*>(record) + f.offset, f.size, value.data(), value.size());
        else
            StoreBytes(record, f, CHString::StringToUInt(value, 0));
    }
    return kParamOk;
}

// --- System module --------------------------------------------------------------

uint32_t CParamSysModule::OnXmlParse(TARVIK::CHXml& xml, void* record, unsigned long,
                                     unsigned long, unsigned long)
{
    return OnXmlParse(xml, static_cast<_ZVK_SYSMODULE_INFO_S*>(record));
}

uint32_t CParamSysModule::OnXmlSearial(const void*, std::string&, unsigned long, unsigned long)
{
    return kParamOk;
}

uint32_t CParamSysModule::OnXmlParse(TARVIK::CHXml& xml, _ZVK_SYSMODULE_INFO_S* record)
{
    if (!record)
        return kParamErrGeneral;
    // Takes a single attribute from the same element that CParamSys reads, for callers that need
    // only the machine type.
    ReadText(xml.GetElement("root/sysinfo"), "machine_type", record->machine_type);
    return kParamOk;
}

// --- Device information -------------------------------------------------------------

uint32_t CParamDeviceInfo::OnXmlParse(TARVIK::CHXml& xml, void* record, unsigned long,
                                      unsigned long, unsigned long)
{
    return OnXmlParse(xml, static_cast<_ZVK_DEVICE_S*>(record));
}

uint32_t CParamDeviceInfo::OnXmlSearial(const void* record, std::string& out, unsigned long,
                                        unsigned long)
{
    return OnXmlSearial(out, static_cast<const _ZVK_DEVICE_S*>(record));
}

uint32_t CParamDeviceInfo::OnXmlParse(TARVIK::CHXml& xml, _ZVK_DEVICE_S* record)
{
    if (!record)
        return kParamErrGeneral;
    // Every field but the hardware address is assigned whether or not the
    // element or its attribute is there.
    Element* e = xml.GetElement("root/deviceinfo");
    ReadTextAlways(e, "name", record->name);
    ReadTextAlways(e, "id", record->id);
    ReadTextAlways(e, "version", record->version);
    ReadTextAlways(e, "serial", record->serial);
    std::string mac;
    // Converted only when the attribute is present, so a reply without it keeps the address
    // already in the record.
    if (Attr(e, "mac_addr", mac))
        CHString::StringToMac(mac.c_str(), record->mac_addr);
    record->ip = CHString::String2IP(CHXml::GetAttribute(e, "ip"));
    record->gateway = CHString::String2IP(CHXml::GetAttribute(e, "gateway"));
    record->submask = CHString::String2IP(CHXml::GetAttribute(e, "submask"));
    // The cast keeps the low 16 bits: 65616 would be stored as 80. The same holds for the two
    // ports that follow.
    record->listen_port =
        static_cast<uint16_t>(CHString::StringToUInt(CHXml::GetAttribute(e, "listen_port"), 10));
    record->http_port =
        static_cast<uint16_t>(CHString::StringToUInt(CHXml::GetAttribute(e, "http_port"), 10));
    record->update_port =
        static_cast<uint16_t>(CHString::StringToUInt(CHXml::GetAttribute(e, "update_port"), 10));
    return kParamOk;
}

uint32_t CParamDeviceInfo::OnXmlSearial(std::string& out, const _ZVK_DEVICE_S* record)
{
    if (!record)
        return kParamErrGeneral;
    out = kUtf8Head;
    out += "<deviceinfo name='" + Esc(record->name) + "'>\n";
    out += "</deviceinfo>\n";
    out += "</root>\n";
    return kParamOk;
}

std::string macToString(const unsigned char* mac)
{
    return CHString::MacToString(mac);
}

// --- System capabilities -------------------------------------------------------------

uint32_t CParamSysCapability::OnXmlParse(TARVIK::CHXml& xml, void* record, unsigned long,
                                         unsigned long, unsigned long)
{
    return OnXmlParse(xml, static_cast<_ZVK_CAPABILITY_SYS_MODULE_S*>(record));
}

// Goes through the table and asks for each element by its own path, such as "root/sys_cap_rotate".
// Elements the camera leaves out keep the caller's value, apart from the two with a default of 1,
// and no missing element makes the read fail.
uint32_t CParamSysCapability::OnXmlParse(TARVIK::CHXml& xml, _ZVK_CAPABILITY_SYS_MODULE_S* record)
{
    if (!record)
        return kParamErrGeneral;
    std::string path;
    std::string text;
    for (const FieldSpec& f : kCapFields) {
        // These two count as present unless the camera says otherwise.
        if (f.offset == offsetof(_ZVK_CAPABILITY_SYS_MODULE_S, sys_cap_sdcard))
            record->sys_cap_sdcard = 1;
        else if (f.offset == offsetof(_ZVK_CAPABILITY_SYS_MODULE_S, sys_cap_audioaec))
            record->sys_cap_audioaec = 1;
        path = "root/";
        path += f.name;
        text = xml.GetText(path.c_str());
        // The defaults above have to be set before this skip, otherwise a camera that does not
        // mention the SD card or echo cancelling element would leave those fields unset.
        if (text.empty())
            continue;
        // The rotate element serves as the sign that the camera reported capabilities. Its
        // presence counts and not its value, so a text of "0" also sets valid. Nothing here clears
        // the flag, so the caller must do so before the read.
        if (f.offset == offsetof(_ZVK_CAPABILITY_SYS_MODULE_S, sys_cap_rotate))
            record->valid = 1;
        // A negative number keeps its bit pattern through the conversion: -1 in a one-byte member
        // is stored as 255.
        StoreBytes(record, f, static_cast<uint32_t>(CHString::StringToInt(text, 0)));
    }
    return kParamOk;
}

// --- Load ---------------------------------------------------------------------------

uint32_t CParamResourceMonitor::OnXmlParse(TARVIK::CHXml& xml, void* record, unsigned long,
                                           unsigned long, unsigned long)
{
    return OnXmlParse(xml, static_cast<_ZVK_RESOURCE_MONITOR_INFO_S*>(record));
}

uint32_t CParamResourceMonitor::OnXmlParse(TARVIK::CHXml& xml,
                                           _ZVK_RESOURCE_MONITOR_INFO_S* record)
{
    if (!record)
        return kParamErrGeneral;
    Element* e = xml.GetElement("root/resource");
    // Load is read as a float and free memory as a signed number; the result is kParamOk even when
    // the reply holds neither.
    ReadFloat(e, "cpu_occupy", record->cpu_occupy);
    ReadInt(e, "mem_free", record->mem_free, 10);
    return kParamOk;
}

}  // namespace NETSDK
