// The SDK against the camera simulator, used only through zvknet.h: LAN
// discovery of every camera with the right record, plain and RC4-coded
// replies, and configuration by broadcast reaching cameras in another subnet.
//
// Runs only inside the test network (tools/lab sets VANTREL_LAB), because
// discovery multicasts and broadcasts on every interface. The whole program
// is the lab suite: outside the lab it runs no test and fails with how to
// run it (LabEnvironment below), so that CTest never counts a suite that did
// not run as passed.
#include "camsim_control.h"
#include "sdk/searchobj.h"
#include "sdk/zvknet.h"

#include <algorithm>
#include <gtest/gtest.h>

#include <QByteArray>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>
#include <QThread>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace {

using camsim::camera;
using camsim::getJson;
using camsim::postJson;
using camsim::waitFor;

// ---------------------------------------------------------------------------
// What the SDK reports, collected from its threads.

std::string macText(const std::uint8_t* mac)
{
    char text[18];
    std::snprintf(text, sizeof text, "%02X:%02X:%02X:%02X:%02X:%02X", mac[0], mac[1], mac[2],
                  mac[3], mac[4], mac[5]);
    return text;
}

struct Collected
{
    std::mutex lock;
    std::map<std::string, _ZVK_EVENT_DEVICE_INFO_EX> latest;  // by MAC text
    std::map<std::string, int> count;
    std::vector<_ZVK_EVENT_IPCONFIG_INFO> ipconfig;
    int searchEvents = 0;

    void clear()
    {
        std::lock_guard<std::mutex> guard(lock);
        latest.clear();
        count.clear();
        ipconfig.clear();
        searchEvents = 0;
    }
    bool has(const std::string& mac)
    {
        std::lock_guard<std::mutex> guard(lock);
        return latest.count(mac) != 0;
    }
    bool get(const std::string& mac, _ZVK_EVENT_DEVICE_INFO_EX& out)
    {
        std::lock_guard<std::mutex> guard(lock);
        auto it = latest.find(mac);
        if (it == latest.end())
            return false;
        out = it->second;
        return true;
    }
    std::size_t seen()
    {
        std::lock_guard<std::mutex> guard(lock);
        return latest.size();
    }
};

Collected g_events;

// Extra behaviour of the callback for one test (runs before the collecting).
std::mutex g_hookLock;
std::function<void(unsigned)> g_hook;

void setHook(std::function<void(unsigned)> hook)
{
    std::lock_guard<std::mutex> guard(g_hookLock);
    g_hook = std::move(hook);
}

int onEvent(unsigned int code, long record)
{
    std::function<void(unsigned)> hook;
    {
        std::lock_guard<std::mutex> guard(g_hookLock);
        hook = g_hook;
    }
    if (hook)
        hook(code);
    if (code == ZVK_EVENT_SEARCH) {
        const auto* info = reinterpret_cast<const _ZVK_EVENT_DEVICE_INFO_EX*>(record);
        const std::string mac = macText(info->MacAddress);
        std::lock_guard<std::mutex> guard(g_events.lock);
        g_events.latest[mac] = *info;
        ++g_events.count[mac];
        ++g_events.searchEvents;
    } else if (code == ZVK_EVENT_IPCONFIG) {
        const auto* info = reinterpret_cast<const _ZVK_EVENT_IPCONFIG_INFO*>(record);
        std::lock_guard<std::mutex> guard(g_events.lock);
        g_events.ipconfig.push_back(*info);
    }
    return 0;
}

// Checked once before any test of the program runs: a failure here runs no
// test (GoogleTest reports each one skipped) and fails the program; the
// message is repeated after the list so that it ends the output.
class LabEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        const char* missing = nullptr;
        if (qEnvironmentVariableIsEmpty("VANTREL_LAB"))
            missing = "VANTREL_LAB is not set";
        else if (qEnvironmentVariableIsEmpty("VANTREL_LAB_CAMSIM"))
            missing = "VANTREL_LAB_CAMSIM is empty: the lab runs no camera simulator";
        if (!missing)
            return;
        m_message = std::string("this suite runs inside tools/lab: tools/lab/lab run --cameras 256 "
                                "--other-subnet 4 -- build/tests/test_sdk_lab, or ctest -L lab (")
                    + missing + ")";
        FAIL() << m_message;
    }
    void TearDown() override
    {
        if (!m_message.empty())
            std::fprintf(stderr, "%s\n", m_message.c_str());
    }

