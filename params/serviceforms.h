// What the stream-service and platform-access pages (ONVIF, RTSP, RTP, RTMP,
// mobile view, HIK, MEARI) share: the port field's validator, the address
// and character checks, and the camera's service-port check.
#pragma once

#include <QString>
#include <QVector>

class QLineEdit;
class QObject;

namespace serviceforms {

// 1 to 65535 in decimal, without leading zeros (the port fields and the
// RTSP and RTP MTU).
void InstallPortValidator(QLineEdit* edit);

// Four decimal numbers 0 to 255 without leading zeros, joined by dots,
// nothing before or after (so no octal reading of "010").
bool IsDottedIPv4(const QString& text);

// A character of the range U+4E00 to U+9FA5 anywhere in text.
bool HasCjk(const QString& text);

// ---------------------------------------------------------------------------
// Service-port check.
//
// A page that edits one of the camera's service ports refuses, as the last
// check before it saves, a port that stands in its reserved table or that
// the camera in focus already uses for another service. The page reads the
// camera's other ports fresh on its lane (ReadQuiet: a failed read leaves
// its record zeroed, and no valid port is 0), then calls this on the GUI
// thread with its table and those ports, and shows "Port in use!" when it
// answers true. This is the one place where the comparison is made; the
// network pages' own check can take its place here.
bool ServicePortInUse(int port, const QVector<int>& reserved, const QVector<int>& cameraPorts);

// The reserved tables (fixed port numbers of the camera's own services).
const QVector<int>& ReservedRtsp();    // 21 entries (also the MEARI page's)
const QVector<int>& ReservedRtp();     // 18 entries
const QVector<int>& ReservedHik();     // 22 entries, with 443

}  // namespace serviceforms
