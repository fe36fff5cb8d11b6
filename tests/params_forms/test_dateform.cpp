// The date and time form: the clock saves, the year range, time zones,
// daylight-saving times, the NTP server text and the NTP port check.
#include "forms_support.h"

#include "params/formparamdate.h"
#include "params/ntpsettings.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>

namespace {

_ZVK_TIME_S Time(int year, int month, int day, int hour, int minute, int second)
{
    _ZVK_TIME_S t{};
    t.year = uint8_t(year - 1900);
    t.month = uint8_t(month);
    t.day = uint8_t(day);
    t.hour = uint8_t(hour);
    t.minute = uint8_t(minute);
    t.second = uint16_t(second);
    return t;
}

_ZVK_NTP_CFG_S Ntp()
{
    _ZVK_NTP_CFG_S n{};
    n.on = 1;
    n.clientindex = 9;
    n.summer_on = 1;
    n.reftime = 60;
    n.timezone = 8;
    std::strcpy(n.server, "pool.ntp.org");
    n.begin = {3, 2, 7, 2, 0};
    n.end = {10, 5, 7, 24, 0};
    n.advancetime = 60;
    n.ntpport = 123;
    return n;
}

struct DateFixture : FormsFixture
{
    explicit DateFixture(const std::function<void(FormsSdk&)>& more = {})
        : FormsFixture(1, [&](FormsSdk& sdk) {
              sdk.Put<ZVK_CFG_TIME>(IpOf(1), Time(2024, 5, 1, 13, 45, 7));
              sdk.Put<ZVK_CFG_NTP>(IpOf(1), Ntp());
              _ZVK_NET_CFG_S net{};
              net.http = 80;
              net.listen = 5000;
              net.update = 6000;
              sdk.Put<ZVK_CFG_NET>(IpOf(1), net);
              _ZVK_RTSP_CFG_S rtsp{};
              rtsp.port = 554;
              sdk.Put<ZVK_CFG_RTSP>(IpOf(1), rtsp);
              if (more)
                  more(sdk);
          })
        , form(nullptr, &app)
    {
        show(form, 1);
    }
    _ZVK_NTP_CFG_S savedNtp() { return sdk.Get<ZVK_CFG_NTP>(IpOf(1)); }
    FormParamDate form;
};

}  // namespace

TEST(DateForm, ReadShowsCameraTimeAndNtp)
{
    DateFixture f;
    EXPECT_EQ(Find<QLineEdit>(f.form, "lineEdit_deviceTime")->text().left(16), "2024-05-01 13:45");
    EXPECT_EQ(Find<QLineEdit>(f.form, "lineEdit_manually")->text(),
              Find<QLineEdit>(f.form, "lineEdit_pcTime")->text());
    EXPECT_EQ(Find<QComboBox>(f.form, "comboBox_timezone")->currentText(), "(GMT+8:00)");
    EXPECT_EQ(Find<QComboBox>(f.form, "comboBox_et")->currentText(), "23:59");
    EXPECT_EQ(Find<QLineEdit>(f.form, "lineEdit_ntpIp")->text(), "pool.ntp.org");
    EXPECT_EQ(Find<QLineEdit>(f.form, "lineEdit_port")->text(), "123");
    EXPECT_FALSE(f.form.IsChanged());
    EXPECT_TRUE(f.boxes.boxes.empty());
}

// Manual saves: the year range of the record, the two separators, and the
// 8-bit year.
TEST(DateForm, ManualTimeTable)
{
    struct Case
    {
        const char* text;
        bool sent;
        int year;   // of the record sent
        QString tip;
    };
    const Case cases[] = {
        {"2024-05-01 13:45:07", true, 124, "Configuration success!"},
        {"2024-05-01T13:45:07", true, 124, "Configuration success!"},
        {"2155-12-31 23:59:59", true, 255, "Configuration success!"},
        {"1900-01-01 00:00:00", true, 0, "Configuration success!"},
        {"2156-01-01 00:00:00", false, 0, "Wrong date format!"},
        {"1899-12-31 23:59:59", false, 0, "Wrong date format!"},
        {"2024-13-01 10:00:00", false, 0, "Wrong date format!"},
        {"", false, 0, ""},
    };
    DateFixture f;
    auto* manual = Find<QLineEdit>(f.form, "lineEdit_manually");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        f.sdk.clearLog();
        f.form.findChild<QLabel*>("label_tipMessageManually")->clear();
        manual->setText(QString::fromLatin1(c.text));
        Click(f.form, "pushButton_manuallySave");
        const auto writes = f.sdk.writes();
        ASSERT_EQ(writes.size(), c.sent ? 1u : 0u);
        EXPECT_EQ(Find<QLabel>(f.form, "label_tipMessageManually")->text(), c.tip);
        if (c.sent) {
            _ZVK_TIME_S t;
            std::memcpy(&t, writes[0].bytes.data(), sizeof t);
            EXPECT_EQ(t.year, c.year);
            EXPECT_EQ(writes[0].type, ZVK_CFG_TIME);
            EXPECT_EQ(f.sdk.reads().size(), 2u);   // the read 10 ms later
        }
    }
}

