// Configuration records of the media, event, PTZ, wireless and service
// settings of the Vantrel device SDK.
//
// Same rules as sdk/params/zvkparams.h: plain structures that the caller
// allocates (normally zeroed) and passes by pointer together with their
// configuration type; text fields are byte texts that end with a zero inside
// their field unless the field says otherwise; numbers are in the machine's
// byte order; IPv4 addresses are unsigned 32-bit numbers in host order with
// the first dotted part in the most significant byte.
//
// Fields are named after the XML attributes that carry them.
#ifndef VANTREL_SDK_PARAMS_ZVKPARAMS_MEDIA_H
#define VANTREL_SDK_PARAMS_ZVKPARAMS_MEDIA_H

#include "sdk/params/zvkparams.h"

#include <stdint.h>

// ---------------------------------------------------------------------------
// Video, audio and stitching (types 3, 4, 17)

#define ZVK_MAX_VENC 6

// The encoder of one stream.
typedef struct _ZVK_VIDEO_ENC_S
{
    uint32_t maxreso;
    uint8_t qulity;
    uint8_t br_type;               // 1 CBR, 2 VBR
    uint16_t enc_type;             // 1 H.264, 2 MJPEG, 6 H.265
    uint16_t keyinterval;
    uint16_t width;
    uint16_t height;
    uint32_t bitrate;
    uint16_t fr_numerator;
    uint16_t fr_denominator;
    uint8_t bpinterval;
    uint8_t profiles;              // 1 Baseline, 2 Main, 3 High
} _ZVK_VIDEO_ENC_S;

// One channel's video settings; venc is indexed by stream id 0 to 5.
typedef struct _ZVK_VIDEO_CFG_S
{
    uint16_t vi_width;
    uint16_t vi_height;
    uint8_t system;                // 1 PAL, 2 NTSC
    uint8_t rotate;
    uint8_t mirror;
    uint16_t crop_width;
    uint16_t crop_height;
    _ZVK_VIDEO_ENC_S venc[ZVK_MAX_VENC];
} _ZVK_VIDEO_CFG_S;

typedef struct _ZVK_AUDIO_CFG_S
{
    uint8_t on;
    uint8_t input_type;
    uint8_t encode_type;
    uint8_t bit;                   // read only
    uint32_t sample_rate;
    uint8_t capture_volume;
    uint8_t playback_volume;
    uint16_t packet_len;           // read only
    uint8_t channel_num;           // read only
    uint8_t ao_channel_num;        // read only
    uint16_t ao_packet_len;        // read only
    uint32_t aec_intensity;
    uint32_t anr_intensity;        // read only
    uint8_t enable_aec;
    uint8_t enable_anr;            // read only
    uint8_t denoise_level;
} _ZVK_AUDIO_CFG_S;

typedef struct _ZVK_STITCH_CFG_S
{
    uint8_t mode;
    uint32_t distance;
} _ZVK_STITCH_CFG_S;

// ---------------------------------------------------------------------------
// On-screen display, privacy masks and regions of interest (types 5, 7, 8)
// Positions and sizes are whole percentages of the picture.

#define ZVK_MAX_MASK 8
#define ZVK_MAX_ROI 8
#define ZVK_OSD_TEXT_LEN 64

typedef struct _ZVK_OSD_AREA_S
{
    uint8_t on;
    uint8_t bmp;
    uint32_t color;
    uint16_t x;
    uint16_t y;
    uint16_t width;
    uint16_t height;
} _ZVK_OSD_AREA_S;

typedef struct _ZVK_OSD_CFG_S
{
    _ZVK_OSD_AREA_S date;
    _ZVK_OSD_AREA_S title;
    _ZVK_OSD_AREA_S custom1;
    _ZVK_OSD_AREA_S custom2;
    _ZVK_OSD_AREA_S alarm;
    uint32_t date_type;
    char title_text[ZVK_OSD_TEXT_LEN];
    char custom1_text[ZVK_OSD_TEXT_LEN];
    char custom2_text[ZVK_OSD_TEXT_LEN];
    uint32_t font_size;
    uint32_t transparency;
    uint32_t transparencybg;
    uint32_t rotate;
    uint32_t hoursystem;
    uint16_t fontinvertcolorhigh;
    uint16_t fontinvertcolorlow;
} _ZVK_OSD_CFG_S;

