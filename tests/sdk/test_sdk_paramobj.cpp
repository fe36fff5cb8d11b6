// Configuration module: the request text of every configuration type (read,
// write, export, abilities), reply framing (split, oversize), results, the
// refusals that send nothing, and the export's files, against a scripted
// camera on 127.0.0.1.
#include "scripted_camera.h"
#include "test_sdk_transport_server.h"

#include "sdk/netapp.h"
#include "sdk/paramobj.h"
#include "sdk/params/paramkeep.h"
#include "sdk/params/paramtext.h"

#include "xmlspans.h"
#include "sdk/params/paramtable.h"
#include "sdk/params/zvkparams_media.h"
#include "sdk/params/zvkparams.h"
#include "sdk/zvkconfig.hpp"
#include "sdk/zvknet.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <ctime>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

using namespace NETSDK;
using namespace sdktest;

namespace {

// The module with its heartbeat schedule in reach.
class ProbeParamObj : public CParamObj
{
public:
    // Puts the next check at this very moment, so checkDue() is true at once and stays true, since
    // the steady clock never runs backwards, until something moves the schedule. A test calls this
    // before a write and then sees from checkDue() whether the write's reply pushed the check into
    // the future.
    void checkDueNow() { SetNextCheckTime(std::chrono::steady_clock::now()); }
    // Compares with "not later than", so a check set for the current tick already counts as due.
    // With a strict comparison checkDue() right after checkDueNow() could be false when both read
    // the same clock value.
    bool checkDue() { return NextCheckTime() <= std::chrono::steady_clock::now(); }
};

// The expected encoding comes from Qt, not from the module's own encoder, so the two have to agree
// byte for byte. Qt leaves letters, digits and "-._~" as they are and writes every other byte as %
// and two upper-case hex digits: "<a b" becomes "%3Ca%20b", with the space as %20 and not as a
// plus.
std::string qtPercent(const std::string& text)
{
    return QByteArray::fromStdString(text).toPercentEncoding().toStdString();
}

// "&data=<digits>&auth=" split: the seconds, or -1 when not that form.
long long secondsOf(const std::string& target, const std::string& prefix)
{
    // A target shorter than the prefix is compared with what it has, differs and gives -1;
    // position 0 is valid even for an empty target, so nothing throws here.
    if (target.compare(0, prefix.size(), prefix) != 0)
        return -1;
    const std::string rest = target.substr(prefix.size());
    const std::string tail = std::string("&auth=") + kAuthId;
    // Asks for at least one character in front of the tail. The test also comes first because the
    // sizes are unsigned: with a rest shorter than the tail the subtraction would wrap round to a
    // huge position.
    if (rest.size() <= tail.size() || rest.compare(rest.size() - tail.size(), tail.size(), tail))
        return -1;
    const std::string digits = rest.substr(0, rest.size() - tail.size());
    // Digits alone are let through, no sign and no space, so a value read here is never negative
    // and -1 can only mean that the form was wrong.
    if (digits.empty() || digits.find_first_not_of("0123456789") != std::string::npos)
        return -1;
    return std::stoll(digits);
}

// A missing file gives the same empty text as an empty one. Tests use that for "not written", and
// call stat themselves where the two have to be told apart. The binary mode keeps line ends as
// they are on disk.
std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The mask drops the file type and keeps the permission, set-id and sticky bits, so a regular
// file's 0100600 compares as 0600. A path that cannot be looked up gives 0. As stat follows links,
// the mode of a link is that of what it points to.
mode_t modeOf(const std::string& path)
{
    struct stat st;
    if (::stat(path.c_str(), &st) != 0)
        return 0;
    return st.st_mode & 07777;
}

// The request paths of the configuration types as the camera's interface
// defines them: read path, and write path ("set": the read path with
// "?get=" as "?set=", "": not written).
struct TypePaths
{
    // The number is cast to _ZVK_CONFIG_TYPE_E for the C functions and looked up as it is with
    // FindConfigType.
    int type;
    // Empty for a type that cannot be read, which holds for 100 alone.
    const char* read;
    // Spelled out where the write is not the read path's twin: 54, 126 and 127 go to an "act="
    // request, and 100 has no read path to derive one from.
    const char* write;
};

// Written out by hand as a second statement of the module's table, so a path changed on one side
// alone fails. The number of rows has to equal the module's too: a type added there needs a row
// here. The rows for 10, 11 and 53, for 13 and 14, and for 51 and 55 share a path on purpose.
const TypePaths kPaths[] = {
    {0, "/cgi/devicemanage.cgi?get=sysinfo", ""},
    {1, "/cgi/devicemanage.cgi?get=deviceinfo", "set"},
    {2, "/cgi/network.cgi?get=time", "set"},
    {3, "/cgi/media.cgi?get=video", "set"},
    {4, "/cgi/media.cgi?get=audio", "set"},
    {5, "/cgi/media.cgi?get=osd", "set"},
    {6, "/cgi/media.cgi?get=img", "set"},
    {7, "/cgi/media.cgi?get=mask", "set"},
    {8, "/cgi/media.cgi?get=roi", "set"},
    {9, "/cgi/event.cgi?get=motion", "set"},
    {10, "/cgi/media.cgi?get=awb", "set"},
    {11, "/cgi/media.cgi?get=awb", "set"},
    {12, "/cgi/media.cgi?get=ae", "set"},
    {13, "/cgi/media.cgi?get=isp", "set"},
    {14, "/cgi/media.cgi?get=isp", "set"},
    {17, "/cgi/media.cgi?get=stitch", "set"},
    {25, "/cgi/network.cgi?get=net", "set"},
    {26, "/cgi/network.cgi?get=ddns", "set"},
    {27, "/cgi/network.cgi?get=eth", "set"},
    {28, "/cgi/network.cgi?get=ntp", "set"},
    {29, "/cgi/network.cgi?get=ftp", "set"},
    {30, "/cgi/network.cgi?get=smtp", "set"},
    {31, "/cgi/network.cgi?get=uart", "set"},
    {32, "/cgi/network.cgi?get=alarm_center", "set"},
    {33, "/cgi/network.cgi?get=nas", "set"},
    {35, "/cgi/network.cgi?get=oem_eth", "set"},
    {36, "/cgi/network.cgi?get=https", "set"},
    {37, "/cgi/network.cgi?get=ipfilter", "set"},
    {38, "/cgi/network.cgi?get=wifiap", "set"},
    {39, "/cgi/network.cgi?get=wifista", "set"},
    {50, "/cgi/event.cgi?get=action", "set"},
    {51, "/cgi/event.cgi?get=scheme", "set"},
    {52, "/cgi/event.cgi?get=alarm_io", "set"},
    {53, "/cgi/media.cgi?get=awb", "set"},
    {54, "/cgi/devicemanage.cgi?get=user", "/cgi/devicemanage.cgi?act=user_edit"},
    {55, "/cgi/event.cgi?get=scheme", "set"},
    {59, "/cgi/event.cgi?get=alarm_do", "set"},
    {60, "/cgi/devicemanage.cgi?get=reboot_scheme", "set"},
    {75, "/cgi/network.cgi?get=onvif", "set"},
    {76, "/cgi/network.cgi?get=rtsp", "set"},
    {78, "/cgi/network.cgi?get=rtp", "set"},
    {79, "/cgi/network.cgi?get=mobile", "set"},
    {80, "/cgi/network.cgi?get=rtmp", "set"},
    {81, "/cgi/network.cgi?get=hik", "set"},
    {82, "/cgi/network.cgi?get=meari", "set"},
    {100, "", "/cgi/ai.cgi?set=perimeter"},
    {101, "/cgi/ai.cgi?get=perimeter", "set"},
    {102, "/cgi/ai.cgi?get=linecrossing", "set"},
    {105, "/cgi/ai.cgi?get=perimeterintrusion", "set"},
    {106, "/cgi/ai.cgi?get=face", "set"},
    {125, "/cgi/ptz.cgi?get=ptz", "set"},
    {126, "/cgi/ptz.cgi?get=preset", "/cgi/ptz.cgi?act=preset_add"},
    {127, "/cgi/ptz.cgi?get=tour", "/cgi/ptz.cgi?act=tour_add"},
    {128, "/cgi/ptz.cgi?get=track", ""},
    {136, "/cgi/media.cgi?get=digitptz", "set"},
    {170, "/cgi/storage.cgi?get=sd", ""},
    {171, "/cgi/event.cgi?act=alarm_voice_file_list", ""},
    {172, "/cgi/network.cgi?get=onvifex", "set"},
    {173, "/cgi/network.cgi?get=mobile_cuid", ""},
    {174, "/cgi/devicemanage.cgi?get=sysmodule", ""},
    {175, "/cgi/network.cgi?get=ftp_test", ""},
    {176, "/cgi/network.cgi?get=smtp_test", ""},
    {177, "/cgi/devicemanage.cgi?get=resource_monitor", ""},
    {178, "/cgi/ability.cgi?ability=sys_cap_all", ""},
    {179, "/cgi/network.cgi?act=user_links", ""},
    {180, "/cgi/event.cgi?act=https_file_list", ""},
    {181, "/cgi/storage.cgi?get=nasinfo", ""},
    {182, "/cgi/ai.cgi?get=faceex", "set"},
    {183, "/cgi/ai.cgi?get=perimeter_def", ""},
    {184, "/cgi/ai.cgi?get=linecrossing_def", ""},
    {185, "/cgi/ai.cgi?get=perimeterintrusion_def", ""},
    {186, "/cgi/ai.cgi?get=face_def", ""},
    {187, "/cgi/ai.cgi?get=workingstatus", "set"},
    {188,
     "/cgi/ability.cgi?ability=max_ai_vg_rule,max_ai_region_rule,max_ai_pv_rule,max_ai_face_rule",
     ""},
    {189, "/cgi/event.cgi?act=oem_file_list", ""},
    {190, "/cgi/ptz.cgi?get=ptz_type", ""},
    {191, "/cgi/network.cgi?get=wifi_apconnect", ""},
    {192, "/cgi/network.cgi?get=wifi_scan", ""},
};

// Gives the path a write is expected to use: "/cgi/media.cgi?get=video" with "set" becomes
// "/cgi/media.cgi?set=video", a spelled-out path comes back unchanged, and an empty one stays
// empty, so the caller has to skip types that are not written.
std::string writePathOf(const TypePaths& p)
{
    std::string w = p.write;
    if (w != "set")
        return w;
    w = p.read;
    // Every row marked "set" has "?get=" in its read path. A row without it would make find return
    // npos and replace throw std::out_of_range.
    w.replace(w.find("?get="), 5, "?set=");
    return w;
}

// Gives each test a logged-in module against its own camera, with an empty request log. The module
// is a plain member of the fixture while the global module list also points to it, so it has to
// leave that list before the fixture goes.
class ParamObjTest : public ::testing::Test
{
protected:
    // A failed assertion in here ends the setup and the test's body is then not run, so no test
    // works with a module that is not logged in. TearDown still runs in that case.
    void SetUp() override
    {
        // The default answer is a well-formed document without any element. A test that needs more
        // sets its own answer, which replaces this one.
        camera.answer([](const std::string&) { return std::string(kDecl) + "<root/>"; });
        ASSERT_EQ(module.OpenModule("127.0.0.1", camera.port(), "admin", "admin123", nullptr),
                  ZVK_OK);
        // The request texts below are compared whole, session id included, so the login has to
        // have yielded exactly the id they are built with.
        ASSERT_EQ(module.GetAuthId(), kAuthId);
        // Drops what the login left in the log, so that targets() holds the test's own requests
        // and the first one is at index 0.
        camera.clear();
        // The C functions serve registered modules only; the fixture's own
        // module is registered without handing over its ownership.
        theNetApp.RegisterModule(std::shared_ptr<CNetBase>(&module, [](CNetBase*) {}));
    }
    // The order matters: the module leaves the global list first, while it is still whole, then it
    // is closed. The list's shared pointer has a deleter that does nothing, so an entry left
    // behind would point to a destroyed fixture member.
    void TearDown() override
    {
        theNetApp.RemoveModuleToList(&module);
        module.CloseModule();
        // The export folder is static and outlives the fixture. Left set, it would be the folder
        // of the next test, also of one that expects exports without a folder to be refused.
        CParamObj::SetExportFolder(std::string());
    }

