// A reply holding no element of its type (an empty root, a code of 0 alone):
// every configuration type answers it as its row of the type table says,
// and the rows say what each codec's own rules give.
#include "sdk/paramobj.h"
#include "sdk/params/baseparam.h"
#include "sdk/params/paramtable.h"
#include "sdk/params/zvkparams.h"
#include "sdk/params/zvkparams_media.h"
#include "sdk/zvknet.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

using namespace NETSDK;

namespace {

// The types only read whose codecs take a reply without their element as
// an answer: the record as handed in, or the defaults of a value the camera
// does not state. Each with what the camera says by answering so.
const std::map<int, const char*> kReadsNoElement = {
    {ZVK_CFG_SYSINFO, "no system information: the record keeps an earlier login's"},
    {ZVK_CFG_STORAGE, "no card stated: the numbers stay as they were"},
    {ZVK_CFG_MOBILE_CUID, "no mobile id: the id is empty"},
    {ZVK_CFG_SYSMODULE, "no machine type stated"},
    {ZVK_CFG_FTP_TEST, "no test state stated"},
    {ZVK_CFG_SMTP_TEST, "no test state stated"},
    {ZVK_CFG_RESOURCE_MONITOR, "no load stated"},
    {ZVK_CFG_SYS_CAPABILITY, "no capability stated: valid stays as it was"},
    {ZVK_CFG_USER_LINK, "no link stated: valid stays as it was"},
    {ZVK_CFG_NAS_INFO, "no share: no capacity"},
    {ZVK_CFG_PERIMETER_DEF, "no defaults stated"},
    {ZVK_CFG_LINECROSSING_DEF, "no defaults stated"},
    {ZVK_CFG_PERIMETER_INTRUSION_DEF, "no defaults stated"},
    {ZVK_CFG_FACE_DEF, "no defaults stated"},
    {ZVK_CFG_AI_AREA_RULE_NUM, "no rule count stated: 4 of each"},
    {ZVK_CFG_PTZ_TYPE, "no special preset type stated"},
};

// The lists a camera may hold none of.
const std::map<int, const char*> kEmptyLists = {
    {ZVK_CFG_PRESET, "no preset"},
    {ZVK_CFG_TOUR, "no tour"},
    {ZVK_CFG_TRACK, "no track"},
    {ZVK_CFG_VOICE_FILE, "no sound file"},
    {ZVK_CFG_HTTPS_FILE, "no certificate file"},
    {ZVK_CFG_OEM_FILES, "no custom file"},
    {ZVK_CFG_WIFI_SCAN, "no access point in reach"},
    {ZVK_CFG_WIFI_AP_CONNECT, "no client of the camera's access point"},
};

// The types written back whose read is good without their element: the
// record stays as handed in, and a write sends only what the caller
// changed in it.
const std::map<int, const char*> kUnstated = {
    {ZVK_CFG_AI_WORKING_STATUS, "no working state stated: no detection is known to run"},
};

const char* const kReplies[] = {
    "<?xml version=\"1.0\" encoding=\"utf-8\"?><root/>",
    "<?xml version=\"1.0\" encoding=\"utf-8\"?><root></root>",
    "<?xml version=\"1.0\" encoding=\"utf-8\"?><root><code>0</code></root>",
};

}  // namespace

