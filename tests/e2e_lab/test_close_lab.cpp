// Closing the program while firmware uploads run, end to end: twelve
// cameras upload at once (their writing phase slowed down), the title bar's
// close button asks whether to cancel, a "No" keeps the program, a "Yes"
// cancels the uploads and the program ends with status 0 within the
// shut-down bound. No camera is left with a package it did not receive
// whole: each has its old firmware, or the new one from a whole package (a
// camera that was already writing its flash finishes on its own, as its
// protocol has it).
#include "program_lab.h"

#include "fennick/deviceupgradethread.h"
#include "fennick/fennickapp.h"
#include "search/batchjobs.h"
#include "search/formtabsearch.h"
#include "ui/framelesswindow.h"
#include "ui/titlebar.h"

#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>

#include <cstring>

using namespace camsim;

namespace {

const char* const kNewFirmware = "V1.0.9.2-build:20261215000000";
constexpr int kCameras = 12;

QByteArray FirmwarePackage()
{
    // A 48-byte head ("ABUF", no preparation flag), then the version the
    // camera takes, then filler.
    QByteArray data(2 * 1024 * 1024, '\0');
    for (int i = 48; i < data.size(); ++i)
        data[i] = char((i * 131 + (i >> 12)) & 0xFF);
    std::memcpy(data.data(), "ABUF", 4);
    data[25] = 0;
    std::memcpy(data.data() + 48, kNewFirmware, std::strlen(kNewFirmware));
    return data;
}

}  // namespace

class CloseLab : public ProgramLab
{
public:
    static void SetUpTestSuite()
    {
        ProgramOptions o;
        // Every camera uploads at once; the camera's writing phase takes
        // some 20 s, so the close comes while all of them upload.
        o.settings = {{QStringLiteral("UpgradeThreadMax/UpgradeThreadMax"), kCameras}};
        o.prepareCameras = [] {
            for (int i = 0; i < kCameras; ++i)
                setFaults(i, QJsonObject{{"upload_step_ms", 2000}});
        };
        StartProgram(o);
    }
    static void TearDownTestSuite() { StopProgram(); }
};

TEST_F(CloseLab, CloseDuringTwelveUploadsCancelsThemAndEndsWithZero)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath("camera-v1092.dev");
    const QByteArray package = FirmwarePackage();
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly) && f.write(package) == package.size());
    }
    QStringList before;
    std::vector<int> cameras;
    for (int i = 0; i < kCameras; ++i) {
        cameras.push_back(i);
        before << camera(i).value(QLatin1String("firmware")).toString();
    }
    controlRequest("DELETE", "/uploads");
    ASSERT_TRUE(CheckRows(cameras));
    TypeInto(TabLineEdit("lineEdit_update_file"), path);
    {
        BoxAnswerer boxes;
        Click(TabButton("pushButton_firmwareUpgrade"));
        EXPECT_TRUE(boxes.boxes.isEmpty()) << boxes.texts().join('\n').toStdString();
    }
    ASSERT_TRUE(WaitFor([] { return getJson("/uploads").object().value("active").toInt() == kCameras; },
                        60000))
        << "waiting for the twelve uploads to run at once";

    // "No": the program goes on, the uploads too.
    {
        BoxAnswerer no(false);
        Frame()->titleBar()->closeButton()->click();
        ASSERT_EQ(no.boxes.size(), 1);
        EXPECT_EQ(no.boxes[0].text,
                  QStringLiteral("Firmware upgrade is running. Cancel it and close the program?"));
        EXPECT_FALSE(theApp.IsUnInit());
        EXPECT_TRUE(Frame()->isVisible());
        EXPECT_GT(getJson("/uploads").object().value("active").toInt(), 0);
    }

    // "Yes": the uploads are cut off and the program ends with status 0.
    BoxAnswerer yes(true);
    QElapsedTimer took;
    took.start();
    StopProgram();   // the close button; checks the status 0 and the shut-down
    const qint64 ms = took.elapsed();
    std::printf("close during %d uploads: %lld ms\n", kCameras, (long long)ms);
    EXPECT_EQ(yes.boxes.size(), 1);
    // The stated bound: the controller's shut-down wait plus one turn of a
    // stopping job and the end of a cut-off upload.
    EXPECT_LT(ms, qint64(FennickApp::kShutdownWaitMs + CBatchJob::kEndWaitMs));
    EXPECT_EQ(UpdateThreadCountManager::getCount(), 0) << "an upload thread still holds its slot";

    // The cameras: no upload still open from this program, each with its
    // old firmware or the new one from a whole package.
    EXPECT_TRUE(WaitFor([] { return getJson("/uploads").object().value("active").toInt() == 0; }, 120000))
        << "waiting for the cameras to end their uploads";
    const QString digest =
        QString::fromLatin1(QCryptographicHash::hash(package, QCryptographicHash::Sha256).toHex());
    for (int i = 0; i < kCameras; ++i) {
        SCOPED_TRACE("camera " + std::to_string(i));
        const QJsonObject state = camera(i);
        const QString firmware = state.value(QLatin1String("firmware")).toString();
        if (firmware == QLatin1String(kNewFirmware)) {
            const QJsonObject upload = state.value(QLatin1String("upload")).toObject();
            EXPECT_EQ(upload.value(QLatin1String("sha256")).toString(), digest);
            EXPECT_EQ(upload.value(QLatin1String("size")).toInt(), package.size());
        } else {
            EXPECT_EQ(firmware, before[i]);
        }
    }
}
