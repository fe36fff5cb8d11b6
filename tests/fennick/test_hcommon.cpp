// Firmware version comparison and the feature gates.
#include "fennick/hcommon.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// One comparison and its answer: newer is what isVersionNewer(version, reference) must return.
// Equal versions give false both ways, so swapping the two sides does not always flip the answer,
// and each direction needs a row of its own.
struct VersionCase
{
    const char* version;
    const char* reference;
    bool newer;
};

const VersionCase kVersionCases[] = {
    {"V1.0.4.3-build:20250707000000", "V1.0.4.3-build:20250707000000", false},
    {"V1.0.4.3-build:20250707000000", "V1.0.4.3-build:20250706000000", true},
    {"V1.0.4.3-build:20250706000000", "V1.0.4.3-build:20250707000000", false},
    // Only the date counts, not the time of day.
    {"V1.0.4.3-build:20250707235959", "V1.0.4.3-build:20250707000000", false},
    {"V1.0.4.3-build:20250707000000", "V1.0.4.3-build:20250707235959", false},
    // Numbers compare as numbers, before the date.
    {"V1.0.10.1-build:20200101000000", "V1.0.9.9-build:20250101000000", true},
    {"V1.0.9.9-build:20250101000000", "V1.0.10.1-build:20200101000000", false},
    {"V1.0.4.1-build:20250529080801", "V1.0.4.2-build:20250508154401", false},
    {"V2.0.0.0-build:20000101000000", "V1.9.9.9-build:20990101000000", true},
    // Fewer numbers: the common ones, then the date.
    {"V1.0.3-build:20990101000000", "V1.0.3.3-build:20240607154401", true},
    {"V1.0.3-build:20000101000000", "V1.0.3.3-build:20240607154401", false},
    // The first character goes whatever it is: "1.0.4.3" reads 0, 0, 4, 3.
    {"1.0.4.3-build:20990101000000", "V1.0.3.3-build:20240607154401", false},
    {"X1.0.4.3-build:20250707000000", "V1.0.4.3-build:20250706000000", true},
    // Malformed texts are never newer.
    {"", "V1.0.3.3-build:20240607154401", false},
    {"V1.0.4.3", "V1.0.3.3-build:20240607154401", false},
    {"V1.0.4.3-build:2025-build:2025", "V1.0.3.3-build:20240607154401", false},
    {"V9.9.9.9-build:20990101000000", "V1.0", false},
    {"V9.9.9.9-build:20990101000000", "", false},
    // Case of the separator matters.
    {"V9.9.9.9-BUILD:20990101000000", "V1.0.3.3-build:20240607154401", false},
    // No number counts as 0; an empty part too.
    {"V1.a.4.3-build:20250707000000", "V1.0.4.3-build:20250707000000", false},
    {"V1..5.0-build:20250707000000", "V1.0.4.3-build:20250707000000", true},
    // A shorter build text is a proper prefix, and so smaller.
    {"V1.0.4.3-build:2025070", "V1.0.4.3-build:20250707000000", false},
    {"V1.0.4.3-build:20250707000000", "V1.0.4.3-build:2025070", true},
    {"V1.0.4.3-build:", "V1.0.4.3-build:", false},
};

// The fixture holds no state; each row runs as a test of its own, so one failing pair does not
// hide the others.
class VersionTable : public ::testing::TestWithParam<VersionCase> {};

TEST_P(VersionTable, Compares)
{
    const VersionCase& c = GetParam();
    EXPECT_EQ(HCommon::isVersionNewer(QString::fromLatin1(c.version), QString::fromLatin1(c.reference)), c.newer)
        << c.version << " vs " << c.reference;
}

INSTANTIATE_TEST_SUITE_P(Versions, VersionTable, ::testing::ValuesIn(kVersionCases));

// A feature gate with the version it is measured against. The name also becomes part of the test's
// name, so it must be unique and made of letters, digits or underscores.
struct Gate
{
    const char* name;
    std::function<bool(QString)> gate;
    const char* threshold;
};

