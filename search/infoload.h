// What the information window reads of one camera, gathered on the camera's
// lane (a job of the window) through the camera object and then shown on the
// GUI thread. Each table's reads run in the window's order and stop at the
// table's first failed read; a detection the camera's cached ability rules
// out is not read at all.
#pragma once

#include "inforules.h"

#include "fennick/deviceobject.h"

#include <QString>

#include <cstring>

class FennickApp;

// One configuration read: whether it was made, its result and its record.
template <_ZVK_CONFIG_TYPE_E T>
struct Reading
{
    bool done = false;
    ZVK_RESULT result = 0;
    zvk::ConfigRecordT<T> record;
    Reading() { std::memset(&record, 0, sizeof record); }
    bool ok() const { return done && result == ZVK_OK; }
    bool failed() const { return done && result != ZVK_OK; }
};

struct InfoSnapshot
{
    // The camera was registered and logged in when the load began.
    bool open = false;
    // The login-time values and the discovery record.
    _ZVK_EVENT_DEVICE_INFO_EX search = {};
    _ZVK_SYS_INFO_S sys = {};
    QString module;
    _ZVK_CAPABILITY_SYS_MODULE_S cap = {};
    int32_t ai[4] = {};   // abilities 300 ai_vg, 301 ai_region, 302 ai_face, 303 ai_pv

    // Network table.
    Reading<ZVK_CFG_ETH> eth;
    Reading<ZVK_CFG_NET> net;
    Reading<ZVK_CFG_NTP> ntp;
    // Media table (channel 0).
    Reading<ZVK_CFG_VIDEO> video;
    // Alarm table.
    Reading<ZVK_CFG_MOTION> motion;
    Reading<ZVK_CFG_ALARM_IO> io;
    Reading<ZVK_CFG_PERIMETER> humanVehicle;
    Reading<ZVK_CFG_LINECROSSING> crossLine;
    Reading<ZVK_CFG_PERIMETER_INTRUSION> perimeter;
    Reading<ZVK_CFG_FACE> face;
    // Platform table.
    Reading<ZVK_CFG_ONVIF> onvif;
    Reading<ZVK_CFG_RTSP> rtsp;
    Reading<ZVK_CFG_RTP> rtp;
    Reading<ZVK_CFG_RTMP> rtmp;
    Reading<ZVK_CFG_MOBILE> mobile;
    Reading<ZVK_CFG_HIK> hik;
    Reading<ZVK_CFG_MEARI> meari;
    // Storage table.
    Reading<ZVK_CFG_STORAGE> storage;
    Reading<ZVK_CFG_SCHEME> scheme;
    Reading<ZVK_CFG_ACTION> action;
    Reading<ZVK_CFG_FTP> ftp;
    Reading<ZVK_CFG_NAS> nas;
    // User-link table.
    Reading<ZVK_CFG_USER_LINK> userLink;
    // Dome table: the PTZ type read and the custom information.
    Reading<ZVK_CFG_PTZ_TYPE> ptzType;
    inforules::Wiper wiper = inforules::Wiper::Unknown;
    bool customRead = false;   // the firmware allowed the download attempt
};

// Reads everything the window shows of the camera of mac.
void LoadInfoSnapshot(InfoSnapshot& out, FennickApp* app, const QString& mac);

// One media read: type 3 for a channel.
struct VideoSnapshot
{
    bool open = false;
    int channel = 0;
    int stream = 1;
    _ZVK_SYS_INFO_S sys = {};
    QString module;
    _ZVK_CAPABILITY_SYS_MODULE_S cap = {};
    Reading<ZVK_CFG_VIDEO> video;
};
void LoadVideoSnapshot(VideoSnapshot& out, FennickApp* app, const QString& mac);

// Custom information of a dome: the firmware gate, type 25, the download of
// ptz_preset.xml (exactly the bytes received) and its parse.
inforules::Wiper ReadWiper(DeviceObject& camera, bool* attempted = nullptr);
