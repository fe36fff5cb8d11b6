// Configuration types, ability queries and configuration records of the
// Vantrel device SDK.
//
// A configuration record is a plain structure that the caller allocates (and
// normally zeroes) and passes by pointer to ZVKNET_GetParam / ZVKNET_SetParam
// together with its configuration type. The SDK never keeps a record. Text
// fields are byte texts that end with a zero inside their field; numbers are
// in the machine's byte order; IPv4 addresses are unsigned 32-bit numbers in
// host order with the first dotted part in the most significant byte.
//
// Fields are named after the XML attributes that carry them.
#ifndef VANTREL_SDK_PARAMS_ZVKPARAMS_H
#define VANTREL_SDK_PARAMS_ZVKPARAMS_H

#include "sdk/zvknet.h"

#include <stdint.h>

// ---------------------------------------------------------------------------
// Configuration types (the values of ZVKNET_GetParam / ZVKNET_SetParam).
// Values that share a record also share its codec; some also share the
// camera's paths and differ only in the value the caller passes.

ZVK_ENUM(_ZVK_CONFIG_TYPE_E, int32_t)
{
    ZVK_CFG_SYSINFO = 0,                   // _ZVK_SYS_INFO_S (read only)
    ZVK_CFG_DEVICEINFO = 1,                // _ZVK_DEVICE_S
    ZVK_CFG_TIME = 2,                      // _ZVK_TIME_S
    ZVK_CFG_VIDEO = 3,
    ZVK_CFG_AUDIO = 4,
    ZVK_CFG_OSD = 5,
    ZVK_CFG_IMG = 6,
    ZVK_CFG_MASK = 7,
    ZVK_CFG_ROI = 8,
    ZVK_CFG_MOTION = 9,
    ZVK_CFG_AWB = 10,
    ZVK_CFG_AWB_11 = 11,
    ZVK_CFG_AE = 12,
    ZVK_CFG_ISP_13 = 13,
    ZVK_CFG_ISP = 14,
    ZVK_CFG_STITCH = 17,
    ZVK_CFG_NET = 25,                      // _ZVK_NET_CFG_S
    ZVK_CFG_DDNS = 26,
    ZVK_CFG_ETH = 27,                      // _ZVK_ETH_CFG_S
    ZVK_CFG_NTP = 28,                      // _ZVK_NTP_CFG_S
    ZVK_CFG_FTP = 29,
    ZVK_CFG_SMTP = 30,
    ZVK_CFG_UART = 31,                     // _ZVK_UART_CFG_S
    ZVK_CFG_ALARM_CENTER = 32,
    ZVK_CFG_NAS = 33,
    ZVK_CFG_OEM_ETH = 35,                  // _ZVK_OEM_ETH_CFG_S
    ZVK_CFG_HTTPS = 36,
    ZVK_CFG_IPFILTER = 37,                 // _ZVK_IPFILTER_CFG_S
    ZVK_CFG_WIFI_AP = 38,
    ZVK_CFG_WIFI_STA = 39,
    ZVK_CFG_ACTION = 50,
    ZVK_CFG_SCHEME = 51,
    ZVK_CFG_ALARM_IO = 52,
    ZVK_CFG_AWB_53 = 53,
    ZVK_CFG_USER = 54,                     // _ZVK_USER_CFG_S
    ZVK_CFG_SCHEME_55 = 55,
    ZVK_CFG_ALARM_DO = 59,
    ZVK_CFG_REBOOT_SCHEME = 60,            // _ZVK_REBOOT_SCHEME_CFG_S
    ZVK_CFG_ONVIF = 75,                    // _ZVK_PLATFORM_ONVIF_S
    ZVK_CFG_RTSP = 76,                     // _ZVK_RTSP_CFG_S
    ZVK_CFG_RTP = 78,                      // _ZVK_RTP_CFG_S
    ZVK_CFG_MOBILE = 79,                   // _ZVK_PLATFORM_MOBILE_S
    ZVK_CFG_RTMP = 80,                     // _ZVK_PLATFORM_RTMP_S
    ZVK_CFG_HIK = 81,                      // _ZVK_PLATFORM_HIK_S
    ZVK_CFG_MEARI = 82,                    // _ZVK_PLATFORM_MEARI_S
    ZVK_CFG_PERIMETER_100 = 100,           // _ZVK_AI_PERIMETER_S (write, export)
    ZVK_CFG_PERIMETER = 101,               // _ZVK_AI_PERIMETER_S
    ZVK_CFG_LINECROSSING = 102,            // _ZVK_AI_LINE_CROSSING_S
    ZVK_CFG_RESERVED_103 = 103,
    ZVK_CFG_RESERVED_104 = 104,
    ZVK_CFG_PERIMETER_INTRUSION = 105,     // _ZVK_AI_PERIMETER_INTRUSION_S
    ZVK_CFG_FACE = 106,                    // _ZVK_AI_FACE_S
    ZVK_CFG_PTZ = 125,
    ZVK_CFG_PRESET = 126,
    ZVK_CFG_TOUR = 127,
    ZVK_CFG_TRACK = 128,
    ZVK_CFG_RESERVED_135 = 135,
    ZVK_CFG_DIGIT_PTZ = 136,
    ZVK_CFG_STORAGE = 170,
    ZVK_CFG_VOICE_FILE = 171,
    ZVK_CFG_ONVIFEX = 172,                 // _ZVK_ONVIFEX_CFG_S
    ZVK_CFG_MOBILE_CUID = 173,             // _ZVK_MOBILE_CUID_CFG_S (read only)
    ZVK_CFG_SYSMODULE = 174,               // _ZVK_SYSMODULE_INFO_S (read only)
    ZVK_CFG_FTP_TEST = 175,
    ZVK_CFG_SMTP_TEST = 176,
    ZVK_CFG_RESOURCE_MONITOR = 177,        // _ZVK_RESOURCE_MONITOR_INFO_S (read only)
    ZVK_CFG_SYS_CAPABILITY = 178,          // _ZVK_CAPABILITY_SYS_MODULE_S (read only)
    ZVK_CFG_USER_LINK = 179,               // _ZVK_USER_LINK_S (read only)
    ZVK_CFG_HTTPS_FILE = 180,
    ZVK_CFG_NAS_INFO = 181,
    ZVK_CFG_FACE_EX = 182,                 // _ZVK_AI_FACE_S
    ZVK_CFG_PERIMETER_DEF = 183,           // _ZVK_AI_PERIMETER_S (read only)
    ZVK_CFG_LINECROSSING_DEF = 184,        // _ZVK_AI_LINE_CROSSING_S (read only)
    ZVK_CFG_PERIMETER_INTRUSION_DEF = 185, // _ZVK_AI_PERIMETER_INTRUSION_S (read only)
    ZVK_CFG_FACE_DEF = 186,                // _ZVK_AI_FACE_S (read only)
    ZVK_CFG_AI_WORKING_STATUS = 187,       // _ZVK_AI_MODULE_STATUS_INFO_S
    ZVK_CFG_AI_AREA_RULE_NUM = 188,        // _ZVK_AI_AREA_RULE_NUM_S (read only)
    ZVK_CFG_OEM_FILES = 189,               // _ZVK_OEMFILES_CFG_S (read only)
    ZVK_CFG_PTZ_TYPE = 190,
    ZVK_CFG_WIFI_AP_CONNECT = 191,
    ZVK_CFG_WIFI_SCAN = 192
};

