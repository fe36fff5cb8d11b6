// The configuration module against the simulator, through the C interface:
// read, write and read again for a handful of types, replies split into
// small segments, oversized and broken replies, the camera's "not supported"
// answer, an ability query and an export. Cameras 200 to 219 are this
// file's own.
//
// Runs only inside the test network (tools/lab sets VANTREL_LAB; the
// program fails outside it, see test_sdk_discovery_lab.cpp).
#include "sdk_lab_fixture.h"
#include "sdk/params/zvkparams.h"
#include "sdk/params/zvkparams_media.h"
#include "sdk/zvknet.h"

#include <gtest/gtest.h>

#include <QJsonObject>
#include <QJsonValue>
#include <QTemporaryDir>

#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

using namespace camsim;

namespace {

// Drives the SDK's configuration calls against simulated cameras and checks the records, return
// codes and files that come back. Each test opens a handle on a camera index no other test here
// uses, so settings it changes and faults it injects stay out of the others' way. A typical test
// reads a record into a zeroed struct, changes the simulator's behaviour or a few fields, calls
// again and compares. Within a test the order matters, because injected faults stay in force until
// a later call changes them.
class ParamLab : public SdkLabTest
{
protected:
    // Callers must still check the handle for null: a GoogleTest ASSERT ends only the function it
    // stands in, so a failure in a helper does not stop the test.
    void* open(int index) { return mustOpen(labCamera(index)); }
};

TEST_F(ParamLab, ReadWriteReadRoundTrips)
{
    void* h = open(200);  // full profile
    ASSERT_NE(h, nullptr);

    // RTSP port.
    _ZVK_RTSP_CFG_S rtsp{};
    ASSERT_EQ(ZVKNET_GetParam(h, ZVK_CFG_RTSP, &rtsp, 0, 0), ZVK_OK);
    EXPECT_NE(rtsp.port, 0);
    _ZVK_RTSP_CFG_S changed = rtsp;
    // Picks a port that differs from the current one, so the second read proves the write took
    // effect even if the camera already holds 8554: 8554 becomes 9554, anything else becomes 8554.
    changed.port = rtsp.port == 8554 ? 9554 : 8554;
    EXPECT_EQ(ZVKNET_SetParam(h, ZVK_CFG_RTSP, &changed, 0, 0), ZVK_OK);
    _ZVK_RTSP_CFG_S again{};
    ASSERT_EQ(ZVKNET_GetParam(h, ZVK_CFG_RTSP, &again, 0, 0), ZVK_OK);
    EXPECT_EQ(again.port, changed.port);
    // A field left as it was read must survive the write of the whole record.
    EXPECT_STREQ(again.videoflag, rtsp.videoflag);

    // Time.
    _ZVK_TIME_S time{};
    ASSERT_EQ(ZVKNET_GetParam(h, ZVK_CFG_TIME, &time, 0, 0), ZVK_OK);
    time.year = 125;
    time.month = 6;
    time.day = 15;
    time.hour = 10;
    time.minute = 20;
    time.second = 30;
    EXPECT_EQ(ZVKNET_SetParam(h, ZVK_CFG_TIME, &time, 0, 0), ZVK_OK);
    _ZVK_TIME_S timeAgain{};
    ASSERT_EQ(ZVKNET_GetParam(h, ZVK_CFG_TIME, &timeAgain, 0, 0), ZVK_OK);
    // Only the date is compared, so a camera clock that runs on between the write and the read
    // cannot fail the test.
    EXPECT_EQ(timeAgain.year, 125);
    EXPECT_EQ(timeAgain.month, 6);
    EXPECT_EQ(timeAgain.day, 15);

    // NTP server text, with characters that need escaping.
    _ZVK_NTP_CFG_S ntp{};
    ASSERT_EQ(ZVKNET_GetParam(h, ZVK_CFG_NTP, &ntp, 0, 0), ZVK_OK);
    std::strcpy(ntp.server, "time.lab & <test>");
    EXPECT_EQ(ZVKNET_SetParam(h, ZVK_CFG_NTP, &ntp, 0, 0), ZVK_OK);
    _ZVK_NTP_CFG_S ntpAgain{};
    ASSERT_EQ(ZVKNET_GetParam(h, ZVK_CFG_NTP, &ntpAgain, 0, 0), ZVK_OK);
    EXPECT_STREQ(ntpAgain.server, "time.lab & <test>");

    // DDNS account and password (enciphered on the wire).
    _ZVK_DDNS_CFG_S ddns{};
    ASSERT_EQ(ZVKNET_GetParam(h, ZVK_CFG_DDNS, &ddns, 0, 0), ZVK_OK);
    std::strcpy(ddns.account, "lab-account");
    std::strcpy(ddns.pwd, "s3cret'pw");
    EXPECT_EQ(ZVKNET_SetParam(h, ZVK_CFG_DDNS, &ddns, 0, 0), ZVK_OK);
    _ZVK_DDNS_CFG_S ddnsAgain{};
    ASSERT_EQ(ZVKNET_GetParam(h, ZVK_CFG_DDNS, &ddnsAgain, 0, 0), ZVK_OK);
    EXPECT_STREQ(ddnsAgain.account, "lab-account");
    EXPECT_STREQ(ddnsAgain.pwd, "s3cret'pw");

    // Users: read only here (a write changes the login).
    _ZVK_USER_CFG_S users{};
    ASSERT_EQ(ZVKNET_GetParam(h, ZVK_CFG_USER, &users, 0, 0), ZVK_OK);
    bool admin = false;
    // The name may stand in any slot of the array; one match is enough.
    for (const auto& u : users.user)
        admin = admin || std::string(u.name) == "admin";
    EXPECT_TRUE(admin);
}

TEST_F(ParamLab, SplitRepliesReadAndWrite)
{
    void* h = open(201);
    ASSERT_NE(h, nullptr);
    // The reference copy has to be read before the fault is set, while replies still arrive
    // unsplit.
    _ZVK_RTSP_CFG_S whole{};
    ASSERT_EQ(ZVKNET_GetParam(h, ZVK_CFG_RTSP, &whole, 0, 0), ZVK_OK);
    faults(201, QJsonObject{{"split", 7}, {"split_pause_ms", 2}});
    _ZVK_RTSP_CFG_S split{};
    ASSERT_EQ(ZVKNET_GetParam(h, ZVK_CFG_RTSP, &split, 0, 0), ZVK_OK);
    // Compares whole records, not chosen fields. Both start zeroed, so members the read leaves
    // alone match too.
    EXPECT_EQ(std::memcmp(&whole, &split, sizeof whole), 0);
    // The split fault has no match filter and stays on, so this write and the NTP read below run
    // under it as well.
    EXPECT_EQ(ZVKNET_SetParam(h, ZVK_CFG_RTSP, &split, 0, 0), ZVK_OK);
    _ZVK_NTP_CFG_S ntp{};
    EXPECT_EQ(ZVKNET_GetParam(h, ZVK_CFG_NTP, &ntp, 0, 0), ZVK_OK);
}

TEST_F(ParamLab, OversizeBrokenAndCodeReplies)
{
    void* h = open(202);
    ASSERT_NE(h, nullptr);
    _ZVK_RTSP_CFG_S rtsp{};
    // The match limits the fault to RTSP reads, which lets the NTP read below succeed on the same
    // handle and fill the record written later.
    faults(202, QJsonObject{{"oversize", true}, {"match", "get=rtsp"}});
    EXPECT_EQ(ZVKNET_GetParam(h, ZVK_CFG_RTSP, &rtsp, 0, 0), ZVK_ERR_GENERAL);
    EXPECT_EQ(rtsp.port, 0);  // untouched
    _ZVK_NTP_CFG_S ntp{};
    EXPECT_EQ(ZVKNET_GetParam(h, ZVK_CFG_NTP, &ntp, 0, 0), ZVK_OK);  // not matched
    // A null value withdraws one fault and leaves the rest: oversize ends, while the match on RTSP
    // reads still applies to bad_xml.
    faults(202, QJsonObject{{"oversize", QJsonValue()}, {"bad_xml", true}});
    EXPECT_EQ(ZVKNET_GetParam(h, ZVK_CFG_RTSP, &rtsp, 0, 0), ZVK_ERR_GENERAL);
    // The match must go too, or the code would not reach the NTP write. 532226 is 0x81F02 in
    // decimal, so the camera's code comes back to the caller unchanged.
    faults(202, QJsonObject{{"bad_xml", QJsonValue()}, {"match", QJsonValue()}, {"code", 532226}});
    EXPECT_EQ(ZVKNET_SetParam(h, ZVK_CFG_NTP, &ntp, 0, 0), 0x81F02);
    faults(202, QJsonObject{{"code", QJsonValue()}, {"silent", true}});
    EXPECT_EQ(ZVKNET_GetParam(h, ZVK_CFG_NTP, &ntp, 0, 0), ZVK_ERR_NO_CONNECTION);
}

TEST_F(ParamLab, NotSupportedDetectionPassesThrough)
{
    void* h = open(206);  // 206 % 5 == 1: basic profile, no AI
    ASSERT_NE(h, nullptr);
    // 64 KiB of scratch space for either type; only the return code is checked.
    std::vector<unsigned char> record(1 << 16, 0);
    EXPECT_EQ(ZVKNET_GetParam(h, ZVK_CFG_PERIMETER, record.data(), 0, 0), 0x81F05);
    EXPECT_EQ(ZVKNET_GetParam(h, ZVK_CFG_FACE, record.data(), 0, 0), 0x81F05);
}

TEST_F(ParamLab, AbilityQuery)
{
    void* h = open(203);
    ASSERT_NE(h, nullptr);
    _ZVK_CAPABILITY_HEAD_S head{};
    // Slot 1 stays zero and takes no room in the answer: the result for slot 2 follows directly on
    // that for slot 0.
    head.type[0] = 101;  // framerate: one range
    head.type[2] = 213;  // min_ai_face_pixel: one value
    unsigned char buffer[256] = {};
    ASSERT_EQ(ZVKNET_GetCapability(h, &head, reinterpret_cast<char*>(buffer), sizeof buffer,
                                   nullptr),
              ZVK_OK);
    // Each answer is a 4-byte count followed by its entries. The range takes bytes 0 to 11 (count,
    // low, high), the single value bytes 12 to 19. The count is 1 for the range as well, since it
    // counts ranges and not numbers.
    uint32_t count = 0;
    std::memcpy(&count, buffer, 4);
    EXPECT_EQ(count, 1u);
    int32_t range[2];
    std::memcpy(range, buffer + 4, sizeof range);
    EXPECT_EQ(range[0], 1);
    EXPECT_EQ(range[1], 25);
    std::memcpy(&count, buffer + 12, 4);
    EXPECT_EQ(count, 1u);
    uint32_t pixels = 0;
    std::memcpy(&pixels, buffer + 16, 4);
    EXPECT_EQ(pixels, 40u);
    // The two valid types are still in the head, so one refused type fails the whole query.
    head.type[3] = 114;  // no name: refused
    EXPECT_EQ(ZVKNET_GetCapability(h, &head, reinterpret_cast<char*>(buffer), sizeof buffer,
                                   nullptr),
              ZVK_ERR_GENERAL);
}

TEST_F(ParamLab, ExportWritesPrivateFiles)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // This subfolder does not exist yet; the export has to create it and the folders below it.
    const std::string folder = dir.path().toStdString() + "/Vantrel";
    ASSERT_EQ(ZVKNET_SetExportFolder(folder.c_str()), ZVK_OK);
    void* h = open(204);
    ASSERT_NE(h, nullptr);
    const int types[] = {76, 28, 1, 172};
    EXPECT_EQ(ZVKNET_ExportParam(h, types, 4, 0, 0), ZVK_OK);
    for (const char* name : {"/devConfigFile/000/rtsp.def", "/devConfigFile/000/ntp.def",
                             "/devConfigFile/000/sys.def", "/devConfigFile/fixed/sysinfo.ini"}) {
        struct stat st;
        ASSERT_EQ(::stat((folder + name).c_str(), &st), 0) << name;
        // The mask keeps the permission bits only: read and write for the owner, nothing for group
        // or others.
        EXPECT_EQ(st.st_mode & 0777, 0600u) << name;
        EXPECT_GT(st.st_size, 0) << name;
    }
    std::ifstream in(folder + "/devConfigFile/000/rtsp.def");
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_NE(text.str().find("<rtsp"), std::string::npos);
    // The folder setting belongs to no handle and would outlast the test, while QTemporaryDir
    // deletes the directory when dir goes out of scope.
    ZVKNET_SetExportFolder(nullptr);
}

}  // namespace