    // Zero bytes in the size the codec states for its record, so a field no reply fills reads as
    // 0. At least one byte is allocated: an empty vector's data() may be null, and a null record
    // is refused before any request is made, which would hide what the test looks at.
    std::vector<unsigned char> recordFor(int type)
    {
        return std::vector<unsigned char>(std::max<std::size_t>(CodecRecordSize(type), 1), 0);
    }

    // Declared before the module and therefore destroyed after it, so the camera is still there
    // while the module goes.
    ScriptedCamera camera;
    ProbeParamObj module;
};

// ---------------------------------------------------------------------------
// The table

TEST(ParamTable, AgreesWithTheCodecTableAndCounts)
{
    std::size_t count = 0;
    const ConfigTypeEntry* rows = ConfigTypeEntries(count);
    int readable = 0, writable = 0, exported = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const ConfigTypeEntry& e = rows[i];
        // Strictly rising types mean that the rows are sorted and that no type occurs twice.
        if (i > 0)
            EXPECT_LT(rows[i - 1].type, e.type);
        EXPECT_NE(e.create, nullptr) << e.type;
        // Each comparison adds 1 when the pointer is set and 0 when it is null. A null path marks
        // a type that cannot be read or written; the export path is asked for by function, since
        // an entry may export under a path that is not its own read path, as type 100 does.
        readable += e.readPath != nullptr;
        writable += e.writePath != nullptr;
        exported += ExportRequestPath(e) != nullptr;
    }
    // 77 readable (100 is written and exported only); 56 writable; 49
    // export entries: 47 files and types 0 and 2 fetched without one.
    EXPECT_EQ(readable, 77);
    EXPECT_EQ(writable, 56);
    EXPECT_EQ(exported, 49);
    // Each row of kPaths has to be found in the module's table. Together with the equal row count
    // checked after the loop this proves that both hold the same types, because neither repeats
    // one. Write paths are not compared here; the write test checks them by the requests that are
    // sent.
    for (const TypePaths& p : kPaths) {
        const ConfigTypeEntry* e = FindConfigType(p.type);
        ASSERT_NE(e, nullptr) << p.type;
        EXPECT_EQ(std::string(e->readPath ? e->readPath : ""), p.read) << p.type;
    }
    EXPECT_EQ(std::size(kPaths), count);
}

// What a read answers when only its request is looked at: an element the
// codecs do not know. It delivers no record: the read fails (a list that
// may be empty excepted), after its one request.
static std::string SomeRecord(const std::string&)
{
    return std::string(kDecl) + "<root><unknown/></root>";
}

TEST_F(ParamObjTest, ReadRequestOfEveryReadableType)
{
    // Every type gets the same reply, which none of them can decode. The test is about what goes
    // out, and the results are checked only as far as that reply determines them.
    camera.answer(SomeRecord);
    for (const TypePaths& p : kPaths) {
        if (!p.read[0])
            continue;
        SCOPED_TRACE(p.type);
        camera.clear();
        std::vector<unsigned char> record = recordFor(p.type);
        // The clock is read on both sides of the call, and the seconds in the request have to lie
        // between the two. Comparing with a single reading would fail whenever a second ends
        // during the call.
        const long long before = std::time(nullptr);
        // The last argument is the index. The value 2 appears nowhere in the expected text of the
        // requests that carry the seconds, so those do not depend on it.
        const int r = ZVKNET_GetParam(&module, static_cast<_ZVK_CONFIG_TYPE_E>(p.type),
                                      record.data(), 0, 2);
        const long long after = std::time(nullptr);
        EXPECT_EQ(r, CParamObj::MayAnswerEmpty(p.type) ? ZVK_OK : ZVK_ERR_GENERAL);
        const auto targets = camera.targets();
        ASSERT_EQ(targets.size(), 1u);
        // Types 179 and 180 send a small request document in "data" where the others send the
        // seconds. Its text is compared exactly, with the two spaces after "userlink" and the
        // mixed quotes, so tidying it in the module breaks this test.
        if (p.type == 179) {
            EXPECT_EQ(targets[0],
                      std::string(p.read) + "&data="
                          + qtPercent("<?xml version=\"1.0\"?><root><userlink  channel=\"0xff\" "
                                      "from=\"0xff\" /></root>")
                          + "&auth=" + kAuthId);
        } else if (p.type == 180) {
            EXPECT_EQ(targets[0], std::string(p.read) + "&data="
                                      + qtPercent("<?xml version=\"1.0\"?><root><file type='2' "
                                                  "/></root>")
                                      + "&auth=" + kAuthId);
        } else {
            // A request of another form gives -1 here and fails the lower bound, so form and time
            // are checked by the same two comparisons.
            const long long s = secondsOf(targets[0], std::string(p.read) + "&data=");
            EXPECT_GE(s, before) << targets[0];
            EXPECT_LE(s, after) << targets[0];
        }
    }
}

TEST_F(ParamObjTest, WriteRequestOfEveryWritableType)
{
    int written = 0;
    // A code of 0 is the camera's acceptance of a write, so each type that can be written is
    // expected to succeed and only the request text is in question.
    camera.answer([](const std::string&) { return std::string(kDecl) + "<root><code>0</code></root>"; });
    for (const TypePaths& p : kPaths) {
        if (!p.write[0])
            continue;
        SCOPED_TRACE(p.type);
        camera.clear();
        std::vector<unsigned char> record = recordFor(p.type);
        // A record with some text in it, so escaping and encoding show.
        std::string document;
        // The expected document is made by the type's own codec from the same zeroed record and
        // with the same channel and index of 0. The test therefore says nothing about the
        // document's content; it proves that the document is sent complete and correctly encoded.
        std::unique_ptr<CBaseParam> codec(CreateCodec(p.type));
        ASSERT_TRUE(codec);
        ASSERT_EQ(codec->OnXmlSearial(record.data(), document, 0, 0), 0u);
        const int r = ZVKNET_SetParam(&module, static_cast<_ZVK_CONFIG_TYPE_E>(p.type),
                                      record.data(), 0, 0);
        EXPECT_EQ(r, ZVK_OK);
        const auto targets = camera.targets();
        ASSERT_EQ(targets.size(), 1u);
        // A write puts "&auth=" before "&data=", a read the other way round. Later tests tell the
        // two kinds of request apart by this order, so changing it in the module affects them as
        // well.
        EXPECT_EQ(targets[0], writePathOf(p) + "&auth=" + kAuthId + "&data=" + qtPercent(document));
        // Decoding the sent value has to give the document back. The comparison above fixes the
        // spelling of the encoding, this one shows that a receiver loses nothing.
        EXPECT_EQ(queryArg(targets[0], "data"), document);
        ++written;
    }
    // Guards the loop itself: without the count, rows that lost their write path would be skipped
    // in silence.
    EXPECT_EQ(written, 56);
}

TEST_F(ParamObjTest, TypesWithoutARequestAreRefusedWithoutConnecting)
{
    const int before = camera.connections();
    // Large and not null, so a refusal below comes from the type and not from the buffer.
    std::vector<unsigned char> record(65536, 0);
    // Besides numbers outside the table and in its gaps the list has 100, which is written and
    // exported but has no read request.
    for (int type : {-1, 15, 34, 100, 103, 104, 135, 193, 1000}) {
        EXPECT_EQ(ZVKNET_GetParam(&module, static_cast<_ZVK_CONFIG_TYPE_E>(type), record.data(), 0, 0),
                  ZVK_ERR_GENERAL)
            << type;
    }
    // The list mixes unknown numbers with types that can be read but not written, such as 0, 128
    // and 170 to 173. Being readable does not make a type writable.
    for (int type : {-1, 0, 34, 103, 104, 128, 135, 170, 171, 173, 178, 183, 186, 188, 191, 192, 193}) {
        EXPECT_EQ(ZVKNET_SetParam(&module, static_cast<_ZVK_CONFIG_TYPE_E>(type), record.data(), 0, 0),
                  ZVK_ERR_GENERAL)
            << type;
    }
    // The time type has both requests, so here the null record alone is what gets refused, in
    // either direction.
    EXPECT_EQ(module.GetParam(ZVK_CFG_TIME, nullptr, 0, 0), ZVK_ERR_GENERAL);
    EXPECT_EQ(module.SetParam(ZVK_CFG_TIME, nullptr, 0, 0), ZVK_ERR_GENERAL);
    // An unchanged number of connections is the stronger statement: the refusals come before a
    // connection is even opened, not just before a request is sent.
    EXPECT_EQ(camera.connections(), before);
    EXPECT_TRUE(camera.targets().empty());
}

