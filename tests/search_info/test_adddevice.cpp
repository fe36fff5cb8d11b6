// Adding a camera by address: the add record's text, the pop-up's checks as a
// case table, the pop-up itself, and the add worker on the fake library (the
// typed login stays with the added camera; the controller's pair is left
// alone; a refused login registers nothing).
#include "info_support.h"

#include "search/addthread.h"
#include "search/formparamadddevice.h"
#include "search/ipassign.h"

#include "fennick/errortext.h"
#include "fennick/mactext.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>

using adddevice::Check;

// A record goes MakeRecord, RecordText, ParseRecordText and has to come back byte for byte. The
// text is 112 hex digits, two for each of the 56 bytes: 32 for the user, 16 for the password, 4
// for the address, 2 for the port and 2 zero bytes.
TEST(AddRecord, TextRoundTrip)
{
    // The second row fills both text fields to the last byte, which leaves no room for a
    // terminating zero, so reading them back has to stop at the field's size. The last row has
    // non-ASCII letters, which take two bytes each in the record.
    const struct
    {
        quint32 ip;
        quint16 port;
        QString user;
        QString password;
    } cases[] = {
        {0xC0A80264u, 80, "admin", "907580"},
        {0xC6120001u, 65535, QString(32, 'u'), QString(16, 'p')},
        {0x01020304u, 1, "", ""},
        {0xFFFFFFFFu, 8080, QStringLiteral("usér"), QStringLiteral("pässwörd")},
    };
    for (const auto& c : cases) {
        const _ZVK_ADDDEVICE_CFG_S r = adddevice::MakeRecord(c.ip, c.port, c.user, c.password);
        const QString text = adddevice::RecordText(r);
        ASSERT_EQ(text.size(), 112);
        _ZVK_ADDDEVICE_CFG_S back;
        // Filled with a non-zero pattern first, so that a byte ParseRecordText left unwritten, the
        // two trailing zero bytes included, shows up in the memcmp below.
        std::memset(&back, 0xAA, sizeof back);
        ASSERT_TRUE(adddevice::ParseRecordText(text, back));
        EXPECT_EQ(std::memcmp(&back, &r, sizeof r), 0);
        EXPECT_EQ(adddevice::RecordUser(back), c.user);
        EXPECT_EQ(adddevice::RecordPassword(back), c.password);
        EXPECT_EQ(back.ip, c.ip);
        EXPECT_EQ(back.port, c.port);
        // RecordText writes upper-case hex digits; the parser has to take lower case as well.
        EXPECT_EQ(adddevice::ParseRecordText(text.toLower(), back), true);
    }
    // The byte layout: user at 0, password at 32, address and port least
    // significant byte first, two zero bytes.
    const QString text =
        adddevice::RecordText(adddevice::MakeRecord(0xC0A80264u, 0x1F90, "ab", "c"));
    // 'a' is 0x61 and 'b' is 0x62; the 00 after them is the zero fill behind a name shorter than
    // its field.
    EXPECT_EQ(text.left(6), QStringLiteral("616200"));
    // Offsets in the text are twice those in the record: byte 32, the start of the password, is at
    // digit 64.
    EXPECT_EQ(text.mid(64, 4), QStringLiteral("6300"));
    // Digit 96 is byte 48. The address 0xC0A80264 is written 64 02 A8 C0, and the port 0x1F90
    // (8080) is written 90 1F.
    EXPECT_EQ(text.mid(96), QStringLiteral("6402A8C0901F0000"));
}

TEST(AddRecord, ShortOrForeignTextIsRefused)
{
    const QString good = adddevice::RecordText(adddevice::MakeRecord(1, 80, "a", "b"));
    _ZVK_ADDDEVICE_CFG_S r;
    // One digit short of the 112 that a record needs.
    EXPECT_FALSE(adddevice::ParseRecordText(good.left(111), r));
    EXPECT_FALSE(adddevice::ParseRecordText(QString(), r));
    QString bad = good;
    // Digit 7 is the second half of byte 3. One character that is no hex digit refuses the whole
    // text, even at the right length.
    bad[7] = QLatin1Char('G');
    EXPECT_FALSE(adddevice::ParseRecordText(bad, r));
    // Length is a minimum: digits behind the first 112 do not make the text fail.
    EXPECT_TRUE(adddevice::ParseRecordText(good + QStringLiteral("FFFF"), r));
}

