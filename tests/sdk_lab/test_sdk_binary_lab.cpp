// Talk-back and firmware upload against the simulator's binary services:
// talk open, audio frames and close arrive at the camera; an upload of a few
// MiB reports its stages and the camera takes the package; each failure
// (bad head, short file, refused login, device error, dropped connection)
// gives its code. Each test uses cameras of its own.
//
// Runs only inside the test network (tools/lab sets VANTREL_LAB).
#include "sdk_lab_fixture.h"
#include "lab_events.h"
#include "sdk/netapp.h"
#include "sdk/netbase.h"
#include "sdk/zvknet.h"

#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QTemporaryDir>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

using namespace camsim;
using labevents::log;

namespace {

// Binary records of the camera ("bin"), optionally only those of one command.
std::vector<QJsonObject> binRecords(int index, int cmd = -1)
{
    // A negative cmd, the default, turns the command filter off and keeps every binary record;
    // requests of other protocols, such as the camera's HTTP ones, are dropped either way.
    std::vector<QJsonObject> out;
    for (const QJsonObject& r : requests(index))
        if (r.value(QLatin1String("proto")).toString() == QLatin1String("bin")
            && (cmd < 0 || r.value(QLatin1String("cmd")).toInt() == cmd))
            out.push_back(r);
    return out;
}

// One talk frame: a 28-byte frame head (0x7468, codec, bits, rate, length)
// and the audio.
std::string talkFrame(const std::string& audio)
{
    // The head starts as 28 zero bytes, so the fields not set below go out as zero. Rate and
    // length are copied in the host's byte order to offsets 20 and 24 and end exactly at byte 28,
    // where the audio starts. With 320 bytes of audio the length field holds 320 and the whole
    // frame is 348 bytes.
    std::string frame(28, '\0');
    frame[0] = 0x68;
    frame[1] = 0x74;
    frame[16] = 1;   // codec
    frame[19] = 16;  // bits per sample
    const std::uint32_t rate = 8000, length = std::uint32_t(audio.size());
    std::memcpy(&frame[20], &rate, 4);
    std::memcpy(&frame[24], &length, 4);
    return frame + audio;
}

// Fixture for the talk and upload tests. SetUp routes the SDK's events into the shared log and
// fetches the upgrade login; makePackage writes a package and remembers its digest, openUpload
// logs in with the fetched names, and progress turns the logged update events into pairs that a
// test can compare. Handles put into m_open are closed by the base class.
class BinaryLab : public SdkLabTest
{
protected:
    void SetUp() override
    {
        SdkLabTest::SetUp();
        // GTEST_SKIP in the base only returns from the base's SetUp, so without this check the SDK
        // calls below would still run outside the test network.
        if (IsSkipped())
            return;
        ZVKNET_SetEventCallback(labevents::labEvent);
        // The log is not owned by the fixture and can still hold entries of an earlier test; the
        // tests compare whole event lists, so it has to start empty.
        log().clear();
        ASSERT_TRUE(m_dir.isValid());
        // A fatal failure in SetUp keeps the test body from running, so the tests can rely on
        // m_user and m_password being filled.
        ASSERT_EQ(ZVKNET_GetUpgradeLogin(m_user, sizeof m_user, m_password, sizeof m_password),
                  ZVK_OK);
    }

    // A ".dev" package: "ABUF" head (prepare flag at 25), then a version
    // text and filler.
    std::string makePackage(const char* name, std::size_t size, bool prepare = false,
                            const char* magic = "ABUF")
    {
        std::string data(size, '\0');
        // i * 31 alone would repeat every 256 bytes; adding i >> 10 makes each 1 KiB block differ
        // from its neighbour. Byte 0 is 0, while byte 1024 is 1, because 1024 * 31 ends in a zero
        // byte and the shift adds 1. A block lost or doubled on the way therefore shows in the
        // digest.
        for (std::size_t i = 0; i < size; ++i)
            data[i] = char((i * 31 + (i >> 10)) & 0xFF);
        std::memcpy(&data[0], magic, std::min<std::size_t>(4, size));
        // The flag is written in both cases, since the filler would leave 7 at this offset (25 *
        // 31 = 775, low byte 7) and a package without preparation would not carry a zero.
        if (size > 25)
            data[25] = prepare ? 1 : 0;
        const std::string version = "V1.0.9.9-build:20260101000000";
        // The text is 29 characters long, so only packages of 78 bytes or more get it; smaller
        // ones keep plain filler and nothing is written past their end.
        if (size > 48 + version.size())
            std::memcpy(&data[48], version.data(), version.size());
        const QString path = m_dir.filePath(QString::fromLatin1(name));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(data.data(), qint64(data.size()));
        file.close();
        // The digest is taken from the finished data, after head, flag and version are in place.
        // m_sha256 belongs to the latest package only, so a test that makes two must compare
        // before making the second.
        m_sha256 = QCryptographicHash::hash(QByteArray::fromStdString(data),
                                            QCryptographicHash::Sha256)
                       .toHex()
                       .toStdString();
        return path.toStdString();
    }