TEST(ParamObjNoLogin, NothingIsSentWithoutASession)
{
    CParamObj module;  // never opened: no authid
    std::vector<unsigned char> record(4096, 0);
    EXPECT_EQ(module.GetParam(ZVK_CFG_TIME, record.data(), 0, 0), ZVK_ERR_GENERAL);
    EXPECT_EQ(module.SetParam(ZVK_CFG_TIME, record.data(), 0, 0), ZVK_ERR_GENERAL);
    _ZVK_CAPABILITY_HEAD_S head{};
    char buffer[64];
    EXPECT_EQ(module.GetCapability(&head, buffer, sizeof buffer, nullptr), ZVK_ERR_GENERAL);
    // A folder is set and the list names a type with an export entry, so the missing session is
    // left as the reason for the refusal. The folder is static and is cleared again at the end for
    // the tests that follow.
    CParamObj::SetExportFolder("/tmp");
    const int types[] = {3};
    EXPECT_EQ(module.ExportParam(types, 1, 0, 0), ZVK_ERR_GENERAL);
    CParamObj::SetExportFolder(std::string());
}

TEST(ParamObjTexts, RequestsOverTheirLimitAreRefusedNotCut)
{
    // An id of 1,000 characters takes the whole read request over its limit, while the same
    // request with a one-character id is built. An empty text stands for "too long"; a cut request
    // could still reach the camera with a damaged id.
    const std::string longId(1000, 'a');
    EXPECT_TRUE(CParamObj::ReadTarget(ZVK_CFG_TIME, 0, longId, 0).empty());
    EXPECT_FALSE(CParamObj::ReadTarget(ZVK_CFG_TIME, 0, "x", 0).empty());
    // The limit applies to the encoded text. Each "<" becomes "%3C", so 9,000 of them take 27,000
    // bytes and are refused, while 100 take 300 and fit.
    EXPECT_TRUE(CParamObj::WriteTarget(ZVK_CFG_TIME, std::string(9000, '<'), "x").empty());
    EXPECT_FALSE(CParamObj::WriteTarget(ZVK_CFG_TIME, std::string(100, '<'), "x").empty());
    _ZVK_CAPABILITY_HEAD_S head{};
    head.type[0] = 1;
    // Encoded, this document takes 1,200 bytes, which is already too much for an ability request,
    // although a write request would carry far more.
    const std::string doc(400, '<');
    EXPECT_TRUE(CParamObj::AbilityTarget(head, doc.c_str(), "x", 0).empty());
}

// ---------------------------------------------------------------------------
// Read replies

TEST_F(ParamObjTest, ReadReplyInManySegmentsIsDecoded)
{
    camera.answer([](const std::string&) {
        return std::string(kDecl)
               + "<root><rtsp authorized='1' port='8554' videoflag='live' audioflag='a' "
                 "audiobackflag='b' mtu='1400' rtspsport='322' /></root>";
    });
    // The reply arrives in pieces of 7 bytes, so its head, tags and attribute values are broken
    // across receives. Reading has to go on until the stated length is there and must not decode
    // what the first receive brought.
    camera.split(7);
    _ZVK_RTSP_CFG_S rtsp{};
    EXPECT_EQ(ZVKNET_GetParam(&module, ZVK_CFG_RTSP, &rtsp, 0, 0), ZVK_OK);
    EXPECT_EQ(rtsp.port, 8554);
    EXPECT_STREQ(rtsp.videoflag, "live");
    EXPECT_EQ(rtsp.mtu, 1400);
}

TEST_F(ParamObjTest, ReplySizesAgainstTheBuffer)
{
    const std::string element =
        "<rtsp authorized='1' port='9554' videoflag='v' audioflag='a' audiobackflag='b' mtu='1' "
        "rtspsport='2' />";
    std::string padding;
    // The padding is captured by reference, so giving it a new value below changes the next reply
    // without a new answer being set. It is an XML comment and leaves the element's meaning alone:
    // the two reads differ in size only.
    camera.answer([&](const std::string&) {
        return std::string(kDecl) + "<root>" + padding + element + "</root>";
    });
    // Larger than one receive, within the buffer: decoded.
    padding = "<!--" + std::string(20000, 'x') + "-->";
    _ZVK_RTSP_CFG_S rtsp{};
    EXPECT_EQ(module.GetParam(ZVK_CFG_RTSP, &rtsp, 0, 0), 0u);
    EXPECT_EQ(rtsp.port, 9554);
    // Head and body over 24,575 bytes: refused, record untouched.
    padding = "<!--" + std::string(24600, 'x') + "-->";
    // A fresh zeroed record, because the first one holds 9554 by now. A port of 0 after the
    // refused read shows that nothing was decoded from the part that had arrived.
    _ZVK_RTSP_CFG_S untouched{};
    EXPECT_EQ(module.GetParam(ZVK_CFG_RTSP, &untouched, 0, 0), ZVK_ERR_GENERAL);
    EXPECT_EQ(untouched.port, 0);
}

TEST_F(ParamObjTest, ReadResults)
{
    // The table fixes the line between "no record" and "a record with little in it". A type that
    // is also written generally fails when its element is missing, so that an empty record is
    // never saved back; lists that may be empty and most read-only types with defaults succeed.
    // The code for "not supported" is understood in hex and in decimal: 0x81F05 and 532229 are the
    // same number. A connection that closes without a byte has its own result, while a reply that
    // breaks off is a general error.
    struct Case
    {
        const char* name;
        int type;
        std::string reply;  // whole reply text when raw
        // When set, the reply goes out exactly as given, head included. That is what makes wrong
        // lengths, missing head ends and trailing bytes possible.
        bool raw;
        int expected;
    } cases[] = {
        {"not supported passes through", ZVK_CFG_PERIMETER,
         httpReply(std::string(kDecl) + "<root><code>0x81F05</code></root>"), true, 0x81F05},
        {"not supported face", ZVK_CFG_FACE_EX,
         httpReply(std::string(kDecl) + "<root><code>532229</code></root>"), true, 0x81F05},
        {"body not xml", ZVK_CFG_TIME, httpReply("<root><time"), true, ZVK_ERR_GENERAL},
        {"no head end", ZVK_CFG_TIME, "HTTP/1.1 200 OK\r\nContent-Length: 3\r\n", true,
         ZVK_ERR_GENERAL},
        {"cut short of its length", ZVK_CFG_TIME,
         "HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\n<root/>", true, ZVK_ERR_GENERAL},
        {"nothing", ZVK_CFG_TIME, "", true, ZVK_ERR_NO_CONNECTION},
        {"no element: no record, a failed read", ZVK_CFG_TIME, httpReply("<root/>"), true,
         ZVK_ERR_GENERAL},
        {"an empty root is no record either", ZVK_CFG_OSD,
         httpReply(std::string(kDecl) + "<root></root>"), true, ZVK_ERR_GENERAL},
        {"an empty list of presets is a good read", ZVK_CFG_PRESET,
         httpReply(std::string(kDecl) + "<root></root>"), true, ZVK_OK},
        {"no access point in reach is a good read", ZVK_CFG_WIFI_SCAN,
         httpReply(std::string(kDecl) + "<root/>"), true, ZVK_OK},
        {"an empty schedule list is no record", ZVK_CFG_SCHEME,
         httpReply(std::string(kDecl) + "<root></root>"), true, ZVK_ERR_GENERAL},
        {"a refusal is the camera's code, not success", ZVK_CFG_DDNS,
         httpReply(std::string(kDecl) + "<root><code>532227</code></root>"), true, 0x81F03},
        {"code 0 alone delivers no record", ZVK_CFG_DDNS,
         httpReply(std::string(kDecl) + "<root><code>0</code></root>"), true, ZVK_ERR_GENERAL},
        {"bytes past the Content-Length are not the body", ZVK_CFG_TIME,
         httpReply("<root><time year='2024'/></root>") + "<<junk", true, ZVK_OK},
        {"an element of another type is no record", ZVK_CFG_TIME,
         httpReply(std::string(kDecl) + "<root><ntp on='1'/></root>"), true, ZVK_ERR_GENERAL},
        {"a misspelt element is no record", ZVK_CFG_OSD,
         httpReply(std::string(kDecl) + "<root><osdd ch='0' font_size='2'/></root>"), true,
         ZVK_ERR_GENERAL},
        {"the type's element for another channel is read as it is", ZVK_CFG_OSD,
         httpReply(std::string(kDecl) + "<root><osd ch='1' font_size='2'/></root>"), true,
         ZVK_OK},
        // A type that is only read: its own element is read, also when its
        // values are what a missing one gives; another type's element, or
        // one no codec knows, is no record.
        {"an element of another type is no storage record", ZVK_CFG_STORAGE,
         httpReply(std::string(kDecl) + "<root><ntp on='1'/></root>"), true, ZVK_ERR_GENERAL},
        {"an unknown element is no system information", ZVK_CFG_SYSINFO,
         httpReply(std::string(kDecl) + "<root><unknown/></root>"), true, ZVK_ERR_GENERAL},
        {"another type's element is no mobile id", ZVK_CFG_MOBILE_CUID,
         httpReply(std::string(kDecl) + "<root><mobile on='1' cuid=''/></root>"), true,
         ZVK_ERR_GENERAL},
        {"the capabilities are not the rule counts", ZVK_CFG_AI_AREA_RULE_NUM,
         httpReply(std::string(kDecl) + "<root><sys_cap_rotate>1</sys_cap_rotate></root>"), true,
         ZVK_ERR_GENERAL},
        {"an empty mobile id is the camera's answer (no id yet)", ZVK_CFG_MOBILE_CUID,
         httpReply(std::string(kDecl) + "<root><cuid></cuid></root>"), true, ZVK_OK},
        {"an empty mobile id element too", ZVK_CFG_MOBILE_CUID,
         httpReply(std::string(kDecl) + "<root><cuid/></root>"), true, ZVK_OK},
        {"rule counts of 4 (what a missing count gives) are the camera's", ZVK_CFG_AI_AREA_RULE_NUM,
         httpReply(std::string(kDecl)
                   + "<root><max_ai_vg_rule>4</max_ai_vg_rule><max_ai_region_rule>4"
                     "</max_ai_region_rule><max_ai_pv_rule>4</max_ai_pv_rule>"
                     "<max_ai_face_rule>4</max_ai_face_rule></root>"),
         true, ZVK_OK},
        // A type that is only read answers no element as its codec says: a
        // camera that does not state its rule counts has 4 of each.
        {"rule counts not stated", ZVK_CFG_AI_AREA_RULE_NUM,
         httpReply(std::string(kDecl) + "<root/>"), true, ZVK_OK},
        {"rule counts not stated beside a code of 0", ZVK_CFG_AI_AREA_RULE_NUM,
         httpReply(std::string(kDecl) + "<root><code>0</code></root>"), true, ZVK_OK},
        {"no special preset type stated", ZVK_CFG_PTZ_TYPE,
         httpReply(std::string(kDecl) + "<root></root>"), true, ZVK_OK},
        {"no perimeter defaults stated", ZVK_CFG_PERIMETER_DEF,
         httpReply(std::string(kDecl) + "<root><code>0</code></root>"), true, ZVK_OK},
        {"the extended face settings are written back: no element fails", ZVK_CFG_FACE_EX,
         httpReply(std::string(kDecl) + "<root/>"), true, ZVK_ERR_GENERAL},
        {"a share of no capacity is the camera's answer", ZVK_CFG_NAS_INFO,
         httpReply(std::string(kDecl) + "<root><nas total='0' free='0'/></root>"), true, ZVK_OK},
        {"an empty machine type is read", ZVK_CFG_SYSMODULE,
         httpReply(std::string(kDecl) + "<root><sysinfo machine_type=''/></root>"), true, ZVK_OK},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        camera.raw(c.raw);
        // The answer function holds its own copy of the text, so it does not depend on the table's
        // entry.
        const std::string reply = c.reply;
        camera.answer([reply](const std::string&) { return reply; });
        std::vector<unsigned char> record = recordFor(c.type);
        EXPECT_EQ(ZVKNET_GetParam(&module, static_cast<_ZVK_CONFIG_TYPE_E>(c.type), record.data(),
                                  0, 0),
                  c.expected);
    }
    camera.raw(false);
}