TEST(AddRecord, UtfEightIsCutOnACharacterBoundary)
{
    // 15 ASCII bytes and a two-byte character do not fit 16 bytes: the
    // character is left out whole.
    const _ZVK_ADDDEVICE_CFG_S r =
        adddevice::MakeRecord(1, 80, "u", QString(15, 'p') + QStringLiteral("ä"));
    // 15 + 2 is 17 bytes. A plain cut at 16 would keep the first byte of the two-byte character
    // and leave a password that is no valid UTF-8.
    EXPECT_EQ(adddevice::RecordPassword(r), QString(15, 'p'));
}

TEST(AddChecks, CaseTable)
{
    // Leading zeros are fine in a port ("0080") but not in an address part ("010", "02"). The
    // 20-digit port is larger than a 64-bit number holds, so a conversion that overflows has to
    // end as PortError too. Length limits count UTF-8 bytes, not characters: 17 two-byte letters
    // are 34 bytes and too long for a user name of 32, and 9 of them are 18 bytes and too long for
    // a password of 16.
    const struct
    {
        const char* ip;
        const char* port;
        QString user;
        QString password;
        Check check;
        // The port text the check hands back. It equals the typed text in each row, refused ones
        // included: the check does not correct an entry.
        const char* portAfter;
    } cases[] = {
        {"192.168.2.100", "80", "admin", "907580", Check::Ok, "80"},
        {"198.19.0.1", "65535", "admin", "x", Check::Ok, "65535"},
        // Beyond the range of a port: refused as typed, never tried on
        // another port.
        {"192.168.2.100", "70000", "admin", "x", Check::PortError, "70000"},
        {"192.168.2.100", "65536", "admin", "x", Check::PortError, "65536"},
        {"192.168.2.100", "99999999999999999999", "admin", "x", Check::PortError, "99999999999999999999"},
        {"192.168.2.100", "0080", "admin", "x", Check::Ok, "0080"},
        {"192.168.2.1000", "80", "admin", "x", Check::AddressError, "80"},
        {"192.168.2.010", "80", "admin", "x", Check::AddressError, "80"},
        {"192.168.02.10", "80", "admin", "x", Check::AddressError, "80"},
        {"192.168.2", "80", "admin", "x", Check::AddressError, "80"},
        {" 192.168.2.1", "80", "admin", "x", Check::AddressError, "80"},
        {"", "80", "admin", "x", Check::AddressError, "80"},
        {"192.168.2.1", "", "admin", "x", Check::PortError, ""},
        {"192.168.2.1", "0", "admin", "x", Check::PortError, "0"},
        {"192.168.2.1", "000", "admin", "x", Check::PortError, "000"},
        {"192.168.2.1", "80", QStringLiteral("管理员"), "x", Check::UserCjk, "80"},
        {"192.168.2.1", "80", QString(33, 'u'), "x", Check::UserTooLong, "80"},
        {"192.168.2.1", "80", QString(32, 'u'), QString(16, 'p'), Check::Ok, "80"},
        {"192.168.2.1", "80", QString(11, QChar(0x00E4)), "x", Check::Ok, "80"},   // 22 bytes
        {"192.168.2.1", "80", QString(17, QChar(0x00E4)), "x", Check::UserTooLong, "80"},
        {"192.168.2.1", "80", "admin", QStringLiteral("密码"), Check::PasswordCjk, "80"},
        {"192.168.2.1", "80", "admin", QString(17, 'p'), Check::PasswordTooLong, "80"},
        {"192.168.2.1", "80", "admin", QString(9, QChar(0x00E4)), Check::PasswordTooLong, "80"},
        // The pattern written as \x4e00 would refuse these; the range is CJK only.
        {"192.168.2.1", "80", "admin", "ADMIN_1", Check::Ok, "80"},
        {"192.168.2.1", "80", "user_1", "Nn00", Check::Ok, "80"},
        // The first failing check decides.
        {"1.2.3", "", QStringLiteral("用户"), QString(20, 'p'), Check::AddressError, ""},
        {"1.2.3.4", "70000", QStringLiteral("用户"), "p", Check::PortError, "70000"},
        {"1.2.3.4", "65535", QStringLiteral("用户"), "p", Check::UserCjk, "65535"},
    };
    // CheckEntries works on plain strings, so entries that the pop-up's own fields would cut short
    // can be tried here.
    for (const auto& c : cases) {
        const adddevice::CheckResult r = adddevice::CheckEntries(
            {QString::fromLatin1(c.ip), QString::fromLatin1(c.port), c.user, c.password});
        EXPECT_EQ(r.check, c.check) << c.ip << " " << c.port << " " << c.user.toStdString();
        EXPECT_EQ(r.port, QString::fromLatin1(c.portAfter)) << c.ip << " " << c.port;
    }
    // The range runs from U+4E00 to U+9FA5, both ends included; the last line tries the neighbour
    // on either side. One such character anywhere in the text is enough.
    EXPECT_FALSE(adddevice::HasCjk(QStringLiteral("admin")));
    EXPECT_TRUE(adddevice::HasCjk(QStringLiteral("a\u4E00")));
    EXPECT_TRUE(adddevice::HasCjk(QStringLiteral("\u9FA5")));
    EXPECT_FALSE(adddevice::HasCjk(QStringLiteral("\u9FA6\u4DFF")));
}