// ---------------------------------------------------------------------------
// Ability queries (ZVKNET_GetCapability)

// One code per ability; the camera knows each by a name (AbilityName in
// sdk/params/paramability.h).
ZVK_ENUM(_ZVK_CAPABILITY_TYPE_E, uint16_t)
{
    ZVK_CAP_VI = 1,
    ZVK_CAP_VENC = 2,
    ZVK_CAP_RES = 3,
    ZVK_CAP_SAMPLE = 4,
    ZVK_CAP_AWB = 5,
    ZVK_CAP_AE = 6,
    ZVK_CAP_AENC = 7,
    ZVK_CAP_ADEC = 8,
    ZVK_CAP_AIN = 9,
    ZVK_CAP_SHUTTER = 10,
    ZVK_CAP_PHOTOMETRY = 11,
    ZVK_CAP_COLOR = 12,
    ZVK_CAP_WDR = 13,
    ZVK_CAP_HDR = 14,
    ZVK_CAP_BLC = 15,
    ZVK_CAP_STABILIZE = 16,
    ZVK_CAP_NUC_MODE = 17,
    ZVK_CAP_SLOW_SHUTTER = 18,
    ZVK_CAP_GAMMA = 19,
    ZVK_CAP_IMG_PROFILE = 20,
    ZVK_CAP_ICR_MODE = 21,
    ZVK_CAP_IRIS_MODE = 22,
    ZVK_CAP_DIS = 23,
    ZVK_CAP_LDC = 24,
    ZVK_CAP_DIGITAL_ZOOM = 25,
    ZVK_CAP_AF = 26,
    ZVK_CAP_WDR_TYPE = 27,
    ZVK_CAP_IR_BRIGHT_ENABLE = 28,
    ZVK_CAP_HNR_MODE = 29,
    ZVK_CAP_VBITRATE = 100,
    ZVK_CAP_FRAMERATE = 101,
    ZVK_CAP_GOV = 102,
    ZVK_CAP_QUALITY = 103,
    ZVK_CAP_GAIN = 104,
    ZVK_CAP_SATURATION = 105,
    ZVK_CAP_CONTRAST = 106,
    ZVK_CAP_BRIGHTNESS = 107,
    ZVK_CAP_SHARPNESS = 108,
    ZVK_CAP_NR = 109,
    ZVK_CAP_DEFOG = 110,
    ZVK_CAP_HUE = 111,
    ZVK_CAP_IR_BRIGHTNESS = 112,
    ZVK_CAP_WHITE_BRIGHTNESS = 113,
    ZVK_CAP_RECOMMEND_VBITRATE = 115,
    ZVK_CAP_MAX_RES = 200,
    ZVK_CAP_MAX_PRESET = 201,
    ZVK_CAP_MAX_SCAN = 202,
    ZVK_CAP_MAX_TOUR = 203,
    ZVK_CAP_MAX_TRACK = 204,
    ZVK_CAP_MAX_GROUP = 205,
    ZVK_CAP_MAX_MASK = 206,
    ZVK_CAP_MIN_AI_FACE_PIXEL = 213,
    ZVK_CAP_MAX_AI_FACE_PIXEL = 214,
    ZVK_CAP_IMG_AE_FLICKER = 215,
    ZVK_CAP_AI_VG = 300,
    ZVK_CAP_AI_REGION = 301,
    ZVK_CAP_AI_FACE = 302,
    ZVK_CAP_AI_PV = 303,
    ZVK_CAP_AI_FACE_RECOGNITION = 304,
    ZVK_CAP_AI_PET = 305
};