// A camera may put a code beside a full answer: the record's element is
// read and the read succeeds; only a reply holding nothing but a non-zero
// code is the camera's refusal.
TEST_F(ParamObjTest, ACodeBesideTheRecordIsReadNormally)
{
    struct Case
    {
        const char* name;
        int type;
        const char* body;
        int expected;
        // Whether the element's values are expected to have reached the record, which the result
        // alone does not show.
        bool filled;
    } cases[] = {
        {"face settings with a code", ZVK_CFG_FACE_EX,
         "<root><code>532227</code><face ch='0' on='1' snap_num='3'/></root>", ZVK_OK, true},
        {"code after the element", ZVK_CFG_FACE_EX,
         "<root><face ch='0' on='1' snap_num='3'/><code>-1</code></root>", ZVK_OK, true},
        {"not supported still wins over the element", ZVK_CFG_FACE_EX,
         "<root><code>532229</code><face ch='0' on='1' snap_num='3'/></root>", 0x81F05, false},
        {"code alone", ZVK_CFG_FACE_EX, "<root><code>532227</code></root>", 0x81F03, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string body = std::string(kDecl) + c.body;
        camera.answer([body](const std::string&) { return body; });
        _ZVK_AI_FACE_S face;
        // Zeroed for each case, so a value of 0 afterwards means "not filled". The element's
        // values 1 and 3 are chosen to differ from that.
        std::memset(&face, 0, sizeof face);
        EXPECT_EQ(ZVKNET_GetParam(&module, static_cast<_ZVK_CONFIG_TYPE_E>(c.type), &face, 0, 0),
                  c.expected);
        // With 532229 beside a complete element the record stays at 0: that code is looked at
        // before the element is decoded into the caller's record.
        EXPECT_EQ(face.on, c.filled ? 1u : 0u);
        EXPECT_EQ(face.snap_num, c.filled ? 3u : 0u);
    }
    // The same for a type without a "not supported" answer.
    camera.answer([](const std::string&) {
        return std::string(kDecl) + "<root><code>1</code><ddns on='1'/></root>";
    });
    _ZVK_DDNS_CFG_S ddns;
    std::memset(&ddns, 0, sizeof ddns);
    EXPECT_EQ(ZVKNET_GetParam(&module, ZVK_CFG_DDNS, &ddns, 0, 0), ZVK_OK);
    EXPECT_EQ(ddns.on, 1u);
}

// The typed access: type T reads and writes T's record through the C
// functions, with the channel and index passed on.
TEST_F(ParamObjTest, TypedReadAndWrite)
{
    // One answer function serves the whole exchange by looking at the request path. Writes match
    // neither of the two reads and get the code 0 they need to succeed.
    camera.answer([](const std::string& t) -> std::string {
        if (t.find("get=video") != std::string::npos)
            return std::string(kDecl)
                   + "<root><video ch='1' vi_width='1920'><venc streamid='2' bitrate='4096'/>"
                     "</video><video ch='0' vi_width='640'/></root>";
        if (t.find("get=preset") != std::string::npos)
            return std::string(kDecl) + "<root><preset id='3' name='Gate'/></root>";
        return std::string(kDecl) + "<root><code>0</code></root>";
    });
    // Channel 1 stands first in the reply and channel 0 second. A width of 1920 shows that the
    // element was chosen by its channel number and not because it came last or stood at a given
    // place; the stream with id 2 lands in slot 2.
    auto video = zvk::ReadConfig<ZVK_CFG_VIDEO>(&module, 1, 2);
    ASSERT_TRUE(video.Ok()) << video.result;
    EXPECT_EQ(video.record.vi_width, 1920u);
    EXPECT_EQ(video.record.venc[2].bitrate, 4096u);
    ASSERT_EQ(camera.targets().size(), 1u);
    // rfind with position 0 can only match at the very start, so a result of 0 means "begins
    // with". The seconds that follow change from run to run and are not compared.
    EXPECT_EQ(camera.targets()[0].rfind("/cgi/media.cgi?get=video&data=", 0), 0u);

    camera.clear();
    video.record.venc[2].bitrate = 2048;
    EXPECT_EQ(zvk::WriteConfig<ZVK_CFG_VIDEO>(&module, video.record, 1, 2), ZVK_OK);
    ASSERT_EQ(camera.targets().size(), 1u);
    // The whole target is decoded at once, so the document can be searched as plain text, quotes
    // and spaces included.
    const std::string written = QByteArray::fromPercentEncoding(
        QByteArray::fromStdString(camera.targets()[0])).toStdString();
    EXPECT_EQ(written.rfind("/cgi/media.cgi?set=video&auth=", 0), 0u) << written;
    EXPECT_NE(written.find("<video ch='1' vi_width='1920'"), std::string::npos) << written;
    EXPECT_NE(written.find("<venc streamid='2'"), std::string::npos) << written;
    EXPECT_NE(written.find("bitrate='2048'"), std::string::npos) << written;

    // A list type reads the whole list and writes one entry.
    auto presets = zvk::ReadConfig<ZVK_CFG_PRESET>(&module);
    ASSERT_TRUE(presets.Ok());
    // The preset with id 3 is found at index 2: ids count from 1, slots from 0. The record passed
    // to the write is this one entry, which carries its own id.
    EXPECT_STREQ(presets.record[2].name, "Gate");
    EXPECT_EQ(presets.record[2].id, 3u);
    camera.clear();
    EXPECT_EQ(zvk::WriteConfig<ZVK_CFG_PRESET>(&module, presets.record[2]), ZVK_OK);
    ASSERT_EQ(camera.targets().size(), 1u);
    EXPECT_EQ(camera.targets()[0].rfind("/cgi/ptz.cgi?act=preset_add&auth=", 0), 0u);

    // The read into the caller's record passes the camera's refusal on.
    camera.answer([](const std::string&) {
        return std::string(kDecl) + "<root><code>532227</code></root>";
    });
    _ZVK_VIDEO_CFG_S kept = video.record;
    // This overload fills a record the caller already has and returns the code itself. After the
    // refusal the record still holds the 2048 set above, so a failed refresh does not wipe an edit
    // in progress.
    EXPECT_EQ(zvk::ReadConfig<ZVK_CFG_VIDEO>(&module, kept, 1, 2), 0x81F03);
    EXPECT_EQ(kept.venc[2].bitrate, 2048u);
}

TEST_F(ParamObjTest, SharedTypesSendTheSameRequest)
{
    camera.answer(SomeRecord);
    // Each group lists types that read the same setting under different numbers, such as 51 and 55
    // for the schedules.
    for (auto group : {std::vector<int>{10, 11, 53}, std::vector<int>{13, 14}, std::vector<int>{51, 55}}) {
        camera.clear();
        for (int type : group) {
            std::vector<unsigned char> record = recordFor(type);
            EXPECT_EQ(module.GetParam(static_cast<_ZVK_CONFIG_TYPE_E>(type), record.data(), 0, 0),
                      ZVK_ERR_GENERAL);
        }
        // The requests are compared only up to "&data=", because the seconds after it may differ
        // between two calls. The reads themselves fail, as the reply has no known element, yet
        // each has sent its request.
        const auto targets = camera.targets();
        ASSERT_EQ(targets.size(), group.size());
        for (const std::string& t : targets)
            EXPECT_EQ(t.substr(0, t.find("&data=")), targets[0].substr(0, targets[0].find("&data=")));
    }
}

// ---------------------------------------------------------------------------
// Write replies

TEST_F(ParamObjTest, WriteResultIsRootCodeInDecimalAndRestartsTheHeartBeat)
{
    struct Case
    {
        std::string body;
        int expected;
        // Whether the reply moves the heartbeat's next check. Any reply with a code element under
        // the root does so, even when its text cannot be read as a number; one without that
        // element, or one that breaks off, leaves the check due.
        bool restarts;
    } cases[] = {
        {std::string(kDecl) + "<root><code>0</code></root>", 0, true},
        {std::string(kDecl) + "<root><code>532379</code></root>", 0x81F9B, true},
        // Decimal only; a code that cannot be read is a failure, never 0.
        {std::string(kDecl) + "<root><code>0x10</code></root>", ZVK_ERR_GENERAL, true},
        {std::string(kDecl) + "<root><code></code></root>", ZVK_ERR_GENERAL, true},
        {std::string(kDecl) + "<root><code>fail</code></root>", ZVK_ERR_GENERAL, true},
        {std::string(kDecl) + "<root><code> 0 </code></root>", 0, true},
        {std::string(kDecl) + "<root><code>-5</code></root>", -5, true},
        {std::string(kDecl) + "<root><result>0</result></root>", ZVK_ERR_GENERAL, false},
        {"<root><code>0", ZVK_ERR_GENERAL, false},
    };
    // The code is read as a decimal number with blanks around it ignored: 532379 gives 0x81F9B, "
    // 0 " gives 0 and -5 stays -5. "0x10" is a failure here, not 16 and not the 0 in front of the
    // x, since taking it for 0 would report a refused write as done.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.body);
        const std::string body = c.body;
        camera.answer([body](const std::string&) { return body; });
        module.checkDueNow();  // the next check is due
        _ZVK_TIME_S time{};
        EXPECT_EQ(ZVKNET_SetParam(&module, ZVK_CFG_TIME, &time, 0, 0), c.expected);
        // The check was made due just before the call, so it is still due exactly when the reply
        // did not restart the schedule.
        EXPECT_EQ(module.checkDue(), !c.restarts);
    }
}