// A rectangle in percent of the picture.
typedef struct _ZVK_AREA_S
{
    uint16_t x;
    uint16_t y;
    uint16_t width;
    uint16_t height;
} _ZVK_AREA_S;

// Entry i of area, pan, tilt, zoom and areaflag describe mask i.
typedef struct _ZVK_MASK_CFG_S
{
    uint8_t on;
    _ZVK_AREA_S area[ZVK_MAX_MASK];
    uint16_t pan[ZVK_MAX_MASK];
    uint16_t tilt[ZVK_MAX_MASK];
    uint16_t zoom[ZVK_MAX_MASK];
    uint8_t areaflag[ZVK_MAX_MASK];
} _ZVK_MASK_CFG_S;

typedef struct _ZVK_ROI_CFG_S
{
    uint8_t on;
    _ZVK_AREA_S area[ZVK_MAX_ROI];
} _ZVK_ROI_CFG_S;

// ---------------------------------------------------------------------------
// Image (types 6, 10-14, 53). Exposure, white balance and processing exist
// once per channel and image profile (the id of the request).

typedef struct _ZVK_IMG_CFG_S
{
    uint8_t profile;
    uint8_t icr_mode;
    uint8_t sensitivity;
    uint8_t d2n_threshold;
    uint8_t n2d_threshold;
    uint32_t d2n_sec;
    uint32_t n2d_sec;
    uint8_t light_mode;
    uint8_t ir_bright;
    uint8_t white_bright;
    uint8_t bright_control_mode;
} _ZVK_IMG_CFG_S;

typedef struct _ZVK_AE_CFG_S
{
    uint8_t mode;
    uint8_t meter;
    uint8_t antiflicker;
    uint8_t fixgain_flag;
    uint32_t max_shutter;
    uint32_t fix_shutter;
    uint32_t max_gain;
    uint32_t fix_gain;
    uint8_t flicker_type;
    uint8_t nuc_mode;
    uint8_t blc;
    uint8_t hl;
    uint16_t nuc_interval;
    uint16_t smooth_interval;
    uint32_t fix_again;
    uint32_t fix_dgain;
    uint32_t fix_ispgain;
    uint8_t slow_shutter;
} _ZVK_AE_CFG_S;

typedef struct _ZVK_AWB_CFG_S
{
    uint8_t mode;
    uint8_t rgb;
    uint16_t rgain;
    uint16_t grgain;
    uint16_t gbgain;
    uint16_t bgain;
} _ZVK_AWB_CFG_S;

typedef struct _ZVK_ISP_CFG_S
{
    uint8_t color_mode;
    uint8_t noise;
    uint8_t img_stabilize;
    uint8_t wdr_mode;
    uint8_t brightness;
    uint8_t saturation;
    uint8_t contrast;
    uint8_t sharpness;
    uint8_t auto_iris;
    uint8_t iris_speed;
    uint8_t defog;
    uint8_t gamma_mode;
    uint8_t dis;
    uint8_t ldc;
    uint8_t ldc_strength;
    uint8_t digital_zoom;
    uint8_t wdr_type;
    uint8_t wdr_level;
} _ZVK_ISP_CFG_S;

// ---------------------------------------------------------------------------
// Alarm actions, schedules and voice files (types 50, 51, 55, 171)

#define ZVK_MAX_ACTION 8
#define ZVK_MAX_SCHEME 8
#define ZVK_MAX_VOICE_FILE 12
// Action and schedule names are counted fields: up to 16 bytes, zero-padded
// when shorter and without a terminating zero when all 16 are used. Read
// them with strnlen(name, ZVK_NAME_LEN).
#define ZVK_NAME_LEN 16

