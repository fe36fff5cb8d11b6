// Files read from a camera by download (the customization window and the
// information window's dome table): the request document, the OEM file list
// and the text shown from the bytes received.
#pragma once

#include "sdk/params/zvkparams.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstdint>

namespace camerafiles {

// Room of one download: a larger file is refused by the camera object
// ("File does not exist." in the window).
constexpr uint32_t kDownloadRoom = 524288;

extern const char* const kSysinfoPath;    // "/customer/fixed/sysinfo.ini"
extern const char* const kPtzPresetPath;  // "/customer/fixed/ptz_preset.xml"
extern const char* const kOemFolder;      // "/customer/config/OEM/000/"

// The download request for one file: the XML declaration, a line feed,
// "<root>", a line feed, "<file filename='PATH' />", a line feed, "</root>"
// and a line feed. PATH is escaped as an attribute value (& < > ' ").
QByteArray FileRequest(const QByteArray& path);

// Whether an OEM file name from the camera may be listed and requested: not
// empty, valid UTF-8, and holding no "/", "\", ".." and no control character.
bool IsListableOemName(const QByteArray& name);

// The names of the camera's OEM file list, in list order: empty entries and
// names that may not be listed are left out (each name read up to its first
// zero, never beyond its 64 bytes).
QStringList OemNames(const _ZVK_OEMFILES_CFG_S& list);

// The text shown for a downloaded file: exactly the received bytes (a
// terminated copy, never read beyond them), up to the first zero byte among
// them, as UTF-8.
QString ShownText(const char* buffer, uint32_t received);

}  // namespace camerafiles