TEST_F(ParamObjTest, WriteReplyInSegments)
{
    // Five bytes at a time split the code's digits as well. A reader that stops early would see a
    // shorter number or none at all.
    camera.split(5);
    camera.answer([](const std::string&) { return std::string(kDecl) + "<root><code>532226</code></root>"; });
    _ZVK_RTSP_CFG_S rtsp{};
    EXPECT_EQ(module.SetParam(ZVK_CFG_RTSP, &rtsp, 0, 0), 0x81F02u);
}

TEST_F(ParamObjTest, OtherModuleTypesAreNotServed)
{
    // A registered module of another kind is a valid handle that does not offer configuration,
    // which has its own result. A null or unknown handle is a general error.
    auto other = std::make_shared<CNetBase>(NET_MODULE_DEVICE_MANAGE);
    theNetApp.RegisterModule(other);
    _ZVK_TIME_S time{};
    EXPECT_EQ(ZVKNET_GetParam(other.get(), ZVK_CFG_TIME, &time, 0, 0), ZVK_ERR_NOT_PROVIDED);
    EXPECT_EQ(ZVKNET_SetParam(other.get(), ZVK_CFG_TIME, &time, 0, 0), ZVK_ERR_NOT_PROVIDED);
    EXPECT_EQ(ZVKNET_GetParam(nullptr, ZVK_CFG_TIME, &time, 0, 0), ZVK_ERR_GENERAL);
    // The local shared pointer keeps the object alive after this. The second read is therefore
    // refused because the handle is no longer in the list, not because its memory is gone.
    theNetApp.RemoveModuleToList(other.get());
    // Unregistered, it is an unknown handle.
    EXPECT_EQ(ZVKNET_GetParam(other.get(), ZVK_CFG_TIME, &time, 0, 0), ZVK_ERR_GENERAL);
}

TEST_F(ParamObjTest, OpenModuleMakesAConfigurationModule)
{
    void* handle = nullptr;
    ASSERT_EQ(ZVKNET_OpenModule(NET_MODULE_PARAM, "127.0.0.1", camera.port(), "admin", "admin123",
                                nullptr, &handle),
              ZVK_OK);
    // A void pointer has no type to ask, so it is first turned back into the base class; the
    // dynamic cast then tells which class was really created.
    EXPECT_NE(dynamic_cast<CParamObj*>(static_cast<CNetBase*>(handle)), nullptr);
    camera.answer([](const std::string&) {
        return std::string(kDecl) + "<root><time year='2024' /></root>";
    });
    _ZVK_TIME_S time{};
    EXPECT_EQ(ZVKNET_GetParam(handle, ZVK_CFG_TIME, &time, 0, 0), ZVK_OK);
    // This module was opened through the C functions and is closed through them. The fixture's
    // TearDown only knows its own module.
    EXPECT_EQ(ZVKNET_CloseModule(handle), ZVK_OK);
}

// ---------------------------------------------------------------------------
// Abilities

TEST_F(ParamObjTest, AbilityRequestJoinsNamesInSlotOrder)
{
    camera.answer([](const std::string&) {
        return std::string(kDecl)
               + "<root><min_ai_face_pixel>20</min_ai_face_pixel><max_ai_face_pixel>300"
                 "</max_ai_face_pixel></root>";
    });
    // Slots 0 and 5 are used and those between stay 0. Unused slots leave no empty name and no
    // extra comma, and the names follow the slots, not the numbers: 214 comes before 213.
    _ZVK_CAPABILITY_HEAD_S head{};
    head.type[0] = 214;
    head.type[5] = 213;
    head.channel = 1;
    head.stream = 2;
    unsigned char buffer[64] = {};
    const long long before = std::time(nullptr);
    EXPECT_EQ(ZVKNET_GetCapability(&module, &head, reinterpret_cast<char*>(buffer), sizeof buffer,
                                   nullptr),
              ZVK_OK);
    const long long after = std::time(nullptr);
    auto targets = camera.targets();
    ASSERT_EQ(targets.size(), 1u);
    const long long s = secondsOf(
        targets[0],
        "/cgi/ability.cgi?ability=max_ai_face_pixel,min_ai_face_pixel&ch=1&stream=2&data=");
    EXPECT_GE(s, before);
    EXPECT_LE(s, after);
    // The result is a row of 32-bit words, for each ability a 1 and then its value, so 1, 300, 1,
    // 20. The order is that of the request, although the reply states the minimum first. Copying
    // into words avoids reading them from a byte buffer that need not be aligned for them.
    uint32_t words[4];
    std::memcpy(words, buffer, sizeof words);
    EXPECT_EQ(words[0], 1u);
    EXPECT_EQ(words[1], 300u);
    EXPECT_EQ(words[2], 1u);
    EXPECT_EQ(words[3], 20u);

    // An empty head still asks; a request document goes percent-encoded.
    camera.clear();
    _ZVK_CAPABILITY_HEAD_S empty{};
    // Has both kinds of quotes, angle brackets and spaces, all of which need encoding. A document
    // takes the place of the seconds in "data", so this request has no changing part and can be
    // compared whole.
    char doc[] = "<root><venc type='h265' w=\"1920\"/></root>";
    EXPECT_EQ(module.GetCapability(&empty, reinterpret_cast<char*>(buffer), sizeof buffer, doc), 0u);
    targets = camera.targets();
    ASSERT_EQ(targets.size(), 1u);
    EXPECT_EQ(targets[0], std::string("/cgi/ability.cgi?ability=&ch=0&stream=0&data=") + qtPercent(doc)
                              + "&auth=" + kAuthId);
}

TEST_F(ParamObjTest, AbilityCodeWithoutANameSendsNothing)
{
    const int before = camera.connections();
    // One code without a name spoils the whole head: the request is not sent with the names that
    // are known, because the caller could not match the shorter reply to its slots.
    _ZVK_CAPABILITY_HEAD_S head{};
    head.type[0] = 1;
    head.type[1] = 114;
    char buffer[64];
    EXPECT_EQ(ZVKNET_GetCapability(&module, &head, buffer, sizeof buffer, nullptr), ZVK_ERR_GENERAL);
    EXPECT_EQ(ZVKNET_GetCapability(&module, nullptr, buffer, sizeof buffer, nullptr), ZVK_ERR_GENERAL);
    EXPECT_EQ(ZVKNET_GetCapability(&module, &head, nullptr, 0, nullptr), ZVK_ERR_GENERAL);
    // Every refusal above came before a connection was opened.
    EXPECT_EQ(camera.connections(), before);
}

TEST_F(ParamObjTest, AbilityReplyInSegmentsAndCodecRefusal)
{
    camera.split(9);
    camera.answer([](const std::string&) {
        return std::string(kDecl) + "<root><ai_face>1</ai_face></root>";
    });
    _ZVK_CAPABILITY_HEAD_S head{};
    head.type[0] = 302;
    unsigned char buffer[16] = {};
    EXPECT_EQ(module.GetCapability(&head, reinterpret_cast<char*>(buffer), sizeof buffer, nullptr),
              0u);
    // The block is two words, 8 bytes in all: a 1 and then the value 1. The second call below
    // offers 6 bytes, enough for the first word but not for both.
    uint32_t words[2];
    std::memcpy(words, buffer, sizeof words);
    EXPECT_EQ(words[0], 1u);
    EXPECT_EQ(words[1], 1u);
    // A buffer too small for the block: the codec's refusal is the result.
    EXPECT_EQ(module.GetCapability(&head, reinterpret_cast<char*>(buffer), 6, nullptr),
              ZVK_ERR_GENERAL);
}

