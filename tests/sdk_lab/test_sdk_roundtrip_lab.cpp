// Every configuration type of the codec table, end to end against the
// simulator through the C interface: the read answers, the record just read
// writes back and reads again unchanged, and one changed field comes back.
// Types a camera lacks answer as the protocol says (an empty read, or the
// camera's "not supported" code for the AI detections and for writes).
//
// Cameras 150 to 199 are this file's own; camera i plays profile
// i % 5 of full, basic, ptz, full, single.
//
// The camera numbers its streams from 1 (the main stream is 1), its
// weekdays Monday 1 to Sunday 7, the OSD hour system 0 or 1 and the Wi-Fi
// authentication 0 to 2; a write numbered otherwise is refused.
//
// Runs only inside the test network (tools/lab sets VANTREL_LAB; the
// program fails outside it, see test_sdk_discovery_lab.cpp).
#include "camsim_control.h"
#include "sdk/params/paramtable.h"
#include "sdk/params/zvkparams.h"
#include "sdk/params/zvkparams_media.h"
#include "sdk/zvknet.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonObject>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <set>
#include <string>
#include <vector>

using namespace camsim;

namespace {

constexpr uint32_t kNotSupported = 0x81F05;
constexpr uint32_t kParamError = 0x81F01;   // the camera refuses the document

// Cameras by profile.
constexpr int kFull = 150;
constexpr int kBasic = 151;
constexpr int kPtz = 152;
constexpr int kFull2 = 153;
constexpr int kSingle = 154;
// The camera given the Meari platform.
constexpr int kMeari = 155;
// The numbering checks' own cameras.
constexpr int kNumberingFull = 158;
constexpr int kNumberingBasic = 156;

template <std::size_t N>
void Put(char (&field)[N], const char* text)
{
    std::memset(field, 0, N);
    std::snprintf(field, N, "%s", text);
}

template <class T>
T& As(std::vector<unsigned char>& record, std::size_t index = 0)
{
    return reinterpret_cast<T*>(record.data())[index];
}

using Rec = std::vector<unsigned char>;

struct Row
{
    int32_t type;
    const char* name;
    int camera;
    unsigned long channel;
    unsigned long id;
    std::size_t size;              // the whole record the read fills
    bool writable;
    // Changes one representative field of the record just read (writable
    // types only).
    std::function<void(std::vector<unsigned char>&)> change;
    // Writes of a single entry of an array record: the entry's byte offset,
    // and the channel and id of the write.
    std::size_t writeOffset = 0;
    long writeChannel = -1;
    long writeId = -1;
    // What the caller sets in a record before writing it beyond what the
    // read filled.
    std::function<void(Rec&)> beforeWrite;
    // Puts on the camera what the read lists.
    std::function<void()> prepare;
    // A factory record of all zeros is a valid answer.
    bool mayReadZero = false;
};

#define R(type, cam, ch, id, rec, writable, ...) \
    Row{type, #type, cam, ch, id, sizeof(rec), writable, __VA_ARGS__}

std::vector<Row> Rows()
{
    std::vector<Row> rows = {
        R(ZVK_CFG_SYSINFO, kFull, 0, 0, _ZVK_SYS_INFO_S, false, nullptr),
        R(ZVK_CFG_DEVICEINFO, kFull, 0, 0, _ZVK_DEVICE_S, true,
          [](Rec& r) { Put(As<_ZVK_DEVICE_S>(r).name, "Gate & <yard>"); }),
        R(ZVK_CFG_AUDIO, kFull, 0, 0, _ZVK_AUDIO_CFG_S, true,
          [](Rec& r) { As<_ZVK_AUDIO_CFG_S>(r).capture_volume = 77; }),
        R(ZVK_CFG_OSD, kFull, 0, 0, _ZVK_OSD_CFG_S, true,
          [](Rec& r) { Put(As<_ZVK_OSD_CFG_S>(r).title_text, "North gate ]]> \"A\""); }),
        R(ZVK_CFG_IMG, kFull, 0, 0, _ZVK_IMG_CFG_S, true,
          [](Rec& r) { As<_ZVK_IMG_CFG_S>(r).d2n_sec = 17; }),
        R(ZVK_CFG_MASK, kFull, 0, 0, _ZVK_MASK_CFG_S, true,
          [](Rec& r) { As<_ZVK_MASK_CFG_S>(r).area[1] = {100, 120, 40, 30}; }),
        R(ZVK_CFG_ROI, kFull, 0, 1, _ZVK_ROI_CFG_S, true,
          [](Rec& r) { As<_ZVK_ROI_CFG_S>(r).area[0].x = 222; }),
        R(ZVK_CFG_MOTION, kFull, 0, 0, _ZVK_MOTION_CFG_S, true,
          [](Rec& r) { As<_ZVK_MOTION_CFG_S>(r).sensitivity = 9; }),
        R(ZVK_CFG_AWB, kFull, 0, 0, _ZVK_AWB_CFG_S, true,
          [](Rec& r) { As<_ZVK_AWB_CFG_S>(r).rgain = 301; }),
        R(ZVK_CFG_AWB_11, kFull, 0, 1, _ZVK_AWB_CFG_S, true,
          [](Rec& r) { As<_ZVK_AWB_CFG_S>(r).bgain = 302; }),
        R(ZVK_CFG_AE, kFull, 0, 0, _ZVK_AE_CFG_S, true,
          [](Rec& r) { As<_ZVK_AE_CFG_S>(r).max_gain = 48; }),
        R(ZVK_CFG_ISP_13, kFull, 0, 1, _ZVK_ISP_CFG_S, true,
          [](Rec& r) { As<_ZVK_ISP_CFG_S>(r).contrast = 61; }),
        R(ZVK_CFG_ISP, kFull, 0, 0, _ZVK_ISP_CFG_S, true,
          [](Rec& r) { As<_ZVK_ISP_CFG_S>(r).brightness = 62; }),
        // The id is the stream the settings belong to, counted from 1.
        R(ZVK_CFG_STITCH, kBasic, 0, 1, _ZVK_STITCH_CFG_S, true,
          [](Rec& r) { As<_ZVK_STITCH_CFG_S>(r).distance = 7; }),
        // The listening and web ports stay: the next request goes to them.
        R(ZVK_CFG_NET, kFull, 0, 0, _ZVK_NET_CFG_S, true,
          [](Rec& r) { As<_ZVK_NET_CFG_S>(r).multicast_ttl = 9; }),
        R(ZVK_CFG_DDNS, kFull, 0, 0, _ZVK_DDNS_CFG_S, true,
          // A password as long as the field takes: 63 characters.
          [](Rec& r) {
              Put(As<_ZVK_DDNS_CFG_S>(r).pwd,
                  "n3w'<pw>&-0123456789-abcdefghijklmnopqrstuvwxyz-ABCDEFGHIJKLMN");
          }),
        // The address stays: the next request goes to it.
        R(ZVK_CFG_ETH, kFull, 0, 0, _ZVK_ETH_CFG_S, true,
          [](Rec& r) { Put(As<_ZVK_ETH_CFG_S>(r).hostname, "cam-roundtrip"); }),
        R(ZVK_CFG_NTP, kFull, 0, 0, _ZVK_NTP_CFG_S, true,
          [](Rec& r) { As<_ZVK_NTP_CFG_S>(r).timezone = 5.5f; }),
        R(ZVK_CFG_FTP, kFull, 0, 0, _ZVK_FTP_CFG_S, true,
          [](Rec& r) { Put(As<_ZVK_FTP_CFG_S>(r).path, "/upload/cam 1"); }),
        R(ZVK_CFG_SMTP, kFull, 0, 0, _ZVK_SMTP_CFG_S, true,
          [](Rec& r) { Put(As<_ZVK_SMTP_CFG_S>(r).psw, "mail-password-of-thirty-two-chars"); }),
        R(ZVK_CFG_UART, kPtz, 0, 0, _ZVK_UART_CFG_S, true,
          [](Rec& r) { As<_ZVK_UART_CFG_S>(r).buadrate = 19200; }),
        R(ZVK_CFG_ALARM_CENTER, kFull, 0, 0, _ZVK_ALARM_CENTER_CFG_S, true,
          [](Rec& r) { Put(As<_ZVK_ALARM_CENTER_CFG_S>(r).domain, "alarm.example"); }),
        R(ZVK_CFG_NAS, kFull, 0, 0, _ZVK_NAS_CFG_S, true,
          [](Rec& r) { Put(As<_ZVK_NAS_CFG_S>(r).path, "/share/cams"); }),
        R(ZVK_CFG_OEM_ETH, kFull, 0, 0, _ZVK_OEM_ETH_CFG_S, true,
          [](Rec& r) { As<_ZVK_OEM_ETH_CFG_S>(r).mac[5] ^= 0x5A; }),
        R(ZVK_CFG_HTTPS, kFull, 0, 0, _ZVK_HTTPS_CFG_S, true,
          [](Rec& r) { Put(As<_ZVK_HTTPS_CFG_S>(r).crt_path, "/etc/ssl/cam.crt"); }),
        // The filter stays as open or closed as it was: the test's own
        // address must keep its access.
        R(ZVK_CFG_IPFILTER, kFull, 0, 0, _ZVK_IPFILTER_CFG_S, true,
          [](Rec& r) { Put(As<_ZVK_IPFILTER_CFG_S>(r).filter[2].ipaddr, "198.18.77.7"); }),
        R(ZVK_CFG_WIFI_AP, kFull, 0, 0, _ZVK_WIFI_AP_MODE_CFG_S, true,
          [](Rec& r) { Put(As<_ZVK_WIFI_AP_MODE_CFG_S>(r).ssid, "cam-ap"); }),
        R(ZVK_CFG_WIFI_STA, kFull, 0, 0, _ZVK_WIFI_STA_MODE_CFG_S, true,
          [](Rec& r) { Put(As<_ZVK_WIFI_STA_MODE_CFG_S>(r).pwd, "wifi-pass"); }),
        R(ZVK_CFG_SCHEME, kFull, 0, 0, _ZVK_SCHEME_CFG_S[ZVK_MAX_SCHEME], true,
          [](Rec& r) { Put(As<_ZVK_SCHEME_CFG_S>(r, 4).name, "Night"); }),
        R(ZVK_CFG_ALARM_IO, kFull, 0, 0, _ZVK_DI_CFG_S, true,
          [](Rec& r) { As<_ZVK_DI_CFG_S>(r).persistent = 12; }),
        R(ZVK_CFG_AWB_53, kFull, 0, 0, _ZVK_AWB_CFG_S, true,
          [](Rec& r) { As<_ZVK_AWB_CFG_S>(r).grgain = 303; }),
        R(ZVK_CFG_SCHEME_55, kFull2, 0, 0, _ZVK_SCHEME_CFG_S[ZVK_MAX_SCHEME], true,
          [](Rec& r) { As<_ZVK_SCHEME_CFG_S>(r, 3).on = 1; }),
        R(ZVK_CFG_ALARM_DO, kFull, 0, 0, _ZVK_DO_ALARM_CFG_S, true,
          [](Rec& r) { As<_ZVK_DO_ALARM_CFG_S>(r).type ^= 1; }),
        R(ZVK_CFG_REBOOT_SCHEME, kFull, 0, 0, _ZVK_REBOOT_SCHEME_CFG_S, true,
          [](Rec& r) { As<_ZVK_REBOOT_SCHEME_CFG_S>(r).hour = 4; }),
        R(ZVK_CFG_ONVIF, kFull, 0, 0, _ZVK_PLATFORM_ONVIF_S, true,
          [](Rec& r) { Put(As<_ZVK_PLATFORM_ONVIF_S>(r).location, "Hall 3"); }),
        R(ZVK_CFG_RTSP, kFull, 0, 0, _ZVK_RTSP_CFG_S, true,
          [](Rec& r) { As<_ZVK_RTSP_CFG_S>(r).mtu = 1300; }),
        R(ZVK_CFG_RTP, kFull, 0, 0, _ZVK_RTP_CFG_S, true,
          [](Rec& r) { As<_ZVK_RTP_CFG_S>(r).rtpport = 5006; }),
        R(ZVK_CFG_MOBILE, kFull, 0, 0, _ZVK_PLATFORM_MOBILE_S, true,
          [](Rec& r) { As<_ZVK_PLATFORM_MOBILE_S>(r).on ^= 1; }),
        R(ZVK_CFG_RTMP, kFull, 0, 0, _ZVK_PLATFORM_RTMP_S, true,
          [](Rec& r) { Put(As<_ZVK_PLATFORM_RTMP_S>(r).url[0][1].url, "rtmp://198.18.9.9:1936/live/b"); }),
        R(ZVK_CFG_HIK, kFull, 0, 0, _ZVK_PLATFORM_HIK_S, true,
          [](Rec& r) { As<_ZVK_PLATFORM_HIK_S>(r).dataport = 8010; }),
        // No camera has the Meari platform until it is given one (below).
        R(ZVK_CFG_MEARI, kMeari, 0, 0, _ZVK_PLATFORM_MEARI_S, true,
          [](Rec& r) { As<_ZVK_PLATFORM_MEARI_S>(r).port = 8123; }),
        R(ZVK_CFG_PERIMETER, kFull, 0, 0, _ZVK_AI_PERIMETER_S, true,
          [](Rec& r) { As<_ZVK_AI_PERIMETER_S>(r).sensitivity = 3; }),
        R(ZVK_CFG_LINECROSSING, kFull, 0, 0, _ZVK_AI_LINE_CROSSING_S, true,
          [](Rec& r) { As<_ZVK_AI_LINE_CROSSING_S>(r).line[0].end_point = {600, 400}; }),
        R(ZVK_CFG_PERIMETER_INTRUSION, kFull, 0, 0, _ZVK_AI_PERIMETER_INTRUSION_S, true,
          [](Rec& r) { As<_ZVK_AI_PERIMETER_INTRUSION_S>(r).polygon[0].time_threshold = 4; }),
        R(ZVK_CFG_FACE, kFull, 0, 0, _ZVK_AI_FACE_S, true,
          [](Rec& r) { As<_ZVK_AI_FACE_S>(r).snap_num = 2; }),
        R(ZVK_CFG_PTZ, kPtz, 0, 0, _ZVK_PTZ_CFG_S, true,
          [](Rec& r) { As<_ZVK_PTZ_CFG_S>(r).address = 7; }),
        R(ZVK_CFG_TRACK, kPtz, 0, 0, _TRACK_S[ZVK_MAX_TRACK], false, nullptr),
        R(ZVK_CFG_DIGIT_PTZ, kFull, 0, 0, _ZVK_DIGIT_PTZ_CFG_S, true,
          [](Rec& r) { As<_ZVK_DIGIT_PTZ_CFG_S>(r).multiple ^= 6; }),
        R(ZVK_CFG_STORAGE, kFull, 0, 0, _ZVK_STORAGE_CFG_S, false, nullptr),
        R(ZVK_CFG_VOICE_FILE, kFull, 0, 0, _ZVK_VOICEFILE_CFG_S, false, nullptr),
        R(ZVK_CFG_ONVIFEX, kFull, 0, 0, _ZVK_ONVIFEX_CFG_S, true,
          [](Rec& r) { Put(As<_ZVK_ONVIFEX_CFG_S>(r).manufacturer, "Lab Optics"); }),
        R(ZVK_CFG_MOBILE_CUID, kFull, 0, 0, _ZVK_MOBILE_CUID_CFG_S, false, nullptr),
        R(ZVK_CFG_SYSMODULE, kFull, 0, 0, _ZVK_SYSMODULE_INFO_S, false, nullptr),
        R(ZVK_CFG_FTP_TEST, kFull, 0, 0, _ZVK_FTP_TEST_INFO_S, false, nullptr),
        R(ZVK_CFG_SMTP_TEST, kFull, 0, 0, _ZVK_SMTP_TEST_INFO_S, false, nullptr),
        R(ZVK_CFG_RESOURCE_MONITOR, kFull, 0, 0, _ZVK_RESOURCE_MONITOR_INFO_S, false, nullptr),
        R(ZVK_CFG_SYS_CAPABILITY, kFull, 0, 0, _ZVK_CAPABILITY_SYS_MODULE_S, false, nullptr),
        R(ZVK_CFG_USER_LINK, kFull, 0, 0, _ZVK_USER_LINK_S, false, nullptr),
        R(ZVK_CFG_HTTPS_FILE, kFull, 0, 1, _ZVK_HTTPSFILE_CFG_S, false, nullptr),
        R(ZVK_CFG_NAS_INFO, kFull, 0, 0, _ZVK_NAS_INFO_CFG_S, false, nullptr),
        R(ZVK_CFG_FACE_EX, kFull, 0, 0, _ZVK_AI_FACE_S, true,
          [](Rec& r) { As<_ZVK_AI_FACE_S>(r).max_face_num = 6; }),
        R(ZVK_CFG_PERIMETER_DEF, kFull, 0, 0, _ZVK_AI_PERIMETER_S, false, nullptr),
        R(ZVK_CFG_LINECROSSING_DEF, kFull, 0, 0, _ZVK_AI_LINE_CROSSING_S, false, nullptr),
        R(ZVK_CFG_PERIMETER_INTRUSION_DEF, kFull, 0, 0, _ZVK_AI_PERIMETER_INTRUSION_S, false,
          nullptr),
        R(ZVK_CFG_FACE_DEF, kFull, 0, 0, _ZVK_AI_FACE_S, false, nullptr),
        R(ZVK_CFG_AI_WORKING_STATUS, kFull, 0, 0, _ZVK_AI_MODULE_STATUS_INFO_S, true,
          [](Rec& r) { As<_ZVK_AI_MODULE_STATUS_INFO_S>(r).ai_vg ^= 1; }),
        R(ZVK_CFG_AI_AREA_RULE_NUM, kFull, 0, 0, _ZVK_AI_AREA_RULE_NUM_S, false, nullptr),
        R(ZVK_CFG_OEM_FILES, kFull, 0, 0, _ZVK_OEMFILES_CFG_S, false, nullptr),
        R(ZVK_CFG_PTZ_TYPE, kPtz, 0, 0, _ZVK_PTZ_TYPE_S, false, nullptr),
        R(ZVK_CFG_WIFI_AP_CONNECT, kFull, 0, 0, _ZVK_WIFI_AP_CONNECT, false, nullptr),
        R(ZVK_CFG_WIFI_SCAN, kFull, 0, 0, _ZVK_WIFI_SCAN, false, nullptr),
    };

    for (Row& r : rows) {
        // An alarm output set to "normally open" and tests that have not
        // run yet read as zeros.
        if (r.type == ZVK_CFG_ALARM_DO || r.type == ZVK_CFG_FTP_TEST
            || r.type == ZVK_CFG_SMTP_TEST)
            r.mayReadZero = true;
        // A factory camera stores no voice or HTTPS files: put some there.
        if (r.type == ZVK_CFG_VOICE_FILE)
            r.prepare = [] {
                postJson("/cameras/" + std::to_string(kFull) + "/files",
                         QJsonObject{{"/customer_audio/doorbell.wav", "RIFF"},
                                     {"/customer_audio/warning.wav", "RIFF"}});
            };
        if (r.type == ZVK_CFG_MEARI)
            r.prepare = [] {
                postJson("/cameras/" + std::to_string(kMeari) + "/identity",
                         QJsonObject{{"meari", true}});
            };
        if (r.type == ZVK_CFG_HTTPS_FILE)
            r.prepare = [] {
                postJson("/cameras/" + std::to_string(kFull) + "/files",
                         QJsonObject{{"/customer/https/server.crt", "CERT"}});
            };
    }

    // Video: the read fills every stream (entry n holds stream n, the main
    // stream is 1), a write sends the stream named by the id.
    Row video = R(ZVK_CFG_VIDEO, kFull, 0, 0, _ZVK_VIDEO_CFG_S, true,
                  [](Rec& r) { As<_ZVK_VIDEO_CFG_S>(r).venc[1].bitrate = 1536; });
    video.writeId = 1;
    rows.push_back(video);

    // Alarm actions: the read fills all eight, a write sends one, whose
    // number is the channel argument.
    Row action = R(ZVK_CFG_ACTION, kFull, 0, 0, _ZVK_ACTION_S[ZVK_MAX_ACTION], true,
                   [](Rec& r) { As<_ZVK_ACTION_S>(r, 2).action_millisec = 25000; });
    action.writeOffset = 2 * sizeof(_ZVK_ACTION_S);
    action.writeChannel = 2;
    rows.push_back(action);

    // Presets: the read fills the table by id (entry id - 1); a write adds
    // or replaces one preset.
    Row preset = R(ZVK_CFG_PRESET, kPtz, 0, 0, _ZVK_PRESET_CFG_S[ZVK_MAX_PRESET], true,
                   [](Rec& r) { Put(As<_ZVK_PRESET_CFG_S>(r, 1).name, "Parking 'B'"); });
    preset.writeOffset = 1 * sizeof(_ZVK_PRESET_CFG_S);
    rows.push_back(preset);

    // Tours: the read fills the table by id; a write adds or replaces one.
    Row tour = R(ZVK_CFG_TOUR, kPtz, 0, 0, _ZVK_PTZ_TOUR_S[ZVK_MAX_TOUR], true,
                 [](Rec& r) { As<_ZVK_PTZ_TOUR_S>(r, 1).points[0].timein_terval = 25; });
    tour.writeOffset = 1 * sizeof(_ZVK_PTZ_TOUR_S);
    // The read leaves a tour's id alone (the array index is the tour
    // number): the caller names the tour it writes.
    tour.beforeWrite = [](Rec& r) { As<_ZVK_PTZ_TOUR_S>(r, 1).id = 1; };
    rows.push_back(tour);
    return rows;
}

#undef R

// Rows print by name in failure messages.
void PrintTo(const Row& row, std::ostream* os)
{
    *os << row.name;
}

std::string RowName(const ::testing::TestParamInfo<Row>& info)
{
    return std::string(info.param.name).substr(std::strlen("ZVK_CFG_"));
}

// The first differing byte of two records, for the failure message.
std::string FirstDifference(const Rec& a, const Rec& b)
{
    for (std::size_t i = 0; i < a.size() && i < b.size(); ++i)
        if (a[i] != b[i])
            return "first difference at byte " + std::to_string(i) + ": " + std::to_string(a[i])
                   + " vs " + std::to_string(b[i]);
    return "equal";
}

class LabModule
{
public:
    explicit LabModule(int index, const char* password = "admin123")
    {
        const QJsonObject c = camera(index);
        const std::string ip = c.value(QLatin1String("ip")).toString().toStdString();
        const auto port = std::uint16_t(c.value(QLatin1String("http_port")).toInt());
        m_result = ZVKNET_OpenModule(NET_MODULE_PARAM, ip.c_str(), port, "admin", password,
                                     nullptr, &m_handle);
    }
    ~LabModule()
    {
        if (m_handle)
            ZVKNET_CloseModule(m_handle);
    }
    LabModule(const LabModule&) = delete;
    LabModule& operator=(const LabModule&) = delete;

    void* handle() const { return m_handle; }
    int result() const { return m_result; }

    // A read into a record zeroed first: reads fill fields, never padding.
    uint32_t get(int32_t type, Rec& record, unsigned long channel, unsigned long id) const
    {
        std::memset(record.data(), 0, record.size());
        return uint32_t(ZVKNET_GetParam(m_handle, _ZVK_CONFIG_TYPE_E(type), record.data(),
                                        channel, id));
    }
    uint32_t set(int32_t type, Rec& record, std::size_t offset, unsigned long channel,
                 unsigned long id) const
    {
        return uint32_t(ZVKNET_SetParam(m_handle, _ZVK_CONFIG_TYPE_E(type),
                                        record.data() + offset, channel, id));
    }

private:
    void* m_handle = nullptr;
    int m_result = -1;
};

class RoundTripType : public ::testing::TestWithParam<Row>
{
};

TEST_P(RoundTripType, ReadWriteReadChange)
{
    const Row& row = GetParam();
    LabModule m(row.camera);
    ASSERT_EQ(m.result(), ZVK_OK);

    if (row.prepare)
        row.prepare();
    Rec first(row.size), again(row.size);
    ASSERT_EQ(m.get(row.type, first, row.channel, row.id), 0u);
    if (!row.mayReadZero)
        EXPECT_NE(first, Rec(row.size, 0)) << "the read filled nothing";
    ASSERT_EQ(m.get(row.type, again, row.channel, row.id), 0u);
    EXPECT_EQ(first, again) << "two reads differ: " << FirstDifference(first, again);
    if (!row.writable)
        return;

    const unsigned long wch = row.writeChannel >= 0 ? row.writeChannel : row.channel;
    const unsigned long wid = row.writeId >= 0 ? row.writeId : row.id;
    Rec write = first;
    if (row.beforeWrite)
        row.beforeWrite(write);
    ASSERT_EQ(m.set(row.type, write, row.writeOffset, wch, wid), 0u);
    ASSERT_EQ(m.get(row.type, again, row.channel, row.id), 0u);
    EXPECT_EQ(first, again) << "the record written back reads otherwise: "
                            << FirstDifference(first, again);

    Rec changed = first;
    row.change(changed);
    ASSERT_NE(changed, first) << "the change changed nothing";
    Rec send = changed;
    if (row.beforeWrite)
        row.beforeWrite(send);
    ASSERT_EQ(m.set(row.type, send, row.writeOffset, wch, wid), 0u);
    ASSERT_EQ(m.get(row.type, again, row.channel, row.id), 0u);
    EXPECT_EQ(changed, again) << "the change did not come back: "
                              << FirstDifference(changed, again);
}

INSTANTIATE_TEST_SUITE_P(RoundTrip, RoundTripType, ::testing::ValuesIn(Rows()), RowName);

// Every type of the codec table has a row here or a test of its own below.
TEST(RoundTripTable, CoversEveryCodecType)
{
    std::set<int32_t> proven;
    for (const Row& r : Rows())
        proven.insert(r.type);
    // Tested on their own below: the clock, the accounts and the write-only
    // perimeter type.
    for (int32_t t : {ZVK_CFG_TIME, ZVK_CFG_USER, ZVK_CFG_PERIMETER_100})
        proven.insert(t);
    std::size_t count = 0;
    const NETSDK::ConfigTypeEntry* all = NETSDK::ConfigTypeEntries(count);
    for (std::size_t i = 0; i < count; ++i) {
        const NETSDK::ConfigTypeEntry* e = all + i;
        EXPECT_TRUE(proven.count(e->type)) << "type " << e->type << " (" << e->codec << ")";
        EXPECT_EQ(NETSDK::FindConfigType(e->type), e);
    }
    for (const Row& r : Rows())
        EXPECT_EQ(NETSDK::CodecRecordSize(r.type), r.size) << r.name;
}

// The row the codec fuzz target runs for a seed whose first byte is the
// selector: the row of that type, else the row at selector modulo the
// table's length.
const NETSDK::ConfigTypeEntry* FuzzedEntry(uint8_t selector)
{
    std::size_t count = 0;
    const NETSDK::ConfigTypeEntry* entries = NETSDK::ConfigTypeEntries(count);
    if (const NETSDK::ConfigTypeEntry* e = NETSDK::FindConfigType(selector))
        return e;
    return entries + selector % count;
}

// The codecs the seeds of the codec fuzz target's corpus run.
std::set<std::string> SeededCodecs()
{
    // The source's name as the compiler saw it: absolute, or (with ccache's
    // base_dir) relative to the build directory the compiler ran in, the
    // parent of this program's folder.
    QString file = QString::fromUtf8(__FILE__);
    if (QFileInfo(file).isRelative())
        file = QDir(QCoreApplication::applicationDirPath() + QStringLiteral("/..")).filePath(file);
    const QString root = file.left(file.lastIndexOf(QStringLiteral("/tests/sdk_lab/")));
    QDir corpus(root + QStringLiteral("/fuzz/corpus/fuzz_sdk_codecs"));
    std::set<std::string> codecs;
    for (const QString& name : corpus.entryList(QDir::Files)) {
        QFile seed(corpus.filePath(name));
        if (!seed.open(QIODevice::ReadOnly))
            continue;
        const QByteArray head = seed.read(2);
        if (head.size() < 2 || uint8_t(head[0]) == 255)
            continue;   // the ability codec
        codecs.insert(FuzzedEntry(uint8_t(head[0]))->codec);
    }
    return codecs;
}

// The codec fuzz target, through its seeds, runs every codec of the table.
TEST(RoundTripTable, FuzzSeedsRunEveryCodec)
{
    std::size_t count = 0;
    const NETSDK::ConfigTypeEntry* entries = NETSDK::ConfigTypeEntries(count);
    const std::set<std::string> seeded = SeededCodecs();
    ASSERT_FALSE(seeded.empty()) << "no corpus found beside " << __FILE__;
    for (std::size_t i = 0; i < count; ++i)
        EXPECT_TRUE(seeded.count(entries[i].codec))
            << entries[i].codec << " (type " << entries[i].type << ") has no seed";
}

class RoundTripLab : public ::testing::Test
{
};

// Numbering as the camera counts: a write numbered from 0 where the camera
// counts from 1 (stream block 0, weekday 0), or out of range (hour system
// 24, authentication 3), is refused and stores nothing; the same write
// numbered as the camera counts comes back.
struct Numbering
{
    const char* name;
    int32_t type;
    int camera;
    std::size_t size;
    unsigned long badId;    // the id of the refused write (and the read after it)
    std::function<void(Rec&)> bad;
    unsigned long goodId;   // the id of the taken write and of the reads
    std::function<void(Rec&)> good;
};

std::vector<Numbering> NumberingRows()
{
    auto video = [](Rec& r) -> _ZVK_VIDEO_CFG_S& { return As<_ZVK_VIDEO_CFG_S>(r); };
    auto day = [](Rec& r, unsigned begin, unsigned end) {
        _ZVK_SEGMENT_S& s = As<_ZVK_MOTION_CFG_S>(r).segment[0];
        s.begin_day = begin;
        s.end_day = end;
        s.begin_hour = 6;
    };
    return {
        {"video stream 0", ZVK_CFG_VIDEO, kNumberingFull, sizeof(_ZVK_VIDEO_CFG_S), 0,
         [video](Rec& r) {
             video(r).venc[0] = video(r).venc[1];   // a form that took block 0 for the main
             video(r).venc[0].bitrate = 1111;
         },
         2, [video](Rec& r) { video(r).venc[2].bitrate = 1111; }},
        {"region stream 0", ZVK_CFG_ROI, kNumberingFull, sizeof(_ZVK_ROI_CFG_S), 0,
         [](Rec& r) { As<_ZVK_ROI_CFG_S>(r).on = 1; },
         2, [](Rec& r) {
             As<_ZVK_ROI_CFG_S>(r).on = 1;
             As<_ZVK_ROI_CFG_S>(r).area[0] = {5, 6, 7, 8};
         }},
        // Stitching is written with stream 0, the camera's own stitching.
        {"stitching beyond the streams", ZVK_CFG_STITCH, kNumberingBasic, sizeof(_ZVK_STITCH_CFG_S), 3,
         [](Rec& r) { As<_ZVK_STITCH_CFG_S>(r).distance = 444; },
         0, [](Rec& r) { As<_ZVK_STITCH_CFG_S>(r).distance = 444; }},
        {"RTP stream 0", ZVK_CFG_RTP, kNumberingFull, sizeof(_ZVK_RTP_CFG_S), 0,
         [](Rec& r) { As<_ZVK_RTP_CFG_S>(r).streamid = 0; },
         0, [](Rec& r) { As<_ZVK_RTP_CFG_S>(r).streamid = 2; }},
        {"segment weekday 0", ZVK_CFG_MOTION, kNumberingFull, sizeof(_ZVK_MOTION_CFG_S), 0,
         [day](Rec& r) { day(r, 0, 0); },
         0, [day](Rec& r) { day(r, 7, 7); }},
        {"segment weekday 8", ZVK_CFG_MOTION, kNumberingFull, sizeof(_ZVK_MOTION_CFG_S), 0,
         [day](Rec& r) { day(r, 1, 8); },
         0, [day](Rec& r) { day(r, 1, 1); }},
        {"daylight saving weekday 0", ZVK_CFG_NTP, kNumberingFull, sizeof(_ZVK_NTP_CFG_S), 0,
         [](Rec& r) { As<_ZVK_NTP_CFG_S>(r).begin.week = 0; },
         0, [](Rec& r) { As<_ZVK_NTP_CFG_S>(r).begin.week = 1; }},
        {"restart weekday 0", ZVK_CFG_REBOOT_SCHEME, kNumberingFull,
         sizeof(_ZVK_REBOOT_SCHEME_CFG_S), 0,
         [](Rec& r) {
             As<_ZVK_REBOOT_SCHEME_CFG_S>(r).everyday = 0;
             As<_ZVK_REBOOT_SCHEME_CFG_S>(r).week = 0;
         },
         0, [](Rec& r) {
             As<_ZVK_REBOOT_SCHEME_CFG_S>(r).everyday = 0;
             As<_ZVK_REBOOT_SCHEME_CFG_S>(r).week = 1;
         }},
        {"hour system 24", ZVK_CFG_OSD, kNumberingFull, sizeof(_ZVK_OSD_CFG_S), 0,
         [](Rec& r) { As<_ZVK_OSD_CFG_S>(r).hoursystem = 24; },
         0, [](Rec& r) { As<_ZVK_OSD_CFG_S>(r).hoursystem = 1; }},
        {"authentication 3", ZVK_CFG_WIFI_STA, kNumberingFull, sizeof(_ZVK_WIFI_STA_MODE_CFG_S), 0,
         [](Rec& r) { As<_ZVK_WIFI_STA_MODE_CFG_S>(r).authtype = 3; },
         0, [](Rec& r) { As<_ZVK_WIFI_STA_MODE_CFG_S>(r).authtype = 1; }},
    };
}

TEST_F(RoundTripLab, NumberingAsTheCameraCounts)
{
    LabModule full(kNumberingFull), basic(kNumberingBasic);
    ASSERT_EQ(full.result(), ZVK_OK);
    ASSERT_EQ(basic.result(), ZVK_OK);
    for (const Numbering& row : NumberingRows()) {
        SCOPED_TRACE(row.name);
        const LabModule& cam = row.camera == kNumberingBasic ? basic : full;
        Rec first(row.size), beforeBad(row.size), again(row.size);
        ASSERT_EQ(cam.get(row.type, first, 0, row.goodId), 0u);
        ASSERT_EQ(cam.get(row.type, beforeBad, 0, row.badId), 0u);

        Rec bad = first;
        row.bad(bad);
        ASSERT_NE(bad, first) << "the bad change changed nothing";
        EXPECT_EQ(cam.set(row.type, bad, 0, 0, row.badId), kParamError);
        ASSERT_EQ(cam.get(row.type, again, 0, row.badId), 0u);
        EXPECT_EQ(again, beforeBad) << "a refused write changed the settings: "
                                    << FirstDifference(again, beforeBad);

        Rec good = first;
        row.good(good);
        ASSERT_NE(good, first) << "the good change changed nothing";
        EXPECT_EQ(cam.set(row.type, good, 0, 0, row.goodId), 0u);
        ASSERT_EQ(cam.get(row.type, again, 0, row.goodId), 0u);
        EXPECT_EQ(again, good) << "the write did not come back: " << FirstDifference(again, good);
    }
}

// The clock runs between a write and the next read, so the time read back
// equals the time written only down to the minute (a written second may
// have ticked on); the weekday is read, never written. The camera speaks
// full years both ways: the year comes back only when the codec adds 1900
// to the stored year when it writes.
TEST_F(RoundTripLab, Time)
{
    LabModule m(kFull);
    ASSERT_EQ(m.result(), ZVK_OK);
    Rec first(sizeof(_ZVK_TIME_S)), again(sizeof(_ZVK_TIME_S));
    ASSERT_EQ(m.get(ZVK_CFG_TIME, first, 0, 0), 0u);
    EXPECT_GE(As<_ZVK_TIME_S>(first).year, 120);
    ASSERT_EQ(m.set(ZVK_CFG_TIME, first, 0, 0, 0), 0u);
    Rec changed = first;
    _ZVK_TIME_S& t = As<_ZVK_TIME_S>(changed);
    t.year = 126;
    t.month = 2;
    t.day = 28;
    t.hour = 23;
    t.minute = 58;
    t.second = 1;
    ASSERT_EQ(m.set(ZVK_CFG_TIME, changed, 0, 0, 0), 0u);
    ASSERT_EQ(m.get(ZVK_CFG_TIME, again, 0, 0), 0u);
    const _ZVK_TIME_S& a = As<_ZVK_TIME_S>(again);
    EXPECT_EQ(a.year, 126);
    EXPECT_EQ(a.month, 2);
    EXPECT_EQ(a.day, 28);
    EXPECT_EQ(a.hour, 23);
    EXPECT_EQ(a.minute, 58);
}

// Accounts: passwords are written as the old and the new one and never read
// back, so the record read back equals the one read before; the new
// password proves itself by a new login.
TEST_F(RoundTripLab, UserPassword)
{
    Rec first(sizeof(_ZVK_USER_CFG_S)), again(sizeof(_ZVK_USER_CFG_S));
    {
        LabModule m(kFull2);
        ASSERT_EQ(m.result(), ZVK_OK);
        ASSERT_EQ(m.get(ZVK_CFG_USER, first, 0, 0), 0u);
        _ZVK_USER_CFG_S& u = As<_ZVK_USER_CFG_S>(first);
        ASSERT_STREQ(u.user[0].name, "admin");
        EXPECT_EQ(u.user[0].oldpwd[0], 0);
        EXPECT_EQ(u.user[0].newpwd[0], 0);

        Rec write = first;
        Put(As<_ZVK_USER_CFG_S>(write).user[0].oldpwd, "admin123");
        Put(As<_ZVK_USER_CFG_S>(write).user[0].newpwd, "Rt&pass'1");
        // A camera answers the logged-in user's own password change with
        // 0x81F98 ("Change of Permissions").
        ASSERT_EQ(m.set(ZVK_CFG_USER, write, 0, 0, 0), 0x81F98u);
        ASSERT_EQ(m.get(ZVK_CFG_USER, again, 0, 0), 0u);
        EXPECT_EQ(first, again) << FirstDifference(first, again);
    }
    {
        LabModule renewed(kFull2, "Rt&pass'1");
        EXPECT_EQ(renewed.result(), ZVK_OK);
        Rec back = first;
        Put(As<_ZVK_USER_CFG_S>(back).user[0].oldpwd, "Rt&pass'1");
        Put(As<_ZVK_USER_CFG_S>(back).user[0].newpwd, "admin123");
        EXPECT_EQ(renewed.set(ZVK_CFG_USER, back, 0, 0, 0), 0x81F98u);
    }
    LabModule original(kFull2);
    EXPECT_EQ(original.result(), ZVK_OK);
}

// Type 100 has no read of its own: it writes the perimeter settings that
// type 101 reads.
TEST_F(RoundTripLab, PerimeterWrittenAs100)
{
    LabModule m(kFull2);
    ASSERT_EQ(m.result(), ZVK_OK);
    Rec first(sizeof(_ZVK_AI_PERIMETER_S)), again(sizeof(_ZVK_AI_PERIMETER_S));
    EXPECT_NE(m.get(ZVK_CFG_PERIMETER_100, first, 0, 0), 0u);
    ASSERT_EQ(m.get(ZVK_CFG_PERIMETER, first, 0, 0), 0u);
    ASSERT_EQ(m.set(ZVK_CFG_PERIMETER_100, first, 0, 0, 0), 0u);
    ASSERT_EQ(m.get(ZVK_CFG_PERIMETER, again, 0, 0), 0u);
    EXPECT_EQ(first, again) << FirstDifference(first, again);
    Rec changed = first;
    As<_ZVK_AI_PERIMETER_S>(changed).leave_interval = 9;
    ASSERT_EQ(m.set(ZVK_CFG_PERIMETER_100, changed, 0, 0, 0), 0u);
    ASSERT_EQ(m.get(ZVK_CFG_PERIMETER, again, 0, 0), 0u);
    EXPECT_EQ(changed, again) << FirstDifference(changed, again);
}

// A schedule is written as its segments in use and read back in document
// order, slot by slot: a switched-off segment disappears and the later ones
// move up a slot. The schedule (the set of segments in use) is what comes
// back, not the slot numbers.
TEST_F(RoundTripLab, SwitchedOffSegmentLeavesTheSchedule)
{
    LabModule m(kFull2);
    ASSERT_EQ(m.result(), ZVK_OK);
    Rec first(sizeof(_ZVK_MOTION_CFG_S)), again(sizeof(_ZVK_MOTION_CFG_S));
    ASSERT_EQ(m.get(ZVK_CFG_MOTION, first, 0, 0), 0u);
    auto inUse = [](const Rec& r) {
        std::vector<std::vector<unsigned char>> out;
        for (const _ZVK_SEGMENT_S& s : reinterpret_cast<const _ZVK_MOTION_CFG_S*>(r.data())->segment)
            if (s.on) {
                const auto* bytes = reinterpret_cast<const unsigned char*>(&s);
                out.emplace_back(bytes, bytes + sizeof s);
            }
        return out;
    };
    std::vector<std::vector<unsigned char>> before = inUse(first);
    ASSERT_GE(before.size(), 4u) << "the factory schedule has a segment a day";
    Rec changed = first;
    As<_ZVK_MOTION_CFG_S>(changed).segment[2].on = 0;
    before.erase(before.begin() + 2);
    ASSERT_EQ(m.set(ZVK_CFG_MOTION, changed, 0, 0, 0), 0u);
    ASSERT_EQ(m.get(ZVK_CFG_MOTION, again, 0, 0), 0u);
    EXPECT_EQ(inUse(again), before);
    EXPECT_EQ(As<_ZVK_MOTION_CFG_S>(again).segment[before.size()].on, 0u);
}

// What a camera reports in its capability list (type 178) agrees with what
// its reads answer: a capability reported 0 reads nothing, one reported 1
// reads settings. The forms offer a page by the capability.
TEST_F(RoundTripLab, CapabilitiesAgreeWithTheReads)
{
    int checked = 0;
    for (int camera : {kFull, kBasic, kPtz, kSingle}) {
        SCOPED_TRACE("camera " + std::to_string(camera));
        LabModule m(camera);
        ASSERT_EQ(m.result(), ZVK_OK);
        Rec caps(sizeof(_ZVK_CAPABILITY_SYS_MODULE_S));
        ASSERT_EQ(m.get(ZVK_CFG_SYS_CAPABILITY, caps, 0, 0), 0u);
        const auto& c = As<_ZVK_CAPABILITY_SYS_MODULE_S>(caps);
        if (!c.valid)
            continue;   // firmware older than the capability list
        ++checked;
        const struct
        {
            int32_t type;
            std::size_t size;
            bool reported;
        } checks[] = {
            {ZVK_CFG_WIFI_AP, sizeof(_ZVK_WIFI_AP_MODE_CFG_S), c.sys_cap_wifi != 0},
            {ZVK_CFG_WIFI_STA, sizeof(_ZVK_WIFI_STA_MODE_CFG_S), c.sys_cap_wifi != 0},
            {ZVK_CFG_STORAGE, sizeof(_ZVK_STORAGE_CFG_S), c.sys_cap_sdcard != 0},
            {ZVK_CFG_STITCH, sizeof(_ZVK_STITCH_CFG_S), c.sys_cap_stitchcfg != 0},
            {ZVK_CFG_PTZ, sizeof(_ZVK_PTZ_CFG_S), c.sys_cap_ptzcfg != 0},
            {ZVK_CFG_DIGIT_PTZ, sizeof(_ZVK_DIGIT_PTZ_CFG_S), c.sys_cap_digitptz != 0},
            {ZVK_CFG_MEARI, sizeof(_ZVK_PLATFORM_MEARI_S), c.sys_cap_meari != 0},
            {ZVK_CFG_HIK, sizeof(_ZVK_PLATFORM_HIK_S), c.sys_cap_hik != 0},
            {ZVK_CFG_RTMP, sizeof(_ZVK_PLATFORM_RTMP_S), c.sys_cap_rtmp != 0},
        };
        for (const auto& k : checks) {
            Rec record(k.size);
            EXPECT_EQ(m.get(k.type, record, 0, 0), k.reported ? 0u : kNotSupported)
                << "type " << k.type;
            EXPECT_EQ(record != Rec(k.size, 0), k.reported) << "type " << k.type;
        }
    }
    EXPECT_GE(checked, 3);
}

// A camera without a feature answers "not supported" to reads and writes:
// a read passes the camera's code on and leaves the record as it was (zero
// here), so nobody takes an untouched record for the camera's settings.
TEST_F(RoundTripLab, FeaturesTheProfileLacks)
{
    struct Lack
    {
        int32_t type;
        int camera;
        std::size_t size;
        uint32_t read;
        bool writable;
    };
    std::vector<Lack> lacks = {
        {ZVK_CFG_MEARI, kFull, sizeof(_ZVK_PLATFORM_MEARI_S), kNotSupported, true},
        {ZVK_CFG_MEARI, kPtz, sizeof(_ZVK_PLATFORM_MEARI_S), kNotSupported, true},
        {ZVK_CFG_STITCH, kFull, sizeof(_ZVK_STITCH_CFG_S), kNotSupported, true},
        {ZVK_CFG_STITCH, kPtz, sizeof(_ZVK_STITCH_CFG_S), kNotSupported, true},
        {ZVK_CFG_UART, kFull, sizeof(_ZVK_UART_CFG_S), kNotSupported, true},
        {ZVK_CFG_UART, kSingle, sizeof(_ZVK_UART_CFG_S), kNotSupported, true},
        {ZVK_CFG_PTZ, kFull, sizeof(_ZVK_PTZ_CFG_S), kNotSupported, true},
        {ZVK_CFG_PTZ_TYPE, kFull, sizeof(_ZVK_PTZ_TYPE_S), kNotSupported, false},
        {ZVK_CFG_PRESET, kBasic, ZVK_MAX_PRESET * sizeof(_ZVK_PRESET_CFG_S), kNotSupported, false},
        {ZVK_CFG_TOUR, kSingle, ZVK_MAX_TOUR * sizeof(_ZVK_PTZ_TOUR_S), kNotSupported, false},
        {ZVK_CFG_TRACK, kBasic, ZVK_MAX_TRACK * sizeof(_TRACK_S), kNotSupported, false},
        {ZVK_CFG_WIFI_AP, kBasic, sizeof(_ZVK_WIFI_AP_MODE_CFG_S), kNotSupported, true},
        {ZVK_CFG_WIFI_STA, kPtz, sizeof(_ZVK_WIFI_STA_MODE_CFG_S), kNotSupported, true},
        {ZVK_CFG_WIFI_SCAN, kBasic, sizeof(_ZVK_WIFI_SCAN), kNotSupported, false},
        {ZVK_CFG_WIFI_AP_CONNECT, kSingle, sizeof(_ZVK_WIFI_AP_CONNECT), kNotSupported, false},
        {ZVK_CFG_DIGIT_PTZ, kPtz, sizeof(_ZVK_DIGIT_PTZ_CFG_S), kNotSupported, true},
        {ZVK_CFG_STORAGE, kSingle, sizeof(_ZVK_STORAGE_CFG_S), kNotSupported, false},
        {ZVK_CFG_FACE_EX, kPtz, sizeof(_ZVK_AI_FACE_S), kNotSupported, true},
    };
    // Every AI type answers "not supported" on the cameras without AI.
    for (int camera : {kBasic, kSingle}) {
        lacks.push_back({ZVK_CFG_PERIMETER, camera, sizeof(_ZVK_AI_PERIMETER_S), kNotSupported, true});
        lacks.push_back({ZVK_CFG_PERIMETER_100, camera, sizeof(_ZVK_AI_PERIMETER_S), 0x80008F01u,
                         true});
        lacks.push_back({ZVK_CFG_LINECROSSING, camera, sizeof(_ZVK_AI_LINE_CROSSING_S),
                         kNotSupported, true});
        lacks.push_back({ZVK_CFG_PERIMETER_INTRUSION, camera,
                         sizeof(_ZVK_AI_PERIMETER_INTRUSION_S), kNotSupported, true});
        lacks.push_back({ZVK_CFG_FACE, camera, sizeof(_ZVK_AI_FACE_S), kNotSupported, true});
        lacks.push_back({ZVK_CFG_FACE_EX, camera, sizeof(_ZVK_AI_FACE_S), kNotSupported, true});
        lacks.push_back({ZVK_CFG_PERIMETER_DEF, camera, sizeof(_ZVK_AI_PERIMETER_S),
                         kNotSupported, false});
        lacks.push_back({ZVK_CFG_LINECROSSING_DEF, camera, sizeof(_ZVK_AI_LINE_CROSSING_S),
                         kNotSupported, false});
        lacks.push_back({ZVK_CFG_PERIMETER_INTRUSION_DEF, camera,
                         sizeof(_ZVK_AI_PERIMETER_INTRUSION_S), kNotSupported, false});
        lacks.push_back({ZVK_CFG_FACE_DEF, camera, sizeof(_ZVK_AI_FACE_S), kNotSupported, false});
        lacks.push_back({ZVK_CFG_AI_WORKING_STATUS, camera, sizeof(_ZVK_AI_MODULE_STATUS_INFO_S),
                         kNotSupported, true});
    }
    LabModule full(kFull), basic(kBasic), ptz(kPtz), single(kSingle);
    for (const LabModule* m : {&full, &basic, &ptz, &single})
        ASSERT_EQ(m->result(), ZVK_OK);
    auto module = [&](int camera) -> const LabModule& {
        return camera == kFull ? full : camera == kBasic ? basic : camera == kPtz ? ptz : single;
    };
    for (const Lack& l : lacks) {
        SCOPED_TRACE("type " + std::to_string(l.type) + " camera " + std::to_string(l.camera));
        const LabModule& m = module(l.camera);
        Rec record(l.size);
        EXPECT_EQ(m.get(l.type, record, 0, 0), l.read);
        EXPECT_EQ(record, Rec(l.size, 0));
        if (l.writable) {
            EXPECT_EQ(m.set(l.type, record, 0, 0, 0), kNotSupported);
        }
    }
}

}  // namespace
