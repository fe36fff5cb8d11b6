// The playback settings of the live view, stored in the settings file as one
// value of the registered type "VideoConfig" (Qt's serialized-variant form,
// followed by the record's stream form below).
#pragma once

#include <QDataStream>
#include <QMetaType>
#include <QString>

struct VideoConfig
{
    VideoConfig();

    QString spareText1;        // not used by the program
    QString spareText2;        // not used by the program
    bool spareFlag1;           // not used by the program
    bool spareFlag2;           // not used by the program
    QString hardware;          // not applied: IsHWDecode chooses the decoder
    QString transport;         // stream transport of each video window
    bool fillImage;            // picture stretched over the whole window
    bool callback;             // handed to each video window
    qint32 spareNumber;        // not used by the program
    qint32 imageFlag;          // image mode of the decode thread (3 = real time)
    qint32 checkTime;          // check time of each video window
    bool spareFlag3;           // not used by the program

    bool operator==(const VideoConfig& other) const;
    bool operator!=(const VideoConfig& other) const { return !(*this == other); }
};

// Stream form: the twelve fields in order; texts as QDataStream writes a
// QString, each bool as one byte (0 or 1), each number as a signed 32-bit
// value in the stream's byte order. The input operator changes the record
// only when the whole form was read; a short or corrupt stream leaves it as
// it was and marks the stream.
QDataStream& operator<<(QDataStream& out, const VideoConfig& config);
QDataStream& operator>>(QDataStream& in, VideoConfig& config);

Q_DECLARE_METATYPE(VideoConfig)

// Registers the record under the name "VideoConfig" with its stream
// operators, so that settings can store and read it. Idempotent.
void RegisterVideoConfig();
