// Reading the camera's result code.
#include "replycode.h"

#include <gtest/gtest.h>

namespace {

TEST(ReplyCode, OnlyDecimalNumbersAreCodes)
{
    struct Case
    {
        const char* text;
        bool ok;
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
    int32_t code = 0;
    EXPECT_FALSE(NETSDK::ReadReplyCode(xml, code));
    ASSERT_TRUE(xml.LoadFromText("<root><code>532229</code></root>", true));
    EXPECT_TRUE(NETSDK::ReadReplyCode(xml, code));
    EXPECT_EQ(code, 0x81F05);
}

}  // namespace
