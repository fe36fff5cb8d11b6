// Reading the camera's result code.
#include "replycode.h"

#include "sdk/zvknet.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

// Blanks around the number and a leading minus are accepted, but a plus, a hex prefix or trailing
// text is refused. The range covers unsigned 32-bit values: 4294967295 has all 32 bits set and
// comes back as -1, while 4294967296 needs a 33rd bit and is refused.
TEST(ReplyCode, OnlyDecimalNumbersAreCodes)
{
    struct Case
    {
        const char* text;
        bool ok;
        // Compared only when ok is true; the 0 in refused rows is a filler.
        int32_t code;
    } cases[] = {
        {"0", true, 0},
        {"532227", true, 0x81F03},
        {" 17\n", true, 17},
        {"-5", true, -5},
        {"4294967295", true, -1},
        {"4294967296", false, 0},
        {"", false, 0},
        {"  ", false, 0},
        {"-", false, 0},
        {"+1", false, 0},
        {"0x10", false, 0},
        {"12abc", false, 0},
        {"fail", false, 0},
        {"1 2", false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // No row expects 12345, so a parse that reports success without storing a value fails the
        // comparison below.
        int32_t code = 12345;
        EXPECT_EQ(NETSDK::ParseReplyCode(c.text, code), c.ok);
        if (c.ok)
            EXPECT_EQ(code, c.code);
    }
}

TEST(ReplyCode, MissingElementIsNoCode)
{
    TARVIK::CHXml xml;
    ASSERT_TRUE(xml.LoadFromText("<root><result>0</result></root>", true));
    // Zero is also a valid code, so only the return value can tell a missing element from success.
    int32_t code = 0;
    EXPECT_FALSE(NETSDK::ReadReplyCode(xml, code));
    // The same object is loaded again, so this also needs the second document to replace the
    // first. 532229 is 0x81F05.
    ASSERT_TRUE(xml.LoadFromText("<root><code>532229</code></root>", true));
    EXPECT_TRUE(NETSDK::ReadReplyCode(xml, code));
    EXPECT_EQ(code, 0x81F05);
}

}  // namespace

// Every named code has its own constant name; other values are camera codes.
TEST(ResultName, OneNamePerCode)
{
    const struct
    {
        ZVK_RESULT code;
        const char* name;
    } cases[] = {
        {ZVK_OK, "ZVK_OK"},
        {ZVK_ERR_TRANSPORT, "ZVK_ERR_TRANSPORT"},
        {ZVK_ERR_TRANSPORT_TIMEOUT, "ZVK_ERR_TRANSPORT_TIMEOUT"},
        {ZVK_RESULT(0x80008F01u), "ZVK_ERR_GENERAL"},
        {ZVK_RESULT(0x80008F04u), "ZVK_ERR_NO_CONNECTION"},
        {ZVK_RESULT(0x80008F05u), "ZVK_ERR_UPLOAD_SEND"},
        {ZVK_RESULT(0x80008F06u), "ZVK_ERR_SEARCH_RECV"},
        {ZVK_RESULT(0x80008F08u), "ZVK_ERR_SEARCH_ADDRESS"},
        {ZVK_RESULT(0x80008F0Eu), "ZVK_ERR_EXCEPTION"},
        {ZVK_RESULT(0x80008F10u), "ZVK_ERR_FILE_OPEN"},
        {ZVK_RESULT(0x80008F12u), "ZVK_ERR_FILE_SHORT"},
        {ZVK_RESULT(0x80008F14u), "ZVK_ERR_FILE_MAGIC"},
        {ZVK_RESULT(0x80008F6Au), "ZVK_ERR_NOT_PROVIDED"},
        {0x81F03, "ZVK_DEV_RELOGIN"},
        {0x81F05, "ZVK_DEV_NOT_SUPPORTED"},
        {0x81F06, "ZVK_DEV_RELOGIN_LATER"},
        {0x81F9B, "ZVK_DEV_WEAK_PASSWORD"},
        {0x81F01, "camera code"},
        {0x81F02, "camera code"},
        {-3, "camera code"},
        {ZVK_RESULT(0x80008F02u), "camera code"},
    };
    std::set<std::string> names;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const char* name = ZVKNET_GetResultName(c.code);
        // Stops here on null, because building a std::string from a null pointer below would be
        // undefined.
        ASSERT_NE(name, nullptr);
        EXPECT_STREQ(name, c.name);
        EXPECT_EQ(ZVKNET_GetResultName(c.code), name);  // a static text
        // Four rows share this fallback text, so it is left out of the uniqueness check.
        if (std::string(c.name) != "camera code") {
            EXPECT_TRUE(names.insert(name).second);
        }
    }
}

// The list of every named result is the one the names come from: each
// entry is named after itself, and no two share a value.
TEST(ResultCodes, TheListNamesEveryCodeOnce)
{
    struct Named
    {
        ZVK_RESULT code;
        const char* name;
    };
// #code turns the argument into text as it is spelled, so ZVK_OK becomes {ZVK_OK, "ZVK_OK"}, and
// the trailing comma separates the entries.
#define VANTREL_TEST_CODE(code) {code, #code},
    const Named list[] = {ZVK_RESULT_CODES(VANTREL_TEST_CODE)};
#undef VANTREL_TEST_CODE
    std::set<ZVK_RESULT> values;
    for (const Named& n : list) {
        EXPECT_STREQ(ZVKNET_GetResultName(n.code), n.name);
        // insert reports false when an earlier entry already had this value.
        EXPECT_TRUE(values.insert(n.code).second) << n.name;
    }
    // Adding or removing a code in the list means changing this count, and the table in
    // OneNamePerCode with it.
    EXPECT_EQ(values.size(), 17u);
}