    // Unlike open() of the base, this uses the camera's update port and the upgrade login. A
    // handle goes into m_open for TearDown to close; a refused login returns null and leaves the
    // code in result.
    void* openUpload(const LabCamera& cam, int* result)
    {
        void* handle = nullptr;
        *result = ZVKNET_OpenModule(NET_MODULE_UPLOAD, cam.ip.c_str(), cam.update, m_user,
                                    m_password, nullptr, &handle);
        if (handle)
            m_open.push_back(handle);
        return handle;
    }

    // Returns stage and percent of each update event since the log was last cleared, in log order,
    // and checks on the way that each one carries the context given to ZVKNET_Upload. Events with
    // other codes are passed over.
    std::vector<std::pair<int, int>> progress(void* context)
    {
        std::vector<std::pair<int, int>> out;
        for (const labevents::Entry& e : log().snapshot())
            if (e.code == unsigned(ZVK_EVENT_UPDATE)) {
                EXPECT_EQ(e.context, context);
                out.emplace_back(e.stage, e.percent);
            }
        return out;
    }

    QTemporaryDir m_dir;
    std::string m_sha256;
    char m_user[32] = {};
    char m_password[16] = {};
};

TEST_F(BinaryLab, TalkOpenDataAndCloseArrive)
{
    const LabCamera cam = labCamera(40);
    int context = 0;
    void* handle = nullptr;
    void* inEvent = nullptr;
    bool openAtCamera = false;
    {
        // The hook must be in place before the open, because the event is raised while
        // ZVKNET_OpenModule is still running. It asks the camera for its talk state at that
        // moment, which shows that the channel is already open there when the application hears of
        // it.
        std::lock_guard<std::mutex> guard(log().lock);
        log().hook = [&](const labevents::Entry& e) {
            if (e.code == unsigned(ZVK_EVENT_TALK_OPEN)) {
                inEvent = e.module;
                openAtCamera = camera(cam.index)
                                   .value(QLatin1String("talk"))
                                   .toObject()
                                   .value(QLatin1String("open"))
                                   .toBool();
            }
        };
    }
    ASSERT_EQ(ZVKNET_OpenModule(NET_MODULE_TALK, cam.ip.c_str(), cam.talk, "", "", &context,
                                &handle),
              ZVK_OK);
    ASSERT_NE(handle, nullptr);
    EXPECT_EQ(inEvent, handle);  // raised before the open returned
    EXPECT_TRUE(openAtCamera);
    ASSERT_EQ(log().codes(), std::vector<unsigned>{ZVK_EVENT_TALK_OPEN});
    EXPECT_EQ(log().snapshot()[0].context, &context);

    std::string audio[3];
    std::string all;
    for (int i = 0; i < 3; ++i) {
        // The three frames carry 320, 400 and 480 bytes of 'a', 'b' and 'c', 1200 in all.
        // Differing lengths and letters make a lost, cut or reordered frame visible in the joined
        // data.
        audio[i] = std::string(320 + 80 * i, char('a' + i));
        all += audio[i];
        const std::string frame = talkFrame(audio[i]);
        EXPECT_EQ(ZVKNET_SendTalkData(handle, frame.data(), frame.size()), ZVK_OK);
    }
    // A successful send does not mean that the camera has handled the frame yet, so its counter is
    // polled before the contents are compared.
    ASSERT_TRUE(waitFor(
        [&] {
            return getJson("/cameras/40/talk").object().value(QLatin1String("frames")).toInt() == 3;
        },
        3000));
    const QJsonObject talk = getJson("/cameras/40/talk").object();
    EXPECT_TRUE(talk.value(QLatin1String("open")).toBool());
    EXPECT_EQ(talk.value(QLatin1String("bytes")).toInt(), int(all.size()));
    EXPECT_EQ(QByteArray::fromHex(talk.value(QLatin1String("data_hex")).toString().toLatin1()),
              QByteArray::fromStdString(all));
    for (const QJsonObject& r : binRecords(cam.index, 202)) {
        EXPECT_FALSE(r.contains(QLatin1String("bad_frame")));
        // Read as a 64-bit number: 0x80008F6A is 2147520362, above the largest 32-bit signed
        // value, so toInt could not return it.
        EXPECT_EQ(r.value(QLatin1String("result")).toVariant().toLongLong(), 0x80008F6ALL);
    }

    // Emptied so that the list below holds only what closing raises, not the earlier open event.
    log().clear();
    m_open.clear();
    EXPECT_EQ(ZVKNET_CloseModule(handle), ZVK_OK);
    EXPECT_EQ(log().codes(), std::vector<unsigned>{ZVK_EVENT_TALK_CLOSE});
    EXPECT_TRUE(waitFor(
        [&] {
            return !getJson("/cameras/40/talk").object().value(QLatin1String("open")).toBool();
        },
        3000));
}

// A heartbeat on a talk module reports it online while the talk channel is
// open and puts nothing into the camera's talk stream.
TEST_F(BinaryLab, TalkHeartBeatStaysOnline)
{
    const LabCamera cam = labCamera(42);
    void* handle = nullptr;
    ASSERT_EQ(ZVKNET_OpenModule(NET_MODULE_TALK, cam.ip.c_str(), cam.talk, "", "", nullptr,
                                &handle),
              ZVK_OK);
    m_open.push_back(handle);
    {
        // The braces limit the shared pointer's life: the reference is given back before the
        // heartbeat starts and is not held while the module is in use.
        const std::shared_ptr<NETSDK::CNetBase> module = NETSDK::theNetApp.Acquire(handle);
        ASSERT_TRUE(module);
        module->SetHeartBeatPeriod(100);
    }
    log().clear();
    ASSERT_EQ(ZVKNET_OpenHeartBeat(handle), ZVK_OK);
    std::this_thread::sleep_for(std::chrono::milliseconds(1200));
    ASSERT_EQ(ZVKNET_CloseHeartBeat(handle), ZVK_OK);
    const std::vector<unsigned> codes = log().codes();
    // The short period leaves time for more beats than this during the sleep; asking for only two
    // keeps a slow machine from failing the test.
    EXPECT_GE(std::count(codes.begin(), codes.end(), unsigned(ZVK_EVENT_ONLINE)), 2);
    EXPECT_EQ(std::count(codes.begin(), codes.end(), unsigned(ZVK_EVENT_OFFLINE)), 0);
    EXPECT_TRUE(getJson("/cameras/42/talk").object().value(QLatin1String("open")).toBool());
    // Only the talk open reached the camera.
    const std::vector<QJsonObject> records = binRecords(cam.index);
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].value(QLatin1String("cmd")).toInt(), 103);
}