// Time zones: every list value selects its item; a value not in the list
// keeps the item, and an untouched save sends the camera's own value.
TEST(DateForm, TimeZones)
{
    const auto& zones = ntpsettings::Zones();
    ASSERT_EQ(zones.size(), 34);
    for (int i = 0; i < zones.size(); ++i) {
        SCOPED_TRACE(zones[i].text);
        DateFixture f([&](FormsSdk& sdk) {
            _ZVK_NTP_CFG_S n = Ntp();
            n.timezone = float(zones[i].hours);
            sdk.Put<ZVK_CFG_NTP>(IpOf(1), n);
        });
        auto* zone = Find<QComboBox>(f.form, "comboBox_timezone");
        EXPECT_EQ(zone->currentIndex(), i);
        EXPECT_EQ(zone->currentText(), QString::fromLatin1(zones[i].text));
        if (i != 10)
            continue;
        // 5.75 shown; the camera then reports 5.45, which no item has: the
        // nearest zone shows (never what the list showed before), and the
        // untouched save sends the camera's own value.
        _ZVK_NTP_CFG_S n = Ntp();
        n.timezone = 5.45f;
        f.sdk.Put<ZVK_CFG_NTP>(IpOf(1), n);
        Click(f.form, "pushButton_refresh");
        EXPECT_EQ(zone->currentText(), "(GMT+5:30)");
        Click(f.form, "pushButton_save");
        EXPECT_EQ(f.savedNtp().timezone, 5.45f);
        EXPECT_EQ(f.savedNtp().clientindex, 9);   // as read
    }
}

// Daylight-saving times: the list, what a read shows and what a save sends.
TEST(DateForm, DaylightSavingTimes)
{
    const QVector<Choice> times = ntpsettings::TimesOfDay();
    ASSERT_EQ(times.size(), 49);
    EXPECT_EQ(times[0].text, "0:00");
    EXPECT_EQ(times[3].text, "1:30");
    EXPECT_EQ(times[3].value, 90);
    EXPECT_EQ(times[47].text, "23:30");
    EXPECT_EQ(times[48].text, "23:59");
    EXPECT_EQ(times[48].value, 1440);

    struct Case
    {
        uint8_t hour, minute;   // of the camera's end
        QString shown;          // "" : no item; the previous one stays
    };
    // 23:59 is not listed: the nearest entry shows (never the one before).
    const Case cases[] = {{24, 0, "23:59"}, {23, 59, "23:59"}, {2, 30, "2:30"}, {0, 0, "0:00"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.hour) * 100 + c.minute);
        DateFixture f;
        auto* end = Find<QComboBox>(f.form, "comboBox_et");
        end->setCurrentIndex(5);
        _ZVK_NTP_CFG_S n = Ntp();
        n.end.hour = c.hour;
        n.end.minute = c.minute;
        f.sdk.Put<ZVK_CFG_NTP>(IpOf(1), n);
        Click(f.form, "pushButton_refresh");
        EXPECT_EQ(end->currentText(), c.shown.isEmpty() ? QStringLiteral("2:30") : c.shown);
    }
    // "23:59" goes out as hour 24, minute 0; the begin as chosen.
    DateFixture f;
    Find<QComboBox>(f.form, "comboBox_bt")->setCurrentIndex(3);
    Find<QComboBox>(f.form, "comboBox_et")->setCurrentIndex(48);
    Find<QComboBox>(f.form, "comboBox_bw")->setCurrentIndex(0);   // Sunday
    Click(f.form, "pushButton_save");
    const _ZVK_NTP_CFG_S saved = f.savedNtp();
    EXPECT_EQ(saved.begin.hour, 1);
    EXPECT_EQ(saved.begin.minute, 30);
    EXPECT_EQ(saved.begin.week, 7);
    EXPECT_EQ(saved.end.hour, 24);
    EXPECT_EQ(saved.end.minute, 0);
}