const Gate kGates[] = {
    {"SysCap", HCommon::IsSupportSysCap, "V1.0.3.3-build:20240607154401"},
    {"DownloadFile", HCommon::IsSupportDownloadFile, "V1.0.3.17-build:20241205154401"},
    {"DigitalZoom", HCommon::IsSupportDigitalZoom, "V1.0.3.23-build:20250411094249"},
    {"KyrgyzLanguage", HCommon::IsSupportKyrgyzLanguage, "V1.0.3.24-build:20250422080009"},
    {"PtzType", HCommon::IsSupportPtzType, "V1.0.3.24-build:20250422080009"},
    {"WebType", HCommon::IsSupportWebType, "V1.0.3.26-build:20250513154401"},
    {"Web2", HCommon::IsSupportWeb2, "V1.0.4.1-build:20250529080801"},
    {"DistanceRange", HCommon::IsSupportDistanceRange, "V1.0.4.2-build:20250508154401"},
    {"Wifi", HCommon::IsSupportWifi, "V1.0.4.3-build:20250707000000"},
    {"Encrypt", HCommon::IsSupportEncrypt, "V1.0.4.3-build:20250707000000"},
};

class GateTable : public ::testing::TestWithParam<Gate> {};

// A gate opens strictly after its threshold: the threshold itself, a day
// before and a malformed text stay closed, a day later opens.
TEST_P(GateTable, OpensStrictlyAfterThreshold)
{
    const Gate& g = GetParam();
    const QString threshold = QString::fromLatin1(g.threshold);
    const QString head = threshold.section(QStringLiteral("-build:"), 0, 0);
    const QString date = threshold.section(QStringLiteral("-build:"), 1).left(8);
    // For the date 20241205 this gives 20241206000000. It is plain arithmetic, not a calendar:
    // 20250131 would become 20250132, which still sorts after it, and the comparison needs no more
    // than that.
    const QString nextDay = head + QStringLiteral("-build:")
                          + QString::number(date.toLongLong() + 1) + QStringLiteral("000000");
    const QString dayBefore = head + QStringLiteral("-build:")
                            + QString::number(date.toLongLong() - 1) + QStringLiteral("000000");
    EXPECT_FALSE(g.gate(threshold)) << g.name;
    EXPECT_TRUE(g.gate(nextDay)) << g.name;
    EXPECT_FALSE(g.gate(dayBefore)) << g.name;
    EXPECT_FALSE(g.gate(QString())) << g.name;
    EXPECT_FALSE(g.gate(QStringLiteral("V1.0.4.3"))) << g.name;
    // The fourth number, 4, is above the 3 of the highest threshold, so the numbers alone open
    // each gate, whatever the dates.
    EXPECT_TRUE(g.gate(QStringLiteral("V1.0.4.4-build:20250801000000"))) << g.name;
}

// The gate's name replaces the row's index in the test name, so a failure ends in "/Wifi" and not
// in "/8".
INSTANTIATE_TEST_SUITE_P(Gates, GateTable, ::testing::ValuesIn(kGates),
                         [](const ::testing::TestParamInfo<Gate>& info) { return std::string(info.param.name); });

struct DenoiseCase
{
    const char* version;
    bool shown;
};

TEST(VersionGates, DenoiseIsAWindowOfVersions)
{
    const DenoiseCase cases[] = {
        {"V1.0.3.22-build:20250308154401", false},  // the lower bound itself
        {"V1.0.3.22-build:20250309000000", true},
        {"V1.0.3.24-build:20250101000000", true},
        {"V1.0.3.25-build:20250514234401", true},   // the upper bound itself
        {"V1.0.3.25-build:20250515000000", false},
        {"V1.0.4.3-build:20250707000000", false},
        {"", false},
    };
    for (const DenoiseCase& c : cases)
        EXPECT_EQ(HCommon::IsShowDenoiseLevelAndSystem(QString::fromLatin1(c.version)), c.shown) << c.version;
}

TEST(VersionGates, WebTypeAtThresholdStaysOnTheHttpPort)
{
    EXPECT_FALSE(HCommon::IsSupportWebType(QStringLiteral("V1.0.3.26-build:20250513154401")));
    // 27 > 26 opens the gate although the build date, 20250101, is before the threshold's
    // 20250513.
    EXPECT_TRUE(HCommon::IsSupportWebType(QStringLiteral("V1.0.3.27-build:20250101000000")));
}

}  // namespace