// Parameter blocks of an action, chosen by action_type.
typedef struct _ZVK_ACTION_SNAP_S      // 1
{
    uint16_t num;
    uint16_t interval;
    uint8_t snap_streamid;
} _ZVK_ACTION_SNAP_S;

typedef struct _ZVK_ACTION_RECORD_S    // 2
{
    uint32_t streamid;
    uint8_t audio;
    uint8_t timelapse;
    uint16_t prerectime;
    uint8_t timelapse_playfr;
} _ZVK_ACTION_RECORD_S;

typedef struct _ZVK_ACTION_PTZ_S       // 3
{
    uint16_t cmd;
    uint8_t param1;
    uint8_t param2;
} _ZVK_ACTION_PTZ_S;

typedef struct _ZVK_ACTION_DO_S        // 4 (XML child "do")
{
    uint32_t status;
} _ZVK_ACTION_DO_S;

typedef struct _ZVK_ACTION_LIGHT_S     // 6
{
    uint32_t status;
    uint8_t light_frequency;
} _ZVK_ACTION_LIGHT_S;

typedef struct _ZVK_ACTION_VOICE_S     // 7
{
    uint8_t num;
    uint8_t fileid;
    uint16_t interval;
} _ZVK_ACTION_VOICE_S;

// One alarm action; a read fills an array of ZVK_MAX_ACTION, a write sends
// one action whose index is the channel argument.
typedef struct _ZVK_ACTION_S
{
    uint8_t valid;
    char action_name[ZVK_NAME_LEN];  // counted field (see ZVK_NAME_LEN)
    uint8_t action_type;             // 1 snap 2 record 3 PTZ 4 output 5 none 6 light 7 voice
    uint8_t dev_chn;
    uint16_t prepare_second;
    uint32_t action_millisec;
    uint32_t save_type;
    uint8_t ftp_id;
    uint8_t smtp_id;
    uint8_t act_mode;
    union
    {
        _ZVK_ACTION_SNAP_S snap;
        _ZVK_ACTION_RECORD_S record;
        _ZVK_ACTION_PTZ_S ptz;
        _ZVK_ACTION_DO_S alarm_do;
        _ZVK_ACTION_LIGHT_S light;
        _ZVK_ACTION_VOICE_S voice;
    } param;
} _ZVK_ACTION_S;

// One alarm schedule; reads and writes take an array of ZVK_MAX_SCHEME.
typedef struct _ZVK_SCHEME_CFG_S
{
    uint8_t on;
    uint8_t type;
    _ZVK_SEGMENT_S segment[ZVK_MAX_SEGMENT];
    int32_t action[ZVK_MAX_AI_ACTION];
    char name[ZVK_NAME_LEN];         // counted field (see ZVK_NAME_LEN)
} _ZVK_SCHEME_CFG_S;

typedef struct _ZVK_VOICEFILE_S
{
    char name[64];
    uint8_t used;                    // 1 when the entry received a name
} _ZVK_VOICEFILE_S;

typedef struct _ZVK_VOICEFILE_CFG_S
{
    _ZVK_VOICEFILE_S file[ZVK_MAX_VOICE_FILE];
} _ZVK_VOICEFILE_CFG_S;

// ---------------------------------------------------------------------------
// Motion, alarm input and alarm output (types 9, 52, 59)

#define ZVK_MOTION_BLOCK 396

typedef struct _ZVK_MOTION_CFG_S
{
    uint8_t on;
    uint8_t sensitivity;
    uint8_t threshold;
    uint32_t persistent;
    uint8_t block[ZVK_MOTION_BLOCK]; // the detection grid, one byte per cell
    _ZVK_SEGMENT_S segment[ZVK_MAX_SEGMENT];
    int32_t action[ZVK_MAX_AI_ACTION];
} _ZVK_MOTION_CFG_S;

typedef struct _ZVK_DI_CFG_S
{
    uint8_t type;
    uint8_t on;
    _ZVK_SEGMENT_S segment[ZVK_MAX_SEGMENT];
    int32_t action[ZVK_MAX_AI_ACTION];
    uint32_t persistent;
} _ZVK_DI_CFG_S;