// ---------------------------------------------------------------------------
// Export

class ExportTest : public ParamObjTest
{
protected:
    // The base setup has to come first: it logs in and sets its own default answer, which the one
    // set here then replaces. The folder needs no cleanup of its own, since the base TearDown
    // clears it.
    void SetUp() override
    {
        ParamObjTest::SetUp();
        ASSERT_TRUE(dir.isValid());
        // This subfolder does not exist yet. Creating it and the levels below it is left to the
        // export, so the tests can look at the modes it gives them.
        folder = dir.path().toStdString() + "/Vantrel";
        ZVKNET_SetExportFolder(folder.c_str());
        camera.answer([](const std::string& t) -> std::string {
            if (t.find("get=deviceinfo") != std::string::npos)
                return "<root><deviceinfo name='Gate &amp; &apos;1&apos;' ip='1.2.3.4' /></root>";
            if (t.find("get=onvifex") != std::string::npos)
                return "<root><onvif hardware_id='HW&#10;x=1' manufacturer='' /></root>";
            if (t.find("get=video") != std::string::npos)
                return "<root><video ch='0' /></root>";
            if (t.find("get=audio") != std::string::npos)
                return "<root><audio ch='0' /></root>";
            // Has to be asked before "get=face", which is also part of "get=faceex" and would
            // answer both requests. The different ids let a test see which of the two replies
            // ended up in the shared file.
            if (t.find("get=faceex") != std::string::npos)
                return "<root><face id='ex' /></root>";
            if (t.find("get=face") != std::string::npos)
                return "<root><face id='plain' /></root>";
            // Other types get a document with an empty root. Unlike a code alone, the export takes
            // that as something to store.
            return "<root/>";
        });
    }
    // Files of the single types are kept in the "000" folder. The sysinfo.ini of type 172 is kept
    // beside it in "fixed" and is addressed by its full path.
    std::string file(const std::string& name) { return folder + "/devConfigFile/000/" + name; }

    // Removes the whole tree when the fixture goes, along with whatever a test or the export put
    // there.
    QTemporaryDir dir;
    std::string folder;
};

TEST_F(ExportTest, FilesAreWrittenForTheOwnerAlone)
{
    // The list covers every way a type is handled. Type 3 is stored exactly as received. Type 1 is
    // rebuilt as a new document with the name alone: the address is dropped and the name's quotes
    // and ampersand stay escaped. Type 172 becomes an ini file, in which the line break inside
    // "HW&#10;x=1" is removed, so that a value cannot begin a line of its own.
    const int types[] = {3, 1, 172, 0, 2};
    EXPECT_EQ(ZVKNET_ExportParam(&module, types, 5, 0, 0), ZVK_OK);
    EXPECT_EQ(readFile(file("video.def")), "<root><video ch='0' /></root>");
    EXPECT_EQ(readFile(file("sys.def")),
              "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<root>\n<sysinfo name='Gate &amp; "
              "&apos;1&apos;' >\n</sysinfo>\n</root>");
    // One line per value; an empty value is left out.
    EXPECT_EQ(readFile(folder + "/devConfigFile/fixed/sysinfo.ini"), "[onvif]\nhardware_id=HWx=1\n");
    // Owner-only modes are checked on the files and on each folder level, as one level left open
    // would already show the names below it.
    EXPECT_EQ(modeOf(file("video.def")), 0600u);
    EXPECT_EQ(modeOf(folder + "/devConfigFile/fixed/sysinfo.ini"), 0600u);
    EXPECT_EQ(modeOf(folder), 0700u);
    EXPECT_EQ(modeOf(folder + "/devConfigFile"), 0700u);
    EXPECT_EQ(modeOf(folder + "/devConfigFile/000"), 0700u);
    EXPECT_EQ(modeOf(folder + "/devConfigFile/fixed"), 0700u);
    // Types 0 and 2 are fetched and write nothing.
    EXPECT_EQ(camera.targets().size(), 5u);
}

TEST_F(ExportTest, AnExistingFileIsMadePrivateAndReplaced)
{
    // The folders exist already, with modes wider than the export gives its own. Creating them is
    // then skipped, so the modes have to be set in a separate step.
    ASSERT_EQ(::mkdir(folder.c_str(), 0755), 0);
    ASSERT_EQ(::mkdir((folder + "/devConfigFile").c_str(), 0755), 0);
    ASSERT_EQ(::mkdir((folder + "/devConfigFile/000").c_str(), 0777), 0);
    {
        std::ofstream old(file("audio.def"));
        // Longer than the new text on purpose: writing over it without cutting the file would
        // leave the end of the old text behind.
        old << "an older and longer text than the reply";
    }
    ::chmod(file("audio.def").c_str(), 0644);
    const int types[] = {4};
    EXPECT_EQ(module.ExportParam(types, 1, 0, 0), 0u);
    EXPECT_EQ(readFile(file("audio.def")), "<root><audio ch='0' /></root>");
    EXPECT_EQ(modeOf(file("audio.def")), 0600u);
    EXPECT_EQ(modeOf(folder + "/devConfigFile"), 0700u);
    EXPECT_EQ(modeOf(folder + "/devConfigFile/000"), 0700u);
}

TEST_F(ExportTest, ListEndsAndFailures)
{
    // One connection for the whole list; -1 ends it.
    const int before = camera.connections();
    // The end mark stands in the second place although the count is 3, so type 4 is never asked
    // for and its file does not appear.
    const int list1[] = {3, -1, 4};
    EXPECT_EQ(module.ExportParam(list1, 3, 0, 0), 0u);
    EXPECT_EQ(camera.targets().size(), 1u);
    EXPECT_EQ(camera.connections(), before + 1);
    EXPECT_EQ(readFile(file("audio.def")), "");

    // A type without an export entry refuses the whole list before
    // anything is sent; entries after -1 are not looked at.
    camera.clear();
    // Type 35 can be read and written but has no export entry. It stands behind the valid type 4,
    // so an empty request log shows that the whole list is checked before the first type is
    // fetched.
    const int list2[] = {4, 35, 3};
    EXPECT_EQ(module.ExportParam(list2, 3, 0, 0), ZVK_ERR_GENERAL);
    EXPECT_TRUE(camera.targets().empty());
    EXPECT_EQ(readFile(file("audio.def")), "");
    // The same number behind the end mark does no harm, as the check stops there too.
    const int list2b[] = {4, -1, 35};
    EXPECT_EQ(module.ExportParam(list2b, 3, 0, 0), 0u);
    EXPECT_EQ(readFile(file("audio.def")), "<root><audio ch='0' /></root>");

    // 106 and 182 share face.def: the later one wins.
    const int list3[] = {106, 182};
    // Both types are fetched and written in list order, so the text of 182 replaces that of 106.
    // With the list turned round, the plain one would remain.
    EXPECT_EQ(module.ExportParam(list3, 2, 0, 0), 0u);
    EXPECT_EQ(readFile(file("face.def")), "<root><face id='ex' /></root>");

    // Count 0 connects and closes; null list and negative count are refused.
    EXPECT_EQ(module.ExportParam(list3, 0, 0, 0), 0u);
    // A null list is refused for a count of 1, and a negative count is refused even with a valid
    // list.
    EXPECT_EQ(module.ExportParam(nullptr, 1, 0, 0), ZVK_ERR_GENERAL);
    EXPECT_EQ(module.ExportParam(list3, -1, 0, 0), ZVK_ERR_GENERAL);
}

// A camera that refuses a type answers with its code alone: that is no
// setting to keep, so the export fails and writes no file of it; files of
// earlier types stay.
TEST_F(ExportTest, AReplyOfOnlyACodeIsAFailureNotAFile)
{
    camera.answer([](const std::string& t) -> std::string {
        if (t.find("get=audio") != std::string::npos)
            return std::string(kDecl) + "<root><code>532227</code></root>";
        if (t.find("get=osd") != std::string::npos)
            return "<root><code>0</code></root>";
        return "<root><video ch='0' /></root>";
    });
    // The order is the point: type 3 succeeds, type 4 is refused, and type 5 is then not asked
    // for. That leaves two requests in the log and the video file on disk.
    const int types[] = {3, 4, 5};
    EXPECT_EQ(module.ExportParam(types, 3, 0, 0), 0x81F03);
    EXPECT_EQ(readFile(file("video.def")), "<root><video ch='0' /></root>");
    struct stat st;
    // Looks at the file itself, because readFile gives an empty text for a missing file and for an
    // empty one alike, and here not even an empty file may be left.
    EXPECT_NE(::stat(file("audio.def").c_str(), &st), 0);
    EXPECT_NE(::stat(file("osd.def").c_str(), &st), 0);
    EXPECT_EQ(camera.targets().size(), 2u);
    // A code of 0 alone is no setting either.
    const int osd[] = {5};
    // Passing the code 0 on as the result would report success although nothing was stored, so it
    // is turned into a general error.
    EXPECT_EQ(module.ExportParam(osd, 1, 0, 0), ZVK_ERR_GENERAL);
    EXPECT_NE(::stat(file("osd.def").c_str(), &st), 0);
}

TEST_F(ExportTest, TypesWithoutAnExportAndNoFolderSendNothing)
{
    const int before = camera.connections();
    // Each type is tried in a list of its own, so none is covered by another's refusal. Several of
    // them, such as 35, 60 and 170, do have a read request: being readable is not enough for an
    // export.
    for (int type : {35, 36, 60, 79, 103, 104, 125, 126, 135, 170, 193}) {
        const int list[] = {type};
        EXPECT_EQ(module.ExportParam(list, 1, 0, 0), ZVK_ERR_GENERAL) << type;
    }
    // Null clears the folder. Type 3 exports well with one, so the missing folder is the reason
    // for the refusal that follows.
    ZVKNET_SetExportFolder(nullptr);
    const int list[] = {3};
    EXPECT_EQ(ZVKNET_ExportParam(&module, list, 1, 0, 0), ZVK_ERR_GENERAL);
    EXPECT_EQ(camera.connections(), before);
    EXPECT_TRUE(camera.targets().empty());
}