// Every row of the type table: its column says the decision above, and a
// read of each reply without elements gives it: a failed read of a record a
// page writes back, a good read of a type that is only read (the record as
// handed in, but for the codec's defaults) or of a list.
TEST(NoElementReply, EveryTypeAnswersAsItsRowSays)
{
    std::size_t count = 0;
    const ConfigTypeEntry* rows = ConfigTypeEntries(count);
    int reads = 0, fails = 0, lists = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const ConfigTypeEntry& e = rows[i];
        SCOPED_TRACE(std::string(e.codec) + " of type " + std::to_string(e.type));
        NoElement expected = NoElement::FAILS;
        if (kReadsNoElement.count(e.type))
            expected = NoElement::READS;
        else if (kEmptyLists.count(e.type))
            expected = NoElement::LIST;
        else if (kUnstated.count(e.type))
            expected = NoElement::UNSTATED;
        EXPECT_EQ(int(e.noElement), int(expected));
        // Every type that is only read takes no element as an answer; every
        // type a page writes back fails it (the lists of presets and tours
        // excepted).
        if (!e.writePath && e.readPath) {
            EXPECT_NE(int(e.noElement), int(NoElement::FAILS));
        }
        if (e.writePath && !kEmptyLists.count(e.type) && !kUnstated.count(e.type)) {
            EXPECT_EQ(int(e.noElement), int(NoElement::FAILS));
        }
        if (!e.readPath)
            continue;
        reads += e.noElement == NoElement::READS;
        fails += e.noElement == NoElement::FAILS;
        lists += e.noElement == NoElement::LIST;
        for (const char* reply : kReplies) {
            SCOPED_TRACE(reply);
            // A record that holds something: what the read leaves of it.
            std::vector<unsigned char> record(e.recordSize, 0x5A), none(e.recordSize, 0x5A);
            std::unique_ptr<CBaseParam> codec(e.create());
            const ZVK_RESULT r =
                CParamObj::DecodeReply(*codec, reply, record.data(), 0, 0, 0, e.type);
            if (e.noElement == NoElement::FAILS) {
                EXPECT_EQ(r, ZVK_ERR_GENERAL);
                continue;
            }
            EXPECT_EQ(r, ZVK_OK);
            // What the codec's own rules make of no element.
            TARVIK::CHXml empty;
            ASSERT_TRUE(empty.LoadFromText("<root/>"));
            codec->OnXmlParse(empty, none.data(), 0, 0, 0);
            EXPECT_EQ(record, none);
        }
    }
    EXPECT_EQ(reads, int(kReadsNoElement.size()));
    EXPECT_EQ(lists, int(kEmptyLists.size()));
    EXPECT_GT(fails, 50);
}

// The values a camera that states nothing leaves: the rule counts are 4
// each, a share has no capacity, the mobile id is empty, and the records
// of the rest are as handed in.
TEST(NoElementReply, DefaultsOfTheValuesNotStated)
{
    for (const char* reply : kReplies) {
        SCOPED_TRACE(reply);
        {
            _ZVK_AI_AREA_RULE_NUM_S rules;
            std::memset(&rules, 0, sizeof rules);
            std::unique_ptr<CBaseParam> codec(CreateCodec(ZVK_CFG_AI_AREA_RULE_NUM));
            ASSERT_EQ(CParamObj::DecodeReply(*codec, reply, &rules, 0, 0, 0,
                                             ZVK_CFG_AI_AREA_RULE_NUM),
                      ZVK_OK);
            EXPECT_EQ(rules.max_ai_pv_rule, 4u);
            EXPECT_EQ(rules.max_ai_vg_rule, 4u);
            EXPECT_EQ(rules.max_ai_region_rule, 4u);
            EXPECT_EQ(rules.max_ai_face_rule, 4u);
        }
        {
            _ZVK_NAS_INFO_CFG_S nas;
            std::memset(&nas, 0x11, sizeof nas);
            std::unique_ptr<CBaseParam> codec(CreateCodec(ZVK_CFG_NAS_INFO));
            ASSERT_EQ(CParamObj::DecodeReply(*codec, reply, &nas, 0, 0, 0, ZVK_CFG_NAS_INFO),
                      ZVK_OK);
            EXPECT_EQ(nas.total, 0u);
            EXPECT_EQ(nas.free, 0u);
        }
        {
            _ZVK_MOBILE_CUID_CFG_S cuid;
            std::memset(&cuid, 'x', sizeof cuid);
            std::unique_ptr<CBaseParam> codec(CreateCodec(ZVK_CFG_MOBILE_CUID));
            ASSERT_EQ(
                CParamObj::DecodeReply(*codec, reply, &cuid, 0, 0, 0, ZVK_CFG_MOBILE_CUID),
                ZVK_OK);
            EXPECT_EQ(cuid.cuid[0], '\0');
        }
    }
    // A refusal stays the camera's code, whatever the type.
    _ZVK_AI_AREA_RULE_NUM_S rules{};
    std::unique_ptr<CBaseParam> codec(CreateCodec(ZVK_CFG_AI_AREA_RULE_NUM));
    EXPECT_EQ(CParamObj::DecodeReply(*codec, "<root><code>532227</code></root>", &rules, 0, 0, 0,
                                     ZVK_CFG_AI_AREA_RULE_NUM),
              0x81F03);
}