typedef struct _ZVK_DO_ALARM_CFG_S
{
    uint8_t type;
} _ZVK_DO_ALARM_CFG_S;

// ---------------------------------------------------------------------------
// PTZ (types 125-128, 136, 190)

#define ZVK_MAX_PRESET 255
#define ZVK_MAX_TOUR 8
#define ZVK_MAX_TOUR_POINT 32
#define ZVK_MAX_TRACK 8

typedef struct _ZVK_PTZ_CFG_S
{
    uint16_t protocol;
    uint16_t address;
    uint8_t uart_no;
    uint8_t watchenable;
    uint8_t watchaction;
    uint8_t watchactiontype;
    uint32_t watchtime;            // seconds (the camera's milliseconds / 1000)
    uint16_t sensortype;
    uint8_t poweractiontype;
    uint8_t poweraction;
    uint32_t powertime;
    uint32_t zoompos;
    uint16_t panpos;
    uint16_t tiltpos;
    uint8_t memoryoperatetype;
    uint8_t memoryoperate;
    uint8_t autotrackenable;
    uint16_t targetlostreturntime;
} _ZVK_PTZ_CFG_S;

// One preset; a read fills an array of ZVK_MAX_PRESET (entry id - 1), a
// write adds one preset.
typedef struct _ZVK_PRESET_CFG_S
{
    char name[32];
    uint8_t chn;
    uint8_t type;
    uint8_t id;                    // 1 to 255; 0: not reported
} _ZVK_PRESET_CFG_S;

typedef struct _ZVK_TOUR_POINT_S
{
    uint8_t used;
    uint8_t preset_index;
    uint16_t timein_terval;
} _ZVK_TOUR_POINT_S;

// One tour; a read fills an array of ZVK_MAX_TOUR (index = tour number), a
// write adds one tour.
typedef struct _ZVK_PTZ_TOUR_S
{
    _ZVK_TOUR_POINT_S points[ZVK_MAX_TOUR_POINT];
    uint8_t id;
    uint8_t valid;
} _ZVK_PTZ_TOUR_S;

// One track; a read fills an array of ZVK_MAX_TRACK.
typedef struct _TRACK_S
{
    uint8_t valid;
    uint16_t timein_terval;
} _TRACK_S;

typedef struct _ZVK_PTZ_TYPE_S
{
    char type_name[32];
} _ZVK_PTZ_TYPE_S;

typedef struct _ZVK_DIGIT_PTZ_CFG_S
{
    uint8_t enable;
    uint8_t multiple;
} _ZVK_DIGIT_PTZ_CFG_S;

// ---------------------------------------------------------------------------
// Wi-Fi and memory card (types 38, 39, 170, 191, 192)

#define ZVK_MAX_WIFI_SCAN 128
#define ZVK_MAX_WIFI_STATION 16

typedef struct _ZVK_WIFI_AP_MODE_CFG_S
{
    uint8_t on;
    uint8_t channel;
    uint8_t connectnum;            // read only
    uint32_t gateway;
    char ssid[64];
    char pwd[64];                  // plain text
} _ZVK_WIFI_AP_MODE_CFG_S;

typedef struct _ZVK_WIFI_STA_MODE_CFG_S
{
    uint8_t on;
    uint8_t authtype;
    uint8_t pairwise;
    uint8_t watchap;
    uint32_t ip;
    uint32_t submask;
    uint32_t gateway;
    uint8_t ipdhcp;
    uint8_t dnsdhcp;
    uint32_t dns1;
    uint32_t dns2;
    char ssid[64];
    char pwd[64];                  // plain text
    uint8_t status;                // read only
} _ZVK_WIFI_STA_MODE_CFG_S;

typedef struct _ZVK_WIFI_SCAN_AP_INFO_S
{
    char ssid[64];
    uint8_t mac[6];
    uint8_t wpatype;
    uint8_t cipher;
    uint32_t channel;
    int32_t strength;
} _ZVK_WIFI_SCAN_AP_INFO_S;