namespace {

// Answers in place of a real ping, so the pop-up test needs no network. It notes the addresses it
// was asked for, which shows whether a ping was attempted at all.
struct FixedProbe : ipassign::ReachabilityProbe
{
    // Set before each click; the next probe call returns it.
    Result result = Answered;
    QStringList asked;
    Result probe(const QString& address) override
    {
        asked.append(address);
        return result;
    }
};

// The name has to be the object name of an existing line edit below the form: findChild returns
// null otherwise, and the callers use the pointer directly.
QLineEdit* Edit(QWidget* form, const char* name)
{
    return form->findChild<QLineEdit*>(QLatin1String(name));
}

QPushButton* Button(QWidget* form, const char* name)
{
    return form->findChild<QPushButton*>(QLatin1String(name));
}

}  // namespace

TEST(AddPopup, StartsWithTheDefaultsAndTheFactoryPasswordSetting)
{
    AppConfig::ResetToDefaults();
    // Set before the form is built, because the password field is expected to hold it right after
    // construction. A value unlike the default proves that the field follows the setting and not a
    // literal in the form.
    AppConfig::Builtins.factoryPassword = QStringLiteral("set-elsewhere");
    FormParamAddDevice form;
    EXPECT_EQ(Edit(&form, "lineEdit_startIP")->text(), QStringLiteral("192.168.2.100"));
    EXPECT_EQ(Edit(&form, "lineEdit_port")->text(), QStringLiteral("80"));
    EXPECT_EQ(Edit(&form, "lineEdit_username")->text(), QStringLiteral("admin"));
    EXPECT_EQ(Edit(&form, "lineEdit_password")->text(), QStringLiteral("set-elsewhere"));
    EXPECT_EQ(Edit(&form, "lineEdit_password")->echoMode(), QLineEdit::Password);
    // For people to look at (VANTREL_UI_SHOTS, when set): the pop-up at
    // the size the tab shows it.
    const QString shots = qEnvironmentVariable("VANTREL_UI_SHOTS");
    if (!shots.isEmpty()) {
        form.setFixedSize(460, 260);
        form.grab().save(shots + QStringLiteral("/add-device.png"));
    }
    // The settings are shared by the whole process, so the changed password must not reach the
    // tests that run after this one.
    AppConfig::ResetToDefaults();
}