private:
    std::string m_message;
};

::testing::Environment* const g_labEnvironment =
    ::testing::AddGlobalTestEnvironment(new LabEnvironment);

class SdkLab : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ZVKNET_SetEventCallback(onEvent);
        g_events.clear();
    }
    void TearDown() override
    {
        setHook({});
        ZVKNET_StopSearchAllDevice();
    }

    // Searches until every MAC of macs was reported or the time is up.
    void searchFor(const std::vector<std::string>& macs, int ms)
    {
        QElapsedTimer sinceStart;
        sinceStart.start();
        ASSERT_EQ(ZVKNET_SearchAllDevice(unsigned(ms), nullptr, "0.0.0.0"), ZVK_OK);
        waitFor(
            [&] {
                for (const std::string& m : macs)
                    if (!g_events.has(m))
                        return false;
                return true;
            },
            ms);
        const bool allFound = std::all_of(macs.begin(), macs.end(),
                                          [](const std::string& m) { return g_events.has(m); });
        EXPECT_EQ(ZVKNET_StopSearchAllDevice(), ZVK_OK);
        // The search was asked to last ms: a stop that let it run out would
        // return only after that. Once every camera answered early, the stop
        // must end the search instead.
        if (allFound && sinceStart.elapsed() < ms / 2) {
            const qint64 stoppedAt = sinceStart.elapsed();
            EXPECT_LT(stoppedAt, ms) << "the stop waited for the search to run out";
        }
    }

    static std::string text(const QJsonObject& o, const char* key)
    {
        const QJsonValue v = o.value(QLatin1String(key));
        return v.isString() ? v.toString().toStdString()
                            : QString::number(v.toVariant().toLongLong()).toStdString();
    }
    static long long number(const QJsonObject& o, const char* key)
    {
        const QJsonValue v = o.value(QLatin1String(key));
        return v.isString() ? v.toString().toLongLong() : v.toVariant().toLongLong();
    }

    // Compares one record with the attributes the camera sends.
    static void expectRecord(const _ZVK_EVENT_DEVICE_INFO_EX& r, const QJsonObject& d)
    {
        const std::string mac = text(d, "MacAddress");
        SCOPED_TRACE(mac);
        EXPECT_EQ(macText(r.MacAddress), mac);
        EXPECT_EQ(std::string(r.DeviceId), text(d, "DeviceId"));
        EXPECT_EQ(std::string(r.DeviceName), text(d, "DeviceName"));
        EXPECT_EQ(std::string(r.SN), text(d, "SN"));
        EXPECT_EQ(std::string(r.SoftwareVer), text(d, "SoftwareVer"));
        EXPECT_EQ(std::string(r.MachineType), text(d, "MachineType"));
        EXPECT_EQ(std::string(r.MachineInfo), text(d, "MachineInfo"));
        EXPECT_EQ(std::string(r.DeviceIp), text(d, "DeviceIp"));
        EXPECT_EQ(std::string(r.Gateway), text(d, "Gateway"));
        EXPECT_EQ(std::string(r.Submask), text(d, "Submask"));
        EXPECT_EQ(std::string(r.DNS1), text(d, "DNS1"));
        EXPECT_EQ(std::string(r.DNS2), text(d, "DNS2"));
        EXPECT_EQ(std::string(r.AFVer), text(d, "AFVer"));
        EXPECT_EQ(std::string(r.PtzTypeName), text(d, "PtzTypeName"));
        EXPECT_EQ(r.HttpPort, number(d, "HttpPort"));
        EXPECT_EQ(r.DeviceType, number(d, "DeviceType"));
        EXPECT_EQ(r.Port, number(d, "Port"));
        EXPECT_EQ(r.UpdatePort, number(d, "UpdatePort"));
        EXPECT_EQ(r.DHCP1, number(d, "DHCP1"));
        EXPECT_EQ(r.DHCP2, number(d, "DHCP2"));
        EXPECT_EQ(r.AllSubNetOnvif, number(d, "AllSubNetOnvif"));
        EXPECT_EQ(r.FactoryFlag, number(d, "FactoryFlag"));
        EXPECT_EQ(r.IsStitchMode, number(d, "IsStitchMode"));
        EXPECT_EQ(r.ChannelNum, number(d, "ChannelNum"));
        EXPECT_EQ(r.InnerVideoIn, number(d, "InnerVideoIn"));
        EXPECT_EQ(r.FaceType, number(d, "FaceType"));
        EXPECT_EQ(r.ExternalType, number(d, "ExternalType"));
        EXPECT_EQ(r.Nic, number(d, "Nic"));
        const bool hasOrigin = d.contains(QLatin1String("OriginMacAddress"))
                               && !text(d, "OriginMacAddress").empty();
        EXPECT_EQ(r.OemMacFlag, hasOrigin ? 1 : 0);
        // The running time grows between the reply and our question.
        EXPECT_LE(static_cast<long long>(r.RunningTime), number(d, "RunningTime"));
        EXPECT_GE(static_cast<long long>(r.RunningTime) + 120, number(d, "RunningTime"));
    }

    static std::vector<QJsonObject> cameras()
    {
        std::vector<QJsonObject> out;
        for (const QJsonValue& v : getJson("/cameras").array())
            out.push_back(v.toObject());
        return out;
    }

    static int firstOther(const std::vector<QJsonObject>& all)
    {
        for (const QJsonObject& c : all)
            if (c.value(QLatin1String("subnet")).toString() == QLatin1String("other"))
                return c.value(QLatin1String("index")).toInt();
        return -1;
    }

    // The UDP requests the camera logged since the given time.
    static std::vector<QJsonObject> udpLog(int index, double since)
    {
        std::vector<QJsonObject> out;
        for (const QJsonObject& o : camsim::requests(index, since))
            if (o.value(QLatin1String("proto")).toString() == QLatin1String("udp"))
                out.push_back(o);
        return out;
    }

    static double lastLogTime(int index)
    {
        double t = 0;
        for (const QJsonValue& v : getJson("/cameras/" + std::to_string(index) + "/requests")
                                       .array())
            t = std::max(t, v.toObject().value(QLatin1String("time")).toDouble());
        return t;
    }
};

}  // namespace

