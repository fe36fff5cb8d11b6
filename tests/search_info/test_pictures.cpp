// Pictures of the add pop-up, the information window and the customization
// window, for people to look at: written to $VANTREL_INFO_SHOTS when set.
#include "info_support.h"

#include "search/formparamadddevice.h"
#include "search/formparamcustomer.h"
#include "search/formparamcustomertabs.h"
#include "search/formparaminformation.h"

#include <QDir>
#include <QSignalSpy>
#include <QTextEdit>

// Registers one camera in the fixture, then opens the pop-up and the two windows one after another
// at fixed sizes and saves a grab of each. The windows load on their own, so each is grabbed only
// after its finished signal; grabbed sooner, the picture could show empty tables. A window that
// never finishes ends the test.
TEST(InfoPictures, TheThreeWindows)
{
    const QString folder = qEnvironmentVariable("VANTREL_INFO_SHOTS");
    if (folder.isEmpty())
        GTEST_SKIP() << "set VANTREL_INFO_SHOTS to a folder";
    QDir().mkpath(folder);
    InfoFixture f;
    f.sdk.files["/customer/fixed/sysinfo.ini"] = "[system]\nmodel=IPC\n";
    const QString mac = f.addCamera(2);

    FormParamAddDevice add;
    add.setFixedSize(460, 260);
    add.show();
    add.ShowAddResult("198.19.0.7", 0x81F03);
    EXPECT_FALSE(add.grab().isNull());
    add.grab().save(folder + "/add.png");

    FormParamInformation info(nullptr, &f.app);
    info.setFixedSize(1280, 720);
    info.show();
    // The spy has to listen before UpdateInfo is called, or a load that ends quickly would go
    // uncounted.
    QSignalSpy done(&info, &FormParamInformation::LoadFinished);
    info.UpdateInfo(mac);
    ASSERT_TRUE(WaitFor([&] { return done.count() == 1; }));
    info.grab().save(folder + "/information.png");

    FormParamCustomer customer(nullptr, &f.app);
    customer.setFixedSize(1280, 720);
    customer.show();
    QSignalSpy shown(customer.SysinfoTab(), &FormParamCustomerTab::Shown);
    customer.UpdateInfo(mac);
    ASSERT_TRUE(WaitFor([&] { return shown.count() == 1; }));
    customer.grab().save(folder + "/customization.png");
}