// One form serves all the rows, so a tip or an entry left by one row must not influence the next.
// The click is handled before click() returns, which is why tip and signal are checked without
// waiting.
TEST(AddPopup, TipsAndTheRecordEmitted)
{
    AppConfig::ResetToDefaults();
    FormParamAddDevice form;
    QSignalSpy added(&form, &FormParamAddDevice::AddDevice);
    const struct
    {
        const char* ip;
        const char* port;
        QString user;
        QString password;
        const char* tip;   // null: emitted
        const char* portAfter;
    } cases[] = {
        {"192.168.2.010", "80", "admin", "pw", "Start IP error!", "80"},
        {"192.168.2.10", "", "admin", "pw", "Port error!", ""},
        {"192.168.2.10", "80", QStringLiteral("用户"), "pw", "Username special characters exist!", "80"},
        {"192.168.2.10", "80", QString(33, 'u'), "pw", "The user name is longer than 32 bytes!", "80"},
        {"192.168.2.10", "80", "admin", QStringLiteral("密"), "Passwords special characters exist!", "80"},
        {"192.168.2.10", "80", "admin", QString(17, 'p'), "The password is longer than 16 bytes!", "80"},
        {"198.19.0.7", "70000", "admin", "admin123", "Port error!", "70000"},
        {"198.19.0.7", "65535", "admin", "admin123", nullptr, "65535"},
    };
    // The range beside the field, as every port field of the program has.
    auto* range = form.findChild<QLabel*>(QStringLiteral("label_portTip"));
    ASSERT_NE(range, nullptr);
    EXPECT_EQ(range->text(), QStringLiteral("(1-65535)"));
    // QLineEdit cuts text set from code to this length as well, so the table above holds ports of
    // at most five characters; longer ones are covered by the CheckEntries table.
    EXPECT_EQ(Edit(&form, "lineEdit_port")->maxLength(), 5);
    for (const auto& c : cases) {
        // The count below then belongs to this row alone.
        added.clear();
        Edit(&form, "lineEdit_startIP")->setText(QString::fromLatin1(c.ip));
        Edit(&form, "lineEdit_port")->setText(QString::fromLatin1(c.port));
        Edit(&form, "lineEdit_username")->setText(c.user);
        Edit(&form, "lineEdit_password")->setText(c.password);
        Button(&form, "pushButton_add")->click();
        EXPECT_EQ(Edit(&form, "lineEdit_port")->text(), QString::fromLatin1(c.portAfter));
        if (c.tip) {
            EXPECT_EQ(added.count(), 0) << c.tip;
            EXPECT_EQ(form.TipLabel()->text(), QString::fromLatin1(c.tip));
            // Red marks a failure; the success colour is checked at the end of the test.
            EXPECT_TRUE(form.TipLabel()->styleSheet().contains("255,0,0"));
        } else {
            ASSERT_EQ(added.count(), 1);
            _ZVK_ADDDEVICE_CFG_S r;
            // The signal carries the record as hex text, so it is parsed back before its fields
            // are compared.
            ASSERT_TRUE(adddevice::ParseRecordText(added[0][0].toString(), r));
            EXPECT_EQ(r.ip, 0xC6130007u);
            EXPECT_EQ(r.port, 65535);
            EXPECT_EQ(adddevice::RecordUser(r), QStringLiteral("admin"));
            EXPECT_EQ(adddevice::RecordPassword(r), QStringLiteral("admin123"));
        }
    }
    // The tip clears itself.
    Button(&form, "pushButton_add")->click();
    // A non-zero code is shown with the text that the error table gives for it; zero, further
    // down, counts as success and gets the other colour.
    form.ShowAddResult("198.19.0.7", 0x81F03);
    EXPECT_EQ(form.TipLabel()->text(), GetZvkErrorInfo(0, 0x81F03));
    EXPECT_TRUE(WaitFor([&] { return form.TipLabel()->text().isEmpty(); }, 3000));
    form.ShowAddResult("198.19.0.7", 0);
    EXPECT_TRUE(form.TipLabel()->styleSheet().contains("0,170,255"));
}