TEST_F(SdkLab, DiscoveryReportsEveryCameraWithItsRecord)
{
    const std::vector<QJsonObject> all = cameras();
    const int expected = qEnvironmentVariableIntValue("VANTREL_LAB_CAMERAS")
                         + qEnvironmentVariableIntValue("VANTREL_LAB_OTHER_CAMERAS");
    ASSERT_EQ(int(all.size()), expected);
    std::vector<std::string> macs;
    int coded = 0;
    for (const QJsonObject& c : all) {
        macs.push_back(text(c, "mac"));
        // Firmware newer than the coded-configuration gate answers RC4-coded.
        if (QString::fromStdString(text(c, "firmware")) > QLatin1String("V1.0.4.3-build:20250707000000"))
            ++coded;
    }
    EXPECT_GT(coded, 0) << "the simulator should have cameras with coded replies";
    EXPECT_LT(coded, expected) << "the simulator should have cameras with plain replies";

    searchFor(macs, 15000);
    EXPECT_EQ(g_events.seen(), all.size());
    for (const QJsonObject& c : all) {
        const int index = c.value(QLatin1String("index")).toInt();
        _ZVK_EVENT_DEVICE_INFO_EX record;
        if (!g_events.get(text(c, "mac"), record)) {
            ADD_FAILURE() << "camera " << index << " (" << text(c, "mac") << ", " << text(c, "ip")
                          << ") was not reported";
            continue;
        }
        expectRecord(record, camera(index).value(QLatin1String("discovery")).toObject());
    }
}

