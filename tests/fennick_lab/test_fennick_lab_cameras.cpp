// Cameras that change under the controller: a weak password, a restart and
// a power cut, a new address given by broadcast, a second network card, and
// the discovery type byte of staff mode.
#include "fennick_lab/fennick_lab.h"

#include "fennick/appstartup.h"

using namespace fennicklab;

namespace {

QString IpOf(const QSharedPointer<DeviceObject>& object)
{
    _ZVK_EVENT_DEVICE_INFO_EX record;
    std::memset(static_cast<void*>(&record), 0, sizeof record);
    object->GetSearchInfo(&record);
    return QString::fromLatin1(record.DeviceIp, int(strnlen(record.DeviceIp, sizeof record.DeviceIp)));
}

int NicOf(const QSharedPointer<DeviceObject>& object)
{
    _ZVK_EVENT_DEVICE_INFO_EX record;
    std::memset(static_cast<void*>(&record), 0, sizeof record);
    object->GetSearchInfo(&record);
    return int(record.Nic);
}

template <std::size_t N>
void Put(char (&field)[N], const char* text)
{
    std::memset(field, 0, N);
    std::strncpy(field, text, N - 1);
}

// The type bytes of the discovery requests this computer sent since a time
// (the simulator's UDP log).
std::vector<int> DiscoveryTypesSince(double since)
{
    std::vector<int> types;
    const QString pc = QString::fromLatin1(std::getenv("VANTREL_LAB_PC_IP") ? std::getenv("VANTREL_LAB_PC_IP")
                                                                            : "198.18.0.1")
                       + QLatin1Char(':');
    for (const QJsonValue& v : getJson("/requests").array()) {
        const QJsonObject r = v.toObject();
        if (r.value(QLatin1String("cmd")).toInt() != 24
            || r.value(QLatin1String("time")).toDouble() <= since
            || !r.value(QLatin1String("src")).toString().startsWith(pc))
            continue;
        EXPECT_TRUE(r.value(QLatin1String("valid")).toBool())
            << r.value(QLatin1String("reason")).toString().toStdString();
        types.push_back(r.value(QLatin1String("type")).toInt());
    }
    return types;
}

}  // namespace

// Logged in with a weak password: the camera object is not open, its
// heartbeat runs, reads send nothing, and the password change (a write)
// reaches the camera and is answered 0x81F98.
TEST_F(FennickLab, WeakPasswordCameraTakesOnlyWrites)
{
    const int index = 20;
    const QString mac = macOf(index);
    faults(index, QJsonObject{{"weak_password", true}});
    atEnd([this, index, mac] {
        postJson("/cameras/" + std::to_string(index) + "/identity",
                 QJsonObject{{"users", QJsonObject{{"admin", "admin123"}}}});
        clearFaults(index);
        s_app->RemoveObjEx(mac);
        WaitFor([&] {
            auto o = s_app->QueryObject(mac);
            return o && o->IsDeviceOpen();
        }, 20000);
    });
    s_app->RemoveObjEx(mac);
    ASSERT_TRUE(WaitFor([&] {
        auto o = s_app->QueryObject(mac);
        return o && o->IsEasyPassword();
    }, 10000));
    auto object = s_app->QueryObject(mac);
    ASSERT_TRUE(object);
    EXPECT_FALSE(object->IsDeviceOpen());

    // The heartbeat keeps the weak session: keep-alives every 3 s.
    const double beat = wallSeconds();
    EXPECT_TRUE(WaitForSimulator([&] { return !opRecords(index, "keep_alive", beat).empty(); }, 20000))
        << "a keep-alive of the weak session";
    EXPECT_TRUE(object->IsEasyPassword());
    EXPECT_FALSE(object->IsDeviceOpen());

    // Reads, commands and ability queries send nothing to the camera.
    const double reads = wallSeconds();
    zvk::ConfigRecordT<ZVK_CFG_TIME> time;
    std::memset(static_cast<void*>(&time), 0, sizeof time);
    EXPECT_NE(object->GetParam<ZVK_CFG_TIME>(time), ZVK_OK);
    zvk::ConfigRecordT<ZVK_CFG_NET> net;
    std::memset(static_cast<void*>(&net), 0, sizeof net);
    EXPECT_NE(object->GetParam<ZVK_CFG_NET>(net), ZVK_OK);
    EXPECT_NE(object->ProcCmd(ZVK_CMD_TYPE(0), nullptr, nullptr, 0, 0, 0), ZVK_OK);
    for (const QJsonObject& r : requests(index, reads))
        EXPECT_EQ(r.value(QLatin1String("path")).toString(), QLatin1String("/cgi/auth.cgi"))
            << QJsonDocument(r).toJson().toStdString();

    // The password change arrives, as the logged-in user's own change.
    zvk::ConfigRecord<ZVK_CFG_USER>::write_type users;
    std::memset(static_cast<void*>(&users), 0, sizeof users);
    Put(users.user[0].name, "admin");
    Put(users.user[0].oldpwd, "admin123");
    Put(users.user[0].newpwd, "N3w!pass9x");
    const double write = wallSeconds();
    EXPECT_EQ(object->SetParam<ZVK_CFG_USER>(users), ZVK_RESULT(0x81F98));
    int edits = 0;
    for (const QJsonObject& r : requests(index, write)) {
        if (r.value(QLatin1String("query")).toObject().value(QLatin1String("act")).toString()
            != QLatin1String("user_edit"))
            continue;
        ++edits;
        EXPECT_TRUE(r.value(QLatin1String("auth_ok")).toBool());
        EXPECT_EQ(r.value(QLatin1String("reply_code")).toInt(), 0x81F98);
    }
    EXPECT_EQ(edits, 1);
    // The camera now takes only the new password.
    EXPECT_EQ(camera(index).value(QLatin1String("users")).toObject().value(QLatin1String("admin")).toString(),
              QLatin1String("N3w!pass9x"));
}

