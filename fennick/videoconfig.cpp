/*
 * Gives the video settings record its defaults, its comparison and its QDataStream form, and
 * registers it with Qt's meta-type system. The stream holds no field names, so both stream
 * operators must handle the same fields in the same order; a new field also needs a place in the
 * constructor and in operator==.
 */
#include "videoconfig.h"

VideoConfig::VideoConfig()
    : spareFlag1(false),
      spareFlag2(false),
      hardware(QStringLiteral("dxva2")),
      transport(QStringLiteral("tcp")),
      fillImage(true),
      callback(false),
      spareNumber(200),
      imageFlag(3),
      checkTime(10000),
      spareFlag3(false)
{
}

bool VideoConfig::operator==(const VideoConfig& o) const
{
    return spareText1 == o.spareText1 && spareText2 == o.spareText2 && spareFlag1 == o.spareFlag1
        && spareFlag2 == o.spareFlag2 && hardware == o.hardware && transport == o.transport
        && fillImage == o.fillImage && callback == o.callback && spareNumber == o.spareNumber
        && imageFlag == o.imageFlag && checkTime == o.checkTime && spareFlag3 == o.spareFlag3;
}

namespace {

void PutFlag(QDataStream& out, bool flag)
{
    out << static_cast<quint8>(flag ? 1 : 0);
}

bool TakeFlag(QDataStream& in)
{
    quint8 byte = 0;
    in >> byte;
    // Any byte but 0 counts as true; a failed read gives false.
    return byte != 0;
}

}  // namespace

QDataStream& operator<<(QDataStream& out, const VideoConfig& c)
{
    out << c.spareText1 << c.spareText2;
    PutFlag(out, c.spareFlag1);
    PutFlag(out, c.spareFlag2);
    out << c.hardware << c.transport;
    PutFlag(out, c.fillImage);
    PutFlag(out, c.callback);
    out << c.spareNumber << c.imageFlag << c.checkTime;
    PutFlag(out, c.spareFlag3);
    return out;
}

QDataStream& operator>>(QDataStream& in, VideoConfig& config)
{
    // Filled first and copied to config only at the end, so data cut short leaves config as it
    // was. The stream keeps its first error, so one status check covers all the reads.
    VideoConfig c;
    in >> c.spareText1 >> c.spareText2;
    c.spareFlag1 = TakeFlag(in);
    c.spareFlag2 = TakeFlag(in);
    in >> c.hardware >> c.transport;
    c.fillImage = TakeFlag(in);
    c.callback = TakeFlag(in);
    in >> c.spareNumber >> c.imageFlag >> c.checkTime;
    c.spareFlag3 = TakeFlag(in);
    if (in.status() == QDataStream::Ok)
        config = c;
    return in;
}

// Has to run before a QVariant holding a VideoConfig is saved or loaded, as Qt finds the stream
// operators through this registration.
void RegisterVideoConfig()
{
    qRegisterMetaType<VideoConfig>("VideoConfig");
    qRegisterMetaTypeStreamOperators<VideoConfig>("VideoConfig");
}