TEST_F(SdkLab, PlainAndCodedRepliesBothParse)
{
    // Camera 0 and camera 1 switched to the opposite coding of each other,
    // both ways round.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        g_events.clear();
        postJson("/cameras/0/faults", QJsonObject{{"udp_coding", round == 0 ? 2 : 3}});
        postJson("/cameras/1/faults", QJsonObject{{"udp_coding", round == 0 ? 3 : 2}});
        const std::string mac0 = text(camera(0), "mac");
        const std::string mac1 = text(camera(1), "mac");
        searchFor({mac0, mac1}, 6000);
        for (int index : {0, 1}) {
            const QJsonObject state = camera(index);
            _ZVK_EVENT_DEVICE_INFO_EX record;
            ASSERT_TRUE(g_events.get(text(state, "mac"), record)) << "camera " << index;
            expectRecord(record, state.value(QLatin1String("discovery")).toObject());
        }
    }
    postJson("/cameras/0/faults/clear", QJsonObject{});
    postJson("/cameras/1/faults/clear", QJsonObject{});
}

TEST_F(SdkLab, RepliesLongerThanTwoKilobytesAreReceivedWhole)
{
    // Cameras 0 to 3 answer with a machine text of 3,000 characters, so
    // their replies (plain and coded) are longer than 2 KiB: each is
    // reported, its field bounded by the record's width.
    const std::string longText(3000, 'M');
    std::vector<std::string> macs;
    for (int i = 0; i < 4; ++i) {
        postJson("/cameras/" + std::to_string(i) + "/faults",
                 QJsonObject{{"udp_coding", i % 2 == 0 ? 2 : 3}});
        postJson("/cameras/" + std::to_string(i) + "/discovery",
                 QJsonObject{{"MachineInfo", QString::fromStdString(longText)}});
        macs.push_back(text(camera(i), "mac"));
    }
    g_events.clear();
    searchFor(macs, 8000);
    for (int i = 0; i < 4; ++i) {
        _ZVK_EVENT_DEVICE_INFO_EX record;
        EXPECT_TRUE(g_events.get(macs[std::size_t(i)], record)) << "camera " << i << " was not reported";
        EXPECT_EQ(std::string(record.MachineInfo, strnlen(record.MachineInfo, sizeof record.MachineInfo)),
                  longText.substr(0, sizeof record.MachineInfo - 1))
            << "camera " << i;
        postJson("/cameras/" + std::to_string(i) + "/discovery", QJsonObject{{"MachineInfo", QJsonValue()}});
        postJson("/cameras/" + std::to_string(i) + "/faults/clear", QJsonObject{});
    }
}

TEST_F(SdkLab, RequestsAreValidAndCarryTheStaffModeByte)
{
    for (int special : {0, 1}) {
        SCOPED_TRACE(special);
        ZVKNET_SetSearchFlag(special);
        const double since = lastLogTime(0);
        const std::string mac0 = text(camera(0), "mac");
        g_events.clear();
        searchFor({mac0}, 4000);
        const std::vector<QJsonObject> log = udpLog(0, since);
        ASSERT_FALSE(log.empty());
        for (const QJsonObject& rec : log) {
            EXPECT_TRUE(rec.value(QLatin1String("valid")).toBool())
                << rec.value(QLatin1String("reason")).toString().toStdString();
            EXPECT_EQ(rec.value(QLatin1String("cmd")).toInt(), 24);
        }
        // Requests of the previous round may still be logged late by a busy
        // simulator; the newest ones carry this round's byte.
        EXPECT_EQ(log.back().value(QLatin1String("special")).toBool(), special == 1)
            << QJsonDocument(log.back()).toJson(QJsonDocument::Compact).constData();
    }
    ZVKNET_SetSearchFlag(0);
}