typedef struct _ZVK_WIFI_SCAN
{
    uint32_t count;                // entries stored, at most ZVK_MAX_WIFI_SCAN
    _ZVK_WIFI_SCAN_AP_INFO_S aps[ZVK_MAX_WIFI_SCAN];
} _ZVK_WIFI_SCAN;

typedef struct _ZVK_WIFI_STATION_S
{
    uint32_t ipaddr;
    uint8_t mac[6];
} _ZVK_WIFI_STATION_S;

typedef struct _ZVK_WIFI_AP_CONNECT
{
    uint32_t count;                // entries stored, at most ZVK_MAX_WIFI_STATION
    _ZVK_WIFI_STATION_S stations[ZVK_MAX_WIFI_STATION];
} _ZVK_WIFI_AP_CONNECT;

typedef struct _ZVK_STORAGE_CFG_S
{
    uint32_t total;
    uint32_t free;
    uint32_t formate;
} _ZVK_STORAGE_CFG_S;

// ---------------------------------------------------------------------------
// Network services (types 26, 29, 30, 32, 33, 36, 175, 176, 180, 181)
// Password fields hold the plain password (up to 63 bytes); on the wire it
// travels enciphered (sdk/params/baseparam.h).

#define ZVK_PASSWORD_LEN 64
#define ZVK_MAX_HTTPS_FILE 3

typedef struct _ZVK_DDNS_CFG_S
{
    uint8_t on;
    uint8_t type;
    uint8_t reserved[2];
    char account[64];
    char name[32];
    char pwd[ZVK_PASSWORD_LEN];
    uint16_t port;
    uint32_t times;
} _ZVK_DDNS_CFG_S;

typedef struct _ZVK_FTP_CFG_S
{
    char url[64];
    char user[32];
    char psw[ZVK_PASSWORD_LEN];
    char path[128];
    uint16_t port;
} _ZVK_FTP_CFG_S;

typedef struct _ZVK_SMTP_CFG_S
{
    char hub[64];
    char addr[64];
    char user[32];
    char psw[ZVK_PASSWORD_LEN];
    char recipient_addr[200];
    char title[32];
    uint8_t enable_ssl;
    uint16_t port;
} _ZVK_SMTP_CFG_S;

typedef struct _ZVK_FTP_TEST_INFO_S
{
    uint32_t status;
} _ZVK_FTP_TEST_INFO_S;

typedef struct _ZVK_SMTP_TEST_INFO_S
{
    uint32_t status;
} _ZVK_SMTP_TEST_INFO_S;

// Byte-packed: port follows open directly.
#pragma pack(push, 1)
typedef struct _ZVK_ALARM_CENTER_CFG_S
{
    uint8_t open;
    uint16_t port;
    uint8_t reserved[9];
    char domain[64];
} _ZVK_ALARM_CENTER_CFG_S;
#pragma pack(pop)

typedef struct _ZVK_NAS_CFG_S
{
    char server[64];
    char path[128];
    uint32_t file_system;
} _ZVK_NAS_CFG_S;

typedef struct _ZVK_NAS_INFO_CFG_S
{
    uint32_t total;
    uint32_t free;
} _ZVK_NAS_INFO_CFG_S;

typedef struct _ZVK_HTTPS_CFG_S
{
    char crt_path[64];
    char key_path[64];
    char key_pwd_path[64];
    uint8_t reserved[64];
} _ZVK_HTTPS_CFG_S;

typedef struct _ZVK_HTTPSFILE_S
{
    char name[64];
    uint8_t valid;                 // 1 when the entry received a name
    uint8_t reserved[3];
} _ZVK_HTTPSFILE_S;

typedef struct _ZVK_HTTPSFILE_CFG_S
{
    _ZVK_HTTPSFILE_S file[ZVK_MAX_HTTPS_FILE];
} _ZVK_HTTPSFILE_CFG_S;

#endif