// The NTP port: reserved ports, the camera's own ports, an empty field.
TEST(DateForm, NtpPortCheck)
{
    struct Case
    {
        const char* port;
        QString tip;   // "Configuration success!" when saved
        const char* shownAfter;
    };
    const Case cases[] = {
        {"123", "Configuration success!", "123"},
        {"80", "Port in use!", "80"},      // the camera's HTTP port
        {"554", "Port in use!", "554"},    // its RTSP port
        {"5000", "Port in use!", "5000"},  // its listen port
        {"443", "Port in use!", "443"},    // reserved
        {"65500", "Port in use!", "65500"},
        {"8045", "Port in use!", "8045"},
        {"124", "Configuration success!", "124"},
        {"", "Port is in error!", "123"},  // the field shows the port read
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.port);
        DateFixture f;
        // The port is checked with NTP switched off too.
        Find<QCheckBox>(f.form, "checkBox_enableNtp")->click();
        auto* port = Find<QLineEdit>(f.form, "lineEdit_port");
        port->setText(QString::fromLatin1(c.port));
        f.sdk.clearLog();
        Click(f.form, "pushButton_save");
        const bool saved = c.tip == "Configuration success!";
        EXPECT_EQ(Find<QLabel>(f.form, "label_tipMessage")->text(), c.tip);
        EXPECT_EQ(f.sdk.writes().size(), saved ? 1u : 0u);
        if (saved) {
            EXPECT_EQ(f.savedNtp().ntpport, QString::fromLatin1(c.port).toUInt());
            EXPECT_EQ(f.savedNtp().on, 0);
        }
        EXPECT_EQ(port->text(), c.shownAfter);
        // The reads of the check leave the edits marked; an emptied field
        // that got the port read back shows no edit.
        if (!saved)
            EXPECT_EQ(f.form.IsChanged(port), port->text() != QStringLiteral("123"));
    }
    EXPECT_TRUE(ntpsettings::PortInUse(22, {}));
    EXPECT_FALSE(ntpsettings::PortInUse(123, {80, 554}));
    EXPECT_EQ(ntpsettings::ReservedPorts().size(), 22);
}