// A restart and a power cut: each camera is reported offline once, and
// online once when it answers again; the objects stay the same.
TEST_F(FennickLab, RestartAndPowerCutReportOfflineOnceThenOnlineOnce)
{
    const int restarted = 21, cut = 22;
    const QString macR = macOf(restarted), macC = macOf(cut);
    auto objR = s_app->QueryObject(macR);
    auto objC = s_app->QueryObject(macC);
    ASSERT_TRUE(objR && objC);
    NetStates states(s_app);
    atEnd([cut] { postJson("/cameras/" + std::to_string(cut) + "/power", QJsonObject{{"on", true}}); });
    QElapsedTimer t;
    t.start();
    // Offline comes with the third failing check (3 s apart): the restart
    // keeps the camera silent for longer than that.
    postJson("/cameras/" + std::to_string(restarted) + "/reboot", QJsonObject{{"silence_ms", 12000}});
    postJson("/cameras/" + std::to_string(cut) + "/power", QJsonObject{{"on", false}});
    ASSERT_TRUE(WaitFor([&] { return !states.of(macR).empty() && !states.of(macC).empty(); }, 15000));
    std::printf("offline reported after %lld ms\n", (long long)t.elapsed());
    EXPECT_FALSE(objR->IsDeviceOpen());
    EXPECT_FALSE(objC->IsDeviceOpen());
    ASSERT_TRUE(WaitFor([&] { return states.of(macR).size() >= 2; }, 15000));
    std::printf("restarted camera online again after %lld ms\n", (long long)t.elapsed());
    EXPECT_TRUE(objR->IsDeviceOpen());
    EXPECT_EQ(states.of(macR), (std::vector<int>{0, 1}));
    EXPECT_EQ(states.of(macC), (std::vector<int>{0}));   // still switched off

    postJson("/cameras/" + std::to_string(cut) + "/power", QJsonObject{{"on", true}});
    ASSERT_TRUE(WaitFor([&] { return states.of(macC).size() >= 2; }, 10000));
    EXPECT_TRUE(objC->IsDeviceOpen());
    // Further checks succeed quietly: the next check of each camera is
    // answered (its keep-alive reached the camera), and no report follows
    // it within half a second.
    const double further = wallSeconds();
    EXPECT_TRUE(WaitForSimulator([&] {
        return !opRecords(restarted, "keep_alive", further).empty()
               && !opRecords(cut, "keep_alive", further).empty();
    }, 20000)) << "the next checks";
    EXPECT_FALSE(WaitFor([&] { return states.of(macR).size() > 2 || states.of(macC).size() > 2; }, 500));
    EXPECT_EQ(states.of(macR), (std::vector<int>{0, 1}));
    EXPECT_EQ(states.of(macC), (std::vector<int>{0, 1}));
    EXPECT_EQ(s_app->QueryObject(macR), objR);
    EXPECT_EQ(s_app->QueryObject(macC), objC);
}

