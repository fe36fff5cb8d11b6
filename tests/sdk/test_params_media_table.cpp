// The table of media, event, PTZ, wireless and service codecs.
#include "test_params_util.h"

#include "sdk/params/paramtable.h"
#include "sdk/params/paramtable_media.h"
#include "sdk/params/zvkparams_media.h"

#include <memory>
#include <set>
#include <vector>

using namespace NETSDK;
using namespace paramtest;

namespace {

// Rows are matched by position, not looked up by type, so a codec added to the table needs its row
// at the same index here.
struct Expected
{
    int32_t type;
    const char* codec;
};

// Names may repeat, since one codec can serve several types, as CParamAWB does for 10, 11 and 53;
// types may not.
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

TEST(ParamMediaTable, EveryTypeWithItsCodecInOrder)
{
    std::size_t count = 0;
    const CodecEntry* entries = MediaCodecEntries(count);
    // Fatal, because the loop indexes kExpected with the table's own count and would run past its
    // end if the table were longer.
    ASSERT_EQ(count, std::size(kExpected));
    for (std::size_t i = 0; i < count; ++i) {
        EXPECT_EQ(entries[i].type, kExpected[i].type) << i;
        EXPECT_STREQ(entries[i].codec, kExpected[i].codec) << i;
        // Strictly less rules out a duplicate type as well as a wrong order.
        if (i > 0)
            EXPECT_LT(entries[i - 1].type, entries[i].type);
    }
}

TEST(ParamMediaTable, NoClashWithTheMainTable)
{
    std::size_t count = 0;
    const CodecEntry* entries = MediaCodecEntries(count);
    for (std::size_t i = 0; i < count; ++i) {
        const CodecEntry* main = FindCodec(entries[i].type);
        // A type that the main table lacks passes; only a type found in both has to name the same
        // codec.
        if (main)
            EXPECT_STREQ(main->codec, entries[i].codec) << entries[i].type;
    }
}

TEST(ParamMediaTable, RecordSizesOfArrayReaders)
{
    std::size_t count = 0;
    const CodecEntry* entries = MediaCodecEntries(count);
    auto size = [&](int32_t type) -> std::size_t {
        for (std::size_t i = 0; i < count; ++i)
            if (entries[i].type == type)
                return entries[i].recordSize;
        // No expected size below is 0, so a type missing from the table fails its check.
        return 0;
    };
    // A reader that fills an array needs room for the whole array, so its size is the element
    // count times the element size.
    EXPECT_EQ(size(ZVK_CFG_ACTION), 8 * sizeof(_ZVK_ACTION_S));
    EXPECT_EQ(size(ZVK_CFG_SCHEME_55), 8 * sizeof(_ZVK_SCHEME_CFG_S));
    EXPECT_EQ(size(ZVK_CFG_PRESET), 255 * sizeof(_ZVK_PRESET_CFG_S));
    EXPECT_EQ(size(ZVK_CFG_TOUR), 8 * sizeof(_ZVK_PTZ_TOUR_S));
    EXPECT_EQ(size(ZVK_CFG_TRACK), 8 * sizeof(_TRACK_S));
    EXPECT_EQ(size(ZVK_CFG_VIDEO), sizeof(_ZVK_VIDEO_CFG_S));
}

// Every codec takes a reply without its element (and one full of unrelated
// elements) without touching a zeroed record, and reads only inside the
// record's size.
TEST(ParamMediaTable, EmptyRepliesLeaveZeroedRecordsZero)
{
    std::size_t count = 0;
    const CodecEntry* entries = MediaCodecEntries(count);
    for (std::size_t i = 0; i < count; ++i) {
        SCOPED_TRACE(entries[i].codec);
        // create() hands over ownership, so the codec is deleted at the end of each pass.
        std::unique_ptr<CBaseParam> codec(entries[i].create());
        ASSERT_TRUE(codec);
        std::vector<unsigned char> record(entries[i].recordSize, 0);
        for (const char* body : {"", "<other ch='0'/>", "<code>0</code>"}) {
            // The three bodies share one record, so a byte changed by one of them stays visible. A
            // codec that stores zeros for missing values, as CParamNasInfo does, passes too,
            // because the record starts zeroed.
            const uint32_t result = Parse(*codec, Reply(body), record.data(), 0, 0);
            EXPECT_EQ(result, 0u);
            EXPECT_EQ(std::vector<unsigned char>(entries[i].recordSize, 0), record);
        }
    }
}

}  // namespace