TEST_F(ExportTest, UnwritableFileIsReported)
{
    // The folder handed in is made by hand, so that a plain file can take the name of its first
    // subfolder. The export can then create nothing below it and has to report that.
    ASSERT_EQ(::mkdir(folder.c_str(), 0700), 0);
    // A file where the folder should be.
    { std::ofstream block(folder + "/devConfigFile"); }
    const int list[] = {3};
    EXPECT_EQ(module.ExportParam(list, 1, 0, 0), ZVK_ERR_GENERAL);
}

TEST_F(ExportTest, ALinkInTheFilesPlaceIsNotFollowed)
{
    // Stands for a file of the user outside the export folder. Its text shows at the end whether
    // the export wrote through the link.
    const std::string target = dir.path().toStdString() + "/elsewhere";
    { std::ofstream keep(target); keep << "kept"; }
    ASSERT_EQ(::mkdir(folder.c_str(), 0700), 0);
    ASSERT_EQ(::mkdir((folder + "/devConfigFile").c_str(), 0700), 0);
    ASSERT_EQ(::mkdir((folder + "/devConfigFile/000").c_str(), 0700), 0);
    // The link sits exactly where the video file would be created. Opening that name in the usual
    // way would cut and overwrite the file it leads to; the export fails instead and leaves both
    // as they were.
    ASSERT_EQ(::symlink(target.c_str(), file("video.def").c_str()), 0);
    const int list[] = {3};
    EXPECT_EQ(module.ExportParam(list, 1, 0, 0), ZVK_ERR_GENERAL);
    EXPECT_EQ(readFile(target), "kept");
}

TEST_F(ExportTest, TheHandedInFolderMaySitBehindALinkAndKeepsItsMode)
{
    // The documents folder behind a link, below a folder that happens to be
    // called like one of the export's own: both are the user's, left as
    // they are.
    const std::string root = dir.path().toStdString();
    ASSERT_EQ(::mkdir((root + "/fixed").c_str(), 0755), 0);
    ASSERT_EQ(::mkdir((root + "/fixed/real").c_str(), 0755), 0);
    ASSERT_EQ(::symlink((root + "/fixed/real").c_str(), (root + "/docs").c_str()), 0);
    // The path handed in runs through the link "docs" to "fixed/real". Links in the part the
    // caller gave are followed, in contrast to one in the place of an exported file.
    const std::string linked = root + "/docs/Vantrel";
    ZVKNET_SetExportFolder(linked.c_str());
    const int list[] = {3};
    EXPECT_EQ(module.ExportParam(list, 1, 0, 0), 0u);
    // Read by the real path and not by the link, which proves where the file ended up.
    EXPECT_EQ(readFile(root + "/fixed/real/Vantrel/devConfigFile/000/video.def"),
              "<root><video ch='0' /></root>");
    // The folder named "fixed" above the export's root keeps 0755. Modes are set by a folder's
    // place below the handed-in path and not by its name alone; the "000" folder below it does get
    // 0700.
    EXPECT_EQ(modeOf(root + "/fixed"), 0755u);
    EXPECT_EQ(modeOf(root + "/fixed/real"), 0755u);
    EXPECT_EQ(modeOf(root + "/fixed/real/Vantrel/devConfigFile/000"), 0700u);
}

TEST_F(ExportTest, PerimeterExportsUnderItsReadRequest)
{
    // Type 100 has no read path of its own, yet its export fetches the setting under the
    // perimeter's read request and stores the reply as it came.
    const int list[] = {100};
    EXPECT_EQ(module.ExportParam(list, 1, 0, 0), 0u);
    const auto targets = camera.targets();
    ASSERT_EQ(targets.size(), 1u);
    EXPECT_EQ(targets[0].rfind("/cgi/ai.cgi?get=perimeter&data=", 0), 0u);
    EXPECT_EQ(readFile(file("perimeter.def")), "<root/>");
}

// ---------------------------------------------------------------------------
// Values a record cannot hold

// Every value of a document by its place (element names with the
// identifying attributes and the rank among like siblings, then the
// attribute's name), decoded.
bool ValuesByPlace(const std::string& document, std::map<std::string, std::string>& values)
{
    // Emptied before parsing, so that after a failed parse the map holds nothing of an earlier
    // document.
    values.clear();
    XmlSpans d;
    if (!d.Parse(document))
        return false;
    // Holds the finished path of each node. A child builds on its parent's entry, so this relies
    // on Nodes() listing parents before their children.
    std::vector<std::string> place(d.Nodes().size());
    std::vector<std::map<std::string, int>> ranks(d.Nodes().size());
    for (std::size_t i = 0; i < d.Nodes().size(); ++i) {
        const XmlSpans::Node& n = d.Nodes()[i];
        std::string segment = std::string(n.name) + "[";
        // The identifying attributes become part of the path, always in this order, however the
        // document orders them. Two elements that differ in channel or id thus get different
        // places even when they are listed in another order.
        for (const char* id : {"ch", "id", "stream", "streamid", "profile"})
            if (const XmlSpans::Attr* a = d.Find(int(i), id))
                segment += std::string(id) + "=" + d.Value(*a) + ";";
        segment += "]";
        const std::string parent = n.parent >= 0 ? place[std::size_t(n.parent)] : std::string();
        // Counts equal segments below the same parent, so two identical siblings get #0 and #1 and
        // do not overwrite each other's values. A node without a parent has rank 0.
        const int rank = n.parent >= 0 ? ranks[std::size_t(n.parent)][segment]++ : 0;
        place[i] = parent + "/" + segment + "#" + std::to_string(rank);
        // For <root><video ch='1' vi_width='1920'/></root> the key is
        // "/root[]#0/video[ch=1;]#0@vi_width" and the value "1920". Values are compared decoded,
        // so different escapes of the same character count as equal.
        for (const XmlSpans::Attr& a : n.attrs)
            values[place[i] + "@" + std::string(a.name)] = d.Value(a);
    }
    return true;
}