TEST_F(SdkLab, BroadcastConfiguresCamerasInAnotherSubnet)
{
    const std::vector<QJsonObject> all = cameras();
    const int first = firstOther(all);
    ASSERT_GE(first, 0) << "the test network needs cameras in the other subnet";
    ASSERT_GE(int(all.size()) - first, 4) << "one other-subnet camera per command";
    const int onvifCam = first, rebootCam = first + 1, resetCam = first + 2, moveCam = first + 3;
    auto mac = [&](int index) { return text(all[std::size_t(index)], "mac"); };
    for (int index : {onvifCam, rebootCam, resetCam, moveCam})
        ASSERT_EQ(text(all[std::size_t(index)], "ip").rfind("198.19.", 0), 0u) << index;

    int context = 7;
    void* module = nullptr;
    ASSERT_EQ(ZVKNET_OpenModule(NET_MODULE_BROADCAST, text(all[std::size_t(onvifCam)], "ip").c_str(),
                                80, "admin", "admin123", &context, &module),
              ZVK_OK);
    ASSERT_NE(module, nullptr);
    {
        std::lock_guard<std::mutex> guard(g_events.lock);
        ASSERT_EQ(g_events.ipconfig.size(), 1u);
        EXPECT_EQ(g_events.ipconfig[0].state, ZVK_IPCONFIG_OPENED);
        EXPECT_EQ(g_events.ipconfig[0].context, &context);
    }

    auto send = [&](int type, const std::string& body, const std::string& target, int encrypt) {
        g_events.clear();
        const int r = ZVKNET_BroadCastParam(module, const_cast<char*>(body.c_str()), type,
                                            target.c_str(), 2, encrypt);
        EXPECT_EQ(r, ZVK_OK) << "type " << type;
        std::lock_guard<std::mutex> guard(g_events.lock);
        EXPECT_EQ(g_events.ipconfig.size(), 1u);
        if (!g_events.ipconfig.empty()) {
            EXPECT_EQ(g_events.ipconfig[0].state, ZVK_IPCONFIG_SENT);
            EXPECT_EQ(g_events.ipconfig[0].module, module);
        }
    };
    auto action = [&](int index, double since, const char* what) {
        return waitFor(
            [&] {
                for (const QJsonObject& rec : udpLog(index, since))
                    if (rec.value(QLatin1String("action")).toString() == QLatin1String(what))
                        return true;
                return false;
            },
            3000);
    };

    // 32: all-subnet ONVIF on (plain), then off (coded).
    {
        SCOPED_TRACE("command 32");
        const double since = lastLogTime(onvifCam);
        send(32,
             "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<root>\n<allsubnetonvif mac='"
                 + mac(onvifCam) + "' mode='1'/>\n</root>\n",
             mac(onvifCam), 0);
        EXPECT_TRUE(waitFor(
            [&] { return camera(onvifCam).value(QLatin1String("all_subnet_onvif")).toInt() == 1; },
            3000));
        send(32,
             "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<root>\n<allsubnetonvif mac='"
                 + mac(onvifCam) + "' mode='0'/>\n</root>\n",
             mac(onvifCam), 1);
        EXPECT_TRUE(waitFor(
            [&] { return camera(onvifCam).value(QLatin1String("all_subnet_onvif")).toInt() == 0; },
            3000));
        // Both packets arrived valid (the log may also hold discovery
        // requests that a busy simulator logged late).
        int commands = 0;
        for (const QJsonObject& rec : udpLog(onvifCam, since)) {
            if (rec.value(QLatin1String("cmd")).toInt() != 32)
                continue;
            ++commands;
            EXPECT_TRUE(rec.value(QLatin1String("valid")).toBool());
            EXPECT_EQ(rec.value(QLatin1String("action")).toString(),
                      QLatin1String("allsubnetonvif"));
        }
        EXPECT_EQ(commands, 2);
        // A command that names another camera changes nothing here.
        EXPECT_EQ(camera(rebootCam).value(QLatin1String("all_subnet_onvif")).toInt(), 0);
    }

    // 26: reboot.
    {
        SCOPED_TRACE("command 26");
        const double since = lastLogTime(rebootCam);
        const long long reboots = camera(rebootCam)
                                      .value(QLatin1String("counters"))
                                      .toObject()
                                      .value(QLatin1String("reboots"))
                                      .toVariant()
                                      .toLongLong();
        send(26,
             "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<root>\n<reboot mac='" + mac(rebootCam)
                 + "'/>\n</root>\n",
             mac(rebootCam), 1);
        EXPECT_TRUE(action(rebootCam, since, "reboot"));
        EXPECT_TRUE(waitFor(
            [&] {
                return camera(rebootCam)
                           .value(QLatin1String("counters"))
                           .toObject()
                           .value(QLatin1String("reboots"))
                           .toVariant()
                           .toLongLong()
                       > reboots;
            },
            5000));
    }

    // 27: factory reset (with reboot) undoes a changed name.
    {
        SCOPED_TRACE("command 27");
        postJson("/cameras/" + std::to_string(resetCam) + "/identity",
                 QJsonObject{{"name", "renamed"}});
        ASSERT_EQ(text(camera(resetCam), "name"), "renamed");
        const double since = lastLogTime(resetCam);
        send(27,
             "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<root>\n<reset mac='" + mac(resetCam)
                 + "' filter='' module='' reboot='1' />\n</root>\n",
             mac(resetCam), 0);
        EXPECT_TRUE(action(resetCam, since, "reset"));
        EXPECT_TRUE(waitFor([&] { return text(camera(resetCam), "name") != "renamed"; }, 3000));
    }

    // 25: a new address; the camera then answers discovery there.
    {
        SCOPED_TRACE("command 25");
        const std::string newIp = "198.19.0.77";
        const double since = lastLogTime(moveCam);
        send(25,
             "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<root>\n<eth mac='" + mac(moveCam)
                 + "' ondhcp='0' ip='" + newIp
                 + "' submask='255.255.0.0' gateway='198.19.0.254'>\n"
                   "<dns ondhcp='0' dns1='198.18.0.53' dns2='198.18.0.54'/>\n</eth>\n</root>\n",
             mac(moveCam), 1);
        EXPECT_TRUE(action(moveCam, since, "address"));
        ASSERT_TRUE(waitFor([&] { return text(camera(moveCam), "ip") == newIp; }, 5000));

        g_events.clear();
        _ZVK_EVENT_DEVICE_INFO_EX record;
        ASSERT_EQ(ZVKNET_SearchAllDevice(6000, nullptr, "0.0.0.0"), ZVK_OK);
        EXPECT_TRUE(waitFor(
            [&] { return g_events.get(mac(moveCam), record) && record.DeviceIp == newIp; }, 6000));
        ZVKNET_StopSearchAllDevice();
        ASSERT_TRUE(g_events.get(mac(moveCam), record));
        EXPECT_STREQ(record.DeviceIp, newIp.c_str());
        EXPECT_STREQ(record.Gateway, "198.19.0.254");
    }

    EXPECT_EQ(ZVKNET_CloseModule(module), ZVK_OK);
}