// Request head of an ability query: up to 32 codes (0 marks an empty slot,
// anywhere), the camera channel and the stream. The stream also selects the
// resolution and bit-rate lists of that stream and the colour list of that
// image profile.
struct _ZVK_CAPABILITY_HEAD_S
{
    uint16_t type[32];   // _ZVK_CAPABILITY_TYPE_E codes
    uint8_t channel;
    uint8_t stream;
};

// The result of an ability query is a byte buffer of ability blocks packed
// without gaps, one per handled code in slot order: a uint32_t count n, then
// n entries of the ability's kind. Entries are not aligned: copy them out.

// A value of a list (unsigned) or a single value (signed).
typedef struct _ZVK_FIXED_S
{
    int32_t value;
} _ZVK_FIXED_S;

typedef struct _ZVK_RANGE_S
{
    uint32_t min;
    uint32_t max;
} _ZVK_RANGE_S;

typedef struct _ZVK_RES_ABILITY_S
{
    uint16_t width;
    uint16_t height;
} _ZVK_RES_ABILITY_S;

// Input resolution; bytes 4-11 are left as the caller prepared them.
typedef struct _ZVK_VI_ABILITY_S
{
    uint16_t width;
    uint16_t height;
    uint8_t reserved[8];
} _ZVK_VI_ABILITY_S;