// The server text travels as UTF-8 both ways; one over 63 bytes is refused
// whole, and one with a CJK ideograph is refused.
TEST(DateForm, NtpServerText)
{
    const QString greek = QString::fromUtf8("\xce\xb1");   // 2 bytes, not CJK
    struct Case
    {
        QString server;
        QString tip;
    };
    const Case cases[] = {
        {QString(63, QLatin1Char('n')), "Configuration success!"},
        {QString(64, QLatin1Char('n')), "NTP URL is too long!"},
        {QString(70, QLatin1Char('n')), "NTP URL is too long!"},
        {greek.repeated(31) + "n", "Configuration success!"},   // 63 bytes
        {greek.repeated(32), "NTP URL is too long!"},          // 64 bytes
        {QString::fromUtf8("ntp.\xe6\xb5\x8b"), "NTP IP special characters exist!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.server.toStdString());
        DateFixture f;
        Find<QLineEdit>(f.form, "lineEdit_ntpIp")->setText(c.server);
        Click(f.form, "pushButton_save");
        EXPECT_EQ(Find<QLabel>(f.form, "label_tipMessage")->text(), c.tip);
        if (c.tip == "Configuration success!") {
            EXPECT_EQ(QString::fromUtf8(f.savedNtp().server), c.server);
            // The read after the save shows it unchanged.
            EXPECT_EQ(Find<QLineEdit>(f.form, "lineEdit_ntpIp")->text(), c.server);
        } else {
            EXPECT_TRUE(f.sdk.writes().empty());
        }
    }
}

// The NTP group follows the camera's capability when it answered.
TEST(DateForm, NtpGroupFollowsCapability)
{
    for (int ntp : {0, 1}) {
        DateFixture f([&](FormsSdk& sdk) {
            _ZVK_CAPABILITY_SYS_MODULE_S caps{};
            caps.valid = 1;
            caps.sys_cap_ntp = uint8_t(ntp);
            sdk.Put<ZVK_CFG_SYS_CAPABILITY>(IpOf(1), caps);
        });
        EXPECT_EQ(Find<QGroupBox>(f.form, "groupBox_ntp")->isHidden(), ntp == 0);
    }
}

// A failed time read skips the NTP read, and no save goes out afterwards.
TEST(DateForm, FailedReadRefusesSaves)
{
    DateFixture f([](FormsSdk& sdk) { sdk.FailRead(IpOf(1), ZVK_CFG_TIME, 0x81F04); });
    EXPECT_EQ(f.boxes.joined(), "Get Parameters / Failed to get parameters!");
    for (const auto& r : f.sdk.reads())
        EXPECT_NE(r.type, ZVK_CFG_NTP);
    f.boxes.clear();
    Click(f.form, "pushButton_pcTimeSave");
    Find<QLineEdit>(f.form, "lineEdit_port")->setText("123");
    Click(f.form, "pushButton_save");
    EXPECT_TRUE(f.sdk.writes().empty());
    EXPECT_EQ(f.boxes.joined(),
              "Setup Parameters / Failed to get parameters! | Setup Parameters / Failed to get "
              "parameters!");
}

// A clock save the camera took, then the read after it failing at the time:
// the NTP record of the read before is no read any more, so a Save writes
// nothing of it and never says success, whether or not a zone was picked
// (the pick is not sent as the old zone).
TEST(DateForm, NtpSaveAfterAFailedReadWritesNothing)
{
    for (const bool picked : {true, false}) {
        SCOPED_TRACE(picked ? "a zone picked" : "untouched");
        DateFixture f;
        auto* zone = Find<QComboBox>(f.form, "comboBox_timezone");
        if (picked)
            zone->setCurrentIndex(zone->currentIndex() + 1);
        const QString shown = zone->currentText();
        // The read after the clock save: the time read fails.
        f.sdk.FailRead(IpOf(1), ZVK_CFG_TIME, 0x81F04);
        f.sdk.clearLog();
        Click(f.form, "pushButton_pcTimeSave");
        ASSERT_EQ(CountWrites(f.sdk, ZVK_CFG_TIME), 1);
        ASSERT_TRUE(QTest::qWaitFor([&] { return CountReads(f.sdk, ZVK_CFG_TIME) > 0; }, 20000));
        EXPECT_TRUE(WaitIdle(f.form));
        EXPECT_EQ(CountReads(f.sdk, ZVK_CFG_NTP), 0);
        FormsFixture::settle();
        f.boxes.clear();
        f.sdk.clearLog();
        Click(f.form, "pushButton_save");
        EXPECT_EQ(CountWrites(f.sdk, ZVK_CFG_NTP), 0);
        EXPECT_NE(Find<QLabel>(f.form, "label_tipMessage")->text(), "Configuration success!");
        EXPECT_EQ(f.savedNtp().timezone, Ntp().timezone);
        EXPECT_EQ(zone->currentText(), shown);
    }
}

// The page reads again after a save the camera refused, as after one it
// took: it shows what the camera holds now, and what the user typed and
// did not get written stays, to be saved again.
TEST(DateForm, RefusedSaveReadsAgainAndKeepsTheEdit)
{
    DateFixture f;
    auto* server = Find<QLineEdit>(f.form, "lineEdit_ntpIp");
    auto* port = Find<QLineEdit>(f.form, "lineEdit_port");
    server->setText("time.example.org");
    {
        QMutexLocker l(&f.sdk.lock);
        f.sdk.writeResult[IpOf(1)] = 0x81F05;
    }
    // Meanwhile the camera's port changed.
    _ZVK_NTP_CFG_S held = Ntp();
    held.ntpport = 1123;
    f.sdk.Put<ZVK_CFG_NTP>(IpOf(1), held);
    f.sdk.clearLog();
    Click(f.form, "pushButton_save");
    ASSERT_TRUE(QTest::qWaitFor([&] { return CountReads(f.sdk, ZVK_CFG_NTP) > 0; }, 20000));
    ASSERT_TRUE(WaitIdle(f.form));
    FormsFixture::settle();
    EXPECT_EQ(CountWrites(f.sdk, ZVK_CFG_NTP), 1);
    EXPECT_EQ(TipText(f.form), "Configuration failure!");
    EXPECT_EQ(port->text(), "1123");
    EXPECT_EQ(server->text(), "time.example.org");
    {
        QMutexLocker l(&f.sdk.lock);
        f.sdk.writeResult.erase(IpOf(1));
    }
    Click(f.form, "pushButton_save");
    ASSERT_TRUE(WaitIdle(f.form));
    EXPECT_STREQ(f.savedNtp().server, "time.example.org");
    EXPECT_EQ(f.savedNtp().ntpport, 1123);
}