TEST_F(SdkLab, BroadcastSocketSetIsOpenedOnTheLabInterface)
{
    // After a close and reopen the set is rebuilt and sends again.
    ASSERT_EQ(ZVKNET_CloseUdpSocket(), ZVK_OK);
    EXPECT_EQ(ZVKNET_SendUdpData("x", 1, 0), ZVK_ERR_NO_CONNECTION);
    ASSERT_EQ(ZVKNET_OpenUdpSocket(), ZVK_OK);
    const double since = [] {
        double t = 0;
        for (const QJsonValue& v : getJson("/requests").array())
            t = std::max(t, v.toObject().value(QLatin1String("time")).toDouble());
        return t;
    }();
    // A datagram the cameras drop (not the format): it must still leave.
    EXPECT_EQ(ZVKNET_SendUdpData("not a camera packet", 19, 0), ZVK_OK);
    EXPECT_TRUE(waitFor(
        [&] {
            for (const QJsonValue& v : getJson("/requests").array()) {
                const QJsonObject o = v.toObject();
                if (o.value(QLatin1String("time")).toDouble() > since
                    && o.value(QLatin1String("size")).toInt() == 19)
                    return true;
            }
            return false;
        },
        3000));
}

TEST_F(SdkLab, StopReturnsWhileTheCallbackWaitsForTheCallersLock)
{
    // The program's callback takes a lock that the thread stopping discovery
    // holds (as a controller holding its registry lock would).
    std::mutex appLock;
    setHook([&](unsigned code) {
        if (code == ZVK_EVENT_SEARCH)
            std::lock_guard<std::mutex> guard(appLock);
    });
    ASSERT_EQ(ZVKNET_SearchAllDevice(20000, nullptr, "0.0.0.0"), ZVK_OK);
    ASSERT_TRUE(waitFor([] { return g_events.seen() > 0; }, 5000));
    {
        std::lock_guard<std::mutex> guard(appLock);
        QThread::msleep(300);  // a receive thread is now waiting in the callback
        QElapsedTimer clock;
        clock.start();
        EXPECT_EQ(ZVKNET_StopSearchAllDevice(), ZVK_OK);
        EXPECT_LT(clock.elapsed(), 4000);
    }
    // Once released, the held-up thread finishes its one event and then
    // raises nothing more.
    QThread::msleep(500);
    int before = 0;
    {
        std::lock_guard<std::mutex> guard(g_events.lock);
        before = g_events.searchEvents;
    }
    QThread::msleep(2500);
    {
        std::lock_guard<std::mutex> guard(g_events.lock);
        EXPECT_EQ(g_events.searchEvents, before);
    }
    // The worker left behind is collected by the next call.
    EXPECT_EQ(ZVKNET_StopSearchAllDevice(), ZVK_OK);
}