// Encoder; a bit-rate type or profile byte of 0xFF marks a free position.
typedef struct _ZVK_VENC_ABILITY_S
{
    uint16_t encodetype;
    uint8_t reserved[2];
    uint8_t bitratetype[6];
    uint8_t profile[4];
} _ZVK_VENC_ABILITY_S;

// ---------------------------------------------------------------------------
// Shared parts of the alarm and detection records

// One weekly time segment: two 32-bit words of bit fields, numbered from the
// least significant bit. Days run from Monday = 1 to Sunday = 7.
typedef struct _ZVK_SEGMENT_S
{
    uint32_t on : 1;               // word 1, bit 0
    uint32_t begin_day : 5;        // bits 1-5
    uint32_t begin_hour : 5;       // bits 6-10
    uint32_t begin_minute : 6;     // bits 11-16
    uint32_t begin_second : 6;     // bits 17-22
    uint32_t begin_millisec : 9;   // bits 23-31
    uint32_t end_day : 5;          // word 2, bits 0-4
    uint32_t end_hour : 5;         // bits 5-9
    uint32_t end_minute : 6;       // bits 10-15
    uint32_t end_second : 6;       // bits 16-21
    uint32_t end_millisec : 9;     // bits 22-30
    uint32_t type : 1;             // bit 31
} _ZVK_SEGMENT_S;

// A target size limit.
typedef struct _ZVK_DETECT_SIZE_S
{
    int32_t w;
    int32_t h;
} _ZVK_DETECT_SIZE_S;

// A point of a detection area or line, in percent of the picture; -1 unset.
typedef struct _ZVK_AI_POINT_S
{
    int32_t x;
    int32_t y;
} _ZVK_AI_POINT_S;

#define ZVK_MAX_SEGMENT 28
#define ZVK_MAX_AI_ACTION 8
#define ZVK_MAX_AI_AREA 8
#define ZVK_MAX_AI_POINT 8

// ---------------------------------------------------------------------------
// Face detection (types 106, 182, 186)

typedef struct _ZVK_AI_FACE_RULE_S
{
    uint8_t enable;
    uint8_t sensitivity;
    uint16_t min_face_pixel;
    uint16_t max_face_pixel;
    _ZVK_AI_POINT_S point[ZVK_MAX_AI_POINT];
} _ZVK_AI_FACE_RULE_S;

typedef struct _ZVK_AI_FACE_S
{
    uint8_t on;
    uint8_t drawline_flag;
    uint8_t draw_video_osd;
    uint8_t leave_interval;
    uint8_t capture_picture;
    uint8_t draw_face_info;
    uint8_t rect_osd_flicker_mode;
    float score;                   // percent: the camera's value times 100
    uint8_t open_snap_mode;
    uint8_t snap_mode;
    uint8_t snap_num;
    uint8_t max_face_num;
    uint32_t periodic_interval;    // seconds (the camera's milliseconds / 1000)
    uint32_t speed_duration;
    _ZVK_SEGMENT_S segment[ZVK_MAX_SEGMENT];
    int32_t action[ZVK_MAX_AI_ACTION];
    _ZVK_AI_FACE_RULE_S polygon[ZVK_MAX_AI_AREA];
} _ZVK_AI_FACE_S;

// ---------------------------------------------------------------------------
// Cross-line and perimeter detections (types 100-102, 105, 183-185)

typedef struct _ZVK_CROSSING_LINE_S
{
    uint8_t enable;
    uint8_t percentage;
    uint8_t double_direct;
    uint8_t sensitivity;
    uint8_t priority;
    uint8_t time_threshold;
    uint32_t forbidden_direct;
    uint32_t detect_type;
    _ZVK_AI_POINT_S start_point;
    _ZVK_AI_POINT_S end_point;
} _ZVK_CROSSING_LINE_S;