TEST_F(BinaryLab, TalkRefusedOrUnreachable)
{
    const LabCamera cam = labCamera(41);
    // The camera is told to answer the talk open with this code, and the same number must come
    // back from the call, with no handle and no event.
    faults(cam.index, QJsonObject{{"talk_code", 0x81F01}});
    void* handle = nullptr;
    EXPECT_EQ(ZVKNET_OpenModule(NET_MODULE_TALK, cam.ip.c_str(), cam.talk, "", "", nullptr,
                                &handle),
              0x81F01);
    EXPECT_EQ(handle, nullptr);
    EXPECT_TRUE(log().codes().empty());
    // A port where the camera does not listen.
    EXPECT_EQ(ZVKNET_OpenModule(NET_MODULE_TALK, cam.ip.c_str(), 60999, "", "", nullptr, &handle),
              ZVK_ERR_NO_CONNECTION);
    EXPECT_TRUE(log().codes().empty());
}

TEST_F(BinaryLab, FirmwareUploadReportsItsStages)
{
    const LabCamera cam = labCamera(50);
    faults(cam.index, QJsonObject{{"upload_step_ms", 20}});
    int result = -1;
    void* handle = openUpload(cam, &result);
    ASSERT_EQ(result, ZVK_OK);
    // Four full pieces of 1 MiB and a last one of 4096 bytes. The percentage counts the bytes sent
    // before each piece, rounded down: after one piece 1048576 of 4198400 is 24.97, reported as
    // 24, and after four it is 99.90, reported as 99.
    const std::string path = makePackage("fw.dev", (4 << 20) + 4096);
    int context = 0;
    EXPECT_EQ(ZVKNET_Upload(handle, path.c_str(), &context), ZVK_OK);
    const auto events = progress(&context);
    // Stage 1 once per 1 MiB piece (five pieces), then 100; the camera's
    // progress; its 403; the acknowledgement.
    const std::vector<std::pair<int, int>> sending(events.begin(),
                                                   events.begin() + std::min<std::size_t>(6, events.size()));
    EXPECT_EQ(sending, (std::vector<std::pair<int, int>>{{1, 0}, {1, 24}, {1, 49}, {1, 74}, {1, 99},
                                                         {1, 100}}));
    std::vector<int> device;
    for (const auto& e : events)
        if (e.first == 2)
            device.push_back(e.second);
    EXPECT_EQ(device, (std::vector<int>{10, 20, 30, 40, 50, 60, 70, 80, 90, 100}));
    ASSERT_GE(events.size(), 2u);
    EXPECT_EQ(events[events.size() - 2], std::make_pair(0, 0));
    EXPECT_EQ(events.back(), std::make_pair(0, 0));

    // The camera's own account of what it received: size and digest must match the file, which the
    // SDK's return code alone would not prove.
    const QJsonObject upload = camera(cam.index).value(QLatin1String("upload")).toObject();
    EXPECT_EQ(upload.value(QLatin1String("size")).toInt(), (4 << 20) + 4096);
    EXPECT_EQ(upload.value(QLatin1String("sha256")).toString().toStdString(), m_sha256);
    EXPECT_EQ(upload.value(QLatin1String("result")).toInt(), 0);
    const std::vector<QJsonObject> acks = binRecords(cam.index, 403);
    ASSERT_EQ(acks.size(), 1u);
    EXPECT_TRUE(acks[0].value(QLatin1String("acknowledges")).toBool());
    // The camera restarts with the package's firmware.
    EXPECT_TRUE(waitFor(
        [&] {
            return camera(cam.index).value(QLatin1String("firmware")).toString()
                   == QLatin1String("V1.0.9.9-build:20260101000000");
        },
        5000));
}

