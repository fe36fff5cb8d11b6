// "Video Setup" against the camera simulator inside the test network: the
// real controller and SDK, the form offscreen, message boxes answered. An
// encoding save (the camera in focus alone) followed by a video-input save
// (every checked camera): the camera keeps the new encoding, and the
// input save's document carries it.
#include "forms_lab.h"
#include "widget_support.h"

#include "fennick/fennickapp.h"
#include "params/formparamvideo.h"
#include "ui/quihelper.h"

#include <QRegularExpression>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

using namespace camsim;

namespace {

constexpr int kCamera = 0;   // "full" profile: three streams
const char* const kVideoDoc = "/cgi/media.cgi?get=video";

// The data documents of camera index's "set=video" requests after since.
QStringList VideoWrites(int index, double since)
{
    QStringList docs;
    for (const QJsonObject& r : requests(index, since)) {
        const QJsonObject query = r.value("query").toObject();
        if (!query.contains("set") || query.value("set").toString() != QLatin1String("video"))
            continue;
        docs << query.value("data").toString();
    }
    return docs;
}

class VideoSetupLab : public FormsLabBase
{
protected:
    void SetUp() override
    {
        RequireCameras({kCamera});
    }
    // The form's jobs (reads, ability queries, saves) have ended.
    static bool Settled(ParamForm& form)
    {
        QTest::qWait(50);
        return WaitFor([&form] { return !form.IsBusy(); }, 30000);
    }
    static void Click(ParamForm& form, const char* name)
    {
        form.findChild<QAbstractButton*>(QString::fromLatin1(name))->click();
        QTest::qWait(50);
    }

    BoxAnswerer m_boxes;
};

}  // namespace

TEST_F(VideoSetupLab, InputSaveAfterEncodingSaveKeepsTheNewEncoding)
{
    FormParamVideo form(nullptr, s_app);
    s_app->SetCheckedFlagAll(false);
    s_app->QueryObject(macOf(kCamera))->SetCheckedFlag(true);
    form.UpdateMac(macOf(kCamera));
    emit form.RequestParam();
    ASSERT_TRUE(Settled(form));
    auto* bitrate = form.findChild<QLineEdit*>("lineEdit_bitrate");
    ASSERT_EQ(bitrate->text(), storeAttr(kCamera, kVideoDoc, "venc", "bitrate", "streamid", "1"));
    // A bit rate and GOP the camera does not have yet (the main stream
    // takes 512 to 8192 kbit/s).
    const QString rate = bitrate->text() == QLatin1String("3000") ? "3100" : "3000";
    const QString gop = form.findChild<QLineEdit*>("lineEdit_gop")->text() == QLatin1String("40") ? "41" : "40";

    double since = wallSeconds();
    TypeInto(bitrate, rate);
    TypeInto(form.findChild<QLineEdit*>("lineEdit_gop"), gop);
    Click(form, "pushButton_save_encode");
    ASSERT_TRUE(Settled(form));
    EXPECT_EQ(form.findChild<QLabel*>("label_tipMessage")->text(), "Configuration success!")
        << m_boxes.joined().toStdString();
    ASSERT_EQ(VideoWrites(kCamera, since).size(), 1);
    EXPECT_EQ(storeAttr(kCamera, kVideoDoc, "venc", "bitrate", "streamid", "1"), rate);

    // The video input: a mirror the camera does not have.
    auto* mirror = form.findChild<QComboBox*>("comboBox_mirror");
    const int newMirror = storeAttr(kCamera, kVideoDoc, "video", "mirror") == QLatin1String("2") ? 1 : 2;
    since = wallSeconds();
    mirror->setCurrentIndex(mirror->findData(newMirror));
    Click(form, "pushButton_save_vi");
    ASSERT_TRUE(Settled(form));
    EXPECT_EQ(form.findChild<QLabel*>("label_tipMessageVi")->text(), "Configuration success!")
        << m_boxes.joined().toStdString();
    const QStringList inputs = VideoWrites(kCamera, since);
    ASSERT_EQ(inputs.size(), 1);
    // The camera's own elements go back, in its own quotes.
    EXPECT_TRUE(inputs[0].contains(QRegularExpression(QStringLiteral("bitrate=['\"]%1['\"]").arg(rate))))
        << inputs[0].toStdString();
    EXPECT_TRUE(inputs[0].contains(QRegularExpression(QStringLiteral("keyinterval=['\"]%1['\"]").arg(gop))))
        << inputs[0].toStdString();
    EXPECT_EQ(storeAttr(kCamera, kVideoDoc, "video", "mirror"), QString::number(newMirror));
    EXPECT_EQ(storeAttr(kCamera, kVideoDoc, "venc", "bitrate", "streamid", "1"), rate)
        << "the input save undid the encoding save";
    EXPECT_EQ(storeAttr(kCamera, kVideoDoc, "venc", "keyinterval", "streamid", "1"), gop);
    // The page read the camera again: it shows the new encoding.
    EXPECT_EQ(bitrate->text(), rate);
    EXPECT_TRUE(m_boxes.boxes.isEmpty()) << m_boxes.joined().toStdString();
}
