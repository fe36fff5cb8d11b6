/*
 * Turns the raw codes and records of a camera into names, choices and yes-or-no answers for
 * display. The functions keep no state and depend only on their arguments and the constant tables
 * here. Chip, sensor and codec names are returned as finished text, while strings marked with
 * QT_TRANSLATE_NOOP come back untranslated and are left to the caller to translate. An unknown
 * code gives "Unknown", an empty string or a null pointer depending on the function, so callers
 * must test the pointer results before using them.
 */
#include "inforules.h"

#include "core_base/chxml.h"

#include <QCoreApplication>

#include <cstring>

namespace inforules {

const char* const kInfoContext = "FormParamInformation";

// A field that fills its whole width has no terminating zero, so the search stops at width. With a
// width of 8, "KXR" followed by a zero gives 3 bytes, and eight characters without a zero give all
// 8.
QString FieldText(const char* field, std::size_t width)
{
    const void* end = std::memchr(field, 0, width);
    const std::size_t n = end ? std::size_t(static_cast<const char*>(end) - field) : width;
    return QString::fromUtf8(field, int(n));
}

QString ChipName(int hwplatform, const QString& machineInfo)
{
    switch (hwplatform) {
    case 21: return QStringLiteral("NVT9852X");
    case 22: return QStringLiteral("NVT9856X");
    case 23: return QStringLiteral("SSC335");
    case 24: return QStringLiteral("SSC30KQ");
    case 25: return QStringLiteral("SSC359G");
    case 26: return QStringLiteral("SSC339G");
    // One platform number stands for three chips, told apart by the machine text. KXN03 is tested
    // first and wins if both marks occur; text with neither gives SSC378DE.
    case 27:
        if (machineInfo.contains(QLatin1String("KXN03")))
            return QStringLiteral("SSC377D");
        if (machineInfo.contains(QLatin1String("KXN02")))
            return QStringLiteral("SSC378QE");
        return QStringLiteral("SSC378DE");
    case 28: return QStringLiteral("SSC377D");
    case 29: return QStringLiteral("SSC377");
    case 30: return QStringLiteral("SSC359G_STITCH");
    case 31: return QStringLiteral("SSC373");
    case 32: return QStringLiteral("SSC379G");
    default: return QStringLiteral("Unknown");
    }
}

QString SensorName(int sensortype)
{
    switch (sensortype) {
    case 18: return QStringLiteral("imx307");
    case 21: return QStringLiteral("imx334");
    case 27: return QStringLiteral("imx335");
    case 35: return QStringLiteral("imx415");
    case 47: return QStringLiteral("gc4653");
    case 48: return QStringLiteral("sc3336");
    case 49: return QStringLiteral("sc3335");
    case 51: return QStringLiteral("sc830ai");
    case 52: return QStringLiteral("sc4336p");
    case 53: return QStringLiteral("ov12d40");
    case 54: return QStringLiteral("sc4336p_5m");
    case 55: return QStringLiteral("gc5623");
    case 56: return QStringLiteral("gc8613");
    case 57: return QStringLiteral("sc2337p");
    case 58: return QStringLiteral("imx662");
    default: return QStringLiteral("Unknown");
    }
}

// Only the low byte counts: 0x106 becomes 6, which has both bits set and gives SmartLight, while 5
// has only the white bit and gives White. The test for both must stay first, or a camera with both
// lights would be reported as White.
Light LightOf(unsigned facetype)
{
    const unsigned low = facetype & 0xFFu;
    const bool infrared = (low & 2u) != 0;
    const bool white = (low & 4u) != 0;
    if (infrared && white)
        return Light::SmartLight;
    if (white)
        return Light::White;
    if (infrared)
        return Light::Infrared;
    return Light::None;
}

const char* LightText(Light light)
{
    switch (light) {
    case Light::Infrared: return QT_TRANSLATE_NOOP("FormParamInformation", "Infrared");
    case Light::White: return QT_TRANSLATE_NOOP("FormParamInformation", "White");
    case Light::SmartLight: return QT_TRANSLATE_NOOP("FormParamInformation", "Smart Light");
    case Light::None: break;
    }
    // No light gives an empty string, not null, so the result can be used without a test.
    return "";
}

bool RotationRefused(const QString& moduleText, int hwplatform, bool capabilityReported,
                     int sysCapRotate)
{
    // A reported capability decides alone: with sysCapRotate 1, even platform 25 is not refused.
    // The model marks and platform numbers below count only when nothing was reported.
    if (capabilityReported)
        return sysCapRotate == 0;
    const bool restricted = moduleText.contains(QLatin1String("KXR"))
                            || moduleText.contains(QLatin1String("KXM"))
                            || moduleText.contains(QLatin1String("KXT")) || hwplatform == 25
                            || hwplatform == 26 || hwplatform == 29;
    return restricted;
}

// Angles and PTZ model names read the same in every language: they pass
// through the translation without a catalogue entry.
const char* RotationText(int rotate)
{
    switch (rotate) {
    case 0: return "0°";
    case 1: return "90°";
    case 2: return "180°";
    case 3: return "270°";
    // Null marks a value outside 0 to 3, so the caller can tell it from a real angle.
    default: return nullptr;
    }
}

const char* MirrorText(int mirror)
{
    switch (mirror) {
    case 0: return QT_TRANSLATE_NOOP("FormParamInformation", "Close");
    case 1: return QT_TRANSLATE_NOOP("FormParamInformation", "Horizontal");
    case 2: return QT_TRANSLATE_NOOP("FormParamInformation", "Vertical");
    case 3: return QT_TRANSLATE_NOOP("FormParamInformation", "Horizontal & Vertical");
    default: return nullptr;
    }
}

// Streams are numbered from 0: a streamnum of 3 means streams 0, 1 and 2 exist, and 3 does not.
bool StreamExists(int streamnum, int stream)
{
    return streamnum > stream;
}

// Stream 0 is left out, so a streamnum of 3 gives 1 and 2, and 0 or 1 gives an empty list. The
// ZVK_MAX_VENC limit keeps every choice a valid index for StreamEntry, whatever number the camera
// reports.
QVector<int> StreamChoices(int streamnum)
{
    QVector<int> out;
    for (int s = 1; s < streamnum && s < ZVK_MAX_VENC; ++s)
        out.append(s);
    return out;
}

int StreamCount(int streamnum)
{
    // Stream 0 is not counted, which matches the length of StreamChoices while streamnum lies
    // between 1 and ZVK_MAX_VENC.
    return streamnum - 1;
}

// The result points into the caller's record and is valid only as long as that record is. It
// checks the array bound, not whether the camera has the stream; StreamExists answers that.
const _ZVK_VIDEO_ENC_S* StreamEntry(const _ZVK_VIDEO_CFG_S& video, int stream)
{
    if (stream < 0 || stream >= ZVK_MAX_VENC)
        return nullptr;
    return &video.venc[stream];
}

QString EncodeTypeName(int encType)
{
    switch (encType) {
    case 1: return QStringLiteral("H264");
    case 2: return QStringLiteral("MJPEG");
    case 6: return QStringLiteral("H265");
    default: return QString();
    }
}

QString BitrateTypeName(int brType)
{
    switch (brType) {
    case 0: return QStringLiteral("None");
    case 1: return QStringLiteral("CBR");
    case 2: return QStringLiteral("VBR");
    case 3: return QStringLiteral("VBR+");
    default: return QString();
    }
}

// Schemes refer to actions by their position in the action array. So the first action of type 2 is
// found, then an enabled scheme that names its position: with action types 1 and 2 the position is
// 1, and a scheme that is on and lists 1 gives true.
bool RecordingEnabled(const _ZVK_ACTION_S* actions, int actionCount,
                      const _ZVK_SCHEME_CFG_S* schemes, int schemeCount)
{
    int recording = -1;
    for (int i = 0; i < actionCount; ++i) {
        if (actions[i].action_type == 2) {
            recording = i;
            break;
        }
    }
    // Without this return, a scheme slot holding -1 would match the "not found" value.
    if (recording < 0)
        return false;
    for (int s = 0; s < schemeCount; ++s) {
        if (schemes[s].on == 0)
            continue;
        for (int a = 0; a < ZVK_MAX_AI_ACTION; ++a)
            if (schemes[s].action[a] == recording)
                return true;
    }
    return false;
}

namespace {
struct DomeBit
{
    quint32 bit;
    const char* name;
};
// The order matters when several bits are set: both functions below stop at the first entry that
// matches, so the name shown and the decision to read the PTZ type concern the same model.
const DomeBit kDomeBits[] = {
    {0x10000u, "QT71M-WR5"},
    {0x20000u, "K7-2Z-R"},
    {0x40000u, "QT-9M"},
    {0x80000u, "VR71M-V-R"},
    {0x100000u, "6M-J2-R"},
};
}  // namespace

const char* DomeModelName(quint32 externalType)
{
    for (const DomeBit& b : kDomeBits)
        if (externalType & b.bit)
            return b.name;
    return nullptr;
}

// Only K7-2Z-R qualifies, and only as the first match: 0x60000 gives true, but 0x30000 matches
// QT71M-WR5 first and gives false.
bool PtzTypeReadable(quint32 externalType)
{
    for (const DomeBit& b : kDomeBits)
        if (externalType & b.bit)
            return b.bit == 0x20000u;
    return false;
}

Wiper WiperOf(const QByteArray& received)
{
    if (received.isEmpty())
        return Wiper::Unknown;
    // QByteArray keeps a terminating zero after its bytes: the parser never
    // reads past what was received.
    const QByteArray text(received.constData(), received.size());
    TARVIK::CHXml xml;
    // Text that does not parse gives Unknown, not NonWiper: the absence of a wiper is concluded
    // only from a document that was read.
    if (!xml.LoadFromText(text.constData()) || !xml.GetRootElement())
        return Wiper::Unknown;
    // The presence of the element decides; its content is not looked at.
    return xml.GetElement("root/brushstart") ? Wiper::Wiper : Wiper::NonWiper;
}

}  // namespace inforules