TEST(AddPopup, CheckPingsThroughTheProbe)
{
    FixedProbe probe;
    // The probe is set for the whole process and held by pointer, so the local object has to stay
    // alive until SetProbe(nullptr) at the end of the test.
    ipassign::SetProbe(&probe);
    FormParamAddDevice form;
    const struct
    {
        const char* ip;
        ipassign::ReachabilityProbe::Result result;
        const char* tip;
        bool asked;
    } cases[] = {
        {"10.0.0.1", ipassign::ReachabilityProbe::Answered, "The IP is online!", true},
        {"10.0.0.2", ipassign::ReachabilityProbe::Silent, "The IP is not online!", true},
        {"10.0.0.3", ipassign::ReachabilityProbe::NotRun, "The IP check could not run!", true},
        {"10.0.0.04", ipassign::ReachabilityProbe::Answered, "Start IP error!", false},
    };
    // The last row sets the probe to Answered on purpose: the address error has to win, and the
    // empty list of asked addresses proves that the check came before the ping.
    for (const auto& c : cases) {
        probe.asked.clear();
        probe.result = c.result;
        Edit(&form, "lineEdit_startIP")->setText(QString::fromLatin1(c.ip));
        Button(&form, "pushButton")->click();
        EXPECT_EQ(form.TipLabel()->text(), QString::fromLatin1(c.tip));
        EXPECT_EQ(!probe.asked.isEmpty(), c.asked) << c.ip;
    }
    ipassign::SetProbe(nullptr);
}

namespace {

// The fake library calls this for each record read; the type tells which structure the untyped
// pointer stands for. Types not handled here leave the record as it came.
void FillDevice(int type, void* record)
{
    if (type == ZVK_CFG_DEVICEINFO) {
        auto* d = static_cast<_ZVK_DEVICE_S*>(record);
        std::strcpy(d->name, "Added camera");
        const uint8_t mac[6] = {0x01, 0x1A, 0x00, 0x00, 0x00, 0x42};
        std::memcpy(d->mac_addr, mac, 6);
        d->ip = 0x0A000063;   // the camera's own idea of its address
        d->gateway = 0xC6130FE;
        d->submask = 0xFFFF0000;
        d->listen_port = 60000;
        // 29 characters and the terminating zero.
        std::memcpy(d->version, "V1.0.4.4-build:20250801000000", 30);
        // Nine characters without a terminating zero: the text ends where the record's own bytes
        // after it are zero. The same holds for the machine type below.
        std::memcpy(d->serial, "SERIAL-42", 9);
    } else if (type == ZVK_CFG_SYSINFO) {
        auto* s = static_cast<_ZVK_SYS_INFO_S*>(record);
        std::memcpy(s->machinetype, "IPC-ADD", 7);
        s->channelnum = 1;
        s->streamnum = 3;
    }
}

}  // namespace

