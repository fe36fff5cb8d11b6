// Pictures of the system forms after a read, for people to look at: written
// to $VANTREL_FORMS_SHOTS when it is set. Every picture is checked for more
// than one colour.
#include "forms_support.h"

#include "params/formparamaccount.h"
#include "params/formparamautomaintain.h"
#include "params/formparamdate.h"
#include "params/formparamdeviceinfo.h"
#include "params/formparamreboot.h"
#include "params/formparamreset.h"
#include "params/formparamupgrade.h"

#include <QDir>
#include <QImage>

#include <memory>
#include <set>

// Gives one simulated camera a set of stored records, builds seven forms on the same fixture, then
// shows each in turn, lets it settle and grabs it as an image. The colour check runs whether or
// not pictures are written, and message boxes are checked once, after the last form.
TEST(FormPictures, EverySystemFormAfterItsRead)
{
    FormsFixture f(1, [](FormsSdk& sdk) {
        // The braces zero each record, so a field not set here is stored as 0.
        _ZVK_DEVICE_S d{};
        std::strcpy(d.name, "Lobby camera");
        std::strcpy(d.id, "ID-0001");
        std::strcpy(d.version, "V1.0.4.4-build:20250801000000");
        std::strcpy(d.serial, "SN-0001");
        sdk.Put<ZVK_CFG_DEVICEINFO>(IpOf(1), d);
        _ZVK_USER_CFG_S u{};
        std::strcpy(u.user[0].name, "admin");
        std::strcpy(u.user[1].name, "operator");
        u.user[1].groupid = 1;
        sdk.Put<ZVK_CFG_USER>(IpOf(1), u);
        _ZVK_REBOOT_SCHEME_CFG_S r{};
        r.on = 1;
        r.week = 3;
        r.hour = 3;
        sdk.Put<ZVK_CFG_REBOOT_SCHEME>(IpOf(1), r);
        _ZVK_TIME_S t{};
        t.year = 125;
        t.month = 8;
        t.day = 1;
        t.hour = 12;
        sdk.Put<ZVK_CFG_TIME>(IpOf(1), t);
        _ZVK_NTP_CFG_S n{};
        n.on = 1;
        n.summer_on = 1;
        n.timezone = 8;
        n.reftime = 60;
        n.advancetime = 60;
        n.begin = {3, 2, 7, 2, 0};
        n.end = {10, 5, 7, 24, 0};
        n.ntpport = 123;
        std::strcpy(n.server, "pool.ntp.org");
        sdk.Put<ZVK_CFG_NTP>(IpOf(1), n);
    });
    // Declared after f, so the forms are destroyed first, while the app they point to still
    // exists.
    std::vector<std::pair<const char*, std::unique_ptr<QWidget>>> forms;
    forms.emplace_back("information", std::make_unique<FormParamDeviceInfo>(nullptr, &f.app));
    forms.emplace_back("date", std::make_unique<FormParamDate>(nullptr, &f.app));
    forms.emplace_back("account", std::make_unique<FormParamAccount>(nullptr, &f.app));
    forms.emplace_back("reboot", std::make_unique<FormParamReboot>(nullptr, &f.app));
    forms.emplace_back("reset", std::make_unique<FormParamReset>(nullptr, &f.app));
    forms.emplace_back("autorestart", std::make_unique<FormParamAutoMaintain>(nullptr, &f.app));
    forms.emplace_back("upgrade", std::make_unique<FormParamUpgrade>(nullptr, &f.app));
    const QString folder = qEnvironmentVariable("VANTREL_FORMS_SHOTS");
    if (!folder.isEmpty())
        QDir().mkpath(folder);
    for (auto& entry : forms) {
        SCOPED_TRACE(entry.first);
        QWidget& w = *entry.second;
        w.resize(900, 650);
        w.show();
        // The cast gives null for a widget that is not a ParamForm; such a one is only shown, with
        // no camera passed to it.
        if (auto* form = qobject_cast<ParamForm*>(&w))
            f.show(*form, 1);
        FormsFixture::settle();
        const QImage image = w.grab().toImage();
        std::set<QRgb> colours;
        // Every seventh pixel each way is enough: a 900 by 650 image gives 129 x 93 = 11997
        // samples.
        for (int y = 0; y < image.height(); y += 7)
            for (int x = 0; x < image.width(); x += 7)
                colours.insert(image.pixel(x, y));
        // At least three colours are needed. A failure here does not stop the test, so the picture
        // of a failing form is still saved.
        EXPECT_GT(colours.size(), 2u);
        if (!folder.isEmpty())
            image.save(QDir(folder).filePath(QString::fromLatin1(entry.first) + ".png"));
    }
    // Outside the loop's trace, so a failure names no form; the joined box texts are the clue.
    EXPECT_TRUE(f.boxes.boxes.empty()) << f.boxes.joined().toStdString();
}
