// What the configuration pages rely on beyond a plain read and write, through
// the C interface against the simulator: the alarm schedule list writes its
// schedules without weekly times and the camera keeps them; the encoding
// abilities follow the request document; the e-mail and FTP tests, the card
// format, the mobile view id and the Wi-Fi scan report their progress read
// after read (the camera's own states, and states scripted through the
// control interface); a PTZ track is recorded and then listed, called and
// deleted; an uploaded voice file plays from the camera's web server; the
// relay test reaches the output.
//
// Cameras 220 to 229 are this file's own; camera i plays profile i % 5 of
// full, basic, ptz, full, single.
//
// Runs only inside the test network (tools/lab sets VANTREL_LAB).
#include "sdk_lab_fixture.h"
#include "sdk/params/zvkparams.h"
#include "sdk/params/zvkparams_media.h"
#include "sdk/zvknet.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>

#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <utility>
#include <vector>

using namespace camsim;

namespace {

constexpr int kFull = 220;
constexpr int kPtz = 222;
constexpr int kFull2 = 223;
constexpr int kFull3 = 225;

constexpr uint32_t kUnderWay = 0x81F99;   // the test is being carried out
constexpr uint32_t kIdle = 0x81F9A;       // no test has run
constexpr uint32_t kParamError = 0x81F01;
constexpr uint32_t kFileError = 0x81FC8;

const char kHead[] = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<root>\n";

int cmd(void* handle, int command, const void* d1 = nullptr, const void* d2 = nullptr,
        unsigned long n1 = 0, unsigned long n2 = 0, unsigned long port = 0)
{
    return ZVKNET_ProcCmd(handle, static_cast<_ZVK_CMD_TYPE_E>(command), const_cast<void*>(d1),
                          const_cast<void*>(d2), n1, n2, port);
}

int ptz(void* handle, int code, int data1 = 0, int data2 = 0)
{
    _ZVK_PTZ_CTRL_S c{};
    c.cmd = uint8_t(code);
    c.data1 = uint8_t(data1);
    c.data2 = uint8_t(data2);
    return cmd(handle, ZVK_CMD_PTZ_CTRL, &c);
}

template <class T>
uint32_t get(void* handle, int32_t type, T& record, unsigned long channel = 0,
             unsigned long index = 0)
{
    std::memset(&record, 0, sizeof record);
    return uint32_t(ZVKNET_GetParam(handle, _ZVK_CONFIG_TYPE_E(type), &record, channel, index));
}

template <class T>
uint32_t set(void* handle, int32_t type, T& record, unsigned long channel = 0,
             unsigned long index = 0)
{
    return uint32_t(ZVKNET_SetParam(handle, _ZVK_CONFIG_TYPE_E(type), &record, channel, index));
}

// The segments in use of one schedule, as bytes, in slot order.
std::vector<std::string> week(const _ZVK_SCHEME_CFG_S& s)
{
    std::vector<std::string> out;
    for (const _ZVK_SEGMENT_S& seg : s.segment)
        if (seg.on)
            out.emplace_back(reinterpret_cast<const char*>(&seg), sizeof seg);
    return out;
}

void sequence(int index, const QJsonObject& script)
{
    postJson("/cameras/" + std::to_string(index) + "/sequence", script);
}

class StatesLab : public SdkLabTest
{
};

// The schedule list writes all eight schedules without weekly times: every
// schedule keeps its week. The schedule editor writes the week of one
// schedule and switches off the segments of the others: that one gets the
// new week, the others keep theirs.
TEST_F(StatesLab, ScheduleWrittenWithoutSegmentsKeepsItsWeek)
{
    void* handle = mustOpen(labCamera(kFull));
    ASSERT_NE(handle, nullptr);
    _ZVK_SCHEME_CFG_S first[ZVK_MAX_SCHEME], list[ZVK_MAX_SCHEME], again[ZVK_MAX_SCHEME];
    ASSERT_EQ(get(handle, ZVK_CFG_SCHEME, first), 0u);
    ASSERT_FALSE(week(first[0]).empty()) << "the factory schedules have weekly times";
    ASSERT_FALSE(week(first[1]).empty());

    std::memcpy(list, first, sizeof list);
    for (_ZVK_SCHEME_CFG_S& s : list)
        std::memset(s.segment, 0, sizeof s.segment);
    std::memset(list[1].name, 0, sizeof list[1].name);
    std::memcpy(list[1].name, "Works", 5);
    list[1].on = 0;
    ASSERT_EQ(set(handle, ZVK_CFG_SCHEME, list), 0u);
    ASSERT_EQ(get(handle, ZVK_CFG_SCHEME, again), 0u);
    EXPECT_STREQ(again[1].name, "Works");
    EXPECT_EQ(again[1].on, 0u);
    for (int i = 0; i < ZVK_MAX_SCHEME; ++i)
        EXPECT_EQ(week(again[i]), week(first[i])) << "schedule " << i;

    // The editor: schedule 2 gets Monday 09:00 to 17:00 and nothing else.
    _ZVK_SCHEME_CFG_S edit[ZVK_MAX_SCHEME];
    std::memcpy(edit, again, sizeof edit);
    for (int i = 0; i < ZVK_MAX_SCHEME; ++i)
        for (_ZVK_SEGMENT_S& seg : edit[i].segment)
            seg.on = 0;
    std::memset(edit[2].segment, 0, sizeof edit[2].segment);
    _ZVK_SEGMENT_S& monday = edit[2].segment[0];
    monday.on = 1;
    monday.begin_day = monday.end_day = 1;
    monday.begin_hour = 9;
    monday.end_hour = 17;
    ASSERT_EQ(set(handle, ZVK_CFG_SCHEME, edit), 0u);
    ASSERT_EQ(get(handle, ZVK_CFG_SCHEME, again), 0u);
    ASSERT_EQ(week(again[2]).size(), 1u);
    EXPECT_EQ(week(again[2])[0], std::string(reinterpret_cast<const char*>(&monday), sizeof monday));
    for (int i : {0, 1, 3, 4, 5, 6, 7})
        EXPECT_EQ(week(again[i]), week(first[i])) << "schedule " << i;
}

// One ability block: its count and the 32-bit words after it.
struct Block
{
    uint32_t count = 0;
    std::vector<uint32_t> words;
};

// Asks for the codes with the request document (a "venc" element's
// attributes) and splits the answer into its blocks (entrySizes: the bytes
// of one entry of each code).
std::vector<Block> ability(void* handle, std::vector<uint16_t> codes, const std::string& venc,
                           std::vector<std::size_t> entrySizes)
{
    _ZVK_CAPABILITY_HEAD_S head{};
    for (std::size_t i = 0; i < codes.size(); ++i)
        head.type[i] = codes[i];
    head.channel = 0;
    head.stream = 1;
    std::string doc = std::string(kHead) + "<venc " + venc + "></venc></root>";
    std::vector<char> buffer(2048, 0);
    std::vector<Block> out;
    if (ZVKNET_GetCapability(handle, &head, buffer.data(), buffer.size(), doc.data()) != ZVK_OK)
        return out;
    std::size_t pos = 0;
    for (std::size_t size : entrySizes) {
        Block b;
        std::memcpy(&b.count, buffer.data() + pos, 4);
        pos += 4;
        for (std::size_t k = 0; k < b.count * size / 4; ++k) {
            uint32_t w = 0;
            std::memcpy(&w, buffer.data() + pos + 4 * k, 4);
            b.words.push_back(w);
        }
        pos += b.count * size;
        out.push_back(b);
    }
    return out;
}

// The resolution list follows the encoder type of the request; the frame
// rates and the recommended bit rate follow its picture size.
TEST_F(StatesLab, AbilitiesFollowTheRequest)
{
    void* handle = mustOpen(labCamera(kFull));
    ASSERT_NE(handle, nullptr);
    auto sizes = [&](int enc) {
        std::vector<std::pair<int, int>> out;
        const std::vector<Block> b = ability(handle, {3}, "enc_type='" + std::to_string(enc) + "'",
                                             {4});
        if (b.size() == 1)
            for (uint32_t w : b[0].words)
                out.emplace_back(int(w & 0xFFFF), int(w >> 16));
        return out;
    };
    const auto h264 = sizes(1);
    const auto mjpeg = sizes(2);
    ASSERT_GE(h264.size(), 2u);
    EXPECT_EQ(sizes(6), h264);
    ASSERT_FALSE(mjpeg.empty());
    EXPECT_LT(mjpeg.size(), h264.size());
    for (const auto& r : mjpeg)
        EXPECT_LE(r.first * r.second, 1280 * 720) << r.first << "x" << r.second;

    struct Case
    {
        int width, height;
        uint32_t maxRate;
    };
    uint32_t lastRecommended = 1u << 31;
    for (const Case& c : {Case{2560, 1440, 20}, Case{1920, 1080, 25}, Case{640, 360, 30}}) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        const std::vector<Block> b = ability(
            handle, {101, 115},
            "width='" + std::to_string(c.width) + "' height='" + std::to_string(c.height) + "'",
            {8, 8});
        ASSERT_EQ(b.size(), 2u);
        ASSERT_EQ(b[0].count, 1u);
        EXPECT_EQ(b[0].words, (std::vector<uint32_t>{1, c.maxRate}));
        ASSERT_EQ(b[1].count, 1u);
        EXPECT_GT(b[1].words[1], 0u);
        EXPECT_LT(b[1].words[1], lastRecommended) << "a smaller picture, a lower rate";
        lastRecommended = b[1].words[1];
    }
}

