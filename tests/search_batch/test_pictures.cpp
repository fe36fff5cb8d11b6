// Pictures of the batch tools' pop-ups in the default and black skins, in
// English and Chinese, for people to look at (VANTREL_BATCH_SHOTS names the
// folder; skipped without it). None may be blank.
#include "batch_support.h"

#include "search/formparamipconfig.h"
#include "search/formparampassword.h"

#include "ui/framelesswindow.h"
#include "ui/quiconfig.h"
#include "ui/quihelper.h"

#include <QDir>
#include <QImage>
#include <QLineEdit>

#include <gtest/gtest.h>

namespace {

// Builds the form as a child of host, which owns it from then on, so the returned pointer is valid
// only while host lives.
template <class Form>
Form* InHost(FramelessWindow& host, FennickApp* app, const QString& title, QSize size)
{
    auto* form = new Form(&host, app);
    host.setWindowTitle(title);
    host.setContent(form);
    form->setFixedSize(size);
    // Takes the size just fixed on the form, so setFixedSize has to come first.
    host.resize(form->size());
    host.show();
    host.setOnlyCloseBtn();
    return form;
}

}  // namespace

// Two languages, two skins and three pictures per pair give twelve pictures.
TEST(BatchPictures, Popups)
{
    const QString dir = qEnvironmentVariable("VANTREL_BATCH_SHOTS");
    if (dir.isEmpty())
        GTEST_SKIP() << "set VANTREL_BATCH_SHOTS to a folder to render the pictures";
    QDir().mkpath(dir);
    VantrelInitResources();
    QUIHelper::setFont(13);
    Controller c(2);
    // 31 is English and 25 Chinese; the language is set before the forms are built because their
    // titles go through tr() then.
    for (int language : {31, 25}) {
        QUIHelper::setQtLanguage(language);
        QUIHelper::setProgramLanguage(language);
        const QString lang = language == 25 ? "zh" : "en";
        for (int skin : {0, 1}) {
            QUIConfig::resetApplied();
            QUIConfig::ReadUIConfig(skin);
            const QString tag = QString("%1_%2").arg(lang, skin ? "black" : "default");
            {
                FramelessWindow host;
                auto* ip = InHost<FormParamIPConfig>(host, &c.app, QObject::tr("IP Config"),
                                                     QSize(450, 350));
                ip->UpdateInfo({MacOf(1), MacOf(2)});
                // An empty list keeps this computer's own addresses out of the check.
                ip->SetLocalAddresses({});
                ip->findChild<QLineEdit*>("lineEdit_startIP")->setText("10.0.0.253");
                ip->findChild<QLineEdit*>("lineEdit_subnet")->setText("255.255.255.0");
                ip->VerifyData();
                QMetaObject::invokeMethod(ip, "on_pushButton_ipConfig_clicked");
                SavePicture(&host, dir, tag + "_ipconfig");
            }
            {
                FramelessWindow host;
                auto* pw = InHost<FormParamPassword>(host, &c.app, QObject::tr("User password settings"),
                                                     QSize(500, 280));
                pw->findChild<QLineEdit*>("lineEdit_password")->setText("abc");
                // 0 and 3 are the cursor's old and new positions for three typed letters.
                pw->on_lineEdit_password_cursorPositionChanged(0, 3);
                pw->findChild<QLineEdit*>("lineEdit_verifyPassword")->setText("abd");
                SavePicture(&host, dir, tag + "_password");
                // "abc" is under nine characters and differs from "abd", so this refuses; the
                // untouched fields are pictured first because a refusal can empty the password.
                pw->VerifyData();
                SavePicture(&host, dir, tag + "_password_tip");
            }
        }
    }
    // Back to English, since the language outlives this test and others compare English tips.
    QUIHelper::setQtLanguage(31);
    QUIHelper::setProgramLanguage(31);
}