TEST_F(BinaryLab, FirmwareUploadWithPreparation)
{
    const LabCamera cam = labCamera(56);
    faults(cam.index, QJsonObject{{"upload_step_ms", 5}, {"prepare_ms", 300}});
    int result = -1;
    void* handle = openUpload(cam, &result);
    ASSERT_EQ(result, ZVK_OK);
    // The third argument sets the flag at byte 25. The camera must then see exactly one 712
    // command, and its last 704 record must be marked as prepared.
    const std::string path = makePackage("prep.dev", 300000, true);
    EXPECT_EQ(ZVKNET_Upload(handle, path.c_str(), nullptr), ZVK_OK);
    const std::vector<QJsonObject> data = binRecords(cam.index, 704);
    ASSERT_FALSE(data.empty());
    EXPECT_TRUE(data.back().value(QLatin1String("prepared")).toBool());
    EXPECT_EQ(binRecords(cam.index, 712).size(), 1u);
    EXPECT_EQ(progress(nullptr).back(), std::make_pair(0, 0));
}

TEST_F(BinaryLab, FirmwareUploadFailures)
{
    // Bad head and short file: refused before anything is sent.
    {
        const LabCamera cam = labCamera(51);
        int result = -1;
        void* handle = openUpload(cam, &result);
        ASSERT_EQ(result, ZVK_OK);
        EXPECT_EQ(ZVKNET_Upload(handle, makePackage("bad.dev", 100000, false, "ABUG").c_str(),
                                nullptr),
                  ZVK_ERR_FILE_MAGIC);
        const LabCamera cam2 = labCamera(52);
        void* handle2 = openUpload(cam2, &result);
        ASSERT_EQ(result, ZVK_OK);
        // This file has a valid "ABUF" head and is 47 bytes long, so only its length can be the
        // reason for the refusal.
        EXPECT_EQ(ZVKNET_Upload(handle2, makePackage("short.dev", 47).c_str(), nullptr),
                  ZVK_ERR_FILE_SHORT);
        EXPECT_TRUE(binRecords(51, 704).empty());
        EXPECT_TRUE(binRecords(52, 704).empty());
        EXPECT_TRUE(progress(nullptr).empty());
    }
    // Refused login.
    {
        const LabCamera cam = labCamera(53);
        faults(cam.index, QJsonObject{{"refuse_login", true}});
        int result = -1;
        EXPECT_EQ(openUpload(cam, &result), nullptr);
        EXPECT_EQ(result, ZVK_DEV_RELOGIN);
        // A wrong upgrade password is refused the same way.
        clearFaults(cam.index);
        // The fault is cleared first so that the refusal can only come from the password. The call
        // is made directly because openUpload sends the right login.
        void* handle = nullptr;
        EXPECT_EQ(ZVKNET_OpenModule(NET_MODULE_UPLOAD, cam.ip.c_str(), cam.update, m_user, "nope",
                                    nullptr, &handle),
                  ZVK_DEV_RELOGIN);
        EXPECT_EQ(handle, nullptr);
    }
    // The camera fails while writing (at 40 %).
    {
        const LabCamera cam = labCamera(54);
        faults(cam.index, QJsonObject{{"upload_fail", true}, {"upload_step_ms", 5}});
        int result = -1;
        void* handle = openUpload(cam, &result);
        ASSERT_EQ(result, ZVK_OK);
        log().clear();
        EXPECT_EQ(ZVKNET_Upload(handle, makePackage("fail.dev", 200000).c_str(), nullptr), 0x81FC8);
        std::vector<int> device;
        for (const auto& e : progress(nullptr)) {
            // A failed upload must not raise a stage 0 event, which the successful uploads end
            // with. The device's steps stop at 30: the failure at 40 comes back as the return
            // code, not as progress.
            EXPECT_NE(e.first, 0);
            if (e.first == 2)
                device.push_back(e.second);
        }
        EXPECT_EQ(device, (std::vector<int>{10, 20, 30}));
    }
    // The connection drops while the camera writes.
    {
        const LabCamera cam = labCamera(55);
        // Slow steps keep the camera writing long enough for the restart to fall in the middle of
        // it.
        faults(cam.index, QJsonObject{{"upload_step_ms", 300}});
        int result = -1;
        void* handle = openUpload(cam, &result);
        ASSERT_EQ(result, ZVK_OK);
        log().clear();
        std::atomic<bool> restarted{false};
        // ZVKNET_Upload blocks this thread until it ends, so a second one waits for the first
        // stage 2 event and then restarts the camera. If no such event comes, the wait runs out
        // and the restart is sent anyway, so join() below still returns.
        std::thread restart([&] {
            log().waitFor(
                [](const std::vector<labevents::Entry>& all) {
                    for (const labevents::Entry& e : all)
                        if (e.code == unsigned(ZVK_EVENT_UPDATE) && e.stage == 2)
                            return true;
                    return false;
                },
                10000);
            postJson("/cameras/55/reboot", QJsonObject{{"silence_ms", 500}});
            restarted = true;
        });
        QElapsedTimer clock;
        clock.start();
        // Only EXPECT checks may stand between starting the thread and joining it: a failing
        // ASSERT would leave the function with the thread still joinable, and its destructor would
        // end the process.
        EXPECT_EQ(ZVKNET_Upload(handle, makePackage("drop.dev", 200000).c_str(), nullptr),
                  ZVK_ERR_GENERAL);
        EXPECT_LT(clock.elapsed(), 10000);
        restart.join();
        EXPECT_TRUE(restarted.load());
        // The dropped connection must leave the module without a channel, while the handle itself
        // stays valid until TearDown closes it.
        EXPECT_FALSE(static_cast<NETSDK::CNetBase*>(handle)->HasChannel());
    }
}

}  // namespace
