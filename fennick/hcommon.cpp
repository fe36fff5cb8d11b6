/*
 * Decides which features a camera's firmware has by ordering its version text against fixed
 * thresholds. The gates all end in isVersionNewer, which splits both texts into dotted numbers and
 * a build text and lets the first difference decide. Nothing is cached or shared, so calls may
 * come in any order.
 */
#include "hcommon.h"

#include <QStringList>

const char* const HCommon::kSysCapVersion = "V1.0.3.3-build:20240607154401";
const char* const HCommon::kDownloadFileVersion = "V1.0.3.17-build:20241205154401";
const char* const HCommon::kDigitalZoomVersion = "V1.0.3.23-build:20250411094249";
const char* const HCommon::kKyrgyzLanguageVersion = "V1.0.3.24-build:20250422080009";
const char* const HCommon::kWebTypeVersion = "V1.0.3.26-build:20250513154401";
const char* const HCommon::kDenoiseFromVersion = "V1.0.3.22-build:20250308154401";
const char* const HCommon::kDenoiseUntilVersion = "V1.0.3.25-build:20250514234401";
const char* const HCommon::kWeb2Version = "V1.0.4.1-build:20250529080801";
const char* const HCommon::kDistanceRangeVersion = "V1.0.4.2-build:20250508154401";
const char* const HCommon::kWifiVersion = "V1.0.4.3-build:20250707000000";

namespace {

constexpr int kBuildDateLength = 8;

int NumberOf(const QString& text)
{
    bool ok = false;
    // Base 10 is fixed, so leading zeros do not matter; an empty part or one too large for int
    // fails to convert and gives 0.
    const int value = text.toInt(&ok, 10);
    return ok ? value : 0;
}

}  // namespace

bool HCommon::isVersionNewer(const QString& version, const QString& reference)
{
    const QStringList mine = version.split(QStringLiteral("-build:"), Qt::KeepEmptyParts);
    const QStringList theirs = reference.split(QStringLiteral("-build:"), Qt::KeepEmptyParts);
    if (mine.size() != 2 || theirs.size() != 2)
        return false;

    // The leading character ("V") is dropped whatever it is.
    const QStringList myNumbers = mine[0].mid(1).split(QLatin1Char('.'), Qt::KeepEmptyParts);
    const QStringList theirNumbers = theirs[0].mid(1).split(QLatin1Char('.'), Qt::KeepEmptyParts);
    const int common = qMin(myNumbers.size(), theirNumbers.size());
    for (int i = 0; i < common; ++i) {
        const int a = NumberOf(myNumbers[i]);
        const int b = NumberOf(theirNumbers[i]);
        if (a != b)
            return a > b;
    }
    // Only the build date counts; the time of day is ignored.
    return QString::compare(mine[1].left(kBuildDateLength), theirs[1].left(kBuildDateLength),
                            Qt::CaseSensitive) > 0;
}

bool HCommon::IsSupportSysCap(QString version)
{
    return isVersionNewer(version, QLatin1String(kSysCapVersion));
}

bool HCommon::IsSupportDownloadFile(QString version)
{
    return isVersionNewer(version, QLatin1String(kDownloadFileVersion));
}

bool HCommon::IsSupportDigitalZoom(QString version)
{
    return isVersionNewer(version, QLatin1String(kDigitalZoomVersion));
}

bool HCommon::IsSupportKyrgyzLanguage(QString version)
{
    return isVersionNewer(version, QLatin1String(kKyrgyzLanguageVersion));
}

bool HCommon::IsSupportPtzType(QString version)
{
    return IsSupportKyrgyzLanguage(version);
}

bool HCommon::IsSupportWebType(QString version)
{
    return isVersionNewer(version, QLatin1String(kWebTypeVersion));
}

bool HCommon::IsShowDenoiseLevelAndSystem(QString version)
{
    return isVersionNewer(version, QLatin1String(kDenoiseFromVersion))
        && !isVersionNewer(version, QLatin1String(kDenoiseUntilVersion));
}

bool HCommon::IsSupportWeb2(QString version)
{
    return isVersionNewer(version, QLatin1String(kWeb2Version));
}

bool HCommon::IsSupportDistanceRange(QString version)
{
    return isVersionNewer(version, QLatin1String(kDistanceRangeVersion));
}

bool HCommon::IsSupportWifi(QString version)
{
    return isVersionNewer(version, QLatin1String(kWifiVersion));
}

bool HCommon::IsSupportEncrypt(QString version)
{
    return IsSupportWifi(version);
}