// Follows one add from the typed record to the registered camera, then checks that the two login
// pairs stay apart: the typed one with this camera, the controller's with the cameras found by
// discovery.
TEST(AddWorker, TheTypedLoginStaysWithTheAddedCamera)
{
    InfoFixture f;
    f.sdk.fill = FillDevice;
    f.app.SetAuth("tab-user", "tab-password");
    CAddThread worker(&f.app);
    QSignalSpy done(&worker, &CAddThread::addFinished);
    const _ZVK_ADDDEVICE_CFG_S r =
        adddevice::MakeRecord(0xC6130007u, 8080, "own-user", "own-password");
    worker.StartThread(&r);
    // accepted() tells about the latest StartThread call, so it has to be read before the next
    // one.
    EXPECT_TRUE(worker.accepted());
    // A second request while it runs is dropped.
    worker.StartThread(&r);
    EXPECT_FALSE(worker.accepted());
    ASSERT_TRUE(WaitFor([&] { return done.count() == 1; }));
    // The second argument of addFinished is the error code, with 0 for success; the third is the
    // MAC text under which the camera is registered.
    EXPECT_EQ(done[0][1].toInt(), 0);
    const QString mac = done[0][2].toString();
    EXPECT_EQ(mac, QStringLiteral("00:1A:00:00:00:42"));   // lowest bit of byte 0 cleared

    // The lookup uses the MAC text from the signal, which has the lowest bit of byte 0 cleared,
    // not the raw bytes the device reported.
    const QSharedPointer<DeviceObject> camera = f.app.QueryObject(mac);
    ASSERT_TRUE(camera);
    _ZVK_EVENT_DEVICE_INFO_EX info;
    camera->GetSearchInfo(&info);
    EXPECT_STREQ(info.DeviceIp, "198.19.0.7");
    EXPECT_STREQ(info.DeviceName, "Added camera");
    EXPECT_STREQ(info.SN, "SERIAL-42");
    EXPECT_STREQ(info.MachineType, "IPC-ADD");
    EXPECT_STREQ(info.Gateway, "12.97.48.254");
    EXPECT_STREQ(info.Submask, "255.255.0.0");
    // The HTTP port is the typed one, while Port comes from listen_port in the device record.
    EXPECT_EQ(info.HttpPort, 8080);
    EXPECT_EQ(info.Port, 60000);
    EXPECT_EQ(info.RunningTime, 0u);
    EXPECT_EQ(camera->LoginPortOverride(), 8080u);
    EXPECT_EQ(camera->GetUser(), QStringLiteral("own-user"));
    EXPECT_EQ(camera->GetPassword(), QStringLiteral("own-password"));
    EXPECT_EQ(f.app.GetUser(), QStringLiteral("tab-user"));
    EXPECT_EQ(f.app.GetPsw(), QStringLiteral("tab-password"));
    // The camera object logs in on its own after it is registered. Without this wait the list
    // below might hold the worker's login alone.
    ASSERT_TRUE(WaitFor([&] { return camera->IsDeviceOpen(); }));

    // The worker's own login, then the camera object's, both with the typed
    // pair at the typed port; the worker's module is closed.
    const auto logins = f.sdk.logins();
    ASSERT_GE(logins.size(), 2u);
    for (const auto& l : logins) {
        EXPECT_EQ(l.ip, "198.19.0.7");
        EXPECT_EQ(l.port, 8080);
        EXPECT_EQ(l.user, "own-user");
        EXPECT_EQ(l.password, "own-password");
    }
    // The one module still open belongs to the camera object.
    EXPECT_EQ(f.sdk.openModules(), 1);

    // A camera found by discovery afterwards logs in with the tab's pair.
    _ZVK_EVENT_DEVICE_INFO_EX other = FakeReply(7);
    f.app.OnSearchEvent(&other, 0);
    const QSharedPointer<DeviceObject> found = f.app.QueryObject(toStdMacString(other.MacAddress));
    ASSERT_TRUE(found);
    EXPECT_EQ(found->GetUser(), QStringLiteral("tab-user"));
    EXPECT_EQ(found->GetPassword(), QStringLiteral("tab-password"));
    // A discovery reply of the added camera leaves its own pair.
    f.app.OnSearchEvent(&info, 0);
    EXPECT_EQ(camera->GetPassword(), QStringLiteral("own-password"));
}

TEST(AddWorker, ARefusedLoginOrReadRegistersNothing)
{
    InfoFixture f;
    f.sdk.fill = FillDevice;
    f.app.SetAuth("tab-user", "tab-password");
    const struct
    {
        const char* what;
        std::string wantPassword;
        // The record type whose read is made to fail; -1 stands for none, and then the login
        // itself is refused.
        int failingRead;
        int result;
    } cases[] = {
        {"wrong password", "right", -1, 0x81F03},
        {"device information read fails", "", ZVK_CFG_DEVICEINFO, int(ZVK_ERR_NO_CONNECTION)},
        {"system information read fails", "", ZVK_CFG_SYSINFO, int(ZVK_ERR_GENERAL)},
    };
    for (const auto& c : cases) {
        f.sdk.wantPassword = c.wantPassword;
        // The previous row's failing read would otherwise still be in force.
        f.sdk.readResult.clear();
        if (c.failingRead >= 0)
            f.sdk.readResult[c.failingRead] = ZVK_RESULT(c.result);
        CAddThread worker(&f.app);
        QSignalSpy done(&worker, &CAddThread::addFinished);
        const _ZVK_ADDDEVICE_CFG_S r = adddevice::MakeRecord(0xC6130008u, 80, "admin", "wrong");
        worker.StartThread(&r);
        ASSERT_TRUE(WaitFor([&] { return done.count() == 1; })) << c.what;
        // The library's code reaches the signal unchanged, whichever step failed.
        EXPECT_EQ(done[0][1].toInt(), c.result) << c.what;
        EXPECT_EQ(f.app.ObjectCount(), 0) << c.what;
        // In the two read rows the login had already succeeded, so the worker has to close its
        // module on that path too.
        EXPECT_EQ(f.sdk.openModules(), 0) << c.what;
        EXPECT_EQ(f.app.GetPsw(), QStringLiteral("tab-password")) << c.what;
    }
}