typedef struct _ZVK_AI_LINE_CROSSING_S
{
    uint8_t on;
    uint8_t drawline_flag;
    uint8_t draw_video_osd;
    uint8_t leave_interval;
    float score;
    _ZVK_DETECT_SIZE_S max_motor_vehicle_size;
    _ZVK_DETECT_SIZE_S min_motor_vehicle_size;
    _ZVK_DETECT_SIZE_S max_nonmotor_vehicle_size;
    _ZVK_DETECT_SIZE_S min_nonmotorvehicle_size;
    _ZVK_DETECT_SIZE_S max_human_body_size;
    _ZVK_DETECT_SIZE_S min_human_body_size;
    uint8_t rect_osd_flicker_mode;
    _ZVK_SEGMENT_S segment[ZVK_MAX_SEGMENT];
    int32_t action[ZVK_MAX_AI_ACTION];
    _ZVK_CROSSING_LINE_S line[ZVK_MAX_AI_AREA];
} _ZVK_AI_LINE_CROSSING_S;

typedef struct _ZVK_AI_POLYGON_S
{
    _ZVK_AI_POINT_S point[ZVK_MAX_AI_POINT];
} _ZVK_AI_POLYGON_S;

typedef struct _ZVK_AI_PERIMETER_S
{
    uint8_t on;
    uint8_t drawline_flag;
    uint8_t sensitivity;
    uint8_t leave_interval;
    uint32_t detect_type;
    float score;
    uint8_t rect_osd_flicker_mode;
    uint8_t draw_video_osd;
    _ZVK_SEGMENT_S segment[ZVK_MAX_SEGMENT];
    int32_t action[ZVK_MAX_AI_ACTION];
    _ZVK_AI_POLYGON_S polygon[ZVK_MAX_AI_AREA];
} _ZVK_AI_PERIMETER_S;

typedef struct _ZVK_AI_INTRUSION_AREA_S
{
    uint8_t enable;
    uint8_t percentage;
    uint8_t direct;
    uint8_t sensitivity;
    uint8_t priority;
    uint8_t time_threshold;
    uint32_t detect_type;
    _ZVK_AI_POINT_S point[ZVK_MAX_AI_POINT];
} _ZVK_AI_INTRUSION_AREA_S;

typedef struct _ZVK_AI_PERIMETER_INTRUSION_S
{
    uint8_t on;
    uint8_t drawline_flag;
    uint8_t draw_video_osd;
    uint8_t leave_interval;
    float score;
    _ZVK_DETECT_SIZE_S max_motor_vehicle_size;
    _ZVK_DETECT_SIZE_S min_motor_vehicle_size;
    _ZVK_DETECT_SIZE_S max_nonmotor_vehicle_size;
    _ZVK_DETECT_SIZE_S min_nonmotorvehicle_size;
    _ZVK_DETECT_SIZE_S max_human_body_size;
    _ZVK_DETECT_SIZE_S min_human_body_size;
    uint8_t rect_osd_flicker_mode;
    _ZVK_SEGMENT_S segment[ZVK_MAX_SEGMENT];
    int32_t action[ZVK_MAX_AI_ACTION];
    _ZVK_AI_INTRUSION_AREA_S polygon[ZVK_MAX_AI_AREA];
} _ZVK_AI_PERIMETER_INTRUSION_S;

// ---------------------------------------------------------------------------
// AI rule counts (type 188) and working state (type 187)

typedef struct _ZVK_AI_AREA_RULE_NUM_S
{
    uint32_t max_ai_pv_rule;       // human and vehicle detection
    uint32_t max_ai_vg_rule;       // line crossing
    uint32_t max_ai_region_rule;   // perimeter protection
    uint32_t max_ai_face_rule;     // face detection
} _ZVK_AI_AREA_RULE_NUM_S;

typedef struct _ZVK_AI_MODULE_STATUS_INFO_S
{
    uint32_t ai_pv;
    uint32_t ai_vg;
    uint32_t ai_region;
    uint32_t ai_face;
} _ZVK_AI_MODULE_STATUS_INFO_S;