template <class T>
std::vector<uint32_t> statuses(void* handle, int32_t type, int reads)
{
    std::vector<uint32_t> out;
    for (int i = 0; i < reads; ++i) {
        T record;
        const uint32_t r = get(handle, type, record);
        out.push_back(r != 0 ? r : record.status);
    }
    return out;
}

// The e-mail test: idle until it runs, then under way for two reads, then
// done; the poller's reads see exactly that order.
TEST_F(StatesLab, MailTestReportsItsProgress)
{
    void* handle = mustOpen(labCamera(kFull2));
    ASSERT_NE(handle, nullptr);
    EXPECT_EQ(statuses<_ZVK_SMTP_TEST_INFO_S>(handle, ZVK_CFG_SMTP_TEST, 2),
              (std::vector<uint32_t>{kIdle, kIdle}));
    ASSERT_EQ(cmd(handle, ZVK_CMD_SMTP_TEST), ZVK_OK);
    EXPECT_EQ(statuses<_ZVK_SMTP_TEST_INFO_S>(handle, ZVK_CFG_SMTP_TEST, 4),
              (std::vector<uint32_t>{kUnderWay, kUnderWay, 0, 0}));
}

// A scripted FTP test that fails after a while; a fault switch still
// answers the read.
TEST_F(StatesLab, ScriptedFtpTestFails)
{
    void* handle = mustOpen(labCamera(kFull2));
    ASSERT_NE(handle, nullptr);
    sequence(kFull2, QJsonObject{
        {"read", ZVK_CFG_FTP_TEST}, {"after", "ftp_test"},
        {"replies", QJsonArray{QJsonObject{{"status", int(kUnderWay)}},
                               QJsonObject{{"status", int(kIdle)}},
                               QJsonObject{{"status", int(kUnderWay)}},
                               QJsonObject{{"status", 0x81FC1}}}}});
    EXPECT_EQ(statuses<_ZVK_FTP_TEST_INFO_S>(handle, ZVK_CFG_FTP_TEST, 1),
              (std::vector<uint32_t>{kIdle}));
    ASSERT_EQ(cmd(handle, ZVK_CMD_FTP_TEST), ZVK_OK);
    EXPECT_EQ(statuses<_ZVK_FTP_TEST_INFO_S>(handle, ZVK_CFG_FTP_TEST, 5),
              (std::vector<uint32_t>{kUnderWay, kIdle, kUnderWay, 0x81FC1, 0x81FC1}));
    // The test again: the same states from the start.
    ASSERT_EQ(cmd(handle, ZVK_CMD_FTP_TEST), ZVK_OK);
    EXPECT_EQ(statuses<_ZVK_FTP_TEST_INFO_S>(handle, ZVK_CFG_FTP_TEST, 1),
              (std::vector<uint32_t>{kUnderWay}));
    faults(kFull2, QJsonObject{{"code", 0x81F02}, {"match", "ftp_test"}});
    EXPECT_EQ(statuses<_ZVK_FTP_TEST_INFO_S>(handle, ZVK_CFG_FTP_TEST, 1),
              (std::vector<uint32_t>{0x81F02}));
}

