// The value rules of the information window: how what a camera reports
// becomes the text of a cell. Pure functions of the camera's records, so the
// window and the tests share them.
//
// Texts that the window translates are returned as their source texts (the
// translation context is kInfoContext); the chip, sensor, encoder and
// bit-rate names are model names and are shown as they are.
#pragma once

#include "sdk/params/zvkparams.h"
#include "sdk/params/zvkparams_media.h"

#include <QByteArray>
#include <QString>
#include <QVector>

#include <cstddef>

namespace inforules {

// The translation context of the window's texts.
extern const char* const kInfoContext;

// A camera's fixed-width text field: the bytes up to the first zero, never
// beyond the field, read as UTF-8.
QString FieldText(const char* field, std::size_t width);
template <std::size_t N>
QString FieldText(const char (&field)[N])
{
    return FieldText(field, N);
}

// Chip: the name of hwplatform; 27 depends on the discovery record's
// MachineInfo ("KXN03": SSC377D, else "KXN02": SSC378QE, else SSC378DE).
// "Unknown" for any value without a name.
QString ChipName(int hwplatform, const QString& machineInfo);
// Sensor: the name of sensortype, "Unknown" for any value without a name.
QString SensorName(int sensortype);

// Light: the bits 2 (infrared) and 4 (white light) of facetype's low byte.
enum class Light
{
    None,
    Infrared,
    White,
    SmartLight,   // both
};
Light LightOf(unsigned facetype);
// Source text of a light kind; empty for None.
const char* LightText(Light light);

// Rotation is "Not support" when the camera's system capabilities report
// sys_cap_rotate as 0, or, when they do not report it, for the
// rotation-restricted models (module text containing "KXR", "KXM" or "KXT",
// or hwplatform 25, 26 or 29).
bool RotationRefused(const QString& moduleText, int hwplatform, bool capabilityReported,
                     int sysCapRotate);
// Source texts of rotate 0-3 ("0°" ...) and mirror 0-3; null for others.
const char* RotationText(int rotate);
const char* MirrorText(int mirror);

// Streams are numbered from 1; the camera reports streamnum as its streams
// plus one. Stream s (1 main, 2 sub, 3 third) exists when streamnum > s.
bool StreamExists(int streamnum, int stream);
// The stream numbers the stream list offers: 1 to streamnum - 1 (none below 2).
QVector<int> StreamChoices(int streamnum);
// "Stream num": streamnum minus one, signed.
int StreamCount(int streamnum);
// The encoder entry of stream s in a video record (null outside the record).
const _ZVK_VIDEO_ENC_S* StreamEntry(const _ZVK_VIDEO_CFG_S& video, int stream);
// Encoder names (1 H264, 2 MJPEG, 6 H265) and bit-rate kinds (0 None, 1 CBR,
// 2 VBR, 3 VBR+); empty for others.
QString EncodeTypeName(int encType);
QString BitrateTypeName(int brType);

// Recording: the first action of type 2 (recording), in index order; enabled
// when a switched-on schedule lists that action's index among its action ids.
bool RecordingEnabled(const _ZVK_ACTION_S* actions, int actionCount,
                      const _ZVK_SCHEME_CFG_S* schemes, int schemeCount);

// PTZ module of the dome table: the first of the bits 0x10000, 0x20000,
// 0x40000, 0x80000, 0x100000 set in ExternalType gives the name; null when
// none is. PtzTypeReadable: the bit chosen is 0x20000 (whose camera may name
// its PTZ type itself).
const char* DomeModelName(quint32 externalType);
bool PtzTypeReadable(quint32 externalType);

// Custom info of the dome table, from the bytes of ptz_preset.xml received.
enum class Wiper
{
    Unknown,   // nothing received, or not an XML document with a root
    Wiper,     // root/brushstart exists
    NonWiper,
};
// Parses exactly the bytes given (a terminated copy of them).
Wiper WiperOf(const QByteArray& received);

}  // namespace inforules