// ---------------------------------------------------------------------------
// System information and capabilities (types 0, 1, 174, 177, 178)

typedef struct _ZVK_SYS_INFO_S
{
    char id[16];
    char machinetype[24];
    char serial[24];
    uint8_t channelnum;
    uint8_t streamnum;
    uint8_t alarmin;
    uint8_t alarmout;
    uint8_t rs232;
    uint8_t rs485;
    uint8_t enable_ain;
    uint8_t enable_talk;
    uint8_t disknum;
    uint8_t language;
    uint8_t hardflip;
    uint8_t lenstype;
    uint16_t sensortype;
    uint16_t facetype;
    uint32_t externaltype;
    uint32_t odm;
    uint8_t hwplatform;
    uint8_t hwplatform_child;
    uint8_t hardware_version;
    uint8_t video_offline_mode;
    uint32_t language_list;
    uint8_t inner_vi;
    uint8_t wifi;
} _ZVK_SYS_INFO_S;

typedef struct _ZVK_SYSMODULE_INFO_S
{
    char machine_type[64];
} _ZVK_SYSMODULE_INFO_S;

typedef struct _ZVK_DEVICE_S
{
    char name[32];                 // the only field written
    uint8_t mac_addr[6];
    uint32_t ip;
    uint32_t submask;
    uint32_t gateway;
    uint16_t listen_port;
    uint16_t http_port;
    uint16_t update_port;
    char id[16];
    char version[48];
    char serial[24];
} _ZVK_DEVICE_S;

typedef struct _ZVK_CAPABILITY_SYS_MODULE_S
{
    uint8_t sys_cap_rotate;
    uint8_t sys_cap_mirror;
    uint8_t sys_cap_vmotion;
    uint8_t sys_cap_vilost;
    uint8_t sys_cap_netbroken;
    uint8_t sys_cap_sensorcrop;
    uint8_t sys_cap_triggeract;
    uint8_t sys_cap_ipv6;
    uint8_t sys_cap_pppoe;
    uint8_t sys_cap_ddns;
    uint8_t sys_cap_rtp;
    uint8_t sys_cap_8021x;
    uint8_t sys_cap_upnp;
    uint8_t sys_cap_qos;
    uint8_t sys_cap_ip_filter;
    uint8_t sys_cap_wifi;
    uint8_t sys_cap_bluetooth;
    uint8_t sys_cap_gps;
    uint8_t sys_cap_wiegand;
    uint8_t sys_cap_vpn;
    uint8_t sys_cap_security;
    uint8_t sys_cap_ftp;
    uint8_t sys_cap_nas;
    uint8_t sys_cap_smtp;
    uint8_t sys_cap_snmp;
    uint8_t sys_cap_rtsp;
    uint8_t sys_cap_rtmp;
    uint8_t sys_cap_ntp;
    uint8_t sys_cap_https;
    uint8_t sys_cap_meari;
    uint8_t sys_cap_hik;
    uint8_t sys_cap_gb28181;
    uint8_t sys_cap_gb1400;
    uint8_t sys_cap_onvif;
    uint8_t sys_cap_mobile;
    uint8_t sys_cap_mqtt;
    uint8_t sys_cap_stitchcfg;
    uint8_t valid;                 // 1 once a reply carried sys_cap_rotate
    int32_t sys_cap_ptzcfg;
    int32_t sys_cap_sdcard;
    int32_t sys_cap_audioaec;
    int32_t sys_cap_video_pal_ntsc;
    int32_t sys_cap_shutterlist_extend;
    int32_t sys_cap_denoise_level_num;
    int32_t sys_cap_digitptz;
    int32_t sys_cap_digitptz_level_num;
    int32_t sys_cap_webtype;
    int32_t sys_cap_wdr_level;
    int32_t sys_cap_stitch_distance_min;
    int32_t sys_cap_stitch_distance_max;
} _ZVK_CAPABILITY_SYS_MODULE_S;