// The card format: formatting for three reads while the free space goes,
// then done with the whole card free.
TEST_F(StatesLab, CardFormatReportsItsProgress)
{
    void* handle = mustOpen(labCamera(kFull3));
    ASSERT_NE(handle, nullptr);
    _ZVK_STORAGE_CFG_S sd;
    ASSERT_EQ(get(handle, ZVK_CFG_STORAGE, sd), 0u);
    EXPECT_EQ(sd.formate, 0u);
    const uint32_t total = sd.total;
    ASSERT_GT(total, sd.free);
    ASSERT_EQ(cmd(handle, ZVK_CMD_SD_FORMAT), ZVK_OK);
    std::vector<uint32_t> states, free;
    for (int i = 0; i < 5; ++i) {
        ASSERT_EQ(get(handle, ZVK_CFG_STORAGE, sd), 0u);
        states.push_back(sd.formate);
        free.push_back(sd.free);
        EXPECT_EQ(sd.total, total);
    }
    EXPECT_EQ(states, (std::vector<uint32_t>{1, 1, 1, 0, 0}));
    EXPECT_GE(free[0], free[1]);
    EXPECT_GE(free[1], free[2]);
    EXPECT_EQ(free[3], total);
}

// The mobile view id appears after two empty reads; the Wi-Fi scan fails
// once before it lists the networks.
TEST_F(StatesLab, ScriptedMobileIdAndScan)
{
    void* handle = mustOpen(labCamera(kFull3));
    ASSERT_NE(handle, nullptr);
    sequence(kFull3, QJsonObject{
        {"read", ZVK_CFG_MOBILE_CUID},
        {"replies", QJsonArray{QJsonObject{{"#text", ""}}, QJsonObject{{"#text", ""}},
                               QJsonObject{{"#text", "Q1VJRC0yMjU="}}}}});
    std::vector<std::string> ids;
    for (int i = 0; i < 4; ++i) {
        _ZVK_MOBILE_CUID_CFG_S id;
        ASSERT_EQ(get(handle, ZVK_CFG_MOBILE_CUID, id), 0u);
        ids.emplace_back(id.cuid);
    }
    EXPECT_EQ(ids, (std::vector<std::string>{"", "", "Q1VJRC0yMjU=", "Q1VJRC0yMjU="}));

    sequence(kFull3, QJsonObject{
        {"read", ZVK_CFG_WIFI_SCAN},
        {"replies", QJsonArray{QJsonObject{{"code", 0x81F02}},
                               QJsonObject{{"ssid", "Scripted-AP"}}}}});
    static _ZVK_WIFI_SCAN scan;
    EXPECT_EQ(get(handle, ZVK_CFG_WIFI_SCAN, scan), 0x81F02u);
    ASSERT_EQ(get(handle, ZVK_CFG_WIFI_SCAN, scan), 0u);
    ASSERT_GE(scan.count, 2u);
    EXPECT_STREQ(scan.aps[0].ssid, "Scripted-AP");
}