// Command 25 (address configuration by broadcast, by hardware address)
// moves the camera; discovery reports the new address and the same object
// logs in there. Then back again.
TEST_F(FennickLab, AddressChangeByBroadcastIsFollowed)
{
    const int index = 23;
    const QString mac = macOf(index);
    auto object = s_app->QueryObject(mac);
    ASSERT_TRUE(object);
    const QString home = IpOf(object);
    ASSERT_EQ(home, camera(index).value(QLatin1String("ip")).toString());
    NetStates states(s_app);
    atEnd([object] { object->CloseBroadcast(); });

    auto move = [&](const QString& ip) {
        SCOPED_TRACE(ip.toStdString());
        const QByteArray xml = QStringLiteral(
                                   "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<root>\n<eth mac='%1' "
                                   "ondhcp='0' ip='%2' submask='255.255.0.0' gateway='198.18.0.254'>\n"
                                   "<dns ondhcp='0' dns1='198.18.0.53' dns2='198.18.0.54'/>\n</eth>\n"
                                   "</root>\n")
                                   .arg(mac, ip)
                                   .toUtf8();
        QByteArray buffer = xml;
        const double since = wallSeconds();
        QElapsedTimer t;
        t.start();
        ASSERT_EQ(object->SetBroadcastParam(buffer.data(), ZVK_BROADCAST_IPCONFIG, mac.toLatin1().constData(), 0),
                  ZVK_OK);
        ASSERT_TRUE(waitFor([&] { return camera(index).value(QLatin1String("ip")).toString() == ip; }, 5000));
        // A login after the move reaches the camera only at its new address.
        EXPECT_TRUE(WaitFor([&] {
            bool loggedIn = false;
            for (const QJsonObject& r : opRecords(index, "login", since))
                loggedIn = loggedIn || r.value(QLatin1String("login")).toString() == QLatin1String("ok");
            return loggedIn && IpOf(object) == ip && object->IsDeviceOpen();
        }, 20000));
        std::printf("camera moved to %s and open there after %lld ms\n", qPrintable(ip),
                    (long long)t.elapsed());
        EXPECT_EQ(s_app->QueryObject(mac), object);
        EXPECT_EQ(s_app->ObjectCount(), s_cameras);
    };
    move(QStringLiteral("198.18.240.24"));
    move(home);
    // No offline state for the session left behind at the old address.
    for (int state : states.of(mac))
        EXPECT_NE(state, 0);
}

// A camera with two network cards answers discovery from both, the second
// with Nic 1: one object, which keeps the first card's address and knows of
// both cards.
TEST_F(FennickLab, DualNicCameraIsOneObject)
{
    const int index = 24;
    const QString mac = macOf(index);
    const QString ip = camera(index).value(QLatin1String("ip")).toString();
    auto object = s_app->QueryObject(mac);
    ASSERT_TRUE(object);
    EXPECT_FALSE(object->ExistDoubleNicInfo());
    atEnd([index] {
        postJson("/cameras/" + std::to_string(index) + "/nic2", QJsonObject{{"ip", QJsonValue::Null}});
    });
    const HttpReply r = controlRequest("POST", "/cameras/" + std::to_string(index) + "/nic2", "{}");
    ASSERT_EQ(r.status, 200) << r.body.constData();
    const QString second =
        QJsonDocument::fromJson(r.body).object().value(QLatin1String("nic2_ip")).toString();
    ASSERT_FALSE(second.isEmpty());

    EXPECT_TRUE(WaitFor([&] { return object->ExistDoubleNicInfo(); }, 8000));
    EXPECT_EQ(s_app->QueryObject(mac), object);
    EXPECT_EQ(s_app->ObjectCount(), s_cameras);
    EXPECT_EQ(IpOf(object), ip);
    EXPECT_EQ(NicOf(object), 0);
    EXPECT_TRUE(WaitFor([&] { return object->IsDeviceOpen(); }, 15000));

    // A new object sees both replies too.
    s_app->RemoveObjEx(mac);
    QSharedPointer<DeviceObject> fresh;
    EXPECT_TRUE(WaitFor([&] {
        fresh = s_app->QueryObject(mac);
        return fresh && fresh->ExistDoubleNicInfo() && fresh->IsDeviceOpen();
    }, 20000));
    ASSERT_TRUE(fresh);
    EXPECT_NE(fresh, object);
    EXPECT_EQ(IpOf(fresh), ip);
    EXPECT_EQ(NicOf(fresh), 0);
    EXPECT_EQ(s_app->ObjectCount(), s_cameras);
}

// Staff mode from the special address: discovery requests go out with the
// type byte 0x51; without it, 0x50 again.
TEST_F(FennickLab, StaffModeSendsTypeByte51)
{
    CoreStartOptions staff;
    staff.documentsPath = s_documents->path();
    staff.hardwareAddresses = QStringList{QStringLiteral("02:00:00:00:00:01"), QStringLiteral("00:00:5E:00:53:0B")};
    CoreStartOptions ordinary = staff;
    ordinary.hardwareAddresses = QStringList{QStringLiteral("02:00:00:00:00:01")};
    atEnd([ordinary] { RunCoreStartup(ordinary); });

    const CoreStartResult special = RunCoreStartup(staff);
    ASSERT_TRUE(special.specialMac);
    EXPECT_TRUE(special.administrator);
    EXPECT_EQ(special.sdkResult, 0);
    QTest::qWait(300);   // a request built before the switch has left
    double since = wallSeconds();
    ASSERT_TRUE(WaitFor([&] { return DiscoveryTypesSince(since).size() >= 2; }, 6000));
    for (int type : DiscoveryTypesSince(since))
        EXPECT_EQ(type, 0x51);

    const CoreStartResult plain = RunCoreStartup(ordinary);
    ASSERT_FALSE(plain.specialMac);
    EXPECT_FALSE(plain.administrator);
    QTest::qWait(300);
    since = wallSeconds();
    ASSERT_TRUE(WaitFor([&] { return DiscoveryTypesSince(since).size() >= 2; }, 6000));
    for (int type : DiscoveryTypesSince(since))
        EXPECT_EQ(type, 0x50);
}