TEST_F(SdkLab, CallbackMayStopTheSearchItReportsFrom)
{
    std::atomic<int> stops{0};
    std::atomic<qint64> stopMs{-1};
    setHook([&](unsigned code) {
        if (code == ZVK_EVENT_SEARCH && stops.fetch_add(1) == 0) {
            QElapsedTimer clock;
            clock.start();
            ZVKNET_StopSearchAllDevice();
            stopMs = clock.elapsed();
        }
    });
    ASSERT_EQ(ZVKNET_SearchAllDevice(20000, nullptr, "0.0.0.0"), ZVK_OK);
    ASSERT_TRUE(waitFor([&] { return stopMs.load() >= 0; }, 5000));
    EXPECT_LT(stopMs.load(), 3000);
    QThread::msleep(500);
    int before = 0;
    {
        std::lock_guard<std::mutex> guard(g_events.lock);
        before = g_events.searchEvents;
    }
    QThread::msleep(2500);  // more than one request period
    std::lock_guard<std::mutex> guard(g_events.lock);
    EXPECT_EQ(g_events.searchEvents, before);
}

// ---------------------------------------------------------------------------
// The first request cycle: every camera answers the first request, so none
// may be missing when the search ends before the second request, also when
// the receive thread starts late (as on a loaded machine).

TEST_F(SdkLab, FirstCycleLosesNoReplyWhenTheReceiveThreadStartsLate)
{
    const std::vector<QJsonObject> all = cameras();
    ASSERT_FALSE(all.empty());
    for (unsigned long delayMs : {0ul, 3ul, 100ul}) {
        SCOPED_TRACE(delayMs);
        NETSDK::SetRecvStartDelayForTest(delayMs);
        g_events.clear();
        // One cycle: the search ends before its second request (2000 ms).
        ASSERT_EQ(ZVKNET_SearchAllDevice(1500, nullptr, "0.0.0.0"), ZVK_OK);
        waitFor([&] { return g_events.seen() >= all.size(); }, 1400);
        EXPECT_EQ(ZVKNET_StopSearchAllDevice(), ZVK_OK);
        std::vector<std::string> missing;
        for (const QJsonObject& c : all)
            if (!g_events.has(text(c, "mac")))
                missing.push_back(text(c, "mac") + " (" + text(c, "ip") + ")");
        EXPECT_TRUE(missing.empty()) << missing.size() << " of " << all.size()
                                     << " cameras not reported in the first cycle, e.g. "
                                     << missing.front();
    }
    NETSDK::SetRecvStartDelayForTest(0);
}