std::map<int, uint16_t> tracks(void* handle)
{
    std::map<int, uint16_t> out;
    _TRACK_S list[ZVK_MAX_TRACK];
    EXPECT_EQ(get(handle, ZVK_CFG_TRACK, list), 0u);
    for (int i = 0; i < ZVK_MAX_TRACK; ++i)
        if (list[i].valid)
            out[i] = list[i].timein_terval;
    return out;
}

// Record, stop, then the track is listed; a call runs it; a delete (the
// PTZ command, then the delete command, then a stop) takes it away.
TEST_F(StatesLab, TrackRecordingCreatesATrack)
{
    void* handle = mustOpen(labCamera(kPtz));
    ASSERT_NE(handle, nullptr);
    const std::map<int, uint16_t> before = tracks(handle);
    ASSERT_FALSE(before.count(5));
    EXPECT_EQ(ptz(handle, 106, 5), ZVK_OK);
    EXPECT_EQ(camera(kPtz).value("ptz").toObject().value("recording").toInt(-1), 5);
    EXPECT_EQ(ptz(handle, 2, 60, 60), ZVK_OK);    // the head moves while recording
    EXPECT_EQ(ptz(handle, 14, 60, 60), ZVK_OK);
    EXPECT_EQ(ptz(handle, 107, 5), ZVK_OK);
    const std::map<int, uint16_t> after = tracks(handle);
    ASSERT_TRUE(after.count(5));
    EXPECT_GE(after.at(5), 1);
    EXPECT_EQ(after.size(), before.size() + 1);

    EXPECT_EQ(ptz(handle, 108, 5), ZVK_OK);
    EXPECT_EQ(camera(kPtz).value("ptz").toObject().value("track").toInt(-1), 5);
    EXPECT_EQ(ptz(handle, 109, 5), ZVK_OK);
    _ZVK_PTZ_CTRL_S del{};
    del.cmd = 109;
    del.data1 = 5;
    EXPECT_EQ(cmd(handle, ZVK_CMD_PTZ_TRACK_DEL, &del), ZVK_OK);
    EXPECT_EQ(ptz(handle, 14), ZVK_OK);
    EXPECT_EQ(tracks(handle), before);
    // A stop of a track nobody records, and a track number beyond 7.
    EXPECT_EQ(uint32_t(ptz(handle, 107, 5)), kParamError);
    EXPECT_EQ(uint32_t(ptz(handle, 106, 8)), kParamError);
}

