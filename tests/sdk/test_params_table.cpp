/*
 * Checks the table that maps configuration types to codecs against a hand-written list, against
 * the codecs' own behaviour and against the compile-time traits that applications use. Each test
 * finds a row by type and then uses what the row offers: its factory, its record sizes or its
 * request paths. The text tests send one awkward string through a write and a read of the same
 * codec, so an escaping error on either side shows. Type numbers, record layouts and the shared
 * type list have to change together with the expectations here.
 */
#include "test_params_util.h"
#include "sdk/params/paramtable.h"
#include "sdk/params/zvkparams_media.h"
#include "sdk/zvkconfig.hpp"

#include <cstddef>
#include <cstring>
#include <memory>
#include <set>
#include <type_traits>
#include <vector>

// The table of media, event, PTZ, wireless and service codecs.
namespace table_codecs {

using namespace NETSDK;
using namespace paramtest;

namespace {

struct Expected
{
    int32_t type;
    const char* codec;
};

// A codec may serve several types: 10, 11 and 53 share CParamAWB, and 51 and 55 share
// CParamScheme. The list is written out by hand so that a row changed by mistake in the table does
// not change the expectation with it.
const Expected kExpected[] = {
    {3, "CParamVideo"},      {4, "CParamAudio"},          {5, "CParamOsd"},
    {6, "CParamImg"},        {7, "CParamMask"},           {8, "CParamRoi"},
    {9, "CParamMotion"},     {10, "CParamAWB"},           {11, "CParamAWB"},
    {12, "CParamAE"},        {13, "CParamIsp"},           {14, "CParamIsp"},
    {17, "CParamStitch"},    {26, "CParamDdns"},          {29, "CParamFtp"},
    {30, "CParamSmtp"},      {32, "CParamAlarmCenter"},   {33, "CParamNas"},
    {36, "CParamHttps"},     {38, "CParamWifiAP"},        {39, "CParamWifiSTA"},
    {50, "CParamAction"},    {51, "CParamScheme"},        {52, "CParamIO"},
    {53, "CParamAWB"},       {55, "CParamScheme"},        {59, "CParamDoAlarm"},
    {125, "CParamPtz"},      {126, "CParamPreset"},       {127, "CParamTour"},
    {128, "CParamTrack"},    {136, "CParamDigitPtz"},     {170, "CParamStorage"},
    {171, "CParamVoiceFile"}, {175, "CParamFtpTest"},     {176, "CParamSmtpTest"},
    {180, "CParamHttpsFile"}, {181, "CParamNasInfo"},     {190, "CParamPtzType"},
    {191, "CParamWifiApConnect"}, {192, "CParamWifiScan"},
};

TEST(ParamTable, EveryTypeWithItsCodec)
{
    for (const Expected& x : kExpected) {
        const ConfigTypeEntry* e = FindConfigType(x.type);
        ASSERT_NE(e, nullptr) << x.type;
        EXPECT_STREQ(e->codec, x.codec) << x.type;
    }
}

TEST(ParamTable, RecordSizesOfArrayReaders)
{
    // The lookup result is dereferenced at once, so these helpers may only be called with types
    // that have a row.
    auto size = [](int32_t type) { return FindConfigType(type)->recordSize; };
    auto writeSize = [](int32_t type) { return FindConfigType(type)->writeSize; };
    // A read fills the whole array, so the caller's buffer must hold all entries, 255 of them for
    // presets. The size for a write can be smaller, and mixing up the two would make a buffer too
    // short for the reply.
    EXPECT_EQ(size(ZVK_CFG_ACTION), 8 * sizeof(_ZVK_ACTION_S));
    EXPECT_EQ(size(ZVK_CFG_SCHEME_55), 8 * sizeof(_ZVK_SCHEME_CFG_S));
    EXPECT_EQ(size(ZVK_CFG_PRESET), 255 * sizeof(_ZVK_PRESET_CFG_S));
    EXPECT_EQ(size(ZVK_CFG_TOUR), 8 * sizeof(_ZVK_PTZ_TOUR_S));
    EXPECT_EQ(size(ZVK_CFG_TRACK), 8 * sizeof(_TRACK_S));
    EXPECT_EQ(size(ZVK_CFG_VIDEO), sizeof(_ZVK_VIDEO_CFG_S));
    // A write of an action, a preset or a tour sends one entry; schedules
    // are written whole.
    EXPECT_EQ(writeSize(ZVK_CFG_ACTION), sizeof(_ZVK_ACTION_S));
    EXPECT_EQ(writeSize(ZVK_CFG_PRESET), sizeof(_ZVK_PRESET_CFG_S));
    EXPECT_EQ(writeSize(ZVK_CFG_TOUR), sizeof(_ZVK_PTZ_TOUR_S));
    EXPECT_EQ(writeSize(ZVK_CFG_SCHEME), 8 * sizeof(_ZVK_SCHEME_CFG_S));
    EXPECT_EQ(writeSize(ZVK_CFG_VIDEO), sizeof(_ZVK_VIDEO_CFG_S));
}

// Every media, event, PTZ, wireless and service codec takes a reply without its element (and one full of unrelated
// elements) without touching a zeroed record, and reads only inside the
// record's size.
TEST(ParamTable, EmptyRepliesLeaveZeroedRecordsZero)
{
    for (const Expected& x : kExpected) {
        const ConfigTypeEntry& entry = *FindConfigType(x.type);
        SCOPED_TRACE(entry.codec);
        std::unique_ptr<CBaseParam> codec(entry.create());
        ASSERT_TRUE(codec);
        // The buffer is exactly as large as the table says, so a codec that reaches further leaves
        // the allocation, where a memory checker can report it. It is not cleared between the
        // replies, because each pass has to leave it zero anyway.
        std::vector<unsigned char> record(entry.recordSize, 0);
        for (const char* body : {"", "<other ch='0'/>", "<code>0</code>"}) {
            const ZVK_RESULT result = Parse(*codec, Reply(body), record.data(), 0, 0);
            EXPECT_EQ(result, ZVK_OK);
            EXPECT_EQ(std::vector<unsigned char>(entry.recordSize, 0), record);
        }
    }
}

}  // namespace

namespace {

// One text field of a record that a codec writes: a text holding every XML
// special character (and a CDATA end) must come back unchanged, and the
// written document must still load with exactly one element of its kind.
struct TextField
{
    const char* name;
    int32_t type;
    // Goes to both the write and the read, which have to agree. The FTP rows use 1, the others 0.
    unsigned long channel;
    std::size_t offset;  // of the field in the record
    std::size_t width;
};

// The offset and width come from the struct itself, so the rows follow a changed layout. The name
// is record and member joined by a dot, such as _ZVK_OSD_CFG_S.title_text.
#define FIELD(type, record, member, ch) \
    TextField{#record "." #member, type, ch, offsetof(record, member), sizeof(record::member)}

const TextField kTextFields[] = {
    FIELD(ZVK_CFG_OSD, _ZVK_OSD_CFG_S, title_text, 0),
    FIELD(ZVK_CFG_OSD, _ZVK_OSD_CFG_S, custom1_text, 0),
    FIELD(ZVK_CFG_OSD, _ZVK_OSD_CFG_S, custom2_text, 0),
    FIELD(ZVK_CFG_DDNS, _ZVK_DDNS_CFG_S, account, 0),
    FIELD(ZVK_CFG_DDNS, _ZVK_DDNS_CFG_S, name, 0),
    FIELD(ZVK_CFG_DDNS, _ZVK_DDNS_CFG_S, pwd, 0),
    FIELD(ZVK_CFG_FTP, _ZVK_FTP_CFG_S, url, 1),
    FIELD(ZVK_CFG_FTP, _ZVK_FTP_CFG_S, user, 1),
    FIELD(ZVK_CFG_FTP, _ZVK_FTP_CFG_S, psw, 1),
    FIELD(ZVK_CFG_FTP, _ZVK_FTP_CFG_S, path, 1),
    FIELD(ZVK_CFG_SMTP, _ZVK_SMTP_CFG_S, hub, 0),
    FIELD(ZVK_CFG_SMTP, _ZVK_SMTP_CFG_S, addr, 0),
    FIELD(ZVK_CFG_SMTP, _ZVK_SMTP_CFG_S, user, 0),
    FIELD(ZVK_CFG_SMTP, _ZVK_SMTP_CFG_S, psw, 0),
    FIELD(ZVK_CFG_SMTP, _ZVK_SMTP_CFG_S, recipient_addr, 0),
    FIELD(ZVK_CFG_SMTP, _ZVK_SMTP_CFG_S, title, 0),
    FIELD(ZVK_CFG_ALARM_CENTER, _ZVK_ALARM_CENTER_CFG_S, domain, 0),
    FIELD(ZVK_CFG_NAS, _ZVK_NAS_CFG_S, server, 0),
    FIELD(ZVK_CFG_NAS, _ZVK_NAS_CFG_S, path, 0),
    FIELD(ZVK_CFG_HTTPS, _ZVK_HTTPS_CFG_S, crt_path, 0),
    FIELD(ZVK_CFG_HTTPS, _ZVK_HTTPS_CFG_S, key_path, 0),
    FIELD(ZVK_CFG_HTTPS, _ZVK_HTTPS_CFG_S, key_pwd_path, 0),
    FIELD(ZVK_CFG_WIFI_AP, _ZVK_WIFI_AP_MODE_CFG_S, ssid, 0),
    FIELD(ZVK_CFG_WIFI_AP, _ZVK_WIFI_AP_MODE_CFG_S, pwd, 0),
    FIELD(ZVK_CFG_WIFI_STA, _ZVK_WIFI_STA_MODE_CFG_S, ssid, 0),
    FIELD(ZVK_CFG_WIFI_STA, _ZVK_WIFI_STA_MODE_CFG_S, pwd, 0),
    FIELD(ZVK_CFG_PRESET, _ZVK_PRESET_CFG_S, name, 0),
    FIELD(ZVK_CFG_ACTION, _ZVK_ACTION_S, action_name, 0),
    FIELD(ZVK_CFG_SCHEME, _ZVK_SCHEME_CFG_S, name, 0),
};

#undef FIELD

class ParamMediaText : public ::testing::TestWithParam<TextField>
{
};

// One run per row: the text is placed in the raw record at the field's offset, written, loaded as
// XML and read into a second record. Working by offset lets one test body serve all record types.
TEST_P(ParamMediaText, SpecialCharactersTravelUnchanged)
{
    const TextField& f = GetParam();
    const ConfigTypeEntry* entry = FindConfigType(f.type);
    ASSERT_TRUE(entry);
    // The written record is one entry; the read fills the whole array.
    const std::string hostile = "a'b\"c&d<e>]]>f";
    std::vector<unsigned char> record(entry->recordSize, 0);
    // The width must be strictly larger than the 14 characters, because the copy brings no
    // terminating zero and relies on the zero-filled byte after it.
    ASSERT_LT(hostile.size(), f.width);
    std::memcpy(record.data() + f.offset, hostile.data(), hostile.size());
    if (f.type == ZVK_CFG_PRESET)
        record[offsetof(_ZVK_PRESET_CFG_S, id)] = 1;

    std::unique_ptr<CBaseParam> codec(entry->create());
    ZVK_RESULT result = 1;
    const std::string doc = Write(*codec, record.data(), f.channel, 0, &result);
    ASSERT_EQ(result, 0u);
    TARVIK::CHXml xml;
    ASSERT_TRUE(xml.LoadFromText(doc.c_str(), true)) << doc;
    // OSD texts travel in CDATA, where markup stays raw but "]]>" would end the section. The
    // writer therefore splits it: "]]" closes one section and ">" opens the next. The other codecs
    // escape, so a raw "<e>" must not appear in their documents.
    if (f.type == ZVK_CFG_OSD)
        EXPECT_NE(doc.find("<![CDATA[a'b\"c&d<e>]]]]><![CDATA[>f]]>"), std::string::npos) << doc;
    else
        EXPECT_EQ(doc.find("<e>"), std::string::npos) << doc;

    std::vector<unsigned char> back(entry->recordSize, 0);
    ASSERT_EQ(codec->OnXmlParse(xml, back.data(), f.channel, 0, 0), 0u);
    const char* text = reinterpret_cast<const char*>(back.data() + f.offset);
    // strnlen stops at the field width, so a read that left no zero gives a wrong text and not a
    // run into the next field.
    const std::string got(text, strnlen(text, f.width));
    EXPECT_EQ(got, hostile) << doc;
}

INSTANTIATE_TEST_SUITE_P(Fields, ParamMediaText, ::testing::ValuesIn(kTextFields),
                         [](const ::testing::TestParamInfo<TextField>& info) {
                             // GoogleTest allows only letters, digits and underscores in these
                             // names, so the dot is replaced. _ZVK_OSD_CFG_S.title_text becomes
                             // OSD_CFG_S_title_text.
                             std::string name = info.param.name;
                             for (char& c : name)
                                 if (c == '.')
                                     c = '_';
                             return name.substr(5);  // without "_ZVK_"
                         });

}  // namespace

}  // namespace table_codecs

// The typed access of the application and the SDK's table come from the same
// list: for every type the trait's record is as large as the table's, and
// the trait reads and writes exactly the types the table has requests for.
namespace typed_records {

using namespace NETSDK;

// Carries the compile-time facts of one trait as ordinary values, so that a loop can compare them
// with the table at run time.
struct TraitRow
{
    int32_t type;
    const char* name;
    std::size_t readSize;
    std::size_t writeSize;
    bool readable;
    bool writable;
};

// Uses only the first argument of each list entry and ignores the rest. The trailing comma is
// needed because the list macro puts the rows one after another inside the array braces.
#define VANTREL_TRAIT_ROW(cfg, ...)                                                        \
    TraitRow{cfg, #cfg, sizeof(zvk::ConfigRecord<cfg>::type),                             \
             sizeof(zvk::ConfigRecord<cfg>::write_type), zvk::ConfigRecord<cfg>::readable, \
             zvk::ConfigRecord<cfg>::writable},
const TraitRow kTraits[] = {VANTREL_ZVK_CONFIG_TYPES(VANTREL_TRAIT_ROW)};
#undef VANTREL_TRAIT_ROW

TEST(ConfigRecordTrait, MatchesTheTableForEveryType)
{
    std::size_t count = 0;
    ConfigTypeEntries(count);
    // The loop below starts from the traits and would not notice a table row that the list lacks.
    // Equal counts close that gap.
    ASSERT_EQ(std::size(kTraits), count);
    for (const TraitRow& t : kTraits) {
        SCOPED_TRACE(t.name);
        const ConfigTypeEntry* e = FindConfigType(t.type);
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(t.readSize, e->recordSize);
        EXPECT_EQ(t.writeSize, e->writeSize);
        // A null path means that the type has no such request, so the trait has to forbid that
        // direction at compile time.
        EXPECT_EQ(t.readable, e->readPath != nullptr);
        EXPECT_EQ(t.writable, e->writePath != nullptr);
    }
}

TEST(ConfigRecordTrait, ListTypesReadArraysAndWriteEntries)
{
    // These checks run in the compiler, so a wrong record type stops the build. Presets are read
    // as an array but written as one entry, while schedules are arrays in both directions.
    static_assert(std::is_same<zvk::ConfigRecordT<ZVK_CFG_VIDEO>, _ZVK_VIDEO_CFG_S>::value, "");
    static_assert(std::is_same<zvk::ConfigRecordT<ZVK_CFG_PRESET>,
                               std::array<_ZVK_PRESET_CFG_S, ZVK_MAX_PRESET>>::value,
                  "");
    static_assert(std::is_same<zvk::ConfigRecord<ZVK_CFG_PRESET>::write_type,
                               _ZVK_PRESET_CFG_S>::value,
                  "");
    static_assert(std::is_same<zvk::ConfigRecord<ZVK_CFG_SCHEME>::write_type,
                               std::array<_ZVK_SCHEME_CFG_S, ZVK_MAX_SCHEME>>::value,
                  "");
    // One type that can only be written and one that can only be read, so a trait that reported
    // both directions for everything would fail.
    EXPECT_FALSE(zvk::ConfigRecord<ZVK_CFG_PERIMETER_100>::readable);
    EXPECT_TRUE(zvk::ConfigRecord<ZVK_CFG_PERIMETER_100>::writable);
    EXPECT_FALSE(zvk::ConfigRecord<ZVK_CFG_SYSINFO>::writable);
}

}  // namespace typed_records