typedef struct _ZVK_RESOURCE_MONITOR_INFO_S
{
    float cpu_occupy;
    int32_t mem_free;
} _ZVK_RESOURCE_MONITOR_INFO_S;

// ---------------------------------------------------------------------------
// Time, NTP and maintenance (types 2, 28, 60)

typedef struct _ZVK_TIME_S
{
    uint8_t year;                  // the year less 1900 (2024 is 124)
    uint8_t month;
    uint8_t day;
    uint8_t week;                  // read, never written
    uint8_t hour;
    uint8_t minute;
    uint16_t second : 6;
    uint16_t reserved : 10;        // kept by reads, never written
} _ZVK_TIME_S;

typedef struct _ZVK_SUMMER_TIME_S
{
    uint8_t month;
    uint8_t week_index;
    uint8_t week;
    uint8_t hour;
    uint8_t minute;
} _ZVK_SUMMER_TIME_S;

typedef struct _ZVK_NTP_CFG_S
{
    uint8_t on;
    uint8_t clientindex;
    uint8_t summer_on;
    uint8_t reftime;
    float timezone;                // hours from UTC
    char server[64];
    _ZVK_SUMMER_TIME_S begin;
    _ZVK_SUMMER_TIME_S end;
    uint16_t advancetime;
    uint16_t ntpport;
} _ZVK_NTP_CFG_S;

typedef struct _ZVK_REBOOT_SCHEME_CFG_S
{
    uint8_t on;
    uint8_t everyday;
    uint8_t reserved[2];
    uint8_t week;
    uint8_t hour;
    uint8_t minute;
    uint8_t second;
} _ZVK_REBOOT_SCHEME_CFG_S;

// ---------------------------------------------------------------------------
// Accounts, connection counts and OEM files (types 54, 179, 189)

#define ZVK_MAX_USER 8

// A password change (write) uses entry 0: name, current password in oldpwd
// and the new one in newpwd.
typedef struct _ZVK_USER_INFO_S
{
    char name[32];
    char newpwd[64];               // written only
    uint8_t groupid;
    uint8_t used;
    char oldpwd[66];               // written only
} _ZVK_USER_INFO_S;

typedef struct _ZVK_USER_CFG_S
{
    _ZVK_USER_INFO_S user[ZVK_MAX_USER];
} _ZVK_USER_CFG_S;

typedef struct _ZVK_USER_LINK_S
{
    uint8_t rtmplink;
    uint8_t rtsplink;
    uint8_t netsdklink;
    uint8_t h5link;
    uint8_t mearilink;
    uint8_t valid;                 // 1 when the reply carried rtmplink
} _ZVK_USER_LINK_S;

#define ZVK_MAX_OEM_FILE 128

typedef struct _ZVK_OEMFILE_S
{
    char name[64];                 // empty: free slot
} _ZVK_OEMFILE_S;

typedef struct _ZVK_OEMFILES_CFG_S
{
    _ZVK_OEMFILE_S file[ZVK_MAX_OEM_FILE];
} _ZVK_OEMFILES_CFG_S;

// ---------------------------------------------------------------------------
// Wired network (types 25, 27, 31, 35, 37)

typedef struct _ZVK_NET_CFG_S
{
    uint16_t listen;
    uint16_t http;
    uint8_t reserved1[4];
    uint16_t multicast_port;       // read only
    uint16_t update;
    uint8_t reserved2[8];
    uint8_t broken_detect;         // read only
    uint16_t multicast_ttl;
    uint16_t oldlisten;            // read only
    uint16_t https;
    uint32_t broken_ip;            // read only
} _ZVK_NET_CFG_S;

typedef struct _ZVK_ETH_CFG_S
{
    uint32_t ip;
    uint32_t submask;
    uint32_t gateway;
    uint8_t reserved1[6];
    uint8_t ondhcp;
    uint8_t dns_ondhcp;
    uint8_t reserved2[4];
    uint32_t dns1;
    uint32_t dns2;
    char ip6[48];
    char submask6[48];
    char gateway6[48];
    uint8_t dhcp_mode;
    uint16_t dhcp_fixed_time;
    char hostname[32];
} _ZVK_ETH_CFG_S;