// An uploaded MP3 is listed, its test plays on the camera, and the player's
// download finds it: not among the camera's own sounds ("/audio/"), then
// among the uploads ("/customer_audio/"), by the listed name plus ".mp3".
TEST_F(StatesLab, VoiceFileServedForTestPlayback)
{
    const LabCamera cam = labCamera(kFull3);
    void* handle = mustOpen(cam);
    ASSERT_NE(handle, nullptr);
    QByteArray mp3("ID3\x04\x00\x00", 6);
    for (int i = 0; i < 4000; ++i)
        mp3.append(char((i * 7 + 3) & 0xFF));
    const QByteArray hex = mp3.toHex();
    ASSERT_EQ(cmd(handle, ZVK_CMD_VOICE_FILE_ADD, hex.constData(), "bell.mp3", 0,
                  unsigned(hex.size()), cam.http),
              ZVK_OK);
    static _ZVK_VOICEFILE_CFG_S list;
    ASSERT_EQ(get(handle, ZVK_CFG_VOICE_FILE, list), 0u);
    int index = -1;
    for (int i = 0; i < ZVK_MAX_VOICE_FILE; ++i)
        if (list.file[i].used && std::string(list.file[i].name) == "bell.mp3")
            index = i;
    ASSERT_GE(index, 0);
    const int32_t id = index;
    EXPECT_EQ(cmd(handle, ZVK_CMD_VOICE_FILE_TEST, &id), ZVK_OK);
    const int32_t missing = ZVK_MAX_VOICE_FILE - 1;
    EXPECT_EQ(uint32_t(cmd(handle, ZVK_CMD_VOICE_FILE_TEST, &missing)), kFileError);

    const std::string name = list.file[index].name;
    const HttpReply first = httpRequest(cam.ip, cam.http, "GET", "/audio/" + name + ".mp3");
    EXPECT_EQ(first.status, 404);
    const HttpReply fallback =
        httpRequest(cam.ip, cam.http, "GET", "/customer_audio/" + name + ".mp3");
    EXPECT_EQ(fallback.status, 200);
    EXPECT_EQ(fallback.body, mp3);

    EXPECT_EQ(cmd(handle, ZVK_CMD_VOICE_FILE_DEL, "bell.mp3", nullptr, unsigned(index)), ZVK_OK);
    EXPECT_EQ(httpRequest(cam.ip, cam.http, "GET", "/customer_audio/" + name + ".mp3").status,
              404);
}

