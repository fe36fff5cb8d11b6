// Firmware version comparison and the feature gates built on it.
//
// A camera's firmware version text looks like "V1.0.4.3-build:20250707000000":
// one leading character, dotted decimal numbers, "-build:" and a build text
// whose first eight characters are the build date (yyyyMMdd). Cameras of
// different generations speak slightly different dialects; the program
// decides which one from this text alone.
#pragma once

#include <QString>

class HCommon
{
public:
    // True when version is strictly newer than reference: the dotted numbers
    // are compared as integers over the length of the shorter list (a text
    // that is no number counts as 0), then the first eight characters of the
    // build texts in character order. A text without exactly one "-build:"
    // is never newer. Equal versions give false.
    static bool isVersionNewer(const QString& version, const QString& reference);

    // Gates: each is isVersionNewer(version, <its threshold>).
    static bool IsSupportSysCap(QString version);             // system-capability record
    static bool IsSupportDownloadFile(QString version);
    static bool IsSupportDigitalZoom(QString version);
    static bool IsSupportKyrgyzLanguage(QString version);
    static bool IsSupportPtzType(QString version);            // = IsSupportKyrgyzLanguage
    static bool IsSupportWebType(QString version);            // second web service on 65500
    static bool IsShowDenoiseLevelAndSystem(QString version); // a window of versions
    static bool IsSupportWeb2(QString version);
    static bool IsSupportDistanceRange(QString version);
    static bool IsSupportWifi(QString version);
    static bool IsSupportEncrypt(QString version);            // = IsSupportWifi

    // The thresholds, for tests and for forms that show them.
    static const char* const kSysCapVersion;
    static const char* const kDownloadFileVersion;
    static const char* const kDigitalZoomVersion;
    static const char* const kKyrgyzLanguageVersion;
    static const char* const kWebTypeVersion;
    static const char* const kDenoiseFromVersion;   // exclusive lower bound
    static const char* const kDenoiseUntilVersion;  // inclusive upper bound
    static const char* const kWeb2Version;
    static const char* const kDistanceRangeVersion;
    static const char* const kWifiVersion;
};