typedef struct _ZVK_OEM_ETH_CFG_S
{
    uint8_t mac[6];
} _ZVK_OEM_ETH_CFG_S;

#define ZVK_MAX_IPFILTER 8

typedef struct _ZVK_IPFILTER_ENTRY_S
{
    char ipaddr[64];
} _ZVK_IPFILTER_ENTRY_S;

typedef struct _ZVK_IPFILTER_CFG_S
{
    uint8_t open;
    uint8_t type;
    uint8_t reserved[2];
    _ZVK_IPFILTER_ENTRY_S filter[ZVK_MAX_IPFILTER];
} _ZVK_IPFILTER_CFG_S;

typedef struct _ZVK_UART_CFG_S
{
    uint32_t buadrate;
    uint8_t databit;
    uint8_t stopbit;
    uint8_t parity;
    uint8_t flowctrl;
    char devname[64];
    uint8_t gpio;
    uint8_t useptz;
} _ZVK_UART_CFG_S;

// ---------------------------------------------------------------------------
// Streaming and platforms (types 75, 76, 78-82, 172, 173)

typedef struct _ZVK_PLATFORM_ONVIF_S
{
    uint8_t on;
    uint8_t enabletalk;
    uint8_t synctime;
    uint8_t syncparam;
    uint8_t reserved[2];
    uint8_t enablemeta;
    uint8_t authorized;
    char companyname[32];
    char hostname[32];
    char location[48];
    uint32_t wlanip;
    uint8_t compatiblemode;
} _ZVK_PLATFORM_ONVIF_S;

typedef struct _ZVK_ONVIFEX_CFG_S
{
    char manufacturer[32];
    char hardware_name[32];
    char hardware_id[32];
    char firmware[48];             // read, never written
} _ZVK_ONVIFEX_CFG_S;

typedef struct _ZVK_RTSP_CFG_S
{
    uint8_t authorized;
    uint16_t port;
    char videoflag[32];
    char audioflag[32];
    char audiobackflag[32];
    uint16_t mtu;
    uint16_t rtspsport;
} _ZVK_RTSP_CFG_S;

typedef struct _ZVK_RTP_CFG_S
{
    uint8_t enable;
    uint8_t streamid;
    uint16_t rtpport;
    char url[64];
    uint16_t mtu;
} _ZVK_RTP_CFG_S;

#define ZVK_MAX_RTMP_CHANNEL 32
#define ZVK_MAX_RTMP_STREAM 6

// One push address "rtmp://server:port/application/streamid".
typedef struct _ZVK_RTMP_URL_S
{
    char url[256];
    uint8_t reserved[24];
} _ZVK_RTMP_URL_S;

typedef struct _ZVK_PLATFORM_RTMP_S
{
    uint8_t on;
    uint8_t reserved[63];
    _ZVK_RTMP_URL_S url[ZVK_MAX_RTMP_CHANNEL][ZVK_MAX_RTMP_STREAM];
} _ZVK_PLATFORM_RTMP_S;

typedef struct _ZVK_PLATFORM_MOBILE_S
{
    uint8_t on;
    uint8_t sendalarm;             // read only
    uint8_t reserved[2];
    char cuid[64];                 // read only
} _ZVK_PLATFORM_MOBILE_S;

typedef struct _ZVK_MOBILE_CUID_CFG_S
{
    char cuid[256];
} _ZVK_MOBILE_CUID_CFG_S;

typedef struct _ZVK_PLATFORM_HIK_S
{
    uint8_t on;
    uint8_t authorized;
    uint16_t port;
    uint8_t reserved[2];
    uint16_t dataport;
} _ZVK_PLATFORM_HIK_S;

typedef struct _ZVK_PLATFORM_MEARI_S
{
    uint8_t on;
    uint8_t authorized;
    uint16_t port;
} _ZVK_PLATFORM_MEARI_S;

#endif