// The HTTPS files are listed by kind (the read's index): certificates,
// private keys, key passwords, by their suffix in any case.
TEST_F(StatesLab, HttpsFilesListedByKind)
{
    const LabCamera cam = labCamera(kFull2);
    void* handle = mustOpen(cam);
    ASSERT_NE(handle, nullptr);
    ASSERT_EQ(cmd(handle, ZVK_CMD_HTTPS_FILE_ADD, "3082", "lab.CRT", 0, 4, cam.http), ZVK_OK);
    auto names = [&](unsigned long kind) {
        std::vector<std::string> out;
        _ZVK_HTTPSFILE_CFG_S list;
        EXPECT_EQ(get(handle, ZVK_CFG_HTTPS_FILE, list, 0, kind), 0u);
        for (const auto& f : list.file)
            if (f.valid)
                out.emplace_back(f.name);
        return out;
    };
    EXPECT_EQ(names(0), (std::vector<std::string>{"lab.CRT", "server.crt"}));
    EXPECT_EQ(names(1), (std::vector<std::string>{"server.key"}));
    EXPECT_EQ(names(2), (std::vector<std::string>{}));
    EXPECT_EQ(cmd(handle, ZVK_CMD_HTTPS_FILE_DEL, "lab.CRT"), ZVK_OK);
    EXPECT_EQ(names(0), (std::vector<std::string>{"server.crt"}));
}

// "Activate" drives the output for the time asked, "Deactivate" releases it.
TEST_F(StatesLab, RelayTestReachesTheOutput)
{
    void* handle = mustOpen(labCamera(kFull));
    ASSERT_NE(handle, nullptr);
    const double before = lastTime(kFull);
    EXPECT_EQ(cmd(handle, ZVK_CMD_RELAY_OUTPUT_ON, nullptr, nullptr, 0, 3000), ZVK_OK);
    EXPECT_EQ(cmd(handle, ZVK_CMD_RELAY_OUTPUT_OFF), ZVK_OK);
    const QJsonArray tests = camera(kFull).value("relay").toObject().value("tests").toArray();
    ASSERT_GE(tests.size(), 2);
    const QJsonObject on = tests[tests.size() - 2].toObject();
    const QJsonObject off = tests[tests.size() - 1].toObject();
    EXPECT_EQ(on.value("state").toInt(-1), 0);
    EXPECT_EQ(on.value("duration").toInt(-1), 3000);
    EXPECT_EQ(off.value("state").toInt(-1), 1);
    EXPECT_EQ(off.value("duration").toInt(-1), 0);
    int relayRequests = 0;
    for (const QJsonObject& r : requests(kFull, before))
        if (r.value("query").toObject().value("act").toString() == "relay_output_test")
            ++relayRequests;
    EXPECT_EQ(relayRequests, 2);
}

}  // namespace