// The values a camera keeps that its fields cannot hold (a port beyond 16
// bits or below 0, a flag of -1 or "x", an address that is none, a text
// with line breaks): read and saved untouched, each goes back as the camera
// sent it (a text with characters XML cannot carry, as much of it as XML
// carries); one the record now holds differently (the user's edit) goes as
// the record holds it.
TEST_F(ParamObjTest, ValuesTheRecordCannotHoldGoBackAsRead)
{
    struct Case
    {
        const char* name;
        int type;
        std::string element;            // the reply's record element
        std::vector<std::string> kept;  // attribute texts (name='value') written as read
        std::vector<std::string> gone;  // attributes left out of the write
        // Changes one field as a user's edit would, between the first save and the second.
        std::function<void(void*)> edit;
        std::vector<std::string> edited;  // written after edit
    };
    const Case cases[] = {
        {"RTSP ports", ZVK_CFG_RTSP,
         "<rtsp authorized='-1' port='99999999999' videoflag='v' audioflag='a' "
         "audiobackflag='b' mtu='65536' rtspsport='-1' />",
         {"authorized='-1'", "port='99999999999'", "mtu='65536'", "rtspsport='-1'"}, {},
         [](void* r) { static_cast<_ZVK_RTSP_CFG_S*>(r)->port = 554; },
         {"port='554'", "rtspsport='-1'"}},
        {"RTSP flag and port not numbers", ZVK_CFG_RTSP,
         "<rtsp authorized='x' port='abc' videoflag='v' audioflag='a' audiobackflag='b' "
         "mtu='0x10' rtspsport='0' />",
         {"authorized='x'", "port='abc'", "mtu='0x10'", "rtspsport='0'"}, {},
         [](void* r) { static_cast<_ZVK_RTSP_CFG_S*>(r)->authorized = 1; },
         {"authorized='1'", "port='abc'"}},
        {"DDNS flag and port", ZVK_CFG_DDNS,
         "<ddns on='255' type='-1' account='a' name='n' pwd='' port='65536' times='x' />",
         {"on='255'", "type='-1'", "port='65536'", "times='x'"}, {},
         [](void* r) { static_cast<_ZVK_DDNS_CFG_S*>(r)->on = 0; },
         {"on='0'", "port='65536'"}},
        {"addresses that are none", ZVK_CFG_ETH,
         "<eth ondhcp='0' ip='999.1.1.1' submask='abc' gateway='' hostname='cam'>"
         "<dns ondhcp='0' dns1='1.2.3' dns2='192.168.1.3'/></eth>",
         {"ip='999.1.1.1'", "submask='abc'", "gateway=''", "dns1='1.2.3'", "dns2='192.168.1.3'"}, {},
         [](void* r) { static_cast<_ZVK_ETH_CFG_S*>(r)->ip = 0xC0A80165; },
         {"ip='192.168.1.101'", "submask='abc'"}},
        {"texts with control characters", ZVK_CFG_DDNS,
         "<ddns on='1' type='2' account='a&#10;b&#9;c' name='n\x01" "b' pwd='' port='80' />",
         {"account='a&#10;b&#9;c'", "port='80'", "name='nb'"}, {},
         [](void* r) { std::strcpy(static_cast<_ZVK_DDNS_CFG_S*>(r)->name, "host"); },
         {"name='host'"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string reply = std::string(kDecl) + "<root>" + c.element + "</root>";
        // Tells a write from a read by the order of their arguments, "&auth=" before "&data=" in a
        // write, so one function can accept saves and return the record on reads.
        camera.answer([&](const std::string& t) {
            if (t.find("&auth=") < t.find("&data="))
                return std::string(kDecl) + "<root><code>0</code></root>";
            return reply;
        });
        std::vector<unsigned char> record = recordFor(c.type);
        const auto type = static_cast<_ZVK_CONFIG_TYPE_E>(c.type);
        // The read has to come first and on the same module: the save after it can only return the
        // camera's own texts because the read kept them. The record alone has no room for a port
        // of 99999999999.
        ASSERT_EQ(module.GetParam(type, record.data(), 0, 0), ZVK_OK);
        camera.clear();
        ASSERT_EQ(module.SetParam(type, record.data(), 0, 0), ZVK_OK);
        ASSERT_EQ(camera.targets().size(), 1u);
        const std::string untouched = WrittenDocument(camera.targets()[0]);
        // The space in front ties the match to a whole attribute name. Without it "port='554'"
        // would also be found inside "rtspsport='554'".
        for (const std::string& k : c.kept)
            EXPECT_NE(untouched.find(" " + k), std::string::npos) << k << "\n" << untouched;
        for (const std::string& g : c.gone)
            EXPECT_EQ(untouched.find(" " + g), std::string::npos) << g << "\n" << untouched;
        // The document stays one a reader takes.
        TARVIK::CHXml xml;
        EXPECT_TRUE(xml.LoadFromText(untouched.c_str())) << untouched;

        // After the edit the changed attribute has to follow the record while its neighbours still
        // go back in the camera's spelling: port='554' beside rtspsport='-1'. Each value is
        // therefore decided for itself, not the document as a whole.
        c.edit(record.data());
        camera.clear();
        ASSERT_EQ(module.SetParam(type, record.data(), 0, 0), ZVK_OK);
        ASSERT_EQ(camera.targets().size(), 1u);
        const std::string edited = WrittenDocument(camera.targets()[0]);
        for (const std::string& e : c.edited)
            EXPECT_NE(edited.find(" " + e), std::string::npos) << e << "\n" << edited;
    }
}

// A camera's text whose length makes the write pass the request's limit
// while the codec's own text of it fits: the save goes, with the codec's
// text of that value (the user's values are not refused for what the camera
// sent) and the camera's texts of the others.
TEST_F(ParamObjTest, ACameraTextTooLongForARequestGivesWayToTheCodecsWrite)
{
    const std::string flag(9000, '"');   // 9,000 bytes, each percent-encoded as 3 or more
    const std::string reply = std::string(kDecl) + "<root><rtsp port='554' rtspsport='322' "
                                                   "authorized='1' mtu='1400' videoflag='"
                              + flag + "' /></root>";
    camera.answer([&](const std::string& t) {
        if (t.find("&auth=") < t.find("&data="))
            return std::string(kDecl) + "<root><code>0</code></root>";
        return reply;
    });
    _ZVK_RTSP_CFG_S rtsp{};
    ASSERT_EQ(module.GetParam(ZVK_CFG_RTSP, &rtsp, 0, 0), ZVK_OK);
    // The user's edit, which has to get through although the long text read with it cannot.
    rtsp.port = 8554;
    camera.clear();
    ASSERT_EQ(module.SetParam(ZVK_CFG_RTSP, &rtsp, 0, 0), ZVK_OK);
    ASSERT_EQ(camera.targets().size(), 1u);
    const std::string sent = WrittenDocument(camera.targets()[0]);
    EXPECT_NE(sent.find(" port='8554'"), std::string::npos) << sent;
    // The document sent is shorter than the flag alone, so the camera's 9,000 characters cannot be
    // in it.
    EXPECT_LT(sent.size(), flag.size()) << sent;
    // A short text of the camera's goes back as it sent it.
    const std::string shortReply =
        std::string(kDecl) + "<root><rtsp port='554' rtspsport='0322' videoflag='n' /></root>";
    camera.answer([&](const std::string& t) {
        if (t.find("&auth=") < t.find("&data="))
            return std::string(kDecl) + "<root><code>0</code></root>";
        return shortReply;
    });
    // Replaces what the long reply left. The port is edited again, so the save again mixes a
    // user's value with one kept from the camera: 0322 goes back with its leading zero, where a
    // number written from the record would read 322.
    ASSERT_EQ(module.GetParam(ZVK_CFG_RTSP, &rtsp, 0, 0), ZVK_OK);
    rtsp.port = 8554;
    camera.clear();
    ASSERT_EQ(module.SetParam(ZVK_CFG_RTSP, &rtsp, 0, 0), ZVK_OK);
    ASSERT_EQ(camera.targets().size(), 1u);
    EXPECT_NE(WrittenDocument(camera.targets()[0]).find(" rtspsport='0322'"), std::string::npos);
}

// A failed read (a busy camera's code alone) keeps what the last good read
// kept: the save after it sends the camera's own texts.
TEST_F(ParamObjTest, KeptValuesOutliveAFailedRead)
{
    // Not constant and captured by reference below, so the loop can change what the camera answers
    // between two reads.
    std::string reply = std::string(kDecl)
                        + "<root><rtsp authorized='1' port='99999999999' videoflag='v' "
                          "audioflag='a' audiobackflag='b' mtu='1400' rtspsport='322' /></root>";
    camera.answer([&](const std::string& t) {
        if (t.find("&auth=") < t.find("&data="))
            return std::string(kDecl) + "<root><code>0</code></root>";
        return reply;
    });
    _ZVK_RTSP_CFG_S rtsp{};
    ASSERT_EQ(module.GetParam(ZVK_CFG_RTSP, &rtsp, 0, 0), ZVK_OK);
    // Both ways a read can fail with a well-formed reply: no element at all, and a code alone.
    for (const char* failed : {"<root></root>", "<root><code>-1</code></root>"}) {
        SCOPED_TRACE(failed);
        reply = std::string(kDecl) + failed;
        EXPECT_NE(module.GetParam(ZVK_CFG_RTSP, &rtsp, 0, 0), ZVK_OK);
        camera.clear();
        // The record still comes from the good read, and the kept text has to match it. Had the
        // failed read dropped that text, the save would send the port as the record holds it and
        // so change the camera's setting unasked.
        ASSERT_EQ(module.SetParam(ZVK_CFG_RTSP, &rtsp, 0, 0), ZVK_OK);
        ASSERT_EQ(camera.targets().size(), 1u);
        EXPECT_NE(WrittenDocument(camera.targets()[0]).find(" port='99999999999'"),
                  std::string::npos);
    }
}

// The seeds of the codec fuzz target, each a camera's reply of one type:
// every value of a written type, replaced by a text no field holds, is read
// and written back untouched as the camera sent it (every attribute the
// write carries at the place the reply had it), passwords excepted.
TEST_F(ParamObjTest, EverySeedsHostileValuesGoBackAsRead)
{
#ifdef VANTREL_SOURCE_DIR
    const QDir dir(QStringLiteral(VANTREL_SOURCE_DIR "/fuzz/corpus/fuzz_sdk_codecs"));
#else
    const QDir dir(QFileInfo(QString::fromUtf8(__FILE__)).absolutePath()
                   + QStringLiteral("/../../fuzz/corpus/fuzz_sdk_codecs"));
#endif
    const char* const hostile[] = {"99999999999", "-1", "65536", "255", "x", "999.1.1.1", "abc"};
    // Matches an attribute's value but skips the identifying attributes, so " port='554'" is
    // replaced and " ch='0'" is not. With those replaced as well, the decoder would no longer find
    // the element asked for, and ValuesByPlace could not pair the two documents.
    static const std::regex attribute("( (?!ch=|id=|stream=|streamid=|profile=)[a-z_0-9]+=)'[^']*'");
    int written = 0;
    for (const QString& name : dir.entryList(QDir::Files)) {
        QFile f(dir.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QByteArray seed = f.readAll();
        // A seed is one byte for the type, one for channel and index, and then the reply, so
        // anything below three bytes has no document.
        if (seed.size() < 3)
            continue;
        const ConfigTypeEntry* entry = FindConfigType(uint8_t(seed[0]));
        // Only types with both a read and a write request can make the round trip.
        if (!entry || !entry->readPath || !entry->writePath || uint8_t(seed[0]) == 255)
            continue;
        // The low two bits give the channel, the next three the index: for a byte of 13 that is
        // channel 1 and index 3.
        const unsigned long ch = uint8_t(seed[1]) & 3, id = (uint8_t(seed[1]) >> 2) & 7;
        const std::string original = seed.mid(2).toStdString();
        for (const char* h : hostile) {
            SCOPED_TRACE(name.toStdString() + " " + h);
            const std::string reply =
                std::regex_replace(original, attribute, std::string("$1'") + h + "'");
            camera.answer([&](const std::string& t) {
                if (t.find("&auth=") < t.find("&data="))
                    return std::string(kDecl) + "<root><code>0</code></root>";
                return reply;
            });
            std::vector<unsigned char> record = recordFor(entry->type);
            const auto type = static_cast<_ZVK_CONFIG_TYPE_E>(entry->type);
            if (module.GetParam(type, record.data(), ch, id) != ZVK_OK)
                continue;   // a value the read refuses (a list beyond its room)
            camera.clear();
            if (module.SetParam(type, record.data(), ch, id) != ZVK_OK)
                continue;
            ASSERT_EQ(camera.targets().size(), 1u);
            std::map<std::string, std::string> sent, read;
            ASSERT_TRUE(ValuesByPlace(WrittenDocument(camera.targets()[0]), sent));
            if (!ValuesByPlace(reply, read))
                continue;
            for (const auto& v : sent) {
                // Only places found in both documents are compared. An attribute the codec adds on
                // its own has no counterpart in the reply and says nothing about what was kept.
                const auto r = read.find(v.first);
                // A password's text is never kept (written as the record holds it).
                if (IsSecretAttribute(v.first.substr(v.first.rfind('@') + 1)))
                    continue;
                // Entries for element text are left out, since the hostile values were put into
                // attributes alone.
                if (r != read.end() && v.first.find("@#text") == std::string::npos) {
                    // What XML cannot carry (a control character) stays out.
                    std::string carried;
                    for (char c : r->second)
                        if (!paramtext::Uncarried(static_cast<unsigned char>(c)))
                            carried += c;
                    EXPECT_EQ(v.second, carried) << v.first;
                    ++written;
                }
            }
        }
    }
    // Shows that the comparison really took place. A corpus folder that is missing gives an empty
    // list, and the loops with their many skips would otherwise pass without having checked a
    // single value.
    EXPECT_GT(written, 500);
}

}  // namespace

